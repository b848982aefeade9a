/*
 * Carries out property access for the script object model: look-up, write, definition and deletion
 * of named properties, with attributes kept in each value's flags. An operation first finds the
 * object's routine for it, by a mark bit or along the prototype chain, and otherwise falls back to
 * a default. A value can live in an element store, a numbered slot or the property table, and the
 * helpers must agree on which one a name means. The bits in modelMarks are shortcuts for facts the
 * internal entries hold, so a change of such an entry has to update or clear them. Unset means
 * that no property exists, which is kept apart from a stored undefined.
 */
#include "objmodel/JsObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/CompiledUnit.h"
#include "core/MemoryManager.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"

namespace
{

constexpr const char* kNoMessage = "NoMessage";

void MakeAbsent(ScriptValue* value)
{
    value->Free();
    *value = ScriptValue::Unset();
}

bool IsUndefined(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_UNDEFINED;
}

// Writes and definitions treat a stored undefined like a missing property, while the climb of
// JS_GetProperty goes on only past an absent one.
bool AbsentOrUndefined(const ScriptValue& value)
{
    return JS_IsAbsent(value) || IsUndefined(value);
}

bool HasFlag(const ScriptValue& value, uint32_t flag)
{
    return (value.flags & flag) != 0;
}

// A slot of an accessor pair holds a function when it is neither unset nor undefined.
bool PairSlotPresent(const ScriptValue& descriptor, int slot)
{
    const ZxObjectBase* pair = descriptor.obj;
    if (pair == nullptr || pair->slotCount <= slot) return false;
    return !AbsentOrUndefined(pair->slots[slot]);
}

// Slot 0 is the getter and slot 1 the setter. Null stands for a missing function, so two pairs
// that both lack one compare as equal there.
ZxObjectBase* PairSlotObject(const ScriptValue& descriptor, int slot)
{
    return PairSlotPresent(descriptor, slot) ? static_cast<ZxObjectBase*>(descriptor.obj->slots[slot].ptr)
                                             : nullptr;
}

ScriptValue ObjectValue(ZxObjectBase* object)
{
    return ScriptValue::Object(object);
}

// A change of the property `name` (a new value, attributes or none at all)
// leaves the object's marks true only when they tell nothing about it.
void ForgetMarksOfName(ZxObjectBase* object, const char* name)
{
    // A name that opens with two brackets is an internal entry and may be what any of the marks
    // speaks of, so all are dropped. For "length" just the one bit goes.
    if (name[0] == '[' && name[1] == '[')
        JS_ForgetMarks(object);
    else if (std::strcmp(name, "length") == 0)
        object->modelMarks &= ~kJsMarkLibraryLength;
}

// Array and Arguments objects put through their element stores.
bool IsArrayLike(const ZxObjectBase* object)
{
    const JsClassMark mark = JS_ClassMarkOf(object);
    return mark == JsClassMark::kArray || mark == JsClassMark::kArguments;
}

// The element of an array-like object that a numeric name names, when the
// store holds it; null otherwise.
ScriptValue* ElementOfName(ZxObjectBase* object, const char* name)
{
    int32_t index = 0;
    ZxObjectBase* store = JS_ElementStoreOf(object);
    // With a store of three elements "2" names the last one and "3" gives null. The empty name
    // counts as index 0 here.
    if (store == nullptr || !JS_IsNumericName(name, true, &index) || index < 0 || index >= store->slotCount ||
        !IsArrayLike(object))
        return nullptr;
    return &store->slots[index];
}

// Writes a descriptor into the property's home: the element when an
// array-like's store holds one of that name (so that freezing reaches the
// elements every read and write goes to), its slot when the name has one,
// else its table entry. An existing entry is rewritten even on an object that
// takes no new properties (redefining is not adding).
void StoreDescriptor(ZxObjectBase* object, const char* name, const ScriptValue& descriptor)
{
    // Marks go first, whichever home the value ends up in, since they would otherwise go on
    // vouching for the old entry.
    ForgetMarksOfName(object, name);
    if (ScriptValue* element = ElementOfName(object, name))
    {
        *element = descriptor;
        return;
    }
    if (ScriptValue* slot = JS_SlotForName(object, name))
    {
        *slot = descriptor;
        return;
    }
    if (CVariableNode* node = object->properties->FindByName(name))
    {
        node->value = descriptor;
        return;
    }
    object->AddValueProperty(name, descriptor, descriptor.flags);
}

// An instance takes no new properties, but its variables are its own: a
// definition of one goes to the variable's slot.
bool IsInstanceVariable(ZxObjectBase* object, const char* name)
{
    return object->objectClass == kObjectClassInstance && JS_SlotForName(object, name) != nullptr;
}

// Reads the entry through the prototype chain, so an object without its own follows its prototype,
// and one whose chain has none takes no new properties. The threshold serves both stored forms:
// the bool of JS_NewObject and the 0 that JS_PreventExtensions writes.
bool IsExtensibleForDefine(ZxObjectBase* object)
{
    UnitValue extensible;
    JS_GetProperty(object, &extensible, js_names::kExtensible.text);
    if (JS_IsAbsent(extensible)) return false;
    return extensible.real > 0.5;
}

// ES5 8.12.9 steps 9 to 11 for a property that is not configurable: a change
// between data and accessor is refused; an accessor keeps its functions; a
// read-only data property keeps its value.
bool RefusedByNonConfigurable(const ScriptValue& current, const ScriptValue& descriptor)
{
    const bool currentData = JS_IsDataDescriptor(current);
    if (currentData != JS_IsDataDescriptor(descriptor)) return true;
    if (!currentData)
    {
        return PairSlotObject(current, 0) != PairSlotObject(descriptor, 0) ||
               PairSlotObject(current, 1) != PairSlotObject(descriptor, 1);
    }
    // A writable property takes any new data value even when it is not configurable. A read-only 5
    // may be defined again as a read-only 5, but neither as 6 nor as writable.
    if (HasFlag(current, VALUE_FLAG_WRITABLE)) return false;
    return HasFlag(descriptor, VALUE_FLAG_WRITABLE) || !JS_SameValue(current, descriptor);
}

ZxObjectBase* NewObjectRecord()
{
    return ObjectPool_Alloc(g_UserVariables.instanceSlotCount, VALUE_KIND_UNSET);
}

// A numeric name goes to the elements by index and anything else through the general definition.
// The definition is asked not to throw.
void ArrayPut(ZxObjectBase* object, const ScriptValue& descriptor, const char* name)
{
    int32_t index = 0;
    if (JS_IsNumericName(name, true, &index))
    {
        JS_PutByValue(ObjectValue(object), ScriptValue::Real(index), descriptor);
        return;
    }
    JS_DefineOwnProperty(object, name, descriptor, false);
}

void ArgumentsPut(ZxObjectBase* object, const ScriptValue& descriptor, const char* name)
{
    int32_t index = 0;
    ZxObjectBase* store = JS_ElementStoreOf(object);
    // Indexes the store does not hold become ordinary named properties: with two stored arguments
    // "1" is written in place and "2" is defined by name. JS_ArgumentsGetOwnProperty splits the
    // names the same way.
    if (JS_IsNumericName(name, true, &index) && store != nullptr && index >= 0 && index < store->slotCount)
    {
        store->slots[index] = descriptor;
        return;
    }
    JS_DefineOwnProperty(object, name, descriptor, false);
}

} // namespace

