// The texture table and texture records on the recording device: texture
// sizes on the device's caps, ids handed out again, RAW blocks converted into
// the record's own pixels, encoded images, on-demand creation, binding and
// the built-in images.

#include "graphics/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/RunnerOptions.h"
#include "graphics/BuiltInImages.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ImageDecode.h"
#include "graphics/Surface.h"
#include "graphics/VertexBatch.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"

namespace
{

using graphicstest::Lines;
using texturetest::RawBlock;
using texturetest::TexturePixels;

// The tests drive the texture table through its GR_ functions and check the outcome in the table
// entry, in the record behind it, and in the device's log or the texels TexturePixels reads back.
// They steer the code by writing g_GraphicsDevice and g_RunnerOptions directly, so a setting has
// to be in place before the create call it is meant to affect.
class TextureTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetCaps(uint32_t edge)
    {
        // One edge serves for both directions. An edge of 0 does not forbid textures: the size
        // test expects a limit of 8192 in that case.
        g_GraphicsDevice.caps.maxTextureWidth = g_GraphicsDevice.caps.maxTextureHeight = edge;
    }
};

// One row of the size test: the settings, the size asked for, and the size that both the record
// and the device texture must end up with.
struct SizeCase
{
    uint32_t caps;
    bool onDemand;
    bool renderTarget;
    uint32_t width, height;
    uint32_t textureWidth, textureHeight;
};

TEST_F(TextureTest, TexturesArePowersOfTwoWithinTheCapsUnlessExactSizesAreWanted)
{
    // With neither flag set, sizes round up to a power of two and then stop at the caps: 100 x 60
    // gives 128 x 64, while 3000 would round to 4096 and is held at 2048. A width of 0 becomes 1.
    // On-demand textures and render targets keep 100 x 60 as asked.
    const SizeCase cases[] = {
        {2048, false, false, 100, 60, 128, 64}, {2048, true, false, 100, 60, 100, 60},
        {2048, false, false, 3000, 5, 2048, 8}, {0, false, false, 10000, 1, 8192, 1},
        {2048, false, true, 100, 60, 100, 60},  {2048, true, true, 100, 60, 100, 60},
        {2048, false, false, 0, 1, 1, 1},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.onDemand ? " on demand" : "") + (c.renderTarget ? " target" : ""));
        SetCaps(c.caps);
        g_RunnerOptions.texturesOnDemand = c.onDemand;
        const int32_t id = GR_Texture_Create(c.width, c.height, c.renderTarget);
        const TextureEntry* entry = GR_Texture_Entry(id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->record, nullptr);
        EXPECT_EQ(entry->record->width, c.textureWidth);
        EXPECT_EQ(entry->record->height, c.textureHeight);
        // The scale follows the texture, not the requested size: a 100-wide image on a 128-wide
        // texture scales by 1/128.
        EXPECT_FLOAT_EQ(entry->uScale, 1.0f / float(c.textureWidth));
        EXPECT_FLOAT_EQ(entry->vScale, 1.0f / float(c.textureHeight));
        // Made at once, or at the first bind when on demand.
        EXPECT_EQ(entry->record->texture == nullptr, c.onDemand);
        // Binding creates the on-demand textures, which have no device texture to describe before
        // this.
        GR_D3D_SetTexture(0, entry->record);
        ASSERT_NE(entry->record->texture, nullptr);
        gfx::SurfaceDesc desc;
        entry->record->texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.width, c.textureWidth);
        EXPECT_EQ(desc.height, c.textureHeight);
        GR_Texture_Free(id);
    }
}

