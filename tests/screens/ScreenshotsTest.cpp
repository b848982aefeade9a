// Pictures of every screen of the game as a player sees it, drawn by the
// headless GL device. One walk, a table of screens: each row brings a freshly
// started game to its screen. Each picture must be the window's size and show
// a picture, not one flat colour. Skipped where no GL context can be made.
// The suite draws each screen once, in a 1280 x 720 window; scripts/screens
// builds this file as a program of its own (QB_SCREENS_DIR) that draws every
// screen in a 1280 x 720 and a 1920 x 1080 window and writes the pictures as
// PNG files into the build's screens folder (the larger ones named with
// their size), for people to look at.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "game/GameUnit.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PngWriter.h"
#include "platform/gfx/GLDevice.h"
#include "tests/game/support/GameKeys.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/scenario/support/GamePlayback.h"
#include "world/Object.h"
#include "world/Room.h"

namespace
{

using gamekeys::kVkEnter;
using gamekeys::kVkEscape;

// The game's window is 0.65 of the display's width by 0.9 of its height,
// cut to whole pixels: 1280.5 x 720 and 1920.1 x 1080.
struct WindowSize
{
    int displayWidth, displayHeight;
    uint32_t width, height;
    const char* suffix; // of the pictures' names
};
#ifdef QB_SCREENS_DIR
constexpr WindowSize kWindowSizes[] = {{1970, 800, 1280, 720, ""}, {2954, 1200, 1920, 1080, "-1920x1080"}};
#else
constexpr WindowSize kWindowSizes[] = {{1970, 800, 1280, 720, ""}};
#endif

// The key script that plays flight A from start-up to a gathered planet.
constexpr const char* kHarvestScript = "flight_a_harvest.keys";
// Far beyond the end of any generated flight's node walk.
constexpr int kWalkStepCap = 8000;

const GameVar hull = InstanceVar("hull");
const GameVar maxhull = InstanceVar("maxhull");
const GameVar landed = InstanceVar("landed");
const GameVar doomed = InstanceVar("doomed");
const GameVar landscore = InstanceVar("landscore");
const GameVar landdist = InstanceVar("landdist");
const GameVar scanThreshold = InstanceVar("scanThreshold");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const GameVar typed = InstanceVar("chr_");
const GameVar textToDraw = InstanceVar("text_to_draw");

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << "x" << size.height;
}

class ScreenshotsTest;
using Reach = void (ScreenshotsTest::*)();

struct Screen
{
    const char* stem;               // of the picture's name
    Reach reach;                    // brings a started game to the screen and draws it
    bool longWalk;                  // thousands of steps: more than the checkers' time limit allows
    const char* playback = nullptr; // the key script the game starts on, if any
};

