#pragma once
// The loop shapes that the dispatch loop takes in one go (a counter's test
// against a bound, a step by a constant and the jump back), found once for
// each code buffer instead of re-read from the words at every pass. Entry i
// of a buffer's table tells the shape, if any, that starts at position 4 * i
// and what its words decide: the constant, the comparison, where the branch
// goes. A pass is left only what depends on the stack.

#include <cstdint>
#include <vector>

#include "core/Bytecode.h"
#include "core/Code.h"
#include "vm/VMFrame.h"

// The shapes a run of shapes takes one after another come last, so that one
// comparison tells them from the others (VM_JoinsOthers).
enum class VMJoinedShape : uint8_t
{
    kNone,
    // Taken where push.b is, never in a run of shapes: each reads an
    // argument, and `next` is past the arithmetic, or the branch's as below.
    kArgumentTest,     // push.b, a push of an int32 constant, set.i.v, bt or bf
    kArgumentStep,     // push.b, a push of an int32 constant, add, sub or mul .i.v
    kLoopTest,         // dup.i, a push of an int32 constant, set.i.i, bt or bf
    kConstantTest,     // a push of an int32 constant, set.i.i, bt or bf
    kConstantStep,     // a push of an int32 constant, add, sub or mul .i.i
    kConstantStepBack, // the same, then b
    kStepBackToTest,   // the same, the b going to a loop test, taken with it
    kCounterStore,     // dup.i twice and a pop of both copies into an element of a local (VM_IsLocalPop)
};

struct VMJoinedStep
{
    VMJoinedShape shape = VMJoinedShape::kNone;
    uint8_t operation = 0; // the comparison's kind (1 to 6), or the arithmetic's opcode
    bool onTrue = false;   // the branch is a bt: it goes when the comparison holds
    bool leads = false;    // the shape branches, and to another shape
    int32_t constant = 0;  // or a counter store's reference bits
    int32_t next = 0;      // the position after the shape, where a branch not taken goes
    int32_t target = 0;    // where a branch taken goes; `next` for a shape without a branch
    // A step back's loop test, in the step's own entry: a pass then waits for
    // one entry's read, not two.
    uint8_t testKind = 0;
    bool testOnTrue = false;
    int32_t testConstant = 0;
    int32_t testNext = 0;
    int32_t testTarget = 0;
};
// The run of shapes finds entry pc / 4 at byte pc * 8.
static_assert(sizeof(VMJoinedStep) == 32);

// Whether a run of shapes can take `shape`: one that needs only the stack.
inline bool VM_JoinsOthers(VMJoinedShape shape)
{
    return shape >= VMJoinedShape::kLoopTest;
}

// A buffer's table, and the bytes and code edits it was made for.
struct VMJoinedTable final : VMBufferDerived
{
    const uint8_t* code = nullptr;
    int32_t size = 0;
    uint32_t edits = 0;
    std::vector<VMJoinedStep> steps;
};

// The length of a push of an int32 constant whose word alone gives it (the
// constant in `value`): a push of an int32 with its operand, a push of an
// immediate, or push.i without an operand; 0 for every other instruction.
// The fused paths step over instructions by these fixed lengths, chosen by
// branches on the word: the next position then waits for no read of the
// code, as a length taken from the operand sizes' table would.
[[gnu::always_inline]] inline int32_t VM_Int32PushLength(uint32_t word, const uint8_t* operand,
                                                         int32_t& value)
{
    constexpr uint32_t kForm = kVMOperandFollows | (0x1Fu << 24) | (0xFu << 16);
    if ((word & kForm) == (kVMOperandFollows | (uint32_t{OP_PUSH} << 24) | (uint32_t{VM_TYPE_INT32} << 16)))
    {
        value = VM_Read<int32_t>(operand);
        return 8;
    }
    if ((word & ~kVMOperandFollows & kForm) ==
            ((uint32_t{OP_PUSH} << 24) | (uint32_t{VM_TYPE_IMMEDIATE} << 16)) ||
        (word & (kVMOperandFollows | (0x1Fu << 24))) == (uint32_t{OP_PUSH_IMMEDIATE} << 24))
    {
        value = VM_Immediate16(word);
        return 4;
    }
    return 0;
}

// One entry for each 4-byte position of `size` bytes of code.
std::vector<VMJoinedStep> VM_FindJoinedSteps(const uint8_t* code, int32_t size);

// The table of the frame's code made anew; null when the frame runs bytes
// other than its whole buffer's, or while the debugger is connected, whose
// breakpoints come and go.
[[gnu::noinline]] const VMJoinedStep* VM_RemakeJoinedSteps(const VMFrame* frame);

// The table of the frame's current code, indexed by position / 4; null when
// there is none or the level's positions, of which `pc` is one, are not
// multiples of 4 (its instructions and branches all are, so a level keeps
// its alignment).
[[gnu::always_inline]] inline const VMJoinedStep* VM_JoinedSteps(const VMFrame* frame, int32_t pc)
{
    const VMBuffer* buffer = frame->levelCode->bytecode;
    if (buffer == nullptr || (pc & 3) != 0) return nullptr;
    const auto* table = static_cast<const VMJoinedTable*>(buffer->derived.get());
    if (table != nullptr && table->code == frame->code && table->size == frame->end &&
        table->edits == g_VM.codeEdits)
        return table->steps.data();
    return VM_RemakeJoinedSteps(frame);
}
