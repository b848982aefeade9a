// The container writer: layout of the header and resource chunks, string
// references, labels, and round trips through the runner's own readers.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/Script.h"
#include "tools/pack/GameData.h"

namespace
{

using pack::GetU32At;

// References point at the first character, so the length word lies 4 bytes before it and a zero
// byte follows the text. The at() call throws if that terminator would lie past the end.
std::string TextAt(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    uint32_t length = GetU32At(bytes, offset - 4);
    EXPECT_EQ(bytes.at(offset + length), 0);
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, length);
}

// The span's offset counts from the start of the whole container, so the reader gets the full
// buffer along with the chunk's place in it.
ChunkData Chunk(std::vector<uint8_t>& bytes, const char* tag)
{
    auto span = pack::FindChunk(bytes, tag);
    EXPECT_TRUE(span.has_value()) << tag;
    return *ChunkData_Make(bytes.data(), bytes.size(), span->offset, span->size);
}

TEST(PackGame, WritesEveryStoredChunkInOrderWithMatchingLength)
{
    pack::Game game;
    std::vector<uint8_t> bytes = pack::PackGame(game);
    ASSERT_EQ(std::memcmp(bytes.data(), "FORM", 4), 0);
    // The length leaves out its own 8-byte header of tag and length word; the chunks inside follow
    // the same rule.
    EXPECT_EQ(GetU32At(bytes, 4), bytes.size() - 8);
    size_t at = 8;
    for (const std::string& tag : pack::StoredChunkOrder())
    {
        // Stops the test before a header is read past the end, since one wrong length would send
        // all later steps astray.
        ASSERT_LE(at + 8, bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + at, 4), tag);
        at += 8 + GetU32At(bytes, at + 4);
    }
    // Landing exactly on the end shows that there are no gaps between chunks and no bytes after
    // the last one.
    EXPECT_EQ(at, bytes.size());
    for (const char* empty : {"SOND", "SPRT", "CODE", "VARI", "FUNC", "AUDO"})
        EXPECT_EQ(pack::FindChunk(bytes, empty)->size, 0u) << empty;
}

TEST(PackGame, HeaderWordsAndRoomOrderFollowTheFormatVersion)
{
    struct Case
    {
        uint8_t version;
        // Index of the 4-byte word where the room order starts, not a byte offset: 32 means byte
        // 128 of GEN8.
        size_t orderWord;
    } cases[] = {{15, 32}, {14, 32}, {13, 31}, {12, 30}, {11, 28}, {10, 26}, {9, 25}, {7, 9}};
    for (const Case& c : cases)
    {
        pack::Game game;
        game.header.formatVersion = c.version;
        game.header.gameName = "lantern";
        // Slot 1 stays empty. The order list must skip it yet keep the real room numbers, giving
        // count 2, then 0 and 2.
        game.rooms.resize(3);
        game.rooms[0] = pack::Room{.name = "a"};
        game.rooms[2] = pack::Room{.name = "c"};
        std::vector<uint8_t> bytes = pack::PackGame(game);
        auto gen8 = *pack::FindChunk(bytes, "GEN8");
        EXPECT_EQ((GetU32At(bytes, gen8.offset) >> 8) & 0xFF, c.version);
        size_t order = gen8.offset + 4 * c.orderWord;
        EXPECT_EQ(GetU32At(bytes, order), 2u) << int(c.version);
        EXPECT_EQ(GetU32At(bytes, order + 4), 0u);
        EXPECT_EQ(GetU32At(bytes, order + 8), 2u);
        // At version 7 the room order already starts at byte 36, ahead of 0x28, so these two
        // fields have no place there.
        if (c.version > 7)
        {
            EXPECT_EQ(TextAt(bytes, GetU32At(bytes, gen8.offset + 0x28)), "lantern");
            EXPECT_EQ(GetU32At(bytes, gen8.offset + 0x3C), 640u);
        }
    }
}

