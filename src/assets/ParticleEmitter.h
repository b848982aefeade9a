// Particle emitters: regions of a particle system that create particles once
// (a burst) or every step of the system (a stream). An emitter is referred to
// by its index in its system; a destroyed emitter's slot is handed out again.
// Every operation does nothing (or answers false, -1) for a system that does
// not exist or an emitter index that is out of range or not in use.
#pragma once

#include <cstdint>

// Region shapes (ps_shape_*).
enum ParticleEmitterShape : int32_t
{
    PARTICLE_EMITTER_RECTANGLE = 0,
    PARTICLE_EMITTER_ELLIPSE = 1,
    PARTICLE_EMITTER_DIAMOND = 2,
    PARTICLE_EMITTER_LINE = 3,
};

int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_Region(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                            int32_t shape, int32_t distribution);
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number);
// number particles of the type inside the region now; -k: one with chance 1 in k.
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
