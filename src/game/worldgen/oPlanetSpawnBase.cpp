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
// The start planet's record beside its tint: size, mass offset, the fuel,
// hull and oxygen it holds, and its resource (-4: none).
constexpr int kStartPlanetSize = 2;
constexpr int kStartPlanetMassOffset = 0;
constexpr int kStartPlanetStock = 500;
constexpr int kStartPlanetResource = -4;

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

// The city world's grey moon: orbit (px), speed and scale; and how fast the
// world turns, degrees per step.
constexpr struct
{
    int orbitDistance, speed;
    double scale;
} kCityMoon = {.orbitDistance = 750, .speed = 5, .scale = 0.42};
constexpr double kCityWorldTurn = -0.1;

// Every building's size and growth.
constexpr double kBuildingSize = 0.4;
constexpr int kBuildingGrowth = 1;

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
        Run(res::PlanetInitBase, self, other, kStartPlanetSize, kStartPlanetMassOffset, world.tintRed,
            world.tintGreen, world.tintBlue, kStartPlanetStock, kStartPlanetStock, kStartPlanetStock,
            kStartPlanetResource);
        Run(res::PlanetArt, self, other, res::oPlanetA, world.atmosphere);
        SpawnNebulae(self, other, world.firstNebulae);
        SpawnNebulae(self, other, world.secondNebulae);
    }
    Run(res::PlanetMoon, self, other, kCityMoon.orbitDistance, kCityMoon.speed, kCityMoon.scale,
        res::oMoonGray);
    Var(self, var::rot) = UnitValue(kCityWorldTurn);
    for (const auto& building : kCity)
        Run(res::SpawnFixed, self, other, kBuildingSize, kBuildingGrowth, building.bearing,
            building.building);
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

// The Reaver world's tint, as the record script takes it.
constexpr struct
{
    int red, green, blue;
} kReaverTint = {.red = 0, .green = 6, .blue = 35};

// A cluster of Reaver buildings, in the cluster scripts' order.
struct ReaverCluster
{
    int count, extraCount, perCluster, extraPerCluster, fanStepDegrees;
    double size;
    int graded;
    double shrink;
    int randomSize, sizeSpread, growth;
};
constexpr ReaverCluster kDistantBuildings = {.count = 3,
                                             .extraCount = 2,
                                             .perCluster = 3,
                                             .extraPerCluster = 2,
                                             .fanStepDegrees = 16,
                                             .size = 0.75,
                                             .graded = 1,
                                             .shrink = 0.35,
                                             .randomSize = 0,
                                             .sizeSpread = 4,
                                             .growth = 1};
constexpr ReaverCluster kNearBuildings = {.count = 3,
                                          .extraCount = 2,
                                          .perCluster = 2,
                                          .extraPerCluster = 2,
                                          .fanStepDegrees = 21,
                                          .size = 0.7,
                                          .graded = 1,
                                          .shrink = 0.35,
                                          .randomSize = 0,
                                          .sizeSpread = 4,
                                          .growth = 1};
constexpr double kNearBuildingBearings[] = {20, 170, 280, 325};

// The distant buildings scattered between the clusters.
constexpr struct
{
    int count, extraCount;
    double size;
    int randomSize, sizeSpread, growth;
} kScatteredBuildings = {
    .count = 6, .extraCount = 5, .size = 0.45, .randomSize = 0, .sizeSpread = 2, .growth = 1};

// A near ring on the lower half of the compass, a far ring on the upper:
// rounds, least and random part of the distance (px), first bearing.
constexpr struct
{
    int rounds;
    double base, extra, firstBearing;
} kShipRings[] = {{4, 650, 800, 180}, {7, 1500, 3200, 0}};

// The bases' bearings, in the order they are made.
constexpr struct
{
    int script;
    int bearing;
} kReaverBases[] = {{res::SpawnBaseSpreadReaver, 45},
                    {res::SpawnBaseSpreadReaver, 225},
                    {res::SpawnBaseGunReaver, 315},
                    {res::SpawnBaseGunReaver, 135}};

// The cluster script's arguments; the fixed one takes a bearing after them.
template <typename... More>
void RunReaverCluster(CInstance* self, CInstance* other, int script, const ReaverCluster& c, int object,
                      More... bearing)
{
    Run(script, self, other, c.count, c.extraCount, c.perCluster, c.extraPerCluster, c.fanStepDegrees, c.size,
        c.graded, c.shrink, c.randomSize, c.sizeSpread, c.growth, object, bearing...);
}

// Self is the new planet, other the spawner.
void BuildReaverWorld(CInstance* self, CInstance* other)
{
    Run(res::PlanetInit, self, other, kStartPlanetSize, kStartPlanetMassOffset, kReaverTint.red,
        kReaverTint.green, kReaverTint.blue, kStartPlanetStock, kStartPlanetStock, kStartPlanetStock,
        kStartPlanetResource);
    Var(self, var::landscore) = UnitValue(0);
    Run(res::PlanetArt, self, other, res::oPlanetAlienReaver, res::oAtmoPink);
    RunReaverCluster(self, other, res::SpawnCluster, kDistantBuildings, res::oAlienBuildingDistReaver);
    const auto& scattered = kScatteredBuildings;
    Run(res::SpawnScattered, self, other, scattered.count, scattered.extraCount, scattered.size,
        scattered.randomSize, scattered.sizeSpread, scattered.growth, res::oAlienBuildingDistReaver);
    for (double bearing : kNearBuildingBearings)
        RunReaverCluster(self, other, res::SpawnClusterFixed, kNearBuildings, res::oAlienBuildingReaver,
                         bearing);
    SpawnNebulae(self, other, kNebulaPink);
    SpawnNebulae(self, other, kNebulaPlum);
    for (const auto& ring : kShipRings)
        RingWithShips(self, other, ring.rounds, ring.base, ring.extra, ring.firstBearing);
    for (const auto& base : kReaverBases)
        Run(base.script, self, other, base.bearing);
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
