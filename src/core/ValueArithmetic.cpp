// Value arithmetic of compiled code, equality, ordering and hashing.

#include <cmath>
#include <cstring>

#include "core/Error.h"
#include "core/MathEpsilon.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ValueInternal.h"
#include "core/ValueText.h"

using namespace value_detail;

namespace
{

// Reads the kind field directly rather than through Kind(), so the field has to hold exactly the
// real kind to pass.
bool IsPlainReal(const ScriptValue& v)
{
    return v.kind == VALUE_KIND_REAL;
}
bool IsPlainString(const ScriptValue& v)
{
    return v.kind == VALUE_KIND_STRING;
}

// The right operand as a number. Reals and bools hold a real payload;
// integers count by their value (their payload bits are no real); any other
// kind counts as 0 rather than as the bits of a pointer.
double RightNumber(const ScriptValue& v)
{
    switch (v.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
        return v.real;
    case VALUE_KIND_INT32:
        return v.v32;
    case VALUE_KIND_INT64:
        return static_cast<double>(v.v64);
    default:
        return 0.0;
    }
}

// The number kinds are the ones RightNumber can read. AddSlow uses this to pick its message when a
// string meets a number.
bool IsNumberKind(ValueKind k)
{
    return k == VALUE_KIND_REAL || k == VALUE_KIND_BOOL || k == VALUE_KIND_INT32 || k == VALUE_KIND_INT64;
}

// Replaces left's string with a new one holding both texts; right is only read. A null string, or
// one without text, counts as length 0. "ab" and "cd" give na = 2 and nb = 2, with the closing NUL
// at index 4.
void Concatenate(ScriptValue& left, const ScriptValue& right)
{
    const SharedString* a = left.str;
    const SharedString* b = right.str;
    const int32_t na = (a != nullptr && a->text != nullptr) ? a->length : 0;
    const int32_t nb = (b != nullptr && b->text != nullptr) ? b->length : 0;
    auto* joined = SharedString::WithRoom(na + nb);
    // Both copies must come before left.Free(): when a value is added to itself, a and b are the
    // same string, and freeing first could leave b dangling. The length tests also keep a null
    // text away from memcpy.
    if (na > 0) std::memcpy(joined->text, a->text, size_t(na));
    if (nb > 0) std::memcpy(joined->text + na, b->text, size_t(nb));
    joined->text[na + nb] = '\0';
    left.Free();
    left.str = joined;
    left.flags = 0;
}

// Compares instead of subtracting, because a - b can overflow: the lowest int64 against 1 gives -1
// here.
int Sign64(int64_t a, int64_t b)
{
    return a == b ? 0 : (a > b ? 1 : -1);
}

// Gives strcmp a text it can read even when the string or its text pointer is null.
const char* TextOrEmpty(const SharedString* s)
{
    return (s != nullptr && s->text != nullptr) ? s->text : "";
}

} // namespace

void Value_RaiseTypeError(const char* operatorText, const ScriptValue& left, const ScriptValue& right)
{
    // The buffers own the printed operands, so they are freed only after Error_Raise has formatted
    // its message from them.
    TextBuffer lhs, rhs;
    lhs.AppendValue(left);
    rhs.AppendValue(right);
    Error_Raise("invalid type for %s lhs=%s, rhs=%s", operatorText, lhs.data, rhs.data);
    lhs.Free();
    rhs.Free();
}

// ---- the operators' other kinds (the header has the real fast paths) ----

ScriptValue& ScriptValue::AddSlow(const ScriptValue& right)
{
    // The left operand's kind decides the operation. A string accepts only another string, and a
    // failed addition leaves it as it was.
    if (IsPlainString(*this))
    {
        if (IsPlainString(right))
        {
            Concatenate(*this, right);
        }
        else if (IsNumberKind(right.Kind()))
        {
            Error_Raise("unable to add a number to string");
        }
        else
        {
            Value_RaiseTypeError("+=", *this, right);
        }
    }
    else if (IsPlainReal())
    {
        // The result stays a real whatever the right kind: 2.5 plus the int32 3 gives 5.5, and an
        // undefined right adds 0.
        real += RightNumber(right);
    }
    return *this;
}

