// The run room's two instance lists: the active list, kept in ascending depth
// (the order in which instances receive their events), and the deactivated list.

#include <iterator>

#include "world/Instance.h"
#include "world/Layer.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace
{

bool ListHolds(const InstanceList& list, const CInstance* instance)
{
    // Linking sets this back pointer and removal clears it, so membership is known without walking
    // the list.
    return instance->roomList == &list;
}

// The list is in ascending list depth when each list depth is at least the
// one before it; a NaN depth breaks the order for good.
bool ExtendsOrder(const CInstance* last, float depth)
{
    // Equal depths still extend the order: 5 after 5 passes, 4 after 5 does not. The
    // self-comparison is false only for NaN.
    return depth == depth && (last == nullptr || last->listDepth <= depth);
}

void StopIndexing(InstanceList& list)
{
    // The tail index is usable only while the list is sorted, so both go together. Inserts then
    // walk the list until InstanceList_Remove empties it and turns indexing on again.
    list.ordered = false;
    list.depthTails.clear();
}

void LinkAfter(InstanceList& list, CInstance* after, CInstance* instance)
{
    // A null `after` means the new instance goes in front of the head. With nothing behind the
    // place, Append does the linking, since it also maintains the tail pointer and the index.
    CInstance* before = after != nullptr ? after->next : list.head;
    if (before == nullptr)
    {
        InstanceList_Append(list, instance);
        return;
    }
    instance->next = before;
    instance->previous = after;
    instance->roomList = &list;
    if (after != nullptr)
        after->next = instance;
    else
        list.head = instance;
    before->previous = instance;
    ++list.count;
}

// The instance after which a depth-ordered insert goes: the last one whose
// list depth is not above `depth`, found by walking from the head.
CInstance* WalkToPlace(const InstanceList& list, float depth)
{
    CInstance* after = nullptr;
    // Comparisons with NaN are false, so an instance with a NaN depth stops at once and goes to
    // the head.
    for (CInstance* it = list.head; it != nullptr && it->listDepth <= depth; it = it->next)
        after = it;
    return after;
}

} // namespace

void InstanceList_InsertByDepth(InstanceList& list, CInstance* instance)
{
    const float depth = instance->depth;
    if (list.ordered && depth != depth) StopIndexing(list);
    CInstance* after;
    if (list.ordered)
    {
        // depthTails maps each depth to the last instance having it. With tails at 0 and 100,
        // inserting 50 finds 100 above it and goes after the tail of 0; inserting 100 goes after
        // the existing 100s; inserting -5 finds the first entry and becomes the head.
        auto above = list.depthTails.upper_bound(depth);
        after = above == list.depthTails.begin() ? nullptr : std::prev(above)->second;
    }
    else
    {
        after = WalkToPlace(list, depth);
    }
    // Inserting keeps the order; Append (called for the tail) indexes the instance.
    const bool tail = (after != nullptr ? after->next : list.head) == nullptr;
    // The depth is frozen here as the sort key, because instance->depth may change while the
    // instance stays in place. It must be set before linking, since Append compares and indexes by
    // it.
    instance->listDepth = depth;
    LinkAfter(list, after, instance);
    // The instance went behind all others of its depth, so it is now that depth's last one.
    if (list.ordered && !tail) list.depthTails[depth] = instance;
}

void InstanceList_Append(InstanceList& list, CInstance* instance)
{
    if (list.ordered)
    {
        if (ExtendsOrder(list.tail, instance->listDepth))
            list.depthTails[instance->listDepth] = instance;
        else
            StopIndexing(list);
    }
    instance->previous = list.tail;
    instance->next = nullptr;
    instance->roomList = &list;
    if (list.tail != nullptr)
        list.tail->next = instance;
    else
        list.head = instance;
    list.tail = instance;
    ++list.count;
}

