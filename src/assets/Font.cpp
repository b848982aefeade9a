/*
 * Keeps the game's fonts in a list addressed by index and builds each font's glyphs from one of
 * several sources: a record of the FONT chunk, the frames of a sprite, a font file read through
 * FreeType, or the built-in debug table. Font_Init comes first, Font_Load then reads the chunk,
 * and Font_ResolvePageEntries turns the stored texture offsets into pointers in a separate pass.
 * Fonts added later get new slots at the end, and deleting one empties its slot without moving the
 * others, so an index keeps its meaning. Lookup goes through CFontQB::FindGlyph, a binary search
 * that needs the glyphs sorted by character and also brings glyphs of cached fonts into their
 * texture.
 */
#include "assets/Font.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "assets/GlyphCache.h"
#include "assets/Sprite.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/Utf8.h"
#include "graphics/Bitmap.h"
#include "graphics/BuiltInImages.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureRecord.h"
#include "graphics/TextureValue.h"

namespace
{

constexpr uint16_t kUnknownCharacter = '?';
constexpr int32_t kFontListGrowth = 5;
// A sprite font takes one character per frame, and a glyph names its frame
// in 16 bits.
constexpr int32_t kMostSpriteCharacters = 32767;

// fonts and names run in parallel, one entry per index. An index without a font has a null pointer
// and no name.
struct FontListContext
{
    std::vector<std::unique_ptr<CFontQB>> fonts;
    std::vector<std::optional<std::string>> names;
    // Only a number for Font_Capacity to report; the vectors grow by themselves. After loading 3
    // fonts it is 3, and adding a fourth makes it 3 + 5 = 8.
    int32_t capacity = 0;
    // Entries 0-127 are the codes themselves and 128-255 '?' until a FONT
    // chunk long enough to carry its own table is read.
    uint16_t charTable[256] = {};
    std::unique_ptr<CFontQB> debugFont;
};

FontListContext& Fonts()
{
    static FontListContext context;
    return context;
}

void ResetCharTable()
{
    for (uint16_t i = 0; i < 256; ++i)
        Fonts().charTable[i] = i < 128 ? i : kUnknownCharacter;
}

// Leaves the character table and the debug font alone. Pointers got from Font_Data or Font_Name
// are invalid afterwards.
void EmptyList()
{
    FontListContext& list = Fonts();
    list.fonts.clear();
    list.names.clear();
    list.capacity = 0;
}

uint16_t ReadU16(const uint8_t* at)
{
    return uint16_t(at[0] | (at[1] << 8));
}

// Appends even when earlier slots are empty, so the index of a deleted font is not given out
// again. The generated name contains the index: the font in slot 7 is "__newfont7".
int32_t NewSlot(std::unique_ptr<CFontQB> font)
{
    FontListContext& list = Fonts();
    const int32_t index = int32_t(list.fonts.size());
    if (index == list.capacity) list.capacity = index + kFontListGrowth;
    list.fonts.push_back(std::move(font));
    list.names.push_back("__newfont" + std::to_string(index));
    return index;
}

bool InList(int32_t index)
{
    return index >= 0 && index < Font_Count();
}

// The slot keeps its index and name, while the old font is destroyed, so pointers to it must not
// be kept across this call.
bool ReplaceSlot(int32_t index, std::unique_ptr<CFontQB> font)
{
    if (!InList(index)) return false;
    Fonts().fonts[size_t(index)] = std::move(font);
    return true;
}

// The frame count of a sprite as a number of characters.
int32_t SpriteCharacterCount(int32_t sprite)
{
    // A missing sprite counts as having no frames.
    const CSprite* data = Sprite_Data(sprite);
    return data == nullptr ? 0 : std::clamp(data->frameCount, 0, kMostSpriteCharacters);
}

std::unique_ptr<CFontQB> SpriteFont(int32_t sprite, const std::vector<uint16_t>& characters,
                                    int32_t proportional, int32_t separation);

// Gives frame i the character at table entry first + i. With the default table and first = 126,
// four frames get 126, 127, '?' and '?'. The sum is done in 64 bits so that a huge first lands
// outside the table instead of wrapping round into it.
std::vector<uint16_t> TableCharacters(int32_t sprite, int32_t first)
{
    std::vector<uint16_t> characters;
    for (int64_t i = 0; i < SpriteCharacterCount(sprite); ++i)
    {
        const int64_t entry = int64_t(first) + i;
        characters.push_back(entry >= 0 && entry < 256 ? Fonts().charTable[entry] : kUnknownCharacter);
    }
    return characters;
}

// Numbers the frames straight from first without the table, so codes above 127 stay what they are.
// Font_ReplaceSprite uses this and Font_AddSprite the table. The code is cut to 16 bits: after
// 65535 comes 0.
std::vector<uint16_t> CodeCharacters(int32_t sprite, int32_t first)
{
    std::vector<uint16_t> characters;
    for (int64_t i = 0; i < SpriteCharacterCount(sprite); ++i)
        characters.push_back(uint16_t(int64_t(first) + i));
    return characters;
}

// The x extent [left, right) of a sprite frame.
std::pair<int32_t, int32_t> FrameExtent(const CSprite& sprite, int32_t frame)
{
    if (!sprite.pageEntries.empty())
    {
        // A frame without a page entry has no extent, which leaves a proportional glyph just the
        // separation as its advance.
        const TexturePageEntry* entry =
            size_t(frame) < sprite.pageEntries.size() ? sprite.pageEntries[size_t(frame)] : nullptr;
        if (entry == nullptr) return {0, 0};
        return {entry->targetX, entry->targetX + entry->targetWidth};
    }
    if (size_t(frame) < sprite.frameBitmaps.size() && sprite.frameBitmaps[size_t(frame)] != nullptr)
    {
        // The bounds are inclusive, hence the + 1 for the right edge. The array is the caller's to
        // free, and a null one means an extent of zero.
        int32_t* bounds = sprite.frameBitmaps[size_t(frame)]->GetOpaqueBounds();
        if (bounds == nullptr) return {0, 0};
        const std::pair<int32_t, int32_t> extent{bounds[0], bounds[2] + 1};
        MemoryManager::Free(bounds);
        return extent;
    }
    // With neither page entries nor a bitmap for the frame, the full sprite width counts.
    return {0, sprite.width};
}

// A glyph keeps its advance in 16 bits: a separation beyond them gives the
// farthest advance of its sign rather than one wrapped round.
int16_t GlyphAdvanceOf(int64_t advance)
{
    return int16_t(std::clamp<int64_t>(advance, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

void BuildSpriteGlyphs(CFontQB& font, const CSprite& sprite, std::vector<uint16_t> characters,
                       int32_t proportional, int32_t separation)
{
    // A space among the characters counts even when it falls past the last
    // frame and is cut off with the rest: no space is added then.
    const bool hadSpace = std::find(characters.begin(), characters.end(), uint16_t(' ')) != characters.end();
    if (characters.size() > size_t(sprite.frameCount))
        characters.resize(size_t(std::max(0, sprite.frameCount)));
    if (!hadSpace) characters.push_back(' ');
    const int64_t plainAdvance = int64_t(sprite.width) + separation;
    int32_t largest = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < characters.size(); ++i)
    {
        FontGlyph glyph;
        glyph.character = characters[i];
        // In a sprite font width holds the frame number, not a width. The glyph takes its frame
        // along when the list is sorted below.
        glyph.width = int16_t(i);
        glyph.height = int16_t(sprite.height);
        glyph.advance = GlyphAdvanceOf(plainAdvance);
        if (int64_t(i) < sprite.frameCount && proportional == 1)
        {
            const auto [left, right] = FrameExtent(sprite, int32_t(i));
            // A frame whose pixels cover [3, 11) with separation 2 advances by 11 - 3 + 2 = 10.
            // Its offset of -3 moves the empty left margin out, so the visible part starts at the
            // pen.
            glyph.advance = GlyphAdvanceOf(int64_t(right) - left + separation);
            glyph.xOffset = int16_t(-left);
        }
        if (glyph.character != ' ') largest = std::max(largest, int32_t(glyph.advance));
        font.glyphs.push_back(glyph);
    }
    // The space added takes the widest character's room; with no character
    // at all it takes a plain frame's.
    if (!hadSpace)
        font.glyphs.back().advance =
            largest == std::numeric_limits<int32_t>::min() ? GlyphAdvanceOf(plainAdvance) : int16_t(largest);
    font.lineHeight = sprite.height;
    // Search needs ascending characters. The stable sort leaves glyphs with the same character in
    // the order of their frames.
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; });
    font.first = font.glyphs.front().character;
    font.last = font.first + int32_t(font.glyphs.size());
}

// A missing sprite gives an empty font, not null, so the add functions still make a slot for it
// and return its index.
std::unique_ptr<CFontQB> SpriteFont(int32_t sprite, const std::vector<uint16_t>& characters,
                                    int32_t proportional, int32_t separation)
{
    auto font = std::make_unique<CFontQB>();
    const CSprite* data = Sprite_Data(sprite);
    if (data == nullptr) return font;
    font->sprite = sprite;
    BuildSpriteGlyphs(*font, *data, characters, proportional, separation);
    return font;
}

std::unique_ptr<CFontQB> FreeTypeFont(const char* fileName, int32_t size, bool bold, bool italic,
                                      int32_t first, int32_t last)
{
    auto font = std::make_unique<CFontQB>();
    font->CreateFromFreeType(fileName, size, bold, italic, first, last);
    return font;
}

// The FONT record at `record` inside the chunk: its fixed words and glyph
// offsets lie inside the chunk, and so does every glyph record.
bool RecordFits(const ChunkData& chunk, size_t record)
{
    if (!chunk.InChunk(record, kFontRecordSize)) return false;
    const uint32_t count = *chunk.ChunkU32(record + 40);
    if (!chunk.InChunk(record + kFontRecordSize, size_t{count} * 4)) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = *chunk.ChunkU32(record + kFontRecordSize + size_t{i} * 4);
        // Glyph offsets count from the start of the container, not of the chunk. An offset in
        // front of the chunk is caught first, since the subtraction would wrap round.
        if (offset < chunk.chunkOffset || !chunk.InChunk(offset - chunk.chunkOffset, sizeof(FontGlyph)))
            return false;
    }
    return true;
}

} // namespace

