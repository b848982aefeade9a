// Planet X and its features: the fixed landscape, marking a feature once its
// kind is collected, growing while the lander rests there, and following the
// planet's turn every step.

#include <cmath>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PausedController.h"
#include "tests/game/support/PlanetHarness.h"

// Declared here so that tests can call a feature's alarm event directly. Each call is then one
// growth easing, without a game step running other events in between.
void qbl_Object_oResourceX_Alarm_0(CInstance* self, CInstance* other);

namespace
{

using gamevars::alarm;
using gamevars::direction;
using gamevars::image_xscale;
using gamevars::xVar;
using gamevars::yVar;

constexpr double kBodyX = -30000;
constexpr double kBodyY = -30000;

// Features read the collection flags from the controller and their position from the body, so the
// fixture holds both. Tests set flags with SetFlag, let steps pass for the marking check on alarm
// 1, and drive growth through alarm 0.
class PlanetXFeaturesTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        controller_ = gametest::AddPausedController();
    }

    // A Planet X body and one feature on it at bearing 30, hidden (scale 0),
    // far from the controller's lander.
    CInstance* PlanetXFeature(int object)
    {
        // The last argument is the resource; -1 is also what the real spawner gives its Planet X
        // body. Every call makes a new body and body_ follows the newest, while features made
        // earlier stay with their own.
        body_ = NewPlanet(res::oPlanetWater, res::PlanetInitX, kBodyX, kBodyY, 3, -25000, 0, 22, 22, 5000,
                          5000, 5000, -1);
        ::Run(res::SpawnFixedX, body_, body_, 0.4, 0, 30, object);
        std::vector<CInstance*> made = Instances(object);
        // The last one listed is taken as the feature just made. Null comes back when the script
        // made none, and the callers use the result unchecked.
        return made.empty() ? nullptr : made.back();
    }

    void SetFlag(const char* flag, double value)
    {
        Var(controller_, InstanceVar(flag)) = ScriptValue::Real(value);
    }

    CInstance* controller_ = nullptr;
    CInstance* body_ = nullptr;
};

TEST_F(PlanetXFeaturesTest, SpawnerBuildsTheSameLandscapeEveryTime)
{
    // No step is run before the checks: the spawner builds the whole landscape while it is being
    // created and has already removed itself when Create returns.
    Create(res::oPlanetSpawnX, 12000, 3000);
    EXPECT_EQ(Count(res::oPlanetSpawnX), 0);
    const std::vector<CInstance*> bodies = Instances(res::oPlanetWater);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Number(bodies[0], "rot"), 0.05);
    EXPECT_EQ(Number(bodies[0], "resource"), -1);
    EXPECT_EQ(Number(bodies[0], "planetsize"), 3);
    EXPECT_EQ(Instances(res::oPlanetX).size(), 2u);
    EXPECT_EQ(Instances(res::oPlanetXLake).size(), 1u);
    EXPECT_EQ(Instances(res::oPlanetXOcean).size(), 1u);
    EXPECT_EQ(Instances(res::oWPX).size(), 4u);
    EXPECT_EQ(Instances(res::oMoonAvocado).size(), 1u);
    const struct
    {
        // The scale column is the growth factor, not the drawn size: 1 for features at full size
        // from the start, 0 for those that wait to be collected. In the rows with a count of 0 the
        // scale is never compared, as the inner loop has nothing to visit.
        int object;
        size_t count;
        double scale;
    } features[] = {
        {res::oFeatureXNativeTree, 7, 1},
        {res::oFeatureXMountain, 8, 1},
        {res::oXConifer, 12, 0},
        {res::oFeatureXForest, 6, 0},
        {res::oFeatureXBogLeaf, 6, 0},
        {res::oFeatureXBogStick, 6, 0},
        {res::oFeatureXBush, 5, 0},
        {res::oFeatureXPalm, 4, 0},
        {res::oFeatureXRainforestFlower, 4, 0},
        {res::oFeatureXCactus, 5, 0},
        {res::oFeatureXGrasslandTree, 7, 0},
        {res::oFeatureXMushroom, 3, 0},
        {res::oFeatureXColony1, 1, 0},
        {res::oFeatureXColony2, 1, 0},
        {res::oFeatureXColony3, 1, 0},
        {res::oFeatureXVolcano, 1, 0},
        {res::oFeatureXVolcano2, 1, 0},
        {res::oFeatureXRainforestFrond, 0, 0},
        {res::oFeatureXForestBush, 0, 0},
    };
    for (const auto& f : features)
    {
        SCOPED_TRACE(f.object);
        const std::vector<CInstance*> made = Instances(f.object);
        EXPECT_EQ(made.size(), f.count);
        for (CInstance* feature : made)
        {
            EXPECT_EQ(Number(feature, "scale"), f.scale);
            EXPECT_EQ(Number(feature, "planet"), bodies[0]->id);
        }
    }
}

