#pragma once
// Arguments of the built-in families that read every argument as a real
// without checking its kind (the d3d_*, part_* and effect_* built-ins):
// integers are rounded to the nearest value, halfway cases to even; indices
// and handles are truncated towards zero; a flag is on from 0.5 up; other
// numbers are narrowed to single precision.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/ScriptValue.h"

// Out of range (and NaN) saturates rather than overflowing the conversion.
inline int32_t RealArg_Rounded(const ScriptValue* args, int n)
{
    const double rounded = std::nearbyint(args[n].real);
    if (!(rounded >= double(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
    if (rounded > double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(rounded);
}

// Truncated towards zero to 64 bits (saturating, NaN gives 0).
inline int64_t RealArg_Truncated(const ScriptValue* args, int n)
{
    const double value = std::trunc(args[n].real);
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
    if (value >= double(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
    return int64_t(value);
}

inline bool RealArg_Flag(const ScriptValue* args, int n)
{
    return args[n].real >= 0.5;
}

inline float RealArg_Float(const ScriptValue* args, int n)
{
    return float(args[n].real);
}

// Calls `core` with as many arguments as it takes, each a real narrowed to
// single precision, in order.
template <class... P> void RealArg_CallWithFloats(const ScriptValue* args, void (*core)(P...))
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        core(RealArg_Float(args, int(I))...);
    }
    (std::index_sequence_for<P...>{});
}
