/*
 * Checks the string routines against fixed tables and against a deliberately slow
 * character-by-character model built from CharsOf, Join and ModelFind. MixedTexts supplies the
 * inputs, and SizesTrueOf lists what a caller may claim about each one, so the same call runs both
 * with and without that knowledge and must give the same answer. Routines that write their result
 * go through ExactSpace, which hands out the room and turns the returned byte count into a string;
 * those that answer in pieces go through Joined. The model takes character sizes and codes from
 * Utf8_CharSize and Utf8_CodeAt, so their values are pinned separately by fixed cases.
 */
#include "lib/StringOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// é is two bytes, € three.
const char* const kE = "\xC3\xA9";
const char* const kEuro = "\xE2\x82\xAC";

// Room of exactly the size asked for, so that a write past it is caught
// (the checked build stops at it); every edit also asks for room only once.
class ExactSpace final : public TextSpace
{
  public:
    // A second request is reported but still served, and it replaces the first buffer, so bytes
    // written before it are lost.
    char* Room(size_t size) override
    {
        EXPECT_EQ(nullptr, room_) << "room asked for twice";
        room_ = std::make_unique<char[]>(size + 1);
        size_ = size;
        return room_.get();
    }
    // Takes the count the edit returned, which may be less than the room it asked for but never
    // more. An edit that never asked for room yields an empty string.
    std::string Written(size_t written) const
    {
        EXPECT_LE(written, size_);
        return room_ ? std::string(room_.get(), written) : std::string();
    }

  private:
    std::unique_ptr<char[]> room_;
    size_t size_ = 0;
};

// Each edit gets a fresh ExactSpace, so the rule of asking only once applies per call and not
// across a test.
template <typename Edit> std::string Written(Edit edit)
{
    ExactSpace space;
    const size_t written = edit(space);
    return space.Written(written);
}

using TextMap = size_t (*)(std::string_view, TextSpace&);
std::string Mapped(TextMap map, std::string_view text)
{
    return Written([&](TextSpace& space) { return map(text, space); });
}

std::string Replaced(std::string_view text, std::string_view find, std::string_view with, bool all,
                     SearchSizes sizes = {})
{
    return Written([&](TextSpace& space) { return String_Replace(text, find, with, all, space, sizes); });
}

std::string Repeated(std::string_view text, int64_t count)
{
    return Written([&](TextSpace& space) { return String_Repeat(text, count, space); });
}

std::string Formatted(double value, int32_t total, int32_t decimals)
{
    return Written([&](TextSpace& space) { return String_FormatReal(value, total, decimals, space); });
}

// The parts are string views and own nothing, so they have to be joined while the texts they point
// into are still alive. The callers do this within a single expression.
std::string Joined(const TextPieces& pieces)
{
    std::string out;
    for (std::string_view part : pieces.parts)
        out.append(part);
    return out;
}

// A slow model of the character rule: the text cut into its characters, each
// as long as its lead byte says and cut short at the end of the text.
std::vector<std::string> CharsOf(const std::string& text)
{
    // The cast to unsigned char matters because a plain char may be signed, and a lead byte such
    // as 0xE2 would then arrive negative. With "a\xE2\x82" the second lead byte asks for three
    // bytes but two remain, so the result is two characters, of one and two bytes.
    std::vector<std::string> chars;
    for (size_t at = 0; at < text.size();)
    {
        const size_t size =
            std::min<size_t>(Utf8_CharSize(static_cast<unsigned char>(text[at])), text.size() - at);
        chars.push_back(text.substr(at, size));
        at += size;
    }
    return chars;
}

// Joins the characters from index from up to but not including to, counted from 0. Either bound
// may lie past the end: to is cut to the number of characters, and a from beyond it gives an empty
// string.
std::string Join(const std::vector<std::string>& chars, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < std::min(to, chars.size()); ++i)
        out += chars[i];
    return out;
}

