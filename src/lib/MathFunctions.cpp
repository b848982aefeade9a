#include "lib/MathFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/ScriptValue.h"
#include "lib/MathCore.h"

// Built-in routines get the full (result, self, other, argc, args) form; the
// unnamed parameters are the ones a routine does not need.
#define QB_ARGS ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args
#define QB_ARGS_N ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args

namespace {
using RealFunction = double (*)(double);
using DomainFunction = bool (*)(float, double*);

void Real1(ScriptValue& result, ScriptValue* args, RealFunction fn) {
    result.SetReal(fn(ZXGR(args, 0)));
}

// arcsin and arccos outside -1..1: an error the player may ignore, answer 0.
void Domain1(ScriptValue& result, ScriptValue* args, DomainFunction fn, const char* message) {
    double value = 0.0;
    if (!fn(ZXGF(args, 0), &value)) {
        Error_Report(message, false);
        value = 0.0;
    }
    result.SetReal(value);
}

// Reads the first N arguments in order, so a wrong kind is reported for the
// first argument that has one.
template <int N>
struct Floats {
    float v[N];
    explicit Floats(ScriptValue* args) {
        for (int i = 0; i < N; ++i) v[i] = ZXGF(args, i);
    }
    float operator[](int i) const { return v[i]; }
};

template <int N>
struct Reals {
    double v[N];
    explicit Reals(ScriptValue* args) {
        for (int i = 0; i < N; ++i) v[i] = ZXGR(args, i);
    }
    double operator[](int i) const { return v[i]; }
};

// Reads as many single-precision arguments as `fn` takes and answers its result.
template <class R, class... P>
void FloatN(ScriptValue& result, ScriptValue* args, R (*fn)(P...)) {
    const Floats<sizeof...(P)> f(args);
    [&]<size_t... I>(std::index_sequence<I...>) {
        result.SetReal(fn(f[I]...));
    }(std::index_sequence_for<P...>{});
}

// The median's order: by the sign of the difference (the converter never
// answers NaN, so this is a strict order).
bool MedianBefore(double a, double b) {
    return a - b < 0.0;
}

// min and max: the winner is a copy of the argument itself, of whatever kind;
// ties keep the earliest.
void Extreme(ScriptValue& result, int argc, ScriptValue* args, bool wantMax) {
    if (argc <= 0) {
        result.SetReal(0.0);
        return;
    }
    int best = 0;
    double bestValue = ZXGR(args, 0);
    for (int i = 1; i < argc; ++i) {
        const double v = ZXGR(args, i);
        if (wantMax ? v > bestValue : v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    result = args[best];
}
}  // namespace

void F_Abs(QB_ARGS) { Real1(result, args, Math_Abs); }
void F_Round(QB_ARGS) { result.SetReal(Math_Round(ZXGR(args, 0))); }
void F_Floor(QB_ARGS) { Real1(result, args, [](double x) { return std::floor(x); }); }
void F_Ceil(QB_ARGS) { Real1(result, args, [](double x) { return std::ceil(x); }); }
void F_Sign(QB_ARGS) { Real1(result, args, Math_Sign); }
void F_Frac(QB_ARGS) { Real1(result, args, Math_Frac); }
void F_Sqr(QB_ARGS) { Real1(result, args, [](double x) { return x * x; }); }
void F_Exp(QB_ARGS) { Real1(result, args, [](double x) { return std::exp(x); }); }
void F_Ln(QB_ARGS) { Real1(result, args, [](double x) { return std::log(x); }); }
void F_Log2(QB_ARGS) { Real1(result, args, [](double x) { return std::log(x) / std::log(2.0); }); }
void F_Log10(QB_ARGS) { Real1(result, args, [](double x) { return std::log10(x); }); }
void F_DegToRad(QB_ARGS) { Real1(result, args, Math_DegToRad); }
void F_RadToDeg(QB_ARGS) { Real1(result, args, Math_RadToDeg); }

void F_Sqrt(QB_ARGS) {
    const double x = ZXGR(args, 0);
    if (!(x >= 0.0)) {
        Error_Report("Cannot apply sqrt to negative number.", false);
        result.SetReal(0.0);
        return;
    }
    result.SetReal(std::sqrt(x));
}

void F_Power(QB_ARGS) {
    const Reals<2> r(args);
    result.SetReal(std::pow(r[0], r[1]));
}

void F_LogN(QB_ARGS) {
    const Reals<2> r(args);  // base first, then the value
    result.SetReal(std::log(r[1]) / std::log(r[0]));
}

void F_Mean(QB_ARGS_N) {
    double sum = 0.0;
    for (int i = 0; i < argc; ++i) sum += ZXGR(args, i);
    result.SetReal(argc > 0 ? sum / argc : 0.0);
}

void F_Median(QB_ARGS_N) {
    if (argc <= 0) {
        result.SetReal(0.0);
        return;
    }
    std::vector<double> values(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) values[static_cast<size_t>(i)] = ZXGR(args, i);
    std::sort(values.begin(), values.end(), MedianBefore);
    result.SetReal(values[static_cast<size_t>(argc / 2)]);
}

void F_Min(QB_ARGS_N) { Extreme(result, argc, args, false); }
void F_Max(QB_ARGS_N) { Extreme(result, argc, args, true); }

void F_Clamp(QB_ARGS) {
    const Reals<3> r(args);
    const double x = r[0], lo = r[1], hi = r[2];
    const double m = lo > x ? lo : x;  // lo first, then hi
    result.SetReal(m > hi ? hi : m);
}

void F_Lerp(QB_ARGS) {
    const Reals<3> r(args);
    result.SetReal(r[0] + r[2] * (r[1] - r[0]));
}

void F_DotProduct(QB_ARGS) {
    const Reals<4> r(args);
    result.SetReal(r[0] * r[2] + r[1] * r[3]);
}

void F_DotProduct3D(QB_ARGS) {
    const Reals<6> r(args);
    result.SetReal(r[0] * r[3] + r[1] * r[4] + r[2] * r[5]);
}

void F_MathSetEpsilon(QB_ARGS) {
    Math_SetEpsilon(ZXGR(args, 0));
    result.SetReal(0.0);
}

void F_MathGetEpsilon(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*) {
    result.SetReal(g_MathEpsilon);
}

void F_Sin(QB_ARGS) { FloatN(result, args, Math_Sin); }
void F_Cos(QB_ARGS) { FloatN(result, args, Math_CosF); }
void F_Tan(QB_ARGS) { FloatN(result, args, Math_Tan); }
void F_ArcTan(QB_ARGS) { FloatN(result, args, Math_ArcTan); }
void F_DSin(QB_ARGS) { FloatN(result, args, Math_DSin); }
void F_DCos(QB_ARGS) { FloatN(result, args, Math_DCos); }
void F_DTan(QB_ARGS) { FloatN(result, args, Math_DTan); }
void F_DArcTan(QB_ARGS) { FloatN(result, args, Math_DArcTan); }
void F_ArcSin(QB_ARGS) { Domain1(result, args, Math_ArcSin, "Error in function arcsin()."); }
void F_ArcCos(QB_ARGS) { Domain1(result, args, Math_ArcCos, "Error in function arccos()."); }
void F_DArcSin(QB_ARGS) { Domain1(result, args, Math_DArcSin, "Error in function arcsin()."); }
void F_DArcCos(QB_ARGS) { Domain1(result, args, Math_DArcCos, "Error in function arccos()."); }

void F_ArcTan2(QB_ARGS) { FloatN(result, args, Math_ArcTan2); }
void F_DArcTan2(QB_ARGS) { FloatN(result, args, Math_DArcTan2); }
void F_PointDistance(QB_ARGS) { FloatN(result, args, Math_PointDistance); }
void F_PointDistance3D(QB_ARGS) { FloatN(result, args, Math_PointDistance3D); }
void F_PointDirection(QB_ARGS) { FloatN(result, args, Math_PointDirection); }
void F_LengthDirX(QB_ARGS) { FloatN(result, args, Math_LengthDirX); }
void F_LengthDirY(QB_ARGS) { FloatN(result, args, Math_LengthDirY); }
void F_DotProductNormalised(QB_ARGS) { FloatN(result, args, Math_DotProductNormalised); }
void F_DotProduct3DNormalised(QB_ARGS) { FloatN(result, args, Math_DotProduct3DNormalised); }
void F_AngleDifference(QB_ARGS) { FloatN(result, args, Math_AngleDifference); }

namespace {
// The store of array_set_pre and array_set_2D_pre: in place, answering the value.
void StorePre(ScriptValue& result, ScriptValue& array, int64_t index, const ScriptValue& value) {
    if (array.Kind() != VALUE_KIND_ARRAY || array.arr == nullptr) return;
    if (index < INT32_MIN || index > INT32_MAX) return;  // no element can live there
    SharedArray_SetElement(array, value, static_cast<int32_t>(index));
    result = value;
}
}  // namespace

void F_ArraySetPre(QB_ARGS_N) {
    if (argc != 3) return;
    StorePre(result, args[0], ZXGI32(args, 1), args[2]);
}

void F_ArraySet2DPre(QB_ARGS_N) {
    if (argc != 4) return;
    const int64_t i = ZXGI32(args, 1);
    const int64_t j = ZXGI32(args, 2);
    const int64_t index = i * ARRAY_ROW_WIDTH + j;
    StorePre(result, args[0], index, args[3]);
}

void F_PointInRectangle(QB_ARGS) { FloatN(result, args, Math_PointInRectangle); }
void F_PointInTriangle(QB_ARGS) { FloatN(result, args, Math_PointInTriangle); }
void F_PointInCircle(QB_ARGS) { FloatN(result, args, Math_PointInCircle); }
void F_RectangleInRectangle(QB_ARGS) { FloatN(result, args, Math_RectangleInRectangle); }
void F_RectangleInTriangle(QB_ARGS) { FloatN(result, args, Math_RectangleInTriangle); }
void F_RectangleInCircle(QB_ARGS) { FloatN(result, args, Math_RectangleInCircle); }
