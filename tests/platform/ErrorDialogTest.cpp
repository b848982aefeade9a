/*
 * Drives ErrorDialog_Run with a provider that presses buttons from a script, and checks the
 * answer, the texts shown and the clipboard. Abort and an offered Ignore end the run; the other
 * presses tried here make it show the dialog again, so a script has to finish with a closing
 * press. The last test uses no scripted provider and covers the case where no box can open.
 */
#include "platform/ErrorDialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{

// Presses the scripted buttons in order and records what the dialog showed.
class ScriptedDialog : public ErrorDialogProvider
{
  public:
    explicit ScriptedDialog(std::deque<int> presses) : presses_(std::move(presses)) {}
    int Show(const std::string& text, bool ignoreOffered) override
    {
        shown.push_back(text);
        offered.push_back(ignoreOffered);
        // Calling front on an empty deque is undefined, so a script must hold at least as many
        // presses as the run shows dialogs.
        const int button = presses_.front();
        presses_.pop_front();
        return button;
    }
    void SetClipboardText(const std::string& text) override { clipboard.push_back(text); }

    std::vector<std::string> shown;
    std::vector<bool> offered;
    std::vector<std::string> clipboard;

  private:
    std::deque<int> presses_;
};

ErrorFormRecord Form(bool ignoreOffered)
{
    return ErrorFormRecord{"report", true, ignoreOffered};
}

class ErrorDialogTest : public ::testing::Test
{
  protected:
    // The provider is passed as a pointer to a test's local object, so it must not stay set once
    // the test body has ended.
    void TearDown() override { ErrorDialog_SetProvider(nullptr); }
};

TEST_F(ErrorDialogTest, AbortAnswersOneAndIgnoreAnswersZero)
{
    struct Case
    {
        int press;
        int answer;
    };
    for (const Case c : {Case{ERRORDLG_ABORT, 1}, Case{ERRORDLG_IGNORE, 0}})
    {
        ScriptedDialog dialog({c.press});
        ErrorDialog_SetProvider(&dialog);
        ErrorFormRecord form = Form(true);
        EXPECT_EQ(ErrorDialog_Run(form), c.answer);
        EXPECT_EQ(dialog.shown, std::vector<std::string>{"report"});
        EXPECT_EQ(dialog.offered, std::vector<bool>{true});
    }
}

TEST_F(ErrorDialogTest, IgnoreIsNotAnAnswerWhenNotOffered)
{
    ScriptedDialog dialog({ERRORDLG_IGNORE, ERRORDLG_ABORT});
    ErrorDialog_SetProvider(&dialog);
    ErrorFormRecord form = Form(false);
    EXPECT_EQ(ErrorDialog_Run(form), 1);
    // Two entries: the Ignore press was not accepted, so the dialog came up a second time and
    // Abort answered it.
    EXPECT_EQ(dialog.offered, (std::vector<bool>{false, false}));
}

TEST_F(ErrorDialogTest, CopyPutsTheTextOnTheClipboardAndKeepsTheDialogOpen)
{
    ScriptedDialog dialog({ERRORDLG_COPY, ERRORDLG_IGNORE});
    ErrorDialog_SetProvider(&dialog);
    ErrorFormRecord form = Form(true);
    EXPECT_EQ(ErrorDialog_Run(form), 0);
    EXPECT_EQ(dialog.clipboard, std::vector<std::string>{"report"});
    EXPECT_EQ(dialog.shown.size(), 2u);
}

TEST_F(ErrorDialogTest, ClearThenCopyPutsNothingOnTheClipboard)
{
    ScriptedDialog dialog({ERRORDLG_CLEAR, ERRORDLG_COPY, ERRORDLG_ABORT});
    ErrorDialog_SetProvider(&dialog);
    ErrorFormRecord form = Form(true);
    EXPECT_EQ(ErrorDialog_Run(form), 1);
    EXPECT_TRUE(dialog.clipboard.empty());
    EXPECT_FALSE(form.hasText);
    // Clear drops hasText and the dialog then shows a single space. Copy goes by that state, so
    // the space does not reach the clipboard either.
    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"report", " ", " "}));
}

TEST_F(ErrorDialogTest, WithoutADisplayTheRealDialogAnswersAtOnce)
{
    // Tests run with the dummy video driver, so no box can open.
    ErrorFormRecord ignorable = Form(true);
    // With nobody to press a button, the answer follows the form: 0, as for Ignore, if that is
    // offered, otherwise 1, as for Abort.
    EXPECT_EQ(ErrorDialog_Run(ignorable), 0);
    ErrorFormRecord fatal = Form(false);
    EXPECT_EQ(ErrorDialog_Run(fatal), 1);
}

} // namespace
