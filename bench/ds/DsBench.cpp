// Cost of the data structures against the standard containers on the same
// values: appending to a list, and inserting into and looking up a map.
// The map keeps the fixed bucket count of ds_map_create (4096), so its
// chains grow with the entry count; these figures show how far.

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "core/ScriptValue.h"
#include "data/DsList.h"
#include "data/DsMap.h"

namespace {

constexpr int kCount = 1000000;

void BM_ListAppend(benchmark::State& state)
{
    for (auto _ : state) {
        CDS_List list;
        for (int i = 0; i < kCount; ++i) list.Add(ScriptValue::Real(i));
        benchmark::DoNotOptimize(list.GetAt(kCount - 1));
    }
}
BENCHMARK(BM_ListAppend)->Unit(benchmark::kMillisecond);

void BM_VectorAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<ScriptValue> vector;
        for (int i = 0; i < kCount; ++i) vector.push_back(ScriptValue::Real(i));
        benchmark::DoNotOptimize(vector.data());
    }
}
BENCHMARK(BM_VectorAppend)->Unit(benchmark::kMillisecond);

void BM_MapInsert(benchmark::State& state)
{
    for (auto _ : state) {
        CDS_Map map;
        for (int i = 0; i < kCount; ++i) map.Add(ScriptValue::Real(i), ScriptValue::Real(i));
        benchmark::DoNotOptimize(map.Size());
    }
}
BENCHMARK(BM_MapInsert)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_UnorderedMapInsert(benchmark::State& state)
{
    for (auto _ : state) {
        std::unordered_map<double, double> map;
        for (int i = 0; i < kCount; ++i) map.emplace(i, i);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_UnorderedMapInsert)->Unit(benchmark::kMillisecond);

void BM_MapLookup(benchmark::State& state)
{
    CDS_Map map;
    for (int i = 0; i < kCount; ++i) map.Add(ScriptValue::Real(i), ScriptValue::Real(i));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kCount; ++i) sum += map.Find(ScriptValue::Real(i))->value.real;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MapLookup)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    std::unordered_map<double, double> map;
    for (int i = 0; i < kCount; ++i) map.emplace(i, i);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kCount; ++i) sum += map.find(i)->second;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnorderedMapLookup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
