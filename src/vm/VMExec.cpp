#include "vm/VMExec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/Code.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ShellHooks.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsException.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "vm/DebugLink.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFormat.h"
#include "vm/VMHandlers.h"
#include "world/Instance.h"

VMContext g_VM;

// ---- branches and the ends of a script ----

namespace
{

// A long loop in bytecode keeps the window answering.
void CountBranch()
{
    if ((++g_VM.branchCount & 0xFFF) == 0) Shell_PumpMessages();
}

void Branch(uint32_t word, VMFrame* frame)
{
    frame->pc = frame->current + 4 * VM_BranchWords(word);
}

// A 4-byte condition popped for bt and bf; false when the stack holds none.
bool PopCondition(VMFrame* frame, uint8_t*& sp, const char* handler, int32_t& condition)
{
    if (VM_StackUsed(frame, sp) < 4 || !VM_PlainAt(frame, sp, 4))
    {
        VM_MissingEntries(frame, sp, handler);
        return false;
    }
    condition = VM_Read<int32_t>(sp);
    sp += 4;
    return true;
}

} // namespace

// The branch is taken before the count, so that whatever the pump decides
// (ending the run, say) has the last word.
uint8_t* DoB(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    Branch(word, frame);
    CountBranch();
    return sp;
}

uint8_t* DoBt(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    int32_t condition;
    if (PopCondition(frame, sp, "DoBt", condition) && condition != 0) Branch(word, frame);
    CountBranch();
    return sp;
}

uint8_t* DoBf(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    int32_t condition;
    if (PopCondition(frame, sp, "DoBf", condition) && condition == 0) Branch(word, frame);
    CountBranch();
    return sp;
}

// At a run's bottom level ret and exit end the run; ret's entry stays on top
// to become the run's result. (Call levels come with the call instruction.)
uint8_t* DoRet(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    VM_StopRun(frame);
    return sp;
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    VM_StopRun(frame);
    return sp;
}

