#include "vm/VMExec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "core/Code.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/PointerList.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ShellHooks.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsException.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "vm/DebugLink.h"
#include "vm/VMBuiltInCall.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFormat.h"
#include "vm/VMHandlers.h"
#include "vm/VMJoinedSteps.h"
#include "vm/VMLevel.h"
#include "vm/VMTextFastPaths.h"
#include "vm/VMVariableFastPaths.h"
#include "world/Instance.h"

VMContext g_VM;

namespace
{

// A long loop in bytecode keeps the window answering: counts a branch in
// `count` and answers whether it is one at which the messages are to be
// pumped.
[[gnu::always_inline]] inline bool CountBranch(uint32_t& count)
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

// The text paths of set and add, kept out of the loop: they are longer than
// the number paths, and the loop's registers would pay for them there.
template <typename Run> [[gnu::noinline]] uint8_t* CompareTexts(uint32_t word, uint8_t* sp, const Run* view)
{
    return VM_FastCompareTexts(word, sp, view);
}

// The bitwise instructions' path, kept out of the loop as well: its two
// operands of four kinds each would want a larger frame there, and every
// nested run's stack pays for the loop's frame.
template <uint32_t kOpcode, typename Run>
[[gnu::noinline]] uint8_t* TakeBitwise(uint32_t word, uint8_t* sp, const Run* view)
{
    return VM_FastBitwise<kOpcode>(word, sp, view);
}

// The same truth for a comparison that a branch takes at once.
template <typename Run>
[[gnu::noinline]] VMTextTruth TextTruth(uint32_t word, const uint8_t* sp, const Run* view)
{
    return VM_FastTextTruth(word, sp, view);
}

// A join whose result the local store the table has after it takes is told
// the local's slot. `here` is the table's entry at the join, if any.
[[gnu::noinline]] uint8_t* JoinTexts(uint32_t word, uint8_t* sp, const VMFrame* frame,
                                     const VMStackView* view, const VMJoinedStep* here)
{
    const ScriptValue* storedInto = nullptr;
    if (here != nullptr)
    {
        const VMJoinedStep* after = VM_JoinedStepAt(here, static_cast<int32_t>(VM_InstructionSize(word)));
        if (after->shape == VMJoinedShape::kLocalStore) storedInto = &VM_LocalSlot(frame, after->slot);
    }
    return VM_FastJoinTexts(word, sp, view, storedInto);
}

// The shapes of one instruction that loops spend their time on, taken
// without a call; null sends the instruction to its handler. `view` is the
// run's stack view, in registers in the dispatch loop.
template <uint32_t kOpcode, bool kFast = true, typename Run>
[[gnu::always_inline]] inline uint8_t* TakeFastPath(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                    const VMFrame* frame, const Run* view)
{
    if constexpr (!kFast) return nullptr;
    if constexpr (kOpcode == OP_PUSH || kOpcode == OP_PUSH_IMMEDIATE)
    {
        if (VM_Opcode(word) == OP_PUSH && VM_Type1(word) == VM_TYPE_VARIABLE)
            return VM_FastPushVariable(word, sp, operand, frame, view);
        return VM_FastPush(word, sp, operand, view);
    }
    if constexpr (kOpcode == OP_PUSH_LOCAL) return VM_FastPushSlot(sp, operand, frame->locals, view);
    if constexpr (kOpcode == OP_PUSH_GLOBAL) return VM_FastPushSlot(sp, operand, g_GlobalObject, view);
    if constexpr (kOpcode == OP_PUSH_BUILTIN) return VM_FastPushArgument(sp, operand, view);
    if constexpr (kOpcode == OP_POP) return VM_FastPopVariable(word, sp, operand, frame, view);
    if constexpr (kOpcode == OP_DUP)
    {
        if (VM_Type1(word) == VM_TYPE_VARIABLE) return VM_FastDupValue(word, sp, view);
        return VM_FastDup(word, sp, view);
    }
    if constexpr (kOpcode == OP_CONV) return VM_FastConv(word, sp, view);
    if constexpr (VM_IsRealArithmetic(kOpcode)) return VM_FastBinary<kOpcode>(word, sp, view);
    if constexpr (VM_IsBitwise(kOpcode)) return TakeBitwise<kOpcode>(word, sp, view);
    if constexpr (kOpcode == OP_NEG || kOpcode == OP_NOT) return VM_FastUnary<kOpcode>(word, sp, view);
    if constexpr (kOpcode == OP_SET)
    {
        if (uint8_t* truth = VM_FastSet(word, sp, view)) return truth;
        return CompareTexts(word, sp, view);
    }
    // Opcode 31 is a popz unless its top byte makes it a break.
    if constexpr (kOpcode == OP_POPZ || kOpcode == OP_BREAK)
    {
        if ((word >> 24) == 0xFF) return VM_FastBreak(word, sp, view);
        return VM_FastPopz(word, sp, view);
    }
    return nullptr;
}

// The same for an opcode known only at run time; none while the fast forms
// are off.
inline uint8_t* TakeFastPath(uint32_t word, uint8_t* sp, const uint8_t* operand, const VMFrame* frame)
{
    if (!g_VM.fastForms) return nullptr;
    switch (VM_Opcode(word))
    {
    case OP_PUSH:
        return TakeFastPath<OP_PUSH>(word, sp, operand, frame, frame);
    case OP_PUSH_IMMEDIATE:
        return TakeFastPath<OP_PUSH_IMMEDIATE>(word, sp, operand, frame, frame);
    case OP_PUSH_LOCAL:
        return TakeFastPath<OP_PUSH_LOCAL>(word, sp, operand, frame, frame);
    case OP_PUSH_GLOBAL:
        return TakeFastPath<OP_PUSH_GLOBAL>(word, sp, operand, frame, frame);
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
    case OP_CONV:
        return TakeFastPath<OP_CONV>(word, sp, operand, frame, frame);
    case OP_DIV:
        return TakeFastPath<OP_DIV>(word, sp, operand, frame, frame);
    case OP_MOD:
        return TakeFastPath<OP_MOD>(word, sp, operand, frame, frame);
    case OP_REM:
        return TakeFastPath<OP_REM>(word, sp, operand, frame, frame);
    case OP_AND:
        return TakeFastPath<OP_AND>(word, sp, operand, frame, frame);
    case OP_OR:
        return TakeFastPath<OP_OR>(word, sp, operand, frame, frame);
    case OP_XOR:
        return TakeFastPath<OP_XOR>(word, sp, operand, frame, frame);
    case OP_NEG:
        return TakeFastPath<OP_NEG>(word, sp, operand, frame, frame);
    case OP_NOT:
        return TakeFastPath<OP_NOT>(word, sp, operand, frame, frame);
    case OP_SHL:
        return TakeFastPath<OP_SHL>(word, sp, operand, frame, frame);
    case OP_SHR:
        return TakeFastPath<OP_SHR>(word, sp, operand, frame, frame);
    case OP_POPZ:
    case OP_BREAK:
        return TakeFastPath<OP_POPZ>(word, sp, operand, frame, frame);
    default:
        return nullptr;
    }
}

// ---- fast forms ----

// How a fast form went: not taken (the stack does not fit it, and its first
// instruction goes the plain way), taken without a branch, or taken to a
// branch, which the loop counts.
enum class FormTaken
{
    kNo,
    kStepped,
    kBranched,
    // A call that left the run changed (stopped, moved, unwinding, its code
    // edited or its stack grown): the loop takes it up as after a handler.
    kHandled,
    // A kArgumentReturn whose argument goes straight back to the caller,
    // its copy counted and the pc at the return that follows it.
    kReturnsArgument,
    // An arithmetic form whose whole real, or a push form
    // (kConstantReturn, kLocalReturn) whose value, on top, the return that
    // follows it (at the pc) hands back to the caller; or that return's own
    // form (kValueReturn), the whole value on top.
    kReturnsValue,
    // A kScriptCall form: the call at the pc, which the loop takes.
    kCallsScript,
    // A kLeavesScriptCall form: its arguments written as whole values and
    // the pc at its call, which the loop takes without asking after them.
    kCallsOnWritten,
};

// The index an element form reads from its index local
// (VM_OffsetIndexOf). Read through the locals object, not the block the
// frame keeps: the form reads the object again for the array's slot
// (ArrayScopeOf), which then needs no second load nor a check for null.
[[gnu::always_inline]] inline bool LocalIndexOf(const VMJoinedStep& step, const VMFrame* frame,
                                                int32_t& index)
{
    return VM_OffsetIndexOf(frame->locals->slots[step.indexSlot], step.offset, index);
}

// The scope of an element form's instance code (VM_FastScopeOf): the
// locals' own arrays first, without the look-up of the code.
[[gnu::always_inline]] inline ZxObjectBase* ArrayScopeOf(const VMFrame* frame, int32_t instance)
{
    return instance == kTargetLocal ? frame->locals : VM_FastScopeOf(frame, instance);
}

// The element a kLocalElementAccess or kConstantElementAccess form names,
// its instance code a constant and its index one the form works out: false
// when the index fails the check or the scope has no such slot yet.
[[gnu::always_inline]] inline bool FormElementOf(const VMJoinedStep& step, const VMFrame* frame,
                                                 VMFastVariable& variable)
{
    variable.indexed = true;
    // A constant index passed the check when the form was found; checked
    // again, it is known to lie in the first row.
    if (step.shape == VMJoinedShape::kConstantElementAccess)
        variable.index = step.offset;
    else if (!LocalIndexOf(step, frame, variable.index))
        return false;
    if (static_cast<uint32_t>(variable.index) >= uint32_t{kVMArrayRowLength}) return false;
    variable.instance = step.constant;
    // The level's forms run only while its locals hold a local array's slot
    // (VM_LevelForms).
    variable.slot = step.constant == kTargetLocal
                        ? &VM_LocalSlot(frame, step.slot)
                        : VM_ScopeSlot(VM_FastScopeOf(frame, step.constant), step.slot);
    return variable.slot != nullptr;
}

// The cell a kCellAccess form and its kRowElementAccess `cell` name, the
// row and the column each read from its local and checked: false when
// either fails the check or the scope has no such slot yet.
[[gnu::always_inline]] inline bool FormCellOf(const VMJoinedStep& step, const VMJoinedStep& cell,
                                              const VMFrame* frame, VMFastVariable& variable, int32_t& row,
                                              int32_t& column)
{
    if (!LocalIndexOf(step, frame, row) || !LocalIndexOf(cell, frame, column)) return false;
    variable.indexed = true;
    variable.instance = VM_TargetOfScope(step.scope);
    // Both checked to lie in a row: the scaled row and the sum stay int32.
    variable.index = row * kVMArrayRowLength + column;
    variable.slot = VM_ScopeSlotAt(ArrayScopeOf(frame, variable.instance), cell.reference);
    return variable.slot != nullptr;
}

// The room a kCellAccess form wants: the instance code and the scaled row,
// then the column's own room.
constexpr uint32_t kCellAccessRoom = 8 + 2 * sizeof(ScriptValue) + 8;

// A value stored into the variable as a store's form would store it, were
// it pushed and popped; false, with nothing changed, where that form would not.
[[gnu::always_inline]] inline bool StoreTaken(const VMFastVariable& variable, const ScriptValue& value)
{
    ScriptValue taken;
    VM_TakeBits(taken, value);
    return VM_StoreFastVariable(variable, taken);
}

// A value stored into the cell of the kCellAccess form `store` as
// StoreInElement stores it.
[[gnu::always_inline]] inline bool StoreInCell(const VMJoinedStep& store, const VMJoinedStep* table,
                                               const ScriptValue& value, uint32_t pushed, const uint8_t* sp,
                                               int32_t& pc, const VMFrame* frame, const VMStackView* view)
{
    const VMJoinedStep& cell = *VM_JoinedStepAt(table, store.next);
    VMFastVariable variable;
    int32_t row = 0;
    int32_t column = 0;
    if (!VM_RoomFor(view, sp, pushed + kCellAccessRoom) ||
        !FormCellOf(store, cell, frame, variable, row, column) || !StoreTaken(variable, value))
        return false;
    pc = cell.next;
    return true;
}

// A value stored into the element or the cell (`kCell`) of the store form
// at `next` (a kLocalElementAccess or a kConstantElementAccess, or a
// kCellAccess) as that store's form would store it, were it pushed
// (`pushed` bytes at `sp`) and popped, and `pc` moved past the store.
// False, with nothing changed, wherever that store's form would not take
// it: the value is then pushed and the store goes its own way.
template <bool kCell>
[[gnu::always_inline]] inline bool
StoreInElement(const VMJoinedStep& step, const VMJoinedStep* table, const ScriptValue& value, uint32_t pushed,
               const uint8_t* sp, int32_t& pc, const VMFrame* frame, const VMStackView* view)
{
    const VMJoinedStep& store = *VM_JoinedStepAt(table, step.next);
    if constexpr (kCell)
    {
        return StoreInCell(store, table, value, pushed, sp, pc, frame, view);
    }
    else
    {
        VMFastVariable variable;
        // The room the value's push and the store's form would want.
        if (!VM_RoomFor(view, sp, pushed + 2 * sizeof(ScriptValue) + 8) ||
            !FormElementOf(store, frame, variable) || !StoreTaken(variable, value))
            return false;
        pc = store.next;
        return true;
    }
}

// A whole real an arithmetic form computed, its operands' entries taken off
// down to `end`, stored into the element or the cell of the store after
// the form (`takesNext`) as StoreInElement stores it.
[[gnu::always_inline]] inline bool StoreComputedReal(const VMJoinedStep& step, const VMJoinedStep* table,
                                                     double value, const uint8_t* end, int32_t& pc,
                                                     const VMFrame* frame, const VMStackView* view)
{
    const ScriptValue real = ScriptValue::Real(value);
    if (step.takesNext == VMJoinedNext::kCellStore)
        return StoreInElement<true>(step, table, real, sizeof(ScriptValue), end, pc, frame, view);
    return StoreInElement<false>(step, table, real, sizeof(ScriptValue), end, pc, frame, view);
}

// The whole real an arithmetic form computed, its operands' entries taken
// off down to `end`: stored at once into the local, the element or the cell
// of the store that follows the form, as that store's own form would store
// it, or else pushed as the form's instructions push it, for the
// instruction after them; a called level's return after the form then
// closes the level on it at once (kReturnsValue), as the return's own case
// would.
[[gnu::always_inline]] inline FormTaken LeaveWholeReal(const VMJoinedStep& step, const VMJoinedStep* table,
                                                       double value, uint8_t* end, uint8_t*& sp, int32_t& pc,
                                                       const VMFrame* frame, const VMStackView* view)
{
    // The three stores are the last of the kinds, the local's first.
    if (step.takesNext >= VMJoinedNext::kLocalStore)
    {
        if (step.takesNext == VMJoinedNext::kLocalStore)
        {
            const VMJoinedStep& store = *VM_JoinedStepAt(table, step.next);
            VM_StoreWholeSlot(VM_LocalSlot(frame, store.slot), ScriptValue::Real(value));
            sp = end;
            pc = store.next;
            return FormTaken::kStepped;
        }
        if (StoreComputedReal(step, table, value, end, pc, frame, view))
        {
            sp = end;
            return FormTaken::kStepped;
        }
    }
    sp = VM_Push(view, end, ScriptValue::Real(value), VM_TYPE_VARIABLE);
    pc = step.next;
    return step.takesNext == VMJoinedNext::kReturn && frame->depth != 0 ? FormTaken::kReturnsValue
                                                                        : FormTaken::kStepped;
}

// A value a form worked out (`real`, with the flags and kind word
// `flagsAndKind`, `pushed` bytes were it pushed) stored into the element or
// the cell of the store after the form (`takesNext`) as StoreInElement
// stores it, the form's entries taken off down to `end`: the position past
// that store, or -1 where the store's form would not take it. Out of line,
// the value's parts handed over apart: the loop's frame, which every nested
// run's stack pays for, keeps no room for a value on behalf of these
// rarer stores.
[[gnu::noinline]] int32_t StoreFormValueInElement(const VMJoinedStep& step, const VMJoinedStep* table,
                                                  double real, uint64_t flagsAndKind, uint32_t pushed,
                                                  const uint8_t* end, const VMFrame* frame,
                                                  const VMStackView* view)
{
    ScriptValue value;
    value.real = real;
    VM_SetFlagsAndKind(value, flagsAndKind);
    int32_t pc = -1;
    if (step.takesNext == VMJoinedNext::kCellStore)
        StoreInElement<true>(step, table, value, pushed, end, pc, frame, view);
    else
        StoreInElement<false>(step, table, value, pushed, end, pc, frame, view);
    return pc;
}

// The bool a comparison or a join of bools worked out, its operands'
// entries taken off down to `end`: stored at once into the local, the
// element or the cell of the store that follows the form, as that store's
// own form would store it, or else pushed as the form's instruction pushes
// it. The push wants no room: the operands took more.
[[gnu::always_inline]] inline FormTaken LeaveTruth(const VMJoinedStep& step, const VMJoinedStep* table,
                                                   bool holds, uint8_t* end, uint8_t*& sp, int32_t& pc,
                                                   const VMFrame* frame, const VMStackView* view)
{
    if (step.takesNext == VMJoinedNext::kLocalStore)
    {
        const VMJoinedStep& store = *VM_JoinedStepAt(table, step.next);
        VM_StoreWholeSlot(VM_LocalSlot(frame, store.slot), VM_TruthValue(int32_t{holds}));
        sp = end;
        pc = store.next;
        return FormTaken::kStepped;
    }
    if (step.takesNext != VMJoinedNext::kNothing)
    {
        const ScriptValue truth = VM_TruthValue(int32_t{holds});
        const int32_t past =
            StoreFormValueInElement(step, table, truth.real, VM_FlagsAndKindOf(truth), 4, end, frame, view);
        if (past >= 0)
        {
            sp = end;
            pc = past;
            return FormTaken::kStepped;
        }
    }
    sp = VM_Push(view, end, int32_t{holds}, VM_TYPE_BOOL);
    pc = step.next;
    return FormTaken::kStepped;
}

// A negation form's whole real stored into the local, the element or the
// cell of the store after the form (`takesNext`), as that store's own form
// would store it, its entry taken off down to `end`: the position past
// that store, or -1 where the form takes no store or the store's form
// would not take it.
[[gnu::always_inline]] inline int32_t StoreNegatedReal(const VMJoinedStep& step, const VMJoinedStep* table,
                                                       double real, uint64_t flagsAndKind, const uint8_t* end,
                                                       const VMFrame* frame, const VMStackView* view)
{
    // The three stores are the last of the kinds, the local's first.
    if (step.takesNext < VMJoinedNext::kLocalStore) return -1;
    if (step.takesNext != VMJoinedNext::kLocalStore)
        return StoreFormValueInElement(step, table, real, flagsAndKind, sizeof(ScriptValue), end, frame,
                                       view);
    const VMJoinedStep& store = *VM_JoinedStepAt(table, step.next);
    ScriptValue value;
    value.real = real;
    VM_SetFlagsAndKind(value, flagsAndKind);
    VM_StoreWholeSlot(VM_LocalSlot(frame, store.slot), value);
    return store.next;
}

// Past a negation form whose whole value lies on top for the instruction
// after it; a called level's return after the form then closes the level
// on it at once (kReturnsValue), as the return's own case would.
[[gnu::always_inline]] inline FormTaken PastNegatedValue(const VMJoinedStep& step, int32_t& pc,
                                                         const VMFrame* frame)
{
    pc = step.next;
    return step.takesNext == VMJoinedNext::kReturn && frame->depth != 0 ? FormTaken::kReturnsValue
                                                                        : FormTaken::kStepped;
}

// Past a push form (kConstantReturn, kLocalReturn) that `pushed` took, the
// script's return after it at the pc: a called level closes on the pushed
// value at once (kReturnsValue), as the return's own case would.
[[gnu::always_inline]] inline FormTaken PastReturnedPush(FormTaken pushed, const VMFrame* frame)
{
    return pushed == FormTaken::kStepped && frame->depth != 0 ? FormTaken::kReturnsValue : pushed;
}

// neg of the number on top, negated where it lies as the instruction's fast
// path negates it (a whole value keeps its kind word and flags); a whole
// real then goes on into the store after the form as an arithmetic form's
// does, the stores taking a real alone. Anything else goes the plain way.
[[gnu::always_inline]] inline FormTaken TakeNegation(const VMJoinedStep& step, const VMJoinedStep* table,
                                                     uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                     const VMStackView* view)
{
    if (VM_FastUnary<OP_NEG>(step.word, sp, view) == nullptr) return FormTaken::kNo;
    // Only a whole value's negation takes a store.
    if (step.takesNext >= VMJoinedNext::kLocalStore)
    {
        const uint64_t flagsAndKind = VM_Read<uint64_t>(sp + offsetof(ScriptValue, flags));
        const int32_t past = ((flagsAndKind >> 32) & VALUE_KIND_MASK) == VALUE_KIND_REAL
                                 ? StoreNegatedReal(step, table, VM_Read<double>(sp), flagsAndKind,
                                                    sp + sizeof(ScriptValue), frame, view)
                                 : -1;
        if (past >= 0)
        {
            sp += sizeof(ScriptValue);
            pc = past;
            return FormTaken::kStepped;
        }
    }
    return PastNegatedValue(step, pc, frame);
}

// An argument holding a real that a constant's arithmetic or comparison
// takes at once (a script's n - 1, its n < 2): its copy never stored, and
// only the arithmetic's value, which may be pushed, wanting room.
[[gnu::always_inline]] inline FormTaken TakeArgumentForm(const VMJoinedStep& step, const VMJoinedStep* table,
                                                         uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                         const VMStackView* view)
{
    const ScriptValue* argument = VM_RealArgument(step.argumentNumber);
    if (argument == nullptr) return FormTaken::kNo;
    if (step.shape == VMJoinedShape::kArgumentTest)
    {
        const bool holds =
            VM_CompareReals(VM_ComparisonKind(step.word), argument->real, static_cast<double>(step.constant));
        pc = holds == step.onTrue ? step.target : step.next;
        return FormTaken::kBranched;
    }
    if (!VM_RoomFor(view, sp, sizeof(ScriptValue))) return FormTaken::kNo;
    const double value = VM_DoubleConstantOperation(VM_Opcode(step.word), argument->real, step.constant);
    return LeaveWholeReal(step, table, value, sp, sp, pc, frame, view);
}

// An argument pushed alone, as push.b's own fast path pushes it; a real
// that the kLocalStore at `next` takes goes straight into that local, as
// the store's form would store its copy (`var i = argument0`).
[[gnu::always_inline]] inline FormTaken TakeArgumentPush(const VMJoinedStep& step, const VMJoinedStep* table,
                                                         uint8_t*& sp, int32_t& pc, VMFrame* frame,
                                                         const VMStackView* view)
{
    const ScriptValue* argument = VM_ArgumentInPlace(step.argumentNumber);
    if (argument == nullptr) return FormTaken::kNo;
    if (step.takesNext == VMJoinedNext::kLocalStore && argument->Kind() == VALUE_KIND_REAL &&
        VM_RoomFor(view, sp, sizeof(ScriptValue)))
    {
        const VMJoinedStep& store = *VM_JoinedStepAt(table, step.next);
        VM_StoreWholeSlot(VM_LocalSlot(frame, store.slot), *argument);
        pc = store.next;
        return FormTaken::kStepped;
    }
    uint8_t* const pushed = VM_PushArgument(sp, *argument, view);
    if (pushed == nullptr) return FormTaken::kNo;
    sp = pushed;
    pc = step.next;
    return FormTaken::kStepped;
}

// A kArgumentCopies form: the copies of real arguments into locals, one
// after another, each as the kArgumentPush form takes its own, up to the
// last of them (a kArgumentPush); an argument that is not a real stops
// them at its own form.
[[gnu::always_inline]] inline FormTaken TakeArgumentCopies(const VMJoinedStep& step,
                                                           const VMJoinedStep* table, int32_t& pc,
                                                           VMFrame* frame, const VMStackView* view,
                                                           uint8_t* sp)
{
    const ScriptValue* argument = VM_RealArgument(step.argumentNumber);
    // The room each copy's plain push would want, the same for every one.
    if (argument == nullptr || !VM_RoomFor(view, sp, sizeof(ScriptValue))) return FormTaken::kNo;
    const VMJoinedStep* copy = &step;
    for (;;)
    {
        const VMJoinedStep& store = *VM_JoinedStepAt(table, copy->next);
        VM_StoreWholeSlot(VM_LocalSlot(frame, store.slot), *argument);
        pc = store.next;
        if (copy->shape != VMJoinedShape::kArgumentCopies) return FormTaken::kStepped;
        copy = VM_JoinedStepAt(table, pc);
        argument = VM_RealArgument(copy->argumentNumber);
        if (argument == nullptr) return FormTaken::kStepped;
    }
}

// A script's `return argument0`: the argument goes back without the push,
// as the return's own case would take it; the run's first level returns
// the plain way.
[[gnu::always_inline]] inline FormTaken TakeArgumentReturn(const VMJoinedStep& step, int32_t& pc,
                                                           const VMFrame* frame)
{
    const ScriptValue* argument = VM_ArgumentInPlace(step.argumentNumber);
    if (argument == nullptr || frame->depth == 0) return FormTaken::kNo;
    VM_CountArgumentCopy(*argument);
    pc = step.next;
    return FormTaken::kReturnsArgument;
}

// Whether the branch about to be counted is one that pumps the window: the
// form that would count it leaves it to the dispatch loop, which pumps.
inline bool PumpsAtNextBranch(uint32_t branches)
{
    return ((branches + 1) & 0xFFF) == 0;
}

// Whether one of the next `count` branches to be counted pumps the window.
inline bool PumpsWithin(uint32_t branches, uint32_t count)
{
    return (branches & 0xFFF) + count > 0xFFF;
}

// A loop's test that a step back lands on (at `pc`), taken in the same step:
// the b's branch counted here, unless that count pumps the window, which then
// comes before the test as it would apart. `holds` tells the test's outcome;
// where it goes when it holds is the step back's own copy.
[[gnu::always_inline]] inline FormTaken TakeTestAfterStepBack(const VMJoinedStep& stepBack,
                                                              const VMJoinedStep& test, int32_t& pc,
                                                              uint32_t& branches, bool holds)
{
    if (PumpsAtNextBranch(branches)) return FormTaken::kBranched;
    ++branches;
    if (holds)
        pc = stepBack.whenHolds;
    else
        pc = test.onTrue ? test.next : test.target;
    return FormTaken::kBranched;
}

// Whether a whole variable's real, `value`, passes a kVariableTest.
[[gnu::always_inline]] inline bool VariableTestHolds(const VMJoinedStep& test, double value)
{
    return VM_CompareReals(VM_ComparisonKind(test.word), value, static_cast<double>(test.constant));
}

// The instance whose variables a scope of self or other names: a select,
// not a third way for the loop to tell apart.
[[gnu::always_inline]] inline ZxObjectBase* InstanceOfScope(VMJoinedScope scope, const VMFrame* frame)
{
    return scope == VMJoinedScope::kOther ? frame->other : VM_SelfObject(frame);
}

// The whole variable a kVariable form names, when its scope is made and has
// it among its own slots.
[[gnu::always_inline]] inline ScriptValue* VariableSlotOf(const VMJoinedStep& step, const VMFrame* frame)
{
    switch (step.scope)
    {
    case VMJoinedScope::kLocal:
        return &VM_LocalSlot(frame, step.slot);
    case VMJoinedScope::kGlobal:
        return VM_ScopeSlot(g_GlobalObject, step.slot);
    default:
        return VM_ScopeSlot(InstanceOfScope(step.scope, frame), step.slot);
    }
}

// A form's step past the instruction it took, whose fast path left the
// stack at `done`; null leaves the instruction to go its own way.
[[gnu::always_inline]] inline FormTaken SteppedTo(uint8_t* done, const VMJoinedStep& step, uint8_t*& sp,
                                                  int32_t& pc)
{
    if (done == nullptr) return FormTaken::kNo;
    sp = done;
    pc = step.next;
    return FormTaken::kStepped;
}

// The same for a variable's read or store past its handler: one whose
// getter or setter changed the run hands it to the loop as a handler would.
[[gnu::always_inline]] inline FormTaken SteppedByVariable(const VMVariableTaken& taken,
                                                          const VMJoinedStep& step, uint8_t*& sp, int32_t& pc)
{
    if (taken.sp == nullptr) return FormTaken::kNo;
    sp = taken.sp;
    if (!taken.runAsItWas) [[unlikely]]
        return FormTaken::kHandled;
    pc = step.next;
    return FormTaken::kStepped;
}

// pop.v.v, pop.v.i or pop.v.b into a whole instance variable or a global
// (kInstanceStore) as the pop's fast path stores it.
[[gnu::always_inline]] inline FormTaken TakeInstanceStore(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                          const VMFrame* frame, const VMStackView* view)
{
    VMFastVariable variable;
    variable.instance = VM_TargetOfScope(step.scope);
    variable.slot = VM_ScopeSlot(step.scope == VMJoinedScope::kGlobal ? g_GlobalObject
                                                                      : InstanceOfScope(step.scope, frame),
                                 step.slot);
    if (variable.slot == nullptr) return FormTaken::kNo;
    return SteppedTo(VM_PopFastVariable(step.word, variable, sp, view), step, sp, pc);
}

// An in-place update's read (kAddressCopyRead) of any variable: the one its
// address on top names, read where the address lies and its copy pushed
// above it, as dup's and push.v's fast paths would leave the stack; null
// where they would not. Out of line, as the update's store is: the loop's
// frame keeps no room for the variable they find.
[[gnu::noinline]] uint8_t* ReadAnyThroughAddress(const VMJoinedStep& step, uint8_t* sp, const VMFrame* frame,
                                                 const VMStackView* view)
{
    uint8_t* address = sp;
    VMFastVariable variable;
    if (!VM_TakeFastVariable(step.word, step.reference, frame, view, address, variable)) return nullptr;
    return VM_PushFastVariable(variable, sp, view);
}

// The whole real the arithmetic form `use` (a kConstantStep or a
// kOperandStep) makes of a whole real `left` and its right operand, as its
// own form makes it; false where that form would not take it.
[[gnu::always_inline]] inline bool SteppedReal(const VMJoinedStep& use, double left, const VMFrame* frame,
                                               double& value)
{
    const uint32_t opcode = VM_Opcode(use.word);
    if (use.shape == VMJoinedShape::kConstantStep)
    {
        value = VM_DoubleConstantOperation(opcode, left, use.constant);
        return true;
    }
    double right = 0;
    if (use.operand == VMJoinedOperand::kConstant)
    {
        right = use.real;
    }
    else
    {
        const ScriptValue& local = VM_LocalSlot(frame, use.slot);
        if (local.Kind() != VALUE_KIND_REAL) return false;
        right = local.real;
    }
    if (!VM_RealOperandsTaken(opcode, left, right)) return false;
    value = VM_RealOperation(opcode, left, right);
    return true;
}

// The same read, an owned array's real (what counters and grids update)
// pushed without the general read's look at every kind it may find; or,
// for a whole update (kUpdateInPlace) whose arithmetic takes that real, the
// result stored straight into the element, as the arithmetic's and the
// store's forms would leave it, and the stack past the address: above the
// stack it was given, where a read leaves it below. The general read is a
// call of its own, so that this one saves no registers.
[[gnu::noinline]] uint8_t* ReadThroughAddress(const VMJoinedStep& step, const VMJoinedStep* table,
                                              uint8_t* sp, const VMFrame* frame, const VMStackView* view)
{
    ScriptValue* element = VM_OwnRealElementAtAddress(step.reference, frame, view, sp);
    if (element == nullptr) return ReadAnyThroughAddress(step, sp, frame, view);
    double stepped = 0;
    if (step.takesNext == VMJoinedNext::kUpdateInPlace &&
        SteppedReal(*VM_JoinedStepAt(table, step.next), element->real, frame, stepped))
    {
        g_ArrayIndexError.failed = false;
        VM_TakeCopyBits(*element, ScriptValue::Real(stepped));
        return sp + 2 * sizeof(int32_t);
    }
    if (!VM_RoomFor(view, sp, sizeof(ScriptValue))) return ReadAnyThroughAddress(step, sp, frame, view);
    g_ArrayIndexError.failed = false;
    return VM_PushCopyBits(view, sp, *element);
}

// A kAddressCopyRead form: the read, or the whole update it starts, which
// goes on past the update's store.
[[gnu::always_inline]] inline FormTaken TakeAddressCopyRead(const VMJoinedStep& step,
                                                            const VMJoinedStep* table, uint8_t*& sp,
                                                            int32_t& pc, const VMFrame* frame,
                                                            const VMStackView* view)
{
    uint8_t* done = ReadThroughAddress(step, table, sp, frame, view);
    if (done == nullptr) return FormTaken::kNo;
    pc = done > sp ? step.target : step.next;
    sp = done;
    return FormTaken::kStepped;
}

// An in-place update's store (kValueFirstStore) of any value as the pop's
// fast path stores it.
[[gnu::noinline]] uint8_t* StoreAnyAboveAddress(const VMJoinedStep& step, uint8_t* sp, const VMFrame* frame,
                                                const VMStackView* view)
{
    return VM_FastPopVariableOf(step.word, step.reference, sp, frame, view);
}

// The same, a real stored over an owned array's real straight into the
// element, as the general store would put it there.
[[gnu::noinline]] uint8_t* StoreAboveAddress(const VMJoinedStep& step, uint8_t* sp, const VMFrame* frame,
                                             const VMStackView* view)
{
    if (VM_Type2(step.word) != VM_TYPE_VARIABLE || !VM_EntryIs(view, sp, VM_TYPE_VARIABLE) ||
        VM_Read<ScriptValue>(sp).Kind() != VALUE_KIND_REAL)
        return StoreAnyAboveAddress(step, sp, frame, view);
    uint8_t* const address = sp + sizeof(ScriptValue);
    ScriptValue* element = VM_OwnRealElementAtAddress(step.reference, frame, view, address);
    if (element == nullptr) return StoreAnyAboveAddress(step, sp, frame, view);
    g_ArrayIndexError.failed = false;
    VM_TakeCopyBits(*element, VM_Read<ScriptValue>(sp));
    return address + 2 * sizeof(int32_t);
}

// A whole variable holding a real, read and at once compared with a
// constant or stepped by it and stored back (a compiler's `i < n` and
// `i += 1`), the store as the variable's pop makes it: the stack never
// touched, so no room asked for.
// A step back to the variable's own test (in `table`) takes the test too,
// on the real just stored.
[[gnu::always_inline]] inline FormTaken TakeVariableForm(const VMJoinedStep& step, const VMJoinedStep* table,
                                                         int32_t& pc, const VMFrame* frame,
                                                         uint32_t& branches)
{
    ScriptValue* slot = VariableSlotOf(step, frame);
    if (slot == nullptr || slot->Kind() != VALUE_KIND_REAL) return FormTaken::kNo;
    if (step.shape == VMJoinedShape::kVariableTest)
    {
        pc = VariableTestHolds(step, slot->real) == step.onTrue ? step.target : step.next;
        return FormTaken::kBranched;
    }
    const ScriptValue value =
        ScriptValue::Real(VM_DoubleConstantOperation(VM_Opcode(step.word), slot->real, step.constant));
    if (step.scope == VMJoinedScope::kGlobal)
        VM_StoreGlobalNumber(*slot, value);
    else
        VM_StoreWholeSlot(*slot, value);
    if (step.shape == VMJoinedShape::kVariableStep)
    {
        pc = step.next;
        return FormTaken::kStepped;
    }
    pc = step.target;
    if (step.takesNext != VMJoinedNext::kTestAtTarget) return FormTaken::kBranched;
    const VMJoinedStep& test = *VM_JoinedStepAt(table, step.target);
    return TakeTestAfterStepBack(step, test, pc, branches, VariableTestHolds(test, value.real));
}

// A kVariableTruth form: a whole variable holding a real compared with the
// constant, the bool stored into the local as the pop stores it, after the
// read, which the local may be.
[[gnu::always_inline]] inline FormTaken TakeVariableTruth(const VMJoinedStep& step, int32_t& pc,
                                                          const VMFrame* frame)
{
    const ScriptValue* slot = VariableSlotOf(step, frame);
    if (slot == nullptr || slot->Kind() != VALUE_KIND_REAL) return FormTaken::kNo;
    const bool holds = VariableTestHolds(step, slot->real);
    VM_StoreWholeSlot(VM_LocalSlot(frame, step.indexSlot), VM_TruthValue(int32_t{holds}));
    pc = step.next;
    return FormTaken::kStepped;
}

// A whole variable holding a real and an int32 constant's arithmetic, the
// result left on the stack as the three instructions' fast paths leave it.
[[gnu::always_inline]] inline FormTaken TakeVariableConstant(const VMJoinedStep& step,
                                                             const VMJoinedStep* table, uint8_t*& sp,
                                                             int32_t& pc, const VMFrame* frame,
                                                             const VMStackView* view)
{
    const ScriptValue* slot = VariableSlotOf(step, frame);
    if (slot == nullptr || slot->Kind() != VALUE_KIND_REAL ||
        !VM_RoomFor(view, sp, sizeof(ScriptValue) + 8) ||
        !VM_RealOperandsTaken(VM_Opcode(step.word), slot->real, step.constant))
        return FormTaken::kNo;
    const double value = VM_DoubleConstantOperation(VM_Opcode(step.word), slot->real, step.constant);
    return LeaveWholeReal(step, table, value, sp, sp, pc, frame, view);
}

// An element's access with its index converted and checked in the same
// step: the index a whole real on top (kElementAccess), that real a column
// added to its row's scaled index under it (kRowElementAccess), or the index
// worked out by the form, the instance code a constant
// (kLocalElementAccess, kConstantElementAccess). Taken only where the
// access's own fast path takes it and the index passes the check, with the
// room the instructions' fast paths would want; else the plain way, which
// computes, converts, checks and reports.
// `kLocalIndex`: the index (or column) is read from the local that the form
// pushes, else off the top.
template <bool kLocalIndex>
[[gnu::always_inline]] inline FormTaken TakeElementAccess(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                          const VMFrame* frame, const VMStackView* view)
{
    VMFastVariable variable;
    variable.indexed = true;
    uint8_t* at = sp;
    // The room for the instance code, the local and its offset's constant
    // the instructions would push, and the element's copy.
    if (!VM_RoomFor(view, sp, 2 * sizeof(ScriptValue) + 8)) return FormTaken::kNo;
    if (step.shape == VMJoinedShape::kElementAccess || step.shape == VMJoinedShape::kRowElementAccess)
    {
        bool checked = false;
        if constexpr (kLocalIndex)
        {
            checked = LocalIndexOf(step, frame, variable.index);
        }
        else
        {
            checked = VM_EntryIs(view, sp, VM_TYPE_VARIABLE) &&
                      VM_CheckedIndexOf(VM_Read<ScriptValue>(sp), variable.index);
            at += sizeof(ScriptValue);
        }
        if (!checked) return FormTaken::kNo;
        // The row's index under the column is taken as add.i.i takes its
        // left operand: any 4 bytes of the level that start no string or
        // whole value.
        if (step.shape == VMJoinedShape::kRowElementAccess)
        {
            if (VM_StackUsed(view, at) < 4 || VM_HoldsReference(*VM_TagAt(view, at))) return FormTaken::kNo;
            variable.index = VM_Int32Operation<OP_ADD>(VM_Read<int32_t>(at), variable.index);
            at += 4;
        }
        if (!VM_TakeFastScope(step.word, step.reference, frame, view, at, variable)) return FormTaken::kNo;
    }
    else if (!FormElementOf(step, frame, variable))
    {
        return FormTaken::kNo;
    }
    uint8_t* done = VM_Opcode(step.word) == OP_PUSH ? VM_PushFastVariable(variable, at, view)
                                                    : VM_PopFastVariable(step.word, variable, at, view);
    if (done == nullptr) return FormTaken::kNo;
    sp = done;
    pc = step.next;
    return FormTaken::kStepped;
}

// The push of a kArgumentElement or kArgumentElementOnTop form:
// `argument[k]` read from the running level's arguments as its row's
// getter reads it, the index worked out as the element forms work it out,
// with the room the instructions' fast paths would want; null leaves it to
// the plain way, which checks, reads and reports. Out of line, and handed
// the stack pointer by value: the call costs the read little, and neither
// its work nor the loop's own registers go to the loop's frame.
[[gnu::noinline]] uint8_t* PushArgumentElement(const VMJoinedStep& step, uint8_t* sp, const VMFrame* frame,
                                               const VMStackView* view)
{
    if (!VM_RoomFor(view, sp, 2 * sizeof(ScriptValue) + 8)) return nullptr;
    int32_t code = step.constant;
    int32_t index = step.offset;
    if (step.shape == VMJoinedShape::kArgumentElementOnTop)
    {
        if (!VM_EntryIs(view, sp, VM_TYPE_VARIABLE) || !VM_CheckedIndexOf(VM_Read<ScriptValue>(sp), index))
            return nullptr;
        sp += sizeof(ScriptValue);
        code = VM_Immediate16(step.word);
        if ((step.reference & kVMRefInstanceInWord) == 0 && !VM_TakeInt32Entry(view, sp, code))
            return nullptr;
    }
    else if (step.operand == VMJoinedOperand::kLocal && !LocalIndexOf(step, frame, index))
    {
        return nullptr;
    }
    return VM_PushArgumentElement(code, index, sp, view);
}

// The push of a kArgumentCount form: the count pushed as argument_count's
// getter answers it; null without the room. Out of line as
// PushArgumentElement is: the value it pushes wants no place in the
// loop's frame.
[[gnu::noinline]] uint8_t* PushArgumentCount(uint8_t* sp, const VMStackView* view)
{
    if (!VM_RoomFor(view, sp, sizeof(ScriptValue))) return nullptr;
    return VM_Push(view, sp, ScriptValue::Real(g_ArgumentCount), VM_TYPE_VARIABLE);
}

// The element a kLocalElementAccess or kConstantElementAccess push would
// read; null when there is none.
[[gnu::always_inline]] inline const ScriptValue* FormElementAt(const VMJoinedStep& step, const VMFrame* frame)
{
    VMFastVariable variable;
    if (!FormElementOf(step, frame, variable)) return nullptr;
    return VM_ElementAt(*variable.slot, variable.index);
}

// The same element when it holds a real; null for anything else.
[[gnu::always_inline]] inline const ScriptValue* FormElementReal(const VMJoinedStep& step,
                                                                 const VMFrame* frame)
{
    const ScriptValue* value = FormElementAt(step, frame);
    return value != nullptr && value->Kind() == VALUE_KIND_REAL ? value : nullptr;
}

// The copy that push would make of its element, taken before anything is
// stored (a store may write the very element or the array's holder), when
// the element holds a real: false for anything else. Its words are read
// once and its kind tested on the copy, so that the store after it knows
// the kind it stores.
[[gnu::always_inline]] inline bool FormElementRealCopy(const VMJoinedStep& step, const VMFrame* frame,
                                                       ScriptValue& copy)
{
    const ScriptValue* value = FormElementAt(step, frame);
    if (value == nullptr) return false;
    VM_TakeCopyBits(copy, *value);
    return copy.Kind() == VALUE_KIND_REAL;
}

// The branch `test` (a comparison and its bt or bf) takes for its
// operands, read from elements where they lie: the index error cleared as
// their pushes clear it.
[[gnu::always_inline]] inline void BranchOnElements(const VMJoinedStep& test, double left, double right,
                                                    int32_t& pc)
{
    g_ArrayIndexError.failed = false;
    const bool holds = VM_CompareReals(VM_ComparisonKind(test.word), left, right);
    pc = holds == test.onTrue ? test.target : test.next;
}

// A kElementCompare form: two elements that hold reals compared where they
// lie and the branch after the comparison taken, as the two pushes' forms
// and the comparison's would take them, the stack untouched. False, with
// nothing changed, for anything else, which goes the plain way from the
// left element's push.
[[gnu::always_inline]] inline bool TakeElementCompare(const VMJoinedStep& step, const VMJoinedStep* table,
                                                      int32_t& pc, const VMFrame* frame)
{
    const VMJoinedStep& right = *VM_JoinedStepAt(table, step.next);
    const ScriptValue* leftValue = FormElementReal(step, frame);
    const ScriptValue* rightValue = leftValue != nullptr ? FormElementReal(right, frame) : nullptr;
    if (rightValue == nullptr) return false;
    BranchOnElements(*VM_JoinedStepAt(table, right.next), leftValue->real, rightValue->real, pc);
    return true;
}

// The cell a kCellAccess form and its kRowElementAccess `cell` would push,
// when it holds a real; null for anything else.
[[gnu::always_inline]] inline const ScriptValue* FormCellReal(const VMJoinedStep& step,
                                                              const VMJoinedStep& cell, const VMFrame* frame)
{
    int32_t row = 0;
    int32_t column = 0;
    if (!LocalIndexOf(step, frame, row) || !LocalIndexOf(cell, frame, column)) return nullptr;
    const ScriptValue* holder =
        VM_ScopeSlotAt(ArrayScopeOf(frame, VM_TargetOfScope(step.scope)), cell.reference);
    const ScriptValue* value = holder != nullptr ? VM_CellAt(*holder, row, column) : nullptr;
    return value != nullptr && value->Kind() == VALUE_KIND_REAL ? value : nullptr;
}

// The real of the element that `push` reads (a kLocalElementAccess or
// kConstantElementAccess push) or, `cell`, of the cell that `push`, a cell's
// form, and its kRowElementAccess at `next` read; null for anything else.
// `last` is the push that a comparison of it follows.
[[gnu::always_inline]] inline const ScriptValue* ComparedReal(const VMJoinedStep& push, bool cell,
                                                              const VMJoinedStep* table, const VMFrame* frame,
                                                              const VMJoinedStep*& last)
{
    last = &push;
    if (!cell) return FormElementReal(push, frame);
    last = VM_JoinedStepAt(table, push.next);
    return FormCellReal(push, *last, frame);
}

// The right operand of a kConstantTest or kOperandTest `test`: its
// constant, or its whole local when that holds a real; false for anything
// else.
[[gnu::always_inline]] inline bool TestOperandReal(const VMJoinedStep& test, const VMFrame* frame,
                                                   double& right)
{
    if (test.shape == VMJoinedShape::kConstantTest)
    {
        right = test.constant;
        return true;
    }
    if (test.operand == VMJoinedOperand::kConstant)
    {
        right = test.real;
        return true;
    }
    const ScriptValue& local = VM_LocalSlot(frame, test.slot);
    if (local.Kind() != VALUE_KIND_REAL) return false;
    right = local.real;
    return true;
}

// A kElementOperandTest or kCellOperandTest form: an element or a cell
// that holds a real compared where it lies with the constant or the local
// of the test after its push and that test's branch taken, as the push's
// form and the test's would take them, the stack untouched. False, with
// nothing changed, for anything else, which goes the plain way from the
// form's start.
[[gnu::always_inline]] inline bool TakeOperandTestOf(const VMJoinedStep& step, const VMJoinedStep* table,
                                                     int32_t& pc, const VMFrame* frame)
{
    const VMJoinedStep* push = nullptr;
    const ScriptValue* value =
        ComparedReal(step, step.shape == VMJoinedShape::kCellOperandTest, table, frame, push);
    if (value == nullptr) return false;
    const VMJoinedStep& test = *VM_JoinedStepAt(table, push->next);
    double right = 0;
    if (!TestOperandReal(test, frame, right)) return false;
    BranchOnElements(test, value->real, right, pc);
    return true;
}

// A kOperandElementTest form: the real of its local compared where it lies
// with the real of the element or the cell pushed at `next`, and the
// branch after the comparison taken, as the pushes' forms and the
// comparison's would take them, the stack untouched. False, with nothing
// changed, for anything else, which goes the plain way from the local's
// push.
[[gnu::always_inline]] inline bool TakeOperandElementTest(const VMJoinedStep& step, const VMJoinedStep* table,
                                                          int32_t& pc, const VMFrame* frame)
{
    const ScriptValue& local = VM_LocalSlot(frame, step.slot);
    if (local.Kind() != VALUE_KIND_REAL) return false;
    const VMJoinedStep& push = *VM_JoinedStepAt(table, step.next);
    const VMJoinedStep* last = nullptr;
    const ScriptValue* value =
        ComparedReal(push, push.shape == VMJoinedShape::kCellAccess, table, frame, last);
    if (value == nullptr) return false;
    BranchOnElements(*VM_JoinedStepAt(table, last->next), local.real, value->real, pc);
    return true;
}

// A kElementToLocal form: the element's real stored into the local of the
// kLocalStore at `next` as that store's form would store its pushed copy,
// the stack untouched. False, with nothing changed, for anything else (a
// string, an element missing, an index the check refuses), which goes the
// plain way from the push.
[[gnu::always_inline]] inline bool TakeElementToLocal(const VMJoinedStep& step, const VMJoinedStep* table,
                                                      int32_t& pc, const VMFrame* frame)
{
    const VMJoinedStep& store = *VM_JoinedStepAt(table, step.next);
    ScriptValue copy;
    if (!FormElementRealCopy(step, frame, copy)) return false;
    VM_StoreWholeSlot(VM_LocalSlot(frame, store.slot), copy);
    pc = store.next;
    return true;
}

// A kElementToElement form: the real of the element its push reads stored
// into the element of the store at `next` as that store's form would store
// the pushed copy, with the room the push and the store would want. False,
// with nothing changed, for anything else (a string, an element missing, an
// index either check refuses, a store the form leaves to its handler),
// which goes the plain way from the push.
template <bool kCell>
[[gnu::always_inline]] inline bool TakeElementToElement(const VMJoinedStep& step, const VMJoinedStep* table,
                                                        const uint8_t* sp, int32_t& pc, const VMFrame* frame,
                                                        const VMStackView* view)
{
    ScriptValue copy;
    return FormElementRealCopy(step, frame, copy) &&
           StoreInElement<kCell>(step, table, copy, sizeof(ScriptValue), sp, pc, frame, view);
}

// A kCellAccess form: the row and the column each read from its local,
// converted and checked, and the cell they name read or stored as the
// kInstanceRowIndex's form and the kRowElementAccess's at `next` would take
// them, with the room those would want. Anything else goes the plain way,
// which computes, checks and reports.
[[gnu::always_inline]] inline FormTaken TakeCellAccess(const VMJoinedStep& step, const VMJoinedStep* table,
                                                       uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                       const VMStackView* view)
{
    const VMJoinedStep& cell = *VM_JoinedStepAt(table, step.next);
    VMFastVariable variable;
    int32_t row = 0;
    int32_t column = 0;
    if (!VM_RoomFor(view, sp, kCellAccessRoom) || !FormCellOf(step, cell, frame, variable, row, column))
        return FormTaken::kNo;
    // A read finds its cell by the row and the column themselves.
    uint8_t* done = VM_Opcode(cell.word) == OP_PUSH
                        ? VM_PushReadValue(VM_CellAt(*variable.slot, row, column), sp, view)
                        : VM_PopFastVariable(cell.word, variable, sp, view);
    if (done == nullptr) return FormTaken::kNo;
    sp = done;
    pc = cell.next;
    return FormTaken::kStepped;
}

// An index converted and checked in one step, as conv.v.i's and the
// check's fast paths take it: a whole real on top, or in the local the form
// pushes (`kLocalIndex`); a kRowIndex form's then scaled as mul.i.i scales
// it, and a kInstanceRowIndex's pushed over the instance code its scope
// stands for. Anything else goes the plain way, which converts, checks and
// reports.
template <bool kLocalIndex>
[[gnu::always_inline]] inline FormTaken TakeCheckedIndex(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                         const VMFrame* frame, const VMStackView* view)
{
    int32_t index = 0;
    uint8_t* at = sp;
    // The room the instructions' fast paths would want, the local's push
    // and its offset's constant first.
    if (!VM_RoomFor(view, sp, (kLocalIndex ? 2 : 1) * sizeof(ScriptValue) + 8)) return FormTaken::kNo;
    if constexpr (kLocalIndex)
    {
        if (!LocalIndexOf(step, frame, index)) return FormTaken::kNo;
    }
    else
    {
        if (!VM_EntryIs(view, sp, VM_TYPE_VARIABLE) || !VM_CheckedIndexOf(VM_Read<ScriptValue>(sp), index))
            return FormTaken::kNo;
        at += sizeof(ScriptValue);
    }
    if (step.shape == VMJoinedShape::kRowIndex || step.shape == VMJoinedShape::kInstanceRowIndex)
        index = VM_Int32Operation<OP_MUL>(index, step.constant);
    if (step.shape == VMJoinedShape::kInstanceRowIndex)
        at = VM_Push(view, at, VM_TargetOfScope(step.scope), VM_TYPE_INT32);
    sp = VM_Push(view, at, index, VM_TYPE_INT32);
    pc = step.next;
    return FormTaken::kStepped;
}

// Two whole locals holding numbers (reals or stored truths), their
// comparison branched on, or their arithmetic pushed when the left one
// holds a real (a truth there gives the result its kind, which the
// instructions' fast paths make), as the instructions' fast paths would;
// `holds` answers the comparison, which wants no room.
[[gnu::always_inline]] inline FormTaken TakeLocalPair(const VMJoinedStep& step, const VMJoinedStep* table,
                                                      uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                      const VMStackView* view, bool& holds)
{
    const ScriptValue& left = VM_LocalSlot(frame, step.slot);
    const ScriptValue& right = VM_LocalSlot(frame, step.indexSlot);
    if (!VM_HoldsNumber(left) || !VM_HoldsNumber(right)) return FormTaken::kNo;
    if (step.shape == VMJoinedShape::kLocalPairTest)
    {
        holds = VM_CompareReals(VM_ComparisonKind(step.word), left.real, right.real);
        return FormTaken::kBranched;
    }
    const uint32_t opcode = VM_Opcode(step.word);
    if (left.Kind() != VALUE_KIND_REAL) return FormTaken::kNo;
    if (!VM_RoomFor(view, sp, 2 * sizeof(ScriptValue)) ||
        !VM_RealOperandsTaken(opcode, left.real, right.real))
        return FormTaken::kNo;
    return LeaveWholeReal(step, table, VM_RealOperation(opcode, left.real, right.real), sp, sp, pc, frame,
                          view);
}

// The right operand of a kOperand form as the push's fast path would push
// it, with the room that push wants where the form's value may be pushed
// (a test's comparison pushes nothing); false when it would not.
[[gnu::always_inline]] inline bool TakeRightOperand(const VMJoinedStep& step, const uint8_t* sp,
                                                    const VMFrame* frame, const VMStackView* view,
                                                    VMNumberEntry& right)
{
    const bool pushes = step.shape != VMJoinedShape::kOperandTest;
    if (step.operand == VMJoinedOperand::kConstant)
    {
        right = {step.real, 8, false, VALUE_KIND_REAL};
        return !pushes || VM_RoomFor(view, sp, 8);
    }
    const ScriptValue& slot = VM_LocalSlot(frame, step.slot);
    if (slot.Kind() != VALUE_KIND_REAL || (pushes && !VM_RoomFor(view, sp, sizeof(ScriptValue))))
        return false;
    right = {slot.real, sizeof(ScriptValue), true, VALUE_KIND_REAL};
    return true;
}

// A number operand taken on the right by the arithmetic or comparison after
// its push, the number entry on top as the left, as the push's and the
// instruction's fast paths would compute them: the operand never stored.
// `holds` answers a comparison.
[[gnu::always_inline]] inline FormTaken TakeOperandUse(const VMJoinedStep& step, const VMJoinedStep* table,
                                                       uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                       const VMStackView* view, bool& holds)
{
    VMNumberEntry right;
    VMNumberEntry left;
    if (!TakeRightOperand(step, sp, frame, view, right) ||
        !VM_ReadNumberEntry(view, sp, VM_Type2(step.word), left))
        return FormTaken::kNo;
    if (step.shape == VMJoinedShape::kOperandTest)
    {
        holds = VM_CompareReals(VM_ComparisonKind(step.word), left.value, right.value);
        sp += left.size;
        return FormTaken::kBranched;
    }
    // A stored truth on the left gives the result its kind: the
    // instructions' fast paths make that.
    const uint32_t opcode = VM_Opcode(step.word);
    if (left.kind != VALUE_KIND_REAL || !VM_RealOperandsTaken(opcode, left.value, right.value))
        return FormTaken::kNo;
    const double value = VM_RealOperation(opcode, left.value, right.value);
    uint8_t* end = sp + left.size;
    if (left.variable || right.variable) return LeaveWholeReal(step, table, value, end, sp, pc, frame, view);
    sp = VM_Push(view, end, value, VM_TYPE_DOUBLE);
    pc = step.next;
    return FormTaken::kStepped;
}

// An int32 constant taken at once by the arithmetic after its push
// (kConstantStep), as the push's and the arithmetic's fast paths compute
// it; a whole real's result left as LeaveWholeReal leaves it, a stored
// truth's (a truth's kind) pushed as those fast paths push it.
[[gnu::always_inline]] inline FormTaken TakeConstantStep(const VMJoinedStep& step, const VMJoinedStep* table,
                                                         uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                         const VMStackView* view)
{
    VMNumberEntry left;
    if (VM_Type2(step.word) != VM_TYPE_VARIABLE || !VM_RoomFor(view, sp, 8) ||
        !VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_TYPE_VARIABLE, left))
    {
        uint8_t* fast = VM_FastConstantBinary(step.word, sp, step.constant, view);
        if (fast == nullptr) return FormTaken::kNo;
        sp = fast;
        pc = step.next;
        return FormTaken::kStepped;
    }
    const double value = VM_DoubleConstantOperation(VM_Opcode(step.word), left.value, step.constant);
    return LeaveWholeReal(step, table, value, sp + left.size, sp, pc, frame, view);
}

