#include "runner/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Console.h"
#include "lib/SaveArea.h"
#include "platform/EnvironmentValue.h"
#include "platform/ErrorDialog.h"
#include "platform/MessageBox.h"
#include "runner/InputBuiltins.h"
#include "runner/InputState.h"
#include "runner/Window.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"

namespace
{

TEST(ErrorFormText, LineBreaksAndTabs)
{
    // ErrorForm_BuildText starts with this rule whatever the input, so each expected text is the
    // rule plus the converted message.
    const std::string rule = "\r\n___________________________________________\r\n";
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Three line feeds show the pairing: the first two become one CR LF and the third becomes
    // another, which gives two. A lone line feed at the end still becomes a full CR LF.
    const Case cases[] = {
        {"one\n\ntwo", "one\r\ntwo"},                                // a pair of breaks is one break
        {"one\r\n\r\ntwo", "one\r\n\r\ntwo"},                        // two CR LF pairs keep the empty line
        {"one\n\n\ntwo", "one\r\n\r\ntwo"},   {"a\tb", "a       b"}, // a tab is seven blanks
        {"last line\n", "last line\r\n"},     {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ErrorForm_BuildText(c.text), rule + c.expected) << c.text;
    }
    EXPECT_EQ(ErrorForm_BuildText(nullptr), rule);
}

TEST(ErrorFormText, ManyTabsDoNotOverrunTheText)
{
    const std::string tabs(1000, '\t');
    // The rule is 47 characters (43 underscores and two CR LF pairs), and 1000 tabs grow to 7000
    // blanks.
    EXPECT_EQ(ErrorForm_BuildText(tabs.c_str()).size(), 47u + 7000u);
}

// Stands in for the real dialog: it stores the text and the ignore flag it was given and returns
// whatever answer the test has set.
class RecordingDialog : public ErrorDialogProvider
{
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
    // The same call now has to return false, because only the dialog's answer has changed from
    // abort to ignore.
    dialog.answer = ERRORDLG_IGNORE;
    EXPECT_FALSE(ShowErrorForm("bad", true));
    // Unregister the provider while it still exists; it lives on this function's stack.
    ErrorDialog_SetProvider(nullptr);
}

// ---- the modal dialogs ----

class ModalDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The dialogs take their title from the window caption, so a distinctive one shows that it
        // was passed on.
        g_Window.caption = "Pale Caption";
        // Allowed names left by an earlier dialog would upset the checks for null lists.
        SaveArea_Reset();
    }
    void TearDown() override
    {
        g_Window.caption.clear();
        SaveArea_Reset();
    }

    static DialogAnswer Ok(const char* text) { return DialogAnswer{DialogOutcome::Ok, text, {}}; }
    static DialogAnswer Cancel() { return DialogAnswer{DialogOutcome::Cancel, {}, {}}; }

    // Captures the runner's log for the life of each test; some dialogs can be told apart only by
    // the line they log.
    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(ModalDialogTest, TextAndNumberQuestions)
{
    struct Case
    {
        const char* builtIn;
        DialogAnswer answer;
        HeldValue expected; // undefined: the result is left as the caller made it
    };
    // Number answers are read as far as they make sense: " -2.5e1x" skips the blank, takes the
    // exponent and stops at x, giving -25, while "abc" gives 0. Cancelling differs by built-in:
    // get_integer leaves the result untouched, get_string sets it to an empty string.
    const Case cases[] = {
        {"get_integer", Ok("12abc"), 12},     {"get_integer", Ok("abc"), 0},
        {"get_integer", Ok(" -2.5e1x"), -25}, {"get_integer", Cancel(), HeldValue()},
        {"get_string", Ok("typed"), "typed"}, {"get_string", Cancel(), ""},
    };
    for (const Case& c : cases)
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(c.answer);
        // Starts out undefined and is passed in by the test, so a built-in that writes no result
        // can be recognised afterwards.
        HeldValue result;
        RunBuiltIn(std::string(c.builtIn) == "get_integer" ? F_GetInteger : F_GetString,
                   {"how #many", "one#two"}, result);
        ASSERT_EQ(dialogs.Shown().size(), 1u) << c.builtIn;
        const PlatformDialog& shown = dialogs.Shown()[0];
        EXPECT_EQ(shown.kind, DialogKind::Input);
        EXPECT_EQ(shown.title, "Pale Caption");
        EXPECT_EQ(shown.text, "how #many");       // the prompt keeps its '#'
        EXPECT_EQ(shown.defaultText, "one\rtwo"); // the default shows a line break there
        // The kinds must agree before a value is read, since the checks below pick their accessor
        // by the expected kind.
        ASSERT_EQ(result.Kind(), c.expected.Kind()) << c.builtIn << " " << c.answer.text;
        if (c.expected.Kind() == VALUE_KIND_REAL)
        {
            EXPECT_EQ(result.Real(), c.expected.Real()) << c.answer.text;
        }
        if (c.expected.Kind() == VALUE_KIND_STRING)
        {
            EXPECT_EQ(result.Text(), c.expected.Text()) << c.answer.text;
        }
    }
}

