#include "vm/VMJoinedSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "core/BuiltInFunction.h"
#include "core/ProfilerSection.h"
#include "core/SharedString.h"
#include "vm/DebugLink.h"
#include "vm/VMFastPaths.h"
#include "vm/VMHandlers.h"
#include "vm/VMVariableFastPaths.h"

namespace
{

// The words of `size` bytes of code, each read only when it lies wholly
// inside them.
struct CodeWords
{
    const uint8_t* code;
    int32_t size;

    bool At(int32_t at, uint32_t& word) const
    {
        if (at < 0 || at > size - 4) return false;
        word = VM_Read<uint32_t>(code + at);
        return true;
    }

    // An instruction of 4 bytes, without an operand.
    bool ShortAt(int32_t at, uint32_t& word) const { return At(at, word) && (word & kVMOperandFollows) == 0; }

    // A push of an int32 constant: its length (0 when the instruction at
    // `at` is none), the constant in `value`.
    int32_t ConstantAt(int32_t at, int32_t& value) const
    {
        uint32_t word = 0;
        // An operand would lie past the end.
        if (!At(at, word) || ((word & kVMOperandFollows) != 0 && at > size - 8)) return 0;
        return VM_Int32PushLength(word, code + at + 4, value);
    }

    // A branch of `opcode` (b, or either of bt and bf when OP_BT) at `at`,
    // which the form's `step` ends in.
    bool BranchAt(int32_t at, uint32_t opcode, VMJoinedStep& step) const
    {
        uint32_t branch = 0;
        if (!ShortAt(at, branch)) return false;
        const uint32_t found = VM_Opcode(branch);
        if (opcode == OP_B ? found != OP_B : found != OP_BT && found != OP_BF) return false;
        step.onTrue = found == OP_BT;
        step.next = at + 4;
        step.target = at + 4 * VM_BranchWords(branch);
        return true;
    }
};

// A classic comparison (kinds 1 to 6) of any two number types.
bool IsClassicComparison(uint32_t set)
{
    const uint32_t kind = (set >> 8) & 0xF;
    return VM_Opcode(set) == OP_SET && (set & kVMOperandFollows) == 0 && kind >= 1 && kind <= 6;
}

// and or or of two bools, classic.
bool IsBoolJoin(uint32_t logic)
{
    constexpr uint32_t kTwoBools = (uint32_t{VM_TYPE_BOOL} << 20) | (uint32_t{VM_TYPE_BOOL} << 16);
    const uint32_t opcode = VM_Opcode(logic);
    return (opcode == OP_AND || opcode == OP_OR) && (logic & (kVMOperandFollows | 0x00FF0F00u)) == kTwoBools;
}

// A constant, then a set with T1 int32 and bt or bf, or an instruction
// VM_TakesConstantRight takes (add, sub, mul or bitwise) with T1 int32.
VMJoinedStep ConstantUseAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    const int32_t length = words.ConstantAt(at, step.constant);
    const int32_t after = at + length + 4;
    if (length == 0 || !words.ShortAt(at + length, step.word)) return {};
    if (VM_ConstantComparisonKind(step.word) != 0)
    {
        if (!words.BranchAt(after, OP_BT, step)) return {};
        step.shape = VMJoinedShape::kConstantTest;
        return step;
    }
    if (!VM_TakesConstantRight(step.word)) return {};
    step.shape = VMJoinedShape::kConstantStep;
    step.next = after;
    return step;
}

// A push at `at` (its operand's first word in `step.reference`), a push of
// an int32 constant after it and the short instruction of type .i.v that
// takes both (in `step.word`, at `userAt`); false when the run is not of
// that shape.
bool ConstantUseAfterPush(const CodeWords& words, int32_t at, uint32_t push, VMJoinedStep& step,
                          int32_t& userAt)
{
    const auto length = static_cast<int32_t>(VM_InstructionSize(push));
    if (length > words.size - at || !words.At(at + 4, step.reference)) return false;
    const int32_t constantLength = words.ConstantAt(at + length, step.constant);
    userAt = at + length + constantLength;
    return constantLength != 0 && words.ShortAt(userAt, step.word) && VM_Type2(step.word) == VM_TYPE_VARIABLE;
}

// The number of the argument push.b at `at` reads and the instruction's
// length; a length of 0 for a push.b of any other built-in variable
// (argument_count, argument[k]), which its handler reads.
int32_t ArgumentPushLength(const CodeWords& words, int32_t at, uint32_t pushB, uint32_t& number)
{
    const auto length = static_cast<int32_t>(VM_InstructionSize(pushB));
    uint32_t bits = 0;
    // push.b reads its operand's first word whatever its length.
    if (length > words.size - at || !words.At(at + 4, bits)) return 0;
    const int32_t argument = VM_ArgumentNumberOf(bits);
    if (argument < 0) return 0;
    number = static_cast<uint32_t>(argument);
    return length;
}

// Whether the instruction at `at` is a script's return of a whole value.
bool ReturnsWholeValueAt(const CodeWords& words, int32_t at)
{
    uint32_t ret = 0;
    return words.ShortAt(at, ret) && VM_Opcode(ret) == OP_RET && VM_ReturnsWholeValue(ret);
}

// push.b of an argument alone, or with the script's return of it.
VMJoinedStep ArgumentPushAt(const CodeWords& words, int32_t at, uint32_t pushB)
{
    VMJoinedStep step;
    const int32_t length = ArgumentPushLength(words, at, pushB, step.argumentNumber);
    if (length == 0) return {};
    step.shape = ReturnsWholeValueAt(words, at + length) ? VMJoinedShape::kArgumentReturn
                                                         : VMJoinedShape::kArgumentPush;
    step.next = at + length;
    return step;
}

// push.b of argument_count.
VMJoinedStep ArgumentCountAt(const CodeWords& words, int32_t at, uint32_t pushB)
{
    const auto length = static_cast<int32_t>(VM_InstructionSize(pushB));
    uint32_t bits = 0;
    if (length > words.size - at || !words.At(at + 4, bits) || VM_ArgumentNumberOf(bits) != kArgumentRowCount)
        return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kArgumentCount;
    step.next = at + length;
    return step;
}

// push.b of an argument, then a constant and set.i.v and bt or bf, or a
// constant and add, sub, mul or bitwise .i.v: the left operand a whole value, as
// push.b pushes it; else push.b alone; or push.b of argument_count.
VMJoinedStep ArgumentUseAt(const CodeWords& words, int32_t at, uint32_t pushB)
{
    VMJoinedStep step;
    int32_t userAt = 0;
    uint32_t argument = 0;
    if (ArgumentPushLength(words, at, pushB, argument) == 0) return ArgumentCountAt(words, at, pushB);
    if (!ConstantUseAfterPush(words, at, pushB, step, userAt)) return ArgumentPushAt(words, at, pushB);
    step.argumentNumber = argument;
    if (VM_ConstantComparisonKind(step.word) != 0)
    {
        if (!words.BranchAt(userAt + 4, OP_BT, step)) return ArgumentPushAt(words, at, pushB);
        step.shape = VMJoinedShape::kArgumentTest;
        return step;
    }
    if (!VM_TakesConstantRight(step.word)) return ArgumentPushAt(words, at, pushB);
    step.shape = VMJoinedShape::kArgumentStep;
    step.next = userAt + 4;
    return step;
}

// Whether `pop` and its reference bits `bits` store a whole value into the
// whole variable of `scope` that `pushed`'s bits name.
bool PopsBackInto(uint32_t pop, uint32_t bits, uint32_t pushed, VMJoinedScope scope)
{
    return VM_Opcode(pop) == OP_POP && VM_Type2(pop) == VM_TYPE_VARIABLE &&
           VM_IsPopOf(VM_TargetOfScope(scope), pop, bits) && (bits & kVMRefNoArrayIndex) != 0 &&
           (bits & kVMRefIdMask) == (pushed & kVMRefIdMask);
}

bool PopsIntoLocalAt(const CodeWords& words, int32_t at, uint32_t type, VMJoinedStep& step);

// A push of a whole variable of `scope`, then a constant and set.i.v and bt
// or bf, or a pop.v.b of its bool into a local (`var hi = x > 9`), or a
// constant, add, sub, mul or bitwise .i.v and a pop of the result into
// the same variable, perhaps then b: a compiler's `while (i < n)` and
// `i += 1`; or a constant and any arithmetic VM_TakesConstantOperand takes,
// its result left on the stack (`i + 1`, `i mod 6`).
VMJoinedStep VariableUseOf(const CodeWords& words, int32_t at, uint32_t push, VMJoinedScope scope)
{
    VMJoinedStep step;
    step.scope = scope;
    int32_t userAt = 0;
    if ((push & kVMOperandFollows) == 0 || !ConstantUseAfterPush(words, at, push, step, userAt)) return {};
    if (VM_ConstantComparisonKind(step.word) != 0)
    {
        if (words.BranchAt(userAt + 4, OP_BT, step))
        {
            step.shape = VMJoinedShape::kVariableTest;
            return step;
        }
        VMJoinedStep store;
        if (!PopsIntoLocalAt(words, userAt + 4, VM_TYPE_BOOL, store)) return {};
        step.shape = VMJoinedShape::kVariableTruth;
        step.indexSlot = store.slot;
        step.next = store.next;
        return step;
    }
    uint32_t pop = 0;
    uint32_t bits = 0;
    if (!VM_TakesConstantRight(step.word) || !words.At(userAt + 4, pop) || !words.At(userAt + 8, bits) ||
        !PopsBackInto(pop, bits, step.reference, scope))
    {
        if (!VM_TakesConstantOperand(step.word, step.constant)) return {};
        step.shape = VMJoinedShape::kVariableConstant;
        step.next = userAt + 4;
        return step;
    }
    const int32_t after = userAt + 12;
    step.shape =
        words.BranchAt(after, OP_B, step) ? VMJoinedShape::kVariableStepBack : VMJoinedShape::kVariableStep;
    step.next = after;
    return step;
}

// That use, the variable's slot decoded.
VMJoinedStep VariableUseAt(const CodeWords& words, int32_t at, uint32_t push, VMJoinedScope scope)
{
    VMJoinedStep step = VariableUseOf(words, at, push, scope);
    if (step.shape != VMJoinedShape::kNone) step.slot = VM_SlotOfReference(step.reference);
    return step;
}

// Whether push.v or pop (T1 whole) `access` of an element, with reference
// bits `bits`, is one the fast paths reach.
bool IsReachedElementAccess(uint32_t access, uint32_t bits)
{
    const uint32_t opcode = VM_Opcode(access);
    return (opcode == OP_PUSH || opcode == OP_POP) && VM_Type1(access) == VM_TYPE_VARIABLE &&
           (access & kVMOperandFollows) != 0 &&
           (bits & (kVMRefNoArrayIndex | kVMRefNotConfigurable | kVMRefAddInstanceBase)) == 0;
}

// A push of an int32 constant and mul.i.i at `at`, which scale a checked
// row's index (by the constant, into `step.constant`); false for any other run.
bool ScalesRowAt(const CodeWords& words, int32_t at, VMJoinedStep& step)
{
    constexpr uint32_t kMulInt32 =
        (uint32_t{OP_MUL} << 24) | (uint32_t{VM_TYPE_INT32} << 20) | (uint32_t{VM_TYPE_INT32} << 16);
    uint32_t mul = 0;
    int32_t scale = 0;
    const int32_t length = words.ConstantAt(at, scale);
    if (length == 0 || !words.ShortAt(at + length, mul) || mul != kMulInt32) return false;
    step.constant = scale;
    step.next = at + length + 4;
    return true;
}

// Whether push.v `access`, with reference bits `bits`, reads `argument[k]`:
// its row reads the running level's argument its index names.
bool ReadsArgumentByIndex(uint32_t access, uint32_t bits)
{
    return VM_Opcode(access) == OP_PUSH && VM_ArgumentNumberOf(bits) == kArgumentRowByIndex;
}

// conv.v.i, which converts an element's index, and the array-index check
// after it.
constexpr uint32_t kIndexConversion =
    (uint32_t{OP_CONV} << 24) | (uint32_t{VM_TYPE_INT32} << 20) | (uint32_t{VM_TYPE_VARIABLE} << 16);
constexpr uint32_t kIndexCheck = 0xFF000000u | kVMArrayCheckCode;

// conv.v.i and the array-index check, then push.v or pop (T1 whole) of an
// element whose reference the fast paths reach, perhaps with add.i.i before
// it, or the row's scaling; without either, the two alone.
VMJoinedStep ElementAccessAt(const CodeWords& words, int32_t at, uint32_t conv)
{
    uint32_t check = 0;
    uint32_t access = 0;
    uint32_t bits = 0;
    if ((conv & 0x7FFFFFFFu) != kIndexConversion || !words.At(at + 4, check) ||
        (check & 0xFF00FFFFu) != kIndexCheck)
        return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kCheckedIndex;
    step.next = at + 8;
    constexpr uint32_t kAddInt32 =
        (uint32_t{OP_ADD} << 24) | (uint32_t{VM_TYPE_INT32} << 20) | (uint32_t{VM_TYPE_INT32} << 16);
    if (ScalesRowAt(words, at + 8, step))
    {
        step.shape = VMJoinedShape::kRowIndex;
        return step;
    }
    if (!words.At(at + 8, access)) return step;
    const bool row = (access & 0x7FFFFFFFu) == kAddInt32;
    const int32_t accessAt = row ? at + 12 : at + 8;
    if (!words.At(accessAt, access) || !words.At(accessAt + 4, bits) || !IsReachedElementAccess(access, bits))
        return step;
    step.shape = row                                  ? VMJoinedShape::kRowElementAccess
                 : ReadsArgumentByIndex(access, bits) ? VMJoinedShape::kArgumentElementOnTop
                                                      : VMJoinedShape::kElementAccess;
    step.word = access;
    step.reference = bits;
    step.next = accessAt + 8;
    return step;
}

// Whether a push of a variable is followed by its reference word alone, as
// the forms read it: a compiler writes no other, but the plain way steps
// over an operand as long as the word's first type says.
bool TakesReferenceWord(uint32_t push)
{
    return (push & kVMOperandFollows) != 0 && VM_InstructionSize(push) == 8;
}

// Whether the reference bits of a push.l name a whole local by the word.
bool IsWholeLocalPush(uint32_t push, uint32_t bits)
{
    return VM_Opcode(push) == OP_PUSH_LOCAL && TakesReferenceWord(push) && VM_IsReferenceInWord(bits) &&
           (bits & kVMRefNoArrayIndex) != 0;
}

// Whether `word` adds an int32 constant to a whole value or takes it away
// (add or sub .i.v): the compiler's `i + 1`.
bool OffsetsWhole(uint32_t word)
{
    constexpr uint32_t kTypes = (uint32_t{VM_TYPE_VARIABLE} << 20) | (uint32_t{VM_TYPE_INT32} << 16);
    return word == ((uint32_t{OP_ADD} << 24) | kTypes) || word == ((uint32_t{OP_SUB} << 24) | kTypes);
}

// push.l of a whole local, perhaps with an int32 constant added or taken
// away after it, then conv.v.i: an element's index as a compiler writes it
// (`a[i]`, `a[i + 1]`). The local's slot and the constant go in `step`;
// answers the position after conv.v.i, 0 for any other run.
int32_t LocalIndexOperandAt(const CodeWords& words, int32_t at, VMJoinedStep& step)
{
    uint32_t push = 0;
    uint32_t bits = 0;
    if (!words.At(at, push) || !words.At(at + 4, bits) || !IsWholeLocalPush(push, bits)) return 0;
    step.operand = VMJoinedOperand::kLocal;
    step.indexSlot = VM_SlotOfReference(bits);
    int32_t after = at + 8;
    int32_t constant = 0;
    uint32_t offsets = 0;
    const int32_t length = words.ConstantAt(after, constant);
    if (length != 0 && words.ShortAt(after + length, offsets) && OffsetsWhole(offsets))
    {
        // Negated wide: the lowest int32 has no int32 negation.
        const int64_t offset = VM_Opcode(offsets) == OP_ADD ? int64_t{constant} : -int64_t{constant};
        // An offset past 16 bits keeps the separate steps.
        if (offset < INT16_MIN || offset > INT16_MAX) return 0;
        step.offset = static_cast<int16_t>(offset);
        after += length + 4;
    }
    uint32_t conv = 0;
    if (!words.At(after, conv) || (conv & 0x7FFFFFFFu) != kIndexConversion) return 0;
    return after + 4;
}

// An element's index that a form works out itself, which gives `step` its
// shape: a local's as above (kLocalElementAccess), or an int32 constant that
// passes the index check, checked at once (`a[0]`, kConstantElementAccess).
// Answers the position of the index check, 0 for any other run.
int32_t IndexOperandAt(const CodeWords& words, int32_t at, VMJoinedStep& step)
{
    int32_t constant = 0;
    const int32_t length = words.ConstantAt(at, constant);
    if (length == 0)
    {
        step.shape = VMJoinedShape::kLocalElementAccess;
        return LocalIndexOperandAt(words, at, step);
    }
    if (static_cast<uint32_t>(constant) >= uint32_t{kVMArrayRowLength}) return 0;
    step.shape = VMJoinedShape::kConstantElementAccess;
    step.offset = static_cast<int16_t>(constant);
    return at + length;
}

