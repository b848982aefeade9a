// Calls from bytecode: bytecode scripts calling each other recursively,
// built-ins, script_execute and extension functions, the ends of a called
// script, the bound on nested calls, and function objects of the object
// model called from the stack, reading and writing the arguments of the
// functions around them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/CallFrame.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "core/UserVariable.h"
#include "lib/MathFunctions.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsException.h"
#include "objmodel/JsHelperFunctions.h"
#include "runner/BuiltInVariables.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/vm/CompilerShapes.h"
#include "tests/vm/VMTestSupport.h"
#include "vm/CoreHooks.h"
#include "vm/DebugLink.h"
#include "vm/VMJoinedSteps.h"

namespace
{

using namespace vmtest;

std::vector<double> s_seenArgs;

// Answers 1000 times its argument count plus the sum of its arguments, and
// notes them in order.
void F_SumArgs(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    s_seenArgs.clear();
    double sum = 1000.0 * argc;
    for (int i = 0; i < argc; ++i)
    {
        s_seenArgs.push_back(args[i].real);
        sum += args[i].real;
    }
    result.SetReal(sum);
}

// The routines one name is given in turn, each answering its own digit,
// so that a run's answer spells which one ran at each call.
constexpr const char* kTurnedName = "test_turned_routine";
void F_AnswersOne(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(1.0);
}
void F_AnswersTwo(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(2.0);
}

// Gives its own name the routine F_AnswersTwo and answers 1: the calls
// after it run the other.
void F_ReplacesItself(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    Function_Replace(kTurnedName, F_AnswersTwo);
    result.SetReal(1.0);
}

// Adds records enough that the table grows, which moves every record.
void AddRecordsThatMoveTheTable()
{
    static int added = 0;
    for (int k = 0; k < kFunctionTableGrowth; ++k, ++added)
        Function_Add(("test_filler_" + std::to_string(added)).c_str(), F_AnswersOne, 0, 0);
}

// Moves the table's records and answers 1.
void F_MovesTheTable(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    AddRecordsThatMoveTheTable();
    result.SetReal(1.0);
}

// The table's records as registered, kept while the table is released so
// that they can be registered again in their order, at their indices.
struct Registration
{
    std::string name;
    BuiltInRoutine routine;
    int argumentCount;
    uint8_t flag;
};
std::vector<Registration> s_released;

// Releases the table, keeping its records in s_released.
void ReleaseTheTable()
{
    for (int index = 0; index < Function_Count(); ++index)
    {
        const BuiltInEntry entry = BuiltInAt(index);
        s_released.push_back(
            {entry.record->name, entry.routine, entry.argumentCount, static_cast<uint8_t>(entry.flag)});
    }
    Function_Free();
}

// Registers the released records again (none when none were released).
void RegisterTheReleasedTable()
{
    for (const Registration& registration : s_released)
        Function_Add(registration.name.c_str(), registration.routine, registration.argumentCount,
                     registration.flag);
    s_released.clear();
}

// Releases the table and registers it again with F_AnswersTwo under the
// turned name: the same indices, records made anew.
void RegisterTheTableAnewWithAnotherRoutine()
{
    ReleaseTheTable();
    for (Registration& registration : s_released)
        if (registration.name == kTurnedName) registration.routine = F_AnswersTwo;
    RegisterTheReleasedTable();
}

// The reals of an array's first row.
std::vector<double> RealsOfFirstRow(const ScriptValue& array)
{
    std::vector<double> reals;
    const ArrayRow& row = array.arr->rows[0];
    for (int32_t c = 0; c < row.length; ++c)
        reals.push_back(row.items[c].real);
    return reals;
}

// Runs `main`, which answers an array whose first row must be `row`.
void ExpectArrayAnswer(const Assembler& main, const std::vector<double>& row)
{
    const UnitValue answer = RunCode(main);
    ASSERT_EQ(answer.Kind(), VALUE_KIND_ARRAY);
    EXPECT_EQ(RealsOfFirstRow(answer), row);
}

CInstance* s_self = nullptr;

// Notes its self and answers argument 0 minus argument 1.
void F_Difference(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    s_self = self;
    result.SetReal(args[0].real - args[1].real);
}

// Edits the code as a breakpoint the debugger sets does: every buffer's
// fast forms are made anew when next looked up.
void F_EditCode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    VM_CountCodeEdit();
    result.SetReal(0.0);
}

// A script function of script 1, closing over the running code's locals.
void F_MakeScriptFunction(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    JS_NewScriptFunction(result, 1);
}

std::vector<std::string> s_callStack;

// Notes the names on the error report's call stack, innermost first.
void F_NoteCallStack(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    s_callStack.clear();
    for (const CallFrame* frame = g_CallFrameTop; frame != nullptr; frame = frame->next)
        s_callStack.emplace_back(frame->name);
    result.SetReal(static_cast<double>(s_callStack.size()));
}

// Enters and leaves a compiled unit's frame, as a built-in that calls
// compiled code does.
void F_EnterAUnit(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    const CallFrameScope unit("qbl_Script_called", 9);
    result.SetReal(0.0);
}

// Reports an error, which names the call stack it was raised in.
void F_ReportError(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    Error_Report("test error", false);
    result.SetReal(0.0);
}

std::vector<uint8_t> s_innerCode;

// Runs s_innerCode, as a built-in that runs script code (an event's) does.
void F_RunInner(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result = RunCode(s_innerCode);
}

// Runs code storing real 7 in local slot 5 of the calling level's locals,
// lent to the run as the debugger's evaluation lends them.
void F_StoreIntoCallersLocals(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    static const std::vector<uint8_t> kStore =
        Assembler{}.PushValue(7).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + 5).Bytes();
    BytecodeCode store(kStore);
    UnitValue ignored;
    VM_ExecCode(&store.code, nullptr, nullptr, &ignored, VM_Locals(g_VM.currentFrame), 0, nullptr, 0,
                nullptr);
    result.SetReal(0.0);
}

// Answers how many slots the calling level's locals hold: every one of them
// is in the debugger's view and within reach of a run given the locals.
void F_LocalsSlotCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(VM_Locals(g_VM.currentFrame)->slotCount);
}

// Runs code making a script function of script 1 on the calling level's
// locals, lent to the run as the debugger's evaluation lends them, and
// answers the function.
void F_MakeFunctionOnCallersLocals(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    static const int32_t kMake = BuiltInIndex("test_make_script_function", F_MakeScriptFunction);
    const std::vector<uint8_t> make = Assembler{}.Call(kMake, 0).Ret(VM_TYPE_VARIABLE).Bytes();
    BytecodeCode code(make);
    VM_ExecCode(&code.code, nullptr, nullptr, &result, VM_Locals(g_VM.currentFrame), 0, nullptr, 0, nullptr);
}

// Runs code storing a text joined anew into the local slot its argument
// names, in the calling level's locals lent to the run as the debugger's
// evaluation lends them.
void F_StoreTextIntoCallersLocals(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Source store;
    store.SetLocal(static_cast<int32_t>(args[0].real),
                   Source::Binary(OP_ADD, Source::Text(0), Source::Text(0)));
    const std::vector<uint8_t> bytes = store.code().Bytes();
    BytecodeCode code(bytes);
    UnitValue ignored;
    VM_ExecCode(&code.code, nullptr, nullptr, &ignored, VM_Locals(g_VM.currentFrame), 0, nullptr, 0, nullptr);
    result.SetReal(0.0);
}

// The function index of F_StoreTextIntoCallersLocals, registered anew.
int32_t StoreTextIntoCallersLocalsIndex()
{
    return BuiltInIndex("test_store_text_into_callers_locals", F_StoreTextIntoCallersLocals);
}

// The sum of forty calls of script 0, each handed 6.
Assembler FortyCallsOfSix()
{
    constexpr int32_t total = 0, i = 1;
    Source main;
    main.SetLocal(total, Source::Int(0));
    main.For(i, Source::Int(0), Source::Int(40),
             [&](Assembler&) { main.AddToLocal(total, Source::Call(ScriptIndex(0), {Source::Int(6)})); });
    main.Return(Source::Local(total));
    return main.code();
}

class VMCallTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        argument0_ = Variable_BuiltIn_Find("argument0");
        argument1_ = Variable_BuiltIn_Find("argument1");
        ASSERT_GE(argument0_, 0);
    }
    void TearDown() override
    {
        g_Code.maxLocalsCount = 0;
        Variable_BuiltIn_Free();
        VMTest::TearDown();
    }
    // Pushes a number as a whole value.
    Assembler& Argument0(Assembler& code) const { return code.PushBuiltin(argument0_); }
    // argument0[1] = written: a write through the argument.
    Assembler& WriteArgument0(Assembler& code, int16_t written) const
    {
        return code.PushValue(written)
            .PushShort(kTargetSelf)
            .PushShort(1)
            .PopElement(VM_TYPE_VARIABLE, argument0_);
    }
    // argument0[1] = written; return 0;
    Assembler WritesArgument0(int16_t written) const
    {
        Assembler code;
        WriteArgument0(code, written).PushValue(0).Ret(VM_TYPE_VARIABLE);
        return code;
    }
    // fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2), as script `self`.
    Assembler Fib(int self) const
    {
        Assembler code;
        Argument0(code).PushE(2).Set(1, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("recurse");
        Argument0(code).Ret(VM_TYPE_VARIABLE).Label("recurse");
        Argument0(code).PushE(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(ScriptIndex(self), 1);
        Argument0(code).PushE(2).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(ScriptIndex(self), 1);
        return code.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    }
    // sum(n) = n == 0 ? 0 : n + sum(n - 1), keeping n in a local across the call.
    Assembler Sum(int self) const
    {
        Assembler code;
        Argument0(code).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase);
        Argument0(code).PushE(0).Set(3, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("recurse");
        code.PushValue(0).Ret(VM_TYPE_VARIABLE).Label("recurse");
        Argument0(code).PushE(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(ScriptIndex(self), 1);
        return code.PushLocal(kUserVariableBase)
            .Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE)
            .Ret(VM_TYPE_VARIABLE);
    }
    int argument0_ = -1;
    int argument1_ = -1;
};

TEST_F(VMCallTest, RecursiveScriptsReturnTheirResults)
{
    BytecodeScripts scripts({{"fib", Fib(0)}});
    Assembler main;
    main.PushValue(15).Call(ScriptIndex(0), 1);
    EXPECT_EQ(RunCode(main).real, 610.0);
    EXPECT_EQ(g_VM.nesting, 0);
    EXPECT_EQ(g_VM.currentFrame, nullptr);
}

// Counts an int32 from 0 up to `bound` in a loop whose test and step the
// loop takes in one go each, leaving the count on the stack.
Assembler& CountTo(Assembler& code, const std::string& label, int32_t bound)
{
    return code.PushE(0)
        .Label(label)
        .Dup(VM_TYPE_INT32)
        .PushI(bound)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf(label + " end")
        .PushE(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
        .B(label)
        .Label(label + " end");
}

TEST_F(VMCallTest, EachLevelLoopsByItsOwnCode)
{
    // The caller's second loop and the callee's loop start at the same
    // position with other bounds, and the loop takes the call itself: nothing
    // between the caller's last branch and the callee's first goes through a
    // handler.
    g_Code.maxLocalsCount = 1;
    Assembler callee;
    for (int filler = 0; filler < 17; ++filler)
        callee.PushE(0);
    CountTo(callee, "count", 5).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"counts", callee}});
    Assembler main;
    main.PushValue(7).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase);
    CountTo(main, "first", 2).PushLocal(kUserVariableBase).Call(ScriptIndex(0), 1);
    CountTo(main, "second", 3).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
    main.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    ASSERT_EQ(main.Offset("second"), callee.Offset("count"));
    EXPECT_EQ(RunCode(main).real, 8.0);
}

TEST_F(VMCallTest, AReturnAfterACodeEditLoopsByTheCallersFormsMadeAnew)
{
    // loops(n): n == 0 edits the code and its own forms are made anew; every
    // other level calls loops(n - 1) and then counts to 5 in a loop the
    // forms take, in forms made anew since the call.
    const int32_t editCode = BuiltInIndex("test_edit_code", F_EditCode);
    Assembler loops;
    Argument0(loops).PushE(0).Set(3, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("recurse");
    loops.Call(editCode, 0).Popz(VM_TYPE_VARIABLE).PushValue(0).Ret(VM_TYPE_VARIABLE).Label("recurse");
    Argument0(loops).PushE(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(ScriptIndex(0), 1);
    loops.Popz(VM_TYPE_VARIABLE);
    CountTo(loops, "count", 5).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"loops", loops}});
    Assembler main;
    main.PushValue(3).Call(ScriptIndex(0), 1);
    EXPECT_EQ(RunCode(main).real, 5.0);
    EXPECT_EQ(g_VM.nesting, 0);
}

// The forms the table of script k's buffer keeps; null when it has none.
const VMJoinedTable* TableOfScript(int k)
{
    return static_cast<const VMJoinedTable*>(Script_Data(k)->code->bytecode->derived.get());
}

TEST_F(VMCallTest, ACallAfterACodeEditRunsTheCalleeByFormsMadeAnew)
{
    // counts() is called, the code edited, and counts() called again: the
    // second call must not run by the forms made before the edit.
    const int32_t editCode = BuiltInIndex("test_edit_code", F_EditCode);
    Assembler counts;
    CountTo(counts, "count", 5).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"counts", counts}});
    Assembler main;
    main.Call(ScriptIndex(0), 0).Call(editCode, 0).Popz(VM_TYPE_VARIABLE).Call(ScriptIndex(0), 0);
    main.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    const uint32_t editsBefore = g_VM.codeEdits;
    EXPECT_EQ(RunCode(main).real, 10.0);
    ASSERT_EQ(g_VM.codeEdits, editsBefore + 1);
    // Without the fast forms no table is made.
    if (!g_VM.fastForms) return;
    const VMJoinedTable* table = TableOfScript(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->edits, g_VM.codeEdits);
}

// One past the highest local slot any pop of the code names, whatever its
// instance, at least 1; every slot when the code holds a breakpoint.
TEST_F(VMCallTest, TheWrittenBoundCoversEveryPopOfTheCode)
{
    struct Case
    {
        const char* name;
        Assembler code;
        int32_t bound;
    };
    const Case cases[] = {
        {"no pop", Assembler{}.PushLocal(kUserVariableBase + 9).Ret(VM_TYPE_VARIABLE), 1},
        {"a local", Assembler{}.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + 4), 5},
        {"a global's id",
         Assembler{}.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetGlobal, kUserVariableBase + 9), 10},
        {"an instance off the stack",
         Assembler{}
             .PushValue(1)
             .PushE(kTargetLocal)
             .PushE(0)
             .PopElement(VM_TYPE_VARIABLE, kUserVariableBase + 6),
         7},
        {"the highest of several",
         Assembler{}
             .PushValue(1)
             .PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + 7)
             .PushValue(1)
             .PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + 2),
         8},
        {"a built-in's id", Assembler{}.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetLocal, 3), 1},
        {"a breakpoint", Assembler{}.PushValue(1).Word(kBreakpointWord).Ret(VM_TYPE_VARIABLE), INT32_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = c.code.Bytes();
        EXPECT_EQ(VM_WrittenSlotBound(bytes.data(), static_cast<int32_t>(bytes.size())), c.bound);
    }
}

TEST_F(VMCallTest, ASlotALevelNeverStoredReadsUnsetInTheNextLevel)
{
    // stores() sets slots 0 and 2 and lends its locals to a run that sets
    // slot 5; reads() then reads one of them in its own locals, made from
    // the same pooled object, where it was never set. stores() runs twice:
    // the second level takes its locals with the bound its code's forms
    // found on the first.
    const int32_t storeIntoCaller = BuiltInIndex("test_store_into_callers_locals", F_StoreIntoCallersLocals);
    g_Code.maxLocalsCount = 8;
    Assembler stores;
    stores.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase);
    stores.PushValue(2).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + 2);
    stores.Call(storeIntoCaller, 0).Ret(VM_TYPE_VARIABLE);
    for (int slot : {0, 2, 5})
    {
        SCOPED_TRACE(slot);
        Assembler reads;
        reads.PushValue(9).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + 7);
        reads.PushLocal(kUserVariableBase + slot).Ret(VM_TYPE_VARIABLE);
        BytecodeScripts scripts({{"stores", stores}, {"reads", reads}}, 8);
        Assembler main;
        main.Call(ScriptIndex(0), 0).Popz(VM_TYPE_VARIABLE).Call(ScriptIndex(0), 0).Popz(VM_TYPE_VARIABLE);
        main.Call(ScriptIndex(1), 0);
        RunCode(main);
        EXPECT_TRUE(Reported("not set before reading it."));
    }
}

// Every pooled object is as a take of locals expects it: no outer scope,
// no named property, and every slot unset with nothing in it.
void ExpectPooledObjectsClear()
{
    ObjectPool_ForEachPooled(
        [](const ZxObjectBase* pooled)
        {
            EXPECT_EQ(pooled->outer, nullptr);
            EXPECT_EQ(pooled->properties->count, 0);
            for (int32_t k = 0; k < pooled->slotCapacity; ++k)
            {
                EXPECT_EQ(pooled->slots[k].kind, VALUE_KIND_UNSET) << k;
                EXPECT_EQ(pooled->slots[k].v64, 0) << k;
            }
        });
}

// `main` answers `expected` without an error with the forms on and off, and
// leaves every pooled object clear.
void ExpectEndsAsWorkedOutWithThePoolClear(const Assembler& main, double expected)
{
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        EXPECT_EQ(RunCode(main).real, expected);
        EXPECT_STREQ(Error_LastText(), "");
        ExpectPooledObjectsClear();
    }
    g_VM.fastForms = savedForms;
}

TEST_F(VMCallTest, ACalledLevelsLocalsHoldItsCodesCountWhateverSlotItsCodeNames)
{
    // called(), of `count` locals: stores 1 in slot `named` (-1: none), then
    // answers how many slots its locals hold. Taken as a call opens the
    // level or at their first use, they hold its code's count.
    const int32_t slotCount = BuiltInIndex("test_locals_slot_count", F_LocalsSlotCount);
    struct Case
    {
        const char* name;
        uint32_t count;
        int16_t named;
    };
    const Case cases[] = {
        {"its first of many", 6, 0},
        {"its last", 4, 3},
        {"none", 5, -1},
        {"one past its count", 2, 2},
    };
    g_Code.maxLocalsCount = 8;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler called;
        if (c.named >= 0)
            called.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + c.named);
        called.Call(slotCount, 0).Ret(VM_TYPE_VARIABLE);
        BytecodeScripts scripts({{"called", called}}, c.count);
        // called() + called(): the second call finds the forms standing.
        Assembler main;
        main.Call(ScriptIndex(0), 0).Call(ScriptIndex(0), 0).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        ExpectEndsAsWorkedOutWithThePoolClear(main.Ret(VM_TYPE_VARIABLE), 2.0 * c.count);
    }
}

