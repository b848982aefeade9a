// The lander's hits: damage by speed, the hit window that gates a second
// hit, hits that score, ungated burns, and which of two hazards touched in
// one step acts.

#include "tests/game/lander/LanderFixture.h"

// Checks what touching each hazard does to the hull, the shake, the spin, the score and the hit
// window. Most tests call a collision handler directly with the ship and a placed object, while
// the last two let a real step find the contact. The handlers share state: a gated hit needs
// cancollide at 1, sets it to 0 and starts alarm 1, which opens it again 30 steps later. That
// state outlasts a hit, so the ship is reset before each new case.
void qbl_Object_oLander_Collision_16(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_220(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_223(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_225(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_226(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_405(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_409(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_410(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_411(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_418(CInstance* self, CInstance* other);

namespace
{

using landertest::LanderFixture;
using Hit = void (*)(CInstance*, CInstance*);

class LanderHitsTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        lander = PlaceLander();
        // Out of the way of everything the lander's own timers do.
        for (int timer : {7, 8, 10})
            lander->SetAlarm(timer, -1);
    }
    // Restores the full hull, opens the window and sets the ship moving straight up, direction 90.
    // Alarm 1 is stopped as well, or the timer of an earlier hit could reopen the window in the
    // middle of the next case. Values that differ, such as landed or shake, must be set after this
    // call.
    void Reset(double speed, double hull = 250)
    {
        SetVar(controller, "hull", hull);
        SetVar(controller, "shake", 0);
        SetVar(lander, "cancollide", 1);
        SetVar(lander, "impactmomentum", 0);
        SetVar(lander, "landed", 0);
        lander->SetAlarm(1, -1);
        CallBuiltIn("motion_set", {90, speed}, lander, lander);
    }
    double Speed() const { return lander->speed; }

    CInstance* lander = nullptr;
};

TEST_F(LanderHitsTest, EachHitCostsItsDamageAndOpensTheWindow)
{
    struct Case
    {
        const char* what;
        Hit hit;
        int touched;
        // An obstacle costs 45 at speed 3 but the whole hull of 250 at speed 8, far more than the
        // 120 that growth in step with speed would give. The landed comet and moon cases cost hull
        // without spinning the ship.
        double speed, landed, scale, hullLost, spin;
    } cases[] = {
        {"obstacle at 3", qbl_Object_oLander_Collision_16, res::oHill, 3, 0, 1, 45, 2},
        {"obstacle at 8", qbl_Object_oLander_Collision_16, res::oHill, 8, 0, 1, 250, 2},
        {"comet flying", qbl_Object_oLander_Collision_220, res::oComet, 2, 0, 1, 50, 30},
        {"comet landed", qbl_Object_oLander_Collision_220, res::oComet, 0, 1, 1, 50, 0},
        {"moon landed", qbl_Object_oLander_Collision_226, res::oMoon, 0, 1, 1, 50, 0},
        {"gun base at rest", qbl_Object_oLander_Collision_405, res::oGunBase, 0, 0, 1, 125, 15},
        {"bullet", qbl_Object_oLander_Collision_409, res::oBullet, 0, 0, 1, 50, 10},
        {"small bullet", qbl_Object_oLander_Collision_410, res::oBulletSmall, 0, 0, 1, 50, 5},
        {"alien ship", qbl_Object_oLander_Collision_411, res::oAlien, 0, 0, 1, 75, 15},
        {"missile blast", qbl_Object_oLander_Collision_418, res::oMissileNucleusMask, 0, 0, 1, 100, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset(c.speed);
        SetVar(lander, "landed", c.landed);
        // Below the ship, so every push drives it upwards.
        CInstance* touched = Place(c.touched, kStartX, kStartY + 100);
        c.hit(lander, touched);
        EXPECT_NEAR(Stock("hull"), 250 - c.hullLost, 1e-6);
        EXPECT_EQ(GetVar(lander, "cancollide"), 0);
        EXPECT_EQ(lander->GetAlarm(1), 30);
        // The size of the spin is compared without its sign, so the side it turns to is left open.
        EXPECT_DOUBLE_EQ(std::fabs(GetVar(lander, "impactmomentum")), c.spin);
        CallBuiltIn("instance_destroy", {}, touched, touched);
    }
}

TEST_F(LanderHitsTest, ShakeRisesByItsAmountOnlyFromBelowIt)
{
    CInstance* comet = Place(res::oComet, kStartX, kStartY + 100);
    // The comet's amount is 6. From 5 the shake rises to 11, while from 6 it stays at 6, so
    // repeated hits cannot pile it up without end.
    for (double before : {5.0, 6.0})
    {
        Reset(0);
        SetVar(controller, "shake", before);
        qbl_Object_oLander_Collision_220(lander, comet);
        EXPECT_EQ(Stock("shake"), before < 6 ? before + 6 : before);
    }
}

TEST_F(LanderHitsTest, ASecondGatedHitInsideTheWindowDoesNothing)
{
    Reset(0);
    CInstance* first = Place(res::oBullet, kStartX, kStartY + 100);
    CInstance* second = Place(res::oBullet, kStartX, kStartY + 100);
    qbl_Object_oLander_Collision_409(lander, first);
    EXPECT_TRUE(first->marked);
    EXPECT_EQ(Stock("hull"), 200);

    // Alarm 1 goes from 30 to 10 here. A director tick would set it to 10 at its own moment and
    // shift the reopening, which is why alarm 10 is stopped in the set-up.
    Steps(20); // the window stays shut; no director tick
    // Read after the steps, because the first hit has already pushed the ship.
    const double speedBefore = Speed();
    qbl_Object_oLander_Collision_409(lander, second);
    EXPECT_FALSE(second->marked);
    EXPECT_EQ(Stock("hull"), 200);
    EXPECT_EQ(Speed(), speedBefore);

    // These 10 steps complete the 30 of the window.
    Steps(10); // alarm 1 reopens it
    EXPECT_EQ(GetVar(lander, "cancollide"), 1);
}

TEST_F(LanderHitsTest, RammingScoresAndShowsTheScore)
{
    Reset(0);
    SetVar(controller, "scorealpha", 0);
    CInstance* alien = Place(res::oAlien, kStartX, kStartY + 100);
    qbl_Object_oLander_Collision_411(lander, alien);
    EXPECT_EQ(GlobalNumber("points"), 2500);
    EXPECT_EQ(Stock("scorealpha"), 1);
    // The same alien is used again, so the closed window is what keeps the score at 2500.
    qbl_Object_oLander_Collision_411(lander, alien); // inside the window
    EXPECT_EQ(GlobalNumber("points"), 2500);
}

TEST_F(LanderHitsTest, JunkAndMegaAsteroidsHitByScaleAndSpeed)
{
    CInstance* junk = Place(res::oSpaceJunk, kStartX, kStartY + 100);
    CInstance* rock = Place(res::oSpaceJunkHuge, kStartX, kStartY + 100);
    junk->image_xscale = rock->image_xscale = 1;

    // Landed on junk: every step of contact costs, the window aside.
    Reset(0);
    SetVar(lander, "landed", 1);
    // The window is shut on purpose: both calls still cost 50 each, 250 to 150. The shake stops at
    // 3 because the second call finds it no longer below its amount.
    SetVar(lander, "cancollide", 0);
    qbl_Object_oLander_Collision_223(lander, junk);
    qbl_Object_oLander_Collision_223(lander, junk);
    EXPECT_EQ(Stock("hull"), 150);
    EXPECT_EQ(Stock("shake"), 3);

    // A landed ship ignores a mega asteroid.
    Reset(0);
    SetVar(lander, "landed", 1);
    qbl_Object_oLander_Collision_225(lander, rock);
    EXPECT_EQ(Stock("hull"), 250);
    // The window staying open shows that the contact did not count as a hit at all.
    EXPECT_EQ(GetVar(lander, "cancollide"), 1);

    // Flying into junk at rest: pushed by nothing, damage by the speed after.
    Reset(2);
    qbl_Object_oLander_Collision_223(lander, junk);
    // Speed() is evaluated after the handler has run, so a ship left at speed 1.5 would have lost
    // 15. Taking the starting speed of 2 would expect 20.
    EXPECT_NEAR(Stock("hull"), 250 - 2 * 1 * 5 * Speed(), 1e-4);
}

TEST_F(LanderHitsTest, SunArtBurnsEveryStepOfContact)
{
    Reset(0);
    // Placing the ship arms alarm 4 for 10 steps, which would fall within the 25 steps run here.
    lander->SetAlarm(4, -1);
    Place(res::oSunArt, kStartX, kStartY);
    Steps(1);
    EXPECT_EQ(Stock("hull"), 240);
    EXPECT_EQ(GetVar(lander, "cancollide"), 1);
    SetVar(controller, "hull", 250);
    // 24 burns of 10 take 240 and leave 10, so the hull stays above zero and the ship is still
    // there to be checked.
    Steps(24);
    EXPECT_EQ(Stock("hull"), 10);
    EXPECT_FALSE(lander->marked);
}

TEST_F(LanderHitsTest, OfARockAndABulletTouchedInOneStepOnlyTheRockActs)
{
    Reset(0);
    lander->SetAlarm(4, -1);
    CInstance* bullet = Place(res::oBullet, kStartX, kStartY);
    CInstance* rock = Place(res::oHill, kStartX, kStartY);
    // Plain square masks, so that both surely overlap the ship.
    for (CInstance* touched : {bullet, rock})
        Set(touched, BuiltInVar("sprite_index"), res::sHitBox2);
    Steps(1);
    // Had the bullet acted, the hull would be 200. The rock costs nothing but still shuts the
    // window, and the bullet is left unmarked although it was placed first.
    EXPECT_EQ(Stock("hull"), 250); // a rock at speed 0 costs nothing
    EXPECT_EQ(GetVar(lander, "cancollide"), 0);
    EXPECT_FALSE(bullet->marked);
}

} // namespace
