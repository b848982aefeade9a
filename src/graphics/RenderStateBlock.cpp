/*
 * Caches the render and sampler states in g_RenderState.block and sends them to the device late.
 * The GR_Set* routines turn script-level settings into block codes and pass them through Want,
 * which records the wanted value and keeps a dirty bit for a difference from the value last
 * applied. RenderStateBlock_Apply then walks the dirty bits, translates each code into a device
 * value and marks it applied. Getters and blend predicates read the wanted side, so they describe
 * the state after the next Apply. Texture blending bypasses the block, so the batch is flushed
 * before it changes.
 */
#include "graphics/RenderStateBlock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "data/Buffer.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"

RenderStateContext g_RenderState;

namespace
{

using gfx::RenderState;

// How a value code of the block becomes the device's value.
enum class ValueMap : uint8_t
{
    AsIs,
    Fill,
    Shade,
    Blend,
    Cull,
    Compare,
    FogMode,
    ColourWrite,
    StencilOp,
};

// One row for each block index: the device state it drives and how its code is translated. A row
// with mapped false only holds its place in the numbering; its state and map are never used.
struct RenderStateRow
{
    bool mapped;
    RenderState state;
    ValueMap map;
    // A block code, not a device value: it still passes through DeviceValue when applied, so Shade
    // 2 becomes Gouraud and Cull 0 becomes None.
    uint32_t defaultValue;
};

// The bit pattern of 1.0f, because fog distances travel through the block as raw float bits.
constexpr uint32_t kFloatOne = 0x3F800000u;

// Indexed directly by block state number, so rows must not be reordered or removed: the kRs
// constants and the bit positions in dirtyRender depend on the position.
constexpr RenderStateRow kRenderStates[kRenderStateCount] = {
    {false, RenderState::ZEnable, ValueMap::AsIs, 0},
    {true, RenderState::ZEnable, ValueMap::AsIs, 0},
    {true, RenderState::FillMode, ValueMap::Fill, 3},
    {true, RenderState::ShadeMode, ValueMap::Shade, 2},
    {true, RenderState::ZWriteEnable, ValueMap::AsIs, 1},
    {true, RenderState::AlphaTestEnable, ValueMap::AsIs, 0},
    {true, RenderState::SrcBlend, ValueMap::Blend, gfx::Blend::SrcAlpha},
    {true, RenderState::DestBlend, ValueMap::Blend, gfx::Blend::InvSrcAlpha},
    {true, RenderState::CullMode, ValueMap::Cull, 0},
    {true, RenderState::ZFunc, ValueMap::Compare, gfx::Compare::LessEqual},
    {true, RenderState::AlphaRef, ValueMap::AsIs, 0},
    {true, RenderState::AlphaFunc, ValueMap::Compare, gfx::Compare::Greater},
    {true, RenderState::AlphaBlendEnable, ValueMap::AsIs, 1},
    {true, RenderState::FogEnable, ValueMap::AsIs, 0},
    {false, RenderState::ZEnable, ValueMap::AsIs, 0},
    {true, RenderState::FogColor, ValueMap::AsIs, 0},
    {true, RenderState::FogTableMode, ValueMap::FogMode, 1},
    {true, RenderState::FogStart, ValueMap::AsIs, 0},
    {true, RenderState::FogEnd, ValueMap::AsIs, kFloatOne},
    {false, RenderState::ZEnable, ValueMap::AsIs, 0},
    {true, RenderState::RangeFogEnable, ValueMap::AsIs, 0},
    {true, RenderState::Lighting, ValueMap::AsIs, 0},
    {false, RenderState::ZEnable, ValueMap::AsIs, 0},
    {true, RenderState::FogVertexMode, ValueMap::FogMode, 3},
    {true, RenderState::ColorWriteEnable, ValueMap::ColourWrite, 15},
    {true, RenderState::StencilEnable, ValueMap::AsIs, 0},
    {true, RenderState::StencilFail, ValueMap::StencilOp, gfx::StencilOp::Keep},
    {true, RenderState::StencilZFail, ValueMap::StencilOp, gfx::StencilOp::Keep},
    {true, RenderState::StencilPass, ValueMap::StencilOp, gfx::StencilOp::Keep},
    {true, RenderState::StencilFunc, ValueMap::Compare, gfx::Compare::Always},
    {true, RenderState::StencilRef, ValueMap::AsIs, 0},
    {true, RenderState::StencilMask, ValueMap::AsIs, 0xFFFFFFFFu},
    {true, RenderState::StencilWriteMask, ValueMap::AsIs, 0xFFFFFFFFu},
};

// Both bounds are inclusive.
uint32_t InRange(uint32_t value, uint32_t low, uint32_t high, uint32_t otherwise)
{
    return value >= low && value <= high ? value : otherwise;
}

// Codes outside the accepted range fall back to a fixed valid value instead of reaching the
// device, for example None for a cull code of 7. Codes mapped AsIs are passed on unchecked.
uint32_t DeviceValue(ValueMap map, uint32_t value)
{
    switch (map)
    {
    case ValueMap::Fill:
        return InRange(value, gfx::Fill::Point, gfx::Fill::Wireframe, gfx::Fill::Solid);
    case ValueMap::Shade:
        return value == 1 ? gfx::Shade::Flat : gfx::Shade::Gouraud;
    case ValueMap::Blend:
        return InRange(value, gfx::Blend::One, gfx::Blend::InvSrcColor2, gfx::Blend::Zero);
    case ValueMap::Cull:
        return value == 1 ? gfx::Cull::CW : value == 2 ? gfx::Cull::CCW : gfx::Cull::None;
    case ValueMap::Compare:
        return InRange(value, gfx::Compare::Never, gfx::Compare::GreaterEqual, gfx::Compare::Always);
    case ValueMap::FogMode:
        return InRange(value, gfx::FogMode::None, gfx::FogMode::Exp2, gfx::FogMode::Linear);
    case ValueMap::ColourWrite:
        return value & 15;
    case ValueMap::StencilOp:
        return InRange(value, gfx::StencilOp::Zero, gfx::StencilOp::Decr, gfx::StencilOp::Keep);
    case ValueMap::AsIs:
        break;
    }
    return value;
}

// Has to follow any change to either mask, since Apply returns at once while dirtyAny is zero.
void RecomputeDirtyAny()
{
    RenderStateBlock& b = g_RenderState.block;
    b.dirtyAny = b.dirtyRender | b.dirtySampler;
}

// The wanted value, and the dirty bit from whether it differs from the applied one.
void Want(uint32_t& wanted, uint32_t applied, uint64_t& dirty, uint64_t bit, uint32_t value)
{
    if (value == wanted) return;
    // Going back to the applied value cancels the pending change: with 1 applied, wanting 2 sets
    // the bit and wanting 1 again clears it, so Apply sends nothing.
    if (value == applied)
        dirty &= ~bit;
    else
        dirty |= bit;
    wanted = value;
    RecomputeDirtyAny();
}

uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// Table fog when the device has it, else range-based vertex fog, else none.
int FogModeOfDevice()
{
    uint32_t caps = g_GraphicsDevice.caps.rasterCaps;
    if (caps & gfx::RasterCaps::FogTable) return 1;
    if (caps & gfx::RasterCaps::FogVertex) return 2;
    return 0;
}

// Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536 and 70000 becomes 4464.
float Wrapped16(int32_t value)
{
    return float(int16_t(uint16_t(uint32_t(value) & 0xFFFF)));
}

// Takes a colour already in ARGB order. The settings are stored even when fog is off, so a later
// restore can hand them back. Mode -1 means fog was not asked for and 0 that the device has none;
// both only switch the fog state off and leave the other fog states as they were.
void ApplyFog(bool on, uint32_t argb, int32_t start, int32_t end)
{
    RenderStateContext& r = g_RenderState;
    r.fogEnabled = on;
    r.fogColour = argb;
    r.fogStart = Wrapped16(start);
    r.fogEnd = Wrapped16(end);
    int mode = on ? FogModeOfDevice() : -1;
    if (mode <= 0)
    {
        // Records that fog is really off, so GR_RestoreRenderStates does not ask for it again.
        if (mode == 0) r.fogEnabled = false;
        RenderStateBlock_SetRenderState(kRsFogEnable, 0);
        return;
    }
    RenderStateBlock_SetRenderState(kRsFogEnable, 1);
    if (mode == 1)
    {
        RenderStateBlock_SetRenderState(kRsFogTableMode, gfx::FogMode::Linear);
    }
    else
    {
        RenderStateBlock_SetRenderState(kRsFogVertexMode, gfx::FogMode::Linear);
        RenderStateBlock_SetRenderState(kRsRangeFogEnable, 1);
    }
    RenderStateBlock_SetRenderState(kRsFogColor, argb);
    // Reads r.fogStart and r.fogEnd, so it must come after they are stored above.
    GR_UpdateFogRange();
}

// The block code is the reverse of the flag: 0 selects linear filtering and 1 point. States 0 and
// 1 are the magnify and minify filters.
void SetStageFilter(uint32_t stage, bool on)
{
    g_RenderState.interpolation[stage] = on ? 1 : 0;
    for (uint32_t state : {0u, 1u})
        RenderStateBlock_SetSamplerState(stage, state, on ? 0 : 1);
}

// Reversed in the same way: code 0 wraps and 1 clamps. States 2 and 3 are the U and V addressing.
void SetStageAddress(uint32_t stage, bool on)
{
    g_RenderState.repeat[stage] = on ? 1 : 0;
    for (uint32_t state : {2u, 3u})
        RenderStateBlock_SetSamplerState(stage, state, on ? 0 : 1);
}

// Without texture blending stage 0 takes its alpha from the texture alone,
// and an untextured draw then comes out opaque whatever its vertices say.
bool VertexAlphaReachesStageZero()
{
    // Texture stage states are not held in the block, so the device itself is asked. With no
    // device or a failed query the answer is false, which stops the caller from treating a draw as
    // having no effect.
    gfx::Device* device = GR_D3DDevice();
    uint32_t op = 0;
    return device != nullptr &&
           device->GetTextureStageState(0, gfx::TextureStageState::AlphaOp, &op) == gfx::Err::Ok &&
           op == gfx::TexOp::Modulate;
}

} // namespace

