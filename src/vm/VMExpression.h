#pragma once
// An arithmetic expression over whole locals and number constants, as a
// compiler writes it (pushes of its leaves, then add, sub, mul, div, mod or
// rem of the entries they leave), translated once into a small program of
// pre-decoded steps and evaluated in one go on doubles, without an entry
// pushed for any of its parts. Every leaf's kind is checked as it is read:
// a local holding anything but a real, a divisor the instructions' fast
// paths refuse, or a stack without the room the pushes want stops the
// evaluation, and the instructions then run the plain way from the start.

#include <cstdint>

#include "core/ZxObjectBase.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFrame.h"

// Where a step finds its value: a leaf's, or an operation's right operand.
enum class VMExpressionOperand : uint8_t
{
    kTop,      // the value the steps before left on top
    kLocal,    // a whole local holding a real, by `slot`
    kConstant, // an int32 or double constant, in `constant`
};

struct VMExpressionStep
{
    // OP_PUSH for a leaf; the arithmetic's opcode, its left operand the
    // value under the right one; OP_SET for a comparison's difference.
    uint8_t opcode = 0;
    VMExpressionOperand operand = VMExpressionOperand::kTop;
    uint32_t slot = 0;
    double constant = 0;
};

struct VMExpression
{
    static constexpr int kMaxSteps = 16;

    uint8_t count = 0;
    // The stack room the instructions' pushes would want.
    uint32_t room = 0;
    // One past the highest local slot a step reads; 0 when it reads none.
    uint32_t slotLimit = 0;
    VMExpressionStep steps[kMaxSteps];
};

// An arithmetic step on the value on top and its right operand, as the
// instruction's fast path computes it; false where that path would not.
template <uint32_t kOpcode>
[[gnu::always_inline]] inline bool VM_ApplyExpressionStep(double& top, double right)
{
    if (!VM_OperandsTaken<kOpcode>(top, right)) return false;
    top = VM_DoubleOperation<kOpcode>(top, right);
    return true;
}

// The expression's value (a comparison's the difference of its operands),
// and the stack pointer after it: `sp`, the expression taking nothing off
// the stack. Null, with nothing changed, wherever the instructions would
// not each take their fast path, which then run the plain way. The value
// on top is kept apart from those under it.
[[gnu::noinline]] inline uint8_t* VM_EvaluateExpression(const VMExpression& expression, const VMFrame* frame,
                                                        const VMStackView* view, uint8_t* sp, double& value)
{
    const ZxObjectBase* locals = frame->locals;
    if (!VM_RoomFor(view, sp, expression.room) ||
        (expression.slotLimit != 0 &&
         (locals == nullptr || static_cast<uint32_t>(locals->slotCount) < expression.slotLimit)))
        return nullptr;
    // The first leaf sets aside the 0 on top it finds.
    double under[VMExpression::kMaxSteps];
    double top = 0;
    int count = 0;
    for (int k = 0; k < expression.count; ++k)
    {
        const VMExpressionStep& step = expression.steps[k];
        double right = step.constant;
        if (step.operand == VMExpressionOperand::kTop)
        {
            right = top;
            top = under[--count];
        }
        else if (step.operand == VMExpressionOperand::kLocal)
        {
            const ScriptValue& local = locals->slots[step.slot];
            if (local.Kind() != VALUE_KIND_REAL) return nullptr;
            right = local.real;
        }
        bool taken = true;
        switch (step.opcode)
        {
        case OP_PUSH:
            under[count++] = top;
            top = right;
            break;
        case OP_SET:
            top -= right;
            break;
        case OP_ADD:
            taken = VM_ApplyExpressionStep<OP_ADD>(top, right);
            break;
        case OP_SUB:
            taken = VM_ApplyExpressionStep<OP_SUB>(top, right);
            break;
        case OP_MUL:
            taken = VM_ApplyExpressionStep<OP_MUL>(top, right);
            break;
        case OP_DIV:
            taken = VM_ApplyExpressionStep<OP_DIV>(top, right);
            break;
        case OP_MOD:
            taken = VM_ApplyExpressionStep<OP_MOD>(top, right);
            break;
        default:
            taken = VM_ApplyExpressionStep<OP_REM>(top, right);
            break;
        }
        if (!taken) return nullptr;
    }
    value = top;
    return sp;
}
