/*
 * Checks splitting text into arguments, running programs with and without captured output, opening
 * documents and finding programs on the path. Programs get their argument vector directly, so
 * shell characters stay ordinary text unless a test starts sh itself. The tests run common
 * command-line tools and look at the files they create, their output or their exit code.
 * ProcessFolder gives its tests a temporary folder and removes it afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Process.h"

namespace
{

TEST(Process, SplitArguments)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    };
    // Quotes group without ending a word, so x"y z"w is the single word "xy zw". A quoted nothing
    // is one empty word, whereas empty or null text gives no words.
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\"", {""}},
        {"; rm -rf $(x) | y", {";", "rm", "-rf", "$(x)", "|", "y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform_SplitArguments(c.text), c.words) << (c.text ? c.text : "null");
}

class ProcessFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qb_process_test_XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // The opener outlives a test, so the override is taken back here.
        Platform_SetDocumentOpener(nullptr);
        std::filesystem::remove_all(folder_);
    }
    std::string folder_;
};

TEST_F(ProcessFolder, ProgramsRunInTheirFolderWithoutAShell)
{
    int pumps = 0;
    static int* counter = nullptr;
    // The callback captures nothing, so it reaches the local count through this static pointer.
    counter = &pumps;
    // The call waits, so "done" must exist on return although it is made after 0.2 seconds, and
    // the callback must have run in the meantime.
    EXPECT_TRUE(Platform_RunProgram({"sh", "-c", "sleep 0.2; touch done"}, folder_.c_str(), true,
                                    [] { ++*counter; }));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/done"));
    EXPECT_GT(pumps, 0);
    EXPECT_TRUE(Platform_RunProgram({"touch", "a;b", "$(c)"}, folder_.c_str(), true, nullptr));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/a;b"));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/$(c)"));
    EXPECT_FALSE(Platform_RunProgram({}, nullptr, true, nullptr));
    EXPECT_FALSE(Platform_RunProgram({"/no/such/program"}, nullptr, true, nullptr));
}

TEST_F(ProcessFolder, DocumentsGoToTheOpenerAsOneArgument)
{
    Platform_SetDocumentOpener("touch");
    EXPECT_FALSE(Platform_OpenDocument("", folder_.c_str()));
    // The file "-x y" appears only if touch receives the name undivided and does not read its
    // leading dash as an option.
    EXPECT_TRUE(Platform_OpenDocument("-x y", folder_.c_str()));
    // The opener is not waited for; give it a bounded moment.
    for (int i = 0; i < 100 && !std::filesystem::exists(folder_ + "/-x y"); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/-x y"));
}

TEST(CapturedProgramTest, OutputExitCodeAndLimit)
{
    struct Case
    {
        std::vector<std::string> argv;
        size_t limit;
        std::string output;
        int exitCode;
    };
    // The limit cuts what is kept, not what the program may write: of 100000 characters 10 are
    // stored, yet the program still reaches its own exit code 3. A program ended by a signal has
    // no exit code and reports -1.
    const Case cases[] = {
        {{"printf", "%s|%s", "a b", "$(c)"}, 100, "a b|$(c)", 0},
        {{"sh", "-c", "head -c 100000 /dev/zero | tr '\\0' x; exit 3"}, 10, "xxxxxxxxxx", 3},
        {{"sh", "-c", "kill -9 $$"}, 10, "", -1},
    };
    for (const Case& c : cases)
    {
        CapturedProgram program;
        ASSERT_TRUE(program.Start(c.argv, c.limit)) << c.argv[0];
        program.Wait(nullptr);
        EXPECT_EQ(program.Output(), c.output) << c.argv.back();
        EXPECT_EQ(program.ExitCode(), c.exitCode) << c.argv.back();
    }
    CapturedProgram missing;
    // A program that cannot be started fails in Start itself, not later through an exit code.
    EXPECT_FALSE(missing.Start({"/no/such/program"}, 10));
    EXPECT_FALSE(missing.Start({}, 10));
}

TEST(CapturedProgramTest, PollingNeverWaitsAndAProgramLeftRunningIsEnded)
{
    const auto start = std::chrono::steady_clock::now();
    {
        CapturedProgram program;
        ASSERT_TRUE(program.Start({"sleep", "30"}, 10));
        EXPECT_FALSE(program.Poll());
    }
    // The program would sleep for 30 seconds, so finishing within 10 shows that neither Poll nor
    // the destructor waited for it to end by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(FindProgramTest, LooksAlongThePath)
{
    EXPECT_EQ(Platform_FindProgram("sh").empty(), false);
    EXPECT_EQ(Platform_FindProgram("no-such-program-here"), "");
    EXPECT_EQ(Platform_FindProgram(""), "");
}

} // namespace
