/*
 * Holds the one process-wide set of physics hooks, installed by copy and read by reference.
 */
#include "world/PhysicsHooks.h"

namespace
{

WorldPhysicsHooks s_worldPhysicsHooks;

} // namespace

void WorldPhysics_SetHooks(const WorldPhysicsHooks& hooks)
{
    s_worldPhysicsHooks = hooks;
}

const WorldPhysicsHooks& WorldPhysics_Hooks()
{
    return s_worldPhysicsHooks;
}
