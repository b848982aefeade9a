// The code's fast forms taken or not: every program must end alike either
// way, in its result, its report and the branches it counted.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "core/ShellHooks.h"
#include "core/Variable.h"
#include "runner/BuiltInVariables.h"
#include "tests/vm/VMTestSupport.h"
#include "vm/DebugLink.h"
#include "vm/VMJoinedSteps.h"

namespace
{

using namespace vmtest;

constexpr int32_t kFirst = kUserVariableBase;
constexpr int32_t kSecond = kUserVariableBase + 1;
constexpr uint32_t kLess = 1;
constexpr uint16_t kIndexCheck = 0xFFFF;

int s_formsPumps = 0;

void CountFormsPump()
{
    ++s_formsPumps;
}

// What a run leaves: its result (a string by its text, anything else by
// its bits, so that NaNs compare too), its report, its branches and the
// window's pumps.
std::string FastFormsOutcome(const Assembler& program)
{
    g_VM.branchCount = 0;
    s_formsPumps = 0;
    const UnitValue result = RunCode(program);
    const std::string value = result.Kind() == VALUE_KIND_STRING
                                  ? TextOf(result)
                                  : std::to_string(std::bit_cast<uint64_t>(result.real));
    std::string outcome = std::to_string(result.Kind()) + " " + value + " report " + Error_LastText() +
                          " branches " + std::to_string(g_VM.branchCount) + " pumps " +
                          std::to_string(s_formsPumps);
    Error_ResetState();
    return outcome;
}

class VMFastFormsTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        g_Code.strings = {"", "a"};
        g_Code.maxLocalsCount = 2;
        savedForms_ = g_VM.fastForms;
        savedHooks_ = Shell_Hooks();
        ShellHooks counting = savedHooks_;
        counting.pumpMessages = CountFormsPump;
        Shell_SetHooks(counting);
    }
    void TearDown() override
    {
        Shell_SetHooks(savedHooks_);
        g_VM.fastForms = savedForms_;
        g_Code.maxLocalsCount = 0;
        Variable_BuiltIn_Free();
        VMTest::TearDown();
    }

  private:
    bool savedForms_ = true;
    ShellHooks savedHooks_;
};

int32_t Argument0()
{
    return Variable_BuiltIn_Find("argument0");
}

// `while (local < limit)` at the loop's top, as a compiler writes it.
Assembler& WhileBelow(Assembler& a, int32_t local, int32_t limit)
{
    return a.Label("top").PushLocal(local).PushI(limit).Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("end");
}

