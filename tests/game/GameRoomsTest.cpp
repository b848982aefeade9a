// The game as the program ships it: started on the container stored in the
// program, every room runs headless without a runtime error report.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/GameLink.h"
#include "tests/game/support/GameHarness.h"
#include "world/Object.h"
#include "world/RoomList.h"

namespace
{

constexpr int kStepsPerRoom = 60;

class GameRoomsTest : public gametest::GameHarness
{
};

TEST_F(GameRoomsTest, StartsOnTheStoredContainerInTheInitRoom)
{
    ASSERT_GT(Game_StoredContainerSize(), 8u);
    EXPECT_EQ(std::memcmp(Game_StoredContainer(), "FORM", 4), 0);
    Start();
    EXPECT_EQ(CallBuiltIn("room_get_name", {g_RoomIndex}).Text(), "Init");
    ASSERT_NE(g_RunRoom, nullptr);
    EXPECT_EQ(g_RunRoom->width, 740);
    EXPECT_EQ(g_RunRoom->height, 620);
    EXPECT_EQ(g_RunRoom->colour, 1835022u);
    const int init = Object_Find("oInit");
    ASSERT_GE(init, 0);
    ASSERT_EQ(Instances(init).size(), 1u);
    EXPECT_EQ(Instances(init)[0]->x, 0);
    EXPECT_EQ(Instances(init)[0]->y, 0);
}

TEST_F(GameRoomsTest, EveryRoomRunsItsStepsWithoutAReport)
{
    Start();
    ASSERT_EQ(Steps(1), 1);
    for (int room = 0; room < Room_Number(); ++room)
    {
        const std::string name = CallBuiltIn("room_get_name", {room}).Text();
        SCOPED_TRACE(name);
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
