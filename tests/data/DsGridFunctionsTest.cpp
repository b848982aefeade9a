// The ds_grid_* built-ins through the function table.

#include "DsTestSupport.h"

namespace
{

// Calls go by function name through CallBuiltIn, so argument conversion and handle lookup are
// tested along with the grid itself. Two kinds of failure are kept apart throughout: a handle that
// names no grid shows in Missing(), while a cell outside a live grid shows as a console line.
class DsGridFunctionsTest : public DsTest
{
  protected:
    double MakeGrid(double w, double h)
    {
        // Three 1x1 grids take handles 0 to 2 first, so the grid under test has a handle that
        // cannot be confused with a zero answer or the first slot. This relies on no grid existing
        // yet when a test calls it.
        for (int i = 0; i < 3; ++i)
            CallBuiltIn("ds_grid_create", {R(1), R(1)});
        return CallBuiltIn("ds_grid_create", {R(w), R(h)}).Real(); // handle 3
    }
};

TEST_F(DsGridFunctionsTest, OutOfBoundsAccessLogsAndAnswersUndefined)
{
    double g = MakeGrid(10, 10);
    // With a width of 10 the last column is 9, so x = 10 is the first one outside.
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(10), R(0)}).kind, VALUE_KIND_UNDEFINED);
    CallBuiltIn("ds_grid_set", {R(g), R(-1), R(5), R(7)});
    CallBuiltIn("ds_grid_add", {R(g), R(0), R(10), R(1)});
    // One line per refused call. The read logs the same "writing" wording as the two writes, so
    // the text does not tell which kind of access failed.
    ASSERT_EQ(console.lines.size(), 3u);
    EXPECT_EQ(console.lines[0], "Grid 3, index out of bounds writing [10,0] - size is [10,10]\n");
    EXPECT_EQ(console.lines[1], "Grid 3, index out of bounds writing [-1,5] - size is [10,10]\n");
    EXPECT_EQ(console.lines[2], "Grid 3, index out of bounds writing [0,10] - size is [10,10]\n");
    // The sum over the whole grid is still 0, so neither the 7 nor the 1 landed in some
    // neighbouring cell.
    EXPECT_EQ(CallBuiltIn("ds_grid_get_sum", {R(g), R(0), R(0), R(9), R(9)}).Real(), 0.0);
    // Even the form that answers with the new value gives undefined when there is no cell to
    // write.
    EXPECT_EQ(CallBuiltIn("ds_grid_set_pre", {R(g), R(10), R(10), R(1)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_FALSE(Missing());
    // Handles 0 to 3 are live here, so 9 names no grid. The answer is undefined as for a bad cell,
    // but this time the missing report is raised.
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(9), R(0), R(0)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_TRUE(Missing());
}

// Each side of a grid, and 0 with the missing report for a handle that
// names none, whichever answer the result held before the call.
TEST_F(DsGridFunctionsTest, SidesAnswerTheGridsOrZeroWithTheReport)
{
    const double g = MakeGrid(4, 7);
    // This grid gets the handle after g and is destroyed at once, which gives the cases below a
    // handle that was live and no longer is, beside 9 and -1, which were not handed out here.
    CallBuiltIn("ds_grid_create", {R(2), R(2)});
    CallBuiltIn("ds_grid_destroy", {R(g + 1)});
    // Handle 0 is one of the 1x1 grids from MakeGrid, hence the width of 1. The handle g + 0.9 is
    // 3.9 and truncates to 3, so it still reaches the 4 by 7 grid.
    const struct
    {
        const char* function;
        double handle;
        double expected;
        bool missing;
    } kCases[] = {
        {"ds_grid_width", g, 4.0, false},    {"ds_grid_height", g, 7.0, false},
        {"ds_grid_width", 0.0, 1.0, false},  {"ds_grid_height", g + 0.9, 7.0, false},
        {"ds_grid_width", g + 1, 0.0, true}, {"ds_grid_height", g + 1, 0.0, true},
        {"ds_grid_width", 9.0, 0.0, true},   {"ds_grid_height", -1.0, 0.0, true},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(std::string(test.function) + " of " + std::to_string(test.handle));
        int index = -1;
        ASSERT_TRUE(Function_Find(test.function, &index));
        // The result starts once as undefined and once holding text, so a routine that leaves it
        // untouched on the missing path fails the kind check.
        for (const char* before : {"", "held text"})
        {
            ScriptValue result = before[0] != '\0' ? ScriptValue::String(before) : ScriptValue::Undefined();
            ScriptValue args[] = {ScriptValue::Real(test.handle)};
            // The routine is called straight from its record because the test has to choose what
            // the result holds before the call.
            Function_Record(index)->routine(result, nullptr, nullptr, 1, args);
            EXPECT_EQ(result.kind, VALUE_KIND_REAL);
            EXPECT_EQ(result.real, test.expected);
            EXPECT_EQ(Missing(), test.missing);
            result.Free();
        }
    }
}

TEST_F(DsGridFunctionsTest, SetterForms)
{
    double g = MakeGrid(2, 2);
    // The post form answers the value from before the write, here the 0 of a new cell, while the
    // pre form below answers the value just written.
    EXPECT_EQ(CallBuiltIn("ds_grid_set_post", {R(g), R(0), R(0), R(5)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(0), R(0)}).Real(), 5.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_set_pre", {R(g), R(0), R(0), R(6)}).Real(), 6.0);
    // The cell holds 6 at this point: 6 * 2 = 12, then 12 + 1 = 13.
    CallBuiltIn("ds_grid_multiply", {R(g), R(0), R(0), R(2)});
    CallBuiltIn("ds_grid_add", {R(g), R(0), R(0), R(1)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(0), R(0)}).Real(), 13.0);
}

// Real handles and coordinates truncate toward zero, inside the grid and at
// its edges, for the reads and the writes alike.
TEST_F(DsGridFunctionsTest, CellsAreNamedByTruncatedReals)
{
    const double g = MakeGrid(3, 2);
    // Each cell holds 10 * x + y, so a value read back tells which cell was reached: 21 is (2,1).
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            CallBuiltIn("ds_grid_set", {R(g), R(x), R(y), R(10 * x + y)});
    // -0.5 truncates to 0 and is inside, where rounding down would give -1 and miss. -1.5
    // truncates to -1 and is outside. (1.9, 0.2) is cell (1,0), which holds 10.
    const struct
    {
        double handle, x, y;
        double found; // -1: no cell, the line logged
    } cases[] = {
        {g, 2, 1, 21}, {g + 0.9, 1.9, 0.2, 10}, {g, -0.5, 1.7, 1}, {g, 3, 0, -1},
        {g, 0, 2, -1}, {g, -1.5, 0, -1},        {g, 2.99, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        console.lines.clear();
        HeldValue got = CallBuiltIn("ds_grid_get", {R(c.handle), R(c.x), R(c.y)});
        EXPECT_EQ(got.kind, c.found < 0 ? VALUE_KIND_UNDEFINED : VALUE_KIND_REAL);
        if (c.found >= 0)
        {
            EXPECT_EQ(got.real, c.found);
        }
        CallBuiltIn("ds_grid_set", {R(c.handle), R(c.x), R(c.y), R(c.found + 100)});
        // A missing cell logs twice, once for the read and once for the write.
        EXPECT_EQ(console.lines.size(), c.found < 0 ? 2u : 0u);
        if (c.found >= 0)
        {
            // The read back uses coordinates truncated by the test itself, so a write that went to
            // a different cell than the read is noticed.
            EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(int(c.x)), R(int(c.y))}).Real(), c.found + 100);
            // The old value is put back so that later cases still find the 10 * x + y pattern.
            CallBuiltIn("ds_grid_set", {R(g), R(int(c.x)), R(int(c.y)), R(c.found)});
        }
    }
    EXPECT_FALSE(Missing());
}

