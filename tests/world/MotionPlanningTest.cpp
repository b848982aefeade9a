#include "world/MotionPlanning.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Path.h"
#include "world/PathFunctions.h"

namespace
{

using worldtest::BoxedWorldTest;

class MotionPlanningTest : public BoxedWorldTest
{
  protected:
    void SetUp() override
    {
        BoxedWorldTest::SetUp();
        Path_Init();
        g_PotentialSettings = PotentialSettings{};
        MakeObject(0); // movers
        MakeObject(1); // walls
        mover = Boxed(0, 100, 100);
        path = Path_Add();
    }
    void TearDown() override
    {
        g_PotentialSettings = PotentialSettings{};
        Path_Free();
        BoxedWorldTest::TearDown();
    }
    // A wall instance with a sprite of its own size.
    CInstance* Wall(float x, float y, int width, int height)
    {
        CInstance* wall = Create(1, x, y);
        wall->SetSpriteIndex(AddSprite(width, height));
        return wall;
    }
    const CPath& Route() const { return *Path_Data(path); }

    CInstance* mover = nullptr;
    int path = -1;
};

TEST_F(MotionPlanningTest, PointDirectionIsCounterClockwiseWithYDown)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y, direction;
    } cases[] = {
        {0, 5, 270}, {5, 0, 0}, {-5, 0, 180}, {0, -5, 90}, {0, 0, 0}, {5, -5, 45}, {5, 5, 315}, {nan, 1, 0},
    };
    for (const Case& c : cases)
    {
        const float d = Motion_PointDirection(0, 0, c.x, c.y);
        EXPECT_FLOAT_EQ(d, c.direction) << c.x << "," << c.y;
        EXPECT_FALSE(std::signbit(d)) << c.x << "," << c.y;
    }
    // A tiny angle below the axis stays inside [0, 360).
    EXPECT_LT(Motion_PointDirection(0, 0, 1e8f, 1e-30f), 360.0f);
}

TEST_F(MotionPlanningTest, LinearStepMovesAtMostOneStepTowardTheGoal)
{
    struct Case
    {
        float goalX;
        float stepsize;
        double answer;
        float endX;
    } cases[] = {
        {103, 4, 1, 103}, // within one step: onto the goal
        {110, 4, 0, 104},
        {100, 4, 1, 100}, // already there
        {90, 4, 0, 96},
    };
    for (const Case& c : cases)
    {
        mover->SetPosition(100, 100);
        EXPECT_EQ(CallBuiltIn(F_MpLinearStep, {c.goalX, 100, c.stepsize, 1}, mover).Real(), c.answer)
            << c.goalX;
        EXPECT_FLOAT_EQ(mover->x, c.endX) << c.goalX;
        EXPECT_EQ(mover->y, 100) << c.goalX;
    }
    EXPECT_EQ(mover->direction, 180);
}

TEST_F(MotionPlanningTest, LinearStepStopsInFrontOfObstacles)
{
    Wall(108, 100, 10, 10);
    // A blocked goal within one step still answers 1, without moving.
    EXPECT_EQ(CallBuiltIn(F_MpLinearStep, {108, 100, 10, 1}, mover).Real(), 1);
    EXPECT_EQ(mover->x, 100);
    // Only solid instances block when checkall is off; the object form asks for walls only.
    EXPECT_EQ(CallBuiltIn(F_MpLinearStep, {110, 100, 5, 0}, mover).Real(), 0);
    EXPECT_EQ(mover->x, 105);
    mover->SetPosition(100, 100);
    EXPECT_EQ(CallBuiltIn(F_MpLinearStepObject, {110, 100, 5, 0}, mover).Real(), 0); // movers never block
    EXPECT_EQ(mover->x, 105);
    mover->SetPosition(100, 100);
    EXPECT_EQ(CallBuiltIn(F_MpLinearStepObject, {110, 100, 5, 1}, mover).Real(), 0);
    EXPECT_EQ(mover->x, 100);
}

TEST_F(MotionPlanningTest, LinearPathRecordsTheStepsAndPutsTheInstanceBack)
{
    mover->SetDirection(45);
    EXPECT_EQ(CallBuiltIn(F_MpLinearPath, {path, 110, 100, 4, 1}, mover).Real(), 1);
    ASSERT_EQ(Route().GetCount(), 4);
    const float xs[] = {100, 104, 108, 110};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Route().GetPoint(i).x, xs[i]) << i;
    EXPECT_FALSE(Route().GetClosed());
    EXPECT_EQ(mover->x, 100);
    EXPECT_EQ(mover->direction, 45);

    // A blocked goal within one step is still recorded as the last point.
    Wall(108, 100, 10, 10);
    EXPECT_EQ(CallBuiltIn(F_MpLinearPath, {path, 108, 100, 10, 1}, mover).Real(), 1);
    EXPECT_EQ(Route().GetPoint(Route().GetCount() - 1).x, 108);

    // A wall farther than one step: blocked, and the instance stays.
    EXPECT_EQ(CallBuiltIn(F_MpLinearPath, {path, 200, 100, 4, 1}, mover).Real(), 0);
    EXPECT_EQ(mover->x, 100);
    EXPECT_EQ(mover->direction, 45);
}

