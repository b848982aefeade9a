#include "vm/Profiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "platform/Clock.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/FileText.h"
#include "tests/support/GameFolders.h"
#include "vm/CoreHooks.h"

namespace
{

constexpr int64_t kStart = 1000000;

void F_ProfiledBuiltIn(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Platform_AdvanceFakeClock(25);
}

// A built-in of our own, registered again whenever another test has
// cleared the table since.
int ProfiledBuiltIn()
{
    int index = -1;
    if (!Function_Find("test_profiled", &index))
    {
        Function_Add("test_profiled", F_ProfiledBuiltIn, 0, 0);
        index = Function_Count() - 1;
    }
    return index;
}

uint32_t Key(uint32_t kind, uint32_t id)
{
    return kind << 28 | id;
}

// A timed section: open, `microseconds` pass, closed.
void Section(uint32_t kind, uint32_t id, int64_t microseconds)
{
    Profiler::Push(kind, id);
    Platform_AdvanceFakeClock(microseconds);
    Profiler::Pop();
}

class ProfilerTest : public ::testing::Test
{
  protected:
    void SetUp() override { Profiler::Free(); }
    void TearDown() override
    {
        Profiler::Free();
        g_RunnerOptions.dataPath.reset();
    }
    // Starts with nothing to write and profiling on.
    void StartEnabled()
    {
        Profiler::Start(nullptr, 0);
        Profiler::SetEnabled(true);
    }
    const ProfilerNode& Node(int32_t index) { return g_Profiler.nodes[size_t(index)]; }

    ScopedFakeClock clock{kStart};
};

TEST_F(ProfilerTest, SectionsBuildATreeKeyedByWhatWasEnteredWhere)
{
    StartEnabled();
    Profiler::BeginFrame();
    Profiler::Push(PROFILE_NAMED, PROFILE_HANDLE_STEP);
    Section(PROFILE_CODE, 5, 100);
    Section(PROFILE_BUILTIN, 7, 10);
    Section(PROFILE_CODE, 5, 100);
    Profiler::Pop();
    Section(PROFILE_BUILTIN, 7, 40);
    Profiler::EndFrame();

    // root -> HandleStep -> {code 5, built-in 7}; root -> built-in 7.
    ASSERT_EQ(g_Profiler.nodes.size(), 5u);
    const ProfilerNode& step = Node(Node(0).firstChild);
    EXPECT_EQ(step.key, Key(PROFILE_NAMED, PROFILE_HANDLE_STEP));
    EXPECT_EQ(step.calls, 1u);
    EXPECT_EQ(step.total, 210u);
    const ProfilerNode& code = Node(step.firstChild);
    EXPECT_EQ(code.key, Key(PROFILE_CODE, 5));
    EXPECT_EQ(code.calls, 2u);
    EXPECT_EQ(code.total, 200u);
    const ProfilerNode& innerBuiltIn = Node(code.nextSibling);
    EXPECT_EQ(innerBuiltIn.key, Key(PROFILE_BUILTIN, 7));
    EXPECT_EQ(innerBuiltIn.total, 10u);
    EXPECT_EQ(innerBuiltIn.nextSibling, -1);
    const ProfilerNode& outerBuiltIn = Node(step.nextSibling);
    EXPECT_EQ(outerBuiltIn.key, Key(PROFILE_BUILTIN, 7));
    EXPECT_EQ(outerBuiltIn.total, 40u);
    EXPECT_EQ(g_Profiler.frameCount, 1);
    EXPECT_EQ(g_Profiler.frameTotal, 250);
}

TEST_F(ProfilerTest, BookkeepingTimeIsDeductedAndHandedToTheMainLoop)
{
    StartEnabled();
    EXPECT_EQ(Profiler::BeginFrame(), 0);
    // From here every clock read takes 1 µs: each push reads twice.
    clock.SetStepPerRead(1);
    Profiler::Push(PROFILE_NAMED, PROFILE_HANDLE_STEP);
    clock.Advance(100);
    Profiler::Push(PROFILE_CODE, 1);
    clock.Advance(50);
    Profiler::Pop();
    Profiler::Pop();
    Profiler::EndFrame();
    clock.SetStepPerRead(0);

    const ProfilerNode& outer = Node(1);
    const ProfilerNode& inner = Node(2);
    // Without the deduction the outer section would also hold the inner
    // push's bookkeeping microsecond.
    EXPECT_EQ(inner.total, 51u);
    EXPECT_EQ(outer.total, 153u);
    EXPECT_EQ(g_Profiler.frameTotal, 154);
    EXPECT_EQ(Profiler::BeginFrame(), 2);
    EXPECT_EQ(g_Profiler.overhead, 0);
}

TEST_F(ProfilerTest, DeepRecursionGrowsTheTables)
{
    StartEnabled();
    Profiler::BeginFrame();
    constexpr int kDepth = 100000;
    for (int i = 0; i < kDepth; ++i)
        Profiler::Push(PROFILE_CODE, 3);
    EXPECT_EQ(g_Profiler.nodes.size(), size_t(kDepth) + 1);
    EXPECT_EQ(g_Profiler.sections.size(), size_t(kDepth));
    clock.Advance(7);
    for (int i = 0; i < kDepth; ++i)
        Profiler::Pop();
    EXPECT_EQ(g_Profiler.currentNode, 0);
    EXPECT_EQ(Node(kDepth).total, 7u);
    EXPECT_EQ(Node(1).total, 7u);
    // A pop with nothing open changes nothing.
    Profiler::Pop();
    EXPECT_EQ(Node(1).calls, 1u);
}

TEST_F(ProfilerTest, OnlyAnEnabledUnpausedFrameIsProfiled)
{
    struct Case
    {
        bool enabled;
        bool paused;
        bool active;
    };
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}})
    {
        StartEnabled();
        Profiler::SetEnabled(c.enabled);
        Profiler::SetPaused(c.paused);
        Profiler::BeginFrame();
        EXPECT_EQ(g_ProfilingActive, c.active);
        {
            const ProfilerSection section(PROFILE_DRAW_ROOM);
            clock.Advance(10);
        }
        Profiler::EndFrame();
        EXPECT_EQ(g_Profiler.nodes.size(), c.active ? 2u : 1u);
        EXPECT_EQ(g_Profiler.frameCount, c.active ? 1 : 0);
    }
    Profiler::BeginFrame();
    Profiler::SetPaused(true);
    EXPECT_FALSE(g_ProfilingActive);
}

