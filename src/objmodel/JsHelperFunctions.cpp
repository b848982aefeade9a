/*
 * Carries out the script operations that bytecode requests by calling built-ins: making objects
 * and functions, building accessors, testing types, handling exceptions and stepping for-in loops.
 * Routines read their operands from args and, where they have an answer, leave it in result; the
 * table at the end binds them to their script names. Script-level failures go through the JS_Throw
 * family, which hands control back, so a return must follow. The bytecode has to pair two sets of
 * calls: the push and pop of an exception handler, and the creation and deletion of a for-in
 * iterator.
 */
#include "objmodel/JsHelperFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/CompiledUnit.h"
#include "core/Error.h"
#include "core/UserVariable.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsPropertyIterator.h"

namespace
{

constexpr const char* kForInImbalance =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

// A missing argument reads as unset rather than undefined, so that instanceof can report it as a
// ReferenceError and F_JS_NewProperty can leave that half of the pair alone. With argc 1, n = 0
// gives args[0] and n = 1 gives kUnset.
const ScriptValue& ArgumentOrUnset(int argc, ScriptValue* args, int n)
{
    static const ScriptValue kUnset = ScriptValue::Unset();
    return n < argc ? args[n] : kUnset;
}

// Argument n itself, not a copy: a copy of a string would take a reference
// that nothing gives back.
const ScriptValue& ArgumentOrUndefined(int argc, ScriptValue* args, int n)
{
    // Static, because a reference to it is returned and has to outlive the call.
    static const ScriptValue kUndefined = ScriptValue::Undefined();
    return n < argc ? args[n] : kUndefined;
}

bool IsObject(const ScriptValue& value)
{
    // The kind alone is not enough, since callers go on to use obj as a pointer to a real object.
    return value.Kind() == VALUE_KIND_OBJECT && value.obj != nullptr;
}

// Any value that is not an object leaves the slot as JS_NewAccessorPair made it; this is how a
// property with only a getter or only a setter is expressed.
void SetAccessorSlot(ZxObjectBase* pair, int slot, const ScriptValue& function)
{
    if (!IsObject(function)) return;
    pair->slots[slot].ptr = function.obj;
    pair->slots[slot].flags = 0;
    pair->slots[slot].kind = VALUE_KIND_ACCESSOR;
}

JS_PropertyIterator* IteratorOf(const ScriptValue& value)
{
    return static_cast<JS_PropertyIterator*>(value.ptr);
}

} // namespace

void F_JS_Error(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* text = ZXGS(args, 0);
    // The text is passed through "%s" so that a percent sign in a script's message is not read as
    // a format directive.
    Error_Raise("%s", text != nullptr ? text : "");
}

void F_JS_TypeOf(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetString(JS_TypeOf(ArgumentOrUndefined(argc, args, 0)));
}

void F_JS_New(ScriptValue& result, CInstance*, CInstance* other, int argc, ScriptValue* args)
{
    if (argc < 1) return;
    const ScriptValue& constructor = args[0];
    if (constructor.Kind() == VALUE_KIND_UNSET)
    {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    if (!IsObject(constructor))
    {
        JS_ThrowTypeError("Trying to construct something which isn't an object");
        return;
    }
    // The construct entry is looked up on the object itself and must hold a non-null raw pointer,
    // because the cast below calls it without further checks.
    const ScriptValue* entry = JS_OwnInternal(constructor.obj, js_names::kConstruct);
    if (entry == nullptr || entry->Kind() != VALUE_KIND_POINTER || entry->ptr == nullptr)
    {
        JS_ThrowTypeError("Trying to construct something that isn't a function");
        return;
    }
    // The constructor is dropped from the arguments: for new F(1, 2), argc is 3 and the routine
    // receives 2 arguments starting at args[1].
    reinterpret_cast<JsConstructRoutine>(entry->ptr)(result, constructor.obj, other, argc - 1, args + 1);
}

// Clears the operand in place in the caller's argument array; the answer is undefined whatever was
// cleared.
void F_JS_Delete(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc > 0) args[0].Clear();
    result.Free();
    result = ScriptValue::Undefined();
}

