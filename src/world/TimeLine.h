// Timelines: lists of moments, each a step number with code that runs when an
// instance running the timeline passes that step. They come from the TMLN
// chunk or are built at run time by script.
#pragma once

#include <cstdint>
#include <vector>

struct ChunkData;
struct ScriptValue;
class CEvent;
class CInstance;

// What a moment runs: the event loaded for it, or a script added at run time.
struct TimeLineMoment
{
    CEvent* event = nullptr; // owned
    int32_t script = -1;     // script index when the moment was given a script
};

class CTimeLine
{
  public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    int GetCount() const { return static_cast<int>(moments_.size()); }
    // Moment i (null for i out of range) and its time (0 out of range).
    const TimeLineMoment* GetMoment(int i) const;
    int32_t GetTime(int i) const;
    // The moment with exactly that time, else -1.
    int FindMoment(int32_t time) const;
    // 0 without moments; the count past the last time; else the first index at
    // or after the position.
    int FirstMomentAtOrAfter(double position) const;
    // -1 without moments or before the first time; else the last index at or
    // before the position.
    int LastMomentAtOrBefore(double position) const;
    // Inserts a script moment at that time unless a moment already has it.
    void AddScript(int32_t time, int32_t script);
    // The moment at that time runs the script from now on.
    void SetMomentScript(int32_t time, int32_t script);
    // Removes the moment with exactly that time.
    void ClearMoment(int32_t time);
    void Clear();
    // Reads one TMLN record: name, count, then {time, action-list offset} pairs.
    bool LoadFromChunk(const ChunkData& data, uint32_t recordOffset);
    // Prepares every moment's event with the current event set to the moment.
    bool Prepare();

  private:
    std::vector<int32_t> times_; // ascending; entry i belongs to moment i
    std::vector<TimeLineMoment> moments_;
};

// Registry. An index is a slot of the list; deleted slots stay empty.
void TimeLine_Init();
bool TimeLine_Load(const ChunkData& data);
bool TimeLine_Prepare();
void TimeLine_Free();
int TimeLine_Count();
bool TimeLine_Exists(int index);
CTimeLine* TimeLine_Data(int index);
// The name of timeline index, "<undefined>" when it does not exist.
const char* TimeLine_Name(int index);
int TimeLine_Find(const char* name);
// Appends an empty timeline named "__newtimeline<index>"; answers the index.
int TimeLine_Add();
// Deletes the timeline and empties its slot; false when it does not exist.
bool TimeLine_Delete(int index);

// Runs one moment with self and other, unless a room change is pending.
void TimeLine_RunMoment(CInstance* self, CInstance* other, int timeline, int moment);

void F_TimelineExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineName(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineAdd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineMomentClear(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_TimelineClear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineSize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineMaxMoment(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineMomentAdd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TimelineMomentAddScript(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);

// Registers the timeline rows of the "Resource.." family.
void InitFunctions_TimeLines();
