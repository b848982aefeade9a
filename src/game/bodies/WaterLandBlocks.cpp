// The land of ordinary water planets: four blocks of one object, each
// showing one of eight pictures of its quarter. One step after it is made a
// block places the features its picture shows (the planet's first block
// always shows picture 1 and its main features, except on brown and garnet
// worlds); the blocks of living worlds then grey with their planet, and most
// pass the gathered state on to the features they placed.

#include <span>

#include "game/bodies/GreyingArt.h"
#include "game/bodies/SurfaceFeature.h"
#include "game/worldgen/RealCompare.h"
#include "game/worldgen/SurfaceFeatureRow.h"

namespace
{
constexpr double kFeaturesDelay = 1;
constexpr int kNoLandPicture = -1;

// Whether a block greys with its planet, and what it then does with the
// gathered state.
enum class Greying
{
    None,
    PassesGatheredOn,
    WatchesGathered,
};

constexpr int kMostPictureFeatures = 3;
constexpr int kMostPictureRows = 7;

// The features placed on a block that shows the picture.
struct PictureFeatures
{
    int picture = kNoLandPicture;
    SurfaceFeatures placements[kMostPictureFeatures] = {};
};

struct LandKind
{
    // The pictures a block draws from, equally likely per entry.
    std::span<const int> pictures;
    Greying greying = Greying::None;
    // What the planet's first block shows; kNoLandPicture keeps its draw.
    int firstBlockPicture = kNoLandPicture;
    // Row order is placing order; a picture may have two rows.
    PictureFeatures features[kMostPictureRows] = {};
};

void BeginLand(CInstance* self, CInstance* other, const LandKind& kind)
{
    PickSprite(self, other, kind.pictures);
    if (kind.greying != Greying::None) Greying_Start(self);
    Set(self, builtin::alarm, kFeaturesDelay, 0);
}

// Alarm 0: the first block's picture, then the features of every row whose
// picture the block shows.
void PlaceLandFeatures(CInstance* self, CInstance* other, const LandKind& kind)
{
    if (kind.firstBlockPicture != kNoLandPicture && CompareReals(Real(Var(self, var::land)), 1) == 0)
        Set(self, builtin::sprite_index, kind.firstBlockPicture);
    for (const PictureFeatures& row : kind.features)
    {
        if (row.picture == kNoLandPicture) break;
        if (CompareReals(Real(Get(self, builtin::sprite_index)), row.picture) != 0) continue;
        for (const SurfaceFeatures& placement : row.placements)
            PlaceSurfaceFeatures(self, other, placement);
    }
}

// Alarm 1 of a greying block.
void CheckLandGreying(CInstance* self, CInstance* other, const LandKind& kind)
{
    const GatheredState state =
        kind.greying == Greying::WatchesGathered ? GatheredState::Watched : GatheredState::PassedOn;
    Greying_Check(self, other, state);
}

constexpr int kVolcanicPictures[] = {res::sWP4_1, res::sWP4_2, res::sWP4_3, res::sWP4_4, res::sWP4_5,
                                     res::sWP4_6, res::sWP4_7, res::sWP4_8, res::sWP4_1, res::sWP4_1,
                                     res::sWP4_6, res::sWP4_6, res::sWP4_6};

constexpr LandKind kVolcanicLand = {
    .pictures = kVolcanicPictures,
    .greying = Greying::PassesGatheredOn,
    .firstBlockPicture = res::sWP4_1,
    .features = {{res::sWP4_1,
                  {Clusters{1, 0, 2, 1, 22, 1.2, 1, 0.25, 1, 6, 1, res::oVolcano, ClusterAim::NearCenter},
                   Clusters{1, 1, 1, 1, 28, 0.7, 1, 0.2, 1, 6, 1, res::oVolcanoDist,
                            ClusterAim::NearCenter}}},
                 {res::sWP4_3, {Single{0.4, 1, 0, res::oVolcano}}},
                 {res::sWP4_5, {Single{0.35, 1, 0, res::oVolcano}}}},
};

constexpr int kGlacialPictures[] = {res::sPGlacial_1, res::sPGlacial_2, res::sPGlacial_3, res::sPGlacial_4,
                                    res::sPGlacial_5, res::sPGlacial_6, res::sPGlacial_7, res::sPGlacial_8,
                                    res::sPGlacial_1, res::sPGlacial_1, res::sPGlacial_6, res::sPGlacial_6,
                                    res::sPGlacial_6};

constexpr LandKind kGlacialLand = {
    .pictures = kGlacialPictures,
    .greying = Greying::PassesGatheredOn,
    .firstBlockPicture = res::sPGlacial_1,
    .features = {{res::sPGlacial_1,
                  {Clusters{1, 0, 2, 0, 35, 0.5, 1, 0.25, 1, 6, 1, res::oSnowDune, ClusterAim::NearCenter},
                   Clusters{1, 1, 1, 2, 25, 0.55, 1, 0.2, 1, 6, 1, res::oGlacierDist,
                            ClusterAim::NearCenter}}},
                 {res::sPGlacial_3, {Single{0.25, 1, 0, res::oSnowDune}}},
                 {res::sPGlacial_5, {Single{0.15, 1, 0, res::oSnowDune}}},
                 {res::sPGlacial_6,
                  {Clusters{1, 1, 1, 1, 22, 0.5, 1, 0.35, 1, 6, 1, res::oGlacier, ClusterAim::NearCenter}}},
                 {res::sPGlacial_7, {Single{0.35, 1, 0, res::oGlacier}}}},
};

constexpr int kBogPictures[] = {res::sPlanetBog1, res::sPlanetBog2, res::sPlanetBog3, res::sPlanetBog4,
                                res::sPlanetBog5, res::sPlanetBog6, res::sPlanetBog7, res::sPlanetBog8,
                                res::sPlanetBog1, res::sPlanetBog6, res::sPlanetBog6};

constexpr LandKind kBogLand = {
    .pictures = kBogPictures,
    .greying = Greying::WatchesGathered,
    .firstBlockPicture = res::sPlanetBog1,
};

constexpr LandKind kBaldBogLand = {
    .pictures = kBogPictures,
    .greying = Greying::None,
    .firstBlockPicture = res::sPlanetBog1,
    .features = {{res::sPlanetBog1,
                  {Clusters{1, 0, 2, 0, 38, 0.5, 1, 0.15, 0, 4, 1, res::oPile, ClusterAim::NearCenter},
                   Clusters{1, 1, 2, 1, 22, 0.3, 1, 0.1, 0, 4, 1, res::oPileDist, ClusterAim::NearCenter}}},
                 {res::sPlanetBog3, {Single{0.26, 1, 0, res::oPile}}},
                 {res::sPlanetBog5, {Single{0.21, 1, 0, res::oPile}, Single{0.25, 1, 45, res::oPile}}},
                 {res::sPlanetBog2, {Single{0.26, 1, 45, res::oPile}, Single{0.22, 1, 38, res::oPile}}},
                 {res::sPlanetBog4, {Single{0.26, 1, 45, res::oPile}, Single{0.22, 1, 42, res::oPile}}}},
};

constexpr int kTropicalPictures[] = {res::sPlanetTropical1, res::sPlanetTropical2, res::sPlanetTropical3,
                                     res::sPlanetTropical4, res::sPlanetTropical5, res::sPlanetTropical6,
                                     res::sPlanetTropical7, res::sPlanetTropical8, res::sPlanetTropical1,
                                     res::sPlanetTropical1, res::sPlanetTropical6, res::sPlanetTropical6,
                                     res::sPlanetTropical6};

constexpr LandKind kTropicalLand = {
    .pictures = kTropicalPictures,
    .greying = Greying::PassesGatheredOn,
    .firstBlockPicture = res::sPlanetTropical1,
    .features =
        {{res::sPlanetTropical1,
          {Clusters{1, 0, 1, 1, 25, 0.75, 1, 0.25, 1, 6, 1, res::oTropicalVolcano, ClusterAim::NearCenter},
           Clusters{1, 0, 3, 2, 25, 0.5, 1, 0.15, 1, 6, 1, res::oTropicalTree, ClusterAim::NearCenter},
           Clusters{1, 0, 1, 1, 25, 0.45, 1, 0.15, 1, 6, 1, res::oTropicalVolcanoDist,
                    ClusterAim::NearCenter}}},
         {res::sPlanetTropical3, {Single{0.28, 1, 0, res::oTropicalTree}}},
         {res::sPlanetTropical5,
          {Single{0.17, 1, 0, res::oTropicalTree}, Single{0.1, 1, 45, res::oTropicalTree}}},
         {res::sPlanetTropical2,
          {Single{0.22, 1, 45, res::oTropicalTree}, Single{0.15, 1, 38, res::oTropicalTree}}},
         {res::sPlanetTropical4,
          {Single{0.2, 1, 45, res::oTropicalTree}, Single{0.15, 1, 42, res::oTropicalTree}}}},
};

constexpr int kOceanPictures[] = {res::sWP2_1, res::sWP2_2, res::sWP2_3, res::sWP2_4, res::sWP2_5,
                                  res::sWP2_6, res::sWP2_7, res::sWP2_8, res::sWP2_6, res::sWP2_6,
                                  res::sWP2_6, res::sWP2_6, res::sWP2_6};

constexpr LandKind kOceanLand = {
    .pictures = kOceanPictures,
    .greying = Greying::PassesGatheredOn,
    .firstBlockPicture = res::sWP2_1,
    .features = {{res::sWP2_1,
                  {Clusters{1, 1, 2, 1, 25, 0.5, 1, 0.125, 0, 4, 1, res::oCliff, ClusterAim::NearCenter}}},
                 {res::sWP2_6,
                  {Clusters{1, 0, 1, 1, 40, 0.7, 1, 0.25, 0, 4, 1, res::oSeaPillar, ClusterAim::NearCenter}}},
                 {res::sWP2_7, {Single{0.65, 1, 0, res::oSeaPillar}}},
                 {res::sWP2_2, {Single{0.55, 1, 0, res::oSeaPillar}}},
                 {res::sWP2_3, {Single{0.45, 1, 0, res::oCliff}}},
                 {res::sWP2_5, {Single{0.45, 1, 0, res::oCliff}, Single{0.4, 1, 45, res::oCliff}}},
                 {res::sWP2_2, {Single{0.45, 1, 45, res::oCliff}, Single{0.4, 1, 38, res::oCliff}}}},
};

constexpr int kBrownPictures[] = {res::sWP3_1, res::sWP3_2, res::sWP3_3, res::sWP3_4, res::sWP3_5,
                                  res::sWP3_6, res::sWP3_7, res::sWP3_8, res::sWP3_1, res::sWP3_1,
                                  res::sWP3_1, res::sWP3_8, res::sWP3_8};

constexpr LandKind kBrownLand = {
    .pictures = kBrownPictures,
    .greying = Greying::None,
    .firstBlockPicture = kNoLandPicture,
    .features = {{res::sWP3_1,
                  {Clusters{1, 0, 2, 0, 20, 0.45, 1, 0.2, 0, 4, 1, res::oBrownRock, ClusterAim::NearCenter},
                   Clusters{1, 0, 1, 1, 10, 0.35, 1, 0.15, 0, 4, 1, res::oBrownRockDist,
                            ClusterAim::NearCenter}}},
                 {res::sWP3_2, {Single{0.35, 1, 25, res::oBrownRock}, Single{0.35, 1, -25, res::oBrownRock}}},
                 {res::sWP3_4, {Single{0.45, 1, 0, res::oBrownRock}}}},
};

constexpr int kGarnetPictures[] = {res::sWP5_1, res::sWP5_2, res::sWP5_3, res::sWP5_4, res::sWP5_5,
                                   res::sWP5_6, res::sWP5_7, res::sWP5_8, res::sWP5_1, res::sWP5_1,
                                   res::sWP5_8, res::sWP5_8, res::sWP5_8};

constexpr LandKind kGarnetLand = {
    .pictures = kGarnetPictures,
    .greying = Greying::None,
    .firstBlockPicture = kNoLandPicture,
    .features =
        {{res::sWP5_1,
          {Clusters{1, 1, 1, 1, 18, 0.55, 1, 0.2, 0, 4, 1, res::oGarnetRock, ClusterAim::NearCenter},
           Clusters{1, 0, 1, 1, 13, 0.42, 1, 0.15, 0, 4, 1, res::oGarnetRockDist, ClusterAim::NearCenter}}},
         {res::sWP5_2, {Single{0.28, 1, 18, res::oGarnetRock}, Single{0.28, 1, -18, res::oGarnetRock}}},
         {res::sWP5_4, {Single{0.45, 1, 1, res::oGarnetRock}}}},
};

constexpr int kDeepBluePictures[] = {res::sWP6_1, res::sWP6_2, res::sWP6_3, res::sWP6_4, res::sWP6_5,
                                     res::sWP6_6, res::sWP6_7, res::sWP6_8, res::sWP6_1, res::sWP6_1,
                                     res::sWP6_8, res::sWP6_8, res::sWP6_8};

constexpr LandKind kDeepBlueLand = {
    .pictures = kDeepBluePictures,
    .greying = Greying::None,
    .firstBlockPicture = res::sWP6_1,
    .features = {{res::sWP6_1,
                  {Clusters{1, 1, 1, 1, 26, 0.5, 1, 0.25, 0, 4, 1, res::oBlueRock, ClusterAim::NearCenter},
                   Clusters{1, 1, 2, 0, 18, 0.3, 1, 0.15, 0, 4, 1, res::oBlueRockDist,
                            ClusterAim::NearCenter}}},
                 {res::sWP6_3, {Single{0.26, 1, 0, res::oBlueRock}}},
                 {res::sWP6_5, {Single{0.21, 1, 0, res::oBlueRock}, Single{0.25, 1, 45, res::oBlueRock}}},
                 {res::sWP6_2, {Single{0.26, 1, 45, res::oBlueRock}, Single{0.22, 1, 38, res::oBlueRock}}},
                 {res::sWP6_4, {Single{0.26, 1, 45, res::oBlueRock}, Single{0.22, 1, 42, res::oBlueRock}}}},
};

constexpr int kForestWaterPictures[] = {res::sWP7_1, res::sWP7_2, res::sWP7_3, res::sWP7_4, res::sWP7_5,
                                        res::sWP7_6, res::sWP7_7, res::sWP7_8, res::sWP7_1, res::sWP7_1,
                                        res::sWP7_6, res::sWP7_6, res::sWP7_6};

constexpr LandKind kForestWaterLand = {
    .pictures = kForestWaterPictures,
    .greying = Greying::None,
    .firstBlockPicture = res::sWP7_1,
    .features = {{res::sWP7_1,
                  {Clusters{1, 1, 0, 3, 20, 0.48, 1, 0.35, 1, 6, 1, res::oForestMountain2,
                            ClusterAim::NearCenter},
                   Clusters{1, 1, 1, 1, 18, 0.32, 1, 0.2, 1, 6, 1, res::oForestMountainDist2,
                            ClusterAim::NearCenter}}},
                 {res::sWP7_3, {Single{0.18, 1, 0, res::oForestMountain2}}},
                 {res::sWP7_5, {Single{0.15, 1, 0, res::oForestMountain2}}}},
};

} // namespace

