// The flight controller's keys: pause and resume, the ending early after a
// cleared flight, leaving to the title, muting and the jump to the ending.

#include "tests/game/control/FlightControllerFixture.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

using gametest::ScriptSpy;

constexpr int kBackspace = 8, kEnter = 13, kEscape = 27, kSpace = 32;
constexpr int kM = 77, kN = 78, kQ = 81;

class ControllerKeysTest : public gametest::FlightControllerTest
{
  protected:
    void SetUp() override
    {
        FlightControllerTest::SetUp();
        EnterFlight();
        GiveCreationValues();
        lander_ = AddLander();
    }
    void Press(int key)
    {
        PressKey(key);
        Steps(1);
        ReleaseKey(key);
        Steps(1);
    }
    int Room() { return Int(Get(nullptr, BuiltInVar("room"))); }
    bool LanderActive() { return !Instances(res::oLander).empty(); }

    CInstance* lander_ = nullptr;
};

TEST_F(ControllerKeysTest, PauseKeysPauseAndResume)
{
    struct Case
    {
        int key;
        double introAlpha;
        bool pauses;
        bool resumes;
    } cases[] = {
        {kSpace, 0, true, true},        {kEscape, 0, true, true},   {kBackspace, 0, true, true},
        {kEnter, 0, false, true},       {kSpace, 0.8, false, true}, {kEscape, 0.8, true, true},
        {kBackspace, 0.8, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " intro " << c.introAlpha);
        ScriptSpy spy({"PlayUI", "StopLoops"});
        SetCtl("introAlpha", c.introAlpha);
        Press(c.key);
        EXPECT_EQ(CtlNumber("paused"), c.pauses ? 1 : 0);
        EXPECT_EQ(LanderActive(), !c.pauses);
        if (c.pauses)
        {
            EXPECT_EQ(spy.Names(), (std::vector<std::string>{"PlayUI", "StopLoops"}));
        }
        SetCtl("paused", 1);
        SetCtl("abandon", 1);
        Press(c.key);
        EXPECT_EQ(CtlNumber("paused"), c.resumes ? 0 : 1);
        EXPECT_TRUE(LanderActive());
        EXPECT_EQ(CtlNumber("abandon"), c.key == kSpace || c.key == kBackspace ? 0 : 1);
        SetCtl("paused", 0);
    }
}

TEST_F(ControllerKeysTest, AfterAClearedFlightTheFirstSkipKeyArmsTheEnding)
{
    ScriptSpy spy({"FadeToEnding"});
    spy.Act("FadeToEnding",
            [this](CInstance*, int, ScriptValue**)
            {
                if (CtlNumber("fadeAlpha") < 1) SetCtl("fadeAlpha", CtlNumber("fadeAlpha") + 0.01);
            });
    SetCtl("res_completed", 1);
    Press(kBackspace);
    EXPECT_EQ(Alarm(11), -1);
    EXPECT_EQ(CtlNumber("paused"), 0);
    PressKey(kEnter);
    Steps(1);
    EXPECT_EQ(Alarm(3), 10);
    EXPECT_EQ(Alarm(11), 250);
    ReleaseKey(kEnter);
    PressKey(kSpace);
    Steps(1);
    EXPECT_EQ(Alarm(11), 249) << "once armed, further presses do nothing";
    EXPECT_EQ(CtlNumber("paused"), 0);
    Steps(109);
    EXPECT_NEAR(CtlNumber("fadeAlpha"), 1, 1e-9) << "opaque 100 steps after the fade began";
    Steps(140);
    EXPECT_EQ(Room(), res::Ending);
}

TEST_F(ControllerKeysTest, QLeavesOnlyWhilePausedAndNLeavesAnyTime)
{
    Press(kQ);
    EXPECT_EQ(Room(), res::gameA);
    Press(kSpace);
    ASSERT_EQ(CtlNumber("paused"), 1);
    {
        ScriptSpy spy({"PlayUI", "Play", "StopLoops", "MusicFadeAll"});
        Press(kQ);
        // The last fade is the menu's own, as it starts.
        EXPECT_EQ(spy.Names(),
                  (std::vector<std::string>{"StopLoops", "MusicFadeAll", "Play", "MusicFadeAll"}));
        EXPECT_EQ(Room(), res::Menu);
    }
    GoToRoomNow(res::gameA);
    controller_ = Instances(res::oController).front();
    GiveCreationValues();
    Press(kSpace);
    Press(kN);
    EXPECT_EQ(Room(), res::Ending);
}

TEST_F(ControllerKeysTest, MuteWorksInFlightAndPausedOnTheDesktop)
{
    ScriptSpy spy({"MuteToggle"});
    Press(kM);
    SetCtl("paused", 1);
    Press(kM);
    EXPECT_EQ(spy.Count("MuteToggle"), 2);
}

TEST_F(ControllerKeysTest, PhoneKeysDoNothingOnTheDesktop)
{
    SetCtl("paused", 1);
    SetCtl("abandon", 1);
    SetGlobal("flipped", 0.0);
    for (const int key : {80, 74, 72, 75, 71, 68, 73, 79, 82, 84, 85, 89})
    {
        SCOPED_TRACE(key);
        Press(key);
        EXPECT_EQ(CtlNumber("abandon"), 1);
        EXPECT_EQ(CtlNumber("paused"), 1);
        EXPECT_EQ(Real(Global("flipped")), 0);
        EXPECT_EQ(Room(), res::gameA);
    }
}

TEST_F(ControllerKeysTest, ResumeWakesEverythingButTheFarKinds)
{
    ASSERT_FALSE(Instances(res::oSpawnComet).empty());
    Press(kSpace);
    ASSERT_EQ(CtlNumber("paused"), 1);
    Press(kSpace);
    EXPECT_TRUE(LanderActive());
    // The view sits at the room's origin, so the comets far down the room
    // stay asleep until a culling pass finds them near.
    EXPECT_TRUE(Instances(res::oSpawnComet).empty());
}

} // namespace
