// The landscape of Planet X. Most features stand for one kind of ecosystem
// and are marked, at a check every 123 steps, once the controller shows that
// kind collected (a whole gathered water world, flag 2, does not count); the
// colony sites need at least one rescued colony. Many show one sprite of a
// series picked when they are made.

#include "game/bodies/SurfaceFeature.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kCheckInterval = 123;

enum class MarkWhen
{
    FlagIsOne,
    FlagAtLeastOne,
};

// Alarm 1 of the marked features.
void CheckCollected(CInstance* self, GameVar flag, MarkWhen rule = MarkWhen::FlagIsOne)
{
    const int order = CompareReals(Real(GetOf(res::oController, flag)), 1);
    if (rule == MarkWhen::FlagIsOne ? order == 0 : order >= 0)
        Var(self, var::collected) = ScriptValue::Real(1);
    Set(self, builtin::alarm, kCheckInterval, 1);
}

} // namespace

void qbl_Object_oXConifer_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_conifer);
}

void qbl_Object_oFeatureXMountain_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXMountain1, res::sXMountain2, res::sXMountain3});
}

void qbl_Object_oFeatureXBush_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXBush1, res::sXBush2, res::sXBush3, res::sXBush4, res::sXBush5});
}

void qbl_Object_oFeatureXBush_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_bush);
}

void qbl_Object_oFeatureXRainforestFrond_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXRainforestFrond, res::sXRainforestFrond2});
}

void qbl_Object_oFeatureXRainforestFrond_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_rainforest);
}

void qbl_Object_oFeatureXRainforestFlower_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(
        self, other,
        {res::sXRainforestBush, res::sXRainforestBush2, res::sXRainforestBush3, res::sXRainforestBush4});
}

void qbl_Object_oFeatureXRainforestFlower_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_rainforest);
}

void qbl_Object_oFeatureXPalm_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXPalm2, res::sXPalm1});
}

void qbl_Object_oFeatureXPalm_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_tropical);
}

void qbl_Object_oFeatureXVolcano_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_volcanic);
}

void qbl_Object_oFeatureXVolcano2_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_volcanic);
}

void qbl_Object_oFeatureXColony1_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_humans, MarkWhen::FlagAtLeastOne);
}

void qbl_Object_oFeatureXColony2_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_humans, MarkWhen::FlagAtLeastOne);
}

void qbl_Object_oFeatureXColony3_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_humans, MarkWhen::FlagAtLeastOne);
}

void qbl_Object_oFeatureXForest_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXForestTree1, res::sXForestTree2});
}

void qbl_Object_oFeatureXForest_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_forest);
}

void qbl_Object_oFeatureXForestBush_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(
        self, other,
        {res::sXForestBush1, res::sXForestBush2, res::sXForestBush3, res::sXForestBush4, res::sXForestBush5});
}

void qbl_Object_oFeatureXForestBush_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_forest);
}

void qbl_Object_oFeatureXCactus_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXCactus1, res::sXCactus2, res::sXCactus3, res::sXCactus4, res::sXCactus5});
}

void qbl_Object_oFeatureXCactus_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_desert);
}

void qbl_Object_oFeatureXMushroom_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_fungus);
}

void qbl_Object_oFeatureXBogLeaf_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXBog1, res::sXBog2, res::sXBog3});
}

void qbl_Object_oFeatureXBogLeaf_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_bog);
}

void qbl_Object_oFeatureXBogStick_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXStick1, res::sXStick2, res::sXStick3, res::sXStick4, res::sXStick5});
}

void qbl_Object_oFeatureXBogStick_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_bog);
}

void qbl_Object_oFeatureXGrasslandTree_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sXSavana1, res::sXSavana2, res::sXSavana3, res::sXSavana4});
}

void qbl_Object_oFeatureXGrasslandTree_Alarm_1(CInstance* self, CInstance*)
{
    CheckCollected(self, var::res_grassland);
}
