/*
 * Decodes the header chunk into a working copy and publishes it to the global only when the reads
 * went through, then sets the bytecode version from it.
 */
#include "core/GameHeader.h"

#include "core/Code.h"

GameHeader g_GameHeader;

bool GameHeader_Read(const ChunkData& header)
{
    ChunkFields in{header};
    // Starting from the current header keeps what this chunk does not supply, such as
    // runnerVersion.
    GameHeader h = g_GameHeader;
    uint32_t first = in.Word(0x00);
    h.debugFlag = static_cast<uint8_t>(first & 0xFF);
    // A first word of 0x00000F01 gives debugFlag 1 and formatVersion 15.
    h.formatVersion = static_cast<int32_t>((first >> 8) & 0xFF);
    h.configName = in.Text(0x08);
    h.gameId = in.Int(0x14);
    for (size_t i = 0; i < 4; ++i)
        h.guid[i] = in.Word(0x18 + 4 * i);
    h.gameName = in.Text(0x28);
    int version = h.formatVersion;
    if (version > 7)
    {
        h.width = in.Int(0x3C);
        h.height = in.Int(0x40);
        h.infoFlags = in.Word(0x44);
    }
    if (version > 9)
    {
        std::string name = in.Text(0x64);
        // A zero reference word means no name, so the earlier displayName stays.
        if (in.Word(0x64) != 0) h.displayName = name;
    }
    if (version > 10) h.word68 = in.Long(0x68);
    h.targetFlags = version >= 12 ? in.Long(0x70) : ~uint64_t(0);
    if (version > 12) h.steamAppId = in.Word(0x78);
    if (version > 13) h.word7C = in.Word(0x7C);
    h.scriptObjectModel = (h.infoFlags & kInfoScriptObjectModel) != 0;
    if (!in.ok) return false;
    g_GameHeader = std::move(h);
    // The code readers pick the bytecode layout by the header's version.
    g_BytecodeVersion = g_GameHeader.formatVersion;
    return true;
}

void GameHeader_Reset()
{
    g_GameHeader = GameHeader{};
}
