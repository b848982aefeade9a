#include "core/InstanceHooks.h"

#include <unordered_set>

namespace
{

// What core sees until the world installs its hooks: no instances, no objects.
constinit InstanceHooks s_hooks = {
    .objectOf = [](CInstance*) -> ZxObjectBase* { return nullptr; },
    .findById = [](int) -> CInstance* { return nullptr; },
    .isDestroyed = [](const CInstance*) { return false; },
    .isLive = [](const CInstance*) { return false; },
    .objectIndexOf = [](const CInstance*) { return -1; },
    .objectExists = [](int) { return false; },
    .objectName = [](int) { return "<undefined>"; },
    .forEachOfObject = [](int, bool, InstanceVisit, void*) {},
    .forEachInRoom = [](InstanceVisit, void*) {},
    .markInstances = [](uint8_t*, int32_t) {},
};

} // namespace

void Instances_SetHooks(const InstanceHooks& hooks)
{
    s_hooks = hooks;
}

const InstanceHooks& Instances_Hooks()
{
    return s_hooks;
}

void Instances_CollectLiveOfObject(int objectIndex, PointerList<CInstance>& list)
{
    // A set answers "listed already?" at once, where a search of the list
    // would make a room of n instances cost n squared.
    std::unordered_set<const CInstance*> listed(list.items, list.items + list.count);
    auto add = [&](CInstance* instance)
    {
        if (instance != nullptr && s_hooks.isLive(instance) && listed.insert(instance).second)
            list.Add(instance);
        return true;
    };
    Instances_ForEachOfObject(objectIndex, true, add);
}
