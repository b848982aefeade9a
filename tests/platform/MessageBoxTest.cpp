/*
 * Checks where Platform_ShowMessageBox gets its answer from. A ScriptedMessageBoxes object, while
 * it lives, records the requests and answers them from its queue, and it takes precedence over
 * headless mode. Without one, a box that cannot be seen is answered at once with the default for
 * its button set, and its title and text go to standard error. The headless switch is
 * process-wide, so the tests that set it also clear it.
 */
#include "platform/MessageBox.h"

#include "platform/EnvironmentValue.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

TEST(MessageBox, ScriptedAnswersComeInOrderThenTheDefault)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(MessageBoxAnswer::No);
    boxes.Answer(MessageBoxAnswer::Cancel);

    MessageBoxRequest question{"Save?", "Game", MessageBoxButtons::YesNoCancel, MessageBoxIcon::Question,
                               true};
    EXPECT_EQ(Platform_ShowMessageBox(question), MessageBoxAnswer::No);
    EXPECT_EQ(Platform_ShowMessageBox(question), MessageBoxAnswer::Cancel);
    // The queue is empty by now, so the third box gets the default of YesNoCancel, which is Yes.
    EXPECT_EQ(Platform_ShowMessageBox(question), MessageBoxAnswer::Yes);

    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Save?");
    EXPECT_EQ(boxes.Boxes()[0].title, "Game");
    EXPECT_EQ(boxes.Boxes()[0].buttons, MessageBoxButtons::YesNoCancel);
    EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxIcon::Question);
    EXPECT_TRUE(boxes.Boxes()[0].topmost);
}

TEST(MessageBox, ScriptedProviderAnswersEvenWhenHeadless)
{
    Platform_SetHeadless(true);
    {
        // The inner scope takes the provider away again before the headless switch is cleared.
        ScriptedMessageBoxes boxes;
        boxes.Answer(MessageBoxAnswer::Ignore);
        MessageBoxRequest request{"x", "y", MessageBoxButtons::AbortRetryIgnore, MessageBoxIcon::Error,
                                  false};
        EXPECT_EQ(Platform_ShowMessageBox(request), MessageBoxAnswer::Ignore);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    Platform_SetHeadless(false);
}

TEST(MessageBox, UnseenBoxesAnswerTheirDefaultButtonAtOnce)
{
    struct Case
    {
        MessageBoxButtons buttons;
        MessageBoxAnswer expected;
    };
    // The default is the first button in the name of the set, for example Retry for RetryCancel
    // and Abort for AbortRetryIgnore.
    const Case cases[] = {
        {MessageBoxButtons::Ok, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, MessageBoxAnswer::Ok},
        {MessageBoxButtons::YesNo, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNoCancel, MessageBoxAnswer::Yes},
        {MessageBoxButtons::AbortRetryIgnore, MessageBoxAnswer::Abort},
        {MessageBoxButtons::RetryCancel, MessageBoxAnswer::Retry},
    };
    // Headless with a display named: the switch alone must keep SDL away.
    {
        // Unsetting the driver matters: a "dummy" inherited from the test run would rule out a
        // display by itself, and the headless switch would go untested.
        EnvironmentValue driver("SDL_VIDEODRIVER", nullptr);
        EnvironmentValue display("DISPLAY", ":99");
        Platform_SetHeadless(true);
        for (const Case& c : cases)
        {
            MessageBoxRequest request{"text", "title", c.buttons, MessageBoxIcon::None, false};
            EXPECT_EQ(Platform_ShowMessageBox(request), c.expected);
            // The shown box and the lookup function must agree, as both give the default for a
            // button set.
            EXPECT_EQ(MessageBox_DefaultAnswer(c.buttons), c.expected);
        }
        Platform_SetHeadless(false);
    }

    // Not headless, but nothing to show a box on.
    EnvironmentValue driver("SDL_VIDEODRIVER", "dummy");
    // Makes sure that the missing display, and not the headless switch, is what leads to the
    // default answer below.
    ASSERT_FALSE(Platform_HasDisplay());
    MessageBoxRequest request{"text", "title", MessageBoxButtons::YesNo, MessageBoxIcon::None, false};
    EXPECT_EQ(Platform_ShowMessageBox(request), MessageBoxAnswer::Yes);
}

TEST(MessageBox, UnseenBoxesWriteTheirTitleAndTextToStandardError)
{
    struct Case
    {
        bool headless;
        const char* driver; // SDL_VIDEODRIVER
        const char* title;
        const char* text;
        const char* written;
    };
    // The line is the title, ": ", the text and a line end; an empty title takes its ": " with it.
    // Line breaks inside the text are kept as they are.
    const Case cases[] = {
        {true, nullptr, "Quenbrook", "Unable to find game!!: /x/game.win",
         "Quenbrook: Unable to find game!!: /x/game.win\n"},
        {false, "dummy", "Game", "two\nlines", "Game: two\nlines\n"},
        {true, nullptr, "", "no title", "no title\n"},
    };
    // A display is named for the whole table, so what hides a box is the headless switch in the
    // first and third cases and the dummy driver in the second.
    EnvironmentValue display("DISPLAY", ":99");
    for (const Case& c : cases)
    {
        EnvironmentValue driver("SDL_VIDEODRIVER", c.driver);
        Platform_SetHeadless(c.headless);
        MessageBoxRequest request{c.text, c.title, MessageBoxButtons::Ok, MessageBoxIcon::Error, true};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Platform_ShowMessageBox(request), MessageBoxAnswer::Ok);
        // Reading the text also ends the capture, which must happen before the next case starts
        // another.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.written) << c.text;
        Platform_SetHeadless(false);
    }

    // A box a provider answers was seen: nothing is written.
    ScriptedMessageBoxes boxes;
    Platform_SetHeadless(true);
    ::testing::internal::CaptureStderr();
    Platform_ShowMessageBox(
        MessageBoxRequest{"text", "title", MessageBoxButtons::Ok, MessageBoxIcon::None, false});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    Platform_SetHeadless(false);
}