// `local += step`.
Assembler& StepLocal(Assembler& a, int32_t local, int16_t step, uint32_t opcode = OP_ADD)
{
    return a.PushLocal(local)
        .PushShort(step)
        .Op(opcode, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .PopV(VM_TYPE_VARIABLE, kTargetLocal, local);
}

// `var local = value`.
Assembler& SetLocal(Assembler& a, int32_t local, int16_t value)
{
    return a.PushShort(value).PopV(VM_TYPE_INT32, kTargetLocal, local);
}

// Answers argument 0 minus argument 1.
void FastForms_Difference(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(args[0].real - args[1].real);
}

using Writer = void (*)(Assembler&);

struct Program
{
    const char* name;
    Writer write;
};

// Each opcode on its own, the loops and calls compilers write, and shapes
// the forms must leave alone or hand back.
const Program kPrograms[] = {
    // Each opcode.
    {"push of each type", [](Assembler& a)
     { a.PushD(1.5).PushF(2.5f).PushI(3).PushL(4).PushB(1).PushS(1).PushE(-5).PushShort(6); }},
    {"push.l, push.b and push.g", [](Assembler& a)
     { SetLocal(a, kFirst, 4).PushLocal(kFirst).PushBuiltin(Argument0()).PushGlobal(kFirst); }},
    {"pop into a local and a missing entry", [](Assembler& a)
     { a.PushD(2).PopV(VM_TYPE_DOUBLE, kTargetLocal, kFirst).PopV(VM_TYPE_INT32, kTargetLocal, kSecond); }},
    {"dup of each width", [](Assembler& a)
     { a.PushE(1).Dup(VM_TYPE_INT32).PushD(2).Dup(VM_TYPE_DOUBLE).PushValue(3).Dup(VM_TYPE_VARIABLE); }},
    {"dup of nothing", [](Assembler& a) { a.Dup(VM_TYPE_INT32); }},
    {"conv", [](Assembler& a)
     { a.PushD(2.75).Conv(VM_TYPE_DOUBLE, VM_TYPE_INT32).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE); }},
    {"mul, div, rem and mod",
     [](Assembler& a)
     {
         a.PushE(7)
             .PushE(3)
             .Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32)
             .PushD(2)
             .Op(OP_DIV, VM_TYPE_DOUBLE, VM_TYPE_INT32);
         a.PushE(4)
             .Op(OP_REM, VM_TYPE_INT32, VM_TYPE_DOUBLE)
             .PushE(3)
             .Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_DOUBLE);
     }},
    {"add and sub of every pair",
     [](Assembler& a)
     {
         a.PushE(1)
             .PushD(2)
             .Op(OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_INT32)
             .PushValue(3)
             .Op(OP_SUB, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE);
         a.PushI(INT32_MAX).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE);
     }},
    {"int32 overflow",
     [](Assembler& a) { a.PushI(INT32_MAX).PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32); }},
    {"and, or, xor, shl and shr",
     [](Assembler& a)
     {
         a.PushE(12)
             .PushE(10)
             .Op(OP_AND, VM_TYPE_INT32, VM_TYPE_INT32)
             .PushE(5)
             .Op(OP_OR, VM_TYPE_INT32, VM_TYPE_INT32);
         a.PushE(3)
             .Op(OP_XOR, VM_TYPE_INT32, VM_TYPE_INT32)
             .PushE(2)
             .Op(OP_SHL, VM_TYPE_INT32, VM_TYPE_INT32);
         a.PushE(1).Op(OP_SHR, VM_TYPE_INT32, VM_TYPE_INT32);
     }},
    {"neg and not",
     [](Assembler& a) { a.PushE(5).Unary(OP_NEG, VM_TYPE_INT32).PushB(0).Unary(OP_NOT, VM_TYPE_BOOL); }},
    {"set of each kind",
     [](Assembler& a)
     {
         for (uint32_t kind = 1; kind <= 6; ++kind)
             a.PushE(3).PushD(3).Set(kind, VM_TYPE_DOUBLE, VM_TYPE_INT32).Popz(VM_TYPE_BOOL);
         a.PushValue(2).PushE(3).Set(2, VM_TYPE_INT32, VM_TYPE_VARIABLE);
     }},
    {"a string added to a number",
     [](Assembler& a) { a.PushS(1).PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_STRING); }},
    {"b, bt and bf",
     [](Assembler& a)
     {
         a.PushB(1).Bt("one").PushE(-1).Label("one").PushB(1).Bf("two").PushE(2).Label("two").B("three");
         a.PushE(-3).Label("three").PushE(3);
     }},
    {"bt without a condition", [](Assembler& a) { a.Bt("end").PushE(1).Label("end"); }},
    {"call of a built-in", [](Assembler& a)
     { a.PushValue(9).PushValue(4).Call(BuiltInIndex("test_difference", FastForms_Difference), 2); }},
    {"call of a script", [](Assembler& a) { a.PushValue(41).Call(ScriptIndex(1), 1); }},
    {"ret and exit", [](Assembler& a) { a.PushValue(2).Ret(VM_TYPE_VARIABLE).Exit(); }},
    {"exit", [](Assembler& a) { a.PushE(1).Exit().PushE(2); }},
    {"pushenv and popenv of no one", [](Assembler& a)
     { a.PushE(7).PushI(kTargetNoone).PushEnv("end").Label("body").PushE(1).Label("end").PopEnv("body"); }},
    {"the index check", [](Assembler& a) { a.PushI(40000).Break(kIndexCheck); }},
    // Loops that keep their counter on the stack.
    {"a counter on the stack",
     [](Assembler& a)
     {
         a.PushE(0)
             .Label("top")
             .Dup(VM_TYPE_INT32)
             .PushI(5000)
             .Set(kLess, VM_TYPE_INT32, VM_TYPE_INT32)
             .Bf("end");
         a.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top").Label("end");
     }},
    {"a counter filling a local",
     [](Assembler& a)
     {
         a.PushE(0)
             .Label("top")
             .Dup(VM_TYPE_INT32)
             .PushI(300)
             .Set(kLess, VM_TYPE_INT32, VM_TYPE_INT32)
             .Bf("end");
         a.Dup(VM_TYPE_INT32).Dup(VM_TYPE_INT32).PopV(VM_TYPE_INT32, kTargetLocal, kFirst, true);
         a.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top").Label("end").Popz(VM_TYPE_INT32);
         a.PushI(299).PushV(kTargetLocal, kFirst, true);
     }},
    // The loops a compiler writes, their counter in a local.
    {"a local counted up",
     [](Assembler& a)
     {
         WhileBelow(SetLocal(a, kFirst, 0), kFirst, 5000);
         StepLocal(a, kFirst, 1).B("top").Label("end").PushLocal(kFirst);
     }},
    // The window is pumped on the test's bf here, on the b back to it above.
    {"a local counted up after a branch",
     [](Assembler& a)
     {
         WhileBelow(SetLocal(a, kFirst, 0).B("start").Label("start"), kFirst, 5000);
         StepLocal(a, kFirst, 1).B("top").Label("end").PushLocal(kFirst);
     }},
    {"a local counted down past zero",
     [](Assembler& a)
     {
         SetLocal(a, kFirst, 10)
             .Label("top")
             .PushLocal(kFirst)
             .PushShort(-3)
             .Set(6, VM_TYPE_INT32, VM_TYPE_VARIABLE)
             .Bf("end");
         StepLocal(a, kFirst, 2, OP_SUB).B("top").Label("end").PushLocal(kFirst);
     }},
    {"a local doubled",
     [](Assembler& a) { StepLocal(SetLocal(a, kFirst, 3), kFirst, 2, OP_MUL).PushLocal(kFirst); }},
    {"a local stepped into another",
     [](Assembler& a)
     {
         SetLocal(a, kFirst, 3).PushLocal(kFirst).PushShort(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE);
         a.PopV(VM_TYPE_VARIABLE, kTargetLocal, kSecond).PushLocal(kSecond);
     }},
    {"a local holding a string tested and stepped",
     [](Assembler& a)
     {
         a.PushS(1).PopV(VM_TYPE_STRING, kTargetLocal, kFirst);
         WhileBelow(a, kFirst, 2);
         StepLocal(a, kFirst, 1).B("top").Label("end").PushLocal(kFirst);
     }},
    {"a local never set, tested", [](Assembler& a) { WhileBelow(a, kSecond, 2).B("end").Label("end"); }},
    {"a local never set, stepped", [](Assembler& a) { StepLocal(a, kSecond, 1).PushLocal(kSecond); }},
    {"a call loop",
     [](Assembler& a)
     {
         WhileBelow(SetLocal(SetLocal(a, kFirst, 0), kSecond, 0), kSecond, 300);
         a.PushLocal(kFirst).Call(ScriptIndex(1), 1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirst);
         StepLocal(a, kSecond, 1).B("top").Label("end").PushLocal(kFirst);
     }},
    {"fib", [](Assembler& a) { a.PushValue(12).Call(ScriptIndex(0), 1); }},
    {"fib of a string",
     [](Assembler& a) { a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(0), 1); }},
};

// fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2).
Assembler FibScript()
{
    Assembler code;
    code.PushBuiltin(Argument0()).PushShort(2).Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("recurse");
    code.PushBuiltin(Argument0()).Ret(VM_TYPE_VARIABLE).Label("recurse");
    code.PushBuiltin(Argument0())
        .PushShort(1)
        .Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Call(ScriptIndex(0), 1);
    code.PushBuiltin(Argument0())
        .PushShort(2)
        .Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Call(ScriptIndex(0), 1);
    return code.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
}

// increment(n) = n + 1.
Assembler IncrementScript()
{
    Assembler code;
    return code.PushBuiltin(Argument0())
        .PushShort(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Ret(VM_TYPE_VARIABLE);
}

TEST_F(VMFastFormsTest, EveryProgramEndsAlikeWithTheFastFormsOnOrOff)
{
    BytecodeScripts scripts({{"fib", FibScript()}, {"increment", IncrementScript()}}, 2);
    for (const Program& program : kPrograms)
    {
        SCOPED_TRACE(program.name);
        Assembler code;
        program.write(code);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            outcomes[forms] = FastFormsOutcome(code);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
}

TEST_F(VMFastFormsTest, EntriesOfOneBlockShareItsForms)
{
    // A script's functions are entries of one block of bytecode, each with
    // its own start. The forms of the block are found once for all of them:
    // a table of the whole block for each entry would grow with the number
    // of entries times the block's size.
    g_VM.fastForms = true;
    Assembler block;
    block.PushValue(1).Ret(VM_TYPE_VARIABLE).Label("second").PushValue(2).Ret(VM_TYPE_VARIABLE);
    const std::vector<uint8_t> bytes = block.Bytes();
    BytecodeCode first(bytes);
    BytecodeCode second(bytes, static_cast<uint32_t>(block.Offset("second")));
    const double expected[] = {1, 2};
    BytecodeCode* entries[] = {&first, &second};
    for (int i = 0; i < 2; ++i)
    {
        UnitValue result;
        VM_ExecCode(&entries[i]->code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(result.real, expected[i]);
    }
    const auto steps = [](const BytecodeCode& entry)
    {
        const auto* table = dynamic_cast<const VMJoinedTable*>(entry.code.bytecode->derived.get());
        return table != nullptr ? table->steps : nullptr;
    };
    ASSERT_NE(steps(first), nullptr);
    EXPECT_EQ(steps(first), steps(second));
}

TEST_F(VMFastFormsTest, AServiceOfTheDebugLinkWithoutBreakpointsKeepsTheForms)
{
    // The link's service takes the breakpoint words out of the code and puts
    // them back at every frame; with no breakpoint set the code never
    // changes, and its forms, found once, stay good.
    g_VM.fastForms = true;
    Assembler loop;
    WhileBelow(SetLocal(loop, kFirst, 0), kFirst, 3);
    StepLocal(loop, kFirst, 1).B("top").Label("end").PushLocal(kFirst);
    const std::vector<uint8_t> bytes = loop.Bytes();
    BytecodeCode code(bytes);
    const auto run = [&code]
    {
        UnitValue result;
        VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(result.real, 3.0);
        return code.code.bytecode->derived.get();
    };
    const VMBufferDerived* found = run();
    VM_RemoveBreakpoints();
    VM_InsertBreakpoints();
    EXPECT_EQ(run(), found);
}

} // namespace
