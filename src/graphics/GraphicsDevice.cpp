/*
 * Creates the graphics device at start-up, holds the context it shares with the window code, and
 * releases it at shutdown. GR_D3D_Init takes the options, checks the colour depth, has
 * GR_D3D_CreateDevice make driver and device, then sets up textures, render states and transforms.
 * Creation first settles between the plain and the extended interface, since that decides whether
 * manual sync is possible, and then tries ever weaker parameters until a device is made. Nearly
 * all state sits in g_GraphicsDevice; the driver factory, the shell hooks and the ownership flag
 * stay outside it. Release depends on that flag, so a device installed by a test is not released
 * here.
 */
#include "graphics/GraphicsDevice.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/Console.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/ShellHooks.h"
#include "graphics/Clear.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/DrawContext.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"
#include "graphics/VertexBuilder.h"
#include "platform/MessageBox.h"
#include "platform/window/PlatformWindow.h"

GraphicsDeviceContext g_GraphicsDevice;

namespace
{

GraphicsDriverFactory g_driverFactory = nullptr;
GraphicsShellHooks g_shellHooks;
bool g_deviceOwned = false; // made by the creation steps, not installed by a test

// The desktop defaults are read at each call, so a driver made after a release starts from the
// current desktop.
gfx::Driver* MakeDriver()
{
    gfx::DisplayDefaults desktop = Display_DesktopDefaults();
    return g_driverFactory != nullptr ? g_driverFactory(desktop) : gfx::CreateGLDriver(desktop);
}

// Adapters whose description names the one maker get manual clears and the
// batch workaround.
void CheckAdapter()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    // Needs the adapter list, so it runs after Display_EnumerateAdapters. Only the first adapter
    // counts, and the check can switch the workarounds on but not off, so those chosen by the
    // options survive it.
    if (g.vanillaGraphics || Display_Adapters().empty()) return;
    std::string description = Display_Adapters().front().description;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can give.
    std::transform(description.begin(), description.end(), description.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (description.find("intel") == std::string::npos) return;
    g.manualClears = g.batchWorkaround = true;
    g_RunnerLog->Output("Switching to manual clears\n");
}

// Step 1 of the creation: the compositor road when its library loads.
void ChooseRoad()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    // A null driver falls through without a call here; CreateInterface reports it afterwards.
    if (g.d3d != nullptr && g.d3d->EnableCompositorScheduling())
    {
        g_RunnerLog->Output("Enable DwmEnableMMCSS\n");
        g.usePlainD3D9 = false;
    }
    else if (g.usePlainD3D9)
    {
        // FlipEx belongs to the extended interface, so the plain road cannot keep manual sync.
        // This has to be settled before GR_D3D_CreateDevice fills in the swap effect and the
        // back-buffer count.
        g.manualVSync = false;
    }
}

bool CreateInterface()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    g_RunnerLog->Output(g.usePlainD3D9 ? "Create D3D9 interface\n" : "Create D3D9Ex interface\n");
    if (g.d3d == nullptr)
    {
        ShowInfoMessage(g.usePlainD3D9 ? "Failed to create Direct3D 9 device"
                                       : "Failed to create Direct3D 9ex device");
        return false;
    }
    g.usingEx = !g.usePlainD3D9;
    // Direct3D 9Ex has no managed pool, so the pool choice follows the interface.
    g.useManagedPool = g.usePlainD3D9;
    return true;
}

gfx::Result TryCreate(uint32_t adapter, uint32_t behaviour)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    gfx::Device* device = nullptr;
    gfx::Result result =
        g.d3d->CreateDevice(adapter, gfx::DeviceType::Hal, g.window, behaviour, &g.presentParams, &device);
    // The context changes only on success, so a failed attempt leaves nothing behind for the next
    // one to undo. The ownership flag is what lets GR_D3D_Release release this device later.
    if (gfx::Succeeded(result))
    {
        g.device = device;
        g_deviceOwned = true;
    }
    return result;
}

