// The application surface and the GUI layer on the recording device: its
// life across draw passes, its showing in the window with and without bars,
// the GUI transforms, and the drawing size taken from the run room.

#include "graphics/AppSurface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "graphics/DisplayAdapters.h"
#include "graphics/Surface.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "world/GraphicsWindow.h"
#include "world/Room.h"

namespace
{

class AppSurfaceTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        SetBackBuffer(1280, 720);
    }

    static void SetBackBuffer(int32_t width, int32_t height)
    {
        g_GraphicsDevice.backBufferWidth = width;
        g_GraphicsDevice.backBufferHeight = height;
    }
    // The application surface as the first draw pass makes it.
    static void MakeSurface(int32_t width, int32_t height)
    {
        g_GraphicsDevice.surfaceWidth = width;
        g_GraphicsDevice.surfaceHeight = height;
        g_GraphicsDevice.surfaceInUse = true;
        AppSurface_Prepare();
    }
    // Left, top, right and bottom of everything drawn since the log was emptied.
    std::array<float, 4> DrawnBounds()
    {
        std::array<float, 4> bounds{1e9f, 1e9f, -1e9f, -1e9f};
        for (const VertexPCT& v : graphicstest::DrawnVertices(*device_))
            bounds = {std::min(bounds[0], v.x), std::min(bounds[1], v.y), std::max(bounds[2], v.x),
                      std::max(bounds[3], v.y)};
        return bounds;
    }
};

void ExpectBounds(const std::array<float, 4>& drawn, const std::array<float, 4>& expected)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(drawn[i], expected[i], 1e-3f) << i;
}

TEST_F(AppSurfaceTest, KeepingTheAspectLeavesBarsOnTheRelativelyLargerSides)
{
    struct Case
    {
        int32_t surfaceWidth, surfaceHeight;
        float windowWidth, windowHeight;
        std::array<float, 4> drawn;
    };
    const Case cases[] = {
        {1024, 768, 1280, 768, {128, 0, 1152, 768}}, // bars left and right
        {1024, 512, 1024, 768, {0, 128, 1024, 640}}, // bars above and below
        {640, 360, 1280, 720, {0, 0, 1280, 720}},    // the same aspect: none
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.surfaceWidth);
        Surface_FreeAll();
        MakeSurface(c.surfaceWidth, c.surfaceHeight);
        device_->ClearLog();
        Surface_DrawAppSurface(ApplicationSurface, 0, 0, c.windowWidth, c.windowHeight, true, false);
        ExpectBounds(DrawnBounds(), c.drawn);
    }
    Surface_DrawAppSurface(ApplicationSurface, 10, 20, 300, 100, false, false);
    ExpectBounds(DrawnBounds(), {10, 20, 310, 120});
}

TEST_F(AppSurfaceTest, StatesOffGoStraightToTheDeviceAndTheBlockIsSentAgainAfter)
{
    MakeSurface(64, 64);
    device_->ClearLog();
    Surface_DrawAppSurface(ApplicationSurface, 0, 0, 128, 128, false, true);
    const std::vector<std::string> states = graphicstest::Lines(*device_, "SetRenderState(");
    ASSERT_GE(states.size(), 7u);
    const std::vector<std::string> off = {
        "SetRenderState(CullMode, 1)",         "SetRenderState(ZEnable, 0)",
        "SetRenderState(Lighting, 0)",         "SetRenderState(FogEnable, 0)",
        "SetRenderState(AlphaBlendEnable, 0)", "SetRenderState(AlphaTestEnable, 0)",
        "SetRenderState(StencilEnable, 0)"};
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 7), off);
    // Every state of the block follows, alpha blending back on among them.
    EXPECT_TRUE(std::find(states.begin() + 7, states.end(), "SetRenderState(AlphaBlendEnable, 1)") !=
                states.end());
}