void InstanceList_Remove(InstanceList& list, CInstance* instance)
{
    if (list.ordered)
    {
        auto entry = list.depthTails.find(instance->listDepth);
        // Only the last instance of a depth is in the index. If the one before it has the same
        // depth, it takes over the entry; otherwise the depth is gone and the entry with it.
        if (entry != list.depthTails.end() && entry->second == instance)
        {
            CInstance* previous = instance->previous;
            if (previous != nullptr && previous->listDepth == instance->listDepth)
                entry->second = previous;
            else
                list.depthTails.erase(entry);
        }
    }
    if (instance->previous != nullptr)
        instance->previous->next = instance->next;
    else
        list.head = instance->next;
    if (instance->next != nullptr)
        instance->next->previous = instance->previous;
    else
        list.tail = instance->previous;
    // The links are cleared, so a loop that removes while walking must read `next` beforehand.
    instance->next = nullptr;
    instance->previous = nullptr;
    instance->roomList = nullptr;
    // An empty list is trivially sorted, so this is where a list that lost its order gets its
    // index back.
    if (--list.count == 0)
    {
        list.ordered = true;
        list.depthTails.clear();
    }
}

CInstance* CRoom::AddInstance(float x, float y, int32_t objectIndex)
{
    // The counter is raised before use, so the new id is one above the last given out.
    ++g_LastInstanceId;
    auto* instance = new CInstance(x, y, g_LastInstanceId, objectIndex, true);
    instance->CreatePhysicsBody(this);
    InstanceList_InsertByDepth(active, instance);
    InstanceHash_Insert(instance->id, instance);
    Layer_AddInstance(instance);
    return instance;
}

void CRoom::DeleteInstance(CInstance* instance)
{
    // Anything not in the deactivated list is taken to be in the active one, so the instance must
    // be in one of this room's two lists.
    DeleteFromList(ListHolds(deactivated, instance) ? deactivated : active, instance);
}

void CRoom::DeleteFromList(InstanceList& list, CInstance* instance)
{
    Layer_RemoveInstance(instance);
    // Its own entry: another instance may carry the same id.
    InstanceHash_RemoveInstance(instance);
    // The list passed in must be the one holding the instance, because its head, tail, count and
    // index are updated. All references are dropped before the delete.
    InstanceList_Remove(list, instance);
    delete instance;
}

void CRoom::RemoveMarked()
{
    // Only the active list is swept; a marked instance in the deactivated list stays there.
    CInstance* instance = active.head;
    while (instance != nullptr)
    {
        CInstance* next = instance->next;
        if (instance->marked)
        {
            Instance_DropDepthChange(instance);
            DeleteFromList(active, instance);
        }
        instance = next;
    }
}

void CRoom::UpdateActive()
{
    // Reactivated instances move first; their flag is already clear, so the second pass does not
    // send them back. Both moves keep the object's own instance list in step with the active list,
    // while the id hash is left alone.
    CInstance* instance = deactivated.head;
    while (instance != nullptr)
    {
        CInstance* next = instance->next;
        if (!instance->deactivated)
        {
            InstanceList_Remove(deactivated, instance);
            // Sorted in by its current depth, which may differ from the one it had when it left
            // the active list.
            InstanceList_InsertByDepth(active, instance);
            if (instance->object != nullptr) instance->object->AddInstance(instance);
        }
        instance = next;
    }
    instance = active.head;
    while (instance != nullptr)
    {
        CInstance* next = instance->next;
        if (instance->deactivated)
        {
            InstanceList_Remove(active, instance);
            // Appended in the order of deactivation, as this list need not be sorted by depth.
            InstanceList_Append(deactivated, instance);
            if (instance->object != nullptr) instance->object->RemoveInstance(instance);
        }
        instance = next;
    }
}

void CRoom::ClearActive()
{
    ClearList(active);
}

void CRoom::ClearDeactivated()
{
    ClearList(deactivated);
}

void CRoom::ClearList(InstanceList& list)
{
    // Each deletion moves the head on, so the head is read again every round and no pointer to a
    // deleted instance is followed.
    while (list.head != nullptr)
        DeleteFromList(list, list.head);
}