// The model's search: from a byte, step a character at a time and compare codes.
int64_t ModelFind(const std::string& text, size_t from, const std::string& sub, size_t* byte)
{
    // Returns how many characters after from the match starts, counted from 0, and puts its byte
    // offset in byte. Without a match it returns -1 and leaves byte alone. An empty sub matches at
    // once wherever text remains, but not in an empty text. Comparing codes lets "\xC1\x81" match
    // "A": (1 << 6) | 1 is 0x41.
    const std::vector<std::string> subChars = CharsOf(sub);
    int64_t index = 0;
    for (size_t at = from; at < text.size(); ++index)
    {
        const std::vector<std::string> rest = CharsOf(text.substr(at));
        bool same = rest.size() >= subChars.size();
        for (size_t i = 0; same && i < subChars.size(); ++i)
            same = Utf8_CodeAt(rest[i], 0) == Utf8_CodeAt(subChars[i], 0);
        if (same)
        {
            *byte = at;
            return index;
        }
        at += rest[0].size();
    }
    return -1;
}

// Texts with a character of two or three bytes, a cut-short one and an
// overlong spelling of "A" at every position of a plain text, and plain
// texts shorter and longer than a word.
std::vector<std::string> MixedTexts()
{
    const std::string plain = "abcAdef";
    std::vector<std::string> texts = {plain, "", "cAdefcAdefcAdefcAde"};
    for (const std::string piece : {kE, kEuro, "\xC1\x81"})
        for (size_t at = 0; at <= plain.size(); ++at)
            texts.push_back(plain.substr(0, at) + piece + plain.substr(at));
    // Here the cut-short character sits at the very end, once with two of its three bytes and once
    // as a lone lead byte behind a text that also starts with a longer character.
    texts.push_back(plain + "\xE2\x82");
    texts.push_back(std::string(kE) + plain + "\xE2");
    return texts;
}

// What may be said of a text's characters: nothing, or what is true of it.
// A text of one-byte characters is read both by its bytes and by walking it,
// and both must give the model's answers.
std::vector<CharSizes> SizesTrueOf(const std::string& text)
{
    // An empty text passes the test and counts as one-byte. The overlong "A" does not, since its
    // bytes have the high bit set even though its code is below 0x80.
    const bool oneByte = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    return {CharSizes::Unknown, oneByte ? CharSizes::OneByte : CharSizes::Longer};
}

std::string Named(CharSizes sizes)
{
    switch (sizes)
    {
    case CharSizes::OneByte:
        return " (bytes)";
    case CharSizes::Longer:
        return " (known longer)";
    case CharSizes::Unknown:
        break;
    }
    return " (walked)";
}

TEST(StringOpsTest, EditsMatchTheCharacterModelAtEveryPosition)
{
    for (const std::string& text : MixedTexts())
        for (const CharSizes sizes : SizesTrueOf(text))
        {
            const std::string where = text + Named(sizes);
            const std::vector<std::string> chars = CharsOf(text);
            const auto n = static_cast<int64_t>(chars.size());
            // This one stops the test on failure, because n bounds the loops and the expected
            // values below.
            ASSERT_EQ(n, Utf8_CharCount(text, sizes)) << where;
            for (int64_t index = -1; index <= n + 2; ++index)
            {
                // Positions count from 1, and anything lower reads the first character: -1, 0 and
                // 1 all give first = 0.
                const size_t first = size_t(std::max<int64_t>(index, 1) - 1);
                const std::string at = first < chars.size() ? chars[first] : "";
                EXPECT_EQ(at, String_CharAt(text, index, sizes)) << where << " @" << index;
                EXPECT_EQ(at.empty() ? -1 : Utf8_CodeAt(at, 0), String_OrdAt(text, index, sizes))
                    << where << " @" << index;
                // Inserting clamps at both ends. With n = 7, index 3 inserts after two characters,
                // index -1 before the first and index 9 after the last.
                const size_t insertAt = size_t(std::clamp<int64_t>(index - 1, 0, n));
                EXPECT_EQ(Join(chars, 0, insertAt) + "<>" + Join(chars, insertAt, chars.size()),
                          Joined(String_Insert("<>", text, index, sizes)))
                    << where << " @" << index;
                for (int64_t count = -1; count <= n + 2; ++count)
                {
                    // The sign is tested before the conversion to size_t. A count of -1 would
                    // otherwise become the largest size_t, and with first at 0 the model would
                    // copy the whole text.
                    const std::string copy = count <= 0 ? "" : Join(chars, first, first + size_t(count));
                    EXPECT_EQ(copy, String_Copy(text, index, count, sizes))
                        << where << " @" << index << " #" << count;
                    // Deleting does not clamp its index as copying does: an index below 1 or past
                    // the last character leaves the text whole.
                    const bool deletes = index >= 1 && index <= n && count > 0;
                    const std::string deleted =
                        deletes ? Join(chars, 0, first) + Join(chars, first + size_t(count), chars.size())
                                : text;
                    EXPECT_EQ(deleted, Joined(String_Delete(text, index, count, sizes)))
                        << where << " @" << index << " #" << count;
                }
            }
        }
}

