// The game's frames as the headless GL device draws them, at the window
// sizes players have: the flight's key hints keep clear of the fuel and
// oxygen gauges and their captions, the ending's black cover reaches every edge of the
// window and the title menu's words stand tall enough to read. Skipped where no GL context
// can be made.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/GameUnit.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GLDevice.h"
#include "scene/RoomDraw.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/scenario/support/GLGameHarness.h"

namespace
{

// Displays whose game window is 1280 x 720, 1920 x 1080 and 2560 x 1440
// (0.65 of the width by 0.9 of the height), and a display narrower than
// 1440, whose window has the smallest display scale.
struct WindowCase
{
    int32_t displayWidth, displayHeight;
    uint32_t width, height;
};
constexpr WindowCase kWindows[] = {
    {1970, 800, 1280, 720}, {2954, 1200, 1920, 1080}, {3939, 1600, 2560, 1440}, {1400, 800, 910, 720}};

std::string NameOf(const WindowCase& c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height);
}

struct PixelRect
{
    double left, top, right, bottom;

    bool Holds(uint32_t x, uint32_t y) const
    {
        const double cx = x + 0.5, cy = y + 0.5;
        return cx >= left && cx < right && cy >= top && cy < bottom;
    }
};

class DrawnFrameTest : public gametest::GLGameHarness
{
  protected:
    static void SetVar(CInstance* instance, const char* name, double value)
    {
        ::Var(instance, InstanceVar(name)) = ScriptValue::Real(value);
    }
    static double VarOf(CInstance* instance, const char* name)
    {
        return Real(::Var(instance, InstanceVar(name)));
    }
};

// The gauge boxes as the display lays them out: the box sprite at the
// controller's cell scale, at 40r from the left and W - 126r.
std::vector<PixelRect> GaugeBoxes(CInstance* controller, double portWidth, double r)
{
    const double scale = Real(::Var(controller, InstanceVar("cellSize")));
    const double top = Real(::Var(controller, InstanceVar("boxPosY")));
    const double width = CallBuiltIn("sprite_get_width", {res::sBarBoxRetina}).Real() * scale;
    const double height = CallBuiltIn("sprite_get_height", {res::sBarBoxRetina}).Real() * scale;
    return {{40 * r, top, 40 * r + width, top + height},
            {portWidth - 126 * r, top, portWidth - 126 * r + width, top + height}};
}

TEST_F(DrawnFrameTest, TheKeyHintsKeepClearOfTheGauges)
{
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(NameOf(c));
        if (!StartOnGL(c.displayWidth, c.displayHeight)) GTEST_SKIP() << "no headless OpenGL 3.3 context";
        SetGlobal("game", 1);
        GoToRoomNow(res::gameA);
        Steps(30); // the window takes its new size over a few frames
        const std::vector<CInstance*> controllers = Instances(res::oController);
        ASSERT_EQ(controllers.size(), 1u);
        CInstance* controller = controllers[0];
        // Nothing else on the display that changes between two draws.
        for (const char* name : {"introAlpha", "fadeAlpha", "tutcompass", "tutcompass2"})
            SetVar(controller, name, 0);
        SetVar(controller, "controlsAlpha", 1);

        SetVar(controller, "tutcontrols", 0);
        uint32_t width = 0;
        const std::vector<uint32_t> without = Redraw(&width);
        SetVar(controller, "tutcontrols", 1);
        const std::vector<uint32_t> with = Redraw(&width);
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(with.size(), size_t{c.width} * c.height);

        const double r = Global("rmult").Real();
        const double portWidth = VarOf(controller, "screen_width");
        const std::vector<PixelRect> boxes = GaugeBoxes(controller, portWidth, r);
        // The captions "Fuel" and "Oxygen" hang from this line, the gauges
        // lie lower still.
        const double captionTop = VarOf(controller, "titlePosY");
        int hintPixels = 0, overGauges = 0, overCaptions = 0;
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x)
            {
                if (with[size_t{y} * width + x] == without[size_t{y} * width + x]) continue;
                ++hintPixels;
                for (const PixelRect& box : boxes)
                    if (box.Holds(x, y)) ++overGauges;
                if (y + 0.5 >= captionTop) ++overCaptions;
            }
        EXPECT_GT(hintPixels, 1000) << "the hints are drawn";
        EXPECT_EQ(overGauges, 0);
        EXPECT_EQ(overCaptions, 0);
        EXPECT_EQ(VarOf(controller, "controlsAlpha"), 1);
        Restart();
    }
}

