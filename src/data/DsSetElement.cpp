#include "data/DsSetElement.h"

#include "core/ScriptValue.h"
#include "data/DsGrid.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"

namespace
{

// The structures hand out their elements read-only; the slot belongs to a
// structure held through its table, so it may be written.
bool Store(const ScriptValue* slot, const ScriptValue& value)
{
    if (slot == nullptr) return false;
    *const_cast<ScriptValue*>(slot) = value;
    return true;
}

} // namespace

bool DsList_SetElement(int32_t index, int32_t element, const ScriptValue& value)
{
    CDS_List* list = g_Ds.lists.Get(index);
    return list != nullptr && Store(list->GetAt(element), value);
}

bool DsMap_SetElement(int32_t index, int32_t element, const ScriptValue& value)
{
    CDS_Map* map = g_Ds.maps.Get(index);
    if (map == nullptr || element < 0) return false;
    // The entry is written where it stands: a lookup by its key would miss
    // keys that compare equal to nothing (a bool, a NaN) and add an entry.
    const ScriptValue* slot = nullptr;
    int32_t position = 0;
    map->ForEach(
        [&](const CDS_MapPair& pair)
        {
            if (position++ == element) slot = &pair.value;
        });
    return Store(slot, value);
}

bool DsStack_SetElement(int32_t index, int32_t element, const ScriptValue& value)
{
    const CDS_Stack* stack = g_Ds.stacks.Get(index);
    return stack != nullptr && Store(stack->FromTop(element), value);
}

bool DsQueue_SetElement(int32_t index, int32_t element, const ScriptValue& value)
{
    const CDS_Queue* queue = g_Ds.queues.Get(index);
    return queue != nullptr && Store(queue->FromHead(element), value);
}

bool DsPriority_SetElement(int32_t index, int32_t element, const ScriptValue& value)
{
    const CDS_Priority* queue = g_Ds.priorities.Get(index);
    return queue != nullptr && Store(queue->ValueAt(element), value);
}

bool DsGrid_SetElement(int32_t index, int32_t x, int32_t y, const ScriptValue& value)
{
    CDS_Grid* grid = g_Ds.grids.Get(index);
    if (grid == nullptr || !grid->Contains(x, y)) return false;
    grid->Cell(x, y) = value;
    return true;
}
