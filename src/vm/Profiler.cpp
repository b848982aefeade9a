/*
 * Times nested sections of the running game into a call tree, leaving out the time Push itself
 * takes. BeginFrame decides whether a frame is measured; BeginStep and EndStep bracket the game
 * step inside it, and EndFrame closes the totals. Push and Pop walk the tree through a stack of
 * open sections, so they must come in matching pairs. All state sits in g_Profiler, while
 * g_ProfilingActive gates the step and frame ends. Results leave either as per-frame samples for a
 * debugger or as a dump to a file.
 */
#include "vm/Profiler.h"

#include <cstring>

#include "core/ProfilerSection.h"
#include "lib/SaveArea.h"
#include "platform/Clock.h"

ProfilerContext g_Profiler;

namespace
{

constexpr size_t kInitialSections = 10;
constexpr size_t kInitialNodes = 128;
constexpr size_t kInitialSampleWords = 32768;
constexpr int32_t kRoot = 0;
constexpr int64_t kSecond = 1000000;

int64_t Now()
{
    return Platform_ClockMicroseconds();
}

uint32_t KeyOf(uint32_t kind, uint32_t id)
{
    // The kind takes the top four bits and the id the low 28: kind 2 with id 5 gives 0x20000005.
    return kind << 28 | (id & 0x0FFFFFFFu);
}

void EmptyTree()
{
    ProfilerContext& p = g_Profiler;
    p.sections.clear();
    p.nodes.clear();
    // Node 0 is the root and must exist before the first Push, which looks for children of
    // currentNode. Open sections are dropped along with the nodes because they hold node indices.
    p.nodes.push_back(ProfilerNode{});
    p.currentNode = kRoot;
}

// The child of `parent` with this key, appended as its last child when it has
// none yet. Nodes are addressed by index: appending may move the table.
int32_t ChildWithKey(int32_t parent, uint32_t key)
{
    std::vector<ProfilerNode>& nodes = g_Profiler.nodes;
    int32_t last = -1;
    for (int32_t child = nodes[size_t(parent)].firstChild; child != -1;
         child = nodes[size_t(child)].nextSibling)
    {
        if (nodes[size_t(child)].key == key) return child;
        last = child;
    }
    const auto added = static_cast<int32_t>(nodes.size());
    ProfilerNode node;
    node.key = key;
    nodes.push_back(node);
    if (last == -1)
        nodes[size_t(parent)].firstChild = added;
    else
        nodes[size_t(last)].nextSibling = added;
    return added;
}

// A frame's sample for the debugger: the frame and step times and the tree
// with each node's time in this frame, which starts again from 0.
void AppendSample(int64_t frameTime)
{
    ProfilerContext& p = g_Profiler;
    const auto count = static_cast<uint32_t>(p.nodes.size());
    p.samples.push_back(static_cast<uint32_t>(frameTime));
    p.samples.push_back(static_cast<uint32_t>(p.lastStep));
    p.samples.push_back(count);
    // A tree of the root alone sends just the three header words; otherwise three words follow for
    // each node, root included.
    if (count < 2) return;
    for (ProfilerNode& node : p.nodes)
    {
        p.samples.push_back(node.DebuggerKey());
        p.samples.push_back(node.frameTime);
        node.frameTime = 0;
        // Both links share one word, the sibling in the high half. A link of -1 becomes 0xFFFF, so
        // no sibling and first child 5 give 0xFFFF0005.
        p.samples.push_back((uint32_t(node.nextSibling) & 0xFFFFu) << 16 |
                            (uint32_t(node.firstChild) & 0xFFFFu));
    }
}

void DumpWhenDue(int64_t now)
{
    ProfilerContext& p = g_Profiler;
    if (!p.dumpToFile || p.dumpPeriod <= 0) return;
    // The first call only starts the period, so the first dump comes after a full period and not
    // at once.
    if (p.lastDumpTime == 0) p.lastDumpTime = now;
    if (now - p.lastDumpTime > int64_t(p.dumpPeriod) * kSecond)
    {
        Profiler::Dump();
        p.lastDumpTime = now;
    }
}

} // namespace

