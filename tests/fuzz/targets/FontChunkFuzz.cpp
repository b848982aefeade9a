// The FONT chunk of a container with the TPAG chunk its fonts name their
// images in: every font read must answer glyph lookups and widths from its
// own glyph table, whatever the records claimed. The starting inputs are
// containers of the pack library.

#include <algorithm>
#include <optional>

#include "assets/Font.h"
#include "core/ChunkData.h"
#include "graphics/TexturePageEntry.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/FontWriter.h"

namespace
{

using fuzz::Bytes;

void CheckFonts()
{
    for (int32_t i = 0; i < Font_Count(); ++i)
    {
        CFontQB* font = Font_Data(i);
        if (font == nullptr) continue;
        fuzz::Check(Font_Name(i) != nullptr);
        // Lookups bisect the records in the order the chunk keeps them.
        const bool sorted =
            std::is_sorted(font->glyphs.begin(), font->glyphs.end(),
                           [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; });
        int32_t tallest = 0;
        for (const FontGlyph& glyph : font->glyphs)
        {
            tallest = std::max(tallest, int32_t(glyph.height));
            const FontGlyph* found = font->FindGlyph(glyph.character);
            fuzz::Check(!sorted || found != nullptr);
        }
        fuzz::Check(font->GetHeight() == tallest);
        const uint16_t text[] = {'A', 0x25AF, 200, 0};
        (void)font->TextWidth(text);
    }
}

bool ReadFonts(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto container = fuzz::ExactCopy(data, size);
            std::optional<ChunkData> tpag = fuzz::FindChunk(container.get(), size, "TPAG");
            std::optional<ChunkData> font = fuzz::FindChunk(container.get(), size, "FONT");
            const bool read = tpag && font && TexturePageEntries_Load(*tpag) && Font_Load(*font) &&
                              Font_ResolvePageEntries();
            if (read) CheckFonts();
            Font_Init();
            TexturePageEntries_Free();
            return read;
        });
}

std::vector<Bytes> FontSeeds()
{
    pack::Font cells{.name = "fCells", .faceName = "Cells", .antialias = 3, .last = 40, .pageEntry = 0};
    for (uint16_t c = 32; c <= 40; ++c)
        cells.glyphs.push_back(
            pack::FontGlyph{.character = c, .x = int16_t(c), .width = 5, .height = 9, .advance = 6});
    pack::Game game;
    game.texturePageEntries = {pack::TexturePageEntry{.sourceWidth = 64, .sourceHeight = 16}};
    game.customChunks["FONT"] = pack::FontChunkWriter({cells, std::nullopt, pack::Font{.name = "fEmpty"}});
    return {pack::PackGame(game)};
}

const fuzz::Registration kTargets{
    {"font_chunks", ReadFonts, FontSeeds},
};

} // namespace