TEST_F(ProfilerTest, AProfilerNeverStartedMeasuresNothingEvenWhenEnabled)
{
    // A debugger may switch profiling on in a run that never started the
    // profiler: there is no tree to time into.
    Profiler::SetEnabled(true);
    Profiler::BeginFrame();
    EXPECT_FALSE(g_ProfilingActive);
    {
        const ProfilerSection section(PROFILE_DRAW_ROOM);
        clock.Advance(10);
    }
    Profiler::EndFrame();
    EXPECT_TRUE(g_Profiler.nodes.empty());
    EXPECT_EQ(g_Profiler.frameCount, 0);
}

TEST_F(ProfilerTest, TimeAfterProfilingStopsInsideASectionIsNotCounted)
{
    // A breakpoint or a modal dialog pauses the profiler with sections open;
    // the time the game is held there belongs to no section.
    for (void (*stop)() : {+[] { Profiler::SetPaused(true); }, +[] { Profiler::SetEnabled(false); }})
    {
        StartEnabled();
        Profiler::BeginFrame();
        {
            const ProfilerSection step(PROFILE_HANDLE_STEP);
            Section(PROFILE_CODE, 4, 30);
            {
                const ProfilerSection code(PROFILE_CODE, 5);
                stop();
                clock.Advance(5000000);
            }
        }
        Profiler::EndFrame();
        ASSERT_EQ(g_Profiler.nodes.size(), 4u);
        EXPECT_EQ(Node(2).total, 30u);
        EXPECT_EQ(Node(1).calls, 0u);
        EXPECT_EQ(Node(1).total, 0u);
        EXPECT_EQ(Node(3).calls, 0u);
        EXPECT_EQ(Node(3).total, 0u);
        EXPECT_EQ(g_Profiler.frameCount, 0);

        // The next profiled frame starts from an empty section stack.
        Profiler::SetPaused(false);
        Profiler::SetEnabled(true);
        Profiler::BeginFrame();
        Profiler::Push(PROFILE_NAMED, PROFILE_HANDLE_STEP);
        Section(PROFILE_CODE, 4, 20);
        Profiler::Pop();
        Profiler::EndFrame();
        EXPECT_EQ(g_Profiler.nodes.size(), 4u);
        EXPECT_EQ(Node(1).total, 20u);
        EXPECT_EQ(Node(2).total, 50u);
        EXPECT_EQ(Node(2).calls, 2u);
    }
}

