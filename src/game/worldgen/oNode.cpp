// The plain step of the main chain: it picks the kind and distance of its
// successor as it is made, and a second later lays the successor, an
// ordinary place on itself and up to two more to each side, and goes.

#include "core/WithIterator.h"
#include "game/control/GameCompare.h"
#include "game/worldgen/NodeWalk.h"

namespace
{
using namespace nodewalk;

// The main chain ends at the first plain node at or above this line.
constexpr double kLastSuccessorLine = 7000;

// The four side variables: the near places at 1020 + random(570) within 35
// degrees of right and left; the redraw for a far place narrows that to 30.
void DrawSides(CInstance* self, CInstance* other, double halfCone)
{
    Keep(self, var::pDist1, 1020 + Random(self, other, 570));
    Keep(self, var::pDist2, 1020 + Random(self, other, 570));
    Keep(self, var::pDir1, Random(self, other, halfCone * 2) - halfCone);
    Keep(self, var::pDir2, 180 - halfCone + Random(self, other, halfCone * 2));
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
    const double roll = Keep(self, var::dice, IRandom(self, other, 2));
    if (Equals(roll, 0))
    {
        Keep(self, var::planetdist, 3400);
        Keep(self, var::special, kSpecial);
    }
    else if (Equals(roll, 2))
    {
        Keep(self, var::planetdist, 2500 + Random(self, other, 340));
        Keep(self, var::special, kLarge);
    }
    else
    {
        Keep(self, var::planetdist, 1140 + Random(self, other, 450));
        Keep(self, var::special, kPlain);
    }
    Keep(self, var::planetdir, ChainDirection(self, other, 55, 70));
    ArmNode(self, 60, 120);
}

// Every plain node of the room acts, though the chain holds one at a time.
void qbl_Object_oNode_Alarm_0(CInstance* self, CInstance* other)
{
    WithInstances(self, other, res::oNode,
                  [&]
                  {
                      if (Above(Real(Get(self, builtin::y)), kLastSuccessorLine))
                          CreateSuccessor(self, other, SuccessorObject(Real(Var(self, var::special))));
                      PlaceHere(self, other, res::oPlanetSpawnAny);
                      DrawSides(self, other, 35);
                      FillSide(self, other, var::pDist1, var::pDir1);
                      DrawSides(self, other, 35);
                      FillSide(self, other, var::pDist2, var::pDir2);
                      Call(fn::instance_destroy, self, other);
                  });
}
