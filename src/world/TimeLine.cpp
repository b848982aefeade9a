/*
 * Keeps the game's timelines, each a list of times with an event or a script to run at each, and
 * offers them to scripts as built-ins. TimeLine_Load fills the registry from the game data,
 * TimeLine_Prepare then prepares the loaded events, and TimeLine_RunMoment runs one moment by its
 * index. Within a timeline, times_ and moments_ are parallel lists that must change together. The
 * searches by position and the largest-moment built-in count on ascending times, an order
 * AddScript keeps and loading takes from the data.
 */
#include "world/TimeLine.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ChunkData.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/RoomRequest.h"

namespace
{

// Set as the current event type both while preparing and while running a moment, so the two must
// go on using one value.
constexpr int kTimeLineEventType = 100000;

// Slot i holds timeline i and its name; both lists always have one length, and
// a deleted timeline leaves its slot empty so no later index moves.
struct TimeLineRegistry
{
    std::vector<std::unique_ptr<CTimeLine>> timelines;
    std::vector<std::string> names;
};

// A static inside the function is built at the first call, so the registry does not depend on the
// order in which files set up their globals.
TimeLineRegistry& Registry()
{
    static TimeLineRegistry registry;
    return registry;
}

} // namespace

// The moments hold their events as raw pointers, so destroying the lists alone would leak them.
CTimeLine::~CTimeLine()
{
    Clear();
}

// Null outside the range. The pointer goes into the vector, so adding or removing a moment can
// leave it dangling.
const TimeLineMoment* CTimeLine::GetMoment(int i) const
{
    return i >= 0 && i < GetCount() ? &moments_[i] : nullptr;
}

// Outside the range this gives 0, which is also a valid time, so a caller that must tell them
// apart checks the index first.
int32_t CTimeLine::GetTime(int i) const
{
    return i >= 0 && i < GetCount() ? times_[i] : 0;
}

int CTimeLine::FindMoment(int32_t time) const
{
    auto found = std::find(times_.begin(), times_.end(), time);
    return found != times_.end() ? static_cast<int>(found - times_.begin()) : -1;
}

// With times 0, 10 and 30, position 10.5 gives index 2 and position 31 gives 3, the count, meaning
// that no moment is left ahead.
int CTimeLine::FirstMomentAtOrAfter(double position) const
{
    int count = GetCount();
    for (int i = 0; i < count; ++i)
    {
        if (times_[i] >= position) return i;
    }
    return count;
}

// Walks from the end, so the first hit is the latest moment. With times 0, 10 and 30, position
// 10.5 gives index 1; a position before the first time gives -1.
int CTimeLine::LastMomentAtOrBefore(double position) const
{
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        if (times_[i] <= position) return i;
    }
    return -1;
}

// Does nothing when the time is already taken, so it never makes a duplicate; SetMomentScript is
// the call for an existing time.
void CTimeLine::AddScript(int32_t time, int32_t script)
{
    if (FindMoment(time) >= 0) return;
    // Kept as an index, not an iterator, because it places the new entry in both lists. Adding 20
    // to times 0, 10 and 30 gives 2, between 10 and 30.
    auto at = std::upper_bound(times_.begin(), times_.end(), time) - times_.begin();
    times_.insert(times_.begin() + at, time);
    moments_.insert(moments_.begin() + at, TimeLineMoment{nullptr, script});
}

void CTimeLine::SetMomentScript(int32_t time, int32_t script)
{
    int i = FindMoment(time);
    if (i < 0) return;
    // The old event has to go as well as be freed: TimeLine_RunMoment prefers an event, so one
    // left in place would hide the new script.
    delete moments_[i].event;
    moments_[i] = TimeLineMoment{nullptr, script};
}

void CTimeLine::ClearMoment(int32_t time)
{
    int i = FindMoment(time);
    if (i < 0) return;
    // Erasing the entry would drop only the pointer, so the event is deleted first.
    delete moments_[i].event;
    times_.erase(times_.begin() + i);
    moments_.erase(moments_.begin() + i);
}

void CTimeLine::Clear()
{
    for (TimeLineMoment& moment : moments_)
        delete moment.event;
    moments_.clear();
    times_.clear();
}

