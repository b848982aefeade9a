/*
 * Rounds a flight number to the nearest whole one and uses it as a 1-based index into a room
 * table.
 */
#include "game/story/FlightRoom.h"

#include <array>
#include <cmath>

#include "core/MathEpsilon.h"
#include "game/ResourceIndex.h"

int FlightRoom(double game)
{
    static constexpr std::array rooms{res::gameA, res::gameB, res::gameC, res::gameD, res::gameZ};
    const double flight = std::round(game);
    // The negated comparison also turns NaN away, before it could be cast to an index.
    if (!(std::abs(game - flight) <= g_MathEpsilon) || flight < 1 || flight > double(rooms.size())) return -1;
    return rooms[size_t(flight) - 1];
}
