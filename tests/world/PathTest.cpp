/*
 * Checks paths from their control points to the script built-ins that edit them. A path turns its
 * control points into a computed polyline, straight or smoothed, and its length, time and
 * positions are measured along that line, so the tests edit one and check that the other follows.
 * Point speeds are percentages: at 100 the time equals the length. Paths live in a global list
 * that is set up and freed around each test, and captured game output shows which errors were
 * reported.
 */
#include "world/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ChunkData.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "tests/core/CodeTestSupport.h"
#include "tools/pack/ContainerWriter.h"
#include "tools/pack/GameData.h"
#include "world/PathFunctions.h"

namespace
{

// A position without its speed, for tests that compare shape alone.
struct Point
{
    float x, y;
};

class PathTest : public codetest::CodeTest
{
  protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        Path_Init();
        InitFunctions_PathResources();
    }
    // The list owns the paths that MakePath returns, so they are freed here and a test must not
    // delete them.
    void TearDown() override
    {
        Path_Free();
        CodeTest::TearDown();
    }
    // A new path of the given points (speed 100 unless given), open or closed.
    static CPath* MakePath(std::initializer_list<PathPoint> points, bool closed,
                           int kind = PATH_KIND_STRAIGHT)
    {
        CPath* path = Path_Data(Path_Add());
        path->SetKind(kind);
        path->SetClosed(closed);
        for (const PathPoint& p : points)
            path->AddPoint(p.x, p.y, p.speed);
        return path;
    }
    // Reads the polyline that length and position are measured on; Controls reads the points it is
    // derived from.
    static std::vector<Point> Computed(const CPath& path)
    {
        std::vector<Point> points;
        for (int i = 0; i < path.GetComputedCount(); ++i)
            points.push_back({path.GetComputed(i).x, path.GetComputed(i).y});
        return points;
    }
    static std::vector<Point> Controls(const CPath& path)
    {
        std::vector<Point> points;
        for (int i = 0; i < path.GetCount(); ++i)
            points.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
        return points;
    }
    // The report texts written to the game output since the fixture began.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> reports;
        // rfind with a start of 0 can match only at the beginning of the line, so this keeps lines
        // that start with the error mark and passes over other output.
        for (const std::string& line : output_.lines)
            if (line.rfind("ERROR!!! :: ", 0) == 0) reports.push_back(line);
        return reports;
    }

    ConsoleCapture output_{g_GameOutput};
};

// The size assertion leaves this helper before the loop can index past a shorter list. It does not
// end the calling test, which goes on to its next check.
void ExpectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << what << " point " << i;
    }
}

TEST_F(PathTest, ChunkRecordsBecomePathsInTheirSlots)
{
    pack::Game game;
    game.paths = {
        pack::Path{.name = "pLine", .closed = false, .points = {{0, 0, 100}, {100, 0, 50}}}, std::nullopt,
        pack::Path{.name = "pCurve", .kind = 1, .precision = 30, .points = {{0, 0, 100}, {50, 50, 100}}}};
    std::vector<uint8_t> bytes = pack::PackGame(game);
    const pack::ChunkSpan span = *pack::FindChunk(bytes, "PATH");
    Path_Add(); // what the list held before goes
    ASSERT_TRUE(Path_Load(*ChunkData_Make(bytes.data(), bytes.size(), span.offset, span.size)));
    EXPECT_EQ(Path_Number(), 3);
    EXPECT_EQ(Path_Find("pLine"), 0);
    // The empty entry between the two paths keeps its slot, so pCurve stays at index 2.
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_STREQ(Path_Name(2), "pCurve");
    const CPath* line = Path_Data(0);
    EXPECT_FALSE(line->GetClosed());
    EXPECT_EQ(line->GetPoint(1).speed, 50);
    // The speed falls from 100 to 50 along the line, 75 on average, so 100 pixels take 100 / 0.75
    // = 133.33.
    EXPECT_FLOAT_EQ(line->GetTime(), 133.33333f);
    const CPath* curve = Path_Data(2);
    EXPECT_EQ(curve->GetKind(), PATH_KIND_SMOOTH);
    EXPECT_TRUE(curve->GetClosed());
    EXPECT_EQ(curve->GetPrecision(), PATH_PRECISION_MAX); // deeper smoothing is out of range
}

