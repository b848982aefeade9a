// The Date constructor and prototype, and the RegExp constructor and
// prototype. Of all their functions only the Date constructor's, its
// statics and toISOString work; the rest are names only.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/CompiledUnit.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"
#include "objmodel/JsTime.h"

namespace
{

// Prints the time value stored in the object as UTC text, and throws a RangeError when self has no
// usable one.
void Date_toISOString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    ZxObjectBase* object = JS_ObjectOfSelf(self);
    const ScriptValue* primitive =
        object != nullptr ? JS_OwnInternal(object, js_names::kPrimitiveValue) : nullptr;
    // The 0 merely stands in when there is no primitive; the null test below rejects that case.
    // The range test is written as a negated <= so that NaN, for which every comparison is false,
    // is rejected as well.
    const double t = primitive != nullptr ? primitive->real : 0;
    // An invalid date, or one the constructor took unclipped beyond the
    // valid range, has no fields to print.
    if (primitive == nullptr || primitive->Kind() != VALUE_KIND_REAL || !(std::fabs(t) <= kMaxTimeValue))
    {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    // Counts whole units since the epoch and keeps the remainder: 5400000 ms is 1.5 hours, so the
    // hour is 1, and 90 minutes modulo 60 leaves 30.
    const auto field = [t](double unit, double modulus)
    { return static_cast<int>(std::fmod(std::floor(t / unit), modulus)); };
    char text[64];
    // Months are counted from 0, hence the + 1 that prints January as 01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(JS_YearFromTime(t)), JS_MonthFromTime(t) + 1, JS_DateFromTime(t),
                  field(kMsPerHour, 24), field(kMsPerMinute, 60), field(kMsPerSecond, 60),
                  static_cast<int>(std::fmod(t, 1000)));
    result.SetString(text);
}

// Adapts the construct signature to JS_DateConstructor, which makes its own object in result; the
// object offered here is ignored.
void Date_Construct(ScriptValue& result, ZxObjectBase*, CInstance* other, int argc, ScriptValue* args)
{
    JS_DateConstructor(result, nullptr, other, argc, args);
}

// In the order the prototype receives them; only toISOString is provided.
constexpr const char* kDatePrototypeNames[] = {
    "toString",
    "toDateString",
    "toTimeString",
    "toLocaleString",
    "toLocaleDateString",
    "toLocaleTimeString",
    "valueOf",
    "getTime",
    "getFullYear",
    "getUTCFullYear",
    "getMonth",
    "getUTCMonth",
    "getDate",
    "getUTCDate",
    "getDay",
    "getUTCDay",
    "getHours",
    "getUTCHours",
    "getMinutes",
    "getUTCMinutes",
    "getSeconds",
    "getUTCSeconds",
    "getMilliseconds",
    "getUTCMilliseconds",
    "getTimezoneOffset",
    "setTime",
    "setMilliseconds",
    "setUTCMilliseconds",
    "setSeconds",
    "setUTCSeconds",
    "setMinutes",
    "setUTCMinutes",
    "setHours",
    "setUTCHours",
    "setDate",
    "setUTCDate",
    "setMonth",
    "setUTCMonth",
    "setFullYear",
    "setUTCFullYear",
    "toUTCString",
    "toISOString",
    "toJSON",
};

// JS_Date_Init puts these on the constructor, so they are reached as Date.now and not through a
// date object.
constexpr JsNativeEntry kDateStatics[] = {
    {"now", JS_DateNow, 0},
    {"UTC", JS_DateUTC, 7},
    {"parse", JS_DateParse, 0},
};

constexpr const char* kRegExpPrototypeNames[] = {"toString", "exec", "test"};

} // namespace

// Stores the time as given, NaN included, in the slot that Date_toISOString reads and checks.
// JS_Date_Init must have run first, or the object is linked to a null prototype.
void JS_NewDateObject(ScriptValue& out, double time)
{
    JS_NewObject(out);
    ZxObjectBase* object = out.obj;
    JS_SetPrototype(object, g_JSWellKnown.datePrototype);
    JS_SetClass(object, "Date");
    object->AddRealProperty(js_names::kPrimitiveValue.text, time, 0);
}

void JS_Date_Init()
{
    ZxObjectBase* prototype = JS_NewClassObject("Date");
    g_JSWellKnown.datePrototype = prototype;
    for (const char* name : kDatePrototypeNames)
    {
        // A string_view compares the characters; comparing the two pointers would not be reliable.
        const bool provided = std::string_view(name) == "toISOString";
        // The other names still get a function, JS_Unimplemented, so looking them up finds
        // something callable.
        JS_AddNativeFunction(prototype, name, provided ? Date_toISOString : JS_Unimplemented, 0,
                             kJsWritableConfigurable);
    }
    // Date has two entry points: a plain call runs JS_DateCall, while construction goes through
    // the internal routine set next.
    ZxObjectBase* constructor = JS_NewNativeFunction(JS_DateCall, 7, false);
    JS_SetInternalRoutine(constructor, js_names::kConstruct, Date_Construct);
    JS_AddNativeFunctions(constructor, kDateStatics, kJsNoAttributes);
    // Prototype and constructor refer to each other, so both must exist before they are linked.
    // The global name comes last, when the constructor is complete.
    prototype->AddObjectProperty("constructor", constructor, kJsNoAttributes);
    JS_SetConstructorPrototype(constructor, prototype);
    JS_AddGlobal("Date", constructor);
}

// Builds the same pair of linked objects as JS_Date_Init, but both the plain call and the
// construction lead to the unimplemented routines, as do the prototype's functions.
void JS_RegExp_Init()
{
    ZxObjectBase* prototype = JS_NewClassObject("RegExp");
    // Published in the shared table so that code elsewhere can link objects to this prototype.
    g_JSWellKnown.regExpPrototype = prototype;
    for (const char* name : kRegExpPrototypeNames)
        JS_AddNativeFunction(prototype, name, JS_Unimplemented, 0, kJsWritableConfigurable);
    ZxObjectBase* constructor = JS_NewNativeFunction(JS_Unimplemented, 0, false);
    JS_SetInternalRoutine(constructor, js_names::kConstruct, JS_UnimplementedConstruct);
    prototype->AddObjectProperty("constructor", constructor, kJsNoAttributes);
    JS_SetConstructorPrototype(constructor, prototype);
    JS_AddGlobal("RegExp", constructor);
}
