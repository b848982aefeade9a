// The Function prototype and constructor, and the call and apply routines
// every function inherits.
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/CompiledUnit.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

// An array-like's "length" is script data: apply refuses to take more values
// than this instead of allocating whatever it claims.
constexpr double kApplyArgumentLimit = 65536;

// Makes the Function prototype callable itself; whatever it is given, it answers undefined.
void FunctionPrototypeCall(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.Free();
    result = ScriptValue::Undefined();
}

// Calling or constructing the Function constructor makes nothing: scripts
// cannot compile text at run time.
void FunctionConstructorCall(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void FunctionConstructorConstruct(ScriptValue&, ZxObjectBase*, CInstance*, int, ScriptValue*) {}

// The this-object of call and apply: an object as it is, a primitive as its
// wrapper object, anything else the current scope.
ZxObjectBase* ThisObjectFor(const ScriptValue& thisArg, UnitValue& holder)
{
    switch (thisArg.Kind())
    {
    case VALUE_KIND_OBJECT:
        return thisArg.obj;
    case VALUE_KIND_REAL:
    case VALUE_KIND_STRING:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
    case VALUE_KIND_BOOL:
        // The wrapper belongs to `holder` and the returned pointer only borrows it, so the caller
        // must keep `holder` alive until its call is over. A failed conversion falls back to the
        // current scope.
        if (F_JS_ToObject(&holder, thisArg) == 0 && holder.Kind() == VALUE_KIND_OBJECT) return holder.obj;
        return g_CurrentScope;
    default:
        return g_CurrentScope;
    }
}

// The values an array-like holds under "0" to length - 1 into `values`;
// false with an exception in flight.
bool CollectArrayLike(ZxObjectBase* arrayLike, std::vector<ScriptValue>& values)
{
    UnitValue lengthValue;
    JS_Get(arrayLike, &lengthValue, "length");
    // Reading "length" can itself throw, so the mark is tested before the value is used.
    if (JS_ExceptionUnwinding()) return false;
    UnitValue number;
    if (F_JS_ToNumber(&number, lengthValue) != 0) return false;
    // A length of 2.7 counts as 2. NaN passes the limit test, as any comparison with it is false,
    // and then becomes 0 below, as does a negative length.
    const double length = std::trunc(JS_NumberOf(number));
    // The test comes before the cast to int, so infinity and huge values never reach the cast.
    // Exactly 65536 is still accepted.
    if (length > kApplyArgumentLimit)
    {
        JS_ThrowRangeError("Function.prototype.apply argument list is too long");
        return false;
    }
    const int count = length > 0 ? static_cast<int>(length) : 0;
    values.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // The highest index is 65535, so five digits and the terminator fit easily.
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        JS_Get(arrayLike, &values[static_cast<size_t>(i)], name);
        // Values read before the exception stay in the vector; releasing them is left to the
        // caller.
        if (JS_ExceptionUnwinding()) return false;
    }
    return true;
}

// Function_apply calls this whether or not CollectArrayLike finished, so it has to cope with a
// partly filled list.
void ReleaseValues(std::vector<ScriptValue>& values)
{
    for (ScriptValue& value : values)
        value.Free();
}

void Function_toString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (!JS_SelfHasClass(self, "Function"))
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    // Every function gives the same text; neither its name nor its source is shown.
    result.SetString("function () {}");
}

void Function_apply(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* function = JS_ObjectOfSelf(self);
    if (function == nullptr || !JS_IsCallableObject(function))
    {
        JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
        return;
    }
    // Declared outside ThisObjectFor so that a wrapper made for a primitive this-value lives until
    // the function has returned.
    UnitValue holder;
    ZxObjectBase* thisObject = ThisObjectFor(JS_Argument(argc, args, 0), holder);
    const ScriptValue& argArray = JS_Argument(argc, args, 1);
    const ValueKind kind = argArray.Kind();
    // An undefined or null list is not an error: the function is called with no arguments. Any
    // other non-object is refused below.
    if (kind == VALUE_KIND_UNDEFINED || kind == VALUE_KIND_NULL)
    {
        JS_CallFunctionObject(thisObject, &result, function, 0, nullptr);
        return;
    }
    if (kind != VALUE_KIND_OBJECT)
    {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    std::vector<ScriptValue> values;
    // When collecting fails an exception is already in flight, so the function is not called, but
    // the values read so far are still released.
    if (CollectArrayLike(argArray.obj, values))
        JS_CallFunctionObject(thisObject, &result, function, static_cast<int>(values.size()), values.data());
    ReleaseValues(values);
}

void Function_call(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* function = JS_ObjectOfSelf(self);
    if (function == nullptr || !JS_IsCallableObject(function))
    {
        JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
        return;
    }
    UnitValue holder;
    ZxObjectBase* thisObject = ThisObjectFor(JS_Argument(argc, args, 0), holder);
    // The first argument is the this-value and the rest are passed on in place: f.call(o, 1, 2)
    // arrives with argc 3 and calls f with 2 values from args + 1. With argc 0 or 1 the function
    // gets none and a null pointer.
    const int count = argc > 1 ? argc - 1 : 0;
    JS_CallFunctionObject(thisObject, &result, function, count, count > 0 ? args + 1 : nullptr);
}

constexpr JsNativeEntry kFunctionPrototypeFunctions[] = {
    {"toString", Function_toString, 0},
    {"apply", Function_apply, 1},
    {"call", Function_call, 1},
    {"bind", JS_Unimplemented, 0},
};

} // namespace

void JS_Function_Init()
{
    ZxObjectBase* prototype = JS_NewClassObject("[[Function]]");
    // The prototype is published before the first native function is made, so code that builds
    // function objects can already find it in g_JSWellKnown.
    g_JSWellKnown.functionPrototype = prototype;
    JS_AddNativeFunctions(prototype, kFunctionPrototypeFunctions, kJsWritableConfigurable);
    // This internal routine is what makes the prototype callable, unlike an ordinary object.
    JS_SetInternalRoutine(prototype, js_names::kCallCpp, FunctionPrototypeCall);
    prototype->AddRealProperty("length", 0, kJsNoAttributes);

    ZxObjectBase* constructor = JS_NewNativeFunction(FunctionConstructorCall, 0, false);
    JS_SetInternalRoutine(constructor, js_names::kConstruct, FunctionConstructorConstruct);
    JS_SetConstructorPrototype(constructor, prototype);
    // Constructor and prototype now refer to each other, so both must exist before the two links
    // are made.
    prototype->AddObjectProperty("constructor", constructor, kJsNoAttributes);
    JS_AddGlobal("Function", constructor);
}
