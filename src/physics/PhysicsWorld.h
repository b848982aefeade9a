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
#include <vector>

#include "physics/LiquidParticles.h"
#include "physics/PhysicsContacts.h"

class CInstance;
class CSprite;
class IBuffer;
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

    // ---- liquid particles (PhysicsParticles.cpp), in room pixels, degrees
    // and script colours ----
    int32_t CreateParticle(uint32_t flags, float x, float y, float xSpeed, float ySpeed, uint32_t colour,
                           double alpha, int32_t category);
    void DestroyParticle(int32_t index);
    void DeleteParticlesInCircle(float x, float y, float radius);
    void DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
    // From the first min(count, 8) points; fewer than 3 usable points are
    // refused with a report.
    void DeleteParticlesInPolygon(const b2Vec2* points, int32_t count);
    void SetParticleFlags(int32_t index, uint32_t flags);
    // Category 0 stands for every particle.
    void SetParticleCategoryFlags(int32_t category, uint32_t flags);

    void ParticleGroupBegin(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xSpeed,
                            float ySpeed, float angularSpeed, uint32_t colour, double alpha, float strength,
                            int32_t category);
    void ParticleGroupCircle(float radius);
    void ParticleGroupBox(float halfWidth, float halfHeight);
    void ParticleGroupPolygon();
    void ParticleGroupAddPoint(float x, float y);
    // The new group's number; -1, reported, when the pending shape is a
    // polygon the library could not take, or there is no shape yet.
    int32_t ParticleGroupEnd();
    void JoinParticleGroups(int32_t to, int32_t from);
    void DeleteParticleGroup(int32_t group);
    // The group in a slot of the table; null for an empty or invalid slot.
    LiquidParticleGroup* ParticleGroup(int32_t group) const;

    // Writes the selected items of particles first .. end - 1 through the
    // buffer and puts its position back where the data begins.
    void WriteParticleData(IBuffer& buffer, uint32_t dataFlags, int32_t first, int32_t end) const;
    // One quad of the sprite's frame per particle that the type flags and the
    // category select; the ext style, when given, replaces each particle's
    // own colour and scales and turns the quads.
    struct ParticleDrawStyle
    {
        float xscale = 1.0f;
        float yscale = 1.0f;
        float radians = 0.0f;
        uint32_t colour = 0;
        float alpha = 1.0f;
    };
    void DrawParticles(uint32_t typeFlags, int32_t category, const CSprite& sprite, int32_t subImage,
                       const ParticleDrawStyle* style) const;

    LiquidParticleSystem& Particles() { return *particles_; }
    const LiquidParticleSystem& Particles() const { return *particles_; }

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

    // The pending group: its definition and its shape (a circle radius or
    // polygon points, in metres), kept from one group to the next.
    enum class PendingShape
    {
        None,
        Circle,
        Polygon,
    };
    std::unique_ptr<LiquidParticleSystem> particles_;
    LiquidParticleGroupDef pendingGroup_;
    PendingShape pendingShape_ = PendingShape::None;
    float pendingRadius_ = 0.0f;
    std::vector<b2Vec2> pendingPoints_;
    std::vector<LiquidParticleGroup*> particleGroups_; // the group table; a free slot is null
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
