#include "game/hazards/SpaceJunk.h"

#include "game/lander/Numbers.h"

namespace
{
const GameVar mass = InstanceVar("mass");
const GameVar rot = InstanceVar("rot");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar burnup = InstanceVar("burnup");
const GameVar game = GlobalVar("game");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& image_index = BuiltInVar("image_index");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

struct Look
{
    int plain, generated;
    double mass;
};
const Look kLooks[] = {
    {res::sSpaceJunk1, res::sSpaceJunk1b, 8},
    {res::sSpaceJunk2, res::sSpaceJunk2b, 8},
    {res::sSpaceJunk3, res::sSpaceJunk3b, 10},
};

constexpr double kUpdatePeriod = 5;
// A piece's scale: the least plus a random share of the spread.
constexpr double kJunkLeastScale = 0.3;
constexpr double kJunkScaleSpread = 0.2;
// Burning up: the animation runs at this speed up to its last frame, and the
// piece shrinks by the step each step until it is gone below the least.
constexpr double kJunkBurnAnimationSpeed = 0.25;
constexpr double kJunkLastBurnFrame = 19;
constexpr double kJunkBurnShrink = 0.005;
constexpr double kJunkBurntScale = 0.01;
} // namespace

void SpaceJunk_ChooseLook(CInstance* self, CInstance* other)
{
    const Look& look = kLooks[Int(Call(irandom, self, other, 2))];
    const bool generatedFlight = RealGe(Real(Global(game)), 4);
    Set(self, sprite_index, generatedFlight ? look.generated : look.plain);
    Put(self, mass, look.mass);
    Set(self, image_xscale, kJunkLeastScale + Real(Call(randomBuiltIn, self, other, kJunkScaleSpread)));
    Set(self, image_yscale, Get(self, image_xscale));
}

void SpaceJunk_Rest(CInstance* self)
{
    Set(self, image_index, 0.0);
    Set(self, image_speed, 0.0);
}

void SpaceJunk_Burn(CInstance* self, CInstance* other)
{
    Set(self, image_speed,
        RealGe(Real(Get(self, image_index)), kJunkLastBurnFrame) ? 0.0 : kJunkBurnAnimationSpeed);
    const double scale = Real(Get(self, image_xscale));
    if (RealLe(scale, kJunkBurntScale))
    {
        Call(instance_destroy, self, other);
        return;
    }
    Set(self, image_xscale, scale - kJunkBurnShrink);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - kJunkBurnShrink);
}

void SpaceJunk_Update(CInstance* self, CInstance* other, void (*gravity)(CInstance*, CInstance*))
{
    Run(res::IsVisible, self, other);
    if (RealEq(Num(self, isvisible), 1))
    {
        Set(self, image_angle, Real(Get(self, image_angle)) + 5 * Num(self, rot));
        if (RealEq(Num(self, burnup), 1))
            SpaceJunk_Burn(self, other);
        else
            SpaceJunk_Rest(self);
    }
    else
    {
        SpaceJunk_Rest(self);
    }
    gravity(self, other);
    Set(self, alarm, kUpdatePeriod, 4);
}

void SpaceJunk_Smoulder(CInstance* self, CInstance* other)
{
    const double y = Real(Get(self, yVar)) - 1 + Real(Call(randomBuiltIn, self, other, 2));
    const double x = Real(Get(self, xVar)) - 1 + Real(Call(randomBuiltIn, self, other, 2));
    Call(instance_create, self, other, x, y, res::oSlagTrailSmall);
}
