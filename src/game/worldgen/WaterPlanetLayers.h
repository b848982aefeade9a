#pragma once
// The layers both water-planet art scripts make at the body's place (self,
// the body): land blocks that carry copies of the body's record, water
// blocks under them and the atmosphere behind. Each answers the new id.

#include "game/GameUnit.h"

// One quarter of the disc: the mirror signs of a block and the bearing of
// the middle of its land.
struct DiscQuarter
{
    double xSign, ySign, center;
};

// Where a land block's ecosystem comes from.
enum class LandResource
{
    FromBody, // the body's own
    PlanetX,  // -1, the goal planet
};

int CreateLandBlock(CInstance* self, CInstance* other, int object, const DiscQuarter& quarter,
                    LandResource resource);

// Four blocks mirrored upper left, upper right, lower left, lower right, at
// the body's planet scale times the factor.
void CreateWaterBlocks(CInstance* self, CInstance* other, int object, double scaleFactor);

int CreateAtmosphere(CInstance* self, CInstance* other, int object);
