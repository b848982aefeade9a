// 3-D drawing on the headless GL device: the fixed-function lighting fed by
// the lights, linear fog and the depth test, measured in pixels. Skipped
// where no GL context can be made.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "graphics/D3DFunctions.h"
#include "graphics/DrawFunctions.h"
#include "graphics/FrameDraw.h"
#include "graphics/Lights.h"
#include "graphics/Model3D.h"
#include "graphics/Primitive3D.h"
#include "graphics/Shapes3D.h"
#include "support/BuiltInCall.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

// The view and the back buffer are both this many pixels square, so the sampled centre is pixel
// (16, 16).
constexpr uint32_t kSide = 32;
// Script colours carry red in the low byte and blue in the high one, the reverse of the ARGB
// pixels read back: kRed here comes back as 255 in bits 16 to 23.
constexpr double kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;

// Lights and primitive state outlive a single test, so both are reset before and after each one.
class GL3DTest : public graphicstest::HeadlessGLTest<kSide, kSide>
{
  protected:
    void SetUp() override
    {
        HeadlessGLTest::SetUp();
        Lights_Reset();
        Primitive3D_Reset();
    }
    void TearDown() override
    {
        Lights_Reset();
        Primitive3D_Reset();
        HeadlessGLTest::TearDown();
    }

    // One frame in 3-D mode over a black clear, seen orthographically along
    // +z from 16000 in front of z = 0; answers the centre pixel (ARGB).
    uint32_t CentrePixel(const std::function<void()>& draw)
    {
        EXPECT_TRUE(Start_Frame());
        CallBuiltIn(F_DrawClear, {kBlack});
        CallBuiltIn(F_D3DStart);
        // With culling off, the winding of a test's faces cannot decide whether they show.
        CallBuiltIn(F_D3DSetCulling, {0});
        // One world unit spans one pixel, and depth does not change where a point lands, so tests
        // can place geometry by pixel.
        CallBuiltIn(F_D3DSetProjectionOrtho, {0, 0, double(kSide), double(kSide), 0});
        draw();
        CallBuiltIn(F_D3DEnd);
        EXPECT_TRUE(End_Frame(false));
        return BackBuffer()[size_t{kSide / 2} * kSide + kSide / 2];
    }
};

// A square over the whole view at depth z, facing -z, in the draw colour.
void Square(float z)
{
    // The corners overshoot the 0 to 32 view by 8 units on each side, keeping the edges far from
    // the centre pixel. The normal points back at the viewer, so a light travelling along +z
    // strikes the face head on.
    GR_3D_PrimitiveBegin(kPrimitiveTriangleFan, -1);
    const float corners[4][2] = {{-8, -8}, {40, -8}, {40, 40}, {-8, 40}};
    for (const auto& c : corners)
        GR_3D_VertexNormal(c[0], c[1], z, 0.0f, 0.0f, -1.0f);
    GR_3D_PrimitiveEnd();
}

int Channel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

// The tolerance of 1 absorbs rounding: half of 255 is 127.5, which may be stored as 127 or 128.
void ExpectRgbNear(uint32_t argb, int r, int g, int b, const char* what)
{
    EXPECT_NEAR(Channel(argb, 16), r, 1) << what;
    EXPECT_NEAR(Channel(argb, 8), g, 1) << what;
    EXPECT_NEAR(Channel(argb, 0), b, 1) << what;
}

// The light's direction is tilted from +z by the angle, so its dot product with the reversed
// normal is the cosine: 1 gives 255, and 0.5 at 60 degrees gives 127.5, expected as 128.
TEST_F(GL3DTest, ADirectionalLightLightsAFaceByTheCosineOfItsAngle)
{
    struct Case
    {
        double degrees;
        int red;
    };
    for (const Case c : {Case{0, 255}, Case{60, 128}})
    {
        const double a = c.degrees * M_PI / 180.0;
        const uint32_t pixel = CentrePixel(
            [&]
            {
                CallBuiltIn(F_DrawSetColour, {kRed});
                // Black ambient leaves the directional light as the only source of brightness.
                CallBuiltIn(F_D3DLightDefineAmbient, {kBlack});
                CallBuiltIn(F_D3DLightDefineDirection, {0, std::sin(a), 0, std::cos(a), kWhite});
                CallBuiltIn(F_D3DLightEnable, {0, 1});
                CallBuiltIn(F_D3DSetLighting, {1});
                Square(0.0f);
                CallBuiltIn(F_D3DSetLighting, {0});
            });
        ExpectRgbNear(pixel, c.red, 0, 0, c.degrees == 0 ? "facing" : "at 60 degrees");
    }
}

