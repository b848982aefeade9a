// Saves of a packed game: the byte layout of the blocks, a round trip of the
// whole play state, the load queue, and saves that are cut short or damaged,
// which must leave the running game exactly as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Crc32.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/SharedString.h"
#include "core/UserVariable.h"
#include "core/VariableList.h"
#include "data/BufferTable.h"
#include "lib/SaveArea.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "runner/VirtualKeys.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"
#include "world/GameSave.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"
#include "world/RunState.h"

namespace
{

void RoomCreate(CInstance*, CInstance*) {}

CodeTableEntry g_CodeTable[] = {{"qbl_Room_rMain_Create", RoomCreate, nullptr}};

const char* const kGlobalNames[] = {"gCount", "gName", "gList"};
const char* const kInstanceNames[] = {"hp", "tag"};

void ProvideSaveGameCode(CompiledCodeLink* link)
{
    packedtest::ProvideCodeTable(link);
    link->globalSlotCount = 3;
    link->instanceSlotCount = 2;
    link->globalSlotNames = kGlobalNames;
    link->instanceSlotNames = kInstanceNames;
}

pack::Game SaveGame()
{
    pack::Game game;
    game.header.gameName = "savegame";
    game.header.lastInstanceId = 100001;
    game.header.lastTileId = 10000001;
    game.objects = {pack::Object{.name = "oThing"}, pack::Object{.name = "oFront", .depth = -5}};
    game.rooms = {pack::Room{.name = "rMain",
                             .creationCode = 0,
                             .instances = {pack::RoomInstance{.x = 5, .y = 6, .object = 0, .id = 100001}},
                             .tiles = {pack::RoomTile{.x = 1, .y = 2, .id = 10000001}}},
                  pack::Room{.name = "rSide"}};
    return game;
}

// What a refused load must not change, and what a round trip gives back.
struct WorldSnapshot
{
    struct Instance
    {
        int id;
        int object;
        float x, y, depth;
        bool marked, deactivated;
        bool operator==(const Instance&) const = default;
    };
    std::vector<Instance> active, deactivated;
    std::vector<std::string> globals;
    std::vector<uint8_t> declared;
    std::vector<int32_t> tileIds;
    int32_t room = 0, lastInstanceId = 0, lastTileId = 0, score = 0, hashCount = 0;
    size_t runRooms = 0;
    bool operator==(const WorldSnapshot&) const = default;
};

std::string Describe(const ScriptValue& value)
{
    if (value.Kind() == VALUE_KIND_STRING)
        return std::string("s:") + (value.GetText() ? value.GetText() : "");
    if (value.Kind() == VALUE_KIND_REAL) return "r:" + std::to_string(value.real);
    if (value.Kind() == VALUE_KIND_ARRAY) return "array";
    return "k" + std::to_string(value.kind);
}

std::vector<WorldSnapshot::Instance> Walk(const InstanceList& list)
{
    std::vector<WorldSnapshot::Instance> out;
    for (CInstance* i = list.head; i != nullptr; i = i->next)
        out.push_back({i->id, i->object_index, i->x, i->y, i->depth, i->marked, i->deactivated});
    return out;
}

WorldSnapshot Snapshot()
{
    WorldSnapshot s;
    s.active = Walk(g_RunRoom->active);
    s.deactivated = Walk(g_RunRoom->deactivated);
    for (int slot = 0; slot < g_UserVariables.globalSlotCount; ++slot)
        s.globals.push_back(Describe(g_GlobalObject->slots[slot]));
    s.declared = g_UserVariables.globalDeclared;
    for (const CTile& tile : g_RunRoom->tiles)
        s.tileIds.push_back(tile.id);
    s.room = g_RoomIndex;
    s.lastInstanceId = g_LastInstanceId;
    s.lastTileId = g_LastTileId;
    s.score = g_RunState.score;
    s.hashCount = g_InstanceHash.count;

    s.runRooms = g_RunRooms.size();
    return s;
}

class GameSaveTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        UseCodeTable(g_CodeTable);
        CompiledCode_SetProvider(ProvideSaveGameCode);
        Write(pack::PackGame(SaveGame()));
        Platform_SetHeadless(false);
        ASSERT_TRUE(StartUp());
        EnterMainLoop();
        ASSERT_NE(g_RunRoom, nullptr);
        ASSERT_EQ(g_UserVariables.globalSlotCount, 3);
    }
    void TearDown() override
    {
        GameSave_ResetQueue();
        Buffer_ResetAll();
        Error_SetExitHook(nullptr);
        g_Running = false;
        PackedGameTest::TearDown();
    }

    // A play state with something in every part of a save.
    void Populate()
    {
        Variable_FindOrAddName("bonus");
        g_GlobalObject->slots[0] = ScriptValue::Real(7);
        g_GlobalObject->slots[1] = ScriptValue::String("abc");
        g_GlobalObject->slots[2].Clear();
        g_GlobalObject->slots[2].MakeRealArray({1, 2, 3});
        g_UserVariables.globalDeclared[1] = 1;
        g_RunState.score = 1234;
        g_RunState.lives = 3;
        g_RunState.health = 55.5;
        g_RunState.showLives = true;
        SharedString_ReleaseIfAny(g_RunState.captionLives);
        g_RunState.captionLives = new SharedString("Ships: ");
        g_RunRoom->views[0].xview = 10.75f;
        CTile tile;
        tile.x = 40;
        g_RunRoom->AddTile(tile);
        CInstance* a = g_RunRoom->AddInstance(10, 20, 0);
        aId = a->id;
        g_RunRoom->AddInstance(30, 40, 0); // same depth as a: stays after it
        g_RunRoom->AddInstance(1, 1, 1);   // depth -5: first
        CInstance* asleep = g_RunRoom->AddInstance(50, 50, 0);
        asleep->deactivated = true;
        g_RunRoom->UpdateActive();
        CInstance* doomed = g_RunRoom->AddInstance(60, 60, 0);
        doomed->marked = true;
        a->slots[0] = ScriptValue::Real(99);
        // Set by name: "bonus" is a user variable name but no slot's, "mystery" neither.
        CallBuiltIn("variable_local_set", {"bonus", 5}, a);
        CallBuiltIn("variable_local_set", {"mystery", 6}, a);
        VirtualKeys_Get(3)->state = kVirtualKeyInUse;
        VirtualKeys_Get(3)->x = 17;
    }

    // The save the writer makes now.
    std::vector<uint8_t> Save()
    {
        const int32_t index = CreateBuffer(1024, eBuffer_Grow, 1);
        EXPECT_TRUE(Game_SaveBuffer(index));
        IBuffer* buffer = GetIBuffer(index);
        std::vector<uint8_t> bytes(buffer->GetData(), buffer->GetData() + buffer->GetPosition());
        DeleteBuffer(index);
        return bytes;
    }

    // A buffer holding exactly the bytes, its position at the start.
    static int32_t BufferOf(const std::vector<uint8_t>& bytes)
    {
        const int32_t index = CreateBuffer(static_cast<int32_t>(bytes.size()), eBuffer_Grow, 1);
        if (!bytes.empty()) std::memcpy(GetIBuffer(index)->GetData(), bytes.data(), bytes.size());
        return index;
    }

    // Queues the bytes and runs the load as the next step would.
    static bool Load(const std::vector<uint8_t>& bytes)
    {
        const int32_t index = BufferOf(bytes);
        EXPECT_TRUE(Game_LoadBuffer(index));
        const bool loaded = Game_DoPendingLoad();
        DeleteBuffer(index);
        return loaded;
    }

    // Changes every part that a save holds.
    static void Disturb()
    {
        g_RunState.score = 1;
        g_GlobalObject->slots[0] = ScriptValue::Real(-1);
        g_UserVariables.globalDeclared[2] = 1;
        g_RunRoom->DeleteInstance(g_RunRoom->active.tail);
        g_RunRoom->AddInstance(99, 99, 1);
        g_RunRoom->AddTile(CTile{});
        g_RunRoom->views[0].xview = 0;
    }

    // The header's 64 bytes and its three texts with their zero bytes.
    static size_t HeaderEnd()
    {
        size_t end = 64;
        for (const SharedString* caption :
             {g_RunState.captionScore, g_RunState.captionLives, g_RunState.captionHealth})
            end += (caption != nullptr && caption->text != nullptr ? std::strlen(caption->text) : 0) + 1;
        return end;
    }

    static int32_t ReadS32(const std::vector<uint8_t>& bytes, size_t at)
    {
        int32_t value;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }

    int aId = -1;
    ScopedFakeClock clock_{0};
};