// Null gives an empty list. No closing zero is added, so a caller that passes the units on to
// TextWidth has to append one.
std::vector<uint16_t> Text_DecodeUtf16(const char* text)
{
    std::vector<uint16_t> units;
    if (text == nullptr) return units;
    const char* cursor = text;
    while (*cursor != '\0')
        units.push_back(UTF8_DecodeChar(&cursor));
    return units;
}

// ---- CFontQB ----

CFontQB::CFontQB()
{
    Clear();
}

CFontQB::~CFontQB()
{
    Clear();
}

// Serves as constructor, destructor and first step of each way to fill a font here. The order of
// the releases matters: the cache goes before the file data and an owned page entry is reported
// before it is deleted.
void CFontQB::Clear()
{
    faceName.clear();
    xScale = yScale = 1.0f;
    size = 12;
    bold = italic = false;
    first = 32;
    last = 128;
    padding = 0;
    sprite = -1;
    // The face reads from the file data, so it goes first.
    if (cache != nullptr)
    {
        cache->Free(); // the texture too
        cache.reset();
        // The cache has just freed this texture. Without the reset FreeTexture below would free it
        // a second time, as the cache pointer is null by then.
        textureId = -1;
    }
    fileData.clear();
    cells.clear();
    FreeTexture();
    lineHeight = 0;
    glyphs.clear();
    // Must come while the entry still exists, as its address is what gets forgotten.
    if (ownedPageEntry_ != nullptr) TextureValue_ForgetEntry(ownedPageEntry_.get());
    ownedPageEntry_.reset();
    pageEntry = nullptr;
    pageEntryOffset = 0;
    textureWidth = textureHeight = 0;
}

