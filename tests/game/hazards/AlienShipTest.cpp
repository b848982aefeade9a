// Alien ships: each kind's start, rest until the lander comes within range,
// circling or pursuit with a steady heading, missiles and bullets, the big
// Reaver's narrowing range, and what destroys a ship of either faction.

#include "tests/game/hazards/AlienDefenceFixture.h"
#include "tests/game/support/GameUnits.h"

namespace
{

using alientest::AlienDefenceFixture;
using gametest::EventUnitNamed;
using gametest::ScriptSpy;

// Most tests put a ship at an offset from a resting lander, run steps and read its speed, heading
// and shots. Alarm 0 times the shooting, so setting it to 1 brings the next shot forward to the
// following step. The global hostile decides whether the plain aliens attack, while the big Reaver
// launches missiles even when it is 0. Rows of a table share one room, so they clear away their
// own leftovers. The last test calls collision events directly, without running any steps.
class AlienShipTest : public AlienDefenceFixture
{
  protected:
    void SetUp() override
    {
        AlienDefenceFixture::SetUp();
        lander = LanderAt(kStartX, kStartY);
    }
    // A ship at an offset from the lander, heading a given way.
    CInstance* Ship(int object, double dx, double dy, double heading)
    {
        CInstance* ship = Place(object, kStartX + dx, kStartY + dy);
        ship->SetDirection(static_cast<float>(heading));
        return ship;
    }
    void Destroy(CInstance* instance) { CallBuiltIn("instance_destroy", {}, instance, instance); }

