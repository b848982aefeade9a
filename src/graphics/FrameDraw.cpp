/*
 * Opens and closes the scene of a frame, presents it, and resets the device when its size, mode or
 * sync has to change. Start_Frame and End_Frame wrap the scene steps, which use sceneDepth in
 * g_GraphicsDevice to ignore calls made out of turn. A reset reads the requests left in that
 * shared context, picks a size and window mode, falls back to weaker parameters if the device
 * refuses, then brings window, back buffer and screen size into line. The pending size steers most
 * of that work, so it is cleared only near the end of a successful reset.
 */
#include "graphics/FrameDraw.h"

#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/ProfilerSection.h"
#include "graphics/Clear.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Shader.h"
#include "graphics/Surface.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"
#include "platform/Clock.h"
#include "platform/window/PlatformWindow.h"

namespace
{

constexpr uint32_t kClearAll = kClearTarget | kClearDepth | kClearStencil;

// Both parts must be non-negative: -1 marks none, while a width or height of 0 still counts as
// pending.
bool HasPendingSize()
{
    return g_GraphicsDevice.pendingWidth >= 0 && g_GraphicsDevice.pendingHeight >= 0;
}

// Waits for the vertical blank as far as the device can tell where its scan is.
void WaitForVerticalBlank(gfx::Device& device)
{
    gfx::RasterStatus status;
    bool known = gfx::Succeeded(device.GetRasterStatus(0, &status));
    while (known && !status.inVBlank)
        known = gfx::Succeeded(device.GetRasterStatus(0, &status));
}

// Reset with the parameters, then without manual sync, then without
// antialiasing and with DISCARD.
bool ResetWithFallbacks()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    gfx::PresentParams& p = g.presentParams;
    gfx::Result result = g.device->Reset(&p);
    if (gfx::Succeeded(result)) return true;
    g_RunnerLog->Output("Reset() Failed: %X\n", uint32_t(result));
    // GR_D3D_Reset filled in two back buffers and FlipEx for manual sync, so these are taken back
    // here. The flag goes first because GR_PresentationInterval reads it, and it stays cleared for
    // later resets and presents.
    if (g.manualVSync)
    {
        g.manualVSync = false;
        p.presentationInterval = GR_PresentationInterval();
        p.swapEffect = g.swapEffect;
        p.backBufferCount = 1;
        if (gfx::Succeeded(g.device->Reset(&p))) return true;
    }
    // The weaker settings go into the context as well as the parameters, because the next
    // GR_D3D_Reset builds its parameters from the context again.
    g.multiSampleType = 0;
    g.swapEffect = gfx::SwapEffect::Discard;
    p.swapEffect = gfx::SwapEffect::Discard;
    p.multiSampleType = 0;
    g_RunnerLog->Output("Change SWAP+Multisample type effect, try Reset() again\n");
    return gfx::Succeeded(g.device->Reset(&p));
}

// The window takes the windowed style or the full-screen one, and the size
// the back buffer will have.
void ChooseWindowMode(int32_t* w, int32_t* h)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    if (!g.fullScreen)
    {
        PlatformWindow_SetFullScreen(false);
        g.presentParams.windowed = true;
        // Without a pending size the windowed size replaces the caller's: after a 1920 x 1080 full
        // screen with a windowed size of 800 x 600, the back buffer has to become 800 x 600. With
        // one pending, the caller has already put it in w and h.
        if (!HasPendingSize())
        {
            *w = g.windowedWidth;
            *h = g.windowedHeight;
            g.clientLimitWidth = g.windowedWidth;
            g.clientLimitHeight = g.windowedHeight;
        }
        return;
    }
    PlatformWindow_SetFullScreen(true);
    g.presentParams.windowed = false;
    Display_FullScreenSize(w, h);
    g.backBufferWidth = *w;
    g.backBufferHeight = *h;
}

