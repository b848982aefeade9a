// Cost of the data structures against the standard containers on the same
// values, at 1,000, 65,536 and 1,000,000 entries: appending to a list, and
// inserting into and looking up a map. The map keeps the fixed bucket count of
// ds_map_create (4096) for its iteration order; its lookups go through an
// index that grows with it, so the cost per entry should stay flat.

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "core/ScriptValue.h"
#include "data/DsList.h"
#include "data/DsMap.h"

namespace
{

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)->Arg(65536)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

void BM_ListAppend(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CDS_List list;
        for (int i = 0; i < n; ++i)
            list.Add(ScriptValue::Real(i));
        benchmark::DoNotOptimize(list.GetAt(n - 1));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ListAppend)->Apply(Sizes);

void BM_VectorAppend(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::vector<ScriptValue> vector;
        for (int i = 0; i < n; ++i)
            vector.push_back(ScriptValue::Real(i));
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorAppend)->Apply(Sizes);

void BM_MapInsert(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CDS_Map map;
        for (int i = 0; i < n; ++i)
            map.Add(ScriptValue::Real(i), ScriptValue::Real(i));
        benchmark::DoNotOptimize(map.Size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MapInsert)->Apply(Sizes);

void BM_UnorderedMapInsert(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::unordered_map<double, double> map;
        for (int i = 0; i < n; ++i)
            map.emplace(i, i);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnorderedMapInsert)->Apply(Sizes);

void BM_MapLookup(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CDS_Map map;
    for (int i = 0; i < n; ++i)
        map.Add(ScriptValue::Real(i), ScriptValue::Real(i));
    for (auto _ : state)
    {
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += map.Find(ScriptValue::Real(i))->value.real;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MapLookup)->Apply(Sizes);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unordered_map<double, double> map;
    for (int i = 0; i < n; ++i)
        map.emplace(i, i);
    for (auto _ : state)
    {
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += map.find(i)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnorderedMapLookup)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
