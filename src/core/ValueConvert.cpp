// The conversion back ends of real(), ptr() and int64().

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "core/ValueInternal.h"
#include "core/ValueNumber.h"

using namespace value_detail;

// The conversion errors print this name with %s, so a placeholder stands in when no built-in is
// running.
const char* value_detail::CurrentFunctionName()
{
    return g_CurrentFunction != nullptr ? g_CurrentFunction->name : "<unknown>";
}

// Kinds without a case here, bool and undefined among them, raise an error rather than convert.
double Value_ToReal(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
        return value.real;
    case VALUE_KIND_STRING:
        return Value_ParseLeadingReal(value.GetText());
    case VALUE_KIND_POINTER:
        return static_cast<double>(reinterpret_cast<intptr_t>(value.ptr));
    case VALUE_KIND_INT32:
        return value.v32;
    case VALUE_KIND_INT64:
    {
        const double d = static_cast<double>(value.v64);
        // The integer must survive the round trip through double. 9007199254740993 (2^53 + 1)
        // becomes 9007199254740992.0, which truncates to a different integer, so the error is
        // raised.
        if (TruncateToInt64(d) != value.v64 || d >= 9223372036854775808.0)
        {
            Error_Raise("%s conversion results in loss of data", CurrentFunctionName());
        }
        return d;
    }
    default:
        Error_Raise("%s argument incorrect type", CurrentFunctionName());
        return 0.0;
    }
}

// Text is read as hexadecimal with or without the prefix: "ff" and "0xff" both give address 255.
void* Value_ToPointer(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
        return reinterpret_cast<void*>(static_cast<intptr_t>(TruncateToInt64(value.real)));
    case VALUE_KIND_STRING:
        return reinterpret_cast<void*>(static_cast<intptr_t>(Value_ParseLeadingInteger(value.GetText(), 16)));
    case VALUE_KIND_POINTER:
        return value.ptr;
    case VALUE_KIND_INT32:
        // Widening through intptr_t keeps the sign, so -1 becomes the address with all bits set.
        return reinterpret_cast<void*>(static_cast<intptr_t>(value.v32));
    case VALUE_KIND_INT64:
        return reinterpret_cast<void*>(static_cast<intptr_t>(value.v64));
    default:
        Error_Raise("%s argument incorrect type", CurrentFunctionName());
        return nullptr;
    }
}

// Reals drop their fraction towards zero (-2.9 gives -2), and NaN or an out-of-range real gives
// INT64_MIN. Text is read in base 10 only, so "0x1F" stops at the x and gives 0.
int64_t Value_ToInt64(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
        return TruncateToInt64(value.real);
    case VALUE_KIND_STRING:
        return Value_ParseLeadingInteger(value.GetText(), 10);
    case VALUE_KIND_POINTER:
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(value.ptr));
    case VALUE_KIND_INT32:
        return value.v32;
    case VALUE_KIND_INT64:
        return value.v64;
    default:
        Error_Raise("%s argument incorrect type", CurrentFunctionName());
        return 0;
    }
}
