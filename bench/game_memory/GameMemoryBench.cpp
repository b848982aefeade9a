// The game's memory and start-up, each run in a process of its own so that
// its peak resident size is the game's alone: the program starts itself once
// per run, the runs of flights A and X interleaved, and reports medians.
// A run starts the game on the container stored in the program (headless
// unless a display is given), up to the end of its first room's first step;
// then it enters the flight, lays a generated flight out, and flies the key
// script. At start-up and after the flight it reads the peak resident size
// (getrusage) and the resident anonymous and file-backed memory
// (/proc/self/smaps_rollup); the start-up time runs from before the run's
// exec to the end of the first step, wall and CPU. The goals: start-up under
// one second; at most 200 MB in a window. With --by-mapping, one run of each
// flight lists instead where its resident memory lies after the flight, by
// mapping (a library, the program, the heap, anonymous mappings). With
// --start-up, the runs stop at the first step: start-up time and memory
// alone, quick enough to compare two builds run after run.
//
//     bench_game_memory [runs per flight, default 3]
//     bench_game_memory --by-mapping
//     bench_game_memory --start-up [runs, default 3]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench/support/FlightPlayback.h"
#include "bench/support/GameFlight.h"
#include "game/GameLink.h"
#include "game/GameUnit.h"
#include "graphics/DisplayAdapters.h"
#include "platform/Clock.h"
#include "platform/Headless.h"

extern char** environ;

namespace
{

constexpr int kWidth = 1280, kHeight = 720;
constexpr int64_t kFlightXReading = 7000000; // seeds the generation: the same flight X every run
constexpr double kStartGoalSeconds = 1.0;
constexpr double kMemoryGoalMB = 200;
constexpr const char* kChildFlag = "--flight";
constexpr const char* kByMappingFlag = "--by-mapping";
constexpr const char* kStartUpFlag = "--start-up";
constexpr double kListedMappingMB = 0.5; // smaller mappings are summed on one line

const gamebench::Flight kFlights[] = {{"A (gameA)", 1, res::gameA}, {"X (gameD)", 4, res::gameD}};

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Resident memory at one moment, in MB.
struct MemorySample
{
    double peak = 0, anonymous = 0, file = 0;
};

double KilobytesField(const std::string& text, const char* name)
{
    const size_t at = text.find(std::string("\n") + name + ":");
    return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + std::strlen(name) + 2, nullptr);
}