TEST_F(VMCallTest, ARecursiveScriptKeepingItsArgumentsInLocalsAnswersAlikeWithTheFormsOnOrOff)
{
    // gcd(a, b): var y = argument1; var x = argument0; if (y == 0) return x;
    // var r = x mod y; return gcd(y, r); summed over a loop of the caller,
    // whose own locals lie in the slots gcd's levels clear.
    using S = Source;
    constexpr int32_t y = 0, x = 1, r = 2;
    Source gcd;
    gcd.SetLocal(y, S::Argument(argument1_)).SetLocal(x, S::Argument(argument0_));
    gcd.If(S::Compare(compare::kEqual, S::Local(y), S::Int(0)), [&](Assembler&) { gcd.Return(S::Local(x)); });
    gcd.SetLocal(r, S::Binary(OP_MOD, S::Local(x), S::Local(y)));
    gcd.Return(S::Call(ScriptIndex(0), {S::Local(y), S::Local(r)}));
    constexpr int32_t total = 0, i = 1;
    Source main;
    main.SetLocal(total, S::Int(0));
    main.For(i, S::Int(1), S::Int(300),
             [&](Assembler&)
             {
                 main.AddToLocal(
                     total, S::Call(ScriptIndex(0), {S::Binary(OP_MUL, S::Local(i), S::Int(7)),
                                                     S::Binary(OP_ADD, S::Int(100),
                                                               S::Binary(OP_MOD, S::Local(i), S::Int(37)))}));
             });
    main.Return(S::Local(total));
    double expected = 0;
    for (int k = 1; k < 300; ++k)
    {
        int a = k * 7, b = 100 + k % 37;
        while (b != 0)
            a = std::exchange(b, a % b);
        expected += a;
    }
    g_Code.maxLocalsCount = 8;
    BytecodeScripts scripts({{"gcd", gcd.code()}}, 8);
    ExpectEndsAsWorkedOutWithThePoolClear(main.code(), expected);
}

TEST_F(VMCallTest, ARecursiveScriptOfFourArgumentsAndThreeLocalsAnswersAlikeWithTheFormsOnOrOff)
{
    // walk(a, b, c, d): var s = b + c; var t = d - b; var u = (s + t) mod 5;
    // if (a < 2) return u + 1; return walk(a - 1, t, u, s) + walk(a - 2, u, c, 1);
    // Its arguments come back in other orders, from locals, arguments and
    // constants, and its locals go negative.
    const int32_t argument2 = Variable_BuiltIn_Find("argument2");
    const int32_t argument3 = Variable_BuiltIn_Find("argument3");
    ASSERT_GE(argument3, 0);
    using S = Source;
    constexpr int32_t sum = 0, difference = 1, rest = 2;
    Source walk;
    walk.SetLocal(sum, S::Binary(OP_ADD, S::Argument(argument1_), S::Argument(argument2)));
    walk.SetLocal(difference, S::Binary(OP_SUB, S::Argument(argument3), S::Argument(argument1_)));
    walk.SetLocal(rest, S::Binary(OP_MOD, S::Binary(OP_ADD, S::Local(sum), S::Local(difference)), S::Int(5)));
    walk.If(S::Compare(compare::kLess, S::Argument(argument0_), S::Int(2)),
            [&](Assembler&) { walk.Return(S::Binary(OP_ADD, S::Local(rest), S::Int(1))); });
    walk.Return(S::Binary(OP_ADD,
                          S::Call(ScriptIndex(0), {S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1)),
                                                   S::Local(difference), S::Local(rest), S::Local(sum)}),
                          S::Call(ScriptIndex(0), {S::Binary(OP_SUB, S::Argument(argument0_), S::Int(2)),
                                                   S::Local(rest), S::Argument(argument2), S::Int(1)})));
    Source main;
    main.Return(S::Call(ScriptIndex(0), {S::Int(12), S::Int(1), S::Int(2), S::Int(3)}));
    const auto worked = [](const auto& self, double a, double b, double c, double d) -> double
    {
        const double s = b + c, t = d - b, u = std::fmod(s + t, 5.0);
        if (a < 2) return u + 1;
        return self(self, a - 1, t, u, s) + self(self, a - 2, u, c, 1);
    };
    g_Code.maxLocalsCount = 8;
    BytecodeScripts scripts({{"walk", walk.code()}}, 8);
    ExpectEndsAsWorkedOutWithThePoolClear(main.code(), worked(worked, 12, 1, 2, 3));
}

// The start of a try block: a throw from here on resumes at `catchAt` with
// the thrown value on top.
void OpenTryBlock(Source& code, int32_t tryHook, int32_t catchAt)
{
    code.code().PushI(-1).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
    code.code().PushI(catchAt).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
    code.code().Call(tryHook, 2).Popz(VM_TYPE_VARIABLE);
}

// var total = 0; for (n = 1; n < 7; n += 1) total += script0(n); return total;
Source SumOfTheFirstScriptFromOneToSix()
{
    using S = Source;
    constexpr int32_t total = 0, n = 1;
    Source main;
    main.SetLocal(total, S::Int(0));
    main.For(n, S::Int(1), S::Int(7),
             [&](Assembler&) { main.AddToLocal(total, S::Call(ScriptIndex(0), {S::Local(n)})); });
    main.Return(S::Local(total));
    return main;
}

// var total = 0; for (i = 0; i < count; i += 1) total += script0(i) +
// script1(i); its return left to the caller, total in local 0.
Source SumOfTheFirstTwoScriptsBelow(int16_t count)
{
    using S = Source;
    constexpr int32_t total = 0, i = 1;
    Source main;
    main.SetLocal(total, S::Int(0));
    main.For(i, S::Int(0), S::Int(count),
             [&](Assembler&)
             {
                 main.AddToLocal(total, S::Binary(OP_ADD, S::Call(ScriptIndex(0), {S::Local(i)}),
                                                  S::Call(ScriptIndex(1), {S::Local(i)})));
             });
    return main;
}

// level(n): var a = n + 1; var b = n * 3; var k = 0; var e; e[0] = a;
// <something between>; return a * 10 + b + k + e[0], read by the forms
// after each way the level's locals can be changed or set aside and given
// back meanwhile: a callee with locals of its own (storing into the slot k
// has in the level), a callee with none, 400 levels of callees that grow
// the stack, a run lent the level's locals that stores into k, a function
// closing over them, and an exception a callee with locals throws (its a)
// that the level catches into k. The forms must read the locals the level
// has then, never a callee's or a copy.
TEST_F(VMCallTest, ALevelsFormsReadItsOwnLocalsAfterEveryWayTheyAreSetAsideOrLent)
{
    using S = Source;
    const int32_t storeIntoCaller = BuiltInIndex("test_store_into_callers_locals", F_StoreIntoCallersLocals);
    const int32_t makeFunction = BuiltInIndex("test_make_script_function", F_MakeScriptFunction);
    const int32_t throwValue = BuiltInIndex("@@throw@@", F_JS_Throw);
    const int32_t tryHook = BuiltInIndex("@@try_hook@@", F_JS_TryHook);
    constexpr int32_t a = 0, b = 1, e = 2, k = 5; // k: the slot F_StoreIntoCallersLocals stores 7 into
    constexpr int32_t withLocals = 1, bare = 2, thrower = 3, deep = 4;
    struct Case
    {
        const char* name;
        Expr between;
        bool objectModel;
        double k;    // what k holds when the level returns
        bool caught; // k holds the thrown value instead: twice the level's a
    };
    const Case cases[] = {
        {"a callee with locals", S::Call(ScriptIndex(withLocals), {S::Local(b)}), false, 0, false},
        {"a callee without locals", S::Call(ScriptIndex(bare), {S::Local(a)}), false, 0, false},
        {"callees that grow the stack", S::Call(ScriptIndex(deep), {S::Int(400)}), false, 0, false},
        {"a run lent the locals", S::Call(storeIntoCaller, {}), false, 7, false},
        {"a function closing over the locals", S::Call(makeFunction, {}), true, 0, false},
        {"a caught exception from a callee with locals", S::Call(ScriptIndex(thrower), {S::Local(a)}), true,
         0, true},
    };
    // callee(x): var a = x * 2; var k = 99; return a + k; the thrower
    // throws its a instead.
    Source callee;
    callee.SetLocal(a, S::Binary(OP_MUL, S::Argument(argument0_), S::Int(2))).SetLocal(k, S::Int(99));
    callee.Return(S::Binary(OP_ADD, S::Local(a), S::Local(k)));
    Source throws;
    throws.SetLocal(a, S::Binary(OP_MUL, S::Argument(argument0_), S::Int(2))).SetLocal(k, S::Int(99));
    throws.Discard(S::Call(throwValue, {S::Local(a)})).Return(S::Local(k));
    Source doubles;
    doubles.Return(S::Binary(OP_MUL, S::Argument(argument0_), S::Int(2)));
    Source main = SumOfTheFirstScriptFromOneToSix();
    g_Code.maxLocalsCount = 8;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_UserVariables.objectModelActive = c.objectModel;
        const Expr answer = S::Binary(
            OP_ADD,
            S::Binary(OP_ADD, S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(a), S::Int(10)), S::Local(b)),
                      S::Local(k)),
            S::Element(e, S::Int(0)));
        // The level's try block catches at "catch", where the thrown value
        // is on top.
        const auto level = [&](int32_t catchAt)
        {
            Source code;
            OpenTryBlock(code, tryHook, catchAt);
            code.SetLocal(a, S::Binary(OP_ADD, S::Argument(argument0_), S::Int(1)));
            code.SetLocal(b, S::Binary(OP_MUL, S::Argument(argument0_), S::Int(3))).SetLocal(k, S::Int(0));
            code.SetElement(e, S::Int(0), S::Local(a));
            code.Discard(c.between).Return(answer);
            code.code().Label("catch").PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + k);
            return code.Return(answer);
        };
        BytecodeScripts scripts({{"level", level(level(0).code().Offset("catch")).code()},
                                 {"with locals", callee.code()},
                                 {"bare", doubles.code()},
                                 {"thrower", throws.code()},
                                 {"deep", Sum(deep)}},
                                8);
        double expected = 0;
        for (int level = 1; level < 7; ++level)
            expected += (level + 1) * 11 + level * 3 + (c.caught ? 2 * (level + 1) : c.k);
        ExpectEndsAsWorkedOutWithThePoolClear(main.code(), expected);
        JS_ClearException();
    }
    g_UserVariables.objectModelActive = false;
}

// level(n): a built-in lends the level's locals, which no code reached
// from the level's entry names, to a run that stores 7 into slot 5; then n
// is thrown, caught into slot 0, and the level returns slot 0 * 10 + slot 5,
// read by the forms the catch resumes in. The locals made for the lending
// are the ones those forms must read.
TEST_F(VMCallTest, FormsACatchResumesInReadTheLocalsMadeForALendingBeforeTheThrow)
{
    using S = Source;
    const int32_t storeIntoCaller = BuiltInIndex("test_store_into_callers_locals", F_StoreIntoCallersLocals);
    const int32_t throwValue = BuiltInIndex("@@throw@@", F_JS_Throw);
    const int32_t tryHook = BuiltInIndex("@@try_hook@@", F_JS_TryHook);
    constexpr int32_t caught = 0, stored = 5; // stored: where F_StoreIntoCallersLocals stores 7
    const auto level = [&](int32_t catchAt)
    {
        Source code;
        OpenTryBlock(code, tryHook, catchAt);
        code.Discard(S::Call(storeIntoCaller, {}));
        code.Discard(S::Call(throwValue, {S::Argument(argument0_)})).Return(S::Int(-1));
        code.code().Label("catch").PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + caught);
        return code.Return(
            S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(caught), S::Int(10)), S::Local(stored)));
    };
    Source main = SumOfTheFirstScriptFromOneToSix();
    g_Code.maxLocalsCount = 8;
    g_UserVariables.objectModelActive = true;
    BytecodeScripts scripts({{"level", level(level(0).code().Offset("catch")).code()}}, 8);
    double expected = 0;
    for (int k = 1; k < 7; ++k)
        expected += k * 10 + 7;
    ExpectEndsAsWorkedOutWithThePoolClear(main.code(), expected);
    JS_ClearException();
    g_UserVariables.objectModelActive = false;
}

// A level that stores into its last local gives a written bound of its
// whole count: its locals, a text among them held across the recursion, go
// back to the pool with every slot clear, with the forms on or off.
TEST_F(VMCallTest, LocalsStoredUpToTheirCountGoBackToThePoolClear)
{
    // label(n, k): var d = n - 1; if (n == 0) return k; var s = "a";
    // var w = label(d, k + 2); return w + d; summed over a loop of the caller.
    using S = Source;
    constexpr int32_t d = 0, w = 1, text = 2;
    g_Code.strings = {"a"};
    Source label;
    label.SetLocal(d, S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1)));
    label.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
             [&](Assembler&) { label.Return(S::Argument(argument1_)); });
    label.SetLocal(text, S::Text(0));
    label.SetLocal(
        w, S::Call(ScriptIndex(0), {S::Local(d), S::Binary(OP_ADD, S::Argument(argument1_), S::Int(2))}));
    label.Return(S::Binary(OP_ADD, S::Local(w), S::Local(d)));
    constexpr int32_t total = 0, i = 1;
    Source main;
    main.SetLocal(total, S::Int(0));
    main.For(i, S::Int(0), S::Int(50),
             [&](Assembler&) {
                 main.AddToLocal(total, S::Call(ScriptIndex(0), {S::Int(10), S::Local(i)}));
             });
    main.Return(S::Local(total));
    // label(10, i) answers i, plus 2 for each of its ten levels down and
    // n - 1 for each on the way back up.
    constexpr double kAddedByLevels = 10 * 2 + 45;
    const double expected = 50 * kAddedByLevels + 49 * 50 / 2;
    g_Code.maxLocalsCount = 3;
    BytecodeScripts scripts({{"label", label.code()}}, 3);
    ExpectEndsAsWorkedOutWithThePoolClear(main.code(), expected);
}

// A code edit in the middle of a level leaves the bound its locals were
// taken with: the slots it stores after the edit, a text among them, still
// go back to the pool clear, and the next level of the same code finds them
// unset.
TEST_F(VMCallTest, LocalsStoredAfterACodeEditInTheirLevelGoBackToThePoolClear)
{
    // edits(n): var a = n + 1; test_edit_code(a); var t = "a"; var b = a * 3;
    // return b; summed over a loop of the caller.
    using S = Source;
    constexpr int32_t a = 0, text = 3, b = 5;
    g_Code.strings = {"a"};
    const int32_t editCode = BuiltInIndex("test_edit_code", F_EditCode);
    Source edits;
    edits.SetLocal(a, S::Binary(OP_ADD, S::Argument(argument0_), S::Int(1)));
    edits.code().Call(editCode, 0).Popz(VM_TYPE_VARIABLE);
    edits.SetLocal(text, S::Text(0));
    edits.SetLocal(b, S::Binary(OP_MUL, S::Local(a), S::Int(3)));
    edits.Return(S::Local(b));
    constexpr int32_t total = 0, i = 1;
    Source main;
    main.SetLocal(total, S::Int(0));
    main.For(i, S::Int(0), S::Int(40),
             [&](Assembler&) { main.AddToLocal(total, S::Call(ScriptIndex(0), {S::Local(i)})); });
    main.Return(S::Local(total));
    // The sum of 3(i + 1) over i below 40.
    constexpr double expected = 3 * (40 * 41 / 2);
    g_Code.maxLocalsCount = 8;
    BytecodeScripts scripts({{"edits", edits.code()}}, 8);
    ExpectEndsAsWorkedOutWithThePoolClear(main.code(), expected);
}

TEST_F(VMCallTest, AFunctionWithFewerLocalsThanItsBlockNamesEndsAlikeAndLeavesThePoolClear)
{
    // One block of two functions, as a compiler writes a script with two:
    // wide(n) { var w = n * 2; return w + 1; } with w in slot 5, and
    // narrow(n) { var k = n + 1; var t = "a"; return k; } with two locals.
    // The block's forms name six slots; narrow's level must run alike with
    // them and hand back its text.
    using S = Source;
    constexpr int32_t w = 5, k = 0, text = 1;
    g_Code.strings = {"a"};
    Source block;
    block.SetLocal(w, S::Binary(OP_MUL, S::Argument(argument0_), S::Int(2)));
    block.Return(S::Binary(OP_ADD, S::Local(w), S::Int(1)));
    block.code().Label("narrow");
    block.SetLocal(k, S::Binary(OP_ADD, S::Argument(argument0_), S::Int(1)));
    block.SetLocal(text, S::Text(0));
    block.Return(S::Local(k));
    Source main = SumOfTheFirstTwoScriptsBelow(50);
    main.Return(S::Local(0));
    // The sum of 2i + 1 and i + 1 over i below 50.
    constexpr double expected = 3 * (49 * 50 / 2) + 2 * 50;
    g_Code.maxLocalsCount = w + 1;
    BytecodeScripts scripts({{"wide", block.code()}, {"narrow", block.code()}}, w + 1);
    CCode* narrow = Script_Data(1)->code;
    narrow->startOffset = static_cast<uint32_t>(block.code().Offset("narrow"));
    narrow->localsCount = 2;
    ExpectEndsAsWorkedOutWithThePoolClear(main.code(), expected);
}

