// The equality tolerance of reals, used by value comparisons, compiled game
// code and the math built-ins that read and set it.
#pragma once

// Equality tolerance of reals in value comparisons and compiled game code.
extern double g_MathEpsilon;
constexpr double kMathEpsilonDefault = 1e-10;
// Accepts 0 <= e < 1, ignores anything else (NaN included).
void Math_SetEpsilon(double e);