// After a reset: the windowed size, the limit and the back buffer agree, and
// the window is centred unless the window code asked otherwise.
void PlaceWindow()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    if (g.fullScreen)
    {
        // A pending size cannot apply to a full-screen window, so it is kept as the size for the
        // return to windowed mode.
        if (HasPendingSize())
        {
            g.windowedWidth = g.pendingWidth;
            g.windowedHeight = g.pendingHeight;
        }
        return;
    }
    if (HasPendingSize())
    {
        g.windowedWidth = g.pendingWidth;
        g.windowedHeight = g.pendingHeight;
    }
    int32_t w = g.windowedWidth, h = g.windowedHeight;
    g.clientLimitWidth = g.backBufferWidth = w;
    g.clientLimitHeight = g.backBufferHeight = h;
    // noCentre skips the resize as well as the move. Otherwise an 800 x 600 window on a 1920 x
    // 1080 display goes to (560, 240).
    if (!g.noCentre)
    {
        // The window has no borders of its own here: its outer rectangle is the client's.
        PlatformWindow_Move((Display_GetWidth() - w) / 2, (Display_GetHeight() - h) / 2);
        PlatformWindow_SetClientSize(w, h);
    }
    GR_SetScreenSize(w, h);
}

} // namespace

// True says only that a device exists: a scene that is already open is left as it is, and the
// answer is the same.
bool Start_Frame()
{
    if (GR_D3DDevice() == nullptr) return false;
    const ProfilerSection section(PROFILE_START_FRAME);
    GR_D3D_BeginScene();
    return true;
}

bool End_Frame(bool present)
{
    if (GR_D3DDevice() == nullptr) return false;
    const ProfilerSection section(PROFILE_END_FRAME);
    GR_D3D_EndScene();
    // The time covers the whole of GR_D3D_Present, including the wait for the vertical blank under
    // manual sync.
    int64_t before = Platform_ClockMicroseconds();
    if (present) GR_D3D_Present();
    g_GraphicsDevice.presentTime = Platform_ClockMicroseconds() - before;
    return true;
}

void GR_D3D_BeginScene()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    if (g.device == nullptr || g.sceneDepth != 0) return;
    // A reset happens here, before the scene opens and while sceneDepth is still 0.
    gfx::Result level = g.device->TestCooperativeLevel();
    // A merely lost plain device is left alone until it can be reset.
    if (level == gfx::Err::DeviceNotReset || (level == gfx::Err::DeviceLost && g.usingEx)) GR_Display_Reset();
    g.device->BeginScene();
    GR_D3D_PopAllTargets();
    PlatformRect client;
    if (PlatformWindow_GetClientRect(&client))
    {
        g.clientLimitWidth = client.Width();
        g.clientLimitHeight = client.Height();
    }
    g_VertexBatch.drawCalls = 0;
    if (GR_ShellHooks().overlayFrameStart != nullptr) GR_ShellHooks().overlayFrameStart();
    g.sceneDepth = 1;
}

void GR_D3D_EndScene()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    if (g.device == nullptr || g.sceneDepth != 1) return;
    // The batch is emptied before the overlay draws, so the overlay lands on top of the game's
    // picture.
    GraphicsFlush();
    if (GR_ShellHooks().overlayDraw != nullptr) GR_ShellHooks().overlayDraw();
    g.sceneDepth = 0;
    GraphicsFlush();
    int32_t targets = GR_D3D_TargetStackDepth();
    if (targets == 1)
        GR_D3D_PopTargets();
    else if (targets != 0)
        GR_D3D_DropTargets();
    GraphicsFlush();
    VertexBatch_EndFrame();
    g.device->EndScene();
    GR_D3D_PopAllTargets();
}

bool GR_D3D_Present()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    // Comes before the device test, so the window appears even when there is nothing to present
    // with.
    Window_ShowFirstTime();
    if (g.device == nullptr) return false;
    // At a countdown of 1 the device is about to be reset, so the wait is left out.
    if (g.manualVSync && g.vsync && g.resetCountdown != 1) WaitForVerticalBlank(*g.device);
    return gfx::Succeeded(g.device->Present());
}

