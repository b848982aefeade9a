// The motion actions on self: the arrow grid of action_move, the relative
// flag adding to what each action sets, and the flag's life across events.

#include <gtest/gtest.h>

#include "lib/Random.h"
#include "tests/scene/ActionTestSupport.h"
#include "world/Action.h"
#include "world/InstanceLifecycle.h"
#include "world/Path.h"

namespace
{

using ActionMotionTest = worldtest::ActionTest;

// Runs the motion actions on self, which the fixture places at (100, 50), and checks its speed,
// direction, position and path fields. Most tests make absolute calls first and then set
// g_ActionRelative, so that the same action is seen to set a value and to add to it. The last test
// drives real events instead, to show how the flag is cleared for an event and given back to the
// caller afterwards. The random move is checked through the number generator, by counting draws.
TEST_F(ActionMotionTest, MoveStopsOnTheMiddleArrowAndLeavesAnEmptyGridAlone)
{
    self->SetSpeed(3);
    self->SetDirection(90);
    Call(F_ActionMove, {"000000000", 7});
    EXPECT_EQ(self->speed, 3);
    EXPECT_EQ(self->direction, 90);

    Call(F_ActionMove, {"000010000", 7});
    EXPECT_EQ(self->speed, 0);
    EXPECT_EQ(self->direction, 0);
}

TEST_F(ActionMotionTest, MoveTakesTheDirectionOfTheOnlyArrow)
{
    // The grid reads from the bottom row up: the first character is down-left (225), the eighth is
    // up (90). The fifth is the middle, which has no direction and is left out here.
    const struct
    {
        const char* grid;
        float direction;
    } cases[] = {{"100000000", 225}, {"010000000", 270}, {"001000000", 315}, {"000100000", 180},
                 {"000001000", 0},   {"000000100", 135}, {"000000010", 90},  {"000000001", 45}};
    for (const auto& c : cases)
    {
        Call(F_ActionMove, {c.grid, 4});
        EXPECT_FLOAT_EQ(self->direction, c.direction) << c.grid;
        EXPECT_FLOAT_EQ(self->speed, 4) << c.grid;
    }
    g_ActionRelative = true;
    // The last case left the speed at 4, and 4 + 2 = 6.
    Call(F_ActionMove, {"000000010", 2});
    EXPECT_FLOAT_EQ(self->speed, 6);
}

TEST_F(ActionMotionTest, MoveRefusesAGridOfAnyOtherLength)
{
    self->SetSpeed(3);
    // Eight, ten and no characters, where nine are needed; the speed of 3 must survive the
    // refusal.
    for (const char* grid : {"00001000", "0000100000", ""})
    {
        Error_ResetState();
        Call(F_ActionMove, {grid, 7});
        EXPECT_TRUE(worldtest::LastReportHolds("Wrong argument to action_move().")) << grid;
        EXPECT_EQ(self->speed, 3) << grid;
    }
}

TEST_F(ActionMotionTest, TheRelativeFlagAddsToWhatEachActionSets)
{
    self->gravity = 1;
    self->gravity_direction = 270;
    self->friction = 0.5f;
    self->SetHSpeed(2);
    self->SetVSpeed(1);
    g_ActionRelative = true;
    // Both arguments add up, the direction to 270 + 10 = 280 and the strength to 1 + 2 = 3.
    Call(F_ActionSetGravity, {10, 2});
    Call(F_ActionSetFriction, {0.25});
    Call(F_ActionSetHSpeed, {3});
    Call(F_ActionSetVSpeed, {-2});
    EXPECT_FLOAT_EQ(self->gravity_direction, 280);
    EXPECT_FLOAT_EQ(self->gravity, 3);
    EXPECT_FLOAT_EQ(self->friction, 0.75f);
    EXPECT_FLOAT_EQ(self->hspeed, 5);
    EXPECT_FLOAT_EQ(self->vspeed, -1);
    Call(F_ActionMoveTo, {5, -5});
    EXPECT_FLOAT_EQ(self->x, 105);
    EXPECT_FLOAT_EQ(self->y, 45);

    g_ActionRelative = false;
    Call(F_ActionSetGravity, {10, 2});
    Call(F_ActionMoveTo, {5, -5});
    EXPECT_FLOAT_EQ(self->gravity_direction, 10);
    EXPECT_FLOAT_EQ(self->gravity, 2);
    EXPECT_FLOAT_EQ(self->x, 5);
}

TEST_F(ActionMotionTest, SetMotionSetsOrAddsTheMotion)
{
    Call(F_ActionSetMotion, {0, 3});
    EXPECT_FLOAT_EQ(self->hspeed, 3);
    g_ActionRelative = true;
    // The motions are added as vectors, not as angles and speeds: 3 to the right and 4 up, which
    // is a vspeed of -4 as y grows downwards, give a speed of 5.
    Call(F_ActionSetMotion, {90, 4});
    EXPECT_FLOAT_EQ(self->hspeed, 3);
    EXPECT_NEAR(self->vspeed, -4, 1e-5);
    EXPECT_NEAR(self->speed, 5, 1e-5);
    Call(F_ActionReverseXDir, {});
    EXPECT_FLOAT_EQ(self->hspeed, -3);
}

TEST_F(ActionMotionTest, WrapTakesOnlyItsThreeDirections)
{
    // Off the room's right and bottom edges: a wrap moves what it names.
    room->width = 200;
    room->height = 200;
    const struct
    {
        int direction;
        bool movesX, movesY;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}, {-1, false, false}};
    for (const auto& c : cases)
    {
        // Put back for each case, since a wrap that worked has moved it. The speeds point right
        // and down, out through the edges it has passed.
        self->SetPosition(250, 260);
        self->hspeed = 1;
        self->vspeed = 1;
        Call(F_ActionWrap, {c.direction});
        EXPECT_EQ(self->x != 250, c.movesX) << c.direction;
        EXPECT_EQ(self->y != 260, c.movesY) << c.direction;
    }
}