// The device with the parameters as built, then without manual sync, then
// with a 16-bit depth buffer, DISCARD and software vertex processing.
bool CreateWithFallbacks(uint32_t adapter, uint32_t behaviour)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    gfx::PresentParams& p = g.presentParams;
    g_RunnerLog->Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                        (behaviour & gfx::Behaviour::SoftwareVertexProcessing)
                            ? "Software vertex processing"
                            : "Hardware vertex processing");
    if (gfx::Succeeded(TryCreate(adapter, behaviour))) return true;
    // The parameters were built for manual sync, with two back buffers and FlipEx. Clearing the
    // flag first makes GR_PresentationInterval answer for ordinary sync.
    if (g.manualVSync)
    {
        g.manualVSync = false;
        p.presentationInterval = GR_PresentationInterval();
        p.backBufferCount = 1;
        p.swapEffect = gfx::SwapEffect::Copy;
        if (gfx::Succeeded(TryCreate(adapter, behaviour))) return true;
    }
    // The last attempt drops the caller's behaviour flags too and asks for software vertex
    // processing whatever was chosen before.
    p.autoDepthStencilFormat = gfx::Format::D16;
    p.swapEffect = gfx::SwapEffect::Discard;
    g_RunnerLog->Output(
        "Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
    if (gfx::Succeeded(
            TryCreate(adapter, gfx::Behaviour::SoftwareVertexProcessing | gfx::Behaviour::FpuPreserve)))
        return true;
    ShowInfoMessage(
        "Failed to create Direct3D Device. Please check that your drivers are up-to-date. "
        "Alternatively try switching your computer to a lower resolution to reduce graphics memory "
        "requirements.");
    Error_ExitProcess(-1);
    return false;
}

void ReadMultiSampleSupport()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    g.multiSampleSupport = 0;
    // Each sample count is itself a single bit, so the counts can be combined: support for 2 and 8
    // samples gives 10. The same mask is published in g_DisplayAA.
    for (uint32_t type : {2u, 4u, 8u, 16u})
        if (g.d3d->CheckDeviceMultiSampleType(0, gfx::DeviceType::Hal, gfx::Format::A8R8G8B8, true, type,
                                              nullptr) == gfx::Err::Ok)
            g.multiSampleSupport |= type;
    g_DisplayAA = int32_t(g.multiSampleSupport);
}

// The options that steer the device, read once per start-up.
void TakeOptions()
{
    // Runs before the device is created, because the later steps adjust these values: ChooseRoad
    // may clear manualVSync and CheckAdapter may set both workarounds.
    GraphicsDeviceContext& g = g_GraphicsDevice;
    const RunnerOptions& o = g_RunnerOptions;
    g.softwareVP = o.softwareDevice;
    g.manualVSync = o.manualVsync;
    g.vanillaGraphics = o.plainGraphics;
    g.manualClears = o.adapterWorkaround1;
    g.batchWorkaround = o.adapterWorkaround2;
    VertexBatch_UseOptions();
}

} // namespace

// Both flags are read at the time of the call, and manual sync wins over vsync. Code that changes
// either flag has to call this again to refresh the present parameters.
uint32_t GR_PresentationInterval()
{
    const GraphicsDeviceContext& g = g_GraphicsDevice;
    if (g.manualVSync) return gfx::PresentInterval::One;
    return g.vsync ? gfx::PresentInterval::Default : gfx::PresentInterval::Immediate;
}

void GraphicsDevice_Reset()
{
    // The release comes first, while the context still holds the pointers; the assignment below
    // would lose them. The driver factory and the shell hooks are not part of the context and
    // survive.
    GR_D3D_Release();
    g_GraphicsDevice = GraphicsDeviceContext{};
    g_deviceOwned = false;
    Display_ClearAdapters();
    g_DisplayAA = 0;
}

void GR_SetDriverFactory(GraphicsDriverFactory factory)
{
    g_driverFactory = factory;
}

void GR_SetShellHooks(const GraphicsShellHooks& hooks)
{
    g_shellHooks = hooks;
}

const GraphicsShellHooks& GR_ShellHooks()
{
    return g_shellHooks;
}

