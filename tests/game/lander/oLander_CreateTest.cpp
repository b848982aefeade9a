// The lander's flight start: per-flight tuning, zooms, position, the nearest
// planet and the camera target it leaves.

#include "tests/game/lander/LanderFixture.h"

namespace
{

using landertest::LanderFixture;

class LanderCreateTest : public LanderFixture
{
};

TEST_F(LanderCreateTest, TuningFollowsTheFlightAndTheDisplay)
{
    struct Case
    {
        double flight, smallPhone;
        double thrust, thrusttop, baseturnspeed, freqComet, danger, zoomOut;
    } cases[] = {
        {1, 0, 0.08, 0.1, 1, 5000, 1, 0.8},
        {4, 0, 0.08, 0.1, 1, 4000, 1, 0.8},
        {5, 0, 0.12, 0.15, 1.5, 3000, 0.33, 1.25},
        {1, 1, 0.08, 0.1, 1, 5000, 1, 1},
        {5, 1, 0.12, 0.15, 1.5, 3000, 0.33, 1.55},
        // An unknown display class gets the ordinary zooms.
        {1, 2, 0.08, 0.1, 1, 5000, 1, 0.8},
        {5, 2, 0.12, 0.15, 1.5, 3000, 0.33, 1.25},
    };
    SetGlobal("keyA", 77.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flight " << c.flight << " smallPhone " << c.smallPhone);
        SetGlobal("game", c.flight);
        SetGlobal("smallPhone", c.smallPhone);
        CInstance* lander = PlaceLander();
        EXPECT_DOUBLE_EQ(GetVar(lander, "thrust"), c.thrust);
        EXPECT_DOUBLE_EQ(GetVar(lander, "thrustpower"), c.thrust);
        EXPECT_DOUBLE_EQ(GetVar(lander, "thrusttop"), c.thrusttop);
        EXPECT_DOUBLE_EQ(GetVar(lander, "baseturnspeed"), c.baseturnspeed);
        EXPECT_DOUBLE_EQ(GetVar(lander, "turnspeed"), c.baseturnspeed);
        EXPECT_DOUBLE_EQ(GetVar(lander, "freqComet"), c.freqComet);
        EXPECT_DOUBLE_EQ(GetVar(lander, "danger"), c.danger);
        EXPECT_DOUBLE_EQ(GetVar(lander, "zoomIn"), 2);
        EXPECT_DOUBLE_EQ(GetVar(lander, "zoomOut"), c.zoomOut);
        EXPECT_DOUBLE_EQ(GetVar(lander, "tutcount"), 50);
        EXPECT_FLOAT_EQ(lander->image_xscale, 0.45f);
        EXPECT_EQ(lander->GetAlarm(4), 10);
        EXPECT_EQ(lander->GetAlarm(9), 61);
        EXPECT_EQ(lander->GetAlarm(10), 21);
        CallBuiltIn("instance_destroy", {}, lander, lander);
    }
    // A desktop adds no touch buttons.
    EXPECT_EQ(GlobalNumber("keyA"), 77);
}

TEST_F(LanderCreateTest, APhoneGetsItsTouchButtonsAndTheShorterHintCount)
{
    constexpr int kOsAndroid = 4;
    SetOSType(kOsAndroid);
    SetVar(controller, "hitWidth", 0.15);
    struct Case
    {
        double flipped;
        bool buttons;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flipped);
        for (const char* key : {"keyA", "keyLeft", "keyRight"})
            SetGlobal(key, -100.0);
        SetGlobal("flipped", c.flipped);
        CInstance* lander = PlaceLander();
        EXPECT_EQ(GetVar(lander, "tutcount"), 20);
        for (const char* key : {"keyA", "keyLeft", "keyRight"})
            EXPECT_EQ(GlobalNumber(key) != -100, c.buttons) << key;
        if (c.buttons)
        {
            EXPECT_DOUBLE_EQ(GetVar(lander, "hitWidth"), 0.15);
        }
        CallBuiltIn("instance_destroy", {}, lander, lander);
    }
}

