#include "game/hazards/Explosion.h"

#include "game/lander/Numbers.h"

namespace
{
bool Fading(CInstance* self)
{
    return RealEq(Num(self, var::fading), 1);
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
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), layer);
}

void Explosion_Begin(CInstance* self, double scale, bool squareScale, double stepsBeforeFade)
{
    Put(self, var::fading, 0);
    Set(self, builtin::image_xscale, scale);
    if (squareScale) Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::alarm, stepsBeforeFade, 0);
}

void Explosion_StartFading(CInstance* self)
{
    Put(self, var::fading, 1);
}

void Explosion_Step(CInstance* self, CInstance* other, double scaleChange, bool endsWhenFlat)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) + scaleChange);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) + scaleChange);
    if (endsWhenFlat && RealLe(Real(Get(self, builtin::image_xscale)), 0))
        Call(fn::instance_destroy, self, other);
    if (Fading(self)) Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kExplosionFade);
    if (RealLe(Real(Get(self, builtin::image_alpha)), kBlastGoneAlpha))
        Call(fn::instance_destroy, self, other);
}

void FaintBlast_Begin(CInstance* self, double scale)
{
    Put(self, var::fading, 0);
    Set(self, builtin::image_alpha, kFaintBlastAlpha);
    Set(self, builtin::image_speed, 0.0);
    Set(self, builtin::image_xscale, scale);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::alarm, kFaintBlastSteps, 0);
}

void FaintBlast_StartFading(CInstance* self)
{
    Set(self, builtin::image_speed, 1.0);
    Put(self, var::fading, 1);
}

void FaintBlast_Step(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) * kFaintBlastGrowth);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    if (!Fading(self)) return;
    Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kFaintBlastFade);
    if (RealLe(Real(Get(self, builtin::image_alpha)), kBlastGoneAlpha))
        Call(fn::instance_destroy, self, other);
}
