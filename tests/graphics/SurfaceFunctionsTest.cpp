// The surface built-ins on the recording device, whose surfaces keep their
// pixels: pixels read back as script colours, surfaces saved as PNG files
// with their alpha as read, copies, the size checks of surface_resize, and
// missing surfaces reported once before any core runs.

#include "graphics/SurfaceFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/AppSurface.h"
#include "graphics/DrawContext.h"
#include "graphics/ImageDecode.h"
#include "graphics/PixelTransfer.h"
#include "graphics/Surface.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/ErrorCatchingTest.h"
#include "tests/support/GameFolders.h"

namespace
{

// Runs the surface script functions through CallBuiltIn and RunBuiltIn against one small surface
// whose eight pixels are known. SetUp builds it anew for each test, and the tests compare returned
// numbers, decoded PNG files, recorded vertices and reported messages with values worked out from
// those pixels. Ids are handed out in rising order, so the id just above the newest surface stands
// for one that does not exist.
constexpr uint32_t kHalfBlue = 0x800000FFu; // device order: alpha 0x80, blue 0xFF
constexpr uint32_t kOpaqueRed = 0xFFFF0000u;

class SurfaceFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        GR_Transform_Init(320, 240);
        // 4 x 2: row 0 half-transparent blue, row 1 opaque red.
        surface_ = Surface_Create(4, 2, -1);
        // Row by row, four to a row: the pixel at (x, y) is index y * 4 + x, so (3, 1) is index 7.
        const uint32_t pixels[8] = {kHalfBlue,  kHalfBlue,  kHalfBlue,  kHalfBlue,
                                    kOpaqueRed, kOpaqueRed, kOpaqueRed, kOpaqueRed};
        GR_D3DTexture_WritePixels(reinterpret_cast<const uint8_t*>(pixels), Surface_GetTexture(surface_), 0,
                                  0, 4, 2);
    }
    void TearDown() override
    {
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    DecodedImage Saved(const char* name)
    {
        // Binary mode keeps the PNG bytes unchanged. A file that was not written leaves the vector
        // empty, so the decode check fails under the file's name; that check does not stop the
        // test, so callers assert the size before they index the pixels.
        std::ifstream in(area_ / name, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        DecodedImage image;
        EXPECT_TRUE(Image_Decode(file.data(), file.size(), &image)) << name;
        return image;
    }

    gfx::RecordingDevice* device_ = nullptr;
    int32_t surface_ = -1;
    GameFolders folders_;
    // Initialised from folders_, so it must stay declared after it: members are built in
    // declaration order. Files saved under a bare name are looked for here, one level above the
    // save folder.
    std::filesystem::path area_ = std::filesystem::path(folders_.save).parent_path();
};

TEST_F(SurfaceFunctionsTest, PixelsReadBackAsScriptColours)
{
    const struct
    {
        int32_t x, y;
        // Script colours keep red in the low byte and blue in the third, the reverse of device
        // order. 0x800000FF therefore reads as 0xFF0000, and with its alpha as 0x80FF0000. The
        // result is a double, so an alpha of 0x80 or more must come back as a large positive
        // number, not a negative one.
        double pixel, pixelExt;
    } cases[] = {
        {1, 0, 0xFF0000, 0x80FF0000u}, // blue in a script colour, the alpha on top
        {3, 1, 0x0000FF, 0xFF0000FFu},
        {9, 9, 0, 0}, // nothing to read
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CallBuiltIn(F_SurfaceGetPixel, {surface_, c.x, c.y}).Real(), c.pixel) << c.x << "," << c.y;
        EXPECT_EQ(CallBuiltIn(F_SurfaceGetPixelExt, {surface_, c.x, c.y}).Real(), c.pixelExt)
            << c.x << "," << c.y;
    }
    EXPECT_EQ(CallBuiltIn(F_SurfaceGetPixel, {surface_ + 1, 0, 0}).Real(), 0);
    EXPECT_TRUE(Reported("Trying to use non-existing surface."));
}

TEST_F(SurfaceFunctionsTest, SavesWriteTheirRectangleWithTheAlphaAsRead)
{
    CallBuiltIn(F_SurfaceSave, {surface_, "whole.png"});
    const DecodedImage whole = Saved("whole.png");
    ASSERT_EQ(whole.width, 4u);
    ASSERT_EQ(whole.height, 2u);
    EXPECT_EQ(whole.pixels[0], kHalfBlue);
    EXPECT_EQ(whole.pixels[7], kOpaqueRed);

    // Reaching past the surface: the outside pixels are written as transparent black.
    CallBuiltIn(F_SurfaceSavePart, {surface_, "part.png", 2, 1, 3, 2});
    const DecodedImage part = Saved("part.png");
    ASSERT_EQ(part.width, 3u);
    ASSERT_EQ(part.height, 2u);
    // The rectangle covers columns 2 to 4 of rows 1 and 2. Only (2, 1) and (3, 1) lie on the 4 x 2
    // surface; column 4 and the whole of row 2 are outside, which leaves two red pixels and four
    // zeros.
    EXPECT_EQ(part.pixels, (std::vector<uint32_t>{kOpaqueRed, kOpaqueRed, 0, 0, 0, 0}));

    CallBuiltIn(F_SurfaceSave, {surface_ + 1, "none.png"});
    EXPECT_TRUE(Reported("Trying to use non-existing surface."));
    // The missing surface has to be noticed before the file is opened, or an empty file would be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(area_ / "none.png"));
}

