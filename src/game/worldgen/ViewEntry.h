#pragma once
// Where the hand-laid hazard triggers send their hazards in from: one of view
// 0's four sides (0 top, 1 bottom, 2 left, 3 right, as irandom(3) picks it),
// a point beyond the middle half of that side, and a heading into the view
// within 40 degrees of straight across. Each helper makes its own draw, so the
// caller keeps the game's order of draws.

#include "game/GameUnit.h"

inline constexpr int kViewSides = 4;

struct EntryPoint
{
    double x, y;
};

// `outside` px beyond the side, anywhere along the middle half of it.
EntryPoint ViewEntryPoint(CInstance* self, CInstance* other, int side, double outside);

// A heading into the view from the side; the left side's runs from 320 to
// 400 degrees, left for the direction setter to bring within a turn.
double ViewEntryHeading(CInstance* self, CInstance* other, int side);
