/*
 * Runs the script list from loading to execution. A provider hands over a table of compiled
 * functions, a container chunk names the slots that refer to it, and the tests then look scripts
 * up, execute them and access the current arguments. The fixture sets the provider before loading
 * the compiled code, and loads the chunk before preparing the scripts. What a script received
 * comes back through the g_seen globals, which the recording function fills.
 */
#include "core/Script.h"

#include "CodeTestSupport.h"
#include "core/CompiledUnit.h"
#include "support/BuiltInCall.h"

namespace
{

using codetest::CodeTest;

// SetUp does not reset these, so a test has to run the recording script before it reads them.
int g_seenArgc = -1;
int g_seenArgumentCount = -1;
std::vector<double> g_seenArgs;

// Reads every argument as a real and answers ten times argc, so a result of 150 shows both that 15
// arguments arrived and that the result travelled back.
ScriptValue* qbl_Script_record(CInstance*, CInstance*, ScriptValue& result, int argc, ScriptValue** args)
{
    g_seenArgc = argc;
    g_seenArgumentCount = g_ArgumentCount;
    g_seenArgs.clear();
    for (int k = 0; k < argc; ++k)
        g_seenArgs.push_back(args[k]->real);
    result.SetReal(argc * 10);
    return &result;
}

// Leaves result as the caller prepared it, which exposes the default a script without a return
// answers.
ScriptValue* qbl_Script_silent(CInstance*, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    return &result;
}

// The chunk refers to these entries by position: slot "record" uses entry 0 and slot "draw_self"
// entry 1.
CodeTableEntry g_Table[] = {
    {"qbl_Script_record", nullptr, qbl_Script_record},
    {"qbl_Script_silent", nullptr, qbl_Script_silent},
};

void Provide(CompiledCodeLink* link)
{
    // Has to equal the number of entries in g_Table.
    link->codeCount = 2;
    link->codeTable = g_Table;
}

void F_Noop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

class ScriptTest : public CodeTest
{
  protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        CompiledCode_SetProvider(Provide);
        CompiledCode_Load();
        // Slots: 0 record, 1 empty, 2 silent (named like a built-in).
        chunk = c.ScriptChunk({{"record", 0}, {nullptr, 0}, {"draw_self", 1}});
        ASSERT_TRUE(Script_Load(c.Chunk(chunk)));
        ASSERT_TRUE(Script_Prepare());
        Function_Add("draw_self", F_Noop, 0, 0);
        InitFunctions_Script();
    }
    // A member, not a local of SetUp, so the container stays alive through the test body.
    codetest::ContainerBuilder c;
    size_t chunk = 0;
};

TEST_F(ScriptTest, ListNamesAndLookups)
{
    // The empty slot 1 counts too, so a number below Script_Number() need not be an existing
    // script.
    EXPECT_EQ(Script_Number(), 3);
    EXPECT_TRUE(Script_Exists(0));
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_FALSE(Script_Exists(3));
    EXPECT_STREQ(Script_GetName(0), "record");
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    EXPECT_STREQ(Script_GetName(-1), "<undefined>");
    EXPECT_EQ(Script_Find("record"), 0);
    EXPECT_EQ(Script_Find("Record"), -1);
    EXPECT_EQ(Script_Find(""), -1); // never an empty slot
    ASSERT_NE(Script_Data(0), nullptr);
    EXPECT_STREQ(Script_Data(0)->name, "record");
    EXPECT_EQ(Script_Data(1), nullptr);
    EXPECT_EQ(Script_Data(3), nullptr);
    EXPECT_EQ(Script_Data(-1), nullptr);
    // A script named like a built-in wins the lookup.
    int index = -1;
    ASSERT_TRUE(Function_Find("draw_self", &index));
    // Scripts share the index space of functions: slot 2 is found at the script base plus 2.
    EXPECT_EQ(index, kFunctionIndexScriptBase + 2);
}

TEST_F(ScriptTest, ScriptBuiltIns)
{
    EXPECT_DOUBLE_EQ(CallBuiltIn("script_exists", {0}).real, 1);
    EXPECT_DOUBLE_EQ(CallBuiltIn("script_exists", {1}).real, 0);
    EXPECT_STREQ(CallBuiltIn("script_get_name", {2}).GetText(), "draw_self");
    EXPECT_STREQ(CallBuiltIn("script_get_text", {0}).GetText(), "");
    // Slot 7 does not exist and gives a string with null text, while the existing slot 0 gives an
    // empty text.
    HeldValue none = CallBuiltIn("script_get_text", {7});
    EXPECT_EQ(none.Kind(), VALUE_KIND_STRING);
    EXPECT_EQ(none.GetText(), nullptr);
}

