#include "lib/StringFunctions.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "core/MemoryManager.h"
#include "core/SharedString.h"
#include "core/ValueText.h"
#include "lib/StringOps.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"

namespace
{

using StringFunctionsTest = ErrorCatchingTest;

TEST_F(StringFunctionsTest, TextForms)
{
    EXPECT_EQ("5", CallBuiltIn(F_String, {5.0}).Text());
    EXPECT_EQ("0.50", CallBuiltIn(F_String, {0.5}).Text());
    EXPECT_EQ("0", CallBuiltIn(F_String, {-0.0}).Text());
    EXPECT_EQ("100000000000000000000.00", CallBuiltIn(F_String, {1e20}).Text());
    EXPECT_EQ("abc", CallBuiltIn(F_String, {"abc"}).Text());
    EXPECT_EQ("", CallBuiltIn(F_String, {""}).Text());
    EXPECT_EQ(" 3.14", CallBuiltIn(F_StringFormat, {3.14159, 3.0, 2.0}).Text());
    EXPECT_EQ("abc", CallBuiltIn(F_StringFormat, {"abc", 9.0, 9.0}).Text());
    for (const auto& [value, shown] :
         {std::pair{ScriptValue::Real(2.25), "2.25"}, std::pair{ScriptValue::Real(-40), "-40"},
          std::pair{ScriptValue::Null(), ""}})
    {
        char* text = Math_ValueToNewString(value);
        EXPECT_STREQ(shown, text);
        MemoryManager::Free(text);
    }
}

TEST_F(StringFunctionsTest, StringOfEachKindIsItsTextForm)
{
    // string() writes a value that holds no other values straight into its
    // answer, and an array through a text buffer: either way the answer is
    // the value's text form, and a one-character answer is no different.
    ScriptValue array;
    array.MakeRealArray({6});
    const HeldValue values[] = {HeldValue(7.0),
                                HeldValue(2.5),
                                HeldValue(ScriptValue::Int32(-12)),
                                HeldValue(ScriptValue::Int64(int64_t{1} << 40)),
                                HeldValue(ScriptValue::Bool(true)),
                                HeldValue(ScriptValue::Undefined()),
                                HeldValue(ScriptValue::Null()),
                                HeldValue("text"),
                                HeldValue(std::move(array))};
    for (const HeldValue& value : values)
    {
        TextBuffer buffer;
        buffer.AppendValue(value);
        EXPECT_EQ(buffer.data, CallBuiltIn(F_String, {value}).Text());
        buffer.Free();
    }
}

TEST_F(StringFunctionsTest, Conversions)
{
    EXPECT_EQ(12.5, CallBuiltIn(F_Real, {" 12.5xyz"}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_Real, {""}).Real());
    const HeldValue i = CallBuiltIn(F_Int64, {-7.9});
    ASSERT_EQ(VALUE_KIND_INT64, i.Kind());
    EXPECT_EQ(-7, i.v64);
    const HeldValue p = CallBuiltIn(F_Ptr, {"ff"});
    ASSERT_EQ(VALUE_KIND_POINTER, p.Kind());
    EXPECT_EQ(reinterpret_cast<void*>(0xff), p.ptr);
}

// Every one-character answer of a one-byte character shares one holder,
// each answer counted on it, and the last answer's release frees nothing:
// the next answer finds the holder as it was.
TEST_F(StringFunctionsTest, OneCharacterAnswersShareAHolderThatOutlivesThem)
{
    const SharedString* holder = nullptr;
    int32_t count = 0;
    {
        const HeldValue first = CallBuiltIn(F_StringCharAt, {"xyz", 1.0});
        const HeldValue second = CallBuiltIn(F_StringCopy, {"axb", 2.0, 1.0});
        const HeldValue third = CallBuiltIn(F_Chr, {120.0});
        holder = first.str;
        count = holder->refCount;
        EXPECT_EQ(second.str, holder);
        EXPECT_EQ(third.str, holder);
        EXPECT_GE(count, 3);
    }
    EXPECT_EQ(holder->refCount, count - 3);
    const HeldValue again = CallBuiltIn(F_StringCharAt, {"x", 1.0});
    EXPECT_EQ(again.str, holder);
    EXPECT_EQ(again.Text(), "x");
    EXPECT_TRUE(holder->IsOneByte());
}

// string_char_at answers alike whether its text's holder is known to hold
// one-byte characters (measured before) or not yet: indices inside the text
// and out of it, fractions, reals that convert to no whole position, and
// indices of the other number kinds.
TEST_F(StringFunctionsTest, CharAtAnswersAlikeWhetherItsTextWasMeasured)
{
    const struct
    {
        const char* text;
        HeldValue index;
        const char* answer;
    } cases[] = {
        {"abc", 1.0, "a"},
        {"abc", 3.0, "c"},
        {"abc", 2.9, "b"},
        {"abc", 0.0, "a"},
        {"abc", -7.0, "a"},
        {"abc", 4.0, ""},
        {"abc", 1e12, "a"},
        {"abc", -1e12, "a"},
        {"abc", std::nan(""), "a"},
        {"abc", HUGE_VAL, "a"},
        {"abc", -HUGE_VAL, "a"},
        {"abc", -0.0, "a"},
        {"abc", 3.999, "c"},
        {"abc", -2147483648.0, "a"},
        {"abc", 2147483647.0, ""},
        {"abc", 2147483648.0, "a"},
        {"abc", ScriptValue::Int32(2), "b"},
        {"abc", ScriptValue::Int64(3), "c"},
        {"abc", ScriptValue::Int64(4), ""},
        {"abc", ScriptValue::Bool(true), "a"},
        {"", 1.0, ""},
        {"a\x7F", 2.0, "\x7F"},
        {"\xC3\xA9z", 2.0, "z"},
        {"a\xC3\xA9", 2.0, "\xC3\xA9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " case " + std::to_string(&c - cases));
        const HeldValue measured(c.text);
        (void)CallBuiltIn(F_StringLength, {measured});
        EXPECT_EQ(c.answer, CallBuiltIn(F_StringCharAt, {measured, c.index}).Text());
        EXPECT_EQ(c.answer, CallBuiltIn(F_StringCharAt, {HeldValue(c.text), c.index}).Text());
    }
}

TEST_F(StringFunctionsTest, CharactersAndBytes)
{
    const char* e = "\xC3\xA9";
    EXPECT_EQ("A", CallBuiltIn(F_Chr, {65.0}).Text());
    EXPECT_EQ(e, CallBuiltIn(F_Chr, {233.0}).Text());
    EXPECT_EQ("\x7F", CallBuiltIn(F_Chr, {-1.0}).Text());
    EXPECT_EQ("", CallBuiltIn(F_AnsiChar, {0.0}).Text());
    EXPECT_EQ(0.0, CallBuiltIn(F_Ord, {""}).Real());
    EXPECT_EQ(233.0, CallBuiltIn(F_Ord, {e}).Real());
    EXPECT_EQ(-1.0, CallBuiltIn(F_StringOrdAt, {"abc", 10.0}).Real());
    EXPECT_EQ("a", CallBuiltIn(F_StringCharAt, {"abc", 0.0}).Text());
    EXPECT_EQ("", CallBuiltIn(F_StringCharAt, {"abc", 4.0}).Text());
    EXPECT_EQ(1.0, CallBuiltIn(F_StringLength, {e}).Real());
    EXPECT_EQ(2.0, CallBuiltIn(F_StringByteLength, {e}).Real());
    EXPECT_EQ(-61.0, CallBuiltIn(F_StringByteAt, {e, 1.0}).Real());
    EXPECT_EQ("aZc", CallBuiltIn(F_StringSetByteAt, {"abc", 2.0, 90.0}).Text());
}

TEST_F(StringFunctionsTest, SetByteAtBeyondTheEndIsIgnorable)
{
    EXPECT_EQ("abc", CallBuiltIn(F_StringSetByteAt, {"abc", 4.0, 90.0}).Text());
    EXPECT_TRUE(Reported("string_set_byte_at : index beyond end of string"));
    EXPECT_EQ(ROOM_REQUEST_NONE, RoomRequest);
}

TEST_F(StringFunctionsTest, SearchAndEdit)
{
    const struct
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
        const char* expected;
    } texts[] = {
        {F_StringCopy, {"hello", 2.0, 3.0}, "ell"},
        {F_StringDelete, {"abcdef", 3.0, 2.0}, "abef"},
        {F_StringInsert, {"X", "abc", 0.0}, "Xabc"},
        {F_StringInsert, {"X", "abc", 99.0}, "abcX"},
        {F_StringReplace, {"a-b-c", "-", "+"}, "a+b-c"},
        {F_StringReplaceAll, {"a-b-c", "-", "+"}, "a+b+c"},
        {F_StringReplaceAll, {"aaa", "aa", "b"}, "ba"},
        {F_StringRepeat, {"ab", 0.0}, ""},
        {F_StringRepeat, {"ab", 2.0}, "abab"},
        {F_StringLetters, {"a1-B2"}, "aB"},
        {F_StringDigits, {"a1-B2"}, "12"},
        {F_StringLettersDigits, {"a1-B2"}, "a1B2"},
        {F_StringUpper, {"abc\xC3\xA9"}, "ABC\xC3\x89"},
        {F_StringLower, {"ABC\xC3\x89"}, "abc\xC3\xA9"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(c.expected, CallBuiltIn(c.routine, c.args).Text()) << c.expected;
    EXPECT_EQ(0.0, CallBuiltIn(F_StringPos, {"", "abc"}).Real());
    EXPECT_EQ(3.0, CallBuiltIn(F_StringPos, {"c", "abc"}).Real());
    EXPECT_EQ(3.0, CallBuiltIn(F_StringCount, {"aa", "aaaa"}).Real());
    EXPECT_EQ(3.0, CallBuiltIn(F_StringCount, {"", "abc"}).Real());
}

// Compiled code may keep an edit's answer in the variable it edits: the
// answer is built before the old text goes.
TEST_F(StringFunctionsTest, AnswerReplacesTheTextItIsMadeOf)
{
    const struct
    {
        BuiltInRoutine routine;
        double index, count;
        const char* expected;
    } edits[] = {{F_StringDelete, 2, 3, "a\xE2\x82\xAC"},
                 {F_StringCopy, 2, 3,
                  "b\xC3\xA9"
                  "d"},
                 {F_StringCharAt, 3, 0, "\xC3\xA9"}};
    for (const auto& edit : edits)
    {
        ScriptValue args[3] = {ScriptValue::String("ab\xC3\xA9"
                                                   "d\xE2\x82\xAC"),
                               ScriptValue::Real(edit.index), ScriptValue::Real(edit.count)};
        args[0].flags = 7;
        edit.routine(args[0], nullptr, nullptr, 3, args);
        EXPECT_STREQ(edit.expected, args[0].GetText());
        EXPECT_EQ(int32_t(std::strlen(edit.expected)), args[0].str->length);
        EXPECT_EQ(0u, args[0].flags);
        args[0].Clear();
    }
}

// Texts are read to their holders' lengths, so every answer's holder must
// know the length of the text it holds, bounds and cut texts included.
TEST_F(StringFunctionsTest, AnswersKnowTheirLength)
{
    std::string longText(10000, 'x');
    longText += "42";
    const struct
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
    } calls[] = {
        {F_StringSetByteAt, {"abc", 2.0, 0.0}}, {F_StringDigits, {longText.c_str()}},
        {F_StringLetters, {"a\xC3\xA9-1"}},     {F_StringReplaceAll, {"a-b-c", "-", "--"}},
        {F_StringUpper, {"abc\xC3\xA9"}},       {F_StringRepeat, {"ab", 3.0}},
        {F_StringRepeat, {"ab", -1.0}},         {F_StringFormat, {1.5, 6.0, 2.0}},
        {F_StringInsert, {"X", "abc", 2.0}},
    };
    for (const auto& call : calls)
    {
        const HeldValue answer = CallBuiltIn(call.routine, call.args);
        ASSERT_NE(nullptr, answer.GetText());
        EXPECT_EQ(int32_t(std::strlen(answer.GetText())), answer.str->length) << answer.GetText();
    }
}

// An answer that turns out far shorter than the room asked for it keeps no
// more than it needs: the room of a long text filtered down to two digits
// goes back.
TEST_F(StringFunctionsTest, AnAnswerFarBelowItsBoundGivesTheRoomBack)
{
    std::string longText(10000, 'x');
    longText += "42";
    const HeldValue text(longText.c_str());
    const uint32_t before = MemoryManager::BytesInUse();
    const HeldValue answer = CallBuiltIn(F_StringDigits, {text});
    EXPECT_STREQ("42", answer.GetText());
    EXPECT_EQ(2, answer.str->length);
    EXPECT_LT(MemoryManager::BytesInUse() - before, 1024u);
}

// The built-ins read a string's holder to know whether its text can be read
// by its bytes. A character of two or three bytes first, in the middle or
// last must still be found at its character's position, and every position
// (before the first, each one, past the last) must answer what walking the
// text answers.
TEST_F(StringFunctionsTest, PositionsOfTextsWithLongerCharacters)
{
    const std::string plain = "abcdefghijklmnopq";
    std::vector<std::string> texts = {plain};
    for (const char* piece : {"\xC3\xA9", "\xE2\x82\xAC"})
        for (const size_t at : {size_t(0), plain.size() / 2, plain.size()})
            texts.push_back(std::string(plain).insert(at, piece));
    for (const std::string& text : texts)
    {
        const HeldValue held(text.c_str());
        const auto n = double(Utf8_CharCount(text));
        EXPECT_EQ(n, CallBuiltIn(F_StringLength, {held}).Real()) << text;
        for (double index = -2; index <= n + 2; ++index)
        {
            const auto i = int64_t(index);
            EXPECT_EQ(String_CharAt(text, i), CallBuiltIn(F_StringCharAt, {held, index}).Text())
                << text << " @" << i;
            EXPECT_EQ(double(String_OrdAt(text, i)), CallBuiltIn(F_StringOrdAt, {held, index}).Real())
                << text << " @" << i;
            EXPECT_EQ(String_Copy(text, i, 3), CallBuiltIn(F_StringCopy, {held, index, 3.0}).Text())
                << text << " @" << i;
            std::string deleted, inserted;
            for (std::string_view part : String_Delete(text, i, 2).parts)
                deleted += part;
            for (std::string_view part : String_Insert("<>", text, i).parts)
                inserted += part;
            EXPECT_EQ(deleted, CallBuiltIn(F_StringDelete, {held, index, 2.0}).Text()) << text << " @" << i;
            EXPECT_EQ(inserted, CallBuiltIn(F_StringInsert, {"<>", held, index}).Text()) << text << " @" << i;
        }
        EXPECT_EQ(double(String_Pos("q", text)), CallBuiltIn(F_StringPos, {"q", held}).Real()) << text;
        EXPECT_EQ(double(String_Pos("\xC1\x81", text)), CallBuiltIn(F_StringPos, {"\xC1\x81", held}).Real())
            << text;
    }
}

// A text built a piece at a time keeps its holder's mark: once a longer
// character is appended, positions after it count characters again.
TEST_F(StringFunctionsTest, PositionsAfterAnAppendedLongerCharacter)
{
    HeldValue held("abc");
    EXPECT_EQ(3.0, CallBuiltIn(F_StringLength, {held}).Real()); // measures the holder
    SharedString_Append(held.str, "\xC3\xA9xy", 4);
    EXPECT_EQ(6.0, CallBuiltIn(F_StringLength, {held}).Real());
    EXPECT_EQ("\xC3\xA9", CallBuiltIn(F_StringCharAt, {held, 4.0}).Text());
    EXPECT_EQ("y", CallBuiltIn(F_StringCharAt, {held, 6.0}).Text());
    EXPECT_EQ(5.0, CallBuiltIn(F_StringPos, {"x", held}).Real());
    EXPECT_EQ("\xC3\xA9x", CallBuiltIn(F_StringCopy, {held, 4.0, 2.0}).Text());
}

// An answer made of pieces of texts known to hold one-byte characters only is
// known to itself, as is an answer of one such character; one that takes in a
// longer character, from its text or from what is inserted, must not be, or
// positions in it would be bytes.
TEST_F(StringFunctionsTest, AnswersKnowWhetherTheirCharactersAreOneByte)
{
    const HeldValue plain("pqrstu");
    const HeldValue longer("p\xC3\xA9xyz");
    (void)CallBuiltIn(F_StringLength, {plain}); // measures both holders
    (void)CallBuiltIn(F_StringLength, {longer});
    const struct
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
        const char* answer;
        bool oneByte;
    } calls[] = {
        {F_StringCopy, {plain, 2.0, 3.0}, "qrs", true},
        {F_StringCopy, {longer, 1.0, 2.0}, "p\xC3\xA9", false},
        {F_StringCharAt, {plain, 6.0}, "u", true},
        {F_StringCharAt, {longer, 2.0}, "\xC3\xA9", false},
        {F_StringCharAt, {plain, 9.0}, "", true},
        {F_StringDelete, {plain, 2.0, 2.0}, "pstu", true},
        {F_StringDelete, {longer, 2.0, 1.0}, "pxyz", true},
        {F_StringDelete, {longer, 3.0, 1.0}, "p\xC3\xA9yz", false},
        {F_StringInsert, {"XY", plain, 3.0}, "pqXYrstu", true},
        {F_StringInsert, {"\xE2\x82\xAC", plain, 3.0}, "pq\xE2\x82\xACrstu", false},
        {F_StringInsert, {"X", longer, 1.0}, "Xp\xC3\xA9xyz", false},
        {F_Chr, {121.0}, "y", true},
        {F_Chr, {127.0}, "\x7F", true},
        {F_Chr, {233.0}, "\xC3\xA9", false},
        {F_Chr, {0.0}, "", true},
    };
    for (const auto& call : calls)
    {
        const HeldValue answer = CallBuiltIn(call.routine, call.args);
        ASSERT_EQ(call.answer, answer.Text());
        EXPECT_EQ(call.oneByte, answer.str->IsOneByte()) << call.answer;
        EXPECT_EQ(double(Utf8_CharCount(call.answer)), CallBuiltIn(F_StringLength, {answer}).Real())
            << call.answer;
        EXPECT_EQ(double(String_Pos("y", call.answer)), CallBuiltIn(F_StringPos, {"y", answer}).Real())
            << call.answer;
    }
}

// An overlong spelling of "A" matches "A" by its code: a plain text searched
// for it is still searched character by character.
TEST_F(StringFunctionsTest, PlainTextSearchedForAnOverlongSpelling)
{
    const HeldValue held("xxAxxA");
    EXPECT_EQ(6.0, CallBuiltIn(F_StringLength, {held}).Real());
    EXPECT_EQ(3.0, CallBuiltIn(F_StringPos, {"\xC1\x81", held}).Real());
    EXPECT_EQ(2.0, CallBuiltIn(F_StringCount, {"\xC1\x81", held}).Real());
    EXPECT_EQ("xx-xx-", CallBuiltIn(F_StringReplaceAll, {held, "\xC1\x81", "-"}).Text());
}

TEST_F(StringFunctionsTest, AnswerLongerThanAStringIsAnError)
{
    EXPECT_EQ("", CallBuiltIn(F_StringRepeat, {"abc", 1e9}).Text());
    EXPECT_TRUE(Reported("string too long"));
}

TEST_F(StringFunctionsTest, WrongKindRaisesTheStringConverterError)
{
    CallBuiltIn(F_StringLength, {5.0});
    EXPECT_TRUE(Reported("expecting a String (ZXGS)"));
}

TEST_F(StringFunctionsTest, WideToNarrowKeepsLowBytes)
{
    char* text = WideToNarrowLowByte(u"A\u00e9\u0142");
    EXPECT_STREQ("A\xE9\x42", text);
    MemoryManager::Free(text);
    EXPECT_EQ(nullptr, WideToNarrowLowByte(nullptr));
}

} // namespace
