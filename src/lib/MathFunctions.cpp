/*
 * Implements the math built-ins that scripts call and lists them in three tables that the
 * InitFunctions_ routines register. Most routines hand a plain numeric function to Answer, which
 * reads the arguments through the converters, calls the function and stores a real; those that
 * report errors or take any number of arguments do this by hand. The same plain functions also
 * feed the quick steps found through Math_RealStepOf, so arithmetic changed in a shared function
 * changes both paths, while a change inside a routine needs its step changed too. Outside their
 * arguments, F_Choose draws from the shared random generator, and two routines set and read the
 * comparison epsilon.
 */
#include "lib/MathFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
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
using DomainFunction = bool (*)(float, double*);

// An argument as the routines read it: by the converter of its
// parameter's precision (ZXGF for a float, ZXGR for a double).
template <class P> P ReadArgument(const ScriptValue* args, int n)
{
    // The parameter type of the called function picks the converter, so changing a parameter from
    // double to float also changes how the script's argument is read and rounded.
    if constexpr (std::is_same_v<P, float>)
        return ZXGF(args, n);
    else
        return ZXGR(args, n);
}

// The same for an argument that is a real (`real`, its raw number): what
// the converter answers for it.
template <class P> P ReadReal(double real)
{
    // Starts from a number already taken out of its ScriptValue, so there is no kind to check; the
    // cast narrows to float where the function's parameter is one.
    return static_cast<P>(Arg_RealNumber(real));
}

// Reads as many arguments as `fn` takes, in order, so a wrong kind is
// reported for the first argument that has one, and answers its result.
template <class R, class... P> void Answer(ScriptValue& result, ScriptValue* args, R (*fn)(P...))
{
    // One index is generated for each parameter of `fn`, so a two-parameter function reads args[0]
    // and args[1]. The argument count is not checked here: `args` must hold at least as many
    // values as `fn` has parameters, which is why the counts in the function tables have to match.
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        // Braces make the reads run left to right. Reading inside the call to `fn` would leave the
        // order open, and a different wrong argument could be reported first.
        const std::tuple<P...> read{ReadArgument<P>(args, static_cast<int>(I))...};
        result.SetReal(fn(std::get<I>(read)...));
    }
    (std::index_sequence_for<P...>{});
}

// `fn`'s answer on arguments that are reals (MathRealStep), read as
// Answer reads them.
template <auto fn> double RealStep(double a, double b, double c, double d)
{
    // The raw numbers are indexed by parameter position, so only functions of at most
    // kMathRealStepArguments parameters may be used here.
    const double raw[kMathRealStepArguments] = {a, b, c, d};
    // Passing `fn` to a generic lambda lets its result and parameter types be deduced, while each
    // `fn` still yields a plain function with the MathRealStep signature.
    return [&]<class R, class... P>(R (*f)(P...))
    {
        return [&]<size_t... I>(std::index_sequence<I...>)
        {
            // The order of these reads is left open, unlike in Answer: all inputs are reals, so
            // there is no first wrong kind to report. The cast brings other arithmetic result
            // types to the step's double.
            return static_cast<double>(f(ReadReal<P>(raw[I])...));
        }
        (std::index_sequence_for<P...>{});
    }(fn);
}

// The standard math functions are overloaded, so Answer and RealStep could not deduce a signature
// from their names. This wrapper and those below give each one a single signature in double.
double Floor(double x)
{
    return std::floor(x);
}
double Ceil(double x)
{
    return std::ceil(x);
}
double Square(double x)
{
    return x * x;
}
double Exp(double x)
{
    return std::exp(x);
}
// Zero gives minus infinity and a negative number NaN, with no error reported, unlike the square
// root.
double Ln(double x)
{
    return std::log(x);
}
double Log2(double x)
{
    // As a quotient of two rounded logarithms this can differ in the last digits from std::log2,
    // so swapping one for the other can change script results.
    return std::log(x) / std::log(2.0);
}
double Log10(double x)
{
    return std::log10(x);
}
double Round(double x)
{
    // The wrapper's double parameter makes Answer use the double converter, whatever type
    // Math_Round itself takes.
    return Math_Round(x);
}
// The square root of what is no negative number; NaN for the rest, which
// the routine reports.
double Root(double x)
{
    // Negative zero passes the test, as it compares equal to zero. A NaN fails it and so takes the
    // same path as a negative number.
    return x >= 0.0 ? std::sqrt(x) : std::numeric_limits<double>::quiet_NaN();
}
double Power(double x, double n)
{
    // A negative base with a fractional exponent gives NaN, and no error is reported for it.
    return std::pow(x, n);
}
// Base first, then the value.
double LogN(double n, double x)
{
    // LogN(2, 8) is ln 8 / ln 2, about 3. A base of 1 divides by zero, which yields an infinity
    // or, for a value of 1, NaN.
    return std::log(x) / std::log(n);
}
double Clamp(double x, double lo, double hi)
{
    // With the limits reversed the upper one wins: for x = 5, lo = 10, hi = 0, m becomes 10 and
    // the answer is 0.
    const double m = lo > x ? lo : x; // lo first, then hi
    return m > hi ? hi : m;
}
double Lerp(double a, double b, double t)
{
    // `t` is not held to 0..1, so values outside it extrapolate: a = 10, b = 20, t = 1.5 gives 25.
    return a + t * (b - a);
}
double DotProduct(double x1, double y1, double x2, double y2)
{
    return x1 * x2 + y1 * y2;
}

