// A packed game drawn by the room draw pass through two views side by side,
// the left one following an instance: a tiled background, instances at
// several depths (one with its own Draw event, one scaled and rotated),
// tiles at depths between them, and a foreground. On the recording device
// the images drawn come in the expected order in each view; on the headless
// GL device chosen pixels of the back buffer show each thing over what lies
// deeper. Every image is one solid 8 x 8 block of one texture page.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "assets/Background.h"
#include "assets/Sprite.h"
#include "core/CompiledCode.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Vertex.h"
#include "platform/Clock.h"
#include "platform/gfx/GLDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "scene/RoomDraw.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/Backgrounds.h"
#include "tools/pack/GameData.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

// The blocks of the page, left to right, and their colours (ARGB).
enum Block
{
    kBack,
    kTile,
    kSprite,
    kFore,
    kBlocks
};
constexpr uint32_t kBlockColour[kBlocks] = {0xFFC00000u, 0xFF00C000u, 0xFF0000C0u, 0xFFC0C000u};
const char* const kBlockName[kBlocks] = {"background", "tile", "instance", "foreground"};
constexpr uint32_t kBlockEdge = 8, kPageWidth = kBlockEdge * kBlocks;

void DrawOwnSprite(CInstance* self, CInstance*)
{
    Sprite_Data(self->sprite_index)->SpriteDrawSimple(int32_t(self->image_index), self->x, self->y);
}
void RoomCreate(CInstance*, CInstance*) {}
CodeTableEntry g_CodeTable[] = {{"qbl_Room_rViews_Create", RoomCreate, nullptr},
                                {"qbl_Object_oDrawer_Draw_0", DrawOwnSprite, nullptr}};

std::vector<uint8_t> Page()
{
    std::vector<uint8_t> page = texturetest::RawBlock(kPageWidth, kBlockEdge, 0, {});
    for (uint32_t y = 0; y < kBlockEdge; ++y)
        for (uint32_t x = 0; x < kPageWidth; ++x)
        {
            const uint32_t c = kBlockColour[x / kBlockEdge];
            page.insert(page.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
        }
    return page;
}

pack::TexturePageEntry BlockEntry(uint16_t block)
{
    const auto edge = uint16_t(kBlockEdge);
    return pack::TexturePageEntry{.sourceX = uint16_t(block * edge),
                                  .sourceWidth = edge,
                                  .sourceHeight = edge,
                                  .targetWidth = edge,
                                  .targetHeight = edge,
                                  .fullWidth = edge,
                                  .fullHeight = edge,
                                  .page = 0};
}

// Room 1000 x 480; view 0 (port 0..320) follows the hero at x 500 and so
// shows room x 212..532; view 1 (port 320..640) shows room x 0..320. Depths,
// deepest first: the drawer 10, a tile 5, the hero 0, a tile -5, the turned
// instance -10, then the foreground.
pack::Game ViewsGame()
{
    pack::Game game;
    game.header.gameName = "views";
    game.textures = {pack::Texture{0, Page()}};
    game.texturePageEntries = {BlockEntry(kBack), BlockEntry(kTile), BlockEntry(kSprite), BlockEntry(kFore)};
    game.customChunks["BGND"] = pack::Backgrounds({pack::Background{.name = "bBack", .pageEntry = kBack},
                                                   pack::Background{.name = "bTiles", .pageEntry = kTile},
                                                   pack::Background{.name = "bFore", .pageEntry = kFore}});
    game.sprites = {pack::Sprite{
        .name = "sBlock", .width = 8, .height = 8, .xOrigin = 4, .yOrigin = 4, .frames = {kSprite}}};
    pack::Object drawer{.name = "oDrawer", .sprite = 0, .depth = 10};
    drawer.events[8] = {{0, 1}};
    game.objects = {pack::Object{.name = "oHero", .sprite = 0, .depth = 0}, drawer,
                    pack::Object{.name = "oTurned", .sprite = 0, .depth = -10}};
    pack::Room room{.name = "rViews", .width = 1000, .height = 480, .creationCode = 0, .viewsEnabled = true};
    room.backgrounds = {pack::RoomBackground{.visible = true, .background = 0},
                        pack::RoomBackground{.visible = true,
                                             .foreground = true,
                                             .background = 2,
                                             .x = 268,
                                             .y = 304,
                                             .htiled = false,
                                             .vtiled = false}};
    room.views = {pack::RoomView{.enabled = true, .wview = 320, .wport = 320, .object = 0},
                  pack::RoomView{.enabled = true, .wview = 320, .xport = 320, .wport = 320}};
    room.instances = {
        pack::RoomInstance{.x = 500, .y = 100, .object = 0, .id = 100001},
        pack::RoomInstance{.x = 240, .y = 200, .object = 1, .id = 100002},
        pack::RoomInstance{
            .x = 264, .y = 300, .object = 2, .id = 100003, .xscale = 2, .yscale = 2, .angle = 90}};
    room.tiles = {pack::RoomTile{.x = 240,
                                 .y = 200,
                                 .background = 1,
                                 .width = 8,
                                 .height = 8,
                                 .depth = 5,
                                 .id = 10000001,
                                 .xscale = 0.5f,
                                 .yscale = 0.5f},
                  pack::RoomTile{.x = 264,
                                 .y = 300,
                                 .background = 1,
                                 .width = 8,
                                 .height = 8,
                                 .depth = -5,
                                 .id = 10000002,
                                 .xscale = 3,
                                 .yscale = 3}};
    game.rooms = {room};
    return game;
}

class RoomDrawScenarioTest : public packedtest::PackedGameTest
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
        Background_Init();
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        PackedGameTest::TearDown();
    }

    // Starts the game and flies a few frames, then draws one more frame
    // whose scene is left unpresented.
    void FlyAndDraw()
    {
        EnterMainLoop();
        MainLoop_RunFrames(3);
        if (auto* recording = dynamic_cast<gfx::RecordingDevice*>(GR_D3DDevice())) recording->ClearLog();
        ASSERT_TRUE(Start_Frame());
        DrawRoom();
        ASSERT_TRUE(End_Frame(false));
    }

    ScopedFakeClock clock_{0};
};

