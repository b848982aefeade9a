/*
 * Runs the script-level transform routines through CallBuiltIn and checks the world matrix they
 * leave, the value they answer and the errors they report. The expected world matrices come from
 * direct calls of the matching GR_Transform functions, so argument order and wiring are tested
 * here, not the matrix mathematics. The tests work on global transform state that the fixture
 * resets around each one; within a test the calls build on one another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ScriptArray.h"
#include "graphics/TransformFunctions.h"
#include "graphics/TransformTestSupport.h"
#include "support/BuiltInCall.h"

namespace
{

using TransformFunctionsTest = TransformDeviceTest;

struct Wiring
{
    const char* name;
    BuiltInRoutine routine;
    std::vector<HeldValue> args;
    std::function<void()> core; // the same operation on the narrowed arguments
};

// Each built-in hands its arguments, narrowed, in order to its own operation.
TEST_F(TransformFunctionsTest, WorldBuiltInsCallTheirOperationsWithTheArgumentsInOrder)
{
    // One third has no exact binary form, so its double and float values differ, and the
    // zero-tolerance comparison below passes only if the built-in ends up with this same float.
    const double third = 1.0 / 3.0;
    const float thirdF = static_cast<float>(third);
    const std::vector<Wiring> cases = {
        {"set_identity", F_D3DTransformSetIdentity, {}, [] { GR_Transform_SetIdentity(); }},
        {"set_translation",
         F_D3DTransformSetTranslation,
         {third, 2, 3},
         [=] { GR_Transform_SetTranslation(thirdF, 2, 3); }},
        {"set_scaling",
         F_D3DTransformSetScaling,
         {2, third, 4},
         [=] { GR_Transform_SetScaling(2, thirdF, 4); }},
        {"set_rotation_x", F_D3DTransformSetRotationX, {33}, [] { GR_Transform_SetRotationX(33); }},
        {"set_rotation_y", F_D3DTransformSetRotationY, {34}, [] { GR_Transform_SetRotationY(34); }},
        {"set_rotation_z", F_D3DTransformSetRotationZ, {35}, [] { GR_Transform_SetRotationZ(35); }},
        {"set_rotation_axis",
         F_D3DTransformSetRotationAxis,
         {1, 2, 3, 40},
         [] { GR_Transform_SetRotationAxis(1, 2, 3, 40); }},
        {"add_translation",
         F_D3DTransformAddTranslation,
         {1, third, 3},
         [=] { GR_Transform_AddTranslation(1, thirdF, 3); }},
        {"add_scaling",
         F_D3DTransformAddScaling,
         {2, 3, third},
         [=] { GR_Transform_AddScaling(2, 3, thirdF); }},
        {"add_rotation_x", F_D3DTransformAddRotationX, {43}, [] { GR_Transform_AddRotationX(43); }},
        {"add_rotation_y", F_D3DTransformAddRotationY, {44}, [] { GR_Transform_AddRotationY(44); }},
        {"add_rotation_z", F_D3DTransformAddRotationZ, {45}, [] { GR_Transform_AddRotationZ(45); }},
        {"add_rotation_axis",
         F_D3DTransformAddRotationAxis,
         {3, 2, 1, 50},
         [] { GR_Transform_AddRotationAxis(3, 2, 1, 50); }},
    };
    for (const Wiring& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both runs start from the same world, and it is not the identity, so a Set routine wired
        // to its Add twin would show: set_translation must leave y = 2, where adding would leave 8
        // + 2 = 10.
        GR_D3D_SetTransform(kTransformWorld, Translation(7, 8, 9));
        c.core();
        const Matrix44 expected = Kept(kTransformWorld);
        GR_D3D_SetTransform(kTransformWorld, Translation(7, 8, 9));
        const HeldValue answer = CallBuiltIn(c.routine, c.args);
        EXPECT_EQ(answer.kind, VALUE_KIND_UNDEFINED);
        ExpectMatrixNear(Kept(kTransformWorld), expected, 0.0f);
    }
}

TEST_F(TransformFunctionsTest, VertexIsCarriedThroughTheWorldMatrix)
{
    // The point (1, 0, 0) moves to (11, 20, 30); such small whole numbers are exact in float,
    // which allows equality checks on the answered reals.
    CallBuiltIn(F_D3DTransformSetTranslation, {10, 20, 30});
    const HeldValue answer = CallBuiltIn(F_D3DTransformVertex, {1, 0, 0});
    ASSERT_EQ(answer.kind, VALUE_KIND_ARRAY);
    const ArrayRow& row = answer.arr->rows[0];
    ASSERT_EQ(row.length, 3);
    EXPECT_EQ(row.items[0].real, 11.0);
    EXPECT_EQ(row.items[1].real, 20.0);
    EXPECT_EQ(row.items[2].real, 30.0);
}

TEST_F(TransformFunctionsTest, VertexRefusesAWrongCountOrANonRealAsFatal)
{
    const HeldValue shortCall = CallBuiltIn(F_D3DTransformVertex, {1, 2});
    EXPECT_EQ(shortCall.kind, VALUE_KIND_UNDEFINED);
    EXPECT_NE(std::string(Error_LastText()).find("FATAL"), std::string::npos);
    EXPECT_TRUE(Reported("Illegal argument count or type"));

    // The count is right this time, but a string is refused even when it spells a number. The
    // expected text is not part of the earlier message, so the two refusals can be told apart.
    const HeldValue textCall = CallBuiltIn(F_D3DTransformVertex, {1, "2", 3});
    EXPECT_EQ(textCall.kind, VALUE_KIND_UNDEFINED);
    EXPECT_TRUE(Reported("Illegal argument type"));
}

TEST_F(TransformFunctionsTest, StackBuiltInsAnswerOneOrZero)
{
    auto answer = [](BuiltInRoutine routine) { return CallBuiltIn(routine).Real(); };
    EXPECT_EQ(answer(F_D3DTransformStackEmpty), 1.0);
    EXPECT_EQ(answer(F_D3DTransformStackPop), 0.0);
    EXPECT_EQ(answer(F_D3DTransformStackTop), 0.0);
    EXPECT_EQ(answer(F_D3DTransformStackDiscard), 0.0);
    // Fills the stack to its limit of 51, so the push after the loop is the first that must answer
    // 0.
    for (int push = 1; push <= kTransformStackLevels; ++push)
        EXPECT_EQ(answer(F_D3DTransformStackPush), 1.0) << "push " << push;
    EXPECT_EQ(answer(F_D3DTransformStackPush), 0.0) << "push 52";
    EXPECT_EQ(answer(F_D3DTransformStackEmpty), 0.0);
    // Top leaves the 51 levels in place, while Pop and Discard each take one off, so Clear still
    // has 49 to drop.
    EXPECT_EQ(answer(F_D3DTransformStackTop), 1.0);
    EXPECT_EQ(answer(F_D3DTransformStackPop), 1.0);
    EXPECT_EQ(answer(F_D3DTransformStackDiscard), 1.0);
    CallBuiltIn(F_D3DTransformStackClear);
    EXPECT_EQ(answer(F_D3DTransformStackEmpty), 1.0);
}

} // namespace