// A switch's case tests (kCaseTest forms) one after another on the whole
// real on top: the value read once and compared with each case's constant
// in turn, as each test alone would compare the copy its dup pushes, that
// copy never pushed, so that no room is wanted. Each
// test's branch is counted as its own would be, the last by the dispatch
// loop; a count that pumps the window is left to the loop, which pumps
// before the test after it.
[[gnu::always_inline]] inline FormTaken TakeCaseTests(const VMJoinedStep& step, const VMJoinedStep* table,
                                                      const uint8_t* sp, int32_t& pc, const VMStackView* view,
                                                      uint32_t& branches)
{
    VMNumberEntry value;
    if (!VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_TYPE_VARIABLE, value)) return FormTaken::kNo;
    const VMJoinedStep* test = &step;
    for (;;)
    {
        const bool holds = VM_CompareReals(VM_ComparisonKind(test->word), value.value, test->real);
        pc = holds == test->onTrue ? test->target : test->next;
        const VMJoinedStep* after = VM_JoinedStepAt(table, pc);
        if (pc != test->next || after->shape != VMJoinedShape::kCaseTest || PumpsAtNextBranch(branches))
            return FormTaken::kBranched;
        ++branches;
        test = after;
    }
}

// Where a switch's chain of cases goes for a whole value in int32's range,
// as its table (VMCaseTable) tells.
[[gnu::always_inline]] inline const VMCaseExit& CaseExitOf(const VMCaseTable& cases, int32_t whole)
{
    if (cases.exits.empty())
    {
        for (const VMCaseEntry& entry : cases.entries)
            if (entry.constant == whole) return entry.exit;
        return cases.missed;
    }
    const int64_t offset = int64_t{whole} - cases.low;
    return offset >= 0 && offset < static_cast<int64_t>(cases.exits.size())
               ? cases.exits[static_cast<size_t>(offset)]
               : cases.missed;
}

