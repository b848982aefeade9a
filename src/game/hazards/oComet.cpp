// A comet: a large fast rock crossing the flight on a straight heading, bent
// towards the bodies it passes, trailing dust, wrecking bullets and junk and
// ending on planets, suns and black holes, outside the room or far from view.

#include "game/hazards/GravityPull.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar grav = InstanceVar("grav");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar cansfx = InstanceVar("cansfx");
const GameVar shake = InstanceVar("shake");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr PullRule kCometPull{1000, 2.4, 2};
constexpr double kPassReach = 900;
constexpr double kTopBand = 1500;

void RaiseShake(double amount)
{
    const double now = NumOf(res::oController, shake);
    if (RealLt(now, amount)) PutOf(res::oController, shake, now + amount);
}

void DropDust(CInstance* self, CInstance* other)
{
    for (int particle = 0; particle < 2; ++particle)
    {
        const double y = Real(Get(self, yVar)) - 20 + Real(Call(randomBuiltIn, self, other, 40));
        const double x = Real(Get(self, xVar)) - 20 + Real(Call(randomBuiltIn, self, other, 40));
        Call(instance_create, self, other, x, y, res::oCometParticle);
    }
}

void Strike(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, isvisible), 1))
    {
        RaiseShake(8);
        Run(res::Play, self, other, res::moon_comet_crash);
        Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oDestroy);
    }
    Call(instance_destroy, self, other);
}

void End(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

void DestroyOther(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(instance_destroy, self, other); });
}

} // namespace

void qbl_Object_oComet_Create_0(CInstance* self, CInstance* other)
{
    Put(self, grav, 1);
    Set(self, alarm, Real(Call(irandom, self, other, 1)) + 1, 1);
    Put(self, isvisible, 0);
    Put(self, cansfx, 1);
}

void qbl_Object_oComet_Alarm_0(CInstance* self, CInstance* other)
{
    Run(res::DestroyOutsideView, self, other);
    Set(self, alarm, 60.0, 0);
    if (RealLt(Real(Get(self, yVar)), kTopBand)) Call(instance_destroy, self, other);
}

void qbl_Object_oComet_Alarm_1(CInstance* self, CInstance* other)
{
    GravityPull_AllBodies(self, other, kCometPull);
    Set(self, alarm, 2.0, 1);
    Run(res::IsVisible, self, other);
    Set(self, image_angle, Get(self, direction));
    if (Truth(Call(instance_exists, self, other, res::oLander)) &&
        RealLe(Real(Call(distance_to_object, self, other, res::oLander)), kPassReach) &&
        RealEq(Num(self, cansfx), 1))
    {
        Run(res::PlayUI, self, other, res::comet_pass);
        Put(self, cansfx, 0);
    }
    DropDust(self, other);
}

void qbl_Object_oComet_Collision_409(CInstance* self, CInstance* other)
{
    DestroyOther(self, other);
}

void qbl_Object_oComet_Collision_233(CInstance* self, CInstance* other)
{
    End(self, other);
}

void qbl_Object_oComet_Collision_212(CInstance* self, CInstance* other)
{
    End(self, other);
}

void qbl_Object_oComet_Collision_229(CInstance* self, CInstance* other)
{
    Strike(self, other);
}

void qbl_Object_oComet_Collision_232(CInstance* self, CInstance* other)
{
    Strike(self, other);
}

void qbl_Object_oComet_Collision_223(CInstance* self, CInstance* other)
{
    RaiseShake(1);
    DestroyOther(self, other);
}

void qbl_Object_oComet_Other_0(CInstance* self, CInstance* other)
{
    End(self, other);
}
