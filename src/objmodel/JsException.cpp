/*
 * Holds the one script exception in flight and starts the search for its handler. The native
 * throws build an error object and pass it to JS_Throw, which records it and calls
 * JS_FindExceptionHandler; that asks the installed hook and raises an engine error when no handler
 * is found. The hooks start out null, so until JS_SetExceptionHooks runs, pushing and popping
 * handlers does nothing and each throw ends in the engine error.
 */
#include "objmodel/JsException.h"

#include "core/BuiltInArguments.h"
#include "core/CompiledUnit.h"
#include "core/Error.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsObject.h"

JsExceptionState g_JSException;

namespace
{

JsExceptionHooks g_ExceptionHooks;

void ThrowError(const char* name, ZxObjectBase* prototype, const char* message)
{
    // JS_NewErrorObject reads the message from argument 0, so the text is passed as a list of one
    // value.
    UnitValue text(message);
    UnitValue error;
    JS_NewErrorObject(name, prototype, error, nullptr, nullptr, 1, &text);
    JS_Throw(error);
}

} // namespace

void JS_SetExceptionHooks(const JsExceptionHooks& hooks)
{
    g_ExceptionHooks = hooks;
}

void JS_Throw(const ScriptValue& value)
{
    // The value is stored before the search because the failure path below prints it from
    // g_JSException.
    g_JSException.value = value;
    g_JSException.throwInProgress = true;
    JS_FindExceptionHandler();
}

void JS_FindExceptionHandler()
{
    g_JSException.unwinding = true;
    if (g_ExceptionHooks.findHandler != nullptr && g_ExceptionHooks.findHandler()) return;
    // The mark must go before the conversion to text: while it is set, every call path answers 2,
    // and so would any call the conversion makes.
    g_JSException.unwinding = false;
    UnitValue text;
    F_JS_ToString(&text, g_JSException.value);
    const char* shown = text.GetText();
    Error_Raise("Unable to find a handler for exception %s", shown != nullptr ? shown : "");
}

void JS_PushExceptionHandler(int catchTarget, int finallyTarget)
{
    if (g_ExceptionHooks.pushHandler != nullptr) g_ExceptionHooks.pushHandler(catchTarget, finallyTarget);
}

void JS_PopExceptionHandler()
{
    if (g_ExceptionHooks.popHandler != nullptr) g_ExceptionHooks.popHandler();
}

void JS_FinishCatch()
{
    // Only the throw mark is dropped here; the value stays until the next throw or
    // JS_ClearException.
    g_JSException.throwInProgress = false;
    if (g_ExceptionHooks.finishCatch != nullptr) g_ExceptionHooks.finishCatch();
}

void JS_ClearException()
{
    g_JSException.value.Clear();
    g_JSException.throwInProgress = false;
    g_JSException.unwinding = false;
}

void JS_NewErrorObject(const char* name, ZxObjectBase* prototype, ScriptValue& result, CInstance*, CInstance*,
                       int argc, ScriptValue* args)
{
    // No argument and a null text both end as an empty message.
    const char* message = argc > 0 ? ZXGS(args, 0) : "";
    result.Free();
    JS_NewObject(result);
    ZxObjectBase* error = result.obj;
    JS_SetPrototype(error, prototype);
    JS_SetClass(error, "Error");
    error->AddBoolProperty(js_names::kExtensible.text, true, 0);
    error->AddStringProperty("message", message != nullptr ? message : "", 0);
    error->AddStringProperty("name", name, 0);
    JS_SetSlotZero(error, JS_NewCompanion(error), kElementStoreFlags);
}

void JS_ThrowTypeError(const char* message)
{
    ThrowError("TypeError", g_JSWellKnown.typeErrorPrototype, message);
}

void JS_ThrowSyntaxError(const char* message)
{
    ThrowError("SyntaxError", g_JSWellKnown.syntaxErrorPrototype, message);
}

void JS_ThrowRangeError(const char* message)
{
    ThrowError("RangeError", g_JSWellKnown.rangeErrorPrototype, message);
}

void JS_ThrowReferenceError(const char* message)
{
    ThrowError("ReferenceError", g_JSWellKnown.referenceErrorPrototype, message);
}
