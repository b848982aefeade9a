/*
 * Checks the Math object: its functions against a table of arguments and results, its constants,
 * and the range and step size of its random numbers. Most calls go through the script path "Math."
 * plus a name, while the search for the highest random draw steps the generator directly with
 * JS_RandomNext.
 */
#include "objmodel/JsMath.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsConvert.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using JsMathTest = LibraryTest;

struct MathCase
{
    const char* function;
    std::vector<HeldValue> args;
    double expected;
};

TEST_F(JsMathTest, FunctionsAnswerTheirTables)
{
    // Ties round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Round gives -2147483648
    // for NaN and for values outside the 32-bit range such as 3e9, yet a missing argument gives
    // NaN. For pow, a base of 1 with an infinite or NaN exponent gives NaN, unlike the C function.
    const std::vector<MathCase> cases = {
        {"round", {2.5}, 2},
        {"round", {3.5}, 4},
        {"round", {-2.5}, -2},
        {"round", {2.4}, 2},
        {"round", {-0.4}, 0},
        {"round", {kNaN}, -2147483648.0},
        {"round", {3e9}, -2147483648.0},
        {"round", {-kInfinity}, -2147483648.0},
        {"round", {}, kNaN},
        {"max", {}, -kInfinity},
        {"max", {1, 5, 3}, 5},
        {"max", {1, kNaN, 3}, kNaN},
        {"min", {}, kInfinity},
        {"min", {"4", 2}, 2},
        {"min", {kNaN, 1}, kNaN},
        {"pow", {kNaN, 0}, 1},
        {"pow", {1, kInfinity}, kNaN},
        {"pow", {-1, -kInfinity}, kNaN},
        {"pow", {1, kNaN}, kNaN},
        {"pow", {2, 10}, 1024},
        {"pow", {-8, 1.0 / 3}, kNaN},
        {"pow", {2}, kNaN},
        {"atan2", {1}, kNaN},
        {"atan2", {1, 1}, std::atan2(1.0, 1.0)},
        {"abs", {"-3"}, 3},
        {"floor", {-1.5}, -2},
        {"ceil", {-1.5}, -1},
        {"sqrt", {}, kNaN},
        {"sqrt", {-1}, kNaN},
        {"exp", {0}, 1},
    };
    for (const MathCase& c : cases)
    {
        const double actual = Call(std::string("Math.") + c.function, c.args).Real();
        // NaN equals nothing, so it is tested apart. The other branch also compares sign bits
        // because 0 == -0: round of -0.4 must give a positive zero.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(actual)) << c.function << " gave " << actual;
        else
            EXPECT_TRUE(actual == c.expected && std::signbit(actual) == std::signbit(c.expected))
                << c.function << " gave " << actual;
    }
}

TEST_F(JsMathTest, ArgumentsThatAreNoNumbersThrow)
{
    // An object whose valueOf and toString give objects converts to no number.
    ZxObjectBase* object = NewObject();
    // Returns its own receiver, so one function can serve as both valueOf and toString and neither
    // yields a primitive.
    ZxObjectBase* answersObject =
        JS_NewNativeFunction([](ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
                             { result = ScriptValue::Object(JS_ObjectOfSelf(self)); },
                             0, false);
    object->AddObjectProperty("valueOf", answersObject, 7);
    object->AddObjectProperty("toString", answersObject, 7);
    Call("Math.abs", {ObjectValue(object)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JsMathTest, RandomStaysWithinZeroAndOneInSteps)
{
    for (int i = 0; i < 5000; ++i)
    {
        const double x = Call("Math.random").Real();
        ASSERT_GE(x, 0.0);
        ASSERT_LE(x, 1.0);
        // Each result is a whole draw divided by kJsRandomMax, so multiplying back must land on an
        // integer; the tolerance only absorbs floating-point rounding.
        const double steps = x * kJsRandomMax;
        ASSERT_NEAR(steps, std::round(steps), 1e-6);
    }
    // The top draw, and so a result of exactly 1, is reachable.
    JsRandomState state;
    bool sawTop = false;
    // Stops at the first top draw, with 1048576 draws as the limit so that a generator that never
    // reaches it fails instead of looping forever.
    for (int i = 0; i < (1 << 20) && !sawTop; ++i)
        sawTop = JS_RandomNext(state) == kJsRandomMax;
    EXPECT_TRUE(sawTop);
}

TEST_F(JsMathTest, ConstantsAreTheNearestDoubles)
{
    ZxObjectBase* math = Find("Math");
    // The comparison is exact: a constant that is off in its last bit fails.
    EXPECT_EQ(JS_NumberOf(Get(math, "PI")), M_PI);
    EXPECT_EQ(JS_NumberOf(Get(math, "E")), M_E);
    EXPECT_EQ(JS_NumberOf(Get(math, "SQRT2")), M_SQRT2);
    EXPECT_EQ(JS_NumberOf(Get(math, "LOG10E")), M_LOG10E);
    EXPECT_TRUE(JS_HasClass(math, "Math"));
}

} // namespace
