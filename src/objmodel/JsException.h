// The single script exception in flight: the value thrown last, the throw
// and unwinding marks, and the throws of native code. Native code throws and
// returns at once; every call path answers 2 while the unwinding mark is set.
// The search for a handler walks the interpreter's runs, which the
// interpreter installs as a hook.
#pragma once

#include "core/ScriptValue.h"

class CInstance;
class ZxObjectBase;

struct JsExceptionState
{
    ScriptValue value;            // g_ExceptionValue: owned, replaced by the next throw
    bool throwInProgress = false; // cleared when a catch block finishes
    bool unwinding = false;       // the interpreter must leave for a handler
};
extern JsExceptionState g_JSException;

struct JsExceptionHooks
{
    // Walks the interpreter's runs for a handler record; true when one was
    // chosen (the unwinding mark stays set for the interpreter).
    bool (*findHandler)() = nullptr;
    // Pushes or pops a handler record on the current call level.
    void (*pushHandler)(int catchTarget, int finallyTarget) = nullptr;
    void (*popHandler)() = nullptr;
    // Forgets the catching run when a catch block finishes.
    void (*finishCatch)() = nullptr;
};
void JS_SetExceptionHooks(const JsExceptionHooks& hooks);

// Whether an exception is unwinding (the answer 2 of every call path).
inline bool JS_ExceptionUnwinding()
{
    return g_JSException.unwinding;
}

void JS_Throw(const ScriptValue& value);
void JS_FindExceptionHandler();
// Handler records of try blocks on the interpreter's current call level
// (nothing happens while no interpreter run is active).
void JS_PushExceptionHandler(int catchTarget, int finallyTarget);
void JS_PopExceptionHandler();
// The end of a catch block: the exception is handled.
void JS_FinishCatch();
// Forgets the exception in flight (end of a game, tests).
void JS_ClearException();

void JS_NewErrorObject(const char* name, ZxObjectBase* prototype, ScriptValue& result, CInstance* self,
                       CInstance* other, int argc, ScriptValue* args);
void JS_ThrowTypeError(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);