TEST_F(PathTest, LengthAndTimeFollowTheSegmentsAndTheirSpeeds)
{
    // The time of a segment is its length times 100 over the mean of its end speeds: at 200
    // throughout, 100 pixels take 50. Closing a path of two points adds a second segment back to
    // the start, which doubles both values.
    struct Case
    {
        bool closed;
        float startSpeed, endSpeed;
        float length, time;
    } cases[] = {
        {false, 100, 100, 100, 100},
        {true, 100, 100, 200, 200}, // back to the start
        {false, 100, 50, 100, 133.33333f},
        {false, 200, 200, 100, 50},
    };
    for (const Case& c : cases)
    {
        CPath* path = MakePath({{0, 0, c.startSpeed}, {100, 0, c.endSpeed}}, c.closed);
        EXPECT_FLOAT_EQ(path->GetLength(), c.length) << c.closed << " " << c.endSpeed;
        EXPECT_FLOAT_EQ(path->GetTime(), c.time) << c.closed << " " << c.endSpeed;
    }
    // A new path is closed with precision 4 and nothing in it.
    CPath* fresh = Path_Data(Path_Add());
    EXPECT_TRUE(fresh->GetClosed());
    EXPECT_EQ(fresh->GetPrecision(), 4);
    EXPECT_EQ(fresh->GetLength(), 0);
}

TEST_F(PathTest, PositionsInterpolateAlongTheLength)
{
    // The two legs make a length of 200, so 0.25 is 50 pixels along the first, halfway between
    // speeds 100 and 50, which gives 75. At 0.75 the position is halfway down the second leg.
    CPath* path = MakePath({{0, 0, 100}, {100, 0, 50}, {100, 100, 100}}, false);
    struct Case
    {
        float t, x, y, speed;
    } cases[] = {
        {0.25f, 50, 0, 75}, {0.5f, 100, 0, 50}, {0.75f, 100, 50, 75},
        {-1, 0, 0, 100},    {2, 100, 100, 100}, // outside 0..1: the ends
    };
    for (const Case& c : cases)
    {
        PathPosition p = path->GetPosition(c.t);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.t;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.t;
        EXPECT_FLOAT_EQ(p.speed, c.speed) << c.t;
    }
    // A path without points has nothing to interpolate and answers the origin at speed 100.
    PathPosition none = Path_Data(Path_Add())->GetPosition(0.5f);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.speed, 100);
}

