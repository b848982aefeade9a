#pragma once
// Number scanners behind the value conversions (real(), ptr(), int64()).

#include <cstdint>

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
