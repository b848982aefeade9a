/*
 * Calls the two debug built-ins through CallBuiltIn, as a script would, and checks what each
 * leaves behind. The message tests read the text back from a captured console and from an output
 * file, while the overlay test reads the flag word in g_RunnerOptions. Those options are global,
 * so the tests that change them put them back at the end.
 */
#include "vm/DebugOutputFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/RunnerOptions.h"
#include "platform/Headless.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/FileText.h"
#include "tests/support/ScratchPath.h"

namespace
{

TEST(ShowDebugMessageTest, WritesTheValueAsTextOnTheGameOutputConsole)
{
    struct Case
    {
        HeldValue value;
        std::string line;
    };
    const std::string longText(10000, 'w');
    // Whole numbers print without decimals and others with two, so 2.5 gives 2.50 and a third
    // gives 0.33.
    const Case cases[] = {
        {"plain words", "plain words\n"},
        // A message is never a format.
        {"100% %s %n done", "100% %s %n done\n"},
        {"", "\n"},
        {longText.c_str(), longText + "\n"},
        {3.0, "3\n"},
        {-42.0, "-42\n"},
        {2.5, "2.50\n"},
        {1.0 / 3.0, "0.33\n"},
        {std::nan(""), "NaN\n"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture output(g_GameOutput);
        ConsoleCapture log(g_RunnerLog);
        CallBuiltIn(F_ShowDebugMessage, {c.value});
        // Stops the test here unless exactly one line arrived, since the next check indexes
        // lines[0].
        ASSERT_EQ(output.lines.size(), 1u) << c.line;
        EXPECT_EQ(output.lines[0], c.line);
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(ShowDebugMessageTest, ReachesTheOutputFile)
{
    const auto file = ScratchPath("qb_debug_message");
    Options_Reset();
    Platform_SetHeadless(true);
    g_RunnerOptions.outputFile = file.string();
    CallBuiltIn(F_ShowDebugMessage, {3.0});
    CallBuiltIn(F_ShowDebugMessage, {2.5});
    // Both lines must be present, so the second call may not overwrite the first. EXPECT lets the
    // cleanup below run even on a mismatch.
    EXPECT_EQ(FileText(file), "3\n2.50\n");
    Options_Reset();
    Platform_SetHeadless(false);
    std::filesystem::remove(file);
}

TEST(ShowDebugOverlayTest, SetsAndClearsOnlyTheFrameRateBit)
{
    struct Case
    {
        uint32_t before;
        HeldValue flag;
        uint32_t after;
    };
    // A flag of 0.4 counts as off and 0.6 as on. The last row starts with eight bits set and loses
    // only the bit worth 2.
    const Case cases[] = {
        {0, 1.0, kOverlayFrameRate},
        {kOverlayAudioDebug, 1.0, kOverlayAudioDebug | kOverlayFrameRate},
        {kOverlayAudioDebug | kOverlayFrameRate, 1.0, kOverlayAudioDebug | kOverlayFrameRate},
        {kOverlayAudioDebug | kOverlayFrameRate, 0.0, kOverlayAudioDebug},
        {kOverlayFrameRate, 0.4, 0},
        {0, 0.6, kOverlayFrameRate},
        {0xFFu, 0.0, 0xFDu},
    };
    for (const Case& c : cases)
    {
        g_RunnerOptions.overlayFlags = c.before;
        CallBuiltIn(F_ShowDebugOverlay, {c.flag});
        EXPECT_EQ(g_RunnerOptions.overlayFlags, c.after) << c.before << " " << c.flag.real;
    }
    // The last case leaves 0xFD in the global flags.
    g_RunnerOptions.overlayFlags = 0;
}

} // namespace
