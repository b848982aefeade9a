/*
 * Switches instances on and off by flag and answers whether a target exists. A built-in picks its
 * instances by id, object, region or the whole room, flips their flag and queues them in the
 * activation list; no instance is moved between room lists here. Because flags run ahead of the
 * lists, the room walks cover both lists and judge each instance by its flags. The region tests
 * read a global region, which must be filled before the walk starts.
 */
#include "world/Activation.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/PointerList.h"
#include "core/ScriptValue.h"
#include "world/Collision.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"

// Visitors receive nothing but an instance, so the region reaches them through this global. Each
// region built-in overwrites it.
ActivationRegion g_ActivationRegion;

namespace
{

// One list serves every walk, and each new walk empties it. A caller must finish with the answered
// list before starting another.
PointerList<CInstance>& VisitList()
{
    static PointerList<CInstance> list(32);
    return list;
}

// Walks the active list, then the deactivated one, and passes on what keep accepts. With a visitor
// the answered list stays empty; without a run room it is empty as well.
template <typename Keep> PointerList<CInstance>* VisitRoom(InstanceVisitor visit, Keep keep)
{
    PointerList<CInstance>& list = VisitList();
    list.count = 0;
    if (g_RunRoom == nullptr) return &list;
    for (InstanceList* roomList : {&g_RunRoom->active, &g_RunRoom->deactivated})
    {
        for (CInstance* inst = roomList->head; inst != nullptr;)
        {
            // Read before the visit, so the walk goes on even if the visitor changes the
            // instance's links.
            CInstance* following = inst->next;
            if (keep(inst))
            {
                if (visit != nullptr)
                    visit(inst);
                else
                    list.Add(inst); // an instance sits in one room list only
            }
            inst = following;
        }
    }
    return &list;
}

// Goes by flags alone, so an instance switched off a moment ago counts even while it still sits in
// the active list.
bool IsPendingActive(const CInstance* inst)
{
    return !inst->marked && inst->deactivated;
}

// Without a sprite or mask the position is tested as a point; otherwise the whole box must lie
// beyond one side. With a region from 0 to 100 across, a box spanning -20 to 0 is not outside on
// that axis, but one ending at -1 is.
bool OutsideRegion(CInstance* inst)
{
    const ActivationRegion& r = g_ActivationRegion;
    if (!Instance_HasSpriteOrMask(inst))
        return inst->x < r.left || inst->x > r.right || inst->y < r.top || inst->y > r.bottom;
    // The box must be brought up to date before its bounds are read.
    Instance_RefreshBox(inst);
    // A box touching the region's edge is inside.
    return inst->bbox_right < r.left || inst->bbox_left > r.right || inst->bbox_bottom < r.top ||
           inst->bbox_top > r.bottom;
}

bool OfObjectOrDescendant(const CInstance* inst, int object)
{
    return inst->object_index == object || (inst->object != nullptr && inst->object->IsDescendantOf(object));
}

// The arguments give a corner and a size, stored as edges: left 10 and width 20 make right 30. The
// fifth argument chooses whether the inside or the outside is affected.
void SetRegion(ScriptValue* args)
{
    float left = ZXGF(args, 0), top = ZXGF(args, 1);
    g_ActivationRegion =
        ActivationRegion{left, top, left + ZXGF(args, 2), top + ZXGF(args, 3), ZXGB(args, 4)};
}

// The live instances of an object and its descendants, including those whose
// activation is pending.
void VisitObjectLive(int object, void (*action)(CInstance*))
{
    // Collecting first is sound as long as the action starts no walk of its own, which would empty
    // this list under the loop.
    PointerList<CInstance>* list = Room_VisitActiveInstances(nullptr);
    for (int i = 0; i < list->count; ++i)
        if (OfObjectOrDescendant(list->items[i], object)) action(list->items[i]);
}

} // namespace

PointerList<CInstance>* Room_VisitActiveInstances(InstanceVisitor visit)
{
    return VisitRoom(visit, [](CInstance* inst) { return Instance_IsLive(inst); });
}

PointerList<CInstance>* Room_VisitDeactivatedInstances(InstanceVisitor visit)
{
    return VisitRoom(visit, IsPendingActive);
}

// The flag holds the latest wish and the queue holds the instance once. Deactivating and then
// activating before the queue is handled leaves a single entry with the flag clear.
void Instance_Deactivate(CInstance* instance)
{
    instance->deactivated = true;
    g_ActivationList.AddUnique(instance);
}

void Instance_Activate(CInstance* instance)
{
    instance->deactivated = false;
    g_ActivationList.AddUnique(instance);
}

// With inside true, OutsideRegion must be false for the instance to be switched off; with inside
// false it must be true. The single inequality covers both cases.
void Activation_RegionDeactivateTest(CInstance* instance)
{
    if (Instance_IsLive(instance) && OutsideRegion(instance) != g_ActivationRegion.inside)
        Instance_Deactivate(instance);
}

