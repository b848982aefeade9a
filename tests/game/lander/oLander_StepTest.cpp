// The lander's flight step: gravity, resting on a planet, the landed flag,
// the soft walls and righting near the ground.

#include "tests/game/lander/LanderFixture.h"

// Runs the lander's flight step directly, once per case, and checks the motion, angle, friction
// and flags it leaves. Bodies are placed at distances that single out one effect at a time: far
// for gravity, touching for the landed flag, near and without mass for righting, and near the
// room's edges for the soft walls. Where the nearest planet matters, its id is written into the
// lander by hand.
void qbl_Object_oLander_Step_0(CInstance* self, CInstance* other);

namespace
{

using landertest::LanderFixture;

class LanderStepTest : public LanderFixture
{
  protected:
    // Uses the engine's own setters, so that direction, speed and the motion's components agree
    // before the step adds to them.
    void Move(CInstance* lander, double direction, double speed)
    {
        Set(lander, BuiltInVar("direction"), direction);
        Set(lander, BuiltInVar("speed"), speed);
    }
};

// With a mass of 5000 at a distance of 1000 the pull is 40000 / 1000^2.4, about 0.00252. The
// planet is straight below, hence direction 270.
TEST_F(LanderStepTest, ABodyPullsByMassOverDistanceToThePower2Point4)
{
    PlacePlanet(kStartX, kStartY + 1000, 128, 5000);
    CInstance* lander = PlaceLander();
    qbl_Object_oLander_Step_0(lander, lander);
    EXPECT_NEAR(lander->speed, 8 * 5000 / std::pow(1000.0, 2.4), 1e-6);
    EXPECT_NEAR(lander->direction, 270, 1e-3);
}

TEST_F(LanderStepTest, TouchingTheGroundStopsGravityAndSetsLandedBySpeed)
{
    struct Case
    {
        double speed;
        double landed;
    } cases[] = {{0.2, 1}, {0.3, 0}};
    // The centre is 130 away from a body of size 128, which counts as touching. At that distance
    // the mass would pull by about 0.34, enough to show in the speed if gravity still acted.
    CInstance* planet = PlacePlanet(kStartX, kStartY + 130, 128, 5000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        CInstance* lander = PlaceLander();
        SetVar(lander, "nearest", planet->id);
        Move(lander, 0, c.speed);
        qbl_Object_oLander_Step_0(lander, lander);
        EXPECT_EQ(GetVar(lander, "landed"), c.landed);
        EXPECT_NEAR(lander->speed, c.speed, 1e-6); // no pull while touching
        // Removed so that the next row starts with a single lander.
        CallBuiltIn("instance_destroy", {}, lander, lander);
    }
}

TEST_F(LanderStepTest, NearTheGroundTheShipIsRightedUnlessAnArrowIsHeld)
{
    // No mass, so that gravity does not move the ship while its angle is checked.
    CInstance* planet = PlacePlanet(kStartX, kStartY + 250, 128, 0);
    CInstance* lander = PlaceLander();
    SetVar(lander, "nearest", planet->id);
    lander->image_angle = 100;
    qbl_Object_oLander_Step_0(lander, lander);
    // Upright is 90 with the planet straight below, so an angle of 100 is a tilt of 10; one step
    // takes off half a degree.
    EXPECT_NEAR(GetVar(lander, "diff"), 10, 1e-4);
    EXPECT_NEAR(lander->image_angle, 99.5, 1e-4);
    EXPECT_NEAR(lander->friction, 0.01, 1e-9);

    PressKey(37);
    Steps(1);
    ReleaseKey(37);
    const float turned = lander->image_angle;
    // Clears the turn left over from the full step, so that only righting could still change the
    // angle, and the held arrow prevents that.
    SetVar(lander, "turnmomentum", 0);
    PressKey(37);
    qbl_Object_oLander_Step_0(lander, lander);
    EXPECT_FLOAT_EQ(lander->image_angle, turned);
    ReleaseKey(37);
}

TEST_F(LanderStepTest, SoftWallsWarnAndBrakeOutwardMotion)
{
    struct Case
    {
        double x, y, direction;
        // The brake is 0.015 times the outward part of the motion. At direction 300 that is cos
        // 60° = 0.5 towards the east wall, and nothing at the west wall, where the ship is warned
        // all the same.
        double friction;
        int warnAlarm;
    } cases[] = {
        {29500, 30000, 300, 0.015 * 0.5, 120}, // east wall, moving right and down
        {500, 30000, 300, 0, 120},             // west wall, moving away from it
        {15000, 59500, 270, 0.015 * 0.5, 360}, // south wall
        {500, 59500, 270, 0.015 * 0.5, 360},   // corner: the south wall's alarm last
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        SetGlobal("game", 5.0);
        CInstance* lander = Place(res::oLander, c.x, c.y);
        Move(lander, c.direction, 1);
        qbl_Object_oLander_Step_0(lander, lander);
        EXPECT_NEAR(lander->friction, c.friction, 1e-9);
        EXPECT_EQ(lander->GetAlarm(5), c.warnAlarm);
        CallBuiltIn("instance_destroy", {}, lander, lander);
    }
}

} // namespace
