#include "runner/Dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ErrorDialog.h"

namespace
{

TEST(ErrorFormText, LineBreaksAndTabs)
{
    const std::string rule = "\r\n___________________________________________\r\n";
    struct Case
    {
        const char* text;
        const char* expected;
    };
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
    EXPECT_EQ(ErrorForm_BuildText(tabs.c_str()).size(), 47u + 7000u);
}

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
    dialog.answer = ERRORDLG_IGNORE;
    EXPECT_FALSE(ShowErrorForm("bad", true));
    ErrorDialog_SetProvider(nullptr);
}

} // namespace
