/*
 * Checks the ds_ built-ins by calling them by name, as a script would, and then the C++ helpers
 * that work on the same handles. Each kind of structure has its own table of slots, and a handle
 * is an index into it, so equal numbers can name a list and a map at once. The tests follow
 * handles through creation, nesting, destruction and reuse, and check which bad handles are
 * reported and which are passed over in silence. The last ones cover Ds_CopyOut, which hands
 * stored values to a script, with attention to reference counts and to who owns an object.
 */
#include "data/DsFunctions.h"

#include "DsTestSupport.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "data/DsKindFunctions.h"
#include "data/DsList.h"
#include "data/DsMap.h"

#include <iterator>
#include <limits>
#include <string>

namespace
{

class DsFunctionsTest : public DsTest
{
};

TEST_F(DsFunctionsTest, RegistersTheFamilyInOrderWithFlagOne)
{
    struct Expected
    {
        const char* name;
        // An argument count of -1 marks the built-ins that take a varying number of values.
        int argc;
    } probes[] = {
        {"ds_set_precision", 1},  {"ds_exists", 2},      {"ds_stack_create", 0}, {"ds_stack_push", -1},
        {"ds_queue_enqueue", -1}, {"ds_list_add", -1},   {"ds_list_set_pre", 3}, {"ds_map_secure_load", 1},
        {"ds_priority_read", 2},  {"ds_grid_create", 2}, {"ds_grid_sort", 3},
    };
    EXPECT_EQ(Function_Count(), 128);
    // The probes are listed in registration order, and each index must exceed the one before.
    // Starting at -1 lets the first function sit at index 0.
    int previous = -1;
    for (const Expected& e : probes)
    {
        int index = -1;
        // Stops the test here when a name is unknown, because the index would be meaningless in
        // the lookup below.
        ASSERT_TRUE(Function_Find(e.name, &index)) << e.name;
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argc = 0, flag = 0;
        Function_GetByIndex(index, &record, &routine, &argc, &flag);
        EXPECT_EQ(argc, e.argc) << e.name;
        EXPECT_EQ(flag, 1) << e.name;
        EXPECT_GT(index, previous) << e.name;
        previous = index;
    }
}

TEST_F(DsFunctionsTest, HandlesReuseTheLowestFreeSlotAndGrowBySixteen)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CallBuiltIn("ds_list_create").Real(), i);
    // Slot 1 becomes the lowest free one, so the next list takes it; with 0 to 2 in use again, the
    // one after gets 3.
    CallBuiltIn("ds_list_destroy", {R(1)});
    EXPECT_EQ(CallBuiltIn("ds_list_create").Real(), 1);
    EXPECT_EQ(CallBuiltIn("ds_list_create").Real(), 3);
    EXPECT_EQ(g_Ds.lists.capacity, 16);
    // Adds lists 4 to 16. The seventeenth does not fit in 16 slots, so the table grows to 32.
    for (int i = 4; i < 17; ++i)
        CallBuiltIn("ds_list_create");
    EXPECT_EQ(g_Ds.lists.capacity, 32);
    EXPECT_EQ(g_Ds.lists.count, 17);
    // A list made before the table grew must still be found afterwards.
    EXPECT_EQ(CallBuiltIn("ds_exists", {R(15), R(DS_TYPE_LIST)}).Real(), 1.0);
}

TEST_F(DsFunctionsTest, HandlesFreedInAnyOrderComeBackLowestFirst)
{
    struct Case
    {
        std::vector<int> destroyed;
        std::vector<int> created; // the handles of the next creations
    };
    // Six maps take handles 0 to 5. Destroying 4, 1 and 3 must give back 1, 3 and 4, whatever the
    // order of destruction, and then go on with the new slots 6 and 7.
    const Case cases[] = {
        {{4, 1, 3}, {1, 3, 4, 6, 7}},
        {{0, 5, 2}, {0, 2, 5, 6}},
        {{5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6}},
        {{2}, {2, 6}},
    };
    for (const Case& c : cases)
    {
        // Empties the tables so that every case starts again at handle 0.
        Ds_ResetAll();
        for (int i = 0; i < 6; ++i)
            CallBuiltIn("ds_map_create");
        for (int handle : c.destroyed)
            CallBuiltIn("ds_map_destroy", {R(handle)});
        for (int expected : c.created)
            EXPECT_EQ(CallBuiltIn("ds_map_create").Real(), expected)
                << "after destroying " << c.destroyed.size();
    }
}

