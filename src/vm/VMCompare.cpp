// set in classic mode: the comparison kinds 1 to 6 over resolved operands,
// with the math epsilon as the tolerance of numbers.

#include <cmath>
#include <cstring>

#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "vm/VMExec.h"
#include "vm/VMFastPaths.h"
#include "vm/VMHandlers.h"
#include "vm/VMObjectModelOps.h"
#include "vm/VMOperand.h"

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

// What a classic comparison sees of an operand.
enum class SetForm
{
    Double,
    Int32,
    Int64,
    Bool,
    String,
    Undefined,
};

struct SetOperand
{
    SetForm form = SetForm::Undefined;
    double d = 0;
    int64_t l = 0; // int32, int64 and bool
    const SharedString* s = nullptr;
};

// A variable's kind as a comparison operand; false for a kind it cannot take.
bool ResolveValue(const ScriptValue& value, SetOperand& out)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
        out.form = SetForm::Double;
        out.d = value.real;
        return true;
    case VALUE_KIND_INT32:
    case VALUE_KIND_ARRAY:
    case VALUE_KIND_POINTER:
    case VALUE_KIND_OBJECT:
        out.form = SetForm::Int32;
        out.l = value.v32;
        return true;
    case VALUE_KIND_INT64:
        out.form = SetForm::Int64;
        out.l = value.v64;
        return true;
    case VALUE_KIND_STRING:
        out.form = SetForm::String;
        out.s = value.str;
        return true;
    case VALUE_KIND_UNDEFINED:
        out.form = SetForm::Undefined;
        return true;
    default:
        return false;
    }
}

bool Resolve(uint32_t type, const uint8_t* entry, SetOperand& out)
{
    if (type == VM_TYPE_UNDEFINED) return true;
    if (type == VM_TYPE_VARIABLE) return ResolveValue(VM_Read<ScriptValue>(entry), out);
    VMOperand operand;
    if (!VM_ResolveOperand(type, entry, operand)) return false;
    switch (operand.form)
    {
    case VMForm::Double:
        out.form = SetForm::Double;
        out.d = operand.d;
        break;
    case VMForm::Int32:
        out.form = SetForm::Int32;
        out.l = operand.i;
        break;
    case VMForm::Bool:
        out.form = SetForm::Bool;
        out.l = operand.i;
        break;
    case VMForm::Int64:
        out.form = SetForm::Int64;
        out.l = operand.l;
        break;
    case VMForm::String:
        out.form = SetForm::String;
        out.s = operand.s;
        break;
    }
    return true;
}

bool IsInteger(SetForm form)
{
    return form == SetForm::Int32 || form == SetForm::Int64 || form == SetForm::Bool;
}

bool IsNumber(SetForm form)
{
    return form == SetForm::Double || IsInteger(form);
}

double NumberOf(const SetOperand& operand)
{
    return operand.form == SetForm::Double ? operand.d : static_cast<double>(operand.l);
}

bool ByDifference(Comparison comparison, double d)
{
    return VM_CompareByDifference(static_cast<uint32_t>(comparison), d);
}

bool BySign(Comparison comparison, int sign)
{
    switch (comparison)
    {
    case Comparison::Less:
        return sign < 0;
    case Comparison::LessOrEqual:
        return sign <= 0;
    case Comparison::Equal:
        return sign == 0;
    case Comparison::NotEqual:
        return sign != 0;
    case Comparison::GreaterOrEqual:
        return sign >= 0;
    case Comparison::Greater:
        return sign > 0;
    }
    return false;
}

// Two strings byte by byte; a null holder equals the empty text, and against
// a non-empty text makes the left operand the greater.
int CompareStrings(const SharedString* left, const SharedString* right)
{
    const char* a = left != nullptr ? left->text : nullptr;
    const char* b = right != nullptr ? right->text : nullptr;
    const bool aEmpty = a == nullptr || a[0] == '\0';
    const bool bEmpty = b == nullptr || b[0] == '\0';
    if (a == nullptr || b == nullptr) return aEmpty && bEmpty ? 0 : 1;
    const int order = std::strcmp(a, b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The difference of two numbers as the comparison takes it.
double Difference(const SetOperand& left, const SetOperand& right)
{
    if (IsInteger(left.form) && IsInteger(right.form))
        return static_cast<double>(static_cast<__int128>(left.l) - static_cast<__int128>(right.l));
    const double d = NumberOf(left) - NumberOf(right);
    if (left.form == SetForm::Bool || right.form == SetForm::Bool) return std::trunc(d);
    return d;
}

bool Compare(Comparison comparison, const SetOperand& left, const SetOperand& right)
{
    if (left.form == SetForm::String && right.form == SetForm::String)
        return BySign(comparison, CompareStrings(left.s, right.s));
    if (left.form == SetForm::Undefined && right.form == SetForm::Undefined) return BySign(comparison, 0);
    if (IsNumber(left.form) && IsNumber(right.form)) return ByDifference(comparison, Difference(left, right));
    // A bool against a string: the string counts as 1 when it has a holder.
    const bool leftBoolRightString = left.form == SetForm::Bool && right.form == SetForm::String;
    const bool leftStringRightBool = left.form == SetForm::String && right.form == SetForm::Bool;
    if (leftBoolRightString)
        return ByDifference(comparison, static_cast<double>(left.l - (right.s != nullptr ? 1 : 0)));
    if (leftStringRightBool)
        return ByDifference(comparison, static_cast<double>((left.s != nullptr ? 1 : 0) - right.l));
    return comparison == Comparison::NotEqual;
}

} // namespace

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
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
