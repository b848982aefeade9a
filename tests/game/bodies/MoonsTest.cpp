// Moons and belts: where the scripts put them and how they move off, the
// screen shake of fatal hits, the knock that sets a moon loose, and the
// reach of the pulls on a loose moon.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/bodies/SurfaceHarness.h"
#include "tests/game/support/PausedController.h"

// Checks moons and belt rocks in two ways. The placement tests run the scripts on a planet and
// measure where the new bodies stand and how they move. The hit and pull tests call the event
// functions declared here directly, with a moon and a partner of their choice, so no real overlap
// is needed and the bodies can stand well apart. Where a case table reuses an object, its bodies
// are destroyed and one step is run before the next case.
void qbl_Object_oMoon_Alarm_1(CInstance* self, CInstance* other);
void qbl_Object_oMoon_Collision_15(CInstance* self, CInstance* other);
void qbl_Object_oMoon_Collision_220(CInstance* self, CInstance* other);
void qbl_Object_oMoon_Collision_223(CInstance* self, CInstance* other);
void qbl_Object_oMoon_Collision_226(CInstance* self, CInstance* other);
void qbl_Object_oMoon_Collision_229(CInstance* self, CInstance* other);
void qbl_Object_oMoon_Collision_409(CInstance* self, CInstance* other);

