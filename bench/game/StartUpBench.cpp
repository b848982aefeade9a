// The game's start-up: from nothing loaded to the end of the first step of
// its first room, headless, on the container stored in the program, under
// the fake clock. Beside it, the raw floor of any start: one copy of the
// container's bytes. The report prints both and their ratio; the goal is a
// start-up under one second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "audio/AudioSystem.h"
#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Constant.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "game/GameLink.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/CoreHooks.h"
#include "runner/GameData.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"

namespace
{

double g_StartSeconds = 0, g_CopySeconds = 0;

// Every table a start fills, empty again.
void ResetRunner()
{
    Error_ResetState();
    Error_SetExitHook([](int) {});
    Function_Free();
    Script_Clear();
    Code_Reset();
    Code_Constant_Free();
    Variable_BuiltIn_Free();
    Variable_ResetUserState();
    CompiledCode_Free();
    Object_Free();
    g_RunRoom = nullptr;
    Options_Reset();
    GameHeader_Reset();
    Runner_InstallHooks();
    g_GameData = GameDataContext{};
}

void FreeGame()
{
    g_Running = false;
    EndGame();
    Sound_End();
    Room_Free();
    RunnerFreeGame();
    VertexBatch_Reset();
    GraphicsDevice_Reset();
}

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
