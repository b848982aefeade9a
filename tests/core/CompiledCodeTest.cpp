/*
 * Runs a small hand-written game through the compiled-code path: a provider fills a link with
 * tables, the link step turns names into ids and indices, and the units then reach slots, scripts
 * and built-ins through the helpers. The fixture repeats this chain before each test, since
 * linking looks names up among the functions, variables and scripts registered so far. The units
 * report back through instance slots, a global slot and a log of the call stacks seen while they
 * ran.
 */
#include "core/CompiledCode.h"

#include "CodeTestSupport.h"
#include "core/CompiledUnit.h"
#include "core/WithIterator.h"

namespace
{

using codetest::CodeTest;
using codetest::World;

// ---- a small game, written the way the game's units are ----

enum InstanceSlotNumber
{
    // These numbers index g_InstanceSlotNames, so both must keep the same order; the last
    // enumerator is the count, here 2.
    kSlotFuel,
    kSlotSeen,
    kInstanceSlots
};
// One global slot against two instance slots: the counts differ, so the test can tell which one
// the global object takes.
enum GlobalSlotNumber
{
    kGlobalScore,
    kGlobalSlots
};

// The link step overwrites the second field: x is found among the built-in variables, while fuel
// is not and gets kUserVariableBase.
VariableNameRecord g_VarX{"x", 0};
VariableNameRecord g_VarFuel{"fuel", 0};
// The closing null ends the list; ProvideLink passes no length for the variable and function
// names.
VariableNameRecord* g_VariableNames[] = {&g_VarX, &g_VarFuel, nullptr};

FunctionNameRecord g_FnMax{"max", 0};
// Nothing registers this name, so linking stores -1 and a call through the record yields
// undefined.
FunctionNameRecord g_FnMissing{"no_such_function", 0};
FunctionNameRecord* g_FunctionNames[] = {&g_FnMax, &g_FnMissing, nullptr};

const char* const g_GlobalSlotNames[] = {"score"};
const char* const g_InstanceSlotNames[] = {"fuel", "seen"};

// Grows by one stack per call of refuel and outlives a test, so SetUp has to clear it.
std::vector<std::vector<std::string>> g_StacksSeen;

std::vector<std::string> StackNow()
{
    // Walks from the innermost frame outwards, so a callee comes before its caller, each with the
    // line its frame last set.
    std::vector<std::string> names;
    for (CallFrame* frame = g_CallFrameTop; frame != nullptr; frame = frame->next)
        names.push_back(std::string(frame->name) + ":" + std::to_string(frame->line));
    return names;
}

// script refuel(amount): fuel = max(fuel + amount, 0); return fuel
ScriptValue* qbl_Script_refuel(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                               ScriptValue** args)
{
    CallFrameScope frame("qbl_Script_refuel", 1);
    // A reference to the slot itself, so the result of max lands straight in the instance. With
    // fuel -5 and amount 1, sum is -4 and max(-4, 0) stores 0.
    ScriptValue& fuel = InstanceSlot(self, kSlotFuel);
    UnitValue sum = fuel + Argument(argc, args, 0);
    frame.Line(2);
    CallBuiltIn(g_FnMax, self, other, fuel, sum, 0.0);
    g_StacksSeen.push_back(StackNow());
    frame.Line(3);
    result = fuel;
    return &result;
}

// script noReturn(): does nothing and returns nothing
ScriptValue* qbl_Script_noReturn(CInstance*, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    CallFrameScope frame("qbl_Script_noReturn", 1);
    // The result is handed back untouched, so the caller sees whatever value was preset before the
    // call.
    return &result;
}

// oLander Step: with (oRock) seen = true; global.score += refuel(1)
void qbl_Object_oLander_Step_0(CInstance* self, CInstance* other)
{
    CallFrameScope frame("qbl_Object_oLander_Step_0", 1);
    // The body names self, captured by reference, and WithInstances points it at each oRock in
    // turn. Afterwards self is the lander again, so the script call below changes the lander's
    // fuel.
    WithInstances(self, other, 1, [&] { InstanceSlot(self, kSlotSeen) = ScriptValue::Real(1); });
    frame.Line(2);
    UnitValue gained;
    CallScript(0, self, other, gained, 1.0);
    GlobalSlot(kGlobalScore) += gained;
}

// The position of a row is its code index. Event units fill the middle field and script units the
// last; codeCount in ProvideLink must match the number of rows.
CodeTableEntry g_CodeTable[] = {
    {"qbl_Script_refuel", nullptr, qbl_Script_refuel},
    {"qbl_Script_noReturn", nullptr, qbl_Script_noReturn},
    {"qbl_Object_oLander_Step_0", qbl_Object_oLander_Step_0, nullptr},
};

void ProvideLink(CompiledCodeLink* link)
{
    link->globalSlotCount = kGlobalSlots;
    link->instanceSlotCount = kInstanceSlots;
    link->codeCount = 3;
    link->variableNames = g_VariableNames;
    link->functionNames = g_FunctionNames;
    link->codeTable = g_CodeTable;
    link->globalSlotNames = g_GlobalSlotNames;
    link->instanceSlotNames = g_InstanceSlotNames;
}

// Built-ins get their arguments as one array of values, not as an array of pointers like scripts.
// args[0] is read unconditionally, so at least one argument is required.
void F_Max(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    double best = args[0].real;
    for (int k = 1; k < argc; ++k)
        best = std::max(best, args[k].real);
    result.SetReal(best);
}

class CompiledCodeTest : public CodeTest
{
  protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        g_StacksSeen.clear();
        Variable_BuiltIn_Add("x", codetest::GetZero, nullptr);
        // min takes index 0, so max gets 1, a value the record does not start with.
        Function_Add("min", F_Max, -1, 0);
        Function_Add("max", F_Max, -1, 0);
        CompiledCode_SetProvider(ProvideLink);
        CompiledCodeLink* link = CompiledCode_Load();
        CompiledCode_ApplySlotCounts(link);
        Variable_CreateGlobalObject();
        LoadScripts();
        // Linking comes after the scripts and built-ins are in place, because function names are
        // looked up in both.
        CompiledCode_LinkStep(link);
        ASSERT_TRUE(Script_Prepare());
    }
    // The SCPT chunk of the two scripts.
    void LoadScripts()
    {
        // The number beside each script is its code index: refuel uses row 0 of g_CodeTable and
        // noReturn row 1.
        const size_t chunk = container.ScriptChunk({{"refuel", 0}, {"noReturn", 1}});
        ASSERT_TRUE(Script_Load(container.Chunk(chunk)));
    }
    codetest::ContainerBuilder container;
};

