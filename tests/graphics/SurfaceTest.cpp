// Surfaces on the recording device: ids, render-target switching with the
// drawing state it covers, both target stacks, and the loss of every surface
// at a device reset.

#include "graphics/Surface.h"

#include <gtest/gtest.h>

#include "graphics/FrameDraw.h"
#include "graphics/Texture.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ErrorCatchingTest.h"

namespace
{

// Drives the surface functions directly and checks three things against each other: the surface
// module's target stack, the device layer's own stack, and what the recording device was told.
// Setting target 0 pushes a level on both stacks and resetting pops one from both, so most tests
// end by checking that the depths agree and that the back buffer is bound again. Each test starts
// with an empty device log and no surfaces, which is why the first id can be written as a plain 0.
class SurfaceTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        GR_Transform_Init(320, 240);
        // Drops the calls made during set-up, so a later log search finds only what the test
        // itself caused.
        device_->ClearLog();
    }
    void TearDown() override
    {
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    // Both stacks hold the same number of levels.
    void ExpectStacksAt(int32_t levels)
    {
        EXPECT_EQ(Surface_StackDepth(), levels);
        EXPECT_EQ(GR_D3D_TargetStackDepth(), levels);
    }

    gfx::RecordingDevice* device_ = nullptr;
};

TEST_F(SurfaceTest, IdsAreNeverHandedOutTwice)
{
    EXPECT_EQ(Surface_Create(8, 8, -1), 0);
    EXPECT_EQ(Surface_Create(8, 8, -1), 1);
    EXPECT_EQ(Surface_Create(8, 8, -1), 2);
    Surface_Free(1, false);
    EXPECT_FALSE(Surface_Exists(1));
    EXPECT_EQ(Surface_GetWidth(1), -1);
    EXPECT_EQ(Surface_GetTexture(1), -1);
    // Id 1 is free again but is not reused: a script still holding it must not reach a different
    // surface.
    EXPECT_EQ(Surface_Create(8, 8, -1), 3);
    // A reset frees them all; the ids go on.
    Surface_FreeAll();
    for (int32_t id = 0; id < 4; ++id)
        EXPECT_FALSE(Surface_Exists(id)) << id;
    EXPECT_EQ(Surface_Create(8, 8, -1), 4);
}

TEST_F(SurfaceTest, ADeviceResetFreesEverySurfaceAndTheApplicationSurface)
{
    const int32_t a = Surface_Create(16, 16, -1);
    ApplicationSurface = Surface_Create(32, 32, -1);
    // With a surface bound, the reset has a level to unwind on both stacks as well as surfaces to
    // free.
    ASSERT_TRUE(Surface_SetTarget(0, a));
    // The reset itself fails here (no driver to reset through); the surfaces go first all the same.
    GR_Display_Reset();
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_EQ(ApplicationSurface, kNoApplicationSurface);
    ExpectStacksAt(0);
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
}

