// The background built-ins of the resource family: queries of missing
// backgrounds, new backgrounds of a colour or gradient, images read from the
// save area or beside the game, the reports of
// missing backgrounds, saving, and prefetching.

#include "scene/BackgroundFunctions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "assets/Background.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageDecode.h"
#include "graphics/PngWriter.h"
#include "graphics/Texture.h"
#include "lib/FileAccess.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/ErrorCatchingTest.h"
#include "support/GameFolders.h"

namespace
{

// Calls the background built-ins by name and checks the answers, the error or log texts, and the
// bitmaps left behind. A test starts with this family registered and no backgrounds, so the
// expected slot numbers count up from 0 in the order of its calls. A call added in the middle of a
// test that makes a slot shifts the indices after it.
class BackgroundFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        // The table is emptied before registering, so that names left by another test cannot
        // answer the calls.
        Function_Free();
        InitFunctions_Backgrounds();
        Background_Init();
    }
    void TearDown() override
    {
        Background_Init();
        GR_Texture_ClearTable();
        Function_Free();
        ErrorCatchingTest::TearDown();
    }

    // A 3 x 2 PNG file: the top row red, the bottom row blue, every pixel opaque.
    static void WritePng(const std::string& path)
    {
        // Four bytes a pixel in the order red, green, blue, alpha, so a row is 12 bytes; once
        // decoded, pixel 3 is the first of the blue row.
        const uint8_t rgba[] = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                                0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255};
        const std::vector<uint8_t> png = PNG_Encode(rgba, 3, 2);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the helper returns.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

