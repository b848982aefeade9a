#pragma once
// Benchmarks that time frames of a runner path beside its raw counterpart in
// the same run: frames per second recorded per run key, repetitions of both
// interleaved so a pair sees the same load on the machine, and the median of
// the path's share of raw throughput over the pairs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace pairedruns
{

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Frames per second of one run, kept in run order under its key.
template <typename Key>
void RecordFps(benchmark::State& state, std::map<Key, std::vector<double>>& into, const Key& key,
               std::chrono::steady_clock::duration spent, int64_t frames)
{
    double seconds = std::chrono::duration<double>(spent).count();
    double fps = seconds > 0 ? double(frames) / seconds : 0;
    into[key].push_back(fps);
    state.counters["fps"] = fps;
}

// Draws one frame per iteration (`frame` gets the frame's number from 0)
// and records the run's frames per second under its key.
template <typename Key, typename Frame>
void TimeFrames(benchmark::State& state, std::map<Key, std::vector<double>>& into, const Key& key,
                Frame frame)
{
    int64_t frames = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame(frames++);
    RecordFps(state, into, key, std::chrono::steady_clock::now() - begin, frames);
}

// Sixty frames a run and five runs of each side, in milliseconds of real
// time. A fixed frame count: runs made to find a count would be recorded as
// pairs too.
inline void FixedFrameRuns(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime()->Repetitions(5);
}

// Path over raw of each pair of runs (the i-th of each), for one key.
inline std::vector<double> Ratios(const std::vector<double>& path, const std::vector<double>& raw)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(raw.size(), path.size()); ++i)
        if (raw[i] > 0) ratios.push_back(path[i] / raw[i]);
    return ratios;
}

// Pixel coordinates to clip space, y down, with the half-pixel shift the
// runner's 2-D projection carries.
inline void PixelProjection(float m[16], float width, float height)
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = 2.0f / width;
    m[5] = -2.0f / height;
    m[10] = m[15] = 1;
    m[12] = -1.0f - 1.0f / width;
    m[13] = 1.0f + 1.0f / height;
}

// Runs the registered benchmarks with repetitions interleaved at random.
inline void RunInterleaved(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

} // namespace pairedruns
