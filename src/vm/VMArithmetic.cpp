// The classic two-operand arithmetic and logic (mul to shr), neg and not:
// operands resolved to double, int32, int64, bool or string by their entry
// types and variables' kinds, the pair of types choosing the computation.

#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "vm/VMExec.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFormat.h"
#include "vm/VMHandlers.h"
#include "vm/VMObjectModelOps.h"
#include "vm/VMOperand.h"
#include "vm/VMTextFastPaths.h"

namespace
{

// Executes the two-operand instructions, neg and not on the operand stack, where the right operand
// lies at the stack pointer and the left one behind it. Each two-operand handler enters Binary,
// which tries the fast paths and then BinarySlow: check both entries, resolve them, let Compute
// choose the arithmetic by the operands' forms, release the entries and push the result. Neg and
// not go through Unary, which rewrites the entry in place. A refused operand or failed computation
// is reported with VM_Error and leaves the stack pointer unmoved. Instructions in object-model
// form branch off to their own functions.
constexpr const char* kStringProblem = "Execution Engine - Cannot operate on string type";
// The minimum magnitude of a real divisor of mod.
constexpr double kModEpsilon = 1e-10;

// Relies on the opcodes from OP_MUL to OP_SHR being consecutive and in the order of the table:
// OP_MUL + 4 gives "DoAdd". An opcode outside that range would index past the table.
const char* HandlerName(uint32_t opcode)
{
    constexpr const char* kNames[] = {"DoMul", "DoDiv", "DoRem", "DoMod", "DoAdd", "DoSub", "DoAnd",
                                      "DoOr",  "DoXor", "DoNeg", "DoNot", "DoShl", "DoShr"};
    return kNames[opcode - OP_MUL];
}

// The opcodes that accept a bool operand in Compute. The shifts aren't among them, so a bool on
// either side of a shift is an unlisted pair.
bool IsBitwise(uint32_t opcode)
{
    return opcode == OP_AND || opcode == OP_OR || opcode == OP_XOR;
}

// What a variable operand of this kind is to the instruction: null when it
// takes it. Left strings of div, rem and mod are taken, to fail as a pair.
const char* VariableProblem(uint32_t opcode, bool right, uint32_t kind)
{
    switch (kind)
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
        return nullptr;
    case VALUE_KIND_STRING:
        // Accepted on either side at this point; StringPair decides later whether the other
        // operand fits.
        if (opcode == OP_ADD || opcode == OP_MUL) return nullptr;
        if (!right && (opcode == OP_DIV || opcode == OP_REM || opcode == OP_MOD)) return nullptr;
        // This very pointer is returned because ReportVariableProblem recognises the string case
        // by address, not by comparing text.
        return kStringProblem;
    case VALUE_KIND_ARRAY:
        return opcode == OP_MUL && !right ? "Variable is malformed" : "illegal array use";
    case VALUE_KIND_POINTER:
        return "illegal pointer use";
    case VALUE_KIND_UNDEFINED:
        return "undefined value";
    default:
        return opcode == OP_MUL ? "Variable is malformed" : "Malformed variable";
    }
}

// Names the operand by its stack position: ":1:" is the right one, on top, and ":2:" the left one.
// An undefined right operand of div reads "DoDiv :1: undefined value", while shl writes "::" for
// its right side and sub gives no side for strings.
void ReportVariableProblem(VMFrame* frame, uint32_t opcode, bool right, const char* problem)
{
    if (opcode == OP_SUB && problem == kStringProblem)
    {
        VM_Error(frame, "DoSub :: %s", kStringProblem);
        return;
    }
    const char* side = !right ? ":2:" : opcode == OP_SHL ? "::" : ":1:";
    VM_Error(frame, "%s %s %s", HandlerName(opcode), side, problem);
}

// The text for sub has no space before its colons, unlike the others, so it can't come from the
// shared format.
void ReportExecutionError(VMFrame* frame, uint32_t opcode)
{
    if (opcode == OP_SUB)
        VM_Error(frame, "DoSub:: Execution Error");
    else
        VM_Error(frame, "%s :: Execution Error", HandlerName(opcode));
}

