#include "world/Event.h"

#include "core/Code.h"
#include "core/Error.h"
#include "world/Action.h"
#include "world/EventContext.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomRequest.h"

namespace
{

// The constant marker of events loaded with compiled code.
const char kDefinedMarker[] = "";

bool RoomChangePending()
{
    return RoomRequest != ROOM_REQUEST_NONE;
}

// Counts one more event into the nesting and makes (owner, kind, number) the
// running event; false, the fatal report made, when that nests too deeply.
bool EnterEvent(const CObjectQB* owner, int kind, int number)
{
    if (++g_EventDepth > EVENT_MAX_DEPTH)
    {
        Error_Report(
            "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
            true);
        --g_EventDepth;
        return false;
    }
    g_CurrentEventObject = owner->index;
    g_CurrentEventType = kind;
    g_CurrentEventNumber = number;
    return true;
}

// Runs a found event as the running event, within the nesting limit.
void RunFoundEvent(CInstance* self, CInstance* other, CEvent* event, const CObjectQB* owner, int kind,
                   int number)
{
    const int savedObject = g_CurrentEventObject;
    const int savedType = g_CurrentEventType;
    const int savedNumber = g_CurrentEventNumber;
    if (!EnterEvent(owner, kind, number)) return;
    event->Execute(self, other);
    --g_EventDepth;
    g_CurrentEventObject = savedObject;
    g_CurrentEventType = savedType;
    g_CurrentEventNumber = savedNumber;
}

} // namespace

CEvent::~CEvent()
{
    delete code;
}

bool CEvent::LoadFromChunk(const ChunkData& data, uint32_t offset)
{
    const std::optional<uint32_t> actionCount = data.U32At(offset);
    if (!actionCount || !data.InContainer(size_t{offset} + 4, size_t{*actionCount} * 4)) return false;
    int codeIndex = -1;
    if (*actionCount > 0)
    {
        const std::optional<uint32_t> firstAction = data.U32At(size_t{offset} + 4);
        const std::optional<uint32_t> word =
            firstAction ? data.U32At(size_t{*firstAction} + 32) : std::nullopt;
        if (!word) return false;
        codeIndex = static_cast<int32_t>(*word);
    }
    // An event without actions is still an event (it hides a parent's); it just has no code.
    SetCode(codeIndex >= 0 ? new CCode(codeIndex, 0) : nullptr);
    return true;
}

bool CEvent::Execute(CInstance* self, CInstance* other)
{
    const bool relative = g_ActionRelative;
    g_ActionRelative = false;
    const bool result = Code_ExecuteReportingErrors(self, other, code, nullptr, false);
    g_ActionRelative = relative;
    return result;
}

void CEvent::SetCode(CCode* newCode)
{
    ++g_ObjectEventsGeneration; // an absent event becomes present
    if (code != newCode) delete code;
    code = newCode;
    marker = kDefinedMarker;
}

void PerformEvent(CInstance* self, CInstance* other, int objectIndex, int kind, int number)
{
    CObjectQB* owner = nullptr;
    CEvent* event = FindEventRecursive(objectIndex, kind, number, &owner);
    if (event == nullptr) return;
    RunFoundEvent(self, other, event, owner, kind, number);
}

bool Event_PassesRoomChangeFilter(const CInstance* self, int kind)
{
    if (!RoomChangePending()) return true;
    const bool persistentScope =
        (self != nullptr && self->persistent) || (g_RunRoom != nullptr && g_RunRoom->persistent);
    const bool allowedKind =
        kind == EVENT_CREATE || kind == EVENT_DESTROY || kind == EVENT_ALARM || kind == EVENT_OTHER;
    return persistentScope && allowedKind;
}

void Perform_Event(CInstance* self, CInstance* other, int kind, int number)
{
    if (self == nullptr || !Event_PassesRoomChangeFilter(self, kind)) return;
    PerformEvent(self, other, self->object_index, kind, number);
}

void Perform_Event_Object(CInstance* self, CInstance* other, int objectIndex, int kind, int number)
{
    if (!Event_PassesRoomChangeFilter(self, kind)) return;
    PerformEvent(self, other, objectIndex, kind, number);
}

EventWalk::EventWalk()
    : savedObject_(g_CurrentEventObject), savedType_(g_CurrentEventType), savedNumber_(g_CurrentEventNumber),
      savedRelative_(g_ActionRelative)
{
}

EventWalk::~EventWalk()
{
    g_CurrentEventObject = savedObject_;
    g_CurrentEventType = savedType_;
    g_CurrentEventNumber = savedNumber_;
    g_ActionRelative = savedRelative_;
}

// Asked by every event of the walk and nearly always answered from the last
// lookup, so the lookup itself stays out of line.
void EventWalk::Find(int forObject, int forKind, int forNumber)
{
    if (generation != g_ObjectEventsGeneration || objectIndex != forObject || kind != forKind ||
        number != forNumber)
        Lookup(forObject, forKind, forNumber);
}

__attribute__((noinline)) void EventWalk::Lookup(int forObject, int forKind, int forNumber)
{
    owner = nullptr;
    event = FindEventRecursive(forObject, forKind, forNumber, &owner);
    compiled = event != nullptr ? Code_CompiledEventUnit(event->code) : nullptr;
    generation = g_ObjectEventsGeneration;
    objectIndex = forObject;
    kind = forKind;
    number = forNumber;
}

void Perform_EventInWalk(CInstance* self, int kind, int number, EventWalk& walk)
{
    if (self == nullptr || (RoomChangePending() && !Event_PassesRoomChangeFilter(self, kind))) return;
    walk.Find(self->object_index, kind, number);
    if (walk.event == nullptr || !EnterEvent(walk.owner, kind, number)) return;
    // What CEvent::Execute and Code_Execute come to for compiled code, without
    // their saving and restoring: the walk restores the relative flag at its end.
    if (walk.compiled != nullptr && g_CodeExecutionEnabled)
    {
        g_ActionRelative = false;
        g_Error.errorOccurred = false;
        walk.compiled(self, self);
    }
    else
    {
        walk.event->Execute(self, self);
    }
    --g_EventDepth;
}

void Perform_Event_All(int kind, int number)
{
    if (RoomChangePending() || g_RunRoom == nullptr) return;
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr;)
    {
        CInstance* next = instance->next;
        if (!instance->marked && !instance->deactivated && Event_PassesRoomChangeFilter(instance, kind))
            PerformEvent(instance, instance, instance->object_index, kind, number);
        instance = next;
    }
}
