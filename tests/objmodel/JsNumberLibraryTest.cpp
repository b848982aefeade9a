/*
 * Checks the Number and Boolean types: conversion by plain call, wrapping with new, the text
 * methods of Number and the refusal of wrong receivers. Number methods run through NumberMethod,
 * which wraps a value, calls the method on the wrapper and returns either the result or the
 * exception as text, so results and errors fit in one table. The wrappers keep their value in an
 * internal property, which some tests read or write directly.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsConvert.h"

namespace
{

constexpr double kInfinity = std::numeric_limits<double>::infinity();

class JsNumberLibraryTest : public LibraryTest
{
  protected:
    // The text a Number prototype function gives for `x`, or what it threw.
    static std::string NumberMethod(const char* name, double x, const std::vector<HeldValue>& args)
    {
        HeldValue number = New("Number", {x});
        HeldValue result = Call(std::string("Number.prototype.") + name, args, number.obj);
        // An exception takes precedence over the result; an empty text means that nothing was
        // thrown.
        const std::string thrown = Thrown();
        return thrown.empty() ? TextOf(result) : thrown;
    }
};

// Here expected holds either the method's result or the complete exception text, matching what
// NumberMethod returns.
struct MethodCase
{
    const char* method;
    double x;
    std::vector<HeldValue> args;
    const char* expected;
};

TEST_F(JsNumberLibraryTest, NumberTextFormsAndTheirRanges)
{
    const char* radixError =
        "RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive.";
    // Ties go to the even digit, so toFixed gives "2" for both 2.5 and 1.5. 1.005 gives "1.00"
    // because the nearest double lies just below it. A magnitude of 1e21 falls back to exponent
    // form, and NaN is returned as text.
    const char* fixedError = "RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20";
    // The count covers significant digits, so leading zeros are free: 0.000123 with 2 gives
    // "0.00012". Both 0 and 21 are refused, but with no argument the number gets its usual text.
    const char* precisionError =
        "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20";
    // In radix 36 the value 35.5 becomes "z.i", since 35 is z and 0.5 * 36 = 18 is i. A radix
    // counts only as the single argument: with {2, 3} the result is the decimal "0.5". NaN and the
    // infinities ignore the radix.
    const std::vector<MethodCase> cases = {
        {"toString", 5, {2}, "101"},
        {"toString", -0.5, {2}, "-0.1"},
        {"toString", 255, {16}, "ff"},
        {"toString", 35.5, {36}, "z.i"},
        {"toString", 5, {1}, radixError},
        {"toString", 5, {37}, radixError},
        {"toString", 0.5, {10}, "0.5"},
        {"toString", 0.5, {Undefined()}, "0.5"},
        {"toString", 0.5, {2, 3}, "0.5"},
        {"toString", std::nan(""), {2}, "NaN"},
        {"toString", -kInfinity, {2}, "-Infinity"},
        {"toFixed", 1.005, {2}, "1.00"},
        {"toFixed", 2.5, {}, "2"},
        {"toFixed", 1.5, {0}, "2"},
        {"toFixed", 1, {25}, fixedError},
        {"toFixed", 1, {-1}, fixedError},
        {"toFixed", -1e21, {2}, "-1e+21"},
        {"toFixed", std::nan(""), {2}, "NaN"},
        {"toExponential", 123.456, {}, "1.23456e+02"},
        {"toExponential", 123.456, {1}, "1.2e+02"},
        {"toExponential", kInfinity, {}, "Infinity"},
        {"toExponential",
         1,
         {21},
         "RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
        {"toPrecision", 5, {3}, "5.00"},
        {"toPrecision", 123.456, {4}, "123.5"},
        {"toPrecision", -5, {3}, "-5.0"},
        {"toPrecision", 0.000123, {2}, "0.00012"},
        {"toPrecision", 1.5, {}, "1.5"},
        {"toPrecision", 1, {0}, precisionError},
        {"toPrecision", 1, {21}, precisionError},
        {"toLocaleString", 2.5, {}, "2.5"},
        {"valueOf", 2.5, {}, "2.5"},
    };
    for (const MethodCase& c : cases)
        EXPECT_EQ(NumberMethod(c.method, c.x, c.args), c.expected) << c.method << " " << c.x;
}

TEST_F(JsNumberLibraryTest, AnExceptionOfTheArgumentsConversionPropagates)
{
    // An argument whose valueOf throws: its exception, not a range error,
    // reaches the script.
    ZxObjectBase* throwing = NewObject();
    // decodeURI throws as soon as it is called, so converting the object to a number raises its
    // ReferenceError.
    throwing->AddObjectProperty("valueOf", Find("decodeURI"), 7);
    // The receiver 5 is valid for each method, so the exception can only come from converting the
    // argument.
    for (const char* method : {"toString", "toFixed", "toExponential", "toPrecision"})
        EXPECT_EQ(NumberMethod(method, 5, {ObjectValue(throwing)}), "ReferenceError: unimplemented function")
            << method;
}

TEST_F(JsNumberLibraryTest, MethodsRefuseObjectsThatAreNoNumbers)
{
    struct Case
    {
        const char* path;
        const char* thrown;
    };
    for (const Case& c :
         {Case{"Number.prototype.toString",
               "TypeError: Cannot use Number.prototype.toString on an object which is not of type Number."},
          Case{"Number.prototype.valueOf", "TypeError: NoMessage"},
          Case{"Number.prototype.toLocaleString", "TypeError: NoMessage"},
          Case{"Number.prototype.toFixed", "TypeError: NoMessage"},
          Case{"Boolean.prototype.toString", "TypeError: Boolean.toString : object is not a Boolean"},
          Case{"Boolean.prototype.valueOf", "TypeError: Boolean.valueOf : object is not a Boolean"}})
    {
        // The receiver is a plain object with no wrapped number or boolean. The table pins which
        // methods name themselves in the message and which give the general text.
        Call(c.path, {}, NewObject());
        EXPECT_EQ(Thrown(), c.thrown) << c.path;
    }
}

TEST_F(JsNumberLibraryTest, NumberConvertsAndHoldsItsConstants)
{
    // A call with no argument gives 0, whereas text that is no number gives NaN.
    EXPECT_EQ(Call("Number", {}).Real(), 0);
    EXPECT_EQ(Call("Number", {"12"}).Real(), 12);
    EXPECT_TRUE(std::isnan(Call("Number", {"x"}).Real()));
    HeldValue wrapped = New("Number", {"3"});
    ASSERT_EQ(wrapped.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(JS_PrototypeOf(wrapped.obj), g_JSWellKnown.numberPrototype);
    // The wrapper must hold the converted number 3, not the string "3" it was made from.
    EXPECT_EQ(JS_NumberOf(*JS_OwnInternal(wrapped.obj, js_names::kPrimitiveValue)), 3);

    ZxObjectBase* number = Find("Number");
    EXPECT_EQ(JS_NumberOf(Get(number, "MAX_VALUE")), 1.7976931348623157e308);
    // This is the smallest positive double, a denormal, not the most negative number.
    EXPECT_EQ(JS_NumberOf(Get(number, "MIN_VALUE")), 5e-324);
    EXPECT_EQ(JS_NumberOf(Get(number, "NEGATIVE_INFINITY")), -kInfinity);
    EXPECT_TRUE(std::isnan(JS_NumberOf(Get(number, "NaN"))));
    // The Number constructor does not inherit from the Function prototype.
    EXPECT_TRUE(JS_IsAbsent(Get(number, "call")));
    // Boolean is the contrast: it does find call through its prototype chain.
    EXPECT_FALSE(JS_IsAbsent(Get(Find("Boolean"), "call")));
}

TEST_F(JsNumberLibraryTest, BooleanConvertsAndWraps)
{
    HeldValue called = Call("Boolean", {1});
    // Booleans carry their value in the real field too, so the kind has to be checked apart from
    // the value.
    EXPECT_EQ(called.Kind(), VALUE_KIND_BOOL);
    EXPECT_NE(called.real, 0);
    EXPECT_EQ(Call("Boolean", {}).real, 0);
    // The Boolean prototype is itself accepted as a Boolean, and its value is false.
    EXPECT_EQ(Call("Boolean.prototype.toString", {}, g_JSWellKnown.booleanPrototype).Text(), "false");

    struct Case
    {
        HeldValue argument;
        const char* text;
        bool value;
    };
    // Any wrapper is an object, so its truth is checked through toString and valueOf rather than
    // on the object. The non-empty string "x" is true; 0 and undefined are false.
    for (const Case& c :
         {Case{0, "false", false}, Case{"x", "true", true}, Case{Undefined(), "false", false}})
    {
        HeldValue wrapped = New("Boolean", {c.argument});
        ASSERT_EQ(wrapped.Kind(), VALUE_KIND_OBJECT);
        EXPECT_EQ(JS_PrototypeOf(wrapped.obj), g_JSWellKnown.booleanPrototype);
        EXPECT_EQ(Call("Boolean.prototype.toString", {}, wrapped.obj).Text(), c.text);
        HeldValue value = Call("Boolean.prototype.valueOf", {}, wrapped.obj);
        EXPECT_EQ(value.Kind(), VALUE_KIND_BOOL);
        EXPECT_EQ(value.real != 0, c.value) << c.text;
    }
    // Any bit of the primitive counts for valueOf, so -0 reads as true;
    // toString compares the number with 0.
    ZxObjectBase* negativeZero = g_JSWellKnown.booleanPrototype;
    // In -0.0 only the sign bit is set, so a test of the bits finds it non-zero although it equals
    // 0. This writes to the shared Boolean prototype rather than to a new wrapper, so a check
    // added after it would see the changed value.
    negativeZero->AddRealProperty(js_names::kPrimitiveValue.text, -0.0, 0);
    EXPECT_NE(Call("Boolean.prototype.valueOf", {}, negativeZero).real, 0);
    EXPECT_EQ(Call("Boolean.prototype.toString", {}, negativeZero).Text(), "false");
}

} // namespace