TEST_F(DsFunctionsTest, AMapDestroyedWithItsNestedMapsFreesAllTheirHandles)
{
    const int32_t outer = static_cast<int32_t>(CallBuiltIn("ds_map_create").Real());
    for (int i = 0; i < 3; ++i)
    {
        const double inner = CallBuiltIn("ds_map_create").Real();
        // Adding a map this way makes the outer one its owner, so destroying handle 0 below also
        // frees 1, 2 and 3.
        CallBuiltIn("ds_map_add_map", {R(outer), R(i), R(inner)});
    }
    CallBuiltIn("ds_map_create"); // handle 4 stays
    CallBuiltIn("ds_map_destroy", {R(outer)});
    // Handle 4 is still in use, so the fifth creation skips it and gets 5.
    for (int expected : {0, 1, 2, 3, 5})
        EXPECT_EQ(CallBuiltIn("ds_map_create").Real(), expected);
}

TEST_F(DsFunctionsTest, DsExistsChecksTheTableOfEachKind)
{
    CallBuiltIn("ds_list_create");
    CallBuiltIn("ds_map_create");
    struct Case
    {
        // Handle 0 exists as a list and as a map but not as a grid. Kinds 0, 7 and -1 name no
        // table and answer 0.
        double handle, kind, expected;
    } cases[] = {
        {0, DS_TYPE_LIST, 1}, {0, DS_TYPE_MAP, 1},   {0, DS_TYPE_GRID, 0}, {0, 0, 0}, {0, 7, 0},
        {0, -1, 0},           {-1, DS_TYPE_LIST, 0}, {1, DS_TYPE_LIST, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallBuiltIn("ds_exists", {R(c.handle), R(c.kind)}).Real(), c.expected)
            << c.handle << "/" << c.kind;
    }
    // Asking about a handle or kind that does not exist is a normal question and must not raise an
    // error.
    EXPECT_STREQ(Error_LastText(), "");
}

TEST_F(DsFunctionsTest, EveryKindReportsBadHandlesAndLeavesTheResultUndefined)
{
    const char* oneHandle[] = {"ds_stack_size",        "ds_queue_size",       "ds_list_size",
                               "ds_map_size",          "ds_priority_size",    "ds_stack_pop",
                               "ds_queue_head",        "ds_list_write",       "ds_map_find_first",
                               "ds_priority_find_min", "ds_grid_shuffle",     "ds_stack_destroy",
                               "ds_queue_destroy",     "ds_priority_destroy", "ds_grid_destroy",
                               "ds_list_destroy",      "ds_map_destroy"};
    for (const char* name : oneHandle)
    {
        // No structure exists yet, so 0 is as bad as a negative handle or one past the count.
        for (double handle : {-1.0, 0.0, 5.0})
        {
            HeldValue v = CallBuiltIn(name, {R(handle)});
            EXPECT_EQ(v.kind, VALUE_KIND_UNDEFINED) << name;
            EXPECT_TRUE(Missing()) << name << " " << handle;
        }
    }
    // Destroyed handles below the count: lists and maps are silent, the rest report.
    CallBuiltIn("ds_list_create");
    CallBuiltIn("ds_list_destroy", {R(0)});
    CallBuiltIn("ds_list_destroy", {R(0)});
    EXPECT_FALSE(Missing());
    // A stack destroyed twice does report, unlike the list above.
    CallBuiltIn("ds_stack_create");
    CallBuiltIn("ds_stack_destroy", {R(0)});
    CallBuiltIn("ds_stack_destroy", {R(0)});
    EXPECT_TRUE(Missing());
}

