// Particle systems and their particles: creation, the per-step update and the
// lifecycle of the whole particle module.

#include "assets/Particles.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "assets/ParticleEmitter.h"
#include "core/Console.h"
#include "core/Error.h"
#include "graphics/ColourConvert.h"
#include "graphics/TextureRecord.h"
#include "lib/Random.h"

ParticleContext g_Particles;

namespace
{

constexpr double kRadians = std::numbers::pi / 180.0;
constexpr int32_t kGrowth = 100; // particle slots added when the array is full

void ResetSystem(ParticleSystem& system)
{
    system = ParticleSystem{};
}

template <class Set> void WithSystem(int32_t index, Set set)
{
    if (ParticleSystem* system = ParticleSystem_Data(index)) set(*system);
}

// A spawn count: a negative n means one particle with chance 1 in -n.
int32_t SpawnCount(int32_t n)
{
    if (n >= 0) return n;
    return std::trunc(Random_Real(1) * -double(n)) == 0 ? 1 : 0;
}

uint32_t RandomChannel(uint32_t min, uint32_t max)
{
    return uint32_t(int64_t(Particle_Random(float(min), float(max), PARTICLE_DISTRIBUTION_LINEAR))) & 0xFF;
}

// The colour at birth (age 0 or no life) or over the life.
void ComputeColour(const ParticleType& type, Particle& p)
{
    const uint32_t* w = type.colour;
    if (p.age > 0 && p.life > 0)
    {
        if (type.colourMode == PARTICLE_COLOUR_TWO)
        {
            float t = std::min(float(p.age) / float(p.life), 1.0f);
            p.colour = Colour_Merge(w[0], w[1], t);
        }
        else if (type.colourMode == PARTICLE_COLOUR_THREE)
        {
            float t = std::min(2.0f * float(p.age) / float(p.life), 2.0f);
            p.colour = t < 1 ? Colour_Merge(w[0], w[1], t) : Colour_Merge(w[1], w[2], t - 1);
        }
        return;
    }
    switch (type.colourMode)
    {
    case PARTICLE_COLOUR_ONE:
    case PARTICLE_COLOUR_TWO:
    case PARTICLE_COLOUR_THREE:
        p.colour = w[0];
        break;
    case PARTICLE_COLOUR_RGB:
    {
        uint32_t red = RandomChannel(w[0], w[1]);
        uint32_t green = RandomChannel(w[2], w[3]);
        uint32_t blue = RandomChannel(w[4], w[5]);
        p.colour = red + green * 256 + blue * 65536;
        break;
    }
    case PARTICLE_COLOUR_HSV:
    {
        ColourTriple hsv;
        hsv.b0 = uint8_t(RandomChannel(w[0], w[1]));
        hsv.b1 = uint8_t(RandomChannel(w[2], w[3]));
        hsv.b2 = uint8_t(RandomChannel(w[4], w[5]));
        p.colour = Colour_FromHSV(hsv);
        break;
    }
    case PARTICLE_COLOUR_MIX:
        p.colour = Colour_Merge(w[0], w[1], float(Random_Real(1)));
        break;
    default:
        break;
    }
}

// The steps of a life drawn as a real. Lives from the largest counts round up
// past the last int32_t in single precision; they keep the longest life
// rather than wrapping to a negative one that dies at once.
int32_t LifeSteps(float drawn)
{
    constexpr float kPastLongest = 2147483648.0f;
    return drawn >= kPastLongest ? std::numeric_limits<int32_t>::max() : int32_t(std::trunc(drawn));
}

// Speed and direction of a velocity; a zero velocity keeps the direction.
void VelocityToPolar(double vx, double vy, Particle& p)
{
    p.speed = float(std::sqrt(vx * vx + vy * vy));
    if (vx != 0)
    {
        double degrees = -std::atan2(vy, vx) / kRadians;
        if (degrees < 0) degrees += 360;
        if (degrees >= 360) degrees -= 360;
        p.direction = float(degrees);
    }
    else if (vy > 0)
        p.direction = 270;
    else if (vy < 0)
        p.direction = 90;
}

// Appends new particles of an existing type at (x, y), growing the array in
// steps of kGrowth slots.
void AppendParticles(ParticleSystem& system, float x, float y, int32_t type, int32_t number,
                     const uint32_t* colour)
{
    for (int32_t i = 0; i < number; ++i)
    {
        if (int32_t(system.particles.size()) <= system.count)
            system.particles.resize(size_t(system.count) + kGrowth);
        Particle& p = system.particles[size_t(system.count++)];
        p = Particle{};
        Particle_Spawn(x, y, type, p);
        if (colour != nullptr) p.colour = *colour;
    }
}

// The step and death spawning of one update, bounded by
// kParticleSpawnLimitPerUpdate.
class UpdateSpawner
{
  public:
    UpdateSpawner(int32_t index, ParticleSystem& system) : index_(index), system_(system) {}

    void Spawn(float x, float y, int32_t type, int32_t n)
    {
        n = Bounded(n);
        if (n <= 0) return;
        left_ -= n;
        // A missing type goes the usual way, which reports it.
        if (!ParticleType_Exists(type)) return Particles_Create(index_, x, y, type, n);
        AppendParticles(system_, x, y, type, n, nullptr);
    }

