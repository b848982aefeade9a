// The 3-D shapes on the recording device: how many vertices each draws at
// clamped step counts, the faces and normals of blocks, walls and floors,
// and the texture-repeat setting left as it was found.

#include "graphics/Shapes3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/Primitive3D.h"
#include "graphics/RenderStateBlock.h"
#include "support/BuiltInCall.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using graphicstest::VerticesOf;

class Shapes3DTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Primitive3D_Reset();
    }
    // The vertex counts of the draws since the last look.
    std::vector<size_t> DrawSizes()
    {
        GraphicsFlush();
        std::vector<size_t> sizes;
        for (const gfx::RecordedCall* draw : device_->CallsStartingWith("DrawPrimitive"))
            sizes.push_back(VerticesOf<VertexPNCT>(*draw).size());
        device_->ClearLog();
        return sizes;
    }
    std::vector<VertexPNCT> OnlyDraw()
    {
        GraphicsFlush();
        const auto draws = device_->CallsStartingWith("DrawPrimitive");
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? std::vector<VertexPNCT>{} : VerticesOf<VertexPNCT>(*draws[0]);
    }
};

ShapeBox Box(float x2 = 10, float y2 = 10, float z2 = 10)
{
    return {0, 0, 0, x2, y2, z2, -1, 1, 1};
}

TEST_F(Shapes3DTest, RoundShapesClampTheirStepsAndDrawTheirStrips)
{
    struct Case
    {
        const char* what;
        std::function<void()> draw;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {"open cylinder, steps 2", [] { GR_3D_DrawCylinder(Box(), false, 2); }, {8}},
        {"open cylinder, steps 500", [] { GR_3D_DrawCylinder(Box(), false, 500); }, {258}},
        {"closed cylinder, steps 4", [] { GR_3D_DrawCylinder(Box(), true, 4); }, {6, 10, 6}},
        {"closed cone, steps 3", [] { GR_3D_DrawCone(Box(), true, 3); }, {8, 5}},
        {"ellipsoid, steps 3", [] { GR_3D_DrawEllipsoid(Box(), 3); }, {8, 8}},
        {"ellipsoid, steps 24", [] { GR_3D_DrawEllipsoid(Box(), 24); }, std::vector<size_t>(12, 50)},
    };
    for (const Case& c : cases)
    {
        c.draw();
        EXPECT_EQ(DrawSizes(), c.sizes) << c.what;
    }
}

TEST_F(Shapes3DTest, ABlockIsThirtySixVerticesWithOutwardNormals)
{
    GR_3D_DrawBlock({1, 2, 3, 4, 5, 6, -1, 2, 3});
    const std::vector<VertexPNCT> v = OnlyDraw();
    ASSERT_EQ(v.size(), 36u);
    // Every face's vertices lie on its plane, on the side its normal points to.
    const float low[3] = {1, 2, 3}, high[3] = {4, 5, 6};
    for (const VertexPNCT& p : v)
    {
        const float n[3] = {p.nx, p.ny, p.nz}, at[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (n[axis] == 0) continue;
            EXPECT_EQ(at[axis], n[axis] > 0 ? high[axis] : low[axis]);
        }
    }
    EXPECT_EQ(v[2].u, 2.0f); // p2 of the first face has uv (hrepeat, vrepeat)
    EXPECT_EQ(v[2].v, 3.0f);
}

TEST_F(Shapes3DTest, WallsAndFloorsFaceAcrossTheirRunAndAPointDrawsNothing)
{
    GR_3D_DrawFloor({0, 0, 5, 10, 10, 5, -1, 1, 1});
    std::vector<VertexPNCT> v = OnlyDraw();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].nz, 1.0f);
    EXPECT_EQ(v[0].nx, 0.0f);
    device_->ClearLog();
    GR_3D_DrawWall({0, 0, 0, 0, 10, 5, -1, 1, 1});
    v = OnlyDraw();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].nx, 1.0f);
    device_->ClearLog();

    GR_SetTextureRepeat(false);
    GR_3D_DrawWall({5, 5, 0, 5, 5, 10, -1, 1, 1});
    EXPECT_TRUE(DrawSizes().empty());
    EXPECT_FALSE(GR_GetTextureRepeat());
}

TEST_F(Shapes3DTest, AShapeDrawsWithRepeatOnAndLeavesItOff)
{
    GR_SetTextureRepeat(false);
    CallBuiltIn(F_D3DDrawBlock, {0, 0, 0, 1, 1, 1, -1, 1, 1});
    GraphicsFlush();
    const auto draws = device_->CallsStartingWith("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->state->sampler[0][static_cast<uint32_t>(gfx::SamplerState::AddressU)],
              uint32_t(gfx::TexAddress::Wrap));
    EXPECT_FALSE(GR_GetTextureRepeat());
}

} // namespace
