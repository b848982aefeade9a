// A sun: a gravity body that also burns. Every 20 steps it measures the gap to
// the lander; within 2000 px it pulls and shows its near tint, within 800 px
// (but not touching) its heat takes hull, more the closer the lander is, and
// the first burn of a flight starts the heat warning. Its inherited gravity
// switch reaches further (1024 px per unit of scale), so between the two
// reaches the pull flickers on and off with the two alarms' periods.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kPullReach = 2000; // px
constexpr double kBurnReach = 800;  // px
constexpr double kBurnAtOnePixel = 800;
constexpr double kBurnGapFloor = 0.01; // px added to the gap before dividing
constexpr double kMostBurn = 10;       // hull per check
constexpr int kCheckPeriod = 20;       // steps

struct Tint
{
    double r, g, b;
};
constexpr Tint kFarTint = {59, 6, 0};
constexpr Tint kNearTint = {130, 0, 35};

void Show(CInstance* self, const UnitValue& pull, const Tint& tint)
{
    Var(self, var::mass) = pull;
    Var(self, var::tr) = UnitValue(tint.r);
    Var(self, var::tg) = UnitValue(tint.g);
    Var(self, var::tb) = UnitValue(tint.b);
}

void Burn(CInstance* self, CInstance* other)
{
    Var(self, var::sundamage) = UnitValue(kBurnAtOnePixel / (Real(Var(self, var::burndist)) + kBurnGapFloor));
    Var(self, var::sundamage) = Call(fn::clamp, self, other, Var(self, var::sundamage), 0, kMostBurn);
    SetOf(res::oController, var::lastdamage, UnitValue("Sun Heat"));
    SetOf(res::oController, var::hull,
          UnitValue(Real(GetOf(res::oController, var::hull)) - Real(Var(self, var::sundamage))));
    if (CompareReals(Real(GetOf(res::oController, var::tutsun)), 1) == 0)
    {
        Run(res::DialogFirstSun2, self, other);
        Run(res::PlayUI, self, other, res::near_sun);
        SetOf(res::oController, var::tutsun, UnitValue(0));
    }
}
} // namespace

void qbl_Object_oSun_Alarm_0(CInstance* self, CInstance* other)
{
    if (Truth(Call(fn::instance_exists, self, other, res::oLander)))
    {
        Var(self, var::burndist) = Call(fn::distance_to_object, self, other, res::oLander);
        const double gap = Real(Var(self, var::burndist));
        if (CompareReals(gap, kPullReach) > 0)
        {
            Show(self, UnitValue(0), kFarTint);
        }
        else
        {
            Show(self, Var(self, var::mass1), kNearTint);
            if (CompareReals(gap, kBurnReach) < 0 && CompareReals(gap, 0) > 0) Burn(self, other);
        }
    }
    Set(self, builtin::alarm, kCheckPeriod, 0);
}

// Space junk that reaches a sun is gone at once, without debris or sound.
void qbl_Object_oSun_Collision_223(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(fn::instance_destroy, self, other); });
}