// Each kind's built-ins read their structure's handle through one
// conversion: a real outside int32's range, a destroyed or never-made slot
// and a handle of another kind report; NaN, infinities, halves towards zero
// and a text holding a number name the handle they convert to.
TEST_F(DsFunctionsTest, EveryKindReadsItsHandleAsTheWholeNumberItConvertsTo)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* prefix;
        const char* answer; // what structure 0 answers: its size, or a grid's width
        double expected;
    } kinds[] = {
        {"ds_stack", "ds_stack_size", 0},       {"ds_queue", "ds_queue_size", 0},
        {"ds_list", "ds_list_size", 0},         {"ds_map", "ds_map_size", 0},
        {"ds_priority", "ds_priority_size", 0}, {"ds_grid", "ds_grid_width", 3},
    };
    // The fraction is dropped before the lookup: 1.9 and the text "1" name slot 1, which is
    // destroyed and so reports, while 0.9999 and -0.5 name slot 0. The values around 2147483648
    // sit on both sides of the int32 limits and must not turn into a valid handle.
    const struct
    {
        HeldValue handle;
        bool names0;
    } handles[] = {
        {R(1), false},
        {R(2), false},
        {R(-1), false},
        {R(1e10), false},
        {R(-1e10), false},
        {R(2147483647.5), false},
        {R(2147483648.0), false},
        {R(-2147483648.0), false},
        {R(-2147483648.5), false},
        {R(-2147483649.0), false},
        {R(1.9), false},
        {S("1"), false},
        {R(kNaN), true},
        {R(kInf), true},
        {R(-kInf), true},
        {R(-0.0), true},
        {R(-0.5), true},
        {R(0.5), true},
        {R(0.9999), true},
        {S("0"), true},
    };
    for (const auto& kind : kinds)
    {
        Ds_ResetAll();
        const std::string prefix = kind.prefix;
        // Handle 2 exists in another kind's table only.
        const char* other = prefix == "ds_map" ? "ds_list_create" : "ds_map_create";
        for (int i = 0; i < 3; ++i)
            CallBuiltIn(other);
        // The arguments 3 and 2 matter to the grid, which becomes three wide. Destroying handle 1
        // afterwards leaves a live slot, a destroyed one and, at 2, one that was never made.
        for (int i = 0; i < 2; ++i)
            CallBuiltIn((prefix + "_create").c_str(), {R(3), R(2)});
        CallBuiltIn((prefix + "_destroy").c_str(), {R(1)});
        // The setup itself must not have reported a missing structure, or the first checks in the
        // loop would mean little.
        ASSERT_FALSE(Missing()) << prefix;
        for (size_t i = 0; i < std::size(handles); ++i)
        {
            const HeldValue answer = CallBuiltIn(kind.answer, {handles[i].handle});
            EXPECT_EQ(Missing(), !handles[i].names0) << kind.answer << ", handle case " << i;
            if (handles[i].names0)
                EXPECT_EQ(answer.Real(), kind.expected) << kind.answer << ", handle case " << i;
            else if (prefix == "ds_grid") // the grid's sizes answer 0 for a missing grid
                EXPECT_EQ(answer.Real(), 0.0) << kind.answer << ", handle case " << i;
            else
                EXPECT_EQ(answer.kind, VALUE_KIND_UNDEFINED) << kind.answer << ", handle case " << i;
        }
        // A value that is no number is an argument error.
        CallBuiltIn(kind.answer, {HeldValue(ScriptValue::Undefined())});
        // The 5 in the message is the kind number of the undefined value that was passed.
        const std::string error =
            std::string(kind.answer) + " argument 1 incorrect type (5) expecting a Number";
        EXPECT_TRUE(Reported(error.c_str())) << kind.answer;
    }
}

TEST_F(DsFunctionsTest, SetPrecisionStoresTheMagnitude)
{
    // The sign is dropped before the value reaches the global, so -0.5 is stored as 0.5.
    CallBuiltIn("ds_set_precision", {R(-0.5)});
    EXPECT_EQ(g_DsPrecision, 0.5);
}