TEST_F(GameSaveTest, SaveLayoutHasItsFixedSizes)
{
    Populate();
    const int32_t references = g_GlobalObject->slots[1].str->refCount;
    const std::vector<uint8_t> bytes = Save();
    EXPECT_EQ(g_GlobalObject->slots[1].str->refCount, references); // writing takes no reference
    ASSERT_GE(bytes.size(), 40000u); // the 10000 declared flags alone take 40000 bytes
    EXPECT_EQ(ReadS32(bytes, 0), 851);
    // The header: 64 bytes and its three texts with their zero bytes.
    const size_t headerEnd = HeaderEnd();
    EXPECT_EQ(ReadS32(bytes, headerEnd), 3); // N, the global count, follows
    // The virtual-key block closes the save: 851, 128 and 128 records of 44 bytes.
    const size_t keys = bytes.size() - 5640;
    EXPECT_EQ(ReadS32(bytes, keys), 851);
    EXPECT_EQ(ReadS32(bytes, keys + 4), 128);
    EXPECT_EQ(ReadS32(bytes, keys + 8 + 3 * 44 + 4), 17); // record 3's x after its two s16 words
}

// The bytes of a save are what older saves were written as: a fixture play
// state, saved to a plain buffer and to one of alignment 4 started off the
// alignment, writes exactly these, and loading them writes them again.
TEST_F(GameSaveTest, SaveBytesOfAFixtureStayAsWritten)
{
    Populate();
    struct Case
    {
        int32_t alignment;
        int32_t start;
        size_t size;
        uint32_t crc;
    };
    const Case cases[] = {{1, 0, 48546u, 2715786864u}, {4, 3, 49073u, 2750145978u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("alignment " + std::to_string(c.alignment));
        const int32_t index = CreateBuffer(1024, eBuffer_Grow, c.alignment);
        IBuffer* buffer = GetIBuffer(index);
        buffer->Seek(0, c.start);
        ASSERT_TRUE(Game_SaveBuffer(index));
        const int32_t size = buffer->GetPosition() - c.start;
        EXPECT_EQ(static_cast<size_t>(size), c.size);
        EXPECT_EQ(CRC32_Buffer(buffer->GetData() + c.start, size), c.crc);
        buffer->Seek(0, c.start);
        ASSERT_TRUE(Game_LoadBuffer(index));
        ASSERT_TRUE(Game_DoPendingLoad());
        buffer->Seek(0, c.start);
        ASSERT_TRUE(Game_SaveBuffer(index));
        EXPECT_EQ(CRC32_Buffer(buffer->GetData() + c.start, size), c.crc);
        DeleteBuffer(index);
    }
}

TEST_F(GameSaveTest, RoundTripRestoresThePlayState)
{
    Populate();
    const WorldSnapshot saved = Snapshot();
    const int32_t savedLastTile = g_LastTileId;
    const std::vector<uint8_t> bytes = Save();
    Disturb();
    SharedString_ReleaseIfAny(g_RunState.captionLives);
    g_RunState.captionLives = nullptr;
    VirtualKeys_Get(3)->x = 0;
    ASSERT_NE(Snapshot(), saved);

    ConsoleCapture log(g_RunnerLog);
    EXPECT_TRUE(Load(bytes));
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(log.text.find("WARNING"), std::string::npos) << log.text;
    EXPECT_EQ(Save(), bytes); // saving the loaded game writes the same bytes
    EXPECT_EQ(g_RunState.lives, 3);
    EXPECT_EQ(g_RunState.health, 55.5);
    EXPECT_TRUE(g_RunState.showLives);
    EXPECT_STREQ(g_RunState.captionLives->text, "Ships: ");
    EXPECT_EQ(g_RunRoom->views[0].xview, 10); // whole numbers only
    EXPECT_EQ(VirtualKeys_Get(3)->x, 17);
    EXPECT_EQ(g_GlobalObject->slots[2].Kind(), VALUE_KIND_ARRAY);

    // Instances: equal depths in their saved order, slots and named variables back.
    CInstance* a = Instance_FindById(aId);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->slots[0].real, 99);
    EXPECT_EQ(CallBuiltIn("variable_local_get", {"bonus"}, a).Real(), 5); // still seen by name
    EXPECT_EQ(CallBuiltIn("variable_local_get", {"mystery"}, a).Real(), 6);
    EXPECT_TRUE(Object_FindByIndex(0)->instances.Contains(a));
    // The deactivated one is found by id but is in no object list.
    CInstance* asleep = g_RunRoom->deactivated.head;
    ASSERT_NE(asleep, nullptr);
    EXPECT_EQ(Instance_FindById(asleep->id), asleep);
    EXPECT_FALSE(Object_FindByIndex(0)->instances.Contains(asleep));

    // Tiles keep their ids; the next one takes the saved last id + 1.
    EXPECT_EQ(g_RunRoom->tiles[g_RunRoom->AddTile(CTile{})].id, savedLastTile + 1);

    // The marked instance goes at the next removal point of a step.
    const int doomedId = g_LastInstanceId;
    ASSERT_NE(Instance_FindById(doomedId), nullptr);
    MainLoop_RunFrames(1);
    EXPECT_EQ(Instance_FindById(doomedId), nullptr);
}

