/*
 * Turns a font file into a glyph table and draws the glyphs later, on demand, into equal cells of
 * one texture. Setting up a face records the metrics of its characters, then picks a texture size
 * and lets the cache lay out its cells. The cells form a linked list: a new glyph takes the cell
 * at the tail, which moves to the head. Pixels are written to the texture record first and
 * uploaded after. FreeType_Init has to succeed before a face can be opened, and the file's bytes
 * must outlive the face, which the cache owns once set up.
 */
#include "assets/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>

#include "assets/Font.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureRecord.h"
#include "graphics/VertexBatch.h"
#include "lib/FileAccess.h"

namespace
{

// Shared by the faces opened here; while it is null, SetupFreeTypeFace fails with an invalid
// library error.
FT_Library g_FreeType = nullptr;

// 26.6 fixed point rounded up to whole pixels.
int32_t Pixels(FT_Pos value)
{
    // 64 units make a pixel: 64 gives 1 and 65 gives 2. Negative values round towards zero, so -65
    // gives -1.
    return int32_t((value + 63) >> 6);
}

// FreeType rasterises a glyph whole before its cell takes what fits, and a
// face's outline may reach far past the face's own metrics: tens of thousands
// of pixels square from a file of a few hundred bytes. No ink beyond the cache
// texture can ever show, so an outline larger than the texture is left
// unrendered, its cell empty.
bool OutlineFits(const FT_GlyphSlot slot, int32_t textureWidth, int32_t textureHeight)
{
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    FT_BBox box;
    // The control box encloses the outline without rendering it, so the test is cheap. It may be
    // larger than the ink.
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The subtraction is done in 64 bits because FT_Pos can be 32 bits wide, where extreme
    // coordinates would overflow.
    return (int64_t{box.xMax} - box.xMin) >> 6 <= textureWidth &&
           (int64_t{box.yMax} - box.yMin) >> 6 <= textureHeight;
}

// The transparent white every empty cache pixel holds, bytes B, G, R, A.
constexpr uint32_t kClearPixel = 0x00FFFFFFu;

// One bitmap row's coverage at column k, by pixel mode.
uint8_t Coverage(const FT_Bitmap& bitmap, const uint8_t* row, unsigned k)
{
    switch (bitmap.pixel_mode)
    {
    case FT_PIXEL_MODE_MONO:
        // Eight pixels to a byte, the leftmost in the highest bit: column 10 is byte 1, mask 0x20.
        return (row[k >> 3] & (0x80 >> (k & 7))) != 0 ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2:
        return uint8_t(((row[k >> 2] >> (6 - 2 * (k & 3))) & 3) * 63);
    case FT_PIXEL_MODE_GRAY4:
        return uint8_t(((row[k >> 1] >> (4 - 4 * (k & 1))) & 15) * 7);
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V:
        return row[k];
    default:
        // A mode without a case above gives no coverage, so such a glyph stays transparent.
        return 0;
    }
}

bool ReadFontFile(const char* name, std::vector<uint8_t>& data)
{
    uint32_t size = 0;
    uint8_t* block = nullptr;
    // A save file wins over a bundle file of the same name.
    if (LoadSave_SaveFileExists(name))
        block = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name))
        block = LoadSave_ReadBundleFile(name, &size);
    if (block == nullptr) return false;
    data.assign(block, block + size);
    // The vector holds its own copy by now; the block goes back to the memory manager that the
    // reader took it from.
    MemoryManager::Free(block);
    return true;
}

void LogError(const char* what, FT_Error error)
{
    g_RunnerLog->Output("FreeType :: error = %08x(%d) :: %s\n", unsigned(error), int(error), what);
}

} // namespace

void FreeType_Init()
{
    if (g_FreeType != nullptr) return;
    const FT_Error error = FT_Init_FreeType(&g_FreeType);
    if (error != 0)
    {
        // Kept null so that later set-ups see there is no library and another call can try again.
        g_FreeType = nullptr;
        g_RunnerLog->Output("Error while initialising FreeType %d\n", int(error));
    }
}

uint64_t GlyphCache_FrameNumber()
{
    return g_VertexBatch.frameCounter;
}

