// The menu's layout: its scale by screen width, its anchors, and the pieces
// the controller creates at them.

#include <cmath>

#include "game/menu/MenuLayout.h"
#include "tests/game/menu/MenuHarness.h"

namespace
{

using menutest::MenuHarness;

// Checks the menu's geometry in three stages: the scale chosen from the screen width, the anchors
// worked out around a centre, and the pieces placed at those anchors. Each stage feeds the next
// through variables on the menu instance: dMult, posX and posY go in, and the anchor pairs come
// out. The expected positions are therefore computed from the menu's own scale and height, not
// from fixed pixels. The scale function is also tested alone, without starting the game.
class MenuLayoutTest : public MenuHarness
{
};

// Each band includes its lower limit: 1099 still gives 0.25, while 1100 gives 0.3. Beyond 2200 the
// scale stays at 0.6.
TEST(MenuLayoutScaleTest, EachBandStartsAtItsWidth)
{
    const std::pair<double, double> cases[] = {{600, 0.25},   {1099, 0.25},  {1100, 0.3},  {1365, 0.3},
                                               {1366, 0.325}, {1659, 0.325}, {1660, 0.35}, {2199, 0.35},
                                               {2200, 0.6},   {5000, 0.6}};
    for (const auto& [width, scale] : cases)
        EXPECT_EQ(menu::LayoutScale(width), scale) << width;
}

TEST_F(MenuLayoutTest, TheMenuTakesItsScaleFromTheWindowWidth)
{
    const std::pair<double, double> cases[] = {
        {1099, 0.25}, {1100, 0.3}, {1366, 0.325}, {1660, 0.35}, {2200, 0.6}};
    for (const auto& [width, scale] : cases)
    {
        SCOPED_TRACE(width);
        // The menu is entered afresh for each width, because the layout is worked out on entry.
        EnterMenu(std::nullopt, width);
        CInstance* menu = Menu();
        EXPECT_EQ(Number(menu, "screen_width"), width);
        EXPECT_EQ(Number(menu, "dMult"), scale);
        EXPECT_DOUBLE_EQ(Number(menu, "posX"), width * 0.5);
        // The centre of the layout lies above the middle of the screen, at 0.4 of its height.
        EXPECT_DOUBLE_EQ(Number(menu, "posY"), Number(menu, "screen_height") * 0.4);
    }
}

TEST_F(MenuLayoutTest, AnchorsStandAroundTheCentreScaledByTheLayout)
{
    EnterMenu();
    // The menu itself serves as the probe: the script reads the centre and scale from the instance
    // it runs on and writes the anchors back to it.
    CInstance* probe = Menu();
    struct Case
    {
        double posX, posY, dMult;
        // Offsets shrink with the scale: aX is 1000 - 519 * 0.5 = 740.5 and aY is 500 + 922.5 *
        // 0.5 = 961.25. At scale 0 every anchor falls on the centre.
        double expected[12];
    } cases[] = {
        {1000,
         500,
         0.5,
         {740.5, 961.25, 792.25, 680, 926.5, 481.25, 1113.25, 363.5, 1303, 308.75, 1367.5, 925.25}},
        {300, 200, 0, {300, 200, 300, 200, 300, 200, 300, 200, 300, 200, 300, 200}},
    };
    const char* anchors[12] = {"aX", "aY", "bX", "bY", "cX", "cY", "xX", "xY", "zX", "zY", "pX", "pY"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dMult);
        SetNumber(probe, "posX", c.posX);
        SetNumber(probe, "posY", c.posY);
        SetNumber(probe, "dMult", c.dMult);
        ::Run(res::menuPositions, probe, probe);
        for (int k = 0; k < 12; ++k)
            EXPECT_DOUBLE_EQ(Number(probe, anchors[k]), c.expected[k]) << anchors[k];
    }
}

// Every piece stands where the layout says and carries its scale; the title
// only grows beyond the layout's scale on screens at least 740 wide.
TEST_F(MenuLayoutTest, ThePiecesStandAtTheAnchorsWithTheLayoutsScale)
{
    // One width on each side of the title's limit of 740; their scales are 0.3 and 0.25.
    for (double width : {1248.0, 700.0})
    {
        SCOPED_TRACE(width);
        EnterMenu(std::nullopt, width);
        CInstance* menu = Menu();
        const double d = Number(menu, "dMult"), height = Number(menu, "screen_height");
        for (const menu::FlightPieces& flight : menu::Flights())
        {
            // Each flight's entry names its own pair of anchor variables, so one loop can check
            // all flights.
            const double ax = Real(::Var(menu, flight.anchorX)), ay = Real(::Var(menu, flight.anchorY));
            CInstance* marker = First(flight.marker);
            CInstance* ring = First(flight.ring);
            ASSERT_NE(marker, nullptr);
            ASSERT_NE(ring, nullptr);
            // Instances keep their position as float, so the expected value is narrowed before
            // comparing.
            EXPECT_FLOAT_EQ(marker->x, float(ax));
            EXPECT_FLOAT_EQ(marker->y, float(ay));
            EXPECT_FLOAT_EQ(ring->x, float(ax));
            EXPECT_FLOAT_EQ(ring->y, float(ay));
            EXPECT_FLOAT_EQ(First(flight.label)->x, marker->x);
            // Label and selector hang below the marker by their own drop, which is scaled like
            // everything else.
            EXPECT_FLOAT_EQ(First(flight.label)->y, float(marker->y + flight.labelDrop * d));
            EXPECT_FLOAT_EQ(First(flight.selector)->y, float(marker->y + flight.selectorDrop * d));
            for (int object : {flight.marker, flight.label, flight.ring, flight.selector})
            {
                EXPECT_FLOAT_EQ(float(BuiltIn(First(object), "image_xscale")), float(d));
                EXPECT_FLOAT_EQ(float(BuiltIn(First(object), "image_yscale")), float(d));
            }
        }
        CInstance* title = First(res::oTitle);
        EXPECT_FLOAT_EQ(title->x, float(width * 0.5));
        EXPECT_FLOAT_EQ(title->y, float(64 * d));
        // At width 1248 the title is drawn at 1.25 * 0.3 = 0.375; at 700 it keeps the plain 0.25.
        EXPECT_FLOAT_EQ(float(BuiltIn(title, "image_xscale")), float(width < 740 ? d : 1.25 * d));
        EXPECT_FLOAT_EQ(First(res::oQuitDesktop)->x, float(30 * d));
        // Margins scale too: at 0.3 the quit button stands 9 from the left and bottom edges, and
        // the banner below 42 above the bottom.
        EXPECT_FLOAT_EQ(First(res::oQuitDesktop)->y, float(height - 30 * d));
        EXPECT_FLOAT_EQ(First(res::oFullscreenDesktop)->x, float(width - 30 * d));
        CInstance* banner = First(res::oPresented);
        EXPECT_FLOAT_EQ(banner->x, float(width * 0.5));
        EXPECT_FLOAT_EQ(banner->y, float(height - 140 * d));
        EXPECT_FLOAT_EQ(float(BuiltIn(banner, "image_xscale")), float(d));
        EXPECT_EQ(BuiltIn(banner, "sprite_index"), res::sPresented);
    }
}

} // namespace
