#include "vm/VMExec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/Code.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/PointerList.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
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
#include "vm/VMJoinedSteps.h"
#include "vm/VMLevel.h"
#include "vm/VMVariableFastPaths.h"
#include "world/Instance.h"

VMContext g_VM;

namespace
{

// A long loop in bytecode keeps the window answering: counts a branch in
// `count` and answers whether it is one at which the messages are to be
// pumped.
inline bool CountBranch(uint32_t& count)
{
    return (++count & 0xFFF) == 0;
}

// Bytes left free above the arguments at the top end of a run's block.
constexpr size_t kTopGap = 16;
// The debugger is looked after every this many instructions, and serviced
// when this long has passed since it last was.
constexpr uint32_t kDebugInstructionPeriod = 20000;
constexpr int64_t kDebugServicePeriod = 500000;

// Branches (b, bt, bf) are taken by the dispatch loop itself.
constexpr VMHandler kHandlers[32] = {
    DoPush,  DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,  DoDup,   DoConv,
    DoMul,   DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,  DoAnd,   DoOr,
    DoXor,   DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,  nullptr, nullptr,
    nullptr, DoCall,      DoPushEnv,    DoPopEnv,      DoRet,           DoExit, DoPopz,  DoPopz,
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

// Whether a branch word's condition sends the run to its target: b always,
// bt and bf by the 4-byte condition they pop. False when the stack holds no
// condition.
template <typename Run>
inline bool PopBranchCondition(uint32_t word, uint8_t*& sp, const Run* frame, bool& taken)
{
    const uint32_t opcode = VM_Opcode(word);
    taken = true;
    if (opcode == OP_B) return true;
    if (VM_StackUsed(frame, sp) < 4 || !VM_PlainAt(frame, sp, 4)) return false;
    const int32_t condition = VM_Read<int32_t>(sp);
    sp += 4;
    taken = opcode == OP_BT ? condition != 0 : condition == 0;
    return true;
}

uint8_t* MissingCondition(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    return VM_MissingEntries(frame, sp, VM_Opcode(word) == OP_BT ? "DoBt" : "DoBf");
}

// The shapes that loops spend their time on, taken without a call; null
// sends the instruction to its handler. Branches are the loop's own. `view`
// is the run's stack view, in registers in the dispatch loop.
template <uint32_t kOpcode, typename Run>
[[gnu::always_inline]] inline uint8_t* TakeFastPath(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                    const VMFrame* frame, const Run* view)
{
    if constexpr (kOpcode == OP_PUSH || kOpcode == OP_PUSH_IMMEDIATE)
        return VM_FastPush(word, sp, operand, view);
    if constexpr (kOpcode == OP_PUSH_LOCAL) return VM_FastPushLocal(sp, operand, frame, view);
    if constexpr (kOpcode == OP_PUSH_BUILTIN) return VM_FastPushArgument(sp, operand, view);
    if constexpr (kOpcode == OP_POP) return VM_FastPopLocal(word, sp, operand, frame, view);
    if constexpr (kOpcode == OP_DUP) return VM_FastDup(word, sp, view);
    if constexpr (kOpcode == OP_ADD || kOpcode == OP_SUB || kOpcode == OP_MUL)
        return VM_FastBinary<kOpcode>(word, sp, view);
    if constexpr (kOpcode == OP_SET) return VM_FastSet(word, sp, view);
    return nullptr;
}

// What the loop keeps in registers of its run: reloaded after anything that
// may switch the level, move the block, end the run or edit the code.
struct LoopState
{
    const uint8_t* code;
    int32_t end;
    VMStackView view;
    // The code's table of shapes, looked up at the level's first branch or
    // push.b (JoinedSteps): most levels a call opens branch never.
    const VMJoinedStep* joined = nullptr;
    bool joinedLooked = false;
    // The tables of the last two codes looked up, a caller's and its
    // callee's, each taken again by its code and length when a level switch
    // has forgotten `joined`, without the buffer's validation. A switch
    // frees no code and writes no breakpoint; whatever may (a handler, the
    // pump) takes the state anew.
    struct Kept
    {
        const uint8_t* code = nullptr;
        int32_t end = 0;
        const VMJoinedStep* steps = nullptr;
    };
    Kept kept[2];

    [[gnu::always_inline]] explicit LoopState(const VMFrame* frame)
        : code(frame->code), end(frame->end), view(VM_ViewOf(frame))
    {
    }

    // The table of the current level's code, as VM_JoinedSteps answers it.
    [[gnu::always_inline]] const VMJoinedStep* JoinedSteps(const VMFrame* frame, int32_t pc)
    {
        if (joinedLooked) return joined;
        joinedLooked = true;
        if ((pc & 3) == 0)
            for (const Kept& table : kept)
                if (table.code == code && table.end == end) return joined = table.steps;
        joined = VM_JoinedSteps(frame, pc);
        if (joined != nullptr)
        {
            kept[1] = kept[0];
            kept[0] = {code, end, joined};
        }
        return joined;
    }
};

// The word of the instruction at `at`, when one starts inside the code.
inline bool WordAt(const LoopState& state, int32_t at, uint32_t& word)
{
    if (at >= state.end) return false;
    word = VM_Read<uint32_t>(state.code + at);
    return true;
}

// The word of an instruction of 4 bytes (no operand) at `at`, when one
// starts inside the code.
inline bool ShortWordAt(const LoopState& state, int32_t at, uint32_t& word)
{
    return WordAt(state, at, word) && (word & kVMOperandFollows) == 0;
}

// A push of an int32 constant at `pc` that the add, sub or mul after it
// takes at once: both in one step, `pc` moved past the second. Null when the
// pair is not of that shape.
[[gnu::always_inline]] inline uint8_t* TakeConstantArithmetic(uint32_t user, uint8_t* sp, int32_t constant,
                                                              int32_t userAt, int32_t& pc,
                                                              const LoopState& state)
{
    uint8_t* fast = VM_FastConstantBinary(user, sp, constant, &state.view);
    if (fast != nullptr) pc = userAt + 4;
    return fast;
}

// A push of an int32 constant that the set at `userAt` compares at once, and
// the bt or bf after it that takes the bool: `sp` past the compared entry,
// `word`, `pc` and `next` moved to the branch, `taken` where it goes; false
// when the three are not of that shape.
[[gnu::always_inline]] inline bool TakeConstantTest(uint32_t user, uint8_t*& sp, int32_t constant,
                                                    int32_t userAt, const LoopState& state, uint32_t& word,
                                                    int32_t& pc, int32_t& next, bool& taken)
{
    uint32_t branch = 0;
    bool holds = false;
    if (!ShortWordAt(state, userAt + 4, branch) || (VM_Opcode(branch) != OP_BT && VM_Opcode(branch) != OP_BF))
        return false;
    const uint32_t bytes = VM_FastCompareConstant(user, sp, constant, &state.view, holds);
    if (bytes == 0) return false;
    sp += bytes;
    word = branch;
    pc = userAt + 4;
    next = pc + 4;
    taken = VM_Opcode(branch) == OP_BT ? holds : !holds;
    return true;
}

// dup.i at `pc`, a push of an int32 constant, set.i.i and a bt or bf after
// it: a loop's test of its counter against a bound, decided without touching
// the stack. When the four are of that shape, `word`, `pc` and `next` are
// moved to the branch, and `taken` says where it goes.
[[gnu::always_inline]] inline bool TakeLoopTest(uint32_t& word, const uint8_t* sp, const LoopState& state,
                                                int32_t& pc, int32_t& next, bool& taken)
{
    uint32_t push = 0;
    uint32_t compare = 0;
    uint32_t branch = 0;
    int32_t constant = 0;
    if ((word & kVMOperandFollows) != 0 || !WordAt(state, pc + 4, push)) return false;
    const int32_t length = VM_Int32PushLength(push, state.code + pc + 8, constant);
    const int32_t branchAt = pc + 4 + length + 4;
    bool holds = false;
    if (length == 0 || !ShortWordAt(state, branchAt - 4, compare) || !ShortWordAt(state, branchAt, branch) ||
        (VM_Opcode(branch) != OP_BT && VM_Opcode(branch) != OP_BF) ||
        !VM_FastCompareTop(word, compare, sp, constant, &state.view, holds))
        return false;
    word = branch;
    pc = branchAt;
    next = branchAt + 4;
    taken = VM_Opcode(branch) == OP_BT ? holds : !holds;
    return true;
}

// Where a run of shapes from a code's table stopped: at an instruction to
// go the usual way (one that is no shape, a shape the stack does not fit,
// or the instruction after a step without a branch), at a branch that is
// to pump the messages, or at the code's end.
enum class JoinedExit
{
    kInstruction,
    kPump,
    kEnd,
};

struct JoinedRun
{
    uint8_t* sp;
    int32_t pc;
    uint32_t branches;
};

// Takes the shapes of the code's table from `run.pc` (inside the code) on,
// as long as one follows another: each needs only the stack's checks. A
// function of its own, whose few values all stay in registers, where the
// dispatch loop's many would leave some in memory.
[[gnu::noinline]] JoinedExit RunJoinedSteps(JoinedRun& run, const LoopState& state, const VMFrame* frame)
{
    uint8_t* sp = run.sp;
    int32_t pc = run.pc;
    uint32_t branches = run.branches;
    // Copies that no store into an array element makes the compiler read
    // again.
    const VMStackView view = state.view;
    const VMJoinedStep* const joined = state.joined;
    const int32_t end = state.end;
    JoinedExit exit = JoinedExit::kInstruction;
    // A loop's counter: the int32 entry at `counterAt`, its tag and the room
    // below it for a test's or two dups' copies checked, its value kept in
    // `counter` from one pass to the next, where the stack's copy would be
    // read back each time. No shape moves the stack pointer down: once it
    // moves up, the entry is never met again.
    const uint8_t* counterAt = nullptr;
    int32_t counter = 0;
    // The local slot that the reference bits `slotBits` name, once looked
    // up: nothing a run of shapes calls changes the level's locals.
    ScriptValue* slot = nullptr;
    uint32_t slotBits = 0;
    const auto takeCounter = [&]
    {
        if (!VM_RoomFor(&view, sp, 12) || !VM_EntryIs(&view, sp, VM_TYPE_INT32)) return false;
        counterAt = sp;
        counter = VM_Read<int32_t>(sp);
        return true;
    };
    for (;;)
    {
        // Entry pc / 4 at pc * 8 bytes, pc being a multiple of 4 (its
        // entries are 32 bytes): one address step from pc, on which each
        // step's next waits.
        const auto& step = *reinterpret_cast<const VMJoinedStep*>(reinterpret_cast<const uint8_t*>(joined) +
                                                                  size_t{static_cast<uint32_t>(pc)} * 8);
        bool holds = false;
        if (step.shape >= VMJoinedShape::kConstantStep && step.shape <= VMJoinedShape::kStepBackToTest)
        {
            if (sp == counterAt)
            {
                // Its tag is an int32's already.
                counter = VM_Int32ConstantOperation(step.operation, counter, step.constant);
                VM_Write(sp, counter);
            }
            else if (!VM_RoomFor(&view, sp, 8) ||
                     VM_FastInt32ConstantBinary(step.operation, sp, step.constant, &view) == nullptr)
            {
                break;
            }
            if (step.shape == VMJoinedShape::kConstantStep)
            {
                pc = step.next;
                break;
            }
            pc = step.target;
            if (step.shape == VMJoinedShape::kStepBackToTest && sp == counterAt)
            {
                // The b, counted as the test's own entry would count it
                // (its destination, a shape, lies inside the code), then the
                // test of the counter, whose tag and room are known.
                if (CountBranch(branches))
                {
                    exit = JoinedExit::kPump;
                    break;
                }
                holds = VM_CompareInt32(step.testKind, counter, step.testConstant);
                pc = holds == step.testOnTrue ? step.testTarget : step.testNext;
            }
        }
        else if (step.shape == VMJoinedShape::kLoopTest)
        {
            if (sp != counterAt && !takeCounter()) break;
            holds = VM_CompareInt32(step.operation, counter, step.constant);
            pc = holds == step.onTrue ? step.target : step.next;
        }
        else if (step.shape == VMJoinedShape::kCounterStore)
        {
            // The copies the dups would make are taken by the pop at once:
            // neither is written to the stack.
            const auto bits = static_cast<uint32_t>(step.constant);
            if (slot == nullptr || bits != slotBits)
            {
                slot = VM_LocalSlotAt(frame, bits);
                slotBits = bits;
            }
            if ((sp != counterAt && !takeCounter()) || slot == nullptr) break;
            VM_StoreLocalElement(*slot, ScriptValue::Real(counter), counter);
            pc = step.next;
            // No branch to count.
            if (pc >= end) break;
            continue;
        }
        else if (step.shape == VMJoinedShape::kConstantTest)
        {
            if (!VM_RoomFor(&view, sp, 8) ||
                VM_FastInt32CompareConstant(step.operation, sp, step.constant, &view, holds) == 0)
                break;
            sp += 4;
            pc = holds == step.onTrue ? step.target : step.next;
        }
        else
        {
            break;
        }
        // A branch: taken before the count, as the dispatch loop's are.
        if (CountBranch(branches))
        {
            exit = JoinedExit::kPump;
            break;
        }
        if (pc >= end)
        {
            exit = JoinedExit::kEnd;
            break;
        }
    }
    run = {sp, pc, branches};
    return exit;
}

// A dup at `pc` with the very same dup after it (the top entry wanted twice,
// an element's index and value, say): both copies made in one step, as the
// two dups' fast paths would make them. Null when the pair is not of that
// shape or the second copy would need the block to grow. Out of line: taken
// into the loop, the registers it holds cost the other opcodes' code more
// than the call costs it.
[[gnu::noinline]] uint8_t* TakeDupTwice(uint32_t word, uint8_t* sp, const LoopState& state, int32_t pc)
{
    uint32_t second = 0;
    const uint32_t type = VM_Type1(word);
    if (!ShortWordAt(state, pc + 4, second) || second != word || (word & 0xFFFF) != 0 || type > VM_TYPE_BOOL)
        return nullptr;
    const uint32_t size = VM_TypeSize(type);
    if (!VM_RoomFor(&state.view, sp, size + 8) || !VM_EntryIs(&state.view, sp, type)) return nullptr;
    uint8_t* copies = sp - 2 * size;
    if (size == 4)
    {
        const auto bits = VM_Read<uint32_t>(sp);
        VM_Write(copies, bits);
        VM_Write(copies + 4, bits);
    }
    else
    {
        const auto bits = VM_Read<uint64_t>(sp);
        VM_Write(copies, bits);
        VM_Write(copies + 8, bits);
    }
    VM_SetTag(&state.view, copies, static_cast<uint8_t>(type), size);
    VM_SetTag(&state.view, copies + size, static_cast<uint8_t>(type), size);
    return copies;
}

// The same for an opcode known only at run time.
inline uint8_t* TakeFastPath(uint32_t word, uint8_t* sp, const uint8_t* operand, const VMFrame* frame)
{
    switch (VM_Opcode(word))
    {
    case OP_PUSH:
        return TakeFastPath<OP_PUSH>(word, sp, operand, frame, frame);
    case OP_PUSH_IMMEDIATE:
        return TakeFastPath<OP_PUSH_IMMEDIATE>(word, sp, operand, frame, frame);
    case OP_PUSH_LOCAL:
        return TakeFastPath<OP_PUSH_LOCAL>(word, sp, operand, frame, frame);
    case OP_PUSH_BUILTIN:
        return TakeFastPath<OP_PUSH_BUILTIN>(word, sp, operand, frame, frame);
    case OP_POP:
        return TakeFastPath<OP_POP>(word, sp, operand, frame, frame);
    case OP_DUP:
        return TakeFastPath<OP_DUP>(word, sp, operand, frame, frame);
    case OP_ADD:
        return TakeFastPath<OP_ADD>(word, sp, operand, frame, frame);
    case OP_SUB:
        return TakeFastPath<OP_SUB>(word, sp, operand, frame, frame);
    case OP_MUL:
        return TakeFastPath<OP_MUL>(word, sp, operand, frame, frame);
    case OP_SET:
        return TakeFastPath<OP_SET>(word, sp, operand, frame, frame);
    default:
        return nullptr;
    }
}

// Each opcode's code ends in its own jump to the next instruction's (threaded
// dispatch): the machine then predicts each jump from the opcode it follows,
// where one shared jump would mispredict at nearly every instruction. Under
// the debugger every instruction goes through the one place that services it.
// Only the word goes along: each opcode's code finds its operand and the next
// position itself (VM_DECODE), when it needs them, so that no more values
// than the loop's own must be kept in registers across the jump.
#define VM_NEXT_INSTRUCTION()                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if constexpr (kDebug) goto fetch;                                                                    \
        if (pc >= state.end) goto done;                                                                      \
        word = VM_Read<uint32_t>(state.code + pc);                                                           \
        goto* kTargets[VM_Opcode(word)];                                                                     \
    } while (false)

#define VM_DECODE()                                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        instruction = state.code + pc;                                                                       \
        next = pc + static_cast<int32_t>(VM_InstructionSize(word));                                          \
    } while (false)

