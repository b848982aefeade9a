// The lander on a water world or Planet X: the land's harvest and landing,
// the start of Planet X's growing, the sea levels, and the seas' damage.

#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"

// Feeds the lander's two contact handlers by hand, 232 with land and 227 with sea, and reads the
// results from the lander, the bodies, the controller's stocks and the globals. SetUp builds one
// world whose land and sea point to it by id, and each test then changes only what its case needs,
// MakePlanetX turning the world into the growing kind. The contacts run without game steps between
// them, so alarms and scales hold just what the handlers wrote. The spy counts the sounds and
// dialogs that the contacts ask for.
void qbl_Object_oLander_Collision_232(CInstance* self, CInstance* other);
void qbl_Object_oLander_Collision_227(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;
using landertest::LanderFixture;

// A water world as its planet set-up leaves it, with one land block and one
// sea at its centre (the bodies' own events are not under test).
class LanderWaterWorldTest : public LanderFixture
{
  protected:
    // The base set-up must come first, since the lines below write to the controller. The lander
    // is placed last, when the bodies already exist.
    void SetUp() override
    {
        LanderFixture::SetUp();
        // Zeroed so that the tests can compare the stocks with plain totals.
        for (const char* zeroed : {"res_ocean", "res_tropical", "res_glacial", "alienstinger"})
            SetVar(controller, zeroed, 0);
        SetGlobal("resources", 0.0);
        world = Place(res::oPlanetWater, kStartX, kStartY + 400);
        for (const char* stock : {"fuel", "oxygen", "hull", "harvested"})
            SetVar(world, stock, 0);
        SetVar(world, "landscore", 1000);
        SetVar(world, "mass", 0);
        land = Place(res::oWGlacial, kStartX, kStartY + 400);
        sea = Place(res::oWGlacial_Water, kStartX, kStartY + 400);
        // The contact is made with the land or the sea, and this id leads from there to the world
        // that holds the resource and landscore.
        SetVar(land, "planet", world->id);
        SetVar(sea, "planet", world->id);
        SetVar(sea, "sizex", 2);
        SetVar(sea, "sizey", 2);
        SetVar(sea, "scale", 1);
        lander = PlaceLander();
        // At rest by default; a test that wants a touchdown or a splash sets a speed itself.
        Set(lander, BuiltInVar("speed"), 0.0);
        SetVar(lander, "diff", 0);
    }
    // A resource of -1 selects growing instead of gathering. Quantity and harvested are undefined
    // here, so the growing has to work without them, and a landscore of 0 leaves no points to
    // earn.
    void MakePlanetX()
    {
        SetVar(world, "resource", -1);
        SetVar(world, "landscore", 0);
        Var(world, InstanceVar("quantity")).SetUndefined();
        Var(world, InstanceVar("harvested")).SetUndefined();
    }
    // Each call stands for one step's contact. No step runs in between, so no alarm counts down.
    void Land(int steps)
    {
        for (int k = 0; k < steps; ++k)
            qbl_Object_oLander_Collision_232(lander, land);
    }
    CInstance* world = nullptr;
    CInstance* land = nullptr;
    CInstance* sea = nullptr;
    CInstance* lander = nullptr;
    ScriptSpy spy{"Play",
                  "PlayUI",
                  "PlayVariants",
                  "DialogFirstResourcePart",
                  "DialogFirstResourceAll",
                  "CheckAliens",
                  "DialogPerfectLanding"};
};

// One contact takes 0.25 from the quantity, so 400 contacts use up exactly 100 and bring the
// resource to 0. The 30 contacts after that must leave points, threat and dialog counts as they
// were.
TEST_F(LanderWaterWorldTest, AnExhaustedWorldPaysNothingMoreOnLaterContacts)
{
    SetVar(world, "resource", 4);
    SetVar(world, "quantity", 100);
    Land(400);
    EXPECT_EQ(GetVar(lander, "planet"), world->id);
    EXPECT_EQ(GetVar(world, "resource"), 0);
    EXPECT_EQ(GlobalNumber("points"), 6500);
    EXPECT_EQ(GlobalNumber("threat"), 1);
    EXPECT_EQ(Stock("res_glacial"), 2);
    Land(30);
    EXPECT_EQ(GlobalNumber("points"), 6500);
    EXPECT_EQ(GlobalNumber("threat"), 1);
    EXPECT_EQ(spy.Count("DialogFirstResourceAll"), 1);
    EXPECT_EQ(spy.Count("DialogFirstResourcePart"), 1);
}

TEST_F(LanderWaterWorldTest, TheSeaSinksWhileTheWorldIsGathered)
{
    SetVar(world, "resource", 4);
    SetVar(world, "quantity", 100);
    Land(1);
    // One contact leaves 99.75 of 100, so the target is 12.9975 / 13.5, about 0.96278. The sea
    // closes 1/400 of the gap, from 1 to about 0.999907.
    const double target = (99.75 / 100 + 12) / 13.5;
    EXPECT_NEAR(GetVar(sea, "scale"), 1 + (target - 1) / 400, 1e-12);
    // This is sizex times the scale before the contact, 2 * 1; the new scale would give about
    // 1.99981, outside the tolerance of a float comparison.
    EXPECT_FLOAT_EQ(sea->image_xscale, 2);
}

TEST_F(LanderWaterWorldTest, RestingOnPlanetXStartsTheGrowingAndRaisesItsSeas)
{
    MakePlanetX();
    // A stock of ocean lets the seas rise; with only glacial in stock, as in the next test, they
    // stay.
    SetVar(controller, "res_ocean", 1);
    // Even a slow drift of 0.1 is not resting, so this contact makes no marker and does not raise
    // the sea.
    Set(lander, BuiltInVar("speed"), 0.1);
    Land(1);
    EXPECT_EQ(Count(res::oGrowing), 0);
    Set(lander, BuiltInVar("speed"), 0.0);
    Land(1);
    EXPECT_EQ(Count(res::oGrowing), 1);
    EXPECT_EQ(lander->GetAlarm(11), 90);
    EXPECT_EQ(GlobalNumber("points"), 0);
    EXPECT_EQ(Count(res::oGathering), 0);
    // Changed from 90 so that a second start, which would set 90 again, can be told from a growing
    // left to run on.
    lander->SetAlarm(11, 30);
    Land(1);
    EXPECT_EQ(lander->GetAlarm(11), 30); // the growing is under way
    // Twice a step, in the step that made the marker and in this one.
    double level = 1;
    // Two resting contacts with two rises each make four rounds, each closing 1/200 of the gap to
    // 1.065: 1.000325 after the first, about 1.00129 after the fourth.
    for (int k = 0; k < 4; ++k)
        level += (1.065 - level) / 200;
    EXPECT_NEAR(GetVar(sea, "scale"), level, 1e-12);
}

// Growing starts whatever the stocks are, but glacial alone, even 2 of it, does not move the sea
// from its scale of 1.
TEST_F(LanderWaterWorldTest, PlanetXsSeasStayWithoutAFreshSeaKind)
{
    MakePlanetX();
    SetVar(controller, "res_glacial", 2);
    Land(3);
    EXPECT_EQ(Count(res::oGrowing), 1);
    EXPECT_EQ(GetVar(sea, "scale"), 1);
}

TEST_F(LanderWaterWorldTest, ATouchdownOnLandSoundsOneOfThreeAndShowsNoDialog)
{
    // With nothing to gather, the points can come only from the touchdown: the landscore of 1000
    // pays double at no tilt and is then spent.
    SetVar(world, "resource", 0);
    SetVar(lander, "landsound", 1);
    SetVar(lander, "diff", 0);
    Set(lander, BuiltInVar("speed"), 1.0);
    Land(1);
    EXPECT_EQ(GlobalNumber("points"), 2000);
    EXPECT_EQ(GetVar(world, "landscore"), 0);
    EXPECT_EQ(spy.Count("PlayVariants"), 1);
    EXPECT_EQ(spy.Count("DialogPerfectLanding"), 0);
    EXPECT_EQ(GetVar(lander, "landsound"), 0);
}

// Land left behind by a water world that is gone: the contact finds no body,
// so it neither pays, scores nor raises anything, nor lands the ship.
TEST_F(LanderWaterWorldTest, LandWithNoWaterWorldLeftIsNeitherPaidNorLandedOn)
{
    SetVar(world, "resource", 4);
    SetVar(world, "quantity", 100);
    SetVar(controller, "fuel", 100);
    CallBuiltIn("instance_destroy", {}, world, world);
    // Lets the destruction finish, so that the contact meets land whose planet id no longer leads
    // to a body.
    Steps(1);
    ASSERT_EQ(Count(res::oPlanetWater), 0);
    // Drops whatever the step above played, so that the empty list at the end speaks for the
    // contacts alone.
    spy.Clear();
    // Resting contacts try the gathering; the single one at speed 1 below tries the touchdown,
    // with landsound armed so that a landing would show.
    Land(30);
    SetVar(lander, "landsound", 1);
    Set(lander, BuiltInVar("speed"), 1.0);
    Land(1);
    // -4 is the engine's noone: the lander was never tied to a planet.
    EXPECT_EQ(GetVar(lander, "planet"), -4);
    EXPECT_EQ(GlobalNumber("points"), 0);
    EXPECT_EQ(GlobalNumber("resources"), 0);
    EXPECT_EQ(Stock("fuel"), 100);
    EXPECT_EQ(Stock("res_glacial"), 0);
    EXPECT_EQ(Count(res::oGathering), 0);
    EXPECT_EQ(GetVar(sea, "scale"), 1);
    EXPECT_FLOAT_EQ(lander->speed, 1);
    EXPECT_EQ(GetVar(lander, "landsound"), 1);
    EXPECT_TRUE(spy.Calls().empty());
    EXPECT_EQ(LastReport(), "");
}

// Each contact costs 0.75 hull, moving or not: 250 to 249.25, then two more to 247.75. The splash
// needs speed and an armed watersound, and the first one disarms it, so two fast contacts sound
// once.
TEST_F(LanderWaterWorldTest, TheSeaEatsTheHullUntilTheFlightIsCleared)
{
    SetVar(lander, "watersound", 1);
    qbl_Object_oLander_Collision_227(lander, sea);
    EXPECT_EQ(Stock("hull"), 249.25);
    EXPECT_EQ(spy.Count("Play"), 0); // at rest: no splash
    Set(lander, BuiltInVar("speed"), 1.0);
    qbl_Object_oLander_Collision_227(lander, sea);
    qbl_Object_oLander_Collision_227(lander, sea);
    EXPECT_EQ(Stock("hull"), 247.75);
    EXPECT_EQ(spy.Count("Play"), 1);
    EXPECT_EQ(lander->GetAlarm(6), 20);

    // With the flight cleared, neither damage nor splash follows, even though the ship still moves
    // and watersound is armed again.
    SetVar(controller, "res_completed", 1);
    SetVar(lander, "watersound", 1);
    qbl_Object_oLander_Collision_227(lander, sea);
    EXPECT_EQ(Stock("hull"), 247.75);
    EXPECT_EQ(spy.Count("Play"), 1);
}

} // namespace
