// The one graphics device of the runner: its creation at start-up, the frame
// (begin scene, end scene, present), the reset that applies a new window
// size, full-screen state, vertical sync or antialiasing level, and the
// release at shutdown. The window code and the device share one context: the
// window code records what it asks for (a pending size, full screen, a reset
// countdown), the device applies it at the next reset.
#pragma once

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

struct D3DTextureRecord;

// What the device reads and writes of the window's protocol lives here too:
// pending client size, window-size request, windowed size and client-size
// limit, the reset countdown, the application surface and GUI sizes.
struct GraphicsDeviceContext
{
    gfx::Device* device = nullptr; // null until created and after release
    gfx::Driver* d3d = nullptr;    // the interface devices and adapters come from
    bool usingEx = false;          // the compositor road (the driver's extended interface)
    bool usePlainD3D9 = true;      // cleared when the desktop compositor loads at creation
    bool useManagedPool = true;    // static resources in the managed pool (plain road)
    gfx::PresentParams presentParams;
    uint32_t swapEffect = gfx::SwapEffect::Copy; // when not in manual-sync mode
    uint32_t multiSampleType = 0;
    bool vsync = false;
    bool manualVSync = false;
    bool softwareVP = false;
    bool manualClears = false;
    bool batchWorkaround = false;
    bool vanillaGraphics = false;
    bool fullScreen = false; // requested and current; the window code changes it to ask for a switch
    int32_t sceneDepth = 0;
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    gfx::Caps caps;
    uint32_t multiSampleSupport = 0; // bits 2, 4, 8, 16
    int32_t renderTargetCount = 0;
    void* window = nullptr;          // the native window handed to the driver, null headless
    bool startInterpolation = false; // start-up flag bit 3; restored after every reset
    bool keepAspect = false;         // start-up flag bit 4
    bool windowShown = false;
    int64_t presentTime = 0; // microseconds the last present took
    // A 1 x 1 opaque white texture made at start-up, for drawing that needs
    // a texture but has none.
    int32_t whiteTexture = -1;
    D3DTextureRecord* whiteRecord = nullptr;

    // ---- the window's side ----
    int32_t pendingWidth = -1; // client size waiting for the next reset, -1 for none
    int32_t pendingHeight = -1;
    // Frames until the device is reset: 1 resets it at the next frame, 2..10
    // first resize the window.
    int32_t resetCountdown = 0;
    bool windowChanged = false;
    int32_t requestWidth = -1; // back-buffer size to return to when full screen ends, -1 none
    int32_t requestHeight = -1;
    int32_t windowedWidth = 0; // client size in windowed mode
    int32_t windowedHeight = 0;
    int32_t clientLimitWidth = -1; // largest drawing size, -1 before the window exists
    int32_t clientLimitHeight = -1;
    bool noCentre = false; // one-shot: the next windowed reset leaves the window where it is
    uint32_t windowedStyle = 0;
    int32_t surfaceWidth = 0; // application surface, the header's size at first
    int32_t surfaceHeight = 0;
    bool surfaceInUse = true; // the application surface was enabled at the last draw pass
    bool surfaceKeepAspect = false;
    float surfaceScaleX = 1.0f; // the draw pass's scale of the surface
    float surfaceScaleY = 1.0f;
    int32_t guiWidth = -1; // display_set_gui_size, -1 while unset
    int32_t guiHeight = -1;
};
extern GraphicsDeviceContext g_GraphicsDevice;

// Back to the values of process start; releases a device and interface this
// context made (a device installed for tests stays with its owner).
void GraphicsDevice_Reset();

// Start-up flags of GR_D3D_Init (the header's info flags).
constexpr uint32_t kStartFullScreen = 1u << 0;
constexpr uint32_t kStartVSync = 1u << 1;
constexpr uint32_t kStartSoftware = 1u << 2;
constexpr uint32_t kStartInterpolate = 1u << 3;
constexpr uint32_t kStartKeepAspect = 1u << 4;

// One with manual sync; else DEFAULT with vertical sync, IMMEDIATE without.
uint32_t GR_PresentationInterval();

// Where device interfaces come from: the GL driver unless a test chose
// another (the recording driver). Null puts the GL driver back.
using GraphicsDriverFactory = gfx::Driver* (*)(const gfx::DisplayDefaults& display);
void GR_SetDriverFactory(GraphicsDriverFactory factory);

// One view as the room draw pass drew it: its window port and room view.
struct ViewPortRecord
{
    int32_t portX, portY, portWidth, portHeight;
    float viewX, viewY, viewWidth, viewHeight;
    float angle;
    int32_t surfaceId; // -1: the view draws into the window
};

// What the device asks of the window code, which lives above it.
struct GraphicsShellHooks
{
    void (*pumpMessages)() = nullptr;      // one pass of the message pump
    void (*overlayInit)() = nullptr;       // frame-statistics overlay start-up
    void (*overlayFrameStart)() = nullptr; // its timing bars start a frame
    void (*overlayDraw)() = nullptr;       // it draws its frame inside the scene
    // The room draw pass: the window colour (low 24 bits) that clears the
    // window, the mouse in window pixels where the cursor sprite goes, and
    // the ports of the views as drawn, for mouse mapping.
    uint32_t (*windowColour)() = nullptr;
    void (*mouseWindowPosition)(int32_t* x, int32_t* y) = nullptr;
    void (*setViewPort)(int32_t index, const ViewPortRecord& port) = nullptr;
    void (*clearViewPort)(int32_t index) = nullptr;
};
void GR_SetShellHooks(const GraphicsShellHooks& hooks);
const GraphicsShellHooks& GR_ShellHooks();

// The device; null until created and after release. Every drawing operation
// does nothing while it is null.
gfx::Device* GR_D3DDevice();
// Tests: makes `device` the runner's device (null for none) without the
// creation steps, so that a layer can be tested on the recording device. Its
// capabilities are read.
void GR_D3DDevice_SetForTests(gfx::Device* device);

// The whole graphics start-up; answers whether the device exists.
bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags);
bool GR_D3D_CreateDevice(void* window, int32_t width, int32_t height, uint32_t flags);
// End of the graphics start-up; nothing to do.
void GR_D3D_InitDone();
// Releases the white texture, surfaces, vertex buffers and the device.
void GR_Shutdown();
void GR_D3D_Release();
// Version 2.0 of both shader kinds (only the low 16 bits count).
bool GR_ShadersSupported();
// An information box with the window's caption as title.
void ShowInfoMessage(const char* text);
