// A planet announcing itself to the approaching lander: the chime and the
// resource tone, the scan readout with its rings, and the first-meeting
// dialogs.

#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"

// Calls the planets' alarm 0 event directly and checks what it opens, plays and sets again. The
// event reads the distance from the planet's landdist, which the tests write by hand while the
// planet itself stands far off. An open scan keeps other planets from opening theirs, so tests
// close the scans between approaches. Sounds and the rescue dialog are counted through a script
// spy, and the dialogs depend on switches on the controller.
void qbl_Object_oPlanet_Alarm_0(CInstance* self, CInstance* other);
void qbl_Object_oPlanetWater_Alarm_0(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;
using landertest::LanderFixture;

class PlanetApproachTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        SetGlobal("rmult", 2.0);
        lander = PlaceLander();
        planet = Body(res::oPlanet, 3);
    }
    // A planet far from the lander, as its set-up leaves it, the lander's
    // distance given by hand.
    CInstance* Body(int object, double resource)
    {
        CInstance* body = Place(object, kStartX + 5000, kStartY);
        // The values put the planet on the brink of announcing itself: both sounds are still
        // allowed, and landdist is just inside the limit of 300.
        SetVar(body, "resource", resource);
        SetVar(body, "mass", 0);
        for (const char* stock : {"fuel", "oxygen", "hull"})
            SetVar(body, stock, 10);
        SetVar(body, "cansound", 1);
        SetVar(body, "scansound2", 1);
        SetVar(body, "planetscale", 1.5);
        SetVar(body, "landdist", 299.9);
        return body;
    }
    static void Approach(CInstance* body)
    {
        // Water worlds have an alarm event of their own, so the object decides which one runs.
        if (body->object_index == res::oPlanetWater)
            qbl_Object_oPlanetWater_Alarm_0(body, body);
        else
            qbl_Object_oPlanet_Alarm_0(body, body);
    }
    void CloseScans()
    {
        // Scans are destroyed without a step, and the next approach may follow at once.
        for (CInstance* scan : Instances(res::oScan))
            CallBuiltIn("instance_destroy", {}, scan, scan);
    }
    std::string Restring(CInstance* scan) { return Var(scan, InstanceVar("restring")).GetText(); }
    CInstance* lander = nullptr;
    CInstance* planet = nullptr;
    ScriptSpy spy{"Play", "PlayUI", "DialogFirstRescue"};
};

TEST_F(PlanetApproachTest, WithinRangeTheScanOpensWithFourRings)
{
    Approach(planet);
    ASSERT_EQ(Count(res::oScan), 1);
    CInstance* scan = Instances(res::oScan)[0];
    EXPECT_EQ(GetVar(scan, "planet"), planet->id);
    EXPECT_EQ(GetVar(scan, "ypos"), 228);
    const double leadings[] = {50, 100, 150, 200};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(GetVar(scan, ("leading" + std::to_string(k + 1)).c_str()), leadings[k]);
    // The readout shows dashes at first. One step later it names the world that belongs to
    // resource 3.
    EXPECT_EQ(Restring(scan), "---");
    EXPECT_EQ(scan->GetAlarm(1), 20);

    const std::vector<CInstance*> rings = Instances(res::oScanRing2);
    ASSERT_EQ(rings.size(), 4u);
    // The four rings are one sprite mirrored into the four quarters. Their size is three quarters
    // of the planet's scale: 1.5 * 0.75 = 1.125.
    const float signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (size_t k = 0; k < rings.size(); ++k)
    {
        EXPECT_FLOAT_EQ(rings[k]->image_xscale, signs[k][0] * 1.125f);
        EXPECT_FLOAT_EQ(rings[k]->image_yscale, signs[k][1] * 1.125f);
        EXPECT_EQ(rings[k]->GetAlarm(2), 60);
    }
    // The two sounds are the chime and the resource tone. Alarm 11 will allow the chime again.
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"Play", "Play"}));
    EXPECT_EQ(planet->GetAlarm(11), 60);

    Steps(1);
    EXPECT_EQ(Restring(scan), "Temperate Forest");
}

TEST_F(PlanetApproachTest, OutOfRangeOrWithAScanOpenThePlanetKeepsPolling)
{
    // The limit is strict: 299.9 opened a scan above, 300 does not. The alarm is set again for 20
    // or 21 steps.
    SetVar(planet, "landdist", 300);
    Approach(planet);
    EXPECT_EQ(Count(res::oScan), 0);
    EXPECT_GE(planet->GetAlarm(0), 20);
    EXPECT_LE(planet->GetAlarm(0), 21);

    CInstance* other = Body(res::oPlanet, 0);
    // The second planet opens its scan first. The other one is then well within range but may not
    // add a second scan, so it has to keep polling until the first closes.
    Approach(other);
    SetVar(planet, "landdist", 10);
    Approach(planet);
    EXPECT_EQ(Count(res::oScan), 1);
    EXPECT_GE(planet->GetAlarm(0), 20);
}

