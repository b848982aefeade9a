// The room built-ins on room definitions: new rooms at the end of the list
// with their own names, copies, placed instances and tiles with ids from the
// counters, and the colour of scaled tiles from their alpha.

#include "world/RoomFunctions.h"

#include <gtest/gtest.h>

#include "assets/Background.h"
#include "core/BuiltInFunction.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace
{

// Calls the room built-ins by name through CallBuiltIn and reads their effect back from the room
// definitions with Room_Data. Each test starts from fourteen rooms, one empty background at index
// 0 and fixed id counters, so the expected indices and ids can be written as literals. Calls that
// name a missing room or background are checked by their result of -1, by the reported error text,
// or by both.
class RoomFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Function_Free();
        InitFunctions_Rooms();
        Room_Init();
        // Rooms and names are parallel lists, so both grow together: index i is called "r" plus i,
        // and 14 is the first index a new room can get.
        for (int i = 0; i < 14; ++i)
        {
            g_RoomList.rooms.push_back(new CRoom);
            g_RoomList.names.push_back("r" + std::to_string(i));
        }
        Background_Init();
        Background_AddEmpty();
        // The counters hold the last id given out, so the first tile gets 10000001 and the first
        // instance 100256.
        g_LastTileId = 10000000;
        g_LastInstanceId = 100255;
    }
    void TearDown() override
    {
        Room_Init();
        Background_Init();
        Function_Free();
        ErrorCatchingTest::TearDown();
    }
};

TEST_F(RoomFunctionsTest, NewRoomsAreAppendedAndNamedAfterTheirIndex)
{
    g_RoomList.rooms[0]->width = 1234;
    EXPECT_EQ(CallBuiltIn("room_add").Real(), 14);
    EXPECT_EQ(CallBuiltIn("room_get_name", {14}).Text(), "__newroom14");
    EXPECT_EQ(Room_Data(14)->record->speed, 30);
    // The copy takes the width of room 0 but not its name, which comes from the new index 15. A
    // source that does not exist, such as 99, gives -1.
    EXPECT_EQ(CallBuiltIn("room_duplicate", {0}).Real(), 15);
    EXPECT_EQ(CallBuiltIn("room_name", {15}).Text(), "__newroom15");
    EXPECT_EQ(Room_Data(15)->width, 1234);
    EXPECT_EQ(CallBuiltIn("room_duplicate", {99}).Real(), -1);

    CallBuiltIn("room_assign", {3, 99});
    EXPECT_TRUE(Reported("Error assigning a room."));
    // Assigning replaces the contents of room 3 and leaves its own name, "r3", in place.
    CallBuiltIn("room_assign", {3, 0});
    EXPECT_EQ(Room_Data(3)->width, 1234);
    EXPECT_EQ(CallBuiltIn("room_name", {3}).Text(), "r3");
}

TEST_F(RoomFunctionsTest, TilesAndInstancesJoinTheDefinitionWithIdsFromTheCounters)
{
    struct Case
    {
        double alpha;
        uint32_t colour;
    };
    // Alpha is limited to 0..1 and becomes the top byte over white: 0.5 * 255 = 127.5 is cut to
    // 127, or 0x7F, while 3 ends as 0xFF and -1 as 0x00.
    const Case cases[] = {{0.5, 0x7FFFFFFF}, {3, 0xFFFFFFFF}, {-1, 0x00FFFFFF}};
    double expectedId = 10000001;
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallBuiltIn("room_tile_add_ext", {2, 0, 1, 2, 3, 4, 5, 6, 7, 2, 0.5, c.alpha}).Real(),
                  expectedId++);
        EXPECT_EQ(Room_Data(2)->DefinitionTiles().back().colour, c.colour) << c.alpha;
    }
    const RoomTileRecord& tile = Room_Data(2)->DefinitionTiles().back();
    EXPECT_EQ(tile.xscale, 2);
    EXPECT_EQ(tile.depth, 7);
    // The loop used ids 10000001 to 10000003, so expectedId now stands at 10000004.
    EXPECT_EQ(CallBuiltIn("room_tile_add", {2, 0, 0, 0, 8, 8, 0, 0, 0}).Real(), expectedId);
    EXPECT_EQ(Room_Data(2)->DefinitionTiles().back().colour, 0xFFFFFFFFu);
    EXPECT_EQ(CallBuiltIn("room_tile_add", {2, 9, 0, 0, 8, 8, 0, 0, 0}).Real(), -1);
    EXPECT_TRUE(Reported("Background does not exist."));
    EXPECT_EQ(CallBuiltIn("room_tile_add", {77, 0, 0, 0, 8, 8, 0, 0, 0}).Real(), -1);

    // Another room sharing the record keeps what it had.
    auto shared = Room_Data(2)->record;
    CallBuiltIn("room_tile_clear", {2});
    EXPECT_TRUE(Room_Data(2)->DefinitionTiles().empty());
    // Three scaled tiles and one plain tile remain, which also shows that the two failed calls
    // added nothing.
    EXPECT_EQ(shared->tiles.size(), 4u);

    // Positions are cut toward zero, not rounded down: 10.9 becomes 10 and -3.9 becomes -3.
    EXPECT_EQ(CallBuiltIn("room_instance_add", {2, 10.9, -3.9, 4}).Real(), 100256);
    EXPECT_EQ(CallBuiltIn("room_instance_add", {2, 0, 0, 4}).Real(), 100257);
    const RoomInstanceRecord& placed = Room_Data(2)->DefinitionInstances().front();
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, -3);
    EXPECT_EQ(placed.codeIndex, -1);
    EXPECT_EQ(CallBuiltIn("room_instance_add", {40, 0, 0, 4}).Real(), -1);
}

TEST_F(RoomFunctionsTest, SettersChangeOnlyTheSlotsTheyName)
{
    // Slot 8 is written with visible set, yet slots 0, 1, 3 and 7 must stay hidden below, so the
    // index is neither wrapped to 0 nor clamped to 7.
    CallBuiltIn("room_set_background", {1, 8, 1, 1, 0, 5, 5, 0, 0, 1, 1, 0.5});
    CallBuiltIn("room_set_background", {1, 2, 1, 1, 0, 5, 6, 0, 1, 1, 2, 0.5});
    const CRoomBackground& slot = Room_Data(1)->backgrounds[2];
    EXPECT_TRUE(slot.visible && slot.foreground && !slot.htiled && slot.vtiled);
    EXPECT_EQ(slot.y, 6);
    EXPECT_EQ(slot.vspeed, 2);
    EXPECT_EQ(slot.alpha, 0.5f);
    for (int i : {0, 1, 3, 7})
        EXPECT_FALSE(Room_Data(1)->backgrounds[size_t(i)].visible) << i;

    // The run of values 1 to 8 makes a shifted argument show up: vborder has to receive the 6.
    CallBuiltIn("room_set_view", {1, 3, 1, 10, 20, 300, 200, 1, 2, 3, 4, 5, 6, 7, 8, 100001});
    const CView& view = Room_Data(1)->views[3];
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.wview, 300);
    EXPECT_EQ(view.vborder, 6);
    EXPECT_EQ(view.object, 100001);
    CallBuiltIn("room_set_width", {1, 900});
    CallBuiltIn("room_set_caption", {1, "Above"});
    CallBuiltIn("room_set_code", {1, "x = 1"});
    EXPECT_EQ(Room_Data(1)->width, 900);
    EXPECT_EQ(Room_Data(1)->caption, "Above");
    EXPECT_EQ(Room_Data(1)->creationCodeText, "x = 1");
}

} // namespace