// Every place is taken by a solid wall: the action makes 99 tries (two draws
// each, one a coordinate) and leaves the instance where it stood.
TEST_F(ActionMotionTest, MoveRandomGivesUpAfterNinetyNineBlockedTries)
{
    // Self needs a sprite to have an extent that can hit the wall.
    self->SetSpriteIndex(AddSprite(10, 10));
    MakeObject(1);
    CInstance* wall = Create(1, -100, -100);
    wall->SetSpriteIndex(AddSprite(1000, 1000));
    wall->solid = true;
    constexpr uint32_t kSeed = 12345;
    Random_SetSeed(kSeed);
    Call(F_ActionMoveRandom, {0, 0});
    EXPECT_FLOAT_EQ(self->x, 100);
    EXPECT_FLOAT_EQ(self->y, 50);
    // The number that follows the action's draws. Replaying 198 draws from the same seed must lead
    // to the same number, which ties the count to 99 tries.
    const uint32_t next = Random_Next();
    Random_SetSeed(kSeed);
    for (int draw = 0; draw < 99 * 2; ++draw)
        Random_Next();
    EXPECT_EQ(Random_Next(), next);
}

TEST_F(ActionMotionTest, PathIgnoresTheRelativeFlagAndItsPositionIsClamped)
{
    Path_Init();
    const int index = Path_Add();
    CPath* path = Path_Data(index);
    // Left open, so that position 1 is the far end of the path.
    path->SetClosed(false);
    path->AddPoint(0, 0, 100);
    path->AddPoint(100, 0, 100);
    g_ActionRelative = true;
    Call(F_ActionPath, {index, 2, 0, 0});
    EXPECT_EQ(self->path_index, index);
    EXPECT_FLOAT_EQ(self->x, 100); // anchored where it stands
    EXPECT_FLOAT_EQ(self->path_speed, 2);
    Call(F_ActionPathPosition, {0.75});
    // 0.75 + 0.75 would be 1.5 and is held at 1.
    Call(F_ActionPathPosition, {0.75});
    EXPECT_FLOAT_EQ(self->path_position, 1);
    Call(F_ActionPathSpeed, {1});
    EXPECT_FLOAT_EQ(self->path_speed, 3);
    Call(F_ActionPathEnd, {});
    EXPECT_EQ(self->path_index, -1);
    Path_Free();
}

TEST_F(ActionMotionTest, EveryEventStartsClearAndANestedCreateLeavesTheCallersFlag)
{
    CObjectQB* maker = MakeObject(1);
    CObjectQB* made = MakeObject(2);
    std::vector<bool> flagInCreate;
    std::vector<bool> flagAfterCreate;
    AddEvent(made, EVENT_CREATE, 0,
             [&](CInstance*, CInstance*) { flagInCreate.push_back(g_ActionRelative); });
    AddEvent(maker, EVENT_STEP, 0,
             [&](CInstance* me, CInstance*)
             {
                 // The step event's own flag goes into the same list first, followed by that of
                 // the nested create event; hence two entries, both false.
                 flagInCreate.push_back(g_ActionRelative);
                 CallBuiltIn(F_ActionSetRelative, {1}, me, me);
                 CallBuiltIn(F_ActionCreateObject, {2, 5, 5}, me, me);
                 flagAfterCreate.push_back(g_ActionRelative);
             });
    CInstance* instance = Create(1, 10, 20);
    // Set before the event so that a flag merely inherited would show as true in the list.
    g_ActionRelative = true;
    Perform_Event(instance, instance, EVENT_STEP, 0);
    EXPECT_TRUE(g_ActionRelative);
    EXPECT_EQ(flagInCreate, (std::vector<bool>{false, false}));
    EXPECT_EQ(flagAfterCreate, (std::vector<bool>{true}));
    CInstance* child = room->active.tail;
    // Stops here if nothing was created, as the tail would then be the maker itself.
    ASSERT_NE(child, instance);
    EXPECT_FLOAT_EQ(child->x, 15); // position relative to the maker
    EXPECT_FLOAT_EQ(child->y, 25);
}

} // namespace
