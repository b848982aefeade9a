#pragma once
// The shapes of instruction that loops spend their time on, each taken in a
// few machine instructions: plain constants pushed, the top number copied,
// int32 and double pairs added, compared and so on. Each answers the new stack
// pointer, or null when the instruction is not of its shape; the handlers
// try them first, and the dispatch loop takes them without a call.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/MathEpsilon.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "vm/VMExec.h"
#include "vm/VMFormat.h"
#include "vm/VMFrame.h"

// A classic comparison (kinds 1 to 6) of two reals by their difference,
// left - right, with the math epsilon as the tolerance. Tests in turn rather
// than a switch: the kind of a loop's comparison never changes, and a jump
// through a table of the kinds costs more than the branches that pass over
// the kinds before it.
// Where the difference would be held against -e, the one taken the other
// way round is held against e instead: right - left rounds to exactly
// -(left - right) but for a zero's sign, which no comparison sees, and NaN
// fails either test alike. So no kind but == loads a sign mask beside e.
[[gnu::always_inline]] inline bool VM_CompareReals(uint32_t kind, double left, double right)
{
    const double e = g_MathEpsilon;
    if (kind == 1) return right - left > e;
    if (kind == 2) return left - right <= e;
    // Within e either way in one test of the magnitude; NaN is within
    // nothing. != keeps its two tests: were it to take the magnitude too,
    // the compiler would work it out ahead of the kinds after it as well.
    if (kind == 3) return std::fabs(left - right) <= e;
    if (kind == 4) return !(right - left <= e && left - right <= e);
    if (kind == 5) return right - left <= e;
    return left - right > e;
}

// The same of a difference worked out already (d = left - right).
[[gnu::always_inline]] inline bool VM_CompareByDifference(uint32_t kind, double d)
{
    return VM_CompareReals(kind, d, 0.0);
}

// Whether `bytes` more can be pushed at sp and still leave the margin below
// them; a fast path that would need the block to grow leaves the instruction
// to its handler, which grows it.
template <typename Run>
[[gnu::always_inline]] inline bool VM_RoomFor(const Run* frame, const uint8_t* sp, uint32_t bytes)
{
    return sp - frame->stack >= kVMStackMargin + static_cast<ptrdiff_t>(bytes);
}

// push of a double, an int32 or an immediate, and push.i; null for every
// other push. The caller sees to the margin.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushNumber(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                     const Run* frame)
{
    if (VM_Opcode(word) == OP_PUSH_IMMEDIATE) return VM_Push(frame, sp, VM_Immediate16(word), VM_TYPE_INT32);
    switch (VM_Type1(word))
    {
    case VM_TYPE_DOUBLE:
        return VM_Push(frame, sp, VM_Read<double>(operand), VM_TYPE_DOUBLE);
    case VM_TYPE_INT32:
        return VM_Push(frame, sp, VM_Read<int32_t>(operand), VM_TYPE_INT32);
    case VM_TYPE_IMMEDIATE:
        return VM_Push(frame, sp, VM_Immediate16(word), VM_TYPE_INT32);
    default:
        return nullptr;
    }
}

template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPush(uint32_t word, uint8_t* sp, const uint8_t* operand,
                                                   const Run* frame)
{
    return VM_RoomFor(frame, sp, 8) ? VM_PushNumber(word, sp, operand, frame) : nullptr;
}

// The most entries dup's fast path copies at once: an element's address (its
// index and instance code) is two, a cell's value pairs a few more. A
// longer copy goes to the handler.
constexpr uint32_t kVMMostFastDupEntries = 4;

// The count of entries a dup word copies from the top, when it is its plain
// copy (no swap, no depth); 0 for every other form.
[[gnu::always_inline]] inline uint32_t VM_DupCount(uint32_t word)
{
    return (word & 0xFF00) == 0 ? (word & 0xFF) + 1 : 0;
}

// Copies the `bytes` at sp, an entry or more, below them with their tags
// as they lie, as the handler moves them; answers the copy's top. Whole
// 4-byte units: a copy of variable length is a slow string move.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_CopyEntries(const Run* frame, uint8_t* sp, uint32_t bytes)
{
    uint8_t* copy = sp - bytes;
    const uint8_t* tags = VM_TagAt(frame, sp);
    uint8_t* copyTags = VM_TagAt(frame, copy);
    for (uint32_t unit = 0; unit < bytes / 4; ++unit)
    {
        VM_Write(copy + 4 * unit, VM_Read<uint32_t>(sp + 4 * unit));
        copyTags[unit] = tags[unit];
    }
    return copy;
}

// dup of 2 to kVMMostFastDupEntries numbers or bools of `size` bytes each,
// each one the handler takes: a number or bool whose units start no string
// or whole value. Out of line: the dispatch loop's frame keeps no room for
// the copies the forms leave to the plain way.
template <typename Run>
[[gnu::noinline]] uint8_t* VM_DupEntries(uint32_t size, uint32_t count, uint8_t* sp, const Run* frame)
{
    const uint32_t bytes = size * count;
    if (!VM_RoomFor(frame, sp, bytes) || VM_StackUsed(frame, sp) < bytes) return nullptr;
    for (uint32_t entry = 0; entry < count; ++entry)
        if (!VM_PlainAt(frame, sp + entry * size, size)) return nullptr;
    return VM_CopyEntries(frame, sp, bytes);
}

// dup of up to kVMMostFastDupEntries numbers or bools from the top, their
// bytes and tags copied as the handler copies them; a longer copy goes to
// the handler.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastDup(uint32_t word, uint8_t* sp, const Run* frame)
{
    const uint32_t type = VM_Type1(word);
    const uint32_t count = VM_DupCount(word);
    if (count == 0 || count > kVMMostFastDupEntries || type > VM_TYPE_BOOL) return nullptr;
    const uint32_t size = VM_TypeSize(type);
    if (count > 1) return VM_DupEntries(size, count, sp, frame);
    if (!VM_RoomFor(frame, sp, 8) || !VM_EntryIs(frame, sp, type)) return nullptr;
    return VM_CopyEntries(frame, sp, size);
}

