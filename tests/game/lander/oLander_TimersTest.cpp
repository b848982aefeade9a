// The lander's timers and end step: hull damage shown on the sprite, oxygen
// used in flight, the clean-up below the ship, death and the hull correction.

#include "tests/game/lander/LanderFixture.h"

// Checks the lander's periodic work by calling its timers and end step directly. Alarm 4 handles
// the damage frames, oxygen, nearest planet and Planet X arrow, alarm 9 clears objects far below,
// and the end step decides whether the ship survives. Both alarms set themselves again, which
// keeps the work going. Hull, oxygen, shake and doomed live on the controller, so a test sets them
// there and reads them back through Stock.
void qbl_Object_oLander_Alarm_4(CInstance* self, CInstance* other);
void qbl_Object_oLander_Alarm_9(CInstance* self, CInstance* other);
void qbl_Object_oLander_Step_2(CInstance* self, CInstance* other);

namespace
{

using landertest::LanderFixture;

class LanderTimersTest : public LanderFixture
{
  protected:
    // View 0 around the lander, so that it flies inside it.
    void ViewAround(CInstance* lander)
    {
        // Half of 800 by 600 on each side puts the ship in the middle, clear of the borders.
        SetView("view_xview", lander->x - 400);
        SetView("view_yview", lander->y - 300);
        SetView("view_wview", 800);
        SetView("view_hview", 600);
    }
    void SetView(const char* name, double value)
    {
        const VariableNameRecord& record = BuiltInVar(name);
        // The view variables are arrays; index 0 picks view 0.
        Set(controller, record, value, 0);
    }
};

// Full is 250. At 50 and 100 the damaged frames 4 and 3 appear with slag trails, at 250 the frame
// goes back to 0, and 225, which is 90 %, keeps the frame it had.
TEST_F(LanderTimersTest, HullDamageShowsOnTheSpriteWithSlagTrails)
{
    struct Case
    {
        double hull, frameBefore, frameAfter;
        int trails;
    } cases[] = {
        {50, 0, 4, 3},
        {100, 0, 3, 1},
        {250, 3, 0, 0},
        {225, 3, 3, 0}, // above 80 % a damaged frame stays until the hull is full
    };
    CInstance* lander = PlaceLander();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hull);
        // Trails from the row before would otherwise be counted again.
        for (CInstance* old : Instances(res::oSlagTrail))
            CallBuiltIn("instance_destroy", {}, old, old);
        lander->image_index = static_cast<float>(c.frameBefore);
        SetVar(controller, "hull", c.hull);
        qbl_Object_oLander_Alarm_4(lander, lander);
        EXPECT_FLOAT_EQ(lander->image_index, c.frameAfter);
        EXPECT_EQ(Count(res::oSlagTrail), c.trails);
        EXPECT_EQ(lander->GetAlarm(4), 10);
    }
}

TEST_F(LanderTimersTest, OxygenIsUsedOnlyFlyingInsideTheView)
{
    CInstance* lander = PlaceLander();
    ViewAround(lander);
    qbl_Object_oLander_Alarm_4(lander, lander);
    // One tick in flight costs 0.875. The later checks expect the same total, since a landed ship
    // and one on the view's border use none.
    EXPECT_DOUBLE_EQ(Stock("oxygen"), 250 - 0.875);

    SetVar(lander, "landed", 1);
    qbl_Object_oLander_Alarm_4(lander, lander);
    EXPECT_DOUBLE_EQ(Stock("oxygen"), 250 - 0.875);

    SetVar(lander, "landed", 0);
    SetView("view_xview", lander->x); // exactly on the border: outside
    qbl_Object_oLander_Alarm_4(lander, lander);
    EXPECT_DOUBLE_EQ(Stock("oxygen"), 250 - 0.875);
}

// Here the alarm fires through the game's own steps: one tick falls within ten steps, so 0.875 is
// used once.
TEST_F(LanderTimersTest, FlyingTheFullTickUsesOxygenEveryTenSteps)
{
    CInstance* lander = PlaceLander();
    ViewAround(lander);
    Steps(10);
    EXPECT_DOUBLE_EQ(Stock("oxygen"), 250 - 0.875);
}

TEST_F(LanderTimersTest, ANewNearestPlanetIsAskedForItsScanOnce)
{
    // Placed before the lander so that it is the first nearest planet; the closer one comes later,
    // and the next tick has to notice the change.
    CInstance* far = PlacePlanet(kStartX, kStartY + 3000, 128, 100);
    CInstance* lander = PlaceLander();
    ASSERT_EQ(GetVar(lander, "nearest"), far->id);
    CInstance* near = PlacePlanet(kStartX, kStartY + 1000, 128, 100);
    qbl_Object_oLander_Alarm_4(lander, lander);
    EXPECT_EQ(GetVar(lander, "nearest"), near->id);
    EXPECT_EQ(GetVar(lander, "nearestprev"), far->id);
    EXPECT_EQ(near->GetAlarm(0), 20);
    EXPECT_EQ(far->GetAlarm(0), -1);
    // Switched off again so that a second request would show. The nearest planet has not changed,
    // so the next tick leaves the alarm alone.
    near->SetAlarm(0, -1);
    qbl_Object_oLander_Alarm_4(lander, lander);
    EXPECT_EQ(near->GetAlarm(0), -1);
}

