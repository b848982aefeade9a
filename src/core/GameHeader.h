// What the runner keeps of the game-data header (the GEN8 chunk): the format
// version, the names and the window the game asks for. Read once by the "Get
// Resolution" pass (Code_Load) and again by the chunk walk, which also hands
// the room order to the rooms. A plain record: every subsystem may read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ChunkData.h"

struct GameHeader
{
    uint8_t debugFlag = 0;     // bits 0-7 of the first word; stored
    int32_t formatVersion = 0; // bits 8-15 of the first word (15 in the shipped game)
    std::string configName;    // "Default"
    std::string gameName;      // the save-area folder and game_project_name
    int32_t gameId = 0;
    std::array<uint32_t, 4> guid{}; // two of the words are cleared at the end of every pass
    int32_t width = 640;            // default window size (format version above 7)
    int32_t height = 480;
    uint32_t infoFlags = 0;  // bit 0 full screen, 5 system cursor, 6 sizeable, 12 no native extensions, 14 no
                             // frame, 15 script objects
    std::string displayName; // format version above 9: window caption and game_display_name
    uint64_t word68 = 0;     // format version above 10; stored
    uint64_t targetFlags = ~uint64_t(0); // read by the gamepads: bit 2 pads on
    uint32_t steamAppId = 0;             // format version above 12
    uint32_t word7C = 0;                 // format version above 13; stored
    int32_t runnerVersion = 800;         // 700 for a GEN7 or GENL header
    bool scriptObjectModel = false;      // info flag 15
};
extern GameHeader g_GameHeader;

constexpr uint32_t kInfoFullScreen = 1u << 0;
constexpr uint32_t kInfoShowCursor = 1u << 5;
constexpr uint32_t kInfoSizeable = 1u << 6;
constexpr uint32_t kInfoNoNativeExtensions = 1u << 12;
constexpr uint32_t kInfoNoFrame = 1u << 14;
constexpr uint32_t kInfoScriptObjectModel = 1u << 15;

// The target word as the gamepad code reads it: every bit set for data older
// than format version 12.
inline uint64_t GameHeader_TargetFlags()
{
    return g_GameHeader.formatVersion < 12 ? ~uint64_t(0) : g_GameHeader.targetFlags;
}

// Reads every header field the format version holds into g_GameHeader;
// false (the header left as it was) when a field or a text reference lies
// outside the chunk or the container.
bool GameHeader_Read(const ChunkData& header);

// Back to a fresh header (tests and the start of a pass).
void GameHeader_Reset();