// Resolves one operand; false after reporting what the instruction refuses.
bool Resolve(VMFrame* frame, uint32_t opcode, bool right, uint32_t type, const uint8_t* entry, VMOperand& out)
{
    if (type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING)
    {
        // String entries pass for add and mul alone. A string entry on the left of div is
        // therefore refused here, whereas a variable holding a string gets as far as Compute and
        // fails there as a pair.
        if (opcode != OP_ADD && opcode != OP_MUL)
        {
            VM_Error(frame, "%s :: %s", HandlerName(opcode), kStringProblem);
            return false;
        }
    }
    else if (type == VM_TYPE_VARIABLE)
    {
        // The kind is judged before the operand is resolved, so that the message can name the
        // exact problem instead of a general execution error.
        const char* problem = VariableProblem(opcode, right, VM_Read<ScriptValue>(entry).Kind());
        if (problem != nullptr)
        {
            ReportVariableProblem(frame, opcode, right, problem);
            return false;
        }
    }
    if (VM_ResolveOperand(type, entry, out)) return true;
    ReportExecutionError(frame, opcode);
    return false;
}

// ---- the computations by pair ----

enum class Outcome
{
    Done,
    // There is no computation for this pair of forms, or a string helper returned null; BinarySlow
    // reports both as an execution error.
    Unlisted,
    // Set by the integer divisions, and by rem and mod on reals; the caller reports it, so the
    // pair functions need no frame.
    DivideByZero,
};

// The operands' entries are released once the result is made, so a left
// text held by its entry alone may take the right one in place.
Outcome StringPair(uint32_t opcode, const VMOperand& left, const VMOperand& right, VMOperand& out)
{
    // Both sides must be strings; a string plus a number falls through to Unlisted.
    if (opcode == OP_ADD && left.form == VMForm::String && right.form == VMForm::String)
    {
        out.form = VMForm::String;
        out.s = VM_JoinStrings(left.s, right.s, 1);
        return out.s != nullptr ? Outcome::Done : Outcome::Unlisted;
    }
    // Repetition takes the count on the left and the text on the right: 3 * "ab" is computed, "ab"
    // * 3 is unlisted. An int64 or bool count is unlisted too.
    if (opcode == OP_MUL && right.form == VMForm::String &&
        (left.form == VMForm::Double || left.form == VMForm::Int32))
    {
        const int64_t count = left.form == VMForm::Int32 ? left.i : VM_TruncateToInt64(left.d);
        out.form = VMForm::String;
        out.s = VM_RepeatString(right.s, count);
        return out.s != nullptr ? Outcome::Done : Outcome::Unlisted;
    }
    return Outcome::Unlisted;
}

// And and or count exactly 1 as true, while xor counts any nonzero value: for 2 and 0, or gives 0
// and xor gives 1. The result is set for these three opcodes alone, so Compute must filter the
// others out first.
Outcome BoolPair(uint32_t opcode, const VMOperand& left, const VMOperand& right, VMOperand& out)
{
    out.form = VMForm::Bool;
    const int32_t a = left.i;
    const int32_t b = right.i;
    if (opcode == OP_AND) out.i = a == 1 && b == 1;
    if (opcode == OP_OR) out.i = a == 1 || b == 1;
    if (opcode == OP_XOR) out.i = (a != 0) != (b != 0);
    return Outcome::Done;
}

// Dividing the smallest int64 by -1 overflows, which is undefined in C++, so that divisor is
// handled as an unsigned negation that wraps back to the smallest value. The caller must have
// ruled out b == 0.
int64_t Quotient64(int64_t a, int64_t b)
{
    return b == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a)) : a / b;
}

// Any remainder by -1 is 0; answering directly avoids the same overflow in a % b. A zero divisor
// must be excluded beforehand.
int64_t Remainder64(int64_t a, int64_t b)
{
    return b == -1 ? 0 : a % b;
}