// A switch's chain of case tests looked up in its table (kCaseTable): a
// whole real in int32's range goes where the chain would go, the branches
// of the tests the chain would run (and of the jumps after it) counted as
// TakeCaseTests and the jumps' forms count them.
// The epsilon stays under 1, so no equality holds between two whole values
// apart. Any other number, and a count that pumps the window before the
// exit's last branch, go the chain's own way.
[[gnu::always_inline]] inline FormTaken TakeCaseTable(const VMJoinedStep& step, const VMJoinedStep* table,
                                                      const uint8_t* sp, int32_t& pc, const VMStackView* view,
                                                      uint32_t& branches)
{
    const VMCaseTable& cases = *step.cases;
    VMNumberEntry value;
    int32_t whole = 0;
    if (!VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_TYPE_VARIABLE, value)) return FormTaken::kNo;
    if (!VM_TruncatesToInt32(value.value, whole) || whole != value.value)
        return TakeCaseTests(cases.first, table, sp, pc, view, branches);
    const VMCaseExit& exit = CaseExitOf(cases, whole);
    // The loop counts the last branch.
    const auto before = static_cast<uint32_t>(exit.branches - 1);
    if (PumpsWithin(branches, before)) return TakeCaseTests(cases.first, table, sp, pc, view, branches);
    branches += before;
    pc = exit.target;
    return FormTaken::kBranched;
}

