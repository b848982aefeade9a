#include "graphics/AppSurface.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "graphics/DrawContext.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PixelTransfer.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

AppSurfaceContext g_AppSurface;

namespace
{

struct Placement
{
    float x, y, width, height;
};

// Where a sw x sh image shows inside a w x h area keeping its aspect: the
// bars go on the two sides where the area is relatively too large.
Placement Letterbox(float sw, float sh, float w, float h)
{
    const float aspect = sw / sh;
    if (h > w / aspect)
    {
        const float drawn = (sh / sw) * w;
        return {0.0f, (h - drawn) / 2.0f, w, drawn};
    }
    if (w / aspect > h)
    {
        const float drawn = h * aspect;
        return {(w - drawn) / 2.0f, 0.0f, drawn, h};
    }
    return {0.0f, 0.0f, w, h};
}

// The part of the back buffer that shows the application surface.
void DisplaySize(float* width, float* height)
{
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    Placement shown{0.0f, 0.0f, float(g.backBufferWidth), float(g.backBufferHeight)};
    if (g.surfaceInUse && g.surfaceKeepAspect && g.surfaceWidth > 0 && g.surfaceHeight > 0)
        shown = Letterbox(float(g.surfaceWidth), float(g.surfaceHeight), shown.width, shown.height);
    *width = shown.width;
    *height = shown.height;
}

// A GUI scale of 0 would fold the layer into a line that no window position
// maps back from, and one that is not finite (or whose inverse is not)
// draws nothing: each counts as the scale 1 of a scale not given.
float UsableScale(float scale)
{
    return std::isfinite(scale) && scale != 0.0f && std::isfinite(1.0f / scale) ? scale : 1.0f;
}

bool OffsetGiven(float offset)
{
    return offset != kGUIOffsetNotGiven && std::isfinite(offset);
}

// A GUI coordinate as a whole pixel, held to the range of the view rectangle
// however far the offsets put it.
int32_t ToPixel(float value)
{
    if (!(value > -2147483648.0f)) return INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return int32_t(value);
}

// The render states a shown surface is drawn without, in the order they go off.
constexpr uint32_t kStatesOff[] = {8, 1, 21, 13, 12, 5, 25};

bool IsWhole(float value)
{
    return value == std::floor(value) && std::fabs(value) < 1e9f;
}

// Whether the surface, shown with its states off, would reach the back
// buffer texel for texel: unscaled, its corner on a whole pixel, drawn
// through the window's own 2-D mapping, and nothing that could tint, mask
// or reshade it. A copy then leaves the same pixels for a small part of the
// work a full-window textured draw costs.
bool ShownAsCopy(const Placement& shown, float sw, float sh)
{
    return shown.width == sw && shown.height == sh && IsWhole(shown.x) && IsWhole(shown.y) &&
           GR_UnblendedDrawWritesTexels() &&
           GR_DrawsTheWindowPixelForPixel(g_GraphicsDevice.backBufferWidth,
                                          g_GraphicsDevice.backBufferHeight);
}

} // namespace

void AppSurface_Reset()
{
    g_AppSurface = AppSurfaceContext{};
}

void AppSurface_SetGameSize(int32_t width, int32_t height)
{
    g_AppSurface.gameWidth = width;
    g_AppSurface.gameHeight = height;
    g_GraphicsDevice.surfaceWidth = width;
    g_GraphicsDevice.surfaceHeight = height;
}

void AppSurface_StartGame()
{
    Surface_Free(ApplicationSurface, true);
    ApplicationSurface = kNoApplicationSurface;
    const int32_t width = g_AppSurface.gameWidth, height = g_AppSurface.gameHeight;
    g_AppSurface = AppSurfaceContext{};
    AppSurface_SetGameSize(width, height);
    g_GraphicsDevice.surfaceInUse = true;
    g_GraphicsDevice.guiWidth = g_GraphicsDevice.guiHeight = -1;
}