TEST_F(TextureTest, AnImageOnALargerTextureCoversPartOfIt)
{
    SetCaps(2048);
    std::vector<uint32_t> pixels(100 * 60, 0xFF00FF00u);
    const int32_t id = GR_Texture_CreateFromPixels(100, 60, reinterpret_cast<const uint8_t*>(pixels.data()),
                                                   pixels.size() * 4);
    // 100 of the 128 columns are covered, and 100 / 128 = 0.78125.
    EXPECT_FLOAT_EQ(GR_Texture_GetUExtent(id), 0.78125f);
    EXPECT_FLOAT_EQ(GR_Texture_GetVExtent(id), 60.0f / 64.0f);
    // The next id names no texture and reports the full extent of 1. That differs from an id that
    // exists without a record, which reports 0 in the damaged block test.
    EXPECT_FLOAT_EQ(GR_Texture_GetUExtent(id + 1), 1.0f);
    // The pixels reach the texture's top-left corner, the rest stays clear.
    const std::vector<uint32_t> texels = TexturePixels(GR_Texture_Get(id));
    ASSERT_EQ(texels.size(), 128u * 64u);
    // Row 59, column 99 is the image's last pixel; the two checks after it look one column to the
    // right and one row below. The index also proves that rows are spaced by the texture's width:
    // 6000 pixels copied without gaps would end at index 5999, well short of 7651.
    EXPECT_EQ(texels[59 * 128 + 99], 0xFF00FF00u);
    EXPECT_EQ(texels[59 * 128 + 100], 0u);
    EXPECT_EQ(texels[60 * 128], 0u);
}

TEST_F(TextureTest, AFreedIdIsHandedOutAgainLowestFirst)
{
    // Expecting exactly 0 to 4 relies on the table being empty when the test starts.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GR_Texture_Create(4, 4, false), i);
    // The higher id is freed first, so reusing ids in the order they were freed would return 3
    // before 1.
    GR_Texture_Free(3);
    GR_Texture_Free(1);
    EXPECT_FALSE(GR_Texture_Exists(3));
    EXPECT_EQ(GR_Texture_Get(3), nullptr);
    EXPECT_EQ(GR_Texture_Create(4, 4, false), 1);
    EXPECT_EQ(GR_Texture_Create(4, 4, false), 3);
    EXPECT_EQ(GR_Texture_Create(4, 4, false), 5);
    // Ids 0 to 5 are in use: the two freed ones were filled before the table grew by one.
    EXPECT_EQ(GR_Texture_Count(), 6);
    // Below the range, the first id past the end, and far past it.
    for (int32_t bad : {-1, 6, 1000})
        EXPECT_FALSE(GR_Texture_Exists(bad));
}

TEST_F(TextureTest, ARefusedTextureStillGetsAnIdWithoutARecord)
{
    // Without a device no record can be made, yet the caller still receives an id that exists.
    GR_D3DDevice_SetForTests(nullptr);
    const int32_t id = GR_Texture_Create(16, 16, false);
    EXPECT_TRUE(GR_Texture_Exists(id));
    EXPECT_EQ(GR_Texture_Get(id), nullptr);
    // The scale stays at 1 instead of 1/16, as there is no texture to take a size from.
    EXPECT_FLOAT_EQ(GR_Texture_Entry(id)->uScale, 1.0f);
    GR_D3DDevice_SetForTests(device_);
}

// One stored pixel and the bytes it must turn into. The length of expected also sets how many
// bytes are read back: two for kind 1, four for kind 0.
struct RawCase
{
    uint32_t kind;
    std::vector<uint8_t> pixel;    // as stored in the block
    std::vector<uint8_t> expected; // in the texture
};