TEST(PackGame, ResourceChunksKeepEmptySlotsAndShareTexts)
{
    pack::Game game;
    game.scripts = {pack::Script{"scr_a", 4}, std::nullopt, pack::Script{"scr_b", 7}};
    game.paths = {pack::Path{.name = "scr_a", .points = {{1, 2, 100}}}};
    std::vector<uint8_t> bytes = pack::PackGame(game);
    auto scpt = *pack::FindChunk(bytes, "SCPT");
    // The count includes the empty slot, whose offset is 0, so a script's index stays its position
    // in the list.
    EXPECT_EQ(GetU32At(bytes, scpt.offset), 3u);
    EXPECT_EQ(GetU32At(bytes, scpt.offset + 8), 0u);
    uint32_t first = GetU32At(bytes, scpt.offset + 4);
    EXPECT_EQ(TextAt(bytes, GetU32At(bytes, first)), "scr_a");
    EXPECT_EQ(GetU32At(bytes, first + 4), 4u);
    auto path = *pack::FindChunk(bytes, "PATH");
    // One copy of each text: the path's name is the script's.
    EXPECT_EQ(GetU32At(bytes, GetU32At(bytes, path.offset + 4)), GetU32At(bytes, first));
    auto strg = *pack::FindChunk(bytes, "STRG");
    uint32_t count = GetU32At(bytes, strg.offset);
    // The table's entries point at the length word, 4 bytes before the address that other chunks
    // use for the same text. TextAt also checks each terminator.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t lengthWord = GetU32At(bytes, strg.offset + 4 + 4 * i);
        EXPECT_EQ(TextAt(bytes, lengthWord + 4).size(), GetU32At(bytes, lengthWord));
    }

    ChunkData data = Chunk(bytes, "SCPT");
    ASSERT_TRUE(Script_Load(data));
    EXPECT_EQ(Script_Number(), 3);
    EXPECT_STREQ(Script_GetName(2), "scr_b");
    EXPECT_FALSE(Script_Exists(1));
    // Script_Load fills a table shared by the whole process, so it is emptied before another test
    // runs.
    Script_Clear();
}

TEST(PackGame, RoomRecordWordsAndLists)
{
    pack::Game game;
    pack::Room room{.name = "r0", .caption = "Cap", .width = 1000, .speed = 60};
    room.instances = {pack::RoomInstance{.x = 5, .y = 6, .object = 2, .id = 100001}};
    room.views = {pack::RoomView{.enabled = true}};
    game.rooms = {room};
    std::vector<uint8_t> bytes = pack::PackGame(game);
    auto chunk = *pack::FindChunk(bytes, "ROOM");
    // Lists are a count followed by offsets, so adding 4 skips the count and reaches the first
    // entry.
    uint32_t record = GetU32At(bytes, chunk.offset + 4);
    EXPECT_EQ(TextAt(bytes, GetU32At(bytes, record)), "r0");
    EXPECT_EQ(TextAt(bytes, GetU32At(bytes, record + 4)), "Cap");
    EXPECT_EQ(GetU32At(bytes, record + 8), 1000u);
    EXPECT_EQ(GetU32At(bytes, record + 16), 60u);
    EXPECT_EQ(GetU32At(bytes, record + 32), 0xFFFFFFFFu); // no creation code
    EXPECT_EQ(GetU32At(bytes, record + 64), 0u);          // words 15-18
    // The test never sets 1024; it comes from the room's defaults.
    EXPECT_EQ(GetU32At(bytes, record + 68), 1024u);
    uint32_t views = GetU32At(bytes, record + 44);
    EXPECT_EQ(GetU32At(bytes, views), 1u);
    EXPECT_EQ(GetU32At(bytes, GetU32At(bytes, views + 4)), 1u);
    uint32_t instances = GetU32At(bytes, record + 48);
    // An instance holds x, y, object and id in that order, which puts the object at byte 8 and the
    // id at byte 12.
    uint32_t entry = GetU32At(bytes, instances + 4);
    EXPECT_EQ(GetU32At(bytes, entry + 8), 2u);
    EXPECT_EQ(GetU32At(bytes, entry + 12), 100001u);
}

