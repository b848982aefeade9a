// The font list: FONT chunks written by the pack library, with their
// damaged forms; glyph lookup and widths; fonts made from sprite frames and
// how the list grows with run-time fonts.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/Font.h"
#include "assets/Sprite.h"
#include "core/ChunkData.h"
#include "core/Console.h"
#include "graphics/TexturePageEntry.h"
#include "runner/GameData.h"
#include "tests/assets/FontFixtures.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/FontWriter.h"

namespace
{

// Characters 32-127, advance 6 + character % 3, height 9 but 11 for 'g'.
pack::Font AsciiFont(const std::string& name)
{
    // The font is expected to load with antialias 3, not the 4 written here.
    pack::Font font{.name = name, .faceName = "Face " + name, .size = 14, .bold = true, .antialias = 4};
    font.pageEntry = 0;
    // Glyphs lie sixteen to a row in steps of 8 x 12: 'g' is 103, so 103 - 32 = 71 puts it in
    // column 7 of row 4, at x 56 and y 48.
    for (uint16_t c = 32; c <= 127; ++c)
        font.glyphs.push_back(pack::FontGlyph{.character = c,
                                              .x = int16_t((c - 32) % 16 * 8),
                                              .y = int16_t((c - 32) / 16 * 12),
                                              .width = 7,
                                              .height = int16_t(c == 'g' ? 11 : 9),
                                              .advance = int16_t(6 + c % 3)});
    return font;
}

std::vector<uint16_t> Units(const char* text)
{
    // TextWidth gets a bare pointer with no length, so the text must end in a zero unit.
    std::vector<uint16_t> units = Text_DecodeUtf16(text);
    units.push_back(0);
    return units;
}

class FontTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Font_Init();
        Sprite_Init();
    }
    void TearDown() override
    {
        Font_Init();
        Sprite_Init();
        // Loaded fonts point into the page entries, so the font list is emptied before the entries
        // are freed.
        TexturePageEntries_Free();
    }

    bool Load(std::vector<uint8_t>& bytes) { return fonttest::LoadFonts(bytes); }

    // A sprite of `frames` frames of 12 x 16, each inked over [frame, frame + 5).
    int32_t AddSprite(int32_t frames)
    {
        auto* sprite = new CSprite;
        sprite->width = 12;
        sprite->height = 16;
        sprite->frameCount = frames;
        // The vector gets its full size before any address is taken, since growing it later could
        // move the entries. For the same reason a test may call AddSprite only once: a second call
        // would resize and rewrite the entries the first sprite points at.
        entries_.resize(size_t(frames));
        for (int32_t i = 0; i < frames; ++i)
        {
            entries_[size_t(i)] = TexturePageEntry{.targetX = int16_t(i), .targetWidth = 5};
            sprite->pageEntries.push_back(&entries_[size_t(i)]);
        }
        return Sprite_Add(sprite);
    }

    static std::u16string Characters(const CFontQB& font)
    {
        std::u16string characters;
        for (const FontGlyph& glyph : font.glyphs)
            characters += char16_t(glyph.character);
        return characters;
    }

    std::vector<TexturePageEntry> entries_;
};

TEST_F(FontTest, ChunkFontsFillTheListWithTheirFieldsGlyphsAndPageEntry)
{
    // The missing font in the middle still takes up index 1, so fSmall is found at 2.
    std::vector<uint8_t> bytes =
        fonttest::FontContainer({AsciiFont("fMain"), std::nullopt, AsciiFont("fSmall")});
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(Font_Count(), 3);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_EQ(Font_Data(1), nullptr);
    // Both ends just outside the list and the empty slot inside it answer alike.
    for (int index : {-1, 1, 3})
        EXPECT_STREQ(Font_Name(index), "<undefined>") << index;
    EXPECT_EQ(Font_Find("fSmall"), 2);
    EXPECT_EQ(Font_Find("fsmall"), -1);

    const CFontQB* font = Font_Data(0);
    EXPECT_EQ(font->faceName, "Face fMain");
    EXPECT_EQ(font->size, 14);
    EXPECT_TRUE(font->bold);
    EXPECT_FALSE(font->italic);
    EXPECT_EQ(font->antialias, 3);
    EXPECT_EQ(font->first, 32);
    EXPECT_EQ(font->last, 127);
    EXPECT_EQ(font->glyphs.size(), 96u);
    // The line height is that of the tallest glyph: 'g' has 11, the others 9.
    EXPECT_EQ(font->lineHeight, 11);
    ASSERT_NE(font->pageEntry, nullptr);
    EXPECT_EQ(font->pageEntry->sourceX, 4);
    EXPECT_EQ(font->textureWidth, 120);
    EXPECT_EQ(font->textureHeight, 60);
    EXPECT_EQ(font->padding, 0.0f);
}