// ---- objects ----

void JS_NewObject(ScriptValue& value)
{
    // g_JSWellKnown.objectPrototype must already be set, or the new object gets a null prototype.
    // The three routines are entered on the object itself, so look-ups of them need not climb the
    // chain.
    ZxObjectBase* object = NewObjectRecord();
    value = ObjectValue(object);
    JS_SetPrototype(object, g_JSWellKnown.objectPrototype);
    JS_SetClass(object, "Object");
    object->AddBoolProperty(js_names::kExtensible.text, true, 0);
    JS_SetInternalRoutine(object, js_names::kGetOwnProperty, JS_DefaultGetOwnProperty);
    JS_SetInternalRoutine(object, js_names::kDelete, JS_DefaultDelete);
    JS_SetInternalRoutine(object, js_names::kDefineOwnProperty, JS_DefaultDefineOwnProperty);
}

void JS_SetPrototype(ZxObjectBase* object, ZxObjectBase* prototype)
{
    // A missing prototype is stored as an explicit null entry, which JS_PrototypeOf reads as the
    // end of the chain.
    if (prototype != nullptr)
        object->AddObjectProperty(js_names::kPrototype.text, prototype, 0);
    else
        object->AddNullProperty(js_names::kPrototype.text, 0);
}

// The companion gets no class and no routines of its own; it depends on what its chain through the
// Object prototype supplies.
ZxObjectBase* JS_NewCompanion(ZxObjectBase* owner)
{
    ZxObjectBase* companion = NewObjectRecord();
    companion->AddObjectProperty("constructor", owner, kElementStoreFlags);
    JS_SetPrototype(companion, g_JSWellKnown.objectPrototype);
    return companion;
}

void JS_SetSlotZero(ZxObjectBase* object, ZxObjectBase* value, uint32_t flags)
{
    if (object->slotCapacity < 1)
    {
        MemoryManager::Resize(&object->slots, sizeof(ScriptValue), __FILE__, __LINE__);
        // The new memory is cleared so that the slot is not assigned over leftover bytes.
        std::memset(static_cast<void*>(object->slots), 0, sizeof(ScriptValue));
        object->slotCapacity = 1;
    }
    // The count is raised to 1 but not lowered, so further slots of the object stay in use.
    object->slotCount = std::max(object->slotCount, 1);
    object->slots[0] = ScriptValue::Object(value);
    // The flags are set after the assignment, which replaces the whole value along with its flags.
    object->slots[0].flags = flags;
}

