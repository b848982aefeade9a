// Arc turrets: fans of eight bullets in 80-step fire windows, only at a near
// lander in front, the peaceful one only once the aliens are hostile, and
// their three muzzle flashes on screen.

#include <map>

#include "tests/game/hazards/AlienDefenceFixture.h"

namespace
{

using alientest::AlienDefenceFixture;
using gametest::ScriptSpy;

class ArcTurretTest : public AlienDefenceFixture
{
  protected:
    // An arc turret on top of a planet below the view's centre, facing up.
    CInstance* ArcTurret(int object)
    {
        CInstance* planet = AlienPlanet(kStartX, kStartY + 300, 128);
        return BaseOn(object, planet, 90);
    }
    CInstance* LanderFrom(CInstance* turret, double bearing, double distance)
    {
        return LanderAt(turret->x + distance * std::cos(Radians(bearing)),
                        turret->y - distance * std::sin(Radians(bearing)));
    }
    // The steps (from 1) in which a volley was fired, over n steps.
    std::vector<int> VolleySteps(int n)
    {
        ScriptSpy spy({"Play"});
        std::vector<int> steps;
        for (int step = 1; step <= n; ++step)
        {
            spy.Clear();
            Steps(1);
            for (int sound : Sounds(spy, "Play"))
                if (sound == res::alien_turret_radial_fire) steps.push_back(step);
        }
        return steps;
    }
};

TEST_F(ArcTurretTest, AVolleyIsAFanOfEightSlowBullets)
{
    SetGlobal("hostile", 1.0);
    CInstance* turret = ArcTurret(res::oGunBase2);
    LanderFrom(turret, 100, 300);
    Steps(11);
    const std::vector<CInstance*> bullets = Instances(res::oBullet);
    ASSERT_EQ(bullets.size(), 8u);
    const double offsets[] = {-75, -56.25, -37.5, -18.75, 0, 18.75, 37.5, 56.25};
    for (size_t k = 0; k < bullets.size(); ++k)
    {
        SCOPED_TRACE(k);
        CInstance* bullet = bullets[k];
        EXPECT_NEAR(AngleBetween(bullet->direction, 90 + offsets[k]), 0, 1e-3);
        EXPECT_FLOAT_EQ(bullet->speed, 2);
        EXPECT_FLOAT_EQ(bullet->image_xscale, 0.375f);
        EXPECT_FLOAT_EQ(bullet->image_yscale, 0.375f);
        EXPECT_DOUBLE_EQ(GetVar(bullet, "pos"), 150);
        EXPECT_EQ(bullet->sprite_index, res::sGunBullet);
        // From the muzzle 20 pixels in front, moved once.
        EXPECT_NEAR(bullet->x, turret->x + 2 * std::cos(Radians(90 + offsets[k])), 1e-2);
        EXPECT_NEAR(bullet->y, turret->y - 20 - 2 * std::sin(Radians(90 + offsets[k])), 1e-2);
    }
    EXPECT_DOUBLE_EQ(GetVar(turret, "i"), 8);
}

TEST_F(ArcTurretTest, EachEightyStepWindowHoldsExactlyEightVolleys)
{
    SetGlobal("hostile", 1.0);
    CInstance* turret = ArcTurret(res::oGunBase2);
    LanderFrom(turret, 60, 300);
    // The first window opens in step 1: volleys 10, 20, ..., 80 steps later;
    // the next window opens 80 + 240 steps after the first.
    std::vector<int> expected;
    for (int window : {1, 321})
        for (int k = 1; k <= 8; ++k)
            expected.push_back(window + 10 * k);
    EXPECT_EQ(VolleySteps(420), expected);
}

TEST_F(ArcTurretTest, NoVolleyAtALanderBesideBehindOrFar)
{
    struct Case
    {
        double bearing, distance;
    } cases[] = {{0, 300}, {180, 300}, {270, 300}, {90, 700}};
    SetGlobal("hostile", 1.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bearing);
        CInstance* turret = ArcTurret(res::oGunBase2);
        CInstance* lander = LanderFrom(turret, c.bearing, c.distance);
        EXPECT_TRUE(VolleySteps(90).empty());
        for (CInstance* made : {turret, lander})
            CallBuiltIn("instance_destroy", {}, made, made);
        Steps(1);
    }
}

TEST_F(ArcTurretTest, ThePeacefulTurretWaitsForHostilityTheReaverDoesNot)
{
    CInstance* peaceful = ArcTurret(res::oGunBase2);
    LanderFrom(peaceful, 100, 300);
    EXPECT_TRUE(VolleySteps(45).empty());
    // Its windows ran on: the next volley tick after the aliens turn fires.
    SetGlobal("hostile", 1.0);
    EXPECT_EQ(VolleySteps(10), std::vector<int>{6});

    SetGlobal("hostile", 0.0);
    CallBuiltIn("instance_destroy", {}, peaceful, peaceful);
    for (CInstance* bullet : Instances(res::oBullet))
        CallBuiltIn("instance_destroy", {}, bullet, bullet);
    CInstance* reaver = ArcTurret(res::oGunBase2Reaver);
    (void)reaver;
    EXPECT_EQ(VolleySteps(11), std::vector<int>{11});
    ASSERT_EQ(Count(res::oBullet), 8);
    for (CInstance* bullet : Instances(res::oBullet))
        EXPECT_EQ(bullet->sprite_index, res::sGunBulletRed);
    EXPECT_DOUBLE_EQ(GlobalNumber("hostile"), 0);
}

TEST_F(ArcTurretTest, ThreeFlashesPulseOnScreenEveryThirtyStepsOrTwentyForTheReaver)
{
    struct Case
    {
        int object;
        int sprite;
        int period;
    } cases[] = {{res::oGunBase2, res::sFirePulse, 30}, {res::oGunBase2Reaver, res::sFirePulseRed, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        CInstance* turret = ArcTurret(c.object);
        // The first beat comes before the turret has seen the view.
        Steps(1);
        EXPECT_EQ(Count(res::oFirePulse), 0);
        Steps(c.period);
        const std::vector<CInstance*> flashes = Instances(res::oFirePulse);
        ASSERT_EQ(flashes.size(), 3u);
        const double turns[] = {45, 0, -45};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(flashes[k]->sprite_index, c.sprite);
            EXPECT_NEAR(flashes[k]->x, turret->x + 15 * std::cos(Radians(90 + turns[k])), 1e-2);
            EXPECT_NEAR(flashes[k]->y, turret->y - 15 * std::sin(Radians(90 + turns[k])), 1e-2);
        }
        for (CInstance* flash : flashes)
            CallBuiltIn("instance_destroy", {}, flash, flash);
        ViewAround(kStartX + 5000, kStartY);
        Steps(c.period + 1);
        EXPECT_EQ(Count(res::oFirePulse), 0);
        CallBuiltIn("instance_destroy", {}, turret, turret);
        ViewAround(kStartX, kStartY);
        Steps(1);
    }
}

} // namespace