TEST_F(ProfilerTest, CodeObjectsAndBuiltInCallsOpenSectionsWhileActive)
{
    const int builtIn = ProfiledBuiltIn();
    CodeHooks slowBytecode;
    slowBytecode.executeBytecode = [](CCode*, CInstance*, CInstance*, ScriptValue*, bool)
    { Platform_AdvanceFakeClock(60); };
    Code_SetHooks(slowBytecode);
    CCode code(-1, 0);
    VMBuffer bytecode;
    bytecode.size = 4;
    code.bytecode = &bytecode;
    code.index = 12;
    ScriptValue result;

    StartEnabled();
    for (bool active : {false, true})
    {
        Profiler::SetEnabled(active);
        Profiler::BeginFrame();
        Code_Execute(nullptr, nullptr, &code, nullptr, false);
        Function_CallByIndex(nullptr, nullptr, result, 0, builtIn, nullptr);
        Profiler::EndFrame();
    }
    code.bytecode = nullptr;
    code.index = -1;
    VM_InstallCoreHooks();

    ASSERT_EQ(g_Profiler.nodes.size(), 3u);
    EXPECT_EQ(Node(1).key, Key(PROFILE_CODE, 12));
    EXPECT_EQ(Node(1).total, 60u);
    EXPECT_EQ(Node(2).key, Key(PROFILE_BUILTIN, uint32_t(builtIn)));
    EXPECT_EQ(Node(2).total, 25u);
    EXPECT_EQ(Node(2).calls, 1u);
}

std::string Padded(const std::string& text, size_t width)
{
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

TEST_F(ProfilerTest, TheReportAggregatesByWhatWasTimedLongestFirst)
{
    GameFolders folders;
    const int builtIn = ProfiledBuiltIn();
    g_RunnerOptions.dataPath = "/games/lantern/data.win";
    Profiler::Start("prof.txt", 0);
    // Two frames; the built-in is called inside the step stage and outside it.
    Profiler::BeginFrame();
    Profiler::BeginStep();
    Profiler::Push(PROFILE_NAMED, PROFILE_HANDLE_STEP);
    clock.Advance(1000);
    Section(PROFILE_BUILTIN, uint32_t(builtIn), 200);
    Profiler::Pop();
    Section(PROFILE_BUILTIN, uint32_t(builtIn), 300);
    Profiler::EndStep();
    clock.Advance(500);
    Profiler::EndFrame();
    Profiler::BeginFrame();
    Profiler::BeginStep();
    Section(PROFILE_NAMED, PROFILE_HANDLE_STEP, 800);
    Profiler::EndStep();
    clock.Advance(200);
    Profiler::EndFrame();
    Profiler::DumpIfRequested();

    const std::string expected =
        "/games/lantern/data.win (Win32)\n\n" + Padded("Frame Count:", 30) + " 2\n" +
        Padded("Frame total ms:", 30) + " 3\n" + Padded("Average frame time(ms):", 30) + " 1.50\n" +
        Padded("Average step time(ms):", 30) + " 1.15\n\n" + Padded("CALL", 50) + " " +
        Padded("MS/FRAME", 12) + " " + Padded("MS/CALL", 12) + " CALLS/FRAME\n" + Padded("[DoAStep]", 50) +
        " 1.150        1.150        1.000\n" + Padded("[HandleStep]", 50) +
        " 1.000        1.000        1.000\n" + Padded("test_profiled", 50) +
        " 0.250        0.250        1.000\n";
    EXPECT_EQ(FileText(folders.save + "prof.txt"), expected);
}

// The "Frame Count:" figure of a report ("" when there is no report).
std::string FrameCountOf(const std::string& report)
{
    const size_t at = report.find("Frame Count:");
    if (at == std::string::npos) return "";
    const size_t end = report.find('\n', at);
    return report.substr(report.find_last_of(' ', end) + 1, end - report.find_last_of(' ', end) - 1);
}

TEST_F(ProfilerTest, AReportIsRewrittenOnceThePeriodHasPassedAndAtTheEnd)
{
    GameFolders folders;
    ConsoleCapture log(g_RunnerLog);
    Profiler::Start("prof.txt", 2);
    const std::string report = folders.save + "prof.txt";
    // Frames of half a second; the first one only sets the reference time,
    // and a report needs more than two seconds since the last.
    const std::string expected[] = {"", "", "", "", "", "6", "6", "6", "6", "6", "11", "11"};
    for (int frame = 0; frame < 12; ++frame)
    {
        Profiler::BeginFrame();
        clock.Advance(500000);
        Profiler::EndFrame();
        EXPECT_EQ(FrameCountOf(FileText(report)), expected[frame]) << "frame " << frame + 1;
    }
    Profiler::DumpIfRequested();
    EXPECT_EQ(FrameCountOf(FileText(report)), "12");
    EXPECT_FALSE(std::filesystem::exists(report + ".tmp"));
    EXPECT_EQ(log.lines.back(), "Dumping profile data to " + report + "\n");
}

TEST_F(ProfilerTest, AReportThatCannotBeWrittenWholeLeavesTheOldOne)
{
    GameFolders folders;
    ConsoleCapture log(g_RunnerLog);
    const std::string report = folders.save + "prof.txt";
    std::filesystem::create_directories(folders.save);
    std::ofstream(report) << "old report\n";
    // What the report is first written to cannot be a file.
    std::filesystem::create_directories(report + ".tmp");
    Profiler::Start("prof.txt", 0);
    Profiler::DumpIfRequested();
    EXPECT_EQ(FileText(report), "old report\n");
    EXPECT_EQ(log.lines.back(), "...FAILED to open file\n");

    // A name outside the save area is refused by the write rule.
    log.Clear();
    Profiler::Start("/proc/no-such-folder/prof.txt", 0);
    Profiler::DumpIfRequested();
    EXPECT_EQ(log.lines.back(), "...FAILED to open file\n");
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t word)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + word * 4, 4);
    return value;
}

