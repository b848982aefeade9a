/*
 * Runs explosions as short-lived stacked sprites. A trigger object creates its nucleus, blast and
 * faint blast at one point, and each of them then lives by itself through a begin, a fade start
 * and a step routine. The begin routines clear the fading flag and set alarm 0, the fade starters
 * raise the flag, and the step routines resize the instance, lower its opacity while the flag is
 * up and destroy it once it is nearly clear. The step routines read the flag, so a begin routine
 * has to run first. Tuning comes from tables searched by the running object.
 */
#include "game/hazards/Explosion.h"

#include "game/RunningObjectRow.h"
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
// From an opacity of 0.25, six fading steps leave 0.07 and the seventh leaves 0.04, which is below
// the limit and ends the blast.
constexpr double kFaintBlastFade = 0.03;
constexpr double kBlastGoneAlpha = 0.05;
// A faint blast: its opacity and the steps before it fades; it grows by the
// share each step.
constexpr double kFaintBlastAlpha = 0.25;
constexpr double kFaintBlastSteps = 20.0;
// The growth compounds: after 20 steps the scale is about 1.35 times its start, so 1.5 becomes
// about 2.02.
constexpr double kFaintBlastGrowth = 1.015;

struct ExplosionTrigger
{
    int object;
    int nucleus, blast, faintBlast;
};

// The smallest explosions look like the small ones.
constexpr ExplosionTrigger kTriggers[] = {
    {.object = res::oDestroy,
     .nucleus = res::oExplosionMediumNucleus,
     .blast = res::oExplosionMedium,
     .faintBlast = res::oBlastFade},
    {.object = res::oDestroySmall,
     .nucleus = res::oExplosionSmallNucleus,
     .blast = res::oExplosionSmall,
     .faintBlast = res::oBlastFadeSmall},
    {.object = res::oDestroySmaller,
     .nucleus = res::oExplosionSmallNucleus,
     .blast = res::oExplosionSmall,
     .faintBlast = res::oBlastFadeSmall},
};

// A nucleus, blast or cluster: its scale starts at startScale plus
// random(startScaleSpread) when that is above 0 (drawn only then), changes
// by scaleChange every step, and the layer fades after stepsBeforeFade.
struct ExplosionLayer
{
    int object;
    double startScale, startScaleSpread;
    bool squareScale; // the vertical scale starts as the horizontal one
    double stepsBeforeFade;
    double scaleChange;
    bool endsWhenFlat; // gone once its scale reaches 0
};

// Rows with endsWhenFlat shrink away. The missile nucleus starts at 1.25 and loses 0.15 a step, so
// it stands at 0.05 after eight steps and drops below 0 on the ninth, which destroys it.
constexpr ExplosionLayer kLayers[] = {
    {.object = res::oExplosionMedium,
     .startScale = 0.185,
     .startScaleSpread = 0,
     .squareScale = true,
     .stepsBeforeFade = 10,
     .scaleChange = 0.075,
     .endsWhenFlat = false},
    {.object = res::oExplosionSmall,
     .startScale = 0.111,
     .startScaleSpread = 0,
     .squareScale = true,
     .stepsBeforeFade = 10,
     .scaleChange = 0.045,
     .endsWhenFlat = false},
    {.object = res::oExplosionSmallNucleus,
     .startScale = 0.675,
     .startScaleSpread = 0,
     .squareScale = true,
     .stepsBeforeFade = 7,
     .scaleChange = -0.066,
     .endsWhenFlat = false},
    {.object = res::oExplosionMediumNucleus,
     .startScale = 1.125,
     .startScaleSpread = 0,
     .squareScale = false,
     .stepsBeforeFade = 7,
     .scaleChange = -0.11,
     .endsWhenFlat = false},
    {.object = res::oExplosionMediumCluster,
     .startScale = 0.2,
     .startScaleSpread = 0.75,
     .squareScale = true,
     .stepsBeforeFade = 7,
     .scaleChange = -0.11,
     .endsWhenFlat = true},
    {.object = res::oMissileNucleus,
     .startScale = 1.25,
     .startScaleSpread = 0,
     .squareScale = true,
     .stepsBeforeFade = 7,
     .scaleChange = -0.15,
     .endsWhenFlat = true},
};

struct FaintBlast
{
    int object;
    double startScale;
};

constexpr FaintBlast kFaintBlasts[] = {
    {.object = res::oBlastFade, .startScale = 1.5},
    {.object = res::oBlastFadeSmall, .startScale = 1},
};
} // namespace

void Explosion_PlaceLayers(CInstance* self, CInstance* other)
{
    const ExplosionTrigger* trigger = RowOfRunningObject(kTriggers, "explosion trigger");
    if (trigger == nullptr) return;
    for (int layer : {trigger->nucleus, trigger->blast, trigger->faintBlast})
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), layer);
}

void Explosion_Begin(CInstance* self, CInstance* other)
{
    const ExplosionLayer* layer = RowOfRunningObject(kLayers, "explosion layer");
    if (layer == nullptr) return;
    double scale = layer->startScale;
    // With a spread of 0 no number is drawn, so the random sequence is left alone. The cluster
    // starts between 0.2 and 0.95.
    if (layer->startScaleSpread > 0) scale += Real(Call(fn::random, self, other, layer->startScaleSpread));
    Put(self, var::fading, 0);
    Set(self, builtin::image_xscale, scale);
    // Without squareScale the vertical scale keeps the value the instance already has, though
    // Explosion_Step still changes it by the same amount as the horizontal one.
    if (layer->squareScale) Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::alarm, layer->stepsBeforeFade, 0);
}

void Explosion_StartFading(CInstance* self, CInstance*)
{
    Put(self, var::fading, 1);
}

void Explosion_Step(CInstance* self, CInstance* other)
{
    const ExplosionLayer* layer = RowOfRunningObject(kLayers, "explosion layer");
    if (layer == nullptr) return;
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) + layer->scaleChange);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) + layer->scaleChange);
    // Only the horizontal scale is tested. In GameMaker, destroying an instance does not end the
    // running event, so the lines below still run.
    if (layer->endsWhenFlat && RealLe(Real(Get(self, builtin::image_xscale)), 0))
        Call(fn::instance_destroy, self, other);
    // From full opacity the fifth fading step reaches 0, so the fade lasts five steps.
    if (Fading(self)) Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kExplosionFade);
    if (RealLe(Real(Get(self, builtin::image_alpha)), kBlastGoneAlpha))
        Call(fn::instance_destroy, self, other);
}

void FaintBlast_Begin(CInstance* self, CInstance*)
{
    const FaintBlast* blast = RowOfRunningObject(kFaintBlasts, "faint blast");
    if (blast == nullptr) return;
    Put(self, var::fading, 0);
    Set(self, builtin::image_alpha, kFaintBlastAlpha);
    // The animation stands still until FaintBlast_StartFading sets the speed to 1, so its frames
    // play during the fade.
    Set(self, builtin::image_speed, 0.0);
    Set(self, builtin::image_xscale, blast->startScale);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::alarm, kFaintBlastSteps, 0);
}

void FaintBlast_StartFading(CInstance* self, CInstance*)
{
    Set(self, builtin::image_speed, 1.0);
    Put(self, var::fading, 1);
}

void FaintBlast_Step(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) * kFaintBlastGrowth);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    // The growth above runs before and during the fade; only the opacity waits for the flag.
    if (!Fading(self)) return;
    Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kFaintBlastFade);
    if (RealLe(Real(Get(self, builtin::image_alpha)), kBlastGoneAlpha))
        Call(fn::instance_destroy, self, other);
}