// Each level of precision halves the steps along the quadratic curve of the
// corner, from the middle of the first leg to the middle of the second.
TEST_F(PathTest, SmoothOpenPathSubdividesTheMiddleCorner)
{
    // The quadratic curve starts and ends at the middles of the two legs and is pulled towards the
    // corner b without reaching it. Its middle, at t = 0.5, is (87.5, 12.5).
    auto curve = [](float t)
    {
        const Point a{50, 0}, b{100, 0}, c{100, 50};
        const float u = 1 - t;
        return Point{u * u * a.x + 2 * t * u * b.x + t * t * c.x,
                     u * u * a.y + 2 * t * u * b.y + t * t * c.y};
    };
    for (int precision = 0; precision <= 3; ++precision)
    {
        CPath* path = MakePath({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, false, PATH_KIND_SMOOTH);
        path->SetPrecision(precision);
        std::vector<Point> expected = {{0, 0}};
        // Precision 3 cuts the curve into 8 parts, giving 7 inner points, and the path's two ends
        // make 9. The curve's own ends, (50, 0) and (100, 50), are not part of the polyline, so
        // the loop runs from 1 to parts - 1.
        const int parts = 1 << precision;
        for (int i = 1; i < parts; ++i)
            expected.push_back(curve(float(i) / float(parts)));
        expected.push_back({100, 100});
        ExpectPoints(Computed(*path), expected, ("precision " + std::to_string(precision)).c_str());
    }
    // One or two points give only the ends.
    ExpectPoints(Computed(*MakePath({{0, 0, 100}, {30, 0, 100}}, false, PATH_KIND_SMOOTH)), {{0, 0}, {30, 0}},
                 "two points");
}

// A leg of the curve of 4 pixels or less is not subdivided further, whatever
// the precision; the point speeds are smoothed with the positions.
TEST_F(PathTest, SmoothingStopsAtLegsOfFourPixels)
{
    // A curve contributes its middle point first, and the length of its legs then decides whether
    // its halves are divided too. With the corner at 8 the legs are 4, so one point is added. At
    // 10 they are 5, so both halves add their middles; their legs of 2.5 or less end it with three
    // points between the ends. Speeds use the same weights: 0.25 * 75 + 0.5 * 50 + 0.25 * 75 =
    // 62.5.
    struct Case
    {
        const char* what;
        float corner; // the path runs (0, 0), (corner, 0), (corner, corner)
        std::vector<PathPosition> computed;
    } cases[] = {
        {"legs of exactly 4", 8, {{0, 0, 100}, {7, 1, 62.5f}, {8, 8, 100}}},
        {"legs of 5",
         10,
         {{0, 0, 100},
          {7.1875f, 0.3125f, 65.625f},
          {8.75f, 1.25f, 62.5f},
          {9.6875f, 2.8125f, 65.625f},
          {10, 10, 100}}},
    };
    for (const Case& c : cases)
    {
        CPath* path =
            MakePath({{0, 0, 100}, {c.corner, 0, 50}, {c.corner, c.corner, 100}}, false, PATH_KIND_SMOOTH);
        // The greatest depth is set so that the length of the legs, not the precision, is what
        // stops the division.
        path->SetPrecision(PATH_PRECISION_MAX);
        ASSERT_EQ(path->GetComputedCount(), static_cast<int>(c.computed.size())) << c.what;
        for (int i = 0; i < path->GetComputedCount(); ++i)
        {
            const PathComputedPoint& p = path->GetComputed(i);
            EXPECT_FLOAT_EQ(p.x, c.computed[i].x) << c.what << " point " << i;
            EXPECT_FLOAT_EQ(p.y, c.computed[i].y) << c.what << " point " << i;
            EXPECT_FLOAT_EQ(p.speed, c.computed[i].speed) << c.what << " point " << i;
        }
    }
}

// A closed smooth path has no end points of its own. Its line consists of curve points, starting
// at the second control point's corner and repeating the first of them at the end to close the
// loop.
TEST_F(PathTest, SmoothClosedPathReturnsToItsFirstComputedPoint)
{
    CPath* path = MakePath({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, true, PATH_KIND_SMOOTH);
    path->SetPrecision(1);
    // One curve point per corner, each the middle of its corner's curve.
    ExpectPoints(Computed(*path), {{87.5f, 12.5f}, {87.5f, 75}, {25, 12.5f}, {87.5f, 12.5f}}, "closed");
    // At precision 0 the corners give no curve points, and with no ends to fall back on the line
    // is empty and its length 0.
    path->SetPrecision(0);
    EXPECT_EQ(path->GetComputedCount(), 0);
    EXPECT_EQ(path->GetLength(), 0);
}

TEST_F(PathTest, SettersKeepTheirRanges)
{
    CPath* path = Path_Data(Path_Add());
    // Precision is clamped to 0..8, but kind is not clamped: a value other than 1 becomes 0, so 2
    // gives a straight path.
    struct Case
    {
        int given, stored;
    } precisions[] = {{12, 8}, {-1, 0}, {5, 5}}, kinds[] = {{2, 0}, {1, 1}, {-1, 0}, {0, 0}};
    for (const Case& c : precisions)
    {
        path->SetPrecision(c.given);
        EXPECT_EQ(path->GetPrecision(), c.stored) << c.given;
    }
    for (const Case& c : kinds)
    {
        path->SetKind(c.given);
        EXPECT_EQ(path->GetKind(), c.stored) << c.given;
    }
}

TEST_F(PathTest, PointEditsKeepThePolylineInStep)
{
    CPath* path = MakePath({{0, 0, 100}, {10, 0, 100}}, false);
    // The new point goes in front of the one that held the index, so (10, 0) moves from 1 to 2.
    path->InsertPoint(1, 5, 5, 100);
    path->InsertPoint(9, 1, 1, 100); // outside: nothing
    ExpectPoints(Controls(*path), {{0, 0}, {5, 5}, {10, 0}}, "insert");
    path->ChangePoint(2, 10, 10, 100);
    path->DeletePoint(0);
    path->DeletePoint(-1);
    ExpectPoints(Controls(*path), {{5, 5}, {10, 10}}, "change and delete");
    // The remaining points are 5 apart in x and in y, which gives the root of 50. A line not
    // rebuilt after the edits would still show an old length.
    EXPECT_FLOAT_EQ(path->GetLength(), std::sqrt(50.0f));
    path->ClearPoints();
    EXPECT_EQ(path->GetCount(), 0);
    EXPECT_EQ(path->GetLength(), 0);
}

TEST_F(PathTest, TransformationsWorkAroundTheCentre)
{
    // The centre is the middle of the bounding box, (50, 25), not the mean of the points.
    // Mirroring maps x to 100 - x. Rescaling by 2 and 0.5 takes (0, 0) to 50 - 2 * 50 = -50 and 25
    // - 0.5 * 25 = 12.5. Rotating by 90 turns its offset (-50, -25) into (-25, 50), hence (25,
    // 75).
    struct Case
    {
        const char* what;
        void (*apply)(CPath&);
        std::vector<Point> expected;
    } cases[] = {
        {"shift", [](CPath& p) { p.Shift(5, -5); }, {{5, -5}, {105, -5}, {105, 45}}},
        {"mirror", [](CPath& p) { p.Mirror(); }, {{100, 0}, {0, 0}, {0, 50}}},
        {"flip", [](CPath& p) { p.Flip(); }, {{0, 50}, {100, 50}, {100, 0}}},
        {"rescale", [](CPath& p) { p.Rescale(2, 0.5f); }, {{-50, 12.5f}, {150, 12.5f}, {150, 37.5f}}},
        {"reverse", [](CPath& p) { p.Reverse(); }, {{100, 50}, {100, 0}, {0, 0}}},
        // Counter-clockwise on the screen: what lay right of the centre now lies above it.
        {"rotate", [](CPath& p) { p.Rotate(90); }, {{25, 75}, {25, -25}, {75, -25}}},
    };
    for (const Case& c : cases)
    {
        CPath* path = MakePath({{0, 0, 100}, {100, 0, 100}, {100, 50, 100}}, false);
        c.apply(*path);
        ExpectPoints(Controls(*path), c.expected, c.what);
        // A straight open path has one computed point per control point; doubled or missing points
        // would show that the line was not rebuilt properly.
        EXPECT_EQ(path->GetComputedCount(), 3) << c.what;
    }
}

TEST_F(PathTest, AppendAddsTheOtherPointsEvenFromItself)
{
    CPath* path = MakePath({{0, 0, 100}, {10, 0, 100}}, false);
    // The list being read grows while it is appended to, so the number of points has to be fixed
    // beforehand or the copying would never end.
    path->Append(path);
    ExpectPoints(Controls(*path), {{0, 0}, {10, 0}, {0, 0}, {10, 0}}, "self");
    path->Append(Path_Data(Path_Add())); // empty: nothing
    path->Append(nullptr);
    EXPECT_EQ(path->GetCount(), 4);
    // The line runs 10 forward, 10 back to the repeated start and 10 forward again.
    EXPECT_FLOAT_EQ(path->GetLength(), 30);
}

TEST_F(PathTest, DrawStripTakesAPositionPerQuarterOfTheLength)
{
    // The strip takes a step for every 4 pixels, rounded to a whole number with halves going to
    // the even one, plus one position for the start: 100 / 4 = 25 steps give 26 positions. A
    // length of 2 rounds to 0 steps and gives an empty strip, not a single position.
    struct Case
    {
        float length;
        size_t positions;
    } cases[] = {
        {100, 26}, {10, 3}, {14, 5}, // 2.5 rounds to 2, 3.5 to 4
        {2, 0},    {1, 0},
    };
    for (const Case& c : cases)
    {
        CPath* path = MakePath({{10, 20, 100}, {10 + c.length, 20, 100}}, false);
        std::vector<PathPosition> absolute = path->DrawStrip(0, 0, true, 1000);
        ASSERT_EQ(absolute.size(), c.positions) << c.length;
        // front and back must not be called on an empty vector.
        if (c.positions == 0) continue;
        EXPECT_FLOAT_EQ(absolute.front().x, 10);
        EXPECT_FLOAT_EQ(absolute.back().x, 10 + c.length);
        // Relative: the strip starts at the given position.
        std::vector<PathPosition> relative = path->DrawStrip(100, 100, false, 1000);
        EXPECT_FLOAT_EQ(relative.front().x, 100);
        EXPECT_FLOAT_EQ(relative.front().y, 100);
        EXPECT_FLOAT_EQ(relative.back().x, 100 + c.length);
    }
}

TEST_F(PathTest, DrawStripStopsAtItsLimitHoweverLongThePath)
{
    // A quarter of 1e30 is far more than an int can hold, so the limit has to be applied before
    // the step count is converted or used to reserve memory.
    CPath* path = MakePath({{0, 0, 100}, {1e30f, 0, 100}}, false);
    std::vector<PathPosition> strip = path->DrawStrip(0, 0, true, 1001);
    ASSERT_EQ(strip.size(), 1001u);
    EXPECT_FLOAT_EQ(strip.front().x, 0);
}

TEST_F(PathTest, ListKeepsIndicesAndNames)
{
    EXPECT_EQ(CallBuiltIn("path_add").Real(), 0);
    EXPECT_EQ(CallBuiltIn("path_add").Real(), 1);
    EXPECT_STREQ(Path_Name(0), "__newpath0");
    EXPECT_STREQ(Path_Name(1), "__newpath1");
    EXPECT_EQ(Path_Find("__newpath1"), 1);

    EXPECT_TRUE(Path_Delete(0));
    EXPECT_STREQ(Path_Name(0), "<undefined>");
    EXPECT_EQ(Path_Find("__newpath0"), -1);
    EXPECT_EQ(Path_Add(), 2); // a deleted slot is never reused by an add
    EXPECT_EQ(Path_Number(), 3);

    // Assigning into the emptied slot makes a path there again.
    Path_Data(1)->AddPoint(3, 4, 100);
    // The name is made from the slot's index, so the path assigned into slot 0 is called
    // __newpath0 again and does not take the source's name.
    EXPECT_TRUE(Path_Assign(0, 1));
    EXPECT_EQ(Path_Data(0)->GetPoint(0).x, 3);
    EXPECT_STREQ(Path_Name(0), "__newpath0");
    EXPECT_FALSE(Path_Assign(5, 1)); // outside the list

    // A duplicate goes to the end of the list, index 3, even when there are gaps.
    EXPECT_EQ(Path_Duplicate(1), 3);
    EXPECT_EQ(Path_Data(3)->GetPoint(0).y, 4);
    EXPECT_EQ(Path_Duplicate(9), -1);
}

TEST_F(PathTest, BuiltInsAnswerForMissingPathsAndReport)
{
    const int p = Path_Add();
    Path_Data(p)->AddPoint(0, 0, 100);
    // Index 9 names no path, and p is a path with a single point. Missing paths answer -1 for
    // numbers and 0 for yes-or-no questions, while a point beyond the end of an existing path
    // reads as x 0 and speed 1.
    struct Read
    {
        const char* name;
        std::vector<HeldValue> args;
        double answer;
    } reads[] = {
        {"path_get_length", {9}, -1},     {"path_get_time", {9, 1}, -1},       {"path_get_kind", {9}, -1},
        {"path_get_closed", {9}, 0},      {"path_get_precision", {9}, -1},     {"path_get_number", {9}, -1},
        {"path_get_point_x", {9, 0}, -1}, {"path_get_x", {9, 0.5}, -1},        {"path_exists", {9}, 0},
        {"path_exists", {p}, 1},          {"path_get_point_speed", {p, 5}, 1}, // beyond the points
        {"path_get_point_x", {p, 5}, 0},  {"path_get_number", {p}, 1},
    };
    for (const Read& r : reads)
        EXPECT_EQ(CallBuiltIn(r.name, r.args).Real(), r.answer) << r.name;
    EXPECT_EQ(CallBuiltIn("path_get_name", {9}).Text(), "<undefined>");

    // The built-in answers 0 for a missing path, where Path_Duplicate itself answers -1.
    EXPECT_EQ(CallBuiltIn("path_duplicate", {9}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("path_delete", {9}).Real(), 0);
    CallBuiltIn("path_append", {9, p});
    CallBuiltIn("path_append", {p, 9});
    CallBuiltIn("path_assign", {p, p});
    CallBuiltIn("path_add_point", {9, 1, 1, 100}); // an edit of no path reports nothing
    // The reports come in the order of the calls above. Assigning a path to itself writes two, one
    // for the cause and one for the failure. The exact count also proves that the reads of path 9
    // reported nothing.
    const std::vector<std::string> expected = {
        "Trying to duplicate non-existing path.",  "Trying to delete non-existing path.",
        "Appending to non-existing path.",         "Appending a non-existing path.",
        "ERROR: Can not assign a path to itself!", "Error assigning a path.",
    };
    const std::vector<std::string> reports = Reports();
    // Stops the test on a wrong count, before the loop indexes reports that are not there.
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(reports[i].find(expected[i]), std::string::npos) << reports[i];
    EXPECT_EQ(Path_Data(p)->GetCount(), 1); // nothing changed
}

TEST_F(PathTest, BuiltInsEditAndReadThePath)
{
    const int p = static_cast<int>(CallBuiltIn("path_add").Real());
    CallBuiltIn("path_set_closed", {p, 0});
    CallBuiltIn("path_add_point", {p, 0, 0, 100});
    CallBuiltIn("path_add_point", {p, 100, 0, 50});
    EXPECT_FLOAT_EQ(static_cast<float>(CallBuiltIn("path_get_time", {p, 3}).Real()), 400);
    // Halfway along the 100 pixels, x is 50 and the speed lies midway between 100 and 50.
    EXPECT_FLOAT_EQ(static_cast<float>(CallBuiltIn("path_get_x", {p, 0.5}).Real()), 50);
    EXPECT_FLOAT_EQ(static_cast<float>(CallBuiltIn("path_get_speed", {p, 0.5}).Real()), 75);
    // The arguments after the path are the x and y offsets, so a point at y 0 moves to 10.
    CallBuiltIn("path_shift", {p, 0, 10});
    EXPECT_EQ(CallBuiltIn("path_get_point_y", {p, 1}).Real(), 10);
    // The built-in keeps the same upper limit of 8 as SetPrecision.
    CallBuiltIn("path_set_precision", {p, 12});
    EXPECT_EQ(CallBuiltIn("path_get_precision", {p}).Real(), 8);
}

} // namespace
