/*
 * Checks how script values convert to numbers, integers, strings, booleans and objects, and how
 * they compare. Tables of inputs and expected answers cover primitives, while objects with chosen
 * toString and valueOf routines show which method is tried first and what happens when it fails.
 * The conversions and comparisons that can fail return a status and write their value through an
 * out parameter: 0 is success, 1 a failed conversion and 2 a throw from script code. Tests
 * therefore check the status before the value, and read the thrown text where one is expected.
 */
#include "objmodel/JsConvert.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "ObjModelTest.h"
#include "core/ValueText.h"
#include "objmodel/JsCall.h"
#include "support/BuiltInCall.h"

namespace
{

// NaN is unequal to itself, so rows that expect it need isnan or a comparison of bits instead of a
// plain equality.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Answers an object, which is no primitive, so a conversion that gets it must go on to its next
// method or fail.
void AnswerObject(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    UnitValue object;
    JS_NewObject(object);
    result = object;
}
// Used as valueOf below. Its number against AnswerText's string shows by the kind of the result
// which method ran.
void AnswerFive(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result = ScriptValue::Real(5);
}
void AnswerText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString("text");
}
// This and the next routine throw different error types, so the text of the exception tells which
// of two operands was converted first.
void ThrowFromScript(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    JS_ThrowRangeError("thrown");
}
void ThrowOtherFromScript(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    JS_ThrowSyntaxError("other");
}

// Shared helpers for the conversion tests: one builds objects with chosen methods, the others wrap
// a conversion that is expected to succeed and return its plain result.
class JsConvertTest : public ObjModelTest
{
  protected:
    // An object whose toString and valueOf run the given routines (null: none).
    static ZxObjectBase* ObjectWith(BuiltInRoutine toString, BuiltInRoutine valueOf)
    {
        ZxObjectBase* object = NewObject();
        // A null routine adds no property at all, so the object has no such method of its own,
        // rather than one that cannot be called.
        if (toString != nullptr)
            object->AddObjectProperty("toString", JS_NewNativeFunction(toString, 0, false), 7);
        if (valueOf != nullptr)
            object->AddObjectProperty("valueOf", JS_NewNativeFunction(valueOf, 0, false), 7);
        return object;
    }

    static double ToNumber(const ScriptValue& value)
    {
        UnitValue out;
        // A non-zero status fails the test but does not stop it, so the value returned after that
        // says nothing.
        EXPECT_EQ(F_JS_ToNumber(&out, value), 0);
        return out.real;
    }

    static std::string ToString(const ScriptValue& value)
    {
        UnitValue out;
        EXPECT_EQ(F_JS_ToString(&out, value), 0);
        // A std::string must not be built from a null pointer, so a result without text becomes a
        // visible marker instead.
        return out.GetText() != nullptr ? out.GetText() : "<none>";
    }
};

TEST_F(JsConvertTest, ToNumberReadsTheStringGrammar)
{
    struct Case
    {
        const char* text;
        double number;
    };
    // White space around a number is skipped, and nothing but white space gives 0, but leftover
    // characters give NaN: "12px" is not 12. The byte strings are split in two because a hex
    // escape swallows following hex digits, so "\xA0" and "7" must not be joined.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {"\t\n", 0},
        {" 12 ", 12},
        {"12px", kNaN},
        {"0x1F", 31},
        {"0XFFFFFFFF", 4294967295.0},
        {"0x", kNaN},
        {"-Infinity", -kInf},
        {"+Infinity", kInf},
        {"Infinity", kInf},
        {"Infinityx", kNaN},
        {".5", 0.5},
        {".", kNaN},
        {"1e3", 1000},
        {"+5", 5},
        {"-", kNaN},
        {"abc", kNaN},
        {"\xC2\xA0"
         "7\xE2\x80\xA8",
         7}, // no-break space and line separator around it
        {"\xE3\x80\x80"
         "8",
         8}, // ideographic space (Zs)
        {"\xE2\x80\x8B"
         "9",
         9}, // zero-width space (Cf)
        {"\xE1\xA0\x80"
         "9",
         kNaN}, // a letter is no white space
        {"1 2", kNaN},
        {"\xFF"
         "1",
         kNaN},
    };
    for (const Case& c : cases)
    {
        const HeldValue text(c.text);
        const double number = ToNumber(text);
        // NaN rows compare the exact bits, since isnan would accept other patterns too. The
        // expected pattern has all bits but the sign set, which differs from the usual quiet NaN
        // in kNaN.
        if (std::isnan(c.number))
            EXPECT_EQ(std::bit_cast<uint64_t>(number), 0x7FFFFFFFFFFFFFFFull) << c.text;
        else
            EXPECT_EQ(number, c.number) << c.text;
    }
    // Undefined gives NaN but null gives 0, so the two must not share a path.
    EXPECT_TRUE(std::isnan(ToNumber(ScriptValue::Undefined())));
    EXPECT_EQ(ToNumber(ScriptValue::Null()), 0.0);
    EXPECT_EQ(ToNumber(ScriptValue::Bool(true)), 1.0);
    EXPECT_EQ(ToNumber(ScriptValue::Int64(-3)), -3.0);
}