// The rows put the target at x 12000, between y 1000 and 5000. From x 14000 it lies to the lower
// left, and the arrow is laid flat to 180; from x 10000 it is laid flat to 0. Only a target
// straight below keeps 270.
TEST_F(LanderTimersTest, ThePlanetXArrowIsLaidFlatBelowTheShip)
{
    struct Case
    {
        double x, y, dirx;
    } cases[] = {
        {12000, 5000, 90},  // straight up
        {14000, 1000, 180}, // lower left
        {10000, 1000, 0},   // lower right
        {12000, 1000, 270}, // straight down stays
    };
    CInstance* lander = PlaceLander();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        lander->x = static_cast<float>(c.x);
        lander->y = static_cast<float>(c.y);
        qbl_Object_oLander_Alarm_4(lander, lander);
        EXPECT_NEAR(GetVar(lander, "dirx"), c.dirx, 1e-9);
    }
}

TEST_F(LanderTimersTest, TheCleanUpTakesWhatLiesMoreThan5000Below)
{
    CInstance* lander = PlaceLander();
    // Y grows downwards. The limit is strict: 5001 below is taken, exactly 5000 stays.
    CInstance* deep = Place(res::oMoon, kStartX, kStartY + 5001);
    CInstance* edge = Place(res::oMoon, kStartX, kStartY + 5000);
    CInstance* junk = Place(res::oSpaceJunk, kStartX, kStartY + 9000);
    CInstance* planet = PlacePlanet(kStartX, kStartY + 9000, 128, 100);
    qbl_Object_oLander_Alarm_9(lander, lander);
    EXPECT_TRUE(deep->marked);
    EXPECT_FALSE(edge->marked);
    EXPECT_TRUE(junk->marked);
    // Planets are spared even at a depth where moons and junk go.
    EXPECT_FALSE(planet->marked);
    EXPECT_EQ(lander->GetAlarm(9), 121);
}

TEST_F(LanderTimersTest, AnEmptyHullDestroysTheShip)
{
    CInstance* lander = PlaceLander();
    Place(res::oTextbox, 0, 0);
    // The shake gains 6 here, from 4 to 10. The table in the next test shows 0 becoming 6, while a
    // shake of 7 stays as it is.
    SetVar(controller, "shake", 4);
    SetVar(controller, "hull", 0);
    qbl_Object_oLander_Step_2(lander, lander);
    EXPECT_TRUE(lander->marked);
    EXPECT_EQ(Stock("doomed"), 1);
    EXPECT_EQ(Stock("shake"), 10);
    EXPECT_EQ(Count(res::oTextbox), 0);
    EXPECT_EQ(Count(res::oDestroy), 1);
}

TEST_F(LanderTimersTest, EndStepCasesOfHullAndOxygen)
{
    struct Case
    {
        // An empty hull sets doomed to 1 and empty oxygen sets it to 10; when both are empty, 10
        // stands. Empty oxygen alone does not destroy the ship in this step. A hull of -1800 is
        // put back to 250 and ends the check there, so doomed stays 0 even without oxygen, while
        // -1700 still counts as destroyed.
        double hull, oxygen, shake;
        bool destroyed;
        double hullAfter, doomed, shakeAfter;
    } cases[] = {
        {0.5, 250, 0, false, 0.5, 0, 0},    {-1800, 250, 0, false, 250, 0, 0}, // corrected, the ship lives
        {-1800, 0, 0, false, 250, 0, 0}, // and the empty tank waits a step
        {-1700, 250, 7, true, -1700, 1, 7}, {0, 0, 0, true, 0, 10, 6},         {100, 0, 0, false, 100, 10, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hull " << c.hull << " oxygen " << c.oxygen);
        CInstance* lander = PlaceLander();
        SetVar(controller, "hull", c.hull);
        SetVar(controller, "oxygen", c.oxygen);
        SetVar(controller, "shake", c.shake);
        SetVar(controller, "doomed", 0);
        qbl_Object_oLander_Step_2(lander, lander);
        EXPECT_EQ(lander->marked, c.destroyed);
        EXPECT_EQ(Stock("hull"), c.hullAfter);
        EXPECT_EQ(Stock("doomed"), c.doomed);
        EXPECT_EQ(Stock("shake"), c.shakeAfter);
        // The survivors are removed here, so that no lander is carried over into the next row.
        if (!lander->marked) CallBuiltIn("instance_destroy", {}, lander, lander);
    }
}

} // namespace
