// The Math object: constants, and the C library's functions behind the
// object model's number conversion.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/CompiledUnit.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsMath.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

JsRandomState g_JSRandom;

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An argument as a number; false while an exception is in flight (a value
// that converts to no number throws a TypeError).
bool ArgumentNumber(const ScriptValue& value, double* number)
{
    UnitValue converted;
    const int code = F_JS_ToNumber(&converted, value);
    if (code == 1) JS_ThrowTypeError("NoMessage");
    *number = JS_NumberOf(converted);
    return code == 0;
}

bool ArgumentNumbers(int argc, ScriptValue* args, std::vector<double>& numbers)
{
    for (int i = 0; i < argc; ++i)
    {
        double number = 0;
        if (!ArgumentNumber(args[i], &number)) return false;
        numbers.push_back(number);
    }
    return true;
}

double Abs(double x)
{
    return std::fabs(x);
}
double Acos(double x)
{
    return std::acos(x);
}
double Asin(double x)
{
    return std::asin(x);
}
double Atan(double x)
{
    return std::atan(x);
}
double Ceil(double x)
{
    return std::ceil(x);
}
double Cos(double x)
{
    return std::cos(x);
}
double Exp(double x)
{
    return std::exp(x);
}
double Floor(double x)
{
    return std::floor(x);
}
double Log(double x)
{
    return std::log(x);
}
double Sin(double x)
{
    return std::sin(x);
}
double Sqrt(double x)
{
    return std::sqrt(x);
}
double Tan(double x)
{
    return std::tan(x);
}

template <double (*Function)(double)>
void MathUnary(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    std::vector<double> numbers;
    if (ArgumentNumbers(argc, args, numbers)) result.SetReal(numbers.empty() ? kNaN : Function(numbers[0]));
}

template <double (*Function)(double, double)>
void MathBinary(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    std::vector<double> numbers;
    if (ArgumentNumbers(argc, args, numbers))
        result.SetReal(numbers.size() < 2 ? kNaN : Function(numbers[0], numbers[1]));
}

double Atan2(double y, double x)
{
    return std::atan2(y, x);
}

// The cases where the C library's pow differs from the object model's; the
// rest of the standard's list (infinite and signed-zero bases and
// exponents, negative bases with fractional exponents) it answers alike.
double Pow(double x, double y)
{
    if (std::isnan(y)) return kNaN;
    if (y == 0) return 1;
    if (std::isnan(x)) return kNaN;
    if (std::fabs(x) == 1 && std::isinf(y)) return kNaN;
    return std::pow(x, y);
}

void Math_pow(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
{
    // The exponent is converted first.
    if (argc >= 2)
    {
        double x = 0;
        double y = 0;
        if (ArgumentNumber(args[1], &y) && ArgumentNumber(args[0], &x)) result.SetReal(Pow(x, y));
        return;
    }
    MathBinary<Pow>(result, self, other, argc, args);
}

// Rounds as the processor's conversion to a 32-bit integer does: to
// nearest, ties to even, with every value it cannot hold giving the
// "integer indefinite" -2^31. The integer has no sign of its own, so -0.4
// gives +0.
double RoundTo32Bits(double x)
{
    const double rounded = std::nearbyint(x);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return -2147483648.0;
    return static_cast<int32_t>(rounded);
}

template <bool Largest>
void MathExtreme(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    std::vector<double> numbers;
    if (!ArgumentNumbers(argc, args, numbers)) return;
    double extreme = Largest ? -kInfinity : kInfinity;
    for (double x : numbers)
    {
        if (std::isnan(x)) extreme = kNaN;
        if (std::isnan(extreme)) break;
        if (Largest ? x > extreme : x < extreme) extreme = x;
    }
    result.SetReal(extreme);
}

void Math_random(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(JS_RandomNext(g_JSRandom) / static_cast<double>(kJsRandomMax));
}

constexpr JsNativeEntry kMathFunctions[] = {
    {"abs", MathUnary<Abs>, 0},   {"acos", MathUnary<Acos>, 0},    {"asin", MathUnary<Asin>, 0},
    {"atan", MathUnary<Atan>, 0}, {"atan2", MathBinary<Atan2>, 0}, {"ceil", MathUnary<Ceil>, 0},
    {"cos", MathUnary<Cos>, 0},   {"exp", MathUnary<Exp>, 0},      {"floor", MathUnary<Floor>, 0},
    {"log", MathUnary<Log>, 0},   {"max", MathExtreme<true>, 0},   {"min", MathExtreme<false>, 0},
    {"pow", Math_pow, 0},         {"random", Math_random, 0},      {"round", MathUnary<RoundTo32Bits>, 0},
    {"sin", MathUnary<Sin>, 0},   {"sqrt", MathUnary<Sqrt>, 0},    {"tan", MathUnary<Tan>, 0},
};

struct MathConstant
{
    const char* name;
    double value;
};
constexpr MathConstant kMathConstants[] = {
    {"E", 2.718281828459045},        {"LN10", 2.302585092994046},    {"LN2", 0.6931471805599453},
    {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
};

} // namespace

int32_t JS_RandomNext(JsRandomState& state)
{
    state.seed = state.seed * 214013u + 2531011u;
    return static_cast<int32_t>((state.seed >> 16) & kJsRandomMax);
}

void JS_Math_Init()
{
    ZxObjectBase* math = JS_NewClassObject("Math");
    for (const MathConstant& constant : kMathConstants)
        math->AddRealProperty(constant.name, constant.value, kJsNoAttributes);
    JS_AddNativeFunctions(math, kMathFunctions, kJsNoAttributes);
    JS_AddGlobal("Math", math);
}
