// What a player must read, as the headless GL device draws it at 1280 x 720
// and 1920 x 1080: every word of the title menu and of the flight display
// stands at least 10 pixels tall on the smaller window, whole inside the
// window, at a contrast of 4.5:1 or more against what lies behind it, and
// clear of every other text and of the selection ring; the edge indicator of
// a planet off screen is at least 16 pixels across and drawn whole. A text
// whose colour and opacity the game fixes (the version number, the gauges'
// captions) may fall short of 4.5:1, but its letters must be solid enough to
// give all the contrast that colour can. Each element is found by drawing
// the frame with it and without it. Skipped where no GL context can be made.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "world/Object.h"
#include "world/Room.h"

namespace
{

// Displays whose game window is 1280 x 720 and 1920 x 1080 (0.65 of the
// width by 0.9 of the height).
struct WindowCase
{
    int32_t displayWidth, displayHeight;
    uint32_t width, height;
};
constexpr WindowCase kWindows[] = {{1970, 800, 1280, 720}, {2954, 1200, 1920, 1080}};
constexpr int kLeastTextHeight = 10;    // pixels, on the smallest window
constexpr double kLeastContrast = 4.5;  // text against what is behind it
constexpr int kLeastIndicatorSize = 16; // pixels, on the smallest window

std::string NameOf(const WindowCase& c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height);
}

