/*
 * Raises and reports errors under controlled conditions, then compares the report text, the
 * console output, the g_Error flags, RoomRequest and any recorded exit code. The fixture replaces
 * the dialog and the exit step, both process-wide, so a fatal raise returns to the test and its
 * effects can be read. A typical test queues button presses, sets event or frame state, raises,
 * then inspects the results. The last two tests work without the fixture: one feeds the text
 * collector directly, the other lets a child process really exit.
 */
#include "core/Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/CallFrame.h"
#include "core/RunnerOptions.h"
#include "graphics/Shader.h"
#include "platform/ErrorDialog.h"
#include "platform/Headless.h"
#include "platform/window/PlatformWindow.h"
#include "runner/Dialogs.h"
#include "support/CapturingConsole.h"
#include "world/EventContext.h"
#include "world/RoomRequest.h"

namespace
{

// Plays the user: each Show records its arguments and consumes one queued press, so the size of
// shown is the number of dialogs opened.
class ScriptedDialog : public ErrorDialogProvider
{
  public:
    int Show(const std::string& text, bool ignoreOffered) override
    {
        shown.push_back(text);
        offered.push_back(ignoreOffered);
        // With no press queued the answer is Abort, which is why tests of fatal errors need not
        // fill the queue.
        if (presses.empty()) return ERRORDLG_ABORT;
        const int button = presses.front();
        presses.pop_front();
        return button;
    }
    void SetClipboardText(const std::string&) override {}

    std::deque<int> presses;
    std::vector<std::string> shown;
    std::vector<bool> offered;
};

// Kept at namespace scope because the exit hook is a plain function and cannot reach the fixture.
// It returns instead of exiting, so code after a fatal raise still runs.
std::vector<int> g_exitCodes;
void RecordExit(int code)
{
    g_exitCodes.push_back(code);
}

// Each rule is 92 characters plus a line break, 93 bytes; the size check in OverlongTextsAreCut
// counts on that.
const std::string kHashRule = std::string(92, '#') + "\n";
const std::string kDashRule = std::string(92, '-') + "\n";

class ErrorTest : public ::testing::Test
{
  protected:
    // The state set here is global and would otherwise leak from one test into the next. An abort
    // left over from an earlier test, for example, would silence every report of this one.
    void SetUp() override
    {
        Error_ResetState();
        Options_Reset();
        Platform_SetHeadless(false);
        RoomRequest = ROOM_REQUEST_NONE;
        g_CurrentEventType = 3; // step event, number 0
        g_CurrentEventNumber = 0;
        g_CurrentEventObject = -1;
        g_CallFrameTop = nullptr;
        ErrorDialog_SetProvider(&dialog_);
        g_exitCodes.clear();
        Error_SetExitHook(RecordExit);
    }
    void TearDown() override
    {
        Error_SetExitHook(nullptr);
        // The provider points at a fixture member, so it must be withdrawn before the fixture is
        // destroyed.
        ErrorDialog_SetProvider(nullptr);
        Error_ResetState();
        Options_Reset();
        RoomRequest = ROOM_REQUEST_NONE;
        PlatformMessages_Clear(); // the quit messages posted by fatal reports
    }

    ConsoleCapture console_{g_GameOutput};
    ScriptedDialog dialog_;
};

// A built-in deep inside two compiled units raises a runtime error.
void InnerUnit()
{
    CallFrameScope frame("qbl_Script_inner", 7);
    frame.Line(9);
    Error_Raise("%s argument %d incorrect type (%d) expecting a Number (ZXGI32)", "ds_list_add", 1, 5);
}

void OuterUnit()
{
    // A line of -1 means no line is known, and the report then leaves out the "(line n)" suffix.
    CallFrameScope frame("qbl_Object_obj_lander_Step_0", -1);
    InnerUnit();
}

TEST_F(ErrorTest, FatalRaiseInsideNestedCallsBuildsTheWholeReport)
{
    OuterUnit();

    // Event type 3 with number 0 gives "Step Event0", and object -1 gives "<undefined>". The
    // frames follow the dashed rule, innermost first.
    const std::string expected = kHashRule +
                                 "FATAL ERROR in\n"
                                 "action number 1\n"
                                 "of  Step Event0\n"
                                 "for object <undefined>:\n"
                                 "\n\n"
                                 "ds_list_add argument 1 incorrect type (5) expecting a Number (ZXGI32)\n" +
                                 kHashRule + kDashRule +
                                 "called from - qbl_Script_inner (line 9)\n"
                                 "called from - qbl_Object_obj_lander_Step_0\n";
    ASSERT_EQ(dialog_.shown.size(), 1u);
    EXPECT_EQ(dialog_.shown[0], ErrorForm_BuildText(expected.c_str()));
    EXPECT_FALSE(dialog_.offered[0]); // a fatal report offers no Ignore
    EXPECT_EQ(console_.lines, std::vector<std::string>{"ERROR!!! :: " + expected + "\n"});
    EXPECT_EQ(Error_LastText(), expected);
    EXPECT_TRUE(g_Error.errorReported);
    EXPECT_TRUE(g_Error.errorAborting);
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_QUIT);
    EXPECT_EQ(g_exitCodes, std::vector<int>{1});
    // Because the recording hook returns, both frame scopes unwind normally and restore the empty
    // stack.
    EXPECT_EQ(g_CallFrameTop, nullptr);
}

