/*
 * Exercises the table of built-in functions: adding records, growing, finding them by name,
 * replacing a routine and calling by index. The tests register two small routines, and Sum notes
 * its calls in globals that the tests read afterwards. Records are numbered in the order they are
 * added, and the tests rely on starting with an empty table. A name may also resolve to an index
 * outside the table, for an extension function or the interpreter's own script_execute, depending
 * on the installed hooks and on g_UseCompiledCode.
 */
#include "core/BuiltInFunction.h"

#include <cstring>

#include "CodeTestSupport.h"
#include "core/ScriptValue.h"
#include "runner/CoreHooks.h"

namespace
{

using codetest::CodeTest;

// These outlive a single test, so a test that counts calls sets g_calls to 0 first.
int g_calls = 0;
int g_lastArgc = -1;
ScriptValue g_lastResultOnEntry;

// Adds the real fields without looking at the kinds, so the arguments must be real numbers. With
// no arguments it leaves the result alone, which lets a test see what the caller put there.
void Sum(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ++g_calls;
    g_lastArgc = argc;
    g_lastResultOnEntry = result;
    double total = 0;
    for (int k = 0; k < argc; ++k)
        total += args[k].real;
    if (argc > 0) result.SetReal(total);
}

// Serves as a second routine that the tests tell from Sum by its address.
void Other(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
}

class BuiltInFunctionTest : public CodeTest
{
};

// The first 500 records fill the first step, and the 501st, f500, brings the second. 2240 records
// need five steps, 5 x 500 = 2500. By then the table has grown three more times since f500 was
// added, and f500 must still be at 500 with its own fields.
TEST_F(BuiltInFunctionTest, CapacityGrowsInStepsOf500WithoutMovingIndices)
{
    for (int i = 0; i < 500; ++i)
        Function_Add(("f" + std::to_string(i)).c_str(), Sum, 1, 0);
    EXPECT_EQ(Function_Capacity(), 500);
    Function_Add("f500", Other, 2, 1);
    EXPECT_EQ(Function_Capacity(), 1000);
    for (int i = 501; i < 2240; ++i)
        Function_Add(("f" + std::to_string(i)).c_str(), Sum, 1, 0);
    EXPECT_EQ(Function_Count(), 2240);
    EXPECT_EQ(Function_Capacity(), 2500);

    int index = -1;
    ASSERT_TRUE(Function_Find("f500", &index));
    EXPECT_EQ(index, 500);
    BuiltInFunction* record = nullptr;
    BuiltInRoutine routine = nullptr;
    int argumentCount = 0, flag = 0;
    Function_GetByIndex(500, &record, &routine, &argumentCount, &flag);
    EXPECT_STREQ(record->name, "f500");
    EXPECT_EQ(routine, &Other);
    EXPECT_EQ(argumentCount, 2);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(record->reserved, -1);
    // The records are found where the last growth moved them, and none past them.
    EXPECT_STREQ(Function_Record(2239)->name, "f2239");
    EXPECT_EQ(Function_Record(2240), nullptr);

    Function_Free();
    EXPECT_EQ(Function_Count(), 0);
    EXPECT_EQ(Function_Capacity(), 0);
    EXPECT_EQ(Function_Record(0), nullptr);
}

TEST_F(BuiltInFunctionTest, GetByIndexOutsideTheTableLeavesOutputsUntouched)
{
    Function_Add("only", Sum, 1, 0);
    // With one record, 1 is the first index past the end. The values 77 and 88 are there to show
    // that a failed lookup writes nothing.
    for (int bad : {-1, 1, 100000})
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 77, flag = 88;
        Function_GetByIndex(bad, &record, &routine, &argumentCount, &flag);
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(argumentCount, 77);
        EXPECT_EQ(flag, 88);
    }
}

TEST_F(BuiltInFunctionTest, DuplicateNamesResolveToTheFirstRecord)
{
    Function_Add("twice", Sum, 1, 0);
    Function_Add("twice", Sum, 1, 0);
    int index = -1;
    ASSERT_TRUE(Function_Find("twice", &index));
    EXPECT_EQ(index, 0);
    // Replace stops at the first match just as Find does, so record 0 gets the new routine and
    // record 1 keeps Sum.
    Function_Replace("twice", Other);
    BuiltInFunction* record = nullptr;
    BuiltInRoutine first = nullptr, second = nullptr;
    int a = 0, f = 0;
    Function_GetByIndex(0, &record, &first, &a, &f);
    Function_GetByIndex(1, &record, &second, &a, &f);
    EXPECT_EQ(first, &Other);
    EXPECT_EQ(second, &Sum);
    Function_Replace("absent", Other); // nothing happens
    EXPECT_EQ(Function_Count(), 2);
}

