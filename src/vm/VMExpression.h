#pragma once
// An arithmetic expression over whole locals, number constants, elements
// read by a local's index, cells by two, elements and cells whose indexes
// are expressions of their own and the script's arguments, as a compiler
// writes it (pushes of its leaves, then add, sub, mul, div, mod or rem of
// the entries they leave, or and, or, xor, shl, shr, neg and not, outside a
// run), translated once into a small program of
// pre-decoded steps and evaluated in one go on doubles, without an entry
// pushed for any of its parts; or a condition, comparisons of such
// expressions joined by and and or, its bools 1 and 0; or a run of such
// expressions' pushes one after another (a call's arguments), each
// expression's whole value written under the stack's top as it is worked
// out and pushed, all at once, when the last one is. Every leaf's kind is
// checked as it is read: a local, element, cell or argument holding
// anything but a real, an argument the script was not given, an index the
// element's checks refuse, a divisor the instructions' fast paths refuse,
// or a run's stack without the room its pushes want stops the evaluation,
// and the instructions then run the plain way from the start.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/ZxObjectBase.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFrame.h"
#include "vm/VMVariableFastPaths.h"

// Where a step finds its value: a leaf's, or an operation's right operand.
enum class VMExpressionOperand : uint8_t
{
    kTop,      // the value the steps before left on top
    kLocal,    // a whole local holding a real, by `slot`
    kConstant, // an int32 or double constant, in `constant`
    // An element holding a real of the array in local `slot`, its index
    // the whole local in `indexSlot` with `offset` added.
    kElement,
    // An argument holding a real, its number in `slot`, read once the
    // program's kFirstArgument step found the script was given it.
    kArgument,
    // A cell holding a real of the two-dimensional array in local `slot`,
    // its row as an element's index, its column the whole local in
    // `columnSlot` with `columnOffset` added.
    kCell,
    // An element holding a real of the array in local `slot`, its index
    // the value the steps before left on top, taken off: `a[(i - 1) div 2]`.
    kTopElement,
    // The same for a cell, its column the value on top and its row the
    // one under it, both taken off: `g[(x + 1) mod n, y]`.
    kTopCell,
    // The program's first step that reads an argument, as kArgument, which
    // also finds the script given every argument the program reads: those
    // below `columnSlot`. Steps run in order and start from the first, so
    // the later ones need not ask.
    kFirstArgument,
    // A whole local holding a real, by `slot`, and a second one, by
    // `indexSlot`, or a number constant, in `constant`, combined by add,
    // sub, mul, div, mod or rem: the two leaves and their arithmetic read
    // as one (`zr * zr`, `i + 1`, `n mod 10`), a constant divisor's whole
    // value in `divisor` as a constant operand's.
    kLocalPlusLocal,
    kLocalMinusLocal,
    kLocalTimesLocal,
    kLocalOverLocal,
    kLocalModLocal,
    kLocalRemLocal,
    kLocalPlusConstant,
    kLocalMinusConstant,
    kLocalTimesConstant,
    kLocalOverConstant,
    kLocalModConstant,
    kLocalRemConstant,
};

// The operand kinds, each step's code counting them once: the last one's
// number and one.
constexpr uint8_t kVMExpressionOperands = static_cast<uint8_t>(VMExpressionOperand::kLocalRemConstant) + 1;

// The arithmetic of two leaves that one operand reads as one, in the order
// of the pair kinds above.
constexpr uint32_t kVMExpressionPairOpcodes[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM};
constexpr uint8_t kVMExpressionPairs = std::size(kVMExpressionPairOpcodes);

// The pair kind of a local and a second leaf (a local, or else a constant)
// combined by `opcode`; kTop where no pair kind takes that arithmetic.
constexpr VMExpressionOperand VM_ExpressionPairOf(uint32_t opcode, bool secondIsLocal)
{
    const uint8_t first = static_cast<uint8_t>(secondIsLocal ? VMExpressionOperand::kLocalPlusLocal
                                                             : VMExpressionOperand::kLocalPlusConstant);
    for (uint8_t k = 0; k < kVMExpressionPairs; ++k)
        if (kVMExpressionPairOpcodes[k] == opcode) return static_cast<VMExpressionOperand>(first + k);
    return VMExpressionOperand::kTop;
}

