// The device made by the graphics start-up on the GL driver, headless (EGL
// surfaceless): a frame drawn through the batch is presented. Skipped where
// no GL context can be made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/DisplayAdapters.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GLDevice.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

class GLFrameTest : public graphicstest::HeadlessGLTest<64, 48>
{
  protected:
    ScriptedMessageBoxes boxes_;
};

TEST_F(GLFrameTest, AFrameDrawnThroughTheBatchIsPresented)
{
    EXPECT_STREQ(device_->ContextKind(), "EGL surfaceless");
    ASSERT_EQ(Display_Adapters().size(), 1u);
    EXPECT_EQ(std::string(Display_Adapters().front().description), device_->RendererName());
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(Start_Frame());
        struct Vertex
        {
            float x, y, z;
            uint32_t colour;
        };
        auto* v = reinterpret_cast<Vertex*>(VertexBatch_Reserve(kPrimitiveTriangleList, nullptr, 16, 3));
        v[0] = {-1, -1, 0, 0xFFFF0000u};
        v[1] = {3, -1, 0, 0xFFFF0000u};
        v[2] = {-1, 3, 0, 0xFFFF0000u};
        GraphicsFlush();
        EXPECT_EQ(g_VertexBatch.drawCalls, 1);
        EXPECT_TRUE(End_Frame(true));
        EXPECT_TRUE(GR_D3D_Present());
    }
    EXPECT_EQ(g_VertexBatch.bufferCount, 1); // the ring, made once
    EXPECT_TRUE(boxes_.Boxes().empty());
}

} // namespace
