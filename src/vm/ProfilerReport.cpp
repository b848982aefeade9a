// What the profiler hands out: the report file and the debugger's status block.

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Console.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "lib/FileAccess.h"
#include "services/PlatformInfo.h"
#include "vm/Profiler.h"

namespace
{

// Turns the call tree and frame totals held in g_Profiler into two outputs: a text table and a
// block of 32-bit words for the debugger. Dump fills the code names on its first run, merges the
// tree's nodes by key, sorts them by time, formats one line per key and writes the file; it leaves
// the counters running. WriteDebugBlock sends the tree unmerged with its links and then resets the
// profiler, so a block covers the time since the last full one. Both divide the microsecond totals
// by 1000 to give milliseconds.
const char* const kSectionNames[PROFILE_NAMED_COUNT] = {
    "HandleCollision",
    "Collision_Instance",
    "Compute_BoundingBox",
    "PreciseCollision",
    "HandleStep",
    "HandleInstanceMovement",
    "PhysicsWorldUpdate",
    "UpdateActiveLists",
    "HandleAlarm",
    "HandleMouse",
    "HandleOther",
    "ParticleSystem_UpdateAll",
    "DrawRoom",
    "DrawTheRoom",
    "GraphicsFlush",
    "SpriteDraw",
    "SpriteDrawSimple",
    "SoundTick",
    "ProcessMessages",
    "Mainloop_Process",
    "RoomSpeedSync",
    "DoAStep",
    "RoundTrip",
    "ProfileCode",
    "TickDebugger",
    "Start_Frame",
    "End_Frame",
};

// Platform names by os_type code.
const char* const kPlatformNames[] = {
    "Win32", "MacOSX",         "PSP",         "iOS",    "Android", "Symbian", "Linux", "WindowsPhone",
    "Tizen", "Windows8Native", "WiiU",        "3DS",    "PSVita",  "BB10",    "PS4",   "XboxOne",
    "PS3",   "Xbox360",        "Windows UWP", "Amazon",
};

// A report line holds at most this many characters before its line break.
constexpr int kLineCharacters = 1022;

// Formats into a fixed buffer, so text beyond kLineCharacters is cut and not wrapped; the line
// break is added afterwards and survives the cut. The attribute makes the compiler check the
// arguments against the format.
void AppendLine(std::string& report, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& report, const char* format, ...)
{
    char line[kLineCharacters + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    report += line;
    report += '\n';
}

// The count is made signed so that a negative code fails the range test; codes outside the table
// give "?".
const char* PlatformName(int32_t code)
{
    constexpr auto count = static_cast<int32_t>(std::size(kPlatformNames));
    return code >= 0 && code < count ? kPlatformNames[code] : "?";
}

// The code indices that have a name: the CODE chunk's entries, or the
// compiled code table's.
size_t CodeCount()
{
    if (g_Code.chunkPresent) return g_Code.chunkEntries.size();
    // A negative count is treated as no code, because cast to size_t it would become a huge size
    // for the name table.
    if (g_CompiledCodeLink == nullptr || g_CompiledCodeLink->codeCount < 0) return 0;
    return static_cast<size_t>(g_CompiledCodeLink->codeCount);
}

// Gives every code index an empty name first, then fills in those found on the chain. An index
// that stays empty is shown as "<?>" by SectionName.
void BuildCodeNames()
{
    ProfilerContext& p = g_Profiler;
    p.codeNames.assign(CodeCount(), std::string());
    for (const CCode* code = g_Code.chainHead; code != nullptr; code = code->next)
    {
        // The index is tested for being negative before the cast to size_t, and chain entries
        // beyond the table or without a name are skipped.
        const bool named =
            code->index >= 0 && size_t(code->index) < p.codeNames.size() && code->name != nullptr;
        if (named) p.codeNames[size_t(code->index)] = code->name;
    }
    p.codeNamesBuilt = true;
}

// Splits a node key into its kind and id and looks the id up in that kind's own table. Key
// 0x20000005, for instance, is kind 2 with id 5. For PROFILE_NAMED the id indexes kSectionNames
// directly, so the order of that table must follow the section ids.
std::string SectionName(uint32_t key)
{
    const uint32_t kind = key >> 28;
    const uint32_t id = key & 0x0FFFFFFFu;
    const ProfilerContext& p = g_Profiler;
    if (kind == PROFILE_NAMED && id < PROFILE_NAMED_COUNT) return std::string("[") + kSectionNames[id] + "]";
    if (kind == PROFILE_CODE && id < p.codeNames.size() && !p.codeNames[id].empty()) return p.codeNames[id];
    if (kind == PROFILE_BUILTIN && id < uint32_t(Function_Count()))
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 0;
        int flag = 0;
        Function_GetByIndex(int(id), &record, &routine, &argumentCount, &flag);
        if (record != nullptr) return record->name;
    }
    return "<?>";
}

// One line of the report: the calls and microseconds of all nodes that share a key.
struct Aggregate
{
    uint32_t key = 0;
    uint64_t calls = 0;
    uint64_t total = 0;
};

// The nodes other than the root, summed by what they time wherever it was
// entered, longest total first.
std::vector<Aggregate> Aggregates()
{
    std::vector<Aggregate> aggregates;
    std::unordered_map<uint32_t, size_t> byKey;
    const std::vector<ProfilerNode>& nodes = g_Profiler.nodes;
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        // The map holds positions, not pointers, since push_back may move the elements. A new key
        // gets the current size, which is the position its element takes on the next line: keys A,
        // B, A yield 0, 1, and then 0 again.
        const auto [found, added] = byKey.try_emplace(nodes[i].key, aggregates.size());
        if (added) aggregates.push_back({nodes[i].key, 0, 0});
        Aggregate& aggregate = aggregates[found->second];
        aggregate.calls += nodes[i].calls;
        aggregate.total += nodes[i].total;
    }
    // The stable sort keeps keys with equal totals in the order in which the tree first lists
    // them.
    std::stable_sort(aggregates.begin(), aggregates.end(),
                     [](const Aggregate& a, const Aggregate& b) { return a.total > b.total; });
    return aggregates;
}

