#pragma once
// Numbers from values and text: the number a numeric value holds, the
// string-to-number rule of the converters (shared with the object model) and
// the prefix scanners of real(), ptr() and int64().

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct ScriptValue;

// A real truncated towards zero as the processor truncates it: INT32_MIN for
// NaN and for a real beyond the int32 range, as for one that truncates to
// INT32_MIN. On x86 one instruction both truncates and tells the range, so a
// caller's range test costs nothing beside the conversion.
[[gnu::always_inline]] inline int32_t Number_TruncatedInt32(double real)
{
#if defined(__SSE2__)
    return _mm_cvttsd_si32(_mm_set_sd(real));
#else
    return real > -2147483649.0 && real < 2147483648.0 ? static_cast<int32_t>(real) : INT32_MIN;
#endif
}

// End of the longest decimal prefix at p: optional sign, digits with an
// optional fraction, optional exponent. Answers p when there are no digits.
const char* Number_ScanDecimal(const char* p);
// The number a scanned decimal prefix spells (0 for an empty one).
double Number_ParseDecimal(const char* begin, const char* end);
// Leading blanks skipped, then the decimal prefix; trailing text ignored; a
// text without digits (or null) answers 0.
double Value_ParseLeadingReal(const char* text);
// Leading blanks, an optional sign and (radix 16) an optional 0x, then the
// digits of the radix up to the first other character; wraps past 64 bits.
int64_t Value_ParseLeadingInteger(const char* text, int radix);

// White-space test over code points; null selects the built-in set.
using WhiteSpaceTest = bool (*)(uint32_t codePoint);
// Parses a whole text as a number: surrounding white space, decimal (strtod
// form), 0x hexadecimal, "Infinity" with an optional sign. Empty or blank text
// answers 0; anything else answers the NaN whose bits are 0x7FFFFFFFFFFFFFFF.
double Text_ToNumber(const char* text, WhiteSpaceTest isWhiteSpace = nullptr);
// The built-in white-space set of Text_ToNumber.
bool Text_IsWhiteSpace(uint32_t codePoint);

// The number a value of a numeric kind holds (reals and bools their payload,
// integers their value); 0 for every other kind, texts included. The
// converters' Value_ToNumber reads texts, null and undefined on top of it.
double Value_HeldNumber(const ScriptValue& value);
