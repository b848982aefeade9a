// The platform-block built-ins that work on the runner itself: the runner
// and device queries, the per-device mouse and sensors, and the runner
// controls (release mode, the application surface, the window position and
// the change of game).
#pragma once

// The GUI-layer answer of a device position: `position` in window pixels on
// a client of `clientSize` whose game rectangle starts at `origin`, on a
// GUI layer of `guiSize` (below 0: the GUI follows the window). 0 when the
// width left for the game is 0.
int Platform_PositionToGUI(int position, int origin, int clientSize, int guiSize);

void InitFunctions_DeviceQueries();
void InitFunctions_DeviceMouse();
void InitFunctions_RunnerControls();