// Relative luminance of an ARGB pixel, as contrast ratios are reckoned.
double Luminance(uint32_t argb)
{
    const auto linear = [](uint32_t channel)
    {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((argb >> 16) & 0xFF) + 0.7152 * linear((argb >> 8) & 0xFF) +
           0.0722 * linear(argb & 0xFF);
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0;
    const auto at = values.begin() + ptrdiff_t(double(values.size() - 1) * share);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The largest difference of one colour channel between two pixels; from
// this much on a change is plainly seen.
int Difference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}
constexpr int kSeenDifference = 24;

struct Box
{
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty while right < left

    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    void Add(int x, int y)
    {
        if (Empty()) *this = Box{x, y, x, y};
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool Meets(const Box& other) const
    {
        return !Empty() && !other.Empty() && left <= other.right && other.left <= right &&
               top <= other.bottom && other.top <= bottom;
    }
};

// One element as the frame shows it: the pixels its drawing changed.
struct Ink
{
    Box box;           // of every changed pixel
    Box core;          // of the letters' bright core
    double text = 0;   // luminance of the core
    double behind = 0; // of the brighter part of what lies behind the core
    std::vector<int> lineHeights;
    std::vector<size_t> seen;  // indices of the pixels changed enough to be seen
    std::vector<size_t> cored; // indices of the core's pixels
    int pixels = 0;

    // How many of the changed pixels lie in a box.
    int PixelsIn(const Box& area, uint32_t width) const
    {
        return int(std::count_if(seen.begin(), seen.end(),
                                 [&](size_t i) { return area.Holds(int(i % width), int(i / width)); }));
    }

    double Contrast() const { return (text + 0.05) / (behind + 0.05); }
};

Ink InkOf(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without, uint32_t width)
{
    Ink ink;
    std::vector<double> changed;
    for (size_t i = 0; i < with.size(); ++i)
    {
        if (with[i] == without[i]) continue;
        ++ink.pixels;
        if (Difference(with[i], without[i]) >= kSeenDifference) ink.seen.push_back(i);
        ink.box.Add(int(i % width), int(i / width));
        changed.push_back(Luminance(with[i]));
    }
    // The brightest of the drawing, not counting the odd star that a faint
    // text passes over.
    const double brightest = Percentile(changed, 0.98);
    // The core: changed pixels at least half as bright as the brightest, and
    // brighter than what was there (a glow or a pane only darkens or tints).
    std::vector<double> core;
    std::vector<bool> coreRows(with.size() / width, false);
    for (size_t i = 0; i < with.size(); ++i)
    {
        if (with[i] == without[i]) continue;
        const double lit = Luminance(with[i]);
        if (lit < brightest * 0.5 || lit <= Luminance(without[i])) continue;
        core.push_back(lit);
        ink.cored.push_back(i);
        ink.core.Add(int(i % width), int(i / width));
        coreRows[i / width] = true;
    }
    ink.text = Percentile(core, 0.5);
    std::vector<double> behind;
    for (int y = ink.core.top; y <= ink.core.bottom && !ink.core.Empty(); ++y)
        for (int x = ink.core.left; x <= ink.core.right; ++x)
            behind.push_back(
                Luminance(with[size_t(y) * width + size_t(x)] == without[size_t(y) * width + size_t(x)]
                              ? with[size_t(y) * width + size_t(x)]
                              : without[size_t(y) * width + size_t(x)]));
    ink.behind = Percentile(behind, 0.9);
    // One line of words is a run of rows that hold some of the core.
    int run = 0;
    for (bool row : coreRows)
    {
        if (row) ++run;
        if (!row && run > 0) ink.lineHeights.push_back(std::exchange(run, 0));
    }
    if (run > 0) ink.lineHeights.push_back(run);
    return ink;
}

// A text whose colour and opacity the game fixes.
struct FixedLook
{
    uint32_t rgb;
    double alpha;
};

// A colour laid at an opacity over an ARGB pixel.
uint32_t Blend(FixedLook look, uint32_t under)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
    {
        const double top = (look.rgb >> shift) & 0xFF, bottom = (under >> shift) & 0xFF;
        out |= uint32_t(std::lround(top * look.alpha + bottom * (1 - look.alpha))) << shift;
    }
    return out;
}

// The contrast the text would have if every pixel of its core were wholly
// covered by its colour: the most its fixed look can give on this backdrop.
double ContrastAtFullCover(const Ink& ink, const std::vector<uint32_t>& without, FixedLook look)
{
    std::vector<double> covered;
    for (size_t i : ink.cored)
        covered.push_back(Luminance(Blend(look, without[i])));
    return (Percentile(covered, 0.5) + 0.05) / (ink.behind + 0.05);
}

// The contrast a text must reach: 4.5:1, or for a fixed look nine tenths of
// what that look gives, whichever is less.
double LeastContrastFor(const Ink& ink, const std::vector<uint32_t>& without, const FixedLook* look)
{
    if (look == nullptr) return kLeastContrast;
    return std::min(kLeastContrast, 0.9 * ContrastAtFullCover(ink, without, *look));
}

// The frame with only one side of a change: the pixels of the other half of
// the window as they were without it.
std::vector<uint32_t> HalfOf(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without,
                             uint32_t width, bool left)
{
    std::vector<uint32_t> half = with;
    for (size_t i = 0; i < half.size(); ++i)
        if ((i % width < width / 2) != left) half[i] = without[i];
    return half;
}

class ReadableScreensTest : public gametest::GLGameHarness
{
  protected:
    // Flight A a second in, its intro and fade over: the display as the
    // player flies with it. `controller` is the flight's one controller.
    void EnterFlightA(CInstance** controller)
    {
        SetGlobal("game", 1);
        GoToRoomNow(res::gameA);
        Steps(30);
        const std::vector<CInstance*> controllers = Instances(res::oController);
        ASSERT_EQ(controllers.size(), 1u);
        *controller = controllers[0];
        for (const char* name : {"introAlpha", "fadeAlpha"})
            SetVar(*controller, name, 0);
    }

    // What an instance adds to the frame: drawn with it and without it.
    // What is behind it is left in `without`.
    static Ink InkOfInstance(CInstance* instance, uint32_t* width, std::vector<uint32_t>* without)
    {
        const bool shown = instance->visible;
        instance->visible = false;
        *without = Redraw(width);
        instance->visible = true;
        const std::vector<uint32_t> with = Redraw(width);
        instance->visible = shown;
        return InkOf(with, *without, *width);
    }
    static Ink InkOfInstance(CInstance* instance, uint32_t* width)
    {
        std::vector<uint32_t> without;
        return InkOfInstance(instance, width, &without);
    }

    // Lines of words at least the least height, letters whole inside the
    // window, as clear against their backdrop as they must be.
    // Keys drawn as caps have the caps' edges as rows of their own above and
    // below the letters: there the tallest row of ink is the letters'.
    static void ExpectReadable(const char* what, const Ink& ink, const std::vector<uint32_t>& without,
                               const FixedLook* look, const WindowCase& c, bool keyCaps = false)
    {
        ASSERT_FALSE(ink.core.Empty()) << "nothing drawn";
        if (keyCaps)
            EXPECT_GE(*std::max_element(ink.lineHeights.begin(), ink.lineHeights.end()), kLeastTextHeight);
        else
            for (int height : ink.lineHeights)
                EXPECT_GE(height, kLeastTextHeight);
        EXPECT_GE(ink.Contrast(), LeastContrastFor(ink, without, look))
            << "text " << ink.text << " against " << ink.behind;
        EXPECT_GT(ink.box.left, 0);
        EXPECT_GT(ink.box.top, 0);
        EXPECT_LT(ink.box.right, int(c.width) - 1);
        EXPECT_LT(ink.box.bottom, int(c.height) - 1);
        std::printf(
            "%s at %ux%u: %d px lines, contrast %.2f\n", what, c.width, c.height,
            ink.lineHeights.empty() ? 0 : *std::min_element(ink.lineHeights.begin(), ink.lineHeights.end()),
            ink.Contrast());
    }

    // The window pixels an instance's sprite covers, at its scale.
    static Box DrawnRect(CInstance* instance)
    {
        const HeldValue sprite = HeldValue(ScriptValue::Real(instance->sprite_index));
        const double left =
            instance->x - CallBuiltIn("sprite_get_xoffset", {sprite}).Real() * instance->image_xscale;
        const double top =
            instance->y - CallBuiltIn("sprite_get_yoffset", {sprite}).Real() * instance->image_yscale;
        const double width = CallBuiltIn("sprite_get_width", {sprite}).Real() * instance->image_xscale;
        const double height = CallBuiltIn("sprite_get_height", {sprite}).Real() * instance->image_yscale;
        return Box{int(std::floor(left)), int(std::floor(top)), int(std::ceil(left + width)) - 1,
                   int(std::ceil(top + height)) - 1};
    }

    static void SetVar(CInstance* instance, const char* name, double value)
    {
        ::Var(instance, InstanceVar(name)) = ScriptValue::Real(value);
    }
    static double VarOf(CInstance* instance, const char* name)
    {
        return Real(::Var(instance, InstanceVar(name)));
    }
};

// The title menu's words: the title, the flights' labels, the two key hints,
// the presenters' banner and the version number, which the menu draws in a
// dark red of its own.
struct Words
{
    const char* what;
    int object;
    const FixedLook* look = nullptr;
};
constexpr FixedLook kVersionLook{0x5F362F, 1.0};
const Words kTitleWords[] = {
    {"title", res::oTitle},          {"flight A", res::oFlightA},
    {"flight B", res::oFlightB},     {"flight C", res::oFlightC},
    {"flight X", res::oFlightX},     {"flight Z", res::oFlightZ},
    {"Esc Quit", res::oQuitDesktop}, {"F Fullscreen", res::oFullscreenDesktop},
    {"banner", res::oPresented},     {"version", res::oMenu, &kVersionLook},
};
constexpr int kRings[] = {res::oFlightRingADesktop, res::oFlightRingBDesktop, res::oFlightRingCDesktop,
                          res::oFlightRingXDesktop, res::oFlightRingZDesktop};

TEST_F(ReadableScreensTest, TheTitleMenusWordsAreTallWholeClearAndStandOut)
{
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(NameOf(c));
        if (!StartOnGL(c.displayWidth, c.displayHeight)) GTEST_SKIP() << "no headless OpenGL 3.3 context";
        GoToRoomNow(res::Menu);
        Steps(30); // the window takes its new size over a few frames
        const std::vector<CInstance*> menus = Instances(res::oMenu);
        ASSERT_EQ(menus.size(), 1u);
        SetVar(menus[0], "fadeAlpha", 0);
        uint32_t width = 0;
        std::vector<Ink> inks;
        for (const Words& words : kTitleWords)
        {
            SCOPED_TRACE(words.what);
            const std::vector<CInstance*> found = Instances(words.object);
            ASSERT_EQ(found.size(), 1u);
            std::vector<uint32_t> without;
            const Ink ink = InkOfInstance(found[0], &width, &without);
            ASSERT_EQ(width, c.width);
            ExpectReadable(words.what, ink, without, words.look, c);
            // Whole: the letters clear of their picture's edges.
            if (found[0]->sprite_index >= 0)
            {
                const Box drawn = DrawnRect(found[0]);
                EXPECT_GT(ink.core.left, drawn.left);
                EXPECT_GT(ink.core.top, drawn.top);
                EXPECT_LT(ink.core.right, drawn.right);
                EXPECT_LT(ink.core.bottom, drawn.bottom);
            }
            inks.push_back(ink);
        }
        for (size_t a = 0; a < inks.size(); ++a)
            for (size_t b = a + 1; b < inks.size(); ++b)
                EXPECT_FALSE(inks[a].core.Meets(inks[b].core))
                    << kTitleWords[a].what << " overlaps " << kTitleWords[b].what;
        // Each flight's ring, shown in its turn, keeps off every label.
        for (int ring : kRings)
        {
            const std::vector<CInstance*> found = Instances(ring);
            ASSERT_EQ(found.size(), 1u);
            const Ink ringInk = InkOfInstance(found[0], &width);
            ASSERT_GT(ringInk.pixels, 0);
            for (size_t label = 1; label <= 5; ++label)
                EXPECT_EQ(ringInk.PixelsIn(inks[label].core, width), 0)
                    << Object_Name(ring) << " crosses " << kTitleWords[label].what;
        }
        Restart();
    }
}

