// Script objects with ECMAScript-5-style properties: attributes in the flags
// word of each value, prototype chains, internal routines kept as named
// entries of the object, and the internal operations ([[GetOwnProperty]],
// [[Get]], [[Put]], [[DefineOwnProperty]], [[Delete]]) every reader and writer
// of properties goes through. A property descriptor is a plain ScriptValue:
// its flags are the attributes, an unset kind means "no such property", and an
// object value whose object has class 2 is an accessor pair.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"
#include "core/ZxObjectBase.h"

// The name of an internal entry with its table hash worked out once (the
// CRC-32 register of core/Crc32.h), so the hot lookups hash nothing.
struct JsInternalName
{
    const char* text;
    uint32_t hash;

    constexpr explicit JsInternalName(const char* name) : text(name), hash(Register(name)) {}

  private:
    static constexpr uint32_t Register(const char* name)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (; *name != '\0'; ++name)
        {
            crc ^= static_cast<uint8_t>(*name);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        return crc;
    }
};

// The internal entries; flags 0, skipped by enumeration.
namespace js_names
{
constexpr JsInternalName kPrototype{"[[Prototype]]"};
constexpr JsInternalName kClass{"[[Class]]"};
constexpr JsInternalName kExtensible{"[[Extensible]]"};
constexpr JsInternalName kPrimitiveValue{"[[PrimitiveValue]]"};
constexpr JsInternalName kGetOwnProperty{"[[GetOwnProperty]]"};
constexpr JsInternalName kDefineOwnProperty{"[[DefineOwnProperty]]"};
constexpr JsInternalName kDelete{"[[Delete]]"};
constexpr JsInternalName kCallScript{"[[Call_Script]]"};
constexpr JsInternalName kCallCpp{"[[Call_Cpp]]"};
constexpr JsInternalName kCallCppBuiltin{"[[Call_Cpp_Builtin]]"};
constexpr JsInternalName kScope{"[[Scope]]"};
constexpr JsInternalName kConstruct{"[[Construct]]"};
constexpr JsInternalName kHasInstance{"[[HasInstance]]"};
constexpr JsInternalName kFormalParameters{"[[FormalParameters]]"};
constexpr JsInternalName kCode{"[[Code]]"};
} // namespace js_names

// Property flags of elements written through the element store, and of
// literal elements and ordinary new properties.
constexpr uint32_t kElementStoreFlags = VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;
constexpr uint32_t kAllAttributes = VALUE_FLAGS_NEW_VARIABLE;

// The routines an object may keep in its internal entries (pointer values).
using JsGetOwnPropertyRoutine = void (*)(ZxObjectBase* object, ScriptValue* out, const char* name);
// Answers 1 accepted, 0 rejected silently, 2 rejected while throw was asked.
using JsDefineOwnPropertyRoutine = int (*)(ZxObjectBase* object, const char* name,
                                           const ScriptValue& descriptor, bool throwOnReject);
using JsDeleteRoutine = void (*)(ZxObjectBase* object, ScriptValue* result, const char* name, bool strict);