// A push of the instance code, an index as IndexOperandAt finds it, the
// index check and push.v or pop (T1 whole) of an element whose reference
// takes the instance code from the stack: `a[i]`, `a[i + 1]`, `a[0]`.
VMJoinedStep LocalElementAccessAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    const int32_t length = words.ConstantAt(at, step.constant);
    const int32_t checkAt = length != 0 ? IndexOperandAt(words, at + length, step) : 0;
    uint32_t check = 0;
    uint32_t bits = 0;
    if (checkAt == 0 || !words.At(checkAt, check) || (check & 0xFF00FFFFu) != kIndexCheck ||
        !words.At(checkAt + 4, step.word) || !words.At(checkAt + 8, bits) ||
        !IsReachedElementAccess(step.word, bits) || (bits & kVMRefInstanceInWord) != 0)
        return {};
    step.slot = VM_SlotOfReference(bits);
    step.next = checkAt + 12;
    // The argument row's getter reads nothing of self's or other's.
    if (ReadsArgumentByIndex(step.word, bits) &&
        (step.constant == kTargetSelf || step.constant == kTargetOther))
        step.shape = VMJoinedShape::kArgumentElement;
    return step;
}

// A push of an int32 constant converted at once to a whole value.
VMJoinedStep WholeConstantAt(const CodeWords& words, int32_t at)
{
    constexpr uint32_t kToWhole =
        (uint32_t{OP_CONV} << 24) | (uint32_t{VM_TYPE_VARIABLE} << 20) | (uint32_t{VM_TYPE_INT32} << 16);
    VMJoinedStep step;
    const int32_t length = words.ConstantAt(at, step.constant);
    uint32_t conv = 0;
    if (length == 0 || !words.At(at + length, conv) || (conv & 0x7FFFFFFFu) != kToWhole) return {};
    step.shape = VMJoinedShape::kWholeConstant;
    step.next = at + length + 4;
    return step;
}

// push.l of two whole locals, then classic arithmetic of the two whole
// values, or their classic comparison and bt or bf: `zr * zi`, `j < n`.
VMJoinedStep LocalPairAt(const CodeWords& words, int32_t at, uint32_t first)
{
    VMJoinedStep step;
    uint32_t firstBits = 0;
    uint32_t second = 0;
    uint32_t secondBits = 0;
    if (!words.At(at + 4, firstBits) || !IsWholeLocalPush(first, firstBits) || !words.At(at + 8, second) ||
        !words.At(at + 12, secondBits) || !IsWholeLocalPush(second, secondBits) ||
        !words.ShortAt(at + 16, step.word) || (step.word & 0x00FF0000u) != 0x00550000u)
        return {};
    step.slot = VM_SlotOfReference(firstBits);
    step.indexSlot = VM_SlotOfReference(secondBits);
    if (IsClassicComparison(step.word))
    {
        if (!words.BranchAt(at + 20, OP_BT, step)) return {};
        step.shape = VMJoinedShape::kLocalPairTest;
        return step;
    }
    if (!VM_IsRealStep(step.word) || (step.word & 0x0F00u) != 0) return {};
    step.shape = VMJoinedShape::kLocalPair;
    step.next = at + 20;
    return step;
}

// The number operand a push at `at` pushes: its length (0 when it is none)
// and the type of the entry it leaves.
int32_t NumberOperandAt(const CodeWords& words, int32_t at, VMJoinedStep& step, uint32_t& type)
{
    uint32_t push = 0;
    int32_t constant = 0;
    const int32_t length = words.ConstantAt(at, constant);
    if (length != 0)
    {
        step.real = constant;
        type = VM_TYPE_INT32;
        return length;
    }
    constexpr uint32_t kPushDouble =
        kVMOperandFollows | (uint32_t{OP_PUSH} << 24) | (uint32_t{VM_TYPE_DOUBLE} << 16);
    constexpr uint32_t kPushForm = kVMOperandFollows | (0x1Fu << 24) | (0xFu << 16);
    if (!words.At(at, push)) return 0;
    if ((push & kPushForm) == kPushDouble)
    {
        // Its operand would lie past the end.
        if (at > words.size - 12) return 0;
        step.real = VM_Read<double>(words.code + at + 4);
        type = VM_TYPE_DOUBLE;
        return 12;
    }
    uint32_t bits = 0;
    if (!words.At(at + 4, bits) || !IsWholeLocalPush(push, bits)) return 0;
    step.slot = VM_SlotOfReference(bits);
    step.operand = VMJoinedOperand::kLocal;
    type = VM_TYPE_VARIABLE;
    return 8;
}

// Whether the classic instruction `user` takes an operand of `type` on its
// right and a number entry on its left, in a pair the instructions' fast
// paths compute as reals: never two int32 entries, which keep int32
// arithmetic of their own.
bool TakesNumberOperand(uint32_t user, uint32_t type)
{
    const uint32_t left = VM_Type2(user);
    const bool number = left == VM_TYPE_INT32 || left == VM_TYPE_DOUBLE || left == VM_TYPE_VARIABLE;
    return VM_Type1(user) == type && number && !(left == VM_TYPE_INT32 && type == VM_TYPE_INT32);
}

// Whether `user` shifts an int32 left operand by a real count, which the
// handler shifts as an int32, unlike the real arithmetic's int64.
bool ShiftsInt32ByReal(uint32_t user)
{
    const uint32_t opcode = VM_Opcode(user);
    return (opcode == OP_SHL || opcode == OP_SHR) && VM_Type2(user) == VM_TYPE_INT32;
}

// A push of a number operand and the arithmetic or comparison (with its bt
// or bf) that takes it on the right, whatever computed the left.
VMJoinedStep OperandUseAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    uint32_t type = 0;
    const int32_t length = NumberOperandAt(words, at, step, type);
    if (length == 0 || !words.ShortAt(at + length, step.word) || !TakesNumberOperand(step.word, type))
        return {};
    if (IsClassicComparison(step.word))
    {
        if (!words.BranchAt(at + length + 4, OP_BT, step)) return {};
        step.shape = VMJoinedShape::kOperandTest;
        return step;
    }
    if (!VM_IsRealStep(step.word) || ShiftsInt32ByReal(step.word) || (step.word & 0x0F00u) != 0) return {};
    step.shape = VMJoinedShape::kOperandStep;
    step.next = at + length + 4;
    return step;
}

// One past the highest local slot an expression's step reads: a local
// leaf's, a pair's, an element's or a cell's array and index locals; 0 for
// a step that reads none.
uint64_t LocalSlotLimitOf(const VMExpressionStep& step)
{
    const uint64_t slot = uint64_t{step.slot} + 1;
    const uint64_t index = uint64_t{step.indexSlot} + 1;
    switch (step.operand)
    {
    case VMExpressionOperand::kLocal:
    case VMExpressionOperand::kTopElement:
    case VMExpressionOperand::kTopCell:
        return slot;
    case VMExpressionOperand::kElement:
        return std::max(slot, index);
    case VMExpressionOperand::kCell:
        return std::max({slot, index, uint64_t{step.columnSlot} + 1});
    default:
        if (!VM_IsExpressionPair(step.operand)) return 0;
        return VM_PairReadsSecondLocal(step.operand) ? std::max(slot, index) : slot;
    }
}

// One past the slot of the local array whose element a form reaches
// without a check: an element access's by a local's index or a constant,
// with the locals' instance code, and each form made of one; 0 for any
// other form.
int64_t LocalArraySlotLimitOf(const VMJoinedStep& step)
{
    switch (step.shape)
    {
    case VMJoinedShape::kLocalElementAccess:
    case VMJoinedShape::kConstantElementAccess:
    case VMJoinedShape::kElementCompare:
    case VMJoinedShape::kElementOperandTest:
    case VMJoinedShape::kElementToLocal:
    case VMJoinedShape::kElementToElement:
    case VMJoinedShape::kElementToCell:
        return step.constant == kTargetLocal ? int64_t{step.slot} + 1 : 0;
    default:
        return 0;
    }
}

// The most element reads one inside another's index that a leaf takes,
// which keeps the translation's own depth small on any code.
constexpr int kMostNestedElements = 2;

// An expression's translation as it grows over the run of its
// instructions: the types of the entries its own pushes leave, and where
// the run has got to.
struct ExpressionRun
{
    VMExpression program;
    // An entry for each push of a step, and for the instance code of each
    // element whose index is being worked out, which no step pushes.
    uint32_t types[VMExpression::kMaxSteps + kMostNestedElements] = {};
    // For each entry, the program's steps up to the last one that works it
    // out: where a run's entry is done.
    uint8_t doneAfter[VMExpression::kMaxSteps + kMostNestedElements] = {};
    int depth = 0; // entries of its own on the stack
    // The entries under it an operation may not take: those of an element's
    // address (its instance code, a cell's row) while its index is worked out.
    int floor = 0;
    // The element reads whose index the run is working out, one inside
    // another's (`a[b[i]]`).
    int nesting = 0;
    int operations = 0;
    bool readsArgument = false; // an argument among its leaves
    // Whether its program may have bitwise steps, which a push run's has not
    // (VM_TakeExpressionBits).
    bool takesBits = true;
    int32_t at = 0;
    uint32_t room = 0;
};

// A push at `at` of an element of a local's array by a whole local's
// index (a kLocalElementAccess push of the locals' instance code) as a
// leaf in `step`; its length, 0 for any other run.
int32_t ElementLeafAt(const CodeWords& words, int32_t at, VMExpressionStep& step)
{
    const VMJoinedStep access = LocalElementAccessAt(words, at);
    if (access.shape != VMJoinedShape::kLocalElementAccess || VM_Opcode(access.word) != OP_PUSH ||
        access.constant != kTargetLocal)
        return 0;
    step.operand = VMExpressionOperand::kElement;
    step.slot = access.slot;
    step.indexSlot = access.indexSlot;
    step.offset = access.offset;
    return access.next - at;
}

// A push.b at `at` of an argument as a leaf in `step`; its length, 0 for
// any other instruction.
int32_t ArgumentLeafAt(const CodeWords& words, int32_t at, VMExpressionStep& step)
{
    uint32_t push = 0;
    uint32_t argument = 0;
    if (!words.At(at, push) || VM_Opcode(push) != OP_PUSH_BUILTIN) return 0;
    const int32_t length = ArgumentPushLength(words, at, push, argument);
    if (length == 0) return 0;
    step.operand = VMExpressionOperand::kArgument;
    step.slot = argument;
    return length;
}

VMJoinedStep InstanceRowIndexAt(const CodeWords& words, int32_t at);
VMJoinedStep LocalIndexAt(const CodeWords& words, int32_t at);

// A push at `at` of a cell of a local's array by two whole locals' row and
// column (a kInstanceRowIndex of the locals' instance code scaled by the
// row length, then the kRowElementAccess push of the cell that takes it)
// as a leaf in `step`; its length, 0 for any other run.
int32_t CellLeafAt(const CodeWords& words, int32_t at, VMExpressionStep& step)
{
    const VMJoinedStep row = InstanceRowIndexAt(words, at);
    if (row.shape != VMJoinedShape::kInstanceRowIndex || row.scope != VMJoinedScope::kLocal ||
        row.constant != kVMArrayRowLength)
        return 0;
    const VMJoinedStep cell = LocalIndexAt(words, row.next);
    if (cell.shape != VMJoinedShape::kRowElementAccess || VM_Opcode(cell.word) != OP_PUSH ||
        (cell.reference & kVMRefInstanceInWord) != 0)
        return 0;
    step.operand = VMExpressionOperand::kCell;
    step.slot = VM_SlotOfReference(cell.reference);
    step.indexSlot = row.indexSlot;
    step.offset = row.offset;
    step.columnSlot = cell.indexSlot;
    step.columnOffset = cell.offset;
    return cell.next - at;
}

bool TakeComputedElement(const CodeWords& words, ExpressionRun& run);

// A leaf's push at the run's position taken into it; false when there is
// none or the program is full.
bool TakeExpressionLeaf(const CodeWords& words, ExpressionRun& run)
{
    if (run.program.count == VMExpression::kMaxSteps - 1) return false;
    VMExpressionStep step;
    step.opcode = OP_PUSH;
    // An element's push first: it starts with its instance code's, a
    // constant's push. One by a local's index is one step; any other
    // index's steps come before its read.
    int32_t length = ElementLeafAt(words, run.at, step);
    if (length == 0) length = CellLeafAt(words, run.at, step);
    if (length == 0 && TakeComputedElement(words, run)) return true;
    // The room a leaf's push wants: an element's for the instance code, the
    // index local and its offset's constant, and the element's copy; a
    // cell's for the scaled row as well.
    uint32_t pushed = (step.operand == VMExpressionOperand::kCell ? 8 : 0) + 2 * sizeof(ScriptValue) + 8;
    uint32_t type = VM_TYPE_VARIABLE;
    if (length == 0)
    {
        // Every other leaf's push wants one entry's room.
        pushed = sizeof(ScriptValue);
        length = ArgumentLeafAt(words, run.at, step);
        run.readsArgument |= length != 0;
    }
    if (length == 0)
    {
        VMJoinedStep leaf;
        length = NumberOperandAt(words, run.at, leaf, type);
        if (length == 0) return false;
        step.operand = leaf.operand == VMJoinedOperand::kLocal ? VMExpressionOperand::kLocal
                                                               : VMExpressionOperand::kConstant;
        step.slot = leaf.slot;
        step.constant = leaf.real;
    }
    run.program.steps[run.program.count++] = step;
    run.doneAfter[run.depth] = run.program.count;
    run.room = std::max(run.room, static_cast<uint32_t>(run.depth * sizeof(ScriptValue) + pushed));
    run.types[run.depth++] = type;
    run.at += length;
    return true;
}

// The last two steps of `program`, pushes of a local and of a local or a
// constant (or of a constant and a local, which add and mul take either
// way round), made one push of their pair combined by `opcode`; false,
// with the program as it was, where no pair kind takes them.
bool TakeLeafPair(VMExpression& program, uint32_t opcode)
{
    if (program.count < 2) return false;
    VMExpressionStep& first = program.steps[program.count - 2];
    const VMExpressionStep& second = program.steps[program.count - 1];
    if (first.opcode != OP_PUSH || second.opcode != OP_PUSH) return false;
    VMExpressionStep pair = first;
    if (first.operand == VMExpressionOperand::kLocal &&
        (second.operand == VMExpressionOperand::kLocal || second.operand == VMExpressionOperand::kConstant))
    {
        pair.operand = VM_ExpressionPairOf(opcode, second.operand == VMExpressionOperand::kLocal);
        pair.indexSlot = second.slot;
        pair.constant = second.constant;
    }
    // Not a NaN constant, whose bits the order of the operands picks.
    else if (first.operand == VMExpressionOperand::kConstant &&
             second.operand == VMExpressionOperand::kLocal && (opcode == OP_ADD || opcode == OP_MUL) &&
             !std::isnan(first.constant))
    {
        pair.operand = VM_ExpressionPairOf(opcode, false);
        pair.slot = second.slot;
    }
    else
    {
        return false;
    }
    if (pair.operand == VMExpressionOperand::kTop) return false;
    first = pair;
    --program.count;
    return true;
}

// The classic arithmetic or comparison `word` at the run's position taken
// into it, its right operand the run's top entry and its left the entry
// under it: false when the types do not fit, or are two int32s, whose
// arithmetic is int32's own, or when the left one is an entry from before
// the run, which the forms of one operation take as well, or under its
// floor. A leaf just pushed becomes the operation's right operand, and two
// just pushed one pair operand where TakeLeafPair takes them.
bool TakeExpressionOperation(ExpressionRun& run, uint32_t word)
{
    VMExpression& program = run.program;
    const uint32_t right = VM_Type1(word);
    const uint32_t left = VM_Type2(word);
    if (run.depth - 2 < run.floor || run.types[run.depth - 1] != right || run.types[run.depth - 2] != left ||
        (left == VM_TYPE_INT32 && right == VM_TYPE_INT32) || left == VM_TYPE_BOOL || right == VM_TYPE_BOOL)
        return false;
    VMExpressionStep& last = program.steps[program.count - 1];
    const bool fused = last.opcode == OP_PUSH;
    if (!fused && program.count == VMExpression::kMaxSteps - 1) return false;
    const bool paired = TakeLeafPair(program, VM_Opcode(word));
    if (!paired && fused) last.opcode = static_cast<uint8_t>(VM_Opcode(word));
    if (!paired && !fused)
        program.steps[program.count++] = {static_cast<uint8_t>(VM_Opcode(word)), VMExpressionOperand::kTop};
    --run.depth;
    run.doneAfter[run.depth - 1] = program.count;
    const bool whole = left == VM_TYPE_VARIABLE || right == VM_TYPE_VARIABLE;
    run.types[run.depth - 1] = VM_Opcode(word) == OP_SET ? VM_TYPE_BOOL
                               : whole                   ? VM_TYPE_VARIABLE
                                                         : VM_TYPE_DOUBLE;
    run.at += 4;
    return true;
}

// The classic bitwise instruction `word` (and, or, xor, shl or shr) taken
// into the run as TakeExpressionOperation takes arithmetic, a step on the
// two values on top; neg or not, a step on the value on top, of a real
// (an int32 constant negated wraps, a bool's not is logical: both go the
// plain way). False when the types do not fit or the program is full.
bool TakeExpressionBits(ExpressionRun& run, uint32_t word)
{
    VMExpression& program = run.program;
    const uint32_t opcode = VM_Opcode(word);
    const bool unary = opcode == OP_NEG || opcode == OP_NOT;
    const int operands = unary ? 1 : 2;
    const uint32_t right = VM_Type1(word);
    const uint32_t left = unary ? right : VM_Type2(word);
    if (run.depth - operands < run.floor || program.count == VMExpression::kMaxSteps - 1 ||
        run.types[run.depth - 1] != right || run.types[run.depth - operands] != left ||
        left == VM_TYPE_BOOL || right == VM_TYPE_BOOL ||
        (left == VM_TYPE_INT32 && (unary || right == VM_TYPE_INT32)))
        return false;
    VMExpressionStep& step = program.steps[program.count++];
    step = {static_cast<uint8_t>(kVMExpressionBitwise | opcode), VMExpressionOperand::kTop};
    step.kind = static_cast<uint8_t>(((word & kVMShiftUnsigned) != 0 ? kVMExpressionUnsignedShift : 0) |
                                     (left == VM_TYPE_INT32 ? kVMExpressionInt32Left : 0));
    run.depth -= operands - 1;
    run.doneAfter[run.depth - 1] = program.count;
    const bool whole = left == VM_TYPE_VARIABLE || right == VM_TYPE_VARIABLE;
    run.types[run.depth - 1] = whole ? VM_TYPE_VARIABLE : VM_TYPE_DOUBLE;
    run.at += 4;
    return true;
}

