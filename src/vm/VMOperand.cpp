/*
 * Turns stack entries into operands of five forms, does the string building for them, and pushes
 * the result. An instruction resolves its entries first, computes on the chosen form, then hands
 * the result and both operands to the push, because whether an operand came from a variable
 * decides if a typed entry or a whole value goes back. The string functions return null only for a
 * result that is too long, so an empty result is still a real holder.
 */
#include "vm/VMOperand.h"

#include <cstring>

#include "core/ScriptValue.h"
#include "core/SharedString.h"

namespace
{

// The longest text a string operation makes: far beyond what scripts build,
// and well inside the holder's 32-bit length.
constexpr int64_t kMaxStringLength = int64_t{1} << 28;

// Widened to 64 bits so that sums of two lengths cannot overflow. A holder without text counts as
// empty, so its text is never read.
int64_t LengthOf(const SharedString* holder)
{
    return holder != nullptr && holder->text != nullptr ? holder->length : 0;
}

// Bool and double results share the kinds real and bool, as both are stored in the value's real
// field.
bool KindHolds(uint32_t kind, VMForm form)
{
    switch (form)
    {
    case VMForm::Double:
    case VMForm::Bool:
        return kind == VALUE_KIND_REAL || kind == VALUE_KIND_BOOL;
    case VMForm::Int32:
        return kind == VALUE_KIND_INT32;
    case VMForm::Int64:
        return kind == VALUE_KIND_INT64;
    case VMForm::String:
        return kind == VALUE_KIND_STRING;
    }
    return false;
}

uint32_t KindOf(VMForm form)
{
    // Indexed by the form's number, so the order must follow the enumerators of VMForm.
    constexpr uint32_t kKinds[] = {VALUE_KIND_REAL, VALUE_KIND_INT32, VALUE_KIND_INT64, VALUE_KIND_BOOL,
                                   VALUE_KIND_STRING};
    return kKinds[static_cast<int>(form)];
}

ScriptValue ValueOf(const VMOperand& result, uint32_t kind)
{
    ScriptValue value;
    switch (result.form)
    {
    case VMForm::Double:
        value.real = result.d;
        break;
    case VMForm::Bool:
        value.real = result.i;
        break;
    case VMForm::Int32:
        value.v32 = result.i;
        break;
    case VMForm::Int64:
        value.v64 = result.l;
        break;
    case VMForm::String:
        value.str = result.s;
        break;
    }
    // The kind must agree with the field just written: bool results go into real, not v32.
    value.kind = kind;
    return value;
}

} // namespace

bool VM_ResolveOperand(uint32_t type, const uint8_t* entry, VMOperand& out)
{
    switch (type)
    {
    case VM_TYPE_DOUBLE:
        out.form = VMForm::Double;
        out.d = VM_Read<double>(entry);
        return true;
    case VM_TYPE_FLOAT:
        out.form = VMForm::Double;
        out.d = VM_Read<float>(entry);
        return true;
    case VM_TYPE_INT32:
        out.form = VMForm::Int32;
        out.i = VM_Read<int32_t>(entry);
        return true;
    case VM_TYPE_INT64:
        out.form = VMForm::Int64;
        out.l = VM_Read<int64_t>(entry);
        return true;
    case VM_TYPE_BOOL:
        out.form = VMForm::Bool;
        out.i = VM_Read<int32_t>(entry);
        return true;
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING:
        out.form = VMForm::String;
        out.s = VM_Read<SharedString*>(entry);
        return true;
    case VM_TYPE_VARIABLE:
        break;
    default:
        return false;
    }
    const ScriptValue value = VM_Read<ScriptValue>(entry);
    // Set before the kind is examined, so they are filled in even when the answer is false. A bool
    // variable takes the double form, and only valueKind still tells it from a real.
    out.variable = true;
    out.valueKind = value.Kind();
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
        out.form = VMForm::Double;
        out.d = value.real;
        return true;
    case VALUE_KIND_INT32:
        out.form = VMForm::Int32;
        out.i = value.v32;
        return true;
    case VALUE_KIND_INT64:
        out.form = VMForm::Int64;
        out.l = value.v64;
        return true;
    case VALUE_KIND_STRING:
        out.form = VMForm::String;
        out.s = value.str;
        return true;
    default:
        return false;
    }
}

