#include <gtest/gtest.h>

#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Motion.h"
#include "world/Path.h"
#include "world/PathFunctions.h"

namespace
{

using worldtest::WorldTest;

constexpr int kEndOfPath = 8;

class PathFollowingTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        Path_Init();
        MakeObject(0);
        inst = Create(0, 10, 20);
        // Straight and open from (0, 0) to (200, 0): length 200.
        line = Path_Add();
        CPath* path = Path_Data(line);
        path->SetClosed(false);
        path->AddPoint(0, 0, 100);
        path->AddPoint(200, 0, 100);
    }
    void TearDown() override
    {
        Path_Free();
        WorldTest::TearDown();
    }
    // Follows `line` from where the instance stands.
    void Follow(float speed, int endAction, float scale = 1, float orientation = 0)
    {
        inst->StartPath(line, speed, scale, orientation, true, endAction);
    }

    CInstance* inst = nullptr;
    int line = -1;
};

TEST_F(PathFollowingTest, StartAnchorsOrMovesTheInstance)
{
    Follow(4, 0);
    EXPECT_EQ(inst->path_index, line);
    EXPECT_EQ(inst->path_position, 0);
    EXPECT_EQ(inst->pathAnchorX, 10);
    EXPECT_EQ(inst->pathAnchorY, 20);

    // Absolute with a negative speed: onto the path's end, anchored at its start.
    inst->StartPath(line, -4, 1, 0, false, 0);
    EXPECT_EQ(inst->path_position, 1);
    EXPECT_EQ(inst->x, 200);
    EXPECT_EQ(inst->y, 0);
    EXPECT_EQ(inst->pathAnchorX, 0);

    struct Refused
    {
        int path;
        float scale;
    } refused[] = {{line + 5, 1}, {Path_Add(), 1}, {line, -1}}; // missing, empty, negative scale
    for (const Refused& r : refused)
    {
        inst->StartPath(line, 4, 1, 0, true, 0);
        inst->StartPath(r.path, 4, r.scale, 0, true, 0);
        EXPECT_EQ(inst->path_index, -1) << r.path << " " << r.scale;
    }
}

TEST_F(PathFollowingTest, PositionAdvancesInSinglePrecisionUntilTheEnd)
{
    Follow(4, 0);
    for (int step = 0; step < 50; ++step)
        EXPECT_FALSE(inst->UpdatePath()) << step;
    EXPECT_NEAR(inst->path_position, 0.9999996f, 1e-7);
    EXPECT_LT(inst->path_position, 1.0f); // short of the end only through the float sums
    EXPECT_TRUE(inst->UpdatePath());
    EXPECT_EQ(inst->path_index, -1);
    // Stopped at the end, placed at its end point.
    EXPECT_EQ(inst->x, 210);
}

TEST_F(PathFollowingTest, PointSpeedsAndScaleSetThePace)
{
    struct Case
    {
        float pointSpeed, scale, advance, pixels;
    } cases[] = {
        {100, 1, 0.02f, 4},
        {50, 1, 0.01f, 2},
        {100, 2, 0.01f, 4}, // half the advance along a path twice as large
    };
    for (const Case& c : cases)
    {
        CPath* path = Path_Data(line);
        path->ChangePoint(0, 0, 0, c.pointSpeed);
        path->ChangePoint(1, 200, 0, c.pointSpeed);
        inst->x = 10;
        Follow(4, 0, c.scale);
        inst->UpdatePath();
        EXPECT_FLOAT_EQ(inst->path_position, c.advance) << c.pointSpeed << " " << c.scale;
        EXPECT_FLOAT_EQ(inst->x - 10, c.pixels) << c.pointSpeed << " " << c.scale;
    }
}

