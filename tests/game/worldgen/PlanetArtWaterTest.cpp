// The layers of water planets and Planet X: land blocks carrying copies of
// the body's record, mirrored water blocks under them, and the atmosphere.

#include <algorithm>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::alarm;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::xVar;
using gamevars::yVar;

// Runs the two scripts that build a water planet's picture and checks the nine instances they
// leave: four land quarters, four water quarters and an atmosphere. MadeAfter finds them by id and
// sorts them, and the tests then rely on that order, reading land at k, water at k + 4 and the
// atmosphere at 8. The body must therefore be made first and the script run right after it, with
// nothing else created in between.
class PlanetArtWaterTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
    }

    // Every instance of the room made after the body, in the order made.
    std::vector<CInstance*> MadeAfter(CInstance* body) const
    {
        std::vector<CInstance*> made;
        // Ids grow as instances are made, so a greater id means a later one, and the body itself
        // is left out.
        for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
            if (i->id > body->id) made.push_back(i);
        std::sort(made.begin(), made.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return made;
    }
};

TEST_F(PlanetArtWaterTest, LandThenWaterThenAtmosphere)
{
    CInstance* body =
        NewPlanet(res::oPlanetWater, res::PlanetInitWater, 370, 310, 1.5, 0, 0, 7, 38, 80, 90, 200, 11);
    // Set by hand before the script runs, so that the land quarters have a known value of rot to
    // copy.
    Var(body, InstanceVar("rot")) = ScriptValue::Real(0.3);
    ::Run(res::PlanetArtWater, body, body, res::oWP2, res::oAtmoDarkerBlue, res::oWP2_Water);

    const std::vector<CInstance*> made = MadeAfter(body);
    // Ends the test on any other number, since the indexes below reach up to 8.
    ASSERT_EQ(made.size(), 9u);
    // 0.75 has an exact float form, which lets the scales be compared with EXPECT_EQ.
    const double s = 0.75;
    // The quarters differ by the signs of their scales and by the angle of their centre; just the
    // first one, at 135, has land set to 1.
    const struct
    {
        double xscale, yscale, center, land;
    } quarters[] = {{s, s, 135, 1}, {-s, s, 45, 0}, {s, -s, 225, 0}, {-s, -s, 315, 0}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        CInstance* land = made[k];
        CInstance* water = made[k + 4];
        EXPECT_EQ(land->object_index, res::oWP2);
        EXPECT_EQ(Number(land, image_xscale), quarters[k].xscale);
        EXPECT_EQ(Number(land, image_yscale), quarters[k].yscale);
        EXPECT_EQ(Number(land, "center"), quarters[k].center);
        EXPECT_EQ(Number(land, "land"), quarters[k].land);
        for (const char* copied :
             {"fuel", "hull", "oxygen", "resource", "rot", "planetsize", "planetscale", "planetsprite"})
            EXPECT_EQ(Number(land, copied), Number(body, copied)) << copied;
        EXPECT_EQ(Number(land, "quantity"), 100);
        EXPECT_EQ(Number(land, "planet"), body->id);

        EXPECT_EQ(water->object_index, res::oWP2_Water);
        EXPECT_EQ(Number(water, "sizex"), quarters[k].xscale);
        EXPECT_EQ(Number(water, "sizey"), quarters[k].yscale);
        EXPECT_EQ(Number(water, image_xscale), quarters[k].xscale);
        EXPECT_EQ(Number(water, "scale"), 1);
        EXPECT_EQ(Number(water, "planet"), body->id);
        for (CInstance* layer : {land, water})
        {
            EXPECT_EQ(Number(layer, xVar), 370);
            EXPECT_EQ(Number(layer, yVar), 310);
        }
    }
    CInstance* atmosphere = made[8];
    EXPECT_EQ(atmosphere->object_index, res::oAtmoDarkerBlue);
    EXPECT_EQ(Number(atmosphere, image_xscale), Number(body, "atmoscale"));
    EXPECT_EQ(Number(atmosphere, "fadeout"), 0);
    // The alarm differs from run to run, so a range is checked.
    EXPECT_GE(Number(atmosphere, alarm, 1), 1);
    EXPECT_LE(Number(atmosphere, alarm, 1), 11);
    // Land and water carry the body's id in planet; the atmosphere has no such variable at all,
    // which is not the same as holding 0.
    EXPECT_TRUE(Unset(atmosphere, "planet"));
}

TEST_F(PlanetArtWaterTest, PlanetXHasLakeOceanAndWaterInsideTheLand)
{
    CInstance* body =
        NewPlanet(res::oPlanetWater, res::PlanetInitX, 370, 310, 3, -25000, 0, 22, 22, 5000, 5000, 5000, -1);
    ::Run(res::PlanetArtWaterX, body, body, res::oAtmoBlue, res::oWPX);

    const std::vector<CInstance*> made = MadeAfter(body);
    ASSERT_EQ(made.size(), 9u);
    // Read from the body, so the test follows whatever scale PlanetInitX worked out.
    const double s = Number(body, "planetscale");
    const struct
    {
        int object;
        double xscale, yscale, center;
    } land[] = {{res::oPlanetX, -s, s, 135},
                {res::oPlanetXLake, s, s, 45},
                {res::oPlanetX, s, -s, 225},
                {res::oPlanetXOcean, -s, -s, 315}};
    // Not the signs of the land table: here the first land quarter is mirrored in x while the
    // first water quarter is not.
    const double waterSigns[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(made[k]->object_index, land[k].object);
        EXPECT_EQ(Number(made[k], image_xscale), land[k].xscale);
        EXPECT_EQ(Number(made[k], image_yscale), land[k].yscale);
        EXPECT_EQ(Number(made[k], "center"), land[k].center);
        EXPECT_EQ(Number(made[k], "resource"), -1);
        EXPECT_EQ(Number(made[k], "fuel"), 5000);
        // Unlike the other water planet's quarters, these never get the land variable.
        EXPECT_TRUE(Unset(made[k], "land"));
        EXPECT_EQ(Number(made[k], "planet"), body->id);

        CInstance* water = made[k + 4];
        EXPECT_EQ(water->object_index, res::oWPX);
        // Water is 0.95 of the land's scale. That factor has no exact binary form, so the
        // comparison allows for float rounding.
        EXPECT_FLOAT_EQ(Number(water, "sizex"), waterSigns[k][0] * 0.95 * s);
        EXPECT_FLOAT_EQ(Number(water, "sizey"), waterSigns[k][1] * 0.95 * s);
    }
    CInstance* atmosphere = made[8];
    EXPECT_EQ(atmosphere->object_index, res::oAtmoBlue);
    EXPECT_EQ(Number(atmosphere, image_xscale), Number(body, "atmoscale"));
    // An alarm of -1 is not running, and fadeout is not set either, in contrast to the other
    // atmosphere.
    EXPECT_EQ(Number(atmosphere, alarm, 1), -1);
    EXPECT_TRUE(Unset(atmosphere, "fadeout"));
}

} // namespace