// Shown unscaled, its corner on a whole pixel and its states off, the
// surface reaches the back buffer texel for texel, so it is copied there;
// whatever could make a drawn quad differ from its texels draws it instead.
TEST_F(AppSurfaceTest, AnUnscaledSurfaceIsCopiedUnlessADrawCouldChangeItsTexels)
{
    struct Case
    {
        const char* name;
        float x, y, width, height;
        bool statesOff;
        std::function<void()> change, undo;
        bool copied;
    };
    const auto nothing = [] {};
    const auto moveTheWorld = [](float x)
    {
        Matrix44 world;
        Matrix44_BuildTranslation(world, x, 0.0f, 0.0f);
        GR_D3D_SetTransform(kTransformWorld, world);
    };
    const auto allChannels = [] { GR_SetColourWriteEnable(true, true, true, true); };
    const Case cases[] = {
        {"at the corner", 0, 0, 64, 64, true, nothing, nothing, true},
        {"at a whole offset", 10, 20, 64, 64, true, nothing, nothing, true},
        {"scaled", 0, 0, 128, 64, true, nothing, nothing, false},
        {"half a pixel in", 0.5f, 0, 64, 64, true, nothing, nothing, false},
        {"left of the target", -1, 0, 64, 64, true, nothing, nothing, false},
        {"with the states on", 0, 0, 64, 64, false, nothing, nothing, false},
        {"alpha not written", 0, 0, 64, 64, true, [] { GR_SetColourWriteEnable(true, true, true, false); },
         allChannels, false},
        {"wireframe", 0, 0, 64, 64, true,
         [] { RenderStateBlock_SetRenderState(kRsFillMode, gfx::Fill::Wireframe); },
         [] { RenderStateBlock_SetRenderState(kRsFillMode, gfx::Fill::Solid); }, false},
        {"the world moved", 0, 0, 64, 64, true, [&] { moveTheWorld(1.0f); }, [&] { moveTheWorld(0.0f); },
         false},
        {"a game shader", 0, 0, 64, 64, true, [] { ASSERT_NE(graphicstest::SetRedShader(), nullptr); },
         Shader_Clear, false},
        {"the view moved", 0, 0, 64, 64, true, [] { GR_SetProjection2D(1, 0, 1280, 720, 0); },
         [] { GR_SetProjection2D(0, 0, 1280, 720, 0); }, false},
        {"the view turned", 0, 0, 64, 64, true, [] { GR_SetProjection2D(0, 0, 1280, 720, 90); },
         [] { GR_SetProjection2D(0, 0, 1280, 720, 0); }, false},
        {"a part of the window's viewport", 0, 0, 64, 64, true, [] { GR_SetViewport(0, 0, 640, 720); },
         [] { GR_SetViewport(0, 0, 1280, 720); }, false},
    };
    GR_Transform_Init(1280, 720);
    MakeSurface(64, 64);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change();
        device_->ClearLog();
        Surface_DrawAppSurface(ApplicationSurface, c.x, c.y, c.width, c.height, false, c.statesOff);
        EXPECT_EQ(graphicstest::Lines(*device_, "StretchRect(").size(), c.copied ? 1u : 0u);
        EXPECT_EQ(graphicstest::DrawnVertices(*device_).empty(), c.copied);
        // A copy leaves the device's states as the block last sent them.
        if (c.copied)
        {
            EXPECT_TRUE(graphicstest::Lines(*device_, "SetRenderState(").empty());
        }
        c.undo();
    }
}

TEST_F(AppSurfaceTest, TheFirstPassMakesTheSurfaceAtTheGamesWindowSize)
{
    g_GraphicsDevice.surfaceWidth = 800; // as the game header sets it
    g_GraphicsDevice.surfaceHeight = 600;
    AppSurface_Prepare();
    ASSERT_TRUE(Surface_Exists(ApplicationSurface));
    EXPECT_EQ(Surface_GetWidth(ApplicationSurface), 800);
    EXPECT_EQ(Surface_GetHeight(ApplicationSurface), 600);
    EXPECT_EQ(g_AppSurface.createdWidth, 800);
}

TEST_F(AppSurfaceTest, DisablingFreesTheSurfaceAndEnablingMakesItAgainAtTheOldSize)
{
    MakeSurface(400, 300);
    const int32_t first = ApplicationSurface;
    ASSERT_TRUE(Surface_Exists(first));
    CallBuiltIn(F_ApplicationSurfaceEnable, {0});
    EXPECT_EQ(CallBuiltIn(F_ApplicationSurfaceIsEnabled).Real(), 0.0);
    AppSurface_Prepare();
    EXPECT_FALSE(Surface_Exists(first));
    EXPECT_EQ(ApplicationSurface, kNoApplicationSurface);
    EXPECT_EQ(g_GraphicsDevice.surfaceWidth, 1280);
    CallBuiltIn(F_ApplicationSurfaceEnable, {1});
    AppSurface_Prepare();
    EXPECT_TRUE(Surface_Exists(ApplicationSurface));
    EXPECT_NE(ApplicationSurface, first);
    EXPECT_EQ(Surface_GetWidth(ApplicationSurface), 400);
    EXPECT_EQ(Surface_GetHeight(ApplicationSurface), 300);
}