TEST_F(CompiledCodeTest, LinkStepFillsIdsIndicesAndSlotCounts)
{
    EXPECT_EQ(g_UserVariables.globalSlotCount, kGlobalSlots);
    EXPECT_EQ(g_UserVariables.instanceSlotCount, kInstanceSlots);
    EXPECT_EQ(g_GlobalObject->slotCount, kInstanceSlots); // the larger of the two
    EXPECT_EQ(g_VarX.id, 0);
    EXPECT_EQ(g_VarFuel.id, kUserVariableBase);
    EXPECT_EQ(g_FnMax.index, 1);
    EXPECT_EQ(g_FnMissing.index, -1);
    // The compiled slots are reachable by name.
    EXPECT_EQ(Variable_InstanceSlotByName("seen"), kSlotSeen);
    EXPECT_EQ(Variable_GlobalSlotByName("score"), kGlobalScore);
    EXPECT_EQ(CompiledCode_Entry(2)->eventUnit, &qbl_Object_oLander_Step_0);
    // Three rows give indices 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(CompiledCode_Entry(3), nullptr);
}

// The name refuel now exists both as a script and as a built-in. Linking again with a list of just
// that name must give the script's index.
TEST_F(CompiledCodeTest, LinkStepResolvesScriptsBeforeBuiltIns)
{
    Function_Add("refuel", F_Max, -1, 0);
    FunctionNameRecord refuel{"refuel", 0};
    FunctionNameRecord* names[] = {&refuel, nullptr};
    g_CompiledCodeLink->functionNames = names;
    CompiledCode_LinkStep(g_CompiledCodeLink);
    EXPECT_EQ(refuel.index, kFunctionIndexScriptBase + 0);
}

