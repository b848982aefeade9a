/*
 * Checks the built-in variables that scripts use to read and write the run room: speed, caption,
 * size, colours, backgrounds, views and the instance list. Each test writes or reads a variable by
 * name and compares it with the field in a room that the fixture owns. That works only while
 * g_RunRoom points at this room, so the fixture sets it after the base set-up. Many cases concern
 * conversion: rounding, slot indices out of range, and whether a colour is read as signed or
 * unsigned.
 */
#include "assets/Background.h"
#include "core/BuiltInVariableTestSupport.h"
#include "support/CapturingConsole.h"

namespace
{

using vartest::BuiltInVariableTest;

class RoomVariablesTest : public BuiltInVariableTest
{
  protected:
    void SetUp() override
    {
        BuiltInVariableTest::SetUp();
        g_RunRoom = &world.room; // the base set-up clears the run room
        world.room.speed = 30;
    }
    codetest::World world;
};

TEST_F(RoomVariablesTest, RoomSpeedRoundsAndRefusesZeroOrLess)
{
    struct Case
    {
        double value;
        bool accepted;
        int32_t speed;
    };
    // Ties go to the even number, so 30.5 gives 30 and 31.5 gives 32. The limit applies after
    // rounding: 0.5 becomes 0 and is refused although it is above zero, and a refused value leaves
    // the speed at 30.
    const Case cases[] = {
        {30.4, true, 30}, {30.5, true, 30}, {31.5, true, 32}, {60, true, 60},
        {0, false, 30},   {0.5, false, 30}, {-4, false, 30},
    };
    for (const Case& c : cases)
    {
        // Clears the error left by the case before, so that the text examined below belongs to
        // this write.
        Error_ResetState();
        world.room.speed = 30;
        EXPECT_EQ(WriteReal("room_speed", c.value), c.accepted) << c.value;
        EXPECT_EQ(world.room.speed, c.speed) << c.value;
        bool reported = std::string(Error_LastText()).find("Trying to set the room speed to a value <= 0.") !=
                        std::string::npos;
        EXPECT_EQ(reported, !c.accepted) << c.value;
    }
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE); // not fatal
}

TEST_F(RoomVariablesTest, TransitionKindIsLoggedAndFallsBackToZero)
{
    ConsoleCapture log(g_RunnerLog);
    EXPECT_TRUE(WriteReal("transition_kind", 3));
    // The write reports success, yet the value 3 is not kept. A script that sets a transition goes
    // on running and reads back 0.
    EXPECT_DOUBLE_EQ(ReadReal("transition_kind"), 0);
    EXPECT_EQ(log.text, "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
                        "SV_TransitionKind() .\n");
    EXPECT_TRUE(WriteReal("transition_steps", 9));
    EXPECT_DOUBLE_EQ(ReadReal("transition_steps"), 0);
}

TEST_F(RoomVariablesTest, SlotIndicesOutsideZeroToSevenAddressSlotZero)
{
    world.room.backgrounds[0].x = 11;
    world.room.backgrounds[3].x = 33;
    EXPECT_DOUBLE_EQ(ReadReal("background_x"), 11);
    // Index 9 falls back to slot 0 and so reads 11, while index 3 is in range and reads its own
    // slot.
    EXPECT_DOUBLE_EQ(ReadReal("background_x", nullptr, 9), 11);
    EXPECT_DOUBLE_EQ(ReadReal("background_x", nullptr, 3), 33);
    // Writes fall back in the same way: -2 reaches slot 0. The port width is a whole number, so
    // 100.5 is stored as 100, while the view position further down keeps its fraction.
    EXPECT_TRUE(WriteReal("view_wport", 100.5, nullptr, -2));
    EXPECT_EQ(world.room.views[0].wport, 100);
    EXPECT_TRUE(WriteReal("view_visible", 1, nullptr, 7));
    EXPECT_TRUE(world.room.views[7].enabled);
    EXPECT_TRUE(WriteReal("view_xview", 0.25, nullptr, 7));
    EXPECT_FLOAT_EQ(world.room.views[7].xview, 0.25f);
}

TEST_F(RoomVariablesTest, ColourTwinsAndColourSignedness)
{
    // Both spellings reach one field, so a value written through one is read through the other.
    EXPECT_TRUE(WriteReal("background_colour", 255));
    EXPECT_DOUBLE_EQ(ReadReal("background_color"), 255);
    EXPECT_TRUE(WriteReal("background_showcolor", 0));
    EXPECT_DOUBLE_EQ(ReadReal("background_showcolour"), 0);
    world.room.colour = 0xFFFFFFFFu;
    // The same bits are read differently: the room colour is unsigned and gives 4294967295, while
    // a background's blend is signed and gives -1.
    EXPECT_DOUBLE_EQ(ReadReal("background_color"), 4294967295.0);
    world.room.backgrounds[0].blend = 0xFFFFFFFFu;
    EXPECT_DOUBLE_EQ(ReadReal("background_blend"), -1);
}

TEST_F(RoomVariablesTest, InstanceIdCountsTheActiveListFromItsHead)
{
    world.Spawn(100001, 0);
    world.Spawn(100002, 0);
    EXPECT_DOUBLE_EQ(ReadReal("instance_count"), 2);
    EXPECT_DOUBLE_EQ(ReadReal("instance_id", nullptr, 1), 100002);
    // Two instances have the indices 0 and 1, so 2 is just past the end. It gives -4, as does a
    // negative index, with no fallback to the first entry as the slots have.
    EXPECT_DOUBLE_EQ(ReadReal("instance_id", nullptr, 2), -4);
    EXPECT_DOUBLE_EQ(ReadReal("instance_id", nullptr, -1), -4);
    EXPECT_FALSE(WriteReal("instance_count", 5));
}

TEST_F(RoomVariablesTest, BackgroundSizeComesFromTheResource)
{
    Background_Init();
    const int32_t index = Background_AddEmpty();
    Background_Data(index)->width = 64;
    Background_Data(index)->height = 48;
    world.room.backgrounds[2].background = index;
    EXPECT_DOUBLE_EQ(ReadReal("background_width", nullptr, 2), 64);
    EXPECT_DOUBLE_EQ(ReadReal("background_height", nullptr, 2), 48);
    // Slot 1 was given no background, so its width is 0 and is not taken from a neighbour.
    EXPECT_DOUBLE_EQ(ReadReal("background_width", nullptr, 1), 0);
    Background_Init();
}

TEST_F(RoomVariablesTest, CaptionAndSizesOfTheRunRoom)
{
    EXPECT_TRUE(WriteText("room_caption", "Flight A"));
    EXPECT_EQ(ReadText("room_caption"), "Flight A");
    EXPECT_TRUE(WriteReal("room_caption", 1));
    EXPECT_EQ(ReadText("room_caption"), "");
    EXPECT_TRUE(WriteReal("room_width", 1000.5));
    EXPECT_EQ(world.room.width, 1000);
    EXPECT_DOUBLE_EQ(ReadReal("application_surface"), -17899859);
}

} // namespace