ZxObjectBase* JS_PrototypeOf(const ZxObjectBase* object)
{
    const ScriptValue* entry = JS_OwnInternal(object, js_names::kPrototype);
    // A missing entry and a null one both end the chain.
    if (entry == nullptr || entry->Kind() != VALUE_KIND_OBJECT) return nullptr;
    return entry->obj;
}

namespace
{

const char* ClassText(const ZxObjectBase* object)
{
    const ScriptValue* entry = JS_OwnInternal(object, js_names::kClass);
    return entry != nullptr ? entry->GetText() : nullptr;
}

// An object without a class text is settled as kOther too; kUnknown is kept for the case in which
// the mark cannot be relied on.
JsClassMark MarkForClass(const char* text)
{
    if (text == nullptr) return JsClassMark::kOther;
    if (std::strcmp(text, "Array") == 0) return JsClassMark::kArray;
    if (std::strcmp(text, "Arguments") == 0) return JsClassMark::kArguments;
    return JsClassMark::kOther;
}

} // namespace

// Compares the stored text, as the marks tell apart just Array and Arguments and cannot answer for
// a class such as "Number".
bool JS_HasClass(const ZxObjectBase* object, const char* name)
{
    const char* text = ClassText(object);
    return text != nullptr && std::strcmp(text, name) == 0;
}

void JS_SetClass(ZxObjectBase* object, const char* name)
{
    // When the entry could not be stored, the mark becomes unknown and JS_ClassMarkOf goes back to
    // the text, so that the mark does not claim a class the object lacks. The other mark bits are
    // kept.
    const bool stored = object->AddStringProperty(js_names::kClass.text, name, 0) != nullptr;
    const JsClassMark mark = stored ? MarkForClass(name) : JsClassMark::kUnknown;
    object->modelMarks = (object->modelMarks & ~kJsClassMarkBits) | static_cast<int32_t>(mark);
}

void JS_PreventExtensions(ZxObjectBase* object)
{
    // Both records of the fact have to change: IsExtensibleForDefine reads the entry and knows
    // nothing of the mark.
    object->modelMarks &= ~kJsMarkExtensible;
    object->AddRealProperty(js_names::kExtensible.text, 0, 0);
}

JsClassMark JS_ClassMarkOf(const ZxObjectBase* object)
{
    const auto mark = static_cast<JsClassMark>(object->modelMarks & kJsClassMarkBits);
    return mark != JsClassMark::kUnknown ? mark : MarkForClass(ClassText(object));
}

// Keeps the marks in step with an internal entry. The mark is set only when the entry was stored
// and holds the default routine; otherwise it is cleared, since MarkedRoutine would go on
// answering the default in place of a replacement.
void JS_MarkRoutine(ZxObjectBase* object, const JsInternalName& name, void* routine, bool stored)
{
    struct DefaultRoutine
    {
        const JsInternalName& name;
        void* routine;
        int32_t mark;
    };
    const DefaultRoutine defaults[] = {
        {js_names::kGetOwnProperty, reinterpret_cast<void*>(JS_DefaultGetOwnProperty),
         kJsMarkDefaultGetOwnProperty},
        {js_names::kDefineOwnProperty, reinterpret_cast<void*>(JS_DefaultDefineOwnProperty),
         kJsMarkDefaultDefineOwnProperty},
    };
    for (const DefaultRoutine& entry : defaults)
    {
        // The hash sorts out most names cheaply, and the text comparison settles equal hashes.
        if (name.hash != entry.name.hash || std::strcmp(name.text, entry.name.text) != 0) continue;
        if (stored && routine == entry.routine)
            object->modelMarks |= entry.mark;
        else
            object->modelMarks &= ~entry.mark;
    }
}

// The answer points into the table's node, so a write through it changes the property, and it must
// not be used after that node is removed.
ScriptValue* JS_OwnInternal(const ZxObjectBase* object, const JsInternalName& name)
{
    CVariableNode* node = object->properties->FindByName(name.text, name.hash);
    return node != nullptr ? &node->value : nullptr;
}

ScriptValue* JS_FindInternal(const ZxObjectBase* object, const JsInternalName& name)
{
    // The nearest holder wins. The chain must not form a circle, as a name found nowhere would
    // then keep the loop running.
    for (const ZxObjectBase* at = object; at != nullptr; at = JS_PrototypeOf(at))
    {
        if (ScriptValue* entry = JS_OwnInternal(at, name)) return entry;
    }
    return nullptr;
}

void* JS_FindInternalRoutine(const ZxObjectBase* object, const JsInternalName& name)
{
    for (const ZxObjectBase* at = object; at != nullptr; at = JS_PrototypeOf(at))
    {
        const ScriptValue* entry = JS_OwnInternal(at, name);
        // An entry of another kind does not end the search; the climb goes on to the next
        // prototype.
        if (entry != nullptr && entry->Kind() == VALUE_KIND_POINTER) return entry->ptr;
    }
    return nullptr;
}

