#include "lib/Random.h"

namespace
{
constexpr void FillFromSeed(RandomGenerator& g, uint32_t seed)
{
    uint32_t x = seed;
    for (uint32_t& word : g.state)
    {
        // Each step restarts from the 15-bit value, not the full product.
        x = ((x * 214013u + 2531011u) >> 16) & 0x7FFFu;
        word = x;
    }
    g.index = 0;
    g.seed = seed;
}

constexpr RandomGenerator SeededAtStart()
{
    RandomGenerator g{};
    g.mask = kRandomMaskCurrent;
    FillFromSeed(g, 0);
    return g;
}

// |n| without overflow for the most negative value.
constexpr uint64_t Magnitude(int64_t n)
{
    return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}
} // namespace

// Constant-initialised, so a state seeded with 0 is there before any other
// static initialiser can draw.
constinit RandomGenerator g_Random = SeededAtStart();

uint32_t Random_SetSeed(uint32_t seed)
{
    FillFromSeed(g_Random, seed);
    return seed;
}

void Random_UseOldVersion(bool old)
{
    g_Random.mask = old ? kRandomMaskOld : kRandomMaskCurrent;
}

uint32_t Random_Next()
{
    uint32_t* s = g_Random.state;
    uint32_t i = g_Random.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    s[i] = a;
    const uint32_t d = a ^ ((a << 5) & g_Random.mask);
    i = (i + 15) & 15;
    g_Random.index = i;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return s[i];
}

double Random_Real(double x)
{
    return static_cast<double>(Random_Next()) * 2.3283064365386963e-10 * x;
}

// An empty range (a zero bound, or a 64-bit range that wrapped to zero) still
// draws as usual but answers its lower bound instead of dividing by zero.
uint32_t Random_IntBelow(int32_t n)
{
    const uint32_t word = Random_Next();
    const uint32_t bound = static_cast<uint32_t>(Magnitude(n));
    return bound == 0 ? 0 : word % bound;
}

int64_t Random_Int64Below(int64_t m)
{
    const uint64_t w1 = Random_Next();
    const uint64_t w2 = Random_Next();
    const uint64_t v = ((w2 & 0x7FFFFFFFu) << 32) | w1;
    const uint64_t bound = Magnitude(m);
    if (bound == 0) return 0;
    const uint64_t r = v % bound;
    return m < 0 ? static_cast<int64_t>(0 - r) : static_cast<int64_t>(r);
}

uint32_t Random_SeedFromClock(uint64_t t)
{
    const uint32_t lo = static_cast<uint32_t>(t);
    const uint32_t hi = static_cast<uint32_t>(t >> 32);
    return (hi + lo) ^ static_cast<uint32_t>((t >> 16) & 0xFFFFu) ^ (lo << 16);
}

int64_t Random_IRandom64(int64_t n)
{
    // One past the bound, wrapping like the two's-complement sum it is.
    const uint64_t s = n < 0 ? ~uint64_t{0} : 1;
    return Random_Int64Below(static_cast<int64_t>(static_cast<uint64_t>(n) + s));
}

double Random_Range(double a, double b)
{
    const double lo = b > a ? a : b;
    const double hi = b > a ? b : a;
    return lo + Random_Real(1.0) * (hi - lo);
}

int64_t Random_IRandomRange(int64_t a, int64_t b)
{
    const int64_t base = a < b ? a : b;
    const int64_t top = a < b ? b : a;
    const uint64_t range = static_cast<uint64_t>(top) - static_cast<uint64_t>(base) + 1;
    return static_cast<int64_t>(static_cast<uint64_t>(base) +
                                static_cast<uint64_t>(Random_Int64Below(static_cast<int64_t>(range))));
}

double Math_Random(double x)
{
    return Random_Real(1.0) * x;
}

int32_t Math_IRandom(int32_t n)
{
    return static_cast<int32_t>(Random_IRandom64(n));
}
