// Emitters: where bursts put their particles, streams, and slot reuse.

#include <gtest/gtest.h>

#include <cmath>

#include "assets/ParticleEmitter.h"
#include "tests/assets/ParticleTestSupport.h"

namespace
{

// Checks emitters by what they add to their system's particle array. Burst tests give the emitter
// a region, spawn into it and hold each particle's position against the equation of the shape;
// stream and slot tests look at counts and emitter records instead. An emitter is named by its
// system and its slot in it, so the fixture makes the system first, and its own emitter takes slot
// 0.
class ParticleEmitterTest : public particletest::ParticleTest
{
  protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        MakeSystemAndType();
        emitter = ParticleEmitter_Create(system);
    }
    // A reference into the system's vector, so it must be taken afresh after anything that may add
    // particles; the index is not checked.
    const Particle& At(int32_t i) const { return ParticleSystem_Data(system)->particles[size_t(i)]; }
    int32_t emitter = -1;
};

TEST_F(ParticleEmitterTest, AnEllipseBurstPutsEveryParticleInsideTheEllipse)
{
    for (int32_t distribution : {0, 1, 2})
    {
        Particles_Clear(system);
        CallBuiltIn("part_emitter_region", {system, emitter, 0, 100, 0, 50, 1, distribution});
        CallBuiltIn("part_emitter_burst", {system, emitter, type, 100});
        ASSERT_EQ(Particles_Count(system), 100) << distribution;
        for (int32_t i = 0; i < 100; ++i)
        {
            // The region 0..100 by 0..50 has its centre at (50, 25) and radii of 50 and 25; scaled
            // by these, the ellipse becomes the unit circle.
            const float dx = (At(i).x - 50) / 50, dy = (At(i).y - 25) / 25;
            EXPECT_LE(dx * dx + dy * dy, 1.0f + 1e-5f) << distribution << ": " << At(i).x << ", " << At(i).y;
        }
    }
}

TEST_F(ParticleEmitterTest, ALineRegionPutsEveryParticleOnTheLine)
{
    for (int32_t distribution : {0, 2})
    {
        Particles_Clear(system);
        ParticleEmitter_Region(system, emitter, 0, 100, 0, 50, PARTICLE_EMITTER_LINE, distribution);
        ParticleEmitter_Burst(system, emitter, type, 50);
        ASSERT_EQ(Particles_Count(system), 50);
        for (int32_t i = 0; i < 50; ++i)
        {
            // The line runs from corner (0, 0) to corner (100, 50), hence y = x / 2.
            EXPECT_NEAR(At(i).y, At(i).x / 2, 1e-4) << distribution;
            EXPECT_GE(At(i).x, 0.0f);
            EXPECT_LT(At(i).x, 100.0f);
        }
    }
}

TEST_F(ParticleEmitterTest, ADiamondBurstStaysInsideTheDiamond)
{
    ParticleEmitter_Region(system, emitter, -10, 10, -10, 10, PARTICLE_EMITTER_DIAMOND, 0);
    ParticleEmitter_Burst(system, emitter, type, 100);
    ASSERT_EQ(Particles_Count(system), 100);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_LE(std::fabs(At(i).x) + std::fabs(At(i).y), 10.0f + 1e-4f);
}

TEST_F(ParticleEmitterTest, ANegativeBurstMakesAtMostOne)
{
    ParticleEmitter_Burst(system, emitter, type, -1);
    EXPECT_EQ(Particles_Count(system), 1); // chance 1 in 1
    // A burst of -5 makes one particle with a chance of 1 in 5, so fifty of them add about ten to
    // the one already there; the bounds leave wide room around 11.
    for (int i = 0; i < 50; ++i)
        ParticleEmitter_Burst(system, emitter, type, -5);
    EXPECT_GT(Particles_Count(system), 1);
    EXPECT_LT(Particles_Count(system), 30);
}

TEST_F(ParticleEmitterTest, AStreamEmitsEveryUpdateUntilItsEmitterIsDestroyed)
{
    ParticleEmitter_Stream(system, emitter, type, 3);
    Update(2);
    EXPECT_EQ(Particles_Count(system), 6);
    ParticleEmitter_Destroy(system, emitter);
    Update(1);
    EXPECT_EQ(Particles_Count(system), 6);
}

TEST_F(ParticleEmitterTest, ADestroyedEmittersSlotIsHandedOutAgain)
{
    const int32_t second = ParticleEmitter_Create(system);
    EXPECT_EQ(second, emitter + 1);
    // Leaves a mark in the slot: were the old record handed out again as it was, its stream number
    // would be 4 and not 0.
    ParticleEmitter_Stream(system, emitter, type, 4);
    CallBuiltIn("part_emitter_destroy", {system, emitter});
    EXPECT_EQ(CallBuiltIn("part_emitter_exists", {system, emitter}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("part_emitter_create", {system}).Real(), double(emitter));
    EXPECT_TRUE(ParticleEmitter_Exists(system, emitter));
    EXPECT_EQ(ParticleSystem_Data(system)->emitters[size_t(emitter)]->streamNumber, 0); // a fresh emitter
    EXPECT_EQ(ParticleSystem_Data(system)->emitters.size(), 2u);
}

TEST_F(ParticleEmitterTest, EmittersOfAMissingSystemDoNotExist)
{
    ParticleSystem_Destroy(system);
    EXPECT_FALSE(ParticleEmitter_Exists(system, emitter));
    EXPECT_EQ(ParticleEmitter_Create(system), -1);
    ParticleEmitter_Burst(system, emitter, type, 5); // nothing happens
    EXPECT_EQ(Particles_Count(system), 0);
}

} // namespace