// The caller keeps mod's divisor away from 0 and -1.
// A copy of a whole value as the copy constructor makes it, when it is one a
// fast path may make: a plain value, or a string, whose copy counts one more
// reference. Anything else (unset, an array, an owned pointer) answers false.
[[gnu::always_inline]] inline bool VM_CopyableValue(const ScriptValue& value)
{
    // A real, what loops copy most, answers at the first test.
    const ValueKind kind = value.Kind();
    return kind == VALUE_KIND_REAL || kind == VALUE_KIND_STRING ||
           (kind != VALUE_KIND_UNSET && !VM_NeedsRelease(value));
}

// A value's flags and kind words as one 64-bit word, flags in the low half.
// Copies move the two at once: a load that spans two narrower stores still
// in flight waits for both to retire, where one of the same width as the
// store it reads is served at once. Built from the fields, not by copying
// bytes through the value's address, so that a value made in registers
// needs no place of its own on the machine stack.
[[gnu::always_inline]] inline uint64_t VM_FlagsAndKindOf(const ScriptValue& value)
{
    return (uint64_t{value.kind} << 32) | value.flags;
}

[[gnu::always_inline]] inline void VM_SetFlagsAndKind(ScriptValue& value, uint64_t word)
{
    value.flags = static_cast<uint32_t>(word);
    value.kind = static_cast<uint32_t>(word >> 32);
}

// The flags and kind word of a value's copy: the owned mark dropped, as the
// copy constructor drops it.
[[gnu::always_inline]] inline uint64_t VM_CopiedFlagsAndKindOf(const ScriptValue& value)
{
    return VM_FlagsAndKindOf(value) & ~uint64_t{VALUE_FLAG_OWNED};
}

// Pushes the bits of a value's copy, the owned mark dropped, as the copy
// constructor makes it, each word going straight from the value to the
// entry; the caller counts any reference the copy takes.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushCopyBits(const Run* view, uint8_t* sp, const ScriptValue& value)
{
    sp -= sizeof(ScriptValue);
    VM_Write(sp, value.v64);
    VM_Write(sp + offsetof(ScriptValue, flags), VM_CopiedFlagsAndKindOf(value));
    VM_SetTag(view, sp, VM_TYPE_VARIABLE, sizeof(ScriptValue));
    return sp;
}

// Pushes the copy of a value VM_CopyableValue takes.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_PushValueCopy(const Run* view, uint8_t* sp,
                                                        const ScriptValue& value)
{
    if (value.Kind() == VALUE_KIND_STRING && value.str != nullptr) ++value.str->refCount;
    return VM_PushCopyBits(view, sp, value);
}

// dup of 2 to kVMMostFastDupEntries whole values that VM_CopyableValue
// takes, out of line as VM_DupEntries is.
template <typename Run> [[gnu::noinline]] uint8_t* VM_DupValues(uint32_t count, uint8_t* sp, const Run* frame)
{
    if (!VM_RoomFor(frame, sp, count * sizeof(ScriptValue))) return nullptr;
    for (uint32_t entry = 0; entry < count; ++entry)
    {
        const uint8_t* at = sp + entry * sizeof(ScriptValue);
        if (!VM_EntryIs(frame, at, VM_TYPE_VARIABLE) || !VM_CopyableValue(VM_Read<ScriptValue>(at)))
            return nullptr;
    }
    uint8_t* copy = sp;
    for (uint32_t entry = count; entry-- > 0;)
        copy = VM_PushValueCopy(frame, copy, VM_Read<ScriptValue>(sp + entry * sizeof(ScriptValue)));
    return copy;
}

// dup of up to kVMMostFastDupEntries whole values that VM_CopyableValue
// takes (a switch keeps its value on the stack and compares copies of it),
// each copied as the handler's copy constructor copies it.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastDupValue(uint32_t word, uint8_t* sp, const Run* frame)
{
    const uint32_t count = VM_DupCount(word);
    if (count == 0 || count > kVMMostFastDupEntries) return nullptr;
    if (count > 1) return VM_DupValues(count, sp, frame);
    if (!VM_RoomFor(frame, sp, sizeof(ScriptValue)) || !VM_EntryIs(frame, sp, VM_TYPE_VARIABLE))
        return nullptr;
    const ScriptValue value = VM_Read<ScriptValue>(sp);
    return VM_CopyableValue(value) ? VM_PushValueCopy(frame, sp, value) : nullptr;
}

// popz of a number, or of a whole value that holds nothing to release.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastPopz(uint32_t word, uint8_t* sp, const Run* frame)
{
    const uint32_t type = VM_Type1(word);
    if ((word >> 24) == 0xFF || type > VM_TYPE_VARIABLE || !VM_EntryIs(frame, sp, type)) return nullptr;
    if (type == VM_TYPE_VARIABLE)
    {
        const ScriptValue value = VM_Read<ScriptValue>(sp);
        if (value.Kind() == VALUE_KIND_UNSET || VM_NeedsRelease(value)) return nullptr;
    }
    return sp + VM_TypeSize(type);
}

// The break code of the array-index check, and the row length it holds an
// index below.
constexpr uint32_t kVMArrayCheckCode = 0xFFFF;
constexpr int32_t kVMArrayRowLength = 32000;

// The array-index check on an index it passes; every other break word (and
// a failing index) goes to the handler.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastBreak(uint32_t word, uint8_t* sp, const Run* frame)
{
    if ((word >> 24) != 0xFF || (word & 0xFFFF) != kVMArrayCheckCode || VM_StackUsed(frame, sp) < 4)
        return nullptr;
    const auto index = VM_Read<uint32_t>(sp);
    return index < uint32_t{kVMArrayRowLength} ? sp : nullptr;
}