  private:
    int32_t Bounded(int32_t n)
    {
        if (n <= left_) return n;
        if (!g_Particles.spawnOverflowLogged)
            g_RunnerLog->Output("particle update :: more than %d particles spawned in one update, the rest "
                                "are not made\n",
                                kParticleSpawnLimitPerUpdate);
        g_Particles.spawnOverflowLogged = true;
        return left_;
    }

    int32_t index_;
    ParticleSystem& system_;
    int32_t left_ = kParticleSpawnLimitPerUpdate;
};

// A particle's step of life: it ages and dies when its life is over, and its
// type's spawns for the step or the death are made (which may move the
// particles, so `p` is not read after them). False when it is dead.
bool LiveOneStep(UpdateSpawner& spawner, Particle& p, const ParticleType* type)
{
    ++p.age;
    const float x = p.x, y = p.y;
    if (p.age >= p.life)
    {
        p.alive = false;
        if (type != nullptr) spawner.Spawn(x, y, type->deathType, SpawnCount(type->deathNumber));
        return false;
    }
    const bool alive = p.alive;
    if (type == nullptr) return alive;
    const int32_t n = SpawnCount(type->stepNumber);
    if (n <= 0) return alive;
    if (type->stepType == p.type)
        Error_Report("Error: a particle cannot spawn another of the same type", false);
    else
        spawner.Spawn(x, y, type->stepType, n);
    return alive;
}

// A value plus its wiggle; a wiggle of amplitude 0 adds nothing, so its
// phase is not worked out.
float Wiggled(float value, float amplitude, const Particle& p, int32_t k, int32_t m, float q)
{
    return amplitude == 0 ? value : value + Particle_Wiggle(p, k, m, q) * amplitude;
}

// Gravity's heading is the type's, shared by its particles.
void Move(const ParticleType& type, Particle& p, ParticleHeading& gravity)
{
    p.xPrevious = p.x;
    p.yPrevious = p.y;
    p.speed = std::max(p.speed + type.speedIncrement, 0.0f);
    p.direction += type.directionIncrement;
    p.orientation += type.orientationIncrement;
    if (type.gravityAmount != 0)
    {
        p.heading.Along(p.direction * kRadians);
        gravity.Along(type.gravityDirection * kRadians);
        const ParticleHeading &d = p.heading, &e = gravity;
        double g = type.gravityAmount;
        VelocityToPolar(d.cos * p.speed + e.cos * g, -d.sin * p.speed - e.sin * g, p);
    }
    p.heading.Along(Wiggled(p.direction, type.directionWiggle, p, 3, 24, 6) * kRadians);
    double v = Wiggled(p.speed, type.speedWiggle, p, 4, 20, 5);
    p.x = float(p.x + p.heading.cos * v);
    p.y = float(p.y - p.heading.sin * v);
}

void UpdateLooks(const ParticleType& type, Particle& p)
{
    p.size = std::max(p.size + type.sizeIncrement, 0.0f);
    ComputeColour(type, p);
    float t = p.life > 0 ? 2.0f * float(p.age) / float(p.life) : 1.0f;
    p.alpha = t < 1 ? (1 - t) * type.alpha[0] + t * type.alpha[1]
                    : (2 - t) * type.alpha[1] + (t - 1) * type.alpha[2];
}

// The life, motion and looks of each particle in one pass, the dead removed
// as it goes, live ones keeping their order. No particle reads another, and
// the particles spawned during the pass are added after the last and visited
// in turn (the count is read again every time), so each particle ends as a
// pass of life over all, then of motion and then of looks would leave it.
void UpdateParticles(int32_t index, ParticleSystem& system)
{
    UpdateSpawner spawner(index, system);
    ParticleHeading gravity;
    int32_t kept = 0;
    for (int32_t i = 0; i < system.count; ++i)
    {
        const ParticleType* type = ParticleType_Data(system.particles[size_t(i)].type);
        if (!LiveOneStep(spawner, system.particles[size_t(i)], type)) continue;
        Particle& p = system.particles[size_t(i)];
        if (type != nullptr)
        {
            Move(*type, p, gravity);
            UpdateLooks(*type, p);
        }
        if (i != kept) system.particles[size_t(kept)] = p;
        ++kept;
    }
    system.count = kept;
}

void Create(const char* name, int32_t index, float x, float y, int32_t type, int32_t number,
            const uint32_t* colour)
{
    ParticleSystem* system = ParticleSystem_Data(index);
    if (system == nullptr)
    {
        g_RunnerLog->Output("%s :: particle system does not exist!\n", name);
        return;
    }
    if (!ParticleType_Exists(type))
    {
        g_RunnerLog->Output("%s :: particle type does not exist!\n", name);
        return;
    }
    AppendParticles(*system, x, y, type, number, colour);
}

void ReleaseShapeTextures()
{
    for (D3DTextureRecord*& texture : g_Particles.shapeTextures)
    {
        if (texture != nullptr) GR_D3DTexture_Delete(texture);
        texture = nullptr;
    }
}

} // namespace

