/*
 * Keeps the tables that map script handles to data structures, one table per kind in g_Ds. Add
 * takes a handle from NewIndex and stores the pointer; Destroy empties the slot, queues the handle
 * for reuse and deletes the structure. Values marked as nested maps or lists come back through
 * Ds_DestroyNested, so one Destroy can set off others.
 */
#include "data/DsHandles.h"

#include <algorithm>
#include <functional>

#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsGrid.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"
#include "data/DsStorage.h"

DsContext g_Ds;

const char* const kDsMissingText = "Data structure with index does not exist.";

void Ds_ReportMissing()
{
    Error_Report(kDsMissingText, false);
}

template <typename T> int32_t DsHandleTable<T>::NewIndex()
{
    if (!freed.empty())
    {
        // freed is a min-heap, so the lowest free handle is reused first: after 3 and then 1 are
        // destroyed among handles 0 to 4, the next ones are 1, 3 and 5.
        std::pop_heap(freed.begin(), freed.end(), std::greater<>());
        const int32_t lowest = freed.back();
        freed.pop_back();
        return lowest;
    }
    if (count >= capacity)
    {
        // Grows by 16 slots at a time and may move the array.
        MemoryManager::Resize(&slots, static_cast<uint32_t>(count + 16) * sizeof(T*), __FILE__, __LINE__);
        capacity = count + 16;
    }
    return count++;
}

template <typename T> int32_t DsHandleTable<T>::Add(T* structure)
{
    const int32_t handle = NewIndex();
    slots[handle] = structure;
    return handle;
}

template <typename T> bool DsHandleTable<T>::Destroy(int32_t handle)
{
    T* structure = Get(handle);
    if (structure == nullptr) return false;
    // The slot empties first, so a mark inside the structure that names its
    // own handle finds nothing to destroy.
    slots[handle] = nullptr;
    freed.push_back(handle);
    std::push_heap(freed.begin(), freed.end(), std::greater<>());
    delete structure;
    return true;
}

template struct DsHandleTable<CDS_Stack>;
template struct DsHandleTable<CDS_Queue>;
template struct DsHandleTable<CDS_List>;
template struct DsHandleTable<CDS_Map>;
template struct DsHandleTable<CDS_Priority>;
template struct DsHandleTable<CDS_Grid>;

// Destroying one entry may destroy later ones it nests; their slots are then null and Destroy just
// answers false. The fresh table starts again at handle 0.
template <typename T> static void ResetTable(DsHandleTable<T>& table)
{
    for (int32_t i = 0; i < table.count; ++i)
        table.Destroy(i);
    MemoryManager::Free(table.slots);
    table = DsHandleTable<T>{};
}

void Ds_ResetAll()
{
    ResetTable(g_Ds.lists);
    ResetTable(g_Ds.maps);
    ResetTable(g_Ds.stacks);
    ResetTable(g_Ds.queues);
    ResetTable(g_Ds.priorities);
    ResetTable(g_Ds.grids);
    g_DsPrecision = kDsPrecisionDefault;
}

bool Ds_Exists(int32_t handle, int32_t kind)
{
    switch (kind)
    {
    case DS_TYPE_MAP:
        return g_Ds.maps.Get(handle) != nullptr;
    case DS_TYPE_LIST:
        return g_Ds.lists.Get(handle) != nullptr;
    case DS_TYPE_STACK:
        return g_Ds.stacks.Get(handle) != nullptr;
    case DS_TYPE_QUEUE:
        return g_Ds.queues.Get(handle) != nullptr;
    case DS_TYPE_GRID:
        return g_Ds.grids.Get(handle) != nullptr;
    case DS_TYPE_PRIORITY:
        return g_Ds.priorities.Get(handle) != nullptr;
    default:
        return false;
    }
}

void Ds_DestroyNested(const ScriptValue& marked)
{
    int32_t handle = Ds_TruncToIndex(marked.real);
    if (marked.kind & KIND_FLAG_DS_MAP)
    {
        CDS_Map* map = g_Ds.maps.Get(handle);
        // A structure that is already clearing is left alone, so two that contain each other do
        // not recurse endlessly.
        if (map != nullptr && !map->IsClearing()) g_Ds.maps.Destroy(handle);
    }
    else
    {
        CDS_List* list = g_Ds.lists.Get(handle);
        if (list != nullptr && !list->IsClearing()) g_Ds.lists.Destroy(handle);
    }
}

int32_t DsList_NewIndex()
{
    return g_Ds.lists.NewIndex();
}

int32_t DsMap_NewIndex()
{
    return g_Ds.maps.NewIndex();
}

int32_t DsMap_Create()
{
    return g_Ds.maps.Add(new CDS_Map());
}

CDS_Grid** DsGrid_GetTable(int32_t* count)
{
    *count = g_Ds.grids.count;
    // This is the live array, so the pointer goes stale once the table grows or is reset.
    return g_Ds.grids.slots;
}
