// The render-state block on the recording device: states reach the device
// only at a flush, value codes map to the device's values, force-all after a
// reset, fog and the colour words.

#include "graphics/RenderStateBlock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "data/Buffer.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using graphicstest::Lines;

class RenderStateBlockTest : public graphicstest::RecordingDeviceTest
{
};

TEST_F(RenderStateBlockTest, StatesReachTheDeviceOnlyAtAFlush)
{
    // The default mode 0 uses the factors 5 and 6 and mode 1 uses 5 and 2, so only the destination
    // differs and only DestBlend is sent at the flush.
    GR_SetBlendMode(1);
    GR_SetLighting(true);
    GR_SetTextureRepeatExt(3, false);
    // So far the setters have changed the block alone; the changes wait there as dirty bits, which
    // the flush sends and clears.
    EXPECT_TRUE(device_->CallTexts().empty());
    EXPECT_NE(RenderStateBlock_Dirty(), 0u);
    GraphicsFlush();
    EXPECT_EQ(
        device_->CallTexts(),
        (std::vector<std::string>{"SetRenderState(DestBlend, 2)", "SetRenderState(Lighting, 1)",
                                  "SetSamplerState(3, AddressU, 3)", "SetSamplerState(3, AddressV, 3)"}));
    EXPECT_EQ(RenderStateBlock_Dirty(), 0u);
}

TEST_F(RenderStateBlockTest, SettingAStateBackBeforeAFlushLeavesNothingDirty)
{
    // Dirty means different from what the device last got, not merely touched. Going back to the
    // old value clears the bit, for render states and sampler states alike.
    GR_SetBlendMode(1);
    GR_SetBlendMode(0);
    GR_SetTextureInterpolationExt(5, false);
    GR_SetTextureInterpolationExt(5, true);
    EXPECT_EQ(RenderStateBlock_Dirty(), 0u);
    GraphicsFlush();
    EXPECT_TRUE(device_->CallTexts().empty());
}