// Positions far beyond a text, and counts that reach past the end of the
// number range, stay at the end of the text on either path.
TEST(StringOpsTest, PositionsFarPastTheEnd)
{
    const std::string text = "cAdefcAdefcAdefcAde";
    for (const CharSizes sizes : SizesTrueOf(text))
    {
        EXPECT_EQ("", String_CharAt(text, INT32_MAX, sizes)) << Named(sizes);
        EXPECT_EQ(-1, String_OrdAt(text, INT64_MAX, sizes)) << Named(sizes);
        // Position 19 is the last character, so adding the count to it would overflow int64_t. The
        // answer must still be that one character.
        EXPECT_EQ("e", String_Copy(text, 19, INT64_MAX, sizes)) << Named(sizes);
        EXPECT_EQ("", String_Copy(text, INT64_MAX, 5, sizes)) << Named(sizes);
        EXPECT_EQ("c", Joined(String_Delete(text, 2, INT64_MAX, sizes))) << Named(sizes);
        EXPECT_EQ(text + "!", Joined(String_Insert("!", text, INT64_MAX, sizes))) << Named(sizes);
        // Utf8_Advance takes a byte offset and a number of characters to move. It stops at the
        // text's size, brings a start beyond the end back to that size, and does not move for a
        // negative count.
        EXPECT_EQ(text.size(), Utf8_Advance(text, 3, INT64_MAX, sizes)) << Named(sizes);
        EXPECT_EQ(text.size(), Utf8_Advance(text, text.size() + 5, 2, sizes)) << Named(sizes);
        EXPECT_EQ(3u, Utf8_Advance(text, 3, -4, sizes)) << Named(sizes);
    }
}

TEST(StringOpsTest, SearchesMatchTheCharacterModelAtEveryPosition)
{
    const std::string subs[] = {"c", "cA", "", "A", "def", kE, std::string(kEuro) + "A", "\xE2\x82", "zz"};
    for (const std::string& text : MixedTexts())
        for (const std::string& sub : subs)
            for (const CharSizes subSizes : SizesTrueOf(sub))
                for (const CharSizes textSizes : SizesTrueOf(text))
                {
                    const SearchSizes sizes{subSizes, textSizes};
                    const std::string where = sub + Named(subSizes) + " in " + text + Named(textSizes);
                    size_t byte = 0;
                    const int64_t first = ModelFind(text, 0, sub, &byte);
                    // The model counts from 0 and reports -1 for no match, while String_Pos counts
                    // from 1 and reports 0. An empty sub is set apart because the model would find
                    // it at the start of any text that isn't empty.
                    EXPECT_EQ(sub.empty() || first < 0 ? 0 : first + 1, String_Pos(sub, text, sizes))
                        << where;
                    int64_t count = 0;
                    // The count resumes one byte after the start of a match, not after its end, so
                    // matches may overlap. An empty sub is therefore counted once per byte, not
                    // per character.
                    for (size_t cursor = 0; cursor < text.size() && ModelFind(text, cursor, sub, &byte) >= 0;
                         cursor = byte + 1)
                        ++count;
                    EXPECT_EQ(count, String_Count(sub, text, sizes)) << where;
                    // An empty match would leave end equal to byte, so the replacing loop below
                    // would never move forward.
                    if (sub.empty()) continue;
                    std::string replaced;
                    size_t cursor = 0;
                    while (ModelFind(text, cursor, sub, &byte) >= 0)
                    {
                        // The match is measured in the text, not by sub.size(), because equal
                        // codes can have different lengths: "A" is one byte but also matches the
                        // two bytes "\xC1\x81". Replacing resumes at this end, so its matches
                        // don't overlap.
                        const size_t end =
                            byte + Join(CharsOf(text.substr(byte)), 0, CharsOf(sub).size()).size();
                        replaced += text.substr(cursor, byte - cursor) + "<>";
                        cursor = end;
                    }
                    replaced += text.substr(cursor);
                    EXPECT_EQ(replaced, Replaced(text, sub, "<>", true, sizes)) << where;
                }
}

