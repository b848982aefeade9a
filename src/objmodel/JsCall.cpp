/*
 * Makes JavaScript function objects and runs them. Each function object carries its target in an
 * internal entry, and a call reads those entries to choose between a script, a native routine and
 * a built-in variable's accessor routine. Scripts go on to a compiled unit or, through the
 * installed hooks, to the interpreter, so the hooks must be set before bytecode functions can run.
 * Native routines are remembered in a shared cache that the inline call path in the header tries
 * first. Accessor, construct and instanceof support build on the same entries and on slot 0 of the
 * function.
 */
#include "objmodel/JsCall.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/CompiledUnit.h"
#include "core/Error.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"

namespace
{

// Both hooks are null until JS_SetCallHooks runs, and each use tests for that.
JsCallHooks g_CallHooks;

// JS_NewAccessorProperty fills the pair in this same order, so these numbers and its routine array
// must change together.
constexpr int kGetterSlot = 0;
constexpr int kSetterSlot = 1;

void* PointerEntry(const ZxObjectBase* object, const JsInternalName& name)
{
    // A missing entry, an entry of another kind and a stored null pointer all come back as null,
    // so callers cannot tell them apart.
    const ScriptValue* entry = JS_OwnInternal(object, name);
    return entry != nullptr && entry->Kind() == VALUE_KIND_POINTER ? entry->ptr : nullptr;
}

// Overwrites whatever the line held. With 64 lines of 64 bytes, functions whose addresses differ
// by 4096 share a line. The one pushed out keeps its mark, but the address stored in the line no
// longer matches, so its next call takes the uncached path and fills the line again.
void CacheRoutine(ZxObjectBase* function, BuiltInRoutine routine)
{
    JsRoutineCacheLine& line = JS_RoutineCacheLineFor(function);
    line.function = function;
    line.routine = routine;
    function->modelMarks |= kJsMarkCachedRoutine;
}

// A script function: a compiled unit runs directly; bytecode runs in the
// interpreter with a scope of its own, linked to the function's scope, and an
// Arguments object.
void RunScriptFunction(ZxObjectBase* function, CScript* script, ZxObjectBase* thisObject, ScriptValue* result,
                       int argc, ScriptValue* args)
{
    // This path makes neither a scope object nor an Arguments object; the unit gets the object as
    // both self and other.
    if (script->entry != nullptr && script->entry->scriptUnit != nullptr)
    {
        // A negative argc must not reach the size_t cast, where it would become a huge length. The
        // unit receives pointers to the caller's values, not copies, so what it writes to an
        // argument lands in args.
        std::vector<ScriptValue*> pointers(static_cast<size_t>(argc > 0 ? argc : 0));
        for (int i = 0; i < argc; ++i)
            pointers[static_cast<size_t>(i)] = &args[i];
        script->entry->scriptUnit(JS_AsSelf(thisObject), JS_AsSelf(thisObject), *result, argc,
                                  pointers.data());
        return;
    }
    // With no interpreter hook or no bytecode the call does nothing, and result keeps what it
    // held.
    if (g_CallHooks.runScript == nullptr || script->code == nullptr) return;
    ZxObjectBase* scope = JS_NewFunctionScope(function, static_cast<int32_t>(script->code->localsCount));
    UnitValue arguments;
    JS_CreateArgumentsObject(arguments, function, argc, args, false);
    g_CallHooks.runScript(script, thisObject, result, scope, argc, args, arguments.obj);
}

// The instance whose built-in variable an accessor reads or writes: the this
// object, or the instance it inherits the accessor from (an object made with
// an instance as its prototype). A built-in variable's routines take an
// instance record, and an object of any other class is no such record; with
// no instance on the chain only the global variables' accessors, which ignore
// the instance, can be met, and they get none.
CInstance* BuiltInVariableOwner(ZxObjectBase* thisObject)
{
    // The search begins with the object itself, so an instance is its own owner; a null this gives
    // null at once.
    for (ZxObjectBase* at = thisObject; at != nullptr; at = JS_PrototypeOf(at))
        if (at->objectClass == kObjectClassInstance) return JS_AsSelf(at);
    return nullptr;
}

// Calls the function of an accessor pair's slot with `argc` arguments
// (0 for a getter, 1 for a setter).
void CallAccessorFunction(ZxObjectBase* thisObject, ZxObjectBase* function, ScriptValue* result, int argc,
                          ScriptValue* args)
{
    // Functions with a script or native entry take the ordinary call path, cache included. Only
    // the built-in variable kind, which JS_IsCallableObject does not recognise, falls through to
    // the casts below.
    if (JS_IsCallableObject(function))
    {
        JS_CallFunctionObject(thisObject, result, function, argc, args);
        return;
    }
    void* builtin = PointerEntry(function, js_names::kCallCppBuiltin);
    if (builtin == nullptr) return;
    CInstance* instance = BuiltInVariableOwner(thisObject);
    // The entry holds an untyped pointer, so argc alone picks the signature: 0 means getter,
    // anything else setter. A getter called with an argument would be run through the wrong type.
    if (argc == 0)
        reinterpret_cast<BuiltInGetter>(builtin)(instance, 0, result);
    else
        reinterpret_cast<BuiltInSetter>(builtin)(instance, 0, args);
}

ZxObjectBase* AccessorFunction(const ScriptValue& accessor, int slot)
{
    // Reads ptr whatever the remaining kind is, because JS_NewAccessorProperty stores its
    // functions under VALUE_KIND_ACCESSOR and not as plain objects. An unset or undefined slot
    // means that half of the pair is absent.
    const ScriptValue& value = accessor.obj->slots[slot];
    const ValueKind kind = value.Kind();
    if (kind == VALUE_KIND_UNSET || kind == VALUE_KIND_UNDEFINED) return nullptr;
    return static_cast<ZxObjectBase*>(value.ptr);
}

// The entries every function object starts with, in their order.
ZxObjectBase* NewFunctionBase(const JsInternalName& callEntry, void* routine)
{
    UnitValue value;
    JS_NewObject(value);
    ZxObjectBase* function = value.obj;
    JS_SetPrototype(function, g_JSWellKnown.functionPrototype);
    JS_SetClass(function, "Function");
    function->AddBoolProperty(js_names::kExtensible.text, true, 0);
    // The entry name decides how the function can be called: under kCallCpp it counts as callable,
    // under kCallCppBuiltin it is reached only through CallAccessorFunction.
    function->AddPointerProperty(callEntry.text, routine, 0);
    JS_SetInternalRoutine(function, js_names::kHasInstance, JS_DefaultHasInstance);
    return function;
}

} // namespace