// On failure the font may be partly filled, and Font_Load throws it away. The glyphs are taken in
// file order and not sorted, so the record has to list them by ascending character for Search to
// work.
bool CFontQB::LoadFromChunk(const ChunkData& font, size_t record)
{
    Clear();
    if (!RecordFits(font, record)) return false;
    ChunkFields in{font};
    const uint32_t nameOffset = in.Word(record + 4);
    size = in.Int(record + 8);
    bold = in.Flag(record + 12);
    italic = in.Flag(record + 16);
    // One word holds three values: the first character in the low 16 bits, then a byte for the
    // character set and a byte for antialias plus one. 0x02010020 means first 32, character set 1
    // and antialias 1. A zero in either byte leaves that field as it was.
    const uint32_t packed = in.Word(record + 20);
    if (((packed >> 16) & 0xFF) != 0) characterSet = int32_t((packed >> 16) & 0xFF);
    if ((packed >> 24) != 0) antialias = int32_t(packed >> 24) - 1;
    first = int32_t(packed & 0xFFFF);
    last = in.Int(record + 24);
    pageEntryOffset = in.Word(record + 28);
    uint32_t scales[2] = {in.Word(record + 32), in.Word(record + 36)};
    // The words hold the bits of floats, so they are copied and not converted.
    std::memcpy(&xScale, &scales[0], 4);
    std::memcpy(&yScale, &scales[1], 4);
    const uint32_t count = in.Word(record + 40);
    if (nameOffset != 0)
    {
        const char* face = font.StringAt(nameOffset);
        if (face == nullptr) return false;
        faceName = face;
    }
    glyphs.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = in.Word(record + kFontRecordSize + size_t{i} * 4);
        // Copies the record as it stands, so FontGlyph must keep the exact layout of the file.
        // Copying also works at offsets that are not aligned.
        std::memcpy(&glyphs[i], font.container + offset, sizeof(FontGlyph));
        // The record has no line height of its own here; the tallest glyph sets it.
        lineHeight = std::max(lineHeight, int32_t(glyphs[i].height));
    }
    return in.ok;
}

