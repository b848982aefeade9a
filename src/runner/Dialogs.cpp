/*
 * Puts up the runner's modal dialogs and gives scripts their answers. A built-in turns its
 * arguments into text, runs the matching dialog function, stores the answer in its result and
 * finishes with IO_Clear once the dialog has closed. Input and file dialogs pass through
 * Dialog_Run, while message boxes and questions go straight to Platform_ShowMessageBox. File
 * dialogs also register the chosen path before the script receives it. The error form stands
 * apart: it fills g_ErrorForm and leaves the report to a connected debugger if there is one.
 */
#include "runner/Dialogs.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "core/Utf8.h"
#include "core/ValueNumber.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "lib/SaveArea.h"
#include "lib/StringFunctions.h"
#include "platform/ErrorDialog.h"
#include "platform/MessageBox.h"
#include "platform/window/PlatformWindow.h"
#include "runner/InputState.h"
#include "runner/MessagePump.h"
#include "runner/WindowGeometry.h"
#include "vm/DebugLink.h"

// One record for the whole process: each ShowErrorForm overwrites it, and it keeps the last report
// after the dialog has closed.
ErrorFormRecord g_ErrorForm;

int ShowMessageBox(const char* text)
{
    GR_D3D_LeaveFullScreen();
    // Held in a local so that the pointer put into the request stays valid until the box has
    // closed.
    const std::string caption = PlatformWindow_GetTitle();
    MessageBoxRequest request;
    request.text = text != nullptr ? text : "";
    request.title = caption.c_str();
    request.buttons = MessageBoxButtons::Ok;
    request.topmost = true;
    Platform_ShowMessageBox(request);
    return 1; // the only button
}

std::string ErrorForm_BuildText(const char* text)
{
    // The rule is written before the null test, so a null report still gives the heading alone.
    std::string out = "\r\n___________________________________________\r\n";
    if (text == nullptr) return out;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p)
    {
        const char c = *p;
        if (c == '\r' || c == '\n')
        {
            out += line;
            out += "\r\n";
            line.clear();
            // Skips the second character of a pair, so "a\r\nb" gets one break. "a\n\nb" gets one
            // as well, and three line feeds in a row give two. Looking at p[1] is within bounds
            // because *p is not the terminator here.
            if (p[1] == '\r' || p[1] == '\n') ++p;
        }
        else if (c == '\t')
        {
            line.append(7, ' ');
        }
        else
        {
            line += c;
        }
    }
    // The last line gets no break after it; a report that ends in a line break adds nothing here.
    out += line;
    return out;
}

bool ShowErrorForm(const char* text, bool ignoreOffered)
{
    GR_D3D_LeaveFullScreen();
    // The record is filled before the debugger is looked for, so it describes the latest error
    // whichever way the report goes.
    g_ErrorForm.text = ErrorForm_BuildText(text);
    g_ErrorForm.hasText = true;
    g_ErrorForm.ignoreOffered = ignoreOffered;
    if (Debug_IsConnected())
    {
        // The debugger gets the report as it came, without the rule or the changed line breaks.
        // The false that follows means only that Abort was not chosen.
        Debug_HoldForError(text);
        return false;
    }
    return ErrorDialog_Run(g_ErrorForm) == 1;
}

