// The generated flights, headless, on five fixed clock readings each for
// flight X (gameD) and flight Z (gameZ); the reading seeds the generation
// controller's randomize, so each reading lays out the same flight every run.
// (a) From the room's start to the first step with no node of the walk left:
// steps and wall milliseconds, median and max over the readings.
// (b) One whole step of the generated flight afterwards (every stage and the
// draw pass on the headless device) with the lander held mid-room; goal: at
// most 4.2 ms per step on 2 cores. The report also gives the room's
// instances, active and deactivated. The lander's hull is kept whole
// throughout; a reading whose lander is lost all the same is reported and
// left out of the figures.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/GameFlight.h"
#include "bench/support/GameRun.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "lib/Random.h"
#include "platform/Clock.h"
#include "platform/Headless.h"

namespace
{

using gamebench::AnyInstance;
using gamebench::EnterFlight;
using gamebench::Flight;
using gamebench::KeepHullWhole;
using gamebench::kFlightReadings;
using gamebench::kWalkStepCap;
using gamebench::StartGame;

constexpr int kWarmSteps = 30;
constexpr int kTimedSteps = 300;
constexpr double kLanderY = 30000;
constexpr double kGoalMs = 4.2;

const GameVar doomed = InstanceVar("doomed");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_find = BuiltIn("instance_find");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& speed = BuiltInVar("speed");

const Flight kFlights[] = {{"X (gameD)", 4, res::gameD}, {"Z (gameZ)", 5, res::gameZ}};

struct WalkResult
{
    int steps = 0;
    double ms = 0;
    bool lost = false; // the lander was lost on the way
    double doomed = 0; // the controller's cause of the loss
};

struct StepResult
{
    double medianMs = 0, meanMs = 0;
    int active = 0, deactivated = 0;
};

struct FlightReport
{
    std::vector<WalkResult> walks;
    std::vector<StepResult> steps;
};
FlightReport g_Reports[2];

double MillisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double CountOf(int object)
{
    CInstance* self = AnyInstance();
    return Real(Call(instance_number, self, self, object));
}

// Steps until no node of the walk is left (the walk's first node comes at
// step 4, the lander at step 2). A lander lost on the way all the same ends
// the walk; the reading is reported with the controller's cause of the loss
// and left out.
WalkResult WalkToTheEnd()
{
    WalkResult result;
    const auto begin = std::chrono::steady_clock::now();
    for (result.steps = 1; result.steps <= kWalkStepCap; ++result.steps)
    {
        KeepHullWhole();
        MainLoop_RunFrames(1);
        result.lost = result.steps > 2 && CountOf(res::oLander) == 0;
        if (result.lost) result.doomed = Real(GetOf(res::oController, doomed));
        if (result.lost || (result.steps > 4 && CountOf(res::oNodeParent) == 0)) break;
    }
    result.ms = MillisecondsSince(begin);
    return result;
}

// The lander put back mid-room and at rest before each step, so every step
// looks at the same part of the flight.
StepResult StepMidRoom()
{
    CInstance* self = AnyInstance();
    CInstance* lander = Instance_FindById(Int(Call(instance_find, self, self, res::oLander, 0)));
    if (lander == nullptr) return {};
    const double x = Real(Get(lander, xVar));
    const auto hold = [&]
    {
        Set(lander, xVar, x);
        Set(lander, yVar, kLanderY);
        Set(lander, speed, 0.0);
        KeepHullWhole();
    };
    for (int step = 0; step < kWarmSteps; ++step)
    {
        hold();
        MainLoop_RunFrames(1);
    }
    std::vector<double> times;
    for (int step = 0; step < kTimedSteps; ++step)
    {
        hold();
        const auto begin = std::chrono::steady_clock::now();
        MainLoop_RunFrames(1);
        times.push_back(MillisecondsSince(begin));
    }
    StepResult result;
    double total = 0;
    for (double t : times)
        total += t;
    result.meanMs = total / kTimedSteps;
    std::sort(times.begin(), times.end());
    result.medianMs = times[times.size() / 2];
    result.active = g_RunRoom->active.count;
    result.deactivated = g_RunRoom->deactivated.count;
    return result;
}

void BM_GeneratedFlight(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const Flight& flight = kFlights[which];
    ScopedFakeClock clock(0);
    Platform_SetHeadless(false);
    Game_InstallLink();
    FlightReport& report = g_Reports[which];
    for (auto _ : state)
        for (const int64_t reading : kFlightReadings)
        {
            if (!StartGame())
            {
                state.SkipWithError("the game did not start");
                return;
            }
            EnterFlight(clock, flight.game, flight.room, reading);
            report.walks.push_back(WalkToTheEnd());
            report.steps.push_back(report.walks.back().lost ? StepResult{} : StepMidRoom());
            gamebench::FreeGame();
        }
    state.SetLabel(flight.name);
}
BENCHMARK(BM_GeneratedFlight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

std::pair<double, double> MedianAndMax(std::vector<double> values)
{
    if (values.empty()) return {0, 0};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

struct Report
{
    ~Report()
    {
        for (int which = 0; which < 2; ++which)
        {
            const FlightReport& r = g_Reports[which];
            if (r.walks.empty()) continue;
            // Over the readings whose flight was walked to its end.
            std::vector<double> steps, ms, stepMs, instances;
            for (size_t k = 0; k < r.walks.size(); ++k)
            {
                const WalkResult& w = r.walks[k];
                const StepResult& s = r.steps[k];
                if (w.lost)
                {
                    std::printf("  reading %lld: lander lost at step %d (doomed %g); left out\n",
                                static_cast<long long>(kFlightReadings[k]), w.steps, w.doomed);
                    continue;
                }
                std::printf(
                    "  reading %lld: walk %d steps %.1f ms; step mid-room median %.3f ms, mean %.3f ms; "
                    "instances %d active, %d deactivated\n",
                    static_cast<long long>(kFlightReadings[k]), w.steps, w.ms, s.medianMs, s.meanMs, s.active,
                    s.deactivated);
                steps.push_back(w.steps);
                ms.push_back(w.ms);
                stepMs.push_back(s.medianMs);
                instances.push_back(s.active + s.deactivated);
            }
            const auto [stepsMedian, stepsMax] = MedianAndMax(steps);
            const auto [msMedian, msMax] = MedianAndMax(ms);
            const auto [stepMedian, stepMax] = MedianAndMax(stepMs);
            const auto [countMedian, countMax] = MedianAndMax(instances);
            std::printf(
                "flight %s over %zu of %zu readings: (a) to the walk's end steps median %.0f max %.0f "
                "(cap %d), wall ms median %.1f max %.1f; (b) step mid-room median %.3f ms max %.3f ms "
                "(goal: at most %.1f ms), instances median %.0f max %.0f\n",
                kFlights[which].name, steps.size(), r.walks.size(), stepsMedian, stepsMax, kWalkStepCap,
                msMedian, msMax, stepMedian, stepMax, kGoalMs, countMedian, countMax);
        }
    }
} g_Report;

} // namespace
BENCHMARK_MAIN();
