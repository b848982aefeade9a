// The lander's keys: thrust and its price, keys that cancel each other,
// turning, the engine's build-up, and leaving the room.

#include "tests/game/lander/LanderFixture.h"

namespace
{

using landertest::LanderFixture;

// Presses keys through the harness and runs whole steps, so key handling, movement and fuel use
// work together as in play. The results are read from the ship's motion, from the tanks on the
// controller and from the global fuelcount, which adds up what was spent. Since that count runs on
// through a test, an unchanged value later on shows that the keys in between cost nothing.
constexpr int kUp = 38;
constexpr int kLeft = 37;
constexpr int kA = 65;
constexpr int kZ = 90;

class LanderKeyboardTest : public LanderFixture
{
  protected:
    // The keys go down together before the first step and come up after the last, so each of the
    // steps sees all of them held and none stays down for the next call.
    void Hold(std::initializer_list<int> keys, int steps)
    {
        for (int key : keys)
            PressKey(key);
        Steps(steps);
        for (int key : keys)
            ReleaseKey(key);
    }
};

TEST_F(LanderKeyboardTest, EachThrustStepCostsThreeQuartersOfTheFuelCost)
{
    CInstance* lander = PlaceLander();
    Hold({kUp}, 12);
    // Twelve steps at 0.1875 make 2.25, which leaves 247.75 in the tank.
    EXPECT_NEAR(GlobalNumber("fuelcount"), 0.1875 * 12, 1e-9);
    EXPECT_NEAR(Stock("fuel"), 250 - 0.1875 * 12, 1e-9);
    EXPECT_GT(lander->speed, 0.9);
    EXPECT_GE(Count(res::oThruster2), 3);
}

TEST_F(LanderKeyboardTest, TwoThrustKeysTogetherGiveNothing)
{
    CInstance* lander = PlaceLander();
    Hold({kZ, kA}, 5);
    EXPECT_EQ(GlobalNumber("fuelcount"), 0);
    EXPECT_EQ(Stock("fuel"), 250);
    EXPECT_FLOAT_EQ(lander->speed, 0);
    EXPECT_EQ(Count(res::oThruster2), 0);
}

TEST_F(LanderKeyboardTest, LowFuelThrustsOnOxygenAndEmptyTanksDoNothing)
{
    struct Case
    {
        double fuel, oxygen, fuelAfter, oxygenAfter;
        bool moves;
    } cases[] = {
        {0.1, 250, 0.1, 250 - 0.1875, true},
        {0.1, 0.1, 0.1, 0.1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fuel);
        SetVar(controller, "fuel", c.fuel);
        SetVar(controller, "oxygen", c.oxygen);
        CInstance* lander = PlaceLander();
        Hold({kUp}, 1);
        EXPECT_NEAR(Stock("fuel"), c.fuelAfter, 1e-9);
        EXPECT_NEAR(Stock("oxygen"), c.oxygenAfter, 1e-9);
        EXPECT_EQ(lander->speed > 0, c.moves);
        CallBuiltIn("instance_destroy", {}, lander, lander);
    }
}

TEST_F(LanderKeyboardTest, EnginePowerBuildsWhileHeldAndDecaysWhenReleased)
{
    CInstance* lander = PlaceLander();
    Hold({kUp}, 17);
    // Power starts at 0.08 and gains 0.0012 a step until it reaches the top of 0.1. After 16 steps
    // it is 0.0992, still below, so the 17th takes it to 0.1004, where it holds.
    EXPECT_NEAR(GetVar(lander, "thrustpower"), 0.1004, 1e-9);
    Hold({kUp}, 5);
    EXPECT_NEAR(GetVar(lander, "thrustpower"), 0.1004, 1e-9);
    Steps(21);
    // The loss is 0.0025 a step: 21 steps take 0.0525 from 0.1004. It then stays there, well below
    // the starting power.
    EXPECT_NEAR(GetVar(lander, "thrustpower"), 0.0479, 1e-9);
    Steps(5);
    EXPECT_NEAR(GetVar(lander, "thrustpower"), 0.0479, 1e-9);
}

TEST_F(LanderKeyboardTest, TurningPaysAPuffAndDoesNothingWhenLandedOrCleared)
{
    CInstance* lander = PlaceLander();
    Hold({kLeft}, 1);
    // The key turns by turnspeed, the step's spin once more.
    EXPECT_NEAR(lander->image_angle, 92, 1e-4);
    EXPECT_NEAR(GlobalNumber("fuelcount"), 0.0625, 1e-9);
    EXPECT_EQ(Count(res::oThruster2), 1);

    SetVar(lander, "landed", 1);
    const float before = lander->image_angle;
    // Leftover spin still turns the landed ship, so it must run out before the angle can serve as
    // a fixed reference.
    Steps(30); // the spin dies away first
    const float settled = lander->image_angle;
    EXPECT_GT(settled, before);
    Hold({kLeft}, 1);
    EXPECT_FLOAT_EQ(lander->image_angle, settled);

    SetVar(lander, "landed", 0);
    SetVar(controller, "res_completed", 1);
    Hold({kLeft, kUp}, 1);
    EXPECT_FLOAT_EQ(lander->image_angle, settled);
    // This is still the price of the first puff, so neither the press while landed nor the two
    // keys after clearing used fuel.
    EXPECT_NEAR(GlobalNumber("fuelcount"), 0.0625, 1e-9);
}

TEST_F(LanderKeyboardTest, LeavingTheRoomDoomsTheFlightAndClosesDialogs)
{
    CInstance* lander = PlaceLander();
    // A text box shows the line a dialog script left in the game's line list.
    ::Global(GlobalVar("str_")).ElementForWrite(0) = UnitValue("A line on screen.");
    Place(res::oTextbox, 0, 0);
    lander->x = -500;
    // The position is written directly, so the box must be flagged as stale for the step to find
    // the ship outside the room.
    lander->bboxDirty = true;
    Steps(1);
    EXPECT_EQ(Stock("doomed"), 100);
    EXPECT_EQ(Count(res::oTextbox), 0);
}

} // namespace
