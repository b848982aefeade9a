// Contact with a planet: resting, touchdown with its score, tilted bump and
// crash bounce, each read from the lander's speed and tilt.

#include "tests/game/lander/LanderFixture.h"

// Brings the lander into contact with a planet at a chosen speed and tilt and checks which of four
// outcomes follows: rest, touchdown, tilted bump or crash. Touch sets the motion and the tilt,
// then calls the handler directly. The outcomes share state that later contacts depend on: the
// planet's landscore, which crashes shrink and a touchdown spends, and the lander's canbounce,
// which a crash closes. Tests that make several contacts therefore reset or reopen these by hand.
void qbl_Object_oLander_Collision_229(CInstance* self, CInstance* other);

namespace
{

using landertest::LanderFixture;

class LanderLandingTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        planet = PlacePlanet(kStartX, kStartY + 400, 256, 1000);
        lander = PlaceLander();
    }
    // Direction 270 is straight down, towards the planet. The tilt is written by hand because the
    // flight step, which otherwise works it out, does not run here.
    void Touch(double speed, double diff)
    {
        Move(270, speed);
        SetVar(lander, "diff", diff);
        qbl_Object_oLander_Collision_229(lander, planet);
    }
    // Motion as the game sets it, so that later pushes add to it.
    void Move(double direction, double speed)
    {
        Set(lander, BuiltInVar("direction"), direction);
        Set(lander, BuiltInVar("speed"), speed);
    }
    CInstance* planet = nullptr;
    CInstance* lander = nullptr;
};

TEST_F(LanderLandingTest, TheContactIsReadFromSpeedAndTilt)
{
    struct Case
    {
        double speed, diff;
        int dust;
        // A speedAfter of -1 means that the speed is not compared. In the bump and crash rows dust
        // follows five per unit of speed, so 1.49 gives 7, and hull loss grows faster than speed:
        // 20 at speed 2, 45 at speed 3.
        double speedAfter, landscoreAfter, hullAfter, points;
        int blips;
    } cases[] = {
        {0, 40, 0, 0, 1000, 250, 0, 0},        // resting: nothing
        {1.49, 15, 6, 0, 0, 250, 2000, 1},     // touchdown, perfect
        {0.4, 0, 0, 0, 0, 250, 2000, 1},       // slow touchdown: no dust
        {1.49, 15.01, 7, -1, 1000, 250, 0, 0}, // tilted bump: a push, no damage
        {2, 0, 10, -1, 900, 230, 0, 0},        // small crash
        {3, 0, 15, -1, 750, 205, 0, 0},        // medium band from exactly 3
        {8, 0, 40, -1, 500, 0, 0, 0},          // large band, damage capped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " diff " << c.diff);
        // All rows share one planet and one lander, so what the previous row spent, closed or
        // created is put back first. Without canbounce at 1, the row after a crash would not
        // bounce.
        SetVar(planet, "landscore", 1000);
        SetVar(controller, "hull", 250);
        SetVar(lander, "canbounce", 1);
        SetGlobal("points", 0.0);
        for (CInstance* old : Instances(res::oDust))
            CallBuiltIn("instance_destroy", {}, old, old);
        for (CInstance* old : Instances(res::oBonusBlip))
            CallBuiltIn("instance_destroy", {}, old, old);
        Touch(c.speed, c.diff);
        EXPECT_EQ(Count(res::oDust), c.dust);
        if (c.speedAfter >= 0)
        {
            EXPECT_FLOAT_EQ(lander->speed, c.speedAfter);
        }
        EXPECT_DOUBLE_EQ(GetVar(planet, "landscore"), c.landscoreAfter);
        EXPECT_DOUBLE_EQ(Stock("hull"), c.hullAfter);
        EXPECT_DOUBLE_EQ(GlobalNumber("points"), c.points);
        EXPECT_EQ(Count(res::oBonusBlip), c.blips);
        EXPECT_EQ(GetVar(lander, "planet"), planet->id);
    }
}

TEST_F(LanderLandingTest, BumpPushesTwoAwayFromTheCentre)
{
    // Above the planet, so that away from its centre means straight up.
    lander->y = planet->y - 300;
    Touch(0, 20);
    // Direction 0 is to the right, at a right angle to the push, so the two add up as the sides of
    // a right triangle.
    Move(0, 1);
    SetVar(lander, "diff", 20);
    qbl_Object_oLander_Collision_229(lander, planet);
    // 1 sideways plus 2 straight up.
    EXPECT_NEAR(lander->speed, std::sqrt(5.0), 1e-4);
    EXPECT_EQ(Stock("hull"), 250);
}

TEST_F(LanderLandingTest, ACrashClosesTheGateForFurtherFastContacts)
{
    Touch(2, 0);
    EXPECT_EQ(GetVar(lander, "canbounce"), 0);
    EXPECT_EQ(lander->GetAlarm(0), 20);
    // The shake is taken from the speed after the bounce, not from the impact speed of 2.
    EXPECT_DOUBLE_EQ(Stock("shake"), lander->speed + 1);
    // Faster than the first hit, yet hull and landscore keep the values of the first crash, 230
    // and 900, because the gate is closed.
    Touch(5, 0);
    EXPECT_EQ(Stock("hull"), 230);
    EXPECT_EQ(GetVar(planet, "landscore"), 900);
}

TEST_F(LanderLandingTest, TouchdownsPayOnceAndTheHomePlanetNever)
{
    Touch(2, 0); // a small crash first: 900 left
    // The crash closed the gate; it is reopened so that the next contact is read afresh.
    SetVar(lander, "canbounce", 1);
    Touch(1, 0);
    // After a crash the touchdown pays the remaining 900 once, not doubled as for an undamaged
    // landing, and brings no bonus ring.
    EXPECT_EQ(GlobalNumber("points"), 900);
    EXPECT_EQ(Count(res::oBonusRing), 0);
    Touch(1, 0);
    EXPECT_EQ(GlobalNumber("points"), 900);

    SetVar(planet, "landscore", 0);
    // A resource of -4 marks the home planet. Landsound still being armed afterwards shows that
    // the touchdown was passed over.
    SetVar(planet, "resource", -4);
    SetVar(lander, "landsound", 1);
    Touch(1, 0);
    EXPECT_EQ(GlobalNumber("points"), 900);
    EXPECT_EQ(GetVar(lander, "landsound"), 1);
}

} // namespace
