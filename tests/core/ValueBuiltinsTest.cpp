#include <gtest/gtest.h>

#include <cstring>

#include "ValueTestSupport.h"
#include "core/BuiltInFunction.h"

namespace {

using ValueBuiltinsTest = ValueTest;

// Built-ins receive bit copies of the caller's values, as the function table
// passes them.
ScriptValue BitCopy(const ScriptValue& v) {
    ScriptValue copy;
    std::memcpy(static_cast<void*>(&copy), static_cast<const void*>(&v), sizeof v);
    return copy;
}

double Call(BuiltInRoutine routine, std::initializer_list<ScriptValue> arguments, ScriptValue* out = nullptr) {
    ScriptValue args[4];
    int argc = 0;
    for (const ScriptValue& a : arguments) std::memcpy(static_cast<void*>(&args[argc++]), static_cast<const void*>(&a), sizeof a);
    ScriptValue result;
    routine(result, nullptr, nullptr, argc, args);
    if (out != nullptr) {
        *out = result;
    }
    const double real = result.kind == VALUE_KIND_REAL ? result.real : -999;
    result.Clear();
    return real;
}

TEST_F(ValueBuiltinsTest, KindTestsCompareTheWholeKindWord) {
    ScriptValue s = ScriptValue::String("s");
    ScriptValue marked = ScriptValue::Real(1);
    marked.kind |= 0x40000000u;
    struct Case {
        void (*routine)(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*);
        ScriptValue arg;
        double expected;
    };
    const Case cases[] = {
        {F_IsReal, ScriptValue::Real(2), 1},     {F_IsReal, ScriptValue::Bool(true), 0},
        {F_IsBool, ScriptValue::Bool(true), 1},  {F_IsString, s, 1},
        {F_IsUndefined, ScriptValue::Undefined(), 1}, {F_IsInt32, ScriptValue::Int32(1), 1},
        {F_IsInt64, ScriptValue::Int64(1), 1},   {F_IsPtr, ScriptValue::Pointer(nullptr), 1},
        {F_IsArray, ScriptValue::Real(0), 0},    {F_IsReal, marked, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.routine, {BitCopy(c.arg)}), c.expected);
    s.Clear();
}

TEST_F(ValueBuiltinsTest, LengthsAndHeight) {
    ScriptValue a;
    ScriptValue::SetIndexed(a, ScriptValue::Real(1), 2);
    ScriptValue::SetIndexed(a, ScriptValue::Real(1), 32000 * 2 + 4);
    EXPECT_EQ(Call(F_ArrayLength1D, {BitCopy(a)}), 3.0);
    EXPECT_EQ(Call(F_ArrayLength2D, {BitCopy(a), ScriptValue::Real(2)}), 5.0);
    EXPECT_EQ(Call(F_ArrayLength2D, {BitCopy(a), ScriptValue::Real(1)}), 0.0);
    EXPECT_EQ(Call(F_ArrayLength2D, {BitCopy(a), ScriptValue::Real(-1)}), 0.0);
    EXPECT_EQ(Call(F_ArrayHeight2D, {BitCopy(a)}), 3.0);
    EXPECT_EQ(Call(F_ArrayLength1D, {ScriptValue::Real(4)}), 0.0);
    a.Clear();
}

TEST_F(ValueBuiltinsTest, SetWritesTheSharedArrayInPlace) {
    ScriptValue a, b;
    a.MakeRealArray({0, 0});
    b = a;
    Call(F_ArraySet, {BitCopy(a), ScriptValue::Real(0), ScriptValue::Real(5)});
    EXPECT_EQ(b.arr, a.arr);
    EXPECT_EQ(b.arr->rows[0].items[0].real, 5.0);

    Call(F_ArraySet2D, {BitCopy(b), ScriptValue::Real(1), ScriptValue::Real(2), ScriptValue::Real(8)});
    EXPECT_EQ(a.arr->rowCount, 2);
    EXPECT_EQ(a.arr->rows[1].items[2].real, 8.0);

    EXPECT_EQ(Call(F_ArrayGet2D, {BitCopy(a), ScriptValue::Real(1), ScriptValue::Real(2)}), 8.0);
    EXPECT_EQ(Call(F_ArraySetPost, {BitCopy(a), ScriptValue::Real(0), ScriptValue::Real(6)}), 5.0);
    EXPECT_EQ(Call(F_ArrayGet, {BitCopy(a), ScriptValue::Real(0)}), 6.0);
    EXPECT_EQ(Call(F_ArraySet2DPost, {BitCopy(a), ScriptValue::Real(1), ScriptValue::Real(2), ScriptValue::Real(9)}),
              8.0);
    EXPECT_EQ(a.arr->owner, &a);  // the call's argument copies never become owners

    // Out of range reads answer false's real 0; a wrong argument count does nothing.
    EXPECT_EQ(Call(F_ArrayGet, {BitCopy(a), ScriptValue::Real(99)}), 0.0);
    EXPECT_TRUE(g_ArrayIndexError.failed);
    ScriptValue untouched;
    Call(F_ArraySet, {BitCopy(a), ScriptValue::Real(0)}, &untouched);
    EXPECT_EQ(untouched.kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(a.arr->rows[0].items[0].real, 6.0);
    EXPECT_EQ(TakeRaised(), "");
    a.Clear();
    b.Clear();
    EXPECT_TRUE(NoBlocksLeft());
}

}  // namespace
