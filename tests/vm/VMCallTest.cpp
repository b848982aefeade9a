// Calls from bytecode: bytecode scripts calling each other recursively,
// built-ins, script_execute and extension functions, the ends of a called
// script, and the bound on nested calls.

#include <gtest/gtest.h>

#include <vector>

#include "core/CallFrame.h"
#include "core/Console.h"
#include "runner/BuiltInVariables.h"
#include "tests/support/CapturingConsole.h"
#include "tests/vm/VMTestSupport.h"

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

class VMCallTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        argument0_ = Variable_BuiltIn_Find("argument0");
        ASSERT_GE(argument0_, 0);
    }
    // Pushes a number as a whole value.
    Assembler& Argument0(Assembler& code) const { return code.PushBuiltin(argument0_); }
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

TEST_F(VMCallTest, ACallLeavesOneResultInPlaceOfItsArguments)
{
    // A marker lies under each call; after the call and a popz of its result
    // the marker is on top again.
    BytecodeScripts scripts({{"falls_off", Assembler{}.PushE(3)},
                             {"exits", Assembler{}.PushE(4).Exit().PushE(5)},
                             {"returns_int", Assembler{}.PushE(6).Ret(VM_TYPE_INT32)}});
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
    ConsoleCapture log(g_RunnerLog);
    Assembler main;
    main.PushValue(1).Call(ScriptIndex(0), 1);
    RunCode(main);
    EXPECT_NE(log.text.find("Stack overflow... forever"), std::string::npos);
    EXPECT_EQ(g_VM.nesting, 0);
    EXPECT_EQ(g_VM.currentFrame, nullptr);
    EXPECT_EQ(g_ArgumentCount, 0);
}

} // namespace
