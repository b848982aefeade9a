#pragma once
// Events: the compiled code of one object event or timeline moment, and the one
// dispatcher every event of every kind goes through. The dispatcher looks the
// event up through the object's ancestors, keeps the identity of the running
// event (EventContext.h), limits nesting and, while a room change is pending,
// lets only a few kinds of event run.

#include <cstdint>

#include "core/ChunkData.h"
#include "core/CompiledCode.h"

class CCode;
class CInstance;
class CObjectQB;

// Event kinds; the object tables are numbered 0..11.
enum EventType : int
{
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_TRIGGER = 11,             // read from the container, never performed
    EVENT_TIMELINE_MOMENT = 100000, // only as the current event kind
};

// Step event numbers.
constexpr int EVENT_STEP_NORMAL = 0;
constexpr int EVENT_STEP_BEGIN = 1;
constexpr int EVENT_STEP_END = 2;

// Other event numbers.
enum OtherEventNumber : int
{
    OTHER_OUTSIDE_ROOM = 0,
    OTHER_INTERSECT_BOUNDARY = 1,
    OTHER_GAME_START = 2,
    OTHER_GAME_END = 3,
    OTHER_ROOM_START = 4,
    OTHER_ROOM_END = 5,
    OTHER_NO_MORE_LIVES = 6,
    OTHER_ANIMATION_END = 7,
    OTHER_END_OF_PATH = 8,
    OTHER_NO_MORE_HEALTH = 9,
    OTHER_USER0 = 10,
    OTHER_CLOSE_BUTTON = 30,
    OTHER_OUTSIDE_VIEW0 = 40,
    OTHER_BOUNDARY_VIEW0 = 50,
    OTHER_ANIMATION_UPDATE = 58,
    OTHER_ASYNC_FIRST = 60,
};

// Deepest nesting of events; the next one is refused with a fatal report.
constexpr int EVENT_MAX_DEPTH = 32;

class CEvent
{
  public:
    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Reads an action list at container offset `offset` (u32 count, then
    // action-record offsets); the code index is word 8 of the first record.
    // False when any of it lies outside the container.
    bool LoadFromChunk(const ChunkData& data, uint32_t offset);
    bool Prepare() { return true; }
    // Runs the code with the relative flag cleared; answers the run's result.
    bool Execute(CInstance* self, CInstance* other);
    // Present events have the marker set; others count as absent.
    bool Defined() const { return marker != nullptr; }
    // Gives the event code and marks it present (loaders, tests).
    void SetCode(CCode* newCode);

    CCode* code = nullptr;        // owned
    const char* marker = nullptr; // set when loaded with compiled code
};

// One walk that performs events on many instances in turn (a stage walk).
// Each event it performs sets the running event's identity (object, kind,
// number) and clears the action relative flag as it starts, and whatever runs
// inside puts back what it changes; so the walk saves them once and restores
// them once, at its end, rather than around every event. Asked again for the
// same (object, kind, number), the lookup answers from the walk's last one
// while g_ObjectEventsGeneration stands.
class EventWalk
{
  public:
    EventWalk();
    ~EventWalk();
    EventWalk(const EventWalk&) = delete;
    EventWalk& operator=(const EventWalk&) = delete;

    // The event an instance of `forObject` performs as (kind, number), found
    // through the object's ancestors.
    void Find(int forObject, int forKind, int forNumber);

    uint64_t generation = UINT64_MAX;
    int objectIndex = -1;
    int kind = -1;
    int number = -1;
    CEvent* event = nullptr;
    CObjectQB* owner = nullptr;
    // The event's compiled function when calling it is all running the event takes.
    EventUnit compiled = nullptr;

  private:
    void Lookup(int forObject, int forKind, int forNumber);

    int savedObject_;
    int savedType_;
    int savedNumber_;
    bool savedRelative_;
};

// Runs (kind, number) found through `objectIndex`'s ancestors with self and other.
void PerformEvent(CInstance* self, CInstance* other, int objectIndex, int kind, int number);
// The same through self's object, after the room-change filter; nothing for a null self.
void Perform_Event(CInstance* self, CInstance* other, int kind, int number);
void Perform_Event_Object(CInstance* self, CInstance* other, int objectIndex, int kind, int number);
// Perform_Event(self, self, kind, number) as part of `walk`.
void Perform_EventInWalk(CInstance* self, int kind, int number, EventWalk& walk);
// On every live active instance of the run room, each its own other.
void Perform_Event_All(int kind, int number);
// False when a pending room change drops events of that kind for self.
bool Event_PassesRoomChangeFilter(const CInstance* self, int kind);
