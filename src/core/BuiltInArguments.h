#pragma once
// The built-in argument converters: each reads args[n] as the kind a built-in
// accepts; a wrong kind raises an error naming g_CurrentFunction.

#include <cmath>
#include <cstdint>

#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ValueNumber.h"

bool ZXGB(const ScriptValue* args, int n);
// Every kind ZXGI32 takes, and its errors.
int32_t Arg_ConvertInt32(const ScriptValue* args, int n);
// A real within int32's range, the kind nearly every call passes, is
// truncated here without a call, in every caller (always inlined: a
// compiler left to choose keeps a call in some); anything else, and a real
// that truncates to INT32_MIN, is converted as above.
[[gnu::always_inline]] inline int32_t ZXGI32(const ScriptValue* args, int n)
{
    const ScriptValue& value = args[n];
    if (value.Kind() == VALUE_KIND_REAL)
    {
        const int32_t whole = Number_TruncatedInt32(value.real);
        if (whole != INT32_MIN) return whole;
    }
    return Arg_ConvertInt32(args, n);
}
uint32_t ZXGU32(const ScriptValue* args, int n);
int64_t Arg_GetInt64(const ScriptValue* args, int n);
// Every kind ZXGR takes, and its errors.
double Arg_ConvertReal(const ScriptValue* args, int n);
// The number a real argument is read as: a real that is no finite number
// reads as 0.
[[gnu::always_inline]] inline double Arg_RealNumber(double real)
{
    return std::isfinite(real) ? real : 0.0;
}
// A real, the kind nearly every call passes, is read here without a call,
// in every caller (always inlined, as ZXGI32), as Arg_RealNumber reads it.
// Anything else is converted as above.
[[gnu::always_inline]] inline double ZXGR(const ScriptValue* args, int n)
{
    const ScriptValue& value = args[n];
    if (value.Kind() == VALUE_KIND_REAL) return Arg_RealNumber(value.real);
    return Arg_ConvertReal(args, n);
}
// Every kind ZXGF takes, and its errors.
float Arg_ConvertFloat(const ScriptValue* args, int n);
// The same for single precision.
[[gnu::always_inline]] inline float ZXGF(const ScriptValue* args, int n)
{
    const ScriptValue& value = args[n];
    if (value.Kind() == VALUE_KIND_REAL) return static_cast<float>(Arg_RealNumber(value.real));
    return Arg_ConvertFloat(args, n);
}
// Every kind ZXGS takes but a string, and its errors.
const char* Arg_TextOfOther(const ScriptValue* args, int n);
// The text held by the argument, not a copy; null for an object or null
// holder. A string, the kind nearly every call passes, is read here without
// a call.
inline const char* ZXGS(const ScriptValue* args, int n)
{
    const ScriptValue& value = args[n];
    if (value.Kind() == VALUE_KIND_STRING) return value.str != nullptr ? value.str->text : nullptr;
    return Arg_TextOfOther(args, n);
}
// A pointer's address or a number; -1 on error.
intptr_t Arg_GetPointerOrNumber(const ScriptValue* args, int n);
