#include "world/PendingInstances.h"

#include <vector>

#include "core/ProfilerSection.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"

PointerList<CInstance> g_ObjectChangeList;
PointerList<CInstance> g_DepthChangeList;
PointerList<CInstance> g_ActivationList;

namespace
{

void RemoveFrom(PointerList<CInstance>& list, CInstance* instance)
{
    int kept = 0;
    for (int i = 0; i < list.count; ++i)
        if (list.items[i] != instance) list.items[kept++] = list.items[i];
    list.count = kept;
}

// RemoveFrom for the depth-change list, whose entries know their places.
void RemoveFromDepthChanges(CInstance* instance)
{
    RemoveFrom(g_DepthChangeList, instance);
    for (int i = 0; i < g_DepthChangeList.count; ++i)
        g_DepthChangeList.items[i]->depthChangeAt = i;
}

// An instance whose deactivation was applied sits in the room's deactivated
// list even when its flag has been cleared again during this stage; it joins
// the active list and its object's lists only when the activation is applied.
bool InDeactivatedList(const CInstance* instance)
{
    return g_RunRoom != nullptr && instance->roomList == &g_RunRoom->deactivated;
}

// Sorted again only when it is in the active list.
bool InActiveList(const CInstance* instance)
{
    return g_RunRoom != nullptr && !instance->deactivated && instance->roomList == &g_RunRoom->active;
}

// Whether the instance's own record of its place in the depth-change list
// holds; the list is emptied by count alone, so the place is checked.
bool ListedForDepthChange(const CInstance* instance)
{
    const int at = instance->depthChangeAt;
    return at >= 0 && at < g_DepthChangeList.count && g_DepthChangeList.items[at] == instance;
}

void ApplyObjectChanges()
{
    // Applying may list further instances; the count is read on every turn.
    for (int i = 0; i < g_ObjectChangeList.count; ++i)
        g_ObjectChangeList.items[i]->ApplyObjectChange();
    g_ObjectChangeList.count = 0;
}

void ApplyDepthChanges()
{
    if (g_RunRoom != nullptr)
    {
        InstanceList& active = g_RunRoom->active;
        std::vector<CInstance*> moving;
        for (int i = 0; i < g_DepthChangeList.count; ++i)
        {
            CInstance* instance = g_DepthChangeList.items[i];
            if (!InActiveList(instance)) continue;
            InstanceList_Remove(active, instance);
            moving.push_back(instance);
        }
        for (CInstance* instance : moving)
            InstanceList_InsertByDepth(active, instance);
    }
    g_DepthChangeList.count = 0;
}

} // namespace

void CInstance::ChangeObject(int newObject)
{
    g_ObjectChangeList.AddUnique(this);
    if (previousObject == nullptr) previousObject = object;
    object_index = newObject;
    object = Object_FindByIndex(newObject);
    if (object == nullptr) return;
    TakeObjectDefaults();
    Instance_ListDepthChange(this);
    RebuildPhysics(g_RunRoom);
    bboxDirty = true;
}

void CInstance::ApplyObjectChange()
{
    if (previousObject != nullptr)
    {
        previousObject->RemoveInstance(this);
        previousObject = nullptr;
    }
    if (InDeactivatedList(this)) return;
    if (object != nullptr) object->AddInstance(this);
    if (InActiveList(this))
    {
        InstanceList_Remove(g_RunRoom->active, this);
        InstanceList_InsertByDepth(g_RunRoom->active, this);
    }
}

void ApplyPendingInstanceChanges()
{
    const ProfilerSection section(PROFILE_UPDATE_ACTIVE_LISTS);
    if (g_ObjectChangeList.count > 0) ApplyObjectChanges();
    if (g_DepthChangeList.count > 0) ApplyDepthChanges();
    if (g_ActivationList.count > 0)
    {
        if (g_RunRoom != nullptr) g_RunRoom->UpdateActive();
        g_ActivationList.count = 0;
    }
}

void Instance_ClearPendingLists()
{
    g_ObjectChangeList.count = 0;
    g_DepthChangeList.count = 0;
}

void Instance_RemoveFromPendingLists(CInstance* instance)
{
    RemoveFrom(g_ObjectChangeList, instance);
    Instance_DropDepthChange(instance);
    RemoveFrom(g_ActivationList, instance);
}

void Instance_ListDepthChange(CInstance* instance)
{
    if (ListedForDepthChange(instance)) return;
    instance->depthChangeAt = g_DepthChangeList.count;
    g_DepthChangeList.Add(instance);
}

void Instance_DropDepthChange(CInstance* instance)
{
    if (g_DepthChangeList.count > 0) RemoveFromDepthChanges(instance);
}