TEST_F(SurfaceTest, ATargetGetsItsViewportAndProjectionAndResetsRestoreTheLevelsBelow)
{
    // Uneven values, unlike any surface size below, so a viewport or view area restored from the
    // wrong level would show.
    GR_SetViewport(3, 4, 200, 100);
    GR_SetProjection2D(10.0f, 20.0f, 200.0f, 100.0f, 0.0f);
    const int32_t a = Surface_Create(100, 50, -1);
    const int32_t b = Surface_Create(30, 20, -1);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    EXPECT_EQ(Surface_CurrentTarget(0), a);
    const int32_t viewport[4] = {0, 0, 100, 50};
    EXPECT_TRUE(std::equal(viewport, viewport + 4, g_Transform.viewport));
    EXPECT_EQ(g_Transform.viewArea.width, 100.0f);
    EXPECT_EQ(g_Transform.viewArea.height, 50.0f);
    EXPECT_TRUE(graphicstest::Logged(*device_, "SetViewport(0, 0, 100, 50, 0, 1)"));
    // The log names device surfaces, so the expected line is built from the name of the render
    // surface behind the texture.
    const std::string surface = gfx::RecordingDevice::NameOf(GR_Texture_Get(Surface_GetTexture(a))->surface);
    EXPECT_TRUE(graphicstest::Logged(*device_, "SetRenderTarget(0, " + surface + ")"));

    ASSERT_TRUE(Surface_SetTarget(0, b));
    ExpectStacksAt(2);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_CurrentTarget(0), a);
    // 100 is the width of a, so the pop brought back the viewport of the level below, not the 30
    // of b.
    EXPECT_EQ(g_Transform.viewport[2], 100);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
    const int32_t first[4] = {3, 4, 200, 100};
    EXPECT_TRUE(std::equal(first, first + 4, g_Transform.viewport));
    // The view area's origin comes back too, not only the viewport.
    EXPECT_EQ(g_Transform.viewArea.x, 10.0f);
    EXPECT_EQ(g_Transform.viewArea.y, 20.0f);
    EXPECT_EQ(gfx::RecordingDevice::NameOf(device_->RenderTargetAt(0)), "backbuffer");
    // Nothing left to pop.
    EXPECT_FALSE(Surface_ResetTarget());
    ExpectStacksAt(0);
}

TEST_F(SurfaceTest, ASurfaceFreedWhileItIsTheTargetIsResetAwayFromFirst)
{
    const int32_t a = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    // Nobody called reset, so the free itself has to pop the level before the surface goes.
    Surface_Free(a, false);
    ExpectStacksAt(0);
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
    EXPECT_EQ(gfx::RecordingDevice::NameOf(device_->RenderTargetAt(0)), "backbuffer");
}

// A surface below the current target is freed or re-made while the device
// stack still names its texture record; popping that level must not reach
// the deleted record (the sanitizer build catches the access).
TEST_F(SurfaceTest, ASurfaceFreedBelowTheCurrentTargetIsForgottenByTheDeviceStack)
{
    // Resizing replaces the texture record under the same id, so it leaves the lower level as
    // stale as freeing does.
    for (const bool resize : {false, true})
    {
        SCOPED_TRACE(resize ? "resized" : "freed");
        const int32_t lower = Surface_Create(16, 16, -1);
        const int32_t upper = Surface_Create(8, 8, -1);
        ASSERT_TRUE(Surface_SetTarget(0, lower));
        ASSERT_TRUE(Surface_SetTarget(0, upper));
        if (resize)
            ASSERT_TRUE(Surface_Resize(lower, 32, 32));
        else
            Surface_Free(lower, false);
        EXPECT_TRUE(Surface_ResetTarget());
        // The id is still reported for a surface that was freed: popping restores the saved id
        // without asking whether the surface exists.
        EXPECT_EQ(Surface_CurrentTarget(0), lower);
        EXPECT_TRUE(Surface_ResetTarget());
        ExpectStacksAt(0);
        EXPECT_EQ(gfx::RecordingDevice::NameOf(device_->RenderTargetAt(0)), "backbuffer");
        // Clears the upper surface, and the resized one, before the next round.
        Surface_FreeAll();
    }
}

TEST_F(SurfaceTest, TheNinthNestedTargetIsRefusedAndTheStacksStayTogether)
{
    const int32_t a = Surface_Create(16, 16, -1);
    // The same surface may be set repeatedly; each call takes a level of its own.
    for (int level = 0; level < kDeviceTargetLevels; ++level)
        ASSERT_TRUE(Surface_SetTarget(0, a)) << level;
    EXPECT_FALSE(Surface_SetTarget(0, a));
    EXPECT_TRUE(Reported("surface stack is full - ensure surface_reset_target() is called for each "
                         "surface_set_target()."));
    // The refused call must leave no half-made level on either stack, or the resets below would
    // not pair up.
    ExpectStacksAt(kDeviceTargetLevels);
    for (int level = 0; level < kDeviceTargetLevels; ++level)
        EXPECT_TRUE(Surface_ResetTarget()) << level;
    ExpectStacksAt(0);
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
}