// Named variables are saved under the name the game gives their key and come
// back keyed as the game keeps them: a named id under that id (from bytecode
// version 15 the instance slot names name the ids, before it the user variable
// names), any other name as its text, where the by-name built-ins find it.
TEST_F(GameSaveTest, NamedVariablesComeBackKeyedAsTheGameKeepsThem)
{
    // "tag" is instance slot 1 (id 100001) but stands later in the user variable names.
    Variable_FindOrAddName("filler0");
    Variable_FindOrAddName("filler1");
    const VariableId tagInNames = Variable_FindOrAddName("tag");
    ASSERT_NE(tagInNames, kUserVariableBase + 1);
    std::vector<std::string> many; // enough names that chains of the list hold several
    for (int n = 0; n < 100; ++n)
        many.push_back("v" + std::to_string(n));

    struct Case
    {
        const char* what;
        int version;
        std::vector<VariableId> ids;    // set by id straight into the list
        std::vector<std::string> names; // set through variable_local_set
        const char* warning;            // null: the loaded game saves the same bytes again
    };
    const Case cases[] = {
        {"an id named by the slot names", 15, {kUserVariableBase + 1}, {}, nullptr},
        {"an id named by the user variable names", 14, {tagInNames}, {}, nullptr},
        {"names set by name, a user variable name among them", 15, {}, {"bonus", "mystery"}, nullptr},
        {"many names set by name, in their chains' order", 15, {}, many, nullptr},
        {"an id no name table names",
         15,
         {kUserVariableBase + 50},
         {},
         "failed to find variable \"<unknown variable>\""},
    };
    Variable_FindOrAddName("bonus");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_BytecodeVersion = c.version;
        CInstance* made = g_RunRoom->AddInstance(70, 80, 0);
        const int id = made->id;
        for (const VariableId variable : c.ids)
        {
            ScriptValue value = ScriptValue::Real(variable - kUserVariableBase + 0.5);
            made->properties->SetValue(variable, ARRAY_INDEX_NONE, &value);
        }
        for (size_t n = 0; n < c.names.size(); ++n)
            CallBuiltIn("variable_local_set", {c.names[n].c_str(), static_cast<int>(n)}, made);
        const std::vector<uint8_t> bytes = Save();
        ConsoleCapture log(g_RunnerLog);
        ASSERT_TRUE(Load(bytes));

        CInstance* back = Instance_FindById(id);
        ASSERT_NE(back, nullptr);
        if (c.warning != nullptr)
        {
            EXPECT_NE(log.text.find(c.warning), std::string::npos) << log.text;
            EXPECT_EQ(back->properties->count, 0);
        }
        else
        {
            EXPECT_EQ(log.text, "");
            EXPECT_EQ(Save(), bytes);
            for (const VariableId variable : c.ids)
            {
                const CVariableNode* node = back->properties->FindById(variable);
                ASSERT_NE(node, nullptr) << variable;
                EXPECT_EQ(node->value.real, variable - kUserVariableBase + 0.5);
            }
            for (size_t n = 0; n < c.names.size(); ++n)
                EXPECT_EQ(CallBuiltIn("variable_local_get", {c.names[n].c_str()}, back).Real(),
                          static_cast<double>(n))
                    << c.names[n];
        }
        g_RunRoom->DeleteInstance(back);
    }
    g_BytecodeVersion = 15;
}

