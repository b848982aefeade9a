// The landscape of Planet X. Most features stand for one kind of ecosystem
// and are marked, at a check every 123 steps, once the controller shows that
// kind collected (a whole gathered water world, flag 2, does not count); the
// colony sites need at least one rescued colony. Many show one sprite of a
// series picked when they are made.

#include "game/bodies/SurfaceFeature.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kCollectionCheckSteps = 123;

const SpriteSeries kXSeries[] = {
    {res::oFeatureXMountain, {res::sXMountain1, res::sXMountain2, res::sXMountain3}},
    {res::oFeatureXBush, {res::sXBush1, res::sXBush2, res::sXBush3, res::sXBush4, res::sXBush5}},
    {res::oFeatureXRainforestFrond, {res::sXRainforestFrond, res::sXRainforestFrond2}},
    {res::oFeatureXRainforestFlower,
     {res::sXRainforestBush, res::sXRainforestBush2, res::sXRainforestBush3, res::sXRainforestBush4}},
    {res::oFeatureXPalm, {res::sXPalm2, res::sXPalm1}},
    {res::oFeatureXForest, {res::sXForestTree1, res::sXForestTree2}},
    {res::oFeatureXForestBush,
     {res::sXForestBush1, res::sXForestBush2, res::sXForestBush3, res::sXForestBush4, res::sXForestBush5}},
    {res::oFeatureXCactus, {res::sXCactus1, res::sXCactus2, res::sXCactus3, res::sXCactus4, res::sXCactus5}},
    {res::oFeatureXBogLeaf, {res::sXBog1, res::sXBog2, res::sXBog3}},
    {res::oFeatureXBogStick, {res::sXStick1, res::sXStick2, res::sXStick3, res::sXStick4, res::sXStick5}},
    {res::oFeatureXGrasslandTree, {res::sXSavana1, res::sXSavana2, res::sXSavana3, res::sXSavana4}},
};

enum class MarkWhen
{
    FlagIsOne,
    FlagAtLeastOne,
};

// Which of the controller's collection flags marks a feature, and how.
struct CollectionMark
{
    int object;
    GameVar flag;
    MarkWhen rule;
};

const CollectionMark kXMarks[] = {
    {res::oXConifer, var::res_conifer, MarkWhen::FlagIsOne},
    {res::oFeatureXBush, var::res_bush, MarkWhen::FlagIsOne},
    {res::oFeatureXRainforestFrond, var::res_rainforest, MarkWhen::FlagIsOne},
    {res::oFeatureXRainforestFlower, var::res_rainforest, MarkWhen::FlagIsOne},
    {res::oFeatureXPalm, var::res_tropical, MarkWhen::FlagIsOne},
    {res::oFeatureXVolcano, var::res_volcanic, MarkWhen::FlagIsOne},
    {res::oFeatureXVolcano2, var::res_volcanic, MarkWhen::FlagIsOne},
    {res::oFeatureXColony1, var::res_humans, MarkWhen::FlagAtLeastOne},
    {res::oFeatureXColony2, var::res_humans, MarkWhen::FlagAtLeastOne},
    {res::oFeatureXColony3, var::res_humans, MarkWhen::FlagAtLeastOne},
    {res::oFeatureXForest, var::res_forest, MarkWhen::FlagIsOne},
    {res::oFeatureXForestBush, var::res_forest, MarkWhen::FlagIsOne},
    {res::oFeatureXCactus, var::res_desert, MarkWhen::FlagIsOne},
    {res::oFeatureXMushroom, var::res_fungus, MarkWhen::FlagIsOne},
    {res::oFeatureXBogLeaf, var::res_bog, MarkWhen::FlagIsOne},
    {res::oFeatureXBogStick, var::res_bog, MarkWhen::FlagIsOne},
    {res::oFeatureXGrasslandTree, var::res_grassland, MarkWhen::FlagIsOne},
};

} // namespace

// Create of every Planet X feature that picks its sprite.
void PlanetXFeature_Create(CInstance* self, CInstance* other)
{
    PickSpriteOfSeries(self, other, kXSeries);
}

// Alarm 1 of every marked Planet X feature.
void PlanetXFeature_CheckCollected(CInstance* self, CInstance*)
{
    const CollectionMark* mark = RowOfRunningObject(kXMarks, "feature");
    if (mark == nullptr) return;
    const int order = CompareReals(Real(GetOf(res::oController, mark->flag)), 1);
    if (mark->rule == MarkWhen::FlagIsOne ? order == 0 : order >= 0)
        Var(self, var::collected) = ScriptValue::Real(1);
    Set(self, builtin::alarm, kCollectionCheckSteps, 1);
}
