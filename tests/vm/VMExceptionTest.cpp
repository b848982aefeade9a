// Exceptions in bytecode: try blocks' handlers, a throw that unwinds call
// levels and a nested run started by native code, and a throw that nothing
// catches.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/CallFrame.h"
#include "core/ProfilerSection.h"
#include "objmodel/JsHelperFunctions.h"
#include "tests/vm/VMTestSupport.h"
#include "vm/CoreHooks.h"

namespace
{

using namespace vmtest;

int s_marks = 0;
std::unique_ptr<BytecodeCode> s_inner;

void F_Mark(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ++s_marks;
}

void F_StopRun(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    VM_StopRun(g_VM.currentFrame);
}

// Native code that runs bytecode again: the inner run of the tests.
void F_Reenter(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue*)
{
    VM_ExecCode(&s_inner->code, self, other, &result, nullptr, 0, nullptr, 0, nullptr);
}

class VMExceptionTest : public VMTest
{
  protected:
    void TearDown() override
    {
        s_inner.reset();
        VMTest::TearDown();
    }
    static Assembler& CallAndDrop(Assembler& code, int32_t index)
    {
        return code.Call(index, 0).Popz(VM_TYPE_VARIABLE);
    }
    // The handler record of a try block: catch and finally targets (-1: none).
    static Assembler& TryHook(Assembler& code, int32_t catchAt, int32_t finallyAt)
    {
        code.PushI(finallyAt).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
        code.PushI(catchAt).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
        return code.Call(BuiltInIndex("@@try_hook@@", F_JS_TryHook), 2).Popz(VM_TYPE_VARIABLE);
    }
    static Assembler& Throw(Assembler& code, int16_t value)
    {
        code.PushValue(value).Call(BuiltInIndex("@@throw@@", F_JS_Throw), 1).Popz(VM_TYPE_VARIABLE);
        return CallAndDrop(code, BuiltInIndex("test_mark", F_Mark));
    }
    // Assembles a program whose handler targets are its own labels "catch"
    // and "finally": once to place them, once with them.
    static std::vector<uint8_t> WithTargets(const std::function<Assembler(int32_t, int32_t)>& build)
    {
        const Assembler placed = build(0, 0);
        auto offset = [&](const char* label)
        {
            try
            {
                return placed.Offset(label);
            }
            catch (const std::logic_error&)
            {
                return -1;
            }
        };
        return build(offset("catch"), offset("finally")).Bytes();
    }
    // A level that calls script `script` in a try block and returns 0, or,
    // from its catch, the value thrown.
    static std::vector<uint8_t> CatchingCallOf(int32_t script)
    {
        return WithTargets(
            [script](int32_t catchAt, int32_t)
            {
                Assembler code;
                TryHook(code, catchAt, -1);
                code.Call(ScriptIndex(script), 0).Popz(VM_TYPE_VARIABLE);
                code.PushValue(0).Ret(VM_TYPE_VARIABLE).Label("catch");
                CallAndDrop(code, BuiltInIndex("@@try_unhook@@", F_JS_TryUnhook));
                CallAndDrop(code, BuiltInIndex("@@finish_catch@@", F_JS_FinishCatch));
                return code.Ret(VM_TYPE_VARIABLE);
            });
    }
    static void ExpectBalanced()
    {
        EXPECT_FALSE(JS_ExceptionUnwinding());
        EXPECT_EQ(g_VM.nesting, 0);
        EXPECT_EQ(g_VM.currentFrame, nullptr);
        EXPECT_EQ(g_CallFrameTop, nullptr);
    }
};

TEST_F(VMExceptionTest, ACatchResumesAcrossCallLevelsAndANestedRun)
{
    // main: try { middle() } catch: the thrown value is the result.
    // middle calls native code that runs bytecode again, which calls the
    // script that throws. The inner run either has no handler or one that
    // chooses nothing; either way the outer catch takes it.
    Assembler thrower;
    Throw(thrower, 42);
    BytecodeScripts scripts(
        {{"thrower", thrower},
         {"middle", Assembler{}.Call(BuiltInIndex("test_reenter", F_Reenter), 0).Ret(VM_TYPE_VARIABLE)}});
    const std::vector<uint8_t> main = WithTargets(
        [](int32_t catchAt, int32_t)
        {
            Assembler code;
            code.PushE(7); // an entry of the try level, dropped by the catch
            TryHook(code, catchAt, -1);
            code.Call(ScriptIndex(1), 0).Popz(VM_TYPE_VARIABLE);
            code.PushValue(0).Ret(VM_TYPE_VARIABLE).Label("catch");
            CallAndDrop(code, BuiltInIndex("@@try_unhook@@", F_JS_TryUnhook));
            CallAndDrop(code, BuiltInIndex("@@finish_catch@@", F_JS_FinishCatch));
            // The thrown value is the only entry of the level: popping it
            // leaves nothing for the result.
            return code.Dup(VM_TYPE_VARIABLE)
                .Popz(VM_TYPE_VARIABLE)
                .Popz(VM_TYPE_VARIABLE)
                .Dup(VM_TYPE_INT32);
        });
    const std::vector<uint8_t> catchHere = CatchingCallOf(1);
    Assembler choosesNothing;
    TryHook(choosesNothing, -1, -1).Call(ScriptIndex(0), 0);
    const std::vector<uint8_t> inners[] = {Assembler{}.Call(ScriptIndex(0), 0).Bytes(),
                                           choosesNothing.Bytes()};
    for (const std::vector<uint8_t>& inner : inners)
    {
        s_inner = std::make_unique<BytecodeCode>(inner);
        s_marks = 0;
        EXPECT_EQ(RunCode(catchHere).real, 42.0);
        EXPECT_EQ(s_marks, 0); // nothing ran after the throw
        ExpectBalanced();
        EXPECT_FALSE(g_JSException.throwInProgress);
        // The catch level's own entries were dropped: the stack is empty
        // once the thrown value is gone.
        EXPECT_EQ(RunCode(main).Kind(), VALUE_KIND_UNSET);
        EXPECT_TRUE(Reported("the stack does not hold the instruction's operands"));
    }
}

TEST_F(VMExceptionTest, AFinallyWithoutCatchRethrowsToNoHandler)
{
    const std::vector<uint8_t> program = WithTargets(
        [](int32_t, int32_t finallyAt)
        {
            Assembler code;
            TryHook(code, -1, finallyAt);
            Throw(code, 5);
            code.Label("finally").Popz(VM_TYPE_VARIABLE);
            CallAndDrop(code, BuiltInIndex("@@try_unhook@@", F_JS_TryUnhook));
            CallAndDrop(code, BuiltInIndex("@@finish_finally@@", F_JS_FinishFinally));
            return CallAndDrop(code, BuiltInIndex("test_mark", F_Mark));
        });
    s_marks = 0;
    RunCode(program);
    EXPECT_TRUE(Reported("Unable to find a handler for exception 5"));
    EXPECT_EQ(s_marks, 0); // the run ended with the report
    ExpectBalanced();
}

TEST_F(VMExceptionTest, AHandlerTargetOffTheInstructionsIsRefused)
{
    // Resuming there would run an operand as an instruction or read outside
    // the code; the try block is refused before anything is thrown.
    auto program = [](int32_t catchAt)
    {
        Assembler code;
        TryHook(code, catchAt, -1);
        Throw(code, 5);
        return code.Label("operand").PushD(1.0).Ret(VM_TYPE_DOUBLE);
    };
    const int32_t operand = program(0).Offset("operand") + 4;
    for (const int32_t target : {2, -8, operand, 1 << 20})
    {
        SCOPED_TRACE(target);
        s_marks = 0;
        RunCode(program(target));
        EXPECT_TRUE(Reported("is not an instruction of test_code"));
        EXPECT_EQ(s_marks, 0);
        ExpectBalanced();
    }
}

TEST_F(VMExceptionTest, ARefusedTargetNamesTheLevelItHappensIn)
{
    // The run calls "outer", which calls "inner"; the refusal comes at one
    // level, after the calls above it have returned, and names that level.
    struct Case
    {
        int level; // 0: the run itself
        const char* name;
    };
    const Case cases[] = {{0, "test_code"}, {1, "outer"}, {2, "inner"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto level = [&](int depth)
        {
            Assembler code;
            if (depth < 2) CallAndDrop(code, ScriptIndex(depth));
            if (depth == c.level) TryHook(code, 2, -1);
            return code.PushValue(1).Ret(VM_TYPE_VARIABLE);
        };
        const BytecodeScripts scripts({{"outer", level(1)}, {"inner", level(2)}});
        RunCode(level(0));
        EXPECT_TRUE(Reported((std::string("is not an instruction of ") + c.name).c_str()));
        ExpectBalanced();
    }
}

TEST_F(VMExceptionTest, AHandlerTargetIsCheckedAgainstTheCodeOfItsOwnLevel)
{
    // The run's code is long and the script it calls short: a target far
    // into the run's code is an instruction of the run, before and after
    // the call, and of no called level, which ends well before it.
    const auto program = [](int32_t target, bool hooksAfterTheCall)
    {
        Assembler code;
        if (!hooksAfterTheCall) TryHook(code, target, -1);
        CallAndDrop(code, ScriptIndex(0));
        if (hooksAfterTheCall) TryHook(code, target, -1);
        for (int k = 0; k < 16; ++k)
            code.PushValue(k).Popz(VM_TYPE_VARIABLE);
        return code.Label("far").PushValue(1).Ret(VM_TYPE_VARIABLE);
    };
    const int32_t far = program(0, false).Offset("far");
    Assembler hooksFar;
    TryHook(hooksFar, far, -1).PushValue(2).Ret(VM_TYPE_VARIABLE);
    ASSERT_LT(static_cast<int32_t>(hooksFar.Bytes().size()), far);
    const struct
    {
        const char* name;
        bool hooksAfterTheCall;
        Assembler callee;
        const char* report; // null: none
    } kCases[] = {
        {"the run, before the call", false, Assembler{}.PushValue(2).Ret(VM_TYPE_VARIABLE), nullptr},
        {"the run, after the call", true, Assembler{}.PushValue(2).Ret(VM_TYPE_VARIABLE), nullptr},
        {"the called level", false, hooksFar, "is not an instruction of short"},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const BytecodeScripts scripts({{"short", kase.callee}});
        const UnitValue result = RunCode(program(far, kase.hooksAfterTheCall));
        if (kase.report != nullptr)
        {
            EXPECT_TRUE(Reported(kase.report));
        }
        else
        {
            EXPECT_EQ(result.real, 1.0);
            EXPECT_FALSE(Reported("is not an instruction"));
        }
        ExpectBalanced();
    }
}

TEST_F(VMExceptionTest, AHandlerALevelLeftBehindServesNoLaterLevelInItsPlace)
{
    // "hooked" returns from inside its try block, whose handler goes with
    // its level; "thrower", called next from the same place, has its record
    // where hooked's lay and no try block: its throw reaches the run's
    // catch, by way of hooked's handler neither when it returns nor after.
    const auto hooked = [](int32_t catchAt)
    {
        Assembler code;
        TryHook(code, catchAt, -1);
        code.PushValue(1).Ret(VM_TYPE_VARIABLE).Label("catch");
        CallAndDrop(code, BuiltInIndex("test_mark", F_Mark));
        return code.PushValue(-1).Ret(VM_TYPE_VARIABLE);
    };
    Assembler thrower;
    Throw(thrower, 42);
    const BytecodeScripts scripts({{"hooked", hooked(hooked(0).Offset("catch"))},
                                   {"thrower", thrower.PushValue(2).Ret(VM_TYPE_VARIABLE)}});
    const std::vector<uint8_t> main = WithTargets(
        [](int32_t catchAt, int32_t)
        {
            Assembler code;
            TryHook(code, catchAt, -1);
            for (int round = 0; round < 2; ++round)
                CallAndDrop(code, ScriptIndex(0)).Call(ScriptIndex(1), 0).Popz(VM_TYPE_VARIABLE);
            code.PushValue(0).Ret(VM_TYPE_VARIABLE).Label("catch");
            CallAndDrop(code, BuiltInIndex("@@try_unhook@@", F_JS_TryUnhook));
            CallAndDrop(code, BuiltInIndex("@@finish_catch@@", F_JS_FinishCatch));
            return code.Ret(VM_TYPE_VARIABLE);
        });
    s_marks = 0;
    EXPECT_EQ(RunCode(main).real, 42.0);
    EXPECT_EQ(s_marks, 0);
    ExpectBalanced();
    EXPECT_FALSE(g_JSException.throwInProgress);
}

TEST_F(VMExceptionTest, ALevelWithTryBlocksClosesItsProfilerSectionHoweverItEnds)
{
    // With profiling on, a called level opens a section and still holds a
    // try block as it ends: by a return inside the block, by a stop of the
    // run, by a throw that its block chooses nothing for and that nothing
    // else catches or that a run it is nested in catches, or by a return
    // from its catch of what the level it called threw. Every section
    // opened closes, with the forms on or off.
    static int32_t opened = 0;
    static int32_t closed = 0;
    ProfilerHooks counting;
    counting.push = [](uint32_t, uint32_t) { ++opened; };
    counting.pop = [] { ++closed; };
    Assembler thrower;
    Throw(thrower, 42);
    Assembler returnsInside;
    TryHook(returnsInside, -1, -1).PushValue(1).Ret(VM_TYPE_VARIABLE);
    Assembler stopsInside;
    TryHook(stopsInside, -1, -1);
    CallAndDrop(stopsInside, BuiltInIndex("test_stop_run", F_StopRun)).PushValue(1).Ret(VM_TYPE_VARIABLE);
    Assembler choosesNothing;
    TryHook(choosesNothing, -1, -1).Call(ScriptIndex(0), 0).Ret(VM_TYPE_VARIABLE);
    const auto catcher = [](int32_t catchAt)
    {
        Assembler code;
        TryHook(code, catchAt, -1);
        CallAndDrop(code, ScriptIndex(0)).PushValue(0).Ret(VM_TYPE_VARIABLE).Label("catch");
        CallAndDrop(code, BuiltInIndex("@@try_unhook@@", F_JS_TryUnhook));
        CallAndDrop(code, BuiltInIndex("@@finish_catch@@", F_JS_FinishCatch));
        return code.Ret(VM_TYPE_VARIABLE);
    };
    const BytecodeScripts scripts(
        {{"thrower", thrower},
         {"returns inside", returnsInside},
         {"stops inside", stopsInside},
         {"chooses nothing", choosesNothing},
         {"catcher", catcher(catcher(0).Offset("catch"))},
         {"middle", Assembler{}.Call(BuiltInIndex("test_reenter", F_Reenter), 0).Ret(VM_TYPE_VARIABLE)}});
    // The nested run calls "chooses nothing"; the outer one catches.
    const std::vector<uint8_t> inner = Assembler{}.Call(ScriptIndex(3), 0).Bytes();
    s_inner = std::make_unique<BytecodeCode>(inner);
    const std::vector<uint8_t> catchesMiddle = CatchingCallOf(5);
    const auto calls = [](int32_t script)
    { return Assembler{}.Call(ScriptIndex(script), 0).Ret(VM_TYPE_VARIABLE).Bytes(); };
    const struct
    {
        const char* name;
        std::vector<uint8_t> main;
        double answer;      // NaN: the run ends without one
        const char* report; // null: none
    } kCases[] = {
        {"returns inside its try block", calls(1), 1.0, nullptr},
        {"stopped inside its try block", calls(2), std::nan(""), nullptr},
        {"passed by a throw nothing catches", calls(3), std::nan(""),
         "Unable to find a handler for exception 42"},
        {"passed by a throw an outer run catches", catchesMiddle, 42.0, nullptr},
        {"returns from its catch", calls(4), 42.0, nullptr},
    };
    const bool savedForms = g_VM.fastForms;
    for (const auto& kase : kCases)
    {
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(testing::Message() << kase.name << (forms ? ", forms" : ""));
            g_VM.fastForms = forms;
            opened = closed = 0;
            Profiler_SetHooks(counting);
            g_ProfilingActive = true;
            const UnitValue answer = RunCode(kase.main);
            g_ProfilingActive = false;
            VM_InstallCoreHooks();
            EXPECT_TRUE(std::isnan(kase.answer) || answer.real == kase.answer) << answer.real;
            EXPECT_TRUE(kase.report == nullptr || Reported(kase.report));
            EXPECT_GE(opened, 1);
            EXPECT_EQ(closed, opened);
            EXPECT_EQ(g_VM.nesting, 0);
            EXPECT_EQ(g_VM.currentFrame, nullptr);
        }
    }
    g_VM.fastForms = savedForms;
}

} // namespace