// A text of one-byte characters is mapped and filtered byte for byte, any
// other a character at a time: both must give what each character alone gives.
TEST(StringOpsTest, MapsAndFiltersMatchTheCharacterModelAtEveryPosition)
{
    // Setting bit 0x20 folds capitals onto small letters, 'B' (0x42) to 'b' (0x62). The code for
    // é, 0xE9, stays above 'z' and is no letter here, while the overlong "A" is one and keeps both
    // its bytes.
    const auto isLetter = [](uint16_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    const auto isDigit = [](uint16_t c) { return c >= '0' && c <= '9'; };
    const struct
    {
        TextMap map;
        std::function<bool(uint16_t)> keeps; // empty: a case map
    } edits[] = {{String_Upper, {}},
                 {String_Lower, {}},
                 {String_Letters, isLetter},
                 {String_Digits, isDigit},
                 {String_LettersDigits, [&](uint16_t c) { return isLetter(c) || isDigit(c); }}};
    std::vector<std::string> texts = MixedTexts();
    // These add digits and more capitals, which the mixed texts lack, with a longer character at
    // each position among them.
    for (const std::string piece : {kE, kEuro, "\xC1\x81"})
        for (size_t at = 0; at <= 5; ++at)
            texts.push_back(std::string("Q7z1X").insert(at, piece));
    for (const auto& edit : edits)
        for (const std::string& text : texts)
        {
            std::string model;
            // A case map is modelled by the same routine run on one character at a time, so this
            // proves only that neighbours don't affect each other. Which letter maps to which is
            // pinned in CaseConversionHandlesNonAsciiLetters.
            for (const std::string& c : CharsOf(text))
                model += edit.keeps ? (edit.keeps(Utf8_CodeAt(c, 0)) ? c : "") : Mapped(edit.map, c);
            EXPECT_EQ(model, Mapped(edit.map, text)) << text;
        }
}

TEST(StringOpsTest, CharacterRuleAndLengths)
{
    EXPECT_EQ(1, Utf8_CharCount(kE));
    EXPECT_EQ(3, Utf8_CharCount(std::string("a") + kE + kEuro));
    EXPECT_EQ(0xE9, Utf8_CodeAt(kE, 0));
    EXPECT_EQ(0x20AC, Utf8_CodeAt(kEuro, 0));
    // A cut-short character ends the text; nothing is read past it.
    EXPECT_EQ(2, Utf8_CharCount("a\xE2\x82"));
    EXPECT_EQ(std::string("\xE2\x82"), String_CharAt("a\xE2\x82", 2));
}

TEST(StringOpsTest, ChrOrdAndBytes)
{
    EXPECT_EQ("A", String_Chr(65));
    EXPECT_EQ(kE, String_Chr(233));
    // A negative number takes the one-byte form and keeps its low seven bits, which for -1 are all
    // set.
    EXPECT_EQ("\x7F", String_Chr(-1));
    EXPECT_EQ("", String_Chr(0));
    EXPECT_EQ(kEuro, String_Chr(0x120AC));          // bits 0 to 15 only
    // The length follows the whole number, while the bits written are the low sixteen. 0x10041 is
    // large enough for three bytes, but only 0x41 is spread over them.
    EXPECT_EQ("\xE0\x81\x81", String_Chr(0x10041)); // still three bytes
    EXPECT_EQ("\xE0\x80\x80", String_Chr(0x10000));
    // Only the low byte counts, and 256 leaves zero, which gives an empty text. The next case
    // shows that the byte is stored raw and not encoded as two.
    EXPECT_EQ("", String_AnsiChar(256));
    EXPECT_EQ("\xE9", String_AnsiChar(233));
    EXPECT_EQ(0, String_Ord(""));
    EXPECT_EQ(0x20AC, String_Ord(kEuro));
    // Bytes are answered as signed values: 0xC3 is 195, and 195 - 256 = -61. Positions outside the
    // text read the nearest end, unlike String_OrdAt, which answers -1 past the end.
    EXPECT_EQ(-61, String_ByteAt(kE, 1));
    EXPECT_EQ('c', String_ByteAt("abc", 99));
    EXPECT_EQ('a', String_ByteAt("abc", -5));
    EXPECT_EQ(0, String_ByteAt("", 1));
}

TEST(StringOpsTest, SetByteAt)
{
    // A false return means the index was outside the text and nothing changed, so written is read
    // only after a true one.
    const auto setByte = [](int64_t index, int32_t byte)
    {
        ExactSpace space;
        size_t written = 0;
        if (!String_SetByteAt("abc", index, byte, space, &written)) return std::string("unchanged");
        return space.Written(written);
    };
    EXPECT_EQ("aXc", setByte(2, 'X' + 256));
    EXPECT_EQ("abX", setByte(3, 'X'));
    // A zero byte ends the text where it is put, so the length drops to index - 1. In the next
    // case 256 has a zero low byte and does the same at position 1.
    EXPECT_EQ("a", setByte(2, 0));
    EXPECT_EQ("", setByte(1, 256));
    EXPECT_EQ("unchanged", setByte(4, 'X'));
    EXPECT_EQ("unchanged", setByte(0, 'X'));
}

TEST(StringOpsTest, PositionsCountCharacters)
{
    // The four characters start at bytes 0, 2, 3 and 6, so a position mistaken for a byte offset
    // shows up: "c" is character 4 but byte 7.
    const std::string text = std::string(kE) + "b" + kEuro + "c";
    EXPECT_EQ(kE, String_CharAt(text, 0));
    EXPECT_EQ(kEuro, String_CharAt(text, 3));
    EXPECT_EQ("", String_CharAt(text, 5));
    EXPECT_EQ(0x20AC, String_OrdAt(text, 3));
    EXPECT_EQ(-1, String_OrdAt("abc", 10));
    EXPECT_EQ('a', String_OrdAt("abc", -2));
    EXPECT_EQ(4, String_Pos("c", text));
    EXPECT_EQ(3, String_Pos(kEuro, text));
    EXPECT_EQ(std::string("b") + kEuro, String_Copy(text, 2, 2));
    EXPECT_EQ(std::string(kE) + "bc", Joined(String_Delete(text, 3, 1)));
    EXPECT_EQ(std::string(kE) + "b" + kE + kEuro + "c", Joined(String_Insert(kE, text, 3)));
}

TEST(StringOpsTest, SearchingTable)
{
    // The counts include overlapping matches: "aa" starts at positions 1, 2 and 3 of "aaaa". An
    // empty sub has position 0 yet is counted three times in "abc".
    const struct
    {
        const char *sub, *text;
        int64_t pos, count;
    } cases[] = {{"", "abc", 0, 3},    {"c", "abc", 3, 1}, {"abcd", "abc", 0, 0},
                 {"aa", "aaaa", 1, 3}, {"b", "", 0, 0},    {"ab", "xabab", 2, 2}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.pos, String_Pos(c.sub, c.text)) << c.sub << " in " << c.text;
        EXPECT_EQ(c.count, String_Count(c.sub, c.text)) << c.sub << " in " << c.text;
    }
}