// A number's conversion to int32 when it is exact truncation: NaN and
// values beyond the range answer false, for the handler's own rule.
[[gnu::always_inline]] inline bool VM_TruncatesToInt32(double value, int32_t& out)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// conv in classic mode between the kinds loops meet: a whole value holding a
// real to an int32 (an index), a double or a bool; an int32 or a double to a
// whole value, a double or an int32; a string to a whole value holding it.
// Null for every other pair, and where the result needs the block to grow.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastConv(uint32_t word, uint8_t* sp, const Run* frame)
{
    const uint32_t from = VM_Type1(word);
    const uint32_t to = VM_Type2(word);
    if ((word & 0x0300) != 0 || !VM_RoomFor(frame, sp, sizeof(ScriptValue)) || !VM_EntryIs(frame, sp, from))
        return nullptr;
    double number = 0;
    uint8_t* below = sp + VM_TypeSize(from);
    switch (from)
    {
    case VM_TYPE_VARIABLE:
    {
        const ScriptValue value = VM_Read<ScriptValue>(sp);
        const ValueKind kind = value.Kind();
        if (to == VM_TYPE_VARIABLE && (kind == VALUE_KIND_REAL || kind == VALUE_KIND_BOOL)) return sp;
        // A stored flag, `if (found)`: a bool is true when its payload is
        // not 0, as the argument converter reads it.
        if (to == VM_TYPE_BOOL && kind == VALUE_KIND_BOOL)
            return VM_Push(frame, below, int32_t{value.real != 0.0}, VM_TYPE_BOOL);
        if (kind != VALUE_KIND_REAL) return nullptr;
        number = value.real;
        if (to == VM_TYPE_BOOL) return VM_Push(frame, below, int32_t{number > 0.5}, VM_TYPE_BOOL);
        break;
    }
    case VM_TYPE_INT32:
        number = VM_Read<int32_t>(sp);
        break;
    case VM_TYPE_DOUBLE:
        number = VM_Read<double>(sp);
        break;
    case VM_TYPE_STRING:
    {
        if (to != VM_TYPE_VARIABLE) return nullptr;
        ScriptValue value;
        value.str = VM_Read<SharedString*>(sp);
        value.kind = VALUE_KIND_STRING;
        return VM_Push(frame, below, value, VM_TYPE_VARIABLE);
    }
    default:
        return nullptr;
    }
    int32_t truncated = 0;
    switch (to)
    {
    case VM_TYPE_VARIABLE:
        return VM_Push(frame, below, ScriptValue::Real(number), VM_TYPE_VARIABLE);
    case VM_TYPE_DOUBLE:
        return VM_Push(frame, below, number, VM_TYPE_DOUBLE);
    case VM_TYPE_INT32:
        return VM_TruncatesToInt32(number, truncated) ? VM_Push(frame, below, truncated, VM_TYPE_INT32)
                                                      : nullptr;
    default:
        return nullptr;
    }
}

template <uint32_t kOpcode> inline int32_t VM_Int32Operation(int32_t a, int32_t b)
{
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    if constexpr (kOpcode == OP_ADD) return static_cast<int32_t>(ua + ub);
    if constexpr (kOpcode == OP_SUB) return static_cast<int32_t>(ua - ub);
    if constexpr (kOpcode == OP_MUL) return static_cast<int32_t>(ua * ub);
    if constexpr (kOpcode == OP_MOD) return a % b;
    if constexpr (kOpcode == OP_REM) return a / b;
    if constexpr (kOpcode == OP_AND) return a & b;
    if constexpr (kOpcode == OP_OR) return a | b;
    return a ^ b;
}

// The range of integers a double holds exactly.
constexpr double kVMExactIntegers = 9007199254740992.0; // 2^53

// fmod(a, divisor) for a whole divisor other than 0. An integral `a` within
// the exact range takes the integer remainder, which is fmod's exact result
// (a zero carrying a's sign), without the library's long division.
[[gnu::always_inline]] inline double VM_RemainderByWhole(double a, int64_t divisor)
{
    if (std::fabs(a) < kVMExactIntegers)
    {
        const auto whole = static_cast<int64_t>(a);
        if (static_cast<double>(whole) == a) return std::copysign(static_cast<double>(whole % divisor), a);
    }
    return std::fmod(a, static_cast<double>(divisor));
}

// fmod(a, b) for b away from 0: a whole b within the exact range as above.
[[gnu::always_inline]] inline double VM_RealRemainder(double a, double b)
{
    if (std::fabs(b) < kVMExactIntegers)
    {
        const auto divisor = static_cast<int64_t>(b);
        if (static_cast<double>(divisor) == b && divisor != 0) return VM_RemainderByWhole(a, divisor);
    }
    return std::fmod(a, b);
}

// Whether a real lies in the range of an int64, where truncation is exact.
[[gnu::always_inline]] inline bool VM_FitsInt64(double value)
{
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    return value >= -kLimit && value < kLimit;
}

// The caller keeps mod's divisor away from 0, and div's operands as
// VM_OperandsTaken does.
template <uint32_t kOpcode> [[gnu::always_inline]] inline double VM_DoubleOperation(double a, double b)
{
    if constexpr (kOpcode == OP_ADD) return a + b;
    if constexpr (kOpcode == OP_SUB) return a - b;
    if constexpr (kOpcode == OP_MUL) return a * b;
    if constexpr (kOpcode == OP_MOD) return VM_RealRemainder(a, b);
    if constexpr (kOpcode == OP_REM)
        return static_cast<double>(static_cast<int64_t>(a) / static_cast<int64_t>(b));
    return a / b;
}

// The smallest divisor a real mod takes; below it the handler reports the
// division by zero.
constexpr double kVMModEpsilon = 1e-10;

// Whether a pair of operands leaves the operation to the fast path: mod
// refuses a real divisor near 0; div (the integer quotient) refuses a
// divisor that truncates to 0 (reported) or -1 (whose quotient may
// overflow) and an operand beyond the int64 range, whose truncation the
// handler spells out; int32 mod and div refuse a divisor of 0 or -1.
template <uint32_t kOpcode> [[gnu::always_inline]] inline bool VM_OperandsTaken(double left, double right)
{
    if constexpr (kOpcode == OP_MOD) return std::fabs(right) >= kVMModEpsilon;
    if constexpr (kOpcode == OP_REM)
        return VM_FitsInt64(left) && VM_FitsInt64(right) && (right >= 1.0 || right <= -2.0);
    return true;
}
template <uint32_t kOpcode> inline bool VM_DivisorTaken(int32_t divisor)
{
    return (kOpcode != OP_MOD && kOpcode != OP_REM) || (divisor != 0 && divisor != -1);
}

