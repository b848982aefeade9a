// The game-data container: finding and reading it, the "Get Resolution" pass
// over its chunks, the main chunk walk that hands every chunk to the reader of
// the subsystem that owns its records, the texture pages, the debug container
// and the preparation steps after the walk.
//
// The container is outside input: every chunk size, offset, count and text
// reference is checked against the container before use. A container whose
// length word does not match its size (a truncated file, a file of another
// kind, an empty one), one without a header, a chunk that does not fit, or a
// chunk whose reader refuses it, is named in the log and fails the load
// ("Failed to load the game"); nothing reads past the container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ChunkData.h"
#include "platform/UninitializedVector.h"

class IniFile;

struct GameDataContext
{
    UninitializedVector<uint8_t> fileBytes; // the container when read from a file
    uint8_t* base = nullptr;                // the container in use (file bytes or the stored one)
    size_t size = 0;
    std::string gameFileName;
    std::string optionsIniName;          // empty: the game file has no options file
    std::shared_ptr<IniFile> optionsIni; // "options.ini", kept for its readers
    std::optional<ChunkData> gen8;       // kept header chunk
    std::optional<ChunkData> tpag;       // kept for the sprite, background and font readers
    bool codeSeen = false;               // CODE chunk present in the early pass
    std::vector<uint32_t> codeOffsets;
    std::optional<ChunkData> vari;
    std::vector<int> textureIds; // one per TXTR page
    // The debug container beside the game file.
    std::string debugName;
    std::vector<uint8_t> debugBytes;
    const uint8_t* debugInfo = nullptr;
    const uint8_t* debugScripts = nullptr;
    const uint8_t* debugInstances = nullptr;
    uint32_t debugInstanceCount = 0;
    std::string returnTarget; // of a change of game; the data path when still empty
    bool headerRead = false;  // the early pass found a readable header
};
extern GameDataContext g_GameData;

// Finds and reads the container, reads "options.ini" and the debug container.
// Without container bytes: "Unable to find game!!: <path>" and exit code 1
// (or, in a game started with a return target, the end-of-game request);
// answers whether container bytes are there.
bool RunnerLoadGame();
// The "Get Resolution" pass: the string table, the header (then the built-in
// registration), the CODE offsets and the VARI chunk. False when the
// container is not whole, holds no header, or the header or a chunk it reads
// does not fit.
bool Code_Load(uint8_t* container, size_t size);
// Logs "LoadGameData()" and walks the container; true when the container is
// whole and every chunk was known and read.
bool LoadGameData();
bool LoadChunks(uint8_t* container, size_t size);
bool TexturePages_Load(const ChunkData& data);
bool LoadDebugContainer(std::vector<uint8_t> bytes);
// The creation-code name the debug container's instance table gives its entry
// `ordinal`; null without a debug container, past the table's end, or when
// the entry does not lead to a whole text inside the container.
const char* DebugContainer_InstanceName(uint32_t ordinal);
// The preparation steps after the walk; false (after its message box) at the
// first that fails.
bool PrepareGame();
// Forgets what loading the game set up (shutdown).
void RunnerFreeGame();
