// A bytecode `with (object) {}` over a room of 1,000, 10,000 and 100,000
// instances of one object: choosing the instances and stepping through them.
// The per-instance figure (per_instance) should stay flat across the sizes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/Code.h"
#include "core/WithIterator.h"
#include "tests/vm/BytecodeAssembler.h"
#include "vm/VMExec.h"
#include "world/Object.h"
#include "world/Room.h"

namespace
{

constexpr int kWithBenchObject = 0;

// The run room with n instances of the object, made afresh for each size.
struct WithBenchRoom
{
    explicit WithBenchRoom(int n)
    {
        if (Object_FindByIndex(kWithBenchObject) == nullptr)
        {
            auto* object = new CObjectQB(kWithBenchObject);
            object->SetName("with_bench");
            Object_Insert(object);
        }
        g_RunRoom = &room;
        for (int i = 0; i < n; ++i)
            room.AddInstance(float(i % 1000), float(i / 1000), kWithBenchObject);
    }
    ~WithBenchRoom()
    {
        room.ClearActive();
        g_RunRoom = nullptr;
    }
    CRoom room;
};

// with (object) {}, the body empty so that only the block itself is measured.
std::vector<uint8_t> WithOverObject()
{
    vmtest::Assembler code;
    code.PushI(kWithBenchObject).PushEnv("end").Label("body").Label("end").PopEnv("body");
    return code.Bytes();
}

// How many instances a `with` over the object reaches: fewer than the room
// holds means the world's hooks are missing and the figures would be empty.
int InstancesSeenByWithBench()
{
    WithIterator iterator;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    const int count = WithIterator_Begin(&iterator, &self, &other, kWithBenchObject);
    WithIterator_End(&iterator, &self, &other);
    return count;
}

void BM_WithOverObject(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    WithBenchRoom room(n);
    if (InstancesSeenByWithBench() != n)
    {
        state.SkipWithError("core does not see the room's instances: the world's hooks are not installed");
        return;
    }
    const std::vector<uint8_t> bytes = WithOverObject();
    CCode code(-1, 0);
    code.bytecode = new VMBuffer;
    code.bytecode->size = static_cast<int32_t>(bytes.size());
    code.bytecode->data = bytes.data();
    code.name = "with_over_object";
    for (auto _ : state)
        VM_ExecCode(&code, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    state.counters["per_instance"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WithOverObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
