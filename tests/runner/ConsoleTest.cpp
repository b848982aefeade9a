/*
 * Checks console output and the error form by driving the global consoles and reading back what
 * they leave behind. Each console test points the process-wide options at files in its own
 * temporary folder, writes through g_RunnerLog or g_GameOutput, then compares captured standard
 * output with the file's bytes. Options and the headless switch are shared by the whole process,
 * so the fixture resets them on both sides of each test. The later tests need no folder: they
 * check the text built for the error form and, through a recording provider, how a dialog's answer
 * becomes the return value of ShowErrorForm.
 */
#include "runner/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/RunnerOptions.h"
#include "platform/ErrorDialog.h"
#include "platform/Headless.h"

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they were written, so the comparisons see the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the folder name, so two tests of this fixture don't
        // meet in one folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("qb_console_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        Options_Reset();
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
    // Both options name one file. Three lines alternating between the consoles must all survive in
    // call order, which fails if either console truncates the file or holds its text back.
    const auto file = dir_ / "log.txt";
    g_RunnerOptions.outputFile = file.string();
    g_RunnerOptions.debugOutputFile = file.string();
    ::testing::internal::CaptureStdout();
    g_RunnerLog->Output("stage %d\n", 1);
    g_GameOutput->Output("game says %s\n", "hi");
    g_RunnerLog->Output("stage %d\n", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "stage 1\ngame says hi\nstage 2\n");
    EXPECT_EQ(ReadFile(file), "stage 1\ngame says hi\nstage 2\n");
}

TEST_F(ConsoleTest, EachConsoleWritesOnlyItsOwnFile)
{
    // outputFile belongs to g_GameOutput and debugOutputFile to g_RunnerLog; swapping the two
    // would fail both checks below.
    g_RunnerOptions.outputFile = (dir_ / "game.txt").string();
    g_RunnerOptions.debugOutputFile = (dir_ / "runner.txt").string();
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("game\n");
    g_RunnerLog->Output("runner\n");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadFile(dir_ / "game.txt"), "game\n");
    EXPECT_EQ(ReadFile(dir_ / "runner.txt"), "runner\n");
}

TEST_F(ConsoleTest, HeadlessPrintsNothingButStillWritesTheFiles)
{
    Platform_SetHeadless(true);
    g_RunnerOptions.outputFile = (dir_ / "game.txt").string();
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("quiet %s\n", "line");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ReadFile(dir_ / "game.txt"), "quiet line\n");
}

TEST_F(ConsoleTest, LongTextIsCutForTheFileButWholeOnStandardOutput)
{
    g_RunnerOptions.outputFile = (dir_ / "game.txt").string();
    // 5000 characters are more than the file buffer takes. The file gets kBufferSize - 1 of them,
    // while standard output gets all 5000.
    const std::string longText(5000, 'x');
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("%s", longText.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), longText);
    EXPECT_EQ(ReadFile(dir_ / "game.txt"), std::string(TConsole::kBufferSize - 1, 'x'));
}

TEST_F(ConsoleTest, UnopenableFileAndMissingFormatAreHarmless)
{
    // The parent folders are never created, so the file can't be opened; the text must still reach
    // standard output and the console must stay ready.
    g_RunnerOptions.outputFile = (dir_ / "no" / "such" / "folder" / "game.txt").string();
    ::testing::internal::CaptureStdout();
    g_GameOutput->Output("still shown\n");
    // A null format adds nothing to the output, so the capture holds just the line before it.
    g_GameOutput->OutputV(nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "still shown\n");
    EXPECT_TRUE(g_GameOutput->IsReady());
}

TEST(ErrorFormText, LineBreaksAndTabs)
{
    // The rule opens every text, even for null input. It is 47 characters long: 43 underscores and
    // two CR LF pairs.
    const std::string rule = "\r\n___________________________________________\r\n";
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"one\n\ntwo", "one\r\ntwo"},              // a pair of breaks is one break
        {"one\r\n\r\ntwo", "one\r\n\r\ntwo"},      // two CR LF pairs keep the empty line
        {"one\n\n\ntwo", "one\r\n\r\ntwo"},
        {"a\tb", "a       b"},                     // a tab is seven blanks
        {"last line\n", "last line\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorForm_BuildText(c.text), rule + c.expected) << c.text;
    }
    EXPECT_EQ(ErrorForm_BuildText(nullptr), rule);
}

TEST(ErrorFormText, ManyTabsDoNotOverrunTheText)
{
    const std::string tabs(1000, '\t');
    // 47 for the rule, plus 1000 tabs at seven blanks each.
    EXPECT_EQ(ErrorForm_BuildText(tabs.c_str()).size(), 47u + 7000u);
}

// Keeps what the form passed to the dialog and replies with a preset answer, so no window is
// needed.
class RecordingDialog : public ErrorDialogProvider {
public:
    int Show(const std::string& text, bool ignoreOffered) override
    {
        shownText = text;
        offered = ignoreOffered;
        return answer;
    }
    void SetClipboardText(const std::string&) override {}
    int answer = ERRORDLG_ABORT;
    std::string shownText;
    bool offered = false;
};

TEST(ShowErrorFormTest, FillsTheRecordAndAnswersAbort)
{
    RecordingDialog dialog;
    ErrorDialog_SetProvider(&dialog);
    EXPECT_TRUE(ShowErrorForm("bad\nthing", true));
    EXPECT_EQ(dialog.shownText, ErrorForm_BuildText("bad\nthing"));
    EXPECT_TRUE(dialog.offered);
    // Abort made ShowErrorForm return true; ignore must make it return false.
    dialog.answer = ERRORDLG_IGNORE;
    EXPECT_FALSE(ShowErrorForm("bad", true));
    // The provider is a local object, so it is unregistered before it goes out of scope.
    ErrorDialog_SetProvider(nullptr);
}

}  // namespace