// Bit 15 of shr: the sign bit of the shifted result is cleared.
constexpr uint32_t kVMShiftUnsigned = 0x8000;

// The two-operand bitwise instructions.
constexpr bool VM_IsBitwise(uint32_t opcode)
{
    return opcode == OP_AND || opcode == OP_OR || opcode == OP_XOR || opcode == OP_SHL || opcode == OP_SHR;
}

// shl or shr (`kOpcode`) of an int32 by a count, as int32 arithmetic: the
// count & 31, shr's result with its sign bit cleared when the word's bit 15
// asks it.
template <uint32_t kOpcode>
[[gnu::always_inline]] inline int32_t VM_Int32Shift(uint32_t word, int32_t a, int64_t count)
{
    if constexpr (kOpcode == OP_SHL) return static_cast<int32_t>(static_cast<uint32_t>(a) << (count & 31));
    const int32_t shifted = a >> (count & 31);
    return (word & kVMShiftUnsigned) != 0 ? shifted & INT32_MAX : shifted;
}

// The bitwise instruction `kOpcode` on two operands of which at least one is
// a real, each truncated to an int64 as the handler truncates it, computed
// as the handler computes it: and, or and xor of the two; a left int32
// (`int32Left`) shifted as int32 arithmetic, any other as an int64 (count &
// 63); shr's result read as unsigned, its sign bit cleared when
// `unsignedShift` (the word's bit 15) asks it.
template <uint32_t kOpcode>
[[gnu::always_inline]] inline double VM_RealBits(bool unsignedShift, bool int32Left, int64_t a, int64_t b)
{
    if constexpr (kOpcode == OP_AND) return static_cast<double>(a & b);
    if constexpr (kOpcode == OP_OR) return static_cast<double>(a | b);
    if constexpr (kOpcode == OP_XOR) return static_cast<double>(a ^ b);
    const uint32_t word = unsignedShift ? kVMShiftUnsigned : 0;
    if (int32Left)
    {
        const int32_t shifted = VM_Int32Shift<kOpcode>(word, static_cast<int32_t>(a), b);
        if constexpr (kOpcode == OP_SHL) return shifted;
        return static_cast<uint32_t>(shifted);
    }
    if constexpr (kOpcode == OP_SHL)
        return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(a) << (b & 63)));
    uint64_t shifted = static_cast<uint64_t>(a >> (b & 63));
    if (unsignedShift) shifted &= INT64_MAX;
    return static_cast<double>(shifted);
}

// The arithmetic that the fast paths and forms compute on real operands:
// add, sub, mul, div, mod and the integer quotient (the language's div).
constexpr bool VM_IsRealArithmetic(uint32_t opcode)
{
    return opcode == OP_ADD || opcode == OP_SUB || opcode == OP_MUL || opcode == OP_DIV || opcode == OP_MOD ||
           opcode == OP_REM;
}

// The classic instructions the arithmetic forms compute on a real left
// operand and a number right one (VM_RealOperation): the real arithmetic,
// and the bitwise instructions, whose operands the handler truncates to
// int64s. shr with its result's sign bit cleared (the word's bit 15) keeps
// its own fast path.
inline bool VM_IsRealStep(uint32_t word)
{
    const uint32_t opcode = VM_Opcode(word);
    if (VM_IsRealArithmetic(opcode)) return true;
    return VM_IsBitwise(opcode) && (opcode != OP_SHR || (word & kVMShiftUnsigned) == 0);
}

// An entry that takes part in plain double arithmetic: an int32 or a double
// entry, or a whole value holding a real or a stored truth (a bool kind
// whose payload is a real, which arithmetic and comparisons read as one).
// `size` is the entry's bytes; `kind` a whole value's kind, which its
// arithmetic's result takes (VM_ResultKind), VALUE_KIND_REAL for any other
// entry.
struct VMNumberEntry
{
    double value;
    uint32_t size;
    bool variable;
    // A byte, so that the entry stays 16 bytes: the checked build keeps a
    // guarded copy of each in the dispatch loop's frame.
    uint8_t kind;
};

// Whether a whole value's kind is one a number entry takes. A real answers
// at the first test; a stored truth only on its miss side.
[[gnu::always_inline]] inline bool VM_IsNumberKind(uint32_t kind)
{
    if (kind == VALUE_KIND_REAL) return true;
    // Opaque to the compiler, which would otherwise test the two kinds
    // together ahead of the real's own test.
    asm("" : "+r"(kind));
    return kind == VALUE_KIND_BOOL;
}

// Whether a whole value holds a real or a stored truth.
[[gnu::always_inline]] inline bool VM_HoldsNumber(const ScriptValue& value)
{
    return VM_IsNumberKind(value.Kind());
}

// The kind of the whole value that arithmetic of two number entries leaves
// when either was whole, as the handler makes it: the left operand's kind
// when that one was whole, else the right one's. A truth's kind holds the
// real result (`hi * 3` stays a truth holding 3).
[[gnu::always_inline]] inline uint32_t VM_ResultKind(const VMNumberEntry& left, const VMNumberEntry& right)
{
    return left.variable ? left.kind : right.kind;
}

// The whole value holding `real` in `kind` (a real's or a truth's), as the
// handler builds an arithmetic result: no flags.
[[gnu::always_inline]] inline ScriptValue VM_WholeNumber(double real, uint32_t kind)
{
    ScriptValue value;
    value.real = real;
    value.kind = kind;
    return value;
}

// The whole values a number entry's read takes: reals alone, for a form
// that leaves a result in the kind of a real it read, or stored truths too.
enum class VMWholeNumbers
{
    kReals,
    kRealsAndTruths,
};

