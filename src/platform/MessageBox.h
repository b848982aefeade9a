// Message boxes: the runner's modal notes and questions to the player. Shown
// through SDL when a display is there; a headless run, or one without a
// display, never blocks: it writes the box's title and text to standard error
// and answers the box's default button, as does a box SDL fails to show.
// Tests put a scripted answer provider in front of both.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

enum class MessageBoxButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    AbortRetryIgnore,
    RetryCancel,
};

enum class MessageBoxIcon
{
    None,
    Error,
    Warning,
    Information,
    Question,
};

enum class MessageBoxAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Abort,
    Retry,
    Ignore,
};

// Plain texts, not owned: the out-of-memory path shows a box and must not
// allocate to do so.
struct MessageBoxRequest
{
    const char* text = "";
    const char* title = "";
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
    bool topmost = false;
};

// The answer of a box that nobody saw: its first (default) button.
MessageBoxAnswer MessageBox_DefaultAnswer(MessageBoxButtons buttons);

// Shows the box and waits for the answer. The provider, when one is set,
// answers every box (headless or not); otherwise headless or display-less runs
// write the box to standard error and answer the default button at once.
MessageBoxAnswer Platform_ShowMessageBox(const MessageBoxRequest& request);

using MessageBoxProvider = std::function<MessageBoxAnswer(const MessageBoxRequest&)>;
// An empty provider puts the normal behaviour back.
void Platform_SetMessageBoxProvider(MessageBoxProvider provider);

// A provider for tests: answers boxes from a queue (the default button once it
// is empty) and keeps a copy of every box it was shown. Installs itself for its
// lifetime.
class ScriptedMessageBoxes
{
  public:
    struct Shown
    {
        std::string text;
        std::string title;
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
        bool topmost;
    };

    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Answer(MessageBoxAnswer answer) { answers_.push_back(answer); }
    const std::vector<Shown>& Boxes() const { return shown_; }

  private:
    MessageBoxAnswer Respond(const MessageBoxRequest& request);

    std::deque<MessageBoxAnswer> answers_;
    std::vector<Shown> shown_;
};
