// Numbers from text: the string-to-number rule that the argument converters
// use for string arguments (and that the script object model shares), and the
// decimal and hexadecimal prefix scanners of real(), ptr() and int64().

#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/ObjectModelHooks.h"
#include "core/ScriptValue.h"
#include "core/ValueNumber.h"

namespace
{

// The NaN of a text that is no number.
constexpr double kNotANumber = std::bit_cast<double>(uint64_t{0x7FFFFFFFFFFFFFFFull});

// A decoded character together with the number of bytes a scanner must advance to pass it.
struct CodePoint
{
    uint32_t value;
    int size; // bytes
};

// One UTF-8 sequence; a malformed lead or continuation is read as one byte.
CodePoint DecodeAt(const char* p)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const unsigned char lead = s[0];
    int size = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (size == 1) return {lead, 1};
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For C2 A0 this gives 2, and the loop then forms (2 << 6) | 0x20 = 160, the
    // no-break space.
    uint32_t value = lead & (0x7Fu >> size);
    for (int i = 1; i < size; ++i)
    {
        // The terminating NUL also fails this test, so a sequence cut short by the end of the text
        // is not read past it.
        if ((s[i] & 0xC0) != 0x80) return {lead, 1};
        value = (value << 6) | (s[i] & 0x3Fu);
    }
    return {value, size};
}