template <VMWholeNumbers kTaken = VMWholeNumbers::kRealsAndTruths, typename Run>
[[gnu::always_inline]] inline bool VM_ReadNumberEntry(const Run* frame, const uint8_t* at, uint32_t type,
                                                      VMNumberEntry& out)
{
    const size_t used = VM_StackUsed(frame, at);
    switch (type)
    {
    case VM_TYPE_INT32:
        if (used < 4 || !VM_PlainAt(frame, at, 4)) return false;
        out = {static_cast<double>(VM_Read<int32_t>(at)), 4, false, VALUE_KIND_REAL};
        return true;
    case VM_TYPE_DOUBLE:
        if (used < 8 || !VM_PlainAt(frame, at, 8)) return false;
        out = {VM_Read<double>(at), 8, false, VALUE_KIND_REAL};
        return true;
    case VM_TYPE_VARIABLE:
    {
        if (used < sizeof(ScriptValue) || *VM_TagAt(frame, at) != VM_TYPE_VARIABLE) return false;
        const ScriptValue value = VM_Read<ScriptValue>(at);
        if (kTaken == VMWholeNumbers::kReals ? value.Kind() != VALUE_KIND_REAL : !VM_HoldsNumber(value))
            return false;
        out = {value.real, sizeof(ScriptValue), true, static_cast<uint8_t>(value.Kind())};
        return true;
    }
    default:
        return false;
    }
}

// The two operands of a classic binary instruction or comparison as numbers,
// when neither is anything else; the right one is on top.
template <typename Run>
[[gnu::always_inline]] inline bool VM_ReadNumberPair(uint32_t word, const uint8_t* sp, const Run* frame,
                                                     VMNumberEntry& left, VMNumberEntry& right)
{
    return VM_ReadNumberEntry(frame, sp, VM_Type1(word), right) &&
           VM_ReadNumberEntry(frame, sp + right.size, VM_Type2(word), left);
}

// Two int32 entries (add, sub, mul, mod, div, and, or, xor) or two doubles
// (add, sub, mul, div) in classic mode; the arithmetic of real operands also
// of any mix of int32, double and whole values holding reals or truths,
// whose result is a double (a whole value of VM_ResultKind's kind when
// either operand was a whole value). Neither owns anything, so the
// operands need no release.
template <uint32_t kOpcode, typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastBinary(uint32_t word, uint8_t* sp, const Run* frame)
{
    constexpr bool kInt32 = kOpcode == OP_ADD || kOpcode == OP_SUB || kOpcode == OP_MUL ||
                            kOpcode == OP_MOD || kOpcode == OP_REM || kOpcode == OP_AND || kOpcode == OP_OR ||
                            kOpcode == OP_XOR;
    constexpr bool kDouble = kOpcode == OP_ADD || kOpcode == OP_SUB || kOpcode == OP_MUL || kOpcode == OP_DIV;
    constexpr bool kMixed = VM_IsRealArithmetic(kOpcode);
    const uint32_t typesAndMode = word & 0x00FF0F00u;
    if (kInt32 && typesAndMode == 0x00220000u && VM_StackUsed(frame, sp) >= 8 && VM_PlainAt(frame, sp, 8) &&
        VM_DivisorTaken<kOpcode>(VM_Read<int32_t>(sp)))
    {
        const int32_t value = VM_Int32Operation<kOpcode>(VM_Read<int32_t>(sp + 4), VM_Read<int32_t>(sp));
        sp += 4;
        VM_Write(sp, value);
        VM_SetTag(frame, sp, VM_TYPE_INT32, 4);
        return sp;
    }
    if (kDouble && typesAndMode == 0 && VM_StackUsed(frame, sp) >= 16 && VM_PlainAt(frame, sp, 16))
    {
        const double value = VM_DoubleOperation<kOpcode>(VM_Read<double>(sp + 8), VM_Read<double>(sp));
        sp += 8;
        VM_Write(sp, value);
        VM_SetTag(frame, sp, VM_TYPE_DOUBLE, 8);
        return sp;
    }
    if (!kMixed || (word & 0x00000F00u) != 0 || typesAndMode == 0x00220000u) return nullptr;
    VMNumberEntry left;
    VMNumberEntry right;
    if (!VM_ReadNumberPair(word, sp, frame, left, right) ||
        !VM_OperandsTaken<kOpcode>(left.value, right.value))
        return nullptr;
    const double value = VM_DoubleOperation<kOpcode>(left.value, right.value);
    uint8_t* end = sp + right.size + left.size;
    if (left.variable || right.variable)
        return VM_Push(frame, end, VM_WholeNumber(value, VM_ResultKind(left, right)), VM_TYPE_VARIABLE);
    return VM_Push(frame, end, value, VM_TYPE_DOUBLE);
}

// `compute` of the bitwise instruction `opcode` (and, or, xor, shl or shr)
// handed over as a constant, for code written once for all five.
template <typename Compute>
[[gnu::always_inline]] inline auto VM_OnBitwiseOpcode(uint32_t opcode, Compute compute)
{
    switch (opcode)
    {
    case OP_AND:
        return compute(std::integral_constant<uint32_t, OP_AND>{});
    case OP_OR:
        return compute(std::integral_constant<uint32_t, OP_OR>{});
    case OP_XOR:
        return compute(std::integral_constant<uint32_t, OP_XOR>{});
    case OP_SHL:
        return compute(std::integral_constant<uint32_t, OP_SHL>{});
    default:
        return compute(std::integral_constant<uint32_t, OP_SHR>{});
    }
}

// A bitwise instruction that VM_IsRealStep takes (`opcode`) of an int32 and
// a constant, as the int32 fast paths compute it: a shift by the count & 31.
inline int32_t VM_Int32ConstantBits(uint32_t opcode, int32_t left, int32_t constant)
{
    return VM_OnBitwiseOpcode(opcode,
                              [&](auto bitwise) -> int32_t
                              {
                                  constexpr uint32_t kOpcode = decltype(bitwise)::value;
                                  if constexpr (kOpcode == OP_SHL || kOpcode == OP_SHR)
                                      return VM_Int32Shift<kOpcode>(0, left, constant);
                                  else
                                      return VM_Int32Operation<kOpcode>(left, constant);
                              });
}

