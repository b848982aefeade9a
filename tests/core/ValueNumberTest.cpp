/*
 * Covers two ways of reading numbers from text, and the conversion of whole values that builds on
 * them. Text_ToNumber is strict: apart from white space at the ends, the entire text must be a
 * number, or the result is NaN. The leading-prefix parsers take what they can from the start and
 * answer 0 when there is nothing to take.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "ValueTestSupport.h"
#include "core/ValueNumber.h"

namespace
{

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ValueNumberTest, TextToNumber)
{
    struct Case
    {
        const char* text;
        double expected; // NaN: the failure NaN
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Blank text counts as 0, not as a failure. A sign is allowed before decimals and Infinity but
    // not before 0x, and an exponent without digits spoils the whole text.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"\t\n", 0},
        {" 12 ", 12},
        {"12px", nan},
        {"0x1F", 31},
        {"0XFFFFFFFF", 4294967295.0},
        {"0x", nan},
        {"-Infinity", -kInf},
        {"+Infinity", kInf},
        {"Infinity", kInf},
        {"Infinityx", nan},
        {".5", 0.5},
        {".", nan},
        {"1e3", 1000},
        {"1e", nan},
        {"+5", 5},
        {"-2.5e-1", -0.25},
        {"-0x10", nan},
        {"inf", nan},
        {"nan", nan},
        {"\xC2\xA0"
         "7\xE2\x80\xA8",
         7}, // no-break space and line separator
        {"1e999", kInf},
        {"abc", nan},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const double got = Text_ToNumber(c.text);
        if (std::isnan(c.expected))
        {
            // NaN never equals itself, so the bits are compared; this also pins the exact failure
            // pattern, with every bit but the sign set.
            EXPECT_EQ(std::bit_cast<uint64_t>(got), 0x7FFFFFFFFFFFFFFFull);
        }
        else
        {
            EXPECT_EQ(got, c.expected);
        }
    }
    EXPECT_EQ(Text_ToNumber(nullptr), 0.0);
}

TEST(ValueNumberTest, CallerCanSupplyItsOwnWhiteSpace)
{
    // The caller's test replaces the default set entirely, so an ordinary space is no longer
    // skipped and " 42" fails.
    auto onlyUnderscore = [](uint32_t c) { return c == '_'; };
    EXPECT_EQ(Text_ToNumber("__42_", onlyUnderscore), 42.0);
    EXPECT_TRUE(std::isnan(Text_ToNumber(" 42", onlyUnderscore)));
}

TEST(ValueNumberTest, LeadingPrefixParsers)
{
    EXPECT_EQ(Value_ParseLeadingReal("  -3.5e2xyz"), -350.0);
    EXPECT_EQ(Value_ParseLeadingReal("x12"), 0.0);
    EXPECT_EQ(Value_ParseLeadingReal("0x10"), 0.0); // decimal only
    EXPECT_EQ(Value_ParseLeadingReal(nullptr), 0.0);
    EXPECT_EQ(Value_ParseLeadingInteger("ff", 16), 255);
    // Unlike Text_ToNumber, this parser accepts a sign before the prefix: 0x1A is 16 + 10, so the
    // result is -26, and parsing stops at the exclamation mark.
    EXPECT_EQ(Value_ParseLeadingInteger(" -0x1A!", 16), -26);
    EXPECT_EQ(Value_ParseLeadingInteger("-12abc", 10), -12);
    // 9 is not an octal digit, so no digits are read and the answer is 0.
    EXPECT_EQ(Value_ParseLeadingInteger("9", 8), 0);
}

TEST(ValueNumberTest, ValueToNumberByKind)
{
    ScriptValue s = ScriptValue::String("0x20");
    EXPECT_EQ(Value_ToNumber(s), 32.0);
    EXPECT_EQ(Value_ToNumber(ScriptValue::Int32(-3)), -3.0);
    EXPECT_EQ(Value_ToNumber(ScriptValue::Bool(true)), 1.0);
    EXPECT_EQ(Value_ToNumber(ScriptValue::Null()), 0.0);
    EXPECT_TRUE(std::isnan(Value_ToNumber(ScriptValue::Undefined())));
    s.Clear();
}

} // namespace