TEST_F(ErrorTest, CallStackNamesAreAppendedVerbatim)
{
    // The percent sequences would be expanded, or read absent arguments, if the name or the
    // message were ever used as a format string.
    CallFrameScope frame("qbl_Script_100%_%s%n", 3);
    Error_Report("msg %d", false);
    ASSERT_EQ(dialog_.shown.size(), 1u);
    EXPECT_NE(std::string(Error_LastText()).find("called from - qbl_Script_100%_%s%n (line 3)\n"),
              std::string::npos);
    EXPECT_NE(std::string(Error_LastText()).find("\n\n\nmsg %d\n"), std::string::npos);
}

TEST_F(ErrorTest, NonFatalReportWithIgnoreLetsTheGameGoOn)
{
    dialog_.presses = {ERRORDLG_IGNORE, ERRORDLG_IGNORE};
    Error_Report("Data structure with index does not exist.", false);
    EXPECT_EQ(dialog_.offered, std::vector<bool>{true});
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE);
    EXPECT_FALSE(g_Error.errorAborting);
    EXPECT_TRUE(g_Error.errorReported);
    const std::string first = Error_LastText();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It also shows that a non-fatal report lacks the word FATAL.
    EXPECT_EQ(first.rfind(kHashRule + "ERROR in\naction number 1\n", 0), 0u);
    EXPECT_NE(first.find("Data structure with index does not exist."), std::string::npos);

    // An ignored error leaves errorReported set, yet that flag must not hold back the next report.
    Error_Report("Sound does not exist.", false);
    EXPECT_EQ(dialog_.shown.size(), 2u);
    EXPECT_EQ(console_.lines.size(), 2u);
    EXPECT_NE(std::string(Error_LastText()).find("Sound does not exist."), std::string::npos);
    EXPECT_TRUE(g_exitCodes.empty());
}

TEST_F(ErrorTest, NonFatalReportWithAbortQuitsAndSilencesLaterReports)
{
    dialog_.presses = {ERRORDLG_ABORT};
    Error_Report("Sound does not exist.", false);
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_QUIT);
    EXPECT_TRUE(g_Error.errorAborting);

    // Once aborting, even a fatal report adds no dialog or console line, and the text of the first
    // error stays. The abort itself asks for a quit through RoomRequest and does not call the exit
    // hook.
    Error_Report("Another problem.", false);
    ShowError("A third.", true);
    EXPECT_EQ(dialog_.shown.size(), 1u);
    EXPECT_EQ(console_.lines.size(), 1u);
    EXPECT_NE(std::string(Error_LastText()).find("Sound does not exist."), std::string::npos);
    EXPECT_TRUE(g_exitCodes.empty());
}

TEST_F(ErrorTest, SuppressedRaiseOnlyNotesTheError)
{
    // Suppression leaves errorOccurred as the only trace, even for a raise that would otherwise be
    // fatal.
    g_Error.suppressErrors = true;
    Error_Raise("bad %s", "thing");
    EXPECT_TRUE(g_Error.errorOccurred);
    EXPECT_TRUE(dialog_.shown.empty());
    EXPECT_TRUE(console_.lines.empty());
    EXPECT_FALSE(g_Error.errorReported);
    EXPECT_TRUE(g_exitCodes.empty());
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE);
}

TEST_F(ErrorTest, HeadlessAndNoErrorsNeverShowTheDialog)
{
    for (const bool headless : {true, false})
    {
        SCOPED_TRACE(headless ? "headless" : "-noerrors");
        // Both passes share one fixture, so what the first raise left behind is cleared by hand.
        Error_ResetState();
        console_.Clear();
        g_exitCodes.clear();
        Platform_SetHeadless(headless);
        // Each pass has exactly one reason to hide the dialog: headless with errors shown, then
        // not headless with errors turned off.
        g_RunnerOptions.showErrors = headless;
        Error_Raise("fatal %d", 1);
        EXPECT_TRUE(dialog_.shown.empty());
        ASSERT_EQ(console_.lines.size(), 1u);
        EXPECT_EQ(console_.lines[0].rfind("ERROR!!! :: " + kHashRule + "FATAL ERROR in\n", 0), 0u);
        EXPECT_EQ(g_exitCodes, std::vector<int>{1});
    }
    Platform_SetHeadless(false);
}