TEST_F(JsConvertTest, IntegerConversionsWrapAt32Bits)
{
    struct Case
    {
        double value;
        double int32;
        double uint32;
    };
    // Values are cut toward zero, then reduced modulo 2^32. So 4294967301 leaves 5, and -1.5
    // becomes -1, which is 4294967295 unsigned. From 2^31 on the signed reading turns negative:
    // 2147483648 becomes -2147483648. The value 1e300 is a multiple of 2^32 and leaves 0.
    const Case cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0},
        {4294967295.0, -1, 4294967295.0},
        {-1.5, -1, 4294967295.0},
        {-1, -1, 4294967295.0},
        {4294967296.0 + 5, 5, 5},
        {kNaN, 0, 0},
        {kInf, 0, 0},
        {-0.0, 0, 0},
        {1e300, 0, 0},
    };
    for (const Case& c : cases)
    {
        UnitValue out;
        EXPECT_EQ(F_JS_ToInt32(&out, ScriptValue::Real(c.value)), 0);
        EXPECT_EQ(out.real, c.int32) << c.value;
        // Negative zero equals zero, so the comparison above would let it through; the sign bit
        // has to be looked at separately.
        if (c.int32 == 0)
        {
            EXPECT_FALSE(std::signbit(out.real)) << c.value;
        }
        EXPECT_EQ(F_JS_ToUint32(&out, ScriptValue::Real(c.value)), 0);
        EXPECT_EQ(out.real, c.uint32) << c.value;
    }
    // This conversion returns its number directly and does not wrap: it drops the fraction toward
    // zero, turns NaN into 0 and keeps infinities.
    EXPECT_EQ(F_JS_ToInteger(ScriptValue::Real(-2.5)), -2.0);
    EXPECT_EQ(F_JS_ToInteger(ScriptValue::Real(kNaN)), 0.0);
    EXPECT_EQ(F_JS_ToInteger(ScriptValue::Real(-kInf)), -kInf);
}

TEST_F(JsConvertTest, ToStringOfPrimitivesAndObjects)
{
    // Negative zero prints without its sign.
    EXPECT_EQ(ToString(ScriptValue::Real(-0.0)), "0");
    EXPECT_EQ(ToString(ScriptValue::Int32(7)), "7");
    EXPECT_EQ(ToString(ScriptValue::Real(kNaN)), "NaN");
    EXPECT_EQ(ToString(ScriptValue::Real(-kInf)), "-Infinity");
    EXPECT_EQ(ToString(ScriptValue::Real(0.1)), "0.1");
    EXPECT_EQ(ToString(ScriptValue::Null()), "null");
    EXPECT_EQ(ToString(ScriptValue::Undefined()), "undefined");
    EXPECT_EQ(ToString(ScriptValue::Bool(false)), "false");
    EXPECT_EQ(ToString(ScriptValue::Pointer(nullptr)), "[[unknown]]");
    // toString is tried first but answers an object, so valueOf is asked and its 5 becomes the
    // text "5".
    EXPECT_EQ(ToString(ScriptValue::Object(ObjectWith(AnswerObject, AnswerFive))), "5");

    UnitValue out;
    // With toString answering an object and no valueOf of its own, no primitive is found: status
    // 1. A throwing toString gives 2 at once, and the valueOf that could have answered 5 does not
    // rescue it.
    EXPECT_EQ(F_JS_ToString(&out, ScriptValue::Object(ObjectWith(AnswerObject, nullptr))), 1);
    EXPECT_EQ(F_JS_ToString(&out, ScriptValue::Object(ObjectWith(ThrowFromScript, AnswerFive))), 2);
    EXPECT_EQ(Thrown(), "RangeError: thrown");
}