TEST(StringOpsTest, EditingTable)
{
    EXPECT_EQ("ell", String_Copy("hello", 2, 3));
    // An index of 0 is raised to 1 without shortening the count, so two characters are still
    // copied.
    EXPECT_EQ("he", String_Copy("hello", 0, 2));
    EXPECT_EQ("lo", String_Copy("hello", 4, 10));
    EXPECT_EQ("", String_Copy("hello", 9, 2));
    EXPECT_EQ("", String_Copy("hello", 1, 0));
    EXPECT_EQ("abef", Joined(String_Delete("abcdef", 3, 2)));
    EXPECT_EQ("abcdef", Joined(String_Delete("abcdef", 3, 0)));
    EXPECT_EQ("abcd", Joined(String_Delete("abcdef", 5, 10)));
    EXPECT_EQ("abcdef", Joined(String_Delete("abcdef", 0, 2)));
    EXPECT_EQ("abcdef", Joined(String_Delete("abcdef", 7, 2)));
    EXPECT_EQ("Xabc", Joined(String_Insert("X", "abc", 0)));
    EXPECT_EQ("abcX", Joined(String_Insert("X", "abc", 99)));
    EXPECT_EQ("aXbc", Joined(String_Insert("X", "abc", 2)));
    EXPECT_EQ("a+b-c", Replaced("a-b-c", "-", "+", false));
    EXPECT_EQ("a+b+c", Replaced("a-b-c", "-", "+", true));
    EXPECT_EQ("ba", Replaced("aaa", "aa", "b", true));
    EXPECT_EQ("abc", Replaced("abc", "", "x", true));
    EXPECT_EQ("", Replaced("", "a", "x", true));
    EXPECT_EQ(std::string("x") + kEuro + "x", Replaced(std::string(kE) + kEuro + kE, kE, "x", true));
    EXPECT_EQ("", Repeated("ab", 0));
    EXPECT_EQ("ababab", Repeated("ab", 3));
    EXPECT_EQ("aB", Mapped(String_Letters, "a1-B2"));
    EXPECT_EQ("12", Mapped(String_Digits, "a1-B2"));
    EXPECT_EQ("a1B2", Mapped(String_LettersDigits, std::string("a1-") + kE + "B2"));
}