void JS_SetCallHooks(const JsCallHooks& hooks)
{
    // Replaces both hooks together, so a member left null in the argument removes the hook set
    // earlier.
    g_CallHooks = hooks;
}

bool JS_IsCallable(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_OBJECT:
        return value.obj != nullptr && JS_IsCallableObject(value.obj);
    case VALUE_KIND_REAL:
    case VALUE_KIND_STRING:
    case VALUE_KIND_UNDEFINED:
    case VALUE_KIND_UNSET:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
    case VALUE_KIND_NULL:
    case VALUE_KIND_BOOL:
        return false;
    // Kinds not listed above, such as a raw pointer, raise an error instead of quietly answering
    // false.
    default:
        Error_Raise("unhandled type for JS_IsCallable");
        return false;
    }
}

// Tests that an entry exists, not that it holds a usable pointer.
bool JS_IsCallableObject(const ZxObjectBase* object)
{
    return JS_OwnInternal(object, js_names::kCallScript) != nullptr ||
           JS_OwnInternal(object, js_names::kCallCpp) != nullptr;
}

CScript* JS_ScriptOfFunction(const ZxObjectBase* function)
{
    return static_cast<CScript*>(PointerEntry(function, js_names::kCallScript));
}

BuiltInRoutine JS_NativeRoutineOf(const ZxObjectBase* function)
{
    return reinterpret_cast<BuiltInRoutine>(PointerEntry(function, js_names::kCallCpp));
}

ZxObjectBase* JS_NewFunctionScope(const ZxObjectBase* function, int32_t slotCount)
{
    ZxObjectBase* scope = ZxObjectBase_NewUnlinked(slotCount);
    const ScriptValue* outer = JS_OwnInternal(function, js_names::kScope);
    // A function made with no active run has a null entry here, and its scope then gets no outer
    // link from this function.
    if (outer != nullptr && outer->Kind() == VALUE_KIND_OBJECT) scope->outer = outer->obj;
    return scope;
}