// Whether an operand kind is a pair's; whether its second leaf is a local;
// its arithmetic.
constexpr bool VM_IsExpressionPair(VMExpressionOperand operand)
{
    return operand >= VMExpressionOperand::kLocalPlusLocal;
}
constexpr bool VM_PairReadsSecondLocal(VMExpressionOperand operand)
{
    return operand < VMExpressionOperand::kLocalPlusConstant;
}
constexpr uint32_t VM_PairOpcode(VMExpressionOperand operand)
{
    return kVMExpressionPairOpcodes[(static_cast<uint8_t>(operand) -
                                     static_cast<uint8_t>(VMExpressionOperand::kLocalPlusLocal)) %
                                    kVMExpressionPairs];
}

// The operation of a run's step that leaves its operand's whole value as
// the run's next entry on the stack, as the operand's own push would leave
// it (a leaf read alone copied with its flags and marks), never on the
// program's own stack: no instruction's opcode.
constexpr uint8_t kVMExpressionEntry = 0x20;

// The operation a program's first step takes when it is a leaf's push (in
// its code only, its opcode still OP_PUSH): the push with nothing on top
// to set aside under its value. No instruction's opcode.
constexpr uint8_t kVMExpressionFirstPush = 0x21;

// The order of the operations in a step's code.
constexpr uint32_t kVMExpressionOpcodes[] = {OP_PUSH,
                                             OP_ADD,
                                             OP_SUB,
                                             OP_MUL,
                                             OP_DIV,
                                             OP_MOD,
                                             OP_REM,
                                             OP_SET,
                                             kVMExpressionEntry,
                                             kVMExpressionFirstPush};

// The bitwise instructions, neg and not, which a step takes on the values
// on top alone, in the order of their codes. A step's opcode names one with
// kVMExpressionBitwise added, apart from a condition's and and or.
constexpr uint32_t kVMExpressionBitOpcodes[] = {OP_AND, OP_OR, OP_XOR, OP_SHL, OP_SHR, OP_NEG, OP_NOT};
constexpr uint8_t kVMExpressionBitwise = 0x40;
// A bitwise step's `kind`: shr's result read with its sign bit cleared (the
// word's bit 15); the left operand an int32, which shl and shr shift as one.
constexpr uint8_t kVMExpressionUnsignedShift = 1;
constexpr uint8_t kVMExpressionInt32Left = 2;

// The codes of every operation with every operand; then those of the steps
// of a condition, which take no operand but the value on top (a
// comparison's difference made its bool, and and or of the two bools on
// top), those of the bitwise steps, and of the step that ends a program.
constexpr uint8_t kVMExpressionOperations = std::size(kVMExpressionOpcodes) * kVMExpressionOperands;
constexpr uint8_t kVMExpressionHolds = kVMExpressionOperations;
constexpr uint8_t kVMExpressionAnd = kVMExpressionOperations + 1;
constexpr uint8_t kVMExpressionOr = kVMExpressionOperations + 2;
constexpr uint8_t kVMExpressionBits = kVMExpressionOperations + 3;
constexpr uint8_t kVMExpressionEnd = kVMExpressionBits + std::size(kVMExpressionBitOpcodes);
// The code an expression starts at while it rests (VMExpression::startCode).
constexpr uint8_t kVMExpressionRest = kVMExpressionEnd + 1;
// The code it starts at once a remainder of it has wanted the library's
// fmod, which the evaluation's instance without calls leaves to the one
// with them.
constexpr uint8_t kVMExpressionLibrary = kVMExpressionRest + 1;

// A step's operation and operand in one dense code, the index of the
// evaluation's label that takes the step.
constexpr uint8_t VM_ExpressionStepCode(uint32_t opcode, VMExpressionOperand operand)
{
    if (opcode == OP_BT) return kVMExpressionHolds;
    for (uint8_t k = 0; k < std::size(kVMExpressionBitOpcodes); ++k)
        if (opcode == (kVMExpressionBitwise | kVMExpressionBitOpcodes[k])) return kVMExpressionBits + k;
    if (opcode == OP_AND) return kVMExpressionAnd;
    if (opcode == OP_OR) return kVMExpressionOr;
    uint8_t index = 0;
    while (kVMExpressionOpcodes[index] != opcode)
        ++index;
    return static_cast<uint8_t>(index * kVMExpressionOperands + static_cast<uint8_t>(operand));
}

