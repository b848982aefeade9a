/*
 * Checks how doubles become text through the number formatter and the two radix digit routines.
 * The decimal tests go through one helper, which turns the formatter's end pointer into a string
 * and a null result into "<null>", so success and failure compare alike. The radix tests call
 * their routines directly and check the terminated text or the returned digit count.
 */
#include "objmodel/JsNumberText.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace
{

// The returned end pointer sets the string's length, so the helper needs no terminator. Here
// digits 0 goes with the shortest text that identifies the double, and a positive count asks for
// that many significant digits.
std::string Text(double value, int digits = 0, int size = kNumberTextBufferSize)
{
    char buffer[kNumberTextBufferSize];
    const char* end = JS_NumberToText(buffer, &value, digits, size);
    return end != nullptr ? std::string(buffer, static_cast<size_t>(end - buffer)) : "<null>";
}

TEST(JsNumberText, DecimalLayouts)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The first rows pin where exponent form begins: 1e21 uses it, yet 1.5e21 to 1.234e23 are
    // padded with zeros and 1.234e24 uses it again. At the small end 1e-6 is still plain and 1e-7
    // is not.
    const Case cases[] = {
        {1e21, "1e+21"},
        {1.5e21, "1500000000000000000000"},
        {1.23e22, "12300000000000000000000"},
        {1.234e23, "123400000000000000000000"},
        {1.234e24, "1.234e+24"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {0.1, "0.1"},
        {123.456, "123.456"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {100, "100"},
        {0.000123, "0.000123"},
        {-0.0, "-0"},
        {0.0, "0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.value), c.text) << c.text;
}

TEST(JsNumberText, GivenDigitsAreCorrectlyRounded)
{
    EXPECT_EQ(Text(1.0 / 3.0, 3), "0.333");
    EXPECT_EQ(Text(0.15, 1), "0.1") << "0.15 is stored just below it";
    // Two digits leave 12, and zeros keep the magnitude.
    EXPECT_EQ(Text(123456, 2), "120000");
    EXPECT_EQ(Text(1.25, 5), "1.25") << "trailing zeros are not digits";
    EXPECT_EQ(Text(0.1, 50), "0.1000000000000000055511151231257827021181583404541");
    EXPECT_EQ(Text(5e-324, 30), "4.94065645841246544176568792868e-324");
    EXPECT_EQ(Text(0.5, 200), "0.5") << "beyond the exact digits only zeros follow";
}

TEST(JsNumberText, BuffersThatAreTooSmallFail)
{
    EXPECT_EQ(Text(1.5, 0, 9), "<null>");
    EXPECT_EQ(Text(1.5, 0, 10), "1.5");
    EXPECT_EQ(Text(1.7976931348623157e308, 0, 23), "<null>");
    EXPECT_EQ(Text(1.7976931348623157e308, 0, 24), "1.7976931348623157e+308");
    char buffer[8];
    const char digits[] = "12345";
    // Five digits need at least 5 + 6 = 11 characters, so a size of 8 is refused.
    EXPECT_EQ(JS_FormatDigits(buffer, digits, digits + 5, 5, false, 8), nullptr) << "k + 6 is the least";
}

TEST(JsNumberText, RadixDigits)
{
    char out[64];
    JS_RadixIntegerDigits(10, 2, out, sizeof out);
    EXPECT_STREQ(out, "1010");
    JS_RadixIntegerDigits(255, 16, out, sizeof out);
    EXPECT_STREQ(out, "ff");
    JS_RadixIntegerDigits(0, 36, out, sizeof out);
    EXPECT_STREQ(out, "0");
    JS_RadixFractionDigits(0.5, 2, out, sizeof out);
    EXPECT_STREQ(out, "1");
    JS_RadixFractionDigits(0.0, 2, out, sizeof out);
    EXPECT_STREQ(out, "");
    // A fraction that never ends in radix 3 stops at the buffer.
    EXPECT_EQ(JS_RadixFractionDigits(0.1, 3, out, 16), 15);
    // Fifteen digits and the terminator fill the 16 characters.
    EXPECT_EQ(std::string(out).size(), 15u);
    char large[1100];
    // The largest double lies just below 2 to the power 1024, so it has 1024 binary digits.
    EXPECT_EQ(JS_RadixIntegerDigits(1.7976931348623157e308, 2, large, sizeof large), 1024);
}

} // namespace
