// Alien buildings pick their picture from their own set when they are made;
// five of the thirteen pictures come half as often as the rest.

#include <array>
#include <map>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::sprite_index;

// Each kind of alien building is created 2100 times, and the sprite it holds straight after
// creation is tallied. The tallies are then compared with that kind's own list of thirteen
// pictures, using one shared table of which positions are rare. The room has to be entered before
// anything is created, which the fixture's set-up sees to.
class AlienBuildingTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
    }
};

using Pictures = std::array<int, 13>;

TEST_F(AlienBuildingTest, EachBuildingPicksFromItsOwnSetRarePicturesHalfAsOften)
{
    const struct
    {
        int object;
        // The order matters: position n here is judged by entry n of kRare, so the two must be
        // kept in step.
        Pictures pictures;
    } buildings[] = {
        {res::oAlienBuilding,
         {res::sAlienBuilding1, res::sAlienBuilding2, res::sAlienBuilding3, res::sAlienBuilding4,
          res::sAlienBuilding5, res::sAlienBuilding6, res::sAlienBuilding7, res::sAlienBuilding8,
          res::sAlienBuilding9, res::sAlienBuilding10, res::sAlienBuilding11, res::sAlienBuilding12,
          res::sAlienBuilding13}},
        {res::oAlienBuildingReaver,
         {res::sAlienBuilding1Reaver, res::sAlienBuilding2Reaver, res::sAlienBuilding3Reaver,
          res::sAlienBuilding4Reaver, res::sAlienBuilding5Reaver, res::sAlienBuilding6Reaver,
          res::sAlienBuilding7Reaver, res::sAlienBuilding8Reaver, res::sAlienBuilding9Reaver,
          res::sAlienBuilding10Reaver, res::sAlienBuilding11Reaver, res::sAlienBuilding12Reaver,
          res::sAlienBuilding13Reaver}},
        {res::oAlienBuildingDist,
         {res::sAlienBuilding1b, res::sAlienBuilding2b, res::sAlienBuilding3b, res::sAlienBuilding4b,
          res::sAlienBuilding5b, res::sAlienBuilding6b, res::sAlienBuilding7b, res::sAlienBuilding8b,
          res::sAlienBuilding9b, res::sAlienBuilding10b, res::sAlienBuilding11b, res::sAlienBuilding12b,
          res::sAlienBuilding13b}},
        {res::oAlienBuildingDistReaver,
         {res::sAlienBuilding1bReaver, res::sAlienBuilding2bReaver, res::sAlienBuilding3bReaver,
          res::sAlienBuilding4bReaver, res::sAlienBuilding5bReaver, res::sAlienBuilding6bReaver,
          res::sAlienBuilding7bReaver, res::sAlienBuilding8bReaver, res::sAlienBuilding9bReaver,
          res::sAlienBuilding10bReaver, res::sAlienBuilding11bReaver, res::sAlienBuilding12bReaver,
          res::sAlienBuilding13bReaver}},
    };
    // Eight common pictures take two outcomes each and five rare ones take one: 8 * 2 + 5 = 21
    // outcomes, and 21 * 100 = 2100.
    constexpr int kMade = 2100; // 100 per outcome of the roll
    constexpr std::array<bool, 13> kRare = {false, false, false, false, true, false, false,
                                            true,  false, true,  true,  true, false};
    for (const auto& building : buildings)
    {
        SCOPED_TRACE(building.object);
        std::map<int, int> seen;
        for (int k = 0; k < kMade; ++k)
        {
            CInstance* made = Create(building.object, 100, 100);
            ++seen[static_cast<int>(Number(made, sprite_index))];
            CallBuiltIn("instance_destroy", {}, made, made);
        }
        Steps(1);
        int counted = 0;
        for (size_t n = 0; n < building.pictures.size(); ++n)
        {
            // A picture that never came up reads as 0 from the map and so fails the lower bound.
            const int times = seen[building.pictures[n]];
            counted += times;
            SCOPED_TRACE(n + 1);
            if (kRare[n])
            {
                // About 100 are expected for a rare picture and 200 for a common one. The bounds
                // lie over four standard deviations away (roughly 10 and 13), so chance alone
                // should hardly ever fail them, while a picture with the wrong weight would.
                EXPECT_GT(times, 55);
                EXPECT_LT(times, 145);
            }
            else
            {
                EXPECT_GT(times, 145);
                EXPECT_LT(times, 260);
            }
        }
        // The tallies of the listed pictures must add up to every building made; a sprite from
        // another set would leave the sum short.
        EXPECT_EQ(counted, kMade) << "a picture from outside the set";
    }
}

} // namespace
