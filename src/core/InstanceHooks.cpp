#include "core/InstanceHooks.h"

#include <algorithm>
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
    // "Listed already?" is a search of the list while it is short, which
    // makes nothing; past that, a set answers at once, where searches would
    // make a room of n instances cost n squared.
    constexpr int32_t kSearchedLength = 16;
    std::unordered_set<const CInstance*> listed;
    auto newlyListed = [&](const CInstance* instance)
    {
        if (list.count <= kSearchedLength)
            return std::find(list.items, list.items + list.count, instance) == list.items + list.count;
        if (listed.empty()) listed.insert(list.items, list.items + list.count);
        return listed.insert(instance).second;
    };
    auto add = [&](CInstance* instance)
    {
        if (instance != nullptr && s_hooks.isLive(instance) && newlyListed(instance)) list.Add(instance);
        return true;
    };
    Instances_ForEachOfObject(objectIndex, true, add);
}
