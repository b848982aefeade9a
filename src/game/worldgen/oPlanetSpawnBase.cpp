// The planet a flight starts from. On flights A to X a city world: fourteen
// buildings, a grey moon and two nebula fields, in the flight's own tint,
// atmosphere and nebula colours. On flight Z a Reaver world ringed by Reaver
// ships and guarded by two arc turret bases and two gun bases.

#include "core/WithIterator.h"
#include "game/GameKinds.h"
#include "game/GameUnit.h"
#include "game/worldgen/PlanetSpawner.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kFlightZ = 5;
constexpr int kStartPlanetResource = -4; // noone

// What tells the city worlds of flights A, B, C and X apart.
struct CityWorld
{
    double flight;
    double tintRed, tintGreen, tintBlue;
    int atmosphere;
    const NebulaFamily& firstNebulae;
    const NebulaFamily& secondNebulae;
};
const CityWorld kCityWorlds[] = {
    {1, 25, 7, 18, res::oAtmoSunsetBrown, kNebulaLavender, kNebulaPlum},
    {2, 0, 8, 38, res::oAtmoLavender, kNebulaBlurple, kNebulaPurple},
    {3, 43, 11, 3, res::oAtmoPink, kNebulaPink, kNebulaPink},
    {4, 41, 0, 37, res::oAtmoOrange, kNebulaMagenta, kNebulaMagenta},
};

// The city: bearing from the planet's center, building.
constexpr struct
{
    double bearing;
    int building;
} kCity[] = {
    {120, res::oCity1},     {53, res::oCity2},      {32, res::oCity3},     {160, res::oCity4},
    {335, res::oCity5},     {240, res::oCity6},     {280, res::oCity7},    {49, res::oCityDist1},
    {115, res::oCityDist2}, {149, res::oCityDist3}, {22, res::oCityDist4}, {200, res::oCityDist5},
    {285, res::oCityDist6}, {240, res::oCityDist7},
};

// Self is the new planet, other the spawner.
void BuildCityWorld(CInstance* self, CInstance* other)
{
    for (const CityWorld& world : kCityWorlds)
    {
        if (CompareReals(Real(Global(global::game)), world.flight) != 0) continue;
        Run(res::PlanetInitBase, self, other, 2, 0, world.tintRed, world.tintGreen, world.tintBlue, 500, 500,
            500, kStartPlanetResource);
        Run(res::PlanetArt, self, other, res::oPlanetA, world.atmosphere);
        SpawnNebulae(self, other, world.firstNebulae);
        SpawnNebulae(self, other, world.secondNebulae);
    }
    Run(res::PlanetMoon, self, other, 750, 5, 0.42, res::oMoonGray);
    Var(self, var::rot) = UnitValue(-0.1);
    for (const auto& building : kCity)
        Run(res::SpawnFixed, self, other, 0.4, 1, building.bearing, building.building);
}

// Ships on a band of bearings: `rounds` times a small ship, then a large one,
// each on its own draw of the band.
void RingWithShips(CInstance* self, CInstance* other, int rounds, double base, double extra,
                   double firstBearing)
{
    for (int k = 0; k < rounds; ++k)
        for (int ship : {res::oAlienSmallReaver, res::oAlienReaver})
            Run(res::SpawnEnemyPosition, self, other, base, extra, ship,
                firstBearing + Real(Call(fn::irandom, self, other, 180)));
}

// Self is the new planet, other the spawner.
void BuildReaverWorld(CInstance* self, CInstance* other)
{
    Run(res::PlanetInit, self, other, 2, 0, 0, 6, 35, 500, 500, 500, kStartPlanetResource);
    Var(self, var::landscore) = UnitValue(0);
    Run(res::PlanetArt, self, other, res::oPlanetAlienReaver, res::oAtmoPink);
    Run(res::SpawnCluster, self, other, 3, 2, 3, 2, 16, 0.75, 1, 0.35, 0, 4, 1,
        res::oAlienBuildingDistReaver);
    Run(res::SpawnScattered, self, other, 6, 5, 0.45, 0, 2, 1, res::oAlienBuildingDistReaver);
    for (double bearing : {20, 170, 280, 325})
        Run(res::SpawnClusterFixed, self, other, 3, 2, 2, 2, 21, 0.7, 1, 0.35, 0, 4, 1,
            res::oAlienBuildingReaver, bearing);
    SpawnNebulae(self, other, kNebulaPink);
    SpawnNebulae(self, other, kNebulaPlum);
    // A near ring on the lower half of the compass, a far ring on the upper.
    RingWithShips(self, other, 4, 650, 800, 180);
    RingWithShips(self, other, 7, 1500, 3200, 0);
    Run(res::SpawnBaseSpreadReaver, self, other, 45);
    Run(res::SpawnBaseSpreadReaver, self, other, 225);
    Run(res::SpawnBaseGunReaver, self, other, 315);
    Run(res::SpawnBaseGunReaver, self, other, 135);
}
} // namespace

void qbl_Object_oPlanetSpawnBase_Create_0(CInstance* self, CInstance* other)
{
    const bool cityWorld = CompareReals(Real(Global(global::game)), kFlightZ) < 0;
    const UnitValue planet =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oPlanet);
    WithInstances(self, other, Int(planet),
                  [&] { (cityWorld ? BuildCityWorld : BuildReaverWorld)(self, other); });
    Call(fn::instance_destroy, self, other);
}