JsRoutineCacheLine g_JSRoutineCache[kJsRoutineCacheLines];

// The function is looked up by its entries, and a native routine is
// remembered for the next call.
int JS_CallFunctionObjectUncached(ZxObjectBase* thisObject, ScriptValue* result, ZxObjectBase* function,
                                  int argc, ScriptValue* args)
{
    // The script is tried first because script functions also carry a kCallCpp entry, which holds
    // null.
    if (CScript* script = JS_ScriptOfFunction(function))
    {
        RunScriptFunction(function, script, thisObject, result, argc, args);
        return JS_CallAnswer();
    }
    BuiltInRoutine routine = JS_NativeRoutineOf(function);
    // A null routine must not reach the cache, since the inline path calls a cached routine
    // without testing it. The answer is still that of a finished call, with result untouched.
    if (routine == nullptr) return JS_CallAnswer();
    // Filled before the call, so a routine that calls its own function again can already find the
    // line.
    CacheRoutine(function, routine);
    routine(*result, JS_AsSelf(thisObject), JS_AsSelf(thisObject), argc, args);
    return JS_CallAnswer();
}

int JS_CallValue(ZxObjectBase* thisObject, ScriptValue* result, const ScriptValue& function, int argc,
                 ScriptValue* args)
{
    if (function.Kind() != VALUE_KIND_OBJECT || function.obj == nullptr) return 1;
    return JS_CallFunctionObject(thisObject, result, function.obj, argc, args);
}

void JS_CallGetter(ZxObjectBase* thisObject, ScriptValue* out, const ScriptValue& accessor)
{
    // For anything but an accessor, out is left as it was.
    if (!JS_IsAccessorDescriptor(accessor)) return;
    ZxObjectBase* getter = AccessorFunction(accessor, kGetterSlot);
    // Setting undefined first gives a property without a getter its value, and the getter never
    // sees the old content of out.
    out->Free();
    *out = ScriptValue::Undefined();
    if (getter != nullptr) CallAccessorFunction(thisObject, getter, out, 0, nullptr);
}

void JS_CallSetter(ZxObjectBase* thisObject, const ScriptValue& value, const ScriptValue& accessor)
{
    if (!JS_IsAccessorDescriptor(accessor)) return;
    ZxObjectBase* setter = AccessorFunction(accessor, kSetterSlot);
    // Writing to a property that has no setter is silently ignored.
    if (setter == nullptr) return;
    // What the setter returns goes to scratch and is dropped; the setter gets a local argument
    // slot, so the caller's const value is not handed out for writing.
    UnitValue scratch;
    ScriptValue argument = value;
    CallAccessorFunction(thisObject, setter, &scratch, 1, &argument);
    argument.Free();
}

ZxObjectBase* JS_NewNativeFunction(BuiltInRoutine routine, int length, bool constructible)
{
    ZxObjectBase* function = NewFunctionBase(js_names::kCallCpp, reinterpret_cast<void*>(routine));
    if (constructible) JS_SetInternalRoutine(function, js_names::kConstruct, JS_ConstructOrdinaryObject);
    function->AddRealProperty("length", length, 0);
    return function;
}

ZxObjectBase* JS_NewBuiltinVariableFunction(void* routine, int length)
{
    ZxObjectBase* function = NewFunctionBase(js_names::kCallCppBuiltin, routine);
    JS_SetInternalRoutine(function, js_names::kConstruct, JS_ConstructOrdinaryObject);
    function->AddRealProperty("length", length, 0);
    return function;
}

ZxObjectBase* JS_NewAccessorProperty(BuiltInGetter getter, BuiltInSetter setter)
{
    ZxObjectBase* pair = JS_NewAccessorPair();
    const void* routines[2] = {reinterpret_cast<void*>(getter), reinterpret_cast<void*>(setter)};
    for (int slot = 0; slot < 2; ++slot)
    {
        if (routines[slot] == nullptr) continue;
        // The slot number doubles as the function's length: the getter in slot 0 takes 0
        // arguments, the setter in slot 1 takes 1.
        pair->slots[slot].ptr = JS_NewBuiltinVariableFunction(const_cast<void*>(routines[slot]), slot);
        pair->slots[slot].flags = 0;
        pair->slots[slot].kind = VALUE_KIND_ACCESSOR;
    }
    return pair;
}