TEST_F(FontTest, MissingCharactersMeasureNothingWithoutTheStandInGlyph)
{
    std::vector<uint8_t> bytes = fonttest::FontContainer({AsciiFont("fMain")});
    ASSERT_TRUE(Load(bytes));
    CFontQB* font = Font_Data(0);
    EXPECT_EQ(font->FindGlyph(200), nullptr);
    // 200 lies outside the 32 to 127 of the chunk. It adds nothing, so the text is as wide as 'A'
    // alone: 6 + 65 % 3 = 8.
    const std::vector<uint16_t> text = {'A', 200, 0};
    EXPECT_EQ(font->TextWidth(text.data()), font->GlyphAdvance('A'));
    EXPECT_EQ(font->GlyphAdvance('A'), 6 + 'A' % 3);
    EXPECT_EQ(font->TextWidth(nullptr), 0);

    // With a U+25AF glyph, it stands in for every missing character.
    font->glyphs.push_back(FontGlyph{.character = kMissingGlyphCharacter, .advance = 20});
    // Being above 127, the new character keeps the table in ascending order at its end. The text
    // now measures 8 + 20 = 28.
    EXPECT_EQ(font->FindGlyph(200), &font->glyphs.back());
    EXPECT_EQ(font->TextWidth(text.data()), font->GlyphAdvance('A') + 20);
}

TEST_F(FontTest, DamagedChunksFailTheLoadWithALogLine)
{
    std::vector<uint8_t> good = fonttest::FontContainer({AsciiFont("fMain")});
    // The chunk's data open with the font count, followed by one offset for each font. These
    // offsets count from the start of the container, so the record's position can be used as an
    // index into the bytes directly.
    const size_t chunk = pack::FindChunk(good, "FONT")->offset;
    const size_t record = pack::GetU32At(good, chunk + 4);
    struct Damage
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Within a record the name is at 0, the face name at 4, the page entry at 28, the glyph count
    // at 40 and the glyph offsets from 44 on. The last of the 96 glyphs therefore has its offset
    // at 44 + 95 * 4 = 424.
    const Damage damages[] = {
        {"font count past the chunk", chunk, 0x10000000},
        {"record before the chunk", chunk + 4, 8},
        {"record past the chunk", chunk + 4, uint32_t(good.size())},
        {"name outside the container", record, 0xFFFFFF00},
        {"face name outside the container", record + 4, 0xFFFFFF00},
        {"glyph count past the chunk", record + 40, 0x01000000},
        {"glyph before the chunk", record + 44, 16},
        {"glyph past the chunk", record + 44 + 95 * 4, uint32_t(good.size() - 8)},
        {"page entry that is none", record + 28, uint32_t(chunk)},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        // Each damage goes into a fresh copy, so a failed load can only come from that one value.
        std::vector<uint8_t> bytes = good;
        pack::PutU32At(bytes, damage.at, damage.value);
        ConsoleCapture log(g_RunnerLog);
        EXPECT_FALSE(Load(bytes));
        // The next pass loads again, so the page entries of this one must go first.
        TexturePageEntries_Free();
    }
}

TEST_F(FontTest, TheCharacterTableComesFromTheChunkOnlyWhenItHoldsOne)
{
    const int32_t sprite = AddSprite(3);
    // Only entry 10 differs from the rest. Three frames from code 10 on read entries 10, 11 and
    // 12, which gives 'A', 'x', 'x' after the added space.
    std::vector<uint16_t> table(256, 'x');
    table[10] = 'A';
    std::vector<uint8_t> full = fonttest::FontContainer({}, table);
    ASSERT_TRUE(Load(full));
    EXPECT_EQ(Characters(*Font_Data(Font_AddSprite(sprite, 10, 0, 0))), u" Axx");

    // A chunk too short for the table keeps the game's own.
    std::vector<uint8_t> shortChunk = fonttest::FontContainer({}, {});
    ASSERT_TRUE(Load(shortChunk));
    // If the table of the load before were still in force, codes 65 to 67 would come out as "xxx".
    EXPECT_EQ(Characters(*Font_Data(Font_AddSprite(sprite, 65, 0, 0))), u" ABC");
}

