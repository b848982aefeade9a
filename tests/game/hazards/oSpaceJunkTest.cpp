// Space junk and its fragments: the look by flight, knocks and shattering by
// the lander, burning in view, and how long a fragment lasts.

#include <set>

#include "tests/game/hazards/HazardFixture.h"
#include "tests/game/support/GameUnits.h"

// Covers junk, single belt rocks and fragments, mostly by calling one event at a time on an
// instance with known values. The helper sets the variables the events read, and each test then
// changes the few it is about, such as the flight number, the lander's state or the view. Random
// looks and fragment numbers are checked as sets or ranges. Alarms are stepped only where their
// firing, or a fragment's whole life, is the point.
void qbl_Object_oSpaceJunk_Alarm_4(CInstance* self, CInstance* other);
void qbl_Object_oSpaceJunk_Collision_15(CInstance* self, CInstance* other);
void qbl_Object_oSpaceJunkSingle_Alarm_4(CInstance* self, CInstance* other);

namespace
{

class JunkFieldTest : public hazardtest::HazardFixture
{
  protected:
    CInstance* Junk(int object, double x, double y)
    {
        // The fixed values go in after creation has run, so they replace anything it set, and mass
        // 8 is what the pull calculation below relies on.
        CInstance* junk = Place(object, x, y);
        for (const char* one : {"grav", "untouched", "canhit"})
            SetVar(junk, one, 1);
        for (const char* zero : {"isvisible", "burnup", "rot"})
            SetVar(junk, zero, 0);
        SetVar(junk, "mass", 8);
        return junk;
    }
};

TEST_F(JunkFieldTest, TheGeneratedFlightsUseTheBStripsAndTheBigPieceIsHeavier)
{
    struct Case
    {
        double flight;
        int small, middle, big;
    } cases[] = {{1, res::sSpaceJunk1, res::sSpaceJunk2, res::sSpaceJunk3},
                 {4, res::sSpaceJunk1b, res::sSpaceJunk2b, res::sSpaceJunk3b}};
    CInstance* junk = Junk(res::oSpaceJunk, kStartX, kStartY);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flight);
        SetGlobal("game", c.flight);
        std::set<int> seen;
        // The sprite is drawn at random, so it is drawn often enough to see all three. If they are
        // equally likely, the chance that 40 draws miss one is about 3 in ten million.
        for (int draw = 0; draw < 40; ++draw)
        {
            gametest::EventUnitNamed("qbl_Object_oSpaceJunk_Alarm_1")(junk, junk);
            seen.insert(junk->sprite_index);
            // The same instance is redrawn each time, so the mass must also fall back to 8 when a
            // big piece is followed by a smaller one.
            EXPECT_EQ(GetVar(junk, "mass"), junk->sprite_index == c.big ? 10 : 8);
            EXPECT_GE(junk->image_xscale, 0.3f);
            EXPECT_LT(junk->image_xscale, 0.5f);
            EXPECT_EQ(junk->image_yscale, junk->image_xscale);
        }
        EXPECT_EQ(seen, (std::set<int>{c.small, c.middle, c.big}));
    }
}

TEST_F(JunkFieldTest, AFlyingLanderKnocksAPieceAtMostOnceIn20Steps)
{
    CInstance* lander = PlaceLander();
    CallBuiltIn("motion_set", {90, 3}, lander, lander);
    CInstance* junk = Junk(res::oSpaceJunk, kStartX, kStartY - 50);
    qbl_Object_oSpaceJunk_Collision_15(junk, lander);
    EXPECT_NEAR(junk->speed, 3, 1e-4);
    EXPECT_NEAR(junk->direction, 90, 1e-3);
    EXPECT_EQ(GetVar(junk, "untouched"), 0);
    EXPECT_EQ(junk->GetAlarm(2), 20);
    // The second knock comes in the same step, before alarm 2 has run, and must change nothing.
    qbl_Object_oSpaceJunk_Collision_15(junk, lander);
    EXPECT_NEAR(junk->speed, 3, 1e-4);
    // Cutting the alarm to 1 saves waiting out the 20 steps, and stopping the piece keeps it where
    // it is. The alarm then fires in the next step and canhit is 1 again.
    junk->SetAlarm(2, 1);
    junk->SetSpeed(0);
    Steps(1);
    EXPECT_EQ(GetVar(junk, "canhit"), 1);
}