// Used when at least one operand is a double. The result is a double for every opcode, even for
// the bitwise ones and shifts, which work on integers and convert back; integers beyond 2^53 may
// be rounded on the way.
Outcome DoublePair(uint32_t opcode, uint32_t word, const VMOperand& left, const VMOperand& right,
                   VMOperand& out)
{
    const double a = VM_OperandAsDouble(left);
    const double b = VM_OperandAsDouble(right);
    out.form = VMForm::Double;
    switch (opcode)
    {
    case OP_ADD:
        out.d = a + b;
        return Outcome::Done;
    case OP_SUB:
        out.d = a - b;
        return Outcome::Done;
    case OP_MUL:
        out.d = a * b;
        return Outcome::Done;
    case OP_DIV:
        // No zero check here: under IEEE rules 1.0 / 0.0 gives infinity, whereas the integer pairs
        // report a division by zero.
        out.d = a / b;
        return Outcome::Done;
    case OP_REM:
    {
        // OP_REM yields the whole quotient, not what is left over: 7.0 rem 2.0 is 3.0. The test is
        // made on the converted divisor, because that is the value used to divide.
        const int64_t divisor = VM_TruncateToInt64(b);
        if (divisor == 0) return Outcome::DivideByZero;
        out.d = static_cast<double>(Quotient64(VM_TruncateToInt64(a), divisor));
        return Outcome::Done;
    }
    case OP_MOD:
        // Divisors closer to zero than kModEpsilon count as zero. The result of fmod takes the
        // sign of the left operand, so -7.0 mod 3.0 is -1.0.
        if (std::fabs(b) < kModEpsilon) return Outcome::DivideByZero;
        out.d = std::fmod(a, b);
        return Outcome::Done;
    case OP_AND:
        out.d = static_cast<double>(VM_TruncateToInt64(a) & VM_TruncateToInt64(b));
        return Outcome::Done;
    case OP_OR:
        out.d = static_cast<double>(VM_TruncateToInt64(a) | VM_TruncateToInt64(b));
        return Outcome::Done;
    case OP_XOR:
        out.d = static_cast<double>(VM_TruncateToInt64(a) ^ VM_TruncateToInt64(b));
        return Outcome::Done;
    case OP_SHL:
    {
        const int64_t count = VM_TruncateToInt64(b);
        // The left operand's form sets the width and the mask on the count. An int32 1 shifted by
        // 33.0 uses 33 & 31 = 1 and gives 2.0; a double 1.0 shifted by 33.0 stays in 64 bits and
        // gives 8589934592.0. Shifting unsigned values keeps bits moved into the sign from being a
        // signed overflow.
        if (left.form == VMForm::Int32)
            out.d = static_cast<int32_t>(static_cast<uint32_t>(left.i) << (count & 31));
        else
            out.d = static_cast<double>(
                static_cast<int64_t>(static_cast<uint64_t>(VM_TruncateToInt64(a)) << (count & 63)));
        return Outcome::Done;
    }
    case OP_SHR:
    {
        const int64_t count = VM_TruncateToInt64(b);
        const bool unsignedResult = (word & kVMShiftUnsigned) != 0;
        if (left.form == VMForm::Int32)
        {
            // An arithmetic shift whose bits are then read as unsigned: int32 -8 shifted by 1.0 is
            // -4, which becomes 4294967292.0. The unsigned flag clears the top bit after the
            // shift, giving 2147483644.0.
            uint32_t shifted = static_cast<uint32_t>(left.i >> (count & 31));
            if (unsignedResult) shifted &= 0x7FFFFFFFu;
            out.d = shifted;
        }
        else
        {
            uint64_t shifted = static_cast<uint64_t>(VM_TruncateToInt64(a) >> (count & 63));
            if (unsignedResult) shifted &= ~(uint64_t{1} << 63);
            out.d = static_cast<double>(shifted);
        }
        return Outcome::Done;
    }
    default:
        return Outcome::Unlisted;
    }
}

// Used when one side is an int64 and neither is a double, string or bool; the other side is
// widened. Add, sub and mul run on unsigned values so that overflow wraps instead of being
// undefined.
Outcome Int64Pair(uint32_t opcode, uint32_t word, const VMOperand& left, const VMOperand& right,
                  VMOperand& out)
{
    const int64_t a = VM_OperandAsInt64(left);
    const int64_t b = VM_OperandAsInt64(right);
    const uint64_t ua = static_cast<uint64_t>(a);
    const uint64_t ub = static_cast<uint64_t>(b);
    out.form = VMForm::Int64;
    switch (opcode)
    {
    case OP_ADD:
        out.l = static_cast<int64_t>(ua + ub);
        return Outcome::Done;
    case OP_SUB:
        out.l = static_cast<int64_t>(ua - ub);
        return Outcome::Done;
    case OP_MUL:
        out.l = static_cast<int64_t>(ua * ub);
        return Outcome::Done;
    case OP_DIV:
    case OP_REM:
    case OP_MOD:
        if (b == 0) return Outcome::DivideByZero;
        // The three divisions leave as doubles although they are computed in integers: 7 div 2 is
        // 3.0, and 7 mod 2 is 1.0.
        out.form = VMForm::Double;
        out.d = static_cast<double>(opcode == OP_MOD ? Remainder64(a, b) : Quotient64(a, b));
        return Outcome::Done;
    case OP_AND:
        out.l = a & b;
        return Outcome::Done;
    case OP_OR:
        out.l = a | b;
        return Outcome::Done;
    case OP_XOR:
        out.l = a ^ b;
        return Outcome::Done;
    case OP_SHL:
        // A left shift also changes the form to double, while the right shift below keeps int64.
        out.form = VMForm::Double;
        out.d = static_cast<double>(static_cast<int64_t>(ua << (b & 63)));
        return Outcome::Done;
    case OP_SHR:
        out.l = a >> (b & 63);
        // Clears the sign bit after the arithmetic shift, so the result can't be negative: -8
        // shifted by 2 is -2 and then becomes 0x7FFFFFFFFFFFFFFE.
        if ((word & kVMShiftUnsigned) != 0) out.l &= INT64_MAX;
        return Outcome::Done;
    default:
        return Outcome::Unlisted;
    }
}

