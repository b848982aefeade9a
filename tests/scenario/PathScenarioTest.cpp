// A packed game with a path: the container's PATH chunk gives the path, a
// walker's Create event starts it, and the motion stage carries the walker
// along it frame by frame until its End of Path event.

#include <gtest/gtest.h>

#include <vector>

#include "core/CompiledCode.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"
#include "world/Instance.h"
#include "world/Path.h"
#include "world/Room.h"

namespace
{

constexpr float kWalkSpeed = 4;

struct Walk
{
    int endsOfPath = 0;
    std::vector<std::pair<float, float>> places; // the walker after each frame
} g_Walk;

void RoomCreate(CInstance*, CInstance*) {}
void WalkerCreate(CInstance* self, CInstance*)
{
    const int path = Path_Find("pCorner");
    CallBuiltIn("path_start", {path, kWalkSpeed, 0, 1}, self, self); // stop at the end, absolute
}
void WalkerEndOfPath(CInstance*, CInstance*)
{
    ++g_Walk.endsOfPath;
}

enum CodeIndex
{
    kRoomCode,
    kWalkerCreate,
    kWalkerEndOfPath,
    kCodeCount
};
CodeTableEntry g_CodeTable[kCodeCount] = {
    {"qbl_Room_rYard_Create", RoomCreate, nullptr},
    {"qbl_Object_oWalker_Create_0", WalkerCreate, nullptr},
    {"qbl_Object_oWalker_Other_8", WalkerEndOfPath, nullptr},
};

pack::Game WalkGame()
{
    constexpr int kCreate = 0, kOther = 7, kEndOfPath = 8;
    pack::Object walker{.name = "oWalker"};
    walker.events[kCreate] = {{0, kWalkerCreate}};
    walker.events[kOther] = {{kEndOfPath, kWalkerEndOfPath}};

    pack::Game game;
    game.header.gameName = "walk";
    // An unused slot first, so the walker must find its path by name.
    game.paths = {std::nullopt, pack::Path{.name = "pCorner",
                                           .closed = false,
                                           .points = {{20, 20, 100}, {60, 20, 100}, {60, 60, 50}}}};
    game.objects = {walker};
    game.rooms = {
        pack::Room{.name = "rYard",
                   .speed = 30,
                   .creationCode = kRoomCode,
                   .instances = {pack::RoomInstance{.x = 200, .y = 200, .object = 0, .id = 100001}}}};
    return game;
}

class PathScenarioTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        UseCodeTable(g_CodeTable);
        g_Walk = Walk{};
    }
    void TearDown() override
    {
        g_Running = false;
        PackedGameTest::TearDown();
    }

    ScopedFakeClock clock_{0};
};

TEST_F(PathScenarioTest, WalkerFollowsThePackedPathToItsEnd)
{
    Write(pack::PackGame(WalkGame()));
    Platform_SetHeadless(false);
    ASSERT_TRUE(StartUp());
    EnterMainLoop();
    ASSERT_EQ(Path_Number(), 2);
    CInstance* walker = g_RunRoom->active.head;
    ASSERT_NE(walker, nullptr);
    // Moved onto the path's start by the absolute start.
    EXPECT_EQ(walker->x, 20);
    EXPECT_EQ(walker->y, 20);

    for (int frame = 0; frame < 40 && walker->path_index >= 0; ++frame)
    {
        MainLoop_RunFrames(1);
        g_Walk.places.push_back({walker->x, walker->y});
    }
    // 4 pixels a frame along the first leg...
    ASSERT_GE(g_Walk.places.size(), 10u);
    EXPECT_FLOAT_EQ(g_Walk.places[0].first, 24);
    EXPECT_FLOAT_EQ(g_Walk.places[9].first, 60);
    EXPECT_FLOAT_EQ(g_Walk.places[9].second, 20);
    // ...slower down the second, whose point speeds fall to half; then it stops at the end.
    EXPECT_GT(g_Walk.places.size(), 20u);
    EXPECT_EQ(walker->path_index, -1);
    EXPECT_EQ(walker->x, 60);
    EXPECT_EQ(walker->y, 60);
    EXPECT_EQ(g_Walk.endsOfPath, 1);
    EXPECT_EQ(walker->speed, 0);
    EXPECT_FLOAT_EQ(walker->direction, 270); // heading down the screen at the end
}

} // namespace
