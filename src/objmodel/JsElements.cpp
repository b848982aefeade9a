#include "objmodel/JsElements.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CompiledUnit.h"
#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsObject.h"

namespace
{

// The most elements a store may hold: its slot block must stay within the
// memory manager's 32-bit sizes with room to spare.
constexpr int64_t kMaxElements = INT32_MAX / static_cast<int64_t>(sizeof(ScriptValue));

// Writes a plain value over an element that holds nothing to release. A
// value of the language assigned whole goes through the general release
// rule, which for a store's many plain elements is a call per element.
void OverwritePlainElement(ScriptValue& element, uint32_t kind)
{
    element.v64 = 0;
    element.flags = 0;
    element.kind = kind;
}

bool GrowStore(ZxObjectBase* store, int32_t index)
{
    int64_t capacity = static_cast<int64_t>(store->slotCapacity) * 3 / 2;
    if (capacity <= index) capacity = static_cast<int64_t>(index) + 1;
    if (static_cast<int64_t>(index) + 1 > kMaxElements) return false;
    capacity = std::min(capacity, kMaxElements);
    SharedArray_ResizeValues(store->slots, store->slotCapacity,
                             static_cast<uint32_t>(capacity * sizeof(ScriptValue)), __FILE__, __LINE__);
    for (auto i = static_cast<int64_t>(store->slotCapacity); i < capacity; ++i)
    {
        std::memset(static_cast<void*>(&store->slots[i]), 0, sizeof(ScriptValue));
        store->slots[i].kind = VALUE_KIND_UNSET;
    }
    store->slotCapacity = static_cast<int32_t>(capacity);
    return true;
}

// An integral, non-negative real key that fits an element index. Within the
// range the conversion truncates exactly, so converting back tells whether
// the key was whole without a call to trunc on every access.
bool ElementIndex(const ScriptValue& key, int32_t* index)
{
    if (key.Kind() != VALUE_KIND_REAL) return false;
    const double d = key.real;
    if (!(d >= 0.0) || d > INT32_MAX) return false;
    const auto whole = static_cast<int32_t>(d);
    if (static_cast<double>(whole) != d) return false;
    *index = whole;
    return true;
}

// A real key naming an element of an Array, though perhaps beyond the range
// of element indices.
bool WholeNonNegative(const ScriptValue& key)
{
    return key.Kind() == VALUE_KIND_REAL && key.real >= 0.0 && key.real == std::trunc(key.real);
}

// The element at `index` when the store holds one that is neither absent
// nor undefined; null otherwise.
ScriptValue* PresentElement(const ZxObjectBase* store, int32_t index)
{
    if (index >= store->slotCount) return nullptr;
    ScriptValue& element = store->slots[index];
    const ValueKind kind = element.Kind();
    return kind != VALUE_KIND_UNSET && kind != VALUE_KIND_UNDEFINED ? &element : nullptr;
}

// Whether [[Put]] may write element `index`: a present element when it is
// writable, an absent or undefined one (or one past the end) when the array
// takes new elements.
bool ElementTakesPut(ZxObjectBase* array, const ZxObjectBase* store, int32_t index)
{
    if (const ScriptValue* current = PresentElement(store, index))
        return (current->flags & VALUE_FLAG_WRITABLE) != 0;
    return JS_ArrayTakesNewElement(array, index);
}

// A write of a present element that is not configurable (of a sealed array)
// changes its value only; false, with nothing written, for any other element.
bool WriteSealedElement(ZxObjectBase* store, int32_t index, const ScriptValue& value)
{
    ScriptValue* current = PresentElement(store, index);
    if (current == nullptr || (current->flags & VALUE_FLAG_CONFIGURABLE) != 0) return false;
    const uint32_t flags = current->flags;
    *current = value;
    current->flags = flags;
    return true;
}

void PutValueEntry(CVariableList* table, const ScriptValue& key, const ScriptValue& value)
{
    // A key written again replaces its entry, so a table never holds one key twice.
    CVariableNode* node = table->FindByValue(key);
    if (node == nullptr)
    {
        node = CVariableList_NewValueNode(key);
        table->Insert(node);
    }
    node->value = value;
}

ZxObjectBase* NewStore(int32_t count)
{
    return ObjectPool_Alloc(count, VALUE_KIND_UNSET);
}

// Slot 1 of an array-like object holds its element store.
void AttachStore(ZxObjectBase* object, ZxObjectBase* store)
{
    if (object->slotCapacity < 2)
    {
        SharedArray_ResizeValues(object->slots, object->slotCapacity, 2 * sizeof(ScriptValue), __FILE__,
                                 __LINE__);
        for (int32_t i = object->slotCapacity; i < 2; ++i)
        {
            std::memset(static_cast<void*>(&object->slots[i]), 0, sizeof(ScriptValue));
            object->slots[i].kind = VALUE_KIND_UNSET;
        }
        object->slotCapacity = 2;
    }
    object->slotCount = std::max(object->slotCount, 2);
    object->slots[1] = ScriptValue::Object(store);
}

} // namespace

