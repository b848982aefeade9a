// The ds_list_* built-ins through the function table.

#include "DsTestSupport.h"

#include <cstring>
#include <limits>
#include <string>

#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "data/DsList.h"

namespace
{

class DsListFunctionsTest : public DsTest
{
};

TEST_F(DsListFunctionsTest, FindValueAnswersUndefinedOutsideTheList)
{
    double l = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(l), R(10), S("x")});
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(l), R(-1)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(l), R(2)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(l), R(1)}).Text(), "x");
    EXPECT_EQ(CallBuiltIn("ds_list_find_index", {R(l), S("x")}).Real(), 1.0);
    EXPECT_FALSE(Missing());
}

// A handle and a position read as the whole numbers they convert to,
// whatever they are given as (a real, a text, no finite number); a position
// outside the list answers undefined without a report, a bad handle
// reports and answers nothing.
TEST_F(DsListFunctionsTest, FindValueReadsItsHandleAndPositionAsTheNumbersTheyConvertTo)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    CallBuiltIn("ds_list_create"); // handle 0, destroyed below
    const double l = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(l), R(10), S("x"), R(30)});
    CallBuiltIn("ds_list_destroy", {R(0)});
    const std::string handle = std::to_string(static_cast<int>(l));
    const struct
    {
        HeldValue handle, position;
        const char* expected; // the answer's text, or its real, or "undefined"
        bool reports;
    } kCases[] = {
        {R(l), R(1.9), "x", false},
        {R(l), R(-0.5), "10", false},
        {R(l), R(kNaN), "10", false},
        {R(l), R(kInf), "10", false},
        {R(l), S("2"), "30", false},
        {R(l), R(3), "undefined", false},
        {R(l), R(-1), "undefined", false},
        {R(l), R(-2147483649.0), "undefined", false},
        {S(handle.c_str()), R(2), "30", false},
        {R(l + 0.75), R(0), "10", false},
        {R(0), R(0), "undefined", true},
        {R(kNaN), R(0), "undefined", true},
        {R(-1), R(0), "undefined", true},
    };
    for (const auto& c : kCases)
    {
        const HeldValue answer = CallBuiltIn("ds_list_find_value", {c.handle, c.position});
        std::string shown = "undefined";
        if (answer.kind == VALUE_KIND_STRING) shown = answer.Text();
        if (answer.kind == VALUE_KIND_REAL) shown = std::to_string(static_cast<int>(answer.real));
        EXPECT_EQ(shown, c.expected) << &c - kCases;
        EXPECT_EQ(Missing(), c.reports) << &c - kCases;
    }
}

// The answer shares the stored text, one reference more, whether it held
// nothing before or a text of its own, which it lets go.
TEST_F(DsListFunctionsTest, FindValueSharesTheStoredTextOverAnyAnswer)
{
    int index = -1;
    ASSERT_TRUE(Function_Find("ds_list_find_value", &index));
    const BuiltInRoutine findValue = Function_Record(index)->routine;
    double l = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(l), S("x")});
    const SharedString* stored = g_Ds.lists.Get(static_cast<int32_t>(l))->GetAt(0)->str;
    ASSERT_EQ(stored->refCount, 1);
    for (HeldValue answer : {HeldValue(), S("old"), R(4)})
    {
        RunBuiltIn(findValue, {R(l), R(0)}, answer);
        EXPECT_EQ(answer.Text(), "x");
        EXPECT_EQ(answer.str, stored);
        EXPECT_EQ(stored->refCount, 2);
    }
    EXPECT_EQ(stored->refCount, 1);
}

// A value added to a list by its real handle is stored as the copy
// constructor copies it, whatever its kind: the payload, the flags without
// the owned mark, the kind word with its marks, and one reference more on a
// text or an array; a list filled by a copy past its end takes it too.
TEST_F(DsListFunctionsTest, AddStoresEveryKindAsItsCopy)
{
    int index = -1;
    ASSERT_TRUE(Function_Find("ds_list_add", &index));
    const BuiltInRoutine add = Function_Record(index)->routine;
    const auto markedText = []
    {
        ScriptValue text = ScriptValue::String("marked");
        text.kind |= KIND_FLAG_DS_MAP;
        return text;
    };
    const auto ownedMark = []
    {
        ScriptValue real = ScriptValue::Real(4);
        real.flags |= VALUE_FLAG_OWNED;
        return real;
    };
    const auto array = []
    {
        ScriptValue value;
        value.MakeRealArray({1, 2});
        return value;
    };
    ScriptValue values[] = {ScriptValue::Real(2.5),
                            ownedMark(),
                            ScriptValue::Int64(int64_t{1} << 40),
                            ScriptValue::Bool(true),
                            ScriptValue::Undefined(),
                            ScriptValue::String("text"),
                            markedText(),
                            ScriptValue::Pointer(&index),
                            array()};
    const double filled = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(filled), R(1), R(2)});
    for (const bool copied : {false, true})
    {
        for (const ScriptValue& value : values)
        {
            SCOPED_TRACE(std::to_string(value.kind) + (copied ? " into a copy" : ""));
            const double l = CallBuiltIn("ds_list_create").Real();
            // The list has room past its end: one added, or a copy of two.
            if (copied)
                CallBuiltIn("ds_list_copy", {R(l), R(filled)});
            else
                CallBuiltIn("ds_list_add", {R(l), R(1)});
            // The argument is the value's own bits: a call's copy would drop
            // the owned mark before the list saw it.
            ScriptValue args[2] = {ScriptValue::Real(l), ScriptValue::Undefined()};
            std::memcpy(static_cast<void*>(&args[1]), static_cast<const void*>(&value), sizeof value);
            HeldValue answer;
            add(answer, nullptr, nullptr, 2, args);
            const HeldValue expected{ScriptValue(value)};
            const ScriptValue* stored = g_Ds.lists.Get(static_cast<int32_t>(l))->GetAt(copied ? 2 : 1);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->v64, expected.v64);
            EXPECT_EQ(stored->flags, expected.flags);
            EXPECT_EQ(stored->kind, expected.kind);
            if (value.Kind() == VALUE_KIND_STRING)
            {
                EXPECT_EQ(value.str->refCount, 3);
            }
            if (value.Kind() == VALUE_KIND_ARRAY)
            {
                EXPECT_EQ(value.arr->refCount, 3);
            }
            std::memset(static_cast<void*>(&args[1]), 0, sizeof args[1]);
            CallBuiltIn("ds_list_destroy", {R(l)});
        }
    }
    EXPECT_FALSE(Missing());
    for (ScriptValue& value : values)
    {
        if (value.Kind() == VALUE_KIND_STRING)
        {
            EXPECT_EQ(value.str->refCount, 1);
        }
        value.Clear();
    }
}