// Whether the string table still names the text a form's holder copied.
[[gnu::always_inline]] inline bool ConstantTextStands(const VMConstantText& text)
{
    return text.index < g_Code.strings.size() && g_Code.strings[text.index] == text.source;
}

// push.s of a text whose holder the forms keep: one more reference to it,
// while the string table still names the text it copied.
[[gnu::always_inline]] inline FormTaken TakeConstantText(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                         const VMStackView* view)
{
    const VMConstantText* text = step.text;
    if (!ConstantTextStands(*text) || !VM_RoomFor(view, sp, kVMStringEntrySize)) return FormTaken::kNo;
    ++text->holder->refCount;
    sp = VM_Push(view, sp, text->holder, VM_TYPE_STRING);
    pc = step.next;
    return FormTaken::kStepped;
}

// A text whose reference the caller hands over stored into a kLocalStore
// form's local, as the pop's fast path stores it.
[[gnu::always_inline]] inline void StoreTextInLocal(const VMJoinedStep& store, const ScriptValue& text,
                                                    const VMFrame* frame)
{
    VM_StoreTextInSlot(VM_LocalSlot(frame, store.slot), text.v64, VM_FlagsAndKindOf(text));
    g_ArrayIndexError.failed = false;
}

// pop.v.v of a whole text into a kLocalStore form's local, the entry's
// reference moved into the local; false, nothing changed, for any other
// entry. Out of the loop, which keeps its registers for the reals the form
// mostly stores.
[[gnu::noinline]] bool StoredTextEntry(const VMJoinedStep& step, const uint8_t* sp, const VMFrame* frame,
                                       const VMStackView* view)
{
    if (!VM_EntryIs(view, sp, VM_TYPE_VARIABLE)) return false;
    const auto text = VM_Read<ScriptValue>(sp);
    if (text.Kind() != VALUE_KIND_STRING) return false;
    StoreTextInLocal(step, text, frame);
    return true;
}

// pop.v.v of a whole real or text into a local's slot, stored as the pop's
// fast path stores it (whatever the slot held released as an assignment
// releases it); any other value goes the pop's own way.
[[gnu::always_inline]] inline FormTaken TakeLocalStore(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                       VMFrame* frame, const VMStackView* view)
{
    VMNumberEntry number;
    if (VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_TYPE_VARIABLE, number))
        VM_StoreWholeSlot(VM_LocalSlot(frame, step.slot), VM_Read<ScriptValue>(sp));
    else if (!StoredTextEntry(step, sp, frame, view))
        return FormTaken::kNo;
    sp += sizeof(ScriptValue);
    pc = step.next;
    return FormTaken::kStepped;
}

// pop.v.b of a bool into a local's slot (kTruthStore), stored as the pop's
// fast path stores it; any other entry goes the pop's own way.
[[gnu::always_inline]] inline FormTaken TakeTruthStore(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                       VMFrame* frame, const VMStackView* view)
{
    if (!VM_EntryIs(view, sp, VM_TYPE_BOOL)) return FormTaken::kNo;
    VM_StoreWholeSlot(VM_LocalSlot(frame, step.slot), VM_TruthValue(VM_Read<int32_t>(sp)));
    sp += 4;
    pc = step.next;
    return FormTaken::kStepped;
}

// Tells the frame the instruction's pc, the pc past it and the branch count,
// as a handler finds them.
[[gnu::always_inline]] inline void TellFrame(VMFrame* frame, int32_t pc, int32_t next, uint32_t branches)
{
    frame->current = pc;
    frame->pc = next;
    g_VM.branchCount = branches;
}

// The instance code of a kReachedInstanceAccess form (`kCode` kLocal): its
// local's real as conv.v.i takes it, or of a kConstantReachedAccess form
// (kConstant): its constant; when it is 0 or above (an object index or an
// instance id) and the stack has the room the instructions would want; -1
// for every other, which the instructions take their own way. Each form
// has its own accesses, so that neither's tests stand in the other's.
template <VMJoinedOperand kCode>
[[gnu::always_inline]] inline int32_t ReachedCode(const VMJoinedStep& step, const uint8_t* sp,
                                                  const VMFrame* frame, const VMStackView* view)
{
    if constexpr (kCode == VMJoinedOperand::kConstant)
        return VM_RoomFor(view, sp, 2 * sizeof(ScriptValue)) ? step.constant : -1;
    const ScriptValue& local = VM_LocalSlot(frame, step.indexSlot);
    if (local.Kind() != VALUE_KIND_REAL || !VM_RoomFor(view, sp, 2 * sizeof(ScriptValue))) return -1;
    // A real outside the int32 range, which conv.v.i does not take, and
    // NaN truncate to INT32_MIN, below 0 as every other code refused.
    const int32_t code = Number_TruncatedInt32(local.real);
    return code >= 0 ? code : -1;
}

// Whether a kReachedInstanceAccess form names a built-in variable.
[[gnu::always_inline]] inline bool ReachesBuiltIn(const VMJoinedStep& step)
{
    return (step.reference & kVMRefIdMask) < static_cast<uint32_t>(kBuiltInVariableLimit);
}

// A kReachedInstanceAccess form's push or store, the stack left as the
// three instructions' fast paths leave it; no stack leaves them to go
// their own way: a code ReachedCode refuses, and every access the fast
// paths leave. Out of line: the instance's look-up is out of line anyway,
// and its locals stay out of the loop's frame. Each kind of access has a
// function of its own below.

// Of a built-in variable: through the row's getter or setter, the frame
// told where the run stands as the access's handler would find it.
[[gnu::noinline]] VMVariableTaken ReachedBuiltInThroughRow(const VMJoinedStep& step, int32_t code,
                                                           uint8_t* sp, VMFrame* frame, uint32_t branches)
{
    constexpr int32_t kAccessBytes = 8;
    TellFrame(frame, step.next - kAccessBytes, step.next, branches);
    return VM_ReachedBuiltIn(step.word, step.reference & kVMRefIdMask, code, sp, frame);
}

// The same, a float field read in place where the row has one, for any
// code.
[[gnu::noinline]] VMVariableTaken ReachedBuiltInAnyWay(const VMJoinedStep& step, int32_t code, uint8_t* sp,
                                                       VMFrame* frame, const VMStackView* view,
                                                       uint32_t branches)
{
    if (uint8_t* done = VM_ReachedBuiltInField(step.word, step.reference & kVMRefIdMask, code, sp, view))
        return {done, true};
    return ReachedBuiltInThroughRow(step, code, sp, frame, branches);
}

// Of a built-in's store: a number stored in place where the row stores
// numbers so. The setter's way is decided before the store, which is then
// the last thing done: nothing the decision needs lives across its call.
[[gnu::noinline]] VMVariableTaken ReachedBuiltInStore(const VMJoinedStep& step, int32_t code, uint8_t* sp,
                                                      VMFrame* frame, const VMStackView* view,
                                                      uint32_t branches)
{
    const BuiltInVariable* row = VM_RowWithField(step.word, step.reference & kVMRefIdMask);
    CInstance* const instance = row != nullptr ? VM_ReferencedInstance(code, true) : nullptr;
    VMNumberEntry number;
    if (instance == nullptr ||
        !VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_Type2(step.word), number))
        return ReachedBuiltInThroughRow(step, code, sp, frame, branches);
    VM_StoreNumberInField(row->field, instance, number.value);
    return {sp + number.size, true};
}

// The same: an instance id's field read calls nothing, and every other
// access, which may, is called last, so that the read saves no registers.
template <VMJoinedOperand kCode>
[[gnu::noinline]] VMVariableTaken ReachedBuiltInAccess(const VMJoinedStep& step, uint8_t* sp, VMFrame* frame,
                                                       const VMStackView* view, uint32_t branches)
{
    const int32_t code = ReachedCode<kCode>(step, sp, frame, view);
    if (code < 0) return {};
    if (VM_Opcode(step.word) == OP_POP) return ReachedBuiltInStore(step, code, sp, frame, view, branches);
    if (code < kFirstInstanceId) return ReachedBuiltInAnyWay(step, code, sp, frame, view, branches);
    if (uint8_t* done = VM_ReachedBuiltInField(step.word, step.reference & kVMRefIdMask, code, sp, view))
        return {done, true};
    return ReachedBuiltInThroughRow(step, code, sp, frame, branches);
}

// GCC would clone the reached variables' accesses with their arguments
// split apart, and the loop would then spill a register around each call;
// clang makes no such clones and knows no such attribute.
#if defined(__clang__)
#define QB_VM_NO_CLONE
#else
#define QB_VM_NO_CLONE __attribute__((noclone))
#endif

// Of a user variable's store: only an instance id reaches one instance,
// found without a call. A number, the common value, is stored as a local
// store stores it, ahead of the other kinds' tests.
template <VMJoinedOperand kCode>
[[gnu::noinline]] QB_VM_NO_CLONE VMVariableTaken ReachedVariableStore(const VMJoinedStep& step, uint8_t* sp,
                                                                      const VMFrame* frame,
                                                                      const VMStackView* view)
{
    VMFastVariable variable;
    variable.instance = ReachedCode<kCode>(step, sp, frame, view);
    if (variable.instance < kFirstInstanceId) return {};
    variable.slot = VM_ScopeSlotAt(VM_ReferencedScope(variable.instance, true), step.reference);
    if (variable.slot == nullptr) return {};
    VMNumberEntry number;
    if (!VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_Type2(step.word), number))
        return {VM_PopFastVariable(step.word, variable, sp, view), true};
    VM_StoreWholeSlot(*variable.slot,
                      number.variable ? VM_Read<ScriptValue>(sp) : ScriptValue::Real(number.value));
    return {sp + number.size, true};
}

// Of a user variable's read of the instance `code` reaches.
[[gnu::always_inline]] inline VMVariableTaken PushReachedVariable(const VMJoinedStep& step, int32_t code,
                                                                  uint8_t* sp, const VMStackView* view)
{
    return {VM_PushReadValue(VM_ScopeSlotAt(VM_ReferencedScope(code, false), step.reference), sp, view),
            true};
}

// The same through an object index, whose look-up is a call.
[[gnu::noinline]] VMVariableTaken ReachedObjectVariable(const VMJoinedStep& step, int32_t code, uint8_t* sp,
                                                        const VMStackView* view)
{
    return PushReachedVariable(step, code, sp, view);
}

// Of a user variable's read: an instance id's calls nothing, and an object
// index's is called last, so that the read saves no registers.
template <VMJoinedOperand kCode>
[[gnu::noinline]] QB_VM_NO_CLONE VMVariableTaken ReachedVariableRead(const VMJoinedStep& step, uint8_t* sp,
                                                                     const VMFrame* frame,
                                                                     const VMStackView* view)
{
    const int32_t code = ReachedCode<kCode>(step, sp, frame, view);
    if (code < 0) return {};
    if (code < kFirstInstanceId) return ReachedObjectVariable(step, code, sp, view);
    return PushReachedVariable(step, code, sp, view);
}

// Of a user variable, its store or its read.
template <VMJoinedOperand kCode>
[[gnu::noinline]] VMVariableTaken ReachedVariableAccess(const VMJoinedStep& step, uint8_t* sp,
                                                        const VMFrame* frame, const VMStackView* view)
{
    if (VM_Opcode(step.word) == OP_POP) return ReachedVariableStore<kCode>(step, sp, frame, view);
    return ReachedVariableRead<kCode>(step, sp, frame, view);
}

// The same as a form's step, a kReachedInstanceAccess's or a
// kConstantReachedAccess's.
template <VMJoinedOperand kCode>
[[gnu::always_inline]] inline FormTaken TakeReachedInstanceAccess(const VMJoinedStep& step, uint8_t*& sp,
                                                                  int32_t& pc, VMFrame* frame,
                                                                  const VMStackView* view, uint32_t branches)
{
    return SteppedByVariable(ReachesBuiltIn(step)
                                 ? ReachedBuiltInAccess<kCode>(step, sp, frame, view, branches)
                                 : ReachedVariableAccess<kCode>(step, sp, frame, view),
                             step, sp, pc);
}

// An int32 constant, or a local holding a real, stored into a local's slot
// (kLocalSet), as the push's and the pop's fast paths store it, the stack
// untouched; any other value goes the plain way, which reports.
[[gnu::always_inline]] inline FormTaken TakeLocalSet(const VMJoinedStep& step, int32_t& pc, VMFrame* frame)
{
    ScriptValue& slot = VM_LocalSlot(frame, step.slot);
    if (step.operand == VMJoinedOperand::kConstant)
    {
        VM_StoreWholeSlot(slot, ScriptValue::Real(step.constant));
    }
    else
    {
        const ScriptValue& from = VM_LocalSlot(frame, step.indexSlot);
        if (from.Kind() != VALUE_KIND_REAL) return FormTaken::kNo;
        VM_StoreWholeSlot(slot, from);
    }
    pc = step.next;
    return FormTaken::kStepped;
}

// An int32 constant's form pushed as the push's fast path pushes it: one
// that starts no other form, or whose store after it would not take it.
[[gnu::always_inline]] inline FormTaken TakeInt32Push(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                      const VMStackView* view)
{
    if (!VM_RoomFor(view, sp, 8)) return FormTaken::kNo;
    sp = VM_Push(view, sp, step.constant, VM_TYPE_INT32);
    pc = step.next;
    return FormTaken::kStepped;
}

// Where a value form's real goes: pushed, or straight into the element or
// the cell of the store after it, where that store would take it.
enum class StoredInto
{
    kStack,
    kElement,
    kCell,
};

// push.l of a whole local holding a value VM_CopyableValue takes, as the
// push's fast path pushes it; anything else goes the push's own way.
// `kInto`: a kLocalToElement or kLocalToCell form's real goes straight into
// the element or the cell.
template <StoredInto kInto>
[[gnu::always_inline]] inline FormTaken TakeLocalPush(const VMJoinedStep& step, const VMJoinedStep* table,
                                                      uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                      const VMStackView* view)
{
    const ScriptValue& slot = VM_LocalSlot(frame, step.slot);
    if (!VM_CopyableValue(slot) || !VM_RoomFor(view, sp, sizeof(ScriptValue))) return FormTaken::kNo;
    if (kInto != StoredInto::kStack && slot.Kind() == VALUE_KIND_REAL)
    {
        ScriptValue copy;
        VM_TakeCopyBits(copy, slot);
        if (StoreInElement<kInto == StoredInto::kCell>(step, table, copy, sizeof(ScriptValue), sp, pc, frame,
                                                       view))
            return FormTaken::kStepped;
    }
    sp = VM_PushValueCopy(view, sp, slot);
    pc = step.next;
    return FormTaken::kStepped;
}