TEST_F(JsConvertTest, DefaultValueOrderFollowsTheHintAndTheDateClass)
{
    // Both objects have the same methods and differ only in class, so a difference under the same
    // hint comes from the class alone.
    ZxObjectBase* plain = ObjectWith(AnswerText, AnswerFive);
    ZxObjectBase* date = ObjectWith(AnswerText, AnswerFive);
    JS_SetClass(date, "Date");
    struct Case
    {
        ZxObjectBase* object;
        int hint;
        ValueKind kind;
    };
    // Without a hint a plain object answers through valueOf and a Date through toString. A number
    // hint overrides the Date rule. The last row passes a value kind as the hint and still gets
    // the number.
    const Case cases[] = {
        {plain, kHintNone, VALUE_KIND_REAL},        {date, kHintNone, VALUE_KIND_STRING},
        {date, kHintNumber, VALUE_KIND_REAL},       {plain, kHintString, VALUE_KIND_STRING},
        {plain, VALUE_KIND_INT64, VALUE_KIND_REAL},
    };
    for (const Case& c : cases)
    {
        UnitValue out;
        EXPECT_EQ(JS_Object_DefaultValue(c.object, &out, c.hint), 0);
        EXPECT_EQ(out.Kind(), c.kind) << c.hint;
    }
}

TEST_F(JsConvertTest, ObjectsConvertAndPrintThroughTheCore)
{
    const HeldValue five = ScriptValue::Object(ObjectWith(AnswerText, AnswerFive));
    // The core's number conversion reaches valueOf, while its text output reaches toString, on the
    // same object.
    EXPECT_EQ(Value_ToNumber(five), 5.0);
    TextBuffer text;
    text.AppendValue(five);
    // The text must be compared before Free, which gives up the buffer that data points to.
    EXPECT_STREQ(text.data, "text");
    text.Free();
    // An object with neither method of its own converts to NaN.
    const HeldValue plain = ScriptValue::Object(NewObject());
    EXPECT_TRUE(std::isnan(Value_ToNumber(plain)));
}

TEST_F(JsConvertTest, ToObjectWrapsPrimitives)
{
    struct Case
    {
        HeldValue value;
        const char* className;
    };
    const Case cases[] = {
        {ScriptValue::Real(3), "Number"},
        {ScriptValue::Int32(3), "Number"},
        {ScriptValue::Bool(true), "Boolean"},
    };
    for (const Case& c : cases)
    {
        UnitValue out;
        EXPECT_EQ(F_JS_ToObject(&out, c.value), 0);
        EXPECT_TRUE(JS_HasClass(out.obj, c.className)) << c.className;
        UnitValue primitive = Get(out.obj, js_names::kPrimitiveValue.text);
        // The wrapped primitive is read as a real whatever its source: the int32 3 gives 3.0 and
        // true gives 1.0.
        EXPECT_EQ(primitive.real, c.value.Kind() == VALUE_KIND_BOOL ? 1.0 : 3.0);
    }
    UnitValue out;
    const HeldValue text("ab");
    EXPECT_EQ(F_JS_ToObject(&out, text), 0);
    EXPECT_TRUE(JS_HasClass(out.obj, "String"));
    // Null and undefined cannot be wrapped and return status 1. The pointer value fails with the
    // same status but also reports its unhandled kind.
    EXPECT_EQ(F_JS_ToObject(&out, ScriptValue::Null()), 1);
    EXPECT_EQ(F_JS_ToObject(&out, ScriptValue::Undefined()), 1);
    EXPECT_EQ(F_JS_ToObject(&out, ScriptValue::Pointer(nullptr)), 1);
    EXPECT_TRUE(Reported("unhandled type (3) for F_JS_ToObject"));
}

