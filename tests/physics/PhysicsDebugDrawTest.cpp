// Debug drawing on the recording device: the flags that select the
// library's drawing, its colours, the centre-of-mass axes, and an instance's
// own drawing of its fixtures.

#include <gtest/gtest.h>

#include <vector>

#include "graphics/DrawState.h"
#include "graphics/Vertex.h"
#include "physics/PhysicsDebugDraw.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace
{

class PhysicsDebugDrawTest : public physicstest::PhysicsTest
{
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        DrawState_Reset();
        device = graphicstest::InstallRecordingDevice();
        MakeObject(0);
    }
    void TearDown() override
    {
        graphicstest::RemoveRecordingDevice(device);
        DrawState_Reset();
        PhysicsTest::TearDown();
    }
    // The draws the batch made, after a flush.
    std::vector<const gfx::RecordedCall*> Draws()
    {
        GraphicsFlush();
        return device->CallsStartingWith("DrawPrimitive");
    }

    gfx::RecordingDevice* device = nullptr;
};

TEST(PhysicsDebugDraw, FlagsAndColoursMapOntoTheLibrarys)
{
    EXPECT_EQ(PhysicsDebug_LibraryFlags(PHY_DEBUG_RENDER_OBB | PHY_DEBUG_RENDER_CORE_SHAPES), 0u);
    EXPECT_EQ(PhysicsDebug_LibraryFlags(127),
              uint32_t(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit |
                       b2Draw::e_aabbBit | b2Draw::e_pairBit));
    EXPECT_EQ(PhysicsDebug_Colour(b2Color(0.5f, 0.9f, 0.5f)), Colour_MakeRGBBytes(128, 230, 128));
    // A full component is 256, of which only the low byte counts.
    EXPECT_EQ(PhysicsDebug_Colour(b2Color(1, 1, 1)), 0);
}

TEST_F(PhysicsDebugDrawTest, OrientedBoxesAndCoreShapesAloneDrawNothing)
{
    Body(0, 100, 50, Fixture(5, 5, 1));
    CallBuiltIn("physics_world_draw_debug", {PHY_DEBUG_RENDER_OBB | PHY_DEBUG_RENDER_CORE_SHAPES});
    EXPECT_TRUE(Draws().empty());
}

TEST_F(PhysicsDebugDrawTest, CentresOfMassGetARedAndABlueAxisOfFourPixels)
{
    Body(0, 100, 50, Fixture(5, 5, 1));
    CallBuiltIn("physics_world_draw_debug", {PHY_DEBUG_RENDER_COMS});
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(LineList, 0, 2)");
    const auto v = graphicstest::VerticesOf<VertexPC>(*draws[0]);
    ASSERT_EQ(v.size(), 4u);
    // Lines sit one pixel over: the axes start at the body origin (100, 50).
    EXPECT_FLOAT_EQ(v[0].x, 101);
    EXPECT_FLOAT_EQ(v[0].y, 51);
    EXPECT_FLOAT_EQ(v[1].x, 105);
    EXPECT_FLOAT_EQ(v[1].y, 51);
    EXPECT_EQ(v[0].colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(v[3].x, 101);
    EXPECT_FLOAT_EQ(v[3].y, 55);
    EXPECT_EQ(v[2].colour, 0xFF0000FFu);
    // The draw colour stays at the last colour set.
    EXPECT_EQ(GR_DrawColour, 0xFF0000FFu);
}

TEST_F(PhysicsDebugDrawTest, ShapesAreDrawnInTheLibrarysColoursWhichStay)
{
    Body(0, 100, 50, Fixture(5, 5, 1));
    CallBuiltIn("physics_world_draw_debug", {PHY_DEBUG_RENDER_SHAPES});
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty());
    const auto v = graphicstest::VerticesOf<VertexPCT>(*draws.back());
    // A solid polygon of four corners: two triangles round vertex 0.
    ASSERT_EQ(v.size() % 3, 0u);
    EXPECT_EQ(v.back().colour, GR_DrawColour);
    EXPECT_NE(GR_DrawColour, 0xFF000000u);
}

TEST_F(PhysicsDebugDrawTest, AnInstanceDrawsItsCircleButNotItsEdge)
{
    CInstance* body = Body(0, 100, 50, Fixture(5, -1, 1));
    const int edge = static_cast<int>(CallBuiltIn("physics_fixture_create").Real());
    CallBuiltIn("physics_fixture_set_edge_shape", {edge, -20, 0, 20, 0});
    Bind(edge, body);
    CallBuiltIn("physics_draw_debug", {}, body);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(LineStrip, 0, 24)");
    const auto v = graphicstest::VerticesOf<VertexPC>(*draws[0]);
    // The outline starts at the rightmost point, in the draw colour.
    EXPECT_FLOAT_EQ(v[0].x, 106);
    EXPECT_FLOAT_EQ(v[0].y, 51);
    EXPECT_EQ(v[0].colour, 0xFF000000u);
}

TEST_F(PhysicsDebugDrawTest, AnInstanceDrawsACrossAtARevoluteAnchor)
{
    CInstance* wheel = Body(0, 100, 50, Fixture(5, 5, 1));
    CInstance* axle = Body(0, 100, 50, Fixture(1, 1, 0));
    CallBuiltIn("physics_joint_revolute_create", {axle->id, wheel->id, 100, 50, 0, 0, 0, 0, 0, 0, 0});
    CallBuiltIn("physics_draw_debug", {}, axle);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto v = graphicstest::VerticesOf<VertexPC>(*draws[0]);
    // Four box edges, then the cross of two lines of 4 by 4 pixels.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[8].x, 99);
    EXPECT_FLOAT_EQ(v[8].y, 49);
    EXPECT_FLOAT_EQ(v[9].x, 103);
    EXPECT_FLOAT_EQ(v[9].y, 53);
}

} // namespace
