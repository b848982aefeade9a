#pragma once
// Fixture of tests that start a whole game from a container written by the
// pack library: the runner's process-wide state starts empty, the game's
// compiled units come from the test's own code table, and the container is
// written to a folder of the test's own that is removed afterwards.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "core/CompiledCode.h"
#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/VertexBatch.h"
#include "lib/Random.h"
#include "lib/SaveArea.h"
#include "lib/WorkingDirectory.h"
#include "platform/window/PlatformWindow.h"
#include "runner/CoreHooks.h"
#include "runner/GameData.h"
#include "tests/core/CodeTestSupport.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/ScratchPath.h"
#include "tools/pack/ContainerWriter.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"

namespace packedtest
{

// The code table the next game links against (a plain function serves as the
// link's provider, so the table is kept here).
struct CodeTable
{
    CodeTableEntry* entries = nullptr;
    int count = 0;
};
inline CodeTable& CurrentCodeTable()
{
    static CodeTable table;
    return table;
}
inline void ProvideCodeTable(CompiledCodeLink* link)
{
    static VariableNameRecord* noVariables[] = {nullptr};
    static FunctionNameRecord* noFunctions[] = {nullptr};
    link->codeCount = CurrentCodeTable().count;
    link->codeTable = CurrentCodeTable().entries;
    link->variableNames = noVariables;
    link->functionNames = noFunctions;
}

class PackedGameTest : public ::testing::Test
{
  protected:
    template <size_t N> void UseCodeTable(CodeTableEntry (&entries)[N])
    {
        CurrentCodeTable() = {entries, static_cast<int>(N)};
        CompiledCode_SetProvider(ProvideCodeTable);
    }

    void SetUp() override
    {
        codetest::ResetCodeState();
        Options_Reset();
        GameHeader_Reset();
        Runner_InstallHooks();
        g_GameData = GameDataContext{};
        SaveArea_Reset(); // the folders of another test's game are not this one's
        Variable_FreeWorkingDirectory();
        // The game draws from the generator as a fresh process's game does,
        // whatever the test before drew: a room's creation can draw before
        // any script seeds it.
        Random_UseOldVersion(false);
        Random_SetSeed(0);
        dir_ = ScratchPath("qb_game_" +
                           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        EndGame();
        Sound_End();
        Room_Free();
        RunnerFreeGame();
        VertexBatch_Reset();
        // The game's textures and surfaces go as they go at the process's
        // end: a surface kept for the next test's game would hold a texture
        // number that game gives to one of its own pages.
        GR_Texture_FreeAll();
        GR_Shutdown();
        GraphicsDevice_Reset();
        Options_Reset();
        codetest::ResetCodeState();
        CurrentCodeTable() = {};
        SaveArea_Reset();
        // A game ended mid room change (or by a fatal report) must not hand
        // its pending request to the next test's game.
        RoomRequest = ROOM_REQUEST_NONE;
        PlatformMessages_Clear();
        std::filesystem::remove_all(dir_);
    }

    // Writes the container as the game file the runner will load; answers its path.
    std::string Write(const std::vector<uint8_t>& bytes)
    {
        std::string path = (dir_ / "game.win").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        g_RunnerOptions.dataPath = path;
        return path;
    }

    std::filesystem::path dir_;
};

// A game container held in memory, loaded straight from its bytes, and
// checked to fail the load when one of its words is damaged.
class PackedChunksTest : public PackedGameTest
{
  protected:
    explicit PackedChunksTest(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    bool Load()
    {
        return Code_Load(bytes_.data(), bytes_.size()) && LoadChunks(bytes_.data(), bytes_.size());
    }

    // Where word `word` of record `slot` of the chunk starts.
    size_t RecordWord(const char* tag, size_t slot, size_t word) const
    {
        const size_t chunk = pack::FindChunk(bytes_, tag)->offset;
        return pack::GetU32At(bytes_, chunk + 4 + slot * 4) + word * 4;
    }

    struct Damage
    {
        const char* what;
        size_t at;
        uint32_t value;
    };

    // Each damage alone fails the load with a log line naming the chunk; the
    // undamaged bytes still load afterwards.
    void ExpectEachDamageFailsTheLoad(const char* tag, std::span<const Damage> damages)
    {
        const std::vector<uint8_t> original = bytes_;
        for (const Damage& damage : damages)
        {
            SCOPED_TRACE(damage.what);
            bytes_ = original;
            pack::PutU32At(bytes_, damage.at, damage.value);
            ConsoleCapture log(g_RunnerLog);
            EXPECT_FALSE(Load());
            EXPECT_NE(log.text.find("Failed to read chunk " + std::string(tag) + "\n"), std::string::npos)
                << log.text;
            RunnerFreeGame();
        }
        bytes_ = original;
        EXPECT_TRUE(Load());
    }

    std::vector<uint8_t> bytes_;
};

} // namespace packedtest
