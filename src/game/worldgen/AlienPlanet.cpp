#include "game/worldgen/AlienPlanet.h"

#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kFlightZ = 5;
constexpr double kBaseAngles[] = {45, 225, 315, 135}; // two arc turret bases, then two gun bases

// How far from the planet's centre a ship comes: reach + up to extraReach.
struct ShipDistance
{
    double reach, extraReach;
};
constexpr ShipDistance kFirstShip = {.reach = 300, .extraReach = 400};
constexpr ShipDistance kMoreShips = {.reach = 250, .extraReach = 350};

bool Draw(CInstance* self, CInstance* other, int n)
{
    return Int(Call(fn::irandom, self, other, n)) > 0;
}

void SpawnShip(CInstance* self, CInstance* other, const ShipDistance& distance, int ship)
{
    Run(res::SpawnEnemy, self, other, distance.reach, distance.extraReach, ship);
}

void GatherShips(CInstance* self, CInstance* other, const AlienGarrison& garrison)
{
    // The first ship always comes, small or large on an even chance.
    SpawnShip(self, other, kFirstShip, Draw(self, other, 1) ? garrison.smallShip : garrison.ship);
    if (Draw(self, other, 1)) SpawnShip(self, other, kMoreShips, garrison.smallShip);
    if (Draw(self, other, 1)) SpawnShip(self, other, kMoreShips, garrison.ship);
}

void ManRim(CInstance* self, CInstance* other, const AlienGarrison& garrison)
{
    for (size_t k = 0; k < std::size(kBaseAngles); ++k)
        if (Draw(self, other, 1))
            Run(k < 2 ? garrison.spreadBase : garrison.gunBase, self, other, kBaseAngles[k]);
}

// Two chances in three each, on their own draws.
void GatherFlightZShips(CInstance* self, CInstance* other, const AlienGarrison& garrison)
{
    if (CompareReals(Real(Global(global::game)), kFlightZ) != 0) return;
    if (Draw(self, other, 2)) SpawnShip(self, other, kMoreShips, garrison.smallShip);
    if (Draw(self, other, 2)) SpawnShip(self, other, kMoreShips, garrison.ship);
}
} // namespace

void GarrisonAlienPlanet(CInstance* self, CInstance* other, const AlienGarrison& garrison)
{
    GatherShips(self, other, garrison);
    ManRim(self, other, garrison);
    if (garrison.shipsInFlightZ) GatherFlightZShips(self, other, garrison);
}
