// The lander's hazard timers: the delays by flight, the size of junk fields,
// the quiet top of the map, the end after Planet X, and the junk delay that
// would round to nothing.

#include "tests/game/lander/LanderFixture.h"

// Calls the handlers of alarm 7, which sends comets, and alarm 8, which makes junk fields, on a
// ship whose timers are stopped. Each handler does its work and then re-arms its own timer with a
// new wait, so results are read from the timer and from the number of objects made. Waits and
// field sizes are random, so they are drawn many times and held against bounds. The tests steer
// the handlers through the ship's own variables, its height and the controller's res_completed.
void qbl_Object_oLander_Alarm_7(CInstance* self, CInstance* other);
void qbl_Object_oLander_Alarm_8(CInstance* self, CInstance* other);

namespace
{

using landertest::LanderFixture;

class LanderHazardsTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        lander = PlaceLander();
        for (int timer : {7, 8, 10})
            lander->SetAlarm(timer, -1);
    }
    // The junk test counts again right after this without running a step, so it relies on
    // destroyed pieces dropping out of the count at once.
    void Clear(int object)
    {
        for (CInstance* instance : Instances(object))
            CallBuiltIn("instance_destroy", {}, instance, instance);
    }
    CInstance* lander = nullptr;
};

TEST_F(LanderHazardsTest, CometDelaysLieBetweenOneAndThreePeriodsTimesDanger)
{
    struct Case
    {
        // The bounds are one and three periods times danger: 3000 x 0.33 = 990 and 9000 x 0.33 =
        // 2970.
        double period, danger, low, high;
    } cases[] = {{5000, 1, 5000, 15000}, {3000, 0.33, 990, 2970}};
    lander->y = 4000; // nothing is sent from here, but the timer runs on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.period);
        SetVar(lander, "freqComet", c.period);
        SetVar(lander, "danger", c.danger);
        // The starting values lie beyond the bounds, so the first draw replaces both.
        int low = 1 << 30, high = 0;
        for (int run = 0; run < 300; ++run)
        {
            qbl_Object_oLander_Alarm_7(lander, lander);
            low = std::min(low, lander->GetAlarm(7));
            high = std::max(high, lander->GetAlarm(7));
        }
        EXPECT_GE(low, c.low);
        EXPECT_LE(high, c.high);
        // The draws must also come within a tenth of each end, here below 6000 and above 14000 for
        // the first case. With 300 even draws, the chance of missing such a tenth is about 0.9 to
        // the power 300, which is next to nothing.
        EXPECT_LT(low, c.low + 0.1 * (c.high - c.low));
        EXPECT_GT(high, c.high - 0.1 * (c.high - c.low));
    }
    EXPECT_EQ(Count(res::oComet), 0);
}

TEST_F(LanderHazardsTest, ACometIsSentFromOutsideTheViewAcrossIt)
{
    qbl_Object_oLander_Alarm_7(lander, lander);
    ASSERT_EQ(Count(res::oComet), 1);
    CInstance* comet = Instances(res::oComet).front();
    EXPECT_EQ(GetVar(comet, "mass"), 25);
    EXPECT_FLOAT_EQ(comet->image_xscale, 0.9f);
    EXPECT_FLOAT_EQ(comet->image_angle, comet->direction);
    EXPECT_FLOAT_EQ(comet->speed, 12);
    EXPECT_EQ(comet->GetAlarm(0), 60);
    const double left = Real(Get(lander, BuiltInVar("view_xview"), 0));
    const double top = Real(Get(lander, BuiltInVar("view_yview"), 0));
    const double right = left + Real(Get(lander, BuiltInVar("view_wview"), 0));
    const double bottom = top + Real(Get(lander, BuiltInVar("view_hview"), 0));
    // Being 200 beyond one side is enough, since a comet to the left of the view may have any
    // height. The 1e-3 allows for float positions.
    const bool outside = comet->x <= left - 200 + 1e-3 || comet->x >= right + 200 - 1e-3 ||
                         comet->y <= top - 200 + 1e-3 || comet->y >= bottom + 200 - 1e-3;
    EXPECT_TRUE(outside);
}

TEST_F(LanderHazardsTest, JunkFieldsGrowWithTheFlightsFactor)
{
    struct Case
    {
        double mult;
        // The bounds are 4 and 12 pieces times the factor, so 1.5 gives 6 to 18. Reaching the ends
        // is not required.
        int fewest, most;
    } cases[] = {{1, 4, 12}, {1.5, 6, 18}, {2, 8, 24}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mult);
        SetVar(lander, "junkMult", c.mult);
        int fewest = 1 << 30, most = 0;
        for (int run = 0; run < 60; ++run)
        {
            Clear(res::oSpaceJunk);
            qbl_Object_oLander_Alarm_8(lander, lander);
            fewest = std::min(fewest, Count(res::oSpaceJunk));
            most = std::max(most, Count(res::oSpaceJunk));
        }
        EXPECT_GE(fewest, c.fewest);
        EXPECT_LE(most, c.most);
    }
    // Fields are cleared before each run and not after it, so the pieces of the last run are still
    // there to look at.
    CInstance* piece = Instances(res::oSpaceJunk).back();
    EXPECT_EQ(GetVar(piece, "mass"), 8);
    EXPECT_EQ(GetVar(piece, "untouched"), 1);
    EXPECT_EQ(piece->GetAlarm(1), 1);
    EXPECT_NEAR(piece->direction, GetVar(lander, "dir"), 5 + 1e-3);
}

TEST_F(LanderHazardsTest, AJunkDelayThatRoundsToNothingStillFires)
{
    // Any wait drawn from so small a period rounds to 0 steps, and the handler must then set 1 for
    // the timer to fire at all. The height of 4000 keeps junk from being made while the timer runs
    // on.
    SetVar(lander, "freqJunk", 0.001);
    lander->y = 4000;
    qbl_Object_oLander_Alarm_8(lander, lander);
    EXPECT_EQ(lander->GetAlarm(8), 1);
    EXPECT_EQ(Count(res::oSpaceJunk), 0);
    Steps(1);
    EXPECT_EQ(lander->GetAlarm(8), 1); // it fired and re-armed
}

TEST_F(LanderHazardsTest, AfterPlanetXNeitherTimerReArms)
{
    SetVar(controller, "res_completed", 1);
    qbl_Object_oLander_Alarm_7(lander, lander);
    qbl_Object_oLander_Alarm_8(lander, lander);
    // The set-up left both timers at -1, so this value shows that neither handler set a new wait.
    EXPECT_EQ(lander->GetAlarm(7), -1);
    EXPECT_EQ(lander->GetAlarm(8), -1);
    EXPECT_EQ(Count(res::oComet) + Count(res::oSpaceJunk), 0);
}

} // namespace
