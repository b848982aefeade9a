/*
 * Makes the ready-made particle effects by setting up shared particle types and then emitting
 * particles of them. Effect_Create sees to it that the two systems and the types exist, packs its
 * arguments and the speed factor into an EffectCall and passes that to the function for the kind
 * through kEffects. Each of those functions sets its type's properties again on every call,
 * because they depend on the current speed factor and, for rain and snow, on the room height. The
 * systems, the types and the flag that says the types are made live in g_Effects.
 */
#include "assets/Effects.h"

#include <cmath>
#include <iterator>

#include "assets/Particles.h"
#include "graphics/RunRoomFacts.h"
#include "lib/Random.h"

EffectContext g_Effects;

namespace
{

// A greater depth lies farther back, so this system is drawn behind the other.
constexpr float kBelowDepth = 100000;
constexpr float kAboveDepth = -100000;
constexpr int32_t kRoomSpeedWithoutRoom = 30;

float (*s_frameRateSource)() = nullptr;

// Where each kind's types start in the table; explosions hold a spark and a
// smoke type per size, rain and snow one type for every size.
enum EffectTypeSlot : int32_t
{
    // Two slots for each size, spark before smoke: small has 0 and 1, medium 2 and 3, large 4 and
    // 5. The slots up to SLOT_SNOW add up to kEffectTypeCount, which has to grow with them.
    SLOT_EXPLOSION = 0,
    SLOT_RING = 6,
    SLOT_ELLIPSE = 9,
    SLOT_FIREWORK = 12,
    SLOT_SMOKE = 15,
    SLOT_SMOKEUP = 18,
    SLOT_STAR = 21,
    SLOT_SPARK = 24,
    SLOT_FLARE = 27,
    SLOT_CLOUD = 30,
    SLOT_RAIN = 33,
    SLOT_SNOW = 34,
};

// One effect being made: its system, place, size (0..2), colour and the speed factor.
struct EffectCall
{
    int32_t system;
    float x, y;
    int size;
    uint32_t colour;
    float f;
};

// Three values, by size.
using BySize = float[3];

// A life tuned for 30 steps a second, at the current rate.
int32_t Life(float steps, float f)
{
    return int32_t(std::nearbyint(steps / f));
}

void SetLives(int32_t type, float min, float max, float f)
{
    ParticleType_SetLife(type, Life(min, f), Life(max, f));
}

void AnyOrientation(int32_t type)
{
    ParticleType_SetOrientation(type, 0, 360, 0, 0, false);
}

// Only for kinds with one type per size. Explosions, fireworks, rain and snow pick their slots
// themselves.
int32_t TypeOf(int32_t slot, const EffectCall& c)
{
    return g_Effects.types[slot + c.size];
}

void Emit(const EffectCall& c, int32_t type, int32_t number)
{
    Particles_CreateColour(c.system, c.x, c.y, type, c.colour, number);
}

// Twenty sparks fly out in all directions and slow down, over a single puff of smoke that grows in
// place.
void Explosion(const EffectCall& c)
{
    static const BySize size = {0.1f, 0.3f, 0.4f}, sparkGrowth = {0.05f, 0.1f, 0.2f},
                        smokeGrowth = {0.1f, 0.2f, 0.4f}, speed = {2, 4, 7}, slowing = {-0.1f, -0.18f, -0.2f},
                        sparkLife = {10, 12, 15}, smokeLife = {15, 17, 20};
    const int s = c.size;
    const int32_t spark = g_Effects.types[SLOT_EXPLOSION + 2 * s];
    const int32_t smoke = g_Effects.types[SLOT_EXPLOSION + 2 * s + 1];
    ParticleType_SetShape(spark, PARTICLE_SHAPE_EXPLOSION);
    ParticleType_SetSize(spark, size[s], size[s], sparkGrowth[s] * c.f, 0);
    AnyOrientation(spark);
    ParticleType_SetDirection(spark, 0, 360, 0, 0);
    ParticleType_SetSpeed(spark, speed[s] * c.f, speed[s] * c.f, slowing[s] * c.f, 0);
    ParticleType_SetAlpha2(spark, 0.6f, 0);
    SetLives(spark, sparkLife[s], sparkLife[s] + 5, c.f);
    ParticleType_SetShape(smoke, PARTICLE_SHAPE_EXPLOSION);
    ParticleType_SetSize(smoke, size[s], size[s], smokeGrowth[s] * c.f, 0);
    AnyOrientation(smoke);
    ParticleType_SetAlpha2(smoke, 0.8f, 0);
    SetLives(smoke, smokeLife[s], smokeLife[s], c.f);
    Emit(c, spark, 20);
    // The smoke is always black: it passes 0 instead of the call's colour.
    Particles_CreateColour(c.system, c.x, c.y, smoke, 0, 1);
}

// A ring or an ellipse: one growing, fading ring.
void Ring(const EffectCall& c, int32_t slot, const BySize& growth, float yScale)
{
    static const BySize lifeMin = {10, 13, 18};
    const int32_t type = TypeOf(slot, c);
    ParticleType_SetShape(type, PARTICLE_SHAPE_RING);
    ParticleType_SetSize(type, 0, 0, growth[c.size] * c.f, 0);
    ParticleType_SetScale(type, 1, yScale);
    ParticleType_SetAlpha2(type, 1, 0);
    SetLives(type, lifeMin[c.size], lifeMin[c.size] + 2, c.f);
    Emit(c, type, 1);
}

void RingEffect(const EffectCall& c)
{
    static const BySize growth = {0.15f, 0.25f, 0.4f};
    Ring(c, SLOT_RING, growth, 1);
}

void EllipseEffect(const EffectCall& c)
{
    static const BySize growth = {0.2f, 0.35f, 0.6f};
    Ring(c, SLOT_ELLIPSE, growth, 0.5f);
}

void Firework(const EffectCall& c)
{
    static const BySize speedMax = {3, 6, 8}, gravity = {0.1f, 0.15f, 0.17f}, lifeMin = {15, 20, 30},
                        lifeMax = {25, 30, 40}, count = {75, 150, 250};
    const int s = c.size;
    // Every size uses the medium type.
    const int32_t type = g_Effects.types[SLOT_FIREWORK + 1];
    ParticleType_SetShape(type, PARTICLE_SHAPE_FLARE);
    ParticleType_SetSize(type, 0.1f, 0.2f, 0, 0);
    ParticleType_SetSpeed(type, 0.5f * c.f, speedMax[s] * c.f, 0, 0);
    ParticleType_SetDirection(type, 0, 360, 0, 0);
    ParticleType_SetAlpha2(type, 1, 0.4f);
    // Direction 270 points down, so the sparks sink after they burst.
    ParticleType_SetGravity(type, gravity[s] * c.f, 270);
    SetLives(type, lifeMin[s], lifeMax[s], c.f);
    Emit(c, type, int32_t(count[s]));
}

// Smoke and rising smoke: puffs scattered around the place.
void Smoke(const EffectCall& c, int32_t slot, bool rising)
{
    static const BySize sizeMin = {0.2f, 0.4f, 0.4f}, sizeMax = {0.4f, 0.7f, 1}, life = {25, 30, 50},
                        count = {6, 11, 16}, scatter = {5, 15, 30}, riseMin = {3, 5, 6};
    const int s = c.size;
    const int32_t type = TypeOf(slot, c);
    ParticleType_SetShape(type, PARTICLE_SHAPE_EXPLOSION);
    ParticleType_SetSize(type, sizeMin[s], sizeMax[s], -0.01f * c.f, 0);
    // Plain smoke gets no speed or direction here. It has slots of its own, so a rising puff can't
    // leave its movement behind on them.
    if (rising)
    {
        ParticleType_SetSpeed(type, riseMin[s] * c.f, (riseMin[s] + 1) * c.f, 0, 0);
        ParticleType_SetDirection(type, 90, 90, 0, 0);
    }
    ParticleType_SetAlpha2(type, 0.4f, 0);
    SetLives(type, life[s], life[s], c.f);
    const int32_t d = int32_t(scatter[s]);
    for (int32_t i = 0; i < int32_t(count[s]); ++i)
    {
        // dy is drawn before dx, and swapping the two would change the picture a given random seed
        // produces. With a scatter of 5 each draw is 0 to 9, which puts a puff between 5 left and
        // 4 right of the place.
        float dy = float(Random_IntBelow(2 * d));
        float dx = float(Random_IntBelow(2 * d));
        Particles_CreateColour(c.system, c.x - float(d) + dx, c.y - float(d) + dy, type, c.colour, 1);
    }
}

void SmokeEffect(const EffectCall& c)
{
    Smoke(c, SLOT_SMOKE, false);
}

void SmokeUpEffect(const EffectCall& c)
{
    Smoke(c, SLOT_SMOKEUP, true);
}

// A star, spark or flare: one turned, shrinking shape.
void Glint(const EffectCall& c, int32_t slot, int32_t shape, const BySize& sizeMin, const BySize& sizeMax)
{
    // Shrink and life belong together: 0.4 - 20 * 0.02, 0.75 - 25 * 0.03 and 1.2 - 30 * 0.04 all
    // come to 0, so a glint of its standard size vanishes just as its life ends. Change one and
    // the other has to follow.
    static const BySize shrink = {-0.02f, -0.03f, -0.04f}, life = {20, 25, 30};
    const int32_t type = TypeOf(slot, c);
    ParticleType_SetShape(type, shape);
    ParticleType_SetSize(type, sizeMin[c.size], sizeMax[c.size], shrink[c.size] * c.f, 0);
    AnyOrientation(type);
    SetLives(type, life[c.size], life[c.size], c.f);
    Emit(c, type, 1);
}

constexpr BySize kGlintSize = {0.4f, 0.75f, 1.2f};

void StarEffect(const EffectCall& c)
{
    // The small star's size range is empty: every small star is 0.4.
    static const BySize sizeMax = {0.3f, 0.75f, 1.2f};
    Glint(c, SLOT_STAR, PARTICLE_SHAPE_STAR, kGlintSize, sizeMax);
}

void SparkEffect(const EffectCall& c)
{
    Glint(c, SLOT_SPARK, PARTICLE_SHAPE_SPARK, kGlintSize, kGlintSize);
}

void FlareEffect(const EffectCall& c)
{
    Glint(c, SLOT_FLARE, PARTICLE_SHAPE_FLARE, kGlintSize, kGlintSize);
}

void CloudEffect(const EffectCall& c)
{
    static const BySize size = {2, 4, 8};
    const int32_t type = TypeOf(SLOT_CLOUD, c);
    ParticleType_SetShape(type, PARTICLE_SHAPE_CLOUD);
    ParticleType_SetSize(type, size[c.size], size[c.size], 0, 0);
    ParticleType_SetScale(type, 1, 0.5f);
    // Fades in from nothing to 0.3 and out again, so a cloud neither pops up nor breaks off.
    ParticleType_SetAlpha3(type, 0, 0.3f, 0);
    SetLives(type, 100, 100, c.f);
    Emit(c, type, 1);
}

float RoomWidth()
{
    return RunRoom_Facts().width;
}

float RoomHeight()
{
    return RunRoom_Facts().height;
}

// Rain and snow fall from just above the room, across its width and a fifth more.
void Weather(const EffectCall& c, int32_t type, int32_t count, float xShift)
{
    for (int32_t i = 0; i < count; ++i)
    {
        float y = float(Random_Real(20)) - 30;
        // Drawn after y; the order decides which random number goes to which axis.
        float x = float(Random_Real(1)) * 1.2f * RoomWidth() + xShift;
        Particles_CreateColour(c.system, x, y, type, c.colour, 1);
    }
}

void RainEffect(const EffectCall& c)
{
    static const BySize count = {2, 5, 9};
    const int32_t type = g_Effects.types[SLOT_RAIN];
    ParticleType_SetShape(type, PARTICLE_SHAPE_LINE);
    ParticleType_SetSize(type, 0.2f, 0.3f, 0, 0);
    ParticleType_SetOrientation(type, 0, 0, 0, 0, true);
    ParticleType_SetSpeed(type, 7 * c.f, 7 * c.f, 0, 0);
    // Ten degrees off straight down, towards the left, which is why the extra fifth of the width
    // lies on the right.
    ParticleType_SetDirection(type, 260, 260, 0, 0);
    ParticleType_SetAlpha1(type, 0.4f);
    // The life grows with the room so that drops get past the bottom: a height of 500 gives 100
    // steps, and at speed 7 that is a path of 700. The speed factor cancels out.
    SetLives(type, RoomHeight() * 0.2f, RoomHeight() * 0.2f, c.f);
    Weather(c, type, int32_t(count[c.size]), 0);
}

void SnowEffect(const EffectCall& c)
{
    static const BySize count = {1, 3, 7};
    const int32_t type = g_Effects.types[SLOT_SNOW];
    ParticleType_SetShape(type, PARTICLE_SHAPE_SNOW);
    ParticleType_SetSize(type, 0.1f, 0.25f, 0, 0);
    AnyOrientation(type);
    ParticleType_SetSpeed(type, 2.5f * c.f, 3 * c.f, 0, 0);
    ParticleType_SetDirection(type, 240, 300, 0, 20);
    ParticleType_SetAlpha1(type, 0.6f);
    // Snow is slower and so lives longer: a height of 500 gives 250 steps, a path of at least 625
    // at speed 2.5.
    SetLives(type, RoomHeight() * 0.5f, RoomHeight() * 0.5f, c.f);
    Weather(c, type, int32_t(count[c.size]), -60);
}

// By kind.
void (*const kEffects[])(const EffectCall&) = {
    Explosion,  RingEffect,  EllipseEffect, Firework,    SmokeEffect, SmokeUpEffect,
    StarEffect, SparkEffect, FlareEffect,   CloudEffect, RainEffect,  SnowEffect,
};

// Asks for the system each time instead of trusting the stored index, so a system that was
// destroyed in the meantime is made again.
void MakeSystem(int32_t& system, float depth)
{
    if (ParticleSystem_Exists(system)) return;
    system = ParticleSystem_Create();
    ParticleSystem_SetDepth(system, depth);
}

} // namespace