// The conversion lands in the record's own pixels, with and without on-demand
// creation, and the block itself is left as it was.
TEST_F(TextureTest, RawPixelsAreConvertedIntoTheRecordNotInTheBlock)
{
    const RawCase cases[] = {
        {1, {0x34, 0x12}, {0x21, 0x43}},                         // 0x1234 becomes 0x4321
        {0, {0x11, 0x22, 0x33, 0x44}, {0x33, 0x22, 0x11, 0x44}}, // RGBA becomes BGRA
    };
    for (const RawCase& c : cases)
        for (bool onDemand : {false, true})
        {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (onDemand ? " on demand" : ""));
            g_RunnerOptions.texturesOnDemand = onDemand;
            std::vector<uint8_t> block = RawBlock(3, 2, c.kind, c.pixel);
            const std::vector<uint8_t> original = block;
            // The second load catches a conversion done in place. Both conversions undo themselves
            // when repeated, so a block already changed to 0x4321 would come out as 0x1234 again.
            for (int load = 0; load < 2; ++load)
            {
                const int32_t id = GR_Texture_CreateFromPage(block.data(), block.size());
                D3DTextureRecord* record = GR_Texture_Get(id);
                ASSERT_NE(record, nullptr);
                // Coordinates scale by the texture, a power of two unless made on demand.
                EXPECT_EQ(record->width, onDemand ? 3u : 4u);
                EXPECT_FLOAT_EQ(GR_Texture_Entry(id)->uScale, 1.0f / float(record->width));
                EXPECT_EQ(record->format, c.kind == 0 ? kTextureFormatA8R8G8B8 : kTextureFormatA4R4G4B4);
                GR_D3D_SetTexture(0, record);
                std::vector<uint8_t> first(c.expected.size());
                gfx::LockedRect locked;
                // TexturePixels reads four bytes per pixel and would overrun the rows of the
                // two-byte format, so the level is locked here. Only the first pixel is compared,
                // which makes the pitch irrelevant.
                ASSERT_EQ(record->texture->LockRect(0, &locked, nullptr, 0), gfx::Err::Ok);
                std::memcpy(first.data(), locked.bits, first.size());
                record->texture->UnlockRect(0);
                EXPECT_EQ(first, c.expected);
                GR_Texture_Free(id);
            }
            EXPECT_EQ(block, original);
        }
}

TEST_F(TextureTest, DamagedOrUnknownRawBlocksMakeNoRecord)
{
    std::vector<std::vector<uint8_t>> blocks = {
        RawBlock(2, 2, 2, {0, 0, 0, 0}),                         // unknown kind
        RawBlock(2, 2, 0, {1, 2, 3, 4}),                         // pixels past the data
        RawBlock(0, 2, 0, {}),                                   // no width
        RawBlock(kRawImageMaxEdge + 1, 1, 1, {}),                // too wide
        std::vector<uint8_t>{'R', 'A', 'W', ' ', 1, 0, 0, 0, 1}, // header cut short
    };
    // Four pixels of four bytes need 16 bytes after the header, and this leaves 15. The index is
    // tied to the order of the list above.
    blocks[1].pop_back();
    for (const std::vector<uint8_t>& block : blocks)
    {
        const int32_t id = GR_Texture_CreateFromPage(block.data(), block.size());
        EXPECT_TRUE(GR_Texture_Exists(id));
        EXPECT_EQ(GR_Texture_Get(id), nullptr);
        // An entry without a record has extent 0, while its id still counts as existing.
        EXPECT_FLOAT_EQ(GR_Texture_GetUExtent(id), 0.0f);
    }
}

TEST_F(TextureTest, EncodedPagesAreDecodedAtTheirSourceSizeOrAtFirstUse)
{
    std::vector<uint8_t> samples(5 * 3 * 4);
    for (size_t i = 0; i < samples.size(); i += 4)
        samples[i] = 0x10, samples[i + 1] = 0x20, samples[i + 2] = 0x30, samples[i + 3] = 0xFF;
    // The samples are in R, G, B, A order, so a decoded pixel must read 0xFF102030 as an ARGB
    // word.
    const std::vector<uint8_t> png = fixtures::EncodePng(5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, samples);
    for (bool onDemand : {false, true})
    {
        SCOPED_TRACE(onDemand ? "on demand" : "at once");
        g_RunnerOptions.texturesOnDemand = onDemand;
        const int32_t id = GR_Texture_CreateFromPage(png.data(), png.size());
        const TextureEntry* entry = GR_Texture_Entry(id);
        ASSERT_NE(entry->record, nullptr);
        // Encoded images keep their source size in both modes: 5 x 3 is not rounded to 8 x 4, and
        // uScale is 1/5. A RAW block made at once is rounded instead.
        EXPECT_EQ(entry->width, 5);
        EXPECT_EQ(entry->height, 3);
        EXPECT_FLOAT_EQ(entry->uScale, 0.2f);
        EXPECT_EQ(entry->record->texture == nullptr, onDemand);
        // TexturePixels returns nothing for a record without a texture, so the on-demand case must
        // be bound first.
        GR_D3D_SetTexture(0, entry->record);
        const std::vector<uint32_t> texels = TexturePixels(entry->record);
        ASSERT_EQ(texels.size(), 15u);
        EXPECT_EQ(texels[14], 0xFF102030u);
        GR_Texture_Free(id);
    }
    // An image no decoder reads leaves an entry that draws untextured.
    g_RunnerOptions.texturesOnDemand = false;
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 0};
    const int32_t id = GR_Texture_CreateFromPage(junk, sizeof junk);
    // Unlike a damaged RAW block, an unreadable encoded image keeps its record. On-demand creation
    // is off here, so the null texture below means that decoding failed, not that it was put off.
    ASSERT_NE(GR_Texture_Get(id), nullptr);
    EXPECT_EQ(GR_Texture_Get(id)->texture, nullptr);
}

