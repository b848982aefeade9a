/*
 * Checks that an instance's speed, direction and velocity components stay in step, and that
 * friction, gravity, wrapping, snapping and collisions move it as expected. The tests share a
 * fixture instance of object 0 in a 640 by 480 room, set up afresh for each test. Angles are in
 * degrees, counter-clockwise with y growing downwards, so a positive vspeed points to 270.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/world/WorldTestSupport.h"
#include "world/Collision.h"
#include "world/Motion.h"

namespace
{

using worldtest::WorldTest;

class MotionTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        MakeObject(0);
        room->width = 640;
        room->height = 480;
        inst = Create(0);
    }
    CInstance* inst = nullptr;
};

TEST_F(MotionTest, SpeedAndDirectionFollowHAndVSpeed)
{
    struct Case
    {
        float h, v, speed, direction;
    } cases[] = {
        {3, -4, 5, 53.130104f}, {0, 0, 0, 0}, {0, 2, 2, 270}, {0, -2, 2, 90}, {-1, 0, 1, 180},
    };
    for (const Case& c : cases)
    {
        // The fields are written directly, so speed and direction come from Compute_SpeedDirection
        // alone. After the first case has left 53.13, a velocity of 0, 0 must bring the direction
        // back to 0.
        inst->hspeed = c.h;
        inst->vspeed = c.v;
        inst->Compute_SpeedDirection();
        EXPECT_FLOAT_EQ(inst->speed, c.speed) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(inst->direction, c.direction) << c.h << "," << c.v;
    }
}

TEST_F(MotionTest, DirectionAndSpeedGiveSnappedComponents)
{
    inst->SetSpeed(2);
    inst->SetDirection(90);
    EXPECT_EQ(inst->hspeed, 0.0f); // the cosine's tiny remainder is snapped away
    EXPECT_EQ(inst->vspeed, -2.0f);
    struct Case
    {
        float given, stored;
    } wraps[] = {{-30, 330}, {720, 0}, {360, 0}, {-360, 0}, {3.0e38f, std::fmod(3.0e38f, 360.0f)}};
    // Taking 360 off a float as large as 3.0e38 leaves it unchanged, so wrapping by repeated
    // subtraction would never end. The sign is checked because fmod(-360, 360) is -0.0, which
    // compares equal to 0.
    for (const Case& c : wraps)
    {
        inst->SetDirection(c.given);
        EXPECT_FLOAT_EQ(inst->direction, c.stored) << c.given;
        EXPECT_FALSE(std::signbit(inst->direction)) << c.given;
    }
    // Non-finite directions end at once instead of looping.
    inst->SetDirection(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(inst->direction));
}

TEST_F(MotionTest, FrictionStopsAtZeroAndGravityAddsEveryStep)
{
    inst->SetDirection(0);
    inst->SetSpeed(0.5f);
    // Friction larger than the speed must stop at 0, not turn 0.5 into -0.5.
    inst->friction = 1;
    inst->ApplyFrictionGravity();
    EXPECT_EQ(inst->speed, 0.0f);
    inst->ApplyFrictionGravity();
    EXPECT_EQ(inst->speed, 0.0f);

    inst->friction = 0;
    inst->gravity = 0.5f;
    inst->gravity_direction = 270;
    for (int step = 1; step <= 3; ++step)
    {
        inst->ApplyFrictionGravity();
        EXPECT_FLOAT_EQ(inst->vspeed, 0.5f * step);
    }
}

TEST_F(MotionTest, MotionStageMovesByVelocity)
{
    inst->x = 10;
    inst->y = 20;
    inst->SetHSpeed(3);
    inst->SetVSpeed(-4);
    EXPECT_FALSE(UpdateMotion(false));
    EXPECT_EQ(inst->x, 13);
    EXPECT_EQ(inst->y, 16);
}

TEST_F(MotionTest, WrapAndSnap)
{
    inst->x = -1;
    Command_MoveWrap(inst, true, false, 0);
    EXPECT_EQ(inst->x, 639);
    inst->x = 17;
    inst->y = 26;
    // 17 lies nearer to 20 than to 10; a grid size of 0 leaves y as it is.
    Command_MoveSnap(inst, 10, 0);
    EXPECT_EQ(inst->x, 20);
    EXPECT_EQ(inst->y, 26);
}

TEST_F(MotionTest, ContactOutsideAndBounceAgainstASolidWall)
{
    int sprite = AddSprite(10, 10); // an instance at (x, y) covers x..x+9
    inst->SetSpriteIndex(sprite);
    CInstance* wall = Create(0, 50, 0);
    wall->SetSpriteIndex(sprite);
    wall->solid = true;

    Command_MoveContact(inst, 0, 0, false); // no limit: up to 1000 steps
    EXPECT_EQ(inst->x, 40);                 // box 40..49 touches the wall at 50
    inst->SetPosition(45, 0);
    Command_MoveOutside(inst, 180, 100, false);
    EXPECT_EQ(inst->x, 40);

    // Four pixels on, the box would cover 42..51 and hit the wall, while the vertical move alone
    // keeps it at 38..47. So hspeed flips and vspeed stays.
    inst->SetPosition(38, 0);
    inst->xprevious = 38;
    inst->SetHSpeed(4);
    inst->SetVSpeed(1);
    Command_MoveBounce(inst, false, false);
    EXPECT_EQ(inst->hspeed, -4);
    EXPECT_EQ(inst->vspeed, 1);
}

TEST_F(MotionTest, MoveRandomWithAnEmptyRangeTakesItsLowerBound)
{
    inst->SetSpriteIndex(AddSprite(641, 481));
    inst->SetPosition(5, 5);
    // A box one pixel wider and higher than the room leaves the ranges
    // 0..0 for x and y: empty, so the lower bounds are taken.
    Command_MoveRandom(inst, 0, 0, 100);
    EXPECT_EQ(inst->x, 0);
    EXPECT_EQ(inst->y, 0);
}

} // namespace