// ---- objects ----
// `value` (holding nothing to release) becomes a new ordinary object with its
// prototype, class, extensible mark and the three default routines.
void JS_NewObject(ScriptValue& value);
// The prototype named by "[[Prototype]]"; null at the end of the chain.
ZxObjectBase* JS_PrototypeOf(const ZxObjectBase* object);
// "[[Prototype]]" = the object, or null (kind null) for none.
void JS_SetPrototype(ZxObjectBase* object, ZxObjectBase* prototype);
// Whether "[[Class]]" is a string equal to `name`.
bool JS_HasClass(const ZxObjectBase* object, const char* name);
// What every property access asks of an object, cached in its marks
// (ZxObjectBase::modelMarks) when JS_SetClass and JS_SetInternalRoutine set
// the internal entries: the entries are read-only to scripts from then on, so
// the marks stay true. What an object's marks do not tell is looked up by name.
// The low bits hold the class the element paths ask about.
enum class JsClassMark : int32_t
{
    kUnknown = 0,
    kArray,
    kArguments,
    kOther,
};
constexpr int32_t kJsClassMarkBits = 0x0F;
// The object's own "[[GetOwnProperty]]" / "[[DefineOwnProperty]]" entry is
// the default routine.
constexpr int32_t kJsMarkDefaultGetOwnProperty = 0x10;
constexpr int32_t kJsMarkDefaultDefineOwnProperty = 0x20;
// The object's own "length" is still the accessor the library gave it when it
// made the Array; redefining or deleting "length" clears the mark.
constexpr int32_t kJsMarkLibraryLength = 0x40;
// The object's own "[[Extensible]]" is true; the library's preventExtensions,
// seal and freeze clear the mark with the entry.
constexpr int32_t kJsMarkExtensible = 0x80;
// The function's native routine is in the call cache's line for it
// (JsCall.cpp); the call entries of a made function never change.
constexpr int32_t kJsMarkCachedRoutine = 0x100;
// Forgets the object's marks, so what they told is looked up by name again;
// for a write that may have replaced an internal entry.
inline void JS_ForgetMarks(ZxObjectBase* object)
{
    object->modelMarks = 0;
}
// Whether a script may store `value` under `name`. An internal entry that
// holds a pointer is a routine or record the runner calls through, while a
// pointer a script holds is whatever address it made up.
inline bool JS_ScriptMayStore(const char* name, const ScriptValue& value)
{
    return value.Kind() != VALUE_KIND_POINTER || name[0] != '[' || name[1] != '[';
}
// Whether new properties may be added: the mark answers for an object whose
// own entry is known true, the entry up the chain for any other.
inline bool JS_IsExtensible(ZxObjectBase* object)
{
    return (object->modelMarks & kJsMarkExtensible) != 0 || object->IsExtensible();
}
// "[[Extensible]]" = false, with the object's mark to match.
void JS_PreventExtensions(ZxObjectBase* object);
// "[[Class]]" = `name`, with the object's mark to match.
void JS_SetClass(ZxObjectBase* object, const char* name);
JsClassMark JS_ClassMarkOf(const ZxObjectBase* object);
// The internal entry of the object itself (not inherited); null when missing.
ScriptValue* JS_OwnInternal(const ZxObjectBase* object, const JsInternalName& name);
// The internal entry of the object, else of the first prototype that has it.
ScriptValue* JS_FindInternal(const ZxObjectBase* object, const JsInternalName& name);
// A pointer entry found on the object or up its chain; null when none.
void* JS_FindInternalRoutine(const ZxObjectBase* object, const JsInternalName& name);
// Keeps the object's marks of its default property routines true after a
// routine was stored in an internal entry (or failed to be).
void JS_MarkRoutine(ZxObjectBase* object, const JsInternalName& name, void* routine, bool stored);
// Stores a native routine in an internal entry (a pointer value, flags 0).
template <typename Routine>
void JS_SetInternalRoutine(ZxObjectBase* object, const JsInternalName& name, Routine routine)
{
    void* pointer = reinterpret_cast<void*>(routine);
    JS_MarkRoutine(object, name, pointer, object->AddPointerProperty(name.text, pointer, 0) != nullptr);
}
// A pooled object with one unset slot per instance variable whose
// "constructor" is `owner` (flags 6) and whose prototype is the Object
// prototype: the prototype of a script function, the companion of arrays,
// Boolean and Error objects.
ZxObjectBase* JS_NewCompanion(ZxObjectBase* owner);
// Slot 0 (made when the object has no slots) becomes the object value.
void JS_SetSlotZero(ZxObjectBase* object, ZxObjectBase* value, uint32_t flags);
// The object's own slot for a name, when the name has one below the slot count.
ScriptValue* JS_SlotForName(ZxObjectBase* object, const char* name);
// The value a name reads from the object itself: table entry, else slot.
ScriptValue* JS_FindOwnValue(ZxObjectBase* object, const char* name);

// ---- internal operations ----
void JS_GetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name);
void JS_DefaultGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name);
void JS_ArrayGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name);
void JS_ArgumentsGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name);
void JS_GetProperty(ZxObjectBase* object, ScriptValue* out, const char* name);
void JS_Get(ZxObjectBase* object, ScriptValue* out, const char* name);
bool JS_CanPut(ZxObjectBase* object, const char* name);
void JS_Put(ZxObjectBase* object, const ScriptValue& value, const char* name, bool throwOnReject);
int JS_DefineOwnProperty(ZxObjectBase* object, const char* name, const ScriptValue& descriptor,
                         bool throwOnReject);
int JS_DefaultDefineOwnProperty(ZxObjectBase* object, const char* name, const ScriptValue& descriptor,
                                bool throwOnReject);
int JS_ArrayDefineOwnProperty(ZxObjectBase* object, const char* name, const ScriptValue& descriptor,
                              bool throwOnReject);
void JS_DefaultDelete(ZxObjectBase* object, ScriptValue* result, const char* name, bool strict);

// ---- descriptors and values ----
bool JS_IsAbsent(const ScriptValue& value);
bool JS_IsAccessorDescriptor(const ScriptValue& descriptor);
bool JS_IsDataDescriptor(const ScriptValue& descriptor);
bool JS_IsPrimitive(const ScriptValue& value);
bool JS_SameValue(const ScriptValue& a, const ScriptValue& b);
// 0 success, 1 the value cannot describe a property.
int JS_ToPropertyDescriptor(ScriptValue* out, const ScriptValue& value);
void JS_FromPropertyDescriptor(ScriptValue* out, const ScriptValue& descriptor);
// A new pooled accessor pair with both slots unset.
ZxObjectBase* JS_NewAccessorPair();

// ---- names ----
// A name made only of decimal digits (an empty name too when `emptyCounts`);
// `index` receives its value as atoi reads it.
bool JS_IsNumericName(const char* name, bool emptyCounts, int32_t* index);
