#include "game/story/FlightRoom.h"

#include <array>
#include <cmath>

#include "game/ResourceIndex.h"

int FlightRoom(double game)
{
    static constexpr std::array rooms{res::gameA, res::gameB, res::gameC, res::gameD, res::gameZ};
    const double flight = std::trunc(game);
    if (!(flight >= 1 && flight <= double(rooms.size()))) return -1;
    return rooms[size_t(flight) - 1];
}
