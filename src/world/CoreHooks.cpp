/*
 * Gives core its access to the world through tables of plain function pointers. The small
 * functions in the unnamed namespace adapt instance fields, lists and globals to the signatures
 * those tables want, and World_InstallCoreHooks registers them with the asset finders and name
 * lookups. They read the run room, the pending lists and the current event globals when called, so
 * their answers follow the state of that moment. In the walks a visitor that returns false ends
 * the visit.
 */
#include "world/CoreHooks.h"

#include "core/Constant.h"
#include "core/Error.h"
#include "core/InstanceHooks.h"
#include "graphics/Shader.h"
#include "world/Collision.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/EventNames.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomList.h"
#include "world/TimeLine.h"

namespace
{

// The current event kind while a shader is being compiled.
constexpr int kEventShaderCompile = -1;

ZxObjectBase* ObjectOf(CInstance* instance)
{
    return instance;
}
// A deactivated instance is not destroyed; the isLive hook is the one that rules out both.
bool IsDestroyed(const CInstance* instance)
{
    return instance->marked;
}
int ObjectIndexOf(const CInstance* instance)
{
    return instance->object_index;
}
bool ObjectExists(int objectIndex)
{
    return Object_FindByIndex(objectIndex) != nullptr;
}

// Visits the entries of a pending list that are to become instances of the
// object, each as a run of its own.
bool VisitPending(const PointerList<CInstance>& pending, int objectIndex, InstanceRunVisit visit,
                  void* context)
{
    for (int i = 0; i < pending.count; ++i)
    {
        // The visitor gets the address of the slot in the list's own storage, which serves as a
        // run of length one.
        CInstance* const* entry = pending.items + i;
        // Null slots are skipped, and the index must match exactly: an entry pending for a child
        // object is not reported for its parent.
        if (*entry != nullptr && (*entry)->object_index == objectIndex && !visit(entry, 1, context))
            return false;
    }
    return true;
}

// Goes through the object's own list as one run, then the pending object changes, then the pending
// activations if asked for. An unknown object skips only the first step.
void ForEachOfObject(int objectIndex, bool activatingToo, InstanceRunVisit visit, void* context)
{
    if (CObjectQB* object = Object_FindByIndex(objectIndex))
    {
        const std::span<CInstance* const> entries = object->recursiveInstances.Entries();
        // An empty list is still handed over, as a run of 0, so the visitor must accept that
        // count.
        if (!visit(entries.data(), static_cast<int>(entries.size()), context)) return;
    }
    if (!VisitPending(g_ObjectChangeList, objectIndex, visit, context) || !activatingToo) return;
    VisitPending(g_ActivationList, objectIndex, visit, context);
}

void ForEachInRoom(InstanceVisit visit, void* context)
{
    if (g_RunRoom == nullptr) return;
    // The next link is read after the visit, so the visitor must leave the instance it was given
    // intact.
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
    {
        if (!visit(instance, context)) return;
    }
}

void MarkInstances(uint8_t* marks, int32_t size)
{
    if (g_RunRoom == nullptr) return;
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
    {
        instance->Mark(marks, size);
    }
    // ForEachInRoom leaves out deactivated instances, but marking has to reach them too, or what
    // only they refer to would stay unmarked.
    for (CInstance* instance = g_RunRoom->deactivated.head; instance != nullptr; instance = instance->next)
    {
        instance->Mark(marks, size);
    }
}

// What is running: a shader being compiled, a timeline moment, or an event
// of an object.
ErrorPlace RunningPlace()
{
    ErrorPlace place;
    // The value -1 lies outside the real event kinds, so it cannot be taken for one.
    if (g_CurrentEventType == kEventShaderCompile)
    {
        place.kind = ErrorPlace::Kind::ShaderCompile;
        place.ownerName = g_ShaderError.name != nullptr ? g_ShaderError.name : "";
        place.fragmentShader = g_ShaderError.errorStage == 1;
    }
    else if (g_CurrentEventType == EVENT_TIMELINE_MOMENT)
    {
        place.kind = ErrorPlace::Kind::TimelineMoment;
        place.moment = g_CurrentEventNumber;
        // During a timeline moment the current event object holds a timeline index and the event
        // number holds the moment.
        place.ownerName = TimeLine_Name(g_CurrentEventObject);
    }
    else
    {
        // An ordinary event leaves the place's kind at its default.
        place.eventName = Event_Describe(g_CurrentEventType, g_CurrentEventNumber);
        place.ownerName = Object_Name(g_CurrentEventObject);
    }
    return place;
}

// The count is a variable, so it needs a function to be read at each call; the other asset kinds
// already have one.
int ObjectCount()
{
    return g_ObjectCount;
}

} // namespace

void World_InstallCoreHooks()
{
    InstanceHooks instances;
    instances.objectOf = ObjectOf;
    instances.findById = Instance_FindById;
    instances.isDestroyed = IsDestroyed;
    instances.isLive = Instance_IsLive;
    instances.objectIndexOf = ObjectIndexOf;
    instances.objectExists = ObjectExists;
    instances.objectName = Object_Name;
    instances.forEachOfObject = ForEachOfObject;
    instances.forEachInRoom = ForEachInRoom;
    instances.markInstances = MarkInstances;
    Instances_SetHooks(instances);

    ErrorReportHooks report;
    report.place = RunningPlace;
    Error_SetReportHooks(report);

    // The finders turn a name into an asset; the SetNames rows below go the other way, each
    // pairing a count with a name lookup guarded by an existence test.
    Asset_SetFinder(AssetKind::Object, Object_Find);
    Asset_SetFinder(AssetKind::Timeline, TimeLine_Find);
    Asset_SetFinder(AssetKind::Room, Room_Find);
    Asset_SetFinder(AssetKind::Path, Path_Find);
    Asset_SetNames(AssetKind::Object, {ObjectCount, Asset_NameIfExists<Object_Exists, Object_Name>});
    Asset_SetNames(AssetKind::Timeline, {TimeLine_Count, Asset_NameIfExists<TimeLine_Exists, TimeLine_Name>});
    Asset_SetNames(AssetKind::Room, {Room_Number, Asset_NameIfExists<Room_Exists, Room_Name>});
    Asset_SetNames(AssetKind::Path, {Path_Number, Asset_NameIfExists<Path_Exists, Path_Name>});
}
