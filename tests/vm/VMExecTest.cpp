// Runs of bytecode: the result a run leaves, branches and loops, the growth
// of the value stack, and the ways a run ends early.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/RunnerOptions.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "core/ShellHooks.h"
#include "core/Variable.h"
#include "runner/BuiltInVariables.h"
#include "tests/core/ArraySnapshot.h"
#include "tests/support/CapturingConsole.h"
#include "tests/vm/VMTestSupport.h"
#include "vm/DebugLink.h"

namespace
{

using namespace vmtest;

using VMExecTest = VMTest;

TEST_F(VMExecTest, AnEmptyRunLeavesTheResultUntouched)
{
    EXPECT_EQ(RunCode(Assembler{}).Kind(), VALUE_KIND_UNSET);
    // Entries pushed and popped again leave the stack empty.
    EXPECT_EQ(RunCode(Assembler{}.PushD(1).Popz(VM_TYPE_DOUBLE)).Kind(), VALUE_KIND_UNSET);
    // A start at the end runs nothing.
    EXPECT_EQ(RunCode(Assembler{}.PushD(1).Bytes(), 12).Kind(), VALUE_KIND_UNSET);
}

TEST_F(VMExecTest, TheTopEntryBecomesTheResultReadAsAValue)
{
    UnitValue real = RunCode(Assembler{}.PushD(2).PushD(2.5));
    EXPECT_EQ(real.Kind(), VALUE_KIND_REAL);
    EXPECT_EQ(real.real, 2.5);
    UnitValue truth = RunCode(Assembler{}.PushB(1));
    EXPECT_EQ(truth.Kind(), VALUE_KIND_BOOL);
    EXPECT_EQ(truth.real, 1.0);
    UnitValue whole = RunCode(Assembler{}.PushE(7).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE));
    EXPECT_EQ(whole.Kind(), VALUE_KIND_REAL);
    EXPECT_EQ(whole.real, 7.0);
}

TEST_F(VMExecTest, ALoopRunsToItsEnd)
{
    // i = 0; while (i < 1000) i = i + 3; the result is i.
    Assembler loop;
    loop.PushShort(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(1000)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end")
        .PushShort(3)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
        .B("top")
        .Label("end");
    EXPECT_EQ(RunCode(loop).real, 1002.0);
}

TEST_F(VMExecTest, ABranchBeforeTheCodesStartEndsTheRun)
{
    // b and bt back past the first instruction, just and far: the run ends
    // there as past the code's end, with 7 on top, reading nothing before
    // the code.
    for (const bool far : {false, true})
        for (const bool conditional : {false, true})
        {
            SCOPED_TRACE(std::string(far ? "far" : "just") + (conditional ? " bt" : " b"));
            Assembler program;
            program.PushE(7);
            if (conditional) program.PushB(1);
            const int32_t words = far ? -1000000 : -static_cast<int32_t>(program.Bytes().size() / 4) - 1;
            const uint32_t opcode = conditional ? OP_BT : OP_B;
            program.Word(kSingleType | kVMBranchForm | (opcode << 24) |
                         (static_cast<uint32_t>(words) & 0x7FFFFF));
            program.PushE(8);
            EXPECT_EQ(RunCode(program).real, 7.0);
        }
}

TEST_F(VMExecTest, AComparisonSteersTheBranchThatTakesIt)
{
    // 99 lies under the operands; the branch leaves 1 when taken and 0 when
    // not, added to the 99, so the comparison's operands must be gone.
    struct Case
    {
        const char* name;
        Assembler& (*compare)(Assembler&);
        int expectedIfBt; // and 199 minus it for bf
    };
    const Case cases[] = {
        {"int32 3 < 5",
         [](Assembler& a) -> Assembler& { return a.PushE(3).PushE(5).Set(1, VM_TYPE_INT32, VM_TYPE_INT32); },
         100},
        {"double 2.5 >= 7",
         [](Assembler& a) -> Assembler&
         { return a.PushD(2.5).PushD(7).Set(5, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE); },
         99},
        {"whole 4 == int32 4",
         [](Assembler& a) -> Assembler&
         { return a.PushValue(4).PushE(4).Set(3, VM_TYPE_INT32, VM_TYPE_VARIABLE); },
         100},
        {"int64 3 > 5, left to the handler",
         [](Assembler& a) -> Assembler& { return a.PushL(3).PushL(5).Set(6, VM_TYPE_INT64, VM_TYPE_INT64); },
         99},
    };
    for (const Case& c : cases)
        for (const bool onTrue : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (onTrue ? " bt" : " bf"));
            Assembler program;
            c.compare(program.PushE(99));
            (onTrue ? program.Bt("taken") : program.Bf("taken")).PushE(0).B("end");
            program.Label("taken").PushE(1).Label("end").Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
            EXPECT_EQ(RunCode(program).real, onTrue ? c.expectedIfBt : 199 - c.expectedIfBt);
        }
}

// What a run leaves: its result and the report it raised ("" when none).
struct Outcome
{
    ValueKind kind;
    uint64_t bits; // the real's bits, so that NaNs compare too
    std::string report;

    bool operator==(const Outcome&) const = default;
};

Outcome RunOutcome(const Assembler& program)
{
    const UnitValue result = RunCode(program);
    Outcome outcome{result.Kind(), std::bit_cast<uint64_t>(result.real), Error_LastText()};
    Error_ResetState();
    return outcome;
}

// Puts one entry on the stack (or none).
using Entry = Assembler& (*)(Assembler&);

// The entry under a constant and the type the instruction taking both names
// it by.
struct LeftOperand
{
    const char* name;
    Entry left;
    uint32_t leftType;
};

// The three pushes of an int32 constant.
using ConstantPush = Assembler& (*)(Assembler&, int16_t);
const std::pair<const char*, ConstantPush> kConstantPushes[] = {
    {"push of an int32", [](Assembler& a, int16_t k) -> Assembler& { return a.PushI(k); }},
    {"push.e", [](Assembler& a, int16_t k) -> Assembler& { return a.PushE(k); }},
    {"push.i", [](Assembler& a, int16_t k) -> Assembler& { return a.PushShort(k); }},
};

