#include "lib/StringOps.h"

#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

int Utf8_CharSize(unsigned char lead)
{
    if ((lead & 0x80) == 0) return 1;
    return (lead & 0x20) ? 3 : 2;
}

namespace
{
unsigned char ByteOr0(std::string_view text, size_t at)
{
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

size_t CharEnd(std::string_view text, size_t at)
{
    return std::min(text.size(), at + Utf8_CharSize(static_cast<unsigned char>(text[at])));
}

// A character-by-character match of `sub` (n characters) at byte `at`.
bool MatchesAt(std::string_view text, size_t at, std::string_view sub, int64_t n)
{
    size_t t = at, s = 0;
    for (int64_t i = 0; i < n; ++i)
    {
        if (t >= text.size()) return false; // longer than the rest of the text
        if (Utf8_CodeAt(text, t) != Utf8_CodeAt(sub, s)) return false;
        t = CharEnd(text, t);
        s = CharEnd(sub, s);
    }
    return true;
}

struct Occurrence
{
    size_t byte;         // where it starts
    int64_t charsBefore; // characters between the search start and it
};

// First occurrence at or after byte `from`, stepping one character at a time.
bool FindFirst(std::string_view text, size_t from, std::string_view sub, Occurrence* found)
{
    const int64_t n = Utf8_CharCount(sub);
    int64_t index = 0;
    for (size_t at = from; at < text.size(); at = CharEnd(text, at), ++index)
    {
        if (MatchesAt(text, at, sub, n))
        {
            *found = {at, index};
            return true;
        }
    }
    return false;
}

template <typename Keep> std::string FilterChars(std::string_view text, Keep keep)
{
    std::string out;
    for (size_t at = 0; at < text.size(); at = CharEnd(text, at))
    {
        if (keep(Utf8_CodeAt(text, at))) out.append(text.substr(at, CharEnd(text, at) - at));
    }
    return out;
}

bool IsAsciiLetter(uint16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(uint16_t c)
{
    return c >= '0' && c <= '9';
}

// The user's locale decides what counts as a letter; when it is not a UTF-8
// locale the wide-character tables of C.UTF-8 stand in, so letters outside
// ASCII still change case. The process locale itself is left alone.
class CaseLocale
{
  public:
    CaseLocale()
    {
        locale_ = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        if (locale_ != nullptr && std::strcmp(nl_langinfo_l(CODESET, locale_), "UTF-8") != 0)
        {
            freelocale(locale_);
            locale_ = nullptr;
        }
        if (locale_ == nullptr) locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    }
    ~CaseLocale()
    {
        if (locale_ != nullptr) freelocale(locale_);
    }
    CaseLocale(const CaseLocale&) = delete;
    CaseLocale& operator=(const CaseLocale&) = delete;

    uint32_t Lower(uint32_t c) const
    {
        if (locale_ == nullptr) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
        return iswupper_l(c, locale_) ? towlower_l(c, locale_) : c;
    }
    uint32_t Upper(uint32_t c) const
    {
        if (locale_ == nullptr) return (c >= 'a' && c <= 'z') ? c - 32 : c;
        return iswlower_l(c, locale_) ? towupper_l(c, locale_) : c;
    }

  private:
    locale_t locale_ = nullptr;
};

template <typename Map> std::string MapChars(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); at = CharEnd(text, at))
    {
        const uint16_t code = Utf8_CodeAt(text, at);
        const uint32_t mapped = map(code);
        if (mapped == code)
        {
            out.append(text.substr(at, CharEnd(text, at) - at));
        }
        else
        {
            Utf8_Append(out, mapped);
        }
    }
    return out;
}
} // namespace

uint16_t Utf8_CodeAt(std::string_view text, size_t at)
{
    const unsigned lead = ByteOr0(text, at);
    switch (Utf8_CharSize(static_cast<unsigned char>(lead)))
    {
    case 1:
        return static_cast<uint16_t>(lead);
    case 2:
        return static_cast<uint16_t>(((lead & 0x1F) << 6) + (ByteOr0(text, at + 1) & 0x3F));
    default:
        return static_cast<uint16_t>((lead << 12) + ((ByteOr0(text, at + 1) & 0x3F) << 6) +
                                     (ByteOr0(text, at + 2) & 0x3F));
    }
}