// A local that holds a text or an array made in its level, for part of the
// level or up to its end, lets go of it with the level's locals: a second
// run takes no more memory than the first left, and the pool holds every
// slot clear, with the forms on or off.
TEST_F(VMCallTest, LocalsHoldingATextOrAnArrayMidWayLetGoOfItWithTheLevel)
{
    // kept(n): var d = n - 1; if (n == 0) return 0; <the case's stores into
    // held or past the count>; var w = kept(d); return w + d; summed over a loop
    // of the caller.
    using S = Source;
    constexpr int32_t d = 0, held = 1, w = 2, pastCount = 4;
    struct Case
    {
        const char* name;
        void (*stores)(Source& kept);
    };
    // A text joined anew in each level, which only the local holds.
    static const auto joined = [] { return S::Binary(OP_ADD, S::Text(0), S::Text(0)); };
    const Case cases[] = {
        {"a text", [](Source& kept) { kept.SetLocal(held, joined()); }},
        {"a text then a real",
         [](Source& kept) { kept.SetLocal(held, joined()).SetLocal(held, S::Local(d)); }},
        {"a real then a text",
         [](Source& kept) { kept.SetLocal(held, S::Local(d)).SetLocal(held, joined()); }},
        {"an array an element store makes",
         [](Source& kept) { kept.SetElement(held, S::Int(1), S::Local(d)); }},
        {"a text past the level's count, which a named property holds",
         [](Source& kept) { kept.SetLocal(pastCount, joined()); }},
    };
    g_Code.strings = {"b"};
    g_Code.maxLocalsCount = 3;
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Source kept;
        kept.SetLocal(d, S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1)));
        kept.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
                [&](Assembler&) { kept.Return(S::Int(0)); });
        c.stores(kept);
        kept.SetLocal(w, S::Call(ScriptIndex(0), {S::Local(d)}));
        kept.Return(S::Binary(OP_ADD, S::Local(w), S::Local(d)));
        const Assembler main = FortyCallsOfSix();
        BytecodeScripts scripts({{"kept", kept.code()}}, 3);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms);
            g_VM.fastForms = forms;
            // kept(6) adds d = 5, 4, ..., 0 on the way back up.
            EXPECT_EQ(RunCode(main).real, 40 * 15);
            const size_t bytesBefore = MemoryManager::BytesInUse();
            EXPECT_EQ(RunCode(main).real, 40 * 15);
            EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
            EXPECT_STREQ(Error_LastText(), "");
            ExpectPooledObjectsClear();
        }
    }
    g_VM.fastForms = savedForms;
}

// A level whose locals hold a text or an array made in it lets go of them
// however it ends, by a value return, by an exit or by running off its
// end, at every depth of a recursion whose levels take the objects their
// callees gave back: the caller answers as worked out, a second run takes
// no more memory than the first left, and the pool holds every slot clear,
// with the forms on or off.
TEST_F(VMCallTest, ALevelLetsGoOfWhatItsLocalsHoldHoweverItEnds)
{
    // deep(n): var d = n - 1; <the holding's store into held>;
    // if (n != 0) deep(d); <the end>; summed over a loop of the caller.
    using S = Source;
    constexpr int32_t d = 0, held = 1, count = 3;
    struct Holding
    {
        const char* name;
        void (*store)(Source& deep);
    };
    const Holding holdings[] = {
        {"a text", [](Source& deep) { deep.SetLocal(held, S::Binary(OP_ADD, S::Text(0), S::Text(0))); }},
        {"an array", [](Source& deep) { deep.SetElement(held, S::Int(2), S::Local(d)); }},
    };
    struct End
    {
        const char* name;
        void (*end)(Source& deep);
        double eachAnswer; // what deep(6) answers
    };
    const End ends[] = {
        {"a value return", [](Source& deep) { deep.Return(S::Local(d)); }, 5},
        {"an exit", [](Source& deep) { deep.code().Exit(); }, 0},
        {"running off its end", [](Source&) {}, 0},
    };
    g_Code.strings = {"b"};
    g_Code.maxLocalsCount = count;
    const bool savedForms = g_VM.fastForms;
    for (const Holding& holding : holdings)
    {
        for (const End& end : ends)
        {
            SCOPED_TRACE(testing::Message() << holding.name << ", " << end.name);
            Source deep;
            deep.SetLocal(d, S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1)));
            holding.store(deep);
            deep.If(S::Compare(compare::kNotEqual, S::Argument(argument0_), S::Int(0)),
                    [&](Assembler&) { deep.Discard(S::Call(ScriptIndex(0), {S::Local(d)})); });
            end.end(deep);
            const Assembler main = FortyCallsOfSix();
            BytecodeScripts scripts({{"deep", deep.code()}}, count);
            for (const bool forms : {false, true})
            {
                SCOPED_TRACE(forms);
                g_VM.fastForms = forms;
                EXPECT_EQ(RunCode(main).real, 40 * end.eachAnswer);
                const size_t bytesBefore = MemoryManager::BytesInUse();
                EXPECT_EQ(RunCode(main).real, 40 * end.eachAnswer);
                EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
                EXPECT_STREQ(Error_LastText(), "");
                EXPECT_EQ(g_VM.nesting, 0);
                ExpectPooledObjectsClear();
            }
        }
    }
    g_VM.fastForms = savedForms;
}

// A local stored past its level's count lives in a named property of the
// level's locals, which goes with the level: the next level, of another
// code taking the same pooled object, reads that local unset, and the pool
// is left clear, with the forms on or off.
TEST_F(VMCallTest, ALocalStoredPastALevelsCountGoesWithTheLevel)
{
    // stores(): var <one past its count> = <the case's value>; return 0.
    // reads(): return <that local>. Both of the same count, called in turn.
    using S = Source;
    constexpr int32_t count = 3, pastCount = count + 1;
    struct Case
    {
        const char* name;
        Expr value;
    };
    g_Code.strings = {"b"};
    g_Code.maxLocalsCount = count;
    const Case cases[] = {
        {"a real", S::Int(4)},
        {"a text made in the level", S::Binary(OP_ADD, S::Text(0), S::Text(0))},
    };
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Source stores;
        stores.SetLocal(pastCount, c.value).Return(S::Int(0));
        Source reads;
        reads.Return(S::Local(pastCount));
        BytecodeScripts scripts({{"stores", stores.code()}, {"reads", reads.code()}}, count);
        Assembler main;
        main.Call(ScriptIndex(0), 0).Popz(VM_TYPE_VARIABLE).Call(ScriptIndex(1), 0).Ret(VM_TYPE_VARIABLE);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms);
            g_VM.fastForms = forms;
            // A second run takes no more memory than the first left.
            size_t bytesBefore = 0;
            for (int run = 0; run < 2; ++run)
            {
                if (run == 1) bytesBefore = MemoryManager::BytesInUse();
                RunCode(main);
                EXPECT_TRUE(Reported("not set before reading it."));
            }
            EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
            ExpectPooledObjectsClear();
        }
    }
    g_VM.fastForms = savedForms;
}

// Random stores of a level's locals, as a compiler writes them: texts, reals
// and array elements, into slots below its count and past it, texts a run
// given its locals stores, and, with the object model, functions closing
// over them; levels of two codes of other counts take their locals from the
// pool. Each program answers as worked out with the forms on or off, takes
// no more memory on a second run than the first left (without the object
// model), and leaves the pool clear.
TEST_F(VMCallTest, RandomStoresIntoALevelsLocalsLeaveThePoolClear)
{
    using S = Source;
    const int32_t lendText = StoreTextIntoCallersLocalsIndex();
    const int32_t makeFunction = BuiltInIndex("test_make_script_function", F_MakeScriptFunction);
    bool objectModel = false;
    g_Code.strings = {"b"};
    g_Code.maxLocalsCount = 2;
    // Stores into slots from 1 up to two past the count, where a named
    // property holds the value.
    const auto randomStores = [&](std::mt19937& random, Source& code, int32_t count, int32_t from)
    {
        const auto slot = [&] { return from + static_cast<int32_t>(random() % (count + 2 - from)); };
        for (int k = static_cast<int>(random() % 5); k > 0; --k)
        {
            switch (random() % (objectModel ? 5 : 4))
            {
            case 0:
                code.SetLocal(slot(), S::Binary(OP_ADD, S::Text(0), S::Text(0)));
                break;
            case 1:
                code.SetLocal(slot(), S::Local(0));
                break;
            case 2:
                code.SetElement(slot(), S::Int(static_cast<int16_t>(random() % 3)), S::Local(0));
                break;
            case 3:
                code.Discard(S::Call(lendText, {S::Int(static_cast<int16_t>(slot()))}));
                break;
            default:
                code.Discard(S::Call(makeFunction, {}));
                break;
            }
        }
    };
    std::mt19937 random(36);
    const bool savedForms = g_VM.fastForms;
    for (int program = 0; program < 160 && !HasFailure(); ++program)
    {
        SCOPED_TRACE(program);
        objectModel = program % 2 == 1;
        g_UserVariables.objectModelActive = objectModel;
        // r(n): var d = n - 1; if (n == 0) return 0; <stores>; q(d);
        // var w = r(d); return w + d. q(n): var d = n; <stores>; return 0.
        const auto rCount = static_cast<int32_t>(2 + random() % 7);
        const auto qCount = static_cast<int32_t>(1 + random() % 8);
        constexpr int32_t d = 0, w = 1;
        Source r;
        r.SetLocal(d, S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1)));
        r.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
             [&](Assembler&) { r.Return(S::Int(0)); });
        randomStores(random, r, rCount, 1);
        r.Discard(S::Call(ScriptIndex(1), {S::Local(d)}));
        r.SetLocal(w, S::Call(ScriptIndex(0), {S::Local(d)}));
        r.Return(S::Binary(OP_ADD, S::Local(w), S::Local(d)));
        Source q;
        q.SetLocal(d, S::Argument(argument0_));
        randomStores(random, q, qCount, 1);
        q.Return(S::Int(0));
        constexpr int32_t total = 0, i = 1;
        Source main;
        main.SetLocal(total, S::Int(0));
        main.For(i, S::Int(0), S::Int(12),
                 [&](Assembler&) {
                     main.AddToLocal(total,
                                     S::Call(ScriptIndex(0), {S::Binary(OP_MOD, S::Local(i), S::Int(5))}));
                 });
        main.Return(S::Local(total));
        // r(n) adds n - 1, ..., 0; i mod 5 runs 0..4 twice, then 0 and 1.
        constexpr double expected = 2 * (0 + 0 + 1 + 3 + 6) + 0 + 0;
        BytecodeScripts scripts({{"r", r.code()}, {"q", q.code()}}, static_cast<uint32_t>(rCount));
        Script_Data(1)->code->localsCount = static_cast<uint32_t>(qCount);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms);
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(main.code()).real, expected);
            GC_Collect(nullptr);
            const size_t bytesBefore = MemoryManager::BytesInUse();
            EXPECT_EQ(RunCode(main.code()).real, expected);
            GC_Collect(nullptr);
            // The collector's objects go back to the pool grown to other
            // widths: with them, the checked build tells a leak.
            if (!objectModel)
            {
                EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
            }
            EXPECT_STREQ(Error_LastText(), "");
            ExpectPooledObjectsClear();
        }
    }
    g_VM.fastForms = savedForms;
    g_UserVariables.objectModelActive = false;
}

// Two scripts of other widths, up to one past the widths whose locals are
// pooled apart, called in turn and nested (each calls the other), 1,000
// levels deep too, each holding a text or an array at its return, with its
// locals lent to a run or captured by a function mid-way. Each program
// answers as worked out with the forms on or off, takes no more memory on a
// second run than the first left (captured locals, which the collector gives
// back, aside), gives back every pooled object of every width when the pool
// is cleared, and leaves the pool clear.
TEST_F(VMCallTest, LevelsOfManyWidthsTakeTheirLocalsAndGiveThemBack)
{
    // walk<k>(n): if (n == 0) return 0; <the last slot holds the case's
    // value>; <mid-way>; return walk<other>(n - 1) + n. A script of no
    // locals holds nothing.
    using S = Source;
    const int32_t lendText = StoreTextIntoCallersLocalsIndex();
    const int32_t makeFunction = BuiltInIndex("test_make_script_function", F_MakeScriptFunction);
    constexpr int32_t kPast = kLocalsPoolWidths + 1;
    enum class Held
    {
        kText,
        kArray
    };
    enum class MidWay
    {
        kNothing,
        kLent,
        kCaptured
    };
    struct Case
    {
        const char* name;
        int32_t widths[2];
        Held held;
        MidWay midWay;
    };
    const Case cases[] = {
        {"widths 1 and 2", {1, 2}, Held::kText, MidWay::kNothing},
        {"widths 2 and 4", {2, 4}, Held::kArray, MidWay::kNothing},
        {"widths 4 and past the lists", {4, kPast}, Held::kText, MidWay::kNothing},
        {"widths 0 and 1", {0, 1}, Held::kArray, MidWay::kNothing},
        {"lent", {2, 4}, Held::kText, MidWay::kLent},
        {"lent, past the lists", {kPast, 1}, Held::kArray, MidWay::kLent},
        {"captured", {1, 4}, Held::kText, MidWay::kCaptured},
        {"captured, widths 0 and past the lists", {0, kPast}, Held::kArray, MidWay::kCaptured},
    };
    const auto walk = [&](const Case& c, int32_t other)
    {
        const int32_t width = c.widths[1 - other];
        const Expr n = S::Argument(argument0_);
        Source code;
        code.If(S::Compare(compare::kEqual, n, S::Int(0)), [&](Assembler&) { code.Return(S::Int(0)); });
        if (width > 0 && c.held == Held::kText)
            code.SetLocal(width - 1, S::Binary(OP_ADD, S::Text(0), S::Text(0)));
        if (width > 0 && c.held == Held::kArray) code.SetElement(width - 1, S::Int(1), n);
        if (c.midWay == MidWay::kLent) code.Discard(S::Call(lendText, {S::Int(0)}));
        if (c.midWay == MidWay::kCaptured) code.Discard(S::Call(makeFunction, {}));
        code.Return(S::Binary(OP_ADD, S::Call(ScriptIndex(other), {S::Binary(OP_SUB, n, S::Int(1))}), n));
        return code.code();
    };
    // total = 0; for (i = 0; i < 5; i += 1) total += walk0(i) + walk1(i);
    // return total + walk0(1000).
    Source main = SumOfTheFirstTwoScriptsBelow(5);
    main.Return(S::Binary(OP_ADD, S::Local(0), S::Call(ScriptIndex(0), {S::Big(1000)})));
    // walk(n) adds n, ..., 1.
    constexpr double expected = 2 * (0 + 1 + 3 + 6 + 10) + 1000 * 1001 / 2;
    g_Code.strings = {"b"};
    g_Code.maxLocalsCount = 2;
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_UserVariables.objectModelActive = c.midWay == MidWay::kCaptured;
        BytecodeScripts scripts({{"walk0", walk(c, 1)}, {"walk1", walk(c, 0)}});
        for (int k = 0; k < 2; ++k)
            Script_Data(k)->code->localsCount = static_cast<uint32_t>(c.widths[k]);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms);
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(main.code()).real, expected);
            GC_Collect(nullptr);
            ObjectPool_Clear();
            const size_t bytesCleared = MemoryManager::BytesInUse();
            EXPECT_EQ(RunCode(main.code()).real, expected);
            GC_Collect(nullptr);
            const size_t bytesPooled = MemoryManager::BytesInUse();
            EXPECT_EQ(RunCode(main.code()).real, expected);
            GC_Collect(nullptr);
            if (c.midWay != MidWay::kCaptured)
            {
                EXPECT_EQ(MemoryManager::BytesInUse(), bytesPooled);
            }
            EXPECT_STREQ(Error_LastText(), "");
            ExpectPooledObjectsClear();
            ObjectPool_Clear();
            EXPECT_EQ(MemoryManager::BytesInUse(), bytesCleared);
        }
    }
    g_VM.fastForms = savedForms;
    g_UserVariables.objectModelActive = false;
}

// Run after run, a script closes over its own locals, which the collector
// gives back, below a run's own locals of another width: the objects given
// back serve the next runs' takes, so once the first runs have filled the
// pool it holds as many objects after every run, with the forms on or off.
TEST_F(VMCallTest, LocalsTheCollectorGivesBackServeTheNextRuns)
{
    using S = Source;
    const int32_t makeFunction = BuiltInIndex("test_make_script_function", F_MakeScriptFunction);
    struct Case
    {
        const char* name;
        int32_t runWidth;    // the run's own locals
        int32_t closerWidth; // the locals the script closes over
    };
    const Case cases[] = {
        {"a narrower run", 2, 3},
        {"a wider run", 4, 1},
        {"no locals closed over", 2, 0},
        {"the widest of the lists", 1, kLocalsPoolWidths},
        {"past the lists", 2, kLocalsPoolWidths + 1},
    };
    const auto pooledObjects = []
    {
        int32_t count = 0;
        ObjectPool_ForEachPooled([&](const ZxObjectBase*) { ++count; });
        return count;
    };
    // closer(): <its last slot holds 1>; make a function; return 1.
    // main: local 0 = closer(); return local 0.
    Source main;
    main.SetLocal(0, S::Call(ScriptIndex(0), {}));
    main.Return(S::Local(0));
    g_UserVariables.objectModelActive = true;
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Source closer;
        if (c.closerWidth > 0) closer.SetLocal(c.closerWidth - 1, S::Int(1));
        closer.Discard(S::Call(makeFunction, {}));
        closer.Return(S::Int(1));
        BytecodeScripts scripts({{"closer", closer.code()}, {"function", S{}.code()}});
        Script_Data(0)->code->localsCount = static_cast<uint32_t>(c.closerWidth);
        g_Code.maxLocalsCount = c.runWidth;
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms);
            g_VM.fastForms = forms;
            std::vector<int32_t> pooled;
            for (int k = 0; k < 8; ++k)
            {
                EXPECT_EQ(RunCode(main.code()).real, 1.0);
                GC_Collect(nullptr);
                if (k >= 2) pooled.push_back(pooledObjects());
            }
            EXPECT_EQ(pooled, std::vector<int32_t>(pooled.size(), pooled.front()));
            EXPECT_STREQ(Error_LastText(), "");
            ExpectPooledObjectsClear();
        }
    }
    g_VM.fastForms = savedForms;
    g_UserVariables.objectModelActive = false;
}

