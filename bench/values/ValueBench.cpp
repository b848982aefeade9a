// Speed of the script value: copies, arithmetic, comparison, concatenation
// and array element writes, the operations compiled game code repeats most.
// The BM_Raw rows do the same copies, sums and comparisons of reals on a plain
// 16-byte struct with no kind word to look at: the floor the value's inline
// fast paths are measured against.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/MemoryManager.h"
#include "core/ScriptValue.h"

namespace
{

// A 16-byte record like the value, without kinds.
struct RawValue
{
    double real;
    uint32_t flags;
    uint32_t kind;
};
static_assert(sizeof(RawValue) == 16);

// The value's comparison rule for two reals: the single-precision difference
// against the tolerance.
int RawCompare(const RawValue& a, const RawValue& b, double epsilon)
{
    const float difference = static_cast<float>(a.real) - static_cast<float>(b.real);
    if (std::fabs(difference) < epsilon) return 0;
    return difference >= 0.0f || std::isnan(difference) ? 1 : -1;
}

void BM_RawCopy(benchmark::State& state)
{
    RawValue source{3.25, 0, 0};
    RawValue target{};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&source);
        target = source;
        benchmark::DoNotOptimize(&target);
    }
}
BENCHMARK(BM_RawCopy);

void BM_RawAdd(benchmark::State& state)
{
    RawValue a{1.5, 0, 0}, b{2.25, 0, 0};
    for (auto _ : state)
    {
        // Both operands are read from memory each round, as the value's are.
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        RawValue sum{a.real + b.real, a.flags, a.kind};
        benchmark::DoNotOptimize(&sum);
    }
}
BENCHMARK(BM_RawAdd);

void BM_RawAddInPlace(benchmark::State& state)
{
    RawValue a{0, 0, 0};
    for (auto _ : state)
    {
        a.real += 1.0;
        benchmark::DoNotOptimize(&a);
    }
}
BENCHMARK(BM_RawAddInPlace);

void BM_RawCompare(benchmark::State& state)
{
    RawValue a{1.5, 0, 0}, b{2.25, 0, 0};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(RawCompare(a, b, 1e-10));
    }
}
BENCHMARK(BM_RawCompare);

void BM_CopyReal(benchmark::State& state)
{
    ScriptValue source = ScriptValue::Real(3.25);
    ScriptValue target;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&source);
        target = source;
        benchmark::DoNotOptimize(&target);
    }
}
BENCHMARK(BM_CopyReal);

// A string copy takes one reference; the counter shows it allocates nothing.
void BM_CopyString(benchmark::State& state)
{
    ScriptValue source = ScriptValue::String("a string of some length");
    ScriptValue target = ScriptValue::Real(0);
    const uint32_t blocksBefore = MemoryManager::BlocksInUse();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&source);
        target = source;
        benchmark::DoNotOptimize(&target);
    }
    state.counters["blocks_made"] = MemoryManager::BlocksInUse() - blocksBefore;
    target.Clear();
    source.Clear();
}
BENCHMARK(BM_CopyString);

void BM_AddReals(benchmark::State& state)
{
    ScriptValue a = ScriptValue::Real(1.5), b = ScriptValue::Real(2.25);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        ScriptValue sum = a + b;
        benchmark::DoNotOptimize(&sum);
    }
}
BENCHMARK(BM_AddReals);

void BM_AddInPlace(benchmark::State& state)
{
    ScriptValue a = ScriptValue::Real(0);
    for (auto _ : state)
    {
        a += 1.0;
        benchmark::DoNotOptimize(&a);
    }
}
BENCHMARK(BM_AddInPlace);

void BM_CompareReals(benchmark::State& state)
{
    ScriptValue a = ScriptValue::Real(1.5), b = ScriptValue::Real(2.25);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(ScriptValue::Compare(a, b, 1e-10));
    }
}
BENCHMARK(BM_CompareReals);

void BM_CompareStrings(benchmark::State& state)
{
    ScriptValue a = ScriptValue::String("obj_lander"), b = ScriptValue::String("obj_planet");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ScriptValue::Compare(a, b, 1e-10));
    }
    a.Clear();
    b.Clear();
}
BENCHMARK(BM_CompareStrings);

void BM_EqualsReals(benchmark::State& state)
{
    ScriptValue a = ScriptValue::Real(1.5), b = ScriptValue::Real(1.5);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(ScriptValue::Equals(a, b));
    }
}
BENCHMARK(BM_EqualsReals);

void BM_ConcatStrings(benchmark::State& state)
{
    ScriptValue a = ScriptValue::String("Fuel: "), b = ScriptValue::String("1200 units");
    for (auto _ : state)
    {
        ScriptValue joined = a + b;
        benchmark::DoNotOptimize(joined.str);
        joined.Clear();
    }
    a.Clear();
    b.Clear();
}
BENCHMARK(BM_ConcatStrings);

// The owner writes in place.
void BM_ArrayWriteInPlace(benchmark::State& state)
{
    ScriptValue a;
    a.ElementForWrite(static_cast<int32_t>(state.range(0)) - 1).SetReal(0);
    int32_t i = 0;
    for (auto _ : state)
    {
        a.ElementForWrite(i).real = i;
        i = (i + 1) % static_cast<int32_t>(state.range(0));
    }
    a.Clear();
}
BENCHMARK(BM_ArrayWriteInPlace)->Arg(100);

// A second holder writes: the array is copied first (copy-on-write).
void BM_ArrayWriteWithCopy(benchmark::State& state)
{
    ScriptValue a;
    a.ElementForWrite(static_cast<int32_t>(state.range(0)) - 1).SetReal(0);
    ScriptValue b;
    for (auto _ : state)
    {
        b = a; // shared; A stays the owner
        b.ElementForWrite(0).SetReal(1);
        benchmark::DoNotOptimize(b.arr);
    }
    a.Clear();
    b.Clear();
}
BENCHMARK(BM_ArrayWriteWithCopy)->Arg(100);

} // namespace

BENCHMARK_MAIN();