void RenderStateBlock_Init()
{
    RenderStateContext& r = g_RenderState;
    RenderStateBlock& b = r.block;
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        b.appliedRender[i] = b.wantedRender[i] = kRenderStates[i].defaultValue;
    // Wanted and applied were just made equal, so the bits are set by hand; otherwise the first
    // Apply would find no render state to send.
    b.dirtyRender = ~uint64_t(0);
    std::memset(b.appliedSampler, 0, sizeof b.appliedSampler);
    std::memset(b.wantedSampler, 0, sizeof b.wantedSampler);
    RecomputeDirtyAny();
    r.fogStart = 0.0f;
    r.fogEnd = 1.0f;
    r.hidden = true;
    GR_SetPerspectiveViews(true);
    std::fill(std::begin(r.interpolation), std::end(r.interpolation), uint8_t(1));
    r.fogEnabled = false;
    r.fogColour = 0;
    std::fill(std::begin(r.repeat), std::end(r.repeat), uint8_t(0));
}

void RenderStateBlock_SetRenderState(uint32_t index, uint32_t value)
{
    if (index >= kRenderStateCount) return;
    RenderStateBlock& b = g_RenderState.block;
    // The shift is done in 64 bits because the table has more than 32 rows.
    Want(b.wantedRender[index], b.appliedRender[index], b.dirtyRender, uint64_t(1) << index, value);
}

