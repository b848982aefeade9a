// One game step of the run room: input, animation, then the event stages in
// a fixed order, each followed by the pending instance changes; a room
// request left by any stage ends the step at once.
#pragma once

#include <cstdint>

class CInstance;

// The step's own state besides the loop's (MainLoop.h).
struct StepContext
{
    uint32_t joystickPresent = 1u << 16; // bit 0, 1: joysticks; bit 16: detection pending
    float mouseX = 0;                    // room position of the mouse in this step and the last
    float mouseY = 0;
    float mouseXPrevious = 0;
    float mouseYPrevious = 0;
};
extern StepContext g_Step;

void DoAStep();

// kind 0 step, 1 begin step, 2 end step.
void Event_Step(int kind);
void Event_Timelines();
void Event_Alarms();
void Event_Keyboard();
void Event_Joystick();
void Event_Mouse();
void Event_Other();
void Event_Async();
void Event_Collisions();

void Event_KeyboardHeld(int key);
void Event_KeyPress(int key);
void Event_KeyRelease(int key);
void Event_MouseGlobal(int number);
void Event_MouseInstance(int number);
void Event_MouseEnterLeave();
void Event_JoystickPerform(int number);
void Joystick_Detect();
// Other event (7, subType) on every instance that has it, for the
// asynchronous sub-types 60 to 64, 67 and 69 to 75.
void Async_FireEvent(int32_t subType);

// The object walk every stage uses: after one raise of the event stamp, each
// object listed for (kind, number), then each live instance of it that is
// older than the walk, gets the event with itself as other. With a test, only
// instances that pass it.
void Event_ObjectWalk(int kind, int number, bool (*test)(CInstance*) = nullptr);