TEST_F(ScriptTest, ScriptExecutePassesAtMostFifteenArguments)
{
    // The first value is the script index. Of the 19 that follow, 1 to 19, only 1 to 15 are passed
    // on, so the last one seen is 15.
    std::vector<HeldValue> args{0};
    for (int k = 1; k < 20; ++k)
        args.push_back(k);
    HeldValue result = CallBuiltIn("script_execute", args);
    EXPECT_EQ(g_seenArgc, 15);
    EXPECT_EQ(g_seenArgumentCount, 15);
    EXPECT_DOUBLE_EQ(g_seenArgs.back(), 15);
    EXPECT_DOUBLE_EQ(result.real, 150);

    // The index converts like any int32 argument: 3.7 is not a script, 0.9 runs script 0.
    result = CallBuiltIn("script_execute", {0.9, 5});
    EXPECT_EQ(g_seenArgc, 1);
    EXPECT_EQ(g_ArgumentCount, 0); // restored

    // A script without a return answers real 0.
    result = CallBuiltIn("script_execute", {2});
    EXPECT_EQ(result.Kind(), VALUE_KIND_REAL);
    EXPECT_DOUBLE_EQ(result.real, 0);
}

TEST_F(ScriptTest, ScriptExecuteOfAMissingScriptReportsAndLeavesTheResult)
{
    // 1 is the empty slot; the others miss slots 0 to 2, and 3.7 does so whether it becomes 3 or
    // 4.
    for (double bad : {1.0, -1.0, 3.7, 99.0})
    {
        // Clears the text of the previous round, so the message found below comes from this call.
        Error_ResetState();
        HeldValue result = CallBuiltIn("script_execute", {bad});
        // Real 0 is the answer only of a script that was found; here the result stays undefined.
        EXPECT_EQ(result.Kind(), VALUE_KIND_UNDEFINED);
        EXPECT_NE(std::string(Error_LastText()).find("Trying to execute non-existing script."),
                  std::string::npos);
    }
    EXPECT_TRUE(codetest::ExitCodes().empty());
}

TEST_F(ScriptTest, ScriptExecuteConsumesTheArguments)
{
    ScriptValue values[2] = {ScriptValue::Real(1), ScriptValue::String("two")};
    ScriptArgs args{2, values};
    ScriptValue result = ScriptValue::Real(0);
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 2, &result, &args));
    // The call empties the values it was given, so the caller has nothing left to release and
    // cannot use them again.
    EXPECT_EQ(values[0].Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(values[1].Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_FALSE(Script_Execute(1, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_FALSE(Script_Execute(-4, nullptr, nullptr, 0, &result, nullptr));
}

TEST_F(ScriptTest, ArgumentAccessPastTheCountIsHarmless)
{
    ScriptValue values[2] = {ScriptValue::Real(1), ScriptValue::Real(2)};
    // Stands in for a running script by setting the globals that the argument functions read.
    g_ArgumentValues = values;
    g_ArgumentCount = 2;
    ScriptValue out;
    Script_ReadArgument(1, ARRAY_INDEX_NONE, &out);
    EXPECT_DOUBLE_EQ(out.real, 2);
    Script_ReadArgument(2, ARRAY_INDEX_NONE, &out);
    // out still held 2 from the read before, so a read past the count overwrites it instead of
    // leaving it stale.
    EXPECT_EQ(out.Kind(), VALUE_KIND_UNDEFINED);
    ScriptValue in = ScriptValue::Real(9);
    Script_WriteArgument(0, ARRAY_INDEX_NONE, &in);
    Script_WriteArgument(5, ARRAY_INDEX_NONE, &in); // ignored
    EXPECT_DOUBLE_EQ(values[0].real, 9);
    // values is a local array, so its address must not stay in the global after the test.
    g_ArgumentValues = nullptr;
    g_ArgumentCount = 0;
}

TEST_F(ScriptTest, MalformedChunksAreRefusedAndKeepTheList)
{
    codetest::ContainerBuilder bad;
    size_t at = bad.U32(5); // five offsets announced, none stored
    EXPECT_FALSE(Script_Load(bad.Chunk(at)));
    codetest::ContainerBuilder dangling;
    size_t chunk2 = dangling.U32(1);
    dangling.U32(4000); // a record outside the container
    EXPECT_FALSE(Script_Load(dangling.Chunk(chunk2)));
    // Neither refused chunk replaced the list: the three slots from SetUp are still there.
    EXPECT_EQ(Script_Number(), 3);
    EXPECT_NE(Script_Data(2), nullptr);
    // Cleared, the list has no script left to look up.
    Script_Clear();
    EXPECT_EQ(Script_Number(), 0);
    EXPECT_EQ(Script_Data(0), nullptr);
}

} // namespace
