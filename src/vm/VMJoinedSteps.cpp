#include "vm/VMJoinedSteps.h"

#include <memory>

#include "vm/DebugLink.h"
#include "vm/VMFastPaths.h"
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

    // A bt or bf at `at`, which the shape's `step` ends in.
    bool ConditionalBranchAt(int32_t at, VMJoinedStep& step) const
    {
        uint32_t branch = 0;
        if (!ShortAt(at, branch) || (VM_Opcode(branch) != OP_BT && VM_Opcode(branch) != OP_BF)) return false;
        step.onTrue = VM_Opcode(branch) == OP_BT;
        step.next = at + 4;
        step.target = at + 4 * VM_BranchWords(branch);
        return true;
    }
};

// The kind (1 to 6) of a classic comparison of two int32 entries, the form
// the joined tests take; 0 for every other instruction.
uint32_t Int32ComparisonKind(uint32_t set)
{
    return VM_Type2(set) == VM_TYPE_INT32 ? VM_ConstantComparisonKind(set) : 0;
}

// A dup of one int32 entry.
bool IsInt32Dup(uint32_t dup)
{
    return (dup & kVMOperandFollows) == 0 && (dup & 0x000FFFFFu) == (uint32_t{VM_TYPE_INT32} << 16);
}

// dup.i, a constant, set.i.i, bt or bf.
VMJoinedStep LoopTestAt(const CodeWords& words, int32_t at, uint32_t dup)
{
    VMJoinedStep step;
    uint32_t set = 0;
    const int32_t length = words.ConstantAt(at + 4, step.constant);
    if (!IsInt32Dup(dup) || length == 0 || !words.ShortAt(at + 4 + length, set) ||
        Int32ComparisonKind(set) == 0 || !words.ConditionalBranchAt(at + 8 + length, step))
        return {};
    step.shape = VMJoinedShape::kLoopTest;
    step.operation = static_cast<uint8_t>(Int32ComparisonKind(set));
    return step;
}

// dup.i twice, then a pop of the two int32 copies, one the index and the
// other the value, into an element of a local.
VMJoinedStep CounterStoreAt(const CodeWords& words, int32_t at, uint32_t dup)
{
    uint32_t second = 0;
    uint32_t pop = 0;
    uint32_t bits = 0;
    if (!IsInt32Dup(dup) || !words.At(at + 4, second) || second != dup || !words.At(at + 8, pop) ||
        VM_Opcode(pop) != OP_POP || VM_Type2(pop) != VM_TYPE_INT32 || !words.At(at + 12, bits) ||
        !VM_IsLocalPop(pop, bits) || (bits & kVMRefNoArrayIndex) != 0)
        return {};
    VMJoinedStep step;
    step.shape = VMJoinedShape::kCounterStore;
    step.constant = static_cast<int32_t>(bits);
    step.next = at + 16;
    step.target = step.next;
    return step;
}

// A constant, then set.i.i and bt or bf, or add, sub or mul .i.i and
// perhaps b.
VMJoinedStep ConstantUseAt(const CodeWords& words, int32_t at)
{
    VMJoinedStep step;
    uint32_t user = 0;
    const int32_t length = words.ConstantAt(at, step.constant);
    const int32_t after = at + length + 4;
    if (length == 0 || !words.ShortAt(at + length, user)) return {};
    if (VM_Opcode(user) == OP_SET)
    {
        const uint32_t kind = Int32ComparisonKind(user);
        if (kind == 0 || !words.ConditionalBranchAt(after, step)) return {};
        step.shape = VMJoinedShape::kConstantTest;
        step.operation = static_cast<uint8_t>(kind);
        return step;
    }
    if (!VM_TakesConstantRight(user) || VM_Type2(user) != VM_TYPE_INT32) return {};
    step.operation = static_cast<uint8_t>(VM_Opcode(user));
    step.next = after;
    uint32_t back = 0;
    if (words.At(after, back) && VM_Opcode(back) == OP_B)
    {
        step.shape = VMJoinedShape::kConstantStepBack;
        step.target = after + 4 * VM_BranchWords(back);
    }
    else
    {
        step.shape = VMJoinedShape::kConstantStep;
    }
    return step;
}

