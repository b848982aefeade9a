#pragma once
// The slow drift of the three star layers behind the full-screen pages,
// right and down, the nearest layer fastest.

#include "game/GameUnit.h"

void DriftStars(CInstance* self);
