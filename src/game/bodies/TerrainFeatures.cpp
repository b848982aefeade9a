// The large landforms of planet rims. Each shows one sprite of its series
// (the mountains keep their own), and once its planet has lost its
// ecosystem it greys by one level every third step, down to 110, for good.

#include "game/bodies/SurfaceFeature.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kUnfaded = 255;
constexpr double kFadedFloor = 110;
constexpr double kCheckInterval = 3;
constexpr double kFirstCheck = 2;
constexpr double kFirstCheckOfFarPeaks = 1;

void StartUnfaded(CInstance* self, double firstCheck)
{
    Var(self, var::tint) = ScriptValue::Real(kUnfaded);
    Set(self, builtin::alarm, firstCheck, 1);
}

// Alarm 1 of every terrain feature.
void CheckEcosystem(CInstance* self, CInstance* other)
{
    const ScriptValue& body = Var(self, var::planet);
    if (Truth(Call(fn::instance_exists, self, other, body)) &&
        CompareReals(Real(GetOf(Int(body), var::resource)), 0) == 0)
    {
        if (CompareReals(Real(Var(self, var::tint)), kFadedFloor) > 0)
            Var(self, var::tint) = ScriptValue::Real(Real(Var(self, var::tint)) - 1);
        const ScriptValue& grey = Var(self, var::tint);
        Set(self, builtin::image_blend, Call(fn::make_colour_rgb, self, other, grey, grey, grey));
    }
    Set(self, builtin::alarm, kCheckInterval, 1);
}

} // namespace

void qbl_Object_oSeaPillar_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sWaterPillar1, res::sWaterPillar2, res::sWaterPillar3, res::sWaterPillar4,
                res::sWaterPillar5, res::sWaterPillar6, res::sWaterPillar7});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oSeaPillar_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oCliff_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sCliff1, res::sCliff2, res::sCliff3, res::sCliff4, res::sCliff5});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oCliff_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oBushMountain_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetBushMountain1, res::sPlanetBushMountain2, res::sPlanetBushMountain3,
                res::sPlanetBushMountain4, res::sPlanetBushMountain5, res::sPlanetBushMountain6});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oBushMountain_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oBushMountainDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetBushMountainDist1, res::sPlanetBushMountainDist2, res::sPlanetBushMountainDist3,
                res::sPlanetBushMountainDist4, res::sPlanetBushMountainDist5, res::sPlanetBushMountainDist6});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oBushMountainDist_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oVolcano_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetVolcanicVolcano1, res::sPlanetVolcanicVolcano2, res::sPlanetVolcanicVolcano3,
                res::sPlanetVolcanicVolcano4, res::sPlanetVolcanicVolcano5});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oVolcano_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oVolcanoDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetVolcanicBare1, res::sPlanetVolcanicBare2, res::sPlanetVolcanicBare3,
                res::sPlanetVolcanicBare4, res::sPlanetVolcanicBare5});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oVolcanoDist_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oTropicalVolcano_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sTropicalMountain1, res::sTropicalMountain2, res::sTropicalMountain3,
                res::sTropicalMountain4, res::sTropicalMountain5});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oTropicalVolcano_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oTropicalVolcanoDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sTropicalMountain1, res::sTropicalMountain2, res::sTropicalMountain3,
                res::sTropicalMountain4, res::sTropicalMountain5});
    StartUnfaded(self, kFirstCheckOfFarPeaks);
}

void qbl_Object_oTropicalVolcanoDist_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oForestMountain_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetForestMountain1, res::sPlanetForestMountain2, res::sPlanetForestMountain3,
                res::sPlanetForestMountain4});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oForestMountain_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oForestMountainDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPlanetForestMountain5, res::sPlanetForestMountain6, res::sPlanetForestMountain7});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oForestMountainDist_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oSandDune_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other, {res::sPlanetDesertDune1, res::sPlanetDesertDune2, res::sPlanetDesertDune3});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oSandDune_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oSandDuneDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(
        self, other,
        {res::sPlanetDesertDuneDistant1, res::sPlanetDesertDuneDistant2, res::sPlanetDesertDuneDistant3});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oSandDuneDist_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oMountain_Create_0(CInstance* self, CInstance*)
{
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oMountain_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oMountainDist_Create_0(CInstance* self, CInstance*)
{
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oMountainDist_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oGlacier_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPGlacial_Glacier1, res::sPGlacial_Glacier2, res::sPGlacial_Glacier3,
                res::sPGlacial_Glacier4, res::sPGlacial_Glacier5, res::sPGlacial_Glacier6,
                res::sPGlacial_Glacier7, res::sPGlacial_Glacier8});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oGlacier_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oGlacierDist_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPGlacial_Glacier_Dist1, res::sPGlacial_Glacier_Dist2, res::sPGlacial_Glacier_Dist3,
                res::sPGlacial_Glacier_Dist4, res::sPGlacial_Glacier_Dist5, res::sPGlacial_Glacier_Dist6,
                res::sPGlacial_Glacier_Dist7, res::sPGlacial_Glacier_Dist8});
    StartUnfaded(self, kFirstCheckOfFarPeaks);
}

void qbl_Object_oGlacierDist_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}

void qbl_Object_oSnowDune_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sPGlacial_Dune1, res::sPGlacial_Dune2, res::sPGlacial_Dune3, res::sPGlacial_Dune4});
    StartUnfaded(self, kFirstCheck);
}

void qbl_Object_oSnowDune_Alarm_1(CInstance* self, CInstance* other)
{
    CheckEcosystem(self, other);
}