TEST_F(BuiltInFunctionTest, FindIsExactAndRejectsEmptyNames)
{
    Function_Add("draw_sprite", Sum, 4, 0);
    // Starts at 5 so that the -1 after the failed search is seen to be written by Find.
    int index = 5;
    EXPECT_FALSE(Function_Find("", &index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(Function_Find(nullptr, &index));
    EXPECT_FALSE(Function_Find("Draw_Sprite", &index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(Function_Find("draw", &index));
}

TEST_F(BuiltInFunctionTest, ScriptExecuteIsABuiltInOnlyWithCompiledCode)
{
    Function_Add("first", Sum, 1, 0);
    Function_Add("script_execute", Sum, -1, 0);
    int index = -1;
    ASSERT_TRUE(Function_Find("script_execute", &index));
    EXPECT_EQ(index, 1);
    // The record added above is still at index 1, but without compiled code the name leads to the
    // interpreter's own index instead.
    g_UseCompiledCode = false;
    ASSERT_TRUE(Function_Find("script_execute", &index));
    EXPECT_EQ(index, kFunctionIndexScriptExecute);
}

// Extension functions come after scripts and before the interpreter's
// script_execute and the built-ins; with no lookup installed there are none.
TEST_F(BuiltInFunctionTest, ExtensionFunctionsComeBeforeScriptExecuteAndBuiltIns)
{
    Function_Add("shared", Sum, 1, 0);
    Function_Add("script_execute", Sum, -1, 0);
    g_UseCompiledCode = false;
    Function_SetHooks({});
    int index = -1;
    ASSERT_TRUE(Function_Find("shared", &index));
    EXPECT_EQ(index, 0);
    // Stands in for an extension lookup: it knows two names, both as number 7, and answers -1 for
    // the rest. The two names are also in the built-in table, so the result shows which is asked
    // first.
    Function_SetHooks({[](const char* name) {
        return std::strcmp(name, "shared") == 0 || std::strcmp(name, "script_execute") == 0 ? 7 : -1;
    }});
    for (const char* name : {"shared", "script_execute"})
    {
        ASSERT_TRUE(Function_Find(name, &index)) << name;
        EXPECT_EQ(index, kFunctionIndexExtensionBase + 7) << name;
    }
    EXPECT_FALSE(Function_Find("absent", &index));
    // The hooks are global. Left as they are, the lambda would go on answering for "shared" and
    // "script_execute" in later tests.
    Runner_InstallHooks();
}

TEST_F(BuiltInFunctionTest, CallByIndexPassesBorrowedArgumentsAndAnUndefinedResult)
{
    Function_Add("sum", Sum, -1, 0);
    ScriptValue a = ScriptValue::Real(2), b = ScriptValue::Real(40);
    ScriptValue* args[] = {&a, &b};
    // Starts as a string so that the call has something to clear: the routine must find the result
    // undefined, not "old".
    ScriptValue result = ScriptValue::String("old");
    g_calls = 0;
    ScriptValue* answered = Function_CallByIndex(nullptr, nullptr, result, 2, 0, args);
    EXPECT_EQ(answered, &result);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastResultOnEntry.Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_DOUBLE_EQ(result.real, 42);
    EXPECT_STREQ(g_CurrentFunction->name, "sum");

    // No arguments: the routine finds the result undefined and leaves it so.
    Function_CallByIndex(nullptr, nullptr, result, 0, 0, nullptr);
    EXPECT_EQ(g_lastArgc, 0);
    EXPECT_EQ(result.Kind(), VALUE_KIND_UNDEFINED);

    // An index that names no built-in calls nothing.
    g_calls = 0;
    // With one record added, 1 is just past the table. The script base is a valid index of another
    // kind, which must not reach a built-in through this call either.
    for (int bad : {-1, 1, kFunctionIndexScriptBase})
    {
        Function_CallByIndex(nullptr, nullptr, result, 0, bad, nullptr);
    }
    EXPECT_EQ(g_calls, 0);
    // Sum copied the result it was given into this global, so it is released here and not left to
    // a later test.
    g_lastResultOnEntry.Free();
}

// A built-in can be traced to the table call that registered it; records
// added one by one, and indices outside the table, have no site.
TEST_F(BuiltInFunctionTest, TableRowsRememberTheCallThatRegisteredThem)
{
    static constexpr FunctionTableEntry kRows[] = {
        {"site_sum", Sum, -1, 0},
        {"site_other", Other, 0, 1},
    };
    Function_Add("lone", Other, 0, 0);
    // Counts on the AddTable call standing on the very next line. Anything put between the two,
    // even a comment, makes the expected line wrong.
    const uint32_t callLine = __LINE__ + 1;
    Function_AddTable(kRows);
    ASSERT_EQ(3, Function_Count());
    // The table's rows took indices 1 and 2, after "lone" at 0. Both report the line of the one
    // call, not a line of their own in the table.
    for (int index : {1, 2})
    {
        const FunctionTableSite site = Function_GetSite(index);
        EXPECT_STREQ(__FILE__, site.file);
        EXPECT_EQ(callLine, site.line);
    }
    EXPECT_EQ(0u, Function_GetSite(0).line);
    EXPECT_EQ(0u, Function_GetSite(-1).line);
    EXPECT_EQ(0u, Function_GetSite(3).line);
    Function_Free();
    EXPECT_EQ(0u, Function_GetSite(1).line);
}

} // namespace
