#pragma once
// The FONT chunk of a container: font records, each followed by its glyph
// records, then the 256-entry character table at the chunk's end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/GameData.h"

namespace pack
{

struct FontGlyph
{
    uint16_t character = 0;
    int16_t x = 0, y = 0, width = 0, height = 0, advance = 0, xOffset = 0;
};

// One font; `pageEntry` names texture-page entry i (-1 writes 0, no image).
struct Font
{
    std::string name{};
    std::string faceName{};
    int32_t size = 12;
    bool bold = false, italic = false;
    uint16_t first = 32;
    uint8_t characterSet = 0;
    uint8_t antialias = 0; // level + 1; 0 = not given
    int32_t last = 127;
    int32_t pageEntry = -1;
    float xScale = 1.0f, yScale = 1.0f;
    std::vector<FontGlyph> glyphs{};
};

// The game's character table: entries 0-127 the codes themselves, 128-255 '?'.
std::vector<uint16_t> GameCharTable();

// A writer for Game::customChunks["FONT"]; a table of other than 256
// entries is written as given (a short chunk has none).
ChunkBodyWriter FontChunkWriter(std::vector<std::optional<Font>> fonts,
                                std::vector<uint16_t> charTable = GameCharTable());

} // namespace pack
