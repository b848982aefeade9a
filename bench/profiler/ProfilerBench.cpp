// Speed of the profiler. An enter/leave section pair with profiling on is
// measured against two raw platform clock reads, the floor of any timed
// section, and the ratio of the two is printed at the end. A built-in call
// through the function table with profiling off is measured so that it can
// be held against the same call in a build without the instrumentation.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/ProfilerSection.h"
#include "core/ScriptValue.h"
#include "platform/Clock.h"
#include "vm/Profiler.h"

namespace
{

void F_BenchIdentity(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.kind = args[0].kind;
    result.real = args[0].real;
}

int RegisteredIdentity()
{
    static const int index = []
    {
        Function_Add("bench_identity", F_BenchIdentity, 1, 0);
        return Function_Count() - 1;
    }();
    return index;
}

void BM_RawClockReadPair(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Platform_ClockMicroseconds());
        benchmark::DoNotOptimize(Platform_ClockMicroseconds());
    }
}
BENCHMARK(BM_RawClockReadPair);

void BM_SectionPairProfilingOn(benchmark::State& state)
{
    Profiler::Start(nullptr, 0);
    Profiler::SetEnabled(true);
    Profiler::BeginFrame();
    for (auto _ : state)
    {
        const ProfilerSection section(PROFILE_NAMED, PROFILE_HANDLE_STEP);
        benchmark::ClobberMemory();
    }
    Profiler::EndFrame();
    Profiler::Free();
}
BENCHMARK(BM_SectionPairProfilingOn);

void BM_BuiltInCallProfilingOff(benchmark::State& state)
{
    const int index = RegisteredIdentity();
    ScriptValue argument = ScriptValue::Real(2.5);
    ScriptValue* arguments[] = {&argument};
    ScriptValue result;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Function_CallByIndex(nullptr, nullptr, result, 1, index, arguments));
    }
}
BENCHMARK(BM_BuiltInCallProfilingOff);

// Keeps the time per iteration of every run, by name, for the closing ratio.
class RecordingReporter : public benchmark::ConsoleReporter
{
  public:
    // Plain text: the output is often kept in a file.
    RecordingReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double raw = reporter.nanoseconds["BM_RawClockReadPair"];
    const double section = reporter.nanoseconds["BM_SectionPairProfilingOn"];
    if (raw > 0 && section > 0)
        std::printf("section pair with profiling on / two raw clock reads: %.2fx (goal: at most 3x)\n",
                    section / raw);
    return 0;
}
