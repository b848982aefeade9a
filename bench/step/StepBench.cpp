// Cost of one Step stage over a room of 10,000 instances whose Step events
// each read and write a few instance variables, against a plain loop doing the
// same reads and writes on the same instances. The difference is the cost of
// the object walk and the event dispatch.

#include <benchmark/benchmark.h>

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

namespace {

constexpr int kInstances = 10000;

// What a compiled Step event of this shape does: x += 1; y = x * 2 + z.
inline void Body(CInstance* self) {
    ScriptValue* slot = self->slots;
    slot[0].SetReal(slot[0].real + 1.0);
    slot[1].SetReal(slot[0].real * 2.0 + slot[2].real);
}

void qbl_Step(CInstance* self, CInstance*) { Body(self); }

CodeTableEntry g_StepEntry{"qbl_Step", qbl_Step, nullptr};

struct BenchRoom {
    BenchRoom() {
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
        g_RunRoom = &room;
        for (int i = 0; i < kInstances; ++i) {
            CInstance* inst = room.AddInstance(float(i), 0.0f, 0);
            for (int s = 0; s < 3; ++s) inst->slots[s].SetReal(s);
            instances.push_back(inst);
        }
    }
    CRoom room;
    std::vector<CInstance*> instances;
};

BenchRoom& Room() {
    static BenchRoom room;
    return room;
}

// How many instances a `with` over the object reaches. Core walks instances
// only through the world's hooks, so anything short of all of them means the
// process runs without the runner's hooks and the room is not the game's.
int InstancesSeenByWith() {
    WithIterator iterator;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    const int count = WithIterator_Begin(&iterator, &self, &other, 0);
    WithIterator_End(&iterator, &self, &other);
    return count;
}

void BM_StepStage(benchmark::State& state) {
    Room();
    if (InstancesSeenByWith() != kInstances) {
        state.SkipWithError("core does not see the room's instances: the runner's hooks are not installed");
        return;
    }
    for (auto _ : state) Event_Step(EVENT_STEP_NORMAL);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_StepStage);

void BM_PlainLoop(benchmark::State& state) {
    std::vector<CInstance*>& instances = Room().instances;
    for (auto _ : state) {
        for (CInstance* inst : instances) Body(inst);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_PlainLoop);

}  // namespace

BENCHMARK_MAIN();
