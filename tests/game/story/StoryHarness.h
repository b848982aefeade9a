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

    CInstance* CreateLander() { return Create(res::oLander, 100, 100); }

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
