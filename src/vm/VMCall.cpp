// Calls and returns: the call instruction with its targets (built-ins,
// bytecode scripts, script_execute, extension functions, and function objects
// of the object model), the call levels a
// bytecode script call opens inside a run, and ret, exit and the end of a
// called script's code.
//
// A bytecode script call does not start a new run: its record goes on the
// run's value stack directly below its arguments, and the frame switches to
// the callee's code. Whatever the target, a finished call leaves one result
// entry in place of its arguments.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/CallFrame.h"
#include "core/Code.h"
#include "core/CompiledUnit.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "services/Extension.h"
#include "vm/VMBuiltInCall.h"
#include "vm/VMExec.h"
#include "vm/VMHandlers.h"
#include "vm/VMLevel.h"

namespace
{

constexpr uint32_t kValueSize = kVMValueSize;

uint8_t* ReplaceArguments(VMFrame* frame, uint8_t* args, int32_t argc, const ScriptValue& result)
{
    return VM_PutResultOverArguments(frame, args, argc, result);
}

// Arguments as the array of values native code takes. On the value stack they
// can lie on a 4-byte boundary, below what a value needs; then native code gets
// an aligned copy of their bytes, which go back to the stack when it returns.
// Either way each value goes on owning what it owned, at its new address.
class ArgumentView
{
  public:
    ArgumentView(uint8_t* at, int32_t argc)
        : at_(at), count_(argc), bytes_(size_t{static_cast<uint32_t>(argc)} * kValueSize)
    {
        if (reinterpret_cast<uintptr_t>(at) % alignof(ScriptValue) == 0) return;
        copy_ = std::make_unique<ScriptValue[]>(static_cast<size_t>(argc));
        std::memcpy(static_cast<void*>(copy_.get()), at, bytes_);
        VM_RehomeValues(reinterpret_cast<uint8_t*>(copy_.get()), at, argc);
    }
    ~ArgumentView()
    {
        if (!copy_) return;
        std::memcpy(at_, static_cast<const void*>(copy_.get()), bytes_);
        VM_RehomeValues(at_, reinterpret_cast<const uint8_t*>(copy_.get()), count_);
    }
    ArgumentView(const ArgumentView&) = delete;
    ArgumentView& operator=(const ArgumentView&) = delete;

    ScriptValue* Values() const { return copy_ ? copy_.get() : reinterpret_cast<ScriptValue*>(at_); }

