#pragma once
// A kind of land block of an ordinary water planet as one row: the pictures
// a block draws from, whether it greys with its planet, and the features each
// picture places. The rows are content data (land-kinds.json, written as
// game/GameKinds.h); each land object's events hand their row to the
// functions below.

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

// Create: draws the block's picture, starts its greying and sets the alarm
// that places its features.
void BeginLand(CInstance* self, CInstance* other, const LandKind& kind);
// Alarm 0: the first block's picture, then the features of every row whose
// picture the block shows.
void PlaceLandFeatures(CInstance* self, CInstance* other, const LandKind& kind);
// Alarm 1 of a greying block.
void CheckLandGreying(CInstance* self, CInstance* other, const LandKind& kind);
