// Whole frames of two flights, headless at 1280 x 720 on the GL device:
// flight A (room gameA) and a generated flight X (room gameD, laid out from a
// fixed clock reading) with the lander flying the key script below through
// the runner's input playback. Both start on a 1280 x 720 display, whose
// window the game makes 832 x 648 with an application surface of that size,
// and the window is then set to 1280 x 720, so the surface is shown scaled.
// Flight X runs once more in the window the game makes itself on a 1970 x
// 800 display, 1280 x 720 with a surface of its size, as a player sees it. A frame is every stage of the step
// and the draw pass; the headless device's Present only waits for the draw pass to be done, so no window's
// Present is in it. The report gives frames per second, the frame time's median and 95th percentile (goal: a
// median of at most 4.2 ms on 2 cores, a quarter of the 16.7 ms frame budget), the main thread's own CPU time
// per frame, the whole process's CPU time per frame (the main thread and the software driver's threads
// filling pixels: on a loaded machine the work a frame takes, where the wall time also holds the waits for a
// core), the device draws per frame and the room's instances, active and deactivated.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "bench/support/FlightPlayback.h"
#include "bench/support/GameFlight.h"
#include "bench/support/GameRun.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/VertexBatch.h"
#include "lib/Random.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/InputRecording.h"
#include "tests/support/PlaybackScript.h"

namespace
{

using gamebench::AnyInstance;
using gamebench::EnterFlight;
using gamebench::Flight;
using gamebench::KeepHullWhole;
using gamebench::StartGame;
using gamebench::StopPlayback;
using gamebench::UsePlayback;
using gamebench::WalkTheNodes;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmFrames = 30;
constexpr int64_t kFlightXReading = 7000000; // seeds the generation: the same flight X every run
constexpr double kGoalMs = 4.2;

const FunctionNameRecord& window_set_size = BuiltIn("window_set_size");

struct FrameRun
{
    Flight flight;
    DesktopSize display;
    // The window set to 1280 x 720 after the game made its own.
    bool windowSet;
};
const FrameRun kRuns[] = {{{"A (gameA)", 1, res::gameA}, {kWidth, kHeight}, true},
                          {{"X (gameD)", 4, res::gameD}, {kWidth, kHeight}, true},
                          {{"X (gameD) in the game's window", 4, res::gameD}, {1970, 800}, false}};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double At(const std::vector<double>& sorted, double fraction)
{
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
}

void BM_FlightFrames(benchmark::State& state)
{
    const FrameRun& run = kRuns[state.range(0)];
    const Flight& flight = run.flight;
    ScopedFakeClock clock(0);
    Platform_SetHeadless(false);
    Game_InstallLink();
    const std::filesystem::path playback =
        std::filesystem::temp_directory_path() / ("qb_frame_bench_" + std::to_string(getpid()) + ".rec");
    std::string error;
    const std::optional<KeyHolds> steps = PlaybackScript_Parse(gamebench::kFlightKeyScript, &error);
    if (!steps)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> frameMs, mainThreadMs, processMs;
    std::vector<int> draws;
    int active = 0, deactivated = 0, width = 0, height = 0;
    for (auto _ : state)
    {
        Display_SetDesktopSizeOverride(run.display);
        if (!StartGame())
        {
            state.SkipWithError("the game did not start");
            break;
        }
        EnterFlight(clock, flight.game, flight.room, kFlightXReading);
        WalkTheNodes();
        // The window set takes effect on the device ten frames later, before any frame is timed.
        CInstance* self = AnyInstance();
        if (run.windowSet) Call(window_set_size, self, self, kWidth, kHeight);
        if (!UsePlayback(*steps, playback, &error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        for (int frame = 0; frame < int(steps->size()); ++frame)
        {
            KeepHullWhole();
            const auto begin = std::chrono::steady_clock::now();
            const double cpuBegin = ThreadCpuMs(), processBegin = ProcessCpuMs();
            MainLoop_RunFrames(1);
            const double cpuMs = ThreadCpuMs() - cpuBegin, processCpuMs = ProcessCpuMs() - processBegin;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            if (frame < kWarmFrames) continue;
            frameMs.push_back(ms);
            mainThreadMs.push_back(cpuMs);
            processMs.push_back(processCpuMs);
            draws.push_back(g_VertexBatch.drawCalls);
        }
        active = g_RunRoom ? g_RunRoom->active.count : 0;
        deactivated = g_RunRoom ? g_RunRoom->deactivated.count : 0;
        width = g_GraphicsDevice.backBufferWidth;
        height = g_GraphicsDevice.backBufferHeight;
        StopPlayback();
        gamebench::FreeGame();
    }
    std::filesystem::remove(playback);
    Display_SetDesktopSizeOverride(std::nullopt);
    if (frameMs.empty()) return;
    double total = 0;
    for (double ms : frameMs)
        total += ms;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    std::sort(draws.begin(), draws.end());
    std::sort(mainThreadMs.begin(), mainThreadMs.end());
    std::sort(processMs.begin(), processMs.end());
    const double median = At(sorted, 0.5), p95 = At(sorted, 0.95);
    const double mainMedian = At(mainThreadMs, 0.5), processMedian = At(processMs, 0.5);
    state.counters["median_ms"] = median;
    state.counters["main_thread_ms"] = mainMedian;
    state.counters["process_cpu_ms"] = processMedian;
    state.counters["p95_ms"] = p95;
    state.counters["fps"] = 1000.0 * double(frameMs.size()) / total;
    state.SetLabel(flight.name);
    std::printf(
        "flight %s at %dx%d, %zu frames: %.1f frames per second; frame median %.3f ms, 95th percentile "
        "%.3f ms (goal: median at most %.1f ms); CPU per frame median: main thread %.3f ms, process "
        "%.3f ms; device draws per frame median %d; instances %d active, %d deactivated\n",
        flight.name, width, height, frameMs.size(), 1000.0 * double(frameMs.size()) / total, median, p95,
        kGoalMs, mainMedian, processMedian, draws[draws.size() / 2], active, deactivated);
}
BENCHMARK(BM_FlightFrames)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
