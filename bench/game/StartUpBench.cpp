// The game's start-up: from nothing loaded to the end of the first step of
// its first room, headless, on the container stored in the program, under
// the fake clock. Beside it, the raw floor of any start: one copy of the
// container's bytes. The report prints both and their ratio; the goal is a
// start-up under one second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/GameRun.h"
#include "game/GameLink.h"
#include "platform/Clock.h"
#include "platform/Headless.h"

namespace
{

using gamebench::FreeGame;
using gamebench::ResetRunner;

double g_StartSeconds = 0, g_CopySeconds = 0;

void BM_StartUpToFirstStep(benchmark::State& state)
{
    ScopedFakeClock clock(0);
    Platform_SetHeadless(false);
    Game_InstallLink();
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetRunner();
        g_RunnerOptions.dataPath.reset();
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        if (!StartUp()) state.SkipWithError("the game did not start");
        EnterMainLoop();
        MainLoop_RunFrames(1);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.PauseTiming();
        FreeGame();
        state.ResumeTiming();
    }
    g_StartSeconds = total / double(state.iterations());
    state.counters["seconds"] = g_StartSeconds;
}
BENCHMARK(BM_StartUpToFirstStep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CopyTheContainer(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        std::vector<uint8_t> copy(Game_StoredContainer(),
                                  Game_StoredContainer() + Game_StoredContainerSize());
        benchmark::DoNotOptimize(copy.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    g_CopySeconds = total / double(state.iterations());
}
BENCHMARK(BM_CopyTheContainer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("start-up to the first step: %.3f s (goal: under 1 s); container copy: %.4f s; ratio %.0f\n",
                g_StartSeconds, g_CopySeconds, g_CopySeconds > 0 ? g_StartSeconds / g_CopySeconds : 0.0);
    return 0;
}
