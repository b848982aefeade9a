// The profiler: per frame, how long the runner spends in named stages, in
// code objects and in built-in functions, kept as a call tree keyed by what
// was entered where. Its consumers are the -profiledump report file and the
// remote debugger's status reply. Main thread only; the instrumentation
// points open their sections through core (core/ProfilerSection.h), which
// reaches Push and Pop only while g_ProfilingActive is set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One node of the call tree. Node 0 is the root (key 0) and is never timed.
struct ProfilerNode
{
    uint32_t key = 0; // kind in bits 28-31, id in bits 0-27
    uint64_t calls = 0;
    uint64_t total = 0;       // µs
    int32_t firstChild = -1;  // -1: none
    int32_t nextSibling = -1; // -1: none
    uint32_t frameTime = 0;   // µs spent in the node during the current frame

    // kind × 100000 + id: how the debugger and the samples name the node.
    uint32_t DebuggerKey() const { return (key >> 28) * 100000 + (key & 0x0FFFFFFFu); }
};

// One open section.
struct ProfilerEntry
{
    uint32_t kind = 0;
    uint32_t id = 0;
    int32_t node = 0;
    int64_t start = 0; // µs, overhead deducted
};

// The one profiler of the process. Times are microseconds of the platform
// clock.
struct ProfilerContext
{
    // Time spent in the profiler's own bookkeeping during the current frame;
    // deducted from every measured time.
    int64_t overhead = 0;
    std::vector<ProfilerEntry> sections; // open sections, innermost last
    std::vector<ProfilerNode> nodes;     // the call tree
    bool created = false;
    bool enabled = false;
    bool paused = false;
    bool frameOpen = false;
    bool keepSamples = false; // per-frame samples for the debugger
    bool dumpToFile = false;
    std::string dumpFileName;
    int64_t lastDumpTime = 0;
    std::vector<std::string> codeNames; // by code index; built at the first report
    bool codeNamesBuilt = false;
    int32_t dumpPeriod = 0; // seconds; 0 or less: report only at the end
    int32_t frameCount = 0;
    int64_t frameStart = 0;
    int64_t frameTotal = 0;
    int64_t wallTotal = 0; // between successive profiled frame starts
    int64_t stepStart = 0;
    int64_t stepTotal = 0;
    int64_t lastStep = 0;
    int32_t currentNode = 0;
    std::vector<uint32_t> samples;
};
extern ProfilerContext g_Profiler;

namespace Profiler
{

// Sets the profiler up. With a file name the report is written there (a
// name without a folder part goes into the save area) every `dumpPeriod`
// seconds and at the end of the run, and profiling is enabled at once;
// without one, per-frame samples are kept for the debugger, which enables
// profiling itself.
void Start(const char* fileName, int32_t dumpPeriod);
void SetEnabled(bool enabled);
void SetPaused(bool paused);

// Called by the main loop around every frame. BeginFrame answers the
// bookkeeping time of the frame before, which the main loop deducts from its
// frame timing while profiling is active.
int64_t BeginFrame();
void EndFrame();
// Around the step, while profiling is active.
void BeginStep();
void EndStep();

// Open and close a section (the instrumentation points go through core).
void Push(uint32_t kind, uint32_t id);
void Pop();

// Back to no frames and an empty tree.
void Reset();
// Writes the report file (vm/ProfilerReport.cpp).
void Dump();
// The end of the run: the report, when one was asked for.
void DumpIfRequested();
// Appends the status block of the debugger's status reply and resets.
void WriteDebugBlock(std::vector<uint8_t>& reply);
// Shutdown: back to not created, every table freed.
void Free();

} // namespace Profiler
