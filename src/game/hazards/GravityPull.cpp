/*
 * Adds the pull of gravity bodies to an instance's motion. GravityPull_AllBodies walks the bodies,
 * skips the instance itself and those out of reach, and hands each remaining one to
 * GravityPull_Body, which turns masses and distance into a kick.
 */
#include "game/hazards/GravityPull.h"

#include "game/lander/Numbers.h"

namespace
{
constexpr int kNoone = -4;
} // namespace

void GravityPull_Body(CInstance* self, CInstance* other, int body, const PullRule& rule)
{
    const UnitValue bodyX = GetOf(body, builtin::x);
    const UnitValue bodyY = GetOf(body, builtin::y);
    const UnitValue x = Get(self, builtin::x);
    const UnitValue y = Get(self, builtin::y);
    Var(self, var::m1) = Var(self, var::mass);
    Var(self, var::m2) = GetOf(body, var::mass1);
    // dist holds the distance already raised to the exponent: 10 pixels with an exponent of 2 give
    // 100.
    Var(self, var::dist) = Call(fn::power, self, other,
                                Call(fn::point_distance, self, other, x, y, bodyX, bodyY), rule.exponent);
    const double d = Num(self, var::dist);
    // A dist of 0 would otherwise be divided by in the next line.
    if (!RealGt(d, 0)) return;
    // With factor 5, grav 1, masses 2 and 3 and a dist of 100, the kick is 0.3.
    const double kick = rule.factor * Num(self, var::grav) * (Num(self, var::m1) * Num(self, var::m2) / d);
    Call(fn::motion_add, self, other, Call(fn::point_direction, self, other, x, y, bodyX, bodyY), kick);
}

void GravityPull_AllBodies(CInstance* self, CInstance* other, const PullRule& rule)
{
    const int own = Int(Get(self, builtin::id));
    for (Put(self, var::a, 0);
         RealLt(Num(self, var::a), Real(Call(fn::instance_number, self, other, res::oGravityBody)));
         Put(self, var::a, Num(self, var::a) + 1))
    {
        Var(self, var::b) = Call(fn::instance_find, self, other, res::oGravityBody, Var(self, var::a));
        const int body = Int(Var(self, var::b));
        // The hazard may itself be a gravity body, and instance_find answers noone (-4) for an
        // index without an instance.
        if (body == own || body == kNoone) continue;
        const UnitValue reach =
            Call(fn::distance_to_point, self, other, GetOf(body, builtin::x), GetOf(body, builtin::y));
        if (RealLt(Real(reach), rule.reach)) GravityPull_Body(self, other, body, rule);
    }
}
