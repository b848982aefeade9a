/*
 * Checks the global functions, the attributes of global properties, and the namespace object that
 * exposes built-in functions, constants and variables to scripts. The parsing and conversion tests
 * are tables of arguments and expected results run through Call. The namespace test works
 * differently: it empties the native tables, fills them with its own entries, runs the library
 * setup again and then looks at the object that results. It must empty the tables afterwards,
 * since they are shared state outside the fixture's own variables.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "core/BuiltInFunction.h"
#include "core/Constant.h"
#include "core/Variable.h"
#include "objmodel/JsConvert.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using JsGlobalTest = LibraryTest;

struct ParseCase
{
    std::vector<HeldValue> args;
    double expected;
};

// NaN is unequal to itself, so it needs its own branch; a plain comparison would fail for each
// case that expects it. In the other branch 0 and -0 count as equal.
void ExpectSameNumber(double expected, double actual, const std::string& label)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << label << " gave " << actual;
    else
        EXPECT_EQ(expected, actual) << label;
}

TEST_F(JsGlobalTest, ParseIntReadsBlanksSignsRadixesAndWrapsAt32Bits)
{
    // Values wrap to signed 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 is 2^31
    // and gives -2^31. With radix 10 the text "0x1F" stops at the x and gives 0. A vertical tab is
    // not skipped as a blank, and a blank after the sign leaves no digits, so both give NaN.
    const std::vector<ParseCase> cases = {
        {{"  -12abc"}, -12},
        {{"+7"}, 7},
        {{"0x1F"}, 31},
        {{"0x1F", 16}, 31},
        {{"0x1F", 10}, 0},
        {{"z", 36}, 35},
        {{"Z", 36}, 35},
        {{"11", 2}, 3},
        {{"7", 1}, kNaN},
        {{"7", 37}, kNaN},
        {{""}, kNaN},
        {{"-"}, kNaN},
        {{"0x"}, kNaN},
        {{"- 1"}, kNaN},
        {{"\v1"}, kNaN},
        {{"\t\n\f\r 5"}, 5},
        {{"4294967297"}, 1},
        {{"4294967296"}, 0},
        {{"2147483648"}, -2147483648.0},
        {{12.9}, 12},
        {{}, kNaN},
    };
    for (const ParseCase& c : cases)
    {
        HeldValue result = Call("parseInt", c.args);
        ExpectSameNumber(c.expected, result.Real(), c.args.empty() ? "(none)" : TextOf(c.args[0]));
    }
}

TEST_F(JsGlobalTest, ParseFloatReadsTheLongestDecimalNumberAtTheFront)
{
    // Reading stops at the first character that does not fit: "0x10" gives 0 and "7e" gives 7, as
    // an exponent without digits is dropped. Overflow in "1e400" gives NaN rather than infinity,
    // while underflow in "1e-400" gives 0.
    const std::vector<ParseCase> cases = {
        {{".5"}, 0.5},   {{"  -2.5e3x"}, -2500}, {{"3.5abc"}, 3.5},    {{"1e400"}, kNaN},
        {{"1e-400"}, 0}, {{"abc"}, kNaN},        {{"Infinity"}, kNaN}, {{"0x10"}, 0},
        {{"7e"}, 7},     {{"."}, kNaN},          {{}, kNaN},
    };
    for (const ParseCase& c : cases)
    {
        HeldValue result = Call("parseFloat", c.args);
        ExpectSameNumber(c.expected, result.Real(), c.args.empty() ? "(none)" : TextOf(c.args[0]));
    }
}

TEST_F(JsGlobalTest, IsNaNAndIsFiniteConvertTheirArgument)
{
    struct Case
    {
        std::vector<HeldValue> args;
        bool isNaN;
        bool isFinite;
    };
    // A missing argument counts as not a number, so isNaN is true for it. Infinity is the one case
    // here where both answers are false.
    const std::vector<Case> cases = {
        {{"abc"}, true, false}, {{"12"}, false, true}, {{kInfinity}, false, false},
        {{}, true, false},      {{0.5}, false, true},
    };
    for (const Case& c : cases)
    {
        const std::string label = c.args.empty() ? "(none)" : TextOf(c.args[0]);
        HeldValue nan = Call("isNaN", c.args);
        HeldValue finite = Call("isFinite", c.args);
        EXPECT_EQ(nan.Kind(), VALUE_KIND_BOOL) << label;
        EXPECT_EQ(nan.real != 0, c.isNaN) << label;
        EXPECT_EQ(finite.real != 0, c.isFinite) << label;
    }
}

TEST_F(JsGlobalTest, UnimplementedFunctionsThrowAReferenceError)
{
    for (const char* path : {"encodeURI", "decodeURIComponent", "Function.prototype.bind"})
    {
        Call(path);
        EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << path;
    }
}

TEST_F(JsGlobalTest, GlobalPropertiesCarryTheirAttributes)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
    };
    // The flags are compared whole, so 0 for NaN or Math means neither writable, enumerable nor
    // configurable.
    for (const Case& c :
         {Case{"qb", VALUE_FLAG_ENUMERABLE}, Case{"global", VALUE_FLAG_ENUMERABLE}, Case{"undefined", 0},
          Case{"NaN", 0}, Case{"Infinity", 0}, Case{"Object", 0}, Case{"Math", 0}, Case{"TypeError", 0},
          Case{"parseInt", VALUE_FLAG_WRITABLE | VALUE_FLAG_CONFIGURABLE}})
    {
        UnitValue descriptor;
        JS_GetOwnProperty(g_GlobalObject, &descriptor, c.name);
        ASSERT_FALSE(JS_IsAbsent(descriptor)) << c.name;
        EXPECT_EQ(descriptor.flags, c.flags) << c.name;
    }
    EXPECT_EQ(Find("global"), g_GlobalObject);
    EXPECT_EQ(Find("qb"), g_JSWellKnown.namespaceObject);
    EXPECT_EQ(JS_PrototypeOf(g_GlobalObject), g_JSWellKnown.objectPrototype);
    EXPECT_EQ(JS_PrototypeOf(g_JSWellKnown.namespaceObject), g_JSWellKnown.objectPrototype);
}

// Serves as getter for both test variables; reading 7 from the namespace shows that the property
// goes through to it.
bool GetSeven(CInstance*, int, ScriptValue* out)
{
    *out = ScriptValue::Real(7);
    return true;
}
// Returns the argument count, so a call through the namespace can show that all its arguments were
// passed on.
void AnyCount(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result = ScriptValue::Real(argc);
}

// The namespace object is rebuilt here over tables this test fills from
// empty, and the tables are emptied again afterwards.
TEST_F(JsGlobalTest, NamespaceShowsBuiltInsConstantsAndListedVariables)
{
    Function_Free();
    Code_Constant_Free();
    Variable_BuiltIn_Free();
    Function_Add("test_any", AnyCount, -1, 0);
    // This name clashes with a global property, and the namespace must leave it out.
    Code_Constant_AddReal("global", -5);
    Code_Constant_AddReal("c_twice", 1);
    // The same name is added a second time on purpose: the later value, 2, must be the one scripts
    // see.
    Code_Constant_AddReal("c_twice", 2);
    Variable_BuiltIn_Add("room_speed", GetSeven, nullptr);
    Variable_BuiltIn_Add("not_on_the_list", GetSeven, nullptr);
    // The entries above must be in place before this call, which builds the namespace from them.
    // The namespace pointer is read after it, so that space is the rebuilt object.
    JS_InitStandardLibrary();
    ZxObjectBase* space = g_JSWellKnown.namespaceObject;

    // The -1 given to Function_Add shows up unchanged as length, and the function still takes
    // three arguments.
    UnitValue length = Get(Find("qb.test_any"), "length");
    EXPECT_EQ(JS_NumberOf(length), -1);
    EXPECT_EQ(JS_NumberOf(Call("qb.test_any", {1, 2, 3})), 3);
    UnitValue descriptor;
    JS_GetOwnProperty(space, &descriptor, "test_any");
    EXPECT_EQ(descriptor.flags, VALUE_FLAG_ENUMERABLE);
    EXPECT_EQ(JS_NumberOf(Get(space, "c_twice")), 2);
    EXPECT_TRUE(JS_IsAbsent(Get(space, "global")));
    EXPECT_EQ(JS_NumberOf(Get(space, "room_speed")), 7);
    EXPECT_TRUE(JS_IsAbsent(Get(space, "not_on_the_list")));
    // A name the global object lacks is looked up on the namespace next.
    EXPECT_EQ(g_GlobalObject->outer, space);
    // The lookup chain ends here, so a name missing from the namespace too is not searched for any
    // further out.
    EXPECT_EQ(space->outer, nullptr);

    Function_Free();
    Code_Constant_Free();
    Variable_BuiltIn_Free();
}

TEST_F(JsGlobalTest, BuiltinVariableNameListMatchesExactly)
{
    for (const char* name : {"application_surface", "argument15", "view_yview", "webgl_enabled", "undefined"})
        EXPECT_TRUE(IsBuiltinVariableName(name)) << name;
    // "Room" and "room_" show that case counts and that a mere prefix is no match; argument16 lies
    // one past the last accepted argument name tested above.
    for (const char* name : {"", "Room", "room_", "argument16", "zzz"})
        EXPECT_FALSE(IsBuiltinVariableName(name)) << name;
}

} // namespace