gfx::Device* GR_D3DDevice()
{
    return g_GraphicsDevice.device;
}

void GR_D3DDevice_SetForTests(gfx::Device* device)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    g.device = device;
    // Marks the device as borrowed, so GR_D3D_Release forgets it without releasing it. The device
    // installed before is not released here either.
    g_deviceOwned = false;
    // Cleared first so that a null device leaves zero capabilities: no render targets, and
    // GR_ShadersSupported answers false.
    g.caps = gfx::Caps{};
    if (device != nullptr) device->GetDeviceCaps(&g.caps);
    g.renderTargetCount = int32_t(std::min(4u, g.caps.numSimultaneousRTs));
}

bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t flags)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    TakeOptions();
    // A negative limit means none is known yet. With a limit of 800, a requested width of 1024
    // becomes 800 and one of 640 stays.
    int32_t w = g.clientLimitWidth >= 0 ? std::min(width, g.clientLimitWidth) : width;
    int32_t h = g.clientLimitHeight >= 0 ? std::min(height, g.clientLimitHeight) : height;
    GR_SetScreenSize(w, h);
    int32_t bits = Display_GetColourDepth();
    if (bits != 16 && bits != 32)
    {
        Shell_ShowMessage(
            "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change "
            "this in your display properties and run again.");
        return false;
    }
    // The result is kept until the end; the tables, render states and transforms below are set up
    // whether or not a device was made.
    bool ok = GR_D3D_CreateDevice(window, w, h, flags);
    GR_Texture_ClearTable();
    RenderStateBlock_Init();
    GR_RestoreRenderStates();
    GR_Clear(0, 1.0f, 0, kClearTarget | kClearDepth | kClearStencil);
    GR_Transform_Init(g.backBufferWidth, g.backBufferHeight);
    g.sceneDepth = 0;
    if (g_shellHooks.overlayInit != nullptr) g_shellHooks.overlayInit();
    if (!GR_Texture_Exists(g.whiteTexture))
    {
        // All four bytes are 0xFF, so the pixel is opaque white in any channel or byte order.
        const uint32_t white = 0xFFFFFFFFu;
        g.whiteTexture = GR_Texture_CreateFromPixels(1, 1, reinterpret_cast<const uint8_t*>(&white), 4);
        g.whiteRecord = GR_Texture_Get(g.whiteTexture);
    }
    return ok;
}

