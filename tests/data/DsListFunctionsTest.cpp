// The ds_list_* built-ins through the function table.

#include "DsTestSupport.h"
#include "data/DsList.h"

namespace {

class DsListFunctionsTest : public DsTest {};

TEST_F(DsListFunctionsTest, FindValueAnswersUndefinedOutsideTheList)
{
    double l = Real("ds_list_create", {});
    Call("ds_list_add", {R(l), R(10), S("x")});
    EXPECT_EQ(Call("ds_list_find_value", {R(l), R(-1)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(Call("ds_list_find_value", {R(l), R(2)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(Text("ds_list_find_value", {R(l), R(1)}), "x");
    EXPECT_EQ(Real("ds_list_find_index", {R(l), S("x")}), 1.0);
    EXPECT_FALSE(Missing());
}

TEST_F(DsListFunctionsTest, AddWithoutValuesReportsEvenForAnExistingList)
{
    double l = Real("ds_list_create", {});
    Call("ds_list_add", {R(l)});
    EXPECT_TRUE(Missing());
    EXPECT_EQ(Real("ds_list_size", {R(l)}), 0.0);
}

TEST_F(DsListFunctionsTest, SetAndItsPreAndPostForms)
{
    double l = Real("ds_list_create", {});
    Call("ds_list_set", {R(l), R(5), S("x")});
    EXPECT_EQ(Real("ds_list_size", {R(l)}), 6.0);
    EXPECT_EQ(Real("ds_list_find_value", {R(l), R(4)}), 0.0);

    double m = Real("ds_list_create", {});
    Call("ds_list_add", {R(m), S("s1")});
    EXPECT_EQ(Text("ds_list_set_post", {R(m), R(0), S("s2")}), "s1");
    EXPECT_EQ(Text("ds_list_find_value", {R(m), R(0)}), "s2");
    EXPECT_EQ(Text("ds_list_set_pre", {R(m), R(0), S("s3")}), "s3");
    EXPECT_EQ(Real("ds_list_set_post", {R(m), R(3), R(1)}), 0.0);  // fresh storage
    EXPECT_EQ(Call("ds_list_set_post", {R(m), R(-1), R(1)}).kind, VALUE_KIND_UNDEFINED);
    // ds_list_set_pre rounds its handle: 0.6 is list 1, ZXGI32 would say 0.
    EXPECT_EQ(Text("ds_list_set_pre", {R(0.6), R(0), S("r")}), "r");
    EXPECT_EQ(Text("ds_list_find_value", {R(m), R(0)}), "r");
    EXPECT_FALSE(Missing());
}

TEST_F(DsListFunctionsTest, MarkingMakesTheListOwnTheStructure)
{
    double inner = Real("ds_list_create", {});
    double l = Real("ds_list_create", {});
    Call("ds_list_add", {R(l), R(inner), R(7)});
    ScriptValue answer = Call("ds_list_mark_as_list", {R(l), R(0)});
    EXPECT_EQ(answer.kind, VALUE_KIND_REAL);  // the mark stays inside
    EXPECT_EQ(answer.real, inner);
    EXPECT_EQ(Call("ds_list_mark_as_map", {R(l), R(10)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(Call("ds_list_find_value", {R(l), R(0)}).kind, VALUE_KIND_REAL);
    EXPECT_EQ(g_Ds.lists.Get(1)->GetAt(0)->kind, KIND_FLAG_DS_LIST);
    Call("ds_list_delete", {R(l), R(1)});
    Call("ds_list_destroy", {R(l)});
    EXPECT_EQ(Real("ds_exists", {R(inner), R(DS_TYPE_LIST)}), 0.0);
}

TEST_F(DsListFunctionsTest, CopySortShuffleAndClear)
{
    double a = Real("ds_list_create", {});
    double b = Real("ds_list_create", {});
    Call("ds_list_add", {R(a), R(3), R(1), R(2)});
    Call("ds_list_copy", {R(b), R(a)});
    Call("ds_list_sort", {R(b), R(0)});
    EXPECT_EQ(Real("ds_list_find_value", {R(b), R(0)}), 3.0);
    Call("ds_list_sort", {R(b), R(1)});
    EXPECT_EQ(Real("ds_list_find_value", {R(b), R(0)}), 1.0);
    Call("ds_list_insert", {R(b), R(0), R(0)});
    Call("ds_list_replace", {R(b), R(3), R(9)});
    EXPECT_EQ(Real("ds_list_find_value", {R(b), R(3)}), 9.0);
    Call("ds_list_shuffle", {R(b)});
    EXPECT_EQ(Real("ds_list_size", {R(b)}), 4.0);
    Call("ds_list_clear", {R(b)});
    EXPECT_EQ(Real("ds_list_empty", {R(b)}), 1.0);
    Call("ds_list_copy", {R(b), R(7)});
    EXPECT_TRUE(Missing());
    EXPECT_EQ(Real("ds_list_size", {R(a)}), 3.0);
}

TEST_F(DsListFunctionsTest, TextFormsOfAnEmptyList)
{
    double l = Real("ds_list_create", {});
    EXPECT_EQ(Text("ds_list_write", {R(l)}), "2D01000000000000");
    Call("ds_list_read", {R(l), S("2D010000")});
    EXPECT_FALSE(Missing());
    Call("ds_list_read", {R(l + 1), S("")});
    EXPECT_TRUE(Missing());
}

}  // namespace
