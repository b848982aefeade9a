#pragma once
// A TrueType face made in code: 16 units to the em, metrics of one em (an
// advance of 16, ascender 12, descender -4), and one glyph, for 'A': a square
// `half` units each way from the origin, whatever the metrics say.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace facetest
{

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, int v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline void Put32(Bytes& out, uint32_t v)
{
    Put16(out, int(v >> 16));
    Put16(out, int(v & 0xFFFF));
}
inline void PutAll16(Bytes& out, std::initializer_list<int> values)
{
    for (int v : values)
        Put16(out, v);
}

inline Bytes SquareGlyph(int half)
{
    Bytes glyph;
    PutAll16(glyph, {1, -half, -half, half, half, 3, 0}); // one contour of points 0..3, no instructions
    glyph.insert(glyph.end(), 4, 0x01);                   // on the curve, coordinates of two bytes
    PutAll16(glyph, {-half, 2 * half, 0, -2 * half});     // x, each from the last
    PutAll16(glyph, {-half, 0, 2 * half, 0});             // y
    return glyph;
}

inline Bytes SquareFace(int half)
{
    constexpr int kUnitsPerEm = 16, kGlyphs = 2;
    const Bytes glyph = SquareGlyph(half);
    std::map<std::string, Bytes> tables;
    Bytes& head = tables["head"];
    Put32(head, 0x10000), Put32(head, 0x10000), Put32(head, 0), Put32(head, 0x5F0F3CF5);
    PutAll16(head, {0, kUnitsPerEm});
    head.insert(head.end(), 16, 0); // created, modified
    PutAll16(head,
             {-half, -half, half, half, 0, 8, 2, 1, 0}); // box, style, smallest size, hint, long offsets
    Bytes& hhea = tables["hhea"];
    Put32(hhea, 0x10000);
    PutAll16(hhea, {12, -4, 0, kUnitsPerEm, 0, 0, kUnitsPerEm, 1, 0, 0, 0, 0, 0, 0, 0, kGlyphs});
    Bytes& maxp = tables["maxp"];
    Put32(maxp, 0x10000);
    PutAll16(maxp, {kGlyphs, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0});
    PutAll16(tables["hmtx"], {kUnitsPerEm, 0, kUnitsPerEm, 0});
    Bytes& cmap = tables["cmap"];
    PutAll16(cmap, {0, 1, 3, 1});
    Put32(cmap, 12);
    // Format 4: 'A' to glyph 1, and the closing segment.
    PutAll16(cmap, {4, 32, 0, 4, 2, 0, 0, 'A', 0xFFFF, 0, 'A', 0xFFFF, 1 - 'A', 1, 0, 0});
    Bytes& loca = tables["loca"];
    Put32(loca, 0), Put32(loca, 0), Put32(loca, uint32_t(glyph.size()));
    tables["glyf"] = glyph;

    Bytes face;
    Put32(face, 0x10000);
    PutAll16(face, {int(tables.size()), 64, 2, int(tables.size()) * 16 - 64});
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    Bytes data;
    for (const auto& [tag, table] : tables)
    {
        face.insert(face.end(), tag.begin(), tag.end());
        Put32(face, 0), Put32(face, offset + uint32_t(data.size())), Put32(face, uint32_t(table.size()));
        data.insert(data.end(), table.begin(), table.end());
        data.resize((data.size() + 3) / 4 * 4, 0);
    }
    face.insert(face.end(), data.begin(), data.end());
    return face;
}

} // namespace facetest
