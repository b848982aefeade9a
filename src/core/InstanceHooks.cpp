#include "core/InstanceHooks.h"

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
