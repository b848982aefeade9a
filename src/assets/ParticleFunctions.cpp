// The part_* and effect_* built-ins. They read every argument as a real
// without checking its kind: what is used as an integer (an index, count,
// colour, shape, life, kind or size) is rounded to the nearest integer,
// halfway cases to even; a flag is on from 0.5 up; anything else becomes a
// single-precision float. Routines that answer nothing leave the result as
// the caller made it.

#include "assets/ParticleFunctions.h"

#include <cstdint>

#include "assets/Effects.h"
#include "assets/ParticleEmitter.h"
#include "assets/Particles.h"
#include "core/BuiltInFunction.h"
#include "core/RealArguments.h"
#include "core/ScriptValue.h"

namespace
{

// The index n has to lie below the argument count in the function's row of kParticleFunctions, as
// nothing checks it here. A value of 2.5 gives 2, and 3.5 gives 4.
int32_t Int(const ScriptValue* args, int n)
{
    return RealArg_Rounded(args, n);
}

// Rounds as a signed integer first and then reinterprets it, so -1 becomes 0xFFFFFFFF.
uint32_t Colour(const ScriptValue* args, int n)
{
    return uint32_t(RealArg_Rounded(args, n));
}

// The threshold is one-sided: 0.5 and 3 are on, while 0.4 and -1 are off.
bool Flag(const ScriptValue* args, int n)
{
    return RealArg_Flag(args, n);
}

// Narrowing to float keeps about seven digits; the whole number 16777217 arrives as 16777216.
float Real(const ScriptValue* args, int n)
{
    return RealArg_Float(args, n);
}

// Yes and no reach the script as the reals 1 and 0.
void AnswerFlag(ScriptValue& result, bool flag)
{
    result.SetReal(flag ? 1.0 : 0.0);
}

// ---- types ----

void F_PartTypeCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The new index is returned as a real, which the other part_type functions round back to an
    // integer.
    result.SetReal(ParticleType_Create());
}

void F_PartTypeDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The result is left alone, here and in the other functions whose result parameter has no
    // name.
    ParticleType_Destroy(Int(args, 0));
}

void F_PartTypeExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFlag(result, ParticleType_Exists(Int(args, 0)));
}

void F_PartTypeClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_Clear(Int(args, 0));
}

// Both arguments are indices. When drawing, the shape is used only if the type's sprite cannot be
// found, and only if it lies from 0 up to kParticleShapeCount.
void F_PartTypeShape(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetShape(Int(args, 0), Int(args, 1));
}

// The type and sprite are rounded, and the last three arguments are switches, so 0.7 in any of
// them simply means on.
void F_PartTypeSprite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetSprite(Int(args, 0), Int(args, 1), Flag(args, 2), Flag(args, 3), Flag(args, 4));
}

// Only the type is rounded; the four values after it keep their fractions, so a size of 0.4 is not
// lost.
void F_PartTypeSize(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetSize(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}

void F_PartTypeScale(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetScale(Int(args, 0), Real(args, 1), Real(args, 2));
}

// All three are integers, in contrast to the size and speed functions: a bound of 0.4 reaches the
// setter as 0, and 2.5 as 2.
void F_PartTypeLife(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetLife(Int(args, 0), Int(args, 1), Int(args, 2));
}

// The argument layout matches part_type_death, with nothing but integers; only the setter called
// differs.
void F_PartTypeStep(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetStep(Int(args, 0), Int(args, 1), Int(args, 2));
}

void F_PartTypeDeath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetDeath(Int(args, 0), Int(args, 1), Int(args, 2));
}

void F_PartTypeSpeed(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetSpeed(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}

// Angles go through as given; nothing here wraps them into 0 to 360.
void F_PartTypeDirection(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetDirection(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4));
}

// The sixth argument is a flag, not a fifth number, which is why this takes one argument more than
// part_type_direction.
void F_PartTypeOrientation(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetOrientation(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                Flag(args, 5));
}

void F_PartTypeGravity(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetGravity(Int(args, 0), Real(args, 1), Real(args, 2));
}

// The two colours are rounded to integers and passed on in script order.
void F_PartTypeColourMix(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetColourMix(Int(args, 0), Colour(args, 1), Colour(args, 2));
}

// Six channel bounds after the type.
void ChannelRanges(const ScriptValue* args, uint32_t ranges[6])
{
    // Fills ranges[0] to ranges[5] from arguments 1 to 6, as argument 0 is the type. Colour is
    // borrowed for its unsigned rounding; each entry is a single bound, not a packed colour. The
    // caller's table row therefore has to ask for 7 arguments.
    for (int i = 0; i < 6; ++i)
        ranges[i] = Colour(args, 1 + i);
}

void F_PartTypeColourRGB(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    uint32_t ranges[6];
    ChannelRanges(args, ranges);
    // The bounds keep the script's order, and no check is made here that a lower bound is below
    // its upper one.
    ParticleType_SetColourRGB(Int(args, 0), ranges);
}