// An opcode with a fast path: taken in place when the instruction is of its
// shape, else left to the handler.
#define VM_FAST_PATH(opcode)                                                                                 \
    VM_DECODE();                                                                                             \
    fast = TakeFastPath<opcode>(word, sp, instruction + 4, frame, &state.view);                              \
    if (fast == nullptr) goto handler;                                                                       \
    sp = fast;                                                                                               \
    pc = next;                                                                                               \
    VM_NEXT_INSTRUCTION()

#define VM_FAST_OPCODE(label, opcode)                                                                        \
    label:                                                                                                   \
    VM_FAST_PATH(opcode)

// GCC would merge the opcodes' jumps to the next instruction back into one
// shared jump (cross-jumping), undoing the threading; the loop asks it not to.
// Nor may it read neighbouring fields of the frame in one wide load: a call
// or return has just stored them one by one, and the wide read would wait
// for both stores to reach the cache.
#if defined(__GNUC__) && !defined(__clang__)
#define VM_THREADED_DISPATCH [[gnu::optimize("no-crossjumping", "no-tree-slp-vectorize")]]
#else
#define VM_THREADED_DISPATCH
#endif

// The program counter lives in a register here and goes to the frame only
// around a handler, which finds it pointing past its instruction (and
// `current` at it) and may move it.
template <bool kDebug> VM_THREADED_DISPATCH uint8_t* Dispatch(VMFrame* frame, uint8_t* sp)
{
    static const void* const kTargets[32] = {
        &&push,   &&pushL,      &&slow, &&pushB, &&pushI,     &&pop,  &&dup,    &&slow,
        &&mul,    &&slow,       &&slow, &&slow,  &&add,       &&sub,  &&slow,   &&slow,
        &&slow,   &&slow,       &&slow, &&slow,  &&slow,      &&set,  &&branch, &&branch,
        &&branch, &&callDecode, &&slow, &&slow,  &&retDecode, &&slow, &&slow,   &&slow,
    };
    int32_t pc = frame->pc;
    LoopState state(frame);
    // The branch counter lives here while the loop runs and in the context
    // around every call out of it.
    uint32_t branches = g_VM.branchCount;
    const uint8_t* instruction = nullptr;
    uint32_t word = 0;
    int32_t next = 0;
    uint8_t* fast = nullptr;
    bool taken = false;
    VMResume resume{};
    // Only a handler, the pump and the debugger end a run: the code asks
    // after them.
    if (frame->stopped) goto done;
    goto fetch;

fetch:
    if (pc >= state.end) goto done;
    if constexpr (kDebug)
    {
        if (Debug_IsConnected())
        {
            frame->current = pc;
            frame->pc = pc;
            g_VM.branchCount = branches;
            LookAfterDebugger();
            branches = g_VM.branchCount;
            pc = frame->pc;
            state = LoopState(frame);
            if (pc >= state.end || frame->stopped) goto done;
        }
    }
    instruction = state.code + pc;
    word = VM_Read<uint32_t>(instruction);
    if constexpr (kDebug)
    {
        // A stop the debugger wants runs the breakpoint's path, which
        // then runs the real instruction.
        if (Debug_IsConnected() && Debug_StopDue(frame)) word = kBreakpointWord;
    }
    goto* kTargets[VM_Opcode(word)];

push:
pushI:
    // Outside the debugger, a constant that the arithmetic after it takes at
    // once (a loop's step) goes in one with it, and with a b after that (its
    // jump back); one that a comparison takes, with that and its bt or bf.
    if (!kDebug)
    {
        int32_t constant = 0;
        uint32_t user = 0;
        const int32_t length = VM_Int32PushLength(word, state.code + pc + 4, constant);
        if (length != 0 && ShortWordAt(state, pc + length, user))
        {
            if (VM_Opcode(user) == OP_SET)
            {
                if (TakeConstantTest(user, sp, constant, pc + length, state, word, pc, next, taken))
                    goto branchDecided;
            }
            else if ((fast = TakeConstantArithmetic(user, sp, constant, pc + length, pc, state)) != nullptr)
            {
                sp = fast;
                if (WordAt(state, pc, word) && VM_Opcode(word) == OP_B)
                {
                    next = pc + static_cast<int32_t>(VM_InstructionSize(word));
                    taken = true;
                    goto branchDecided;
                }
                VM_NEXT_INSTRUCTION();
            }
        }
    }
    // Both push forms take push's fast path, which tells them apart.
    VM_FAST_PATH(OP_PUSH);
    VM_FAST_OPCODE(pushL, OP_PUSH_LOCAL);
pushB:
    VM_DECODE();
    {
        const ScriptValue* argument = VM_ArgumentToPush(instruction + 4);
        if (argument == nullptr) goto handler;
        // Outside the debugger, an argument that a constant's arithmetic
        // takes at once (a script's n - 1) goes in one with the constant and
        // the arithmetic; one that a constant's comparison takes, with those
        // and the bt or bf after them: shapes that the code's table knows.
        if (!kDebug)
        {
            if (state.JoinedSteps(frame, pc) != nullptr && VM_RealArgumentTaken(sp, *argument, &state.view))
            {
                const VMJoinedStep& step = state.joined[pc >> 2];
                if (step.shape == VMJoinedShape::kArgumentTest)
                {
                    const bool holds = VM_CompareByDifference(
                        step.operation, argument->real - static_cast<double>(step.constant));
                    pc = holds == step.onTrue ? step.target : step.next;
                    goto branchMoved;
                }
                if (step.shape == VMJoinedShape::kArgumentStep)
                {
                    const double value =
                        VM_DoubleConstantOperation(step.operation, argument->real, step.constant);
                    sp = VM_Push(&state.view, sp, ScriptValue::Real(value), VM_TYPE_VARIABLE);
                    pc = step.next;
                    VM_NEXT_INSTRUCTION();
                }
            }
        }
        fast = VM_PushArgument(sp, *argument, &state.view);
    }
    if (fast == nullptr) goto handler;
    sp = fast;
    pc = next;
    VM_NEXT_INSTRUCTION();
    VM_FAST_OPCODE(pop, OP_POP);
dup:
    if (!kDebug)
    {
        if (TakeLoopTest(word, sp, state, pc, next, taken)) goto branchDecided;
        if ((fast = TakeDupTwice(word, sp, state, pc)) != nullptr)
        {
            sp = fast;
            pc += 8;
            VM_NEXT_INSTRUCTION();
        }
    }
    VM_FAST_PATH(OP_DUP);
    VM_FAST_OPCODE(mul, OP_MUL);
    VM_FAST_OPCODE(add, OP_ADD);
    VM_FAST_OPCODE(sub, OP_SUB);
set:
    VM_DECODE();
    // A plain if, not if constexpr, so that the label it leads to counts as
    // used in the debug loop's copy too, which leaves it out all the same.
    if (!kDebug)
    {
        // A comparison whose bool the next instruction, a bt or bf, takes at
        // once goes straight on to that branch, the bool kept out of the
        // stack, where nothing would read it again.
        const uint32_t following = next < state.end ? VM_Read<uint32_t>(state.code + next) : 0;
        if (VM_Opcode(following) == OP_BT || VM_Opcode(following) == OP_BF)
        {
            bool holds = false;
            const uint32_t bytes = VM_FastCompare(word, sp, &state.view, holds);
            if (bytes == 0) goto handler;
            sp += bytes;
            pc = next;
            word = following;
            next = pc + static_cast<int32_t>(VM_InstructionSize(word));
            taken = VM_Opcode(word) == OP_BT ? holds : !holds;
            goto branchDecided;
        }
    }
    fast = VM_FastSet(word, sp, &state.view);
    if (fast == nullptr) goto handler;
    sp = fast;
    pc = next;
    VM_NEXT_INSTRUCTION();

branch:
    VM_DECODE();
    if (!PopBranchCondition(word, sp, &state.view, taken))
    {
        sp = MissingCondition(word, sp, frame);
        pc = next;
        goto done;
    }
branchDecided:
    pc = taken ? pc + 4 * VM_BranchWords(word) : next;
branchMoved:
    // The branch is taken before the count, so that whatever the pump
    // decides (ending the run, say) has the last word.
    if (CountBranch(branches)) goto pump;
    // A branch's destination where the code's table has a shape that leads
    // to another goes on through the shapes there; anything else goes the
    // usual way.
    if (kDebug || static_cast<uint32_t>(pc) >= static_cast<uint32_t>(state.end)) VM_NEXT_INSTRUCTION();
    if (state.JoinedSteps(frame, pc) == nullptr || !state.joined[pc >> 2].leads) VM_NEXT_INSTRUCTION();
    {
        JoinedRun run{sp, pc, branches};
        const JoinedExit exit = RunJoinedSteps(run, state, frame);
        sp = run.sp;
        pc = run.pc;
        branches = run.branches;
        if (exit == JoinedExit::kPump) goto pump;
        if (exit == JoinedExit::kEnd) goto done;
        VM_NEXT_INSTRUCTION();
    }

pump:
    frame->pc = pc;
    g_VM.branchCount = branches;
    Shell_PumpMessages();
    branches = g_VM.branchCount;
    pc = frame->pc;
    state = LoopState(frame);
    if (frame->stopped) goto done;
    VM_NEXT_INSTRUCTION();

callDecode:
    // A call by index, the loop's own, is 8 bytes long; any other goes to
    // the handler with its length found the usual way.
    instruction = state.code + pc;
    next = pc + kVMCallByIndexSize;
    if ((word & kVMCallByIndexMask) == kVMCallByIndex) goto call;
    VM_DECODE();
    goto handler;
retDecode:
    VM_DECODE();
    goto ret;

// A call of a bytecode script and a script's return of a whole value, the
// shapes of every script call, switch the level in the loop, without the
// handler's round of checks after it: neither raises an exception, moves the
// block or touches anything but the frame's level state, of which the loop
// keeps its copy itself, and only a return (whose releases may run other
// code) can end the run. Each goes on with its own jump to the next
// instruction: a call's always lands on the callee's first, which the
// machine then predicts apart from where returns land.
#define VM_SWITCH_LEVEL()                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if constexpr (kDebug) g_VM.currentFrame = frame;                                                     \
        sp = fast;                                                                                           \
        pc = resume.pc;                                                                                      \
        state.code = resume.code;                                                                            \
        state.end = resume.end;                                                                              \
        state.joinedLooked = false;                                                                          \
    } while (false)