  private:
    uint8_t* at_;
    int32_t count_;
    size_t bytes_;
    std::unique_ptr<ScriptValue[]> copy_;
};

uint8_t* CallBuiltIn(VMFrame* frame, uint8_t* sp, int32_t argc, int32_t index)
{
    BuiltInFunction* record = Function_Record(index);
    // An index past the table calls nothing.
    if (record == nullptr || record->routine == nullptr)
        return ReplaceArguments(frame, sp, argc, ScriptValue::Real(0.0));
    ScriptValue result = ScriptValue::Real(0.0);
    {
        const ArgumentView args(sp, argc);
        Profiler_Timed(PROFILE_BUILTIN, static_cast<uint32_t>(index),
                       [&] { VM_RunRoutine(record, frame, argc, args.Values(), result); });
    }
    return VM_FinishBuiltIn(frame, sp, argc, result);
}

uint8_t* CallExtension(VMFrame* frame, uint8_t* sp, int32_t argc, int32_t index)
{
    ScriptValue result = ScriptValue::Real(0.0);
    {
        const ArgumentView args(sp, argc);
        Extension_CallByFunctionIndex(index, argc, args.Values(), result);
    }
    g_VM.currentFrame = frame;
    return ReplaceArguments(frame, sp, argc, result);
}

uint8_t* CallScriptByIndex(VMFrame* frame, uint8_t* sp, int32_t argc, int32_t scriptIndex)
{
    CScript* script = Script_Data(scriptIndex);
    if (script == nullptr)
    {
        Error_Report("Trying to execute non-existing script.", false);
        return ReplaceArguments(frame, sp, argc, ScriptValue::Real(0.0));
    }
    return VM_CallScript(script, argc, sp, frame, nullptr, nullptr);
}

// script_execute: argument 0 names the script, the others are its arguments.
uint8_t* CallScriptExecute(VMFrame* frame, uint8_t* sp, int32_t argc)
{
    if (argc == 0) return CallScriptByIndex(frame, sp, 0, -1);
    const int32_t scriptIndex = ZXGI32(reinterpret_cast<ScriptValue*>(sp), 0);
    VM_ReleaseEntry(sp, VM_TYPE_VARIABLE);
    return CallScriptByIndex(frame, sp + kValueSize, argc - 1, scriptIndex);
}

// The this object of a function-object call: an object as it is, a pointer
// when it holds an object the runner made, a number, string or bool
// converted; null after the report when there is none.
ZxObjectBase* ThisObjectOf(VMFrame* frame, const ScriptValue& value, UnitValue& converted)
{
    switch (value.Kind())
    {
    case VALUE_KIND_OBJECT:
        if (value.obj != nullptr) return value.obj;
        break;
    case VALUE_KIND_POINTER:
        if (ZxObjectBase* object = ZxObjectBase_AtAddress(value.ptr)) return object;
        break;
    case VALUE_KIND_REAL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
    case VALUE_KIND_STRING:
    case VALUE_KIND_BOOL:
        if (F_JS_ToObject(&converted, value) == 0 && converted.Kind() == VALUE_KIND_OBJECT)
            return converted.obj;
        break;
    default:
        break;
    }
    VM_Error(frame, "could not convert rvalue of kind=%d to object", static_cast<int>(value.Kind()));
    return nullptr;
}

// A function object on the stack: the function on top, the this value under
// it, then the arguments. A finished call leaves its result in place of all
// of them.
uint8_t* CallFunctionObject(VMFrame* frame, uint8_t* sp, int32_t argc)
{
    if (!VM_HoldsValues(frame, sp, argc + 2)) return VM_MissingEntries(frame, sp, "DoCall");
    const ScriptValue function = VM_Read<ScriptValue>(sp);
    ZxObjectBase* object = function.Kind() == VALUE_KIND_OBJECT ? function.obj : nullptr;
    CScript* script = object != nullptr ? JS_ScriptOfFunction(object) : nullptr;
    BuiltInRoutine routine = object != nullptr && script == nullptr ? JS_NativeRoutineOf(object) : nullptr;
    if (script == nullptr && routine == nullptr)
    {
        VM_ReleaseEntry(sp, VM_TYPE_VARIABLE);
        if (function.Kind() == VALUE_KIND_UNSET)
            JS_ThrowReferenceError("Invalid callv target");
        else
            JS_ThrowTypeError(object != nullptr ? "Invalid callv target #1" : "Invalid callv target #2");
        return sp + kValueSize;
    }
    UnitValue converted;
    ZxObjectBase* thisObject = ThisObjectOf(frame, VM_Read<ScriptValue>(sp + kValueSize), converted);
    if (thisObject == nullptr) return sp;
    uint8_t* const args = sp + 2 * kValueSize;
    if (script != nullptr)
    {
        ZxObjectBase* scope = JS_NewFunctionScope(object, g_Code.maxLocalsCount);
        UnitValue arguments;
        JS_CreateArgumentsObject(arguments, object, argc, ArgumentView(args, argc).Values(), false);
        VM_ReleaseEntries(frame, sp, args);
        const int32_t depth = frame->depth;
        sp = VM_CallScript(script, argc, args, frame, scope, arguments.obj);
        if (frame->depth > depth) frame->self = JS_AsSelf(thisObject);
        return VM_GrowStack(sp, frame);
    }
    VM_ReleaseEntries(frame, sp, args);
    ScriptValue result = ScriptValue::Undefined();
    {
        const ArgumentView view(args, argc);
        routine(result, JS_AsSelf(thisObject), frame->other, argc, view.Values());
    }
    g_VM.currentFrame = frame;
    // An exception leaves the arguments where they are; the unwinding drops them.
    if (JS_ExceptionUnwinding())
    {
        result.Free();
        return args;
    }
    return ReplaceArguments(frame, args, argc, result);
}

} // namespace

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    const auto argc = static_cast<int32_t>(word & 0xFFFF);
    if (VM_Type1(word) == VM_TYPE_VARIABLE) return CallFunctionObject(frame, sp, argc);
    if (VM_Type1(word) != VM_TYPE_INT32 || (word & kVMOperandFollows) == 0)
    {
        VM_Error(frame, "DoCall :: Execution Engine type error");
        return sp;
    }
    if (!VM_HoldsValues(frame, sp, argc)) return VM_MissingEntries(frame, sp, "DoCall");
    const int32_t index = VM_Read<int32_t>(operand);
    if (index < kFunctionIndexScriptBase) return CallBuiltIn(frame, sp, argc, index);
    if (index < kFunctionIndexScriptExecute)
        return VM_GrowStack(CallScriptByIndex(frame, sp, argc, index - kFunctionIndexScriptBase), frame);
    if (index == kFunctionIndexScriptExecute) return VM_GrowStack(CallScriptExecute(frame, sp, argc), frame);
    return CallExtension(frame, sp, argc, index);
}