// Counters under a loop's test against 5: below, at and above it, the
// int32 edges, and entries of other types (or none) that the test must
// leave to the separate instructions.
const std::pair<const char*, Entry> kCountersUnderTest[] = {
    {"below", [](Assembler& a) -> Assembler& { return a.PushE(4); }},
    {"equal", [](Assembler& a) -> Assembler& { return a.PushI(5); }},
    {"above", [](Assembler& a) -> Assembler& { return a.PushShort(6); }},
    {"largest int32", [](Assembler& a) -> Assembler& { return a.PushI(INT32_MAX); }},
    {"smallest int32", [](Assembler& a) -> Assembler& { return a.PushI(INT32_MIN); }},
    {"double", [](Assembler& a) -> Assembler& { return a.PushD(2.5); }},
    {"bool", [](Assembler& a) -> Assembler& { return a.PushB(1); }},
    {"whole value", [](Assembler& a) -> Assembler& { return a.PushValue(5); }},
    {"nothing", [](Assembler& a) -> Assembler& { return a; }},
};

// Between instructions that the loop takes together when they are adjacent,
// a break code that does nothing keeps them apart, so that each goes its own
// way: both runs must end alike.
Assembler& Apart(Assembler& a, bool apart)
{
    return apart ? a.Break(1) : a;
}

int NothingObserved()
{
    return 0;
}

