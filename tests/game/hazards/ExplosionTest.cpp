// Explosions: what a trigger places, how long each layer lives, and the slag
// a large one throws.

#include "tests/game/lander/LanderFixture.h"

namespace
{

using landertest::LanderFixture;

class ExplosionTest : public LanderFixture
{
};

TEST_F(ExplosionTest, ALargeExplosionsLayersLiveTheirCountedSteps)
{
    // Created between frames, like an end-step creation: the first alarm
    // stage is the next frame's.
    CInstance* trigger = Place(res::oDestroy, 500, 500);
    EXPECT_EQ(Count(res::oExplosionMediumNucleus), 1);
    EXPECT_EQ(Count(res::oExplosionMedium), 1);
    EXPECT_EQ(Count(res::oBlastFade), 1);
    EXPECT_EQ(Count(res::oSlagMedium), 0);
    EXPECT_FLOAT_EQ(Instances(res::oExplosionMediumNucleus)[0]->image_yscale, 1);

    Steps(1); // k + 1
    EXPECT_GE(Count(res::oSlagMedium), 4);
    EXPECT_LE(Count(res::oSlagMedium), 7);

    struct Life
    {
        int object, lastStepAlive;
    } lives[] = {{res::oExplosionMediumNucleus, 10}, {res::oExplosionMedium, 13}, {res::oBlastFade, 25}};
    int step = 1;
    for (const Life& life : lives)
    {
        SCOPED_TRACE(life.object);
        for (; step < life.lastStepAlive; ++step)
            Steps(1);
        EXPECT_EQ(Count(life.object), 1);
        Steps(1);
        ++step;
        EXPECT_EQ(Count(life.object), 0);
    }
    // The slag has gone after its 30 steps; the trigger stays.
    Steps(5);
    EXPECT_EQ(Count(res::oSlagMedium), 0);
    EXPECT_FALSE(trigger->marked);
    EXPECT_EQ(Count(res::oDestroy), 1);
}

TEST_F(ExplosionTest, SmallTriggersMakeTheSameExplosionWithoutClustersOrSlag)
{
    for (int trigger : {res::oDestroySmall, res::oDestroySmaller})
    {
        SCOPED_TRACE(trigger);
        Place(trigger, 300, 300);
        CInstance* nucleus = Instances(res::oExplosionSmallNucleus).back();
        EXPECT_FLOAT_EQ(nucleus->image_xscale, 0.675f);
        EXPECT_FLOAT_EQ(nucleus->image_yscale, 0.675f);
        EXPECT_FLOAT_EQ(Instances(res::oExplosionSmall).back()->image_xscale, 0.111f);
        EXPECT_FLOAT_EQ(Instances(res::oBlastFadeSmall).back()->image_xscale, 1);
        Steps(30);
        EXPECT_EQ(Count(res::oExplosionSmallNucleus), 0);
        EXPECT_EQ(Count(res::oExplosionSmall), 0);
        EXPECT_EQ(Count(res::oBlastFadeSmall), 0);
        EXPECT_EQ(Count(res::oExplosionMediumCluster), 0);
        EXPECT_EQ(Count(res::oSlagMedium), 0);
    }
}

TEST_F(ExplosionTest, AFaintBlastGrowsAndFadesLate)
{
    CInstance* faint = Place(res::oBlastFade, 0, 0);
    const int id = faint->id;
    Steps(25);
    EXPECT_NEAR(faint->image_alpha, 0.07, 1e-5);
    EXPECT_NEAR(faint->image_xscale, 1.5 * std::pow(1.015, 25), 1e-4);
    Steps(1);
    // By id: the record is gone once the blast is destroyed.
    EXPECT_FALSE(CallBuiltIn("instance_exists", {id}).Real() > 0.5);
}

} // namespace
