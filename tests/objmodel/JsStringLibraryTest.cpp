/*
 * Runs the script String constructor and its prototype methods through the library fixture and
 * compares what comes back, mostly as text. Method wraps a plain text in an object and passes that
 * as the receiver, and Elements flattens an array result so that it can be compared with a list.
 * Most tests are tables of a receiver, arguments and the expected text. The replace test also
 * passes the native function Replacer, which reports back through two globals.
 */
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsElements.h"

namespace
{

// Nothing sets this count back, so the check for 1 in the replace test holds only while a single
// match has gone through Replacer.
int g_ReplacerCalls = 0;
double g_ReplacerOffset = -1;

// (match, offset, whole text) -> the number 42, so its conversion shows.
void Replacer(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ++g_ReplacerCalls;
    // An offset of -1 means that the call brought no second argument, which can't be mistaken for
    // a match position.
    g_ReplacerOffset = argc > 1 ? JS_NumberOf(args[1]) : -1;
    result.SetReal(42);
}

class JsStringLibraryTest : public LibraryTest
{
  protected:
    // String.prototype.<name> called on the string value `text`.
    static HeldValue Method(const char* name, const char* text, const std::vector<HeldValue>& args = {})
    {
        // The prototype methods take their receiver as an object, so the text is boxed first. The
        // box stays in this local until the call has returned.
        UnitValue object;
        F_JS_ToObject(&object, UnitValue(text));
        return Call(std::string("String.prototype.") + name, args, object.obj);
    }
    // The elements of an Array as texts.
    static std::vector<std::string> Elements(const HeldValue& array)
    {
        std::vector<std::string> texts;
        // A value without an element store gives an empty list, the same as an array of no
        // elements.
        const ZxObjectBase* store = JS_ElementStoreOf(array.obj);
        for (int32_t i = 0; store != nullptr && i < store->slotCount; ++i)
            texts.push_back(TextOf(store->slots[i]));
        return texts;
    }
};

TEST_F(JsStringLibraryTest, StringObjectsAnswerTheirCharacters)
{
    HeldValue object = New("String", {"abc"});
    ASSERT_EQ(object.Kind(), VALUE_KIND_OBJECT);
    EXPECT_TRUE(JS_HasClass(object.obj, "String"));
    EXPECT_EQ(JS_PrototypeOf(object.obj), g_JSWellKnown.stringPrototype);
    EXPECT_EQ(Get(object.obj, "length").real, 3);
    UnitValue own;
    // Each character is an own, enumerable property under its index, so "1" of "abc" is "b". Index
    // 5 lies past the end and reads as undefined.
    JS_GetOwnProperty(object.obj, &own, "1");
    EXPECT_EQ(TextOf(own), "b");
    EXPECT_EQ(own.flags, VALUE_FLAG_ENUMERABLE);
    EXPECT_EQ(Get(object.obj, "5").Kind(), VALUE_KIND_UNDEFINED);
    // "01" is not the canonical spelling of index 1, so it names no character. An own-property
    // lookup that finds nothing leaves the value unset, not undefined.
    JS_GetOwnProperty(object.obj, &own, "01");
    EXPECT_EQ(own.Kind(), VALUE_KIND_UNSET);
    EXPECT_EQ(Call("String.prototype.valueOf", {}, object.obj).Text(), "abc");

    // ToObject of a string makes the same kind of object.
    UnitValue converted;
    F_JS_ToObject(&converted, UnitValue("xy"));
    EXPECT_EQ(Get(converted.obj, "length").real, 2);

    // The receiver here is a plain object, not a String, and toString refuses it instead of
    // converting it.
    Call("String.prototype.toString", {}, NewObject());
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    // Called without new, String converts its argument to a string value, and no argument gives
    // the empty text. With new it makes an object, here one of length 0.
    EXPECT_EQ(Call("String", {5}).Text(), "5");
    EXPECT_EQ(Call("String").Text(), "");
    EXPECT_EQ(Get(New("String").obj, "length").real, 0);
}

TEST_F(JsStringLibraryTest, FromCharCodeCombinesSurrogates)
{
    struct Case
    {
        std::vector<HeldValue> codes;
        const char* expected;
    };
    // Codes are cut to whole numbers and wrapped to 16 bits: 66.9 becomes 66, 65536 + 67 becomes
    // 67 and -1 becomes 0xFFFF. The pair 0xD83D, 0xDE00 joins into U+1F600. A lone surrogate at
    // the end is kept as three bytes, but a high one followed by an ordinary unit is dropped, so
    // 0xD800, 65 leaves just "A".
    for (const Case& c :
         {Case{{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"}, Case{{0xE000}, "\xEE\x80\x80"},
          Case{{65, 66.9, 65536 + 67}, "ABC"}, Case{{}, ""}, Case{{0xDC00}, "\xED\xB0\x80"},
          Case{{0xD800}, "\xED\xA0\x80"}, Case{{0xD800, 65}, "A"}, Case{{-1}, "\xEF\xBF\xBF"}})
        EXPECT_EQ(Call("String.fromCharCode", c.codes).Text(), std::string(c.expected)) << c.expected;
}

TEST_F(JsStringLibraryTest, PositionsCountUtf16Units)
{
    // U+1F600 takes two units, so "b" is at unit 3.
    const char* text = "a\xF0\x9F\x98\x80"
                       "b";
    struct Case
    {
        const char* name;
        const char* self;
        std::vector<HeldValue> args;
        const char* expected; // text form
    };
    // Negative slice bounds count from the end: slice(2, -2) of six units ends at 4 and gives
    // "cd". substring takes negatives as 0 and swaps reversed bounds, so (4, 1) gives "bcd" where
    // slice gives nothing. In the mixed text, units 1 and 2 are the two halves of U+1F600, hence
    // 55357 (0xD83D) at unit 1. charCodeAt past the end gives 0 here.
    for (const Case& c : {
             Case{"charAt", "abc", {1}, "b"},
             Case{"charAt", "abc", {3}, ""},
             Case{"charAt", "abc", {-1}, ""},
             Case{"charAt", text, {3}, "b"},
             Case{"charCodeAt", "abc", {1}, "98"},
             Case{"charCodeAt", "abc", {9}, "0"},
             Case{"charCodeAt", text, {1}, "55357"},
             Case{"indexOf", "banana", {"an"}, "1"},
             Case{"indexOf", "banana", {"an", 2}, "3"},
             Case{"indexOf", "banana", {"x"}, "-1"},
             Case{"indexOf", text, {"b"}, "3"},
             Case{"lastIndexOf", "abcd", {"ax"}, "-1"},
             Case{"lastIndexOf", "banana", {"a"}, "5"},
             Case{"lastIndexOf", "banana", {"a", 4}, "3"},
             Case{"lastIndexOf", "banana", {"a", -1}, "-1"},
             Case{"lastIndexOf", "banana", {""}, "6"},
             Case{"slice", "abcdef", {1, 3}, "bc"},
             Case{"slice", "abcdef", {-2}, "ef"},
             Case{"slice", "abcdef", {2, -2}, "cd"},
             Case{"slice", "abcdef", {4, 1}, ""},
             Case{"slice", text, {1, 3}, "\xF0\x9F\x98\x80"},
             Case{"substring", "abcdef", {4, 1}, "bcd"},
             Case{"substring", "abcdef", {-3, 2}, "ab"},
             Case{"substring", "abcdef", {3}, "def"},
             Case{"concat", "ab", {"c", 1}, "abc1"},
             Case{"localeCompare", "a", {"b"}, "-1"},
             Case{"localeCompare", "b", {"a"}, "1"},
             Case{"localeCompare", "a", {"a"}, "0"},
         })
        EXPECT_EQ(TextOf(Method(c.name, c.self, c.args)), c.expected) << c.name << " " << c.self;
}

TEST_F(JsStringLibraryTest, SplitOnBytesWithLimits)
{
    struct Case
    {
        const char* self;
        std::vector<HeldValue> args;
        std::vector<std::string> expected;
    };
    // A limit of -1 cuts nothing off, while 0 leaves no pieces. Empty text split on "," is one
    // empty piece, but split on the empty separator it is none. With no separator the whole text
    // is the only piece, and a separator at the very end adds a last empty one.
    for (const Case& c : {
             Case{"a,b,,c", {","}, {"a", "b", "", "c"}},
             Case{"a,b,,c", {",", 2}, {"a", "b"}},
             Case{"a,b,,c", {",", 0}, {}},
             Case{"a,b,,c", {",", -1}, {"a", "b", "", "c"}},
             Case{"", {","}, {""}},
             Case{"", {""}, {}},
             Case{"abc", {""}, {"a", "b", "c"}},
             Case{"abc", {}, {"abc"}},
             Case{"a--b--", {"--"}, {"a", "b", ""}},
         })
        EXPECT_EQ(Elements(Method("split", c.self, c.args)), c.expected) << c.self;
}

TEST_F(JsStringLibraryTest, ReplaceTheFirstMatchWithPatterns)
{
    struct Case
    {
        const char* self;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // In the first case the patterns stand for the text before the match, the match and the text
    // after it: "a", "bc" and "d" make "abcd", which goes between the untouched "a" and "d". "$$"
    // gives one dollar sign. "$1" stays as written, since a text search has no groups, and so does
    // a dollar sign at the end.
    for (const Case& c : {
             Case{"abcd", "bc", "$`$&$'", "aabcdd"},
             Case{"abcd", "bc", "$$", "a$d"},
             Case{"abcd", "bc", "$1", "a$1d"},
             Case{"abcd", "bc", "x$", "ax$d"},
             Case{"abcd", "zz", "y", "abcd"},
             Case{"abab", "b", "_", "a_ab"},
         })
        EXPECT_EQ(Method("replace", c.self, {c.search, c.replacement}).Text(), c.expected) << c.replacement;

    // The function's number 42 must be turned into text to give "a42d", and the offset it receives
    // is 1, where "bc" starts.
    HeldValue function(ScriptValue::Object(JS_NewNativeFunction(Replacer, 0, false)));
    EXPECT_EQ(Method("replace", "abcd", {"bc", function}).Text(), "a42d");
    EXPECT_EQ(g_ReplacerOffset, 1);
    EXPECT_EQ(g_ReplacerCalls, 1);
}

TEST_F(JsStringLibraryTest, CaseMappingAndTrim)
{
    struct Case
    {
        const char* name;
        const char* self;
        const char* expected;
    };
    // Mapping is one character to one, so the sharp s (C3 9F) stays as it is instead of growing to
    // "SS", and a capital sigma at the end of a word becomes the ordinary small one. trim removes
    // the no-break space (C2 A0) but keeps a vertical tab.
    for (const Case& c : {
             Case{"toUpperCase", "abc\xC3\xA9", "ABC\xC3\x89"},
             Case{"toUpperCase",
                  "stra\xC3\x9F"
                  "e",
                  "STRA\xC3\x9F"
                  "E"},
             Case{"toLowerCase", "\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83"},
             Case{"toLowerCase", "MiXeD 1", "mixed 1"},
             Case{"trim", "\xC2\xA0 x y\t\n\xC2\xA0", "x y"},
             Case{"trim", "\vx\v", "\vx\v"},
             Case{"trim", " \r\n", ""},
             Case{"trim", "", ""},
         })
        EXPECT_EQ(Method(c.name, c.self).Text(), c.expected) << c.name << " " << c.self;
}

TEST_F(JsStringLibraryTest, UnimplementedNamesThrow)
{
    // These names can be called like the others, but the call ends in a ReferenceError whatever
    // the arguments.
    for (const char* name : {"match", "search", "toLocaleLowerCase", "toLocaleUpperCase"})
    {
        Method(name, "abc", {"a"});
        EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << name;
    }
}

} // namespace
