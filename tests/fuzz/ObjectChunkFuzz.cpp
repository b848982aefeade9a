// Mutated and truncated OBJT chunks: the reader must answer (true or false)
// without reading outside the container, at every format version it knows.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/ChunkData.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "platform/Headless.h"
#include "tests/fuzz/ByteMutation.h"
#include "tools/pack/ContainerWriter.h"
#include "tools/pack/GameData.h"
#include "world/Object.h"

namespace {

std::vector<uint8_t> Seed(int version) {
    pack::Game game;
    game.header.formatVersion = static_cast<uint8_t>(version);
    pack::Object lander;
    lander.name = "oLander";
    lander.parent = 1;
    lander.points = {{0, 0}, {4, 0}, {4, 4}};
    lander.events[3] = {{0, 1}, {2, 2}};
    lander.events[4] = {{1, 3}};
    pack::Object base;
    base.name = "oBase";
    base.events[7] = {{10, 4}};
    game.objects = {lander, base, std::nullopt};
    return pack::PackGame(game);
}

TEST(ObjectChunkFuzz, ReaderSurvivesMutatedInput) {
    Platform_SetHeadless(true);
    Error_SetExitHook([](int) {});
    std::mt19937 random(4321);
    for (int version : {5, 8, 15}) {
        const std::vector<uint8_t> seed = Seed(version);
        const pack::ChunkSpan span = *pack::FindChunk(seed, "OBJT");
        g_GameHeader.formatVersion = version;
        for (int round = 0; round < 800; ++round) {
            std::vector<uint8_t> bytes = seed;
            const int mutations = 1 + static_cast<int>(random() % 6);
            for (int m = 0; m < mutations; ++m) {
                // Mostly inside the chunk, where the records and their lists are.
                const size_t at = random() % 4 != 0 ? span.offset + random() % span.size : random() % bytes.size();
                MutateByte(bytes, at, random, false);
            }
            size_t end = bytes.size();
            if (round % 5 == 0) end = span.offset + random() % (end - span.offset + 1);  // truncated container
            // An exact-size block, so that a memory checker sees any read past it.
            std::unique_ptr<uint8_t[]> exact(new uint8_t[end]);
            std::memcpy(exact.get(), bytes.data(), end);
            auto data = ChunkData_Make(exact.get(), end, span.offset, std::min(span.size, end - span.offset));
            ASSERT_TRUE(data.has_value());
            Error_ResetState();
            Object_Init();
            Object_Load(*data);
            for (int i = 0; i < 3; ++i) FindEventRecursive(i, 4, 1, nullptr);
        }
    }
    Object_Free();
    g_GameHeader.formatVersion = 0;
    Error_ResetState();
    Error_SetExitHook(nullptr);
    SUCCEED();
}

}  // namespace