// The classic arithmetic, bitwise instruction, neg or not `word` at the
// run's position taken into it; false for any other instruction or one
// refused.
bool TakeExpressionInstruction(ExpressionRun& run, uint32_t word)
{
    if ((word & 0x0F00u) != 0) return false;
    const uint32_t opcode = VM_Opcode(word);
    if (VM_IsRealArithmetic(opcode)) return TakeExpressionOperation(run, word);
    return run.takesBits && (VM_IsBitwise(opcode) || opcode == OP_NEG || opcode == OP_NOT) &&
           TakeExpressionBits(run, word);
}

// The classic arithmetic at the run's position taken into it; false for
// any other instruction or one TakeExpressionInstruction refuses.
bool TakeExpressionArithmetic(const CodeWords& words, ExpressionRun& run)
{
    uint32_t word = 0;
    if (!words.ShortAt(run.at, word) || !TakeExpressionInstruction(run, word)) return false;
    ++run.operations;
    return true;
}

// An element's index, or a cell's row or column, that the run's leaves and
// arithmetic work out from its position, then converted and checked as a
// compiler writes it: conv.v.i of a whole value (none for an int32
// constant's) and the index check. The index is left as the run's top
// entry; false for any other run.
bool TakeCheckedIndex(const CodeWords& words, ExpressionRun& run)
{
    const int depth = run.depth;
    const int floor = run.floor;
    run.floor = depth;
    while (TakeExpressionLeaf(words, run) || TakeExpressionArithmetic(words, run))
    {
    }
    run.floor = floor;
    uint32_t word = 0;
    if (run.depth != depth + 1) return false;
    if (run.types[depth] == VM_TYPE_VARIABLE)
    {
        if (!words.At(run.at, word) || (word & 0x7FFFFFFFu) != kIndexConversion) return false;
        run.at += 4;
    }
    else if (run.types[depth] != VM_TYPE_INT32)
    {
        return false;
    }
    if (!words.At(run.at, word) || (word & 0xFF00FFFFu) != kIndexCheck) return false;
    run.at += 4;
    run.types[depth] = VM_TYPE_INT32;
    return true;
}

// The room a run's entries want with `more` entries pushed over them.
void WantRoom(ExpressionRun& run, int more)
{
    run.room = std::max(run.room, static_cast<uint32_t>((run.depth + more) * sizeof(ScriptValue)));
}

// A push at the run's position of an element of a local's array whose index
// is worked out as TakeCheckedIndex finds it, or of a cell whose row and
// column are, the row scaled by the row length and the column added as a
// compiler writes them (`g[(x + dx + n) mod n, y]`): the index (and row)
// the run's entries, the read a kTopElement or kTopCell leaf. The instance
// code's push is taken into no step, the leaf reading the locals' array
// itself. False, with the run as it was, for any other run.
bool TakeComputedElement(const CodeWords& words, ExpressionRun& run)
{
    int32_t instance = 0;
    const int32_t length = words.ConstantAt(run.at, instance);
    if (length == 0 || instance != kTargetLocal || run.nesting == kMostNestedElements) return false;
    ExpressionRun inner = run;
    ++inner.nesting;
    inner.at += length;
    // The instance code's entry: pushed by no step, its room still wanted.
    inner.types[inner.depth++] = VM_TYPE_INT32;
    WantRoom(inner, 0);
    if (!TakeCheckedIndex(words, inner)) return false;
    VMJoinedStep scale;
    const bool cell = ScalesRowAt(words, inner.at, scale) && scale.constant == kVMArrayRowLength;
    if (cell)
    {
        // The scale's push, taken into no step.
        WantRoom(inner, 1);
        inner.at = scale.next;
        constexpr uint32_t kAddInt32 =
            (uint32_t{OP_ADD} << 24) | (uint32_t{VM_TYPE_INT32} << 20) | (uint32_t{VM_TYPE_INT32} << 16);
        uint32_t add = 0;
        if (!TakeCheckedIndex(words, inner) || !words.ShortAt(inner.at, add) || add != kAddInt32)
            return false;
        inner.at += 4;
    }
    uint32_t access = 0;
    uint32_t bits = 0;
    if (inner.program.count == VMExpression::kMaxSteps - 1 || !words.At(inner.at, access) ||
        !words.At(inner.at + 4, bits) || VM_Opcode(access) != OP_PUSH ||
        !IsReachedElementAccess(access, bits) || (bits & kVMRefInstanceInWord) != 0)
        return false;
    VMExpressionStep& step = inner.program.steps[inner.program.count++];
    step = {};
    step.opcode = OP_PUSH;
    step.operand = cell ? VMExpressionOperand::kTopCell : VMExpressionOperand::kTopElement;
    step.slot = VM_SlotOfReference(bits);
    // The instance code, a cell's row and the index give way to the element.
    inner.depth -= cell ? 3 : 2;
    inner.doneAfter[inner.depth] = inner.program.count;
    inner.types[inner.depth++] = VM_TYPE_VARIABLE;
    inner.at += 8;
    inner.nesting = run.nesting;
    run = inner;
    return true;
}

// The fewest operations (a comparison one of them) an expression form
// takes.
constexpr int kExpressionOperations = 2;

// The same for a run: one where a leaf is an argument, since no form takes
// an argument's push with a second leaf's as the pair forms of locals and
// of elements take theirs (`argument1 < argument0`, `argument0 + n`).
int FewestOperations(const ExpressionRun& run)
{
    return run.readsArgument ? 1 : kExpressionOperations;
}

// The first of a program's steps that read an argument made the one that
// checks the count for them all: one past the highest argument they read.
void CheckArgumentsAtFirst(VMExpression& program)
{
    VMExpressionStep* first = nullptr;
    uint32_t limit = 0;
    for (VMExpressionStep& step : std::span(program.steps, program.count))
    {
        if (step.operand != VMExpressionOperand::kArgument) continue;
        if (first == nullptr) first = &step;
        limit = std::max(limit, step.slot + 1);
    }
    if (first == nullptr) return;
    first->operand = VMExpressionOperand::kFirstArgument;
    first->columnSlot = limit;
}

// Whether the value of the run's program is a leaf read in place under neg
// and not alone: their instructions change the leaf's copy in place, its
// flags and kind word kept, where the form would leave a plain real.
bool EndsOnLeafInPlace(const ExpressionRun& run)
{
    const VMExpression& program = run.program;
    int last = program.count - 1;
    while (last > 0 && (program.steps[last].opcode == (kVMExpressionBitwise | OP_NEG) ||
                        program.steps[last].opcode == (kVMExpressionBitwise | OP_NOT)))
        --last;
    return program.steps[last].opcode == OP_PUSH && VM_IsLeafInPlace(program.steps[last].operand);
}

// Whether a step takes the value on top off to make the one under it the
// top again, as a run's entry of a value worked out and a computed
// element's read do: where the program starts, that one is no value of
// its own, and a first leaf's push must set it aside for the step.
bool TakesValueUnder(const VMExpressionStep& step)
{
    return step.operand == VMExpressionOperand::kTopElement ||
           step.operand == VMExpressionOperand::kTopCell ||
           (step.opcode == kVMExpressionEntry && step.operand == VMExpressionOperand::kTop);
}

// The byte offsets of the whole locals a local leaf or a pair reads.
void PlaceLocals(VMExpressionStep& step)
{
    if (step.operand != VMExpressionOperand::kLocal && !VM_IsExpressionPair(step.operand)) return;
    step.place = static_cast<uint32_t>(step.slot * sizeof(ScriptValue));
    if (VM_PairReadsSecondLocal(step.operand))
        step.secondPlace = static_cast<uint32_t>(step.indexSlot * sizeof(ScriptValue));
}

// The program a run translated, each step's code, divisor and places
// worked out.
VMExpression ProgramOf(const ExpressionRun& run)
{
    VMExpression program = run.program;
    program.room = run.room;
    CheckArgumentsAtFirst(program);
    for (int k = 0; k < program.count; ++k)
    {
        VMExpressionStep& step = program.steps[k];
        step.code = VM_ExpressionStepCode(step.opcode, step.operand);
        if (step.operand == VMExpressionOperand::kConstant)
            step.divisor = VM_WholeDivisorOf(step.opcode, step.constant);
        else if (VM_IsExpressionPair(step.operand) && !VM_PairReadsSecondLocal(step.operand))
            step.divisor = VM_WholeDivisorOf(VM_PairOpcode(step.operand), step.constant);
        program.slotLimit = std::max(program.slotLimit, LocalSlotLimitOf(step));
        PlaceLocals(step);
    }
    if (program.steps[0].opcode == OP_PUSH &&
        std::none_of(program.steps, program.steps + program.count, TakesValueUnder))
        program.steps[0].code = VM_ExpressionStepCode(kVMExpressionFirstPush, program.steps[0].operand);
    program.startCode = program.steps[0].code;
    return program;
}

// The longest run at `at` of an expression's pushes and classic arithmetic
// that leaves one whole value of its own, or that a comparison of its value
// and a bt or bf end, after FewestOperations operations or more:
// `zr * zr - zi * zi + cr`, `j < n - 1 - i`. `program`, when given, takes
// its translation.
VMJoinedStep ExpressionAt(const CodeWords& words, int32_t at, VMExpression* program)
{
    ExpressionRun run;
    run.at = at;
    ExpressionRun kept;
    VMJoinedStep found;
    for (;;)
    {
        if (TakeExpressionLeaf(words, run)) continue;
        uint32_t word = 0;
        if (!words.ShortAt(run.at, word)) break;
        const bool compares = IsClassicComparison(word);
        if (compares ? !TakeExpressionOperation(run, word) : !TakeExpressionInstruction(run, word)) break;
        VMJoinedStep step;
        if (compares)
        {
            if (run.depth != 1 || run.operations < FewestOperations(run) - 1 ||
                !words.BranchAt(run.at, OP_BT, step))
                break;
            step.shape = VMJoinedShape::kExpressionTest;
            step.word = word;
            found = step;
            kept = run;
            break;
        }
        if (++run.operations < FewestOperations(run) || run.depth != 1 || run.types[0] != VM_TYPE_VARIABLE ||
            EndsOnLeafInPlace(run))
            continue;
        step.shape = VMJoinedShape::kExpression;
        step.next = run.at;
        found = step;
        kept = run;
    }
    if (found.shape != VMJoinedShape::kNone && program != nullptr) *program = ProgramOf(kept);
    return found;
}

// The classic comparison at the run's position taken into it, its
// difference then made its bool, left as the run's top entry; false, with
// the run as it was, for any other instruction, one
// TakeExpressionOperation refuses, or a program without room for the two
// steps.
bool TakeComparison(const CodeWords& words, ExpressionRun& run)
{
    uint32_t set = 0;
    VMExpression& program = run.program;
    if (!words.ShortAt(run.at, set) || !IsClassicComparison(set) ||
        program.count >= VMExpression::kMaxSteps - 2 || !TakeExpressionOperation(run, set))
        return false;
    VMExpressionStep& holds = program.steps[program.count++];
    holds = {OP_BT, VMExpressionOperand::kTop};
    holds.kind = static_cast<uint8_t>(VM_ComparisonKind(set));
    return true;
}

// The join (and or or .b.b) at the run's position of the two bools on top
// taken into it; false for any other instruction, other entries on top, or
// a full program.
bool TakeJoin(const CodeWords& words, ExpressionRun& run)
{
    uint32_t join = 0;
    VMExpression& program = run.program;
    if (!words.At(run.at, join) || !IsBoolJoin(join) || run.depth - 2 < run.floor ||
        run.types[run.depth - 1] != VM_TYPE_BOOL || run.types[run.depth - 2] != VM_TYPE_BOOL ||
        program.count == VMExpression::kMaxSteps - 1)
        return false;
    program.steps[program.count++] = {static_cast<uint8_t>(VM_Opcode(join)), VMExpressionOperand::kTop};
    --run.depth;
    run.at += 4;
    return true;
}

// Comparisons of expressions joined by and or or at `at`, two comparisons
// or more, up to the bt or bf that takes their one bool: `j >= 0 and a[j]
// > key`, `x < 0 or x >= n or g[x, y] != 0`; or one comparison or more up
// to the pop.v.b into a local that stores their bool (kConditionTruth).
// `program`, when given, takes their translation. The room the program
// wants counts each bool under a comparison's pushes as a whole entry, more
// than the bool's own: a stack near its end goes the plain way.
VMJoinedStep ConditionAt(const CodeWords& words, int32_t at, VMExpression* program)
{
    ExpressionRun run;
    run.at = at;
    VMJoinedStep step;
    for (;;)
    {
        if (TakeExpressionLeaf(words, run) || TakeExpressionArithmetic(words, run) ||
            TakeComparison(words, run))
            continue;
        if (run.depth == 1 && run.types[0] == VM_TYPE_BOOL &&
            PopsIntoLocalAt(words, run.at, VM_TYPE_BOOL, step))
        {
            step.shape = VMJoinedShape::kConditionTruth;
            break;
        }
        if (!TakeJoin(words, run)) return {};
        if (run.depth == 1 && words.BranchAt(run.at, OP_BT, step))
        {
            step.shape = VMJoinedShape::kConditionTest;
            break;
        }
    }
    if (program != nullptr) *program = ProgramOf(run);
    return step;
}

// conv.i.v or conv.d.v at the run's position of its top entry, a number
// made a whole real of the same value; false for any other instruction or
// entry.
bool TakeWholeConversion(const CodeWords& words, ExpressionRun& run)
{
    uint32_t conv = 0;
    if (!words.ShortAt(run.at, conv) || VM_Opcode(conv) != OP_CONV || (conv & 0xFFFFu) != 0 ||
        VM_Type2(conv) != VM_TYPE_VARIABLE || run.depth - 1 < run.floor)
        return false;
    const uint32_t from = VM_Type1(conv);
    if ((from != VM_TYPE_INT32 && from != VM_TYPE_DOUBLE) || run.types[run.depth - 1] != from) return false;
    // The conversion's own room: a whole entry over the number's.
    WantRoom(run, 1);
    run.types[run.depth - 1] = VM_TYPE_VARIABLE;
    run.at += 4;
    return true;
}

// Whether a run's entries, two or more, are each a whole value.
bool PushesEntries(const ExpressionRun& run)
{
    return run.depth >= 2 && std::all_of(run.types, run.types + run.depth,
                                         [](uint32_t type) { return type == VM_TYPE_VARIABLE; });
}

// A run's program with a kVMExpressionEntry step where each of its entries
// is done: the push that alone makes an entry made that step, a step that
// takes the value on top after any other; false, with the program as it
// was, where the steps do not fit its room.
bool PutEntries(ExpressionRun& run)
{
    const VMExpression& program = run.program;
    VMExpression put = program;
    put.count = 0;
    int from = 0;
    for (int k = 0; k < run.depth; ++k)
    {
        const int done = run.doneAfter[k];
        if (put.count + done - from + 1 > VMExpression::kMaxSteps - 1) return false;
        std::copy(program.steps + from, program.steps + done, put.steps + put.count);
        put.count = static_cast<uint8_t>(put.count + done - from);
        VMExpressionStep& last = put.steps[put.count - 1];
        if (last.opcode == OP_PUSH)
            last.opcode = kVMExpressionEntry;
        else
            put.steps[put.count++] = {kVMExpressionEntry, VMExpressionOperand::kTop};
        from = done;
    }
    put.steps[put.count] = {};
    put.entries = static_cast<uint8_t>(run.depth);
    run.program = put;
    return true;
}

// The instruction at the run's position taken into a push run: a leaf's
// push, an arithmetic or a conversion to a whole value; false for any other.
bool TakePush(const CodeWords& words, ExpressionRun& run)
{
    return TakeExpressionLeaf(words, run) || TakeExpressionArithmetic(words, run) ||
           TakeWholeConversion(words, run);
}

// A push run's instructions from the run's position up to `end` (or as
// far as they go) taken into it.
void TakePushes(const CodeWords& words, ExpressionRun& run, int32_t end)
{
    while (run.at < end && TakePush(words, run))
    {
    }
}

// Where a push run at `at` ends: at the first instruction the translation
// does not take, or, where that is a classic comparison or arithmetic of
// the two entries on top, before their pushes, which that instruction's
// own forms take with it (`f(a, b[i] < b[j])`, `g(x, y * z)` where z is
// no leaf).
int32_t PushRunEnd(const CodeWords& words, int32_t at)
{
    ExpressionRun run;
    run.at = at;
    run.takesBits = false;
    // The latest position at which the run's entries were as many as the
    // index, each a whole value: the ends the run can be cut back to.
    int32_t endWith[VMExpression::kMaxSteps + kMostNestedElements + 1] = {};
    do
    {
        if (run.depth < 2 || PushesEntries(run)) endWith[run.depth] = run.at;
    } while (TakePush(words, run));
    uint32_t word = 0;
    const bool takesTwo =
        words.ShortAt(run.at, word) && (IsClassicComparison(word) || VM_IsRealArithmetic(VM_Opcode(word)));
    return takesTwo && run.depth >= 2 ? endWith[run.depth - 2] : run.at;
}

