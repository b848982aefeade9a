#pragma once
// The story tests' fixture: the game harness, plus a lander to speak in a
// quiet room, the current dialog line and the instances' own variables.

#include <string>

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"
#include "world/InstanceLifecycle.h"

namespace storytest
{

class StoryHarness : public gametest::GameHarness
{
  protected:
    // Starts the game in a room that runs none of the flight's own code, so
    // that only the test calls the dialog scripts.
    void StartInQuietRoom()
    {
        Start();
        GoToRoomNow(res::rUnused13);
    }

    CInstance* Create(int object, double x = 0, double y = 0)
    {
        const int id = int(CallBuiltIn("instance_create", {x, y, object}).Real());
        for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
            if (i->id == id) return i;
        return nullptr;
    }

    static void Destroy(CInstance* instance) { Command_Destroy(instance); }
    // Removes every text box, taking one step for the removal.
    void RemoveBoxes()
    {
        for (CInstance* box : Instances(res::oTextbox))
            Destroy(box);
        Steps(1);
    }
    static void SetLine(const char* text)
    {
        ::Global(GlobalVar("str_")).ElementForWrite(0) = UnitValue(text);
    }

    // A lander lives only beside a controller with stocks left (an empty
    // hull blows it up), as in every flight room; the first lander brings a
    // quiet controller along. It rests in the room's middle, since leaving
    // the room ends the flight and takes the text boxes with it.
    CInstance* CreateLander()
    {
        if (Instances(res::oController).empty()) AddQuietController();
        // Its creation puts it at the flight's start, far outside this room.
        CInstance* lander = Create(res::oLander);
        Set(lander, BuiltInVar("x"), 370);
        Set(lander, BuiltInVar("y"), 310);
        Set(lander, BuiltInVar("speed"), 0);
        // Up here the director would give the flight up and close the boxes,
        // and the hazard timers would send comets and junk: all three stay off.
        for (int timer : {7, 8, 10})
            lander->SetAlarm(timer, -1);
        return lander;
    }

    // A controller of the first flight whose alarms are cleared and whose tutorial hints are off,
    // so that none of the flight's own lines or events run; the lander its
    // creation makes is removed, leaving the test's landers the only ones.
    void AddQuietController()
    {
        // The menu picks a flight before any controller is made.
        SetGlobal("game", 1);
        CInstance* controller = Create(res::oController);
        for (int alarm = 0; alarm < 12; ++alarm)
            Set(controller, BuiltInVar("alarm"), -1, alarm);
        for (const char* hint : {"tutedge", "tutharvestmore"})
            SetNumber(controller, hint, 0);
        for (CInstance* lander : Instances(res::oLander))
            Destroy(lander);
    }

    // Element 0 of global.str_, the line the text boxes show.
    static std::string CurrentLine()
    {
        ScriptValue& lines = ::Global(GlobalVar("str_"));
        if ((lines.kind & VALUE_KIND_MASK) != VALUE_KIND_ARRAY) return "";
        const char* text = lines[0].GetText();
        return text ? text : "";
    }

    static double Number(CInstance* instance, const char* variable)
    {
        return Real(::Var(instance, InstanceVar(variable)));
    }
    static void SetNumber(CInstance* instance, const char* variable, double value)
    {
        ::Var(instance, InstanceVar(variable)) = ScriptValue::Real(value);
    }
    static double Alarm(CInstance* instance, int number)
    {
        return Real(Get(instance, BuiltInVar("alarm"), number));
    }

    void Say(int script, CInstance* caller) { ::Run(script, caller, caller); }
    int Count(int object) { return int(CallBuiltIn("instance_number", {object}).Real()); }
};

} // namespace storytest
