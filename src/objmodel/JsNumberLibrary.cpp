// The Number and Boolean constructors and prototypes: the wrappers of the
// two primitive kinds and the text forms of numbers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "core/CompiledUnit.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsNumberText.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

constexpr const char* kToStringClassError =
    "Cannot use Number.prototype.toString on an object which is not of type Number.";
constexpr const char* kRadixError = "Number.prototype.toString radix must be between 2 and 36 inclusive.";
constexpr const char* kToFixedError = "Number.prototype.toFixed fraction digits should be >= 1 and <= 20";
constexpr const char* kToExponentialError =
    "Number.prototype.toExponential fraction digits should be >= 1 and <= 20";
constexpr const char* kToPrecisionError =
    "Number.prototype.toPrecision fraction digits should be > 1 and <= 20";

// The most digits a printf form is asked for.
constexpr int kMostFractionDigits = 20;
// Radix digits of any double: 1024 integer digits or 1074 fraction digits.
constexpr int kRadixDigitsSize = 1100;

// The this-object's own "[[PrimitiveValue]]"; null when it has none.
const ScriptValue* PrimitiveOf(CInstance* self)
{
    // Only the object's own entry counts: JS_OwnInternal does not climb the prototype chain, so an
    // object that merely inherits from a wrapper yields null here.
    ZxObjectBase* object = JS_ObjectOfSelf(self);
    return object != nullptr ? JS_OwnInternal(object, js_names::kPrimitiveValue) : nullptr;
}

// The number a Number object wraps; NaN when it wraps none.
double PrimitiveNumber(CInstance* self)
{
    // Falls back to NaN without throwing, so a caller that must refuse a foreign this-object tests
    // the class first, as toString and valueOf do, or goes through SelfNumber instead.
    const ScriptValue* primitive = PrimitiveOf(self);
    return primitive != nullptr ? JS_NumberOf(*primitive) : std::numeric_limits<double>::quiet_NaN();
}

void SetNumberText(ScriptValue& result, double x)
{
    F_JS_ToString(&result, ScriptValue::Real(x));
}

// The primitive number of the this-object for the printf forms; false, with
// a TypeError thrown, when the this-object wraps none.
bool SelfNumber(CInstance* self, double* x)
{
    // The test is for a primitive value, not for the class, so the printf forms take a this-object
    // of another class as long as it carries that entry.
    const ScriptValue* primitive = PrimitiveOf(self);
    if (primitive == nullptr)
    {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    *x = JS_NumberOf(*primitive);
    return true;
}

// The digit count of the printf forms; false with the RangeError thrown, or
// with what the argument's conversion threw left in flight.
bool FractionDigits(const ScriptValue& argument, int lowest, const char* error, int* digits)
{
    // The conversion may throw. The pending exception is looked at before the range, so that a
    // RangeError does not take the place of what the conversion threw.
    const double value = F_JS_ToInteger(argument);
    if (JS_ExceptionUnwinding()) return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. With
    // lowest 0, both -1 and 21 end here.
    if (!(value >= lowest && value <= kMostFractionDigits))
    {
        JS_ThrowRangeError(error);
        return false;
    }
    *digits = static_cast<int>(value);
    return true;
}

// The format must take its precision through an asterisk, followed by one double. snprintf cuts
// the text to the buffer and ends it with a NUL.
std::string Printed(const char* format, int precision, double x)
{
    char text[kNumberTextBufferSize];
    std::snprintf(text, sizeof text, format, precision, x);
    return text;
}

std::string RadixText(double x, int radix)
{
    std::string text = x < 0 ? "-" : "";
    const double magnitude = std::fabs(x);
    const double whole = std::floor(magnitude);
    char digits[kRadixDigitsSize];
    JS_RadixIntegerDigits(whole, radix, digits, sizeof digits);
    text += digits;
    if (magnitude - whole != 0)
    {
        // The buffer is used a second time, which works because the integer digits are already
        // copied into the text.
        JS_RadixFractionDigits(magnitude - whole, radix, digits, sizeof digits);
        text += '.';
        text += digits;
    }
    return text;
}

// ---- Number ----

void Number_Call(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Called without an argument, Number() is 0, and args[0] must not be read.
    if (argc < 1)
    {
        result.SetReal(0);
        return;
    }
    if (F_JS_ToNumber(&result, args[0]) == 1) JS_ThrowTypeError("Could not convert to a number");
}

void Number_Construct(ScriptValue& result, ZxObjectBase*, CInstance*, int argc, ScriptValue* args)
{
    UnitValue number(0.0);
    // With no argument the wrapped number stays 0. When the conversion answers anything but 0, no
    // object is made and the result is left as it came.
    if (argc > 0 && F_JS_ToNumber(&number, args[0]) != 0) return;
    result.Free();
    JS_NewPrimitiveObject(result, "Number", g_JSWellKnown.numberPrototype,
                          ScriptValue::Real(JS_NumberOf(number)));
}

// Checks the class, settles the radix, then picks one of three text paths. An undefined argument
// leaves the radix at 10, and an exception from converting the argument ends the call before the
// range is judged.
void Number_toString(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    if (!JS_SelfHasClass(self, "Number"))
    {
        JS_ThrowTypeError(kToStringClassError);
        return;
    }
    const double x = PrimitiveNumber(self);
    int radix = 10;
    if (argc == 1 && args[0].Kind() != VALUE_KIND_UNDEFINED)
    {
        const double asked = std::trunc(F_JS_ToInteger(args[0]));
        if (JS_ExceptionUnwinding()) return;
        // The negated range also catches NaN. A radix of 1 or 37 is refused here, which keeps the
        // digit look-up in the radix routines inside its 36 characters.
        if (asked != 10 && !(asked >= 2 && asked <= 36))
        {
            JS_ThrowRangeError(kRadixError);
            return;
        }
        radix = static_cast<int>(asked);
    }
    // Infinity and NaN must not reach RadixText: the digit routines read both as 0, while the
    // difference of magnitude and whole part is NaN and so not 0, which would give the text "0.".
    if (radix == 10 || std::isinf(x))
        SetNumberText(result, x);
    else if (std::isnan(x))
        result.SetString("NaN");
    else
        result.SetString(RadixText(x, radix).c_str());
}

// The same text as toString in radix 10; arguments, and with them any locale, are ignored.
void Number_toLocaleString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (!JS_SelfHasClass(self, "Number"))
        JS_ThrowTypeError("NoMessage");
    else
        SetNumberText(result, PrimitiveNumber(self));
}