TEST_F(AppSurfaceTest, OnlyTheLastResizeOfAStepIsApplied)
{
    MakeSurface(400, 300);
    const int32_t id = ApplicationSurface;
    AppSurface_RequestResize(100, 100);
    AppSurface_RequestResize(200, 150);
    EXPECT_EQ(Surface_GetWidth(id), 400);
    AppSurface_Prepare();
    EXPECT_EQ(ApplicationSurface, id);
    EXPECT_EQ(Surface_GetWidth(id), 200);
    EXPECT_EQ(Surface_GetHeight(id), 150);
    EXPECT_EQ(GR_Texture_Get(Surface_GetTexture(id))->width, 200u);
}

TEST_F(AppSurfaceTest, TheGUILayerScalesToItsSizeOrToTheGivenScales)
{
    // While the GUI layer is drawn the new view applies at once.
    g_AppSurface.drawingGUI = true;
    EXPECT_EQ(CallBuiltIn(F_DisplaySetGUISize, {640, 360}).Real(), 0.0);
    g_AppSurface.drawingGUI = false;
    GUITransform t = GR_ComputeGUITransform();
    EXPECT_FLOAT_EQ(t.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(t.scaleY, 2.0f);
    const IntRect covered = g_Transform.viewRect;
    EXPECT_EQ(covered.left, 0);
    EXPECT_EQ(covered.top, 0);
    EXPECT_EQ(covered.right, 640);
    EXPECT_EQ(covered.bottom, 360);
    // A GUI point lands at scale x point + offset, the window centred at 0.
    EXPECT_FLOAT_EQ(640 * t.view.m[0] + t.view.m[12], 640.0f);
    // The inverse takes window pixels back to GUI positions.
    const Matrix44& inverse = g_AppSurface.guiInverse;
    EXPECT_FLOAT_EQ(1280 * inverse.m[0] + inverse.m[12], 640.0f);
    EXPECT_FLOAT_EQ(720 * inverse.m[5] + inverse.m[13], 360.0f);

    CallBuiltIn(F_DisplaySetGUIMaximise);
    t = GR_ComputeGUITransform();
    EXPECT_FLOAT_EQ(t.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(t.offsetX, -640.0f);
    EXPECT_FLOAT_EQ(t.offsetY, -360.0f);
    EXPECT_EQ(g_GraphicsDevice.guiWidth, -1);
    CallBuiltIn(F_DisplaySetGUIMaximise, {2, 3, 10});
    t = GR_ComputeGUITransform();
    EXPECT_FLOAT_EQ(t.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(t.scaleY, 3.0f);
    EXPECT_FLOAT_EQ(t.offsetX, -630.0f);
    EXPECT_FLOAT_EQ(t.offsetY, -360.0f);
}

// Whatever scales and offsets a game gives, the GUI layer keeps an area that
// can be drawn into and mapped back from window positions: a scale of 0 or
// one that is not finite counts as not given, an offset that is not finite
// likewise, a mirrored layer keeps its area and far offsets stay in range.
TEST_F(AppSurfaceTest, EveryGivenGUIMaximiseLeavesADrawableLayer)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        std::vector<HeldValue> args;
        float scaleX, scaleY, offsetX, offsetY;
        IntRect covered;
    };
    const Case cases[] = {
        {"no arguments", {}, 1, 1, -640, -360, {0, 0, 1280, 720}},
        {"x scale 0", {0}, 1, 1, -640, -360, {0, 0, 1280, 720}},
        {"both scales 0", {0, 0}, 1, 1, -640, -360, {0, 0, 1280, 720}},
        {"scales not finite", {nan, inf}, 1, 1, -640, -360, {0, 0, 1280, 720}},
        {"a scale with no finite inverse", {1e-40, 1}, 1, 1, -640, -360, {0, 0, 1280, 720}},
        {"scales 2 and a half", {2, 0.5}, 2, 0.5f, -640, -360, {0, 0, 640, 1440}},
        {"mirrored", {-1, 1}, -1, 1, -640, -360, {-1280, 0, 0, 720}},
        {"offsets", {1, 1, 100, -50}, 1, 1, -540, -410, {-100, 50, 1180, 770}},
        {"offsets far out or not finite",
         {1, 1, 1e30, nan},
         1,
         1,
         1e30f,
         -360,
         {INT32_MIN, 0, INT32_MIN, 720}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_AppSurface.drawingGUI = true;
        CallBuiltIn(F_DisplaySetGUIMaximise, c.args);
        g_AppSurface.drawingGUI = false;
        const GUITransform t = GR_ComputeGUITransform();
        EXPECT_FLOAT_EQ(t.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(t.scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(t.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(t.offsetY, c.offsetY);
        const IntRect covered = g_Transform.viewRect;
        EXPECT_EQ(covered.left, c.covered.left);
        EXPECT_EQ(covered.top, c.covered.top);
        EXPECT_EQ(covered.right, c.covered.right);
        EXPECT_EQ(covered.bottom, c.covered.bottom);
        for (float element : g_AppSurface.guiInverse.m)
            EXPECT_TRUE(std::isfinite(element));
    }
}

// A restarted game starts as the first did: the surface the game before made
// is gone, the next pass makes it at the header's size, and the surface and
// GUI settings are their start values.
TEST_F(AppSurfaceTest, ANewGameStartsWithTheStartSurfaceAndGUISettings)
{
    AppSurface_SetGameSize(800, 600);
    AppSurface_Prepare();
    const int32_t old = ApplicationSurface;
    ASSERT_TRUE(Surface_Exists(old));
    // What the game before changed.
    AppSurface_RequestResize(400, 300);
    AppSurface_Prepare();
    AppSurface_RequestResize(200, 100);
    CallBuiltIn(F_ApplicationSurfaceEnable, {0});
    CallBuiltIn(F_ApplicationSurfaceDrawEnable, {0});
    CallBuiltIn(F_DisplaySetGUIMaximise, {2, 3, 10, 20});
    g_GraphicsDevice.guiWidth = 640; // and a GUI size, as display_set_gui_size leaves it
    g_GraphicsDevice.guiHeight = 360;

    AppSurface_StartGame();
    EXPECT_FALSE(Surface_Exists(old));
    EXPECT_EQ(ApplicationSurface, kNoApplicationSurface);
    const AppSurfaceContext& a = g_AppSurface;
    EXPECT_TRUE(a.enabled);
    EXPECT_TRUE(a.drawn);
    EXPECT_FALSE(a.pendingResize);
    EXPECT_EQ(a.pendingWidth, -1);
    EXPECT_EQ(a.restoreWidth, -1);
    EXPECT_FALSE(a.guiMaximise);
    EXPECT_EQ(a.guiScaleX, 1.0f);
    EXPECT_EQ(a.guiScaleY, 1.0f);
    EXPECT_EQ(a.guiOffsetX, kGUIOffsetNotGiven);
    EXPECT_EQ(a.guiOffsetY, kGUIOffsetNotGiven);
    EXPECT_EQ(g_GraphicsDevice.guiWidth, -1);
    EXPECT_EQ(g_GraphicsDevice.guiHeight, -1);
    const GUITransform t = GR_ComputeGUITransform();
    EXPECT_EQ(t.scaleX, 1.0f);
    EXPECT_EQ(t.offsetX, -640.0f);

    AppSurface_Prepare();
    ASSERT_TRUE(Surface_Exists(ApplicationSurface));
    EXPECT_EQ(Surface_GetWidth(ApplicationSurface), 800);
    EXPECT_EQ(Surface_GetHeight(ApplicationSurface), 600);
    EXPECT_EQ(a.createdWidth, 800);
}

TEST_F(AppSurfaceTest, TheDrawingSizeFollowsTheRoomsViewPorts)
{
    CRoom room;
    room.viewsEnabled = true;
    room.views[0].enabled = true;
    room.views[0].wport = 500;
    room.views[0].hport = 600;
    room.views[1].enabled = true;
    room.views[1].xport = 300;
    room.views[1].wport = 500;
    room.views[1].hport = 100;
    g_RunRoom = &room;
    GR_Window_SizeToRoom();
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Nothing when the surface was made at that size.
    g_AppSurface.createdWidth = 640;
    g_AppSurface.createdHeight = 480;
    room.viewsEnabled = false;
    GR_Window_SizeToRoom();
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 800);
    // A port far out reaches past the desktop rather than wrapping round.
    room.viewsEnabled = true;
    room.views[1].xport = INT32_MAX - 10;
    GR_Window_SizeToRoom();
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, Display_GetWidth());
    g_RunRoom = nullptr;
}

} // namespace
