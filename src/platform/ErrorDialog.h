// The modal error dialog ("Code Error"): the report text in a scrolling box and
// the buttons Abort, Ignore (only when offered), Copy and Clear. Shown as a real
// message box when a display is present; tests script the answers instead.
#pragma once

#include <string>

// What the dialog shows; the runner fills it before each dialog.
struct ErrorFormRecord
{
    std::string text;
    bool hasText = false;       // Clear forgets the text; Copy then puts nothing on the clipboard
    bool ignoreOffered = false; // fatal reports offer only Abort (and Copy, Clear)
};

// Button ids of the dialog.
enum ErrorDialogButton
{
    ERRORDLG_ABORT = 3,
    ERRORDLG_IGNORE = 4,
    ERRORDLG_COPY = 1063,
    ERRORDLG_CLEAR = 1064,
};

// Where the dialog comes from: the real message box, or a script in tests.
class ErrorDialogProvider
{
  public:
    virtual ~ErrorDialogProvider() = default;
    // Shows the dialog with its current text (" " after Clear) and answers the
    // button the player pressed.
    virtual int Show(const std::string& text, bool ignoreOffered) = 0;
    // Replaces the clipboard's contents with plain text.
    virtual void SetClipboardText(const std::string& text) = 0;
};

// Null puts the real dialog back.
void ErrorDialog_SetProvider(ErrorDialogProvider* provider);

// Runs the dialog until Abort or Ignore: answers 1 for Abort, 0 for Ignore.
// Copy puts the record's text on the clipboard; Clear forgets it. With no
// display the real dialog cannot be shown and answers at once without
// blocking: Ignore when offered, else Abort.
int ErrorDialog_Run(ErrorFormRecord& form);
