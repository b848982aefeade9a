// The wait at the start of the generated flights, headless, on five fixed
// clock readings each for flight X (gameD) and flight Z (gameZ); the reading
// seeds the generation controller, so each reading lays out the same flight
// every run. The flight is chosen on the title menu as a player who has
// cleared flight A chooses it (the menu's own start script), then the game
// runs frame by frame, unpaced.
// (a) From the menu choice to the first frame that shows a planet: a planet's
// box meets view 0 and the in-flight controller's black cover has begun to
// lift. Frames (game time at 60 frames a second) and wall milliseconds; the
// frame where the cover begins to lift is given beside it. Goal: the wall
// time at most 2 s past the game time of that frame.
// (b) The longest single frame from the menu choice to the end of the node
// walk (no node left). Goal: at most 16.7 ms on 2 cores.
// On the headless GL device, the frame drawn as a player's window draws it.
// The lander's hull is kept whole throughout.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/GameFlight.h"
#include "bench/support/GameRun.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "graphics/GraphicsDevice.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/gfx/GfxDevice.h"
#include "world/Object.h"
#include "world/RoomChange.h"

namespace
{

using gamebench::AnyInstance;
using gamebench::Flight;
using gamebench::KeepHullWhole;
using gamebench::kFlightReadings;
using gamebench::kWalkStepCap;
using gamebench::StartGame;

constexpr int kMenuStepCap = 600;
constexpr double kFramesPerSecond = 60;
constexpr double kGoalPastFadeMs = 2000;
constexpr double kGoalStepMs = 16.7;

const GameVar position = InstanceVar("position");
const GameVar clearedTotal = GlobalVar("clearedTotal");
const GameVar introAlpha = InstanceVar("introAlpha");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
const VariableNameRecord& bbox_left = BuiltInVar("bbox_left");
const VariableNameRecord& bbox_top = BuiltInVar("bbox_top");
const VariableNameRecord& bbox_right = BuiltInVar("bbox_right");
const VariableNameRecord& bbox_bottom = BuiltInVar("bbox_bottom");

// The menu's position of each flight.
struct MenuFlight
{
    Flight flight;
    double menuPosition;
};
const MenuFlight kFlights[] = {{{"X (gameD)", 4, res::gameD}, 4}, {{"Z (gameZ)", 5, res::gameZ}, 5}};

struct StartResult
{
    int fadeFrame = 0;   // first frame whose cover has begun to lift
    int planetFrame = 0; // first frame that shows a planet
    double planetMs = 0;
    int walkFrames = 0;
    double longestStepMs = 0;
    int longestStepFrame = 0;
};
std::vector<StartResult> g_Results[2];

double MillisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double CountOf(int object)
{
    CInstance* self = AnyInstance();
    return Real(Call(instance_number, self, self, object));
}

CInstance* FirstOf(int object)
{
    for (CInstance* i = AnyInstance(); i != nullptr; i = i->next)
        if (i->object_index == object) return i;
    return nullptr;
}

bool IsPlanet(const CInstance* instance)
{
    if (instance->object_index == res::oPlanetParent) return true;
    const CObjectQB* object = Object_FindByIndex(instance->object_index);
    return object != nullptr && object->IsDescendantOf(res::oPlanetParent);
}

bool PlanetInView()
{
    CInstance* any = AnyInstance();
    const double left = Real(Get(any, view_xview, 0)), top = Real(Get(any, view_yview, 0));
    const double right = left + Real(Get(any, view_wview, 0)), bottom = top + Real(Get(any, view_hview, 0));
    for (CInstance* i = any; i != nullptr; i = i->next)
        if (IsPlanet(i) && Real(Get(i, bbox_right)) >= left && Real(Get(i, bbox_left)) <= right &&
            Real(Get(i, bbox_bottom)) >= top && Real(Get(i, bbox_top)) <= bottom)
            return true;
    return false;
}

bool CoverLifting()
{
    CInstance* controller = FirstOf(res::oController);
    return controller != nullptr && Real(Var(controller, introAlpha)) < 1;
}

// The title menu up and waiting for a key; false when it never came.
bool ReachMenu()
{
    for (int step = 0; step < kMenuStepCap; ++step)
    {
        if (g_RoomIndex == res::Menu && FirstOf(res::oMenu) != nullptr) return true;
        MainLoop_RunFrames(1);
    }
    return false;
}

// Chooses the flight as the menu's keys do, for a player who has cleared
// flight A (who goes straight to the flight's room).
void ChooseOnMenu(ScopedFakeClock& clock, const MenuFlight& choice, int64_t reading)
{
    for (const char* name : {"desktop", "mute"})
        Global(GlobalVar(name)) = ScriptValue::Real(1);
    Global(clearedTotal) = ScriptValue::Real(1);
    clock.Set(reading);
    MainLoop_ResetFrameClock();
    CInstance* menu = FirstOf(res::oMenu);
    Var(menu, position) = ScriptValue::Real(choice.menuPosition);
    Run(res::MenuBegin, menu, menu);
}

bool InFlight(const MenuFlight& choice)
{
    return g_RoomIndex == choice.flight.room;
}

StartResult FlyToTheWalksEnd(const MenuFlight& choice)
{
    StartResult result;
    const auto begin = std::chrono::steady_clock::now();
    int roomFrames = 0;
    for (int frame = 1; frame <= kWalkStepCap; ++frame)
    {
        KeepHullWhole();
        const auto stepBegin = std::chrono::steady_clock::now();
        MainLoop_RunFrames(1);
        const double stepMs = MillisecondsSince(stepBegin);
        if (stepMs > result.longestStepMs) result.longestStepMs = stepMs, result.longestStepFrame = frame;
        result.walkFrames = frame;
        if (!InFlight(choice)) continue;
        ++roomFrames;
        const bool lifting = CoverLifting();
        if (result.fadeFrame == 0 && lifting) result.fadeFrame = frame;
        if (result.planetFrame == 0 && lifting && PlanetInView())
        {
            result.planetFrame = frame;
            result.planetMs = MillisecondsSince(begin);
        }
        if (roomFrames > 4 && result.planetFrame != 0 && CountOf(res::oNodeParent) == 0) break;
    }
    return result;
}

void BM_FlightStart(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const MenuFlight& choice = kFlights[which];
    ScopedFakeClock clock(0);
    GR_Shutdown();
    GR_SetDriverFactory(gfx::CreateGLDriver);
    Platform_SetHeadless(false);
    Game_InstallLink();
    for (auto _ : state)
        for (const int64_t reading : kFlightReadings)
        {
            if (!StartGame() || !ReachMenu())
            {
                state.SkipWithError("the game did not reach its menu");
                return;
            }
            ChooseOnMenu(clock, choice, reading);
            g_Results[which].push_back(FlyToTheWalksEnd(choice));
            gamebench::FreeGame();
        }
    GR_Shutdown();
    state.SetLabel(choice.flight.name);
}
BENCHMARK(BM_FlightStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

struct Report
{
    ~Report()
    {
        for (int which = 0; which < 2; ++which)
            Print(which);
    }
    static void Print(int which)
    {
        const std::vector<StartResult>& results = g_Results[which];
        double worstPastFadeMs = 0, worstStepMs = 0;
        for (size_t k = 0; k < results.size(); ++k)
        {
            const StartResult& r = results[k];
            const double fadeMs = r.fadeFrame * 1000 / kFramesPerSecond;
            const double planetGameMs = r.planetFrame * 1000 / kFramesPerSecond;
            // Paced at 60 frames a second, a frame shows no sooner than its game time.
            const double pastFadeMs = std::max(r.planetMs, planetGameMs) - fadeMs;
            worstPastFadeMs = std::max(worstPastFadeMs, pastFadeMs);
            worstStepMs = std::max(worstStepMs, r.longestStepMs);
            std::printf("  reading %lld: cover lifts at frame %d (%.0f ms); first planet shown at frame %d "
                        "(game %.0f ms, wall %.1f ms); walk over at frame %d; longest frame %.2f ms "
                        "(frame %d)\n",
                        static_cast<long long>(kFlightReadings[k]), r.fadeFrame, fadeMs, r.planetFrame,
                        planetGameMs, r.planetMs, r.walkFrames, r.longestStepMs, r.longestStepFrame);
        }
        if (results.empty()) return;
        std::printf("flight %s: first planet at most %.0f ms past the cover's lift (goal: at most %.0f ms); "
                    "longest frame %.2f ms (goal: at most %.1f ms)\n",
                    kFlights[which].flight.name, worstPastFadeMs, kGoalPastFadeMs, worstStepMs, kGoalStepMs);
    }
} g_Report;

} // namespace
BENCHMARK_MAIN();
