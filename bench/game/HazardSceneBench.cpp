// A busy hazard scene on the game as it starts headless, in view: a sun
// ringed by 60 mega asteroids, a belt of 50 rocks round its planet, three
// junk fields of 24 pieces, a hundred fragments and 20 more bodies pulling
// on all of them, none of it drawn. Beside it, the raw floor: the same
// room's step with the scene deactivated, measured in turns with it. The report prints the scene's step,
// the floor and the game's work for the scene (their difference, which also
// holds the runner's motion and collisions of the scene; goal: under 1 ms
// per step).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include <sys/resource.h>

#include "bench/support/GameRun.h"
#include "core/WithIterator.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "platform/Clock.h"
#include "platform/Headless.h"

namespace
{

constexpr double kCentreX = 15000;
constexpr double kCentreY = 30000;
constexpr int kRounds = 10;
constexpr int kStepsPerRound = 30;

double g_SceneMs = 0, g_FloorMs = 0;

const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_activate_object = BuiltIn("instance_activate_object");
const FunctionNameRecord& instance_deactivate_object = BuiltIn("instance_deactivate_object");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& visible = BuiltInVar("visible");
const VariableNameRecord& background_visible = BuiltInVar("background_visible");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");

// The kinds the scene is made of, deactivated for the floor.
const int kSceneKinds[] = {res::oGravityBody,   res::oSpaceJunk,          res::oSpaceJunkHuge,
                           res::oSpaceJunkFrag, res::oSpaceJunkFragLarge, res::oSlagTrailSmall};

void SetVar(int instance, const char* name, double value)
{
    SetOf(instance, InstanceVar(name), ScriptValue::Real(value));
}

// Undrawn: drawing is the runner's work, not the game's.
int Make(double x, double y, int object)
{
    const int made = Int(Call(instance_create, nullptr, nullptr, x, y, object));
    SetOf(made, visible, ScriptValue::Real(0));
    return made;
}

void Body(double x, double y, int object, double mass1)
{
    SetVar(Make(x, y, object), "mass1", mass1);
}

// A piece set up as its creator sets it up, heading across the scene.
void Drifter(double x, double y, int object, double heading)
{
    const int piece = Make(x, y, object);
    for (const char* one : {"grav", "untouched", "canhit"})
        SetVar(piece, one, 1);
    for (const char* zero : {"isvisible", "burnup"})
        SetVar(piece, zero, 0);
    SetVar(piece, "mass", 8);
    SetVar(piece, "rot", 1.5);
    SetOf(piece, direction, ScriptValue::Real(heading));
    SetOf(piece, speed, ScriptValue::Real(1.5));
    for (int timer : {1, 3, 4})
        SetOf(piece, alarm, ScriptValue::Real(1 + timer % 5), timer);
}

void Asteroid(int sun, int n)
{
    const int rock = Make(kCentreX, kCentreY, res::oSpaceJunkHuge);
    for (const char* one : {"grav", "untouched", "canhit"})
        SetVar(rock, one, 1);
    for (const char* zero : {"isvisible", "candestroy", "burnup"})
        SetVar(rock, zero, 0);
    SetVar(rock, "orbit_angle", n * 6.0);
    SetVar(rock, "orbit_radius", 1600 + (n % 10) * 45.0);
    SetVar(rock, "orbit_speed", 0.06);
    SetVar(rock, "rot", 1);
    SetVar(rock, "sun", sun);
    for (int timer : {1, 3, 4, 6})
        SetOf(rock, alarm, ScriptValue::Real(1), timer);
    SetOf(rock, alarm, ScriptValue::Real(68), 5);
}

void BuildScene()
{
    const int sun = Make(kCentreX, kCentreY, res::oSun);
    SetVar(sun, "mass1", 20000);
    for (int n = 0; n < 60; ++n)
        Asteroid(sun, n);
    Body(kCentreX + 3000, kCentreY, res::oPlanet_AstBelt, 10000);
    for (int n = 0; n < 50; ++n)
        Drifter(kCentreX + 3000 + 600 * std::cos(n * 0.1256), kCentreY - 600 * std::sin(n * 0.1256),
                res::oSpaceJunkSingle, n * 7.2 + 90);
    for (int field = 0; field < 3; ++field)
        for (int n = 0; n < 24; ++n)
            Drifter(kCentreX - 600 + field * 300 + (n % 6) * 40, kCentreY - 200 + (n / 6) * 40,
                    res::oSpaceJunk, 30 + field * 120);
    for (int n = 0; n < 100; ++n)
        Make(kCentreX - 300 + (n % 10) * 60, kCentreY + 100 + (n / 10) * 20,
             n % 4 == 0 ? res::oSpaceJunkFragLarge : res::oSpaceJunkFrag);
    for (int n = 0; n < 20; ++n)
        Body(kCentreX - 4000 + (n % 5) * 2000, kCentreY - 4000 + (n / 5) * 2500, res::oPlanet, 5000);
}

// Deactivated, the scene runs no events and takes part in nothing.
void ShowScene(bool on)
{
    for (int kind : kSceneKinds)
        Call(on ? instance_activate_object : instance_deactivate_object, nullptr, nullptr, kind);
}

// The game started and in the generated flight's room with the view on the
// scene's centre; false when it did not start.
bool StartInTheArena()
{
    gamebench::ResetRunner();
    g_RunnerOptions.dataPath.reset();
    Platform_SetHeadless(false);
    Game_InstallLink();
    if (!StartUp()) return false;
    EnterMainLoop();
    Global(GlobalVar("game")) = ScriptValue::Real(4);
    Call(room_goto, nullptr, nullptr, res::gameD);
    MainLoop_RunFrames(2);
    return g_RunRoom != nullptr;
}

// View 0 on the scene (the views belong to the room; any instance sets them),
// over no star fields: their drawing would only widen the floor's noise.
void LookAtTheScene()
{
    CInstance* any = g_RunRoom->active.head;
    for (int layer = 0; layer < 8; ++layer)
        Set(any, background_visible, 0.0, layer);
    Set(any, view_wview, 1920.0, 0);
    Set(any, view_hview, 1080.0, 0);
    Set(any, view_xview, kCentreX - 960, 0);
    Set(any, view_yview, kCentreY - 540, 0);
}

// Processor time of the main thread: a frame's wall time also holds its
// wait for the display, which would drown the difference.
double ThreadMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Rounds of the scene and of the floor in turn, so that a change of the
// machine's load falls on both alike.
void MeasureInTurns()
{
    double scene = 0, floor = 0;
    for (int round = 0; round < kRounds; ++round)
        for (bool on : {true, false})
        {
            ShowScene(on);
            const double begin = ThreadMilliseconds();
            for (int step = 0; step < kStepsPerRound; ++step)
            {
                LookAtTheScene();
                MainLoop_RunFrames(1);
            }
            (on ? scene : floor) += ThreadMilliseconds() - begin;
        }
    g_SceneMs = scene / (kRounds * kStepsPerRound);
    g_FloorMs = floor / (kRounds * kStepsPerRound);
}

void BM_HazardSceneStep(benchmark::State& state)
{
    ScopedFakeClock clock(0);
    if (!StartInTheArena())
    {
        state.SkipWithError("the game did not start");
        return;
    }
    BuildScene();
    LookAtTheScene();
    MainLoop_RunFrames(5);
    for (auto _ : state)
        MeasureInTurns();
    state.counters["scene_ms"] = g_SceneMs;
    state.counters["floor_ms"] = g_FloorMs;
    gamebench::FreeGame();
}
BENCHMARK(BM_HazardSceneStep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

struct Report
{
    ~Report()
    {
        if (g_SceneMs <= 0) return;
        std::printf(
            "hazard scene: %.3f ms per step, floor %.3f ms; the game's work %.3f ms (goal: under 1 ms); "
            "ratio %.1f\n",
            g_SceneMs, g_FloorMs, g_SceneMs - g_FloorMs, g_FloorMs > 0 ? g_SceneMs / g_FloorMs : 0.0);
    }
} g_Report;

} // namespace
