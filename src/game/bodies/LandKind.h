#pragma once
// A kind of land block of an ordinary water planet as one row: the pictures
// a block draws from, whether it greys with its planet, and the features each
// picture places. The rows are content data (land-kinds.json, written as
// game/GameKinds.h); every land object's events share the routines
// LandBlock_Create, LandBlock_PlaceFeatures (Alarm 0) and, for a greying
// kind, LandBlock_CheckGreying (Alarm 1), which find the object's row in
// kLandBlockKinds.

#include <span>

#include "game/worldgen/SurfaceFeatureRow.h"

inline constexpr int kNoLandPicture = -1;

// Whether a block greys with its planet, and what it then does with the
// gathered state.
enum class Greying
{
    None,
    PassesGatheredOn,
    WatchesGathered,
};

inline constexpr int kMostPictureFeatures = 3;
inline constexpr int kMostPictureRows = 7;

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

// A land object and its kind.
struct LandBlockKind
{
    int object;
    const LandKind* kind;
};