    CInstance* lander = nullptr;
};

TEST_F(AlienShipTest, EachKindStartsAtRestWithItsScaleAndFlightSpeeds)
{
    struct Case
    {
        int object;
        // A moveSpeed of 0 marks the kinds whose speed variables are not checked, and a
        // narrowAlarm of -1 means that alarm 1 is not running. Between the two games listed for
        // each Reaver, the flight speed grows by half (1.75 to 2.625) and the shot speed doubles
        // (2 to 4).
        double game, scale, moveSpeed, shotSpeed, narrowAlarm;
    } cases[] = {
        {res::oAlien, 5, 0.28, 0, 0, -1},
        {res::oAlienReaver, 1, 0.35, 1.75, 2, 300},
        {res::oAlienReaver, 5, 0.35, 2.625, 4, 300},
        {res::oAlienSmall, 5, 0.2, 0, 0, -1},
        {res::oAlienSmallReaver, 2, 0.25, 2, 3.5, -1},
        {res::oAlienSmallReaver, 5, 0.25, 3, 7, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        SCOPED_TRACE(c.game);
        // The game has to be set before the ship is placed, because the speeds checked below are
        // fixed when it is created.
        SetGlobal("game", c.game);
        CInstance* ship = Place(c.object, 0, 0);
        EXPECT_FLOAT_EQ(ship->image_xscale, static_cast<float>(c.scale));
        EXPECT_FLOAT_EQ(ship->image_yscale, static_cast<float>(c.scale));
        EXPECT_FLOAT_EQ(ship->speed, 0);
        EXPECT_DOUBLE_EQ(GetVar(ship, "rot_speed"), 1.5);
        EXPECT_EQ(ship->GetAlarm(0), 50);
        EXPECT_EQ(ship->GetAlarm(1), c.narrowAlarm);
        if (c.moveSpeed > 0)
        {
            EXPECT_DOUBLE_EQ(GetVar(ship, "distMult"), 1.25);
            EXPECT_DOUBLE_EQ(GetVar(ship, "moveSpeed"), c.moveSpeed);
            EXPECT_DOUBLE_EQ(GetVar(ship, "shotSpeed"), c.shotSpeed);
        }
        Destroy(ship);
    }
}

TEST_F(AlienShipTest, AFarShipRestsUntilTheLanderComesWithinRange)
{
    CInstance* ship = Ship(res::oAlien, 2500, 0, 123);
    Steps(30);
    EXPECT_FLOAT_EQ(ship->speed, 0);
    // The ship was given a heading of 123, yet its picture stays at 0: a resting ship does not
    // turn its picture to its heading.
    EXPECT_FLOAT_EQ(ship->image_angle, 0);
    EXPECT_FLOAT_EQ(ship->x, kStartX + 2500);
    MoveTo(ship, kStartX + 1500, kStartY);
    Steps(1);
    EXPECT_FLOAT_EQ(ship->speed, 1.75f);
    EXPECT_FLOAT_EQ(ship->image_angle, ship->direction);
}

TEST_F(AlienShipTest, APeacefulShipCirclesTheLanderWithASteadyHeading)
{
    // The lander below and to the right: the ship's target, the bearing plus
    // 90, lies at 360 degrees and more; its heading still settles on it.
    CInstance* ship = Ship(res::oAlien, -300, -600, 30);
    // The lander's bearing is about 296.6, so the target starts near 386.6, which is the same
    // heading as 26.6. From 30 that is some 3.4 degrees away, and at 1.5 a step it is reached well
    // within ten steps.
    Steps(10);
    for (int step = 0; step < 60; ++step)
    {
        const float before = ship->direction;
        Steps(1);
        const double target = GetVar(ship, "target_dir");
        // This guards the premise of the test: if the target fell below 360, the wrap-around would
        // no longer be exercised.
        ASSERT_GE(target, 360);
        EXPECT_NEAR(AngleBetween(ship->direction, target), 0, 1e-3) << step;
        // A ship swinging to and fro about its target by its full turn of 1.5 degrees would exceed
        // this limit.
        EXPECT_LT(std::fabs(AngleBetween(ship->direction, before)), 0.5) << step;
    }
    // Alarm 0 starts at 50 and 70 steps have run, so the ship has had its chance to shoot and did
    // not take it.
    EXPECT_EQ(Count(res::oAlienShot), 0);
}

TEST_F(AlienShipTest, TheHeadingTurnsAtMostOneAndAHalfDegreesAStep)
{
    SetGlobal("hostile", 1.0);
    CInstance* ship = Ship(res::oAlienReaver, 600, 0, 90); // the lander to its left, at 180
    for (const double expected : {91.5, 93.0, 94.5})
    {
        Steps(1);
        EXPECT_NEAR(ship->direction, expected, 1e-3);
    }
}

TEST_F(AlienShipTest, BigShipsLaunchMissilePairsWhenHostileAndClearOfBases)
{
    struct Case
    {
        int object;
        double hostile;
        bool besideBase;
        int missiles;
        double speed;
        int sprite;
    } cases[] = {
        {res::oAlien, 0, false, 0, 0, 0},
        {res::oAlien, 1, false, 2, 2, res::s_missile},
        {res::oAlien, 1, true, 0, 0, 0},
        {res::oAlienReaver, 0, false, 2, 2, res::s_missile_red},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        SCOPED_TRACE(c.hostile);
        SetGlobal("hostile", c.hostile);
        CInstance* ship = Ship(c.object, 400, 0, 0);
        ship->SetSpeed(0);
        CInstance* planet = nullptr;
        if (c.besideBase)
        {
            // The planet's centre is 230 below the ship and its radius is 128, so a base at 90
            // degrees stands 230 - 128 = 102 pixels directly beneath the ship.
            planet = AlienPlanet(kStartX + 400, kStartY + 230, 128);
            BaseOn(res::oGunBase, planet, 90);
        }
        ship->SetAlarm(0, 1);
        // The heading is read before the step because the ship may turn by up to 1.5 degrees
        // during it, far more than the tolerance below.
        const float heading = ship->direction;
        Steps(1);
        const std::vector<CInstance*> missiles = Instances(res::oAlienShot);
        ASSERT_EQ(static_cast<int>(missiles.size()), c.missiles);
        for (size_t k = 0; k < missiles.size(); ++k)
        {
            // The pair leaves 45 degrees to either side of the heading, the 315 side first.
            EXPECT_NEAR(AngleBetween(missiles[k]->direction, heading + (k == 0 ? 315 : 45)), 0, 1e-3);
            EXPECT_FLOAT_EQ(missiles[k]->speed, static_cast<float>(c.speed));
            EXPECT_EQ(missiles[k]->sprite_index, c.sprite);
        }
        // The alarm is set again even in the rows where nothing was launched, so a ship that holds
        // its fire keeps trying.
        EXPECT_EQ(ship->GetAlarm(0), c.object == res::oAlien ? 500 : 250);
        for (CInstance* missile : missiles)
            Destroy(missile);
        Destroy(ship);
        if (planet) Destroy(planet);
        Steps(1);
        // These are cleared after the step so that they cannot affect the next row; a base left
        // standing could hold back its missiles, as in the third row.
        for (int debris : {res::oMissileNucleus, res::oMissileNucleusMask, res::oGunBase})
            for (CInstance* left : Instances(debris))
                Destroy(left);
        Steps(1);
    }
}

TEST_F(AlienShipTest, SmallShipsFireBulletPairsAtALanderOnTheirLineOfFire)
{
    SetGlobal("hostile", 1.0);
    // Heading straight at the lander, 300 pixels away: on the line of fire.
    CInstance* ship = Ship(res::oAlienSmallReaver, -300, 0, 0);
    // This first step works out whether the lander is on the line of fire. Only then is the alarm
    // brought forward, so that the shot finds the flag set.
    Steps(1);
    EXPECT_DOUBLE_EQ(GetVar(ship, "fire"), 1);
    ship->SetAlarm(0, 1);
    Steps(1);
    const std::vector<CInstance*> bullets = Instances(res::oBulletSmall);
    ASSERT_EQ(bullets.size(), 2u);
    for (CInstance* bullet : bullets)
    {
        EXPECT_FLOAT_EQ(bullet->speed, 3.5f);
        EXPECT_FLOAT_EQ(bullet->image_xscale, 0.25f);
        EXPECT_EQ(bullet->sprite_index, res::sGunBulletRed);
    }
    // 10 pixels either side of the ship's axis.
    EXPECT_NEAR(std::fabs(bullets[0]->y - bullets[1]->y), 20, 0.5);
    EXPECT_EQ(ship->GetAlarm(0), 15);

    // One step can turn the ship back by only 1.5 degrees, so the lander stays well off its line
    // and the flag must drop.
    ship->SetDirection(90);
    Steps(1);
    EXPECT_DOUBLE_EQ(GetVar(ship, "fire"), 0);
}

TEST_F(AlienShipTest, TheBigReaverEngagesFromFurtherAwayForItsFirst300Steps)
{
    struct Case
    {
        int object;
        bool engagedLater;
    } cases[] = {{res::oAlienReaver, false}, {res::oAlienSmallReaver, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        // One view width away, beyond the peaceful range: engaged at once.
        CInstance* ship = Ship(c.object, 0, -kViewWidth - 100, 0);
        Steps(1);
        EXPECT_GT(ship->speed, 0);
        // With the step above, this outlasts the 300 steps of the big Reaver's alarm 1. The small
        // Reaver has no such alarm and keeps its range.
        Steps(300);
        // The ship has flown closer in the meantime, so it is stopped and put back at the first
        // distance, 1920 + 100 = 2020. Any speed after the next step then shows a new engagement.
        ship->SetSpeed(0);
        MoveTo(ship, kStartX, kStartY - kViewWidth - 100);
        Steps(1);
        EXPECT_EQ(ship->speed > 0, c.engagedLater);
        Destroy(ship);
        Steps(1);
    }
}

TEST_F(AlienShipTest, ContactWithTheLanderTurnsOnlyThePeacefulAliensHostile)
{
    struct Case
    {
        int object;
        double hostileAfter;
        int checks;
    } cases[] = {{res::oAlien, 1, 1},
                 {res::oAlienSmall, 1, 1},
                 {res::oAlienReaver, 0, 0},
                 {res::oAlienSmallReaver, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        // An earlier row leaves the aliens hostile, so the flag is cleared before each contact.
        SetGlobal("hostile", 0.0);
        ScriptSpy spy({"CheckAliens"});
        CInstance* ship = Ship(c.object, 0, 0, 0);
        // The id is kept because the instance itself may be gone after the step, and Exists looks
        // it up by id.
        const int id = ship->id;
        Steps(1);
        EXPECT_FALSE(Exists(id));
        EXPECT_DOUBLE_EQ(GlobalNumber("hostile"), c.hostileAfter);
        EXPECT_EQ(spy.Count("CheckAliens"), c.checks);
        // On screen: the small explosion.
        EXPECT_GE(Count(res::oDestroySmall), 1);
    }
}

TEST_F(AlienShipTest, OnlyAnArmedBulletKillsAShipAndOnlyAPeacefulOneTakesItAlong)
{
    struct Case
    {
        int object;
        double canhit;
        bool shipDies, bulletGoes;
    } cases[] = {
        {res::oAlien, 0, false, false},      {res::oAlien, 1, true, true},
        {res::oAlienSmall, 1, true, true},   {res::oAlienReaver, 0, false, false},
        {res::oAlienReaver, 1, true, false}, {res::oAlienSmallReaver, 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        SCOPED_TRACE(c.canhit);
        CInstance* ship = Ship(c.object, 600, 0, 0);
        Steps(1); // seen on screen
        // A ship at rest stays under the bullet, so the two still overlap when collisions are
        // handled.
        ship->SetSpeed(0);
        CInstance* bullet = Place(res::oBulletSmall, ship->x, ship->y);
        SetVar(bullet, "canhit", c.canhit);
        const int shipId = ship->id, bulletId = bullet->id;
        Steps(1);
        EXPECT_EQ(!Exists(shipId), c.shipDies);
        EXPECT_EQ(!Exists(bulletId), c.bulletGoes);
        for (int made : {c.object, res::oBulletSmall})
            for (CInstance* left : Instances(made))
                Destroy(left);
        Steps(1);
    }
}

TEST_F(AlienShipTest, OffScreenOnlyAPlanetDestroysAShipAndSilently)
{
    // One dust instance plays the other party in every event, since the events are called by hand
    // and no real contact is needed.
    CInstance* blow = Place(res::oDust, 0, 0);
    ScriptSpy spy({"Play"});
    for (const bool onScreen : {false, true})
    {
        SCOPED_TRACE(onScreen);
        struct Hit
        {
            int object;
            void (*event)(CInstance*, CInstance*);
            bool killsOffScreen;
        } hits[] = {
            {res::oAlien, EventUnitNamed("qbl_Object_oAlien_Collision_220"), false},
            {res::oAlien, EventUnitNamed("qbl_Object_oAlien_Collision_418"), false},
            {res::oAlienReaver, EventUnitNamed("qbl_Object_oAlienReaver_Collision_226"), false},
            {res::oAlien, EventUnitNamed("qbl_Object_oAlien_Collision_229"), true},
            {res::oAlienReaver, EventUnitNamed("qbl_Object_oAlienReaver_Collision_232"), true},
        };
        for (const Hit& hit : hits)
        {
            CInstance* ship = Place(hit.object, 0, 0);
            SetVar(ship, "isvisible", onScreen ? 1 : 0);
            // Explosions from earlier hits remain in the room, so only the increase is compared.
            const int explosions = Count(res::oDestroySmall);
            spy.Clear();
            hit.event(ship, blow);
            const bool dies = onScreen || hit.killsOffScreen;
            // No step has run since the event, so the ship can still be read and its mark shows
            // whether it was destroyed.
            EXPECT_EQ(ship->marked, dies);
            EXPECT_EQ(Count(res::oDestroySmall) - explosions, onScreen ? 1 : 0);
            EXPECT_EQ(Sounds(spy, "Play"),
                      onScreen ? std::vector<int>{res::ship_explodes} : std::vector<int>{});
            if (!dies) Destroy(ship);
        }
    }
}

} // namespace
