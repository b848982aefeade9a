// Backgrounds drawn through their built-ins: a game background hands its page
// entry to the page-entry quad writers and a run-time one its texture to the
// texture writers, with the same vertices those writers make; missing
// backgrounds are reported and draw nothing; the texture getters. On the
// headless GL device a tiled background fills the view and tiles show their
// source part at their place.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "assets/Background.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptArray.h"
#include "graphics/Bitmap.h"
#include "graphics/Clear.h"
#include "graphics/FrameDraw.h"
#include "graphics/PixelTransfer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureValue.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Transform.h"
#include "scene/BackgroundFunctions.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "world/Room.h"

namespace
{

// The built-ins take angles in degrees and the quad writers take radians. Expected vertices are
// compared byte for byte, so this factor has to give exactly the float the built-ins arrive at.
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// Two backgrounds stand ready for the tests: index 0 is a game background drawing from entry_, and
// index 1 is a run-time one that owns a texture and has no page entry. Most tests call a built-in,
// take its vertices, then make the matching writer call by hand and compare.
class BackgroundDrawTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        // The device has to be in place before the page texture and the run-time background are
        // made further down, as both create textures.
        device_ = graphicstest::InstallRecordingDevice();
        // Emptying the table makes the two backgrounds added below land on indices 0 and 1, which
        // the tests pass as literals.
        Background_Init();
        Function_Free();
        InitFunctions_Backgrounds();
        page_ = GR_Texture_Create(64, 32, false);
        // The stored part is 10 x 6 at (8, 4) on the page and sits at (2, 3) in a 20 x 12 frame,
        // leaving margins of 2 on the left, 8 on the right and 3 above and below. Stored and full
        // size differ on purpose, so a mix-up of the two shows.
        entry_ = TexturePageEntry{.sourceX = 8,
                                  .sourceY = 4,
                                  .sourceWidth = 10,
                                  .sourceHeight = 6,
                                  .targetX = 2,
                                  .targetY = 3,
                                  .targetWidth = 10,
                                  .targetHeight = 6,
                                  .fullWidth = 20,
                                  .fullHeight = 12,
                                  .texture = int16_t(page_)};
        CBackground* game = Background_Data(Background_AddEmpty());
        // The background only points at the fixture's entry, so a test that edits entry_ changes
        // this background too, and entry_ must outlive its use.
        game->pageEntry = &entry_;
        game->width = 20;
        game->height = 12;
        Background_Data(Background_AddEmpty())->CreateFromColour(16, 8, 0x00FF00, true);
        g_Transform.viewRect = IntRect{0, 0, 320, 240};
    }
    void TearDown() override
    {
        // Backgrounds go first, while the device that made their textures is still installed.
        Background_Init();
        Function_Free();
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    // The comparisons work only if each call gives just the vertices drawn since the call before
    // it.
    std::vector<VertexPCT> Drawn() { return graphicstest::DrawnVertices(*device_); }
    // Two empty lists count as different, otherwise a built-in and a writer that both drew nothing
    // would pass. The bytes are compared, so even 0 and -0 would not match.
    static bool Same(const std::vector<VertexPCT>& a, const std::vector<VertexPCT>& b)
    {
        return !a.empty() && a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
    }

    gfx::RecordingDevice* device_ = nullptr;
    int32_t page_ = -1;
    TexturePageEntry entry_;
};

TEST_F(BackgroundDrawTest, EachKindReachesItsQuadWriterUnchanged)
{
    // Scale, angle, colour and alpha are all away from their defaults, so an argument that is
    // dropped or swapped changes the vertices.
    CallBuiltIn(F_DrawBackgroundExt, {0, 30, 40, 2, 0.5, 90, 0x123456, 0.25});
    const std::vector<VertexPCT> byEntry = Drawn();
    GR_TPE_DrawExt(&entry_, 0, 0, 30, 40, 2, 0.5f, 90 * kRadiansPerDegree, 0x123456, 0.25f);
    EXPECT_TRUE(Same(byEntry, Drawn()));

    // The stretch is turned into scales by the full size: 40 / 20 = 2 and 6 / 12 = 0.5. Dividing
    // by the stored 10 x 6 part would give 4 and 1 instead.
    CallBuiltIn(F_DrawBackgroundStretched, {0, 5, 6, 40, 6});
    const std::vector<VertexPCT> stretched = Drawn();
    GR_TPE_DrawExt(&entry_, 0, 0, 5, 6, 2, 0.5f, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Same(stretched, Drawn()));

    // The part form has no scale, angle, colour or alpha arguments; the writer call below spells
    // out what they amount to: 1, 1, 0, white and 1.
    CallBuiltIn(F_DrawBackgroundPart, {1, 2, 3, 4, 5, 6, 7});
    const std::vector<VertexPCT> part = Drawn();
    GR_Texture_DrawPart(Background_Data(1)->textureId, 2, 3, 4, 5, 6, 7, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Same(part, Drawn()));

    // Four different corner colours, 1 to 4, make a change in corner order visible.
    CallBuiltIn(F_DrawBackgroundGeneral, {1, 0, 0, 8, 8, 10, 10, 1, 1, 45, 1, 2, 3, 4, 0.5});
    const std::vector<VertexPCT> general = Drawn();
    GR_Texture_DrawGeneral(Background_Data(1)->textureId, 0, 0, 8, 8, 10, 10, 1, 1, 45 * kRadiansPerDegree, 1,
                           2, 3, 4, 0.5f);
    EXPECT_TRUE(Same(general, Drawn()));
}

