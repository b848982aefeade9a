// Particle types: the type table, its setters and the random value every
// particle draw uses.

#include <cmath>

#include "assets/Effects.h"
#include "assets/Particles.h"
#include "lib/Random.h"

namespace
{

// x in [-3, 3) with a normal density (rejection sampling).
double GaussianSample()
{
    // Redraws x until the height of the bell curve at x exceeds a second random number. The height
    // is 1 at x = 0 and about 0.135 at x = 2, so values near 0 are kept far more often. The number
    // of random draws per call therefore varies.
    double x = 0;
    do
        x = (Random_Real(1) - 0.5) * 6;
    while (std::exp(-0.5 * x * x) <= Random_Real(1));
    return x;
}

// The clear values, except that colour words 4-6 keep what they hold.
void ClearType(ParticleType& type)
{
    // Saved first because the assignment below overwrites the whole record, colour words included.
    uint32_t kept[3] = {type.colour[3], type.colour[4], type.colour[5]};
    type = ParticleType{};
    for (int i = 0; i < 3; ++i)
    {
        type.colour[i] = 0xFFFFFF;
        type.colour[3 + i] = kept[i];
    }
}

// Runs the setter on the type of the index, when there is one.
template <class Set> void WithType(int32_t index, Set set)
{
    if (ParticleType* type = ParticleType_Data(index)) set(*type);
}

// A setter writing its values, in order, into these fields of the type of its index.
template <class... Value> auto FieldSetter(Value ParticleType::*... fields)
{
    // The fold pairs the first field with the first value and so on, so callers must list both in
    // the same order. The outer lambda copies the member pointers; the inner one can capture by
    // reference because WithType runs it at once.
    return [=](int32_t index, Value... values)
    { WithType(index, [&](ParticleType& t) { ((t.*fields = values), ...); }); };
}

} // namespace

float Particle_Random(float min, float max, int32_t distribution)
{
    float range = max - min;
    // An empty or reversed range gives min without using up a random number.
    if (range <= 0) return min;
    switch (distribution)
    {
    case PARTICLE_DISTRIBUTION_GAUSSIAN:
        // Maps -3..3 onto 0..1, so x = 0 lands in the middle of the range.
        return min + float((GaussianSample() + 3) / 6) * range;
    case PARTICLE_DISTRIBUTION_INVGAUSSIAN:
    {
        double x = GaussianSample();
        // Swaps the halves of the bell so that results gather at both ends: x = 0.6 gives 0.1 of
        // the range, x = -0.6 becomes 5.4 and gives 0.9.
        if (x < 0) x += 6;
        return min + float(x / 6) * range;
    }
    default:
        return min + float(Random_Real(1)) * range;
    }
}

int32_t ParticleType_Create()
{
    const int32_t index = ParticleTable_Add(g_Particles.types);
    // A new record has zeroed colour words; this turns the first three white.
    ClearType(*g_Particles.types[size_t(index)]);
    return index;
}

ParticleType* ParticleType_Data(int32_t index)
{
    return ParticleTable_Get(g_Particles.types, index);
}

void ParticleType_Destroy(int32_t index)
{
    // Empties the slot without erasing it, so the other types keep their indices. Live particles
    // of this type still age but no longer move, until a new type takes the slot.
    if (ParticleType_Data(index) != nullptr) g_Particles.types[size_t(index)].reset();
}

bool ParticleType_Exists(int32_t index)
{
    return ParticleType_Data(index) != nullptr;
}

void ParticleType_Clear(int32_t index)
{
    WithType(index, ClearType);
}

void ParticleType_DeleteAll()
{
    // Numbering starts again at 0, so an index kept from before can later name a different type.
    g_Particles.types.clear();
    g_Particles.types.shrink_to_fit();
    Effect_ForgetTypes();
}

void ParticleType_SetShape(int32_t index, int32_t shape)
{
    WithType(index,
             [&](ParticleType& t)
             {
                 t.shape = shape;
                 // A sprite takes precedence over the shape, so it is unset here for the shape to
                 // show.
                 t.sprite = -1;
             });
}

void ParticleType_SetSprite(int32_t index, int32_t sprite, bool animate, bool stretch, bool random)
{
    FieldSetter(&ParticleType::sprite, &ParticleType::animate, &ParticleType::stretch,
                &ParticleType::random)(index, sprite, animate, stretch, random);
}

void ParticleType_SetSize(int32_t index, float min, float max, float increment, float wiggle)
{
    // Min and max are read only at spawning, while the increment is applied at every update and so
    // also changes particles already alive.
    FieldSetter(&ParticleType::sizeMin, &ParticleType::sizeMax, &ParticleType::sizeIncrement,
                &ParticleType::sizeWiggle)(index, min, max, increment, wiggle);
}

