// Text layout on the recording device: splitting and wrapping, measuring,
// the text state, alignment, and the glyph-quad vertices of the four draw
// forms.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/Font.h"
#include "assets/Sprite.h"
#include "assets/Text.h"
#include "graphics/TexturePageEntry.h"
#include "tests/assets/FontFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

// Checks text layout from the split lines up to the finished vertices, using fonts whose advances
// make every expected number easy to work out. Lines() splits a text with the currently selected
// font and turns the 16-bit lines into plain strings through Narrow, which stops at the
// terminating zero and keeps one char per unit, enough for the ASCII texts used here. The drawing
// tests set g_TextState, draw, and read the result back with Drawn(). Fonts, sprites and the text
// state live outside the fixture, so they are reset both before and after each test.
std::string Narrow(const uint16_t* line)
{
    std::string text;
    for (; *line != 0; ++line)
        text += char(*line);
    return text;
}

class TextTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Font_Init();
        Sprite_Init();
        GR_Text_Shutdown();
        page_ = GR_Texture_Create(128, 64, false);
        // Font 0: 'a'-'z' advancing 10 (a space is added at 10 too).
        fonts_ = fonttest::FontContainer(
            {fonttest::CellFont("fTen", 'a', 'z', 10), fonttest::CellFont("fFive", 'a', 'z', 5)});
        ASSERT_TRUE(fonttest::LoadFonts(fonts_, page_));
        // The space goes in front of 'a', in character order. Only font 0 gets one, which is why
        // the wrapping cases run with that font.
        Font_Data(0)->glyphs.insert(Font_Data(0)->glyphs.begin(), FontGlyph{.character = ' ', .advance = 10});
        GR_Text_SetFont(0);
    }
    void TearDown() override
    {
        GR_Text_Shutdown();
        Font_Init();
        Sprite_Init();
        TexturePageEntries_Free();
        RecordingDeviceTest::TearDown();
    }

    // The result depends on the selected font: SetUp leaves font 0 current, so a width of 100
    // holds ten characters.
    static std::vector<std::string> Lines(const std::string& text, int32_t width)
    {
        TStringList list;
        Text_SplitLines(text.c_str(), width, list);
        std::vector<std::string> lines;
        for (size_t i = 0; i < list.Count(); ++i)
            lines.push_back(Narrow(list.Line(i)));
        return lines;
    }

    std::vector<VertexPCT> Drawn() { return graphicstest::DrawnVertices(*device_); }

    std::vector<uint8_t> fonts_;
    int32_t page_ = -1;
};