TEST_F(DsFunctionsTest, ReleaseModeSwapsTheGridAccessors)
{
    double g = CallBuiltIn("ds_grid_create", {R(2), R(2)}).Real();
    CallBuiltIn("ds_grid_set", {R(g), R(1), R(1), R(7)});
    // Puts the release versions of get and set under the same names. The grid made earlier stays
    // usable, since only the functions behind the names change.
    DsGrid_RegisterAccessors(false);
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(1), R(1)}).Real(), 7.0);
    CallBuiltIn("ds_grid_set", {R(g), R(0), R(1), R(4)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(0), R(1)}).Real(), 4.0);
    // Out of range in release mode: no cell outside the grid is touched.
    CallBuiltIn("ds_grid_set", {R(g), R(9), R(9), R(1)});
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(9), R(9)}).kind, VALUE_KIND_UNDEFINED);
    // The release version is also silent about a grid that does not exist.
    CallBuiltIn("ds_grid_get", {R(42), R(0), R(0)});
    EXPECT_TRUE(console.lines.empty());
    EXPECT_FALSE(Missing());

    // Brings back the checking versions. Column 2 is one past the end of a grid two wide: the
    // answer is undefined as before, but now one line goes to the console.
    DsGrid_RegisterAccessors(true);
    EXPECT_EQ(CallBuiltIn("ds_grid_get", {R(g), R(2), R(0)}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_EQ(console.lines.size(), 1u);
}

TEST_F(DsFunctionsTest, QueueOperationsByHandleGoThroughTheBuiltIns)
{
    int32_t q = DsQueue_Create();
    const char* text = "payload";
    // After the count comes a pair of number and text for each entry. A null text means the number
    // is stored; otherwise the text's address is, and the number is ignored.
    DsQueue_Enqueue(q, 2, 4.0, static_cast<const char*>(nullptr), 0.0, text);
    // A count of 0 adds nothing, and handle -1 is passed over without a report.
    DsQueue_Enqueue(q, 0);
    DsQueue_Enqueue(-1, 1, 1.0, static_cast<const char*>(nullptr));
    EXPECT_EQ(DsQueue_Size(q), 2);
    EXPECT_EQ(DsQueue_Size(-1), 0);
    ScriptValue out;
    DsQueue_Dequeue(q, out);
    EXPECT_EQ(out.real, 4.0);
    DsQueue_Dequeue(q, out);
    EXPECT_EQ(out.kind, VALUE_KIND_POINTER);
    // The queue keeps the caller's pointer rather than a copy of the text, so the text must
    // outlive the entry.
    EXPECT_EQ(out.ptr, text);
    DsQueue_Clear(q);
    EXPECT_EQ(DsQueue_Size(q), 0);
    EXPECT_FALSE(Missing());
    // Any other handle without a queue is reported; -1 alone is treated as "no queue" here.
    DsQueue_Size(q + 1);
    EXPECT_TRUE(Missing());
}

TEST_F(DsFunctionsTest, MapAndListHelpersForTheRunner)
{
    int32_t m = DsMap_Create();
    DsMap_AddInt(m, "i", 3);
    DsMap_AddReal(m, "r", 1.5);
    DsMap_AddInt64(m, "big", 1LL << 40);
    DsMap_AddString(m, "s", "text");
    DsMap_AddInt(m, "i", 9); // an existing key keeps its value
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(m), S("i")}).Real(), 3.0);
    // Read through the integer payload, because the value is stored as a 64-bit integer and not as
    // a real.
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(m), S("big")}).v64, 1LL << 40);
    EXPECT_EQ(CallBuiltIn("ds_map_find_value", {R(m), S("s")}).Text(), "text");
    EXPECT_TRUE(DsMap_PutReal(m, "p", 2));
    // The answer tells whether the key was new, so a second put under "p" is false, as is a put
    // into a map that does not exist.
    EXPECT_FALSE(DsMap_PutReal(m, "p", 3));
    EXPECT_TRUE(DsMap_PutString(m, "q", "v"));
    EXPECT_FALSE(DsMap_PutString(99, "q", "v"));

    // The map takes over this list, and the list made next takes over the nested map. Clearing a
    // holder must then destroy what it holds, which the two Ds_Exists checks confirm.
    int32_t inner = DsList_Create();
    DsMap_AddList(m, "l", inner);
    int32_t list = DsList_Create();
    int32_t nested = DsMap_Create();
    DsList_AddMap(list, nested);
    DsList_AddInt64(list, 5);
    EXPECT_EQ(CallBuiltIn("ds_list_size", {R(list)}).Real(), 2.0);
    EXPECT_FALSE(Missing());
    DsList_Clear(list);
    EXPECT_FALSE(Ds_Exists(nested, DS_TYPE_MAP));
    DsMap_Clear(m);
    EXPECT_FALSE(Ds_Exists(inner, DS_TYPE_LIST));
    DsMap_Destroy(m);
    DsMap_Destroy(m); // already destroyed, below the count: silent
    EXPECT_FALSE(Missing());
    // Adding to a destroyed map is reported, although destroying it twice was not.
    DsMap_AddInt(m, "x", 1);
    EXPECT_TRUE(Missing());
    // Starts at a value the call cannot leave for one grid, so the check proves the count was
    // written.
    int32_t count = -1;
    CallBuiltIn("ds_grid_create", {R(2), R(2)});
    EXPECT_NE(DsGrid_GetTable(&count), nullptr);
    EXPECT_EQ(count, 1);
}

// Counts its own deletions, so a test can tell a lost object (0) from one deleted twice (2). The
// counter must outlive the object, because the destructor writes to it.
struct CountedObject : ScriptOwnedObject
{
    explicit CountedObject(int* deletions) : deletions_(deletions) {}
    ~CountedObject() override { ++*deletions_; }
    int* deletions_;
};

