// The in-flight director: danger by height, the drones of black holes, the
// checkpoint, the end of a flight past the top, and the story triggers.

#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"

// Calls the ship's alarm 10 handler by hand and reads what one tick leaves on the ship, the
// controller and the sounds. Three tests place a ship in the fixture's arena with its own timers
// stopped, then move it or a black hole between calls. The fourth goes to the real room of flight
// B and takes the controller and ship found there. The handler re-arms its own timer, so a test
// that runs many steps after a call would get further ticks.
void qbl_Object_oLander_Alarm_10(CInstance* self, CInstance* other);

namespace
{

using landertest::LanderFixture;

class LanderDirectorTest : public LanderFixture
{
  protected:
    // Setting a timer to -1 stops it, so a tick comes from a direct call and no comet or junk
    // timer interferes with what is measured.
    CInstance* QuietLander()
    {
        CInstance* lander = PlaceLander();
        for (int timer : {7, 8, 10})
            lander->SetAlarm(timer, -1);
        return lander;
    }
    bool Playing(int sound) { return CallBuiltIn("audio_is_playing", {sound}).Real() > 0.5; }
};

TEST_F(LanderDirectorTest, DangerFollowsTheHighestLineReached)
{
    CInstance* lander = QuietLander();
    const double height = 60000; // the arena's room
    struct Case
    {
        // y grows downwards, so a smaller fraction is higher up: 0.4 of 60000 is y 24000. The ship
        // is shared by the cases, hence each one sets its own danger first. In the fourth case 0.6
        // stays 0.6, so sinking back does not undo what height has earned.
        double flight, yFraction, before, after;
    } cases[] = {
        {2, 0.4, 1, 0.7}, {2, 0.7, 0.7, 0.9},   {2, 0.2, 1, 0.6}, {2, 0.8, 0.6, 0.6}, // below every line
        {4, 0.6, 1, 0.8}, {5, 0.2, 0.33, 0.33}, // flight Z keeps its own
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flight << " at " << c.yFraction);
        SetGlobal("game", c.flight);
        SetVar(lander, "danger", c.before);
        lander->y = static_cast<float>(c.yFraction * height);
        qbl_Object_oLander_Alarm_10(lander, lander);
        EXPECT_DOUBLE_EQ(GetVar(lander, "danger"), c.after);
        EXPECT_EQ(lander->GetAlarm(10), 21);
        // A tick also sets alarm 1, the timer that reopens the window after a hit.
        EXPECT_EQ(lander->GetAlarm(1), 10);
    }
}

TEST_F(LanderDirectorTest, ABlackHolesDroneSwellsWithNearnessAndStopsOutOfRange)
{
    SetGlobal("mute", 0.0);
    CInstance* lander = QuietLander();
    CInstance* hole = Place(res::oBlackHole, kStartX, kStartY - 1000);
    // Move the hole so that the two boxes lie the given distance apart.
    auto placeAt = [&](double gap)
    {
        // The hole is straight above the ship, so lowering its y widens the gap: with 900 now and
        // 1500 wanted, y drops by 600. The field is written directly, so the box is flagged as
        // stale by hand or the next distance would use the old place.
        const double now = CallBuiltIn("distance_to_object", {hole->id}, lander, lander).Real();
        hole->y = static_cast<float>(hole->y - (gap - now));
        hole->bboxDirty = true;
    };
    placeAt(1500);
    qbl_Object_oLander_Alarm_10(lander, lander);
    EXPECT_EQ(GetVar(lander, "nearestblack"), hole->id);
    EXPECT_NEAR(GetVar(lander, "disblack"), 1500, 1e-3);
    EXPECT_NEAR(GetVar(lander, "vol"), 0.25, 1e-6);
    EXPECT_TRUE(Playing(res::black_hole));

    placeAt(2500);
    qbl_Object_oLander_Alarm_10(lander, lander);
    Steps(1);
    EXPECT_FALSE(Playing(res::black_hole));
}

// The two heights lie on either side of the line that ends the flight. At 5000 the position is
// stored and the text box stays; at 999 the flight is doomed, the box goes and the hull is kept in
// prevhull.
TEST_F(LanderDirectorTest, TheCheckpointFollowsTheShipAndTheTopOfTheMapEndsTheFlight)
{
    CInstance* lander = QuietLander();
    Place(res::oTextbox, 0, 0);
    lander->x = 1234;
    lander->y = 5000;
    qbl_Object_oLander_Alarm_10(lander, lander);
    EXPECT_EQ(Stock("startx"), 1234);
    EXPECT_EQ(Stock("starty"), 5000);
    EXPECT_EQ(Stock("doomed"), 0);
    EXPECT_EQ(Count(res::oTextbox), 1);

    SetVar(controller, "hull", 123);
    lander->y = 999;
    qbl_Object_oLander_Alarm_10(lander, lander);
    EXPECT_EQ(Stock("doomed"), 100);
    EXPECT_EQ(Count(res::oTextbox), 0);
    EXPECT_EQ(GetVar(lander, "prevhull"), 123);
}

TEST_F(LanderDirectorTest, FlightBsTriggersFireOnceTheirLinesArePassed)
{
    GoToRoomNow(res::gameB);
    ASSERT_FALSE(Instances(res::oController).empty());
    // The room brings its own controller, so the fixture's pointer must move to it before the
    // flags are set.
    controller = Instances(res::oController).front();
    ASSERT_FALSE(Instances(res::oLander).empty());
    CInstance* lander = Instances(res::oLander).front();
    for (const char* flag : {"Bdialog1", "Bdialog2", "Bdialog3", "Bdialog4", "Bdialog5", "Bdialog6"})
        SetVar(controller, flag, 1);
    // The third dialog shows as a new object and not as a spied script, so it is counted against
    // what the room already had.
    const int dialogs = Count(res::oDialogB3);
    gametest::ScriptSpy spy({"dialogB2", "dialogB4", "dialogB5", "dialogB6"});
    lander->x = 12000;
    lander->y = 20000;
    qbl_Object_oLander_Alarm_10(lander, lander);
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"dialogB2", "dialogB4"}));
    EXPECT_EQ(Count(res::oDialogB3), dialogs + 1);
    for (const char* fired : {"Bdialog1", "Bdialog2", "Bdialog3", "Bdialog4"})
        EXPECT_EQ(Stock(fired), 0) << fired;
    for (const char* waiting : {"Bdialog5", "Bdialog6"})
        EXPECT_EQ(Stock(waiting), 1) << waiting;

    // The ship has not moved, so what keeps the scripts quiet now is the flags that the first call
    // set to 0.
    spy.Clear();
    qbl_Object_oLander_Alarm_10(lander, lander);
    EXPECT_TRUE(spy.Names().empty());
}

} // namespace
