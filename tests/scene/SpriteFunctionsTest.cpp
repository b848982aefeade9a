/*
 * Exercises the sprite built-ins by name through CallBuiltIn and checks their answers, the sprite
 * state they leave and the messages they log or report. The first test needs nothing but the
 * function table and the runner log. The fixture's tests build sprites from pixels in memory and
 * put them in the global sprite list, with a recording device behind the surfaces that frames are
 * grabbed from. The function table, the sprite list and the device are shared by the whole
 * program, so the fixture sets them up before a test and takes them down after it. Several tests
 * count on indices starting at 0.
 */
#include "scene/SpriteFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Sprite.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptArray.h"
#include "graphics/Bitmap.h"
#include "graphics/PixelTransfer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "scene/BackgroundFunctions.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/ErrorCatchingTest.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

// Sprite and background files are a format this runner does not read: the
// four built-ins that load them say so and answer -1.
TEST(SpriteFunctionsTest, SpriteAndBackgroundFilesAreUnsupported)
{
    Function_Free();
    InitFunctions_Sprites();
    InitFunctions_Backgrounds();
    ConsoleCapture log(g_RunnerLog);
    const struct
    {
        const char* name;
        int argc;
    } cases[] = {{"sprite_add_sprite", 1},
                 {"sprite_replace_sprite", 2},
                 {"background_add_background", 1},
                 {"background_replace_background", 2}};
    for (const auto& c : cases)
    {
        // The expectation below compares the whole log text, so what the previous case logged has
        // to go first.
        log.Clear();
        // The two replace functions take the index to replace before the file name; the add
        // functions take the file name alone.
        const std::vector<HeldValue> args =
            c.argc == 2 ? std::vector<HeldValue>{0.0, "a.spr"} : std::vector<HeldValue>{"a.spr"};
        EXPECT_EQ(-1.0, CallBuiltIn(c.name, args).Real()) << c.name;
        EXPECT_EQ("unsupported function\n", log.text) << c.name;
    }
    Function_Free();
}

// The sprite built-ins over sprites made in code, with surfaces of the
// recording device to grab from.
class SpriteBuiltInTest : public ErrorCatchingTest
{
  protected:
    // The device is in place before a test makes a surface, and Sprite_Init gives an empty list:
    // the first sprite a test adds gets index 0, which names such as "__newsprite0" rely on.
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        Function_Free();
        InitFunctions_Sprites();
        Sprite_Init();
    }
    // Undoes SetUp in reverse order, so the sprites go while the device is still installed.
    void TearDown() override
    {
        Sprite_Init();
        Function_Free();
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    // A 4 x 2 surface of half-transparent red.
    static int32_t HalfRedSurface()
    {
        const int32_t id = Surface_Create(4, 2, -1);
        // Eight pixels are 4 * 2. Each is ARGB: alpha 0x80, red 0xFF, no green or blue.
        const std::vector<uint32_t> pixels(8, 0x80FF0000u);
        GR_D3DTexture_WritePixels(reinterpret_cast<const uint8_t*>(pixels.data()), Surface_GetTexture(id), 0,
                                  0, 4, 2);
        return id;
    }

    // Adds an opaque red sprite of 2 x 2 frames and returns its index. The frames lie side by side
    // in one strip: 3 frames make a strip 6 wide and 2 high, 12 pixels. The new sprite is handed
    // to Sprite_Add and is not deleted here.
    static int32_t SolidSprite(int frames)
    {
        auto* sprite = new CSprite();
        const std::vector<uint32_t> pixels(size_t(2 * frames * 2), 0xFFFF0000u);
        sprite->LoadFromPixels(pixels.data(), 2 * frames, 2, SpriteLoadOptions{.frames = frames});
        return Sprite_Add(sprite);
    }

    // Kept from SetUp because TearDown has to hand the same device back for removal.
    gfx::RecordingDevice* device_ = nullptr;
};

// Index -1 stands for a sprite that does not exist: numeric queries answer -1, sprite_exists
// answers 0 and the name is "<undefined>".
TEST_F(SpriteBuiltInTest, MissingSpritesAnswerTheirDefaults)
{
    const int32_t index = SolidSprite(1);
    const struct
    {
        const char* name;
        double answer;
    } queries[] = {{"sprite_get_width", -1},
                   {"sprite_get_number", -1},
                   {"sprite_get_bbox_left", -1},
                   {"sprite_get_precise", -1},
                   {"sprite_exists", 0}};
    for (const auto& q : queries)
        EXPECT_EQ(CallBuiltIn(q.name, {-1}).Real(), q.answer) << q.name;
    EXPECT_EQ(CallBuiltIn("sprite_name", {-1}).Text(), "<undefined>");
    EXPECT_EQ(CallBuiltIn("sprite_get_name", {index}).Text(), "__newsprite0");
    EXPECT_EQ(CallBuiltIn("sprite_get_width", {index}).Real(), 2);

    // The first delete empties the slot and answers 1; the second finds nothing there and answers
    // -1.
    EXPECT_EQ(CallBuiltIn("sprite_delete", {index}).Real(), 1);
    EXPECT_EQ(CallBuiltIn("sprite_delete", {index}).Real(), -1);
    // A deleted slot is replaced by nothing.
    EXPECT_EQ(CallBuiltIn("sprite_replace", {index, "a.png", 1, 0, 0, 0, 0}).Real(), -1);
    EXPECT_EQ(CallBuiltIn("sprite_duplicate", {index}).Real(), -1);
    EXPECT_FALSE(Sprite_Exists(index));
}

