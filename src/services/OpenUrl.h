// Opening a web address, or a file of the game, in the user's browser. The
// browser is started from an argument vector, never through a shell, so no
// character of a URL can change what runs.
#pragma once

#include <string>
#include <vector>

// Backslashes become slashes and doubled slashes become one, except the pair
// right behind a colon (a scheme's "//").
std::string OpenUrl_NormaliseSlashes(const std::string& url);
// The launcher's command line for a URL: where the command holds "%1" the
// URL takes its place, quoted unless the "%1" already stands between double
// quotes; a command without "%1" gets a blank and the quoted URL behind it.
std::string OpenUrl_ExpandCommand(const std::string& command, const std::string& url);
// The argument vector of that command line: its words as Platform_SplitArguments
// reads them, with the URL exactly as given inside its word; empty when the
// URL would stand in the program's place.
std::vector<std::string> OpenUrl_LauncherArguments(const std::string& command, const std::string& url);
// True for a URL that may reach a launcher: no control character, and no
// leading '-' that a launcher would take for an option.
bool OpenUrl_IsSafe(const std::string& url);

// The launcher command used when $BROWSER is unset; "" goes back to xdg-open.
void OpenUrl_SetLauncherCommand(const char* command);

// Starts the browser on a UTF-8 URL: 0 when it was started, 1 when not (the
// failure is logged and reported). A headless run logs the URL instead.
double Platform_OpenURL(const char* url);

void InitFunctions_OpenUrl();