// add, sub, mul or a bitwise instruction that VM_IsRealStep takes
// (`opcode`) of an int32 and a constant, as the int32 fast paths compute
// it.
[[gnu::always_inline]] inline int32_t VM_Int32ConstantOperation(uint32_t opcode, int32_t left,
                                                                int32_t constant)
{
    if (opcode == OP_ADD) return VM_Int32Operation<OP_ADD>(left, constant);
    if (opcode == OP_SUB) return VM_Int32Operation<OP_SUB>(left, constant);
    static_assert(OP_MUL < OP_SUB && OP_AND > OP_SUB, "the bitwise opcodes lie past the arithmetic's");
    if (opcode > OP_SUB) [[unlikely]]
        return VM_Int32ConstantBits(opcode, left, constant);
    return VM_Int32Operation<OP_MUL>(left, constant);
}

// A classic comparison (kinds 1 to 6) of an int32 with a constant.
[[gnu::always_inline]] inline bool VM_CompareInt32(uint32_t kind, int32_t value, int32_t constant)
{
    return VM_CompareByDifference(kind, static_cast<double>(int64_t{value} - constant));
}

// The int32 half of the pair below (`opcode` one VM_Int32ConstantOperation
// takes, of two int32 entries), once the room for the constant is known.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastInt32ConstantBinary(uint32_t opcode, uint8_t* sp,
                                                                  int32_t constant, const Run* frame)
{
    // The pushed entry is plain; the left one must start no string or whole
    // value.
    if (VM_StackUsed(frame, sp) < 4 || VM_HoldsReference(*VM_TagAt(frame, sp))) return nullptr;
    VM_Write(sp, VM_Int32ConstantOperation(opcode, VM_Read<int32_t>(sp), constant));
    VM_SetTag(frame, sp, VM_TYPE_INT32, 4);
    return sp;
}

// Whether `binary` is a classic add, sub, mul or bitwise instruction that
// VM_IsRealStep takes whose right operand is an int32, the form that takes
// a constant pushed just before it. An int32 left operand keeps int32
// arithmetic, a real one the real arithmetic.
[[gnu::always_inline]] inline bool VM_TakesConstantRight(uint32_t binary)
{
    const uint32_t opcode = VM_Opcode(binary);
    return (opcode == OP_ADD || opcode == OP_SUB || opcode == OP_MUL ||
            (VM_IsBitwise(opcode) && VM_IsRealStep(binary))) &&
           (binary & 0x000F0F00u) == 0x00020000u;
}

// A bitwise instruction that VM_IsRealStep takes (`opcode`) of a real and
// a number, as the handler computes a pair with a real left operand: both
// truncated to int64s. Out of the arithmetic's way, which the loops meet
// far more often.
[[gnu::noinline]] inline double VM_RealBitsOperation(uint32_t opcode, double left, double right)
{
    const int64_t a = VM_TruncateToInt64(left);
    const int64_t b = VM_TruncateToInt64(right);
    return VM_OnBitwiseOpcode(opcode, [&](auto bitwise)
                              { return VM_RealBits<decltype(bitwise)::value>(false, false, a, b); });
}

// The arithmetic of two reals (`opcode`, one VM_IsRealStep takes), as the
// double fast path, or the handler for a bitwise instruction, computes it;
// the caller has asked VM_RealOperandsTaken.
[[gnu::always_inline]] inline double VM_RealOperation(uint32_t opcode, double left, double right)
{
    if (opcode == OP_ADD) return VM_DoubleOperation<OP_ADD>(left, right);
    if (opcode == OP_SUB) return VM_DoubleOperation<OP_SUB>(left, right);
    if (opcode == OP_MUL) return VM_DoubleOperation<OP_MUL>(left, right);
    if (opcode == OP_DIV) return VM_DoubleOperation<OP_DIV>(left, right);
    if (opcode == OP_REM) return VM_DoubleOperation<OP_REM>(left, right);
    static_assert(OP_MOD < OP_SUB && OP_AND > OP_SUB && OP_XOR > OP_SUB && OP_SHL > OP_SUB,
                  "the bitwise opcodes lie past the arithmetic's");
    if (opcode > OP_SUB) [[unlikely]]
        return VM_RealBitsOperation(opcode, left, right);
    return VM_DoubleOperation<OP_MOD>(left, right);
}

// VM_OperandsTaken for an opcode known only at run time.
[[gnu::always_inline]] inline bool VM_RealOperandsTaken(uint32_t opcode, double left, double right)
{
    if (opcode == OP_MOD) return VM_OperandsTaken<OP_MOD>(left, right);
    if (opcode == OP_REM) return VM_OperandsTaken<OP_REM>(left, right);
    return true;
}

// Whether `binary` is classic real arithmetic or a bitwise instruction
// (VM_IsRealStep) whose right operand is an int32 and whose left a whole
// value, the form in which a whole real takes
// the constant pushed before it; mod and div only by a constant other than
// 0, div also not by -1.
[[gnu::always_inline]] inline bool VM_TakesConstantOperand(uint32_t binary, int32_t constant)
{
    const uint32_t opcode = VM_Opcode(binary);
    return VM_IsRealStep(binary) && (binary & 0x00FF0F00u) == 0x00520000u &&
           (opcode != OP_MOD || constant != 0) && (opcode != OP_REM || VM_DivisorTaken<OP_REM>(constant));
}

// The arithmetic (`opcode`) of a number and an int32 constant, as the
// double fast path computes it; the caller has asked VM_RealOperandsTaken.
// A mod or div takes the whole divisor as it is, without converting it
// back from a real and checking it again.
[[gnu::always_inline]] inline double VM_DoubleConstantOperation(uint32_t opcode, double left,
                                                                int32_t constant)
{
    if (opcode == OP_MOD) return VM_RemainderByWhole(left, constant);
    if (opcode == OP_REM) return static_cast<double>(static_cast<int64_t>(left) / constant);
    return VM_RealOperation(opcode, left, static_cast<double>(constant));
}