ScriptValue* JS_SlotForName(ZxObjectBase* object, const char* name)
{
    if (object->slots == nullptr) return nullptr;
    const int slot = Variable_SlotByName(object, name);
    // A slot number outside the object's own slots counts as not found.
    return slot >= 0 && slot < object->slotCount ? &object->slots[slot] : nullptr;
}

ScriptValue* JS_FindOwnValue(ZxObjectBase* object, const char* name)
{
    // The property table comes before the slots, so a table entry hides a slot of the same name.
    // The pointer leads to the live value, flags included.
    if (CVariableNode* node = object->properties->FindByName(name)) return &node->value;
    return JS_SlotForName(object, name);
}

// ---- [[GetOwnProperty]] ----

namespace
{

// The routine of an internal entry, found on the object or up its chain; an
// object marked as having the default as its own entry needs no look-up.
void* MarkedRoutine(const ZxObjectBase* object, const JsInternalName& name, int32_t mark,
                    void* defaultRoutine)
{
    if ((object->modelMarks & mark) != 0) return defaultRoutine;
    return JS_FindInternalRoutine(object, name);
}

// An instance keeps its variables for the interpreter, which reads and writes
// them by id; what the object model sees of it are the accessor properties
// of its built-in variables. They are answered as the accessor pairs
// themselves, not their current values, so that [[Get]] reaches the getter
// and [[Put]] the setter (a read-only variable, without one, takes no write).
void InstanceGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    MakeAbsent(out);
    const CVariableNode* node = object->properties->FindByName(name);
    if (node != nullptr && JS_IsAccessorDescriptor(node->value)) *out = node->value;
}

} // namespace

void JS_GetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    // A routine found on the object or its chain takes precedence, for instances as well. The
    // instance rule applies when there is none, and any other object without a routine answers
    // absent.
    auto routine = reinterpret_cast<JsGetOwnPropertyRoutine>(
        MarkedRoutine(object, js_names::kGetOwnProperty, kJsMarkDefaultGetOwnProperty,
                      reinterpret_cast<void*>(JS_DefaultGetOwnProperty)));
    if (routine != nullptr)
        routine(object, out, name);
    else if (object->objectClass == kObjectClassInstance)
        InstanceGetOwnProperty(object, out, name);
    else
        MakeAbsent(out);
}

void JS_DefaultGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    MakeAbsent(out);
    if (const ScriptValue* found = JS_FindOwnValue(object, name)) *out = *found;
    if (!JS_IsAccessorDescriptor(*out)) return;
    // An accessor answers its current value, keeping the accessor's attributes.
    const ScriptValue pair = *out;
    // The pair was copied first because `out` is both where it came from and where the getter's
    // answer goes. Callers therefore see an accessor as a data value with the pair's flags.
    JS_CallGetter(object, out, pair);
    out->flags = pair.flags;
}

void JS_ArrayGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    int32_t index = 0;
    // Numeric names go to the elements alone; a table entry with a numeric name is not consulted.
    if (!JS_IsNumericName(name, true, &index))
    {
        JS_DefaultGetOwnProperty(object, out, name);
        return;
    }
    MakeAbsent(out);
    JS_GetArrayElementFast(ObjectValue(object), ScriptValue::Real(index), out);
}

void JS_ArgumentsGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    int32_t index = 0;
    const ZxObjectBase* store = JS_ElementStoreOf(object);
    if (JS_IsNumericName(name, true, &index) && store != nullptr && index >= 0 && index < store->slotCount)
    {
        *out = store->slots[index];
        return;
    }
    JS_DefaultGetOwnProperty(object, out, name);
}

// ---- [[GetProperty]], [[Get]] ----

void JS_GetProperty(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    JS_GetOwnProperty(object, out, name);
    // Climbs while the answer is absent, so a property holding undefined ends the search. If no
    // object of the chain has the name, `out` stays absent.
    for (ZxObjectBase* at = object; JS_IsAbsent(*out);)
    {
        at = JS_PrototypeOf(at);
        if (at == nullptr) return;
        JS_GetOwnProperty(at, out, name);
    }
}

// Some routines answer the accessor pair itself, as the instance rule does, and the pair is
// resolved here. The getter runs for the object asked, not for the prototype that held the pair. A
// pair without a getter reads as undefined, whereas a missing property stays absent.
void JS_Get(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    JS_GetProperty(object, out, name);
    if (!JS_IsAccessorDescriptor(*out)) return;
    const ScriptValue pair = *out;
    if (PairSlotPresent(pair, 0))
    {
        JS_CallGetter(object, out, pair);
        return;
    }
    *out = ScriptValue::Undefined();
}

// ---- [[CanPut]], [[Put]] ----

