// The two tutorial pages: arming, leaving, and the page centred on the
// screen at either scale.

#include "tests/game/story/StoryHarness.h"
#include "tests/game/support/GameKeys.h"
#include "tests/game/support/GameUnits.h"

namespace
{

using gamekeys::kVkM;
using gamekeys::kVkSpace;
using gamekeys::kVkZ;

class TutorialTest : public storytest::StoryHarness
{
  protected:
    // One step sees the key down; the release is sent after it, so a following Press counts as a
    // new one.
    void Press(int key)
    {
        PressKey(key);
        Steps(1);
        ReleaseKey(key);
    }
    CInstance* Page(int object) { return Instances(object).at(0); }
};

TEST_F(TutorialTest, AnInputInTheFirstSevenStepsOnlyArmsThePage)
{
    Start();
    SetGlobal("game", 1);
    GoToRoomNow(res::Tutorial);
    // Mute in step 1 does not arm the page. Z in step 2 arms it without leaving, and Space in step
    // 3 then leaves.
    Press(kVkM);
    EXPECT_EQ(Number(Page(res::oTutorial), "skip"), 0);
    Press(kVkZ);
    EXPECT_EQ(g_RoomIndex, res::Tutorial);
    EXPECT_EQ(Number(Page(res::oTutorial), "skip"), 1);
    Press(kVkSpace);
    ASSERT_EQ(g_RoomIndex, res::Tutorial2);

    // Unpressed, the second page arms itself at step 7.
    Steps(6);
    // Six steps are not enough and the seventh arms the page, after which a single key leaves for
    // the flight's room.
    EXPECT_EQ(Number(Page(res::oTutorial2), "skip"), 0);
    Steps(1);
    EXPECT_EQ(Number(Page(res::oTutorial2), "skip"), 1);
    Press(kVkZ);
    EXPECT_EQ(g_RoomIndex, res::gameA);
}

TEST_F(TutorialTest, TheSecondPageLeadsNowhereForAnUnknownFlight)
{
    Start();
    SetGlobal("game", 0);
    GoToRoomNow(res::Tutorial2);
    // Seven steps arm the page by themselves, so the key that follows is one that would leave if
    // flight 0 had a room.
    Steps(7);
    Press(kVkZ);
    EXPECT_EQ(g_RoomIndex, res::Tutorial2);
}

TEST_F(TutorialTest, ThePageStaysCentredAtEitherScale)
{
    Start();
    GoToRoomNow(res::Tutorial);
    CInstance* page = Page(res::oTutorial);
    // The retina flag doubles the scale. On a screen of 1920 by 1080 the page of 740 by 620 starts
    // at 960 - 370 = 590 and 540 - 310 = 230 at scale 1, and at 220 and -80 at scale 2, where it
    // is taller than the screen.
    for (double retina : {0.0, 1.0})
    {
        SCOPED_TRACE(retina);
        SetGlobal("desktop", 1);
        SetGlobal("retinadesktop", retina);
        SetNumber(page, "screen_width", 1920);
        SetNumber(page, "screen_height", 1080);
        // Runs the Create event again on the live page, so that it works from the values just set
        // without entering the room anew.
        gametest::EventUnitNamed("qbl_Object_oTutorial_Create_0")(page, page);
        const double scale = retina + 1;
        // The size is read back after the event, so the expected position rests on the values the
        // page itself holds then.
        const double width = Number(page, "screen_width"), height = Number(page, "screen_height");
        EXPECT_FLOAT_EQ(page->image_xscale, float(scale));
        EXPECT_FLOAT_EQ(page->x, float(width * 0.5 - 740 * scale * 0.5));
        EXPECT_FLOAT_EQ(page->y, float(height * 0.5 - 620 * scale * 0.5));
    }
}

} // namespace
