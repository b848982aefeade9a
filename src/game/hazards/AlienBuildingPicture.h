#pragma once
// The alien buildings, near and far, peaceful and Reaver, share their Create:
// it shows one of the object's 13 pictures, chosen from 21 equal outcomes,
// the first 13 naming pictures 1 to 13 and the other 8 giving a second chance
// to every picture but 5, 8, 10, 11 and 12, which so come half as often as
// the rest.

#include "game/GameUnit.h"

void AlienBuilding_Create(CInstance* self, CInstance* other);