namespace
{

// The file dialogs start from a name of at most this many bytes.
constexpr size_t kFileNameLimit = 259;

// A dialog that holds the main thread keeps a connected debugger serviced.
template <typename Show> auto WithDebuggerServiced(Show show)
{
    // Asked once and remembered, so that start and stop stay paired even if the debugger connects
    // or drops while the dialog is open. The callable must return a value, because its answer is
    // held across the stop.
    const bool connected = Debug_IsConnected();
    if (connected) Debug_StartModalThread();
    auto answer = show();
    if (connected) Debug_StopModalThread();
    return answer;
}

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

bool HasExtension(const std::string& path)
{
    // Only the part after the last slash counts: "/my.games/level" has no extension, though a
    // folder has a dot. A dot anywhere in the name is enough, so ".profile" and "level." both
    // count as having one.
    const size_t slash = path.rfind('/');
    return path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

// Common path of the open and save dialogs; an empty string stands for every outcome that yields
// no file.
std::string RunFileDialog(DialogKind kind, const char* filter, const char* name, const char* folder,
                          const char* title)
{
    PlatformDialog dialog;
    dialog.kind = kind;
    dialog.title = Dialog_CutText(title);
    dialog.filter = Dialog_CutText(filter);
    dialog.defaultText = Dialog_CutText(name, kFileNameLimit);
    dialog.folder = Dialog_CutText(folder);
    const DialogAnswer answer = Dialog_Run(dialog);
    // OK with an empty name is treated like a cancel, so an empty path never joins the allowed
    // names.
    if (answer.outcome != DialogOutcome::Ok || answer.text.empty()) return std::string();
    std::string path = answer.text;
    const bool save = kind == DialogKind::SaveFile;
    // With the filter "Levels (*.lvl)|*.lvl", a chosen "/tmp/one" becomes "/tmp/one.lvl", while
    // "/tmp/one.txt" stays as it is.
    if (save && !HasExtension(path))
    {
        const std::string extension = Dialog_DefaultExtension(filter);
        if (!extension.empty()) path += "." + extension;
    }
    // Must come after the extension is added: the name allowed has to be the very one returned to
    // the script.
    AllowedNames_Add(save ? &g_WriteAllowedNames : &g_ReadAllowedNames, path.c_str(), false);
    return path;
}

void AnswerFileName(ScriptValue& result, const std::string& path)
{
    result.SetString(path.c_str());
    IO_Clear();
}

} // namespace

std::string Dialog_CutText(const char* text, size_t limit)
{
    std::string cut = TextOrEmpty(text);
    if (cut.size() <= limit) return cut;
    // cut[end] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut would split a character, so it moves back to that character's first byte. With limit
    // 4, "abc" followed by a two-byte character is cut to "abc", not to four bytes.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
        --end;
    cut.resize(end);
    return cut;
}

std::string Dialog_ValueText(const ScriptValue& value)
{
    return Math_ValueToShownText(value);
}

void Dialog_LogNotShown()
{
    g_RunnerLog->Output(
        "No dialog could be shown (no zenity or kdialog, or no display): answered as cancelled\n");
}

DialogAnswer Dialog_Run(const PlatformDialog& dialog)
{
    DialogAnswer answer = PlatformDialog_Run(dialog, ProcessMessages);
    if (answer.outcome == DialogOutcome::NotShown)
    {
        Dialog_LogNotShown();
        // Callers therefore never see NotShown and need only compare the outcome with Ok.
        answer = DialogAnswer{};
    }
    return answer;
}

bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* out)
{
    GR_D3D_LeaveFullScreen();
    PlatformDialog dialog;
    dialog.kind = DialogKind::Input;
    dialog.title = Dialog_CutText(caption);
    dialog.text = Dialog_CutText(prompt);
    dialog.defaultText = Dialog_CutText(defaultText);
    const DialogAnswer answer = Dialog_Run(dialog);
    // *out is left untouched here; F_GetString relies on that to answer an empty string.
    if (answer.outcome != DialogOutcome::Ok) return false;
    *out = Dialog_CutText(answer.text.c_str());
    return true;
}

bool Dialog_Question(const char* caption, const char* text)
{
    GR_D3D_LeaveFullScreen();
    MessageBoxRequest request;
    request.text = TextOrEmpty(text);
    request.title = TextOrEmpty(caption);
    request.buttons = MessageBoxButtons::YesNo;
    request.icon = MessageBoxIcon::Question;
    request.topmost = true;
    // Any answer other than Yes counts as no.
    const bool yes = Platform_ShowMessageBox(request) == MessageBoxAnswer::Yes;
    Dialog_LogQuestionAnswer(yes);
    return yes;
}

void Dialog_LogQuestionAnswer(bool yes)
{
    g_RunnerLog->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
}

std::string Dialog_DefaultExtension(const char* filter)
{
    const std::string text = TextOrEmpty(filter);
    // The search starts behind the first bar, so a dot in the description is not taken. "Text
    // (*.txt)|*.txt;*.md" gives "txt", "*.tar.gz" as the pattern gives "tar.gz", and "*.*" yields
    // "*", which is refused below.
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return std::string();
    const size_t dot = text.find('.', bar + 1);
    if (dot == std::string::npos) return std::string();
    const size_t end = text.find_first_of("|;", dot + 1);
    std::string extension =
        text.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
    // A wildcard or a blank is no extension to add.
    if (extension.find_first_of("*? ") != std::string::npos) return std::string();
    return extension;
}

std::string Dialog_OpenFile(const char* filter, const char* name, const char* folder, const char* title)
{
    return RunFileDialog(DialogKind::OpenFile, filter, name, folder, title);
}

