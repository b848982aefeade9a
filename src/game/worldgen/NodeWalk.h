#pragma once
// What the nodes of a generated flight share: their rolls, the places they
// fill at a distance and direction from themselves, the direction rule of
// the main chain, the side nodes, and the star systems that the special and
// large nodes lay out around themselves.
//
// Every roll goes through the random built-ins in the order the walk draws
// them, so a seeded walk repeats exactly.

#include "game/GameUnit.h"

namespace nodewalk
{

// Kinds of successor in a node's `special`.
inline constexpr double kPlain = 0;
inline constexpr double kLarge = 1;
inline constexpr double kSpecial = 2;

// random(n): a real in [0, n); irandom(n): a whole number from 0 to n.
double Random(CInstance* self, CInstance* other, double n);
double IRandom(CInstance* self, CInstance* other, double n);
// irandom(n) > 0: the walk's "two chances in three" for n = 2.
bool RollAbove0(CInstance* self, CInstance* other, double n);
// irandom(n) = 0.
bool RollIs0(CInstance* self, CInstance* other, double n);

// Stores an instance variable (of the node record, mostly) and answers it.
double Keep(CInstance* self, GameVar variable, double value);

// Creates an object at (x + lengthdir_x(distance, direction),
// y + lengthdir_y(distance, direction)) of self; its Create runs inside.
void PlaceAt(CInstance* self, CInstance* other, double distance, double direction, int object);
// Creates an object on self's own position.
void PlaceHere(CInstance* self, CInstance* other, int object);

// A main-chain node's planetdir from its base cone (drawn here as
// baseFrom + random(baseSpread)): the base itself in the lower two thirds of
// the room, above that the mean of the base and the bearing to Planet X.
double ChainDirection(CInstance* self, CInstance* other, double baseFrom, double baseSpread);
// The node's successor at its planetdist and planetdir.
void CreateSuccessor(CInstance* self, CInstance* other, int object);
// The node's own two alarms: its work and its timed removal.
void ArmNode(CInstance* self, double work, double removal);

// oNodeWest and oNodeEast: the end node they lead to, in directions
// directionFrom + random(30).
void SideNodeCreate(CInstance* self, CInstance* other, double directionFrom);
void SideNodeAlarm(CInstance* self, CInstance* other);

// The system of a special node (one of five, by its roll), with side
// branches on the sun and black-hole systems when withBranches is set.
void LayOutSpecialSystem(CInstance* self, CInstance* other, bool withBranches);
// The belt of a large node with up to one cold and one hot resource planet
// at nearDistance + random(200) on opposite sides.
void LayOutLargeSystem(CInstance* self, CInstance* other, double nearDistance);

} // namespace nodewalk