TEST_F(FontTest, SpriteFontsTakeOneCharacterPerFrame)
{
    const int32_t ten = AddSprite(10);
    struct Case
    {
        const char* what;
        int32_t (*make)(int32_t sprite);
        std::u16string characters;
    };
    // Glyphs are listed in character order, not frame order. Codes 120 to 129 give 'x' to 0x7F and
    // then two '?', and since '?' is 63 both stand ahead of 'x'. In the fourth case the space is
    // the eleventh character: it is found, so none is added, yet it has no frame and is cut.
    const Case cases[] = {
        {"fifteen characters keep ten",
         [](int32_t s) { return Font_AddSpriteExt(s, "abcdefghijklmno", 0, 0); }, u" abcdefghij"},
        {"through the table, 128 and on are '?'", [](int32_t s) { return Font_AddSprite(s, 120, 0, 0); },
         u" ??xyz{|}~\x7f"},
        {"past the table's 256 entries too", [](int32_t s) { return Font_AddSprite(s, 250, 0, 0); },
         u" ??????????"},
        {"a space past the last frame is cut and not added",
         [](int32_t s) { return Font_AddSpriteExt(s, "abcdefghij k", 0, 0); }, u"abcdefghij"},
        {"replacing takes the codes themselves",
         [](int32_t s) { return Font_ReplaceSprite(0, s, 120, 0, 0) ? 0 : -1; }, u" xyz{|}~\x7f\x80\x81"},
    };
    // Fills slot 0 for the last case, which replaces that font instead of adding one.
    Font_AddSpriteExt(ten, "0", 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A failed replacement gives -1 here, which the check for an existing font then catches.
        const int32_t index = c.make(ten);
        ASSERT_TRUE(Font_Exists(index));
        EXPECT_EQ(Characters(*Font_Data(index)), c.characters);
    }
}

TEST_F(FontTest, SpriteFontAdvancesAndTheAddedSpace)
{
    const int32_t sprite = AddSprite(10);
    const CFontQB* digits = Font_Data(Font_AddSpriteExt(sprite, "0123456789", 1, 2));
    EXPECT_EQ(digits->glyphs.size(), 11u);
    EXPECT_EQ(digits->first, 32);
    EXPECT_EQ(digits->last, 43);
    EXPECT_EQ(digits->lineHeight, 16);
    EXPECT_EQ(digits->sprite, sprite);
    // Proportional: the frame's inked extent plus the separation, placed at its left edge.
    const FontGlyph& seven = digits->glyphs[8];
    EXPECT_EQ(seven.character, '7');
    EXPECT_EQ(seven.width, 7); // the frame
    EXPECT_EQ(seven.advance, 7);
    EXPECT_EQ(seven.xOffset, -7);
    EXPECT_EQ(digits->glyphs[0].advance, 7); // the widest digit

    const CFontQB* plain = Font_Data(Font_AddSpriteExt(sprite, "ab", 0, 3));
    // Without proportional spacing the whole frame counts: 12 + 3 = 15, with no shift to the left.
    EXPECT_EQ(plain->glyphs[1].advance, 15);
    EXPECT_EQ(plain->glyphs[1].xOffset, 0);

    // No characters at all: the space a plain frame wide rather than -999.
    const CFontQB* empty = Font_Data(Font_AddSpriteExt(sprite, "", 0, 3));
    ASSERT_EQ(empty->glyphs.size(), 1u);
    EXPECT_EQ(empty->glyphs[0].advance, 15);

    // A space among the characters is not added again.
    EXPECT_EQ(Characters(*Font_Data(Font_AddSpriteExt(sprite, "a b", 0, 0))), u" ab");

    // Separations past 16 bits give the farthest advance of their sign.
    struct Extreme
    {
        int32_t proportional, separation;
        int16_t advance;
    };
    // The sum must not wrap before it is limited: 12 + INT32_MAX is already past 32 bits. In the
    // last case 5 - 40000 = -39995 fits there but is below the -32768 an advance can hold.
    for (const Extreme& e : {Extreme{0, INT32_MAX, INT16_MAX}, Extreme{1, INT32_MAX, INT16_MAX},
                             Extreme{0, INT32_MIN, INT16_MIN}, Extreme{1, -40000, INT16_MIN}})
    {
        SCOPED_TRACE(std::to_string(e.proportional) + ", " + std::to_string(e.separation));
        const CFontQB* font = Font_Data(Font_AddSpriteExt(sprite, "a", e.proportional, e.separation));
        // The added space is among these glyphs and must be limited as well.
        for (const FontGlyph& glyph : font->glyphs)
            EXPECT_EQ(glyph.advance, e.advance);
    }
    // A long enough text of such glyphs stops at the 32-bit limit.
    const std::vector<uint16_t> longText = Units(std::string(70000, 'a').c_str());
    EXPECT_EQ(Font_Data(Font_AddSpriteExt(sprite, "a", 0, INT32_MAX))->TextWidth(longText.data()), INT32_MAX);
}

