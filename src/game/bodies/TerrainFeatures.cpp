// The large landforms of planet rims. Each shows one sprite of its series
// (the mountains keep their own), and once its planet has lost its
// ecosystem it greys by one level every third step, down to 110, for good.
// Every landform runs the same two events; its row says how it looks.

#include <vector>

#include "game/bodies/SurfaceFeature.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kUnfadedTint = 255;    // grey level, 0 to 255
// Coming down from 255 takes 145 greying checks; at one check every 3 steps, the last falls 432
// steps after the first.
constexpr double kFadedFloorTint = 110; // grey level the greying stops at
constexpr double kEcosystemCheckSteps = 3;
constexpr double kFirstCheckSteps = 2;
// Only the rows of oTropicalVolcanoDist and oGlacierDist use this; the other Dist rows wait 2
// steps like the near landforms. It shifts just the first check: these two look at steps 1, 4, 7
// after creation, the rest at 2, 5, 8.
constexpr double kFirstCheckStepsOfFarPeaks = 1;

struct Landform
{
    int object;
    std::vector<int> sprites; // one is picked at creation; none: the object's own
    double firstCheckSteps;
};

// Both events look their object up here or rely on what its row set up, so a new landform needs a
// row to get its tint and its first check. oTropicalVolcano and oTropicalVolcanoDist share the
// same five pictures and differ only in the first check.
const Landform kLandforms[] = {
    {res::oSeaPillar,
     {res::sWaterPillar1, res::sWaterPillar2, res::sWaterPillar3, res::sWaterPillar4, res::sWaterPillar5,
      res::sWaterPillar6, res::sWaterPillar7},
     kFirstCheckSteps},
    {res::oCliff, {res::sCliff1, res::sCliff2, res::sCliff3, res::sCliff4, res::sCliff5}, kFirstCheckSteps},
    {res::oBushMountain,
     {res::sPlanetBushMountain1, res::sPlanetBushMountain2, res::sPlanetBushMountain3,
      res::sPlanetBushMountain4, res::sPlanetBushMountain5, res::sPlanetBushMountain6},
     kFirstCheckSteps},
    {res::oBushMountainDist,
     {res::sPlanetBushMountainDist1, res::sPlanetBushMountainDist2, res::sPlanetBushMountainDist3,
      res::sPlanetBushMountainDist4, res::sPlanetBushMountainDist5, res::sPlanetBushMountainDist6},
     kFirstCheckSteps},
    {res::oVolcano,
     {res::sPlanetVolcanicVolcano1, res::sPlanetVolcanicVolcano2, res::sPlanetVolcanicVolcano3,
      res::sPlanetVolcanicVolcano4, res::sPlanetVolcanicVolcano5},
     kFirstCheckSteps},
    {res::oVolcanoDist,
     {res::sPlanetVolcanicBare1, res::sPlanetVolcanicBare2, res::sPlanetVolcanicBare3,
      res::sPlanetVolcanicBare4, res::sPlanetVolcanicBare5},
     kFirstCheckSteps},
    {res::oTropicalVolcano,
     {res::sTropicalMountain1, res::sTropicalMountain2, res::sTropicalMountain3, res::sTropicalMountain4,
      res::sTropicalMountain5},
     kFirstCheckSteps},
    {res::oTropicalVolcanoDist,
     {res::sTropicalMountain1, res::sTropicalMountain2, res::sTropicalMountain3, res::sTropicalMountain4,
      res::sTropicalMountain5},
     kFirstCheckStepsOfFarPeaks},
    {res::oForestMountain,
     {res::sPlanetForestMountain1, res::sPlanetForestMountain2, res::sPlanetForestMountain3,
      res::sPlanetForestMountain4},
     kFirstCheckSteps},
    {res::oForestMountainDist,
     {res::sPlanetForestMountain5, res::sPlanetForestMountain6, res::sPlanetForestMountain7},
     kFirstCheckSteps},
    {res::oSandDune,
     {res::sPlanetDesertDune1, res::sPlanetDesertDune2, res::sPlanetDesertDune3},
     kFirstCheckSteps},
    {res::oSandDuneDist,
     {res::sPlanetDesertDuneDistant1, res::sPlanetDesertDuneDistant2, res::sPlanetDesertDuneDistant3},
     kFirstCheckSteps},
    {res::oMountain, {}, kFirstCheckSteps},
    {res::oMountainDist, {}, kFirstCheckSteps},
    {res::oGlacier,
     {res::sPGlacial_Glacier1, res::sPGlacial_Glacier2, res::sPGlacial_Glacier3, res::sPGlacial_Glacier4,
      res::sPGlacial_Glacier5, res::sPGlacial_Glacier6, res::sPGlacial_Glacier7, res::sPGlacial_Glacier8},
     kFirstCheckSteps},
    {res::oGlacierDist,
     {res::sPGlacial_Glacier_Dist1, res::sPGlacial_Glacier_Dist2, res::sPGlacial_Glacier_Dist3,
      res::sPGlacial_Glacier_Dist4, res::sPGlacial_Glacier_Dist5, res::sPGlacial_Glacier_Dist6,
      res::sPGlacial_Glacier_Dist7, res::sPGlacial_Glacier_Dist8},
     kFirstCheckStepsOfFarPeaks},
    {res::oSnowDune,
     {res::sPGlacial_Dune1, res::sPGlacial_Dune2, res::sPGlacial_Dune3, res::sPGlacial_Dune4},
     kFirstCheckSteps},
};

} // namespace