TEST_F(SpriteBuiltInTest, SettersChangeTheSpriteAndTheBoxesOfItsInstances)
{
    const int32_t index = SolidSprite(1);
    // Turning precise off also drops the collision masks, not just the flag.
    CallBuiltIn("sprite_set_precise", {index, 0});
    EXPECT_FALSE(Sprite_Data(index)->precise);
    EXPECT_TRUE(Sprite_Data(index)->masks.empty());
    CallBuiltIn("sprite_set_precise", {index, 1});
    EXPECT_TRUE(Sprite_Data(index)->precise);
    CallBuiltIn("sprite_set_offset", {index, 1, 2});
    EXPECT_EQ(CallBuiltIn("sprite_get_yoffset", {index}).Real(), 2);
    CallBuiltIn("sprite_set_bbox_mode", {index, 2});
    // Left is 0 and top is 1, so the top read back cannot be mistaken for the left.
    CallBuiltIn("sprite_set_bbox", {index, 0, 1, 1, 1});
    EXPECT_EQ(CallBuiltIn("sprite_get_bbox_top", {index}).Real(), 1);

    // Vector sprites refuse what needs pixels.
    Sprite_Data(index)->kind = SPRITE_KIND_VECTOR;
    CallBuiltIn("sprite_duplicate", {index});
    EXPECT_TRUE(Reported("sprite_duplicate: not supported for vector sprites"));
    // A plain bitmap sprite as the destination, so the merge can be refused only on account of its
    // source.
    const int32_t other = SolidSprite(1);
    CallBuiltIn("sprite_merge", {other, index});
    EXPECT_TRUE(
        Reported("sprite_merge: not supported for vector sprites - source sprite is a vector sprite"));
    // Only indices 0 and 1 are in use here, so 9 names no sprite.
    CallBuiltIn("sprite_assign", {other, 9});
    EXPECT_TRUE(Reported("Cannot assign to or from non-existing sprite"));
}

// Grabbed surface pixels keep their alpha unless the background is removed;
// the older argument lists pass no flags, which count as false.
TEST_F(SpriteBuiltInTest, GrabbedFramesFollowTheirFlagsInBothArgumentLists)
{
    const int32_t surface = HalfRedSurface();
    const double made = CallBuiltIn("sprite_create_from_surface", {surface, 0, 0, 4, 2, 0, 0, 1, 1}).Real();
    ASSERT_EQ(made, 0);
    // The reference stays on sprite 0 while the next call adds a frame to it, so the checks below
    // see the changed sprite.
    const CSprite& sprite = *Sprite_Data(0);
    EXPECT_EQ(sprite.width, 4);
    EXPECT_EQ(sprite.xOrigin, 1);
    EXPECT_EQ(sprite.frameBitmaps[0]->GetData()->pixels[0], 0x80FF0000u);

    CallBuiltIn("sprite_add_from_surface", {0, surface, 0, 0, 2, 2}); // the older list
    ASSERT_EQ(sprite.frameCount, 2);
    // The grabbed area is 2 x 2, but the new frame has the width of the sprite, 4.
    EXPECT_EQ(sprite.frameBitmaps[1]->GetWidth(), 4);
    EXPECT_EQ(sprite.frameBitmaps[1]->GetData()->pixels[0], 0x80FF0000u);
    EXPECT_FALSE(sprite.transparent);

    // Older create form: precise, transparent, smooth, preload, then the origin.
    const double older =
        CallBuiltIn("sprite_create_from_surface", {surface, 0, 0, 4, 2, 0, 0, 0, 0, 3, 0}).Real();
    // Eleven arguments select the older form, where the origin is the tenth and eleventh. Read as
    // the nine-argument form, the origin's x would be the eighth, 0 instead of 3.
    EXPECT_EQ(Sprite_Data(int32_t(older))->xOrigin, 3);
    EXPECT_FALSE(Sprite_Data(int32_t(older))->precise);
    Surface_Free(surface, true);
}

TEST_F(SpriteBuiltInTest, PrefetchingManySkipsWhatIsNotASprite)
{
    SolidSprite(1);
    SolidSprite(1);
    SolidSprite(1);
    ConsoleCapture log(g_RunnerLog);
    HeldValue list;
    list.MakeRealArray({0, 0, 2});
    const HeldValue text("x");
    // The list becomes 0, "x", 2. The text entry is logged and passed over, and the answer is
    // still 0.
    SharedArray_SetElement(list, text, 1);
    EXPECT_EQ(CallBuiltIn("sprite_prefetch_multi", {list}).Real(), 0);
    EXPECT_EQ(log.text, "sprite_prefetch_multi: array entry 1 has wrong type\n");
    log.Clear();
    Sprite_Data(2)->kind = SPRITE_KIND_VECTOR;
    HeldValue withVector;
    // Both 7, which is missing, and 2, a vector sprite, are logged: the walk goes on after a bad
    // entry, though the answer becomes -1.
    withVector.MakeRealArray({7, 2, 0});
    EXPECT_EQ(CallBuiltIn("sprite_prefetch_multi", {withVector}).Real(), -1);
    EXPECT_EQ(log.text, "sprite_prefetch_multi: Sprite id 7 not found\n"
                        "sprite_prefetch_multi: not supported for vector sprites (sprite id 2)\n");
    log.Clear();
    EXPECT_EQ(CallBuiltIn("sprite_prefetch", {2}).Real(), -1);
    EXPECT_EQ(CallBuiltIn("sprite_prefetch", {0}).Real(), 0);
    EXPECT_EQ(log.text, "sprite_prefetch: not supported for vector sprites (sprite id 2)\n");
}

} // namespace