TEST_F(TextureTest, TheDefaultPoolUploadsThroughASystemMemoryTexture)
{
    g_GraphicsDevice.useManagedPool = false;
    const uint32_t pixel = 0xFF123456u;
    const int32_t id = GR_Texture_CreateFromPixels(1, 1, reinterpret_cast<const uint8_t*>(&pixel), 4);
    EXPECT_EQ(GR_Texture_Get(id)->flags, kTextureDefaultPool);
    // In Direct3D 9 an ordinary default-pool texture cannot be locked, so the pixels are written
    // to a second texture and UpdateTexture copies them across. The test reads the result back
    // with a lock, which the recording device allows.
    EXPECT_EQ(Lines(*device_, "CreateTexture(1, 1, 1, 0, 21, 2)").size(), 1u);
    EXPECT_EQ(Lines(*device_, "UpdateTexture").size(), 1u);
    EXPECT_EQ(TexturePixels(GR_Texture_Get(id)), std::vector<uint32_t>{pixel});
}

TEST_F(TextureTest, AnUploadedRectangleIsClippedToTheTexture)
{
    const int32_t id = GR_Texture_Create(4, 4, false);
    D3DTextureRecord* record = GR_Texture_Get(id);
    // Writing to the kept pixels leaves the device texture untouched until the upload, so a texel
    // that is still 0 was not copied. The values differ by index to show where each one lands.
    auto* kept = reinterpret_cast<uint32_t*>(record->pixels);
    for (int i = 0; i < 16; ++i)
        kept[i] = 0xFF000000u + uint32_t(i);
    // Columns 2 to 11 are cut to 2 and 3, and rows -1 and 0 to row 0, leaving two pixels to copy.
    EXPECT_TRUE(GR_D3DTexture_UploadRect(record, 2, -1, 10, 2));
    std::vector<uint32_t> texels = TexturePixels(record);
    EXPECT_EQ(texels[2], 2u + 0xFF000000u);
    EXPECT_EQ(texels[3], 3u + 0xFF000000u);
    EXPECT_EQ(texels[1], 0u);
    EXPECT_EQ(texels[4 + 2], 0u);
    EXPECT_TRUE(GR_D3DTexture_UploadRect(record, 4, 0, 1, 1)); // wholly outside: nothing
    // An empty clipped rectangle counts as success, a missing record as failure.
    EXPECT_FALSE(GR_D3DTexture_UploadRect(nullptr, 0, 0, 1, 1));
}

TEST_F(TextureTest, AlphaBytesBecomeWhitePixelsWithThatAlpha)
{
    const uint8_t coverage[] = {0, 128, 255, 7};
    const int32_t id = GR_Texture_CreateFromAlpha8(2, 2, coverage);
    const std::vector<uint32_t> texels = TexturePixels(GR_Texture_Get(id));
    // The colour stays white even where alpha is 0, so filtering between neighbouring texels does
    // not darken the edges of a glyph or shape.
    EXPECT_EQ(texels[0], 0x00FFFFFFu);
    EXPECT_EQ(texels[1], 0x80FFFFFFu);
    EXPECT_EQ(texels[2], 0xFFFFFFFFu);
    EXPECT_EQ(texels[3], 0x07FFFFFFu);
}

