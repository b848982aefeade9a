/*
 * Checks JSON.parse and JSON.stringify on the script side. Parsed text is examined property by
 * property, including kinds, attributes and array classes, and malformed text is matched against
 * the exact exception message. Written text is read back with json-c directly and split into
 * sorted members, so the checks do not depend on the order or spacing of the output.
 */
#include <json-c/json.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsElements.h"

namespace
{

using JsJsonLibraryTest = LibraryTest;

TEST_F(JsJsonLibraryTest, ParseBuildsObjectsAndArrays)
{
    HeldValue parsed =
        Call("JSON.parse",
             {R"({"a": 1, "b": "x", "c": true, "d": null, "e": {"f": 2.5}, "g": [1, [2], {"h": 3}]})"});
    ASSERT_EQ(parsed.Kind(), VALUE_KIND_OBJECT);
    ZxObjectBase* object = parsed.obj;
    EXPECT_EQ(JS_PrototypeOf(object), g_JSWellKnown.objectPrototype);
    EXPECT_EQ(Get(object, "a").real, 1);
    EXPECT_EQ(TextOf(Get(object, "b")), "x");
    // A JSON true arrives as the real number 1, not as a value of the bool kind.
    EXPECT_EQ(Get(object, "c").kind, VALUE_KIND_REAL);
    EXPECT_EQ(Get(object, "c").real, 1);
    UnitValue own;
    JS_GetOwnProperty(object, &own, "d");
    // A JSON null gives the unset kind here, which is why d is missing from the attribute check
    // that follows.
    EXPECT_EQ(own.Kind(), VALUE_KIND_UNSET);
    for (const char* name : {"a", "b", "c", "e", "g"})
    {
        JS_GetOwnProperty(object, &own, name);
        EXPECT_EQ(own.flags, VALUE_FLAGS_NEW_VARIABLE) << name;
    }
    UnitValue e = Get(object, "e");
    ASSERT_EQ(e.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(Get(e.obj, "f").real, 2.5);

    // Arrays become Array objects, nested ones too.
    UnitValue g = Get(object, "g");
    ASSERT_EQ(g.Kind(), VALUE_KIND_OBJECT);
    EXPECT_TRUE(JS_HasClass(g.obj, "Array"));
    EXPECT_EQ(Get(g.obj, "length").real, 3);
    EXPECT_EQ(Get(g.obj, "0").real, 1);
    UnitValue inner = Get(g.obj, "1");
    ASSERT_EQ(inner.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(Get(inner.obj, "0").real, 2);
    UnitValue last = Get(g.obj, "2");
    ASSERT_EQ(last.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(Get(last.obj, "h").real, 3);

    // When a name occurs twice the last value wins.
    EXPECT_EQ(TextOf(Get(Call("JSON.parse", {R"({"k": 1, "k": 2})"}).obj, "k")), "2");
}

TEST_F(JsJsonLibraryTest, ParseErrorsNameWhereTheTokenerStopped)
{
    struct Case
    {
        HeldValue text;
        const char* thrown;
    };
    // Positions count from 0. In the first text the closing brace is at 7 and the stray x at 9; in
    // the second the tokener reads "tru" at 6 to 8 and fails on the brace at 9. Text that ends too
    // early reports no position, and valid JSON whose top level is an array or a string is refused
    // separately.
    for (const Case& c : {
             Case{R"({"a": 1} x)",
                  "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 9 of input"},
             Case{R"({"a": tru})",
                  "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 9 of input"},
             Case{R"({"a" 1})",
                  "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 5 of input"},
             Case{Undefined(),
                  "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 0 of input"},
             Case{"", "SyntaxError: JSON.parse - error parsing input data"},
             Case{"{", "SyntaxError: JSON.parse - error parsing input data"},
             Case{"[1, 2]", "SyntaxError: JSON.parse - the top level of the input is not an object"},
             Case{"\"text\"", "SyntaxError: JSON.parse - the top level of the input is not an object"},
             // A bare number or literal at the very end is unfinished to the tokener.
             Case{"5", "SyntaxError: JSON.parse - error parsing input data"},
             Case{"null", "SyntaxError: JSON.parse - error parsing input data"},
         })
    {
        HeldValue result = Call("JSON.parse", {c.text});
        EXPECT_EQ(Thrown(), c.thrown) << TextOf(c.text);
    }
}

// The members of a JSON object text, each printed alone.
std::vector<std::pair<std::string, std::string>> Members(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> members;
    // The parsed tree is owned here and must be released with json_object_put. The text must hold
    // a JSON object, because the loop below walks object members.
    json_object* json = json_tokener_parse(text.c_str());
    EXPECT_NE(json, nullptr) << text;
    // EXPECT_NE does not leave the function, so this return keeps the loop from running on a null
    // pointer.
    if (json == nullptr) return members;
    // The text returned by json-c belongs to the member, so it is copied into a std::string before
    // the tree is released.
    json_object_object_foreach(json, name, member)
        members.emplace_back(name, json_object_to_json_string(member));
    json_object_put(json);
    // Sorting by name lets callers compare with a fixed list whatever order the members were
    // written in.
    std::sort(members.begin(), members.end());
    return members;
}

TEST_F(JsJsonLibraryTest, StringifyWritesOwnEnumerableProperties)
{
    ZxObjectBase* prototype = NewObject();
    // The flags are the same 7 as on the own properties, so only being inherited can keep this one
    // out of the text.
    prototype->AddRealProperty("inherited", 1, 7);
    ZxObjectBase* object = NewObject();
    JS_SetPrototype(object, prototype);
    object->AddRealProperty("n", 2.5, 7);
    object->AddStringProperty("s", "x\"y", 7);
    object->AddObjectProperty("o", NewObject(), 7);
    // Flags 6 differ from 7 only in the lowest bit, and that alone must keep this property out.
    object->AddRealProperty("hidden", 3, 6);
    const std::string text = Call("JSON.stringify", {ObjectValue(object)}).Text();
    EXPECT_EQ(Members(text), (std::vector<std::pair<std::string, std::string>>{
                                 {"n", "2.500000"}, {"o", "null"}, {"s", R"("x\"y")"}}));

    EXPECT_EQ(Call("JSON.stringify", {ObjectValue(NewObject())}).Text(), "{ }");
    // A primitive is written as the runner writes that value.
    EXPECT_EQ(Call("JSON.stringify", {"text"}).Text(), "\"text\"");
    // Numbers are written with six decimals, so 1 becomes 1.000000, like the 2.500000 expected for
    // n above.
    EXPECT_EQ(Call("JSON.stringify", {1}).Text(), "1.000000");

    // What parse makes, stringify writes back.
    HeldValue parsed = Call("JSON.parse", {R"({"a": "b", "c": {"d": "e"}})"});
    // The string member comes back as it was, while the nested object c is written as null, as o
    // was above.
    EXPECT_EQ(Members(Call("JSON.stringify", {parsed}).Text()),
              (std::vector<std::pair<std::string, std::string>>{{"a", "\"b\""}, {"c", "null"}}));
}

} // namespace