// The run at `at` of pushes of whole values up to `end` (a position
// PushRunEnd answers, or one before it where an entry starts), two or
// more, each an expression of leaves and classic arithmetic or a leaf
// alone: the pushes of `f(x - 1, y, z)` or of a built-in's arguments.
// `program`, when given, takes its translation.
VMJoinedStep PushRunAt(const CodeWords& words, int32_t at, int32_t end, VMExpression* program)
{
    ExpressionRun run;
    run.at = at;
    run.takesBits = false;
    TakePushes(words, run, end);
    if (run.at != end || !PushesEntries(run) || !PutEntries(run)) return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kPushRun;
    step.next = run.at;
    if (program != nullptr) *program = ProgramOf(run);
    return step;
}

// Whether a form runs a program (see VMExpression.h).
bool RunsProgram(const VMJoinedStep& step)
{
    return step.shape == VMJoinedShape::kExpression || step.shape == VMJoinedShape::kExpressionTest ||
           step.shape == VMJoinedShape::kConditionTest || step.shape == VMJoinedShape::kConditionTruth ||
           step.shape == VMJoinedShape::kPushRun;
}

// A pop at `at` of an entry of `type` into a whole local named in the
// word: the local's slot and the position after the pop go in `step`.
bool PopsIntoLocalAt(const CodeWords& words, int32_t at, uint32_t type, VMJoinedStep& step)
{
    uint32_t pop = 0;
    uint32_t bits = 0;
    if (!words.At(at, pop) || !words.At(at + 4, bits) || VM_Opcode(pop) != OP_POP ||
        VM_Type1(pop) != VM_TYPE_VARIABLE || VM_Type2(pop) != type || !VM_IsLocalPop(pop, bits) ||
        (bits & kVMRefNoArrayIndex) == 0)
        return false;
    step.slot = VM_SlotOfReference(bits);
    step.next = at + 8;
    return true;
}

// The same pop, which a kLocalSet form `step` ends in.
bool SetsLocalAt(const CodeWords& words, int32_t at, uint32_t type, VMJoinedStep& step)
{
    if (!PopsIntoLocalAt(words, at, type, step)) return false;
    step.shape = VMJoinedShape::kLocalSet;
    return true;
}

// A push of an int32 constant stored at once into a whole local.
VMJoinedStep ConstantStoreAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    const int32_t length = words.ConstantAt(at, step.constant);
    if (length == 0 || !SetsLocalAt(words, at + length, VM_TYPE_INT32, step)) return {};
    return step;
}

// A push of an int32 constant that starts no longer form: an element's
// instance code under an index computed after it, a constant column, a
// value to store.
VMJoinedStep Int32ConstantAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    const int32_t length = words.ConstantAt(at, step.constant);
    if (length == 0) return {};
    step.shape = VMJoinedShape::kInt32Constant;
    step.next = at + length;
    return step;
}

// A whole local pushed as an element's index (or column), perhaps with a
// constant added, then converted, checked and used by the element's access,
// or scaled as a row's index.
VMJoinedStep LocalIndexAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep index;
    const int32_t convAt = LocalIndexOperandAt(words, at, index);
    uint32_t conv = 0;
    if (convAt == 0 || !words.At(convAt - 4, conv)) return {};
    VMJoinedStep step = ElementAccessAt(words, convAt - 4, conv);
    if (step.shape != VMJoinedShape::kElementAccess && step.shape != VMJoinedShape::kRowElementAccess &&
        step.shape != VMJoinedShape::kRowIndex)
        return {};
    step.operand = VMJoinedOperand::kLocal;
    step.indexSlot = index.indexSlot;
    step.offset = index.offset;
    return step;
}

// push.l of a whole local alone.
VMJoinedStep LocalPushAt(const CodeWords& words, int32_t at, uint32_t push)
{
    VMJoinedStep step;
    uint32_t bits = 0;
    if (!words.At(at + 4, bits) || !IsWholeLocalPush(push, bits)) return {};
    step.shape = VMJoinedShape::kLocalPush;
    step.slot = VM_SlotOfReference(bits);
    step.next = at + 8;
    return step;
}

// The scope whose variables instance code `target` names, when it is one
// of a local, a global or self.
bool ScopeOfTarget(int32_t target, VMJoinedScope& scope)
{
    for (const VMJoinedScope each : {VMJoinedScope::kLocal, VMJoinedScope::kGlobal, VMJoinedScope::kSelf})
    {
        if (VM_TargetOfScope(each) != target) continue;
        scope = each;
        return true;
    }
    return false;
}

// A push of the instance code of a local, a global or self, then a row's
// index that LocalIndexAt finds at its local: `g[i, j]`, `g[i + 1, j]`.
VMJoinedStep InstanceRowIndexAt(const CodeWords& words, int32_t at)
{
    int32_t instance = 0;
    VMJoinedScope scope = VMJoinedScope::kLocal;
    const int32_t length = words.ConstantAt(at, instance);
    if (length == 0 || !ScopeOfTarget(instance, scope)) return {};
    VMJoinedStep step = LocalIndexAt(words, at + length);
    if (step.shape != VMJoinedShape::kRowIndex) return {};
    step.shape = VMJoinedShape::kInstanceRowIndex;
    step.scope = scope;
    return step;
}

// The bits of a variable reference that say where its instance code lies:
// in the word, and with the instance base added.
constexpr uint32_t kReferenceCodeBits = kVMRefInstanceInWord | kVMRefAddInstanceBase;

// push.v or pop.v at `accessAt` of a whole variable with nothing to clear,
// `step` given its word, where it ends, and its bits less kReferenceCodeBits:
// the bits in full, 0 for any other instruction.
uint32_t WholeAccessAt(const CodeWords& words, int32_t accessAt, VMJoinedStep& step)
{
    uint32_t bits = 0;
    if (!words.At(accessAt, step.word) || !words.At(accessAt + 4, bits)) return 0;
    constexpr uint32_t kReferenceShape = kVMRefNoArrayIndex | kVMRefNotConfigurable;
    const uint32_t opcode = VM_Opcode(step.word);
    if ((opcode != OP_PUSH && opcode != OP_POP) || VM_Type1(step.word) != VM_TYPE_VARIABLE ||
        !TakesReferenceWord(step.word) || (bits & kReferenceShape) != kVMRefNoArrayIndex)
        return 0;
    step.reference = bits & ~kReferenceCodeBits;
    step.next = accessAt + 8;
    return bits;
}

// The same with the instance code taken from the stack, its value under
// the code, which ends the kReachedInstanceAccess form `step`.
bool ReachedAccessAt(const CodeWords& words, int32_t accessAt, VMJoinedStep& step)
{
    const uint32_t bits = WholeAccessAt(words, accessAt, step);
    if (bits == 0 || (bits & kReferenceCodeBits) != 0) return false;
    step.shape = VMJoinedShape::kReachedInstanceAccess;
    return true;
}

// The same with an instance code of 0 or above in the access's own word (an
// object index, or an instance id less the base its bits add back): `obj.x`
// as one kConstantReachedAccess form, the code in `constant` as a pushed
// code would be.
VMJoinedStep WordReachedInstanceAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    const uint32_t bits = WholeAccessAt(words, at, step);
    if ((bits & kVMRefInstanceInWord) == 0) return {};
    step.constant = VM_Immediate16(step.word) + ((bits & kVMRefAddInstanceBase) != 0 ? kFirstInstanceId : 0);
    if (step.constant < 0) return {};
    step.shape = VMJoinedShape::kConstantReachedAccess;
    return step;
}

// push.l of a whole local, conv.v.i, then such an access: `inst.x`.
VMJoinedStep ReachedInstanceAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    const int32_t accessAt = LocalIndexOperandAt(words, at, step);
    if (accessAt == 0 || step.offset != 0 || !ReachedAccessAt(words, accessAt, step)) return {};
    return step;
}

// A push of an int32 constant of 0 or above (an object index or an
// instance id), then such an access: `obj.x`.
VMJoinedStep ConstantReachedInstanceAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    const int32_t length = words.ConstantAt(at, step.constant);
    if (length == 0 || step.constant < 0 || !ReachedAccessAt(words, at + length, step)) return {};
    step.shape = VMJoinedShape::kConstantReachedAccess;
    return step;
}

// What may start at a push of a constant: its use by a comparison or
// arithmetic, an element's access or row, its conversion to a whole value,
// its store into a local, a variable of the instance it names, or the push
// alone.
VMJoinedStep ConstantPushAt(const CodeWords& words, int32_t at)
{
    for (const auto find : {ConstantUseAt, LocalElementAccessAt, InstanceRowIndexAt, WholeConstantAt,
                            OperandUseAt, ConstantStoreAt, ConstantReachedInstanceAt, Int32ConstantAt})
    {
        const VMJoinedStep step = find(words, at);
        if (step.shape != VMJoinedShape::kNone) return step;
    }
    return {};
}

// A whole local pushed and stored at once into a whole local.
VMJoinedStep LocalCopyAt(const CodeWords& words, int32_t at, uint32_t push)
{
    VMJoinedStep step;
    uint32_t bits = 0;
    if (!words.At(at + 4, bits) || !IsWholeLocalPush(push, bits) ||
        !SetsLocalAt(words, at + 8, VM_TYPE_VARIABLE, step))
        return {};
    step.operand = VMJoinedOperand::kLocal;
    step.indexSlot = VM_SlotOfReference(bits);
    return step;
}

bool BranchThroughJumpsAt(const CodeWords& words, int32_t at, VMJoinedStep& branch);

// Whether `word` is the short instruction `opcode` on an entry of `type`,
// classic: conv.v.b, not.b.
bool IsClassicUnary(uint32_t word, uint32_t opcode, uint32_t type)
{
    return (word & kVMOperandFollows) == 0 && VM_Opcode(word) == opcode && VM_Type1(word) == type &&
           (word & 0x0F00) == 0;
}

// push.l of a whole local, conv.v.b and perhaps not.b, then a bt or bf at
// once or through b's: the local's truth branched on.
VMJoinedStep LocalTruthTestAt(const CodeWords& words, int32_t at, uint32_t push)
{
    uint32_t bits = 0;
    uint32_t conv = 0;
    uint32_t negation = 0;
    if (!words.At(at + 4, bits) || !IsWholeLocalPush(push, bits) || !words.At(at + 8, conv) ||
        !IsClassicUnary(conv, OP_CONV, VM_TYPE_VARIABLE) || VM_Type2(conv) != VM_TYPE_BOOL)
        return {};
    const bool negated = words.At(at + 12, negation) && IsClassicUnary(negation, OP_NOT, VM_TYPE_BOOL);
    VMJoinedStep step;
    if (!BranchThroughJumpsAt(words, at + (negated ? 16 : 12), step)) return {};
    step.shape = VMJoinedShape::kLocalTruthTest;
    step.onTrue = step.onTrue != negated;
    step.slot = VM_SlotOfReference(bits);
    return step;
}

// A whole local's use as an element's index, by a constant, by a second
// local, as the right operand of what lies under it, as the code of an
// instance whose variable it reaches, or its copy into another local; else
// its push alone.
VMJoinedStep LocalUseAt(const CodeWords& words, int32_t at, uint32_t push)
{
    VMJoinedStep step = LocalIndexAt(words, at);
    if (step.shape == VMJoinedShape::kNone) step = ReachedInstanceAt(words, at);
    if (step.shape == VMJoinedShape::kNone) step = VariableUseAt(words, at, push, VMJoinedScope::kLocal);
    if (step.shape == VMJoinedShape::kNone) step = LocalPairAt(words, at, push);
    if (step.shape == VMJoinedShape::kNone) step = LocalCopyAt(words, at, push);
    if (step.shape == VMJoinedShape::kNone) step = OperandUseAt(words, at);
    if (step.shape == VMJoinedShape::kNone) step = LocalTruthTestAt(words, at, push);
    return step.shape != VMJoinedShape::kNone ? step : LocalPushAt(words, at, push);
}

// push.s with its string-table index, or with the pop of its text into a
// whole local after it; its holder is made with the forms.
VMJoinedStep ConstantTextAt(const CodeWords& words, int32_t at, uint32_t push)
{
    VMJoinedStep step;
    if ((push & kVMOperandFollows) == 0 || !words.At(at + 4, step.reference)) return {};
    step.shape = VMJoinedShape::kConstantText;
    step.next = at + 8;
    if (PopsIntoLocalAt(words, at + 8, VM_TYPE_STRING, step)) step.shape = VMJoinedShape::kTextToLocal;
    return step;
}

// The scope of an instance code of self, other or the globals.
bool InstanceScopeOf(int32_t target, VMJoinedScope& scope)
{
    for (const VMJoinedScope each : {VMJoinedScope::kSelf, VMJoinedScope::kOther, VMJoinedScope::kGlobal})
    {
        if (VM_TargetOfScope(each) != target) continue;
        scope = each;
        return true;
    }
    return false;
}

// Whether reference bits name a built-in variable (x, image_index) rather
// than a variable of the script's own.
bool IsBuiltInReference(uint32_t bits)
{
    return (bits & kVMRefIdMask) < static_cast<uint32_t>(kBuiltInVariableLimit);
}

// Whether reference bits name a whole variable by the word alone.
bool IsWholeVariable(uint32_t bits)
{
    return VM_IsReferenceInWord(bits) && (bits & kVMRefNoArrayIndex) != 0;
}

// A kInstancePush, kGlobalPush or kInstanceStore form: `word` and its
// reference `bits` at `at` name a whole variable of `scope`. A built-in
// variable of self or other makes a kBuiltInPush or kBuiltInStore form
// instead, which keeps the bits.
VMJoinedStep InstanceAccessAt(VMJoinedShape shape, int32_t at, uint32_t word, uint32_t bits,
                              VMJoinedScope scope)
{
    VMJoinedStep step;
    step.shape = shape;
    step.scope = scope;
    step.word = word;
    step.slot = VM_SlotOfReference(bits);
    step.next = at + 8;
    if (scope == VMJoinedScope::kGlobal || !IsBuiltInReference(bits)) return step;
    step.shape =
        shape == VMJoinedShape::kInstanceStore ? VMJoinedShape::kBuiltInStore : VMJoinedShape::kBuiltInPush;
    step.reference = bits;
    return step;
}

// push.v of a whole instance variable of self or other, named by the word
// alone: the push its fast path takes. Every other push is a text's, one of
// an instance its word's code reaches, a constant's or none.
VMJoinedStep PushAt(const CodeWords& words, int32_t at, uint32_t push)
{
    VMJoinedScope scope = VMJoinedScope::kSelf;
    uint32_t bits = 0;
    if (VM_Type1(push) == VM_TYPE_VARIABLE && (push & kVMOperandFollows) != 0 &&
        InstanceScopeOf(VM_Immediate16(push), scope) && scope != VMJoinedScope::kGlobal &&
        words.At(at + 4, bits) && IsWholeVariable(bits))
    {
        // The variable forms reach slots alone: a built-in is pushed alone.
        const VMJoinedStep step =
            IsBuiltInReference(bits) ? VMJoinedStep{} : VariableUseAt(words, at, push, scope);
        return step.shape != VMJoinedShape::kNone
                   ? step
                   : InstanceAccessAt(VMJoinedShape::kInstancePush, at, push, bits, scope);
    }
    if (VM_Type1(push) == VM_TYPE_STRING) return ConstantTextAt(words, at, push);
    const VMJoinedStep reached = WordReachedInstanceAt(words, at);
    return reached.shape != VMJoinedShape::kNone ? reached : ConstantPushAt(words, at);
}

// b alone.
VMJoinedStep JumpAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    if (!words.BranchAt(at, OP_B, step)) return {};
    step.shape = VMJoinedShape::kJump;
    return step;
}

// A call of a built-in by its index, the index read from the operand once.
VMJoinedStep BuiltInCallAt(const CodeWords& words, int32_t at, uint32_t call)
{
    uint32_t index = 0;
    if (!words.At(at + 4, index) || !VM_CallsBuiltIn(call, words.code + at + 4)) return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kBuiltInCall;
    step.word = call;
    step.argument = static_cast<int32_t>(index);
    step.next = at + 8;
    return step;
}

// A call of a bytecode script by its index (not script_execute), the
// script's number read from the operand once.
VMJoinedStep ScriptCallAt(const CodeWords& words, int32_t at, uint32_t call)
{
    uint32_t operand = 0;
    if ((call & kVMCallByIndexMask) != kVMCallByIndex || !words.At(at + 4, operand)) return {};
    const auto index = static_cast<int32_t>(operand);
    if (index < kFunctionIndexScriptBase || index >= kFunctionIndexScriptExecute) return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kScriptCall;
    step.word = call;
    step.argument = index - kFunctionIndexScriptBase;
    step.next = at + 8;
    return step;
}

// A call of a built-in or of a script by its index.
VMJoinedStep CallAt(const CodeWords& words, int32_t at, uint32_t call)
{
    const VMJoinedStep step = BuiltInCallAt(words, at, call);
    return step.shape != VMJoinedShape::kNone ? step : ScriptCallAt(words, at, call);
}

// ret.v alone.
VMJoinedStep ValueReturnAt(const CodeWords& words, int32_t at)
{
    if (!ReturnsWholeValueAt(words, at)) return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kValueReturn;
    step.next = at + 4;
    return step;
}