// The light sits 10 units in front of the square but reaches only 5, so it adds nothing. The
// expected grey, 0x80 in each channel despite the red draw colour, also pins down that ambient
// light is not tinted by that colour.
TEST_F(GL3DTest, APointLightBeyondItsRangeLeavesTheAmbientOnly)
{
    const uint32_t pixel = CentrePixel(
        [&]
        {
            CallBuiltIn(F_DrawSetColour, {kRed});
            CallBuiltIn(F_D3DLightDefineAmbient, {0x808080});
            CallBuiltIn(F_D3DLightDefinePoint, {1, 16, 16, -10, 5, kWhite});
            CallBuiltIn(F_D3DLightEnable, {1, 1});
            CallBuiltIn(F_D3DSetLighting, {1});
            Square(0.0f);
            CallBuiltIn(F_D3DSetLighting, {0});
        });
    ExpectRgbNear(pixel, 128, 128, 128, "ambient");
}

TEST_F(GL3DTest, LinearFogHalfwayMixesEvenlyWithTheFogColour)
{
    // The eye is 16000 in front of z = 0: z = -6000 lies 10000 from it,
    // halfway between a fog start of 0 and an end of 20000.
    const uint32_t pixel = CentrePixel(
        [&]
        {
            CallBuiltIn(F_DrawSetColour, {kRed});
            CallBuiltIn(F_D3DSetFog, {1, kBlue, 0, 20000});
            Square(-6000.0f);
            // Fog is switched off again so that it does not carry over into later drawing.
            CallBuiltIn(F_D3DSetFog, {0, kBlue, 0, 20000});
        });
    ExpectRgbNear(pixel, 128, 0, 128, "half fogged");
}

// The farther block is drawn second, so without the depth test its blue would overwrite the red.
TEST_F(GL3DTest, WithTheDepthTestANearerBlockHidesAFartherOne)
{
    const uint32_t pixel = CentrePixel(
        [&]
        {
            CallBuiltIn(F_D3DSetHidden, {1});
            CallBuiltIn(F_DrawSetColour, {kRed});
            CallBuiltIn(F_D3DDrawBlock, {-8, -8, 0, 40, 40, 10, -1, 1, 1});
            CallBuiltIn(F_DrawSetColour, {kBlue});
            CallBuiltIn(F_D3DDrawBlock, {-8, -8, 20, 40, 40, 30, -1, 1, 1});
        });
    ExpectRgbNear(pixel, 255, 0, 0, "nearer block");
}

// The 8-unit block is recorded at the origin before any frame. Placed at 12 it spans 12 to 20 and
// covers the centre; the second pass shows that it takes the draw colour current when drawn.
TEST_F(GL3DTest, AModelDrawsItsRecordingAtThePlaceGiven)
{
    const int model = int(CallBuiltIn(F_D3DModelCreate).Real());
    CallBuiltIn(F_D3DModelBlock, {model, 0, 0, 0, 8, 8, 8, 1, 1});
    for (int draw = 0; draw < 2; ++draw)
    {
        const uint32_t pixel = CentrePixel(
            [&]
            {
                CallBuiltIn(F_DrawSetColour, {draw == 0 ? kRed : kBlue});
                CallBuiltIn(F_D3DModelDraw, {model, 12, 12, 0, -1});
            });
        ExpectRgbNear(pixel, draw == 0 ? 255 : 0, 0, draw == 0 ? 0 : 255,
                      draw == 0 ? "recorded" : "recoloured");
    }
    // Placed at 20 the block spans 20 to 28 and misses pixel 16, leaving the black clear; the mask
    // ignores alpha.
    EXPECT_EQ(CentrePixel([&] { CallBuiltIn(F_D3DModelDraw, {model, 20, 20, 0, -1}); }) & 0xFFFFFFu, 0u);
    Model3D_DeleteAll();
}

} // namespace