// push.l of a whole local holding a real and the neg after it
// (kNegatedLocal): the copy the push makes negated as the neg's fast path
// negates it, its kind word and flags kept, then stored into the store
// after the neg or pushed, as the negation's form leaves it. Anything else
// goes the push's own way.
[[gnu::always_inline]] inline FormTaken TakeNegatedLocal(const VMJoinedStep& step, const VMJoinedStep* table,
                                                         uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                         const VMStackView* view)
{
    const ScriptValue& slot = VM_LocalSlot(frame, step.slot);
    if (slot.Kind() != VALUE_KIND_REAL || !VM_RoomFor(view, sp, sizeof(ScriptValue))) return FormTaken::kNo;
    const double negated = -slot.real;
    const uint64_t flagsAndKind = VM_CopiedFlagsAndKindOf(slot);
    const int32_t past = StoreNegatedReal(step, table, negated, flagsAndKind, sp, frame, view);
    if (past >= 0)
    {
        pc = past;
        return FormTaken::kStepped;
    }
    sp -= sizeof(ScriptValue);
    VM_Write(sp, negated);
    VM_Write(sp + offsetof(ScriptValue, flags), flagsAndKind);
    VM_SetTag(view, sp, VM_TYPE_VARIABLE, sizeof(ScriptValue));
    return PastNegatedValue(step, pc, frame);
}

// Two whole numbers on top, the left a real, and their arithmetic, as the
// instruction's fast path computes it: any other entry, value or divisor
// goes the instruction's own way.
[[gnu::always_inline]] inline FormTaken TakeWholeArithmetic(const VMJoinedStep& step,
                                                            const VMJoinedStep* table, uint8_t*& sp,
                                                            int32_t& pc, const VMFrame* frame,
                                                            const VMStackView* view)
{
    VMNumberEntry right;
    VMNumberEntry left;
    const uint32_t opcode = VM_Opcode(step.word);
    // A stored truth on the left gives the result its kind: the
    // instruction's fast path makes that.
    if (!VM_ReadNumberEntry(view, sp, VM_TYPE_VARIABLE, right) ||
        !VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp + sizeof(ScriptValue), VM_TYPE_VARIABLE, left) ||
        !VM_RealOperandsTaken(opcode, left.value, right.value))
        return FormTaken::kNo;
    return LeaveWholeReal(step, table, VM_RealOperation(opcode, left.value, right.value),
                          sp + 2 * sizeof(ScriptValue), sp, pc, frame, view);
}

// An arithmetic expression evaluated in one step (kExpression), its whole
// real left as LeaveWholeReal leaves it, or its comparison answered in
// `holds` (kExpressionTest); anything its program does not take goes the
// plain way.
[[gnu::always_inline]] inline FormTaken TakeExpression(const VMJoinedStep& step, const VMJoinedStep* table,
                                                       uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                       const VMStackView* view, bool& holds)
{
    // A test pushes nothing; a value may be pushed.
    if (step.shape == VMJoinedShape::kExpression && !VM_RoomFor(view, sp, sizeof(ScriptValue)))
        return FormTaken::kNo;
    const VMExpressionValue value = VM_EvaluateExpression(*step.expression, frame, view, sp);
    if (!value.taken) return FormTaken::kNo;
    if (step.shape == VMJoinedShape::kExpressionTest)
    {
        holds = VM_CompareByDifference(VM_ComparisonKind(step.word), value.value);
        return FormTaken::kBranched;
    }
    return LeaveWholeReal(step, table, value.value, sp, sp, pc, frame, view);
}

// Where the value of a kLocalsBuiltInCall form's argument lies; false when
// it is a local's that VM_CopyableValue does not take.
[[gnu::always_inline]] inline bool FindCallArgument(const VMCallArgument& argument, uintptr_t locals,
                                                    const ScriptValue*& source)
{
    // No argument of the level among them.
    source = VM_CallArgumentAt(argument, locals, 0);
    // A real without marks, what an argument mostly is, in one test.
    return source->kind == VALUE_KIND_REAL || VM_CopyableValue(*source);
}

// The values a kLocalsBuiltInCall form hands to its built-in, in argument
// order; false when a local holds one that VM_CopyableValue does not take.
template <size_t... kArgument>
[[gnu::always_inline]] inline bool FindCallArguments(std::index_sequence<kArgument...>,
                                                     const VMCallArguments& arguments, const VMFrame* frame,
                                                     const ScriptValue** sources)
{
    // Every form hands over a local: the level's forms run with its locals.
    const auto locals = reinterpret_cast<uintptr_t>(frame->localSlots);
    return (FindCallArgument(arguments.items[kArgument], locals, sources[kArgument]) && ...);
}

// The built-in's call on copies of the form's arguments, made as the
// pushes make them (a text's holder gains a reference), never pushed.
template <size_t... kArgument>
[[gnu::always_inline]] inline VMBuiltInRan
CallOnCopies(std::index_sequence<kArgument...>, BuiltInFunction* record, const ScriptValue* const* sources,
             VMFrame* frame, ScriptValue& result)
{
    VMArgumentCopies<sizeof...(kArgument)> args;
    (VM_CopyCopyable(args.At(kArgument), *sources[kArgument]), ...);
    return VM_RunBuiltInOn(record, static_cast<int32_t>(sizeof...(kArgument)), args.At(0), frame, result);
}

// A test form's branch on whether its comparison `holds`: a branch of the
// processor's too, never a select, so that it predicts where the run goes
// and runs on into the next form before the comparison is worked out.
[[gnu::always_inline]] inline FormTaken BranchOn(const VMJoinedStep& step, bool holds, int32_t& pc)
{
    if (__builtin_expect(holds == step.onTrue, 0))
        pc = step.target;
    else
        pc = step.next;
    return FormTaken::kBranched;
}

// A comparison branched on whose operands are texts (`if (c == " ")`),
// compared as set's text path compares them; not taken for anything else,
// which goes the plain way.
[[gnu::always_inline]] inline FormTaken TakeTextCompareBranch(const VMJoinedStep& step, uint8_t*& sp,
                                                              int32_t& pc, const VMStackView* view)
{
    const VMTextTruth truth = TextTruth(step.word, sp, view);
    if (truth.bytes == 0) return FormTaken::kNo;
    sp += truth.bytes;
    return BranchOn(step, truth.holds, pc);
}

// The truth (1 or 0) of a kLocalTextTest or kLocalTextCompare form: the
// local's text and the holder compared in the set's order as set's text
// path compares the two pushed copies; the references the pushes take and
// the comparison gives back never move. -1, with nothing changed, for a
// local holding anything but a text or a table that names other text,
// which go the plain way from the first push. Taken by the two forms out
// of the loop, whose frame would keep room for the comparison's call.
[[gnu::always_inline]] inline int LocalTextTruth(const VMJoinedStep& step, const VMFrame* frame)
{
    const ScriptValue& local = VM_LocalSlot(frame, step.slot);
    if (local.Kind() != VALUE_KIND_STRING || !ConstantTextStands(*step.text)) return -1;
    const SharedString* constant = step.text->holder;
    const bool localLeft = VM_Type2(step.word) == VM_TYPE_VARIABLE;
    const uint32_t kind = VM_ComparisonKind(step.word);
    return int{localLeft ? VM_CompareTexts(kind, local.str, constant)
                         : VM_CompareTexts(kind, constant, local.str)};
}

// Where a kLocalTextTest form's branch goes on LocalTextTruth's truth; -1
// where the form is not taken. The position is answered, not written
// through, which would keep the loop's own in memory, and the branch
// chosen here: chosen in the loop, it costs other forms' registers.
[[gnu::noinline]] int32_t LocalTextTestTarget(const VMJoinedStep& step, const VMFrame* frame)
{
    const int truth = LocalTextTruth(step, frame);
    if (truth < 0) return -1;
    return (truth != 0) == step.onTrue ? step.target : step.next;
}

// The truth of a kLocalTextCompare form, as LocalTextTruth answers it,
// stored into the local of the kTruthStore after it where the form takes
// that store (`takesNext`), as that store's form stores it.
[[gnu::noinline]] int StoredLocalTextTruth(const VMJoinedStep& step, const VMJoinedStep* table,
                                           const VMFrame* frame)
{
    const int truth = LocalTextTruth(step, frame);
    if (truth >= 0 && step.takesNext == VMJoinedNext::kLocalStore)
        VM_StoreWholeSlot(VM_LocalSlot(frame, VM_JoinedStepAt(table, step.next)->slot), VM_TruthValue(truth));
    return truth;
}

// A kTextToLocal form: the holder stored into the local as the push and
// the pop's text store leave it, whatever the local held released by the
// assignment, which takes the one reference the two leave moved. False
// for a table that names other text, which goes the plain way.
[[gnu::noinline]] bool TakeTextToLocal(const VMJoinedStep& step, const VMFrame* frame)
{
    if (!ConstantTextStands(*step.text)) return false;
    ScriptValue text;
    text.str = step.text->holder;
    text.kind = VALUE_KIND_STRING;
    VM_LocalSlot(frame, step.slot) = text;
    g_ArrayIndexError.failed = false;
    return true;
}

// A built-in's whole real `answer` taken at once by the form at `next`
// (kAnswer) as that form takes it pushed: the right operand of a
// comparison branched on or of arithmetic, the left one of a number
// operand's, stored into a local or dropped. Not taken where that form
// would not take it (an operand that is no number, a division by zero): the
// answer is then pushed for it.
[[gnu::always_inline]] inline FormTaken TakeAnswer(const VMJoinedStep& step, const VMJoinedStep* table,
                                                   double answer, uint8_t*& sp, int32_t& pc,
                                                   const VMFrame* frame, const VMStackView* view)
{
    const VMJoinedStep& taker = *VM_JoinedStepAt(table, step.next);
    // The arithmetic's operands and where its entries end, the answer on
    // the side that the form takes it on.
    double left = answer;
    double right = answer;
    uint8_t* end = sp;
    VMNumberEntry other;
    switch (taker.shape)
    {
    case VMJoinedShape::kLocalStore:
        VM_StoreWholeSlot(VM_LocalSlot(frame, taker.slot), ScriptValue::Real(answer));
        pc = taker.next;
        return FormTaken::kStepped;
    case VMJoinedShape::kDiscard:
        pc = taker.next;
        return FormTaken::kStepped;
    case VMJoinedShape::kCompareBranch:
    {
        // The finder makes the form of the six comparison kinds alone.
        if (!VM_ReadNumberEntry(view, sp, VM_Type2(taker.word), other)) return FormTaken::kNo;
        sp += other.size;
        return BranchOn(taker, VM_CompareReals(VM_ComparisonKind(taker.word), other.value, answer), pc);
    }
    case VMJoinedShape::kConstantTest:
        return BranchOn(
            taker,
            VM_CompareReals(VM_ComparisonKind(taker.word), answer, static_cast<double>(taker.constant)), pc);
    case VMJoinedShape::kOperandTest:
    case VMJoinedShape::kOperandStep:
        if (!TakeRightOperand(taker, sp, frame, view, other)) return FormTaken::kNo;
        if (taker.shape == VMJoinedShape::kOperandTest)
            return BranchOn(taker, VM_CompareReals(VM_ComparisonKind(taker.word), answer, other.value), pc);
        right = other.value;
        break;
    case VMJoinedShape::kWholeArithmetic:
        // A stored truth under the answer would give the result its kind.
        if (!VM_ReadNumberEntry<VMWholeNumbers::kReals>(view, sp, VM_TYPE_VARIABLE, other))
            return FormTaken::kNo;
        left = other.value;
        end = sp + sizeof(ScriptValue);
        break;
    default:
        // A form the finder never marks: the answer is pushed for it.
        return FormTaken::kNo;
    }
    const uint32_t opcode = VM_Opcode(taker.word);
    if (!VM_RealOperandsTaken(opcode, left, right)) return FormTaken::kNo;
    return LeaveWholeReal(taker, table, VM_RealOperation(opcode, left, right), end, sp, pc, frame, view);
}

// A built-in's text `answer` stored at once into the local of the
// kLocalStore form after the call (kAnswer), as the push and that store's
// pop of a text leave it: its reference moves into the local. False, with
// nothing changed, where a form of another shape takes answers: the answer
// is then pushed for it.
[[gnu::always_inline]] inline bool StoredTextAnswer(const VMJoinedStep& step, const VMJoinedStep* table,
                                                    const ScriptValue& answer, const VMFrame* frame,
                                                    int32_t& pc)
{
    const VMJoinedStep& taker = *VM_JoinedStepAt(table, step.next);
    if (taker.shape != VMJoinedShape::kLocalStore) return false;
    StoreTextInLocal(taker, answer, frame);
    pc = taker.next;
    return true;
}

// The run after a built-in called from a form, on the arguments that lay
// on the stack or that a kLocalsBuiltInCall form handed over, where it saw
// to the room for the answer: the branch count taken back, a whole real
// answer handed straight to the form after the call when it takes one
// (kAnswer), any other pushed; on past the call unless the routine left the
// run otherwise.
[[gnu::always_inline]] inline FormTaken AfterBuiltIn(VMBuiltInRan ran, const ScriptValue& answer,
                                                     const VMJoinedStep& step, const VMJoinedStep* table,
                                                     uint8_t*& sp, int32_t& pc, VMFrame* frame,
                                                     const VMStackView* view, uint32_t& branches)
{
    branches = g_VM.branchCount;
    if (ran == VMBuiltInRan::kAsItWas && step.takesNext == VMJoinedNext::kAnswer)
    {
        if (answer.Kind() == VALUE_KIND_REAL)
        {
            const FormTaken taken = TakeAnswer(step, table, answer.real, sp, pc, frame, view);
            if (taken != FormTaken::kNo) return taken;
        }
        else if (answer.Kind() == VALUE_KIND_STRING)
        {
            if (StoredTextAnswer(step, table, answer, frame, pc)) return FormTaken::kStepped;
        }
    }
    if (ran == VMBuiltInRan::kAsItWas || ran == VMBuiltInRan::kTurned)
        sp = VM_PushAnswer(frame, sp, static_cast<int32_t>(step.word & 0xFFFF), answer);
    if (ran != VMBuiltInRan::kAsItWas) [[unlikely]]
        return FormTaken::kHandled;
    pc = step.next;
    return FormTaken::kStepped;
}

// The quick step of a form's built-in (MathRealStep) while the table has
// not changed since the form found it; null otherwise, the built-in then
// called the full way.
[[gnu::always_inline]] inline MathRealStep RealStepOf(const VMBuiltInTarget& target)
{
    // Most built-ins have none: that test first.
    const MathRealStep step = target.realStep;
    return step != nullptr && target.changes == g_FunctionRecords.changes ? step : nullptr;
}

// Whether the value at `value`, at any alignment, is a real without
// marks, the one kind a quick step takes.
[[gnu::always_inline]] inline bool PlainRealAt(const uint8_t* value)
{
    return VM_Read<uint32_t>(value + offsetof(ScriptValue, kind)) == VALUE_KIND_REAL;
}

[[gnu::always_inline]] inline double RealAt(const uint8_t* value)
{
    return VM_Read<double>(value + offsetof(ScriptValue, real));
}

// The answer of a quick `step` (RealStepOf's) on its `kArgc` arguments,
// whose values lie at `place(n)`; NaN, nothing answered, where an argument
// is no plain real or the step leaves the call to the routine.
template <int32_t kArgc, typename Place>
[[gnu::always_inline]] inline double RealStepAnswer(MathRealStep step, Place place)
{
    static_assert(kArgc >= 1 && kArgc <= kMathRealStepArguments, "every argument in a register");
    constexpr double kNotTaken = std::numeric_limits<double>::quiet_NaN();
    for (int32_t n = 0; n < kArgc; ++n)
        if (!PlainRealAt(place(n))) return kNotTaken;
    const auto number = [&place](int32_t n) { return n < kArgc ? RealAt(place(n)) : 0.0; };
    return step(number(0), number(1), number(2), number(3));
}

// A quick step's `answer` for `target`'s routine in the place of the
// form's arguments, which ended at `sp`: handed straight to the form after
// the call when it takes one (TakeAnswer), pushed otherwise; on past the
// call. The routine's record is the current function after the step as
// after a call.
[[gnu::always_inline]] inline FormTaken
LeaveRealAnswer(const VMJoinedStep& step, const VMBuiltInTarget& target, const VMJoinedStep* table,
                double answer, uint8_t*& sp, int32_t& pc, const VMFrame* frame, const VMStackView* view)
{
    g_CurrentFunction = target.record;
    if (step.takesNext == VMJoinedNext::kAnswer)
    {
        const FormTaken taken = TakeAnswer(step, table, answer, sp, pc, frame, view);
        if (taken != FormTaken::kNo) return taken;
    }
    sp = VM_Push(view, sp, ScriptValue::Real(answer), VM_TYPE_VARIABLE);
    pc = step.next;
    return FormTaken::kStepped;
}

// What `take`, instantiated for an argument count, answers for `argc`: one
// copy of a form's code for each count from 1 to kMost, the last taking
// every count past the others (forms are made for no count above kMost).
// One, what most calls hand over, is asked first. The lambdas given are
// always inlined too: left to itself the compiler calls them, and the
// dispatch loop around them loses its registers.
template <int32_t kMost, int32_t kCount = 1, typename Take>
[[gnu::always_inline]] inline auto ByArgumentCount(int32_t argc, const Take& take)
{
    if constexpr (kCount == kMost)
        return take.template operator()<kCount>();
    else if (__builtin_expect(argc == kCount, kCount == 1))
        return take.template operator()<kCount>();
    else
        return ByArgumentCount<kMost, kCount + 1>(argc, take);
}

// The answer of a kRealStepCall form's quick step on the `kArgc` values on
// the stack at `sp`, as RealStepAnswer answers.
template <int32_t kArgc>
[[gnu::always_inline]] inline double StepOnStack(MathRealStep quick, const uint8_t* sp,
                                                 const VMStackView* view)
{
    if (!VM_HoldsValues(view, sp, kArgc)) return std::numeric_limits<double>::quiet_NaN();
    return RealStepAnswer<kArgc>(quick, [sp](int32_t n) { return sp + n * kVMValueSize; });
}

