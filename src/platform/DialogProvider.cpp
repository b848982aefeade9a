/*
 * Turns a dialog request into command lines for zenity or kdialog, runs them and reads the answer
 * back from their output. PlatformDialog_Run and PlatformDialog_Open pick a provider on each call:
 * the one in g_Provider first, else one built round the program found. ProgramDialogs builds the
 * argument vectors and gives them to a ProgramDialog, whose Poll goes from one program run to the
 * next and joins their output until Finish splits it into the answer. ScriptedDialogs takes the
 * provider's place and answers from a queue.
 */
#include "platform/DialogProvider.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/Headless.h"
#include "platform/Process.h"

namespace
{

// Not owned: whoever sets it must keep the provider alive until it is replaced or cleared. Null
// leaves the choice to NormalProvider.
DialogProvider* g_Provider = nullptr;

// The runner breaks lines with CR; the dialog programs break them at LF.
std::string ProgramText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A CR before an LF is dropped, as the LF is copied on its own turn, so "a\r\nb\rc"
        // becomes three lines and not four.
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            out += '\n';
    }
    return out;
}

// The filter's (description, pattern) pairs; a description without a pattern is dropped.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < filter.size())
    {
        // Empty parts between two bars are kept, so descriptions and patterns stay in step; a
        // final bar adds no part.
        size_t end = filter.find('|', start);
        if (end == std::string::npos) end = filter.size();
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        // Patterns are parted by ';' in the filter but by spaces for both programs:
        // "Text|*.txt;*.md" gives ("Text", "*.txt *.md").
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        pairs.emplace_back(parts[i], patterns);
    }
    return pairs;
}

// A slash is added only when the folder lacks one: "/tmp" and "a.txt" give "/tmp/a.txt". With an
// empty name the result ends in the slash.
std::string StartPath(const PlatformDialog& dialog)
{
    if (dialog.folder.empty()) return dialog.defaultText;
    const bool separated = dialog.folder.back() == '/';
    return dialog.folder + (separated ? "" : "/") + dialog.defaultText;
}

void AddTitle(std::vector<std::string>& command, const std::string& title)
{
    if (!title.empty()) command.push_back("--title=" + ProgramText(title));
}

std::vector<std::vector<std::string>> ZenityCommands(const std::string& program, const PlatformDialog& dialog)
{
    std::vector<std::string> command = {program};
    switch (dialog.kind)
    {
    case DialogKind::Input:
        command.insert(command.end(), {"--entry", "--text=" + ProgramText(dialog.text),
                                       "--entry-text=" + ProgramText(dialog.defaultText)});
        break;
    case DialogKind::Question:
    case DialogKind::Message:
        command.push_back(dialog.kind == DialogKind::Question ? "--question" : "--info");
        // Without this, zenity would read characters such as '<' and '&' in the text as Pango
        // markup.
        command.push_back("--no-markup");
        command.push_back("--text=" + ProgramText(dialog.text));
        break;
    case DialogKind::Login:
        // The user name and the password come back on two lines.
        command.insert(command.end(), {"--forms", "--text=Login", "--add-entry=Username",
                                       "--add-password=Password", "--separator=\n"});
        break;
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
        command.push_back("--file-selection");
        if (dialog.kind == DialogKind::SaveFile)
            command.insert(command.end(), {"--save", "--confirm-overwrite"});
        if (const std::string start = StartPath(dialog); !start.empty())
            command.push_back("--filename=" + start);
        for (const auto& [description, patterns] : FilterPairs(dialog.filter))
            command.push_back("--file-filter=" + description + " | " + patterns);
        break;
    }
    AddTitle(command, dialog.title);
    return {command};
}