namespace
{

using EventUnit = void (*)(CInstance*, CInstance*);

// Both helpers serve the orbit and pull tests. Create takes the position first and the object last
// here, unlike in the planet harness tests.
class MoonsTest : public surfacetest::SurfaceHarness
{
  protected:
    static double BearingDegrees(CInstance* from, CInstance* to)
    {
        // Room y grows downwards, so the y difference is taken the other way round to make 90
        // point up. Adding 360 before the fmod lifts the negative half of atan2: a body straight
        // below gives -90 and comes out as 270.
        const double degrees =
            std::atan2(Number(from, "y") - Number(to, "y"), Number(to, "x") - Number(from, "x")) * 180 / M_PI;
        return std::fmod(degrees + 360, 360);
    }
    static CInstance* LooseMoon(double x, double y)
    {
        // untouched at 0 is what makes the moon loose. mass and grav are set by hand because no
        // placement script has run for it.
        CInstance* moon = Create(x, y, res::oMoonGray);
        SetField(moon, "mass", 6);
        SetField(moon, "grav", 1);
        SetField(moon, "untouched", 0);
        SetField(moon, "canhit", 1);
        return moon;
    }
};

TEST_F(MoonsTest, MoonScriptsPlaceOneMoonOnACounterClockwiseOrbitOutsideFlightZ)
{
    struct Case
    {
        // Both scripts get the same arguments: 422, 4.5 and 0.6. The first keeps the radius and
        // scale and moves at 4.5 * 0.65 = 2.925. The secondary moon goes out to 422 * 1.25 = 527.5
        // and shrinks to 0.6 * 0.75 = 0.45. In both the mass is ten times the scale.
        int script;
        double radius, speed, mass, scale;
    } cases[] = {
        {res::PlanetMoon, 422, 2.925, 6, 0.6},
        {res::PlanetMoonSecondary, 527.5, 2.1915, 4.5, 0.45},
    };
    SetGlobal("game", 1.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        CInstance* body = MakePlanet(1.5, 3);
        RunOn(body, c.script, 422, 4.5, 0.6, res::oMoonSage);
        ASSERT_EQ(Instances(res::oMoonSage).size(), 1u);
        CInstance* moon = Instances(res::oMoonSage).at(0);
        EXPECT_NEAR(Distance(moon, body), c.radius, 1e-2);
        EXPECT_NEAR(Number(moon, "speed"), c.speed, 1e-5);
        // A counter-clockwise orbit starts at a right angle to the line from the planet. A moon at
        // bearing 300 heads for 390, which wraps to 30.
        EXPECT_NEAR(Number(moon, "direction"), std::fmod(BearingDegrees(body, moon) + 90, 360), 1e-2);
        EXPECT_EQ(Field(moon, "mass"), c.mass);
        EXPECT_FLOAT_EQ(Number(moon, "image_xscale"), c.scale);
        EXPECT_FLOAT_EQ(Number(moon, "image_yscale"), c.scale);
        EXPECT_EQ(Field(moon, "planet"), Number(body, "id"));
        EXPECT_EQ(Field(moon, "untouched"), 1);
        EXPECT_EQ(Field(moon, "canhit"), 1);
        EXPECT_EQ(Field(moon, "isvisible"), 0);
        // Alarm 1 runs the pull, so an orbiting moon feels it from its first step on.
        EXPECT_EQ(Number(moon, "alarm", 1), 1);
        // The next case expects exactly one moon of this same object.
        CallBuiltIn("instance_destroy", {}, moon);
        Steps(1);
    }
}

TEST_F(MoonsTest, FlightZMakesOneToThreeMoonsPerCallEachWithItsPlanet)
{
    // The global game value of 5 stands for flight Z here, where the number of moons is drawn at
    // random. The twelve calls are there to give that draw room to vary.
    SetGlobal("game", 5.0);
    size_t before = 0;
    for (int call = 0; call < 12; ++call)
    {
        CInstance* body = MakePlanet(1, 3);
        RunOn(body, res::PlanetMoon, 300, 3, 0.5, res::oMoonDark);
        const auto moons = Instances(res::oMoonDark);
        // Moons of earlier calls stay, so this call's share is the growth of the list, and its
        // moons are those from index before onwards.
        const size_t made = moons.size() - before;
        EXPECT_GE(made, 1u);
        EXPECT_LE(made, 3u);
        for (size_t k = before; k < moons.size(); ++k)
            EXPECT_EQ(Field(moons[k], "planet"), Number(body, "id"));
        before = moons.size();
    }
}

TEST_F(MoonsTest, BeltRocksStartInTheirRingAtTheirOwnSpeed)
{
    CInstance* body = MakePlanet(1.5, 0, res::oPlanet_AstBelt);
    SetField(body, "mass1", 0); // no first pull, so the speeds are as drawn
    RunOn(body, res::AsteroidBelt);
    const auto rocks = Instances(res::oSpaceJunkSingle);
    ASSERT_EQ(rocks.size(), 50u);
    for (CInstance* rock : rocks)
    {
        // Distance and speed are drawn from narrow ranges, 750 to 760 px and 2.25 to 2.5. The
        // small margins allow for positions and speeds that are not held in full double precision.
        EXPECT_GE(Distance(rock, body), 750 - 1e-2);
        EXPECT_LT(Distance(rock, body), 760 + 1e-2);
        EXPECT_GE(Number(rock, "speed"), 2.25 - 1e-6);
        EXPECT_LT(Number(rock, "speed"), 2.5 + 1e-6);
        EXPECT_FLOAT_EQ(Number(rock, "image_speed"), 0.25);
        EXPECT_EQ(Field(rock, "mass"), 8);
        EXPECT_EQ(Field(rock, "grav"), 1);
        EXPECT_NEAR(Number(rock, "direction"), std::fmod(BearingDegrees(body, rock) + 90, 360), 0.05);
    }
}

TEST_F(MoonsTest, FatalHitsInViewRaiseTheShakeOnlyWhileItIsBelowTheirAmount)
{
    struct Case
    {
        EventUnit hit;
        int hitter;
        // A shot adds 3 while the shake is below 3, a planet adds 6 while it is below 6: 2.5
        // becomes 5.5 and 5 becomes 11, but 3 and 6 stay. Out of view a shot does nothing at all,
        // while a planet still destroys the moon, only without the shake.
        double visible, shakeBefore, shakeAfter;
        bool destroyed;
    } cases[] = {
        {qbl_Object_oMoon_Collision_409, res::oBullet, 1, 2.5, 5.5, true},
        {qbl_Object_oMoon_Collision_409, res::oBullet, 1, 3, 3, true},
        {qbl_Object_oMoon_Collision_409, res::oBullet, 0, 2.5, 2.5, false},
        {qbl_Object_oMoon_Collision_229, res::oPlanet, 1, 5, 11, true},
        {qbl_Object_oMoon_Collision_229, res::oPlanet, 1, 6, 6, true},
        {qbl_Object_oMoon_Collision_229, res::oPlanet, 0, 5, 5, true},
    };
    CInstance* controller = gametest::AddPausedController();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hitter << " " << c.visible << " " << c.shakeBefore);
        SetField(controller, "shake", c.shakeBefore);
        CInstance* moon = Create(1000, 1000, res::oMoonBlue);
        SetField(moon, "isvisible", c.visible);
        CInstance* hitter = Create(3000, 3000, c.hitter);
        // The hitter waits 2000 px away on both axes, so what happens to the moon comes from this
        // call and not from a collision found by the game.
        c.hit(moon, hitter);
        EXPECT_EQ(Field(controller, "shake"), c.shakeAfter);
        EXPECT_EQ(moon->marked, c.destroyed);
        // The shot is used up only when it hits a moon in view. A planet survives in either case.
        EXPECT_EQ(hitter->marked, c.hitter == res::oBullet && c.visible == 1);
        CallBuiltIn("instance_destroy", {}, moon);
        CallBuiltIn("instance_destroy", {}, hitter);
        Steps(1);
    }
}