TEST_F(PlanetApproachTest, TheChimeWaitsSixtyStepsAndTheToneSoundsOncePerPlanet)
{
    Approach(planet);
    CloseScans();
    // The scan opens again but neither sound plays, so the count stays at the two of the first
    // approach.
    Approach(planet);
    EXPECT_EQ(spy.Count("Play"), 2);
    CloseScans();
    SetVar(planet, "cansound", 1); // what its alarm 11 does 60 steps on
    Approach(planet);
    // Only one sound is added, and it is the ring. The tone stays silent although the chime is
    // allowed again.
    ASSERT_EQ(spy.Count("Play"), 3);
    EXPECT_EQ(spy.Calls().back().args[0].Real(), res::indicator_ring);
}

TEST_F(PlanetApproachTest, WhichPlanetsOpenAScan)
{
    struct Case
    {
        int object;
        // Resources -1 and -4 open no scan on a plain planet, and -3 opens one there but not on a
        // water world.
        double resource;
        bool scans;
    } cases[] = {
        {res::oPlanet, 0, true},       {res::oPlanet, -2, true},       {res::oPlanet, -3, true},
        {res::oPlanet, -1, false},     {res::oPlanet, -4, false},      {res::oPlanetWater, 11, true},
        {res::oPlanetWater, -2, true}, {res::oPlanetWater, -3, false}, {res::oPlanetWater, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.resource);
        CloseScans();
        Steps(1);
        CInstance* body = Body(c.object, c.resource);
        Approach(body);
        EXPECT_EQ(Count(res::oScan), c.scans ? 1 : 0);
        // In range the alarm is not set again, whether a scan opened or not. Only a planet out of
        // range or kept waiting by another scan goes on polling.
        EXPECT_EQ(body->GetAlarm(0), -1);
    }
}

TEST_F(PlanetApproachTest, FirstMeetingsOpenTheirDialogsOnce)
{
    SetVar(controller, "tutdialog6", 1);
    SetVar(controller, "alienstinger", 1);
    CInstance* alien = Body(res::oPlanet, -2);
    Approach(alien);
    EXPECT_EQ(Count(res::oIntroDialog_Aliens), 1);
    // Opening the dialog clears its switch, which is what makes it a first meeting. The sting is
    // played through PlayUI and clears its own switch too.
    EXPECT_EQ(Stock("tutdialog6"), 0);
    EXPECT_EQ(spy.Count("PlayUI"), 1);
    EXPECT_EQ(Stock("alienstinger"), 0);

    CloseScans();
    SetVar(controller, "tutdialog6", 1);
    SetVar(controller, "alienstinger", 1);
    Approach(Body(res::oPlanetWater, -2));
    // The count is 2 because the dialog of the first meeting is still there.
    EXPECT_EQ(Count(res::oIntroDialog_Aliens), 2);
    EXPECT_EQ(Stock("alienstinger"), 1); // water worlds leave the sting alone

    CloseScans();
    SetVar(controller, "tutdialogReavers", 1);
    Approach(Body(res::oPlanet, -3));
    EXPECT_EQ(Count(res::oIntroDialog_Reavers), 1);

    CloseScans();
    Approach(Body(res::oPlanet, 13));
    EXPECT_EQ(spy.Count("DialogFirstRescue"), 1);

    // The terraforming introduction belongs to flight A only.
    CloseScans();
    SetVar(controller, "tutdialog5", 1);
    Approach(Body(res::oPlanet, 3));
    EXPECT_EQ(Count(res::oIntroDialog_Terraforming), 0);
}

TEST_F(PlanetApproachTest, WithoutALanderThePlanetStopsPolling)
{
    CallBuiltIn("instance_destroy", {}, lander, lander);
    Steps(1);
    // The step may have left the alarm running, so it is cleared by hand. Still -1 after the
    // event, it shows that nothing was set again.
    planet->SetAlarm(0, -1);
    Approach(planet);
    EXPECT_EQ(Count(res::oScan), 0);
    EXPECT_EQ(planet->GetAlarm(0), -1);
}

} // namespace

namespace
{

TEST_F(PlanetApproachTest, FlightAIntroducesTerraformingOnItsFirstForestPlanet)
{
    GoToRoomNow(res::gameA);
    // Without a lander the event would open nothing, and the test would fail for the wrong reason.
    ASSERT_FALSE(Instances(res::oLander).empty());
    // The room change brings its own controllers, so the switch is set on those found now and not
    // on the fixture's earlier one.
    for (CInstance* flightController : Instances(res::oController))
        SetVar(flightController, "tutdialog5", 1);
    CloseScans();
    CInstance* forest = Body(res::oPlanet, 3);
    Approach(forest);
    EXPECT_EQ(Count(res::oIntroDialog_Terraforming), 1);
    // The first scan has to close, or the second planet would be held back by it and prove nothing
    // about the switch.
    CloseScans();
    Approach(Body(res::oPlanet, 3));
    EXPECT_EQ(Count(res::oIntroDialog_Terraforming), 1);
}

} // namespace
