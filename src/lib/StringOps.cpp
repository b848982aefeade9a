#include "lib/StringOps.h"

#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Utf8.h"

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

// Number of one-byte characters from byte `at` on, at most `limit`: a text's
// characters are its bytes until the first byte with the top bit set.
size_t AsciiRun(std::string_view text, size_t at, size_t limit)
{
    return UTF8_OneByteRun(text.data() + at, std::min(limit, text.size() - at));
}

bool IsAscii(std::string_view text, CharSizes sizes)
{
    if (sizes != CharSizes::Unknown) return sizes == CharSizes::OneByte;
    return AsciiRun(text, 0, text.size()) == text.size();
}

// Copies a piece to `at` and answers the byte after it.
char* Put(char* at, std::string_view piece)
{
    if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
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

// Searches a text for a substring, character by character. When both are
// all one-byte characters, characters are bytes and the search is a byte
// search. Otherwise codes are compared, as a character read as a code can
// be spelt in more than one way; runs of one-byte characters are still
// crossed a word or a byte search at a time, as only a byte equal to the
// first code can start a match there.
class SubSearch
{
  public:
    SubSearch(std::string_view text, std::string_view sub, SearchSizes sizes)
        : text_(text), sub_(sub), bytes_(IsAscii(sub, sizes.sub) && IsAscii(text, sizes.text)),
          subLength_(bytes_ ? static_cast<int64_t>(sub.size()) : Utf8_CharCount(sub)),
          firstCode_(Utf8_CodeAt(sub, 0))
    {
    }

    // First occurrence at or after byte `from`.
    bool Find(size_t from, Occurrence* found) const
    {
        if (from >= text_.size()) return false;
        if (bytes_ || sub_.empty())
        {
            const size_t at = text_.find(sub_, from);
            if (at == std::string_view::npos) return false;
            *found = {at, static_cast<int64_t>(at - from)};
            return bytes_ || at == from;
        }
        int64_t index = 0;
        for (size_t at = from; at < text_.size(); at = CharEnd(text_, at), ++index)
        {
            const size_t run = AsciiRun(text_, at, text_.size() - at);
            if (run > 0 && FindInRun(at, run, index, found)) return true;
            at += run;
            index += static_cast<int64_t>(run);
            if (at == text_.size()) break;
            if (Utf8_CodeAt(text_, at) == firstCode_ && MatchesAt(text_, at, sub_, subLength_))
            {
                *found = {at, index};
                return true;
            }
        }
        return false;
    }

    // The byte after an occurrence that starts at byte `at`.
    size_t End(size_t at) const { return bytes_ ? at + sub_.size() : Utf8_Advance(text_, at, subLength_); }

  private:
    // A match starting in the run of one-byte characters [at, at + run),
    // whose first character is the search's `index`-th.
    bool FindInRun(size_t at, size_t run, int64_t index, Occurrence* found) const
    {
        if (firstCode_ >= 0x80) return false;
        const std::string_view runText = text_.substr(at, run);
        for (size_t in = runText.find(static_cast<char>(firstCode_)); in != std::string_view::npos;
             in = runText.find(static_cast<char>(firstCode_), in + 1))
        {
            if (MatchesAt(text_, at + in, sub_, subLength_))
            {
                *found = {at + in, index + static_cast<int64_t>(in)};
                return true;
            }
        }
        return false;
    }

    std::string_view text_, sub_;
    bool bytes_;
    int64_t subLength_;
    uint16_t firstCode_;
};

// Keeps the characters whose codes pass, each as its own bytes, so the answer
// is never longer than the text. A one-byte character's code is its byte.
template <typename Keep> size_t FilterChars(std::string_view text, Keep keep, TextSpace& space)
{
    char* const out = space.Room(text.size());
    if (out == nullptr) return 0;
    char* at = out;
    for (size_t from = 0; from < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[from]);
        if (lead < 0x80)
        {
            if (keep(lead)) *at++ = static_cast<char>(lead);
            ++from;
            continue;
        }
        const size_t end = CharEnd(text, from);
        if (keep(Utf8_CodeAt(text, from))) at = Put(at, text.substr(from, end - from));
        from = end;
    }
    return static_cast<size_t>(at - out);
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
// ASCII still change case. The process locale itself is left alone. The
// locale is opened once, and the one-byte characters' cases are read from it
// into tables, which a locale may map beyond ASCII.
class CaseLocale
{
  public:
    static const CaseLocale& Get()
    {
        static const CaseLocale locale;
        return locale;
    }

    uint32_t Lower(uint32_t c) const { return c < 0x80 ? lower_[c] : LowerFromLocale(c); }
    uint32_t Upper(uint32_t c) const { return c < 0x80 ? upper_[c] : UpperFromLocale(c); }
    // Whether every one-byte character maps to a one-byte character, so a
    // text of them keeps its length in either case.
    bool KeepsOneByteCharacters() const { return keepsOneByte_; }

  private:
    CaseLocale()
    {
        locale_ = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        if (locale_ != nullptr && std::strcmp(nl_langinfo_l(CODESET, locale_), "UTF-8") != 0)
        {
            freelocale(locale_);
            locale_ = nullptr;
        }
        if (locale_ == nullptr) locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        for (uint32_t c = 0; c < 0x80; ++c)
        {
            lower_[c] = LowerFromLocale(c);
            upper_[c] = UpperFromLocale(c);
            keepsOneByte_ = keepsOneByte_ && lower_[c] < 0x80 && upper_[c] < 0x80;
        }
    }
    ~CaseLocale()
    {
        if (locale_ != nullptr) freelocale(locale_);
    }
    CaseLocale(const CaseLocale&) = delete;
    CaseLocale& operator=(const CaseLocale&) = delete;

    uint32_t LowerFromLocale(uint32_t c) const
    {
        if (locale_ == nullptr) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
        return iswupper_l(c, locale_) ? towlower_l(c, locale_) : c;
    }
    uint32_t UpperFromLocale(uint32_t c) const
    {
        if (locale_ == nullptr) return (c >= 'a' && c <= 'z') ? c - 32 : c;
        return iswlower_l(c, locale_) ? towupper_l(c, locale_) : c;
    }

    locale_t locale_ = nullptr;
    uint32_t lower_[0x80], upper_[0x80];
    bool keepsOneByte_ = true;
};

// When the map keeps one-byte characters one byte, the one-byte characters
// before a text's first longer one are mapped byte for byte, and a text of
// only such characters straight into its answer. The rest of any other text
// is mapped a character at a time, as its answer's length is known only once
// it is mapped.
template <typename Map> size_t MapChars(std::string_view text, Map map, bool keepsOneByte, TextSpace& space)
{
    const size_t plain = keepsOneByte ? AsciiRun(text, 0, text.size()) : 0;
    const auto mapByte = [&](size_t at)
    { return static_cast<char>(map(static_cast<unsigned char>(text[at]))); };
    if (plain == text.size())
    {
        char* const out = space.Room(plain);
        if (out == nullptr) return 0;
        for (size_t at = 0; at < plain; ++at)
            out[at] = mapByte(at);
        return plain;
    }
    std::string mapped;
    mapped.reserve(text.size());
    for (size_t at = 0; at < plain; ++at)
        mapped.push_back(mapByte(at));
    for (size_t at = plain; at < text.size(); at = CharEnd(text, at))
    {
        const uint16_t code = Utf8_CodeAt(text, at);
        const uint32_t to = map(code);
        if (to == code)
        {
            mapped.append(text.substr(at, CharEnd(text, at) - at));
        }
        else
        {
            Utf8_Append(mapped, to);
        }
    }
    char* const out = space.Room(mapped.size());
    if (out == nullptr) return 0;
    Put(out, mapped);
    return mapped.size();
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

size_t Utf8_AdvanceWalked(std::string_view text, size_t from, int64_t count)
{
    size_t at = std::min(from, text.size());
    while (count > 0 && at < text.size())
    {
        const size_t run = AsciiRun(text, at, static_cast<uint64_t>(count));
        at += run;
        count -= static_cast<int64_t>(run);
        if (count == 0 || at == text.size()) break;
        at = CharEnd(text, at);
        --count;
    }
    return at;
}

int64_t Utf8_CharCountWalked(std::string_view text)
{
    int64_t n = 0;
    for (size_t at = 0; at < text.size();)
    {
        const size_t run = AsciiRun(text, at, text.size() - at);
        at += run;
        n += static_cast<int64_t>(run);
        if (at == text.size()) break;
        at = CharEnd(text, at);
        ++n;
    }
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

std::string_view String_CharAtWalked(std::string_view text, int64_t index, CharSizes sizes)
{
    const size_t at = Utf8_Advance(text, 0, std::max<int64_t>(index, 1) - 1, sizes);
    if (at >= text.size()) return {};
    return text.substr(at, CharEnd(text, at) - at);
}

int32_t String_OrdAt(std::string_view text, int64_t index, CharSizes sizes)
{
    const size_t at = Utf8_Advance(text, 0, std::max<int64_t>(index, 1) - 1, sizes);
    return at >= text.size() ? -1 : Utf8_CodeAt(text, at);
}

int32_t String_ByteAt(std::string_view text, int64_t index)
{
    if (text.empty()) return 0;
    const int64_t at =
        std::min<int64_t>(std::max<int64_t>(index - 1, 0), static_cast<int64_t>(text.size()) - 1);
    return static_cast<int8_t>(text[static_cast<size_t>(at)]);
}

bool String_SetByteAt(std::string_view text, int64_t index, int32_t byte, TextSpace& out, size_t* written)
{
    const int64_t at = index - 1;
    if (at < 0 || at >= static_cast<int64_t>(text.size())) return false;
    const auto value = static_cast<char>(byte & 255);
    const size_t kept = value == 0 ? static_cast<size_t>(at) : text.size();
    *written = 0;
    char* const answer = out.Room(kept);
    if (answer == nullptr) return true;
    Put(answer, text.substr(0, kept));
    if (value != 0) answer[at] = value;
    *written = kept;
    return true;
}

int64_t String_Pos(std::string_view sub, std::string_view text, SearchSizes sizes)
{
    if (sub.empty() || text.empty()) return 0;
    Occurrence found{};
    return SubSearch(text, sub, sizes).Find(0, &found) ? found.charsBefore + 1 : 0;
}

int64_t String_Count(std::string_view sub, std::string_view text, SearchSizes sizes)
{
    const SubSearch search(text, sub, sizes);
    int64_t count = 0;
    Occurrence found{};
    // The cursor moves one byte past each start, so overlapping occurrences
    // count and an empty substring counts once per byte.
    for (size_t cursor = 0; cursor < text.size() && search.Find(cursor, &found); cursor = found.byte + 1)
    {
        ++count;
    }
    return count;
}

std::string_view String_Copy(std::string_view text, int64_t index, int64_t count, CharSizes sizes)
{
    if (count <= 0) return {};
    const size_t start = Utf8_Advance(text, 0, std::max<int64_t>(index, 1) - 1, sizes);
    const size_t end = Utf8_Advance(text, start, count, sizes);
    return text.substr(start, end - start);
}

// The walk stops where the deletion ends: an index past the last character
// starts at the end of the text, and the deletion cannot pass it.
TextPieces String_Delete(std::string_view text, int64_t index, int64_t count, CharSizes sizes)
{
    if (index < 1 || count <= 0) return {text};
    const size_t start = Utf8_Advance(text, 0, index - 1, sizes);
    if (start == text.size()) return {text};
    const size_t end = Utf8_Advance(text, start, count, sizes);
    return {text.substr(0, start), text.substr(end)};
}

TextPieces String_Insert(std::string_view sub, std::string_view text, int64_t index, CharSizes sizes)
{
    const size_t at = Utf8_Advance(text, 0, std::max<int64_t>(index - 1, 0), sizes);
    return {text.substr(0, at), sub, text.substr(at)};
}

// The occurrences are found first, so the answer's size is known and it is
// written once.
size_t String_Replace(std::string_view text, std::string_view find, std::string_view replacement, bool all,
                      TextSpace& out, SearchSizes sizes)
{
    struct Span
    {
        size_t begin, end;
    };
    // Kept from call to call, so that a replace in a loop does not grow a
    // new list each time.
    thread_local std::vector<Span> found;
    found.clear();
    size_t size = text.size();
    if (!find.empty())
    {
        const SubSearch search(text, find, sizes);
        Occurrence at{};
        for (size_t cursor = 0; (all || found.empty()) && search.Find(cursor, &at); cursor = found.back().end)
        {
            found.push_back({at.byte, search.End(at.byte)});
            size = size - (found.back().end - at.byte) + replacement.size();
        }
    }
    char* const answer = out.Room(size);
    if (answer == nullptr) return 0;
    char* write = answer;
    size_t cursor = 0;
    for (const Span& span : found)
    {
        write = Put(write, text.substr(cursor, span.begin - cursor));
        write = Put(write, replacement);
        cursor = span.end;
    }
    Put(write, text.substr(cursor));
    return size;
}

size_t String_Repeat(std::string_view text, int64_t count, TextSpace& out)
{
    if (count <= 0 || text.empty()) return 0;
    const size_t size = text.size() * static_cast<size_t>(count);
    char* const answer = out.Room(size);
    if (answer == nullptr) return 0;
    for (char* write = answer; write != answer + size;)
        write = Put(write, text);
    return size;
}

size_t String_Lower(std::string_view text, TextSpace& out)
{
    const CaseLocale& locale = CaseLocale::Get();
    return MapChars(
        text, [&](uint32_t c) { return locale.Lower(c); }, locale.KeepsOneByteCharacters(), out);
}

size_t String_Upper(std::string_view text, TextSpace& out)
{
    const CaseLocale& locale = CaseLocale::Get();
    return MapChars(
        text, [&](uint32_t c) { return locale.Upper(c); }, locale.KeepsOneByteCharacters(), out);
}

size_t String_Letters(std::string_view text, TextSpace& out)
{
    return FilterChars(text, IsAsciiLetter, out);
}

size_t String_Digits(std::string_view text, TextSpace& out)
{
    return FilterChars(text, IsAsciiDigit, out);
}

size_t String_LettersDigits(std::string_view text, TextSpace& out)
{
    return FilterChars(
        text, [](uint16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }, out);
}

size_t String_FormatReal(double value, int32_t total, int32_t decimals, TextSpace& out)
{
    // Width is total + decimals (the decimals are counted twice, by design of
    // the built-in); a negative precision means none was given.
    const int64_t wide = static_cast<int64_t>(total) + decimals;
    const int width = static_cast<int>(std::clamp<int64_t>(wide, INT32_MIN + 1, INT32_MAX));
    // Formatting a real costs far more than copying it: most answers are
    // written once into a small buffer and copied into their room; a wider
    // one, measured there, is written again into its own.
    char small[64];
    const int needed = std::snprintf(small, sizeof small, "%*.*f", width, decimals, value);
    if (needed <= 0) return 0;
    const auto size = static_cast<size_t>(needed);
    char* const answer = out.Room(size);
    if (answer == nullptr) return 0;
    if (size < sizeof small)
        std::memcpy(answer, small, size + 1);
    else
        std::snprintf(answer, size + 1, "%*.*f", width, decimals, value);
    return size;
}
