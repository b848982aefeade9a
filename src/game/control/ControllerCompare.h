#pragma once
// Number comparisons as the game's scripts make them: equal within the math
// epsilon; above and below need a difference beyond it, at least and at most
// include equality within it.

#include <cmath>

#include "core/MathEpsilon.h"

inline bool IsEqual(double a, double b)
{
    return std::fabs(a - b) <= g_MathEpsilon;
}
inline bool IsAbove(double a, double b)
{
    return a - b > g_MathEpsilon;
}
inline bool IsBelow(double a, double b)
{
    return b - a > g_MathEpsilon;
}
inline bool IsAtLeast(double a, double b)
{
    return !IsBelow(a, b);
}
inline bool IsAtMost(double a, double b)
{
    return !IsAbove(a, b);
}