// Runs the program that `write` makes twice, its instructions once taken
// together and once kept apart: both must end with the same result, report
// and branch count, and leave the same for `observe` to see.
template <typename Write, typename Observe = int (*)()>
void ExpectAlikeApart(const Write& write, const Observe& observe = NothingObserved)
{
    Outcome outcomes[2];
    uint32_t branches[2] = {};
    decltype(observe()) observed[2] = {};
    for (const bool apart : {false, true})
    {
        Assembler program;
        write(program, apart);
        g_VM.branchCount = 0;
        outcomes[apart] = RunOutcome(program);
        branches[apart] = g_VM.branchCount;
        observed[apart] = observe();
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
    EXPECT_EQ(branches[0], branches[1]);
    EXPECT_EQ(observed[0], observed[1]);
}

TEST_F(VMExecTest, AConstantTakenByArithmeticAtOnceGivesWhatTheStepsGive)
{
    const LeftOperand cases[] = {
        {"int32", [](Assembler& a) -> Assembler& { return a.PushE(7); }, VM_TYPE_INT32},
        {"largest int32", [](Assembler& a) -> Assembler& { return a.PushI(INT32_MAX); }, VM_TYPE_INT32},
        {"smallest int32", [](Assembler& a) -> Assembler& { return a.PushI(INT32_MIN); }, VM_TYPE_INT32},
        {"double named int32", [](Assembler& a) -> Assembler& { return a.PushD(2.5); }, VM_TYPE_INT32},
        {"double", [](Assembler& a) -> Assembler& { return a.PushD(2.5); }, VM_TYPE_DOUBLE},
        {"NaN", [](Assembler& a) -> Assembler& { return a.PushD(std::nan("")); }, VM_TYPE_DOUBLE},
        {"whole real", [](Assembler& a) -> Assembler& { return a.PushValue(4); }, VM_TYPE_VARIABLE},
        {"whole real named int32", [](Assembler& a) -> Assembler& { return a.PushValue(4); }, VM_TYPE_INT32},
        {"bool", [](Assembler& a) -> Assembler& { return a.PushB(1); }, VM_TYPE_BOOL},
        {"int64", [](Assembler& a) -> Assembler& { return a.PushL(int64_t{1} << 40); }, VM_TYPE_INT64},
        {"nothing", [](Assembler& a) -> Assembler& { return a; }, VM_TYPE_INT32},
    };
    for (const LeftOperand& c : cases)
        for (const auto& [pushName, push] : kConstantPushes)
            for (const uint32_t opcode : {OP_ADD, OP_SUB, OP_MUL})
                for (const int16_t constant : {int16_t{3}, int16_t{-1}})
                {
                    SCOPED_TRACE(std::string(c.name) + ", " + pushName + ", opcode " +
                                 std::to_string(opcode) + ", constant " + std::to_string(constant));
                    Outcome outcomes[2];
                    for (const bool apart : {false, true})
                    {
                        Assembler program;
                        push(c.left(program), constant);
                        Apart(program, apart).Op(opcode, VM_TYPE_INT32, c.leftType);
                        Apart(program, apart).B("end").Label("end");
                        outcomes[apart] = RunOutcome(program);
                    }
                    EXPECT_EQ(outcomes[0], outcomes[1]);
                }
}

TEST_F(VMExecTest, ALoopTestTakenAtOnceGivesWhatTheStepsGive)
{
    // dup.i, a constant, set.i.i and a branch; the result is the entry
    // under test (as an int32) plus 1 when the branch was taken.
    for (const double epsilon : {kMathEpsilonDefault, 1.5})
        for (const auto& [topName, top] : kCountersUnderTest)
            for (const auto& [pushName, push] : kConstantPushes)
                for (uint32_t kind = 1; kind <= 6; ++kind)
                    for (const bool onTrue : {true, false})
                    {
                        SCOPED_TRACE(std::string(topName) + ", " + pushName + ", kind " +
                                     std::to_string(kind) + (onTrue ? ", bt" : ", bf") + ", epsilon " +
                                     std::to_string(epsilon));
                        Math_SetEpsilon(epsilon);
                        Outcome outcomes[2];
                        for (const bool apart : {false, true})
                        {
                            Assembler program;
                            Apart(top(program).Dup(VM_TYPE_INT32), apart);
                            Apart(push(program, 5), apart).Set(kind, VM_TYPE_INT32, VM_TYPE_INT32);
                            (onTrue ? Apart(program, apart).Bt("taken") : Apart(program, apart).Bf("taken"))
                                .PushE(0)
                                .B("end");
                            program.Label("taken").PushE(1).Label("end").Op(OP_ADD, VM_TYPE_INT32,
                                                                            VM_TYPE_INT32);
                            outcomes[apart] = RunOutcome(program);
                        }
                        EXPECT_EQ(outcomes[0], outcomes[1]);
                    }
}

TEST_F(VMExecTest, ADupTwiceTakenAtOnceGivesWhatTheStepsGive)
{
    // An entry, the same dup twice, and the three entries added up by the
    // dups' type.
    const std::pair<const char*, Entry> entries[] = {
        {"int32", [](Assembler& a) -> Assembler& { return a.PushE(7); }},
        {"double", [](Assembler& a) -> Assembler& { return a.PushD(2.5); }},
        {"bool", [](Assembler& a) -> Assembler& { return a.PushB(1); }},
        {"whole value", [](Assembler& a) -> Assembler& { return a.PushValue(4); }},
        {"int64", [](Assembler& a) -> Assembler& { return a.PushL(int64_t{1} << 40); }},
        {"nothing", [](Assembler& a) -> Assembler& { return a; }},
    };
    for (const auto& [entryName, entry] : entries)
        for (const uint32_t type : {VM_TYPE_INT32, VM_TYPE_DOUBLE, VM_TYPE_BOOL, VM_TYPE_VARIABLE})
        {
            SCOPED_TRACE(std::string(entryName) + ", type " + std::to_string(type));
            Outcome outcomes[2];
            for (const bool apart : {false, true})
            {
                Assembler program;
                Apart(entry(program).Dup(type), apart)
                    .Dup(type)
                    .Op(OP_ADD, type, type)
                    .Op(OP_ADD, type, type);
                outcomes[apart] = RunOutcome(program);
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
        }
}

TEST_F(VMExecTest, AConstantComparedAtOnceGivesWhatTheStepsGive)
{
    // An entry, a constant, set and a branch; the result is 1 when the branch
    // was taken, else 0.
    const LeftOperand cases[] = {
        {"int32 below", [](Assembler& a) -> Assembler& { return a.PushE(4); }, VM_TYPE_INT32},
        {"int32 equal", [](Assembler& a) -> Assembler& { return a.PushI(5); }, VM_TYPE_INT32},
        {"smallest int32", [](Assembler& a) -> Assembler& { return a.PushI(INT32_MIN); }, VM_TYPE_INT32},
        {"double named int32", [](Assembler& a) -> Assembler& { return a.PushD(2.5); }, VM_TYPE_INT32},
        {"double", [](Assembler& a) -> Assembler& { return a.PushD(5.5); }, VM_TYPE_DOUBLE},
        {"double equal", [](Assembler& a) -> Assembler& { return a.PushD(5); }, VM_TYPE_DOUBLE},
        {"NaN", [](Assembler& a) -> Assembler& { return a.PushD(std::nan("")); }, VM_TYPE_DOUBLE},
        {"whole real", [](Assembler& a) -> Assembler& { return a.PushValue(5); }, VM_TYPE_VARIABLE},
        {"whole real named int32", [](Assembler& a) -> Assembler& { return a.PushValue(5); }, VM_TYPE_INT32},
        {"bool", [](Assembler& a) -> Assembler& { return a.PushB(1); }, VM_TYPE_BOOL},
        {"int64", [](Assembler& a) -> Assembler& { return a.PushL(5); }, VM_TYPE_INT64},
        {"nothing", [](Assembler& a) -> Assembler& { return a; }, VM_TYPE_INT32},
    };
    for (const double epsilon : {kMathEpsilonDefault, 1.5})
        for (const LeftOperand& c : cases)
            for (const auto& [pushName, push] : kConstantPushes)
                for (uint32_t kind = 1; kind <= 6; ++kind)
                    for (const bool onTrue : {true, false})
                    {
                        SCOPED_TRACE(std::string(c.name) + ", " + pushName + ", kind " +
                                     std::to_string(kind) + (onTrue ? ", bt" : ", bf") + ", epsilon " +
                                     std::to_string(epsilon));
                        Math_SetEpsilon(epsilon);
                        Outcome outcomes[2];
                        for (const bool apart : {false, true})
                        {
                            Assembler program;
                            Apart(push(c.left(program), 5), apart).Set(kind, VM_TYPE_INT32, c.leftType);
                            (onTrue ? Apart(program, apart).Bt("taken") : Apart(program, apart).Bf("taken"))
                                .PushE(0)
                                .B("end");
                            program.Label("taken").PushE(1).Label("end");
                            outcomes[apart] = RunOutcome(program);
                        }
                        EXPECT_EQ(outcomes[0], outcomes[1]);
                    }
}

TEST_F(VMExecTest, StepsTakenTogetherCountTheirBranches)
{
    // i = 0; while (i < 100) i = i + 1: 100 times the bf not taken and the b
    // back, then the bf taken.
    Assembler loop;
    loop.PushE(0).Label("top").Dup(VM_TYPE_INT32).PushI(100).Set(1, VM_TYPE_INT32, VM_TYPE_INT32).Bf("end");
    loop.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top").Label("end");
    g_VM.branchCount = 0;
    EXPECT_EQ(RunCode(loop).real, 100.0);
    EXPECT_EQ(g_VM.branchCount, 201u);
}

TEST_F(VMExecTest, ACounterKeptFromPassToPassGivesWhatTheStepsGive)
{
    // A loop whose test against 8 and whose step by a constant the loop
    // takes one after another, the counter left on the stack at the end.
    struct Loop
    {
        const char* name;
        int32_t start;
        uint32_t opcode;
        int16_t step;
        uint32_t kind;
        bool onTrue; // bt leaves the loop when the test holds; bf when it fails
    };
    const Loop loops[] = {
        {"up while below", 0, OP_ADD, 1, 1, false},
        {"up while not above", 0, OP_ADD, 1, 2, false},
        {"up until equal", 0, OP_ADD, 1, 3, true},
        {"up while unequal", 0, OP_ADD, 1, 4, false},
        {"up until at least", 0, OP_ADD, 1, 5, true},
        {"up until above", 0, OP_ADD, 1, 6, true},
        {"down while at least", 10, OP_SUB, 1, 5, false},
        {"down until below", 10, OP_SUB, 1, 1, true},
        {"doubling while not above", 1, OP_MUL, 2, 2, false},
        {"doubling until equal", 1, OP_MUL, 2, 3, true},
        {"up past the largest int32", INT32_MAX - 3, OP_ADD, 1, 6, false},
        {"not entered", 9, OP_ADD, 1, 1, false},
    };
    for (const Loop& loop : loops)
    {
        SCOPED_TRACE(loop.name);
        ExpectAlikeApart(
            [&loop](Assembler& program, bool apart)
            {
                Apart(program.PushI(loop.start).Label("top").Dup(VM_TYPE_INT32), apart).PushI(8);
                Apart(program, apart).Set(loop.kind, VM_TYPE_INT32, VM_TYPE_INT32);
                (loop.onTrue ? Apart(program, apart).Bt("end") : Apart(program, apart).Bf("end"))
                    .PushE(loop.step);
                Apart(program, apart).Op(loop.opcode, VM_TYPE_INT32, VM_TYPE_INT32);
                Apart(program, apart).B("top").Label("end");
            });
    }
}

TEST_F(VMExecTest, ACounterStoredInAnElementOfALocalGivesWhatTheStepsGive)
{
    // i = start; while (i < bound) { a[i] = i; i = i + 1 }, the store being
    // dup.i, dup.i and a pop of both copies into an element of a local, then
    // the local pushed as the result. The local and the value it may share
    // its array with must end alike, with the same report and branch count,
    // whether the loop takes the three at once or each apart.
    constexpr int32_t kFirst = kUserVariableBase;
    const int32_t savedLocals = g_Code.maxLocalsCount;
    g_Code.maxLocalsCount = 2;
    g_Code.strings = {"", "text"};
    using Before = Assembler& (*)(Assembler&, int32_t slot);
    const std::pair<const char*, Before> befores[] = {
        {"unset", [](Assembler& a, int32_t) -> Assembler& { return a; }},
        {"a real",
         [](Assembler& a, int32_t slot) -> Assembler&
         { return a.PushValue(5).PopV(VM_TYPE_VARIABLE, kTargetLocal, slot); }},
        {"its own array of 10",
         [](Assembler& a, int32_t slot) -> Assembler&
         { return a.PushE(1).PushE(9).PopV(VM_TYPE_INT32, kTargetLocal, slot, true); }},
        {"a string at 2",
         [](Assembler& a, int32_t slot) -> Assembler&
         {
             return a.PushS(1)
                 .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
                 .PushE(2)
                 .PopV(VM_TYPE_VARIABLE, kTargetLocal, slot, true);
         }},
        {"shared with a held value",
         [](Assembler& a, int32_t slot) -> Assembler&
         { return PushHeld(a, 0).PopV(VM_TYPE_VARIABLE, kTargetLocal, slot); }},
    };
    struct Loop
    {
        const char* name;
        Entry start;
        int32_t bound;
    };
    const Loop loops[] = {
        {"from 0", [](Assembler& a) -> Assembler& { return a.PushE(0); }, 6},
        {"through negative indices", [](Assembler& a) -> Assembler& { return a.PushE(-2); }, 2},
        {"into the second row", [](Assembler& a) -> Assembler& { return a.PushI(ARRAY_ROW_WIDTH - 2); },
         ARRAY_ROW_WIDTH + 2},
        {"up to the largest int32", [](Assembler& a) -> Assembler& { return a.PushI(INT32_MAX - 2); },
         INT32_MAX},
        {"from the index that names the whole local",
         [](Assembler& a) -> Assembler& { return a.PushI(ARRAY_INDEX_NONE); }, ARRAY_INDEX_NONE + 2},
        {"not entered", [](Assembler& a) -> Assembler& { return a.PushE(4); }, 2},
        {"double", [](Assembler& a) -> Assembler& { return a.PushD(2.5); }, 4},
        {"whole value", [](Assembler& a) -> Assembler& { return a.PushValue(1); }, 4},
        {"nothing", [](Assembler& a) -> Assembler& { return a; }, 4},
    };
    // Pads of int32 entries that put the counter around the depth where
    // the first block's margin leaves room for no copy, for one or for two.
    const int pads[] = {0, 3804, 3806, 3807, 3808, 3809, 3810, 3812};
    const auto outcome = [](Assembler& program)
    {
        g_VM.branchCount = 0;
        s_held.assign(1, UnitValue());
        s_held[0].MakeRealArray({1, 2, 3});
        const UnitValue result = RunCode(program);
        std::string text = ArraySnapshot(result, s_held[0]) + " held " + ArraySnapshot(s_held[0], result) +
                           " report " + Error_LastText() + " branches " + std::to_string(g_VM.branchCount);
        Error_ResetState();
        return text;
    };
    for (const auto& [beforeName, before] : befores)
        for (const Loop& loop : loops)
            // The second local, and a slot past the level's locals.
            for (const int32_t slot : {kFirst, kFirst + 1, kFirst + 2})
                for (const uint32_t first : {VM_TYPE_VARIABLE, VM_TYPE_INT32})
                    for (const int pad : pads)
                    {
                        // The other slots and the pads with the first loop only.
                        if ((slot != kFirst || pad != 0) && &loop != &loops[0]) continue;
                        SCOPED_TRACE(std::string(beforeName) + ", " + loop.name + ", slot " +
                                     std::to_string(slot) + ", first type " + std::to_string(first) +
                                     ", pad " + std::to_string(pad));
                        std::string outcomes[2];
                        for (const bool apart : {false, true})
                        {
                            Assembler program;
                            before(program, slot);
                            for (int i = 0; i < pad; ++i)
                                program.PushE(0);
                            loop.start(program).Label("top").Dup(VM_TYPE_INT32).PushI(loop.bound);
                            program.Set(1, VM_TYPE_INT32, VM_TYPE_INT32).Bf("end");
                            Apart(program.Dup(VM_TYPE_INT32), apart).Dup(VM_TYPE_INT32);
                            Apart(program, apart)
                                .Word(TwoTypeWord(OP_POP, first, VM_TYPE_INT32, uint16_t(kTargetLocal)) |
                                      kVMOperandFollows)
                                .Operand(Assembler::Ref(slot, true));
                            program.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top");
                            program.Label("end").PushLocal(slot);
                            outcomes[apart] = outcome(program);
                        }
                        EXPECT_EQ(outcomes[0], outcomes[1]);
                    }
    g_Code.maxLocalsCount = savedLocals;
}

TEST_F(VMExecTest, ShapesReachedByBranchesGiveWhatTheStepsGive)
{
    // A branch into a counter's test, whose two ways are steps by a
    // constant that jump on to a constant's comparison, whose two ways push
    // 100 + 1 or 200 * 2 and jump to the end: each shape goes on to the
    // next. The run's result and branches must be the same with the
    // instructions of each shape kept apart.
    for (const auto& [topName, top] : kCountersUnderTest)
        for (const auto& [pushName, push] : kConstantPushes)
            for (uint32_t kind = 1; kind <= 6; ++kind)
                for (const bool onTrue : {true, false})
                    for (const uint32_t opcode : {OP_ADD, OP_SUB, OP_MUL})
                    {
                        SCOPED_TRACE(std::string(topName) + ", " + pushName + ", kind " +
                                     std::to_string(kind) + (onTrue ? ", bt" : ", bf") + ", opcode " +
                                     std::to_string(opcode));
                        ExpectAlikeApart(
                            [&, &top = top, &push = push, onTrue, kind, opcode](Assembler& program,
                                                                                bool apart)
                            {
                                const auto branch = [onTrue](Assembler& a, const char* label) -> Assembler&
                                { return onTrue ? a.Bt(label) : a.Bf(label); };
                                top(program).B("test");
                                Apart(push(program.Label("taken"), 3), apart)
                                    .Op(opcode, VM_TYPE_INT32, VM_TYPE_INT32);
                                Apart(program, apart).B("compare");
                                Apart(push(program.Label("test").Dup(VM_TYPE_INT32), 5), apart);
                                Apart(program.Set(kind, VM_TYPE_INT32, VM_TYPE_INT32), apart);
                                branch(program, "taken");
                                Apart(push(program, -1), apart).Op(opcode, VM_TYPE_INT32, VM_TYPE_INT32);
                                Apart(program, apart).B("compare");
                                Apart(push(program.Label("compare"), 7), apart)
                                    .Set(kind, VM_TYPE_INT32, VM_TYPE_INT32);
                                branch(Apart(program, apart), "high");
                                Apart(program.PushE(100).PushE(1), apart)
                                    .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
                                Apart(program, apart).B("end");
                                Apart(program.Label("high").PushE(200).PushE(2), apart)
                                    .Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32);
                                Apart(program, apart).B("end").Label("end");
                            });
                    }
}

// Runs with the standard built-in variables, whose argument rows push.b
// reads, and a held string and array to give as arguments.
class VMArgumentShapeTest : public VMExecTest
{
  protected:
    void SetUp() override
    {
        VMExecTest::SetUp();
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        const double elements[] = {1, 2};
        s_held = {UnitValue("text"), UnitValue()};
        s_held[1].MakeRealArray(2, elements);
    }
    void TearDown() override
    {
        scripts_.reset();
        Variable_BuiltIn_Free();
        VMExecTest::TearDown();
    }

    // The held string's and array's references, which the runs must leave
    // as they found them.
    static std::pair<int32_t, int32_t> HeldReferences()
    {
        return {s_held[0].str->refCount, s_held[1].arr->refCount};
    }

    // Writes into `main` a call of `script` (script 0) given `argument`
    // twice, as argument0 and argument1, or given nothing when it is null.
    void CallWith(Assembler& main, const Assembler& script, Entry argument)
    {
        scripts_.emplace(std::vector<std::pair<const char*, Assembler>>{{"shape", script}});
        if (argument != nullptr) argument(argument(main));
        main.Call(ScriptIndex(0), argument != nullptr ? 2 : 0);
    }

    // The argument k's built-in variable.
    static int32_t ArgumentRow(int k) { return Variable_BuiltIn_Find(k == 0 ? "argument0" : "argument1"); }

  private:
    std::optional<BytecodeScripts> scripts_;
};

// Arguments around 5, the constant the comparisons take, values of other
// kinds, which push.b pushes for the separate instructions to take or
// refuse, and none at all, which the argument's getter reads.
const std::pair<const char*, Entry> kArgumentsAroundFive[] = {
    {"real below", [](Assembler& a) -> Assembler& { return a.PushValue(4); }},
    {"real equal", [](Assembler& a) -> Assembler& { return a.PushValue(5); }},
    {"real within the epsilon",
     [](Assembler& a) -> Assembler& { return a.PushD(5.000001).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE); }},
    {"real with a fraction",
     [](Assembler& a) -> Assembler& { return a.PushD(6.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE); }},
    {"negative real",
     [](Assembler& a) -> Assembler& { return a.PushD(-2.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE); }},
    {"NaN",
     [](Assembler& a) -> Assembler& { return a.PushD(std::nan("")).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE); }},
    {"bool", [](Assembler& a) -> Assembler& { return a.PushB(1).Conv(VM_TYPE_BOOL, VM_TYPE_VARIABLE); }},
    {"int64", [](Assembler& a) -> Assembler& { return a.PushL(5).Conv(VM_TYPE_INT64, VM_TYPE_VARIABLE); }},
    {"string", [](Assembler& a) -> Assembler& { return PushHeld(a, 0); }},
    {"array", [](Assembler& a) -> Assembler& { return PushHeld(a, 1); }},
    {"none", nullptr},
};

