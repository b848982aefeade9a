#pragma once
// A small TrueType face made in code, for the fuzz targets of font readers:
// a few hundred bytes with every table the outline readers need (the
// character map, the glyph outlines with straight and curved contours,
// their metrics), where a face of the system's is hundreds of kilobytes
// that the fuzzer would copy and mutate at every input.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzz
{

struct TrueTypePoint
{
    int16_t x;
    int16_t y;
    bool onCurve;
};

// One simple glyph: its points, and the index of the last point of each contour.
struct TrueTypeGlyph
{
    std::vector<TrueTypePoint> points;
    std::vector<uint16_t> contourEnds;
};

// The face's characters, from `first` on, each drawn with glyph 1, 2, ...
// in turn; and its line, in units of a 1000-unit em, which sets the size of
// a glyph cache's cells.
struct TrueTypeLayout
{
    uint16_t first = 'A';
    uint16_t characters = 26;
    int16_t ascender = 800;
    int16_t descender = -200;
    uint16_t widestAdvance = 600;
};

namespace truetype
{

inline void Put16(std::string& bytes, uint32_t value)
{
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value);
}

inline void Put32(std::string& bytes, uint32_t value)
{
    Put16(bytes, value >> 16);
    Put16(bytes, value & 0xFFFF);
}

inline uint32_t Checksum(const std::string& table)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4)
    {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? static_cast<uint8_t>(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// The outline of a simple glyph: its box, contour ends, no instructions,
// then a flag and two 16-bit deltas per point.
inline std::string GlyphData(const TrueTypeGlyph& glyph)
{
    if (glyph.points.empty()) return {};
    int16_t xMin = glyph.points[0].x, yMin = glyph.points[0].y;
    int16_t xMax = xMin, yMax = yMin;
    for (const TrueTypePoint& point : glyph.points)
    {
        xMin = std::min(xMin, point.x);
        yMin = std::min(yMin, point.y);
        xMax = std::max(xMax, point.x);
        yMax = std::max(yMax, point.y);
    }
    std::string bytes;
    Put16(bytes, static_cast<uint16_t>(glyph.contourEnds.size()));
    for (int16_t edge : {xMin, yMin, xMax, yMax})
        Put16(bytes, static_cast<uint16_t>(edge));
    for (uint16_t end : glyph.contourEnds)
        Put16(bytes, end);
    Put16(bytes, 0); // instruction length
    for (const TrueTypePoint& point : glyph.points)
        bytes += static_cast<char>(point.onCurve ? 1 : 0);
    int16_t x = 0, y = 0;
    for (const TrueTypePoint& point : glyph.points)
    {
        Put16(bytes, static_cast<uint16_t>(point.x - x));
        x = point.x;
    }
    for (const TrueTypePoint& point : glyph.points)
    {
        Put16(bytes, static_cast<uint16_t>(point.y - y));
        y = point.y;
    }
    if (bytes.size() % 2 != 0) bytes += '\0';
    return bytes;
}

// A format-4 character map of one segment, whose characters take the
// glyphs from an array, and the closing segment.
inline std::string CharacterMap(const TrueTypeLayout& layout, uint16_t glyphCount)
{
    std::string bytes;
    Put16(bytes, 0);  // version
    Put16(bytes, 1);  // one encoding record
    Put16(bytes, 3);  // Windows
    Put16(bytes, 1);  // Unicode BMP
    Put32(bytes, 12); // its subtable's offset
    const uint16_t segments = 2;
    Put16(bytes, 4);                                         // format
    Put16(bytes, 16 + segments * 8 + 2 * layout.characters); // length
    Put16(bytes, 0);                                         // language
    Put16(bytes, segments * 2);                              // twice the segment count
    Put16(bytes, 4);                                         // search range
    Put16(bytes, 1);                                         // entry selector
    Put16(bytes, 0);                                         // range shift
    Put16(bytes, layout.first + layout.characters - 1);      // end codes
    Put16(bytes, 0xFFFF);
    Put16(bytes, 0);            // reserved
    Put16(bytes, layout.first); // start codes
    Put16(bytes, 0xFFFF);
    Put16(bytes, 0); // deltas
    Put16(bytes, 1);
    Put16(bytes, segments * 2); // range offsets: the first segment's glyphs follow them
    Put16(bytes, 0);
    for (uint16_t i = 0; i < layout.characters; ++i)
        Put16(bytes, i % glyphCount + 1u);
    return bytes;
}

} // namespace truetype

// A face of 1000 units to the em with the glyphs as 1, 2, ...; glyph 0 is
// the empty missing-glyph.
inline std::vector<uint8_t> TrueTypeFace(const TrueTypeLayout& layout,
                                         const std::vector<TrueTypeGlyph>& glyphs)
{
    using namespace truetype;
    const auto count = static_cast<uint16_t>(glyphs.size() + 1);
    std::string glyf;
    std::string loca;
    std::string hmtx;
    Put16(loca, 0);
    Put16(hmtx, 600);
    Put16(hmtx, 0);
    Put16(loca, 0); // the missing-glyph has no outline
    for (const TrueTypeGlyph& glyph : glyphs)
    {
        glyf += GlyphData(glyph);
        Put16(loca, static_cast<uint32_t>(glyf.size() / 2));
        Put16(hmtx, 600);
        Put16(hmtx, 0);
    }
    std::string head;
    Put32(head, 0x00010000); // version
    Put32(head, 0x00010000); // revision
    Put32(head, 0);          // checksum adjustment
    Put32(head, 0x5F0F3CF5); // magic
    Put16(head, 0x000B);     // flags
    Put16(head, 1000);       // units to the em
    for (int i = 0; i < 4; ++i)
        Put32(head, 0); // created and modified
    for (uint32_t edge : {0u, 0xFF38u, 1000u, 1000u})
        Put16(head, edge); // the box of all glyphs
    Put16(head, 0);        // style
    Put16(head, 8);        // smallest readable size
    Put16(head, 2);        // direction
    Put16(head, 0);        // short offsets in loca
    Put16(head, 0);        // glyph data format
    std::string hhea;
    Put32(hhea, 0x00010000);
    Put16(hhea, static_cast<uint16_t>(layout.ascender));
    Put16(hhea, static_cast<uint16_t>(layout.descender));
    Put16(hhea, 0); // line gap
    Put16(hhea, layout.widestAdvance);
    for (uint32_t value : {0u, 0u, 1000u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        Put16(hhea, value); // bearings, extent, caret, reserved
    Put16(hhea, count);     // horizontal metrics
    std::string maxp;
    Put32(maxp, 0x00010000);
    Put16(maxp, count);
    for (uint32_t value : {64u, 8u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        Put16(maxp, value); // most points and contours, zones, nothing of hinting
    std::string post;
    Put32(post, 0x00030000); // no glyph names
    for (int i = 0; i < 7; ++i)
        Put32(post, 0);
    std::string name;
    Put16(name, 0);
    Put16(name, 0);
    Put16(name, 6);
    const std::pair<const char*, std::string> tables[] = {
        {"cmap", CharacterMap(layout, static_cast<uint16_t>(glyphs.size()))},
        {"glyf", glyf},
        {"head", head},
        {"hhea", hhea},
        {"hmtx", hmtx},
        {"loca", loca},
        {"maxp", maxp},
        {"name", name},
        {"post", post}};
    const auto tableCount = static_cast<uint16_t>(std::size(tables));
    std::string face;
    Put32(face, 0x00010000);
    Put16(face, tableCount);
    Put16(face, 128); // search range: 16 times the largest power of two not over the count
    Put16(face, 3);
    Put16(face, tableCount * 16 - 128);
    auto offset = static_cast<uint32_t>(12 + 16 * tableCount);
    std::string body;
    for (const auto& [tag, table] : tables)
    {
        face += tag;
        Put32(face, Checksum(table));
        Put32(face, offset + static_cast<uint32_t>(body.size()));
        Put32(face, static_cast<uint32_t>(table.size()));
        body += table;
        body.resize((body.size() + 3) / 4 * 4, '\0');
    }
    face += body;
    return std::vector<uint8_t>(face.begin(), face.end());
}

} // namespace fuzz