// An offset of 0 means the font has no page entry, as with sprite and FreeType fonts, and counts
// as success.
bool CFontQB::ResolvePageEntry()
{
    if (pageEntryOffset == 0) return true;
    pageEntry = TexturePageEntry_At(pageEntryOffset);
    if (pageEntry == nullptr) return false;
    textureWidth = pageEntry->sourceWidth;
    textureHeight = pageEntry->sourceHeight;
    return true;
}

// The table needs one row for each character from first to last, both included; row 0 belongs to
// firstCharacter. Filling in that order leaves the glyphs sorted for Search.
void CFontQB::CreateDebugFont(const uint8_t (*table)[4], int32_t firstCharacter, int32_t lastCharacter,
                              int32_t texture)
{
    Clear();
    faceName = "debug";
    size = 10;
    characterSet = 0;
    antialias = 3;
    padding = 0.5f;
    first = firstCharacter;
    last = lastCharacter;
    for (int32_t c = firstCharacter; c <= lastCharacter; ++c)
    {
        const uint8_t* e = table[c - firstCharacter];
        // The third byte of a row is used twice, as the glyph's width and as its advance.
        glyphs.push_back(FontGlyph{uint16_t(c), e[0], e[1], e[2], e[3], e[2], 0, 0});
        lineHeight = std::max(lineHeight, int32_t(e[3]));
    }
    // An entry that spans the whole image lets GetTexture treat this font like one from the chunk.
    // The font owns the entry, and pageEntry only points to it.
    ownedPageEntry_ =
        std::make_unique<TexturePageEntry>(TexturePageEntry{.sourceWidth = kDebugFontImageWidth,
                                                            .sourceHeight = kDebugFontImageHeight,
                                                            .targetWidth = kDebugFontImageWidth,
                                                            .targetHeight = kDebugFontImageHeight,
                                                            .fullWidth = kDebugFontImageWidth,
                                                            .fullHeight = kDebugFontImageHeight,
                                                            .texture = int16_t(texture)});
    pageEntry = ownedPageEntry_.get();
}

// Fills this font in place, where SpriteFont makes a new one. With a missing sprite the font is
// left cleared.
void CFontQB::CreateFromSprite(int32_t spriteIndex, const char* characters, int32_t proportional,
                               int32_t separation)
{
    Clear();
    const CSprite* data = Sprite_Data(spriteIndex);
    if (data == nullptr) return;
    sprite = spriteIndex;
    BuildSpriteGlyphs(*this, *data, Text_DecodeUtf16(characters), proportional, separation);
}

