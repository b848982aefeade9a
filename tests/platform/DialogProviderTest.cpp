/*
 * Checks how a PlatformDialog turns into command lines for zenity or kdialog, and how the output
 * of those programs turns back into a DialogAnswer. The command tests compare argument vectors
 * without starting anything, while the login test really runs a program. The last tests go through
 * PlatformDialog_Run and PlatformDialog_Open, once with a scripted provider answering from a queue
 * and once with no display to show anything on.
 */
#include "platform/DialogProvider.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Commands = std::vector<std::vector<std::string>>;

PlatformDialog Dialog(DialogKind kind, const char* title, const char* text, const char* defaultText,
                      const char* filter = "", const char* folder = "")
{
    return PlatformDialog{kind, title, text, defaultText, filter, folder};
}

// Every text is one argument of its own, an option's value or behind "--";
// line breaks reach the programs as LF.
TEST(ProgramDialogsTest, ArgumentVectors)
{
    struct Case
    {
        const char* program;
        PlatformDialog dialog;
        Commands expected;
    };
    // An empty title adds no title option. A filter string is read as name and pattern pairs, so
    // "Text|*.txt;*.md|Lone" gives one zenity filter and the unpaired "Lone" is dropped. For
    // kdialog each pair is turned round, pattern first, and the pairs are joined by LF; the folder
    // "/f/" and the default "n" become the one start path "/f/n". A kdialog login takes two
    // commands, where zenity asks for both values in one form.
    const Case cases[] = {
        {"/usr/bin/zenity",
         Dialog(DialogKind::Input, "T", "-p\r", "d; rm"),
         {{"/usr/bin/zenity", "--entry", "--text=-p\n", "--entry-text=d; rm", "--title=T"}}},
        {"zenity",
         Dialog(DialogKind::Question, "", "a\r\nb", ""),
         {{"zenity", "--question", "--no-markup", "--text=a\nb"}}},
        {"zenity",
         Dialog(DialogKind::Login, "Login", "", "me"),
         {{"zenity", "--forms", "--text=Login", "--add-entry=Username", "--add-password=Password",
           "--separator=\n", "--title=Login"}}},
        {"zenity",
         Dialog(DialogKind::OpenFile, "", "", "x.txt", "Text|*.txt;*.md|Lone"),
         {{"zenity", "--file-selection", "--filename=x.txt", "--file-filter=Text | *.txt *.md"}}},
        {"/opt/kdialog",
         Dialog(DialogKind::Input, "T", "p", "-d"),
         {{"/opt/kdialog", "--title=T", "--inputbox=p", "--", "-d"}}},
        {"kdialog",
         Dialog(DialogKind::Message, "T", "m\rn", ""),
         {{"kdialog", "--title=T", "--msgbox=m\nn"}}},
        {"kdialog",
         Dialog(DialogKind::Login, "Login", "", "-me"),
         {{"kdialog", "--title=Login", "--inputbox=Username", "--", "-me"},
          {"kdialog", "--title=Login", "--password=Password"}}},
        {"kdialog",
         Dialog(DialogKind::SaveFile, "S", "", "n", "Level|*.lvl|All|*.*", "/f/"),
         {{"kdialog", "--title=S", "--getsavefilename", "--", "/f/n", "*.lvl|Level\n*.*|All"}}},
        {"kdialog",
         Dialog(DialogKind::OpenFile, "", "", "-x", "Text|*.txt"),
         {{"kdialog", "--getopenfilename", "--", "-x", "*.txt|Text"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDialogs(c.program).Commands(c.dialog), c.expected)
            << c.program << " " << c.dialog.text;
}

// Logins through echo standing in for the programs, so each run answers its
// own arguments: zenity's one run gives both lines, kdialog's two runs give
// the user name, then the password.
TEST(ProgramDialogsTest, LoginAnswers)
{
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/qb_dialog_echo_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string kdialog = folder + "/kdialog";
    // The link runs echo under the name kdialog, and that name is what selects kdialog's
    // arguments; /bin/echo under its own name gets zenity's.
    ASSERT_EQ(symlink("/bin/echo", kdialog.c_str()), 0);
    struct Case
    {
        std::string program;
        const char* user;
        const char* password;
    };
    // Echo joins its arguments with spaces. In the zenity run the LF inside "--separator=\n"
    // splits that output: the user name ends at "--separator=" and the password starts with the
    // space echo put before "--title=Login". The line end echo adds is not part of either answer.
    const Case cases[] = {
        {"/bin/echo",
         "--forms --text=Login --add-entry=Username --add-password=Password --separator=", " --title=Login"},
        {kdialog, "--title=Login --inputbox=Username -- -me", "--title=Login --password=Password"},
    };
    for (const Case& c : cases)
    {
        const DialogAnswer answer =
            ProgramDialogs(c.program).RunModal(Dialog(DialogKind::Login, "Login", "", "-me"), nullptr);
        EXPECT_EQ(answer.outcome, DialogOutcome::Ok) << c.program;
        EXPECT_EQ(answer.text, c.user) << c.program;
        EXPECT_EQ(answer.password, c.password) << c.program;
    }
    std::filesystem::remove_all(folder);
}

TEST(ScriptedDialogsTest, AnswersInOrderAndCancelsWhenEmpty)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer{DialogOutcome::Ok, "first", {}});
    EXPECT_EQ(PlatformDialog_Run(Dialog(DialogKind::Input, "", "", ""), nullptr).text, "first");
    // The one scripted answer is used up, and a modal run cannot wait for another, so it cancels.
    EXPECT_EQ(PlatformDialog_Run(Dialog(DialogKind::Input, "", "", ""), nullptr).outcome,
              DialogOutcome::Cancel);
    std::unique_ptr<OpenDialog> open = PlatformDialog_Open(Dialog(DialogKind::Message, "", "", ""));
    DialogAnswer answer;
    // Unlike a modal run, an open dialog with no scripted answer stays open: Poll returns false
    // until one is queued.
    EXPECT_FALSE(open->Poll(&answer));
    dialogs.Answer(DialogAnswer{DialogOutcome::Ok, "later", {}});
    EXPECT_TRUE(open->Poll(&answer));
    EXPECT_EQ(answer.text, "later");
    // Two modal runs and one opened dialog; both ways of showing are recorded.
    EXPECT_EQ(dialogs.Shown().size(), 3u);
}

// No display in the tests: nothing can be shown.
TEST(PlatformDialogTest, WithoutADisplayNothingIsShown)
{
    EXPECT_EQ(PlatformDialog_Run(Dialog(DialogKind::Input, "", "", ""), nullptr).outcome,
              DialogOutcome::NotShown);
    // Opening reports the same failure by returning null, so callers must test the pointer before
    // they poll.
    EXPECT_EQ(PlatformDialog_Open(Dialog(DialogKind::Message, "", "", "")), nullptr);
}

} // namespace