int32_t GlyphCache_Side(int32_t maxAdvance, int32_t height)
{
    // The added 4 keeps the area at 16 or more, so the divisions below cannot be by zero. An
    // advance of 12 and a height of 16 give 16 * 20 = 320, of which a side of 256 would hold 204.
    // This is only an estimate; GlyphCache_CellCount gives the real number.
    const int64_t area = int64_t(std::max(maxAdvance, 0) + 4) * int64_t(std::max(height, 0) + 4);
    int64_t side = kGlyphCacheStartSide;
    int64_t cells = side * side / area;
    // Past 2^30 the side is of no device anyway; the caller refuses it.
    while (cells < kGlyphCacheLeastCells && side < (int64_t(1) << 30))
    {
        side *= 2;
        cells = side * side / area;
    }
    return int32_t(side);
}

int32_t GlyphCache_CellCount(int32_t width, int32_t height, int32_t cellWidth, int32_t cellHeight)
{
    if (cellWidth < 0 || cellHeight < 0) return 0;
    // One padding is kept at each edge and one after each cell. If the padding were 2, a width of
    // 256 with cells of 12 would give 252 / 14 = 18 across.
    const int32_t across = (width - 2 * kGlyphCachePadding) / (cellWidth + kGlyphCachePadding);
    const int32_t down = (height - 2 * kGlyphCachePadding) / (cellHeight + kGlyphCachePadding);
    // Both counts are tested, since two negative ones would multiply to a positive total.
    return across > 0 && down > 0 ? across * down : 0;
}

// ---- FreeType fonts ----

void CFontQB::CreateFromFreeType(const char* fileName, int32_t pointSize, bool isBold, bool isItalic,
                                 int32_t firstCharacter, int32_t lastCharacter)
{
    // Comes first so that an earlier face, cache and texture are released before the new settings
    // are stored.
    Clear();
    faceName = fileName != nullptr ? fileName : "";
    size = pointSize;
    bold = isBold;
    italic = isItalic;
    // first and last are only stored: SetupFreeTypeFace does not read them when it fills the glyph
    // table.
    first = std::max(firstCharacter, 0);
    last = lastCharacter >= 256 ? 255 : lastCharacter;
    characterSet = 0;
    antialias = 3;
    SetupFreeType();
    // Only a successful set-up assigns the cache's texture, so a negative id here means no cache
    // was made.
    if (textureId < 0) CreateTexture();
}

void CFontQB::SetupFreeType()
{
    std::vector<uint8_t> data;
    if (!ReadFontFile(faceName.c_str(), data))
    {
        g_RunnerLog->Output("FreeType :: unable to find font file %s\n", faceName.c_str());
        return;
    }
    SetupFreeTypeFace(std::move(data));
}

