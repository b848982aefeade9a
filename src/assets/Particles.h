// The particle system: particle types (how particles look and behave),
// particle systems (the live particles, their emitters, draw order, depth and
// position) and the per-step update and drawing of both. Types and systems
// are referred to by their index in one table each; a destroyed one leaves
// an empty slot that the next creation takes. Main thread only.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

struct D3DTextureRecord;

// Shapes drawn from the runner's built-in images 1..14 (pt_shape_*).
constexpr int32_t kParticleShapeCount = 14;
constexpr int32_t kParticleShapeTableSize = 16;

enum ParticleShape : int32_t
{
    PARTICLE_SHAPE_PIXEL = 0,
    PARTICLE_SHAPE_DISK = 1,
    PARTICLE_SHAPE_SQUARE = 2,
    PARTICLE_SHAPE_LINE = 3,
    PARTICLE_SHAPE_STAR = 4,
    PARTICLE_SHAPE_CIRCLE = 5,
    PARTICLE_SHAPE_RING = 6,
    PARTICLE_SHAPE_SPHERE = 7,
    PARTICLE_SHAPE_FLARE = 8,
    PARTICLE_SHAPE_SPARK = 9,
    PARTICLE_SHAPE_EXPLOSION = 10,
    PARTICLE_SHAPE_CLOUD = 11,
    PARTICLE_SHAPE_SMOKE = 12,
    PARTICLE_SHAPE_SNOW = 13,
};

// Colour modes of a type.
enum ParticleColourMode : int32_t
{
    PARTICLE_COLOUR_ONE = 0,
    PARTICLE_COLOUR_TWO = 1,
    PARTICLE_COLOUR_THREE = 2,
    PARTICLE_COLOUR_RGB = 3,
    PARTICLE_COLOUR_HSV = 4,
    PARTICLE_COLOUR_MIX = 5,
};

// Distributions of Particle_Random (ps_distr_*).
enum ParticleDistribution : int32_t
{
    PARTICLE_DISTRIBUTION_LINEAR = 0,
    PARTICLE_DISTRIBUTION_GAUSSIAN = 1,
    PARTICLE_DISTRIBUTION_INVGAUSSIAN = 2,
};

struct ParticleType
{
    int32_t sprite = -1; // drawn when it names an existing sprite, else the shape
    bool animate = true;
    bool stretch = false; // the frames spread over the life
    bool random = false;  // start at a random frame
    int32_t shape = 0;
    float sizeMin = 1, sizeMax = 1, sizeIncrement = 0, sizeWiggle = 0;
    float xScale = 1, yScale = 1;
    int32_t lifeMin = 100, lifeMax = 100; // steps
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    float speedMin = 0, speedMax = 0, speedIncrement = 0, speedWiggle = 0; // pixels a step
    float directionMin = 0, directionMax = 0, directionIncrement = 0, directionWiggle = 0;
    float gravityAmount = 0, gravityDirection = 270;
    float orientationMin = 0, orientationMax = 0, orientationIncrement = 0, orientationWiggle = 0;
    bool orientationRelative = false; // the direction of motion adds to the drawn angle
    int32_t colourMode = PARTICLE_COLOUR_ONE;
    uint32_t colour[6] = {};    // meaning by mode: colours, or min/max pairs of three channels
    float alpha[3] = {1, 1, 1}; // at birth, mid-life and death
    bool additive = false;
};

// The cosine and sine of an angle, worked out again only when the angle
// asked for differs (bit for bit) from the last.
struct ParticleHeading
{
    bool known = false;
    double radians = 0, cos = 0, sin = 0;

    void Along(double newRadians)
    {
        if (known && std::bit_cast<uint64_t>(newRadians) == std::bit_cast<uint64_t>(radians)) return;
        known = true;
        radians = newRadians;
        cos = std::cos(newRadians);
        sin = std::sin(newRadians);
    }
};

struct Particle
{
    bool alive = false;
    int32_t type = 0;
    int32_t age = 0;  // steps lived
    int32_t life = 0; // steps to live
    float x = 0, y = 0;
    float xPrevious = 0, yPrevious = 0;
    float speed = 0;
    float direction = 0; // degrees
    float orientation = 0;
    uint32_t colour = 0; // script colour
    float alpha = 0;
    float size = 0;
    int32_t startFrame = 0;
    int32_t seed = 0; // 0..99999: the phase of the wiggles
    // The last angle the particle moved along: its direction seldom
    // changes, so most steps ask for the same angle again.
    ParticleHeading heading;
};

struct ParticleEmitter
{
    bool inUse = false;
    int32_t streamNumber = 0; // per step; -k: one with chance 1 in k
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t distribution = PARTICLE_DISTRIBUTION_LINEAR;
    int32_t shape = 0; // ps_shape_rectangle, ellipse, diamond, line
    int32_t streamType = 0;
};

struct ParticleSystem
{
    // Slots 0..count-1 hold the live particles, oldest first; the slots past
    // the count keep dead records for reuse. The size is the capacity.
    std::vector<Particle> particles;
    int32_t count = 0;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters; // size = emitter count
    bool oldToNew = true;
    float depth = 0;
    float x = 0, y = 0; // added to every particle when drawn
    bool autoUpdate = true;
    bool autoDraw = true;
};

struct ParticleContext
{
    std::vector<std::unique_ptr<ParticleType>> types;
    std::vector<std::unique_ptr<ParticleSystem>> systems;
    D3DTextureRecord* shapeTextures[kParticleShapeTableSize] = {};
    bool spawnOverflowLogged = false;
};
extern ParticleContext g_Particles;

