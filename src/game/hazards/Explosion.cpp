#include "game/hazards/Explosion.h"

#include "game/lander/Numbers.h"

namespace
{
const GameVar fading = InstanceVar("fading");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

bool Fading(CInstance* self)
{
    return RealEq(Num(self, fading), 1);
}
// Per step while fading: the opacity lost by an explosion and by a faint
// blast; either is gone at or below the least opacity.
constexpr double kExplosionFade = 0.2;
constexpr double kFaintBlastFade = 0.03;
constexpr double kBlastGoneAlpha = 0.05;
// A faint blast: its opacity and the steps before it fades; it grows by the
// share each step.
constexpr double kFaintBlastAlpha = 0.25;
constexpr double kFaintBlastSteps = 20.0;
constexpr double kFaintBlastGrowth = 1.015;
} // namespace

void Explosion_PlaceLayers(CInstance* self, CInstance* other, int nucleus, int blast, int faintBlast)
{
    for (int layer : {nucleus, blast, faintBlast})
        Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), layer);
}

void Explosion_Begin(CInstance* self, double scale, bool squareScale, double stepsBeforeFade)
{
    Put(self, fading, 0);
    Set(self, image_xscale, scale);
    if (squareScale) Set(self, image_yscale, Get(self, image_xscale));
    Set(self, alarm, stepsBeforeFade, 0);
}

void Explosion_StartFading(CInstance* self)
{
    Put(self, fading, 1);
}

void Explosion_Step(CInstance* self, CInstance* other, double scaleChange, bool endsWhenFlat)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) + scaleChange);
    Set(self, image_yscale, Real(Get(self, image_yscale)) + scaleChange);
    if (endsWhenFlat && RealLe(Real(Get(self, image_xscale)), 0)) Call(instance_destroy, self, other);
    if (Fading(self)) Set(self, image_alpha, Real(Get(self, image_alpha)) - kExplosionFade);
    if (RealLe(Real(Get(self, image_alpha)), kBlastGoneAlpha)) Call(instance_destroy, self, other);
}

void FaintBlast_Begin(CInstance* self, double scale)
{
    Put(self, fading, 0);
    Set(self, image_alpha, kFaintBlastAlpha);
    Set(self, image_speed, 0.0);
    Set(self, image_xscale, scale);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, alarm, kFaintBlastSteps, 0);
}

void FaintBlast_StartFading(CInstance* self)
{
    Set(self, image_speed, 1.0);
    Put(self, fading, 1);
}

void FaintBlast_Step(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) * kFaintBlastGrowth);
    Set(self, image_yscale, Get(self, image_xscale));
    if (!Fading(self)) return;
    Set(self, image_alpha, Real(Get(self, image_alpha)) - kFaintBlastFade);
    if (RealLe(Real(Get(self, image_alpha)), kBlastGoneAlpha)) Call(instance_destroy, self, other);
}
