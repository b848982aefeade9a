// Display set-up: the scale, the window, view 0, the application surface and
// the caller's camera extent, windowed and in full screen.

#include "tests/game/control/ControlTest.h"

namespace
{

// Runs the display scripts on a probe instance in the menu and reads back what they leave: the
// scale in the global rmult, sizes and camera extent in the caller's variables, view 0, and the
// window and application surface. Display size and OS type are set before the menu starts, the
// fullscreen and retina globals after it, and the script runs last. Surface and window sizes are
// read one frame later. Tests that change the display restart the whole fixture for each row.
class SetupDisplayTest : public controltest::ControlTest
{
  protected:
    double SurfaceSize(const char* which)
    {
        CInstance* any = Instances(res::oNodeParent).at(0);
        return CallBuiltIn(which, {BuiltInReal(any, "application_surface")}).Real();
    }
};

TEST_F(SetupDisplayTest, WindowedAndFullScreenAt1920x1080)
{
    // The camera extent is three quarters of the screen in both modes: 1248 * 0.75 = 936 and 1080
    // * 0.75 = 810. The full-screen row must stay last, as the check after the loop expects the
    // window to be left in full screen.
    struct Case
    {
        double fullscreen, rmult, width, height, xcam, ycam;
    } cases[] = {{0, 1.35, 1248, 972, 936, 729}, {1, 1.5, 1920, 1080, 1440, 810}};
    StartInMenu();
    CInstance* caller = Probe();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fullscreen);
        SetGlobalReal("fullscreen", c.fullscreen);
        ::Run(res::SetupDisplay, caller, caller);
        EXPECT_DOUBLE_EQ(GlobalReal("rmult"), c.rmult);
        EXPECT_EQ(VarReal(caller, "screen_width"), c.width);
        EXPECT_EQ(VarReal(caller, "screen_height"), c.height);
        EXPECT_EQ(VarReal(caller, "xcam"), c.xcam);
        EXPECT_EQ(VarReal(caller, "ycam"), c.ycam);
        EXPECT_EQ(BuiltInReal(caller, "view_wview", 0), c.width);
        EXPECT_EQ(BuiltInReal(caller, "view_hview", 0), c.height);
        EXPECT_EQ(BuiltInReal(caller, "view_enabled"), 1);
        EXPECT_EQ(BuiltInReal(caller, "view_visible", 0), 1);
        Steps(1); // the application surface takes its new size at the next frame
        EXPECT_EQ(SurfaceSize("surface_get_width"), c.width);
        EXPECT_EQ(SurfaceSize("surface_get_height"), c.height);
    }
    EXPECT_EQ(CallBuiltIn("window_get_fullscreen", {}).Real(), 1);
}

TEST_F(SetupDisplayTest, TheWindowTakesTheWindowedSize)
{
    StartInMenu();
    CInstance* caller = Probe();
    ::Run(res::SetupDisplayTitle, caller, caller);
    Steps(1);
    EXPECT_EQ(CallBuiltIn("window_get_width", {}).Real(), 1248);
    EXPECT_EQ(CallBuiltIn("window_get_height", {}).Real(), 972);
    EXPECT_EQ(CallBuiltIn("window_get_fullscreen", {}).Real(), 0);
}

TEST_F(SetupDisplayTest, LargeDisplaysShowTheWorldMagnifiedTwice)
{
    // One side above 2200 is enough for the factor 0.5, so 2560 x 1440 gives 1280 x 720. At
    // exactly 2200 on both sides the factor is still 0.75.
    struct Case
    {
        int width, height;
        double extent;
    } cases[] = {{2560, 1440, 0.5}, {2000, 2400, 0.5}, {2200, 2200, 0.75}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        SetDisplaySize(c.width, c.height);
        StartInMenu();
        CInstance* caller = Probe();
        SetGlobalReal("fullscreen", 1);
        ::Run(res::SetupDisplay, caller, caller);
        EXPECT_EQ(VarReal(caller, "xcam"), c.width * c.extent);
        EXPECT_EQ(VarReal(caller, "ycam"), c.height * c.extent);
        // Ends this row's game and begins a new one for the next display size. SetUp must come
        // last, because the framework calls TearDown once more after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(SetupDisplayTest, PhonesScaleTheGuiSizeByTheirFactor)
{
    // Heights 1000 and 1001 lie on either side of a border: 1000 still gets 0.85, while 1001 drops
    // to 0.7.
    struct Case
    {
        int osType, height;
        double retina, factor;
    } cases[] = {
        {4, 1000, 0, 0.85}, {4, 1001, 0, 0.7}, {4, 2001, 0, 0.4}, {3, 2401, 1, 0.3}, {3, 1000, 0, 0.75}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.osType << " " << c.height);
        SetOSType(c.osType);
        SetDisplaySize(800, c.height);
        StartInMenu();
        CInstance* caller = Probe();
        SetGlobalReal("retina", c.retina);
        ::Run(res::SetupDisplay, caller, caller);
        EXPECT_EQ(VarReal(caller, "screen_height"), c.height);
        EXPECT_DOUBLE_EQ(VarReal(caller, "xcam"), CallBuiltIn("display_get_gui_width", {}).Real() * c.factor);
        TearDown();
        SetUp();
    }
}

} // namespace