TEST_F(BackgroundDrawTest, NothingIsDrawnForNoSizeOrNoBackground)
{
    const struct
    {
        const char* what;
        std::vector<HeldValue> args;
    } stretches[] = {{"width 0", {0, 5, 6, 0, 6}}, {"height -1", {0, 5, 6, 10, -1}}};
    for (const auto& c : stretches)
    {
        CallBuiltIn(F_DrawBackgroundStretched, c.args);
        EXPECT_TRUE(Drawn().empty()) << c.what;
    }
    // A size of zero or less is skipped quietly. This check must stay ahead of the calls below,
    // which do report a missing background.
    EXPECT_FALSE(Reported("non-existing"));

    // Only indices 0 and 1 exist, so 7 and 3 lie past the end and -1 lies before the start.
    CallBuiltIn(F_DrawBackground, {7, 0, 0});
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(Reported("Trying to draw non-existing background."));
    CallBuiltIn(F_DrawBackgroundTiled, {-1, 0, 0});
    EXPECT_TRUE(Reported("Trying to draw non-existing background."));
    CallBuiltIn(F_BackgroundGetTexture, {3});
    EXPECT_TRUE(Reported("Trying to get texture from non-existing background."));
}

TEST_F(BackgroundDrawTest, TextureGettersAnswerThePageEntryOrTheTexture)
{
    const HeldValue texture = CallBuiltIn(F_BackgroundGetTexture, {0});
    // For a game background the pointer field carries a value that resolves back to the page entry
    // itself, not to a copy of it.
    EXPECT_EQ(TextureValue_Resolve(reinterpret_cast<intptr_t>(texture.ptr)).entry, &entry_);
    const HeldValue own = CallBuiltIn(F_BackgroundGetTexture, {1});
    // With no page entry, the pointer field holds the plain texture index as a number, so it must
    // not be dereferenced.
    EXPECT_EQ(reinterpret_cast<intptr_t>(own.ptr), Background_Data(1)->textureId);

    const TextureEntry* page = GR_Texture_Entry(page_);
    const HeldValue uvs = CallBuiltIn(F_BackgroundGetUvs, {0});
    ASSERT_EQ(uvs.kind, VALUE_KIND_ARRAY);
    const ScriptValue* items = uvs.arr->rows[0].items;
    // Order is left, top, right, bottom. The far edges are source position plus source size, 8 +
    // 10 = 18 and 4 + 6 = 10. The scales are widened to double before multiplying because the
    // comparison below is exact.
    const double expected[] = {8 * double(page->uScale), 4 * double(page->vScale), 18 * double(page->uScale),
                               10 * double(page->vScale)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(items[i].real, expected[i]) << i;
    // A run-time background fills its own texture, so its corners are (0, 0) and (1, 1).
    const HeldValue whole = CallBuiltIn(F_BackgroundGetUvs, {1});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(whole.arr->rows[0].items[i].real, i < 2 ? 0 : 1) << i;
}

TEST_F(BackgroundDrawTest, ACopyOfAGameBackgroundHoldsItsFullImage)
{
    // The stored 10 x 6 part on the page is opaque blue.
    const std::vector<uint32_t> blue(60, 0xFF0000FFu);
    // The blue pixels go exactly where entry_ has its source part, so the copy has to read them
    // back from the page.
    GR_D3DTexture_WritePixels(reinterpret_cast<const uint8_t*>(blue.data()), page_, 8, 4, 10, 6);
    const int32_t copy = CallBuiltIn("background_duplicate", {0}).Real();
    ASSERT_TRUE(Background_Exists(copy));
    const CBackground* background = Background_Data(copy);
    // The copy owns its pixels and no longer refers to the page. Its bitmap has the full 20 x 12
    // size rather than the stored 10 x 6.
    ASSERT_NE(background->bitmap, nullptr);
    EXPECT_EQ(background->pageEntry, nullptr);
    EXPECT_EQ(background->bitmap->GetWidth(), 20);
    EXPECT_EQ(background->bitmap->GetHeight(), 12);
    const uint32_t* pixels = background->bitmap->GetData()->pixels;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // The stored part starts at the target offset (2, 3), covering x 2 to 11 and y 3 to 8.
            // Everything around it must be fully transparent zero.
            const bool stored = x >= 2 && x < 12 && y >= 3 && y < 9;
            ASSERT_EQ(pixels[y * 20 + x], stored ? 0xFF0000FFu : 0u) << x << ", " << y;
        }
}