TEST_F(VMArgumentShapeTest, AnArgumentTakenByAConstantsArithmeticAtOnceGivesWhatTheStepsGive)
{
    // push.b, a constant and the arithmetic over an int32 99; the script
    // returns the two added up.
    for (const auto& [argumentName, argument] : kArgumentsAroundFive)
        for (const int k : {0, 1})
            for (const auto& [pushName, push] : kConstantPushes)
                for (const uint32_t opcode : {OP_ADD, OP_SUB, OP_MUL})
                    for (const uint32_t leftType : {VM_TYPE_VARIABLE, VM_TYPE_INT32})
                        for (const int16_t constant : {int16_t{3}, int16_t{-1}})
                        {
                            SCOPED_TRACE(std::string(argumentName) + ", argument" + std::to_string(k) + ", " +
                                         pushName + ", opcode " + std::to_string(opcode) + ", left type " +
                                         std::to_string(leftType) + ", constant " + std::to_string(constant));
                            ExpectAlikeApart(
                                [&, &push = push, &argument = argument, k, opcode, leftType,
                                 constant](Assembler& main, bool apart)
                                {
                                    Assembler script;
                                    Apart(script.PushE(99).PushBuiltin(ArgumentRow(k)), apart);
                                    Apart(push(script, constant), apart).Op(opcode, VM_TYPE_INT32, leftType);
                                    script.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_INT32).Ret(VM_TYPE_VARIABLE);
                                    CallWith(main, script, argument);
                                },
                                HeldReferences);
                        }
}

