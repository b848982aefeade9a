// The land of ordinary water planets: four blocks of one object, each
// showing one of eight pictures of its quarter. One step after it is made a
// block places the features its picture shows (the planet's first block
// always shows picture 1 and its main features, except on brown and garnet
// worlds); the blocks of living worlds then grey with their planet, and most
// pass the gathered state on to the features they placed.

#include "game/GameKinds.h"
#include "game/bodies/GreyingArt.h"
#include "game/bodies/LandKind.h"
#include "game/bodies/SurfaceFeature.h"
#include "game/worldgen/RealCompare.h"

namespace
{
// Steps from a block's Create to placing its features.
constexpr double kFeaturesDelay = 1;

// Create: draws the block's picture, starts its greying and sets the alarm
// that places its features.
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

void CheckLandGreying(CInstance* self, CInstance* other, const LandKind& kind)
{
    const GatheredState state =
        kind.greying == Greying::WatchesGathered ? GatheredState::Watched : GatheredState::PassedOn;
    Greying_Check(self, other, state);
}

// Runs one step of the running land object's kind.
void RunLandStep(CInstance* self, CInstance* other, void (*step)(CInstance*, CInstance*, const LandKind&))
{
    if (const LandBlockKind* block = RowOfRunningObject(kLandBlockKinds, "land block"))
        step(self, other, *block->kind);
}

} // namespace

void LandBlock_Create(CInstance* self, CInstance* other)
{
    RunLandStep(self, other, BeginLand);
}

void LandBlock_PlaceFeatures(CInstance* self, CInstance* other)
{
    RunLandStep(self, other, PlaceLandFeatures);
}

// Alarm 1 of a greying block.
void LandBlock_CheckGreying(CInstance* self, CInstance* other)
{
    RunLandStep(self, other, CheckLandGreying);
}