void RenderStateBlock_SetSamplerState(uint32_t stage, uint32_t state, uint32_t value)
{
    if (stage >= kSamplerStages || state >= kSamplerStatesPerStage) return;
    RenderStateBlock& b = g_RenderState.block;
    // Four states to a stage, so stage 3, state 1 is bit 13.
    Want(b.wantedSampler[stage][state], b.appliedSampler[stage][state], b.dirtySampler,
         uint64_t(1) << (stage * kSamplerStatesPerStage + state), value);
}

// Returns the wanted code, perhaps not yet sent and not translated to a device value. An index out
// of range gives 0, which cannot be told from a stored 0.
uint32_t RenderStateBlock_GetRenderState(uint32_t index)
{
    return index < kRenderStateCount ? g_RenderState.block.wantedRender[index] : 0;
}

uint32_t RenderStateBlock_GetSamplerState(uint32_t stage, uint32_t state)
{
    if (stage >= kSamplerStages || state >= kSamplerStatesPerStage) return 0;
    return g_RenderState.block.wantedSampler[stage][state];
}

// There is a single saved copy, so a second save overwrites the first and saves do not nest.
// Pending values are saved too, because the wanted side is copied.
void RenderStateBlock_Save()
{
    RenderStateBlock& b = g_RenderState.block;
    std::memcpy(b.savedRender, b.wantedRender, sizeof b.savedRender);
    std::memcpy(b.savedSampler, b.wantedSampler, sizeof b.savedSampler);
}

