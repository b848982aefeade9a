// The gravity switch and the planets' own events: turning, shots, space junk.

#include <vector>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PausedController.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::alarm;
using gamevars::bbox_right;
using gamevars::direction;
using gamevars::image_angle;
using gamevars::speed;
using gamevars::sprite_index;
using gamevars::xVar;
using gamevars::yVar;

// Builds one planet of scale 1.5 in a fresh room and lets whole steps run its events, then reads
// back the planet, its surface layer, the shots or the junk. The gravity switch shows in the
// planet's mass, which alarm 8 sets to its full value or to 0 by the lander's distance. Tests that
// need a lander or the screen shake must add the paused controller first. The junk tests build on
// the same planet and put their rocks right on it.
class GravityBodyTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        planet_ = NewPlanet(res::oPlanet, res::PlanetInit, 300, 300, 1.5, 0, 0, 23, 27, 250, 250, 350, 3);
    }

    // A lander standing `gap` px to the right of the planet's bounding box.
    void PlaceLander(CInstance* lander, double gap)
    {
        // The gap runs from the planet's right edge to the lander's own x, not to the lander's
        // bounding box. With both on the same y it is the whole distance.
        Set(lander, xVar, Number(planet_, bbox_right) + gap);
        Set(lander, yVar, Number(planet_, yVar));
    }

    CInstance* planet_ = nullptr;
};

TEST_F(GravityBodyTest, PullsOnlyWithinReachOfTheScaledBody)
{
    const struct
    {
        // The reach is 1536 px for this planet and the limit itself still counts: half a pixel
        // more switches the pull off.
        double gap;
        double mass;
    } cases[] = {{0, 5906.25}, {1536, 5906.25}, {1536.5, 0}, {5000, 0}};
    gametest::AddPausedController();
    CInstance* lander = gametest::ControllersLander();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gap);
        PlaceLander(lander, c.gap);
        // A mass of -1 is neither outcome, so a switch that did not run cannot pass on the value
        // of the case before. Alarm 8 at 1 makes it run in the very next step.
        Var(planet_, InstanceVar("mass")) = ScriptValue::Real(-1);
        Set(planet_, alarm, 1, 8);
        Steps(1);
        EXPECT_EQ(Number(planet_, "mass"), c.mass);
    }
}

TEST_F(GravityBodyTest, SwitchesEveryElevenSteps)
{
    gametest::AddPausedController();
    CInstance* lander = gametest::ControllersLander();
    PlaceLander(lander, 100);
    // The first step already runs the switch. The lander then moves out of reach, but the mass
    // holds for ten steps and drops to 0 on the eleventh.
    Steps(1);
    EXPECT_EQ(Number(planet_, "mass"), 5906.25);
    PlaceLander(lander, 3000);
    Steps(10);
    EXPECT_EQ(Number(planet_, "mass"), 5906.25);
    Steps(1);
    EXPECT_EQ(Number(planet_, "mass"), 0);
}

TEST_F(GravityBodyTest, WithoutALanderMassStaysAndTheAlarmKeepsRunning)
{
    Var(planet_, InstanceVar("mass")) = ScriptValue::Real(42);
    // The first check plus three more periods, 34 steps in all. A mass of 42 would be overwritten
    // by either outcome of the switch, and an alarm still between 1 and 11 shows that it was set
    // again.
    Steps(1 + 11 * 3);
    EXPECT_EQ(Number(planet_, "mass"), 42);
    EXPECT_GT(Number(planet_, alarm, 8), 0);
    EXPECT_LE(Number(planet_, alarm, 8), 11);
}

TEST_F(GravityBodyTest, PlanetTurnsAndItsSurfaceLayerFollowsUntilThePlanetGoes)
{
    Var(planet_, InstanceVar("rot")) = ScriptValue::Real(-0.5);
    CInstance* layer = Create(res::oPlanetX, 300, 300);
    Var(layer, InstanceVar("planet")) = ScriptValue::Real(planet_->id);
    // Surface layers take their step before the planets (lower object index),
    // so a layer shows its planet's angle of the step before.
    Steps(4);
    // Four steps of -0.5 from 0 give -2, which reads as 358. The layer is one step behind at
    // 358.5.
    EXPECT_NEAR(Number(planet_, direction), 358, 1e-9);
    EXPECT_NEAR(Number(layer, direction), 358.5, 1e-9);
    EXPECT_NEAR(Number(layer, image_angle), 358.5, 1e-9);
    Steps(1);
    EXPECT_NEAR(Number(layer, image_angle), 358, 1e-9);

    // The planet stands at 357.5 by now and the layer at 358. With its planet gone the layer keeps
    // that angle and does not catch up.
    CallBuiltIn("instance_destroy", {}, planet_);
    Steps(3);
    EXPECT_NEAR(Number(layer, image_angle), 358, 1e-9);
}

