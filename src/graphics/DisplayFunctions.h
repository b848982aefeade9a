// The display, screen and drawing-setting built-ins: the desktop mode, the
// cursor, antialiasing and vertical sync, the vertex-buffer method, and the
// screen saved as a PNG file. The ones that need the window's view mapping
// or the frame driver (draw_getpixel, draw_enable_drawevent) live with the
// runner.
#pragma once

#include <cstdint>

class CInstance;
struct ScriptValue;

// The back buffer's rectangle (x, y, w, h), clipped to it, read from the
// current render target and written as an opaque PNG; nothing when no pixel
// of it lies inside.
void Screen_SavePart(const char* name, int32_t x, int32_t y, int32_t width, int32_t height);

void F_DisplayGetWidth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayGetHeight(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayGetColourDepth(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_DisplayGetFrequency(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DisplayGetOrientation(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_DisplaySetSize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplaySetColourDepth(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_DisplaySetFrequency(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DisplaySetAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayTestAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayReset(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayMouseGetX(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayMouseGetY(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayMouseSet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplayGetWindowsVertexBufferMethod(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                           ScriptValue* args);
void F_DisplaySetWindowsVertexBufferMethod(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                           ScriptValue* args);
void F_DisplayGetWindowsAlternateSync(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                      ScriptValue* args);
void F_DisplaySetWindowsAlternateSync(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                      ScriptValue* args);
void F_ScreenSave(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ScreenSavePart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_Display();
void InitFunctions_DisplayWindows();
void InitFunctions_ScreenSave();
