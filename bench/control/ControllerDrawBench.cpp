// The flight controller's drawing, on the game as it starts headless: the
// display event of a paused frame with thirteen inventory rows, and the room
// drawing of a flying frame with forty planets outside the view to indicate.
// Beside them, the raw floor: the same number of sprite draws called
// directly. The report prints each event's share of a 16.7 ms frame (goal:
// under 3 %) and its ratio to the floor. Then the controller's step over 120
// planets, which measures each one's distance to the lander every step
// (goal: under 2 % of a frame), beside a plain loop of the same distance
// tests.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ScriptArray.h"
#include "core/Variable.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "graphics/FrameDraw.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/BuiltInVariables.h"
#include "runner/MainLoop.h"
#include "runner/StartUp.h"
#include "world/Room.h"
#include "world/RoomChange.h"

void qbl_Object_oController_Draw_0(CInstance* self, CInstance* other);
void qbl_Object_oController_Draw_64(CInstance* self, CInstance* other);
void qbl_Object_oController_Step_0(CInstance* self, CInstance* other);

namespace
{

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kPlanets = 40;
constexpr int kRows = 13;
constexpr int kStepPlanets = 120;

double g_PausedMs = 0, g_FlyingMs = 0, g_FloorMs = 0, g_StepMs = 0, g_PlainStepMs = 0;
CInstance* g_Controller = nullptr;

const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& room_goto = BuiltIn("room_goto");
const FunctionNameRecord& draw_sprite_ext = BuiltIn("draw_sprite_ext");

void SetVar(CInstance* instance, const char* name, double value)
{
    Var(instance, InstanceVar(name)) = ScriptValue::Real(value);
}

CInstance* LastOf(int object)
{
    CInstance* last = nullptr;
    for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
        if (i->object_index == object) last = i;
    return last;
}

// The game started and in flight A, with the controller laid out as its
// creation lays it out for a windowed full-HD screen.
bool StartFlight()
{
    if (g_Controller != nullptr) return true;
    Platform_SetHeadless(false);
    Game_InstallLink();
    Variable_BuiltIn_UseStandardRegistrations();
    Variable_BuiltIn_Init();
    if (!StartUp()) return false;
    EnterMainLoop();
    // Flight selection names the flight before its room starts.
    Global(GlobalVar("game")) = ScriptValue::Real(1);
    Call(room_goto, nullptr, nullptr, res::gameA);
    MainLoop_RunFrames(2);
    g_Controller = LastOf(res::oController);
    if (g_Controller == nullptr) return false;
    const double r = 1.35, h = 972;
    Set(g_Controller, BuiltInVar("view_wport"), 1248, 0);
    Set(g_Controller, BuiltInVar("view_hport"), h, 0);
    Global(GlobalVar("rmult")) = ScriptValue::Real(r);
    for (const auto& [name, value] :
         {std::pair{"uivisible", 1.0}, std::pair{"screen_width", 1920.0}, std::pair{"screen_height", 1080.0},
          std::pair{"showinv", 1.0}, std::pair{"invbegin", 100.0}, std::pair{"invspace", 40.0},
          std::pair{"iconSizeX", 0.5}, std::pair{"iconSizeY", 0.5}, std::pair{"scanThreshold", 2200.0},
          std::pair{"fuel", 250.0}, std::pair{"maxfuel", 250.0}, std::pair{"oxygen", 250.0},
          std::pair{"maxoxygen", 250.0}, std::pair{"cellSize", r * 0.5}, std::pair{"barPosY", h - 44 * r},
          std::pair{"boxPosY", h - 47 * r}, std::pair{"titlePosY", h - 70 * r}})
        SetVar(g_Controller, name, value);
    SetVar(g_Controller, "barGraphic", res::sBarBoxRetina);
    SetVar(g_Controller, "cellGraphic", res::sBarCellRetina);
    SetVar(g_Controller, "pulseGraphic", res::sBarPulseRetina);
    Global(GlobalVar("total")) = ScriptValue::Real(kRows - 1);
    const char* kinds[] = {"Boreal Forest",        "Desert Ecosystem",    "Temperate Forest",
                           "Glacial Ecosystem",    "Bog Ecosystem",       "Hydrothermal Life",
                           "Tropical Ecosystem",   "Scrubland Ecosystem", "Savanna Ecosystem",
                           "Rainforest Ecosystem", "Ocean Ecosystem",     "Fungal Life",
                           "Human Survivors"};
    for (int row = 0; row < kRows; ++row)
    {
        Global(GlobalVar("items")).ElementForWrite(row * ARRAY_ROW_WIDTH) = ScriptValue::String(kinds[row]);
        Global(GlobalVar("inventory")).ElementForWrite(row * ARRAY_ROW_WIDTH) =
            ScriptValue::String(kinds[kRows - 1 - row]);
    }
    Call(instance_create, nullptr, nullptr, 12000, 41000, res::oLander);
    CInstance* lander = LastOf(res::oLander);
    SetVar(lander, "landed", 0);
    SetVar(lander, "fuelcost", 0.5);
    for (int k = 0; k < kPlanets; ++k)
    {
        Call(instance_create, nullptr, nullptr, 9000 + 10 * k, 9000, res::oPlanetParent);
        CInstance* planet = LastOf(res::oPlanetParent);
        for (const auto& [name, value] :
             {std::pair{"landscore", 100.0}, std::pair{"landdist", 1000.0},
              std::pair{"resource", double(k % 3)}, std::pair{"xx", 300.0}, std::pair{"yy", 200.0},
              std::pair{"inddist", 0.3}, std::pair{"dir", 45.0}})
            SetVar(planet, name, value);
    }
    return true;
}

enum class Frames
{
    Kept,  // the runs share the frame they start in
    Ended, // each run ends its frame and starts the next
};

// The body's time per run, in ms. Drawing runs end their frame, untimed, as
// the main loop does; without that the device would gather thousands of
// frames' drawing into one unsent scene.
template <typename Body> double MillisecondsPerRun(benchmark::State& state, Frames frames, Body body)
{
    double total = 0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        body();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        total += seconds * 1e3;
        if (frames == Frames::Ended)
        {
            End_Frame(true);
            Start_Frame();
        }
    }
    return total / double(state.iterations());
}

