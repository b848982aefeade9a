/*
 * Holds the shared tolerance; a rejected value leaves the previous one.
 */
#include "core/MathEpsilon.h"

double g_MathEpsilon = kMathEpsilonDefault;

void Math_SetEpsilon(double e)
{
    if (e >= 0.0 && e < 1.0) g_MathEpsilon = e;
}
