// Cost of the data structures against the standard containers on the same
// values, at 1,000, 65,536 and 1,000,000 entries: appending to a list, and
// inserting into and looking up a map. The list and the vector of values
// both release their values when they are done. The map keeps the fixed bucket count of
// ds_map_create (4096) for its iteration order; its lookups go through an
// index that grows with it, so the cost per entry should stay flat.
//
// JSON: a document of 4,000 records, each an object with a nested object
// (8,001 objects, about 0.6 MB), decoded into maps and lists and encoded
// back, beside json-c alone parsing the same text and printing the parsed
// tree (the work under both built-ins; interleave runs with
// --benchmark_repetitions and compare the medians). The "First" pair times a
// single decode or parse, the first of the process: run each alone
// (--benchmark_filter) in a fresh process, whose peak resident size then
// tells the memory it took.

#include <benchmark/benchmark.h>

#include <json-c/json.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsJson.h"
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
        // A value has no destructor: a container of values releases them
        // itself, as the list does when it is destroyed.
        for (ScriptValue& value : vector)
            if (value.NeedsRelease()) value.Free();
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

constexpr int kJsonRecords = 4000;

const std::string& JsonDocument()
{
    static const std::string text = []
    {
        std::string out = "{\"records\":[";
        for (int i = 0; i < kJsonRecords; ++i)
        {
            if (i > 0) out += ",";
            const std::string n = std::to_string(i);
            out += "{\"id\":" + n + ",\"name\":\"record number " + n + "\",\"x\":" + n + ".25,\"y\":-" + n +
                   ".5,\"alive\":true,\"note\":\"a line of text to carry\",\"stats\":{" +
                   "\"hp\":100,\"mp\":" + n +
                   ",\"speed\":1.5,\"armour\":12,\"level\":" + std::to_string(i % 50) +
                   ",\"title\":\"keeper\"}}";
        }
        return out + "]}";
    }();
    return text;
}

void CountJsonBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * int64_t(JsonDocument().size()));
}

void BM_JsonDecodeToMaps(benchmark::State& state)
{
    JsonDocument();
    for (auto _ : state)
    {
        const int32_t handle = Json_DecodeToMap(JsonDocument().c_str(), -1);
        DsMap_Destroy(handle);
    }
    CountJsonBytes(state);
}
BENCHMARK(BM_JsonDecodeToMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDecodeToMaps)
    ->Name("BM_JsonDecodeToMapsFirst")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_JsonCParse(benchmark::State& state)
{
    JsonDocument();
    for (auto _ : state)
        json_object_put(json_tokener_parse(JsonDocument().c_str()));
    CountJsonBytes(state);
}
BENCHMARK(BM_JsonCParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonCParse)->Name("BM_JsonCParseFirst")->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JsonEncodeMaps(benchmark::State& state)
{
    const int32_t handle = Json_DecodeToMap(JsonDocument().c_str(), -1);
    char* text = nullptr;
    for (auto _ : state)
        Json_EncodeMapToText(handle, &text);
    MemoryManager::Free(text);
    DsMap_Destroy(handle);
    CountJsonBytes(state);
}
BENCHMARK(BM_JsonEncodeMaps)->Unit(benchmark::kMillisecond);

void BM_JsonCPrint(benchmark::State& state)
{
    json_object* tree = json_tokener_parse(JsonDocument().c_str());
    for (auto _ : state)
    {
        // A fresh print each time: json-c keeps the last printed text.
        std::string text = json_object_to_json_string(tree);
        benchmark::DoNotOptimize(text.data());
    }
    json_object_put(tree);
    CountJsonBytes(state);
}
BENCHMARK(BM_JsonCPrint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
