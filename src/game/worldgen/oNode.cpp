// The plain step of the main chain: it picks the kind and distance of its
// successor as it is made, and a second later lays the successor, an
// ordinary place on itself and up to two more to each side, and goes.

#include "core/WithIterator.h"
#include "game/control/GameCompare.h"
#include "game/worldgen/NodeWalk.h"

namespace
{

using namespace nodewalk;

const GameVar dice = InstanceVar("dice");
const GameVar special = InstanceVar("special");
const GameVar planetdist = InstanceVar("planetdist");
const GameVar planetdir = InstanceVar("planetdir");
const GameVar pDist1 = InstanceVar("pDist1");
const GameVar pDist2 = InstanceVar("pDist2");
const GameVar pDir1 = InstanceVar("pDir1");
const GameVar pDir2 = InstanceVar("pDir2");

const VariableNameRecord& yVar = BuiltInVar("y");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");

// The main chain ends at the first plain node at or above this line.
constexpr double kLastSuccessorLine = 7000;

// The four side variables: the near places at 1020 + random(570) within 35
// degrees of right and left; the redraw for a far place narrows that to 30.
void DrawSides(CInstance* self, CInstance* other, double halfCone)
{
    Keep(self, pDist1, 1020 + Random(self, other, 570));
    Keep(self, pDist2, 1020 + Random(self, other, 570));
    Keep(self, pDir1, Random(self, other, halfCone * 2) - halfCone);
    Keep(self, pDir2, 180 - halfCone + Random(self, other, halfCone * 2));
}

// One side: on two chances in three a place at the near distance, and behind
// it, on one chance in three, one at twice a freshly drawn distance.
void FillSide(CInstance* self, CInstance* other, GameVar distance, GameVar direction)
{
    if (!RollAbove0(self, other, 2)) return;
    PlaceAt(self, other, Real(Var(self, distance)), Real(Var(self, direction)), res::oPlanetSpawnAny);
    if (!RollIs0(self, other, 2)) return;
    DrawSides(self, other, 30);
    PlaceAt(self, other, Real(Var(self, distance)) * 2, Real(Var(self, direction)), res::oPlanetSpawnAny);
}

int SuccessorObject(double kind)
{
    if (Equals(kind, kSpecial)) return res::oNodeSpecial;
    if (Equals(kind, kLarge)) return res::oNodeLarge;
    return res::oNode;
}

} // namespace

void qbl_Object_oNode_Create_0(CInstance* self, CInstance* other)
{
    const double roll = Keep(self, dice, IRandom(self, other, 2));
    if (Equals(roll, 0))
    {
        Keep(self, planetdist, 3400);
        Keep(self, special, kSpecial);
    }
    else if (Equals(roll, 2))
    {
        Keep(self, planetdist, 2500 + Random(self, other, 340));
        Keep(self, special, kLarge);
    }
    else
    {
        Keep(self, planetdist, 1140 + Random(self, other, 450));
        Keep(self, special, kPlain);
    }
    Keep(self, planetdir, ChainDirection(self, other, 55, 70));
    ArmNode(self, 60, 120);
}

// Every plain node of the room acts, though the chain holds one at a time.
void qbl_Object_oNode_Alarm_0(CInstance* self, CInstance* other)
{
    WithInstances(self, other, res::oNode,
                  [&]
                  {
                      if (Above(Real(Get(self, yVar)), kLastSuccessorLine))
                          CreateSuccessor(self, other, SuccessorObject(Real(Var(self, special))));
                      PlaceHere(self, other, res::oPlanetSpawnAny);
                      DrawSides(self, other, 35);
                      FillSide(self, other, pDist1, pDir1);
                      DrawSides(self, other, 35);
                      FillSide(self, other, pDist2, pDir2);
                      Call(instance_destroy, self, other);
                  });
}