TEST_F(PlanetXFeaturesTest, ClusteredFeaturesAreMarkedAndGrowOnceTheirKindIsCollected)
{
    // The flags are set before the landscape is made, so each feature's very first check already
    // finds its kind collected.
    for (const char* flag : {"res_conifer", "res_forest", "res_bog", "res_bush", "res_tropical",
                             "res_rainforest", "res_desert", "res_grassland"})
        SetFlag(flag, 1);
    Create(res::oPlanetSpawnX, 12000, 3000);
    const int hidden[] = {res::oXConifer,
                          res::oFeatureXForest,
                          res::oFeatureXBogLeaf,
                          res::oFeatureXBogStick,
                          res::oFeatureXBush,
                          res::oFeatureXPalm,
                          res::oFeatureXRainforestFlower,
                          res::oFeatureXCactus,
                          res::oFeatureXGrasslandTree};
    std::vector<CInstance*> features;
    for (const int object : hidden)
        for (CInstance* feature : Instances(object))
        {
            EXPECT_EQ(Number(feature, "collected"), 0);
            // Since the first check is due 5 to 9 steps ahead, running 9 steps reaches it for
            // every feature, whichever delay it has.
            EXPECT_GE(Number(feature, alarm, 1), 5);
            EXPECT_LE(Number(feature, alarm, 1), 9);
            features.push_back(feature);
        }
    // The sum of the counts in the landscape test: 12 + 6 + 6 + 6 + 5 + 4 + 4 + 5 + 7 = 55.
    // Changing a cluster there means changing this number too.
    ASSERT_EQ(features.size(), 55u);
    Steps(9);
    // The helper is made only after the marking steps, so that growth starts with the two calls
    // below.
    Create(res::oGrowing, 0, 0);
    for (CInstance* feature : features)
    {
        EXPECT_EQ(Number(feature, "collected"), 1);
        // Two calls are needed because the drawn scale shows the factor from before the easing:
        // the first call still draws 0, and the second draws the 1/75 gained by the first.
        qbl_Object_oResourceX_Alarm_0(feature, feature);
        qbl_Object_oResourceX_Alarm_0(feature, feature);
        EXPECT_GT(Number(feature, image_xscale), 0);
    }
}

TEST_F(PlanetXFeaturesTest, OnlyPlanetXClusterMembersAwaitCollection)
{
    // The body is a Planet X body like the others, so the buildings' different treatment can't
    // come from the planet.
    body_ = NewPlanet(res::oPlanetWater, res::PlanetInitX, kBodyX, kBodyY, 3, -25000, 0, 22, 22, 5000, 5000,
                      5000, -1);
    ::Run(res::SpawnClusterFixed, body_, body_, 1, 0, 3, 0, 21, 0.7, 1, 0.35, 0, 4, 1,
          res::oAlienBuildingReaver, 20);
    const std::vector<CInstance*> buildings = Instances(res::oAlienBuildingReaver);
    ASSERT_EQ(buildings.size(), 3u);
    for (CInstance* building : buildings)
    {
        // A building gets no "collected" variable at all and its alarm 1 is off, so no marking
        // check will ever come due, while alarm 0 is set as usual.
        EXPECT_TRUE(Unset(building, "collected"));
        EXPECT_LT(Number(building, alarm, 1), 0);
        EXPECT_GE(Number(building, alarm, 0), 5);
    }
}