bool JS_CanPut(ZxObjectBase* object, const char* name)
{
    {
        UnitValue own;
        JS_GetOwnProperty(object, &own, name);
        if (!AbsentOrUndefined(own))
        {
            // An own accessor takes a write when it has a setter; own data goes by its writable
            // flag. Either way the prototype is not asked.
            if (JS_IsAccessorDescriptor(own)) return PairSlotPresent(own, 1);
            return HasFlag(own, VALUE_FLAG_WRITABLE);
        }
    }
    if (JS_PrototypeOf(object) != nullptr)
    {
        UnitValue inherited;
        JS_GetProperty(object, &inherited, name);
        // A read-only data property on a prototype blocks the write, even though the object has
        // none of that name.
        if (!AbsentOrUndefined(inherited) && !JS_IsAccessorDescriptor(inherited))
            return HasFlag(inherited, VALUE_FLAG_WRITABLE);
    }
    // Nothing has decided the matter, so the write would add a property and the object must accept
    // new ones.
    return object->IsExtensible();
}

namespace
{

bool HasDefaultRoutine(const ZxObjectBase* object, const JsInternalName& name, int32_t mark, void* routine)
{
    return MarkedRoutine(object, name, mark, routine) == routine;
}

// The common case of [[Put]], a write to an own writable data property of an
// ordinary object whose routines are the defaults, goes straight to the
// property's home: the full steps would find the same property three times
// and end by storing the value with its flags. Answers false when the write
// is not that case.
bool PutOwnData(ZxObjectBase* object, const ScriptValue& value, const char* name)
{
    // An object with its own [[GetOwnProperty]] may keep the property somewhere JS_FindOwnValue
    // does not look.
    if (!HasDefaultRoutine(object, js_names::kGetOwnProperty, kJsMarkDefaultGetOwnProperty,
                           reinterpret_cast<void*>(JS_DefaultGetOwnProperty)))
        return false;
    ScriptValue* home = JS_FindOwnValue(object, name);
    if (home == nullptr || AbsentOrUndefined(*home) || JS_IsAccessorDescriptor(*home) ||
        !HasFlag(*home, VALUE_FLAG_WRITABLE))
        return false;
    // A replaced definition routine has to see the write, and array-likes hold elements in a store
    // this shortcut does not search.
    if (!HasDefaultRoutine(object, js_names::kDefineOwnProperty, kJsMarkDefaultDefineOwnProperty,
                           reinterpret_cast<void*>(JS_DefaultDefineOwnProperty)) ||
        IsArrayLike(object))
        return false;
    // The assignment brings the flags of the incoming value along, so the property's attributes
    // are saved and put back.
    const uint32_t flags = home->flags;
    *home = value;
    home->flags = flags;
    return true;
}

} // namespace

// Tries the direct store, then asks JS_CanPut, then splits by what the object itself has. Without
// an own value an accessor on the chain gets its setter called, or else a new property is defined;
// an existing property is written with its attributes kept.
void JS_Put(ZxObjectBase* object, const ScriptValue& value, const char* name, bool throwOnReject)
{
    if (PutOwnData(object, value, name)) return;
    if (!JS_CanPut(object, name))
    {
        // A refused write is silent unless the caller asked for an exception.
        if (throwOnReject) JS_ThrowTypeError(kNoMessage);
        return;
    }
    UnitValue own;
    JS_GetOwnProperty(object, &own, name);
    if (AbsentOrUndefined(own) || JS_IsAccessorDescriptor(own))
    {
        UnitValue found;
        JS_GetProperty(object, &found, name);
        if (JS_IsAccessorDescriptor(found))
        {
            // The setter is called for the object written to, even when the accessor was found on
            // a prototype.
            JS_CallSetter(object, value, found);
            return;
        }
        // A property created by assignment gets every attribute, whatever flags the value carried.
        // The descriptor is a copy that is freed by hand on each path that makes one.
        ScriptValue descriptor = value;
        descriptor.flags = kAllAttributes;
        JS_DefineOwnProperty(object, name, descriptor, throwOnReject);
        descriptor.Free();
        return;
    }
    ScriptValue descriptor = value;
    descriptor.flags = own.flags;
    // Array-likes need their own way because elements live in the store; other classes go through
    // the object's definition routine.
    const JsClassMark mark = JS_ClassMarkOf(object);
    if (mark == JsClassMark::kArray)
        ArrayPut(object, descriptor, name);
    else if (mark == JsClassMark::kArguments)
        ArgumentsPut(object, descriptor, name);
    else
        JS_DefineOwnProperty(object, name, descriptor, throwOnReject);
    descriptor.Free();
}

// ---- [[DefineOwnProperty]] ----