// An int32 constant pushed and at once taken as the right operand of the
// classic add, sub or mul `binary` that follows the push (one that
// VM_TakesConstantRight takes, as the forms' table found it): the result is
// what the push's and then the arithmetic's fast paths leave, the constant
// never stored. Null when the stack is not of a shape those fast paths take.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastConstantBinary(uint32_t binary, uint8_t* sp, int32_t constant,
                                                             const Run* frame)
{
    const uint32_t opcode = VM_Opcode(binary);
    if (!VM_RoomFor(frame, sp, 8)) return nullptr;
    if (VM_Type2(binary) == VM_TYPE_INT32) return VM_FastInt32ConstantBinary(opcode, sp, constant, frame);
    VMNumberEntry left;
    if (!VM_ReadNumberEntry(frame, sp, VM_Type2(binary), left)) return nullptr;
    const double value = VM_DoubleConstantOperation(opcode, left.value, constant);
    uint8_t* end = sp + left.size;
    if (left.variable) return VM_Push(frame, end, VM_WholeNumber(value, left.kind), VM_TYPE_VARIABLE);
    return VM_Push(frame, end, value, VM_TYPE_DOUBLE);
}

// The comparison kind field of a `set` word (1 to 6 for the classic ones).
[[gnu::always_inline]] inline uint32_t VM_ComparisonKind(uint32_t set)
{
    return (set >> 8) & 0xF;
}

// A classic comparison of two numbers: int32 entries, doubles, or whole
// values holding reals or truths, in any mix. Answers the bytes the two operands take,
// or 0 when they are not of this shape.
template <typename Run>
[[gnu::always_inline]] inline uint32_t VM_FastCompare(uint32_t word, const uint8_t* sp, const Run* frame,
                                                      bool& result)
{
    const uint32_t kind = VM_ComparisonKind(word);
    if (kind == 0 || kind >= 7) return 0;
    // An int32 pair is compared by its exact difference, against 0.
    double left = 0.0;
    double right = 0.0;
    uint32_t bytes;
    if (((word >> 16) & 0xFF) == 0x22)
    {
        bytes = 8;
        if (VM_StackUsed(frame, sp) < bytes || !VM_PlainAt(frame, sp, bytes)) return 0;
        left = static_cast<double>(int64_t{VM_Read<int32_t>(sp + 4)} - VM_Read<int32_t>(sp));
    }
    else
    {
        VMNumberEntry leftEntry;
        VMNumberEntry rightEntry;
        if (!VM_ReadNumberPair(word, sp, frame, leftEntry, rightEntry)) return 0;
        bytes = leftEntry.size + rightEntry.size;
        left = leftEntry.value;
        right = rightEntry.value;
    }
    result = VM_CompareReals(kind, left, right);
    return bytes;
}

// and or or (`logic`) of the bool entry at `left` with the bool `right`
// (whether the entry above it is 1), as the handler combines two bools: a
// bool holds for and, or, only when it is 1. False when the entry is not a
// plain 4-byte one.
template <typename Run>
[[gnu::always_inline]] inline bool VM_FastLogicWith(uint32_t logic, const uint8_t* left, bool right,
                                                    const Run* frame, bool& result)
{
    if (VM_StackUsed(frame, left) < 4 || !VM_PlainAt(frame, left, 4)) return false;
    const bool held = VM_Read<int32_t>(left) == 1;
    result = VM_Opcode(logic) == OP_AND ? held && right : held || right;
    return true;
}

// The comparison above, its bool pushed in place of the operands.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastSet(uint32_t word, uint8_t* sp, const Run* frame)
{
    bool result = false;
    const uint32_t bytes = VM_FastCompare(word, sp, frame, result);
    if (bytes == 0) return nullptr;
    return VM_Push(frame, sp + bytes, int32_t{result}, VM_TYPE_BOOL);
}

// The int32 half of the pair below (kind 1 to 6, both entries int32), once
// the room for the constant is known.
template <typename Run>
[[gnu::always_inline]] inline uint32_t VM_FastInt32CompareConstant(uint32_t kind, const uint8_t* sp,
                                                                   int32_t constant, const Run* frame,
                                                                   bool& result)
{
    // The pushed entry is plain; the left one must start no string or whole
    // value.
    if (VM_StackUsed(frame, sp) < 4 || VM_HoldsReference(*VM_TagAt(frame, sp))) return 0;
    result = VM_CompareInt32(kind, VM_Read<int32_t>(sp), constant);
    return 4;
}

// The kind (1 to 6) of the classic comparison `set` when its right operand
// is an int32, the form that takes a constant pushed just before it; 0 for
// every other instruction.
[[gnu::always_inline]] inline uint32_t VM_ConstantComparisonKind(uint32_t set)
{
    const uint32_t kind = VM_ComparisonKind(set);
    return VM_Opcode(set) == OP_SET && VM_Type1(set) == VM_TYPE_INT32 && kind >= 1 && kind <= 6 ? kind : 0;
}

// An int32 constant pushed and at once taken as the right operand of the
// classic comparison `set` (one VM_ConstantComparisonKind takes, as the
// forms' table found it): the comparison of the entry under it with the
// constant, as the push's and the comparison's fast paths would make it.
// Answers the bytes of that entry, which the comparison takes off the
// stack, or 0 when the stack is not of a shape those fast paths take.
template <typename Run>
[[gnu::always_inline]] inline uint32_t
VM_FastCompareConstant(uint32_t set, const uint8_t* sp, int32_t constant, const Run* frame, bool& result)
{
    const uint32_t kind = (set >> 8) & 0xF;
    if (VM_Type2(set) == VM_TYPE_INT32) return VM_FastInt32CompareConstant(kind, sp, constant, frame, result);
    VMNumberEntry left;
    if (!VM_ReadNumberEntry(frame, sp, VM_Type2(set), left)) return 0;
    result = VM_CompareReals(kind, left.value, static_cast<double>(constant));
    return left.size;
}

// ---- and, or, xor, shl, shr, neg and not ----

// An operand of a bitwise instruction as the handler resolves it, when it is
// one a compiler's loops meet: an int32 or bool entry as itself, a double
// entry or a whole value holding a real or a bool as a real, which the
// handler truncates to an int64 wherever it takes it. `type` is the form it
// resolves to (a whole value's VM_TYPE_DOUBLE), `size` the entry's bytes.
struct VMBitsEntry
{
    int64_t bits;
    uint32_t size;
    uint32_t type;
    bool variable;
    uint32_t kind; // a whole value's kind
};

