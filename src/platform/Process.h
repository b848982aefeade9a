// Starting other programs and opening documents. Programs are started from an
// argument vector with posix_spawn: no shell ever reads a script's text, so
// blanks, quotes and shell characters in it cannot change what runs.
#pragma once

#include <string>
#include <vector>

// Splits an argument text into words: blanks and tabs separate them, a pair
// of double quotes groups blanks into one word and is dropped.
std::vector<std::string> Platform_SplitArguments(const char* text);

// Starts argv[0] (looked up on PATH when it holds no slash) with the whole
// vector as its arguments, in `folder` (null or empty: the current folder).
// False when argv is empty or the program cannot be started. With `wait`
// the call returns only when the program has ended, calling `pump` (when
// given) and sleeping 50 ms between polls so the window stays responsive.
// Programs that are not waited for are reaped by later calls.
bool Platform_RunProgram(const std::vector<std::string>& argv, const char* folder, bool wait, void (*pump)());

// Opens a document, folder or URL with the desktop's opener (xdg-open), given
// the target as one argument, in `folder`; the opener is not waited for.
// False when the target is empty or the opener cannot be started.
bool Platform_OpenDocument(const char* target, const char* folder);

// The opener program (tests); null goes back to xdg-open.
void Platform_SetDocumentOpener(const char* program);