TEST_F(BackgroundDrawTest, ACopyOfAGameBackgroundWithAFrameOfNoSizeKeepsDrawingFromItsEntry)
{
    // A zero width, a zero height and a negative width each leave no image to build, so every case
    // has to take the fallback.
    for (const auto& [fullWidth, fullHeight] : {std::pair{0, 12}, std::pair{20, 0}, std::pair{-4, 12}})
    {
        SCOPED_TRACE(::testing::Message() << fullWidth << " x " << fullHeight);
        // Background 0 points at entry_, so the change reaches it without being set again.
        entry_.fullWidth = int16_t(fullWidth);
        entry_.fullHeight = int16_t(fullHeight);
        const int32_t copy = CallBuiltIn("background_duplicate", {0}).Real();
        ASSERT_TRUE(Background_Exists(copy));
        // With no bitmap to make, the copy shares the very entry of its source and can still be
        // drawn.
        EXPECT_EQ(Background_Data(copy)->bitmap, nullptr);
        EXPECT_EQ(Background_Data(copy)->pageEntry, &entry_);
    }
}

constexpr uint32_t kWidth = 64, kHeight = 48;

// Here the pixels themselves are checked: frames are rendered on a headless device and read back
// from a 64 x 48 back buffer.
class BackgroundGLTest : public graphicstest::HeadlessGLTest<kWidth, kHeight>
{
  protected:
    void TearDown() override
    {
        // Backgrounds and then textures are dropped before the base class takes the device down.
        Background_Init();
        GR_Texture_ClearTable();
        HeadlessGLTest::TearDown();
    }

    // A 4 x 4 game background whose four 2 x 2 quarters are red, green, blue and white.
    void MakeQuartered()
    {
        std::vector<uint32_t> pixels(16);
        // Halving x and y picks the quarter: pixel (3, 1) gives 0 * 2 + 1 = 1, the green one.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                pixels[y * 4 + x] = kQuarters[(y / 2) * 2 + x / 2];
        const int32_t id =
            GR_Texture_CreateFromPixels(4, 4, reinterpret_cast<const uint8_t*>(pixels.data()), 64);
        // The stored part, its target and the full frame are all 4 x 4, so the image has no
        // transparent margin.
        entry_ = TexturePageEntry{.sourceWidth = 4,
                                  .sourceHeight = 4,
                                  .targetWidth = 4,
                                  .targetHeight = 4,
                                  .fullWidth = 4,
                                  .fullHeight = 4,
                                  .texture = int16_t(id)};
        // Tests draw Background_Data(0), which relies on the table being empty when this is
        // called.
        CBackground* background = Background_Data(Background_AddEmpty());
        background->pageEntry = &entry_;
        background->width = background->height = 4;
    }

    // Runs the draw between the start and end of one frame, over opaque black, and reads the back
    // buffer only after the frame has ended. The checks are EXPECT rather than ASSERT because
    // ASSERT can only be used in a function returning void.
    template <class Draw> std::vector<uint32_t> Frame(Draw draw)
    {
        EXPECT_TRUE(Start_Frame());
        GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF000000u, 1.0f, 0);
        draw();
        EXPECT_TRUE(End_Frame(false));
        return BackBuffer();
    }

    // Opaque colours as 0xAARRGGBB, left to right and then top to bottom.
    static constexpr uint32_t kQuarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    TexturePageEntry entry_;
};

