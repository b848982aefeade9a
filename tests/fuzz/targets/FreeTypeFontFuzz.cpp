// Face files through the FreeType set-up of a font and then through its
// glyph cache on the shared recording device: every glyph the face maps is
// made resident in turn, so the cache's cells are filled, reused and
// flushed. A glyph's ink written outside its cell or the texture is the
// address checker's to catch. The starting inputs are small faces written
// here: a bitmap face, and TrueType faces with straight and curved
// outlines, one of them with lines so tall that its few cells are reused.

#include <algorithm>
#include <iterator>

#include "assets/Font.h"
#include "assets/GlyphCache.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "tests/fuzz/DeviceFuzz.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/TrueTypeFace.h"

namespace
{

using fuzz::Bytes;

// Enough lookups to go round any cache more than once.
constexpr size_t kMostLookups = 1500;
// The largest texture of the device the faces are set up on. A damaged face
// can claim glyphs so large that its cache is the largest texture a device
// may have, which took most of the fuzzer's time to make and clear; beyond
// this edge the face is refused as on a device with no larger texture.
constexpr uint32_t kLargestTexture = 1024;

void CheckResidency(CFontQB& font)
{
    const std::vector<FontGlyph> table = font.glyphs;
    for (size_t i = 0; i < table.size() && i < kMostLookups; ++i)
    {
        const FontGlyph* glyph = font.FindGlyph(table[i].character);
        fuzz::Check(glyph != nullptr);
        // Not in the cache, or the space record, which is never rasterised.
        if (glyph->x == kGlyphNotResident || (glyph->x == 0 && glyph->y == 0)) continue;
        // The glyph's cell lies on the texture.
        const GlyphCache& cache = *font.cache;
        fuzz::Check(glyph->x >= 0 && glyph->y >= 0 && glyph->x + cache.cellWidth <= cache.textureWidth &&
                    glyph->y + cache.cellHeight <= cache.textureHeight);
    }
}

bool ReadFace(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            const fuzz::RecordingDeviceInUse use;
            g_GraphicsDevice.caps.maxTextureWidth = g_GraphicsDevice.caps.maxTextureHeight = kLargestTexture;
            FreeType_Init();
            bool made = false;
            {
                CFontQB font;
                font.size = 12;
                made = font.SetupFreeTypeFace(Bytes(data, data + size));
                fuzz::Check(made == (font.cache != nullptr));
                if (made) CheckResidency(font);
            }
            GR_Texture_ClearTable();
            return made;
        });
}

// Two glyphs of a 12-pixel bitmap face, in the text form FreeType reads.
const char kBitmapFace[] =
    "STARTFONT 2.1\n"
    "FONT -qb-cells-medium-r-normal--12-120-75-75-c-80-iso10646-1\n"
    "SIZE 12 75 75\n"
    "FONTBOUNDINGBOX 8 12 0 -2\n"
    "STARTPROPERTIES 5\n"
    "PIXEL_SIZE 12\n"
    "FONT_ASCENT 10\n"
    "FONT_DESCENT 2\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 6 8 1 0\nBITMAP\n"
    "30\n48\n84\n84\nFC\n84\n84\n84\nENDCHAR\n"
    "ENDFONT\n";

// A square, a triangle, and a ring of two curved contours.
std::vector<fuzz::TrueTypeGlyph> OutlineGlyphs()
{
    return {
        {{{100, 0, true}, {100, 700, true}, {500, 700, true}, {500, 0, true}}, {3}},
        {{{50, 0, true}, {300, 700, true}, {550, 0, true}}, {2}},
        {{{300, 0, true},
          {0, 0, false},
          {0, 350, true},
          {0, 700, false},
          {300, 700, true},
          {600, 700, false},
          {600, 350, true},
          {600, 0, false},
          {300, 150, true},
          {450, 150, false},
          {450, 350, true},
          {450, 550, false},
          {300, 550, true},
          {150, 550, false},
          {150, 350, true},
          {150, 150, false}},
         {7, 15}},
    };
}

std::vector<Bytes> FaceSeeds()
{
    // Lines eight ems high and as wide: a cache of about twenty-five cells,
    // which forty characters go round.
    const fuzz::TrueTypeLayout tall{
        .characters = 40, .ascender = 6000, .descender = -2000, .widestAdvance = 8000};
    return {Bytes(std::begin(kBitmapFace), std::end(kBitmapFace) - 1),
            fuzz::TrueTypeFace(fuzz::TrueTypeLayout{}, OutlineGlyphs()),
            fuzz::TrueTypeFace(tall, OutlineGlyphs())};
}

const fuzz::Registration kTargets{
    {"freetype_faces", ReadFace, FaceSeeds},
};

} // namespace
