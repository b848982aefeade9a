// A rock of an asteroid belt: junk that circles the nearest belt planet under
// its pull alone until the lander first knocks it, then falls towards every
// body within 800 pixels; it is never culled for being out of view.

#include "game/hazards/GravityPull.h"
#include "game/hazards/SpaceJunk.h"
#include "game/lander/Numbers.h"

namespace
{
constexpr PullRule kBeltPull{800, 2.4, 5};

void BeltGravity(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, var::untouched), 1))
    {
        GravityPull_AllBodies(self, other, kBeltPull);
        return;
    }
    if (!Truth(Call(fn::instance_exists, self, other, res::oPlanet_AstBelt))) return;
    Var(self, var::b) = Call(fn::instance_nearest, self, other, Get(self, builtin::x), Get(self, builtin::y),
                             res::oPlanet_AstBelt);
    GravityPull_Body(self, other, Int(Var(self, var::b)), kBeltPull);
}
} // namespace

void qbl_Object_oSpaceJunkSingle_Alarm_0(CInstance*, CInstance*) {}

void qbl_Object_oSpaceJunkSingle_Alarm_4(CInstance* self, CInstance* other)
{
    SpaceJunk_Update(self, other, BeltGravity);
}
