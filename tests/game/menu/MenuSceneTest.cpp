// The menu's scene: the home planet with its cities, the sun and its flare
// above it, the drifting nebulae; one scene per menu, rebuilt by the
// full-screen switch at the new anchor.

#include "tests/game/menu/MenuHarness.h"

namespace
{

using namespace menutest;

// Checks what stands in the menu room once the menu has built its scene, first on entry and then
// after the full-screen switch. Both tests let the harness enter the room, then compare the live
// instances with the anchor (`pX`, `pY`) and scale (`dMult`) held by the menu instance. Positions
// are measured from the planet, so the planet's own place is checked before the pieces around it.
class MenuSceneTest : public MenuHarness
{
};

TEST_F(MenuSceneTest, TheSceneStandsAroundThePlanetAtTheLayoutsScale)
{
    EnterMenu(std::nullopt, 1099);
    CInstance* menu = Menu();
    // The literal offsets and scales below hold only for a scale of 0.25, so another scale ends
    // the test here.
    ASSERT_EQ(Number(menu, "dMult"), 0.25);
    EXPECT_EQ(Count(res::oPlanetSpawnMenu), 0);
    ASSERT_EQ(Count(res::oPlanet), 1);
    ASSERT_EQ(Count(res::oMenuSun), 1);
    ASSERT_EQ(Count(res::oMenuSunFlare), 1);
    EXPECT_EQ(Count(res::oMenuNebulae), 1);
    CInstance* planet = First(res::oPlanet);
    EXPECT_FLOAT_EQ(planet->x, float(Number(menu, "pX")));
    EXPECT_FLOAT_EQ(planet->y, float(Number(menu, "pY")));
    EXPECT_DOUBLE_EQ(Number(planet, "rot"), -0.015);
    for (int city : {res::oCity1, res::oCity2, res::oCity3, res::oCity4, res::oCity5, res::oCity6,
                     res::oCity7, res::oCityDist1, res::oCityDist2, res::oCityDist3, res::oCityDist4,
                     res::oCityDist5, res::oCityDist6, res::oCityDist7})
        EXPECT_EQ(Count(city), 1) << city;
    for (int object : {res::oMenuSun, res::oMenuSunFlare})
    {
        CInstance* glow = First(object);
        // At scale 0.25 the offsets come from 227.15 and 684.4 layout units: 227.15 * 0.25 =
        // 56.7875 and 684.4 * 0.25 = 171.1.
        EXPECT_NEAR(glow->x, planet->x - 56.7875, 1e-3);
        EXPECT_NEAR(glow->y, planet->y - 171.1, 1e-3);
    }
    EXPECT_FLOAT_EQ(float(BuiltIn(First(res::oMenuSun), "image_xscale")), 0.375f);
    EXPECT_FLOAT_EQ(float(BuiltIn(First(res::oMenuSunFlare), "image_yscale")), 0.75f);
    const std::vector<CInstance*> nebulae = Instances(res::oNebulaStatic);
    // Number, size, alpha and angle vary within limits, so the test checks ranges rather than
    // exact values.
    EXPECT_GE(nebulae.size(), 6u);
    EXPECT_LE(nebulae.size(), 12u);
    for (CInstance* nebula : nebulae)
    {
        const double scale = BuiltIn(nebula, "image_xscale");
        EXPECT_GE(scale, 0.5);
        EXPECT_LE(scale, 1);
        EXPECT_EQ(BuiltIn(nebula, "image_yscale"), scale);
        EXPECT_GE(BuiltIn(nebula, "image_alpha"), 0.1);
        EXPECT_LE(BuiltIn(nebula, "image_alpha"), 0.5);
        EXPECT_GE(BuiltIn(nebula, "image_angle"), 0);
        EXPECT_LE(BuiltIn(nebula, "image_angle"), 360);
        EXPECT_LE(nebula->x, planet->x);
        // The nebulae reach at most 300 pixels left of the planet and never to its right.
        EXPECT_GE(nebula->x, planet->x - 600 * 0.5);
    }
}

TEST_F(MenuSceneTest, TheFullScreenSwitchLeavesOneSceneAtTheNewAnchor)
{
    EnterMenu();
    Press(kVkF);
    CInstance* menu = Menu();
    for (int object : {res::oPlanet, res::oMenuSun, res::oMenuSunFlare, res::oMenuNebulae, res::oCity1})
        EXPECT_EQ(Count(object), 1) << object;
    EXPECT_EQ(Count(res::oPlanetSpawnMenu), 0);
    // A second scene laid over the first could exceed the twelve nebulae one scene may hold.
    EXPECT_LE(Count(res::oNebulaStatic), 12);
    EXPECT_FLOAT_EQ(First(res::oPlanet)->x, float(Number(menu, "pX")));
    EXPECT_FLOAT_EQ(First(res::oPlanet)->y, float(Number(menu, "pY")));
}

} // namespace
