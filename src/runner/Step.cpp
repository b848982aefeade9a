/*
 * Runs one game step from clock to drawing. DoAStep takes the time, does housekeeping and input,
 * then hands over to UpdateStage and DrawStage. UpdateStage chains the event stages through
 * RunStage, which applies pending instance changes after each stage and breaks the chain once a
 * room request stands. The event walks share g_EventStamp: a walk keeps the old value and raises
 * the counter, so instances stamped later wait for the next walk. What AdvanceInstances stores
 * first, the previous positions and the notes, is used by the motion and collision stages.
 */
#include "runner/Step.h"

#include <cmath>

#include "assets/Particles.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "core/ZxObjectBase.h"
#include "graphics/TimingBars.h"
#include "net/Network.h"
#include "platform/window/PlatformWindow.h"
#include "runner/InputState.h"
#include "runner/MainLoop.h"
#include "runner/Timing.h"
#include "scene/RoomDraw.h"
#include "services/PlatformServices.h"
#include "services/Steam.h"
#include "world/Collision.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/EventLists.h"
#include "world/GameSave.h"
#include "world/Motion.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomRequest.h"
#include "world/RunState.h"
#include "world/TimeLine.h"

StepContext g_Step;

namespace
{

// What the animation pass noticed for the stages after it.
struct UpdateNotes
{
    // Gathered before the begin step event. With no timeline running by then, the timeline stage
    // is skipped for this step, so a timeline started in begin step waits for the next one.
    bool anyTimeline = false;
    bool anyPath = false;
};

// Skipped by every walk: absent instances and those made during the walk.
bool SkippedBy(const CInstance* inst, int64_t walkStamp)
{
    // The test is strictly greater: a walk that took stamp 7 leaves the counter at 8, so an
    // instance stamped 7 takes part and one stamped 8 does not.
    return inst->marked || inst->deactivated || inst->creationStamp > walkStamp;
}

// A walk over many instances waits on memory more than on anything else: ask
// for the lines of an instance a few places ahead that the walk and its event
// read (the record's first, with its slots pointer, and its closing fields,
// which say whether it takes part and which its own slots follow), and for
// the slots of a nearer one, which sit elsewhere when the instance was not
// made with new.
void FetchAhead(const CInstance* far, const CInstance* near)
{
    // Either pointer may be null. A prefetch is only a hint and changes no state, so the distances
    // can be tuned freely.
    if (far != nullptr)
    {
        __builtin_prefetch(&far->slots);
        __builtin_prefetch(&far->creationStamp);
    }
    if (near != nullptr) __builtin_prefetch(near->slots);
}

// Walks the room's active list rather than object lists, since the previous values and the
// animation must be kept up for instances without any event too.
UpdateNotes AdvanceInstances()
{
    UpdateNotes notes;
    for (CInstance* inst = g_RunRoom->active.head; inst != nullptr;)
    {
        // Taken before an event can run, so the walk goes on from here even if the event changes
        // this instance's own link.
        CInstance* following = inst->next;
        // Stored before anything in the step moves the instance; BackToPrevious returns to these
        // values after a solid collision.
        inst->xprevious = inst->x;
        inst->yprevious = inst->y;
        inst->path_positionprevious = inst->path_position;
        inst->image_index += inst->image_speed;
        float frames = float(inst->GetImageNumber());
        // With 4 frames and speed 0.5, an index of 3.75 becomes 4.25 and wraps to 0.25. One length
        // at most comes off per step: 13 becomes 9, not 1.
        if (std::trunc(inst->image_index) >= frames)
        {
            inst->image_index -= frames;
            Perform_Event(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
        }
        else if (inst->image_index < 0)
        {
            // Backward play wraps the other way: with 4 frames, -0.25 becomes 3.75.
            inst->image_index += frames;
            Perform_Event(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
        }
        // Read after the Animation End event, so a timeline or path which that event starts is
        // still noticed.
        notes.anyTimeline |= inst->timeline_running;
        notes.anyPath |= inst->path_index >= 0;
        inst = following;
    }
    return notes;
}

// Runs a stage and applies what it left pending; false when it left a room request.
template <typename Stage> bool RunStage(Stage stage)
{
    // The changes are applied before the room request is tested, so a stage that ends the step
    // still has its pending instances settled.
    stage();
    ApplyPendingInstanceChanges();
    return RoomRequest == ROOM_REQUEST_NONE;
}

bool Frozen()
{
    return g_RunnerOptions.freezeWhenInactive && PlatformWindow_Exists() && !PlatformWindow_HasFocus();
}

// Runs the moments passed in this step, then moves the position. The span includes its start and
// leaves out its end, so consecutive steps run a moment on the border once. The caller must make
// sure that the timeline has at least one moment.
void RunTimelineMoments(CInstance* inst, const CTimeLine* timeline)
{
    float p = inst->timeline_position;
    float s = inst->timeline_speed;
    float q = p + s;
    float prev = inst->timelinePositionPrevious;
    int index = inst->timeline_index;
    if (s == 0.0f)
    {
        // At speed 0 only a position changed from outside passes moments: a move from 5 to 8 runs
        // those at 5, 6 and 7. A move backwards gives an empty loop.
        int last = timeline->FirstMomentAtOrAfter(p);
        for (int m = timeline->FirstMomentAtOrAfter(prev); m < last; ++m)
            TimeLine_RunMoment(inst, inst, index, m);
    }
    else if (s > 0.0f)
    {
        // From position 10 at speed 2 the moments at 10 and 11 run; one at 12 is left to the next
        // step.
        int last = timeline->FirstMomentAtOrAfter(q);
        for (int m = timeline->FirstMomentAtOrAfter(p); m < last; ++m)
            TimeLine_RunMoment(inst, inst, index, m);
    }
    else
    {
        // Backwards the start is included as well: from 10 at speed -2 the moments at 10 and 9 run
        // and 8 waits.
        for (int m = timeline->LastMomentAtOrBefore(p); m >= 0 && timeline->GetTime(m) > q; --m)
            TimeLine_RunMoment(inst, inst, index, m);
    }
    // A moment may have set the position itself; the advance is then dropped so that the jump
    // holds.
    if (inst->timeline_position == p) inst->timeline_position = q;
    inst->timelinePositionPrevious = p;
    if (inst->timeline_loop)
    {
        // Landing exactly on the last moment does not wrap, because that moment has yet to run.
        // Beyond it the position restarts at 0 and the overshoot is lost: with a last time of 30,
        // 31.5 becomes 0.
        float lastTime = float(timeline->GetTime(timeline->GetCount() - 1));
        if (s >= 0.0f && inst->timeline_position > lastTime)
            inst->timeline_position = 0.0f;
        else if (s < 0.0f && inst->timeline_position < 0.0f)
            inst->timeline_position = lastTime;
    }
}

// Inside the room by box, or by position for an instance without sprite and mask.
struct Extent
{
    float left, top, right, bottom;
};

// The box is refreshed before its fields are read, because the instance may have moved since they
// were last worked out. An instance without sprite and mask gives an extent of no size.
Extent ExtentOf(CInstance* inst)
{
    if (!Instance_HasSpriteOrMask(inst)) return {inst->x, inst->y, inst->x, inst->y};
    Instance_RefreshBox(inst);
    return {float(inst->bbox_left), float(inst->bbox_top), float(inst->bbox_right), float(inst->bbox_bottom)};
}

bool Overlaps(const Extent& e, float l, float t, float r, float b)
{
    // Touching edges count as overlap: a box whose right edge is 0 still overlaps a room that
    // starts at 0.
    return e.right >= l && e.left <= r && e.bottom >= t && e.top <= b;
}

bool WhollyInside(const Extent& e, float l, float t, float r, float b)
{
    // Edges may coincide: in a room 640 wide a right edge of 640 is inside and 641 is not.
    return e.left >= l && e.right <= r && e.top >= t && e.bottom <= b;
}

// An Other-event walk that performs on instances for which the test holds.
template <typename Test> void OtherWalk(int number, Test performs)
{
    // Each call takes its own stamp, so an instance created by one Other event can take part in
    // the next walk of the same stage.
    int64_t walkStamp = g_EventStamp++;
    EventWalk events;
    const EventObjectList& list = EventObjectList_Get(EVENT_OTHER, number);
    for (int i = 0; i < list.count; ++i)
    {
        CObjectQB* object = Object_FindByIndex(list.objects[i]);
        if (object == nullptr) continue;
        for (CInstance* inst : object->instances)
        {
            if (SkippedBy(inst, walkStamp)) continue;
            if (performs(inst)) Perform_EventInWalk(inst, EVENT_OTHER, number, events);
        }
    }
}

// The position is read after UpdatePath, so the velocity is added to whatever position the path
// leaves.
void MoveAlongVelocity(CInstance* inst)
{
    inst->UpdatePath();
    inst->SetPosition(inst->x + inst->hspeed, inst->y + inst->vspeed);
}

// Position and path position go back together; otherwise the next path update would start from a
// place the instance no longer holds.
void BackToPrevious(CInstance* a, CInstance* b)
{
    for (CInstance* inst : {a, b})
    {
        inst->SetPosition(inst->xprevious, inst->yprevious);
        inst->SetPathPosition(inst->path_positionprevious);
    }
}

// A solid partner puts both back before their events run. Then both move again with the speeds the
// events left, and go back once more if they still touch. An instance going from x 100 to 104 into
// a wall has its event at 100; with hspeed still 4 it tries 104 and returns to 100, with hspeed 0
// it just stays.
void CollidePair(CInstance* i, CInstance* j)
{
    if (!i->Collision_Instance(j, true)) return;
    if (i->solid || j->solid) BackToPrevious(i, j);
    Perform_Event(i, j, EVENT_COLLISION, j->object_index);
    Perform_Event(j, i, EVENT_COLLISION, i->object_index);
    // Solidity is read again, since the events may have changed it.
    if (i->solid || j->solid)
    {
        MoveAlongVelocity(i);
        MoveAlongVelocity(j);
        if (i->Collision_Instance(j, true)) BackToPrevious(i, j);
    }
}

} // namespace

void Event_ObjectWalk(int kind, int number, bool (*test)(CInstance*))
{
    int64_t walkStamp = g_EventStamp++;
    EventWalk events;
    const EventObjectList& list = EventObjectList_Get(kind, number);
    for (int i = 0; i < list.count; ++i)
    {
        CObjectQB* object = Object_FindByIndex(list.objects[i]);
        if (object == nullptr) continue;
        // The end is fetched once, before any event runs, and the walk is compared with that value
        // throughout.
        const auto end = object->instances.end();
        for (auto walk = object->instances.begin(); walk != end; ++walk)
        {
            // An instance is first reached as the far one; four places later it is the near one,
            // and by then its record with the slots pointer has had time to arrive.
            FetchAhead(walk.Ahead(8), walk.Ahead(4));
            CInstance* inst = *walk;
            if (SkippedBy(inst, walkStamp)) continue;
            if (test == nullptr || test(inst)) Perform_EventInWalk(inst, kind, number, events);
        }
    }
}

void Event_Step(int kind)
{
    const ProfilerSection section(PROFILE_HANDLE_STEP);
    Event_ObjectWalk(EVENT_STEP, kind);
}

void Event_Timelines()
{
    if (g_RunRoom == nullptr) return;
    int64_t walkStamp = g_EventStamp++;
    for (CInstance* inst = g_RunRoom->active.head; inst != nullptr;)
    {
        CInstance* following = inst->next;
        // The lookup may give null for an instance without a timeline. The count test below keeps
        // RunTimelineMoments from asking for the time of moment -1.
        const CTimeLine* timeline = TimeLine_Data(inst->timeline_index);
        if (!SkippedBy(inst, walkStamp) && inst->timeline_running && timeline != nullptr &&
            timeline->GetCount() > 0)
            RunTimelineMoments(inst, timeline);
        inst = following;
    }
}

// Only objects listed for alarm n are visited, so the alarm of an instance whose object is not
// listed keeps its value. One stamp covers all the alarms: an instance made by alarm 0 does not
// count down before the next step.
void Event_Alarms()
{
    const ProfilerSection section(PROFILE_HANDLE_ALARM);
    int64_t walkStamp = g_EventStamp++;
    EventWalk events;
    for (int n = 0; n < INSTANCE_ALARM_COUNT; ++n)
    {
        const EventObjectList& list = EventObjectList_Get(EVENT_ALARM, n);
        for (int i = 0; i < list.count; ++i)
        {
            CObjectQB* object = Object_FindByIndex(list.objects[i]);
            if (object == nullptr) continue;
            for (CInstance* inst : object->instances)
            {
                // A negative alarm is off. One set to 1 fires now at 0, falls to -1 in the next
                // step without an event, and then rests, unless it is set again.
                if (SkippedBy(inst, walkStamp) || inst->alarm[n] < 0) continue;
                if (--inst->alarm[n] == 0) Perform_EventInWalk(inst, EVENT_ALARM, n, events);
            }
        }
    }
}

// Fires the room events first, then those of the enabled views.
void Event_Other()
{
    const ProfilerSection section(PROFILE_HANDLE_OTHER);
    CRoom* room = g_RunRoom;
    if (room == nullptr) return;
    float w = float(room->width);
    float h = float(room->height);
    OtherWalk(OTHER_OUTSIDE_ROOM,
              [&](CInstance* inst)
              {
                  if (Overlaps(ExtentOf(inst), 0, 0, w, h))
                  {
                      // Coming back in arms the event for the next leaving.
                      inst->outside = false;
                      return false;
                  }
                  // Once per leaving.
                  bool first = !inst->outside;
                  inst->outside = true;
                  return first;
              });
    // No flag limits this one: it fires in each step while any part is outside, and also when the
    // whole box is.
    OtherWalk(OTHER_INTERSECT_BOUNDARY,
              [&](CInstance* inst) { return !WhollyInside(ExtentOf(inst), 0, 0, w, h); });
    if (!room->viewsEnabled) return;
    for (int n = 0; n < ROOM_VIEW_COUNT; ++n)
    {
        const CView& view = room->views[n];
        if (!view.enabled) continue;
        float l = std::nearbyint(view.xview), t = std::nearbyint(view.yview);
        // The sum is rounded, not its parts: xview 10.4 and wview 100.4 give 111, not 110.
        float r = std::nearbyint(view.xview + view.wview), b = std::nearbyint(view.yview + view.hview);
        OtherWalk(OTHER_OUTSIDE_VIEW0 + n,
                  [&](CInstance* inst) { return !Overlaps(ExtentOf(inst), l, t, r, b); });
    }
    // A second loop, so all outside-view events come before the first boundary event; the view
    // positions are read again because those events may have moved them.
    for (int n = 0; n < ROOM_VIEW_COUNT; ++n)
    {
        const CView& view = room->views[n];
        if (!view.enabled) continue;
        float l = std::nearbyint(view.xview), t = std::nearbyint(view.yview);
        float r = std::nearbyint(view.xview + view.wview), b = std::nearbyint(view.yview + view.hview);
        OtherWalk(OTHER_BOUNDARY_VIEW0 + n,
                  [&](CInstance* inst) { return !WhollyInside(ExtentOf(inst), l, t, r, b); });
    }
}

void Event_Collisions()
{
    const ProfilerSection section(PROFILE_HANDLE_COLLISION);
    for (const CollisionPair& pair : g_CollisionPairs)
    {
        CObjectQB* a = Object_FindByIndex(pair.a);
        CObjectQB* b = Object_FindByIndex(pair.b);
        if (a == nullptr || b == nullptr || a->instances.count == 0) continue;
        // A new stamp for each pair lets instances created by an earlier pair's events collide in
        // the later ones.
        int64_t walkStamp = g_EventStamp++;
        for (CInstance* i : a->instances)
        {
            for (CInstance* j : b->instances)
            {
                // Tested for each partner, since the last collision event may have removed i; no
                // further partner is then tried.
                if (SkippedBy(i, walkStamp)) break;
                if (SkippedBy(j, walkStamp)) continue;
                CollidePair(i, j);
            }
        }
    }
}

namespace
{

// Colours of the step's timing sections on the overlay's bar.
constexpr uint32_t kIOTimingColour = 0xFF00FF00u;
constexpr uint32_t kUpdateTimingColour = 0xFF0000FFu;
constexpr uint32_t kDrawTimingColour = 0xFF00FFFFu;
constexpr uint32_t kScrollTimingColour = 0xFF008080u;

// The instances' animation, the event stages and the particle systems;
// false when a stage ends the step.
bool UpdateStage()
{
    const TimingSectionScope timing(kUpdateTimingColour, "Update");
    // Runs outside RunStage, so changes or a room request left by Animation End events are dealt
    // with only after the begin step event.
    UpdateNotes notes = AdvanceInstances();
    // Set by the motion stage and read by the collision stage, which is left out for a physics
    // room.
    bool physicsRoom = false;
    // The order is the order of play, and && stops at the first stage that leaves a room request;
    // the particles then do not advance either.
    bool completed = RunStage([] { Event_Step(EVENT_STEP_BEGIN); }) &&
                     RunStage(
                         []
                         {
                             Network_Poll();
                             Steam_Update();
                         }) &&
                     RunStage(
                         [&]
                         {
                             if (notes.anyTimeline) Event_Timelines();
                         }) &&
                     RunStage(Event_Alarms) && RunStage(Event_Keyboard) && RunStage(Event_Joystick) &&
                     RunStage(Event_Mouse) && RunStage([] { Event_Step(EVENT_STEP_NORMAL); }) &&
                     RunStage(
                         [&]
                         {
                             const ProfilerSection section(PROFILE_HANDLE_INSTANCE_MOVEMENT);
                             physicsRoom = UpdateMotion(notes.anyPath);
                         }) &&
                     RunStage(Event_Other) && RunStage(Event_Async) &&
                     RunStage(
                         [&]
                         {
                             if (!physicsRoom) Event_Collisions();
                         }) &&
                     RunStage([] { Event_Step(EVENT_STEP_END); });
    if (!completed) return false;
    const ProfilerSection section(PROFILE_PARTICLE_UPDATE);
    ParticleSystem_UpdateAll();
    return true;
}

// The marked instances go, then the room is drawn.
void DrawStage()
{
    const TimingSectionScope timing(kDrawTimingColour, "Draw");
    // Done even with drawing switched off, so marked instances do not pile up.
    g_RunRoom->RemoveMarked();
    if (!g_MainLoop.drawEnabled) return;
    DrawRoom();
    ApplyPendingInstanceChanges();
}

} // namespace

void DoAStep()
{
    MainLoopContext& loop = g_MainLoop;
    int64_t now = Timing_GetTime();
    // Measured before the freeze test, so the first step after a freeze reports the time since the
    // last frozen step and not the whole pause.
    loop.deltaTime = now - loop.lastStepTime;
    loop.lastStepTime = now;
    GC_Collect(nullptr);
    Game_DoPendingLoad();
    {
        const TimingSectionScope timing(kIOTimingColour, "IO&Vesk");
        IO_Update();
        Vesk_PlatformUpdate();
    }
    // Comes after the input update, so input is still serviced while the game is frozen.
    if (Frozen()) return;
    if (g_RunRoom == nullptr) return;
    if (!UpdateStage()) return;
    // Tested again, since the update may have left no room to draw.
    if (g_RunRoom == nullptr) return;
    DrawStage();
    const TimingSectionScope timing(kScrollTimingColour, "Scroll");
    g_RunRoom->ScrollBackgrounds();
    ApplyPendingInstanceChanges();
    ++g_RunState.cursorImage;
    // Reached only by steps that run to the end; frozen steps and those cut short by a room
    // request are not counted.
    ++loop.stepCount;
}