// True only on the call that raises the window; windowShown makes later calls do nothing.
bool Window_ShowFirstTime()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    if (g.windowShown) return false;
    int times = (g_GameHeader.infoFlags & kInfoNoFrame) ? 1 : 10;
    for (int i = 0; i < times; ++i)
    {
        PlatformWindow_Raise();
        if (GR_ShellHooks().pumpMessages != nullptr) GR_ShellHooks().pumpMessages();
    }
    g.windowShown = true;
    return true;
}

bool GR_Display_Reset()
{
    // A Direct3D 9 Reset fails while render targets are still held, so the surfaces go first.
    Surface_FreeAll();
    if (!GR_D3D_Reset()) return false;
    GR_Clear(0, 1.0f, 0, kClearAll);
    GR_RestoreRenderStates();
    return true;
}

bool GR_D3D_Reset()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    // The request is used up even when a size is already pending and wins over it.
    if (!g.fullScreen && g.requestWidth > 0)
    {
        if (!HasPendingSize())
        {
            g.pendingWidth = g.requestWidth;
            g.pendingHeight = g.requestHeight;
        }
        g.requestWidth = g.requestHeight = -1;
    }
    GR_D3D_PopAllTargets();
    if (g.device == nullptr || g.d3d == nullptr) return false;
    gfx::DisplayMode mode;
    if (!gfx::Succeeded(g.d3d->GetAdapterDisplayMode(0, &mode))) return false;
    if (g.d3d->CheckDeviceMultiSampleType(0, gfx::DeviceType::Hal, mode.format, true, g.multiSampleType,
                                          nullptr) != gfx::Err::Ok)
    {
        g.multiSampleType = 0;
        g.swapEffect = gfx::SwapEffect::Copy;
    }
    gfx::PresentParams& p = g.presentParams;
    p.presentationInterval = GR_PresentationInterval();
    int32_t w = HasPendingSize() ? g.pendingWidth : g.backBufferWidth;
    int32_t h = HasPendingSize() ? g.pendingHeight : g.backBufferHeight;
    ChooseWindowMode(&w, &h);
    p.backBufferCount = g.manualVSync ? 2 : 1;
    p.swapEffect = g.manualVSync ? gfx::SwapEffect::FlipEx : g.swapEffect;
    p.multiSampleType = g.multiSampleType;
    p.backBufferWidth = uint32_t(w);
    p.backBufferHeight = uint32_t(h);
    // Returning here leaves the pending size and noCentre as they were, so a later reset can still
    // apply them.
    if (!ResetWithFallbacks()) return false;
    if (HasPendingSize())
    {
        if (!g.fullScreen)
        {
            g.backBufferWidth = g.pendingWidth;
            g.backBufferHeight = g.pendingHeight;
        }
        GR_SetScreenSize(g.backBufferWidth, g.backBufferHeight);
    }
    PlaceWindow();
    g.noCentre = false;
    GR_Clear(0, 1.0f, 0, kClearAll);
    g.pendingWidth = g.pendingHeight = -1;
    GR_RestoreRenderStates();
    Shader_Restore();
    return true;
}

bool GR_D3D_LeaveFullScreen()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    bool shown = Window_ShowFirstTime();
    if (!g.fullScreen) return shown;
    // Cleared before the reset, which reads it to choose the windowed branch. An open scene is
    // ended without a present and begun again afterwards; the answer is then that of Start_Frame,
    // not of the reset.
    g.fullScreen = false;
    bool sceneOpen = g.sceneDepth == 1;
    if (sceneOpen) End_Frame(false);
    bool reset = GR_D3D_Reset();
    return sceneOpen ? Start_Frame() : reset;
}

void Window_ApplyPendingSize()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    PlatformRect outer;
    // The rectangle only proves that a window exists; its values are not used.
    if (g.fullScreen || !HasPendingSize() || !PlatformWindow_GetWindowRect(&outer)) return;
    PlatformWindow_SetClientSize(g.pendingWidth, g.pendingHeight);
    GR_SetScreenSize(g.pendingWidth, g.pendingHeight);
}
