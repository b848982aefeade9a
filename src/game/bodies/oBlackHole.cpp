// A black hole: a gravity body with no surface. Its invisible hit box, six
// times its sprite, swallows space junk; what the player sees is twelve
// mirrored layers of its picture and the pulse rings it sends in towards its
// centre every 40 steps while the lander is within 3400 px.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{
const GameVar mass = InstanceVar("mass");
const GameVar mass1 = InstanceVar("mass1");
const GameVar tr = InstanceVar("tr");
const GameVar tg = InstanceVar("tg");
const GameVar tb = InstanceVar("tb");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kHitBoxScale = 6;
constexpr double kPulseReach = 3400;
constexpr int kPulsePeriod = 40;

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
    Set(self, image_xscale, kHitBoxScale);
    Set(self, image_yscale, kHitBoxScale);
    Set(self, alarm, 1, 0);
    Var(self, mass) = UnitValue(0);
    Var(self, mass1) = UnitValue(60000);
    Var(self, tr) = UnitValue(15);
    Var(self, tg) = UnitValue(0);
    Var(self, tb) = UnitValue(45);
    Set(self, alarm, 1, 8);
    for (const auto& layer : kArtLayers)
    {
        const UnitValue art =
            Call(instance_create, self, other, Get(self, x), Get(self, y), res::oBlackHoleArt);
        WithInstances(self, other, Int(art),
                      [&]
                      {
                          Set(self, image_xscale, layer.xscale);
                          Set(self, image_yscale, layer.yscale);
                      });
    }
}

void qbl_Object_oBlackHole_Alarm_0(CInstance* self, CInstance* other)
{
    if (CompareReals(Real(Call(distance_to_object, self, other, res::oLander)), kPulseReach) < 0)
        Call(instance_create, self, other, Get(self, x), Get(self, y), res::oBlackHolePulse);
    Set(self, alarm, kPulsePeriod, 0);
}

void qbl_Object_oBlackHole_Collision_223(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(instance_destroy, self, other); });
}
