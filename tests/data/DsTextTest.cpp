/*
 * Pins the text forms that the structures write and read, first on the classes and then through
 * the built-ins. All but the map use hex digits of little-endian words: a header word for the
 * type, the counts, then one record per value. The map has its own form of colon-separated entries
 * without a header. Reading replaces the content, but a text refused for its header or counts
 * leaves the old content in place. The legacy flag selects an older record layout, and the caller
 * must pass it, since the text itself does not tell.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ScriptArray.h"
#include "data/DsGrid.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"
#include "data/DsTestSupport.h"
#include "data/DsText.h"
#include "data/Stream.h"

namespace
{

class DsTextTest : public DsTest
{
};

// A record is a kind word and then its payload: a real has 8 bytes, so 1.0 (0x3FF0000000000000) is
// written 000000000000F03F, and a string has a length word and its bytes. The empty string still
// writes its length, 0. The grid puts width and height before its cells, and the priority queue
// puts an element's priority before its value.
TEST_F(DsTextTest, WorkedExamplesOfTheStreamForms)
{
    CDS_List list;
    list.Add(R(1));
    list.Add(S("a"));
    EXPECT_EQ("2D010000"
              "02000000"
              "00000000"
              "000000000000F03F"
              "01000000"
              "01000000"
              "61",
              TextForm(list));

    CDS_Stack stack;
    EXPECT_EQ("65000000"
              "00000000",
              TextForm(stack));

    CDS_Grid grid(2, 1);
    grid.SetCell(0, 0, R(5));
    grid.SetCell(1, 0, S(""));
    EXPECT_EQ("59020000"
              "02000000"
              "01000000"
              "00000000"
              "0000000000001440"
              "01000000"
              "00000000",
              TextForm(grid));

    CDS_Priority priority;
    priority.Add(S("x"), R(2));
    EXPECT_EQ("F5010000"
              "01000000"
              "00000000"
              "0000000000000040"
              "01000000"
              "01000000"
              "78",
              TextForm(priority));
}

TEST_F(DsTextTest, WorkedExamplesOfTheMapForm)
{
    struct Case
    {
        ScriptValue key, value;
        const char* text;
    } cases[] = {
        {S("a"), R(1), "1:61:3FF0"}, {R(1), S("b"), "2:3FF0:62"},
        {S("a"), R(0), "1:61:"},     {S("a"), R(0.5), "1:61:3FE0"},
        {R(-2), R(0), "0:C0:"},      {S("k"), ScriptValue::Bool(true), "1:6B:3FF0"},
    };
    for (Case& c : cases)
    {
        CDS_Map map;
        map.Add(c.key, c.value);
        EXPECT_EQ(c.text, TextForm(map));
        CDS_Map back;
        back.ReadText(c.text, false);
        ASSERT_EQ(1, back.Size());
        CDS_MapPair* pair = back.FindFirst();
        // Non-strings come back as reals from their payload bytes.
        EXPECT_EQ(c.key.kind == VALUE_KIND_STRING ? VALUE_KIND_STRING : VALUE_KIND_REAL, pair->key.kind);
        EXPECT_EQ(c.value.kind == VALUE_KIND_STRING ? VALUE_KIND_STRING : VALUE_KIND_REAL, pair->value.kind);
        if (c.value.kind != VALUE_KIND_STRING)
        {
            // Comparing the raw payload shows that the bool true, whose kind is lost, returns as
            // the real 1.0.
            EXPECT_EQ(c.value.v64, pair->value.v64) << c.text;
        }
        c.key.Clear();
        c.value.Clear();
    }
    CDS_Map empty;
    EXPECT_EQ("", TextForm(empty));
}

TEST_F(DsTextTest, MapReadingEmptiesRepeatsAndStopsAtTheEnd)
{
    CDS_Map map;
    map.Add(S("old"), R(1));
    // For a map the empty text is valid and means no entries, so the old one goes.
    map.ReadText("", false);
    EXPECT_EQ(0, map.Size());

    map.ReadText("1:61:3FF0,1:61:4000", false);
    // Reading does not merge repeated keys: both entries stay, and a search finds the first, 1.0,
    // rather than the second, 2.0 (4000).
    EXPECT_EQ(2, map.Size());
    ScriptValue key = S("a");
    EXPECT_EQ(1.0, map.Find(key)->value.real);
    key.Clear();

    // Not the writer's form: nothing is read past the end of the text.
    for (const char* text : {"1", "1:", "3:6", "1:61:3FF0,", "9::::,,,:", "1:61:0102030405060708090A", "x"})
    {
        CDS_Map other;
        // Even a malformed text is answered with true, so a caller cannot use the result of a map
        // read to detect damage.
        EXPECT_TRUE(other.ReadText(text, false)) << text;
    }
}

TEST_F(DsTextTest, EveryKindRoundTripsByteForByte)
{
    CDS_Queue queue;
    for (int i = 0; i < 20; ++i)
        queue.Enqueue(R(i));
    for (int i = 0; i < 3; ++i)
        queue.Dequeue();
    // Three dequeues are too few to compact, so the head stays at 3. The header, tail, head and
    // slot count take 8 digits each, which makes the 32 characters compared below.
    std::string text = TextForm(queue);
    // tail 20, head 3, 32 slots
    EXPECT_EQ("C9000000"
              "14000000"
              "03000000"
              "20000000",
              text.substr(0, 32));
    CDS_Queue back;
    ASSERT_TRUE(back.ReadText(text.c_str(), false));
    EXPECT_EQ(17, back.Size());
    EXPECT_EQ(3.0, back.Head()->real);
    // Equal texts mean that the positions and the slot count were restored too, not just the 17
    // live elements.
    EXPECT_EQ(text, TextForm(back));

    CDS_Stack stack;
    stack.Push(R(7));
    stack.Push(S("top"));
    CDS_Stack stackBack;
    ASSERT_TRUE(stackBack.ReadText(TextForm(stack).c_str(), false));
    EXPECT_EQ(TextForm(stack), TextForm(stackBack));
    EXPECT_STREQ("top", stackBack.Top()->GetText());

    CDS_Grid grid(3, 2);
    grid.SetCell(2, 1, S("corner"));
    grid.SetCell(1, 0, R(-4.25));
    CDS_Grid gridBack(0, 0);
    ASSERT_TRUE(gridBack.ReadText(TextForm(grid).c_str(), false));
    EXPECT_EQ(TextForm(grid), TextForm(gridBack));
    EXPECT_STREQ("corner", gridBack.Cell(2, 1).GetText());

    CDS_Priority priority;
    priority.Add(S("low"), R(1));
    priority.Add(S("high"), R(9));
    CDS_Priority priorityBack;
    ASSERT_TRUE(priorityBack.ReadText(TextForm(priority).c_str(), false));
    EXPECT_EQ(TextForm(priority), TextForm(priorityBack));
    EXPECT_STREQ("high", priorityBack.FindMax()->GetText());

    CDS_List list;
    ScriptValue array;
    array.MakeRealArray({1, 2});
    // A flat index combines row and column as row x 32000 + column, so 32000 is row 1, column 0,
    // and the array gains a second row.
    ScriptValue::SetIndexed(array, S("row two"), 32000);
    list.Add(array);
    // The list must keep the array alive by itself, as it is written only after this.
    array.Clear();
    CDS_List listBack;
    ASSERT_TRUE(listBack.ReadText(TextForm(list).c_str(), false));
    EXPECT_EQ(TextForm(list), TextForm(listBack));
    ASSERT_EQ(VALUE_KIND_ARRAY, listBack.GetAt(0)->kind);
    EXPECT_EQ(2, listBack.GetAt(0)->arr->rowCount);
    EXPECT_STREQ("row two", listBack.GetAt(0)->arr->rows[1].items[0].GetText());
}

TEST_F(DsTextTest, HeadersMustMatch)
{
    CDS_Stack stack;
    stack.Push(R(1));
    std::string text = TextForm(stack);
    CDS_List list;
    list.Add(S("kept"));
    // A stack's text starts with another header word than a list's, so it is refused before
    // anything is emptied.
    EXPECT_FALSE(list.ReadText(text.c_str(), false));
    EXPECT_STREQ("kept", list.GetAt(0)->GetText());
    CDS_Stack other;
    EXPECT_TRUE(other.ReadText(text.c_str(), false));
    EXPECT_EQ(1, other.Size());
    // Unlike the map, these forms need a header, so an empty text is refused just as null is.
    EXPECT_FALSE(other.ReadText("", false));
    EXPECT_FALSE(other.ReadText(nullptr, false));
}

// In these records only reals, strings and arrays carry a payload. The other kinds write their
// kind word alone, so 7, 9 and true come back with the right kind but the value 0.
TEST_F(DsTextTest, PayloadLessKindsAndLegacyRecords)
{
    CDS_List list;
    list.Add(ScriptValue::Bool(true));
    list.Add(ScriptValue::Int32(7));
    list.Add(ScriptValue::Int64(9));
    list.Add(ScriptValue::Undefined());
    CDS_List back;
    ASSERT_TRUE(back.ReadText(TextForm(list).c_str(), false));
    uint32_t kinds[] = {VALUE_KIND_BOOL, VALUE_KIND_INT32, VALUE_KIND_INT64, VALUE_KIND_UNDEFINED};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kinds[i], back.GetAt(i)->kind);
        EXPECT_EQ(0, back.GetAt(i)->v64);
    }

    // Legacy: kind, real and text always present.
    CDS_List legacy;
    ASSERT_TRUE(legacy.ReadText("2D010000"
                                "02000000"
                                "00000000"
                                "0000000000000440"
                                "00000000"
                                "01000000"
                                "0000000000000000"
                                "03000000616263",
                                true));
    // The first record is kind 0, real 2.5 and text length 0; the second is kind 1, an unused real
    // and the 3 bytes of abc. Each legacy record has all three fields whatever its kind.
    EXPECT_EQ(2.5, legacy.GetAt(0)->real);
    EXPECT_STREQ("abc", legacy.GetAt(1)->GetText());
}

TEST_F(DsTextTest, DamagedTextsAreRefusedOrReadSafely)
{
    CDS_List list;
    list.Add(S("kept"));
    // Counts that the text cannot hold, and negative counts, change nothing.
    for (const char* text : {"2D010000FFFFFF7F", "2D010000FFFFFFFF", "2D01000002000000000000"})
    {
        // The counts are 2147483647, -1 and 2. The last fails because only 3 bytes follow, while
        // two records need at least a 4-byte kind word each.
        EXPECT_FALSE(list.ReadText(text, false)) << text;
        EXPECT_EQ(1, list.Size());
    }
    CDS_Grid grid(1, 1);
    // 65535 x 65535 cells are claimed with no bytes behind them; the next text has a width of -1.
    EXPECT_FALSE(grid.ReadText("59020000FFFF0000FFFF0000", false));
    EXPECT_FALSE(grid.ReadText("59020000FFFFFFFF01000000", false));
    CDS_Queue queue;
    // The positions must satisfy head <= tail <= slots. Here the tail is 5 with a single slot, and
    // in the next text the head, 2, lies past the tail, 1.
    EXPECT_FALSE(queue.ReadText("C9000000"
                                "05000000"
                                "00000000"
                                "01000000"
                                "0000000000000000000000000000000000000000",
                                false));
    EXPECT_FALSE(queue.ReadText("C9000000"
                                "01000000"
                                "02000000"
                                "02000000"
                                "0000000000000000000000000000000000000000",
                                false));

    // A nested mark reads back without its mark: the list owns nothing.
    ASSERT_TRUE(list.ReadText("2D010000"
                              "01000000"
                              "00000040",
                              false));
    // The word is 0x40000000, a real with a mark bit. Keeping the mark would let a text name a
    // structure as the list's own.
    EXPECT_EQ(VALUE_KIND_REAL, list.GetAt(0)->kind);
    // A string or array kind word with mark bits brought no payload.
    ASSERT_TRUE(list.ReadText("2D010000"
                              "02000000"
                              "01000080"
                              "02000001",
                              false));
    // The words are 0x80000001 and 0x01000002, a string and an array with extra bits. With no
    // payload to read they become undefined, so no value claims a text or array it does not have.
    EXPECT_EQ(VALUE_KIND_UNDEFINED, list.GetAt(0)->kind);
    EXPECT_EQ(VALUE_KIND_UNDEFINED, list.GetAt(1)->kind);
    // An array whose row count runs past the text becomes an empty array.
    ASSERT_TRUE(list.ReadText("2D010000"
                              "01000000"
                              "02000000"
                              "FFFFFF00",
                              false));
    // The row count read is 0x00FFFFFF, about 16.7 million, with nothing behind it.
    EXPECT_EQ(0, list.GetAt(0)->arr->rowCount);
}

// The first size needs (2^31 - 1)^2 x 4 bytes, just under 2^64 and so beyond a signed 64-bit
// number. A size with one side 0 needs no storage and is accepted, however long the other side is.
TEST_F(DsTextTest, ImpossibleGridSizesChangeNothingAndSizesWithoutCellsCostNothing)
{
    CDS_Grid grid(2, 1);
    grid.SetCell(0, 0, R(5));
    // width x height x 4 bytes passes 64 bits: the text is refused and the grid kept.
    EXPECT_FALSE(grid.ReadText("59020000"
                               "FFFFFF7F"
                               "FFFFFF7F",
                               false));
    ASSERT_EQ(2, grid.Width());
    ASSERT_EQ(1, grid.Height());
    EXPECT_EQ(5.0, grid.Cell(0, 0).real);

    // A grid as wide or as tall as the count allows but without cells: every
    // walk over it is bounded by the cells, of which there are none.
    for (const char* text : {"59020000"
                             "FFFFFF7F"
                             "00000000",
                             "59020000"
                             "00000000"
                             "FFFFFF7F"})
    {
        SCOPED_TRACE(text);
        ASSERT_TRUE(grid.ReadText(text, false));
        // One side is 0 and the other 0x7FFFFFFF, so the sum checks both texts with one line.
        EXPECT_EQ(0x7FFFFFFF, grid.Width() + grid.Height());
        EXPECT_EQ(text, TextForm(grid));
        ScriptValue answer;
        grid.GetSum(answer, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
        EXPECT_EQ(0.0, answer.real);
        grid.ValueExists(answer, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, R(0));
        EXPECT_EQ(0.0, answer.real);
        // These three calls have no result to check: the test passes if they return promptly and
        // touch no cell. A walk over the stated width or height would take some two billion steps.
        grid.OperateRegion(GRID_OP_ADD, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, R(1));
        grid.OperateDisk(GRID_OP_ADD, 0, 0, 1e9, R(1));
        grid.OperateGridRegion(GRID_OP_SET, &grid, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0);
    }
}

TEST_F(DsTextTest, BuiltInsWriteAndReadTextForms)
{
    double l = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(l), R(1), S("a")});
    EXPECT_EQ("2D010000"
              "02000000"
              "00000000"
              "000000000000F03F"
              "01000000"
              "01000000"
              "61",
              CallBuiltIn("ds_list_write", {R(l)}).Text());
    double m = CallBuiltIn("ds_map_create").Real();
    CallBuiltIn("ds_map_read", {R(m), S("1:61:3FF0")});
    EXPECT_EQ(1.0, CallBuiltIn("ds_map_find_value", {R(m), S("a")}).Real());
    EXPECT_EQ("1:61:3FF0", CallBuiltIn("ds_map_write", {R(m)}).Text());
    double s = CallBuiltIn("ds_stack_create").Real();
    // The text is a count of 1 and then one record, kind 0 with the real 3.0 (0x4008000000000000).
    CallBuiltIn("ds_stack_read", {R(s), S("6500000001000000000000000000000000000840")});
    EXPECT_EQ(3.0, CallBuiltIn("ds_stack_pop", {R(s)}).Real());
    // Legacy only with exactly three arguments.
    double q = CallBuiltIn("ds_queue_create").Real();
    // Tail 1, head 0 and one slot, followed by a legacy record: kind 0, real 1.0, text length 0.
    CallBuiltIn("ds_queue_read", {R(q),
                                  S("C9000000010000000000000001000000"
                                    "00000000000000000000F03F00000000"),
                                  R(1)});
    EXPECT_EQ(1.0, CallBuiltIn("ds_queue_dequeue", {R(q)}).Real());
    CallBuiltIn("ds_list_write", {R(99)});
    EXPECT_TRUE(Missing());
}

TEST_F(DsTextTest, ReadBuiltInsFollowTheirKindsHandleAndLegacyRules)
{
    // Two values in the legacy record form (kind, real, text length): read
    // as legacy the top is 1, read as current records it is 0.
    const char* legacyStack = "65000000"
                              "02000000"
                              "00000000"
                              "0000000000000440"
                              "00000000"
                              "00000000"
                              "000000000000F03F"
                              "00000000";
    double s = CallBuiltIn("ds_stack_create").Real();
    CallBuiltIn("ds_stack_read", {R(s), S(legacyStack), R(0.7)}); // a whole number above 0: 0.7 is not
    // Read as current records, the first value's text length is taken for the second's kind word.
    // The 8 bytes after it, the true kind word and the zero low half of 1.0, then give 0.
    EXPECT_EQ(0.0, CallBuiltIn("ds_stack_top", {R(s)}).Real());
    CallBuiltIn("ds_stack_read", {R(s), S(legacyStack), R(1)});
    EXPECT_EQ(1.0, CallBuiltIn("ds_stack_top", {R(s)}).Real());
    // ds_priority_read takes the flag as a truth value: 0.7 is legacy.
    double p = CallBuiltIn("ds_priority_create").Real();
    CallBuiltIn("ds_priority_read", {R(p),
                                     S("F5010000"
                                       "01000000"
                                       "00000000"
                                       "0000000000001440"
                                       "00000000"
                                       "00000000"
                                       "0000000000000440"
                                       "00000000"),
                                     R(0.7)});
    // The legacy records are priority 5 and value 2.5. Read as current ones, the value would come
    // out as 0, so 2.5 shows that the flag 0.7 was taken as true.
    EXPECT_EQ(2.5, CallBuiltIn("ds_priority_find_max", {R(p)}).Real());
    EXPECT_EQ(5.0, CallBuiltIn("ds_priority_find_priority", {R(p), R(2.5)}).Real());

    // ds_map_read checks its handle's type but rounds it: 0.6 names map 1.
    CallBuiltIn("ds_map_create");
    // The tables start empty for each test, so the two maps get handles 0 and 1. Cutting 0.6 down
    // instead of rounding it would fill map 0, which the second size check rules out.
    double m = CallBuiltIn("ds_map_create").Real();
    CallBuiltIn("ds_map_read", {R(0.6), S("1:61:3FF0")});
    EXPECT_EQ(1.0, CallBuiltIn("ds_map_size", {R(m)}).Real());
    EXPECT_EQ(0.0, CallBuiltIn("ds_map_size", {R(0)}).Real());
    CallBuiltIn("ds_map_read", {ScriptValue::Undefined(), S("1:62:3FF0")});
    EXPECT_TRUE(Reported("ds_map_read argument 1 incorrect type"));
}

} // namespace