// Levels ended by an error that stops the run, or by an exception nothing
// catches, let go of their locals as a return does: the texts the levels
// and a run given their locals stored go back, and the pool holds every
// slot clear, with the forms on or off.
TEST_F(VMCallTest, LevelsEndedByAnErrorOrAnExceptionLetGoOfTheirLocals)
{
    // deep(n): var d = n - 1; var t = "b" + "b"; <a lent run stores a text in
    // slot 5, past the slots deep's code stores>; if (n == 0) <the case's
    // end>; var w = deep(d); return w + d.
    using S = Source;
    const int32_t lendText = StoreTextIntoCallersLocalsIndex();
    const int32_t throwValue = BuiltInIndex("@@throw@@", F_JS_Throw);
    constexpr int32_t d = 0, text = 1, w = 2, never = 3, lent = 5;
    struct Case
    {
        const char* name;
        bool objectModel;
        Expr end;
    };
    const Case cases[] = {
        {"an unset local read", false, S::Local(never)},
        {"an exception nothing catches", true, S::Call(throwValue, {S::Int(5)})},
    };
    g_Code.strings = {"b"};
    g_Code.maxLocalsCount = 2;
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_UserVariables.objectModelActive = c.objectModel;
        Source deep;
        deep.SetLocal(d, S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1)));
        deep.SetLocal(text, S::Binary(OP_ADD, S::Text(0), S::Text(0)));
        deep.Discard(S::Call(lendText, {S::Int(lent)}));
        deep.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
                [&](Assembler&) { deep.Discard(c.end); });
        deep.SetLocal(w, S::Call(ScriptIndex(0), {S::Local(d)}));
        deep.Return(S::Binary(OP_ADD, S::Local(w), S::Local(d)));
        Source main;
        main.Return(S::Call(ScriptIndex(0), {S::Int(6)}));
        BytecodeScripts scripts({{"deep", deep.code()}}, lent + 1);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms);
            g_VM.fastForms = forms;
            RunCode(main.code());
            JS_ClearException();
            const size_t bytesBefore = MemoryManager::BytesInUse();
            const UnitValue ended = RunCode(main.code());
            // The run ends there, answering nothing.
            EXPECT_EQ(ended.Kind(), VALUE_KIND_UNSET);
            JS_ClearException();
            EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
            EXPECT_EQ(g_VM.nesting, 0);
            ExpectPooledObjectsClear();
        }
    }
    g_VM.fastForms = savedForms;
    g_UserVariables.objectModelActive = false;
}

TEST_F(VMCallTest, AReturnGivesTheCallerBackItsArguments)
{
    // Script 0 takes one argument and calls script 1 with none; the caller
    // then reads its own argument count or arguments.
    const int32_t argumentCount = Variable_BuiltIn_Find("argument_count");
    ASSERT_GE(argumentCount, 0);
    Assembler inner;
    inner.PushValue(9).Ret(VM_TYPE_VARIABLE);
    struct Case
    {
        const char* name;
        int32_t read;   // the argument row script 0 reads after its call
        int16_t called; // the arguments main gives script 0
        double expected;
    };
    const Case cases[] = {
        {"argument0 of one", argument0_, 1, 4.0},
        {"argument1 of two", argument1_, 2, 6.0},
        {"argument_count of one", argumentCount, 1, 1.0},
        {"argument_count of two", argumentCount, 2, 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler outer;
        outer.Call(ScriptIndex(1), 0).Popz(VM_TYPE_VARIABLE).PushBuiltin(c.read).Ret(VM_TYPE_VARIABLE);
        BytecodeScripts scripts({{"outer", outer}, {"inner", inner}});
        Assembler main;
        for (int16_t k = c.called; k > 0; --k)
            main.PushValue(static_cast<int16_t>(2 + 2 * k));
        main.Call(ScriptIndex(0), c.called).Ret(VM_TYPE_VARIABLE);
        EXPECT_EQ(RunCode(main).real, c.expected);
        EXPECT_EQ(g_ArgumentCount, 0);
    }
}

TEST_F(VMCallTest, AScriptRunWithACountButNoArgumentsReadsNoneGiven)
{
    // A script run by index with a count of arguments but no block of them
    // runs with none: its reads (an argument stepped, in an expression,
    // pushed alone, returned) find none given whether the forms are on or
    // off, and the caller's arguments stand again after the run.
    Assembler stepped;
    stepped.PushBuiltin(argument1_)
        .PushShort(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Ret(VM_TYPE_VARIABLE);
    Assembler expression;
    expression.PushBuiltin(argument0_).PushBuiltin(argument1_).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    expression.PushShort(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    Assembler pushed;
    pushed.PushBuiltin(argument0_).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase);
    pushed.PushLocal(kUserVariableBase).Ret(VM_TYPE_VARIABLE);
    Assembler returned;
    returned.PushBuiltin(argument1_).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts(
        {{"stepped", stepped}, {"expression", expression}, {"pushed", pushed}, {"returned", returned}});
    g_Code.maxLocalsCount = 1;
    ScriptValue callers[] = {ScriptValue::Real(3), ScriptValue::Real(4)};
    g_ArgumentValues = callers;
    g_ArgumentCount = 2;
    // What each would answer from the caller's arguments.
    const double kFromCallers[] = {5, 13, 3, 4};
    const bool savedForms = g_VM.fastForms;
    for (int script = 0; script < 4; ++script)
    {
        SCOPED_TRACE(script);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            UnitValue result = UnitValue(ScriptValue::Real(-1));
            EXPECT_TRUE(Script_Execute(script, nullptr, nullptr, 2, &result, nullptr));
            outcomes[forms] =
                std::to_string(result.Kind()) + " " + std::to_string(result.real) + " " + Error_LastText();
            EXPECT_FALSE(result.Kind() == VALUE_KIND_REAL && result.real == kFromCallers[script]);
            EXPECT_EQ(g_ArgumentValues, callers);
            EXPECT_EQ(g_ArgumentCount, 2);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
    g_ArgumentValues = nullptr;
    g_ArgumentCount = 0;
    g_VM.fastForms = savedForms;
}

TEST_F(VMCallTest, ArgumentRowsAnswerTheCallsArgumentsWhole)
{
    // Script 0 answers its argument 1: a number, a string that only the held
    // value keeps once the run is over, an array shared with the caller, or
    // undefined when the call gave no such argument.
    const double elements[] = {4.0, 5.0};
    s_held = {UnitValue(2.5), UnitValue("text"), UnitValue()};
    s_held[2].MakeRealArray(2, elements);
    Assembler second;
    second.PushBuiltin(argument1_).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"second", second}});
    struct Case
    {
        const char* name;
        int16_t held; // -1: the call passes argument 0 only
        ValueKind kind;
    };
    const Case cases[] = {
        {"a real", 0, VALUE_KIND_REAL},
        {"a string", 1, VALUE_KIND_STRING},
        {"an array", 2, VALUE_KIND_ARRAY},
        {"an argument not given", -1, VALUE_KIND_UNDEFINED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler main;
        if (c.held >= 0) PushHeld(main, c.held);
        main.PushValue(7).Call(ScriptIndex(0), c.held >= 0 ? 2 : 1);
        {
            const UnitValue result = RunCode(main);
            ASSERT_EQ(result.Kind(), c.kind);
            if (c.held >= 0)
            {
                EXPECT_TRUE(ScriptValue::Equals(result, s_held[static_cast<size_t>(c.held)]));
            }
        }
        EXPECT_EQ(s_held[1].str->refCount, 1);
        EXPECT_EQ(s_held[2].arr->refCount, 1);
    }
}

TEST_F(VMCallTest, AScriptReturningAnArgumentHandsItBackWholeAtEveryLevel)
{
    // Script 0 returns one of its arguments straight away; script 1 relays
    // its call one level deeper. The run's own first level, given arguments
    // by its caller, returns one the same way. Whatever the kind, the form
    // on or off, the caller gets the argument and nothing keeps a reference.
    const int32_t argument2 = Variable_BuiltIn_Find("argument2");
    const int32_t argument3 = Variable_BuiltIn_Find("argument3");
    ASSERT_GE(argument3, 0);
    const int32_t rows[] = {argument0_, argument1_, argument2, argument3};
    const double elements[] = {4.0, 5.0};
    s_held = {UnitValue(2.5), UnitValue("text"), UnitValue()};
    s_held[2].MakeRealArray(2, elements);
    struct Case
    {
        const char* name;
        int32_t read;
        std::vector<int16_t> held; // the held values given, in order
        int depth;                 // 0: the run's first level
        ValueKind kind;
        int16_t expected; // the held value answered; -1 for none
    };
    const Case cases[] = {
        {"a real, its only argument", argument0_, {0}, 1, VALUE_KIND_REAL, 0},
        {"a string after a real", argument1_, {0, 1}, 1, VALUE_KIND_STRING, 1},
        {"an array, third of three", argument2, {1, 0, 2}, 1, VALUE_KIND_ARRAY, 2},
        {"a real, last of four, two levels down", argument3, {2, 1, 2, 0}, 2, VALUE_KIND_REAL, 0},
        {"a string, two levels down", argument0_, {1, 2}, 2, VALUE_KIND_STRING, 1},
        {"past the count", argument2, {0, 1}, 1, VALUE_KIND_UNDEFINED, -1},
        {"a string at the run's first level", argument1_, {2, 1}, 0, VALUE_KIND_STRING, 1},
        {"past the count at the run's first level", argument1_, {0}, 0, VALUE_KIND_UNDEFINED, -1},
    };
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler returns;
        returns.PushBuiltin(c.read).Ret(VM_TYPE_VARIABLE);
        const auto argc = static_cast<int16_t>(c.held.size());
        // Arguments go on the stack last first, in a script as in main.
        Assembler relays;
        for (int16_t k = argc; k-- > 0;)
            relays.PushBuiltin(rows[k]);
        relays.Call(ScriptIndex(0), argc).Ret(VM_TYPE_VARIABLE);
        BytecodeScripts scripts({{"returns", returns}, {"relays", relays}});
        Assembler main;
        for (auto k = c.held.rbegin(); k != c.held.rend(); ++k)
            PushHeld(main, *k);
        main.Call(ScriptIndex(std::max(c.depth - 1, 0)), argc).Ret(VM_TYPE_VARIABLE);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms ? "fast forms on" : "fast forms off");
            g_VM.fastForms = forms;
            {
                UnitValue result;
                if (c.depth == 0)
                {
                    std::vector<ScriptValue> args;
                    for (int16_t k : c.held)
                        args.push_back(s_held[static_cast<size_t>(k)]);
                    const std::vector<uint8_t> bytes = returns.Bytes();
                    BytecodeCode code(bytes);
                    VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, argc, args.data(), 0,
                                nullptr);
                    for (ScriptValue& arg : args)
                        arg.Free();
                }
                else
                {
                    result = RunCode(main);
                }
                ASSERT_EQ(result.Kind(), c.kind);
                if (c.expected >= 0)
                {
                    EXPECT_TRUE(ScriptValue::Equals(result, s_held[static_cast<size_t>(c.expected)]));
                }
            }
            EXPECT_EQ(s_held[1].str->refCount, 1);
            EXPECT_EQ(s_held[2].arr->refCount, 1);
            EXPECT_EQ(g_VM.nesting, 0);
            EXPECT_EQ(g_ArgumentCount, 0);
        }
    }
    g_VM.fastForms = savedForms;
}

// An object a value owns, counting its deletions.
struct CountedOwned final : ScriptOwnedObject
{
    static inline int deletions = 0;
    ~CountedOwned() override { ++deletions; }
};

void F_OwnedObject(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetOwnedPointer(new CountedOwned);
}

TEST_F(VMCallTest, AScriptReturningAnOwnedArgumentHandsBackACopyThatOwnsNothing)
{
    // The caller's value owns its object and moves into the arguments; the
    // argument's push, and so the return of it, is a copy without the owned
    // mark, as a value's copy is: the object goes with the arguments, once.
    Assembler returns;
    Argument0(returns).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"returns", returns}});
    Assembler main;
    main.Call(BuiltInIndex("test_owned_object", F_OwnedObject), 0)
        .Call(ScriptIndex(0), 1)
        .Ret(VM_TYPE_VARIABLE);
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms ? "fast forms on" : "fast forms off");
        g_VM.fastForms = forms;
        CountedOwned::deletions = 0;
        UnitValue result = RunCode(main);
        EXPECT_EQ(result.Kind(), VALUE_KIND_POINTER);
        EXPECT_EQ(CountedOwned::deletions, 1);
        EXPECT_EQ(result.flags & VALUE_FLAG_OWNED, 0u);
        // Never deleted a second time, even where the check above fails.
        result.flags &= ~uint32_t{VALUE_FLAG_OWNED};
    }
    g_VM.fastForms = savedForms;
}

TEST_F(VMCallTest, ABuiltInLetsGoOfItsArgumentsWhenItReturns)
{
    // Held values given to a built-in among numbers: once the call's result
    // stands in their place, nothing keeps a reference to them.
    const double elements[] = {4.0, 5.0};
    s_held = {UnitValue("text"), UnitValue()};
    s_held[1].MakeRealArray(2, elements);
    const int32_t sumArgs = BuiltInIndex("test_sum_args", F_SumArgs);
    using Build = Assembler& (*)(Assembler&);
    struct Case
    {
        const char* name;
        Build push; // pushes the arguments, last argument first
        uint16_t argc;
    };
    const Case cases[] = {
        {"a string", [](Assembler& code) -> Assembler& { return PushHeld(code, 0); }, 1},
        {"an array under a number",
         [](Assembler& code) -> Assembler& { return PushHeld(code, 1).PushValue(3); }, 2},
        {"a string, a number and an array",
         [](Assembler& code) -> Assembler& { return PushHeld(PushHeld(code, 1).PushValue(2), 0); }, 3},
        {"the same string twice",
         [](Assembler& code) -> Assembler& { return PushHeld(PushHeld(code, 0), 0); }, 2},
        {"a text made for the call, which nothing else holds",
         [](Assembler& code) -> Assembler&
         { return PushHeld(PushHeld(code, 0), 0).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE); },
         1},
        {"an int64 and a bool between held values",
         [](Assembler& code) -> Assembler&
         {
             PushHeld(code, 1).PushL(7).Conv(VM_TYPE_INT64, VM_TYPE_VARIABLE);
             return PushHeld(
                 code.PushE(1).Conv(VM_TYPE_INT32, VM_TYPE_BOOL).Conv(VM_TYPE_BOOL, VM_TYPE_VARIABLE), 0);
         },
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler main;
        main.PushE(99);
        c.push(main).Call(sumArgs, c.argc).Popz(VM_TYPE_VARIABLE);
        EXPECT_EQ(RunCode(main).real, 99.0);
        const size_t bytesBefore = MemoryManager::BytesInUse();
        EXPECT_EQ(RunCode(main).real, 99.0);
        EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
        EXPECT_EQ(s_held[0].str->refCount, 1);
        EXPECT_EQ(s_held[1].arr->refCount, 1);
    }
}

TEST_F(VMCallTest, EveryLevelKeepsItsArgumentsAndLocalsAcrossStackGrowth)
{
    // 400 levels pass the first 16384 bytes of the stack several times over;
    // each level reads its own local after its callee returned.
    BytecodeScripts scripts({{"sum", Sum(0)}});
    Assembler main;
    main.PushValue(400).Call(ScriptIndex(0), 1);
    EXPECT_EQ(RunCode(main).real, 400.0 * 401.0 / 2.0);
    EXPECT_EQ(g_VM.nesting, 0);
}