TEST_F(GameSaveTest, ScriptBufferAlignmentAppliesOnBothSides)
{
    Populate();
    const WorldSnapshot saved = Snapshot();
    // The wrap kind goes through the buffer's own typed access; a large one
    // never wraps, so the other kinds of the same alignment must match it byte for byte.
    struct Case
    {
        int32_t alignment;
        int32_t start; // where the script left the position
    };
    const Case cases[] = {{1, 3}, {2, 1}, {4, 3}, {8, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("alignment " + std::to_string(c.alignment) + " from " + std::to_string(c.start));
        std::vector<int32_t> buffers;
        std::vector<std::vector<uint8_t>> saves;
        for (const int32_t kind : {eBuffer_Wrap, eBuffer_Grow, eBuffer_Fixed})
        {
            const int32_t index = CreateBuffer(1 << 20, kind, c.alignment);
            IBuffer* buffer = GetIBuffer(index);
            buffer->Seek(0, c.start);
            ASSERT_TRUE(Game_SaveBuffer(index));
            buffers.push_back(index);
            saves.emplace_back(buffer->GetData(), buffer->GetData() + buffer->GetPosition());
        }
        EXPECT_EQ(saves[1], saves[0]);
        EXPECT_EQ(saves[2], saves[0]);
        // Every field of the header sits on the alignment: the format number, then the score as field 6.
        const int32_t first = (c.start + c.alignment - 1) / c.alignment * c.alignment;
        EXPECT_EQ(ReadS32(saves[0], static_cast<size_t>(first)), 851);
        EXPECT_EQ(ReadS32(saves[0], static_cast<size_t>(first + std::max(4, c.alignment) * 5)), 1234);
        for (size_t n = 0; n < buffers.size(); ++n)
        {
            Disturb();
            IBuffer* buffer = GetIBuffer(buffers[n]);
            buffer->Seek(0, c.start);
            ASSERT_TRUE(Game_LoadBuffer(buffers[n]));
            EXPECT_TRUE(Game_DoPendingLoad());
            EXPECT_EQ(buffer->GetPosition(),
                      static_cast<int32_t>(saves[n].size())); // read just what was written
            EXPECT_EQ(Snapshot(), saved);
            DeleteBuffer(buffers[n]);
        }
    }
}

TEST_F(GameSaveTest, LoadQueueCases)
{
    Populate();
    const std::vector<uint8_t> bytes = Save();
    std::filesystem::create_directories(std::string(GetSavePrefix()));
    std::ofstream(SaveFileName("slot.sav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    struct Case
    {
        const char* what;
        std::function<void()> queue; // run in the step before the load
        bool loads;
        int32_t score; // after the load
        const char* warning;
    };
    const int32_t other = BufferOf(bytes);
    GetIBuffer(other)->Poke(4 * 5, eBuffer_S32, ScriptValue::Real(77)); // its score
    const int32_t first = BufferOf(bytes);
    const Case cases[] = {
        {"two game_load calls: the second is dropped",
         []
         {
             CallBuiltIn("game_load", {"slot.sav"});
             CallBuiltIn("game_load", {"slot.sav"});
         },
         true, 1234, "WARNING: Load game being ignored due to load game already queued\n"},
        {"game_load_buffer, game_load, game_load_buffer: the file load stands",
         [&]
         {
             CallBuiltIn("game_load_buffer", {other});
             CallBuiltIn("game_load", {"slot.sav"});
             CallBuiltIn("game_load_buffer", {other});
         },
         true, 1234, "WARNING: Load game being ignored due to load game already queued\n"},
        {"a missing file", [] { CallBuiltIn("game_load", {"absent.sav"}); }, false, 1,
         "WARNING: Game load failed,  not found\n"},
        {"two game_load_buffer calls: the second buffer loads",
         [&]
         {
             CallBuiltIn("game_load_buffer", {first});
             CallBuiltIn("game_load_buffer", {other});
         },
         true, 77, nullptr},
        {"a buffer deleted before the step",
         []
         {
             const int32_t doomed = BufferOf(std::vector<uint8_t>(100));
             CallBuiltIn("game_load_buffer", {doomed});
             CallBuiltIn("buffer_delete", {doomed});
         },
         false, 1, "WARNING: Game load failed, buffer"},
        {"no buffer of that index", [] { CallBuiltIn("game_load_buffer", {4000}); }, false, 1,
         "WARNING: No buffer available for 4000\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_RunState.score = 1;
        GetIBuffer(first)->Seek(0, 0);
        GetIBuffer(other)->Seek(0, 0);
        ConsoleCapture log(g_RunnerLog);
        c.queue();
        EXPECT_EQ(Game_DoPendingLoad(), c.loads);
        EXPECT_EQ(g_RunState.score, c.score);
        if (c.warning != nullptr)
        {
            EXPECT_NE(log.text.find(c.warning), std::string::npos) << log.text;
        }
        EXPECT_FALSE(Game_DoPendingLoad()); // nothing stays queued
        int live = 0;
        for (int32_t i = 0; i < g_BufferTable.length; ++i)
            live += GetIBuffer(i) != nullptr ? 1 : 0;
        EXPECT_EQ(live, 2); // a file's buffer goes after its load, or at once when refused
    }
    EXPECT_EQ(GetIBuffer(first)->GetPosition(), 0); // the replaced load never read it
}

// A damaged save may hold an id twice: the hash takes the first of the
// instances in list order (active before deactivated) and no id twice, and
// the others are still in the room.
TEST_F(GameSaveTest, AnIdSavedMoreThanOnceEntersTheHashOnce)
{
    Populate();
    CInstance* twin = g_RunRoom->AddInstance(70, 70, 0);
    twin->id = aId;
    ASSERT_NE(g_RunRoom->deactivated.head, nullptr);
    g_RunRoom->deactivated.head->id = aId;
    const int32_t instances = g_RunRoom->active.count + g_RunRoom->deactivated.count;
    const std::vector<uint8_t> bytes = Save();
    Disturb();
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(g_RunRoom->active.count + g_RunRoom->deactivated.count, instances);
    EXPECT_EQ(g_InstanceHash.count, instances - 2);
    CInstance* found = Instance_FindById(aId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->x, 10);
    for (const InstanceList* list : {&g_RunRoom->active, &g_RunRoom->deactivated})
        for (CInstance* instance = list->head; instance != nullptr; instance = instance->next)
            EXPECT_EQ(instance->hashNodeCount, instance == found || instance->id != aId ? 1 : 0)
                << instance->x;
    // Every instance goes cleanly, the twins included.
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
        instance->marked = true;
    g_RunRoom->RemoveMarked();
    EXPECT_EQ(g_InstanceHash.count, g_RunRoom->deactivated.count - 1);
}

// No lookup answers a negative id, so no instance of one is found entered
// before: each of them enters the hash, twins included.
TEST_F(GameSaveTest, NegativeIdsSavedTwiceEachEnterTheHash)
{
    Populate();
    for (const int32_t id : {-3, -3, INT32_MIN, INT32_MIN})
        g_RunRoom->AddInstance(70, 70, 0)->id = id;
    const int32_t instances = g_RunRoom->active.count + g_RunRoom->deactivated.count;
    const std::vector<uint8_t> bytes = Save();
    Disturb();
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(g_RunRoom->active.count + g_RunRoom->deactivated.count, instances);
    EXPECT_EQ(g_InstanceHash.count, instances);
    for (const InstanceList* list : {&g_RunRoom->active, &g_RunRoom->deactivated})
        for (CInstance* instance = list->head; instance != nullptr; instance = instance->next)
            EXPECT_EQ(instance->hashNodeCount, 1) << instance->id;
    for (CInstance* instance = g_RunRoom->active.head; instance != nullptr; instance = instance->next)
        instance->marked = true;
    g_RunRoom->RemoveMarked();
    EXPECT_EQ(g_InstanceHash.count, g_RunRoom->deactivated.count);
}

TEST_F(GameSaveTest, SaveCutShortAnywhereLeavesTheGameUnchanged)
{
    Populate();
    g_UserVariables.globalDeclared.resize(6); // a short table keeps every cut affordable
    const std::vector<uint8_t> bytes = Save();
    Disturb();
    const WorldSnapshot before = Snapshot();
    // Every byte up to the virtual keys, then into each of their records.
    const size_t keys = bytes.size() - 5640;
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < keys + 8; ++cut)
        cuts.push_back(cut);
    for (size_t cut = keys + 8; cut < bytes.size(); cut += 11)
        cuts.push_back(cut);
    cuts.push_back(bytes.size() - 1);
    for (size_t cut : cuts)
    {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
        ConsoleCapture log(g_RunnerLog);
        EXPECT_FALSE(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut))));
        ASSERT_EQ(Snapshot(), before);
        if (cut >= 4)
        {
            EXPECT_NE(log.text.find("WARNING: Game load failed, the save is damaged"), std::string::npos);
        }
    }
    EXPECT_TRUE(Load(bytes));
    EXPECT_NE(Snapshot(), before);
}

