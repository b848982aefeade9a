// The run room's two instance lists: the active list, kept in ascending depth
// (the order in which instances receive their events), and the deactivated list.

#include "world/Instance.h"
#include "world/Layer.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace {

// Compacts the pending depth-change list over a deleted instance.
void DropFromDepthChangeList(CInstance* instance) {
    PointerList<CInstance>& list = g_DepthChangeList;
    int kept = 0;
    for (int i = 0; i < list.count; ++i)
        if (list.items[i] != instance) list.items[kept++] = list.items[i];
    list.count = kept;
}

bool ListHolds(const InstanceList& list, const CInstance* instance) {
    for (const CInstance* it = list.head; it != nullptr; it = it->next)
        if (it == instance) return true;
    return false;
}

}  // namespace

void InstanceList_InsertByDepth(InstanceList& list, CInstance* instance) {
    CInstance* before = list.head;
    while (before != nullptr && before->listDepth <= instance->depth) before = before->next;
    if (before == nullptr) {
        InstanceList_Append(list, instance);
    } else {
        instance->next = before;
        instance->previous = before->previous;
        if (before->previous != nullptr) before->previous->next = instance;
        else list.head = instance;
        before->previous = instance;
        ++list.count;
    }
    instance->listDepth = instance->depth;
}

void InstanceList_Append(InstanceList& list, CInstance* instance) {
    instance->previous = list.tail;
    instance->next = nullptr;
    if (list.tail != nullptr) list.tail->next = instance;
    else list.head = instance;
    list.tail = instance;
    ++list.count;
}

void InstanceList_Remove(InstanceList& list, CInstance* instance) {
    if (instance->previous != nullptr) instance->previous->next = instance->next;
    else list.head = instance->next;
    if (instance->next != nullptr) instance->next->previous = instance->previous;
    else list.tail = instance->previous;
    instance->next = nullptr;
    instance->previous = nullptr;
    --list.count;
}

CInstance* CRoom::AddInstance(float x, float y, int32_t objectIndex) {
    ++g_LastInstanceId;
    auto* instance = new CInstance(x, y, g_LastInstanceId, objectIndex, true);
    instance->CreatePhysicsBody(this);
    InstanceList_InsertByDepth(active, instance);
    InstanceHash_Insert(instance->id, instance);
    Layer_AddInstance(instance);
    return instance;
}

void CRoom::DeleteInstance(CInstance* instance) {
    DeleteFromList(ListHolds(deactivated, instance) ? deactivated : active, instance);
}

void CRoom::DeleteFromList(InstanceList& list, CInstance* instance) {
    Layer_RemoveInstance(instance);
    InstanceHash_Remove(instance->id);
    InstanceList_Remove(list, instance);
    delete instance;
}

void CRoom::RemoveMarked() {
    CInstance* instance = active.head;
    while (instance != nullptr) {
        CInstance* next = instance->next;
        if (instance->marked) {
            DropFromDepthChangeList(instance);
            DeleteFromList(active, instance);
        }
        instance = next;
    }
}

void CRoom::UpdateActive() {
    CInstance* instance = deactivated.head;
    while (instance != nullptr) {
        CInstance* next = instance->next;
        if (!instance->deactivated) {
            InstanceList_Remove(deactivated, instance);
            InstanceList_InsertByDepth(active, instance);
            if (instance->object != nullptr) instance->object->AddInstance(instance);
        }
        instance = next;
    }
    instance = active.head;
    while (instance != nullptr) {
        CInstance* next = instance->next;
        if (instance->deactivated) {
            InstanceList_Remove(active, instance);
            InstanceList_Append(deactivated, instance);
            if (instance->object != nullptr) instance->object->RemoveInstance(instance);
        }
        instance = next;
    }
}

void CRoom::ClearActive() { ClearList(active); }

void CRoom::ClearDeactivated() { ClearList(deactivated); }

void CRoom::ClearList(InstanceList& list) {
    while (list.head != nullptr) DeleteFromList(list, list.head);
}
