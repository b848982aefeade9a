// Comets: the pull of the bodies they pass, strikes on planets in and out of
// view, and the end in the top band of the map.

#include "tests/game/hazards/HazardFixture.h"
#include "tests/game/support/GameUnits.h"
#include "tests/game/support/ScriptSpy.h"

// Drives single comet events by hand, so each result comes from one call and not from a flight
// through the room. The helper gives each comet a fixed mass and size, and the tests set up the
// body, junk or map height around it. They then read speed, alarms, the controller's shake and the
// marked flag. A struck instance stays readable after the event because no room step has deleted
// it yet.
void qbl_Object_oComet_Alarm_0(CInstance* self, CInstance* other);
void qbl_Object_oComet_Alarm_1(CInstance* self, CInstance* other);
void qbl_Object_oComet_Collision_223(CInstance* self, CInstance* other);

namespace
{

class CometTest : public hazardtest::HazardFixture
{
  protected:
    CInstance* Comet(double x, double y)
    {
        // Creation runs first, then mass and scale are overwritten, so the expected pull can be
        // worked out exactly.
        CInstance* comet = Place(res::oComet, x, y);
        SetVar(comet, "mass", 25);
        comet->SetImageXScale(0.9f);
        comet->SetImageYScale(0.9f);
        return comet;
    }
};

TEST_F(CometTest, ABodyWithinReachBendsTheComet)
{
    CInstance* comet = Comet(kStartX, kStartY);
    CInstance* body = PlacePlanet(kStartX + 1000, kStartY, 64, 100);
    SetVar(body, "mass1", 50000);
    qbl_Object_oComet_Alarm_1(comet, comet);
    // The pull is 2 * 25 * 50000 = 2500000 over 1000 to the power 2.4, about 15848932, which gives
    // 0.1577. The next check repeats the result as a plain number, and direction 0 points right,
    // at the body.
    EXPECT_NEAR(comet->speed, 2 * 25 * 50000 / std::pow(1000, 2.4), 1e-5);
    EXPECT_NEAR(comet->speed, 0.1577, 1e-4);
    EXPECT_NEAR(comet->direction, 0, 1e-3);
    EXPECT_EQ(comet->GetAlarm(1), 2);
    EXPECT_EQ(Count(res::oCometParticle), 2);

    // Beyond reach of the comet's box: no pull.
    CInstance* lone = Comet(kStartX - 5000, kStartY - 5000);
    qbl_Object_oComet_Alarm_1(lone, lone);
    EXPECT_EQ(lone->speed, 0);
}

TEST_F(CometTest, AStrikeInViewShakesExplodesAndSounds)
{
    CInstance* planet = PlacePlanet(kStartX, kStartY + 500, 128, 100);
    struct Case
    {
        double visible, shakeBefore, shakeAfter;
        // In view, a shake of 3 grows by 8 to 11, but one already at 8 stays there and the
        // explosion and sound still come. Out of view nothing but the comet's own end happens.
        int explosions, sounds;
    } cases[] = {{1, 3, 11, 1, 1}, {1, 8, 8, 1, 1}, {0, 3, 3, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.visible << "/" << c.shakeBefore);
        // Explosions of earlier cases can still be live, so only the increase counts.
        const int explosionsBefore = Count(res::oDestroy);
        gametest::ScriptSpy spy({"Play"});
        CInstance* comet = Comet(kStartX, kStartY);
        SetVar(comet, "isvisible", c.visible);
        SetVar(controller, "shake", c.shakeBefore);
        gametest::EventUnitNamed("qbl_Object_oComet_Collision_229")(comet, planet);
        EXPECT_TRUE(comet->marked);
        EXPECT_EQ(Stock("shake"), c.shakeAfter);
        EXPECT_EQ(Count(res::oDestroy) - explosionsBefore, c.explosions);
        ASSERT_EQ(spy.Count("Play"), c.sounds);
        if (c.sounds > 0)
        {
            EXPECT_EQ(Real(spy.Calls()[0].args[0]), res::moon_comet_crash);
        }
    }
}

TEST_F(CometTest, JunkInTheWayGoesAndTheCometFliesOn)
{
    CInstance* comet = Comet(kStartX, kStartY);
    CInstance* junk = Place(res::oSpaceJunk, kStartX, kStartY);
    SetVar(controller, "shake", 0.5);
    qbl_Object_oComet_Collision_223(comet, junk);
    EXPECT_TRUE(junk->marked);
    EXPECT_FALSE(comet->marked);
    EXPECT_EQ(Stock("shake"), 1.5);
}

TEST_F(CometTest, TheTopBandOfTheMapEndsAComet)
{
    ViewAround(kStartX, 1500);
    CInstance* low = Comet(kStartX, 1501);
    CInstance* high = Comet(kStartX, 1499);
    // The two comets stand one unit either side of height 1500. The lower one at 1501 lives and
    // has its alarm set again for 60 steps, while the one at 1499 is marked.
    qbl_Object_oComet_Alarm_0(low, low);
    qbl_Object_oComet_Alarm_0(high, high);
    EXPECT_FALSE(low->marked);
    EXPECT_TRUE(high->marked);
    EXPECT_EQ(low->GetAlarm(0), 60);
}

} // namespace
