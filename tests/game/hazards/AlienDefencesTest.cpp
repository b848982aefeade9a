// The placing scripts of alien planets' defences: ships dropped around the
// caller, and gun bases with their turrets standing on a planet's rim.

#include <cmath>
#include <numbers>
#include <vector>

#include "lib/Random.h"
#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::direction;
using gamevars::image_angle;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::xVar;
using gamevars::yVar;

// The placing scripts are run directly with a planet as their caller, and what they create is
// measured as an offset from that planet's centre. Ship placement is random, so it is tested both
// by bounds over repeated runs and by replaying the same seed. Base placement is exact and depends
// on the rim size written to the planet beforehand. Since y grows downwards, a bearing of 90 gives
// a negative vertical offset.
constexpr double kCentreX = 5000;
constexpr double kCentreY = 5000;

// The caller is created anew for each test, once the room is entered, and it stands at the centre
// from which Dx and Dy measure.
class AlienDefencesTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        caller_ = Create(res::oPlanet, kCentreX, kCentreY);
    }

    // The caller as a planet whose rim lies 256 x planetscale px out, as planet
    // initialisation leaves it for the base scripts.
    CInstance* RimPlanet(double planetscale)
    {
        Var(caller_, InstanceVar("planetscale")) = ScriptValue::Real(planetscale);
        Var(caller_, InstanceVar("planetsprite")) = ScriptValue::Real(256);
        return caller_;
    }

    // The one instance of an object, failing when there is not exactly one.
    CInstance* Only(int object)
    {
        // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a wrong
        // count is recorded and the helper goes on, returning nullptr for none and the first of
        // several.
        const std::vector<CInstance*> found = Instances(object);
        EXPECT_EQ(found.size(), 1u) << "object " << object;
        return found.empty() ? nullptr : found.front();
    }

    static double Dx(CInstance* made) { return Number(made, xVar) - kCentreX; }
    static double Dy(CInstance* made) { return Number(made, yVar) - kCentreY; }

    CInstance* caller_ = nullptr;
};

TEST_F(AlienDefencesTest, EnemyPositionLiesAlongTheGivenBearing)
{
    const struct
    {
        double bearing;
        // The distance runs from 650 to 650 + 800 = 1450, and on these four bearings one
        // coordinate takes all of it while the other stays at zero.
        double dxLow, dxHigh, dyLow, dyHigh;
    } cases[] = {
        {0, 650, 1450, 0, 0},     // straight to the right
        {90, 0, 0, -1450, -650},  // straight above: y decreases
        {180, -1450, -650, 0, 0}, // to the left
        {270, 0, 0, 650, 1450},   // below
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bearing);
        for (int round = 0; round < 10; ++round)
        {
            ::Run(res::SpawnEnemyPosition, caller_, caller_, 650, 800, res::oAlienSmall, c.bearing);
            // Ships from earlier rounds are still in the room, so the last in the list is taken as
            // the new one.
            CInstance* ship = Instances(res::oAlienSmall).back();
            // The slack covers single-precision positions, whose spacing near 5000 is about
            // 0.0005, and the rounding of sines and cosines.
            EXPECT_GE(Dx(ship), c.dxLow - 1e-3);
            EXPECT_LE(Dx(ship), c.dxHigh + 1e-3);
            EXPECT_GE(Dy(ship), c.dyLow - 1e-3);
            EXPECT_LE(Dy(ship), c.dyHigh + 1e-3);
        }
    }
}

TEST_F(AlienDefencesTest, EachCoordinateDrawsItsOwnBearingAndDistanceYFirst)
{
    // The draws the script makes, in its order: y's bearing and extra
    // distance, then x's.
    Random_SetSeed(7);
    // Declarators in one declaration are evaluated from left to right, so the order of these draws
    // is certain. Passing them as arguments of one call would not give that guarantee.
    const double yBearing = Random_Real(360), yExtra = Random_Real(400);
    const double xBearing = Random_Real(360), xExtra = Random_Real(400);
    const double rad = std::numbers::pi / 180;
    // Seeding again makes the script draw the same numbers; any other draw in between would shift
    // them.
    Random_SetSeed(7);
    ::Run(res::SpawnEnemy, caller_, caller_, 300, 400, res::oAlien);
    CInstance* ship = Only(res::oAlien);
    EXPECT_NEAR(Dx(ship), (300 + xExtra) * std::cos(xBearing * rad), 0.01);
    EXPECT_NEAR(Dy(ship), -(300 + yExtra) * std::sin(yBearing * rad), 0.01);

    Random_SetSeed(9);
    // With the bearing given, only two draws remain, one distance for each coordinate, y's again
    // first.
    const double yDistance = 650 + Random_Real(800), xDistance = 650 + Random_Real(800);
    Random_SetSeed(9);
    ::Run(res::SpawnEnemyPosition, caller_, caller_, 650, 800, res::oAlienReaver, 30);
    CInstance* reaver = Only(res::oAlienReaver);
    EXPECT_NEAR(Dx(reaver), xDistance * std::cos(30 * rad), 0.01);
    EXPECT_NEAR(Dy(reaver), -yDistance * std::sin(30 * rad), 0.01);
}