// The record holds a count at byte 4 and, from byte 8, one pair of 32-bit words per moment: its
// time and the offset of its event. The word at byte 0 is the name, which TimeLine_Load reads. On
// failure the moments read so far stay in the timeline, which still owns them.
bool CTimeLine::LoadFromChunk(const ChunkData& data, uint32_t recordOffset)
{
    Clear();
    auto count = data.U32At(size_t{recordOffset} + 4);
    // Checks the whole table at once: 3 moments need 24 bytes from byte 8. The unchecked reads in
    // the loop rest on this, and it also keeps a damaged count from reaching reserve.
    if (!count || !data.InContainer(size_t{recordOffset} + 8, size_t{*count} * 8)) return false;
    times_.reserve(*count);
    moments_.reserve(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        size_t pair = size_t{recordOffset} + 8 + size_t{i} * 8;
        auto event = std::make_unique<CEvent>();
        if (!event->LoadFromChunk(data, *data.U32At(pair + 4))) return false;
        times_.push_back(static_cast<int32_t>(*data.U32At(pair)));
        // Ownership passes to the list only once the event has loaded; until then the unique_ptr
        // frees it on failure. The reserve above means this push_back does not have to allocate
        // after the release. A script of -1 means none.
        moments_.push_back(TimeLineMoment{event.release(), -1});
    }
    return true;
}

// Publishes the event type and time before preparing each event; the timeline's index must already
// be set, which TimeLine_Prepare does. Stops at the first failure.
bool CTimeLine::Prepare()
{
    for (int i = 0; i < GetCount(); ++i)
    {
        g_CurrentEventType = kTimeLineEventType;
        g_CurrentEventNumber = times_[i];
        if (moments_[i].event != nullptr && !moments_[i].event->Prepare()) return false;
    }
    return true;
}

void TimeLine_Init()
{
    TimeLine_Free();
}

// The chunk starts with a count, followed by one 32-bit record offset for each timeline.
// Everything is built in a local registry and moved in at the end, so a failed load leaves the
// current timelines as they were.
bool TimeLine_Load(const ChunkData& data)
{
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    TimeLineRegistry loaded;
    loaded.timelines.resize(*count);
    loaded.names.resize(*count);
    for (uint32_t i = 0; i < *count; ++i)
    {
        uint32_t offset = *data.ChunkU32(4 + size_t{i} * 4);
        // Offset 0 marks an empty slot. It is skipped but keeps its index, so the timelines after
        // it are still found under their own numbers.
        if (offset == 0) continue;
        auto nameRef = data.U32At(offset);
        const char* name = nameRef ? data.StringAt(*nameRef) : nullptr;
        if (name == nullptr) return false;
        auto timeline = std::make_unique<CTimeLine>();
        if (!timeline->LoadFromChunk(data, offset)) return false;
        loaded.timelines[i] = std::move(timeline);
        loaded.names[i] = name;
    }
    Registry() = std::move(loaded);
    return true;
}

bool TimeLine_Prepare()
{
    auto& registry = Registry();
    for (size_t i = 0; i < registry.timelines.size(); ++i)
    {
        if (!registry.timelines[i]) continue;
        g_CurrentEventObject = static_cast<int>(i);
        if (!registry.timelines[i]->Prepare()) return false;
    }
    return true;
}

void TimeLine_Free()
{
    Registry().timelines.clear();
    Registry().names.clear();
}

// Counts slots, deleted ones included, so a loop up to this number must still test each with
// TimeLine_Exists.
int TimeLine_Count()
{
    return static_cast<int>(Registry().timelines.size());
}

bool TimeLine_Exists(int index)
{
    return TimeLine_Data(index) != nullptr;
}

// Answers null both for an index out of range and for an emptied slot, so callers need only this
// one test.
CTimeLine* TimeLine_Data(int index)
{
    auto& registry = Registry();
    if (index < 0 || index >= static_cast<int>(registry.timelines.size())) return nullptr;
    return registry.timelines[index].get();
}

// The text belongs to the registry, so the pointer should be used before timelines are added,
// deleted or loaded.
const char* TimeLine_Name(int index)
{
    if (!TimeLine_Exists(index)) return "<undefined>";
    return Registry().names[index].c_str();
}

