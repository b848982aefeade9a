// The star systems of the special and large nodes. A special node draws four
// spokes (directions following each other counter-clockwise, lengths of their
// own) and then rolls which of five systems it lays out along them; a large
// node lays out a belt with its resource planets to the right and the left.

#include "game/control/GameCompare.h"
#include "game/worldgen/NodeWalk.h"

namespace
{
using namespace nodewalk;

const GameVar pDirs[] = {var::pDir1, var::pDir2, var::pDir3, var::pDir4};
const GameVar pDists[] = {var::pDist1, var::pDist2, var::pDist3, var::pDist4};

// The outer places of a sun or black-hole system: one distance variable and
// one direction variable each, the directions drawn as from + random(20).
struct OuterPlace
{
    GameVar distance;
    GameVar direction;
    double directionFrom;
};
const OuterPlace kSunPlaces[] = {
    {var::spDist2, var::spDir2, 20},
    {var::spDist3, var::spDir3, 320},
    {var::spDist5, var::spDir5, 200},
    {var::spDist6, var::spDir6, 140},
};
const OuterPlace kBlackHolePlaces[] = {
    {var::bpDist2, var::bpDir2, 35},
    {var::bpDist3, var::bpDir3, 305},
    {var::bpDist5, var::bpDir5, 215},
    {var::bpDist6, var::bpDir6, 125},
};

// The four spokes of a special node, as its record keeps them.
struct Spokes
{
    double dist[4];
    double dir[4];
    double mult;
};

Spokes DrawSpokes(CInstance* self, CInstance* other)
{
    Spokes spokes{};
    spokes.mult = Keep(self, var::pMult, 0.8);
    spokes.dir[0] = Keep(self, pDirs[0], Random(self, other, 360));
    for (int k = 1; k < 4; ++k)
        spokes.dir[k] = Keep(self, pDirs[k], spokes.dir[k - 1] + 60 + Random(self, other, 45));
    for (int k = 0; k < 4; ++k)
        spokes.dist[k] = Keep(self, pDists[k], 1100 + Random(self, other, 600));
    return spokes;
}

// Draws all four distances first, then all four directions; then fills each
// place with an ordinary spawner on its own roll of two in three.
void FillOuterPlaces(CInstance* self, CInstance* other, const OuterPlace (&places)[4], double distanceFrom,
                     double distanceSpread)
{
    double distance[4];
    double direction[4];
    for (int k = 0; k < 4; ++k)
        distance[k] = Keep(self, places[k].distance, distanceFrom + Random(self, other, distanceSpread));
    for (int k = 0; k < 4; ++k)
        direction[k] = Keep(self, places[k].direction, places[k].directionFrom + Random(self, other, 20));
    for (int k = 0; k < 4; ++k)
        if (RollAbove0(self, other, 2)) PlaceAt(self, other, distance[k], direction[k], res::oPlanetSpawnAny);
}

// Each side branch on its own roll of two in three, 2700 pixels out.
void SideBranches(CInstance* self, CInstance* other)
{
    const struct
    {
        double directionFrom;
        int node;
    } branches[] = {{165, res::oNodeWest}, {345, res::oNodeEast}};
    for (const auto& branch : branches)
    {
        if (!RollAbove0(self, other, 2)) continue;
        Keep(self, var::planetdist, 2700);
        Keep(self, var::planetdir, branch.directionFrom + Random(self, other, 30));
        CreateSuccessor(self, other, branch.node);
    }
}

// A hot planet, or on an even roll a hot resource planet.
int HotOrResourceHot(CInstance* self, CInstance* other)
{
    return RollIs0(self, other, 1) ? res::oPlanetSpawnResourceHot : res::oPlanetSpawnHot;
}

void SunSystem(CInstance* self, CInstance* other, const Spokes& s, bool withBranches)
{
    PlaceHere(self, other, res::oSunSpawn_AstBelt);
    // The hot worlds close in, at four fifths of the spoke lengths.
    if (RollAbove0(self, other, 2)) PlaceAt(self, other, s.dist[0] * 0.8, s.dir[0], res::oPlanetSpawnHot);
    if (RollAbove0(self, other, 2))
        PlaceAt(self, other, s.dist[1] * 0.8, s.dir[1], HotOrResourceHot(self, other));
    if (RollAbove0(self, other, 2)) PlaceAt(self, other, s.dist[2] * 0.8, s.dir[2], res::oPlanetSpawnHot);
    if (RollAbove0(self, other, 2))
        PlaceAt(self, other, s.dist[3] * 0.8, s.dir[3], HotOrResourceHot(self, other));
    FillOuterPlaces(self, other, kSunPlaces, 2200, 400);
    if (withBranches) SideBranches(self, other);
}

void BlackHoleSystem(CInstance* self, CInstance* other, const Spokes&, bool withBranches)
{
    PlaceHere(self, other, res::oBlackHole);
    FillOuterPlaces(self, other, kBlackHolePlaces, 1450, 500);
    if (withBranches) SideBranches(self, other);
}

void AlienSystem(CInstance* self, CInstance* other, const Spokes& s, bool)
{
    const bool flightZ = AtLeast(Real(Global(global::game)), 5);
    const bool reaver = flightZ ? RollIs0(self, other, 1) : RollIs0(self, other, 2);
    // The outer worlds: one chance in two on flight X, two in three on Z.
    auto outerWorld = [&] { return flightZ ? RollAbove0(self, other, 2) : RollIs0(self, other, 1); };
    if (reaver)
    {
        PlaceHere(self, other, res::oPlanetSpawnAlienReaver);
        for (int k = 0; k < 4; ++k)
            if (outerWorld()) PlaceAt(self, other, s.dist[k], s.dir[k], res::oPlanetSpawnAlienReaver);
        return;
    }
    PlaceHere(self, other, res::oPlanetSpawnAlien);
    PlaceAt(self, other, s.dist[0], s.dir[0], res::oPlanetSpawnAlien);
    PlaceAt(self, other, s.dist[1], s.dir[1], res::oPlanetSpawnAlien);
    if (outerWorld()) PlaceAt(self, other, s.dist[2], s.dir[2], res::oPlanetSpawnAlien);
    if (outerWorld()) PlaceAt(self, other, s.mult * s.dist[3], s.dir[3], res::oPlanetSpawnAlien);
}

// A resource planet on two chances in three, else an ordinary place on
// three in four.
void ResourceOrOrdinary(CInstance* self, CInstance* other, double distance, double direction, int resource)
{
    if (RollAbove0(self, other, 2))
        PlaceAt(self, other, distance, direction, resource);
    else if (RollAbove0(self, other, 3))
        PlaceAt(self, other, distance, direction, res::oPlanetSpawnAny);
}

void BeltSystem(CInstance* self, CInstance* other, const Spokes& s, bool)
{
    if (RollAbove0(self, other, 2)) PlaceHere(self, other, res::oPlanetSpawnAstBelt);
    PlaceAt(self, other, s.dist[0] * 1.3, s.dir[0], res::oPlanetSpawnAny);
    PlaceAt(self, other, s.dist[1] * 1.3, s.dir[1], res::oPlanetSpawnAny);
    ResourceOrOrdinary(self, other, s.dist[2] * 1.3, s.dir[2], res::oPlanetSpawnResourceHot);
    ResourceOrOrdinary(self, other, s.dist[3] * 1.3, s.dir[3], res::oPlanetSpawnResourceCold);
}

void TwinBelts(CInstance* self, CInstance* other, const Spokes&, bool)
{
    const double axis = Keep(self, var::pDir, Random(self, other, 360));
    const double half = Keep(self, var::pDist, 800);
    PlaceAt(self, other, half, axis, res::oPlanetSpawnAstBelt);
    PlaceAt(self, other, half, axis + 180, res::oPlanetSpawnAstBelt);
}

// By randSpecial.
using SystemLayout = void (*)(CInstance*, CInstance*, const Spokes&, bool);
const SystemLayout kSpecialSystems[] = {SunSystem, BlackHoleSystem, AlienSystem, BeltSystem, TwinBelts};

} // namespace

