#include "core/InstanceHooks.h"

#include <algorithm>
#include <optional>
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
    .forEachOfObject = [](int, bool, InstanceRunVisit, void*) {},
    .forEachInRoom = [](InstanceVisit, void*) {},
    .markInstances = [](uint8_t*, int32_t) {},
};

// One bit of 64 for a pointer, from its bits mixed by Fibonacci hashing.
uint64_t SketchBit(const void* pointer)
{
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15u;
    return uint64_t{1} << ((reinterpret_cast<uintptr_t>(pointer) * kMix) >> 58);
}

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
    // make a room of n instances cost n squared. Most walks hand out a few
    // instances, so the set is made only once a list grows past that. A
    // short list keeps a sketch of a bit per entry as well: an instance
    // whose bit is clear is not listed, and most are found new unsearched.
    constexpr int32_t kSearchedLength = 16;
    uint64_t sketch = 0;
    for (int32_t i = 0; i < list.count && i <= kSearchedLength; ++i)
        sketch |= SketchBit(list.items[i]);
    std::optional<std::unordered_set<const CInstance*>> listed;
    auto newlyListed = [&](const CInstance* instance)
    {
        if (list.count <= kSearchedLength)
        {
            const uint64_t bit = SketchBit(instance);
            const bool perhapsListed = (sketch & bit) != 0;
            sketch |= bit;
            return !perhapsListed ||
                   std::find(list.items, list.items + list.count, instance) == list.items + list.count;
        }
        if (!listed) listed.emplace(list.items, list.items + list.count);
        return listed->insert(instance).second;
    };
    auto add = [&](CInstance* instance)
    {
        if (s_hooks.isLive(instance) && newlyListed(instance)) list.Add(instance);
        return true;
    };
    Instances_ForEachOfObject(objectIndex, true, add);
}
