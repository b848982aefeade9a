#pragma once
// A built-in's call by index, the call every script makes all the time: made
// inline where the dispatch loop meets it, so that the call costs the checks
// and stores it needs and no round trip through a function of its own.
// Anything out of the common way goes to DoCall.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/BuiltInFunction.h"
#include "core/CallFrame.h"
#include "core/ProfilerSection.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "objmodel/JsException.h"
#include "vm/VMExec.h"
#include "vm/VMFrame.h"
#include "vm/VMHandlers.h"
#include "vm/VMJoinedSteps.h"
#include "vm/VMLevel.h"

// Releases `argc` whole values from `args`: the usual few at fixed places
// rather than in a loop.
[[gnu::always_inline]] inline void VM_ReleaseArguments(const uint8_t* args, int32_t argc)
{
    switch (argc)
    {
    case 3:
        VM_ReleaseArgumentAt(args + 2 * kVMValueSize);
        [[fallthrough]];
    case 2:
        VM_ReleaseArgumentAt(args + kVMValueSize);
        [[fallthrough]];
    case 1:
        VM_ReleaseArgumentAt(args);
        [[fallthrough]];
    case 0:
        return;
    default:
        for (int32_t n = 0; n < argc; ++n)
            VM_ReleaseArgumentAt(args + n * kVMValueSize);
    }
}

// Pushes the answer of a built-in's call on `argc` arguments (whose content
// the stack takes over) where the arguments lay, or where the caller saw to
// the room for it; with no arguments it takes a new entry, which can need
// the stack to grow.
[[gnu::always_inline]] inline uint8_t* VM_PushAnswer(VMFrame* frame, uint8_t* sp, int32_t argc,
                                                     const ScriptValue& result)
{
    uint8_t* const slot = VM_Push(frame, sp, result, VM_TYPE_VARIABLE);
    return argc > 0 ? slot : VM_GrowStack(slot, frame);
}

// Releases the arguments and puts `result` in their place (VM_PushAnswer).
// Every call checks that its arguments are whole values before it runs, so
// they are released as values, without reading their tags again.
[[gnu::always_inline]] inline uint8_t* VM_PutResultOverArguments(VMFrame* frame, uint8_t* args, int32_t argc,
                                                                 const ScriptValue& result)
{
    VM_ReleaseArguments(args, argc);
    return VM_PushAnswer(frame, VM_ArgumentsEnd(args, argc), argc, result);
}

// Runs a built-in's routine as the error report is to see it: named as the
// current function, and on top of the call stack in the run's own frame.
[[gnu::always_inline]] inline void VM_RunRoutine(BuiltInFunction* record, VMFrame* frame, int32_t argc,
                                                 ScriptValue* args, ScriptValue& result)
{
    g_CurrentFunction = record;
    CallFrame_EnterAgain(frame->builtInCall, record->name);
    record->routine(result, frame->self, frame->other, argc, args);
    CallFrame_Leave(frame->builtInCall);
}

// After a built-in's routine returned `result` on the `argc` arguments at
// `sp`: the run is the frame's again, the arguments are released and `sp`
// moved past them. False when an exception unwinds: the result is freed
// and the arguments are left where they are, for the unwinding to drop.
[[gnu::always_inline]] inline bool VM_SettleBuiltIn(VMFrame* frame, uint8_t*& sp, int32_t argc,
                                                    ScriptValue& result)
{
    g_VM.currentFrame = frame;
    if (JS_ExceptionUnwinding())
    {
        result.Free();
        return false;
    }
    VM_ReleaseArguments(sp, argc);
    sp = VM_ArgumentsEnd(sp, argc);
    return true;
}

// After a built-in's routine returned `result`: the result takes the
// arguments' place (VM_SettleBuiltIn).
[[gnu::always_inline]] inline uint8_t* VM_FinishBuiltIn(VMFrame* frame, uint8_t* sp, int32_t argc,
                                                        ScriptValue& result)
{
    if (!VM_SettleBuiltIn(frame, sp, argc, result)) return sp;
    return VM_PushAnswer(frame, sp, argc, result);
}

// The record of the built-in at `index` when its call can be made inline:
// a routine to run, and no profiler to time it. Null otherwise: DoCall's
// way, which makes every report.
[[gnu::always_inline]] inline BuiltInFunction* VM_InlineBuiltIn(int32_t index)
{
    BuiltInFunction* record = Function_Record(index);
    return record != nullptr && record->routine != nullptr && !g_ProfilingActive ? record : nullptr;
}

// VM_InlineBuiltIn's record of the built-in at `index`, which a form found
// (`target`): taken from there, with no test of its own, while the table
// has not changed since (a start of profiling counting as a change).
[[gnu::always_inline]] inline BuiltInFunction* VM_TargetBuiltIn(const VMBuiltInTarget& target, int32_t index)
{
    if (target.changes == g_FunctionRecords.changes) [[likely]]
    {
        // A form trusts only a record with a routine, and a routine taken
        // away is a change: the caller's test for no record then goes.
        BuiltInFunction* record = target.record;
        if (record == nullptr) __builtin_unreachable();
        return record;
    }
    return VM_InlineBuiltIn(index);
}

// Whether, after a built-in ran, the run goes on as it was before: at the
// pc it was to resume at, neither stopped nor its code edited (g_VM.turns,
// `turns` as the call began, counts both) nor unwinding.
[[gnu::always_inline]] inline bool VM_RunsAsItWas(const VMFrame* frame, int32_t resumeAt, uint32_t turns)
{
    return frame->pc == resumeAt && g_VM.turns == turns && !JS_ExceptionUnwinding();
}