struct VMExpressionStep
{
    // OP_PUSH for a leaf; the arithmetic's opcode, its left operand the
    // value under the right one; OP_SET for a comparison's difference;
    // kVMExpressionEntry for a run's entry; a bitwise instruction's, neg's
    // or not's with kVMExpressionBitwise added, on the values on top. In
    // a condition, OP_BT for the bool, 1 or 0, of the difference on top by
    // the comparison's `kind`, as a bt takes the set's; OP_AND or OP_OR for
    // the join of the two bools on top.
    uint8_t opcode = 0;
    VMExpressionOperand operand = VMExpressionOperand::kTop;
    // The two in one (VM_ExpressionStepCode), or the end.
    uint8_t code = kVMExpressionEnd;
    // An OP_BT step's comparison kind (1 to 6, as its set's word names it);
    // a bitwise step's kVMExpressionUnsignedShift and kVMExpressionInt32Left.
    uint8_t kind = 0;
    uint32_t slot = 0;
    uint32_t indexSlot = 0;
    int16_t offset = 0;
    int16_t columnOffset = 0;
    uint32_t columnSlot = 0;
    // A mod's or div's constant right operand, or a pair's constant
    // second leaf, as the whole divisor the operation takes without asking
    // (see VM_WholeDivisorOf); 0 for any other step.
    int32_t divisor = 0;
    // The byte offsets from the locals' base of the whole locals a local
    // leaf (`slot`) or a pair (`slot`, and `indexSlot` when its second leaf
    // is a local) reads, worked out with the step's code, so that the read
    // takes no scaling. A slot too high for one (2^28 or more) wraps: no
    // locals object has that many slots, since code gives their count in
    // 16 bits, so its program's slotLimit keeps it from ever being
    // evaluated.
    uint32_t place = 0;
    uint32_t secondPlace = 0;
    double constant = 0;
};

// The whole local at the byte offset `place` from the locals' base.
[[gnu::always_inline]] inline const ScriptValue& VM_ExpressionLocalAt(const ScriptValue* locals,
                                                                      uint32_t place)
{
    return *reinterpret_cast<const ScriptValue*>(reinterpret_cast<const uint8_t*>(locals) + place);
}

// The whole divisor a mod or div (`opcode`) by the constant `constant`
// takes without asking: an int32 other than 0 and -1, which the
// operation's fast path takes whatever its left operand (a div's left
// operand must still fit an int64); 0 for any other operation or constant.
inline int32_t VM_WholeDivisorOf(uint32_t opcode, double constant)
{
    if ((opcode != OP_MOD && opcode != OP_REM) || !(std::fabs(constant) <= INT32_MAX)) return 0;
    const auto divisor = static_cast<int32_t>(constant);
    if (divisor != constant || !VM_DivisorTaken<OP_REM>(divisor)) return 0;
    return divisor;
}

struct VMExpression
{
    // The steps' room, the end's step among them.
    static constexpr int kMaxSteps = 24;

    uint8_t count = 0;
    // The whole values a run's program leaves on the stack (its
    // kVMExpressionEntry steps); 0 for a program that leaves none.
    uint8_t entries = 0;
    // The stack room the instructions' pushes would want, which a run's
    // entries take.
    uint32_t room = 0;
    // One past the highest local slot a step reads (a local leaf's, a
    // pair's, an element's or a cell's), which the forms' namedLocals
    // covers: the steps read them without a check. 0 for none.
    // Wide enough for the slot of an id just below the user variables,
    // which wraps to the largest slot.
    uint64_t slotLimit = 0;
    VMExpressionStep steps[kMaxSteps];
    // An expression whose leaves keep holding what it does not take (a
    // text or a bool in a local its condition compares, say) pays for
    // every attempt before the instructions run the plain way. After
    // kMissesToRest misses since it last rested it rests for
    // kRestingPasses evaluations, each of which goes the plain way at
    // once, and then tries again afresh. Only misses are counted, never
    // the evaluations taken, so that a taken evaluation writes nothing: an
    // expression that misses now and then rests for a while after every
    // kMissesToRest of them, which costs it little. The evaluation starts
    // at `startCode`: the first step's code, or kVMExpressionRest while it
    // rests, so that an expression that does not rest pays nothing for it.
    static constexpr uint16_t kMissesToRest = 64;
    static constexpr uint16_t kRestingPasses = 1024;
    mutable uint8_t startCode = kVMExpressionEnd;
    mutable uint16_t misses = 0;
    mutable uint16_t restingPasses = 0;
};

// The real an element leaf reads, as the element's push would read it once
// its index were converted and checked; null for anything else.
[[gnu::always_inline]] inline const ScriptValue* VM_ExpressionElement(const VMExpressionStep& step,
                                                                      const ScriptValue* locals)
{
    int32_t index = 0;
    if (!VM_OffsetIndexOf(locals[step.indexSlot], step.offset, index)) return nullptr;
    const ScriptValue* element = VM_ElementAt(locals[step.slot], index);
    if (element == nullptr || element->Kind() != VALUE_KIND_REAL) return nullptr;
    // As the element's push leaves it.
    g_ArrayIndexError.failed = false;
    return element;
}

