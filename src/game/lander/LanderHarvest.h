#pragma once
// The harvesting steps that the landing collisions run first while the lander
// is nearly at rest on a planet (other = the planet).

class CInstance;

// Oxygen, fuel and hull taken from the planet, and the full-tank flashes.
void Lander_TakeStocks(CInstance* self, CInstance* other);
// The resource gathered from the planet.
void Lander_GatherResource(CInstance* self, CInstance* other);