TEST_F(VMArgumentShapeTest, AnArgumentComparedWithAConstantAtOnceGivesWhatTheStepsGive)
{
    // push.b, a constant, set and a branch over an int32 99; the script
    // returns 99 plus 1 when the branch was taken.
    for (const double epsilon : {kMathEpsilonDefault, 1.5})
        for (const auto& [argumentName, argument] : kArgumentsAroundFive)
            for (const int k : {0, 1})
                for (const auto& [pushName, push] : kConstantPushes)
                    for (uint32_t kind = 1; kind <= 6; ++kind)
                        for (const bool onTrue : {true, false})
                            for (const uint32_t leftType : {VM_TYPE_VARIABLE, VM_TYPE_INT32})
                            {
                                SCOPED_TRACE(std::string(argumentName) + ", argument" + std::to_string(k) +
                                             ", " + pushName + ", kind " + std::to_string(kind) +
                                             (onTrue ? ", bt" : ", bf") + ", left type " +
                                             std::to_string(leftType) + ", epsilon " +
                                             std::to_string(epsilon));
                                Math_SetEpsilon(epsilon);
                                ExpectAlikeApart(
                                    [&, &push = push, &argument = argument, k, kind, onTrue,
                                     leftType](Assembler& main, bool apart)
                                    {
                                        Assembler script;
                                        Apart(script.PushE(99).PushBuiltin(ArgumentRow(k)), apart);
                                        Apart(push(script, 5), apart).Set(kind, VM_TYPE_INT32, leftType);
                                        (onTrue ? Apart(script, apart).Bt("taken")
                                                : Apart(script, apart).Bf("taken"))
                                            .PushE(0)
                                            .B("end");
                                        script.Label("taken").PushE(1).Label("end");
                                        script.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
                                            .Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE)
                                            .Ret(VM_TYPE_VARIABLE);
                                        CallWith(main, script, argument);
                                    },
                                    HeldReferences);
                            }
}

