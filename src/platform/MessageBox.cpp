/*
 * Answers a message box through the provider if one is set, else on standard error when nobody
 * could see it, else through SDL. kButtonSets ties each button choice to its answers. The numeric
 * value of an answer serves both as the SDL button id and as the index of its label, so a pressed
 * id converts straight back. ScriptedMessageBoxes installs itself as the provider for as long as
 * it lives.
 */
#include "platform/MessageBox.h"

#include "platform/Headless.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <utility>

namespace
{
// Answers stand in display order, and the last one also belongs to Escape. Only the first count
// entries are meaningful; the rest are zero, which reads as Ok.
struct ButtonSet
{
    MessageBoxButtons buttons;
    std::array<MessageBoxAnswer, 3> answers;
    int count;
};

// First answer of each set is the default button (Enter).
constexpr ButtonSet kButtonSets[] = {
    {MessageBoxButtons::Ok, {MessageBoxAnswer::Ok}, 1},
    {MessageBoxButtons::OkCancel, {MessageBoxAnswer::Ok, MessageBoxAnswer::Cancel}, 2},
    {MessageBoxButtons::YesNo, {MessageBoxAnswer::Yes, MessageBoxAnswer::No}, 2},
    {MessageBoxButtons::YesNoCancel,
     {MessageBoxAnswer::Yes, MessageBoxAnswer::No, MessageBoxAnswer::Cancel},
     3},
    {MessageBoxButtons::AbortRetryIgnore,
     {MessageBoxAnswer::Abort, MessageBoxAnswer::Retry, MessageBoxAnswer::Ignore},
     3},
    {MessageBoxButtons::RetryCancel, {MessageBoxAnswer::Retry, MessageBoxAnswer::Cancel}, 2},
};

// Indexed by MessageBoxAnswer, so the order must follow that enum: Retry is 5 and finds "Retry".
constexpr const char* kAnswerLabels[] = {"OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore"};

const ButtonSet& FindButtonSet(MessageBoxButtons buttons)
{
    for (const ButtonSet& set : kButtonSets)
        if (set.buttons == buttons) return set;
    // A value outside the table gets the single OK button.
    return kButtonSets[0];
}

Uint32 SdlIconFlag(MessageBoxIcon icon)
{
    switch (icon)
    {
    case MessageBoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information:
    // SDL has no question icon, so a question shares the information one.
    case MessageBoxIcon::Question:
        return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::None:
        break;
    }
    return 0;
}

// A box nobody can see still tells a person at a terminal what it said, such
// as why the program stopped. No allocation: the out-of-memory path lands here.
void WriteToStandardError(const MessageBoxRequest& request)
{
    if (request.title != nullptr && request.title[0] != '\0')
    {
        std::fputs(request.title, stderr);
        std::fputs(": ", stderr);
    }
    std::fputs(request.text != nullptr ? request.text : "", stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// SDL has no topmost flag: a box without a parent window is shown on top of
// the desktop by the window manager anyway.
MessageBoxAnswer ShowWithSdl(const MessageBoxRequest& request)
{
    const ButtonSet& set = FindButtonSet(request.buttons);
    SDL_MessageBoxButtonData buttons[3] = {};
    for (int i = 0; i < set.count; ++i)
    {
        buttons[i].buttonid = static_cast<int>(set.answers[i]);
        buttons[i].text = kAnswerLabels[static_cast<int>(set.answers[i])];
    }
    buttons[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Or-ed in because with a single button the first is also the last and must keep its Enter
    // flag.
    buttons[set.count - 1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    SDL_MessageBoxData data = {};
    data.flags = SdlIconFlag(request.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.title = request.title;
    data.message = request.text;
    data.numbuttons = set.count;
    data.buttons = buttons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        WriteToStandardError(request);
        return set.answers[0];
    }
    // No button was chosen, so the box counts as answered by its default.
    if (pressed < 0) return set.answers[0];
    return static_cast<MessageBoxAnswer>(pressed);
}

// Built on first use, so a provider can be set even while other globals are being initialised.
MessageBoxProvider& Provider()
{
    static MessageBoxProvider provider;
    return provider;
}
} // namespace

MessageBoxAnswer MessageBox_DefaultAnswer(MessageBoxButtons buttons)
{
    return FindButtonSet(buttons).answers[0];
}

MessageBoxAnswer Platform_ShowMessageBox(const MessageBoxRequest& request)
{
    if (Provider()) return Provider()(request);
    if (Platform_IsHeadless() || !Platform_HasDisplay())
    {
        WriteToStandardError(request);
        return MessageBox_DefaultAnswer(request.buttons);
    }
    return ShowWithSdl(request);
}

void Platform_SetMessageBoxProvider(MessageBoxProvider provider)
{
    Provider() = std::move(provider);
}

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    // The provider holds this object's address, so the object must stay in place until its
    // destructor clears it.
    Platform_SetMessageBoxProvider([this](const MessageBoxRequest& request) { return Respond(request); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    // Clears the provider instead of restoring an earlier one, so two of these should not overlap.
    Platform_SetMessageBoxProvider(nullptr);
}

MessageBoxAnswer ScriptedMessageBoxes::Respond(const MessageBoxRequest& request)
{
    shown_.push_back({request.text, request.title, request.buttons, request.icon, request.topmost});
    if (answers_.empty()) return MessageBox_DefaultAnswer(request.buttons);
    MessageBoxAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}