// push.b, then a constant and set.i.v and bt or bf, or a constant and add,
// sub or mul .i.v: the left operand a whole value, as push.b pushes it.
VMJoinedStep ArgumentUseAt(const CodeWords& words, int32_t at, uint32_t pushB)
{
    VMJoinedStep step;
    uint32_t user = 0;
    uint32_t operand = 0;
    const auto length = static_cast<int32_t>(VM_InstructionSize(pushB));
    // push.b reads its operand's first word whatever its length.
    if (!words.At(at + 4, operand) || length > words.size - at) return {};
    const int32_t constantLength = words.ConstantAt(at + length, step.constant);
    const int32_t userAt = at + length + constantLength;
    if (constantLength == 0 || !words.ShortAt(userAt, user) || VM_Type2(user) != VM_TYPE_VARIABLE) return {};
    if (const uint32_t kind = VM_ConstantComparisonKind(user); kind != 0)
    {
        if (!words.ConditionalBranchAt(userAt + 4, step)) return {};
        step.shape = VMJoinedShape::kArgumentTest;
        step.operation = static_cast<uint8_t>(kind);
        return step;
    }
    if (!VM_TakesConstantRight(user)) return {};
    step.shape = VMJoinedShape::kArgumentStep;
    step.operation = static_cast<uint8_t>(VM_Opcode(user));
    step.next = userAt + 4;
    return step;
}

bool Inside(int32_t at, int32_t size)
{
    return at >= 0 && at <= size;
}

} // namespace

std::vector<VMJoinedStep> VM_FindJoinedSteps(const uint8_t* code, int32_t size)
{
    const CodeWords words{code, size};
    std::vector<VMJoinedStep> steps(static_cast<size_t>(size > 0 ? (size + 3) / 4 : 0));
    for (int32_t at = 0; at <= size - 4; at += 4)
    {
        const uint32_t word = VM_Read<uint32_t>(code + at);
        const uint32_t opcode = VM_Opcode(word);
        VMJoinedStep step;
        if (opcode == OP_DUP)
        {
            step = LoopTestAt(words, at, word);
            if (step.shape == VMJoinedShape::kNone) step = CounterStoreAt(words, at, word);
        }
        else if (opcode == OP_PUSH || opcode == OP_PUSH_IMMEDIATE)
            step = ConstantUseAt(words, at);
        else if (opcode == OP_PUSH_BUILTIN)
            step = ArgumentUseAt(words, at, word);
        // A branch's destinations must lie inside the code or at its end:
        // the dispatch loop goes on there with no test but the end's.
        const bool branches = step.shape != VMJoinedShape::kNone &&
                              step.shape != VMJoinedShape::kConstantStep &&
                              step.shape != VMJoinedShape::kArgumentStep;
        if (!branches || (Inside(step.next, size) && Inside(step.target, size)))
            steps[static_cast<size_t>(at / 4)] = step;
    }
    // A step back to a loop test takes the test with it.
    for (VMJoinedStep& step : steps)
    {
        if (step.shape != VMJoinedShape::kConstantStepBack || step.target >= size) continue;
        const VMJoinedStep& test = steps[static_cast<size_t>(step.target / 4)];
        if (test.shape != VMJoinedShape::kLoopTest) continue;
        step.shape = VMJoinedShape::kStepBackToTest;
        step.testKind = test.operation;
        step.testOnTrue = test.onTrue;
        step.testConstant = test.constant;
        step.testNext = test.next;
        step.testTarget = test.target;
    }
    // Only a shape that leads to another is worth going on from: one alone
    // is as quick where the dispatch loop takes it.
    const auto shapeAt = [&steps, size](int32_t at)
    { return at < size && VM_JoinsOthers(steps[static_cast<size_t>(at / 4)].shape); };
    for (VMJoinedStep& step : steps)
        step.leads = VM_JoinsOthers(step.shape) && step.shape != VMJoinedShape::kConstantStep &&
                     (shapeAt(step.next) || shapeAt(step.target));
    return steps;
}

const VMJoinedStep* VM_RemakeJoinedSteps(const VMFrame* frame)
{
    VMBuffer* buffer = frame->levelCode->bytecode;
    if (buffer->data != frame->code || buffer->size != frame->end || Debug_IsConnected()) return nullptr;
    auto table = std::make_unique<VMJoinedTable>();
    table->code = buffer->data;
    table->size = buffer->size;
    table->edits = g_VM.codeEdits;
    table->steps = VM_FindJoinedSteps(buffer->data, buffer->size);
    const VMJoinedStep* steps = table->steps.data();
    buffer->derived = std::move(table);
    return steps;
}