void AppSurface_Prepare()
{
    AppSurfaceContext& a = g_AppSurface;
    GraphicsDeviceContext& g = g_GraphicsDevice;
    if (a.enabled)
    {
        if (!g.surfaceInUse)
        {
            g.surfaceWidth = a.restoreWidth;
            g.surfaceHeight = a.restoreHeight;
        }
        if (ApplicationSurface < 0 || !Surface_Exists(ApplicationSurface))
        {
            ApplicationSurface = Surface_Create(g.surfaceWidth, g.surfaceHeight, -1);
            a.createdWidth = g.surfaceWidth;
            a.createdHeight = g.surfaceHeight;
        }
        if (a.pendingResize)
        {
            a.pendingResize = false;
            Surface_Resize(ApplicationSurface, a.pendingWidth, a.pendingHeight);
            g.surfaceWidth = a.pendingWidth;
            g.surfaceHeight = a.pendingHeight;
        }
    }
    else
    {
        g.surfaceWidth = g.backBufferWidth;
        g.surfaceHeight = g.backBufferHeight;
        if (Surface_Exists(ApplicationSurface))
        {
            Surface_Free(ApplicationSurface, true);
            ApplicationSurface = kNoApplicationSurface;
        }
    }
    g.surfaceInUse = a.enabled;
}

void Surface_DrawAppSurface(int32_t id, float x, float y, float width, float height, bool keepAspect,
                            bool statesOff)
{
    GraphicsFlush();
    const SurfaceRecord* surface = Surface_Find(ApplicationSurface);
    if (surface == nullptr || GR_Texture_Get(surface->texture) == nullptr) return;
    const float sw = float(Surface_GetWidth(id)), sh = float(Surface_GetHeight(id));
    Placement shown{0.0f, 0.0f, width, height};
    if (keepAspect && sw > 0.0f && sh > 0.0f) shown = Letterbox(sw, sh, width, height);
    shown.x += x;
    shown.y += y;
    if (statesOff && ShownAsCopy(shown, sw, sh) &&
        GR_D3DTexture_CopyToTarget(surface->texture, int32_t(sw), int32_t(sh), int32_t(shown.x),
                                   int32_t(shown.y)))
        return;
    if (statesOff)
        for (uint32_t state : kStatesOff)
            GR_D3D_ApplyRenderState(state, 0);
    Surface_DrawStretched(ApplicationSurface, shown.x, shown.y, shown.width, shown.height, 0xFFFFFF, 1.0f);
    GraphicsFlush();
    if (statesOff) RenderStateBlock_ForceAll();
}

void AppSurface_RequestResize(int32_t width, int32_t height)
{
    g_AppSurface.pendingWidth = width;
    g_AppSurface.pendingHeight = height;
    g_AppSurface.pendingResize = true;
}

GUITransform GR_ComputeGUITransform()
{
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    const AppSurfaceContext& a = g_AppSurface;
    float dw = 0.0f, dh = 0.0f;
    DisplaySize(&dw, &dh);
    GUITransform t{};
    if (a.guiMaximise)
    {
        t.offsetX = -std::floor(float(g.backBufferWidth) / 2.0f);
        t.offsetY = -std::floor(float(g.backBufferHeight) / 2.0f);
        if (OffsetGiven(a.guiOffsetX)) t.offsetX += a.guiOffsetX;
        if (OffsetGiven(a.guiOffsetY)) t.offsetY += a.guiOffsetY;
        t.scaleX = UsableScale(a.guiScaleX);
        t.scaleY = UsableScale(a.guiScaleY);
    }
    else
    {
        // A GUI size that is not set, or set to 0, leaves the layer unscaled.
        t.scaleX = g.guiWidth > 0 ? UsableScale(dw / float(g.guiWidth)) : 1.0f;
        t.scaleY = g.guiHeight > 0 ? UsableScale(dh / float(g.guiHeight)) : 1.0f;
        t.offsetX = -std::floor(dw / 2.0f);
        t.offsetY = -std::floor(dh / 2.0f);
    }
    Matrix44_Identity(t.view);
    t.view.m[0] = t.scaleX;
    t.view.m[5] = t.scaleY;
    t.view.m[12] = t.offsetX;
    t.view.m[13] = t.offsetY;
    t.view.m[14] = 1.0f;
    Matrix44_Identity(t.inverse);
    t.inverse.m[0] = 1.0f / t.scaleX;
    t.inverse.m[5] = 1.0f / t.scaleY;
    t.inverse.m[12] = -(float(g.backBufferWidth) / 2.0f + t.offsetX) / t.scaleX;
    t.inverse.m[13] = -(float(g.backBufferHeight) / 2.0f + t.offsetY) / t.scaleY;
    t.inverse.m[14] = -1.0f;
    return t;
}