// The real a cell leaf reads, as the cell's push would read it once its row
// and column were converted and checked; null for anything else.
[[gnu::always_inline]] inline const ScriptValue* VM_ExpressionCell(const VMExpressionStep& step,
                                                                   const ScriptValue* locals)
{
    int32_t row = 0;
    int32_t column = 0;
    if (!VM_OffsetIndexOf(locals[step.indexSlot], step.offset, row) ||
        !VM_OffsetIndexOf(locals[step.columnSlot], step.columnOffset, column))
        return nullptr;
    const ScriptValue* cell = VM_CellAt(locals[step.slot], row, column);
    if (cell == nullptr || cell->Kind() != VALUE_KIND_REAL) return nullptr;
    // As the cell's push leaves it.
    g_ArrayIndexError.failed = false;
    return cell;
}

// The real a kTopElement or kTopCell leaf reads, as the element's push
// would read it once the conversion and the checks of its index (the value
// on top) and a cell's row (the value under it) passed, with those values
// taken off; null, with nothing taken, for anything else.
template <VMExpressionOperand kOperand>
[[gnu::always_inline]] inline const ScriptValue* VM_ExpressionComputedElement(const VMExpressionStep& step,
                                                                              const ScriptValue* locals,
                                                                              double& top, double*& under)
{
    constexpr bool kCellRead = kOperand == VMExpressionOperand::kTopCell;
    int32_t row = 0;
    int32_t column = 0;
    if (!VM_CheckedIndexOf(ScriptValue::Real(top), column) ||
        (kCellRead && !VM_CheckedIndexOf(ScriptValue::Real(under[-1]), row)))
        return nullptr;
    const ScriptValue* element = VM_CellAt(locals[step.slot], row, column);
    if (element == nullptr || element->Kind() != VALUE_KIND_REAL) return nullptr;
    under -= kCellRead ? 2 : 1;
    top = *under;
    // As the element's push leaves it.
    g_ArrayIndexError.failed = false;
    return element;
}

// The value a leaf of kind `kOperand` reads where it lies, when it holds a
// real: a local, an element, an argument or a cell; null for anything else.
template <VMExpressionOperand kOperand>
[[gnu::always_inline]] inline const ScriptValue* VM_ExpressionLeaf(const VMExpressionStep& step,
                                                                   const ScriptValue* locals)
{
    if constexpr (kOperand == VMExpressionOperand::kLocal)
    {
        const ScriptValue* local = &VM_ExpressionLocalAt(locals, step.place);
        return local->Kind() == VALUE_KIND_REAL ? local : nullptr;
    }
    else if constexpr (kOperand == VMExpressionOperand::kElement)
    {
        return VM_ExpressionElement(step, locals);
    }
    else if constexpr (kOperand == VMExpressionOperand::kArgument ||
                       kOperand == VMExpressionOperand::kFirstArgument)
    {
        if (kOperand == VMExpressionOperand::kFirstArgument && int64_t{step.columnSlot} > g_ArgumentCount)
            return nullptr;
        const ScriptValue* argument = &g_ArgumentValues[step.slot];
        return argument->Kind() == VALUE_KIND_REAL ? argument : nullptr;
    }
    else
    {
        static_assert(kOperand == VMExpressionOperand::kCell);
        return VM_ExpressionCell(step, locals);
    }
}

// How a step ended: taken, the evaluation going on to the next step;
// missed, the instructions then running the plain way; or wanting the
// library's fmod for a remainder, which only the evaluation's instance
// with calls (`kLibrary`) takes.
enum class VMExpressionStepEnd : uint8_t
{
    kTaken,
    kMissed,
    kWantsLibrary,
};

// fmod(a, divisor) for a whole divisor other than 0, as VM_RemainderByWhole
// works it out for an integral `a` within the exact range; false, with
// nothing worked out, for any other `a`, which wants the library.
[[gnu::always_inline]] inline bool VM_RemainderOfWhole(double a, int64_t divisor, double& remainder)
{
    if (!(std::fabs(a) < kVMExactIntegers)) return false;
    const auto whole = static_cast<int64_t>(a);
    if (static_cast<double>(whole) != a) return false;
    // A remainder other than 0 has a's sign already; one of 0 takes it as
    // a's product with 0 does.
    const int64_t rest = whole % divisor;
    remainder = rest != 0 ? static_cast<double>(rest) : a * 0.0;
    return true;
}

// The same for a real divisor away from 0, as VM_RealRemainder works it
// out: false where that would want the library.
[[gnu::always_inline]] inline bool VM_RemainderOfReal(double a, double b, double& remainder)
{
    if (!(std::fabs(b) < kVMExactIntegers)) return false;
    const auto divisor = static_cast<int64_t>(b);
    return static_cast<double>(divisor) == b && divisor != 0 && VM_RemainderOfWhole(a, divisor, remainder);
}

