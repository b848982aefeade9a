// A packed game with a physics room: the room's world is made from its
// record, the crate and the floor bind fixtures in their Create events, and
// for three seconds of the fake clock the crate falls, lands and rests on
// the floor, its collision events carrying contact points.

#include <gtest/gtest.h>

#include <cmath>

#include "core/CompiledCode.h"
#include "physics/PhysicsContacts.h"
#include "physics/PhysicsWorld.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

struct Drop
{
    int landings = 0; // frames whose collision events ran
    int lastFrame = -1;
    double points = 0; // the contact points the crate's last event read
} g_Drop;
int g_Frame = 0;

// Binds a box fixture of the half extents and density to self.
void BindBox(CInstance* self, double halfWidth, double halfHeight, double density)
{
    const HeldValue fixture = CallBuiltIn("physics_fixture_create");
    CallBuiltIn("physics_fixture_set_box_shape", {fixture, halfWidth, halfHeight});
    CallBuiltIn("physics_fixture_set_density", {fixture, density});
    CallBuiltIn("physics_fixture_bind", {fixture, -1}, self, self);
    CallBuiltIn("physics_fixture_delete", {fixture});
}

void RoomCreate(CInstance*, CInstance*) {}
void CrateCreate(CInstance* self, CInstance*)
{
    BindBox(self, 5, 5, 1);
}
void FloorCreate(CInstance* self, CInstance*)
{
    BindBox(self, 100, 5, 0);
}
void CrateHitsFloor(CInstance* self, CInstance*)
{
    if (g_Drop.lastFrame != g_Frame) ++g_Drop.landings;
    g_Drop.lastFrame = g_Frame;
    g_Drop.points = Physics_GetCollisionPointCount(*g_RunRoom->physicsWorld, self);
}

enum CodeIndex
{
    kRoomCode,
    kCrateCreate,
    kFloorCreate,
    kCrateHitsFloor,
    kCodeCount
};
CodeTableEntry g_CodeTable[kCodeCount] = {
    {"qbl_Room_rDrop_Create", RoomCreate, nullptr},
    {"qbl_Object_oCrate_Create_0", CrateCreate, nullptr},
    {"qbl_Object_oFloor_Create_0", FloorCreate, nullptr},
    {"qbl_Object_oCrate_Collision_oFloor", CrateHitsFloor, nullptr},
};

pack::Game DropGame()
{
    constexpr int kCreate = 0, kCollision = 4, kFloor = 1;
    pack::Object crate{.name = "oCrate"};
    crate.events[kCreate] = {{0, kCrateCreate}};
    crate.events[kCollision] = {{kFloor, kCrateHitsFloor}};
    pack::Object floor{.name = "oFloor"};
    floor.events[kCreate] = {{0, kFloorCreate}};

    pack::Game game;
    game.header.gameName = "drop";
    game.objects = {crate, floor};
    game.rooms = {
        pack::Room{.name = "rDrop",
                   .speed = 30,
                   .creationCode = kRoomCode,
                   .physicsWorld = true,
                   .gravityX = 0,
                   .gravityY = 10,
                   .pixelsToMetres = 0.1f,
                   .instances = {pack::RoomInstance{.x = 100, .y = 0, .object = 0, .id = 100001},
                                 pack::RoomInstance{.x = 100, .y = 200, .object = 1, .id = 100002}}}};
    return game;
}

class PhysicsScenarioTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        UseCodeTable(g_CodeTable);
        g_Drop = Drop{};
        g_Frame = 0;
    }
    void TearDown() override
    {
        g_Running = false;
        PackedGameTest::TearDown();
    }

    ScopedFakeClock clock_{0};
};

TEST_F(PhysicsScenarioTest, ACrateFallsOntoTheFloorAndRestsThere)
{
    Write(pack::PackGame(DropGame()));
    Platform_SetHeadless(false);
    ASSERT_TRUE(StartUp());
    EnterMainLoop();
    ASSERT_NE(g_RunRoom->physicsWorld, nullptr);
    CInstance* crate = Instance_FindById(100001);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->physicsBody, nullptr);

    float lowest = crate->y;
    for (g_Frame = 0; g_Frame < 90; ++g_Frame)
    {
        MainLoop_RunFrames(1);
        lowest = std::max(lowest, crate->y);
    }
    // The floor's top is at 195: the crate rests with its centre at 190.
    EXPECT_NEAR(crate->y, 190, 0.5);
    EXPECT_LT(lowest, 191);
    EXPECT_NEAR(crate->x, 100, 0.01);
    EXPECT_GT(g_Drop.landings, 0);
    // A box on a box touches at two points.
    EXPECT_EQ(g_Drop.points, 2);
    // At rest the bodies sleep and no contact is solved any more.
    EXPECT_LT(g_Drop.lastFrame, 89);
}

} // namespace