call:
    frame->current = pc;
    fast = VM_TakeScriptCall(word, sp, instruction + 4, frame, &state.view, next, resume);
    if (fast == nullptr) goto handler;
    state.view.record = fast;
    VM_SWITCH_LEVEL();
    VM_NEXT_INSTRUCTION();

ret:
    if (frame->depth == 0 || ((word >> 16) & 0xFF) != VM_TYPE_VARIABLE ||
        !VM_EntryIs(&state.view, sp, VM_TYPE_VARIABLE))
        goto handler;
    frame->current = pc;
    fast = VM_CloseLevel(frame, &state.view, sp, sp, kVMValueSize, resume);
    VM_SWITCH_LEVEL();
    if (frame->stopped) goto done;
    VM_NEXT_INSTRUCTION();

slow:
    VM_DECODE();
handler:
    frame->current = pc;
    frame->pc = next;
    g_VM.branchCount = branches;
    sp = kHandlers[VM_Opcode(word)](word, sp, instruction + 4, frame);
    branches = g_VM.branchCount;
    if constexpr (kDebug) g_VM.currentFrame = frame;
    if (JS_ExceptionUnwinding()) [[unlikely]]
    {
        // Through a copy: were the stack pointer's own address handed out,
        // it would live in memory for the whole loop, each instruction
        // waiting for the last one's store of it.
        uint8_t* resumed = sp;
        const bool resumes = VM_ResumeAtHandler(frame, resumed);
        sp = resumed;
        if (!resumes) goto done;
    }
    pc = frame->pc;
    state = LoopState(frame);
    if (frame->stopped) goto done;
    VM_NEXT_INSTRUCTION();