void Activation_RegionActivateTest(CInstance* instance)
{
    if (IsPendingActive(instance) && OutsideRegion(instance) != g_ActivationRegion.inside)
        Instance_Activate(instance);
}

// The queue holds instances going either way; the live test leaves only those whose flag is clear.
bool ActivationList_HasObject(int object)
{
    for (int i = 0; i < g_ActivationList.count; ++i)
    {
        const CInstance* inst = g_ActivationList.items[i];
        if (Instance_IsLive(inst) && OfObjectOrDescendant(inst, object)) return true;
    }
    return false;
}

// Targets are tried as special values, then instance ids, then object indices. Other negative
// numbers and unknown ids or objects answer false.
bool Instance_Exists(CInstance* self, CInstance* other, int target)
{
    switch (target)
    {
    case INSTANCE_ALL:
        if (g_RunRoom == nullptr) return false;
        for (CInstance* inst = g_RunRoom->active.head; inst != nullptr; inst = inst->next)
            if (Instance_IsLive(inst)) return true;
        return false;
    case INSTANCE_OTHER:
        return other != nullptr && Instance_IsLive(other);
    case INSTANCE_SELF:
        return self != nullptr && Instance_IsLive(self);
    default:
        break;
    }
    if (target < 0) return false;
    if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        return inst != nullptr && Instance_IsLive(inst);
    }
    CObjectQB* object = Object_FindByIndex(target);
    if (object == nullptr) return false;
    for (CInstance* inst : object->recursiveInstances)
    {
        // The first empty entry ends the search of the object's own list; the queue is still
        // searched after it.
        if (inst == nullptr) break;
        if (Instance_IsLive(inst)) return true;
    }
    return ActivationList_HasObject(target);
}

void F_InstanceDeactivateAll(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Room_VisitActiveInstances(Instance_Deactivate);
    // The walk has switched self off too, so it is switched back on afterwards. The reverse order
    // would lose it again.
    if (ZXGB(args, 0) && self != nullptr && !self->marked) Instance_Activate(self);
}

void F_InstanceDeactivateObject(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    int target = ZXGI32(args, 0);
    if (target == INSTANCE_SELF || target == INSTANCE_OTHER)
    {
        CInstance* inst = target == INSTANCE_SELF ? self : other;
        if (inst != nullptr) Instance_Deactivate(inst);
    }
    else if (target == INSTANCE_ALL)
    {
        Room_VisitActiveInstances(Instance_Deactivate);
    }
    else if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        if (inst != nullptr && Instance_IsLive(inst)) Instance_Deactivate(inst);
    }
    else if (Object_Exists(target))
    {
        // Descendants of the object are switched off along with its own instances.
        VisitObjectLive(target, Instance_Deactivate);
    }
}

void F_InstanceDeactivateRegion(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // Must come before the walk, whose test reads the stored region.
    SetRegion(args);
    Room_VisitActiveInstances(Activation_RegionDeactivateTest);
    // Self is switched back on only if it is now deactivated, so one the region test passed over
    // is not queued needlessly.
    if (ZXGB(args, 5) && self != nullptr && !self->marked && self->deactivated) Instance_Activate(self);
}

void F_InstanceActivateAll(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Room_VisitDeactivatedInstances(Instance_Activate);
}

void F_InstanceActivateObject(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    int target = ZXGI32(args, 0);
    if (target == INSTANCE_SELF || target == INSTANCE_OTHER)
    {
        CInstance* inst = target == INSTANCE_SELF ? self : other;
        if (inst != nullptr && !inst->marked) Instance_Activate(inst);
    }
    else if (target == INSTANCE_ALL)
    {
        Room_VisitDeactivatedInstances(Instance_Activate);
    }
    else if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        if (inst != nullptr && IsPendingActive(inst)) Instance_Activate(inst);
    }
    else
    {
        // Targets that are neither special values nor ids land here and are matched as object
        // indices; one that fits no instance changes nothing.
        PointerList<CInstance>* list = Room_VisitDeactivatedInstances(nullptr);
        for (int i = 0; i < list->count; ++i)
            if (OfObjectOrDescendant(list->items[i], target)) Instance_Activate(list->items[i]);
    }
}

void F_InstanceActivateRegion(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    SetRegion(args);
    // There is no exception for self here, hence five arguments against six for the deactivating
    // twin.
    Room_VisitDeactivatedInstances(Activation_RegionActivateTest);
}

// The activation rows of the "Game.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kActivationFunctions[] = {
    {"instance_deactivate_all", F_InstanceDeactivateAll, 1, 0},
    {"instance_deactivate_object", F_InstanceDeactivateObject, 1, 0},
    {"instance_deactivate_region", F_InstanceDeactivateRegion, 6, 0},
    {"instance_activate_all", F_InstanceActivateAll, 0, 0},
    {"instance_activate_object", F_InstanceActivateObject, 1, 0},
    {"instance_activate_region", F_InstanceActivateRegion, 5, 0},
};

void InitFunctions_Activation()
{
    Function_AddTable(kActivationFunctions);
}