ScriptValue& ScriptValue::AddSlow(double right)
{
    if (IsPlainString(*this))
    {
        Error_Raise("unable to add a number to string");
    }
    else if (IsPlainReal())
    {
        real += right;
    }
    return *this;
}

ScriptValue& ScriptValue::MultiplySlow(const ScriptValue& right)
{
    if (IsPlainReal())
    {
        real *= RightNumber(right);
    }
    else
    {
        Value_RaiseTypeError("*=", *this, right);
    }
    return *this;
}

ScriptValue& ScriptValue::MultiplySlow(double right)
{
    if (IsPlainReal())
    {
        real *= right;
    }
    else
    {
        // The plain double is wrapped in a value only because the error report prints two values.
        Value_RaiseTypeError("*=", *this, ScriptValue::Real(right));
    }
    return *this;
}

ScriptValue& ScriptValue::DivideSlow(const ScriptValue& right)
{
    if (IsPlainReal())
    {
        // The division is done in doubles even for an integer right side, so 6 divided by the
        // int32 4 gives 1.5.
        real /= RightNumber(right);
    }
    else
    {
        Value_RaiseTypeError("/=", *this, right);
    }
    return *this;
}

ScriptValue& ScriptValue::DivideSlow(double right)
{
    if (IsPlainReal())
    {
        real /= right;
    }
    else
    {
        Value_RaiseTypeError("/=", *this, ScriptValue::Real(right));
    }
    return *this;
}

ScriptValue operator+(double left, const ScriptValue& right)
{
    return ScriptValue::Real(left + RightNumber(right));
}

ScriptValue operator-(double left, const ScriptValue& right)
{
    return ScriptValue::Real(IsPlainReal(right) ? left - right.real : left);
}

ScriptValue operator-(int left, const ScriptValue& right)
{
    // The cast selects the double overload; without it this operator would call itself forever.
    return static_cast<double>(left) - right;
}
ScriptValue operator*(double left, const ScriptValue& right)
{
    return ScriptValue::Real(left * RightNumber(right));
}
ScriptValue operator*(int left, const ScriptValue& right)
{
    // As with subtraction, the cast is what keeps this from recursing.
    return static_cast<double>(left) * right;
}

// ---- equality, order, hash ----

bool ScriptValue::Equals(const ScriptValue& a, const ScriptValue& b)
{
    const ValueKind k = a.Kind();
    // Kinds must match before any payload is compared, so a real 1 and an int32 1 are not equal
    // here, although CompareSlow compares such a pair by number.
    if (k != b.Kind() || k > VALUE_KIND_INT64) return false;
    switch (k)
    {
    case VALUE_KIND_REAL:
        // The bound is inclusive: a difference of exactly g_MathEpsilon still counts as equal.
        return std::fabs(a.real - b.real) <= g_MathEpsilon;
    case VALUE_KIND_STRING:
        // The same pointer, two nulls included, settles it without reading text. A null string
        // differs from a non-null one, even an empty one.
        if (a.str == b.str) return true;
        if (a.str == nullptr || b.str == nullptr) return false;
        return std::strcmp(TextOrEmpty(a.str), TextOrEmpty(b.str)) == 0;
    case VALUE_KIND_ARRAY:
        if (a.arr == b.arr) return true;
        // Arrays are equal when they share the same rows, not when their elements match; separate
        // rows with the same contents compare unequal.
        return a.arr != nullptr && b.arr != nullptr && a.arr->rows == b.arr->rows;
    case VALUE_KIND_POINTER:
    case VALUE_KIND_OBJECT:
        return a.ptr == b.ptr;
    case VALUE_KIND_INT32:
        return a.v32 == b.v32;
    case VALUE_KIND_INT64:
        return a.v64 == b.v64;
    case VALUE_KIND_UNDEFINED:
        return true;
    default: // vec3, vec4, matrix
        return false;
    }
}

