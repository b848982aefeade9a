#pragma once
// The runner's one pseudo-random generator (WELL512a). Every random draw of
// the runner and the game comes from here, so runs repeat until a script
// reseeds it. Main thread only.

#include <cstdint>

struct RandomGenerator
{
    uint32_t state[16];
    uint32_t index;
    uint32_t mask; // tempering mask; the two versions differ only in bit 2
    uint32_t seed; // last seed given to Random_SetSeed
};

constexpr uint32_t kRandomMaskCurrent = 0xDA442D24u;
constexpr uint32_t kRandomMaskOld = 0xDA442D20u;

// The generator; seeded with 0 during static initialisation.
extern RandomGenerator g_Random;

// Refills the state from a seed, index 0; answers that seed.
uint32_t Random_SetSeed(uint32_t seed);
void Random_UseOldVersion(bool old);
uint32_t Random_Next();

// [0, x) for positive x, (x, 0] for negative x.
double Random_Real(double x);
// [0, |n|); n must not be 0.
uint32_t Random_IntBelow(int32_t n);
// Magnitude below |m|, sign of m; m must not be 0.
int64_t Random_Int64Below(int64_t m);

// Which seed randomize picks from a 64-bit clock reading.
uint32_t Random_SeedFromClock(uint64_t t);

// irandom's rule on a 64-bit bound: [0, n] or [n, 0].
int64_t Random_IRandom64(int64_t n);

// random_range: [min(a, b), max(a, b)).
double Random_Range(double a, double b);
// irandom_range: [min(a, b), max(a, b)].
int64_t Random_IRandomRange(int64_t a, int64_t b);

// Cores compiled game code calls directly.
double Math_Random(double x);
int32_t Math_IRandom(int32_t n);
