#pragma once
// The steps the surface-feature scripts share: a cluster call (fans of
// features on bearings chosen three ways) and a single feature at a fixed
// bearing. Self is the host (a planet or a land block), which must carry its
// planet record.

#include "game/GameUnit.h"

// How each cluster of a cluster call picks its bearing.
enum class ClusterBearing
{
    Anywhere,       // random(360)
    NearHostCenter, // within 11.25 degrees of the host's center
    Given,          // argument 12
};

void PlaceClusters(CInstance* self, CInstance* other, int argc, ScriptValue** args, ClusterBearing bearing);

// How a fixed feature reads its bearing argument.
enum class FixedBearing
{
    FromHostCenter, // the host's center plus argument 2
    Absolute,       // argument 2 as it is, and the feature starts uncollected
};

void PlaceFixed(CInstance* self, CInstance* other, int argc, ScriptValue** args, FixedBearing bearing);

// Features on random bearings, one at a time; a feature whose mask, moved
// one more surface radius outwards, meets a twin removes itself.
void PlaceScattered(CInstance* self, CInstance* other, int argc, ScriptValue** args);
