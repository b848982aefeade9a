// Surfaces, clears, the application surface and screen saves on the headless
// GL device made by the graphics start-up. Skipped where no GL context can be
// made.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/MemoryManager.h"
#include "graphics/AppSurface.h"
#include "graphics/Clear.h"
#include "graphics/DisplayFunctions.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageDecode.h"
#include "graphics/PixelTransfer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureRecord.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/GameFolders.h"

namespace
{

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u; // script colours, opaque
constexpr uint32_t kRedARGB = 0xFFFF0000u, kGreenARGB = 0xFF00FF00u, kBlueARGB = 0xFF0000FFu;

class GLSurfaceTest : public graphicstest::HeadlessGLTest<64, 48>
{
  protected:
    void SetUp() override
    {
        HeadlessGLTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(Start_Frame());
        GR_Clear(kBlue, 1.0f, 0, kClearTarget);
    }

    uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[size_t(y) * 64 + x];
    }
};

TEST_F(GLSurfaceTest, AClearInsideAViewportLeavesTheOutsideUntouched)
{
    GR_SetViewport(10, 8, 20, 16);
    GR_Clear(kRed, 1.0f, 0, kClearTarget);
    GraphicsFlush();
    const std::vector<uint32_t> pixels = BackBuffer();
    EXPECT_EQ(At(pixels, 10, 8), kRedARGB);
    EXPECT_EQ(At(pixels, 29, 23), kRedARGB);
    EXPECT_EQ(At(pixels, 9, 8), kBlueARGB);
    EXPECT_EQ(At(pixels, 30, 23), kBlueARGB);
    EXPECT_EQ(At(pixels, 10, 24), kBlueARGB);
}

TEST_F(GLSurfaceTest, ASurfaceDrawnIntoIsDrawnStretchedAndReadBack)
{
    const int32_t id = Surface_Create(4, 4, -1);
    ASSERT_TRUE(Surface_SetTarget(0, id));
    GR_Clear(kGreen, 1.0f, 0, kClearTarget);
    ASSERT_TRUE(Surface_ResetTarget());
    Surface_DrawStretched(id, 8, 8, 16, 16, 0xFFFFFF, 1.0f);
    GraphicsFlush();
    const std::vector<uint32_t> pixels = BackBuffer();
    EXPECT_EQ(At(pixels, 8, 8), kGreenARGB);
    EXPECT_EQ(At(pixels, 23, 23), kGreenARGB);
    EXPECT_EQ(At(pixels, 7, 8), kBlueARGB);
    EXPECT_EQ(At(pixels, 24, 23), kBlueARGB);
    uint8_t* read = GR_D3DTexture_ReadPixels(Surface_GetTexture(id), 3, 3, 2, 2);
    ASSERT_NE(read, nullptr);
    uint32_t corner = 0, outside = 0;
    std::memcpy(&corner, read, 4);
    std::memcpy(&outside, read + 4, 4);
    MemoryManager::Free(read);
    EXPECT_EQ(corner, kGreenARGB);
    EXPECT_EQ(outside, 0u);
}

// A surface is drawn into, drawn into itself while it is the target (which
// samples it as it was when first drawn with there), drawn into again and
// then shown; answers every pixel of the back buffer and whether the surface
// was drawn into its own texture.
std::vector<uint32_t> ShowASurfaceDrawnIntoItself(uint32_t multiSample, bool* drawnIntoItsTexture)
{
    g_GraphicsDevice.multiSampleType = multiSample;
    const int32_t id = Surface_Create(16, 16, -1);
    g_GraphicsDevice.multiSampleType = 0;
    D3DTextureRecord* record = GR_Texture_Get(Surface_GetTexture(id));
    gfx::Surface* level = nullptr;
    record->texture->GetSurfaceLevel(0, &level);
    *drawnIntoItsTexture = level == record->surface;
    level->Release();
    EXPECT_TRUE(Surface_SetTarget(0, id));
    GR_Clear(kGreen, 1.0f, 0, kClearTarget);
    Surface_DrawStretched(id, 8, 0, 8, 8, 0xFFFFFF, 1.0f);
    GR_SetViewport(0, 8, 8, 8);
    GR_Clear(kRed, 1.0f, 0, kClearTarget);
    GR_SetViewport(0, 0, 16, 16);
    Surface_DrawStretched(id, 8, 8, 8, 8, 0xFFFFFF, 1.0f);
    EXPECT_TRUE(Surface_ResetTarget());
    Surface_DrawStretched(id, 0, 0, 64, 48, 0xFFFFFF, 1.0f);
    GraphicsFlush();
    Surface_Free(id, true);
    return graphicstest::BackBufferPixels();
}

TEST_F(GLSurfaceTest, ASurfaceDrawnIntoItsOwnTextureShowsWhatASeparateTargetWould)
{
    bool direct = false, separate = true;
    const std::vector<uint32_t> expected = ShowASurfaceDrawnIntoItself(2, &separate);
    const std::vector<uint32_t> shown = ShowASurfaceDrawnIntoItself(0, &direct);
    EXPECT_FALSE(separate);
    EXPECT_TRUE(direct);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], expected[i]) << "pixel " << i % 64 << ", " << i / 64;
    // Sampled while it was the target, the surface shows what it held then
    // (all green) until it is next made a target: not the red drawn since.
    EXPECT_EQ(At(shown, 4, 36), kGreenARGB);
}