// The flight display's words: the score, the gauges' captions (drawn in
// white at the opacity 0.4 the display fixes) and the control hints, each
// tall, whole, clear of the others and as clear of its backdrop as it may be.
constexpr FixedLook kCaptionLook{0xFFFFFF, 0.4};

TEST_F(ReadableScreensTest, TheFlightDisplaysWordsAreTallWholeAndClear)
{
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(NameOf(c));
        if (!StartOnGL(c.displayWidth, c.displayHeight)) GTEST_SKIP() << "no headless OpenGL 3.3 context";
        CInstance* controller = nullptr;
        ASSERT_NO_FATAL_FAILURE(EnterFlightA(&controller));
        SetVar(controller, "controlsAlpha", 1);
        uint32_t width = 0;
        // Each element drawn with a variable of the display at its shown
        // value and at its hidden one.
        const auto frames = [&](const char* name, double shown, double hidden)
        {
            SetVar(controller, name, hidden);
            std::vector<uint32_t> without = Redraw(&width);
            SetVar(controller, name, shown);
            std::vector<uint32_t> with = Redraw(&width);
            return std::make_pair(std::move(with), std::move(without));
        };
        SetVar(controller, "tutcontrols", 0);
        const auto score = frames("scorealpha", 1, 0);
        const auto captions = frames("titlePosY", VarOf(controller, "titlePosY"), -10000);
        const auto hints = frames("tutcontrols", 1, 0);
        ASSERT_EQ(width, c.width);
        struct Element
        {
            const char* what;
            std::vector<uint32_t> with;
            const std::vector<uint32_t>& without;
            const FixedLook* look;
            bool keyCaps;
        };
        const Element elements[] = {
            {"score", score.first, score.second, nullptr, false},
            {"Fuel", HalfOf(captions.first, captions.second, width, true), captions.second, &kCaptionLook,
             false},
            {"Oxygen", HalfOf(captions.first, captions.second, width, false), captions.second, &kCaptionLook,
             false},
            {"left hint", HalfOf(hints.first, hints.second, width, true), hints.second, nullptr, true},
            {"right hint", HalfOf(hints.first, hints.second, width, false), hints.second, nullptr, true},
        };
        std::vector<Ink> inks;
        for (const Element& element : elements)
        {
            SCOPED_TRACE(element.what);
            inks.push_back(InkOf(element.with, element.without, width));
            ExpectReadable(element.what, inks.back(), element.without, element.look, c, element.keyCaps);
        }
        for (size_t a = 0; a < inks.size(); ++a)
            for (size_t b = a + 1; b < inks.size(); ++b)
                EXPECT_FALSE(inks[a].core.Meets(inks[b].core))
                    << elements[a].what << " overlaps " << elements[b].what;
        Restart();
    }
}