TEST_F(VMCallTest, AThrowFarBelowATryFindsItAcrossStackGrowth)
{
    // dive(n) throws 42 at n < 1 and answers dive(n - 1) + 1 above, but
    // dive(200) calls inside a try whose catch answers the thrown value plus
    // 1000: 400 levels grow the stack both above and below the try.
    const int32_t drop = BuiltInIndex("@@try_unhook@@", F_JS_TryUnhook);
    const int32_t finish = BuiltInIndex("@@finish_catch@@", F_JS_FinishCatch);
    auto diveCatchingAt = [&](int32_t catchAt)
    {
        Assembler code;
        Argument0(code).PushE(200).Set(3, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("plain");
        code.PushI(-1).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
        code.PushI(catchAt).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
        code.Call(BuiltInIndex("@@try_hook@@", F_JS_TryHook), 2).Popz(VM_TYPE_VARIABLE);
        Argument0(code).PushE(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(ScriptIndex(0), 1);
        code.Ret(VM_TYPE_VARIABLE).Label("catch");
        code.Call(drop, 0).Popz(VM_TYPE_VARIABLE).Call(finish, 0).Popz(VM_TYPE_VARIABLE);
        code.PushValue(1000)
            .Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE)
            .Ret(VM_TYPE_VARIABLE)
            .Label("plain");
        Argument0(code).PushE(1).Set(1, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("deeper");
        code.PushValue(42).Call(BuiltInIndex("@@throw@@", F_JS_Throw), 1).Popz(VM_TYPE_VARIABLE);
        code.PushValue(0).Ret(VM_TYPE_VARIABLE).Label("deeper");
        Argument0(code).PushE(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(ScriptIndex(0), 1);
        return code.PushValue(1).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    };
    BytecodeScripts scripts({{"dive", diveCatchingAt(diveCatchingAt(0).Offset("catch"))}});
    Assembler main;
    main.PushValue(400).Call(ScriptIndex(0), 1);
    EXPECT_EQ(RunCode(main).real, 1042.0 + 200.0);
    EXPECT_FALSE(JS_ExceptionUnwinding());
    EXPECT_EQ(g_VM.nesting, 0);
}

TEST_F(VMCallTest, ACallLeavesOneResultInPlaceOfItsArguments)
{
    // A marker lies under each call; after the call and a popz of its result
    // the marker is on top again.
    BytecodeScripts scripts({{"falls_off", Assembler{}.PushE(3)},
                             {"exits", Assembler{}.PushE(4).Exit().PushE(5)},
                             {"returns_int", Assembler{}.PushE(6).Ret(VM_TYPE_INT32)},
                             {"difference", Assembler{}
                                                .PushBuiltin(argument1_)
                                                .PushBuiltin(argument0_)
                                                .Op(OP_SUB, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE)
                                                .Ret(VM_TYPE_VARIABLE)}});
    struct Case
    {
        const char* name;
        int32_t index;
        int argc;
        double result;
    };
    const int32_t sumArgs = BuiltInIndex("test_sum_args", F_SumArgs);
    const Case cases[] = {
        {"built-in without arguments", sumArgs, 0, 0},
        {"built-in with three arguments", sumArgs, 3, 3006},
        {"script that runs off its end", ScriptIndex(0), 2, 0},
        {"script without arguments", ScriptIndex(0), 0, 0},
        {"script that reads its arguments", ScriptIndex(3), 2, 1},
        {"script that exits", ScriptIndex(1), 1, 0},
        {"extension function", kFunctionIndexExtensionBase, 2, 0},
        {"index past the built-ins", kFunctionIndexScriptBase - 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler main;
        main.PushE(99);
        for (int i = c.argc; i >= 1; --i)
            main.PushValue(static_cast<int16_t>(i));
        main.Call(c.index, static_cast<uint16_t>(c.argc));
        Assembler check = main;
        EXPECT_EQ(RunCode(main).real, c.result);
        EXPECT_EQ(RunCode(check.Popz(VM_TYPE_VARIABLE)).real, 99.0);
    }
    // A built-in sees argument 0 as the entry pushed last.
    EXPECT_EQ(s_seenArgs, (std::vector<double>{1, 2, 3}));
    // A script returning an int32 entry leaves that entry.
    EXPECT_EQ(RunCode(Assembler{}.Call(ScriptIndex(2), 0)).real, 6.0);
    EXPECT_EQ(g_CallFrameTop, nullptr);
}

TEST_F(VMCallTest, ACallRunsTheRoutineItsBuiltInHasAtTheTimeOfTheCall)
{
    // f(x), f(x), f(3), f(3), each answer a digit, in two runs of one code
    // object: the calls on a local and on a constant, whose forms keep the
    // built-in's record from one run to the next, follow the table when a
    // routine is replaced or the records move, between the runs or inside
    // one, and when the table is released, or released and registered
    // anew at the same indices.
    struct Case
    {
        const char* name;
        BuiltInRoutine routine;
        void (*between)();
        double firstRun, secondRun;
    };
    const Case cases[] = {
        {"nothing changed", F_AnswersOne, [] {}, 1111, 1111},
        {"replaced between the runs", F_AnswersOne, [] { Function_Replace(kTurnedName, F_AnswersTwo); }, 1111,
         2222},
        {"replaced by its own first call", F_ReplacesItself, [] {}, 1222, 2222},
        {"replaced by none: every call answers 0", F_AnswersOne,
         [] { Function_Replace(kTurnedName, nullptr); }, 1111, 0},
        {"records moved between the runs", F_AnswersOne, AddRecordsThatMoveTheTable, 1111, 1111},
        {"records moved by its own first call", F_MovesTheTable, [] {}, 1111, 1111},
        {"table released: a call past it answers 0", F_AnswersOne, ReleaseTheTable, 1111, 0},
        {"table released and registered anew", F_AnswersOne, RegisterTheTableAnewWithAnotherRoutine, 1111,
         2222},
    };
    g_Code.maxLocalsCount = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t f = BuiltInIndex(kTurnedName, c.routine);
        const int32_t x = kUserVariableBase;
        Assembler main;
        main.PushValue(4).PopV(VM_TYPE_VARIABLE, kTargetLocal, x);
        main.PushLocal(x).Call(f, 1).PushValue(10).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        main.PushLocal(x).Call(f, 1).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        main.PushValue(10).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        main.PushValue(3).Call(f, 1).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        main.PushValue(10).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        main.PushValue(3).Call(f, 1).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
        const std::vector<uint8_t> bytes = main.Bytes();
        BytecodeCode program(bytes);
        const auto run = [&program]
        {
            UnitValue result = UnitValue(ScriptValue::Unset());
            VM_ExecCode(&program.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
            return result.real;
        };
        EXPECT_EQ(run(), c.firstRun);
        c.between();
        EXPECT_EQ(run(), c.secondRun);
        RegisterTheReleasedTable();
        EXPECT_EQ(g_CallFrameTop, nullptr);
    }
}

TEST_F(VMCallTest, ABuiltInStandsOnTheErrorReportsCallStackWhileItRuns)
{
    // Built-ins called inside a compiled unit, one at a time, one after
    // another in the same run, one inside the run of another, in a script
    // the run called and after one that entered and left a unit's frame:
    // each sees itself on top of the stack, over the built-in whose run
    // called it, and leaves the stack as it found it.
    const int32_t note = BuiltInIndex("test_note_call_stack", F_NoteCallStack);
    const int32_t report = BuiltInIndex("test_report_error", F_ReportError);
    const int32_t runInner = BuiltInIndex("test_run_inner", F_RunInner);
    const int32_t enterUnit = BuiltInIndex("test_enter_a_unit", F_EnterAUnit);
    Assembler notes;
    notes.PushValue(1).Call(note, 1).Ret(VM_TYPE_VARIABLE);
    Assembler runs;
    runs.PushValue(1).Call(runInner, 1).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"notes", notes}, {"runs", runs}});
    CallFrameScope unit("qbl_Script_outer", 4);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> inner; // what test_run_inner runs
        Assembler code;
        std::vector<std::string> stack;
        const char* reported; // the report's call stack, if the code reports
    };
    const Case cases[] = {
        {"a call with an argument",
         {},
         Assembler{}.PushValue(1).Call(note, 1),
         {"test_note_call_stack", "qbl_Script_outer"},
         nullptr},
        {"a call without arguments, after another",
         Assembler{}.PushValue(3).Bytes(),
         Assembler{}.Call(runInner, 0).Popz(VM_TYPE_VARIABLE).Call(note, 0),
         {"test_note_call_stack", "qbl_Script_outer"},
         nullptr},
        {"a call inside another built-in's run",
         Assembler{}.PushValue(2).Call(note, 1).Bytes(),
         Assembler{}.PushValue(1).Call(runInner, 1),
         {"test_note_call_stack", "test_run_inner", "qbl_Script_outer"},
         nullptr},
        {"a report inside another built-in's run",
         Assembler{}.Call(report, 0).Bytes(),
         Assembler{}.Call(runInner, 0).Popz(VM_TYPE_VARIABLE).Call(note, 0),
         {"test_note_call_stack", "qbl_Script_outer"},
         "called from - test_report_error\ncalled from - test_run_inner\n"
         "called from - qbl_Script_outer (line 4)\n"},
        {"a call in a script the run called",
         {},
         Assembler{}.PushValue(1).Call(ScriptIndex(0), 1),
         {"test_note_call_stack", "qbl_Script_outer"},
         nullptr},
        {"a call after one that entered and left a unit's frame",
         {},
         Assembler{}.Call(enterUnit, 0).Popz(VM_TYPE_VARIABLE).PushValue(1).Call(note, 1),
         {"test_note_call_stack", "qbl_Script_outer"},
         nullptr},
        {"a call inside a run that a called script's built-in began",
         Assembler{}.PushValue(2).Call(note, 1).Bytes(),
         Assembler{}.PushValue(1).Call(ScriptIndex(1), 1),
         {"test_note_call_stack", "test_run_inner", "qbl_Script_outer"},
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_innerCode = c.inner;
        s_callStack.clear();
        RunCode(c.code);
        EXPECT_EQ(s_callStack, c.stack);
        if (c.reported != nullptr)
        {
            EXPECT_TRUE(Reported(c.reported));
        }
        EXPECT_EQ(g_CallFrameTop, &unit.Frame());
    }
}

TEST_F(VMCallTest, NumberBuiltInsTakeEachOthersAnswersAsArguments)
{
    // sum = 0;
    // for (i = 0; i < 300; i += 1) sum += max(abs(i - 100), min(i, 50)) + floor(i * 0.25);
    // as a compiler writes it: each answer stays on the stack as an
    // argument of the next call, a real constant among them.
    using S = Source;
    const int32_t abs = BuiltInIndex("test_abs", F_Abs), max = BuiltInIndex("test_max", F_Max),
                  min = BuiltInIndex("test_min", F_Min), floor = BuiltInIndex("test_floor", F_Floor);
    constexpr int32_t sum = 0, i = 1;
    const Expr pass = S::Binary(OP_ADD,
                                S::Call(max, {S::Call(abs, {S::Binary(OP_SUB, S::Local(i), S::Int(100))}),
                                              S::Call(min, {S::Local(i), S::Int(50)})}),
                                S::Call(floor, {S::Binary(OP_MUL, S::Local(i), S::Real(0.25))}));
    Source s;
    s.SetLocal(sum, S::Int(0));
    s.For(i, S::Int(0), S::Int(300), [&](Assembler&) { s.AddToLocal(sum, pass); });
    s.Return(S::Local(sum));
    double expected = 0.0;
    for (int k = 0; k < 300; ++k)
        expected += std::max(std::abs(k - 100), std::min(k, 50)) + std::floor(k * 0.25);
    g_Code.maxLocalsCount = 2;
    EXPECT_EQ(RunCode(s.code()).real, expected);
}

TEST_F(VMCallTest, AReturnLetsGoOfWhatItsLevelLeftAndOfItsArguments)
{
    // The callee gets a held string as its argument, leaves entries of
    // several kinds under the real it returns, and returns; nothing it held
    // keeps a reference afterwards.
    s_held = {UnitValue("text"), UnitValue()};
    const double elements[] = {4.0, 5.0};
    s_held[1].MakeRealArray(2, elements);
    using Build = Assembler& (*)(Assembler&);
    struct Case
    {
        const char* name;
        Build leave;
    };
    const Case cases[] = {
        {"nothing", [](Assembler& code) -> Assembler& { return code; }},
        {"a whole string", [](Assembler& code) -> Assembler& { return PushHeld(code, 0); }},
        {"an array over an int32", [](Assembler& code) -> Assembler& { return PushHeld(code.PushE(1), 1); }},
        {"a string entry over an array",
         [](Assembler& code) -> Assembler&
         { return PushHeld(PushHeld(code, 1), 0).Conv(VM_TYPE_VARIABLE, VM_TYPE_STRING); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler callee;
        c.leave(callee).PushValue(5).Ret(VM_TYPE_VARIABLE);
        BytecodeScripts scripts({{"leaves", callee}});
        Assembler main;
        PushHeld(main, 0).Call(ScriptIndex(0), 1);
        EXPECT_EQ(RunCode(main).real, 5.0);
        EXPECT_EQ(s_held[0].str->refCount, 1);
        EXPECT_EQ(s_held[1].arr->refCount, 1);
        EXPECT_EQ(g_VM.nesting, 0);
    }
}

// A text or an array given among reals, first, last or between, is let go
// of when the callee returns, whatever the call's argument count, with the
// forms on and off.
TEST_F(VMCallTest, AReturnLetsGoOfAHeldArgumentWhereverItStandsAmongReals)
{
    s_held = {UnitValue("text"), UnitValue()};
    const double elements[] = {4.0, 5.0};
    s_held[1].MakeRealArray(2, elements);
    Assembler callee;
    callee.PushValue(5).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"answers", callee}});
    struct Case
    {
        const char* name;
        int16_t count;    // the call's arguments
        int16_t position; // the held one's argument number
        int16_t held;     // which held value
    };
    const Case cases[] = {
        {"the only text", 1, 0, 0},          {"a text first of three", 3, 0, 0},
        {"an array last of three", 3, 2, 1}, {"a text between five", 5, 2, 0},
        {"an array last of five", 5, 4, 1},  {"an array first of two", 2, 0, 1},
    };
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler main;
        // The last pushed is argument 0.
        for (int16_t k = static_cast<int16_t>(c.count - 1); k >= 0; --k)
        {
            if (k == c.position)
                PushHeld(main, c.held);
            else
                main.PushValue(static_cast<int16_t>(k + 1));
        }
        main.Call(ScriptIndex(0), c.count).Ret(VM_TYPE_VARIABLE);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms ? "fast forms on" : "fast forms off");
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(main).real, 5.0);
            EXPECT_EQ(s_held[0].str->refCount, 1);
            EXPECT_EQ(s_held[1].arr->refCount, 1);
        }
    }
    g_VM.fastForms = savedForms;
}

// A text its caller joined is let go of with the level it was given to:
// freed where the argument held its last reference, only a reference less
// where something else still holds it. A second run takes no more memory
// than the first left, with the forms on and off.
TEST_F(VMCallTest, AReturnFreesTheTextsOnlyItsArgumentsHeld)
{
    using S = Source;
    g_Code.strings = {"left", "right"};
    const Expr joined = S::Binary(OP_ADD, S::Text(0), S::Text(1));
    constexpr int32_t kept = 0;
    struct Case
    {
        const char* name;
        std::function<void(Source&)> write;
    };
    const Case cases[] = {
        {"the only argument", [&](Source& s) { s.Return(S::Call(ScriptIndex(0), {joined})); }},
        {"among reals, in the middle",
         [&](Source& s) {
             s.Return(S::Call(ScriptIndex(0), {S::Int(1), joined, S::Int(3)}));
         }},
        {"two of them, the last after reals",
         [&](Source& s) {
             s.Return(S::Call(ScriptIndex(0), {joined, S::Int(2), S::Int(3), joined}));
         }},
        {"one a local holds too, given twice",
         [&](Source& s)
         {
             s.SetLocal(kept, joined);
             s.Return(S::Call(ScriptIndex(0), {S::Local(kept), S::Int(2), S::Local(kept)}));
         }},
    };
    Assembler callee;
    callee.PushValue(5).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"answers", callee}});
    g_Code.maxLocalsCount = 1;
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Source main;
        c.write(main);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms ? "fast forms on" : "fast forms off");
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(main.code()).real, 5.0);
            const size_t bytesBefore = MemoryManager::BytesInUse();
            EXPECT_EQ(RunCode(main.code()).real, 5.0);
            EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
            EXPECT_STREQ(Error_LastText(), "");
        }
    }
    g_VM.fastForms = savedForms;
}

TEST_F(VMCallTest, AReturnLetsGoOfWhatTheCalleeStoredInItsArguments)
{
    // Given two numbers, the callee stores a held string in argument 0 and a
    // held array in argument 1, then writes an element of argument 1 (its
    // own copy of the array) and returns argument 1; the caller drops it.
    // Whatever the level's arguments came to hold is let go of at the return.
    s_held = {UnitValue("text"), UnitValue()};
    const double elements[] = {4.0, 5.0};
    s_held[1].MakeRealArray(2, elements);
    Assembler callee;
    PushHeld(callee, 0).PopV(VM_TYPE_VARIABLE, kTargetSelf, argument0_);
    PushHeld(callee, 1).PopV(VM_TYPE_VARIABLE, kTargetSelf, argument1_);
    callee.PushValue(9).PushShort(kTargetSelf).PushShort(1).PopElement(VM_TYPE_VARIABLE, argument1_);
    callee.PushBuiltin(argument1_).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"stores", callee}});
    Assembler main;
    main.PushValue(3).PushValue(5).Call(ScriptIndex(0), 2).Ret(VM_TYPE_VARIABLE);
    Assembler dropped;
    dropped.PushE(99).PushValue(3).PushValue(5).Call(ScriptIndex(0), 2).Popz(VM_TYPE_VARIABLE);
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms ? "fast forms on" : "fast forms off");
        g_VM.fastForms = forms;
        {
            const UnitValue stored = RunCode(main);
            EXPECT_EQ(stored.Kind(), VALUE_KIND_ARRAY);
            if (stored.Kind() == VALUE_KIND_ARRAY)
            {
                EXPECT_EQ(RealsOfFirstRow(stored), (std::vector<double>{4.0, 9.0}));
            }
        }
        EXPECT_EQ(RunCode(dropped).real, 99.0);
        const size_t bytesBefore = MemoryManager::BytesInUse();
        EXPECT_EQ(RunCode(dropped).real, 99.0);
        EXPECT_EQ(MemoryManager::BytesInUse(), bytesBefore);
        EXPECT_EQ(s_held[0].str->refCount, 1);
        EXPECT_EQ(s_held[1].arr->refCount, 1);
        EXPECT_EQ(RealsOfFirstRow(s_held[1]), (std::vector<double>{4.0, 5.0}));
    }
    g_VM.fastForms = savedForms;
}

TEST_F(VMCallTest, AJoinLeavesTheTextOfTheArgumentItCopied)
{
    // The argument is the only holder of its text; its copy joined to
    // another text must not change it: argument0 + "cd" + argument0.
    g_Code.strings = {"ab", "cd"};
    Assembler callee;
    Argument0(callee).PushS(1).Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_VARIABLE);
    Argument0(callee).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"joins", callee}});
    Assembler main;
    main.PushS(0).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(0), 1);
    const UnitValue result = RunCode(main);
    ASSERT_EQ(result.Kind(), VALUE_KIND_STRING);
    EXPECT_STREQ(result.GetText(), "abcdab");
}

TEST_F(VMCallTest, ATracedCallLogsTheScriptItCalls)
{
    BytecodeScripts scripts({{"traced", Assembler{}.PushValue(3).Ret(VM_TYPE_VARIABLE)}});
    ConsoleCapture log(g_RunnerLog);
    g_RunnerOptions.trace = true;
    const UnitValue result = RunCode(Assembler{}.Call(ScriptIndex(0), 0));
    g_RunnerOptions.trace = false;
    EXPECT_EQ(result.real, 3.0);
    EXPECT_NE(log.text.find("script call = traced\n"), std::string::npos);
}

TEST_F(VMCallTest, ScriptExecuteTakesTheScriptFromItsFirstArgument)
{
    BytecodeScripts scripts({{"other", Assembler{}}, {"fib", Fib(1)}});
    Assembler main;
    main.PushValue(10);
    main.PushValue(1).Call(kFunctionIndexScriptExecute, 2);
    EXPECT_EQ(RunCode(main).real, 55.0);
}

TEST_F(VMCallTest, AnUnknownScriptIsReportedAndAnswersZero)
{
    BytecodeScripts scripts({{"only", Assembler{}}});
    for (const int32_t index : {ScriptIndex(5), kFunctionIndexScriptExecute})
    {
        Assembler call;
        call.PushValue(1).Call(index, 1);
        EXPECT_EQ(RunCode(call).real, 0.0);
        EXPECT_TRUE(Reported("Trying to execute non-existing script."));
    }
}

TEST_F(VMCallTest, EndlessRecursionEndsCleanlyAtTheDepthBound)
{
    Assembler forever;
    forever.PushValue(1).Call(ScriptIndex(0), 1).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"forever", forever}});
    // Untraced, the dispatch loop opens the levels itself; traced, the call
    // handler opens each one: both stop at the same bound the same way.
    for (const bool traced : {false, true})
    {
        SCOPED_TRACE(traced ? "traced" : "untraced");
        ConsoleCapture log(g_RunnerLog);
        g_RunnerOptions.trace = traced;
        Assembler main;
        main.PushValue(1).Call(ScriptIndex(0), 1);
        RunCode(main);
        g_RunnerOptions.trace = false;
        EXPECT_NE(log.text.find("Stack overflow... forever"), std::string::npos);
        EXPECT_EQ(g_VM.nesting, 0);
        EXPECT_EQ(g_VM.currentFrame, nullptr);
        EXPECT_EQ(g_ArgumentCount, 0);
    }
}

