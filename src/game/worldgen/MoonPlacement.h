#pragma once
// The steps the two moon scripts share: one moon (up to three in flight Z)
// set on a counter-clockwise orbit around self, the new planet.

#include "game/GameUnit.h"

// What sets a primary moon apart from a secondary one.
struct MoonOrbit
{
    double radiusFactor; // times argument 0
    double speedFactor;  // times argument 1
    double mass;
    double scaleFactor; // times argument 2
};

void PlaceMoons(CInstance* self, CInstance* other, int argc, ScriptValue** args, const MoonOrbit& orbit);
