/*
 * Checks how script values become the C++ numbers, texts and pointers that built-in functions take
 * as arguments. The fixture installs a function record so that error messages have a name to begin
 * with, and TakeRaised reads those messages back. Tables run the converters over the value kinds
 * and range edges, and a randomised test holds the fast int32 conversion against the full one and
 * against an independently computed answer. The last test covers the Value_ conversions, which
 * take a value directly and not an argument list with an index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "ValueTestSupport.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/SharedString.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Makes a record named draw_text the current function for the length of a test, because argument
// errors take their leading name from g_CurrentFunction. The earlier pointer is restored in
// TearDown, so the global never keeps pointing into a destroyed fixture.
class ValueConvertTest : public ValueTest
{
  protected:
    void SetUp() override
    {
        ValueTest::SetUp();
        saved_ = g_CurrentFunction;
        record_ = BuiltInFunction{"draw_text", nullptr, 3, 0, -1};
        g_CurrentFunction = &record_;
    }
    void TearDown() override
    {
        g_CurrentFunction = saved_;
        ValueTest::TearDown();
    }
    // Held as a member because g_CurrentFunction points at it for the whole test; a local in SetUp
    // would be gone before the test body runs.
    BuiltInFunction record_{};
    BuiltInFunction* saved_ = nullptr;
};

TEST_F(ValueConvertTest, ZXGI32)
{
    struct Case
    {
        ScriptValue arg;
        int32_t expected;
    };
    ScriptValue twelve = ScriptValue::String(" 12 ");
    // Reals are cut toward zero, so 2147483647.9 still fits and gives INT32_MAX, and -2147483648.9
    // gives INT32_MIN. Finite reals beyond the range give INT32_MIN on either side, so 3e9 turns
    // negative, while NaN and the infinities give 0. An int64 keeps its low 32 bits: 0x100000005
    // becomes 5.
    Case cases[] = {
        {ScriptValue::Real(2.9), 2},
        {ScriptValue::Real(-2.9), -2},
        {ScriptValue::Real(3e9), INT32_MIN},
        {ScriptValue::Real(2147483647.9), INT32_MAX},
        {ScriptValue::Real(-2147483648.9), INT32_MIN},
        {ScriptValue::Real(-2147483648.0), INT32_MIN},
        {ScriptValue::Real(-0.5), 0},
        {ScriptValue::Real(2147483648.0), INT32_MIN},
        {ScriptValue::Real(-2147483649.0), INT32_MIN},
        {ScriptValue::Real(kNaN), 0},
        {ScriptValue::Real(-kInf), 0},
        {ScriptValue::Real(kInf), 0},
        {ScriptValue::Bool(true), 1},
        {twelve, 12},
        {ScriptValue::Int32(-8), -8},
        {ScriptValue::Int64(0x100000005LL), 5},
    };
    for (const Case& c : cases)
    {
        // Slot 0 holds a kind that raises an error when converted, so reading the wrong slot would
        // be caught by the TakeRaised check after the loop.
        ScriptValue args[2] = {ScriptValue::Undefined(), c.arg};
        EXPECT_EQ(ZXGI32(args, 1), c.expected); // argument 2 is the one read
        args[1].Clear();
    }
    EXPECT_EQ(TakeRaised(), "");
    ScriptValue bad[1] = {ScriptValue::Undefined()};
    EXPECT_EQ(ZXGI32(bad, 0), 0);
    // Messages count arguments from 1 although the index passed in counts from 0. The number in
    // brackets varies with the kind that was given.
    EXPECT_EQ(TakeRaised(), "draw_text argument 1 incorrect type (5) expecting a Number (ZXGI32)");
    for (Case& c : cases)
        c.arg.Clear(); // the cases hold copies
    twelve.Clear();
}

// The inline truncation of a real and the full conversion must give one
// answer for every real: at the edges of int32's range, signed zeros and
// halves, NaN and infinities, and random bit patterns and magnitudes.
TEST_F(ValueConvertTest, ZXGI32GivesTheFullConversionsAnswerForEveryReal)
{
    // 1.0 - 0x1p-53 is the largest double below 1 and must give 0; 0x1p-1074 is the smallest
    // positive double.
    std::vector<double> reals = {0.0,           -0.0,         0.5,           -0.5,          1.0 - 0x1p-53,
                                 2147483647.0,  2147483647.5, 2147483648.0,  -2147483648.0, -2147483648.5,
                                 -2147483649.0, 4294967296.0, -4294967296.0, 1e300,         -1e300,
                                 kInf,          -kInf,        kNaN,          -kNaN,         0x1p-1074};
    // Adds the nearest double on each side of every range edge, where a wrong < or <= would show.
    // Doubling the edge merely gives nextafter a target farther from zero with the same sign.
    for (const double edge : {2147483648.0, -2147483649.0, -2147483648.0, 2147483647.0})
    {
        reals.push_back(std::nextafter(edge, 0.0));
        reals.push_back(std::nextafter(edge, edge * 2));
    }
    // The fixed seed repeats the same sequence on each run, so a failing value can be reproduced.
    std::mt19937_64 random(103);
    for (int i = 0; i < 20000; ++i)
    {
        const uint64_t bits = random();
        double real = 0.0;
        // Copying raw bits reaches any double, NaNs and denormals included, but few of them fall
        // near the int32 range. The scaled integers pushed next divide a random int64 by a power
        // of two from 1 to 2^63, which covers the middle magnitudes much better.
        std::memcpy(&real, &bits, sizeof real);
        reals.push_back(real);
        reals.push_back(std::ldexp(static_cast<double>(static_cast<int64_t>(random())),
                                   -static_cast<int>(random() % 64)));
    }
    for (const double real : reals)
    {
        const ScriptValue arg = ScriptValue::Real(real);
        EXPECT_EQ(ZXGI32(&arg, 0), Arg_ConvertInt32(&arg, 0)) << std::hexfloat << real;
        // Worked out without either converter, so a mistake they share still fails. The range test
        // must come before the cast, because casting a real whose whole part does not fit an int32
        // is undefined in C++. Both limits are exclusive: -2147483648.5 passes and is cut to
        // INT32_MIN.
        const int32_t expected = std::isfinite(real) && real > -2147483649.0 && real < 2147483648.0
                                     ? static_cast<int32_t>(real)
                                     : (std::isfinite(real) ? INT32_MIN : 0);
        EXPECT_EQ(ZXGI32(&arg, 0), expected) << std::hexfloat << real;
    }
    EXPECT_EQ(TakeRaised(), "");
}

TEST_F(ValueConvertTest, ZXGRAndZXGFReadEveryNumberKind)
{
    struct Case
    {
        ScriptValue arg;
        double real;
        float single;
    };
    const Case cases[] = {
        {ScriptValue::Real(2.5), 2.5, 2.5f},
        {ScriptValue::Real(-0.1), -0.1, -0.1f},
        {ScriptValue::Real(-0.0), -0.0, -0.0f},
        {ScriptValue::Real(kNaN), 0.0, 0.0f},
        {ScriptValue::Real(kInf), 0.0, 0.0f},
        {ScriptValue::Real(-kInf), 0.0, 0.0f},
        {ScriptValue::Bool(true), 1.0, 1.0f},
        {ScriptValue::Int32(-8), -8.0, -8.0f},
        {ScriptValue::Int64(int64_t{1} << 40), 1099511627776.0, 1099511627776.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.real);
        ScriptValue args[2] = {ScriptValue::Undefined(), c.arg};
        // argument 2 is the one read; -0.0 keeps its sign
        EXPECT_EQ(std::signbit(ZXGR(args, 1)), std::signbit(c.real));
        // Equality treats -0.0 and 0.0 as the same, which is why the sign bit is checked
        // separately above.
        EXPECT_EQ(ZXGR(args, 1), c.real);
        EXPECT_EQ(ZXGF(args, 1), c.single);
    }
    ScriptValue text = ScriptValue::String(" 2.5 ");
    // Surrounding blanks are accepted when a text is read as a double.
    EXPECT_EQ(ZXGR(&text, 0), 2.5);
    EXPECT_EQ(TakeRaised(), "");
    EXPECT_EQ(ZXGF(&text, 0), 0.0f); // single precision takes no text
    EXPECT_EQ(TakeRaised(), "draw_text argument 1 incorrect type (1) expecting a Number (ZXGF)");
    text.Clear();
}

TEST_F(ValueConvertTest, NumericConvertersByKind)
{
    ScriptValue text = ScriptValue::String("0x10");
    // The checks below pick entries by index, so inserting or moving one changes what they test.
    ScriptValue args[] = {ScriptValue::Real(-1.5), ScriptValue::Real(kInf),  text,
                          ScriptValue::Int32(-1),  ScriptValue::Int64(-5),   ScriptValue::Real(0.5),
                          ScriptValue::Real(0.51), ScriptValue::Bool(false), ScriptValue::Real(kNaN),
                          ScriptValue::Int32(0)};
    // -1.5 is cut to -1 and then wraps to the highest unsigned value.
    EXPECT_EQ(ZXGU32(args, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ZXGU32(args, 1), 0u);
    EXPECT_EQ(ZXGU32(args, 2), 16u);
    EXPECT_EQ(Arg_GetInt64(args, 0), -1);
    EXPECT_EQ(Arg_GetInt64(args, 3), -1);
    EXPECT_EQ(Arg_GetInt64(args, 4), -5);
    EXPECT_EQ(ZXGR(args, 1), 0.0);
    EXPECT_EQ(ZXGR(args, 2), 16.0);
    EXPECT_EQ(ZXGR(args, 4), -5.0);
    EXPECT_EQ(ZXGF(args, 0), -1.5f);
    EXPECT_EQ(ZXGF(args, 1), 0.0f);
    // A real counts as true only above one half, so 0.5 is false and 0.51 is true. NaN fails that
    // test, and the int32 -1 is false as well.
    EXPECT_FALSE(ZXGB(args, 5));
    EXPECT_TRUE(ZXGB(args, 6));
    EXPECT_FALSE(ZXGB(args, 7));
    EXPECT_FALSE(ZXGB(args, 8));
    EXPECT_FALSE(ZXGB(args, 9));
    EXPECT_FALSE(ZXGB(args, 3));
    EXPECT_EQ(TakeRaised(), "");
    ScriptValue nanBool = ScriptValue::Bool(false);
    // The same NaN that is false as a real is true as a bool, so the two kinds cannot share one
    // threshold test.
    nanBool.real = kNaN;
    EXPECT_TRUE(ZXGB(&nanBool, 0));
    args[2].Clear(); // a copy of the text, with its own reference
    text.Clear();
}

TEST_F(ValueConvertTest, ArgumentErrorTexts)
{
    ScriptValue s = ScriptValue::String("x");
    ScriptValue a;
    a.MakeRealArray({1});
    struct Case
    {
        ScriptValue arg;
        // Selects the converter in the switch below; their return types differ, so one function
        // pointer could not serve them all.
        int which;
        const char* message;
    };
    Case cases[] = {
        {s, 0, "draw_text argument 1 incorrect type (1) expecting a Number (ZXGB)"},
        {ScriptValue::Real(1), 1, "draw_text argument 1 incorrect type (0) expecting a String (ZXGS)"},
        {a, 2, "draw_text argument 1 incorrect type (2) expecting a Number (ZXGR)"},
        {s, 3, "draw_text argument 1 incorrect type (1) expecting a Number (ZXGF)"},
        {ScriptValue::Pointer(nullptr), 4,
         "draw_text argument 1 incorrect type (3) expecting a Number (ZXGU32)"},
        {ScriptValue::Null(), 5, "draw_text argument 1 incorrect type expecting a Number"},
        {ScriptValue::Bool(true), 6,
         "draw_text argument 1 incorrect type (13) expecting a Number or Pointer"},
    };
    for (const Case& c : cases)
    {
        const ScriptValue* args = &c.arg;
        switch (c.which)
        {
        case 0:
            EXPECT_FALSE(ZXGB(args, 0));
            break;
        case 1:
            EXPECT_EQ(ZXGS(args, 0), nullptr);
            break;
        case 2:
            EXPECT_EQ(ZXGR(args, 0), 0.0);
            break;
        case 3:
            EXPECT_EQ(ZXGF(args, 0), 0.0f);
            break;
        case 4:
            EXPECT_EQ(ZXGU32(args, 0), 0u);
            break;
        case 5:
            EXPECT_EQ(Arg_GetInt64(args, 0), 0);
            break;
        case 6:
            // Failure gives -1 here, not the 0 that the numeric converters return, so a caller
            // cannot tell it from a genuine -1 by the result alone.
            EXPECT_EQ(Arg_GetPointerOrNumber(args, 0), -1);
            break;
        }
        // TakeRaised also resets the error state, so each row sees only its own message.
        EXPECT_EQ(TakeRaised(), c.message);
    }
    for (Case& c : cases)
        c.arg.Clear(); // the cases hold copies
    s.Clear();
    a.Clear();
}

TEST_F(ValueConvertTest, TextAndPointerArguments)
{
    ScriptValue args[] = {ScriptValue::String("hello"), ScriptValue::Object(nullptr), ScriptValue::Real(-3.7),
                          ScriptValue::Pointer(&record_), ScriptValue::Int64(1LL << 40)};
    EXPECT_EQ(ZXGS(args, 0), args[0].str->text); // the held text, no copy
    EXPECT_EQ(ZXGS(args, 1), nullptr);
    EXPECT_EQ(Arg_GetPointerOrNumber(args, 2), -3);
    EXPECT_EQ(Arg_GetPointerOrNumber(args, 3), reinterpret_cast<intptr_t>(&record_));
    // A value of 2^40 shows that the integer is not cut to 32 bits on its way to a pointer-sized
    // result.
    EXPECT_EQ(Arg_GetPointerOrNumber(args, 4), intptr_t(1) << 40);
    EXPECT_EQ(TakeRaised(), "");
    args[0].Clear();
}

TEST_F(ValueConvertTest, ConversionBackEnds)
{
    // These conversions read the longest numeric start and ignore the rest: "2.5e1 apples" gives
    // 25 and "-12abc" gives -12. For a pointer the digits are read as hexadecimal even without a
    // prefix, so "ff" is 255.
    ScriptValue decimal = ScriptValue::String("  2.5e1 apples");
    ScriptValue hex = ScriptValue::String("ff");
    ScriptValue negative = ScriptValue::String("-12abc");
    EXPECT_EQ(Value_ToReal(decimal), 25.0);
    EXPECT_EQ(Value_ToReal(ScriptValue::Int32(-4)), -4.0);
    EXPECT_EQ(Value_ToPointer(hex), reinterpret_cast<void*>(255));
    EXPECT_EQ(Value_ToPointer(ScriptValue::Real(16.9)), reinterpret_cast<void*>(16));
    EXPECT_EQ(Value_ToInt64(negative), -12);
    EXPECT_EQ(Value_ToInt64(ScriptValue::Real(-7.9)), -7);
    EXPECT_EQ(Value_ToInt64(ScriptValue::Int32(-2)), -2);
    EXPECT_EQ(TakeRaised(), "");

    // A double has 53 bits of precision, so 2^53 + 1 rounds to 2^53. The rounded value is still
    // returned, together with the error.
    EXPECT_EQ(Value_ToReal(ScriptValue::Int64((1LL << 53) + 1)), 9007199254740992.0);
    EXPECT_EQ(TakeRaised(), "draw_text conversion results in loss of data");
    // INT64_MAX is 2^63 - 1 and rounds up to 2^63, which no longer fits an int64, so the loss
    // cannot be found by simply casting back.
    EXPECT_EQ(Value_ToReal(ScriptValue::Int64(INT64_MAX)), 9223372036854775808.0);
    EXPECT_EQ(TakeRaised(), "draw_text conversion results in loss of data");
    // A bool is refused here, although ZXGR reads the same value as 1.
    EXPECT_EQ(Value_ToReal(ScriptValue::Bool(true)), 0.0);
    EXPECT_EQ(TakeRaised(), "draw_text argument incorrect type");
    EXPECT_EQ(Value_ToInt64(ScriptValue::Undefined()), 0);
    EXPECT_EQ(TakeRaised(), "draw_text argument incorrect type");
    decimal.Clear();
    hex.Clear();
    negative.Clear();
}

} // namespace
