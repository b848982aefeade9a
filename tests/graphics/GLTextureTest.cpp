// A RAW texture page drawn 1:1 through the quad writers on the headless GL
// device shows its texels in the back buffer, each on its own pixel.
// Skipped where no GL context can be made.

#include <gtest/gtest.h>

#include <vector>

#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TexturedQuads.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"

namespace
{

constexpr uint32_t kWidth = 64, kHeight = 48;

class GLTextureTest : public graphicstest::HeadlessGLTest<kWidth, kHeight>
{
  protected:
    void TearDown() override
    {
        GR_Texture_ClearTable();
        HeadlessGLTest::TearDown();
    }
};

TEST_F(GLTextureTest, ARawPageDrawnOneToOneShowsItsTexels)
{
    // 3 x 2 texels, RGBA as stored: red, green, blue / white, grey, yellow.
    const uint8_t stored[6][4] = {{255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},
                                  {255, 255, 255, 255}, {128, 128, 128, 255}, {255, 255, 0, 255}};
    std::vector<uint8_t> page = texturetest::RawBlock(3, 2, 0, {});
    for (const auto& texel : stored)
        page.insert(page.end(), texel, texel + 4);
    const int32_t id = GR_Texture_CreateFromPage(page.data(), page.size());
    TexturePageEntry entry{.sourceWidth = 3,
                           .sourceHeight = 2,
                           .targetWidth = 3,
                           .targetHeight = 2,
                           .fullWidth = 3,
                           .fullHeight = 2,
                           .texture = int16_t(id)};

    ASSERT_TRUE(Start_Frame());
    GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(GR_TPE_Draw(&entry, 10, 20));
    ASSERT_TRUE(End_Frame(false));

    const std::vector<uint32_t> pixels = BackBuffer();
    const uint32_t expected[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                  0xFFFFFFFFu, 0xFF808080u, 0xFFFFFF00u};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(pixels[size_t{20 + y} * kWidth + 10 + x], expected[y * 3 + x]) << x << ", " << y;
    EXPECT_EQ(pixels[size_t{20} * kWidth + 13], 0xFF000000u);
    EXPECT_EQ(pixels[size_t{22} * kWidth + 10], 0xFF000000u);
    EXPECT_EQ(pixels[size_t{19} * kWidth + 10], 0xFF000000u);
}

} // namespace
