// The scan rings: their flicker with lengthening pauses, the steady light,
// and the fade that ends them.

#include <algorithm>

#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"

void qbl_Object_oPlanet_Alarm_0(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;
using landertest::LanderFixture;

class ScanRingTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        PlaceLander();
        planet = Place(res::oPlanet, kStartX, kStartY + 300);
        SetVar(planet, "resource", 0);
        SetVar(planet, "mass", 0);
        for (const char* stock : {"fuel", "oxygen", "hull"})
            SetVar(planet, stock, 10);
        SetVar(planet, "planetscale", 1);
        SetVar(planet, "landdist", 100);
    }
    CInstance* planet = nullptr;
};

TEST_F(ScanRingTest, RingsFlickerStayLitAndFadeTogether)
{
    {
        ScriptSpy quiet{"Play"};
        qbl_Object_oPlanet_Alarm_0(planet, planet);
    }
    const std::vector<CInstance*> rings = Instances(res::oScanRing2);
    ASSERT_EQ(rings.size(), 4u);
    std::vector<int> ids;
    for (CInstance* ring : rings)
        ids.push_back(ring->id);
    // Steps at which the rings are dark, from the alarm's timeline.
    const std::vector<int> dark = {1, 3, 4, 7, 8, 9, 13, 14, 15, 16};
    for (int step = 1; step <= 97; ++step)
    {
        Steps(1);
        const bool lit = std::find(dark.begin(), dark.end(), step) == dark.end();
        for (int id : ids)
        {
            CInstance* ring = Instance_FindById(id);
            ASSERT_NE(ring, nullptr) << "step " << step;
            EXPECT_EQ(ring->visible, lit) << "step " << step;
        }
    }
    Steps(1);
    for (int id : ids)
        EXPECT_EQ(Instance_FindById(id), nullptr);
}

} // namespace

namespace
{

// The ring nothing in the game makes: beyond 400 pixels of the lander it
// fades every ring and closes every scan.
TEST_F(ScanRingTest, TheUnusedRingEndsScansWhenTheLanderIsFar)
{
    {
        ScriptSpy quiet{"Play"};
        qbl_Object_oPlanet_Alarm_0(planet, planet);
    }
    CInstance* far = Place(res::oScanRing, kStartX + 3000, kStartY);
    SetVar(far, "flicker", 5);
    SetVar(far, "fadeflag", 0);
    Steps(1);
    EXPECT_EQ(Count(res::oScan), 0);
    for (CInstance* ring : Instances(res::oScanRing2))
        EXPECT_EQ(GetVar(ring, "fadeflag"), 1);
    EXPECT_FLOAT_EQ(far->image_alpha, 0.975f);
}

} // namespace