// Goes through the setters so that only values differing from the applied ones become dirty; the
// device sees them at the next Apply.
void RenderStateBlock_Restore()
{
    RenderStateBlock& b = g_RenderState.block;
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        RenderStateBlock_SetRenderState(i, b.savedRender[i]);
    for (uint32_t stage = 0; stage < kSamplerStages; ++stage)
        for (uint32_t state = 0; state < kSamplerStatesPerStage; ++state)
            RenderStateBlock_SetSamplerState(stage, state, b.savedSampler[stage][state]);
}

void RenderStateBlock_Apply()
{
    RenderStateBlock& b = g_RenderState.block;
    if (b.dirtyAny == 0) return;
    // The mask drops bits beyond the table, which ForceAll and Init set by filling the whole word.
    // Each round takes the lowest set bit and clears it, so dirty bits 2 and 4 are applied in that
    // order.
    for (uint64_t dirty = b.dirtyRender & ((uint64_t(1) << kRenderStateCount) - 1); dirty != 0;
         dirty &= dirty - 1)
    {
        uint32_t index = uint32_t(std::countr_zero(dirty));
        GR_D3D_ApplyRenderState(index, b.wantedRender[index]);
        b.appliedRender[index] = b.wantedRender[index];
    }
    b.dirtyRender = 0;
    for (uint64_t dirty = b.dirtySampler & 0xFFFFFFFFu; dirty != 0; dirty &= dirty - 1)
    {
        uint32_t bit = uint32_t(std::countr_zero(dirty));
        // Undoes the packing of RenderStateBlock_SetSamplerState: bit 13 gives stage 3, state 1.
        uint32_t stage = bit / kSamplerStatesPerStage, state = bit % kSamplerStatesPerStage;
        GR_D3D_ApplySamplerState(stage, state, b.wantedSampler[stage][state]);
        b.appliedSampler[stage][state] = b.wantedSampler[stage][state];
    }
    b.dirtySampler = 0;
    b.dirtyAny = 0;
}

// Every one of the 32 sampler states is marked: a reset loses the states of
// all eight stages, not only the first two.
void RenderStateBlock_ForceAll()
{
    RenderStateBlock& b = g_RenderState.block;
    b.dirtyRender = ~uint64_t(0);
    b.dirtySampler |= 0xFFFFFFFFu;
    // Needed before Apply, which would otherwise return early when nothing had been dirty.
    RecomputeDirtyAny();
    RenderStateBlock_Apply();
}