namespace Profiler
{

// A file name selects dumping and enables profiling right away; null selects samples, and
// measuring then waits for SetEnabled. Whatever an earlier run gathered is discarded first.
void Start(const char* fileName, int32_t dumpPeriod)
{
    Free();
    ProfilerContext& p = g_Profiler;
    p.created = true;
    p.dumpToFile = fileName != nullptr;
    p.keepSamples = fileName == nullptr;
    p.dumpPeriod = dumpPeriod;
    p.sections.reserve(kInitialSections);
    p.nodes.reserve(kInitialNodes);
    EmptyTree();
    g_ProfilingActive = false;
    if (p.keepSamples) p.samples.reserve(kInitialSampleWords);
    if (fileName != nullptr)
    {
        p.enabled = true;
        const bool hasFolderPart = std::strpbrk(fileName, "/\\") != nullptr;
        p.dumpFileName = hasFolderPart ? fileName : SaveFileName(fileName);
    }
}

void SetEnabled(bool enabled)
{
    // Switching off takes effect at once, but switching on waits for the next BeginFrame, so no
    // frame is measured from its middle.
    g_Profiler.enabled = enabled;
    if (!enabled) g_ProfilingActive = false;
}

void SetPaused(bool paused)
{
    g_Profiler.paused = paused;
    if (paused) g_ProfilingActive = false;
}

int64_t BeginFrame()
{
    ProfilerContext& p = g_Profiler;
    // Enabling is the debugger's switch and may come without a Start: with no
    // tree to time into, nothing is measured.
    if (!p.created || !p.enabled || p.paused)
    {
        g_ProfilingActive = false;
        // Zero marks that no measured frame came before, which keeps the idle gap out of wallTotal
        // when measuring resumes.
        p.frameStart = 0;
        return 0;
    }
    Profiling_SetActive(true);
    p.frameOpen = true;
    // The overhead gathered since the last measured frame began goes to the caller, and the new
    // frame starts from none.
    const int64_t handed = p.overhead;
    p.overhead = 0;
    p.sections.clear();
    p.currentNode = kRoot;
    const int64_t now = Now();
    if (p.frameStart != 0) p.wallTotal += now - p.frameStart;
    p.frameStart = now;
    return handed;
}

void EndFrame()
{
    ProfilerContext& p = g_Profiler;
    p.frameOpen = false;
    if (!g_ProfilingActive) return;
    ++p.frameCount;
    const int64_t now = Now();
    // With a start at 1000, an end at 17000 and 200 of overhead, the frame counts as 15800
    // microseconds.
    const int64_t frameTime = now - p.overhead - p.frameStart;
    p.frameTotal += frameTime;
    if (p.keepSamples) AppendSample(frameTime);
    DumpWhenDue(now);
}

void BeginStep()
{
    if (!g_ProfilingActive) return;
    ProfilerContext& p = g_Profiler;
    p.stepStart = Now() - p.overhead;
    p.lastStep = 0;
    Push(PROFILE_NAMED, PROFILE_DO_A_STEP);
}

void EndStep()
{
    if (!g_ProfilingActive) return;
    ProfilerContext& p = g_Profiler;
    Pop();
    p.lastStep = Now() - p.overhead - p.stepStart;
    p.stepTotal += p.lastStep;
}

void Push(uint32_t kind, uint32_t id)
{
    ProfilerContext& p = g_Profiler;
    const int64_t before = Now();
    const int32_t node = ChildWithKey(p.currentNode, KeyOf(kind, id));
    p.currentNode = node;
    p.sections.push_back({kind, id, node, 0});
    const int64_t after = Now();
    p.overhead += after - before;
    // The start is kept on a clock that lacks the overhead so far, so the cost of nested Pushes
    // drops out of the outer section. Opened at 100 with overhead 5, it starts at 95; a nested
    // Push adds 3, and a Pop at 150 reads 142, giving 47.
    p.sections.back().start = after - p.overhead;
}

void Pop()
{
    ProfilerContext& p = g_Profiler;
    const int64_t now = Now() - p.overhead;
    // A Reset or a new frame may have emptied the stack while a section was open; its late Pop
    // then does nothing.
    if (p.sections.empty()) return;
    const ProfilerEntry entry = p.sections.back();
    p.sections.pop_back();
    const int64_t elapsed = now - entry.start;
    ProfilerNode& node = p.nodes[size_t(entry.node)];
    node.calls += 1;
    node.total += static_cast<uint64_t>(elapsed);
    node.frameTime += static_cast<uint32_t>(elapsed);
    p.currentNode = p.sections.empty() ? kRoot : p.sections.back().node;
}

void Reset()
{
    ProfilerContext& p = g_Profiler;
    p.frameCount = 0;
    p.frameTotal = 0;
    p.wallTotal = 0;
    p.stepTotal = 0;
    // Overhead, waiting samples and the enabled and paused switches stay as they were.
    EmptyTree();
}

void DumpIfRequested()
{
    const ProfilerContext& p = g_Profiler;
    // Neither enabled nor paused is asked, so totals gathered before a switch-off are still
    // written.
    if (p.created && p.dumpToFile && !p.dumpFileName.empty()) Dump();
}

void Free()
{
    g_ProfilingActive = false;
    g_Profiler = ProfilerContext{};
}

} // namespace Profiler