TEST_F(AlienDefencesTest, EnemiesScatterInASquareNotOnARing)
{
    const struct
    {
        double base, extra;
    } cases[] = {{300, 0}, {250, 350}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.extra);
        const double reach = c.base + c.extra;
        bool offTheRing = false;
        for (int round = 0; round < 30; ++round)
        {
            ::Run(res::SpawnEnemy, caller_, caller_, c.base, c.extra, res::oAlienSmallReaver);
            CInstance* ship = Instances(res::oAlienSmallReaver).back();
            EXPECT_LE(std::fabs(Dx(ship)), reach + 1e-3);
            EXPECT_LE(std::fabs(Dy(ship)), reach + 1e-3);
            if (std::fabs(std::hypot(Dx(ship), Dy(ship)) - c.base) > 1) offTheRing = true;
        }
        EXPECT_TRUE(offTheRing);
    }
}

TEST_F(AlienDefencesTest, BasesStandOnTheRimTiedToThePlanetAndCarryTheirTurret)
{
    const struct
    {
        int script, base, gun; // gun -1: an arc turret, which has none
    } kinds[] = {
        {res::SpawnBaseGun, res::oGunBase, res::oGun},
        {res::SpawnBaseGunReaver, res::oGunBaseReaver, res::oGunReaver},
        {res::SpawnBaseSpread, res::oGunBase2, -1},
        {res::SpawnBaseSpreadReaver, res::oGunBase2Reaver, -1},
    };
    const struct
    {
        // The rim distance is 256 * planetscale, so 0.75 gives 192, straight up at 90 degrees. At
        // 225 degrees both offsets are 256 * 0.7071 = 181.02, to the left and down.
        double planetscale, angle, dx, dy;
    } places[] = {{1, 0, 256, 0}, {0.75, 90, 0, -192}, {1, 225, -181.02, 181.02}};
    for (const auto& kind : kinds)
        for (const auto& place : places)
        {
            SCOPED_TRACE(testing::Message() << kind.script << " at " << place.angle);
            // Only accepts exactly one instance, so the bases and turrets of the previous round
            // have to go first. The planet stays and is merely given a new scale.
            for (int object : {res::oGunBase, res::oGunBaseReaver, res::oGunBase2, res::oGunBase2Reaver,
                               res::oGun, res::oGunReaver})
                for (CInstance* old : Instances(object))
                    CallBuiltIn("instance_destroy", {}, old, old);
            Steps(1);
            CInstance* planet = RimPlanet(place.planetscale);
            ::Run(kind.script, planet, planet, place.angle);

            CInstance* base = Only(kind.base);
            ASSERT_NE(base, nullptr);
            EXPECT_NEAR(Dx(base), place.dx, 0.01);
            EXPECT_NEAR(Dy(base), place.dy, 0.01);
            EXPECT_EQ(Number(base, "dirbase"), place.angle);
            EXPECT_EQ(Number(base, "dist"), 256 * place.planetscale);
            EXPECT_EQ(Number(base, "planet"), planet->id);
            // Angles and scales are compared with a tolerance because the built-in ones are held
            // in single precision, where 0.45 is not exact.
            EXPECT_NEAR(Number(base, image_angle), place.angle, 1e-4);
            EXPECT_NEAR(Number(base, direction), place.angle, 1e-4);
            EXPECT_NEAR(Number(base, image_xscale), 0.45, 1e-6);
            EXPECT_NEAR(Number(base, image_yscale), 0.45, 1e-6);

            if (kind.gun < 0)
            {
                EXPECT_TRUE(Instances(res::oGun).empty());
                EXPECT_TRUE(Instances(res::oGunReaver).empty());
                continue;
            }
            CInstance* gun = Only(kind.gun);
            ASSERT_NE(gun, nullptr);
            // The turret must stand on exactly the position the base holds, so no tolerance is
            // allowed.
            EXPECT_EQ(Number(gun, xVar), Number(base, xVar));
            EXPECT_EQ(Number(gun, yVar), Number(base, yVar));
            EXPECT_EQ(Number(gun, "base"), base->id);
            EXPECT_EQ(Number(gun, "dirbase"), place.angle);
            EXPECT_EQ(Number(gun, "dist"), 256 * place.planetscale);
            EXPECT_NEAR(Number(gun, direction), place.angle, 1e-4);
            EXPECT_NEAR(Number(gun, image_xscale), 0.45, 1e-6);
            EXPECT_NEAR(Number(gun, image_yscale), 0.45, 1e-6);
        }
}

} // namespace
