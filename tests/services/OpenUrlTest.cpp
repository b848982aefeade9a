// Opening URLs: the slash clean-up, the launcher's command line, the URLs
// that never reach a launcher, and url_open's choice between a file of the
// game and a web address, seen through a stub launcher that records its
// arguments.
#include "services/OpenUrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Console.h"
#include "platform/Headless.h"
#include "tests/platform/EnvironmentValue.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/ErrorCatchingTest.h"
#include "tests/support/FileText.h"
#include "tests/support/GameFolders.h"
#include "tests/support/StubLauncher.h"

namespace
{

// Table-driven checks of the string helpers come first; the later tests go through the whole
// built-in. There, a fixture registers the URL functions, turns headless mode off and installs a
// stub as the launcher command. A call then runs from the function table through the refusal
// checks to the stub, whose recorded arguments are read back. The launcher command, the headless
// flag and the function table are shared by the process, so a test that changes one has to do so
// before the call it wants to affect.
TEST(OpenUrlTest, SlashesAreCleanedUpButTheSchemesPairStays)
{
    // Backslashes turn into slashes and a run of slashes shrinks to one, except for the pair right
    // after a scheme's colon. "//server/share" has no scheme, so its leading pair shrinks too, and
    // "file:/tmp" keeps its single slash: none is added.
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.com/a//b", "http://example.com/a/b"},
        {"http:\\\\example.com\\a\\\\b", "http://example.com/a/b"},
        {"//server/share", "/server/share"},
        {"https://x.org///deep", "https://x.org/deep"},
        {"mailto:someone@x.org", "mailto:someone@x.org"},
        {"file:/tmp/game//notes.txt", "file:/tmp/game/notes.txt"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(expected, OpenUrl_NormaliseSlashes(url)) << url;
}

TEST(OpenUrlTest, TheCommandLineQuotesTheUrlOnce)
{
    const char* url = "http://x.org/a b";
    // Quotes are put round the URL alone, not the word it sits in, as "-url=%1" shows. A marker
    // already in quotes gets no second pair, and a command without a marker has the URL added at
    // its end.
    const std::pair<const char*, const char*> cases[] = {
        {"browser %1", "browser \"http://x.org/a b\""},
        {"browser \"%1\" --new", "browser \"http://x.org/a b\" --new"},
        {"browser", "browser \"http://x.org/a b\""},
        {"browser -url=%1", "browser -url=\"http://x.org/a b\""},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(expected, OpenUrl_ExpandCommand(command, url)) << command;
}

// Blanks, quotes and shell characters of a URL stay inside its one argument.
TEST(OpenUrlTest, TheUrlIsOneArgumentWhateverItHolds)
{
    // A blank, double and single quotes, a semicolon, an ampersand and $( ) would each split or
    // run something if a shell read this text.
    const std::string url = "http://x.org/?q=\"a b\";rm -rf ~&$(id)'";
    const std::vector<std::vector<std::string>> expected = {
        {"browser", url},
        {"/opt/my browser/run", "--new-tab", url},
        {"browser", "--url=" + url},
    };
    // Commands pair with the expected lists by index, and the loop is bounded by the expected
    // lists: extend both together, or a command goes unchecked.
    const char* commands[] = {"browser", "\"/opt/my browser/run\" --new-tab \"%1\"", "browser --url=%1"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], OpenUrl_LauncherArguments(commands[i], url)) << commands[i];
    // A command that would run the URL itself as the program starts nothing.
    for (const char* command : {"%1", "\"%1\" --new", " ", "x%1 --new"})
        EXPECT_TRUE(OpenUrl_LauncherArguments(command, "/tmp/evil").empty()) << command;
}

TEST(OpenUrlTest, ControlCharactersAndLeadingDashesAreRefused)
{
    // A dash is refused at the front, where a launcher could read it as an option, but allowed
    // later on. The last row holds two bytes above 0x7F; where char is signed they are negative,
    // so a plain "less than a blank" test would wrongly refuse them.
    const std::pair<const char*, bool> cases[] = {
        {"http://x.org/", true},         {"-x:--help", false},      {"http://x.org/\nnext", false},
        {"http://x.org/\x7f", false},    {"http://x.org/-y", true}, {"http://x.org/\t", false},
        {"http://x.org/\xC3\xA9", true},
    };
    for (const auto& [url, safe] : cases)
        EXPECT_EQ(safe, OpenUrl_IsSafe(url)) << url;
}

// url_open through a stub launcher that writes its arguments, one a line.
class OpenUrlLaunchTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        // The launcher itself is under test; a headless run never starts it.
        Platform_SetHeadless(false);
        // The fixed word before the marker shows up in the recorded arguments, which proves that
        // options and URL arrive separately.
        OpenUrl_SetLauncherCommand((launcher_.Program() + " --new %1").c_str());
        Function_Free();
        InitFunctions_OpenUrl();
    }
    void TearDown() override
    {
        Function_Free();
        OpenUrl_SetLauncherCommand(nullptr);
        ErrorCatchingTest::TearDown();
    }

