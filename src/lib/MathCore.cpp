/*
 * Computes the angles, trigonometry, distances and containment tests of the math built-ins,
 * without any shared state. The single-precision functions widen their floats to double,
 * calculate, and round back to float through F at fixed points; those points are part of the
 * result, so merging or splitting steps can change the last bits. Trigonometric results then pass
 * through a snap that turns tiny leftovers into 0. Distances are built from Diff, SumOfSquaresF
 * and SqrtF, and the circle and rectangle tests reuse these helpers.
 */
#include "lib/MathCore.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
inline float F(double x)
{
    return static_cast<float>(x);
}
} // namespace

double Math_Abs(double x)
{
    return std::fabs(x);
}

double Math_Sign(double x)
{
    if (x > 0.0) return 1.0;
    // Negative zero compares equal to 0 and answers plain 0.
    if (x == 0.0) return 0.0;
    return -1.0;
}

double Math_Cos(double x)
{
    const double r = std::cos(x);
    // Stays in double, unlike Math_CosF: the cosine of half pi comes out near 6e-17 and is snapped
    // to 0.
    return std::fabs(r) < kMathTrigSnap ? 0.0 : r;
}

float Math_PointDirection(float x1, float y1, float x2, float y2)
{
    const float dx = F(static_cast<double>(x2) - x1);
    const float dy = F(static_cast<double>(y2) - y1);
    // A vertical line is answered exactly, without atan2. Y grows downward, so a target below (dy
    // > 0) lies at 270; two equal points give 0.
    if (dx == 0.0f)
    {
        if (dy > 0.0f) return 270.0f;
        if (dy < 0.0f) return 90.0f;
        return 0.0f;
    }
    const float radians = F(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    const float d = F(radians * 180.0 / kMathPi);
    // Flips the sense of atan2 for the downward y axis: dx 1, dy 1 gives d = 45 and answers 315,
    // while dy -1 gives -45 and answers 45. A d of 0 takes the second branch, so straight right is
    // 0 and not 360.
    return d > 0.0f ? F(360.0 - d) : -d;
}

namespace
{
// Only a fraction near 0 snaps: 2.99995 stays, 3.00004 becomes 3.
float SnapLengthDir(float v)
{
    double whole = 0.0;
    const double fraction = std::modf(static_cast<double>(v), &whole);
    // The fraction has the sign of v, hence the absolute value: -3.00004 becomes -3.
    if (std::fabs(F(fraction)) < kMathLengthDirSnap) return F(whole);
    return v;
}
} // namespace

float Math_LengthDirX(float length, float direction)
{
    // The angle is rounded to float before the cosine. Length 10 at direction 90 gives about
    // -4.4e-7, which the snap then turns into 0.
    const float a = F(direction * kMathPi / 180.0);
    const float c = F(std::cos(static_cast<double>(a)));
    return SnapLengthDir(F(static_cast<double>(c) * length));
}

float Math_LengthDirY(float length, float direction)
{
    const float a = F(direction * kMathPi / 180.0);
    const float s = F(std::sin(static_cast<double>(a)));
    // Negated because y grows downward: length 10 at direction 90 answers -10.
    return SnapLengthDir(F(-(static_cast<double>(s) * length)));
}

int32_t Math_Round(double x)
{
    const double r = std::nearbyint(x); // default rounding: halves to even
    // Tested after rounding and written as a negation so that NaN fails too; casting such a value
    // would be undefined. 2147483647.4 still fits, 2147483647.5 rounds up and does not.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

double Math_Frac(double x)
{
    double whole = 0.0;
    // The sign is kept: -2.75 gives -0.75.
    return std::modf(x, &whole);
}

double Math_DegToRad(double x)
{
    return x * kMathPi / 180.0;
}

double Math_RadToDeg(double x)
{
    return x * 180.0 / kMathPi;
}

double Math_SnapTrig(double r)
{
    // Rounded to float before the comparison, so callers get a float's value widened to double.
    // NaN fails the comparison and passes through unchanged.
    const float f = F(r);
    return std::fabs(f) < kMathTrigSnap ? 0.0 : static_cast<double>(f);
}

double Math_Sin(float x)
{
    return Math_SnapTrig(std::sin(static_cast<double>(x)));
}

double Math_CosF(float x)
{
    return Math_SnapTrig(std::cos(static_cast<double>(x)));
}

double Math_Tan(float x)
{
    // The float nearest to half pi lies just above it, so the tangent there is about -2.29e7 and
    // not infinite.
    return Math_SnapTrig(std::tan(static_cast<double>(x)));
}

double Math_ArcTan(float x)
{
    return Math_SnapTrig(std::atan(static_cast<double>(x)));
}

double Math_ArcTan2(float y, float x)
{
    return Math_SnapTrig(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

namespace
{
double ToRadiansF(float degrees)
{
    // 180 degrees becomes the float pi, whose sine is about -8.7e-8; the snap in Math_DSin makes
    // that 0.
    return static_cast<double>(F(degrees * kMathPi / 180.0));
}

double ToDegreesF(double radians)
{
    // Rounds twice, the radians and then the degrees. With kMathPi being the float pi, the arcsine
    // of 1 comes back as exactly 90.
    return static_cast<double>(F(F(radians) * 180.0 / kMathPi));
}

bool InUnitDomain(float x)
{
    return x >= -1.0f && x <= 1.0f;
}
} // namespace

double Math_DSin(float x)
{
    return Math_SnapTrig(std::sin(ToRadiansF(x)));
}

double Math_DCos(float x)
{
    return Math_SnapTrig(std::cos(ToRadiansF(x)));
}

double Math_DTan(float x)
{
    return Math_SnapTrig(std::tan(ToRadiansF(x)));
}

double Math_DArcTan(float x)
{
    // Converted to degrees without a second rounding to float.
    const double d = static_cast<double>(F(std::atan(static_cast<double>(x)))) * 180.0 / kMathPi;
    return std::fabs(d) < kMathTrigSnap ? 0.0 : d;
}

double Math_DArcTan2(float y, float x)
{
    // Keeps the sign of atan2, unlike Math_PointDirection: y 1, x 1 answers 45 here, where the
    // same offsets give 315 there.
    return Math_SnapTrig(ToDegreesF(std::atan2(static_cast<double>(y), static_cast<double>(x))));
}

bool Math_ArcSin(float x, double* out)
{
    if (!InUnitDomain(x)) return false;
    *out = Math_SnapTrig(std::asin(static_cast<double>(x)));
    return true;
}

bool Math_ArcCos(float x, double* out)
{
    if (!InUnitDomain(x)) return false;
    *out = Math_SnapTrig(std::acos(static_cast<double>(x)));
    return true;
}

bool Math_DArcSin(float x, double* out)
{
    if (!InUnitDomain(x)) return false;
    *out = Math_SnapTrig(ToDegreesF(std::asin(static_cast<double>(x))));
    return true;
}

bool Math_DArcCos(float x, double* out)
{
    if (!InUnitDomain(x)) return false;
    *out = Math_SnapTrig(ToDegreesF(std::acos(static_cast<double>(x))));
    return true;
}

namespace
{
float SumOfSquaresF(float a, float b, float c = 0.0f)
{
    // The products are summed in double and rounded once, unlike the dot products in
    // Math_PointInTriangle, which round each product.
    return F(static_cast<double>(a) * a + static_cast<double>(b) * b + static_cast<double>(c) * c);
}

float SqrtF(float x)
{
    return F(std::sqrt(static_cast<double>(x)));
}

float Diff(float to, float from)
{
    return F(static_cast<double>(to) - from);
}
} // namespace

float Math_PointDistance(float x1, float y1, float x2, float y2)
{
    return SqrtF(SumOfSquaresF(Diff(x2, x1), Diff(y2, y1)));
}

float Math_PointDistance3D(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return SqrtF(SumOfSquaresF(Diff(x2, x1), Diff(y2, y1), Diff(z2, z1)));
}

float Math_DotProductNormalised(float x1, float y1, float x2, float y2)
{
    const float dot = F(static_cast<double>(x1) * x2 + static_cast<double>(y1) * y2);
    // Each length is rounded before the two are multiplied: (3,4) and (4,3) give 24 / (5 * 5) =
    // 0.96. A zero vector leads to 0 / 0, which is NaN.
    const float lengths = F(static_cast<double>(SqrtF(SumOfSquaresF(x1, y1))) * SqrtF(SumOfSquaresF(x2, y2)));
    return F(static_cast<double>(dot) / lengths);
}

float Math_DotProduct3DNormalised(float x1, float y1, float z1, float x2, float y2, float z2)
{
    const float dot =
        F(static_cast<double>(x1) * x2 + static_cast<double>(y1) * y2 + static_cast<double>(z1) * z2);
    const float lengths =
        F(static_cast<double>(SqrtF(SumOfSquaresF(x1, y1, z1))) * SqrtF(SumOfSquaresF(x2, y2, z2)));
    return F(static_cast<double>(dot) / lengths);
}

float Math_AngleDifference(float a, float b)
{
    float r = F(std::fmod(static_cast<double>(Diff(a, b)), 360.0));
    // Adding 540 makes the remainder positive before the second wrap. For 10 and 350: -340 + 540 =
    // 200, less 180 is 20. Angles half a turn apart, such as 180 and 0, answer -180.
    r = F(std::fmod(static_cast<double>(r) + 540.0, 360.0));
    return F(static_cast<double>(r) - 180.0);
}

int Math_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2)
{
    // Edges count as inside. The corners must come in ascending order; with x1 > x2 no point
    // matches.
    return (px >= x1 && px <= x2 && py >= y1 && py <= y2) ? 1 : 0;
}

int Math_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float ax = Diff(x3, x1), ay = Diff(y3, y1);
    const float bx = Diff(x2, x1), by = Diff(y2, y1);
    const float cx = Diff(px, x1), cy = Diff(py, y1);
    // Every product and sum is a float of its own: points on an edge land on
    // the side those roundings give.
    auto mul = [](float a, float b) { return F(static_cast<double>(a) * b); };
    auto dot = [&](float ux, float uy, float vx, float vy)
    { return F(static_cast<double>(mul(ux, vx)) + mul(uy, vy)); };
    auto cross = [&](float a, float b, float c, float d)
    { return F(static_cast<double>(mul(a, b)) - mul(c, d)); };
    // Solves p = corner1 + u * a + v * b, with a leading to corner 3 and b to corner 2; the
    // winding of the corners does not matter.
    const float aa = dot(ax, ay, ax, ay), ab = dot(ax, ay, bx, by), ac = dot(ax, ay, cx, cy);
    const float bb = dot(bx, by, bx, by), bc = dot(bx, by, cx, cy);
    const float denominator = cross(aa, bb, ab, ab);
    if (denominator == 0.0f) return 0; // degenerate triangle
    const float inv = F(1.0 / denominator);
    const float u = mul(cross(bb, ac, ab, bc), inv);
    const float v = mul(cross(aa, bc, ab, ac), inv);
    // The two edges from corner 1 count as inside, the edge opposite it does not: in (0,0),
    // (10,0), (0,10) the point (0,5) has u 0.5, v 0 and is in, while (5,5) has u + v = 1 and is
    // out.
    return (u >= 0.0f && v >= 0.0f && F(static_cast<double>(u) + v) < 1.0f) ? 1 : 0;
}

int Math_PointInCircle(float px, float py, float cx, float cy, float r)
{
    return r >= Math_PointDistance(cx, cy, px, py) ? 1 : 0;
}

int Math_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                              float dy2)
{
    if (sx1 > sx2) std::swap(sx1, sx2);
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (dx1 > dx2) std::swap(dx1, dx2);
    if (dy1 > dy2) std::swap(dy1, dy2);
    // Must come before the overlap test, which an enclosed rectangle passes as well. The reverse
    // case, the second rectangle within the first, answers 2, and so do edges that merely touch.
    if (sx1 >= dx1 && sx2 <= dx2 && sy1 >= dy1 && sy2 <= dy2) return 1;
    const bool xOverlap = sx1 <= dx2 && sx2 >= dx1;
    const bool yOverlap = sy1 <= dy2 && sy2 >= dy1;
    return (xOverlap && yOverlap) ? 2 : 0;
}

int Math_RectangleInTriangle(float x1, float y1, float x2, float y2, float tx1, float ty1, float tx2,
                             float ty2, float tx3, float ty3)
{
    const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    int inside = 0;
    for (const auto& c : corners)
        inside += Math_PointInTriangle(c[0], c[1], tx1, ty1, tx2, ty2, tx3, ty3);
    // A triangle is convex, so four corners inside mean the whole rectangle is. Corners on an edge
    // follow the rule of Math_PointInTriangle.
    if (inside == 4) return 1;
    return inside > 0 ? 2 : 0;
}

int Math_RectangleInCircle(float x1, float y1, float x2, float y2, float cx, float cy, float r)
{
    // Clamping the centre gives the rectangle's point nearest to it, or the centre itself when
    // that lies inside. This needs x1 <= x2 and y1 <= y2, as nothing is swapped here.
    const float nx = std::min(std::max(cx, x1), x2);
    const float ny = std::min(std::max(cy, y1), y2);
    const float r2 = F(static_cast<double>(r) * r);
    if (r2 < SumOfSquaresF(Diff(nx, cx), Diff(ny, cy))) return 0;
    const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (const auto& c : corners)
    {
        // The farthest point of a rectangle is a corner, so one corner beyond the radius means a
        // partial overlap.
        if (r2 < SumOfSquaresF(Diff(c[0], cx), Diff(c[1], cy))) return 2;
    }
    return 1;
}
