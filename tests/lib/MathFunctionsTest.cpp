/*
 * Tests the math built-ins as scripts reach them, through CallBuiltIn with script values. Tables
 * cover results and domain errors, and further tests cover calls with several arguments, the
 * epsilon, the shape tests and the array stores that answer their value. The largest test compares
 * the quick steps, plain functions on doubles, with the full routines over many combinations of
 * inputs. Error reports are state that outlives a call, so that test clears them between rounds.
 */
#include "lib/MathFunctions.h"
#include "core/ScriptArray.h"
#include "core/ValueBuiltins.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/MathEpsilon.h"
#include "lib/MathCore.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"

namespace
{

using MathFunctionsTest = ErrorCatchingTest;

TEST_F(MathFunctionsTest, OneArgumentTable)
{
    const struct
    {
        BuiltInRoutine routine;
        double x, expected;
    } cases[] = {
        {F_Round, 2.5, 2},
        {F_Round, 3.5, 4},
        {F_Round, -2.5, -2},
        {F_Round, 3e9, -2147483648.0},
        {F_Floor, -1.5, -2},
        {F_Ceil, -1.5, -1},
        {F_Abs, -3, 3},
        {F_Sign, -0.0, 0},
        {F_Sign, 0.0, 0},
        {F_Frac, -1.25, -0.25},
        {F_Sqr, -3, 9},
        {F_Sqrt, 16, 4},
        {F_Log2, 8, 3},
        {F_Log10, 1000, 3},
        {F_Ln, 1, 0},
        {F_Exp, 0, 1},
        {F_Cos, M_PI / 2, 0},
        {F_DCos, 90, 0},
        {F_DSin, 180, 0},
        {F_DSin, 30, 0.5f},
        {F_DegToRad, 180, 3.1415927410125732},
        {F_RadToDeg, 3.1415927410125732, 180},
        {F_DArcCos, 0, 90},
        {F_ArcSin, 0, 0},
        {F_DTan, 45, static_cast<float>(std::tan(static_cast<float>(45 * 3.1415927410125732 / 180)))},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, CallBuiltIn(c.routine, {c.x}).Real()) << c.x;
}

TEST_F(MathFunctionsTest, DomainErrorsAreIgnorableAndAnswerZero)
{
    // The degree versions report under the name of the radian ones, so F_DArcSin also speaks of
    // arcsin().
    const struct
    {
        BuiltInRoutine routine;
        double x;
        const char* message;
    } cases[] = {{F_Sqrt, -1, "Cannot apply sqrt to negative number."},
                 {F_ArcSin, 1.5, "Error in function arcsin()."},
                 {F_DArcSin, -2, "Error in function arcsin()."},
                 {F_ArcCos, 2, "Error in function arccos()."},
                 {F_DArcCos, 1.01, "Error in function arccos()."}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(0.0, CallBuiltIn(c.routine, {c.x}).Real());
        EXPECT_TRUE(Reported(c.message)) << c.message;
        // A domain error must not ask for a room change either; the script just goes on with the
        // 0.
        EXPECT_EQ(ROOM_REQUEST_NONE, RoomRequest);
    }
}

TEST_F(MathFunctionsTest, SeveralArguments)
{
    // 5 is first raised to the lower bound 10 and then cut to the upper bound 0. With swapped
    // bounds the order of the two steps decides the answer.
    EXPECT_EQ(0.0, CallBuiltIn(F_Clamp, {5.0, 10.0, 0.0}).Real()); // lo first, then hi
    EXPECT_EQ(7.0, CallBuiltIn(F_Clamp, {7.0, 0.0, 10.0}).Real());
    // 2 + (4 - 2) * 1.5 is 5: an amount above 1 runs past the end value instead of stopping at it.
    EXPECT_EQ(5.0, CallBuiltIn(F_Lerp, {2.0, 4.0, 1.5}).Real());
    EXPECT_EQ(8.0, CallBuiltIn(F_Power, {2.0, 3.0}).Real());
    // The base comes first, so this is the logarithm of 8 to base 2.
    EXPECT_DOUBLE_EQ(3.0, CallBuiltIn(F_LogN, {2.0, 8.0}).Real());
    EXPECT_EQ(11.0, CallBuiltIn(F_DotProduct, {1.0, 2.0, 3.0, 4.0}).Real());
    EXPECT_EQ(32.0, CallBuiltIn(F_DotProduct3D, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}).Real());
    EXPECT_EQ(270.0, CallBuiltIn(F_PointDirection, {0.0, 0.0, 0.0, 10.0}).Real());
    EXPECT_EQ(5.0, CallBuiltIn(F_PointDistance, {0.0, 0.0, 3.0, 4.0}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_LengthDirX, {10.0, 90.0}).Real());
    EXPECT_EQ(-10.0, CallBuiltIn(F_LengthDirY, {10.0, 90.0}).Real());
    EXPECT_EQ(20.0, CallBuiltIn(F_AngleDifference, {10.0, 350.0}).Real());
    EXPECT_EQ(45.0, CallBuiltIn(F_DArcTan2, {1.0, 1.0}).Real());
}

