// The one pending batch of vertices all drawing goes through.
#pragma once

// Draws and closes the open batch, then sends every changed render state.
void GraphicsFlush();