// With nothing profiled (no frames, or a section never closed) a figure per
// frame or per call is 0 rather than a division by zero.
float Per(double amount, double count)
{
    return count != 0 ? static_cast<float>(amount / count) : 0.0f;
}

// Builds the heading, the frame averages and one line per aggregate. With 2 frames, an aggregate
// of 3 calls and 1500 µs prints 0.750 ms per frame, 0.500 ms per call and 1.500 calls per frame.
std::string ReportText()
{
    const ProfilerContext& p = g_Profiler;
    std::string report;
    const std::string dataPath = g_RunnerOptions.dataPath.value_or("");
    // The break inside the format adds to the one from AppendLine, which leaves a blank line under
    // the title.
    AppendLine(report, "%s (%s)\n", dataPath.c_str(), PlatformName(Platform_GetOSType()));
    const double frames = p.frameCount;
    const float frameMs = static_cast<float>(double(p.frameTotal) / 1000);
    const float stepMs = static_cast<float>(double(p.stepTotal) / 1000);
    AppendLine(report, "%-30s %d", "Frame Count:", p.frameCount);
    AppendLine(report, "%-30s %d", "Frame total ms:", static_cast<int>(frameMs));
    AppendLine(report, "%-30s %.2f", "Average frame time(ms):", double(Per(frameMs, frames)));
    AppendLine(report, "%-30s %.2f", "Average step time(ms):", double(Per(stepMs, frames)));
    AppendLine(report, "%s", "");
    AppendLine(report, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const Aggregate& aggregate : Aggregates())
    {
        const double total = double(aggregate.total);
        const double calls = double(aggregate.calls);
        AppendLine(report, "%-50s %-12.3f %-12.3f %.3f", SectionName(aggregate.key).c_str(),
                   double(Per(total * 0.001, frames)), double(Per(total * 0.001, calls)),
                   double(Per(calls, frames)));
    }
    return report;
}

// The report is written whole beside the old one and then renamed over it,
// so a reader (or a crash mid-write) never sees half a report.
bool WriteWhole(const std::string& name, const std::string& text)
{
    const std::string written = name + ".tmp";
    if (LoadSave_WriteFile(written.c_str(), text.data(), static_cast<uint32_t>(text.size())) &&
        LoadSave_RenameFile(written.c_str(), name.c_str()))
        return true;
    // Reached when either the write or the rename failed; the temporary file is removed so that it
    // doesn't stay beside the report.
    LoadSave_DeleteFile(written.c_str());
    return false;
}

// Low byte first, whatever the byte order of the machine: 0x12345678 is appended as 78 56 34 12.
void PutWord(std::vector<uint8_t>& reply, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        reply.push_back(static_cast<uint8_t>(word >> shift));
}

// Sends the bits of a float, not a rounded integer: 1500 µs becomes 1.5f, the word 0x3FC00000.
void PutMilliseconds(std::vector<uint8_t>& reply, int64_t microseconds)
{
    PutWord(reply, std::bit_cast<uint32_t>(static_cast<float>(double(microseconds) / 1000)));
}

} // namespace

namespace Profiler
{

void Dump()
{
    ProfilerContext& p = g_Profiler;
    g_RunnerLog->Output("Dumping profile data to %s\n", p.dumpFileName.c_str());
    // Must come before ReportText, which reads the names through SectionName.
    if (!p.codeNamesBuilt) BuildCodeNames();
    // An empty file name fails before the report text is built. The same message covers a failed
    // write and a failed rename.
    if (p.dumpFileName.empty() || !WriteWhole(p.dumpFileName, ReportText()))
        g_RunnerLog->Output("...FAILED to open file\n");
}

void WriteDebugBlock(std::vector<uint8_t>& reply)
{
    ProfilerContext& p = g_Profiler;
    // While a frame is open, or before the first one, the whole block is a single zero word and
    // nothing is reset, so the collected data waits for a later reply. A full block starts with a
    // nonzero frame count, which tells the two apart.
    if (p.frameOpen || p.frameCount == 0)
    {
        PutWord(reply, 0);
        return;
    }
    PutWord(reply, static_cast<uint32_t>(p.frameCount));
    PutMilliseconds(reply, p.frameTotal);
    PutMilliseconds(reply, p.stepTotal);
    PutMilliseconds(reply, p.wallTotal);
    PutWord(reply, static_cast<uint32_t>(p.nodes.size()));
    // The node count above is sent in any case, but a tree with just the root has no timings, so
    // no node words follow a count below 2.
    if (p.nodes.size() >= 2)
    {
        // The root is included and the order is that of the table, so the child and sibling links
        // still fit the positions in the block. A link of -1 goes out as 0xFFFFFFFF.
        for (const ProfilerNode& node : p.nodes)
        {
            PutWord(reply, node.DebuggerKey());
            PutWord(reply, static_cast<uint32_t>(node.calls));
            PutWord(reply, static_cast<uint32_t>(node.total));
            PutWord(reply, static_cast<uint32_t>(node.firstChild));
            PutWord(reply, static_cast<uint32_t>(node.nextSibling));
        }
    }
    PutWord(reply, p.keepSamples ? 1 : 0);
    // The samples close the block without a count of their own; the flag word tells whether they
    // are present at all.
    if (p.keepSamples)
    {
        for (uint32_t word : p.samples)
            PutWord(reply, word);
        p.samples.clear();
    }
    Reset();
}

} // namespace Profiler
