// The built-in effects: what one effect makes and where, and what clearing
// them keeps. Without a run room the effects run at 30 steps a second.

#include <gtest/gtest.h>

#include "tests/assets/ParticleTestSupport.h"

namespace
{

using particletest::ParticleTest;

TEST_F(ParticleTest, AnExplosionMakesTwentySparksAndOneBlackSmoke)
{
    // The arguments are kind, x, y, size and colour. Everything lands in the system above, so the
    // one below must stay empty.
    CallBuiltIn("effect_create_above", {EFFECT_EXPLOSION, 40, 50, 1, 0x00FF00});
    EXPECT_EQ(Particles_Count(g_Effects.below), 0);
    ASSERT_EQ(Particles_Count(g_Effects.above), 21);
    const ParticleSystem& above = *ParticleSystem_Data(g_Effects.above);
    EXPECT_EQ(above.depth, -100000.0f);
    EXPECT_EQ(ParticleSystem_Data(g_Effects.below)->depth, 100000.0f);
    for (int32_t i = 0; i < 21; ++i)
    {
        // The 20 sparks come first and take the colour passed in; the smoke is made last, at index
        // 20, and is black whatever the colour.
        EXPECT_EQ(above.particles[size_t(i)].colour, i < 20 ? 0x00FF00u : 0u) << i;
        EXPECT_EQ(above.particles[size_t(i)].x, 40.0f);
    }
    // The medium spark type at F = 1.
    const ParticleType& spark = *ParticleType_Data(g_Effects.types[2]);
    EXPECT_EQ(spark.lifeMin, 12);
    EXPECT_EQ(spark.lifeMax, 17);
    EXPECT_FLOAT_EQ(spark.speedMin, 4);
}

TEST_F(ParticleTest, EffectsMakeTheirParticlesBySize)
{
    // Most kinds make one particle at the sizes tried, while fireworks, smoke and rain make more.
    // Size 7 still makes snow, 3 particles of it, and the unknown kinds 12 and -1 make none.
    struct Case
    {
        int32_t kind, size, particles;
    } cases[] = {
        {EFFECT_RING, 0, 1},
        {EFFECT_ELLIPSE, 2, 1},
        {EFFECT_FIREWORK, 0, 75},
        {EFFECT_FIREWORK, 2, 250},
        {EFFECT_SMOKE, 1, 11},
        {EFFECT_SMOKEUP, 2, 16},
        {EFFECT_STAR, 0, 1},
        {EFFECT_SPARK, 1, 1},
        {EFFECT_FLARE, 2, 1},
        {EFFECT_CLOUD, 1, 1},
        {EFFECT_RAIN, 2, 9},
        {EFFECT_SNOW, 0, 1},
        {EFFECT_SNOW, 7, 3},
        {12, 1, 0},
        {-1, 1, 0},
    };
    for (const Case& c : cases)
    {
        // All cases share the system below, so without clearing, each count would include the
        // particles of the cases before it.
        Effect_Clear();
        Effect_Create(true, c.kind, 100, 100, c.size, 0xFFFFFF);
        EXPECT_EQ(Particles_Count(g_Effects.below), c.particles) << c.kind << " size " << c.size;
    }
    // Every small star is 0.4: its size range is empty.
    Effect_Clear();
    Effect_Create(true, EFFECT_STAR, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(ParticleSystem_Data(g_Effects.below)->particles[0].size, 0.4f);
}

TEST_F(ParticleTest, SmokeIsScatteredAroundThePlace)
{
    Effect_Create(false, EFFECT_SMOKE, 100, 200, 2, 0);
    const ParticleSystem& above = *ParticleSystem_Data(g_Effects.above);
    for (int32_t i = 0; i < above.count; ++i)
    {
        // Size 2 scatters the smoke up to 30 to either side of (100, 200) on both axes; the lower
        // bound can be reached, the upper cannot.
        EXPECT_GE(above.particles[size_t(i)].x, 70.0f);
        EXPECT_LT(above.particles[size_t(i)].x, 130.0f);
        EXPECT_GE(above.particles[size_t(i)].y, 170.0f);
        EXPECT_LT(above.particles[size_t(i)].y, 230.0f);
    }
}

TEST_F(ParticleTest, ClearingEffectsKeepsTheSystemsAndTypes)
{
    Effect_Create(false, EFFECT_RING, 0, 0, 1, 0);
    Effect_Create(true, EFFECT_RING, 0, 0, 1, 0);
    // The ids are kept from before the clearing, so that the last checks can tell reuse from
    // making anew: a second ring must go into the same system with the same type.
    const int32_t above = g_Effects.above, below = g_Effects.below, ring = g_Effects.types[7];
    CallBuiltIn("effect_clear");
    EXPECT_EQ(Particles_Count(above), 0);
    EXPECT_EQ(Particles_Count(below), 0);
    EXPECT_TRUE(ParticleSystem_Exists(above));
    EXPECT_TRUE(ParticleSystem_Exists(below));
    EXPECT_TRUE(ParticleType_Exists(ring));
    Effect_Create(false, EFFECT_RING, 0, 0, 1, 0);
    EXPECT_EQ(g_Effects.above, above);
    EXPECT_EQ(g_Effects.types[7], ring);
}

TEST_F(ParticleTest, WhatIsFreedIsMadeAgainByTheNextEffect)
{
    Effect_Create(false, EFFECT_RING, 0, 0, 1, 0);
    Particle_FreeAll();
    // Freeing everything must also reset this flag, or the next effect would rely on types that no
    // longer exist.
    EXPECT_FALSE(g_Effects.typesMade);
    Effect_Create(false, EFFECT_RING, 0, 0, 1, 0);
    EXPECT_TRUE(g_Effects.typesMade);
    // Just the new ring is counted: the first one went with its system.
    EXPECT_EQ(Particles_Count(g_Effects.above), 1);
}

} // namespace
