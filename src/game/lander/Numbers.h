#pragma once
// Reals as the game's code handles them: variables read and written as
// numbers, and compared with the runner's epsilon (two values within it count
// as equal, so the strict tests leave that margin too).

#include <cmath>

#include "core/MathEpsilon.h"
#include "core/WithIterator.h"
#include "game/GameUnit.h"

inline double Num(CInstance* instance, GameVar variable)
{
    return Real(Var(instance, variable));
}
inline void Put(CInstance* instance, GameVar variable, double value)
{
    Var(instance, variable) = ScriptValue::Real(value);
}
inline double NumOf(int target, GameVar variable)
{
    return Real(GetOf(target, variable));
}
inline void PutOf(int target, GameVar variable, double value)
{
    SetOf(target, variable, ScriptValue::Real(value));
}

inline bool RealEq(double a, double b)
{
    return std::fabs(a - b) <= g_MathEpsilon;
}
inline bool RealLt(double a, double b)
{
    return a < b - g_MathEpsilon;
}
inline bool RealGt(double a, double b)
{
    return a > b + g_MathEpsilon;
}
inline bool RealLe(double a, double b)
{
    return !RealGt(a, b);
}
inline bool RealGe(double a, double b)
{
    return !RealLt(a, b);
}
