// A tail piece shed by slag: it drifts, spins and shrinks every second step.

#include "game/lander/Numbers.h"

// Alarm 2 does all the work and sets itself again; the random first delay of one or two steps
// spreads the pieces over both steps.
void qbl_Object_oSlagTailScaling_Create_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::alarm, static_cast<double>(Int(Call(fn::irandom, self, other, 1)) + 1), 2);
}

void qbl_Object_oSlagTailScaling_Alarm_2(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + 2 * Num(self, var::rotang));
    // The test precedes the shrink, so a scale of 0.02 drops to 0.005 and the piece goes at the
    // next tick.
    if (RealGt(Real(Get(self, builtin::image_xscale)), 0.01))
    {
        Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - 0.015);
        Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - 0.015);
    }
    else
    {
        Call(fn::instance_destroy, self, other);
    }
    Set(self, builtin::alarm, 2.0, 2);
}