TEST_F(BackgroundGLTest, ATiledBackgroundFillsTheView)
{
    MakeQuartered();
    // The view matches the back buffer, so tiles reaching its edges cover every pixel that is
    // checked.
    g_Transform.viewRect = IntRect{0, 0, int32_t(kWidth), int32_t(kHeight)};
    const std::vector<uint32_t> pixels =
        Frame([] { Background_Data(0)->DrawTiled(1, -3, 1, 1, true, true, 0, 0, 64, 48, 0xFFFFFF, 1); });
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            // Tiles start at (1, -3): pixel x lies (x - 1) mod 4 into its tile.
            const uint32_t tx = (x + 3) % 4, ty = (y + 3) % 4;
            ASSERT_EQ(pixels[size_t{y} * kWidth + x], kQuarters[(ty / 2) * 2 + tx / 2]) << x << ", " << y;
        }
}

TEST_F(BackgroundGLTest, TilesShowTheirSourcePartAtTheirPlace)
{
    MakeQuartered();
    std::vector<CTile> tiles(2);
    // Takes the green quarter, 2 x 2 at (2, 0) in the image, and puts it at (10, 20).
    tiles[0] = CTile{.x = 10, .y = 20, .background = 0, .left = 2, .top = 0, .width = 2, .height = 2};
    // Takes the lower half, blue then white, at double width: 4 x 2 becomes 8 x 2, with blue on x
    // 30 to 33 and white on x 34 to 37.
    tiles[1] =
        CTile{.x = 30, .y = 5, .background = 0, .left = 0, .top = 2, .width = 4, .height = 2, .xscale = 2};
    const std::vector<uint32_t> pixels = Frame(
        [&]
        {
            for (const CTile& t : tiles)
                Background_Data(t.background)
                    ->DrawPart(float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y,
                               t.xscale, t.yscale, uint32_t(t.blend), t.alpha);
        });
    const auto at = [&](uint32_t x, uint32_t y) { return pixels[size_t{y} * kWidth + x]; };
    // The samples are the first and last pixel of each colour area and the first pixel beyond it
    // to the right and below, so a shift or size error of one pixel fails.
    EXPECT_EQ(at(10, 20), kQuarters[1]);
    EXPECT_EQ(at(11, 21), kQuarters[1]);
    EXPECT_EQ(at(12, 20), 0xFF000000u);
    EXPECT_EQ(at(10, 22), 0xFF000000u);
    EXPECT_EQ(at(30, 5), kQuarters[2]);
    EXPECT_EQ(at(33, 6), kQuarters[2]);
    EXPECT_EQ(at(34, 5), kQuarters[3]);
    EXPECT_EQ(at(37, 6), kQuarters[3]);
    EXPECT_EQ(at(38, 5), 0xFF000000u);
    EXPECT_EQ(at(30, 7), 0xFF000000u);
}

TEST_F(BackgroundGLTest, ABackgroundGrabbedFromASurfaceHoldsTheDrawnPixels)
{
    MakeQuartered();
    // The fixture registers no built-ins, and this test calls one by name.
    Function_Free();
    InitFunctions_Backgrounds();
    const int32_t surface = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Start_Frame());
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    GR_Clear(0xFF000000u, 1.0f, 0, kClearTarget);
    // The image covers x 2 to 5 and y 3 to 6 of the surface.
    Background_Data(0)->Draw(2, 3);
    ASSERT_TRUE(Surface_ResetTarget());
    // One pixel of each quarter, the right column and bottom row beside the image.
    const auto index =
        int32_t(CallBuiltIn("background_create_from_surface", {surface, 3, 4, 4, 4, 0, 0}).Real());
    // The frame stays open until the surface has been grabbed.
    EXPECT_TRUE(End_Frame(false));
    const CBackground* grabbed = Background_Data(index);
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(grabbed->width, 4);
    EXPECT_EQ(grabbed->height, 4);
    ASSERT_NE(grabbed->bitmap, nullptr);
    ASSERT_GE(grabbed->textureId, 0);
    const uint32_t* pixels = grabbed->bitmap->GetData()->pixels;
    // The grab starts at (3, 4), one pixel into the image both ways. Columns 0 to 2 therefore show
    // image columns 1 to 3, and column 3 is surface x = 6, just past the image; rows work the same
    // way.
    const uint32_t expected[4][4] = {{kQuarters[0], kQuarters[1], kQuarters[1], 0xFF000000u},
                                     {kQuarters[2], kQuarters[3], kQuarters[3], 0xFF000000u},
                                     {kQuarters[2], kQuarters[3], kQuarters[3], 0xFF000000u},
                                     {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 4 + x], expected[y][x]) << x << ", " << y;
    // The base teardown is not relied on for surfaces or built-ins, so both are released here
    // while the device is still up.
    Surface_FreeAll();
    Function_Free();
}

} // namespace
