/*
 * Defines the room-sizing hook as an empty body, so callers may invoke it at any time without
 * effect.
 */
#include "graphics/GraphicsWindow.h"

void GR_Window_SizeToRoom() {}
