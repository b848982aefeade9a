// A room's physics world as the motion stage sees it.
#pragma once

class CPhysicsWorld;

// Steps the world in place of the motion stage and writes positions back; no
// physics world is built yet, so it does nothing.
void PhysicsWorldUpdate(CPhysicsWorld* world, int roomSpeed, bool anyPath);