// The handler stays pushed until F_JS_TryUnhook pops one, so every hook needs its unhook when the
// block is left normally.
void F_JS_TryHook(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    JS_PushExceptionHandler(ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_JS_TryUnhook(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    JS_PopExceptionHandler();
}

void F_JS_Throw(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    JS_Throw(ArgumentOrUndefined(argc, args, 0));
}

void F_JS_FinishCatch(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    JS_FinishCatch();
}

// With no throw in progress the finally block ended normally, and result is left untouched.
// Otherwise the search for a handler resumes and the pending exception value becomes the result.
void F_JS_FinishFinally(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (!g_JSException.throwInProgress) return;
    JS_FindExceptionHandler();
    result = g_JSException.value;
}

void F_JS_ScriptRef(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Script function references are offset by kFunctionIndexScriptBase, so base + 3 becomes index
    // 3. When no function can be made for the index, result keeps what it held.
    const int index = ZXGI32(args, 0) - kFunctionIndexScriptBase;
    UnitValue function;
    if (!JS_NewScriptFunction(function, index)) return;
    result = std::move(function);
}

void F_JS_InstanceOf(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The operands arrive right side first: for a instanceof F, args[0] is F and args[1] is a. If
    // both are unset, the left side is the one reported.
    const ScriptValue& function = ArgumentOrUnset(argc, args, 0);
    const ScriptValue& value = ArgumentOrUnset(argc, args, 1);
    if (value.Kind() == VALUE_KIND_UNSET)
    {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (function.Kind() == VALUE_KIND_UNSET)
    {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    result.Free();
    // Set before the remaining checks, so result already holds false on every later path that
    // throws.
    result = ScriptValue::Bool(false);
    if (!IsObject(function))
    {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    UnitValue entry;
    JS_GetProperty(function.obj, &entry, js_names::kHasInstance.text);
    if (entry.Kind() != VALUE_KIND_POINTER)
    {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    if (entry.ptr == nullptr)
    {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    // The routine answers with a code: 1 means an instance, 2 means the left side is not an object
    // and throws, and anything else leaves the false set above.
    const int answer = reinterpret_cast<JsHasInstanceRoutine>(entry.ptr)(function.obj, value);
    if (answer == 2)
    {
        JS_ThrowTypeError("Left-hand side of instanceof is not an object");
        return;
    }
    if (answer == 1) result = ScriptValue::Bool(true);
}

void F_JS_This(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    result.Free();
    result = ScriptValue::Object(JS_ObjectOfSelf(self));
}

void F_JS_GlobalScope(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.Free();
    result = ScriptValue::Object(g_CurrentScope);
}

void F_JS_NewArrayLiteral(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.Free();
    JS_NewArray(result, argc);
    ZxObjectBase* store = JS_ElementStoreOf(result.obj);
    for (int i = 0; i < argc; ++i)
    {
        JS_ElementStoreSet(store, i, args[i]);
        // Set after the store, so that element i ends up with all attributes; this relies on
        // element i living in slot i.
        store->slots[i].flags = kAllAttributes;
    }
}

void F_JS_NewObjectLiteral(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.Free();
    JS_NewObject(result);
    ZxObjectBase* object = result.obj;
    // Arguments come as name and value pairs. With argc 5 the loop handles 0-1 and 2-3, then stops
    // at i = 4, so a trailing name without a value is ignored.
    for (int i = 0; i + 1 < argc; i += 2)
    {
        const char* name = args[i].GetText();
        if (name == nullptr || !JS_ScriptMayStore(name, args[i + 1])) continue;
        // A repeated name overwrites its earlier slot instead of adding a second property, so {a:
        // 1, a: 2} ends with a single a of 2.
        ScriptValue* slot = JS_SlotForName(object, name);
        if (slot != nullptr)
        {
            *slot = args[i + 1];
            slot->flags = kAllAttributes;
            continue;
        }
        object->AddValueProperty(name, args[i + 1], kAllAttributes);
        // A literal may name an internal entry; the object's marks of its
        // class and routines no longer hold then.
        if (name[0] == '[' && name[1] == '[') JS_ForgetMarks(object);
    }
}

// The order is swapped on the way in: args[0] goes to slot 1 and args[1] to slot 0.
void F_JS_NewProperty(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* pair = JS_NewAccessorPair();
    SetAccessorSlot(pair, 0, ArgumentOrUnset(argc, args, 1));
    SetAccessorSlot(pair, 1, ArgumentOrUnset(argc, args, 0));
    result.Free();
    result = ScriptValue::Object(pair);
}

void F_JS_ForInIterator(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const ScriptValue& subject = ArgumentOrUndefined(argc, args, 0);
    // Looping over undefined or null is no error but yields undefined instead of an iterator.
    // F_JS_ForInIteratorDelete accepts that value and F_JS_ForInIteratorGetNext does not, so the
    // loop must test for it before its first step.
    if (subject.Kind() == VALUE_KIND_UNDEFINED || subject.Kind() == VALUE_KIND_NULL)
    {
        result.Free();
        result = ScriptValue::Undefined();
        return;
    }
    UnitValue object;
    if (F_JS_ToObject(&object, subject) != 0)
    {
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    auto* iterator = new JS_PropertyIterator(object.obj, VALUE_FLAG_ENUMERABLE);
    iterator->walkPrototypes = true;
    result.Free();
    // The value carries the iterator as a raw pointer, which is freed by F_JS_ForInIteratorDelete;
    // a loop left early must still reach that call.
    result.ptr = iterator;
    result.flags = 0;
    result.kind = VALUE_KIND_ITERATOR;
}

void F_JS_ForInIteratorGetNext(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.Free();
    // Stays as the answer when Next finds no further name, which marks the end of the loop.
    result = ScriptValue::Undefined();
    if (argc < 1 || args[0].Kind() != VALUE_KIND_ITERATOR)
    {
        Error_Raise("%s", kForInImbalance);
        return;
    }
    UnitValue name;
    if (IteratorOf(args[0])->Next(&name)) result = std::move(name);
}

void F_JS_ForInIteratorDelete(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc < 1 || args[0].Kind() == VALUE_KIND_UNDEFINED) return;
    if (args[0].Kind() != VALUE_KIND_ITERATOR)
    {
        Error_Raise("%s", kForInImbalance);
        return;
    }
    delete IteratorOf(args[0]);
    // Overwrites the freed pointer, so a second delete of the same value takes the undefined path
    // and does nothing.
    args[0] = ScriptValue::Undefined();
}

namespace
{

// All registered with flag 1, in this order.
const FunctionTableEntry kHelperFunctions[] = {
    {"$ERROR", F_JS_Error, 1, 1},
    {"ERROR", F_JS_Error, 1, 1},
    {"testFailed", F_JS_Error, 1, 1},
    {"@@typeof@@", F_JS_TypeOf, 1, 1},
    {"@@new@@", F_JS_New, 1, 1},
    {"@@delete@@", F_JS_Delete, 1, 1},
    {"@@try_hook@@", F_JS_TryHook, 2, 1},
    {"@@try_unhook@@", F_JS_TryUnhook, 0, 1},
    {"@@throw@@", F_JS_Throw, 1, 1},
    {"@@finish_catch@@", F_JS_FinishCatch, 0, 1},
    {"@@finish_finally@@", F_JS_FinishFinally, 0, 1},
    {"@@script_ref@@", F_JS_ScriptRef, 0, 1},
    {"@@instanceof@@", F_JS_InstanceOf, 2, 1},
    {"@@This@@", F_JS_This, 0, 1},
    {"@@GlobalScope@@", F_JS_GlobalScope, 0, 1},
    {"@@NewArray@@", F_JS_NewArrayLiteral, 0, 1},
    {"@@NewObject@@", F_JS_NewObjectLiteral, 0, 1},
    {"@@NewProperty@@", F_JS_NewProperty, 0, 1},
    {"@@ForInIterator@@", F_JS_ForInIterator, 0, 1},
    {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0, 1},
    {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0, 1},
};

} // namespace

// Adds the whole table in one call, so a row inserted midway would shift those after it.
void JS_RegisterHelperFunctions()
{
    Function_AddTable(kHelperFunctions);
}