// The ending starts under a black cover: while it is opaque no part of the
// window shows the bright stars behind it.
TEST_F(DrawnFrameTest, TheEndingsCoverSpansTheWholeWindow)
{
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(NameOf(c));
        if (!StartOnGL(c.displayWidth, c.displayHeight)) GTEST_SKIP() << "no headless OpenGL 3.3 context";
        SetGlobal("game", 1);
        GoToRoomNow(res::Ending);
        Steps(12); // the window takes its new size over a few frames
        const std::vector<CInstance*> endings = Instances(res::oEnding);
        ASSERT_EQ(endings.size(), 1u);
        SetVar(endings[0], "fadeAlpha", 1);
        uint32_t width = 0;
        const std::vector<uint32_t> pixels = Redraw(&width);
        ASSERT_EQ(width, c.width);
        int bright = 0;
        uint32_t rightmost = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const uint32_t argb = pixels[i];
            const uint32_t level = std::max({(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF});
            if (level <= 16) continue;
            ++bright;
            rightmost = std::max(rightmost, uint32_t(i % width));
        }
        EXPECT_EQ(bright, 0) << "uncovered up to x = " << rightmost;
        Restart();
    }
}

// The rows of a window region in which a changed pixel is pale ink, grouped
// into runs of touching rows: one run per line of words.
std::vector<int> InkLineHeights(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without,
                                uint32_t width, const PixelRect& region)
{
    std::vector<int> heights;
    int run = 0;
    for (uint32_t y = uint32_t(std::max(0.0, region.top)); y < uint32_t(region.bottom); ++y)
    {
        bool ink = false;
        for (uint32_t x = uint32_t(std::max(0.0, region.left)); x < uint32_t(region.right) && !ink; ++x)
        {
            const uint32_t argb = with[size_t{y} * width + x];
            if (argb == without[size_t{y} * width + x]) continue;
            const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            // Pale cyan-white letters; the lanterns' amber and the stars' white
            // behind the banner are not ink.
            ink = std::min({r, g, b}) >= 0x80 && b >= r;
        }
        if (ink) ++run;
        if (!ink && run > 0) heights.push_back(std::exchange(run, 0));
    }
    if (run > 0) heights.push_back(run);
    return heights;
}

// The banner's words (the lead and the two marks) stand at least 10 pixels
// tall on a 1280 x 720 window, where the menu draws the banner at 0.3 of
// its size.
TEST_F(DrawnFrameTest, TheBannerIsLegibleOnTheSmallestWindow)
{
    const WindowCase& c = kWindows[0];
    if (!StartOnGL(c.displayWidth, c.displayHeight)) GTEST_SKIP() << "no headless OpenGL 3.3 context";
    GoToRoomNow(res::Menu);
    Steps(30); // the window takes its new size over a few frames
    const std::vector<CInstance*> menus = Instances(res::oMenu);
    const std::vector<CInstance*> banners = Instances(res::oPresented);
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(banners.size(), 1u);
    SetVar(menus[0], "fadeAlpha", 0);
    CInstance* banner = banners[0];
    banner->visible = false;
    uint32_t width = 0;
    const std::vector<uint32_t> without = Redraw(&width);
    banner->visible = true;
    const std::vector<uint32_t> with = Redraw(&width);
    ASSERT_EQ(width, c.width);

    const double scale = banner->image_xscale;
    const double left = banner->x - 556 * scale, top = banner->y - 40 * scale;
    const double bannerWidth = 1113 * scale, bannerHeight = 106 * scale;
    const struct
    {
        const char* part;
        double from, to;
    } parts[] = {{"lead", 0.0, 0.4}, {"studio", 0.4, 0.7}, {"publisher", 0.7, 1.0}};
    for (const auto& part : parts)
    {
        SCOPED_TRACE(part.part);
        const PixelRect region{left + bannerWidth * part.from, top, left + bannerWidth * part.to,
                               std::min(top + bannerHeight, double(c.height))};
        const std::vector<int> lines = InkLineHeights(with, without, width, region);
        ASSERT_FALSE(lines.empty()) << "no words drawn";
        for (int height : lines)
            EXPECT_GE(height, 10);
    }
}

} // namespace
