/*
 * Checks the numeric core by calling its functions directly, without script values or error
 * reports. It covers rounding, trigonometry, directions and distances, the comparison epsilon and
 * the shape tests. Many expected values are exact, because results near zero or near whole numbers
 * are snapped and because float and double steps give different last digits. The epsilon is shared
 * global state, so the test that changes it also puts it back.
 */
#include "lib/MathCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/MathEpsilon.h"

namespace
{

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MathCoreTest, RoundHalvesToEvenWithin32Bits)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values beyond 32 bits and
    // NaN all answer INT32_MIN; even the positive 3e9 does, instead of stopping at the largest
    // integer.
    const struct
    {
        double x;
        int32_t expected;
    } cases[] = {{2.5, 2},          {3.5, 4},          {-2.5, -2},
                 {-0.4, 0},         {1.6, 2},          {3e9, INT32_MIN},
                 {-3e9, INT32_MIN}, {kNaN, INT32_MIN}, {2147483647.0, 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Math_Round(c.x)) << c.x;
}

TEST(MathCoreTest, SignFracAndConversions)
{
    // NaN counts as negative here, while negative zero counts as zero.
    EXPECT_EQ(-1.0, Math_Sign(kNaN));
    EXPECT_EQ(0.0, Math_Sign(-0.0));
    EXPECT_EQ(1.0, Math_Sign(0.1));
    EXPECT_EQ(-0.25, Math_Frac(-1.25));
    // This is pi rounded to a float and widened again, not the closest double. Using the double
    // constant would change the last digits of converted angles.
    EXPECT_EQ(3.1415927410125732, Math_DegToRad(180));
    EXPECT_EQ(180.0, Math_RadToDeg(3.1415927410125732));
}

TEST(MathCoreTest, TrigonometrySnapsTinyResultsToZero)
{
    // The double nearest to pi/2 is not exact, so the plain cosine is about 6e-17. The float
    // version below misses by about 4e-8. Both must come out as exactly 0.
    EXPECT_EQ(0.0, Math_Cos(3.141592653589793 / 2));
    EXPECT_EQ(0.0, Math_CosF(static_cast<float>(3.141592653589793 / 2)));
    EXPECT_EQ(0.0, Math_DCos(90));
    EXPECT_EQ(0.0, Math_DSin(180));
    EXPECT_EQ(1.0, Math_DSin(90));
    EXPECT_EQ(static_cast<double>(0.5f), Math_Sin(static_cast<float>(std::asin(0.5))));
    EXPECT_DOUBLE_EQ(45.0, Math_DArcTan2(1, 1));
    EXPECT_NEAR(45.0, Math_DArcTan(1), 1e-5);
    // The 7 is a marker: a call outside the domain answers false and must leave the output
    // untouched.
    double out = 7;
    EXPECT_FALSE(Math_ArcSin(1.5f, &out));
    EXPECT_FALSE(Math_DArcCos(std::nanf(""), &out));
    EXPECT_EQ(7.0, out);
    ASSERT_TRUE(Math_DArcSin(1.0f, &out));
    EXPECT_EQ(90.0, out);
    ASSERT_TRUE(Math_ArcCos(1.0f, &out));
    EXPECT_EQ(0.0, out);
}