TEST_F(MathFunctionsTest, AveragesAndExtremes)
{
    // For an even count the upper of the two middle values is taken, 3, and not their average of
    // 2.5.
    EXPECT_EQ(3.0, CallBuiltIn(F_Median, {1.0, 2.0, 3.0, 4.0}).Real());
    EXPECT_EQ(2.0, CallBuiltIn(F_Median, {3.0, 1.0, 2.0}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_Median).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_Mean).Real());
    EXPECT_EQ(2.5, CallBuiltIn(F_Mean, {1.0, 2.0, 3.0, 4.0}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_Min).Real());
    EXPECT_EQ(-1.0, CallBuiltIn(F_Min, {3.0, -1.0, 5.0}).Real());
    EXPECT_EQ(5.0, CallBuiltIn(F_Max, {3.0, -1.0, 5.0}).Real());
    // The text "3" is compared with 5 as a number, and the answer is still text.
    EXPECT_EQ("3", CallBuiltIn(F_Min, {"3", 5.0}).Text()); // the winner itself, of its own kind
    EXPECT_EQ(5.0, CallBuiltIn(F_Max, {5.0, "5"}).Real()); // ties keep the first
    EXPECT_EQ("5", CallBuiltIn(F_Max, {"5", 5.0}).Text());
}

