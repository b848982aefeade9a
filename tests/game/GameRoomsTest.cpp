// The game as the program ships it: started on the container stored in the
// program, every room runs headless without a runtime error report.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/GameLink.h"
#include "game/ResourceIndex.h"
#include "tests/game/support/GameHarness.h"
#include "world/Object.h"
#include "world/RoomList.h"

namespace
{

constexpr int kStepsPerRoom = 60;

// The flight (1 A .. 5 Z) a room is played in, 0 outside the flights.
double FlightOf(int room)
{
    const int flightRooms[] = {res::gameA, res::gameB, res::gameC, res::gameD, res::gameZ};
    for (int k = 0; k < 5; ++k)
        if (flightRooms[k] == room) return k + 1;
    return 0;
}

class GameRoomsTest : public gametest::GameHarness
{
};

TEST_F(GameRoomsTest, StartsOnTheStoredContainerInTheInitRoom)
{
    ASSERT_GT(Game_StoredContainerSize(), 8u);
    EXPECT_EQ(std::memcmp(Game_StoredContainer(), "FORM", 4), 0);
    Start();
    // The start-up object in Init moves the game on to the menu in its first frame.
    EXPECT_EQ(CallBuiltIn("room_get_name", {g_RoomIndex}).Text(), "Menu");
    EXPECT_EQ(std::string(Room_Name(0)), "Init");
    const CRoom* initRoom = Room_Data(0);
    ASSERT_NE(initRoom, nullptr);
    EXPECT_EQ(initRoom->width, 740);
    EXPECT_EQ(initRoom->height, 620);
    EXPECT_EQ(initRoom->colour, 1835022u);
    const int init = Object_Find("oInit");
    ASSERT_GE(init, 0);
    EXPECT_TRUE(Instances(init).empty());
}

TEST_F(GameRoomsTest, EveryRoomRunsItsStepsWithoutAReport)
{
    Start();
    ASSERT_EQ(Steps(1), 1);
    for (int room = 0; room < Room_Number(); ++room)
    {
        const std::string name = CallBuiltIn("room_get_name", {room}).Text();
        SCOPED_TRACE(name);
        SetGlobal("game", FlightOf(room)); // as flight selection does before a flight room
        GoToRoomNow(room);
        EXPECT_EQ(g_RoomIndex, room);
        EXPECT_EQ(Steps(kStepsPerRoom), kStepsPerRoom);
        EXPECT_EQ(LastReport(), "");
        EXPECT_TRUE(codetest::ExitCodes().empty());
    }
}

// What the game's tests lean on: globals set from the test reach the game,
// room jumps land, and keys played in reach the next frame.
TEST_F(GameRoomsTest, HarnessSetsGlobalsJumpsRoomsAndPlaysKeys)
{
    constexpr int kVkLeft = 37;
    Start();
    SetGlobal("songTrack", 3);
    EXPECT_EQ(Global("songTrack").Real(), 3);

    const int ending = Room_Find("Ending");
    ASSERT_GE(ending, 0);
    GoToRoomNow(ending);
    EXPECT_EQ(g_RoomIndex, ending);

    PressKey(kVkLeft);
    Steps(1);
    EXPECT_EQ(CallBuiltIn("keyboard_check", {kVkLeft}).Real(), 1);
    ReleaseKey(kVkLeft);
    Steps(1);
    EXPECT_EQ(CallBuiltIn("keyboard_check", {kVkLeft}).Real(), 0);
}

} // namespace
