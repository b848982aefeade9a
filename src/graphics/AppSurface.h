// The application surface that the room is drawn into before it is shown in
// the window (stretched or letterboxed), and the GUI layer drawn after it in
// window space with its own scale and offset. Its id is ApplicationSurface
// (DrawContext.h); its size, whether it is in use and the GUI size are the
// surface fields of the device context that the window code reads.
#pragma once

#include <cstdint>

#include "graphics/Matrix.h"

class CInstance;
struct ScriptValue;

// The GUI offset given to display_set_gui_maximise when none was.
constexpr float kGUIOffsetNotGiven = 2147483648.0f;

struct AppSurfaceContext
{
    bool enabled = true;       // application_surface_enable
    bool drawn = true;         // application_surface_draw_enable: the draw pass shows it
    int32_t restoreWidth = -1; // size to take back when enabled again
    int32_t restoreHeight = -1;
    int32_t pendingWidth = -1; // a resize waiting for the next draw pass
    int32_t pendingHeight = -1;
    bool pendingResize = false;
    int32_t createdWidth = 0; // the size it was last made with
    int32_t createdHeight = 0;
    int32_t gameWidth = 0; // the size the game header asks for, where every new game starts
    int32_t gameHeight = 0;
    bool guiMaximise = false;
    float guiScaleX = 1.0f;
    float guiScaleY = 1.0f;
    float guiOffsetX = kGUIOffsetNotGiven;
    float guiOffsetY = kGUIOffsetNotGiven;
    Matrix44 guiInverse = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; // window-centred to GUI
    bool drawingGUI = false; // raised by the draw pass while the GUI events run
};
extern AppSurfaceContext g_AppSurface;

// Back to the values of process start.
void AppSurface_Reset();
// The size the game header asks for: the surface's size from now on and at
// the start of every new game.
void AppSurface_SetGameSize(int32_t width, int32_t height);
// A new game, the first and every restart: the surface a game before made is
// freed and the surface and GUI settings take their start values, so that
// nothing one game set is carried into the next.
void AppSurface_StartGame();

// First step of every draw pass: makes, resizes or frees the surface as asked.
void AppSurface_Prepare();
// Shows the surface in the window rectangle, letterboxed when keepAspect
// holds (the bars keep what the back buffer holds); statesOff draws with
// culling, depth, lighting, fog, blending and the alpha and stencil tests off.
void Surface_DrawAppSurface(int32_t id, float x, float y, float width, float height, bool keepAspect,
                            bool statesOff);
// surface_resize of the application surface: applied by the next draw pass.
void AppSurface_RequestResize(int32_t width, int32_t height);

struct GUITransform
{
    Matrix44 view;
    Matrix44 inverse;
    float scaleX, scaleY, offsetX, offsetY;
};
GUITransform GR_ComputeGUITransform();
// The GUI view transform and view rectangle.
void GR_SetGUIView();
// Viewport, projection and view of the GUI layer.
void GR_BeginGUI();

void F_ApplicationSurfaceEnable(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_ApplicationSurfaceDrawEnable(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args);
void F_ApplicationSurfaceIsEnabled(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_DisplaySetGUISize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DisplaySetGUIMaximise(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);

// Register this file's runs of the "Vesk.." family, called in
// the family's fixed order.
void InitFunctions_DisplaySetGuiSize();
void InitFunctions_DisplaySetGuiMaximise();
void InitFunctions_ApplicationSurfaceDrawEnable();
void InitFunctions_ApplicationSurfaceEnable();
