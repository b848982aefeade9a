/*
 * Holds the part of a graphics device that only records state: setters check their arguments,
 * store the value and raise bits in dirty_ that tell which groups have changed. Render, sampler
 * and stage states raise a bit only when the value differs; matrices, lights, material and
 * viewport raise it on each accepted call. Bound objects go through Hold, and getters that hand
 * out a surface add a reference for the caller. UseBackBuffers starts from defaults with every bit
 * raised, and ReleaseBindings empties the bound slots.
 */
#include "platform/gfx/DeviceState.h"

#include <algorithm>
#include <cstring>

namespace gfx
{

namespace
{
// Float states share the 32-bit slots of the integer ones, so their bits are stored unchanged:
// 1.0f goes in as 0x3F800000. GetFloat turns them back.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
// SetTransform and GetTransform refuse other kinds through this test, so the last branch of their
// choice can only mean World.
bool ValidTransform(TransformKind kind)
{
    return kind == TransformKind::View || kind == TransformKind::Projection || kind == TransformKind::World;
}
} // namespace

void MatrixIdentity(float m[16])
{
    // Entries 0, 5, 10 and 15, the multiples of 5, are the diagonal of the 4 by 4 matrix.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void MatrixMultiply(const float a[16], const float b[16], float out[16])
{
    // The product is gathered apart from out, so that out may be the same array as a or b.
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            // Matrices are stored row by row. For row 1, column 2, the sum pairs a[4], a[5], a[6],
            // a[7] with b[2], b[6], b[10], b[14] and lands in r[6].
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    std::memcpy(out, r, sizeof r);
}

// Writes values only and raises no dirty bits; UseBackBuffers raises them all after calling this.
// Bound textures, shaders and buffers are not touched.
void DeviceState::SetDefaults(bool autoDepthStencil, uint32_t width, uint32_t height)
{
    // States not set by name below start at 0, so this must come before them.
    std::memset(render, 0, sizeof render);
    auto set = [this](RenderState s, uint32_t v) { render[static_cast<uint32_t>(s)] = v; };
    set(RenderState::ZEnable, autoDepthStencil ? 1 : 0);
    set(RenderState::FillMode, Fill::Solid);
    set(RenderState::ShadeMode, Shade::Gouraud);
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::SrcBlend, Blend::One);
    set(RenderState::DestBlend, Blend::Zero);
    set(RenderState::CullMode, Cull::CCW);
    set(RenderState::ZFunc, Compare::LessEqual);
    set(RenderState::AlphaFunc, Compare::Always);
    set(RenderState::FogEnd, FloatBits(1.0f));
    set(RenderState::FogDensity, FloatBits(1.0f));
    set(RenderState::StencilFail, StencilOp::Keep);
    set(RenderState::StencilZFail, StencilOp::Keep);
    set(RenderState::StencilPass, StencilOp::Keep);
    set(RenderState::StencilFunc, Compare::Always);
    set(RenderState::StencilMask, 0xFFFFFFFFu);
    set(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    set(RenderState::TextureFactor, 0xFFFFFFFFu);
    set(RenderState::Lighting, 1);
    set(RenderState::ColorVertex, 1);
    set(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
    set(RenderState::ColorWriteEnable, 0xF);
    set(RenderState::BlendOp, BlendOp::Add);

    for (auto& s : sampler)
    {
        std::memset(s, 0, sizeof s);
        s[static_cast<uint32_t>(SamplerState::AddressU)] = TexAddress::Wrap;
        s[static_cast<uint32_t>(SamplerState::AddressV)] = TexAddress::Wrap;
        s[static_cast<uint32_t>(SamplerState::AddressW)] = TexAddress::Wrap;
        s[static_cast<uint32_t>(SamplerState::MagFilter)] = TexFilter::Point;
        s[static_cast<uint32_t>(SamplerState::MinFilter)] = TexFilter::Point;
    }
    for (uint32_t i = 0; i < kMaxStages; ++i)
    {
        uint32_t* s = stage[i];
        std::memset(s, 0, sizeof stage[i]);
        // Only stage 0 starts at work: it multiplies the texture's colour by the current one and
        // takes alpha from the texture alone. The later stages are disabled.
        s[static_cast<uint32_t>(TextureStageState::ColorOp)] = i == 0 ? TexOp::Modulate : TexOp::Disable;
        s[static_cast<uint32_t>(TextureStageState::ColorArg1)] = TexArg::Texture;
        s[static_cast<uint32_t>(TextureStageState::ColorArg2)] = TexArg::Current;
        s[static_cast<uint32_t>(TextureStageState::AlphaOp)] = i == 0 ? TexOp::SelectArg1 : TexOp::Disable;
        s[static_cast<uint32_t>(TextureStageState::AlphaArg1)] = TexArg::Texture;
        s[static_cast<uint32_t>(TextureStageState::AlphaArg2)] = TexArg::Current;
        // Each stage starts with the texture coordinate set of its own number.
        s[static_cast<uint32_t>(TextureStageState::TexCoordIndex)] = i;
    }
    MatrixIdentity(world);
    MatrixIdentity(view);
    MatrixIdentity(projection);
    viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
    material = Material{};
    for (auto& l : lights)
        l = Light{};
    for (bool& e : lightEnabled)
        e = false;
    fvf = 0;
}

// Gives the i-th rectangle cut to the viewport, or the whole viewport when rects is null, in which
// case i is not used. A viewport at 10,10 of 100 by 50 spans 10,10 to 110,60; the rectangle 0,0 to
// 50,200 is cut to 10,10 to 50,60.
Rect ClearArea(const Viewport& vp, const Rect* rects, uint32_t i)
{
    Rect r{int32_t(vp.x), int32_t(vp.y), int32_t(vp.x + vp.width), int32_t(vp.y + vp.height)};
    if (rects)
    {
        // Without any overlap the edges meet or cross (right not above left, or bottom not above
        // top), so the result may have a zero or negative size.
        r.left = std::max(r.left, rects[i].left);
        r.top = std::max(r.top, rects[i].top);
        r.right = std::min(r.right, rects[i].right);
        r.bottom = std::min(r.bottom, rects[i].bottom);
    }
    return r;
}

float DeviceState::GetFloat(RenderState s) const
{
    float f;
    uint32_t bits = Get(s);
    std::memcpy(&f, &bits, 4);
    return f;
}

Result StateDevice::SetRenderState(RenderState state, uint32_t value)
{
    uint32_t index = static_cast<uint32_t>(state);
    if (index >= kRenderStateSlots) return Err::InvalidCall;
    // Setting the value already held raises no bit, so repeated calls cause no new work.
    if (state_.render[index] != value)
    {
        state_.render[index] = value;
        dirty_ |= Dirty::Render;
    }
    return Err::Ok;
}

Result StateDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    uint32_t index = static_cast<uint32_t>(state);
    if (sampler >= kMaxSamplers || index >= kSamplerStateSlots) return Err::InvalidCall;
    // One bit covers the states of all samplers; it does not tell which sampler changed.
    if (state_.sampler[sampler][index] != value)
    {
        state_.sampler[sampler][index] = value;
        dirty_ |= Dirty::Sampler;
    }
    return Err::Ok;
}

Result StateDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    uint32_t index = static_cast<uint32_t>(state);
    if (stage >= kMaxStages || index >= kStageStateSlots) return Err::InvalidCall;
    if (state_.stage[stage][index] != value)
    {
        state_.stage[stage][index] = value;
        dirty_ |= Dirty::Stage;
    }
    return Err::Ok;
}

Result StateDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* out)
{
    uint32_t index = static_cast<uint32_t>(state);
    // On a refusal the caller's variable keeps its old value.
    if (stage >= kMaxStages || index >= kStageStateSlots || !out) return Err::InvalidCall;
    *out = state_.stage[stage][index];
    return Err::Ok;
}

