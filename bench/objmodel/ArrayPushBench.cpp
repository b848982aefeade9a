// Array.prototype.push of 100,000 reals, called as a script calls it (a
// native function object on the array), against std::vector::push_back of
// the same 16-byte records an element holds (payload, flags, kind) in the
// same run; both keep their capacity from round to round. The goal is within
// 5x of the vector.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/CompiledUnit.h"
#include "core/UserVariable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

constexpr int kPushes = 100000;

ZxObjectBase* PushFunction()
{
    static ZxObjectBase* const push = []
    {
        Variable_CreateGlobalObject();
        JS_InitStandardLibrary();
        UnitValue array;
        JS_Get(g_GlobalObject, &array, "Array");
        UnitValue function;
        JS_Get(array.obj->slots[0].obj, &function, "push");
        return function.obj;
    }();
    return push;
}

void BM_ArrayPrototypePush(benchmark::State& state)
{
    ZxObjectBase* push = PushFunction();
    UnitValue array;
    JS_NewArray(array, 0);
    UnitValue result;
    for (auto _ : state)
    {
        JS_Put(array.obj, ScriptValue::Real(0), "length", false);
        for (int i = 0; i < kPushes; ++i)
        {
            ScriptValue argument = ScriptValue::Real(i);
            JS_CallFunctionObject(array.obj, &result, push, 1, &argument);
        }
        benchmark::DoNotOptimize(result.real);
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_ArrayPrototypePush)->Unit(benchmark::kMillisecond);

// An element's record as the array's store keeps it.
struct ElementRecord
{
    double payload;
    uint32_t flags;
    uint32_t kind;
};
static_assert(sizeof(ElementRecord) == sizeof(ScriptValue));

void BM_RawVectorPushBack(benchmark::State& state)
{
    std::vector<ElementRecord> elements;
    for (auto _ : state)
    {
        elements.clear();
        for (int i = 0; i < kPushes; ++i)
        {
            elements.push_back(ElementRecord{static_cast<double>(i), kElementStoreFlags, VALUE_KIND_REAL});
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(elements.data());
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_RawVectorPushBack)->Unit(benchmark::kMillisecond);

} // namespace