TEST_F(BackgroundFunctionsTest, QueriesOfMissingBackgroundsAnswerTheirDefaults)
{
    // These getters answer -1, which tells a missing background from an empty slot, whose width is
    // 0.
    for (const char* name : {"background_get_width", "background_get_height", "background_get_transparent",
                             "background_get_smooth", "background_get_preload"})
        EXPECT_EQ(CallBuiltIn(name, {0}).Real(), -1) << name;
    EXPECT_EQ(CallBuiltIn("background_exists", {0}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("background_name", {-1}).Text(), "<undefined>");

    EXPECT_EQ(CallBuiltIn("background_delete", {0}).Real(), 0);
    EXPECT_TRUE(Reported("Trying to delete non-existing background."));
    EXPECT_EQ(CallBuiltIn("background_duplicate", {0}).Real(), -1);
    EXPECT_TRUE(Reported("Trying to duplicate non-existing background."));
    EXPECT_EQ(CallBuiltIn("background_replace", {0, "a.png", 0, 0}).Real(), 0);
    EXPECT_TRUE(Reported("Trying to replace non-existing background."));
    CallBuiltIn("background_assign", {5, 0});
    EXPECT_TRUE(Reported("Error assigning a background."));
    CallBuiltIn("background_save", {0, "a.png"});
    EXPECT_TRUE(Reported("Trying to save non-existing background bitmap."));
}

TEST_F(BackgroundFunctionsTest, ColoursAndGradientsMakeNewSlots)
{
    EXPECT_EQ(CallBuiltIn("background_create_colour", {0, 0, 0x0000FF}).Real(), 0);
    // The background keeps the 0 x 0 size it was asked for, while its bitmap and texture below are
    // 1 pixel wide.
    EXPECT_EQ(CallBuiltIn("background_get_width", {0}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("background_get_height", {0}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("background_get_preload", {0}).Real(), 1);
    const CBackground* red = Background_Data(0);
    EXPECT_EQ(red->bitmap->GetWidth(), 1);
    // The colour argument holds red in its low byte and the pixel holds it in bits 16 to 23, so
    // 0x0000FF turns into 0xFFFF0000 with full alpha.
    EXPECT_EQ(red->bitmap->GetData()->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(GR_Texture_Entry(red->textureId)->width, 1);

    EXPECT_EQ(CallBuiltIn("background_create_gradient", {8, 4, 0x0000FF, 0xFF0000, 0}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("background_get_name", {1}).Text(), "__newbackground1");
    // Row 0 holds pixels 0 to 7: the first is pure red, and the last must have a blue byte above
    // 192 of 255, which leaves room for rounding in the blend.
    const uint32_t* pixels = Background_Data(1)->bitmap->GetData()->pixels;
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_GT(pixels[7] & 0xFF, 0xC0u); // towards blue along x

    // Without a surface to read, a grab still makes its slot, empty.
    EXPECT_EQ(CallBuiltIn("background_create_from_surface", {0, 0, 0, 4, 4, 0, 0}).Real(), 2);
    EXPECT_EQ(CallBuiltIn("background_get_width", {2}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("background_create_from_screen", {0, 0, 4, 4, 0, 0}).Real(), 3);

    ConsoleCapture log(g_RunnerLog);
    // Slot 2 is the empty one from the surface grab. The log is compared whole, so any further
    // line from this call would fail the test.
    CallBuiltIn("background_set_alpha_from_background", {0, 2});
    EXPECT_EQ(log.text, "Both bitmaps need to be duplicated first\n");
    log.Clear();
    CallBuiltIn("background_save", {2, "none.png"});
    EXPECT_EQ(log.text, "background_save() failed - no bitmap data available\n");
}

TEST_F(BackgroundFunctionsTest, ImagesComeFromTheSaveAreaOrBesideTheGame)
{
    GameFolders folders;
    WritePng(folders.game + "/beside.png");
    // An ofstream does not create folders and fails silently, so the save folder is made first.
    // Its path already ends in a separator, unlike the game folder's.
    std::filesystem::create_directories(folders.save);
    WritePng(folders.save + "saved.png");
    std::ofstream(folders.game + "/broken.png") << "\x89PNG but not really";

    EXPECT_EQ(CallBuiltIn("background_add", {"beside.png", 0, 1}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("background_get_width", {0}).Real(), 3);
    EXPECT_EQ(CallBuiltIn("background_get_smooth", {0}).Real(), 1);
    EXPECT_EQ(Background_Data(0)->bitmap->GetData()->pixels[3], 0xFF0000FFu);
    EXPECT_EQ(CallBuiltIn("background_add", {"saved.png", 0, 0}).Real(), 1);

    ConsoleCapture log(g_RunnerLog);
    // A file that is not found takes no slot: the next add gets index 2, and the count ends at 3.
    EXPECT_EQ(CallBuiltIn("background_add", {"missing.png", 0, 0}).Real(), -1);
    // A file that exists but does not decode still makes a slot, empty.
    EXPECT_EQ(CallBuiltIn("background_add", {"broken.png", 0, 0}).Real(), 2);
    EXPECT_EQ(CallBuiltIn("background_get_width", {2}).Real(), 0);
    EXPECT_NE(log.text.find("Failed to decode background data in broken.png\n"), std::string::npos);
    EXPECT_EQ(Background_Count(), 3);

    EXPECT_EQ(CallBuiltIn("background_replace", {2, "saved.png", 0, 0}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("background_get_height", {2}).Real(), 2);

    // Saved through the write rule into the save area; it reads back the same.
    CallBuiltIn("background_save", {0, "out.png"});
    uint32_t size = 0;
    // The caller owns the returned buffer and gives it back with MemoryManager::Free once the
    // image is decoded.
    uint8_t* saved = LoadSave_ReadSaveFile("out.png", &size);
    ASSERT_NE(saved, nullptr);
    DecodedImage image;
    EXPECT_TRUE(Image_Decode(saved, size, &image));
    MemoryManager::Free(saved);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.pixels, std::vector<uint32_t>(Background_Data(0)->bitmap->GetData()->pixels,
                                                  Background_Data(0)->bitmap->GetData()->pixels + 6));
}

// The older built-in set loads files keeping their alpha, the background
// colour keyed out as well.
TEST_F(BackgroundFunctionsTest, TheOlderAlphaFormsLoadFilesOnly)
{
    GameFolders folders;
    WritePng(folders.game + "/beside.png");
    const int32_t version = g_GameHeader.runnerVersion;
    // The version matters while the built-ins are registered, so 700 is set only around that call.
    // Putting it back at once keeps it from leaking into later tests, even if a check below fails.
    g_GameHeader.runnerVersion = 700;
    Function_Free();
    InitFunctions_Backgrounds();
    g_GameHeader.runnerVersion = version;
    EXPECT_EQ(CallBuiltIn("background_add_alpha", {"beside.png", 0}).Real(), 0);
    const CBackground* background = Background_Data(0);
    // No argument asks for transparency, the form sets it itself; the 0 passed above is the
    // preload flag, and the later replace with 1 turns it on.
    EXPECT_TRUE(background->transparent);
    EXPECT_FALSE(background->preload);
    EXPECT_EQ(background->GetWidth(), 3);
    EXPECT_EQ(CallBuiltIn("background_add_alpha", {"http://127.0.0.1:9/a.png", 1}).Real(), -1);
    EXPECT_EQ(CallBuiltIn("background_replace_alpha", {0, "missing.png", 1}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("background_replace_alpha", {0, "beside.png", 1}).Real(), 1);
    EXPECT_TRUE(Background_Data(0)->preload);
    EXPECT_EQ(CallBuiltIn("background_replace_alpha", {4, "beside.png", 1}).Real(), 0);
    EXPECT_TRUE(Reported("Trying to replace non-existing background."));
    EXPECT_EQ(Background_Count(), 1);
}

TEST_F(BackgroundFunctionsTest, PrefetchLogsWhatItCannotFind)
{
    CallBuiltIn("background_create_colour", {2, 2, 0});
    ConsoleCapture log(g_RunnerLog);
    // Both calls answer 0, so only the log tells a known background from an unknown one; index 0
    // must add nothing to it.
    EXPECT_EQ(CallBuiltIn("background_prefetch", {0}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("background_prefetch", {4}).Real(), 0);
    EXPECT_EQ(log.text, "background_prefetch: Background id 4 not found\n");
    log.Clear();
    EXPECT_EQ(CallBuiltIn("background_prefetch_multi", {3}).Real(), -1);
    EXPECT_EQ(log.text, "background_prefetch_multi: parameter should be array of sprite indices\n");
    log.Clear();
    HeldValue list;
    list.MakeRealArray({0, 9});
    const HeldValue text("x");
    // Index 2 is one past the two reals, so the array becomes 0, 9, "x". The walk goes on after a
    // bad entry: 0 is silent, 9 is logged by its id and the text by its position 2, while the
    // answer stays 0.
    SharedArray_SetElement(list, text, 2);
    EXPECT_EQ(CallBuiltIn("background_prefetch_multi", {list}).Real(), 0);
    EXPECT_EQ(log.text, "background_prefetch_multi: Background id 9 not found\n"
                        "background_prefetch_multi: array entry 2 has wrong type\n");
}

} // namespace