void F_PartTypeColourHSV(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    uint32_t ranges[6];
    ChannelRanges(args, ranges);
    // Same argument layout as the RGB function; only the setter gives the six numbers another
    // meaning.
    ParticleType_SetColourHSV(Int(args, 0), ranges);
}

void F_PartTypeColour1(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetColour1(Int(args, 0), Colour(args, 1));
}

void F_PartTypeColour2(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetColour2(Int(args, 0), Colour(args, 1), Colour(args, 2));
}

// Also registered under the names without a digit, part_type_color and part_type_colour.
void F_PartTypeColour3(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetColour3(Int(args, 0), Colour(args, 1), Colour(args, 2), Colour(args, 3));
}

void F_PartTypeAlpha1(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Alpha has to be read as a float: rounded to an integer, 0.5 would become 0.
    ParticleType_SetAlpha1(Int(args, 0), Real(args, 1));
}

void F_PartTypeAlpha2(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetAlpha2(Int(args, 0), Real(args, 1), Real(args, 2));
}

// Serves part_type_alpha as well as part_type_alpha3, so a change here reaches both.
void F_PartTypeAlpha3(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleType_SetAlpha3(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}

void F_PartTypeBlend(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Any value from 0.5 up switches it on; the number itself does not reach the setter.
    ParticleType_SetBlend(Int(args, 0), Flag(args, 1));
}

// ---- systems ----

void F_PartSystemCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(ParticleSystem_Create());
}

void F_PartSystemDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_Destroy(Int(args, 0));
}

void F_PartSystemExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFlag(result, ParticleSystem_Exists(Int(args, 0)));
}

void F_PartSystemClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_Clear(Int(args, 0));
}

void F_PartSystemDrawOrder(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_SetDrawOrder(Int(args, 0), Flag(args, 1));
}

void F_PartSystemDepth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Depth keeps its fraction. The draw pass compares depths as floats, so systems at 0 and 0.5
    // stay separate layers.
    ParticleSystem_SetDepth(Int(args, 0), Real(args, 1));
}

void F_PartSystemPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_SetPosition(Int(args, 0), Real(args, 1), Real(args, 2));
}

void F_PartSystemAutomaticUpdate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_SetAutoUpdate(Int(args, 0), Flag(args, 1));
}

// Turning this off takes the system out of the depth-ordered drawing, provided the setter stores
// it as autoDraw; part_system_drawit is not affected by that field.
void F_PartSystemAutomaticDraw(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_SetAutoDraw(Int(args, 0), Flag(args, 1));
}

void F_PartSystemUpdate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_Update(Int(args, 0));
}

// Draws immediately, without asking for the system's depth or autoDraw. Nothing happens when the
// system does not exist or there is no graphics device.
void F_PartSystemDrawIt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleSystem_Draw(Int(args, 0));
}

// ---- particles ----

void F_PartParticlesCreate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Arguments run system, x, y, type, number; the position keeps its fractions.
    Particles_Create(Int(args, 0), Real(args, 1), Real(args, 2), Int(args, 3), Int(args, 4));
}

// The colour sits between type and number, so the number moves from argument 4 to argument 5
// compared with part_particles_create.
void F_PartParticlesCreateColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Particles_CreateColour(Int(args, 0), Real(args, 1), Real(args, 2), Int(args, 3), Colour(args, 4),
                           Int(args, 5));
}

void F_PartParticlesClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Particles_Clear(Int(args, 0));
}

void F_PartParticlesCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Particles_Count(Int(args, 0)));
}

// ---- emitters ----

void F_PartEmitterCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Gives -1 when the system does not exist; a script can pass that on, since the emitter
    // functions ignore negative emitter indices.
    result.SetReal(ParticleEmitter_Create(Int(args, 0)));
}

// Emitter indices mean something only within their system, so the system always comes first.
void F_PartEmitterDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleEmitter_Destroy(Int(args, 0), Int(args, 1));
}

void F_PartEmitterDestroyAll(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleEmitter_DestroyAll(Int(args, 0));
}

void F_PartEmitterExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFlag(result, ParticleEmitter_Exists(Int(args, 0), Int(args, 1)));
}

void F_PartEmitterClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleEmitter_Clear(Int(args, 0), Int(args, 1));
}