// kdialog reads some texts as positional arguments; they follow "--", so
// none of them can be read as an option. Its file dialogs take no value of
// their own: the start path and the filter are both positional.
std::vector<std::vector<std::string>> KdialogCommands(const std::string& program,
                                                      const PlatformDialog& dialog)
{
    std::vector<std::string> command = {program};
    AddTitle(command, dialog.title);
    switch (dialog.kind)
    {
    case DialogKind::Input:
        command.insert(command.end(),
                       {"--inputbox=" + ProgramText(dialog.text), "--", ProgramText(dialog.defaultText)});
        return {command};
    case DialogKind::Question:
        command.push_back("--yesno=" + ProgramText(dialog.text));
        return {command};
    case DialogKind::Message:
        command.push_back("--msgbox=" + ProgramText(dialog.text));
        return {command};
    case DialogKind::Login:
    {
        // No login form: the user name, then the password, each on its own.
        std::vector<std::string> password = command;
        command.insert(command.end(), {"--inputbox=Username", "--", ProgramText(dialog.defaultText)});
        // The copy was taken before the user name options went in, so this run has just the
        // program, the title and its own option.
        password.push_back("--password=Password");
        return {command, password};
    }
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
    {
        const bool save = dialog.kind == DialogKind::SaveFile;
        std::string filter;
        // Each line has the patterns first, then the description, the reverse of the pair: "*.txt
        // *.md|Text", with a line feed between filters.
        for (const auto& [description, patterns] : FilterPairs(dialog.filter))
            filter += (filter.empty() ? "" : "\n") + patterns + "|" + description;
        command.insert(command.end(),
                       {save ? "--getsavefilename" : "--getopenfilename", "--", StartPath(dialog), filter});
        return {command};
    }
    }
    return {command};
}

// Takes off one line feed at most, the one that ends the program's output. A login with an empty
// password gives "bob\n\n"; the "bob\n" left still has the feed that parts the two fields.
std::string WithoutFinalLineFeed(std::string text)
{
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// One dialog program run after another (kdialog's login takes two); any
// run that does not end with status 0 answers Cancel.
class ProgramDialog : public OpenDialog
{
  public:
    ProgramDialog(DialogKind kind, std::vector<std::vector<std::string>> commands)
        : kind_(kind), commands_(std::move(commands))
    {
        StartNext();
    }

    bool Poll(DialogAnswer* answer) override
    {
        if (program_ == nullptr) return Finish(answer, DialogOutcome::Cancel);
        if (!program_->Poll()) return false;
        // A non-zero status ends the whole dialog, so a cancelled user name never leads to the
        // password prompt.
        if (program_->ExitCode() != 0) return Finish(answer, DialogOutcome::Cancel);
        // StartNext has already moved next_ on, so it is 1 while the first program's output is
        // added. For a login in two runs, "bob\n" and "pw\n" become "bob\npw", the same form as
        // zenity's single run.
        output_ += (next_ == 1 ? "" : "\n") + WithoutFinalLineFeed(program_->Output());
        if (next_ == commands_.size()) return Finish(answer, DialogOutcome::Ok);
        StartNext();
        return false;
    }

  private:
    // Always returns true, so Poll can return its result directly. The answer is reset first, so a
    // Cancel carries no text from the caller's earlier use or from runs already finished.
    bool Finish(DialogAnswer* answer, DialogOutcome outcome)
    {
        *answer = DialogAnswer{};
        answer->outcome = outcome;
        if (outcome != DialogOutcome::Ok) return true;
        std::string text = output_.substr(0, kDialogAnswerLimit);
        if (kind_ == DialogKind::Login)
        {
            // Only the first line feed divides; with none, the whole text is the user name and the
            // password stays empty.
            const size_t end = text.find('\n');
            answer->text = text.substr(0, end);
            if (end != std::string::npos) answer->password = text.substr(end + 1);
        }
        else
        {
            answer->text = std::move(text);
        }
        return true;
    }

    // A program that cannot be started leaves none, which answers Cancel.
    void StartNext()
    {
        program_ = std::make_unique<CapturedProgram>();
        if (!program_->Start(commands_[next_++], kDialogAnswerLimit)) program_.reset();
    }

    DialogKind kind_;
    std::vector<std::vector<std::string>> commands_;
    size_t next_ = 0;
    std::unique_ptr<CapturedProgram> program_;
    std::string output_;
};

// Keeps no answer of its own: several open dialogs draw on one queue, and whichever polls first
// takes the front answer. The owner must outlive it.
class ScriptedOpenDialog : public OpenDialog
{
  public:
    explicit ScriptedOpenDialog(ScriptedDialogs* owner) : owner_(owner) {}
    bool Poll(DialogAnswer* answer) override { return owner_->TakeAnswer(answer); }

  private:
    ScriptedDialogs* owner_;
};

// The provider of a run with nobody to show a dialog to, or no program to show it.
DialogProvider* NormalProvider()
{
    if (Platform_IsHeadless() || !Platform_HasDisplay()) return nullptr;
    // Static so the returned pointer outlives the call. The program is still looked up each time,
    // and the provider is rebuilt when its path differs; a dialog already open holds its own
    // command list and is unaffected.
    static std::string found;
    static std::unique_ptr<ProgramDialogs> provider;
    std::string program = Platform_FindProgram("zenity");
    if (program.empty()) program = Platform_FindProgram("kdialog");
    if (program.empty()) return nullptr;
    if (program != found || provider == nullptr)
    {
        found = program;
        provider = std::make_unique<ProgramDialogs>(program);
    }
    return provider.get();
}

DialogProvider* CurrentProvider()
{
    return g_Provider != nullptr ? g_Provider : NormalProvider();
}

} // namespace

