// The text of a number in the object model: the shortest decimal digits that
// read back as the same double (or a given count of correctly rounded
// digits), laid out in the system's own format, and the digits of other
// radixes for the Number methods.
#pragma once

#include <cstdint>

// The buffer the decimal path is called with; it holds every double.
constexpr int kNumberTextBufferSize = 256;

// Writes the text of *value; digits 0 asks for the shortest round-trip
// digits, a positive count for that many significant digits. Answers the
// terminating NUL, or null when the text does not fit `size` bytes.
char* JS_NumberToText(char* buffer, const double* value, int digits, int size);
// Lays out the digits [digits, end) of (-1)^sign x 0.d1d2..dk x 10^n.
char* JS_FormatDigits(char* buffer, const char* digits, const char* end, int n, bool sign, int size);

// The digits of the integer part and of the fraction part of a non-negative
// value in radix 2 to 36, NUL-terminated in `out` of `size` bytes. The
// fraction stops where the buffer does; the integer part needs at most 1025
// digits. Both answer the digit count.
int JS_RadixIntegerDigits(double value, int radix, char* out, int size);
int JS_RadixFractionDigits(double value, int radix, char* out, int size);