bool GR_D3D_CreateDevice(void* window, int32_t width, int32_t height, uint32_t flags)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    g.window = window;
    // A driver already in the context is used again; GR_D3D_Release sets it back to null.
    if (g.d3d == nullptr) g.d3d = MakeDriver();
    ChooseRoad();
    g.vsync = (flags & kStartVSync) != 0;
    g.startInterpolation = (flags & kStartInterpolate) != 0;
    std::fill(std::begin(g_RenderState.interpolation), std::end(g_RenderState.interpolation),
              uint8_t(g.startInterpolation ? 1 : 0));
    g.keepAspect = (flags & kStartKeepAspect) != 0;
    // Either the start-up flag or the option is enough for software processing. FpuPreserve is set
    // both ways, because Direct3D 9 may otherwise lower the thread's floating-point precision.
    uint32_t behaviour = (flags & kStartSoftware) || g.softwareVP
                             ? gfx::Behaviour::SoftwareVertexProcessing | gfx::Behaviour::FpuPreserve
                             : gfx::Behaviour::HardwareVertexProcessing | gfx::Behaviour::FpuPreserve;
    if (!CreateInterface()) return false;

    g_RunnerLog->Output("Enumerate Adapters\n");
    Display_EnumerateAdapters();
    CheckAdapter();
    // Looks up the size asked for, before full screen replaces it; without a matching mode the
    // first adapter is used.
    const DisplayMode* mode = Display_FindMode(width, height);
    uint32_t adapter = mode != nullptr ? mode->adapter : 0;
    // A display mode changed before the device is made holds the window full screen.
    bool fullScreen = (flags & kStartFullScreen) != 0 || Display_ModeSwitched();
    if (fullScreen) Display_FullScreenSize(&width, &height);
    g_RunnerLog->Output("Selected Resolution: %dx%d\n", width, height);
    g_RunnerLog->Output("Prepare to create device\n");

    gfx::PresentParams& p = g.presentParams;
    p = gfx::PresentParams{};
    p.backBufferWidth = uint32_t(width);
    p.backBufferHeight = uint32_t(height);
    p.backBufferFormat = gfx::Format::A8R8G8B8;
    p.backBufferCount = g.manualVSync ? 2 : 1;
    p.multiSampleType = 0;
    p.swapEffect = g.manualVSync ? gfx::SwapEffect::FlipEx : gfx::SwapEffect::Copy;
    p.deviceWindow = nullptr;
    p.windowed = !fullScreen;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = gfx::Format::D24S8;
    p.presentationInterval = GR_PresentationInterval();
    g.swapEffect = g.manualVSync ? gfx::SwapEffect::FlipEx : gfx::SwapEffect::Copy;
    g.multiSampleType = 0;
    g.fullScreen = fullScreen;
    // Only a first windowed start sets the windowed size; one recorded earlier is kept.
    if (!fullScreen && g.windowedWidth <= 0)
    {
        g.windowedWidth = width;
        g.windowedHeight = height;
    }
    if (!CreateWithFallbacks(adapter, behaviour)) return false;
    // A device made for full screen takes its window there, as a reset to
    // full screen does.
    if (fullScreen) PlatformWindow_SetFullScreen(true);

    g_RunnerLog->Output("Creating screen render target\n");
    g.backBufferWidth = width;
    g.backBufferHeight = height;
    g_RunnerLog->Output("Get Device Caps\n");
    g.device->GetDeviceCaps(&g.caps);
    ReadMultiSampleSupport();
    g.renderTargetCount = int32_t(std::min(4u, g.caps.numSimultaneousRTs));
    // The device was just made at its final size, so a size still pending is dropped.
    g.pendingWidth = g.pendingHeight = -1;
    g_RunnerLog->Output("Graphics initialisation end...\n");
    return true;
}

void GR_D3D_InitDone() {}

void GR_Shutdown()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    // Textures, surfaces and vertex buffers belong to the device, so they are freed before it. The
    // id and record are cleared so that a later start-up makes a new white texture.
    GR_Texture_Free(g.whiteTexture);
    g.whiteTexture = -1;
    g.whiteRecord = nullptr;
    Surface_FreeAll();
    VertexBuilder_ReleaseDeviceBuffers();
    VertexBuffer_FreeAll();
    GR_D3D_Release();
}

void GR_D3D_Release()
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    GR_D3D_PopAllTargets();
    // Release answers how many references are left, and the loop runs until that is 0: with two
    // held, the calls return 1 and then 0. The interface is released after the device made from
    // it.
    if (g.device != nullptr && g_deviceOwned)
        for (uint32_t left = 1; left != 0;)
            left = g.device->Release();
    if (g.d3d != nullptr) g.d3d->Release();
    g.device = nullptr;
    g.d3d = nullptr;
    g.usingEx = false;
    g_deviceOwned = false;
    g.requestWidth = g.requestHeight = -1;
}

bool GR_ShadersSupported()
{
    const gfx::Caps& caps = g_GraphicsDevice.caps;
    // The high half of a Direct3D version word names the shader kind, so it is masked off:
    // 0xFFFE0300 becomes 0x300 and passes, while 0xFFFE0101 becomes 0x101 and fails.
    return (caps.vertexShaderVersion & 0xFFFF) >= 0x200 && (caps.pixelShaderVersion & 0xFFFF) >= 0x200;
}

void ShowInfoMessage(const char* text)
{
    // The request holds only a pointer into this string, so the string has to live until the box
    // is closed.
    std::string title = PlatformWindow_GetTitle();
    MessageBoxRequest request;
    request.text = text;
    request.title = title.c_str();
    request.icon = MessageBoxIcon::Information;
    Platform_ShowMessageBox(request);
}