TEST_F(VMCallTest, ACallTheLoopTakesEndsAsTheCallHandlersCallDoes)
{
    // Each callee runs on a held string (argument 0) and a held array
    // (argument 1), called straight (the dispatch loop's own path), through
    // script_execute and traced (both the call handler's): the results agree
    // and nothing keeps a reference afterwards.
    g_Code.strings = {"cd"};
    s_held = {UnitValue("text"), UnitValue()};
    const double elements[] = {4.0, 5.0};
    s_held[1].MakeRealArray(2, elements);
    struct Case
    {
        const char* name;
        Assembler callee;
    };
    const Case cases[] = {
        {"returns its string argument", Assembler{}.PushBuiltin(argument0_).Ret(VM_TYPE_VARIABLE)},
        {"returns its array argument", Assembler{}.PushBuiltin(argument1_).Ret(VM_TYPE_VARIABLE)},
        {"returns a new text", Assembler{}
                                   .PushBuiltin(argument0_)
                                   .PushS(0)
                                   .Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_VARIABLE)
                                   .Ret(VM_TYPE_VARIABLE)},
        {"leaves entries under its result", Assembler{}
                                                .PushBuiltin(argument1_)
                                                .PushE(1)
                                                .PushBuiltin(argument0_)
                                                .PushValue(5)
                                                .Ret(VM_TYPE_VARIABLE)},
        {"returns an int32", Assembler{}.PushE(6).Ret(VM_TYPE_INT32)},
        {"runs off its end", Assembler{}.PushBuiltin(argument0_)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BytecodeScripts scripts({{"callee", c.callee}});
        Assembler straight;
        PushHeld(PushHeld(straight, 1), 0).Call(ScriptIndex(0), 2);
        Assembler executed;
        PushHeld(PushHeld(executed, 1), 0).PushValue(0).Call(kFunctionIndexScriptExecute, 3);
        const UnitValue expected = RunCode(straight);
        ConsoleCapture log(g_RunnerLog);
        g_RunnerOptions.trace = true;
        const UnitValue traced = RunCode(straight);
        g_RunnerOptions.trace = false;
        EXPECT_NE(log.text.find("script call = callee\n"), std::string::npos);
        for (const UnitValue& result : {traced, RunCode(executed)})
        {
            EXPECT_EQ(result.Kind(), expected.Kind());
            EXPECT_TRUE(ScriptValue::Equals(result, expected));
        }
        EXPECT_EQ(g_VM.nesting, 0);
        EXPECT_EQ(g_ArgumentCount, 0);
    }
    EXPECT_EQ(s_held[0].str->refCount, 1);
    EXPECT_EQ(s_held[1].arr->refCount, 1);
}

TEST_F(VMCallTest, FunctionObjectsOnTheStackAreCalledWithTheirThisAsSelf)
{
    g_UserVariables.objectModelActive = true;
    g_Code.maxLocalsCount = 4;
    const int32_t difference = BuiltInIndex("test_difference", F_Difference);
    Assembler body;
    body.PushBuiltin(argument1_).PushBuiltin(argument0_).Call(difference, 2).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"difference", body}});
    s_held.resize(3);
    ASSERT_TRUE(JS_NewScriptFunction(s_held[0], 0));
    s_held[1] = ScriptValue::Object(JS_NewNativeFunction(F_Difference, 2, false));
    JS_NewObject(s_held[2]);
    for (const int16_t function : {0, 1})
    {
        SCOPED_TRACE(function == 0 ? "script function" : "native function");
        // A marker, argument 1, argument 0, the this object, the function.
        Assembler main;
        main.PushE(99).PushValue(2).PushValue(7);
        PushHeld(PushHeld(main, 2), function).CallV(2);
        Assembler check = main;
        s_self = nullptr;
        EXPECT_EQ(RunCode(main).real, 5.0);
        EXPECT_EQ(s_self, JS_AsSelf(s_held[2].obj));
        // The result took the place of the arguments, the this and the function.
        EXPECT_EQ(RunCode(check.Popz(VM_TYPE_VARIABLE)).real, 99.0);
        // A number as this becomes an object.
        Assembler numberThis;
        numberThis.PushValue(2).PushValue(7).PushValue(3);
        EXPECT_EQ(RunCode(PushHeld(numberThis, function).CallV(2)).real, 5.0);
        ASSERT_NE(s_self, nullptr);
        EXPECT_TRUE(JS_HasClass(JS_ObjectOfSelf(s_self), "Number"));
    }
    EXPECT_EQ(g_VM.nesting, 0);
}

TEST_F(VMCallTest, ACallOfWhatIsNoFunctionThrowsOrIsReported)
{
    g_UserVariables.objectModelActive = true;
    s_held.resize(3);
    JS_NewObject(s_held[0]);
    s_held[1] = ScriptValue::Object(JS_NewNativeFunction(F_Difference, 2, false));
    s_held[2] = ScriptValue::Undefined();
    struct Case
    {
        const char* message;
        bool thrown;
        Assembler program;
    };
    Assembler onUnset, onNumber, onObject, onUndefinedThis;
    PushHeld(onUnset, 0).PushV(-14, kUserVariableBase).CallV(0);
    PushHeld(onNumber, 0).PushValue(3).CallV(0);
    PushHeld(onObject, 0);
    PushHeld(onObject, 0).CallV(0);
    PushHeld(onUndefinedThis, 2);
    PushHeld(onUndefinedThis, 1).CallV(0);
    const Case cases[] = {
        {"Invalid callv target", true, onUnset},
        {"Invalid callv target #2", true, onNumber},
        {"Invalid callv target #1", true, onObject},
        {"could not convert rvalue of kind=5 to object", false, onUndefinedThis},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        JS_ClearException();
        RunCode(c.program);
        if (c.thrown)
        {
            EXPECT_EQ(ThrownMessage(), c.message);
            EXPECT_TRUE(Reported("Unable to find a handler for exception"));
        }
        else
        {
            EXPECT_TRUE(Reported(c.message));
        }
        EXPECT_EQ(g_VM.nesting, 0);
    }
}

// A pointer value as the this of a call stands for an object only where the
// runner made one; a pointer is never the function.
TEST_F(VMCallTest, APointerIsAThisObjectOnlyWhereTheRunnerMadeOne)
{
    g_UserVariables.objectModelActive = true;
    UnitValue object;
    JS_NewObject(object);
    s_held.resize(2);
    s_held[0] = ScriptValue::Object(JS_NewNativeFunction(F_Difference, 2, false));
    struct Case
    {
        const char* name;
        void* address;
        bool isObject;
    };
    const Case cases[] = {
        {"an address where nothing was made", reinterpret_cast<void*>(uintptr_t{4096}), false},
        {"the null pointer", nullptr, false},
        {"an address inside an object", reinterpret_cast<char*>(object.obj) + 8, false},
        {"an object", object.obj, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_held[1] = ScriptValue::Pointer(c.address);
        // Argument 1, argument 0, the pointer as this, the function.
        Assembler call;
        PushHeld(PushHeld(call.PushValue(2).PushValue(7), 1), 0).CallV(2);
        s_self = nullptr;
        const UnitValue result = RunCode(call);
        if (c.isObject)
        {
            EXPECT_EQ(result.real, 5.0);
            EXPECT_EQ(s_self, JS_AsSelf(object.obj));
            continue;
        }
        EXPECT_EQ(s_self, nullptr);
        EXPECT_TRUE(Reported("could not convert rvalue of kind=3 to object")) << Error_LastText();
        // The same pointer called as the function.
        Assembler callPointer;
        PushHeld(PushHeld(callPointer, 1), 1).CallV(0);
        JS_ClearException();
        RunCode(callPointer);
        EXPECT_EQ(ThrownMessage(), "Invalid callv target #2");
        EXPECT_TRUE(Reported("Unable to find a handler for exception"));
    }
    EXPECT_EQ(g_VM.nesting, 0);
}

TEST_F(VMCallTest, ArgumentsOfEnclosingFunctionsAreReadAndWritten)
{
    g_UserVariables.objectModelActive = true;
    g_Code.maxLocalsCount = 4;
    s_held.resize(2);
    JS_NewObject(s_held[1]);
    const int32_t makeInner = BuiltInIndex("test_make_script_function", F_MakeScriptFunction);
    // outer(a): calls inner, a function made inside it, then answers its own
    // argument 0; inner adds 10 to outer's argument 0 (one scope out).
    constexpr int32_t kOwnFirst = 0x000;
    constexpr int32_t kOuterFirst = 0x100;
    Assembler outer;
    PushHeld(outer, 1).Call(makeInner, 0).CallV(0).Popz(VM_TYPE_VARIABLE);
    outer.PushV(-13, kOwnFirst).Ret(VM_TYPE_VARIABLE);
    Assembler inner;
    inner.PushV(-13, kOuterFirst).PushValue(10).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    inner.PopV(VM_TYPE_VARIABLE, -13, kOuterFirst).Exit();
    BytecodeScripts scripts({{"outer", outer}, {"inner", inner}});
    ASSERT_TRUE(JS_NewScriptFunction(s_held[0], 0));
    Assembler main;
    main.PushValue(5);
    PushHeld(PushHeld(main, 1), 0).CallV(1);
    EXPECT_EQ(RunCode(main).real, 15.0);

    // Without an Arguments object along the way the read fails and the write
    // finds no scope (slot 1, two scopes out).
    EXPECT_EQ(RunCode(Assembler{}.PushV(-13, 0x201)).Kind(), VALUE_KIND_UNSET);
    EXPECT_TRUE(Reported("Push :: Execution Error - Variable Get -13."));
    RunCode(Assembler{}.PushValue(1).PopV(VM_TYPE_VARIABLE, -13, 0x201));
    EXPECT_TRUE(Reported("Unable to find any instance for argument scope '1 / 2'"));
}

// A function made inside running code closes over that code's locals, which
// then outlive it: neither a called level's return nor the end of the run
// gives them back, so the function still reads what the code stored there
// (a string, which a release would have dropped), and a call of the function
// never takes those locals as its own scope.
// The same holds for a function made by code the level lent its locals to,
// as the debugger's evaluation lends them.
TEST_F(VMCallTest, LocalsAFunctionClosesOverOutliveTheCodeThatMadeIt)
{
    g_UserVariables.objectModelActive = true;
    g_Code.maxLocalsCount = 4;
    g_Code.strings = {"", "kept"};
    s_held.resize(1);
    JS_NewObject(s_held[0]);
    constexpr int32_t kStored = kUserVariableBase + 1; // past the slot of an Arguments object
    const struct
    {
        const char* name;
        int32_t make; // the built-in that makes the function
    } kMakers[] = {
        {"made by the level", BuiltInIndex("test_make_script_function", F_MakeScriptFunction)},
        {"made on the level's lent locals",
         BuiltInIndex("test_make_function_on_callers_locals", F_MakeFunctionOnCallersLocals)},
    };
    for (const auto& made : kMakers)
    {
        Assembler maker;
        maker.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).PopV(VM_TYPE_VARIABLE, kTargetLocal, kStored);
        maker.Call(made.make, 0).Ret(VM_TYPE_VARIABLE);
        Assembler inner;
        inner.PushV(-12, kStored).Ret(VM_TYPE_VARIABLE);
        BytecodeScripts scripts({{"maker", maker}, {"inner", inner}});
        struct Case
        {
            const char* name;
            Assembler program;
        };
        Case cases[] = {{"in a called script", Assembler{}.Call(ScriptIndex(0), 0)},
                        {"by the run itself", maker}};
        for (Case& c : cases)
        {
            SCOPED_TRACE(std::string(made.name) + " " + c.name);
            const UnitValue function = RunCode(c.program);
            ASSERT_EQ(function.Kind(), VALUE_KIND_OBJECT);
            const ScriptValue* scope = JS_OwnInternal(function.obj, js_names::kScope);
            ASSERT_TRUE(scope != nullptr && scope->Kind() == VALUE_KIND_OBJECT);
            const ZxObjectBase* locals = scope->obj;
            ASSERT_GE(locals->objectId, 0) << "the locals went back to the pool";
            EXPECT_EQ(g_ObjectSlotTable.items[locals->objectId], locals);

            s_held.resize(1);
            s_held.push_back(function);
            Assembler call;
            PushHeld(PushHeld(call, 0), 1).CallV(0);
            const UnitValue read = RunCode(call);
            ASSERT_EQ(read.Kind(), VALUE_KIND_STRING);
            EXPECT_STREQ(read.GetText(), "kept");
        }
    }
}

// Runs code that calls script 0 and drops its answer, in the calling
// level's locals lent to the run as the debugger's evaluation lends them.
void F_CallScriptOnCallersLocals(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    const std::vector<uint8_t> bytes = Assembler{}.Call(ScriptIndex(0), 0).Popz(VM_TYPE_VARIABLE).Bytes();
    BytecodeCode code(bytes);
    UnitValue ignored;
    VM_ExecCode(&code.code, nullptr, nullptr, &ignored, VM_Locals(g_VM.currentFrame), 0, nullptr, 0, nullptr);
    result.SetReal(0.0);
}

// Locals lent to a run stay the lender's through the run's calls: a return
// hands the level below it back its locals as given, so the run's end
// leaves them to the level that lent them, which reads its text after.
TEST_F(VMCallTest, LocalsLentToARunStayTheLendersThroughItsCalls)
{
    using S = Source;
    g_Code.strings = {"b"};
    g_Code.maxLocalsCount = 2;
    const int32_t lend = BuiltInIndex("test_call_script_on_callers_locals", F_CallScriptOnCallersLocals);
    Source idle;
    idle.Return(S::Int(0));
    Source lender;
    lender.SetLocal(1, S::Binary(OP_ADD, S::Text(0), S::Text(0)));
    lender.Discard(S::Call(lend, {}));
    lender.Return(S::Local(1));
    BytecodeScripts scripts({{"idle", idle.code()}, {"lender", lender.code()}});
    Assembler callsLender;
    callsLender.Call(ScriptIndex(1), 0).Ret(VM_TYPE_VARIABLE);
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
        for (const bool called : {false, true})
        {
            SCOPED_TRACE(testing::Message()
                         << (called ? "a called level" : "the run's own level") << (forms ? ", forms" : ""));
            g_VM.fastForms = forms;
            const UnitValue answer = RunCode(called ? callsLender : lender.code());
            ASSERT_EQ(answer.Kind(), VALUE_KIND_STRING);
            EXPECT_STREQ(answer.GetText(), "bb");
            EXPECT_EQ(g_VM.nesting, 0);
        }
    g_VM.fastForms = savedForms;
}

// A script's pointer never becomes a routine of an object: written under an
// internal name, or given to an object literal under one, it is refused and
// the object stays no function.
TEST_F(VMCallTest, APointerIsNeverStoredAsARoutine)
{
    g_UserVariables.objectModelActive = true;
    g_Code.strings = {"", "[[Call_Cpp]]"};
    const int32_t literal = BuiltInIndex("@@NewObject@@", F_JS_NewObjectLiteral);
    s_held.resize(2);
    JS_NewObject(s_held[0]);
    s_held[1] = ScriptValue::Pointer(reinterpret_cast<void*>(uintptr_t{4096}));
    // o["[[Call_Cpp]]"] = p, then o().
    Assembler written;
    PushHeld(written, 1).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
    PushHeld(written, 0).PopV(VM_TYPE_VARIABLE, -10, kUserVariableBase);
    PushHeld(written, 0);
    PushHeld(written, 0).CallV(0);
    // {"[[Call_Cpp]]": p}(), the literal taking its pairs from argument 0 on.
    Assembler literalCall;
    PushHeld(literalCall, 1).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(literal, 2);
    literalCall.Dup(VM_TYPE_VARIABLE).CallV(0);
    for (const Assembler* program : {&written, &literalCall})
    {
        JS_ClearException();
        RunCode(*program);
        EXPECT_EQ(ThrownMessage(), "Invalid callv target #1");
        EXPECT_TRUE(Reported("Unable to find a handler for exception"));
    }
}

// Calls of every argument count up to 16, each argument weighed by its
// place, by a script that sums them straight or keeps each weighed one in
// a local first; the arguments start on a value's alignment or one word
// off it. Each way (forms off, on, traced, profiled) answers the sum and
// leaves every level closed; traced and profiled, each call is logged or
// timed once.
TEST_F(VMCallTest, CallsOfUpToSixteenArgumentsAnswerTheirWeighedSumEveryWay)
{
    using S = Source;
    std::vector<int32_t> argumentRows;
    for (int k = 0; k < 16; ++k)
        argumentRows.push_back(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str()));
    ASSERT_GE(*std::min_element(argumentRows.begin(), argumentRows.end()), 0);
    const auto weighed = [&](int k)
    { return S::Binary(OP_MUL, S::Argument(argumentRows[size_t(k)]), S::Int(static_cast<int16_t>(k + 1))); };
    const auto callee = [&](int count, bool inLocals)
    {
        Source code;
        Expr sum = S::Int(7);
        for (int k = 0; k < count; ++k)
        {
            if (inLocals) code.SetLocal(k, weighed(k));
            sum = S::Binary(OP_ADD, sum, inLocals ? S::Local(k) : weighed(k));
        }
        return code.Return(sum).code();
    };
    // Two calls, the second with every value one up, their answers added;
    // off alignment, to the int32 1 pushed before them.
    const auto caller = [](int count, bool offAlignment)
    {
        Assembler code;
        if (offAlignment) code.PushE(1);
        for (const int16_t step : {0, 1})
        {
            for (int k = count - 1; k >= 0; --k)
                code.PushValue(static_cast<int16_t>(3 * k + 1 + step));
            code.Call(ScriptIndex(0), static_cast<uint16_t>(count));
        }
        code.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        if (offAlignment) code.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_INT32);
        return code.Ret(VM_TYPE_VARIABLE);
    };
    static std::vector<std::pair<uint32_t, uint32_t>> sections;
    static int32_t openSections = 0;
    ProfilerHooks noting;
    noting.push = [](uint32_t kind, uint32_t id)
    {
        sections.emplace_back(kind, id);
        ++openSections;
    };
    noting.pop = [] { --openSections; };
    enum class Way
    {
        kPlain,
        kForms,
        kTraced,
        kProfiled
    };
    const bool savedForms = g_VM.fastForms;
    for (int count = 0; count <= 16; ++count)
        for (const bool inLocals : {false, true})
            for (const bool offAlignment : {false, true})
            {
                SCOPED_TRACE(testing::Message() << count << " arguments" << (inLocals ? ", in locals" : "")
                                                << (offAlignment ? ", off alignment" : ""));
                double expected = offAlignment ? 1 : 0;
                for (const int step : {0, 1})
                {
                    expected += 7;
                    for (int k = 0; k < count; ++k)
                        expected += (k + 1) * (3 * k + 1 + step);
                }
                BytecodeScripts scripts({{"weigh", callee(count, inLocals)}}, 17);
                for (const Way way : {Way::kPlain, Way::kForms, Way::kTraced, Way::kProfiled})
                {
                    SCOPED_TRACE(static_cast<int>(way));
                    g_VM.fastForms = way != Way::kPlain;
                    g_RunnerOptions.trace = way == Way::kTraced;
                    Profiling_SetActive(way == Way::kProfiled);
                    sections.clear();
                    if (way == Way::kProfiled) Profiler_SetHooks(noting);
                    ConsoleCapture log(g_RunnerLog);
                    const UnitValue answer = RunCode(caller(count, offAlignment));
                    g_ProfilingActive = false;
                    g_RunnerOptions.trace = false;
                    VM_InstallCoreHooks();
                    EXPECT_EQ(answer.Kind(), VALUE_KIND_REAL);
                    EXPECT_EQ(answer.real, expected);
                    EXPECT_EQ(g_VM.nesting, 0);
                    EXPECT_EQ(g_ArgumentCount, 0);
                    size_t logged = 0;
                    for (size_t at = log.text.find("script call = weigh\n"); at != std::string::npos;
                         at = log.text.find("script call = weigh\n", at + 1))
                        ++logged;
                    EXPECT_EQ(logged, way == Way::kTraced ? 2u : 0u);
                    const uint32_t codeIndex = static_cast<uint32_t>(Script_Data(0)->code->index);
                    const std::vector<std::pair<uint32_t, uint32_t>> timed(way == Way::kProfiled ? 2 : 0,
                                                                           {PROFILE_CODE, codeIndex});
                    EXPECT_EQ(sections, timed);
                    EXPECT_EQ(openSections, 0);
                }
            }
    g_VM.fastForms = savedForms;
}