TEST_F(RenderStateBlockTest, ValueCodesBecomeTheDevicesValues)
{
    // Codes in range pass through and others fall back to a fixed value: the source blend takes 17
    // but turns 18 into 1, and a stencil operation takes 8 but turns 9 into 1. The write mask
    // keeps its low four bits, so 0x35 becomes 5, and the stencil reference goes out unchanged.
    struct Case
    {
        uint32_t index;
        uint32_t code;
        std::string sent;
    } cases[] = {
        {kRsFillMode, 0, "SetRenderState(FillMode, 3)"},
        {kRsFillMode, 2, "SetRenderState(FillMode, 2)"},
        {kRsShadeMode, 1, "SetRenderState(ShadeMode, 1)"},
        {kRsSrcBlend, 0, "SetRenderState(SrcBlend, 1)"},
        {kRsSrcBlend, 18, "SetRenderState(SrcBlend, 1)"},
        {kRsSrcBlend, 17, "SetRenderState(SrcBlend, 17)"},
        {kRsCullMode, 1, "SetRenderState(CullMode, 2)"},
        {kRsCullMode, 7, "SetRenderState(CullMode, 1)"},
        {kRsZFunc, 0, "SetRenderState(ZFunc, 8)"},
        {kRsAlphaFunc, 3, "SetRenderState(AlphaFunc, 3)"},
        {kRsFogTableMode, 9, "SetRenderState(FogTableMode, 3)"},
        {kRsColorWriteEnable, 0x35, "SetRenderState(ColorWriteEnable, 5)"},
        {kRsStencilFail, 9, "SetRenderState(StencilFail, 1)"},
        {kRsStencilPass, 8, "SetRenderState(StencilPass, 8)"},
        {kRsStencilRef, 77, "SetRenderState(StencilRef, 77)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sent);
        device_->ClearLog();
        RenderStateBlock_SetRenderState(c.index, c.code);
        RenderStateBlock_Apply();
        EXPECT_EQ(device_->CallTexts(), std::vector<std::string>{c.sent});
        RenderStateBlock_Init(); // the next case starts from the defaults again
        RenderStateBlock_Apply();
    }
}

TEST_F(RenderStateBlockTest, IndicesWithoutADeviceStateSendNothing)
{
    // These indices lie inside the block but belong to no device state: they keep their value, as
    // reading 14 shows, and send nothing.
    for (uint32_t index : {0u, 14u, 19u, 22u})
        RenderStateBlock_SetRenderState(index, 5);
    // Index 40 is past the end of the block. The write is ignored and reading it gives 0, as does
    // sampler stage 8 when the last is 7.
    RenderStateBlock_SetRenderState(40, 5);
    GraphicsFlush();
    EXPECT_TRUE(device_->CallTexts().empty());
    EXPECT_EQ(RenderStateBlock_GetRenderState(14), 5u);
    EXPECT_EQ(RenderStateBlock_GetRenderState(40), 0u);
    EXPECT_EQ(RenderStateBlock_GetSamplerState(8, 0), 0u);
}

// A reset loses the states of every stage: all 32 sampler states go out again.
TEST_F(RenderStateBlockTest, ForceAllSendsEveryRenderAndSamplerState)
{
    RenderStateBlock_ForceAll();
    // The block's states 1 to 32 without the unmapped 14, 19 and 22 leave 29.
    EXPECT_EQ(Lines(*device_, "SetRenderState").size(), 29u); // the mapped indices
    auto samplers = Lines(*device_, "SetSamplerState");
    // Eight stages of four states each, sent stage by stage, which puts stage 7's AddressV last.
    ASSERT_EQ(samplers.size(), 32u);
    EXPECT_EQ(samplers[0], "SetSamplerState(0, MagFilter, 2)");
    EXPECT_EQ(samplers[31], "SetSamplerState(7, AddressV, 1)");
}

TEST_F(RenderStateBlockTest, RestoreAfterAResetFollowsTheStartUpInterpolationAndKeepsRepeat)
{
    // The start-up setting is off and the game turns interpolation on, so the two disagree and the
    // test can tell which of them the restore follows.
    g_GraphicsDevice.startInterpolation = false;
    GR_SetTextureInterpolation(true);
    GR_SetTextureRepeat(true);
    GraphicsFlush();
    GR_RestoreRenderStates();
    EXPECT_FALSE(GR_GetTextureInterpolation());
    EXPECT_TRUE(GR_GetTextureRepeat());
    // Looks at stage 6 to show that the restore reaches the later stages, not just the first.
    EXPECT_EQ(device_->State().sampler[6][uint32_t(gfx::SamplerState::MinFilter)], gfx::TexFilter::Point);
    EXPECT_EQ(device_->State().sampler[6][uint32_t(gfx::SamplerState::AddressV)], gfx::TexAddress::Wrap);
    EXPECT_EQ(device_->State().stage[0][uint32_t(gfx::TextureStageState::ColorOp)], gfx::TexOp::Modulate);
}

TEST_F(RenderStateBlockTest, SaveAndRestoreBracketAChange)
{
    // The first value is set before the save and has to come back; the second and the repeat of
    // stage 2 are changed after it and have to go.
    GR_SetAlphaTestRef(40);
    RenderStateBlock_Save();
    GR_SetAlphaTestRef(200);
    GR_SetTextureRepeatExt(2, false);
    RenderStateBlock_Restore();
    EXPECT_EQ(GR_GetAlphaTestRef(), 40u);
    EXPECT_EQ(RenderStateBlock_GetSamplerState(2, 2), 0u);
    IBuffer buffer(256, eBuffer_Fixed, 1);
    // Writes 32 words starting with state 1, not 0, so a state is found at its index less one.
    EXPECT_EQ(RenderStateBlock_WriteDebug(buffer), 32);
    uint32_t words[32];
    std::memcpy(words, buffer.GetData(), sizeof words);
    EXPECT_EQ(words[kRsAlphaRef - 1], 40u);
    EXPECT_EQ(words[kRsSrcBlend - 1], uint32_t(gfx::Blend::SrcAlpha));
    EXPECT_EQ(words[kRsStencilWriteMask - 1], 0xFFFFFFFFu);
}

TEST_F(RenderStateBlockTest, FogTakesItsRangeAsSixteenBitNumbers)
{
    GR_SetFog(true, 0x0000FF, 40000, 100);
    // 40000 doesn't fit a signed 16-bit number and wraps to 40000 - 65536 = -25536. The end, 100,
    // fits and stays.
    EXPECT_EQ(g_RenderState.fogStart, -25536.0f);
    EXPECT_EQ(g_RenderState.fogColour, 0xFFFF0000u);
    ProjectionRange range = GR_GetProjectionRange();
    // The block holds the start as the projection needs it: as a part of the depth range when
    // orthographic, else as the plain distance. The range is read here so that the check holds for
    // either. The device takes floats as their bit pattern in a 32-bit word.
    float start = range.ortho ? (-25536.0f - range.zNear) / (range.zFar - range.zNear) : -25536.0f;
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsFogStart), std::bit_cast<uint32_t>(start));
    GraphicsFlush();
    EXPECT_EQ(device_->State().Get(gfx::RenderState::FogEnable), 1u);
    EXPECT_EQ(device_->State().Get(gfx::RenderState::FogTableMode), uint32_t(gfx::FogMode::Linear));
    EXPECT_EQ(device_->State().Get(gfx::RenderState::FogColor), 0xFFFF0000u);
}

