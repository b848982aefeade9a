// Mutated and truncated ROOM chunks and room orders: the readers answer true
// or false without reading outside the container.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/GameHeader.h"
#include "tools/pack/GameData.h"
#include "world/RoomList.h"

namespace {

// The empty slot between two equal rooms puts a gap in the room list. The layers cover kinds 1, 2
// and 3, and the second refers to the room's own instance by its id, 100001.
std::vector<uint8_t> Seed() {
    pack::Game game;
    pack::Room room;
    room.name = "Seed";
    room.caption = "c";
    room.roomFormatVersion = 2;
    room.backgrounds.resize(2);
    room.views.resize(2);
    room.instances = {{.object = 0, .id = 100001, .creationCode = -1}};
    room.tiles = {{.id = 10000001}};
    room.layers = {{.kind = 1}, {.kind = 2, .instanceIds = {100001}}, {.kind = 3, .tiles = {{}}}};
    game.rooms = {room, std::nullopt, room};
    return pack::PackGame(game);
}

TEST(RoomChunkFuzz, MutatedAndTruncatedChunksNeverReadOutside) {
    g_GameHeader.formatVersion = 15;
    const std::vector<uint8_t> seed = Seed();
    auto room = pack::FindChunk(seed, "ROOM");
    auto header = pack::FindChunk(seed, "GEN8");
    ASSERT_TRUE(room && header);
    std::mt19937 random(8);
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bytes = seed;
        int flips = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < flips; ++i) {
            // Edits fall anywhere from the start of ROOM to the container's end, so chunks behind
            // it are damaged too.
            size_t at = room->offset + random() % (bytes.size() - room->offset);
            // About a third of the edits write 0xFF, which pushes counts and offsets towards huge
            // or negative values.
            bytes[at] = static_cast<uint8_t>(random() % 3 == 0 ? 0xFF : random());
        }
        // Every third round cuts the container, but never before ROOM starts, so the unsigned size
        // - room->offset below cannot wrap.
        size_t size = round % 3 == 0 ? room->offset + random() % (bytes.size() - room->offset) : bytes.size();
        // An exact-size copy, so a read past the end is caught by the tools.
        std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + static_cast<long>(size));
        // The length shrinks to what the cut left: a 300-byte chunk at 1000 in a container cut to
        // 1120 is passed as 120 bytes.
        auto data = ChunkData_Make(exact.data(), exact.size(), room->offset,
                                   std::min(room->size, size - room->offset));
        if (data) Room_Load(*data);
        // The cut is only known to keep ROOM's start, so the header's offset is compared before
        // subtracting; a header past the end gets length 0, not a wrapped one.
        auto order = ChunkData_Make(exact.data(), exact.size(), header->offset,
                                    std::min(header->size, size > header->offset ? size - header->offset : 0));
        if (order) Room_LoadOrder(*order);
    }
    Room_Free();
    Code_Reset();
}

}  // namespace