Result StateDevice::SetTransform(TransformKind kind, const float matrix[16])
{
    if (!ValidTransform(kind) || !matrix) return Err::InvalidCall;
    float* target = kind == TransformKind::View         ? state_.view
                    : kind == TransformKind::Projection ? state_.projection
                                                        : state_.world;
    // Copied without a comparison, so setting the same matrix again still raises the bit.
    std::memcpy(target, matrix, 16 * sizeof(float));
    dirty_ |= Dirty::Transform;
    if (kind == TransformKind::View) dirty_ |= Dirty::Lights; // lights live in view space
    return Err::Ok;
}

Result StateDevice::GetTransform(TransformKind kind, float matrix[16])
{
    if (!ValidTransform(kind) || !matrix) return Err::InvalidCall;
    const float* source = kind == TransformKind::View         ? state_.view
                          : kind == TransformKind::Projection ? state_.projection
                                                              : state_.world;
    std::memcpy(matrix, source, 16 * sizeof(float));
    return Err::Ok;
}

Result StateDevice::SetViewport(const Viewport& viewport)
{
    state_.viewport = viewport;
    dirty_ |= Dirty::Viewport;
    return Err::Ok;
}

Result StateDevice::GetViewport(Viewport* out)
{
    if (!out) return Err::InvalidCall;
    *out = state_.viewport;
    return Err::Ok;
}

Result StateDevice::SetMaterial(const Material& material)
{
    state_.material = material;
    dirty_ |= Dirty::Material;
    return Err::Ok;
}

