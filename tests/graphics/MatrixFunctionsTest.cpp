/*
 * Calls the script's matrix and frustum routines through CallBuiltIn and checks their answers
 * against the kept matrices, the device's call log and the global FrustumPlanes. Matrices travel
 * as arrays of sixteen reals: ArrayOf packs them, Values and MatrixOf unpack the answer. The
 * planes outlive a test, so the fixture zeroes them before each one. The last test runs a table of
 * bad calls and then checks that neither the matrices nor the device were touched.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/ScriptArray.h"
#include "graphics/MatrixFunctions.h"
#include "graphics/TransformTestSupport.h"
#include "support/BuiltInCall.h"

namespace
{

HeldValue ArrayOf(const std::vector<double>& values)
{
    ScriptValue array;
    array.MakeRealArray(static_cast<int32_t>(values.size()), values.data());
    return HeldValue(std::move(array));
}

// Widening float to double is exact, so a matrix packed here can later be compared with a
// tolerance of zero.
HeldValue ArrayOf(const Matrix44& m)
{
    return ArrayOf(std::vector<double>(m.m, m.m + 16));
}

// The first row of an array answer.
std::vector<double> Values(const HeldValue& value)
{
    EXPECT_EQ(value.kind, VALUE_KIND_ARRAY);
    // EXPECT_EQ only records a failure and carries on, so this return keeps the code below from
    // reading an array that is not there. The caller then gets an empty vector and must check the
    // size before indexing.
    if (value.kind != VALUE_KIND_ARRAY || value.arr->rowCount < 1) return {};
    const ArrayRow& row = value.arr->rows[0];
    std::vector<double> values;
    for (int i = 0; i < row.length; ++i)
    {
        EXPECT_EQ(row.items[i].kind, VALUE_KIND_REAL);
        values.push_back(row.items[i].real);
    }
    return values;
}

Matrix44 MatrixOf(const HeldValue& value)
{
    const std::vector<double> values = Values(value);
    // The matrix starts at zero, and the copy stops at the shorter of the answer and 16. A wrong
    // length is thus reported without reading or writing past an end.
    Matrix44 m{};
    EXPECT_EQ(values.size(), 16u);
    for (size_t i = 0; i < values.size() && i < 16; ++i)
        m.m[i] = static_cast<float>(values[i]);
    return m;
}

class MatrixFunctionsTest : public TransformDeviceTest
{
  protected:
    void SetUp() override
    {
        TransformDeviceTest::SetUp();
        for (FrustumPlane& plane : FrustumPlanes)
            plane = {};
    }

    // The report carries `message` as its whole text, not as part of a longer
    // one ("Illegal matrix" against "Illegal matrix type"); clears the error state.
    static bool ReportedExactly(const std::string& message)
    {
        // The newline straight after the message makes the match exact: "Illegal matrix\n" does
        // not occur in "Illegal matrix type\n".
        return Reported(("\n\n\n" + message + "\n").c_str());
    }
};

TEST_F(MatrixFunctionsTest, MatrixGetReadsTheKeptMatrixOfATruncatedKind)
{
    GR_D3D_SetTransform(kTransformView, Translation(1, 2, 3));
    GR_D3D_SetTransform(kTransformWorld, Translation(4, 5, 6));
    // This resets the world matrix only; kind 0, the view, must still read (1, 2, 3) afterwards.
    GR_Transform_SetIdentity();
    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Values(CallBuiltIn(F_MatrixGet, {2})), identity);
    // Truncation goes towards zero, so -0.5 becomes kind 0 and is accepted, whereas -1 is refused
    // in the table below. In the same way 2.99 becomes 2.
    ExpectMatrixNear(MatrixOf(CallBuiltIn(F_MatrixGet, {-0.5})), Translation(1, 2, 3), 0.0f);
    ExpectMatrixNear(MatrixOf(CallBuiltIn(F_MatrixGet, {2.99})), Identity(), 0.0f);
}

TEST_F(MatrixFunctionsTest, MatrixSetNarrowsTheValuesAndTheProjectionCarriesTheHalfPixelShift)
{
    GR_SetViewport(0, 0, 640, 480);
    std::vector<double> values(16);
    for (int i = 0; i < 16; ++i)
        values[i] = 0.1 * (i + 1);
    CallBuiltIn(F_MatrixSet, {2, ArrayOf(values)});
    const std::vector<double> world = Values(CallBuiltIn(F_MatrixGet, {2}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(world[i], double(float(values[i]))) << i;
    EXPECT_EQ(Logged("SetTransform(World").size(), 1u);

    CallBuiltIn(F_MatrixSet, {1, ArrayOf(values)});
    // Setting the same projection twice shows that the shift is added to the matrix passed in and
    // does not pile up: element 12 ends 1/640 lower and element 13 1/480 higher, once each.
    CallBuiltIn(F_MatrixSet, {1, ArrayOf(values)});
    const std::vector<double> projection = Values(CallBuiltIn(F_MatrixGet, {1}));
    EXPECT_EQ(projection[12], double(float(values[12]) - 1.0f / 640.0f));
    EXPECT_EQ(projection[13], double(float(values[13]) + 1.0f / 480.0f));
    EXPECT_EQ(projection[0], double(float(values[0])));
}

TEST_F(MatrixFunctionsTest, MatrixSetReadsAValueThatIsNoRealAsZero)
{
    HeldValue array = ArrayOf(Translation(1, 2, 3));
    // Element 12 is the x translation. The string "7" is not converted, so x reads as 0 and not 7,
    // while its neighbours keep 2 and 3.
    array.arr->rows[0].items[12] = ScriptValue::String("7");
    CallBuiltIn(F_MatrixSet, {2, array});
    ExpectMatrixNear(Kept(kTransformWorld), Translation(0, 2, 3), 0.0f);
}

TEST_F(MatrixFunctionsTest, MatrixBuildTurnsScalesAndMoves)
{
    // The arguments are position, the angles about x, y and z in degrees, then the scales. A turn
    // of 90 needs a tolerance because its cosine does not come out exactly zero; the second call
    // has no turn and is compared exactly.
    const std::vector<double> turned = Values(CallBuiltIn(F_MatrixBuild, {0, 0, 0, 0, 0, 90, 1, 1, 1}));
    ASSERT_EQ(turned.size(), 16u);
    EXPECT_NEAR(turned[0], 0.0, 1e-6);
    EXPECT_NEAR(turned[1], -1.0, 1e-6);
    EXPECT_NEAR(turned[4], 1.0, 1e-6);
    EXPECT_NEAR(turned[5], 0.0, 1e-6);

    const std::vector<double> expected = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    EXPECT_EQ(Values(CallBuiltIn(F_MatrixBuild, {5, 6, 7, 0, 0, 0, 2, 3, 4})), expected);
}

TEST_F(MatrixFunctionsTest, MatrixMultiplyMovesFirstThenTurnsAboutTheOrigin)
{
    Matrix44 rotation;
    Matrix44_BuildRotationZ(rotation, 90);
    const Matrix44 product =
        MatrixOf(CallBuiltIn(F_MatrixMultiply, {ArrayOf(Translation(10, 0, 0)), ArrayOf(rotation)}));
    // The origin moves to (10, 0, 0) and is then turned to (0, -10, 0). With the factors the other
    // way round it would end at (10, 0, 0).
    const Point4 p = Apply(product, 0, 0, 0);
    ExpectNear({p.x, p.y, p.z}, {0, -10, 0});
}

TEST_F(MatrixFunctionsTest, FrustumBeforeAnyBuildAcceptsEverySphereWithoutANegativeRadius)
{
    // Planes of zeros put every centre at distance 0, so the radius alone decides: 0 passes, -0.5
    // does not.
    EXPECT_EQ(CallBuiltIn(F_FrustumTestSphere, {5000, -3, 2, 0}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_FrustumTestSphere, {0, 0, 0, -0.5}).Real(), 0.0);
}

TEST_F(MatrixFunctionsTest, FrustumOfAnOrthographicViewCutsAtItsEdges)
{
    GR_SetViewport(0, 0, 640, 480);
    GR_SetProjectionOrtho(0, 0, 200, 100, 0);
    // The build comes after the projection is set, since the planes are to describe that view, x
    // from 0 to 200 and y from 0 to 100. A sphere of radius 10 at x = -5 reaches 5 units inside;
    // at x = -15 it ends 5 units short.
    EXPECT_EQ(CallBuiltIn(F_FrustumBuild).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_FrustumTestSphere, {-5, 50, 0, 10}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_FrustumTestSphere, {-15, 50, 0, 10}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_FrustumTestSphere, {100, 50, 0, 1}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_FrustumTestSphere, {100, 120, 0, 10}).Real(), 0.0);
}

// One bad call: `name` labels a failure, and `message` is the whole expected text, not a fragment.
struct Refusal
{
    const char* name;
    BuiltInRoutine routine;
    std::vector<HeldValue> args;
    const char* message;
};

TEST_F(MatrixFunctionsTest, RefusedArgumentsAreFatalAndTouchNoMatrix)
{
    // A valid matrix that differs from the identity, so the check after the loop would notice it
    // if a refused call had stored it.
    const HeldValue matrix = ArrayOf(Translation(9, 9, 9));
    // One value short of the sixteen that a matrix needs.
    const HeldValue fifteen = ArrayOf(std::vector<double>(15, 1.0));
    const std::vector<Refusal> refusals = {
        {"matrix_get()", F_MatrixGet, {}, "Illegal argument count"},
        {"matrix_get(1, 1)", F_MatrixGet, {1, 1}, "Illegal argument count"},
        {"matrix_get(\"1\")", F_MatrixGet, {"1"}, "Illegal argument type"},
        {"matrix_get(3)", F_MatrixGet, {3}, "Illegal matrix type"},
        {"matrix_get(-1)", F_MatrixGet, {-1}, "Illegal matrix type"},
        {"matrix_set(1)", F_MatrixSet, {1}, "Illegal argument count"},
        {"matrix_set(\"1\", m)", F_MatrixSet, {"1", matrix}, "Illegal argument type"},
        {"matrix_set(1, 5)", F_MatrixSet, {1, 5}, "Illegal argument type"},
        {"matrix_set(3, m)", F_MatrixSet, {3, matrix}, "Illegal matrix type"},
        {"matrix_set(1, 15 values)", F_MatrixSet, {1, fifteen}, "Illegal matrix"},
        {"matrix_build(8 arguments)",
         F_MatrixBuild,
         {0, 0, 0, 0, 0, 0, 1, 1},
         "Illegal argument count or type"},
        {"matrix_build(\"0\", ...)", F_MatrixBuild, {0, 0, 0, 0, "0", 0, 1, 1, 1}, "Illegal argument type"},
        {"matrix_multiply(m)", F_MatrixMultiply, {matrix}, "Illegal argument count"},
        {"matrix_multiply(m, 5)", F_MatrixMultiply, {matrix, 5}, "Illegal argument type"},
        {"matrix_multiply(15 values, m)", F_MatrixMultiply, {fifteen, matrix}, "Illegal matrix"},
        {"frustum_build(1)", F_FrustumBuild, {1}, "Illegal argument count or type"},
        {"frustum_test_sphere(1, 2, 3)", F_FrustumTestSphere, {1, 2, 3}, "Illegal argument count"},
        {"frustum_test_sphere(\"1\", 2, 3, 4)", F_FrustumTestSphere, {"1", 2, 3, 4}, "Illegal argument type"},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        const HeldValue answer = CallBuiltIn(refusal.routine, refusal.args);
        EXPECT_EQ(answer.kind, VALUE_KIND_UNDEFINED);
        // Copied before ReportedExactly clears the error state; the copy also serves as the
        // failure message.
        const std::string report = Error_LastText();
        EXPECT_NE(report.find("FATAL"), std::string::npos);
        EXPECT_TRUE(ReportedExactly(refusal.message)) << report;
    }
    // These checks cover the whole table at once, so a failure here does not name the row that
    // caused it.
    EXPECT_TRUE(device_->Calls().empty());
    for (int index = 0; index < kTransformCount; ++index)
        ExpectMatrixNear(Kept(index), Identity(), 0.0f);
    for (const FrustumPlane& plane : FrustumPlanes)
        EXPECT_EQ(plane.a, 0.0f);
}

} // namespace