bool CFontQB::SetupFreeTypeFace(std::vector<uint8_t> data)
{
    FT_Face face = nullptr;
    // The face keeps pointing at these bytes instead of copying them. Moving the vector into
    // fileData hands over the same buffer, so the address stays valid; a copy would leave the face
    // on freed memory.
    FT_Error error = g_FreeType != nullptr
                         ? FT_New_Memory_Face(g_FreeType, data.data(), FT_Long(data.size()), 0, &face)
                         : FT_Err_Invalid_Library_Handle;
    if (error != 0)
    {
        g_RunnerLog->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(error),
                            int(error), faceName.c_str());
        return false;
    }
    // From here on the face reads from the font's own copy of the file.
    fileData = std::move(data);
    // Undoes a partial set-up. The face goes before the bytes it reads from, and the false lets a
    // caller write return drop().
    auto drop = [&]
    {
        FT_Done_Face(face);
        fileData.clear();
        glyphs.clear();
        lineHeight = 0;
        return false;
    };
    auto fail = [&](const char* what, FT_Error e)
    {
        LogError(what, e);
        drop();
        return false;
    };
    // With no resolution given FreeType assumes 72 dpi, so a point is a pixel: size 12 is passed
    // as 768 and means 12 pixels.
    if ((error = FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 0, 0)) != 0)
        return fail("Unable to set font pixel size", error);
    // The character lookups below, and those in AddGlyph, go through the map selected here.
    if ((error = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) != 0)
        return fail("Unable to select unicode font character map", error);
    const FT_Size_Metrics& metrics = face->size->metrics;
    const FT_Pos ascender = metrics.ascender;
    // The space keeps x and y at 0, so it does not count as missing from the cache. If it cannot
    // be loaded, its advance stays 0.
    FontGlyph space;
    space.character = ' ';
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ' '), FT_LOAD_DEFAULT) == 0)
        space.advance = int16_t(Pixels(face->glyph->advance.x));
    glyphs.push_back(space);
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
    {
        // Text reaches fonts as 16-bit units: characters above them are never asked for.
        if (c > 0xFFFF) continue;
        FontGlyph glyph;
        glyph.character = uint16_t(c);
        // Only metrics are taken now; the pixels wait for AddGlyph. A glyph that fails to load
        // stays in the table with zero sizes.
        glyph.x = glyph.y = kGlyphNotResident;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
        {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            glyph.width = int16_t(Pixels(m.width));
            // Measured from the top of the line to the bottom of the ink, not the ink alone. With
            // an ascender of 768, a height of 640 and a bearing of 512, (640 - 512 + 63 + 768) >>
            // 6 is 14: 12 pixels above the baseline and 2 below.
            glyph.height = int16_t((m.height - m.horiBearingY + 63 + ascender) >> 6);
            glyph.advance = int16_t(Pixels(face->glyph->advance.x));
            glyph.xOffset = int16_t(Pixels(m.horiBearingX));
        }
        glyphs.push_back(glyph);
    }
    // The stable sort keeps the space pushed first ahead of the face's own space, which the loop
    // adds as well.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; });
    lineHeight = Pixels(metrics.height);
    const int32_t maxAdvance = Pixels(metrics.max_advance);
    const int32_t side = GlyphCache_Side(maxAdvance, lineHeight);
    if (uint32_t(side) > GR_D3DTexture_MaxSize())
    {
        g_RunnerLog->Output("FreeType :: glyph cache of %d x %d is larger than the largest texture\n", side,
                            side);
        return drop();
    }
    cache = std::make_unique<GlyphCache>();
    if (!cache->Init(side, side, maxAdvance, lineHeight, Pixels(ascender), face))
    {
        g_RunnerLog->Output("FreeType :: unable to make a glyph cache of %d x %d\n", side, side);
        // Init stores the face before anything can fail, and the cache's destructor would release
        // it; without this line drop would release it a second time.
        cache->face = nullptr; // dropped below
        cache.reset();
        return drop();
    }
    // Runs parallel to glyphs, so it has to follow the sort. Cells also point at glyphs, so the
    // table must not grow or be reordered while the cache lives.
    cells.assign(glyphs.size(), nullptr);
    textureId = cache->textureId;
    padding = 0;
    return true;
}

// ---- the glyph cache ----

GlyphCache::~GlyphCache()
{
    Free();
}

bool GlyphCache::Init(int32_t width, int32_t height, int32_t cellW, int32_t cellH, int32_t ascenderPixels,
                      FT_Face ftFace)
{
    face = ftFace;
    textureId = GR_Texture_Create(uint32_t(width), uint32_t(height), false);
    D3DTextureRecord* record = GR_Texture_Get(textureId);
    // The record may be larger than asked for, which is why row offsets elsewhere use
    // record->width and not textureWidth.
    if (record == nullptr || record->pixels == nullptr || record->width < uint32_t(width) ||
        record->height < uint32_t(height))
        return false;
    std::fill_n(reinterpret_cast<uint32_t*>(record->pixels), size_t(record->width) * record->height,
                kClearPixel);
    GR_D3DTexture_UploadRect(record, 0, 0, width, height);
    textureWidth = width;
    textureHeight = height;
    cellWidth = cellW;
    cellHeight = cellH;
    ascender = ascenderPixels;
    // A count of 0 is no failure here: the list stays empty and AddGlyph returns null.
    cellCount = GlyphCache_CellCount(width, height, cellW, cellH);
    int32_t x = kGlyphCachePadding, y = kGlyphCachePadding;
    for (int32_t i = 0; i < cellCount; ++i)
    {
        auto* cell = new GlyphCacheCell;
        cell->x = x;
        cell->y = y;
        cell->previous = tail;
        (tail != nullptr ? tail->next : head) = cell;
        tail = cell;
        x += cellWidth + kGlyphCachePadding;
        // A row ends only when another cell would cross the right edge.
        if (x > width - cellWidth)
        {
            x = kGlyphCachePadding;
            y += cellHeight + kGlyphCachePadding;
        }
    }
    return true;
}

