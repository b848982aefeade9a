#include "platform/MessageBox.h"

#include "platform/EnvironmentValue.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

TEST(MessageBox, ScriptedAnswersComeInOrderThenTheDefault)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(MessageBoxAnswer::No);
    boxes.Answer(MessageBoxAnswer::Cancel);

    MessageBoxRequest question{"Save?", "Game", MessageBoxButtons::YesNoCancel, MessageBoxIcon::Question, true};
    EXPECT_EQ(Platform_ShowMessageBox(question), MessageBoxAnswer::No);
    EXPECT_EQ(Platform_ShowMessageBox(question), MessageBoxAnswer::Cancel);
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
        ScriptedMessageBoxes boxes;
        boxes.Answer(MessageBoxAnswer::Ignore);
        MessageBoxRequest request{"x", "y", MessageBoxButtons::AbortRetryIgnore, MessageBoxIcon::Error, false};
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
        EnvironmentValue driver("SDL_VIDEODRIVER", nullptr);
        EnvironmentValue display("DISPLAY", ":99");
        Platform_SetHeadless(true);
        for (const Case& c : cases)
        {
            MessageBoxRequest request{"text", "title", c.buttons, MessageBoxIcon::None, false};
            EXPECT_EQ(Platform_ShowMessageBox(request), c.expected);
            EXPECT_EQ(MessageBox_DefaultAnswer(c.buttons), c.expected);
        }
        Platform_SetHeadless(false);
    }

    // Not headless, but nothing to show a box on.
    EnvironmentValue driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_FALSE(Platform_HasDisplay());
    MessageBoxRequest request{"text", "title", MessageBoxButtons::YesNo, MessageBoxIcon::None, false};
    EXPECT_EQ(Platform_ShowMessageBox(request), MessageBoxAnswer::Yes);
}