// Whether a form pushes a value a kLocalsBuiltInCall form can hand over.
bool PushesCallArgument(const VMJoinedStep& step)
{
    return step.shape == VMJoinedShape::kLocalPush || step.shape == VMJoinedShape::kWholeConstant;
}

// The kLocalsBuiltInCall form of `push` when it starts a run of kLocalPush
// and kWholeConstant forms, one for each argument of the kBuiltInCall that
// ends it; none otherwise. Its arguments are read where the forms are made
// (MakeCallArguments).
VMJoinedStep LocalsBuiltInCallFrom(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& push,
                                   int32_t size)
{
    if (!PushesCallArgument(push)) return {};
    int32_t pushes = 1;
    bool local = push.shape == VMJoinedShape::kLocalPush;
    int32_t at = push.next;
    while (at < size && PushesCallArgument(steps[static_cast<size_t>(at / 4)]))
    {
        if (pushes == kVMMostCallArguments) return {};
        ++pushes;
        local |= steps[static_cast<size_t>(at / 4)].shape == VMJoinedShape::kLocalPush;
        at = steps[static_cast<size_t>(at / 4)].next;
    }
    // Constants alone go the plain way: code that names no local may run
    // without locals, which the form reads.
    if (at >= size || !local) return {};
    const VMJoinedStep& call = steps[static_cast<size_t>(at / 4)];
    if (call.shape != VMJoinedShape::kBuiltInCall || static_cast<int32_t>(call.word & 0xFFFF) != pushes)
        return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kLocalsBuiltInCall;
    step.length = push.length;
    step.word = call.word;
    step.argument = call.argument;
    step.target = at;
    step.next = call.next;
    return step;
}

// Whether the form `taker` takes a whole value that lies on top as it
// stands (see VMJoinedNext::kAnswer).
bool TakesAnswer(const VMJoinedStep& taker)
{
    switch (taker.shape)
    {
    case VMJoinedShape::kLocalStore:
    case VMJoinedShape::kWholeArithmetic:
        return true;
    case VMJoinedShape::kCompareBranch:
    case VMJoinedShape::kDiscard:
        return VM_Type1(taker.word) == VM_TYPE_VARIABLE;
    // The answer is the left operand of these.
    case VMJoinedShape::kConstantTest:
    case VMJoinedShape::kOperandTest:
    case VMJoinedShape::kOperandStep:
        return VM_Type2(taker.word) == VM_TYPE_VARIABLE;
    default:
        return false;
    }
}

// The kLocalsBuiltInCall form `call`, told to hand its answer to the form
// after it when that form takes it.
VMJoinedStep WithAnswerTaken(VMJoinedStep call, const std::vector<VMJoinedStep>& steps, int32_t size)
{
    if (call.next < size && TakesAnswer(steps[static_cast<size_t>(call.next / 4)]))
        call.takesNext = VMJoinedNext::kAnswer;
    return call;
}

// and or or of two bools, classic: with the bt or bf that takes the bool
// it makes at once, or alone, its bool pushed.
VMJoinedStep LogicAt(const CodeWords& words, int32_t at, uint32_t logic)
{
    if (!IsBoolJoin(logic)) return {};
    VMJoinedStep step;
    if (words.BranchAt(at + 4, OP_BT, step))
        step.shape = VMJoinedShape::kLogicTest;
    else
    {
        step.shape = VMJoinedShape::kLogic;
        step.next = at + 4;
    }
    step.word = logic;
    return step;
}

// A comparison and the bt or bf that takes its bool at once, or the
// kLogicTest that does; alone, its bool pushed.
VMJoinedStep CompareBranchAt(const CodeWords& words, int32_t at, uint32_t set)
{
    if (!IsClassicComparison(set)) return {};
    VMJoinedStep step;
    uint32_t logic = 0;
    if (words.BranchAt(at + 4, OP_BT, step))
        step.shape = VMJoinedShape::kCompareBranch;
    else if (const VMJoinedStep combined =
                 words.At(at + 4, logic) ? LogicAt(words, at + 4, logic) : VMJoinedStep{};
             combined.shape == VMJoinedShape::kLogicTest)
    {
        step = combined;
        step.shape = VMJoinedShape::kCompareLogicTest;
        step.logic = logic;
    }
    else
    {
        step.shape = VMJoinedShape::kCompare;
        step.next = at + 4;
    }
    step.word = set;
    return step;
}

// dup of the one whole value on top, then its comparison with an int32 or
// double constant and bt or bf: a switch compares a copy of its value with
// each case's.
VMJoinedStep CaseTestAt(const CodeWords& words, int32_t at, uint32_t dup)
{
    constexpr uint32_t kDupWhole = (uint32_t{OP_DUP} << 24) | (uint32_t{VM_TYPE_VARIABLE} << 16);
    if ((dup & 0x7FFFFFFFu) != kDupWhole) return {};
    VMJoinedStep step;
    uint32_t type = 0;
    const int32_t length = NumberOperandAt(words, at + 4, step, type);
    const int32_t setAt = at + 4 + length;
    if (length == 0 || step.operand != VMJoinedOperand::kConstant || !words.ShortAt(setAt, step.word) ||
        !IsClassicComparison(step.word) || VM_Type1(step.word) != type ||
        VM_Type2(step.word) != VM_TYPE_VARIABLE || !words.BranchAt(setAt + 4, OP_BT, step))
        return {};
    step.shape = VMJoinedShape::kCaseTest;
    return step;
}

// Whether reference bits name a variable whose fast paths take every one of
// its int32 entries (an element's index, an instance code) off the stack:
// no configurable mark to clear, no instance base to add.
bool TakesEntriesAlone(uint32_t bits)
{
    return (bits & (kVMRefNotConfigurable | kVMRefAddInstanceBase)) == 0;
}

// The int32 entries a variable's reference bits take off the stack: the
// element's index, and the instance code unless the word names it.
uint32_t AddressEntriesOf(uint32_t bits)
{
    return uint32_t{(bits & kVMRefNoArrayIndex) == 0} + uint32_t{(bits & kVMRefInstanceInWord) == 0};
}

// dup.i of the int32 entries of a variable's address, then push.v of the
// variable through the copy, which takes just those entries: the read of
// an in-place update (`a[i] += v`, `other.x -= 1`).
VMJoinedStep AddressCopyReadAt(const CodeWords& words, int32_t at, uint32_t dup)
{
    VMJoinedStep step;
    const uint32_t copied = VM_DupCount(dup);
    if (VM_Opcode(dup) != OP_DUP || VM_Type1(dup) != VM_TYPE_INT32 || (dup & kVMOperandFollows) != 0 ||
        copied == 0 || !words.At(at + 4, step.word) || !words.At(at + 8, step.reference) ||
        VM_Opcode(step.word) != OP_PUSH || VM_Type1(step.word) != VM_TYPE_VARIABLE ||
        !TakesReferenceWord(step.word) || !TakesEntriesAlone(step.reference) ||
        AddressEntriesOf(step.reference) != copied)
        return {};
    step.shape = VMJoinedShape::kAddressCopyRead;
    step.next = at + 12;
    return step;
}

// What may start at a dup: a switch's case test or an in-place update's read.
VMJoinedStep DupAt(const CodeWords& words, int32_t at, uint32_t dup)
{
    const VMJoinedStep step = CaseTestAt(words, at, dup);
    return step.shape != VMJoinedShape::kNone ? step : AddressCopyReadAt(words, at, dup);
}

// The comparison kind of an equality.
constexpr uint32_t kEqualKind = 3;

// The widest span of whole values a case table covers for each case it
// holds: a chain of constants spread thinner keeps its tests rather than a
// table of misses.
constexpr int64_t kCaseSpanPerCase = 8;

// Whether a table may take a case test: an equality with a whole constant
// in int32's range that goes to its case when it holds.
bool TabulatesCase(const VMJoinedStep& test)
{
    return test.shape == VMJoinedShape::kCaseTest && test.onTrue &&
           VM_ComparisonKind(test.word) == kEqualKind && test.real >= INT32_MIN && test.real <= INT32_MAX &&
           test.real == std::trunc(test.real);
}

// The most constants of a chain of case tests that its table compares one
// by one rather than looks up.
constexpr size_t kMostComparedCases = 8;

// The lowest and the highest constant of a chain of case tests.
std::pair<int32_t, int32_t> ConstantsSpanOf(const std::vector<VMJoinedStep>& chain)
{
    const auto [low, high] =
        std::minmax_element(chain.begin(), chain.end(),
                            [](const VMJoinedStep& a, const VMJoinedStep& b) { return a.real < b.real; });
    return {static_cast<int32_t>(low->real), static_cast<int32_t>(high->real)};
}

// The case tests of a switch's chain from `head` on, in the order it runs
// them, each the one the test before it goes to when it does not hold,
// while a table takes them; none when fewer than two are found or their
// constants spread too thin for a table.
std::vector<VMJoinedStep> CaseChainFrom(const VMJoinedStep& head, const std::vector<VMJoinedStep>& steps)
{
    std::vector<VMJoinedStep> chain;
    for (const VMJoinedStep* test = &head; TabulatesCase(*test);)
    {
        chain.push_back(*test);
        const auto after = static_cast<size_t>(test->next / 4);
        if (after >= steps.size()) break;
        test = &steps[after];
    }
    if (chain.size() < 2) return {};
    const auto [low, high] = ConstantsSpanOf(chain);
    if (int64_t{high} - low + 1 > kCaseSpanPerCase * static_cast<int64_t>(chain.size())) return {};
    return chain;
}

// Whether a kAddressCopyRead `read` starts a whole in-place update: the
// kConstantStep or kOperandStep after it takes the element's copy as its
// whole left operand, and the kValueFirstStore after that stores the whole
// result through the same reference.
bool UpdatesInPlace(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& read, int32_t size)
{
    if (read.shape != VMJoinedShape::kAddressCopyRead || read.next >= size) return false;
    const VMJoinedStep& use = steps[static_cast<size_t>(read.next / 4)];
    if ((use.shape != VMJoinedShape::kConstantStep && use.shape != VMJoinedShape::kOperandStep) ||
        VM_Type2(use.word) != VM_TYPE_VARIABLE || use.next >= size)
        return false;
    const VMJoinedStep& store = steps[static_cast<size_t>(use.next / 4)];
    return store.shape == VMJoinedShape::kValueFirstStore && store.reference == read.reference &&
           VM_Type2(store.word) == VM_TYPE_VARIABLE;
}

// A kCaseTable form at the head of each switch's chain that a table takes.
void TakeCaseChains(std::vector<VMJoinedStep>& steps)
{
    for (size_t k = 0; k < steps.size(); ++k)
    {
        const std::vector<VMJoinedStep> chain = CaseChainFrom(steps[k], steps);
        if (chain.empty()) continue;
        steps[k].shape = VMJoinedShape::kCaseTable;
        // On past the chain: each of its tests lies after the one before.
        k = static_cast<size_t>(chain.back().next / 4) - 1;
    }
}

// The table of a chain CaseChainFrom found.
VMCaseTable CaseTableOf(const std::vector<VMJoinedStep>& chain)
{
    VMCaseTable table;
    table.first = chain.front();
    table.missed = {chain.back().next, static_cast<int32_t>(chain.size())};
    // In the chain's order, so that the first test of a constant wins.
    for (size_t k = 0; k < chain.size(); ++k)
    {
        const auto constant = static_cast<int32_t>(chain[k].real);
        if (std::none_of(table.entries.begin(), table.entries.end(),
                         [constant](const VMCaseEntry& entry) { return entry.constant == constant; }))
            table.entries.push_back({constant, {chain[k].target, static_cast<int32_t>(k + 1)}});
    }
    if (table.entries.size() <= kMostComparedCases) return table;
    const auto [low, high] = ConstantsSpanOf(chain);
    table.low = low;
    table.exits.assign(static_cast<size_t>(int64_t{high} - low + 1), table.missed);
    for (const VMCaseEntry& entry : table.entries)
        table.exits[static_cast<size_t>(int64_t{entry.constant} - low)] = entry.exit;
    table.entries.clear();
    return table;
}

// pop.v.v into a whole local, the reference in the word: what a compiler
// writes for `local = expression`.
VMJoinedStep LocalStoreAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    if (PopsIntoLocalAt(words, at, VM_TYPE_VARIABLE, step))
        step.shape = VMJoinedShape::kLocalStore;
    else if (PopsIntoLocalAt(words, at, VM_TYPE_BOOL, step))
        step.shape = VMJoinedShape::kTruthStore;
    return step;
}

// push.g of a global, taken by a constant after it or alone.
VMJoinedStep GlobalPushAt(const CodeWords& words, int32_t at, uint32_t push)
{
    const VMJoinedStep step = VariableUseAt(words, at, push, VMJoinedScope::kGlobal);
    uint32_t bits = 0;
    if (step.shape != VMJoinedShape::kNone || (push & kVMOperandFollows) == 0 || !words.At(at + 4, bits))
        return step;
    return InstanceAccessAt(VMJoinedShape::kGlobalPush, at, push, bits, VMJoinedScope::kGlobal);
}

// A pop with T1 int32, the value on top and the variable's address under
// it, whose fast path takes that address: an in-place update's store.
VMJoinedStep ValueFirstStoreAt(const CodeWords& words, int32_t at, uint32_t pop)
{
    VMJoinedStep step;
    if (VM_Type1(pop) != VM_TYPE_INT32 || !TakesReferenceWord(pop) || !words.At(at + 4, step.reference) ||
        !TakesEntriesAlone(step.reference))
        return {};
    step.shape = VMJoinedShape::kValueFirstStore;
    step.word = pop;
    step.next = at + 8;
    return step;
}

// pop.v.v or pop.v.b into a whole local, or pop.v.v, pop.v.i or pop.v.b
// into a whole instance variable of self or other or into a global, each by
// the word; or an in-place update's store; or pop.v of a whole variable of
// an instance its word's code reaches.
VMJoinedStep StoreAt(const CodeWords& words, int32_t at, uint32_t pop)
{
    if (VM_Type1(pop) == VM_TYPE_INT32) return ValueFirstStoreAt(words, at, pop);
    const VMJoinedStep step = LocalStoreAt(words, at);
    if (step.shape != VMJoinedShape::kNone) return step;
    VMJoinedScope scope = VMJoinedScope::kSelf;
    uint32_t bits = 0;
    const uint32_t stored = VM_Type2(pop);
    if (!words.At(at + 4, bits) || !InstanceScopeOf(VM_Immediate16(pop), scope) ||
        VM_Type1(pop) != VM_TYPE_VARIABLE ||
        (stored != VM_TYPE_VARIABLE && stored != VM_TYPE_INT32 && stored != VM_TYPE_BOOL) ||
        !VM_IsPopOf(VM_TargetOfScope(scope), pop, bits) || !IsWholeVariable(bits))
        return WordReachedInstanceAt(words, at);
    return InstanceAccessAt(VMJoinedShape::kInstanceStore, at, pop, bits, scope);
}

// Classic arithmetic, or a bitwise instruction VM_IsRealStep takes, of the
// two whole values on top.
VMJoinedStep WholeArithmeticAt(const CodeWords& words, int32_t at, uint32_t word)
{
    VMJoinedStep step;
    if (!words.ShortAt(at, step.word) || (word & 0x00FF0F00u) != 0x00550000u || !VM_IsRealStep(word))
        return {};
    step.shape = VMJoinedShape::kWholeArithmetic;
    step.next = at + 4;
    return step;
}

// neg in classic mode of an entry its fast path negates in place: a whole
// value, a double, an int32 or a bool.
VMJoinedStep NegationAt(const CodeWords& words, int32_t at, uint32_t word)
{
    VMJoinedStep step;
    const uint32_t type = VM_Type1(word);
    if ((word & 0x0F00u) != 0 || !words.ShortAt(at, step.word) ||
        (type != VM_TYPE_VARIABLE && type != VM_TYPE_DOUBLE && type != VM_TYPE_INT32 && type != VM_TYPE_BOOL))
        return {};
    step.shape = VMJoinedShape::kNegation;
    step.next = at + 4;
    return step;
}

// popz alone; a break shares its opcode.
VMJoinedStep DiscardAt(const CodeWords& words, int32_t at, uint32_t word)
{
    VMJoinedStep step;
    if ((word >> 24) == 0xFF || !words.ShortAt(at, step.word)) return {};
    step.shape = VMJoinedShape::kDiscard;
    step.next = at + 4;
    return step;
}

VMJoinedStep JoinedStepAt(const CodeWords& words, int32_t at, uint32_t word)
{
    switch (VM_Opcode(word))
    {
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
    case OP_REM:
    case OP_XOR:
    case OP_SHL:
    case OP_SHR:
        return WholeArithmeticAt(words, at, word);
    case OP_POP:
        return StoreAt(words, at, word);
    case OP_DUP:
        return DupAt(words, at, word);
    case OP_PUSH:
        return PushAt(words, at, word);
    case OP_PUSH_IMMEDIATE:
        return ConstantPushAt(words, at);
    case OP_CONV:
        return ElementAccessAt(words, at, word);
    case OP_PUSH_BUILTIN:
        return ArgumentUseAt(words, at, word);
    case OP_PUSH_LOCAL:
        return TakesReferenceWord(word) ? LocalUseAt(words, at, word) : VMJoinedStep{};
    case OP_PUSH_GLOBAL:
        return TakesReferenceWord(word) ? GlobalPushAt(words, at, word) : VMJoinedStep{};
    case OP_SET:
        return CompareBranchAt(words, at, word);
    case OP_AND:
    case OP_OR:
    {
        const VMJoinedStep logic = LogicAt(words, at, word);
        return logic.shape != VMJoinedShape::kNone ? logic : WholeArithmeticAt(words, at, word);
    }
    case OP_B:
        return JumpAt(words, at);
    case OP_CALL:
        return CallAt(words, at, word);
    case OP_RET:
        return ValueReturnAt(words, at);
    case OP_POPZ:
    case OP_BREAK:
        return DiscardAt(words, at, word);
    case OP_NEG:
        return NegationAt(words, at, word);
    default:
        return {};
    }
}

