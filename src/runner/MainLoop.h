// The main loop: one frame per pass, paced to the run room's speed, running
// one step and then carrying out the room request that the step left.
#pragma once

#include <cstdint>

struct ScriptValue;
class CInstance;

// Frame pacing and the loop's part of the run state. Times are microseconds
// of Timing_GetTime.
struct MainLoopContext
{
    int64_t frameStart = 0; // when the current frame was due to begin
    int64_t elapsed = 0;    // time of the last frame before its wait
    int64_t wait = 0;       // the wait of this frame
    int64_t fpsMark = 0;    // start of the second being counted
    int32_t framesThisSecond = 0;
    int32_t fps = 0;
    int64_t lastStepTime = 0;    // start of the last step
    int64_t deltaTime = 0;       // microseconds between the starts of two steps
    uint32_t frameCounter = 0;   // every frame of the process
    int32_t stepCount = 0;       // complete steps since the game started
    bool debuggerPaused = false; // frames keep their rhythm but run no step
    bool drawEnabled = true;     // draw_enable_drawevent
};
extern MainLoopContext g_MainLoop;

// The loop's part of RunState_Init: paused off, drawing on, step count 0.
void MainLoop_InitRunState();
// What EnterMainLoop does to the clock: frame start, fps mark and the last
// step's time become now; fps and the count of the second become 0.
void MainLoop_ResetFrameClock();

// One frame; answers the run room's speed (60 without a run room).
int Frame();
// Runs frames while the running flag is set, at most maxFrames (negative: no
// limit), with the input block copied and messages pumped around each as the
// process entry does. Answers the number of frames run.
int MainLoop_RunFrames(int maxFrames);

void FrameCounter_Increment();
// Leaves the run room without ending the game and enters the room.
void GotoRoom(int32_t roomIndex);
// Carries out request -300 (nothing posts it): clears the request and input.
void LoadGameRequest();

void F_GameEnd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GameRestart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sleep(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register the game control rows and the sleep row of the "Game.." family.
void InitFunctions_GameControl();
void InitFunctions_Sleep();