class ScreenshotsTest : public gametest::GamePlayback,
                        public ::testing::WithParamInterface<std::tuple<WindowSize, Screen>>
{
  public:
    void Title()
    {
        RunThenDraw(320); // the menu's black cover is gone after 300 steps
        ExpectRoom(res::Menu);
    }
    void Story()
    {
        EnterRoom(1, res::Story);
        RunThenDraw(30);
        Press(kVkEnter); // the whole text at once
        RunThenDraw(30);
        ExpectRoom(res::Story);
    }
    void FirstTutorialPage() { ShowPage(res::Tutorial); }
    void SecondTutorialPage() { ShowPage(res::Tutorial2); }
    void FlightAStart()
    {
        EnterRoom(1, res::gameA);
        RunThenDraw(150); // the black cover half lifted over the start planet
        ExpectRoom(res::gameA);
    }
    // Flight A as the harvest script flies it, on its way to the forest
    // planet, once a planet near enough to scan stands off the screen: its
    // indicator sits at the screen's edge.
    void Cruise()
    {
        PlayHarvestScriptUntil([] { return g_RoomIndex == res::gameA; });
        StepUntil([this] { return IndicatorShown(); }, 3000);
        ASSERT_TRUE(IndicatorShown());
        RunThenDraw(5);
        ExpectRoom(res::gameA);
    }
    void LandingAndHarvesting()
    {
        PlayHarvestScriptUntil([this] { return LanderLanded(); });
        RunThenDraw(120);
        ExpectRoom(res::gameA);
        EXPECT_TRUE(LanderLanded());
    }
    void Pause()
    {
        EnterRoom(1, res::gameA);
        RunThenDraw(240);
        Press(kVkEscape);
        RunThenDraw(10);
        EXPECT_EQ(Real(::Var(Instances(res::oController).at(0), InstanceVar("paused"))), 1);
    }
    // The ship lost in flight: with the hull emptied, the lander's end step
    // blows it up (landed, the planet would mend the hull first). The
    // picture is the wreck's blast as the screen begins to fade.
    void Death()
    {
        PlayHarvestScriptUntil([] { return g_RoomIndex == res::gameA; });
        StepUntil([this] { return Flying(); }, 600);
        ASSERT_TRUE(Flying());
        for (CInstance* controller : Instances(res::oController))
            ::Var(controller, hull) = ScriptValue::Real(0);
        Steps(1);
        ASSERT_TRUE(Instances(res::oLander).empty());
        RunThenDraw(12);
        ExpectRoom(res::gameA);
        EXPECT_EQ(Real(::Var(Instances(res::oController).at(0), doomed)), 1);
    }
    void FlightX() { WalkGeneratedFlight(4, res::gameD); }
    void FlightZ() { WalkGeneratedFlight(5, res::gameZ); }
    void EndingPanels()
    {
        SetFlightResults();
        EnterRoom(1, res::Ending);
        RunThenDraw(1200); // every panel typed, before the scene leaves at 1500
        ExpectRoom(res::Ending);
        EXPECT_FALSE(Instances(res::oEnding4).empty());
    }
    // The tally's rows and total, the moment the credits begin below them.
    void Tally()
    {
        SetFlightResults();
        EnterRoom(1, res::FinalScore);
        StepUntil([this] { return !Instances(res::oCredits).empty(); }, 2000);
        RunThenDraw(5);
        ExpectRoom(res::FinalScore);
    }
    void Credits()
    {
        SetFlightResults();
        EnterRoom(1, res::FinalScore);
        StepUntil([this] { return CreditsTyped(); }, 2000);
        ASSERT_TRUE(CreditsTyped());
        RunThenDraw(5);
        ExpectRoom(res::FinalScore);
    }

  protected:
    void SetUp() override
    {
        GamePlayback::SetUp();
        SetDisplaySize(Window().displayWidth, Window().displayHeight);
    }
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        GamePlayback::TearDown();
    }

    static const WindowSize& Window() { return std::get<0>(GetParam()); }

    // Starts the game on the GL device; false where there is none.
    bool StartOnGL()
    {
        GR_Shutdown(); // a device an earlier game left would be kept
        GR_SetDriverFactory(gfx::CreateGLDriver);
        Start();
        return dynamic_cast<gfx::GLDevice*>(GR_D3DDevice()) != nullptr;
    }

    // Runs n steps; only the last few draw, which is all a picture needs
    // (the game's steps are what bring it there).
    void RunThenDraw(int n)
    {
        constexpr int kDrawn = 5;
        CallBuiltIn("draw_enable_drawevent", {false});
        Steps(n - kDrawn);
        CallBuiltIn("draw_enable_drawevent", {true});
        Steps(kDrawn);
    }
    template <typename Done> void StepUntil(Done done, int cap)
    {
        CallBuiltIn("draw_enable_drawevent", {false});
        for (int steps = 0; !done() && steps < cap; ++steps)
            Steps(1);
        CallBuiltIn("draw_enable_drawevent", {true});
    }

    void EnterRoom(double flight, int room)
    {
        SetGlobal("game", flight);
        GoToRoomNow(room);
    }
    void ExpectRoom(int room) { EXPECT_EQ(g_RoomIndex, room) << Room_Name(g_RoomIndex); }
    void Press(int key)
    {
        PressKey(key);
        Steps(1);
        ReleaseKey(key);
    }

    // A tutorial page faded in from black (20 steps).
    void ShowPage(int room)
    {
        EnterRoom(1, room);
        RunThenDraw(40);
        ExpectRoom(room);
    }

    // The game started on the harvest key script.
    template <typename Done> void PlayHarvestScriptUntil(Done done)
    {
        StepUntil(done, 3000);
        ASSERT_TRUE(done());
    }
    // A planet the controller draws an edge indicator for: one worth landing
    // on, within scanning distance of the lander, its centre out of view 0.
    bool IndicatorShown()
    {
        const std::vector<CInstance*> controllers = Instances(res::oController);
        if (controllers.empty() || Instances(res::oLander).empty()) return false;
        const double reach = Real(::Var(controllers[0], scanThreshold));
        const CView& view = g_RunRoom->views[0];
        for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
        {
            const CObjectQB* object = Object_FindByIndex(i->object_index);
            if (object == nullptr || !object->IsDescendantOf(res::oPlanetParent)) continue;
            const double x = Real(Get(i, xVar)), y = Real(Get(i, yVar));
            const bool inView = x >= view.xview && x <= view.xview + view.wview && y >= view.yview &&
                                y <= view.yview + view.hview;
            if (Real(::Var(i, landscore)) > 0 && Real(::Var(i, landdist)) < reach && !inView) return true;
        }
        return false;
    }
    bool Flying()
    {
        const std::vector<CInstance*> landers = Instances(res::oLander);
        return !landers.empty() && Real(::Var(landers[0], landed)) == 0;
    }
    bool LanderLanded()
    {
        const std::vector<CInstance*> landers = Instances(res::oLander);
        return !landers.empty() && Real(::Var(landers[0], landed)) == 1;
    }

    // A generated flight once its node walk is over, the hull kept whole so
    // that no hazard ends the flight on the way.
    void WalkGeneratedFlight(double flight, int room)
    {
        EnterRoom(flight, room);
        CallBuiltIn("draw_enable_drawevent", {false});
        int steps = 0;
        for (; steps < kWalkStepCap && (steps < 5 || NodesLeft()); ++steps)
        {
            for (CInstance* controller : Instances(res::oController))
                ::Var(controller, hull) = ::Var(controller, maxhull);
            Steps(1);
        }
        EXPECT_LT(steps, kWalkStepCap);
        RunThenDraw(5);
        ExpectRoom(room);
    }

    // Every node of the walk descends from the nodes' parent.
    bool NodesLeft() { return CallBuiltIn("instance_number", {res::oNodeParent}).Real() > 0; }

    // Flight A with every bonus earned: all rows, the total and the credits.
    void SetFlightResults()
    {
        const std::pair<const char*, double> results[] = {
            {"points", 12345}, {"fuelcount", 95}, {"resources", 10}, {"humans", 1},
            {"threat", 0},     {"undamaged", 1},  {"finalscore", 0}};
        for (const auto& [name, value] : results)
            SetGlobal(name, value);
    }
    bool CreditsTyped()
    {
        const std::vector<CInstance*> credits = Instances(res::oCredits);
        if (credits.empty()) return false;
        const ScriptValue& shown = ::Var(credits[0], textToDraw);
        return Real(::Var(credits[0], typed)) >= double(std::string(shown.GetText()).size());
    }

    // The picture of the last frame, as a PNG file of the screens folder
    // when pictures are written; it is the window's size and has more than
    // one colour.
    void TakePicture(const std::string& stem)
    {
        const uint32_t wide = Window().width, high = Window().height;
        const std::string name = stem + Window().suffix + ".png";
        uint32_t width = 0;
        const std::vector<uint32_t> pixels = graphicstest::BackBufferPixels(&width);
        ASSERT_EQ(width, wide);
        ASSERT_EQ(pixels.size(), size_t{wide} * high);
        std::unordered_set<uint32_t> colours;
        for (uint32_t argb : pixels)
            colours.insert(argb & 0xFFFFFF);
        EXPECT_GT(colours.size(), 1u) << name << " is blank";
#ifdef QB_SCREENS_DIR
        std::vector<uint8_t> rgba;
        rgba.reserve(pixels.size() * 4);
        for (uint32_t argb : pixels)
            rgba.insert(rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), 0xFF});
        const std::vector<uint8_t> png = PNG_Encode(rgba.data(), int(wide), int(high));
        ASSERT_FALSE(png.empty());
        std::filesystem::create_directories(QB_SCREENS_DIR);
        std::ofstream(std::filesystem::path(QB_SCREENS_DIR) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
#endif
    }
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.stem;
}

