// The flight controller's alarms: the death watch and restart, the colour
// drift, the ending, housekeeping and culling, pulse windows, music and the
// story of flight Z.

#include <cmath>

#include "tests/game/control/FlightControllerFixture.h"
#include "tests/game/support/ScriptSpy.h"

void qbl_Object_oController_Alarm_2(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_4(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_6(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_7(CInstance* self, CInstance* other);
void qbl_Object_oController_Alarm_8(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;

class ControllerAlarmsTest : public gametest::FlightControllerTest
{
  protected:
    void SetUp() override
    {
        FlightControllerTest::SetUp();
        EnterFlight();
        GiveCreationValues();
    }
};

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
    for (int run = 0; run < 2000; ++run)
        qbl_Object_oController_Alarm_2(controller_, controller_);
    const int colour = Int(Get(controller_, BuiltInVar("background_color")));
    EXPECT_EQ(colour & 0xff, 254);
    EXPECT_EQ((colour >> 8) & 0xff, 0);
    EXPECT_EQ((colour >> 16) & 0xff, 40);
    EXPECT_EQ(spy.Count("EaseB"), 0) << "a channel at its target is left alone";
    EXPECT_EQ(Alarm(2), 5);
}

TEST_F(ControllerAlarmsTest, FirstTimeWarningsComeOnceAndNeverWhilePausedOrWrecked)
{
    struct Case
    {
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
    qbl_Object_oController_Alarm_8(controller_, controller_);
    EXPECT_EQ(Alarm(8), 20) << "no lander";
    CInstance* lander = AddLander();
    Of(lander, "landed") = ScriptValue::Real(1);
    qbl_Object_oController_Alarm_8(controller_, controller_);
    EXPECT_EQ(Alarm(8), 20) << "still on the start planet";
    EXPECT_TRUE(spy.Calls().empty());
    Of(lander, "landed") = ScriptValue::Real(0);
    SetGlobal("songPlaying", 7.0);
    SetGlobal("songTimer", 3600.0);
    qbl_Object_oController_Alarm_8(controller_, controller_);
    ASSERT_EQ(spy.Names(), (std::vector<std::string>{"ChooseSong", "MusicPlay"}));
    EXPECT_EQ(Real(spy.Calls()[1].args.at(0)), 7);
    EXPECT_EQ(Alarm(10), 3600);
}

} // namespace
