#pragma once
// Fixture of the surface and orbit tests: the game started in its first
// room, planets made as their spawners leave them (the record's variables
// set here, so the tests do not lean on the planet scripts), and scripts and
// events run on a chosen instance.

#include <cmath>
#include <vector>

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"
#include "world/InstanceLifecycle.h"

namespace surfacetest
{

// The names the tests read and write by name. The game links the names
// registered before it starts, so these are registered with the program's
// own; a name registered later would never be linked.
inline const bool kTestNamesRegistered = []
{
    for (const char* name :
         {"planetsize", "planetscale", "planetsprite", "center",    "resource",  "quantity",
          "mass1",      "mass",        "dist",         "dirbase",   "sizemod",   "sizex",
          "sizey",      "scale",       "planet",       "basesize",  "collected", "tint",
          "grav",       "untouched",   "canhit",       "isvisible", "shake"})
        InstanceVar(name);
    for (const char* name : {"x", "y", "id", "direction", "speed", "alarm", "image_angle", "image_xscale",
                             "image_yscale", "image_speed", "image_blend", "sprite_index"})
        BuiltInVar(name);
    return true;
}();

class SurfaceHarness : public gametest::GameHarness
{
  protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        Start();
        // A room large enough that nothing placed here is outside it,
        // emptied of the menu and its scene (a planet with cities of its
        // own), so that the tests' instances are the only ones.
        GoToRoomNow(res::Menu);
        std::vector<CInstance*> menu;
        for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
            menu.push_back(i);
        for (CInstance* instance : menu)
            Command_Destroy(instance);
        Steps(1);
    }

    static CInstance* Create(double x, double y, int object)
    {
        return Instance_FindById(static_cast<int>(CallBuiltIn("instance_create", {x, y, object}).Real()));
    }

    // A planet body as the planet scripts leave it: surface radius 128 x size.
    static CInstance* MakePlanet(double size, double resource, int object = res::oPlanet)
    {
        CInstance* body = Create(2000, 2000, object);
        SetField(body, "planetsize", size);
        SetField(body, "planetscale", size * 0.5);
        SetField(body, "planetsprite", 256);
        SetField(body, "center", 0);
        SetField(body, "resource", resource);
        SetField(body, "quantity", 100);
        SetField(body, "mass1", std::pow(size, 3) * 1750);
        return body;
    }

    template <typename... Args> static void RunOn(CInstance* self, int script, const Args&... args)
    {
        ::Run(script, self, self, args...);
    }

    // A name's record or slot, and a test failure when the name was not
    // registered before the link.
    template <typename Lookup> static decltype(auto) Linked(Lookup lookup, const char* name)
    {
        const int before = RegisteredCount();
        decltype(auto) found = lookup(name);
        if (RegisteredCount() != before) ADD_FAILURE() << name << " is not in kTestNamesRegistered";
        return found;
    }
    static int RegisteredCount()
    {
        const GameNames names = Game_RegisteredNames();
        int count = names.instanceSlotCount;
        for (VariableNameRecord** record = names.variables; *record != nullptr; ++record)
            ++count;
        return count;
    }

    static double Number(CInstance* instance, const char* builtIn, int index = ARRAY_INDEX_NONE)
    {
        return Real(Get(instance, Linked(BuiltInVar, builtIn), index));
    }
    static double Field(CInstance* instance, const char* name)
    {
        return Real(Var(instance, Linked(InstanceVar, name)));
    }
    static void SetField(CInstance* instance, const char* name, double value)
    {
        Var(instance, Linked(InstanceVar, name)) = ScriptValue::Real(value);
    }
    static double Distance(CInstance* a, CInstance* b)
    {
        return std::hypot(Number(a, "x") - Number(b, "x"), Number(a, "y") - Number(b, "y"));
    }
};

} // namespace surfacetest