// Each tutorial page, shown doubled on the larger window, keeps its panel's
// edges inside the window.
TEST_F(ReadableScreensTest, TheTutorialPagesFitTheWindow)
{
    const std::pair<int, int> pages[] = {{res::Tutorial, res::oTutorial}, {res::Tutorial2, res::oTutorial2}};
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(NameOf(c));
        if (!StartOnGL(c.displayWidth, c.displayHeight)) GTEST_SKIP() << "no headless OpenGL 3.3 context";
        for (const auto& [room, page] : pages)
        {
            SCOPED_TRACE(Room_Name(room));
            SetGlobal("game", 1);
            GoToRoomNow(room);
            Steps(30);
            const std::vector<CInstance*> found = Instances(page);
            ASSERT_EQ(found.size(), 1u);
            SetVar(found[0], "fadeAlpha", 0);
            uint32_t width = 0;
            const Ink ink = InkOfInstance(found[0], &width);
            ASSERT_EQ(width, c.width);
            ASSERT_GT(ink.pixels, 0);
            EXPECT_GT(ink.box.left, 0);
            EXPECT_GT(ink.box.top, 0);
            EXPECT_LT(ink.box.right, int(c.width) - 1);
            EXPECT_LT(ink.box.bottom, int(c.height) - 1);
        }
        Restart();
    }
}