TEST_F(JunkFieldTest, ALandedLanderShattersAPieceIntoFragments)
{
    CInstance* lander = PlaceLander();
    SetVar(lander, "landed", 1);
    struct Case
    {
        // A shake of 0.2 grows by 0.5 to 0.7, but one already at 0.5 is left alone.
        double shakeBefore, shakeAfter;
    } cases[] = {{0.2, 0.7}, {0.5, 0.5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shakeBefore);
        const int before = Count(res::oSpaceJunkFrag);
        SetVar(controller, "shake", c.shakeBefore);
        CInstance* junk = Junk(res::oSpaceJunk, kStartX, kStartY - 20);
        qbl_Object_oSpaceJunk_Collision_15(junk, lander);
        EXPECT_TRUE(junk->marked);
        const int made = Count(res::oSpaceJunkFrag) - before;
        EXPECT_GE(made, 4);
        EXPECT_LE(made, 11);
        EXPECT_DOUBLE_EQ(Stock("shake"), c.shakeAfter);
    }
}

TEST_F(JunkFieldTest, JunkSpinsAndBurnsOnlyInView)
{
    CInstance* junk = Junk(res::oSpaceJunk, kStartX, kStartY);
    junk->SetImageXScale(0.4f);
    junk->SetImageYScale(0.4f);
    SetVar(junk, "rot", 2);
    SetVar(junk, "burnup", 1);
    // With the view 5000 away the alarm neither turns nor shrinks the piece, yet it still sets
    // itself again for 5 steps, so the piece can resume once it comes into view.
    ViewAround(kStartX + 5000, kStartY);
    qbl_Object_oSpaceJunk_Alarm_4(junk, junk);
    EXPECT_EQ(junk->image_angle, 0);
    EXPECT_FLOAT_EQ(junk->image_xscale, 0.4f);
    EXPECT_EQ(junk->GetAlarm(4), 5);

    ViewAround(kStartX, kStartY);
    qbl_Object_oSpaceJunk_Alarm_4(junk, junk);
    // The turn is rot times the alarm's 5 steps, 2 * 5 = 10 degrees, and burning takes 0.005 off
    // the scale.
    EXPECT_FLOAT_EQ(junk->image_angle, 10);
    EXPECT_NEAR(junk->image_xscale, 0.395, 1e-6);
    EXPECT_FLOAT_EQ(junk->image_speed, 0.25f);

    // Another 0.005 off this scale leaves next to nothing, and the piece is marked instead of
    // shrinking further.
    junk->SetImageXScale(0.01f);
    qbl_Object_oSpaceJunk_Alarm_4(junk, junk);
    EXPECT_TRUE(junk->marked);
}

TEST_F(JunkFieldTest, AnUntouchedBeltRockFeelsOnlyTheNearestBeltPlanet)
{
    CInstance* rock = Junk(res::oSpaceJunkSingle, kStartX, kStartY);
    CInstance* near = PlacePlanet(kStartX + 300, kStartY, 64, 100);
    SetVar(near, "mass1", 1000);
    qbl_Object_oSpaceJunkSingle_Alarm_4(rock, rock);
    // The ordinary planet is only 300 away and still must not pull.
    EXPECT_EQ(rock->speed, 0); // no belt planet in the room

    CInstance* belt = Place(res::oPlanet_AstBelt, kStartX - 3000, kStartY);
    SetVar(belt, "mass1", 1000);
    qbl_Object_oSpaceJunkSingle_Alarm_4(rock, rock);
    // 5 * 8 * 1000 over 3000 to the power 2.4 is only about 0.00018, hence the fine tolerance.
    // Direction 180 points left to the belt planet, although the ordinary planet on the right is
    // ten times nearer.
    EXPECT_NEAR(rock->speed, 5 * 8 * 1000 / std::pow(3000, 2.4), 1e-6);
    EXPECT_NEAR(rock->direction, 180, 1e-3);
}

TEST_F(JunkFieldTest, ASmallFragmentShrinksAwayWithin576To580Steps)
{
    ViewAround(kStartX, kStartY);
    CInstance* fragment = Place(res::oSpaceJunkFrag, kStartX, kStartY);
    const int id = fragment->id;
    EXPECT_FLOAT_EQ(fragment->image_xscale, 0.12f);
    EXPECT_EQ(GetVar(fragment, "mass"), 5);
    auto alive = [&] { return CallBuiltIn("instance_exists", {id}).Real() > 0.5; };
    // Still there after 575 steps and gone after 580, so the end may fall on any step from 576 to
    // 580.
    Steps(575);
    ASSERT_TRUE(alive());
    Steps(5);
    EXPECT_FALSE(alive());
}

} // namespace