// A kRealStepCall form's call made by its built-in's quick step on the
// values on the stack, which it releases as the reals they are; not taken
// where the step does not take it: the call then goes the plain way.
[[gnu::always_inline]] inline FormTaken TakeRealStepCall(const VMJoinedStep& step, const VMJoinedStep* table,
                                                         uint8_t*& sp, int32_t& pc, const VMFrame* frame,
                                                         const VMStackView* view)
{
    const MathRealStep quick = RealStepOf(*step.builtIn);
    if (quick == nullptr) return FormTaken::kNo;
    const auto argc = static_cast<int32_t>(step.word & 0xFFFF);
    const double answer = ByArgumentCount<kMathRealStepArguments>(
        argc, [&]<int32_t kArgc>()
                  __attribute__((always_inline)) { return StepOnStack<kArgc>(quick, sp, view); });
    if (std::isnan(answer)) return FormTaken::kNo;
    sp = VM_ArgumentsEnd(sp, argc);
    return LeaveRealAnswer(step, *step.builtIn, table, answer, sp, pc, frame, view);
}

// The call of a kLocalsBuiltInCall form's built-in on its `kArgc`
// arguments, made as the call instruction's own case makes it, how the run
// goes on left in `ran` and the answer in `answer`; false, nothing called,
// where the form is not taken: anything else goes the plain way from the
// first push.
template <int32_t kArgc>
[[gnu::always_inline]] inline bool CallOnLocals(const VMJoinedStep& step, const uint8_t* sp, VMFrame* frame,
                                                const VMStackView* view, uint32_t branches,
                                                ScriptValue& answer, VMBuiltInRan& ran)
{
    BuiltInFunction* record = VM_TargetBuiltIn(step.arguments->builtIn, step.argument);
    const ScriptValue* sources[kArgc];
    if (record == nullptr || !VM_RoomFor(view, sp, sizeof(ScriptValue)) ||
        !FindCallArguments(std::make_index_sequence<kArgc>(), *step.arguments, frame, sources)) [[unlikely]]
        return false;
    frame->current = step.target;
    frame->pc = step.next;
    g_VM.branchCount = branches;
    ran = CallOnCopies(std::make_index_sequence<kArgc>(), record, sources, frame, answer);
    return true;
}

// A built-in's call from its form, made as the call instruction's own case
// makes it: the frame holds the call's position, the position past it and
// the branch count while the routine runs.
[[gnu::always_inline]] inline FormTaken TakeBuiltInCall(const VMJoinedStep& step, const VMJoinedStep* table,
                                                        uint8_t*& sp, int32_t& pc, VMFrame* frame,
                                                        const VMStackView* view, uint32_t& branches)
{
    TellFrame(frame, pc, step.next, branches);
    ScriptValue answer = ScriptValue::Real(0.0);
    // The operand as the form decoded it: the table is made anew whenever
    // the code is edited.
    const VMBuiltInRan ran = VM_RunBuiltIn(VM_TargetBuiltIn(*step.builtIn, step.argument), step.word, sp,
                                           reinterpret_cast<const uint8_t*>(&step.argument), frame, answer);
    return AfterBuiltIn(ran, answer, step, table, sp, pc, frame, view, branches);
}

// A kBuiltInPush form's field of self or other read in place
// (VM_PushInstanceField), where its instance is one: the form was found
// only for push.v of a whole built-in of its scope named by the word, so
// the word needs no look again.
[[gnu::always_inline]] inline uint8_t* PushFieldOfScope(const VMJoinedStep& step, uint8_t* sp,
                                                        const VMFrame* frame, const VMStackView* view)
{
    const uint32_t id = step.reference & kVMRefIdMask;
    const CInstance* const instance = step.scope == VMJoinedScope::kSelf ? frame->self : frame->other;
    if (id >= static_cast<uint32_t>(g_BuiltInVariableCount) || !ZxObjectBase_IsInstance(instance))
        return nullptr;
    return VM_PushInstanceField(g_BuiltInVariables[id].field, instance, sp, view);
}

// A kBuiltInStore form's pop: a number into a row of its scope's instance
// that stores numbers in place, as the setter stores it
// (VM_StoreBuiltInField), the word needing no look again as for
// PushFieldOfScope; any other store through the setter, the frame told
// where the run stands first. Out of the loop: the store may call the
// row's number store.
[[gnu::noinline]] VMVariableTaken StoreBuiltInOfScope(const VMJoinedStep& step, uint8_t* sp, int32_t pc,
                                                      VMFrame* frame, const VMStackView* view,
                                                      uint32_t branches)
{
    const uint32_t id = step.reference & kVMRefIdMask;
    CInstance* const instance = step.scope == VMJoinedScope::kSelf ? frame->self : frame->other;
    if (id < static_cast<uint32_t>(g_BuiltInVariableCount))
    {
        const VMPlainBuiltIn plain{&g_BuiltInVariables[id], instance, VM_Immediate16(step.word)};
        if (VM_StoresBuiltInPlainly(step.word, plain))
            if (uint8_t* stored = VM_StoreBuiltInField(step.word, plain, sp, view)) return {stored, true};
    }
    TellFrame(frame, pc, step.next, branches);
    return VM_PopBuiltInOfInstance(step.word, step.reference, sp, frame);
}

// A built-in variable of self or other read or stored (kBuiltInPush,
// kBuiltInStore) as the plain loop takes it past the handler: not taken
// where it would go to the handler.
[[gnu::always_inline]] inline FormTaken TakeBuiltInVariable(const VMJoinedStep& step, uint8_t*& sp,
                                                            int32_t& pc, VMFrame* frame,
                                                            const VMStackView* view, uint32_t branches)
{
    // A float field's read needs no word to the frame first.
    uint8_t* const pushed =
        step.shape == VMJoinedShape::kBuiltInPush ? PushFieldOfScope(step, sp, frame, view) : nullptr;
    if (pushed != nullptr) return SteppedTo(pushed, step, sp, pc);
    if (step.shape == VMJoinedShape::kBuiltInStore)
        return SteppedByVariable(StoreBuiltInOfScope(step, sp, pc, frame, view, branches), step, sp, pc);
    TellFrame(frame, pc, step.next, branches);
    return SteppedByVariable(VM_PushBuiltInOfInstance(step.word, step.reference, sp, frame), step, sp, pc);
}

// The answer of a kLocalsRealStepCall form's quick step on the `kArgc`
// values it hands over, as RealStepAnswer answers.
template <int32_t kArgc>
[[gnu::always_inline]] inline double StepOnLocals(MathRealStep quick, const VMCallArguments& arguments,
                                                  const VMFrame* frame)
{
    const auto locals = reinterpret_cast<uintptr_t>(frame->localSlots);
    return RealStepAnswer<kArgc>(
        quick, [&arguments, locals](int32_t n)
        { return reinterpret_cast<const uint8_t*>(VM_CallArgumentAt(arguments.items[n], locals, 0)); });
}

// A kLocalsRealStepCall form's call made by its built-in's quick step on
// the values it hands over; not taken where the stack has no room for the
// answer or the step does not take it: anything else goes the plain way
// from the first push.
[[gnu::always_inline]] inline FormTaken TakeLocalsRealStepCall(const VMJoinedStep& step,
                                                               const VMJoinedStep* table, uint8_t*& sp,
                                                               int32_t& pc, const VMFrame* frame,
                                                               const VMStackView* view)
{
    const VMCallArguments& arguments = *step.arguments;
    const MathRealStep quick = RealStepOf(arguments.builtIn);
    if (quick == nullptr || !VM_RoomFor(view, sp, sizeof(ScriptValue))) return FormTaken::kNo;
    const double answer = ByArgumentCount<kVMMostCallArguments>(
        static_cast<int32_t>(step.word & 0xFFFF), [&]<int32_t kArgc>() __attribute__((always_inline)) {
            return StepOnLocals<kArgc>(quick, arguments, frame);
        });
    if (std::isnan(answer)) return FormTaken::kNo;
    return LeaveRealAnswer(step, arguments.builtIn, table, answer, sp, pc, frame, view);
}

// The arithmetic `kOpcode` of a kLeavesScriptCall form's argument, left in
// `result` as the instruction's fast path computes it: false where that
// path would not take the two reals (an integer quotient's divisor that
// truncates to 0 or -1), or where a remainder would want the library's
// fmod (an operand that is not whole or lies past the exact integers, a
// divisor of 0), which the plain way then takes. Only a remainder and a
// quotient read the leaf's divisor.
template <uint32_t kOpcode>
[[gnu::always_inline]] inline bool LeafOperation(const VMScriptCallLeaf& leaf, double left, double right,
                                                 double& result)
{
    result = left;
    return VM_ExpressionArithmetic<false, kOpcode, true>(leaf.divisor, result, right) ==
           VMExpressionStepEnd::kTaken;
}

// The same for the opcode a leaf names; sub and add, what a call's
// arguments mostly compute (`n - 1`), asked first. The test that parts
// mul and div from the remainders weighs where they lie, so that the
// compiler does not make the six one jump through a table, which costs
// sub more than its own test.
[[gnu::always_inline]] inline bool LeafArithmetic(const VMScriptCallLeaf& leaf, double left, double right,
                                                  double& result)
{
    static_assert(OP_MUL < OP_DIV && OP_DIV < OP_REM && OP_DIV < OP_MOD,
                  "mul and div lie below the remainders");
    const uint32_t opcode = leaf.opcode;
    if (opcode == OP_SUB) return LeafOperation<OP_SUB>(leaf, left, right, result);
    if (opcode == OP_ADD) return LeafOperation<OP_ADD>(leaf, left, right, result);
    if (opcode <= OP_DIV)
        return opcode == OP_MUL ? LeafOperation<OP_MUL>(leaf, left, right, result)
                                : LeafOperation<OP_DIV>(leaf, left, right, result);
    return opcode == OP_MOD ? LeafOperation<OP_MOD>(leaf, left, right, result)
                            : LeafOperation<OP_REM>(leaf, left, right, result);
}

// A kLeavesScriptCall form's arguments, each read where it lies and
// written where its pushes would leave it, as their forms would: a value
// alone copied as its push copies it, arithmetic a plain real; the pc then
// at the call, which the loop takes. Not taken, with nothing pushed, where
// the level was not given an argument they read, where one they read holds
// anything but a real, where an arithmetic's fast path would not take its
// reals (LeafOperation), or where the stack has not the room for the
// pushes and the level: all goes the plain way from the first push.
[[gnu::always_inline]] inline FormTaken TakeLeavesScriptCall(const VMJoinedStep& step, uint8_t*& sp,
                                                             int32_t& pc, const VMFrame* frame,
                                                             const VMStackView* view)
{
    const VMScriptCallLeaves& leaves = *step.leaves;
    const uint32_t bytes = (step.word & 0xFFFF) * kVMValueSize;
    if (g_ArgumentCount < leaves.argumentsRead || !VM_RoomFor(view, sp, bytes + kVMLevelRoom))
        return FormTaken::kNo;
    const auto locals = reinterpret_cast<uintptr_t>(frame->localSlots);
    const auto arguments = reinterpret_cast<uintptr_t>(g_ArgumentValues);
    const VMScriptCallLeaf* leaf = leaves.items;
    // Each argument's value ends where the next one's starts, the first
    // argument's lowest; the form takes one at least.
    uint8_t* end = sp - bytes;
    do
    {
        const ScriptValue& value = *VM_CallArgumentAt(leaf->value, locals, arguments);
        if (value.Kind() != VALUE_KIND_REAL) return FormTaken::kNo;
        end += kVMValueSize;
        if (leaf->opcode == kVMLeafAlone)
        {
            VM_PushCopyBits(view, end, value);
        }
        else
        {
            const ScriptValue& operand = *VM_CallArgumentAt(leaf->operand, locals, arguments);
            double result = 0;
            if (operand.Kind() != VALUE_KIND_REAL || !LeafArithmetic(*leaf, value.real, operand.real, result))
                return FormTaken::kNo;
            VM_Push(view, end, ScriptValue::Real(result), VM_TYPE_VARIABLE);
        }
        ++leaf;
    } while (end != sp);
    sp -= bytes;
    pc = step.target;
    return FormTaken::kCallsOnWritten;
}

// A kLocalsBuiltInCall form's call of its built-in on the arguments it
// hands over, one way on after it for every count of them, so that the
// dispatch loop holds it once.
[[gnu::always_inline]] inline FormTaken TakeLocalsBuiltInCall(const VMJoinedStep& step,
                                                              const VMJoinedStep* table, uint8_t*& sp,
                                                              int32_t& pc, VMFrame* frame,
                                                              const VMStackView* view, uint32_t& branches)
{
    ScriptValue answer = ScriptValue::Real(0.0);
    VMBuiltInRan ran = VMBuiltInRan::kPlain;
    const bool called = ByArgumentCount<kVMMostCallArguments>(
        static_cast<int32_t>(step.word & 0xFFFF), [&]<int32_t kArgc>() __attribute__((always_inline)) {
            return CallOnLocals<kArgc>(step, sp, frame, view, branches, answer, ran);
        });
    if (!called) return FormTaken::kNo;
    return AfterBuiltIn(ran, answer, step, table, sp, pc, frame, view, branches);
}

// and or or (`logic`) of the two bools on top, as VM_FastLogicWith
// combines them; false when the one on top is not a plain 4-byte entry.
[[gnu::always_inline]] inline bool CombineBools(uint32_t logic, const uint8_t* sp, const VMStackView* view,
                                                bool& holds)
{
    return VM_StackUsed(view, sp) >= 4 && VM_PlainAt(view, sp, 4) &&
           VM_FastLogicWith(logic, sp + 4, VM_Read<int32_t>(sp) == 1, view, holds);
}

// SteppedTo for a form whose `next` is its branch's: the stack `done` left
// by its comparison alone, which the instruction after the set takes.
[[gnu::always_inline]] inline FormTaken SteppedPastSet(uint8_t* done, const VMJoinedStep& step, uint8_t*& sp,
                                                       int32_t& pc)
{
    if (done == nullptr) return FormTaken::kNo;
    sp = done;
    pc += step.length;
    return FormTaken::kStepped;
}

// A kCompareThroughJumps form's comparison, `holds` leaving `end` the stack
// past its operands: its b's counted here, its bt or bf by the loop. Where
// one of the b's would pump the window, which then comes where it would
// apart, its bool is left as a kCompare leaves it, for the chain to take its
// own way from its first b.
[[gnu::always_inline]] inline FormTaken BranchThroughJumps(const VMJoinedStep& step, bool holds, uint8_t* end,
                                                           uint8_t*& sp, int32_t& pc, const VMStackView* view,
                                                           uint32_t& branches)
{
    if (PumpsWithin(branches, static_cast<uint32_t>(step.jumps))) [[unlikely]]
        return SteppedPastSet(VM_Push(view, end, int32_t{holds}, VM_TYPE_BOOL), step, sp, pc);
    sp = end;
    branches += static_cast<uint32_t>(step.jumps);
    return BranchOn(step, holds, pc);
}

// A kSettledJump form: its b's counted here, its bt or bf by the loop.
// Where one of the b's would pump the window, or the push would want the
// block to grow, the constant is pushed as a kInt32Constant pushes it (or
// left to the plain way), and the chain takes its own way.
[[gnu::always_inline]] inline FormTaken TakeSettledJump(const VMJoinedStep& step, uint8_t*& sp, int32_t& pc,
                                                        const VMStackView* view, uint32_t& branches)
{
    if (PumpsWithin(branches, static_cast<uint32_t>(step.jumps)) || !VM_RoomFor(view, sp, 8)) [[unlikely]]
        return TakeInt32Push(step, sp, pc, view);
    branches += static_cast<uint32_t>(step.jumps);
    pc = step.target;
    return FormTaken::kBranched;
}

// A kLocalTruthTest form: the local's truth as conv.v.b finds it, a real's
// above a half and a bool's not 0, its b's counted here and its bt or bf
// by the loop. Any other value, the room the push would want missing, or a
// b that would pump the window, goes the plain way.
[[gnu::always_inline]] inline FormTaken TakeLocalTruthTest(const VMJoinedStep& step, const uint8_t* sp,
                                                           int32_t& pc, const VMFrame* frame,
                                                           const VMStackView* view, uint32_t& branches)
{
    const ScriptValue& slot = VM_LocalSlot(frame, step.slot);
    const ValueKind kind = slot.Kind();
    if ((kind != VALUE_KIND_REAL && kind != VALUE_KIND_BOOL) || !VM_RoomFor(view, sp, sizeof(ScriptValue)) ||
        PumpsWithin(branches, static_cast<uint32_t>(step.jumps)))
        return FormTaken::kNo;
    branches += static_cast<uint32_t>(step.jumps);
    return BranchOn(step, kind == VALUE_KIND_REAL ? slot.real > 0.5 : slot.real != 0.0, pc);
}