// Both operands are int32 and the result stays int32 for every opcode, wrapping on overflow:
// 2147483647 + 1 gives -2147483648.
Outcome Int32Pair(uint32_t opcode, uint32_t word, int32_t a, int32_t b, VMOperand& out)
{
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    out.form = VMForm::Int32;
    switch (opcode)
    {
    case OP_ADD:
        out.i = static_cast<int32_t>(ua + ub);
        return Outcome::Done;
    case OP_SUB:
        out.i = static_cast<int32_t>(ua - ub);
        return Outcome::Done;
    case OP_MUL:
        out.i = static_cast<int32_t>(ua * ub);
        return Outcome::Done;
    case OP_DIV:
    case OP_REM:
        if (b == 0) return Outcome::DivideByZero;
        // Div and rem share the truncated quotient: 7 by 2 is 3 and -7 by 2 is -3. Dividing in 64
        // bits lets -2147483648 by -1 give 2147483648 without overflow, and the cast then wraps it
        // back to -2147483648.
        out.i = static_cast<int32_t>(Quotient64(a, b));
        return Outcome::Done;
    case OP_MOD:
        if (b == 0) return Outcome::DivideByZero;
        out.i = static_cast<int32_t>(Remainder64(a, b));
        return Outcome::Done;
    case OP_AND:
        out.i = a & b;
        return Outcome::Done;
    case OP_OR:
        out.i = a | b;
        return Outcome::Done;
    case OP_XOR:
        out.i = a ^ b;
        return Outcome::Done;
    case OP_SHL:
        // The mask keeps the count within 0 to 31, since shifting by the full width is undefined;
        // a count of 33 shifts by 1.
        out.i = static_cast<int32_t>(ua << (b & 31));
        return Outcome::Done;
    case OP_SHR:
        out.i = a >> (b & 31);
        if ((word & kVMShiftUnsigned) != 0) out.i &= INT32_MAX;
        return Outcome::Done;
    default:
        return Outcome::Unlisted;
    }
}

// The order of the tests is the ranking of the forms: string, bool, double, int64, then int32.
// Int32 6 and int64 3 therefore go to Int64Pair and give int64 2, while any double on either side
// makes the computation a real one.
Outcome Compute(uint32_t opcode, uint32_t word, const VMOperand& left, const VMOperand& right, VMOperand& out)
{
    if (left.form == VMForm::String || right.form == VMForm::String)
        return StringPair(opcode, left, right, out);
    if (left.form == VMForm::Bool || right.form == VMForm::Bool)
    {
        if (!IsBitwise(opcode)) return Outcome::Unlisted;
        if (left.form == VMForm::Bool && right.form == VMForm::Bool)
            return BoolPair(opcode, left, right, out);
        // A bool mixes with a double, through DoublePair, but not with an int32 or int64.
        if (left.form != VMForm::Double && right.form != VMForm::Double) return Outcome::Unlisted;
    }
    if (left.form == VMForm::Double || right.form == VMForm::Double)
        return DoublePair(opcode, word, left, right, out);
    if (left.form == VMForm::Int64 || right.form == VMForm::Int64)
        return Int64Pair(opcode, word, left, right, out);
    return Int32Pair(opcode, word, left.i, right.i, out);
}