std::string Dialog_SaveFile(const char* filter, const char* name, const char* folder, const char* title)
{
    return RunFileDialog(DialogKind::SaveFile, filter, name, folder, title);
}

std::string Dialog_OpenGameFile()
{
    // Runs the dialog directly instead of through RunFileDialog, so the picked game file is not
    // added to the allowed names.
    PlatformDialog dialog;
    dialog.kind = DialogKind::OpenFile;
    dialog.filter = "All Files (*.*)|*.*";
    const DialogAnswer answer = Dialog_Run(dialog);
    return answer.outcome == DialogOutcome::Ok ? answer.text : std::string();
}

bool Dialog_ShowVideo(const char*)
{
    return true;
}

bool Dialog_ShowImage(const char*)
{
    return true;
}

bool Dialog_ShowText(const char*)
{
    return true;
}

void F_ShowMessage(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string text = Dialog_ValueText(args[0]);
    // ShowMessageBox's answer is returned only because WithDebuggerServiced needs a value; the
    // script's result is not set.
    WithDebuggerServiced([&] { return ShowMessageBox(text.c_str()); });
    IO_Clear();
}

void F_ShowQuestion(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string text = Dialog_ValueText(args[0]);
    const bool yes =
        WithDebuggerServiced([&] { return Dialog_Question(Window_GetCaption().c_str(), text.c_str()); });
    result.SetReal(yes ? 1.0 : 0.0);
    IO_Clear();
}

namespace
{

// get_string and get_integer: the prompt as given, the default as shown.
bool AskText(ScriptValue* args, std::string* answer)
{
    const char* prompt = ZXGS(args, 0);
    const std::string defaultText = Dialog_ValueText(args[1]);
    return WithDebuggerServiced(
        [&] { return Dialog_InputQuery(Window_GetCaption().c_str(), prompt, defaultText.c_str(), answer); });
}

} // namespace

void F_GetString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    std::string answer;
    // The return value can be ignored: after a cancel the answer is still empty, and the script
    // gets "".
    AskText(args, &answer);
    result.SetString(answer.c_str());
    IO_Clear();
}

// On Cancel the result stays as the caller made it.
void F_GetInteger(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    std::string answer;
    // OK on an empty box still goes through the parser; only a dialog that did not end in OK skips
    // it.
    if (AskText(args, &answer)) result.SetReal(Value_ParseLeadingReal(answer.c_str()));
    IO_Clear();
}

void F_GetOpenFilename(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The null folder and title become empty strings in Dialog_CutText.
    AnswerFileName(result, Dialog_OpenFile(ZXGS(args, 0), ZXGS(args, 1), nullptr, nullptr));
}

void F_GetSaveFilename(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFileName(result, Dialog_SaveFile(ZXGS(args, 0), ZXGS(args, 1), nullptr, nullptr));
}

void F_GetOpenFilenameExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFileName(result, Dialog_OpenFile(ZXGS(args, 0), ZXGS(args, 1), ZXGS(args, 2), ZXGS(args, 3)));
}

void F_GetSaveFilenameExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFileName(result, Dialog_SaveFile(ZXGS(args, 0), ZXGS(args, 1), ZXGS(args, 2), ZXGS(args, 3)));
}

namespace
{

// This file's rows of the "Interaction.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kDialogMessagesBuiltIns[] = {
    {"show_message", F_ShowMessage, 1, 0},
    {"show_question", F_ShowQuestion, 1, 0},
};

constexpr FunctionTableEntry kGetIntegerBuiltIns[] = {
    {"get_integer", F_GetInteger, 2, 0},
};

constexpr FunctionTableEntry kGetStringBuiltIns[] = {
    {"get_string", F_GetString, 2, 0},
};

// The number after each function matches the arguments it reads: filter and name for the short
// forms, then folder and title as well for the _ext forms.
constexpr FunctionTableEntry kFileNameDialogsBuiltIns[] = {
    {"get_open_filename", F_GetOpenFilename, 2, 0},
    {"get_save_filename", F_GetSaveFilename, 2, 0},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4, 0},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4, 0},
};

} // namespace

void InitFunctions_DialogMessages()
{
    Function_AddTable(kDialogMessagesBuiltIns);
}

void InitFunctions_GetInteger()
{
    Function_AddTable(kGetIntegerBuiltIns);
}

void InitFunctions_GetString()
{
    Function_AddTable(kGetStringBuiltIns);
}

void InitFunctions_FileNameDialogs()
{
    Function_AddTable(kFileNameDialogsBuiltIns);
}
