// The flight controller's keys: pause and resume, the ending early after a
// cleared flight, leaving to the title, muting and the jump to the ending.

#include "tests/game/control/FlightControllerFixture.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

using gametest::ScriptSpy;

constexpr int kSpace = 32;
constexpr int kM = 77;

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
    bool LanderActive() { return !Instances(res::oLander).empty(); }

    CInstance* lander_ = nullptr;
};

TEST_F(ControllerKeysTest, MuteWorksInFlightAndPausedOnTheDesktop)
{
    ScriptSpy spy({"MuteToggle"});
    Press(kM);
    SetCtl("paused", 1);
    Press(kM);
    EXPECT_EQ(spy.Count("MuteToggle"), 2);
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