void VM_ReleaseTaken(ScriptValue& value, const uint8_t* at)
{
    if (!VM_NeedsRelease(value)) return;
    // An entry owns its array by its address: the array forgets it, or the
    // next value to lie here would write the array in place as though it
    // owned it.
    SharedArray_RehomeOwner(value, reinterpret_cast<uintptr_t>(at), nullptr);
    value.Free();
}

void VM_RehomeValues(uint8_t* to, const uint8_t* from, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const size_t at = size_t{static_cast<uint32_t>(i)} * kValueSize;
        SharedArray_RehomeOwner(VM_Read<ScriptValue>(to + at), reinterpret_cast<uintptr_t>(from + at),
                                VM_EntryAsOwner(to + at));
    }
}

void VM_ReleaseArgument(const uint8_t* at)
{
    // Copied out to be released: the stack may hold it on a 4-byte boundary.
    ScriptValue argument = VM_Read<ScriptValue>(at);
    VM_ReleaseTaken(argument, at);
}

uint8_t* VM_CallScript(CScript* script, int32_t argc, uint8_t* args, VMFrame* frame, ZxObjectBase* locals,
                       ZxObjectBase* thisObject)
{
    CCode* code = script->code;
    if (code == nullptr || code->bytecode == nullptr)
        return ReplaceArguments(frame, args, argc, ScriptValue::Real(0.0));
    const char* name = VM_CodeName(code);
    if (g_RunnerOptions.trace) g_RunnerLog->Output("script call = %s\n", name);
    if (frame->depth >= frame->depthBound)
    {
        VM_NestingOverflow(frame, name);
        return args;
    }
    // A stack that cannot grow has stopped the run, which releases the
    // arguments where they lie.
    uint8_t* moved = VM_EnsureRoom(args, frame, kVMLevelRoom);
    if (moved == nullptr) return args;
    VMResume resume{};
    uint8_t* const sp = VM_OpenLevel(frame, frame, code, argc, moved, frame->pc, locals, thisObject, resume);
    frame->pc = resume.pc;
    return sp;
}

uint8_t* VM_LeaveLevel(VMFrame* frame, uint8_t* sp, const uint8_t* returned, uint32_t size)
{
    VMResume resume{};
    sp = VM_CloseLevel(frame, frame, sp, returned, size, resume);
    frame->pc = resume.pc;
    return sp;
}

uint8_t* VM_PopFrame(uint8_t* sp, VMFrame* frame)
{
    const ScriptValue zero = ScriptValue::Real(0.0);
    uint8_t* pushed = VM_Push(frame, sp, zero, VM_TYPE_VARIABLE);
    return VM_LeaveLevel(frame, pushed, pushed, kValueSize);
}

void VM_FreeTryRecords(uint8_t* record)
{
    VMCallRecord* level = VM_RecordAt(record);
    for (VMTryRecord* tries = VM_TryRecordOf(*level); tries != nullptr;)
    {
        VMTryRecord* next = tries->next;
        delete tries;
        tries = next;
    }
    level->rare &= ~kLevelTries;
}

void VM_EndRareLevel(uint8_t* record)
{
    VM_FreeTryRecords(record);
    if ((VM_RecordAt(record)->rare & kLevelProfiled) != 0 && g_ProfilingActive) Profiler_PopSection();
}

namespace
{

// Bytes a returned entry takes by its type byte; 0 for a type that returns nothing.
uint32_t ReturnedSize(uint32_t typeByte)
{
    switch (typeByte)
    {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_INT64:
        return 8;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT32:
    case VM_TYPE_BOOL:
        return 4;
    case VM_TYPE_STRING:
        return kVMStringEntrySize;
    case VM_TYPE_VARIABLE:
        return kValueSize;
    default:
        return 0;
    }
}

} // namespace

// At a run's bottom level ret ends the run, its entry staying on top to
// become the run's result; above it, the entry goes back to the caller.
uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if (frame->depth == 0)
    {
        VM_StopRun(frame);
        return sp;
    }
    const uint32_t typeByte = (word >> 16) & 0xFF;
    if (typeByte == VM_TYPE_IMMEDIATE)
    {
        sp = VM_Push(frame, sp, ScriptValue::Undefined(), VM_TYPE_VARIABLE);
        return VM_LeaveLevel(frame, sp, sp, kValueSize);
    }
    const uint32_t size = ReturnedSize(typeByte);
    if (size != 0 && !VM_EntryIs(frame, sp, typeByte)) return VM_MissingEntries(frame, sp, "DoRet");
    return VM_LeaveLevel(frame, sp, sp, size);
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if (frame->depth == 0)
    {
        VM_StopRun(frame);
        return sp;
    }
    return VM_PopFrame(sp, frame);
}
