// The display built-ins that need the runner: reading a pixel at a room
// position (through the window's view mapping) and switching the draw event
// of the frame driver.
#pragma once

#include <cstdint>

class CInstance;
struct ScriptValue;

// The pixel under a room position of the view being drawn, as a colour with
// the alpha in the top byte (0 when it cannot be read).
uint32_t Draw_GetPixelAt(double x, double y);

void F_DrawGetpixel(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawGetpixelExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawEnableDrawevent(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_DrawEvent();
void InitFunctions_DrawGetPixel();
