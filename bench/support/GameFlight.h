#pragma once
// A flight of the game entered and kept flying in a benchmark run.

#include <cstdint>

#include "bench/support/GameRun.h"
#include "core/RunnerOptions.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "lib/Random.h"
#include "platform/Clock.h"
#include "runner/MainLoop.h"
#include "runner/StartUp.h"
#include "world/Room.h"

namespace gamebench
{

// The clock readings a generated flight is laid out from in the flight
// benchmarks, and the step count no walk of theirs comes near: a walk that
// never ends shows as this.
constexpr int64_t kFlightReadings[] = {5000000, 7000000, 9000000, 13000000, 17000000};
constexpr int kWalkStepCap = 8000;

// A flight as the benchmarks name it: its global.game and its room.
struct Flight
{
    const char* name;
    double game;
    int room;
};

inline CInstance* AnyInstance()
{
    return g_RunRoom ? g_RunRoom->active.head : nullptr;
}

// The game started as the program starts it, up to its first room's first
// step; false when it did not start.
inline bool StartGame()
{
    ResetRunner();
    g_RunnerOptions.dataPath.reset();
    if (!StartUp()) return false;
    EnterMainLoop();
    Random_SetSeed(12345);
    MainLoop_RunFrames(1);
    return g_RunRoom != nullptr;
}

// Enters the room of flight `game` as flight selection does, with the clock
// at the reading (it seeds a generated flight's layout); the room starts at
// the end of the frame run here.
inline void EnterFlight(ScopedFakeClock& clock, double game, int room, int64_t reading)
{
    static const FunctionNameRecord& room_goto = BuiltIn("room_goto");
    for (const char* name : {"desktop", "mute"})
        Global(GlobalVar(name)) = ScriptValue::Real(1);
    Global(GlobalVar("game")) = ScriptValue::Real(game);
    clock.Set(reading);
    MainLoop_ResetFrameClock();
    CInstance* self = AnyInstance();
    Call(room_goto, self, self, room);
    MainLoop_RunFrames(1);
}

// The lander's hull, kept whole: hazards (the Reavers of flight Z above all)
// would otherwise wreck it, and its controller would restart the room with
// another flight while it is measured.
inline void KeepHullWhole()
{
    static const FunctionNameRecord& instance_number = BuiltIn("instance_number");
    static const GameVar hull = InstanceVar("hull");
    static const GameVar maxhull = InstanceVar("maxhull");
    CInstance* self = AnyInstance();
    if (Real(Call(instance_number, self, self, res::oController)) > 0)
        SetOf(res::oController, hull, GetOf(res::oController, maxhull));
}

} // namespace gamebench