bool Inside(int32_t at, int32_t size)
{
    return at >= 0 && at <= size;
}

// Where a call's form reads a whole local, an argument, or the constant
// of one of a kLeavesScriptCall form's arguments, `leaf`.
VMCallArgument LocalPlace(uint32_t slot)
{
    return {~uintptr_t{0}, 0, uintptr_t{slot} * sizeof(ScriptValue)};
}

VMCallArgument ArgumentPlace(uint32_t number)
{
    return {0, ~uintptr_t{0}, uintptr_t{number} * sizeof(ScriptValue)};
}

VMCallArgument ConstantPlace(const VMScriptCallLeaf& leaf)
{
    return {0, 0, reinterpret_cast<uintptr_t>(&leaf.constant)};
}

// The arithmetic of a leaf's value and the value at `operand`, the
// instruction's word `arithmetic` naming it: false, the arithmetic not
// taken, for one the form does not take. It takes each arithmetic of two
// reals: a remainder or an integer quotient that the fast paths would not
// work out without the library sends the call the plain way as it runs.
bool TakeOperand(VMScriptCallLeaf& leaf, uint32_t arithmetic, const VMCallArgument& operand)
{
    if (!VM_IsRealArithmetic(VM_Opcode(arithmetic))) return false;
    leaf.opcode = VM_Opcode(arithmetic);
    leaf.operand = operand;
    leaf.divisor = 0;
    return true;
}

// The same with the constant `constant`.
bool TakeConstantOperand(VMScriptCallLeaf& leaf, uint32_t arithmetic, double constant)
{
    leaf.constant = ScriptValue::Real(constant);
    if (!TakeOperand(leaf, arithmetic, ConstantPlace(leaf))) return false;
    leaf.divisor = VM_WholeDivisorOf(leaf.opcode, constant);
    return true;
}

// The right operand of the kOperandStep `use`, a constant's or a whole
// local's, whose left is a whole value.
bool TakeStepOperand(VMScriptCallLeaf& leaf, const VMJoinedStep& use)
{
    if (VM_Type2(use.word) != VM_TYPE_VARIABLE) return false;
    return use.operand == VMJoinedOperand::kLocal ? TakeOperand(leaf, use.word, LocalPlace(use.slot))
                                                  : TakeConstantOperand(leaf, use.word, use.real);
}

// Raises the count of arguments a level must have been given for one that
// reads argument `number`.
void ReadsArgument(int64_t& argumentsRead, uint32_t number)
{
    argumentsRead = std::max(argumentsRead, int64_t{number} + 1);
}

// The arithmetic of two whole values (.v.v) after the argument's push
// `push`, which takes that argument as its right operand: read into `leaf`,
// and where it ends; 0 where no arithmetic the form takes follows.
int32_t ArgumentOperandEnd(const CodeWords& words, const VMJoinedStep& push, VMScriptCallLeaf& leaf,
                           int64_t& argumentsRead)
{
    uint32_t word = 0;
    if (!words.At(push.next, word)) return 0;
    const VMJoinedStep use = JoinedStepAt(words, push.next, word);
    if (use.shape != VMJoinedShape::kWholeArithmetic ||
        !TakeOperand(leaf, use.word, ArgumentPlace(push.argumentNumber)))
        return 0;
    ReadsArgument(argumentsRead, push.argumentNumber);
    return use.next;
}

// The arithmetic of a whole local or an argument, pushed alone at the form
// `push`, that the instruction after it takes as its left operand, its
// right a constant's or a whole local's (kOperandStep) or an argument's (a
// kArgumentPush, then the arithmetic): read into `leaf`, and where it
// ends; where the push ends when no arithmetic the form takes follows it.
int32_t LeafArithmeticAfter(const CodeWords& words, const VMJoinedStep& push, VMScriptCallLeaf& leaf,
                            int64_t& argumentsRead)
{
    uint32_t word = 0;
    if (!words.At(push.next, word)) return push.next;
    const VMJoinedStep use = JoinedStepAt(words, push.next, word);
    if (use.shape == VMJoinedShape::kArgumentPush)
    {
        const int32_t end = ArgumentOperandEnd(words, use, leaf, argumentsRead);
        return end != 0 ? end : push.next;
    }
    return use.shape == VMJoinedShape::kOperandStep && TakeStepOperand(leaf, use) ? use.next : push.next;
}

// The argument of a script's call whose pushes start at `at`, read into
// `leaf` as a kLeavesScriptCall form reads it, the count of arguments it
// reads raised in `argumentsRead`: where its pushes end, 0 where they are
// not of a shape the form takes. The forms found here say what each push
// is, as the plain way's forms would take it.
int32_t CallLeafAt(const CodeWords& words, int32_t at, VMScriptCallLeaf& leaf, int64_t& argumentsRead)
{
    uint32_t word = 0;
    if (!words.At(at, word)) return 0;
    const VMJoinedStep push = JoinedStepAt(words, at, word);
    leaf.opcode = kVMLeafAlone;
    switch (push.shape)
    {
    case VMJoinedShape::kWholeConstant:
        leaf.constant = ScriptValue::Real(push.constant);
        leaf.value = ConstantPlace(leaf);
        return push.next;
    case VMJoinedShape::kLocalPush:
        leaf.value = LocalPlace(push.slot);
        return LeafArithmeticAfter(words, push, leaf, argumentsRead);
    case VMJoinedShape::kArgumentPush:
        leaf.value = ArgumentPlace(push.argumentNumber);
        ReadsArgument(argumentsRead, push.argumentNumber);
        return LeafArithmeticAfter(words, push, leaf, argumentsRead);
    case VMJoinedShape::kArgumentStep:
        leaf.value = ArgumentPlace(push.argumentNumber);
        ReadsArgument(argumentsRead, push.argumentNumber);
        return TakeConstantOperand(leaf, push.word, push.constant) ? push.next : 0;
    case VMJoinedShape::kVariableConstant:
        if (push.scope != VMJoinedScope::kLocal) return 0;
        leaf.value = LocalPlace(push.slot);
        return TakeConstantOperand(leaf, push.word, push.constant) ? push.next : 0;
    case VMJoinedShape::kLocalPair:
        leaf.value = LocalPlace(push.slot);
        return TakeOperand(leaf, push.word, LocalPlace(push.indexSlot)) ? push.next : 0;
    default:
        return 0;
    }
}

// The kLeavesScriptCall form at `at` when the pushes there are every
// argument of a script's call by its index; none otherwise. `leaves`, when
// given, takes the arguments, in argument order: the last pushed is the
// first. A single value alone (`f(n)`) is left to its push's form and the
// call's, which take it in fewer instructions than the form's reads and
// writes, made for any count and kind of argument.
VMJoinedStep LeavesScriptCallAt(const CodeWords& words, int32_t at, VMScriptCallLeaves* leaves)
{
    int32_t starts[kVMMostScriptCallArguments];
    int32_t pushes = 0;
    int32_t end = at;
    int64_t argumentsRead = 0;
    uint32_t word = 0;
    VMScriptCallLeaf leaf;
    while (words.At(end, word) && VM_Opcode(word) != OP_CALL)
    {
        const int32_t next =
            pushes < kVMMostScriptCallArguments ? CallLeafAt(words, end, leaf, argumentsRead) : 0;
        if (next == 0) return {};
        starts[pushes++] = end;
        end = next;
    }
    const VMJoinedStep call = ScriptCallAt(words, end, word);
    if (pushes == 0 || (pushes == 1 && leaf.opcode == kVMLeafAlone) ||
        call.shape != VMJoinedShape::kScriptCall || static_cast<int32_t>(call.word & 0xFFFF) != pushes)
        return {};
    if (leaves != nullptr)
    {
        for (int32_t k = 0; k < pushes; ++k)
            CallLeafAt(words, starts[k], leaves->items[pushes - 1 - k], leaves->argumentsRead);
    }
    VMJoinedStep step;
    step.shape = VMJoinedShape::kLeavesScriptCall;
    step.word = call.word;
    step.target = end;
    step.next = call.next;
    return step;
}

// Whether `step` copies an argument into the local of the kLocalStore at
// its `next`.
bool CopiesArgumentToLocal(const VMJoinedStep& step)
{
    return (step.shape == VMJoinedShape::kArgumentPush || step.shape == VMJoinedShape::kArgumentCopies) &&
           step.takesNext == VMJoinedNext::kLocalStore;
}