TEST_F(ModalDialogTest, MessagesShowTheTextFormWithLineBreaks)
{
    struct Case
    {
        HeldValue value;
        const char* shown;
    };
    // A fractional number is shown with two decimals and a whole one with none. A bare '#' becomes
    // a carriage return, whereas a backslash before it keeps the '#' and is itself dropped.
    const Case cases[] = {{3.5, "3.50"}, {3, "3"}, {"two#lines", "two\rlines"}, {"kept \\#", "kept #"}};
    for (const Case& c : cases)
    {
        ScriptedMessageBoxes boxes;
        CallBuiltIn(F_ShowMessage, {c.value});
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, c.shown);
    }
}

TEST_F(ModalDialogTest, QuestionsAnswerYesAsOne)
{
    for (MessageBoxAnswer pressed : {MessageBoxAnswer::Yes, MessageBoxAnswer::No})
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(pressed);
        const bool yes = pressed == MessageBoxAnswer::Yes;
        EXPECT_EQ(CallBuiltIn(F_ShowQuestion, {"sure?#really"}).Real(), yes ? 1.0 : 0.0);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "sure?\rreally");
        EXPECT_EQ(boxes.Boxes()[0].title, "Pale Caption");
        EXPECT_EQ(boxes.Boxes()[0].buttons, MessageBoxButtons::YesNo);
        // The log names the buttons as OK and cancel although the box offers yes and no: yes is
        // logged as IDOK, no as IDCANCEL.
        EXPECT_NE(log_.text.find(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n"),
                  std::string::npos);
    }
}

// Keys pressed for a dialog never reach the game.
TEST_F(ModalDialogTest, DialogsClearTheInput)
{
    const BuiltInRoutine routines[] = {F_ShowMessage, F_ShowQuestion, F_GetString, F_GetInteger};
    for (BuiltInRoutine routine : routines)
    {
        // Every routine gets a fresh key press, because the dialog before it has already cleared
        // the last one.
        Input_ResetState();
        IO_Update(); // the first update after a reset only takes the state in
        IO_KeyDownMessage('K', 0, false);
        IO_Update();
        // Without this check the test could pass simply because the key was never registered as
        // held.
        ASSERT_TRUE(Keyboard_Check('K'));
        CallBuiltIn(routine, {"text", ""});
        EXPECT_FALSE(Keyboard_Check('K'));
    }
    Input_ResetState();
}

// No provider, and no display: nothing is shown and the dialog counts as cancelled.
TEST_F(ModalDialogTest, WithoutADialogProgramTheAnswerIsCancel)
{
    // A cancelled get_integer must leave the caller's value alone, so the 7 has to survive; the
    // two string built-ins answer an empty string instead.
    HeldValue preset(7);
    RunBuiltIn(F_GetInteger, {"n", 1}, preset);
    EXPECT_EQ(preset.Real(), 7);
    EXPECT_EQ(CallBuiltIn(F_GetString, {"s", "d"}).Text(), "");
    EXPECT_EQ(CallBuiltIn(F_GetOpenFilename, {"All|*.*", ""}).Text(), "");
    // One line for each of the three calls above, with nothing else logged.
    EXPECT_EQ(log_.lines.size(), 3u);
    for (const std::string& line : log_.lines)
        EXPECT_NE(line.find("answered as cancelled"), std::string::npos) << line;
}

