// Text on the headless GL device: a game-font glyph shows its texels pixel
// for pixel, and a FreeType glyph drawn in red lays the glyph's coverage
// down as alpha. Skipped where no GL context can be made.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "assets/Font.h"
#include "assets/GlyphCache.h"
#include "assets/Text.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "tests/assets/FontFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/GameFolders.h"

namespace
{

constexpr uint32_t kWidth = 64, kHeight = 48;

class GLTextTest : public graphicstest::HeadlessGLTest<kWidth, kHeight>
{
  protected:
    void SetUp() override
    {
        HeadlessGLTest::SetUp();
        Font_Init();
        GR_Text_Shutdown();
    }
    void TearDown() override
    {
        GR_Text_Shutdown();
        Font_Init();
        TexturePageEntries_Free();
        GR_Texture_ClearTable();
        HeadlessGLTest::TearDown();
    }

    // One frame over a clear to `background`; the back buffer after it.
    template <class Draw> std::vector<uint32_t> Frame(uint32_t background, Draw draw)
    {
        EXPECT_TRUE(Start_Frame());
        GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, background, 1.0f, 0);
        draw();
        EXPECT_TRUE(End_Frame(false));
        return BackBuffer();
    }
};

TEST_F(GLTextTest, AGameFontGlyphShowsItsTexels)
{
    // An opaque page of distinct texels (bytes B, G, R, A).
    std::vector<uint32_t> texels(128 * 64);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            texels[y * 128 + x] = 0xFF000000u | (x * 2) << 16 | (y * 4) << 8 | ((x + y) * 3 & 0xFF);
    const int32_t page = GR_Texture_CreateFromPixels(128, 64, reinterpret_cast<const uint8_t*>(texels.data()),
                                                     texels.size() * 4);
    std::vector<uint8_t> fonts = fonttest::FontContainer({fonttest::CellFont("fCells", 'a', 'z', 5)});
    ASSERT_TRUE(fonttest::LoadFonts(fonts, page));
    GR_Text_SetFont(0);
    GR_SetColour(0xFFFFFF);

    const std::vector<uint32_t> pixels = Frame(0xFF000000u, [] { GR_Text_Draw(3, 4, "b", -1, -1); });
    // 'b' is the 7 x 16 cell at (8, 0) of the image at (4, 2), drawn from (3 + 1, 4).
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            ASSERT_EQ(pixels[(4 + y) * kWidth + 4 + x], texels[(2 + y) * 128 + 12 + x]) << x << ", " << y;
    EXPECT_EQ(pixels[4 * kWidth + 3], 0xFF000000u);
    EXPECT_EQ(pixels[4 * kWidth + 11], 0xFF000000u);
    EXPECT_EQ(pixels[20 * kWidth + 4], 0xFF000000u);
}

TEST_F(GLTextTest, AFreeTypeGlyphInRedCarriesItsCoverageAsAlpha)
{
    GameFolders folders;
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folders.game + "/face.ttf");
    const int32_t index = Font_Add("face.ttf", 20, false, false, 32, 127);
    CFontQB* font = Font_Data(index);
    ASSERT_NE(font->cache, nullptr);
    GR_Text_SetFont(index);
    GR_SetColour(0x0000FF);

    // Over black, red x coverage shows the coverage itself.
    const std::vector<uint32_t> pixels = Frame(0xFF000000u, [] { GR_Text_Draw(10, 5, "g", -1, -1); });
    const FontGlyph* g = font->FindGlyph('g');
    const D3DTextureRecord* record = GR_Texture_Get(font->textureId);
    size_t inked = 0;
    for (int32_t y = 0; y < g->height; ++y)
        for (int32_t x = 0; x < g->width; ++x)
        {
            const uint8_t coverage =
                record->pixels[(size_t(g->y + y) * record->width + size_t(g->x + x)) * 4 + 3];
            // The alpha channel blends too; the colour is what shows.
            const uint32_t shown = pixels[size_t(5 + y) * kWidth + size_t(10 + g->xOffset + x)] & 0xFFFFFFu;
            ASSERT_EQ(shown & 0xFFFFu, 0u) << x << ", " << y;
            ASSERT_NEAR(double(shown >> 16), double(coverage), 1.0) << x << ", " << y;
            inked += coverage != 0;
        }
    EXPECT_GT(inked, 20u);
}

} // namespace