TEST_F(TextureTest, BindingCountsChangesAndIgnoresStagesPastEight)
{
    const int32_t a = GR_Texture_Create(2, 2, false), b = GR_Texture_Create(2, 2, false);
    // The counter keeps running, so only the difference is compared.
    const uint32_t before = GR_D3D_TextureChanges();
    GR_D3D_SetTexture(0, GR_Texture_Get(a));
    GR_D3D_SetTexture(0, GR_Texture_Get(a));
    GR_D3D_SetTexture(0, GR_Texture_Get(b));
    GR_D3D_SetTexture(0, nullptr);
    // Binding a, then b, then nothing makes three changes; the repeated bind of a does not count.
    EXPECT_EQ(GR_D3D_TextureChanges() - before, 3u);
    device_->ClearLog();
    // Stage 8 is still accepted and 9 is dropped. The same texture goes to both, so the stage
    // number alone decides what reaches the log.
    GR_D3D_SetTexture(8, GR_Texture_Get(a));
    GR_D3D_SetTexture(9, GR_Texture_Get(a));
    EXPECT_EQ(Lines(*device_, "SetTexture"),
              std::vector<std::string>{"SetTexture(8, " +
                                       gfx::RecordingDevice::NameOf(GR_Texture_Get(a)->texture) + ")"});
}

TEST_F(TextureTest, EvictedRecordsAreMadeAgainFromTheirKeptPixelsAtTheNextBind)
{
    g_RunnerOptions.texturesOnDemand = true;
    const uint32_t pixel = 0xFFABCDEFu;
    const int32_t id = GR_Texture_CreateFromPixels(1, 1, reinterpret_cast<const uint8_t*>(&pixel), 4);
    D3DTextureRecord* record = GR_Texture_Get(id);
    ASSERT_NE(record->texture, nullptr); // the upload made it
    // Opens a batch that names the record, giving the eviction a reference to clear.
    VertexBatch_Reserve(kPrimitiveTriangleList, record, 24, 3);
    GR_Texture_EvictAll();
    EXPECT_EQ(record->texture, nullptr);
    EXPECT_EQ(g_VertexBatch.texture, nullptr); // the open batch no longer names it
    // No pixels are passed again: the new texture is filled from the copy the record kept through
    // the eviction.
    GR_D3D_SetTexture(0, record);
    EXPECT_EQ(TexturePixels(record), std::vector<uint32_t>{pixel});
}

// An evicted target is forgotten by the current targets and the saved
// levels, as the vertex batch forgets it: a restore must not make it again
// behind the surface the device is really drawing into.
TEST_F(TextureTest, EvictedTargetsAreForgottenByTheTargetStack)
{
    g_RunnerOptions.texturesOnDemand = true;
    D3DTextureRecord* record = GR_Texture_Get(GR_Texture_Create(8, 8, true));
    // The record has to be the current target before the push, so that both the current targets
    // and the saved level refer to it when it is evicted.
    ASSERT_TRUE(GR_D3D_SetTargetRecord(0, record));
    ASSERT_TRUE(GR_D3D_PushTargets());
    GR_Texture_EvictAll();
    ASSERT_EQ(record->texture, nullptr);
    // The restore still succeeds after losing its target, and the null texture afterwards shows
    // that it did not create the target anew.
    EXPECT_TRUE(GR_D3D_PopTargets());
    EXPECT_EQ(record->texture, nullptr);
}

// A multisampled target is drawn in a surface of its own, copied into its
// texture once before it is sampled; any other is drawn into its texture.
TEST_F(TextureTest, ARenderTargetIsResolvedIntoItsTextureBeforeItIsSampled)
{
    // What two binds in a row must cause for a given sample setting: the number of copies, and
    // whether creation made a separate surface.
    struct Case
    {
        uint32_t multiSample;
        size_t copies;
        bool ownRenderSurface;
    };
    for (const Case c : {Case{2, 1, true}, Case{0, 0, false}})
    {
        SCOPED_TRACE(c.multiSample);
        device_->ClearLog();
        // The setting is raised only around the create call. The later binds run with 0 and must
        // still copy, so the decision has to come from the record and not from the current device
        // setting.
        g_GraphicsDevice.multiSampleType = c.multiSample;
        const int32_t id = GR_Texture_Create(8, 8, true);
        g_GraphicsDevice.multiSampleType = 0;
        D3DTextureRecord* record = GR_Texture_Get(id);
        ASSERT_NE(record->depthSurface, nullptr);
        ASSERT_NE(record->surface, nullptr);
        EXPECT_EQ(Lines(*device_, "CreateRenderTarget").size(), c.ownRenderSurface ? 1u : 0u);
        // Set by hand in place of drawing into the target. The first bind clears it, which is why
        // the second makes no further copy; without multisampling it is cleared with no copy at
        // all.
        record->flags |= kTextureResolveNeeded;
        device_->ClearLog();
        GR_D3D_SetTexture(0, record);
        GR_D3D_SetTexture(0, record);
        EXPECT_EQ(Lines(*device_, "StretchRect").size(), c.copies);
        EXPECT_EQ(record->flags & kTextureResolveNeeded, 0u);
        GR_Texture_Free(id);
    }
}

