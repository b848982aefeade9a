// The shell's dialogs: the message box and the error form that reports a
// runtime error to the player.
#pragma once

#include <string>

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
