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
//
// Built-in calls: the element built-ins compiled loops call (ds_list_find_value,
// ds_list_set, ds_map_find_value, ds_map_set, ds_grid_get, ds_grid_set),
// through their routines as the interpreter calls them, once for each entry
// of a structure of 1,000 and of 1,000,000 entries (map keys are texts, as
// "k" + string(i) makes them). A call that walked or counted the structure
// would cost more per item in the larger one.

#include <benchmark/benchmark.h>

#include <json-c/json.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsFunctions.h"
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

// ---- built-in calls ----

BuiltInRoutine Routine(const char* name)
{
    if (Function_Count() == 0) InitDSFunctions();
    int index = -1, argumentCount = 0, flag = 0;
    BuiltInFunction* record = nullptr;
    BuiltInRoutine routine = nullptr;
    if (Function_Find(name, &index)) Function_GetByIndex(index, &record, &routine, &argumentCount, &flag);
    return routine;
}

// The arguments of one call, bit copies as the interpreter passes them: the
// callee takes no reference, so the values passed stay their owners'.
struct Arguments
{
    ScriptValue values[4];
    int count = 0;

    // A null pointer passes nothing (a read passes no value to store).
    Arguments(std::initializer_list<const ScriptValue*> passed)
    {
        for (const ScriptValue* value : passed)
            if (value != nullptr)
                std::memcpy(static_cast<void*>(&values[count++]), static_cast<const void*>(value),
                            sizeof(ScriptValue));
    }
};

void Call(BuiltInRoutine routine, const Arguments& passed, ScriptValue& result)
{
    Arguments args = passed;
    routine(result, nullptr, nullptr, args.count, args.values);
}

// One list, map and grid of n entries each, entry i holding the real i, and
// the arguments of a call on entry i.
class Filled
{
  public:
    explicit Filled(int n) : n_(n)
    {
        const ScriptValue width = ScriptValue::Real(kWidth);
        const ScriptValue height = ScriptValue::Real((n + kWidth - 1) / kWidth);
        Call(Routine("ds_list_create"), {}, list_);
        Call(Routine("ds_map_create"), {}, map_);
        Call(Routine("ds_grid_create"), {&width, &height}, grid_);
        for (int i = 0; i < n; ++i)
        {
            keys_.push_back(ScriptValue::String(("k" + std::to_string(i)).c_str()));
            xs_.push_back(ScriptValue::Real(i % kWidth));
            ys_.push_back(ScriptValue::Real(i / kWidth));
            values_.push_back(ScriptValue::Real(i));
        }
        ScriptValue unused;
        for (const char* name : {"ds_list_add", "ds_map_set", "ds_grid_set"})
        {
            const BuiltInRoutine routine = Routine(name);
            for (int i = 0; i < n; ++i)
                Call(routine, ArgumentsFor(ShapeOf(name), i), unused);
        }
    }
    ~Filled()
    {
        ScriptValue unused;
        Call(Routine("ds_list_destroy"), {&list_}, unused);
        Call(Routine("ds_map_destroy"), {&map_}, unused);
        Call(Routine("ds_grid_destroy"), {&grid_}, unused);
        for (ScriptValue& key : keys_)
            key.Clear();
    }
    Filled(const Filled&) = delete;
    Filled& operator=(const Filled&) = delete;

    // What a call of a list, map or grid built-in passes for entry i: the
    // structure, the entry's position, key or cell, and for a store the
    // entry's own value again.
    struct Shape
    {
        char structure; // 'l', 'm' or 'g'
        bool position;  // ds_list_add passes none
        bool stores;
    };
    static Shape ShapeOf(std::string_view name)
    {
        return {name[3], name != "ds_list_add", name.ends_with("_set")};
    }
    Arguments ArgumentsFor(Shape shape, int i) const
    {
        const auto at = static_cast<size_t>(i);
        const ScriptValue* value = &values_[at];
        const ScriptValue* stored = shape.stores ? value : nullptr;
        switch (shape.structure)
        {
        case 'l':
            return shape.position ? Arguments{&list_, value, stored} : Arguments{&list_, value};
        case 'm':
            return Arguments{&map_, &keys_[at], stored};
        default:
            return Arguments{&grid_, &xs_[at], &ys_[at], stored};
        }
    }
    int Size() const { return n_; }

  private:
    static constexpr int kWidth = 1000;
    int n_;
    ScriptValue list_, map_, grid_;
    std::vector<ScriptValue> keys_, xs_, ys_, values_;
};

void BM_BuiltInCalls(benchmark::State& state, const char* name)
{
    const Filled filled(static_cast<int>(state.range(0)));
    const BuiltInRoutine routine = Routine(name);
    const Filled::Shape shape = Filled::ShapeOf(name);
    ScriptValue result;
    double sum = 0;
    for (auto _ : state)
        for (int i = 0; i < filled.Size(); ++i)
        {
            Call(routine, filled.ArgumentsFor(shape, i), result);
            sum += result.real;
        }
    benchmark::DoNotOptimize(sum);
    result.Clear();
    state.SetItemsProcessed(state.iterations() * filled.Size());
}

void LoopSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_BuiltInCalls, ds_list_find_value, "ds_list_find_value")->Apply(LoopSizes);
BENCHMARK_CAPTURE(BM_BuiltInCalls, ds_list_set, "ds_list_set")->Apply(LoopSizes);
BENCHMARK_CAPTURE(BM_BuiltInCalls, ds_map_find_value, "ds_map_find_value")->Apply(LoopSizes);
BENCHMARK_CAPTURE(BM_BuiltInCalls, ds_map_set, "ds_map_set")->Apply(LoopSizes);
BENCHMARK_CAPTURE(BM_BuiltInCalls, ds_grid_get, "ds_grid_get")->Apply(LoopSizes);
BENCHMARK_CAPTURE(BM_BuiltInCalls, ds_grid_set, "ds_grid_set")->Apply(LoopSizes);

} // namespace

BENCHMARK_MAIN();
