#pragma once
// What every surface feature does: keep to the rim of its turning body
// every 2 steps, and (for most) show one sprite of its series picked at
// creation.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "game/GameUnit.h"
#include "game/RunningObjectRow.h"

// Which parent's rim-following a feature takes.
enum class FeatureKind
{
    Obstacle, // near and far obstacles: position and angle only
    Plant,    // plants also show their body's stock first
    PlanetX,  // Planet X features grow by their own rule, and every step
};

// The parents' Alarm 0: while the body in `planet` exists, stand on its rim
// at `dirbase` plus the body's turn, `dist` out, turned the same way; then
// come back in 2 steps (Planet X features: 1), whether the body exists or
// not.
void FollowBody(CInstance* self, CInstance* other, FeatureKind kind);

// Shows one of the sprites, each entry with the same chance (an entry given
// twice is twice as likely).
void PickSprite(CInstance* self, CInstance* other, std::span<const int> sprites);
inline void PickSprite(CInstance* self, CInstance* other, std::initializer_list<int> sprites)
{
    PickSprite(self, other, std::span<const int>(sprites.begin(), sprites.size()));
}

// A feature that shows one sprite of its series, picked when it is made
// (PickSprite's odds: a sprite given twice is twice as likely).
struct SpriteSeries
{
    int object;
    std::vector<int> sprites;
};
template <std::size_t Count>
void PickSpriteOfSeries(CInstance* self, CInstance* other, const SpriteSeries (&series)[Count])
{
    if (const SpriteSeries* row = RowOfRunningObject(series, "feature"))
        PickSprite(self, other, row->sprites);
}
