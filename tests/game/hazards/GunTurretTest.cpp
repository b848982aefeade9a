// Gun turrets: riding on their base, quiet while the aliens are peaceful,
// swinging within their cone and firing at a near lander in line, the Reaver
// turret's red bullets at twice the rate, and the silent end without a base.

#include <set>

#include "tests/game/hazards/AlienDefenceFixture.h"

namespace
{

using alientest::AlienDefenceFixture;

class GunTurretTest : public AlienDefenceFixture
{
  protected:
    // A planet below the view's centre with a base on top, facing up.
    void Emplace(int baseObject, int gunObject, double rot = 0)
    {
        planet = AlienPlanet(kStartX, kStartY + 300, 128, rot);
        base = BaseOn(baseObject, planet, 90);
        gun = GunOn(gunObject, base);
    }
    // The lander at a bearing and distance from the turret.
    CInstance* LanderFromGun(double bearing, double distance)
    {
        return LanderAt(gun->x + distance * std::cos(Radians(bearing)),
                        gun->y - distance * std::sin(Radians(bearing)));
    }
    // Steps n frames, collecting the ids of the instances of an object seen.
    std::set<int> StepsCollecting(int n, int object)
    {
        std::set<int> seen;
        for (int k = 0; k < n; ++k)
        {
            Steps(1);
            for (CInstance* instance : Instances(object))
                seen.insert(instance->id);
        }
        return seen;
    }

    CInstance* planet = nullptr;
    CInstance* base = nullptr;
    CInstance* gun = nullptr;
};

TEST_F(GunTurretTest, APeacefulTurretPointsAlongItsBaseAndNeverFires)
{
    Emplace(res::oGunBase, res::oGun, 0.5);
    LanderFromGun(90, 80);
    std::set<int> flashes;
    for (int step = 0; step < 100; ++step)
    {
        // The turret steps before its base, so it takes where the base stood.
        const float baseX = base->x, baseY = base->y, facing = base->direction;
        Steps(1);
        ASSERT_NEAR(AngleBetween(gun->direction, facing), 0, 1e-3) << step;
        EXPECT_FLOAT_EQ(gun->image_angle, gun->direction);
        EXPECT_FLOAT_EQ(gun->x, baseX);
        EXPECT_FLOAT_EQ(gun->y, baseY);
        for (CInstance* flash : Instances(res::oFirePulse))
            flashes.insert(flash->id);
    }
    // The planet turned 50 degrees and carried base and barrel with it.
    EXPECT_NEAR(AngleBetween(base->direction, 140), 0, 1e-3);
    EXPECT_EQ(Count(res::oBullet), 0);
    // The muzzle flashes come every 20 steps; the first beat, in the first
    // step's alarm stage, finds the turret not yet seen on screen.
    EXPECT_EQ(flashes.size(), 4u);
}

TEST_F(GunTurretTest, AHostileTurretSwingsWithinItsConeAndFiresOnlyNearAndInLine)
{
    struct Case
    {
        double bearing, distance;
        double heldDirection;
        int bullets; // in 100 steps: at steps 10, 50 and 90
    } cases[] = {
        {100, 300, 100, 3}, // inside the cone: the barrel snaps onto the lander
        {150, 300, 135, 2}, // held at 45 degrees, the lander 15 off the barrel: in
                            // line only after the first fire check
        {170, 300, 135, 0}, // held, the lander 35 off the barrel
        {10, 300, 45, 0},
        {100, 700, 100, 0}, // in line but too far
    };
    SetGlobal("hostile", 1.0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bearing);
        SCOPED_TRACE(c.distance);
        Emplace(res::oGunBase, res::oGun);
        CInstance* lander = LanderFromGun(c.bearing, c.distance);
        const std::set<int> bullets = StepsCollecting(100, res::oBullet);
        EXPECT_NEAR(AngleBetween(gun->direction, c.heldDirection), 0, 1e-3);
        EXPECT_EQ(static_cast<int>(bullets.size()), c.bullets);
        for (CInstance* bullet : Instances(res::oBullet))
        {
            EXPECT_FLOAT_EQ(bullet->speed, 2.5f);
            EXPECT_EQ(bullet->sprite_index, res::sGunBullet);
        }
        for (CInstance* made : {planet, base, gun, lander})
            CallBuiltIn("instance_destroy", {}, made, made);
        for (CInstance* bullet : Instances(res::oBullet))
            CallBuiltIn("instance_destroy", {}, bullet, bullet);
        Steps(1);
    }
}

TEST_F(GunTurretTest, TheFirstBulletLeavesTheMuzzleAlongTheBarrel)
{
    SetGlobal("hostile", 1.0);
    Emplace(res::oGunBase, res::oGun);
    LanderFromGun(95, 300);
    Steps(9);
    EXPECT_EQ(Count(res::oBullet), 0);
    Steps(1);
    ASSERT_EQ(Count(res::oBullet), 1);
    CInstance* bullet = Instances(res::oBullet)[0];
    EXPECT_NEAR(bullet->direction, 95, 1e-3);
    EXPECT_FLOAT_EQ(bullet->image_xscale, 0.5f);
    EXPECT_FLOAT_EQ(bullet->image_yscale, 0.5f);
    // Created 40 pixels along the barrel, then moved 2.5 in the same step.
    EXPECT_NEAR(bullet->x, gun->x + 42.5 * std::cos(Radians(95)), 1e-2);
    EXPECT_NEAR(bullet->y, gun->y - 42.5 * std::sin(Radians(95)), 1e-2);
}

TEST_F(GunTurretTest, TheReaverTurretFiresRedBulletsTwiceAsOftenWhateverTheAliensThink)
{
    Emplace(res::oGunBaseReaver, res::oGunReaver);
    LanderFromGun(95, 300);
    const std::set<int> bullets = StepsCollecting(100, res::oBullet); // steps 10, 30, ..., 90
    EXPECT_EQ(bullets.size(), 5u);
    for (CInstance* bullet : Instances(res::oBullet))
        EXPECT_EQ(bullet->sprite_index, res::sGunBulletRed);
    ASSERT_FALSE(Instances(res::oFirePulse).empty());
    EXPECT_EQ(Instances(res::oFirePulse)[0]->sprite_index, res::sFirePulseRed);
    EXPECT_DOUBLE_EQ(GlobalNumber("hostile"), 0);
}

TEST_F(GunTurretTest, WithoutItsBaseATurretVanishesSilentlyAtItsNextStep)
{
    Emplace(res::oGunBase, res::oGun);
    Steps(1);
    ViewAround(kStartX + 5000, kStartY); // all of it off screen: no explosion
    Steps(1);
    const int gunId = gun->id;
    CallBuiltIn("instance_destroy", {}, base, base);
    EXPECT_TRUE(Exists(gunId));
    Steps(1);
    EXPECT_FALSE(Exists(gunId));
    EXPECT_EQ(Count(res::oDestroy), 0);
}

} // namespace