// The arithmetic `kOpcode` (add, sub, mul, div, mod or rem) of `left` and
// `right`, left in `left`, as the instruction's fast path computes it:
// missed where that path would not, and, in the instance without calls
// (not `kLibrary`), wanting the library where a remainder would call fmod.
// A constant right operand (`kConstantRight`) has its whole divisor in
// `divisor` (VM_WholeDivisorOf), 0 where it has none.
template <bool kLibrary, uint32_t kOpcode, bool kConstantRight>
[[gnu::always_inline]] inline VMExpressionStepEnd VM_ExpressionArithmetic(int32_t divisor, double& left,
                                                                          double right)
{
    if constexpr (kOpcode == OP_MOD && !kLibrary)
    {
        // A whole divisor other than 0 lies above the smallest a mod takes:
        // only a remainder left to the library asks for it.
        const bool taken = kConstantRight && divisor != 0 ? VM_RemainderOfWhole(left, divisor, left)
                                                          : VM_RemainderOfReal(left, right, left);
        if (!taken)
            return VM_OperandsTaken<OP_MOD>(left, right) ? VMExpressionStepEnd::kWantsLibrary
                                                         : VMExpressionStepEnd::kMissed;
    }
    else
    {
        if constexpr ((kOpcode == OP_MOD || kOpcode == OP_REM) && kConstantRight)
        {
            if (divisor != 0 && (kOpcode == OP_MOD || VM_FitsInt64(left)))
            {
                left = VM_DoubleConstantOperation(kOpcode, left, divisor);
                return VMExpressionStepEnd::kTaken;
            }
        }
        if (!VM_OperandsTaken<kOpcode>(left, right)) return VMExpressionStepEnd::kMissed;
        left = VM_DoubleOperation<kOpcode>(left, right);
    }
    return VMExpressionStepEnd::kTaken;
}

// The real a leaf read alone reads where it lies, an element whose index
// was worked out included (its index taken off); null for anything else.
template <VMExpressionOperand kOperand>
[[gnu::always_inline]] inline const ScriptValue* VM_ExpressionLeafWhereItLies(const VMExpressionStep& step,
                                                                              const ScriptValue* locals,
                                                                              double& top, double*& under)
{
    if constexpr (kOperand == VMExpressionOperand::kTopElement || kOperand == VMExpressionOperand::kTopCell)
        return VM_ExpressionComputedElement<kOperand>(step, locals, top, under);
    else
        return VM_ExpressionLeaf<kOperand>(step, locals);
}

// A step's right operand (a leaf's value), `kOperand` its kind: missed for
// a leaf that holds anything but a real, or a pair's arithmetic its fast
// path does not take.
template <bool kLibrary, VMExpressionOperand kOperand>
[[gnu::always_inline]] inline VMExpressionStepEnd VM_ExpressionOperand(const VMExpressionStep& step,
                                                                       const ScriptValue* locals, double& top,
                                                                       double*& under, double& right)
{
    if constexpr (kOperand == VMExpressionOperand::kTop)
    {
        right = top;
        top = *--under;
        return VMExpressionStepEnd::kTaken;
    }
    else if constexpr (kOperand == VMExpressionOperand::kConstant)
    {
        right = step.constant;
        return VMExpressionStepEnd::kTaken;
    }
    else if constexpr (VM_IsExpressionPair(kOperand))
    {
        constexpr bool kSecondLocal = VM_PairReadsSecondLocal(kOperand);
        const ScriptValue& first = VM_ExpressionLocalAt(locals, step.place);
        double second = step.constant;
        if constexpr (kSecondLocal)
        {
            const ScriptValue& local = VM_ExpressionLocalAt(locals, step.secondPlace);
            if (local.Kind() != VALUE_KIND_REAL) return VMExpressionStepEnd::kMissed;
            second = local.real;
        }
        if (first.Kind() != VALUE_KIND_REAL) return VMExpressionStepEnd::kMissed;
        right = first.real;
        return VM_ExpressionArithmetic<kLibrary, VM_PairOpcode(kOperand), !kSecondLocal>(step.divisor, right,
                                                                                         second);
    }
    else
    {
        const ScriptValue* leaf = VM_ExpressionLeafWhereItLies<kOperand>(step, locals, top, under);
        if (leaf == nullptr) return VMExpressionStepEnd::kMissed;
        right = leaf->real;
        return VMExpressionStepEnd::kTaken;
    }
}

