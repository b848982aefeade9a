// A packed game through a game start and room changes: the exact order of
// Create events, creation codes and room events, persistent rooms and
// instances, and the fatal room requests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "runner/CoreHooks.h"
#include "runner/InputState.h"
#include "tests/core/CodeTestSupport.h"
#include "tests/runner/InputStep.h"
#include "tools/pack/GameData.h"
#include "world/Event.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"
#include "world/RunState.h"

namespace
{

// Code indices of the game's units; each logs "<tag>:<self id>".
enum Unit : int
{
    A_CREATE,
    A_GAME_START,
    A_ROOM_START,
    A_ROOM_END,
    A_GAME_END,
    PLACED_CODE,
    ROOM0_CODE,
    ROOM1_CODE,
    P_CREATE,
    P_ROOM_START,
    B_CREATE,
    UNIT_COUNT
};
const char* const kTags[UNIT_COUNT] = {"create", "gamestart", "roomstart", "roomend", "gameend", "placed",
                                       "room0",  "room1",     "pcreate",   "pstart",  "bcreate"};

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
std::function<void(CInstance*)>& Action(int unit)
{
    static std::function<void(CInstance*)> actions[UNIT_COUNT];
    return actions[unit];
}

template <int N> void Run(CInstance* self, CInstance*)
{
    Log().push_back(std::string(kTags[N]) + ":" + std::to_string(self->id));
    if (Action(N)) Action(N)(self);
}

template <int... N> std::vector<CodeTableEntry> MakeTable(std::integer_sequence<int, N...>)
{
    return {CodeTableEntry{kTags[N], &Run<N>, nullptr}...};
}
std::vector<CodeTableEntry>& Table()
{
    static std::vector<CodeTableEntry> table = MakeTable(std::make_integer_sequence<int, UNIT_COUNT>{});
    return table;
}
void Provide(CompiledCodeLink* link)
{
    link->codeCount = static_cast<int32_t>(Table().size());
    link->codeTable = Table().data();
}

// Object 0 "oA" logs every room and game event; object 1 "oP" is persistent;
// object 2 "oB" lies deeper than the others. Room 0 "Init" places A (with a
// creation code), an entry without object, P and another A; room 1 "Next" is
// persistent and places a B, an A and P again under the same id.
pack::Game FixtureGame()
{
    pack::Game game;
    game.header.lastInstanceId = 100100;
    pack::Object a;
    a.name = "oA";
    a.events[EVENT_CREATE] = {{0, A_CREATE}};
    a.events[EVENT_OTHER] = {{OTHER_GAME_START, A_GAME_START},
                             {OTHER_ROOM_START, A_ROOM_START},
                             {OTHER_ROOM_END, A_ROOM_END},
                             {OTHER_GAME_END, A_GAME_END}};
    pack::Object p;
    p.name = "oP";
    p.persistent = true;
    p.events[EVENT_CREATE] = {{0, P_CREATE}};
    p.events[EVENT_OTHER] = {{OTHER_ROOM_START, P_ROOM_START}};
    pack::Object b;
    b.name = "oB";
    b.depth = 10;
    b.events[EVENT_CREATE] = {{0, B_CREATE}};
    game.objects = {a, p, b};

    pack::Room init;
    init.name = "Init";
    init.creationCode = ROOM0_CODE;
    init.instances = {{.x = 10, .y = 20, .object = 0, .id = 100001, .creationCode = PLACED_CODE},
                      {.object = -1, .id = 100002},
                      {.object = 1, .id = 100003},
                      {.object = 0, .id = 100004}};
    pack::Room next;
    next.name = "Next";
    next.persistent = true;
    next.creationCode = ROOM1_CODE;
    next.instances = {{.object = 2, .id = 100010}, {.object = 0, .id = 100011}, {.object = 1, .id = 100003}};
    game.rooms = {init, next};
    return game;
}

ChunkData Chunk(std::vector<uint8_t>& bytes, const char* tag)
{
    auto span = pack::FindChunk(bytes, tag);
    EXPECT_TRUE(span.has_value()) << tag;
    return *ChunkData_Make(bytes.data(), bytes.size(), span->offset, span->size);
}

class RoomChangeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        codetest::ResetCodeState();
        Log().clear();
        for (int i = 0; i < UNIT_COUNT; ++i)
            Action(i) = nullptr;
        RoomRequest = ROOM_REQUEST_NONE;
        g_GameHeader.formatVersion = 15;
        CompiledCode_SetProvider(Provide);
        CompiledCode_Load();
        Object_Init();
        Room_Init();
        Instance_ClearPendingLists();
        g_ActivationList.count = 0;
    }
    void TearDown() override
    {
        Runner_InstallHooks(); // a test may have installed its own
        EndGame();
        PersistentCarry_Clear();
        Room_Free();
        Object_Free();
        Instance_ClearPendingLists();
        codetest::ResetCodeState();
        RoomRequest = ROOM_REQUEST_NONE;
    }

    void Load(const pack::Game& game)
    {
        bytes = pack::PackGame(game);
        ChunkData objects = Chunk(bytes, "OBJT");
        ASSERT_TRUE(Object_Load(objects));
        ASSERT_TRUE(Room_Load(Chunk(bytes, "ROOM")));
        ASSERT_TRUE(Room_LoadOrder(Chunk(bytes, "GEN8")));
    }
    // What the main loop does to start a game.
    void StartGame()
    {
        g_RunState.transitionKind = 0;
        g_RunRooms.assign(static_cast<size_t>(Room_Number()), nullptr);
        RoomRequest = Room_First();
        StartRoom(Room_First(), true);
    }
    void Goto(int32_t room)
    {
        Room_End(false);
        StartRoom(room, false);
    }
    std::vector<std::string> TakeLog() { return std::exchange(Log(), {}); }

    std::vector<uint8_t> bytes;
};

