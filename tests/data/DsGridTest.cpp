/*
 * Exercises CDS_Grid directly, without handles or the function table, on small grids whose results
 * can be worked out by hand. Cells are filled, one operation is run, and the cells or the result
 * holder are read back. The cases settle how rectangles and disks pick cells, how reals and text
 * mix, the scan order of searches, and what overlapping copies, resizing, sorting and shuffling
 * leave behind. Console lines matter only for the access that names a cell outside the grid.
 */
#include "data/DsGrid.h"

#include "DsTestSupport.h"

namespace
{

class DsGridTest : public DsTest
{
};

// The cells a region operation covered, as "x,y" in the order visited.
std::string Marked(CDS_Grid& g)
{
    std::string out;
    for (int x = 0; x < g.Width(); ++x)
    {
        for (int y = 0; y < g.Height(); ++y)
        {
            // New cells hold 0 and the operation writes 1, so nonzero means covered. The order of
            // the list comes from these loops, x outside and y inside, not from the operation.
            if (g.Cell(x, y).real != 0.0) out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    return out;
}

TEST_F(DsGridTest, RegionsClampAndDisksTestCellCoordinates)
{
    // For a rectangle a to d are the two corners; for a disk they are the centre and the radius,
    // with d unused. Corners 5,5 and -3,2 are put in order and clamped to x 0..3 and y 2..3. A
    // rectangle wholly outside covers nothing instead of sticking to the edge. A disk includes
    // cells at exactly the radius, such as (1,2) around (2,2) with radius 1, and a negative radius
    // covers none.
    struct Case
    {
        int w, h;
        bool disk;
        double a, b, c, d;
        const char* cells;
    } cases[] = {
        {4, 4, false, 5, 5, -3, 2, "(0,2)(0,3)(1,2)(1,3)(2,2)(2,3)(3,2)(3,3)"},
        {4, 4, false, 1, 1, 1, 1, "(1,1)"},
        {4, 4, false, 9, 9, 5, 5, ""},
        {4, 4, true, 1.5, 1.5, 1, 0, "(1,1)(1,2)(2,1)(2,2)"},
        {5, 5, true, 2, 2, 1, 0, "(1,2)(2,1)(2,2)(2,3)(3,2)"},
        {3, 3, true, 0, 0, 1, 0, "(0,0)(0,1)(1,0)"},
        {3, 3, true, 0, 0, -1, 0, ""},
    };
    for (const Case& c : cases)
    {
        CDS_Grid g(c.w, c.h);
        if (c.disk)
            g.OperateDisk(GRID_OP_SET, c.a, c.b, c.c, R(1));
        else
            g.OperateRegion(GRID_OP_SET, int(c.a), int(c.b), int(c.c), int(c.d), R(1));
        EXPECT_EQ(Marked(g), c.cells) << c.a << "," << c.b << "," << c.c;
    }
}

TEST_F(DsGridTest, CellOperationsByKind)
{
    CDS_Grid g(3, 1);
    g.SetCell(0, 0, S("a"));
    g.SetCell(1, 0, S("s"));
    g.SetCell(2, 0, S("m"));
    // Adding text to text joins it, adding a real to text replaces the text with the real, and
    // multiplying text by a real leaves it as it was.
    GridCell_Apply(GRID_OP_ADD, g.Cell(0, 0), S("b"));
    GridCell_Apply(GRID_OP_ADD, g.Cell(1, 0), R(3));
    GridCell_Apply(GRID_OP_MULTIPLY, g.Cell(2, 0), R(3));
    EXPECT_STREQ(g.Cell(0, 0).GetText(), "ab");
    EXPECT_EQ(g.Cell(1, 0).real, 3.0);
    EXPECT_STREQ(g.Cell(2, 0).GetText(), "m");
    // The cell that was text now counts as a number: (3 + 2) * 4 = 20.
    GridCell_Apply(GRID_OP_ADD, g.Cell(1, 0), R(2));
    GridCell_Apply(GRID_OP_MULTIPLY, g.Cell(1, 0), R(4));
    EXPECT_EQ(g.Cell(1, 0).real, 20.0);

    std::string longText(1500, 'q');
    g.SetCell(0, 0, S("ab"));
    GridCell_Apply(GRID_OP_ADD, g.Cell(0, 0), S(longText.c_str()));
    // The joined text would be 1502 characters and is cut to 1023.
    EXPECT_EQ(std::string(g.Cell(0, 0).GetText()).size(), 1023u);
}

TEST_F(DsGridTest, QueriesOverRectangles)
{
    CDS_Grid g(3, 1);
    g.SetCell(0, 0, R(3));
    g.SetCell(1, 0, S("x"));
    g.SetCell(2, 0, R(7));
    ScriptValue r;
    g.GetMax(r, 0, 0, 2, 0);
    EXPECT_EQ(r.real, 7.0);
    g.GetMin(r, 0, 0, 2, 0);
    EXPECT_EQ(r.real, 3.0);
    g.GetSum(r, 0, 0, 2, 0);
    EXPECT_EQ(r.real, 10.0);
    // The text cell does not count towards the mean: 10 / 2 = 5, not 10 / 3.
    g.GetMean(r, 0, 0, 2, 0);
    EXPECT_EQ(r.real, 5.0);
    // With no real in the rectangle the mean is 0, so there is no division by a count of zero.
    g.GetMean(r, 1, 0, 1, 0);
    EXPECT_EQ(r.real, 0.0);

    g.SetCell(0, 0, S("x"));
    g.SetCell(1, 0, R(3));
    g.SetCell(2, 0, S("y"));
    g.GetMax(r, 0, 0, 2, 0);
    EXPECT_STREQ(r.GetText(), "y");
    r.Clear();
    r = S("untouched");
    g.GetMax(r, 5, 5, 6, 6); // no cell: the holder stays
    EXPECT_STREQ(r.GetText(), "untouched");
    r.Clear();
}

TEST_F(DsGridTest, ValueSearchesScanColumnByColumn)
{
    CDS_Grid g(4, 3);
    // Both cells match, and (1,2) is found first because column 1 is scanned to its end before
    // column 3. A scan row by row would find (3,0).
    g.SetCell(3, 0, S("v"));
    g.SetCell(1, 2, S("v"));
    ScriptValue r;
    g.ValueX(r, 0, 0, 3, 2, S("v"));
    EXPECT_EQ(r.real, 1.0);
    g.ValueY(r, 0, 0, 3, 2, S("v"));
    EXPECT_EQ(r.real, 2.0);
    // Starting at column 2 leaves out (1,2), so this match is (3,0).
    g.ValueExists(r, 2, 0, 3, 2, S("v"));
    EXPECT_EQ(r.real, 1.0);
    g.ValueX(r, 0, 0, 3, 2, S("w"));
    EXPECT_EQ(r.real, -1.0);
    g.ValueDiskY(r, 3, 0, 0.5, S("v"));
    EXPECT_EQ(r.real, 0.0);
    g.ValueDiskExists(r, 0, 0, 1, S("v"));
    EXPECT_EQ(r.real, 0.0);
}

TEST_F(DsGridTest, GridRegionCopiesOntoItselfWithoutSmearing)
{
    // In the first case a, b, c move one to the right over their own source. Copying in place from
    // the left would spread the first letter and give "aaaa" instead of "aabc".
    struct Case
    {
        int x1, y1, x2, y2, dx, dy;
        const char* row0;
    } cases[] = {
        {0, 0, 2, 0, 1, 0, "aabc"},  {1, 0, 3, 0, 0, 0, "bcdd"},
        {0, 0, 3, 0, 2, 0, "abab"},  // clipped at the right edge
        {0, 0, 3, 0, -2, 0, "cdcd"}, // a negative corner trims the source
        {0, 0, 3, 1, 0, 1, "abcd"},  // row 0 copied down, row 0 unchanged
    };
    for (const Case& c : cases)
    {
        CDS_Grid g(4, 2);
        const char* letters[] = {"a", "b", "c", "d"};
        for (int x = 0; x < 4; ++x)
            g.SetCell(x, 0, S(letters[x]));
        g.OperateGridRegion(GRID_OP_SET, &g, c.x1, c.y1, c.x2, c.y2, c.dx, c.dy);
        std::string row;
        for (int x = 0; x < 4; ++x)
            row += g.Cell(x, 0).GetText();
        EXPECT_EQ(row, c.row0) << c.x1 << "," << c.dx;
        if (c.dy == 1)
        {
            // Source row 1 would land on row 2, outside the grid, so just row 0 arrives, one row
            // lower.
            EXPECT_STREQ(g.Cell(3, 1).GetText(), "d");
        }
    }
}

TEST_F(DsGridTest, GridRegionFromAnotherGridAdds)
{
    CDS_Grid a(2, 2), b(3, 3);
    a.Clear(R(2));
    b.Clear(R(1));
    // Only source cell (0,0) fits at (2,2), giving 1 + 2 = 3; the others fall outside b and are
    // dropped.
    b.OperateGridRegion(GRID_OP_ADD, &a, 0, 0, 1, 1, 2, 2);
    EXPECT_EQ(b.Cell(2, 2).real, 3.0);
    EXPECT_EQ(b.Cell(1, 1).real, 1.0);
    b.OperateGridRegion(GRID_OP_MULTIPLY, &a, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(b.Cell(1, 1).real, 2.0);
    EXPECT_EQ(b.Cell(2, 1).real, 1.0);
}

TEST_F(DsGridTest, ResizeKeepsCoordinatesAndSetSizeZeroes)
{
    CDS_Grid g(3, 2);
    // The + 1 keeps (0,0) from being 0, so a kept cell can be told from a newly made one.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            g.SetCell(x, y, R(10 * x + y + 1));
    g.Resize(2, 4);
    EXPECT_EQ(g.Cell(1, 1).real, 12.0);
    EXPECT_EQ(g.Cell(0, 0).real, 1.0);
    EXPECT_EQ(g.Cell(1, 3).real, 0.0);
    EXPECT_EQ(g.Cell(0, 2).kind, VALUE_KIND_REAL);

    CDS_Grid copy(1, 1);
    copy.Assign(&g);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Cell(1, 1).real, 12.0);
    // One empty side leaves no cells, and the cell pointer is then null. A negative width below is
    // taken as 0.
    g.SetSize(0, 3);
    EXPECT_EQ(g.Cells(), nullptr);
    CDS_Grid negative(-2, 5);
    EXPECT_EQ(negative.Width(), 0);
}

TEST_F(DsGridTest, SortMovesWholeRowsWithNonRealsFirst)
{
    CDS_Grid g(2, 3);
    g.SetCell(0, 0, R(2));
    g.SetCell(0, 1, S("a"));
    g.SetCell(0, 2, R(1));
    // Column 1 records the original row number, which shows whether the whole row moved with its
    // key.
    for (int y = 0; y < 3; ++y)
        g.SetCell(1, y, R(y));
    g.Sort(0, 1);
    EXPECT_STREQ(g.Cell(0, 0).GetText(), "a");
    EXPECT_EQ(g.Cell(1, 0).real, 1.0);
    EXPECT_EQ(g.Cell(0, 1).real, 1.0);
    EXPECT_EQ(g.Cell(1, 1).real, 2.0);
    EXPECT_EQ(g.Cell(0, 2).real, 2.0);
    // Sorting downwards is the exact reverse here, so the text goes last.
    g.Sort(0, -1);
    EXPECT_EQ(g.Cell(0, 0).real, 2.0);
    EXPECT_STREQ(g.Cell(0, 2).GetText(), "a");
    g.Sort(7, 1); // no such column
    EXPECT_EQ(g.Cell(0, 0).real, 2.0);

    // Keys that order inconsistently must still leave every row in place once.
    CDS_Grid odd(1, 40);
    for (int y = 0; y < 40; ++y)
        odd.SetCell(0, y, y % 3 ? ScriptValue::Undefined() : R(y));
    odd.Sort(0, 1);
    double sum = 0;
    for (int y = 0; y < 40; ++y)
        sum += odd.Cell(0, y).kind == VALUE_KIND_REAL ? odd.Cell(0, y).real : 0;
    // Each real row holds a different number, so a lost or doubled row would change the total.
    EXPECT_EQ(sum, 0 + 3 + 6 + 9 + 12 + 15 + 18 + 21 + 24 + 27 + 30 + 33 + 36 + 39);
}

TEST_F(DsGridTest, ShuffleDrawsFourTimesPerStep)
{
    CDS_Grid g(3, 2);
    for (int i = 0; i < 6; ++i)
        g.Cells()[i] = R(i);
    Random_SetSeed(3);
    g.Shuffle();
    uint32_t after = Random_Next();
    Random_SetSeed(3);
    // Replays the expected draws from the same seed: 8 * 6 = 48 steps for six cells, with two
    // columns and two rows drawn in each. If Shuffle drew more or fewer numbers, the next one
    // would differ and later random results in a program would shift.
    for (int i = 0; i < 8 * 6; ++i)
    {
        Random_IntBelow(3);
        Random_IntBelow(3);
        Random_IntBelow(2);
        Random_IntBelow(2);
    }
    EXPECT_EQ(Random_Next(), after);
    double sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += g.Cells()[i].real;
    EXPECT_EQ(sum, 15.0);
}

TEST_F(DsGridTest, OperateAtOutsideLogsAndWritesNothing)
{
    CDS_Grid g(2, 2);
    // The first argument is the handle named in the log line; no grid is looked up by it.
    g.OperateAt(4, GRID_OP_ADD, -1, 0, R(1));
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0], "Grid 4, index out of bounds writing [-1,0] - size is [2,2]\n");
    g.OperateAt(4, GRID_OP_ADD, 1, 1, R(5));
    EXPECT_EQ(g.Cell(1, 1).real, 5.0);
    EXPECT_EQ(console.lines.size(), 1u);
}

} // namespace
