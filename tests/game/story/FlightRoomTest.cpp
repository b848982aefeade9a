// The flight number chooses its room as game code compares reals: equal
// within the math epsilon, and a value between two flights chooses nothing.

#include <cmath>
#include <gtest/gtest.h>

#include "game/ResourceIndex.h"
#include "game/story/FlightRoom.h"

namespace
{

struct RoomCase
{
    double game;
    int room;
};

TEST(FlightRoomTest, TheFlightRoomIsChosenByATolerantComparison)
{
    const RoomCase cases[] = {
        {1, res::gameA},
        {2, res::gameB},
        {3, res::gameC},
        {4, res::gameD},
        {5, res::gameZ},
        {1 - 1e-12, res::gameA},
        {5 + 1e-12, res::gameZ},
        {1.5, -1},
        {0, -1},
        {6, -1},
        {-1, -1},
        {std::nan(""), -1},
    };
    for (const RoomCase& c : cases)
        EXPECT_EQ(FlightRoom(c.game), c.room) << "global.game " << c.game;
}

} // namespace
