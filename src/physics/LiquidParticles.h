// The liquid particles of one physics world, in the world's units (metres,
// seconds). The library world has no particles of its own, so the system
// lives beside it and is stepped after every world step.
//
// Storage is parallel arrays indexed by particle. Particles destroyed by any
// call are only marked; the next step removes them and closes the gaps, so
// indices and the count change after a step, never at once. The particles
// of a group always occupy one contiguous run of indices.
//
// The solver is deliberately small: gravity times the gravity scale, linear
// damping, a pairwise push apart of particles closer than a diameter (found
// through a grid of diameter-sized cells), and collision with the world's
// fixtures along each particle's path. The group flags and the particle flags
// are kept and reported but change nothing in the motion.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using LiquidColour = std::array<uint8_t, 4>; // red, green, blue, alpha

struct LiquidParticleDef
{
    uint32_t flags = 0;
    b2Vec2 position{0.0f, 0.0f};
    b2Vec2 velocity{0.0f, 0.0f};
    LiquidColour colour{0, 0, 0, 0};
    int32_t userData = 0;
};

struct LiquidParticleGroupDef
{
    uint32_t flags = 0;      // given to every particle of the group
    uint32_t groupFlags = 0; // kept on the group
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    b2Vec2 linearVelocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    LiquidColour colour{0, 0, 0, 0};
    float strength = 1.0f;
    int32_t userData = 0;
};

class LiquidParticleSystem;

class LiquidParticleGroup
{
  public:
    int32_t BufferIndex() const { return first_; }
    int32_t ParticleCount() const { return count_; }
    uint32_t GroupFlags() const { return groupFlags_; }
    void SetGroupFlags(uint32_t flags) { groupFlags_ = flags; }
    // The group's placement as it was made (groups do not turn as a body).
    const b2Vec2& Position() const { return position_; }
    float Angle() const { return angle_; }

    float Mass() const;
    float Inertia() const;
    b2Vec2 Centre() const;
    b2Vec2 LinearVelocity() const;
    float AngularVelocity() const;

  private:
    friend class LiquidParticleSystem;
    explicit LiquidParticleGroup(const LiquidParticleSystem& system) : system_(system) {}

    const LiquidParticleSystem& system_;
    int32_t first_ = 0;
    int32_t count_ = 0;
    uint32_t groupFlags_ = 0;
    b2Vec2 position_{0.0f, 0.0f};
    float angle_ = 0.0f;
    float strength_ = 1.0f;
    int32_t userData_ = 0;
};

class LiquidParticleSystem
{
  public:
    explicit LiquidParticleSystem(b2World* world) : world_(world) {}

    // The new particle's index; -1 when the system holds its maximum count.
    int32_t CreateParticle(const LiquidParticleDef& def);
    void DestroyParticle(int32_t index);
    // Marks every particle inside the shape placed by the transform; answers
    // how many were marked.
    int32_t DestroyParticlesInShape(const b2Shape& shape, const b2Transform& transform);

    // A group filling the shape (placed at the definition's position and
    // angle) on a grid of 0.75 diameters, up to the maximum count; it holds
    // no particle when the shape covers no grid point or its box holds more
    // grid points than particle indices exist. The system owns the group
    // until it is destroyed.
    LiquidParticleGroup* CreateParticleGroup(const LiquidParticleGroupDef& def, const b2Shape& shape);
    // The second group's particles join the first; the second group is gone.
    void JoinParticleGroups(LiquidParticleGroup* to, LiquidParticleGroup* from);
    // Marks the group's particles and destroys the group.
    void DestroyParticlesInGroup(LiquidParticleGroup* group);

    // One world step of dt seconds under the world's gravity.
    void Step(float dt);

    int32_t ParticleCount() const { return static_cast<int32_t>(flags_.size()); }
    uint32_t Flags(int32_t index) const { return flags_[static_cast<size_t>(index)]; }
    void SetFlags(int32_t index, uint32_t flags) { flags_[static_cast<size_t>(index)] = flags; }
    const b2Vec2& Position(int32_t index) const { return positions_[static_cast<size_t>(index)]; }
    const b2Vec2& Velocity(int32_t index) const { return velocities_[static_cast<size_t>(index)]; }
    const LiquidColour& Colour(int32_t index) const { return colours_[static_cast<size_t>(index)]; }
    int32_t UserData(int32_t index) const { return userData_[static_cast<size_t>(index)]; }

    // Settings. A maximum count of 0 sets no limit.
    int32_t MaxParticleCount() const { return maxCount_; }
    void SetMaxParticleCount(int32_t count) { maxCount_ = count < 0 ? 0 : count; }
    float Radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius > 0.0f ? radius : radius_; }
    float Density() const { return density_; }
    void SetDensity(float density) { density_ = density; }
    float Damping() const { return damping_; }
    void SetDamping(float damping) { damping_ = damping; }
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale) { gravityScale_ = scale; }

    // The mass each particle carries: density times the grid cell a group
    // gives it.
    float ParticleMass() const;
    float ParticleStride() const { return 0.75f * 2.0f * radius_; }

  private:
    void Append(const LiquidParticleDef& def, LiquidParticleGroup* group);
    void RemoveDestroyed();
    // Stable reorder so that every group's particles are contiguous, in the
    // order the groups were made; then each group's run is written back.
    void Regroup();
    void ApplyForces(float dt);
    void Repel(float dt);
    void Move(float dt);

    b2World* world_;
    std::vector<uint32_t> flags_;
    std::vector<b2Vec2> positions_;
    std::vector<b2Vec2> velocities_;
    std::vector<LiquidColour> colours_;
    std::vector<int32_t> userData_;
    std::vector<LiquidParticleGroup*> groupOf_;
    std::vector<uint8_t> destroyed_;
    bool anyDestroyed_ = false;
    std::vector<std::unique_ptr<LiquidParticleGroup>> groups_;
    int32_t maxCount_ = 0;
    float radius_ = 1.0f;
    float density_ = 1.0f;
    float damping_ = 1.0f;
    float gravityScale_ = 1.0f;
};