done:
    frame->pc = pc;
    g_VM.branchCount = branches;
    return sp;
}

#undef VM_SWITCH_LEVEL
#undef VM_THREADED_DISPATCH
#undef VM_FAST_OPCODE
#undef VM_FAST_PATH
#undef VM_DECODE
#undef VM_NEXT_INSTRUCTION

// Runs the code of every call level: a called script that runs off its end
// returns real 0 to its caller, which goes on. A run that was stopped, or
// that an exception leaves, ends every level it still has.
template <bool kDebug> uint8_t* RunLevels(VMFrame* frame, uint8_t* sp)
{
    for (;;)
    {
        sp = Dispatch<kDebug>(frame, sp);
        if (frame->depth == 0) return sp;
        if (frame->stopped || JS_ExceptionUnwinding()) break;
        sp = VM_PopFrame(sp, frame);
    }
    while (frame->depth > 0)
        sp = VM_LeaveLevel(frame, sp, nullptr, 0);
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

void FinishRun(VMFrame* frame, uint8_t* sp, ScriptValue* result, int32_t savedArgCount, bool releaseLocals)
{
    g_ArgumentCount = savedArgCount;
    if (result != nullptr && sp < frame->record) TakeResult(frame, sp, result);
    VM_ReleaseEntries(frame, sp, frame->record);
    VM_FreeTryRecords(frame->record);
    // Arguments copied without references go back over the array they came
    // from, so whatever the run stored in them (an argument assigned) is
    // owned by that array again.
    if (frame->argumentOwner != nullptr)
    {
        const uint8_t* argsAt = frame->record + sizeof(VMCallRecord);
        std::memcpy(static_cast<void*>(frame->argumentOwner), argsAt,
                    static_cast<size_t>(VM_StackTop(frame) - kTopGap - argsAt));
    }
    VM_StackFree(frame);
    if (releaseLocals && frame->locals != nullptr)
    {
        ObjectPool_Release(frame->locals);
        frame->locals = nullptr;
    }
}

template <bool kDebug> void Run(VMFrame* frame, ScriptValue* result, bool releaseLocals)
{
    const int32_t savedArgCount = g_ArgumentCount;
    g_VM.currentFrame = frame;
    uint8_t* sp = RunLevels<kDebug>(frame, frame->record);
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
    g_ArgumentCount = argCount;
    g_ArgumentValues = reinterpret_cast<ScriptValue*>(argsAt);
    VMCallRecord bottom{};
    bottom.callerRecord = -1;
    frame->record = argsAt - sizeof(VMCallRecord);
    VM_Write(frame->record, bottom);
    std::fill_n(VM_TagAt(frame, frame->record), sizeof(VMCallRecord) / 4, kTagRecord);
}

} // namespace

