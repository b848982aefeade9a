// A sun's check every 20 steps: its pull and tint by the lander's distance,
// the heat that takes hull, the first heat warning, and the space junk it
// swallows.

#include "tests/game/bodies/LanderGap.h"
#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PausedController.h"
#include "tests/game/support/PlanetHarness.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

using gamevars::alarm;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::sprite_index;
using gamevars::xVar;
using gamevars::yVar;

// Sets a sun, a paused controller and a lander in a room, forces the sun's check by winding alarm
// 0 down to its last step, and reads the outcome from the sun and the controller. The gap to the
// lander is the input; pull and tint land on the sun, lost hull and its cause on the controller. A
// gap has to be set before the check that is to use it. The last tests cover the timing of the
// checks, the second alarm that also sets the pull, and junk that meets the sun.
class SunTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        controller_ = gametest::AddPausedController();
        lander_ = gametest::ControllersLander();
        // A sun as its spawner leaves it.
        sun_ = Create(res::oSun, 5000, 5000);
        Set(sun_, image_xscale, 3.5);
        Set(sun_, image_yscale, 3.5);
        SetNumber(sun_, "mass1", 50000);
        SetNumber(sun_, "mass", 0);
    }

    static void SetNumber(CInstance* instance, const char* name, double value)
    {
        Var(instance, InstanceVar(name)) = ScriptValue::Real(value);
    }

    void PlaceLander(double gap) { bodytest::PlaceLeftOfLander(lander_, sun_, gap); }

    // The sun's check, run now by the alarm stage of one step.
    void Check()
    {
        // An alarm at 1 runs out in the coming step, so one step is enough and the usual wait of
        // 20 is skipped.
        Set(sun_, alarm, 1, 0);
        Steps(1);
    }

    CInstance* controller_ = nullptr;
    CInstance* lander_ = nullptr;
    CInstance* sun_ = nullptr;
};

TEST_F(SunTest, PullTintAndHeatFollowTheGap)
{
    const struct
    {
        double gap;
        // From 2000 px inwards mass takes the value of mass1, 50000; at 2001 it is 0 and the tint
        // changes with it.
        double mass, tr, tg, tb;
        // The loss is 800 / (gap + 0.01), at most 10, and only for gaps above 0 and below 800. A
        // gap of 80 gives 9.99875, just under the limit; a gap of 50 would give almost 16 and is
        // held at 10.
        double hullLost;
    } cases[] = {
        {2001, 0, 59, 6, 0, 0},
        {2000, 50000, 130, 0, 35, 0},
        {801, 50000, 130, 0, 35, 0},
        {800, 50000, 130, 0, 35, 0},
        {799, 50000, 130, 0, 35, 800 / 799.01},
        {400, 50000, 130, 0, 35, 800 / 400.01},
        {80, 50000, 130, 0, 35, 800 / 80.01},
        {50, 50000, 130, 0, 35, 10},
        {1, 50000, 130, 0, 35, 10},
        {0, 50000, 130, 0, 35, 0}, // touching boxes do not burn
    };
    // With the flag at 0 the first heat warning stays out of these cases.
    SetNumber(controller_, "tutsun", 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gap);
        PlaceLander(c.gap);
        // Hull and cause are put back for each case, so losses do not add up and a cause left by
        // the case before cannot pass for a new one.
        SetNumber(controller_, "hull", 100);
        SetNumber(controller_, "lastdamage", 0);
        Check();
        EXPECT_EQ(Number(sun_, "burndist"), c.gap);
        EXPECT_EQ(Number(sun_, "mass"), c.mass);
        EXPECT_EQ(Number(sun_, "tr"), c.tr);
        EXPECT_EQ(Number(sun_, "tg"), c.tg);
        EXPECT_EQ(Number(sun_, "tb"), c.tb);
        EXPECT_NEAR(Number(controller_, "hull"), 100 - c.hullLost, 1e-9);
        // The variable holds a text after a burn and still the number 0 without one, so the two
        // cases are read in different ways.
        if (c.hullLost > 0)
            EXPECT_EQ(HeldValue(ScriptValue(Var(controller_, InstanceVar("lastdamage")))).Text(), "Sun Heat");
        else
            EXPECT_EQ(Number(controller_, "lastdamage"), 0);
    }
}