TEST(DialogDefaultExtension, FirstPatternAfterTheFirstBar)
{
    struct Case
    {
        const char* filter;
        const char* extension;
    };
    // Only the first pattern counts, so "*.lvl;*.old" gives "lvl". A wildcard extension, a filter
    // without a bar, a part that is no pattern, and null all give an empty string.
    const Case cases[] = {
        {"Text|*.txt|All|*.*", "txt"},
        {"Levels|*.lvl;*.old", "lvl"},
        {"All|*.*", ""},
        {"No patterns", ""},
        {"Odd|name", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog_DefaultExtension(c.filter), c.extension) << (c.filter ? c.filter : "null");
}

TEST_F(ModalDialogTest, FileDialogsAnswerThePathAndAllowIt)
{
    // Remembered so that each case can show that the dialog left the working directory as it was.
    const std::string folder = std::filesystem::current_path().string();
    struct Case
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
        DialogAnswer answer;
        const char* expected;
        DialogKind kind;
    };
    // A save path without an extension gains the filter's first one: "/p/level" becomes
    // "/p/level.lvl". "/p/level.txt" keeps its own, and an open path such as "/p/y" is never
    // extended. The escaped bytes are UTF-8 and must come back unchanged.
    const Case cases[] = {
        {F_GetOpenFilename,
         {"Text|*.txt", "a.txt"},
         Ok("/p/\xC3\xA9t\xC3\xA9.txt"),
         "/p/\xC3\xA9t\xC3\xA9.txt",
         DialogKind::OpenFile},
        {F_GetSaveFilename,
         {"Level|*.lvl|All|*.*", "mine"},
         Ok("/p/level"),
         "/p/level.lvl",
         DialogKind::SaveFile},
        {F_GetSaveFilename, {"Level|*.lvl", ""}, Ok("/p/level.txt"), "/p/level.txt", DialogKind::SaveFile},
        {F_GetSaveFilenameExt, {"Level|*.lvl", "x", "/start", "Save it"}, Cancel(), "", DialogKind::SaveFile},
        {F_GetOpenFilenameExt, {"", "x", "/start", "Open it"}, Ok("/p/y"), "/p/y", DialogKind::OpenFile},
    };
    for (const Case& c : cases)
    {
        // Empties both lists for each case; otherwise a name allowed by the previous case would
        // still be found.
        SaveArea_Reset();
        ScriptedDialogs dialogs;
        dialogs.Answer(c.answer);
        EXPECT_EQ(CallBuiltIn(c.routine, c.args).Text(), c.expected);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, c.kind);
        EXPECT_EQ(dialogs.Shown()[0].filter, c.args[0].Text());
        EXPECT_EQ(dialogs.Shown()[0].defaultText, c.args[1].Text());
        // Only the Ext built-ins take four arguments, the third being the start folder.
        if (c.args.size() == 4)
        {
            EXPECT_EQ(dialogs.Shown()[0].folder, "/start");
        }
        const bool save = c.kind == DialogKind::SaveFile;
        // Choosing a file grants just the access the dialog was for: saving adds the path to the
        // write list, opening adds it to the read list, and the other list stays empty. Cancelling
        // adds to neither.
        const AllowedName* list = save ? g_WriteAllowedNames : g_ReadAllowedNames;
        if (c.expected[0] == '\0')
        {
            EXPECT_EQ(g_ReadAllowedNames, nullptr);
            EXPECT_EQ(g_WriteAllowedNames, nullptr);
        }
        else
        {
            ASSERT_NE(list, nullptr) << c.expected;
            // The allowed name is the final path, after any extension has been added, so it
            // matches what the game receives.
            EXPECT_STREQ(list->name, c.expected);
            EXPECT_EQ((save ? g_ReadAllowedNames : g_WriteAllowedNames), nullptr);
        }
        EXPECT_EQ(std::filesystem::current_path().string(), folder);
    }
}

// The dialog programs, played by a stand-in that notes its arguments.
class DialogProgramTest : public ModalDialogTest
{
  protected:
    void SetUp() override
    {
        ModalDialogTest::SetUp();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qb_dialog_program_XXXXXX";
        folder_ = mkdtemp(pattern);
        logName_ = folder_ + "/arguments";
        PlatformDialog_SetProvider(&program_);
    }
    void TearDown() override
    {
        // Unregister first: program_ is a member and is destroyed along with the fixture.
        PlatformDialog_SetProvider(nullptr);
        std::filesystem::remove_all(folder_);
        ModalDialogTest::TearDown();
    }

