#pragma once
// Fixture of the hand-laid hazard triggers' tests: a flight's controller and
// its lander kept still near the corner of a room grown to a flight's size
// (leaving the room would end its flight), and view 0 where a test puts it.

#include <cmath>

#include "tests/game/support/PausedController.h"
#include "tests/game/support/PlanetHarness.h"

namespace worldgentest
{

// Named before the game starts, so that the game links them.
struct TriggerVars
{
    const VariableNameRecord& x = BuiltInVar("x");
    const VariableNameRecord& y = BuiltInVar("y");
    const VariableNameRecord& speed = BuiltInVar("speed");
    const VariableNameRecord& viewLeft = BuiltInVar("view_xview");
    const VariableNameRecord& viewTop = BuiltInVar("view_yview");
    const VariableNameRecord& viewWidth = BuiltInVar("view_wview");
    const VariableNameRecord& viewHeight = BuiltInVar("view_hview");
};
inline const TriggerVars kTriggerVars;

class HazardTriggerHarness : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        gametest::AddPausedController();
        lander_ = gametest::ControllersLander();
        Set(lander_, kTriggerVars.x, kLanderX);
        Set(lander_, kTriggerVars.y, kLanderY);
        Set(lander_, kTriggerVars.speed, 0);
        // As large as a flight, so that what comes in from beyond the view
        // is inside the room (what leaves the room goes by itself).
        g_RunRoom->width = g_RunRoom->height = 40000;
        SetView(kViewLeft, kViewTop, kViewWidth, kViewHeight);
    }

    void SetView(double left, double top, double width, double height)
    {
        Set(lander_, kTriggerVars.viewLeft, left, 0);
        Set(lander_, kTriggerVars.viewTop, top, 0);
        Set(lander_, kTriggerVars.viewWidth, width, 0);
        Set(lander_, kTriggerVars.viewHeight, height, 0);
    }

    // How far a heading turns from another, -180 to 180.
    static double Turn(double from, double to) { return std::remainder(to - from, 360.0); }

    static constexpr double kLanderX = 370;
    static constexpr double kLanderY = 310;
    // The view the tests look through.
    static constexpr double kViewLeft = 10000, kViewTop = 20000, kViewWidth = 1280, kViewHeight = 720;

    CInstance* lander_ = nullptr;
};

} // namespace worldgentest
