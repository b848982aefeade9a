// The element store of Array and Arguments objects: a second pooled object in
// slot 1 whose slots are the elements. Reads and writes by integral real keys
// go straight to it; other keys live in the named table under their value.
#pragma once

#include <cstdint>
#include <new>

#include "core/ScriptValue.h"
#include "core/ValueNumber.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsObject.h"

// The element store of an object (slot 1 holding an object), else null.
inline ZxObjectBase* JS_ElementStoreOf(const ZxObjectBase* object)
{
    if (object->slotCount < 2 || object->slots[1].Kind() != VALUE_KIND_OBJECT) return nullptr;
    return object->slots[1].obj;
}
// Writes element `index` (flags 6), growing the store; false for a negative
// index or one whose store cannot be allocated.
bool JS_ElementStoreSet(ZxObjectBase* store, int32_t index, const ScriptValue& value);
// JS_ElementStoreSet of the index just past the last element when the
// capacity holds it, the common case of every push; false, with nothing
// written, when the store is full. A slot past the count holds nothing to
// release (JS_ElementStoreResize), so the value is copied in without a look
// at what the slot held.
inline bool JS_ElementStoreAppendWithin(ZxObjectBase* store, const ScriptValue& value)
{
    const int32_t index = store->slotCount;
    if (index >= store->slotCapacity) return false;
    ScriptValue* element = new (store->slots + index) ScriptValue(value);
    element->flags = kElementStoreFlags;
    store->slotCount = index + 1;
    return true;
}
// JS_ElementStoreSet of the index just past the last element.
inline bool JS_ElementStoreAppend(ZxObjectBase* store, const ScriptValue& value)
{
    return JS_ElementStoreAppendWithin(store, value) || JS_ElementStoreSet(store, store->slotCount, value);
}

// The most elements an Array's length may ask for (16M, a 256 MB store): a
// length is script data, so a larger one fails instead of allocating.
constexpr uint32_t kJsMaxArrayLength = 1u << 24;
// Sets the element count: elements from `count` on are released and become
// absent, new ones below it undefined; false, with nothing changed, for a
// count above kJsMaxArrayLength. A slot past the count may keep the bits of
// a plain value it held, but never anything to release: every way back
// below the count writes the slot whole.
bool JS_ElementStoreResize(ZxObjectBase* store, uint32_t count);

// Element reads and writes are the interpreter's hot path: the common case,
// a whole real key below the element count of an object marked as an Array,
// is served inline; every other case takes the full rules out of line.
// The element a key names in that common case, else null.
inline ScriptValue* JS_DenseElement(const ScriptValue& objectValue, const ScriptValue& key)
{
    const uint32_t kinds = ((objectValue.kind & VALUE_KIND_MASK) ^ VALUE_KIND_OBJECT) |
                           ((key.kind & VALUE_KIND_MASK) ^ VALUE_KIND_REAL);
    const ZxObjectBase* object = objectValue.obj;
    if (kinds != 0 || object == nullptr) return nullptr;
    if (((object->modelMarks & kJsClassMarkBits) != static_cast<int32_t>(JsClassMark::kArray)) |
        (object->slotCount < 2))
        return nullptr;
    // Slot 1 holds the element store (JS_ElementStoreOf).
    const ScriptValue& held = object->slots[1];
    const ZxObjectBase* store = held.obj;
    if (held.Kind() != VALUE_KIND_OBJECT || store == nullptr) return nullptr;
    // A negative index, and the INT32_MIN of a key that is NaN or beyond
    // int32, compares as a huge count; converting back tells whether the key
    // was whole (and -0 names element 0).
    const int32_t index = Number_TruncatedInt32(key.real);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(store->slotCount) ||
        static_cast<double>(index) != key.real)
        return nullptr;
    return store->slots + index;
}
// Whether an Array takes a new element at `index`: it is extensible, and a
// "length" made read-only does not end before the index.
bool JS_ArrayTakesNewElement(ZxObjectBase* array, int32_t index);
bool JS_GetArrayElementSlow(const ScriptValue& objectValue, const ScriptValue& key, ScriptValue* out);
void JS_PutByValueSlow(const ScriptValue& objectValue, const ScriptValue& key, const ScriptValue& value);

// A read by value key; true when it was served.
inline bool JS_GetArrayElementFast(const ScriptValue& objectValue, const ScriptValue& key, ScriptValue* out)
{
    if (const ScriptValue* element = JS_DenseElement(objectValue, key))
    {
        *out = *element;
        return true;
    }
    return JS_GetArrayElementSlow(objectValue, key, out);
}

// A write by value key as [[Put]] makes it: an element that is not writable
// keeps its value, one that is not configurable keeps its attributes, and a
// new element needs an array that takes it.
inline void JS_PutByValue(const ScriptValue& objectValue, const ScriptValue& key, const ScriptValue& value)
{
    ScriptValue* element = JS_DenseElement(objectValue, key);
    if (element != nullptr && (element->flags & kElementStoreFlags) == kElementStoreFlags)
    {
        // A plain value is copied field by field: it is usually a temporary
        // the caller has just built, and a whole-record load of it would
        // wait for the caller's narrower stores to land. A real over a real,
        // the commonest write, is told by one test of the two kinds.
        const ValueKind kind = value.Kind();
        if (((element->kind | value.kind) & VALUE_KIND_MASK) == VALUE_KIND_REAL ||
            (!element->NeedsRelease() && kind != VALUE_KIND_STRING && kind != VALUE_KIND_ARRAY))
        {
            element->v64 = value.v64;
            element->kind = value.kind;
        }
        else
        {
            *element = value;
        }
        element->flags = kElementStoreFlags;
        return;
    }
    JS_PutByValueSlow(objectValue, key, value);
}

// `out` (holding nothing to release) becomes a new Array object with `count`
// absent elements, and once the library has made them, its "length"
// accessor.
void JS_NewArray(ScriptValue& out, int32_t count);
void JS_CreateArgumentsObject(ScriptValue& out, ZxObjectBase* callee, int argc, const ScriptValue* args,
                              bool strict);