// down(n) = n == 0 ? 0 : down(n - 1) + 1 opens n + 1 levels over the run:
// every level up to the bound opens, the first past it stops the run with
// the report of the overflow, whichever way the levels are opened.
TEST_F(VMCallTest, RecursionRunsUpToTheNestingBoundAndStopsOnePast)
{
    using S = Source;
    Source down;
    down.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
            [&](Assembler&) { down.Return(S::Int(0)); });
    down.Return(S::Binary(
        OP_ADD, S::Call(ScriptIndex(0), {S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1))}), S::Int(1)));
    BytecodeScripts scripts({{"down", down.code()}});
    // The run itself counts once.
    constexpr int16_t kDeepest = kVMMaxNesting - 2;
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
        for (const bool traced : {false, true})
            for (const int16_t n : {kDeepest, static_cast<int16_t>(kDeepest + 1)})
            {
                SCOPED_TRACE(testing::Message() << "down(" << n << ")" << (forms ? ", forms" : "")
                                                << (traced ? ", traced" : ""));
                g_VM.fastForms = forms;
                g_RunnerOptions.trace = traced;
                ConsoleCapture log(g_RunnerLog);
                Assembler main;
                main.PushValue(n).Call(ScriptIndex(0), 1).Ret(VM_TYPE_VARIABLE);
                const UnitValue answer = RunCode(main);
                g_RunnerOptions.trace = false;
                const bool overflows = n > kDeepest;
                EXPECT_EQ(log.text.find("Stack overflow... down") != std::string::npos, overflows);
                if (overflows)
                {
                    EXPECT_NE(answer.Kind(), VALUE_KIND_REAL);
                }
                else
                {
                    EXPECT_EQ(answer.real, static_cast<double>(n));
                }
                EXPECT_EQ(g_VM.nesting, 0);
                EXPECT_EQ(g_VM.currentFrame, nullptr);
                EXPECT_EQ(g_ArgumentCount, 0);
            }
    g_VM.fastForms = savedForms;
}

// Runs script 1 on its own run with the argument it was given, as a
// built-in that runs a script does.
void F_RunsScriptOne(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    Script_ExecuteWithCopies(1, nullptr, nullptr, argc, args, result);
}

// outer(n, k) = n == 0 ? down(k) on a run of its own : outer(n - 1, k) + 1
// opens n + 1 levels over its run, and the nested run k levels over itself:
// the bound counts the outer run's levels and both runs, whichever way the
// levels are opened, and the report names the code that would pass it.
TEST_F(VMCallTest, TheNestingBoundCountsTheLevelsOfTheRunANestedRunStartsIn)
{
    using S = Source;
    Source outer;
    const int32_t runsDown = BuiltInIndex("test_runs_script_one", F_RunsScriptOne);
    outer.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
             [&](Assembler&) { outer.Return(S::Call(runsDown, {S::Argument(argument1_)})); });
    outer.Return(S::Binary(OP_ADD,
                           S::Call(ScriptIndex(0), {S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1)),
                                                    S::Argument(argument1_)}),
                           S::Int(1)));
    Source down;
    down.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
            [&](Assembler&) { down.Return(S::Int(0)); });
    down.Return(S::Binary(
        OP_ADD, S::Call(ScriptIndex(1), {S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1))}), S::Int(1)));
    BytecodeScripts scripts({{"outer", outer.code()}, {"down", down.code()}});
    // The first run, outer's n + 1 levels, the nested run and down's k
    // levels: n + k + 3 in all.
    constexpr int16_t kMostInAll = kVMMaxNesting - 3;
    struct Case
    {
        int16_t outerLevels;
        int16_t innerLevels;
        const char* reported; // null: none
    };
    const Case cases[] = {
        {0, kMostInAll, nullptr},
        {0, kMostInAll + 1, "Stack overflow... down"},
        {500, kMostInAll - 500, nullptr},
        {500, kMostInAll - 499, "Stack overflow... down"},
        {kMostInAll, 0, nullptr},
        {kMostInAll + 1, 0, "Stack overflow... down"},
        {kMostInAll + 2, 0, "Stack overflow... outer"},
    };
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "outer(" << c.outerLevels << ", " << c.innerLevels << ")"
                                            << (forms ? ", forms" : ""));
            g_VM.fastForms = forms;
            ConsoleCapture log(g_RunnerLog);
            Assembler main;
            main.PushValue(c.innerLevels)
                .PushValue(c.outerLevels)
                .Call(ScriptIndex(0), 2)
                .Ret(VM_TYPE_VARIABLE);
            const UnitValue answer = RunCode(main);
            if (c.reported != nullptr)
            {
                EXPECT_NE(log.text.find(c.reported), std::string::npos);
            }
            else
            {
                EXPECT_EQ(log.text.find("Stack overflow"), std::string::npos);
                EXPECT_EQ(answer.real, static_cast<double>(c.outerLevels + c.innerLevels));
            }
            EXPECT_EQ(g_VM.nesting, 0);
            EXPECT_EQ(g_VM.currentFrame, nullptr);
            EXPECT_EQ(g_ArgumentCount, 0);
        }
    g_VM.fastForms = savedForms;
}

// A call of more arguments than its level holds stops the run with the
// call handler's report, whether the values it is short of would come from
// the run's first level or from a called one, where the level's record lies
// above its entries: the callee never runs on what lies there.
TEST_F(VMCallTest, ACallOfMoreArgumentsThanItsLevelHoldsIsReportedAtEveryLevel)
{
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
        for (const bool called : {false, true})
            for (const uint16_t argc : {1, 2, 3, 5})
                for (uint16_t held = 0; held < argc; ++held)
                {
                    SCOPED_TRACE(testing::Message() << held << " of " << argc << (called ? ", called" : "")
                                                    << (forms ? ", forms" : ""));
                    g_VM.fastForms = forms;
                    Assembler shortCall;
                    for (uint16_t k = 0; k < held; ++k)
                        shortCall.PushValue(static_cast<int16_t>(k + 1));
                    shortCall.Call(ScriptIndex(1), argc).Ret(VM_TYPE_VARIABLE);
                    const BytecodeScripts scripts(
                        {{"caller", shortCall}, {"callee", Assembler{}.PushValue(7).Ret(VM_TYPE_VARIABLE)}});
                    Assembler main;
                    const UnitValue answer =
                        RunCode(called ? main.Call(ScriptIndex(0), 0).Ret(VM_TYPE_VARIABLE) : shortCall);
                    EXPECT_TRUE(
                        Reported("DoCall :: Execution Engine - the stack does not hold the instruction's "
                                 "operands"));
                    EXPECT_FALSE(answer.Kind() == VALUE_KIND_REAL && answer.real == 7.0);
                    EXPECT_EQ(g_VM.nesting, 0);
                    EXPECT_EQ(g_ArgumentCount, 0);
                }
    g_VM.fastForms = savedForms;
}

// An entry of each size that is not a whole value, at each place among a
// call's arguments or just under them, in the run's first level or a
// called one: among them the call stops the run with the call handler's
// report; under them the callee runs on the arguments and answers.
TEST_F(VMCallTest, AnEntryOfAnotherSizeAmongACallsArgumentsIsReportedAndUnderThemIsNot)
{
    const std::pair<const char*, std::function<void(Assembler&)>> kEntries[] = {
        {"int32", [](Assembler& code) { code.PushI(5); }},
        {"bool", [](Assembler& code) { code.PushB(1); }},
        {"int64", [](Assembler& code) { code.PushL(5); }},
        {"double", [](Assembler& code) { code.PushD(5); }},
    };
    const bool savedForms = g_VM.fastForms;
    for (const auto& [kind, push] : kEntries)
        for (const bool forms : {false, true})
            for (const bool called : {false, true})
                for (const uint16_t argc : {1, 2, 3})
                    for (uint16_t place = 0; place <= argc; ++place)
                    {
                        SCOPED_TRACE(testing::Message()
                                     << kind << " at " << place << " of " << argc
                                     << (called ? ", called" : "") << (forms ? ", forms" : ""));
                        g_VM.fastForms = forms;
                        Assembler caller;
                        if (place == argc) push(caller);
                        for (int k = argc - 1; k >= 0; --k)
                            if (k == place)
                                push(caller);
                            else
                                caller.PushValue(static_cast<int16_t>(k + 1));
                        caller.Call(ScriptIndex(1), argc).Ret(VM_TYPE_VARIABLE);
                        const BytecodeScripts scripts(
                            {{"caller", caller}, {"callee", Assembler{}.PushValue(7).Ret(VM_TYPE_VARIABLE)}});
                        Assembler main;
                        const UnitValue answer =
                            RunCode(called ? main.Call(ScriptIndex(0), 0).Ret(VM_TYPE_VARIABLE) : caller);
                        const bool among = place < argc;
                        EXPECT_EQ(Reported("DoCall :: Execution Engine - the stack does not hold the "
                                           "instruction's operands"),
                                  among);
                        EXPECT_EQ(answer.Kind() == VALUE_KIND_REAL && answer.real == 7.0, !among);
                        EXPECT_EQ(g_VM.nesting, 0);
                    }
    g_VM.fastForms = savedForms;
}

// dive(n) = n == 0 ? <the case's end> : dive(n - 1), run at several depths:
// an error stops the run with the same report at every depth, an exception
// nothing catches is reported, and one the run's own try block catches
// comes back as its value, each level closed behind it.
TEST_F(VMCallTest, AnErrorOrAnExceptionDeepInCallsEndsAlikeAtEveryDepth)
{
    using S = Source;
    const int32_t throwValue = BuiltInIndex("@@throw@@", F_JS_Throw);
    const int32_t tryHook = BuiltInIndex("@@try_hook@@", F_JS_TryHook);
    constexpr int32_t never = 3;
    struct Case
    {
        const char* name;
        Expr end;
        bool objectModel;
        bool caught;
        const char* reported; // null: nothing is
    };
    const Case cases[] = {
        {"an unset local read", S::Local(never), false, false, "not set before reading it."},
        {"an exception nothing catches", S::Call(throwValue, {S::Int(5)}), true, false,
         "Unable to find a handler for exception"},
        {"an exception the run catches", S::Call(throwValue, {S::Int(5)}), true, true, nullptr},
    };
    // The run's try block catches at "catch", where the thrown value is on top.
    const auto caller = [&](int16_t depth, bool guarded)
    {
        const auto build = [&](int32_t catchAt)
        {
            Assembler code;
            if (guarded)
            {
                code.PushI(-1).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
                code.PushI(catchAt).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
                code.Call(tryHook, 2).Popz(VM_TYPE_VARIABLE);
            }
            code.PushValue(depth).Call(ScriptIndex(0), 1).Ret(VM_TYPE_VARIABLE);
            return code.Label("catch").Ret(VM_TYPE_VARIABLE);
        };
        return build(build(0).Offset("catch"));
    };
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_UserVariables.objectModelActive = c.objectModel;
        Source dive;
        dive.If(S::Compare(compare::kEqual, S::Argument(argument0_), S::Int(0)),
                [&](Assembler&) { dive.Discard(c.end); });
        dive.Return(S::Call(ScriptIndex(0), {S::Binary(OP_SUB, S::Argument(argument0_), S::Int(1))}));
        BytecodeScripts scripts({{"dive", dive.code()}});
        std::string firstReport;
        for (const bool forms : {false, true})
            for (const int16_t depth : {0, 1, 2, 7, 60})
            {
                SCOPED_TRACE(testing::Message() << "depth " << depth << (forms ? ", forms" : ""));
                g_VM.fastForms = forms;
                JS_ClearException();
                Error_ResetState();
                const UnitValue answer = RunCode(caller(depth, c.caught));
                if (c.caught)
                {
                    EXPECT_EQ(answer.real, 5.0);
                }
                else
                {
                    EXPECT_NE(answer.Kind(), VALUE_KIND_REAL);
                }
                const std::string report = Error_LastText();
                if (c.reported != nullptr)
                {
                    EXPECT_TRUE(Reported(c.reported));
                    if (firstReport.empty()) firstReport = report;
                    EXPECT_EQ(report, firstReport);
                }
                else
                {
                    EXPECT_EQ(report, "");
                }
                EXPECT_FALSE(JS_ExceptionUnwinding());
                EXPECT_EQ(g_VM.nesting, 0);
                EXPECT_EQ(g_VM.currentFrame, nullptr);
                EXPECT_EQ(g_ArgumentCount, 0);
            }
        JS_ClearException();
    }
    g_VM.fastForms = savedForms;
    g_UserVariables.objectModelActive = false;
}

// A run calls script 0, which then takes other code, and calls it again:
// the second call runs the new code, and so does a call after the code is
// swapped back, with the forms on and off.
TEST_F(VMCallTest, ACallRunsTheCodeItsScriptHoldsAtThatCall)
{
    const auto answers = [](int16_t value)
    {
        Assembler code;
        code.PushValue(value).Ret(VM_TYPE_VARIABLE);
        return code;
    };
    const Assembler other = answers(20);
    const std::vector<uint8_t> otherBytes = other.Bytes();
    BytecodeScripts scripts({{"first", answers(1)}});
    BytecodeCode swapped(otherBytes, 0, "second");
    static CCode* s_codes[2] = {};
    CScript* script = Script_Data(0);
    s_codes[0] = script->code;
    s_codes[1] = &swapped.code;
    static CScript* s_script = nullptr;
    s_script = script;
    const int32_t swap = BuiltInIndex("test_swap_code",
                                      [](ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
                                      {
                                          s_script->code =
                                              s_script->code == s_codes[0] ? s_codes[1] : s_codes[0];
                                          result.SetReal(0.0);
                                      });
    // first() + 10 * second() + 100 * first()
    Assembler main;
    main.Call(ScriptIndex(0), 0);
    main.Call(swap, 0).Popz(VM_TYPE_VARIABLE);
    main.Call(ScriptIndex(0), 0).PushValue(10).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    main.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    main.Call(swap, 0).Popz(VM_TYPE_VARIABLE);
    main.Call(ScriptIndex(0), 0).PushValue(100).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    main.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        EXPECT_EQ(RunCode(main).real, 1.0 + 200.0 + 100.0);
        EXPECT_EQ(script->code, s_codes[0]);
        EXPECT_EQ(g_VM.nesting, 0);
    }
    g_VM.fastForms = savedForms;
}

// A callee that replaces its caller's script code: the caller's level goes
// on in the code it was entered with, where the call left it, and only the
// next call of the script runs the new code, with the forms on or off.
TEST_F(VMCallTest, AReturnGoesOnInTheCodeItsCallerWasEnteredWith)
{
    Assembler outer; // inner() + 7
    Assembler inner; // swap(); return 5
    Assembler replacement;
    replacement.PushValue(1000).Ret(VM_TYPE_VARIABLE);
    const std::vector<uint8_t> replacementBytes = replacement.Bytes();
    BytecodeCode swapped(replacementBytes, 0, "replacement");
    static CCode* s_replacement = nullptr;
    s_replacement = &swapped.code;
    const int32_t swap = BuiltInIndex("test_replace_outer",
                                      [](ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
                                      {
                                          Script_Data(0)->code = s_replacement;
                                          result.SetReal(0.0);
                                      });
    outer.Call(ScriptIndex(1), 0).PushValue(7).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    outer.Ret(VM_TYPE_VARIABLE);
    inner.Call(swap, 0).Popz(VM_TYPE_VARIABLE).PushValue(5).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"outer", outer}, {"inner", inner}});
    CCode* const entered = Script_Data(0)->code;
    // outer() + 100 * outer()
    Assembler main;
    main.Call(ScriptIndex(0), 0);
    main.Call(ScriptIndex(0), 0).PushValue(100).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    main.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        Script_Data(0)->code = entered;
        EXPECT_EQ(RunCode(main).real, 12.0 + 100.0 * 1000.0);
        EXPECT_EQ(g_VM.nesting, 0);
    }
    Script_Data(0)->code = entered;
    g_VM.fastForms = savedForms;
}

// Profiling switched on inside a level that opened without it, and off
// inside one that opened with it: each level closes only the section it
// opened, and only while profiling is still on, with the forms on or off.
TEST_F(VMCallTest, ALevelClosesOnlyTheProfilerSectionItOpened)
{
    static std::vector<std::pair<uint32_t, uint32_t>> pushed;
    static int32_t popped = 0;
    ProfilerHooks noting;
    noting.push = [](uint32_t kind, uint32_t id) { pushed.emplace_back(kind, id); };
    noting.pop = [] { ++popped; };
    const int32_t switchOn = BuiltInIndex("test_profiling_on",
                                          [](ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
                                          {
                                              Profiling_SetActive(true);
                                              result.SetReal(0.0);
                                          });
    const int32_t switchOff = BuiltInIndex("test_profiling_off",
                                           [](ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
                                           {
                                               g_ProfilingActive = false;
                                               result.SetReal(0.0);
                                           });
    // Each script calls its built-in, then answers its number.
    const auto calling = [](int32_t builtIn, int16_t answer)
    {
        Assembler code;
        code.Call(builtIn, 0).Popz(VM_TYPE_VARIABLE);
        return code.PushValue(answer).Ret(VM_TYPE_VARIABLE);
    };
    BytecodeScripts scripts({{"turns on", calling(switchOn, 1)},
                             {"plain", Assembler{}.PushValue(2).Ret(VM_TYPE_VARIABLE)},
                             {"turns off", calling(switchOff, 3)}});
    // s0() + s1() + s2()
    Assembler main;
    main.Call(ScriptIndex(0), 0).Call(ScriptIndex(1), 0).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
    main.Call(ScriptIndex(2), 0).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
    const auto codeOf = [](int k) { return static_cast<uint32_t>(Script_Data(k)->code->index); };
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {PROFILE_CODE, codeOf(1)}, {PROFILE_CODE, codeOf(2)}, {PROFILE_BUILTIN, uint32_t(switchOff)}};
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        pushed.clear();
        popped = 0;
        Profiler_SetHooks(noting);
        const UnitValue answer = RunCode(main);
        g_ProfilingActive = false;
        VM_InstallCoreHooks();
        EXPECT_EQ(answer.real, 6.0);
        EXPECT_EQ(pushed, expected);
        // Only the plain script's section closes: the last level's closes
        // after profiling went off, as does the built-in's that turned it off.
        EXPECT_EQ(popped, 1);
        EXPECT_EQ(g_VM.nesting, 0);
    }
    g_VM.fastForms = savedForms;
}