Result StateDevice::SetLight(uint32_t index, const Light& light)
{
    // Storing a light does not turn it on; LightEnable keeps that apart, and the two may be called
    // in either order.
    if (index >= kMaxLights) return Err::InvalidCall;
    state_.lights[index] = light;
    dirty_ |= Dirty::Lights;
    return Err::Ok;
}

Result StateDevice::LightEnable(uint32_t index, bool enable)
{
    if (index >= kMaxLights) return Err::InvalidCall;
    state_.lightEnabled[index] = enable;
    dirty_ |= Dirty::Lights;
    return Err::Ok;
}

// The vertex layout comes from either an FVF code or a declaration. A nonzero code drops the
// declaration, while 0 leaves it bound.
Result StateDevice::SetFVF(uint32_t fvf)
{
    if (fvf != 0) Hold(declaration_, nullptr);
    // SetVertexDeclaration leaves the code at 0, so a nonzero code set after it counts as a change
    // and the layout is marked.
    if (state_.fvf != fvf)
    {
        state_.fvf = fvf;
        dirty_ |= Dirty::Layout;
    }
    return Err::Ok;
}

Result StateDevice::SetVertexDeclaration(VertexDeclaration* declaration)
{
    Hold(declaration_, declaration);
    // Clears the code even when the declaration is null, which then leaves no layout set.
    state_.fvf = 0;
    dirty_ |= Dirty::Layout;
    return Err::Ok;
}

Result StateDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    // Stream 0 is the only one taken. A change of buffer, offset or stride raises no dirty bit.
    if (stream != 0) return Err::InvalidCall;
    Hold(stream_, buffer);
    streamOffset_ = offset;
    streamStride_ = stride;
    return Err::Ok;
}

namespace
{

// Starts at 1, so the first shaders never get the serial 0.
uint64_t g_nextShaderSerial = 1;

Result MakeShader(const ShaderCode& code, ShaderStage stage, Shader** out)
{
    // The code must be written for the stage asked for and must not be empty; otherwise nothing is
    // made and out is left alone.
    if (!out || code.stage != stage || code.glsl.empty()) return Err::InvalidCall;
    *out = new Shader(code);
    return Err::Ok;
}

// Copies whole registers into a register file, refusing a range beyond it.
template <class T>
Result WriteRegisters(T* file, uint32_t fileSize, uint32_t width, uint32_t start, const T* data,
                      uint32_t count, uint32_t* dirty, uint32_t flag)
{
    // The count is compared with the room left because start + count could wrap around. In a file
    // of 16 registers, start 12 takes a count of 4 but refuses 5; start 16 passes only with a
    // count of 0.
    if (!data || start > fileSize || count > fileSize - start) return Err::InvalidCall;
    // Positions are in elements, width to a register: with width 4, start 2 begins at element 8.
    std::copy(data, data + size_t(count) * width, file + size_t(start) * width);
    *dirty |= flag;
    return Err::Ok;
}

} // namespace

// Each shader takes the next serial, which tells it from an earlier one even if it is allocated at
// the same address.
Shader::Shader(ShaderCode code) : code_(std::move(code)), serial_(g_nextShaderSerial++) {}

Result StateDevice::CreateVertexShader(const ShaderCode& code, Shader** out)
{
    return MakeShader(code, ShaderStage::Vertex, out);
}

Result StateDevice::CreatePixelShader(const ShaderCode& code, Shader** out)
{
    return MakeShader(code, ShaderStage::Pixel, out);
}

Result StateDevice::SetVertexShader(Shader* shader)
{
    // Null passes the test and unbinds the shader; a shader of the other stage is refused before
    // the bound one is touched.
    if (shader && shader->Code().stage != ShaderStage::Vertex) return Err::InvalidCall;
    Hold(vertexShader_, shader);
    dirty_ |= Dirty::Shaders;
    return Err::Ok;
}

Result StateDevice::SetPixelShader(Shader* shader)
{
    if (shader && shader->Code().stage != ShaderStage::Pixel) return Err::InvalidCall;
    Hold(pixelShader_, shader);
    dirty_ |= Dirty::Shaders;
    return Err::Ok;
}

Result StateDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    // The registers belong to the device, not to the bound shader, so SetVertexShader leaves them
    // as they are. They are passed as one flat array from their first element.
    return WriteRegisters(&vertexRegisters_.floats[0][0], kVertexFloatRegisters, 4, start, data, count,
                          &dirty_, Dirty::VertexConstants);
}

Result StateDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count)
{
    return WriteRegisters(&vertexRegisters_.ints[0][0], kIntRegisters, 4, start, data, count, &dirty_,
                          Dirty::VertexConstants);
}

