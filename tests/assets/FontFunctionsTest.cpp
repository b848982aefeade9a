// The font built-ins called as compiled code calls them: queries of fonts
// that exist and that do not, fonts made from sprites and files, and the
// reports of the replacing and deleting forms.

#include "assets/FontFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Font.h"
#include "assets/Sprite.h"
#include "core/Console.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/ErrorCatchingTest.h"

namespace
{

// Calls the font built-ins through CallBuiltIn and checks the value each call returns together
// with the error it reports. Every test starts with an emptied font list and one sprite of ten 8 x
// 12 frames, so the first font made gets index 0 and sprite_ + 1 names no sprite. Fonts pass
// between calls by index, as the HeldValue that one built-in returns and the next one takes.
class FontFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Font_Init();
        Sprite_Init();
        auto* sprite = new CSprite;
        sprite->width = 8;
        sprite->height = 12;
        sprite->frameCount = 10;
        sprite_ = Sprite_Add(sprite);
    }
    void TearDown() override
    {
        Font_Init();
        Sprite_Init();
        ErrorCatchingTest::TearDown();
    }

    int32_t sprite_ = -1;
};

TEST_F(FontFunctionsTest, QueriesOfAFontThatDoesNotExist)
{
    struct Case
    {
        BuiltInRoutine routine;
        double number;
    };
    // Index 3 is outside the empty list. The character range then answers -1, while size and style
    // answer 0.
    const Case numbers[] = {{F_FontExists, 0},    {F_FontGetSize, 0},   {F_FontGetBold, 0},
                            {F_FontGetItalic, 0}, {F_FontGetFirst, -1}, {F_FontGetLast, -1}};
    for (const Case& c : numbers)
        EXPECT_EQ(CallBuiltIn(c.routine, {3}).Real(), c.number);
    EXPECT_EQ(CallBuiltIn(F_FontName, {3}).Text(), "<undefined>");
    EXPECT_EQ(CallBuiltIn(F_FontGetFontname, {3}).Text(), "");
}

TEST_F(FontFunctionsTest, SpriteFontsAnswerTheirRange)
{
    const HeldValue index = CallBuiltIn(F_FontAddSpriteExt, {sprite_, "0123456789", 1, 0});
    EXPECT_EQ(index.Real(), 0);
    EXPECT_EQ(CallBuiltIn(F_FontExists, {index}).Real(), 1);
    EXPECT_EQ(CallBuiltIn(F_FontGetFirst, {index}).Real(), 32);
    // The range is counted in glyphs from 32, not in character codes: ten digits and the added
    // space give 32 + 11 = 43, although '9' itself is 57.
    EXPECT_EQ(CallBuiltIn(F_FontGetLast, {index}).Real(), 43);
    EXPECT_EQ(CallBuiltIn(F_FontName, {index}).Text(), "__newfont0");
    EXPECT_EQ(CallBuiltIn(F_FontGetSize, {index}).Real(), 12);
    EXPECT_EQ(CallBuiltIn(F_FontAddSprite, {sprite_, 48, 0, 0}).Real(), 1);

    for (BuiltInRoutine add : {F_FontAddSprite, F_FontAddSpriteExt})
    {
        EXPECT_EQ(CallBuiltIn(add, {sprite_ + 1, "0", 0, 0}).Real(), -1);
        EXPECT_TRUE(Reported("Trying to create font from non-existing sprite."));
    }
}

TEST_F(FontFunctionsTest, AFontFromAFileThatExistsNowhereStillExists)
{
    ConsoleCapture log(g_RunnerLog);
    const HeldValue index = CallBuiltIn(F_FontAdd, {"nowhere.ttf", 12, 1, 0, 32, 127});
    EXPECT_EQ(CallBuiltIn(F_FontExists, {index}).Real(), 1);
    EXPECT_EQ(CallBuiltIn(F_FontGetFontname, {index}).Text(), "nowhere.ttf");
    EXPECT_EQ(CallBuiltIn(F_FontGetBold, {index}).Real(), 1);
    EXPECT_EQ(CallBuiltIn(F_FontGetItalic, {index}).Real(), 0);
    EXPECT_NE(log.text.find("FreeType :: unable to find font file nowhere.ttf\n"), std::string::npos);

    // The 1 tells that the slot held a font, not that the file was found: other.ttf does not exist
    // either.
    EXPECT_EQ(CallBuiltIn(F_FontReplace, {index, "other.ttf", 10, 0, 1, 32, 127}).Real(), 1);
    EXPECT_EQ(CallBuiltIn(F_FontGetFontname, {index}).Text(), "other.ttf");
    EXPECT_EQ(CallBuiltIn(F_FontReplace, {5, "other.ttf", 10, 0, 1, 32, 127}).Real(), 0);
    EXPECT_TRUE(Reported("Trying to replace non-existing font."));
}

TEST_F(FontFunctionsTest, ReplacingAndDeleting)
{
    const HeldValue index = CallBuiltIn(F_FontAddSpriteExt, {sprite_, "ab", 0, 0});
    EXPECT_EQ(CallBuiltIn(F_FontDelete, {index}).Real(), 1);
    EXPECT_EQ(CallBuiltIn(F_FontDelete, {index}).Real(), 0);
    EXPECT_TRUE(Reported("Trying to delete non-existing font."));

    // A deleted slot inside the list is reported and still takes the new font.
    for (BuiltInRoutine replace : {F_FontReplaceSprite, F_FontReplaceSpriteExt})
    {
        // The first pass finds the slot already deleted above. The second needs this call, because
        // the first pass left a new font there.
        Font_Delete(index.Real());
        // The plain form takes the code of its first character, the Ext form the characters
        // themselves.
        const HeldValue third = replace == F_FontReplaceSprite ? HeldValue(40) : HeldValue("xyz");
        EXPECT_EQ(CallBuiltIn(replace, {index, sprite_, third, 0, 0}).Real(), 1);
        EXPECT_TRUE(Reported("Trying to replace non-existing font."));
        EXPECT_EQ(CallBuiltIn(F_FontExists, {index}).Real(), 1);
        EXPECT_EQ(CallBuiltIn(F_FontGetFirst, {index}).Real(), 32);

        // The slot holds a font again by now, so the report can only be about the sprite.
        EXPECT_EQ(CallBuiltIn(replace, {index, sprite_ + 1, third, 0, 0}).Real(), 0);
        EXPECT_TRUE(Reported("Trying to replace font from non-existing sprite."));
        // Outside the list: nothing to put the font in.
        EXPECT_EQ(CallBuiltIn(replace, {7, sprite_, third, 0, 0}).Real(), 0);
    }
}

} // namespace