TEST(StringOpsTest, CaseConversionHandlesNonAsciiLetters)
{
    EXPECT_EQ("ABC \xC3\x89\xCE\x91 1", Mapped(String_Upper, "abC \xC3\xA9\xCE\xB1 1"));
    EXPECT_EQ("abc \xC3\xA9\xCE\xB1 1", Mapped(String_Lower, "AbC \xC3\x89\xCE\x91 1"));
    // A character with no other case comes through with its bytes unchanged.
    EXPECT_EQ(kEuro, Mapped(String_Upper, kEuro));
}

TEST(StringOpsTest, FormatReal)
{
    // The least width is total plus decimals, with the point counted inside it: 3 + 2 = 5, so the
    // four characters of "3.14" get one space in front.
    EXPECT_EQ(" 3.14", Formatted(3.14159, 3, 2));
    EXPECT_EQ("2", Formatted(2.4, 0, 0));
    EXPECT_EQ("    -1.500", Formatted(-1.5, 7, 3));
    EXPECT_EQ(300u, Formatted(1, 300, 0).size()); // longer than any fixed buffer
    // Answers on either side of the widths a small buffer holds, padded and
    // with their digits whole to the last.
    for (int32_t width = 60; width <= 68; ++width)
    {
        SCOPED_TRACE(width);
        // The total is width - 2 because the two decimals are added to it. "2.25" fills four
        // places and the rest are spaces. 2.25 is exact in binary, so rounding plays no part.
        EXPECT_EQ(std::string(static_cast<size_t>(width) - 4, ' ') + "2.25", Formatted(2.25, width - 2, 2));
    }
}

} // namespace