Result StateDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count)
{
    // A bool register is a single int32_t, so its width is 1 where float and int registers take 4.
    return WriteRegisters(vertexRegisters_.bools, kBoolRegisters, 1, start, data, count, &dirty_,
                          Dirty::VertexConstants);
}

Result StateDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    // Pixel registers have their own file, size and dirty bit, so writing them leaves the vertex
    // constants unmarked.
    return WriteRegisters(&pixelRegisters_.floats[0][0], kPixelFloatRegisters, 4, start, data, count, &dirty_,
                          Dirty::PixelConstants);
}

Result StateDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count)
{
    return WriteRegisters(&pixelRegisters_.ints[0][0], kIntRegisters, 4, start, data, count, &dirty_,
                          Dirty::PixelConstants);
}

Result StateDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count)
{
    return WriteRegisters(pixelRegisters_.bools, kBoolRegisters, 1, start, data, count, &dirty_,
                          Dirty::PixelConstants);
}

Result StateDevice::BeginScene()
{
    // Scenes do not nest: sceneDepth_ goes from 0 to 1 here and back in EndScene, and a call out
    // of turn is refused without a change.
    if (sceneDepth_ != 0) return Err::InvalidCall;
    sceneDepth_ = 1;
    return Err::Ok;
}

Result StateDevice::EndScene()
{
    if (sceneDepth_ != 1) return Err::InvalidCall;
    sceneDepth_ = 0;
    return Err::Ok;
}

// The answer is fixed and the first argument ignored; no display is asked.
Result StateDevice::GetRasterStatus(uint32_t, RasterStatus* out)
{
    if (!out) return Err::InvalidCall;
    *out = RasterStatus{true, 0};
    return Err::Ok;
}

Result StateDevice::GetBackBuffer(uint32_t, uint32_t index, Surface** out)
{
    if (!out || index != 0) return Err::InvalidCall;
    // The caller gets a reference of its own and has to release it.
    backBuffer_->AddRef();
    *out = backBuffer_;
    return Err::Ok;
}

Result StateDevice::SetRenderTarget(uint32_t index, Surface* surface)
{
    // Null is refused, so this call can replace the target but not take it away.
    if (index != 0 || !surface) return Err::InvalidCall;
    Hold(target_, surface);
    SurfaceDesc desc = surface->GetDesc();
    // A new target 0 brings a viewport over the whole of it.
    state_.viewport = Viewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
    // The viewport set before is lost here, so a caller that wants a smaller one calls SetViewport
    // after this.
    dirty_ |= Dirty::Targets | Dirty::Viewport | Dirty::Transform;
    return Err::Ok;
}

Result StateDevice::GetRenderTarget(uint32_t index, Surface** out)
{
    if (!out || index != 0 || !target_) return Err::NotAvailable;
    target_->AddRef();
    *out = target_;
    return Err::Ok;
}

Result StateDevice::SetDepthStencilSurface(Surface* surface)
{
    // Null is accepted and leaves no depth surface, after which GetDepthStencilSurface answers
    // NotAvailable. The render states are marked together with the targets.
    Hold(depth_, surface);
    dirty_ |= Dirty::Targets | Dirty::Render;
    return Err::Ok;
}

Result StateDevice::GetDepthStencilSurface(Surface** out)
{
    if (!out) return Err::InvalidCall;
    if (!depth_) return Err::NotAvailable;
    depth_->AddRef();
    *out = depth_;
    return Err::Ok;
}

// Empties every bound slot but raises no dirty bits and keeps backBuffer_ and autoDepth_. Until a
// target is set again, GetRenderTarget answers NotAvailable.
void StateDevice::ReleaseBindings()
{
    for (Texture*& t : textures_)
        Hold(t, nullptr);
    Hold(stream_, nullptr);
    Hold(declaration_, nullptr);
    Hold(target_, nullptr);
    Hold(depth_, nullptr);
    Hold(vertexShader_, nullptr);
    Hold(pixelShader_, nullptr);
}

void StateDevice::UseBackBuffers(Surface* backBuffer, Surface* autoDepth, uint32_t width, uint32_t height)
{
    // These two are plain assignments, unlike the bound slots that go through Hold below.
    backBuffer_ = backBuffer;
    autoDepth_ = autoDepth;
    Hold(target_, backBuffer_);
    Hold(depth_, autoDepth_);
    // A null autoDepth also starts with depth testing off. The viewport covers the given width and
    // height.
    state_.SetDefaults(autoDepth != nullptr, width, height);
    // Every bit is raised, since the defaults were written without comparing them with the old
    // values.
    dirty_ = ~0u;
}

} // namespace gfx
