// The flight controller's keys: pause and resume, the ending early after a
// cleared flight, leaving to the title, muting and the jump to the ending,
// and the phone builds' touch menu keys with their saved settings.

#include <filesystem>

#include "lib/SaveArea.h"
#include "runner/VirtualKeys.h"
#include "tests/game/control/FlightControllerFixture.h"
#include "tests/game/support/GameKeys.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

using gametest::ScriptSpy;

using gamekeys::kVkBackspace;
using gamekeys::kVkEnter;
using gamekeys::kVkEscape;
using gamekeys::kVkSpace;
// Presses keys in a running flight and checks the controller's variables, alarms, room and called
// scripts. SetUp enters the flight and gives the controller its starting values; a test then sets
// the state a key depends on, such as paused or abandon, and sends the key. ScriptSpy reports the
// watched scripts by name, in call order. The phone tests reuse this set-up on another OS type,
// already paused.
constexpr int kG = 71, kH = 72, kJ = 74, kK = 75, kM = 77, kN = 78, kP = 80, kQ = 81;

class ControllerKeysTest : public gametest::FlightControllerTest
{
  protected:
    // EnterFlight comes first: GiveCreationValues writes through the controller_ it finds, and
    // AddLander looks for the lander in the room it enters.
    void SetUp() override
    {
        FlightControllerTest::SetUp();
        EnterFlight();
        GiveCreationValues();
        lander_ = AddLander();
    }
    // Holds the key for one step and releases it for another, so the next Press is a fresh one.
    // Each call moves alarms on by two steps.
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
    // Each row serves twice: pauses is what the key does in flight, resumes what it does from the
    // pause. At introAlpha 0.8 Escape still pauses, but Space and Backspace do not.
    struct Case
    {
        int key;
        double introAlpha;
        bool pauses;
        bool resumes;
    } cases[] = {
        {kVkSpace, 0, true, true},        {kVkEscape, 0, true, true},   {kVkBackspace, 0, true, true},
        {kVkEnter, 0, false, true},       {kVkSpace, 0.8, false, true}, {kVkEscape, 0.8, true, true},
        {kVkBackspace, 0.8, false, true},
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
        // Set by hand so that a row whose key did not pause reaches the resume half too.
        SetCtl("paused", 1);
        SetCtl("abandon", 1);
        Press(c.key);
        EXPECT_EQ(CtlNumber("paused"), c.resumes ? 0 : 1);
        EXPECT_TRUE(LanderActive());
        // Space and Backspace also clear abandon; Escape and Enter resume but leave it at 1.
        EXPECT_EQ(CtlNumber("abandon"), c.key == kVkSpace || c.key == kVkBackspace ? 0 : 1);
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
    Press(kVkBackspace);
    EXPECT_EQ(Alarm(11), -1);
    EXPECT_EQ(CtlNumber("paused"), 0);
    PressKey(kVkEnter);
    Steps(1);
    // Alarm 3 starts the fade after 10 steps, alarm 11 changes the room after 250. Press would
    // take a second step and count both down before this check.
    EXPECT_EQ(Alarm(3), 10);
    EXPECT_EQ(Alarm(11), 250);
    ReleaseKey(kVkEnter);
    PressKey(kVkSpace);
    Steps(1);
    EXPECT_EQ(Alarm(11), 249) << "once armed, further presses do nothing";
    EXPECT_EQ(CtlNumber("paused"), 0);
    // With the step before, 110 have passed since arming: 10 until alarm 3, then 100 fading steps
    // of 0.01.
    Steps(109);
    EXPECT_NEAR(CtlNumber("fadeAlpha"), 1, 1e-9) << "opaque 100 steps after the fade began";
    // 1 + 109 + 140 steps make the 250 of alarm 11.
    Steps(140);
    EXPECT_EQ(Room(), res::Ending);
}

TEST_F(ControllerKeysTest, QLeavesOnlyWhilePausedAndNLeavesAnyTime)
{
    Press(kQ);
    EXPECT_EQ(Room(), res::gameA);
    Press(kVkSpace);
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
    // Entering the flight again makes a new controller, so the pointer must be fetched before
    // values are set through it.
    controller_ = Instances(res::oController).front();
    GiveCreationValues();
    Press(kVkSpace);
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
    // A paused game with the abort question open is where the phone's answer keys act, so a key
    // that got through would show.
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
    // The comets must be awake before the pause, or the empty list at the end would prove nothing.
    ASSERT_FALSE(Instances(res::oSpawnComet).empty());
    Press(kVkSpace);
    ASSERT_EQ(CtlNumber("paused"), 1);
    Press(kVkSpace);
    EXPECT_TRUE(LanderActive());
    // The view sits at the room's origin, so the comets far down the room
    // stay asleep until a culling pass finds them near.
    EXPECT_TRUE(Instances(res::oSpawnComet).empty());
}

// On a phone build: the flight's creation has made the touch menu's keys and
// the flying keys' touch zones.
class PhoneKeysTest : public ControllerKeysTest
{
  protected:
    // The OS type must be set before the flight is entered, because the creation makes the touch
    // keys for it. Removing the save file last ensures that a setting read back was written by the
    // test's own key press.
    void SetUp() override
    {
        SetOSType(kOsAndroid);
        ControllerKeysTest::SetUp();
        SetCtl("paused", 1);
        std::filesystem::remove(SaveFileName("save.ini"));
    }
    // Reads the file, not the game's variables. A missing entry gives -1, which no test expects.
    double SavedControl(const char* key)
    {
        CallBuiltIn("ini_open", {"save.ini"});
        const double value = CallBuiltIn("ini_read_real", {"controls", key, -1}).Real();
        CallBuiltIn("ini_close", {});
        return value;
    }
    std::string CtlText(const char* name)
    {
        return Ctl(name).GetText() != nullptr ? Ctl(name).GetText() : "";
    }
    static int KeysInUse()
    {
        int used = 0;
        for (int k = 0; k < kVirtualKeyCount; ++k)
            used += VirtualKeys_Get(k) != nullptr && (VirtualKeys_Get(k)->state & kVirtualKeyInUse) != 0;
        return used;
    }
};

TEST_F(PhoneKeysTest, ShowControlsKeyTogglesAndSavesTheSetting)
{
    // The caption answers the display's SHOW CONTROLS label, so it reads No when hideControls
    // becomes 1. Hiding drops the maximum to 0 but leaves controlsAlpha at 0.6; showing sets both
    // to 0.25. A stored 2 goes to 0, as 1 does.
    struct Case
    {
        double hideBefore, hideAfter;
        const char* caption;
        double alphaAfter, alphaMaxAfter;
    } cases[] = {{0, 1, " No", 0.6, 0}, {1, 0, " Yes", 0.25, 0.25}, {2, 0, " Yes", 0.25, 0.25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hideBefore);
        SetGlobal("hideControls", c.hideBefore);
        SetCtl("controlsAlpha", 0.6);
        ScriptSpy spy({"PlayUI"});
        Press(kP);
        EXPECT_EQ(Real(Global("hideControls")), c.hideAfter);
        EXPECT_EQ(CtlText("strHideControls"), c.caption);
        EXPECT_EQ(CtlNumber("controlsAlpha"), c.alphaAfter);
        EXPECT_EQ(CtlNumber("controlsAlphaMax"), c.alphaMaxAfter);
        EXPECT_EQ(SavedControl("hide"), c.hideAfter);
        EXPECT_EQ(spy.Count("PlayUI"), 1);
    }
}

TEST_F(PhoneKeysTest, ControlsKeyRebuildsTheTouchZonesInTheOtherLayoutAndSavesIt)
{
    // On this screen the thrust zone takes half the width and the bottom quarter, 500 by 150. Each
    // turning zone is 0.2 * 1000 = 200 wide and covers the lower half, 300 high.
    constexpr double kSW = 1000, kSH = 600;
    SetCtl("screen_width", kSW);
    SetCtl("screen_height", kSH);
    SetCtl("hitWidth", 0.2);
    struct Zone
    {
        int x, y, width, height;
    };
    struct Case
    {
        double flippedBefore, flippedAfter;
        const char* caption;
        Zone thrust, left, right;
    } cases[] = {
        {0, 1, " Reverse", {0, 450, 500, 150}, {600, 300, 200, 300}, {800, 300, 200, 300}},
        {1, 0, " Normal", {500, 450, 500, 150}, {0, 300, 200, 300}, {200, 300, 200, 300}},
        {2, 0, " Normal", {500, 450, 500, 150}, {0, 300, 200, 300}, {200, 300, 200, 300}},
    };
    const int keysBefore = KeysInUse();
    ASSERT_EQ(keysBefore, 10) << "the menu's seven keys and the three flying zones";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flippedBefore);
        SetGlobal("flipped", c.flippedBefore);
        Press(kJ);
        EXPECT_EQ(Real(Global("flipped")), c.flippedAfter);
        EXPECT_EQ(CtlText("strControls"), c.caption);
        EXPECT_EQ(SavedControl("flipped"), c.flippedAfter);
        EXPECT_EQ(KeysInUse(), keysBefore) << "the old zones are gone";
        const struct
        {
            const char* handle;
            int key;
            Zone zone;
        } zones[] = {{"keyA", 65, c.thrust}, {"keyLeft", 37, c.left}, {"keyRight", 39, c.right}};
        for (const auto& z : zones)
        {
            SCOPED_TRACE(z.handle);
            // The global holds the slot number plus one, so one is taken off for the lookup.
            const VirtualKey* key = VirtualKeys_Get(static_cast<int>(Real(Global(z.handle))) - 1);
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->key, z.key);
            EXPECT_EQ(key->x, z.zone.x);
            EXPECT_EQ(key->y, z.zone.y);
            EXPECT_EQ(key->width, z.zone.width);
            EXPECT_EQ(key->height, z.zone.height);
        }
    }
}

