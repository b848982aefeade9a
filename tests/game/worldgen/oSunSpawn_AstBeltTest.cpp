// A belt sun: the sun's record and picture, sixty huge asteroids set up to
// circle it, each tied to its own sun, and the spawner left in the room.

#include <set>
#include <vector>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::alarm;
using gamevars::image_alpha;
using gamevars::image_speed;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::xVar;
using gamevars::yVar;

// Gives each test a fresh room. The sun, its picture and the asteroids are all there when the
// spawner's Create returns, so start values can be read before any step changes them.
class SunSpawnTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
    }
};

TEST_F(SunSpawnTest, TheSunCarriesTheBeltSunsRecordAndItsPicture)
{
    CInstance* spawner = Create(res::oSunSpawn_AstBelt, 300, 300);
    EXPECT_EQ(Instances(res::oSunSpawn_AstBelt), std::vector<CInstance*>{spawner});
    const std::vector<CInstance*> suns = Instances(res::oSun);
    ASSERT_EQ(suns.size(), 1u);
    CInstance* sun = suns[0];
    EXPECT_EQ(Number(sun, xVar), 300);
    EXPECT_EQ(Number(sun, yVar), 300);
    const struct
    {
        const char* name;
        double value;
    } record[] = {
        {"planetsize", 3.5}, {"planetscale", 3.5}, {"mass", 0},     {"mass1", 50000}, {"tr", 130},
        {"tg", 0},           {"tb", 35},           {"resource", 0}, {"fuel", 0},      {"oxygen", 0}};
    for (const auto& field : record)
        EXPECT_EQ(Number(sun, field.name), field.value) << field.name;
    EXPECT_EQ(Number(sun, image_xscale), 3.5);
    EXPECT_EQ(Number(sun, image_yscale), 3.5);
    EXPECT_EQ(Number(sun, image_alpha), 1);
    // Start values of the timers, read before a step has counted them down.
    EXPECT_EQ(Number(sun, alarm, 0), 10);
    EXPECT_EQ(Number(sun, alarm, 8), 1);

    const std::vector<CInstance*> art = Instances(res::oSunArt);
    ASSERT_EQ(art.size(), 1u);
    EXPECT_EQ(Number(art[0], xVar), 300);
    EXPECT_EQ(Number(art[0], yVar), 300);
    EXPECT_EQ(Number(art[0], image_xscale), 3.5);
    EXPECT_EQ(Number(art[0], image_yscale), 3.5);

    // Runs past both of the sun's timers checked above, 10 and 1 steps, to show that the spawner
    // stays and that no second one appears.
    Steps(30);
    EXPECT_EQ(Instances(res::oSunSpawn_AstBelt), std::vector<CInstance*>{spawner});
}

TEST_F(SunSpawnTest, SixtyAsteroidsEachOnItsOwnOrbitProtectedFromTheSunAtFirst)
{
    Create(res::oSunSpawn_AstBelt, 300, 300);
    CInstance* sun = Instances(res::oSun).at(0);
    const std::vector<CInstance*> asteroids = Instances(res::oSpaceJunkHuge);
    ASSERT_EQ(asteroids.size(), 60u);
    // A set keeps equal values once, so 60 entries at the end mean that no two asteroids share an
    // orbit radius.
    std::set<double> radii;
    for (CInstance* rock : asteroids)
    {
        const double radius = Number(rock, "orbit_radius");
        radii.insert(radius);
        EXPECT_GE(radius, 1600);
        EXPECT_LT(radius, 2050);
        EXPECT_GE(Number(rock, "orbit_angle"), 0);
        EXPECT_LT(Number(rock, "orbit_angle"), 360);
        EXPECT_GE(Number(rock, "orbit_speed"), 0.05);
        EXPECT_LT(Number(rock, "orbit_speed"), 0.07);
        EXPECT_GE(Number(rock, "rot"), -1.5);
        EXPECT_LT(Number(rock, "rot"), 1.5);
        const struct
        {
            const char* name;
            double value;
        } fixed[] = {{"grav", 1},       {"untouched", 1}, {"isvisible", 0},
                     {"candestroy", 0}, {"burnup", 0},    {"canhit", 1}};
        for (const auto& field : fixed)
            EXPECT_EQ(Number(rock, field.name), field.value) << field.name;
        // Held as the sun's id, not as a pointer.
        EXPECT_EQ(Number(rock, "sun"), sun->id);
        // An asteroid starts on the sun's own position, although its orbit radius is at least
        // 1600; candestroy is 0 during this time.
        EXPECT_EQ(Number(rock, xVar), 300);
        EXPECT_EQ(Number(rock, yVar), 300);
        EXPECT_EQ(Number(rock, image_speed), 0);
        // These timers run out on the first step, while alarm 5 waits for 68.
        for (int timer : {1, 3, 4})
            EXPECT_EQ(Number(rock, alarm, timer), 1) << timer;
        EXPECT_EQ(Number(rock, alarm, 5), 68);
        EXPECT_GE(Number(rock, alarm, 6), 1);
        EXPECT_LE(Number(rock, alarm, 6), 2);
    }
    EXPECT_EQ(radii.size(), 60u);
}

// The second spawner stands 120 px from the first. Its asteroids start at distance 0 from their
// own sun and 120 from the other, so picking simply the first sun in the room would fail here.
TEST_F(SunSpawnTest, AsteroidsBelongToTheSunNearestTheirSpawner)
{
    Create(res::oSunSpawn_AstBelt, 300, 300);
    Create(res::oSunSpawn_AstBelt, 420, 300);
    const std::vector<CInstance*> suns = Instances(res::oSun);
    ASSERT_EQ(suns.size(), 2u);
    const std::vector<CInstance*> asteroids = Instances(res::oSpaceJunkHuge);
    ASSERT_EQ(asteroids.size(), 120u);
    // Relies on creation order: asteroids 0 to 59 come from the first spawner and 60 to 119 from
    // the second.
    for (size_t k = 0; k < asteroids.size(); ++k)
        EXPECT_EQ(Number(asteroids[k], "sun"), suns[k < 60 ? 0 : 1]->id) << k;
}

} // namespace