    GameFolders folders_;
    // With BROWSER unset, the machine's own setting cannot supply a launcher when a test removes
    // the stub command.
    EnvironmentValue browser_{"BROWSER", nullptr};
    // Built from the root of folders_, so it has to be declared after it: members are initialised
    // in order of declaration.
    StubLauncher launcher_{folders_.root};
};

TEST_F(OpenUrlLaunchTest, AWebAddressReachesTheLauncherAsItWasGiven)
{
    const std::string url = "https://example.com/page?a=1&b=\"two words\"";
    for (const char* name : {"url_open", "url_open_ext"})
    {
        std::vector<HeldValue> args = {url.c_str()};
        // The extra target argument is accepted but must not reach the launcher, so both functions
        // expect the same two arguments.
        if (std::string(name) == "url_open_ext") args.emplace_back("_blank");
        EXPECT_EQ(0.0, CallBuiltIn(name, args).Real()) << name;
        EXPECT_EQ((std::vector<std::string>{"--new", url}), launcher_.TakeArguments()) << name;
    }
}

TEST_F(OpenUrlLaunchTest, AGameFileOpensAsAFileUrlOfItsFullPath)
{
    std::filesystem::create_directories(folders_.save);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before url_open looks for it.
    std::ofstream(folders_.save + "manual.html") << "<p>";
    EXPECT_EQ(0.0, CallBuiltIn("url_open", {"manual.html"}).Real());
    EXPECT_EQ((std::vector<std::string>{"--new", "file:" + folders_.save + "manual.html"}),
              launcher_.TakeArguments());
}

// What url_open refuses, and what it reports.
TEST_F(OpenUrlLaunchTest, RefusalsAnswerZeroOrOneAndStartNothing)
{
    struct Case
    {
        std::vector<HeldValue> args;
        double answer;
        const char* report;
    };
    // Zero is also the answer of a successful launch, so the reported text is what tells these
    // rows apart. A drive letter does not count as a protocol, and the file scheme is recognised
    // in capitals too. The last two rows get past the protocol check and fail as launches, hence
    // 1.
    const Case cases[] = {
        {{"nowhere.html"}, 0, "Protocol missing from URL"},
        {{"C:/games/readme.txt"}, 0, "Protocol missing from URL"},
        {{"FILE:/etc/passwd"}, 0, "file URI protocol not support."},
        {{5}, 0, "Illegal argument type"},
        {{"http://x.org", "_blank"}, 0, "Illegal argument count"},
        {{"-x:--version"}, 1, "Could not launch openUrl"},
        {{"http://x.org/\n"}, 1, "Could not launch openUrl"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.answer, CallBuiltIn("url_open", c.args).Real()) << c.report;
        EXPECT_TRUE(Reported(c.report)) << c.report;
    }
    // Asked once after the loop, this covers every row: a single launch by any of them would show.
    EXPECT_FALSE(launcher_.Ran());
}

TEST_F(OpenUrlLaunchTest, AMissingOrBrokenLauncherIsLoggedAndReported)
{
    ConsoleCapture log(g_RunnerLog);
    OpenUrl_SetLauncherCommand((folders_.root + "/no-such-launcher %1").c_str());
    EXPECT_EQ(1.0, CallBuiltIn("url_open", {"http://x.org"}).Real());
    EXPECT_TRUE(Reported("Could not launch openUrl"));
    EXPECT_EQ("OpenURL: ShellExecute failed.", log.text);

    log.Clear();
    OpenUrl_SetLauncherCommand(nullptr);
    // No command, no BROWSER and a PATH holding just the test's root leave no launcher to be
    // found, which logs a different line from one that cannot be started.
    EnvironmentValue path("PATH", folders_.root.c_str());
    EXPECT_EQ(1.0, CallBuiltIn("url_open", {"http://x.org"}).Real());
    EXPECT_EQ("OpenURL: Failed to identify registry key.", log.text);
}

// Headless nobody sees a browser: the address is logged and nothing starts;
// a refused address stays refused.
TEST_F(OpenUrlLaunchTest, AHeadlessRunLogsTheAddressInsteadOfStartingTheLauncher)
{
    ConsoleCapture log(g_RunnerLog);
    Platform_SetHeadless(true);
    EXPECT_EQ(0.0, CallBuiltIn("url_open_ext", {"https://example.com/a b", "_blank"}).Real());
    // Headless answers match those of a real launch, 0 for an accepted address and 1 for a refused
    // one, so a game branches the same way.
    EXPECT_EQ(1.0, CallBuiltIn("url_open", {"-x:--version"}).Real());
    Platform_SetHeadless(false);
    EXPECT_EQ("OpenURL: https://example.com/a b\nOpenURL: URL refused.", log.text);
    EXPECT_FALSE(launcher_.Ran());
}

} // namespace