ZxObjectBase* VM_Locals(VMFrame* frame)
{
    if (frame->locals == nullptr)
    {
        frame->locals = ObjectPool_Alloc(frame->localsSlotCount, VALUE_KIND_UNSET);
        frame->locals->outer = nullptr;
    }
    return frame->locals;
}

void VM_UseLocals(VMFrame* frame, ZxObjectBase* locals, int32_t slotCount, ZxObjectBase* thisObject)
{
    frame->localsGiven = locals != nullptr;
    frame->locals = locals;
    frame->localsSlotCount = slotCount;
    if (!g_UserVariables.objectModelActive || thisObject == nullptr) return;
    locals = VM_Locals(frame);
    if (locals->slotCount > 0)
    {
        locals->slots[0].Free();
        locals->slots[0] = ScriptValue::Object(thisObject);
        locals->slots[0].flags = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_WRITABLE;
    }
}

void VM_NestingOverflow(VMFrame* frame, const char* name)
{
    g_RunnerLog->Output("Stack overflow... %s\n", name);
    if (!Platform_IsHeadless()) Shell_ShowMessage(name);
    if (frame != nullptr) VM_StopRun(frame);
}

void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, ZxObjectBase* locals,
                 int32_t argCount, ScriptValue* args, uint32_t flags, ZxObjectBase* thisObject)
{
    VMBuffer* buffer = code->bytecode;
    if (buffer == nullptr) return;
    const char* name = code->name != nullptr ? code->name : "";
    if (g_RunnerOptions.trace) g_RunnerLog->Output("script = %s\n", name);
    if (g_VM.listing) VM_ListBuffer(name, buffer, g_RunnerLog);
    if (g_VM.nesting >= kVMMaxNesting)
    {
        VM_NestingOverflow(nullptr, name);
        return;
    }
    VMFrame frame;
    if (args == nullptr || argCount < 0) argCount = 0;
    frame.argumentOwner = argCount > 0 ? args : nullptr;
    const int32_t savedArgCount = g_ArgumentCount;
    ScriptValue* const savedArgs = g_ArgumentValues;
    ZxObjectBase* const savedScope = g_CurrentScope;

    PlaceArguments(&frame, argCount, args);
    frame.self = self;
    frame.other = other;
    frame.code = buffer->data;
    frame.levelCode = code;
    frame.pc = static_cast<int32_t>(std::min<uint32_t>(code->startOffset, INT32_MAX));
    frame.end = buffer->size;
    frame.parent = g_VM.currentFrame;
    if (frame.parent != nullptr) frame.parent->child = &frame;
    g_VM.currentFrame = &frame;
    VM_UseLocals(&frame, locals, g_Code.maxLocalsCount, thisObject);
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
    if (g_VM.catchingFrame == &frame) g_VM.catchingFrame = nullptr;
    g_ArgumentCount = savedArgCount;
    g_ArgumentValues = savedArgs;
    g_CurrentScope = savedScope;
    if (!frame.localsGiven && frame.locals != nullptr) ObjectPool_Release(frame.locals);
}

