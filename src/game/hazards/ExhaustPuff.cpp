#include "game/hazards/ExhaustPuff.h"

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kGone = 0.01; // below this scale the puff is gone
constexpr double kShrinkPeriod = 3;
} // namespace

void ExhaustPuff_Create(CInstance* self, CInstance* other, const PuffKind& kind)
{
    Set(self, image_xscale, kind.smallest + Real(Call(randomBuiltIn, self, other, kind.range)));
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, alarm, 1.0 + Int(Call(irandom, self, other, 2)), 0);
}

void ExhaustPuff_Shrink(CInstance* self, CInstance* other, const PuffKind& kind)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) - kind.shrink);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - kind.shrink);
    if (RealLt(Real(Get(self, image_xscale)), kGone)) Call(instance_destroy, self, other);
    Set(self, alarm, kShrinkPeriod, 0);
}

void ExhaustPuff_HoldLastFrame(CInstance* self)
{
    Set(self, image_speed, 0.0);
}
