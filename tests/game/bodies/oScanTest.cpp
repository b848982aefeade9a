// The scan readout: its lines in the lower right of the port, what each kind
// of planet shows, its end when the lander leaves, and a planet that goes.

#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"
#include "tests/support/DrawRecorder.h"

// Opens a scan by running the planet's alarm 0 by hand, then calls the scan's draw handler under a
// recorder and reads back the texts, places and alphas it drew. The planet's variables are the
// input: changing them between two draws changes the readout. The closing tests take away the
// lander or the planet and follow the scan to its end, through its alarm 1 or through plain steps.
void qbl_Object_oPlanet_Alarm_0(CInstance* self, CInstance* other);
void qbl_Object_oScan_Draw_64(CInstance* self, CInstance* other);
void qbl_Object_oScan_Alarm_1(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;
using landertest::LanderFixture;

class ScanTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        SetGlobal("rmult", 1.0);
        lander = PlaceLander();
        planet = Place(res::oPlanet, kStartX, kStartY + 1000);
        SetVar(planet, "resource", 5);
        SetVar(planet, "mass", 0);
        // The stocks carry fractions on purpose: 12.5 has to be shown as 12 and 7.4 as 7.
        SetVar(planet, "fuel", 12.5);
        SetVar(planet, "oxygen", 7.4);
        SetVar(planet, "hull", 0);
        SetVar(planet, "planetscale", 1);
        SetVar(planet, "landdist", 100);
    }
    CInstance* OpenScan()
    {
        ScriptSpy quiet{"Play"};
        qbl_Object_oPlanet_Alarm_0(planet, planet);
        return Instances(res::oScan).at(0);
    }
    // Each call has a recorder of its own, so the result holds the texts of this one draw and
    // nothing from an earlier one.
    std::vector<DrawCall> Draw(CInstance* scan)
    {
        ScriptSpy fonts{"ChooseFontQuestrial"};
        DrawRecorder recorder;
        qbl_Object_oScan_Draw_64(scan, scan);
        return recorder.Named("draw_text");
    }
    static double Port(const char* name) { return CallBuiltIn("variable_global_get", {name}).Real(); }
    CInstance* lander = nullptr;
    CInstance* planet = nullptr;
};

TEST_F(ScanTest, TheLinesStandAboveThePortsLowerRightCorner)
{
    CInstance* scan = OpenScan();
    Steps(1);
    const double width = Real(Get(scan, BuiltInVar("view_wport"), 0));
    const double height = Real(Get(scan, BuiltInVar("view_hport"), 0));
    const std::vector<DrawCall> texts = Draw(scan);
    struct Line
    {
        const char* text;
        // Distance up from the port's bottom edge. The lines stand 25 px apart, from 139 for fuel
        // to 214 for the ecosystem, so the first one drawn is the lowest.
        double above;
    } lines[] = {
        {"Planet Fuel:12", 139}, {"Planet Oxygen:7", 164}, {"Planet Ore:0", 189}, {"Bog Ecosystem", 214}};
    ASSERT_EQ(texts.size(), 4u);
    for (size_t k = 0; k < texts.size(); ++k)
    {
        SCOPED_TRACE(lines[k].text);
        EXPECT_EQ(texts[k].Text(2), lines[k].text);
        EXPECT_EQ(texts[k].Number(0), width - 40);
        EXPECT_EQ(texts[k].Number(1), height - lines[k].above);
        EXPECT_FLOAT_EQ(texts[k].alpha, k < 3 ? 0.6f : 1.0f);
    }
}

TEST_F(ScanTest, WhatEachKindOfPlanetShows)
{
    CInstance* scan = OpenScan();
    struct Case
    {
        // Three outcomes: no text at all for -1, -4 and -7, the three stock lines alone for 0, -2
        // and -3, and a fourth line for 13.
        double resource;
        size_t lines;
    } cases[] = {{-1, 0}, {-4, 0}, {-7, 0}, {0, 3}, {-2, 3}, {-3, 3}, {13, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resource);
        // The scan was opened with resource 5 and stays open, so the draw must follow the planet's
        // present value.
        SetVar(planet, "resource", c.resource);
        EXPECT_EQ(Draw(scan).size(), c.lines);
    }
}

TEST_F(ScanTest, OnPhonesTheBlockSitsAtHalfThePortsHeight)
{
    // Must come before the scan is opened, as rmod is read from the scan without a step in
    // between.
    SetOSType(kOsAndroid);
    CInstance* scan = OpenScan();
    EXPECT_EQ(GetVar(scan, "rmod"), 0.5);
    const double height = Real(Get(scan, BuiltInVar("view_hport"), 0));
    EXPECT_EQ(Draw(scan).at(0).Number(1), height * 0.5 - 139);
}

TEST_F(ScanTest, TheScanEndsWhenTheLanderLeavesAndHandsTheCheckBack)
{
    CInstance* scan = OpenScan();
    lander->x = planet->x + 5000; // far beyond 350 pixels
    // x was written directly, so the box kept from the old place has to be marked stale.
    lander->bboxDirty = true;
    qbl_Object_oScan_Alarm_1(scan, scan);
    Steps(1);
    EXPECT_EQ(Count(res::oScan), 0);
    EXPECT_GE(planet->GetAlarm(0), 19);
}

TEST_F(ScanTest, AScanWhosePlanetIsGoneDrawsNothingAndEndsAtItsNextCheck)
{
    CInstance* scan = OpenScan();
    // Kept because the pointer may not be used once the scan is gone; the id can still be looked
    // up.
    const int scanId = scan->id;
    CallBuiltIn("instance_destroy", {}, planet, planet);
    // Drawn twice: right after the planet is destroyed, and again after a full step has passed.
    EXPECT_TRUE(Draw(scan).empty());
    Steps(1);
    EXPECT_TRUE(Draw(scan).empty());
    Steps(25);
    EXPECT_EQ(Instance_FindById(scanId), nullptr);
}

} // namespace