// Takes the fast form `step` found at `pc`, of shape `kShape`, moving `sp`
// and `pc` past it; an entry that starts no form is not taken.
template <VMJoinedShape kShape>
[[gnu::always_inline]] inline FormTaken TakeJoinedStep(const VMJoinedStep& step, const VMJoinedStep* table,
                                                       uint8_t*& sp, int32_t& pc, VMFrame* frame,
                                                       const VMStackView* view, uint32_t& branches)
{
    // Said, so that the helpers' own tests of the shape fold away.
    if (step.shape != kShape) __builtin_unreachable();
    bool holds = false;
    uint32_t bytes = 0;
    switch (kShape)
    {
    case VMJoinedShape::kNone:
        return FormTaken::kNo;
    case VMJoinedShape::kArgumentTest:
    case VMJoinedShape::kArgumentStep:
        return TakeArgumentForm(step, table, sp, pc, frame, view);
    case VMJoinedShape::kArgumentPush:
        return TakeArgumentPush(step, table, sp, pc, frame, view);
    case VMJoinedShape::kArgumentCopies:
        return TakeArgumentCopies(step, table, pc, frame, view, sp);
    case VMJoinedShape::kArgumentReturn:
        return TakeArgumentReturn(step, pc, frame);
    case VMJoinedShape::kArgumentElement:
    case VMJoinedShape::kArgumentElementOnTop:
        return SteppedTo(PushArgumentElement(step, sp, frame, view), step, sp, pc);
    case VMJoinedShape::kArgumentCount:
        return SteppedTo(PushArgumentCount(sp, view), step, sp, pc);
    case VMJoinedShape::kVariableTest:
    case VMJoinedShape::kVariableStep:
    case VMJoinedShape::kVariableStepBack:
        return TakeVariableForm(step, table, pc, frame, branches);
    case VMJoinedShape::kVariableConstant:
        return TakeVariableConstant(step, table, sp, pc, frame, view);
    case VMJoinedShape::kVariableTruth:
        return TakeVariableTruth(step, pc, frame);
    case VMJoinedShape::kElementAccess:
    case VMJoinedShape::kRowElementAccess:
        if (step.operand == VMJoinedOperand::kLocal)
            return TakeElementAccess<true>(step, sp, pc, frame, view);
        return TakeElementAccess<false>(step, sp, pc, frame, view);
    case VMJoinedShape::kElementCompare:
        return TakeElementCompare(step, table, pc, frame) ? FormTaken::kBranched : FormTaken::kNo;
    case VMJoinedShape::kElementToLocal:
        return TakeElementToLocal(step, table, pc, frame) ? FormTaken::kStepped : FormTaken::kNo;
    // Apart, so that each takes its own index without asking which it is.
    case VMJoinedShape::kLocalElementAccess:
        return TakeElementAccess<false>(step, sp, pc, frame, view);
    case VMJoinedShape::kConstantElementAccess:
        return TakeElementAccess<false>(step, sp, pc, frame, view);
    case VMJoinedShape::kConstantText:
        return TakeConstantText(step, sp, pc, view);
    case VMJoinedShape::kLocalTextTest:
    {
        const int32_t target = LocalTextTestTarget(step, frame);
        if (target < 0) return FormTaken::kNo;
        pc = target;
        return FormTaken::kBranched;
    }
    case VMJoinedShape::kLocalTextCompare:
    {
        // Its bool pushed wants room: no operand's entry made it.
        const bool stored = step.takesNext == VMJoinedNext::kLocalStore;
        if (!stored && !VM_RoomFor(view, sp, 4)) return FormTaken::kNo;
        const int truth = StoredLocalTextTruth(step, table, frame);
        if (truth < 0) return FormTaken::kNo;
        if (stored)
        {
            pc = VM_JoinedStepAt(table, step.next)->next;
            return FormTaken::kStepped;
        }
        sp = VM_Push(view, sp, int32_t{truth}, VM_TYPE_BOOL);
        pc = step.next;
        return FormTaken::kStepped;
    }
    case VMJoinedShape::kTextToLocal:
        if (!TakeTextToLocal(step, frame)) return FormTaken::kNo;
        pc = step.next;
        return FormTaken::kStepped;
    case VMJoinedShape::kLocalStore:
        return TakeLocalStore(step, sp, pc, frame, view);
    case VMJoinedShape::kTruthStore:
        return TakeTruthStore(step, sp, pc, frame, view);
    case VMJoinedShape::kReachedInstanceAccess:
        return TakeReachedInstanceAccess<VMJoinedOperand::kLocal>(step, sp, pc, frame, view, branches);
    case VMJoinedShape::kConstantReachedAccess:
        return TakeReachedInstanceAccess<VMJoinedOperand::kConstant>(step, sp, pc, frame, view, branches);
    // Each as the push's own fast path pushes it.
    case VMJoinedShape::kInstancePush:
        return SteppedTo(
            VM_PushReadValue(VM_ScopeSlot(InstanceOfScope(step.scope, frame), step.slot), sp, view), step, sp,
            pc);
    case VMJoinedShape::kGlobalPush:
        return SteppedTo(VM_PushSlotCopy(VM_ScopeSlot(g_GlobalObject, step.slot), sp, view), step, sp, pc);
    case VMJoinedShape::kInstanceStore:
        return TakeInstanceStore(step, sp, pc, frame, view);
    case VMJoinedShape::kBuiltInPush:
    case VMJoinedShape::kBuiltInStore:
        return TakeBuiltInVariable(step, sp, pc, frame, view, branches);
    case VMJoinedShape::kLocalSet:
        return TakeLocalSet(step, pc, frame);
    case VMJoinedShape::kWholeArithmetic:
        return TakeWholeArithmetic(step, table, sp, pc, frame, view);
    case VMJoinedShape::kLocalPush:
        return TakeLocalPush<StoredInto::kStack>(step, table, sp, pc, frame, view);
    case VMJoinedShape::kLocalToElement:
        return TakeLocalPush<StoredInto::kElement>(step, table, sp, pc, frame, view);
    case VMJoinedShape::kInt32ConstantToElement:
        if (StoreInElement<false>(step, table, ScriptValue::Real(step.constant), 8, sp, pc, frame, view))
            return FormTaken::kStepped;
        return TakeInt32Push(step, sp, pc, view);
    case VMJoinedShape::kInt32Constant:
        return TakeInt32Push(step, sp, pc, view);
    case VMJoinedShape::kLocalReturn:
        return PastReturnedPush(TakeLocalPush<StoredInto::kStack>(step, table, sp, pc, frame, view), frame);
    case VMJoinedShape::kWholeConstant:
    case VMJoinedShape::kConstantReturn:
        if (!VM_RoomFor(view, sp, sizeof(ScriptValue))) return FormTaken::kNo;
        sp = VM_Push(view, sp, ScriptValue::Real(step.constant), VM_TYPE_VARIABLE);
        pc = step.next;
        return kShape == VMJoinedShape::kConstantReturn ? PastReturnedPush(FormTaken::kStepped, frame)
                                                        : FormTaken::kStepped;
    case VMJoinedShape::kConstantTest:
        bytes = VM_FastCompareConstant(step.word, sp, step.constant, view, holds);
        if (bytes == 0) return FormTaken::kNo;
        sp += bytes;
        return BranchOn(step, holds, pc);
    case VMJoinedShape::kLocalPair:
        return TakeLocalPair(step, table, sp, pc, frame, view, holds);
    case VMJoinedShape::kLocalPairTest:
        if (TakeLocalPair(step, table, sp, pc, frame, view, holds) == FormTaken::kNo) return FormTaken::kNo;
        return BranchOn(step, holds, pc);
    case VMJoinedShape::kOperandStep:
        return TakeOperandUse(step, table, sp, pc, frame, view, holds);
    case VMJoinedShape::kOperandTest:
        if (TakeOperandUse(step, table, sp, pc, frame, view, holds) == FormTaken::kNo) return FormTaken::kNo;
        return BranchOn(step, holds, pc);
    case VMJoinedShape::kCaseTest:
        return TakeCaseTests(step, table, sp, pc, view, branches);
    case VMJoinedShape::kCaseTable:
        return TakeCaseTable(step, table, sp, pc, view, branches);
    case VMJoinedShape::kCompareBranch:
        bytes = VM_FastCompare(step.word, sp, view, holds);
        if (bytes == 0) [[unlikely]]
            return TakeTextCompareBranch(step, sp, pc, view);
        sp += bytes;
        return BranchOn(step, holds, pc);
    case VMJoinedShape::kCompare:
        bytes = VM_FastCompare(step.word, sp, view, holds);
        if (bytes == 0) [[unlikely]]
            return SteppedTo(CompareTexts(step.word, sp, view), step, sp, pc);
        return LeaveTruth(step, table, holds, sp + bytes, sp, pc, frame, view);
    case VMJoinedShape::kLogic:
        if (!CombineBools(step.word, sp, view, holds)) return FormTaken::kNo;
        return LeaveTruth(step, table, holds, sp + 8, sp, pc, frame, view);
    case VMJoinedShape::kLogicTest:
        if (!CombineBools(step.word, sp, view, holds)) return FormTaken::kNo;
        sp += 8;
        return BranchOn(step, holds, pc);
    case VMJoinedShape::kCompareLogicTest:
    {
        bool compared = false;
        bytes = VM_FastCompare(step.word, sp, view, compared);
        if (bytes == 0 || !VM_FastLogicWith(step.logic, sp + bytes, compared, view, holds))
            return FormTaken::kNo;
        sp += bytes + 4;
        return BranchOn(step, holds, pc);
    }
    case VMJoinedShape::kConstantStep:
        return TakeConstantStep(step, table, sp, pc, frame, view);
    case VMJoinedShape::kCheckedIndex:
    case VMJoinedShape::kRowIndex:
        if (step.operand == VMJoinedOperand::kLocal) return TakeCheckedIndex<true>(step, sp, pc, frame, view);
        return TakeCheckedIndex<false>(step, sp, pc, frame, view);
    case VMJoinedShape::kInstanceRowIndex:
        return TakeCheckedIndex<true>(step, sp, pc, frame, view);
    case VMJoinedShape::kExpression:
        return TakeExpression(step, table, sp, pc, frame, view, holds);
    case VMJoinedShape::kExpressionTest:
        if (TakeExpression(step, table, sp, pc, frame, view, holds) == FormTaken::kNo) return FormTaken::kNo;
        return BranchOn(step, holds, pc);
    case VMJoinedShape::kConditionTest:
    {
        // The program leaves the condition's bool, 1 or 0.
        const VMExpressionValue condition = VM_EvaluateExpression(*step.expression, frame, view, sp);
        if (!condition.taken) return FormTaken::kNo;
        return BranchOn(step, condition.value != 0, pc);
    }
    case VMJoinedShape::kConditionTruth:
    {
        const VMExpressionValue condition = VM_EvaluateExpression(*step.expression, frame, view, sp);
        if (!condition.taken) return FormTaken::kNo;
        VM_StoreWholeSlot(VM_LocalSlot(frame, step.slot), VM_TruthValue(int32_t{condition.value != 0}));
        pc = step.next;
        return FormTaken::kStepped;
    }
    case VMJoinedShape::kPushRun:
        if (!VM_PushRunEntries(*step.expression, frame, view, sp)) return FormTaken::kNo;
        sp -= step.expression->entries * sizeof(ScriptValue);
        pc = step.next;
        return FormTaken::kStepped;
    // These switch the level, which the loop does; a return as the return's
    // own case in the loop would take it.
    case VMJoinedShape::kScriptCall:
        return FormTaken::kCallsScript;
    case VMJoinedShape::kLeavesScriptCall:
        return TakeLeavesScriptCall(step, sp, pc, frame, view);
    case VMJoinedShape::kNegation:
        return TakeNegation(step, table, sp, pc, frame, view);
    case VMJoinedShape::kNegatedLocal:
        return TakeNegatedLocal(step, table, sp, pc, frame, view);
    case VMJoinedShape::kValueReturn:
        if (frame->depth == 0 || !VM_EntryIs(view, sp, VM_TYPE_VARIABLE)) return FormTaken::kNo;
        return FormTaken::kReturnsValue;
    case VMJoinedShape::kCellAccess:
        return TakeCellAccess(step, table, sp, pc, frame, view);
    case VMJoinedShape::kElementOperandTest:
    case VMJoinedShape::kCellOperandTest:
        return TakeOperandTestOf(step, table, pc, frame) ? FormTaken::kBranched : FormTaken::kNo;
    case VMJoinedShape::kOperandElementTest:
        return TakeOperandElementTest(step, table, pc, frame) ? FormTaken::kBranched : FormTaken::kNo;
    case VMJoinedShape::kElementToElement:
        return TakeElementToElement<false>(step, table, sp, pc, frame, view) ? FormTaken::kStepped
                                                                             : FormTaken::kNo;
    case VMJoinedShape::kJump:
        pc = step.target;
        return FormTaken::kBranched;
    case VMJoinedShape::kCompareThroughJumps:
        // A comparison of texts goes by its own path, out of the loop, and
        // leaves its bool as a kCompare does.
        bytes = VM_FastCompare(step.word, sp, view, holds);
        if (bytes == 0) [[unlikely]]
            return SteppedPastSet(CompareTexts(step.word, sp, view), step, sp, pc);
        return BranchThroughJumps(step, holds, sp + bytes, sp, pc, view, branches);
    case VMJoinedShape::kSettledJump:
        return TakeSettledJump(step, sp, pc, view, branches);
    case VMJoinedShape::kLocalTruthTest:
        return TakeLocalTruthTest(step, sp, pc, frame, view, branches);
    case VMJoinedShape::kDiscard:
        return SteppedTo(VM_FastPopz(step.word, sp, view), step, sp, pc);
    case VMJoinedShape::kBuiltInCall:
        return TakeBuiltInCall(step, table, sp, pc, frame, view, branches);
    case VMJoinedShape::kLocalsBuiltInCall:
        return TakeLocalsBuiltInCall(step, table, sp, pc, frame, view, branches);
    case VMJoinedShape::kRealStepCall:
        return TakeRealStepCall(step, table, sp, pc, frame, view);
    case VMJoinedShape::kLocalsRealStepCall:
        return TakeLocalsRealStepCall(step, table, sp, pc, frame, view);
    // A value stored straight into the cell of the store after it.
    case VMJoinedShape::kInt32ConstantToCell:
        if (StoreInElement<true>(step, table, ScriptValue::Real(step.constant), 8, sp, pc, frame, view))
            return FormTaken::kStepped;
        return TakeInt32Push(step, sp, pc, view);
    case VMJoinedShape::kLocalToCell:
        return TakeLocalPush<StoredInto::kCell>(step, table, sp, pc, frame, view);
    case VMJoinedShape::kElementToCell:
        return TakeElementToElement<true>(step, table, sp, pc, frame, view) ? FormTaken::kStepped
                                                                            : FormTaken::kNo;
    case VMJoinedShape::kAddressCopyRead:
        return TakeAddressCopyRead(step, table, sp, pc, frame, view);
    case VMJoinedShape::kValueFirstStore:
        return SteppedTo(StoreAboveAddress(step, sp, frame, view), step, sp, pc);
    }
    // Every shape has its case above (the build warns of one without).
    __builtin_unreachable();
}

// Every shape, in the order of VMJoinedShape: the dispatch loop's table of
// the forms' entries, one per shape.
#define QB_JOINED_SHAPES(X)                                                                                  \
    X(kNone)                                                                                                 \
    X(kArgumentTest)                                                                                         \
    X(kArgumentStep)                                                                                         \
    X(kConstantTest)                                                                                         \
    X(kCaseTest)                                                                                             \
    X(kConstantStep)                                                                                         \
    X(kCompareBranch)                                                                                        \
    X(kLogicTest)                                                                                            \
    X(kCompareLogicTest)                                                                                     \
    X(kCompare)                                                                                              \
    X(kLogic)                                                                                                \
    X(kVariableTest)                                                                                         \
    X(kVariableStep)                                                                                         \
    X(kVariableStepBack)                                                                                     \
    X(kVariableConstant)                                                                                     \
    X(kWholeConstant)                                                                                        \
    X(kElementAccess)                                                                                        \
    X(kLocalElementAccess)                                                                                   \
    X(kConstantElementAccess)                                                                                \
    X(kCheckedIndex)                                                                                         \
    X(kRowIndex)                                                                                             \
    X(kRowElementAccess)                                                                                     \
    X(kLocalPair)                                                                                            \
    X(kLocalPairTest)                                                                                        \
    X(kOperandStep)                                                                                          \
    X(kOperandTest)                                                                                          \
    X(kConstantText)                                                                                         \
    X(kLocalStore)                                                                                           \
    X(kWholeArithmetic)                                                                                      \
    X(kNegation)                                                                                             \
    X(kNegatedLocal)                                                                                         \
    X(kInt32Constant)                                                                                        \
    X(kLocalPush)                                                                                            \
    X(kInstanceRowIndex)                                                                                     \
    X(kLocalSet)                                                                                             \
    X(kInt32ConstantToElement)                                                                               \
    X(kLocalToElement)                                                                                       \
    X(kArgumentPush)                                                                                         \
    X(kArgumentCopies)                                                                                       \
    X(kExpression)                                                                                           \
    X(kExpressionTest)                                                                                       \
    X(kElementCompare)                                                                                       \
    X(kCellAccess)                                                                                           \
    X(kElementToLocal)                                                                                       \
    X(kElementOperandTest)                                                                                   \
    X(kCellOperandTest)                                                                                      \
    X(kOperandElementTest)                                                                                   \
    X(kJump)                                                                                                 \
    X(kElementToElement)                                                                                     \
    X(kBuiltInCall)                                                                                          \
    X(kLocalsBuiltInCall)                                                                                    \
    X(kRealStepCall)                                                                                         \
    X(kLocalsRealStepCall)                                                                                   \
    X(kCaseTable)                                                                                            \
    X(kInstancePush)                                                                                         \
    X(kGlobalPush)                                                                                           \
    X(kInstanceStore)                                                                                        \
    X(kBuiltInPush)                                                                                          \
    X(kBuiltInStore)                                                                                         \
    X(kDiscard)                                                                                              \
    X(kInt32ConstantToCell)                                                                                  \
    X(kLocalToCell)                                                                                          \
    X(kElementToCell)                                                                                        \
    X(kArgumentReturn)                                                                                       \
    X(kConditionTest)                                                                                        \
    X(kPushRun)                                                                                              \
    X(kScriptCall)                                                                                           \
    X(kValueReturn)                                                                                          \
    X(kLeavesScriptCall)                                                                                     \
    X(kTruthStore)                                                                                           \
    X(kAddressCopyRead)                                                                                      \
    X(kValueFirstStore)                                                                                      \
    X(kReachedInstanceAccess)                                                                                \
    X(kConstantReachedAccess)                                                                                \
    X(kLocalTextTest)                                                                                        \
    X(kLocalTextCompare)                                                                                     \
    X(kTextToLocal)                                                                                          \
    X(kArgumentElement)                                                                                      \
    X(kArgumentElementOnTop)                                                                                 \
    X(kArgumentCount)                                                                                        \
    X(kCompareThroughJumps)                                                                                  \
    X(kSettledJump)                                                                                          \
    X(kLocalTruthTest)                                                                                       \
    X(kConstantReturn)                                                                                       \
    X(kLocalReturn)                                                                                          \
    X(kVariableTruth)                                                                                        \
    X(kConditionTruth)

#define QB_JOINED_SHAPE_VALUE(shape) VMJoinedShape::shape,
constexpr VMJoinedShape kJoinedShapeOrder[] = {QB_JOINED_SHAPES(QB_JOINED_SHAPE_VALUE)};
#undef QB_JOINED_SHAPE_VALUE

// Whether the list above names every shape once, in the enum's order. The
// switch has a case for each shape listed, and the build warns of a shape
// without one: a shape added to the enum, after its last one too, cannot
// go unlisted and past the end of the loop's table.
constexpr bool ListsEveryShapeInOrder()
{
    for (size_t k = 0; k < std::size(kJoinedShapeOrder); ++k)
        switch (kJoinedShapeOrder[k])
        {
#define QB_LISTED_SHAPE(shape) case VMJoinedShape::shape:
            QB_JOINED_SHAPES(QB_LISTED_SHAPE)
#undef QB_LISTED_SHAPE
            if (static_cast<size_t>(kJoinedShapeOrder[k]) != k) return false;
        }
    return true;
}
static_assert(ListsEveryShapeInOrder(), "the dispatch loop's table has an entry for each shape, in order");

// ---- the dispatch loop ----

// What the loop keeps in registers of its run: reloaded after anything that
// may switch the level, move the block, end the run or edit the code. The
// stack's view is reloaded with it but kept apart: the fast paths are handed
// its address, which would keep a whole that held it in memory, and these
// with it.
struct LoopState
{
    const uint8_t* code;
    int32_t end;
    // The current level's fast forms; null when there are none to take.
    const VMJoinedStep* joined;

    LoopState(VMFrame* frame, int32_t pc, bool forms)
        : code(VM_LevelBytes(frame)), end(VM_LevelEnd(frame)),
          joined(forms ? VM_JoinedSteps(frame, pc) : nullptr)
    {
    }
};

// The loop's registers and the stack's view taken again from the frame.
[[gnu::always_inline]] inline void ReloadLoop(VMFrame* frame, int32_t pc, bool forms, LoopState& state,
                                              VMStackView& view)
{
    state = LoopState(frame, pc, forms);
    view = VM_ViewOf(frame);
}

