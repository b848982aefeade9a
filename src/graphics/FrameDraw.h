// The graphics frame as the main loop sees it: begin the scene, end the
// scene and present; and the device reset that
// applies what the window code asked for (size, full screen, sync).
#pragma once

// False without a device; else the scene is begun.
bool Start_Frame();
// False without a device; else the scene is ended and, when asked, presented.
bool End_Frame(bool present);

// The scene steps; each acts only at scene depth 0 and 1 respectively, so
// unbalanced calls do nothing.
void GR_D3D_BeginScene();
void GR_D3D_EndScene();
bool GR_D3D_Present();
// Shows the main window the first time a frame is presented.
bool Window_ShowFirstTime();

// Frees every surface, resets the device and restores clear and states.
bool GR_Display_Reset();
bool GR_D3D_Reset();
// Leaves full screen before a modal dialog or message box; answers whether
// the window was shown (windowed), or how the reset went.
bool GR_D3D_LeaveFullScreen();
// Resizes the window to a pending client size; the size stays pending for
// the reset that follows.
void Window_ApplyPendingSize();