MemorySample SampleMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::ifstream in("/proc/self/smaps_rollup");
    std::stringstream text;
    text << "\n" << in.rdbuf();
    const double rss = KilobytesField(text.str(), "Rss"), anonymous = KilobytesField(text.str(), "Anonymous");
    return {double(usage.ru_maxrss) / 1024, anonymous / 1024, (rss - anonymous) / 1024};
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Resident MB by mapping name (the file's name, or "[heap]", "[anonymous]" ...).
std::map<std::string, double> ResidentByMapping()
{
    std::map<std::string, double> resident;
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    while (std::getline(in, line))
    {
        unsigned long long start = 0, end = 0;
        char path[512] = "";
        if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %511[^\n]", &start, &end, path) >= 2)
        {
            const std::string full = path;
            name = full.empty() ? "[anonymous]" : std::filesystem::path(full).filename().string();
            if (name.empty()) name = full;
        }
        else if (line.rfind("Rss:", 0) == 0)
            resident[name] += std::strtod(line.c_str() + 4, nullptr) / 1024;
    }
    return resident;
}

void PrintResidentByMapping(const char* flightName)
{
    std::vector<std::pair<double, std::string>> sorted;
    double small = 0, total = 0;
    for (const auto& [name, megabytes] : ResidentByMapping())
    {
        total += megabytes;
        if (megabytes >= kListedMappingMB)
            sorted.emplace_back(megabytes, name);
        else
            small += megabytes;
    }
    std::sort(sorted.rbegin(), sorted.rend());
    std::fprintf(stderr, "flight %s after the flight, resident by mapping (%.1f MB in all):\n", flightName,
                 total);
    for (const auto& [megabytes, name] : sorted)
        std::fprintf(stderr, "  %8.1f MB  %s\n", megabytes, name.c_str());
    std::fprintf(stderr, "  %8.1f MB  (mappings under %.1f MB each)\n", small, kListedMappingMB);
}

// One run's figures, as the child prints them on one line.
struct RunReport
{
    double firstStepAt = 0, startCpu = 0;
    MemorySample started, flown;
};

// What a child run does after the start-up.
enum class RunMode
{
    Fly,
    FlyAndListMappings,
    StartUpOnly,
};

void PrintReport(const RunReport& report)
{
    std::printf("%.6f %.6f %.3f %.3f %.3f %.3f %.3f %.3f\n", report.firstStepAt, report.startCpu,
                report.started.peak, report.started.anonymous, report.started.file, report.flown.peak,
                report.flown.anonymous, report.flown.file);
    std::fflush(stdout);
}

// The child: one start and one flight; prints its report, 0 when it flew.
int FlyOnce(const gamebench::Flight& flight, RunMode mode)
{
    ScopedFakeClock clock(0);
    Platform_SetHeadless(std::getenv("DISPLAY") == nullptr);
    Game_InstallLink();
    Display_SetDesktopSizeOverride(DesktopSize{kWidth, kHeight});
    if (!gamebench::StartGame()) return 1;
    RunReport report;
    report.firstStepAt = MonotonicSeconds();
    report.startCpu = CpuSeconds();
    report.started = SampleMemory();
    if (mode == RunMode::StartUpOnly)
    {
        report.flown = report.started;
        PrintReport(report);
        std::_Exit(0);
    }

    std::string error;
    const std::optional<KeyHolds> steps = PlaybackScript_Parse(gamebench::kFlightKeyScript, &error);
    const std::filesystem::path playback =
        std::filesystem::temp_directory_path() / ("qb_memory_bench_" + std::to_string(getpid()) + ".rec");
    gamebench::EnterFlight(clock, flight.game, flight.room, kFlightXReading);
    gamebench::WalkTheNodes();
    if (!steps || !gamebench::UsePlayback(*steps, playback, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (size_t frame = 0; frame < steps->size(); ++frame)
    {
        gamebench::KeepHullWhole();
        MainLoop_RunFrames(1);
    }
    report.flown = SampleMemory();
    if (mode == RunMode::FlyAndListMappings) PrintResidentByMapping(flight.name);
    gamebench::StopPlayback();
    std::filesystem::remove(playback);
    PrintReport(report);
    // The process ends here: what the flight holds is the point, not its release.
    std::_Exit(0);
}

// Starts this program for one flight; the report read from its output, with
// the start-up time counted from before the exec.
bool RunChild(int flightIndex, const char* modeFlag, RunReport* report)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flag = kChildFlag, index = std::to_string(flightIndex);
    std::string mode = modeFlag != nullptr ? modeFlag : "";
    char* argv[] = {self.data(), flag.data(), index.data(), modeFlag != nullptr ? mode.data() : nullptr,
                    nullptr};
    pid_t child = 0;
    const double spawnedAt = MonotonicSeconds();
    const int failed = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // The game logs on standard output too: the report is the last line.
    const size_t lineStart = output.find_last_of('\n', output.size() - 2);
    std::istringstream line(output.substr(lineStart == std::string::npos ? 0 : lineStart + 1));
    line >> report->firstStepAt >> report->startCpu >> report->started.peak >> report->started.anonymous >>
        report->started.file >> report->flown.peak >> report->flown.anonymous >> report->flown.file;
    report->firstStepAt -= spawnedAt;
    return bool(line);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Field> double MedianOf(const std::vector<RunReport>& runs, Field field)
{
    std::vector<double> values;
    for (const RunReport& run : runs)
        values.push_back(field(run));
    return Median(values);
}

double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

void PrintStartUp(const std::vector<RunReport>& runs)
{
    auto median = [&](auto field) { return MedianOf(runs, field); };
    std::printf("  start-up to the first step: %.3f s wall, %.3f s CPU (goal: under %.0f s)\n",
                median([](const RunReport& r) { return r.firstStepAt; }),
                median([](const RunReport& r) { return r.startCpu; }), kStartGoalSeconds);
    std::printf("  after start-up:  peak %.1f MB, resident %.1f MB anonymous + %.1f MB file\n",
                median([](const RunReport& r) { return r.started.peak; }),
                median([](const RunReport& r) { return r.started.anonymous; }),
                median([](const RunReport& r) { return r.started.file; }));
}

void PrintFlight(const gamebench::Flight& flight, const std::vector<RunReport>& runs)
{
    auto median = [&](auto field) { return MedianOf(runs, field); };
    std::printf("flight %s, median of %zu runs:\n", flight.name, runs.size());
    PrintStartUp(runs);
    std::printf("  after the flight: peak %.1f MB, resident %.1f MB anonymous + %.1f MB file (goal: at "
                "most %.0f MB in a window)\n",
                median([](const RunReport& r) { return r.flown.peak; }),
                median([](const RunReport& r) { return r.flown.anonymous; }),
                median([](const RunReport& r) { return r.flown.file; }), kMemoryGoalMB);
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], kChildFlag) == 0)
    {
        const int index = std::atoi(argv[2]);
        const RunMode mode = argc == 3                                 ? RunMode::Fly
                             : std::strcmp(argv[3], kStartUpFlag) == 0 ? RunMode::StartUpOnly
                                                                       : RunMode::FlyAndListMappings;
        return index == 0 || index == 1 ? FlyOnce(kFlights[index], mode) : 2;
    }
    const bool byMapping = argc > 1 && std::strcmp(argv[1], kByMappingFlag) == 0;
    const bool startUpOnly = argc > 1 && std::strcmp(argv[1], kStartUpFlag) == 0;
    const char* modeFlag = byMapping ? kByMappingFlag : startUpOnly ? kStartUpFlag : nullptr;
    const int runArgument = startUpOnly ? 2 : 1;
    const int runs = byMapping ? 1 : argc > runArgument ? std::max(1, std::atoi(argv[runArgument])) : 3;
    const char* display = std::getenv("DISPLAY");
    std::printf("display: %s; load average at the start %.2f\n", display ? display : "none (headless)",
                LoadAverage());
    std::vector<RunReport> reports[2];
    const int flights = startUpOnly ? 1 : 2; // the start-up is the same for every flight
    for (int run = 0; run < runs; ++run)
        for (int flight = 0; flight < flights; ++flight)
        {
            RunReport report;
            if (!RunChild(flight, modeFlag, &report))
            {
                std::fprintf(stderr, "the run of flight %s failed\n", kFlights[flight].name);
                return 1;
            }
            reports[flight].push_back(report);
        }
    if (startUpOnly)
    {
        std::printf("start-up alone, median of %d runs:\n", runs);
        PrintStartUp(reports[0]);
    }
    else
        for (int flight = 0; flight < 2; ++flight)
            PrintFlight(kFlights[flight], reports[flight]);
    std::printf("load average at the end %.2f\n", LoadAverage());
    return 0;
}