// At most this many particles are spawned by step and death spawning in one
// update of a system: a spawn cycle (A spawns B, B spawns A) would otherwise
// keep the pass visiting the particles it has just made, for ever. The count
// also bounds the pass's time: a cycle that reaches it on memory new to the
// process (a game's first such frame) takes 3-4 ms of one core, and under
// 15 ms when that core is shared with two or three busy processes, leaving
// most of a frame at 30 steps a second for drawing what it made. A count
// rather than a clock, so every machine makes the same particles.
constexpr int32_t kParticleSpawnLimitPerUpdate = 5000;

// A value in [min, max) by the distribution; min when max - min <= 0.
float Particle_Random(float min, float max, int32_t distribution);
// A triangle wave in -1..1 of the particle's age, phased by its seed: k
// scales the phase, m is the period in steps and q a quarter of it.
float Particle_Wiggle(const Particle& particle, int32_t k, int32_t m, float q);

// The type and system tables: the entry of an index (null out of range or
// empty), and the slot a new entry takes (the first empty one, else a new one).
template <class T> T* ParticleTable_Get(const std::vector<std::unique_ptr<T>>& table, int32_t index)
{
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)].get() : nullptr;
}
template <class T> int32_t ParticleTable_Add(std::vector<std::unique_ptr<T>>& table)
{
    size_t slot = 0;
    while (slot < table.size() && table[slot])
        ++slot;
    if (slot == table.size()) table.emplace_back();
    table[slot] = std::make_unique<T>();
    return int32_t(slot);
}

// ---- types (setters ignore an index that holds no type) ----
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t index);
bool ParticleType_Exists(int32_t index);
void ParticleType_Clear(int32_t index);
// The type of an index, null when the slot is empty or out of range.
ParticleType* ParticleType_Data(int32_t index);
void ParticleType_DeleteAll();
void ParticleType_SetShape(int32_t index, int32_t shape);
void ParticleType_SetSprite(int32_t index, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetScale(int32_t index, float xScale, float yScale);
void ParticleType_SetLife(int32_t index, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t index, int32_t number, int32_t type);
void ParticleType_SetDeath(int32_t index, int32_t number, int32_t type);
void ParticleType_SetSpeed(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int32_t index, float min, float max, float increment, float wiggle);
void ParticleType_SetOrientation(int32_t index, float min, float max, float increment, float wiggle,
                                 bool relative);
void ParticleType_SetGravity(int32_t index, float amount, float direction);
void ParticleType_SetColour1(int32_t index, uint32_t c);
void ParticleType_SetColour2(int32_t index, uint32_t c1, uint32_t c2);
void ParticleType_SetColour3(int32_t index, uint32_t c1, uint32_t c2, uint32_t c3);
void ParticleType_SetColourMix(int32_t index, uint32_t c1, uint32_t c2);
// Red, green and blue ranges (min, max each).
void ParticleType_SetColourRGB(int32_t index, const uint32_t ranges[6]);
// Hue, saturation and value ranges (min, max each).
void ParticleType_SetColourHSV(int32_t index, const uint32_t ranges[6]);
void ParticleType_SetAlpha1(int32_t index, float a);
void ParticleType_SetAlpha2(int32_t index, float a1, float a2);
void ParticleType_SetAlpha3(int32_t index, float a1, float a2, float a3);
void ParticleType_SetBlend(int32_t index, bool additive);

// ---- systems (operations ignore an index that holds no system) ----
int32_t ParticleSystem_Create();
// Frees the particles and emitters and restores the defaults.
void ParticleSystem_Clear(int32_t index);
void ParticleSystem_Destroy(int32_t index);
bool ParticleSystem_Exists(int32_t index);
// The system of an index, null when the slot is empty or out of range.
ParticleSystem* ParticleSystem_Data(int32_t index);
void ParticleSystem_DestroyAll();
void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew);
void ParticleSystem_SetDepth(int32_t index, float depth);
void ParticleSystem_SetPosition(int32_t index, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t index, bool on);
void ParticleSystem_SetAutoDraw(int32_t index, bool on);
// One step: life (with step and death spawning), motion, looks, then the streams.
void ParticleSystem_Update(int32_t index);
// The step's particle stage: every automatically updated system, in index order.
void ParticleSystem_UpdateAll();
// Draws the system now.
void ParticleSystem_Draw(int32_t index);
// The room draw pass's view of the automatically drawn systems.
float ParticleSystem_HighestDepth();              // -1e9 when there is none
float ParticleSystem_NextDepthBelow(float depth); // -1e9 when there is none
void ParticleSystem_DrawAtDepth(float depth);     // every system within 0.01 of the depth

// ---- particles ----
void Particles_Create(int32_t system, float x, float y, int32_t type, int32_t number);
void Particles_CreateColour(int32_t system, float x, float y, int32_t type, uint32_t colour, int32_t number);
void Particles_Clear(int32_t system);
// 0 for a system that does not exist.
int32_t Particles_Count(int32_t system);
// Fills a zero-filled record with a new particle of the type at (x, y).
void Particle_Spawn(float x, float y, int32_t type, Particle& particle);

// ---- lifecycle ----
// Every type and system freed (subsystem initialisation).
void Particle_FreeAll();
// The shape textures from the built-in images, once the device exists.
void Particle_CreateShapeTextures();
// Frees every type and system and releases the shape textures.
void Particle_Shutdown();
