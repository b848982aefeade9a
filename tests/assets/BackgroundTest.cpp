// Backgrounds read from a packed game's BGND chunk through the chunk walk,
// damaged records failing the load with a line naming the chunk, and the
// run-time backgrounds: slots that never move, colours, copies, deletion,
// a trimmed page image put back in its place, and files in the save area.

#include "assets/Background.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/PngWriter.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "lib/FileAccess.h"
#include "runner/GameData.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/Backgrounds.h"
#include "tools/pack/GameData.h"

namespace
{

pack::Game BackgroundGame()
{
    pack::Game game;
    game.header.gameName = "backgrounds";
    game.textures = {pack::Texture{0, texturetest::RawBlock(8, 8, 0, {1, 2, 3, 255})}};
    // A 512 x 512 image stored trimmed to 6 x 4 at (100, 200) of the full frame.
    game.texturePageEntries = {pack::TexturePageEntry{.sourceX = 1,
                                                      .sourceY = 2,
                                                      .sourceWidth = 6,
                                                      .sourceHeight = 4,
                                                      .targetX = 100,
                                                      .targetY = 200,
                                                      .targetWidth = 6,
                                                      .targetHeight = 4,
                                                      .fullWidth = 512,
                                                      .fullHeight = 512}};
    game.customChunks["BGND"] = pack::Backgrounds({
        pack::Background{.name = "bStars", .transparent = true, .smooth = true, .pageEntry = 0},
        std::nullopt,
        pack::Background{.name = "bNone", .preload = false},
    });
    return game;
}

class BackgroundTest : public packedtest::PackedChunksTest
{
  protected:
    BackgroundTest() : PackedChunksTest(pack::PackGame(BackgroundGame())) {}

    void TearDown() override
    {
        Background_Init();
        PackedGameTest::TearDown();
    }

    size_t RecordAt(size_t slot) const { return RecordWord("BGND", slot, 0); }
};

TEST_F(BackgroundTest, RecordsFillTheListAndReportTheirBoundingSize)
{
    ASSERT_TRUE(Load());
    ASSERT_EQ(Background_Count(), 3);
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_STREQ(Background_Name(1), "<undefined>");
    EXPECT_STREQ(Background_Name(0), "bStars");
    EXPECT_EQ(Background_Find("bStars"), 0);
    EXPECT_EQ(Background_Find("bstars"), -1);
    EXPECT_EQ(Background_Find("bNone"), 2);

    const CBackground* stars = Background_Data(0);
    EXPECT_EQ(stars->GetWidth(), 512);
    EXPECT_EQ(stars->GetHeight(), 512);
    EXPECT_TRUE(stars->transparent && stars->smooth && stars->preload);
    ASSERT_NE(stars->pageEntry, nullptr);
    EXPECT_EQ(stars->pageEntry->texture, g_GameData.textureIds[0]);
    EXPECT_EQ(stars->textureId, -1);
    const CBackground* none = Background_Data(2);
    EXPECT_EQ(none->pageEntry, nullptr);
    EXPECT_EQ(none->GetWidth(), 0);
    EXPECT_FALSE(none->preload);
}

TEST_F(BackgroundTest, DamagedRecordsFailTheLoadNamingTheChunk)
{
    const size_t bgnd = pack::FindChunk(bytes_, "BGND")->offset;
    const size_t tpag = pack::FindChunk(bytes_, "TPAG")->offset;
    const Damage damages[] = {
        {"count past the chunk", bgnd, 0x10000000},
        {"record before the chunk", bgnd + 4, 8},
        {"record running past the chunk", bgnd + 4, uint32_t(bgnd + pack::GetU32At(bytes_, bgnd - 4) - 8)},
        {"name outside the container", RecordAt(0), 0xFFFFFF00},
        {"page entry that is no TPAG record", RecordAt(0) + 16, uint32_t(tpag + 4)},
        {"page entry outside TPAG", RecordAt(0) + 16, uint32_t(bgnd)},
    };
    ExpectEachDamageFailsTheLoad("BGND", damages);
}

TEST_F(BackgroundTest, RunTimeSlotsNeverMoveAndKeepTheirNames)
{
    ASSERT_TRUE(Load());
    // A colour background of no size still has a 1 x 1 image of its colour.
    const int32_t red = Background_AddEmpty();
    Background_Data(red)->CreateFromColour(0, 0, 0x0000FF, true);
    EXPECT_EQ(red, 3);
    EXPECT_STREQ(Background_Name(red), "__newbackground3");
    const CBackground* made = Background_Data(red);
    EXPECT_EQ(made->GetWidth(), 0);
    EXPECT_EQ(made->GetHeight(), 0);
    ASSERT_NE(GR_Texture_Entry(made->textureId), nullptr);
    EXPECT_EQ(GR_Texture_Entry(made->textureId)->width, 1);
    EXPECT_EQ(made->bitmap->GetData()->pixels[0], 0xFFFF0000u);

    // Copies of a run-time background have their own pixels; deleting leaves the slot empty.
    const int32_t copy = Background_Duplicate(red);
    EXPECT_EQ(copy, 4);
    EXPECT_NE(Background_Data(copy)->bitmap.get(), made->bitmap.get());
    EXPECT_TRUE(Background_Delete(red));
    EXPECT_FALSE(Background_Delete(red));
    EXPECT_STREQ(Background_Name(red), "<undefined>");
    EXPECT_EQ(Background_AddEmpty(), 5);
    EXPECT_FALSE(Background_Assign(9, 0));
    EXPECT_TRUE(Background_Assign(red, 0));
    EXPECT_EQ(Background_Data(red)->pageEntry, Background_Data(0)->pageEntry);
    EXPECT_TRUE(Background_Assign(0, 0));
    EXPECT_EQ(Background_Data(0)->GetWidth(), 512);

    // A game background's copy keeps drawing from the shared entry until its
    // pixels can be read back, and has none to save meanwhile.
    const int32_t gameCopy = Background_Duplicate(0);
    EXPECT_EQ(Background_Data(gameCopy)->GetWidth(), 512);
    EXPECT_FALSE(Background_Save(0, "b.png"));
}

TEST(BackgroundImageTest, TrimmedPageImagesGoBackToTheirPlace)
{
    const TexturePageEntry entry{
        .sourceWidth = 2, .sourceHeight = 2, .targetX = 1, .targetY = 2, .fullWidth = 4, .fullHeight = 5};
    const uint32_t stored[] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    const std::vector<uint32_t> image = Background_ComposeEntryImage(entry, stored);
    ASSERT_EQ(image.size(), 20u);
    const std::vector<uint32_t> expected = {0, 0,          0,          0, //
                                            0, 0,          0,          0, //
                                            0, 0xFF000001, 0xFF000002, 0, //
                                            0, 0xFF000003, 0xFF000004, 0, //
                                            0, 0,          0,          0};
    EXPECT_EQ(image, expected);
    // A stored part reaching past the full frame is cut at its edge.
    const TexturePageEntry past{
        .sourceWidth = 2, .sourceHeight = 2, .targetX = 3, .targetY = -1, .fullWidth = 4, .fullHeight = 2};
    const std::vector<uint32_t> cut = Background_ComposeEntryImage(past, stored);
    EXPECT_EQ(cut, (std::vector<uint32_t>{0, 0, 0, 0xFF000003, 0, 0, 0, 0}));
}

} // namespace