uint8_t* BinarySlow(uint32_t opcode, uint32_t word, uint8_t* sp, VMFrame* frame)
{
    // The object model's result is a whole value, larger than two 4-byte operands.
    if (VM_IsObjectModelForm(opcode, word))
        return VM_GrowStack(VM_ObjectModelBinary(opcode, word, sp, frame), frame);
    const uint32_t rightType = VM_Type1(word);
    const uint32_t leftType = VM_Type2(word);
    const uint32_t rightSize = VM_TypeSize(rightType);
    // Both entries are checked before either is read. The left one's position depends on the size
    // of the right one, so the right entry is tested first.
    if (!VM_EntryIs(frame, sp, rightType) || !VM_EntryIs(frame, sp + rightSize, leftType))
        return VM_MissingEntries(frame, sp, HandlerName(opcode));
    uint8_t* leftEntry = sp + rightSize;
    VMOperand right;
    VMOperand left;
    // The right operand is resolved first, so when both are unacceptable the message concerns the
    // right one.
    if (!Resolve(frame, opcode, true, rightType, sp, right)) return sp;
    if (!Resolve(frame, opcode, false, leftType, leftEntry, left)) return sp;
    VMOperand result;
    const Outcome outcome = Compute(opcode, word, left, right, result);
    if (outcome == Outcome::DivideByZero)
    {
        VM_Error(frame, "%s :: Divide by zero", HandlerName(opcode));
        return sp;
    }
    if (outcome == Outcome::Unlisted)
    {
        ReportExecutionError(frame, opcode);
        return sp;
    }
    // The entries are released after Compute, because the operands may still refer to strings that
    // the entries hold.
    VM_ReleaseEntry(sp, rightType);
    VM_ReleaseEntry(leftEntry, leftType);
    // The push starts behind the left entry, which drops both operands. With an 8-byte right and a
    // 4-byte left entry, leftEntry is sp + 8 and the result goes below sp + 12.
    return VM_PushResult(frame, leftEntry + VM_TypeSize(leftType), result, left, right);
}

// A null from a fast path means that it didn't handle the operands, and the next path gets them.
// The compile-time test leaves the text join out of every instantiation but add.
template <uint32_t kOpcode> uint8_t* Binary(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    if (uint8_t* fast = VM_FastBinary<kOpcode>(word, sp, frame)) return fast;
    if constexpr (kOpcode == OP_ADD)
        if (uint8_t* joined = VM_FastJoinTexts(word, sp, frame)) return joined;
    return BinarySlow(kOpcode, word, sp, frame);
}

// ---- neg and not in classic mode ----

bool ResolveUnary(VMFrame* frame, uint32_t opcode, uint32_t type, const uint8_t* entry)
{
    const char* name = HandlerName(opcode);
    if (type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING)
    {
        VM_Error(frame, "%s :: %s", name, kStringProblem);
        return false;
    }
    // Other plain entry types have no kind to check and are accepted here.
    if (type != VM_TYPE_VARIABLE) return true;
    const uint32_t kind = VM_Read<ScriptValue>(entry).Kind();
    // Passing true for the right side has no effect on neg and not: strings are refused on both
    // sides for opcodes other than add, mul, div, rem and mod.
    const char* problem = VariableProblem(opcode, true, kind);
    if (problem == nullptr) return true;
    // Neg passes the exact problem on. Not has texts of its own, and a pointer or undefined value
    // is reported as "Malformed variable" there.
    if (opcode == OP_NEG)
        VM_Error(frame, "DoNeg :1: %s", problem);
    else if (kind == VALUE_KIND_STRING)
        VM_Error(frame, "DoNot :: %s", kStringProblem);
    else if (kind == VALUE_KIND_ARRAY)
        VM_Error(frame, "DoNot :: illegal array use");
    else
        VM_Error(frame, "DoNot :: Malformed variable");
    return false;
}

// For the floating-point types, where a minus sign can't overflow.
template <typename T> void NegateInPlace(uint8_t* entry)
{
    VM_Write(entry, static_cast<T>(-VM_Read<T>(entry)));
}

// Subtracts from zero in the unsigned type, because negating the smallest signed value directly is
// undefined; here -2147483648 stays -2147483648.
template <typename T> void WrapNegateInPlace(uint8_t* entry)
{
    using Unsigned = std::make_unsigned_t<T>;
    VM_Write(entry, static_cast<T>(Unsigned{0} - static_cast<Unsigned>(VM_Read<T>(entry))));
}