// The length follows the whole code, the bytes only bits 0 to 15: chr of a
// code above 0xFFFF still gives three bytes.
void Utf8_Append(std::string& out, uint32_t code)
{
    if (code < 0x80)
    {
        out.push_back(static_cast<char>(code));
    }
    else if (code < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | ((code >> 6) & 0x1F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xE0 | ((code >> 12) & 0x0F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

size_t Utf8_Advance(std::string_view text, size_t from, int64_t count)
{
    size_t at = std::min(from, text.size());
    for (int64_t i = 0; i < count && at < text.size(); ++i)
        at = CharEnd(text, at);
    return at;
}

int64_t Utf8_CharCount(std::string_view text)
{
    int64_t n = 0;
    for (size_t at = 0; at < text.size(); at = CharEnd(text, at))
        ++n;
    return n;
}

std::string String_Chr(int32_t code)
{
    std::string out;
    if (code < 128)
    {
        if ((code & 127) != 0) out.push_back(static_cast<char>(code & 127));
    }
    else
    {
        Utf8_Append(out, static_cast<uint32_t>(code));
    }
    return out;
}

std::string String_AnsiChar(int32_t code)
{
    const char byte = static_cast<char>(code & 255);
    return byte == 0 ? std::string() : std::string(1, byte);
}

int32_t String_Ord(std::string_view text)
{
    return text.empty() ? 0 : Utf8_CodeAt(text, 0);
}

std::string String_CharAt(std::string_view text, int64_t index)
{
    const size_t at = Utf8_Advance(text, 0, std::max<int64_t>(index, 1) - 1);
    if (at >= text.size()) return std::string();
    return std::string(text.substr(at, CharEnd(text, at) - at));
}

int32_t String_OrdAt(std::string_view text, int64_t index)
{
    const size_t at = Utf8_Advance(text, 0, std::max<int64_t>(index, 1) - 1);
    return at >= text.size() ? -1 : Utf8_CodeAt(text, at);
}

int32_t String_ByteAt(std::string_view text, int64_t index)
{
    if (text.empty()) return 0;
    const int64_t at =
        std::min<int64_t>(std::max<int64_t>(index - 1, 0), static_cast<int64_t>(text.size()) - 1);
    return static_cast<int8_t>(text[static_cast<size_t>(at)]);
}

bool String_SetByteAt(std::string_view text, int64_t index, int32_t byte, std::string* out)
{
    const int64_t at = index - 1;
    if (at < 0 || at >= static_cast<int64_t>(text.size())) return false;
    std::string copy(text);
    copy[static_cast<size_t>(at)] = static_cast<char>(byte & 255);
    if ((byte & 255) == 0) copy.resize(static_cast<size_t>(at));
    *out = std::move(copy);
    return true;
}

int64_t String_Pos(std::string_view sub, std::string_view text)
{
    if (sub.empty() || text.empty()) return 0;
    Occurrence found{};
    return FindFirst(text, 0, sub, &found) ? found.charsBefore + 1 : 0;
}

int64_t String_Count(std::string_view sub, std::string_view text)
{
    int64_t count = 0;
    Occurrence found{};
    // The cursor moves one byte past each start, so overlapping occurrences
    // count and an empty substring counts once per byte.
    for (size_t cursor = 0; cursor < text.size() && FindFirst(text, cursor, sub, &found);
         cursor = found.byte + 1)
    {
        ++count;
    }
    return count;
}

std::string String_Copy(std::string_view text, int64_t index, int64_t count)
{
    if (count <= 0) return std::string();
    const size_t start = Utf8_Advance(text, 0, std::max<int64_t>(index, 1) - 1);
    const size_t end = Utf8_Advance(text, start, count);
    return std::string(text.substr(start, end - start));
}

std::string String_Delete(std::string_view text, int64_t index, int64_t count)
{
    const int64_t length = Utf8_CharCount(text);
    if (index < 1 || index > length || count <= 0) return std::string(text);
    const size_t start = Utf8_Advance(text, 0, index - 1);
    const size_t end = Utf8_Advance(text, start, std::min(count, length - index + 1));
    std::string out(text.substr(0, start));
    out.append(text.substr(end));
    return out;
}

std::string String_Insert(std::string_view sub, std::string_view text, int64_t index)
{
    const int64_t length = Utf8_CharCount(text);
    const size_t at = Utf8_Advance(text, 0, std::clamp<int64_t>(index - 1, 0, length));
    std::string out(text.substr(0, at));
    out.append(sub);
    out.append(text.substr(at));
    return out;
}

std::string String_Replace(std::string_view text, std::string_view find, std::string_view replacement,
                           bool all)
{
    if (find.empty()) return std::string(text);
    const int64_t findLength = Utf8_CharCount(find);
    std::string out;
    std::string_view rest = text;
    Occurrence found{};
    while (FindFirst(rest, 0, find, &found))
    {
        out.append(rest.substr(0, found.byte));
        out.append(replacement);
        rest = rest.substr(Utf8_Advance(rest, found.byte, findLength));
        if (!all) break;
    }
    out.append(rest);
    return out;
}

std::string String_Repeat(std::string_view text, int64_t count)
{
    std::string out;
    if (count <= 0 || text.empty()) return out;
    out.reserve(text.size() * static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        out.append(text);
    return out;
}

std::string String_Lower(std::string_view text)
{
    const CaseLocale locale;
    return MapChars(text, [&](uint32_t c) { return locale.Lower(c); });
}

std::string String_Upper(std::string_view text)
{
    const CaseLocale locale;
    return MapChars(text, [&](uint32_t c) { return locale.Upper(c); });
}

std::string String_Letters(std::string_view text)
{
    return FilterChars(text, IsAsciiLetter);
}

std::string String_Digits(std::string_view text)
{
    return FilterChars(text, IsAsciiDigit);
}

std::string String_LettersDigits(std::string_view text)
{
    return FilterChars(text, [](uint16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); });
}

std::string String_FormatReal(double value, int32_t total, int32_t decimals)
{
    // Width is total + decimals (the decimals are counted twice, by design of
    // the built-in); a negative precision means none was given.
    const int64_t wide = static_cast<int64_t>(total) + decimals;
    const int width = static_cast<int>(std::clamp<int64_t>(wide, INT32_MIN + 1, INT32_MAX));
    const int needed = std::snprintf(nullptr, 0, "%*.*f", width, decimals, value);
    if (needed <= 0) return std::string();
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%*.*f", width, decimals, value);
    out.resize(static_cast<size_t>(needed));
    return out;
}
