// Pixel read-back and transfer on the recording device, whose surfaces keep
// their pixels: reads, writes and copies clipped to both sides, the screen
// grabs and the screen saved as PNG files. The table of rectangles far out
// of range runs in the sanitizer build too, where a read or write past any
// image or block is caught.

#include "graphics/PixelTransfer.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/MemoryManager.h"
#include "data/Buffer.h"
#include "data/BufferTable.h"
#include "graphics/Bitmap.h"
#include "graphics/BufferSurface.h"
#include "graphics/DisplayFunctions.h"
#include "graphics/ImageDecode.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/ErrorCatchingTest.h"
#include "tests/support/GameFolders.h"

namespace
{

// Fills surfaces, textures and the back buffer with words that encode their own position, moves
// pixels through the transfer functions, and checks where each word ended up. The fixture installs
// a recording device with a 320 x 240 back buffer and paints the pattern on it before each test.
// Results come back three ways: blocks go through Take, which frees them, surfaces through
// SurfacePixels, and saved files through Saved, which decodes them from the save area. The
// functions treat a negative corner differently: reads and screen grabs move it to zero and keep
// the size, while copies and partial screen saves cut the rectangle.
constexpr int32_t kBack = 320, kBackHigh = 240;

// The pattern every test image holds: a pixel word from its position.
uint32_t Pattern(int32_t x, int32_t y)
{
    // x fills the low 12 bits and y the next 12, so words are unique for coordinates below 4096:
    // Pattern(5, 7) is 0xFF007005. The alpha of 255 keeps every word apart from the zero of an
    // untouched pixel.
    return 0xFF000000u | uint32_t(y) << 12 | uint32_t(x);
}

std::vector<uint32_t> PatternBlock(int32_t width, int32_t height)
{
    std::vector<uint32_t> block(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            block[size_t(y) * size_t(width) + size_t(x)] = Pattern(x, y);
    return block;
}

const uint8_t* Bytes(const std::vector<uint32_t>& block)
{
    // A view, not a copy: the pointer is good only while the vector lives. A temporary passed
    // straight into a call lasts until that call returns.
    return reinterpret_cast<const uint8_t*>(block.data());
}

// A read block as words, freed.
std::vector<uint32_t> Take(uint8_t* block, int64_t width, int64_t height)
{
    // Needs a block that was really answered, and its true size, because width * height words are
    // copied from it without a check.
    std::vector<uint32_t> words(size_t(width * height));
    std::memcpy(words.data(), block, words.size() * 4);
    MemoryManager::Free(block);
    return words;
}

class PixelTransferTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        GR_Transform_Init(kBack, kBackHigh);
        GR_SetScreenSize(kBack, kBackHigh);
        // Screen, back buffer and client limit share one size, so a clip against any of them ends
        // at the same edge.
        g_GraphicsDevice.backBufferWidth = g_GraphicsDevice.clientLimitWidth = kBack;
        g_GraphicsDevice.backBufferHeight = g_GraphicsDevice.clientLimitHeight = kBackHigh;
        FillBackBuffer();
    }
    void TearDown() override
    {
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    void FillBackBuffer()
    {
        gfx::Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, &back);
        gfx::LockedRect locked;
        ASSERT_EQ(back->LockRect(&locked, nullptr, 0), gfx::Err::Ok);
        for (int32_t y = 0; y < kBackHigh; ++y)
            for (int32_t x = 0; x < kBack; ++x)
            {
                const uint32_t word = Pattern(x, y);
                // Rows are stepped by the pitch, which may be more than width * 4.
                std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &word, 4);
            }
        back->UnlockRect();
        // GetBackBuffer hands out a counted reference, so each call needs its Release.
        back->Release();
    }

    // A surface holding the pattern.
    int32_t PatternSurface(int32_t width, int32_t height)
    {
        const int32_t id = Surface_Create(width, height, -1);
        // Written straight into the surface's texture, so no drawing or render target is involved.
        GR_D3DTexture_WritePixels(Bytes(PatternBlock(width, height)), Surface_GetTexture(id), 0, 0, width,
                                  height);
        return id;
    }

    std::vector<uint32_t> SurfacePixels(int32_t id)
    {
        const int32_t w = Surface_GetWidth(id), h = Surface_GetHeight(id);
        // Surface checks rely on GR_D3DTexture_ReadPixels, so a fault in reading shows up in the
        // write and copy tests too.
        return Take(GR_D3DTexture_ReadPixels(Surface_GetTexture(id), 0, 0, w, h), w, h);
    }

    DecodedImage Saved(const char* name)
    {
        std::ifstream in(area_ / name, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        DecodedImage image;
        // A failed decode does not stop the test; the size checks that follow then fail as well.
        EXPECT_TRUE(Image_Decode(file.data(), file.size(), &image)) << name;
        return image;
    }

    gfx::RecordingDevice* device_ = nullptr;
    GameFolders folders_; // a save area of this test's own
    // Must stay below folders_, since members are initialised in declaration order. The save path
    // ends in a separator, so parent_path only strips that and still names the save folder.
    std::filesystem::path area_ = std::filesystem::path(folders_.save).parent_path();
};