bool JS_ElementStoreSet(ZxObjectBase* store, int32_t index, const ScriptValue& value)
{
    if (index < 0) return false;
    if (index >= store->slotCapacity && !GrowStore(store, index)) return false;
    if (index >= store->slotCount)
    {
        for (int32_t i = store->slotCount; i < index; ++i)
            OverwritePlainElement(store->slots[i], VALUE_KIND_UNDEFINED);
        store->slotCount = index + 1;
    }
    store->slots[index] = value;
    store->slots[index].flags = kElementStoreFlags;
    return true;
}

bool JS_ElementStoreResize(ZxObjectBase* store, uint32_t count)
{
    if (count > kJsMaxArrayLength) return false;
    const auto n = static_cast<int32_t>(count);
    // Most elements are plain: they keep their bits past the count, and only
    // the others are released (and left holding nothing).
    for (int32_t i = n; i < store->slotCount; ++i)
    {
        if (store->slots[i].NeedsRelease())
        {
            store->slots[i].Free();
            OverwritePlainElement(store->slots[i], VALUE_KIND_UNSET);
        }
    }
    // The block never shrinks; it only grows to hold the new count.
    if (n > store->slotCapacity && !GrowStore(store, n - 1)) return false;
    for (int32_t i = store->slotCount; i < n; ++i)
        OverwritePlainElement(store->slots[i], VALUE_KIND_UNDEFINED);
    store->slotCount = n;
    return true;
}

bool JS_GetArrayElementSlow(const ScriptValue& objectValue, const ScriptValue& key, ScriptValue* out)
{
    if (objectValue.Kind() != VALUE_KIND_OBJECT || objectValue.obj == nullptr) return false;
    ZxObjectBase* object = objectValue.obj;
    if (key.Kind() == VALUE_KIND_REAL && JS_ClassMarkOf(object) == JsClassMark::kArray)
    {
        const ZxObjectBase* store = JS_ElementStoreOf(object);
        const int32_t count = store != nullptr ? store->slotCount : 0;
        int32_t index = 0;
        if (!ElementIndex(key, &index) || index >= count)
        {
            out->Free();
            *out = ScriptValue::Undefined();
            return true;
        }
        *out = store->slots[index];
        return true;
    }
    const CVariableNode* node = object->properties->FindByValue(key);
    if (node == nullptr) return false;
    *out = node->value;
    return true;
}

bool JS_ArrayTakesNewElement(ZxObjectBase* array, int32_t index)
{
    if (!JS_IsExtensible(array)) return false;
    if ((array->modelMarks & kJsMarkLibraryLength) != 0) return true;
    const ScriptValue* length = JS_FindOwnValue(array, "length");
    return length == nullptr || !JS_IsDataDescriptor(*length) || (length->flags & VALUE_FLAG_WRITABLE) != 0 ||
           index < JS_NumberOf(*length);
}