TEST_F(TextTest, TextsSplitAtBreaksAndWrapAtSpaces)
{
    using Lines_ = std::vector<std::string>;
    struct Case
    {
        const char* what;
        std::string text;
        int32_t width;
        Lines_ lines;
    };
    // Width -1 means no wrapping, and any positive width turns wrapping on, however large. In "abc
    // defghijkl" ten characters fill 100, the eleventh does not fit, and the break goes back to
    // the space after "abc", leaving nine letters for the next line. In "abcd  efgh" at 50 the
    // break uses up one space and the second opens the next line, which is again exactly 50 wide.
    // A width of 5 cannot hold even one character of 10, so splitting ends there and keeps only
    // lines already finished, such as the empty one before '#'.
    const Case cases[] = {
        {"'#' breaks", "Hello#World", -1, {"Hello", "World"}},
        {"'\\#' is a '#'", "50\\#", -1, {"50#"}},
        {"CR LF is one break", "a\r\nb", -1, {"a", "b"}},
        {"LF CR is one break", "a\n\rb", -1, {"a", "b"}},
        {"CR CR is two", "a\r\rb", -1, {"a", "", "b"}},
        {"LF breaks without wrapping", "a\nb", -1, {"a", "b"}},
        {"LF is a character when wrapping", "a\nb", 100, {"a\nb"}},
        {"a width past the no-wrap mark still wraps", "a\nb", 20000000, {"a\nb"}},
        {"a break at the start", "#a", -1, {"", "a"}},
        {"no line after a closing break", "a#", -1, {"a"}},
        {"nothing", "", -1, {}},
        {"ten letters reach the width exactly", "abcdefghij k", 100, {"abcdefghij", "k"}},
        {"a long word breaks every ten",
         std::string(30, 'w'),
         100,
         {std::string(10, 'w'), std::string(10, 'w'), std::string(10, 'w')}},
        {"the break goes back to the last space", "abc defghijkl", 100, {"abc", "defghijkl"}},
        {"trailing spaces make no lines", "ab     ", 100, {"ab"}},
        {"two spaces leave one in front", "abcd  efgh", 50, {"abcd", " efgh"}},
        {"CR still breaks when wrapping", "ab\rcd", 100, {"ab", "cd"}},
        {"too narrow for a character", "abc", 5, {}},
        {"too narrow after leading spaces", "  abc", 5, {}},
        {"a break does not help a character too wide", "#a", 5, {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lines(c.text, c.width), c.lines);
    }
}

TEST_F(TextTest, WidthsAndHeights)
{
    // The width is that of the widest line: "cdef" gives 4 x 10 = 40, and "ab" does not count.
    EXPECT_EQ(GR_Text_Width("ab#cdef", -1, -1), 40);
    // Character 200 has no glyph and no stand-in: it adds nothing.
    EXPECT_EQ(GR_Text_Width("a\xC3\x88", -1, -1), GR_Text_Width("a", -1, -1));
    // The bytes C3 88 are UTF-8 for the single character 200, so the text is two characters long
    // and only 'a' adds its 10.
    EXPECT_EQ(GR_Text_Width("a\xC3\x88", -1, -1), 10);
    EXPECT_EQ(GR_Text_Width("", -1, -1), 0);
    // Separation -1 takes the line height of 16, so two lines make 32.
    EXPECT_EQ(GR_Text_Height("a#b", -1, -1), 32);
    // The separation counts between line tops and the last line adds its own height: 16 + 2 x 20 =
    // 56.
    EXPECT_EQ(GR_Text_Height("a#b#c", 20, -1), 16 + 2 * 20);
    EXPECT_EQ(GR_Text_Height("", -1, -1), 0);
    // Thirty letters of 10 wrap at 100 into three lines, and 3 x 16 = 48.
    EXPECT_EQ(GR_Text_Height(std::string(30, 'w').c_str(), -1, 100), 48);
    // Two separations of INT32_MAX exceed 32 bits. The height stops at the largest value instead
    // of turning negative.
    EXPECT_EQ(GR_Text_Height("a#b#c", INT32_MAX, -1), INT32_MAX);
}

TEST_F(TextTest, TheStateFallsBackToTheDebugFontAndResets)
{
    // Only fonts 0 and 1 are loaded. An index without a font is stored as -1, not as the 5 that
    // was asked for.
    GR_Text_SetFont(5);
    EXPECT_EQ(g_TextState.font, -1);
    EXPECT_EQ(GR_Text_Font()->faceName, "debug");
    EXPECT_EQ(GR_Text_Font()->glyphs.size(), size_t(kDebugFontGlyphCount));
    EXPECT_EQ(GR_Text_Font()->padding, 0.5f);
    GR_Text_SetFont(1);
    EXPECT_EQ(GR_Text_Font(), Font_Data(1));
    // Deleting the current font leaves its index, which then finds no font.
    Font_Delete(1);
    EXPECT_EQ(g_TextState.font, 1);
    EXPECT_EQ(GR_Text_Font()->faceName, "debug");

    // Only 1 and 2 are kept as alignments; everything else, negative values included, becomes 0.
    for (int32_t value : {-1, 0, 1, 2, 3})
    {
        GR_Text_SetHAlign(value);
        GR_Text_SetVAlign(value);
        EXPECT_EQ(g_TextState.halign, value == 1 || value == 2 ? value : 0);
        EXPECT_EQ(g_TextState.valign, g_TextState.halign);
    }
    // Colour and alpha are moved off their defaults first, so the opaque black checked below can
    // only come from the reset.
    GR_SetColour(0x123456);
    GR_SetAlpha(0.5f);
    GR_Text_Reset();
    EXPECT_EQ(g_TextState.font, -1);
    EXPECT_EQ(g_TextState.halign, 0);
    EXPECT_EQ(g_TextState.valign, 0);
    EXPECT_EQ(GR_DrawColour, 0xFF000000u);
    EXPECT_EQ(GR_DrawAlpha, 255u);
}

TEST_F(TextTest, AlignmentShiftsLinesAndBlocksInWholePixels)
{
    GR_Text_SetFont(1); // advances of 5
    struct Case
    {
        const char* what;
        int32_t halign, valign;
        const char* text;
        float x, y; // of the first glyph's top-left corner
    };
    // The + 1 in each x is the glyph's own left offset. Three letters of 5 make a line of 15,
    // whose half is cut to 7, so the centred text starts at 100 - 7 + 1 = 94. Three lines of 16
    // make a block of 48, which moves up by 24 for the middle and by 48 for the bottom.
    const Case cases[] = {
        {"left, top", 0, 0, "abc", 100 + 1, 50},
        {"a 15-pixel line centred", 1, 0, "abc", 100 - 7 + 1, 50},
        {"right", 2, 0, "abc", 100 - 15 + 1, 50},
        {"three lines of 16 in the middle", 0, 1, "a#b#c", 100 + 1, 50 - 24},
        {"at the bottom", 0, 2, "a#b#c", 100 + 1, 50 - 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GR_Text_SetHAlign(c.halign);
        GR_Text_SetVAlign(c.valign);
        GR_Text_Draw(100, 50, c.text, -1, -1);
        const std::vector<VertexPCT> drawn = Drawn();
        // Three glyphs of two triangles each give 18 vertices, and the first vertex is the
        // top-left corner of the first glyph.
        ASSERT_EQ(drawn.size(), 18u);
        EXPECT_EQ(drawn[0].x, c.x);
        EXPECT_EQ(drawn[0].y, c.y);
    }

    // A separation near the 32-bit limit moves the block far up, not round.
    GR_Text_SetHAlign(0);
    GR_Text_SetVAlign(1);
    // For alignment the block is three separations high, 3,000,000,000, which is past INT32_MAX.
    // Half of it, 1.5e9, has to come off y without overflowing on the way.
    GR_Text_Draw(100, 50, "a#b#c", 1000000000, -1);
    const std::vector<VertexPCT> far = Drawn();
    ASSERT_EQ(far.size(), 18u);
    EXPECT_FLOAT_EQ(far[0].y, 50.0f - 1.5e9f);
}

TEST_F(TextTest, TheFourFormsWriteTheGlyphQuads)
{
    GR_SetColour(0x0000FF);
    GR_Text_SetFont(1);
    // Glyph 'b': the cell at (8, 0) of the image at (4, 2) on a 128 x 64 page.
    const float u0 = 12 / 128.0f, u1 = 19 / 128.0f, v0 = 2 / 64.0f, v1 = 18 / 64.0f;
    // Drawing colours keep red in the low byte, while vertex colours are alpha, red, green, blue
    // from the top byte down. So 0x0000FF becomes 0xFFFF0000 at full alpha.
    const uint32_t red = 0xFFFF0000u;

    GR_Text_Draw(10, 20, "b", -1, -1);
    const std::vector<VertexPCT> plain = Drawn();
    // The two triangles run top-left, top-right, bottom-right and bottom-right, bottom-left,
    // top-left. The glyph starts 1 right of x = 10 and is 7 wide and 16 high, giving 11 to 18 and
    // 20 to 36.
    const std::vector<VertexPCT> expected = {
        {11, 20, GR_Depth, red, u0, v0}, {18, 20, GR_Depth, red, u1, v0}, {18, 36, GR_Depth, red, u1, v1},
        {18, 36, GR_Depth, red, u1, v1}, {11, 36, GR_Depth, red, u0, v1}, {11, 20, GR_Depth, red, u0, v0}};
    ASSERT_EQ(plain.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(plain[i].x, expected[i].x);
        EXPECT_EQ(plain[i].y, expected[i].y);
        EXPECT_EQ(plain[i].colour, expected[i].colour);
        EXPECT_EQ(plain[i].u, expected[i].u);
        EXPECT_EQ(plain[i].v, expected[i].v);
    }

    // Turned a quarter counter-clockwise, twice as wide: the glyph runs up the screen.
    GR_Text_DrawTransformed(10, 20, "b", -1, -1, 2, 1, 90);
    const std::vector<VertexPCT> turned = Drawn();
    ASSERT_EQ(turned.size(), 6u);
    // The glyph's 1 to 8 along the line doubles to 2 to 16 and, turned, runs upwards from y = 20:
    // 18 down to 4. Its unscaled height of 16 now runs to the right, from 10 to 26. The order
    // array maps the six vertices to these four corners.
    const float corners[4][2] = {{10, 18}, {10, 4}, {26, 4}, {26, 18}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(turned[i].x, corners[order[i]][0], 1e-4);
        EXPECT_NEAR(turned[i].y, corners[order[i]][1], 1e-4);
        EXPECT_EQ(turned[i].u, expected[i].u);
        EXPECT_EQ(turned[i].colour, red);
    }

    // Four colours over the line "bb": the first glyph takes the left half.
    GR_Text_DrawColour(10, 20, "bb", -1, -1, 0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 1);
    // The colours are spread over the whole line of 2 x 5 = 10, not over each glyph. They go
    // clockwise from the top-left, so c3 is bottom-right and c4 bottom-left. The first glyph ends
    // at the middle and gets the half-way blends on its right side.
    const std::vector<VertexPCT> shaded = Drawn();
    ASSERT_EQ(shaded.size(), 12u);
    EXPECT_EQ(shaded[0].x, 11);
    EXPECT_EQ(shaded[0].u, u0);
    EXPECT_EQ(shaded[0].colour, 0xFFFF0000u); // c1
    EXPECT_EQ(shaded[1].colour, 0xFF808000u); // halfway from c1 to c2
    EXPECT_EQ(shaded[2].colour, 0xFF000080u); // halfway from c4 to c3
    EXPECT_EQ(shaded[4].colour, 0xFF000000u); // c4
    // The second glyph starts one advance further on: 10 + 5 + 1 = 16.
    EXPECT_EQ(shaded[6].x, 16);
    EXPECT_EQ(shaded[7].colour, 0xFF00FF00u); // c2 at the line's end

    GR_Text_DrawTransformedColour(10, 20, "b", -1, -1, 2, 1, 90, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
                                  0.5f);
    const std::vector<VertexPCT> both = Drawn();
    ASSERT_EQ(both.size(), 6u);
    EXPECT_NEAR(both[0].x, 10, 1e-4);
    EXPECT_NEAR(both[0].y, 18, 1e-4);
    // Alpha 0.5 of 255 is rounded up to 128. Position and scale match the plain turned draw above.
    EXPECT_EQ(both[0].colour >> 24, 128u);
}

TEST_F(TextTest, EmptyTextsAndMissingTexturesDrawNothing)
{
    GR_Text_Draw(0, 0, "", -1, -1);
    // Three breaks give nothing but empty lines, so there are lines to walk but no glyphs to
    // write.
    GR_Text_DrawColour(0, 0, "###", -1, -1, 0, 0, 0, 0, 1);
    EXPECT_TRUE(Drawn().empty());
    // The font itself stays loaded and selected; only the texture behind its page is gone, and the
    // draw must leave out the quads.
    GR_Texture_Free(page_);
    GR_Text_Draw(0, 0, "abc", -1, -1);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TextTest, SpriteFontsDrawFramesAndSkipSpaces)
{
    // The two frames lie side by side on the page, each 12 wide. The sprite holds pointers to the
    // local entries array, so the entries have to outlive every draw that uses the sprite.
    auto* sprite = new CSprite;
    sprite->width = 12;
    sprite->height = 16;
    sprite->frameCount = 2;
    TexturePageEntry entries[2];
    for (int i = 0; i < 2; ++i)
    {
        entries[i] = TexturePageEntry{.sourceX = int16_t(i * 12),
                                      .sourceWidth = 12,
                                      .sourceHeight = 16,
                                      .targetWidth = 12,
                                      .targetHeight = 16,
                                      .fullWidth = 12,
                                      .fullHeight = 16,
                                      .texture = int16_t(page_)};
        sprite->pageEntries.push_back(&entries[i]);
    }
    const int32_t index = Sprite_Add(sprite);
    g_Transform.cullRect = IntRect{0, 0, 640, 480};
    g_Transform.viewDirty = false;
    // The string maps characters to frames in order: 'x' is frame 0 and 'y' is frame 1.
    GR_Text_SetFont(Font_AddSpriteExt(index, "xy", 0, 0));
    GR_Text_Draw(0, 0, "x yz", -1, -1);
    const std::vector<VertexPCT> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_EQ(drawn[0].x, 0);
    // 'x' and the space take 12 each, so 'y' starts at 24. The full width is 3 x 12 = 36 because
    // 'z' adds nothing.
    EXPECT_EQ(drawn[6].x, 24); // after the space; 'z' has no glyph
    EXPECT_EQ(GR_Text_Width("x yz", -1, -1), 36);

    // With its sprite gone the font draws nothing but still measures.
    Sprite_Init();
    GR_Text_Draw(0, 0, "xy", -1, -1);
    EXPECT_TRUE(Drawn().empty());
    // Measuring works from the font's own glyph advances, so it gives 2 x 12 without the sprite.
    EXPECT_EQ(GR_Text_Width("xy", -1, -1), 24);
}

} // namespace