TEST_F(VMExecTest, ALoopStartedAtAnyOffsetRunsAlike)
{
    // The loop above behind a lead of bytes that are never run: a start
    // that is no multiple of 4 keeps every later position off one too.
    Assembler loop;
    loop.PushE(0).Label("top").Dup(VM_TYPE_INT32).PushI(100).Set(1, VM_TYPE_INT32, VM_TYPE_INT32).Bf("end");
    loop.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top").Label("end");
    for (const uint32_t lead : {1u, 2u, 4u, 6u})
    {
        SCOPED_TRACE("lead " + std::to_string(lead));
        std::vector<uint8_t> bytes(lead, 0xFF);
        const std::vector<uint8_t> body = loop.Bytes();
        bytes.insert(bytes.end(), body.begin(), body.end());
        g_VM.branchCount = 0;
        EXPECT_EQ(RunCode(bytes, lead).real, 100.0);
        EXPECT_EQ(g_VM.branchCount, 201u);
    }
}

TEST_F(VMExecTest, CodeEditedBetweenRunsOfOneCodeObjectRunsAsEdited)
{
    // i = 0; while (i < 3) i = i + 1. A breakpoint word in the jump back's
    // place does nothing without the debugger: the loop then ends after one
    // pass.
    Assembler program;
    program.PushE(0).Label("top").Dup(VM_TYPE_INT32).PushI(3).Set(1, VM_TYPE_INT32, VM_TYPE_INT32).Bf("end");
    program.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).Label("back").B("top").Label("end");
    std::vector<uint8_t> bytes = program.Bytes();
    BytecodeCode code(bytes);
    const auto run = [&code]
    {
        UnitValue result;
        VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        return result.real;
    };
    EXPECT_EQ(run(), 3.0);
    VM_SetBreakpoint(bytes.data() + program.Offset("back"));
    VM_InsertBreakpoints();
    EXPECT_EQ(run(), 1.0);
    VM_RemoveBreakpoints();
    VM_ClearBreakpoints();
    EXPECT_EQ(run(), 3.0);
}

TEST_F(VMExecTest, TheStackGrowsAndKeepsEveryEntry)
{
    // 5000 entries pass the first 16384 bytes, so each shape of push and dup
    // reaches the margin where the block must grow; adding them all up reads
    // every one after the growth. Each step answers the number it left.
    struct Case
    {
        const char* name;
        uint32_t type;
        int (*step)(Assembler&, int i);
    };
    const Case cases[] = {
        {"push.i", VM_TYPE_INT32, [](Assembler& a, int i) { return a.PushShort(i % 7), i % 7; }},
        {"push.e", VM_TYPE_INT32, [](Assembler& a, int i) { return a.PushE(i % 7), i % 7; }},
        {"push of an int32", VM_TYPE_INT32, [](Assembler& a, int i) { return a.PushI(i % 7), i % 7; }},
        {"push of a double", VM_TYPE_DOUBLE, [](Assembler& a, int i) { return a.PushD(i % 7), i % 7; }},
        {"dup of an int32", VM_TYPE_INT32,
         [](Assembler& a, int i) { return i == 1 ? a.PushI(3) : a.Dup(VM_TYPE_INT32), 3; }},
        {"dup of a double", VM_TYPE_DOUBLE,
         [](Assembler& a, int i) { return i == 1 ? a.PushD(3) : a.Dup(VM_TYPE_DOUBLE), 3; }},
    };
    constexpr int kCount = 5000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler program;
        int expected = 0;
        for (int i = 1; i <= kCount; ++i)
            expected += c.step(program, i);
        for (int i = 1; i < kCount; ++i)
            program.Op(OP_ADD, c.type, c.type);
        EXPECT_EQ(RunCode(program).real, expected);
    }
}

TEST_F(VMExecTest, ARunTakesTheBlockTheLastRunLeft)
{
    // Runs one after another take no memory of their own, a run whose block
    // grew gives its block back, and the run after it keeps one again.
    Assembler small;
    small.PushE(7).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
    Assembler large;
    for (int i = 0; i < 5000; ++i)
        large.PushE(1);
    for (int i = 1; i < 5000; ++i)
        large.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
    EXPECT_EQ(RunCode(small).real, 7.0);
    const uint32_t kept = MemoryManager::BytesInUse();
    EXPECT_EQ(RunCode(small).real, 7.0);
    EXPECT_EQ(MemoryManager::BytesInUse(), kept);
    EXPECT_EQ(RunCode(large).real, 5000.0);
    EXPECT_LT(MemoryManager::BytesInUse(), kept);
    EXPECT_EQ(RunCode(small).real, 7.0);
    EXPECT_EQ(MemoryManager::BytesInUse(), kept);
}

