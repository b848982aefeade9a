#pragma once
// The part of the planet record that every initialisation script stores the
// same way: size and scales, the two masses, the background tint, the drawn
// scale and alpha, and the first run of the gravity switch one step later.

#include "game/GameUnit.h"

// The script's arguments 0 (size) and 2 to 4 (tint) are read; planetscale is
// planetsize x scaleFactor so that planetscale x planetsprite is always
// 128 x planetsize.
void StorePlanetBody(CInstance* self, int argc, ScriptValue** args, double planetsprite, double scaleFactor,
                     double mass1);

// The stocks of the start planets and Planet X, stored as given (fuel is
// argument 5, resource argument 8; the two scripts take oxygen and hull in
// opposite argument places), with the one-shot sounds armed and nothing to
// score for landing.
void StoreGivenStocks(CInstance* self, int argc, ScriptValue** args, int oxygenArg, int hullArg);