void JS_PutByValueSlow(const ScriptValue& objectValue, const ScriptValue& key, const ScriptValue& value)
{
    if (objectValue.Kind() != VALUE_KIND_OBJECT || objectValue.obj == nullptr) return;
    ZxObjectBase* object = objectValue.obj;
    CVariableList* table = object->properties;
    int32_t index = 0;
    const bool element = ElementIndex(key, &index);
    if (JS_ClassMarkOf(object) == JsClassMark::kArray && (element || WholeNonNegative(key)))
    {
        ZxObjectBase* store = JS_ElementStoreOf(object);
        if (store != nullptr && element && !ElementTakesPut(object, store, index)) return;
        if (store != nullptr && element && WriteSealedElement(store, index, value)) return;
        if (store != nullptr && element && JS_ElementStoreSet(store, index, value)) return;
        if (store != nullptr) table = store->properties;
    }
    PutValueEntry(table, key, value);
}

void JS_NewArray(ScriptValue& out, int32_t count)
{
    JS_NewObject(out);
    ZxObjectBase* array = out.obj;
    JS_SetPrototype(array, g_JSWellKnown.arrayPrototype);
    JS_SetClass(array, "Array");
    if (array->AddBoolProperty(js_names::kExtensible.text, true, 0)) array->modelMarks |= kJsMarkExtensible;
    JS_SetInternalRoutine(array, js_names::kGetOwnProperty, JS_ArrayGetOwnProperty);
    JS_SetInternalRoutine(array, js_names::kDefineOwnProperty, JS_ArrayDefineOwnProperty);
    JS_SetSlotZero(array, JS_NewCompanion(array), 0);
    AttachStore(array, NewStore(std::max(count, 0)));
    if (g_JSWellKnown.arrayLengthGetter != nullptr)
    {
        ZxObjectBase* pair = JS_NewAccessorPair();
        pair->slots[0].ptr = g_JSWellKnown.arrayLengthGetter;
        pair->slots[0].kind = VALUE_KIND_ACCESSOR;
        pair->slots[1].ptr = g_JSWellKnown.arrayLengthSetter;
        pair->slots[1].kind = VALUE_KIND_ACCESSOR;
        if (array->AddObjectProperty("length", pair, kElementStoreFlags) != nullptr)
            array->modelMarks |= kJsMarkLibraryLength;
    }
}

void JS_CreateArgumentsObject(ScriptValue& out, ZxObjectBase* callee, int argc, const ScriptValue* args,
                              bool strict)
{
    JS_NewObject(out);
    ZxObjectBase* arguments = out.obj;
    arguments->AddBoolProperty(js_names::kExtensible.text, true, 0);
    JS_SetInternalRoutine(arguments, js_names::kGetOwnProperty, JS_ArgumentsGetOwnProperty);
    JS_SetClass(arguments, "Arguments");
    arguments->AddRealProperty("length", argc, kElementStoreFlags);
    int32_t count = std::max(argc, 0);
    if (callee != nullptr)
    {
        UnitValue length;
        JS_GetProperty(callee, &length, "length");
        if (length.Kind() == VALUE_KIND_REAL && length.real > count && length.real <= kMaxElements)
            count = static_cast<int32_t>(length.real);
    }
    ZxObjectBase* store = NewStore(count);
    for (int32_t i = 0; i < count; ++i)
        store->slots[i] = ScriptValue::Undefined();
    AttachStore(arguments, store);
    for (int i = argc - 1; i >= 0; --i)
    {
        store->slots[i] = args[i];
        store->slots[i].flags = kAllAttributes;
    }
    if (!strict && callee != nullptr)
    {
        ScriptValue descriptor = ScriptValue::Object(callee);
        descriptor.flags = kElementStoreFlags;
        JS_DefineOwnProperty(arguments, "callee", descriptor, false);
    }
}