TEST_F(PlanetXFeaturesTest, MarkedFeatureGrowsWhileTheLanderRestsUntilTheFlightIsCleared)
{
    CInstance* feature = PlanetXFeature(res::oFeatureXMushroom);
    // Marked by hand, so the test depends on neither a flag nor the timing of the marking check.
    Var(feature, InstanceVar("collected")) = ScriptValue::Real(1);
    CInstance* growing = Create(res::oGrowing, 0, 0);
    for (int step = 0; step < 90; ++step)
        qbl_Object_oResourceX_Alarm_0(feature, feature);
    // Each call closes a 75th of the gap to 1, so from 0 the factor after n calls is 1 -
    // (74/75)^n. The first calls give 0.0133 and 0.0265, and 90 give 0.7012.
    const double grown = 1 - std::pow(74.0 / 75.0, 90);
    EXPECT_NEAR(Number(feature, "scale"), grown, 1e-12);
    EXPECT_NEAR(grown, 0.7012, 1e-4);
    // The drawn scale follows one step behind.
    EXPECT_NEAR(Number(feature, image_xscale), 0.4 * (1 - std::pow(74.0 / 75.0, 89)), 1e-6);

    SetFlag("res_completed", 1);
    qbl_Object_oResourceX_Alarm_0(feature, feature);
    EXPECT_NEAR(Number(feature, "scale"), grown, 1e-12);
    // The flag goes back to 0 before the helper is destroyed, so that the missing helper is the
    // only thing left to hold growth back in the last call.
    SetFlag("res_completed", 0);
    CallBuiltIn("instance_destroy", {}, growing, growing);
    Steps(1);
    qbl_Object_oResourceX_Alarm_0(feature, feature);
    EXPECT_NEAR(Number(feature, "scale"), grown, 1e-12);
}

TEST_F(PlanetXFeaturesTest, FeatureIsMarkedOnlyWhenItsKindIsCollected)
{
    const struct
    {
        int object;
        const char* flag; // set for this feature's check, or another kind's
        double value;
        bool marked;
    } cases[] = {
        {res::oXConifer, "res_conifer", 1, true},
        {res::oFeatureXMushroom, "res_fungus", 2, false}, // a whole water world
        {res::oFeatureXBush, "res_rainforest", 1, false}, // another kind
        {res::oFeatureXRainforestFlower, "res_rainforest", 1, true},
        {res::oFeatureXVolcano, "res_volcanic", 1, true},
        {res::oFeatureXGrasslandTree, "res_grassland", 1, true},
        {res::oFeatureXColony2, "res_humans", 2, true},
        {res::oFeatureXCactus, "res_desert", 0, false},
    };
    std::vector<CInstance*> features;
    for (const auto& c : cases)
    {
        features.push_back(PlanetXFeature(c.object));
        // All flags are set before any check runs, so each feature sees the flags of every row. A
        // row expecting no mark only works while no other row sets its feature's own flag: no row
        // sets "res_bush", for example.
        SetFlag(c.flag, c.value);
    }
    Steps(9);
    for (size_t k = 0; k < features.size(); ++k)
    {
        SCOPED_TRACE(cases[k].flag);
        EXPECT_EQ(Number(features[k], "collected"), cases[k].marked ? 1 : 0);
        EXPECT_GT(Number(features[k], alarm, 1), 100); // the next check, 123 steps on
        // Clearing the flags after the first check lets the second one, 123 steps later, show that
        // a mark stays once made and that unmarked features remain so.
        SetFlag(cases[k].flag, 0);
    }
    Steps(123);
    for (size_t k = 0; k < features.size(); ++k)
        EXPECT_EQ(Number(features[k], "collected"), cases[k].marked ? 1 : 0);
}

TEST_F(PlanetXFeaturesTest, FeaturesFollowThePlanetEveryStepAndStayPutWithoutIt)
{
    CInstance* feature = PlanetXFeature(res::oFeatureXNativeTree);
    Steps(9);
    // An alarm of 1 after a step means the event runs again on the next one, which is how the
    // feature keeps up with the planet.
    EXPECT_EQ(Number(feature, alarm, 0), 1);
    const double radius = Number(feature, "dist");
    for (double turn : {10.0, 11.5})
    {
        Set(body_, direction, turn);
        // With its own rotation at 0 the body keeps the direction set above, so the expected
        // bearing is the spawn bearing plus that turn: 30 + 10 = 40 degrees in the first round.
        Var(body_, InstanceVar("rot")) = ScriptValue::Real(0);
        Steps(1);
        const double bearing = (30 + Number(body_, direction)) * M_PI / 180;
        EXPECT_NEAR(Number(feature, xVar), kBodyX + radius * std::cos(bearing), 1e-3);
        // The sine is subtracted because y grows downwards in the room while angles run
        // anticlockwise.
        EXPECT_NEAR(Number(feature, yVar), kBodyY - radius * std::sin(bearing), 1e-3);
    }
    const double x = Number(feature, xVar);
    const double y = Number(feature, yVar);
    CallBuiltIn("instance_destroy", {}, body_, body_);
    Steps(3);
    EXPECT_EQ(Number(feature, xVar), x);
    EXPECT_EQ(Number(feature, yVar), y);
    // Without its planet the feature holds its last position, but its alarm is still set for every
    // step and no script error is reported.
    EXPECT_EQ(Number(feature, alarm, 0), 1);
    EXPECT_EQ(LastReport(), "");
}

} // namespace