// f(a, b, c, d, e) = a < 1 ? b + c * d - e
//                          : f(a - 1, c, b, e, d + 1) + f(a - 2, b, d, c, e):
// five arguments passed on in other orders, returned from an expression
// at the leaves; each start answers its value with the forms on and off.
TEST_F(VMCallTest, AFiveArgumentRecursionShufflingItsArgumentsAnswersEveryWay)
{
    using S = Source;
    std::vector<Expr> argument;
    for (int k = 0; k < 5; ++k)
        argument.push_back(S::Argument(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str())));
    Source f;
    f.If(S::Compare(compare::kLess, argument[0], S::Int(1)),
         [&](Assembler&)
         {
             f.Return(S::Binary(OP_SUB,
                                S::Binary(OP_ADD, argument[1], S::Binary(OP_MUL, argument[2], argument[3])),
                                argument[4]));
         });
    f.Return(S::Binary(
        OP_ADD,
        S::Call(ScriptIndex(0), {S::Binary(OP_SUB, argument[0], S::Int(1)), argument[2], argument[1],
                                 argument[4], S::Binary(OP_ADD, argument[3], S::Int(1))}),
        S::Call(ScriptIndex(0), {S::Binary(OP_SUB, argument[0], S::Int(2)), argument[1], argument[3],
                                 argument[2], argument[4]})));
    BytecodeScripts scripts({{"f", f.code()}});
    struct Case
    {
        int16_t start[5];
        double expected;
    };
    const Case cases[] = {{{12, 1, 2, 3, 4}, 3638.0}, {{12, 2, 5, -1, 3}, 1877.0}};
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.expected << (forms ? ", forms" : ""));
            g_VM.fastForms = forms;
            Assembler main;
            for (int k = 4; k >= 0; --k)
                main.PushValue(c.start[k]);
            main.Call(ScriptIndex(0), 5).Ret(VM_TYPE_VARIABLE);
            EXPECT_EQ(RunCode(main).real, c.expected);
            EXPECT_EQ(g_VM.nesting, 0);
            EXPECT_EQ(g_ArgumentCount, 0);
        }
    g_VM.fastForms = savedForms;
}

// An argument written through takes its own copy of the caller's array and
// owns it by its address on the stack. It must go on owning it when a deep
// call moves the stack, so that a write after the call reaches a local that
// shares the array, as it does where the stack did not move.
TEST_F(VMCallTest, AnArgumentKeepsOwningItsArrayWhenTheStackMoves)
{
    const double elements[] = {4.0, 5.0};
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
        for (const int16_t depth : {1, 400})
        {
            SCOPED_TRACE(testing::Message() << "forms " << forms << ", depth " << depth);
            g_VM.fastForms = forms;
            s_held = {UnitValue(), UnitValue()};
            s_held[1].MakeRealArray(2, elements);
            // argument0 = held; argument0[1] = 9; sum(depth); var kept = argument0;
            // argument0[1] = 7; return kept;
            Assembler owner;
            PushHeld(owner, 1).PopV(VM_TYPE_VARIABLE, kTargetSelf, argument0_);
            WriteArgument0(owner, 9);
            owner.PushValue(depth).Call(ScriptIndex(1), 1).Popz(VM_TYPE_VARIABLE);
            Argument0(owner).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase);
            WriteArgument0(owner, 7);
            owner.PushLocal(kUserVariableBase).Ret(VM_TYPE_VARIABLE);
            BytecodeScripts scripts({{"owner", owner}, {"sum", Sum(1)}});
            Assembler main;
            main.PushValue(3).Call(ScriptIndex(0), 1).Ret(VM_TYPE_VARIABLE);
            ExpectArrayAnswer(main, {4.0, 7.0});
            EXPECT_EQ(RealsOfFirstRow(s_held[1]), (std::vector<double>{4.0, 5.0}));
        }
    g_VM.fastForms = savedForms;
}

// An argument that owned its array lets go of it with its level: a value
// the next call passes at the same stack address must not write the array
// in place, which would change the caller's copy.
TEST_F(VMCallTest, AnArgumentLetsGoOfItsArrayWithItsLevel)
{
    const double elements[] = {4.0, 5.0};
    const bool savedForms = g_VM.fastForms;
    s_held = {UnitValue(), UnitValue()};
    s_held[1].MakeRealArray(2, elements);
    // makes: argument0 = held; argument0[1] = 9; return argument0;
    Assembler makes;
    PushHeld(makes, 1).PopV(VM_TYPE_VARIABLE, kTargetSelf, argument0_);
    WriteArgument0(makes, 9);
    Argument0(makes).Ret(VM_TYPE_VARIABLE);
    const Assembler writes = WritesArgument0(5);
    // var r = makes(3); writes(r); return r;
    Assembler outer;
    outer.PushValue(3).Call(ScriptIndex(0), 1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase);
    outer.PushLocal(kUserVariableBase).Call(ScriptIndex(1), 1).Popz(VM_TYPE_VARIABLE);
    outer.PushLocal(kUserVariableBase).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"makes", makes}, {"writes", writes}, {"outer", outer}});
    Assembler main;
    main.Call(ScriptIndex(2), 0).Ret(VM_TYPE_VARIABLE);
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        ExpectArrayAnswer(main, {4.0, 9.0});
        EXPECT_EQ(RealsOfFirstRow(s_held[1]), (std::vector<double>{4.0, 5.0}));
    }
    g_VM.fastForms = savedForms;
}

// A push of a local copies it into a new entry, and an array without an owner
// takes that entry as its owner: passed on as an argument, the entry writes
// the array in place, and the local that shares it sees the write.
TEST_F(VMCallTest, AnEntryPushedWithAnArrayWithoutOwnerOwnsIt)
{
    constexpr int32_t kA = kUserVariableBase, kB = kUserVariableBase + 1;
    const Assembler takes = WritesArgument0(9);
    // var a; a[1] = 4; var b = a; a = 0; takes(b); return b;
    Assembler outer;
    outer.PushValue(4).PushShort(kTargetLocal).PushShort(1).PopElement(VM_TYPE_VARIABLE, kA);
    outer.PushLocal(kA).PopV(VM_TYPE_VARIABLE, kTargetLocal, kB);
    outer.PushValue(0).PopV(VM_TYPE_VARIABLE, kTargetLocal, kA);
    outer.PushLocal(kB).Call(ScriptIndex(0), 1).Popz(VM_TYPE_VARIABLE);
    outer.PushLocal(kB).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"takes", takes}, {"outer", outer}});
    Assembler main;
    main.Call(ScriptIndex(1), 0).Ret(VM_TYPE_VARIABLE);
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        ExpectArrayAnswer(main, {0.0, 9.0});
    }
    g_VM.fastForms = savedForms;
}

// A global holds an array that no value owns, as a copy holds it once the
// value it was copied from has let go of it. An entry made of it owns it,
// and an entry that owns it goes on owning it wherever it moves, until it is
// let go of: then the array is left without an owner again. Each case makes
// the array reach an entry one way and passes that entry to a script that
// writes the array through its argument; the entry owns the array, so the
// write is made in place and the global sees it.
class VMEntryOwnerTest : public VMCallTest
{
  protected:
    static constexpr int32_t kG = kUserVariableBase;
    static constexpr int32_t kA = kUserVariableBase, kB = kUserVariableBase + 1;
    static constexpr uint32_t V = VM_TYPE_VARIABLE;
    static constexpr int16_t kKeyedProperty = -10;
    // The scripts the cases call.
    static constexpr int kTakes = 0, kReturnsG = 1, kSum = 2, kThrows = 3, kOuter = 4;

    void SetUp() override
    {
        VMCallTest::SetUp();
        Variable_ResetUserState();
        g_UserVariables.globalSlotCount = 1;
        Variable_CreateGlobalObject();
    }
    void TearDown() override
    {
        Variable_FreeGlobalObject();
        Variable_ResetUserState();
        VMCallTest::TearDown();
    }
    // A built-in that writes 9 at index 1 of the array its argument holds.
    static void F_WritesFirst(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
    {
        ScriptValue::SetIndexed(args[0], ScriptValue::Real(9), 1);
        result.SetReal(0);
    }
    // Passes the entry on top to takes() and drops its answer.
    static Assembler& Take(Assembler& code) { return code.Call(ScriptIndex(kTakes), 1).Popz(V); }
    // var a; a[1] = 4; g = a; a = 0; `body`; return g;
    static Assembler Outer(const std::function<void(Assembler&, int32_t)>& body, int32_t catchAt)
    {
        Assembler code;
        code.PushValue(4).PushShort(kTargetLocal).PushShort(1).PopElement(V, kA);
        code.PushLocal(kA).PopV(V, kTargetGlobal, kG);
        code.PushValue(0).PopV(V, kTargetLocal, kA);
        body(code, catchAt);
        return code.PushGlobal(kG).Ret(V);
    }
    // takes: argument0[1] = 9; return 0;   returnsG: return g;
    // throws: throw 5;
    BytecodeScripts Scripts(const Assembler& outer) const
    {
        const Assembler takes = WritesArgument0(9);
        Assembler returnsG;
        returnsG.PushGlobal(kG).Ret(V);
        Assembler throws;
        throws.PushValue(5).Call(BuiltInIndex("@@throw@@", F_JS_Throw), 1).Popz(V);
        throws.PushValue(0).Ret(V);
        return BytecodeScripts({{"takes", takes},
                                {"returnsG", returnsG},
                                {"sum", Sum(kSum)},
                                {"throws", throws},
                                {"outer", outer}});
    }
};

TEST_F(VMEntryOwnerTest, AnEntryOwnsAnArrayWithoutOwnerAndKeepsItWhereverItMoves)
{
    struct Case
    {
        const char* way;
        std::function<void(Assembler&, int32_t)> body;
        bool catches = false; // the body has a "catch" label, the target of its try
    };
    const auto callAndDrop = [](Assembler& code, const char* name, BuiltInRoutine routine)
    { code.Call(BuiltInIndex(name, routine), 0).Popz(V); };
    const Case cases[] = {
        {"push.g", [](Assembler& code, int32_t) { Take(code.PushGlobal(kG)); }},
        {"push.l of a local that shares it",
         [](Assembler& code, int32_t) { Take(code.PushGlobal(kG).PopV(V, kTargetLocal, kB).PushLocal(kB)); }},
        // A run of pushes of locals before a call, a real under it.
        {"push.l in a run of pushes",
         [](Assembler& code, int32_t)
         {
             code.PushValue(3).PopV(V, kTargetLocal, kA).PushGlobal(kG).PopV(V, kTargetLocal, kB);
             code.PushLocal(kA).PushLocal(kB).Call(ScriptIndex(kTakes), 2).Popz(V);
         }},
        // The owning entry swapped up and let go of: dup copies the other.
        {"dup", [](Assembler& code, int32_t)
         { Take(code.PushGlobal(kG).PushGlobal(kG).Dup(V, 0x0111).Popz(V).Dup(V)).Popz(V); }},
        {"the .e move",
         [](Assembler& code, int32_t) {
             Take(code.PushGlobal(kG).PushValue(5).Word(TwoTypeWord(OP_POP, VM_TYPE_IMMEDIATE, V, 4)))
                 .Popz(V);
         }},
        {"dup's swap",
         [](Assembler& code, int32_t) { Take(code.PushGlobal(kG).PushValue(5).Dup(V, 0x0111)).Popz(V); }},
        // An int32 under it: the argument moves down a word to a value's alignment.
        {"an argument aligned",
         [](Assembler& code, int32_t) { Take(code.PushE(7).PushGlobal(kG)).Popz(VM_TYPE_INT32); }},
        {"a return", [](Assembler& code, int32_t) { Take(code.Call(ScriptIndex(kReturnsG), 0)); }},
        // A built-in writes its argument in place: off a value's alignment,
        // it is handed an aligned copy of the entry, which goes back after.
        {"a built-in's argument copied to alignment",
         [](Assembler& code, int32_t)
         {
             code.PushE(7).PushGlobal(kG).Call(BuiltInIndex("test_write_first", F_WritesFirst), 1).Popz(V);
             code.Popz(VM_TYPE_INT32);
         }},
        {"a stack grown under it", [](Assembler& code, int32_t)
         { Take(code.PushGlobal(kG).PushValue(400).Call(ScriptIndex(kSum), 1).Popz(V)); }},
        // Let go of, the array has no owner: the next entry made of it, at
        // another address, owns it.
        {"a pop into a local", [](Assembler& code, int32_t)
         { Take(code.PushGlobal(kG).PopV(V, kTargetLocal, kB).PushValue(0).PushLocal(kB)).Popz(V); }},
        {"a popz", [](Assembler& code, int32_t)
         { Take(code.PushGlobal(kG).Popz(V).PushValue(0).PushGlobal(kG)).Popz(V); }},
        // A keyed property's key comes off the stack with its reference and
        // is let go of after the read (of 0's property, dropped).
        {"a property reference's key",
         [](Assembler& code, int32_t)
         {
             code.PushGlobal(kG).PushValue(0).PushV(kKeyedProperty, kB).Popz(V);
             Take(code.PushValue(0).PushGlobal(kG)).Popz(V);
         }},
        {"an exception unwinding past it",
         [&](Assembler& code, int32_t catchAt)
         {
             code.PushI(-1).Conv(VM_TYPE_INT32, V).PushI(catchAt).Conv(VM_TYPE_INT32, V);
             code.Call(BuiltInIndex("@@try_hook@@", F_JS_TryHook), 2).Popz(V);
             code.PushGlobal(kG).Call(ScriptIndex(kThrows), 0).Popz(V).Popz(V).Label("catch");
             callAndDrop(code, "@@try_unhook@@", F_JS_TryUnhook);
             callAndDrop(code, "@@finish_catch@@", F_JS_FinishCatch);
             Take(code.Popz(V).PushValue(0).PushGlobal(kG)).Popz(V);
         },
         true},
    };
    const bool savedForms = g_VM.fastForms;
    for (const Case& c : cases)
    {
        const int32_t catchAt = c.catches ? Outer(c.body, 0).Offset("catch") : 0;
        BytecodeScripts scripts = Scripts(Outer(c.body, catchAt));
        Assembler main;
        main.Call(ScriptIndex(kOuter), 0).Ret(V);
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.way << (forms ? ", forms" : ""));
            g_VM.fastForms = forms;
            const UnitValue g = RunCode(main);
            ASSERT_EQ(g.Kind(), VALUE_KIND_ARRAY);
            EXPECT_EQ(RealsOfFirstRow(g), (std::vector<double>{0.0, 9.0}));
            // The run's result owns it, as the entry it was taken from did.
            EXPECT_EQ(g.arr->owner, static_cast<const ScriptValue*>(&g));
            EXPECT_FALSE(JS_ExceptionUnwinding());
            EXPECT_EQ(g_VM.nesting, 0);
        }
    }
    g_VM.fastForms = savedForms;
}

// A run's arguments are its caller's values, copied onto the stack without
// references and copied back over them when the run ends: each stands in for
// the value it came from, and what owns an array goes on owning it. The
// array a run's write through an argument takes is then owned by the
// caller's value, not by the stack address it was written at, which the next
// run's argument takes again.
class VMRunArgumentsTest : public VMCallTest
{
  protected:
    static void RunWith(const std::vector<uint8_t>& bytes, ScriptValue* argument)
    {
        BytecodeCode code(bytes);
        UnitValue ignored;
        VM_ExecCode(&code.code, nullptr, nullptr, &ignored, nullptr, 1, argument, 0, nullptr);
    }
};

// The caller's value owns its array, which another value shares: a write
// through the argument standing in for it writes the array in place, as a
// write through the value itself does.
TEST_F(VMRunArgumentsTest, AnArgumentWritesInPlaceTheArrayItsValueOwns)
{
    const std::vector<uint8_t> writes = WritesArgument0(9).Bytes();
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        ScriptValue argument, sharer;
        argument.ElementForWrite(1).SetReal(4);
        sharer = argument;
        ASSERT_EQ(argument.arr->owner, &argument);
        RunWith(writes, &argument);
        EXPECT_EQ(argument.arr, sharer.arr);
        EXPECT_EQ(RealsOfFirstRow(sharer), (std::vector<double>{0.0, 9.0}));
        argument.Clear();
        sharer.Clear();
    }
    g_VM.fastForms = savedForms;
}

// The argument takes its own copy of a shared array in one run; a value that
// shares that copy afterwards, passed to the next run, must take a copy of
// its own to write it rather than change the first value's array.
TEST_F(VMRunArgumentsTest, AnArrayAnArgumentTookIsNotOwnedByTheStackAfterTheRun)
{
    const std::vector<uint8_t> writesNine = WritesArgument0(9).Bytes();
    const std::vector<uint8_t> writesFive = WritesArgument0(5).Bytes();
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        ScriptValue owner, argument, again;
        owner.ElementForWrite(1).SetReal(4);
        argument = owner;
        RunWith(writesNine, &argument);
        ASSERT_NE(argument.arr, owner.arr);
        EXPECT_NE(argument.arr->owner, nullptr);
        again = argument;
        RunWith(writesFive, &again);
        EXPECT_EQ(RealsOfFirstRow(owner), (std::vector<double>{0.0, 4.0}));
        EXPECT_EQ(RealsOfFirstRow(argument), (std::vector<double>{0.0, 9.0}));
        EXPECT_EQ(RealsOfFirstRow(again), (std::vector<double>{0.0, 5.0}));
        owner.Clear();
        argument.Clear();
        again.Clear();
    }
    g_VM.fastForms = savedForms;
}

} // namespace