// Starts at slot 1 because slot 0 drives no device state.
int32_t RenderStateBlock_WriteDebug(IBuffer& buffer)
{
    buffer.WriteBytes(&g_RenderState.block.wantedRender[1], 4, 32);
    return 32;
}

void GR_D3D_ApplyRenderState(uint32_t index, uint32_t value)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || index >= kRenderStateCount || !kRenderStates[index].mapped) return;
    const RenderStateRow& row = kRenderStates[index];
    device->SetRenderState(row.state, DeviceValue(row.map, value));
}

void GR_D3D_ApplySamplerState(uint32_t stage, uint32_t state, uint32_t value)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr || stage >= kSamplerStages || state >= kSamplerStatesPerStage) return;
    static constexpr gfx::SamplerState kStates[kSamplerStatesPerStage] = {
        gfx::SamplerState::MagFilter, gfx::SamplerState::MinFilter, gfx::SamplerState::AddressU,
        gfx::SamplerState::AddressV};
    uint32_t filter = value == 0 ? gfx::TexFilter::Linear : gfx::TexFilter::Point;
    uint32_t address = value == 0 ? gfx::TexAddress::Wrap : gfx::TexAddress::Clamp;
    // The first two states are filters and the other two addressing modes, so the same code means
    // linear or wrap at 0 and point or clamp at any other value.
    uint32_t deviceValue = state < 2 ? filter : address;
    device->SetSamplerState(stage, kStates[state], deviceValue);
}

void GR_SetBlendMode(int32_t mode)
{
    static constexpr uint32_t kModes[4][2] = {
        {gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha}, // normal
        {gfx::Blend::SrcAlpha, gfx::Blend::One},         // add
        {gfx::Blend::SrcAlpha, gfx::Blend::InvSrcColor}, // max
        {gfx::Blend::Zero, gfx::Blend::InvSrcColor},     // subtract
    };
    // Modes outside 1 to 3, negative ones included, fall back to normal.
    const uint32_t* pair = kModes[mode >= 1 && mode <= 3 ? mode : 0];
    GR_SetBlendModeExt(pair[0], pair[1]);
}

// The factors are stored as given; an out-of-range one is replaced only when it is applied, so the
// getter still returns the original code.
void GR_SetBlendModeExt(uint32_t source, uint32_t destination)
{
    RenderStateBlock_SetRenderState(kRsSrcBlend, source);
    RenderStateBlock_SetRenderState(kRsDestBlend, destination);
}

// One bit per channel, so all four give 15, the default of the table.
void GR_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha)
{
    RenderStateBlock_SetRenderState(kRsColorWriteEnable, (red ? 1u : 0u) | (green ? 2u : 0u) |
                                                             (blue ? 4u : 0u) | (alpha ? 8u : 0u));
}

// Ignored while there is no device, unlike the reference value below, which is recorded
// regardless.
void GR_SetAlphaTestEnable(bool on)
{
    if (GR_D3DDevice() == nullptr) return;
    RenderStateBlock_SetRenderState(kRsAlphaTestEnable, on ? 1 : 0);
}

bool GR_GetAlphaTestEnable()
{
    return RenderStateBlock_GetRenderState(kRsAlphaTestEnable) != 0;
}

void GR_SetAlphaTestRef(uint32_t value)
{
    RenderStateBlock_SetRenderState(kRsAlphaRef, value);
}

uint32_t GR_GetAlphaTestRef()
{
    return RenderStateBlock_GetRenderState(kRsAlphaRef);
}

void GR_SetAlphaBlendEnable(uint32_t value)
{
    RenderStateBlock_SetRenderState(kRsAlphaBlendEnable, value);
}

