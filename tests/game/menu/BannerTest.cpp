// The title and the presenter banner: the banner's click zones open the
// studio's and the co-publisher's pages; the title opens nothing.

#include <chrono>
#include <thread>

#include "game/WebPages.h"
#include "game/menu/BannerLinks.h"
#include "runner/InputState.h"
#include "services/OpenUrl.h"
#include "tests/game/menu/MenuHarness.h"
#include "tests/platform/EnvironmentValue.h"
#include "tests/support/StubLauncher.h"

namespace
{

using namespace menutest;

// Checks which web page a click on the banner opens, first in the pure zone function with exact
// borders, then through real mouse input in the menu. With a left edge of 221.75 and a width of
// 556.5, the studio's zone starts at 40 %, which is 444.35, and the co-publisher's at 70 %, which
// is 611.3. Each border belongs to the zone on its right, and the last zone has no right limit, as
// the click at 778.5 shows. In the menu test a stub launcher takes the place of the browser and
// records the page.
TEST(BannerZoneTest, TheFirstFortyPercentOpenNothingThenTheStudioThenTheCoPublisher)
{
    // A banner at x 500 scaled by 0.5: 556.5 wide, its left edge at 221.75.
    const double left = 221.75, width = 556.5;
    const std::pair<double, const char*> cases[] = {
        {400, nullptr},
        {444.35 - 1e-9, nullptr},
        {444.35, webpages::studio},
        {500, webpages::studio},
        {611.3 - 1e-9, webpages::studio},
        {611.3, webpages::copublisher},
        {778.5, webpages::copublisher},
    };
    for (const auto& [click, page] : cases)
        EXPECT_STREQ(menu::BannerPageAt(click, left, width), page) << click;
}

class BannerTest : public MenuHarness
{
  protected:
    // The launcher belongs to the test body and is gone by now, so its command is taken out before
    // the harness shuts down.
    void TearDown() override
    {
        OpenUrl_SetLauncherCommand(nullptr);
        MenuHarness::TearDown();
    }
    // A step follows the press and another the release, so that the game sees them as separate
    // events.
    void Click(int x, int y)
    {
        IO_MouseMoveMessage(x, y);
        IO_ButtonDownMessage(1, x, y);
        Steps(1);
        IO_ButtonUpMessage(1, x, y);
        Steps(1);
    }

    EnvironmentValue browser_{"BROWSER", nullptr};
};

TEST_F(BannerTest, ClicksOnTheBannerOpenItsPagesAndOnTheTitleNothing)
{
    const StubLauncher launcher(dir_);
    OpenUrl_SetLauncherCommand(launcher.Program().c_str());
    EnterMenu(std::nullopt, 1248);
    CInstance* banner = First(res::oPresented);
    ASSERT_NE(banner, nullptr);
    // The banner's x is its centre, so the left edge lies half the scaled width before it.
    const double width = BuiltIn(banner, "sprite_width"), left = banner->x - width * 0.5;
    const int y = int(banner->y);
    Click(int(left + 0.2 * width), y);
    CInstance* title = First(res::oTitle);
    Click(int(title->x), int(title->y + 20));
    // A launch happens outside the game's steps, so the check that nothing opened first allows
    // time for one to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(launcher.Ran());
    Click(int(left + 0.5 * width), y);
    EXPECT_EQ(launcher.TakeArguments(), std::vector<std::string>{webpages::studio});
    Click(int(left + 0.9 * width), y);
    EXPECT_EQ(launcher.TakeArguments(), std::vector<std::string>{webpages::copublisher});
    EXPECT_DOUBLE_EQ(Number(banner, "xx"), left);
}

} // namespace
