// Gun bases: placed by the base script, riding on the turning planet,
// destroyed by the lander (which turns the aliens hostile) and by on-screen
// blows, wrecking alien buildings they overlap, and going with their planet.

#include "tests/game/hazards/AlienDefenceFixture.h"
#include "tests/game/support/GameUnits.h"

namespace
{

using alientest::AlienDefenceFixture;
using gametest::EventUnitNamed;
using gametest::ScriptSpy;

// Most tests stand a base on an alien planet with BaseOn, run frames with Steps, then check
// position, existence, sounds and explosion triggers. Screen visibility is varied either by moving
// the view and stepping, or by writing isvisible directly before calling a collision handler. Ids
// are taken before a step that may destroy something, because the instance pointer cannot be
// relied on afterwards. Loops destroy what they made so that one case does not reach into the
// next.
class GunBaseTest : public AlienDefenceFixture
{
  protected:
    // The planet's centre lies on the bottom edge of a view centred on the start point, 300 below
    // its middle. A base at bearing 90 is 128 higher, at kStartY + 172, and so inside the view.
    CInstance* PlanetInView(double rot = 0) { return AlienPlanet(kStartX, kStartY + 300, 128, rot); }
    // The instance is passed as both self and other, so the built-in, given no arguments, acts on
    // it.
    void Destroy(CInstance* instance) { CallBuiltIn("instance_destroy", {}, instance, instance); }
};

TEST_F(GunBaseTest, TheBaseScriptStandsBaseAndGunOnTheRim)
{
    CInstance* planet = AlienPlanet(kStartX, kStartY + 300, 512);
    SetVar(planet, "planetscale", 1);
    // The 256 set here is the rim distance checked below, not the 512 given to AlienPlanet.
    SetVar(planet, "planetsprite", 256);
    ::Run(res::SpawnBaseGun, planet, planet, 0.0);
    ASSERT_EQ(Count(res::oGunBase), 1);
    ASSERT_EQ(Count(res::oGun), 1);
    CInstance* base = Instances(res::oGunBase)[0];
    CInstance* gun = Instances(res::oGun)[0];
    for (CInstance* placed : {base, gun})
    {
        EXPECT_FLOAT_EQ(placed->x, planet->x + 256);
        EXPECT_FLOAT_EQ(placed->y, planet->y);
        EXPECT_FLOAT_EQ(placed->image_xscale, 0.45f);
        EXPECT_FLOAT_EQ(placed->image_yscale, 0.45f);
    }
    EXPECT_FLOAT_EQ(base->image_angle, 0);
    // The links are held as instance ids, gun to base and base to planet.
    EXPECT_DOUBLE_EQ(GetVar(gun, "base"), base->id);
    EXPECT_DOUBLE_EQ(GetVar(base, "planet"), planet->id);
    // One degree a step for 90 steps carries the base from the planet's right side to its top.
    // Screen y grows downwards, so the top is at planet y minus 256.
    SetVar(planet, "rot", 1);
    Steps(90);
    EXPECT_NEAR(base->x, planet->x, 1e-2);
    EXPECT_NEAR(base->y, planet->y - 256, 1e-2);
}

TEST_F(GunBaseTest, BasesRideTheTurningPlanetFacingOutwards)
{
    CInstance* planet = PlanetInView(2);
    CInstance* bases[] = {BaseOn(res::oGunBase, planet, 30), BaseOn(res::oGunBase2Reaver, planet, 200)};
    Steps(20);
    const double turned = planet->direction;
    // Two degrees a step over 20 steps make 40, so the base at 30 should now face 70 and the one
    // at 200 should face 240.
    EXPECT_NEAR(turned, 40, 1e-3);
    for (CInstance* base : bases)
    {
        const double facing = GetVar(base, "dirbase") + turned;
        // The difference of angles is compared, so a turn past 360 would not upset the check.
        EXPECT_NEAR(AngleBetween(base->direction, facing), 0, 1e-3);
        EXPECT_FLOAT_EQ(base->image_angle, base->direction);
        EXPECT_NEAR(base->x, planet->x + 128 * std::cos(Radians(facing)), 1e-2);
        EXPECT_NEAR(base->y, planet->y - 128 * std::sin(Radians(facing)), 1e-2);
    }
}

TEST_F(GunBaseTest, TouchingAnyBaseTurnsTheAliensHostileAndDestroysIt)
{
    struct Case
    {
        int object;
        bool onScreen;
    } cases[] = {
        {res::oGunBase, true},  {res::oGunBase, false},        {res::oGunBaseReaver, true},
        {res::oGunBase2, true}, {res::oGunBase2Reaver, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        SCOPED_TRACE(c.onScreen);
        SetGlobal("hostile", 0.0);
        // Each touch costs the hull 125: a fresh hull keeps the ship whole.
        SetVar(controller, "hull", 250);
        ViewAround(kStartX, kStartY);
        CInstance* planet = PlanetInView();
        CInstance* base = BaseOn(c.object, planet, 90);
        Steps(1);
        // The view moves away only after a step in sight, and the step that follows lets the base
        // notice it before the lander arrives.
        if (!c.onScreen) ViewAround(kStartX + 5000, kStartY);
        Steps(1);
        // Triggers of earlier cases outlast their explosions, so only the increase over this count
        // belongs to the touch.
        const int explosions = Count(res::oDestroy);
        // The spy starts after the settling steps and records the touch alone.
        ScriptSpy spy({"Play", "CheckAliens"});
        const int baseId = base->id;
        CInstance* lander = LanderAt(base->x, base->y);
        Steps(1);
        EXPECT_FALSE(Exists(baseId));
        EXPECT_DOUBLE_EQ(GlobalNumber("hostile"), 1);
        EXPECT_EQ(spy.Count("CheckAliens"), 1);
        EXPECT_EQ(Count(res::oDestroy) - explosions, c.onScreen ? 1 : 0);
        EXPECT_EQ(Sounds(spy, "Play"),
                  c.onScreen ? std::vector<int>{res::ship_explodes} : std::vector<int>{});
        Destroy(lander);
        Destroy(planet);
        Steps(1);
    }
}

TEST_F(GunBaseTest, BlowsDestroyABaseOnlyOnScreen)
{
    using Collision = void (*)(CInstance*, CInstance*);
    // The handlers are called directly, so no overlap or frame is needed and each can be tried on
    // its own.
    const Collision blows[] = {EventUnitNamed("qbl_Object_oGunBase_Collision_220"),
                               EventUnitNamed("qbl_Object_oGunBase_Collision_223"),
                               EventUnitNamed("qbl_Object_oGunBase_Collision_225"),
                               EventUnitNamed("qbl_Object_oGunBase_Collision_226")};
    CInstance* planet = PlanetInView();
    CInstance* blow = Place(res::oDust, 0, 0);
    for (Collision hit : blows)
    {
        for (const bool onScreen : {false, true})
        {
            CInstance* base = BaseOn(res::oGunBase, planet, 90);
            // No step runs here to work out visibility, so it is written by hand.
            SetVar(base, "isvisible", onScreen ? 1 : 0);
            hit(base, blow);
            // Destruction only marks the instance at first; with no step in between, the record
            // can still be read.
            EXPECT_EQ(base->marked, onScreen);
            Destroy(base);
        }
    }
    // The Reaver arc base has a handler of its own for this collision, so it is tried separately.
    CInstance* reaverArc = BaseOn(res::oGunBase2Reaver, planet, 90);
    SetVar(reaverArc, "isvisible", 1);
    EventUnitNamed("qbl_Object_oGunBase2Reaver_Collision_220")(reaverArc, blow);
    EXPECT_TRUE(reaverArc->marked);
}

TEST_F(GunBaseTest, OnlyAnArmedBulletDestroysABaseAndItFliesOn)
{
    CInstance* planet = PlanetInView();
    CInstance* base = BaseOn(res::oGunBase2, planet, 90);
    Steps(1);
    ScriptSpy spy({"Play"});
    // A small bullet on the base's outer part, clear of the planet.
    const double clearX = base->x, clearY = base->y - 15;
    CInstance* bullet = Place(res::oBullet, clearX, clearY);
    // At this scale the bullet overlaps the base without touching the planet, which could
    // otherwise end it and spoil the last check.
    bullet->image_xscale = bullet->image_yscale = 0.2f;
    const int baseId = base->id, bulletId = bullet->id;
    Steps(1);
    EXPECT_TRUE(Exists(baseId));
    ASSERT_TRUE(Exists(bulletId));
    // Setting canhit arms the bullet at once instead of waiting for its 90th step.
    SetVar(bullet, "canhit", 1);
    // The bullet is put back on the same spot so that the second step tests the same overlap, now
    // armed.
    MoveTo(bullet, clearX, clearY);
    Steps(1);
    EXPECT_FALSE(Exists(baseId));
    EXPECT_TRUE(Exists(bulletId));
    ASSERT_FALSE(Sounds(spy, "Play").empty());
    // Only the first sound is fixed: the bullet's hit must be heard before anything the base's end
    // plays.
    EXPECT_EQ(Sounds(spy, "Play")[0], res::bullet_hitting_ship);
}

TEST_F(GunBaseTest, ABaseWrecksTheAlienBuildingItOverlapsOnScreenOrNot)
{
    for (const bool onScreen : {true, false})
    {
        SCOPED_TRACE(onScreen);
        ViewAround(onScreen ? kStartX : kStartX + 5000, kStartY);
        CInstance* planet = PlanetInView();
        CInstance* base = BaseOn(res::oGunBase, planet, 90);
        CInstance* building = Place(res::oAlienBuildingReaver, base->x, base->y);
        const int buildingId = building->id, baseId = base->id;
        Steps(1);
        EXPECT_FALSE(Exists(buildingId));
        EXPECT_TRUE(Exists(baseId));
        // Removing the planet also clears the base for the next pass, one step later.
        Destroy(planet);
        Steps(1);
        EXPECT_FALSE(Exists(baseId));
    }
}

TEST_F(GunBaseTest, ABaseGoesWithItsPlanetAndItsGunFollows)
{
    for (const bool onScreen : {true, false})
    {
        SCOPED_TRACE(onScreen);
        ViewAround(onScreen ? kStartX : kStartX + 5000, kStartY);
        CInstance* planet = PlanetInView();
        CInstance* base = BaseOn(res::oGunBase, planet, 90);
        CInstance* gun = GunOn(res::oGun, base);
        Steps(1);
        const int baseId = base->id, gunId = gun->id;
        const int explosions = Count(res::oDestroy);
        Destroy(planet);
        Steps(1);
        EXPECT_FALSE(Exists(baseId));
        EXPECT_EQ(Count(res::oDestroy) - explosions, onScreen ? 1 : 0);
        // The gun needs one step more than the base: it steps before its base, so it finds the
        // base missing only in the following frame.
        Steps(1);
        EXPECT_FALSE(Exists(gunId));
    }
}

} // namespace
