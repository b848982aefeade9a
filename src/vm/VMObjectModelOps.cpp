// The object-model forms of the value-computing instructions. Operands are
// read as values; an unset operand raises a ReferenceError and a failed
// conversion a TypeError, after which both operands are gone and nothing is
// pushed.

#include "vm/VMObjectModelOps.h"

#include <cmath>
#include <cstring>

#include "core/CompiledUnit.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsObject.h"
#include "vm/VMExec.h"
#include "vm/VMFormat.h"
#include "vm/VMHandlers.h"
#include "vm/VMOperand.h"

namespace
{

// Bits of the instruction word: the first makes OP_SHR fill with zeros instead of the sign, the
// second makes conv answer a boolean instead of a number.
constexpr uint32_t kShiftUnsigned = 0x8000;
constexpr uint32_t kConvToBoolean = 0x100;

// The texts of one instruction: its unset operands, then its operands that do
// not convert to numbers.
struct OperatorTexts
{
    const char* leftUnset;
    const char* rightUnset;
    // Add mode 1 also throws these two when an operand fails to convert to a string.
    const char* leftNumber;
    const char* rightNumber;
};

// The table is indexed by the opcode's distance from OP_MUL, so its rows must stay in opcode order
// and the empty rows must keep their places. The opcode has to lie between OP_MUL and the last
// row's, as nothing here checks it.
const OperatorTexts& TextsOf(uint32_t opcode, uint32_t word)
{
    static const OperatorTexts kAdd{"could not find variable before '+' operator",
                                    "could not find variable after '+' operator",
                                    "Could not convert left-hand-side of add operator to a number",
                                    "Could not convert right-hand-side of add operator to a number"};
    static const OperatorTexts kAddNumeric{
        "could not find variable before '+'", "could not find variable after '+'",
        "Could not convert left-hand-side of add operator to a number # 2",
        "Could not convert right-hand-side of add operator to a number # 2"};
    static const OperatorTexts kTexts[] = {
        {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
         "Could not convert left-hand-side of '*' operator to a number",
         "Could not convert right-hand-side of '*' operator to a number"},
        {"could not find lhs variable on div", "could not find lhs variable on div",
         "Could not convert left-hand-side of '/' operator to a number",
         "Could not convert right-hand-side of '/' operator to a number"},
        {"", "", "", ""}, // rem has no object-model form
        {"could not find lhs variable on mod", "could not find lhs variable on mod",
         "Could not convert left-hand-side of '%' operator to a number",
         "Could not convert right-hand-side of '%' operator to a number"},
        kAdd,
        {"could not find variable before '-'", "could not find variable after '-'",
         "Could not convert left-hand-side of subtraction operator to a number",
         "Could not convert right-hand-side of subtraction operator to a number"},
        {"could not find variable before '&'", "could not find variable after '&'",
         "DoAnd - could not convert lhs expr to a number", "DoAnd - could not convert rhs expr to a number"},
        {"could not find variable before '|'", "could not find variable after '|'",
         "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
        {"could not find variable before '^'", "could not find variable after '^'",
         "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"},
        {"", "", "", ""}, // neg
        {"", "", "", ""}, // not
        {"could not find variable before '<<'", "could not find variable after '<<'",
         "DoShl - could not convert lhs expr to a number", "DoShl - could not convert rhs expr to a number"},
        {"could not find variable before '>>'", "could not find variable after '>>'",
         "DoShr - could not convert lhs expr to a number", "DoShr - could not convert rhs expr to a number"},
    };
    // Bits 8 to 11 of the word hold the add's mode. Mode 2 has texts of its own; every other mode
    // uses the table's row.
    if (opcode == OP_ADD && ((word >> 8) & 0xF) == 2) return kAddNumeric;
    return kTexts[opcode - OP_MUL];
}

// Unset is not the same as undefined: an undefined operand passes this test and goes on to the
// conversions.
bool IsUnset(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_UNSET;
}

// The operands of a two-operand instruction, read in place (the entries keep
// what they hold until they are released).
struct Pair
{
    // The stack grows downwards and the right operand was pushed last, so it lies at the stack
    // pointer with the left one directly above it.
    uint32_t rightType;
    uint32_t leftType;
    uint8_t* left = nullptr; // the left entry
    // This becomes the stack pointer once both entries are released.
    uint8_t* end = nullptr;  // above both entries
    ScriptValue rightValue;
    ScriptValue leftValue;
};

// An undefined operand is accepted without asking the stack's tags; any other type must match the
// entry found at `at`.
bool HoldsEntry(const VMFrame* frame, const uint8_t* at, uint32_t type)
{
    return type == VM_TYPE_UNDEFINED || VM_EntryIs(frame, at, type);
}

// The types that read as values.
bool Readable(uint32_t type)
{
    // The range test rests on the numbering of the types: one added below VM_TYPE_DEBUG_STRING is
    // taken as readable too.
    return type <= VM_TYPE_DEBUG_STRING || type == VM_TYPE_UNDEFINED;
}

// Checks everything before it reads, and releases nothing, so a false answer leaves the stack as
// it was for the caller to report.
bool ReadPair(uint32_t word, uint8_t* sp, VMFrame* frame, Pair& pair)
{
    pair.rightType = VM_Type1(word);
    pair.leftType = VM_Type2(word);
    if (!Readable(pair.rightType) || !Readable(pair.leftType)) return false;
    if (!HoldsEntry(frame, sp, pair.rightType)) return false;
    // The right entry's size decides where the left one begins: a whole value on the right puts it
    // at sp + 16.
    pair.left = sp + VM_TypeSize(pair.rightType);
    if (!HoldsEntry(frame, pair.left, pair.leftType)) return false;
    VM_ReadImmediate(&pair.rightValue, pair.rightType, sp);
    // VM_ReadImmediate answers the address past what it read, which for the left operand is the
    // end of the pair.
    pair.end = const_cast<uint8_t*>(VM_ReadImmediate(&pair.leftValue, pair.leftType, pair.left));
    return true;
}

// Call this only after the pair's values have been copied into UnitValues: the release may free
// what they point to. Answers the stack pointer without the two operands.
uint8_t* ReleasePair(const Pair& pair, uint8_t* sp)
{
    VM_ReleaseEntry(sp, pair.rightType);
    VM_ReleaseEntry(pair.left, pair.leftType);
    return pair.end;
}

// A thrown exception ends the run unless a handler took it.
void AfterThrow(VMFrame* frame)
{
    if (!JS_ExceptionUnwinding()) VM_StopRun(frame);
}

// `above` is the stack pointer with the operands already released; it is handed back so that a
// handler can return this call's answer directly.
uint8_t* Throw(VMFrame* frame, uint8_t* above, void (*thrower)(const char*), const char* message)
{
    thrower(message);
    AfterThrow(frame);
    return above;
}

// A conversion's answer: 0 goes on; 1 throws the TypeError; 2 (an exception
// already pending) ends the instruction.
bool Converted(int code, VMFrame* frame, const char* failure)
{
    // Callers chain these calls with ||, so once the left operand fails the right one is not
    // converted and no second exception is raised.
    if (code == 0) return true;
    if (code == 1) JS_ThrowTypeError(failure);
    AfterThrow(frame);
    return false;
}

// A number goes back as a whole value and not as a bare double, so what follows has to read it as
// VM_TYPE_VARIABLE.
uint8_t* PushReal(VMFrame* frame, uint8_t* above, double value)
{
    return VM_Push(frame, above, ScriptValue::Real(value), VM_TYPE_VARIABLE);
}

// add mode 1: primitives first; a string on either side joins the texts.
uint8_t* AddValues(VMFrame* frame, const ScriptValue& left, const ScriptValue& right, uint8_t* above,
                   const OperatorTexts& texts)
{
    UnitValue leftPrimitive;
    UnitValue rightPrimitive;
    if (!Converted(F_JS_ToPrimitive(&leftPrimitive, left, kHintNone), frame,
                   "Could not convert left-hand-side of add operator to a primitive") ||
        !Converted(F_JS_ToPrimitive(&rightPrimitive, right, kHintNone), frame,
                   "Could not convert right-hand-side of add operator to a primitive"))
        return above;
    // The test is made on the primitives, so an object that turns into a string joins as well. For
    // 1 and "2" both become texts and give "12"; for 1 and 2 neither is a string and the sum below
    // gives 3.
    if (leftPrimitive.Kind() == VALUE_KIND_STRING || rightPrimitive.Kind() == VALUE_KIND_STRING)
    {
        UnitValue leftText;
        UnitValue rightText;
        if (!Converted(F_JS_ToString(&leftText, leftPrimitive), frame, texts.leftNumber) ||
            !Converted(F_JS_ToString(&rightText, rightPrimitive), frame, texts.rightNumber))
            return above;
        SharedString* joined = VM_ConcatStrings(leftText.str, rightText.str);
        if (joined == nullptr)
        {
            VM_Error(frame, "DoAdd :: Execution Error");
            return above;
        }
        // A plain ScriptValue, unlike a UnitValue, drops no reference when it goes out of scope,
        // so the joined text stays alive for the entry pushed here.
        ScriptValue value;
        value.str = joined;
        value.kind = VALUE_KIND_STRING;
        return VM_Push(frame, above, value, VM_TYPE_VARIABLE);
    }
    UnitValue a;
    UnitValue b;
    if (!Converted(F_JS_ToNumber(&a, leftPrimitive), frame, texts.leftNumber) ||
        !Converted(F_JS_ToNumber(&b, rightPrimitive), frame, texts.rightNumber))
        return above;
    return PushReal(frame, above, a.real + b.real);
}

// Plain double arithmetic without a test for zero: 5 / 0 gives infinity and fmod with a zero
// divisor gives NaN. The remainder takes the sign of the left operand, so -7 and 3 give -1.
double NumberOperation(uint32_t opcode, double a, double b)
{
    switch (opcode)
    {
    case OP_ADD:
        return a + b;
    case OP_SUB:
        return a - b;
    case OP_MUL:
        return a * b;
    case OP_DIV:
        return a / b;
    default:
        return std::fmod(a, b);
    }
}

// `a` and `ua` are the same 32 bits of the left operand, signed and unsigned. `count` is the right
// operand for every opcode, a shift count only for the shifts.
double BitOperation(uint32_t opcode, uint32_t word, int32_t a, uint32_t ua, uint32_t count)
{
    switch (opcode)
    {
    case OP_AND:
        return a & static_cast<int32_t>(count);
    case OP_OR:
        return a | static_cast<int32_t>(count);
    case OP_XOR:
        return a ^ static_cast<int32_t>(count);
    case OP_SHL:
        // The shift is done unsigned and its bits are then read as signed, so 1 << 31 gives
        // -2147483648. Only the low five bits of the count matter: 33 shifts by 1.
        return static_cast<int32_t>(ua << (count & 31));
    default:
        // For -8 shifted by 1 the unsigned form gives 2147483644, while the signed form below
        // gives -4.
        if ((word & kShiftUnsigned) != 0) return ua >> (count & 31);
        return a >> (count & 31);
    }
}

uint8_t* BitValues(uint32_t opcode, uint32_t word, VMFrame* frame, const ScriptValue& left,
                   const ScriptValue& right, uint8_t* above, const OperatorTexts& texts)
{
    UnitValue a;
    UnitValue b;
    // Only the unsigned right shift reads its left operand as unsigned; the right operand is read
    // so for both right shifts. The left is converted first, and its failure ends the instruction
    // before the right is touched.
    const bool logical = opcode == OP_SHR && (word & kShiftUnsigned) != 0;
    const int leftCode = logical ? F_JS_ToUint32(&a, left) : F_JS_ToInt32(&a, left);
    if (!Converted(leftCode, frame, texts.leftNumber)) return above;
    const int rightCode = opcode == OP_SHR ? F_JS_ToUint32(&b, right) : F_JS_ToInt32(&b, right);
    if (!Converted(rightCode, frame, texts.rightNumber)) return above;
    // The cast goes through int64_t because converting a negative double straight to uint32_t is
    // undefined; this way -1.0 becomes 0xFFFFFFFF. Signed and unsigned conversions thus end as the
    // same kind of bit pattern.
    const auto count = static_cast<uint32_t>(static_cast<int64_t>(b.real));
    const auto ua = static_cast<uint32_t>(static_cast<int64_t>(a.real));
    return PushReal(frame, above, BitOperation(opcode, word, static_cast<int32_t>(ua), ua, count));
}

// The value at the top of the stack as one operand, for neg, not and conv;
// null when the stack holds no such entry.
uint8_t* ReadTop(uint32_t type, uint8_t* sp, VMFrame* frame, ScriptValue& value)
{
    // A null answer has released nothing. Otherwise the answer is the address above the entry,
    // which the caller uses as the stack pointer after releasing it.
    if (!Readable(type) || !HoldsEntry(frame, sp, type)) return nullptr;
    return const_cast<uint8_t*>(VM_ReadImmediate(&value, type, sp));
}

// Unlike a number, a truth value goes back as a 32-bit integer tagged as a boolean, not as a whole
// value.
uint8_t* PushBool(VMFrame* frame, uint8_t* above, bool truth)
{
    return VM_Push(frame, above, int32_t{truth}, VM_TYPE_BOOL);
}

// The relational comparisons: undefined (a NaN) is false for < and >, and
// counts with true against <= and >=.
bool Relational(uint32_t kind, const ScriptValue& left, const ScriptValue& right, VMFrame* frame, bool& truth)
{
    UnitValue result;
    int code = 0;
    // Expects a kind from 7 to 10. The compare asks whether its first value is less than its
    // second, so 8 swaps the operands to get "greater", while 9 and 10 ask the opposite question
    // and have the answer negated below.
    if (kind == 7) code = JS_RelationalCompare(&result, left, right, true);
    if (kind == 8) code = JS_RelationalCompare(&result, right, left, true);
    if (kind == 9) code = JS_RelationalCompare(&result, right, left, false);
    if (kind == 10) code = JS_RelationalCompare(&result, left, right, true);
    // The compare reports failure only by its code, so no text is thrown here; the pending
    // exception is just followed up.
    if (code != 0)
    {
        AfterThrow(frame);
        return false;
    }
    const bool isTrue = result.Kind() != VALUE_KIND_UNDEFINED && result.real != 0.0;
    const bool isUndefined = result.Kind() == VALUE_KIND_UNDEFINED;
    // For 2 <= 3, kind 9 asks whether 3 < 2, gets false and answers true. With a NaN the result is
    // undefined, which makes all four kinds false.
    truth = kind <= 8 ? isTrue : !(isTrue || isUndefined);
    return true;
}

bool In(const ScriptValue& left, const ScriptValue& right, VMFrame* frame, bool& truth)
{
    // The right side is tested before the left is converted, so a wrong right operand raises its
    // error without running that conversion.
    if (right.Kind() != VALUE_KIND_OBJECT || right.obj == nullptr)
    {
        JS_ThrowTypeError("right-hand side of in operator must be an object");
        AfterThrow(frame);
        return false;
    }
    UnitValue name;
    if (!Converted(F_JS_ToString(&name, left), frame,
                   "could not convert left-hand side of in operator to a string"))
        return false;
    UnitValue property;
    // A name without text is looked up as the empty string.
    const char* text = name.GetText();
    JS_GetProperty(right.obj, &property, text != nullptr ? text : "");
    // What counts is whether the property is there, not whether its value is true: one that holds
    // 0 still answers true.
    truth = !JS_IsAbsent(property);
    return true;
}

struct SetTexts
{
    const char* leftUnset;
    const char* rightUnset;
};

// The kinds are split at the same places as the branches in VM_ObjectModelSet: up to 10
// relational, 11 in, 12 and 13 equality, 14 strict equality, anything higher strict inequality. A
// change to one needs the same change in the other.
SetTexts SetTextsOf(uint32_t kind)
{
    if (kind <= 10)
        return {"could not find lhs variable on assignment", "could not find lhs variable on assignment"};
    if (kind == 11) return {"could not find variable before 'in'", "could not find variable after 'in'"};
    if (kind <= 13)
        return {"could not find variable before comparison", "could not find variable after comparison"};
    if (kind == 14) return {"could not find variable before '==='", "could not find variable after '==='"};
    return {"could not find variable before '!=='", "could not find variable after '!=='"};
}

} // namespace

// Reads both operands, copies them, releases their entries, then picks the operation: add mode 1
// may join texts, opcodes from OP_AND on work on 32-bit integers, and the rest work on doubles.
// Answers the new stack pointer on every path.
uint8_t* VM_ObjectModelBinary(uint32_t opcode, uint32_t word, uint8_t* sp, VMFrame* frame)
{
    Pair pair;
    if (!ReadPair(word, sp, frame, pair)) return VM_MissingEntries(frame, sp, "DoBinary");
    const OperatorTexts& texts = TextsOf(opcode, word);
    // The operands' values stay readable until the entries are released, so
    // the operation works on copies that hold their own references.
    UnitValue left(pair.leftValue);
    UnitValue right(pair.rightValue);
    // The entries go before anything can throw, so every return below can answer `above` without
    // cleaning up.
    uint8_t* above = ReleasePair(pair, sp);
    // The left operand is tested first, so when both are unset its text is the one thrown.
    if (IsUnset(left)) return Throw(frame, above, JS_ThrowReferenceError, texts.leftUnset);
    if (IsUnset(right)) return Throw(frame, above, JS_ThrowReferenceError, texts.rightUnset);
    // Must be taken before the number conversion at the end, which would lose the text of a string
    // operand.
    if (opcode == OP_ADD && ((word >> 8) & 0xF) == 1) return AddValues(frame, left, right, above, texts);
    // Relies on the opcode order: multiplication to subtraction lie below OP_AND, the bit
    // operations and shifts at or above it.
    if (opcode >= OP_AND) return BitValues(opcode, word, frame, left, right, above, texts);
    UnitValue a;
    UnitValue b;
    if (!Converted(F_JS_ToNumber(&a, left), frame, texts.leftNumber) ||
        !Converted(F_JS_ToNumber(&b, right), frame, texts.rightNumber))
        return above;
    return PushReal(frame, above, NumberOperation(opcode, a.real, b.real));
}

// Mode 2 of the word is unary plus, which converts to a number and keeps the sign: the text "3"
// gives 3 there and -3 in the other modes.
uint8_t* VM_ObjectModelNeg(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const uint32_t type = VM_Type1(word);
    ScriptValue read;
    uint8_t* above = ReadTop(type, sp, frame, read);
    if (above == nullptr) return VM_MissingEntries(frame, sp, "DoNeg");
    const bool plus = ((word >> 8) & 0xF) == 2;
    // The copy holds its own reference and must be made before the entry is released.
    UnitValue value(read);
    VM_ReleaseEntry(sp, type);
    if (IsUnset(value))
        return Throw(frame, above, JS_ThrowReferenceError,
                     plus ? "could not find lhs variable in unary - #2"
                          : "could not find lhs variable in unary-");
    UnitValue number;
    if (!Converted(F_JS_ToNumber(&number, value), frame, "Unary - could not convert expr to a number"))
        return above;
    const double x = number.real;
    // A NaN is pushed as it came, without flipping its sign; a zero does change to negative zero.
    return PushReal(frame, above, plus || std::isnan(x) ? x : -x);
}

// Mode 2 is the bitwise not, which pushes a number; any other mode is the logical not, which
// pushes a boolean.
uint8_t* VM_ObjectModelNot(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const uint32_t type = VM_Type1(word);
    ScriptValue read;
    uint8_t* above = ReadTop(type, sp, frame, read);
    if (above == nullptr) return VM_MissingEntries(frame, sp, "DoNot");
    const bool bitwise = ((word >> 8) & 0xF) == 2;
    UnitValue value(read);
    VM_ReleaseEntry(sp, type);
    if (IsUnset(value))
        return Throw(frame, above, JS_ThrowReferenceError,
                     bitwise ? "could not find lhs variable in binary not"
                             : "could not find lhs variable in logical not");
    // JS_ToBoolean gives its answer directly, so the logical form has no conversion failure to
    // handle.
    if (!bitwise) return PushBool(frame, above, !JS_ToBoolean(value));
    UnitValue number;
    if (!Converted(F_JS_ToInt32(&number, value), frame, "Unary ~ could not convert expr to a number"))
        return above;
    // The number is already within the 32-bit signed range, so the direct cast is exact: 5 gives
    // -6.
    return PushReal(frame, above, ~static_cast<int32_t>(number.real));
}

uint8_t* VM_ObjectModelConv(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const uint32_t type = VM_Type1(word);
    ScriptValue read;
    uint8_t* above = ReadTop(type, sp, frame, read);
    if (above == nullptr) return VM_MissingEntries(frame, sp, "DoConv");
    UnitValue value(read);
    VM_ReleaseEntry(sp, type);
    if (IsUnset(value))
        return Throw(frame, above, JS_ThrowReferenceError, "could not find lhs variable on conv");
    // The result can take more bytes than the operand it replaces, a whole value's 16 against an
    // integer's 4, so the stack is given the chance to grow after the push. The pointer
    // VM_GrowStack answers is the one to return. Paths that throw push nothing and skip this.
    if ((word & kConvToBoolean) != 0) return VM_GrowStack(PushBool(frame, above, JS_ToBoolean(value)), frame);
    UnitValue number;
    if (!Converted(F_JS_ToNumber(&number, value), frame, "DoConv - could not convert expr to a number"))
        return above;
    return VM_GrowStack(PushReal(frame, above, number.real), frame);
}

// Bits 8 to 11 choose the comparison. Operands are handled as in VM_ObjectModelBinary, and every
// comparison that completes leaves its answer in `truth` for the single push at the end; one that
// fails returns with nothing pushed.
uint8_t* VM_ObjectModelSet(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    const uint32_t kind = (word >> 8) & 0xF;
    Pair pair;
    if (!ReadPair(word, sp, frame, pair)) return VM_MissingEntries(frame, sp, "DoSet");
    UnitValue left(pair.leftValue);
    UnitValue right(pair.rightValue);
    uint8_t* above = ReleasePair(pair, sp);
    const SetTexts texts = SetTextsOf(kind);
    if (IsUnset(left)) return Throw(frame, above, JS_ThrowReferenceError, texts.leftUnset);
    if (IsUnset(right)) return Throw(frame, above, JS_ThrowReferenceError, texts.rightUnset);
    bool truth = false;
    if (kind <= 10)
    {
        if (!Relational(kind, left, right, frame, truth)) return above;
    }
    else if (kind == 11)
    {
        if (!In(left, right, frame, truth)) return above;
    }
    else if (kind <= 13)
    {
        UnitValue equal;
        // A nonzero code means the comparison itself failed, for which no text is thrown here.
        if (JS_Equals(&equal, left, right) != 0)
        {
            AfterThrow(frame);
            return above;
        }
        // Kind 13 is the negation of 12: for 3 and 3 `equal` is true, so 12 answers true and 13
        // false.
        truth = (equal.real != 0.0) == (kind == 12);
    }
    else
    {
        // Strict comparison answers a plain bool and has no failure path; any kind but 14 gets it
        // negated.
        truth = JS_StrictEquals(left, right) == (kind == 14);
    }
    return PushBool(frame, above, truth);
}
