// Clearing on the recording device: the device's own clear inside a scene,
// and the drawn clear of adapters whose own clear misbehaves.

#include "graphics/Clear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/Shader.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

// Runs GR_Clear against a recording device and reads back the calls and states it left there. The
// fixture sets up a 320 by 240 transform, one render target and a scene depth of 1, then empties
// the log so that a test sees only its own calls. With manualClears off the tests look for the
// device's Clear call; with it on they look for a drawn quad, and check that render states,
// projection and shaders are as before once the clear returns.
class ClearTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        // The base class set-up has to run first, because device_ is used below to empty the log.
        RecordingDeviceTest::SetUp();
        GR_Transform_Init(320, 240);
        g_GraphicsDevice.renderTargetCount = 1;
        g_GraphicsDevice.sceneDepth = 1;
        device_->ClearLog();
    }
    void TearDown() override
    {
        // Shaders go before the base class tears down, in the reverse order of the set-up.
        Shader_Clear();
        RecordingDeviceTest::TearDown();
    }
};

TEST_F(ClearTest, TheDevicesClearTakesTheColourAsARGBAndOnlyInsideAScene)
{
    // The colour goes in with red in its low byte and comes out with red and blue swapped and the
    // alpha kept: 80 33 22 11 is recorded as 80 11 22 33.
    GR_Clear(0x80332211u, 1.0f, 0, kClearTarget | kClearDepth);
    EXPECT_EQ(graphicstest::Lines(*device_, "Clear("),
              std::vector<std::string>{"Clear(0, 0x3, 80112233, 1, 0)"});
    device_->ClearLog();
    // Two calls that must record nothing: one outside a scene, one with no flags. The depth goes
    // back to 1 in between, so that only the empty flags can be what stops the second.
    g_GraphicsDevice.sceneDepth = 0;
    GR_Clear(0, 1.0f, 0, kClearTarget);
    g_GraphicsDevice.sceneDepth = 1;
    GR_Clear(0, 1.0f, 0, 0);
    EXPECT_TRUE(device_->Calls().empty());
}

TEST_F(ClearTest, TheDrawnClearWritesOnlyWhatItsFlagsAskAndPutsTheStateBack)
{
    g_GraphicsDevice.manualClears = true;
    Matrix44 projection;
    GR_D3D_GetTransform(kTransformProjection, projection);
    struct Case
    {
        uint32_t flags;
        uint32_t colourWrites, zWrites;
    };
    for (const Case& c :
         {Case{kClearDepth, 0, 1}, Case{kClearTarget, 15, 0}, Case{kClearTarget | kClearDepth, 15, 1}})
    {
        SCOPED_TRACE(c.flags);
        GR_Clear(0xFF0000FFu, 1.0f, 0, c.flags);
        EXPECT_TRUE(graphicstest::Lines(*device_, "Clear(").empty());
        const std::vector<const gfx::RecordedCall*> draws = device_->CallsStartingWith("DrawPrimitive");
        ASSERT_EQ(draws.size(), 1u);
        // The state recorded with the draw call shows what held while the quad was drawn, which
        // GR_Clear has undone by the time it returns.
        const gfx::DeviceState& state = *draws[0]->state;
        EXPECT_EQ(state.Get(gfx::RenderState::ColorWriteEnable), c.colourWrites);
        EXPECT_EQ(state.Get(gfx::RenderState::ZWriteEnable), c.zWrites);
        // Depth testing stays on in all three cases, even where the depth is not to be written.
        EXPECT_EQ(state.Get(gfx::RenderState::ZEnable), 1u);
        EXPECT_EQ(state.Get(gfx::RenderState::ZFunc), 8u);
        EXPECT_EQ(state.Get(gfx::RenderState::AlphaBlendEnable), 0u);
        for (float element : state.projection)
            EXPECT_TRUE(element == 0.0f || element == 1.0f); // identity, no half-pixel shift
        const std::vector<VertexPC> quad = graphicstest::VerticesOf<VertexPC>(*draws[0]);
        ASSERT_EQ(quad.size(), 4u);
        for (const VertexPC& v : quad)
        {
            // The depth to clear to travels as the z of each vertex. With an identity projection,
            // x and y of plus or minus 1 lie on the edges of clip space, whatever the size of the
            // target.
            EXPECT_EQ(v.z, 1.0f);
            EXPECT_EQ(v.colour, 0xFFFF0000u);
            EXPECT_EQ(std::fabs(v.x), 1.0f);
            EXPECT_EQ(std::fabs(v.y), 1.0f);
        }
        // The check for exactly one draw is made per case, so the log must be empty before the
        // next set of flags.
        device_->ClearLog();
        // The next draw has the block's states and the projection as they were.
        Matrix44 after;
        GR_D3D_GetTransform(kTransformProjection, after);
        EXPECT_EQ(std::memcmp(&after, &projection, sizeof after), 0);
        EXPECT_TRUE(g_Transform.halfPixelShift);
        // These are the block's values after the clear; the depth-only case drew with colour
        // writes of 0, so reading 15 here shows they were put back.
        EXPECT_EQ(RenderStateBlock_GetRenderState(24), 15u);
        EXPECT_EQ(RenderStateBlock_GetRenderState(12), 1u);
    }
}

// The drawn clear must not go through the game's shader, which would paint
// the quad its own way; the shader is current again for what is drawn next.
TEST_F(ClearTest, TheDrawnClearDrawsWithoutTheGamesShaderAndPutsItBackAfter)
{
    g_GraphicsDevice.manualClears = true;
    ShaderRecord* red = graphicstest::SetRedShader();
    ASSERT_NE(red, nullptr);
    // The log names shaders as text, so the names are taken beforehand to build the expected
    // lines.
    const std::string vertexShader = gfx::RecordingDevice::NameOf(red->compiled->vertexShader);
    const std::string pixelShader = gfx::RecordingDevice::NameOf(red->compiled->pixelShader);
    const uint32_t redStage = g_VertexBatch.textureStage;
    device_->ClearLog();

    GR_Clear(0xFF00FF00u, 1.0f, 0, kClearTarget);
    std::vector<std::string> sequence;
    // Only shader changes and draws are kept, in order. The bracket in "Shader(" leaves out calls
    // whose names merely go on after the word, such as those that set shader constants.
    for (const std::string& line : device_->CallTexts())
        if (line.rfind("Set", 0) == 0 && line.find("Shader(") != std::string::npos)
            sequence.push_back(line);
        else if (line.rfind("DrawPrimitive", 0) == 0)
            sequence.push_back("draw");
    EXPECT_EQ(sequence, (std::vector<std::string>{"SetVertexShader(null)", "SetPixelShader(null)", "draw",
                                                  "SetVertexShader(" + vertexShader + ")",
                                                  "SetPixelShader(" + pixelShader + ")"}));
    EXPECT_EQ(device_->VertexShader(), red->compiled->vertexShader);
    EXPECT_EQ(device_->PixelShader(), red->compiled->pixelShader);
    // Putting the device's shaders back is not enough: the bookkeeping must agree, with no change
    // pending, or the next draw would act on a stale record.
    EXPECT_EQ(g_Shaders.current, red);
    EXPECT_EQ(g_Shaders.wanted, red);
    EXPECT_FALSE(g_Shaders.changed);
    EXPECT_EQ(g_VertexBatch.textureStage, redStage);
}

} // namespace