void BM_PausedDisplay(benchmark::State& state)
{
    ScopedFakeClock clock(0);
    if (!StartFlight()) return state.SkipWithError("the game did not start");
    SetVar(g_Controller, "paused", 1);
    g_PausedMs = MillisecondsPerRun(state, Frames::Ended,
                                    [] { qbl_Object_oController_Draw_64(g_Controller, g_Controller); });
}
BENCHMARK(BM_PausedDisplay)->UseManualTime();

void BM_FlyingRoomDrawing(benchmark::State& state)
{
    ScopedFakeClock clock(0);
    if (!StartFlight()) return state.SkipWithError("the game did not start");
    SetVar(g_Controller, "paused", 0);
    g_FlyingMs = MillisecondsPerRun(state, Frames::Ended,
                                    [] { qbl_Object_oController_Draw_0(g_Controller, g_Controller); });
}
BENCHMARK(BM_FlyingRoomDrawing)->UseManualTime();

void BM_FortySpritesDirectly(benchmark::State& state)
{
    ScopedFakeClock clock(0);
    if (!StartFlight()) return state.SkipWithError("the game did not start");
    g_FloorMs = MillisecondsPerRun(state, Frames::Ended,
                                   []
                                   {
                                       for (int k = 0; k < kPlanets; ++k)
                                           Call(draw_sprite_ext, g_Controller, g_Controller, res::sIndicator,
                                                0, 300, 200, 0.3, 0.3, 45, 16777215, 1);
                                   });
}
BENCHMARK(BM_FortySpritesDirectly)->UseManualTime();

// Planets beyond the forty the drawing uses, spread over the map so that
// most lie outside the scanning distance, as in a flight.
void AddStepPlanets()
{
    static bool added = false;
    if (added) return;
    added = true;
    for (int k = kPlanets; k < kStepPlanets; ++k)
    {
        Call(instance_create, nullptr, nullptr, 1000 + 250 * (k % 40), 2000 + 9000 * (k / 40),
             res::oPlanetParent);
        CInstance* planet = LastOf(res::oPlanetParent);
        SetVar(planet, "landscore", 100);
        SetVar(planet, "resource", 0);
    }
}

void BM_ControllerStep(benchmark::State& state)
{
    ScopedFakeClock clock(0);
    if (!StartFlight()) return state.SkipWithError("the game did not start");
    AddStepPlanets();
    SetVar(g_Controller, "paused", 0);
    g_StepMs = MillisecondsPerRun(state, Frames::Kept,
                                  [] { qbl_Object_oController_Step_0(g_Controller, g_Controller); });
}
BENCHMARK(BM_ControllerStep)->UseManualTime();

// The same distance tests in plain C++: each planet's distance to the ship
// against the scanning distance.
void BM_PlainDistanceTests(benchmark::State& state)
{
    struct Point
    {
        double x, y;
    };
    std::vector<Point> planets;
    for (int k = 0; k < kStepPlanets; ++k)
        planets.push_back({1000.0 + 250 * (k % 40), 2000.0 + 9000 * (k / 40)});
    const Point ship{12000, 41000};
    g_PlainStepMs = MillisecondsPerRun(state, Frames::Kept,
                                       [&]
                                       {
                                           int near = 0;
                                           for (const Point& p : planets)
                                               near += std::hypot(p.x - ship.x, p.y - ship.y) < 2200;
                                           benchmark::DoNotOptimize(near);
                                       });
}
BENCHMARK(BM_PlainDistanceTests)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "paused display (13 rows): %.4f ms = %.2f %% of a frame; flying room drawing (40 planets): %.4f ms "
        "= %.2f %% of a frame (goal: under 3 %% each); 40 sprites called directly: %.4f ms; ratio %.1f\n",
        g_PausedMs, 100 * g_PausedMs / kFrameMs, g_FlyingMs, 100 * g_FlyingMs / kFrameMs, g_FloorMs,
        g_FloorMs > 0 ? g_FlyingMs / g_FloorMs : 0.0);
    std::printf(
        "controller step (120 planets): %.4f ms = %.2f %% of a frame (goal: under 2 %%); plain distance "
        "tests: %.5f ms; ratio %.0f\n",
        g_StepMs, 100 * g_StepMs / kFrameMs, g_PlainStepMs,
        g_PlainStepMs > 0 ? g_StepMs / g_PlainStepMs : 0.0);
    return 0;
}
