// What the world asks of the physics simulation, which sits above it: the
// physics world a room owns and its step, and the body an instance owns. The
// physics installs the hooks at start-up; until then a room makes no physics
// world and an instance has no body to make or free.
#pragma once

#include <cstdint>

class CInstance;
class CPhysicsWorld;
class CRoom;

struct WorldPhysicsHooks
{
    // A new world of that scale and update speed, with that gravity.
    CPhysicsWorld* (*makeWorld)(float pixelsToMetres, int32_t speed, float gravityX,
                                float gravityY) = nullptr;
    // A new world with the source's settings and none of its bodies.
    CPhysicsWorld* (*copyWorld)(const CPhysicsWorld& source) = nullptr;
    void (*deleteWorld)(CPhysicsWorld* world) = nullptr;
    // The motion stage's step of the run room's world.
    void (*updateWorld)(CPhysicsWorld* world, int32_t roomSpeed, bool anyPath) = nullptr;
    void (*createBody)(CInstance* instance, CRoom* room) = nullptr;
    void (*destroyBody)(CInstance* instance) = nullptr;
};

void WorldPhysics_SetHooks(const WorldPhysicsHooks& hooks);
const WorldPhysicsHooks& WorldPhysics_Hooks();