TEST_F(SurfaceTest, ATargetTheDeviceRefusesLeavesBothStacksAsTheyWere)
{
    const int32_t a = Surface_Create(16, 16, -1);
    D3DTextureRecord* record = GR_Texture_Get(Surface_GetTexture(a));
    // A render surface the device cannot take.
    record->surface->Release();
    record->surface = nullptr;
    // The device stack's failure has to reach the surface stack, so neither keeps a level for the
    // refused target.
    EXPECT_FALSE(Surface_SetTarget(0, a));
    ExpectStacksAt(0);
    EXPECT_EQ(Surface_CurrentTarget(0), -1);
    EXPECT_EQ(gfx::RecordingDevice::NameOf(device_->RenderTargetAt(0)), "backbuffer");
}

TEST_F(SurfaceTest, UnknownSurfacesAndOtherIndices)
{
    // No surface has been created yet, so 7 is unknown; index 4 is refused with it as well.
    EXPECT_FALSE(Surface_SetTarget(0, 7));
    EXPECT_FALSE(Surface_SetTarget(4, 7));
    EXPECT_FALSE(Surface_Resize(7, 8, 8));
    EXPECT_FALSE(Surface_DrawPart(7, 0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFF, 1.0f));
    EXPECT_TRUE(Reported("Trying to use non-existing surface."));
    // Index 1 is only bound (this device has one target); nothing is saved,
    // so a reset has nothing to pop and index 1 stays set.
    const int32_t a = Surface_Create(16, 16, -1);
    // The return value is left unchecked; what counts is the index kept on the last line.
    Surface_SetTarget(1, a);
    EXPECT_FALSE(Surface_ResetTarget());
    EXPECT_EQ(Surface_CurrentTarget(1), a);
}

TEST_F(SurfaceTest, ResizeKeepsTheIdAndTakesTheNewSize)
{
    const int32_t a = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_Resize(a, 40, 24));
    EXPECT_EQ(Surface_GetWidth(a), 40);
    EXPECT_EQ(Surface_GetHeight(a), 24);
    // The texture behind the surface has the new width as well, not just the surface's own fields.
    EXPECT_EQ(GR_Texture_Get(Surface_GetTexture(a))->width, 40u);
    EXPECT_TRUE(GR_Texture_Exists(Surface_GetTexture(a)));
    // The application surface is freed only when forced.
    ApplicationSurface = a;
    Surface_Free(a, false);
    EXPECT_TRUE(Surface_Exists(a));
    Surface_Free(a, true);
    EXPECT_FALSE(Surface_Exists(a));
}

TEST_F(SurfaceTest, StretchedDrawsScaleToTheAskedSizeAndNothingAtZero)
{
    const int32_t a = Surface_Create(20, 10, -1);
    // A width of 0 must record nothing. The log is not cleared afterwards, so the six vertices
    // counted below also rule out a late quad from this call.
    Surface_DrawStretched(a, 5, 6, 0, 30, 0xFFFFFF, 1.0f);
    EXPECT_TRUE(graphicstest::DrawnVertices(*device_).empty());
    Surface_DrawStretched(a, 5, 6, 40, 30, 0xFFFFFF, 1.0f);
    const std::vector<VertexPCT> quad = graphicstest::DrawnVertices(*device_);
    // Two triangles of three vertices each, the first vertex at the top left corner.
    ASSERT_EQ(quad.size(), 6u);
    float right = 0, bottom = 0;
    for (const VertexPCT& v : quad)
    {
        right = std::max(right, v.x);
        bottom = std::max(bottom, v.y);
    }
    EXPECT_FLOAT_EQ(quad[0].x, 5.0f);
    EXPECT_FLOAT_EQ(quad[0].y, 6.0f);
    // The 20 x 10 surface is drawn 40 x 30 from (5, 6), so it ends at 5 + 40 = 45 and 6 + 30 = 36;
    // the two axes scale separately, by 2 and by 3.
    EXPECT_FLOAT_EQ(right, 45.0f);
    EXPECT_FLOAT_EQ(bottom, 36.0f);
}

} // namespace
