// A black hole: a gravity body with no surface. Its invisible hit box, six
// times its sprite, swallows space junk; what the player sees is twelve
// mirrored layers of its picture and the pulse rings it sends in towards its
// centre every 40 steps while the lander is within 3400 px.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kHitBoxScale = 6;
constexpr double kPulseReach = 3400;
constexpr int kPulsePeriod = 40; // steps
constexpr double kFirstPulseSteps = 1;
constexpr double kFirstGravitySwitchSteps = 1;
constexpr double kPullMass = 60000; // the mass moons feel its pull by
constexpr double kTintRed = 15;     // its tint, 0 to 255 a component
constexpr double kTintGreen = 0;
constexpr double kTintBlue = 45;

// Each size drawn four times: as it is, mirrored in x, in y and in both.
constexpr struct
{
    double xscale, yscale;
} kArtLayers[] = {
    {0.5, 0.5},    {-0.5, 0.5},    {0.5, -0.5}, {-0.5, -0.5}, {0.75, 0.75}, {-0.75, 0.75},
    {0.75, -0.75}, {-0.75, -0.75}, {1, 1},      {-1, 1},      {1, -1},      {-1, -1},
};
} // namespace

void qbl_Object_oBlackHole_Create_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, kHitBoxScale);
    Set(self, builtin::image_yscale, kHitBoxScale);
    Set(self, builtin::alarm, kFirstPulseSteps, 0);
    Var(self, var::mass) = UnitValue(0);
    Var(self, var::mass1) = UnitValue(kPullMass);
    Var(self, var::tr) = UnitValue(kTintRed);
    Var(self, var::tg) = UnitValue(kTintGreen);
    Var(self, var::tb) = UnitValue(kTintBlue);
    Set(self, builtin::alarm, kFirstGravitySwitchSteps, 8);
    for (const auto& layer : kArtLayers)
    {
        const UnitValue art = Call(fn::instance_create, self, other, Get(self, builtin::x),
                                   Get(self, builtin::y), res::oBlackHoleArt);
        WithInstances(self, other, Int(art),
                      [&]
                      {
                          Set(self, builtin::image_xscale, layer.xscale);
                          Set(self, builtin::image_yscale, layer.yscale);
                      });
    }
}

void qbl_Object_oBlackHole_Alarm_0(CInstance* self, CInstance* other)
{
    if (CompareReals(Real(Call(fn::distance_to_object, self, other, res::oLander)), kPulseReach) < 0)
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
             res::oBlackHolePulse);
    Set(self, builtin::alarm, kPulsePeriod, 0);
}

void qbl_Object_oBlackHole_Collision_223(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(fn::instance_destroy, self, other); });
}
