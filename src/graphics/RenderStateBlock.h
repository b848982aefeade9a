// The render-state block. The runner never sets a device render or sampler
// state directly: every setter writes the wanted value into the one block,
// which remembers the value last sent and keeps a dirty bit per state. The
// device sees the states only when GraphicsFlush applies them, and the vertex
// batch does not continue while any bit is dirty, so every draw sees exactly
// the states set before its vertices were reserved. The block has its own
// index space (33 render states, 8 stages x 4 sampler states) and value codes.
#pragma once

#include <cstdint>

class IBuffer;

enum RenderStateIndex : uint32_t
{
    kRsZEnable = 1,
    kRsFillMode = 2,
    kRsShadeMode = 3,
    kRsZWriteEnable = 4,
    kRsAlphaTestEnable = 5,
    kRsSrcBlend = 6,
    kRsDestBlend = 7,
    kRsCullMode = 8,
    kRsZFunc = 9,
    kRsAlphaRef = 10,
    kRsAlphaFunc = 11,
    kRsAlphaBlendEnable = 12,
    kRsFogEnable = 13,
    kRsFogColor = 15,
    kRsFogTableMode = 16,
    kRsFogStart = 17,
    kRsFogEnd = 18,
    kRsRangeFogEnable = 20,
    kRsLighting = 21,
    kRsFogVertexMode = 23,
    kRsColorWriteEnable = 24,
    kRsStencilEnable = 25,
    kRsStencilFail = 26,
    kRsStencilZFail = 27,
    kRsStencilPass = 28,
    kRsStencilFunc = 29,
    kRsStencilRef = 30,
    kRsStencilMask = 31,
    kRsStencilWriteMask = 32,
};
constexpr uint32_t kRenderStateCount = 33;
constexpr uint32_t kSamplerStages = 8;
constexpr uint32_t kSamplerStatesPerStage = 4; // 0 mag filter, 1 min filter, 2 address u, 3 address v

struct RenderStateBlock
{
    uint64_t dirtyRender = 0;
    uint32_t appliedRender[kRenderStateCount] = {};
    uint32_t wantedRender[kRenderStateCount] = {};
    uint64_t dirtySampler = 0; // bit stage * 4 + state
    uint32_t appliedSampler[kSamplerStages][kSamplerStatesPerStage] = {};
    uint32_t wantedSampler[kSamplerStages][kSamplerStatesPerStage] = {};
    uint64_t dirtyAny = 0; // dirtyRender | dirtySampler, kept current by every setter
    uint32_t savedRender[kRenderStateCount] = {};
    uint32_t savedSampler[kSamplerStages][kSamplerStatesPerStage] = {};
};

// The block and the settings kept beside it.
struct RenderStateContext
{
    RenderStateBlock block;
    bool fogEnabled = false;
    uint32_t fogColour = 0; // ARGB
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    bool hidden = true;
    uint8_t interpolation[kSamplerStages] = {};
    uint8_t repeat[kSamplerStages] = {};
};
extern RenderStateContext g_RenderState;

// Non-zero while any state waits to be sent.
inline uint64_t RenderStateBlock_Dirty()
{
    return g_RenderState.block.dirtyAny;
}

// ---- the block ----
void RenderStateBlock_Init();
void RenderStateBlock_SetRenderState(uint32_t index, uint32_t value);
void RenderStateBlock_SetSamplerState(uint32_t stage, uint32_t state, uint32_t value);
uint32_t RenderStateBlock_GetRenderState(uint32_t index);
uint32_t RenderStateBlock_GetSamplerState(uint32_t stage, uint32_t state);
void RenderStateBlock_Save();
void RenderStateBlock_Restore();
// Sends every dirty state to the device in index order.
void RenderStateBlock_Apply();
// Marks every state dirty and applies: after a reset the device has lost them.
void RenderStateBlock_ForceAll();
// The wanted render states 1..32 as 32 words into the buffer; answers 32.
int32_t RenderStateBlock_WriteDebug(IBuffer& buffer);

// One state of the block on the device, mapped to the device's state and value.
void GR_D3D_ApplyRenderState(uint32_t index, uint32_t value);
void GR_D3D_ApplySamplerState(uint32_t stage, uint32_t state, uint32_t value);

// ---- setters behind the drawing built-ins (they only record) ----
void GR_SetBlendMode(int32_t mode); // 1 add, 2 max, 3 subtract, other normal
void GR_SetBlendModeExt(uint32_t source, uint32_t destination);
void GR_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void GR_SetAlphaTestEnable(bool on); // ignored while there is no device
bool GR_GetAlphaTestEnable();
void GR_SetAlphaTestRef(uint32_t value);
uint32_t GR_GetAlphaTestRef();
void GR_SetAlphaBlendEnable(uint32_t value);
// True when blending gives a fragment of alpha exactly 1 unchanged, in colour
// and alpha alike: blending is on in the normal mode (source alpha, inverse
// source alpha), and no alpha test, lighting or game shader can change the
// vertices' alpha on its way. Such a fragment may then be drawn unblended.
bool GR_BlendKeepsOpaqueSource();
// True when a fragment of alpha exactly 0 leaves the target as it was: the
// source is blended by its alpha onto a destination that is kept or added
// to, no depth or stencil is written, and no game shader might draw
// otherwise. Such a fragment need not be drawn at all.
bool GR_BlendKeepsTargetUnderClearSource();
// The same, and the vertices' own alpha reaches the blend (no lighting puts
// the material's in its place, and texture blending multiplies by it rather
// than taking the texture's alone): vertices of alpha 0 draw nothing.
bool GR_ClearVerticesDrawNothing();
// True when a textured draw with blending, the alpha test, fog, lighting and
// the stencil off puts its texels into the target as they are: no game
// shader, a solid fill and every channel written.
bool GR_UnblendedDrawWritesTexels();
void GR_SetCulling(bool on);
// The z-buffer test: on only while both 3-D mode and `on` hold.
void GR_SetHidden(bool on);
void GR_SetLighting(bool on);
void GR_SetShading(bool smooth);
void GR_SetZWriteEnable(bool on);
// start and end are taken as 16-bit signed numbers (40000 is -25536).
void GR_SetFog(bool on, uint32_t colour, int32_t start, int32_t end);
// Recomputes the fog range after the projection changed.
void GR_UpdateFogRange();
void GR_SetTextureInterpolation(bool on);
void GR_SetTextureInterpolationExt(uint32_t stage, bool on);
bool GR_GetTextureInterpolation();
void GR_SetTextureRepeat(bool on);
void GR_SetTextureRepeatExt(uint32_t stage, bool on);
bool GR_GetTextureRepeat();
// Flushes, then sets stage 0's texture blending on the device at once.
void GR_SetTextureBlending(bool on);
// After start-up and every reset: the device lost its states, send them all.
void GR_RestoreRenderStates();

// ---- colour words (script colours have red in the low byte) ----
uint32_t Alpha_ToByte(double alpha);
uint32_t Colour_ToARGB8(uint32_t colour, uint32_t alphaByte);
uint32_t Colour_SetAlpha(uint32_t argb, uint32_t alphaByte);
uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t);