// True when an opaque source comes out of blending unchanged: with alpha 1 the sum is source * 1 +
// target * 0. A shader or lighting could change the alpha, and the alpha test could drop pixels,
// so each of them makes the answer false.
bool GR_BlendKeepsOpaqueSource()
{
    const auto state = [](RenderStateIndex index) { return RenderStateBlock_GetRenderState(index); };
    return g_Shaders.wanted == nullptr && state(kRsAlphaBlendEnable) != 0 &&
           state(kRsSrcBlend) == gfx::Blend::SrcAlpha && state(kRsDestBlend) == gfx::Blend::InvSrcAlpha &&
           state(kRsAlphaTestEnable) == 0 && state(kRsLighting) == 0;
}

// True when a source with alpha 0 leaves the target as it was: source * 0 plus target * 1, the
// target factor being either 1 - 0 or One.
bool GR_BlendKeepsTargetUnderClearSource()
{
    const auto state = [](RenderStateIndex index) { return RenderStateBlock_GetRenderState(index); };
    if (g_Shaders.wanted != nullptr || state(kRsAlphaBlendEnable) == 0 ||
        state(kRsSrcBlend) != gfx::Blend::SrcAlpha)
        return false;
    const uint32_t destination = state(kRsDestBlend);
    if (destination != gfx::Blend::InvSrcAlpha && destination != gfx::Blend::One) return false;
    // Even an invisible pixel can change the stencil or write depth, so stencil must be off, and
    // depth either not tested or not written.
    return state(kRsStencilEnable) == 0 && (state(kRsZEnable) == 0 || state(kRsZWriteEnable) == 0);
}

// Adds what the blend check cannot see: that the vertex alpha really reaches the blender. The
// cheap lighting test comes first, so the device is queried only when lighting is off.
bool GR_ClearVerticesDrawNothing()
{
    return RenderStateBlock_GetRenderState(kRsLighting) == 0 && VertexAlphaReachesStageZero() &&
           GR_BlendKeepsTargetUnderClearSource();
}

// Compares block codes with the table defaults, solid fill and all four channels. A different code
// with the same device meaning, such as 31 for colour write, also answers false.
bool GR_UnblendedDrawWritesTexels()
{
    return g_Shaders.wanted == nullptr &&
           RenderStateBlock_GetRenderState(kRsFillMode) == kRenderStates[kRsFillMode].defaultValue &&
           RenderStateBlock_GetRenderState(kRsColorWriteEnable) ==
               kRenderStates[kRsColorWriteEnable].defaultValue;
}

void GR_SetCulling(bool on)
{
    RenderStateBlock_SetRenderState(kRsCullMode, on ? 2 : 0);
}

// The flag is kept even outside 3-D mode, where the depth test stays off, so that
// GR_RestoreRenderStates can work out the depth state again from both.
void GR_SetHidden(bool on)
{
    g_RenderState.hidden = on;
    RenderStateBlock_SetRenderState(kRsZEnable, g_Transform.in3DMode && on ? 1 : 0);
}

void GR_SetLighting(bool on)
{
    RenderStateBlock_SetRenderState(kRsLighting, on ? 1 : 0);
}

void GR_SetShading(bool smooth)
{
    RenderStateBlock_SetRenderState(kRsShadeMode, smooth ? 2 : 1);
}

void GR_SetZWriteEnable(bool on)
{
    RenderStateBlock_SetRenderState(kRsZWriteEnable, on ? 1 : 0);
}

void GR_SetFog(bool on, uint32_t colour, int32_t start, int32_t end)
{
    ApplyFog(on, Colour_ToARGB8(colour, 255), start, end);
}

// In an orthographic projection the distances become fractions of the depth range: with near 100
// and far 1100, a start of 350 becomes 0.25. Otherwise they pass unchanged. The result depends on
// the projection, so it has to be recomputed when the range changes.
void GR_UpdateFogRange()
{
    const RenderStateContext& r = g_RenderState;
    float start = r.fogStart, end = r.fogEnd;
    ProjectionRange range = GR_GetProjectionRange();
    if (range.ortho)
    {
        float depth = range.zFar - range.zNear;
        start = (r.fogStart - range.zNear) / depth;
        end = (r.fogEnd - range.zNear) / depth;
    }
    RenderStateBlock_SetRenderState(kRsFogStart, FloatBits(start));
    RenderStateBlock_SetRenderState(kRsFogEnd, FloatBits(end));
}