// Create of every landform.
void TerrainFeature_Create(CInstance* self, CInstance* other)
{
    const Landform* landform = RowOfRunningObject(kLandforms, "feature");
    // Without a row neither the tint nor Alarm 1 is set, so the greying never starts from here.
    if (landform == nullptr) return;
    // The guard is needed because PickSprite indexes its list unchecked; the two mountain rows
    // have an empty one.
    if (!landform->sprites.empty()) PickSprite(self, other, landform->sprites);
    // Must be set before Alarm 1 first fires, since the check below reads the tint and counts down
    // from it.
    Var(self, var::tint) = ScriptValue::Real(kUnfadedTint);
    // The greying has Alarm 1 to itself because FollowBody keeps re-arming Alarm 0 for the
    // rim-following.
    Set(self, builtin::alarm, landform->firstCheckSteps, 1);
}

// Alarm 1 of every landform.
void TerrainFeature_CheckEcosystem(CInstance* self, CInstance* other)
{
    const ScriptValue& body = Var(self, var::planet);
    // The existence test has to come first: && stops there when the planet is gone, so its
    // `resource` is read only from a living instance. A stock other than 0 leaves tint and blend
    // as they are, and nothing here raises the tint again.
    if (Truth(Call(fn::instance_exists, self, other, body)) &&
        CompareReals(Real(GetOf(Int(body), var::resource)), 0) == 0)
    {
        // The test comes before the subtraction, so 111 still drops to 110 and 110 then stays.
        if (CompareReals(Real(Var(self, var::tint)), kFadedFloorTint) > 0)
            Var(self, var::tint) = ScriptValue::Real(Real(Var(self, var::tint)) - 1);
        // Taken after the subtraction so that the blend shows the new level: the first greying
        // check turns 255 into 254 and blends with (254, 254, 254). Equal components darken the
        // sprite without changing its hue.
        const ScriptValue& grey = Var(self, var::tint);
        Set(self, builtin::image_blend, Call(fn::make_colour_rgb, self, other, grey, grey, grey));
    }
    // Set outside the condition, so the landform keeps checking while its planet still has stock
    // and can start greying whenever that runs out.
    Set(self, builtin::alarm, kEcosystemCheckSteps, 1);
}