// Table fog when the device has it, else range-based vertex fog, else none.
TEST_F(RenderStateBlockTest, FogTakesTheModeTheDeviceOffers)
{
    // The large numbers are words in decimal: 4294901760 is the colour 0xFFFF0000, 3334963200 the
    // bits of -25536.0f and 1120403456 those of 100.0f.
    struct Case
    {
        uint32_t rasterCaps;
        bool enabled;
        std::vector<std::string> sent;
    } cases[] = {
        {gfx::RasterCaps::FogTable | gfx::RasterCaps::FogVertex,
         true,
         {"SetRenderState(FogEnable, 1)", "SetRenderState(FogColor, 4294901760)",
          "SetRenderState(FogTableMode, 3)", "SetRenderState(FogStart, 3334963200)",
          "SetRenderState(FogEnd, 1120403456)"}},
        {gfx::RasterCaps::FogVertex,
         true,
         {"SetRenderState(FogEnable, 1)", "SetRenderState(FogColor, 4294901760)",
          "SetRenderState(FogStart, 3334963200)", "SetRenderState(FogEnd, 1120403456)",
          "SetRenderState(RangeFogEnable, 1)"}}, // the vertex mode's default is already linear
        {0, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rasterCaps);
        // The abilities are set before the fog, and with neither kind on offer the fog stays off
        // and nothing is sent.
        g_GraphicsDevice.caps.rasterCaps = c.rasterCaps;
        device_->ClearLog();
        GR_SetFog(true, 0x0000FF, 40000, 100); // the start wraps to -25536
        GraphicsFlush();
        EXPECT_EQ(g_RenderState.fogEnabled, c.enabled);
        EXPECT_EQ(device_->CallTexts(), c.sent);
        // Going back to the defaults makes the next case differ from them again; states that were
        // already set wouldn't be sent a second time.
        RenderStateBlock_Init();
        RenderStateBlock_Apply();
    }
}

// After a reset every state goes out again as the game last set it, and the
// restore leaves nothing waiting for the next flush.
TEST_F(RenderStateBlockTest, RestoreSendsTheStatesAsLastSetAndLeavesNothingWaiting)
{
    GR_SetFog(true, 0x0000FF, 10, 500);
    GR_SetTextureRepeat(false);
    // Stage 3 departs from the general setting, but the restore applies the general one to every
    // stage, so it clamps afterwards too.
    GR_SetTextureRepeatExt(3, true);
    GraphicsFlush();
    device_->ClearLog();
    GR_RestoreRenderStates();
    EXPECT_EQ(RenderStateBlock_Dirty(), 0u);
    // The last fog colour sent is the one that counts, since the restore may send the state more
    // than once.
    EXPECT_EQ(Lines(*device_, "SetRenderState(FogColor").back(), "SetRenderState(FogColor, 4294901760)");
    EXPECT_EQ(device_->State().Get(gfx::RenderState::FogStart), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(device_->State().sampler[3][uint32_t(gfx::SamplerState::AddressU)], gfx::TexAddress::Clamp);
    EXPECT_EQ(device_->CallTexts().back(), "SetSamplerState(7, AddressV, 3)"); // the force-all comes last
}

TEST_F(RenderStateBlockTest, AnOrthographicProjectionScalesTheFogRangeToItsDepth)
{
    GR_SetProjection2D(0, 0, 320, 240, 0); // orthographic, near 1, far 32000
    GR_SetFog(true, 0, 1, 32000);
    // The range is scaled by depth: (1 - 1) / 31999 = 0 for the start and (32000 - 1) / 31999 = 1
    // for the end.
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsFogStart), std::bit_cast<uint32_t>(0.0f));
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsFogEnd), std::bit_cast<uint32_t>(1.0f));
}

