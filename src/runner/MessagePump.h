// The one window-message pump of the runner.
#pragma once

// The main loop runs while this is set; a WM_QUIT clears it.
extern bool g_Running;

// Hands every waiting message to the window procedure. A WM_QUIT clears the
// running flag and ends the pump at once; later messages stay queued.
void ProcessMessages();
