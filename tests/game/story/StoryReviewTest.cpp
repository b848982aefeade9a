// Values that choose a room or a line are compared as game code compares
// reals: equal within the math epsilon, and a value between two choices
// chooses nothing.

#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include "game/ResourceIndex.h"
#include "game/story/DialogLine.h"
#include "game/story/FlightRoom.h"

namespace
{

struct RoomCase
{
    double game;
    int room;
};

TEST(StoryReviewTest, TheFlightRoomIsChosenByATolerantComparison)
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

struct CountCase
{
    double count;
    const char* line;
};

TEST(StoryReviewTest, ACountedLineIsChosenByATolerantComparison)
{
    constexpr std::array<const char*, 3> lines{"none", "one", "two"};
    const CountCase cases[] = {
        {0, "none"},    {1, "one"},     {2, "two"},   {1 - 1e-12, "one"}, {-1e-12, "none"},
        {0.5, nullptr}, {2.5, nullptr}, {3, nullptr}, {-1, nullptr},      {std::nan(""), nullptr},
    };
    for (const CountCase& c : cases)
    {
        const char* chosen = LineByCount(lines, c.count);
        if (c.line == nullptr)
            EXPECT_EQ(chosen, nullptr) << "count " << c.count;
        else
            EXPECT_STREQ(chosen, c.line) << "count " << c.count;
    }
}

} // namespace
