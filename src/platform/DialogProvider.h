// Dialogs that ask the player for a text, a login or a file. SDL has no such
// dialogs, so they are shown by an outside dialog program (zenity, else
// kdialog, found on PATH), started from an argument vector with no shell in
// between: every text is an argument of its own, passed as --option=value,
// and a password is never passed at all. Without such a program, or in a
// headless run or one without a display, no dialog is shown and the caller
// hears so (DialogOutcome::NotShown). Tests put a scripted provider in front.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

enum class DialogKind
{
    Input,
    Question,
    Message,
    Login,
    OpenFile,
    SaveFile,
};

struct PlatformDialog
{
    DialogKind kind = DialogKind::Message;
    std::string title;
    std::string text;        // the prompt, question or message
    std::string defaultText; // the input's default, the login's user name, the file dialog's name
    std::string filter;      // file dialogs: description|pattern pairs, '|' between all of them
    std::string folder;      // file dialogs: the folder to start in ("": the program's choice)
};

enum class DialogOutcome
{
    Ok, // OK or Yes
    Cancel,
    NotShown,
};

struct DialogAnswer
{
    DialogOutcome outcome = DialogOutcome::Cancel;
    std::string text;     // the entered text, the chosen path or the login's user name
    std::string password; // the login's password
};

// A dialog on screen while the game goes on.
class OpenDialog
{
  public:
    virtual ~OpenDialog() = default;
    // Never blocks; true once the player has answered, with the answer.
    virtual bool Poll(DialogAnswer* answer) = 0;
};

class DialogProvider
{
  public:
    virtual ~DialogProvider() = default;
    // Shows the dialog and waits for its answer, calling `pump` (when given)
    // while it waits so the window keeps answering.
    virtual DialogAnswer RunModal(const PlatformDialog& dialog, void (*pump)()) = 0;
    // Shows the dialog without waiting; null when it cannot be shown.
    virtual std::unique_ptr<OpenDialog> Open(const PlatformDialog& dialog) = 0;
};

// Answers of a dialog program are cut to this many bytes.
constexpr size_t kDialogAnswerLimit = 8193;

DialogAnswer PlatformDialog_Run(const PlatformDialog& dialog, void (*pump)());
std::unique_ptr<OpenDialog> PlatformDialog_Open(const PlatformDialog& dialog);
// Null puts the normal choice back.
void PlatformDialog_SetProvider(DialogProvider* provider);

// The dialogs of one outside program, chosen by its file name: "kdialog"
// speaks kdialog's options, any other name zenity's.
class ProgramDialogs : public DialogProvider
{
  public:
    explicit ProgramDialogs(std::string program);
    DialogAnswer RunModal(const PlatformDialog& dialog, void (*pump)()) override;
    std::unique_ptr<OpenDialog> Open(const PlatformDialog& dialog) override;

    // The argument vectors of a dialog, one program run each, in order.
    std::vector<std::vector<std::string>> Commands(const PlatformDialog& dialog) const;

  private:
    std::string program_;
    bool kdialog_;
};

// A provider for tests: answers dialogs from a queue and keeps a copy of every
// dialog it was shown. A modal dialog takes the next answer at once (Cancel
// when the queue is empty); an open dialog takes it at its next poll after
// one is queued. Installs itself for its lifetime.
class ScriptedDialogs : public DialogProvider
{
  public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Answer(DialogAnswer answer) { answers_.push_back(std::move(answer)); }
    const std::vector<PlatformDialog>& Shown() const { return shown_; }

    DialogAnswer RunModal(const PlatformDialog& dialog, void (*pump)()) override;
    std::unique_ptr<OpenDialog> Open(const PlatformDialog& dialog) override;
    // The next queued answer, if there is one.
    bool TakeAnswer(DialogAnswer* answer);

  private:
    std::deque<DialogAnswer> answers_;
    std::vector<PlatformDialog> shown_;
};
