// A whole flight start: the game's own room, controller and planets.

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"

namespace
{

class LanderFlightTest : public gametest::GameHarness
{
};

// The room's start-planet spawner makes the home planet below the ship's
// start; left alone, the ship falls onto it and comes to rest there.
TEST_F(LanderFlightTest, WithoutInputTheShipComesToRestOnTheStartPlanet)
{
    Start();
    SetGlobal("game", 1.0);
    SetGlobal("points", 0.0);
    GoToRoomNow(res::gameA);
    Steps(300);
    const std::vector<CInstance*> landers = Instances(res::oLander);
    ASSERT_EQ(landers.size(), 1u);
    CInstance* lander = landers[0];
    EXPECT_EQ(Real(Var(lander, InstanceVar("landed"))), 1);
    EXPECT_FLOAT_EQ(lander->speed, 0);
    EXPECT_EQ(Real(GetOf(res::oController, InstanceVar("hull"))), 250);
    EXPECT_EQ(Real(Global("points")), 0);
    EXPECT_EQ(Real(Var(lander, InstanceVar("landsound"))), 1); // no landing sound played
}

} // namespace