// What a structure hands a script is the full assignment's copy with the
// structure's marks cleared, whatever it stores and whatever the answer
// held: the in-place copy of bits a fresh answer takes must agree with it
// on the payload, the flags (never the owned mark), the kind and the text's
// and the array's references, and an owned pointer stays its holder's.
TEST_F(DsFunctionsTest, ACopyOutIsTheFullAssignmentWithTheStructuresMarksCleared)
{
    // A mark that a structure keeps in the same word as the value's kind; a script must not see
    // it.
    constexpr uint32_t kNestedMark = 0x80000000u;
    int deletions = 0;
    // Replaces the flags as a whole but adds the marks to the kind, so the kind itself stays
    // readable under the mask.
    const auto withMarks = [](ScriptValue v, uint32_t flags, uint32_t marks)
    {
        v.flags = flags;
        v.kind |= marks;
        return v;
    };
    ScriptValue array;
    array.MakeRealArray({1, 2});
    // Made in place: an initializer list's copies would drop the owned
    // mark and keep references no one lets go of.
    ScriptValue stored[] = {
        ScriptValue::Real(2.5),
        withMarks(ScriptValue::Real(-0.0), VALUE_FLAGS_NEW_VARIABLE | VALUE_FLAG_OWNED, kNestedMark),
        ScriptValue::Int32(-7),
        ScriptValue::Int64(int64_t{1} << 40),
        ScriptValue::Bool(true),
        ScriptValue::Undefined(),
        ScriptValue::Null(),
        ScriptValue::Pointer(&deletions),
        ScriptValue::OwnedPointer(new CountedObject(&deletions)),
        withMarks(ScriptValue::String("text"), VALUE_FLAGS_NEW_VARIABLE, kNestedMark),
        ScriptValue::String("plain"),
        withMarks(array, 0, kNestedMark),
    };
    // The answer's earlier contents matter because a string must be released before it is
    // overwritten, while a plain pointer must be left alone.
    ScriptValue befores[] = {ScriptValue::Undefined(), ScriptValue::Real(1), ScriptValue::String("old"),
                             ScriptValue::Pointer(&deletions)};
    for (const ScriptValue& value : stored)
    {
        for (const ScriptValue& before : befores)
        {
            SCOPED_TRACE(std::to_string(value.kind) + " over " + std::to_string(before.kind));
            // The reference result: an ordinary assignment over the same earlier contents, with
            // the marks masked off afterwards.
            ScriptValue expected = before;
            expected = value;
            expected.kind &= VALUE_KIND_MASK;
            ScriptValue answer = before;
            Ds_CopyOut(answer, value);
            // Compares the payload as raw bits. Compared as reals, -0.0 and 0.0 would be equal and
            // a lost sign would pass.
            EXPECT_EQ(answer.v64, expected.v64);
            EXPECT_EQ(answer.flags, expected.flags);
            EXPECT_EQ(answer.kind, expected.kind);
            // Holds for the owned pointer too: the copy carries the address but not the duty to
            // delete it.
            EXPECT_EQ(answer.flags & VALUE_FLAG_OWNED, 0u);
            // The holder's, the expected copy's and the answer's (and the
            // array's first holder's).
            if (value.Kind() == VALUE_KIND_STRING)
            {
                EXPECT_EQ(value.str->refCount, 3);
            }
            if (value.Kind() == VALUE_KIND_ARRAY)
            {
                EXPECT_EQ(value.arr->refCount, 4);
            }
            // Gives back both copies' references, so that the counts above are the same for each
            // of the four earlier contents.
            answer.Free();
            expected.Free();
        }
    }
    // The owned object was copied and freed repeatedly by now, and none of those copies may have
    // deleted it.
    EXPECT_EQ(deletions, 0);
    for (ScriptValue& value : stored)
        value.Free();
    for (ScriptValue& value : befores)
        value.Free();
    array.Free();
    // The stored value was the owner, so freeing it deletes the object, exactly once. The unowned
    // pointers to the counter delete nothing.
    EXPECT_EQ(deletions, 1);
}

// An answer that owns an object lets it go once when a copy takes its place.
TEST_F(DsFunctionsTest, ACopyOutOverAnOwnedPointerDeletesItsObjectOnce)
{
    int deletions = 0;
    ScriptValue answer = ScriptValue::OwnedPointer(new CountedObject(&deletions));
    // The old object has to be released before the new payload overwrites its address, or nothing
    // could reach it any more.
    Ds_CopyOut(answer, ScriptValue::Real(2.5));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(answer.kind, VALUE_KIND_REAL);
    EXPECT_EQ(answer.real, 2.5);
    // The owned mark must go with the object; left on a real, it would describe something that is
    // no longer there.
    EXPECT_EQ(answer.flags & VALUE_FLAG_OWNED, 0u);
}

} // namespace
