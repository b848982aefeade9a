// A room's physics world: one library world bound to the room's instances.
// While the run room has one, the motion stage steps it instead of moving
// instances, instances follow their bodies, and collision events come from
// the library's contacts. Fixtures get 32-bit category and mask words worked
// out from the objects' collision events.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>

#include "physics/PhysicsContacts.h"

class CInstance;
class CPhysicsDebugRender;
class CPhysicsObject;

constexpr int kPhysicsCategoryCount = 32;
constexpr int kPhysicsDefaultIterations = 10;

// One category slot: the object that owns it (-1 free), its bit and the bits
// of the slots it collides with.
struct PhysicsCategory
{
    int object = -1;
    uint32_t bit = 0;
    uint32_t mask = 0;
};

// A fixture's filter in 32-bit words. The library's own category and mask
// fields are 16 bits, so they stay at 0xFFFF and these words travel in the
// fixture's user data, read by the world's contact filter.
struct PhysicsFilter
{
    uint32_t category = 0;
    uint32_t mask = 0;
};
PhysicsFilter PhysicsFilter_Of(const b2Fixture* fixture);
uintptr_t PhysicsFilter_Pack(PhysicsFilter filter);
// Stores the words and has the library filter the fixture's contacts again.
void PhysicsFilter_Set(b2Fixture* fixture, PhysicsFilter filter);

// The default rule on the 32-bit words: a shared non-zero group decides by
// its sign; else each fixture's category must be in the other's mask.
class PhysicsContactFilter : public b2ContactFilter
{
  public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

class CPhysicsWorld
{
  public:
    // A world of that scale (metres per pixel) stepping updateSpeed times a
    // second of game time, gravity (0, 10).
    CPhysicsWorld(float scale, int updateSpeed);
    // A new world with the source's update speed, iterations, scale and
    // current gravity, and nothing else of it.
    static std::unique_ptr<CPhysicsWorld> CopyConstruct(const CPhysicsWorld& source);
    // Takes the bodies' instances off them first, then frees the library world.
    ~CPhysicsWorld();
    CPhysicsWorld(const CPhysicsWorld&) = delete;
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    b2World* World() { return world_.get(); }
    const b2World* World() const { return world_.get(); }

    // Metres per second squared; any non-zero gravity wakes sleeping dynamic bodies.
    void SetGravity(float gx, float gy);
    // One game step (the motion stage of a physics room).
    void Update(int roomSpeed, bool anyPath);
    void DestroyBody(CPhysicsObject* object);

    // The category slot of an owner object, taken when it has none yet;
    // -1 (reported) when all are taken.
    int GetCollisionCategory(int owner);
    // The filter of a fixture bound to an instance of the object; `slot`
    // receives its category slot (-1 for none).
    PhysicsFilter WorkOutFilter(int objectIndex, int* slot);
    // Every body with a category slot gets its slot's present words.
    void UpdateCollisionFilters();

    void SyncKinematicBodies();
    void SavePreviousPositions();
    void UpdateInstancesFromBodies();
    // Each recorded contact, last recorded first, as the collision events of
    // its two instances.
    void DispatchContacts();

    // Draws the world through the debug renderer with the script's flags.
    void DrawDebug(int flags);

    PhysicsContactStack contacts;
    // The record whose events are running; null outside them.
    const PhysicsContactRecord* currentContact = nullptr;
    int updateSpeed = 0;
    int iterations = kPhysicsDefaultIterations;
    float scale = 0.0f;
    bool paused = false;
    std::array<PhysicsCategory, kPhysicsCategoryCount> categories;

  private:
    explicit CPhysicsWorld(const b2Vec2& gravity);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<CRunnerContactListener> listener_;
    std::unique_ptr<CPhysicsDebugRender> debugRender_;
    PhysicsContactFilter filter_;
};

// The motion stage's call in a physics room.
void PhysicsWorldUpdate(CPhysicsWorld* world, int roomSpeed, bool anyPath);

// The instance a body belongs to, null for none.
inline CInstance* Physics_InstanceOf(const b2Body* body)
{
    // The library offers its user data only through a non-const body.
    return reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

// The run room's world, null without one.
CPhysicsWorld* Physics_RunWorld();
