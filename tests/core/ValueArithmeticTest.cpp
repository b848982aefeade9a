/*
 * Exercises the operators, Equals, Compare and Hash of ScriptValue with operands of matching and
 * differing kinds, and checks the payload, kind, flags or error text that comes out. The tests run
 * on the ValueTest fixture, so an operation that raises an error returns to the test, which then
 * reads the message with TakeRaised. Strings and arrays are reference counted, so values holding
 * them are released by hand with Clear, and some tests end by checking that no memory block stays
 * behind. The Equals and Compare tables hold counted copies, which need a release of their own
 * besides that of the named values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ValueTestSupport.h"
#include "core/Crc32.h"
#include "core/MathEpsilon.h"
#include "core/SharedString.h"

namespace
{

using ValueArithmeticTest = ValueTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(ValueArithmeticTest, RealOperators)
{
    // The finite operands and results in this test are exact in binary, so plain equality is
    // enough and no epsilon is needed.
    const ScriptValue a = ScriptValue::Real(6), b = ScriptValue::Real(4);
    EXPECT_EQ((a + b).real, 10.0);
    EXPECT_EQ((a - b).real, 2.0);
    EXPECT_EQ((a * b).real, 24.0);
    EXPECT_EQ((a / b).real, 1.5);
    EXPECT_EQ((a + 1).real, 7.0);
    EXPECT_EQ((a + 0.5).real, 6.5);
    EXPECT_EQ((a - 1).real, 5.0);
    EXPECT_EQ((a * 0.5).real, 3.0);
    // Dividing by zero follows IEEE arithmetic and gives infinity; the empty TakeRaised at the end
    // shows that no error comes with it.
    EXPECT_TRUE(std::isinf((a / 0.0).real));
    EXPECT_EQ((10.0 - a).real, 4.0);
    EXPECT_EQ((10 - a).real, 4.0);
    EXPECT_EQ((2.0 * a).real, 12.0);
    EXPECT_EQ((2 * a).real, 12.0);
    EXPECT_EQ((1.5 + a).real, 7.5);
    // Integers on the right count by their value, not by their payload bits.
    EXPECT_EQ((a + ScriptValue::Int32(2)).real, 8.0);
    EXPECT_EQ((a * ScriptValue::Int64(3)).real, 18.0);
    EXPECT_EQ((a + ScriptValue::Bool(true)).real, 7.0);
    EXPECT_EQ(TakeRaised(), "");
}

TEST_F(ValueArithmeticTest, ResultKeepsTheLeftFlagsAndCompoundFormsWorkInPlace)
{
    ScriptValue v = ScriptValue::Real(1);
    v.flags = VALUE_FLAGS_NEW_VARIABLE;
    EXPECT_EQ((v + 1).flags, VALUE_FLAGS_NEW_VARIABLE);
    // With a plain number on the left there are no left flags to carry over, so the result starts
    // with none.
    EXPECT_EQ((3.0 + v).flags, 0u);
    // Traced from 1: plus 2 is 3, minus 0.5 is 2.5, times 4 is 10, divided by 2 is 5. The flags
    // set before the four steps must survive them.
    v += 2;
    v -= 0.5;
    v *= ScriptValue::Real(4);
    v /= 2.0;
    EXPECT_EQ(v.real, 5.0);
    EXPECT_EQ(v.flags, VALUE_FLAGS_NEW_VARIABLE);
}

TEST_F(ValueArithmeticTest, NonRealOperandsPassThrough)
{
    const ScriptValue undef = ScriptValue::Undefined();
    const ScriptValue five = ScriptValue::Real(5);
    EXPECT_EQ((undef - five).kind, VALUE_KIND_UNDEFINED);
    // An undefined right operand leaves a real as it was, so this is 5. It raises nothing, unlike
    // a string with undefined added to it.
    EXPECT_EQ((five - undef).real, 5.0);
    EXPECT_EQ((undef + five).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ((10.0 - undef).real, 10.0);
    // A bool is not a real on the left; a marked real is no real at all.
    EXPECT_EQ((ScriptValue::Bool(true) + five).kind, VALUE_KIND_BOOL);
    ScriptValue marked = five;
    // The extra top bit makes the kind word differ from that of a plain real, so the addition
    // below is skipped and the payload stays 5 instead of becoming 6.
    marked.kind |= 0x80000000u;
    EXPECT_EQ((marked + 1).real, 5.0);
    EXPECT_EQ(TakeRaised(), "");
}

TEST_F(ValueArithmeticTest, StringConcatenation)
{
    ScriptValue left = ScriptValue::String("ab");
    left.flags = VALUE_FLAGS_NEW_VARIABLE;
    ScriptValue right = ScriptValue::String("cd");
    ScriptValue joined = left + right;
    EXPECT_STREQ(joined.GetText(), "abcd");
    EXPECT_EQ(joined.str->length, 4);
    // Joining strings drops the left flags, whereas adding to a real keeps them.
    EXPECT_EQ(joined.flags, 0u);
    // A count of 1 shows that the joined text lives in a block of its own and takes no share of
    // the left string.
    EXPECT_EQ(left.str->refCount, 1);

    ScriptValue empty;
    empty.MakeString(nullptr);
    // Appending a string made from null text adds no characters, and left must still own a valid
    // "ab" afterwards.
    left += empty;
    EXPECT_STREQ(left.GetText(), "ab");
    left.Clear();
    right.Clear();
    joined.Clear();
    empty.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ValueArithmeticTest, StringTypeErrors)
{
    ScriptValue s = ScriptValue::String("ab");
    // A failed operation still returns a value, here the left string. Since r is assigned
    // repeatedly but cleared once, the block check at the end also covers the release that
    // assignment owes to the string r held before.
    ScriptValue r = s + 1;
    EXPECT_EQ(TakeRaised(), "unable to add a number to string");
    EXPECT_STREQ(r.GetText(), "ab");
    r = s + ScriptValue::Real(1);
    EXPECT_EQ(TakeRaised(), "unable to add a number to string");
    r = s * 2.0;
    EXPECT_EQ(TakeRaised(), "invalid type for *= lhs=ab, rhs=2");
    r = s / ScriptValue::Real(0.5);
    // Operands appear in the message as their printed text: a whole real such as 2 has no
    // decimals, while 0.5 is shown with two.
    EXPECT_EQ(TakeRaised(), "invalid type for /= lhs=ab, rhs=0.50");
    r = s + ScriptValue::Undefined();
    EXPECT_EQ(TakeRaised(), "invalid type for += lhs=ab, rhs=undefined");
    s.Clear();
    r.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

// Value texts are data, never a format.
TEST_F(ValueArithmeticTest, TypeErrorTextWithPercentSignsIsCopiedAsItStands)
{
    // Used as a printf format, this text would consume arguments that were not passed, and %n
    // would even write through one.
    ScriptValue s = ScriptValue::String("%s%n%d");
    ScriptValue r = s * 2.0;
    EXPECT_EQ(TakeRaised(), "invalid type for *= lhs=%s%n%d, rhs=2");
    s.Clear();
    r.Clear();
}

TEST_F(ValueArithmeticTest, Equals)
{
    // The epsilon is shared by the whole process, so it is fixed for the table and put back
    // afterwards. With 1e-10, 0.1 + 0.2 equals 0.3 because they differ by about 5.6e-17, while 1
    // and 1.001 differ by far more.
    const double savedEpsilon = g_MathEpsilon;
    g_MathEpsilon = 1e-10;
    ScriptValue a = ScriptValue::String("key"), b = ScriptValue::String("key"),
                c = ScriptValue::String("kez");
    ScriptValue nullHolder;
    // Gives the value string kind without any text behind it. The table expects it to differ from
    // a real string yet equal itself.
    nullHolder.kind = VALUE_KIND_STRING;
    ScriptValue arr1, arr2;
    arr1.ElementForWrite(0).SetReal(1);
    // Assignment shares the array block, so the equal row for arrays rests on one common block and
    // says nothing about separate arrays with the same contents.
    arr2 = arr1;
    struct Case
    {
        ScriptValue x, y;
        bool equal;
    };
    // Equal payloads are not enough: real 1 and int32 1 are unequal. Two true bools, and two
    // nulls, are unequal as well, so code must not assume that a value always equals itself.
    Case cases[] = {
        {ScriptValue::Real(0.1 + 0.2), ScriptValue::Real(0.3), true},
        {ScriptValue::Real(1), ScriptValue::Real(1.001), false},
        {ScriptValue::Real(kNaN), ScriptValue::Real(kNaN), false},
        {ScriptValue::Real(1), ScriptValue::Int32(1), false},
        {a, b, true},
        {a, c, false},
        {a, nullHolder, false},
        {nullHolder, nullHolder, true},
        {arr1, arr2, true},
        {ScriptValue::Int32(4), ScriptValue::Int32(4), true},
        {ScriptValue::Int64(1LL << 40), ScriptValue::Int64(1), false},
        {ScriptValue::Undefined(), ScriptValue::Undefined(), true},
        {ScriptValue::Bool(true), ScriptValue::Bool(true), false},
        {ScriptValue::Null(), ScriptValue::Null(), false},
        {ScriptValue::Pointer(&a), ScriptValue::Pointer(&a), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ScriptValue::Equals(cases[i].x, cases[i].y), cases[i].equal);
    }
    // Each case holds copies, with references of their own.
    for (Case& c : cases)
    {
        c.x.Clear();
        c.y.Clear();
    }
    g_MathEpsilon = savedEpsilon;
    a.Clear();
    b.Clear();
    c.Clear();
    arr1.Clear();
    arr2.Clear();
}

TEST_F(ValueArithmeticTest, Compare)
{
    ScriptValue abc = ScriptValue::String("abc"), a = ScriptValue::String("a"), b = ScriptValue::String("b");
    // The first byte is 0xC3, or 195, which sorts above 'a' at 97. Read as a signed char it would
    // be -61 and sort below.
    ScriptValue high = ScriptValue::String("\xC3\xA9"); // bytes compare unsigned
    ScriptValue nullHolder;
    nullHolder.kind = VALUE_KIND_STRING;
    ScriptValue arr;
    arr.ElementForWrite(0).SetReal(0);
    // Only the addresses of x and y matter; their contents are never read.
    int x, y;
    struct Case
    {
        ScriptValue left, right;
        double epsilon;
        int expected;
    };
    // Against an int64 a real loses its fraction, so 7.9 and 7 give 0; against an int32 it keeps
    // it, so 2.5 ranks above 2. Strings rank above reals whichever side they are on. NaN on the
    // left gives 1, and so does an array or a null compared with itself, so a result of 1 does not
    // always mean greater.
    Case cases[] = {
        {ScriptValue::Real(1.0), ScriptValue::Real(1.0 + 1e-9), 1e-8, 0},
        {ScriptValue::Real(1.0), ScriptValue::Real(1.0 + 1e-9), 0.0, 1},
        {ScriptValue::Real(1), ScriptValue::Real(2), 0.0, -1},
        {ScriptValue::Real(kNaN), ScriptValue::Real(2), 0.0, 1},
        {ScriptValue::Bool(true), ScriptValue::Real(1), 1e-10, 0},
        {ScriptValue::Real(2.5), ScriptValue::Int32(2), 0.0, 1},
        {ScriptValue::Int32(2), ScriptValue::Real(2.5), 0.0, -1},
        {ScriptValue::Real(7.9), ScriptValue::Int64(7), 0.0, 0},
        {ScriptValue::Int32(INT32_MIN), ScriptValue::Int32(1), 0.0, -1}, // true order, no wrap
        {ScriptValue::Int64(5), ScriptValue::Int32(5), 0.0, 0},
        {ScriptValue::Int64(INT64_MAX), ScriptValue::Int64(-1), 0.0, 1},
        {ScriptValue::Int32(0), ScriptValue::Bool(true), 0.0, -1},
        {ScriptValue::Bool(true), ScriptValue::Int64(0), 0.0, 1},
        {abc, ScriptValue::Real(5), 0.0, 1},
        {ScriptValue::Real(5), abc, 0.0, -1},
        {b, a, 0.0, 1},
        {a, abc, 0.0, -1},
        {abc, abc, 0.0, 0},
        {high, a, 0.0, 1},
        {nullHolder, a, 0.0, 1},
        {ScriptValue::Pointer(&x), ScriptValue::Pointer(&x), 0.0, 0},
        {ScriptValue::Undefined(), ScriptValue::Undefined(), 0.0, 0},
        {arr, arr, 0.0, 1},
        {ScriptValue::Null(), ScriptValue::Null(), 0.0, 1},
        {ScriptValue::Real(0), ScriptValue::Undefined(), 0.0, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ScriptValue::Compare(cases[i].left, cases[i].right, cases[i].epsilon), cases[i].expected);
    }
    for (Case& c : cases)
    {
        c.left.Clear();
        c.right.Clear();
    }
    // Pointers order with the lower address last.
    const bool xFirst = &x < &y;
    // The layout of the two locals decides which address is lower, so the expected sign is worked
    // out at run time.
    EXPECT_EQ(ScriptValue::Compare(ScriptValue::Pointer(&x), ScriptValue::Pointer(&y), 0), xFirst ? 1 : -1);
    abc.Clear();
    a.Clear();
    b.Clear();
    high.Clear();
    arr.Clear();
}

TEST_F(ValueArithmeticTest, Hash)
{
    ScriptValue s = ScriptValue::String("name");
    EXPECT_EQ(s.Hash(), CRC32_String("name"));
    EXPECT_EQ(ScriptValue::Real(41.9).Hash(), 41u);
    // Reals are cut toward zero before hashing, so -2.5 becomes -2 and wraps to 0xFFFFFFFE as an
    // unsigned hash.
    EXPECT_EQ(ScriptValue::Real(-2.5).Hash(), static_cast<uint32_t>(-2));
    // 1e12 does not fit an int32; the result is the bit pattern of INT32_MIN, so reals beyond that
    // range can share one hash.
    EXPECT_EQ(ScriptValue::Real(1e12).Hash(), 0x80000000u);
    EXPECT_EQ(ScriptValue::Undefined().Hash(), 0u);
    EXPECT_EQ(ScriptValue::Int32(77).Hash(), 77u);
    ScriptValue nullHolder;
    nullHolder.kind = VALUE_KIND_STRING;
    EXPECT_EQ(nullHolder.Hash(), 0u);
    s.Clear();
}

} // namespace