uint8_t* VM_ExecuteInstruction(VMFrame* frame, uint8_t* sp)
{
    const int32_t at = frame->pc;
    const uint8_t* instruction = frame->code + at;
    const uint32_t word = VM_Read<uint32_t>(instruction);
    const uint32_t opcode = VM_Opcode(word);
    frame->current = at;
    frame->pc = at + static_cast<int32_t>(VM_InstructionSize(word));
    if (opcode >= OP_B && opcode <= OP_BF)
    {
        bool taken = false;
        if (!PopBranchCondition(word, sp, frame, taken)) return MissingCondition(word, sp, frame);
        if (taken) frame->pc = at + 4 * VM_BranchWords(word);
        if (CountBranch(g_VM.branchCount)) Shell_PumpMessages();
        return sp;
    }
    if (uint8_t* fast = TakeFastPath(word, sp, instruction + 4, frame)) return fast;
    return kHandlers[opcode](word, sp, instruction + 4, frame);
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
    frame->stopped = true;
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
    if (g_VM.withScratch == nullptr) g_VM.withScratch = new PointerList<CInstance>(32);
}

void With_FreeScratchList()
{
    delete g_VM.withScratch;
    g_VM.withScratch = nullptr;
}

uint8_t* VM_MissingEntries(VMFrame* frame, uint8_t* sp, const char* handler)
{
    VM_Error(frame, "%s :: Execution Engine - the stack does not hold the instruction's operands", handler);
    return sp;
}

void VM_ReleaseEntries(VMFrame* frame, uint8_t* from, const uint8_t* to)
{
    while (from < to)
    {
        const uint8_t tag = *VM_TagAt(frame, from);
        const uint32_t size = VM_TypeSize(tag);
        const bool owning = tag == VM_TYPE_VARIABLE || tag == VM_TYPE_STRING;
        if (owning && static_cast<size_t>(to - from) >= size)
        {
            VM_ReleaseEntry(from, tag);
            from += size;
        }
        else if (tag == kTagWithBlock)
        {
            MemoryManager::Free(VM_Read<void*>(from));
            from += sizeof(void*);
        }
        else
        {
            from += 4;
        }
    }
}

void VM_ReleaseEntry(uint8_t* at, uint32_t type)
{
    if (type == VM_TYPE_VARIABLE)
    {
        ScriptValue value = VM_Read<ScriptValue>(at);
        if (value.NeedsRelease()) value.Free();
    }
    else if (type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING)
    {
        SharedString_ReleaseIfAny(VM_Read<SharedString*>(at));
    }
}