// Whether an operand kind reads a leaf alone where it lies.
constexpr bool VM_IsLeafInPlace(VMExpressionOperand operand)
{
    return operand == VMExpressionOperand::kLocal || operand == VMExpressionOperand::kElement ||
           operand == VMExpressionOperand::kArgument || operand == VMExpressionOperand::kFirstArgument ||
           operand == VMExpressionOperand::kCell || operand == VMExpressionOperand::kTopElement ||
           operand == VMExpressionOperand::kTopCell;
}

// A run's entry pushed at `entry`, the step's operand as its push leaves
// it: a leaf read alone copied, anything worked out a plain real; missed
// for a leaf that holds anything but a real, or as its operand is.
template <bool kLibrary, VMExpressionOperand kOperand>
[[gnu::always_inline]] inline VMExpressionStepEnd
VM_PushExpressionEntry(const VMExpressionStep& step, const ScriptValue* locals, double& top, double*& under,
                       uint8_t*& entry, const VMStackView* view)
{
    if constexpr (VM_IsLeafInPlace(kOperand))
    {
        const ScriptValue* leaf = VM_ExpressionLeafWhereItLies<kOperand>(step, locals, top, under);
        if (leaf == nullptr) return VMExpressionStepEnd::kMissed;
        entry = VM_PushCopyBits(view, entry, *leaf);
    }
    else
    {
        double value = 0;
        const VMExpressionStepEnd end =
            VM_ExpressionOperand<kLibrary, kOperand>(step, locals, top, under, value);
        if (end != VMExpressionStepEnd::kTaken) return end;
        entry = VM_Push(view, entry, ScriptValue::Real(value), VM_TYPE_VARIABLE);
    }
    return VMExpressionStepEnd::kTaken;
}

// One operation's step on the value on top (`top`) and those under it, as
// the instruction's fast path computes it (VM_ExpressionArithmetic).
template <bool kLibrary, uint32_t kOpcode, VMExpressionOperand kOperand>
[[gnu::always_inline]] inline VMExpressionStepEnd VM_TakeExpressionOperation(const VMExpressionStep& step,
                                                                             const ScriptValue* locals,
                                                                             double& top, double*& under)
{
    double right = 0;
    const VMExpressionStepEnd end = VM_ExpressionOperand<kLibrary, kOperand>(step, locals, top, under, right);
    if (end != VMExpressionStepEnd::kTaken) return end;
    if constexpr (kOpcode == OP_PUSH)
    {
        *under++ = top;
        top = right;
    }
    else if constexpr (kOpcode == kVMExpressionFirstPush)
    {
        top = right;
    }
    else if constexpr (kOpcode == OP_SET)
    {
        top -= right;
    }
    else
    {
        return VM_ExpressionArithmetic<kLibrary, kOpcode, kOperand == VMExpressionOperand::kConstant>(
            step.divisor, top, right);
    }
    return VMExpressionStepEnd::kTaken;
}

// One step: an operation's, or, in a run's program (`kRun`), a run's entry
// put under the stack's top at `entry`.
template <bool kRun, bool kLibrary, uint32_t kOpcode, VMExpressionOperand kOperand>
[[gnu::always_inline]] inline VMExpressionStepEnd
VM_TakeExpressionStep(const VMExpressionStep& step, const ScriptValue* locals, double& top, double*& under,
                      uint8_t*& entry, const VMStackView* view)
{
    if constexpr (kOpcode != kVMExpressionEntry)
        return VM_TakeExpressionOperation<kLibrary, kOpcode, kOperand>(step, locals, top, under);
    else if constexpr (kRun)
        return VM_PushExpressionEntry<kLibrary, kOperand>(step, locals, top, under, entry, view);
    else
        return VMExpressionStepEnd::kMissed;
}

// A bitwise step (`kOpcode` one of kVMExpressionBitOpcodes) on the value on
// top, and for two operands the one under it, as the instruction's fast
// path computes it on reals: it takes every value. A run's program (`kRun`)
// has none: a shift's count wants a register of its own, which would cost
// every run's evaluation to keep free.
template <bool kRun, uint32_t kOpcode>
[[gnu::always_inline]] inline bool VM_TakeExpressionBits(const VMExpressionStep& step, double& top,
                                                         double*& under)
{
    if constexpr (kRun)
        return false;
    else if constexpr (kOpcode == OP_NEG)
        top = -top;
    else if constexpr (kOpcode == OP_NOT)
        top = static_cast<double>(~VM_TruncateToInt64(top));
    else
        top = VM_RealBits<kOpcode>((step.kind & kVMExpressionUnsignedShift) != 0,
                                   (step.kind & kVMExpressionInt32Left) != 0, VM_TruncateToInt64(*--under),
                                   VM_TruncateToInt64(top));
    return true;
}

