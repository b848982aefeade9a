#pragma once
// The window and back buffer as the graphics sees them.

// Sizes the drawing area to the run room (the reach of its enabled view
// ports, else the room), within the desktop; nothing when the application
// surface was made at that size.
void GR_Window_SizeToRoom();
