#pragma once
// Comparisons as the game's code makes them: two numbers are equal within
// the math epsilon, and one is above or below the other only beyond it.

#include <cmath>

#include "core/MathEpsilon.h"
#include "game/GameUnit.h"

inline bool Equals(double a, double b)
{
    return std::fabs(a - b) <= g_MathEpsilon;
}
inline bool Above(double a, double b)
{
    return a - b > g_MathEpsilon;
}
inline bool Below(double a, double b)
{
    return b - a > g_MathEpsilon;
}
inline bool AtLeast(double a, double b)
{
    return !Below(a, b);
}
inline bool AtMost(double a, double b)
{
    return !Above(a, b);
}
