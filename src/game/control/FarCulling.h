#pragma once
// The controller's culling of far-away instances: the kinds each pass puts to
// sleep, and the wake-ups around the lander and the view that follow.

#include <span>

#include "game/GameUnit.h"

// Kinds deactivated by the first pass, then by the second pass, in order.
extern const int kFirstPassKinds[4];
extern const int kSecondPassKinds[15];

void DeactivateKinds(CInstance* self, CInstance* other, std::span<const int> kinds);
// Wakes the huge space junk when the lander is within 4000 pixels of a sun.
void WakeJunkNearSun(CInstance*& self, CInstance*& other);
// Wakes the asteroid belt planets.
void WakeAsteroidBelt(CInstance* self, CInstance* other);
// Wakes everything in the region around view 0. The far corner goes where
// the region's size belongs, so the region reaches well past the view's
// right and bottom edges; which far objects wake depends on exactly that.
void WakeRegionAroundView(CInstance* self, CInstance* other);