TEST_F(GameSaveTest, DamagedCountsAndFormatNumbers)
{
    Populate();
    const std::vector<uint8_t> bytes = Save();
    const size_t headerEnd = HeaderEnd();
    const size_t keys = bytes.size() - 5640;
    Disturb();
    const WorldSnapshot before = Snapshot();
    int exits = 0;
    static int* s_exits = nullptr;
    s_exits = &exits;
    Error_SetExitHook([](int) { ++*s_exits; });
    g_RunnerOptions.showErrors = false;

    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
        bool applies; // the rest of the save takes effect
        const char* log;
    };
    const Case cases[] = {
        {"another format number: ignored without a word", 0, 850, false, nullptr},
        {"another global count: fatal before anything changed", headerEnd, 4, false,
         "Save game format has changed"},
        {"a current room that is absent", 8, 1, false, "WARNING: Game load failed, the save is damaged"},
        {"a current room out of range", 8, 9, false, "WARNING: Game load failed, the save is damaged"},
        {"a pending change to a room the game lacks", 12, 0x7fffffff, false,
         "WARNING: Game load failed, the save is damaged"},
        {"more declared flags than bytes", headerEnd + 4 + 12 + 8 + 48, 0x7fffffff, false,
         "WARNING: Game load failed, the save is damaged"},
        {"more virtual keys than the table holds", keys + 4, 129, false,
         "WARNING: Game load failed, the save is damaged"},
        {"virtual keys of another format: the rest applies", keys, 850, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = bytes;
        std::memcpy(damaged.data() + c.at, &c.value, 4);
        ConsoleCapture log(g_RunnerLog);
        ConsoleCapture output(g_GameOutput);
        VirtualKeys_Get(3)->x = 0;
        EXPECT_FALSE(Load(damaged));
        if (c.log != nullptr)
        {
            EXPECT_NE((log.text + output.text).find(c.log), std::string::npos) << log.text << output.text;
        }
        if (c.applies)
        {
            EXPECT_EQ(g_RunState.score, 1234);
            EXPECT_EQ(VirtualKeys_Get(3)->x, 0); // the table as it was
            ASSERT_TRUE(Load(bytes));
            Disturb();
            ASSERT_EQ(Snapshot(), before);
        }
        else
        {
            EXPECT_EQ(Snapshot(), before);
        }
        RoomRequest = ROOM_REQUEST_NONE;
        Error_ResetState();
    }
    EXPECT_EQ(exits, 1);
}

