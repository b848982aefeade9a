/*
 * Wraps the physics world's construction, copy, deletion and step in plain functions and hands
 * them, with the instance body functions, to the world code as one table of hooks.
 */
#include "physics/WorldHooks.h"

#include "physics/PhysicsBinding.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsWorld.h"
#include "world/PhysicsHooks.h"

namespace
{

CPhysicsWorld* MakeRoomWorld(float pixelsToMetres, int32_t speed, float gravityX, float gravityY)
{
    auto* world = new CPhysicsWorld(pixelsToMetres, speed);
    world->SetGravity(gravityX, gravityY);
    return world;
}

CPhysicsWorld* CopyRoomWorld(const CPhysicsWorld& source)
{
    // release() gives up the unique_ptr's ownership, so the raw pointer stays valid after return
    // and must later go through DeleteRoomWorld.
    return CPhysicsWorld::CopyConstruct(source).release();
}

void DeleteRoomWorld(CPhysicsWorld* world)
{
    delete world;
}

void UpdateRoomWorld(CPhysicsWorld* world, int32_t roomSpeed, bool anyPath)
{
    PhysicsWorldUpdate(world, roomSpeed, anyPath);
}

} // namespace

void Physics_InstallWorldHooks()
{
    WorldPhysicsHooks hooks;
    hooks.makeWorld = MakeRoomWorld;
    hooks.copyWorld = CopyRoomWorld;
    hooks.deleteWorld = DeleteRoomWorld;
    hooks.updateWorld = UpdateRoomWorld;
    hooks.createBody = Physics_CreateInstanceBody;
    hooks.destroyBody = PhysicsObject_Destroy;
    WorldPhysics_SetHooks(hooks);
}