void Effect_Init()
{
    MakeSystem(g_Effects.below, kBelowDepth);
    MakeSystem(g_Effects.above, kAboveDepth);
    // Unlike the systems, the types are not checked one by one. The flag alone decides, and
    // Effect_ForgetTypes has to clear it once they are gone.
    if (g_Effects.typesMade) return;
    for (int32_t& type : g_Effects.types)
        type = ParticleType_Create();
    g_Effects.typesMade = true;
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour)
{
    // Comes before the check of the kind, so even an unknown kind makes the systems and types.
    Effect_Init();
    if (kind < 0 || kind >= int32_t(std::size(kEffects))) return;
    const int sizeIndex = size == 0 ? 0 : size == 2 ? 2 : 1;
    const EffectCall call{
        below ? g_Effects.below : g_Effects.above, x, y, sizeIndex, colour, Effect_SpeedFactor()};
    kEffects[kind](call);
}

void Effect_Clear()
{
    Particles_Clear(g_Effects.below);
    Particles_Clear(g_Effects.above);
}

void Effects_ClearAll()
{
    Effect_Clear();
}

float Effect_SpeedFactor()
{
    const RunRoomFacts room = RunRoom_Facts();
    float speed = float(room.present ? room.speed : kRoomSpeedWithoutRoom);
    float rate = s_frameRateSource != nullptr ? s_frameRateSource() : 0;
    // This also covers a missing source, whose rate of 0 would otherwise be a divisor below. Past
    // this line both values are above 30, so the factor lies between 0 and 1.
    if (speed <= 30 || rate <= 30) return 1;
    // Room speed 60 measured at 58 is close enough and gives 30 / 60 = 0.5. Measured at 40 the
    // quotient is 1.5, so the real rate counts and the factor is 30 / 40 = 0.75.
    return speed / rate < 1.2f ? 30 / speed : 30 / rate;
}

// Destroys nothing: the old indices stay in the table until Effect_Init writes new ones over them.
// Call it after the particle types themselves have been removed.
void Effect_ForgetTypes()
{
    g_Effects.typesMade = false;
}

// Null takes the source away again, and the speed factor is then 1.
void Effect_SetFrameRateSource(float (*source)())
{
    s_frameRateSource = source;
}
