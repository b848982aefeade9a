#pragma once
// Fixture of the game-control tests: the game started in its menu, a plain
// instance to call scripts from, and the globals and variables by name.

#include "core/Variable.h"
#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"

namespace controltest
{

class ControlTest : public gametest::GameHarness
{
  protected:
    // Starts the game and runs the frame that leaves room Init.
    void StartInMenu()
    {
        Start();
        Steps(1);
    }

    // A new instance of an object that has no behaviour of its own here.
    CInstance* Probe(double x = 0, double y = 0)
    {
        const int id = static_cast<int>(CallBuiltIn("instance_create", {x, y, res::oNodeParent}).Real());
        for (CInstance* instance : Instances(res::oNodeParent))
            if (instance->id == id) return instance;
        ADD_FAILURE() << "no probe instance";
        return nullptr;
    }

    static double GlobalReal(const char* name) { return Real(::Global(GlobalVar(name))); }
    static void SetGlobalReal(const char* name, double value)
    {
        ::Global(GlobalVar(name)) = ScriptValue::Real(value);
    }
    static double VarReal(CInstance* instance, const char* name)
    {
        return Real(Var(instance, InstanceVar(name)));
    }
    static void SetVarReal(CInstance* instance, const char* name, double value)
    {
        Var(instance, InstanceVar(name)) = ScriptValue::Real(value);
    }
    // Built-in variables by name (names the units did not register before the
    // link are looked up here).
    static double BuiltInReal(CInstance* instance, const char* name, int index = ARRAY_INDEX_NONE)
    {
        UnitValue value;
        EXPECT_TRUE(Variable_GetValue(instance, BuiltInId(name), index, &value)) << name;
        return Real(value);
    }
    static void SetBuiltIn(CInstance* instance, const char* name, double value, int index = ARRAY_INDEX_NONE)
    {
        const UnitValue number(value);
        Variable_SetValue(instance, BuiltInId(name), index, &number);
    }
    static int BuiltInId(const char* name)
    {
        const int id = Variable_BuiltIn_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // View 0's rectangle.
    static void SetView(CInstance* any, double left, double top, double width, double height)
    {
        SetBuiltIn(any, "view_xview", left, 0);
        SetBuiltIn(any, "view_yview", top, 0);
        SetBuiltIn(any, "view_wview", width, 0);
        SetBuiltIn(any, "view_hview", height, 0);
    }
};

} // namespace controltest
