#pragma once
// Fixture of the particle tests: no types, systems or effect systems, the
// particle built-ins registered, and the generator seeded so every draw of
// a test is the same on every run.

#include <gtest/gtest.h>

#include "assets/Effects.h"
#include "assets/ParticleFunctions.h"
#include "assets/Particles.h"
#include "core/BuiltInFunction.h"
#include "lib/Random.h"
#include "support/BuiltInCall.h"

namespace particletest
{

inline void ResetParticles()
{
    Particle_Shutdown();
    g_Effects = EffectContext{};
}

class ParticleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetParticles();
        Random_SetSeed(12345);
        Function_Free();
        InitFunctions_Particle();
    }
    void TearDown() override
    {
        Function_Free();
        ResetParticles();
    }

    // A system and a type; the type's particles live `life` steps.
    void MakeSystemAndType(int32_t life = 100)
    {
        system = ParticleSystem_Create();
        type = ParticleType_Create();
        ParticleType_SetLife(type, life, life);
    }
    const Particle& First() const { return ParticleSystem_Data(system)->particles[0]; }
    void Update(int times)
    {
        for (int i = 0; i < times; ++i)
            ParticleSystem_Update(system);
    }

    int32_t system = -1;
    int32_t type = -1;
};

} // namespace particletest