void Number_valueOf(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (!JS_SelfHasClass(self, "Number"))
        JS_ThrowTypeError("NoMessage");
    else
        result.SetReal(PrimitiveNumber(self));
}

// The digit count is judged before the this-object, so with both wrong the RangeError is the one
// thrown. Without an argument there are no fraction digits; 1234.5678 with 2 gives "1234.57". From
// 1e21 on, and for infinities, the ordinary number text is used. Below that a text has at most a
// sign, 21 integer digits, a point and 20 fraction digits, 43 characters in all, which fits the
// buffer of Printed.
void Number_toFixed(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    int digits = 0;
    if (argc > 0 && !FractionDigits(args[0], 0, kToFixedError, &digits)) return;
    double x = 0;
    if (!SelfNumber(self, &x)) return;
    if (std::isnan(x))
        result.SetString("NaN");
    else if (std::fabs(x) < 1e21)
        result.SetString(Printed("%.*f", digits, x).c_str());
    else
        SetNumberText(result, x);
}

void Number_toExponential(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // An undefined argument keeps these 5 fraction digits. With 2 digits, 12345 prints as
    // "1.23e+04", since printf writes at least two exponent digits.
    int digits = 5;
    const ScriptValue& argument = JS_Argument(argc, args, 0);
    if (argument.Kind() != VALUE_KIND_UNDEFINED && !FractionDigits(argument, 0, kToExponentialError, &digits))
        return;
    double x = 0;
    if (!SelfNumber(self, &x)) return;
    if (std::isnan(x))
        result.SetString("NaN");
    else if (std::isinf(x))
        SetNumberText(result, x);
    else
        result.SetString(Printed("%.*e", digits, x).c_str());
}

void Number_toPrecision(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    const ScriptValue& argument = JS_Argument(argc, args, 0);
    // 0 stands for "no precision asked for". It cannot be confused with an argument, because
    // FractionDigits is told to accept nothing below 1.
    int precision = 0;
    if (argument.Kind() != VALUE_KIND_UNDEFINED &&
        !FractionDigits(argument, 1, kToPrecisionError, &precision))
        return;
    double x = 0;
    if (!SelfNumber(self, &x)) return;
    if (precision == 0 || std::isinf(x))
    {
        SetNumberText(result, x);
        return;
    }
    if (std::isnan(x))
    {
        result.SetString("NaN");
        return;
    }
    std::string text = Printed("%.*g", precision, x);
    const int length = static_cast<int>(text.size());
    // The %g form drops trailing zeros, and for a whole number the point as well. For 5 with
    // precision 3 it prints "5"; the length 1 leaves 2 digits to add, and the second printing
    // gives "5.00".
    if (precision > length && text.find('.') == std::string::npos)
        text = Printed("%.*f", precision - length, x);
    result.SetString(text.c_str());
}

// NewWrapperPrototype takes the array's length from its type, so a new entry here is installed
// without a count to adjust elsewhere.
constexpr JsNativeEntry kNumberPrototypeFunctions[] = {
    {"toString", Number_toString, 0},
    {"toLocaleString", Number_toLocaleString, 0},
    {"valueOf", Number_valueOf, 0},
    {"toFixed", Number_toFixed, 1},
    {"toExponential", Number_toExponential, 1},
    {"toPrecision", Number_toPrecision, 1},
};

