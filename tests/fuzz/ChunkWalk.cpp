// Mutated and truncated containers through the "Get Resolution" pass and the
// chunk walk: every chunk reader must answer without reading or writing
// outside the container.

#include <gtest/gtest.h>

#include <random>

#include "tests/fuzz/ByteMutation.h"
#include "tests/fuzz/ChunkWalkTarget.h"

namespace {

TEST(ChunkWalkFuzz, WellFormedSeedsLoad) {
    for (const auto& seed : chunkwalk::Corpus()) EXPECT_TRUE(chunkwalk::RunOnce(seed.data(), seed.size()));
}

TEST(ChunkWalkFuzz, WalkSurvivesMutatedInput) {
    const auto corpus = chunkwalk::Corpus();
    std::mt19937 random(6);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = corpus[static_cast<size_t>(round) % corpus.size()];
        int mutations = 1 + static_cast<int>(random() % 8);
        for (int m = 0; m < mutations; ++m) MutateByte(bytes, random() % bytes.size(), random, true);
        // Keep the length word right half of the time, so the walk gets past it.
        if (round % 2 == 0 && bytes.size() >= 8) pack::PutU32At(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
        if (round % 5 == 0) {
            bytes.resize(random() % (bytes.size() + 1));
            if (bytes.size() >= 8) pack::PutU32At(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
        }
        chunkwalk::RunOnce(bytes.data(), bytes.size());
    }
    SUCCEED();
}

}  // namespace
