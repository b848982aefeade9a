/*
 * Keeps the emitters of each particle system and turns their regions into particle positions.
 * Public calls resolve their indices to a record first, and then change that record or create
 * particles from it. Streams are only recorded here, while bursts create their particles at once,
 * each at its own random point.
 */
#include "assets/ParticleEmitter.h"

#include <cmath>
#include <limits>

#include "assets/Particles.h"
#include "core/Console.h"
#include "lib/Random.h"

namespace
{

// Slots are dereferenced without a null test, so every slot in the list has to hold an emitter,
// used or not.
ParticleEmitter* EmitterOf(int32_t system, int32_t emitter)
{
    ParticleSystem* s = ParticleSystem_Data(system);
    if (s == nullptr || emitter < 0 || size_t(emitter) >= s->emitters.size()) return nullptr;
    ParticleEmitter* e = s->emitters[size_t(emitter)].get();
    return e->inUse ? e : nullptr;
}

void ClearEmitter(ParticleEmitter& emitter)
{
    emitter = ParticleEmitter{};
    // The reset covers inUse too, so it has to be set again afterwards.
    emitter.inUse = true;
}

// A point of the region drawn by the emitter's distribution and shape.
void RegionPoint(const ParticleEmitter& e, float& x, float& y)
{
    // Points outside the shape are thrown away and drawn again, which keeps the spread inside it
    // undistorted. With uniform u and v the ellipse keeps about 79 percent of them and the diamond
    // half.
    for (;;)
    {
        float u = Particle_Random(0, 1, e.distribution);
        float v = Particle_Random(0, 1, e.distribution);
        // One coordinate gathers at the edges, the other is uniform.
        if (e.distribution == PARTICLE_DISTRIBUTION_INVGAUSSIAN && e.shape != PARTICLE_EMITTER_LINE)
        {
            if (Random_Real(1) < 0.5)
                u = float(Random_Real(1));
            else
                v = float(Random_Real(1));
        }
        float du = u - 0.5f, dv = v - 0.5f;
        // 0.25 is the squared radius of a circle of radius 0.5: u = v = 0.9 gives 0.16 + 0.16 =
        // 0.32 and is rejected.
        if (e.shape == PARTICLE_EMITTER_ELLIPSE && du * du + dv * dv > 0.25f) continue;
        if (e.shape == PARTICLE_EMITTER_DIAMOND && std::fabs(du) + std::fabs(dv) > 0.5f) continue;
        // One parameter for both axes puts the point on the diagonal from (xMin, yMin) to (xMax,
        // yMax).
        if (e.shape == PARTICLE_EMITTER_LINE) v = u;
        x = e.xMin + (e.xMax - e.xMin) * u;
        y = e.yMin + (e.yMax - e.yMin) * v;
        return;
    }
}

} // namespace

int32_t ParticleEmitter_Create(int32_t system)
{
    ParticleSystem* s = ParticleSystem_Data(system);
    if (s == nullptr) return -1;
    size_t slot = 0;
    // The lowest free slot is taken, so a destroyed emitter's index can soon mean a new one.
    while (slot < s->emitters.size() && s->emitters[slot]->inUse)
        ++slot;
    // This adds a null pointer, which the next statement has to fill.
    if (slot == s->emitters.size()) s->emitters.emplace_back();
    s->emitters[slot] = std::make_unique<ParticleEmitter>();
    ClearEmitter(*s->emitters[slot]);
    return int32_t(slot);
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter)
{
    // The slot stays in the list so that the other emitters keep their indices.
    if (ParticleEmitter* e = EmitterOf(system, emitter)) e->inUse = false;
}

void ParticleEmitter_DestroyAll(int32_t system)
{
    if (ParticleSystem* s = ParticleSystem_Data(system))
    {
        // Indices start again from 0 after this.
        s->emitters.clear();
        s->emitters.shrink_to_fit();
    }
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter)
{
    return EmitterOf(system, emitter) != nullptr;
}

void ParticleEmitter_Clear(int32_t system, int32_t emitter)
{
    if (ParticleEmitter* e = EmitterOf(system, emitter)) ClearEmitter(*e);
}

// Values are stored unchecked. Reversed bounds still work, as points are interpolated between
// them, and an unknown shape acts as a rectangle.
void ParticleEmitter_Region(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                            int32_t shape, int32_t distribution)
{
    ParticleEmitter* e = EmitterOf(system, emitter);
    if (e == nullptr) return;
    e->xMin = xMin;
    e->xMax = xMax;
    e->yMin = yMin;
    e->yMax = yMax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number)
{
    // Only a missing system is logged; a missing emitter is passed over silently.
    if (!ParticleSystem_Exists(system))
    {
        g_RunnerLog->Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    ParticleEmitter* e = EmitterOf(system, emitter);
    if (e == nullptr) return;
    e->streamType = type;
    e->streamNumber = number;
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number)
{
    const ParticleEmitter* e = EmitterOf(system, emitter);
    if (e == nullptr) return;
    if (number < 0)
    {
        // The lowest integer has no positive counterpart, so negating it would overflow.
        int32_t chance =
            number == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -number;
        if (Random_IntBelow(chance) != 0) return;
        number = 1;
    }
    ParticleSystem& s = *ParticleSystem_Data(system);
    // Room for the whole burst is made once. The list may be longer than count, which marks the
    // particles in use.
    if (s.particles.size() < size_t(s.count) + size_t(number))
        s.particles.resize(size_t(s.count) + size_t(number));
    const ParticleEmitter region = *e;
    for (int32_t i = 0; i < number; ++i)
    {
        float x = 0, y = 0;
        RegionPoint(region, x, y);
        Particles_Create(system, x, y, type, 1);
    }
}