TEST_F(ProfilerTest, TheDebuggerBlockCarriesTotalsTreeAndSamplesThenResets)
{
    StartEnabled();
    std::vector<uint8_t> reply;
    Profiler::BeginFrame();
    Section(PROFILE_NAMED, PROFILE_SOUND_TICK, 300);
    // While a frame is open only a 0 is answered, and nothing is reset.
    Profiler::WriteDebugBlock(reply);
    EXPECT_EQ(reply, std::vector<uint8_t>(4, 0));
    Profiler::EndFrame();

    reply.clear();
    Profiler::WriteDebugBlock(reply);
    // Count, three totals, node count, 2 × 5 node words, samples flag, and
    // one sample: frame, step, node count and 2 × 3 node words.
    ASSERT_EQ(reply.size(), (1 + 3 + 1 + 10 + 1 + 3 + 6) * 4u);
    EXPECT_EQ(WordAt(reply, 0), 1u);
    float frameMs = 0;
    std::memcpy(&frameMs, reply.data() + 4, 4);
    EXPECT_FLOAT_EQ(frameMs, 0.3f);
    EXPECT_EQ(WordAt(reply, 4), 2u);
    EXPECT_EQ(WordAt(reply, 10), 600017u); // kind 6 × 100000 + 17
    EXPECT_EQ(WordAt(reply, 11), 1u);
    EXPECT_EQ(WordAt(reply, 12), 300u);
    EXPECT_EQ(WordAt(reply, 15), 1u);          // samples follow
    EXPECT_EQ(WordAt(reply, 16), 300u);        // the frame's time
    EXPECT_EQ(WordAt(reply, 21), 0xFFFF0001u); // the root: no sibling, first child 1
    EXPECT_EQ(WordAt(reply, 23), 300u);        // the section's time in that frame
    EXPECT_EQ(g_Profiler.frameCount, 0);
    EXPECT_EQ(g_Profiler.nodes.size(), 1u);
    EXPECT_TRUE(g_Profiler.samples.empty());
}

} // namespace