// The text a push.s of string-table entry `index` copies; null when it
// pushes a null reference.
const char* ConstantTextOf(uint32_t index)
{
    const char* text = index < g_Code.strings.size() ? g_Code.strings[index] : nullptr;
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// The kLocalTextTest or kLocalTextCompare form of `first` when it is a
// kLocalPush or a kConstantText of a text, the other of the two follows
// it, and the kCompareBranch, or the kCompare whose bool is pushed or
// stored into a local, after both compares them as texts: set's right
// operand the second push's entry, its left the first's. None otherwise.
VMJoinedStep LocalTextTestOf(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& first, int32_t size)
{
    const bool localFirst = first.shape == VMJoinedShape::kLocalPush;
    if ((!localFirst && first.shape != VMJoinedShape::kConstantText) || first.next >= size) return {};
    const VMJoinedStep& second = steps[static_cast<size_t>(first.next / 4)];
    const VMJoinedShape secondShape = localFirst ? VMJoinedShape::kConstantText : VMJoinedShape::kLocalPush;
    if (second.shape != secondShape || second.next >= size) return {};
    const VMJoinedStep& local = localFirst ? first : second;
    const VMJoinedStep& text = localFirst ? second : first;
    VMJoinedStep test = steps[static_cast<size_t>(second.next / 4)];
    const uint32_t rightType = localFirst ? VM_TYPE_STRING : VM_TYPE_VARIABLE;
    const uint32_t leftType = localFirst ? VM_TYPE_VARIABLE : VM_TYPE_STRING;
    const bool branches = test.shape == VMJoinedShape::kCompareBranch;
    const bool leavesTruth =
        test.shape == VMJoinedShape::kCompare &&
        (test.takesNext == VMJoinedNext::kNothing || test.takesNext == VMJoinedNext::kLocalStore);
    if ((!branches && !leavesTruth) || VM_Type1(test.word) != rightType || VM_Type2(test.word) != leftType ||
        ConstantTextOf(text.reference) == nullptr)
        return {};
    test.shape = branches ? VMJoinedShape::kLocalTextTest : VMJoinedShape::kLocalTextCompare;
    test.slot = local.slot;
    test.length = first.length;
    return test;
}

// Each kLocalPush or kConstantText that starts a comparison of a local's
// text with a constant text becomes its kLocalTextTest or
// kLocalTextCompare form; the forms inside it stay, for a branch that
// lands there.
void TakeLocalTextTests(std::vector<VMJoinedStep>& steps, int32_t size)
{
    for (VMJoinedStep& step : steps)
        if (const VMJoinedStep test = LocalTextTestOf(steps, step, size); test.shape != VMJoinedShape::kNone)
            step = test;
}

// The most b's one after another that a branch's form goes through to
// its bt or bf: nesting of `and` and `or` puts one at each level, and a
// loop of them still takes a step of the loop at each of its turns.
constexpr int32_t kMostJumpsToBranch = 8;

// The bt or bf at `at`, or at the end of a chain of b's there, one after
// another: that branch's ends in `branch` (as BranchAt leaves them, each
// inside the code) and the b's passed in `branch.jumps`; false for any
// other run.
bool BranchThroughJumpsAt(const CodeWords& words, int32_t at, VMJoinedStep& branch)
{
    for (int32_t jumps = 0; jumps <= kMostJumpsToBranch; ++jumps)
    {
        if (words.BranchAt(at, OP_BT, branch))
        {
            branch.jumps = jumps;
            return Inside(branch.target, words.size);
        }
        if (!words.BranchAt(at, OP_B, branch)) return false;
        at = branch.target;
    }
    return false;
}

// A kCompare whose bool b's take on to a bt or bf, or a kInt32Constant
// whose value a bt or bf takes (at once or through b's), as the forms that
// branch on it where that bt or bf would; any other form as it is.
VMJoinedStep BranchedThroughJumps(const CodeWords& words, const VMJoinedStep& step)
{
    const bool compares = step.shape == VMJoinedShape::kCompare;
    if ((!compares && step.shape != VMJoinedShape::kInt32Constant) ||
        step.takesNext != VMJoinedNext::kNothing)
        return step;
    VMJoinedStep branch;
    // A comparison's bt or bf straight after it is its kCompareBranch's.
    if (!BranchThroughJumpsAt(words, step.next, branch) || (compares && branch.jumps == 0)) return step;
    VMJoinedStep taken = step;
    taken.jumps = branch.jumps;
    if (compares)
    {
        taken.shape = VMJoinedShape::kCompareThroughJumps;
        taken.onTrue = branch.onTrue;
        taken.next = branch.next;
        taken.target = branch.target;
        return taken;
    }
    // The push goes on at `next` where the form is not taken.
    taken.shape = VMJoinedShape::kSettledJump;
    taken.target = (step.constant != 0) == branch.onTrue ? branch.target : branch.next;
    return taken;
}

// Each kCompare and kInt32Constant that BranchedThroughJumps takes becomes
// its form; the b's and the bt or bf stay, for a branch that lands there.
void TakeBranchesThroughJumps(const CodeWords& words, std::vector<VMJoinedStep>& steps)
{
    for (VMJoinedStep& step : steps)
        step = BranchedThroughJumps(words, step);
}

// Each kLocalPush that a kNegation of a whole value follows becomes a
// kNegatedLocal that takes what the negation takes.
void TakeNegatedLocals(std::vector<VMJoinedStep>& steps, int32_t size)
{
    for (VMJoinedStep& step : steps)
    {
        if (step.shape != VMJoinedShape::kLocalPush || step.next >= size) continue;
        const VMJoinedStep& negation = steps[static_cast<size_t>(step.next / 4)];
        if (negation.shape != VMJoinedShape::kNegation || VM_Type1(negation.word) != VM_TYPE_VARIABLE)
            continue;
        step.shape = VMJoinedShape::kNegatedLocal;
        step.takesNext = negation.takesNext;
        step.next = negation.next;
    }
}

// Each argument's copy into a local that another follows straight after
// its store becomes a kArgumentCopies form; the last of the copies stays
// a kArgumentPush.
void TakeArgumentCopies(std::vector<VMJoinedStep>& steps, int32_t size)
{
    for (VMJoinedStep& step : steps)
    {
        if (!CopiesArgumentToLocal(step)) continue;
        const int32_t after = steps[static_cast<size_t>(step.next / 4)].next;
        if (after < size && CopiesArgumentToLocal(steps[static_cast<size_t>(after / 4)]))
            step.shape = VMJoinedShape::kArgumentCopies;
    }
}

// Whether a variable's step back lands on its own test.
bool StepsBackToTest(const VMJoinedStep& step, const VMJoinedStep& test)
{
    return step.shape == VMJoinedShape::kVariableStepBack && test.shape == VMJoinedShape::kVariableTest &&
           test.scope == step.scope && test.slot == step.slot;
}

// Whether a form leaves a whole real on the stack for the instruction after it.
bool LeavesWholeReal(const VMJoinedStep& step)
{
    switch (step.shape)
    {
    case VMJoinedShape::kArgumentStep:
    case VMJoinedShape::kConstantStep:
    case VMJoinedShape::kVariableConstant:
    case VMJoinedShape::kLocalPair:
    case VMJoinedShape::kOperandStep:
    case VMJoinedShape::kWholeArithmetic:
    case VMJoinedShape::kExpression:
        return true;
    // A whole value's: its form hands on a real alone and leaves any other
    // value it negates (a bool's) on the stack, where the store's own form
    // refuses it.
    case VMJoinedShape::kNegation:
        return VM_Type1(step.word) == VM_TYPE_VARIABLE;
    default:
        return false;
    }
}

// Whether `store` is the element store of a form that works out its own
// index, of a value whose entry has `type`.
bool StoresElementOf(const VMJoinedStep& store, uint32_t type)
{
    return (store.shape == VMJoinedShape::kLocalElementAccess ||
            store.shape == VMJoinedShape::kConstantElementAccess) &&
           VM_Opcode(store.word) == OP_POP && VM_Type2(store.word) == type;
}

// The fewest steps of the dispatch loop (forms, and instructions that
// start none) that an expression form takes the place of: one form alone
// runs as fast without a program to step through, and two already cost
// more than the program's one step of the loop and its steps.
constexpr int kExpressionDispatches = 2;

// The steps of the dispatch loop from `at` to `end` through the forms of
// `steps`, a form that runs a program of its own counted as
// `programDispatches`; 0 when a form goes past `end`.
int DispatchesBetween(const std::vector<VMJoinedStep>& steps, int32_t at, int32_t end,
                      int programDispatches = 1)
{
    int dispatches = 0;
    while (at < end)
    {
        const VMJoinedStep& step = steps[static_cast<size_t>(at / 4)];
        at = step.shape != VMJoinedShape::kNone ? step.next : at + step.length;
        dispatches += RunsProgram(step) ? programDispatches : 1;
    }
    return at == end ? dispatches : 0;
}

// An expression form at each position where one starts that takes the
// place of kExpressionDispatches steps or more of the forms found there;
// the forms inside it stay, for a run that falls back to the plain way.
void TakeExpressions(const CodeWords& words, std::vector<VMJoinedStep>& steps)
{
    for (int32_t at = 0; at <= words.size - 4; at += 4)
    {
        VMJoinedStep& entry = steps[static_cast<size_t>(at / 4)];
        VMJoinedStep expression = ExpressionAt(words, at, nullptr);
        if (expression.shape == VMJoinedShape::kNone || !Inside(expression.next, words.size) ||
            !Inside(expression.target, words.size) ||
            DispatchesBetween(steps, at, expression.next) < kExpressionDispatches)
            continue;
        expression.length = entry.length;
        entry = expression;
    }
}

// A condition form at each position where one starts: a test takes the
// place of a step of the dispatch loop for each comparison and join at
// least, whatever the forms found there, which stay for a run that falls
// back to the plain way; a stored truth, one comparison perhaps, takes the
// place of kExpressionDispatches steps or more, as an expression does.
void TakeConditions(const CodeWords& words, std::vector<VMJoinedStep>& steps)
{
    for (int32_t at = 0; at <= words.size - 4; at += 4)
    {
        VMJoinedStep& entry = steps[static_cast<size_t>(at / 4)];
        VMJoinedStep condition = ConditionAt(words, at, nullptr);
        if (condition.shape == VMJoinedShape::kNone || !Inside(condition.next, words.size) ||
            !Inside(condition.target, words.size) ||
            (condition.shape == VMJoinedShape::kConditionTruth &&
             DispatchesBetween(steps, at, condition.next) < kExpressionDispatches))
            continue;
        condition.length = entry.length;
        entry = condition;
    }
}

// A form that runs a program of its own costs as many steps of the
// dispatch loop as kProgramDispatches, its evaluation's call among them. A
// run wants the place of kPushRunDispatches or more: each of its entries
// costs less than a form's step of the loop, not much less, and its own
// evaluation's call costs as much as a program form's.
constexpr int kProgramDispatches = 3;
constexpr int kPushRunDispatches = 4;

// A kLeavesScriptCall form at each position where one starts, the
// kScriptCall it ends in still found at its call: the loop takes that call
// once the form has written the arguments. The forms of its pushes stay,
// for a jump that lands among them and for a call that goes the plain way.
void TakeLeavesScriptCalls(const CodeWords& words, std::vector<VMJoinedStep>& steps)
{
    for (int32_t at = 0; at <= words.size - 4; at += 4)
    {
        VMJoinedStep& entry = steps[static_cast<size_t>(at / 4)];
        VMJoinedStep call = LeavesScriptCallAt(words, at, nullptr);
        if (call.shape == VMJoinedShape::kNone || !Inside(call.next, words.size) ||
            steps[static_cast<size_t>(call.target / 4)].shape != VMJoinedShape::kScriptCall)
            continue;
        call.length = entry.length;
        entry = call;
    }
}

// A push run at each position where one starts that takes the place of
// kPushRunDispatches steps or more of the forms found there, none of which
// goes on past its end; a test found there stays, and so do the pushes of
// a kLocalsBuiltInCall's or a kLeavesScriptCall's arguments, which it
// takes without their pushes: no run starts among them, and one that
// reaches them ends before them. The forms inside a run stay, for a jump
// that lands inside it and for a run that falls back to the plain way.
void TakePushRuns(const CodeWords& words, std::vector<VMJoinedStep>& steps)
{
    // Where each kLocalsBuiltInCall's and kLeavesScriptCall's pushes start
    // and end, in order.
    std::vector<std::pair<int32_t, int32_t>> handOvers;
    for (int32_t at = 0; at <= words.size - 4; at += 4)
        if (const VMJoinedStep& call = steps[static_cast<size_t>(at / 4)];
            call.shape == VMJoinedShape::kLocalsBuiltInCall || call.shape == VMJoinedShape::kLeavesScriptCall)
            handOvers.emplace_back(at, call.target);
    auto handOver = handOvers.begin();
    for (int32_t at = 0; at <= words.size - 4; at += 4)
    {
        while (handOver != handOvers.end() && handOver->second <= at)
            ++handOver;
        VMJoinedStep& entry = steps[static_cast<size_t>(at / 4)];
        if (entry.shape == VMJoinedShape::kExpressionTest || entry.shape == VMJoinedShape::kConditionTest ||
            entry.shape == VMJoinedShape::kConditionTruth ||
            (handOver != handOvers.end() && handOver->first <= at))
            continue;
        int32_t end = PushRunEnd(words, at);
        if (handOver != handOvers.end()) end = std::min(end, handOver->first);
        VMJoinedStep run = PushRunAt(words, at, end, nullptr);
        if (run.shape == VMJoinedShape::kNone || !Inside(run.next, words.size) ||
            DispatchesBetween(steps, at, run.next, kProgramDispatches) < kPushRunDispatches)
            continue;
        run.length = entry.length;
        entry = run;
    }
}

// Whether `step` pushes an element whose index it works out itself.
bool PushesFormElement(const VMJoinedStep& step)
{
    return (step.shape == VMJoinedShape::kLocalElementAccess ||
            step.shape == VMJoinedShape::kConstantElementAccess) &&
           VM_Opcode(step.word) == OP_PUSH;
}

// Whether `test` compares two whole values and branches on the bool at once.
bool ComparesWholeValues(const VMJoinedStep& test)
{
    return test.shape == VMJoinedShape::kCompareBranch && VM_Type1(test.word) == VM_TYPE_VARIABLE &&
           VM_Type2(test.word) == VM_TYPE_VARIABLE;
}

// Whether `left`, a push of an element by a local's index, and the element
// push after it are the operands of a comparison of two whole values whose
// bool its branch takes at once.
bool ComparesElements(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& left, int32_t size)
{
    if (left.shape != VMJoinedShape::kLocalElementAccess || !PushesFormElement(left)) return false;
    const VMJoinedStep& right = steps[static_cast<size_t>(left.next / 4)];
    return PushesFormElement(right) && right.next < size &&
           ComparesWholeValues(steps[static_cast<size_t>(right.next / 4)]);
}

// Whether `test`, after an element's push, compares that whole value with a
// number constant or a whole local and branches on the bool at once.
bool ComparesWithOperand(const VMJoinedStep& test)
{
    return (test.shape == VMJoinedShape::kConstantTest || test.shape == VMJoinedShape::kOperandTest) &&
           VM_Type2(test.word) == VM_TYPE_VARIABLE;
}

// Whether `row`, a kInstanceRowIndex that scales by the row length, is
// taken by a kRowElementAccess after it whose column is a whole local's and
// whose access takes the instance code that `row` pushes.
bool StartsCell(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& row)
{
    if (row.shape != VMJoinedShape::kInstanceRowIndex || row.constant != kVMArrayRowLength) return false;
    const VMJoinedStep& cell = steps[static_cast<size_t>(row.next / 4)];
    return cell.shape == VMJoinedShape::kRowElementAccess && cell.operand == VMJoinedOperand::kLocal &&
           (cell.reference & kVMRefInstanceInWord) == 0;
}

// Whether `cell`, the kRowElementAccess of a cell's form, pushes the cell
// for a comparison with a number operand that branches at once.
bool ComparesCellWithOperand(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& cell, int32_t size)
{
    return VM_Opcode(cell.word) == OP_PUSH && cell.next < size &&
           ComparesWithOperand(steps[static_cast<size_t>(cell.next / 4)]);
}

// Whether `local`, a kLocalPush, pushes the left operand of a comparison of
// two whole values whose right is the element or the cell pushed after it,
// the bool branched on at once.
bool ComparesLocalWithElement(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& local, int32_t size)
{
    if (local.shape != VMJoinedShape::kLocalPush) return false;
    const VMJoinedStep* push = &steps[static_cast<size_t>(local.next / 4)];
    // A row's index that ends the code starts no cell.
    if (push->next < size && StartsCell(steps, *push))
        push = &steps[static_cast<size_t>(push->next / 4)];
    else if (!PushesFormElement(*push))
        return false;
    return VM_Opcode(push->word) == OP_PUSH && push->next < size &&
           ComparesWholeValues(steps[static_cast<size_t>(push->next / 4)]);
}

// Whether `store`, the form after a value's, stores a value whose entry
// has `type` into a cell by two locals: a kCellAccess that StartsCell
// makes of a kInstanceRowIndex later in the same pass.
bool StoresCellOf(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& store, uint32_t type)
{
    // A row's index that ends the code starts no cell.
    if (static_cast<size_t>(store.next / 4) >= steps.size() || !StartsCell(steps, store)) return false;
    const VMJoinedStep& cell = steps[static_cast<size_t>(store.next / 4)];
    return VM_Opcode(cell.word) == OP_POP && VM_Type2(cell.word) == type;
}

// Whether a form leaves a bool it worked out on top: a comparison's or a
// join's.
bool LeavesTruth(const VMJoinedStep& step)
{
    return step.shape == VMJoinedShape::kCompare || step.shape == VMJoinedShape::kLogic;
}

// The store of such a bool that the form after it (`after`) makes, which
// the form then takes: into a whole local, an element or a cell; nothing
// for any other form.
VMJoinedNext TruthStoreOf(const std::vector<VMJoinedStep>& steps, const VMJoinedStep& after)
{
    if (after.shape == VMJoinedShape::kTruthStore) return VMJoinedNext::kLocalStore;
    if (StoresElementOf(after, VM_TYPE_BOOL)) return VMJoinedNext::kElementStore;
    if (StoresCellOf(steps, after, VM_TYPE_BOOL)) return VMJoinedNext::kCellStore;
    return VMJoinedNext::kNothing;
}

// A value's form whose value the cell store after it (`after`) takes: an
// arithmetic form's whole real, an int32 constant, a local's or an
// element's push made a form that stores it straight into the cell.
void TakeStoreIntoCell(const std::vector<VMJoinedStep>& steps, VMJoinedStep& step, const VMJoinedStep& after)
{
    if (LeavesWholeReal(step) && StoresCellOf(steps, after, VM_TYPE_VARIABLE))
        step.takesNext = VMJoinedNext::kCellStore;
    else if (step.shape == VMJoinedShape::kInt32Constant && StoresCellOf(steps, after, VM_TYPE_INT32))
        step.shape = VMJoinedShape::kInt32ConstantToCell;
    else if (step.shape == VMJoinedShape::kLocalPush && StoresCellOf(steps, after, VM_TYPE_VARIABLE))
        step.shape = VMJoinedShape::kLocalToCell;
    else if (step.shape == VMJoinedShape::kLocalElementAccess && PushesFormElement(step) &&
             StoresCellOf(steps, after, VM_TYPE_VARIABLE))
        step.shape = VMJoinedShape::kElementToCell;
}

// The slot the variable reference in the operand word after `word` (at
// `at`) names: its id past the user variables, negative below them; false
// when no operand word follows.
bool OperandSlotAt(const CodeWords& words, int32_t at, uint32_t word, int64_t& slot)
{
    uint32_t bits = 0;
    if ((word & kVMOperandFollows) == 0 || !words.At(at + 4, bits)) return false;
    slot = int64_t{bits & kVMRefIdMask} - kUserVariableBase;
    return true;
}

// The bound of locals slots that takes in the local named by the
// instruction `word` at `at`, a push.l or a pop into a local, whatever its
// reference's kind (the variable forms take a push.l by its id alone):
// every slot for an id below the user variables; `bound` for any other
// instruction.
int64_t NamedLocalBoundWith(const CodeWords& words, int32_t at, uint32_t word, int64_t bound)
{
    const bool namesLocal = VM_Opcode(word) == OP_PUSH_LOCAL ||
                            (VM_Opcode(word) == OP_POP && VM_Immediate16(word) == kTargetLocal);
    int64_t slot = 0;
    if (!namesLocal || !OperandSlotAt(words, at, word, slot)) return bound;
    return slot < 0 ? INT32_MAX : std::max(bound, slot + 1);
}

int32_t BoundOfSlots(uint64_t bound)
{
    return static_cast<int32_t>(std::min<uint64_t>(bound, INT32_MAX));
}

// The code a level entered at a position runs, walked as VM_EntryLocals
// tells: the positions it reached and the bound of locals its forms name
// there; false when its paths cannot be followed.
class EntryWalk
{
  public:
    EntryWalk(const VMJoinedForms& forms, const CodeWords& words)
        : forms_(forms), words_(words), reached_(static_cast<size_t>(words.size / 4))
    {
    }

    bool From(int32_t start)
    {
        pending_.push_back(start);
        while (!pending_.empty())
        {
            const int32_t at = pending_.back();
            pending_.pop_back();
            if (!RunFrom(at)) return false;
        }
        return true;
    }

    int32_t Bound() const { return BoundOfSlots(static_cast<uint64_t>(bound_)); }
    const std::vector<bool>& Reached() const { return reached_; }

  private:
    // The instructions from `at` on, up to the end of the code, one already
    // reached, a branch that always goes, or a level's end.
    bool RunFrom(int32_t at)
    {
        uint32_t word = 0;
        // A position outside the code ends the run there, as a word past
        // its end does.
        while (at >= 0 && words_.At(at, word) && !reached_[static_cast<size_t>(at / 4)])
        {
            if (word == kBreakpointWord) return false;
            reached_[static_cast<size_t>(at / 4)] = true;
            bound_ = NamedLocalBoundWith(words_, at, word, bound_);
            const VMJoinedStep& step = forms_.steps[static_cast<size_t>(at / 4)];
            if (RunsProgram(step))
                bound_ = std::max<int64_t>(bound_, BoundOfSlots(step.expression->slotLimit));
            bound_ = std::max(bound_, LocalArraySlotLimitOf(step));
            // A return's form ends the level as the return does.
            if (step.shape != VMJoinedShape::kNone && step.shape != VMJoinedShape::kValueReturn)
                FollowForm(step);
            const uint32_t opcode = VM_Opcode(word);
            if (VM_TakesBranch(word)) pending_.push_back(at + 4 * VM_BranchWords(word));
            if (opcode == OP_B || opcode == OP_RET || opcode == OP_EXIT) return true;
            at += static_cast<int32_t>(VM_InstructionSize(word));
        }
        return true;
    }

    // Where the form starting at a reached position goes on: the forms
    // read instructions as the plain way does in code a compiler writes, but
    // malformed code can step them elsewhere (an operand the form reads
    // shorter than the plain way), and a level narrowed to this walk's
    // bound runs its forms there too.
    void FollowForm(const VMJoinedStep& step)
    {
        pending_.push_back(step.next);
        // A form that never branches leaves its target 0.
        if (step.target != 0) pending_.push_back(step.target);
        if (step.shape != VMJoinedShape::kCaseTable || step.cases == nullptr) return;
        VM_ForEachCaseExit(*step.cases, [this](const VMCaseExit& exit) { pending_.push_back(exit.target); });
    }

    const VMJoinedForms& forms_;
    const CodeWords& words_;
    std::vector<bool> reached_;
    std::vector<int32_t> pending_;
    int64_t bound_ = 0;
};

} // namespace

int32_t VM_WrittenSlotBound(const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    int64_t bound = 1;
    uint32_t word = 0;
    for (int32_t at = 0; words.At(at, word); at += 4)
    {
        if (word == kBreakpointWord) return INT32_MAX;
        int64_t slot = 0;
        if (VM_Opcode(word) == OP_POP && OperandSlotAt(words, at, word, slot))
            bound = std::max(bound, slot + 1);
    }
    return static_cast<int32_t>(std::min<int64_t>(bound, INT32_MAX));
}

int32_t VM_NamedLocalBound(const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    int64_t bound = 0;
    uint32_t word = 0;
    for (int32_t at = 0; words.At(at, word) && bound < INT32_MAX; at += 4)
        bound = NamedLocalBoundWith(words, at, word, bound);
    return BoundOfSlots(static_cast<uint64_t>(bound));
}

VMEntryLocals VM_EntryLocals(const VMJoinedForms& forms, const uint8_t* code, int32_t size, int32_t start)
{
    VMEntryLocals entry;
    entry.namedLocals = forms.namedLocals;
    const CodeWords words{code, size};
    EntryWalk walk(forms, words);
    if ((start & 3) != 0 || !walk.From(start) || walk.Bound() >= forms.namedLocals) return entry;
    // Only the stretch the walk reached is kept: a block's other entries
    // keep theirs.
    const std::vector<bool>& reached = walk.Reached();
    const auto first = std::find(reached.begin(), reached.end(), true);
    // An entry at or past the code's end runs off it at once, naming none.
    if (first == reached.end()) return entry;
    const auto last = std::find(reached.rbegin(), reached.rend(), true).base();
    entry.namedLocals = walk.Bound();
    entry.narrowed = true;
    entry.reachedFrom = static_cast<int32_t>(4 * (first - reached.begin()));
    entry.reached.assign(first, last);
    return entry;
}

