/*
 * Calls the script-facing kind tests and array functions through CallBuiltIn and checks both the
 * returned value and the state of the arrays afterwards. The array tests pass script values that
 * share one block, so a write made through one holder must show up through the other. Failed reads
 * and wrong argument counts are checked to stay quiet, without a runtime error.
 */
#include <gtest/gtest.h>

#include "ValueTestSupport.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptArray.h"
#include "core/ValueBuiltins.h"
#include "support/BuiltInCall.h"

namespace
{

using ValueBuiltinsTest = ValueTest;

TEST_F(ValueBuiltinsTest, KindTestsCompareTheWholeKindWord)
{
    ScriptValue s = ScriptValue::String("s");
    ScriptValue marked = ScriptValue::Real(1);
    // The added bit leaves the payload alone but makes this a different kind word, so F_IsReal
    // answers 0 for it.
    marked.kind |= 0x40000000u;
    struct Case
    {
        void (*routine)(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*);
        HeldValue arg;
        double expected;
    };
    const Case cases[] = {
        {F_IsReal, ScriptValue::Real(2), 1},          {F_IsReal, ScriptValue::Bool(true), 0},
        {F_IsBool, ScriptValue::Bool(true), 1},       {F_IsString, s, 1},
        {F_IsUndefined, ScriptValue::Undefined(), 1}, {F_IsInt32, ScriptValue::Int32(1), 1},
        {F_IsInt64, ScriptValue::Int64(1), 1},        {F_IsPtr, ScriptValue::Pointer(nullptr), 1},
        {F_IsArray, ScriptValue::Real(0), 0},         {F_IsReal, marked, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallBuiltIn(c.routine, {c.arg}).Real(), c.expected);
    s.Clear();
}

TEST_F(ValueBuiltinsTest, LengthsAndHeight)
{
    ScriptValue a;
    ScriptValue::SetIndexed(a, ScriptValue::Real(1), 2);
    // A flat index packs row times 32000 plus column, so this one lands in row 2, column 4. The
    // array then has 3 rows: row 0 has 3 items, row 2 has 5, and row 1 is an empty gap.
    ScriptValue::SetIndexed(a, ScriptValue::Real(1), 32000 * 2 + 4);
    EXPECT_EQ(CallBuiltIn(F_ArrayLength1D, {a}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn(F_ArrayLength2D, {a, 2}).Real(), 5.0);
    EXPECT_EQ(CallBuiltIn(F_ArrayLength2D, {a, 1}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_ArrayLength2D, {a, -1}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_ArrayHeight2D, {a}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn(F_ArrayLength1D, {4}).Real(), 0.0);
    a.Clear();
}

TEST_F(ValueBuiltinsTest, SetWritesTheSharedArrayInPlace)
{
    ScriptValue a, b;
    a.MakeRealArray({0, 0});
    b = a;
    CallBuiltIn(F_ArraySet, {a, 0, 5});
    // The same block before and after the write shows that setting an item does not split off a
    // private copy.
    EXPECT_EQ(b.arr, a.arr);
    EXPECT_EQ(b.arr->rows[0].items[0].real, 5.0);

    // Row 1 does not exist yet, so this write has to grow the shared block, and the growth must be
    // visible through a as well.
    CallBuiltIn(F_ArraySet2D, {b, 1, 2, 8});
    EXPECT_EQ(a.arr->rowCount, 2);
    EXPECT_EQ(a.arr->rows[1].items[2].real, 8.0);

    EXPECT_EQ(CallBuiltIn(F_ArrayGet2D, {a, 1, 2}).Real(), 8.0);
    // The Post forms return the value they replace: 5 comes out while 6 goes in, and further down
    // 8 comes out while 9 goes in.
    EXPECT_EQ(CallBuiltIn(F_ArraySetPost, {a, 0, 6}).Real(), 5.0);
    EXPECT_EQ(CallBuiltIn(F_ArrayGet, {a, 0}).Real(), 6.0);
    EXPECT_EQ(CallBuiltIn(F_ArraySet2DPost, {a, 1, 2, 9}).Real(), 8.0);
    EXPECT_EQ(a.arr->owner, &a); // the call's argument copies never become owners

    // Out of range reads answer false's real 0; a wrong argument count does nothing.
    EXPECT_EQ(CallBuiltIn(F_ArrayGet, {a, 99}).Real(), 0.0);
    // Row 0 has two items, so index 99 misses. The miss is noted in this record, which SetUp
    // resets for each test, and no error is raised.
    EXPECT_TRUE(g_ArrayIndexError.failed);
    EXPECT_EQ(CallBuiltIn(F_ArraySet, {a, 0}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(a.arr->rows[0].items[0].real, 6.0);
    EXPECT_EQ(TakeRaised(), "");
    a.Clear();
    b.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

} // namespace