TEST_F(MoonsTest, KnocksAndCometsNeedTheMoonInView)
{
    struct Case
    {
        EventUnit hit;
        int hitter;
        // Junk and other moons need the moon in view, and for junk the table also shows that
        // canhit must be set. Junk is destroyed by the knock and shakes the screen, 0.4 + 0.5 =
        // 0.9, while a second moon survives without a shake. A comet destroys the moon instead of
        // knocking it: 0.4 + 6 = 6.4.
        double visible, canhit;
        bool knocked, moonDestroyed, hitterDestroyed;
        double shakeAfter; // from 0.4
    } cases[] = {
        {qbl_Object_oMoon_Collision_223, res::oSpaceJunk, 1, 1, true, false, true, 0.9},
        {qbl_Object_oMoon_Collision_223, res::oSpaceJunk, 0, 1, false, false, false, 0.4},
        {qbl_Object_oMoon_Collision_223, res::oSpaceJunk, 1, 0, false, false, false, 0.4},
        {qbl_Object_oMoon_Collision_226, res::oMoonSage, 1, 1, true, false, false, 0.4},
        {qbl_Object_oMoon_Collision_226, res::oMoonSage, 0, 1, false, false, false, 0.4},
        {qbl_Object_oMoon_Collision_220, res::oComet, 1, 1, false, true, false, 6.4},
        {qbl_Object_oMoon_Collision_220, res::oComet, 0, 1, false, false, false, 0.4},
    };
    CInstance* controller = gametest::AddPausedController();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hitter << " " << c.visible << " " << c.canhit);
        SetField(controller, "shake", 0.4);
        CInstance* moon = Create(1000, 1000, res::oMoonBlue);
        SetField(moon, "isvisible", c.visible);
        SetField(moon, "canhit", c.canhit);
        // The moon starts in its orbit, so a change of untouched to 0 can only come from the
        // knock.
        SetField(moon, "untouched", 1);
        CInstance* hitter = Create(900, 1000, c.hitter);
        c.hit(moon, hitter);
        EXPECT_EQ(Field(moon, "untouched"), c.knocked ? 0 : 1);
        if (c.knocked)
        {
            // A knocked moon cannot be hit again until alarm 0 gives canhit back, twenty steps on.
            EXPECT_EQ(Field(moon, "canhit"), 0);
            EXPECT_EQ(Number(moon, "alarm", 0), 20);
        }
        EXPECT_EQ(moon->marked, c.moonDestroyed);
        EXPECT_EQ(hitter->marked, c.hitterDestroyed);
        EXPECT_NEAR(Field(controller, "shake"), c.shakeAfter, 1e-12);
        CallBuiltIn("instance_destroy", {}, moon);
        CallBuiltIn("instance_destroy", {}, hitter);
        Steps(1);
    }
}