TEST(PackGame, ObjectEventsReachTheirCodeIndex)
{
    pack::Game game;
    pack::Object object{.name = "obj"};
    object.events[3] = {pack::ObjectEvent{.number = 0, .codeIndex = 9}};
    game.objects = {object};
    std::vector<uint8_t> bytes = pack::PackGame(game);
    auto chunk = *pack::FindChunk(bytes, "OBJT");
    uint32_t record = GetU32At(bytes, chunk.offset + 4);
    size_t kinds = record + 4 * 20; // 20 words at format version 15, no points
    // All 12 event kinds get a list, including those without events, so a kind's number can index
    // the offsets directly.
    EXPECT_EQ(GetU32At(bytes, kinds), 12u);
    // Skips the count, then three offsets: kind 3 is at kinds + 16. From here the path runs
    // through event and action, each reached by an offset, to the code index at byte 32 of the
    // action.
    uint32_t step = GetU32At(bytes, kinds + 4 + 4 * 3);
    EXPECT_EQ(GetU32At(bytes, step), 1u);
    uint32_t event = GetU32At(bytes, step + 4);
    EXPECT_EQ(GetU32At(bytes, event), 0u);
    EXPECT_EQ(GetU32At(bytes, event + 4), 1u);
    uint32_t action = GetU32At(bytes, event + 8);
    EXPECT_EQ(GetU32At(bytes, action + 32), 9u);
}

TEST(PackGame, BytecodeChunksReadBackThroughTheCodeReader)
{
    for (uint8_t version : {14, 15})
    {
        pack::Game game;
        game.header.formatVersion = version;
        game.code.entries = {pack::CodeEntry{.name = "code0", .bytecode = {1, 2, 3, 4}}, std::nullopt};
        std::vector<uint8_t> bytes = pack::PackGame(game);
        // The reader takes the format from this global, so it must be set before the chunk is
        // loaded.
        g_BytecodeVersion = version;
        ChunkData data = Chunk(bytes, "CODE");
        if (version < 15)
        { // the old form keeps the instructions inline; its reader rewrites them
            uint32_t entry = GetU32At(bytes, data.chunkOffset + 4);
            EXPECT_EQ(GetU32At(bytes, entry + 4), 4u);
            // Name and length words take 8 bytes, so the inline code starts at entry + 8 and its
            // third byte, 3, is at entry + 10.
            EXPECT_EQ(bytes[entry + 10], 3);
            continue;
        }
        ASSERT_TRUE(CODE_Load(data));
        // The empty second entry still counts, which keeps code indices stable.
        ASSERT_EQ(g_Code.chunkEntries.size(), 2u);
        EXPECT_STREQ(g_Code.chunkEntries[0].name, "code0");
        EXPECT_EQ(g_Code.chunkEntries[0].length, 4u);
        EXPECT_EQ(g_Code.chunkEntries[0].instructions[2], 3);
        Code_Reset();
    }
}

TEST(ContainerWriter, MisuseIsRefused)
{
    pack::ContainerWriter unplaced;
    // The label is referenced but never placed, so Finish has no address to write for it.
    unplaced.Offset(unplaced.NewLabel());
    EXPECT_THROW(unplaced.Finish(), std::logic_error);
    pack::ContainerWriter late;
    late.StringTableChunk();
    // Once the string table is written, a new text could no longer be added to it.
    EXPECT_THROW(late.String("new"), std::logic_error);
    pack::ContainerWriter open;
    open.BeginChunk("ABCD");
    // The chunk is still open, so its length is not settled.
    EXPECT_THROW(open.Finish(), std::logic_error);
}

} // namespace
