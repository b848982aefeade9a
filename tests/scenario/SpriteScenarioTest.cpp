// A packed game whose one instance wears a sprite started headless on the
// GL device: the instance's frame, a trimmed part of a texture page, shows in
// the back buffer at the instance's position less the origin, texel by
// texel. Skipped where no GL context can be made.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/Sprite.h"
#include "core/CompiledCode.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"
#include "platform/Clock.h"
#include "platform/gfx/GLDevice.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

void RoomCreate(CInstance*, CInstance*) {}
CodeTableEntry g_CodeTable[] = {{"qbl_Room_rShow_Create", RoomCreate, nullptr}};

// An 8 x 8 page whose texel (x, y) has red x * 30, green y * 30 and blue 200.
std::vector<uint8_t> Page()
{
    std::vector<uint8_t> page = texturetest::RawBlock(8, 8, 0, {});
    for (uint8_t y = 0; y < 8; ++y)
        for (uint8_t x = 0; x < 8; ++x)
            page.insert(page.end(), {uint8_t(x * 30), uint8_t(y * 30), 200, 255});
    return page;
}

// The frame is 6 x 5 with origin (2, 2); its stored part is the page's 4 x 3
// texels at (3, 2), placed at (1, 1) inside the frame.
pack::Game ShowGame()
{
    pack::Game game;
    game.header.gameName = "show";
    game.textures = {pack::Texture{0, Page()}};
    game.texturePageEntries = {pack::TexturePageEntry{.sourceX = 3,
                                                      .sourceY = 2,
                                                      .sourceWidth = 4,
                                                      .sourceHeight = 3,
                                                      .targetX = 1,
                                                      .targetY = 1,
                                                      .targetWidth = 4,
                                                      .targetHeight = 3,
                                                      .fullWidth = 6,
                                                      .fullHeight = 5,
                                                      .page = 0}};
    game.sprites = {
        pack::Sprite{.name = "sShow", .width = 6, .height = 5, .xOrigin = 2, .yOrigin = 2, .frames = {0}}};
    game.objects = {pack::Object{.name = "oShow", .sprite = 0}};
    game.rooms = {pack::Room{.name = "rShow",
                             .creationCode = 0,
                             .instances = {pack::RoomInstance{.x = 50, .y = 40, .object = 0, .id = 100001}}}};
    return game;
}

class SpriteScenarioTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        UseCodeTable(g_CodeTable);
    }
    void TearDown() override
    {
        g_Running = false;
        Sprite_Init();
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        PackedGameTest::TearDown();
    }

    ScopedFakeClock clock_{0};
};

TEST_F(SpriteScenarioTest, AnInstanceShowsItsSpriteFrameAtItsPosition)
{
    Write(pack::PackGame(ShowGame()));
    GR_SetDriverFactory(gfx::CreateGLDriver);
    const bool started = StartUp();
    if (dynamic_cast<gfx::GLDevice*>(GR_D3DDevice()) == nullptr)
        GTEST_SKIP() << "no headless OpenGL 3.3 context";
    ASSERT_TRUE(started);
    CInstance* shown = g_RunRoom->active.head;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->sprite_index, 0);

    // The draw pass of this frame: every active instance's sprite.
    GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    for (CInstance* inst = g_RunRoom->active.head; inst != nullptr; inst = inst->next)
        Sprite_Data(inst->sprite_index)
            ->SpriteDraw(int32_t(inst->image_index), inst->x, inst->y, inst->image_xscale, inst->image_yscale,
                         inst->image_angle, uint32_t(inst->image_blend), inst->image_alpha);
    ASSERT_TRUE(End_Frame(false));

    uint32_t width = 0;
    const std::vector<uint32_t> pixels = graphicstest::BackBufferPixels(&width);
    auto at = [&](int x, int y) { return pixels[size_t(y) * width + size_t(x)]; };
    // Frame pixel (1, 1) lands on room (50 - 2 + 1, 40 - 2 + 1).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint32_t texel =
                0xFF000000u | uint32_t((3 + x) * 30) << 16 | uint32_t((2 + y) * 30) << 8 | 200;
            EXPECT_EQ(at(49 + x, 39 + y), texel) << x << ", " << y;
        }
    // The trimmed border of the frame stays clear.
    for (auto [x, y] : {std::pair{48, 39}, std::pair{53, 39}, std::pair{49, 38}, std::pair{49, 42}})
        EXPECT_EQ(at(x, y), 0xFF000000u) << x << ", " << y;
}

} // namespace
