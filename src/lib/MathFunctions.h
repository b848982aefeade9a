#pragma once
// Script built-ins of the math family: rounding, powers, trigonometry,
// distances and directions, extremes and averages, choose, the comparison
// epsilon, and the containment tests (which the "Game.." family registers).

#include "core/BuiltInFunction.h"

struct ScriptValue;
class CInstance;

// A quick step of a routine below: its answer on arguments that are all
// reals, computed as the routine computes it and each read as the routine
// reads it, from their raw numbers (those past the count 0), for a caller
// that finds the arguments' kinds itself and so needs no call of the
// routine. NaN where the routine is to run instead: it reports, or its
// answer is NaN (which it then makes the same way).
constexpr int kMathRealStepArguments = 4;
using MathRealStep = double (*)(double, double, double, double);
// `routine`'s quick step on `argc` arguments; null where it has none.
MathRealStep Math_RealStepOf(BuiltInRoutine routine, int argc);

void F_Abs(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Round(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Floor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Ceil(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sign(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Frac(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sqrt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sqr(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Exp(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Ln(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Log2(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Log10(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DegToRad(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RadToDeg(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Power(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_LogN(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Mean(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Median(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Min(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Max(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Choose(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Clamp(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Lerp(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DotProduct(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DotProduct3D(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MathSetEpsilon(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MathGetEpsilon(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sin(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Cos(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Tan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArcSin(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArcCos(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArcTan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ArcTan2(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DSin(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DCos(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DTan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DArcSin(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DArcCos(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DArcTan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DArcTan2(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PointDistance(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PointDistance3D(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PointDirection(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_LengthDirX(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_LengthDirY(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DotProductNormalised(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_DotProduct3DNormalised(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_AngleDifference(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PointInRectangle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PointInTriangle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PointInCircle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_RectangleInRectangle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_RectangleInTriangle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_RectangleInCircle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register the rows of the "Math.." family before the strings (numbers) and
// after them (vectors), and the shape test rows of the "Game.." family.
void InitFunctions_Numbers();
void InitFunctions_Vectors();
void InitFunctions_ShapeTests();