int JS_DefineOwnProperty(ZxObjectBase* object, const char* name, const ScriptValue& descriptor,
                         bool throwOnReject)
{
    auto routine = reinterpret_cast<JsDefineOwnPropertyRoutine>(
        MarkedRoutine(object, js_names::kDefineOwnProperty, kJsMarkDefaultDefineOwnProperty,
                      reinterpret_cast<void*>(JS_DefaultDefineOwnProperty)));
    // Objects with no routine on their chain, which may include instances, are handled by the
    // default.
    if (routine == nullptr) routine = JS_DefaultDefineOwnProperty;
    return routine(object, name, descriptor, throwOnReject);
}

int JS_DefaultDefineOwnProperty(ZxObjectBase* object, const char* name, const ScriptValue& descriptor,
                                bool throwOnReject)
{
    // The answers are 1 for done, 0 for refused and 2 for refused when the caller asked for a
    // throw. The refusal itself raises nothing here.
    const int reject = throwOnReject ? 2 : 0;
    if (!JS_ScriptMayStore(name, descriptor)) return reject;
    UnitValue current;
    // Asks the object's own routine, so elements are seen, and an accessor may be seen as its
    // current value.
    JS_GetOwnProperty(object, &current, name);
    // A property holding undefined is treated as new, so its old attributes do not restrict the
    // definition.
    if (AbsentOrUndefined(current))
    {
        if (!IsExtensibleForDefine(object) && !IsInstanceVariable(object, name)) return reject;
        StoreDescriptor(object, name, descriptor);
        return 1;
    }
    if (JS_IsAbsent(descriptor)) return 1;
    // An unchanged definition succeeds even on a property that is not configurable, which is why
    // this comes before the checks.
    if (JS_SameValue(current, descriptor) && current.flags == descriptor.flags) return 1;
    // Without the configurable flag a definition may not bring that flag back, may not make a
    // hidden property enumerable, and must pass the rules on kind and value.
    if (!HasFlag(current, VALUE_FLAG_CONFIGURABLE))
    {
        if (HasFlag(descriptor, VALUE_FLAG_CONFIGURABLE)) return reject;
        if (HasFlag(descriptor, VALUE_FLAG_ENUMERABLE) && !HasFlag(current, VALUE_FLAG_ENUMERABLE))
            return reject;
        if (RefusedByNonConfigurable(current, descriptor)) return reject;
    }
    StoreDescriptor(object, name, descriptor);
    return 1;
}

namespace
{

// A definition of an Array's "length" as data: the element count follows the
// value through the accessor (a put of "length" arrives here as data too, as
// [[Get]] answers the getter's number). A definition that leaves "length"
// read-only then fixes the count as a plain value, which refuses later
// writes of the length and of elements past it; a descriptor without a value
// keeps the count. False when the definition is not that case.
bool DefineLibraryLength(ZxObjectBase* object, const ScriptValue& descriptor)
{
    // Reads the stored entry directly; JS_GetOwnProperty would run the getter and hide that
    // "length" is an accessor.
    const ScriptValue* own = JS_FindOwnValue(object, "length");
    if (own == nullptr || !JS_IsAccessorDescriptor(*own)) return false;
    const bool writable = HasFlag(descriptor, VALUE_FLAG_WRITABLE);
    const bool keepsCount = IsUndefined(descriptor) && !writable;
    if (!JS_IsDataDescriptor(descriptor) && !keepsCount) return false;
    // A copy is needed because the entry may change under the setter and is replaced at the end.
    const ScriptValue accessor = *own;
    if (!keepsCount) JS_CallSetter(object, descriptor, accessor);
    // An exception from the setter also answers true: the definition was handled here, and the
    // general path must not try it again.
    if (writable || JS_ExceptionUnwinding()) return true;
    // The count is read back after the setter has run. Defining length as a read-only 3 on five
    // elements calls the setter with 3, reads the getter's number and stores it as plain data.
    // From then on the entry is no accessor, and further definitions follow the default rules.
    UnitValue count;
    JS_CallGetter(object, &count, accessor);
    count.flags = descriptor.flags;
    StoreDescriptor(object, "length", count);
    return true;
}

} // namespace

int JS_ArrayDefineOwnProperty(ZxObjectBase* object, const char* name, const ScriptValue& descriptor,
                              bool throwOnReject)
{
    int32_t index = 0;
    if (!JS_IsNumericName(name, true, &index))
    {
        if (std::strcmp(name, "length") == 0 && DefineLibraryLength(object, descriptor)) return 1;
        return JS_DefaultDefineOwnProperty(object, name, descriptor, throwOnReject);
    }
    // An element that cannot be reconfigured keeps the general rules; one
    // that does not exist yet is added only where the array takes it.
    const ScriptValue* element = ElementOfName(object, name);
    const bool present = element != nullptr && !AbsentOrUndefined(*element);
    // The default routine applies the refusal rules and, if they pass, StoreDescriptor writes to
    // this same element.
    if (present && !HasFlag(*element, VALUE_FLAG_CONFIGURABLE))
        return JS_DefaultDefineOwnProperty(object, name, descriptor, throwOnReject);
    if (!present && !JS_ArrayTakesNewElement(object, index)) return throwOnReject ? 2 : 0;
    JS_PutByValue(ObjectValue(object), ScriptValue::Real(index), descriptor);
    return 1;
}

