/*
 * Checks the UTF-8 helpers on literal byte strings: decoding and encoding through a moving cursor,
 * counting, comparing, searching, replacing # in place and measuring runs of one-byte characters.
 * Counts and limits are mostly in characters, while Find, LengthWithin and OneByteRun deal in byte
 * positions. Characters are 16 bits wide, so sequences have one to three bytes. Texts cut inside a
 * character recur because a helper that trusts the lead byte would step over the terminating NUL.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Utf8, DecodeAndEncodeOneCharacter)
{
    struct Case
    {
        const char* bytes;
        uint16_t character;
    };
    // The values sit at the edges of each length: 0x7F is the last one-byte character, 0x7FF the
    // last of two bytes, 0x800 the first of three. As a worked case, C3 A9 gives (3 << 6) + 0x29 =
    // 0xE9.
    const Case cases[] = {
        {"A", 0x41},
        {"\x7F", 0x7F},
        {"\xC3\xA9", 0xE9},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xE2\x82\xAC", 0x20AC},
        {"\xEF\xBF\xBF", 0xFFFF},
    };
    for (const Case& c : cases)
    {
        const char* cursor = c.bytes;
        EXPECT_EQ(UTF8_DecodeChar(&cursor), c.character) << c.bytes;
        EXPECT_EQ(cursor, c.bytes + std::strlen(c.bytes)) << c.bytes;

        char buffer[4] = {};
        char* out = buffer;
        UTF8_EncodeChar(&out, c.character);
        // The encoder advances out, so the text is the range from buffer to out and needs no NUL.
        EXPECT_EQ(std::string(buffer, out), c.bytes) << std::hex << c.character;
    }
}

TEST(Utf8, FourByteLeadIsReadAsThreeBytes)
{
    const char text[] = "\xF0\x9F\x98\x80";
    const char* cursor = text;
    // The sum is 0xF07D8, and the 16-bit result keeps 0x07D8. The cursor is left on the fourth
    // byte, 0x80.
    EXPECT_EQ(UTF8_DecodeChar(&cursor), static_cast<uint16_t>((0xF0 << 12) + (0x1F << 6) + 0x18));
    EXPECT_EQ(cursor, text + 3);
}

TEST(Utf8, TextEndingInsideACharacterIsNotReadPastItsEnd)
{
    // Each text is followed by a guard byte that a walk past the NUL would count.
    struct Case
    {
        const char* bytes;
        int length;
    };
    const Case cases[] = {{"ab\xC3", 3}, {"ab\xE2\x82", 3}, {"\xE2", 1}};
    for (const Case& c : cases)
    {
        char text[8] = {};
        std::strcpy(text, c.bytes);
        // The NUL is at strlen and the guard one past it: for "ab\xC3" they are at 3 and 4. The
        // cut character still counts as one, giving 3.
        text[std::strlen(c.bytes) + 1] = 'X';
        EXPECT_EQ(UTF8_Length(text), c.length) << c.bytes;

        const char* cursor = text + std::strlen(c.bytes) - 1;
        // Walks back over continuation bytes to the lead: "ab\xE2\x82" starts at 0x82 and stops at
        // 0xE2.
        while (static_cast<unsigned char>(*cursor) < 0xC0)
            --cursor;
        UTF8_DecodeChar(&cursor);
        EXPECT_EQ(*cursor, '\0') << c.bytes;
    }
}

TEST(Utf8, Length)
{
    EXPECT_EQ(UTF8_Length(""), 0);
    EXPECT_EQ(UTF8_Length("abc\xC3\xA9"), 4);
    EXPECT_EQ(UTF8_Length("\xE2\x82\xAC\xE2\x82\xAC"), 2);
}

TEST(Utf8, Compare)
{
    struct Case
    {
        const char* a;
        const char* b;
        int noCase;
    };
    // The result is the first differing pair subtracted, with the end of a text counting as 0, so
    // "ab" against "ABC" gives -'C'. Folding decides equality alone: 'Z' - 'a' is -7, although 'z'
    // - 'a' would be 25.
    const Case cases[] = {
        {"ABC", "abc", 0},
        {"abc", "abd", 'c' - 'd'},
        {"", "", 0},
        {"", "b", -'b'},
        {"ab", "", 'a'},
        {"abc", "ab", 'c'},
        {"ab", "ABC", -'C'},
        {"Zebra", "apple", 'Z' - 'a'},         // differences come from the characters as written
        {"\xC3\xA9", "\xC3\x89", 0xE9 - 0xC9}, // only A to Z are folded
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTF8_CompareNoCase(c.a, c.b), c.noCase) << c.a << " / " << c.b;
}

TEST(Utf8, CompareN)
{
    struct Case
    {
        const char* a;
        const char* b;
        int n;
        int expected;
    };
    // n counts characters, so in the last case n = 1 covers the whole three-byte sign and the
    // differing letters are not reached. Both texts ending before n is equality.
    const Case cases[] = {
        {"abcdef", "abcxyz", 3, 0},
        {"abcdef", "abcxyz", 4, 'd' - 'x'},
        {"ab", "ab", 5, 0},
        {"ab", "abc", 5, -'c'},
        {"Abc", "abc", 1, 'A' - 'a'},
        {"x", "y", 0, 0},
        {"\xE2\x82\xAC"
         "a",
         "\xE2\x82\xAC"
         "b",
         1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTF8_CompareN(c.a, c.b, c.n), c.expected) << c.a << " / " << c.b << " n=" << c.n;
}

TEST(Utf8, Find)
{
    const char hello[] = "hello";
    EXPECT_EQ(UTF8_Find(hello, "lo"), hello + 3);
    EXPECT_EQ(UTF8_Find(hello, "l"), hello + 2);
    EXPECT_EQ(UTF8_Find(hello, "xyz"), nullptr);
    EXPECT_EQ(UTF8_Find(hello, "hellos"), nullptr);
    // An empty needle matches at the start of a text, but in an empty text even that finds
    // nothing.
    EXPECT_EQ(UTF8_Find(hello, ""), hello);
    EXPECT_EQ(UTF8_Find("", ""), nullptr);

    // The literal is split because a and b are hex digits and would be read as part of the \xAC
    // escape.
    const char euros[] = "\xE2\x82\xAC"
                         "a"
                         "\xE2\x82\xAC"
                         "b";
    // The first sign is followed by 'a', so the match is the second one, after 3 + 1 bytes.
    EXPECT_EQ(UTF8_Find(euros, "\xE2\x82\xAC"
                               "b"),
              euros + 4);
}

TEST(Utf8, LengthWithin)
{
    EXPECT_EQ(String_LengthWithin("abc", 10), 3);
    // The limit caps the answer, so a text without a NUL inside it is measured as the limit
    // itself.
    EXPECT_EQ(String_LengthWithin("abc", 2), 2);
    EXPECT_EQ(String_LengthWithin("", 4), 0);
    EXPECT_EQ(String_LengthWithin("abc", 0), 0);
}

TEST(Utf8, HashToNewline)
{
    struct Case
    {
        const char* in;
        const char* out;
        int count;
    };
    // A bare # becomes a carriage return, while \# loses its backslash and stays #. The count is
    // of characters after the change: "\##" turns into "#\r", which is 2.
    const Case cases[] = {
        {"a#b", "a\rb", 3},  {"a\\#b", "a#b", 3},
        {"##", "\r\r", 2},   {"#", "\r", 1},
        {"\\#", "#", 1},     {"\\##", "#\r", 2},
        {"\\#\\#", "##", 2}, {"no hash", "no hash", 7},
        {"", "", 0},         {"\xC3\xA9#\xE2\x82\xAC", "\xC3\xA9\r\xE2\x82\xAC", 3},
    };
    for (const Case& c : cases)
    {
        // The conversion rewrites its argument, so it needs a writable copy of the literal.
        char text[32];
        std::strcpy(text, c.in);
        EXPECT_EQ(String_HashToNewline(text), c.count) << c.in;
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(Utf8, HashToNewlineOfATextCutInsideACharacterStaysWithinIt)
{
    // Each text is followed by bytes that a conversion running past its NUL
    // would pick up.
    const char* cases[] = {"a\xC3", "#\xE2\x82", "\xE2"};
    for (const char* in : cases)
    {
        char text[8];
        std::memset(text, 'X', sizeof(text));
        std::strcpy(text, in);
        EXPECT_EQ(String_HashToNewline(text), UTF8_Length(in)) << in;
        // The conversion may shorten a text but not lengthen it, since it works in the same
        // buffer.
        EXPECT_LE(std::strlen(text), std::strlen(in)) << in;
        EXPECT_EQ(text[std::strlen(in) + 1], 'X') << in;
    }
}

// The run is crossed in blocks, then words, then bytes: a longer character's
// lead at any place of a text longer than two blocks, with any top byte,
// ends the run exactly there, and the run never reaches past the n bytes.
TEST(Utf8, OneByteRunEndsAtTheFirstLongerCharacter)
{
    const std::string plain(70, 'a');
    EXPECT_EQ(UTF8_OneByteRun(plain.data(), plain.size()), plain.size());
    EXPECT_EQ(UTF8_OneByteRun(plain.data(), 0), 0u);
    // All three have the high bit set; 0x80 shows that a stray continuation byte ends the run just
    // as a lead does.
    for (const char top : {'\x80', '\xC3', '\xFF'})
        for (size_t at = 0; at < plain.size(); ++at)
        {
            std::string text = plain;
            text[at] = top;
            EXPECT_EQ(UTF8_OneByteRun(text.data(), text.size()), at) << at;
            // With n equal to at, the high byte lies just outside the range, so the run must stop
            // on the length alone.
            EXPECT_EQ(UTF8_OneByteRun(text.data(), at), at) << at;
        }
}