const char* SkipWhiteSpace(const char* p, WhiteSpaceTest isWhiteSpace)
{
    while (*p != '\0')
    {
        const CodePoint c = DecodeAt(p);
        if (!isWhiteSpace(c.value)) break;
        p += c.size;
    }
    return p;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Answers -1 for a character that is no hex digit; callers use that as their stop signal.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// Space and the ASCII controls from tab to carriage return. The prefix scanners use this narrower
// set, so a no-break space stops them although Text_ToNumber skips it.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// Digits on either side of the point are enough, so "5." and ".5" are taken whole, while "-" or
// "." alone answers p itself, not the position after the sign.
const char* Number_ScanDecimal(const char* p)
{
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    const char* digits = q;
    while (IsDigit(*q))
        ++q;
    bool any = q != digits;
    if (*q == '.')
    {
        const char* fraction = ++q;
        while (IsDigit(*q))
            ++q;
        any = any || q != fraction;
    }
    if (!any) return p;
    if (*q == 'e' || *q == 'E')
    {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        // The exponent is taken only when a digit follows, so "2e+" ends right after the 2.
        if (IsDigit(*e))
        {
            while (IsDigit(*e))
                ++e;
            q = e;
        }
    }
    return q;
}

double Number_ParseDecimal(const char* begin, const char* end)
{
    if (begin == end) return 0.0;
    bool negative = false;
    // from_chars rejects a leading '+', so the sign is removed here and a minus is applied to the
    // finished value.
    if (*begin == '+' || *begin == '-') negative = *begin++ == '-';
    double value = 0.0;
    // from_chars reads the C-locale form whatever the process locale is.
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars leaves value unchanged in this case, so a second parse has to supply the result:
    // "1e999" gives infinity. The copy gives strtod the NUL-terminated text it needs and keeps
    // trailing characters out.
    if (result.ec == std::errc::result_out_of_range)
    {
        // Overflow reads as infinity and underflow as zero, as strtod has it.
        const std::string digits(begin, end);
        value = std::strtod(digits.c_str(), nullptr);
    }
    return negative ? -value : value;
}

double Value_ParseLeadingReal(const char* text)
{
    if (text == nullptr) return 0.0;
    while (IsBlank(*text))
        ++text;
    const char* end = Number_ScanDecimal(text);
    return Number_ParseDecimal(text, end);
}

int64_t Value_ParseLeadingInteger(const char* text, int radix)
{
    if (text == nullptr) return 0;
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // The prefix is looked for after the sign, so "-0x10" in radix 16 gives -16.
    if (radix == 16 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigit(text[2]) >= 0)
        text += 2;
    uint64_t value = 0; // wraps past 64 bits like the register it stands for
    for (;; ++text)
    {
        const int d = HexDigit(*text);
        // One digit reader serves both radices, and this bound ends the number: "12ab" gives 12 in
        // radix 10 and 4779 in radix 16.
        if (d < 0 || d >= radix) break;
        value = value * uint64_t(radix) + uint64_t(d);
    }
    // Negating while unsigned keeps the wrap well defined: "-9223372036854775808" reaches 2^63 and
    // comes out as INT64_MIN.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

// Reaches well beyond ordinary spaces: zero-width characters, the surrogate and private use ranges
// and everything from 0xF0000 up count too.
bool Text_IsWhiteSpace(uint32_t c)
{
    if (c < 161) return (c >= 9 && c <= 13) || c == 32 || c == 160;
    switch (c)
    {
    case 0x00AD:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return (c >= 0x2000 && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xD800 && c <= 0xF8FF) ||
               c >= 0xF0000;
    }
}

// Picks one number form by its first characters, then requires that only white space is left: " 42
// " gives 42, but "42px" gives NaN, where Value_ParseLeadingReal would answer 42.
double Text_ToNumber(const char* text, WhiteSpaceTest isWhiteSpace)
{
    if (isWhiteSpace == nullptr) isWhiteSpace = Text_IsWhiteSpace;
    if (text == nullptr) return 0.0;
    const char* p = SkipWhiteSpace(text, isWhiteSpace);
    if (*p == '\0') return 0.0;
    double value;
    // Hexadecimal takes no sign here: "-0x10" goes to the decimal branch, which stops at the x,
    // and the final check answers NaN.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        p += 2;
        if (HexDigit(*p) < 0) return kNotANumber;
        value = 0.0;
        // Accumulates in a double, so long digit runs lose precision instead of wrapping as
        // Value_ParseLeadingInteger does. "0x1F" gives 1 * 16 + 15 = 31.
        for (; HexDigit(*p) >= 0; ++p)
            value = value * 16.0 + HexDigit(*p);
    }
    else if (StartsWith(p, "Infinity") || StartsWith(p, "+Infinity"))
    {
        value = std::numeric_limits<double>::infinity();
        p += *p == '+' ? 9 : 8;
    }
    else if (StartsWith(p, "-Infinity"))
    {
        value = -std::numeric_limits<double>::infinity();
        p += 9;
    }
    else if (IsDigit(*p) || *p == '.' || *p == '+' || *p == '-')
    {
        const char* end = Number_ScanDecimal(p);
        if (end == p) return kNotANumber;
        value = Number_ParseDecimal(p, end);
        p = end;
    }
    else
    {
        return kNotANumber;
    }
    return *SkipWhiteSpace(p, isWhiteSpace) == '\0' ? value : kNotANumber;
}

double Value_HeldNumber(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    // A bool keeps its payload in the real field, so it shares the case of the reals.
    case VALUE_KIND_BOOL:
        return value.real;
    case VALUE_KIND_INT32:
        return value.v32;
    case VALUE_KIND_INT64:
        return static_cast<double>(value.v64);
    default:
        return 0.0;
    }
}

double Value_ToNumber(const ScriptValue& value)
{
    switch (value.Kind())
    {
    case VALUE_KIND_STRING:
        return Text_ToNumber(value.GetText());
    case VALUE_KIND_UNDEFINED:
        return kNotANumber;
    case VALUE_KIND_OBJECT:
        // The object model's hook is optional; without it an object has no number and answers NaN.
        if (ObjectModel_Hooks().toNumber != nullptr) return ObjectModel_Hooks().toNumber(value);
        return kNotANumber;
    default:
        // Arrays, pointers and vectors also come this way and answer 0, not NaN.
        return Value_HeldNumber(value);
    }
}