TEST_F(CompiledCodeTest, SampleUnitsRunWithFramesAndLeaveNoneBehind)
{
    World world;
    world.Object(0, "oLander");
    world.Object(1, "oRock");
    CInstance* lander = world.Spawn(100001, 0);
    CInstance* rock = world.Spawn(100002, 1);
    InstanceSlot(lander, kSlotFuel) = ScriptValue::Real(-5);
    GlobalSlot(kGlobalScore) = ScriptValue::Real(10);

    // Code index 2 is the Step row of g_CodeTable, and the new code object takes its name from
    // there.
    CCode* step = Code_GetByIndex(Code_Add(2, 0));
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->name, "qbl_Object_oLander_Step_0");
    EXPECT_TRUE(Code_Execute(lander, nullptr, step, nullptr, false));

    EXPECT_DOUBLE_EQ(InstanceSlot(rock, kSlotSeen).real, 1);
    // A slot never written reads as unset, not 0, which shows that the with body ran for the rock
    // and not for the lander.
    EXPECT_EQ(InstanceSlot(lander, kSlotSeen).Kind(), VALUE_KIND_UNSET);
    EXPECT_DOUBLE_EQ(InstanceSlot(lander, kSlotFuel).real, 0); // max(-5 + 1, 0)
    EXPECT_DOUBLE_EQ(GlobalSlot(kGlobalScore).real, 10);
    // The second run starts from fuel 0: max(0 + 1, 0) stores 1, and the returned 1 takes the
    // score from 10 to 11.
    Code_Execute(lander, nullptr, step, nullptr, false);
    EXPECT_DOUBLE_EQ(InstanceSlot(lander, kSlotFuel).real, 1);
    EXPECT_DOUBLE_EQ(GlobalSlot(kGlobalScore).real, 11);
    ASSERT_EQ(g_StacksSeen.size(), 2u);
    EXPECT_EQ(g_StacksSeen[0],
              (std::vector<std::string>{"qbl_Script_refuel:2", "qbl_Object_oLander_Step_0:2"}));
    EXPECT_EQ(g_CallFrameTop, nullptr);
}

TEST_F(CompiledCodeTest, FramesArePoppedOnEveryWayOut)
{
    try
    {
        CallFrameScope outer("qbl_outer", 1);
        CallFrameScope inner("qbl_inner", 4);
        EXPECT_EQ(g_CallFrameTop->next, &outer.Frame());
        // Unwinding destroys inner before outer, so the frames come off in reverse order and the
        // top ends up null.
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(g_CallFrameTop, nullptr);
}

TEST_F(CompiledCodeTest, ScriptCallsByIndexPresetTheResultAndCheckTheIndex)
{
    // Starting from a string makes the preset visible: noReturn writes nothing, so the real 0 can
    // only come from the call itself.
    ScriptValue result = ScriptValue::String("caller's");
    Script_CallByIndex(nullptr, nullptr, result, 0, 1, nullptr);
    EXPECT_EQ(result.Kind(), VALUE_KIND_REAL);
    EXPECT_DOUBLE_EQ(result.real, 0);

    // With two scripts loaded, 2 is the first index past the end. The error state is reset each
    // round so that the text checked belongs to this index.
    for (int bad : {-1, 2, 1000})
    {
        Error_ResetState();
        result.SetString("x");
        Script_CallByIndex(nullptr, nullptr, result, 0, bad, nullptr);
        EXPECT_EQ(result.Kind(), VALUE_KIND_REAL);
        EXPECT_NE(std::string(Error_LastText()).find("Trying to execute non-existing script."),
                  std::string::npos);
    }
    EXPECT_TRUE(codetest::ExitCodes().empty()); // not fatal
}

TEST_F(CompiledCodeTest, UnitHelpersNeverIndexPastTheirArrays)
{
    World world;
    CInstance* self = world.Spawn(100001, 0);
    // Valid slots are 0 and 1. A write to slot 2 must not be kept, so the read that follows still
    // gives undefined.
    InstanceSlot(self, kInstanceSlots) = ScriptValue::Real(1); // dropped
    EXPECT_EQ(InstanceSlot(self, kInstanceSlots).Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(InstanceSlot(self, -1).Kind(), VALUE_KIND_UNDEFINED);
    ScriptValue one = ScriptValue::Real(1);
    ScriptValue* args[] = {&one};
    EXPECT_DOUBLE_EQ(Argument(1, args, 0).real, 1);
    EXPECT_EQ(Argument(1, args, 1).Kind(), VALUE_KIND_UNDEFINED);
    ScriptValue result = ScriptValue::Real(3);
    // The old value 3 must not survive a call to an unresolved function; the result becomes
    // undefined.
    CallBuiltIn(g_FnMissing, self, nullptr, result, 1.0);
    EXPECT_EQ(result.Kind(), VALUE_KIND_UNDEFINED);
}

} // namespace
