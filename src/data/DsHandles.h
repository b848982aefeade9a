// Handle tables of the six data-structure kinds. Scripts hold a handle, the
// index of the structure's slot in the table of its kind; the tables own the
// structures in their slots, reuse the lowest free slot and never shrink.
#pragma once

#include <cstdint>
#include <vector>

struct ScriptValue;
class CDS_Stack;
class CDS_Queue;
class CDS_List;
class CDS_Map;
class CDS_Priority;
class CDS_Grid;

template <typename T> struct DsHandleTable
{
    int32_t capacity = 0;
    T** slots = nullptr; // slot i holds the structure of handle i, or null
    int32_t count = 0;   // slots handed out so far; valid handles are 0..count-1
    // The emptied slots below count, as a min-heap: finding the lowest free
    // slot must not cost a walk over every live handle.
    std::vector<int32_t> freed;

    // The lowest free slot, growing the slot array 16 at a time. The caller
    // fills it before asking for another.
    int32_t NewIndex();
    // Puts a new structure in the lowest free slot; answers its handle.
    int32_t Add(T* structure);
    // The structure of an existing handle, else null. A negative handle
    // reads as unsigned above every count, so one comparison bounds both ends.
    T* Get(int32_t handle) const
    {
        return static_cast<uint32_t>(handle) < static_cast<uint32_t>(count) ? slots[handle] : nullptr;
    }
    // Empties a slot and deletes what it held; false when it held nothing.
    bool Destroy(int32_t handle);
};

// Kind numbers of ds_exists (the ds_type_* script constants).
enum DsKind : int32_t
{
    DS_TYPE_MAP = 1,
    DS_TYPE_LIST = 2,
    DS_TYPE_STACK = 3,
    DS_TYPE_QUEUE = 4,
    DS_TYPE_GRID = 5,
    DS_TYPE_PRIORITY = 6,
};

// The six tables: process-wide, main thread only.
struct DsContext
{
    DsHandleTable<CDS_Stack> stacks;
    DsHandleTable<CDS_Queue> queues;
    DsHandleTable<CDS_List> lists;
    DsHandleTable<CDS_Map> maps;
    DsHandleTable<CDS_Priority> priorities;
    DsHandleTable<CDS_Grid> grids;
};
extern DsContext g_Ds;

// Destroys every structure, frees the tables and puts the precision back.
void Ds_ResetAll();

// True when the handle exists in the table of that kind (1..6).
bool Ds_Exists(int32_t handle, int32_t kind);

// The report every built-in makes for a handle that does not exist.
extern const char* const kDsMissingText; // "Data structure with index does not exist."
void Ds_ReportMissing();

// Looks a handle up; reports it when it does not exist. Always inlined: a
// check and a load that every ds built-in makes on each call.
template <typename T>
[[gnu::always_inline]] inline T* Ds_Lookup(const DsHandleTable<T>& table, int32_t handle)
{
    T* structure = table.Get(handle);
    if (structure == nullptr) Ds_ReportMissing();
    return structure;
}

// ds_*_copy: the structure of `destination` takes the contents of the one of
// `source`; both must exist. Callers convert the two handles in argument order.
template <typename T> void Ds_Copy(const DsHandleTable<T>& table, int32_t destination, int32_t source)
{
    T* to = table.Get(destination);
    T* from = table.Get(source);
    if (to == nullptr || from == nullptr)
    {
        Ds_ReportMissing();
        return;
    }
    to->Assign(from);
}

// Destroys the list or map that a marked element or value owns (a map mark
// wins when both bits are set) and empties its slot. A handle outside the
// table, an empty slot, or a structure that is being cleared right now (a
// cycle of marks) destroys nothing.
void Ds_DestroyNested(const ScriptValue& marked);

// Slot allocation and creation used by the built-ins and the runner.
int32_t DsList_NewIndex();
int32_t DsMap_NewIndex();
int32_t DsMap_Create();

// The grid table's slots and count, for the debugger's views and for turning a
// motion-planning grid into a ds_grid.
CDS_Grid** DsGrid_GetTable(int32_t* count);