namespace
{

// Runs nested inside each other plus the call levels inside them. Each
// native re-entry takes a share of the thread's stack, so the depth is
// bounded well before that stack could run out.
constexpr int32_t kMaxNesting = 1024;
// Bytes left free above the arguments at the top end of a run's block.
constexpr size_t kTopGap = 16;
// The debugger is looked after every this many instructions, and serviced
// when this long has passed since it last was.
constexpr uint32_t kDebugInstructionPeriod = 20000;
constexpr int64_t kDebugServicePeriod = 500000;

constexpr VMHandler kHandlers[32] = {
    DoPush, DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,  DoDup,  DoConv,
    DoMul,  DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,  DoAnd,  DoOr,
    DoXor,  DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,  DoB,    DoBt,
    DoBf,   DoCall,      DoPushEnv,    DoPopEnv,      DoRet,           DoExit, DoPopz, DoPopz,
};

// Keeps a long-running script from starving the debugger's link.
void LookAfterDebugger()
{
    if (++g_VM.debugInstructionCount <= kDebugInstructionPeriod) return;
    g_VM.debugInstructionCount = 0;
    const int64_t now = Platform_ClockMicroseconds();
    if (now - g_VM.lastDebugService <= kDebugServicePeriod) return;
    g_VM.lastDebugService = now;
    Debug_Poll();
}

// The shapes that loops spend their time on, taken here without a call;
// null sends the instruction to its handler.
inline uint8_t* TakeFastPath(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame)
{
    switch (VM_Opcode(word))
    {
    case OP_PUSH:
        return VM_FastPush(word, sp, operand, frame);
    case OP_PUSH_IMMEDIATE:
        return VM_GrowStack(VM_Push(frame, sp, VM_Immediate16(word), VM_TYPE_INT32), frame);
    case OP_DUP:
        return VM_FastDup(word, sp, frame);
    case OP_ADD:
        return VM_FastBinary<OP_ADD>(word, sp, frame);
    case OP_SUB:
        return VM_FastBinary<OP_SUB>(word, sp, frame);
    case OP_MUL:
        return VM_FastBinary<OP_MUL>(word, sp, frame);
    case OP_SET:
        return VM_FastSet(word, sp, frame);
    case OP_B:
        return DoB(word, sp, operand, frame);
    case OP_BT:
        return DoBt(word, sp, operand, frame);
    case OP_BF:
        return DoBf(word, sp, operand, frame);
    default:
        return nullptr;
    }
}

template <bool kDebug> uint8_t* Dispatch(VMFrame* frame, uint8_t* sp)
{
    while (frame->pc < frame->end)
    {
        if constexpr (kDebug)
        {
            if (Debug_IsConnected()) LookAfterDebugger();
        }
        const int32_t at = frame->pc;
        frame->current = at;
        const uint8_t* instruction = frame->code + at;
        const uint32_t word = VM_Read<uint32_t>(instruction);
        frame->pc = at + static_cast<int32_t>(VM_InstructionSize(word));
        uint8_t* fast = TakeFastPath(word, sp, instruction + 4, frame);
        sp = fast != nullptr ? fast : kHandlers[VM_Opcode(word)](word, sp, instruction + 4, frame);
        if constexpr (kDebug) g_VM.currentFrame = frame;
        // Catching inside a run comes with the exception machinery of calls;
        // until then a pending exception leaves the run.
        if (JS_ExceptionUnwinding()) break;
    }
    return sp;
}

// The entry on top of a finished run as the run's result: a whole value as it
// stands, a typed entry read as a value.
void TakeResult(VMFrame* frame, uint8_t*& sp, ScriptValue* result)
{
    const uint8_t tag = *VM_TagAt(frame, sp);
    if (tag > VM_TYPE_STRING || VM_StackUsed(frame, sp) < VM_TypeSize(tag)) return;
    result->Free();
    sp = const_cast<uint8_t*>(VM_ReadImmediate(result, tag, sp));
}

// Releases the strings and values still on the stack of the bottom level.
void ReleaseEntries(VMFrame* frame, uint8_t* sp)
{
    while (sp < frame->record)
    {
        const uint8_t tag = *VM_TagAt(frame, sp);
        const bool owning = tag == VM_TYPE_VARIABLE || tag == VM_TYPE_STRING;
        if (owning && VM_StackUsed(frame, sp) >= VM_TypeSize(tag))
        {
            VM_ReleaseEntry(sp, tag);
            sp += VM_TypeSize(tag);
        }
        else
        {
            sp += 4;
        }
    }
}

void FinishRun(VMFrame* frame, uint8_t* sp, ScriptValue* result, int32_t savedArgCount, bool releaseLocals)
{
    g_VM.argCount = savedArgCount;
    if (result != nullptr && sp < frame->record) TakeResult(frame, sp, result);
    ReleaseEntries(frame, sp);
    VM_StackFree(frame);
    if (releaseLocals && frame->locals != nullptr)
    {
        ObjectPool_Release(frame->locals);
        frame->locals = nullptr;
    }
}

// Call levels above the bottom one end through the return machinery of
// calls; a run without calls ends at depth 0.
template <bool kDebug> void Run(VMFrame* frame, ScriptValue* result, bool releaseLocals)
{
    const int32_t savedArgCount = g_VM.argCount;
    g_VM.currentFrame = frame;
    uint8_t* sp = Dispatch<kDebug>(frame, frame->record);
    FinishRun(frame, sp, result, savedArgCount, releaseLocals);
}

// Arguments copied to the top end of the block, the bottom record below them.
void PlaceArguments(VMFrame* frame, int32_t argCount, const ScriptValue* args)
{
    const size_t argBytes = size_t{static_cast<uint32_t>(argCount)} * sizeof(ScriptValue);
    VM_StackAlloc(frame, argBytes + sizeof(VMCallRecord) + kTopGap);
    uint8_t* top = frame->stack + frame->stackSize - kTopGap;
    VM_SetTag(frame, top, kTagRecord, kTopGap);
    uint8_t* argsAt = top - argBytes;
    for (int32_t i = 0; i < argCount; ++i)
    {
        uint8_t* at = argsAt + size_t{static_cast<uint32_t>(i)} * sizeof(ScriptValue);
        VM_Write(at, args[i]);
        VM_SetTag(frame, at, VM_TYPE_VARIABLE, sizeof(ScriptValue));
    }
    g_VM.argCount = argCount;
    g_VM.args = reinterpret_cast<ScriptValue*>(argsAt);
    VMCallRecord bottom{};
    bottom.callerRecord = -1;
    frame->record = argsAt - sizeof(VMCallRecord);
    VM_Write(frame->record, bottom);
    std::fill_n(VM_TagAt(frame, frame->record), sizeof(VMCallRecord) / 4, kTagRecord);
}

void UseLocals(VMFrame* frame, ZxObjectBase* locals, ZxObjectBase* thisObject)
{
    frame->localsGiven = locals != nullptr;
    if (locals == nullptr)
    {
        locals = ObjectPool_Alloc(g_Code.maxLocalsCount, VALUE_KIND_UNSET);
        locals->outer = nullptr;
    }
    frame->locals = locals;
    if (g_UserVariables.objectModelActive && locals->slotCount > 0 && thisObject != nullptr)
    {
        locals->slots[0].Free();
        locals->slots[0] = ScriptValue::Object(thisObject);
        locals->slots[0].flags = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_WRITABLE;
    }
}

// Runs nested too deeply end the way a stack overflow did: logged, shown
// unless headless, and the run does not start.
void NestingOverflow(const char* name)
{
    g_RunnerLog->Output("Stack overflow... %s\n", name);
    if (!Platform_IsHeadless()) Shell_ShowMessage(name);
}

} // namespace