TEST_F(PathFollowingTest, EndActionsDecideWhatComesAfterAnEnd)
{
    struct Case
    {
        int action;
        float speed, position;
        float newPosition, newSpeed;
        bool following;
        float anchorX;
    } cases[] = {
        {0, 4, 0.99f, 1, 4, false, 10},        // stop
        {0, -4, 0.01f, 1, -4, false, 10},      // stop running backwards: at the end point
        {1, 4, 0.99f, 0.01f, 4, true, 10},     // restart
        {1, -4, 0.01f, 0.99f, -4, true, 10},   // restart backwards
        {2, 4, 0.99f, 0.01f, 4, true, 210},    // continue: the anchor moves on by the path
        {2, -4, 0.01f, 0.99f, -4, true, -190}, // continue backwards
        {3, 4, 0.99f, 0.99f, -4, true, 10},    // reverse
        {3, -4, 0.01f, 0.01f, 4, true, 10},    // reverse backwards
        {7, 4, 0.99f, 1, 4, false, 10},        // any other action stops
    };
    for (const Case& c : cases)
    {
        inst->x = 10;
        inst->y = 20;
        Follow(c.speed, c.action);
        inst->path_position = c.position;
        EXPECT_TRUE(inst->UpdatePath()) << c.action << " " << c.speed;
        EXPECT_NEAR(inst->path_position, c.newPosition, 1e-5) << c.action << " " << c.speed;
        EXPECT_EQ(inst->path_speed, c.newSpeed) << c.action << " " << c.speed;
        EXPECT_EQ(inst->path_index >= 0, c.following) << c.action << " " << c.speed;
        EXPECT_NEAR(inst->pathAnchorX, c.anchorX, 1e-3) << c.action << " " << c.speed;
        // Placed where the path now stands.
        EXPECT_NEAR(inst->x, inst->pathAnchorX + 200 * inst->path_position, 1e-3)
            << c.action << " " << c.speed;
    }
}

TEST_F(PathFollowingTest, OrientationTurnsThePathCounterClockwise)
{
    Follow(4, 0, 1, 90);
    inst->UpdatePath();
    EXPECT_NEAR(inst->x, 10, 1e-4);
    EXPECT_NEAR(inst->y, 16, 1e-4); // up the screen
    EXPECT_FLOAT_EQ(inst->direction, 90);
}

TEST_F(PathFollowingTest, SpeedsReadZeroWhileDirectionFollowsTheMotion)
{
    inst->SetDirection(180);
    inst->SetSpeed(3);
    Follow(4, 0);
    for (int step = 0; step < 3; ++step)
        UpdateMotion(false);
    EXPECT_FLOAT_EQ(inst->x, 22); // the motion stage adds nothing on top of the path
    EXPECT_EQ(inst->speed, 0);
    EXPECT_EQ(inst->hspeed, 0);
    EXPECT_EQ(inst->vspeed, 0);
    EXPECT_EQ(inst->direction, 0);
}

TEST_F(PathFollowingTest, EndOfPathEventNeedsANonZeroSpeed)
{
    AddLogged(Object_FindByIndex(0), EVENT_OTHER, kEndOfPath, "end");
    Follow(0, 1);
    inst->path_position = 1; // at the end by hand
    UpdateMotion(false);
    EXPECT_TRUE(log.empty());

    Follow(4, 0);
    inst->path_position = 0.99f;
    UpdateMotion(false);
    EXPECT_EQ(log, std::vector<std::string>{"end"});
}

TEST_F(PathFollowingTest, BuiltInsStartAndEndThePath)
{
    CallBuiltIn(F_PathStart, {line, 5, 0, 1}, inst); // absolute
    EXPECT_EQ(inst->path_index, line);
    EXPECT_EQ(inst->path_speed, 5);
    EXPECT_EQ(inst->x, 0);
    EXPECT_EQ(inst->y, 0);
    inst->path_position = 0.5f;
    CallBuiltIn(F_PathEnd, {}, inst);
    EXPECT_EQ(inst->path_index, -1);
    EXPECT_EQ(inst->path_position, 0.5f); // nothing else changes
    EXPECT_FALSE(inst->UpdatePath());
}

} // namespace
