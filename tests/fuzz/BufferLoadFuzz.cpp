// buffer_load contents and the value form that game saves read from them:
// random and damaged bytes read as values, never a crash or a runaway
// allocation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/Buffer.h"
#include "data/ValueSerialise.h"
#include "support/GameFolders.h"

namespace {

std::vector<uint8_t> Seed()
{
    Buffer_Standard buffer(0, eBuffer_Grow, 1);
    ScriptValue array;
    array.MakeRealArray({1, 2});
    ScriptValue text = ScriptValue::String("save");
    for (const ScriptValue* v : {&array, &text}) v->WriteToBuffer(&buffer);
    array.Clear();
    text.Clear();
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetPosition());
}

TEST(BufferLoadFuzz, LoadedBytesReadAsValuesSafely)
{
    GameFolders folders;
    std::filesystem::path file = "loaded.bin";  // in the bundle folder
    std::mt19937 random(7);
    std::vector<uint8_t> seed = Seed();
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> bytes = seed;
        int edits = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < edits && !bytes.empty(); ++i) {
            size_t at = random() % bytes.size();
            if (random() % 3 == 0) bytes.resize(at);
            else bytes[at] = static_cast<uint8_t>(random());
        }
        FILE* f = std::fopen(file.c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);

        Buffer_Standard buffer;
        ASSERT_TRUE(buffer.Load(file.c_str(), 0, -1, 0));
        for (int values = 0; values < 4; ++values) {
            ScriptValue value;
            value.ReadFromBuffer(&buffer);
            value.Clear();
        }
        // Typed reads of every kind walk off the end without harm.
        buffer.Seek(0, 0);
        for (int type = 0; type <= 14; ++type) {
            ScriptValue v;
            buffer.Read(type, v);
            buffer.Peek(static_cast<int32_t>(random() % 64) - 8, type, v);
            v.Clear();
        }
    }
}

}  // namespace