TEST_F(DsListFunctionsTest, AddWithoutValuesReportsEvenForAnExistingList)
{
    double l = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(l)});
    EXPECT_TRUE(Missing());
    EXPECT_EQ(CallBuiltIn("ds_list_size", {R(l)}).Real(), 0.0);
}

TEST_F(DsListFunctionsTest, SetAndItsPreAndPostForms)
{
    double l = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_set", {R(l), R(5), S("x")});
    EXPECT_EQ(CallBuiltIn("ds_list_size", {R(l)}).Real(), 6.0);
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(l), R(4)}).Real(), 0.0);

    double m = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(m), S("s1")});
    EXPECT_EQ(CallBuiltIn("ds_list_set_post", {R(m), R(0), S("s2")}).Text(), "s1");
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(m), R(0)}).Text(), "s2");
    EXPECT_EQ(CallBuiltIn("ds_list_set_pre", {R(m), R(0), S("s3")}).Text(), "s3");
    EXPECT_EQ(CallBuiltIn("ds_list_set_post", {R(m), R(3), R(1)}).Real(), 0.0); // fresh storage
    EXPECT_EQ(CallBuiltIn("ds_list_set_post", {R(m), R(-1), R(1)}).kind, VALUE_KIND_UNDEFINED);
    // ds_list_set_pre rounds its handle: 0.6 is list 1, ZXGI32 would say 0.
    EXPECT_EQ(CallBuiltIn("ds_list_set_pre", {R(0.6), R(0), S("r")}).Text(), "r");
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(m), R(0)}).Text(), "r");
    EXPECT_FALSE(Missing());
}

TEST_F(DsListFunctionsTest, MarkingMakesTheListOwnTheStructure)
{
    double inner = CallBuiltIn("ds_list_create").Real();
    double l = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(l), R(inner), R(7)});
    HeldValue answer = CallBuiltIn("ds_list_mark_as_list", {R(l), R(0)});
    EXPECT_EQ(answer.kind, VALUE_KIND_REAL); // the mark stays inside
    EXPECT_EQ(answer.real, inner);
    EXPECT_EQ(CallBuiltIn("ds_list_mark_as_map", {R(l), R(10)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(l), R(0)}).kind, VALUE_KIND_REAL);
    EXPECT_EQ(g_Ds.lists.Get(1)->GetAt(0)->kind, KIND_FLAG_DS_LIST);
    CallBuiltIn("ds_list_delete", {R(l), R(1)});
    CallBuiltIn("ds_list_destroy", {R(l)});
    EXPECT_EQ(CallBuiltIn("ds_exists", {R(inner), R(DS_TYPE_LIST)}).Real(), 0.0);
}

TEST_F(DsListFunctionsTest, CopySortShuffleAndClear)
{
    double a = CallBuiltIn("ds_list_create").Real();
    double b = CallBuiltIn("ds_list_create").Real();
    CallBuiltIn("ds_list_add", {R(a), R(3), R(1), R(2)});
    CallBuiltIn("ds_list_copy", {R(b), R(a)});
    CallBuiltIn("ds_list_sort", {R(b), R(0)});
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(b), R(0)}).Real(), 3.0);
    CallBuiltIn("ds_list_sort", {R(b), R(1)});
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(b), R(0)}).Real(), 1.0);
    CallBuiltIn("ds_list_insert", {R(b), R(0), R(0)});
    CallBuiltIn("ds_list_replace", {R(b), R(3), R(9)});
    EXPECT_EQ(CallBuiltIn("ds_list_find_value", {R(b), R(3)}).Real(), 9.0);
    CallBuiltIn("ds_list_shuffle", {R(b)});
    EXPECT_EQ(CallBuiltIn("ds_list_size", {R(b)}).Real(), 4.0);
    CallBuiltIn("ds_list_clear", {R(b)});
    EXPECT_EQ(CallBuiltIn("ds_list_empty", {R(b)}).Real(), 1.0);
    CallBuiltIn("ds_list_copy", {R(b), R(7)});
    EXPECT_TRUE(Missing());
    EXPECT_EQ(CallBuiltIn("ds_list_size", {R(a)}).Real(), 3.0);
}

TEST_F(DsListFunctionsTest, TextFormsOfAnEmptyList)
{
    double l = CallBuiltIn("ds_list_create").Real();
    EXPECT_EQ(CallBuiltIn("ds_list_write", {R(l)}).Text(), "2D01000000000000");
    CallBuiltIn("ds_list_read", {R(l), S("2D010000")});
    EXPECT_FALSE(Missing());
    CallBuiltIn("ds_list_read", {R(l + 1), S("")});
    EXPECT_TRUE(Missing());
}

} // namespace
