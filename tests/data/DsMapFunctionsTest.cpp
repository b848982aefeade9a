// The ds_map_* built-ins through the function table.

#include <cmath>

#include "DsTestSupport.h"

namespace
{

// Calls the map built-ins by name, as a script would, and checks their answers, their reports and
// their effect on the maps behind the handles. A create call answers a real handle, which later
// calls pass back as their first argument, so state runs from call to call through the handle
// tables that maps and lists are kept in. Some tests count on handles being given out from 0 in
// order of creation, so an added or moved create call changes which structure a literal handle
// names.
class DsMapFunctionsTest : public DsTest
{
};

TEST_F(DsMapFunctionsTest, AddSetReplaceAndTheirAnswers)
{
    double m = CallBuiltIn("ds_map_create").Real();
    EXPECT_EQ(CallBuiltIn("ds_map_add", {R(m), S("k"), R(1)}).Real(), 1.0);
    // Adding under a present key answers 0 and leaves the stored value alone, so the lookup below
    // still finds 1 and not 2.
    EXPECT_EQ(CallBuiltIn("ds_map_add", {R(m), S("k"), R(2)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(m), S("k")}).Real(), 1.0);
    CallBuiltIn("ds_map_set", {R(m), S("k"), R(2)});
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(m), S("k")}).Real(), 2.0);
    // The answer tells whether the key was there before, not whether the value was stored. An
    // absent key answers 0 but is still added, which is why the second replace answers 1.
    EXPECT_EQ(CallBuiltIn("ds_map_replace", {R(m), S("r"), R(5)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_map_replace", {R(m), S("r"), R(6)}).Real(), 1.0);
    // The post form answers the value held before the call. With no earlier value it answers the
    // new one: 7 for the fresh key, then 7 again while 8 is stored.
    EXPECT_EQ(CallBuiltIn("ds_map_set_post", {R(m), S("p"), R(7)}).Real(), 7.0);
    EXPECT_EQ(CallBuiltIn("ds_map_set_post", {R(m), S("p"), R(8)}).Real(), 7.0);
    EXPECT_EQ(CallBuiltIn("ds_map_set_pre", {R(m), S("q"), R(3)}).Real(), 3.0);
    // The four keys are k, r, p and q; repeated writes to a key add no entry.
    EXPECT_EQ(CallBuiltIn("ds_map_size", {R(m)}).Real(), 4.0);
    EXPECT_EQ(CallBuiltIn("ds_map_exists", {R(m), S("q")}).Real(), 1.0);
    CallBuiltIn("ds_map_delete", {R(m), S("q")});
    EXPECT_EQ(CallBuiltIn("ds_map_exists", {R(m), S("q")}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(m), S("none")}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_FALSE(Missing());
}

TEST_F(DsMapFunctionsTest, BadHandlesAnswerTheirPresets)
{
    // No map has been created here, so handle 3 names none. Add and replace fall back to 0, the
    // pre form to the value passed in, and the post form to undefined.
    EXPECT_EQ(CallBuiltIn("ds_map_add", {R(3), S("k"), R(1)}).Real(), 0.0);
    EXPECT_TRUE(Missing());
    EXPECT_EQ(CallBuiltIn("ds_map_replace", {R(3), S("k"), R(1)}).Real(), 0.0);
    EXPECT_TRUE(Missing());
    EXPECT_EQ(CallBuiltIn("ds_map_set_pre", {R(3), S("k"), R(4)}).Real(), 4.0);
    EXPECT_TRUE(Missing());
    EXPECT_EQ(CallBuiltIn("ds_map_set_post", {R(3), S("k"), R(4)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_TRUE(Missing());
}

TEST_F(DsMapFunctionsTest, NestedListsAndMapsAreCheckedAndOwned)
{
    double m = CallBuiltIn("ds_map_create").Real();
    double l = CallBuiltIn("ds_list_create").Real();
    EXPECT_EQ(CallBuiltIn("ds_map_add_list", {R(m), S("k"), R(l)}).Real(), 1.0);
    // The map marks the stored handle as a list it owns, but the answer is a plain real without
    // that mark.
    HeldValue found = CallBuiltIn("ds_map_find_value", {R(m), S("k")});
    EXPECT_EQ(found.kind, VALUE_KIND_REAL);
    EXPECT_EQ(found.real, l);

    EXPECT_EQ(CallBuiltIn("ds_map_add_list", {R(m), S("x"), R(99)}).Real(), 0.0);
    EXPECT_TRUE(Reported("Invalid list index for value"));
    // This is list 1 while the only map is map 0, so a number that is valid as a list handle is
    // refused as a map.
    double l2 = CallBuiltIn("ds_list_create").Real();
    EXPECT_EQ(CallBuiltIn("ds_map_add_map", {R(m), S("y"), R(l2)}).Real(), 0.0);
    EXPECT_TRUE(Reported("Invalid map index for value"));
    // List 0 exists, yet its handle given as text is refused.
    EXPECT_EQ(CallBuiltIn("ds_map_add_list", {R(m), S("z"), S("0")}).Real(), 0.0);
    EXPECT_TRUE(Reported("Invalid list index for value"));

    double m2 = CallBuiltIn("ds_map_create").Real();
    // The key n is absent, so the answer is 0, but the map is stored and owned all the same:
    // destroying m below also destroys m2.
    EXPECT_EQ(CallBuiltIn("ds_map_replace_map", {R(m), S("n"), R(m2)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_map_replace_list", {R(m), S("k"), R(l2)}).Real(), 1.0);
    CallBuiltIn("ds_map_destroy", {R(m)});
    EXPECT_EQ(CallBuiltIn("ds_exists", {R(l2), R(DS_TYPE_LIST)}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn("ds_exists", {R(m2), R(DS_TYPE_MAP)}).Real(), 0.0);
    // l was replaced by l2 under "k": its owner let go of it without destroying it.
    EXPECT_EQ(CallBuiltIn("ds_exists", {R(l), R(DS_TYPE_LIST)}).Real(), 1.0);
}

TEST_F(DsMapFunctionsTest, IterationBuiltIns)
{
    double m = CallBuiltIn("ds_map_create").Real();
    EXPECT_EQ(CallBuiltIn("ds_map_find_first", {R(m)}).kind, VALUE_KIND_UNDEFINED);
    CallBuiltIn("ds_map_add", {R(m), S("only"), R(1)});
    EXPECT_EQ(CallBuiltIn("ds_map_find_first", {R(m)}).Text(), "only");
    EXPECT_EQ(CallBuiltIn("ds_map_find_last", {R(m)}).Text(), "only");
    EXPECT_EQ(CallBuiltIn("ds_map_find_next", {R(m), S("only")}).kind, VALUE_KIND_UNDEFINED);
    for (const char* k : {"a", "b", "c"})
        CallBuiltIn("ds_map_add", {R(m), S(k), R(0)});
    // Iteration follows the buckets and not the order of adding, so the neighbours expected here
    // depend on the key hash.
    EXPECT_EQ(CallBuiltIn("ds_map_find_next", {R(m), S("b")}).Text(), "c");
    EXPECT_EQ(CallBuiltIn("ds_map_find_previous", {R(m), S("c")}).Text(), "b");
}

TEST_F(DsMapFunctionsTest, FindValueRoundsItsHandleWhileExistsTruncates)
{
    // Takes handle 0, so that the next two maps are 1 and 2, the two readings of 1.6.
    CallBuiltIn("ds_map_create");
    double m1 = CallBuiltIn("ds_map_create").Real();
    double m2 = CallBuiltIn("ds_map_create").Real();
    CallBuiltIn("ds_map_add", {R(m1), S("k"), S("one")});
    CallBuiltIn("ds_map_add", {R(m2), S("k"), S("two")});
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(1.6), S("k")}).Text(), "two");
    EXPECT_EQ(CallBuiltIn("ds_map_exists", {R(1.6), S("k")}).Real(), 1.0);
    // Truncates 1.6 to 1 and so removes the key from the first of the two maps, as the lookup
    // through 1.0 then shows.
    CallBuiltIn("ds_map_delete", {R(1.6), S("k")});
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(1.0), S("k")}).kind, VALUE_KIND_UNDEFINED);
}

// The rounded handle of ds_map_find_value at its edges: ties go to the even
// handle, and what names no handle reports.
TEST_F(DsMapFunctionsTest, FindValueRoundsEveryHandleToTheNearest)
{
    // Each map stores the name of its own handle, so the text found tells which map a handle was
    // rounded to.
    for (const char* name : {"zero", "one", "two"})
        CallBuiltIn("ds_map_add", {R(CallBuiltIn("ds_map_create").Real()), S("k"), S(name)});
    // For example, 1.5 and 2.5 both reach map 2, while -0.6 rounds to -1, which names no map. The
    // two large values lie one step outside the 32-bit signed range.
    const struct
    {
        double handle;
        const char* found; // null: the handle names no map
    } cases[] = {
        {0.0, "zero"},
        {-0.4, "zero"},
        {0.5, "zero"},
        {1.0, "one"},
        {1.4, "one"},
        {1.5, "two"},
        {2.5, "two"},
        {-0.6, nullptr},
        {3.0, nullptr},
        {2147483648.0, nullptr},
        {-2147483649.0, nullptr},
        {std::nan(""), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.handle);
        HeldValue found = CallBuiltIn("ds_map_find_value", {R(c.handle), S("k")});
        EXPECT_EQ(Missing(), c.found == nullptr);
        if (c.found != nullptr)
        {
            EXPECT_EQ(found.Text(), c.found);
        }
    }
}

TEST_F(DsMapFunctionsTest, CreateWithABucketCountAndCopy)
{
    double a = CallBuiltIn("ds_map_create", {R(1)}).Real();
    double b = CallBuiltIn("ds_map_create").Real();
    for (const char* k : {"z", "y"})
        CallBuiltIn("ds_map_add", {R(a), S(k), R(1)});
    CallBuiltIn("ds_map_copy", {R(b), R(a)});
    EXPECT_EQ(CallBuiltIn("ds_map_size", {R(b)}).Real(), 2.0);
    CallBuiltIn("ds_map_clear", {R(a)});
    EXPECT_EQ(CallBuiltIn("ds_map_empty", {R(a)}).Real(), 1.0);
    // The copy still holds both entries after its source was cleared. The keys z and y are written
    // as their hexadecimal character codes, 7A and 79.
    EXPECT_EQ(CallBuiltIn("ds_map_write", {R(b)}).Text(), "1:7A:3FF0,1:79:3FF0");
    EXPECT_EQ(CallBuiltIn("ds_map_secure_load", {S("file")}).Real(), -1.0);
    EXPECT_FALSE(Missing());
}

} // namespace