namespace nodewalk
{

void LayOutSpecialSystem(CInstance* self, CInstance* other, bool withBranches)
{
    const Spokes spokes = DrawSpokes(self, other);
    const int layout = static_cast<int>(Keep(self, var::randSpecial, IRandom(self, other, 4)));
    kSpecialSystems[layout](self, other, spokes, withBranches);
}

void LayOutLargeSystem(CInstance* self, CInstance* other, double nearDistance)
{
    PlaceHere(self, other, res::oPlanetSpawnAstBelt);
    const double rightDist = Keep(self, pDists[0], nearDistance + Random(self, other, 200));
    const double leftDist = Keep(self, pDists[1], nearDistance + Random(self, other, 200));
    const double rightDir = Keep(self, pDirs[0], Random(self, other, 60) - 30);
    const double leftDir = Keep(self, pDirs[1], 150 + Random(self, other, 60));
    const bool coldToTheRight = RollIs0(self, other, 1);
    const double coldDist = coldToTheRight ? rightDist : leftDist;
    const double coldDir = coldToTheRight ? rightDir : leftDir;
    const double hotDist = coldToTheRight ? leftDist : rightDist;
    const double hotDir = coldToTheRight ? leftDir : rightDir;
    if (RollIs0(self, other, 1)) PlaceAt(self, other, coldDist, coldDir, res::oPlanetSpawnResourceCold);
    if (RollIs0(self, other, 1)) PlaceAt(self, other, hotDist, hotDir, res::oPlanetSpawnResourceHot);
}

} // namespace nodewalk