// ---- [[Delete]] ----

namespace
{

// A delete of a property that is not configurable: false, and a TypeError
// in strict code.
template <typename Answer> void RefuseDelete(Answer& answer, bool strict)
{
    // The answer is stored before the throw, so the result is set in both modes.
    answer(false);
    if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
}

} // namespace

void JS_DefaultDelete(ZxObjectBase* object, ScriptValue* result, const char* name, bool strict)
{
    auto answer = [result](bool deleted)
    {
        result->Free();
        *result = ScriptValue::Bool(deleted);
    };
    int32_t index = 0;
    // Here the empty name does not count as index 0 and is deleted as an ordinary property.
    if (JS_IsNumericName(name, false, &index) && IsArrayLike(object))
    {
        ScriptValue* element = ElementOfName(object, name);
        if (element == nullptr)
        {
            answer(false);
            return;
        }
        if (!AbsentOrUndefined(*element) && !HasFlag(*element, VALUE_FLAG_CONFIGURABLE))
        {
            RefuseDelete(answer, strict);
            return;
        }
        // The slot is cleared in place, so the other elements keep their indexes and the store its
        // count.
        element->Clear();
        answer(true);
        return;
    }
    CVariableNode* node = object->properties->FindByName(name);
    ScriptValue* found = node != nullptr ? &node->value : JS_SlotForName(object, name);
    // Deleting a property that does not exist counts as success, while an array-like answers false
    // above for an index its store lacks.
    if (found == nullptr || JS_IsAbsent(*found))
    {
        answer(true);
        return;
    }
    if (!HasFlag(*found, VALUE_FLAG_CONFIGURABLE))
    {
        RefuseDelete(answer, strict);
        return;
    }
    ForgetMarksOfName(object, name);
    // A table entry is removed altogether; a slot has a fixed place in the object and is marked
    // absent instead.
    if (node != nullptr)
        object->properties->Remove(node);
    else
        MakeAbsent(found);
    answer(true);
}

// ---- descriptors and values ----

bool JS_IsAbsent(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_UNSET;
}

bool JS_IsAccessorDescriptor(const ScriptValue& descriptor)
{
    // An accessor is an object value like any other, told apart by the class of the object it
    // refers to.
    return descriptor.Kind() == VALUE_KIND_OBJECT && descriptor.obj != nullptr &&
           descriptor.obj->objectClass == kObjectClassAccessorPair;
}

bool JS_IsDataDescriptor(const ScriptValue& descriptor)
{
    // Undefined is neither data nor accessor, so testing for one kind does not settle the other.
    return !AbsentOrUndefined(descriptor) && !JS_IsAccessorDescriptor(descriptor);
}

bool JS_IsPrimitive(const ScriptValue& value)
{
    return value.Kind() != VALUE_KIND_OBJECT;
}

bool JS_SameValue(const ScriptValue& a, const ScriptValue& b)
{
    // The kinds of number are compared by value, so an integer 3 and a real 3 match. A number
    // against any other kind is false without conversion.
    if (JS_IsNumberKind(a) || JS_IsNumberKind(b))
        return JS_IsNumberKind(a) && JS_IsNumberKind(b) && JS_NumberOf(a) == JS_NumberOf(b);
    if (a.Kind() != b.Kind()) return false;
    switch (a.Kind())
    {
    case VALUE_KIND_BOOL:
        return a.real == b.real;
    case VALUE_KIND_STRING:
    {
        const char* x = a.GetText();
        const char* y = b.GetText();
        // A string without text counts as an empty one.
        return std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") == 0;
    }
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_NULL:
        return true;
    case VALUE_KIND_OBJECT:
        return a.obj == b.obj;
    // Kinds not listed, unset among them, do not match even themselves.
    default:
        return false;
    }
}

ZxObjectBase* JS_NewAccessorPair()
{
    // Both slots start unset, so PairSlotPresent answers false until SetPairSlot fills one.
    ZxObjectBase* pair = ObjectPool_Alloc(2, VALUE_KIND_UNSET);
    pair->objectClass = kObjectClassAccessorPair;
    return pair;
}

namespace
{

// A "get" or "set" field of a descriptor object: its function object, or
// null for undefined; false when it is neither.
bool AccessorField(const ScriptValue& field, ZxObjectBase** function)
{
    *function = nullptr;
    if (IsUndefined(field)) return true;
    if (!JS_IsCallable(field) || field.Kind() != VALUE_KIND_OBJECT) return false;
    *function = field.obj;
    return true;
}

void SetPairSlot(ZxObjectBase* pair, int slot, ZxObjectBase* function)
{
    // An undefined "get" or "set" leaves the slot unset, which readers take as a missing function.
    if (function == nullptr) return;
    pair->slots[slot].ptr = function;
    pair->slots[slot].flags = 0;
    pair->slots[slot].kind = VALUE_KIND_ACCESSOR;
}

} // namespace