void GR_SetTextureInterpolation(bool on)
{
    for (uint32_t stage = 0; stage < kSamplerStages; ++stage)
        SetStageFilter(stage, on);
}

void GR_SetTextureInterpolationExt(uint32_t stage, bool on)
{
    if (stage < kSamplerStages) SetStageFilter(stage, on);
}

// Reports stage 0 only; other stages may differ after GR_SetTextureInterpolationExt.
bool GR_GetTextureInterpolation()
{
    return g_RenderState.interpolation[0] != 0;
}

void GR_SetTextureRepeat(bool on)
{
    for (uint32_t stage = 0; stage < kSamplerStages; ++stage)
        SetStageAddress(stage, on);
}

void GR_SetTextureRepeatExt(uint32_t stage, bool on)
{
    if (stage < kSamplerStages) SetStageAddress(stage, on);
}

bool GR_GetTextureRepeat()
{
    return g_RenderState.repeat[0] != 0;
}

void GR_SetTextureBlending(bool on)
{
    // Shapes already queued must be drawn under the old setting, since this change does not wait
    // for Apply.
    GraphicsFlush();
    GR_D3D_SetTextureBlending(on);
}

// Interpolation goes back to the start-up setting; repeat keeps its current one.
void GR_RestoreRenderStates()
{
    if (GR_D3DDevice() == nullptr) return;
    RenderStateContext& r = g_RenderState;
    g_VertexBatch.textureStage = 0;
    RenderStateBlock_SetRenderState(kRsAlphaBlendEnable, 1);
    RenderStateBlock_SetRenderState(kRsZEnable, g_Transform.in3DMode && r.hidden ? 1 : 0);
    // The stored colour is already ARGB, so ApplyFog is called directly; GR_SetFog would swap red
    // and blue again. The casts lose nothing, as the stored distances are whole numbers within 16
    // bits.
    ApplyFog(r.fogEnabled, r.fogColour, int32_t(r.fogStart), int32_t(r.fogEnd));
    GR_D3D_SetTexture(0, nullptr);
    GR_SetTextureInterpolation(g_GraphicsDevice.startInterpolation);
    GraphicsFlush();
    GR_D3D_SetTextureBlending(true);
    // Stage 0 decides for all eight stages, so a different setting made through
    // GR_SetTextureRepeatExt is lost here.
    GR_SetTextureRepeat(r.repeat[0] != 0);
    // Comes last so that it sends the values set above, along with states the block believes are
    // already applied.
    RenderStateBlock_ForceAll();
}

// Truncates instead of rounding: 0.5 gives 127, and 255 needs an alpha of 1 or more.
uint32_t Alpha_ToByte(double alpha)
{
    return uint32_t(std::clamp(alpha, 0.0, 1.0) * 255.0);
}

// Swaps the red and blue bytes: script red 0x0000FF with alpha 255 becomes 0xFFFF0000. The alpha
// in the top byte of colour is dropped.
uint32_t Colour_ToARGB8(uint32_t colour, uint32_t alphaByte)
{
    return (alphaByte << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

uint32_t Colour_SetAlpha(uint32_t argb, uint32_t alphaByte)
{
    return (argb & 0xFFFFFF) | (alphaByte << 24);
}

// Mixes each of the three channels on its own, with t expected in 0 to 1: 0 gives a and 1 gives b.
// The top byte of the result is 0, so a caller that needs alpha must add it.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        double ca = double((a >> shift) & 0xFF), cb = double((b >> shift) & 0xFF);
        // Rounds to nearest, with halves going to the even number in the default rounding mode: 0
        // and 255 at 0.5 give 128, while 0 and 5 give 2.
        result |= (uint32_t(std::nearbyint(cb * t + ca * (1.0 - t))) & 0xFF) << shift;
    }
    return result;
}