void qbl_Object_oWVolcanic_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kVolcanicLand);
}

void qbl_Object_oWVolcanic_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kVolcanicLand);
}

void qbl_Object_oWVolcanic_Alarm_1(CInstance* self, CInstance* other)
{
    CheckLandGreying(self, other, kVolcanicLand);
}

void qbl_Object_oWGlacial_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kGlacialLand);
}

void qbl_Object_oWGlacial_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kGlacialLand);
}

void qbl_Object_oWGlacial_Alarm_1(CInstance* self, CInstance* other)
{
    CheckLandGreying(self, other, kGlacialLand);
}

void qbl_Object_oWBog_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kBogLand);
}

void qbl_Object_oWBog_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kBogLand);
}

void qbl_Object_oWBog_Alarm_1(CInstance* self, CInstance* other)
{
    CheckLandGreying(self, other, kBogLand);
}

void qbl_Object_oWBog2_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kBaldBogLand);
}

void qbl_Object_oWBog2_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kBaldBogLand);
}

void qbl_Object_oWP1_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kTropicalLand);
}

void qbl_Object_oWP1_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kTropicalLand);
}

void qbl_Object_oWP1_Alarm_1(CInstance* self, CInstance* other)
{
    CheckLandGreying(self, other, kTropicalLand);
}

void qbl_Object_oWP2_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kOceanLand);
}

void qbl_Object_oWP2_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kOceanLand);
}

void qbl_Object_oWP2_Alarm_1(CInstance* self, CInstance* other)
{
    CheckLandGreying(self, other, kOceanLand);
}

void qbl_Object_oWP3_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kBrownLand);
}

void qbl_Object_oWP3_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kBrownLand);
}

void qbl_Object_oWP5_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kGarnetLand);
}

void qbl_Object_oWP5_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kGarnetLand);
}

void qbl_Object_oWP6_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kDeepBlueLand);
}

void qbl_Object_oWP6_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kDeepBlueLand);
}

void qbl_Object_oWP7_Create_0(CInstance* self, CInstance* other)
{
    BeginLand(self, other, kForestWaterLand);
}

void qbl_Object_oWP7_Alarm_0(CInstance* self, CInstance* other)
{
    PlaceLandFeatures(self, other, kForestWaterLand);
}
