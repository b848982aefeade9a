#pragma once
// Reals compared as the game's code compares them: the runtime's value order
// with its epsilon, so a test here agrees with the same test anywhere else.

#include "core/MathEpsilon.h"
#include "core/ScriptValue.h"

// -1, 0 or 1 as a is below, equal to or above b.
inline int CompareReals(double a, double b)
{
    return ScriptValue::Compare(ScriptValue::Real(a), ScriptValue::Real(b), g_MathEpsilon);
}