void ParticleType_SetScale(int32_t index, float xScale, float yScale)
{
    FieldSetter(&ParticleType::xScale, &ParticleType::yScale)(index, xScale, yScale);
}

void ParticleType_SetLife(int32_t index, int32_t min, int32_t max)
{
    FieldSetter(&ParticleType::lifeMin, &ParticleType::lifeMax)(index, min, max);
}

void ParticleType_SetStep(int32_t index, int32_t number, int32_t type)
{
    // A negative number is a chance: -4 spawns one particle in about a quarter of the steps. A
    // step type equal to the particle's own type is reported as an error and spawns nothing.
    FieldSetter(&ParticleType::stepNumber, &ParticleType::stepType)(index, number, type);
}

void ParticleType_SetDeath(int32_t index, int32_t number, int32_t type)
{
    FieldSetter(&ParticleType::deathNumber, &ParticleType::deathType)(index, number, type);
}

void ParticleType_SetSpeed(int32_t index, float min, float max, float increment, float wiggle)
{
    FieldSetter(&ParticleType::speedMin, &ParticleType::speedMax, &ParticleType::speedIncrement,
                &ParticleType::speedWiggle)(index, min, max, increment, wiggle);
}

void ParticleType_SetDirection(int32_t index, float min, float max, float increment, float wiggle)
{
    FieldSetter(&ParticleType::directionMin, &ParticleType::directionMax, &ParticleType::directionIncrement,
                &ParticleType::directionWiggle)(index, min, max, increment, wiggle);
}

void ParticleType_SetOrientation(int32_t index, float min, float max, float increment, float wiggle,
                                 bool relative)
{
    FieldSetter(&ParticleType::orientationMin, &ParticleType::orientationMax,
                &ParticleType::orientationIncrement, &ParticleType::orientationWiggle,
                &ParticleType::orientationRelative)(index, min, max, increment, wiggle, relative);
}

void ParticleType_SetGravity(int32_t index, float amount, float direction)
{
    // The amount is added to the velocity each step along this heading in degrees; 270 increases
    // y. An amount of 0 skips the calculation.
    FieldSetter(&ParticleType::gravityAmount, &ParticleType::gravityDirection)(index, amount, direction);
}

namespace
{
// The mode and its first `count` colour words.
void SetColours(int32_t index, int32_t mode, const uint32_t* words, int count)
{
    WithType(index,
             [&](ParticleType& t)
             {
                 t.colourMode = mode;
                 // Words past the count keep their old values, which the new mode does not read.
                 for (int i = 0; i < count; ++i)
                     t.colour[i] = words[i];
             });
}
} // namespace

void ParticleType_SetColour1(int32_t index, uint32_t c)
{
    SetColours(index, PARTICLE_COLOUR_ONE, &c, 1);
}

void ParticleType_SetColour2(int32_t index, uint32_t c1, uint32_t c2)
{
    const uint32_t words[] = {c1, c2};
    SetColours(index, PARTICLE_COLOUR_TWO, words, 2);
}

void ParticleType_SetColour3(int32_t index, uint32_t c1, uint32_t c2, uint32_t c3)
{
    const uint32_t words[] = {c1, c2, c3};
    SetColours(index, PARTICLE_COLOUR_THREE, words, 3);
}

void ParticleType_SetColourMix(int32_t index, uint32_t c1, uint32_t c2)
{
    const uint32_t words[] = {c1, c2};
    // Stores the same words as the two-colour mode, but each particle gets one random blend at
    // birth and keeps it.
    SetColours(index, PARTICLE_COLOUR_MIX, words, 2);
}

void ParticleType_SetColourRGB(int32_t index, const uint32_t ranges[6])
{
    SetColours(index, PARTICLE_COLOUR_RGB, ranges, 6);
}

void ParticleType_SetColourHSV(int32_t index, const uint32_t ranges[6])
{
    SetColours(index, PARTICLE_COLOUR_HSV, ranges, 6);
}

void ParticleType_SetAlpha1(int32_t index, float a)
{
    ParticleType_SetAlpha3(index, a, a, a);
}

void ParticleType_SetAlpha2(int32_t index, float a1, float a2)
{
    // The midpoint makes the two halves of the fade one straight line: 1 and 0 give 1, 0.5, 0.
    ParticleType_SetAlpha3(index, a1, (a1 + a2) / 2, a2);
}

void ParticleType_SetAlpha3(int32_t index, float a1, float a2, float a3)
{
    WithType(index,
             [&](ParticleType& t)
             {
                 t.alpha[0] = a1;
                 t.alpha[1] = a2;
                 t.alpha[2] = a3;
             });
}

void ParticleType_SetBlend(int32_t index, bool additive)
{
    FieldSetter (&ParticleType::additive)(index, additive);
}
