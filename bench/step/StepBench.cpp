// Cost of one Step stage over a room of 1,000, 10,000 and 100,000 instances
// whose Step events each read and write a few instance variables
// (slot0 += 1; slot1 = slot0 * 2 + slot2), beside:
// - BM_DirectBody: the same event body called straight on the same instances,
//   without the object walk and the event dispatch;
// - BM_RawStruct: the same work on a plain array of C++ structs;
// - BM_LuaJit: the same work as a method call per object in LuaJIT
//   (step.lua beside this file), when a luajit binary is on the path; like
//   the runner's walk it first asks whether each object takes part.
// - BM_DestroyAndCreate: every instance destroyed and a new one made in its
//   place, as a room whose instances live one step each.
// The per-instance figure (per_instance) should stay flat across the sizes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/WithIterator.h"
#include "runner/Step.h"
#include "world/Event.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"

namespace
{

// What a compiled Step event of this shape does: x += 1; y = x * 2 + z.
inline void Body(CInstance* self)
{
    ScriptValue* slot = self->slots;
    slot[0].SetReal(slot[0].real + 1.0);
    slot[1].SetReal(slot[0].real * 2.0 + slot[2].real);
}

void qbl_Step(CInstance* self, CInstance*)
{
    Body(self);
}

CodeTableEntry g_StepEntry{"qbl_Step", qbl_Step, nullptr};

void MakeStepObject()
{
    static bool made = false;
    if (made) return;
    made = true;
    g_UseCompiledCode = true;
    g_CodeExecutionEnabled = true;
    g_UserVariables.instanceSlotCount = 3;
    auto* object = new CObjectQB(0);
    object->SetName("bench");
    Object_Insert(object);
    auto* code = new CCode(-1, 0);
    code->entry = &g_StepEntry;
    auto* event = new CEvent;
    event->SetCode(code);
    object->SetEvent(EVENT_STEP, EVENT_STEP_NORMAL, event);
    Object_BuildEventLists();
}

// The run room of the size being measured; one at a time, since every
// instance of the object joins the object's list.
struct BenchRoom
{
    explicit BenchRoom(int n)
    {
        MakeStepObject();
        g_RunRoom = &room;
        for (int i = 0; i < n; ++i)
        {
            CInstance* inst = room.AddInstance(float(i % 1000), float(i / 1000), 0);
            for (int s = 0; s < 3; ++s)
                inst->slots[s].SetReal(s);
            instances.push_back(inst);
        }
    }
    ~BenchRoom()
    {
        room.ClearActive();
        g_RunRoom = nullptr;
    }
    CRoom room;
    std::vector<CInstance*> instances;
};

BenchRoom& RoomOf(int n)
{
    static std::unique_ptr<BenchRoom> current;
    if (current == nullptr || static_cast<int>(current->instances.size()) != n)
    {
        current.reset();
        current = std::make_unique<BenchRoom>(n);
    }
    return *current;
}

// How many instances a `with` over the object reaches. Core walks instances
// only through the world's hooks, so anything short of all of them means the
// process runs without the runner's hooks and the room is not the game's.
int InstancesSeenByWith()
{
    WithIterator iterator;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    const int count = WithIterator_Begin(&iterator, &self, &other, 0);
    WithIterator_End(&iterator, &self, &other);
    return count;
}

void CountPerInstance(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_instance"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)->Arg(10000)->Arg(100000);
}

void BM_StepStage(benchmark::State& state)
{
    RoomOf(static_cast<int>(state.range(0)));
    if (InstancesSeenByWith() != state.range(0))
    {
        state.SkipWithError("core does not see the room's instances: the runner's hooks are not installed");
        return;
    }
    for (auto _ : state)
        Event_Step(EVENT_STEP_NORMAL);
    CountPerInstance(state);
}
BENCHMARK(BM_StepStage)->Apply(Sizes);

void BM_DirectBody(benchmark::State& state)
{
    std::vector<CInstance*>& instances = RoomOf(static_cast<int>(state.range(0))).instances;
    for (auto _ : state)
    {
        for (CInstance* inst : instances)
            Body(inst);
        benchmark::ClobberMemory();
    }
    CountPerInstance(state);
}
BENCHMARK(BM_DirectBody)->Apply(Sizes);

void BM_DestroyAndCreate(benchmark::State& state)
{
    BenchRoom& bench = RoomOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (CInstance* inst : bench.instances)
            inst->marked = true;
        bench.room.RemoveMarked();
        for (CInstance*& inst : bench.instances)
            inst = bench.room.AddInstance(0, 0, 0);
    }
    CountPerInstance(state);
}
BENCHMARK(BM_DestroyAndCreate)->Apply(Sizes)->Unit(benchmark::kMillisecond);

struct RawObject
{
    double slot0, slot1, slot2;
};

void BM_RawStruct(benchmark::State& state)
{
    std::vector<RawObject> objects(static_cast<size_t>(state.range(0)), RawObject{0, 1, 2});
    for (auto _ : state)
    {
        for (RawObject& o : objects)
        {
            o.slot0 += 1.0;
            o.slot1 = o.slot0 * 2.0 + o.slot2;
        }
        benchmark::ClobberMemory();
    }
    CountPerInstance(state);
}
BENCHMARK(BM_RawStruct)->Apply(Sizes);

// One stage's CPU time in each of a number of batches, as step.lua measures it.
std::vector<double> LuaJitStageTimes(int n)
{
    const std::string command =
        "luajit " + std::string(QB_STEP_LUA_SCRIPT) + " " + std::to_string(n) + " 15 2>/dev/null";
    std::vector<double> seconds;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return seconds;
    double ns;
    while (std::fscanf(pipe, "%lf", &ns) == 1)
        seconds.push_back(ns * 1e-9);
    pclose(pipe);
    return seconds;
}

void BM_LuaJit(benchmark::State& state)
{
    const std::vector<double> times = LuaJitStageTimes(static_cast<int>(state.range(0)));
    if (times.empty())
    {
        state.SkipWithError("no luajit on the path");
        return;
    }
    size_t next = 0;
    for (auto _ : state)
    {
        state.SetIterationTime(times[next]);
        next = (next + 1) % times.size();
    }
    CountPerInstance(state);
}
BENCHMARK(BM_LuaJit)->Apply(Sizes)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