// How a run goes on after a built-in's call made inline: as it was (see
// VM_RunsAsItWas) in the same stack block, turned from its course, or
// unwinding an exception; or the call was made the plain way (DoCall),
// which pushed its answer.
enum class VMBuiltInRan : uint8_t
{
    kAsItWas,
    kTurned,
    kUnwinding,
    kPlain,
};

// Such a call (VM_CallsBuiltIn) of `record` (VM_InlineBuiltIn's) taken as
// DoCall takes it, for the dispatch loop, which has stored the pc past the
// call and the branch count: the arguments released and `sp` moved past
// them, the answer left in `result` (a real 0 as the routine is given it)
// for the caller to push (VM_PushAnswer) or to hand on. An exception leaves
// the arguments where they are and frees the answer; the unwinding drops
// them.
[[gnu::always_inline]] inline VMBuiltInRan VM_RunBuiltIn(BuiltInFunction* record, uint32_t word, uint8_t*& sp,
                                                         const uint8_t* operand, VMFrame* frame,
                                                         ScriptValue& result)
{
    const auto argc = static_cast<int32_t>(word & 0xFFFF);
    // The routine reads whole values in place, on a value's alignment.
    if (record == nullptr || !VM_HoldsValues(frame, sp, argc) ||
        reinterpret_cast<uintptr_t>(sp) % alignof(ScriptValue) != 0) [[unlikely]]
    {
        sp = DoCall(word, sp, operand, frame);
        return VMBuiltInRan::kPlain;
    }
    const int32_t resumeAt = frame->pc;
    const uint32_t turns = g_VM.turns;
    VM_RunRoutine(record, frame, argc, reinterpret_cast<ScriptValue*>(sp), result);
    if (!VM_SettleBuiltIn(frame, sp, argc, result)) return VMBuiltInRan::kUnwinding;
    // An answer with no arguments under it can grow, and so move, the stack
    // block when it is pushed.
    return argc > 0 && VM_RunsAsItWas(frame, resumeAt, turns) ? VMBuiltInRan::kAsItWas
                                                              : VMBuiltInRan::kTurned;
}

// The call of VM_RunBuiltIn with its answer pushed. Besides the new stack
// pointer it answers whether the run goes on as it was in the same stack
// block. Then the loop keeps what it holds in registers; otherwise it
// reloads them as after any handler.
struct VMBuiltInCalled
{
    uint8_t* sp;
    bool runAsItWas;
};
[[gnu::always_inline]] inline VMBuiltInCalled VM_CallBuiltIn(uint32_t word, uint8_t* sp,
                                                             const uint8_t* operand, VMFrame* frame)
{
    ScriptValue result = ScriptValue::Real(0.0);
    const VMBuiltInRan ran =
        VM_RunBuiltIn(VM_InlineBuiltIn(VM_Read<int32_t>(operand)), word, sp, operand, frame, result);
    if (ran == VMBuiltInRan::kPlain || ran == VMBuiltInRan::kUnwinding) return {sp, false};
    return {VM_PushAnswer(frame, sp, static_cast<int32_t>(word & 0xFFFF), result),
            ran == VMBuiltInRan::kAsItWas};
}

// Room for `kCount` argument values that VM_CopyCopyable fills: left
// unmade, as the copies overwrite every byte of it.
template <size_t kCount> struct VMArgumentCopies
{
    alignas(ScriptValue) unsigned char bytes[kCount * sizeof(ScriptValue)];
    ScriptValue* At(size_t n) { return reinterpret_cast<ScriptValue*>(bytes) + n; }
};

// Makes `to` a copy of `value`, one that VM_CopyableValue takes, as the
// copy constructor makes it: its 16 bytes, the owned mark dropped, and a
// text's holder gaining a reference (what such a value shares is a text
// alone), without the constructor's test for an array.
[[gnu::always_inline]] inline void VM_CopyCopyable(ScriptValue* to, const ScriptValue& value)
{
    const uint32_t kind = value.kind;
    SharedString* const text = value.str;
    std::memcpy(static_cast<void*>(to), static_cast<const void*>(&value), sizeof(ScriptValue));
    to->flags &= ~uint32_t{VALUE_FLAG_OWNED};
    if ((kind & VALUE_KIND_MASK) == VALUE_KIND_STRING && text != nullptr) ++text->refCount;
}

// The call of `record` on `argc` values of the caller's own (`args`, which
// it releases after the call, as the stack's arguments are), for the
// dispatch loop as VM_CallBuiltIn, nothing of the stack touched: the answer
// is left in `result` (a real 0 as the routine is given it) for the caller
// to push or to hand on, and freed when an exception unwinds.
[[gnu::always_inline]] inline VMBuiltInRan
VM_RunBuiltInOn(BuiltInFunction* record, int32_t argc, ScriptValue* args, VMFrame* frame, ScriptValue& result)
{
    const int32_t resumeAt = frame->pc;
    const uint32_t turns = g_VM.turns;
    VM_RunRoutine(record, frame, argc, args, result);
    g_VM.currentFrame = frame;
    for (int32_t n = 0; n < argc; ++n)
        VM_ReleaseArgumentAt(reinterpret_cast<const uint8_t*>(args + n));
    if (JS_ExceptionUnwinding())
    {
        result.Free();
        return VMBuiltInRan::kUnwinding;
    }
    return VM_RunsAsItWas(frame, resumeAt, turns) ? VMBuiltInRan::kAsItWas : VMBuiltInRan::kTurned;
}