TEST_F(JsConvertTest, TypeOfTexts)
{
    const HeldValue text("t");
    // Null answers "object", the language's own oddity, and an unset value reads like undefined.
    // Functions are objects too, so the last object case checks that callability is looked at as
    // well.
    EXPECT_STREQ(JS_TypeOf(ScriptValue::Null()), "object");
    EXPECT_STREQ(JS_TypeOf(ScriptValue::Unset()), "undefined");
    EXPECT_STREQ(JS_TypeOf(ScriptValue::Int64(1)), "number");
    EXPECT_STREQ(JS_TypeOf(text), "string");
    EXPECT_STREQ(JS_TypeOf(ScriptValue::Bool(false)), "boolean");
    EXPECT_STREQ(JS_TypeOf(ScriptValue::Object(NewObject())), "object");
    EXPECT_STREQ(JS_TypeOf(ScriptValue::Object(JS_NewNativeFunction(AnswerFive, 0, false))), "function");
    EXPECT_STREQ(JS_TypeOf(ScriptValue::Pointer(nullptr)), "[[unknown]]");
}

TEST_F(JsConvertTest, EqualityTables)
{
    const HeldValue one("1");
    const HeldValue a("a");
    // Has valueOf but no toString of its own, so comparing it with 5 goes through the number.
    const HeldValue five = ScriptValue::Object(ObjectWith(nullptr, AnswerFive));
    struct Case
    {
        const char* label;
        HeldValue x;
        HeldValue y;
        bool equals;
        bool strict;
    };
    // Loose equality converts across types and strict does not, so mixed rows are true and then
    // false. Int32 and real count as one number type and match strictly as well. NaN and bare
    // pointers are unequal even to themselves.
    const Case cases[] = {
        {"null == undefined", ScriptValue::Null(), ScriptValue::Undefined(), true, false},
        {"null == 0", ScriptValue::Null(), ScriptValue::Real(0), false, false},
        {"'1' == 1", one, ScriptValue::Real(1), true, false},
        {"1 == '1'", ScriptValue::Real(1), one, true, false},
        {"true == 1", ScriptValue::Bool(true), ScriptValue::Real(1), true, false},
        {"1 == true", ScriptValue::Real(1), ScriptValue::Bool(true), true, false},
        {"NaN == NaN", ScriptValue::Real(kNaN), ScriptValue::Real(kNaN), false, false},
        {"int32 1 == real 1", ScriptValue::Int32(1), ScriptValue::Real(1), true, true},
        {"+0 == -0", ScriptValue::Real(0.0), ScriptValue::Real(-0.0), true, true},
        {"'a' == 'a'", a, a, true, true},
        {"object == 5", five, ScriptValue::Real(5), true, false},
        {"5 == object", ScriptValue::Real(5), five, true, false},
        {"object == object", five, five, true, true},
        {"undefined == 0", ScriptValue::Undefined(), ScriptValue::Real(0), false, false},
        {"pointer == pointer", ScriptValue::Pointer(nullptr), ScriptValue::Pointer(nullptr), false, false},
    };
    for (const Case& c : cases)
    {
        UnitValue result;
        // Loose equality may run script code through object conversion, so it returns a status
        // with the answer in result; the strict form returns its answer directly.
        EXPECT_EQ(JS_Equals(&result, c.x, c.y), 0) << c.label;
        EXPECT_EQ(result.real, c.equals ? 1.0 : 0.0) << c.label;
        EXPECT_EQ(JS_StrictEquals(c.x, c.y), c.strict) << c.label;
    }
    // This object yields no primitive, since its toString answers an object. Placing it on either
    // side shows that the error names the side that failed.
    const HeldValue opaque = ScriptValue::Object(ObjectWith(AnswerObject, nullptr));
    UnitValue result;
    EXPECT_EQ(JS_Equals(&result, ScriptValue::Real(1), opaque), 1);
    EXPECT_EQ(Thrown(), "TypeError: Failed to convert right-hand-side of == to a primitive.");
    EXPECT_EQ(JS_Equals(&result, opaque, a), 1);
    EXPECT_EQ(Thrown(), "TypeError: Failed to convert left-hand-side of == to a primitive.");
}

