// set in classic mode: the comparison kinds 1 to 6 over resolved operands,
// with the math epsilon as the tolerance of numbers.

#include <cmath>

#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "vm/VMExec.h"
#include "vm/VMFastPaths.h"
#include "vm/VMHandlers.h"
#include "vm/VMObjectModelOps.h"
#include "vm/VMOperand.h"
#include "vm/VMTextFastPaths.h"

namespace
{

enum class Comparison
{
    Less = 1,
    LessOrEqual = 2,
    Equal = 3,
    NotEqual = 4,
    GreaterOrEqual = 5,
    Greater = 6,
};

// What a classic comparison sees of an operand: an operand as arithmetic
// resolves it, or undefined.
struct SetOperand
{
    bool undefined = true;
    VMOperand value;
};

// The variable kinds arithmetic refuses that a comparison still takes:
// arrays, pointers and objects as their low 32 bits, and undefined.
bool ResolveComparedOnly(const ScriptValue& value, SetOperand& out)
{
    const ValueKind kind = value.Kind();
    if (kind == VALUE_KIND_UNDEFINED) return true;
    if (kind != VALUE_KIND_ARRAY && kind != VALUE_KIND_POINTER && kind != VALUE_KIND_OBJECT) return false;
    out.undefined = false;
    out.value.form = VMForm::Int32;
    out.value.i = value.v32;
    return true;
}

bool Resolve(uint32_t type, const uint8_t* entry, SetOperand& out)
{
    if (type == VM_TYPE_UNDEFINED) return true;
    if (VM_ResolveOperand(type, entry, out.value))
    {
        out.undefined = false;
        return true;
    }
    return type == VM_TYPE_VARIABLE && ResolveComparedOnly(VM_Read<ScriptValue>(entry), out);
}

bool IsInteger(VMForm form)
{
    return form == VMForm::Int32 || form == VMForm::Int64 || form == VMForm::Bool;
}

bool IsNumber(VMForm form)
{
    return form == VMForm::Double || IsInteger(form);
}

bool ByDifference(Comparison comparison, double d)
{
    return VM_CompareByDifference(static_cast<uint32_t>(comparison), d);
}

bool BySign(Comparison comparison, int sign)
{
    return VM_CompareBySign(static_cast<uint32_t>(comparison), sign);
}

// The difference of two numbers as the comparison takes it.
double Difference(const VMOperand& left, const VMOperand& right)
{
    if (IsInteger(left.form) && IsInteger(right.form))
        return static_cast<double>(static_cast<__int128>(VM_OperandAsInt64(left)) -
                                   static_cast<__int128>(VM_OperandAsInt64(right)));
    const double d = VM_OperandAsDouble(left) - VM_OperandAsDouble(right);
    if (left.form == VMForm::Bool || right.form == VMForm::Bool) return std::trunc(d);
    return d;
}

bool Compare(Comparison comparison, const SetOperand& leftOperand, const SetOperand& rightOperand)
{
    if (leftOperand.undefined || rightOperand.undefined)
    {
        if (leftOperand.undefined && rightOperand.undefined) return BySign(comparison, 0);
        return comparison == Comparison::NotEqual;
    }
    const VMOperand& left = leftOperand.value;
    const VMOperand& right = rightOperand.value;
    if (left.form == VMForm::String && right.form == VMForm::String)
        return VM_CompareTexts(static_cast<uint32_t>(comparison), left.s, right.s);
    if (IsNumber(left.form) && IsNumber(right.form)) return ByDifference(comparison, Difference(left, right));
    // A bool against a string: the string counts as 1 when it has a holder.
    if (left.form == VMForm::Bool && right.form == VMForm::String)
        return ByDifference(comparison, static_cast<double>(int64_t{left.i} - (right.s != nullptr ? 1 : 0)));
    if (left.form == VMForm::String && right.form == VMForm::Bool)
        return ByDifference(comparison, static_cast<double>((left.s != nullptr ? 1 : 0) - int64_t{right.i}));
    return comparison == Comparison::NotEqual;
}

} // namespace

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if (uint8_t* texts = VM_FastCompareTexts(word, sp, frame)) return texts;
    if (uint8_t* fast = VM_FastSet(word, sp, frame)) return fast;
    const uint32_t kind = (word >> 8) & 0xF;
    if (kind >= 7) return VM_GrowStack(VM_ObjectModelSet(word, sp, frame), frame);
    const uint32_t rightType = VM_Type1(word);
    const uint32_t leftType = VM_Type2(word);
    const uint32_t rightSize = VM_TypeSize(rightType);
    const uint32_t leftSize = VM_TypeSize(leftType);
    const bool rightHeld = rightType == VM_TYPE_UNDEFINED || VM_EntryIs(frame, sp, rightType);
    const bool leftHeld = leftType == VM_TYPE_UNDEFINED || VM_EntryIs(frame, sp + rightSize, leftType);
    if (!rightHeld || !leftHeld) return VM_MissingEntries(frame, sp, "DoSet");
    if (kind == 0)
    {
        VM_Error(frame, "DoSet :: Execution Error");
        return sp;
    }
    SetOperand right;
    SetOperand left;
    if (!Resolve(rightType, sp, right))
    {
        VM_Error(frame, "DoSet :1: Malformed variable");
        return sp;
    }
    if (!Resolve(leftType, sp + rightSize, left))
    {
        VM_Error(frame, "DoSet :2: Malformed variable");
        return sp;
    }
    const int32_t truth = Compare(static_cast<Comparison>(kind), left, right);
    VM_ReleaseEntry(sp, rightType);
    VM_ReleaseEntry(sp + rightSize, leftType);
    // Two undefined operands take no room, so the result may be a push.
    return VM_GrowStack(VM_Push(frame, sp + rightSize + leftSize, truth, VM_TYPE_BOOL), frame);
}