// Negates inside the variable and keeps its kind. ResolveUnary has let through real, bool, int32
// and int64 kinds, so the last branch serves real and bool, both through the real field.
void NegateValue(uint8_t* entry)
{
    ScriptValue value = VM_Read<ScriptValue>(entry);
    if (value.Kind() == VALUE_KIND_INT32)
        value.v32 = static_cast<int32_t>(0u - static_cast<uint32_t>(value.v32));
    else if (value.Kind() == VALUE_KIND_INT64)
        value.v64 = static_cast<int64_t>(0u - static_cast<uint64_t>(value.v64));
    else
        value.real = -value.real;
    VM_Write(entry, value);
}

void ComplementValue(uint8_t* entry)
{
    ScriptValue value = VM_Read<ScriptValue>(entry);
    if (value.Kind() == VALUE_KIND_INT32)
        value.v32 = ~value.v32;
    else if (value.Kind() == VALUE_KIND_INT64)
        value.v64 = ~value.v64;
    else
        value.real = static_cast<double>(~VM_TruncateToInt64(value.real));
    VM_Write(entry, value);
}

// Each case writes back the type it read, so the entry keeps its size and the stack pointer is
// returned unchanged.
uint8_t* Unary(uint32_t opcode, uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const uint32_t type = VM_Type1(word);
    if (!VM_EntryIs(frame, sp, type)) return VM_MissingEntries(frame, sp, HandlerName(opcode));
    if (!ResolveUnary(frame, opcode, type, sp)) return sp;
    const bool negate = opcode == OP_NEG;
    switch (type)
    {
    case VM_TYPE_DOUBLE:
        if (negate)
            NegateInPlace<double>(sp);
        else
            VM_Write(sp, static_cast<double>(~VM_TruncateToInt64(VM_Read<double>(sp))));
        break;
    case VM_TYPE_FLOAT:
        if (negate)
            NegateInPlace<float>(sp);
        else
            VM_Write(sp, static_cast<float>(~VM_TruncateToInt32(VM_Read<float>(sp))));
        break;
    case VM_TYPE_INT32:
        if (negate)
            WrapNegateInPlace<int32_t>(sp);
        else
            VM_Write(sp, ~VM_Read<int32_t>(sp));
        break;
    // Not is logical for a bool entry: 0 becomes 1 and anything else 0. Neg treats it as an int32,
    // so 1 becomes -1.
    case VM_TYPE_BOOL:
        if (negate)
            WrapNegateInPlace<int32_t>(sp);
        else
            VM_Write(sp, int32_t{VM_Read<int32_t>(sp) == 0});
        break;
    case VM_TYPE_INT64:
        if (negate)
            WrapNegateInPlace<int64_t>(sp);
        else
            VM_Write(sp, ~VM_Read<int64_t>(sp));
        break;
    case VM_TYPE_VARIABLE:
        if (negate)
            NegateValue(sp);
        else
            ComplementValue(sp);
        break;
    // Types without a case keep their value and raise no error.
    default:
        break;
    }
    return sp;
}

} // namespace

// The two-operand handlers differ just in the opcode they fix at compile time, which selects the
// fast path, the computation and the name in messages. They return the new stack pointer and
// ignore the unnamed third argument.
uint8_t* DoMul(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_MUL>(word, sp, frame);
}
uint8_t* DoDiv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_DIV>(word, sp, frame);
}
uint8_t* DoRem(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_REM>(word, sp, frame);
}
uint8_t* DoMod(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_MOD>(word, sp, frame);
}
uint8_t* DoAdd(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_ADD>(word, sp, frame);
}
uint8_t* DoSub(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_SUB>(word, sp, frame);
}
uint8_t* DoAnd(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_AND>(word, sp, frame);
}
uint8_t* DoOr(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_OR>(word, sp, frame);
}
uint8_t* DoXor(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_XOR>(word, sp, frame);
}
uint8_t* DoShl(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_SHL>(word, sp, frame);
}
uint8_t* DoShr(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    return Binary<OP_SHR>(word, sp, frame);
}

uint8_t* DoNeg(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    // Bits 8 to 11 of the instruction word select the object-model form: any nonzero value there,
    // such as 0x0300, leaves the classic path. VM_GrowStack follows because that result may take
    // more room than the operand did.
    if (((word >> 8) & 0xF) != 0) return VM_GrowStack(VM_ObjectModelNeg(word, sp, frame), frame);
    return Unary(OP_NEG, word, sp, frame);
}

uint8_t* DoNot(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    // The same four bits decide as for neg; with all of them zero, the entry is complemented in
    // place.
    if (((word >> 8) & 0xF) != 0) return VM_GrowStack(VM_ObjectModelNot(word, sp, frame), frame);
    return Unary(OP_NOT, word, sp, frame);
}
