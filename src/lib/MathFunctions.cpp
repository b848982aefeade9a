#include "lib/MathFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/MathEpsilon.h"
#include "core/ScriptValue.h"
#include "lib/MathCore.h"
#include "lib/Random.h"

namespace
{
using RealFunction = double (*)(double);
using DomainFunction = bool (*)(float, double*);

void Real1(ScriptValue& result, ScriptValue* args, RealFunction fn)
{
    result.SetReal(fn(ZXGR(args, 0)));
}

// arcsin and arccos outside -1..1: an error the player may ignore, answer 0.
void Domain1(ScriptValue& result, ScriptValue* args, DomainFunction fn, const char* message)
{
    double value = 0.0;
    if (!fn(ZXGF(args, 0), &value))
    {
        Error_Report(message, false);
        value = 0.0;
    }
    result.SetReal(value);
}

// Reads the first N arguments in order, so a wrong kind is reported for the
// first argument that has one.
template <int N> struct Floats
{
    float v[N];
    explicit Floats(ScriptValue* args)
    {
        for (int i = 0; i < N; ++i)
            v[i] = ZXGF(args, i);
    }
    float operator[](int i) const { return v[i]; }
};

template <int N> struct Reals
{
    double v[N];
    explicit Reals(ScriptValue* args)
    {
        for (int i = 0; i < N; ++i)
            v[i] = ZXGR(args, i);
    }
    double operator[](int i) const { return v[i]; }
};

// Reads as many single-precision arguments as `fn` takes and answers its result.
template <class R, class... P> void FloatN(ScriptValue& result, ScriptValue* args, R (*fn)(P...))
{
    const Floats<sizeof...(P)> f(args);
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        result.SetReal(fn(f[I]...));
    }
    (std::index_sequence_for<P...>{});
}

// The median's order: by the sign of the difference (the converter never
// answers NaN, so this is a strict order).
bool MedianBefore(double a, double b)
{
    return a - b < 0.0;
}

// min and max: the winner is a copy of the argument itself, of whatever kind;
// ties keep the earliest.
void Extreme(ScriptValue& result, int argc, ScriptValue* args, bool wantMax)
{
    if (argc <= 0)
    {
        result.SetReal(0.0);
        return;
    }
    int best = 0;
    double bestValue = ZXGR(args, 0);
    for (int i = 1; i < argc; ++i)
    {
        const double v = ZXGR(args, i);
        if (wantMax ? v > bestValue : v < bestValue)
        {
            best = i;
            bestValue = v;
        }
    }
    result = args[best];
}
} // namespace

void F_Abs(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, Math_Abs);
}

void F_Round(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Math_Round(ZXGR(args, 0)));
}

void F_Floor(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, [](double x) { return std::floor(x); });
}

void F_Ceil(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, [](double x) { return std::ceil(x); });
}

void F_Sign(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, Math_Sign);
}

void F_Frac(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, Math_Frac);
}

void F_Sqr(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, [](double x) { return x * x; });
}

void F_Exp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, [](double x) { return std::exp(x); });
}

void F_Ln(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, [](double x) { return std::log(x); });
}

void F_Log2(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, [](double x) { return std::log(x) / std::log(2.0); });
}

void F_Log10(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, [](double x) { return std::log10(x); });
}

void F_DegToRad(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, Math_DegToRad);
}

void F_RadToDeg(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Real1(result, args, Math_RadToDeg);
}

void F_Sqrt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const double x = ZXGR(args, 0);
    if (!(x >= 0.0))
    {
        Error_Report("Cannot apply sqrt to negative number.", false);
        result.SetReal(0.0);
        return;
    }
    result.SetReal(std::sqrt(x));
}

void F_Power(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const Reals<2> r(args);
    result.SetReal(std::pow(r[0], r[1]));
}

void F_LogN(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const Reals<2> r(args); // base first, then the value
    result.SetReal(std::log(r[1]) / std::log(r[0]));
}

void F_Mean(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    double sum = 0.0;
    for (int i = 0; i < argc; ++i)
        sum += ZXGR(args, i);
    result.SetReal(argc > 0 ? sum / argc : 0.0);
}

void F_Median(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc <= 0)
    {
        result.SetReal(0.0);
        return;
    }
    std::vector<double> values(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        values[static_cast<size_t>(i)] = ZXGR(args, i);
    std::sort(values.begin(), values.end(), MedianBefore);
    result.SetReal(values[static_cast<size_t>(argc / 2)]);
}

void F_Min(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    Extreme(result, argc, args, false);
}

void F_Max(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    Extreme(result, argc, args, true);
}

void F_Choose(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc <= 0)
    {
        result.SetReal(0.0);
        return;
    }
    const uint32_t k = std::min<uint32_t>(Random_IntBelow(argc), static_cast<uint32_t>(argc - 1));
    result = args[k];
}

void F_Clamp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const Reals<3> r(args);
    const double x = r[0], lo = r[1], hi = r[2];
    const double m = lo > x ? lo : x; // lo first, then hi
    result.SetReal(m > hi ? hi : m);
}

void F_Lerp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const Reals<3> r(args);
    result.SetReal(r[0] + r[2] * (r[1] - r[0]));
}

void F_DotProduct(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const Reals<4> r(args);
    result.SetReal(r[0] * r[2] + r[1] * r[3]);
}

void F_DotProduct3D(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const Reals<6> r(args);
    result.SetReal(r[0] * r[3] + r[1] * r[4] + r[2] * r[5]);
}

