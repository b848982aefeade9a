// Fixture of the flight controller's tests: the game enters a flight room
// and the test gives the controller the values its creation gives, so the
// tests do not depend on the creation's own code.
#pragma once

#include <string>

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"

namespace gametest
{

class FlightControllerTest : public GameHarness
{
  protected:
    // Leaves room Init, sets what the title menu sets before a flight, enters
    // the flight's room and answers its controller.
    CInstance* EnterFlight(int flight = 1, int room = res::gameA)
    {
        Start();
        Steps(1);
        ::Global(GlobalVar("desktop")) = ScriptValue::Real(1);
        ::Global(GlobalVar("game")) = ScriptValue::Real(flight);
        GoToRoomNow(room);
        const auto controllers = Instances(res::oController);
        EXPECT_EQ(controllers.size(), 1u);
        controller_ = controllers.empty() ? nullptr : controllers.front();
        return controller_;
    }

    ScriptValue& Of(CInstance* instance, const char* name) { return Var(instance, InstanceVar(name)); }
    ScriptValue& Ctl(const char* name) { return Of(controller_, name); }
    double CtlNumber(const char* name) { return Real(Ctl(name)); }
    void SetCtl(const char* name, double value) { Ctl(name) = ScriptValue::Real(value); }

    double Alarm(int k) { return Real(Get(controller_, BuiltInVar("alarm"), k)); }
    void SetAlarm(int k, double steps) { Set(controller_, BuiltInVar("alarm"), steps, k); }

    // The stocks and flags the creation starts a flight with.
    void GiveCreationValues()
    {
        for (const char* stock : {"fuel", "hull", "oxygen", "maxfuel", "maxhull", "maxoxygen"})
            SetCtl(stock, 250);
        for (const char* zero : {"doomed", "fadeAlpha", "gameover", "res_completed", "paused", "abandon",
                                 "clickCount", "introAlpha", "cr", "cg", "cb", "tr", "tg", "tb"})
            SetCtl(zero, 0);
        for (const char* flag : {"tuthull", "tutfuel", "tutnofuel", "tutoxygen", "Zdialog"})
            SetCtl(flag, 1);
        // The display has its own tests; hidden, it draws nothing here.
        SetCtl("uivisible", 0);
        SetCtl("alarm12", 720);
    }

    // The flight's one lander (made again if a test took it away) at a
    // place, with the variables the controller reads.
    CInstance* AddLander(double x = 12000, double y = 41000)
    {
        CInstance* lander = FlightLander();
        if (lander == nullptr)
        {
            HeldValue id = CallBuiltIn("instance_create", {x, y, res::oLander});
            lander = FlightLander();
        }
        Set(lander, BuiltInVar("x"), x);
        Set(lander, BuiltInVar("y"), y);
        Of(lander, "landed") = ScriptValue::Real(0);
        Of(lander, "fuelcost") = ScriptValue::Real(0.5);
        return lander;
    }

    CInstance* FlightLander()
    {
        for (CInstance* lander : Instances(res::oLander))
            if (!lander->marked && !lander->deactivated) return lander;
        return nullptr;
    }

    CInstance* controller_ = nullptr;
};

} // namespace gametest