template <typename Run>
[[gnu::always_inline]] inline bool VM_ReadBitsEntry(const Run* frame, const uint8_t* at, uint32_t type,
                                                    VMBitsEntry& out)
{
    const size_t used = VM_StackUsed(frame, at);
    switch (type)
    {
    case VM_TYPE_INT32:
    case VM_TYPE_BOOL:
        if (used < 4 || !VM_PlainAt(frame, at, 4)) return false;
        out = {VM_Read<int32_t>(at), 4, type, false, 0};
        return true;
    case VM_TYPE_DOUBLE:
        if (used < 8 || !VM_PlainAt(frame, at, 8)) return false;
        out = {VM_TruncateToInt64(VM_Read<double>(at)), 8, VM_TYPE_DOUBLE, false, 0};
        return true;
    case VM_TYPE_VARIABLE:
    {
        if (used < sizeof(ScriptValue) || *VM_TagAt(frame, at) != VM_TYPE_VARIABLE) return false;
        const ScriptValue value = VM_Read<ScriptValue>(at);
        if (value.Kind() != VALUE_KIND_REAL && value.Kind() != VALUE_KIND_BOOL) return false;
        out = {VM_TruncateToInt64(value.real), sizeof(ScriptValue), VM_TYPE_DOUBLE, true, value.Kind()};
        return true;
    }
    default:
        return false;
    }
}

// and, or, xor, shl and shr in classic mode on the operands VM_ReadBitsEntry
// takes, as the handler computes them: two int32 entries give an int32, two
// bool entries (and, or, xor) a bool by the handler's rule, any pair with a
// real a real, a whole value when either operand was one (of the left one's
// kind, else the right one's). A bool with an int32, or shifted, is no pair
// the handler computes: left to it, as everything else is. The result never
// takes more bytes than the operands.
template <uint32_t kOpcode, typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastBitwise(uint32_t word, uint8_t* sp, const Run* frame)
{
    VMBitsEntry left;
    VMBitsEntry right;
    if ((word & 0x0F00) != 0 || !VM_ReadBitsEntry(frame, sp, VM_Type1(word), right) ||
        !VM_ReadBitsEntry(frame, sp + right.size, VM_Type2(word), left))
        return nullptr;
    uint8_t* end = sp + right.size + left.size;
    if (left.type == VM_TYPE_INT32 && right.type == VM_TYPE_INT32)
    {
        const auto a = static_cast<int32_t>(left.bits);
        if constexpr (kOpcode == OP_SHL || kOpcode == OP_SHR)
            return VM_Push(frame, end, VM_Int32Shift<kOpcode>(word, a, right.bits), VM_TYPE_INT32);
        else
            return VM_Push(frame, end, VM_Int32Operation<kOpcode>(a, static_cast<int32_t>(right.bits)),
                           VM_TYPE_INT32);
    }
    if (left.type == VM_TYPE_BOOL || right.type == VM_TYPE_BOOL)
    {
        if (kOpcode == OP_SHL || kOpcode == OP_SHR) return nullptr;
        if (left.type == VM_TYPE_BOOL && right.type == VM_TYPE_BOOL)
        {
            bool both = false;
            if constexpr (kOpcode == OP_AND) both = left.bits == 1 && right.bits == 1;
            if constexpr (kOpcode == OP_OR) both = left.bits == 1 || right.bits == 1;
            if constexpr (kOpcode == OP_XOR) both = (left.bits != 0) != (right.bits != 0);
            return VM_Push(frame, end, int32_t{both}, VM_TYPE_BOOL);
        }
        if (left.type == VM_TYPE_INT32 || right.type == VM_TYPE_INT32) return nullptr;
    }
    const double value = VM_RealBits<kOpcode>((word & kVMShiftUnsigned) != 0, left.type == VM_TYPE_INT32,
                                              left.bits, right.bits);
    if (!left.variable && !right.variable) return VM_Push(frame, end, value, VM_TYPE_DOUBLE);
    ScriptValue whole;
    whole.real = value;
    whole.kind = left.variable ? left.kind : right.kind;
    return VM_Push(frame, end, whole, VM_TYPE_VARIABLE);
}

// neg and not in classic mode, in place, of a double, int32 or bool entry or
// a whole value holding a real or a bool (its kind and flags kept), as the
// handler computes them: neg flips a real's sign and negates an integer with
// wrapping; not complements a real truncated to an int64 and an int32, and
// answers a bool's logical negation. Null for anything else.
template <uint32_t kOpcode, typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastUnary(uint32_t word, uint8_t* sp, const Run* frame)
{
    constexpr bool kNegate = kOpcode == OP_NEG;
    if ((word & 0x0F00) != 0) return nullptr;
    const size_t used = VM_StackUsed(frame, sp);
    switch (VM_Type1(word))
    {
    case VM_TYPE_INT32:
    case VM_TYPE_BOOL:
    {
        if (used < 4 || !VM_PlainAt(frame, sp, 4)) return nullptr;
        const int32_t value = VM_Read<int32_t>(sp);
        if (kNegate)
            VM_Write(sp, static_cast<int32_t>(0u - static_cast<uint32_t>(value)));
        else
            VM_Write(sp, VM_Type1(word) == VM_TYPE_BOOL ? int32_t{value == 0} : ~value);
        return sp;
    }
    case VM_TYPE_DOUBLE:
        if (used < 8 || !VM_PlainAt(frame, sp, 8)) return nullptr;
        break;
    case VM_TYPE_VARIABLE:
    {
        if (used < sizeof(ScriptValue) || *VM_TagAt(frame, sp) != VM_TYPE_VARIABLE) return nullptr;
        const uint32_t kind = VM_Read<ScriptValue>(sp).Kind();
        if (kind != VALUE_KIND_REAL && kind != VALUE_KIND_BOOL) return nullptr;
        break;
    }
    default:
        return nullptr;
    }
    // A whole value's real is its payload word, at its start.
    const double value = VM_Read<double>(sp);
    VM_Write(sp, kNegate ? -value : static_cast<double>(~VM_TruncateToInt64(value)));
    return sp;
}
