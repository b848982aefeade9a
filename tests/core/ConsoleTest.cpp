/*
 * Checks where console text ends up: on standard output, in the file named by the options, or
 * both. Each test sets the file paths first, then prints while standard output is captured and
 * compares both destinations. Options and headless mode are process-wide, so the fixture resets
 * them before and after each test.
 */
#include "core/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/RunnerOptions.h"
#include "platform/Headless.h"
#include "tests/support/FileText.h"
#include "tests/support/ScratchPath.h"

namespace
{

class ConsoleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The test's own name is part of the folder, so tests do not read each other's files.
        dir_ = ScratchPath(std::string("qb_console_") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        Options_Reset();
        // Headless mode silences standard output, which most of these tests compare.
        Platform_SetHeadless(false);
    }
    void TearDown() override
    {
        Options_Reset();
        Platform_SetHeadless(false);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(ConsoleTest, BothConsolesAppendWholeLinesToOneSharedFile)
{
    const auto file = dir_ / "log.txt";
    // Both options name the same file, so the alternating writes must append in call order without
    // overwriting each other.
    g_RunnerOptions.outputFile = file.string();
    g_RunnerOptions.debugOutputFile = file.string();
    ::testing::internal::CaptureStdout();
    g_RunnerLog->Output("stage %d\n", 1);
    g_GameOutput->Output("game says %s\n", "hi");
    g_RunnerLog->Output("stage %d\n", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "stage 1\ngame says hi\nstage 2\n");
    EXPECT_EQ(FileText(file), "stage 1\ngame says hi\nstage 2\n");
}

TEST_F(ConsoleTest, EachConsoleWritesOnlyItsOwnFile)
{
    g_RunnerOptions.outputFile = (dir_ / "game.txt").string();
    g_RunnerOptions.debugOutputFile = (dir_ / "runner.txt").string();
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("game\n");
    g_RunnerLog->Output("runner\n");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(FileText(dir_ / "game.txt"), "game\n");
    EXPECT_EQ(FileText(dir_ / "runner.txt"), "runner\n");
}

TEST_F(ConsoleTest, HeadlessPrintsNothingButStillWritesTheFiles)
{
    Platform_SetHeadless(true);
    g_RunnerOptions.outputFile = (dir_ / "game.txt").string();
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("quiet %s\n", "line");
    // Headless mode holds back only standard output; the file below still gets the formatted line.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(FileText(dir_ / "game.txt"), "quiet line\n");
}

TEST_F(ConsoleTest, LongTextIsCutForTheFileButWholeOnStandardOutput)
{
    g_RunnerOptions.outputFile = (dir_ / "game.txt").string();
    // 5000 characters are more than the console's buffer holds, so the file gets only the first
    // kBufferSize - 1 of them.
    const std::string longText(5000, 'x');
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("%s", longText.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), longText);
    EXPECT_EQ(FileText(dir_ / "game.txt"), std::string(TConsole::kBufferSize - 1, 'x'));
}

TEST_F(ConsoleTest, UnopenableFileAndMissingFormatAreHarmless)
{
    // SetUp creates only dir_, so the parent folders of this path do not exist and the file cannot
    // be opened.
    g_RunnerOptions.outputFile = (dir_ / "no" / "such" / "folder" / "game.txt").string();
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("still shown\n");
    // A null format must add nothing to the output, and the console must still report itself ready
    // afterwards.
    g_GameOutput->OutputV(nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "still shown\n");
    EXPECT_TRUE(g_GameOutput->IsReady());
}

} // namespace
