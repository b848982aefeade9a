// The flight controller's alarms: the death watch and restart, the colour
// drift, the ending, housekeeping and culling, pulse windows, music and the
// story of flight Z.

#include <cmath>

#include "tests/game/control/FlightControllerFixture.h"
#include "tests/game/support/ScriptSpy.h"

// Drives the flight controller's alarms in two ways: calling a handler directly to see what one
// run does, or setting an alarm and stepping the game to see when it runs. The controller's
// variables and alarms carry the state from one run to the next, so tests set them by hand first
// and read them afterwards. Spies take the place of scripts such as fades, dialogs and music,
// recording the calls and, where a test needs an effect, acting it out. Because most handlers
// re-arm themselves, the alarm's value after a run is part of what is checked.
void qbl_Object_oController_Alarm_0(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_2(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_4(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_6(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_7(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_8(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_9(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;

class ControllerAlarmsTest : public gametest::FlightControllerTest
{
  protected:
    // A destroyed instance can stay in the list, marked, until a step clears it. Handlers called
    // directly run without such a step, so marked scores are left out of the count.
    size_t LiveEndScores()
    {
        size_t live = 0;
        for (CInstance* score : Instances(res::oDrawEndScore))
            live += score->marked ? 0 : 1;
        return live;
    }

    void SetUp() override
    {
        FlightControllerTest::SetUp();
        EnterFlight();
        GiveCreationValues();
    }

    // FadeToBlack as the controller relies on it: the fade rises, its end
    // fades the music, shows the end score and arms the restart.
    void ActAsFadeToBlack(ScriptSpy& spy)
    {
        spy.Act("FadeToBlack",
                [this](CInstance*, int, ScriptValue**)
                {
                    if (CtlNumber("fadeAlpha") < 1) SetCtl("fadeAlpha", CtlNumber("fadeAlpha") + 0.025);
                    // Forty additions of 0.025 may end a hair below 1, hence the small tolerance.
                    // The gameover test lets this end part run once, although the fade goes on
                    // being called every 5 steps.
                    if (CtlNumber("fadeAlpha") >= 1 - 1e-10 && CtlNumber("gameover") == 0)
                    {
                        CallBuiltIn("instance_create", {16, 16, res::oDrawEndScore});
                        SetAlarm(1, 150);
                        SetCtl("gameover", 1);
                    }
                    SetAlarm(0, 5);
                });
    }
};

TEST_F(ControllerAlarmsTest, DeathWatchUndoesOnlyAnOxygenDeathThatWasRefilled)
{
    struct Case
    {
        // By these cases 10 is the one value of doomed that can be undone, and only with oxygen
        // above 0: 0.0001 is enough. 1 and 100 stay final even with 250 oxygen.
        double doomed, oxygen;
        int fades;
        bool undone;
    } cases[] = {
        {0, 250, 0, false}, {1, 250, 1, false},    {100, 250, 1, false},
        {10, 0, 1, false},  {10, 0.0001, 1, true}, {10, 250, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "doomed " << c.doomed << " oxygen " << c.oxygen);
        ScriptSpy spy({"FadeToBlack"});
        SetCtl("doomed", c.doomed);
        SetCtl("oxygen", c.oxygen);
        // Sets up a death already far along, with a half-risen fade, the game over, the restart
        // armed and an end score shown, so that there is something of each for the undoing to take
        // back.
        SetCtl("fadeAlpha", 0.5);
        SetCtl("gameover", 1);
        SetAlarm(1, 150);
        CallBuiltIn("instance_create", {16, 16, res::oDrawEndScore});
        qbl_Object_oController_Alarm_0(controller_, controller_);
        // The undone cases count a call too: the fade is asked for, yet fadeAlpha ends at 0.
        EXPECT_EQ(spy.Count("FadeToBlack"), c.fades);
        // Only the run without a death re-arms alarm 0 itself. Otherwise that is left to
        // FadeToBlack, which is a silent spy here.
        if (c.fades == 0)
        {
            EXPECT_EQ(Alarm(0), 30);
        }
        EXPECT_EQ(CtlNumber("fadeAlpha"), c.undone ? 0 : 0.5);
        EXPECT_EQ(CtlNumber("gameover"), c.undone ? 0 : 1);
        EXPECT_EQ(Alarm(1), c.undone ? -1 : 150);
        EXPECT_EQ(CtlNumber("doomed"), c.undone ? 0 : c.doomed);
        // No step runs between cases, so the scores of the first four are still there in the
        // fifth, and the undoing has to remove them all, not just one.
        EXPECT_EQ(LiveEndScores() == 0, c.undone);
    }
}

TEST_F(ControllerAlarmsTest, HullDeathFadesFromTheNextWatchAndRestartsTheRoom)
{
    ScriptSpy spy({"FadeToBlack", "MusicFadeAll"});
    ActAsFadeToBlack(spy);
    SetAlarm(0, 30);
    Steps(10);
    SetCtl("doomed", 1);
    // With the 10 steps before the death this makes 29 of the 30, so the watch has not yet run and
    // nothing fades.
    Steps(19);
    EXPECT_EQ(spy.Count("FadeToBlack"), 0);
    Steps(1);
    EXPECT_EQ(spy.Count("FadeToBlack"), 1);
    EXPECT_DOUBLE_EQ(CtlNumber("fadeAlpha"), 0.025);
    Steps(5);
    EXPECT_EQ(spy.Count("FadeToBlack"), 2);
    // Two calls are done; 38 more at 5 steps each make 40, and 40 x 0.025 brings the fade to 1.
    Steps(5 * 38);
    EXPECT_EQ(CtlNumber("gameover"), 1);
    EXPECT_EQ(Alarm(1), 149) << "armed with 150 before the alarm stage reached alarm 1";
    // Takes alarm 1 from 149 to 1, so the restart falls exactly on the single step further down.
    Steps(148);
    EXPECT_EQ(spy.Count("MusicFadeAll"), 0);
    ASSERT_EQ(Instances(res::oDrawEndScore).size(), 1u);
    Steps(1);
    EXPECT_EQ(spy.Count("MusicFadeAll"), 1);
    EXPECT_TRUE(Instances(res::oDrawEndScore).empty()) << "the room restarted";
    ASSERT_EQ(Instances(res::oController).size(), 1u);
}

TEST_F(ControllerAlarmsTest, BackgroundRisingStopsOneBelowAndFallingReachesItsTarget)
{
    ScriptSpy spy({"EaseR", "EaseG", "EaseB"});
    const char* channels[][2] = {{"EaseR", "cr"}, {"EaseG", "cg"}, {"EaseB", "cb"}};
    for (const auto& [script, variable] : channels)
        spy.Act(script, [this, variable = variable](CInstance*, int, ScriptValue** args)
                { SetCtl(variable, CtlNumber(variable) + (Real(*args[1]) - Real(*args[0])) / 20); });
    SetCtl("tr", 255);
    SetCtl("cg", 255);
    SetCtl("tg", 0);
    SetCtl("cb", 40);
    SetCtl("tb", 40);
    // After so many runs the rising red is still a tiny fraction short of 255, and its whole part
    // is 254. The falling green is a tiny fraction above 0, and its whole part is 0.
    for (int run = 0; run < 2000; ++run)
        qbl_Object_oController_Alarm_2(controller_, controller_);
    const int colour = Int(Get(controller_, BuiltInVar("background_color")));
    // Red sits in the lowest byte, green in the next and blue in the third.
    EXPECT_EQ(colour & 0xff, 254);
    EXPECT_EQ((colour >> 8) & 0xff, 0);
    EXPECT_EQ((colour >> 16) & 0xff, 40);
    EXPECT_EQ(spy.Count("EaseB"), 0) << "a channel at its target is left alone";
    EXPECT_EQ(Alarm(2), 5);
}

TEST_F(ControllerAlarmsTest, HousekeepingAlarmsAlternate)
{
    SetAlarm(4, 120);
    SetAlarm(5, 1);
    std::vector<int> ranFour, ranFive;
    for (int step = 1; step <= 600; ++step)
    {
        Steps(1);
        // An alarm reads its full 240 only after the step that re-armed it, so this picks out the
        // steps on which the handler ran.
        if (Alarm(4) == 240) ranFour.push_back(step);
        if (Alarm(5) == 240) ranFive.push_back(step);
    }
    // Starting 119 steps apart with the same period of 240, the two alarms never run on the same
    // step.
    EXPECT_EQ(ranFive, (std::vector<int>{1, 241, 481}));
    EXPECT_EQ(ranFour, (std::vector<int>{120, 360, 600}));
    EXPECT_EQ(CtlNumber("fadeOK"), 1);
}

TEST_F(ControllerAlarmsTest, FirstTimeWarningsComeOnceAndNeverWhilePausedOrWrecked)
{
    struct Case
    {
        // The limit itself counts as low: 62.5 warns, 62.6 does not. Fuel at 0.5 brings the low
        // warning and the empty one in the same run.
        double hull, fuel, oxygen, paused;
        std::vector<std::string> calls;
    } cases[] = {
        {62.5, 250, 250, 0, {"DialogFirstLowHull", "PlayUI"}},
        {62.6, 250, 250, 0, {}},
        {250, 62.5, 250, 0, {"DialogFirstLowFuel", "PlayUI"}},
        {250, 0.5, 250, 0, {"DialogFirstLowFuel", "PlayUI", "DialogFirstNoFuel"}},
        {250, 250, 10, 0, {"DialogFirstLowOxygen", "PlayUI"}},
        {10, 10, 10, 1, {}},
        {0, 10, 10, 0, {}},
    };
    AddLander();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hull << " " << c.fuel << " " << c.oxygen << " " << c.paused);
        ScriptSpy spy({"DialogFirstLowHull", "DialogFirstLowFuel", "DialogFirstNoFuel",
                       "DialogFirstLowOxygen", "PlayUI"});
        // Makes the once-only warnings due again, without which the second fuel case would stay
        // silent. It comes before the case's own stocks are set.
        GiveCreationValues();
        SetCtl("hull", c.hull);
        SetCtl("fuel", c.fuel);
        SetCtl("oxygen", c.oxygen);
        SetCtl("paused", c.paused);
        qbl_Object_oController_Alarm_4(controller_, controller_);
        EXPECT_EQ(spy.Names(), c.calls);
        spy.Clear();
        qbl_Object_oController_Alarm_4(controller_, controller_);
        EXPECT_TRUE(spy.Names().empty()) << "each warning is given once";
        // Holds for the paused and wrecked cases as well: the alarm keeps going even when it has
        // nothing to say.
        EXPECT_EQ(Alarm(4), 240);
    }
}

TEST_F(ControllerAlarmsTest, PulseWindowsCloseOnlyOutsideThePause)
{
    CInstance* lander = AddLander();
    struct Case
    {
        void (*alarm)(CInstance*, CInstance*);
        int number;
        const char* window;
    } cases[] = {{qbl_Object_oController_Alarm_6, 6, "canpulsefuel"},
                 {qbl_Object_oController_Alarm_7, 7, "canpulseoxygen"}};
    for (const Case& c : cases)
    {
        Of(lander, c.window) = ScriptValue::Real(1);
        SetCtl("paused", 1);
        // While paused, the handler only puts itself off by 20 steps and leaves the window open;
        // the run after the pause closes it.
        c.alarm(controller_, controller_);
        EXPECT_EQ(Alarm(c.number), 20);
        EXPECT_EQ(Real(Of(lander, c.window)), 1);
        SetCtl("paused", 0);
        c.alarm(controller_, controller_);
        EXPECT_EQ(Real(Of(lander, c.window)), 0);
    }
}

TEST_F(ControllerAlarmsTest, FirstMusicWaitsForTakeOff)
{
    ScriptSpy spy({"ChooseSong", "MusicPlay"});
    // Takes landers out of play for the first run, so the handler has to cope with finding none.
    CallBuiltIn("instance_deactivate_object", {res::oLander});
    qbl_Object_oController_Alarm_8(controller_, controller_);
    EXPECT_EQ(Alarm(8), 20) << "no lander";
    CInstance* lander = AddLander();
    Of(lander, "landed") = ScriptValue::Real(1);
    qbl_Object_oController_Alarm_8(controller_, controller_);
    EXPECT_EQ(Alarm(8), 20) << "still on the start planet";
    EXPECT_TRUE(spy.Calls().empty());
    Of(lander, "landed") = ScriptValue::Real(0);
    // ChooseSong is spied on and chooses nothing, so its result is set here by hand. Song 7 must
    // reach MusicPlay, and 3600 must become the time on alarm 10.
    SetGlobal("songPlaying", 7.0);
    SetGlobal("songTimer", 3600.0);
    qbl_Object_oController_Alarm_8(controller_, controller_);
    ASSERT_EQ(spy.Names(), (std::vector<std::string>{"ChooseSong", "MusicPlay"}));
    EXPECT_EQ(Real(spy.Calls()[1].args.at(0)), 7);
    EXPECT_EQ(Alarm(10), 3600);
}

TEST_F(ControllerAlarmsTest, StoryOfFlightZAdvancesOnlyThere)
{
    ScriptSpy spy({"dialogZ1", "dialogZ2", "dialogZ3"});
    // Outside room gameZ the handler only waits another 400 steps, and Zdialog stays at 1.
    qbl_Object_oController_Alarm_9(controller_, controller_);
    EXPECT_TRUE(spy.Calls().empty());
    EXPECT_EQ(CtlNumber("Zdialog"), 1);
    EXPECT_EQ(Alarm(9), 400);

    GoToRoomNow(res::gameZ);
    CallBuiltIn("instance_create", {16, 16, res::oController});
    // The handler must run on the controller made in the new room, so the fixture's pointer is
    // moved to it.
    controller_ = Instances(res::oController).back();
    SetCtl("Zdialog", 1);
    // One run more than there are dialogs: the first three play them in order, and the fourth must
    // add nothing.
    for (int run = 0; run < 4; ++run)
        qbl_Object_oController_Alarm_9(controller_, controller_);
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"dialogZ1", "dialogZ2", "dialogZ3"}));
    EXPECT_EQ(CtlNumber("Zdialog"), 0);
}

TEST_F(ControllerAlarmsTest, LeavingForTheEndingGoesToTheEndingRoom)
{
    SetAlarm(11, 1);
    // The alarm runs out on the first step; the others leave time for the change of room.
    Steps(3);
    EXPECT_EQ(Int(Get(nullptr, BuiltInVar("room"))), res::Ending);
}

} // namespace
