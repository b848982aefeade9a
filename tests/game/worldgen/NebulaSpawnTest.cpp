// NebulaSpawn: how many clouds a planet gets and where they are put.

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::image_alpha;
using gamevars::image_angle;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::sprite_index;
using gamevars::xVar;

// Runs the nebula script for a planet and checks how many clouds come out and in what ranges their
// place, size, angle and opacity fall. Both tests go through SpawnClouds, which makes a planet,
// runs the script on it and returns the clouds in the room. The counts hold only if a call starts
// without the clouds of the call before, hence the room is entered anew.
class NebulaSpawnTest : public gametest::PlanetHarness
{
  protected:
    // Clouds of one call for a planet at (12000, 30000) of a 30000 x 60000 room.
    std::vector<CInstance*> SpawnClouds()
    {
        // One game per test: later calls enter the room again.
        if (started_)
            GoToRoomNow(res::gameD);
        else
            EnterRoom(res::gameD);
        started_ = true;
        CInstance* planet =
            NewPlanet(res::oPlanet, res::PlanetInit, 12000, 30000, 1.5, 0, 0, 23, 27, 250, 250, 350, 3);
        ::Run(res::NebulaSpawn, planet, planet, res::sNebulaTan1, res::sNebulaTan2, res::sNebulaTan3,
              res::sNebulaTan4, res::sNebulaTan5, res::sNebulaTan6, res::sNebulaTan7);
        return Instances(res::oNebula);
    }
    // False again for the next test, since the framework builds a new fixture object for each one.
    bool started_ = false;
};

TEST_F(NebulaSpawnTest, CloudsGatherNearThePlanetShiftedTowardsTheRoomCentre)
{
    const std::vector<CInstance*> clouds = SpawnClouds();
    ASSERT_GE(clouds.size(), 2u);
    ASSERT_LE(clouds.size(), 6u);
    for (CInstance* cloud : clouds)
    {
        // The planet is 3000 left of the room's middle (15000) and the shift is 0.3 of that, 900.
        // Vertically it stands at the middle, 30000 of 60000, so nothing is added.
        EXPECT_EQ(Number(cloud, "adjustX"), 900);
        EXPECT_EQ(Number(cloud, "adjustY"), 0);
        // Spread around the shifted point: 12000 + 900 = 12900, give or take 150; yy strays by up
        // to 100.
        EXPECT_GE(Number(cloud, "xx"), 12750);
        EXPECT_LT(Number(cloud, "xx"), 13050);
        EXPECT_GE(Number(cloud, "yy"), 29900);
        EXPECT_LT(Number(cloud, "yy"), 30100);
        EXPECT_EQ(Number(cloud, xVar), static_cast<float>(Number(cloud, "xx")));
        EXPECT_GE(Number(cloud, "dist"), 0.25);
        EXPECT_LT(Number(cloud, "dist"), 0.35);
        EXPECT_GE(Number(cloud, image_xscale), 2.5);
        EXPECT_LT(Number(cloud, image_xscale), 6);
        EXPECT_EQ(Number(cloud, image_yscale), Number(cloud, image_xscale));
        EXPECT_GE(Number(cloud, image_angle), -15);
        EXPECT_LT(Number(cloud, image_angle), 15);
        EXPECT_GE(Number(cloud, image_alpha), 0.05);
        EXPECT_LT(Number(cloud, image_alpha), 0.2);
        EXPECT_GE(Number(cloud, sprite_index), res::sNebulaTan1);
        EXPECT_LE(Number(cloud, sprite_index), res::sNebulaTan7);
    }
}

TEST_F(NebulaSpawnTest, PhonesWithSmallDisplaysGetNoClouds)
{
    constexpr int32_t kWindows = 0, kIos = 3, kAndroid = 4;
    const struct
    {
        int32_t system;
        int32_t height;
        bool clouds;
    } cases[] = {{kAndroid, 1024, false},
                 {kIos, 768, false},
                 {kAndroid, 1025, true},
                 {kIos, 2048, true},
                 {kWindows, 600, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.system);
        SCOPED_TRACE(c.height);
        // System and height must be set before the script runs in SpawnClouds. The limit lies
        // between 1024 and 1025, and Windows gets clouds even at 600.
        SetOSType(c.system);
        SetDisplaySize(1920, c.height);
        const size_t made = SpawnClouds().size();
        if (c.clouds)
        {
            EXPECT_GE(made, 2u);
            EXPECT_LE(made, 6u);
        }
        else
            EXPECT_EQ(made, 0u);
    }
}

} // namespace
