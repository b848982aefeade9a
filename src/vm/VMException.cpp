// Script exceptions across the interpreter's runs: the try blocks' handler
// records on each call level, the search for the handler that catches, and
// the resumption there. A throw never unwinds native frames by itself: each
// run between the throw and the catching run ends its levels and returns,
// and the native code that started it sees the unwinding mark and returns
// too, until the catching run's loop resumes at the handler.

#include "core/Error.h"
#include "core/ScriptValue.h"
#include "objmodel/JsException.h"
#include "vm/VMExec.h"
#include "vm/VMHandlers.h"

namespace
{

VMTryRecord* TryRecordOf(const uint8_t* record)
{
    return VM_TryRecordOf(VM_Read<VMCallRecord>(record));
}

void SetTryRecord(uint8_t* record, VMTryRecord* tryRecord)
{
    VMCallRecord level = VM_Read<VMCallRecord>(record);
    level.tryRecord = tryRecord;
    if (tryRecord != nullptr)
        level.rare |= kLevelTries;
    else
        level.rare &= ~kLevelTries;
    VM_Write(record, level);
}

// The target a handler record chooses: its catch block, else its finally
// block; -1 when it chooses neither.
int32_t ChosenTarget(const VMTryRecord* handler)
{
    if (handler->catchTarget != -1) return handler->catchTarget;
    return handler->finallyTarget;
}

// Within a run, the levels without a handler are passed over down to its
// bottom level; the first level with one decides for the whole run.
bool FindInRun(VMFrame* run)
{
    const uint8_t* level = run->record;
    for (int32_t depth = run->depth; depth > 0 && TryRecordOf(level) == nullptr; --depth)
        level = VM_CallerRecord(level);
    const VMTryRecord* handler = TryRecordOf(level);
    if (handler == nullptr || ChosenTarget(handler) == -1) return false;
    g_VM.catchingFrame = run;
    g_VM.catchingLevel = VM_StackTop(run) - level;
    g_VM.resumePc = ChosenTarget(handler);
    return true;
}

bool FindHandler()
{
    g_VM.catchingFrame = nullptr;
    for (VMFrame* run = g_VM.currentFrame; run != nullptr; run = run->parent)
        if (FindInRun(run)) return true;
    // Nothing catches: the error report ends the game, and every run ends
    // at once rather than going on after the throw.
    for (VMFrame* run = g_VM.currentFrame; run != nullptr; run = run->parent)
        VM_StopRun(run);
    return false;
}

// Whether execution may resume at `target` of the frame's current code: -1
// (no target), an instruction's offset, or the end. The targets come from
// the program's own numbers, and a resumption anywhere else would run
// operands as instructions or read outside the code.
bool IsResumeTarget(const VMFrame* frame, int32_t target)
{
    if (target == -1) return true;
    int32_t at = 0;
    while (at < target && at < VM_LevelEnd(frame))
        at += static_cast<int32_t>(VM_InstructionSize(VM_Read<uint32_t>(VM_LevelBytes(frame) + at)));
    return at == target && target <= VM_LevelEnd(frame);
}

void PushHandler(int catchTarget, int finallyTarget)
{
    VMFrame* frame = g_VM.currentFrame;
    if (frame == nullptr) return;
    for (const int32_t target : {catchTarget, finallyTarget})
    {
        if (IsResumeTarget(frame, target)) continue;
        VM_Error(frame, "Exception handler target %d is not an instruction of %s", target,
                 VM_LevelName(frame));
        return;
    }
    SetTryRecord(frame->record, new VMTryRecord{TryRecordOf(frame->record), catchTarget, finallyTarget});
}

void PopHandler()
{
    VMFrame* frame = g_VM.currentFrame;
    if (frame == nullptr) return;
    VMTryRecord* top = TryRecordOf(frame->record);
    if (top == nullptr) return;
    SetTryRecord(frame->record, top->next);
    delete top;
}

void FinishCatch()
{
    g_VM.catchingFrame = nullptr;
}

} // namespace

bool VM_ResumeAtHandler(VMFrame* frame, uint8_t*& sp)
{
    if (g_VM.catchingFrame != frame) return false;
    while (frame->depth > 0 && VM_StackTop(frame) - frame->record != g_VM.catchingLevel)
        sp = VM_LeaveLevel(frame, sp, nullptr, 0);
    VM_ReleaseEntries(frame, sp, frame->record);
    const ScriptValue thrown(g_JSException.value);
    sp = VM_Push(frame, frame->record, thrown, VM_TYPE_VARIABLE);
    g_JSException.unwinding = false;
    frame->pc = g_VM.resumePc;
    return true;
}

void VM_InstallExceptionHooks()
{
    JsExceptionHooks hooks;
    hooks.findHandler = FindHandler;
    hooks.pushHandler = PushHandler;
    hooks.popHandler = PopHandler;
    hooks.finishCatch = FinishCatch;
    JS_SetExceptionHooks(hooks);
}