TEST_F(FontTest, RunTimeFontsGrowTheListFiveSlotsAtATime)
{
    std::vector<std::optional<pack::Font>> nineteen;
    for (int i = 0; i < 19; ++i)
        nineteen.push_back(AsciiFont("f" + std::to_string(i)));
    std::vector<uint8_t> bytes = fonttest::FontContainer(nineteen);
    ASSERT_TRUE(Load(bytes));
    // A loaded list has no spare slots, so the first font added at run time has to grow it.
    EXPECT_EQ(Font_Capacity(), 19);
    const int32_t sprite = AddSprite(2);
    int32_t index = -1;
    for (int i = 0; i < 4; ++i)
        index = Font_AddSpriteExt(sprite, "ab", 0, 0);
    EXPECT_EQ(index, 22);
    EXPECT_STREQ(Font_Name(22), "__newfont22");
    EXPECT_EQ(Font_Find("__newfont22"), 22);
    // The four new fonts take 19 to 22. The first of them grows the list to 19 + 5 = 24 and the
    // others fit in the room that makes.
    EXPECT_EQ(Font_Capacity(), 24);

    EXPECT_TRUE(Font_Delete(22));
    EXPECT_FALSE(Font_Delete(22));
    EXPECT_STREQ(Font_Name(22), "<undefined>");
    // A deleted slot is never handed out again.
    EXPECT_EQ(Font_AddSpriteExt(sprite, "ab", 0, 0), 23);
    // Index 24 is just past the last slot. Replacing does not grow the list, while the deleted
    // slot 22 inside it can be filled again.
    EXPECT_FALSE(Font_ReplaceSpriteExt(24, sprite, "ab", 0, 0));
    EXPECT_TRUE(Font_ReplaceSpriteExt(22, sprite, "ab", 0, 0));
    EXPECT_STREQ(Font_Name(22), "<undefined>"); // the slot's name stays as it was
}

TEST_F(FontTest, ASpriteFontOfAMissingSpriteIsEmpty)
{
    CFontQB font;
    // The sprite list is empty here, so index 7 names nothing. The font stands outside the list,
    // and the call has to leave it usable by itself.
    font.CreateFromSprite(7, "ab", 0, 0);
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_EQ(font.sprite, -1);
    const std::vector<uint16_t> text = Units("ab");
    EXPECT_EQ(font.TextWidth(text.data()), 0);
}

// Runs the game's own loading, Code_Load and then LoadChunks over the container, where the tests
// above load fonts through the fixture's LoadFonts.
class FontChunkWalkTest : public packedtest::PackedGameTest
{
  protected:
    void TearDown() override
    {
        // The fonts go before the base fixture tears down, as they point at page entries read from
        // the same container.
        Font_Init();
        PackedGameTest::TearDown();
    }
};

TEST_F(FontChunkWalkTest, TheWalkReadsFontsAndPointsThemAtTheirPages)
{
    std::vector<uint8_t> bytes = fonttest::FontContainer({AsciiFont("fMain")});
    ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()) && LoadChunks(bytes.data(), bytes.size()));
    ASSERT_TRUE(Font_Exists(0));
    // Compares addresses: the font must share the entry the TPAG chunk made, not hold one of its
    // own. The first entry's offset follows the chunk's count, hence the + 4.
    EXPECT_EQ(Font_Data(0)->pageEntry,
              TexturePageEntry_At(pack::GetU32At(bytes, pack::FindChunk(bytes, "TPAG")->offset + 4)));

    // A page entry the TPAG chunk does not hold fails the load, naming the chunk.
    const size_t record = pack::GetU32At(bytes, pack::FindChunk(bytes, "FONT")->offset + 4);
    // Offset 8 lies near the start of the container, where no page entry is.
    pack::PutU32At(bytes, record + 28, 8);
    ConsoleCapture log(g_RunnerLog);
    EXPECT_FALSE(Code_Load(bytes.data(), bytes.size()) && LoadChunks(bytes.data(), bytes.size()));
    EXPECT_NE(log.text.find("Failed to read chunk FONT\n"), std::string::npos);
}

} // namespace