struct NumberConstant
{
    const char* name;
    double value;
};
// MIN_VALUE is the smallest positive denormal, about 5e-324. numeric_limits::min() would give the
// smallest normal double instead, which is far larger.
const NumberConstant kNumberConstants[] = {
    {"MAX_VALUE", std::numeric_limits<double>::max()},
    {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()},
    {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()},
};

// ---- Boolean ----

void Boolean_Call(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The count is tested first so that Boolean() is false without reading args[0].
    result.SetBool(argc > 0 && JS_ToBoolean(args[0]));
}

void Boolean_Construct(ScriptValue& result, ZxObjectBase*, CInstance* other, int argc, ScriptValue* args)
{
    JS_NewBooleanObject(result, nullptr, other, argc, args);
}

void Boolean_toString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (!JS_SelfHasClass(self, "Boolean"))
    {
        JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
        return;
    }
    // Compares as a number, so 0 and -0 both give "false". The bit test of Boolean_valueOf does
    // not treat -0 that way.
    const ScriptValue* primitive = PrimitiveOf(self);
    if (primitive == nullptr)
        result.SetString("unknown-bool");
    else
        result.SetString(JS_NumberOf(*primitive) == 0 ? "false" : "true");
}

// A Boolean object without a primitive value leaves the result untouched, where Boolean_toString
// answers a text of its own.
void Boolean_valueOf(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (!JS_SelfHasClass(self, "Boolean"))
    {
        JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
        return;
    }
    // Any bit set counts, so -0 reads as true.
    if (const ScriptValue* primitive = PrimitiveOf(self)) result.SetBool(primitive->v64 != 0);
}

constexpr JsNativeEntry kBooleanPrototypeFunctions[] = {
    {"toString", Boolean_toString, 0},
    {"valueOf", Boolean_valueOf, 0},
};

// A wrapper prototype: class, primitive value and the wrapper's functions.
template <size_t N>
ZxObjectBase* NewWrapperPrototype(const char* className, const JsNativeEntry (&functions)[N], uint32_t flags)
{
    ZxObjectBase* prototype = JS_NewClassObject(className);
    // The prototype is itself a wrapper of 0, so Number.prototype.valueOf() answers 0 and
    // Boolean.prototype.valueOf() false.
    prototype->AddRealProperty(js_names::kPrimitiveValue.text, 0, kJsNoAttributes);
    JS_AddNativeFunctions(prototype, functions, flags);
    return prototype;
}

// Joins the two routines and the prototype: a plain call runs `call`, the kConstruct entry holds
// the routine for construction, and constructor and prototype refer to each other.
ZxObjectBase* NewWrapperConstructor(BuiltInRoutine call, JsConstructRoutine construct,
                                    ZxObjectBase* prototype)
{
    ZxObjectBase* constructor = JS_NewNativeFunction(call, 0, false);
    JS_SetInternalRoutine(constructor, js_names::kConstruct, construct);
    JS_SetConstructorPrototype(constructor, prototype);
    prototype->AddObjectProperty("constructor", constructor, kJsNoAttributes);
    return constructor;
}

} // namespace

// Needs g_JSWellKnown.objectPrototype in place, since the constructor is linked to it; a null
// there would end the constructor's chain at once. The new prototype is recorded in g_JSWellKnown
// because Number_Construct takes it from there for each wrapper it makes.
void JS_Number_Init()
{
    ZxObjectBase* prototype =
        NewWrapperPrototype("Number", kNumberPrototypeFunctions, kJsWritableConfigurable);
    g_JSWellKnown.numberPrototype = prototype;
    ZxObjectBase* constructor = NewWrapperConstructor(Number_Call, Number_Construct, prototype);
    // Unlike other functions it inherits from the Object prototype, so
    // Number.call is not found.
    JS_SetPrototype(constructor, g_JSWellKnown.objectPrototype);
    // Without attributes the constants are read-only, hidden from enumeration and not deletable.
    for (const NumberConstant& constant : kNumberConstants)
        constructor->AddRealProperty(constant.name, constant.value, kJsNoAttributes);
    JS_AddGlobal("Number", constructor);
}

void JS_Boolean_Init()
{
    // The functions get no attributes here, while those of the Number prototype are writable and
    // configurable.
    ZxObjectBase* prototype = NewWrapperPrototype("Boolean", kBooleanPrototypeFunctions, kJsNoAttributes);
    g_JSWellKnown.booleanPrototype = prototype;
    JS_AddGlobal("Boolean", NewWrapperConstructor(Boolean_Call, Boolean_Construct, prototype));
}
