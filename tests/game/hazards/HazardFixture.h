#pragma once
// The hazards' tests share the lander's arena, with the view laid over a
// point so that a hazard there counts as seen.

#include "tests/game/lander/LanderFixture.h"

namespace hazardtest
{

class HazardFixture : public landertest::LanderFixture
{
  protected:
    // View 0 centred on the point (800 by 600).
    void ViewAround(double x, double y)
    {
        SetView("view_xview", x - 400);
        SetView("view_yview", y - 300);
        SetView("view_wview", 800);
        SetView("view_hview", 600);
    }
    void SetView(const char* name, double value) { Set(controller, BuiltInVar(name), value, 0); }
};

} // namespace hazardtest