TEST(MathCoreTest, PointDirection)
{
    // Angles run counter-clockwise on a screen whose y grows downwards, so a target below, at y
    // 10, lies at 270 and one above at 90. Results are not negative: down to the right is 315, not
    // -45. Two equal points answer 0.
    const struct
    {
        float x1, y1, x2, y2, expected;
    } cases[] = {{0, 0, 0, 10, 270}, {0, 0, 0, -10, 90}, {5, 5, 5, 5, 0},  {0, 0, -1, 0, 180},
                 {0, 0, 1, 0, 0},    {0, 0, 1, -1, 45},  {0, 0, 1, 1, 315}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.expected, Math_PointDirection(c.x1, c.y1, c.x2, c.y2))
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(MathCoreTest, LengthDirSnapsOnlyNearWholeNumbers)
{
    EXPECT_EQ(0.0f, Math_LengthDirX(10, 90));
    EXPECT_EQ(-10.0f, Math_LengthDirY(10, 90));
    EXPECT_EQ(10.0f, Math_LengthDirX(10, 0));
    EXPECT_EQ(0.0f, Math_LengthDirY(10, 180));
    EXPECT_EQ(-10.0f, Math_LengthDirX(10, 180));
    // 3.00004 is close enough to 3 to be snapped, while 2.99995 on the next line is just too far
    // off and stays. The pair brackets the limit.
    EXPECT_EQ(3.0f, Math_LengthDirX(3.00004f, 0));
    EXPECT_EQ(2.99995f, Math_LengthDirX(2.99995f, 0));
    EXPECT_FLOAT_EQ(7.0710678f, Math_LengthDirX(10, 45));
}

TEST(MathCoreTest, AngleDifference)
{
    const struct
    {
        // The result is the signed turn from b to a. For 350 and 10 the raw difference of 340
        // becomes -20, and for 720 and 90 the 630 becomes -90. An exact half turn answers -180,
        // not 180.
        float a, b, expected;
    } cases[] = {{10, 350, 20}, {350, 10, -20}, {180, 0, -180}, {0, 0, 0}, {720, 90, -90}, {-10, 10, -20}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Math_AngleDifference(c.a, c.b)) << c.a << " " << c.b;
}

TEST(MathCoreTest, DistancesAndNormalisedDotProducts)
{
    EXPECT_EQ(5.0f, Math_PointDistance(0, 0, 3, 4));
    EXPECT_EQ(3.0f, Math_PointDistance3D(1, 1, 1, 2, 3, 3));
    EXPECT_FLOAT_EQ(0.0f, Math_DotProductNormalised(1, 0, 0, 5));
    EXPECT_FLOAT_EQ(-1.0f, Math_DotProductNormalised(2, 0, -3, 0));
    // The dot product is 2 + 8 + 8 = 18 and the lengths are 3 and 6, so the quotient is 1.
    EXPECT_FLOAT_EQ(1.0f, Math_DotProduct3DNormalised(1, 2, 2, 2, 4, 4));
    // A zero-length vector leads to 0 divided by 0. The core passes the NaN on instead of choosing
    // a number.
    EXPECT_TRUE(std::isnan(Math_DotProductNormalised(0, 0, 1, 1)));
}

TEST(MathCoreTest, EpsilonAcceptsOnlyZeroToBelowOne)
{
    Math_SetEpsilon(0.25);
    EXPECT_EQ(0.25, g_MathEpsilon);
    for (double bad : {1.0, -0.1, kNaN, 5.0})
    {
        Math_SetEpsilon(bad);
        EXPECT_EQ(0.25, g_MathEpsilon) << bad;
    }
    Math_SetEpsilon(0);
    EXPECT_EQ(0.0, g_MathEpsilon);
    // Later tests in the same process compare with this global, so the default has to come back.
    Math_SetEpsilon(kMathEpsilonDefault);
}

TEST(MathCoreTest, PointInShapes)
{
    EXPECT_EQ(1, Math_PointInRectangle(5, 5, 0, 0, 10, 10));
    EXPECT_EQ(1, Math_PointInRectangle(10, 0, 0, 0, 10, 10));
    EXPECT_EQ(0, Math_PointInRectangle(5, 5, 10, 10, 0, 0)); // corners not reordered
    // The edges that meet at the first vertex belong to the triangle but the one opposite does
    // not, so the order of the corners matters for points on the border.
    const struct
    {
        float px, py;
        int expected;
    } triangle[] = {
        {1, 1, 1}, {0, 0, 1},  {5, 0, 1},  {0, 5, 1}, // inside, first vertex, edges through it
        {5, 5, 0}, {10, 0, 0}, {11, 1, 0}, {-1, 1, 0} // opposite edge, far vertex, outside
    };
    for (const auto& c : triangle)
    {
        EXPECT_EQ(c.expected, Math_PointInTriangle(c.px, c.py, 0, 0, 10, 0, 0, 10)) << c.px << "," << c.py;
    }
    EXPECT_EQ(0, Math_PointInTriangle(1, 1, 0, 0, 5, 5, 10, 10)); // degenerate
    // On the opposite edge between fractional corners, with every product a float.
    EXPECT_EQ(0, Math_PointInTriangle(1.5f, 3, 1.4f, 1.9f, 0, 3, 2.2f, 3));
    // The distance is exactly the radius, and the border counts as inside. With 4.1 the squares
    // add up to 25.81, more than 25.
    EXPECT_EQ(1, Math_PointInCircle(3, 4, 0, 0, 5));
    EXPECT_EQ(0, Math_PointInCircle(3, 4.1f, 0, 0, 5));
}

TEST(MathCoreTest, RectangleInShapes)
{
    // The answers are 0 for apart, 1 for the first shape wholly inside the second and 2 for
    // overlap. Touching at the single corner (10, 10) is already overlap.
    EXPECT_EQ(2, Math_RectangleInRectangle(0, 0, 10, 10, 10, 10, 20, 20));
    // The second rectangle has its corners swapped and still works, unlike in the point test.
    EXPECT_EQ(1, Math_RectangleInRectangle(12, 12, 18, 18, 20, 20, 10, 10));
    EXPECT_EQ(0, Math_RectangleInRectangle(0, 0, 5, 5, 6, 0, 10, 5));
    EXPECT_EQ(2, Math_RectangleInRectangle(-5, -5, 30, 30, 0, 0, 10, 10)); // destination inside source
    EXPECT_EQ(2, Math_RectangleInRectangle(4, -5, 6, 15, 0, 0, 10, 10));   // crossing bars

    EXPECT_EQ(1, Math_RectangleInTriangle(1, 1, 2, 2, 0, 0, 10, 0, 0, 10));
    EXPECT_EQ(2, Math_RectangleInTriangle(4, 4, 6, 6, 0, 0, 10, 0, 0, 10));
    // No rectangle corner lies in the triangle and no edges cross, so the answer is 0 although the
    // shapes overlap. The circle version answers 2 in the same situation.
    EXPECT_EQ(0, Math_RectangleInTriangle(-10, -10, 20, 20, 0, 0, 10, 0, 0, 10)); // triangle inside

    EXPECT_EQ(1, Math_RectangleInCircle(-1, -1, 1, 1, 0, 0, 5));
    EXPECT_EQ(2, Math_RectangleInCircle(0, 0, 10, 10, 0, 0, 5));
    EXPECT_EQ(0, Math_RectangleInCircle(10, 10, 20, 20, 0, 0, 5));
    EXPECT_EQ(2, Math_RectangleInCircle(-10, -10, 10, 10, 0, 0, 5)); // circle inside rectangle
}

} // namespace