// The block of the page a triangle samples (by its texture coordinates' centre).
int BlockOf(const VertexPCT* triangle)
{
    const float u = (triangle[0].u + triangle[1].u + triangle[2].u) / 3;
    return int(u * float(kBlocks));
}

TEST_F(RoomDrawScenarioTest, TheRecordedDrawOrderFollowsTheDepthsInEachView)
{
    Write(pack::PackGame(ViewsGame()));
    ASSERT_TRUE(StartUp());
    auto* device = dynamic_cast<gfx::RecordingDevice*>(GR_D3DDevice());
    ASSERT_NE(device, nullptr);
    FlyAndDraw();
    EXPECT_EQ(g_RunRoom->views[0].xview, 212);

    // Each view draws into the application surface; the surface's own quad
    // comes after both and is left out.
    const std::vector<const gfx::RecordedCall*> draws = device->CallsStartingWith("DrawPrimitive");
    ASSERT_FALSE(draws.empty());
    const std::string page = draws.front()->texture; // the first view's background
    std::vector<std::string> drawn;
    for (const gfx::RecordedCall* draw : draws)
    {
        if (draw->stride != sizeof(VertexPCT) || draw->texture != page) continue;
        std::vector<VertexPCT> vertices(draw->vertices.size() / sizeof(VertexPCT));
        std::memcpy(vertices.data(), draw->vertices.data(), vertices.size() * sizeof(VertexPCT));
        for (size_t i = 0; i + 3 <= vertices.size(); i += 3)
        {
            const int block = BlockOf(&vertices[i]);
            if (block < 0 || block >= kBlocks) continue;
            const std::string name = kBlockName[block];
            if (drawn.empty() || drawn.back() != name) drawn.push_back(name);
        }
        if (!drawn.empty() && drawn.back() == "foreground") drawn.push_back("|");
    }
    // Sprites drawn into a surface are not culled, so the hero (x 500) is
    // drawn in view 1 too, off its port.
    const std::vector<std::string> inEachView = {"background", "instance", "tile",       "instance",
                                                 "tile",       "instance", "foreground", "|"};
    std::vector<std::string> expected = inEachView;
    expected.insert(expected.end(), inEachView.begin(), inEachView.end());
    EXPECT_EQ(drawn, expected);
}

TEST_F(RoomDrawScenarioTest, EachPortShowsTheRoomInDepthOrder)
{
#ifdef QB_SANITIZE
    // The leak checker's thread crashes now and then at this process's exit
    // ("Tracer caught signal 11") after the test itself has passed; the
    // recorded-order test above runs the same room in the checked build.
    GTEST_SKIP() << "the leak checker fails at this process's exit now and then";
#endif
    Write(pack::PackGame(ViewsGame()));
    GR_SetDriverFactory(gfx::CreateGLDriver);
    const bool started = StartUp();
    if (dynamic_cast<gfx::GLDevice*>(GR_D3DDevice()) == nullptr)
        GTEST_SKIP() << "no headless OpenGL 3.3 context";
    ASSERT_TRUE(started);
    FlyAndDraw();

    uint32_t width = 0;
    const std::vector<uint32_t> pixels = graphicstest::BackBufferPixels(&width);
    // Room position (x, y) in a port that starts at portX showing room x from viewX.
    auto at = [&](int portX, int viewX, int x, int y)
    { return pixels[size_t(y) * width + size_t(portX + x - viewX)]; };
    const struct
    {
        const char* what;
        int x, y;
        Block shown;
    } spots[] = {
        {"the background away from everything", 300, 20, kBack},
        {"the small tile over the drawer's sprite", 241, 201, kTile},
        {"the drawer's sprite beside the small tile", 237, 197, kSprite},
        {"the turned, scaled instance alone", 258, 294, kSprite},
        {"the turned, scaled instance over the big tile", 265, 301, kSprite},
        {"the big tile beyond the instance", 284, 318, kTile},
        {"the foreground over the instance", 270, 306, kFore},
    };
    for (const auto& s : spots)
    {
        EXPECT_EQ(at(0, 212, s.x, s.y), kBlockColour[s.shown]) << "left port: " << s.what;
        EXPECT_EQ(at(320, 0, s.x, s.y), kBlockColour[s.shown]) << "right port: " << s.what;
    }
    EXPECT_EQ(at(0, 212, 502, 102), kBlockColour[kSprite]) << "the followed hero in the left port";
}

} // namespace
