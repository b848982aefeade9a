#pragma once
// The picture of an alien building, chosen when it is made: one of 21 equal
// outcomes, the first 13 naming pictures 1 to 13 and the other 8 repeating
// pictures 1, 2, 3, 4, 6, 7, 9 and 13, so pictures 5, 8, 10, 11 and 12 come
// half as often as the rest.

#include <array>

#include "game/GameUnit.h"

// The sprites of pictures 1 to 13 of one building object.
using BuildingPictures = std::array<int, 13>;

void ChooseBuildingPicture(CInstance* self, CInstance* other, const BuildingPictures& pictures);
