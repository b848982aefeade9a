#pragma once
// Numeric cores of the math built-ins that compiled game code also calls
// directly. The single-precision ones round every intermediate result to
// float on purpose: game code was tuned against exactly those results.

#include <cstdint>

// Single-precision pi widened to double; all degree conversions use it.
constexpr double kMathPi = 3.1415927410125732;
// Trigonometric results this small are taken as 0 (float 1e-5).
constexpr double kMathTrigSnap = 9.999999747378752e-06;
// lengthdir results this close to a whole number become it (float 1e-4).
constexpr double kMathLengthDirSnap = 9.999999747378752e-05;

double Math_Abs(double x);
double Math_Sign(double x); // NaN counts as negative
double Math_Cos(double x);
float Math_PointDirection(float x1, float y1, float x2, float y2);
float Math_LengthDirX(float length, float direction);
float Math_LengthDirY(float length, float direction);

// round: halves to even, as a signed 32-bit integer; out of range (and NaN)
// answers INT32_MIN.
int32_t Math_Round(double x);
double Math_Frac(double x);
double Math_DegToRad(double x);
double Math_RadToDeg(double x);

// Single-precision trigonometry; `SnapTrig` rounds to float and zeroes tiny results.
double Math_SnapTrig(double r);
double Math_Sin(float x);
double Math_CosF(float x);
double Math_Tan(float x);
double Math_ArcTan(float x);
double Math_ArcTan2(float y, float x);
double Math_DSin(float x);
double Math_DCos(float x);
double Math_DTan(float x);
double Math_DArcTan(float x);
double Math_DArcTan2(float y, float x);
// Domain -1..1; false outside it (NaN included), *out untouched.
bool Math_ArcSin(float x, double* out);
bool Math_ArcCos(float x, double* out);
bool Math_DArcSin(float x, double* out);
bool Math_DArcCos(float x, double* out);

float Math_PointDistance(float x1, float y1, float x2, float y2);
float Math_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2);
float Math_DotProductNormalised(float x1, float y1, float x2, float y2);
float Math_DotProduct3DNormalised(float x1, float y1, float z1, float x2, float y2, float z2);
float Math_AngleDifference(float a, float b);

// Containment tests: 0 apart, 1 inside, 2 overlapping.
int Math_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2);
int Math_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
int Math_PointInCircle(float px, float py, float cx, float cy, float r);
int Math_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                              float dy2);
int Math_RectangleInTriangle(float x1, float y1, float x2, float y2, float tx1, float ty1, float tx2,
                             float ty2, float tx3, float ty3);
int Math_RectangleInCircle(float x1, float y1, float x2, float y2, float cx, float cy, float r);
