// One place of a generated flight: by the flight, the band of the room it
// stands in and one roll, it hands the place to a cold or hot resource
// spawner, an ordinary-planet spawner, an alien or Reaver world, or the
// colony quota; on flight Z it may bring Reaver ships along first.

#include <iterator>

#include "game/control/GameCompare.h"
#include "game/worldgen/NodeWalk.h"

namespace
{
using nodewalk::IRandom;
using nodewalk::RollAbove0;
using nodewalk::RollIs0;

enum Outcome
{
    kCold,
    kHot,
    kFixed,
    kAlien,
    kReaver,
    kColony
};

// The room's bands: below kLowerBandTop (a fraction of the room's height,
// larger y lying lower) the lower, above kUpperBandBottom the upper.
constexpr double kLowerBandTop = 0.6;
constexpr double kUpperBandBottom = 0.4;
// From this flight on (flight Z) Reaver ships may come along.
constexpr double kFlightZ = 5;
// Reaver ships come on a roll of 0 in irandom(kEscortRoll), each kind then
// on a roll above 0 in irandom(kEscortShipRoll), kEscortNearest to
// kEscortFarthest pixels out.
constexpr double kEscortRoll = 9;
constexpr double kEscortShipRoll = 2;
constexpr int kEscortNearest = 250;
constexpr int kEscortFarthest = 350;
// The spawner leaves this many steps later by its Alarm 11.
constexpr int kLeaveAfterSteps = 240;
constexpr int kLeaveAlarm = 11;

// Columns: flight X lower, upper, middle band; flight Z lower, upper, middle.
constexpr int kBands = 3;
constexpr Outcome kChoices[22][2 * kBands] = {
    {kCold, kCold, kCold, kCold, kCold, kCold},             // 0
    {kCold, kCold, kCold, kCold, kCold, kCold},             // 1
    {kHot, kCold, kCold, kHot, kCold, kCold},               // 2
    {kHot, kCold, kCold, kHot, kCold, kCold},               // 3
    {kFixed, kCold, kHot, kFixed, kCold, kHot},             // 4
    {kFixed, kCold, kHot, kFixed, kCold, kHot},             // 5
    {kAlien, kCold, kHot, kAlien, kCold, kHot},             // 6
    {kFixed, kHot, kHot, kReaver, kHot, kHot},              // 7
    {kFixed, kHot, kAlien, kFixed, kHot, kReaver},          // 8
    {kFixed, kHot, kAlien, kFixed, kHot, kReaver},          // 9
    {kFixed, kHot, kReaver, kFixed, kHot, kReaver},         // 10
    {kFixed, kHot, kFixed, kFixed, kHot, kFixed},           // 11
    {kFixed, kHot, kFixed, kFixed, kHot, kFixed},           // 12
    {kFixed, kHot, kFixed, kFixed, kHot, kFixed},           // 13
    {kFixed, kReaver, kFixed, kFixed, kReaver, kFixed},     // 14
    {kFixed, kAlien, kFixed, kFixed, kReaver, kFixed},      // 15
    {kFixed, kAlien, kFixed, kFixed, kAlien, kFixed},       // 16
    {kFixed, kColony, kFixed, kFixed, kColony, kFixed},     // 17
    {kFixed, kColony, kFixed, kFixed, kColony, kFixed},     // 18
    {kFixed, kColony, kColony, kFixed, kColony, kColony},   // 19
    {kColony, kColony, kColony, kColony, kColony, kColony}, // 20
    {kColony, kColony, kColony, kColony, kColony, kColony}, // 21
};

// The spawner of each outcome but the colony, which goes through its quota.
constexpr struct
{
    Outcome outcome;
    int spawner;
} kSpawners[] = {
    {kCold, res::oPlanetSpawnResourceCold},  {kHot, res::oPlanetSpawnResourceHot},
    {kFixed, res::oPlanetSpawnFixed},        {kAlien, res::oPlanetSpawnAlien},
    {kReaver, res::oPlanetSpawnAlienReaver},
};

// 0 lower, 1 upper, 2 middle (its bounds included); larger y lies lower.
int BandOf(CInstance* self)
{
    const double y = Real(Get(self, builtin::y));
    const double height = Real(Get(self, builtin::room_height));
    if (Above(y, kLowerBandTop * height)) return 0;
    if (Below(y, kUpperBandBottom * height)) return 1;
    return 2;
}

// Flight Z: one chance in ten of Reaver ships, each kind on its own roll.
void ReaverEscort(CInstance* self, CInstance* other)
{
    if (!RollIs0(self, other, kEscortRoll)) return;
    if (RollAbove0(self, other, kEscortShipRoll))
        Run(res::SpawnEnemy, self, other, kEscortNearest, kEscortFarthest, res::oAlienSmallReaver);
    if (RollAbove0(self, other, kEscortShipRoll))
        Run(res::SpawnEnemy, self, other, kEscortNearest, kEscortFarthest, res::oAlienReaver);
}

} // namespace

void qbl_Object_oPlanetSpawnAny_Create_0(CInstance* self, CInstance* other)
{
    // A spawner this destroys still fills its place below.
    Run(res::checkDistance, self, other);
    const bool flightZ = AtLeast(Real(Global(global::game)), kFlightZ);
    if (flightZ) ReaverEscort(self, other);
    const int band = BandOf(self);
    const int roll = static_cast<int>(
        nodewalk::Keep(self, var::randPlanet, IRandom(self, other, std::size(kChoices) - 1)));
    const Outcome outcome = kChoices[roll][(flightZ ? kBands : 0) + band];
    if (outcome == kColony) Run(res::SpawnColony, self, other);
    for (const auto& [kind, spawner] : kSpawners)
        if (kind == outcome) nodewalk::PlaceHere(self, other, spawner);
    Set(self, builtin::alarm, kLeaveAfterSteps, kLeaveAlarm);
}
