/*
 * Checks the text routines at the level of single code points and UTF-16 units: decoding UTF-8,
 * converting to UTF-16 and back, searching, a buffer of fixed room and the Unicode character
 * table. CodePoints drains a cursor into a list, and Utf8Of turns a range of units back into
 * UTF-8. The tests share no state, so they can run in any order.
 */
#include "objmodel/JsText.h"

#include <string>
#include <vector>

#include "objmodel/UnicodeTable.h"
#include "support/BuiltInCall.h"

namespace
{

std::vector<uint32_t> CodePoints(const char* text)
{
    UTF8Cursor cursor(text);
    std::vector<uint32_t> points;
    // Next returns 0 at the end of the text, which ends the loop. The two-byte form of NUL must
    // therefore decode to U+FFFD, or it would cut the list short.
    for (uint32_t c = cursor.Next(); c != 0; c = cursor.Next())
        points.push_back(c);
    return points;
}

std::string Utf8Of(const C_UTF16String& text, int32_t start, int32_t count)
{
    HeldValue out;
    text.ToUTF8(&out, start, count);
    return out.Text();
}

TEST(UTF8Cursor, ReadsValidAndRepairsInvalidSequences)
{
    struct Case
    {
        const char* label;
        const char* text;
        std::vector<uint32_t> points;
    };
    // A broken sequence gives U+FFFD without swallowing the valid byte after it: E2 followed by
    // "a" still yields the "a". F8 is no lead at all, so it and its four continuation bytes are
    // replaced one by one, whereas F7 BF BF BF is read as a single sequence and replaced once. E0
    // 81 81 spells 0x41 in more bytes than it needs and is refused too.
    const Case cases[] = {
        {"two bytes", "\xD0\x96", {0x0416}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"ascii", "ab", {'a', 'b'}},
        {"lone continuation",
         "\x80"
         "a",
         {0xFFFD, 'a'}},
        {"lead without continuation",
         "\xE2"
         "a",
         {0xFFFD, 'a'}},
        {"lead cut by the end", "a\xF0\x9F", {'a', 0xFFFD}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"beyond U+10FFFF", "\xF7\xBF\xBF\xBF", {0xFFFD}},
        {"long form of NUL",
         "\xC0\x80"
         "a",
         {0xFFFD, 'a'}},
        {"long forms of three and four bytes", "\xE0\x81\x81\xF0\x8F\xBF\xBF", {0xFFFD, 0xFFFD}},
        {"shortest forms at the bounds", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", {0x80, 0x800, 0x10000}},
        {"a surrogate stays itself", "\xED\xA0\xBD", {0xD83D}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePoints(c.text), c.points) << c.label;
    // The cursor stops at its length even before a NUL.
    const char bytes[] = {'x', '\xC3', '\xA4'};
    // The cursor is pointed at an array without a terminator, so its length alone must stop it.
    // With length 2, the lead C3 is cut off from the A4 right behind it and reads as U+FFFD.
    UTF8Cursor cursor("x");
    cursor.start = bytes;
    cursor.position = bytes;
    cursor.length = 2;
    EXPECT_EQ(cursor.Next(), 'x');
    EXPECT_EQ(cursor.Next(), 0xFFFDu);
    EXPECT_EQ(cursor.Next(), 0u);
}

TEST(C_UTF16String, SurrogatePairsRoundTrip)
{
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give the unit 0xD83D, and its
    // lower ten, 0x200, give 0xDE00.
    C_UTF16String smiley("\xF0\x9F\x98\x80");
    ASSERT_EQ(smiley.count, 2);
    EXPECT_EQ(smiley.units[0], 0xD83D);
    EXPECT_EQ(smiley.units[1], 0xDE00);
    EXPECT_EQ(Utf8Of(smiley, 0, 2), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8Of(smiley, 0, 1), "\xED\xA0\xBD") << "a lone high surrogate is its own code point";
    EXPECT_EQ(Utf8Of(smiley, 1, 1), "\xED\xB8\x80");
    EXPECT_EQ(Utf8Of(smiley, 1, 50), "\xED\xB8\x80") << "the range is cut to the text";

    // These are U+007F, U+07FF, U+FFFF and U+E000, the last of the one-, two- and three-byte forms
    // and the first code point after the surrogates. Each takes one unit.
    C_UTF16String widths("\x7F\xDF\xBF\xEF\xBF\xBF\xEE\x80\x80");
    ASSERT_EQ(widths.count, 4);
    EXPECT_EQ(Utf8Of(widths, 0, 1), "\x7F");
    EXPECT_EQ(Utf8Of(widths, 1, 1), "\xDF\xBF");
    EXPECT_EQ(Utf8Of(widths, 2, 1), "\xEF\xBF\xBF");
    EXPECT_EQ(Utf8Of(widths, 3, 1), "\xEE\x80\x80");
}

TEST(C_UTF16String, IndexOf)
{
    C_UTF16String text("abcab");
    C_UTF16String needle("ab");
    C_UTF16String empty("");
    // The second argument is the unit to start from: from 1 the next "ab" is at 3, and from 4 only
    // "b" is left. An empty needle is found at the start itself, held to the length, so 10 becomes
    // 3 in "abc".
    EXPECT_EQ(text.IndexOf(needle, 0), 0);
    EXPECT_EQ(text.IndexOf(needle, 1), 3);
    EXPECT_EQ(text.IndexOf(needle, 4), -1);
    EXPECT_EQ(C_UTF16String("abc").IndexOf(empty, 10), 3);
    EXPECT_EQ(text.IndexOf(empty, 2), 2);
    EXPECT_EQ(empty.IndexOf(needle, 0), -1);
}

TEST(JsText, CodeUnitsAndSplitMatch)
{
    const HeldValue one("x");
    // An index before or past the text gives 0, not an error.
    EXPECT_EQ(JS_CodeUnitAt(one, 0), 'x');
    EXPECT_EQ(JS_CodeUnitAt(one, 1), 0);
    EXPECT_EQ(JS_CodeUnitAt(one, -1), 0);
    const HeldValue mixed("a\xF0\x9F\x98\x80"
                          "b");
    EXPECT_EQ(JS_CodeUnitAt(mixed, 1), 0xD83D);
    EXPECT_EQ(JS_CodeUnitAt(mixed, 2), 0xDE00);
    EXPECT_EQ(JS_CodeUnitAt(mixed, 3), 'b');

    // A match reports the position just past the separator, so "," at 1 ends at 2. An empty
    // separator matches without advancing, even at the end of the text. A negative position
    // matches nothing.
    EXPECT_EQ(JS_SplitMatch("a,b", 1, ",")->endIndex, 2);
    EXPECT_EQ(JS_SplitMatch("a,b", 3, "")->endIndex, 3);
    EXPECT_FALSE(JS_SplitMatch("a,b", 0, ","));
    EXPECT_FALSE(JS_SplitMatch("a,b", 2, ",,"));
    EXPECT_FALSE(JS_SplitMatch("a,b", -1, ","));
}

TEST(FixedTextBuffer, AppendsAreCutAtItsRoom)
{
    FixedTextBuffer buffer;
    buffer.Create();
    buffer.AppendText("ab");
    buffer.AppendChar('c');
    EXPECT_STREQ(buffer.Text(), "abc");
    // This must be longer than the buffer's room for the cut to show. The text ends one short of
    // kBlockSize, which leaves a byte for the terminator, and a character added to a full buffer
    // is dropped.
    const std::string big(40000, 'x');
    buffer.AppendText(big.c_str());
    EXPECT_EQ(std::string(buffer.Text()).size(), size_t(FixedTextBuffer::kBlockSize - 1));
    buffer.AppendChar('y');
    EXPECT_EQ(std::string(buffer.Text()).back(), 'x');
}

TEST(UnicodeTable, CategoriesAndCaseMappings)
{
    struct Case
    {
        uint32_t codePoint;
        uint16_t category;
        int32_t upper;
        int32_t lower;
    };
    // A mapping of -1 means that the character has none, as with the upper case of "A". Values
    // past U+10FFFF are answered as unassigned, up to the largest 32-bit number.
    const Case cases[] = {
        {'A', UNICODE_LU, -1, 'a'},         {'z', UNICODE_LL, 'Z', -1},
        {'5', UNICODE_ND, -1, -1},          {0x00E4, UNICODE_LL, 0x00C4, -1},
        {0x0130, UNICODE_LU, -1, 'i'},      {0x0416, UNICODE_LU, -1, 0x0436},
        {0x10428, UNICODE_LL, 0x10400, -1}, {0x3000, UNICODE_ZS, -1, -1},
        {0x2028, UNICODE_ZL, -1, -1},       {0x200B, UNICODE_CF, -1, -1},
        {0xD800, UNICODE_CS, -1, -1},       {0xE000, UNICODE_CO, -1, -1},
        {0x4E00, UNICODE_LO, -1, -1},       {0x0378, UNICODE_CN, -1, -1},
        {0x10D0, UNICODE_LO, -1, -1}, // a small letter only after 8.0
        {0x110000, UNICODE_CN, -1, -1},     {0xFFFFFFFF, UNICODE_CN, -1, -1},
    };
    for (const Case& c : cases)
    {
        const UnicodeCharRecord record = Unicode_GetCharRecord(c.codePoint);
        EXPECT_EQ(record.category, c.category) << std::hex << c.codePoint;
        EXPECT_EQ(record.upper, c.upper) << std::hex << c.codePoint;
        EXPECT_EQ(record.lower, c.lower) << std::hex << c.codePoint;
    }
    // U+01C5 is itself a title-case letter, so it is its own title form.
    EXPECT_EQ(Unicode_GetCharRecord(0x01C5).title, 0x01C5);
}

} // namespace