TEST_F(MoonsTest, TheLanderKnocksAMoonLooseForTwentyStepsWithDebris)
{
    CInstance* moon = Create(1000, 1000, res::oMoonPurple);
    SetField(moon, "untouched", 1);
    SetField(moon, "canhit", 1);
    gametest::AddPausedController();
    CInstance* lander = gametest::ControllersLander();
    // The lander stands straight to the left of the moon, so a push away from it is direction 0.
    // The moon takes over the lander's speed of 3.
    Set(lander, BuiltInVar("x"), 400);
    Set(lander, BuiltInVar("y"), 1000);
    Set(lander, BuiltInVar("speed"), 3);
    qbl_Object_oMoon_Collision_15(moon, lander);
    EXPECT_EQ(Field(moon, "untouched"), 0);
    EXPECT_EQ(Field(moon, "canhit"), 0);
    EXPECT_NEAR(Number(moon, "speed"), 3, 1e-4);
    EXPECT_NEAR(Number(moon, "direction"), 0, 1e-3);
    for (int debris : {res::oSpaceJunkFrag, res::oSpaceJunkFragLarge})
    {
        EXPECT_GE(Instances(debris).size(), 2u);
        EXPECT_LE(Instances(debris).size(), 6u);
    }
    EXPECT_EQ(Instances(res::oDestroySmall).size(), 1u);

    qbl_Object_oMoon_Collision_15(moon, lander); // ignored while recoiling
    EXPECT_LE(Instances(res::oSpaceJunkFrag).size(), 6u);
    // Nineteen steps bring the alarm just short of its end and the twentieth sets canhit again,
    // which pins the recoil to the exact step.
    Steps(19);
    EXPECT_EQ(Field(moon, "canhit"), 0);
    Steps(1);
    EXPECT_EQ(Field(moon, "canhit"), 1);
}

TEST_F(MoonsTest, PullsReachLooseMoonsUnder800PixelsAndNeverFromTheMoonsOwnSpot)
{
    struct Case
    {
        double gap;
        bool pulled;
    } cases[] = {{799, true}, {800, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        CInstance* moon = LooseMoon(1000, 2000);
        // distance_to_point measures from the edge of the moon's bounding box, so 1000 minus the
        // result is how far the box extends to the right of its x. If the call gave 980, the reach
        // would be 20 and a gap of 799 would put the sun at x 1819.
        const double reach = 1000 - CallBuiltIn("distance_to_point", {2000.0, 2000.0}, moon).Real();
        CInstance* sun = Create(1000 + reach + c.gap, 2000, res::oSun);
        // A huge mass makes even a pull from the edge of the range show up as speed.
        SetField(sun, "mass1", 1e9);
        // The limit is strict, 799 in and 800 out, so the gap has to be exact before the event is
        // tried.
        ASSERT_EQ(CallBuiltIn("distance_to_point", {Number(sun, "x"), 2000.0}, moon).Real(), c.gap);
        qbl_Object_oMoon_Alarm_1(moon, moon);
        EXPECT_EQ(Number(moon, "speed") > 0, c.pulled);
        // The alarm is set again whether or not anything pulled, or a moon out of range would
        // never look again.
        EXPECT_EQ(Number(moon, "alarm", 1), 5);
        CallBuiltIn("instance_destroy", {}, moon);
        CallBuiltIn("instance_destroy", {}, sun);
        Steps(1);
    }

    // A moon exactly on its planet's centre has a distance of 0 and so no direction to be pulled
    // in. Its speed must stay 0. It is left untouched and tied to its planet, unlike the loose
    // moons above.
    CInstance* body = MakePlanet(1, 3);
    CInstance* moon = Create(Number(body, "x"), Number(body, "y"), res::oMoonGray);
    SetField(moon, "mass", 6);
    SetField(moon, "grav", 1);
    SetField(moon, "untouched", 1);
    SetField(moon, "planet", Number(body, "id"));
    qbl_Object_oMoon_Alarm_1(moon, moon);
    EXPECT_EQ(Number(moon, "speed"), 0);
}

} // namespace
