/*
 * Turns doubles into text without the C locale or any allocation. The decimal path runs from
 * JS_NumberToText, which settles NaN, infinities and zeros itself, through ScientificDigits, which
 * has to_chars produce the significant digits, to JS_FormatDigits, which places the point or an
 * exponent. Both ends of that path write through Writer, so a text that does not fit comes back as
 * null. The two radix routines stand apart: they cut their output to the buffer instead of
 * failing.
 */
#include "objmodel/JsNumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

const char kRadixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Bounded writing: the last byte of the buffer is kept for the NUL, and a
// write that would reach it fails the whole text.
struct Writer
{
    char* at;
    char* last;
    bool failed = false;

    void Put(char c)
    {
        if (at >= last)
        {
            failed = true;
            return;
        }
        *at++ = c;
    }
    void Put(const char* text, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            Put(text[i]);
    }
    // Answers the address of the NUL, so the length is that address minus the buffer. After a
    // failure the buffer holds a partial text without a NUL and must not be read as a string.
    char* Finish()
    {
        if (failed) return nullptr;
        *at = '\0';
        return at;
    }
};

// Every double's exact decimal expansion has fewer significant digits than
// this; asking for more only adds zeros, which are no digits here.
constexpr int kMostDigits = 800;

// The scientific form "d.ddde[+-]x" of to_chars split into significant
// digits (no trailing zeros) and the decimal-point position n.
struct Digits
{
    // The value is 0.d1d2..dk times 10 to the n: 123.45 is held as "12345" with n 3.
    char text[kMostDigits + 1];
    int count = 0;
    int n = 0;
};

// Expects a finite magnitude above 0. For 1500, to_chars gives "1.5e+03"; the digits become "15"
// and the exponent 3 becomes n 4, because the point is counted from before the first digit.
Digits ScientificDigits(double magnitude, int significant)
{
    // The digits, a point and an exponent of at most "e-324".
    char scratch[kMostDigits + 16];
    // The precision of to_chars counts the digits after the point, hence one less than the
    // significant digits asked for. The overload without a precision gives the shortest digits
    // that read back as the same double.
    const auto result =
        significant == 0
            ? std::to_chars(scratch, scratch + sizeof scratch, magnitude, std::chars_format::scientific)
            : std::to_chars(scratch, scratch + sizeof scratch, magnitude, std::chars_format::scientific,
                            std::min(significant, kMostDigits) - 1);
    Digits digits;
    const char* p = scratch;
    for (; p < result.ptr && *p != 'e'; ++p)
    {
        if (*p != '.' && digits.count < static_cast<int>(sizeof digits.text) - 1)
            digits.text[digits.count++] = *p;
    }
    // to_chars writes no NUL: the exponent is read within its bounds.
    int exponent = 0;
    const char* e = p + 1;
    // from_chars accepts a minus sign but no plus sign, so the plus is stepped over.
    if (e < result.ptr && *e == '+') ++e;
    std::from_chars(e, result.ptr, exponent);
    digits.n = exponent + 1;
    // A fixed count can end in zeros, such as "1500" for 1.5 with four digits. One digit is kept
    // in any case, as JS_FormatDigits reads digits[0].
    while (digits.count > 1 && digits.text[digits.count - 1] == '0')
        --digits.count;
    digits.text[digits.count] = '\0';
    return digits;
}

} // namespace

char* JS_NumberToText(char* buffer, const double* value, int digits, int size)
{
    if (size < std::max(digits, 0) + 10) return nullptr;
    const double d = *value;
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    const bool negative = (bits >> 63) != 0;
    Writer writer{buffer, buffer + size - 1};
    // All exponent bits set means infinity or NaN, and a fraction bit tells them apart. The sign
    // of a NaN is not written.
    if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
    {
        if ((bits & 0x000FFFFFFFFFFFFFull) != 0)
        {
            writer.Put("NaN", 3);
            return writer.Finish();
        }
        if (negative) writer.Put('-');
        writer.Put("Infinity", 8);
        return writer.Finish();
    }
    // Zero has no significant digits to lay out and is written here; negative zero comes out as
    // "-0".
    if (d == 0.0)
    {
        if (negative) writer.Put('-');
        writer.Put('0');
        return writer.Finish();
    }
    const Digits generated = ScientificDigits(std::fabs(d), std::max(digits, 0));
    return JS_FormatDigits(buffer, generated.text, generated.text + generated.count, generated.n, negative,
                           size);
}