// arcsin and arccos outside -1..1: an error the player may ignore, answer 0.
void Domain1(ScriptValue& result, ScriptValue* args, DomainFunction fn, const char* message)
{
    double value = 0.0;
    // The argument is read at float precision because DomainFunction takes a float; DomainStep has
    // to read it the same way.
    if (!fn(ZXGF(args, 0), &value))
    {
        Error_Report(message, false);
        // Makes the answer 0 whatever `fn` left in `value` before it failed.
        value = 0.0;
    }
    result.SetReal(value);
}

// Domain1's answer on a real, NaN where it reports.
template <DomainFunction fn> double DomainStep(double x, double, double, double)
{
    double value = 0.0;
    // The step itself reports nothing: NaN tells the caller to run the routine, and Domain1 then
    // raises the error. The unnamed parameters only complete the step signature.
    return fn(ReadReal<float>(x), &value) ? value : std::numeric_limits<double>::quiet_NaN();
}

// Reads the first N arguments as doubles, in ascending order, when constructed, for formulas that
// address their operands by position. Neither the constructor nor the index operator checks
// bounds, so `args` must hold N values.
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

// The median's order: by the sign of the difference (the converter never
// answers NaN, so this is a strict order).
bool MedianBefore(double a, double b)
{
    // Two equal infinities differ by NaN, which is not below zero, so they count as equivalent and
    // the order stays valid for std::sort.
    return a - b < 0.0;
}

// Whether min's or max's candidate of value `v` takes the place of the best
// so far: ties keep the earliest.
bool Outdoes(bool wantMax, double v, double bestValue)
{
    // Strict comparison is what keeps the earliest on a tie. That is visible to scripts, since
    // Extreme copies the winning argument and equal numbers may come from arguments of different
    // kinds.
    return wantMax ? v > bestValue : v < bestValue;
}

// min and max: the winner is a copy of the argument itself, of whatever kind.
void Extreme(ScriptValue& result, int argc, ScriptValue* args, bool wantMax)
{
    // Must come before the first read, as args[0] does not exist without arguments.
    if (argc <= 0)
    {
        result.SetReal(0.0);
        return;
    }
    // The index is tracked beside the converted value because the answer is the argument, not its
    // number. For max of 4, 9, 9 `best` goes from 0 to 1 and stays there.
    int best = 0;
    double bestValue = ZXGR(args, 0);
    for (int i = 1; i < argc; ++i)
    {
        const double v = ZXGR(args, i);
        if (Outdoes(wantMax, v, bestValue))
        {
            best = i;
            bestValue = v;
        }
    }
    result = args[best];
}

// Extreme's answer on `kCount` reals: the winner's own number.
template <int kCount, bool kWantMax> double ExtremeStep(double a, double b, double c, double d)
{
    const double raw[kMathRealStepArguments] = {a, b, c, d};
    int best = 0;
    double bestValue = ReadReal<double>(raw[0]);
    // Stops at kCount because the unused slots hold 0 and would otherwise compete: the maximum of
    // -5 and -2 would come out as 0 instead of -2.
    for (int i = 1; i < kCount; ++i)
    {
        const double v = ReadReal<double>(raw[i]);
        if (Outdoes(kWantMax, v, bestValue))
        {
            best = i;
            bestValue = v;
        }
    }
    // Gives back the unconverted number, as Extreme gives back the argument itself.
    return raw[best];
}
} // namespace