TEST_F(SunTest, FirstBurnWarnsOnceBeforeClearingTheFlag)
{
    gametest::ScriptSpy spy({"DialogFirstSun2", "PlayUI"});
    std::vector<double> flagAtCall;
    // Runs in the middle of each spied call and notes the flag at that moment. Two values of 1
    // prove that it is cleared only after both calls.
    const auto noteFlag = [&](CInstance*, int, ScriptValue**)
    { flagAtCall.push_back(Number(controller_, "tutsun")); };
    spy.Act("DialogFirstSun2", noteFlag);
    spy.Act("PlayUI", noteFlag);
    SetNumber(controller_, "tutsun", 1);
    SetNumber(controller_, "hull", 100);
    PlaceLander(400);
    Check();
    ASSERT_EQ(spy.Names(), (std::vector<std::string>{"DialogFirstSun2", "PlayUI"}));
    EXPECT_EQ(spy.Calls()[0].self, sun_);
    EXPECT_EQ(spy.Calls()[1].args.at(0).Real(), res::near_sun);
    EXPECT_EQ(flagAtCall, (std::vector<double>{1, 1}));
    EXPECT_EQ(Number(controller_, "tutsun"), 0);

    spy.Clear();
    PlaceLander(400);
    Check();
    EXPECT_TRUE(spy.Calls().empty());
    // Both checks burned, each taking about 2 hull, so only the warning is limited to the first
    // time.
    EXPECT_NEAR(Number(controller_, "hull"), 100 - 2 * 800 / 400.01, 1e-9);
}

TEST_F(SunTest, ChecksEveryTwentyStepsAndWithoutALanderOnlyRearms)
{
    SetNumber(controller_, "tutsun", 0);
    SetNumber(controller_, "hull", 100);
    PlaceLander(400);
    Check();
    const double afterOneBurn = Number(controller_, "hull");
    // The check re-armed alarm 0 with 20: nineteen steps pass without a burn and the twentieth
    // burns again.
    Steps(19);
    EXPECT_EQ(Number(controller_, "hull"), afterOneBurn);
    PlaceLander(400);
    Steps(1);
    EXPECT_LT(Number(controller_, "hull"), afterOneBurn);

    CallBuiltIn("instance_destroy", {}, lander_, lander_);
    // Marker values that no check with a lander would leave: it would write 0 or 50000 to mass and
    // 59 or 130 to tr.
    SetNumber(sun_, "mass", 123);
    SetNumber(sun_, "tr", 1);
    SetNumber(controller_, "hull", 100);
    // Long enough for three checks, and the alarm must still be running after them.
    Steps(60);
    EXPECT_EQ(Number(sun_, "mass"), 123);
    EXPECT_EQ(Number(sun_, "tr"), 1);
    EXPECT_EQ(Number(controller_, "hull"), 100);
    EXPECT_GT(Number(sun_, alarm, 0), 0);
    EXPECT_LE(Number(sun_, alarm, 0), 20);
}

TEST_F(SunTest, BeyondTwoThousandPixelsThePullFlickersWithTheTwoAlarms)
{
    PlaceLander(3000); // inside the gravity switch's reach of 3.5 x 1024
    Set(sun_, alarm, 1, 8);
    // Alarm 0 is switched off so that alarm 8 acts alone and turns the pull on. The check that
    // follows finds the gap above 2000 and sets it back to 0.
    Set(sun_, alarm, -1, 0);
    Steps(1);
    EXPECT_EQ(Number(sun_, "mass"), 50000);
    Check();
    EXPECT_EQ(Number(sun_, "mass"), 0);
}

TEST_F(SunTest, SpaceJunkReachingTheSunVanishesOnScreenOrOffWithoutDebris)
{
    // Both kinds of junk, each with isvisible at 0 and at 1, must go without leaving either debris
    // object.
    for (int junk : {res::oSpaceJunk, res::oSpaceJunkSingle})
        for (double isvisible : {0.0, 1.0})
        {
            SCOPED_TRACE(testing::Message() << junk << " " << isvisible);
            CInstance* rock = Create(junk, Number(sun_, xVar) + 300, Number(sun_, yVar));
            Set(rock, sprite_index, res::sPlanetMask);
            Var(rock, InstanceVar("isvisible")) = ScriptValue::Real(isvisible);
            Steps(1);
            EXPECT_TRUE(Instances(junk).empty());
            EXPECT_TRUE(Instances(res::oDestroySmaller).empty());
            EXPECT_TRUE(Instances(res::oSpaceJunkFrag).empty());
        }
}

} // namespace
