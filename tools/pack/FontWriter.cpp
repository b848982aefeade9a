/*
 * Writes fonts as resource records and appends the character table after the last of them.
 * WriteFont lists glyph offsets before the glyphs they point to, which is why it makes the labels
 * in one pass and places them in a second.
 */
#include "tools/pack/FontWriter.h"

namespace pack
{

namespace
{

void WriteFont(ContainerWriter& w, const Font& font)
{
    w.String(font.name);
    w.String(font.faceName);
    w.I32(font.size);
    w.Bool(font.bold);
    w.Bool(font.italic);
    // Three fields share one word: first 32, character set 1 and antialias 2 give 0x02010020.
    w.U32(uint32_t(font.first) | (uint32_t(font.characterSet) << 16) | (uint32_t(font.antialias) << 24));
    w.I32(font.last);
    if (font.pageEntry < 0)
        w.U32(0);
    else
        w.Offset(TexturePageEntryLabel(w, size_t(font.pageEntry)));
    w.F32(font.xScale);
    w.F32(font.yScale);
    w.U32(uint32_t(font.glyphs.size()));
    std::vector<Label> labels;
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        labels.push_back(w.NewLabel());
        w.Offset(labels.back());
    }
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        const FontGlyph& g = font.glyphs[i];
        w.Place(labels[i]);
        w.U16(g.character);
        for (int16_t word : {g.x, g.y, g.width, g.height, g.advance, g.xOffset})
            w.U16(uint16_t(word));
        // A closing zero value makes the glyph 16 bytes, a multiple of four, so the next one stays
        // aligned without padding.
        w.U16(0);
    }
}

} // namespace

std::vector<uint16_t> GameCharTable()
{
    std::vector<uint16_t> table(256, '?');
    for (uint16_t i = 0; i < 128; ++i)
        table[i] = i;
    return table;
}

ChunkBodyWriter FontChunkWriter(std::vector<std::optional<Font>> fonts, std::vector<uint16_t> charTable)
{
    return [fonts = std::move(fonts), charTable = std::move(charTable)](ContainerWriter& w)
    {
        w.ResourceList(
            fonts.size(), [&](size_t i) { return fonts[i].has_value(); },
            [&](size_t i) { WriteFont(w, *fonts[i]); });
        for (uint16_t code : charTable)
            w.U16(code);
    };
}

} // namespace pack
