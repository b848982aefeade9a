// The clouds' own events: parallax with the lander in a flight, drifting
// and wrapping on the title menu.

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PausedController.h"
#include "tests/game/support/PlanetHarness.h"
#include "tests/game/support/QuietGeneration.h"

namespace
{

using gamevars::xVar;
using gamevars::yVar;

// Places clouds by hand and compares their positions after a few steps. In a flight a cloud's
// place follows from its base point and the lander's offset, so it can be worked out afresh for
// any lander position. On the menu it builds up step by step from where the cloud was, within
// limits set by the menu's screen size.
class NebulaTest : public gametest::PlanetHarness
{
};

TEST_F(NebulaTest, CloudsFollowAFractionOfTheLandersOffset)
{
    EnterRoom(res::gameD);
    gametest::StopGeneration();
    std::vector<CInstance*> clouds;
    for (double dist : {0.25, 0.34})
    {
        CInstance* cloud = Create(res::oNebula, 0, 0);
        Var(cloud, InstanceVar("xx")) = ScriptValue::Real(12900);
        Var(cloud, InstanceVar("yy")) = ScriptValue::Real(30050);
        Var(cloud, InstanceVar("dist")) = ScriptValue::Real(dist);
        clouds.push_back(cloud);
    }
    gametest::AddPausedController();
    CInstance* lander = gametest::ControllersLander();
    // With the lander here the clouds stand exactly on their base points, so later shifts count
    // from 15000, 30000.
    Set(lander, xVar, 15000);
    Set(lander, yVar, 30000);
    Steps(2);
    for (CInstance* cloud : clouds)
    {
        EXPECT_NEAR(Number(cloud, xVar), Number(cloud, "xx"), 1e-3);
        EXPECT_NEAR(Number(cloud, yVar), Number(cloud, "yy"), 1e-3);
    }
    Set(lander, xVar, 16000);
    Set(lander, yVar, 29000);
    Steps(2);
    for (CInstance* cloud : clouds)
    {
        const double dist = Number(cloud, "dist");
        // The lander moved by 1000 and -1000. A cloud with dist 0.25 goes from 12900, 30050 to
        // 13150, 29800, one with 0.34 shifts by 340.
        EXPECT_NEAR(Number(cloud, xVar), Number(cloud, "xx") + 1000 * dist, 1e-3);
        EXPECT_NEAR(Number(cloud, yVar), Number(cloud, "yy") - 1000 * dist, 1e-3);
    }
    CallBuiltIn("instance_destroy", {}, lander);
    // Without a lander the clouds stay where they were and do not return to their base points.
    Steps(4);
    for (CInstance* cloud : clouds)
        EXPECT_NEAR(Number(cloud, xVar), Number(cloud, "xx") + 1000 * Number(cloud, "dist"), 1e-3);
}

TEST_F(NebulaTest, MenuCloudsDriftAndWrapRoundTheScreen)
{
    EnterRoom();
    CInstance* menu = Create(res::oMenu, 0, 0);
    Var(menu, InstanceVar("screen_width")) = ScriptValue::Real(1000);
    Var(menu, InstanceVar("screen_height")) = ScriptValue::Real(800);
    const struct
    {
        // A step adds 0.25 to x and 0.5 to y. Past 1000 + 250 or 800 + 250 that axis alone jumps
        // to -250: 1249.75 ends on 1250 and stays, 1250 would reach 1250.25 and wraps. All values
        // are multiples of a quarter, which floating point holds exactly, so they can be compared
        // without a margin.
        double x, y;
        double xAfter, yAfter;
    } cases[] = {{100, 100, 100.25, 100.5},
                 {1250, 500, -250, 500.5},
                 {600, 1049.75, 600.25, -250},
                 {1249.75, 1049.5, 1250, 1050}}; // exactly on the far edges: no wrap
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        CInstance* cloud = Create(res::oNebulaStatic, 0, 0);
        Set(cloud, xVar, c.x);
        Set(cloud, yVar, c.y);
        Steps(1);
        EXPECT_EQ(Number(cloud, xVar), c.xAfter);
        EXPECT_EQ(Number(cloud, yVar), c.yAfter);
        CallBuiltIn("instance_destroy", {}, cloud);
    }
}

} // namespace
