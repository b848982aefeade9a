#pragma once
// The planets the aliens hold, built alike by the alien and the Reaver
// spawners from their own objects: a planet covered in buildings, a field of
// nebulae, one to three ships around it and, each on an even chance, two arc
// turret bases and two gun bases on its rim. A Reaver world of flight Z may
// gather two ships more.

#include <array>

#include "game/GameUnit.h"

struct AlienWorld
{
    double resource;
    int planetArt, atmosphere;
    int nearBuilding, farBuilding;
    std::array<int, 7> nebulae;
    int smallShip, ship;
    int spreadBaseScript, gunBaseScript;
    bool moreShipsInFlightZ;
};

// Self is the spawner: the planet at its place, dressed, then the spawner
// destroys itself.
void BuildAlienPlanet(CInstance* self, CInstance* other, const AlienWorld& world);
