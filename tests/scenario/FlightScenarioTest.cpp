// A whole game through the runner: a container written by the pack library
// starts up, then runs frame by frame under the fake clock with scripted key
// presses. A ship moves right while the right-arrow key is held, its Step
// event asks for the next room once it reaches the edge, and the next room's
// creation code counts the ships carried over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CompiledCode.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/InputState.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RoomChange.h"

namespace
{

constexpr int kVkRight = 39;
constexpr float kShipSpeed = 4;
constexpr float kEdge = 40;

struct Flight
{
    int shipsCreated = 0;
    int stepsRun = 0;
    int shipsInSecondRoom = -1;
} g_Flight;

void ShipCreate(CInstance*, CInstance*)
{
    ++g_Flight.shipsCreated;
}
void ShipKeyRight(CInstance* self, CInstance*)
{
    self->x += kShipSpeed;
}
void ShipStep(CInstance* self, CInstance*)
{
    ++g_Flight.stepsRun;
    if (self->x >= kEdge) CallBuiltIn("room_goto_next", {}, self, self);
}
void FirstRoomCreate(CInstance*, CInstance*) {}
void SecondRoomCreate(CInstance*, CInstance*)
{
    int ships = 0;
    for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
        ++ships;
    g_Flight.shipsInSecondRoom = ships;
}

enum CodeIndex
{
    kFirstRoomCode,
    kShipCreate,
    kShipKeyRight,
    kShipStep,
    kSecondRoomCode,
    kCodeCount
};
CodeTableEntry g_CodeTable[kCodeCount] = {
    {"qbl_Room_rSpace_Create", FirstRoomCreate, nullptr},
    {"qbl_Object_oShip_Create_0", ShipCreate, nullptr},
    {"qbl_Object_oShip_Keyboard_39", ShipKeyRight, nullptr},
    {"qbl_Object_oShip_Step_0", ShipStep, nullptr},
    {"qbl_Room_rPlanet_Create", SecondRoomCreate, nullptr},
};

pack::Game FlightGame(bool persistentShip)
{
    constexpr int kCreate = 0, kKeyboard = 5, kStep = 3;
    pack::Object ship{.name = "oShip", .persistent = persistentShip};
    ship.events[kCreate] = {{0, kShipCreate}};
    ship.events[kKeyboard] = {{kVkRight, kShipKeyRight}};
    ship.events[kStep] = {{0, kShipStep}};

    pack::Game game;
    game.header.gameName = "flight";
    game.objects = {ship};
    game.rooms = {
        pack::Room{.name = "rSpace",
                   .speed = 30,
                   .creationCode = kFirstRoomCode,
                   .instances = {pack::RoomInstance{.x = 0, .y = 100, .object = 0, .id = 100001}}},
        pack::Room{.name = "rPlanet", .speed = 30, .creationCode = kSecondRoomCode},
    };
    return game;
}

class FlightScenarioTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        Input_ResetState();
        UseCodeTable(g_CodeTable);
        g_Flight = Flight{};
    }
    void TearDown() override
    {
        g_Running = false;
        PackedGameTest::TearDown();
    }

    // Starts the packed game as a windowed run would, up to the main loop.
    void Start(const pack::Game& game)
    {
        Write(pack::PackGame(game));
        Platform_SetHeadless(false);
        ASSERT_TRUE(StartUp());
        EnterMainLoop();
        ASSERT_EQ(codetest::ExitCodes(), std::vector<int>{});
    }

    // Runs frames with the right-arrow key held until the room changes.
    int FlyUntilRoomChanges(int limit)
    {
        const int startRoom = g_RoomIndex;
        IO_KeyDownMessage(kVkRight, 0, false);
        int frames = 0;
        while (g_RoomIndex == startRoom && frames < limit)
            frames += MainLoop_RunFrames(1);
        IO_KeyUpMessage(kVkRight, 0);
        return frames;
    }

    CInstance* Ship() const { return g_RunRoom->active.head; }

    ScopedFakeClock clock_{0};
};

TEST_F(FlightScenarioTest, HeldKeyFliesTheShipToTheEdgeAndTheRoomChanges)
{
    Start(FlightGame(false));
    ASSERT_EQ(g_RoomIndex, 0);
    ASSERT_NE(Ship(), nullptr);
    EXPECT_EQ(g_Flight.shipsCreated, 1);

    // Nothing moves while no key is held.
    MainLoop_RunFrames(3);
    EXPECT_EQ(Ship()->x, 0);
    EXPECT_EQ(g_Flight.stepsRun, 3);

    // The keyboard stage runs before the Step stage, so the frame that moves
    // the ship onto the edge is the one that asks for the next room.
    const int frames = FlyUntilRoomChanges(100);
    EXPECT_EQ(frames, static_cast<int>(kEdge / kShipSpeed));
    EXPECT_EQ(g_RoomIndex, 1);
    EXPECT_EQ(g_Flight.shipsInSecondRoom, 0); // the ship stayed behind

    // Frames keep the room speed on the fake clock: 30 frames take a second.
    const int64_t before = Platform_ClockMicroseconds();
    MainLoop_RunFrames(30);
    EXPECT_NEAR(static_cast<double>(Platform_ClockMicroseconds() - before), 1e6, 1e6 / 30);
}

TEST_F(FlightScenarioTest, PersistentShipIsCarriedIntoTheNextRoomWithoutANewCreate)
{
    Start(FlightGame(true));
    MainLoop_RunFrames(1); // the first input update takes over the step copy, not new keys
    FlyUntilRoomChanges(100);
    ASSERT_EQ(g_RoomIndex, 1);
    EXPECT_EQ(g_Flight.shipsInSecondRoom, 1);
    ASSERT_NE(Ship(), nullptr);
    EXPECT_EQ(Ship()->x, kEdge);
    EXPECT_EQ(g_Flight.shipsCreated, 1);
}

} // namespace
