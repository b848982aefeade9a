#pragma once
// The planets the aliens hold are planet kinds (planet-kinds.json) whose row
// carries a garrison: once the planet is dressed, one to three ships gather
// around it and, each on an even chance, two arc turret bases and two gun
// bases stand on its rim. A Reaver world of flight Z may gather two ships
// more.

#include "game/GameUnit.h"

struct AlienGarrison
{
    int smallShip, ship;
    int spreadBase, gunBase; // the scripts that place a base at an angle
    bool shipsInFlightZ;
};

// Self is the new planet, other its spawner.
void GarrisonAlienPlanet(CInstance* self, CInstance* other, const AlienGarrison& garrison);