// The count goes unnamed here and in the other fixed-count routines, since the number of reads
// follows from the called function's signature.
void F_Abs(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_Abs);
}

void F_Round(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Round);
}

void F_Floor(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Floor);
}

void F_Ceil(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Ceil);
}

void F_Sign(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_Sign);
}

void F_Frac(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_Frac);
}

void F_Sqr(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Square);
}

void F_Exp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Exp);
}

void F_Ln(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Ln);
}

void F_Log2(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Log2);
}

void F_Log10(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Log10);
}

void F_DegToRad(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DegToRad);
}

void F_RadToDeg(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_RadToDeg);
}

void F_Sqrt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Reads and checks by hand because Answer would store the NaN instead of reporting it. The
    // quick step uses Root directly, and its NaN leads the caller back here for the report.
    const double root = Root(ZXGR(args, 0));
    if (std::isnan(root))
    {
        Error_Report("Cannot apply sqrt to negative number.", false);
        result.SetReal(0.0);
        return;
    }
    result.SetReal(root);
}

void F_Power(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Power);
}

void F_LogN(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, LogN);
}

void F_Mean(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    double sum = 0.0;
    for (int i = 0; i < argc; ++i)
        sum += ZXGR(args, i);
    // Without arguments the answer is 0 rather than the NaN of 0 / 0.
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
    // After the ascending sort this is the middle value, or the upper of the two middle ones for
    // an even count; they are not averaged. For 1, 2, 3, 4 the index is 2 and the answer 3.
    result.SetReal(values[static_cast<size_t>(argc / 2)]);
}

// Serves both the "min" row, whose count of -1 stands for any number of arguments, and the "min3"
// row; F_Max is shared in the same way.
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
    // Returns before drawing, so an empty call leaves the random sequence where it was. It also
    // keeps argc - 1 below from going negative and turning into a huge unsigned bound.
    if (argc <= 0)
    {
        result.SetReal(0.0);
        return;
    }
    // Random_IntBelow uses up one word of the shared generator and takes it modulo argc: a word of
    // 10 with 4 arguments picks index 2. Drawing more or fewer words here would shift every later
    // random number for a given seed.
    const uint32_t k = std::min<uint32_t>(Random_IntBelow(argc), static_cast<uint32_t>(argc - 1));
    // The chosen argument is copied unconverted, so it keeps its kind.
    result = args[k];
}

void F_Clamp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Clamp);
}

void F_Lerp(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Lerp);
}

void F_DotProduct(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, DotProduct);
}

void F_DotProduct3D(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The first vector is in arguments 0 to 2 and the second in 3 to 5, hence the stride of 3: (1,
    // 2, 3) and (4, 5, 6) give 4 + 10 + 18 = 32.
    const Reals<6> r(args);
    result.SetReal(r[0] * r[3] + r[1] * r[4] + r[2] * r[5]);
}

void F_MathSetEpsilon(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Math_SetEpsilon(ZXGR(args, 0));
    // The script gets 0, not the previous epsilon; to restore it later it must call the getter
    // first.
    result.SetReal(0.0);
}

void F_MathGetEpsilon(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(g_MathEpsilon);
}

void F_Sin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_Sin);
}

void F_Cos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_CosF);
}

void F_Tan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_Tan);
}

void F_ArcTan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_ArcTan);
}

void F_DSin(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DSin);
}

void F_DCos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DCos);
}

void F_DTan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DTan);
}

void F_DArcTan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DArcTan);
}

// Goes through Domain1 because Math_ArcSin signals a bad argument by its bool result and writes
// the angle through a pointer, a shape Answer cannot use. The other three inverse sines and
// cosines do the same.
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
    Answer(result, args, Math_ArcTan2);
}

void F_DArcTan2(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DArcTan2);
}

void F_PointDistance(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_PointDistance);
}

// Takes six arguments, more than a quick step can carry, so it is reached only as a full routine.
void F_PointDistance3D(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_PointDistance3D);
}

void F_PointDirection(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_PointDirection);
}

void F_LengthDirX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_LengthDirX);
}

void F_LengthDirY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_LengthDirY);
}

void F_DotProductNormalised(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DotProductNormalised);
}

void F_DotProduct3DNormalised(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_DotProduct3DNormalised);
}

void F_AngleDifference(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_AngleDifference);
}

