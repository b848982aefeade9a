// Shots and their effects: the bullet's arming and shrinking life, the
// missile's homing, thrust, end and explosion, the blast and fireball, the
// exhaust puffs and the muzzle flash.

#include <set>

#include "tests/game/hazards/AlienDefenceFixture.h"
#include "tests/game/support/GameUnits.h"

// Shots and effects are placed directly, stepped frame by frame and checked at the exact steps
// where arming, homing, speed or existence should change. Collisions are tested either by
// overlapping instances and stepping, or by calling a handler such as this one, declared here at
// global scope, with the two instances. Tests that may outlive a shot follow it by id, since its
// record is freed once it is gone. Where a lifetime varies, several instances are tried against a
// shortest and longest step count.
void qbl_Object_oAlienShot_Collision_223(CInstance* self, CInstance* other);
void qbl_Object_oBullet_Collision_223(CInstance* self, CInstance* other);

namespace
{

using alientest::AlienDefenceFixture;
using gametest::ScriptSpy;

class ShotsTest : public AlienDefenceFixture
{
  protected:
    // Steps until the instance is gone (at most `limit`); answers the steps.
    int StepsUntilGone(int id, int limit)
    {
        int steps = 0;
        // An answer equal to the limit can also mean that the instance is still there, so callers
        // need a limit above the longest life they accept.
        while (Exists(id) && steps < limit)
        {
            Steps(1);
            ++steps;
        }
        return steps;
    }
};

TEST_F(ShotsTest, ABulletArmsAt90StepsAndShrinksAwayByItsScale)
{
    struct Case
    {
        float scale;
        // The bounds follow 600 times the scale, less 5 and less 1: scale 0.5 gives 300 and so 295
        // to 299, while 0.25 gives 150 and so 145 to 149.
        int shortest, longest;
    } cases[] = {{0.5f, 295, 299}, {0.375f, 220, 224}, {0.25f, 145, 149}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        std::vector<CInstance*> bullets;
        // Eight bullets sample the spread of lifetimes. They are 100 apart and far above the start
        // point, away from one another and from the arena.
        for (int k = 0; k < 8; ++k)
        {
            bullets.push_back(Place(res::oBullet, kStartX + 100 * k, kStartY - 10000));
            bullets.back()->image_xscale = bullets.back()->image_yscale = c.scale;
        }
        Steps(89);
        for (CInstance* bullet : bullets)
            EXPECT_DOUBLE_EQ(GetVar(bullet, "canhit"), 0);
        Steps(1);
        std::set<int> living;
        for (CInstance* bullet : bullets)
        {
            EXPECT_DOUBLE_EQ(GetVar(bullet, "canhit"), 1);
            living.insert(bullet->id);
        }
        // Counting goes on from the 90 steps already run. A bullet still living after the longest
        // step stays in the set and fails the final check.
        for (int step = 91; step <= c.longest && !living.empty(); ++step)
        {
            Steps(1);
            for (auto it = living.begin(); it != living.end();)
            {
                if (Exists(*it))
                {
                    ++it;
                    continue;
                }
                EXPECT_GE(step, c.shortest); // the step it went in
                // Erasing answers the next iterator, which keeps the walk valid.
                it = living.erase(it);
            }
        }
        EXPECT_TRUE(living.empty());
    }
}

TEST_F(ShotsTest, AnArmedBulletBurstsJunkAndLeavesASmallerExplosionWhereItIs)
{
    CInstance* bullet = Place(res::oBullet, 100, 200);
    CInstance* junk = Place(res::oSpaceJunk, 130, 220);
    // Unarmed, the bullet must leave both instances alone; the same call is repeated below once
    // canhit is set.
    qbl_Object_oBullet_Collision_223(bullet, junk);
    EXPECT_FALSE(junk->marked);
    EXPECT_FALSE(bullet->marked);
    SetVar(bullet, "canhit", 1);
    qbl_Object_oBullet_Collision_223(bullet, junk);
    EXPECT_TRUE(junk->marked);
    EXPECT_TRUE(bullet->marked);
    const std::vector<CInstance*> triggers = Instances(res::oDestroySmaller);
    ASSERT_EQ(triggers.size(), 1u);
    // The explosion is at the bullet's place, 100 by 200, not at the junk's, 130 by 220.
    EXPECT_FLOAT_EQ(triggers[0]->x, 100);
    EXPECT_FLOAT_EQ(triggers[0]->y, 200);
}

TEST_F(ShotsTest, AMissileHomesFromStep50SpeedsUpTo4Point1AndEndsByStep480)
{
    // The lander far to the right; the missile launched upwards, far off.
    LanderAt(kStartX + 3000, kStartY);
    CInstance* missile = Place(res::oAlienShot, kStartX, kStartY);
    missile->SetDirection(90);
    missile->SetSpeed(2);
    ViewAround(kStartX + 1500, kStartY - 500);
    const int id = missile->id;
    Steps(49);
    EXPECT_FLOAT_EQ(missile->direction, 90);
    EXPECT_FLOAT_EQ(missile->speed, 2);
    EXPECT_FLOAT_EQ(missile->image_xscale, 0.15f);
    Steps(1);
    // The lander lies to the right, towards 0, so the first homing step turns the missile one
    // degree down from 90, and its speed rises by 0.1 in the same step.
    EXPECT_FLOAT_EQ(missile->direction, 89);
    EXPECT_FLOAT_EQ(missile->image_angle, 89);
    EXPECT_FLOAT_EQ(missile->speed, 2.1f);
    Steps(19); // twenty increases in all
    // Twenty rises of 0.1 from 2 would make exactly 4, but the float sum stays just below it. The
    // speed is therefore still under 4 at step 69, and step 70 adds one more rise, to 4.1, where
    // it stops.
    EXPECT_LT(missile->speed, 4);
    Steps(1);
    EXPECT_NEAR(missile->speed, 4.1, 1e-3);
    Steps(10);
    EXPECT_NEAR(missile->speed, 4.1, 1e-3);
    EXPECT_GT(Count(res::oExhaustBlue), 0);
    EXPECT_GT(Count(res::oExhaustWhite), 0);
    Steps(39);
    EXPECT_DOUBLE_EQ(GetVar(missile, "canhit"), 0);
    // This is step 120 in all: 49, 1, 19, 1, 10, 39 and this one.
    Steps(1);
    EXPECT_DOUBLE_EQ(GetVar(missile, "canhit"), 1);
    // Followed by the view, it lives out its 480 steps and explodes.
    for (int step = 120; step < 480 && Exists(id); ++step)
    {
        // The view is centred anew before each step, so that the missile's end comes on screen and
        // not from straying too far.
        ViewAround(missile->x, missile->y);
        Steps(1);
    }
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Count(res::oMissileNucleus), 1);
    EXPECT_EQ(Count(res::oMissileNucleusMask), 1);
}

