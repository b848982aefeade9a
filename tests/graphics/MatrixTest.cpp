/*
 * Checks the matrix builders, product, inverse and frustum planes, mostly by sending points
 * through a matrix and comparing where they land. Points are row vectors: the translation sits in
 * elements 12 to 14, and in a product the left factor acts first. Tables of lambdas let one loop
 * drive builders with different parameters. The frustum tests share the global FrustumPlanes,
 * which their fixture zeroes before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "graphics/Matrix.h"
#include "graphics/TransformTestSupport.h"

namespace
{

// `build` wraps a builder with its arguments fixed, so that builders with different signatures fit
// in one table.
struct PointCase
{
    const char* name;
    std::function<void(Matrix44&)> build;
    Vector3 point;
    Vector3 expected;
};

// What each builder does to a point; y grows downwards on screen, so a
// positive turn about z carries the x axis towards -y (the top of the screen).
TEST(MatrixTest, BuildersCarryPointsWhereTheirTransformsSay)
{
    const PointCase cases[] = {
        {"identity", [](Matrix44& m) { Matrix44_Identity(m); }, {1, 2, 3}, {1, 2, 3}},
        {"translation",
         [](Matrix44& m) { Matrix44_BuildTranslation(m, 10, -20, 5); },
         {1, 2, 3},
         {11, -18, 8}},
        {"scaling", [](Matrix44& m) { Matrix44_BuildScaling(m, 2, 3, -1); }, {1, 2, 3}, {2, 6, -3}},
        {"rotation z", [](Matrix44& m) { Matrix44_BuildRotationZ(m, 90); }, {1, 0, 0}, {0, -1, 0}},
        {"rotation x", [](Matrix44& m) { Matrix44_BuildRotationX(m, 90); }, {0, 1, 0}, {0, 0, -1}},
        {"rotation y", [](Matrix44& m) { Matrix44_BuildRotationY(m, 90); }, {0, 0, 1}, {-1, 0, 0}},
        {"rotation z, 180", [](Matrix44& m) { Matrix44_BuildRotationZ(m, 180); }, {3, 4, 5}, {-3, -4, 5}},
    };
    for (const PointCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix44 m;
        // Nothing is put into m beforehand, so a builder has to write all sixteen elements itself.
        // The w check shows that the last column leaves a point's w at 1.
        c.build(m);
        const Point4 p = Apply(m, c.point.x, c.point.y, c.point.z);
        ExpectNear({p.x, p.y, p.z}, c.expected);
        EXPECT_FLOAT_EQ(p.w, 1.0f);
    }
}

TEST(MatrixTest, AxisRotationNormalisesTheAxisAndTurnsAgainstTheZBuilder)
{
    Vector3 axis{0, 0, 2};
    Matrix44 aboutAxis;
    // The axis is changed in place: (0, 0, 2) comes back as (0, 0, 1), so a caller that needs the
    // original length must keep a copy. A turn of 30 about +z equals -30 from the z builder, so
    // the two signs must not be mixed.
    Matrix44_BuildRotationAxis(aboutAxis, axis, 30);
    EXPECT_FLOAT_EQ(axis.x, 0.0f);
    EXPECT_FLOAT_EQ(axis.y, 0.0f);
    EXPECT_FLOAT_EQ(axis.z, 1.0f);

    Matrix44 aboutZ;
    Matrix44_BuildRotationZ(aboutZ, -30);
    ExpectMatrixNear(aboutAxis, aboutZ);

    // A diagonal axis: the points on it stay where they are.
    Vector3 diagonal{1, 1, 1};
    Matrix44_BuildRotationAxis(aboutAxis, diagonal, 77);
    const Point4 p = Apply(aboutAxis, 2, 2, 2);
    ExpectNear({p.x, p.y, p.z}, {2, 2, 2});
}

TEST(MatrixTest, ProductAppliesTheLeftMatrixFirst)
{
    Matrix44 rotation, product;
    Matrix44_BuildRotationZ(rotation, 90);
    Matrix44_Multiply(product, Translation(10, 0, 0), rotation);
    // Moved to (11, 0), then turned about the origin.
    const Point4 p = Apply(product, 1, 0, 0);
    // Turning first would give a different point: (1, 0) goes to (0, -1) and then moves to (10,
    // -1).
    ExpectNear({p.x, p.y, p.z}, {0, -11, 0});

    // The product may be written over one of its factors.
    Matrix44 a = Translation(1, 2, 3);
    // This needs the factors to be read before they are overwritten. The transform test below
    // relies on it when it builds up its expected matrix.
    Matrix44_Multiply(a, a, Translation(4, 5, 6));
    ExpectMatrixNear(a, Translation(5, 7, 9));
}

TEST(MatrixTest, LookAtPutsTheEyeAtTheOriginLookingDownPlusZWithUpAsPlusY)
{
    // The target is 10 units ahead of the eye along z. The up vector has length 5 on purpose: a
    // point 2 above the eye must still come out at y = 2, so the length of `up` must not scale the
    // view.
    const Vector3 eye{3, -4, 7}, at{3, -4, 17}, up{0, 5, 0};
    Matrix44 view;
    Matrix44_BuildLookAt(view, eye, at, up);
    const Point4 e = Apply(view, eye.x, eye.y, eye.z);
    ExpectNear({e.x, e.y, e.z}, {0, 0, 0});
    const Point4 t = Apply(view, at.x, at.y, at.z);
    ExpectNear({t.x, t.y, t.z}, {0, 0, 10});
    const Point4 u = Apply(view, eye.x, eye.y + 2, eye.z);
    ExpectNear({u.x, u.y, u.z}, {0, 2, 0});
    // Left-handed: with y up and z ahead, x points to the right.
    const Point4 r = Apply(view, eye.x + 1, eye.y, eye.z);
    ExpectNear({r.x, r.y, r.z}, {1, 0, 0});
    EXPECT_FLOAT_EQ(view.m[15], 1.0f);
}

// nearEdge is a corner of the view, so x and y both have to project to 1. For farPoint only the
// depth is checked.
struct ProjectionCase
{
    const char* name;
    std::function<void(Matrix44&)> build;
    Vector3 nearEdge; // on the right edge of the view at zNear
    Vector3 farPoint; // any point at zFar
};

TEST(MatrixTest, ProjectionsMapDepthZeroToOneAndTheViewEdgeToOne)
{
    // The field of view is vertical and in radians, unlike the degrees of the rotation builders.
    // At near depth 1 the half height is tan(0.5), about 0.546, and the aspect of 2 doubles that
    // to a half width of about 1.093.
    const float fov = 1.0f;
    const ProjectionCase cases[] = {
        {"ortho",
         [](Matrix44& m) { Matrix44_BuildOrtho(m, 200, 100, 1, 1001); },
         {100, 50, 1},
         {-30, 20, 1001}},
        {"perspective",
         [](Matrix44& m) { Matrix44_BuildPerspective(m, 4, 2, 2, 500); },
         {2, 1, 2},
         {70, -9, 500}},
        {"perspective fov",
         [&](Matrix44& m) { Matrix44_BuildPerspectiveFov(m, fov, 2.0f, 1, 100); },
         {2 * std::tan(fov / 2), std::tan(fov / 2), 1},
         {5, 5, 100}},
    };
    for (const ProjectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix44 m;
        c.build(m);
        ExpectNear(Project(m, c.nearEdge.x, c.nearEdge.y, c.nearEdge.z), {1, 1, 0});
        EXPECT_NEAR(Project(m, c.farPoint.x, c.farPoint.y, c.farPoint.z).z, 1.0f, 1e-5f);
    }
}

TEST(MatrixTest, SingleTransformTurnsAboutYThenXThenZThenScalesThenMoves)
{
    // The three angles are all different and so are the scales, one of which is negative, so that
    // a changed order or swapped axes would show.
    const float x = 5, y = -6, z = 7, xrot = 30, yrot = -50, zrot = 110, kx = 2, ky = 0.5f, kz = -3;
    Matrix44 built;
    Matrix44_BuildTransform(built, x, y, z, xrot, yrot, zrot, kx, ky, kz);

    Matrix44 step, expected;
    Matrix44_BuildRotationY(expected, yrot);
    Matrix44_BuildRotationX(step, xrot);
    // Each step is multiplied on the right, so it acts after those already collected. The order in
    // which these calls stand is the order being tested.
    Matrix44_Multiply(expected, expected, step);
    Matrix44_BuildRotationZ(step, zrot);
    Matrix44_Multiply(expected, expected, step);
    Matrix44_BuildScaling(step, kx, ky, kz);
    Matrix44_Multiply(expected, expected, step);
    Matrix44_Multiply(expected, expected, Translation(x, y, z));
    ExpectMatrixNear(built, expected);
}

TEST(MatrixTest, SingleTransformEdgeCases)
{
    Matrix44 m;
    Matrix44_BuildTransform(m, 0, 0, 0, 0, 0, 90, 1, 1, 1);
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[4], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[5], 0.0f, 1e-6f);

    Matrix44_BuildTransform(m, 5, 6, 7, 0, 0, 0, 2, 3, 4);
    const Matrix44 expected{{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}};
    // With no turn every element is exact, hence the tolerance of zero. The position stays 5, 6, 7
    // because scaling comes before the move.
    ExpectMatrixNear(m, expected, 0.0f);
}

TEST(MatrixTest, InverseUndoesTheMatrixAndASingularMatrixIsLeftAlone)
{
    Matrix44 m;
    Matrix44_BuildTransform(m, 12, -7, 3, 20, 40, -65, 2, 0.25f, 3);
    // Matrix44_Invert works in place, so it gets a copy and m remains for the product.
    Matrix44 inverse = m;
    ASSERT_TRUE(Matrix44_Invert(inverse));
    Matrix44 product;
    Matrix44_Multiply(product, m, inverse);
    ExpectMatrixNear(product, Identity(), 1e-5f);

    // Two equal rows: determinant exactly zero.
    Matrix44 singular{{1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 1}};
    const Matrix44 before = singular;
    // False is the only sign of failure. The matrix keeps its old contents and does not become the
    // identity, so callers must look at the result.
    EXPECT_FALSE(Matrix44_Invert(singular));
    ExpectMatrixNear(singular, before, 0.0f);

    // The determinant, 1e-80, is only zero once narrowed to single precision.
    Matrix44 tiny;
    Matrix44_BuildScaling(tiny, 1e-20f, 1e-20f, 1e-20f);
    // The scaling builder leaves this element at 1. With it the determinant is (1e-20)^4 = 1e-80,
    // which a double can hold but a float cannot, as its smallest positive value is about 1.4e-45.
    tiny.m[15] = 1e-20f;
    const Matrix44 tinyBefore = tiny;
    EXPECT_FALSE(Matrix44_Invert(tiny));
    ExpectMatrixNear(tiny, tinyBefore, 0.0f);
}

class FrustumTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (FrustumPlane& plane : FrustumPlanes)
            plane = {};
    }
};

TEST_F(FrustumTest, ZeroPlanesAcceptEverySphereWithoutANegativeRadius)
{
    // A zero plane gives distance 0 for any centre, however far away, so only a negative radius
    // can fail.
    EXPECT_TRUE(Frustum_TestSphere(1e6f, -1e6f, 3, 0));
    EXPECT_TRUE(Frustum_TestSphere(0, 0, 0, 5));
    EXPECT_FALSE(Frustum_TestSphere(0, 0, 0, -0.5f));
}

TEST_F(FrustumTest, PlanesGiveDistancesInWorldUnits)
{
    // An orthographic view 200 wide and 100 high about (100, 50), depth 1..1001.
    Matrix44 view, projection, viewProjection;
    // The eye stands at z = -500, so depths 1 to 1001 cover world z from -499 to 501.
    Matrix44_BuildLookAt(view, {100, 50, -500}, {100, 50, 0}, {0, 1, 0});
    Matrix44_BuildOrtho(projection, 200, 100, 1, 1001);
    Matrix44_Multiply(viewProjection, view, projection);
    Frustum_ExtractPlanes(viewProjection);

    // The left plane is the line x = 0, facing +x.
    const FrustumPlane& left = FrustumPlanes[kFrustumLeft];
    // The planes have to be normalised for this. The projection scales x by 2/200 = 0.01, so the
    // raw a would be 0.01; only after dividing by the normal's length is a equal to 1 and d a
    // distance in world units.
    EXPECT_NEAR(left.a, 1.0f, 1e-5f);
    EXPECT_NEAR(left.d, 0.0f, 1e-3f);
    // The right plane faces -x, so its distance is 200 - x.
    EXPECT_NEAR(FrustumPlanes[kFrustumRight].d, 200.0f, 1e-3f);

    struct Case
    {
        Vector3 centre;
        float radius;
        bool inside;
    };
    // A sphere counts as inside as soon as part of it reaches over the edge. At y = 104 with
    // radius 5 it reaches 99, below the limit of 100, and passes; at y = 110 it stops at 105 and
    // fails. At z = 600 with radius 10 it reaches only 590, well beyond the far plane at 501.
    const Case cases[] = {
        {{100, 50, 0}, 1, true},     {{-5, 50, 0}, 10, true},    {{-15, 50, 0}, 10, false},
        {{205, 50, 0}, 10, true},    {{100, 110, 0}, 5, false},  {{100, 104, 0}, 5, true},
        {{100, 50, 600}, 10, false}, {{100, 50, 495}, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Frustum_TestSphere(c.centre.x, c.centre.y, c.centre.z, c.radius), c.inside)
            << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << " r " << c.radius;
}

} // namespace