DialogAnswer PlatformDialog_Run(const PlatformDialog& dialog, void (*pump)())
{
    DialogProvider* provider = CurrentProvider();
    if (provider == nullptr) return DialogAnswer{DialogOutcome::NotShown, {}, {}};
    return provider->RunModal(dialog, pump);
}

std::unique_ptr<OpenDialog> PlatformDialog_Open(const PlatformDialog& dialog)
{
    DialogProvider* provider = CurrentProvider();
    return provider != nullptr ? provider->Open(dialog) : nullptr;
}

void PlatformDialog_SetProvider(DialogProvider* provider)
{
    g_Provider = provider;
}

ProgramDialogs::ProgramDialogs(std::string program) : program_(std::move(program))
{
    const size_t slash = program_.rfind('/');
    kdialog_ = program_.substr(slash == std::string::npos ? 0 : slash + 1) == "kdialog";
}

std::vector<std::vector<std::string>> ProgramDialogs::Commands(const PlatformDialog& dialog) const
{
    return kdialog_ ? KdialogCommands(program_, dialog) : ZenityCommands(program_, dialog);
}

DialogAnswer ProgramDialogs::RunModal(const PlatformDialog& dialog, void (*pump)())
{
    ProgramDialog open(dialog.kind, Commands(dialog));
    DialogAnswer answer;
    // Polls before the first wait, so a dialog whose program could not start returns Cancel
    // without a pump or a sleep.
    while (!open.Poll(&answer))
    {
        if (pump != nullptr) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return answer;
}

std::unique_ptr<OpenDialog> ProgramDialogs::Open(const PlatformDialog& dialog)
{
    return std::make_unique<ProgramDialog>(dialog.kind, Commands(dialog));
}

ScriptedDialogs::ScriptedDialogs()
{
    PlatformDialog_SetProvider(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    PlatformDialog_SetProvider(nullptr);
}

DialogAnswer ScriptedDialogs::RunModal(const PlatformDialog& dialog, void (*)())
{
    shown_.push_back(dialog);
    DialogAnswer answer;
    if (!TakeAnswer(&answer)) answer.outcome = DialogOutcome::Cancel;
    return answer;
}

std::unique_ptr<OpenDialog> ScriptedDialogs::Open(const PlatformDialog& dialog)
{
    shown_.push_back(dialog);
    return std::make_unique<ScriptedOpenDialog>(this);
}

// Leaves the answer untouched when the queue is empty, so an open dialog can simply be polled
// again.
bool ScriptedDialogs::TakeAnswer(DialogAnswer* answer)
{
    if (answers_.empty()) return false;
    *answer = std::move(answers_.front());
    answers_.pop_front();
    return true;
}
