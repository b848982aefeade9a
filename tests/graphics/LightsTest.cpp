// The lights: what the device's fixed-function lighting receives, what the
// shader uniforms keep, and refused light indices.

#include "graphics/Lights.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/TransformTestSupport.h"
#include "support/BuiltInCall.h"

namespace
{

// The lights are kept in the global g_Lights, so a light left over from one test would show up in
// the next. Both resets run while the base fixture is set up: after its SetUp and before its
// TearDown.
class LightsTest : public TransformDeviceTest
{
  protected:
    void SetUp() override
    {
        TransformDeviceTest::SetUp();
        Lights_Reset();
    }
    void TearDown() override
    {
        Lights_Reset();
        TransformDeviceTest::TearDown();
    }
    const gfx::Light& DeviceLight(int index) const { return device_->State().lights[index]; }
};

// A raw array would be compared by address; a vector compares and prints its elements.
std::vector<float> Four(const float (&v)[4])
{
    return {v[0], v[1], v[2], v[3]};
}

TEST_F(LightsTest, ADirectionalLightPointsTheShaderTowardsItAndTheDeviceAlongIt)
{
    // The given (0, 0, -2) is normalised. The device keeps it as (0, 0, -1), while the uniform
    // holds the opposite (0, 0, 1) with 1 in the fourth place. The answer is -1 here and also for
    // a refused index below, so it says nothing about success.
    EXPECT_EQ(CallBuiltIn(F_D3DLightDefineDirection, {0, 0, 0, -2, 0xFFFFFF}).Real(), -1.0);
    EXPECT_EQ(Four(g_Lights.direction[0]), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(Four(g_Lights.colour[0]), (std::vector<float>{1, 1, 1, 1}));
    const gfx::Light& light = DeviceLight(0);
    EXPECT_EQ(light.type, gfx::LightType::Directional);
    EXPECT_FLOAT_EQ(light.direction.z, -1.0f);
    EXPECT_FLOAT_EQ(light.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(light.diffuse.a, 0.0f);
    EXPECT_FALSE(device_->State().lightEnabled[0]); // defining does not switch on
}

TEST_F(LightsTest, APointLightGetsItsRangeAndAttenuation)
{
    struct Case
    {
        double range;
        float attenuation1;
    };
    // Range 50 gives 1/50 = 0.02, and range 0 gives 0 instead of a division by zero. Both cases
    // define light 1, so the second must replace the first.
    for (const Case c : {Case{0, 0.0f}, Case{50, 0.02f}})
    {
        CallBuiltIn(F_D3DLightDefinePoint, {1, 10, 20, 30, c.range, 0x0000FF});
        const gfx::Light& light = DeviceLight(1);
        EXPECT_EQ(light.type, gfx::LightType::Point);
        EXPECT_FLOAT_EQ(light.attenuation0, 1.0f);
        EXPECT_FLOAT_EQ(light.attenuation1, c.attenuation1);
        EXPECT_FLOAT_EQ(light.position.y, 20.0f);
        EXPECT_EQ(Four(g_Lights.posRange[1]), (std::vector<float>{10, 20, 30, float(c.range)}));
        EXPECT_EQ(Four(g_Lights.colour[1]), (std::vector<float>{1, 0, 0, 1}));
        EXPECT_EQ(Four(g_Lights.direction[1]), (std::vector<float>{0, 0, 0, 0}));
    }
}

TEST_F(LightsTest, IndicesOutsideZeroToSevenAreReportedAndChangeNothing)
{
    // Slot 7 is the last valid one. It gets a known direction first, so that a write from a
    // refused index, 8 or -1, would be noticed there.
    CallBuiltIn(F_D3DLightDefineDirection, {7, 1, 0, 0, 0xFF});
    for (double index : {8.0, -1.0})
    {
        EXPECT_EQ(CallBuiltIn(F_D3DLightDefineDirection, {index, 0, 1, 0, 0xFF00}).Real(), -1.0);
        EXPECT_TRUE(Reported("Light index out of range - must be between 0 and 7 (inclusive)")) << index;
        CallBuiltIn(F_D3DLightEnable, {index, 1});
        EXPECT_TRUE(Reported("Light index out of range")) << index;
    }
    EXPECT_FLOAT_EQ(g_Lights.direction[7][0], -1.0f);
    EXPECT_FLOAT_EQ(DeviceLight(7).direction.x, 1.0f);
}

TEST_F(LightsTest, AmbientGoesToTheDeviceWithRedAndBlueSwapped)
{
    EXPECT_EQ(g_Lights.ambient, 0xFFFFFFFFu);
    CallBuiltIn(F_D3DLightDefineAmbient, {0x204080});
    EXPECT_EQ(g_Lights.ambient, 0x204080u);
    // 0x204080 has the bytes 20, 40, 80; exchanging the outer two gives 0x804020. The uniform side
    // keeps the script's order.
    EXPECT_EQ(device_->State().Get(gfx::RenderState::Ambient), 0x804020u);
    EXPECT_FLOAT_EQ(device_->State().material.diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(device_->State().material.emissive.r, 0.0f);
    // A string in place of the colour leaves the earlier ambient standing.
    CallBuiltIn(F_D3DLightDefineAmbient, {"not a colour"});
    EXPECT_EQ(g_Lights.ambient, 0x204080u);
}

TEST_F(LightsTest, EnablingSwitchesTheDeviceLightAtOnce)
{
    // The switch is a number with a threshold: 0.5 already counts as on, 0.4 as off. The uniform
    // keeps it as a float, 1.0 for on.
    CallBuiltIn(F_D3DLightEnable, {3, 0.5});
    EXPECT_TRUE(device_->State().lightEnabled[3]);
    EXPECT_EQ(g_Lights.enabled[3], 1.0f);
    CallBuiltIn(F_D3DLightEnable, {3, 0.4});
    EXPECT_FALSE(device_->State().lightEnabled[3]);
}

} // namespace