int ScriptValue::CompareSlow(const ScriptValue& a, const ScriptValue& b, double epsilon)
{
    const ValueKind ka = a.Kind();
    const ValueKind kb = b.Kind();
    if (a.IsRealOrBool() && b.IsRealOrBool())
    {
        // Each side is narrowed to float before subtracting, so 16777217 and 16777216 become the
        // same float and differ by 0.
        return CompareDifference(static_cast<float>(a.real) - static_cast<float>(b.real), epsilon);
    }
    if (ka == VALUE_KIND_REAL && kb == VALUE_KIND_INT32)
    {
        // Only the integer is narrowed before the subtraction; the real keeps its double precision
        // until the difference is taken.
        return CompareDifference(static_cast<float>(a.real - static_cast<float>(b.v32)), epsilon);
    }
    if (ka == VALUE_KIND_INT32 && kb == VALUE_KIND_REAL)
    {
        return CompareDifference(static_cast<float>(static_cast<float>(a.v32) - b.real), epsilon);
    }
    // Integer pairs order by their true values, never by a wrapped difference.
    if (ka == VALUE_KIND_REAL && kb == VALUE_KIND_INT64) return Sign64(TruncateToInt64(a.real), b.v64);
    if (ka == VALUE_KIND_INT32 && kb == VALUE_KIND_INT32) return Sign64(a.v32, b.v32);
    if (ka == VALUE_KIND_INT32 && kb == VALUE_KIND_INT64) return Sign64(a.v32, b.v64);
    if (ka == VALUE_KIND_INT64 && kb == VALUE_KIND_INT32) return Sign64(a.v64, b.v32);
    if (ka == VALUE_KIND_INT64 && kb == VALUE_KIND_INT64) return Sign64(a.v64, b.v64);
    if (ka == VALUE_KIND_INT32 && kb == VALUE_KIND_BOOL) return Sign64(a.v32, TruncateToInt32(b.real));
    // The real side loses its fraction and epsilon plays no part: the int64 2 against 2.9 compares
    // as 2 against 2 and gives 0.
    if (ka == VALUE_KIND_INT64 && b.IsRealOrBool()) return Sign64(a.v64, TruncateToInt64(b.real));
    if (ka == VALUE_KIND_BOOL && kb == VALUE_KIND_INT32) return Sign64(TruncateToInt32(a.real), b.v32);
    if (ka == VALUE_KIND_BOOL && kb == VALUE_KIND_INT64) return Sign64(TruncateToInt64(a.real), b.v64);
    if (ka == VALUE_KIND_STRING && kb == VALUE_KIND_STRING)
    {
        if (a.str == nullptr || b.str == nullptr) return 1;
        const int c = std::strcmp(TextOrEmpty(a.str), TextOrEmpty(b.str));
        // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
        return c == 0 ? 0 : (c > 0 ? 1 : -1);
    }
    if (ka == VALUE_KIND_POINTER && kb == VALUE_KIND_POINTER)
    {
        if (a.ptr == b.ptr) return 0;
        return reinterpret_cast<uintptr_t>(a.ptr) < reinterpret_cast<uintptr_t>(b.ptr) ? 1 : -1;
    }
    if (ka == VALUE_KIND_UNDEFINED && kb == VALUE_KIND_UNDEFINED) return 0;
    // Pairs without a rule above get a fixed answer from the left kind: a real against a string
    // gives -1, a string against a real 1.
    return ka == VALUE_KIND_REAL ? -1 : 1;
}

uint32_t ScriptValue::Hash() const
{
    switch (Kind())
    {
    case VALUE_KIND_REAL:
        // Reals that share a whole part share a hash: 2.25 and 2.75 both give 2, so a match still
        // has to be confirmed by comparing the values.
        return static_cast<uint32_t>(TruncateToInt32(real));
    case VALUE_KIND_STRING:
        return str != nullptr ? str->TextCrc() : 0;
    case VALUE_KIND_ARRAY:
        // Hashes the address of the rows, the same identity Equals tests, so arrays sharing rows
        // hash alike.
        return arr != nullptr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arr->rows)) : 0;
    case VALUE_KIND_UNDEFINED:
        return 0;
    default:
        // Keeps the low 32 bits of the payload: the int64 4294967297 hashes to 1.
        return static_cast<uint32_t>(v64);
    }
}