TEST_F(GLSurfaceTest, LetterboxBarsKeepWhatTheBackBufferHeld)
{
    g_GraphicsDevice.surfaceWidth = g_GraphicsDevice.surfaceHeight = 32;
    g_GraphicsDevice.surfaceInUse = true;
    AppSurface_Prepare();
    ASSERT_TRUE(Surface_SetTarget(0, ApplicationSurface));
    GR_Clear(kRed, 1.0f, 0, kClearTarget);
    ASSERT_TRUE(Surface_ResetTarget());
    // A square surface in a 64 x 48 window: 48 wide at x 8.
    Surface_DrawAppSurface(ApplicationSurface, 0, 0, 64, 48, true, true);
    const std::vector<uint32_t> pixels = BackBuffer();
    EXPECT_EQ(At(pixels, 7, 24), kBlueARGB);
    EXPECT_EQ(At(pixels, 8, 0), kRedARGB);
    EXPECT_EQ(At(pixels, 55, 47), kRedARGB);
    EXPECT_EQ(At(pixels, 56, 24), kBlueARGB);
}

// The application surface shown texel for texel is copied into the back
// buffer: the copy must leave exactly the pixels the drawn quad leaves, for
// texels of every alpha. Post Draw may leave another projection, view or
// viewport behind: the quad drawn then is moved, scaled or clipped, and no
// copy may stand in for it.
TEST_F(GLSurfaceTest, ASurfaceShowsThePixelsItsDrawnQuadWouldLeave)
{
    constexpr int32_t kWidth = 32, kHeight = 24, kX = 8, kY = 16;
    g_GraphicsDevice.surfaceWidth = kWidth;
    g_GraphicsDevice.surfaceHeight = kHeight;
    g_GraphicsDevice.surfaceInUse = true;
    AppSurface_Prepare();
    std::vector<uint32_t> texels(size_t{kWidth} * kHeight);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint32_t(i * 2654435761u) ^ uint32_t(i << 24);
    GR_D3DTexture_WritePixels(reinterpret_cast<const uint8_t*>(texels.data()),
                              Surface_GetTexture(ApplicationSurface), 0, 0, kWidth, kHeight);
    const auto show = [&](bool statesOff)
    {
        GR_Clear(kBlue, 1.0f, 0, kClearTarget);
        Surface_DrawAppSurface(ApplicationSurface, kX, kY, kWidth, kHeight, false, statesOff);
        return BackBuffer();
    };
    const auto backBufferArea = []
    {
        GR_SetViewport(0, 0, 64, 48);
        GR_SetProjection2D(0, 0, 64, 48, 0);
    };
    struct Case
    {
        const char* name;
        void (*change)();
        bool copied;
    };
    const Case cases[] = {
        {"the back buffer's own area", [] {}, true},
        {"an orthographic projection of a quarter", [] { GR_SetProjectionOrtho(0, 0, 32, 24, 0); }, false},
        {"the area moved", [] { GR_SetProjection2D(4, 0, 64, 48, 0); }, false},
        {"the area turned", [] { GR_SetProjection2D(0, 0, 64, 48, 180); }, false},
        {"a smaller viewport", [] { GR_SetViewport(0, 0, 32, 24); }, false},
        {"the area of a smaller viewport, the surface clipped",
         []
         {
             GR_SetViewport(0, 0, 32, 24);
             GR_SetProjection2D(0, 0, 32, 24, 0);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        backBufferArea();
        c.change();
        GR_SetAlphaBlendEnable(1);
        // A copy binds no texture; the quad binds the surface's.
        GR_D3D_SetTexture(0, nullptr);
        const uint32_t bindings = GR_D3D_TextureChanges();
        const std::vector<uint32_t> shown = show(true);
        EXPECT_EQ(GR_D3D_TextureChanges() == bindings, c.copied);
        // The reference: drawn with the block's own states, blending off.
        GR_SetAlphaBlendEnable(0);
        const std::vector<uint32_t> drawn = show(false);
        ASSERT_EQ(shown.size(), drawn.size());
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], drawn[i]) << "pixel " << i % 64 << ", " << i / 64;
        if (c.copied)
        {
            EXPECT_EQ(At(shown, kX, kY), texels[0]);
            EXPECT_EQ(At(shown, kX + kWidth - 1, kY + kHeight - 1), texels.back());
            EXPECT_EQ(At(shown, kX - 1, kY), kBlueARGB);
        }
    }
    backBufferArea();
}

TEST_F(GLSurfaceTest, AScreenSaveDecodesToTheDrawnPixels)
{
    const GameFolders folders;
    GR_SetViewport(4, 4, 8, 8);
    GR_Clear(0x80000000u | kGreen, 1.0f, 0, kClearTarget); // a half-transparent clear is saved opaque
    GraphicsFlush();
    const std::vector<uint32_t> drawn = BackBuffer();
    CallBuiltIn(F_ScreenSave, {HeldValue("screen.png")});
    std::ifstream in(folders.save + "screen.png", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    DecodedImage image;
    ASSERT_TRUE(Image_Decode(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 48u);
    for (size_t i = 0; i < drawn.size(); ++i)
        ASSERT_EQ(image.pixels[i], drawn[i] | 0xFF000000u) << i;
    EXPECT_EQ(image.pixels[5 * 64 + 5], kGreenARGB);
}

} // namespace
