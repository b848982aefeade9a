// The ds_map_* built-ins through the function table.

#include "DsTestSupport.h"

namespace {

class DsMapFunctionsTest : public DsTest {};

TEST_F(DsMapFunctionsTest, AddSetReplaceAndTheirAnswers)
{
    double m = Real("ds_map_create", {});
    EXPECT_EQ(Real("ds_map_add", {R(m), S("k"), R(1)}), 1.0);
    EXPECT_EQ(Real("ds_map_add", {R(m), S("k"), R(2)}), 0.0);
    EXPECT_EQ(Real("ds_map_find_value", {R(m), S("k")}), 1.0);
    Call("ds_map_set", {R(m), S("k"), R(2)});
    EXPECT_EQ(Real("ds_map_find_value", {R(m), S("k")}), 2.0);
    EXPECT_EQ(Real("ds_map_replace", {R(m), S("r"), R(5)}), 0.0);
    EXPECT_EQ(Real("ds_map_replace", {R(m), S("r"), R(6)}), 1.0);
    EXPECT_EQ(Real("ds_map_set_post", {R(m), S("p"), R(7)}), 7.0);
    EXPECT_EQ(Real("ds_map_set_post", {R(m), S("p"), R(8)}), 7.0);
    EXPECT_EQ(Real("ds_map_set_pre", {R(m), S("q"), R(3)}), 3.0);
    EXPECT_EQ(Real("ds_map_size", {R(m)}), 4.0);
    EXPECT_EQ(Real("ds_map_exists", {R(m), S("q")}), 1.0);
    Call("ds_map_delete", {R(m), S("q")});
    EXPECT_EQ(Real("ds_map_exists", {R(m), S("q")}), 0.0);
    EXPECT_EQ(Call("ds_map_find_value", {R(m), S("none")}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_FALSE(Missing());
}

TEST_F(DsMapFunctionsTest, BadHandlesAnswerTheirPresets)
{
    EXPECT_EQ(Real("ds_map_add", {R(3), S("k"), R(1)}), 0.0);
    EXPECT_TRUE(Missing());
    EXPECT_EQ(Real("ds_map_replace", {R(3), S("k"), R(1)}), 0.0);
    EXPECT_TRUE(Missing());
    EXPECT_EQ(Real("ds_map_set_pre", {R(3), S("k"), R(4)}), 4.0);
    EXPECT_TRUE(Missing());
    EXPECT_EQ(Call("ds_map_set_post", {R(3), S("k"), R(4)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_TRUE(Missing());
}

TEST_F(DsMapFunctionsTest, NestedListsAndMapsAreCheckedAndOwned)
{
    double m = Real("ds_map_create", {});
    double l = Real("ds_list_create", {});
    EXPECT_EQ(Real("ds_map_add_list", {R(m), S("k"), R(l)}), 1.0);
    ScriptValue found = Call("ds_map_find_value", {R(m), S("k")});
    EXPECT_EQ(found.kind, VALUE_KIND_REAL);
    EXPECT_EQ(found.real, l);

    EXPECT_EQ(Real("ds_map_add_list", {R(m), S("x"), R(99)}), 0.0);
    EXPECT_TRUE(Reported("Invalid list index for value"));
    double l2 = Real("ds_list_create", {});
    EXPECT_EQ(Real("ds_map_add_map", {R(m), S("y"), R(l2)}), 0.0);
    EXPECT_TRUE(Reported("Invalid map index for value"));
    EXPECT_EQ(Real("ds_map_add_list", {R(m), S("z"), S("0")}), 0.0);
    EXPECT_TRUE(Reported("Invalid list index for value"));

    double m2 = Real("ds_map_create", {});
    EXPECT_EQ(Real("ds_map_replace_map", {R(m), S("n"), R(m2)}), 0.0);
    EXPECT_EQ(Real("ds_map_replace_list", {R(m), S("k"), R(l2)}), 1.0);
    Call("ds_map_destroy", {R(m)});
    EXPECT_EQ(Real("ds_exists", {R(l2), R(DS_TYPE_LIST)}), 0.0);
    EXPECT_EQ(Real("ds_exists", {R(m2), R(DS_TYPE_MAP)}), 0.0);
    // l was replaced by l2 under "k": its owner let go of it without destroying it.
    EXPECT_EQ(Real("ds_exists", {R(l), R(DS_TYPE_LIST)}), 1.0);
}

TEST_F(DsMapFunctionsTest, IterationBuiltIns)
{
    double m = Real("ds_map_create", {});
    EXPECT_EQ(Call("ds_map_find_first", {R(m)}).kind, VALUE_KIND_UNDEFINED);
    Call("ds_map_add", {R(m), S("only"), R(1)});
    EXPECT_EQ(Text("ds_map_find_first", {R(m)}), "only");
    EXPECT_EQ(Text("ds_map_find_last", {R(m)}), "only");
    EXPECT_EQ(Call("ds_map_find_next", {R(m), S("only")}).kind, VALUE_KIND_UNDEFINED);
    for (const char* k : {"a", "b", "c"}) Call("ds_map_add", {R(m), S(k), R(0)});
    EXPECT_EQ(Text("ds_map_find_next", {R(m), S("b")}), "c");
    EXPECT_EQ(Text("ds_map_find_previous", {R(m), S("c")}), "b");
}

TEST_F(DsMapFunctionsTest, FindValueRoundsItsHandleWhileExistsTruncates)
{
    Call("ds_map_create", {});
    double m1 = Real("ds_map_create", {});
    double m2 = Real("ds_map_create", {});
    Call("ds_map_add", {R(m1), S("k"), S("one")});
    Call("ds_map_add", {R(m2), S("k"), S("two")});
    EXPECT_EQ(Text("ds_map_find_value", {R(1.6), S("k")}), "two");
    EXPECT_EQ(Real("ds_map_exists", {R(1.6), S("k")}), 1.0);
    Call("ds_map_delete", {R(1.6), S("k")});
    EXPECT_EQ(Text("ds_map_find_value", {R(1.0), S("k")}), "<none>");
}

TEST_F(DsMapFunctionsTest, CreateWithABucketCountAndCopy)
{
    double a = Real("ds_map_create", {R(1)});
    double b = Real("ds_map_create", {});
    for (const char* k : {"z", "y"}) Call("ds_map_add", {R(a), S(k), R(1)});
    Call("ds_map_copy", {R(b), R(a)});
    EXPECT_EQ(Real("ds_map_size", {R(b)}), 2.0);
    Call("ds_map_clear", {R(a)});
    EXPECT_EQ(Real("ds_map_empty", {R(a)}), 1.0);
    EXPECT_EQ(Text("ds_map_write", {R(b)}), "1:7A:3FF0,1:79:3FF0");
    EXPECT_EQ(Real("ds_map_secure_load", {S("file")}), -1.0);
    EXPECT_FALSE(Missing());
}

}  // namespace