TEST_F(ErrorTest, ARaiseInAGameWithAReturnTargetEndsOnlyTheGame)
{
    // With this flag a fatal raise requests the end of the game instead of a quit, and the process
    // exit is skipped.
    g_Error.errorEndsGameOnly = true;
    Error_Raise("oops");
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_END_GAME);
    EXPECT_TRUE(g_exitCodes.empty());
}

TEST_F(ErrorTest, AbortOnAllErrorsMakesEveryReportFatal)
{
    g_Error.abortOnAllErrors = true;
    ShowError("plain text", false);
    // The report was passed as non-fatal, but the flag takes away the Ignore button. ShowError
    // also keeps its text bare, without the rules and event heading that Error_Report adds.
    EXPECT_EQ(dialog_.offered, std::vector<bool>{false});
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_QUIT);
    EXPECT_STREQ(Error_LastText(), "plain text");
}

TEST_F(ErrorTest, MessageDependsOnTheKindOfEventBeingRun)
{
    struct Case
    {
        int eventType;
        int eventNumber;
        int shaderStage;
        std::string message;
    };
    // The type selects the wording and the number fills it in: 100000 with 30 is time step 30, 2
    // with 4 is alarm 4. Type -1 uses the shader stage instead, and reads FATAL although the
    // report is passed as non-fatal.
    const Case cases[] = {
        {100000, 30, 0, "ERROR in\naction number 1\nat time step30\nof time line <undefined>:\n\n\nmsg"},
        {-1, 0, 0, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nmsg\n"},
        {-1, 0, 1, "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nmsg\n"},
        {2, 4, 0, "ERROR in\naction number 1\nof Alarm Event for alarm 4\nfor object <undefined>:\n\n\nmsg"},
        {42, 0, 0, "ERROR in\naction number 1\nof <Unknown Event>\nfor object <undefined>:\n\n\nmsg"},
        {5, 37, 0,
         "ERROR in\naction number 1\nof Keyboard Event for <Left> Key\nfor object <undefined>:\n\n\nmsg"},
        {6, 53, 0,
         "ERROR in\naction number 1\nof Mouse Event for Glob Left Pressed\nfor object <undefined>:\n\n\nmsg"},
        {7, 4, 0, "ERROR in\naction number 1\nof Other Event: Room Start\nfor object <undefined>:\n\n\nmsg"},
    };
    g_ShaderError.name = "sh_glow";
    for (const Case& c : cases)
    {
        Error_ResetState();
        dialog_.presses = {ERRORDLG_IGNORE};
        g_CurrentEventType = c.eventType;
        g_CurrentEventNumber = c.eventNumber;
        g_ShaderError.errorStage = c.shaderStage;
        Error_Report("msg", false);
        EXPECT_EQ(Error_LastText(), kHashRule + c.message + "\n" + kHashRule + kDashRule) << c.eventType;
    }
    // The fixture does not reset the shader context, so this test has to.
    g_ShaderError = ShaderErrorContext{};
}

TEST_F(ErrorTest, OverlongTextsAreCut)
{
    const std::string longText(5000, 'x');
    // The formatted message is cut to 1023 characters: a run of 1023 followed by a line break is
    // found, a run of 1024 is not.
    Error_Raise("%s", longText.c_str());
    const std::string report = Error_LastText();
    EXPECT_NE(report.find(std::string(1023, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(report.find(std::string(1024, 'x')), std::string::npos);

    // The fatal raise above left the state aborting, which would swallow the next report.
    Error_ResetState();
    dialog_.presses = {ERRORDLG_IGNORE};
    const std::string huge(40000, 'y');
    Error_Report(huge.c_str(), false);
    // The message part keeps 32767 bytes; the rules and its line break come on top.
    EXPECT_EQ(std::string(Error_LastText()).size(), 32767u + 1 + 3 * 93);
}

TEST(ErrStreamConsole, CollectsFormattedAndVerbatimText)
{
    TErrStreamConsole console;
    console.Output("%d-%s|", 4, "x");
    console.Append("%s%n");
    console.Output("%s", std::string(20000, 'z').c_str());
    EXPECT_EQ(console.Text().substr(0, 8), "4-x|%s%n");
    // The first two calls give 4 + 4 = 8 bytes. The 20000 characters are cut to one less than the
    // scratch size, a limit on a single Output call and not on the collected text.
    EXPECT_EQ(console.Text().size(), 8u + TErrStreamConsole::kScratchSize - 1);
}

TEST(ErrorDeathTest, FatalRaiseEndsTheProcessWithExitCodeOne)
{
    // The threadsafe style runs the test binary anew for the child, where no exit hook is
    // installed, so the raise really ends the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform_SetHeadless(true);
            Error_Raise("Out of range %d", 3);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