int TimeLine_Find(const char* name)
{
    auto& registry = Registry();
    for (size_t i = 0; i < registry.timelines.size(); ++i)
    {
        // The slot is tested before the name, so the cleared name of a deleted timeline cannot
        // match.
        if (registry.timelines[i] && registry.names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// Always appends and does not reuse a deleted slot, so an old index cannot come to mean a new
// timeline. With 3 slots present, the new one is index 3, named "__newtimeline3".
int TimeLine_Add()
{
    auto& registry = Registry();
    int index = static_cast<int>(registry.timelines.size());
    registry.timelines.push_back(std::make_unique<CTimeLine>());
    registry.names.push_back("__newtimeline" + std::to_string(index));
    return index;
}

bool TimeLine_Delete(int index)
{
    if (!TimeLine_Exists(index)) return false;
    Registry().timelines[index].reset();
    Registry().names[index].clear();
    return true;
}

// Takes the moment's index, not its time. Nothing runs once a room request is pending, nor for a
// moment with neither event nor script.
void TimeLine_RunMoment(CInstance* self, CInstance* other, int timeline, int moment)
{
    if (RoomRequest != ROOM_REQUEST_NONE) return;
    CTimeLine* record = TimeLine_Data(timeline);
    const TimeLineMoment* value = record != nullptr ? record->GetMoment(moment) : nullptr;
    if (value == nullptr || (value->event == nullptr && value->script < 0)) return;

    // A moment may be run while another event is current, so the three globals are saved here and
    // put back at the end for the code that goes on afterwards.
    int savedObject = g_CurrentEventObject;
    int savedType = g_CurrentEventType;
    int savedNumber = g_CurrentEventNumber;
    g_CurrentEventObject = timeline;
    g_CurrentEventType = kTimeLineEventType;
    g_CurrentEventNumber = record->GetTime(moment);
    if (value->event != nullptr)
    {
        value->event->Execute(self, other);
    }
    else
    {
        // A script's return value has no use here, but it may hold something to release, hence the
        // Free.
        ScriptValue result;
        Script_Execute(value->script, self, other, 0, &result, nullptr);
        result.Free();
    }
    g_CurrentEventObject = savedObject;
    g_CurrentEventType = savedType;
    g_CurrentEventNumber = savedNumber;
}

// Built-ins.

void F_TimelineExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(TimeLine_Exists(ZXGI32(args, 0)) ? 1.0 : 0.0);
}

void F_TimelineName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(TimeLine_Name(ZXGI32(args, 0)));
}

void F_TimelineAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(TimeLine_Add());
}

void F_TimelineDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!TimeLine_Delete(ZXGI32(args, 0)))
    {
        Error_Report("Trying to delete non-existing timeline.", false);
        result.SetReal(0.0);
        return;
    }
    result.SetReal(1.0);
}

// A missing timeline or a time without a moment is passed over without a report, unlike in
// timeline_delete.
void F_TimelineMomentClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CTimeLine* timeline = TimeLine_Data(ZXGI32(args, 0))) timeline->ClearMoment(ZXGI32(args, 1));
}

void F_TimelineClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CTimeLine* timeline = TimeLine_Data(ZXGI32(args, 0))) timeline->Clear();
}

// A missing timeline gives -1, which keeps it apart from an empty one, which gives 0.
void F_TimelineSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CTimeLine* timeline = TimeLine_Data(ZXGI32(args, 0));
    result.SetReal(timeline != nullptr ? timeline->GetCount() : -1);
}

void F_TimelineMaxMoment(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CTimeLine* timeline = TimeLine_Data(ZXGI32(args, 0));
    if (timeline == nullptr)
    {
        result.SetReal(-1);
        return;
    }
    // The last entry is the largest because the times ascend. An empty timeline also answers 0, so
    // only timeline_size tells it from one whose last moment is at 0.
    result.SetReal(timeline->GetCount() > 0 ? timeline->GetTime(timeline->GetCount() - 1) : 0);
}

// Only logs a line, but its table row has to stay, since removing it would shift the index of each
// built-in after it.
void F_TimelineMomentAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    g_RunnerLog->Output("timeline_moment_add :: deprecated function\n");
}

void F_TimelineMomentAddScript(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CTimeLine* timeline = TimeLine_Data(ZXGI32(args, 0));
    if (timeline == nullptr) return;
    int32_t time = ZXGI32(args, 1);
    int32_t script = ZXGI32(args, 2);
    // The choice is needed because AddScript ignores a time already taken and SetMomentScript
    // ignores one that is free. Together they make the call add or replace.
    if (timeline->FindMoment(time) < 0)
        timeline->AddScript(time, script);
    else
        timeline->SetMomentScript(time, script);
}

// The timeline rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kTimeLineFunctions[] = {
    {"timeline_name", F_TimelineName, 1, 0},
    {"timeline_exists", F_TimelineExists, 1, 0},
    {"timeline_get_name", F_TimelineName, 1, 0},
    {"timeline_add", F_TimelineAdd, 0, 0},
    {"timeline_delete", F_TimelineDelete, 1, 0},
    {"timeline_moment_clear", F_TimelineMomentClear, 2, 0},
    {"timeline_clear", F_TimelineClear, 1, 0},
    {"timeline_moment_add", F_TimelineMomentAdd, 3, 0},
    {"timeline_moment_add_script", F_TimelineMomentAddScript, 3, 0},
    {"timeline_size", F_TimelineSize, 1, 0},
    {"timeline_max_moment", F_TimelineMaxMoment, 1, 0},
};

void InitFunctions_TimeLines()
{
    Function_AddTable(kTimeLineFunctions);
}
