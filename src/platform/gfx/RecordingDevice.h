#pragma once
// A device that draws nothing and remembers everything: each call is logged
// as a line of text ("SetRenderState(ZEnable, 1)"), draws also keep their
// vertices and the whole device state in force, and resources keep their
// pixels in memory (locks, Clear and StretchRect work on them) so that the
// graphics code can be tested exactly, without a GPU.

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DeviceState.h"

namespace gfx
{

struct RecordedCall
{
    std::string text;
    // Draw calls only: the vertex bytes drawn, their stride and layout, the
    // texture bound to stage 0 (its name, "null" for none) and every state.
    std::vector<uint8_t> vertices;
    uint32_t stride = 0;
    uint32_t fvf = 0;
    std::string texture;
    std::shared_ptr<const DeviceState> state;
};

// Switches of the recording driver and its devices, for the failure roads of
// the runner's graphics code; every one starts off.
struct RecordingSwitches
{
    int refuseCreateDevice = 0;        // the next n CreateDevice calls answer NotAvailable
    int refuseReset = 0;               // the next n Reset calls answer NotAvailable (and change nothing)
    int refuseVertexBuffers = 0;       // the next n CreateVertexBuffer calls answer OutOfMemory
    bool compositor = false;           // EnableCompositorScheduling answers true
    Result cooperativeLevel = Err::Ok; // what TestCooperativeLevel answers
    std::string adapterDescription = "Recording device"; // the adapter's identifier text
    int scansBeforeBlank = 0; // GetRasterStatus answers outside the vertical blank this many times first
    // Every CreateDevice call, refused or not: its behaviour flags and parameters.
    struct Creation
    {
        uint32_t behaviour = 0;
        PresentParams params;
        bool refused = false;
    };
    std::vector<Creation> creations;
    // Calls are logged. Whole-game runs that never read the log turn it off:
    // over thousands of frames it would hold every vertex ever drawn.
    bool logCalls = true;
};
RecordingSwitches& Recording_Switches();
// Every switch off and the creation list empty.
void Recording_ResetSwitches();

class RecordingDevice : public StateDevice
{
  public:
    explicit RecordingDevice(const PresentParams& params);
    ~RecordingDevice() override;

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    std::vector<std::string> CallTexts() const;
    // Calls whose text starts with `prefix`.
    std::vector<const RecordedCall*> CallsStartingWith(const std::string& prefix) const;
    void ClearLog() { calls_.clear(); }
    // The name a resource has in the log ("texture#2", "surface#5", "vb#1", "decl#1", "backbuffer").
    static std::string NameOf(const Resource* resource);
    // The log name of a shader is "vs#N" or "ps#N".
    Texture* BoundTexture(uint32_t stage) const { return stage < kMaxSamplers ? textures_[stage] : nullptr; }
    Surface* RenderTargetAt(uint32_t index) const { return index == 0 ? target_ : nullptr; }
    int sceneDepth() const { return sceneDepth_; }
    int presentCount() const { return presents_; }

    Result TestCooperativeLevel() override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;
    Result GetRasterStatus(uint32_t swapChain, RasterStatus* out) override;
    Result Reset(PresentParams* params) override;
    Result GetDeviceCaps(Caps* out) override;
    Result GetDisplayMode(uint32_t swapChain, DisplayMode* out) override;
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, Texture** out) override;
    Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                              uint32_t quality, bool lockable, Surface** out) override;
    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                     uint32_t quality, bool discard, Surface** out) override;
    Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** out) override;
    Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) override;
    Result UpdateTexture(Texture* source, Texture* destination) override;
    Result SetRenderTarget(uint32_t index, Surface* surface) override;
    Result SetDepthStencilSurface(Surface* surface) override;
    Result StretchRect(Surface* source, const Rect* sourceRect, Surface* destination, const Rect* destRect,
                       uint32_t filter) override;
    Result Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb, float z,
                 uint32_t stencil) override;
    Result SetRenderState(RenderState state, uint32_t value) override;
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    Result SetTexture(uint32_t stage, Texture* texture) override;
    Result SetTransform(TransformKind kind, const float matrix[16]) override;
    Result SetViewport(const Viewport& viewport) override;
    Result SetMaterial(const Material& material) override;
    Result SetLight(uint32_t index, const Light& light) override;
    Result LightEnable(uint32_t index, bool enable) override;
    Result CreateVertexShader(const ShaderCode& code, Shader** out) override;
    Result CreatePixelShader(const ShaderCode& code, Shader** out) override;
    Result SetVertexShader(Shader* shader) override;
    Result SetPixelShader(Shader* shader) override;
    Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) override;
    Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
    Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    Result SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) override;
    Result SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
    Result SetFVF(uint32_t fvf) override;
    Result SetVertexDeclaration(VertexDeclaration* declaration) override;
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride) override;

  private:
    void Log(std::string text);
    void LogDraw(std::string text, const uint8_t* vertices, uint32_t bytes, uint32_t stride);
    void ResetTargets();

    PresentParams params_;
    std::vector<RecordedCall> calls_;
    int presents_ = 0;
};

} // namespace gfx