TEST_F(JsConvertTest, RelationalTable)
{
    const HeldValue ab("ab");
    const HeldValue abc("abc");
    const HeldValue b("b");
    // UTF-8 for U+00E4. Its first byte, 0xC3, must count as greater than 0x62, the letter b;
    // compared as signed characters it would be negative and sort first.
    const HeldValue umlaut("\xC3\xA4");
    struct Case
    {
        const char* label;
        HeldValue x;
        HeldValue y;
        int answer; // 1 true, 0 false, -1 undefined
    };
    // Two strings compare as text, where a prefix is the smaller. With a number on one side both
    // become numbers: '10' < 9 is false, though as text "10" sorts before "9". NaN makes the
    // answer undefined, which is neither true nor false.
    const Case cases[] = {
        {"'ab' < 'abc'", ab, abc, 1},
        {"'abc' < 'ab'", abc, ab, 0},
        {"'ab' < 'ab'", ab, ab, 0},
        {"'abc' < 'b'", abc, b, 1},
        {"'b' < U+00E4", b, umlaut, 1},
        {"1 < NaN", ScriptValue::Real(1), ScriptValue::Real(kNaN), -1},
        {"-0 < +0", ScriptValue::Real(-0.0), ScriptValue::Real(0.0), 0},
        {"-Infinity < 1", ScriptValue::Real(-kInf), ScriptValue::Real(1), 1},
        {"1 < Infinity", ScriptValue::Real(1), ScriptValue::Real(kInf), 1},
        {"'10' < 9", HeldValue("10"), ScriptValue::Real(9), 0},
        {"int32 1 < real 2", ScriptValue::Int32(1), ScriptValue::Real(2), 1},
    };
    for (const Case& c : cases)
    {
        UnitValue result;
        EXPECT_EQ(JS_RelationalCompare(&result, c.x, c.y, true), 0) << c.label;
        // For an undefined answer the kind is checked, because reading a number from it would say
        // nothing.
        if (c.answer < 0)
            EXPECT_EQ(result.Kind(), VALUE_KIND_UNDEFINED) << c.label;
        else
            EXPECT_EQ(result.real, c.answer == 1 ? 1.0 : 0.0) << c.label;
    }
    const HeldValue opaque = ScriptValue::Object(ObjectWith(AnswerObject, nullptr));
    UnitValue result;
    // The last argument is false, so the right side goes first. It is a plain number and converts
    // without trouble, and the failure is the left side's, as the message says.
    EXPECT_EQ(JS_RelationalCompare(&result, opaque, ScriptValue::Real(1), false), 1);
    EXPECT_EQ(Thrown(), "TypeError: Comparison failed to convert left argument to primitive value.");

    // The side converted first is the one whose throw ends the comparison.
    const HeldValue left = ScriptValue::Object(ObjectWith(nullptr, ThrowFromScript));
    const HeldValue right = ScriptValue::Object(ObjectWith(nullptr, ThrowOtherFromScript));
    // With true the left operand is converted first and its RangeError surfaces; with false the
    // right one goes first and its SyntaxError does. The other operand is not what ends the
    // comparison.
    EXPECT_EQ(JS_RelationalCompare(&result, left, right, true), 2);
    EXPECT_EQ(Thrown(), "RangeError: thrown");
    EXPECT_EQ(JS_RelationalCompare(&result, left, right, false), 2);
    EXPECT_EQ(Thrown(), "SyntaxError: other");
}

TEST_F(JsConvertTest, ToBooleanAndDigits)
{
    const HeldValue empty("");
    const HeldValue zero("0");
    EXPECT_FALSE(JS_ToBoolean(empty));
    // Strings are judged by length and not by their number, so "0" is true while the empty string
    // is false.
    EXPECT_TRUE(JS_ToBoolean(zero));
    EXPECT_FALSE(JS_ToBoolean(ScriptValue::Real(kNaN)));
    EXPECT_FALSE(JS_ToBoolean(ScriptValue::Int32(0)));
    EXPECT_TRUE(JS_ToBoolean(ScriptValue::Object(NewObject())));
    EXPECT_FALSE(JS_ToBoolean(ScriptValue::Pointer(nullptr)));
    EXPECT_TRUE(Reported("unhandled type (3) for JS_ToBoolean"));
    // Letters continue after 9 in either case: z is 10 + 25 = 35, the highest digit in base 36. A
    // digit must be below the base, so a, worth 10, is refused in base 10, and base 0 has no
    // digits.
    EXPECT_EQ(JS_DigitValue('z', 36), 35);
    EXPECT_EQ(JS_DigitValue('Z', 36), 35);
    EXPECT_EQ(JS_DigitValue('a', 10), -1);
    EXPECT_EQ(JS_DigitValue('0', 0), -1);
    // NaN counts as non-finite along with the infinities, while 1e308 is still within a double's
    // range.
    EXPECT_TRUE(JS_IsNonFinite(kNaN));
    EXPECT_FALSE(JS_IsNonFinite(1e308));
}

} // namespace