double VM_OperandAsDouble(const VMOperand& operand)
{
    switch (operand.form)
    {
    case VMForm::Int32:
    case VMForm::Bool:
        return operand.i;
    case VMForm::Int64:
        return static_cast<double>(operand.l);
    default:
        return operand.d;
    }
}

int64_t VM_OperandAsInt64(const VMOperand& operand)
{
    // Int32 and bool share the field i; a double or string operand must not come here.
    return operand.form == VMForm::Int64 ? operand.l : operand.i;
}

SharedString* VM_ConcatStrings(const SharedString* left, const SharedString* right)
{
    const int64_t leftLength = LengthOf(left);
    const int64_t total = leftLength + LengthOf(right);
    if (total > kMaxStringLength) return nullptr;
    auto* joined = SharedString::WithRoom(static_cast<int32_t>(total));
    if (leftLength != 0) std::memcpy(joined->text, left->text, static_cast<size_t>(leftLength));
    if (total != leftLength)
        std::memcpy(joined->text + leftLength, right->text, static_cast<size_t>(total - leftLength));
    joined->text[total] = '\0';
    return joined;
}

SharedString* VM_JoinStrings(SharedString* left, const SharedString* right, int32_t consumed)
{
    // Appending in place needs every reference to be one the caller is about to drop. With the
    // operand and a local holding left, refCount 2 equals consumed 2; the increment below makes 3,
    // and 1 remains once both are let go.
    if (left == nullptr || left->refCount != consumed || left->text == nullptr)
        return VM_ConcatStrings(left, right);
    const int64_t rightLength = LengthOf(right);
    // Checked before the append, so a refusal leaves left's text and count untouched.
    if (left->length + rightLength > kMaxStringLength) return nullptr;
    if (rightLength != 0) SharedString_Append(left, right->text, static_cast<int32_t>(rightLength));
    ++left->refCount;
    return left;
}

SharedString* VM_RepeatString(const SharedString* text, int64_t count)
{
    const int64_t length = LengthOf(text);
    // The empty case must come first, since the length divides below.
    if (count <= 0 || length == 0) return new SharedString("");
    // Dividing avoids overflow in the product: for length 3 the highest count allowed is 89478485,
    // giving 268435455 characters.
    if (count > kMaxStringLength / length) return nullptr;
    const int64_t total = count * length;
    auto* repeated = SharedString::WithRoom(static_cast<int32_t>(total));
    for (int64_t at = 0; at < total; at += length)
        std::memcpy(repeated->text + at, text->text, static_cast<size_t>(length));
    repeated->text[total] = '\0';
    return repeated;
}

uint8_t* VM_PushResult(VMFrame* frame, uint8_t* sp, const VMOperand& result, const VMOperand& left,
                       const VMOperand& right)
{
    if (left.variable || right.variable)
    {
        // The right's kind counts only when left is no variable. An int32 variable plus an int64
        // one with an Int64 result fails the left's kind and takes int64 from the form.
        uint32_t kind = left.variable ? left.valueKind : right.valueKind;
        if (!KindHolds(kind, result.form)) kind = KindOf(result.form);
        return VM_Push(frame, sp, ValueOf(result, kind), VM_TYPE_VARIABLE);
    }
    switch (result.form)
    {
    case VMForm::Double:
        return VM_Push(frame, sp, result.d, VM_TYPE_DOUBLE);
    case VMForm::Int32:
        return VM_Push(frame, sp, result.i, VM_TYPE_INT32);
    case VMForm::Int64:
        return VM_Push(frame, sp, result.l, VM_TYPE_INT64);
    case VMForm::Bool:
        return VM_Push(frame, sp, result.i, VM_TYPE_BOOL);
    case VMForm::String:
        return VM_Push(frame, sp, result.s, VM_TYPE_STRING);
    }
    return sp;
}