TEST_F(PixelTransferTest, AReadPastTheEdgeHoldsTheClippedPartAtItsTopLeftAndZerosElsewhere)
{
    // Columns and rows 95 to 99 exist, so a 5 x 5 part is kept. The block still has rows of ten
    // words, and everything outside that part is zero.
    const int32_t id = PatternSurface(100, 100);
    const std::vector<uint32_t> read =
        Take(GR_D3DTexture_ReadPixels(Surface_GetTexture(id), 95, 95, 10, 10), 10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(read[size_t(y * 10 + x)], x < 5 && y < 5 ? Pattern(95 + x, 95 + y) : 0u)
                << x << "," << y;
    // A negative corner is moved, not clipped.
    EXPECT_EQ(Take(GR_D3DTexture_ReadPixels(Surface_GetTexture(id), -5, 0, 1, 1), 1, 1)[0], Pattern(0, 0));
}

TEST_F(PixelTransferTest, AWriteIntoALockableTextureTakesTheBlocksFirstRowsAndColumns)
{
    const int32_t texture = GR_Texture_Create(4, 4, false);
    // Makes sure the write takes the path for lockable textures before anything is concluded from
    // it.
    ASSERT_TRUE(GR_Texture_Get(texture)->flags & kTextureManagedPool);
    // Only 2 x 2 texels fit from (2, 2) on. Texel (2, 2) takes word (0, 0) of the block and texel
    // (3, 3) takes word (1, 1); the rest stay zero.
    GR_D3DTexture_WritePixels(Bytes(PatternBlock(4, 4)), texture, 2, 2, 4, 4);
    const std::vector<uint32_t> read = Take(GR_D3DTexture_ReadPixels(texture, 0, 0, 4, 4), 4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(read[size_t(y * 4 + x)], x >= 2 && y >= 2 ? Pattern(x - 2, y - 2) : 0u)
                << x << "," << y;
}

TEST_F(PixelTransferTest, ACopyFromANegativeSourceCornerShiftsTheDestination)
{
    const int32_t source = PatternSurface(8, 8);
    const int32_t destination = Surface_Create(8, 8, -1);
    // The source covers columns -2 to 1, of which 0 and 1 exist. They keep their place within the
    // rectangle and land in columns 2 and 3. Word 8, the start of the second row, stays zero
    // because the height is 1.
    GR_D3DTexture_CopyRect(Surface_GetTexture(destination), 0, 0, Surface_GetTexture(source), -2, 0, 4, 1);
    const std::vector<uint32_t> copied = SurfacePixels(destination);
    EXPECT_EQ(copied[0], 0u);
    EXPECT_EQ(copied[1], 0u);
    EXPECT_EQ(copied[2], Pattern(0, 0));
    EXPECT_EQ(copied[3], Pattern(1, 0));
    EXPECT_EQ(copied[4], 0u);
    EXPECT_EQ(copied[8], 0u);
}

TEST_F(PixelTransferTest, AScreenPixelBecomesAScriptColourWithItsAlpha)
{
    gfx::Surface* back = nullptr;
    device_->GetBackBuffer(0, 0, &back);
    gfx::LockedRect locked;
    // Left, top, right and bottom: a lock of the single pixel (3, 4), so locked.bits points right
    // at it.
    const gfx::Rect at{3, 4, 4, 5};
    back->LockRect(&locked, &at, 0);
    const uint32_t argb = 0x80112233u; // alpha 128, red 17, green 34, blue 51
    std::memcpy(locked.bits, &argb, 4);
    back->UnlockRect();
    back->Release();
    // Red sits in the lowest byte and alpha in the highest, making 0x80332211 from the ARGB word
    // 0x80112233. A column one past the right edge answers 0.
    EXPECT_EQ(GR_Screen_GetPixel(3, 4), 17u + 34u * 256u + 51u * 65536u + 128u * 16777216u);
    EXPECT_EQ(GR_Screen_GetPixel(kBack, 0), 0u);
}

TEST_F(PixelTransferTest, TheFrameIsTheSurfaceSetAsTarget)
{
    const int32_t id = PatternSurface(16, 16);
    // Both wanted size and answer: from column 14 of 16 only two columns remain, so w drops to 2
    // while h stays 4.
    int32_t w = 4, h = 4;
    ASSERT_TRUE(Surface_SetTarget(0, id));
    // Bounds larger than the surface are cut to it.
    const std::vector<uint32_t> read = Take(GR_ReadFrame(kBack, kBackHigh, 14, 1, &w, &h), 2, 4);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(read[0], Pattern(14, 1));
    // The target is put back so that later tests see the back buffer as the frame again.
    Surface_ResetTarget();
}

TEST_F(PixelTransferTest, AScreenGrabMovesANegativeCornerWithoutShortening)
{
    // The corner moves to (0, 0) and the size stays 50 x 50, so the last pixel is (49, 49) and not
    // (39, 39).
    IBitmap* bitmap = GR_Screen_GrabToBitmap(-10, -10, 50, 50);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 50);
    EXPECT_EQ(bitmap->GetHeight(), 50);
    uint8_t* row = nullptr;
    int32_t rowLength = 0;
    uint8_t* token = bitmap->Lock(0, &row, &rowLength);
    uint32_t first = 0, last = 0;
    std::memcpy(&first, row, 4);
    std::memcpy(&last, row + 49 * rowLength + 49 * 4, 4);
    bitmap->Unlock(token);
    bitmap->Destroy();
    EXPECT_EQ(first, Pattern(0, 0));
    EXPECT_EQ(last, Pattern(49, 49));
    // A grab that starts past the right edge has nothing to hold and answers null.
    EXPECT_EQ(GR_Screen_GrabToBitmap(kBack, 0, 5, 5), nullptr);
}

TEST_F(PixelTransferTest, ScreenSavesWriteOpaqueRgbaOfTheClippedRectangle)
{
    // Columns -10 to 9 are asked for and 0 to 9 are saved, so the picture is 10 wide. With a width
    // of 5 the rectangle ends at column -6, nothing is left, and no file is made.
    Screen_SavePart("strip.png", -10, 2, 20, 3);
    const DecodedImage strip = Saved("strip.png");
    ASSERT_EQ(strip.width, 10u);
    ASSERT_EQ(strip.height, 3u);
    // Decoded words are the device's ARGB: the saved red is the pixel's red, alpha 255.
    EXPECT_EQ(strip.pixels[0], Pattern(0, 2));
    EXPECT_EQ(strip.pixels[9], Pattern(9, 2));
    Screen_SavePart("none.png", -10, 2, 5, 3);
    EXPECT_FALSE(std::filesystem::exists(area_ / "none.png"));

    HeldValue name("whole.png");
    CallBuiltIn(F_ScreenSave, {name});
    const DecodedImage whole = Saved("whole.png");
    EXPECT_EQ(whole.width, uint32_t(kBack));
    EXPECT_EQ(whole.height, uint32_t(kBackHigh));
    // Row 7, column 5 of the decoded picture, checking that rows are saved from the top down.
    EXPECT_EQ(whole.pixels[size_t(kBack) * 7 + 5], Pattern(5, 7));
}

TEST_F(PixelTransferTest, TheSnapshotNeedsANameAndKeepsTheAlphaAsRead)
{
    Screen_SaveToPNG("");
    EXPECT_TRUE(Reported("Trying to save screen to empty image file name."));
    gfx::Surface* back = nullptr;
    device_->GetBackBuffer(0, 0, &back);
    gfx::LockedRect locked;
    const gfx::Rect at{0, 0, 1, 1};
    back->LockRect(&locked, &at, 0);
    // An alpha of 0x40 would come back as 255 if this save made its pixels opaque as the other
    // screen saves do.
    const uint32_t argb = 0x40102030u;
    std::memcpy(locked.bits, &argb, 4);
    back->UnlockRect();
    back->Release();
    Screen_SaveToPNG("snap.png");
    const DecodedImage snap = Saved("snap.png");
    EXPECT_EQ(snap.width, uint32_t(kBack));
    EXPECT_EQ(snap.pixels[0], argb);
}

TEST_F(PixelTransferTest, ABufferFillsASurfaceOnlyWhenItHoldsEveryPixelFromItsOffset)
{
    const int32_t id = Surface_Create(4, 2, -1);
    // The surface needs 4 * 2 * 4 = 32 bytes. From offset 8 the 40-byte buffer has exactly 32
    // left; from offset 9 it has 31, and then the surface is left untouched, not partly filled.
    const int32_t index = CreateBuffer(40, 1, 1);
    IBuffer* buffer = GetIBuffer(index);
    const std::vector<uint32_t> block = PatternBlock(4, 2);
    std::memcpy(buffer->GetData() + 8, block.data(), 32);
    Buffer_SetSurface(*buffer, id, 9); // one byte short
    EXPECT_EQ(SurfacePixels(id), std::vector<uint32_t>(8, 0u));
    Buffer_SetSurface(*buffer, id, 8);
    EXPECT_EQ(SurfacePixels(id), block);
    DeleteBuffer(index);
}

// Rectangles against a 100 x 100 surface: what a read keeps of each (0 x 0
// for nothing) and whether a block is answered at all.
struct Rectangle
{
    int32_t x, y, width, height;
    // Size of the part that holds pixels; the answered block keeps the full width and height asked
    // for.
    int32_t keptWidth, keptHeight;
    bool answered;
};

// The rows reach for overflow: INT32_MAX - 5 plus INT32_MAX does not fit 32 bits, so an edge added
// up that way would wrap and look in range. INT32_MIN as a corner simply moves to 0 and keeps all
// 10 x 10. The 70000-wide row keeps one pixel in a block that is otherwise zero.
const Rectangle kRectangles[] = {
    {95, 95, 10, 10, 5, 5, true},
    {-5, 0, 1, 1, 1, 1, true},
    {INT32_MIN, INT32_MIN, 10, 10, 10, 10, true},
    {INT32_MAX, 0, 10, 10, 0, 0, false},
    {0, INT32_MAX, 10, 10, 0, 0, false},
    {INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX, 0, 0, false},
    {50, 50, INT32_MAX, 1, 0, 0, false}, // a block of 8 GiB is not made
    {99, 99, 70000, 1, 1, 1, true},
    {100, 0, 1, 1, 0, 0, false},
    {0, 0, 0, 5, 0, 0, false},
    {0, 0, -3, 5, 0, 0, false},
    {0, 0, 5, INT32_MIN, 0, 0, false},
    {-90, -90, 100, 100, 100, 100, true},
};

TEST_F(PixelTransferTest, RectanglesFarOutOfRangeAreClippedEverywhere)
{
    const int32_t id = PatternSurface(100, 100);
    const int32_t texture = Surface_GetTexture(id);
    const int32_t other = Surface_GetTexture(PatternSurface(100, 100));
    const std::vector<uint32_t> pattern = PatternBlock(100, 100);
    for (const Rectangle& r : kRectangles)
    {
        SCOPED_TRACE(::testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        // Earlier rounds wrote and copied into this texture, so the pattern is restored before the
        // corner is compared.
        GR_D3DTexture_WritePixels(Bytes(pattern), texture, 0, 0, 100, 100);
        uint8_t* read = GR_D3DTexture_ReadPixels(texture, r.x, r.y, r.width, r.height);
        EXPECT_EQ(read != nullptr, r.answered);
        if (read != nullptr)
        {
            uint32_t corner = 0, outside = 0;
            std::memcpy(&corner, read, 4);
            EXPECT_EQ(corner, Pattern(std::max(r.x, 0), std::max(r.y, 0)));
            // The word just right of the kept part in the first row must be zero; when the full
            // width is kept, there is no such word and outside stays 0.
            if (r.keptWidth < r.width) std::memcpy(&outside, read + size_t(r.keptWidth) * 4, 4);
            EXPECT_EQ(outside, 0u);
            MemoryManager::Free(read);
        }
        // A block as large as the rectangle, where one can be made.
        if (r.width > 0 && r.height > 0 && int64_t(r.width) * r.height <= 1 << 20)
            GR_D3DTexture_WritePixels(Bytes(PatternBlock(r.width, r.height)), texture, r.x, r.y, r.width,
                                      r.height);
        // x and y are swapped between the two sides, so source and destination leave their bounds
        // in different directions, and the second call copies back the other way. Nothing is
        // compared: these calls only have to stay within both textures.
        GR_D3DTexture_CopyRect(other, r.x, r.y, texture, r.y, r.x, r.width, r.height);
        GR_D3DTexture_CopyRect(texture, r.y, r.x, other, r.x, r.y, r.width, r.height);
        // GR_ReadFrame changes the size it is given, so it works on copies of the row's values.
        int32_t w = r.width, h = r.height;
        if (uint8_t* frame = GR_ReadFrame(kBack, kBackHigh, r.x, r.y, &w, &h))
        {
            // Summed in 64 bits so that the check itself cannot overflow.
            EXPECT_LE(std::max(r.x, 0) + int64_t(w), kBack);
            EXPECT_LE(std::max(r.y, 0) + int64_t(h), kBackHigh);
            MemoryManager::Free(frame);
        }
        // The grabs answer null for rectangles with nothing to hold, so a bitmap is destroyed only
        // when there is one.
        if (IBitmap* bitmap = GR_Screen_GrabToBitmap(r.x, r.y, r.width, r.height)) bitmap->Destroy();
        if (IBitmap* bitmap = Surface_GrabToBitmap(id, r.x, r.y, r.width, r.height)) bitmap->Destroy();
        Screen_SavePart("part.png", r.x, r.y, r.width, r.height);
    }
}

} // namespace
