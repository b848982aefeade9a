#pragma once
// The window and back buffer as the graphics sees them.

// Sizes the window and the back buffer to the run room; the back buffer
// follows the window on its own so far, so nothing is done.
void GR_Window_SizeToRoom();
