// Mega asteroids: the orbit around their sun, the sun's grace of 68 steps,
// the lander's strike, and the debris of one smashed in view.

#include "tests/game/hazards/HazardFixture.h"

// Builds asteroids with the orbit values they need and then calls their alarm and collision events
// directly, stepping the room only where an alarm has to run down. The orbit test compares the
// position with the circle worked out here. The sun and lander tests check when a collision
// counts, and the last test destroys an asteroid to count what it leaves.
void qbl_Object_oSpaceJunkHuge_Alarm_4(CInstance* self, CInstance* other);
void qbl_Object_oSpaceJunkHuge_Collision_15(CInstance* self, CInstance* other);
void qbl_Object_oSpaceJunkHuge_Collision_233(CInstance* self, CInstance* other);

namespace
{

class MegaAsteroidTest : public hazardtest::HazardFixture
{
  protected:
    // Set up as the belt spawner sets it up around the sun.
    CInstance* Asteroid(CInstance* sun, double angle, double radius)
    {
        // The asteroid starts at the sun's centre, not on its circle; the orbit alarm works out
        // the position from angle and radius.
        CInstance* rock = Place(res::oSpaceJunkHuge, sun->x, sun->y);
        for (const char* one : {"grav", "untouched", "canhit"})
            SetVar(rock, one, 1);
        for (const char* zero : {"isvisible", "candestroy", "burnup"})
            SetVar(rock, zero, 0);
        SetVar(rock, "orbit_angle", angle);
        SetVar(rock, "orbit_radius", radius);
        SetVar(rock, "orbit_speed", 0.05);
        // The link to the sun is kept as an instance id, not as a pointer.
        SetVar(rock, "sun", sun->id);
        return rock;
    }
    CInstance* Sun() { return Place(res::oSun, kStartX, kStartY); }
};

TEST_F(MegaAsteroidTest, AnUntouchedAsteroidRidesItsCircleInDegrees)
{
    CInstance* sun = Sun();
    struct Case
    {
        // 89.9 and 269.9 advance to 90 and 270, where the asteroid stands straight above or below
        // the sun.
        double angle;
    } cases[] = {{0}, {44.9}, {89.9}, {269.9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        CInstance* rock = Asteroid(sun, c.angle, 1600);
        qbl_Object_oSpaceJunkHuge_Alarm_4(rock, rock);
        // One alarm turns the orbit by 0.1 degrees, twice the orbit_speed of 0.05, and the alarm
        // is set for every 2 steps.
        const double radians = (c.angle + 0.1) * 3.14159265358979 / 180;
        EXPECT_NEAR(GetVar(rock, "orbit_angle"), c.angle + 0.1, 1e-9);
        EXPECT_NEAR(rock->x, sun->x + 1600 * std::cos(radians), 0.01);
        // Room y grows downwards, so the sine is subtracted for an angle that turns
        // counter-clockwise.
        EXPECT_NEAR(rock->y, sun->y - 1600 * std::sin(radians), 0.01);
        EXPECT_EQ(rock->speed, 0);
        EXPECT_EQ(rock->GetAlarm(4), 2);
    }
}

TEST_F(MegaAsteroidTest, ItsSunSparesItForItsFirst68Steps)
{
    CInstance* sun = Sun();
    CInstance* rock = Asteroid(sun, 0, 0);
    rock->SetAlarm(5, 68);
    Steps(67);
    // After 67 steps alarm 5 still has one step to go, so the touch is spared; the next step ends
    // the grace.
    qbl_Object_oSpaceJunkHuge_Collision_233(rock, sun);
    EXPECT_FALSE(rock->marked);
    Steps(1);
    qbl_Object_oSpaceJunkHuge_Collision_233(rock, sun);
    EXPECT_TRUE(rock->marked);
}

TEST_F(MegaAsteroidTest, TheLandersStrikeSetsItFreeOnceIn20Steps)
{
    CInstance* lander = PlaceLander();
    CallBuiltIn("motion_set", {0, 4}, lander, lander);
    CInstance* rock = Asteroid(Sun(), 0, 1600);
    rock->SetPosition(kStartX + 100, kStartY);
    qbl_Object_oSpaceJunkHuge_Collision_15(rock, lander);
    EXPECT_NEAR(rock->speed, 3, 1e-4);
    EXPECT_EQ(GetVar(rock, "untouched"), 0);
    EXPECT_EQ(rock->GetAlarm(2), 20);
    // No step has passed since the first strike, so alarm 2 still stands at 20 and the speed must
    // stay at 3.
    qbl_Object_oSpaceJunkHuge_Collision_15(rock, lander);
    EXPECT_NEAR(rock->speed, 3, 1e-4);
}

TEST_F(MegaAsteroidTest, SmashedInViewItBurstsIntoDebris)
{
    struct Case
    {
        double visible;
        int explosions, small, large;
    } cases[] = {{1, 1, 15, 10}, {0, 0, 0, 0}};
    CInstance* sun = Sun();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.visible);
        // Debris from the case in view is still in the room during the second case, so each count
        // is compared with its start.
        const int explosions = Count(res::oDestroy);
        const int small = Count(res::oSpaceJunkFrag);
        const int large = Count(res::oSpaceJunkFragLarge);
        CInstance* rock = Asteroid(sun, 0, 1600);
        SetVar(rock, "isvisible", c.visible);
        rock->SetDirection(90);
        CallBuiltIn("instance_destroy", {}, rock, rock);
        EXPECT_EQ(Count(res::oDestroy) - explosions, c.explosions);
        EXPECT_EQ(Count(res::oSpaceJunkFrag) - small, c.small);
        EXPECT_EQ(Count(res::oSpaceJunkFragLarge) - large, c.large);
    }
    for (CInstance* piece : Instances(res::oSpaceJunkFragLarge))
    {
        // The asteroid flew at 90, straight up, and its large pieces leave in a fan of 40 degrees
        // either side of 270, the opposite way. The small margin allows for rounding.
        EXPECT_GE(piece->direction, 230 - 1e-3);
        EXPECT_LT(piece->direction, 310 + 1e-3);
    }
}

} // namespace