// This and the other shape tests take between five and ten arguments, so none has a quick step.
// Their results are stored as reals, whatever type the test returns.
void F_PointInRectangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_PointInRectangle);
}

void F_PointInTriangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_PointInTriangle);
}

void F_PointInCircle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_PointInCircle);
}

void F_RectangleInRectangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_RectangleInRectangle);
}

void F_RectangleInTriangle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_RectangleInTriangle);
}

void F_RectangleInCircle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, args, Math_RectangleInCircle);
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

// Has to run before the string rows are registered, and InitFunctions_Vectors after them, because
// built-ins are called by index.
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

namespace
{
// Routine and argument count together form the key, so a routine that takes varying counts has one
// row for each: F_Min and F_Max have four.
struct RealStepRow
{
    BuiltInRoutine routine;
    int argc;
    // Must be built from the same function the routine uses, or the quick path and the full call
    // would give different answers.
    MathRealStep step;
};

// Every routine above with a step, at each count of arguments it takes one.
const RealStepRow kRealSteps[] = {
    {F_Abs, 1, RealStep<Math_Abs>},
    {F_Round, 1, RealStep<Round>},
    {F_Floor, 1, RealStep<Floor>},
    {F_Ceil, 1, RealStep<Ceil>},
    {F_Sign, 1, RealStep<Math_Sign>},
    {F_Frac, 1, RealStep<Math_Frac>},
    {F_Sqrt, 1, RealStep<Root>},
    {F_Sqr, 1, RealStep<Square>},
    {F_Exp, 1, RealStep<Exp>},
    {F_Ln, 1, RealStep<Ln>},
    {F_Log2, 1, RealStep<Log2>},
    {F_Log10, 1, RealStep<Log10>},
    {F_DegToRad, 1, RealStep<Math_DegToRad>},
    {F_RadToDeg, 1, RealStep<Math_RadToDeg>},
    {F_Power, 2, RealStep<Power>},
    {F_LogN, 2, RealStep<LogN>},
    {F_Clamp, 3, RealStep<Clamp>},
    {F_Lerp, 3, RealStep<Lerp>},
    {F_DotProduct, 4, RealStep<DotProduct>},
    {F_Min, 1, ExtremeStep<1, false>},
    {F_Min, 2, ExtremeStep<2, false>},
    {F_Min, 3, ExtremeStep<3, false>},
    {F_Min, 4, ExtremeStep<4, false>},
    {F_Max, 1, ExtremeStep<1, true>},
    {F_Max, 2, ExtremeStep<2, true>},
    {F_Max, 3, ExtremeStep<3, true>},
    {F_Max, 4, ExtremeStep<4, true>},
    {F_Sin, 1, RealStep<Math_Sin>},
    {F_Cos, 1, RealStep<Math_CosF>},
    {F_Tan, 1, RealStep<Math_Tan>},
    {F_ArcTan, 1, RealStep<Math_ArcTan>},
    {F_DSin, 1, RealStep<Math_DSin>},
    {F_DCos, 1, RealStep<Math_DCos>},
    {F_DTan, 1, RealStep<Math_DTan>},
    {F_DArcTan, 1, RealStep<Math_DArcTan>},
    {F_ArcSin, 1, DomainStep<Math_ArcSin>},
    {F_ArcCos, 1, DomainStep<Math_ArcCos>},
    {F_DArcSin, 1, DomainStep<Math_DArcSin>},
    {F_DArcCos, 1, DomainStep<Math_DArcCos>},
    {F_ArcTan2, 2, RealStep<Math_ArcTan2>},
    {F_DArcTan2, 2, RealStep<Math_DArcTan2>},
    {F_PointDistance, 4, RealStep<Math_PointDistance>},
    {F_PointDirection, 4, RealStep<Math_PointDirection>},
    {F_LengthDirX, 2, RealStep<Math_LengthDirX>},
    {F_LengthDirY, 2, RealStep<Math_LengthDirY>},
    {F_DotProductNormalised, 4, RealStep<Math_DotProductNormalised>},
    {F_AngleDifference, 2, RealStep<Math_AngleDifference>},
};
} // namespace

// Scans the table for an exact match of routine and count. F_Max with 4 arguments finds a step,
// with 5 it gets null, and F_Choose gets null at any count.
MathRealStep Math_RealStepOf(BuiltInRoutine routine, int argc)
{
    for (const RealStepRow& row : kRealSteps)
        if (row.routine == routine && row.argc == argc) return row.step;
    return nullptr;
}