// One evaluation of a resting expression, which goes the plain way: the
// last of its resting passes has it try again.
[[gnu::always_inline]] inline void VM_RestExpression(const VMExpression& expression)
{
    if (--expression.restingPasses == 0) expression.startCode = expression.steps[0].code;
}

// An expression's value (a comparison's the difference of its operands, a
// condition's its bool 1 or 0), or none where it was not taken.
struct VMExpressionValue
{
    bool taken;
    double value;
};

// The expression's value; not taken, with nothing changed, wherever the
// instructions would not each take their fast path on their values, which
// then run the plain way. The expression takes nothing off the stack (at
// `sp`) and puts nothing on it beyond what its form pushes; a run's
// program (`kRun`) writes its entries under it, which its form then pushes
// by moving the top past them, and only its instance of the evaluation
// keeps the stack's top at hand for them. The value on top is kept apart
// from those under it.
//
// The instance every evaluation starts in calls nothing (not `kLibrary`),
// so that it keeps its state in the registers a call would clobber and
// saves none on entry. A remainder that wants the library's fmod sends the
// evaluation to the instance with calls, which starts again from the first
// step (the steps before wrote nothing the plain way would not), and the
// expression then starts there every time.
template <bool kRun, bool kLibrary = false>
[[gnu::noinline]] VMExpressionValue VM_EvaluateProgram(const VMExpression& expression,
                                                       const ScriptValue* locals, const VMStackView* view,
                                                       uint8_t* sp)
{
    // Only a run writes on the stack here; the form of any other program
    // sees to the room for the value it pushes itself.
    if (kRun && !kLibrary && !VM_RoomFor(view, sp, expression.room)) return {false, 0};
    // A first leaf's push sets aside nothing where its program never takes
    // a value under its own (kVMExpressionFirstPush); any other first step
    // finds the 0 on top, which a first push sets aside.
    double values[VMExpression::kMaxSteps];
    double top = 0;
    // One past the last value set aside under the top.
    double* under = values;
    uint8_t* entry = sp;
    const VMExpressionStep* step = expression.steps;
// Every (operation, operand) pair, in the order of their codes: the
// opcodes' in kVMExpressionOpcodes, the operands' in their enum.
#define QB_EXPRESSION_OPERATION(X, opcode)                                                                   \
    X(opcode, kTop)                                                                                          \
    X(opcode, kLocal)                                                                                        \
    X(opcode, kConstant)                                                                                     \
    X(opcode, kElement)                                                                                      \
    X(opcode, kArgument)                                                                                     \
    X(opcode, kCell)                                                                                         \
    X(opcode, kTopElement)                                                                                   \
    X(opcode, kTopCell)                                                                                      \
    X(opcode, kFirstArgument)                                                                                \
    X(opcode, kLocalPlusLocal)                                                                               \
    X(opcode, kLocalMinusLocal)                                                                              \
    X(opcode, kLocalTimesLocal)                                                                              \
    X(opcode, kLocalOverLocal)                                                                               \
    X(opcode, kLocalModLocal)                                                                                \
    X(opcode, kLocalRemLocal)                                                                                \
    X(opcode, kLocalPlusConstant)                                                                            \
    X(opcode, kLocalMinusConstant)                                                                           \
    X(opcode, kLocalTimesConstant)                                                                           \
    X(opcode, kLocalOverConstant)                                                                            \
    X(opcode, kLocalModConstant)                                                                             \
    X(opcode, kLocalRemConstant)
#define QB_EXPRESSION_CODES(X)                                                                               \
    QB_EXPRESSION_OPERATION(X, OP_PUSH)                                                                      \
    QB_EXPRESSION_OPERATION(X, OP_ADD)                                                                       \
    QB_EXPRESSION_OPERATION(X, OP_SUB)                                                                       \
    QB_EXPRESSION_OPERATION(X, OP_MUL)                                                                       \
    QB_EXPRESSION_OPERATION(X, OP_DIV)                                                                       \
    QB_EXPRESSION_OPERATION(X, OP_MOD)                                                                       \
    QB_EXPRESSION_OPERATION(X, OP_REM)                                                                       \
    QB_EXPRESSION_OPERATION(X, OP_SET)                                                                       \
    QB_EXPRESSION_OPERATION(X, kVMExpressionEntry)                                                           \
    QB_EXPRESSION_OPERATION(X, kVMExpressionFirstPush)
// Each pair its own label and its own instance of the step, which goes on
// straight to the next step's label: a step's work is one jump away.
#define QB_EXPRESSION_LABEL(opcode, operand) &&take_##opcode##_##operand,
#define QB_EXPRESSION_STEP(opcode, operand)                                                                  \
    take_##opcode##_##operand                                                                                \
        : switch (VM_TakeExpressionStep<kRun, kLibrary, opcode, VMExpressionOperand::operand>(               \
              *step, locals, top, under, entry, view))                                                       \
    {                                                                                                        \
    case VMExpressionStepEnd::kTaken:                                                                        \
        break;                                                                                               \
    case VMExpressionStepEnd::kMissed:                                                                       \
        goto missed;                                                                                         \
    case VMExpressionStepEnd::kWantsLibrary:                                                                 \
        goto wants_library;                                                                                  \
    }                                                                                                        \
    ++step;                                                                                                  \
    goto* kSteps[step->code];
#define QB_EXPRESSION_BIT_OPCODES(X) X(OP_AND) X(OP_OR) X(OP_XOR) X(OP_SHL) X(OP_SHR) X(OP_NEG) X(OP_NOT)
#define QB_EXPRESSION_BIT_LABEL(opcode) &&bits_##opcode,
#define QB_EXPRESSION_BIT_STEP(opcode)                                                                       \
    bits_##opcode : if (!VM_TakeExpressionBits<kRun, opcode>(*step, top, under)) goto missed;                \
    ++step;                                                                                                  \
    goto* kSteps[step->code];
    static const void* const kSteps[] = {
        QB_EXPRESSION_CODES(QB_EXPRESSION_LABEL) && holds,         &&join_and, &&join_or,
        QB_EXPRESSION_BIT_OPCODES(QB_EXPRESSION_BIT_LABEL) && end, &&rest,     &&library};
    static_assert(std::size(kSteps) == kVMExpressionLibrary + 1,
                  "a label for every code, the end, the rest and the library");
    goto* kSteps[expression.startCode];
    QB_EXPRESSION_CODES(QB_EXPRESSION_STEP)
holds:
    top = VM_CompareByDifference(step->kind, top);
    ++step;
    goto* kSteps[step->code];
// Two bools, each 1 or 0: and is the lower, or the higher.
join_and:
    top = std::min(top, *--under);
    ++step;
    goto* kSteps[step->code];
join_or:
    top = std::max(top, *--under);
    ++step;
    goto* kSteps[step->code];
    QB_EXPRESSION_BIT_OPCODES(QB_EXPRESSION_BIT_STEP)
end:
    return {true, top};
missed:
    if (++expression.misses == VMExpression::kMissesToRest)
    {
        expression.misses = 0;
        expression.restingPasses = VMExpression::kRestingPasses;
        expression.startCode = kVMExpressionRest;
    }
    return {false, 0};
rest:
    VM_RestExpression(expression);
    return {false, 0};
wants_library:
    expression.startCode = kVMExpressionLibrary;
library:
    if constexpr (kLibrary)
        goto* kSteps[step->code];
    else
        return VM_EvaluateProgram<kRun, true>(expression, locals, kRun ? view : nullptr, kRun ? sp : nullptr);
#undef QB_EXPRESSION_BIT_STEP
#undef QB_EXPRESSION_BIT_LABEL
#undef QB_EXPRESSION_BIT_OPCODES
#undef QB_EXPRESSION_STEP
#undef QB_EXPRESSION_LABEL
#undef QB_EXPRESSION_CODES
#undef QB_EXPRESSION_OPERATION
}

[[gnu::always_inline]] inline VMExpressionValue VM_EvaluateExpression(const VMExpression& expression,
                                                                      const VMFrame* frame,
                                                                      const VMStackView* view, uint8_t* sp)
{
    // The level's forms run only while its locals hold every slot the
    // steps read (VM_LevelForms), slotLimit among them. Only a run's
    // program reads the stack.
    return VM_EvaluateProgram<false>(expression, frame->localSlots, view, sp);
}

// A run's entries left under the stack's top at `sp` (the form then moves
// the top past them); false, with nothing changed, where the plain way must
// push them. A resting run goes that way without the evaluation's call: a
// run whose first leaf keeps holding a text rests most of the time.
[[gnu::always_inline]] inline bool VM_PushRunEntries(const VMExpression& run, const VMFrame* frame,
                                                     const VMStackView* view, uint8_t* sp)
{
    if (run.startCode == kVMExpressionRest) [[unlikely]]
    {
        VM_RestExpression(run);
        return false;
    }
    return VM_EvaluateProgram<true>(run, frame->localSlots, view, sp).taken;
}
