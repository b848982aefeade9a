// The graphics device as the dialogs see it.
#pragma once

// Leaves full screen before a modal dialog or message box; does nothing in
// windowed mode. Answers whether the window was shown.
bool GR_D3D_LeaveFullScreen();
