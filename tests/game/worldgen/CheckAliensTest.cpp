// The hostile-aliens alert: sounded for a caller within 800 pixels (box to
// box) of an alien world's art, and not without one.

#include "tests/game/support/ScriptSpy.h"
#include "tests/game/worldgen/GenerationHarness.h"

namespace
{

class CheckAliensTest : public gametest::GenerationHarness
{
};

TEST_F(CheckAliensTest, TheAlertSoundsWithin800PixelsOfAnAlienWorld)
{
    EnterGenerated(4);
    HeldGeneration();
    CInstance* caller = Create(res::oNodeSpecialEnd, 5000, 20000);
    gametest::ScriptSpy play({"Play"});
    ::Run(res::CheckAliens, caller, caller);
    EXPECT_TRUE(play.Calls().empty()); // no alien world in the room

    CInstance* art = Create(res::oPlanetAlien, 20000, 20000);
    const double far = CallBuiltIn("distance_to_object", {res::oPlanetAlien}, caller, caller).Real();
    for (const auto& [gap, alert] : {std::pair{799.0, true}, std::pair{800.0, false}, std::pair{0.0, true}})
    {
        SCOPED_TRACE(gap);
        Set(caller, BuiltInVar("x"), 5000 + far - gap);
        ASSERT_EQ(CallBuiltIn("distance_to_object", {res::oPlanetAlien}, caller, caller).Real(), gap);
        play.Clear();
        ::Run(res::CheckAliens, caller, caller);
        ASSERT_EQ(play.Calls().size(), alert ? 1u : 0u);
        if (alert)
        {
            EXPECT_EQ(play.Calls()[0].args.at(0).Real(), res::aliens_hostile);
        }
    }
    CallBuiltIn("instance_destroy", {}, art, art);
    play.Clear();
    ::Run(res::CheckAliens, caller, caller);
    EXPECT_TRUE(play.Calls().empty());
}

} // namespace
