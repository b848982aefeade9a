#pragma once
// A flight arena for the lander's tests: the big generated-flight room (no
// bodies of its own), a controller carrying the stocks and start values its
// own Create would set, and helpers to place instances and read them.

#include <string>

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"

namespace landertest
{

class LanderFixture : public gametest::GameHarness
{
  protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        Start();
        GoToRoomNow(res::gameD);
        ClearRoom();
        for (const char* name : {"points", "fuelcount", "smallPhone", "flipped", "threat", "hostile"})
            SetGlobal(name, 0.0);
        SetGlobal("mute", 1.0);
        SetGlobal("game", 1.0);
        controller = Place(res::oController, 16, 16);
        ClearControllersLander();
        for (const char* stock : {"fuel", "oxygen", "hull", "maxhull"})
            SetVar(controller, stock, 250);
        for (const char* zeroed : {"shake", "doomed", "res_completed", "turbo", "scorealpha", "tutedge",
                                   "tutharvestmore", "introAlpha", "tutcontrols", "startdir", "startspeed"})
            SetVar(controller, zeroed, 0);
        SetVar(controller, "crash", 5);
        SetVar(controller, "startangle", 90);
        SetVar(controller, "startx", kStartX);
        SetVar(controller, "starty", kStartY);
        SetVar(controller, "screen_width", 1920);
        SetVar(controller, "screen_height", 1080);
    }

    // The arena has no bodies of its own: what the room's start-planet
    // spawner built goes, then what its going left behind (a moon bursts).
    void ClearRoom()
    {
        for (int pass = 0; pass < 3 && g_RunRoom->active.head != nullptr; ++pass)
        {
            for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
                CallBuiltIn("instance_destroy", {}, instance, instance);
            Steps(1);
        }
        ASSERT_EQ(g_RunRoom->active.head, nullptr);
    }

    // The controller's creation starts the flight with a lander at its own
    // start; the tests place theirs, so that one and the camera target its
    // end leaves behind go, and the camera follows the lander again.
    void ClearControllersLander()
    {
        for (int made : {res::oLander, res::oCamtarg})
            for (CInstance* instance : Instances(made))
                CallBuiltIn("instance_destroy", {}, instance, instance);
        SetVar(controller, "camtarg", res::oLander);
        Steps(1);
    }

    // An instance made as the game makes it (its Create runs).
    CInstance* Place(int object, double x, double y)
    {
        const int id = static_cast<int>(Real(CallBuiltIn("instance_create", {x, y, object})));
        for (CInstance* instance : Instances(object))
            if (instance->id == id) return instance;
        ADD_FAILURE() << "instance_create made nothing";
        return nullptr;
    }
    CInstance* PlaceLander() { return Place(res::oLander, kStartX, kStartY); }

    // A landable planet of the given radius with the values its set-up gives.
    CInstance* PlacePlanet(double x, double y, double radius, double mass, double landscore = 1000)
    {
        CInstance* planet = Place(res::oPlanet, x, y);
        planet->image_xscale = planet->image_yscale = static_cast<float>(radius / 128);
        planet->bboxDirty = true;
        SetVar(planet, "mass", mass);
        SetVar(planet, "planetsize", radius / 128);
        SetVar(planet, "rot", 0);
        SetVar(planet, "landscore", landscore);
        SetVar(planet, "resource", 1);
        SetVar(planet, "quantity", 100);
        return planet;
    }

    static void SetVar(CInstance* instance, const char* name, double value)
    {
        Var(instance, InstanceVar(name)) = ScriptValue::Real(value);
    }
    static double GetVar(CInstance* instance, const char* name)
    {
        return Real(Var(instance, InstanceVar(name)));
    }
    double Stock(const char* name) const { return GetVar(controller, name); }
    double GlobalNumber(const char* name) { return Real(Global(name)); }

    // Live instances: those destroyed in this step are still listed until the
    // room deletes them.
    int Count(int object) const
    {
        int live = 0;
        for (CInstance* instance : Instances(object))
            live += instance->marked ? 0 : 1;
        return live;
    }

    static constexpr double kStartX = 15000;
    static constexpr double kStartY = 30000;
    CInstance* controller = nullptr;
};

} // namespace landertest
