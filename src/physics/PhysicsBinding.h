// Binding fixture definitions to instances: the first binding gives an
// instance a body in the run room's world and a physics object that ties the
// two; later bindings add fixtures to that body.
#pragma once

#include <cstdint>
#include <functional>

class CInstance;
class CPhysicsFixture;
class CPhysicsWorld;
class CRoom;

// Binds the fixture to the instance with its position offset from the body
// origin in pixels; answers the bound fixture index, -1 when nothing was bound.
int Physics_CreateBody(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                       float offsetY);
// The binding built-ins: -1 self, -3 every live instance, 100000 and up an
// instance id, else an object's live instances and its descendants'; the
// answer is the last binding's.
int PhysicsFixture_BindToTarget(uint32_t fixtureId, int target, CInstance* self, float offsetX,
                                float offsetY);

// Calls visit on each live instance a target names (as the binding and the
// fixture removal read it); false, after the report, for an instance id that
// names none.
bool Physics_ForEachTarget(int target, CInstance* self, const std::function<void(CInstance*)>& visit);

// The world model's body of a new instance, made from its object's physics
// settings when the room has a world, the object uses physics and the
// instance's sprite exists.
void Physics_CreateInstanceBody(CInstance* instance, CRoom* room);
