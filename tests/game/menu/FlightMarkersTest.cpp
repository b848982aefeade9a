// The flight markers' cleared marks and the rings and selectors that follow
// the menu's choice.

#include "tests/game/menu/MenuHarness.h"

namespace
{

using namespace menutest;

// Checks the menu pieces that depend on the save file and on the current choice: cleared marks for
// the flights the file lists, and a ring and selector for the chosen flight. Shown gathers the
// visible pairs as positions, so a test can compare the whole row at once and would notice a
// second flight left showing.
class FlightMarkersTest : public MenuHarness
{
  protected:
    // The flights whose ring and selector are shown, as positions 1 to 5.
    std::vector<int> Shown()
    {
        const int rings[] = {res::oFlightRingADesktop, res::oFlightRingBDesktop, res::oFlightRingCDesktop,
                             res::oFlightRingXDesktop, res::oFlightRingZDesktop};
        const int selectors[] = {res::oSelectADesktop, res::oSelectBDesktop, res::oSelectCDesktop,
                                 res::oSelectXDesktop, res::oSelectZDesktop};
        std::vector<int> shown;
        for (int k = 0; k < 5; ++k)
        {
            const bool ring = First(rings[k])->visible, selector = First(selectors[k])->visible;
            // Ring and selector must switch together; the ring then stands for both in the result.
            EXPECT_EQ(ring, selector) << k + 1;
            if (ring) shown.push_back(k + 1);
        }
        return shown;
    }
};

TEST_F(FlightMarkersTest, ClearedFlightsGetAMarkOnTheirMarkersLeftEdge)
{
    EnterMenu("[cleared]\nA=1\nZ=1\n", 1248);
    Steps(1);
    const std::vector<CInstance*> marks = Instances(res::oCleared);
    ASSERT_EQ(marks.size(), 2u);
    const double d = Number(Menu(), "dMult");
    for (const int markerObject : {res::oFlightA2, res::oFlightZ2})
    {
        CInstance* marker = First(markerObject);
        // The mark sits half of 376 to the left of the marker's centre and a quarter of it down,
        // both scaled by the layout.
        const float atX = float(marker->x - 376 * d * 0.5), atY = float(marker->y + 376 * d * 0.25);
        int found = 0;
        for (CInstance* mark : marks)
            if (std::abs(mark->x - atX) < 1e-3f && std::abs(mark->y - atY) < 1e-3f) ++found;
        // Exactly one mark at each marker rules out two marks stacked on the same flight.
        EXPECT_EQ(found, 1) << markerObject;
    }
    for (CInstance* mark : marks)
    {
        EXPECT_FLOAT_EQ(float(BuiltIn(mark, "image_xscale")), float(d));
        EXPECT_FLOAT_EQ(float(BuiltIn(mark, "image_yscale")), float(d));
    }
}

TEST_F(FlightMarkersTest, RingAndSelectorShowOnlyTheChosenFlight)
{
    EnterMenu();
    EXPECT_EQ(Shown(), std::vector<int>{1});
    Press(kVkRight);
    EXPECT_EQ(Shown(), std::vector<int>{2});
    Press(kVkLeft);
    // The first left returns to position 1, and the second wraps round to 5.
    Press(kVkLeft);
    EXPECT_EQ(Shown(), std::vector<int>{5});
    // The fifth position's ring and selector use the sprites with D in their names.
    EXPECT_EQ(BuiltIn(First(res::oFlightRingZDesktop), "sprite_index"), res::sFlightRingDDesktop);
    EXPECT_EQ(BuiltIn(First(res::oSelectZDesktop), "sprite_index"), res::sSelectGameDDesktop);
}

} // namespace
