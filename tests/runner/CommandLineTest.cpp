// The command-line token reader, the options it sets, and how "options.ini"
// meets them.

#include "runner/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Code.h"
#include "core/RunnerOptions.h"
#include "lib/Environment.h"
#include "lib/IniFile.h"
#include "platform/Headless.h"
#include "runner/OptionsIni.h"

namespace
{

// Parsing writes to global settings, the argument list, the code execution switch and the headless
// flag. All of them are put back before and after each test, so no test depends on the one before
// it.
class CommandLineTest : public ::testing::Test
{
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        Options_Reset();
        g_ArgumentList.arguments.clear();
        g_CodeExecutionEnabled = true;
        Platform_SetHeadless(false);
    }
};

TEST_F(CommandLineTest, TokensFollowTheQuotingRules)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b", {"a", "b"}},
        {"  -game   x.win  ", {"-game", "x.win"}},
        {"-game \"C:/My Games/a b.win\"", {"-game", "C:/My Games/a b.win"}},
        {"ab\"c d\"ef g", {"abc def", "g"}}, // a quote inside a token joins both sides
        {"\"\" x", {"", "x"}},
        {"\"unclosed tail", {"unclosed tail"}},
        {"a\x01"
         "b\x1f"
         "c",
         {"a", "b", "c"}}, // every byte 1..32 separates
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine_Split(c.line), c.tokens) << c.line;

    std::string token;
    const char* line = "one \"two three\"";
    // The return value is where the next call continues. The last argument makes the reader add
    // the token to the global argument list.
    size_t at = NextCommandLineToken(line, 0, token, true);
    EXPECT_EQ(token, "one");
    at = NextCommandLineToken(line, at, token, true);
    EXPECT_EQ(token, "two three");
    EXPECT_EQ(line[at], '\0');
    // Reading at the terminator gives an empty token and adds nothing to the list, unlike a quoted
    // empty token in the text.
    NextCommandLineToken(line, at, token, true);
    EXPECT_EQ(token, "");
    EXPECT_EQ(g_ArgumentList.arguments, (std::vector<std::string>{"one", "two three"}));
}

TEST_F(CommandLineTest, LongTokensAreCutAndTheListHoldsAHundred)
{
    // The characters past the limit are dropped with their token. They do not start a second one,
    // so "tail" is still the next.
    std::string line = std::string(5000, 'x') + " tail";
    auto tokens = CommandLine_Split(line.c_str());
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].size(), kTokenMax);
    EXPECT_EQ(tokens[1], "tail");
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += "t ";
    // The line has 151 tokens, and -noaudio is the last of them, well beyond what the list keeps.
    ParseCommandLine((many + "-noaudio").c_str());
    EXPECT_EQ(g_ArgumentList.arguments.size(), kArgumentListMax);
    EXPECT_TRUE(g_RunnerOptions.noAudio); // options past the list still act
}

TEST_F(CommandLineTest, OptionsSetTheirSettings)
{
    // Options that take a value use up the token after it, and -profiledump also takes a number as
    // its period. The closing -unknown must be passed over without disturbing the others.
    ParseCommandLine(
        "prog -trace -ext -anylibrary -noerrors -oldexec -noaudio -inawindow -game g.win -exit back.win -dir "
        "d "
        "-steam -software -intel -audiodebug -networkdebug -vanillaGFX -output out.txt -debugoutput dbg.txt "
        "-profiledump prof.txt 120 -sleepmargin 4 -compresstextures -manualvsync -record rec.bin "
        "-debuggerwait -unknown");
    const RunnerOptions& o = g_RunnerOptions;
    EXPECT_TRUE(o.trace && o.extensionsOff && o.anyLibraryPath && o.noAudio && o.inAWindow &&
                o.noNativeExtensions);
    EXPECT_FALSE(o.showErrors);
    EXPECT_FALSE(g_CodeExecutionEnabled);
    EXPECT_EQ(o.dataPath, "g.win");
    EXPECT_EQ(o.exitTarget, "back.win");
    EXPECT_EQ(o.folder, "d");
    EXPECT_TRUE(o.softwareDevice && o.adapterWorkaround1 && o.adapterWorkaround2);
    // The whole value is compared, so an option here that set one more overlay bit would fail the
    // test.
    EXPECT_EQ(o.overlayFlags, 16u);
    EXPECT_TRUE(o.networkDebug && o.plainGraphics && o.compressTextures && o.manualVsync && o.debuggerWait);
    EXPECT_EQ(o.outputFile, "out.txt");
    EXPECT_EQ(o.debugOutputFile, "dbg.txt");
    EXPECT_EQ(o.profileDumpFile, "prof.txt");
    EXPECT_EQ(o.profileDumpPeriod, 120);
    EXPECT_EQ(o.sleepMargin, 4);
    EXPECT_TRUE(o.recordInput);
    EXPECT_EQ(o.inputFileName, "rec.bin");
    EXPECT_EQ(g_ArgumentList.arguments.front(), "prog");

    // This pass runs without a reset in between, so the old "out.txt" has to be replaced by the
    // empty value.
    ParseCommandLine("-headless -output"); // a value option at the end takes an empty value
    EXPECT_TRUE(Platform_IsHeadless());
    EXPECT_EQ(g_RunnerOptions.outputFile, "");
    EXPECT_FALSE(g_RunnerOptions.noAudio); // reset by every pass
    EXPECT_TRUE(g_CodeExecutionEnabled);
}

