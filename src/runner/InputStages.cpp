// The keyboard, joystick and mouse stages of the step.
#include "core/ProfilerSection.h"
#include "platform/input/PlatformJoysticks.h"
#include "platform/window/PlatformWindow.h"
#include "runner/InputState.h"
#include "runner/Step.h"
#include "runner/WindowGeometry.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"

namespace
{

// Starting the sweep at 8 leaves event numbers 0 and 1 free to mean "no key" and "any key".
constexpr int kFirstKey = 8;
constexpr int kLastKey = 255;
constexpr int kAnyKey = 1;
constexpr int kNoKey = 0;

constexpr int kMouseNoButton = 3;
// Added to a button number of 1 to 3: instance events are 4 to 6 for a press and 7 to 9 for a
// release.
constexpr int kMousePressedOffset = 3;
constexpr int kMouseReleasedOffset = 6;
constexpr int kMouseEnter = 10;
constexpr int kMouseLeave = 11;
constexpr int kGlobalPressed = 12;
constexpr int kGlobalReleased = 13;
constexpr int kGlobalButtonBase = 49; // + button
constexpr int kGlobalPressedBase = 52;
constexpr int kGlobalReleasedBase = 55;
constexpr int kWheelUp = 60;
constexpr int kWheelDown = 61;

// Lies above the bits for the joysticks themselves, so a request to detect can wait in the same
// word.
constexpr uint32_t kJoystickDetectPending = 1u << 16;
constexpr uint32_t kAxisLow = 20000;
constexpr uint32_t kAxisHigh = 44000;

bool MouseOver(CInstance* inst)
{
    return inst->Collision_Point(g_Step.mouseX, g_Step.mouseY, true);
}

// Stores the mouse-over state (1 inside, 2 outside) and its change in the
// next two bits.
void RecordMouseOver(CInstance* inst)
{
    // An instance that was outside (2) and is now inside (1) gets 1 | (3 << 2) = 13. With no
    // change the upper bits are 0. A state still at 0 counts as changed either way.
    int state = MouseOver(inst) ? 1 : 2;
    int old = inst->mouseState & 3;
    inst->mouseState = state | ((state ^ old) << 2);
}

// Walks the instances of the objects listed for (6, number), each once in this walk.
template <typename Visit> void WalkMouseObjects(int number, int64_t walkStamp, Visit visit)
{
    const EventObjectList& list = EventObjectList_Get(EVENT_MOUSE, number);
    for (int i = 0; i < list.count; ++i)
    {
        CObjectQB* object = Object_FindByIndex(list.objects[i]);
        if (object == nullptr) continue;
        for (CInstance* inst : object->instances)
        {
            // Besides marked and deactivated instances this skips those stamped later than the
            // walk. An equal stamp passes, and the visitor decides what to do with it.
            if (inst->marked || inst->deactivated || inst->creationStamp > walkStamp) continue;
            visit(inst);
        }
    }
}

void PerformChanged(int number, int wantedState)
{
    // A fresh stamp is above the one Event_MouseEnterLeave wrote into creationStamp, so the
    // instances recorded there pass the walk's test.
    int64_t walkStamp = g_EventStamp++;
    WalkMouseObjects(number, walkStamp,
                     [&](CInstance* inst)
                     {
                         int state = inst->mouseState & 3;
                         // Both the present state and its change bit must match: 13 performs enter
                         // (1), while 1 means the mouse was already inside and performs nothing.
                         if (state == wantedState && ((inst->mouseState >> 2) & wantedState) != 0)
                             Perform_Event(inst, inst, EVENT_MOUSE, number);
                     });
}

// The four directions take base to base + 3 and the buttons buttonBase + 1 to buttonBase + 8. For
// the first joystick that is 16 to 19 and 21 to 28, for the second 31 to 34 and 36 to 43. Axis
// values from 20000 to 44000 perform nothing.
void JoystickEvents(int number, int base, int buttonBase)
{
    PlatformJoyState state;
    if (!PlatformJoy_GetState(number, &state)) return;
    if (state.axes[0] < kAxisLow) Event_JoystickPerform(base);
    if (state.axes[0] > kAxisHigh) Event_JoystickPerform(base + 1);
    if (state.axes[1] < kAxisLow) Event_JoystickPerform(base + 2);
    if (state.axes[1] > kAxisHigh) Event_JoystickPerform(base + 3);
    for (int b = 1; b <= 8; ++b)
        if ((state.buttons & (1u << (b - 1))) != 0) Event_JoystickPerform(buttonBase + b);
}

} // namespace

void Event_KeyboardHeld(int key)
{
    Event_ObjectWalk(EVENT_KEYBOARD, key);
}
void Event_KeyPress(int key)
{
    Event_ObjectWalk(EVENT_KEYPRESS, key);
}
void Event_KeyRelease(int key)
{
    Event_ObjectWalk(EVENT_KEYRELEASE, key);
}

