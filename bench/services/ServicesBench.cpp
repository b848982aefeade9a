// external_call of a native library function (the tests' own library) with 2
// and with 16 real arguments, beside a direct call of the same entry through
// its function pointer; the printed figures are the built-in's overhead per
// call in nanoseconds and the ratio of the two times (medians over the
// interleaved repetitions).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "platform/SharedLibrary.h"
#include "services/ExternalFunctions.h"
#include "services/ExternalLibrary.h"

namespace
{

using Add2 = double (*)(double, double);
using Weighted16 = double (*)(double, double, double, double, double, double, double, double, double, double,
                              double, double, double, double, double, double);

// Nanoseconds per call, keyed by the number of real arguments, 2 or 16. Each pass of a benchmark
// function through to Record adds one sample, and main takes the medians.
std::map<int64_t, std::vector<double>> g_builtInNs;
std::map<int64_t, std::vector<double>> g_directNs;

// The same two entries reached in two ways: ids for the built-in and plain function pointers for
// the direct call, so both benchmarks time the same native code.
struct Library
{
    int32_t add2 = -1;
    int32_t weighted16 = -1;
    Add2 directAdd2 = nullptr;
    Weighted16 directWeighted16 = nullptr;
};

const Library& TheLibrary()
{
    // The lambda runs once, on the first call, and both benchmarks share its result. Each takes
    // the reference before reading its start time, so loading is not measured.
    static const Library library = []
    {
        Library l;
        g_RunnerOptions.anyLibraryPath = true;
        const int32_t noTexts[kExternalMaxArguments] = {};
        l.add2 = ExternalDefine(QB_NATIVE_FIXTURE, "fx_add2", 0, 2, noTexts, false);
        l.weighted16 = ExternalDefine(QB_NATIVE_FIXTURE, "fx_weighted16", 0, 16, noTexts, false);
        int error = 0;
        std::string reason;
        LibraryHandle handle = Platform_LoadLibrary(QB_NATIVE_FIXTURE, &error, &reason);
        // The cast cannot be checked by the compiler: Add2 and Weighted16 must match the
        // parameters and return type of the library's entries exactly.
        l.directAdd2 = reinterpret_cast<Add2>(Platform_FindEntry(handle, "fx_add2"));
        l.directWeighted16 = reinterpret_cast<Weighted16>(Platform_FindEntry(handle, "fx_weighted16"));
        return l;
    }();
    return library;
}

void Record(benchmark::State& state, std::map<int64_t, std::vector<double>>& into,
            std::chrono::steady_clock::duration spent)
{
    // The mean over the whole loop, so 1,000,000 iterations in 50 ms give 50 ns. It has to be
    // taken after the loop, when the iteration count is final.
    const double ns = std::chrono::duration<double, std::nano>(spent).count() / double(state.iterations());
    into[state.range(0)].push_back(ns);
    state.counters["ns_per_call"] = ns;
}

void BM_ExternalCall(benchmark::State& state)
{
    const Library& library = TheLibrary();
    const int count = static_cast<int>(state.range(0));
    // One slot more than the arguments, since slot 0 carries the function's id: for a count of 2
    // the values are id, 1, 2.
    std::vector<ScriptValue> args(static_cast<size_t>(count) + 1);
    args[0].SetReal(count == 2 ? library.add2 : library.weighted16);
    for (int i = 1; i <= count; ++i)
        args[static_cast<size_t>(i)].SetReal(i);
    ScriptValue result;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        F_ExternalCall(result, nullptr, nullptr, count + 1, args.data());
        benchmark::DoNotOptimize(result.real);
    }
    Record(state, g_builtInNs, std::chrono::steady_clock::now() - start);
    // Zero counts as failure, so the arguments must be ones for which the function returns
    // something else.
    if (result.real == 0) state.SkipWithError("the library function did not answer");
}

void BM_DirectCall(benchmark::State& state)
{
    const Library& library = TheLibrary();
    const auto start = std::chrono::steady_clock::now();
    double a = 1;
    for (auto _ : state)
    {
        // Makes the compiler treat a as changed on each pass, so the call cannot be folded or
        // moved out of the loop.
        benchmark::DoNotOptimize(a);
        const double answer = state.range(0) == 2 ? library.directAdd2(a, 2)
                                                  : library.directWeighted16(a, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                                             11, 12, 13, 14, 15, 16);
        benchmark::DoNotOptimize(answer);
    }
    Record(state, g_directNs, std::chrono::steady_clock::now() - start);
}

BENCHMARK(BM_ExternalCall)->Arg(2)->Arg(16)->Repetitions(5);
BENCHMARK(BM_DirectCall)->Arg(2)->Arg(16)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    for (const auto& [count, builtIn] : g_builtInNs)
    {
        const double path = pairedruns::Median(builtIn);
        // With no usable direct time the ratio prints as 0.0 instead of dividing by zero. Medians
        // of 60 and 4 ns would print an overhead of 56 and a ratio of 15.
        const double raw = pairedruns::Median(g_directNs[count]);
        std::printf(
            "external_call, %lld reals: %.1f ns per call, direct %.1f ns: overhead %.1f ns, ratio %.2f\n",
            static_cast<long long>(count), path, raw, path - raw, raw > 0 ? path / raw : 0.0);
    }
    return 0;
}
