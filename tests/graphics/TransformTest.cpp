/*
 * Drives the transform layer against a recording device and compares what the layer keeps, what
 * the device holds and which calls were logged. A matrix given to GR_D3D_SetTransform is kept,
 * sent to the device and worked into the products; a view area becomes a view rectangle at once,
 * but the cull rectangle follows only when GR_UpdateCullRect finds the view marked. Points are row
 * vectors, so translations sit in elements 12 to 14. Several tests first call GR_UpdateCullRect or
 * ClearLog, so that a later mark or logged call must come from the operation under test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "graphics/Transform.h"
#include "graphics/TransformTestSupport.h"

namespace
{

// The shift is on in the start state and is worked in when a projection is set, so
// WithoutHalfPixelShift has to come before the projection a test measures.
class TransformTest : public TransformDeviceTest
{
  protected:
    // Most cases check exact mappings: the half-pixel shift is tested on its own.
    void WithoutHalfPixelShift() { GR_SetHalfPixelShift(false); }
};

TEST_F(TransformTest, KeptMatricesReachTheDeviceWithTheirProducts)
{
    WithoutHalfPixelShift();
    Matrix44 view, projection, world;
    Matrix44_BuildLookAt(view, {1, 2, -30}, {1, 2, 0}, {0, 1, 0});
    Matrix44_BuildPerspective(projection, 3, 2, 1, 100);
    Matrix44_BuildRotationZ(world, 25);
    GR_D3D_SetTransform(kTransformView, view);
    GR_D3D_SetTransform(kTransformProjection, projection);
    GR_D3D_SetTransform(kTransformWorld, world);

    ExpectMatrixNear(Kept(kTransformView), view, 0.0f);
    ExpectMatrixNear(Kept(kTransformProjection), projection, 0.0f);
    ExpectMatrixNear(Kept(kTransformWorld), world, 0.0f);
    Matrix44 worldView, worldViewProjection;
    Matrix44_Multiply(worldView, world, view);
    Matrix44_Multiply(worldViewProjection, worldView, projection);
    ExpectMatrixNear(Kept(kTransformWorldView), worldView);
    ExpectMatrixNear(Kept(kTransformWorldViewProjection), worldViewProjection);

    ExpectMatrixNear(OnDevice(gfx::TransformKind::View), view, 0.0f);
    ExpectMatrixNear(OnDevice(gfx::TransformKind::Projection), projection, 0.0f);
    ExpectMatrixNear(OnDevice(gfx::TransformKind::World), world, 0.0f);
    // Three matrices give three device calls: the two products are kept by the layer but not sent.
    EXPECT_EQ(Logged("SetTransform").size(), 3u);

    // The products are never set from outside.
    GR_D3D_SetTransform(kTransformWorldView, Translation(1, 1, 1));
    GR_D3D_SetTransform(-1, Translation(1, 1, 1));
    ExpectMatrixNear(Kept(kTransformWorldView), worldView);
    EXPECT_EQ(Logged("SetTransform").size(), 3u);
}

TEST_F(TransformTest, WithoutADeviceNothingIsKeptOrSet)
{
    // Detaching leaves device_ alive, so its empty log proves that no call reached it; the
    // expected identity and zero viewport are the values from the reset.
    GR_D3DDevice_SetForTests(nullptr);
    GR_D3D_SetTransform(kTransformWorld, Translation(5, 5, 5));
    GR_SetViewport(1, 2, 3, 4);
    GR_Transform_SetTranslation(1, 2, 3);
    ExpectMatrixNear(Kept(kTransformWorld), Identity(), 0.0f);
    EXPECT_EQ(g_Transform.viewport[2], 0);
    EXPECT_TRUE(device_->Calls().empty());
}

TEST_F(TransformTest, ProjectionCarriesTheHalfPixelShiftOncePerCall)
{
    GR_SetViewport(0, 0, 640, 480);
    Matrix44 projection;
    Matrix44_BuildOrtho(projection, 640, -480, 1, 32000);
    Matrix44 shifted = projection;
    // Clip space is 2 wide, so one of 640 pixels takes 2/640 and half of it 1/640; y runs upwards
    // there, hence +1/480. The orthographic w is 1, so the offsets go straight into elements 12
    // and 13.
    shifted.m[12] -= 1.0f / 640.0f;
    shifted.m[13] += 1.0f / 480.0f;
    // The second pass hands in the same matrix; a shift written into the caller's matrix or added
    // to the kept one would show as 2/640.
    for (int call = 0; call < 2; ++call)
    {
        GR_D3D_SetTransform(kTransformProjection, projection);
        ExpectMatrixNear(Kept(kTransformProjection), shifted, 0.0f);
        ExpectMatrixNear(OnDevice(gfx::TransformKind::Projection), shifted, 0.0f);
    }
    // Other matrices are never shifted.
    GR_D3D_SetTransform(kTransformView, projection);
    ExpectMatrixNear(Kept(kTransformView), projection, 0.0f);

    GR_SetHalfPixelShift(false);
    GR_D3D_SetTransform(kTransformProjection, projection);
    ExpectMatrixNear(Kept(kTransformProjection), projection, 0.0f);
}

TEST_F(TransformTest, ViewportIsKeptAndSetWithDepthZeroToOne)
{
    GR_SetViewport(10, 20, 300, 200);
    EXPECT_EQ(Logged("SetViewport"), std::vector<std::string>{"SetViewport(10, 20, 300, 200, 0, 1)"});
    EXPECT_EQ(g_Transform.viewport[0], 10);
    EXPECT_EQ(g_Transform.viewport[3], 200);
}

TEST_F(TransformTest, ViewRectangleBoundsTheAreaAndATurnedAreaItsBoundingBox)
{
    struct Case
    {
        ViewArea area;
        IntRect expected;
    };
    // The area at (10, 20) ends at 10 + 100 = 110 and 20 + 50 = 70, with left and top at 9 and 19;
    // a left of -10.5 widens to -11 and its right edge of 9.5 to 10. At 45 degrees half the box is
    // 50 * (sin 45 + cos 45) = 70.71 around the centre (50, 50), so the edges -20.71 and 120.71
    // lose their fractions.
    const Case cases[] = {
        {{10, 20, 100, 50, 0}, {9, 19, 110, 70}},
        {{-10.5f, -3, 20, 10, 0}, {-11, -3, 10, 7}},
        {{10, 20, 100, 50, 0.0005f}, {9, 19, 110, 70}},
        {{100, 100, 100, 50, 90}, {125, 75, 175, 175}}, // 50 wide, 100 high, same centre
        {{100, 100, 100, 50, -90}, {125, 75, 175, 175}},
        {{0, 0, 100, 100, 45}, {-20, -20, 120, 120}},
    };
    for (const Case& c : cases)
    {
        GR_SetViewArea(c.area.x, c.area.y, c.area.width, c.area.height, c.area.angle);
        const IntRect& r = g_Transform.viewRect;
        EXPECT_EQ(r.left, c.expected.left) << c.area.x << " at " << c.area.angle;
        EXPECT_EQ(r.top, c.expected.top) << c.area.x << " at " << c.area.angle;
        EXPECT_EQ(r.right, c.expected.right) << c.area.x << " at " << c.area.angle;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.area.x << " at " << c.area.angle;
    }
}

// Where the projection installed last shows a room point: -1..1 across the viewport.
Vector3 OnScreen(float x, float y, float z = 0)
{
    Matrix44 viewProjection;
    Matrix44_Multiply(viewProjection, Kept(kTransformView), Kept(kTransformProjection));
    return Project(viewProjection, x, y, z);
}

TEST_F(TransformTest, Projection2DMapsTheAreaOntoTheViewportWithYDownwards)
{
    WithoutHalfPixelShift();
    GR_SetProjection2D(100, 50, 200, 100, 0);
    const Vector3 topLeft = OnScreen(100, 50), bottomRight = OnScreen(300, 150);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);
    EXPECT_GT(topLeft.z, 0.0f);
    EXPECT_LT(topLeft.z, 1.0f);

    const ViewArea& area = g_Transform.viewArea;
    EXPECT_EQ(area.x, 100.0f);
    EXPECT_EQ(area.height, 100.0f);
    EXPECT_EQ(g_Transform.viewRect.right, 300);
    const ProjectionRange range = GR_GetProjectionRange();
    EXPECT_TRUE(range.ortho);
    EXPECT_EQ(range.zNear, 1.0f);
    EXPECT_EQ(range.zFar, 32000.0f);
}

TEST_F(TransformTest, Projection2DLeavesTheViewUnmarkedAndCullingAlone)
{
    // Clears the mark left by the reset; otherwise the later check could not tell whether the
    // projection call set it.
    GR_UpdateCullRect();
    GR_NoCull = true;
    GR_SetProjection2D(0, 0, 64, 32, 10);
    EXPECT_FALSE(g_Transform.viewDirty);
    EXPECT_TRUE(GR_NoCull);
}

TEST_F(TransformTest, TurnedAreaTurnsTheViewAboutTheAreaCentre)
{
    WithoutHalfPixelShift();
    GR_SetProjection2D(0, 0, 100, 100, 90);
    ExpectNear(OnScreen(50, 50), {0, 0, OnScreen(50, 50).z});
    // Ten units are 10 / 50 = 0.2 of the half width. The turn carries the point right of the
    // centre to above it and the point above to the left, so the picture turns counter-clockwise.
    const Vector3 right = OnScreen(60, 50), above = OnScreen(50, 40);
    ExpectNear({right.x, right.y, 0}, {0, 0.2f, 0});
    ExpectNear({above.x, above.y, 0}, {-0.2f, 0, 0});
}

TEST_F(TransformTest, In3DModeViewsKeepYUpwardsAndUsePerspectiveWhenAsked)
{
    WithoutHalfPixelShift();
    EXPECT_TRUE(GR_Set3DMode(true));
    EXPECT_TRUE(g_Transform.perspectiveViews);
    GR_SetProjection2D(100, 50, 200, 100, 0);
    ExpectNear(OnScreen(100, 50), {-1, -1, OnScreen(100, 50).z});
    ExpectNear(OnScreen(300, 150), {1, 1, OnScreen(300, 150).z});
    EXPECT_FALSE(GR_GetProjectionRange().ortho);
    // Perspective: a point nearer the eye lies further from the centre.
    EXPECT_GT(OnScreen(300, 150, -50).x, 1.0f);

    // The area is set again after the switch to build an orthographic projection; depth then no
    // longer affects x, so z = -50 still gives 1.
    GR_SetPerspectiveViews(false);
    GR_SetProjection2D(100, 50, 200, 100, 0);
    ExpectNear(OnScreen(100, 50), {-1, -1, OnScreen(100, 50).z});
    EXPECT_NEAR(OnScreen(300, 150, -50).x, 1.0f, 1e-5f);
    EXPECT_TRUE(GR_GetProjectionRange().ortho);
}

TEST_F(TransformTest, ThreeDModeSwitchesPerspectiveViewsWithIt)
{
    EXPECT_TRUE(GR_Set3DMode(true));
    EXPECT_TRUE(GR_Set3DMode(true));
    EXPECT_TRUE(g_Transform.in3DMode);
    GR_SetPerspectiveViews(false);
    EXPECT_TRUE(GR_Set3DMode(true)); // already on: nothing changes
    EXPECT_FALSE(g_Transform.perspectiveViews);
    EXPECT_TRUE(GR_Set3DMode(false));
    EXPECT_FALSE(g_Transform.in3DMode);
    EXPECT_FALSE(g_Transform.perspectiveViews);
}

TEST_F(TransformTest, DepthIsClampedIn3DModeAndZeroIn2DMode)
{
    struct Case
    {
        bool threeD;
        float z;
        float expected;
    };
    const Case cases[] = {{true, 20000, 16000},
                          {true, -20000, -16000},
                          {true, -12.5f, -12.5f},
                          {false, 20000, 0},
                          {false, -7, 0}};
    for (const Case& c : cases)
    {
        // The mode goes first because GR_SetDepth picks its rule from it: in 3-D mode 20000 is cut
        // to 16000, in 2-D mode the same value gives 0.
        GR_Set3DMode(c.threeD);
        GR_SetDepth(c.z);
        EXPECT_EQ(GR_Depth, c.expected) << c.z << (c.threeD ? " in 3-D" : " in 2-D");
    }
}

TEST_F(TransformTest, ScreenSizeSetsViewportAndProjectionOnlyWhenItChanges)
{
    GR_SetScreenSize(320, 200);
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(Logged("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 320, 200, 0, 1)"});
    EXPECT_EQ(Logged("SetTransform(Projection").size(), 1u);
    EXPECT_EQ(g_Transform.viewArea.width, 320.0f);

    device_->ClearLog();
    GR_SetScreenSize(320, 200);
    EXPECT_TRUE(device_->Calls().empty());
    // One side changing is a change.
    GR_SetScreenSize(320, 240);
    EXPECT_EQ(Logged("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 320, 240, 0, 1)"});

    device_->ClearLog();
    // The size itself is remembered without a device, unlike a viewport or a matrix, while the
    // detached device logs nothing.
    GR_D3DDevice_SetForTests(nullptr);
    GR_SetScreenSize(100, 80);
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
    EXPECT_TRUE(device_->Calls().empty());
}

TEST_F(TransformTest, StartUpSetsIdentityWorldAndTheBackBufferProjection)
{
    GR_D3D_SetTransform(kTransformWorld, Translation(3, 4, 5));
    device_->ClearLog();
    GR_Transform_Init(kBackBufferWidth, kBackBufferHeight);
    ExpectMatrixNear(Kept(kTransformWorld), Identity(), 0.0f);
    EXPECT_EQ(Logged("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 640, 480, 0, 1)"});
    EXPECT_EQ(g_Transform.viewArea.width, 640.0f);
    EXPECT_EQ(g_Transform.viewArea.height, 480.0f);
    // Pixel centres land half a pixel in: (0.5, 0.5) maps to the corner.
    const Vector3 corner = OnScreen(0.5f, 0.5f);
    EXPECT_NEAR(corner.x, -1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
}

struct WorldCase
{
    const char* name;
    std::function<void()> operation;
    Vector3 point;
    Vector3 expected; // starting from a world that moves by (10, 0, 0)
};

TEST_F(TransformTest, SetOperationsReplaceTheWorldAndAddOperationsActAfterIt)
{
    // Set rows show no trace of the starting move; Add rows act on the moved point, so scaling
    // takes (1, 1, 1) to (11 * 2, 3, 4) and a quarter turn about z takes (11, 0, 0) to (0, -11,
    // 0). The axis (0, 0, 3) turns a point just as the z rotation does, so its length does not
    // matter.
    const WorldCase cases[] = {
        {"set identity", [] { GR_Transform_SetIdentity(); }, {1, 2, 3}, {1, 2, 3}},
        {"set translation", [] { GR_Transform_SetTranslation(1, 2, 3); }, {1, 1, 1}, {2, 3, 4}},
        {"set scaling", [] { GR_Transform_SetScaling(2, 3, 4); }, {1, 1, 1}, {2, 3, 4}},
        {"set rotation x", [] { GR_Transform_SetRotationX(90); }, {0, 1, 0}, {0, 0, -1}},
        {"set rotation y", [] { GR_Transform_SetRotationY(90); }, {0, 0, 1}, {-1, 0, 0}},
        {"set rotation z", [] { GR_Transform_SetRotationZ(90); }, {1, 0, 0}, {0, -1, 0}},
        {"set rotation axis", [] { GR_Transform_SetRotationAxis(0, 0, 3, 90); }, {1, 0, 0}, {0, -1, 0}},
        {"add translation", [] { GR_Transform_AddTranslation(1, 2, 3); }, {0, 0, 0}, {11, 2, 3}},
        {"add scaling", [] { GR_Transform_AddScaling(2, 3, 4); }, {1, 1, 1}, {22, 3, 4}},
        {"add rotation x", [] { GR_Transform_AddRotationX(90); }, {0, 1, 0}, {10, 0, -1}},
        {"add rotation y", [] { GR_Transform_AddRotationY(90); }, {0, 0, 0}, {0, 0, 10}},
        {"add rotation z", [] { GR_Transform_AddRotationZ(90); }, {1, 0, 0}, {0, -11, 0}},
        {"add rotation axis", [] { GR_Transform_AddRotationAxis(0, 0, 1, 90); }, {1, 0, 0}, {0, -11, 0}},
    };
    for (const WorldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_D3D_SetTransform(kTransformWorld, Translation(10, 0, 0));
        GR_UpdateCullRect();
        device_->ClearLog();
        c.operation();
        Vector3 p = c.point;
        GR_Transform_Vertex(p.x, p.y, p.z);
        ExpectNear(p, c.expected);
        EXPECT_TRUE(g_Transform.viewDirty);
        EXPECT_EQ(Logged("SetTransform(World").size(), 1u);
    }
}

TEST_F(TransformTest, TransformedVertexIsNotDividedByW)
{
    Matrix44 perspective;
    // Width 2 and height 4 at near 1 give the factors 2 / 2 = 1 for x and 2 / 4 = 0.5 for y, and
    // 11 / (11 - 1) = 1.1 for z. So y = 2 becomes 1 and z = 3 becomes 3.3 - 1.1 = 2.2; dividing by
    // w, here 3, would shrink x to a third.
    Matrix44_BuildPerspective(perspective, 2, 4, 1, 11);
    GR_D3D_SetTransform(kTransformWorld, perspective);
    float x = 1, y = 2, z = 3;
    GR_Transform_Vertex(x, y, z);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(z, 3.0f * 1.1f - 1.1f);
}

TEST_F(TransformTest, StackHolds51LevelsAndGivesThemBackLastFirst)
{
    EXPECT_TRUE(GR_TransformStack_IsEmpty());
    // Levels 0 to 50 are stored with their number as the x translation, so element 12 tells which
    // level came back.
    for (int level = 0; level < kTransformStackLevels; ++level)
    {
        GR_D3D_SetTransform(kTransformWorld, Translation(float(level), 0, 0));
        EXPECT_TRUE(GR_TransformStack_Push()) << "push " << level + 1;
    }
    EXPECT_FALSE(GR_TransformStack_Push()) << "push 52";
    EXPECT_FALSE(GR_TransformStack_IsEmpty());

    GR_D3D_SetTransform(kTransformWorld, Identity());
    EXPECT_TRUE(GR_TransformStack_Pop());
    EXPECT_EQ(Kept(kTransformWorld).m[12], 50.0f);
    // Pop has just given back level 50. Discard drops 49, then Top copies 48 and leaves it on the
    // stack, which is why the next Pop yields 48 again and the one after it 47.
    EXPECT_TRUE(GR_TransformStack_Discard());
    EXPECT_TRUE(GR_TransformStack_Top());
    EXPECT_EQ(Kept(kTransformWorld).m[12], 48.0f);
    EXPECT_TRUE(GR_TransformStack_Pop());
    EXPECT_EQ(Kept(kTransformWorld).m[12], 48.0f);
    EXPECT_TRUE(GR_TransformStack_Pop());
    EXPECT_EQ(Kept(kTransformWorld).m[12], 47.0f);

    GR_TransformStack_Clear();
    EXPECT_TRUE(GR_TransformStack_IsEmpty());
    EXPECT_TRUE(GR_TransformStack_Push());
}

TEST_F(TransformTest, EmptyStackRefusesAndLeavesTheWorldAlone)
{
    GR_D3D_SetTransform(kTransformWorld, Translation(1, 2, 3));
    device_->ClearLog();
    EXPECT_FALSE(GR_TransformStack_Pop());
    EXPECT_FALSE(GR_TransformStack_Top());
    EXPECT_FALSE(GR_TransformStack_Discard());
    ExpectMatrixNear(Kept(kTransformWorld), Translation(1, 2, 3), 0.0f);
    EXPECT_TRUE(device_->Calls().empty());
}

TEST_F(TransformTest, CullRectangleIsTheViewRectangleInWorldCoordinates)
{
    struct Case
    {
        const char* name;
        Matrix44 world;
        IntRect expected;
    };
    Matrix44 scaling, singular{};
    Matrix44_BuildScaling(scaling, 2, 4, 1);
    // A quarter turn with exact elements: x goes to -y, y to x.
    const Matrix44 quarterTurn{{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    singular.m[12] = 7;
    singular.m[13] = 9;
    // The view rectangle (0, 0, 100, 50) is taken back through the world: translation subtracts 10
    // and 20, scaling divides to 50 and 12.5, whose fraction is dropped. The quarter turn sends
    // (x, y) to (y, -x), so its inverse makes x run from -50 to 0 and y from 0 to 100. The
    // singular matrix is zero apart from its translation, so the corners all fall on (7, 9).
    const Case cases[] = {
        {"identity", Identity(), {0, 0, 100, 50}},
        {"translation", Translation(10, 20, 0), {-10, -20, 90, 30}},
        {"scaling", scaling, {0, 0, 50, 12}},
        {"quarter turn", quarterTurn, {-50, 0, 0, 100}},
        // Not invertible: the corners go through the matrix itself.
        {"singular", singular, {7, 9, 7, 9}},
    };
    GR_SetViewArea(0, 0, 100, 50, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_D3D_SetTransform(kTransformWorld, c.world);
        GR_MarkViewDirty();
        GR_UpdateCullRect();
        const IntRect& r = g_Transform.cullRect;
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_FALSE(g_Transform.viewDirty);
    }
}

TEST_F(TransformTest, CullRectangleIsRecomputedOnlyWhenTheViewIsMarked)
{
    GR_SetViewArea(0, 0, 100, 50, 0);
    GR_UpdateCullRect();
    // Setting an area does not mark the view, so the next update keeps the right edge at 100; once
    // marked, it becomes 500 + 10 = 510.
    GR_SetViewArea(500, 500, 10, 10, 0);
    GR_UpdateCullRect();
    EXPECT_EQ(g_Transform.cullRect.right, 100);
    GR_MarkViewDirty();
    GR_UpdateCullRect();
    EXPECT_EQ(g_Transform.cullRect.right, 510);
}

TEST_F(TransformTest, StackTopMakesTheCullRectangleFollowTheWorld)
{
    GR_SetViewArea(0, 0, 100, 50, 0);
    GR_D3D_SetTransform(kTransformWorld, Translation(10, 20, 0));
    GR_TransformStack_Push();
    GR_D3D_SetTransform(kTransformWorld, Identity());
    // The rectangle is first computed for the identity world, which uses up the mark. Top must
    // then bring back the translation and leave the view marked, or left and top would stay 0.
    GR_MarkViewDirty();
    GR_UpdateCullRect();
    ASSERT_TRUE(GR_TransformStack_Top());
    GR_UpdateCullRect();
    EXPECT_EQ(g_Transform.cullRect.left, -10);
    EXPECT_EQ(g_Transform.cullRect.top, -20);
}

TEST_F(TransformTest, ScriptProjectionsSetCullingAndDepthRange)
{
    WithoutHalfPixelShift();
    GR_SetProjectionOrtho(100, 50, 200, 100, 0);
    EXPECT_TRUE(GR_NoCull);
    EXPECT_TRUE(g_Transform.viewDirty);
    EXPECT_TRUE(GR_GetProjectionRange().ortho);
    ExpectNear(OnScreen(100, 50), {-1, 1, OnScreen(100, 50).z});

    GR_UpdateCullRect();
    GR_SetProjectionPerspective(100, 50, 200, 100, 0);
    EXPECT_FALSE(GR_NoCull);
    EXPECT_TRUE(g_Transform.viewDirty);
    ProjectionRange range = GR_GetProjectionRange();
    EXPECT_FALSE(range.ortho);
    EXPECT_EQ(range.zFar, 32000.0f);
    // The area at z = 0 fills the viewport exactly.
    ExpectNear(OnScreen(100, 50), {-1, -1, OnScreen(100, 50).z});
    ExpectNear(OnScreen(300, 150), {1, 1, OnScreen(300, 150).z});

    GR_NoCull = true;
    // The eye stands 10 from the origin. Half of 90 degrees has a tangent of 1, so the view
    // reaches 10 up and, with the aspect of 2, 20 to the side.
    GR_SetProjectionExt(0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 2, 5, 500);
    EXPECT_FALSE(GR_NoCull);
    range = GR_GetProjectionRange();
    EXPECT_FALSE(range.ortho);
    EXPECT_EQ(range.zNear, 5.0f);
    EXPECT_EQ(range.zFar, 500.0f);
    // A 90-degree field of view: at distance 10 the top edge is 10 up.
    EXPECT_NEAR(OnScreen(0, 10, 0).y, 1.0f, 1e-5f);
    EXPECT_NEAR(OnScreen(20, 0, 0).x, 1.0f, 1e-5f);
}

TEST_F(TransformTest, LookAtSetsOnlyTheView)
{
    const Matrix44 projection = Kept(kTransformProjection);
    GR_UpdateCullRect();
    GR_SetViewLookAt(0, 0, -10, 0, 0, 0, 0, 1, 0);
    EXPECT_TRUE(g_Transform.viewDirty);
    EXPECT_EQ(Logged("SetTransform(View").size(), 1u);
    EXPECT_TRUE(Logged("SetTransform(Projection").empty());
    ExpectMatrixNear(Kept(kTransformProjection), projection, 0.0f);
    // The eye at z = -10 looks along +z, so the origin lies 10 in front of it and gets a positive
    // view depth.
    const Point4 origin = Apply(Kept(kTransformView), 0, 0, 0);
    EXPECT_FLOAT_EQ(origin.z, 10.0f);
}

} // namespace