void Event_Keyboard()
{
    bool anyDown = false, anyPressed = false, anyReleased = false;
    for (int k = kFirstKey; k <= kLastKey; ++k)
    {
        // A key tapped between two steps may be up again already; testing the pressed flag as well
        // still gives it a held event.
        if (IO_Key_Down(k) || IO_Key_Pressed(k))
        {
            anyDown = true;
            Event_KeyboardHeld(k);
        }
        if (IO_Key_Pressed(k))
        {
            anyPressed = true;
            Event_KeyPress(k);
        }
        if (IO_Key_Released(k))
        {
            anyReleased = true;
            Event_KeyRelease(k);
        }
    }
    // The summary events come after the whole sweep, once each, with "no key" performed when
    // nothing matched.
    Event_KeyboardHeld(anyDown ? kAnyKey : kNoKey);
    Event_KeyPress(anyPressed ? kAnyKey : kNoKey);
    Event_KeyRelease(anyReleased ? kAnyKey : kNoKey);
}

void Joystick_Detect()
{
    // Starting from 0 also removes the pending bit, so detection does not repeat on the next step.
    g_Step.joystickPresent = 0;
    PlatformJoyState state;
    for (int number = 0; number < kPlatformJoysticks; ++number)
        if (PlatformJoy_GetState(number, &state)) g_Step.joystickPresent |= 1u << number;
}

void Event_JoystickPerform(int number)
{
    Event_ObjectWalk(EVENT_MOUSE, number);
}

void Event_Joystick()
{
    if ((g_Step.joystickPresent & kJoystickDetectPending) != 0) Joystick_Detect();
    if ((g_Step.joystickPresent & 1u) != 0) JoystickEvents(0, 16, 20);
    if ((g_Step.joystickPresent & 2u) != 0) JoystickEvents(1, 31, 35);
}

void Event_MouseGlobal(int number)
{
    Event_ObjectWalk(EVENT_MOUSE, number);
}

void Event_MouseInstance(int number)
{
    Event_ObjectWalk(EVENT_MOUSE, number, MouseOver);
}

void Event_MouseEnterLeave()
{
    int64_t walkStamp = g_EventStamp++;
    auto visitOnce = [&](CInstance* inst)
    {
        // The stamp marks the instance visited for the rest of this sub-stage.
        if (inst->creationStamp >= walkStamp) return;
        inst->creationStamp = walkStamp;
        // Recorded once only, even when the instance is reached through both lists: a second
        // recording would compare the new state with itself and turn 13 into 1, losing the change.
        RecordMouseOver(inst);
    };
    WalkMouseObjects(kMouseEnter, walkStamp, visitOnce);
    WalkMouseObjects(kMouseLeave, walkStamp, visitOnce);
    // Events run only after all states are recorded, so event code that moves an instance cannot
    // alter who counts as entered or left.
    PerformChanged(kMouseEnter, 1);
    PerformChanged(kMouseLeave, 2);
}

void Event_Mouse()
{
    if (!PlatformWindow_Exists()) return;
    const ProfilerSection section(PROFILE_HANDLE_MOUSE);
    // The old position has to be saved before the next lines overwrite it. The instance events
    // below test against the new one.
    g_Step.mouseXPrevious = g_Step.mouseX;
    g_Step.mouseYPrevious = g_Step.mouseY;
    g_Step.mouseX = float(IO_DeviceMouseX(0));
    g_Step.mouseY = float(IO_DeviceMouseY(0));

    bool anyButton = false;
    for (int b = 1; b <= 3; ++b)
    {
        if (IO_Button_Down(b, 0) || IO_Button_Pressed(b, 0))
        {
            anyButton = true;
            Event_MouseInstance(b - 1);
            Event_MouseGlobal(kGlobalButtonBase + b);
        }
    }
    if (!anyButton) Event_MouseInstance(kMouseNoButton);
    for (int b = 1; b <= 3; ++b)
    {
        if (!IO_Button_Pressed(b, 0)) continue;
        // Button 2 performs instance event 5, then global events 12 and 54. Event 12 carries no
        // button number, so two buttons pressed in one step perform it twice.
        Event_MouseInstance(b + kMousePressedOffset);
        Event_MouseGlobal(kGlobalPressed);
        Event_MouseGlobal(kGlobalPressedBase + b);
    }
    for (int b = 1; b <= 3; ++b)
    {
        if (!IO_Button_Released(b, 0)) continue;
        Event_MouseInstance(b + kMouseReleasedOffset);
        Event_MouseGlobal(kGlobalReleased);
        Event_MouseGlobal(kGlobalReleasedBase + b);
    }
    Event_MouseEnterLeave();
    if (IO_WheelUp(0)) Event_MouseGlobal(kWheelUp);
    if (IO_WheelDown(0)) Event_MouseGlobal(kWheelDown);
}