void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, ZxObjectBase* locals,
                 int32_t argCount, const ScriptValue* args, uint32_t flags, ZxObjectBase* thisObject)
{
    VMBuffer* buffer = code->bytecode;
    if (buffer == nullptr) return;
    const char* name = code->name != nullptr ? code->name : "";
    if (g_RunnerOptions.trace) g_RunnerLog->Output("script = %s\n", name);
    if (g_VM.listing) VM_ListBuffer(name, buffer, g_RunnerLog);
    if (g_VM.nesting >= kMaxNesting)
    {
        NestingOverflow(name);
        return;
    }
    if (args == nullptr) argCount = 0;
    const int32_t savedArgCount = g_VM.argCount;
    ScriptValue* const savedArgs = g_VM.args;
    ZxObjectBase* const savedScope = g_CurrentScope;

    VMFrame frame;
    PlaceArguments(&frame, std::max(argCount, 0), args);
    frame.self = self;
    frame.other = other;
    frame.code = buffer->data;
    frame.codeBuffer = buffer;
    frame.name = name;
    frame.debugInfo = code->lineInfo;
    frame.source = code->text;
    frame.pc = static_cast<int32_t>(std::min<uint32_t>(code->startOffset, INT32_MAX));
    frame.end = buffer->size;
    frame.parent = g_VM.currentFrame;
    if (frame.parent != nullptr) frame.parent->child = &frame;
    g_VM.currentFrame = &frame;
    UseLocals(&frame, locals, thisObject);
    if ((flags & kVMSelfHeadsScope) != 0 && self != nullptr)
    {
        self->outer = g_CurrentScope;
        g_CurrentScope = self;
    }

    ++g_VM.nesting;
    if (Debug_IsConnected())
        VM_DebugLoop(&frame, result, false);
    else
        VM_Loop(&frame, result);
    --g_VM.nesting;

    if (frame.parent != nullptr) frame.parent->child = nullptr;
    g_VM.currentFrame = frame.parent;
    g_VM.argCount = savedArgCount;
    g_VM.args = savedArgs;
    g_CurrentScope = savedScope;
    if (!frame.localsGiven && frame.locals != nullptr) ObjectPool_Release(frame.locals);
}

void VM_Loop(VMFrame* frame, ScriptValue* result)
{
    Run<false>(frame, result, !frame->localsGiven);
}

void VM_DebugLoop(VMFrame* frame, ScriptValue* result, bool releaseLocals)
{
    Run<true>(frame, result, releaseLocals);
}

void VM_StopRun(VMFrame* frame)
{
    frame->pc = frame->end;
    frame->depth = 0;
}

void VM_Error(VMFrame* frame, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    VM_StopRun(frame);
    Error_Raise("%s", text);
}

void VM_Init()
{
    g_VM.debugInstructionCount = 0;
}

uint8_t* VM_MissingEntries(VMFrame* frame, uint8_t* sp, const char* handler)
{
    VM_Error(frame, "%s :: Execution Engine - the stack does not hold the instruction's operands", handler);
    return sp;
}

void VM_ReleaseEntry(uint8_t* at, uint32_t type)
{
    if (type == VM_TYPE_VARIABLE)
    {
        ScriptValue value = VM_Read<ScriptValue>(at);
        value.Free();
    }
    else if (type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING)
    {
        SharedString_ReleaseIfAny(VM_Read<SharedString*>(at));
    }
}