TEST_F(LanderCreateTest, FixedFlightsStartAtTheControllersStartGeneratedOnesWhereMade)
{
    SetVar(controller, "startspeed", 3);
    SetGlobal("game", 2.0);
    CInstance* fixed = Place(res::oLander, 100, 200);
    EXPECT_FLOAT_EQ(fixed->x, kStartX);
    EXPECT_FLOAT_EQ(fixed->y, kStartY);
    EXPECT_FLOAT_EQ(fixed->speed, 3);
    EXPECT_FLOAT_EQ(fixed->image_angle, 90);
    // The first comet and junk of a fixed flight come within their windows.
    EXPECT_GE(fixed->GetAlarm(7), 500);
    EXPECT_LE(fixed->GetAlarm(7), 12500);
    EXPECT_GE(fixed->GetAlarm(8), 450);
    EXPECT_LE(fixed->GetAlarm(8), 2450);

    SetGlobal("game", 5.0);
    CInstance* generated = Place(res::oLander, 100, 200);
    EXPECT_FLOAT_EQ(generated->x, 100);
    EXPECT_FLOAT_EQ(generated->y, 200);
    EXPECT_GE(generated->GetAlarm(7), 990);
    EXPECT_LE(generated->GetAlarm(7), 2970);
}

// On flights X and Z the first junk field waits random(freqJunk) x danger
// steps. A draw so small that the wait rounds to no step still arms the
// timer: the field comes a step later instead of never.
TEST_F(LanderCreateTest, AGeneratedFlightsFirstJunkFieldComesEvenAfterADrawOfNothing)
{
    struct Case
    {
        double flight, freqComet, freqJunk, danger;
    } cases[] = {{4, 4000, 3000, 1}, {5, 3000, 2000, 0.33}};
    constexpr uint32_t kSeedsToTry = 1000000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flight);
        SetGlobal("game", c.flight);
        // A seed whose second draw, the first junk wait's, rounds to nothing.
        uint32_t seed = 0;
        double cometDraw = 0, junkDraw = 0;
        do
        {
            Random_SetSeed(++seed);
            cometDraw = CallBuiltIn("random", {2 * c.freqComet}).Real();
            junkDraw = CallBuiltIn("random", {c.freqJunk}).Real();
        } while (junkDraw * c.danger >= 0.5 && seed < kSeedsToTry);
        ASSERT_LT(junkDraw * c.danger, 0.5) << "no seed draws a wait under half a step";
        Random_SetSeed(seed);
        CInstance* lander = PlaceLander();
        // The comet's wait took the first draw, so the junk's took the one found.
        EXPECT_NEAR(lander->GetAlarm(7), (c.freqComet + cometDraw) * c.danger, 0.5);
        EXPECT_EQ(lander->GetAlarm(8), 1);
        Steps(1);
        EXPECT_GT(Count(res::oSpaceJunk), 0);
        for (int made : {res::oLander, res::oSpaceJunk})
            for (CInstance* instance : Instances(made))
                CallBuiltIn("instance_destroy", {}, instance, instance);
        Steps(1);
    }
}

TEST_F(LanderCreateTest, NearestPlanetOrNoneAndTheCameraTargetLeftBehind)
{
    CInstance* alone = PlaceLander();
    EXPECT_EQ(GetVar(alone, "nearest"), -4);
    EXPECT_EQ(GetVar(alone, "planet"), -4);
    EXPECT_EQ(GetVar(alone, "distnear"), 20000);
    CallBuiltIn("instance_destroy", {}, alone, alone);
    ASSERT_EQ(Count(res::oCamtarg), 1);
    EXPECT_FLOAT_EQ(Instances(res::oCamtarg)[0]->x, kStartX);
    EXPECT_EQ(Stock("camtarg"), res::oCamtarg);

    CInstance* planet = PlacePlanet(kStartX, kStartY + 1000, 128, 1000);
    CInstance* near = PlaceLander();
    EXPECT_EQ(GetVar(near, "nearest"), planet->id);
    EXPECT_EQ(GetVar(near, "nearestbody"), planet->id);
    // The gap between the two outlines: the lander's drawn hull decides how
    // far its box reaches below it.
    EXPECT_NEAR(GetVar(near, "distnear"), planet->bbox_top - near->bbox_bottom, 1);
    EXPECT_LT(GetVar(near, "distnear"), 1000 - 128);
}

} // namespace