void GR_SetGUIView()
{
    const GUITransform t = GR_ComputeGUITransform();
    g_AppSurface.guiInverse = t.inverse;
    GR_D3D_SetTransform(kTransformView, t.view);
    const float hw = float(g_GraphicsDevice.backBufferWidth) / 2.0f;
    const float hh = float(g_GraphicsDevice.backBufferHeight) / 2.0f;
    // A negative scale mirrors the layer: its edges swap, the area stays.
    const float x1 = (-hw - t.offsetX) / t.scaleX, x2 = (hw - t.offsetX) / t.scaleX;
    const float y1 = (-hh - t.offsetY) / t.scaleY, y2 = (hh - t.offsetY) / t.scaleY;
    g_Transform.viewRect = {ToPixel(std::floor(std::min(x1, x2))), ToPixel(std::floor(std::min(y1, y2))),
                            ToPixel(std::ceil(std::max(x1, x2))), ToPixel(std::ceil(std::max(y1, y2)))};
    GR_MarkViewDirty();
}

void GR_BeginGUI()
{
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    GR_SetViewport(0, 0, g.backBufferWidth, g.backBufferHeight);
    Matrix44 projection;
    Matrix44_BuildOrtho(projection, float(g.backBufferWidth), -float(g.backBufferHeight), 1.0f, 32000.0f);
    GR_D3D_SetTransform(kTransformProjection, projection);
    GR_SetGUIView();
}

// ---- built-ins ----

void F_ApplicationSurfaceEnable(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const bool on = ZXGR(args, 0) > 0.5;
    if (g_AppSurface.enabled)
    {
        g_AppSurface.restoreWidth = g_GraphicsDevice.surfaceWidth;
        g_AppSurface.restoreHeight = g_GraphicsDevice.surfaceHeight;
    }
    g_AppSurface.enabled = on;
}

void F_ApplicationSurfaceDrawEnable(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_AppSurface.drawn = ZXGR(args, 0) > 0.5;
}

void F_ApplicationSurfaceIsEnabled(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(g_AppSurface.enabled ? 1.0 : 0.0);
}

void F_DisplaySetGUISize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(0.0);
    g_GraphicsDevice.guiWidth = ZXGI32(args, 0);
    g_GraphicsDevice.guiHeight = ZXGI32(args, 1);
    AppSurfaceContext& a = g_AppSurface;
    a.guiMaximise = false;
    a.guiScaleX = a.guiScaleY = 1.0f;
    a.guiOffsetX = a.guiOffsetY = kGUIOffsetNotGiven;
    if (a.drawingGUI) GR_SetGUIView();
}

void F_DisplaySetGUIMaximise(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AppSurfaceContext& a = g_AppSurface;
    a.guiMaximise = true;
    g_GraphicsDevice.guiWidth = g_GraphicsDevice.guiHeight = -1;
    a.guiScaleX = argc > 0 ? ZXGF(args, 0) : 1.0f;
    a.guiScaleY = argc > 1 ? ZXGF(args, 1) : 1.0f;
    a.guiOffsetX = argc > 2 ? ZXGF(args, 2) : kGUIOffsetNotGiven;
    a.guiOffsetY = argc > 3 ? ZXGF(args, 3) : kGUIOffsetNotGiven;
    if (a.drawingGUI) GR_SetGUIView();
}

namespace
{

// This file's rows of the "Vesk.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kDisplaySetGuiSizeBuiltIns[] = {
    {"display_set_gui_size", F_DisplaySetGUISize, 2, 0},
};

constexpr FunctionTableEntry kDisplaySetGuiMaximiseBuiltIns[] = {
    {"display_set_gui_maximise", F_DisplaySetGUIMaximise, 2, 0},
};

constexpr FunctionTableEntry kApplicationSurfaceDrawEnableBuiltIns[] = {
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1, 1},
};

constexpr FunctionTableEntry kApplicationSurfaceEnableBuiltIns[] = {
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1, 1},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0, 1},
};

} // namespace

void InitFunctions_DisplaySetGuiSize()
{
    Function_AddTable(kDisplaySetGuiSizeBuiltIns);
}

void InitFunctions_DisplaySetGuiMaximise()
{
    Function_AddTable(kDisplaySetGuiMaximiseBuiltIns);
}

void InitFunctions_ApplicationSurfaceDrawEnable()
{
    Function_AddTable(kApplicationSurfaceDrawEnableBuiltIns);
}

void InitFunctions_ApplicationSurfaceEnable()
{
    Function_AddTable(kApplicationSurfaceEnableBuiltIns);
}
