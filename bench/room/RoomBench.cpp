// Placing a room's instances when the room is entered: a definition whose
// placed instances all list on one instance layer, copied into a run room
// with its instances made. Two objects of different depths give long runs of
// equal depth, the case every depth-ordered insert meets. The time per
// instance should stay flat from 1,000 to 100,000 instances.

#include <benchmark/benchmark.h>

#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"

namespace
{

void MakeObjects()
{
    static bool made = false;
    if (made) return;
    made = true;
    for (int index = 0; index < 2; ++index)
    {
        auto* object = new CObjectQB(index);
        object->depth = index == 0 ? 0 : -10;
        Object_Insert(object);
    }
}

// A definition of n placed instances, every third one of the nearer object.
void FillDefinition(CRoom& definition, int n)
{
    auto record = std::make_shared<RoomRecord>();
    RoomLayerRecord layer;
    layer.id = 1;
    layer.kind = LAYER_INSTANCES;
    for (int i = 0; i < n; ++i)
    {
        RoomInstanceRecord placed;
        placed.x = i % 1000;
        placed.y = i / 1000;
        placed.objectIndex = i % 3 == 0 ? 1 : 0;
        placed.id = 100001 + i;
        record->instances.push_back(placed);
        RoomLayerElement element;
        element.kind = LAYER_INSTANCES;
        element.instanceId = placed.id;
        layer.elements.push_back(element);
    }
    definition.record = std::move(record);
    definition.layers.push_back(std::move(layer));
}

void BM_PlaceInstances(benchmark::State& state)
{
    MakeObjects();
    const int n = static_cast<int>(state.range(0));
    CRoom definition;
    FillDefinition(definition, n);
    for (auto _ : state)
    {
        CRoom run;
        run.Assign(&definition, true);
        benchmark::DoNotOptimize(run.active.count);
        state.PauseTiming();
        run.ClearActive();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlaceInstances)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
