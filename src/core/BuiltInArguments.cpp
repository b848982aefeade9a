// Built-in argument converters. Each converter decides which kinds a built-in
// accepts; its error names the running built-in, the 1-based argument and the
// kind.

#include "core/BuiltInArguments.h"

#include <cmath>

#include "core/Error.h"
#include "core/ScriptValue.h"
#include "core/ValueInternal.h"

using namespace value_detail;

namespace
{

bool IsFinite(double d)
{
    return std::isfinite(d);
}

// Strings and objects go through the number rule; everything else is read as
// the real payload.
double NumberOf(const ScriptValue& v)
{
    const ValueKind k = v.Kind();
    return (k == VALUE_KIND_STRING || k == VALUE_KIND_OBJECT) ? Value_ToNumber(v) : v.real;
}

// The kinds that NumberOf turns into a double. Both integer kinds are left out, so the converters
// read them from their own payloads.
bool IsNumeric(ValueKind k)
{
    return k == VALUE_KIND_REAL || k == VALUE_KIND_BOOL || k == VALUE_KIND_STRING || k == VALUE_KIND_OBJECT;
}

// Takes the zero-based index and prints it plus one, so n = 0 is reported as argument 1. Callers
// still return a fallback value after it.
void RaiseArgumentError(const char* expecting, int n, ValueKind kind)
{
    Error_Raise("%s argument %d incorrect type (%d) expecting a %s", CurrentFunctionName(), n + 1,
                static_cast<int>(kind), expecting);
}

} // namespace

// The rule depends on the kind: a real must exceed 0.5, so 0.5 is false and 0.6 true, and integers
// must be positive, so -1 is false, yet a bool is true for any payload but 0. Strings and objects
// raise an error here, although the number converters below that use IsNumeric accept them.
bool ZXGB(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    switch (v.Kind())
    {
    case VALUE_KIND_REAL:
        return v.real > 0.5;
    case VALUE_KIND_BOOL:
        return v.real != 0.0;
    case VALUE_KIND_INT32:
        return v.v32 > 0;
    case VALUE_KIND_INT64:
        return v.v64 > 0;
    default:
        RaiseArgumentError("Number (ZXGB)", n, v.Kind());
        return false;
    }
}

int32_t Arg_ConvertInt32(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    const ValueKind k = v.Kind();
    if (IsNumeric(k))
    {
        const double d = NumberOf(v);
        // Infinities and NaN have no integer value and read as 0, with no error raised.
        return IsFinite(d) ? TruncateToInt32(d) : 0;
    }
    // An int64 is read through v32 too, with no range check, so use Arg_GetInt64 where large
    // values matter.
    if (k == VALUE_KIND_INT32 || k == VALUE_KIND_INT64) return v.v32;
    RaiseArgumentError("Number (ZXGI32)", n, k);
    return 0;
}

uint32_t ZXGU32(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    const ValueKind k = v.Kind();
    if (IsNumeric(k))
    {
        const double d = NumberOf(v);
        // Going through 64 bits keeps numbers above INT32_MAX, such as 3000000000, and makes
        // negative ones wrap: -1 becomes 4294967295.
        return IsFinite(d) ? static_cast<uint32_t>(TruncateToInt64(d)) : 0;
    }
    if (k == VALUE_KIND_INT32 || k == VALUE_KIND_INT64) return static_cast<uint32_t>(v.v32);
    RaiseArgumentError("Number (ZXGU32)", n, k);
    return 0;
}

int64_t Arg_GetInt64(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    const ValueKind k = v.Kind();
    if (IsNumeric(k))
    {
        const double d = NumberOf(v);
        return IsFinite(d) ? TruncateToInt64(d) : 0;
    }
    if (k == VALUE_KIND_INT32) return v.v32;
    // Read straight from its payload, so all 64 bits survive; a detour through double would be
    // exact only up to 2^53.
    if (k == VALUE_KIND_INT64) return v.v64;
    Error_Raise("%s argument %d incorrect type expecting a Number", CurrentFunctionName(), n + 1);
    return 0;
}

double Arg_ConvertReal(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    const ValueKind k = v.Kind();
    if (IsNumeric(k))
    {
        const double d = NumberOf(v);
        return IsFinite(d) ? d : 0.0;
    }
    if (k == VALUE_KIND_INT32) return v.v32;
    // Integers beyond 2^53 are rounded: 9007199254740993 becomes 9007199254740992.
    if (k == VALUE_KIND_INT64) return static_cast<double>(v.v64);
    RaiseArgumentError("Number (ZXGR)", n, k);
    return 0.0;
}

// Narrower than Arg_ConvertReal: strings and objects are not converted to numbers but raise the
// error and give 0.
float Arg_ConvertFloat(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    switch (v.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_BOOL:
        return IsFinite(v.real) ? static_cast<float>(v.real) : 0.0f;
    case VALUE_KIND_INT32:
        return static_cast<float>(v.v32);
    case VALUE_KIND_INT64:
        return static_cast<float>(v.v64);
    default:
        RaiseArgumentError("Number (ZXGF)", n, v.Kind());
        return 0.0f;
    }
}

// The slow half of ZXGS, which has already dealt with strings; called directly with a string, this
// would raise the error. An object gives null quietly, any other kind gives null after the error,
// so callers of ZXGS must be ready for null.
const char* Arg_TextOfOther(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    if (v.Kind() != VALUE_KIND_OBJECT) RaiseArgumentError("String (ZXGS)", n, v.Kind());
    return nullptr;
}

// Bools, strings and objects are refused here. A real is cut to 32 bits, while an int64 keeps the
// full width of a pointer. The number -1 gives the same result as an error, so the result alone
// cannot tell them apart.
intptr_t Arg_GetPointerOrNumber(const ScriptValue* args, int n)
{
    const ScriptValue& v = args[n];
    switch (v.Kind())
    {
    case VALUE_KIND_REAL:
        return TruncateToInt32(v.real);
    case VALUE_KIND_INT32:
        return v.v32;
    case VALUE_KIND_INT64:
        return static_cast<intptr_t>(v.v64);
    case VALUE_KIND_POINTER:
        return reinterpret_cast<intptr_t>(v.ptr);
    default:
        Error_Raise("%s argument %d incorrect type (%d) expecting a Number or Pointer", CurrentFunctionName(),
                    n + 1, static_cast<int>(v.Kind()));
        return -1;
    }
}
