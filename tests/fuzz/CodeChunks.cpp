// Mutated and truncated SCPT, CODE, VARI and FUNC chunks: every reader must
// answer (true or false) without reading or writing outside the container.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/Error.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "platform/Headless.h"
#include "tests/fuzz/ByteMutation.h"

namespace {

void Put(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t PutString(std::vector<uint8_t>& bytes, const char* text) {
    Put(bytes, static_cast<uint32_t>(std::strlen(text)));
    auto at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    return at;
}

// A container holding well-formed chunks of each kind; answers their offsets.
std::vector<uint8_t> Seed(size_t* chunkAt) {
    std::vector<uint8_t> b;
    uint32_t name = PutString(b, "abs");
    uint32_t code = b.size();
    Put(b, (19u << 24) | (1u << 30) | (2u << 16));
    Put(b, 0x08);
    Put(b, 0);
    Put(b, 0);
    // SCPT
    chunkAt[0] = b.size();
    Put(b, 1);
    Put(b, static_cast<uint32_t>(b.size() + 4));
    Put(b, name);
    Put(b, 0);
    // CODE (old form)
    chunkAt[1] = b.size();
    Put(b, 1);
    Put(b, static_cast<uint32_t>(b.size() + 4));
    Put(b, name);
    Put(b, 8);
    Put(b, 0x13000000);
    Put(b, 0x01000000);
    // VARI (old form)
    chunkAt[2] = b.size();
    Put(b, name);
    Put(b, 2);
    Put(b, code);
    // FUNC (old form)
    chunkAt[3] = b.size();
    Put(b, name);
    Put(b, 2);
    Put(b, code);
    chunkAt[4] = b.size();
    return b;
}

void F_Abs(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

TEST(CodeChunksFuzz, ReadersSurviveMutatedInput) {
    Platform_SetHeadless(true);
    Error_SetExitHook([](int) {});
    Function_Free();
    Function_Add("abs", F_Abs, 1, 0);
    size_t chunkAt[5];
    const std::vector<uint8_t> seed = Seed(chunkAt);
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = seed;
        int mutations = 1 + static_cast<int>(random() % 6);
        for (int m = 0; m < mutations; ++m) MutateByte(bytes, random() % bytes.size(), random, false);
        int kind = round % 4;
        size_t start = chunkAt[kind];
        size_t size = chunkAt[kind + 1] - start;
        if (round % 7 == 0) size = random() % (size + 1);  // truncated chunk
        // The container ends with the chunk, so nothing past it is readable.
        // An exact-size block, so that a memory checker sees any read past it.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[start + size]);
        std::memcpy(exact.get(), bytes.data(), start + size);
        g_BytecodeVersion = (round / 4) % 2 == 0 ? 14 : 15;
        Error_ResetState();
        auto data = ChunkData_Make(exact.get(), start + size, start, size);
        ASSERT_TRUE(data.has_value());
        switch (kind) {
        case 0: Script_Load(*data); break;
        case 1: CODE_Load(*data); break;
        case 2: VARI_Load(*data); break;
        default: FUNC_Load(*data); break;
        }
    }
    Script_Clear();
    Code_Reset();
    Function_Free();
    Error_ResetState();
    Error_SetExitHook(nullptr);
    SUCCEED();
}

}  // namespace
