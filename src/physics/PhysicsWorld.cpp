#include "physics/PhysicsWorld.h"

void PhysicsWorldUpdate(CPhysicsWorld*, int, bool) {}