char* JS_FormatDigits(char* buffer, const char* digits, const char* end, int n, bool sign, int size)
{
    const int k = static_cast<int>(end - digits);
    // An early refusal that counts the digits only. Padding zeros are not in this sum; the Writer
    // catches them if they run past the end.
    if (size < k + 6) return nullptr;
    Writer writer{buffer, buffer + size - 1};
    if (sign) writer.Put('-');
    // The upper limit moves with the digit count. 1e21 has k 1 and n 22, above 21, and prints as
    // "1e+21"; 1.5e21 has k 2 and n 22 and is written out in full. At the low end 1e-6 has n -5
    // and prints as "0.000001", while 1e-7 has n -6 and prints as "1e-7".
    if (n < -5 || n > k + 20)
    {
        writer.Put(digits[0]);
        if (k > 1)
        {
            writer.Put('.');
            writer.Put(digits + 1, static_cast<size_t>(k - 1));
        }
        writer.Put('e');
        const int m = n - 1;
        writer.Put(m < 0 ? '-' : '+');
        char exponent[16];
        const auto result = std::to_chars(exponent, exponent + sizeof exponent, m < 0 ? -m : m);
        writer.Put(exponent, static_cast<size_t>(result.ptr - exponent));
    }
    else if (n <= 0)
    {
        // For 0.00123 the digits are "123" and n is -2, so two zeros follow the point.
        writer.Put("0.", 2);
        for (int i = 0; i < -n; ++i)
            writer.Put('0');
        writer.Put(digits, static_cast<size_t>(k));
    }
    else
    {
        // "12345" with n 3 gets its point before index 3 and gives "123.45"; "15" with n 4 gets no
        // point but two zeros, giving "1500".
        for (int i = 0; i < k; ++i)
        {
            if (i == n) writer.Put('.');
            writer.Put(digits[i]);
        }
        for (int i = k; i < n; ++i)
            writer.Put('0');
    }
    return writer.Finish();
}

int JS_RadixIntegerDigits(double value, int radix, char* out, int size)
{
    char scratch[1100]; // 1024 binary digits hold the largest double
    int count = 0;
    double x = std::isfinite(value) && value > 0 ? value : 0.0;
    // The body runs at least once so that 0 gives "0". Digits come out lowest first: 10 in radix 2
    // yields 0, 1, 0, 1, and the copy below reverses them to "1010".
    do
    {
        scratch[count++] = kRadixDigits[static_cast<int>(std::fmod(x, radix))];
        x = std::floor(x / radix);
    } while (x > 0 && count < static_cast<int>(sizeof scratch));
    // One byte is kept for the NUL, so size must be at least 1. A buffer that is too small
    // receives the leading digits.
    const int written = std::min(count, size - 1);
    for (int i = 0; i < written; ++i)
        out[i] = scratch[count - 1 - i];
    out[written] = '\0';
    return written;
}

int JS_RadixFractionDigits(double value, int radix, char* out, int size)
{
    int count = 0;
    double f = value > 0 && value < 1 ? value : 0.0;
    while (f > 0 && count < size - 1)
    {
        // Each multiplication moves the next digit in front of the point. 0.625 in radix 2 becomes
        // 1.25, then 0.5, then 1.0, which gives "101". A value outside 0 to 1 gives an empty text
        // and the count 0.
        f *= radix;
        const double digit = std::floor(f);
        out[count++] = kRadixDigits[static_cast<int>(digit)];
        f -= digit;
    }
    out[count] = '\0';
    return count;
}