// The bounds come as xMin, xMax, yMin, yMax and not as two corners: 0, 100, 20, 40 is a region 100
// wide and 20 high. Shape and distribution are rounded to integers but not checked.
void F_PartEmitterRegion(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleEmitter_Region(Int(args, 0), Int(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                           Real(args, 5), Int(args, 6), Int(args, 7));
}

// The number is rounded before its sign is looked at: -0.4 becomes 0 and creates nothing, while
// -2.5 becomes -2, one particle with chance 1 in 2.
void F_PartEmitterBurst(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleEmitter_Burst(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}

// Takes the same four arguments as a burst, but only stores the type and number in the emitter and
// creates nothing itself.
void F_PartEmitterStream(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    ParticleEmitter_Stream(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
}

// ---- effects ----

void CreateEffect(bool below, const ScriptValue* args)
{
    // The shared body of both effect functions, which differ only in below. The position keeps its
    // fractions, while the size, argument 3, is rounded to an integer.
    Effect_Create(below, Int(args, 0), Real(args, 1), Real(args, 2), Int(args, 3), Colour(args, 4));
}

void F_EffectCreateBelow(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CreateEffect(true, args);
}

void F_EffectCreateAbove(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    CreateEffect(false, args);
}

void F_EffectClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Effect_Clear();
}

// Ties each script name to its function and argument count. The count has to cover the highest
// argument the function reads: F_PartEmitterRegion reads up to argument 7, so its row says 8.
// Names with color and colour are separate rows sharing one function, so a change to a count has
// to be made in both spellings.
const FunctionTableEntry kParticleFunctions[] = {
    {"part_type_create", F_PartTypeCreate, 0, 1},
    {"part_type_destroy", F_PartTypeDestroy, 1, 1},
    {"part_type_exists", F_PartTypeExists, 1, 1},
    {"part_type_clear", F_PartTypeClear, 1, 1},
    {"part_type_shape", F_PartTypeShape, 2, 1},
    {"part_type_sprite", F_PartTypeSprite, 5, 1},
    {"part_type_size", F_PartTypeSize, 5, 1},
    {"part_type_scale", F_PartTypeScale, 3, 1},
    {"part_type_life", F_PartTypeLife, 3, 1},
    {"part_type_step", F_PartTypeStep, 3, 1},
    {"part_type_death", F_PartTypeDeath, 3, 1},
    {"part_type_speed", F_PartTypeSpeed, 5, 1},
    {"part_type_direction", F_PartTypeDirection, 5, 1},
    {"part_type_orientation", F_PartTypeOrientation, 6, 1},
    {"part_type_gravity", F_PartTypeGravity, 3, 1},
    {"part_type_color_mix", F_PartTypeColourMix, 3, 1},
    {"part_type_color_rgb", F_PartTypeColourRGB, 7, 1},
    {"part_type_color_hsv", F_PartTypeColourHSV, 7, 1},
    {"part_type_color1", F_PartTypeColour1, 2, 1},
    {"part_type_color2", F_PartTypeColour2, 3, 1},
    {"part_type_color3", F_PartTypeColour3, 4, 1},
    {"part_type_color", F_PartTypeColour3, 4, 1},
    {"part_type_colour_mix", F_PartTypeColourMix, 3, 1},
    {"part_type_colour_rgb", F_PartTypeColourRGB, 7, 1},
    {"part_type_colour_hsv", F_PartTypeColourHSV, 7, 1},
    {"part_type_colour1", F_PartTypeColour1, 2, 1},
    {"part_type_colour2", F_PartTypeColour2, 3, 1},
    {"part_type_colour3", F_PartTypeColour3, 4, 1},
    {"part_type_colour", F_PartTypeColour3, 4, 1},
    {"part_type_alpha1", F_PartTypeAlpha1, 2, 1},
    {"part_type_alpha2", F_PartTypeAlpha2, 3, 1},
    {"part_type_alpha3", F_PartTypeAlpha3, 4, 1},
    {"part_type_alpha", F_PartTypeAlpha3, 4, 1},
    {"part_type_blend", F_PartTypeBlend, 2, 1},
    {"part_system_create", F_PartSystemCreate, 0, 1},
    {"part_system_destroy", F_PartSystemDestroy, 1, 1},
    {"part_system_exists", F_PartSystemExists, 1, 1},
    {"part_system_clear", F_PartSystemClear, 1, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2, 1},
    {"part_system_depth", F_PartSystemDepth, 2, 1},
    {"part_system_position", F_PartSystemPosition, 3, 1},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2, 1},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2, 1},
    {"part_system_update", F_PartSystemUpdate, 1, 1},
    {"part_system_drawit", F_PartSystemDrawIt, 1, 1},
    {"part_particles_create", F_PartParticlesCreate, 5, 1},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6, 1},
    {"part_particles_create_colour", F_PartParticlesCreateColour, 6, 1},
    {"part_particles_clear", F_PartParticlesClear, 1, 1},
    {"part_particles_count", F_PartParticlesCount, 1, 1},
    {"part_emitter_create", F_PartEmitterCreate, 1, 1},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2, 1},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1, 1},
    {"part_emitter_exists", F_PartEmitterExists, 2, 1},
    {"part_emitter_clear", F_PartEmitterClear, 2, 1},
    {"part_emitter_region", F_PartEmitterRegion, 8, 1},
    {"part_emitter_burst", F_PartEmitterBurst, 4, 1},
    {"part_emitter_stream", F_PartEmitterStream, 4, 1},
    {"effect_create_below", F_EffectCreateBelow, 5, 1},
    {"effect_create_above", F_EffectCreateAbove, 5, 1},
    {"effect_clear", F_EffectClear, 0, 1},
};

} // namespace

void InitFunctions_Particle()
{
    // The whole table is handed over, so a new built-in needs a function and a row above but no
    // change here.
    Function_AddTable(kParticleFunctions);
}
