#pragma once
// The graphics device the runner draws through: one small interface shaped
// like the fixed-function device the runner was written for (reference-
// counted resources, render/sampler/stage states, transforms, lights, Clear,
// StretchRect, DrawPrimitive(UP), Present), with two implementations: an
// OpenGL 3.3 core device (window or headless) and a recording device that logs
// every call for exact tests.

#include <memory>
#include <string>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/ShaderCode.h"

namespace gfx
{

class Resource
{
  public:
    uint32_t AddRef();
    // Deletes the object when the last reference goes; answers the references left.
    uint32_t Release();
    uint32_t RefCount() const { return refs_; }

  protected:
    Resource() = default;
    virtual ~Resource() = default;
    // A texture level forwards its references to its texture (its container).
    virtual Resource* Container() { return nullptr; }

  private:
    uint32_t refs_ = 1;
};

class Surface : public Resource
{
  public:
    virtual SurfaceDesc GetDesc() const = 0;
    virtual Result LockRect(LockedRect* out, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect() = 0;
};

class Texture : public Resource
{
  public:
    virtual uint32_t GetLevelCount() const = 0;
    virtual Result GetLevelDesc(uint32_t level, SurfaceDesc* out) const = 0;
    // The surface of one level; the caller owns one reference.
    virtual Result GetSurfaceLevel(uint32_t level, Surface** out) = 0;
    virtual Result LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect(uint32_t level) = 0;
    // Rows of `rect` (null: the whole level) from memory, `pitch` bytes
    // apart: what a lock, a copy and an unlock would leave, without the
    // lock's buffer between (a whole texture page is many megabytes).
    virtual Result WriteRect(uint32_t level, const Rect* rect, const void* data, uint32_t pitch) = 0;
    virtual Result AddDirtyRect(const Rect* rect) = 0;
    virtual void PreLoad() = 0;
    virtual uint32_t SetPriority(uint32_t priority) = 0;
};

class VertexBuffer : public Resource
{
  public:
    virtual VertexBufferDesc GetDesc() const = 0;
    virtual Result Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
};

class VertexDeclaration : public Resource
{
  public:
    // The elements up to and without the end marker.
    virtual const VertexElement* Elements(uint32_t* count) const = 0;
};

// A vertex or pixel shader: the translated program of one stage. Both
// devices make them; the GL device links a vertex and a pixel shader into a
// program when the pair is first drawn with.
class Shader : public Resource
{
  public:
    explicit Shader(ShaderCode code);
    const ShaderCode& Code() const { return code_; }
    // Unique for the device's lifetime, unlike the address.
    uint64_t Serial() const { return serial_; }

  private:
    ShaderCode code_;
    uint64_t serial_;
};

class Device : public Resource
{
  public:
    // Frame.
    virtual Result TestCooperativeLevel() = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    virtual Result Present() = 0;
    virtual Result Reset(PresentParams* params) = 0;
    virtual Result GetRasterStatus(uint32_t swapChain, RasterStatus* out) = 0;
    virtual Result GetDeviceCaps(Caps* out) = 0;
    virtual Result GetDisplayMode(uint32_t swapChain, DisplayMode* out) = 0;

    // Resources; each out pointer receives one reference.
    virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 Format format, Pool pool, Texture** out) = 0;
    virtual Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                      uint32_t quality, bool lockable, Surface** out) = 0;
    virtual Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                             uint32_t multiSample, uint32_t quality, bool discard,
                                             Surface** out) = 0;
    virtual Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                      VertexBuffer** out) = 0;
    virtual Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) = 0;
    virtual Result UpdateTexture(Texture* source, Texture* destination) = 0;
    // The code must be of the matching stage.
    virtual Result CreateVertexShader(const ShaderCode& code, Shader** out) = 0;
    virtual Result CreatePixelShader(const ShaderCode& code, Shader** out) = 0;

    // Targets and copies.
    virtual Result GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** out) = 0;
    virtual Result SetRenderTarget(uint32_t index, Surface* surface) = 0;
    virtual Result GetRenderTarget(uint32_t index, Surface** out) = 0;
    virtual Result SetDepthStencilSurface(Surface* surface) = 0;
    virtual Result GetDepthStencilSurface(Surface** out) = 0;
    virtual Result StretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                               const Rect* destRect, uint32_t filter) = 0;
    virtual Result Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb, float z,
                         uint32_t stencil) = 0;

    // State.
    virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
    virtual Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    virtual Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* out) = 0;
    virtual Result SetTexture(uint32_t stage, Texture* texture) = 0;
    virtual Result SetTransform(TransformKind kind, const float matrix[16]) = 0;
    virtual Result GetTransform(TransformKind kind, float matrix[16]) = 0;
    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual Result GetViewport(Viewport* out) = 0;
    virtual Result SetMaterial(const Material& material) = 0;
    virtual Result SetLight(uint32_t index, const Light& light) = 0;
    virtual Result LightEnable(uint32_t index, bool enable) = 0;
    virtual Result SetVertexShader(Shader* shader) = 0;
    virtual Result SetPixelShader(Shader* shader) = 0;
    // The register files of each stage: `count` float4, int4 or bool registers from `start`.
    virtual Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
    virtual Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) = 0;
    virtual Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) = 0;
    virtual Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
    virtual Result SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) = 0;
    virtual Result SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) = 0;

    // Drawing.
    virtual Result SetFVF(uint32_t fvf) = 0;
    virtual Result SetVertexDeclaration(VertexDeclaration* declaration) = 0;
    virtual Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                   uint32_t stride) = 0;
    virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride) = 0;
};

// The object devices are made from: adapters, their modes and capabilities.
class Driver : public Resource
{
  public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* out) = 0;
    virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) = 0;
    virtual Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) = 0;
    virtual Result CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format format, bool windowed,
                                              uint32_t multiSample, uint32_t* qualityLevels) = 0;
    virtual Result CreateDevice(uint32_t adapter, DeviceType type, void* focusWindow, uint32_t behaviour,
                                PresentParams* params, Device** out) = 0;
    // Loads the desktop compositor's library and asks it to schedule the
    // runner's frames; answers whether it loaded (then the extended interface
    // is used). No compositor library exists here: false.
    virtual bool EnableCompositorScheduling() { return false; }
};

// The desktop a driver reports when no display can be asked (headless runs,
// tests); the window code may set the real one.
struct DisplayDefaults
{
    uint32_t width = 1920, height = 1080, refreshRate = 60;
};

// The OpenGL driver: devices render in the given window, or headless through
// EGL when there is none (or it has no GL). Never null; device creation fails
// with NotAvailable when no GL context can be made.
Driver* CreateGLDriver(const DisplayDefaults& display = {});
// Why the last GL device creation failed ("" when none did).
const std::string& GL_LastError();
// The recording driver: devices log every call (see RecordingDevice.h).
Driver* CreateRecordingDriver(const DisplayDefaults& display = {});

} // namespace gfx