TEST_F(RenderStateBlockTest, SettersRecordTheirCodes)
{
    GR_SetColourWriteEnable(true, false, true, false);
    GR_SetCulling(true);
    GR_SetShading(false);
    GR_SetZWriteEnable(false);
    GR_SetBlendModeExt(2, 9);
    GR_SetAlphaTestEnable(true);
    GR_SetHidden(true); // only in 3-D mode does the z test follow it
    // One bit for each channel, from red upwards: red 1 and blue 4 make 5.
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsColorWriteEnable), 5u);
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsCullMode), 2u);
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsShadeMode), 1u);
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsZWriteEnable), 0u);
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsSrcBlend), 2u);
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsDestBlend), 9u);
    EXPECT_TRUE(GR_GetAlphaTestEnable());
    EXPECT_EQ(RenderStateBlock_GetRenderState(kRsZEnable), 0u);
    // A mode sets both factors at once. An unknown one such as 9 gets the factors of the normal
    // mode 0.
    struct Mode
    {
        int32_t mode;
        uint32_t source, destination;
    } modes[] = {{1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {0, 5, 6}, {9, 5, 6}};
    for (const Mode& m : modes)
    {
        GR_SetBlendMode(m.mode);
        EXPECT_EQ(RenderStateBlock_GetRenderState(kRsSrcBlend), m.source) << m.mode;
        EXPECT_EQ(RenderStateBlock_GetRenderState(kRsDestBlend), m.destination) << m.mode;
    }
}

// Runs without the fixture, which would supply a device. The setter then leaves the state as it
// was instead of keeping the wish for later.
TEST(RenderStateWithoutDeviceTest, AlphaTestIsIgnoredUntilADeviceExists)
{
    graphicstest::ResetGraphics();
    RenderStateBlock_Init();
    GR_SetAlphaTestEnable(true);
    EXPECT_FALSE(GR_GetAlphaTestEnable());
}

// Script colours hold red in the low byte and device words hold it above green, so 0x123456 with
// alpha 0x80 becomes 0x80563412. Mixing works on the three colour bytes and leaves the top byte at
// 0, whatever the inputs hold there.
TEST(ColourWordTest, ScriptColoursBecomeDeviceWords)
{
    EXPECT_EQ(Colour_ToARGB8(0x123456, 0x80), 0x80563412u);
    EXPECT_EQ(Colour_SetAlpha(0x11223344, 0xFF), 0xFF223344u);
    // Alpha is held within 0 to 1 and then cut down, not rounded: 0.999 * 255 = 254.7 gives 254,
    // so only a full 1 reaches 255.
    struct AlphaCase
    {
        double alpha;
        uint32_t byte;
    } alphas[] = {{-1.0, 0}, {0.0, 0}, {0.5, 127}, {0.999, 254}, {1.0, 255}, {3.0, 255}};
    for (const AlphaCase& c : alphas)
        EXPECT_EQ(Alpha_ToByte(c.alpha), c.byte) << c.alpha;
    // Halfway between 0 and 1 rounds to even: 0; between 1 and 2: 2.
    EXPECT_EQ(Colour_Lerp(0xFF000100, 0x00020201, 0.5), 0x00010200u);
    // A fraction of 1 gives the second colour exactly, with no rounding loss at the end.
    EXPECT_EQ(Colour_Lerp(0x000000, 0xFFFFFF, 1.0), 0xFFFFFFu);
}

} // namespace