void GlyphCache::Free()
{
    for (GlyphCacheCell* cell = head; cell != nullptr;)
    {
        GlyphCacheCell* next = cell->next;
        delete cell;
        cell = next;
    }
    head = tail = nullptr;
    cellCount = 0;
    // Still needs the font's fileData, so the cache has to go before those bytes do.
    if (face != nullptr) FT_Done_Face(face);
    face = nullptr;
    if (textureId >= 0) GR_Texture_Free(textureId);
    textureId = -1;
}

// Gives the glyph the tail cell, evicting its present holder, and returns that cell, or null when
// the cache has none.
GlyphCacheCell* GlyphCache::AddGlyph(FontGlyph* glyph, uint64_t frame)
{
    GlyphCacheCell* cell = tail;
    if (cell == nullptr) return nullptr;
    // A lone cell is head and tail at once; unlinking it would leave the tail null.
    if (cell != head)
    {
        tail = cell->previous;
        tail->next = nullptr;
        cell->previous = nullptr;
        cell->next = head;
        head->previous = cell;
        head = cell;
    }
    if (cell->glyph != nullptr)
    {
        // Quads of this frame may still sample the old pixels.
        if (cell->frameStamp == frame) GraphicsFlush();
        // The evicted glyph has to lose its position, or it would be drawn with the new glyph's
        // pixels.
        cell->glyph->x = cell->glyph->y = kGlyphNotResident;
    }
    cell->glyph = glyph;
    glyph->x = int16_t(cell->x);
    glyph->y = int16_t(cell->y);
    // Cleared before rendering, so a glyph that cannot be loaded, is too large or fails to render
    // shows as blank, not as the old one.
    ClearCell(*cell);
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, glyph->character), FT_LOAD_DEFAULT) == 0 &&
        OutlineFits(face->glyph, textureWidth, textureHeight) &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
        CopyBitmap(*cell, ascender - Pixels(face->glyph->metrics.horiBearingY));
    // Runs even when nothing was rendered, so that the cleared cell replaces the old pixels in the
    // texture.
    GR_D3DTexture_UploadRect(GR_Texture_Get(textureId), cell->x, cell->y, cellWidth, cellHeight);
    return cell;
}

void GlyphCache::ClearCell(const GlyphCacheCell& cell)
{
    D3DTextureRecord* record = GR_Texture_Get(textureId);
    for (int32_t r = 0; r < cellHeight; ++r)
        std::fill_n(reinterpret_cast<uint32_t*>(record->pixels) + size_t(cell.y + r) * record->width +
                        size_t(cell.x),
                    size_t(cellWidth), kClearPixel);
}

// top is the row of the cell where the bitmap starts: an ascender of 12 and a bearing of 8 give 4.
// It is negative for ink rising above the ascender.
void GlyphCache::CopyBitmap(const GlyphCacheCell& cell, int32_t top)
{
    // The glyph stays inside its own cell: ink beyond it is cut off rather
    // than written over a neighbour or past the texture.
    D3DTextureRecord* record = GR_Texture_Get(textureId);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // Rendered bitmaps flow downwards; any other is left empty.
    if (bitmap.pitch <= 0 || bitmap.buffer == nullptr) return;
    const int32_t rows = std::min(int32_t(bitmap.rows), cellHeight - top);
    const int32_t columns = std::min(int32_t(bitmap.width), cellWidth);
    // A negative top skips the rows above the cell: with -3 the copy starts at bitmap row 3, which
    // lands on cell row 0.
    for (int32_t r = std::max(0, -top); r < rows; ++r)
    {
        const uint8_t* source = bitmap.buffer + ptrdiff_t(r) * bitmap.pitch;
        uint8_t* row = record->pixels + (size_t(cell.y + top + r) * record->width + size_t(cell.x)) * 4;
        // Only the fourth byte, alpha, is written; the white that ClearCell left in the other
        // three is kept.
        for (int32_t k = 0; k < columns; ++k)
            row[size_t(k) * 4 + 3] = Coverage(bitmap, source, unsigned(k));
    }
}
