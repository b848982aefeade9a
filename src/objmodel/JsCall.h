// Function objects and how they are called: from the interpreter and the
// library, as getters and setters of accessor properties, as constructors and
// as the right operand of instanceof. Calls answer 0, or 2 when an exception
// is unwinding after the call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"

class CInstance;
class CScript;

// The routine forms kept in internal entries.
using JsConstructRoutine = void (*)(ScriptValue& result, ZxObjectBase* function, CInstance* other, int argc,
                                    ScriptValue* args);
// 0 not an instance, 1 an instance, 2 the function's prototype is no object.
using JsHasInstanceRoutine = int (*)(ZxObjectBase* function, const ScriptValue& value);

// The interpreter runs script functions: it installs this hook when it
// starts. Without it only script functions bound to compiled units run.
struct JsCallHooks
{
    void (*runScript)(CScript* script, ZxObjectBase* thisObject, ScriptValue* result, ZxObjectBase* scope,
                      int argc, ScriptValue* args, ZxObjectBase* arguments) = nullptr;
    // The locals object of the current run, which a new script function
    // closes over (the run then keeps it alive); null when no run is active.
    ZxObjectBase* (*captureLocals)() = nullptr;
};
void JS_SetCallHooks(const JsCallHooks& hooks);

// Objects travel to built-in routines in the self and other places. An
// instance's record starts with its object, so the same address serves both.
inline CInstance* JS_AsSelf(ZxObjectBase* object)
{
    return reinterpret_cast<CInstance*>(object);
}
inline ZxObjectBase* JS_ObjectOfSelf(CInstance* self)
{
    return reinterpret_cast<ZxObjectBase*>(self);
}

// The native routines of recently called functions, one line per address
// range. A function's call entries are fixed when it is made, so a line stays
// true for as long as its function lives; the function's mark tells that the
// line was filled for it (a pooled or deleted object loses its marks, so a
// new object at the same address is looked up by name again).
struct JsRoutineCacheLine
{
    const ZxObjectBase* function = nullptr;
    BuiltInRoutine routine = nullptr;
};
constexpr size_t kJsRoutineCacheLines = 64;
extern JsRoutineCacheLine g_JSRoutineCache[kJsRoutineCacheLines];

inline JsRoutineCacheLine& JS_RoutineCacheLineFor(const ZxObjectBase* function)
{
    // Objects lie at least kObjectSpacing bytes apart, so neighbours take
    // neighbouring lines.
    constexpr uintptr_t kObjectSpacing = 64;
    static_assert(sizeof(ZxObjectBase) >= kObjectSpacing);
    return g_JSRoutineCache[(reinterpret_cast<uintptr_t>(function) / kObjectSpacing) % kJsRoutineCacheLines];
}

bool JS_IsCallable(const ScriptValue& value);
// What a function object runs: the script of a script function, the routine
// of a native one; null when it is not that kind of function.
CScript* JS_ScriptOfFunction(const ZxObjectBase* function);
BuiltInRoutine JS_NativeRoutineOf(const ZxObjectBase* function);
// The scope a call of a script function runs in: `slotCount` unset slots,
// linked to the scope the function closed over (its "[[Scope]]" object).
ZxObjectBase* JS_NewFunctionScope(const ZxObjectBase* function, int32_t slotCount);
bool JS_IsCallableObject(const ZxObjectBase* object);
// What a call answers once its routine has returned: 2 while an exception
// unwinds, else 0.
inline int JS_CallAnswer()
{
    return JS_ExceptionUnwinding() ? 2 : 0;
}
// A call of a function whose routine is not cached: a script function, or a
// native one seen for the first time.
int JS_CallFunctionObjectUncached(ZxObjectBase* thisObject, ScriptValue* result, ZxObjectBase* function,
                                  int argc, ScriptValue* args);
// A native routine found in the cache is called in place: the library calls
// its own functions at every step.
inline int JS_CallFunctionObject(ZxObjectBase* thisObject, ScriptValue* result, ZxObjectBase* function,
                                 int argc, ScriptValue* args)
{
    if ((function->modelMarks & kJsMarkCachedRoutine) != 0)
    {
        const JsRoutineCacheLine& line = JS_RoutineCacheLineFor(function);
        if (line.function == function)
        {
            line.routine(*result, JS_AsSelf(thisObject), JS_AsSelf(thisObject), argc, args);
            return JS_CallAnswer();
        }
    }
    return JS_CallFunctionObjectUncached(thisObject, result, function, argc, args);
}
// 1 when the value holds no object (nothing is called).
int JS_CallValue(ZxObjectBase* thisObject, ScriptValue* result, const ScriptValue& function, int argc,
                 ScriptValue* args);
void JS_CallGetter(ZxObjectBase* thisObject, ScriptValue* out, const ScriptValue& accessor);
void JS_CallSetter(ZxObjectBase* thisObject, const ScriptValue& value, const ScriptValue& accessor);

ZxObjectBase* JS_NewNativeFunction(BuiltInRoutine routine, int length, bool constructible);
// A function over a built-in variable's getter or setter (kept as a pointer;
// the accessor pair's slot tells which it is).
ZxObjectBase* JS_NewBuiltinVariableFunction(void* routine, int length);
ZxObjectBase* JS_NewAccessorProperty(BuiltInGetter getter, BuiltInSetter setter);
void JS_NewBooleanObject(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// `result` (holding nothing to release) becomes a new script function object
// for the script of that index; false when no such script exists.
bool JS_NewScriptFunction(ScriptValue& result, int scriptIndex);

int JS_DefaultHasInstance(ZxObjectBase* function, const ScriptValue& value);
void JS_ConstructScriptObject(ScriptValue& result, ZxObjectBase* function, CInstance* other, int argc,
                              ScriptValue* args);
// The [[Construct]] of native constructors: a new ordinary object.
void JS_ConstructOrdinaryObject(ScriptValue& result, ZxObjectBase* function, CInstance* other, int argc,
                                ScriptValue* args);