// Whether `pc` starts an instruction inside the code: a branch before the
// code's start ends the run as one past its end does.
inline bool InsideCode(int32_t pc, const LoopState& state)
{
    return static_cast<uint32_t>(pc) < static_cast<uint32_t>(state.end);
}

// A call of a bytecode script or a script's return has switched the level:
// the loop goes on in the other level's code.
[[gnu::always_inline]] inline void SwitchLevel(VMFrame* frame, const VMResume& resume, int32_t& pc,
                                               LoopState& state, bool forms)
{
    pc = resume.pc;
    state.code = resume.code;
    state.end = resume.end;
    if (!forms)
        state.joined = nullptr;
    else
        state.joined = resume.steps != nullptr ? resume.steps : VM_JoinedSteps(frame, pc);
}

// The reference word after an instruction; 0 when none follows it.
[[gnu::always_inline]] inline uint32_t ReferenceBits(uint32_t word, const uint8_t* operand)
{
    return (word & kVMOperandFollows) != 0 ? VM_Read<uint32_t>(operand) : 0;
}

// One case per opcode: the instruction's fast path when it has one and the
// stack fits it, else its handler. The program counter lives in a register
// here and goes to the frame only around a handler, which finds it pointing
// past its instruction (and `current` at it) and may move it. Before an
// instruction's own case, the code's table may have a fast form starting
// there, taken in one step; under the debugger, whose breakpoints come and
// go, every instruction goes its own way. With the fast forms switched off
// (kFast false) every instruction but a branch, a script's call and its
// return goes to its handler.
template <bool kDebug, bool kFast> uint8_t* Dispatch(VMFrame* frame, uint8_t* sp)
{
    constexpr bool kForms = !kDebug && kFast;
    int32_t pc = frame->pc;
    LoopState state(frame, pc, kForms);
    VMStackView view = VM_ViewOf(frame);
    // The branch counter lives here while the loop runs and in the context
    // around every call out of it.
    uint32_t branches = g_VM.branchCount;
    VMResume resume{};
    const uint8_t* operand = nullptr;
    uint32_t word = 0;
    int32_t next = 0;
    uint8_t* fast = nullptr;
    VMVariableTaken variable;
    // The table's entry at pc, when the level has a table, and what its
    // form did.
    const VMJoinedStep* here = nullptr;
    FormTaken taken = FormTaken::kNo;
    // Each shape's entry into its own instance of the form's take, which
    // goes on to the next form's entry: a form is one jump from the next.
#define QB_FORM_ENTRY(shape) &&form_##shape,
    static const void* const kFormEntries[] = {QB_JOINED_SHAPES(QB_FORM_ENTRY)};
#undef QB_FORM_ENTRY
    // Only a handler, the pump and the debugger end a run: the loop asks
    // after them.
    if (frame->stopped) return sp;
    while (InsideCode(pc, state))
    {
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
                ReloadLoop(frame, pc, kForms, state, view);
                if (!InsideCode(pc, state) || frame->stopped) break;
            }
        }
        here = nullptr;
        if (state.joined != nullptr)
        {
            // A form lands inside the code or on the entry past its end,
            // which starts none: forms that follow forms run on from entry
            // to entry, the end asked after once they stop. An entry that
            // starts no form is not taken, as a form the stack does not fit
            // is not, so that a form's step to the next is one jump through
            // the shapes' table and no test before it; the instruction the
            // forms stop at goes the plain way from here.
        nextForm:
            here = VM_JoinedStepAt(state.joined, pc);
            goto* kFormEntries[static_cast<size_t>(here->shape)];
#define QB_TAKE_FORM(shape)                                                                                  \
    form_##shape                                                                                             \
        : taken = TakeJoinedStep<VMJoinedShape::shape>(*here, state.joined, sp, pc, frame, &view, branches); \
    goto formTaken;
            QB_JOINED_SHAPES(QB_TAKE_FORM)
#undef QB_TAKE_FORM
        formTaken:
            if (taken != FormTaken::kNo)
            {
                // The two returns and the calls, which switch the level, are
                // the last of the kinds.
                if (taken >= FormTaken::kReturnsArgument) goto switchesFromForm;
                if (taken == FormTaken::kHandled) [[unlikely]]
                    goto handled;
                if (taken == FormTaken::kBranched && CountBranch(branches)) goto pump;
                goto nextForm;
            }
            if (!InsideCode(pc, state)) break;
        }
    plainInstruction:
        operand = state.code + pc + 4;
        word = VM_Read<uint32_t>(state.code + pc);
        // A stop the debugger wants runs the breakpoint's path, which then
        // runs the real instruction.
        if constexpr (kDebug)
            if (Debug_IsConnected() && Debug_StopDue(frame)) word = kBreakpointWord;
        next = pc + static_cast<int32_t>(here != nullptr ? here->length : VM_InstructionSize(word));
        fast = nullptr;
        switch (VM_Opcode(word))
        {
        case OP_PUSH:
        case OP_PUSH_IMMEDIATE:
            // Both push forms take push's fast path, which tells them apart.
            fast = TakeFastPath<OP_PUSH, kFast>(word, sp, operand, frame, &view);
            if (!kFast || fast != nullptr || VM_Opcode(word) != OP_PUSH) break;
            TellFrame(frame, pc, next, branches);
            variable = VM_PushBuiltInOfInstance(word, ReferenceBits(word, operand), sp, frame);
            goto variableTaken;
        case OP_PUSH_LOCAL:
            fast = TakeFastPath<OP_PUSH_LOCAL, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_PUSH_GLOBAL:
            fast = TakeFastPath<OP_PUSH_GLOBAL, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_PUSH_BUILTIN:
            fast = TakeFastPath<OP_PUSH_BUILTIN, kFast>(word, sp, operand, frame, &view);
            if (!kFast || fast != nullptr) break;
            TellFrame(frame, pc, next, branches);
            variable = VM_PushBuiltInWithoutInstance(VM_Read<uint32_t>(operand), sp, frame);
            goto variableTaken;
        case OP_POP:
            // A level makes its locals when it first stores one: made here,
            // the store takes the fast path too.
            if (kFast && frame->locals == nullptr && (word & kVMOperandFollows) != 0 &&
                VM_IsLocalPop(word, VM_Read<uint32_t>(operand)))
                VM_Locals(frame);
            fast = TakeFastPath<OP_POP, kFast>(word, sp, operand, frame, &view);
            if (!kFast || fast != nullptr) break;
            TellFrame(frame, pc, next, branches);
            variable = VM_PopBuiltInOfInstance(word, ReferenceBits(word, operand), sp, frame);
        variableTaken:
            // A built-in variable, pushed or stored past the handler's
            // decoding; anything else goes to the handler.
            if (variable.sp == nullptr) break;
            sp = variable.sp;
            if (!variable.runAsItWas) goto handled;
            pc = next;
            continue;
        case OP_DUP:
            fast = TakeFastPath<OP_DUP, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_MUL:
            fast = TakeFastPath<OP_MUL, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_ADD:
            fast = TakeFastPath<OP_ADD, kFast>(word, sp, operand, frame, &view);
            if (kFast && fast == nullptr) fast = JoinTexts(word, sp, frame, &view, here);
            break;
        case OP_SUB:
            fast = TakeFastPath<OP_SUB, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_SET:
            fast = TakeFastPath<OP_SET, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_CONV:
            fast = TakeFastPath<OP_CONV, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_DIV:
            fast = TakeFastPath<OP_DIV, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_MOD:
            fast = TakeFastPath<OP_MOD, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_REM:
            fast = TakeFastPath<OP_REM, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_AND:
            fast = TakeFastPath<OP_AND, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_OR:
            fast = TakeFastPath<OP_OR, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_XOR:
            fast = TakeFastPath<OP_XOR, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_NEG:
            fast = TakeFastPath<OP_NEG, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_NOT:
            fast = TakeFastPath<OP_NOT, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_SHL:
            fast = TakeFastPath<OP_SHL, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_SHR:
            fast = TakeFastPath<OP_SHR, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_POPZ:
        case OP_BREAK:
            fast = TakeFastPath<OP_POPZ, kFast>(word, sp, operand, frame, &view);
            break;
        case OP_B:
        case OP_BT:
        case OP_BF:
        {
            bool taken = false;
            if (!PopBranchCondition(word, sp, &view, taken))
            {
                sp = MissingCondition(word, sp, frame);
                pc = next;
                goto leave;
            }
            pc = taken ? pc + 4 * VM_BranchWords(word) : next;
            // The branch is taken before the count, so that whatever the
            // pump decides (ending the run, say) has the last word.
            if (CountBranch(branches)) goto pump;
            continue;
        }
        case OP_CALL:
            // A call of a bytecode script by index switches the level here,
            // without the handler's round of checks after it: it raises no
            // exception, moves no block and touches nothing but the frame's
            // level state.
            frame->current = pc;
            resume = {state.code, state.end, next, state.joined};
            fast = VM_TakeScriptCall(word, sp, operand, frame, &view, next, resume);
            if (fast == nullptr)
            {
                // A built-in's call goes straight to it, and the loop reloads
                // its registers only when the call changed the run.
                if (!kForms || !VM_CallsBuiltIn(word, operand)) break;
                frame->pc = next;
                g_VM.branchCount = branches;
                const VMBuiltInCalled called = VM_CallBuiltIn(word, sp, operand, frame);
                sp = called.sp;
                if (!called.runAsItWas) goto handled;
                branches = g_VM.branchCount;
                pc = next;
                continue;
            }
            if constexpr (kDebug) g_VM.currentFrame = frame;
            sp = fast;
            view.record = fast;
            SwitchLevel(frame, resume, pc, state, kForms);
            continue;
        case OP_POPENV:
            // A with-block's move to its next instance goes on here,
            // without the reload after a handler; its end is the handler's,
            // which restores self and other.
            fast = kFast ? VM_NextWithInstance(word, sp, frame) : nullptr;
            if (fast == nullptr) break;
            sp = fast;
            pc += 4 * VM_BranchWords(word);
            continue;
        case OP_RET:
            // So does a script's return of a whole value; only its releases
            // may run other code, which may end the run.
            if (frame->depth == 0 || !VM_ReturnsWholeValue(word) || !VM_EntryIs(&view, sp, VM_TYPE_VARIABLE))
                break;
        returnsValue:
            // The whole value on top, the return at pc's, goes back.
            frame->current = pc;
            sp = VM_CloseLevel(frame, &view, sp, sp, kVMValueSize, resume);
            if constexpr (kDebug) g_VM.currentFrame = frame;
            SwitchLevel(frame, resume, pc, state, kForms);
            if (frame->stopped) goto leave;
            continue;
        default:
            break;
        }
        if (fast != nullptr)
        {
            sp = fast;
            pc = next;
            continue;
        }
        TellFrame(frame, pc, next, branches);
        sp = kHandlers[VM_Opcode(word)](word, sp, operand, frame);
    handled:
        branches = g_VM.branchCount;
        if constexpr (kDebug) g_VM.currentFrame = frame;
        if (JS_ExceptionUnwinding()) [[unlikely]]
        {
            // Through a copy: were the stack pointer's own address handed
            // out, it would live in memory for the whole loop.
            uint8_t* resumed = sp;
            const bool resumes = VM_ResumeAtHandler(frame, resumed);
            sp = resumed;
            if (!resumes) break;
        }
        pc = frame->pc;
        ReloadLoop(frame, pc, kForms, state, view);
        if (frame->stopped) break;
        continue;
    switchesFromForm:
        if (taken >= FormTaken::kCallsScript)
        {
            // The call at pc, its script's number decoded by its kScriptCall
            // form, taken as the call's own case takes it, the arguments a
            // kLeavesScriptCall form wrote known to be whole values; a call
            // that case would leave to its handler goes the plain way.
            here = VM_JoinedStepAt(state.joined, pc);
            frame->current = pc;
            resume = {state.code, state.end, here->next, state.joined};
            fast = VM_TakeScriptCallOf(here->argument, static_cast<int32_t>(here->word & 0xFFFF), sp, frame,
                                       &view, here->next, resume, taken == FormTaken::kCallsOnWritten);
            if (fast == nullptr) goto plainInstruction;
            sp = fast;
            view.record = fast;
            SwitchLevel(frame, resume, pc, state, kForms);
            continue;
        }
        if (here->shape != VMJoinedShape::kArgumentReturn) goto returnsValue;
        // The return at pc of the argument the form before it read, handed
        // back from where it lies: its copy is kept before the level lets
        // go of its arguments.
        frame->current = pc;
        sp = VM_CloseLevelWith(frame, &view, sp, VMReturned(g_ArgumentValues[here->argumentNumber]), resume);
        SwitchLevel(frame, resume, pc, state, kForms);
        if (frame->stopped) goto leave;
        continue;
    pump:
        // Every 4096th branch pumps the window's messages, which may end
        // the run or move it.
        frame->pc = pc;
        g_VM.branchCount = branches;
        Shell_PumpMessages();
        branches = g_VM.branchCount;
        pc = frame->pc;
        ReloadLoop(frame, pc, kForms, state, view);
        if (frame->stopped) break;
    }
leave:
    frame->pc = pc;
    g_VM.branchCount = branches;
    return sp;
}

// Runs the code of every call level: a called script that runs off its end
// returns real 0 to its caller, which goes on. A run that was stopped, or
// that an exception leaves, ends every level it still has.
template <bool kDebug> uint8_t* RunLevels(VMFrame* frame, uint8_t* sp)
{
    for (;;)
    {
        sp = g_VM.fastForms ? Dispatch<kDebug, true>(frame, sp) : Dispatch<kDebug, false>(frame, sp);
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
    const uint8_t* const entry = sp;
    sp = const_cast<uint8_t*>(VM_ReadImmediate(result, tag, sp));
    // The result goes on owning what its entry owned.
    SharedArray_RehomeOwner(*result, reinterpret_cast<uintptr_t>(entry), result);
}

// Whether a level's own locals are still its own to give back as it ends: a
// function made on them while they were lent to another run (as the
// debugger's evaluation lends them) enters them in the slot table, and from
// then on they are the collector's, like the locals a function of the level
// itself closes over.
bool OwnsItsLocals(const VMFrame* frame)
{
    return frame->locals->objectId < 0;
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
        const size_t bytes = static_cast<size_t>(VM_StackTop(frame) - kTopGap - argsAt);
        std::memcpy(static_cast<void*>(frame->argumentOwner), argsAt, bytes);
        SharedArray_RehomeOwners(frame->argumentOwner, static_cast<int32_t>(bytes / sizeof(ScriptValue)),
                                 reinterpret_cast<uintptr_t>(argsAt));
    }
    VM_StackFree(frame);
    // Locals a function closed over during the run are given by then.
    if (releaseLocals && !frame->localsGiven && frame->locals != nullptr)
    {
        if (OwnsItsLocals(frame)) ObjectPool_Release(frame->locals);
        VM_SetLocals(frame, nullptr);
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
    // Each stands in for the value it came from, owning what that owned.
    SharedArray_RehomeOwners(reinterpret_cast<ScriptValue*>(argsAt), argCount,
                             reinterpret_cast<uintptr_t>(args));
    g_ArgumentCount = argCount;
    g_ArgumentValues = reinterpret_cast<ScriptValue*>(argsAt);
    const VMCallRecord bottom{};
    frame->record = argsAt - sizeof(VMCallRecord);
    VM_Write(frame->record, bottom);
    std::fill_n(VM_TagAt(frame, frame->record), sizeof(VMCallRecord) / 4, kTagRecord);
}

} // namespace

ZxObjectBase* VM_Locals(VMFrame* frame)
{
    if (frame->locals == nullptr)
        VM_SetLocals(frame, ObjectPool_TakeLocals(VM_LevelSlotCount(frame), VM_LevelWrittenSlots(frame)));
    return frame->locals;
}

void VM_ReleaseLevelLocals(const VMFrame* frame)
{
    ZxObjectBase* const locals = frame->locals;
    // Locals with a written bound are their level's own, taken whole and
    // neither lent nor entered since: only the others are asked.
    if (locals->levelWrittenSlots >= 0 || OwnsItsLocals(frame)) ObjectPool_ReleaseLocals(locals);
}

void VM_UseLocals(VMFrame* frame, ZxObjectBase* locals, ZxObjectBase* thisObject)
{
    frame->localsGiven = locals != nullptr;
    VM_SetLocals(frame, locals);
    // The level that made them must clear every slot when it lets them go.
    if (locals != nullptr) ZxObjectBase_LendAsLocals(locals);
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
    // The run counts once, and the levels of the run it starts inside go
    // to the context's count while it lasts.
    const int32_t nested = 1 + (g_VM.currentFrame != nullptr ? g_VM.currentFrame->depth : 0);
    if (g_VM.nesting + nested > kVMMaxNesting)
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

    // Before the block is taken, which may find it at its bound already.
    frame.stepsEdits = g_VM.codeEdits;
    PlaceArguments(&frame, argCount, args);
    frame.self = self;
    frame.other = other;
    frame.levelCode = code;
    frame.pc = static_cast<int32_t>(std::min<uint32_t>(code->startOffset, INT32_MAX));
    frame.parent = g_VM.currentFrame;
    if (frame.parent != nullptr) frame.parent->child = &frame;
    g_VM.currentFrame = &frame;
    frame.bottomLocalsSlotCount = g_Code.maxLocalsCount;
    VM_UseLocals(&frame, locals, thisObject);
    if ((flags & kVMSelfHeadsScope) != 0 && self != nullptr)
    {
        self->outer = g_CurrentScope;
        g_CurrentScope = self;
    }

    g_VM.nesting += nested;
    frame.depthBound = kVMMaxNesting - g_VM.nesting;
    if (Debug_IsConnected())
        VM_DebugLoop(&frame, result, false);
    else
        VM_Loop(&frame, result);
    g_VM.nesting -= nested;

    if (frame.parent != nullptr) frame.parent->child = nullptr;
    g_VM.currentFrame = frame.parent;
    if (g_VM.catchingFrame == &frame) g_VM.catchingFrame = nullptr;
    g_ArgumentCount = savedArgCount;
    g_ArgumentValues = savedArgs;
    g_CurrentScope = savedScope;
    if (!frame.localsGiven && frame.locals != nullptr && OwnsItsLocals(&frame))
        ObjectPool_Release(frame.locals);
}

uint8_t* VM_ExecuteInstruction(VMFrame* frame, uint8_t* sp)
{
    const int32_t at = frame->pc;
    const uint8_t* instruction = VM_LevelBytes(frame) + at;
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
    frame->pc = VM_LevelEnd(frame);
    frame->stopped = true;
    ++g_VM.turns;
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
            VM_ReleaseWithBlock(VM_Read<void*>(from));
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
        VM_ReleaseArgument(at);
    else if (type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING)
    {
        SharedString_ReleaseIfAny(VM_Read<SharedString*>(at));
    }
}