void F_MathSetEpsilon(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Math_SetEpsilon(ZXGR(args, 0));
    result.SetReal(0.0);
}

void F_MathGetEpsilon(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(g_MathEpsilon);
}

void F_Sin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_Sin);
}

void F_Cos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_CosF);
}

void F_Tan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_Tan);
}

void F_ArcTan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_ArcTan);
}

void F_DSin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_DSin);
}

void F_DCos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_DCos);
}

void F_DTan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_DTan);
}

void F_DArcTan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_DArcTan);
}

void F_ArcSin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Domain1(result, args, Math_ArcSin, "Error in function arcsin().");
}

void F_ArcCos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Domain1(result, args, Math_ArcCos, "Error in function arccos().");
}

void F_DArcSin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Domain1(result, args, Math_DArcSin, "Error in function arcsin().");
}

void F_DArcCos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Domain1(result, args, Math_DArcCos, "Error in function arccos().");
}

void F_ArcTan2(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_ArcTan2);
}

void F_DArcTan2(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_DArcTan2);
}

void F_PointDistance(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_PointDistance);
}

void F_PointDistance3D(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_PointDistance3D);
}

void F_PointDirection(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_PointDirection);
}

void F_LengthDirX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_LengthDirX);
}

void F_LengthDirY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_LengthDirY);
}

void F_DotProductNormalised(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_DotProductNormalised);
}

void F_DotProduct3DNormalised(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_DotProduct3DNormalised);
}

void F_AngleDifference(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_AngleDifference);
}

void F_PointInRectangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_PointInRectangle);
}

void F_PointInTriangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_PointInTriangle);
}

void F_PointInCircle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_PointInCircle);
}

void F_RectangleInRectangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_RectangleInRectangle);
}

void F_RectangleInTriangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_RectangleInTriangle);
}

void F_RectangleInCircle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FloatN(result, args, Math_RectangleInCircle);
}

// The number rows of the "Math.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kNumberFunctions[] = {
    {"abs", F_Abs, 1, 0},           {"round", F_Round, 1, 0},
    {"floor", F_Floor, 1, 0},       {"ceil", F_Ceil, 1, 0},
    {"sign", F_Sign, 1, 0},         {"frac", F_Frac, 1, 0},
    {"sqrt", F_Sqrt, 1, 0},         {"sqr", F_Sqr, 1, 0},
    {"exp", F_Exp, 1, 0},           {"ln", F_Ln, 1, 0},
    {"log2", F_Log2, 1, 0},         {"log10", F_Log10, 1, 0},
    {"sin", F_Sin, 1, 0},           {"cos", F_Cos, 1, 0},
    {"tan", F_Tan, 1, 0},           {"arcsin", F_ArcSin, 1, 0},
    {"arccos", F_ArcCos, 1, 0},     {"arctan", F_ArcTan, 1, 0},
    {"arctan2", F_ArcTan2, 2, 0},   {"dsin", F_DSin, 1, 0},
    {"dcos", F_DCos, 1, 0},         {"dtan", F_DTan, 1, 0},
    {"darcsin", F_DArcSin, 1, 0},   {"darccos", F_DArcCos, 1, 0},
    {"darctan", F_DArcTan, 1, 0},   {"darctan2", F_DArcTan2, 2, 0},
    {"degtorad", F_DegToRad, 1, 0}, {"radtodeg", F_RadToDeg, 1, 0},
    {"power", F_Power, 2, 0},       {"logn", F_LogN, 2, 0},
    {"min", F_Min, -1, 0},          {"max", F_Max, -1, 0},
    {"min3", F_Min, 3, 0},          {"max3", F_Max, 3, 0},
    {"mean", F_Mean, -1, 0},        {"median", F_Median, -1, 0},
    {"choose", F_Choose, -1, 0},    {"clamp", F_Clamp, 3, 1},
    {"lerp", F_Lerp, 3, 1},
};

void InitFunctions_Numbers()
{
    Function_AddTable(kNumberFunctions);
}

// The distance, direction and epsilon rows of the "Math.." family, in the
// family's fixed order: compiled game code calls built-ins by index.
const FunctionTableEntry kVectorFunctions[] = {
    {"point_distance", F_PointDistance, 4, 0},
    {"point_direction", F_PointDirection, 4, 0},
    {"lengthdir_x", F_LengthDirX, 2, 0},
    {"lengthdir_y", F_LengthDirY, 2, 0},
    {"point_distance_3d", F_PointDistance3D, 6, 0},
    {"dot_product", F_DotProduct, 4, 0},
    {"dot_product_normalised", F_DotProductNormalised, 4, 0},
    {"dot_product_3d", F_DotProduct3D, 6, 0},
    {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6, 0},
    {"math_set_epsilon", F_MathSetEpsilon, 1, 0},
    {"math_get_epsilon", F_MathGetEpsilon, 0, 0},
    {"angle_difference", F_AngleDifference, 2, 0},
};

void InitFunctions_Vectors()
{
    Function_AddTable(kVectorFunctions);
}

// The shape test rows of the "Game.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kShapeTestFunctions[] = {
    {"point_in_rectangle", F_PointInRectangle, 6, 0},
    {"point_in_triangle", F_PointInTriangle, 8, 0},
    {"point_in_circle", F_PointInCircle, 5, 0},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8, 0},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10, 0},
    {"rectangle_in_circle", F_RectangleInCircle, 7, 0},
};

void InitFunctions_ShapeTests()
{
    Function_AddTable(kShapeTestFunctions);
}
