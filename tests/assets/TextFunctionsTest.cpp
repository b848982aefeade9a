// The text built-ins on the recording device: any value is drawn as its text
// form, each drawing form reaches its core with -1 for the separation and
// width it does not take, and the measuring built-ins answer the cores'
// sizes.

#include "assets/TextFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "assets/Font.h"
#include "assets/Text.h"
#include "graphics/TexturePageEntry.h"
#include "tests/assets/FontFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"

namespace
{

// Calls each text built-in and the core function it should match on the same recording device,
// then compares the vertices the two produced. SetUp lets the base class bring up the device
// first, since the page, the font and the drawing calls after it need one, and ends by selecting
// font 0 through a built-in. Both halves of a comparison therefore see the same font, alignment
// and colour state, and only the arguments can make them differ. TearDown clears text, fonts and
// page entries before the base class takes its own parts down. The measuring tests skip the device
// output and compare returned numbers.
class TextFunctionsTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Font_Init();
        GR_Text_Shutdown();
        const int32_t page = GR_Texture_Create(128, 64, false);
        // The range '.' to 'z' takes in the decimal point, the digits and the small letters, so
        // "3", "2.50" and "ab#c" all have glyphs to draw. Each glyph advances 6.
        fonts_ = fonttest::FontContainer({fonttest::CellFont("fCells", '.', 'z', 6)});
        ASSERT_TRUE(fonttest::LoadFonts(fonts_, page));
        CallBuiltIn(F_DrawSetFont, {0});
    }
    void TearDown() override
    {
        GR_Text_Shutdown();
        Font_Init();
        TexturePageEntries_Free();
        RecordingDeviceTest::TearDown();
    }

    void ExpectSameAsCore(const char* what, BuiltInRoutine routine, const std::vector<HeldValue>& args,
                          const std::function<void()>& core)
    {
        graphicstest::ExpectSameVertices(
            *device_, what, [&] { CallBuiltIn(routine, args); }, core);
    }

    std::vector<uint8_t> fonts_;
};

TEST_F(TextFunctionsTest, AnyValueIsDrawnAsItsTextForm)
{
    const struct
    {
        // A whole number is drawn without decimals and 2.5 with two. A string goes through
        // unchanged, so its '#' is still there for the core to break the line at.
        HeldValue value;
        const char* text;
    } cases[] = {{3, "3"}, {2.5, "2.50"}, {"ab#c", "ab#c"}};
    for (const auto& c : cases)
        ExpectSameAsCore(c.text, F_DrawText, {10, 20, c.value},
                         [&] { GR_Text_Draw(10, 20, c.text, -1, -1); });
}

TEST_F(TextFunctionsTest, EachFormReachesItsCore)
{
    // These alignments stay set for all the comparisons below, so both sides are drawn
    // right-aligned or centred alike by the shared g_TextState.
    CallBuiltIn(F_DrawSetHAlign, {1});
    CallBuiltIn(F_DrawSetVAlign, {2});
    EXPECT_EQ(g_TextState.halign, 1);
    EXPECT_EQ(g_TextState.valign, 2);
    const HeldValue text("ab cd ef");
    // Separation 30 and width 20 differ, as do the two scales and the four colours further down,
    // so arguments passed on in the wrong order would change the vertices.
    ExpectSameAsCore("ext", F_DrawTextExt, {1, 2, text, 30, 20},
                     [&] { GR_Text_Draw(1, 2, "ab cd ef", 30, 20); });
    ExpectSameAsCore("transformed", F_DrawTextTransformed, {1, 2, text, 2, 3, 45},
                     [&] { GR_Text_DrawTransformed(1, 2, "ab cd ef", -1, -1, 2, 3, 45); });
    ExpectSameAsCore("ext transformed", F_DrawTextExtTransformed, {1, 2, text, 30, 20, 2, 3, 45},
                     [&] { GR_Text_DrawTransformed(1, 2, "ab cd ef", 30, 20, 2, 3, 45); });
    ExpectSameAsCore("colour", F_DrawTextColour, {1, 2, text, 1, 2, 3, 4, 0.5},
                     [&] { GR_Text_DrawColour(1, 2, "ab cd ef", -1, -1, 1, 2, 3, 4, 0.5f); });
    ExpectSameAsCore(
        "transformed colour", F_DrawTextTransformedColour, {1, 2, text, 2, 3, 45, 1, 2, 3, 4, 0.5},
        [&] { GR_Text_DrawTransformedColour(1, 2, "ab cd ef", -1, -1, 2, 3, 45, 1, 2, 3, 4, 0.5f); });
    ExpectSameAsCore("ext colour", F_DrawTextExtColour, {1, 2, text, 30, 20, 1, 2, 3, 4, 0.5},
                     [&] { GR_Text_DrawColour(1, 2, "ab cd ef", 30, 20, 1, 2, 3, 4, 0.5f); });
    ExpectSameAsCore(
        "ext transformed colour", F_DrawTextExtTransformedColour,
        {1, 2, text, 30, 20, 2, 3, 45, 1, 2, 3, 4, 0.5},
        [&] { GR_Text_DrawTransformedColour(1, 2, "ab cd ef", 30, 20, 2, 3, 45, 1, 2, 3, 4, 0.5f); });
}

TEST_F(TextFunctionsTest, MeasuresAreTheCoresSizes)
{
    EXPECT_EQ(CallBuiltIn(F_StringWidth, {"abc#de"}).Real(), GR_Text_Width("abc#de", -1, -1));
    EXPECT_EQ(CallBuiltIn(F_StringHeight, {"abc#de"}).Real(), GR_Text_Height("abc#de", -1, -1));
    EXPECT_EQ(CallBuiltIn(F_StringWidthExt, {"ab cd ef", 30, 20}).Real(), GR_Text_Width("ab cd ef", 30, 20));
    EXPECT_EQ(CallBuiltIn(F_StringHeightExt, {"ab cd ef", 30, 20}).Real(),
              GR_Text_Height("ab cd ef", 30, 20));
    // At 6 a letter the four letters of "ab cd" already need 24, more than the width of 20, so the
    // text wraps. The wrapped block must be taller than the single unwrapped line.
    EXPECT_GT(CallBuiltIn(F_StringHeightExt, {"ab cd ef", 30, 20}).Real(),
              CallBuiltIn(F_StringHeight, {"ab cd ef"}).Real());
}

} // namespace
