#pragma once
// Game-data fonts made in code: a FONT chunk written by the pack library
// beside one texture-page entry, read as the chunk walk reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/Font.h"
#include "core/ChunkData.h"
#include "graphics/TexturePageEntry.h"
#include "tools/pack/FontWriter.h"

namespace fonttest
{

// Characters first..last in cells of 8 x 16 across a 128-pixel row, each
// `advance` wide with x offset 1, the ink 7 pixels wide.
inline pack::Font CellFont(const std::string& name, uint16_t first, uint16_t last, int16_t advance)
{
    pack::Font font{.name = name, .faceName = "Cells", .first = first, .last = last, .pageEntry = 0};
    for (uint16_t c = first; c <= last; ++c)
        font.glyphs.push_back(pack::FontGlyph{.character = c,
                                              .x = int16_t((c - first) % 16 * 8),
                                              .y = int16_t((c - first) / 16 * 16),
                                              .width = 7,
                                              .height = 16,
                                              .advance = advance,
                                              .xOffset = 1});
    return font;
}

// A container of the fonts whose image lies at (4, 2) of a 128 x 64 page.
inline std::vector<uint8_t> FontContainer(std::vector<std::optional<pack::Font>> fonts,
                                          std::vector<uint16_t> table = pack::GameCharTable())
{
    pack::Game game;
    game.texturePageEntries = {pack::TexturePageEntry{.sourceX = 4,
                                                      .sourceY = 2,
                                                      .sourceWidth = 120,
                                                      .sourceHeight = 60,
                                                      .targetWidth = 120,
                                                      .targetHeight = 60,
                                                      .fullWidth = 120,
                                                      .fullHeight = 60}};
    game.customChunks["FONT"] = pack::FontChunkWriter(std::move(fonts), std::move(table));
    return pack::PackGame(game);
}

// Reads the container's FONT and TPAG chunks; the page entry's texture
// becomes `pageTexture`.
inline bool LoadFonts(std::vector<uint8_t>& bytes, int32_t pageTexture = 0)
{
    const auto tpag = pack::FindChunk(bytes, "TPAG");
    const auto font = pack::FindChunk(bytes, "FONT");
    auto tpagData = ChunkData_Make(bytes.data(), bytes.size(), tpag->offset, tpag->size);
    auto fontData = ChunkData_Make(bytes.data(), bytes.size(), font->offset, font->size);
    const int32_t pages[] = {pageTexture};
    return Font_Load(*fontData) && TexturePageEntries_Load(*tpagData) && Font_ResolvePageEntries() &&
           TexturePageEntries_AssignTextures(pages);
}

} // namespace fonttest
