// The alien defences at full strength: flight Z's start planet, built by
// hand (22 Reaver ships around it, two Reaver gun bases with their turrets,
// two Reaver arc turrets on its rim), engaging the lander for ten seconds of
// game time (600 steps). Beside it, the same flight room with the lander
// alone. The report prints the main thread's processor time per step of both, the defences' share
// and the ratio; the goal is the defences' work under 1 ms per step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "bench/support/GameRun.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "lib/Random.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/BuiltInVariables.h"

namespace
{

const GameVar planetVar = InstanceVar("planet");
const GameVar dirbase = InstanceVar("dirbase");
const GameVar dist = InstanceVar("dist");
const GameVar base = InstanceVar("base");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar planetsprite = InstanceVar("planetsprite");
const GameVar planetsize = InstanceVar("planetsize");
const GameVar mass = InstanceVar("mass");
const GameVar rot = InstanceVar("rot");
const GameVar game = GlobalVar("game");
const GameVar hostile = GlobalVar("hostile");
const GameVar mute = GlobalVar("mute");
// What the flight's start sets before the controller comes.
const GameVar kStartGlobals[] = {GlobalVar("points"),  GlobalVar("fuelcount"), GlobalVar("smallPhone"),
                                 GlobalVar("flipped"), GlobalVar("threat"),    hostile};
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_find = BuiltIn("instance_find");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");

constexpr int kSteps = 600;
constexpr int kShips = 22;
constexpr double kPlanetRadius = 256;

struct Timing
{
    double withDefences = 0, landerAlone = 0; // seconds per step
} g_Timing;
int g_ShipsLeft = 0; // alien ships still flying at the end

// The main thread's processor time: the frame pacing's waits and the audio
// threads stay out of it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

CInstance* AnyInstance()
{
    return g_RunRoom ? g_RunRoom->active.head : nullptr;
}

CInstance* Make(int object, double x, double y)
{
    CInstance* self = AnyInstance();
    return Instance_FindById(Int(Call(instance_create, self, self, x, y, object)));
}

void Put(CInstance* instance, GameVar variable, double value)
{
    Var(instance, variable) = ScriptValue::Real(value);
}

CInstance* BaseOn(int object, CInstance* world, double angle)
{
    CInstance* made = Make(object, world->x, world->y);
    Put(made, dirbase, angle);
    Put(made, dist, kPlanetRadius);
    Put(made, planetVar, world->id);
    made->image_xscale = made->image_yscale = 0.45f;
    return made;
}

// The start planet's defences, 700 pixels below the lander.
void BuildDefences(CInstance* lander)
{
    CInstance* world = Make(res::oPlanet, lander->x, lander->y + 700);
    world->image_xscale = world->image_yscale = static_cast<float>(kPlanetRadius / 128);
    Put(world, planetsize, kPlanetRadius / 128);
    Put(world, planetscale, kPlanetRadius / 256);
    Put(world, planetsprite, 256);
    Put(world, mass, 0);
    Put(world, rot, 0.05);
    for (const double angle : {135.0, 315.0})
    {
        CInstance* pedestal = BaseOn(res::oGunBaseReaver, world, angle);
        CInstance* gun = Make(res::oGunReaver, pedestal->x, pedestal->y);
        Put(gun, base, pedestal->id);
        gun->image_xscale = gun->image_yscale = 0.45f;
    }
    for (const double angle : {45.0, 225.0})
        BaseOn(res::oGunBase2Reaver, world, angle);
    for (int k = 0; k < kShips; ++k)
    {
        const double angle = k * 2 * 3.141592653589793 / kShips;
        const double reach = 500 + 40 * (k % 10);
        Make(k % 2 == 0 ? res::oAlienReaver : res::oAlienSmallReaver, world->x + reach * std::cos(angle),
             world->y - reach * std::sin(angle));
    }
}

// Seconds per step over the flight, with or without the defences.
double FlySteps(bool defended)
{
    gamebench::ResetRunner();
    // The program registers the built-in variables before it loads the game.
    Variable_BuiltIn_UseStandardRegistrations();
    Variable_BuiltIn_Init();
    g_RunnerOptions.dataPath.reset();
    if (!StartUp()) return 0;
    EnterMainLoop();
    Random_SetSeed(12345);
    CInstance* self = AnyInstance();
    Call(room_goto, self, self, res::gameD);
    MainLoop_RunFrames(1);
    for (const GameVar zeroed : kStartGlobals)
        Global(zeroed) = ScriptValue::Real(0);
    Global(game) = ScriptValue::Real(1); // a fixed flight's start for the lander
    Global(mute) = ScriptValue::Real(1);
    Make(res::oController, 16, 16);      // it makes the lander
    Global(game) = ScriptValue::Real(5); // the Reavers of flight Z
    self = AnyInstance();
    CInstance* lander = Instance_FindById(Int(Call(instance_find, self, self, res::oLander, 0)));
    if (lander != nullptr && defended) BuildDefences(lander);
    const double begin = ThreadSeconds();
    MainLoop_RunFrames(kSteps);
    const double seconds = ThreadSeconds() - begin;
    self = AnyInstance();
    if (defended) g_ShipsLeft = Int(Call(instance_number, self, self, res::oAlien));
    gamebench::FreeGame();
    return lander != nullptr ? seconds / kSteps : 0;
}

void BM_AlienDefencesEngageTheLander(benchmark::State& state)
{
    ScopedFakeClock clock(0);
    Platform_SetHeadless(false);
    Game_InstallLink();
    double defended = 0, alone = 0;
    for (auto _ : state)
    {
        defended += FlySteps(true);
        alone += FlySteps(false);
    }
    g_Timing.withDefences = defended / double(state.iterations());
    g_Timing.landerAlone = alone / double(state.iterations());
    if (g_Timing.withDefences <= 0 || g_Timing.landerAlone <= 0)
        state.SkipWithError("no flight with a lander");
    const double share = (g_Timing.withDefences - g_Timing.landerAlone) * 1000;
    state.counters["ms_per_step"] = g_Timing.withDefences * 1000;
    state.counters["lander_alone_ms"] = g_Timing.landerAlone * 1000;
    state.counters["defences_ms"] = share;
    std::printf("alien defences engaging the lander: %.3f ms per step, lander alone %.3f ms; the defences' "
                "share %.3f ms (goal: under 1 ms); ratio %.2f; %d of %d ships left\n",
                g_Timing.withDefences * 1000, g_Timing.landerAlone * 1000, share,
                g_Timing.landerAlone > 0 ? g_Timing.withDefences / g_Timing.landerAlone : 0.0, g_ShipsLeft,
                kShips);
}
BENCHMARK(BM_AlienDefencesEngageTheLander)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