FontGlyph* CFontQB::Search(uint16_t character)
{
    // hi is signed because it reaches -1 when the list is empty or the character lies before the
    // first glyph.
    int32_t lo = 0, hi = int32_t(glyphs.size()) - 1;
    while (lo <= hi)
    {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint16_t at = glyphs[size_t(mid)].character;
        if (at == character) return &glyphs[size_t(mid)];
        if (character < at)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// A character the font lacks is replaced by the missing-glyph character, and null comes back only
// if that is absent too. For a font with a cache the call also changes state, since it may put the
// glyph into the texture. The pointer leads into glyphs and lasts until that list changes.
FontGlyph* CFontQB::FindGlyph(uint16_t character)
{
    FontGlyph* glyph = Search(character);
    if (glyph == nullptr && character != kMissingGlyphCharacter) glyph = Search(kMissingGlyphCharacter);
    if (glyph != nullptr && cache != nullptr) MakeResident(glyph);
    return glyph;
}

// The glyph must be an element of glyphs, since its position there is also its index in cells.
void CFontQB::MakeResident(FontGlyph* glyph)
{
    const size_t index = size_t(glyph - glyphs.data());
    if (index >= cells.size() || cache->cellCount == 0) return;
    const uint64_t frame = GlyphCache_FrameNumber();
    // Both coordinates at the marker value mean that the glyph has no place in the texture yet.
    if (glyph->x == kGlyphNotResident && glyph->y == kGlyphNotResident)
        cells[index] = cache->AddGlyph(glyph, frame);
    // Stamped on each use, not only when added, so the cell shows the last frame that needed it.
    // The cell can be null when no place was given.
    if (cells[index] != nullptr) cells[index]->frameStamp = frame;
}

// Goes through FindGlyph, so measuring a text also makes its glyphs resident. A character with no
// glyph and no replacement adds 0.
int32_t CFontQB::GlyphAdvance(uint16_t character)
{
    const FontGlyph* glyph = FindGlyph(character);
    return glyph != nullptr ? glyph->advance : 0;
}

// The text must end with a zero unit; null has width 0. Line breaks get no special treatment and
// are looked up like other characters.
int32_t CFontQB::TextWidth(const uint16_t* text)
{
    // A long enough text of wide glyphs passes 32 bits: it stops at the limit.
    int64_t width = 0;
    for (; text != nullptr && *text != 0; ++text)
        width += GlyphAdvance(*text);
    return int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

intptr_t CFontQB::GetTexture() const
{
    // The page entry wins over textureId. A font with neither returns -1.
    return pageEntry != nullptr ? TextureValue_OfEntry(pageEntry) : intptr_t{textureId};
}

void CFontQB::CreateTexture()
{
    FreeTexture();
}

void CFontQB::FreeTexture()
{
    // The cache owns the texture of a FreeType font and releases it itself.
    if (textureId >= 0 && cache == nullptr) GR_Texture_Free(textureId);
    textureId = -1;
}

// ---- the font list ----

void Font_Init()
{
    FreeType_Init();
    EmptyList();
    ResetCharTable();
}

bool Font_Load(const ChunkData& font)
{
    EmptyList();
    const std::optional<uint32_t> count = font.ChunkU32(0);
    // Once this holds, the list of offsets lies inside the chunk, and the loop below can use
    // ChunkU32 results without testing them.
    if (!count || !font.InChunk(4, size_t{*count} * 4))
    {
        g_RunnerLog->Output("Font_Load: the font list does not fit the chunk\n");
        return false;
    }
    FontListContext& list = Fonts();
    list.capacity = int32_t(*count);
    // Puts the default back first, so a chunk without a table doesn't inherit the one from an
    // earlier load.
    ResetCharTable();
    // The chunk's last 512 bytes are its character table when the chunk
    // holds them beside the offsets.
    if (font.chunkSize >= 4 + size_t{*count} * 4 + kFontCharTableSize)
    {
        const uint8_t* table = font.Chunk() + font.chunkSize - kFontCharTableSize;
        for (size_t i = 0; i < 256; ++i)
            list.charTable[i] = ReadU16(table + i * 2);
    }
    for (uint32_t i = 0; i < *count; ++i)
    {
        // The slot is added before the offset is looked at, so an offset of 0 leaves an empty slot
        // and later fonts keep the index they have in the file.
        list.fonts.emplace_back();
        list.names.emplace_back();
        const uint32_t offset = *font.ChunkU32(4 + size_t{i} * 4);
        if (offset == 0) continue;
        // An offset in front of the chunk becomes the chunk's size, a position where no record
        // fits, so LoadFromChunk refuses it.
        const size_t record = offset >= font.chunkOffset ? offset - font.chunkOffset : font.chunkSize;
        auto made = std::make_unique<CFontQB>();
        // The record's first word leads to the font's name. It is read only after LoadFromChunk
        // has checked that the record fits.
        const char* name =
            made->LoadFromChunk(font, record) ? font.StringAt(*font.ChunkU32(record)) : nullptr;
        if (name == nullptr)
        {
            g_RunnerLog->Output("Font_Load: font %u does not fit the game data\n", i);
            // The fonts loaded so far stay in the list.
            return false;
        }
        list.fonts.back() = std::move(made);
        list.names.back() = name;
    }
    return true;
}

// Needs the texture page entries to be available, so it runs apart from Font_Load. It stops at the
// first font whose entry isn't found.
bool Font_ResolvePageEntries()
{
    for (const auto& font : Fonts().fonts)
        if (font != nullptr && !font->ResolvePageEntry()) return false;
    return true;
}

// Counts empty slots too, so it is the upper bound for indices and not the number of usable fonts.
int32_t Font_Count()
{
    return int32_t(Fonts().fonts.size());
}

int32_t Font_Capacity()
{
    return Fonts().capacity;
}

bool Font_Exists(int32_t index)
{
    return Font_Data(index) != nullptr;
}

// The text belongs to the list: use it before the next font is added or deleted.
const char* Font_Name(int32_t index)
{
    if (!InList(index) || !Fonts().names[size_t(index)] || Fonts().fonts[size_t(index)] == nullptr)
        return "<undefined>";
    return Fonts().names[size_t(index)]->c_str();
}

// Case matters, empty slots are skipped, and the lowest index wins when names repeat.
int32_t Font_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < Font_Count(); ++i)
        if (Font_Exists(i) && Fonts().names[size_t(i)] && *Fonts().names[size_t(i)] == name) return i;
    return -1;
}

// Null for an index out of range as well as for an empty slot.
CFontQB* Font_Data(int32_t index)
{
    return InList(index) ? Fonts().fonts[size_t(index)].get() : nullptr;
}

int32_t Font_Add(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last)
{
    return NewSlot(FreeTypeFont(fileName, size, bold, italic, first, last));
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, int32_t proportional, int32_t separation)
{
    return NewSlot(SpriteFont(sprite, TableCharacters(sprite, first), proportional, separation));
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, int32_t proportional, int32_t separation)
{
    return NewSlot(SpriteFont(sprite, Text_DecodeUtf16(characters), proportional, separation));
}

bool Font_Replace(int32_t index, const char* fileName, int32_t size, bool bold, bool italic, int32_t first,
                  int32_t last)
{
    // The index is tested before the font is built, so a bad one costs no file access. ReplaceSlot
    // destroys the old font only after the new one is ready.
    return InList(index) && ReplaceSlot(index, FreeTypeFont(fileName, size, bold, italic, first, last));
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, int32_t proportional,
                        int32_t separation)
{
    return InList(index) &&
           ReplaceSlot(index, SpriteFont(sprite, CodeCharacters(sprite, first), proportional, separation));
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, int32_t proportional,
                           int32_t separation)
{
    return InList(index) &&
           ReplaceSlot(index, SpriteFont(sprite, Text_DecodeUtf16(characters), proportional, separation));
}

// Only empties the slot; Font_Count and the other indices stay as they are. A second delete of the
// same index returns false.
bool Font_Delete(int32_t index)
{
    if (!Font_Exists(index)) return false;
    Fonts().fonts[size_t(index)].reset();
    Fonts().names[size_t(index)].reset();
    return true;
}

void Font_InitTextures()
{
    for (const auto& font : Fonts().fonts)
        if (font != nullptr) font->CreateTexture();
}

void Font_FreeTextures()
{
    for (const auto& font : Fonts().fonts)
        if (font != nullptr) font->FreeTexture();
}

// The debug font is not part of the list and outlives this; DebugFont_Free releases it.
void Font_Shutdown()
{
    Font_FreeTextures();
    EmptyList();
}

// ---- the debug font ----

CFontQB* GR_Text_DefaultFont()
{
    FontListContext& list = Fonts();
    if (list.debugFont == nullptr)
    {
        D3DTextureRecord* image = GR_D3DTexture_CreateEmbedded(kBuiltInDebugFontImage);
        const int32_t texture =
            image != nullptr ? GR_Texture_CreateFromD3D(image, kDebugFontImageWidth, kDebugFontImageHeight)
                             : -1;
        list.debugFont = std::make_unique<CFontQB>();
        list.debugFont->CreateDebugFont(kDebugFontGlyphs, kDebugFontFirst, kDebugFontLast, texture);
    }
    return list.debugFont.get();
}

// The next call of GR_Text_DefaultFont makes a new font, so pointers to the old one must not be
// used after this.
void DebugFont_Free()
{
    Fonts().debugFont.reset();
}
