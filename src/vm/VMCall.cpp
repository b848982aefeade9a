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
#include "core/ScriptValue.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "services/Extension.h"
#include "vm/VMExec.h"
#include "vm/VMHandlers.h"

namespace
{

constexpr uint32_t kValueSize = sizeof(ScriptValue);

uint8_t* ArgumentsEnd(uint8_t* args, int32_t argc)
{
    return args + size_t{static_cast<uint32_t>(argc)} * kValueSize;
}

// Releases the arguments and puts `result` (whose content the stack takes
// over) in their place: the slot of the deepest argument, or a new entry
// when there were none.
uint8_t* ReplaceArguments(VMFrame* frame, uint8_t* args, int32_t argc, const ScriptValue& result)
{
    uint8_t* end = ArgumentsEnd(args, argc);
    VM_ReleaseEntries(frame, args, end);
    return VM_GrowStack(VM_Push(frame, end, result, VM_TYPE_VARIABLE), frame);
}

// The record of a call level, in place: every record lies on a value's
// alignment (see AlignArguments), and returns read its fields where they are.
VMCallRecord* RecordAt(uint8_t* record)
{
    return std::launder(reinterpret_cast<VMCallRecord*>(record));
}

// Arguments as the array of values native code takes. On the value stack they
// can lie on a 4-byte boundary, below what a value needs; then native code gets
// an aligned copy of their bytes, which go back to the stack when it returns.
class ArgumentView
{
  public:
    ArgumentView(uint8_t* at, int32_t argc)
        : m_At(at), m_Bytes(size_t{static_cast<uint32_t>(argc)} * kValueSize)
    {
        if (reinterpret_cast<uintptr_t>(at) % alignof(ScriptValue) == 0) return;
        m_Copy = std::make_unique<ScriptValue[]>(static_cast<size_t>(argc));
        std::memcpy(static_cast<void*>(m_Copy.get()), at, m_Bytes);
    }
    ~ArgumentView()
    {
        if (m_Copy) std::memcpy(m_At, static_cast<const void*>(m_Copy.get()), m_Bytes);
    }
    ArgumentView(const ArgumentView&) = delete;
    ArgumentView& operator=(const ArgumentView&) = delete;

    ScriptValue* Values() const { return m_Copy ? m_Copy.get() : reinterpret_cast<ScriptValue*>(m_At); }

