// The shell's dialogs: the message box, the error form that reports a
// runtime error to the player, and the modal dialogs that ask a question, a
// text or a file name (their built-ins at the bottom).
#pragma once

#include <string>

#include "platform/DialogProvider.h"

struct ScriptValue;
class CInstance;

// Shows a text in a topmost message box with an OK button under the window
// caption, leaving full screen first; answers the box's answer (1 for OK).
int ShowMessageBox(const char* text);

// The error-form record: what the error dialog shows and whether it offers Ignore.
struct ErrorFormRecord;
extern ErrorFormRecord g_ErrorForm;

// The dialog text of an error report: a line break, a rule of 43 underscores
// and a line break, then the report with every line break (a CR, an LF, or any
// pair of them) made "\r\n" and every tab made seven blanks.
std::string ErrorForm_BuildText(const char* text);

// Shows an error report in the error dialog (or hands it to a connected
// debugger); true exactly when the player chose Abort.
bool ShowErrorForm(const char* text, bool ignoreOffered);

// Texts given to a dialog are cut to this many bytes (at a character's start).
constexpr size_t kDialogTextLimit = 8193;
std::string Dialog_CutText(const char* text, size_t limit = kDialogTextLimit);

// The text form of a value with '#' turned into line breaks, as dialogs show it.
std::string Dialog_ValueText(const ScriptValue& value);

// Shows a dialog of the platform and waits for its answer, pumping window
// messages. A dialog that cannot be shown counts as cancelled, with a line on
// the runner log.
DialogAnswer Dialog_Run(const PlatformDialog& dialog);
// The log line of a dialog that could not be shown.
void Dialog_LogNotShown();

// Asks for a line of text; false when cancelled, else *out is the answer.
bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* out);
// Asks a yes/no question in a message box; true for Yes.
bool Dialog_Question(const char* caption, const char* text);
// The runner log's line for a question closed with Yes or No, modal or not.
void Dialog_LogQuestionAnswer(bool yes);

// The file dialogs: the chosen path ("" when cancelled), which joins the
// names allowed for reading (open) or writing (save) outside the save area.
// `filter` is description|pattern pairs; the save dialog adds the first
// pattern's extension to a name chosen without one.
std::string Dialog_OpenFile(const char* filter, const char* name, const char* folder, const char* title);
std::string Dialog_SaveFile(const char* filter, const char* name, const char* folder, const char* title);
// The extension a save dialog adds: what follows the first '.' after the
// first '|' ("" when that is no plain extension).
std::string Dialog_DefaultExtension(const char* filter);
// The loader's picker of a game file: its UTF-8 path, "" when cancelled.
std::string Dialog_OpenGameFile();

// Videos, images and texts are never shown; each of these succeeds at once.
bool Dialog_ShowVideo(const char* file);
bool Dialog_ShowImage(const char* file);
bool Dialog_ShowText(const char* file);

void F_ShowMessage(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ShowQuestion(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GetString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GetInteger(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GetOpenFilename(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GetSaveFilename(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_GetOpenFilenameExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_GetSaveFilenameExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);

// Register this file's runs of the "Interaction.." family, called in
// the family's fixed order.
void InitFunctions_DialogMessages();
void InitFunctions_GetInteger();
void InitFunctions_GetString();
void InitFunctions_FileNameDialogs();