using Events = std::vector<std::string>;

TEST_F(RoomChangeTest, GameStartAndRoomChangesRunTheirEventsInOrder)
{
    Load(FixtureGame());
    StartGame();
    EXPECT_EQ(TakeLog(), (Events{"create:100001", "placed:100001", "pcreate:100003", "create:100004",
                                 "gamestart:100001", "gamestart:100004", "room0:0", "roomstart:100001",
                                 "pstart:100003", "roomstart:100004"}));
    EXPECT_EQ(codetest::ExitCodes(), std::vector<int>{0}); // headless: the room code ends the run
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE);
    EXPECT_EQ(g_RoomIndex, 0);
    CInstance* placed = Instance_FindById(100001);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->x, 10.0f);
    EXPECT_TRUE(placed->created);
    EXPECT_EQ(Instance_FindById(100002), nullptr);
    EXPECT_TRUE(g_RunRoom->createdIds.empty());
    Instance_FindById(100003)->x = 77; // the persistent instance's state travels

    Goto(1);
    // B lies deeper, so it stands after A and the carried P in the active list.
    EXPECT_EQ(TakeLog(), (Events{"roomend:100001", "roomend:100004", "bcreate:100010", "create:100011",
                                 "room1:0", "roomstart:100011", "pstart:100003"}));
    EXPECT_EQ(g_RunRooms[0], nullptr);
    CInstance* carried = Instance_FindById(100003);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->x, 77.0f);
    EXPECT_FALSE(carried->carriedOver);
    std::vector<int> order;
    for (CInstance* it = g_RunRoom->active.head; it != nullptr; it = it->next)
        order.push_back(it->id);
    EXPECT_EQ(order, (std::vector<int>{100011, 100003, 100010}));

    // Leaving the persistent room keeps its copy; coming back runs no Create
    // event and no creation code, only Room Start.
    CRoom* kept = g_RunRoom;
    Instance_FindById(100011)->y = 5;
    Goto(0);
    EXPECT_EQ(g_RunRooms[1], kept);
    EXPECT_EQ(Instance_FindById(100011), nullptr);
    TakeLog();
    Goto(1);
    EXPECT_EQ(TakeLog(), (Events{"roomend:100001", "roomend:100004", "roomstart:100011", "pstart:100003"}));
    EXPECT_EQ(Instance_FindById(100011)->y, 5.0f);

    EndGame();
    EXPECT_EQ(TakeLog(), (Events{"roomend:100011", "gameend:100011"}));
    EXPECT_TRUE(g_RunRooms.empty());
    EXPECT_EQ(g_RunRoom, nullptr);
}

