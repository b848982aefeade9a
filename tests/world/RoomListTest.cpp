// The room list by index and name, and the room order read from the header.

#include <gtest/gtest.h>

#include <vector>

#include "core/ChunkData.h"
#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "tools/pack/GameData.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"

namespace
{

// Fixture that builds a small packed game in memory and lets the real readers load it, so the
// lookups run on data that came through the ROOM and GEN8 chunks and not on a hand-filled list.
class RoomListTest : public worldtest::WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        Room_Init();
    }
    void TearDown() override
    {
        Room_Free();
        WorldTest::TearDown();
    }
    // A game of `count` rooms named r0, r1, ... ("Init" first), slot 2 empty.
    void Load(size_t count, std::vector<uint32_t> order, uint8_t formatVersion = 15)
    {
        pack::Game game;
        game.header.formatVersion = formatVersion;
        game.header.roomOrder = std::move(order);
        for (size_t i = 0; i < count; ++i)
        {
            pack::Room r;
            r.name = i == 0 ? "Init" : "r" + std::to_string(i);
            // Index 2 gets an entry without a room, so a count of 3 or more leaves a hole in the
            // list. With a count of 4 the rooms are Init, nothing, r1's follower r3 at index 3,
            // and the hole still counts as a slot.
            if (i == 2)
                game.rooms.emplace_back();
            else
                game.rooms.emplace_back(r);
        }
        bytes = pack::PackGame(game);
        ASSERT_TRUE(Room_Load(Chunk("ROOM")));
        ASSERT_TRUE(Room_LoadOrder(Chunk("GEN8")));
    }
    ChunkData Chunk(const char* tag)
    {
        auto span = pack::FindChunk(bytes, tag);
        EXPECT_TRUE(span.has_value());
        return *ChunkData_Make(bytes.data(), bytes.size(), span->offset, span->size);
    }
    // Holds the packed game as a member because Chunk hands out data made from a pointer into it.
    // Loading again replaces the contents, so a chunk taken earlier must not be used after that.
    std::vector<uint8_t> bytes;
};

TEST_F(RoomListTest, LookupsByIndexAndName)
{
    Load(4, {0, 1, 3});
    // The number of rooms counts slots, the empty one included: three rooms in four slots give 4.
    EXPECT_EQ(Room_Number(), 4);
    struct Case
    {
        int32_t index;
        bool exists;
        // Index 2 lies inside the list but is empty, while -1 and 4 lie just outside it. All three
        // must answer alike: no room, a null record and the placeholder name.
        const char* name;
    } cases[] = {{0, true, "Init"},          {1, true, "r1"},
                 {2, false, "<undefined>"},  {3, true, "r3"},
                 {-1, false, "<undefined>"}, {4, false, "<undefined>"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Room_Exists(c.index), c.exists) << c.index;
        EXPECT_EQ(Room_Data(c.index) != nullptr, c.exists) << c.index;
        EXPECT_STREQ(Room_Name(c.index), c.name) << c.index;
    }
    EXPECT_EQ(Room_Find("Init"), 0);
    // The search by name heeds case, so this spelling misses the room at index 0.
    EXPECT_EQ(Room_Find("init"), -1);
    EXPECT_EQ(Room_Find("r3"), 3);
    EXPECT_EQ(Room_Find(""), -1);
}

TEST_F(RoomListTest, PreviousAndNextFollowTheOrder)
{
    Load(14, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    EXPECT_EQ(Room_First(), 0);
    EXPECT_EQ(Room_Last(), 13);
    struct Case
    {
        // The first room has no previous and the last has no next. Room 2 is missing from the
        // order and 99 is no slot at all, and both get -1 in both directions.
        int32_t room, previous, next;
    } cases[] = {{0, -1, 1}, {1, 0, 3}, {3, 1, 4}, {13, 12, -1}, {2, -1, -1}, {99, -1, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Room_Previous(c.room), c.previous) << c.room;
        EXPECT_EQ(Room_Next(c.room), c.next) << c.room;
    }
    // A room listed twice: before its first place, after its last.
    g_RoomList.order = {5, 1, 6, 1, 7};
    // In {5, 1, 6, 1, 7} room 1 stands at positions 1 and 3. Previous looks from position 1 and
    // finds 5, next looks from position 3 and finds 7, so room 6 between them is reached by
    // neither.
    EXPECT_EQ(Room_Previous(1), 5);
    EXPECT_EQ(Room_Next(1), 7);
    g_RoomList.order = {4};
    EXPECT_EQ(Room_Next(4), -1);
    EXPECT_EQ(Room_Previous(4), -1);
    g_RoomList.order.clear();
    EXPECT_EQ(Room_First(), -1);
    EXPECT_EQ(Room_Last(), -1);
}

TEST_F(RoomListTest, RoomPreviousAndNextBuiltIns)
{
    Load(4, {0, 1, 3});
    struct Case
    {
        int32_t room;
        double previous, next;
    } cases[] = {{0, -1, 1}, {1, 0, 3}, {3, 1, -1}, {2, -1, -1}, {7, -1, -1}};
    for (const Case& c : cases)
    {
        // The built-ins must agree with the plain functions, with the answer turned into a script
        // number.
        EXPECT_EQ(Value_ToReal(CallBuiltIn(F_RoomPrevious, {c.room})), c.previous) << c.room;
        EXPECT_EQ(Value_ToReal(CallBuiltIn(F_RoomNext, {c.room})), c.next) << c.room;
    }
}

TEST_F(RoomListTest, OrderStandsWhereTheFormatVersionPutsIt)
{
    struct Case
    {
        uint8_t version;
        // Index of the 32-bit word that holds the length of the room order; the entries follow it
        // directly. For version 7 that is word 9, or byte 36. Versions 14 and 16 share word 32.
        size_t countWord;
    } cases[] = {{7, 9}, {8, 25}, {9, 25}, {10, 26}, {11, 28}, {12, 30}, {13, 31}, {14, 32}, {16, 32}};
    for (const Case& c : cases)
    {
        // The header has room for exactly the count and two entries after it: for version 7 that
        // is 12 words, or 48 bytes. One more entry would not fit, which the refusal below depends
        // on.
        std::vector<uint8_t> header((c.countWord + 3) * 4, 0);
        header[1] = c.version;
        pack::PutU32At(header, c.countWord * 4, 2);
        pack::PutU32At(header, (c.countWord + 1) * 4, 5);
        pack::PutU32At(header, (c.countWord + 2) * 4, 4);
        auto data = ChunkData_Make(header.data(), header.size(), 0, header.size());
        ASSERT_TRUE(Room_LoadOrder(*data)) << int(c.version);
        EXPECT_EQ(g_RoomList.order, (std::vector<int32_t>{5, 4})) << int(c.version);
        // A count that runs past the header is refused.
        pack::PutU32At(header, c.countWord * 4, 3);
        EXPECT_FALSE(Room_LoadOrder(*ChunkData_Make(header.data(), header.size(), 0, header.size())));
    }
}

} // namespace
