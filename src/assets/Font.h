#pragma once
// Fonts: the runner's text resources. A font is a table of glyphs sorted by
// character, each a rectangle of the font's image with the pen advance and an
// x offset, plus the image the rectangles point into. Four kinds share the
// record: fonts of the game data (their image is a texture-page entry), the
// built-in debug font, fonts made from the frames of a sprite (a glyph is a
// frame) and FreeType fonts, whose glyphs are rasterised on demand into the
// font's glyph cache.
//
// The font list is indexed from 0; a slot never moves and a deleted slot is
// never reused. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ChunkData.h"
#include "graphics/DebugFontData.h"

struct TexturePageEntry;
class GlyphCache;
struct GlyphCacheCell;

// One glyph; also the 16-byte glyph record of the FONT chunk.
struct FontGlyph
{
    uint16_t character = 0;
    int16_t x = 0; // 0xFFFF in a FreeType glyph that is not in the cache
    int16_t y = 0;
    int16_t width = 0; // in a sprite font, the frame to draw
    int16_t height = 0;
    int16_t advance = 0;
    int16_t xOffset = 0;
    uint16_t reserved = 0;
};
static_assert(sizeof(FontGlyph) == 16);

// The x and y of a FreeType glyph that is not resident.
constexpr int16_t kGlyphNotResident = int16_t(0xFFFF);
// Stands in for any character a font has no glyph for.
constexpr uint16_t kMissingGlyphCharacter = 0x25AF;
// Sizes of the FONT chunk's parts.
constexpr size_t kFontRecordSize = 44;
constexpr size_t kFontCharTableSize = 512;

class CFontQB
{
  public:
    CFontQB();
    virtual ~CFontQB();
    CFontQB(const CFontQB&) = delete;
    CFontQB& operator=(const CFontQB&) = delete;

    // Back to an empty font; releases the face, the file data, the cache and
    // the owned texture.
    void Clear();
    // Fills the font from its FONT record at `record` inside the chunk; false
    // when any part of it lies outside the chunk or the container. The page
    // entry is found by ResolvePageEntry once the TPAG chunk is read.
    bool LoadFromChunk(const ChunkData& font, size_t record);
    // False when the record named a page entry the TPAG chunk does not hold.
    bool ResolvePageEntry();
    // The built-in debug font over a 256 x 128 image: entry c - first of the
    // table is {x, y, width, height} of character c.
    void CreateDebugFont(const uint8_t (*table)[4], int32_t first, int32_t last, int32_t textureId);
    // One glyph per frame of the sprite for the UTF-8 characters given.
    void CreateFromSprite(int32_t sprite, const char* characters, int32_t proportional, int32_t separation);
    // FreeType fonts (GlyphCache.cpp).
    void CreateFromFreeType(const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                            int32_t last);
    void SetupFreeType();
    // The set-up over the bytes of a face file; false, with a log line, when
    // the font is left without glyphs.
    bool SetupFreeTypeFace(std::vector<uint8_t> data);

    // The glyph of a character, else the U+25AF glyph, else null. A FreeType
    // glyph found is made resident and stamped with the frame.
    FontGlyph* FindGlyph(uint16_t character);
    int32_t GlyphAdvance(uint16_t character);
    // The sum of the glyph advances of a 0-ended text; scales not applied.
    int32_t TextWidth(const uint16_t* text);
    int32_t GetHeight() const { return lineHeight; }
    // The page entry when the font has one, else the texture id.
    intptr_t GetTexture() const;

    // The font's own coverage texture: no font made here carries the
    // coverage to build one, so both only release what the font owns.
    void CreateTexture();
    void FreeTexture();

    // Drawing of one line of UTF-16 text, the pen at its left end and top
    // (graphics/TextDraw.cpp). Colours are script colours.
    void DrawLine(float x, float y, const uint16_t* line, uint32_t colour, float alpha);
    void DrawLineTransformed(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                             uint32_t colour, float alpha);
    void DrawLineColour(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha);
    void DrawLineTransformedColour(float x, float y, const uint16_t* line, float xscale, float yscale,
                                   float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha);

    std::string faceName; // empty when none
    int32_t size = 12;
    bool bold = false;
    bool italic = false;
    int32_t characterSet = 0;
    int32_t antialias = 0;
    int32_t first = 32;
    int32_t last = 128;
    int32_t sprite = -1;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t lineHeight = 0;
    int32_t textureId = -1; // owned: the glyph cache's texture
    TexturePageEntry* pageEntry = nullptr;
    uint32_t pageEntryOffset = 0;  // of a game-data font, until resolved
    std::vector<FontGlyph> glyphs; // sorted by character
    float xScale = 1.0f;
    float yScale = 1.0f;
    float padding = 0.5f;
    // FreeType fonts: the file the face reads from, the face's cache and one
    // cell per glyph (null until the glyph is first resident).
    std::vector<uint8_t> fileData;
    std::unique_ptr<GlyphCache> cache;
    std::vector<GlyphCacheCell*> cells;

  private:
    FontGlyph* Search(uint16_t character);
    void MakeResident(FontGlyph* glyph);
    std::unique_ptr<TexturePageEntry> ownedPageEntry_;
};

// A UTF-8 text as UTF-16 units (no terminating 0); empty for null.
std::vector<uint16_t> Text_DecodeUtf16(const char* text);

// The font list.
void Font_Init();
// Reads the FONT chunk; false, with a log line, when it does not fit.
bool Font_Load(const ChunkData& font);
// Points the game-data fonts at their page entries; false when one is missing.
bool Font_ResolvePageEntries();
int32_t Font_Count();
bool Font_Exists(int32_t index);
// "<undefined>" for a slot that holds no font.
const char* Font_Name(int32_t index);
int32_t Font_Find(const char* name);
// Null outside the list; the slot itself may be empty.
CFontQB* Font_Data(int32_t index);
int32_t Font_Add(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// Characters through the character table of the FONT chunk: "?" past it.
int32_t Font_AddSprite(int32_t sprite, int32_t first, int32_t proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, int32_t proportional, int32_t separation);
bool Font_Replace(int32_t index, const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                  int32_t last);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, int32_t proportional,
                        int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, int32_t proportional,
                           int32_t separation);
bool Font_Delete(int32_t index);
void Font_InitTextures();
void Font_FreeTextures();
void Font_Shutdown();
// Entries the list's arrays have room for.
int32_t Font_Capacity();

// The debug font: made on first use over built-in image 15, kept until
// GR_Text_Shutdown.
CFontQB* GR_Text_DefaultFont();
// Destroys the debug font (the text state resets with it, graphics/Text.h).
void DebugFont_Free();
