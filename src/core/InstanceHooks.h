// What core needs of the instances, which live above it in the world: their
// script objects, their state and the walks over them. The world installs
// the hooks at start-up; until then core sees no instances and no objects.
// Core keeps the rules of each use (which instances qualify, in what order,
// how often); the hooks only reach the records.
#pragma once

#include <cstdint>

#include "core/PointerList.h"

class CInstance;
class ZxObjectBase;

// Called once per instance of a walk; answering false ends the walk.
using InstanceVisit = bool (*)(CInstance* instance, void* context);
// Called with runs of a walk's entries, in order (a null entry is a hole, no
// instance); answering false ends the walk. A run is read in place, so the
// visitor changes no list of instances while it holds one.
using InstanceRunVisit = bool (*)(CInstance* const* entries, int count, void* context);

struct InstanceHooks
{
    // The instance as a script object (its slots and named variables).
    ZxObjectBase* (*objectOf)(CInstance* instance) = nullptr;
    // The instance with that id, whatever its state; null for none.
    CInstance* (*findById)(int id) = nullptr;
    // Destroyed: absent everywhere until its room deletes it.
    bool (*isDestroyed)(const CInstance* instance) = nullptr;
    // Neither destroyed nor deactivated: what walks by target hand out.
    bool (*isLive)(const CInstance* instance) = nullptr;
    int (*objectIndexOf)(const CInstance* instance) = nullptr;
    bool (*objectExists)(int objectIndex) = nullptr;
    // "<undefined>" for an index that names no object.
    const char* (*objectName)(int objectIndex) = nullptr;
    // The instances of an object, whatever their state: its own and its
    // children's, then those waiting for a change to it, then, when asked,
    // those waiting to be activated as it. Handed out in runs, so that a
    // walk over many instances makes one call, not one each.
    void (*forEachOfObject)(int objectIndex, bool activatingToo, InstanceRunVisit visit,
                            void* context) = nullptr;
    // The run room's active instances in list order, whatever their state.
    void (*forEachInRoom)(InstanceVisit visit, void* context) = nullptr;
    // Marks what every instance of the run room reaches, active or not, for
    // the collector of script objects.
    void (*markInstances)(uint8_t* marks, int32_t size) = nullptr;
};

void Instances_SetHooks(const InstanceHooks& hooks);
const InstanceHooks& Instances_Hooks();

// Appends to the list the live instances of an object in the order of its
// walk with those being activated (its own and its children's, then those
// changing to it, then those being activated as it), each once: an instance
// can be among its own and among the changing or activated ones too.
void Instances_CollectLiveOfObject(int objectIndex, PointerList<CInstance>& list);

// The walks above with any callable answering whether to go on.
template <typename Visit> void Instances_ForEachOfObject(int objectIndex, bool activatingToo, Visit& visit)
{
    auto visitRun = [](CInstance* const* entries, int count, void* context)
    {
        Visit& visitOne = *static_cast<Visit*>(context);
        for (int i = 0; i < count; ++i)
            if (entries[i] != nullptr && !visitOne(entries[i])) return false;
        return true;
    };
    Instances_Hooks().forEachOfObject(objectIndex, activatingToo, visitRun, &visit);
}
template <typename Visit> void Instances_ForEachInRoom(Visit& visit)
{
    Instances_Hooks().forEachInRoom(
        [](CInstance* instance, void* context) { return (*static_cast<Visit*>(context))(instance); }, &visit);
}