const Screen kScreens[] = {
    {"title", &ScreenshotsTest::Title, false},
    {"story", &ScreenshotsTest::Story, false},
    {"tutorial-1", &ScreenshotsTest::FirstTutorialPage, false},
    {"tutorial-2", &ScreenshotsTest::SecondTutorialPage, false},
    {"flight-a-start", &ScreenshotsTest::FlightAStart, false},
    {"flight", &ScreenshotsTest::Cruise, false, kHarvestScript},
    {"landing", &ScreenshotsTest::LandingAndHarvesting, true, kHarvestScript},
    {"pause", &ScreenshotsTest::Pause, false},
    {"death", &ScreenshotsTest::Death, false, kHarvestScript},
    {"flight-x", &ScreenshotsTest::FlightX, true},
    {"flight-z", &ScreenshotsTest::FlightZ, true},
    {"ending-panels", &ScreenshotsTest::EndingPanels, false},
    {"tally", &ScreenshotsTest::Tally, false},
    {"ending", &ScreenshotsTest::Credits, false},
};

TEST_P(ScreenshotsTest, DrawsTheScreen)
{
    const Screen& screen = std::get<1>(GetParam());
#ifdef QB_SANITIZE
    if (screen.longWalk) GTEST_SKIP() << "thousands of steps outlast the checkers' time limit";
#endif
    if (screen.playback != nullptr) UsePlayback(screen.playback);
    if (!StartOnGL()) GTEST_SKIP() << "no headless OpenGL 3.3 context";
    (this->*screen.reach)();
    if (HasFatalFailure()) return;
    TakePicture(screen.stem);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenshotsTest,
                         ::testing::Combine(::testing::ValuesIn(kWindowSizes), ::testing::ValuesIn(kScreens)),
                         [](const ::testing::TestParamInfo<std::tuple<WindowSize, Screen>>& info)
                         {
                             std::string name = std::get<1>(info.param).stem;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             const WindowSize& size = std::get<0>(info.param);
                             return name + "_" + std::to_string(size.width) + "x" +
                                    std::to_string(size.height);
                         });

} // namespace
