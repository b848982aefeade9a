// What the runner keeps of the game-data header (the GEN8 chunk) for the
// window and the input devices.
#pragma once

#include <cstdint>
#include <string>

struct GameHeader {
    uint8_t debugFlag = 0;  // the stored debug byte; bit 0 clear reads as debug_mode 1
    int32_t formatVersion = 0;
    int32_t gameId = 0;
    std::string gameName;  // the save-area folder's name
    int32_t width = 640;     // default window size
    int32_t height = 480;
    uint32_t infoFlags = 0;  // bit 0 full screen, 5 system cursor, 6 sizeable, 14 no frame
    std::string displayName;
    uint64_t targetFlags = ~uint64_t(0);  // read by the gamepads: bit 2 pads on
};
extern GameHeader g_GameHeader;

constexpr uint32_t kInfoFullScreen = 1u << 0;
constexpr uint32_t kInfoShowCursor = 1u << 5;
constexpr uint32_t kInfoSizeable = 1u << 6;
constexpr uint32_t kInfoNoFrame = 1u << 14;

// The target word as the gamepad code reads it: every bit set for data older
// than format version 12.
inline uint64_t GameHeader_TargetFlags()
{
    return g_GameHeader.formatVersion < 12 ? ~uint64_t(0) : g_GameHeader.targetFlags;
}
