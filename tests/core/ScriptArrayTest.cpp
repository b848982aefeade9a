#include <gtest/gtest.h>

#include <string>

#include "ArraySnapshot.h"
#include "ValueTestSupport.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"

namespace
{

using ScriptArrayTest = ValueTest;

double ReadReal(ScriptValue& array, int32_t index)
{
    ScriptValue out;
    EXPECT_TRUE(ScriptValue::GetIndexed(out, array, index));
    return out.real;
}

TEST_F(ScriptArrayTest, OwnerWritesInPlaceOtherHoldersCopyFirst)
{
    ScriptValue a, b;
    a.ElementForWrite(0).SetReal(1);
    b = a; // shared; A stays the owner
    EXPECT_EQ(a.arr, b.arr);
    EXPECT_EQ(a.arr->owner, &a);

    a.ElementForWrite(0).SetReal(2);
    EXPECT_EQ(ReadReal(b, 0), 2.0);

    b.ElementForWrite(0).SetReal(3); // B's first write gives B its own array
    EXPECT_NE(a.arr, b.arr);
    EXPECT_EQ(b.arr->owner, &b);
    EXPECT_EQ(ReadReal(a, 0), 2.0);
    EXPECT_EQ(ReadReal(b, 0), 3.0);
    a.Clear();
    b.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptArrayTest, LastHolderWritesInPlaceAndBecomesOwner)
{
    ScriptValue a, b;
    a.ElementForWrite(0).SetReal(1);
    b = a;
    SharedArray* shared = a.arr;
    a.SetReal(7); // B now holds the only reference; the owner mark is gone
    EXPECT_EQ(shared->owner, nullptr);
    b.ElementForWrite(1).SetReal(4);
    EXPECT_EQ(b.arr, shared);
    EXPECT_EQ(b.arr->owner, &b);
    b.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

// An element that owns the array it holds goes on owning it when its row's
// block moves to grow: its writes are still seen by a value sharing that
// array, as they are where the block did not move.
TEST_F(ScriptArrayTest, AnElementKeepsOwningItsArrayWhenTheRowMoves)
{
    ScriptValue outer, inner, sharer;
    inner.ElementForWrite(0).SetReal(1);
    ScriptValue::SetIndexed(outer, inner, 0);
    inner.Clear(); // the element holds the only reference, and no owner is left
    outer.ElementForWrite(0).ElementForWrite(1).SetReal(2);
    ASSERT_EQ(outer.arr->rows[0].items[0].arr->owner, &outer.arr->rows[0].items[0]);
    sharer = outer.arr->rows[0].items[0];
    const ScriptValue* before = &outer.arr->rows[0].items[0];
    for (int32_t index = 1; index < ARRAY_ROW_WIDTH && &outer.arr->rows[0].items[0] == before; index *= 2)
        outer.ElementForWrite(index).SetReal(0);
    ASSERT_NE(&outer.arr->rows[0].items[0], before);
    outer.ElementForWrite(0).ElementForWrite(1).SetReal(5);
    EXPECT_EQ(ReadReal(sharer, 1), 5.0);
    outer.Clear();
    sharer.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptArrayTest, GrowthIsExactAndNewElementsReadAsRealZero)
{
    ScriptValue a;
    a.ElementForWrite(5).SetReal(9);
    ASSERT_EQ(a.arr->rowCount, 1);
    EXPECT_EQ(a.arr->rows[0].length, 6);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(a.arr->rows[0].items[i].kind, VALUE_KIND_REAL);
        EXPECT_EQ(ReadReal(a, i), 0.0);
    }
    // Growing into room the row's block already has: the length is still
    // exactly what was asked for, and the elements taken in read as real 0.
    a.ElementForWrite(7).SetReal(4);
    EXPECT_EQ(a.arr->rows[0].length, 8);
    EXPECT_EQ(ReadReal(a, 6), 0.0);
    EXPECT_EQ(ReadReal(a, 7), 4.0);

    ScriptValue b;
    ScriptValue::SetIndexed(b, ScriptValue::Real(1), 32000);
    ASSERT_EQ(b.arr->rowCount, 2);
    EXPECT_EQ(b.arr->rows[0].length, 0);
    EXPECT_EQ(b.arr->rows[1].length, 1);
    a.Clear();
    b.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

// A row filled one element at a time grows its block in steps; a copy and a
// row of reals are made whole, with no room known beyond their length. Every
// row keeps its values as it grows, and the elements it takes in without a
// write read as real 0.
TEST_F(ScriptArrayTest, GrowingRowsKeepTheirValuesAndTakeInZeroes)
{
    ScriptValue filled;
    for (int32_t i = 0; i < 1000; ++i)
        filled.ElementForWrite(i).SetReal(i);
    ScriptValue copied = filled;
    ScriptValue made;
    made.MakeRealArray({0, 1, 2});
    struct Case
    {
        const char* name;
        ScriptValue* array;
        int32_t length;
    };
    const Case cases[] = {{"filled", &filled, 1000}, {"copied", &copied, 1000}, {"made", &made, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptValue::SetIndexed(*c.array, ScriptValue::Real(-1), c.length + 5);
        ASSERT_EQ(c.array->arr->rows[0].length, c.length + 6);
        for (int32_t i = 0; i < c.length; ++i)
            ASSERT_EQ(ReadReal(*c.array, i), i) << i;
        for (int32_t i = c.length; i < c.length + 5; ++i)
        {
            EXPECT_EQ(c.array->arr->rows[0].items[i].kind, VALUE_KIND_REAL);
            EXPECT_EQ(ReadReal(*c.array, i), 0.0);
        }
        EXPECT_EQ(ReadReal(*c.array, c.length + 5), -1.0);
    }
    EXPECT_NE(copied.arr, filled.arr);
    filled.Clear();
    copied.Clear();
    made.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

struct BadIndexCase
{
    int32_t index;
    int32_t row, column, rowLength;
};

TEST_F(ScriptArrayTest, NegativeIndicesRecordTheFailureAndStoreNothing)
{
    const BadIndexCase cases[] = {
        {-1, 0, -1, 2},      // row 0 exists (2 elements), column -1
        {-32000, -1, 0, -1}, // row -1: no row length
    };
    for (const BadIndexCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        ScriptValue a;
        a.ElementForWrite(1).SetReal(5);
        g_ArrayIndexError.failed = false;
        ScriptValue::SetIndexed(a, ScriptValue::Real(8), c.index);
        EXPECT_TRUE(g_ArrayIndexError.failed);
        EXPECT_EQ(g_ArrayIndexError.row, c.row);
        EXPECT_EQ(g_ArrayIndexError.column, c.column);
        EXPECT_EQ(g_ArrayIndexError.rowCount, 1);
        EXPECT_EQ(g_ArrayIndexError.rowLength, c.rowLength);
        EXPECT_EQ(a.arr->rows[0].length, 2);

        ScriptValue out = ScriptValue::String("old");
        g_ArrayIndexError.failed = false;
        EXPECT_FALSE(ScriptValue::GetIndexed(out, a, c.index));
        EXPECT_TRUE(g_ArrayIndexError.failed);
        EXPECT_EQ(out.kind, VALUE_KIND_REAL);
        EXPECT_EQ(out.real, 0.0);
        EXPECT_EQ(TakeRaised(), "");
        a.Clear();
    }
    EXPECT_TRUE(NoBlocksLeft());
}

// Compiled code writes through the element it is handed: a bad index must
// not hand it null, and what it writes there must not land anywhere.
TEST_F(ScriptArrayTest, BadElementForWriteAnswersADiscardedScratch)
{
    ScriptValue a;
    ScriptValue& scratch = a.ElementForWrite(-5);
    EXPECT_TRUE(g_ArrayIndexError.failed);
    scratch.SetString("lost");
    EXPECT_EQ(a.arr->rows[0].length, 0);
    ScriptValue& again = a.ElementForWrite(-1);
    EXPECT_EQ(again.kind, VALUE_KIND_UNDEFINED); // the earlier write was discarded
    a.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptArrayTest, ReadingOutOfRangeRaisesAndAnswersTheScratch)
{
    ScriptValue a;
    a.MakeRealArray({1, 2, 3});
    EXPECT_EQ(a[1].real, 2.0);
    EXPECT_EQ(TakeRaised(), "");

    ScriptValue& missing = a[3];
    EXPECT_EQ(TakeRaised(), "second index out of bounds request 0,3 maximum size is 3");
    missing.SetReal(99); // discarded
    EXPECT_EQ(a.arr->rows[0].length, 3);

    a[64000];
    EXPECT_EQ(TakeRaised(), "first index out of bounds request 2 maximum size is 1");

    ScriptValue number = ScriptValue::Real(4);
    EXPECT_EQ(&number[0], &number);
    EXPECT_EQ(TakeRaised(), "trying to index variable that is not an array");
    a.Clear();
}

TEST_F(ScriptArrayTest, GetIndexedOfWholeValues)
{
    ScriptValue s = ScriptValue::String("text");
    ScriptValue out;
    EXPECT_TRUE(ScriptValue::GetIndexed(out, s, ARRAY_INDEX_NONE));
    EXPECT_EQ(out.str, s.str);
    EXPECT_EQ(s.str->refCount, 2);
    EXPECT_EQ(TakeRaised(), "");

    EXPECT_TRUE(ScriptValue::GetIndexed(out, s, 0));
    EXPECT_EQ(TakeRaised(), "trying to index a variable which is not an array");

    ScriptValue array;
    ScriptValue::SetIndexed(array, s, 0);
    ScriptValue reader;
    array.arr->owner = nullptr;
    EXPECT_TRUE(ScriptValue::GetIndexed(reader, array, 0));
    EXPECT_EQ(array.arr->owner, &array); // reading makes the reader the owner
    EXPECT_EQ(reader.str, s.str);
    s.Clear();
    out.Clear();
    array.Clear();
    reader.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptArrayTest, SetIndexedTurnsAnyValueIntoAnArrayAndCopiesWhenShared)
{
    ScriptValue v = ScriptValue::String("was text");
    ScriptValue::SetIndexed(v, ScriptValue::Real(1), 2);
    EXPECT_EQ(v.Kind(), VALUE_KIND_ARRAY);
    EXPECT_EQ(v.arr->owner, &v);

    ScriptValue other = v;
    ScriptValue::SetIndexed(other, ScriptValue::Real(5), 0);
    EXPECT_NE(other.arr, v.arr);
    EXPECT_EQ(ReadReal(v, 0), 0.0);

    ScriptValue whole;
    ScriptValue::SetIndexed(whole, v, ARRAY_INDEX_NONE);
    EXPECT_EQ(whole.arr, v.arr);
    v.Clear();
    other.Clear();
    whole.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

// The stored value may be an element of the growing array itself.
TEST_F(ScriptArrayTest, StoringAnElementOfTheSameArraySurvivesGrowth)
{
    ScriptValue a;
    a.ElementForWrite(0).SetString("first");
    ScriptValue::SetIndexed(a, a.arr->rows[0].items[0], 40);
    EXPECT_STREQ(a.arr->rows[0].items[40].GetText(), "first");

    ScriptValue::GetIndexed(a, a, 40); // the array is destroyed by the assignment
    EXPECT_STREQ(a.GetText(), "first");
    a.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptArrayTest, CopyIsOneLevelDeepAndReleaseIsRecursive)
{
    ScriptValue inner;
    inner.ElementForWrite(0).SetString("deep");
    ScriptValue outer;
    ScriptValue::SetIndexed(outer, inner, 0);
    ScriptValue shared = ScriptValue::String("shared");
    ScriptValue::SetIndexed(outer, shared, 1);
    inner.Clear();
    shared.Clear();

    SharedArray* copy = SharedArray_Copy(outer.arr, nullptr);
    EXPECT_EQ(copy->rows[0].items[0].arr, outer.arr->rows[0].items[0].arr);
    EXPECT_EQ(copy->rows[0].items[1].str, outer.arr->rows[0].items[1].str);
    EXPECT_EQ(outer.arr->rows[0].items[1].str->refCount, 2); // the original and the copy
    ScriptValue holder;
    holder.kind = VALUE_KIND_ARRAY;
    holder.arr = copy;
    holder.Clear();
    outer.Clear(); // the last holder: the inner array goes too
    EXPECT_TRUE(NoBlocksLeft());
}

TEST_F(ScriptArrayTest, MakeRealArrayBuildsOneOwnedRow)
{
    ScriptValue v;
    v.MakeRealArray({0.5, -1, 3});
    EXPECT_EQ(v.arr->owner, &v);
    ASSERT_EQ(v.arr->rowCount, 1);
    EXPECT_EQ(v.arr->rows[0].length, 3);
    EXPECT_EQ(v.arr->rows[0].items[1].real, -1.0);
    EXPECT_EQ(v.arr->rows[0].items[1].flags, 0u);
    v.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

} // namespace

std::string ErrorSnapshot()
{
    const ArrayIndexError& e = g_ArrayIndexError;
    return std::to_string(e.failed) + " " + std::to_string(e.row) + " " + std::to_string(e.column) + " " +
           std::to_string(e.rowCount) + " " + std::to_string(e.rowLength);
}

// The store in place takes only the stores SetIndexed makes by the element's
// bits alone; every other answers false and leaves all as it was, and what it
// takes ends as SetIndexed leaves it.
TEST_F(ScriptArrayTest, AStoreInPlaceEndsAsSetIndexedOrChangesNothing)
{
    using Make = void (*)(ScriptValue & value, ScriptValue & sharer);
    const struct
    {
        const char* name;
        Make make;
    } befores[] = {
        {"unset", [](ScriptValue& v, ScriptValue&) { v = ScriptValue::Unset(); }},
        {"a real", [](ScriptValue& v, ScriptValue&) { v = ScriptValue::Real(4); }},
        {"owned, grown to 5 by writes",
         [](ScriptValue& v, ScriptValue&)
         {
             for (int32_t i = 0; i < 5; ++i)
                 ScriptValue::SetIndexed(v, ScriptValue::Real(10 + i), i);
         }},
        {"owned, a string at 2",
         [](ScriptValue& v, ScriptValue&)
         {
             for (int32_t i = 0; i < 5; ++i)
                 ScriptValue::SetIndexed(v, ScriptValue::Real(10 + i), i);
             v.ElementForWrite(2).SetString("text");
         }},
        {"owned, two rows",
         [](ScriptValue& v, ScriptValue&)
         {
             ScriptValue::SetIndexed(v, ScriptValue::Real(1), 1);
             ScriptValue::SetIndexed(v, ScriptValue::Real(2), ARRAY_ROW_WIDTH + 2);
         }},
        {"made whole, no room recorded",
         [](ScriptValue& v, ScriptValue&) {
             v.MakeRealArray({1, 2, 3});
         }},
        {"shared with its owner",
         [](ScriptValue& v, ScriptValue& sharer)
         {
             sharer.MakeRealArray({1, 2, 3});
             v = sharer;
         }},
        {"the only holder, unowned",
         [](ScriptValue& v, ScriptValue& sharer)
         {
             sharer.MakeRealArray({1, 2, 3});
             v = sharer;
             sharer.Clear();
         }},
    };
    const int32_t indices[] = {0,
                               2,
                               4,
                               5,
                               7,
                               8,
                               ARRAY_ROW_WIDTH + 1,
                               ARRAY_ROW_WIDTH + 3,
                               2 * ARRAY_ROW_WIDTH,
                               100 * ARRAY_ROW_WIDTH + 1,
                               -1,
                               -ARRAY_ROW_WIDTH - 1,
                               ARRAY_INDEX_NONE};
    const ScriptValue stored[] = {ScriptValue::Real(-2.5), ScriptValue::Int32(6)};
    int taken = 0;
    for (const auto& before : befores)
        for (const int32_t index : indices)
            for (const ScriptValue& value : stored)
            {
                SCOPED_TRACE(std::string(before.name) + ", index " + std::to_string(index) + ", kind " +
                             std::to_string(value.kind));
                ScriptValue general, generalSharer, inPlace, inPlaceSharer;
                before.make(general, generalSharer);
                before.make(inPlace, inPlaceSharer);
                g_ArrayIndexError = ArrayIndexError{false, 0, 0, 0, 0};
                const std::string unchanged = ArraySnapshot(inPlace, inPlaceSharer);
                if (SharedArray_StorePlainInPlace(inPlace, value, index))
                    ++taken;
                else
                {
                    EXPECT_EQ(ArraySnapshot(inPlace, inPlaceSharer), unchanged);
                    EXPECT_EQ(ErrorSnapshot(), "0 0 0 0 0");
                    ScriptValue::SetIndexed(inPlace, value, index);
                }
                const std::string inPlaceError = ErrorSnapshot();
                g_ArrayIndexError = ArrayIndexError{false, 0, 0, 0, 0};
                ScriptValue::SetIndexed(general, value, index);
                EXPECT_EQ(ArraySnapshot(inPlace, inPlaceSharer), ArraySnapshot(general, generalSharer));
                EXPECT_EQ(ArraySnapshot(inPlaceSharer, inPlace), ArraySnapshot(generalSharer, general));
                EXPECT_EQ(inPlaceError, ErrorSnapshot());
                for (ScriptValue* v : {&general, &generalSharer, &inPlace, &inPlaceSharer})
                    v->Clear();
            }
    // Of the owned arrays: 5 indices of the one grown to 5 (3 within the
    // length, 2 within the room), 4 of the one with a string, 3 of the two
    // rows, 2 of the one made whole; for both values.
    EXPECT_EQ(taken, 2 * (5 + 4 + 3 + 2));
    EXPECT_TRUE(NoBlocksLeft());
}