TEST_F(PhoneKeysTest, MenuKeysWaitForThePauseMenu)
{
    SetGlobal("hideControls", 0.0);
    SetGlobal("flipped", 0.0);
    struct Case
    {
        double paused, abandon;
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case& c : cases)
        for (const int key : {kP, kJ, kH})
        {
            SCOPED_TRACE(testing::Message()
                         << "paused " << c.paused << " abandon " << c.abandon << " key " << key);
            SetCtl("paused", c.paused);
            SetCtl("abandon", c.abandon);
            // With the click guard at 0, the guard cannot be what holds the key back.
            SetCtl("clickCount", 0);
            Press(key);
            EXPECT_EQ(Real(Global("hideControls")), 0);
            EXPECT_EQ(Real(Global("flipped")), 0);
            EXPECT_EQ(CtlNumber("abandon"), c.abandon);
            EXPECT_FALSE(std::filesystem::exists(SaveFileName("save.ini")));
        }
}

TEST_F(PhoneKeysTest, AbortQuestionOpensAnswersOnlyAfterTheGuardAndLeavesOnYes)
{
    // The rows form one sequence: abandon carries over from row to row, while clickCount is set
    // anew. Opening the question or answering no puts the guard at 5. In the last row the question
    // is already open, so the guard stays at 0.
    struct Step
    {
        int key;
        double clicksBefore;
        double abandonAfter, clicksAfter;
    } steps[] = {
        {kH, 5, 0, 5},                // the guard still counts down
        {kH, 0, 1, 5},                // the question opens
        {kK, 5, 1, 5},                // too soon to answer
        {kG, 1, 1, 1},                // still too soon
        {kG, 0, 0, 5},                // no: back to the options
        {kH, 0, 1, 5}, {kH, 0, 1, 0}, // open already
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "key " << s.key << " clicks " << s.clicksBefore);
        SetCtl("clickCount", s.clicksBefore);
        Press(s.key);
        EXPECT_EQ(CtlNumber("abandon"), s.abandonAfter);
        // A drawn frame of the display would take one off a positive count, but the display is
        // hidden here, so Press leaves it alone.
        EXPECT_EQ(CtlNumber("clickCount"), s.clicksAfter);
        EXPECT_EQ(CtlNumber("paused"), 1);
    }
    ScriptSpy spy({"Play", "StopLoops", "MusicFadeAll"});
    // A count below zero is run out just as 0 is. The question is still open from the last row.
    SetCtl("clickCount", -1);
    Press(kK);
    EXPECT_EQ(Room(), res::Menu);
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"Play", "StopLoops", "MusicFadeAll", "MusicFadeAll"}))
        << "the last fade is the menu's own";
}

TEST_F(PhoneKeysTest, MuteWorksOnlyWhilePaused)
{
    ScriptSpy spy({"MuteToggle"});
    SetCtl("paused", 0);
    Press(kM);
    EXPECT_EQ(spy.Count("MuteToggle"), 0);
    SetCtl("paused", 1);
    Press(kM);
    EXPECT_EQ(spy.Count("MuteToggle"), 1);
}

} // namespace