TEST_F(ShotsTest, WithoutALanderAMissileKeepsItsHeadingButSpeedsUp)
{
    CInstance* missile = Place(res::oAlienShot, kStartX, kStartY);
    missile->SetDirection(200);
    missile->SetSpeed(2);
    Steps(60);
    EXPECT_FLOAT_EQ(missile->direction, 200);
    EXPECT_NEAR(missile->speed, 3.1, 1e-3); // eleven increases, steps 50 to 60
}

TEST_F(ShotsTest, AMissileStrikeShakesTheScreenUpToOneAndExplodes)
{
    CInstance* lander = LanderAt(kStartX, kStartY);
    ScriptSpy spy({"Play"});
    CInstance* first = Place(res::oAlienShot, kStartX, kStartY);
    CInstance* second = Place(res::oAlienShot, kStartX, kStartY);
    // Starting from zero makes the value read after two strikes theirs alone.
    SetVar(controller, "shake", 0);
    gametest::EventUnitNamed("qbl_Object_oAlienShot_Collision_15")(first, lander);
    gametest::EventUnitNamed("qbl_Object_oAlienShot_Collision_15")(second, lander);
    EXPECT_DOUBLE_EQ(Stock("shake"), 1);
    EXPECT_TRUE(first->marked);
    EXPECT_EQ(Count(res::oMissileNucleus), 2);
    EXPECT_EQ(Count(res::oMissileNucleusMask), 2);
    EXPECT_EQ(Sounds(spy, "Play"), (std::vector<int>{res::rocket_explodes, res::rocket_explodes}));

    spy.Clear();
    CInstance* third = Place(res::oAlienShot, kStartX, kStartY);
    CInstance* junk = Place(res::oSpaceJunk, kStartX, kStartY);
    // Unlike a bullet, the missile bursts junk without being armed: it has run no step and canhit
    // was not set. The junk's hit sounds before the missile's explosion.
    qbl_Object_oAlienShot_Collision_223(third, junk);
    EXPECT_TRUE(junk->marked);
    EXPECT_TRUE(third->marked);
    EXPECT_EQ(Sounds(spy, "Play"), (std::vector<int>{res::bullet_hitting_ship, res::rocket_explodes}));
}

