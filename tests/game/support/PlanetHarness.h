#pragma once
// Game fixture for the planet tests: an empty room, instances made as the
// game makes them, and planets filled in by their initialisation scripts with
// the planet as self, as a spawner's `with` block runs them.

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"

namespace gametest
{

class PlanetHarness : public GameHarness
{
  protected:
    // Starts the game and enters a room (the empty one unless told).
    void EnterRoom(int room = res::Brae)
    {
        Start();
        GoToRoomNow(room);
    }

    // A new instance of an object, made by instance_create (its Create event
    // runs inside the call).
    static CInstance* Create(int object, double x, double y)
    {
        const HeldValue made = CallBuiltIn("instance_create", {x, y, object});
        return Instance_FindById(static_cast<int>(made.Real()));
    }

    // A planet body of an object initialised by one of the four scripts.
    template <typename... Args>
    static CInstance* NewPlanet(int object, int initScript, double x, double y, const Args&... args)
    {
        CInstance* planet = Create(object, x, y);
        ::Run(initScript, planet, planet, args...);
        return planet;
    }

    // The live instances of an object and its descendants.
    static double Count(int object) { return CallBuiltIn("instance_number", {object}).Real(); }

    // Destroys every instance of the room but those of one object (none
    // kept for -1) and runs a frame, which removes them.
    void ClearRoom(int kept = -1)
    {
        for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
            if (instance->object_index != kept) CallBuiltIn("instance_destroy", {}, instance, instance);
        Steps(1);
    }

    static double Number(CInstance* instance, const char* variable)
    {
        return Real(Var(instance, InstanceVar(variable)));
    }
    static double Number(CInstance* instance, const VariableNameRecord& variable,
                         int arrayIndex = ARRAY_INDEX_NONE)
    {
        return Real(Get(instance, variable, arrayIndex));
    }
    static bool Unset(CInstance* instance, const char* variable)
    {
        const uint32_t kind = Var(instance, InstanceVar(variable)).kind & VALUE_KIND_MASK;
        return kind == VALUE_KIND_UNDEFINED || kind == VALUE_KIND_UNSET;
    }
};

} // namespace gametest