TEST_F(CommandLineTest, DebugActsOnlyBeforeTheGameIsKnown)
{
    ParseCommandLine("-debug -game a.win");
    EXPECT_TRUE(g_RunnerOptions.debug);
    EXPECT_EQ(g_RunnerOptions.overlayFlags, 2u);
    // Without this reset the game path from the first pass would remain and would be enough to
    // keep -debug from acting.
    Options_Reset();
    ParseCommandLine("-game a.win -debug");
    EXPECT_FALSE(g_RunnerOptions.debug);
    Options_Reset();
    // A path set before parsing counts as a known game too; the pass does not clear it.
    g_RunnerOptions.dataPath = "/games/data.win"; // data.win beside the program
    ParseCommandLine("-debug");
    EXPECT_FALSE(g_RunnerOptions.debug);
}

TEST_F(CommandLineTest, PlayerTokensGiveTheLaunchArguments)
{
    // The prefix goes, then the two slashes after it if present, then one slash at the end:
    // "level=3//" keeps one of its two. Quotes are already resolved by the token reader.
    struct Case
    {
        const char* token;
        const char* arguments;
    } cases[] = {
        {"qbplayer://level=3/", "level=3"},
        {"qbplayer://level=3//", "level=3/"},
        {"qbplayer:abc", "abc"},
        {"qbplayer:", ""},
        {"\"qbplayer://with space/\"", "with space"},
    };
    for (const Case& c : cases)
    {
        Options_Reset();
        ParseCommandLine(c.token);
        EXPECT_EQ(g_RunnerOptions.launchArguments, c.arguments) << c.token;
    }
}

TEST_F(CommandLineTest, OptionsIniFillsWhatTheCommandLineLeft)
{
    // A margin of 0 on the command line still beats 25 from the file, so "given" is not judged by
    // the value. A negative margin becomes 0, and 10 is what remains when neither side sets one.
    // Vertex buffer method 1 clears both flags, 2 sets none, and 3 leaves the single buffer in
    // place.
    struct Case
    {
        const char* line;
        const char* ini;
        int sleepMargin;
        bool single, none;
    } cases[] = {
        {"", "[Windows]\nSleepMargin=3\n", 3, true, false},
        {"-sleepmargin 0", "[Windows]\nSleepMargin=25\n", 0, true, false},
        {"", "[Windows]\nSleepMargin=-7\n", 0, true, false},
        {"", "[Windows]\nVertexBufferMethod=1\n", 10, false, false},
        {"", "[Windows]\nVertexBufferMethod=2\n", 10, false, true},
        {"", "[Windows]\nVertexBufferMethod=3\n", 10, true, false},
        {"-novb -multivb", "[Windows]\nVertexBufferMethod=0\n", 10, false, true},
    };
    for (const Case& c : cases)
    {
        // The order matters: defaults first, then the command line, then the file, which has to
        // know what the command line already set.
        Options_Reset();
        ParseCommandLine(c.line);
        IniFile ini;
        ini.LoadFromString(c.ini);
        OptionsIni_Apply(ini);
        EXPECT_EQ(g_RunnerOptions.sleepMargin, c.sleepMargin) << c.line << " / " << c.ini;
        EXPECT_EQ(g_RunnerOptions.singleVertexBuffer, c.single) << c.ini;
        EXPECT_EQ(g_RunnerOptions.noVertexBuffer, c.none) << c.ini;
    }

    Options_Reset();
    ParseCommandLine("-manualvsync");
    IniFile ini;
    // The text mixes CRLF line ends, spaces around the equals sign and a quoted value, all of
    // which must be read. AlternateSyncMethod = 0 must not switch off the -manualvsync given
    // above.
    ini.LoadFromString("[Windows]\r\nAlternateSyncMethod = 0\r\nCreateTexturesOnDemand=\"1\"\r\n"
                       "[DEFAULT]\r\nOrientPortrait=0\r\nDebug=1\r\nTrace=1\r\n");
    OptionsIni_Apply(ini);
    EXPECT_TRUE(g_RunnerOptions.manualVsync);
    EXPECT_TRUE(g_RunnerOptions.texturesOnDemand);
    EXPECT_TRUE(g_RunnerOptions.orientation[0]);
    EXPECT_FALSE(g_RunnerOptions.orientation[2]);
    EXPECT_TRUE(g_RunnerOptions.debug);
    // Debug=1 in the file sets the same overlay value as -debug does on the command line.
    EXPECT_EQ(g_RunnerOptions.overlayFlags, 2u);
    EXPECT_TRUE(g_RunnerOptions.trace);
}

} // namespace