TEST_F(MotionPlanningTest, PathPlannersRefuseUnusableArguments)
{
    Path_Data(path)->AddPoint(1, 1, 100);
    const double tooLarge = 1e300; // infinite as a single-precision number
    struct Case
    {
        const char* what;
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
    } cases[] = {
        {"step 0", F_MpLinearPath, {path, 200, 100, 0, 1}},
        {"goal not finite", F_MpLinearPath, {path, tooLarge, 100, 4, 1}},
        {"factor 0.5", F_MpPotentialPath, {path, 200, 100, 4, 0.5, 1}},
        {"factor not finite", F_MpPotentialPath, {path, 200, 100, 4, tooLarge, 1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallBuiltIn(c.routine, c.args, mover).Real(), 0) << c.what;
        EXPECT_EQ(Route().GetCount(), 1) << c.what; // untouched
    }
    // A missing path is reported and answers nothing.
    HeldValue result = CallBuiltIn(F_MpPotentialPath, {path + 3, 200, 100, 4, 2, 1}, mover);
    EXPECT_EQ(result.kind, VALUE_KIND_UNDEFINED);
    EXPECT_NE(std::string(Error_LastText()).find("Trying to assign to a non-existing path."),
              std::string::npos);
}

TEST_F(MotionPlanningTest, PotentialSettingsKeepAtLeastOne)
{
    CallBuiltIn(F_MpPotentialSettings, {0, 0, 0, 0});
    EXPECT_EQ(g_PotentialSettings.maxrot, 1);
    EXPECT_EQ(g_PotentialSettings.rotstep, 1);
    EXPECT_EQ(g_PotentialSettings.ahead, 1);
    EXPECT_FALSE(g_PotentialSettings.onspot);
    CallBuiltIn(F_MpPotentialSettings, {45, 5, 2, 1});
    EXPECT_EQ(g_PotentialSettings.maxrot, 45);
    EXPECT_TRUE(g_PotentialSettings.onspot);
}

// Goal to the right, 20-pixel steps looking 60 pixels ahead: a block straight
// ahead sends the instance 10 degrees clockwise first, then counter-clockwise,
// and a wall across every direction within 30 degrees turns it on the spot.
TEST_F(MotionPlanningTest, PotentialStepTriesDirectionsFurtherAndFurtherFromTheGoal)
{
    struct Case
    {
        const char* what;
        std::vector<std::array<int, 4>> walls; // x, y, width, height
        bool onspot;
        float direction;
        bool moved;
    } cases[] = {
        {"open", {}, true, 0, true},
        {"ahead blocked", {{160, 100, 10, 10}}, true, 350, true},
        {"ahead and clockwise blocked", {{160, 100, 10, 10}, {159, 111, 10, 10}}, true, 10, true},
        {"wall", {{150, 0, 20, 300}}, true, 30, false},
        {"wall, no turning", {{150, 0, 20, 300}}, false, 0, false},
    };
    for (const Case& c : cases)
    {
        std::vector<CInstance*> walls;
        for (const auto& w : c.walls)
            walls.push_back(Wall(static_cast<float>(w[0]), static_cast<float>(w[1]), w[2], w[3]));
        g_PotentialSettings.onspot = c.onspot;
        mover->SetPosition(100, 100);
        mover->SetDirection(0);
        EXPECT_EQ(CallBuiltIn(F_MpPotentialStep, {300, 100, 20, 1}, mover).Real(), 0) << c.what;
        EXPECT_NEAR(mover->direction, c.direction, 1e-3) << c.what;
        EXPECT_EQ(mover->x != 100, c.moved) << c.what;
        for (CInstance* wall : walls)
            room->DeleteInstance(wall);
    }
}

TEST_F(MotionPlanningTest, PotentialStepOntoTheGoalWithinOneStep)
{
    EXPECT_EQ(CallBuiltIn(F_MpPotentialStep, {100, 90, 20, 1}, mover).Real(), 1);
    EXPECT_EQ(mover->y, 90);
    EXPECT_EQ(mover->direction, 90);
    Wall(100, 70, 10, 10);
    EXPECT_EQ(CallBuiltIn(F_MpPotentialStepObject, {100, 75, 20, 1}, mover).Real(), 1); // blocked: stays
    EXPECT_EQ(mover->y, 90);
}

TEST_F(MotionPlanningTest, PotentialPathGoesAroundAWall)
{
    Wall(160, 60, 10, 90); // across the straight line, open above and below
    mover->SetDirection(0);
    EXPECT_EQ(CallBuiltIn(F_MpPotentialPath, {path, 300, 100, 4, 4, 1}, mover).Real(), 1);
    const CPath& route = Route();
    EXPECT_EQ(route.GetPoint(0).x, 100);
    EXPECT_EQ(route.GetPoint(route.GetCount() - 1).x, 300);
    EXPECT_GT(route.GetLength(), 200);
    EXPECT_LE(route.GetLength(), 4 * 200 + 4);
    EXPECT_EQ(mover->x, 100);
    EXPECT_EQ(mover->y, 100);
    EXPECT_EQ(mover->direction, 0);

    // Boxed in: the route cannot grow, the search gives up.
    Wall(80, 80, 10, 60);
    Wall(80, 80, 60, 10);
    Wall(80, 120, 60, 10);
    Wall(120, 80, 10, 60);
    EXPECT_EQ(CallBuiltIn(F_MpPotentialPath, {path, 300, 100, 4, 4, 1}, mover).Real(), 0);
    EXPECT_EQ(mover->x, 100);
}

} // namespace