void JS_NewBooleanObject(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Worked out before result is released, in case the argument shares its storage. No argument
    // counts as false.
    const bool truth = argc > 0 && JS_ToBoolean(args[0]);
    result.Free();
    JS_NewObject(result);
    ZxObjectBase* object = result.obj;
    JS_SetPrototype(object, g_JSWellKnown.booleanPrototype);
    JS_SetClass(object, "Boolean");
    object->AddBoolProperty(js_names::kExtensible.text, true, 0);
    object->AddRealProperty(js_names::kPrimitiveValue.text, truth ? 1.0 : 0.0, 0);
    JS_SetSlotZero(object, JS_NewCompanion(object), kElementStoreFlags);
}

bool JS_NewScriptFunction(ScriptValue& result, int scriptIndex)
{
    CScript* script = Script_Data(scriptIndex);
    // An unknown index leaves result untouched.
    if (script == nullptr) return false;
    JS_NewObject(result);
    ZxObjectBase* function = result.obj;
    JS_SetPrototype(function, g_JSWellKnown.functionPrototype);
    JS_SetClass(function, "Function");
    function->AddBoolProperty(js_names::kExtensible.text, true, 0);
    // The null routine makes JS_NativeRoutineOf answer null for script functions, so they are
    // never cached.
    function->AddPointerProperty(js_names::kCallCpp.text, nullptr, 0);
    JS_SetInternalRoutine(function, js_names::kHasInstance, JS_DefaultHasInstance);
    ZxObjectBase* locals = g_CallHooks.captureLocals != nullptr ? g_CallHooks.captureLocals() : nullptr;
    if (locals != nullptr)
        function->AddObjectProperty(js_names::kScope.text, locals, 0);
    else
        function->AddNullProperty(js_names::kScope.text, 0);
    function->AddPointerProperty(js_names::kFormalParameters.text, nullptr, 0);
    function->AddPointerProperty(js_names::kCode.text, script->code, 0);
    function->AddPointerProperty(js_names::kCallScript.text, script, 0);
    // A script without bytecode reports length 0.
    const double length = script->code != nullptr ? script->code->argumentCount : 0;
    function->AddRealProperty("length", length, 0);
    JS_SetInternalRoutine(function, js_names::kConstruct, JS_ConstructScriptObject);
    JS_SetSlotZero(function, JS_NewCompanion(function), kElementStoreFlags);
    return true;
}

// Walks the value's prototype chain looking for the object in the function's slot 0. The walk
// starts at the value's prototype, so that object is not counted as an instance merely for being
// itself. A value that is no object answers 0 before the function is examined, even where an
// object would get 2.
int JS_DefaultHasInstance(ZxObjectBase* function, const ScriptValue& value)
{
    if (value.Kind() != VALUE_KIND_OBJECT || value.obj == nullptr) return 0;
    if (function->slotCount < 1 || function->slots[0].Kind() != VALUE_KIND_OBJECT) return 2;
    const ZxObjectBase* prototype = function->slots[0].obj;
    for (const ZxObjectBase* at = JS_PrototypeOf(value.obj); at != nullptr; at = JS_PrototypeOf(at))
    {
        if (at == prototype) return 1;
    }
    return 0;
}

void JS_ConstructScriptObject(ScriptValue& result, ZxObjectBase* function, CInstance*, int argc,
                              ScriptValue* args)
{
    result.Free();
    JS_NewObject(result);
    ZxObjectBase* object = result.obj;
    // Slot 0 is the same slot JS_DefaultHasInstance compares with, which is what makes the new
    // object an instance of this function. If it holds no object, the new one gets a null
    // prototype.
    const bool prototypeIsObject = function->slotCount > 0 && function->slots[0].Kind() == VALUE_KIND_OBJECT;
    JS_SetPrototype(object, prototypeIsObject ? function->slots[0].obj : nullptr);
    if (JS_OwnInternal(function, js_names::kCallScript) == nullptr) return;
    UnitValue scratch;
    // The script runs with the new object as this, and its return value goes to scratch, so result
    // stays the object made above.
    JS_CallFunctionObject(object, &scratch, function, argc, args);
}

// Runs nothing of the function and does not consult its slot 0.
void JS_ConstructOrdinaryObject(ScriptValue& result, ZxObjectBase*, CInstance*, int, ScriptValue*)
{
    result.Free();
    JS_NewObject(result);
}
