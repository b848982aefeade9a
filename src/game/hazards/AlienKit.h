#pragma once
// What the alien defences share: the on-screen flag their Step refreshes,
// the aliens' hostility, and points along a heading (muzzles, flashes).

#include "game/GameUnit.h"

// isvisible is 1: the instance lay strictly inside view 0 at its last Step.
bool OnScreen(CInstance* self);
// global.hostile is 1.
bool AliensHostile();
// The point `reach` pixels from the instance along a heading (degrees).
double ReachX(CInstance* self, CInstance* other, double reach, double heading);
double ReachY(CInstance* self, CInstance* other, double reach, double heading);