TEST_F(VMExecTest, ARunawayStackEndsTheRunAsAnOverflow)
{
    // An endless loop of pushes ends at the stack's bound instead of taking
    // all memory.
    ConsoleCapture log(g_RunnerLog);
    UnitValue result = RunCode(Assembler{}.Label("top").PushD(1).B("top"));
    EXPECT_EQ(result.real, 1.0);
    EXPECT_NE(log.text.find("Stack overflow... test_code"), std::string::npos);
}

TEST_F(VMExecTest, ARunawayDupReleasesEveryCopyItMade)
{
    // Each copy holds a reference to the text; the overflow must leave the
    // copies where the run's end releases them.
    ConsoleCapture log(g_RunnerLog);
    s_held = {UnitValue("text")};
    Assembler program;
    PushHeld(program, 0).Label("top").Dup(VM_TYPE_VARIABLE).B("top");
    RunCode(program);
    EXPECT_NE(log.text.find("Stack overflow... test_code"), std::string::npos);
    EXPECT_EQ(s_held[0].str->refCount, 1);
}

TEST_F(VMExecTest, ResultsLargerThanTheirOperandsGrowTheStack)
{
    // Each of these leaves more than it takes: two undefined operands take no
    // room, and the object model's results are whole values.
    struct Case
    {
        const char* name;
        Assembler step;
    };
    const Case cases[] = {
        {"classic set of two undefined", Assembler{}.Set(3, VM_TYPE_UNDEFINED, VM_TYPE_UNDEFINED)},
        {"object-model set of two undefined", Assembler{}.Set(12, VM_TYPE_UNDEFINED, VM_TYPE_UNDEFINED)},
        {"object-model neg of undefined", Assembler{}.Unary(OP_NEG, VM_TYPE_UNDEFINED, 1)},
        {"object-model not of undefined", Assembler{}.Unary(OP_NOT, VM_TYPE_UNDEFINED, 2)},
        {"object-model add of two undefined",
         Assembler{}.Op(OP_ADD, VM_TYPE_UNDEFINED, VM_TYPE_UNDEFINED, 2 << 8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture log(g_RunnerLog);
        Assembler loop;
        loop.Label("top");
        for (uint8_t byte : c.step.Bytes())
            loop.Operand(byte);
        RunCode(loop.B("top"));
        EXPECT_NE(log.text.find("Stack overflow... test_code"), std::string::npos);
        JS_ClearException();
    }
}

TEST_F(VMExecTest, InstructionsThatTakeMissingEntriesEndTheRun)
{
    struct Case
    {
        const char* name;
        Assembler program;
    };
    const Case cases[] = {
        {"popz of nothing", Assembler{}.Popz(VM_TYPE_INT32).PushE(1)},
        {"add of one entry", Assembler{}.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)},
        {"a string taken where an int32 lies", Assembler{}.PushI(5).PushI(6).Popz(VM_TYPE_STRING)},
        {"a value taken where doubles lie", Assembler{}.PushD(1).PushD(2).Popz(VM_TYPE_VARIABLE)},
        {"dup past the record", Assembler{}.PushE(1).Dup(VM_TYPE_INT32, 3)},
        {"bf without a condition", Assembler{}.Bf("end").Label("end")},
        {"a call given an int32 as its argument", Assembler{}.PushE(1).Call(kFunctionIndexScriptBase - 1, 1)},
        {"a call of two arguments over one value",
         Assembler{}.PushValue(1).Call(kFunctionIndexScriptBase - 1, 2)},
        {"a call whose deeper argument is an int32",
         Assembler{}.PushE(1).PushValue(2).Call(kFunctionIndexScriptBase - 1, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunCode(c.program);
        EXPECT_TRUE(Reported("the stack does not hold the instruction's operands"));
    }
}

TEST_F(VMExecTest, APushWithoutItsOperandLastInTheCodeReadsNothingPastIt)
{
    // The loader takes a push of a variable whose word says no operand
    // follows as the code's last word; its handler reads an operand all
    // the same. The run must end without reading past the code (the
    // checked build sees any read there).
    for (const uint32_t opcode : {OP_PUSH_LOCAL, OP_PUSH_GLOBAL, OP_PUSH_BUILTIN})
    {
        SCOPED_TRACE(opcode);
        Assembler code;
        code.PushValue(1).Popz(VM_TYPE_VARIABLE).Word(SingleTypeWord(opcode, VM_TYPE_VARIABLE));
        const std::vector<uint8_t> bytes = code.Bytes();
        ASSERT_TRUE(Code_IsSound(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
        RunCode(bytes);
        Error_ResetState();
    }
}

TEST_F(VMExecTest, ARuntimeErrorEndsTheRunAtOnce)
{
    // The division reports; the push after it never runs.
    UnitValue result =
        RunCode(Assembler{}.PushE(7).PushE(0).Op(OP_DIV, VM_TYPE_INT32, VM_TYPE_INT32).PushD(99));
    EXPECT_NE(result.real, 99.0);
    EXPECT_TRUE(Reported("DoDiv :: Divide by zero"));
    // While errors are suppressed nothing is reported, the error is noted.
    g_Error.suppressErrors = true;
    RunCode(Assembler{}.PushE(7).PushE(0).Op(OP_DIV, VM_TYPE_INT32, VM_TYPE_INT32).PushD(99));
    EXPECT_TRUE(g_Error.errorOccurred);
    EXPECT_STREQ(Error_LastText(), "");
}

TEST_F(VMExecTest, TraceLogsEveryRun)
{
    ConsoleCapture log(g_RunnerLog);
    g_RunnerOptions.trace = true;
    RunCode(Assembler{}.PushE(1));
    g_RunnerOptions.trace = false;
    EXPECT_NE(log.text.find("script = test_code\n"), std::string::npos);
}

TEST_F(VMExecTest, BreakCodesCheckArrayIndices)
{
    const std::pair<int32_t, const char*> cases[] = {{0, nullptr},
                                                     {31999, nullptr},
                                                     {-1, "Array index must be +'ve"},
                                                     {32000, "Array index must be < 32000"}};
    for (const auto& [index, message] : cases)
    {
        SCOPED_TRACE(index);
        UnitValue result = RunCode(Assembler{}.PushI(index).Break(0xFFFF));
        if (message == nullptr)
            EXPECT_EQ(result.real, index); // the index stays on the stack
        else
            EXPECT_TRUE(Reported(message));
    }
}

} // namespace

namespace
{

int s_pumps = 0;

void StopAfterTwoPumps()
{
    if (++s_pumps == 2) VM_StopRun(g_VM.currentFrame);
}

TEST_F(VMExecTest, EveryFourThousandNinetySixthBranchPumpsTheWindow)
{
    const ShellHooks saved = Shell_Hooks();
    ShellHooks counting = saved;
    counting.pumpMessages = StopAfterTwoPumps;
    Shell_SetHooks(counting);
    // An endless loop ends when the pump ends the run: the pump has the last
    // word. The second loop's step goes on from shape to shape; its result
    // counts its passes.
    Assembler alone;
    alone.Label("top").B("top");
    Assembler stepping;
    stepping.PushE(0).Label("top").PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top");
    for (const Assembler* loop : {&alone, &stepping})
    {
        s_pumps = 0;
        g_VM.branchCount = 0;
        const UnitValue result = RunCode(*loop);
        EXPECT_EQ(s_pumps, 2);
        EXPECT_EQ(g_VM.branchCount, 2u * 4096u);
        if (loop == &stepping)
        {
            EXPECT_EQ(result.real, 2.0 * 4096);
        }
    }
    Shell_SetHooks(saved);
}

void CountPump()
{
    ++s_pumps;
}

TEST_F(VMExecTest, ALoopOfShapesPumpedOnTheWayGoesOnAsTheStepsGoOn)
{
    // i = 0; while (i < 5000) i = i + 1, and the same filling a local's
    // array, pumped twice on the way. Each pass counts its b and its bf:
    // from an even or odd count, the pump falls on the b back to the test
    // or on the test's own branch. The counter left, the branches counted
    // and the pumps must be those of the instructions taken apart.
    const ShellHooks saved = Shell_Hooks();
    ShellHooks counting = saved;
    counting.pumpMessages = CountPump;
    Shell_SetHooks(counting);
    const int32_t savedLocals = g_Code.maxLocalsCount;
    g_Code.maxLocalsCount = 1;
    for (const bool fills : {false, true})
        for (const uint32_t startCount : {0u, 1u})
        {
            SCOPED_TRACE(std::string(fills ? "filling" : "counting") + ", from " +
                         std::to_string(startCount));
            std::string outcomes[2];
            for (const bool apart : {false, true})
            {
                Assembler loop;
                loop.PushE(0).Label("top").Dup(VM_TYPE_INT32).PushI(5000);
                Apart(loop.Set(1, VM_TYPE_INT32, VM_TYPE_INT32), apart).Bf("end");
                if (fills)
                    Apart(loop.Dup(VM_TYPE_INT32).Dup(VM_TYPE_INT32), apart)
                        .PopV(VM_TYPE_INT32, kTargetLocal, kUserVariableBase, true);
                Apart(loop.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32), apart).B("top").Label("end");
                s_pumps = 0;
                g_VM.branchCount = startCount;
                const double counter = RunCode(loop).real;
                outcomes[apart] = std::to_string(counter) + " branches " + std::to_string(g_VM.branchCount) +
                                  " pumps " + std::to_string(s_pumps);
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
        }
    g_Code.maxLocalsCount = savedLocals;
    Shell_SetHooks(saved);
}

} // namespace

namespace
{

// What a run sees of itself while it pumps the window.
struct Observed
{
    int32_t argCount = 0;
    double lastArgument = 0;
    int32_t deepestNesting = 0;
} s_observed;

const std::vector<uint8_t>* s_loopBytes = nullptr;

// A loop long enough to pump the window once.
std::vector<uint8_t> PumpingLoop()
{
    return Assembler{}.Label("top").B("top").Bytes();
}

void ObserveArgumentsThenStop()
{
    s_observed.argCount = g_ArgumentCount;
    s_observed.lastArgument = g_ArgumentValues[g_ArgumentCount - 1].real;
    VM_StopRun(g_VM.currentFrame);
}

// Each pump runs the loop again inside the running one, until the runs
// nested too deeply; then each run ends.
void NestAnotherRun()
{
    VMFrame* running = g_VM.currentFrame;
    s_observed.deepestNesting = std::max(s_observed.deepestNesting, g_VM.nesting);
    BytecodeCode nested(*s_loopBytes);
    VM_ExecCode(&nested.code, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    VM_StopRun(running);
}

class VMRunBoundsTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        saved_ = Shell_Hooks();
        s_observed = Observed{};
    }
    void TearDown() override
    {
        Shell_SetHooks(saved_);
        VMTest::TearDown();
    }
    void PumpWith(void (*pump)())
    {
        ShellHooks hooks = saved_;
        hooks.pumpMessages = pump;
        Shell_SetHooks(hooks);
    }
    ShellHooks saved_;
};

TEST_F(VMRunBoundsTest, ArgumentsBeyondTheFirstBlockGetABlockThatHoldsThem)
{
    PumpWith(ObserveArgumentsThenStop);
    std::vector<ScriptValue> args(3000);
    for (size_t i = 0; i < args.size(); ++i)
        args[i] = ScriptValue::Real(static_cast<double>(i));
    const std::vector<uint8_t> loop = PumpingLoop();
    BytecodeCode program(loop);
    VM_ExecCode(&program.code, nullptr, nullptr, nullptr, nullptr, static_cast<int32_t>(args.size()),
                args.data(), 0, nullptr);
    EXPECT_EQ(s_observed.argCount, 3000);
    EXPECT_EQ(s_observed.lastArgument, 2999.0);
}

TEST_F(VMRunBoundsTest, RunsNestedTooDeeplyEndAsAnOverflow)
{
    PumpWith(NestAnotherRun);
    const std::vector<uint8_t> loop = PumpingLoop();
    s_loopBytes = &loop;
    ConsoleCapture log(g_RunnerLog);
    BytecodeCode program(loop);
    VM_ExecCode(&program.code, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(s_observed.deepestNesting, 1024);
    EXPECT_EQ(g_VM.nesting, 0);
    EXPECT_NE(log.text.find("Stack overflow... test_code"), std::string::npos);
}

} // namespace
