#pragma once
// The state every device keeps between draws (render, sampler and stage
// states, transforms, viewport, material, lights, vertex layout), with the
// defaults a freshly made or reset device starts from. Both devices derive
// from StateDevice, which stores the state and the resources bound to it and
// marks what changed so that a backend applies only that before its next draw.

#include <type_traits>

#include "platform/gfx/GfxDevice.h"

namespace gfx
{

namespace Dirty
{
enum : uint32_t
{
    Render = 1,
    Sampler = 2,
    Stage = 4,
    Transform = 8,
    Viewport = 16,
    Material = 32,
    Lights = 64,
    Texture = 128,
    Layout = 256,
    Targets = 512,
    Shaders = 1024,
    VertexConstants = 2048,
    PixelConstants = 4096,
};
}

// The constant registers of one shader stage.
struct ShaderRegisters
{
    float floats[kVertexFloatRegisters][4] = {};
    int32_t ints[kIntRegisters][4] = {};
    int32_t bools[kBoolRegisters] = {};
};

struct DeviceState
{
    uint32_t render[kRenderStateSlots] = {};
    uint32_t sampler[kMaxSamplers][kSamplerStateSlots] = {};
    uint32_t stage[kMaxStages][kStageStateSlots] = {};
    float world[16] = {}, view[16] = {}, projection[16] = {};
    Viewport viewport;
    Material material;
    Light lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    uint32_t fvf = 0;

    // The values of a new device; ZEnable is on only with an automatic depth buffer.
    void SetDefaults(bool autoDepthStencil, uint32_t width, uint32_t height);
    uint32_t Get(RenderState s) const { return render[static_cast<uint32_t>(s)]; }
    float GetFloat(RenderState s) const;
};

void MatrixIdentity(float m[16]);
// out = a x b in row-vector order (a applies first).
void MatrixMultiply(const float a[16], const float b[16], float out[16]);

// The i-th area a Clear covers: the viewport, cut to rects[i] when rects are given.
Rect ClearArea(const Viewport& viewport, const Rect* rects, uint32_t i);

class StateDevice : public Device
{
  public:
    Result BeginScene() override;
    Result EndScene() override;
    Result GetRasterStatus(uint32_t swapChain, RasterStatus* out) override;
    Result GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** out) override;
    Result SetRenderTarget(uint32_t index, Surface* surface) override;
    Result GetRenderTarget(uint32_t index, Surface** out) override;
    Result SetDepthStencilSurface(Surface* surface) override;
    Result GetDepthStencilSurface(Surface** out) override;
    Result SetRenderState(RenderState state, uint32_t value) override;
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* out) override;
    Result SetTransform(TransformKind kind, const float matrix[16]) override;
    Result GetTransform(TransformKind kind, float matrix[16]) override;
    Result SetViewport(const Viewport& viewport) override;
    Result GetViewport(Viewport* out) override;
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

    const DeviceState& State() const { return state_; }
    Shader* VertexShader() const { return vertexShader_; }
    Shader* PixelShader() const { return pixelShader_; }

  protected:
    // Keeps one reference to `value` in `slot`, giving up the old one.
    template <class T> static void Hold(T*& slot, std::type_identity_t<T>* value)
    {
        if (value) value->AddRef();
        if (slot) slot->Release();
        slot = value;
    }
    // Gives up the textures, stream, declaration and targets (not the back buffers).
    void ReleaseBindings();
    // Takes over a new back buffer and automatic depth buffer (each with its one
    // reference; `autoDepth` may be null) once the old ones are given up, binds
    // them and starts the state over.
    void UseBackBuffers(Surface* backBuffer, Surface* autoDepth, uint32_t width, uint32_t height);

    DeviceState state_;
    ShaderRegisters vertexRegisters_, pixelRegisters_;
    Shader* vertexShader_ = nullptr;
    Shader* pixelShader_ = nullptr;
    uint32_t dirty_ = ~0u;
    Texture* textures_[kMaxSamplers] = {};
    Surface* backBuffer_ = nullptr;
    Surface* autoDepth_ = nullptr;
    Surface* target_ = nullptr;
    Surface* depth_ = nullptr;
    VertexBuffer* stream_ = nullptr;
    VertexDeclaration* declaration_ = nullptr;
    uint32_t streamOffset_ = 0, streamStride_ = 0;
    int sceneDepth_ = 0;
};

} // namespace gfx
