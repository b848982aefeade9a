/*
 * Gives backgrounds 0 to 2 a horizontal and a vertical speed from a table with one row per layer.
 */
#include "game/story/StarDrift.h"

#include <array>

namespace
{
struct Drift
{
    double h, v;
};
// In each row v is twice h, so the layers drift along the same slant at different speeds.
constexpr std::array<Drift, 3> kStarDrift{{{0.2, 0.4}, {0.15, 0.3}, {0.1, 0.2}}};
} // namespace

void DriftStars(CInstance* self)
{
    for (size_t layer = 0; layer < kStarDrift.size(); ++layer)
    {
        Set(self, builtin::background_hspeed, kStarDrift[layer].h, int(layer));
        Set(self, builtin::background_vspeed, kStarDrift[layer].v, int(layer));
    }
}