TEST_F(GravityBodyTest, ShotsTouchingAPlanetOrASurfaceLayerVanish)
{
    // The layer lies far from its planet, so the second shot can touch only the layer and the
    // third touches neither.
    CInstance* layer = Create(res::oPlanetX, 2000, 300);
    Var(layer, InstanceVar("planet")) = ScriptValue::Real(planet_->id);
    const char* const record[] = {"fuel", "hull", "oxygen", "quantity", "resource", "mass1", "landscore"};
    std::vector<double> before;
    for (const char* name : record)
        before.push_back(Number(planet_, name));
    Create(res::oBullet, 300, 300);
    Create(res::oBullet, 2000, 300);
    CInstance* astray = Create(res::oBullet, 1000, 1000);
    Steps(1);
    // Comparing the list with the stray shot itself shows both that the other two went and that
    // this one stayed.
    EXPECT_EQ(Instances(res::oBullet), std::vector<CInstance*>{astray});
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(Number(planet_, record[k]), before[k]) << record[k];
}

class SpaceJunkTest : public GravityBodyTest
{
  protected:
    // A rock on the planet, given a mask so that it can touch it.
    CInstance* Junk(double isvisible)
    {
        // The rock sits on the planet's centre, so the next step finds them touching. Its
        // direction of 90 is what the debris directions are measured against.
        CInstance* junk = Create(res::oSpaceJunk, 300, 300);
        Set(junk, sprite_index, res::sPlanetMask);
        Set(junk, direction, 90);
        Var(junk, InstanceVar("isvisible")) = ScriptValue::Real(isvisible);
        return junk;
    }
};

TEST_F(SpaceJunkTest, UnseenJunkVanishesSilently)
{
    CInstance* controller = gametest::AddPausedController();
    // 0.4 is low enough for a seen rock to raise it to 0.9, so an unchanged value shows that the
    // unseen one left the shake alone.
    Var(controller, InstanceVar("shake")) = ScriptValue::Real(0.4);
    Junk(0);
    Steps(1);
    EXPECT_TRUE(Instances(res::oSpaceJunk).empty());
    EXPECT_TRUE(Instances(res::oSpaceJunkFrag).empty());
    EXPECT_TRUE(Instances(res::oDestroySmaller).empty());
    EXPECT_EQ(Number(controller, "shake"), 0.4);
}

TEST_F(SpaceJunkTest, SeenJunkBreaksIntoDebrisAndShakesTheScreenOnce)
{
    const struct
    {
        // A shake below 0.5 grows by 0.5, so 0.4 becomes 0.9. From 0.5 upwards it stays as it is,
        // which keeps a run of breaking rocks from adding up.
        double shakeBefore, shakeAfter;
    } cases[] = {{0, 0.5}, {0.4, 0.9}, {0.5, 0.5}, {3, 3}};
    CInstance* controller = gametest::AddPausedController();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shakeBefore);
        Var(controller, InstanceVar("shake")) = ScriptValue::Real(c.shakeBefore);
        // The pieces of earlier rocks may burn up on the planet meanwhile:
        // only those made by this one count.
        const int rockId = Junk(1)->id;
        Steps(1);
        EXPECT_TRUE(Instances(res::oSpaceJunk).empty());
        std::vector<CInstance*> pieces;
        // Ids grow with each new instance, so a piece of this rock has a higher id than the rock.
        for (CInstance* piece : Instances(res::oSpaceJunkFrag))
            if (piece->id > rockId) pieces.push_back(piece);
        EXPECT_GE(pieces.size(), 4u);
        EXPECT_LE(pieces.size(), 11u);
        for (CInstance* piece : pieces)
        {
            // The pieces fly back against the rock's direction of 90: 270 with up to 40 degrees to
            // either side.
            EXPECT_GE(Number(piece, direction), 230);
            EXPECT_LT(Number(piece, direction), 310);
            EXPECT_GE(Number(piece, speed), 0.5);
            EXPECT_LT(Number(piece, speed), 2.5);
        }
        EXPECT_NEAR(Number(controller, "shake"), c.shakeAfter, 1e-9);
    }
}

} // namespace