// Every routine with a quick step, at each count it takes one, answers
// through it bit for bit what the routine answers on the same reals, with
// no report; where the step leaves the call to the routine (NaN), the
// routine reports or answers NaN itself.
TEST_F(MathFunctionsTest, QuickStepsAnswerAsTheirRoutinesOnEveryReal)
{
    // A routine that takes varying counts, such as F_Min, has one row for each count, since the
    // step is looked up by routine and count together.
    const struct
    {
        BuiltInRoutine routine;
        int argc;
    } steps[] = {
        {F_Abs, 1},
        {F_Round, 1},
        {F_Floor, 1},
        {F_Ceil, 1},
        {F_Sign, 1},
        {F_Frac, 1},
        {F_Sqrt, 1},
        {F_Sqr, 1},
        {F_Exp, 1},
        {F_Ln, 1},
        {F_Log2, 1},
        {F_Log10, 1},
        {F_DegToRad, 1},
        {F_RadToDeg, 1},
        {F_Sin, 1},
        {F_Cos, 1},
        {F_Tan, 1},
        {F_ArcTan, 1},
        {F_DSin, 1},
        {F_DCos, 1},
        {F_DTan, 1},
        {F_DArcTan, 1},
        {F_ArcSin, 1},
        {F_ArcCos, 1},
        {F_DArcSin, 1},
        {F_DArcCos, 1},
        {F_Power, 2},
        {F_LogN, 2},
        {F_ArcTan2, 2},
        {F_DArcTan2, 2},
        {F_LengthDirX, 2},
        {F_LengthDirY, 2},
        {F_AngleDifference, 2},
        {F_Clamp, 3},
        {F_Lerp, 3},
        {F_DotProduct, 4},
        {F_PointDistance, 4},
        {F_PointDirection, 4},
        {F_DotProductNormalised, 4},
        {F_Min, 1},
        {F_Min, 2},
        {F_Min, 3},
        {F_Min, 4},
        {F_Max, 1},
        {F_Max, 2},
        {F_Max, 3},
        {F_Max, 4},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The values aim at the edges: both zeros, halves for rounding, 90 for the degree functions,
    // 3e9 beyond 32 bits, a huge number, the smallest positive double, and NaN and the infinities.
    const std::vector<double> wide = {0.0, -0.0, 0.5, -2.5, 3.5, 90.0, 3e9, -1e300, 5e-324, nan, inf, -inf};
    const std::vector<double> narrow = {-0.0, 0.5, -2.5, 1e300, nan, -inf};
    for (const auto& step : steps)
    {
        const MathRealStep quick = Math_RealStepOf(step.routine, step.argc);
        ASSERT_NE(quick, nullptr) << step.argc;
        // The number of rounds is the list size to the power of the argument count. Two arguments
        // from the 12 wide values make 144 rounds, and four from the 6 narrow ones make 1296; the
        // wide list would need 20736.
        const std::vector<double>& values = step.argc <= 2 ? wide : narrow;
        // One index per argument, counted up like the digits of an odometer at the end of the
        // loop.
        std::vector<size_t> at(static_cast<size_t>(step.argc), 0);
        for (bool more = true; more;)
        {
            // A step is called with four reals whatever its count, so the unused places are set to
            // 0 here. The routine gets just its own arguments.
            double raw[kMathRealStepArguments] = {};
            std::vector<HeldValue> args;
            for (size_t k = 0; k < at.size(); ++k)
            {
                raw[k] = values[at[k]];
                args.emplace_back(raw[k]);
            }
            const double answer = quick(raw[0], raw[1], raw[2], raw[3]);
            const HeldValue routine = CallBuiltIn(step.routine, args);
            // The report has to be read before the reset on the next line. Without that reset, one
            // domain error would count as a report in the rounds that follow.
            const bool reported = Error_LastText()[0] != '\0';
            Error_ResetState();
            SCOPED_TRACE(testing::Message() << step.argc << " arguments from " << raw[0] << ", " << raw[1]);
            ASSERT_EQ(routine.kind, VALUE_KIND_REAL);
            // NaN from a step means that the routine must decide. Otherwise the bytes are
            // compared, because == would take -0.0 and 0.0 as equal and miss a lost sign.
            if (std::isnan(answer))
                EXPECT_TRUE(reported || std::isnan(routine.real));
            else
                EXPECT_TRUE(!reported && std::memcmp(&answer, &routine.real, sizeof answer) == 0)
                    << answer << " against " << routine.real;
            more = false;
            // Raises the first index and carries on overflow. With two arguments from the wide
            // list, (11, 0) becomes (0, 1). After (11, 11) both wrap to 0, more stays false and
            // the loop ends.
            for (size_t k = 0; k < at.size() && !more; ++k)
            {
                more = ++at[k] < values.size();
                if (!more) at[k] = 0;
            }
        }
    }
}

// A count a routine takes no step at, or a routine with none, goes the
// full way.
TEST_F(MathFunctionsTest, QuickStepsOnlyAtTheirCounts)
{
    const struct
    {
        BuiltInRoutine routine;
        // Some rows give a routine from the table above a wrong count, such as F_Max with 0 or 5.
        // The others, such as F_Mean and F_Median, have no step at a count they could be called
        // with.
        int argc;
    } none[] = {{F_Abs, 0},    {F_Abs, 2},          {F_Power, 1},          {F_Clamp, 2},
                {F_Max, 0},    {F_Max, 5},          {F_Choose, 2},         {F_Mean, 2},
                {F_Median, 3}, {F_DotProduct3D, 6}, {F_MathSetEpsilon, 1}, {F_PointInRectangle, 6}};
    for (const auto& c : none)
        EXPECT_EQ(Math_RealStepOf(c.routine, c.argc), nullptr) << c.argc;
}

TEST_F(MathFunctionsTest, Epsilon)
{
    CallBuiltIn(F_MathSetEpsilon, {0.001});
    EXPECT_EQ(0.001, CallBuiltIn(F_MathGetEpsilon).Real());
    CallBuiltIn(F_MathSetEpsilon, {1.0});
    CallBuiltIn(F_MathSetEpsilon, {-0.1});
    // Both refused values, 1 and -0.1, leave the earlier 0.001 standing.
    EXPECT_EQ(0.001, g_MathEpsilon);
    // The epsilon is global, so the coarse 0.001 is not left in it for later tests.
    CallBuiltIn(F_MathSetEpsilon, {1e-10});
}

TEST_F(MathFunctionsTest, ContainmentTests)
{
    // The corners are swapped, which the point test does not sort out, so a point in the middle
    // counts as outside.
    EXPECT_EQ(0.0, CallBuiltIn(F_PointInRectangle, {5.0, 5.0, 10.0, 10.0, 0.0, 0.0}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_PointInRectangle, {5.0, 5.0, 0.0, 0.0, 10.0, 10.0}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_PointInTriangle, {1.0, 1.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_PointInCircle, {3.0, 4.0, 0.0, 0.0, 5.0}).Real());
    EXPECT_EQ(2.0, CallBuiltIn(F_RectangleInRectangle, {0, 0, 10, 10, 10, 10, 20, 20}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_RectangleInRectangle, {12, 12, 18, 18, 20, 20, 10, 10}).Real());
    EXPECT_EQ(2.0, CallBuiltIn(F_RectangleInTriangle, {4, 4, 6, 6, 0, 0, 10, 0, 0, 10}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_RectangleInCircle, {-1.0, -1.0, 1.0, 1.0, 0.0, 0.0, 5.0}).Real());
}

TEST_F(MathFunctionsTest, PreStoresWriteInPlaceAndAnswerTheValue)
{
    std::vector<HeldValue> args(3);
    args[0].MakeRealArray({1, 2, 3});
    args[1].SetReal(1);
    args[2].SetString("x");
    // The array's address is kept to show that the store changes this array and does not put a
    // copy in its place.
    SharedArray* array = args[0].arr;
    const HeldValue c = CallBuiltIn(F_ArraySetPre, args);
    EXPECT_EQ("x", c.Text());
    EXPECT_EQ(array, args[0].arr);
    EXPECT_STREQ("x", array->rows[0].items[1].GetText());

    // The array starts with a single row, and the store goes to row 1, column 2, so it has to grow
    // first.
    std::vector<HeldValue> args2d(4);
    args2d[0].MakeRealArray({1});
    args2d[1].SetReal(1);
    args2d[2].SetReal(2);
    args2d[3].SetReal(9);
    const HeldValue d = CallBuiltIn(F_ArraySet2DPre, args2d);
    EXPECT_EQ(9.0, d.Real());
    // An ASSERT, because the next line reads rows[1] and would go out of bounds if the row had not
    // been added.
    ASSERT_GE(args2d[0].arr->rowCount, 2);
    EXPECT_EQ(9.0, args2d[0].arr->rows[1].items[2].real);
}

TEST_F(MathFunctionsTest, PreStoresIgnoreMisuse)
{
    // The target is a number instead of an array. The second call below has an array but lacks the
    // value to store. Both answer undefined.
    EXPECT_EQ(VALUE_KIND_UNDEFINED, CallBuiltIn(F_ArraySetPre, {1.0, 0.0, 5.0}).Kind());
    std::vector<HeldValue> args(2);
    args[0].MakeRealArray({1});
    args[1].SetReal(0);
    EXPECT_EQ(VALUE_KIND_UNDEFINED, CallBuiltIn(F_ArraySetPre, args).Kind());
}

} // namespace
