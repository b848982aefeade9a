#pragma once
// Fixture of the generation's tests: a generated flight's room entered with
// the clock at a given reading (the controller's randomize takes its seed
// from it), instances made and events performed as the game does, and the
// spawners of other units recorded rather than run.

#include <cmath>
#include <vector>

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/worldgen/CreateSpy.h"

namespace gametest
{

// What the walk's nodes and the any-planet spawner create.
inline std::vector<int> SpawnedObjects()
{
    return {res::oPlanetSpawnAny,         res::oPlanetSpawnResourceCold,
            res::oPlanetSpawnResourceHot, res::oPlanetSpawnFixed,
            res::oPlanetSpawnAlien,       res::oPlanetSpawnAlienReaver,
            res::oPlanetSpawnHot,         res::oPlanetSpawnAstBelt,
            res::oSunSpawn_AstBelt,       res::oBlackHole,
            res::oPlanetColony,           res::oPlanetSpawnX,
            res::oPlanetSpawnBase};
}
// What the any-planet spawner hands its place to.
inline std::vector<int> ChosenObjects()
{
    return {res::oPlanetSpawnResourceCold, res::oPlanetSpawnResourceHot, res::oPlanetSpawnFixed,
            res::oPlanetSpawnAlien,        res::oPlanetSpawnAlienReaver, res::oPlanetColony};
}
inline std::vector<int> NodeObjects()
{
    return {res::oNode,     res::oNodeSpecial,    res::oNodeLarge,   res::oNodeWest,
            res::oNodeEast, res::oNodeSpecialEnd, res::oNodeLargeEnd};
}

// Both: everything a node can create.
inline std::vector<int> WalkObjects()
{
    std::vector<int> objects = SpawnedObjects();
    for (int node : NodeObjects())
        objects.push_back(node);
    return objects;
}

class GenerationHarness : public GameHarness
{
  protected:
    static constexpr int kAlarmEvent = 2; // ev_alarm

    // Enters the room of flight X (4) or Z (5) with the clock at a reading;
    // the same reading lays the same flight out.
    void EnterGenerated(double flight, int64_t clockAt = 5000000)
    {
        StartGame();
        Steps(1);
        SetGlobal("desktop", 1.0);
        SetGlobal("mute", 1.0);
        SetGlobal("game", flight);
        clock_.Set(clockAt);
        MainLoop_ResetFrameClock();
        GoToRoomNow(flight < 5 ? res::gameD : res::gameZ);
    }
    // The game, started once per test (a spy of Create events needs its objects).
    void StartGame()
    {
        if (!started_) Start();
        started_ = true;
    }
    // The room's generation controller with its alarms off: the room stays as
    // its start left it while a test places nodes and spawners itself.
    CInstance* HeldGeneration()
    {
        CInstance* generation = Generation();
        for (int k = 0; k < 3; ++k)
            Set(generation, BuiltInVar("alarm"), -1, k);
        return generation;
    }
    CInstance* Generation() { return Instances(res::oGenerationController).at(0); }

    static CInstance* Create(int object, double x, double y)
    {
        const HeldValue made = CallBuiltIn("instance_create", {x, y, object});
        return Instance_FindById(static_cast<int>(made.Real()));
    }
    static void PerformAlarm(CInstance* self, int alarm)
    {
        CallBuiltIn("event_perform", {kAlarmEvent, alarm}, self, self);
    }

    static double Num(CInstance* instance, const char* name)
    {
        return Real(Var(instance, InstanceVar(name)));
    }
    static void SetNum(CInstance* instance, const char* name, double value)
    {
        Var(instance, InstanceVar(name)) = ScriptValue::Real(value);
    }
    static double Alarm(CInstance* instance, int k) { return Real(Get(instance, BuiltInVar("alarm"), k)); }

    // Live (not destroyed) instances of an object.
    std::vector<CInstance*> Live(int object) const
    {
        std::vector<CInstance*> live;
        for (CInstance* instance : Instances(object))
            if (!instance->marked) live.push_back(instance);
        return live;
    }

    // Distance and direction (degrees, 0 right, 90 up) from a point.
    static double DistanceFrom(double x, double y, const Made& made)
    {
        return std::hypot(made.x - x, made.y - y);
    }
    static double DirectionFrom(double x, double y, const Made& made)
    {
        const double degrees = std::atan2(y - made.y, made.x - x) * 180 / M_PI;
        return degrees < 0 ? degrees + 360 : degrees;
    }

    bool started_ = false;
};

} // namespace gametest