// Answers 0 on success and 1 when the value is no valid descriptor; `out` may then be partly
// filled. Fields are looked up through the prototype chain, so inherited ones count.
int JS_ToPropertyDescriptor(ScriptValue* out, const ScriptValue& value)
{
    if (value.Kind() != VALUE_KIND_OBJECT || value.obj == nullptr) return 1;
    ZxObjectBase* source = value.obj;
    out->Free();
    *out = ScriptValue::Undefined();
    bool data = false;
    UnitValue field;
    JS_GetProperty(source, &field, "value");
    if (!JS_IsAbsent(field))
    {
        *out = field;
        // Attributes come from the fields read below, not from the flags the value happened to
        // carry.
        out->flags = 0;
        data = true;
    }
    struct Attribute
    {
        const char* name;
        uint32_t flag;
    };
    static const Attribute kAttributes[] = {
        {"enumerable", VALUE_FLAG_ENUMERABLE},
        {"configurable", VALUE_FLAG_CONFIGURABLE},
        {"writable", VALUE_FLAG_WRITABLE},
    };
    for (const Attribute& attribute : kAttributes)
    {
        JS_GetProperty(source, &field, attribute.name);
        // A missing field leaves its flag clear, so a descriptor with just a value is read-only,
        // hidden and not configurable. Naming "writable" makes it a data descriptor even when the
        // field is false.
        if (JS_IsAbsent(field)) continue;
        if (JS_ToBoolean(field)) out->flags |= attribute.flag;
        if (attribute.flag == VALUE_FLAG_WRITABLE) data = true;
    }
    ZxObjectBase* pair = nullptr;
    static const char* const kAccessors[] = {"get", "set"};
    for (int slot = 0; slot < 2; ++slot)
    {
        JS_GetProperty(source, &field, kAccessors[slot]);
        if (JS_IsAbsent(field)) continue;
        ZxObjectBase* function = nullptr;
        // Refuses a field that is not callable, and any mix of "get" or "set" with "value" or
        // "writable".
        if (!AccessorField(field, &function) || data) return 1;
        if (pair == nullptr)
        {
            pair = JS_NewAccessorPair();
            // The attributes are already gathered in `out`, so they are carried over when the pair
            // replaces its value. The pair is made once and shared by both fields.
            const uint32_t flags = out->flags;
            out->Free();
            *out = ObjectValue(pair);
            out->flags = flags;
        }
        SetPairSlot(pair, slot, function);
    }
    return 0;
}

void JS_FromPropertyDescriptor(ScriptValue* out, const ScriptValue& descriptor)
{
    out->Free();
    *out = ScriptValue::Undefined();
    // A property holding undefined is reported like a missing one, as undefined instead of a
    // descriptor object.
    if (AbsentOrUndefined(descriptor)) return;
    JS_NewObject(*out);
    ZxObjectBase* object = out->obj;
    // Takes the value by copy, so giving it every attribute leaves the caller's descriptor alone,
    // and frees that copy after the definition.
    auto define = [object](const char* name, ScriptValue value)
    {
        value.flags = kAllAttributes;
        JS_DefineOwnProperty(object, name, value, false);
        value.Free();
    };
    if (JS_IsDataDescriptor(descriptor))
    {
        define("value", descriptor);
        define("writable", ScriptValue::Bool(HasFlag(descriptor, VALUE_FLAG_WRITABLE)));
    }
    else
    {
        static const char* const kAccessors[] = {"get", "set"};
        for (int slot = 0; slot < 2; ++slot)
        {
            ZxObjectBase* function = PairSlotObject(descriptor, slot);
            // A missing half is still listed, with the value undefined, so an accessor's record
            // has both fields.
            define(kAccessors[slot], function != nullptr ? ObjectValue(function) : ScriptValue::Undefined());
        }
    }
    define("enumerable", ScriptValue::Bool(HasFlag(descriptor, VALUE_FLAG_ENUMERABLE)));
    define("configurable", ScriptValue::Bool(HasFlag(descriptor, VALUE_FLAG_CONFIGURABLE)));
}

// Accepts digits only: "12" gives 12, while "-1" and "1.5" are refused. Leading zeros pass, so
// "02" also names 2. The index is left untouched when the answer is false.
bool JS_IsNumericName(const char* name, bool emptyCounts, int32_t* index)
{
    if (name == nullptr) return false;
    if (*name == '\0' && !emptyCounts) return false;
    // An accepted empty name skips this loop, and strtol then reads it as 0.
    for (const char* p = name; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9') return false;
    }
    // As atoi reads it: strtol's value cut to an int.
    *index = static_cast<int32_t>(std::strtol(name, nullptr, 10));
    return true;
}