std::vector<VMJoinedStep> VM_FindJoinedSteps(const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    std::vector<VMJoinedStep> steps(static_cast<size_t>(size > 0 ? (size + 3) / 4 : 0));
    for (int32_t at = 0; at <= size - 4; at += 4)
    {
        const uint32_t word = VM_Read<uint32_t>(code + at);
        VMJoinedStep& entry = steps[static_cast<size_t>(at / 4)];
        const VMJoinedStep step = JoinedStepAt(words, at, word);
        // A form's positions must lie inside the code or at its end: the
        // dispatch loop goes on there with no test but the end's.
        if (Inside(step.next, size) && Inside(step.target, size)) entry = step;
        entry.length = static_cast<uint8_t>(VM_InstructionSize(word));
    }
    TakeExpressions(words, steps);
    TakeConditions(words, steps);
    TakeCaseChains(steps);
    // Every form's positions are inside the code, and a target at its very
    // end starts no form.
    for (VMJoinedStep& step : steps)
    {
        if (step.target < size && StepsBackToTest(step, steps[static_cast<size_t>(step.target / 4)]))
        {
            const VMJoinedStep& test = steps[static_cast<size_t>(step.target / 4)];
            step.takesNext = VMJoinedNext::kTestAtTarget;
            step.whenHolds = test.onTrue ? test.target : test.next;
            continue;
        }
        if (step.next >= size) continue;
        const VMJoinedStep& after = steps[static_cast<size_t>(step.next / 4)];
        if ((LeavesWholeReal(step) || step.shape == VMJoinedShape::kArgumentPush) &&
            after.shape == VMJoinedShape::kLocalStore)
            step.takesNext = VMJoinedNext::kLocalStore;
        else if (LeavesWholeReal(step) && ReturnsWholeValueAt(words, step.next))
            step.takesNext = VMJoinedNext::kReturn;
        else if (step.shape == VMJoinedShape::kWholeConstant && ReturnsWholeValueAt(words, step.next))
            step.shape = VMJoinedShape::kConstantReturn;
        else if (step.shape == VMJoinedShape::kLocalPush && ReturnsWholeValueAt(words, step.next))
            step.shape = VMJoinedShape::kLocalReturn;
        else if (LeavesWholeReal(step) && StoresElementOf(after, VM_TYPE_VARIABLE))
            step.takesNext = VMJoinedNext::kElementStore;
        else if (LeavesTruth(step))
            step.takesNext = TruthStoreOf(steps, after);
        else if (step.shape == VMJoinedShape::kInt32Constant && StoresElementOf(after, VM_TYPE_INT32))
            step.shape = VMJoinedShape::kInt32ConstantToElement;
        else if (step.shape == VMJoinedShape::kLocalPush && StoresElementOf(after, VM_TYPE_VARIABLE))
            step.shape = VMJoinedShape::kLocalToElement;
        else if (UpdatesInPlace(steps, step, size))
        {
            step.takesNext = VMJoinedNext::kUpdateInPlace;
            step.target = steps[static_cast<size_t>(after.next / 4)].next;
        }
        else if (step.shape == VMJoinedShape::kBuiltInCall && TakesAnswer(after))
            step.takesNext = VMJoinedNext::kAnswer;
        else if (const VMJoinedStep call = LocalsBuiltInCallFrom(steps, step, size);
                 call.shape != VMJoinedShape::kNone)
            step = WithAnswerTaken(call, steps, size);
        else if (ComparesElements(steps, step, size))
            step.shape = VMJoinedShape::kElementCompare;
        else if (ComparesLocalWithElement(steps, step, size))
            step.shape = VMJoinedShape::kOperandElementTest;
        else if (step.shape == VMJoinedShape::kLocalElementAccess && PushesFormElement(step) &&
                 ComparesWithOperand(after))
            step.shape = VMJoinedShape::kElementOperandTest;
        else if (StartsCell(steps, step))
            step.shape = ComparesCellWithOperand(steps, after, size) ? VMJoinedShape::kCellOperandTest
                                                                     : VMJoinedShape::kCellAccess;
        else if (step.shape == VMJoinedShape::kLocalElementAccess && PushesFormElement(step) &&
                 after.shape == VMJoinedShape::kLocalStore)
            step.shape = VMJoinedShape::kElementToLocal;
        else if (step.shape == VMJoinedShape::kLocalElementAccess && PushesFormElement(step) &&
                 StoresElementOf(after, VM_TYPE_VARIABLE))
            step.shape = VMJoinedShape::kElementToElement;
        else
            TakeStoreIntoCell(steps, step, after);
    }
    TakeLocalTextTests(steps, size);
    TakeBranchesThroughJumps(words, steps);
    TakeNegatedLocals(steps, size);
    TakeLeavesScriptCalls(words, steps);
    // Last, so that a run keeps the forms above: it starts at a push of a
    // whole value that another follows, which none of the forms that take
    // the form after them takes as that form.
    TakePushRuns(words, steps);
    // After every pass that makes a form, so that each copy it joins to the
    // next is a form the table ends with.
    TakeArgumentCopies(steps, size);
    return steps;
}

namespace
{

// The forms of every block some buffer still runs, by where its bytes are
// and how many: buffers of one block share one table. A block's digest
// tells apart new bytes at the address of a freed block.
struct SharedFormsKey
{
    const uint8_t* code;
    int32_t size;
    bool operator<(const SharedFormsKey& other) const
    {
        return code != other.code ? std::less<>()(code, other.code) : size < other.size;
    }
};
using SharedFormsMap = std::map<SharedFormsKey, std::weak_ptr<const VMJoinedForms>>;

// Never destroyed: a buffer that outlives the statics still gives its entry back.
SharedFormsMap& SharedForms()
{
    static auto* const forms = new SharedFormsMap;
    return *forms;
}

size_t DigestOf(const uint8_t* code, int32_t size)
{
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(code), static_cast<size_t>(size)));
}

// The last buffer to run a block takes its entry with its forms, so the map
// holds only blocks something still runs and what a load made goes with it.
// An entry that newer forms of the same block took over stays.
void ForgetSharedForms(const VMJoinedForms* forms, SharedFormsKey key)
{
    SharedFormsMap& shared = SharedForms();
    const auto entry = shared.find(key);
    if (entry != shared.end() && entry->second.expired()) shared.erase(entry);
    delete forms;
}

// Whether a form shares the holder of the text its push.s names.
bool SharesText(const VMJoinedStep& step)
{
    return step.shape == VMJoinedShape::kConstantText || step.shape == VMJoinedShape::kLocalTextTest ||
           step.shape == VMJoinedShape::kLocalTextCompare || step.shape == VMJoinedShape::kTextToLocal;
}

// The string-table index named by the push.s of a form at `at` that
// SharesText: the form's first instruction, or the one after a local's
// push that starts it.
uint32_t TextIndexOfFormAt(const uint8_t* code, int32_t at)
{
    const int32_t push = VM_Opcode(VM_Read<uint32_t>(code + at)) == OP_PUSH_LOCAL ? at + 8 : at;
    return VM_Read<uint32_t>(code + push + 4);
}

// One holder for each text the code's forms that SharesText push, compare
// or store, which copies it once; a push of no text, and a form of one,
// stays with its handlers.
void MakeConstantTexts(VMJoinedForms& forms, const uint8_t* code)
{
    forms.texts.reserve(
        static_cast<size_t>(std::count_if(forms.steps.begin(), forms.steps.end(), SharesText)));
    std::map<uint32_t, const VMConstantText*> made;
    for (size_t k = 0; k < forms.steps.size(); ++k)
    {
        VMJoinedStep& step = forms.steps[k];
        if (!SharesText(step)) continue;
        const uint32_t index = TextIndexOfFormAt(code, static_cast<int32_t>(4 * k));
        const char* source = ConstantTextOf(index);
        if (source == nullptr)
        {
            step.shape = VMJoinedShape::kNone;
            continue;
        }
        const VMConstantText*& text = made[index];
        if (text == nullptr)
            text = &forms.texts.emplace_back(VMConstantText{source, new SharedString(source), index});
        step.text = text;
    }
}

// Gives each form of `forms` that `takes` answers for its side entry in
// `items`, made by `make` for the form at its position: `items` is
// reserved for them all first, so the forms can point into it.
template <typename Items, typename Takes, typename Make>
void MakeSideEntries(VMJoinedForms& forms, Items& items, Takes takes, Make make)
{
    items.reserve(static_cast<size_t>(std::count_if(forms.steps.begin(), forms.steps.end(), takes)));
    for (size_t k = 0; k < forms.steps.size(); ++k)
        if (takes(forms.steps[k])) make(forms.steps[k], static_cast<int32_t>(4 * k));
}

// The program of each kExpression, kExpressionTest, kConditionTest,
// kConditionTruth and kPushRun form of `size` bytes of code, translated again where the forms found it.
void MakeExpressions(VMJoinedForms& forms, const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    MakeSideEntries(forms, forms.expressions, RunsProgram,
                    [&](VMJoinedStep& step, int32_t at)
                    {
                        VMExpression& program = forms.expressions.emplace_back();
                        if (step.shape == VMJoinedShape::kConditionTest ||
                            step.shape == VMJoinedShape::kConditionTruth)
                            ConditionAt(words, at, &program);
                        else if (step.shape == VMJoinedShape::kPushRun)
                            PushRunAt(words, at, step.next, &program);
                        else
                            ExpressionAt(words, at, &program);
                        step.expression = &program;
                    });
}

// The most jumps one after another that a case table's exit goes through.
constexpr int32_t kMostJumpsAfterCases = 8;

// A case table's exit that lands on a jump (a switch's way to its default
// or past its end) goes where the jump goes, its branch counted with the
// tests': through a few jumps one after another, so that a loop of them
// still takes a step of the loop at each of its turns.
void GoOnThroughJumps(const std::vector<VMJoinedStep>& steps, VMCaseExit& exit)
{
    for (int32_t passed = 0; passed < kMostJumpsAfterCases; ++passed)
    {
        const VMJoinedStep& landing = steps[static_cast<size_t>(exit.target / 4)];
        if (landing.shape != VMJoinedShape::kJump) return;
        exit.target = landing.target;
        ++exit.branches;
    }
}

// The table of each kCaseTable form of `size` bytes of code, its chain's
// first test found again where the forms found it.
void MakeCaseTables(VMJoinedForms& forms, const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    MakeSideEntries(
        forms, forms.caseTables,
        [](const VMJoinedStep& step) { return step.shape == VMJoinedShape::kCaseTable; },
        [&](VMJoinedStep& step, int32_t at)
        {
            VMJoinedStep head = CaseTestAt(words, at, VM_Read<uint32_t>(code + at));
            head.length = step.length;
            VMCaseTable& cases = forms.caseTables.emplace_back(CaseTableOf(CaseChainFrom(head, forms.steps)));
            VM_ForEachCaseExit(cases, [&forms](VMCaseExit& exit) { GoOnThroughJumps(forms.steps, exit); });
            step.cases = &cases;
        });
}

// The built-in at `index` as the table holds it now, called on `argc`
// arguments; trusted by no call while profiling times the calls.
VMBuiltInTarget BuiltInTargetOf(int32_t index, uint32_t argc)
{
    BuiltInFunction* record = Function_Record(index);
    const bool runs = record != nullptr && record->routine != nullptr && !g_ProfilingActive;
    if (!runs) return {record, 0, nullptr};
    return {record, g_FunctionRecords.changes, Math_RealStepOf(record->routine, static_cast<int>(argc))};
}

// The built-in of each kBuiltInCall form.
void MakeBuiltInTargets(VMJoinedForms& forms)
{
    MakeSideEntries(
        forms, forms.builtIns,
        [](const VMJoinedStep& step) { return step.shape == VMJoinedShape::kBuiltInCall; },
        [&](VMJoinedStep& step, int32_t)
        {
            forms.builtIns.push_back(BuiltInTargetOf(step.argument, step.word & 0xFFFF));
            step.builtIn = &forms.builtIns.back();
            if (step.builtIn->realStep != nullptr) step.shape = VMJoinedShape::kRealStepCall;
        });
}

// The arguments of each kLocalsBuiltInCall form of `size` bytes of code,
// its pushes found again where the forms found them: the last pushed is
// the first argument. A run that is found otherwise now goes the plain way.
void MakeCallArguments(VMJoinedForms& forms, const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    MakeSideEntries(
        forms, forms.callArguments,
        [](const VMJoinedStep& step) { return step.shape == VMJoinedShape::kLocalsBuiltInCall; },
        [&](VMJoinedStep& step, int32_t at)
        {
            VMCallArguments& arguments = forms.callArguments.emplace_back();
            const auto count = static_cast<int32_t>(step.word & 0xFFFF);
            int32_t pushes = 0;
            for (; at < step.target && pushes < count; ++pushes)
            {
                const VMJoinedStep push = JoinedStepAt(words, at, VM_Read<uint32_t>(code + at));
                if (!PushesCallArgument(push)) break;
                VMCallArgument& argument = arguments.items[count - 1 - pushes];
                if (push.shape == VMJoinedShape::kLocalPush)
                {
                    argument = LocalPlace(push.slot);
                }
                else
                {
                    arguments.constants[pushes] = ScriptValue::Real(push.constant);
                    argument = {0, 0, reinterpret_cast<uintptr_t>(&arguments.constants[pushes])};
                }
                at = push.next;
            }
            if (pushes != count || at != step.target)
            {
                step.shape = VMJoinedShape::kNone;
                return;
            }
            arguments.builtIn = BuiltInTargetOf(step.argument, step.word & 0xFFFF);
            step.arguments = &arguments;
            if (arguments.builtIn.realStep != nullptr) step.shape = VMJoinedShape::kLocalsRealStepCall;
        });
}

// The arguments of each kLeavesScriptCall form of `size` bytes of code,
// its pushes read again where the forms found them.
void MakeScriptCallLeaves(VMJoinedForms& forms, const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    MakeSideEntries(
        forms, forms.scriptCallLeaves,
        [](const VMJoinedStep& step) { return step.shape == VMJoinedShape::kLeavesScriptCall; },
        [&](VMJoinedStep& step, int32_t at)
        {
            VMScriptCallLeaves& leaves = forms.scriptCallLeaves.emplace_back();
            LeavesScriptCallAt(words, at, &leaves);
            step.leaves = &leaves;
        });
}

std::shared_ptr<const VMJoinedForms> SharedFormsOf(const uint8_t* code, int32_t size)
{
    const size_t digest = DigestOf(code, size);
    const SharedFormsKey key{code, size};
    std::weak_ptr<const VMJoinedForms>& slot = SharedForms()[key];
    std::shared_ptr<const VMJoinedForms> forms = slot.lock();
    if (forms != nullptr && forms->edits == g_VM.codeEdits && forms->digest == digest) return forms;
    auto* fresh = new VMJoinedForms;
    fresh->edits = g_VM.codeEdits;
    fresh->digest = digest;
    fresh->steps = VM_FindJoinedSteps(code, size);
    // One entry past the last, which starts no form, for the dispatch loop
    // to land on when a form ends the code.
    fresh->steps.emplace_back();
    MakeConstantTexts(*fresh, code);
    MakeExpressions(*fresh, code, size);
    MakeCaseTables(*fresh, code, size);
    MakeCallArguments(*fresh, code, size);
    MakeBuiltInTargets(*fresh);
    MakeScriptCallLeaves(*fresh, code, size);
    fresh->writtenSlots = VM_WrittenSlotBound(code, size);
    fresh->namedLocals = VM_NamedLocalBound(code, size);
    // An expression reads the locals of its leaves without a check too, and
    // an element form the local array it names.
    for (const VMExpression& program : fresh->expressions)
        if (program.slotLimit > static_cast<uint64_t>(fresh->namedLocals))
            fresh->namedLocals = static_cast<int32_t>(std::min<uint64_t>(program.slotLimit, INT32_MAX));
    for (const VMJoinedStep& step : fresh->steps)
        fresh->namedLocals =
            std::max(fresh->namedLocals, BoundOfSlots(static_cast<uint64_t>(LocalArraySlotLimitOf(step))));
    std::shared_ptr<const VMJoinedForms> made(fresh, [key](const VMJoinedForms* dead)
                                              { ForgetSharedForms(dead, key); });
    slot = made;
    return made;
}

} // namespace

VMJoinedForms::~VMJoinedForms()
{
    for (const VMConstantText& text : texts)
        text.holder->Release();
}

namespace
{

// The table of the frame's code made anew, as VM_JoinedStepsAt makes it.
const VMJoinedTable* RemadeTable(VMFrame* frame)
{
    VMBuffer* buffer = frame->levelCode->bytecode;
    if (Debug_IsConnected()) return nullptr;
    auto table = std::make_unique<VMJoinedTable>();
    table->code = buffer->data;
    table->size = buffer->size;
    table->edits = g_VM.codeEdits;
    table->forms = SharedFormsOf(buffer->data, buffer->size);
    table->steps = table->forms->steps.data();
    table->writtenSlots = table->forms->writtenSlots;
    const auto start = static_cast<int32_t>(std::min<uint32_t>(frame->levelCode->startOffset, INT32_MAX));
    table->entry = VM_EntryLocals(*table->forms, buffer->data, buffer->size, start);
    const VMJoinedTable* made = table.get();
    buffer->derived = std::move(table);
    return made;
}

// Whether the code of `entry` runs at `pc`.
bool EntryReaches(const VMEntryLocals& entry, int32_t pc)
{
    if (!entry.narrowed) return true;
    const size_t k = (static_cast<uint32_t>(pc) - static_cast<uint32_t>(entry.reachedFrom)) / 4;
    return k < entry.reached.size() && entry.reached[k];
}

} // namespace

const VMJoinedStep* VM_JoinedStepsAt(VMFrame* frame, int32_t pc)
{
    const VMBuffer* buffer = frame->levelCode->bytecode;
    const VMJoinedTable* table = VM_StandingTable(buffer, buffer->data, buffer->size);
    if (table == nullptr) table = RemadeTable(frame);
    if (table == nullptr) return nullptr;
    const int32_t named =
        EntryReaches(table->entry, pc) ? table->entry.namedLocals : table->forms->namedLocals;
    return VM_LevelFormsNaming(frame, table, named);
}