TEST_F(TextureTest, BuiltInImagesHaveTheirKindsAndSizes)
{
    for (int32_t n = 0; n < kBuiltInImageCount; ++n)
    {
        SCOPED_TRACE("image " + std::to_string(n));
        std::span<const uint8_t> image = BuiltInImage(n);
        DecodedImage decoded;
        ASSERT_TRUE(Image_Decode(image.data(), image.size(), &decoded));
        const bool splash = n == kBuiltInSplashImage, font = n == kBuiltInDebugFontImage;
        EXPECT_EQ(decoded.kind, splash ? ImageKind::Png : ImageKind::Dds);
        EXPECT_EQ(decoded.width, splash ? 1024u : font ? 256u : 64u);
        EXPECT_EQ(decoded.height, splash ? 1024u : font ? 128u : 64u);
        if (!splash)
        {
            // In a DDS file the four-character format code sits at byte 84: 4 bytes of magic, then
            // 80 into the header.
            EXPECT_EQ(std::memcmp(image.data() + 84, "DXT5", 4), 0);
        }
    }
    // A shape is white with its coverage as alpha: the disk is opaque in the
    // middle and clear in the corners.
    DecodedImage disk;
    ASSERT_TRUE(Image_Decode(BuiltInImage(2).data(), BuiltInImage(2).size(), &disk));
    // Row 32, column 32 of the 64 x 64 image. The corner check below shifts the colour away and
    // compares alpha alone.
    EXPECT_EQ(disk.pixels[32 * 64 + 32], 0xFFFFFFFFu);
    EXPECT_EQ(disk.pixels[0] >> 24, 0u);
}

TEST_F(TextureTest, EmbeddedRecordsComeFromTheBuiltInImages)
{
    D3DTextureRecord* shape = GR_D3DTexture_CreateEmbedded(1);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->width, 64u);
    ASSERT_NE(shape->texture, nullptr);
    // The record was made outside the table and has no id, so it is deleted directly and not
    // through GR_Texture_Free.
    GR_D3DTexture_Delete(shape);
    // The count itself is the first index past the last image.
    EXPECT_EQ(GR_D3DTexture_CreateEmbedded(kBuiltInImageCount), nullptr);
    EXPECT_EQ(GR_D3DTexture_CreateEmbedded(-1), nullptr);
}

TEST_F(TextureTest, StartUpMakesTheWhiteTextureAndShutdownFreesIt)
{
    // The fixture's device is taken out so that start-up has to create its own. The factory must
    // be set before GR_D3D_Init for that device to be a recording one.
    GR_D3DDevice_SetForTests(nullptr);
    GR_SetDriverFactory(gfx::CreateRecordingDriver);
    GR_D3D_Init(nullptr, 64, 48, 0);
    // Copied now because shutdown resets the global to -1, and the old id is needed to check that
    // its texture is gone.
    const int32_t white = g_GraphicsDevice.whiteTexture;
    ASSERT_TRUE(GR_Texture_Exists(white));
    EXPECT_EQ(g_GraphicsDevice.whiteRecord, GR_Texture_Get(white));
    EXPECT_EQ(TexturePixels(g_GraphicsDevice.whiteRecord), std::vector<uint32_t>{0xFFFFFFFFu});
    GR_Shutdown();
    EXPECT_FALSE(GR_Texture_Exists(white));
    EXPECT_EQ(g_GraphicsDevice.whiteTexture, -1);
    // Hands the fixture's device back after the shutdown, so later code finds the one it started
    // with.
    GR_D3DDevice_SetForTests(device_);
}

} // namespace
