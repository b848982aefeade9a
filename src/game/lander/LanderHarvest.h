#pragma once
// The harvesting steps that the landing collisions run first while the lander
// is nearly at rest on a planet (`planet` = the body landed on). The land of a
// water world tops the tanks up only to their maxima, without the full-tank
// flashes, and pays its resource out for any code, with no colonies.

#include "game/lander/LanderContact.h"

// At or below this speed (pixels per step) the lander is nearly at rest
// and harvests.
inline constexpr double kHarvestSpeed = 0.25;

// Oxygen, fuel and hull taken from the planet, and the full-tank flashes.
void Lander_TakeStocks(CInstance* self, CInstance* planet, LandingGround ground);
// The resource gathered from the planet: the marker, the quantity, and the
// half-way and exhausted payouts.
void Lander_GatherResource(CInstance* self, CInstance* planet, LandingGround ground);
