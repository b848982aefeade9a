// What the standard library's families share: the attribute combinations
// they use, their native functions added from tables, the prototypes and
// constructors they wire together, and the checks of their routines.
#pragma once

#include <cstdint>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "objmodel/JsCall.h"

class ZxObjectBase;

// Attribute combinations of library properties.
constexpr uint32_t kJsWritableConfigurable = VALUE_FLAG_WRITABLE | VALUE_FLAG_CONFIGURABLE;
constexpr uint32_t kJsEnumerable = VALUE_FLAG_ENUMERABLE;
constexpr uint32_t kJsNoAttributes = 0;

// One native function of a family: its property name, routine and length.
struct JsNativeEntry
{
    const char* name;
    BuiltInRoutine routine;
    int length;
};

// A native function stored on `owner` under `name` with `flags`.
ZxObjectBase* JS_AddNativeFunction(ZxObjectBase* owner, const char* name, BuiltInRoutine routine, int length,
                                   uint32_t flags);
template <size_t N>
void JS_AddNativeFunctions(ZxObjectBase* owner, const JsNativeEntry (&table)[N], uint32_t flags)
{
    for (const JsNativeEntry& entry : table)
        JS_AddNativeFunction(owner, entry.name, entry.routine, entry.length, flags);
}

// An ordinary object whose "[[Class]]" is `className`.
ZxObjectBase* JS_NewClassObject(const char* className);
// The constructor's prototype slot (slot 0) holds `prototype`, W C.
void JS_SetConstructorPrototype(ZxObjectBase* constructor, ZxObjectBase* prototype);
// Stores an object on the global object (attributes none).
void JS_AddGlobal(const char* name, ZxObjectBase* object);

// The argument at `index`, read as undefined beyond the count.
const ScriptValue& JS_Argument(int argc, const ScriptValue* args, int index);
// Whether the this-object's own "[[Class]]" is exactly `className`.
bool JS_SelfHasClass(CInstance* self, const char* className);
// The object of an object value; null for every other kind.
ZxObjectBase* JS_ObjectOrNull(const ScriptValue& value);

// ToString of a value into `text`; false with a TypeError `error` thrown
// when it cannot be converted, or with the conversion's own exception in flight.
bool JS_ToText(const ScriptValue& value, const char* error, std::string* text);

// The routine behind every function the library names but does not provide.
void JS_Unimplemented(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The same in the form of a [[Construct]] routine.
void JS_UnimplementedConstruct(ScriptValue& result, ZxObjectBase* function, CInstance* other, int argc,
                               ScriptValue* args);
