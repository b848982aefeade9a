#include "runner/MainLoop.h"

#include <cstring>

#include "audio/AudioSystem.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ProfilerSection.h"
#include "core/ScriptValue.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "runner/FrameStats.h"
#include "runner/Gamepad.h"
#include "runner/InputState.h"
#include "runner/MessagePump.h"
#include "runner/ProcessEntry.h"
#include "runner/StartUp.h"
#include "runner/Step.h"
#include "runner/Timing.h"
#include "vm/DebugLink.h"
#include "vm/Profiler.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomRequest.h"

MainLoopContext g_MainLoop;

namespace
{

constexpr int kSpeedWithoutRoom = 60;
constexpr int64_t kSecond = 1000000;

// The run room's speed, raised to 1 in the room itself so a speed of 0 or
// less cannot stall the loop.
int RunRoomSpeed()
{
    if (g_RunRoom == nullptr) return kSpeedWithoutRoom;
    if (g_RunRoom->speed < 1) g_RunRoom->speed = 1;
    return g_RunRoom->speed;
}

int64_t FrameWait(int speed, int64_t elapsed)
{
    double wait = double(kSecond) / speed - double(elapsed);
    int64_t whole = wait < 0.0 ? 0 : static_cast<int64_t>(wait);
    // A frame never waits more than a second.
    if (static_cast<float>(whole) >= static_cast<float>(kSecond)) whole = kSecond;
    return whole;
}

void CountFrame(int64_t frameStart)
{
    MainLoopContext& loop = g_MainLoop;
    if (frameStart < loop.fpsMark) loop.fpsMark = frameStart;
    if (frameStart / kSecond > loop.fpsMark / kSecond)
    {
        loop.fps = loop.framesThisSecond;
        loop.framesThisSecond = 0;
        loop.fpsMark = frameStart;
    }
    ++loop.framesThisSecond;
}

void ApplyDeviceResetCountdown()
{
    int32_t& countdown = g_GraphicsDevice.resetCountdown;
    if (countdown > 1)
    {
        Window_ApplyPendingSize();
        --countdown;
    }
    else if (countdown == 1)
    {
        GR_Display_Reset();
        countdown = 0;
    }
}

// Answers false when the request ends the main loop.
bool CarryOutRoomRequest()
{
    switch (RoomRequest)
    {
    case ROOM_REQUEST_END_GAME:
    case ROOM_REQUEST_QUIT:
        g_Running = false;
        return false;
    case ROOM_REQUEST_RESTART_GAME:
        EndGame();
        Gamepads_AnnounceAll();
        StartGame();
        return true;
    case ROOM_REQUEST_LOAD_GAME:
        LoadGameRequest();
        return true;
    case ROOM_REQUEST_NONE:
        return true;
    default:
        GotoRoom(RoomRequest);
        return true;
    }
}

} // namespace

void MainLoop_InitRunState()
{
    g_Running = false;
    g_MainLoop.debuggerPaused = false;
    g_MainLoop.stepCount = 0;
    g_MainLoop.drawEnabled = true;
}

void MainLoop_ResetFrameClock()
{
    int64_t now = Timing_GetTime();
    g_MainLoop.frameStart = now;
    g_MainLoop.fpsMark = now;
    g_MainLoop.fps = 0;
    g_MainLoop.framesThisSecond = 0;
    g_MainLoop.lastStepTime = now;
}

void FrameCounter_Increment()
{
    ++g_MainLoop.frameCounter;
}

int Frame()
{
    MainLoopContext& loop = g_MainLoop;
    const int64_t profilerOverhead = Profiler::BeginFrame();
    FrameCounter_Increment();

    int64_t now = Timing_GetTime();
    if (now < loop.frameStart) loop.frameStart = now; // the clock went back
    int speed = RunRoomSpeed();
    loop.elapsed = now - loop.frameStart;
    // The profiler's own time is not the game's: it would shorten the wait.
    if (g_ProfilingActive) loop.elapsed -= profilerOverhead;
    loop.wait = FrameWait(speed, loop.elapsed);
    if (g_Timing.sleepEnabled)
    {
        const ProfilerSection section(PROFILE_ROOM_SPEED_SYNC);
        Timing_SleepMicroseconds(loop.wait);
    }
    if (!g_Running)
    {
        Profiler::EndFrame();
        return kSpeedWithoutRoom;
    }

    loop.frameStart = now + loop.wait;
    CountFrame(loop.frameStart);
    Sound_Update();

    if (!loop.debuggerPaused && !Debug_IsPaused())
    {
        ApplyDeviceResetCountdown();
        const int64_t sceneStart = Timing_GetTime();
        Start_Frame();
        Profiler::BeginStep();
        DoAStep();
        Profiler::EndStep();
        End_Frame(RoomRequest < 0 && loop.drawEnabled);
        FrameStats_EndFrame(Timing_GetTime() - sceneStart);
        if (GameChange_Pending()) RoomRequest = ROOM_REQUEST_QUIT;
        // A frame that ends the game is not counted.
        if (!CarryOutRoomRequest()) return kSpeedWithoutRoom;
    }

    Profiler::EndFrame();
    Debug_Poll();
    return RunRoomSpeed();
}

int MainLoop_RunFrames(int maxFrames)
{
    int frames = 0;
    while (g_Running && (maxFrames < 0 || frames < maxFrames))
    {
        std::memcpy(&g_InputBlockPrevious, &g_InputBlock, sizeof(InputBlock));
        Frame();
        ProcessMessages();
        ++frames;
    }
    return frames;
}

void GotoRoom(int32_t roomIndex)
{
    Room_End(false);
    StartRoom(roomIndex, false);
}

void LoadGameRequest()
{
    // A saved game is loaded through game_load at the next step; this request
    // is never posted, so it only clears itself and the input.
    RoomRequest = ROOM_REQUEST_NONE;
    IO_Clear();
}

void F_GameEnd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_EndGame();
}

void F_GameRestart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RestartGame();
}

void F_Sleep(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Timing_Sleep(int64_t(ZXGI32(args, 0)) * 1000);
}

// The game control rows of the "Game.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kGameControlFunctions[] = {
    {"game_end", F_GameEnd, 0, 0},
    {"game_restart", F_GameRestart, 0, 0},
};

void InitFunctions_GameControl()
{
    Function_AddTable(kGameControlFunctions);
}

// The sleep rows of the "Game.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kSleepFunctions[] = {
    {"sleep", F_Sleep, 1, 0},
};

void InitFunctions_Sleep()
{
    Function_AddTable(kSleepFunctions);
}
