// Sprite drawing on the recording device: radius culling against the cull
// rectangle with the scales, the cases that skip it (3-D mode, an
// orthographic projection of the game's), and vertex words equal to those
// of the quad writer each operation hands its frame to.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/Sprite.h"
#include "core/Console.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Transform.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/CapturingConsole.h"

namespace
{

constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

class SpriteDrawTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        texture_ = GR_Texture_Create(100, 60, false);
        for (int i = 0; i < 5; ++i)
        {
            entries_[i] = TexturePageEntry{.sourceX = int16_t(i * 10),
                                           .sourceWidth = 10,
                                           .sourceHeight = 20,
                                           .targetX = 3,
                                           .targetY = 4,
                                           .targetWidth = 10,
                                           .targetHeight = 20,
                                           .fullWidth = 64,
                                           .fullHeight = 59,
                                           .texture = int16_t(texture_)};
            sprite_.pageEntries.push_back(&entries_[i]);
        }
        // 64 x 59 with origin (32, 29): radius 44.
        sprite_.width = 64;
        sprite_.height = 59;
        sprite_.xOrigin = 32;
        sprite_.yOrigin = 29;
        sprite_.frameCount = 5;
        sprite_.name = "sDraw";
        sprite_.ComputeRadius();
        g_Transform.cullRect = IntRect{0, 0, 640, 480};
        g_Transform.viewDirty = false;
    }

    std::vector<VertexPCT> Drawn() { return graphicstest::DrawnVertices(*device_); }

    static bool Same(const std::vector<VertexPCT>& a, const std::vector<VertexPCT>& b)
    {
        return !a.empty() && a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
    }

    int32_t texture_ = -1;
    TexturePageEntry entries_[5];
    CSprite sprite_;
};

TEST_F(SpriteDrawTest, SpritesBeyondTheirRadiusFromTheCullRectangleAreSkipped)
{
    enum Operation
    {
        kDraw,
        kSimple
    };
    struct Case
    {
        const char* what;
        Operation operation;
        float x, y, xscale, yscale;
        bool in3D, noCull;
        bool drawn;
    };
    const Case cases[] = {
        {"45 left of the rectangle", kDraw, -45, 100, 1, 1, false, false, false},
        {"44 left of the rectangle", kDraw, -44, 100, 1, 1, false, false, true},
        {"45 right of it", kDraw, 685, 100, 1, 1, false, false, false},
        {"44 below it", kDraw, 100, 524, 1, 1, false, false, true},
        {"45 above it", kDraw, 100, -45, 1, 1, false, false, false},
        {"scale -2 reaches 88", kDraw, -88, 100, -2, 1, false, false, true},
        {"scale -2 not 89", kDraw, -89, 100, -2, 1, false, false, false},
        {"the larger scale counts", kDraw, -88, 100, 1, 2, false, false, true},
        {"3-D mode draws everything", kDraw, -200, 100, 1, 1, true, false, true},
        {"the game's projection draws everything", kDraw, -200, 100, 1, 1, false, true, true},
        {"unscaled form, 44 left", kSimple, -44, 100, 1, 1, false, false, true},
        {"unscaled form, 45 left", kSimple, -45, 100, 1, 1, false, false, false},
        {"unscaled form culls in 3-D mode", kSimple, -45, 100, 1, 1, true, false, false},
        {"unscaled form under the game's projection", kSimple, -200, 100, 1, 1, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Transform.in3DMode = c.in3D;
        GR_NoCull = c.noCull;
        if (c.operation == kDraw)
            sprite_.SpriteDraw(0, c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, 1);
        else
            sprite_.SpriteDrawSimple(0, c.x, c.y);
        EXPECT_EQ(Drawn().size(), c.drawn ? 6u : 0u);
    }
    g_Transform.in3DMode = false;
    GR_NoCull = false;
}

TEST_F(SpriteDrawTest, FramesWrapAndReachTheQuadWritersUnchanged)
{
    sprite_.SpriteDraw(-1, 50, 60, 2, 1.5f, 30, 0x123456, 0.5f);
    const std::vector<VertexPCT> drawn = Drawn();
    GR_TPE_DrawExt(&entries_[4], 32, 29, 50, 60, 2, 1.5f, 30 * kRadiansPerDegree, 0x123456, 0.5f);
    EXPECT_TRUE(Same(drawn, Drawn()));

    sprite_.SpriteDrawSimple(9, 50, 60);
    const std::vector<VertexPCT> simple = Drawn();
    GR_TPE_Draw(&entries_[4], 18, 31);
    EXPECT_TRUE(Same(simple, Drawn()));

    sprite_.DrawStretched(6, 10, 20, 128, 29.5f, 0xFF, 1);
    const std::vector<VertexPCT> stretched = Drawn();
    GR_TPE_DrawExt(&entries_[1], 0, 0, 10, 20, 2, 0.5f, 0, 0xFF, 1);
    EXPECT_TRUE(Same(stretched, Drawn()));
    sprite_.DrawStretched(6, 10, 20, 0, 29.5f, 0xFF, 1);
    EXPECT_TRUE(Drawn().empty());

    sprite_.DrawGeneral(2, 1, 2, 30, 40, 70, 80, 1, -1, 45, 1, 2, 3, 4, 0.25f);
    const std::vector<VertexPCT> general = Drawn();
    GR_TPE_DrawGeneral(&entries_[2], 1, 2, 30, 40, 70, 80, 1, -1, 45 * kRadiansPerDegree, 1, 2, 3, 4, 0.25f);
    EXPECT_TRUE(Same(general, Drawn()));
    sprite_.DrawGeneral(2, 1, 2, 30, 40, -45, 80, 1, 1, 0, 1, 2, 3, 4, 1);
    EXPECT_TRUE(Drawn().empty());

    // A sprite with texture ids only draws through the texture writer.
    CSprite textured;
    textured.width = 100;
    textured.height = 60;
    textured.frameCount = 1;
    textured.textureIds = {texture_};
    textured.ComputeRadius();
    textured.SpriteDraw(3, 40, 30, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<VertexPCT> byTexture = Drawn();
    GR_Texture_DrawExt(texture_, 0, 0, 40, 30, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Same(byTexture, Drawn()));
    textured.textureIds.clear(); // nothing for the frame
}

TEST_F(SpriteDrawTest, OnlyBitmapFramesDrawAndARefusedFrameIsLogged)
{
    ConsoleCapture log(g_RunnerLog);
    sprite_.pageEntries[3] = nullptr;
    sprite_.SpriteDraw(3, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(log.text, "Error attempting to draw sprite sDraw\n");

    log.Clear();
    for (int32_t kind : {SPRITE_KIND_VECTOR, SPRITE_KIND_SKELETON})
    {
        sprite_.kind = kind;
        sprite_.SpriteDraw(0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
        sprite_.SpriteDrawSimple(0, 100, 100);
        sprite_.DrawPart(0, 0, 0, 10, 10, 100, 100, 1, 1, 0xFFFFFF, 1);
        EXPECT_TRUE(Drawn().empty()) << kind;
    }
    sprite_.kind = SPRITE_KIND_BITMAP;
    sprite_.frameCount = 0;
    sprite_.SpriteDraw(0, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(log.text.empty());
}

} // namespace
