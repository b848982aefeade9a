#pragma once
// The built-in effects (effect_create_below, effect_create_above): twelve
// ready-made effects in three sizes, built from ordinary particle types and
// two particle systems of their own, one below everything and one above. The
// effects are tuned for 30 steps a second and scale their speeds and lives
// by the speed factor to the game's actual rate.

#include <cstdint>

// Effect kinds (ef_*).
enum EffectKind : int32_t
{
    EFFECT_EXPLOSION = 0,
    EFFECT_RING = 1,
    EFFECT_ELLIPSE = 2,
    EFFECT_FIREWORK = 3,
    EFFECT_SMOKE = 4,
    EFFECT_SMOKEUP = 5,
    EFFECT_STAR = 6,
    EFFECT_SPARK = 7,
    EFFECT_FLARE = 8,
    EFFECT_CLOUD = 9,
    EFFECT_RAIN = 10,
    EFFECT_SNOW = 11,
};

constexpr int32_t kEffectTypeCount = 35;

struct EffectContext
{
    int32_t below = -1; // particle systems, made on first use
    int32_t above = -1;
    int32_t types[kEffectTypeCount] = {};
    bool typesMade = false;
};
extern EffectContext g_Effects;

// The effect of that kind at (x, y) in the below or the above system; size 0
// small, 2 large, anything else medium. A kind outside 0..11 does nothing.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour);
// Makes the missing effect systems and, unless they are made, the effect types.
void Effect_Init();
// Removes every particle of both effect systems; the systems and types stay.
void Effect_Clear();
// The room start's name for Effect_Clear.
void Effects_ClearAll();
// 30 / room speed, or 30 / the measured rate when the game runs slower than
// its room speed by a fifth; 1 at 30 steps a second or less.
float Effect_SpeedFactor();
// The particle types are gone: the next effect makes them again.
void Effect_ForgetTypes();
// Where the measured frame rate comes from (the shell's frame statistics);
// without one the rate counts as 0.
void Effect_SetFrameRateSource(float (*source)());
