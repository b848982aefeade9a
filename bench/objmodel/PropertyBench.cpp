// Speed of property and element access, the interpreter's hot path: a read
// and a write of one property of a 20-property object through [[Get]] and
// [[Put]], and of one element of a 1,000-element array by real key. The
// BM_Raw rows do the same on std::unordered_map<std::string, double> and
// std::vector<double>: property access aims to stay within 3x of the map,
// element access within 4x of the vector.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/CompiledUnit.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsObject.h"

namespace
{

constexpr int kProperties = 20;
constexpr int kElements = 1000;

std::string PropertyName(int i)
{
    return "property" + std::to_string(i);
}

void BM_PropertyGetPut(benchmark::State& state)
{
    UnitValue object;
    JS_NewObject(object);
    for (int i = 0; i < kProperties; ++i)
        JS_Put(object.obj, ScriptValue::Real(i), PropertyName(i).c_str(), false);
    const std::string name = PropertyName(13);
    UnitValue value;
    for (auto _ : state)
    {
        JS_Get(object.obj, &value, name.c_str());
        JS_Put(object.obj, ScriptValue::Real(value.real + 1.0), name.c_str(), false);
    }
    benchmark::DoNotOptimize(value.real);
}
BENCHMARK(BM_PropertyGetPut);

void BM_RawMapGetPut(benchmark::State& state)
{
    std::unordered_map<std::string, double> map;
    for (int i = 0; i < kProperties; ++i)
        map[PropertyName(i)] = i;
    const std::string name = PropertyName(13);
    double value = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(name.data());
        value = map.find(name)->second;
        map[name] = value + 1.0;
    }
    benchmark::DoNotOptimize(value);
}
BENCHMARK(BM_RawMapGetPut);

void BM_ElementGetPut(benchmark::State& state)
{
    UnitValue array;
    JS_NewArray(array, 0);
    for (int i = 0; i < kElements; ++i)
        JS_PutByValue(array, ScriptValue::Real(i), ScriptValue::Real(i));
    UnitValue value;
    int index = 0;
    for (auto _ : state)
    {
        const ScriptValue key = ScriptValue::Real(index);
        JS_GetArrayElementFast(array, key, &value);
        JS_PutByValue(array, key, ScriptValue::Real(value.real + 1.0));
        index = index + 1 == kElements ? 0 : index + 1;
    }
    benchmark::DoNotOptimize(value.real);
}
BENCHMARK(BM_ElementGetPut);

void BM_RawVectorGetPut(benchmark::State& state)
{
    std::vector<double> elements(kElements);
    for (int i = 0; i < kElements; ++i)
        elements[static_cast<size_t>(i)] = i;
    int index = 0;
    double value = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(elements.data());
        value = elements[static_cast<size_t>(index)];
        elements[static_cast<size_t>(index)] = value + 1.0;
        index = index + 1 == kElements ? 0 : index + 1;
    }
    benchmark::DoNotOptimize(value);
}
BENCHMARK(BM_RawVectorGetPut);

} // namespace

BENCHMARK_MAIN();