TEST_F(DsGridFunctionsTest, ResizeRefusesEmptyDimensionsFatally)
{
    double g = MakeGrid(3, 3);
    CallBuiltIn("ds_grid_set", {R(g), R(0), R(0), R(4)});
    // One zero side is enough for refusal, though the other is valid. The grid must keep its old
    // size and cells, which the width of 3 and the surviving 4 confirm.
    CallBuiltIn("ds_grid_resize", {R(g), R(0), R(5)});
    EXPECT_TRUE(g_Error.errorAborting);
    EXPECT_TRUE(Reported("Error: Can not resize a grid with a dimension of <=0"));
    EXPECT_EQ(CallBuiltIn("ds_grid_width", {R(g)}).Real(), 3.0);
    CallBuiltIn("ds_grid_resize", {R(g), R(1), R(1)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(0), R(0)}).Real(), 4.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_height", {R(g)}).Real(), 1.0);
    CallBuiltIn("ds_grid_destroy", {R(g)});
    EXPECT_EQ(CallBuiltIn("ds_grid_width", {R(g)}).Real(), 0.0);
    EXPECT_TRUE(Missing());
}

TEST_F(DsGridFunctionsTest, RegionsDisksQueriesAndSort)
{
    double g = MakeGrid(4, 4);
    // The region sets four cells to 2, and the add, given its corners in reverse, makes them 3.
    // The disk of radius 1 around (0,0) then reaches (0,0), (0,1) and (1,0), making them 30, but
    // not (1,1) at distance 1.41, which stays 3. The last two disks cover a single cell each.
    CallBuiltIn("ds_grid_set_region", {R(g), R(0), R(0), R(1), R(1), R(2)});
    CallBuiltIn("ds_grid_add_region", {R(g), R(1), R(1), R(0), R(0), R(1)});
    CallBuiltIn("ds_grid_multiply_disk", {R(g), R(0), R(0), R(1), R(10)});
    CallBuiltIn("ds_grid_add_disk", {R(g), R(3), R(3), R(0), R(1)});
    CallBuiltIn("ds_grid_set_disk", {R(g), R(3), R(0), R(0.5), R(8)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(0), R(0)}).Real(), 30.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(1), R(1)}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get_sum", {R(g), R(0), R(0), R(3), R(3)}).Real(),
              30 + 30 + 30 + 3 + 1 + 8);
    EXPECT_EQ(CallBuiltIn("ds_grid_get_max", {R(g), R(0), R(0), R(3), R(3)}).Real(), 30.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get_min", {R(g), R(1), R(1), R(1), R(1)}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get_mean", {R(g), R(0), R(0), R(1), R(0)}).Real(), 30.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get_disk_sum", {R(g), R(3), R(3), R(0)}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get_disk_max", {R(g), R(0), R(0), R(1)}).Real(), 30.0);
    // The disk around (1,1) also takes in (2,1) and (1,2), which are still 0.
    EXPECT_EQ(CallBuiltIn("ds_grid_get_disk_min", {R(g), R(1), R(1), R(1)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get_disk_mean", {R(g), R(3), R(0), R(0)}).Real(), 8.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_value_exists", {R(g), R(0), R(0), R(3), R(3), R(8)}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_value_x", {R(g), R(0), R(0), R(3), R(3), R(8)}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_value_y", {R(g), R(0), R(0), R(3), R(3), R(1)}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_value_disk_exists", {R(g), R(2), R(2), R(1), R(8)}).Real(), 0.0);
    // The only 3 is at (1,1), within distance 2 of the corner.
    EXPECT_EQ(CallBuiltIn("ds_grid_value_disk_x", {R(g), R(0), R(0), R(2), R(3)}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_value_disk_y", {R(g), R(0), R(0), R(2), R(3)}).Real(), 1.0);

    // Column 0 holds 30, 30, 0, 0. A last argument of 0 sorts downwards and keeps 30 in row 0; 1
    // sorts upwards and takes it to row 3.
    CallBuiltIn("ds_grid_sort", {R(g), R(0), R(0)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(0), R(0)}).Real(), 30.0);
    CallBuiltIn("ds_grid_sort", {R(g), R(0), R(1)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(0), R(3)}).Real(), 30.0);
    CallBuiltIn("ds_grid_shuffle", {R(g)});
    // Shuffling moves values about without changing them, so the total is still 102.
    EXPECT_EQ(CallBuiltIn("ds_grid_get_sum", {R(g), R(0), R(0), R(3), R(3)}).Real(), 102.0);
    EXPECT_FALSE(Missing());
}

TEST_F(DsGridFunctionsTest, GridRegionsBetweenGridsCheckBothHandles)
{
    double a = MakeGrid(2, 2);
    double b = CallBuiltIn("ds_grid_create", {R(3), R(3)}).Real();
    CallBuiltIn("ds_grid_clear", {R(a), R(2)});
    // The destination handle comes first, then the source. The 2s of a land on (1,1) to (2,2) of
    // b; the add makes (2,2) 2 + 2 = 4 and the multiply makes (1,1) 2 * 2 = 4.
    CallBuiltIn("ds_grid_set_grid_region", {R(b), R(a), R(0), R(0), R(1), R(1), R(1), R(1)});
    CallBuiltIn("ds_grid_add_grid_region", {R(b), R(a), R(0), R(0), R(0), R(0), R(2), R(2)});
    CallBuiltIn("ds_grid_multiply_grid_region", {R(b), R(a), R(0), R(0), R(0), R(0), R(1), R(1)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(b), R(1), R(1)}).Real(), 4.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(b), R(2), R(2)}).Real(), 4.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(b), R(0), R(0)}).Real(), 0.0);
    // The destination is live and only the source handle names nothing, so the report must come
    // from the second lookup.
    CallBuiltIn("ds_grid_set_grid_region", {R(b), R(42), R(0), R(0), R(1), R(1), R(0), R(0)});
    EXPECT_TRUE(Missing());
    // Copying takes over the size as well: a was 2 wide and becomes 3.
    CallBuiltIn("ds_grid_copy", {R(a), R(b)});
    EXPECT_EQ(CallBuiltIn("ds_grid_width", {R(a)}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn("ds_grid_write", {R(a)}).Text(), CallBuiltIn("ds_grid_write", {R(b)}).Text());
}

} // namespace