TEST_F(SurfaceFunctionsTest, CopiesPlaceTheSourceAtThePosition)
{
    const int32_t target = CallBuiltIn(F_SurfaceCreate, {6, 3}).Real();
    CallBuiltIn(F_SurfaceCopy, {target, 2, 1, surface_});
    // The 4 x 2 source lands on x 2 to 5, y 1 to 2. Its first pixel arrives with alpha 0x80
    // intact, so the copy replaces pixels and does not blend them.
    EXPECT_EQ(CallBuiltIn(F_SurfaceGetPixelExt, {target, 2, 1}).Real(), 0x80FF0000u);
    EXPECT_EQ(CallBuiltIn(F_SurfaceGetPixelExt, {target, 5, 2}).Real(), 0xFF0000FFu);
    // One column left of the copied area, still at the zero of a new surface.
    EXPECT_EQ(CallBuiltIn(F_SurfaceGetPixelExt, {target, 1, 1}).Real(), 0);
    // Takes the single source pixel (1, 1), which is red, to the corner the first copy left alone.
    CallBuiltIn(F_SurfaceCopyPart, {target, 0, 0, surface_, 1, 1, 1, 1});
    EXPECT_EQ(CallBuiltIn(F_SurfaceGetPixelExt, {target, 0, 0}).Real(), 0xFF0000FFu);
    CallBuiltIn(F_SurfaceCopy, {target, 0, 0, target + 1});
    EXPECT_TRUE(Reported("Trying to use non-existing surface."));
}

TEST_F(SurfaceFunctionsTest, ResizeChecksTheSizeFirst)
{
    ApplicationSurface = Surface_Create(8, 8, -1);
    const struct
    {
        const char* what;
        // The rows run in order on the same surfaces. 8192 is the largest width taken and 8193 the
        // first refused; the row with both a bad height and an unknown id shows that the size is
        // checked first.
        int32_t id, width, height;
        double result; // 7: left as set up
        const char* message;
    } cases[] = {
        {"width 0", surface_, 0, 2, 7, "Invalid surface dimensions"},
        {"width 8193", surface_, 8193, 2, 7, "Invalid surface dimensions"},
        {"height -1 before the missing id", 99, 4, -1, 7, "Invalid surface dimensions"},
        {"missing", 99, 4, 4, 7, "Surface does not exist"},
        {"width 8192", surface_, 8192, 1, 1, nullptr},
        {"the application surface waits for the draw pass", ApplicationSurface, 30, 20, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        // Starts at 7, which no successful call returns here, so a refused resize is seen to leave
        // the result untouched.
        HeldValue result(7);
        RunBuiltIn(F_SurfaceResize, {c.id, c.width, c.height}, result);
        EXPECT_EQ(result.Real(), c.result) << c.what;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(Reported(c.message)) << c.what;
        }
    }
    EXPECT_EQ(Surface_GetWidth(surface_), 8192);
    EXPECT_EQ(g_AppSurface.pendingWidth, 30);
    EXPECT_EQ(g_AppSurface.pendingHeight, 20);
    // Resizing the application surface only records the pending size; the surface itself keeps its
    // width of 8.
    EXPECT_EQ(Surface_Find(ApplicationSurface)->width, 8);

    EXPECT_EQ(CallBuiltIn(F_SurfaceCreateExt, {4, 4, 0}).Real(), -1);
    EXPECT_TRUE(Reported("surface_create_ext() not supported"));
}

TEST_F(SurfaceFunctionsTest, AMissingSurfaceIsReportedOnceAndNothingIsDrawn)
{
    CapturingConsole output;
    tagIConsole* saved = g_GameOutput;
    g_GameOutput = &output;
    const int32_t missing = surface_ + 1;
    const struct
    {
        const char* what;
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
    } cases[] = {
        {"draw_surface", F_DrawSurface, {missing, 0, 0}},
        {"draw_surface_part", F_DrawSurfacePart, {missing, 0, 0, 2, 2, 0, 0}},
        {"draw_surface_part_ext", F_DrawSurfacePartExt, {missing, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1}},
        {"draw_surface_general", F_DrawSurfaceGeneral, {missing, 0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
        {"draw_surface_tiled", F_DrawSurfaceTiled, {missing, 0, 0}},
    };
    for (const auto& c : cases)
    {
        output.Clear();
        CallBuiltIn(c.routine, c.args);
        EXPECT_EQ(output.lines.size(), 1u) << c.what;
        EXPECT_TRUE(Reported("Trying to use non-existing surface.")) << c.what;
        EXPECT_TRUE(graphicstest::DrawnVertices(*device_).empty()) << c.what;
    }
    // The console is local to this test, so the global must be put back before it goes. The checks
    // above do not end the test on failure, so this line is still reached.
    g_GameOutput = saved;
    // The same call with a real surface does record vertices, which shows that the empty results
    // above come from the missing id.
    CallBuiltIn(F_DrawSurfacePart, {surface_, 0, 0, 2, 2, 0, 0});
    EXPECT_FALSE(graphicstest::DrawnVertices(*device_).empty());
}

} // namespace