    // Every run's arguments, one list per run.
    std::vector<std::vector<std::string>> Runs() const
    {
        // The log holds one argument per line, with "--end--" closing each run. Each marker opens
        // a new list, so the list after the last marker is always left over and is dropped at the
        // end. With no log file the result is empty.
        std::vector<std::vector<std::string>> runs(1);
        std::ifstream file(logName_);
        for (std::string line; std::getline(file, line);)
        {
            if (line == "--end--")
                runs.emplace_back();
            else
                runs.back().push_back(line);
        }
        runs.pop_back();
        return runs;
    }

    std::string folder_;
    std::string logName_;
    ProgramDialogs program_{QB_FAKE_DIALOG_PROGRAM};
};

TEST_F(DialogProgramTest, SaveDialogArgumentsAndTheAddedExtension)
{
    EnvironmentValue log("FAKE_DIALOG_LOG", logName_.c_str());
    EnvironmentValue answer("FAKE_DIALOG_ANSWER", "/p/-level\n");
    EXPECT_EQ(
        CallBuiltIn(F_GetSaveFilenameExt, {"Level|*.lvl;*.lv|All|*.*", "-mine", "/start", "Save"}).Text(),
        "/p/-level.lvl");
    // The folder and the name are joined behind "--filename=", so a name that starts with a dash
    // can't be taken for an option. Semicolons between patterns become blanks. The answer
    // "/p/-level" loses its line feed and then gains ".lvl" from the first pattern.
    const std::vector<std::vector<std::string>> expected = {
        {"--file-selection", "--save", "--confirm-overwrite", "--filename=/start/-mine",
         "--file-filter=Level | *.lvl *.lv", "--file-filter=All | *.*", "--title=Save"}};
    EXPECT_EQ(Runs(), expected);
}

TEST_F(DialogProgramTest, InputArgumentsAndAnswers)
{
    EnvironmentValue log("FAKE_DIALOG_LOG", logName_.c_str());
    struct Case
    {
        const char* answer;
        const char* status;
        HeldValue expected;
    };
    // The exit status decides: with 0 the text is taken minus its final line feed, while 1 and 5
    // give an empty string, even when the program printed "typed".
    const Case cases[] = {{"42\n", "0", "42"}, {"-x", "0", "-x"}, {"typed\n", "1", ""}, {"", "5", ""}};
    for (const Case& c : cases)
    {
        EnvironmentValue answer("FAKE_DIALOG_ANSWER", c.answer);
        EnvironmentValue status("FAKE_DIALOG_STATUS", c.status);
        EXPECT_EQ(CallBuiltIn(F_GetString, {"--prompt", "-d#e"}).Text(), c.expected.Text()) << c.answer;
    }
    // Prompt and default text follow an equals sign, so their leading dashes stay plain text. The
    // '#' in the default reaches the program as a backslash and an n, two characters.
    const std::vector<std::string> arguments = {"--entry", "--text=--prompt", "--entry-text=-d\\ne",
                                                "--title=Pale Caption"};
    // The arguments don't depend on the answer, so all four runs must have logged the same list.
    EXPECT_EQ(Runs(), std::vector<std::vector<std::string>>(4, arguments));
}

TEST_F(DialogProgramTest, LongAnswersAreCut)
{
    // Longer than kDialogAnswerLimit, so what comes back is exactly that many characters.
    const std::string typed(20000, 'a');
    EnvironmentValue answer("FAKE_DIALOG_ANSWER", typed.c_str());
    EXPECT_EQ(CallBuiltIn(F_GetString, {"p", ""}).Text().size(), kDialogAnswerLimit);
}

// The loader asks for the game file when it has no data path.
TEST_F(ModalDialogTest, GameFilePickerKeepsUtf8Paths)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(Ok("/games/\xE6\x97\xA5\xE6\x9C\xAC.win"));
    EXPECT_EQ(Dialog_OpenGameFile(), "/games/\xE6\x97\xA5\xE6\x9C\xAC.win");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(dialogs.Shown()[0].filter, "All Files (*.*)|*.*");
    // Only one answer was scripted, so the second request finds none left and yields an empty
    // path.
    EXPECT_EQ(Dialog_OpenGameFile(), ""); // cancelled
}

} // namespace
