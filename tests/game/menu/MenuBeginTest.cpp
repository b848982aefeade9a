// Starting a flight from the menu: the flight recorded, its start sound, the
// title music's fade and the room it leads to, by the chosen flight and by
// whether flight A has been cleared; and flight Z's own key.

#include "tests/game/menu/MenuHarness.h"
#include "tests/game/support/ScriptSpy.h"
#include "world/RoomRequest.h"

namespace
{

using namespace menutest;

class MenuBeginTest : public MenuHarness
{
  protected:
    void SetUp() override
    {
        MenuHarness::SetUp();
        EnterMenu();
        RoomRequest = ROOM_REQUEST_NONE;
    }
};

TEST_F(MenuBeginTest, EachFlightStartsWithItsSoundInItsRoom)
{
    struct Case
    {
        double position, clearedTotal;
        int sound, room;
    } cases[] = {
        {1, 0, res::ui_game_start_a, res::Story},     {2, 0, res::ui_game_start_b, res::Story},
        {3, 0, res::ui_game_start_c, res::Story},     {4, 0, res::ui_game_start_c, res::Story},
        {5, 0, res::ui_game_start_c, res::Tutorial},  {1, 1, res::ui_game_start_a, res::Story},
        {2, 1, res::ui_game_start_b, res::gameB},     {3, 2, res::ui_game_start_c, res::gameC},
        {4, 1, res::ui_game_start_c, res::gameD},     {5.9, 1, res::ui_game_start_c, res::gameZ},
        {2, 1e-11, res::ui_game_start_b, res::Story},
    };
    CInstance* menu = Menu();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position << " cleared " << c.clearedTotal);
        gametest::ScriptSpy play({"Play"});
        SetNumber(menu, "position", c.position);
        SetGlobal("clearedTotal", c.clearedTotal);
        ::Run(res::MenuBegin, menu, menu);
        EXPECT_EQ(GlobalNumber("game"), int(c.position));
        ASSERT_EQ(play.Count("Play"), 1);
        EXPECT_EQ(play.Calls()[0].args.at(0).Real(), c.sound);
        EXPECT_EQ(RoomRequest, c.room);
        RoomRequest = ROOM_REQUEST_NONE;
    }
}

TEST_F(MenuBeginTest, AChoiceOutsideTheFiveStartsNothing)
{
    CInstance* menu = Menu();
    for (double position : {0.0, 0.99, 6.0, -1.0})
    {
        SCOPED_TRACE(position);
        gametest::ScriptSpy play({"Play"});
        SetGlobal("game", 0);
        SetNumber(menu, "position", position);
        ::Run(res::MenuBegin, menu, menu);
        EXPECT_EQ(GlobalNumber("game"), 0);
        EXPECT_EQ(play.Count("Play"), 0);
        EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE);
    }
}

// The four start keys hand the menu to MenuBegin; 0 goes to flight Z's room
// at once, whatever is chosen, without the story or a tutorial.
TEST_F(MenuBeginTest, TheStartKeysGoThroughMenuBeginAndZeroStraightToFlightZ)
{
    for (int key : {kVkEnter, kVkSpace, kVkA, kVkZ})
    {
        SCOPED_TRACE(key);
        gametest::ScriptSpy begin({"MenuBegin"});
        Press(key);
        ASSERT_EQ(begin.Count("MenuBegin"), 1);
        EXPECT_EQ(begin.Calls()[0].self, Menu());
    }
    SetGlobal("clearedTotal", 0);
    SetNumber(Menu(), "position", 2);
    gametest::ScriptSpy play({"Play", "MenuBegin"});
    Press(kVk0);
    EXPECT_EQ(play.Names(), std::vector<std::string>{"Play"});
    EXPECT_EQ(play.Calls()[0].args.at(0).Real(), res::ui_game_start_c);
    EXPECT_EQ(GlobalNumber("game"), 5);
    EXPECT_EQ(g_RoomIndex, res::gameZ);
}

} // namespace