TEST_F(GameSaveTest, PhysicsRoomIsSavedAfterAFatalError)
{
    g_RunnerOptions.showErrors = false;
    g_RunRoom->physicsWorldOn = true;
    ConsoleCapture log(g_RunnerLog);
    ConsoleCapture output(g_GameOutput);
    const std::vector<uint8_t> bytes = Save();
    EXPECT_NE((log.text + output.text).find("ERROR: game_save unavailable for rooms using physics"),
              std::string::npos);
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_QUIT);
    EXPECT_TRUE(Load(bytes)); // written all the same
    RoomRequest = ROOM_REQUEST_NONE;
    Error_ResetState();
}

TEST_F(GameSaveTest, FailedFileSaveIsLogged)
{
    ConsoleCapture log(g_RunnerLog);
    CallBuiltIn("game_save", {"plain.sav"});
    EXPECT_EQ(log.text.find("WARNING"), std::string::npos) << log.text;
    CallBuiltIn("game_save", {"plain.sav/inside.sav"}); // its folder is a file
    EXPECT_NE(log.text.find("WARNING: Game save failed, plain.sav/inside.sav could not be written\n"),
              std::string::npos)
        << log.text;
    CallBuiltIn("game_load", {"plain.sav"});
    EXPECT_TRUE(Game_DoPendingLoad());
}

} // namespace
