#pragma once
// The glyph cache of a FreeType font: one square texture cut into equal
// cells, each holding one rasterised glyph as white pixels with the glyph's
// coverage as alpha. Cells form a list from the one filled most recently
// (head) to the one filled longest ago (tail); a glyph that is not resident
// takes the tail cell. A cell whose glyph was drawn in the current frame is
// reused only after the pending batch is flushed, so no drawn quad sees its
// pixels change.

#include <cstdint>

struct FontGlyph;
struct D3DTextureRecord;
typedef struct FT_FaceRec_* FT_Face;

struct GlyphCacheCell
{
    GlyphCacheCell* next = nullptr;
    GlyphCacheCell* previous = nullptr;
    FontGlyph* glyph = nullptr;
    int32_t x = 0, y = 0;
    uint64_t frameStamp = 0;
};

// The gap between cells and around the border.
constexpr int32_t kGlyphCachePadding = 2;
// The side of the smallest cache texture.
constexpr int32_t kGlyphCacheStartSide = 512;
// The cache grows its side until this many cells fit by area.
constexpr int32_t kGlyphCacheLeastCells = 20;

class GlyphCache
{
  public:
    GlyphCache() = default;
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Makes the texture of width x height (transparent white) and the cells
    // for glyphs of cellWidth x cellHeight; `ascender` (pixels) places the
    // glyphs on the line. False when the texture cannot be made.
    bool Init(int32_t width, int32_t height, int32_t cellWidth, int32_t cellHeight, int32_t ascender,
              FT_Face face);
    // Rasterises the glyph into the tail cell, which becomes the head.
    GlyphCacheCell* AddGlyph(FontGlyph* glyph, uint64_t frame);
    // Frees every cell, the texture and the face.
    void Free();

    GlyphCacheCell* head = nullptr;
    GlyphCacheCell* tail = nullptr;
    int32_t textureId = -1;
    int32_t cellCount = 0;
    FT_Face face = nullptr;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t ascender = 0;

  private:
    void ClearCell(const GlyphCacheCell& cell);
    void CopyBitmap(const GlyphCacheCell& cell, int32_t top);
};

// The side of a cache texture for glyphs of maxAdvance x height pixels: 512,
// doubled until at least 20 cells fit by area.
int32_t GlyphCache_Side(int32_t maxAdvance, int32_t height);
// Cells of cellWidth x cellHeight on a width x height texture.
int32_t GlyphCache_CellCount(int32_t width, int32_t height, int32_t cellWidth, int32_t cellHeight);

// Makes the library handle faces open with; logs when FreeType fails to start.
void FreeType_Init();
// The frame the cache stamps cells with: the count of presented frames.
uint64_t GlyphCache_FrameNumber();
