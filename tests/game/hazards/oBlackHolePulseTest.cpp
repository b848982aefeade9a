// The black hole's pulse and the comet's dust: their lifetimes, and the
// pilot's remark at the first touch of a pulse.

#include "tests/game/hazards/HazardFixture.h"
#include "tests/game/support/ScriptSpy.h"

// Checks the pulse and the comet dust partly by stepping the room and partly by calling the
// collision event directly. Lifetimes are pinned from both sides: the instance must exist after
// one number of steps and be gone a step later. The remark is tested without any step, with two
// touches in a row and a spy that records the scripts they run.
void qbl_Object_oBlackHolePulse_Collision_15(CInstance* self, CInstance* other);

namespace
{

class BlackHolePulseTest : public hazardtest::HazardFixture
{
  protected:
    // Looks the instance up by id, because its pointer may no longer be valid once the room has
    // deleted it.
    bool Alive(int id) { return CallBuiltIn("instance_exists", {id}).Real() > 0.5; }
};

TEST_F(BlackHolePulseTest, APulseLives433StepsAndFadesIn)
{
    CInstance* pulse = Place(res::oBlackHolePulse, kStartX, kStartY);
    const int id = pulse->id;
    EXPECT_EQ(pulse->image_xscale, 12);
    EXPECT_EQ(pulse->image_alpha, 0);
    Steps(118);
    EXPECT_NEAR(pulse->image_alpha, 1, 1e-5);
    Steps(432 - 118);
    // 118 and 314 steps make 432, the last count at which the pulse exists; the next step is the
    // 433rd.
    ASSERT_TRUE(Alive(id));
    Steps(1);
    EXPECT_FALSE(Alive(id));
}

TEST_F(BlackHolePulseTest, OnlyTheFirstTouchBringsTheRemark)
{
    CInstance* lander = PlaceLander();
    CInstance* pulse = Place(res::oBlackHolePulse, kStartX, kStartY);
    SetVar(controller, "tutblackhole", 1);
    gametest::ScriptSpy spy({"PlayUI", "DialogFirstBlackHole"});
    qbl_Object_oBlackHolePulse_Collision_15(pulse, lander);
    // The first touch has set tutblackhole back to 0, so this one must run neither script.
    qbl_Object_oBlackHolePulse_Collision_15(pulse, lander);
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"PlayUI", "DialogFirstBlackHole"}));
    EXPECT_EQ(Real(spy.Calls()[0].args[0]), res::near_black_hole);
    EXPECT_EQ(Stock("tutblackhole"), 0);
    EXPECT_FALSE(pulse->marked);
}

TEST_F(BlackHolePulseTest, CometDustShrinksAwayByItsSize)
{
    struct Case
    {
        // Dust at scale 0.01 goes in its first step, while 0.4 lasts through 76 and goes in the
        // 77th.
        float scale;
        int lastStepAlive;
    } cases[] = {{0.01f, 0}, {0.4f, 76}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        CInstance* dust = Place(res::oCometParticle, kStartX, kStartY);
        dust->SetImageXScale(c.scale);
        dust->SetImageYScale(c.scale);
        const int id = dust->id;
        Steps(c.lastStepAlive);
        EXPECT_TRUE(Alive(id));
        Steps(1);
        EXPECT_FALSE(Alive(id));
    }
}

} // namespace