TEST_F(RoomChangeTest, RoomRequestedDuringCreateSkipsGameAndRoomStart)
{
    Load(FixtureGame());
    Action(A_CREATE) = [](CInstance*) { Command_RoomGoto(1, 0); };
    StartGame();
    // Events of non-persistent instances are dropped while the request is
    // pending; creation codes and the room's code still run.
    EXPECT_EQ(TakeLog(), (Events{"create:100001", "placed:100001", "pcreate:100003", "room0:0"}));
    EXPECT_EQ(RoomRequest, 1);
}

TEST_F(RoomChangeTest, RoomRequestsAndTheirFatalErrors)
{
    Load(FixtureGame());
    StartGame();
    struct Case
    {
        std::function<void()> command;
        int32_t current;
        int32_t request;
        const char* error; // null: no error
    } cases[] = {
        {[] { Command_RoomGoto(1, 5); }, 0, 1, nullptr},
        {[] { Command_RoomGoto(42, 0); }, 0, ROOM_REQUEST_QUIT, "Unexisting room number: 42"},
        {[] { Command_RoomGoto(-1, 0); }, 0, ROOM_REQUEST_QUIT, "Unexisting room number: -1"},
        {[] { Command_RoomNext(0); }, 0, 1, nullptr},
        {[] { Command_RoomNext(0); }, 1, ROOM_REQUEST_QUIT, "Moving to next room after the last room."},
        {[] { Command_RoomPrevious(0); }, 1, 0, nullptr},
        {[] { Command_RoomPrevious(0); }, 0, ROOM_REQUEST_QUIT,
         "Moving to previous room before the first room."},
        {[] { Command_RoomRestart(0); }, 1, 1, nullptr},
        {[] { Command_EndGame(); }, 0, ROOM_REQUEST_END_GAME, nullptr},
        {[] { Command_RestartGame(); }, 0, ROOM_REQUEST_RESTART_GAME, nullptr},
    };
    for (const Case& c : cases)
    {
        Error_ResetState();
        RoomRequest = ROOM_REQUEST_NONE;
        g_RoomIndex = c.current;
        g_RunState.transitionKind = 3;
        c.command();
        EXPECT_EQ(RoomRequest, c.request) << c.request;
        if (c.error != nullptr)
        {
            EXPECT_NE(std::string(Error_LastText()).find(c.error), std::string::npos) << Error_LastText();
        }
        else
        {
            EXPECT_STREQ(Error_LastText(), "");
        }
        if (c.request >= 0)
        {
            EXPECT_EQ(g_RunState.transitionKind, 0);
        }
    }
    RoomRequest = ROOM_REQUEST_NONE;
    g_RoomIndex = 0;
}

TEST_F(RoomChangeTest, TheRunnersInputAndCursorWorkHasItsPlaceInTheSequence)
{
    RoomChange_SetHooks({[] { Log().push_back("clear input"); },
                         [] { Log().push_back("clear virtual keys"); },
                         [] { Log().push_back("reset cursor"); }});
    Load(FixtureGame());
    StartGame();
    EXPECT_EQ(TakeLog().front(), "clear input");
    Goto(1);
    EXPECT_EQ(TakeLog(), (Events{"roomend:100001", "roomend:100004", "clear virtual keys", "bcreate:100010",
                                 "create:100011", "room1:0", "roomstart:100011", "pstart:100003"}));
    EndGame();
    EXPECT_EQ(TakeLog(), (Events{"roomend:100011", "gameend:100011", "clear virtual keys", "reset cursor"}));
}

// With the runner's own hooks, which every test program installs, the keys
// held when a game starts do not reach it.
TEST_F(RoomChangeTest, AGameStartForgetsTheKeysTheRunnerHolds)
{
    Input_ResetState();
    InputStep(); // the process's first update carries the step copy back once
    IO_KeyDownMessage('A', 0, false);
    InputStep();
    ASSERT_EQ(IO_Key_Down('A'), 1);
    Load(FixtureGame());
    StartGame();
    EXPECT_EQ(IO_Key_Down('A'), 0);
    Input_ResetState();
}

TEST_F(RoomChangeTest, RestartingAPersistentRoomReentersItsCopy)
{
    Load(FixtureGame());
    StartGame();
    Goto(1);
    TakeLog();
    Instance_FindById(100011)->x = 9;
    Goto(1);
    EXPECT_EQ(TakeLog(), (Events{"roomend:100011", "roomstart:100011", "pstart:100003"}));
    EXPECT_EQ(Instance_FindById(100011)->x, 9.0f);
}

} // namespace