  private:
    uint8_t* m_At;
    size_t m_Bytes;
    std::unique_ptr<ScriptValue[]> m_Copy;
};

constexpr int64_t kArgumentAlignShift = 4;

// Script code reads its arguments in place through g_ArgumentValues, and the
// call's record lies directly below them: both need a value's alignment. A
// block on a 4-byte boundary (with no arguments, the stack pointer) moves
// down one word, and the word it leaves behind holds nothing to release.
// Answers the bytes moved.
[[gnu::always_inline]] inline int64_t AlignArguments(const VMFrame* frame, uint8_t* args, int32_t argc)
{
    if (reinterpret_cast<uintptr_t>(args) % alignof(ScriptValue) == 0) return 0;
    uint8_t* to = args - kArgumentAlignShift;
    // Value by value from the lowest: each lands one word below where it
    // was, over nothing that is still to be read. A value's four tags move
    // with it.
    for (int32_t i = 0; i < argc; ++i)
    {
        const size_t at = size_t{static_cast<uint32_t>(i)} * kValueSize;
        VM_Write(to + at, VM_Read<ScriptValue>(args + at));
        VM_Write(VM_TagAt(frame, to + at), VM_Read<uint32_t>(VM_TagAt(frame, args + at)));
    }
    const size_t bytes = size_t{static_cast<uint32_t>(argc)} * kValueSize;
    VM_SetTag(frame, to + bytes, VM_TYPE_INT32, kArgumentAlignShift);
    return kArgumentAlignShift;
}

int64_t DistanceFromTop(const VMFrame* frame, const void* at)
{
    return VM_StackTop(frame) - static_cast<const uint8_t*>(at);
}

uint8_t* CallBuiltIn(VMFrame* frame, uint8_t* sp, int32_t argc, int32_t index)
{
    BuiltInFunction* record = nullptr;
    BuiltInRoutine routine = nullptr;
    int declaredCount = 0;
    int flag = 0;
    Function_GetByIndex(index, &record, &routine, &declaredCount, &flag);
    // An index past the table calls nothing.
    if (routine == nullptr) return ReplaceArguments(frame, sp, argc, ScriptValue::Real(0.0));
    g_CurrentFunction = record;
    ScriptValue result = ScriptValue::Real(0.0);
    {
        const CallFrameScope callFrame(record->name, -1);
        const ArgumentView args(sp, argc);
        Profiler_Timed(PROFILE_BUILTIN, static_cast<uint32_t>(index),
                       [&] { routine(result, frame->self, frame->other, argc, args.Values()); });
    }
    g_VM.currentFrame = frame;
    // An exception leaves the arguments where they are; the unwinding drops them.
    if (JS_ExceptionUnwinding())
    {
        result.Free();
        return sp;
    }
    return ReplaceArguments(frame, sp, argc, result);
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

// The this object of a function-object call: an object or pointer as it is,
// a number, string or bool converted; null after the report when there is
// none.
ZxObjectBase* ThisObjectOf(VMFrame* frame, const ScriptValue& value, UnitValue& converted)
{
    switch (value.Kind())
    {
    case VALUE_KIND_OBJECT:
    case VALUE_KIND_POINTER:
        if (value.ptr != nullptr) return static_cast<ZxObjectBase*>(value.ptr);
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
    if (!VM_HoldsEntries(frame, sp, VM_TYPE_VARIABLE, static_cast<size_t>(argc) + 2))
        return VM_MissingEntries(frame, sp, "DoCall");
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

// The entry of `size` bytes (4, 8 or 16) kept aside while a level's stack is
// released. It is read as entries are written, a whole value field by field
// and tags byte by byte, so that each read takes its bytes straight from the
// store that wrote them instead of waiting for several to land.
class Returned
{
  public:
    Returned(const VMFrame* frame, const uint8_t* at, uint32_t size) : m_Size(size)
    {
        if (size == kValueSize)
        {
            m_Flags = VM_Read<uint32_t>(at + 8);
            m_Kind = VM_Read<uint32_t>(at + 12);
        }
        if (size >= 8)
            m_Payload = VM_Read<uint64_t>(at);
        else if (size == 4)
            m_Payload = VM_Read<uint32_t>(at);
        const uint8_t* tags = VM_TagAt(frame, at);
        for (uint32_t unit = 0; unit < size / 4; ++unit)
            m_Tags[unit] = tags[unit];
    }

    void Put(const VMFrame* frame, uint8_t* at) const
    {
        if (m_Size == kValueSize)
        {
            VM_Write(at + 8, m_Flags);
            VM_Write(at + 12, m_Kind);
        }
        if (m_Size >= 8)
            VM_Write(at, m_Payload);
        else if (m_Size == 4)
            VM_Write(at, static_cast<uint32_t>(m_Payload));
        uint8_t* tags = VM_TagAt(frame, at);
        for (uint32_t unit = 0; unit < m_Size / 4; ++unit)
            tags[unit] = m_Tags[unit];
    }

    uint32_t Size() const { return m_Size; }

  private:
    uint64_t m_Payload = 0;
    uint32_t m_Flags = 0;
    uint32_t m_Kind = 0;
    std::array<uint8_t, kValueSize / 4> m_Tags{};
    uint32_t m_Size;
};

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
    if (!VM_HoldsEntries(frame, sp, VM_TYPE_VARIABLE, static_cast<size_t>(argc)))
        return VM_MissingEntries(frame, sp, "DoCall");
    const int32_t index = VM_Read<int32_t>(operand);
    if (index < kFunctionIndexScriptBase) return CallBuiltIn(frame, sp, argc, index);
    if (index < kFunctionIndexScriptExecute)
        return VM_GrowStack(CallScriptByIndex(frame, sp, argc, index - kFunctionIndexScriptBase), frame);
    if (index == kFunctionIndexScriptExecute) return VM_GrowStack(CallScriptExecute(frame, sp, argc), frame);
    return CallExtension(frame, sp, argc, index);
}

namespace
{

// Room a new level needs below its arguments: its record and the word its
// arguments may move down by.
constexpr size_t kLevelRoom = sizeof(VMCallRecord) + kArgumentAlignShift;

const char* CodeName(const CCode* code)
{
    return code->name != nullptr ? code->name : "";
}

// Opens a call level for `code` above the `argc` arguments at `args`, with
// kLevelRoom bytes free below them: the record keeps the caller's state and
// the frame switches to the callee. Answers the new stack pointer, the record.
[[gnu::always_inline]] inline uint8_t* OpenLevel(VMFrame* frame, CCode* code, int32_t argc, uint8_t* args,
                                                 ZxObjectBase* locals, ZxObjectBase* thisObject)
{
    const int64_t shift = AlignArguments(frame, args, argc);
    args -= shift;

    uint8_t* at = args - sizeof(VMCallRecord);
    const VMCallRecord* record = new (at) VMCallRecord{
        .returnPc = frame->pc,
        .callerArgCount = g_ArgumentCount,
        .callerRecord = DistanceFromTop(frame, frame->record),
        .callerSelf = frame->self,
        .callerOther = frame->other,
        .callerCode = frame->codeBuffer,
        .callerDebugInfo = frame->debugInfo,
        .callerSource = frame->source,
        .callerName = frame->name,
        .tryRecord = nullptr,
        .callerLocals = frame->locals,
        .callerArgs = DistanceFromTop(frame, g_ArgumentValues),
        .callerLocalsSlotCount = frame->localsSlotCount,
        .callerLocalsGiven = frame->localsGiven,
        .profiled = g_ProfilingActive,
        .argumentShift = static_cast<uint8_t>(shift),
        .unused = 0,
    };
    std::fill_n(VM_TagAt(frame, at), sizeof(VMCallRecord) / 4, kTagRecord);

    g_ArgumentValues = reinterpret_cast<ScriptValue*>(args);
    g_ArgumentCount = argc;
    VMBuffer* buffer = code->bytecode;
    frame->code = buffer->data;
    frame->codeBuffer = buffer;
    frame->end = buffer->size;
    frame->debugInfo = code->lineInfo;
    frame->source = code->text;
    frame->name = CodeName(code);
    frame->pc = static_cast<int32_t>(std::min<uint32_t>(code->startOffset, INT32_MAX));
    frame->record = at;
    // Without a this object the locals are only noted: a level makes its
    // own when it first uses them.
    const auto slotCount = static_cast<int32_t>(code->localsCount);
    if (thisObject == nullptr)
    {
        frame->localsGiven = locals != nullptr;
        frame->locals = locals;
        frame->localsSlotCount = slotCount;
    }
    else
    {
        VM_UseLocals(frame, locals, slotCount, thisObject);
    }
    ++frame->depth;
    ++g_VM.nesting;
    if (record->profiled) Profiler_PushSection(PROFILE_CODE, static_cast<uint32_t>(code->index));
    return at;
}

// Whether the `count` entries from sp are whole values, as VM_HoldsEntries
// answers for them, without the call.
[[gnu::always_inline]] inline bool HoldsValues(const VMFrame* frame, const uint8_t* sp, int32_t count)
{
    const size_t bytes = size_t{static_cast<uint32_t>(count)} * kValueSize;
    if (VM_StackUsed(frame, sp) < bytes) return false;
    for (size_t at = 0; at < bytes; at += kValueSize)
        if (*VM_TagAt(frame, sp + at) != VM_TYPE_VARIABLE) return false;
    return true;
}

} // namespace

uint8_t* VM_CallScriptByIndex(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    constexpr uint32_t kShape = kVMOperandFollows | (0xFu << 16);
    if ((word & kShape) != (kVMOperandFollows | (uint32_t{VM_TYPE_INT32} << 16))) return nullptr;
    const int32_t index = VM_Read<int32_t>(operand);
    if (index < kFunctionIndexScriptBase || index >= kFunctionIndexScriptExecute) return nullptr;
    const auto argc = static_cast<int32_t>(word & 0xFFFF);
    CScript* script = Script_Data(index - kFunctionIndexScriptBase);
    if (script == nullptr || !HoldsValues(frame, sp, argc)) return nullptr;
    // Whatever logs, reports or grows the block is the handler's.
    CCode* code = script->code;
    if (code == nullptr || code->bytecode == nullptr || g_RunnerOptions.trace ||
        g_VM.nesting >= kVMMaxNesting ||
        sp - frame->stack < kVMStackMargin + static_cast<ptrdiff_t>(kLevelRoom))
        return nullptr;
    // The record lies at least the margin above the block's bottom: nothing to grow.
    return OpenLevel(frame, code, argc, sp, nullptr, nullptr);
}

uint8_t* VM_CallScript(CScript* script, int32_t argc, uint8_t* args, VMFrame* frame, ZxObjectBase* locals,
                       ZxObjectBase* thisObject)
{
    CCode* code = script->code;
    if (code == nullptr || code->bytecode == nullptr)
        return ReplaceArguments(frame, args, argc, ScriptValue::Real(0.0));
    const char* name = CodeName(code);
    if (g_RunnerOptions.trace) g_RunnerLog->Output("script call = %s\n", name);
    if (g_VM.nesting >= kVMMaxNesting)
    {
        VM_NestingOverflow(frame, name);
        return args;
    }
    // A stack that cannot grow has stopped the run, which releases the
    // arguments where they lie.
    uint8_t* moved = VM_EnsureRoom(args, frame, kLevelRoom);
    if (moved == nullptr) return args;
    return OpenLevel(frame, code, argc, moved, locals, thisObject);
}

namespace
{

// Releases the entries in [from, to) as VM_ReleaseEntries does, the whole
// values that arguments and most entries are taken without a call.
[[gnu::always_inline]] inline void ReleaseRange(VMFrame* frame, uint8_t* from, const uint8_t* to)
{
    while (from < to && to - from >= static_cast<ptrdiff_t>(kValueSize) &&
           *VM_TagAt(frame, from) == VM_TYPE_VARIABLE)
    {
        if (VM_Read<ScriptValue>(from).NeedsRelease()) VM_ReleaseEntry(from, VM_TYPE_VARIABLE);
        from += kValueSize;
    }
    if (from < to) VM_ReleaseEntries(frame, from, to);
}

// Leaves the current level, the `size` bytes at `returned` going back to
// the caller in place of the arguments; inlined where the size is known.
[[gnu::always_inline]] inline uint8_t* LeaveLevel(VMFrame* frame, uint8_t* sp, const uint8_t* returned,
                                                  uint32_t size)
{
    size = std::min<uint32_t>(size, kValueSize);
    const Returned kept(frame, returned, size);
    if (size != 0) sp = const_cast<uint8_t*>(returned) + size;
    uint8_t* const recordAt = frame->record;
    ReleaseRange(frame, sp, recordAt);
    const VMCallRecord& record = *RecordAt(recordAt);
    if (record.tryRecord != nullptr) VM_FreeTryRecords(recordAt);

    --frame->depth;
    --g_VM.nesting;
    if (record.profiled && g_ProfilingActive) Profiler_PopSection();
    if (!frame->localsGiven && frame->locals != nullptr) ObjectPool_Release(frame->locals);
    frame->localsGiven = record.callerLocalsGiven;
    frame->locals = record.callerLocals;
    frame->localsSlotCount = record.callerLocalsSlotCount;
    frame->self = record.callerSelf;
    frame->other = record.callerOther;
    frame->pc = record.returnPc;
    frame->codeBuffer = record.callerCode;
    frame->code = record.callerCode->data;
    frame->end = record.callerCode->size;
    frame->debugInfo = record.callerDebugInfo;
    frame->source = record.callerSource;
    frame->name = record.callerName;
    frame->record = VM_StackTop(frame) - record.callerRecord;

    auto* args = reinterpret_cast<uint8_t*>(g_ArgumentValues);
    uint8_t* const argsEnd = ArgumentsEnd(args, g_ArgumentCount);
    ReleaseRange(frame, args, argsEnd);
    g_ArgumentValues = reinterpret_cast<ScriptValue*>(VM_StackTop(frame) - record.callerArgs);
    g_ArgumentCount = record.callerArgCount;

    uint8_t* result = argsEnd + record.argumentShift - kept.Size();
    kept.Put(frame, result);
    return result;
}

} // namespace

uint8_t* VM_LeaveLevel(VMFrame* frame, uint8_t* sp, const uint8_t* returned, uint32_t size)
{
    return LeaveLevel(frame, sp, returned, size);
}

uint8_t* VM_ReturnValue(VMFrame* frame, uint8_t* sp)
{
    return LeaveLevel(frame, sp, sp, kValueSize);
}

uint8_t* VM_PopFrame(uint8_t* sp, VMFrame* frame)
{
    const ScriptValue zero = ScriptValue::Real(0.0);
    uint8_t* pushed = VM_Push(frame, sp, zero, VM_TYPE_VARIABLE);
    return VM_LeaveLevel(frame, pushed, pushed, kValueSize);
}

void VM_FreeTryRecords(uint8_t* record)
{
    VMCallRecord* level = RecordAt(record);
    while (level->tryRecord != nullptr)
    {
        VMTryRecord* next = level->tryRecord->next;
        delete level->tryRecord;
        level->tryRecord = next;
    }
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