TEST_F(ShotsTest, OnlyAnArmedMissileExplodesOnAnAlienShip)
{
    // Off screen, but near enough for the missile to live.
    CInstance* ship = Place(res::oAlienReaver, kStartX - 1300, kStartY);
    CInstance* missile = Place(res::oAlienShot, ship->x, ship->y);
    const int shipId = ship->id, missileId = missile->id;
    Steps(1);
    ASSERT_TRUE(Exists(missileId));
    // Arming by hand saves the 120 steps, in which the missile would have left the ship.
    SetVar(missile, "canhit", 1);
    // The first step may have parted the two, so the overlap is restored before the armed try.
    MoveTo(missile, ship->x, ship->y);
    Steps(1);
    EXPECT_FALSE(Exists(missileId));
    // Off screen: the blast spares the ship.
    Steps(3);
    EXPECT_TRUE(Exists(shipId));
}

TEST_F(ShotsTest, FireballBlastPuffsAndFlashLiveTheirCountedSteps)
{
    struct Case
    {
        int object;
        // Equal bounds mean a fixed life, as for the fireball's 9 steps; the others vary from one
        // instance to the next.
        int shortest, longest;
    } cases[] = {
        {res::oMissileNucleus, 9, 9}, {res::oMissileNucleusMask, 2, 2}, {res::oExhaustBlue, 4, 22},
        {res::oExhaustWhite, 2, 13},  {res::oFirePulse, 26, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        // Each run waits for its instance to go before placing another, so the six lives are
        // measured apart.
        for (int run = 0; run < 6; ++run)
        {
            CInstance* made = Place(c.object, kStartX, kStartY);
            const int life = StepsUntilGone(made->id, 100);
            EXPECT_GE(life, c.shortest);
            EXPECT_LE(life, c.longest);
        }
    }
}

TEST_F(ShotsTest, PuffsHoldTheirLastFrameAndTheFlashTurnsAsItShrinks)
{
    CInstance* puff = Place(res::oExhaustBlue, kStartX, kStartY);
    Steps(1);
    EXPECT_FLOAT_EQ(puff->image_speed, 1);
    Steps(3);
    EXPECT_FLOAT_EQ(puff->image_speed, 0);
    EXPECT_FLOAT_EQ(puff->image_index, 0); // wrapped past the last frame, then held

    CInstance* flash = Place(res::oFirePulse, kStartX, kStartY);
    EXPECT_FLOAT_EQ(flash->image_xscale, 0.35f);
    // Followed by id: the step that ends the flash frees it.
    const int flashId = flash->id;
    std::vector<float> scales;
    float angle = 0;
    for (int step = 0; step < 30 && Exists(flashId); ++step)
    {
        const float before = flash->image_xscale;
        Steps(1);
        if (!Exists(flashId)) break;
        // The flash does not shrink in every step, so a scale is kept only when it differs from
        // the one before.
        if (flash->image_xscale != before) scales.push_back(flash->image_xscale);
        // Read only while the flash exists, this ends as the angle of its last living step.
        angle = flash->image_angle;
    }
    EXPECT_FALSE(Exists(flashId));
    ASSERT_GE(scales.size(), 5u);
    // Each shrink takes 0.05 from the starting 0.35: the first leaves 0.30 and the fifth 0.10.
    EXPECT_NEAR(scales[0], 0.30, 1e-6);
    EXPECT_NEAR(scales[4], 0.10, 1e-6);
    // Each shrink also turns the flash by 50 degrees, so five recorded scales would mean an angle
    // of 250.
    EXPECT_FLOAT_EQ(angle, 50 * static_cast<float>(scales.size()));
}

} // namespace