// A planet worth landing on, off the top of the view but within scanning
// distance, gets its edge indicator: big enough to see at a glance, in one
// piece inside the window.
TEST_F(ReadableScreensTest, AnOffScreenPlanetsIndicatorIsBigAndWhole)
{
    for (const WindowCase& c : kWindows)
    {
        SCOPED_TRACE(NameOf(c));
        if (!StartOnGL(c.displayWidth, c.displayHeight)) GTEST_SKIP() << "no headless OpenGL 3.3 context";
        CInstance* controller = nullptr;
        ASSERT_NO_FATAL_FAILURE(EnterFlightA(&controller));
        const std::vector<CInstance*> landers = Instances(res::oLander);
        ASSERT_EQ(landers.size(), 1u);
        // The planet offering a resource, and the lander placed straight
        // below it, just far enough that the planet is out of view.
        // (Planets far from the lander wait deactivated until it nears them.)
        CInstance* planet = nullptr;
        for (const InstanceList* list : {&g_RunRoom->active, &g_RunRoom->deactivated})
            for (CInstance* i = list->head; i != nullptr && planet == nullptr; i = i->next)
            {
                const CObjectQB* object = Object_FindByIndex(i->object_index);
                if (object != nullptr && object->IsDescendantOf(res::oPlanetParent) &&
                    VarOf(i, "landscore") > 0 && VarOf(i, "resource") > 0)
                    planet = i;
            }
        ASSERT_NE(planet, nullptr);
        CallBuiltIn("instance_activate_all", {});
        const CView& view = g_RunRoom->views[0];
        const double below = view.hview * 0.5 + 50 + 60;
        for (int step = 0; step < 5; ++step)
        {
            landers[0]->x = planet->x;
            landers[0]->y = float(planet->y + below);
            Steps(1);
        }
        ASSERT_LT(VarOf(planet, "landdist"), VarOf(controller, "scanThreshold"));
        ASSERT_LT(planet->y, g_RunRoom->views[0].yview) << "the planet is in view";
        for (CInstance* pulse : Instances(res::oIndicatorPulse))
            pulse->visible = false;

        uint32_t width = 0;
        SetVar(planet, "landscore", 0);
        const std::vector<uint32_t> without = Redraw(&width);
        SetVar(planet, "landscore", 1);
        const std::vector<uint32_t> with = Redraw(&width);
        ASSERT_EQ(width, c.width);
        const Ink ink = InkOf(with, without, width);
        ASSERT_GT(ink.pixels, 0) << "no indicator drawn";
        const int size = std::max(ink.box.Width(), ink.box.Height());
        RecordProperty("indicator" + NameOf(c),
                       std::to_string(ink.box.Width()) + "x" + std::to_string(ink.box.Height()));
        EXPECT_GE(size, kLeastIndicatorSize) << ink.box.Width() << " x " << ink.box.Height();
        // Pointing up out of the top edge, the arrow stands against the
        // window's top and is as long as its sprite drawn at the indicator's
        // scale.
        const double onScreen = double(c.width) / g_RunRoom->views[0].wview;
        const double scale = VarOf(planet, "inddist") * onScreen;
        const double back = CallBuiltIn("sprite_get_bbox_left", {res::sIndicatorResource}).Real();
        const double front = CallBuiltIn("sprite_get_bbox_right", {res::sIndicatorResource}).Real();
        const double tip = CallBuiltIn("sprite_get_xoffset", {res::sIndicatorResource}).Real();
        EXPECT_LE(ink.box.top, 3);
        EXPECT_GE(ink.box.Height(), (std::min(front, tip) - back) * scale * 0.8);
        Restart();
    }
}

} // namespace