float Particle_Wiggle(const Particle& p, int32_t k, int32_t m, float q)
{
    float u = float((p.age + p.seed * k) % m) / q;
    return (u <= 2 ? u : 4 - u) - 1;
}

void Particle_Spawn(float x, float y, int32_t typeIndex, Particle& p)
{
    const ParticleType* type = ParticleType_Data(typeIndex);
    if (type == nullptr) return;
    p.alive = true;
    p.type = typeIndex;
    p.x = p.xPrevious = x;
    p.y = p.yPrevious = y;
    p.speed = Particle_Random(type->speedMin, type->speedMax, PARTICLE_DISTRIBUTION_LINEAR);
    p.direction = Particle_Random(type->directionMin, type->directionMax, PARTICLE_DISTRIBUTION_LINEAR);
    p.orientation = Particle_Random(type->orientationMin, type->orientationMax, PARTICLE_DISTRIBUTION_LINEAR);
    p.life =
        LifeSteps(Particle_Random(float(type->lifeMin), float(type->lifeMax), PARTICLE_DISTRIBUTION_LINEAR));
    p.age = 0;
    ComputeColour(*type, p);
    p.alpha = type->alpha[0];
    p.size = Particle_Random(type->sizeMin, type->sizeMax, PARTICLE_DISTRIBUTION_LINEAR);
    p.startFrame = type->random ? int32_t(Random_IntBelow(10000)) : 0;
    p.seed = int32_t(Random_IntBelow(100000));
}

void Particles_Create(int32_t system, float x, float y, int32_t type, int32_t number)
{
    Create("part_particles_create", system, x, y, type, number, nullptr);
}

void Particles_CreateColour(int32_t system, float x, float y, int32_t type, uint32_t colour, int32_t number)
{
    Create("part_particles_create", system, x, y, type, number, &colour);
}

void Particles_Clear(int32_t index)
{
    WithSystem(index,
               [](ParticleSystem& s)
               {
                   s.particles.clear();
                   s.particles.shrink_to_fit();
                   s.count = 0;
               });
}

int32_t Particles_Count(int32_t index)
{
    const ParticleSystem* system = ParticleSystem_Data(index);
    return system != nullptr ? system->count : 0;
}

int32_t ParticleSystem_Create()
{
    return ParticleTable_Add(g_Particles.systems);
}

ParticleSystem* ParticleSystem_Data(int32_t index)
{
    return ParticleTable_Get(g_Particles.systems, index);
}

void ParticleSystem_Clear(int32_t index)
{
    WithSystem(index, ResetSystem);
}

void ParticleSystem_Destroy(int32_t index)
{
    if (ParticleSystem_Data(index) != nullptr) g_Particles.systems[size_t(index)].reset();
}

bool ParticleSystem_Exists(int32_t index)
{
    return ParticleSystem_Data(index) != nullptr;
}

void ParticleSystem_DestroyAll()
{
    g_Particles.systems.clear();
    g_Particles.systems.shrink_to_fit();
}

void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew)
{
    WithSystem(index, [&](ParticleSystem& s) { s.oldToNew = oldToNew; });
}

void ParticleSystem_SetDepth(int32_t index, float depth)
{
    WithSystem(index, [&](ParticleSystem& s) { s.depth = depth; });
}

void ParticleSystem_SetPosition(int32_t index, float x, float y)
{
    WithSystem(index,
               [&](ParticleSystem& s)
               {
                   s.x = x;
                   s.y = y;
               });
}

void ParticleSystem_SetAutoUpdate(int32_t index, bool on)
{
    WithSystem(index, [&](ParticleSystem& s) { s.autoUpdate = on; });
}

void ParticleSystem_SetAutoDraw(int32_t index, bool on)
{
    WithSystem(index, [&](ParticleSystem& s) { s.autoDraw = on; });
}

void ParticleSystem_Update(int32_t index)
{
    ParticleSystem* system = ParticleSystem_Data(index);
    if (system == nullptr) return;
    UpdateParticles(index, *system);
    for (size_t i = 0; i < system->emitters.size(); ++i)
    {
        const ParticleEmitter& emitter = *system->emitters[i];
        if (emitter.inUse && emitter.streamNumber != 0)
            ParticleEmitter_Burst(index, int32_t(i), emitter.streamType, emitter.streamNumber);
    }
}

void ParticleSystem_UpdateAll()
{
    for (size_t i = 0; i < g_Particles.systems.size(); ++i)
        if (g_Particles.systems[i] && g_Particles.systems[i]->autoUpdate) ParticleSystem_Update(int32_t(i));
}

void Particle_FreeAll()
{
    ParticleType_DeleteAll();
    ParticleSystem_DestroyAll();
}

void Particle_CreateShapeTextures()
{
    ReleaseShapeTextures();
    for (int32_t shape = 0; shape < kParticleShapeCount; ++shape)
        g_Particles.shapeTextures[shape] = GR_D3DTexture_CreateEmbedded(shape + 1);
}

void Particle_Shutdown()
{
    Particle_FreeAll();
    ReleaseShapeTextures();
    g_Particles.spawnOverflowLogged = false;
}
