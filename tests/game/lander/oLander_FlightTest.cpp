// A whole flight start: the game's own room, controller and planets.

#include "game/GameUnit.h"
#include "tests/game/support/GameHarness.h"

namespace
{

class LanderFlightTest : public gametest::GameHarness
{
};

// Waits for the start planet's spawner (oPlanetSpawnBase's Create, which
// makes the home planet through PlanetInitBase): without it the room holds no
// planet, so the ship falls nowhere and never lands. The controller, the
// lander and the planets' own units are all real already.
TEST_F(LanderFlightTest, DISABLED_WithoutInputTheShipComesToRestOnTheStartPlanet)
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
