// Particle types and systems: birth, life, motion and looks under a seeded
// generator, slot reuse, and the bounds of a spawning cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/Console.h"
#include "graphics/ColourConvert.h"
#include "support/CapturingConsole.h"
#include "tests/assets/ParticleTestSupport.h"

namespace
{

using particletest::ParticleTest;

// Spawns particles from types with chosen settings, runs a set number of updates and compares the
// particle records with values worked out by hand or by a second, plain calculation.
// MakeSystemAndType has to come before First() or Update(), which read the fixture's system;
// giving a range the same two ends takes chance out of that property. The spawning tests mostly
// count particles after an update, and their numbers rest on children being updated, and able to
// die, in the very pass that makes them.
TEST_F(ParticleTest, AlphaGoesThroughTheMidLifeValue)
{
    MakeSystemAndType(100);
    CallBuiltIn("part_type_alpha2", {type, 1, 0});
    Particles_Create(system, 0, 0, type, 1);
    struct Case
    {
        int steps;
        float alpha;
    } cases[] = {{25, 0.75f}, {50, 0.25f}}; // ages 25 and 75
    for (const Case& c : cases)
    {
        // The steps add to those of the case before: 25, then 25 + 50 = 75 of a life of 100. Alpha
        // falls from 1 to 0, so these ages give 0.75 and 0.25.
        Update(c.steps);
        EXPECT_FLOAT_EQ(First().alpha, c.alpha) << First().age;
    }
}

TEST_F(ParticleTest, ColoursAtHalfLife)
{
    MakeSystemAndType(100);
    Particles_Create(system, 0, 0, type, 1);
    // Set after the particle was made: its colour is worked out again from the type in the update.
    // Halfway between 0 and 0xC8 (200) is 100, or 0x64, in all three bytes.
    ParticleType_SetColour2(type, 0x000000, 0xC8C8C8);
    Update(50);
    EXPECT_EQ(First().colour, 0x646464u); // the even mix
    ParticleType_SetColour3(type, 0x0000FF, 0x00FF00, 0xFF0000);
    // Winds the same particle back so that the next update brings it to age 50 again, exactly half
    // of its life, where the first half's mix ends and the second's begins.
    ParticleSystem_Data(system)->particles[0].age = 49;
    Update(1);
    EXPECT_EQ(First().colour, 0x00FF00u); // exactly the second
}

TEST_F(ParticleTest, GravityPullsARestingParticleDown)
{
    MakeSystemAndType();
    CallBuiltIn("part_type_gravity", {type, 0.5, 270});
    Particles_Create(system, 10, 20, type, 1);
    Update(1);
    EXPECT_FLOAT_EQ(First().speed, 0.5f);
    EXPECT_FLOAT_EQ(First().direction, 270.0f);
    EXPECT_NEAR(First().x, 10.0f, 1e-6);
    // Direction 270 is down and y grows downwards. The speed gained in a step already counts in
    // that step's move, so y goes from 20 to 20.5 at once.
    EXPECT_FLOAT_EQ(First().y, 20.5f);
}

TEST_F(ParticleTest, SpeedStopsAtZeroAndKeepsItsDirection)
{
    MakeSystemAndType();
    // The first update would take the speed to 1 - 2 = -1. It is raised to 0 before the move, so
    // the particle does not go backwards, and the position stays at exactly 0.
    ParticleType_SetSpeed(type, 1, 1, -2, 0);
    ParticleType_SetDirection(type, 45, 45, 0, 0);
    Particles_Create(system, 0, 0, type, 1);
    Update(2);
    EXPECT_EQ(First().speed, 0.0f);
    EXPECT_EQ(First().direction, 45.0f);
    EXPECT_EQ(First().x, 0.0f);
    EXPECT_EQ(First().y, 0.0f);
}

// One step of motion worked out in full, every angle's cosine and sine
// taken afresh: what a particle must match bit for bit.
void MoveInFull(Particle& p, const ParticleType& t)
{
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    // The order matters: both increments come first, gravity then acts on the new speed and
    // direction, and the wiggle is added last. The speed is held at 0 or above before gravity uses
    // it.
    p.speed = std::max(p.speed + t.speedIncrement, 0.0f);
    p.direction += t.directionIncrement;
    if (t.gravityAmount != 0)
    {
        // Adds gravity as a vector. Angles run anticlockwise while y grows downwards, so both
        // sines are subtracted.
        const double d = p.direction * kRadians, e = t.gravityDirection * kRadians;
        const double vx = std::cos(d) * p.speed + std::cos(e) * t.gravityAmount;
        const double vy = -std::sin(d) * p.speed - std::sin(e) * t.gravityAmount;
        p.speed = float(std::sqrt(vx * vx + vy * vy));
        if (vx != 0)
        {
            // Brings atan2's range into 0 to 360. A velocity of (1, 1), right and down, gives 45,
            // negated to -45, then 315. A tiny negative angle plus 360 can round to 360 itself,
            // which the line after next turns into 0.
            double degrees = -std::atan2(vy, vx) / kRadians;
            if (degrees < 0) degrees += 360;
            if (degrees >= 360) degrees -= 360;
            p.direction = float(degrees);
        }
        else if (vy != 0)
            p.direction = vy > 0 ? 270.0f : 90.0f;
    }
    // The wiggle bends this step's move but is not stored, so the particle's own direction and
    // speed carry on without it.
    const double a = (p.direction + Particle_Wiggle(p, 3, 24, 6) * t.directionWiggle) * kRadians;
    const double v = p.speed + Particle_Wiggle(p, 4, 20, 5) * t.speedWiggle;
    // The sum is made in double and rounded to float once. Rounding the product first could change
    // the last bit, and the test compares bits.
    p.x = float(p.x + std::cos(a) * v);
    p.y = float(p.y - std::sin(a) * v);
}

// Headings that hold, turn every step, or change partway through a life (the
// type's direction, gravity or wiggle set again): the path is the same as
// with every angle worked out afresh.
TEST_F(ParticleTest, APathMatchesTheFullArithmeticWhenItsHeadingChanges)
{
    struct Change
    {
        float directionIncrement, gravityAmount, gravityDirection, directionWiggle;
    };
    struct Case
    {
        const char* name;
        Change start, later;
    } cases[] = {
        {"straight, then turning", {0, 0, 270, 0}, {1.5f, 0, 270, 0}},
        {"falling, then pulled sideways", {0, 0.3f, 270, 0}, {0, 0.3f, 10, 0}},
        {"wiggling, then straight", {0, 0, 270, 7}, {0, 0, 270, 0}},
        {"turning under gravity, then held", {-2, 0.05f, 200, 0}, {0, 0, 200, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSystemAndType(1000);
        ParticleType_SetSpeed(type, 1.25f, 1.25f, 0.01f, 0);
        ParticleType_SetDirection(type, 33, 33, 0, 0);
        Particles_Create(system, 5, 7, type, 1);
        // A copy made before the first update, with the same seed and age, so that Particle_Wiggle
        // gives both particles the same values.
        Particle expected = First();
        for (int step = 0; step < 60; ++step)
        {
            const Change& now = step < 30 ? c.start : c.later;
            // Setting the type again changes the increment and the wiggle for the living particle,
            // but the 33 matters only at birth: the heading it has reached is not set back.
            ParticleType_SetDirection(type, 33, 33, now.directionIncrement, now.directionWiggle);
            ParticleType_SetGravity(type, now.gravityAmount, now.gravityDirection);
            Update(1);
            // The age goes up before the move, because Particle_Wiggle is handed the whole
            // particle and must see it as the update does.
            ++expected.age;
            MoveInFull(expected, *ParticleType_Data(type));
            // Compares bit patterns, which also tells -0 from 0; a plain comparison of floats
            // would let that pass.
            ASSERT_EQ(std::bit_cast<uint32_t>(First().x), std::bit_cast<uint32_t>(expected.x))
                << "step " << step;
            ASSERT_EQ(std::bit_cast<uint32_t>(First().y), std::bit_cast<uint32_t>(expected.y))
                << "step " << step;
            ASSERT_EQ(First().direction, expected.direction) << "step " << step;
        }
        ParticleSystem_Destroy(system);
        ParticleType_Destroy(type);
    }
}

TEST_F(ParticleTest, AVelocityOfExactlyZeroKeepsTheDirection)
{
    MakeSystemAndType();
    // Speed 1 to the right against gravity of 1 to the left: nothing moves.
    ParticleType_SetSpeed(type, 1, 1, 0, 0);
    // Written as -1 towards 0, not 1 towards 180: the sine of 180 degrees does not come out as
    // exactly zero in floating point, which would leave a tiny vertical velocity and a new
    // direction.
    ParticleType_SetGravity(type, -1, 0);
    Particles_Create(system, 0, 0, type, 1);
    Update(1);
    EXPECT_EQ(First().speed, 0.0f);
    EXPECT_EQ(First().direction, 0.0f);
}

TEST_F(ParticleTest, LifeArgumentsRoundHalfToEven)
{
    MakeSystemAndType();
    // Rounding halves upwards would give 3 and 4; to the even neighbour, 2.5 becomes 2 and 3.5
    // becomes 4.
    CallBuiltIn("part_type_life", {type, 2.5, 3.5});
    EXPECT_EQ(ParticleType_Data(type)->lifeMin, 2);
    EXPECT_EQ(ParticleType_Data(type)->lifeMax, 4);
}

// A life of the largest counts is the longest one, not one that wraps round
// to a negative count and dies in the first update.
TEST_F(ParticleTest, TheLargestLivesLastTheLongest)
{
    MakeSystemAndType();
    // The first value is the largest a 32-bit count can hold; the second is beyond it and has to
    // end up at the same limit.
    for (double life : {2147483647.0, 1e10})
    {
        Particles_Clear(system);
        CallBuiltIn("part_type_life", {type, life, life});
        Particles_Create(system, 0, 0, type, 1);
        EXPECT_EQ(First().life, 2147483647) << life;
        Update(1);
        EXPECT_EQ(Particles_Count(system), 1) << life;
    }
}

TEST_F(ParticleTest, BlendFlagIsOnFromOneHalf)
{
    MakeSystemAndType();
    // The flag is compared with one half, not rounded as the life arguments are: half to even
    // would turn 0.5 into 0 and so into false.
    struct Case
    {
        double argument;
        bool additive;
    } cases[] = {{0.5, true}, {0.49, false}, {1, true}, {0, false}};
    for (const Case& c : cases)
    {
        CallBuiltIn("part_type_blend", {type, c.argument});
        EXPECT_EQ(ParticleType_Data(type)->additive, c.additive) << c.argument;
    }
}

TEST_F(ParticleTest, LifeOfOneDiesInTheFirstUpdate)
{
    MakeSystemAndType(1);
    Particles_Create(system, 0, 0, type, 3);
    EXPECT_EQ(Particles_Count(system), 3);
    // A particle dies when its age reaches its life, so a life of 1 is over at age 1. Three in a
    // row show that removing one does not skip the next.
    Update(1);
    EXPECT_EQ(Particles_Count(system), 0);
}

TEST_F(ParticleTest, LifeIsDrawnFromItsRangeAndDeadParticlesLeaveInOrder)
{
    MakeSystemAndType();
    // The upper end is left out when the range has a width: 2 to 4 gives lives of 2 and 3. The
    // counting array still has a slot for 4, so a life of 4 would show up as a sum below 200.
    ParticleType_SetLife(type, 2, 4);
    Particles_Create(system, 0, 0, type, 200);
    int lives[5] = {};
    for (int32_t i = 0; i < Particles_Count(system); ++i)
        ++lives[ParticleSystem_Data(system)->particles[size_t(i)].life];
    EXPECT_EQ(lives[2] + lives[3], 200);
    EXPECT_GT(lives[2], 0);
    EXPECT_GT(lives[3], 0);
    // The survivors of two updates keep their order of creation.
    std::vector<int32_t> seeds;
    for (int32_t i = 0; i < Particles_Count(system); ++i)
        if (ParticleSystem_Data(system)->particles[size_t(i)].life == 3)
            seeds.push_back(ParticleSystem_Data(system)->particles[size_t(i)].seed);
    // At age 2 the lives of 2 are over and those of 3 are not, so exactly the particles whose
    // seeds were noted remain.
    Update(2);
    ASSERT_EQ(Particles_Count(system), int32_t(seeds.size()));
    for (size_t i = 0; i < seeds.size(); ++i)
        EXPECT_EQ(ParticleSystem_Data(system)->particles[i].seed, seeds[i]);
}

TEST_F(ParticleTest, ASeededGeneratorRepeatsTheParticles)
{
    auto spawn = [this]
    {
        ParticleType_SetSpeed(type, 1, 5, 0, 0);
        ParticleType_SetDirection(type, 0, 360, 0, 0);
        ParticleType_SetColourRGB(type, std::array<uint32_t, 6>{0, 255, 10, 20, 30, 40}.data());
        Particles_Create(system, 0, 0, type, 1);
        // Returns a copy, which is why the first particle can still be compared after the system
        // has been cleared.
        return First();
    };
    MakeSystemAndType();
    Random_SetSeed(99);
    Particle a = spawn();
    Particles_Clear(system);
    Random_SetSeed(99);
    Particle b = spawn();
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.colour, b.colour);
    // The six words are a low and a high end for each of red, green and blue. Green is the middle
    // byte, drawn from 10 up to but not including 20.
    EXPECT_GE((a.colour >> 8) & 0xFF, 10u);
    EXPECT_LT((a.colour >> 8) & 0xFF, 20u);
}

TEST_F(ParticleTest, DestroyedSlotsAreReusedAndMissingOnesAreIgnored)
{
    int32_t types[3], systems[3];
    for (int i = 0; i < 3; ++i)
    {
        types[i] = ParticleType_Create();
        systems[i] = ParticleSystem_Create();
    }
    ParticleType_Destroy(types[1]);
    ParticleSystem_Destroy(systems[1]);
    EXPECT_FALSE(ParticleType_Exists(types[1]));
    EXPECT_EQ(CallBuiltIn("part_particles_count", {systems[1]}).Real(), 0.0);
    // Setters on a destroyed slot, or on index -1, do nothing. The defaults checked below, a life
    // of 100 and white, show that this 5 did not reach the type made in the slot afterwards.
    ParticleType_SetLife(types[1], 5, 5);
    ParticleSystem_SetDepth(-1, 5);
    EXPECT_EQ(ParticleType_Create(), types[1]);
    EXPECT_EQ(ParticleSystem_Create(), systems[1]);
    EXPECT_EQ(ParticleType_Data(types[1])->lifeMin, 100);
    EXPECT_EQ(ParticleType_Data(types[1])->colour[0], 0xFFFFFFu);
}

TEST_F(ParticleTest, CreatingInAMissingSystemOrOfAMissingTypeIsLogged)
{
    MakeSystemAndType();
    ConsoleCapture log(g_RunnerLog);
    // One past the only slot in use, so neither this system nor the type in the next call exists.
    Particles_Create(system + 1, 0, 0, type, 1);
    Particles_CreateColour(system, 0, 0, type + 1, 0, 1);
    EXPECT_EQ(log.text, "part_particles_create :: particle system does not exist!\n"
                        "part_particles_create :: particle type does not exist!\n");
    EXPECT_EQ(Particles_Count(system), 0);
}

TEST_F(ParticleTest, StepAndDeathSpawningCreateAtTheParticle)
{
    MakeSystemAndType(3);
    int32_t child = ParticleType_Create();
    ParticleType_SetLife(child, 10, 10);
    ParticleType_SetStep(type, 2, child);
    ParticleType_SetDeath(type, 5, child);
    Particles_Create(system, 7, 8, type, 1);
    Update(1);
    EXPECT_EQ(Particles_Count(system), 3); // the parent and two
    // The parent, of life 3, makes two children in update 2, which gives 5 particles. In update 3
    // it dies: it leaves five children but no further pair, so 2 + 2 + 5 = 9 remain.
    Update(2);                             // one more pair, then the death
    EXPECT_EQ(Particles_Count(system), 4 + 5);
    for (int32_t i = 0; i < Particles_Count(system); ++i)
        EXPECT_EQ(ParticleSystem_Data(system)->particles[size_t(i)].type, child);
}

// Each update moves every particle that lives on exactly once: those after a
// dead one in the array, and those spawned during the update.
TEST_F(ParticleTest, EveryLiveParticleMovesOnceAnUpdate)
{
    MakeSystemAndType();
    // Lives of 1 to 7 make deaths fall at scattered places in the array, update after update,
    // while each living parent adds a child at the end.
    ParticleType_SetLife(type, 1, 8);
    ParticleType_SetSpeed(type, 1, 1, 0, 0);
    const int32_t child = ParticleType_Create();
    ParticleType_SetLife(child, 3, 3);
    ParticleType_SetSpeed(child, 1, 1, 0, 0);
    ParticleType_SetStep(type, 1, child);
    Particles_Create(system, 0, 0, type, 40);
    for (int update = 1; update <= 5; ++update)
    {
        Update(1);
        const ParticleSystem& s = *ParticleSystem_Data(system);
        ASSERT_GT(s.count, 0);
        for (int32_t i = 0; i < s.count; ++i)
        {
            const Particle& p = s.particles[size_t(i)];
            EXPECT_TRUE(p.alive);
            // By itself this would miss a particle that was skipped, since its old x and xPrevious
            // still differ by 1. The comparison with the update number below catches that, and a
            // double move too.
            EXPECT_EQ(p.xPrevious + 1, p.x) << "update " << update << ", particle " << i;
            // A child starts where its parent was before the parent's move
            // and moves in the update that makes it: all keep pace.
            EXPECT_EQ(float(update), p.x) << "update " << update << ", particle " << i;
        }
    }
}

// A system that spawns a few particles a step keeps memory for about what it
// holds, not for the most an update may make: games keep many such systems.
TEST_F(ParticleTest, AFewSpawnsKeepTheArraySmall)
{
    const struct
    {
        const char* name;
        int32_t parentLife;
        void (*set)(int32_t parent, int32_t number, int32_t child);
    } cases[] = {
        {"steps one", 100, ParticleType_SetStep},
        {"dies into one", 1, ParticleType_SetDeath},
    };
    for (const auto& c : cases)
    {
        particletest::ResetParticles();
        MakeSystemAndType(c.parentLife);
        const int32_t child = ParticleType_Create();
        c.set(type, 1, child);
        Particles_Create(system, 0, 0, type, 1);
        Update(3);
        const std::vector<Particle>& particles = ParticleSystem_Data(system)->particles;
        // Four particles in the first case, one in the second, both within the first 100 records.
        // Room reserved for the most an update may spawn would not show in the size, only in the
        // capacity checked next.
        EXPECT_EQ(particles.size(), 100u) << c.name;
        EXPECT_LE(particles.capacity(), 2 * particles.size()) << c.name;
    }
}

TEST_F(ParticleTest, ASpawnCycleEndsTheUpdateAndIsLoggedOnce)
{
    enum Cycle
    {
        kStepPair,
        kDeathPair,
        kDeathOwnType
    };
    struct Case
    {
        const char* name;
        Cycle cycle;
        // In the step pair the first particle lives on beside all those spawned up to the limit,
        // hence the 1. In the two death cases each particle lasts one update, the last one dies
        // without a successor, and nothing is left.
        int32_t countAfterOneUpdate;
    } cases[] = {
        {"A steps B, B steps A", kStepPair, kParticleSpawnLimitPerUpdate + 1},
        {"life 1, A dies into B, B dies into A", kDeathPair, 0},
        {"life 1, death spawns its own type", kDeathOwnType, 0},
    };
    for (const Case& c : cases)
    {
        particletest::ResetParticles();
        MakeSystemAndType(c.cycle == kStepPair ? 100 : 1);
        if (c.cycle == kDeathOwnType)
            ParticleType_SetDeath(type, 1, type);
        else
        {
            int32_t other = ParticleType_Create();
            ParticleType_SetLife(other, c.cycle == kStepPair ? 100 : 1, c.cycle == kStepPair ? 100 : 1);
            if (c.cycle == kStepPair)
            {
                ParticleType_SetStep(type, 1, other);
                ParticleType_SetStep(other, 1, type);
            }
            else
            {
                ParticleType_SetDeath(type, 1, other);
                ParticleType_SetDeath(other, 1, type);
            }
        }
        Particles_Create(system, 0, 0, type, 1);
        // Opened before the first update and kept through the second, so the single line expected
        // below covers both, though the step pair still holds living spawners when the second
        // begins.
        ConsoleCapture log(g_RunnerLog);
        Update(1);
        EXPECT_EQ(Particles_Count(system), c.countAfterOneUpdate) << c.name;
        // Dead records stay in their slots until the pass ends: the array's
        // size shows how many the pass made (it grows 100 slots at a time).
        EXPECT_LE(ParticleSystem_Data(system)->particles.size(),
                  size_t(kParticleSpawnLimitPerUpdate) + 1 + 100)
            << c.name;
        Update(1);
        EXPECT_LE(Particles_Count(system), 2 * kParticleSpawnLimitPerUpdate + 1) << c.name;
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.text.find("particles spawned in one update"), std::string::npos) << c.name;
    }
}

TEST_F(ParticleTest, AStepSpawnOfTheOwnTypeIsRefused)
{
    MakeSystemAndType();
    ParticleType_SetStep(type, 1, type);
    Particles_Create(system, 0, 0, type, 1);
    Update(3);
    // The particle itself and no children after three updates. A death may spawn its own type, as
    // the cycle test does, but a step may not.
    EXPECT_EQ(Particles_Count(system), 1);
}

TEST_F(ParticleTest, UpdateAllSkipsSystemsWithoutAutomaticUpdate)
{
    // With a life of 1, a single update kills the particle, so a count of 1 in the manual system
    // proves that it was not updated.
    MakeSystemAndType(1);
    int32_t manual = ParticleSystem_Create();
    ParticleSystem_SetAutoUpdate(manual, false);
    Particles_Create(system, 0, 0, type, 1);
    Particles_Create(manual, 0, 0, type, 1);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(Particles_Count(system), 0);
    EXPECT_EQ(Particles_Count(manual), 1);
}

TEST_F(ParticleTest, ClearingATypeKeepsColourWordsFourToSix)
{
    MakeSystemAndType();
    const uint32_t ranges[6] = {1, 2, 3, 4, 5, 6};
    ParticleType_SetColourRGB(type, ranges);
    ParticleType_SetSize(type, 3, 4, 0, 0);
    CallBuiltIn("part_type_clear", {type});
    const ParticleType& t = *ParticleType_Data(type);
    EXPECT_EQ(t.colourMode, PARTICLE_COLOUR_ONE);
    EXPECT_EQ(t.sizeMin, 1.0f);
    // Clearing puts white in the first three words and leaves the rest, so 4, 5 and 6 from the
    // earlier ranges are still there.
    const uint32_t expected[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.colour[i], expected[i]) << i;
}

} // namespace
