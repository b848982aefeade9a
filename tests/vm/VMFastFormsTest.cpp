// The code's fast forms taken or not: every program must end alike either
// way, in its result, its report and the branches it counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/MathEpsilon.h"
#include "core/ProfilerSection.h"
#include "core/RunnerOptions.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "core/ShellHooks.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "data/DsHandles.h"
#include "lib/MathFunctions.h"
#include "lib/StringFunctions.h"
#include "objmodel/JsHelperFunctions.h"
#include "objmodel/JsObject.h"
#include "runner/BuiltInVariables.h"
#include "tests/core/CodeTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CalledScripts.h"
#include "tests/support/CapturingConsole.h"
#include "tests/vm/CompilerShapes.h"
#include "tests/vm/HeldOutPrograms.h"
#include "tests/vm/VMTestSupport.h"
#include "vm/CoreHooks.h"
#include "vm/DebugLink.h"
#include "vm/VMJoinedSteps.h"
#include "world/PendingInstances.h"

namespace
{

using namespace vmtest;

constexpr int32_t kFirst = kUserVariableBase;
constexpr int32_t kSecond = kUserVariableBase + 1;
constexpr uint32_t kLess = 1;
constexpr uint16_t kIndexCheck = 0xFFFF;
constexpr int32_t kLocals = 8;

int s_formsPumps = 0;

void CountFormsPump()
{
    ++s_formsPumps;
}

// The first two slots of a scope object, each by its kind, flags and bits:
// a variable's store is part of what a run leaves.
std::string BitsOf(const ScriptValue& value);

// An array by its elements, which hold what was stored, not by its address.
std::string ElementsOf(const ScriptValue& value)
{
    std::string text = "[";
    const SharedArray* array = value.arr;
    for (int32_t row = 0; array != nullptr && row < array->rowCount; ++row)
        for (int32_t column = 0; column < array->rows[row].length; ++column)
            text += " " + std::to_string(array->rows[row].items[column].kind) + "/" +
                    BitsOf(array->rows[row].items[column]);
    return text + " ]";
}

std::string BitsOf(const ScriptValue& value)
{
    if (value.Kind() == VALUE_KIND_STRING) return TextOf(value);
    if (value.Kind() == VALUE_KIND_ARRAY) return ElementsOf(value);
    return std::to_string(value.v64);
}

std::string SlotsOf(const ZxObjectBase* scope)
{
    std::string text;
    for (int32_t i = 0; scope != nullptr && i < 2 && i < scope->slotCount; ++i)
    {
        const ScriptValue& slot = scope->slots[i];
        text += " " + std::to_string(slot.kind) + "/" + std::to_string(slot.flags) + "/" + BitsOf(slot);
    }
    return text;
}

// What a run on `self` (other too) leaves: its result (a string by its text, anything
// else by its bits, so that NaNs compare too), its report, its branches, the
// window's pumps, the global and instance variables it stored, and last the
// result's whole kind word and flags.
// `arguments`, when given, are the arguments the run's code reads.
std::string FastFormsOutcome(const std::vector<uint8_t>& bytes, CInstance* self,
                             std::span<ScriptValue> arguments = {})
{
    g_VM.branchCount = 0;
    s_formsPumps = 0;
    BytecodeCode code(bytes);
    UnitValue result = UnitValue(ScriptValue::Unset());
    VM_ExecCode(&code.code, self, self, &result, nullptr, static_cast<int>(arguments.size()),
                arguments.data(), 0, nullptr);
    const std::string value = BitsOf(result);
    std::string outcome = std::to_string(result.Kind()) + " " + value + " report " + Error_LastText() +
                          " branches " + std::to_string(g_VM.branchCount) + " pumps " +
                          std::to_string(s_formsPumps) + " globals" + SlotsOf(g_GlobalObject) + " self" +
                          SlotsOf(self) + " result's kind word and flags " + std::to_string(result.kind) +
                          "/" + std::to_string(result.flags);
    Error_ResetState();
    return outcome;
}

std::string FastFormsOutcome(const Assembler& program, CInstance* self, std::span<ScriptValue> arguments = {})
{
    return FastFormsOutcome(program.Bytes(), self, arguments);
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
        g_Code.maxLocalsCount = kLocals;
        Variable_ResetUserState();
        g_UserVariables.globalSlotCount = 2;
        g_UserVariables.instanceSlotCount = 2;
        world_.Object(0, "obj_counter");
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
        Variable_FreeGlobalObject();
        Variable_ResetUserState();
        Variable_BuiltIn_Free();
        VMTest::TearDown();
    }

    // Fresh globals and a fresh instance for each run, so that no run sees
    // what another stored; null for a run without self.
    CInstance* FreshVariables(bool withSelf)
    {
        Variable_FreeGlobalObject();
        Variable_CreateGlobalObject();
        return withSelf ? world_.Spawn(nextInstanceId_++, 0) : nullptr;
    }

    // `count` instances of a new object, made as a room makes its instances
    // (ids from 100001), a child of `parent` when that is one; the runs'
    // selves take the ids after them.
    std::vector<CInstance*> SpawnRoomInstances(int objectIndex, const char* name, int count, int parent = -1)
    {
        world_.Object(objectIndex, name, parent);
        nextInstanceId_ = std::max(nextInstanceId_, kFirstInstanceId + 1);
        std::vector<CInstance*> spawned;
        for (int k = 0; k < count; ++k)
            spawned.push_back(world_.Spawn(nextInstanceId_++, objectIndex));
        return spawned;
    }

    // The objects reads and stores through an instance code reach. Object
    // 1: a deactivated instance, a destroyed one, then a live one. Object 3
    // has none of its own but a live one of its child object 4; object 5
    // has only a deactivated one, object 6 none at all. Each instance's
    // variable 0 holds its id and its x the id's last three digits.
    struct ReachedObjects
    {
        std::vector<CInstance*> first; // object 1's, in that order
        CInstance* child;
    };
    ReachedObjects SpawnReachedObjects()
    {
        const std::vector<CInstance*> first = SpawnRoomInstances(1, "obj_first", 3);
        first[0]->deactivated = true;
        first[1]->marked = true;
        SpawnRoomInstances(3, "obj_parent", 0);
        CInstance* const child = SpawnRoomInstances(4, "obj_child", 1, 3)[0];
        SpawnRoomInstances(5, "obj_asleep", 1)[0]->deactivated = true;
        SpawnRoomInstances(6, "obj_empty", 0);
        for (CInstance* instance : {first[0], first[1], first[2], child})
        {
            instance->slots[0] = ScriptValue::Real(instance->id);
            instance->x = static_cast<float>(instance->id % 1000);
        }
        return {first, child};
    }

    // Runs `code` (an assembler or its bytes) with the fast forms off, then
    // on, from fresh variables and given a fresh copy of `arguments`, and
    // expects the same outcome; returns the one with the forms on.
    template <typename Code>
    std::string ExpectAlikeWithTheFastFormsOnOrOff(const Code& code, bool withSelf = true,
                                                   std::span<const ScriptValue> arguments = {})
    {
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            std::vector<ScriptValue> given(arguments.begin(), arguments.end());
            outcomes[forms] = FastFormsOutcome(code, FreshVariables(withSelf), given);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
        return outcomes[1];
    }

    // return value after local 0 took 6, run both ways from fresh variables:
    // the same outcome, and `expected` where one is given (none where a
    // report ends the run). Returns the outcome with the forms on.
    std::string ExpectReturnAlike(const Expr& value, std::optional<double> expected)
    {
        const Assembler code = Source().SetLocal(0, Source::Int(6)).Return(value).code();
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            if (expected)
            {
                EXPECT_EQ(RunCode(code).real, *expected);
            }
        }
        return ExpectAlikeWithTheFastFormsOnOrOff(code);
    }

    // return value, or if (condition) return 1; return 0, after locals 0
    // and 1 took x and y: the expression is one form of `shape` where it
    // starts, and ends as the instructions end it. Returns the outcome.
    std::string ExpectOneFormEndingAlike(const Expr& condition, const Expr& value, VMJoinedShape shape,
                                         const Expr& x, const Expr& y);

    // Runs `count` programs that `draw` makes from one random sequence
    // seeded with `seed`, each both ways, up to the first that differs.
    template <typename Draw> void ExpectRandomProgramsAlike(uint32_t seed, int count, Draw draw)
    {
        std::mt19937 random(seed);
        for (int program = 0; program < count; ++program)
        {
            SCOPED_TRACE(program);
            ExpectAlikeWithTheFastFormsOnOrOff(draw(random));
            if (HasFailure()) break;
        }
    }

  private:
    codetest::World world_;
    int nextInstanceId_ = 100000;
    bool savedForms_ = true;
    ShellHooks savedHooks_;
};

int32_t Argument0()
{
    return Variable_BuiltIn_Find("argument0");
}

// A whole variable of a target (a local, a global or self's) read as a
// compiler reads it: push.l, push.g or push.v.
Assembler& PushVariable(Assembler& a, int16_t target, int32_t id)
{
    if (target == kTargetLocal) return a.PushLocal(id);
    if (target == kTargetGlobal) return a.PushGlobal(id);
    return a.PushV(target, id);
}

// `while (variable < limit)` at the loop's top, as a compiler writes it.
Assembler& WhileVariableBelow(Assembler& a, int16_t target, int32_t id, int32_t limit)
{
    return PushVariable(a.Label("top"), target, id)
        .PushI(limit)
        .Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Bf("end");
}

Assembler& WhileBelow(Assembler& a, int32_t local, int32_t limit)
{
    return WhileVariableBelow(a, kTargetLocal, local, limit);
}

// `variable += step`.
Assembler& StepVariable(Assembler& a, int16_t target, int32_t id, int16_t step, uint32_t opcode = OP_ADD)
{
    return PushVariable(a, target, id)
        .PushShort(step)
        .Op(opcode, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .PopV(VM_TYPE_VARIABLE, target, id);
}

Assembler& StepLocal(Assembler& a, int32_t local, int16_t step, uint32_t opcode = OP_ADD)
{
    return StepVariable(a, kTargetLocal, local, step, opcode);
}

// `variable = value`.
Assembler& SetVariable(Assembler& a, int16_t target, int32_t id, int16_t value)
{
    return a.PushShort(value).PopV(VM_TYPE_INT32, target, id);
}

// The loops of a global's or self's variable, as a local's below.
template <int16_t kTarget> void VariableCountedUp(Assembler& a)
{
    WhileVariableBelow(SetVariable(a, kTarget, kFirst, 0), kTarget, kFirst, 5000);
    StepVariable(a, kTarget, kFirst, 1).B("top").Label("end");
    PushVariable(a, kTarget, kFirst);
}

template <int16_t kTarget> void VariableCountedUpAfterABranch(Assembler& a)
{
    SetVariable(a, kTarget, kFirst, 0).B("start").Label("start");
    WhileVariableBelow(a, kTarget, kFirst, 5000);
    StepVariable(a, kTarget, kFirst, 1).B("top").Label("end");
    PushVariable(a, kTarget, kFirst);
}

template <int16_t kTarget> void VariableCountedDownPastZero(Assembler& a)
{
    PushVariable(SetVariable(a, kTarget, kFirst, 10).Label("top"), kTarget, kFirst)
        .PushShort(-3)
        .Set(6, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Bf("end");
    StepVariable(a, kTarget, kFirst, 2, OP_SUB).B("top").Label("end");
    PushVariable(a, kTarget, kFirst);
}

// `variable += 3` until it reaches 5000, the loop's test at its top a bt
// that leaves once the comparison holds: the step back that takes the test
// goes on where the comparison fails, unlike a while's bf.
template <int16_t kTarget> void VariableCountedUpUntilItReaches(Assembler& a)
{
    PushVariable(SetVariable(a, kTarget, kFirst, 0).Label("top"), kTarget, kFirst)
        .PushI(5000)
        .Set(compare::kGreaterEqual, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Bt("end");
    StepVariable(a, kTarget, kFirst, 3).B("top").Label("end");
    PushVariable(a, kTarget, kFirst);
}

template <int16_t kTarget> void VariableDoubled(Assembler& a)
{
    PushVariable(StepVariable(SetVariable(a, kTarget, kFirst, 3), kTarget, kFirst, 2, OP_MUL), kTarget,
                 kFirst);
}

// Read from one variable, stored into another: no step back into the same.
template <int16_t kTarget> void VariableSteppedIntoAnother(Assembler& a)
{
    PushVariable(SetVariable(a, kTarget, kFirst, 3), kTarget, kFirst)
        .PushShort(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .PopV(VM_TYPE_VARIABLE, kTarget, kSecond);
    PushVariable(a, kTarget, kSecond);
}

template <int16_t kTarget> void VariableHoldingAStringTestedAndStepped(Assembler& a)
{
    a.PushS(1).PopV(VM_TYPE_STRING, kTarget, kFirst);
    WhileVariableBelow(a, kTarget, kFirst, 2);
    StepVariable(a, kTarget, kFirst, 1).B("top").Label("end");
    PushVariable(a, kTarget, kFirst);
}

// An int64 is plain, but no real: the forms leave it to the steps.
template <int16_t kTarget> void VariableHoldingAnInt64Stepped(Assembler& a)
{
    a.PushL(4).PopV(VM_TYPE_INT64, kTarget, kFirst);
    WhileVariableBelow(a, kTarget, kFirst, 7);
    StepVariable(a, kTarget, kFirst, 1).B("top").Label("end");
    PushVariable(a, kTarget, kFirst);
}

// The loop beside other variables of its id and of the next, set beyond
// its limit: a form that read or stored any of them would end otherwise.
template <int16_t kTarget, int16_t kOther> void VariableCountedUpBesideOthers(Assembler& a)
{
    SetVariable(SetVariable(SetVariable(a, kOther, kFirst, 7000), kOther, kSecond, 7000), kTarget, kSecond,
                7000);
    VariableCountedUp<kTarget>(a);
}

template <int16_t kTarget> void VariableNeverSetTested(Assembler& a)
{
    WhileVariableBelow(a, kTarget, kSecond, 2).B("end").Label("end");
}

template <int16_t kTarget> void VariableNeverSetStepped(Assembler& a)
{
    PushVariable(StepVariable(a, kTarget, kSecond, 1), kTarget, kSecond);
}

// An int32 counter on the stack from `start`, stepped by `step` while the
// comparison of `kind` with `limit` holds (bf) or fails (bt).
Assembler& CounterLoop(Assembler& a, int32_t start, uint32_t kind, int32_t limit, bool exitOnTrue,
                       uint32_t opcode, int32_t step)
{
    a.PushI(start).Label("top").Dup(VM_TYPE_INT32).PushI(limit).Set(kind, VM_TYPE_INT32, VM_TYPE_INT32);
    (exitOnTrue ? a.Bt("end") : a.Bf("end")).PushI(step).Op(opcode, VM_TYPE_INT32, VM_TYPE_INT32);
    return a.B("top").Label("end").Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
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

// An element of the array in `id` of the target whose instance code lies on
// the stack under the index, read and written as a compiler writes it.
Assembler& PushElementOf(Assembler& a, int16_t target, int32_t id, int16_t index)
{
    return a.PushShort(target).PushShort(index).PushElement(id);
}

Assembler& PopElementOf(Assembler& a, int16_t target, int32_t id, int16_t index)
{
    return a.PushShort(target).PushShort(index).PopElement(VM_TYPE_VARIABLE, id);
}

// Elements 0 to 2 of the array in `id` of the target set to 1.5, the string
// "a" and 3, then read back: the string added to itself, the numbers added up.
template <int16_t kTarget> void ElementsWrittenAndRead(Assembler& a)
{
    PopElementOf(a.PushD(1.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE), kTarget, kFirst, 0);
    PopElementOf(a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE), kTarget, kFirst, 1);
    PopElementOf(a.PushValue(3), kTarget, kFirst, 2);
    PushElementOf(a, kTarget, kFirst, 1).PushI(1).PushV(kTarget, kFirst, true);
    a.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Popz(VM_TYPE_VARIABLE);
    PushElementOf(a, kTarget, kFirst, 0);
    PushElementOf(a, kTarget, kFirst, 2).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
}

// The address of element [i, column] of the array in `id` of the target,
// `i` the first local, as a compiler writes it.
Assembler& CellOf(Assembler& a, int16_t target, int16_t column)
{
    a.PushShort(target).PushLocal(kFirst).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32).Break(kIndexCheck);
    a.PushShort(32000).Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32).PushShort(column).Break(kIndexCheck);
    return a.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
}

// var i = 1; a[i, 2] = 3.5; a[i, 0] = 4; return a[i, 2] + a[i, 0]; the
// array the second variable of the target.
template <int16_t kTarget> void CellsWrittenAndRead(Assembler& a)
{
    SetLocal(a, kFirst, 1);
    CellOf(a.PushD(3.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE), kTarget, 2)
        .PopElement(VM_TYPE_VARIABLE, kSecond);
    CellOf(a.PushValue(4), kTarget, 0).PopElement(VM_TYPE_VARIABLE, kSecond);
    CellOf(a, kTarget, 2).PushElement(kSecond);
    CellOf(a, kTarget, 0).PushElement(kSecond).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
}

// The same cells with the column a local's too: the third local with
// `offset` added.
Assembler& CellByLocalsOf(Assembler& a, int16_t target, int16_t offset)
{
    constexpr uint32_t V = VM_TYPE_VARIABLE, I = VM_TYPE_INT32;
    a.PushShort(target).PushLocal(kFirst).Conv(V, I).Break(kIndexCheck).PushShort(32000).Op(OP_MUL, I, I);
    a.PushLocal(kFirst + 2).PushShort(offset).Op(OP_ADD, I, V).Conv(V, I).Break(kIndexCheck);
    return a.Op(OP_ADD, I, I);
}

// var i = 1; var j = 1; a[i, j + 1] = 3.5; a[i, j - 1] = 4; return a[i, j + 1] + a[i, j - 1];
template <int16_t kTarget> void CellsByLocalsWrittenAndRead(Assembler& a)
{
    SetLocal(SetLocal(a, kFirst, 1), kFirst + 2, 1);
    CellByLocalsOf(a.PushD(3.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE), kTarget, 1)
        .PopElement(VM_TYPE_VARIABLE, kSecond);
    CellByLocalsOf(a.PushValue(4), kTarget, -1).PopElement(VM_TYPE_VARIABLE, kSecond);
    CellByLocalsOf(a, kTarget, 1).PushElement(kSecond);
    CellByLocalsOf(a, kTarget, -1).PushElement(kSecond).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
}

// The code that `write` writes.
Assembler Written(void (*write)(Assembler&))
{
    Assembler a;
    write(a);
    return a;
}

// a[0, 0] = 1 when `made`; var b = a when `shared`; var i = 1; var j = 2;
// a[i, j] = value; return a[i, j] + a[i, j - 2]; a cell stored by its two
// locals into an array made or not, shared or not, then read.
Assembler CellStored(bool made, bool shared, const Expr& value)
{
    constexpr int32_t a = 0, i = 1, j = 2, b = 3;
    using S = Source;
    Source s;
    if (made) s.SetElement(a, S::Int(0), S::Int(1), S::Int(0));
    if (shared) s.SetLocal(b, S::Local(a));
    s.SetLocal(i, S::Int(1)).SetLocal(j, S::Int(2));
    s.SetElement(a, S::Local(i), value, S::Local(j));
    s.Return(S::Binary(OP_ADD, S::Element(a, S::Local(i), S::Local(j)),
                       S::Element(a, S::Local(i), S::Binary(OP_SUB, S::Local(j), S::Int(2)))));
    return s.code();
}

// var i = index; var s = "a"; var b = a (with `shared`);
// for (k = 0; k < 3; k += 1) { a[i] = "a"; a[i + 1] = s; } return a[i] + a[i + 1];
// after `before` set up the array (nothing: the first store makes it): texts
// stored into elements as a compiler writes it, the constant's text by its
// string entry and the local's as a whole value, each round's over the
// last's. With `shared` the stores go into b, which holds a's array.
Assembler TextsStored(const std::function<void(Source&)>& before, const Expr& index, bool shared)
{
    constexpr int32_t a = 0, i = 1, text = 2, b = 3, k = 4;
    using S = Source;
    Source s;
    before(s);
    s.SetLocal(i, index).SetLocal(text, S::Whole(S::Text(1)));
    if (shared) s.SetLocal(b, S::Local(a));
    const int32_t into = shared ? b : a;
    const Expr next = S::Binary(OP_ADD, S::Local(i), S::Int(1));
    s.For(k, S::Int(0), S::Int(3),
          [&](Assembler&)
          { s.SetElement(into, S::Local(i), S::Text(1)).SetElement(into, next, S::Local(text)); });
    s.Return(S::Binary(OP_ADD, S::Element(a, S::Local(i)), S::Element(a, next)));
    return s.code();
}

// target.a[index] = value, `a` the first variable of the target, as a
// compiler writes it: the target's instance code pushed before the index.
void SetElementOf(Source& s, int16_t target, const Expr& index, const Expr& value)
{
    Assembler& code = s.code();
    const uint32_t type = value(code);
    code.PushShort(target);
    const uint32_t indexType = index(code);
    if (indexType != VM_TYPE_INT32) code.Conv(indexType, VM_TYPE_INT32);
    code.Break(kIndexCheck).PopElement(type, kFirst);
}

// for (k = 0; k < 4; k += 1) global.a[k] = value; after `before` set up the
// global (nothing: the first store makes its array); the globals' slots,
// flags and elements are what the run leaves.
Assembler GlobalElementsStored(const std::function<void(Source&)>& before, const Expr& value)
{
    constexpr int32_t k = 1;
    using S = Source;
    Source s;
    before(s);
    s.For(k, S::Int(0), S::Int(4), [&](Assembler&) { SetElementOf(s, kTargetGlobal, S::Local(k), value); });
    s.Return(S::Global(0));
    return s.code();
}

// a[1] = 5; var i = index; a[i] = i * 2 mod 7; a[i] = a[i] + 1; return a[i];
// as a compiler writes it: each access's index a local, converted and
// checked, a store first, so that a store the check should refuse shows.
Assembler ElementByIndex(const Expr& index)
{
    constexpr int32_t a = 0, i = 1;
    using S = Source;
    Source s;
    s.SetElement(a, S::Int(1), S::Int(5));
    s.SetLocal(i, index);
    s.SetElement(a, S::Local(i), S::Binary(OP_MOD, S::Binary(OP_MUL, S::Local(i), S::Int(2)), S::Int(7)));
    const Expr element = S::Element(a, S::Local(i));
    s.SetElement(a, S::Local(i), S::Binary(OP_ADD, element, S::Int(1)));
    s.Return(element);
    return s.code();
}

// var i = row; a[i, 2] = 4; return a[i, 2] + a[i, 1]; the row's index
// converted and checked apart from the access.
Assembler ElementByRow(const Expr& row)
{
    constexpr int32_t a = 0, i = 1;
    using S = Source;
    Source s;
    s.SetLocal(i, row);
    s.SetElement(a, S::Local(i), S::Int(4), S::Int(2));
    s.Return(S::Binary(OP_ADD, S::Element(a, S::Local(i), S::Int(2)), S::Element(a, S::Local(i), S::Int(1))));
    return s.code();
}

// var i = row; a[i + 1, 2] = 4; return a[i + 1, 2] + a[i + 1, 1]; the
// row's index computed on the stack, then converted, checked and scaled.
Assembler ElementByComputedRow(const Expr& row)
{
    constexpr int32_t a = 0, i = 1;
    using S = Source;
    Source s;
    s.SetLocal(i, row);
    const Expr below = S::Binary(OP_ADD, S::Local(i), S::Int(1));
    s.SetElement(a, below, S::Int(4), S::Int(2));
    s.Return(S::Binary(OP_ADD, S::Element(a, below, S::Int(2)), S::Element(a, below, S::Int(1))));
    return s.code();
}

// var j = column; a[1, j] = 4; return a[1, j] + a[0, j]; the column a
// whole value, converted and checked and added to the scaled row.
Assembler ElementByColumn(const Expr& column)
{
    constexpr int32_t a = 0, j = 1;
    using S = Source;
    Source s;
    s.SetLocal(j, column);
    s.SetElement(a, S::Int(1), S::Int(4), S::Local(j));
    s.Return(S::Binary(OP_ADD, S::Element(a, S::Int(1), S::Local(j)), S::Element(a, S::Int(0), S::Local(j))));
    return s.code();
}

// var i = index; a[i + 1] = 5; a[i - 1] = a[i + 1] * 2; var b = a; b[i + 1] = 7;
// return a[i - 1] + a[i + 1] * 10 + b[i + 1] * 100; each index a local with
// a constant added or taken away, and the store into b the first into the
// array it shares with a, which copies it.
Assembler ElementByOffsetIndex(const Expr& index)
{
    constexpr int32_t a = 0, i = 1, b = 2;
    using S = Source;
    Source s;
    const Expr above = S::Binary(OP_ADD, S::Local(i), S::Int(1));
    const Expr below = S::Binary(OP_SUB, S::Local(i), S::Int(1));
    s.SetLocal(i, index);
    s.SetElement(a, above, S::Int(5));
    s.SetElement(a, below, S::Binary(OP_MUL, S::Element(a, above), S::Int(2)));
    s.SetLocal(b, S::Local(a));
    s.SetElement(b, above, S::Int(7));
    s.Return(S::Binary(
        OP_ADD, S::Binary(OP_ADD, S::Element(a, below), S::Binary(OP_MUL, S::Element(a, above), S::Int(10))),
        S::Binary(OP_MUL, S::Element(b, above), S::Int(100))));
    return s.code();
}

// var i = row; var j = column; a[i + 1, j - 1] = 4; a[i, j] = a[i + 1, j - 1] + 1;
// return a[i, j] * 10 + a[i + 1, j - 1]; a row and a column each a local
// with a constant added or taken away.
Assembler ElementByOffsetCell(const Expr& row, const Expr& column)
{
    constexpr int32_t a = 0, i = 1, j = 2;
    using S = Source;
    Source s;
    const Expr below = S::Binary(OP_ADD, S::Local(i), S::Int(1));
    const Expr before = S::Binary(OP_SUB, S::Local(j), S::Int(1));
    s.SetLocal(i, row).SetLocal(j, column);
    s.SetElement(a, below, S::Int(4), before);
    s.SetElement(a, S::Local(i), S::Binary(OP_ADD, S::Element(a, below, before), S::Int(1)), S::Local(j));
    s.Return(S::Binary(OP_ADD, S::Binary(OP_MUL, S::Element(a, S::Local(i), S::Local(j)), S::Int(10)),
                       S::Element(a, below, before)));
    return s.code();
}

// a[index] = 3; return a[index] + a[0]; the index a constant.
Assembler ElementByConstant(const Expr& index)
{
    constexpr int32_t a = 0;
    using S = Source;
    Source s;
    s.SetElement(a, index, S::Int(3));
    s.Return(S::Binary(OP_ADD, S::Element(a, index), S::Element(a, S::Int(0))));
    return s.code();
}

// a[1] = left; a[2] = right; var i = index; var n = 0;
// for (k = 0; k < count; k += 1) { if (a[i] < a[i + 1]) n += 1; if (a[i] >= a[2]) n += 10; }
// return n; two elements compared as a compiler writes it, the right one's
// index a local with an offset or a constant, `count` times.
Assembler ElementsCompared(const Expr& left, const Expr& right, const Expr& index, int16_t count = 1)
{
    constexpr int32_t a = 0, i = 1, n = 2, k = 3;
    using S = Source;
    Source s;
    s.SetElement(a, S::Int(1), left).SetElement(a, S::Int(2), right);
    s.SetLocal(i, index).SetLocal(n, S::Int(0));
    s.For(k, S::Int(0), S::Int(count),
          [&](Assembler&)
          {
              s.If(S::Compare(compare::kLess, S::Element(a, S::Local(i)),
                              S::Element(a, S::Binary(OP_ADD, S::Local(i), S::Int(1)))),
                   [&](Assembler&) { s.AddToLocal(n, S::Int(1)); });
              s.If(S::Compare(compare::kGreaterEqual, S::Element(a, S::Local(i)), S::Element(a, S::Int(2))),
                   [&](Assembler&) { s.AddToLocal(n, S::Int(10)); });
          });
    s.Return(S::Local(n));
    return s.code();
}

// a[0] = value; a[1] = 2; var i = index; var t = 7; t = a[i]; a[1] = a[i + 1];
// return t + a[1]; elements stored into a local over a real, as a
// compiler writes `var t = a[i]`.
Assembler ElementIntoLocal(const Expr& value, const Expr& index)
{
    constexpr int32_t a = 0, i = 1, t = 2;
    using S = Source;
    Source s;
    s.SetElement(a, S::Int(0), value).SetElement(a, S::Int(1), S::Int(2));
    s.SetLocal(i, index).SetLocal(t, S::Int(7));
    s.SetLocal(t, S::Element(a, S::Local(i)));
    s.SetLocal(t, S::Binary(OP_ADD, S::Local(t), S::Element(a, S::Binary(OP_ADD, S::Local(i), S::Int(1)))));
    s.Return(S::Local(t));
    return s.code();
}

// The local that an element's comparison may name as its operand, set
// (when it is) before the loop.
constexpr int32_t kHeldLocal = 7;

// a[1] = value; var i = index; var n = 0;
// for (k = 0; k < count; k += 1) if (a[at] <kind> operand) n += 1;
// return n; an element compared with a number operand as a compiler
// writes `if (a[i] == 1)`, `if (a[j] > key)`, `count` times; `elementRight`,
// the element on the right instead (`if (key < a[j])`). With a `column`:
// a[1, 1] = value; var j = column; and a[at, j] compared, as
// `if (g[x, y] == 0)`. With a `held` value: var v = held; first, v the
// local kHeldLocal that `operand` may name.
Assembler ElementComparedWith(uint32_t kind, const Expr& value, const Expr& operand, const Expr& index,
                              const Expr& at, int16_t count = 1, const Expr& column = nullptr,
                              const Expr& held = nullptr, bool elementRight = false)
{
    constexpr int32_t a = 0, i = 1, n = 2, k = 3, j = 4;
    using S = Source;
    Source s;
    if (column)
        s.SetElement(a, S::Int(1), value, S::Int(1)).SetLocal(j, column);
    else
        s.SetElement(a, S::Int(1), value);
    if (held) s.SetLocal(kHeldLocal, held);
    s.SetLocal(i, index).SetLocal(n, S::Int(0));
    const Expr element = column ? S::Element(a, at, S::Local(j)) : S::Element(a, at);
    const Expr condition =
        elementRight ? S::Compare(kind, operand, element) : S::Compare(kind, element, operand);
    s.For(k, S::Int(0), S::Int(count),
          [&](Assembler&) { s.If(condition, [&](Assembler&) { s.AddToLocal(n, S::Int(1)); }); });
    s.Return(S::Local(n));
    return s.code();
}

// The forms the table pass finds in `code`, an entry per 4-byte position.
std::vector<VMJoinedStep> FormsOf(const Assembler& code)
{
    const std::vector<uint8_t> bytes = code.Bytes();
    return VM_FindJoinedSteps(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string VMFastFormsTest::ExpectOneFormEndingAlike(const Expr& condition, const Expr& value,
                                                      VMJoinedShape shape, const Expr& x, const Expr& y)
{
    Source s;
    s.SetLocal(0, x).SetLocal(1, y);
    const size_t start = s.code().Bytes().size() / 4;
    if (condition)
        s.If(condition, [&](Assembler&) { s.Return(Source::Int(1)); }).Return(Source::Int(0));
    else
        s.Return(value);
    EXPECT_EQ(FormsOf(s.code())[start].shape, shape);
    return ExpectAlikeWithTheFastFormsOnOrOff(s.code());
}

// How many forms of `shape` the table pass finds in `code`.
int ShapesIn(const Assembler& code, VMJoinedShape shape)
{
    int count = 0;
    for (const VMJoinedStep& step : FormsOf(code))
        count += step.shape == shape;
    return count;
}

// That at least a quarter of `count` random programs drawn from `seed`
// hold the form `shape`: a random check whose programs seldom take the
// form would check little of it.
template <typename Draw> void ExpectTakenByManyOf(uint32_t seed, int count, Draw draw, VMJoinedShape shape)
{
    std::mt19937 random(seed);
    int taken = 0;
    for (int program = 0; program < count; ++program)
        taken += ShapesIn(draw(random), shape) > 0;
    EXPECT_GT(taken, count / 4);
}

// if (condition) return 1;
Assembler Branched(const Expr& condition)
{
    Source s;
    s.If(condition, [&](Assembler&) { s.Return(Source::Int(1)); });
    return s.code();
}

// var x = 2.5; var s = "a"; a[0] = 1; var y = x; var t = s; var b = a; b[0] = 9;
// return text ? t + s : y + a[0] * 10 + b[0] * 100; each local pushed alone
// into another: a real, a string, an array (then changed through its copy).
Assembler LocalsPushedAlone(bool text)
{
    constexpr int32_t x = 0, s = 1, a = 2, y = 3, t = 4, b = 5;
    using S = Source;
    Source code;
    code.SetLocal(x, S::Real(2.5)).SetLocal(s, S::Whole(S::Text(1))).SetElement(a, S::Int(0), S::Int(1));
    code.SetLocal(y, S::Local(x)).SetLocal(t, S::Local(s)).SetLocal(b, S::Local(a));
    code.SetElement(b, S::Int(0), S::Int(9));
    if (text) return code.Return(S::Binary(OP_ADD, S::Local(t), S::Local(s))).code();
    const Expr elements = S::Binary(OP_ADD, S::Binary(OP_MUL, S::Element(a, S::Int(0)), S::Int(10)),
                                    S::Binary(OP_MUL, S::Element(b, S::Int(0)), S::Int(100)));
    return code.Return(S::Binary(OP_ADD, S::Local(y), elements)).code();
}

// var s = "a"; a[0] = 1; var b = a; s = 4; a = 2; var x = -3;
// return s + a * 10 + x * 100 + b[0] * 1000; int32 constants stored into
// locals holding a string, an array another local shares, and nothing.
Assembler ConstantsStored()
{
    constexpr int32_t s = 0, a = 1, b = 2, x = 3;
    using S = Source;
    Source code;
    code.SetLocal(s, S::Whole(S::Text(1))).SetElement(a, S::Int(0), S::Int(1)).SetLocal(b, S::Local(a));
    code.SetLocal(s, S::Int(4)).SetLocal(a, S::Int(2)).SetLocal(x, S::Int(-3));
    const Expr sum = S::Binary(OP_ADD, S::Local(s), S::Binary(OP_MUL, S::Local(a), S::Int(10)));
    const Expr more = S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(x), S::Int(100)),
                                S::Binary(OP_MUL, S::Element(b, S::Int(0)), S::Int(1000)));
    return code.Return(S::Binary(OP_ADD, sum, more)).code();
}

// var r = 0; switch (value) { case 1: r = 10; break; case 2: r = 20; break;
// default: r = 30; } return r;
Assembler SwitchOn(const Expr& value)
{
    constexpr int32_t r = 0;
    using S = Source;
    Source s;
    s.SetLocal(r, S::Int(0));
    s.Switch(value,
             {{1, [&](Assembler&) { s.SetLocal(r, S::Int(10)); }},
              {2, [&](Assembler&) { s.SetLocal(r, S::Int(20)); }}},
             [&](Assembler&) { s.SetLocal(r, S::Int(30)); });
    s.Return(S::Local(r));
    return s.code();
}

// var r = 0; switch (value) { case 0.5: r = 10; break; case 2: r = 20; break;
// case 2.5: r = 30; break; default: r = 40; } return r; the cases' constants
// doubles and an int32, each compared with a copy of the value.
Assembler SwitchOnMixedCases(const Expr& value)
{
    constexpr int32_t r = 0;
    using S = Source;
    Source s;
    s.SetLocal(r, S::Int(0));
    Assembler& a = s.code();
    S::Whole(value)(a);
    a.Dup(VM_TYPE_VARIABLE).PushD(0.5).Set(compare::kEqual, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Bt("half");
    a.Dup(VM_TYPE_VARIABLE).PushShort(2).Set(compare::kEqual, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bt("two");
    a.Dup(VM_TYPE_VARIABLE).PushD(2.5).Set(compare::kEqual, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Bt("more");
    a.B("otherwise");
    const std::pair<const char*, int16_t> kBodies[] = {
        {"half", 10}, {"two", 20}, {"more", 30}, {"otherwise", 40}};
    for (const auto& [label, result] : kBodies)
    {
        a.Label(label);
        s.SetLocal(r, S::Int(result));
        a.B("end");
    }
    a.Label("end").Popz(VM_TYPE_VARIABLE);
    s.Return(S::Local(r));
    return s.code();
}

// var t = 0; for (i = 0; i < 9000; i += 1) switch (i mod 7) { case 0: t += 1;
// break; ... case 4: t += 5; break; default: t += 100; } return t;
// Runs of case tests long enough that the window's pump falls inside them.
Assembler SwitchInALoop()
{
    constexpr int32_t t = 0, i = 1;
    using S = Source;
    Source s;
    s.SetLocal(t, S::Int(0));
    const auto add = [&](int16_t amount)
    { return [&s, amount](Assembler&) { s.AddToLocal(t, S::Int(amount)); }; };
    s.For(i, S::Int(0), S::Int(9000),
          [&](Assembler&)
          {
              s.Switch(S::Binary(OP_MOD, S::Local(i), S::Int(7)),
                       {{0, add(1)}, {1, add(2)}, {2, add(3)}, {3, add(4)}, {4, add(5)}}, add(100));
          });
    s.Return(S::Local(t));
    return s.code();
}

// var x = left; var y = right; var r = x mod y + x * y; if (x < y) r = r + 100; return r;
Assembler LocalPair(const Expr& left, const Expr& right)
{
    constexpr int32_t x = 0, y = 1, r = 2;
    using S = Source;
    Source s;
    s.SetLocal(x, left).SetLocal(y, right);
    s.SetLocal(r, S::Binary(OP_ADD, S::Binary(OP_MOD, S::Local(x), S::Local(y)),
                            S::Binary(OP_MUL, S::Local(x), S::Local(y))));
    s.If(S::Compare(kLess, S::Local(x), S::Local(y)), [&](Assembler&) { s.AddToLocal(r, S::Int(100)); });
    s.Return(S::Local(r));
    return s.code();
}

// var y = right; var r = left mod y + left / 4; r = r - left * 0.5;
// if (left > y) r += 1; if (r <= 1.5) r += -3; return r;
// The right operands a local, an int32 and a double constant, the left
// whatever `left` leaves.
Assembler OperandUse(const Expr& left, const Expr& right)
{
    constexpr int32_t y = 0, r = 1;
    using S = Source;
    Source s;
    s.SetLocal(y, right);
    s.SetLocal(r,
               S::Binary(OP_ADD, S::Binary(OP_MOD, left, S::Local(y)), S::Binary(OP_DIV, left, S::Int(4))));
    s.SetLocal(r, S::Binary(OP_SUB, S::Local(r), S::Binary(OP_MUL, left, S::Real(0.5))));
    s.If(S::Compare(compare::kGreater, left, S::Local(y)), [&](Assembler&) { s.AddToLocal(r, S::Int(1)); });
    s.If(S::Compare(compare::kLessEqual, S::Local(r), S::Real(1.5)),
         [&](Assembler&) { s.AddToLocal(r, S::Int(-3)); });
    s.Return(S::Local(r));
    return s.code();
}

// a[0] = left; a[1] = right; return a[0] op a[1]: two computed whole
// values combined, whatever they hold.
Assembler ElementsCombined(uint32_t opcode, const Expr& left, const Expr& right)
{
    constexpr int32_t a = 0;
    using S = Source;
    Source s;
    s.SetElement(a, S::Int(0), S::Whole(left));
    s.SetElement(a, S::Int(1), S::Whole(right));
    s.Return(S::Binary(opcode, S::Element(a, S::Int(0)), S::Element(a, S::Int(1))));
    return s.code();
}

// var x = left; var y = right;
// return x div y + x div 3 + (x * 1) div y + (x * 1) div 2.5 + 2.5 div (y * 1);
// The language's integer division in each form a compiler writes it: two
// locals, a local and a constant, a computed left and a local or a double
// constant, and two double entries.
Assembler Quotients(const Expr& left, const Expr& right)
{
    constexpr int32_t x = 0, y = 1;
    using S = Source;
    const auto div = [](const Expr& a, const Expr& b) { return S::Binary(OP_REM, a, b); };
    const Expr computed = S::Binary(OP_MUL, S::Local(x), S::Int(1));
    Source s;
    s.SetLocal(x, left).SetLocal(y, right);
    s.Return(S::Binary(
        OP_ADD,
        S::Binary(OP_ADD, S::Binary(OP_ADD, div(S::Local(x), S::Local(y)), div(S::Local(x), S::Int(3))),
                  S::Binary(OP_ADD, div(computed, S::Local(y)), div(computed, S::Real(2.5)))),
        div(S::Real(2.5), S::Binary(OP_MUL, S::Local(y), S::Real(1)))));
    return s.code();
}

// The programs a compiler writes that the benchmark leaves out.
using namespace vmtest::compare;
using S = Source;

// for (i = 0; i < 60; i += 1) a[i] = (i * 37) mod 61;
// for (i = 1; i < 60; i += 1) { var v = a[i]; var j = i - 1; var moving = 1;
//     while (moving == 1) { if (j < 0) moving = 0; else if (a[j] > v) { a[j + 1] = a[j]; j -= 1; }
//                           else moving = 0; }
//     a[j + 1] = v; }
// return a[0] + a[30] * 100 + a[59] * 10000;
Assembler InsertionSort()
{
    constexpr int32_t a = 0, i = 1, v = 2, j = 3, moving = 4;
    Source s;
    s.For(i, S::Int(0), S::Int(60),
          [&](Assembler&) {
              s.SetElement(a, S::Local(i),
                           S::Binary(OP_MOD, S::Binary(OP_MUL, S::Local(i), S::Int(37)), S::Int(61)));
          });
    s.For(i, S::Int(1), S::Int(60),
          [&](Assembler&)
          {
              const Expr next = S::Binary(OP_ADD, S::Local(j), S::Int(1));
              s.SetLocal(v, S::Element(a, S::Local(i)));
              s.SetLocal(j, S::Binary(OP_SUB, S::Local(i), S::Int(1)));
              s.SetLocal(moving, S::Int(1));
              s.While(S::Compare(kEqual, S::Local(moving), S::Int(1)),
                      [&](Assembler&)
                      {
                          s.If(
                              S::Compare(kLess, S::Local(j), S::Int(0)),
                              [&](Assembler&) { s.SetLocal(moving, S::Int(0)); },
                              [&](Assembler&)
                              {
                                  s.If(
                                      S::Compare(kGreater, S::Element(a, S::Local(j)), S::Local(v)),
                                      [&](Assembler&)
                                      {
                                          s.SetElement(a, next, S::Element(a, S::Local(j)));
                                          s.SetLocal(j, S::Binary(OP_SUB, S::Local(j), S::Int(1)));
                                      },
                                      [&](Assembler&) { s.SetLocal(moving, S::Int(0)); });
                              });
                      });
              s.SetElement(a, next, S::Local(v));
          });
    s.Return(S::Binary(OP_ADD,
                       S::Binary(OP_ADD, S::Element(a, S::Int(0)),
                                 S::Binary(OP_MUL, S::Element(a, S::Int(30)), S::Int(100))),
                       S::Binary(OP_MUL, S::Element(a, S::Int(59)), S::Big(10000))));
    return s.code();
}

// for (i = 0; i < 6; i += 1) for (j = 0; j < 6; j += 1) { m[i, j] = i + j * 0.5; n[i, j] = i - j; }
// var trace = 0;
// for (i = 0; i < 6; i += 1) for (j = 0; j < 6; j += 1) { var sum = 0;
//     for (k = 0; k < 6; k += 1) sum += m[i, k] * n[k, j];
//     if (i == j) trace += sum; }
// return trace;
Assembler MatrixProduct()
{
    constexpr int32_t m = 0, n = 1, i = 2, j = 3, k = 4, sum = 5, trace = 6;
    const auto loop = [](Source& s, int32_t slot, const vmtest::Stmt& body)
    { s.For(slot, S::Int(0), S::Int(6), body); };
    Source s;
    loop(s, i,
         [&](Assembler&)
         {
             loop(s, j,
                  [&](Assembler&)
                  {
                      s.SetElement(
                          m, S::Local(i),
                          S::Binary(OP_ADD, S::Local(i), S::Binary(OP_MUL, S::Local(j), S::Real(0.5))),
                          S::Local(j));
                      s.SetElement(n, S::Local(i), S::Binary(OP_SUB, S::Local(i), S::Local(j)), S::Local(j));
                  });
         });
    s.SetLocal(trace, S::Int(0));
    loop(s, i,
         [&](Assembler&)
         {
             loop(s, j,
                  [&](Assembler&)
                  {
                      s.SetLocal(sum, S::Int(0));
                      loop(s, k,
                           [&](Assembler&)
                           {
                               s.AddToLocal(sum, S::Binary(OP_MUL, S::Element(m, S::Local(i), S::Local(k)),
                                                           S::Element(n, S::Local(k), S::Local(j))));
                           });
                      s.If(S::Compare(kEqual, S::Local(i), S::Local(j)),
                           [&](Assembler&) { s.AddToLocal(trace, S::Local(sum)); });
                  });
         });
    s.Return(S::Local(trace));
    return s.code();
}

// for (i = 0; i < 40; i += 1) letters[i] = "a" + string-of-(i mod 3); built by repeated
// addition: letters[i] = i mod 3 == 0 ? "a" : letters[i - 1] + "a";
// var text = ""; for (i = 39; i >= 0; i -= 1) text += letters[i];
// self.x = text; return self.x;
Assembler TextReversed()
{
    constexpr int32_t letters = 0, i = 1, text = 2;
    Source s;
    s.For(i, S::Int(0), S::Int(40),
          [&](Assembler&)
          {
              s.If(
                  S::Compare(kEqual, S::Binary(OP_MOD, S::Local(i), S::Int(3)), S::Int(0)),
                  [&](Assembler&) { s.SetElement(letters, S::Local(i), S::Whole(S::Text(1))); },
                  [&](Assembler&)
                  {
                      s.SetElement(letters, S::Local(i),
                                   S::Binary(OP_ADD,
                                             S::Element(letters, S::Binary(OP_SUB, S::Local(i), S::Int(1))),
                                             S::Text(1)));
                  });
          });
    s.SetLocal(text, S::Whole(S::Text(0)));
    s.SetLocal(i, S::Int(39));
    s.While(S::Compare(kGreaterEqual, S::Local(i), S::Int(0)),
            [&](Assembler&)
            {
                s.AddToLocal(text, S::Element(letters, S::Local(i)));
                s.SetLocal(i, S::Binary(OP_SUB, S::Local(i), S::Int(1)));
            });
    s.SetInstance(kTargetSelf, 0, S::Local(text));
    s.Return(S::Instance(kTargetSelf, 0));
    return s.code();
}

// var n = 50; for (i = 0; i < n; i += 1) a[i] = i * 37 mod 101;
// repeat 10: { for (i...) b[i] = (a[(i + n - 1) mod n] + 2 * a[i] + a[(i + 1) mod n]) / 4;
//   for (i...) a[i] = b[i]; } var sum = 0; for (i...) sum += a[i]; return sum;
// a ring of elements blurred through indexes wrapped by a mod of a local.
Assembler RingBlur()
{
    constexpr int32_t a = 0, b = 1, i = 2, n = 3, pass = 4, sum = 5;
    using S = Source;
    const auto op = [](uint32_t opcode, const Expr& x, const Expr& y) { return S::Binary(opcode, x, y); };
    const auto ring = [&](const Expr& offset)
    { return S::Element(a, op(OP_MOD, op(OP_ADD, S::Local(i), offset), S::Local(n))); };
    const Expr blurred = op(OP_DIV,
                            op(OP_ADD,
                               op(OP_ADD, ring(op(OP_SUB, S::Local(n), S::Int(1))),
                                  op(OP_MUL, S::Int(2), S::Element(a, S::Local(i)))),
                               ring(S::Int(1))),
                            S::Int(4));
    Source s;
    s.SetLocal(n, S::Int(50));
    s.For(i, S::Int(0), S::Local(n),
          [&](Assembler&)
          { s.SetElement(a, S::Local(i), op(OP_MOD, op(OP_MUL, S::Local(i), S::Int(37)), S::Int(101))); });
    s.For(pass, S::Int(0), S::Int(10),
          [&](Assembler&)
          {
              s.For(i, S::Int(0), S::Local(n), [&](Assembler&) { s.SetElement(b, S::Local(i), blurred); });
              s.For(i, S::Int(0), S::Local(n),
                    [&](Assembler&) { s.SetElement(a, S::Local(i), S::Element(b, S::Local(i))); });
          });
    s.SetLocal(sum, S::Int(0));
    s.For(i, S::Int(0), S::Local(n), [&](Assembler&) { s.AddToLocal(sum, S::Element(a, S::Local(i))); });
    s.Return(S::Local(sum));
    return s.code();
}

using Writer = void (*)(Assembler&);

struct Program
{
    const char* name;
    Writer write;
    bool withoutSelf = false; // run without an instance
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
    {"whole values of each kind stored into a local over each other",
     [](Assembler& a)
     {
         constexpr uint32_t V = VM_TYPE_VARIABLE;
         a.PushValue(3).PopV(V, kTargetLocal, kFirst);
         a.PushS(1).Conv(VM_TYPE_STRING, V).PopV(V, kTargetLocal, kFirst);
         a.PushValue(2).PopV(V, kTargetLocal, kFirst);
         a.PushB(1).Conv(VM_TYPE_BOOL, V).PopV(V, kTargetLocal, kSecond);
         a.PushValue(5).PopV(V, kTargetLocal, kSecond);
         a.PushLocal(kFirst).PushLocal(kSecond).Op(OP_ADD, V, V);
     }},
    {"constants stored into a local over each kind",
     [](Assembler& a)
     {
         SetLocal(a, kFirst, 1);
         a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirst);
         SetLocal(a, kFirst, 2);
         PopElementOf(a.PushValue(4), kTargetLocal, kSecond, 1);
         a.PushI(70000).PopV(VM_TYPE_INT32, kTargetLocal, kSecond);
         a.PushLocal(kFirst).PushLocal(kSecond).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     }},
    {"a constant stored past the level's locals", [](Assembler& a) { SetLocal(a, kFirst + kLocals, 1); }},
    {"locals copied into locals over each kind",
     [](Assembler& a)
     {
         constexpr uint32_t V = VM_TYPE_VARIABLE;
         constexpr int32_t kThird = kFirst + 2, kFourth = kFirst + 3;
         SetLocal(a, kFirst, 5);
         a.PushS(1).Conv(VM_TYPE_STRING, V).PopV(V, kTargetLocal, kSecond);
         PopElementOf(a.PushValue(4), kTargetLocal, kThird, 1);
         a.PushLocal(kFirst).PopV(V, kTargetLocal, kSecond);
         a.PushLocal(kFirst).PopV(V, kTargetLocal, kThird);
         a.PushLocal(kFirst).PopV(V, kTargetLocal, kFourth);
         a.PushLocal(kFirst).PopV(V, kTargetLocal, kFirst);
         a.PushLocal(kSecond).PushLocal(kThird).Op(OP_ADD, V, V).PushLocal(kFourth).Op(OP_ADD, V, V);
     }},
    {"a string, an array and a value never set copied into locals",
     [](Assembler& a)
     {
         constexpr uint32_t V = VM_TYPE_VARIABLE;
         a.PushS(1).Conv(VM_TYPE_STRING, V).PopV(V, kTargetLocal, kFirst);
         a.PushLocal(kFirst).PopV(V, kTargetLocal, kSecond);
         PopElementOf(a.PushValue(4), kTargetLocal, kFirst + 2, 1);
         a.PushLocal(kFirst + 2).PopV(V, kTargetLocal, kFirst);
         PushElementOf(a, kTargetLocal, kFirst, 1).Popz(V);
         a.PushLocal(kFirst + 3).PopV(V, kTargetLocal, kFirst);
     }},
    {"a local copied past the level's locals",
     [](Assembler& a)
     {
         SetLocal(a, kFirst, 5);
         a.PushLocal(kFirst).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirst + kLocals);
     }},
    {"a whole value stored past the level's locals", [](Assembler& a)
     { a.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirst + kLocals); }},
    // push.l reads the local its id names whatever the reference's other
    // bits say; one far past the level's locals, named by a reference
    // whose instance is not in the word, then compared or stepped.
    {"a local past the level's locals read by a reference not in the word",
     [](Assembler& a)
     {
         constexpr uint32_t V = VM_TYPE_VARIABLE;
         constexpr uint32_t kFar = uint32_t{kFirst} + (1u << 24);
         const uint32_t pushL = SingleTypeWord(OP_PUSH_LOCAL, V) | kVMOperandFollows;
         const std::pair<uint32_t, const char*> references[] = {
             {kVMRefNoArrayIndex, "plain"},
             {kVMRefNoArrayIndex | kVMRefInstanceInWord | kVMRefNotConfigurable, "fixed"}};
         for (const auto& [flags, label] : references)
         {
             a.Word(pushL).Operand(kFar | flags).PushI(3).Op(OP_ADD, VM_TYPE_INT32, V).Popz(V);
             a.Word(pushL).Operand(kFar | flags).PushI(3).Set(kLess, VM_TYPE_INT32, V).Bt(label).Label(label);
         }
     }},
    {"a whole value's store with no entry under it",
     [](Assembler& a) { SetLocal(a, kFirst, 1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirst); }},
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
     { a.PushValue(9).PushValue(4).Call(BuiltInIndex("test_subtract", FastForms_Difference), 2); }},
    {"call of a script", [](Assembler& a) { a.PushValue(41).Call(ScriptIndex(kIncrementScript), 1); }},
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
    // The pump comes on the test's bf here, on the b back to it above.
    {"a counter on the stack after a branch",
     [](Assembler& a)
     {
         a.PushE(0).B("start").Label("start");
         a.Label("top").Dup(VM_TYPE_INT32).PushI(5000).Set(kLess, VM_TYPE_INT32, VM_TYPE_INT32).Bf("end");
         a.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top").Label("end");
     }},
    // Only a loop entered at its limit decides on its first test alone.
    {"a counter already at its limit", [](Assembler& a) { CounterLoop(a, 10, kLess, 10, false, OP_ADD, 1); }},
    {"a counter counted down to bt", [](Assembler& a) { CounterLoop(a, 9000, 2, 10, true, OP_SUB, 3); }},
    {"a counter doubled past int32", [](Assembler& a) { CounterLoop(a, 3, 4, 0, false, OP_MUL, 2); }},
    {"a counter wrapping past its top",
     [](Assembler& a) { CounterLoop(a, INT32_MAX - 2, 5, 0, false, OP_ADD, 1); }},
    {"a double counter",
     [](Assembler& a)
     {
         a.PushD(0)
             .Label("top")
             .Dup(VM_TYPE_INT32)
             .PushI(3)
             .Set(kLess, VM_TYPE_INT32, VM_TYPE_INT32)
             .Bf("end")
             .PushE(1)
             .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
             .B("top")
             .Label("end");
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
    {"a local counted up until it reaches its limit", VariableCountedUpUntilItReaches<kTargetLocal>},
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
    // The same loops of a global and of self's instance variable.
    {"a global counted up", VariableCountedUp<kTargetGlobal>},
    {"a global counted up after a branch", VariableCountedUpAfterABranch<kTargetGlobal>},
    {"a global counted down past zero", VariableCountedDownPastZero<kTargetGlobal>},
    {"a global counted up until it reaches its limit", VariableCountedUpUntilItReaches<kTargetGlobal>},
    {"a global doubled", VariableDoubled<kTargetGlobal>},
    {"a global counted up beside self's variables",
     VariableCountedUpBesideOthers<kTargetGlobal, kTargetSelf>},
    {"a global stepped into another", VariableSteppedIntoAnother<kTargetGlobal>},
    {"a global holding a string tested and stepped", VariableHoldingAStringTestedAndStepped<kTargetGlobal>},
    {"a global holding an int64 stepped", VariableHoldingAnInt64Stepped<kTargetGlobal>},
    {"a global never set, tested", VariableNeverSetTested<kTargetGlobal>},
    {"a global never set, stepped", VariableNeverSetStepped<kTargetGlobal>},
    {"self's variable counted up", VariableCountedUp<kTargetSelf>},
    {"self's variable counted up after a branch", VariableCountedUpAfterABranch<kTargetSelf>},
    {"self's variable counted down past zero", VariableCountedDownPastZero<kTargetSelf>},
    {"self's variable counted up until it reaches its limit", VariableCountedUpUntilItReaches<kTargetSelf>},
    {"self's variable doubled", VariableDoubled<kTargetSelf>},
    {"self's variable counted up beside globals", VariableCountedUpBesideOthers<kTargetSelf, kTargetGlobal>},
    {"self's variable stepped into another", VariableSteppedIntoAnother<kTargetSelf>},
    {"self's variable holding a string tested and stepped",
     VariableHoldingAStringTestedAndStepped<kTargetSelf>},
    {"self's variable holding an int64 stepped", VariableHoldingAnInt64Stepped<kTargetSelf>},
    {"self's variable never set, tested", VariableNeverSetTested<kTargetSelf>},
    {"self's variable never set, stepped", VariableNeverSetStepped<kTargetSelf>},
    {"self's variable without an instance", VariableCountedUp<kTargetSelf>, true},
    // Elements, conversions and the other kinds loops meet, each where the
    // fast forms take it and where they leave it to the handler.
    {"elements of a local", ElementsWrittenAndRead<kTargetLocal>},
    {"elements of self's variable", ElementsWrittenAndRead<kTargetSelf>},
    {"elements of other's variable", ElementsWrittenAndRead<kTargetOther>},
    {"elements of a global", ElementsWrittenAndRead<kTargetGlobal>},
    {"elements of self's variable without an instance", ElementsWrittenAndRead<kTargetSelf>, true},
    {"cells of a local", CellsWrittenAndRead<kTargetLocal>},
    {"cells of self's variable", CellsWrittenAndRead<kTargetSelf>},
    {"cells of other's variable", CellsWrittenAndRead<kTargetOther>},
    {"cells of a global", CellsWrittenAndRead<kTargetGlobal>},
    {"cells of self's variable without an instance", CellsWrittenAndRead<kTargetSelf>, true},
    {"cells by locals of a local", CellsByLocalsWrittenAndRead<kTargetLocal>},
    {"cells by locals of self's variable", CellsByLocalsWrittenAndRead<kTargetSelf>},
    {"cells by locals of other's variable", CellsByLocalsWrittenAndRead<kTargetOther>},
    {"cells by locals of a global", CellsByLocalsWrittenAndRead<kTargetGlobal>},
    {"cells by locals of self's variable without an instance", CellsByLocalsWrittenAndRead<kTargetSelf>, true},
    {"an element stored into a local", [](Assembler& a) { a = ElementIntoLocal(Source::Real(2.5), Source::Int(1)); }},
    {"a string element stored into a local",
     [](Assembler& a) { a = ElementIntoLocal(Source::Whole(Source::Text(1)), Source::Int(1)); }},
    {"an element past the row stored into a local",
     [](Assembler& a) { a = ElementIntoLocal(Source::Int(3), Source::Int(5)); }},
    {"an element by a negative index stored into a local",
     [](Assembler& a) { a = ElementIntoLocal(Source::Int(3), Source::Int(-1)); }},
    {"an element by a fractional index stored into a local",
     [](Assembler& a) { a = ElementIntoLocal(Source::Int(3), Source::Real(0.5)); }},
    {"an element by a string index stored into a local",
     [](Assembler& a) { a = ElementIntoLocal(Source::Int(3), Source::Whole(Source::Text(1))); }},
    {"an element by an index never set stored into a local",
     [](Assembler& a) { a = ElementIntoLocal(Source::Int(3), Source::Local(5)); }},
    {"an element stored into the local that holds its array",
     [](Assembler& a)
     {
         Source s;
         s.SetElement(0, Source::Int(0), Source::Real(1.5)).SetLocal(1, Source::Int(0));
         s.SetLocal(0, Source::Element(0, Source::Local(1))).Return(Source::Local(0));
         a = s.code();
     }},
    {"elements of an array never made stored into a local",
     [](Assembler& a)
     { a = Source().SetLocal(1, Source::Int(0)).SetLocal(2, Source::Element(0, Source::Local(1))).code(); }},
    {"numbers stored over an element holding each kind",
     [](Assembler& a)
     {
         Source s;
         s.SetElement(0, Source::Int(0), Source::Whole(Source::Text(1))).SetElement(0, Source::Int(1), Source::Real(2.5));
         s.SetElement(0, Source::Int(0), Source::Int(3)).SetElement(0, Source::Int(1), Source::Int(4));
         s.Return(Source::Binary(OP_ADD, Source::Element(0, Source::Int(0)), Source::Element(0, Source::Int(1))));
         a = s.code();
     }},
    {"a real stored into a cell", [](Assembler& a) { a = CellStored(true, false, Source::Real(2.5)); }},
    {"a cell stored into an array not made yet", [](Assembler& a) { a = CellStored(false, false, Source::Int(3)); }},
    {"a cell stored into an array shared", [](Assembler& a) { a = CellStored(true, true, Source::Int(3)); }},
    {"a string stored into a cell",
     [](Assembler& a) { a = CellStored(true, false, Source::Whole(Source::Text(1))); }},
    {"a value never set stored into a cell", [](Assembler& a) { a = CellStored(true, false, Source::Local(5)); }},
    {"an element past the end", [](Assembler& a)
     { PushElementOf(PopElementOf(a.PushValue(1), kTargetLocal, kFirst, 2), kTargetLocal, kFirst, 3); }},
    {"an element never set", [](Assembler& a)
     { PushElementOf(PopElementOf(a.PushValue(1), kTargetLocal, kFirst, 2), kTargetLocal, kFirst, 1); }},
    {"an element of a negative index", [](Assembler& a)
     { PushElementOf(PopElementOf(a.PushValue(1), kTargetLocal, kFirst, -1), kTargetLocal, kFirst, 0); }},
    {"an element of a number",
     [](Assembler& a) { PushElementOf(SetLocal(a, kFirst, 4), kTargetLocal, kFirst, 0); }},
    {"an element of an array that two variables hold",
     [](Assembler& a)
     {
         PopElementOf(a.PushValue(1), kTargetLocal, kFirst, 0);
         a.PushLocal(kFirst).PopV(VM_TYPE_VARIABLE, kTargetLocal, kSecond);
         PopElementOf(a.PushValue(2), kTargetLocal, kFirst, 0);
         PushElementOf(a, kTargetLocal, kSecond, 0);
         PushElementOf(a, kTargetLocal, kFirst, 0).Op(OP_SUB, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     }},
    {"an element of an instance code that names no scope",
     [](Assembler& a) { PushElementOf(a, kTargetNoone, kFirst, 0); }},
    {"conv of a whole real to each type",
     [](Assembler& a)
     {
         for (const uint32_t to :
              {VM_TYPE_INT32, VM_TYPE_DOUBLE, VM_TYPE_BOOL, VM_TYPE_VARIABLE, VM_TYPE_INT64})
             a.PushD(2.75).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, to);
         a.PushD(0.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_BOOL);
     }},
    {"conv of reals out of the int32 range",
     [](Assembler& a)
     {
         a.PushD(3e9).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32);
         a.PushD(-3e9).Conv(VM_TYPE_DOUBLE, VM_TYPE_INT32);
         a.PushD(0)
             .PushD(0)
             .Op(OP_DIV, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE)
             .Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
         a.Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32);
     }},
    {"conv of int32, double, bool and string entries",
     [](Assembler& a)
     {
         a.PushE(-7).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).PushE(9).Conv(VM_TYPE_INT32, VM_TYPE_DOUBLE);
         a.PushD(-2.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_INT32).PushB(1).Conv(VM_TYPE_BOOL, VM_TYPE_VARIABLE);
         a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32);
         a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
     }},
    {"conv of a whole value never set",
     [](Assembler& a) { a.PushLocal(kSecond).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32); }},
    {"mod and div of whole reals and int32s",
     [](Assembler& a)
     {
         a.PushValue(-7).PushE(3).Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_VARIABLE);
         a.PushD(7.5).PushValue(2).Op(OP_MOD, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE);
         a.PushValue(7).PushE(2).Op(OP_DIV, VM_TYPE_INT32, VM_TYPE_VARIABLE);
         a.PushValue(1).PushValue(0).Op(OP_DIV, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
         a.PushI(INT32_MIN).PushE(-1).Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_INT32);
         a.PushE(-7).PushE(3).Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_INT32);
     }},
    // A program's last entry is what is compared: one result each.
    {"a negative whole real mod leaving nothing",
     [](Assembler& a) { a.PushValue(-6).PushE(3).Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_VARIABLE); }},
    {"a whole real mod beyond the exact integers",
     [](Assembler& a)
     {
         a.PushD(1e300)
             .Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE)
             .PushE(7)
             .Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_VARIABLE);
     }},
    {"a whole real mod a negative fraction",
     [](Assembler& a) { a.PushValue(9).PushD(-2.5).Op(OP_MOD, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE); }},
    {"a whole real converted to an index", [](Assembler& a)
     { a.PushD(-2.75).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32); }},
    {"a whole real of one half converted to a bool", [](Assembler& a)
     { a.PushD(0.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_BOOL); }},
    {"a whole real beyond int32 converted to an index", [](Assembler& a)
     { a.PushD(3e9).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32); }},
    {"a double converted to an int32",
     [](Assembler& a) { a.PushD(-2.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_INT32); }},
    {"an int32 converted to a double", [](Assembler& a) { a.PushE(-9).Conv(VM_TYPE_INT32, VM_TYPE_DOUBLE); }},
    {"a string converted to a whole value and an index", [](Assembler& a)
     { a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32); }},
    {"int32 mod by zero", [](Assembler& a) { a.PushE(7).PushE(0).Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_INT32); }},
    {"real mod by nearly zero",
     [](Assembler& a) { a.PushValue(7).PushD(1e-11).Op(OP_MOD, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE); }},
    {"mod of a string",
     [](Assembler& a) {
         a.PushS(1)
             .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
             .PushE(2)
             .Op(OP_MOD, VM_TYPE_INT32, VM_TYPE_VARIABLE);
     }},
    {"popz of each type",
     [](Assembler& a)
     {
         a.PushValue(9).PushE(1).PushD(2).PushL(3).PushB(1).PushF(4).PushValue(5);
         a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Popz(VM_TYPE_VARIABLE).Popz(VM_TYPE_VARIABLE);
         a.Popz(VM_TYPE_FLOAT)
             .Popz(VM_TYPE_BOOL)
             .Popz(VM_TYPE_INT64)
             .Popz(VM_TYPE_DOUBLE)
             .Popz(VM_TYPE_INT32);
     }},
    {"popz of a whole value never set", [](Assembler& a) { a.PushLocal(kSecond).Popz(VM_TYPE_VARIABLE); }},
    {"popz of the wrong width", [](Assembler& a) { a.PushE(1).Popz(VM_TYPE_VARIABLE); }},
    {"the index check at each end",
     [](Assembler& a) { a.PushE(0).Break(kIndexCheck).PushI(31999).Break(kIndexCheck).PushE(1); }},
    {"the index check below zero", [](Assembler& a) { a.PushE(-1).Break(kIndexCheck); }},
    {"the index check at the row length", [](Assembler& a) { a.PushI(32000).Break(kIndexCheck); }},
    {"a break that checks nothing", [](Assembler& a) { a.PushE(-1).Break(7); }},
    {"dup of whole values of each kind",
     [](Assembler& a)
     {
         a.PushValue(3).Dup(VM_TYPE_VARIABLE).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
         a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Dup(VM_TYPE_VARIABLE);
         a.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
         PopElementOf(a.PushValue(1), kTargetLocal, kFirst, 0);
         a.PushLocal(kFirst).Dup(VM_TYPE_VARIABLE).Popz(VM_TYPE_VARIABLE);
     }},
    {"dup of a whole value never set", [](Assembler& a) { a.PushLocal(kSecond).Dup(VM_TYPE_VARIABLE); }},
    {"strings stored over strings",
     [](Assembler& a)
     {
         for (const int16_t target : {kTargetLocal, kTargetSelf, kTargetGlobal})
         {
             a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).PopV(VM_TYPE_VARIABLE, target, kFirst);
             PushVariable(a, target, kFirst).PushS(1).Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_VARIABLE);
             a.PopV(VM_TYPE_VARIABLE, target, kFirst);
             PushVariable(a, target, kFirst).PopV(VM_TYPE_VARIABLE, target, kSecond);
         }
         a.PushLocal(kSecond).PushGlobal(kSecond).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     }},
    {"forms that run on to the code's end",
     [](Assembler& a)
     {
         SetVariable(a, kTargetGlobal, kFirst, 4);
         StepVariable(StepVariable(a, kTargetGlobal, kFirst, 3), kTargetGlobal, kFirst, 2, OP_MUL);
     }},
    {"forms that run on to a plain instruction",
     [](Assembler& a)
     {
         SetVariable(a, kTargetGlobal, kFirst, 4);
         StepVariable(StepVariable(a, kTargetGlobal, kFirst, 3), kTargetGlobal, kFirst, 2, OP_MUL);
         a.PushGlobal(kFirst).Ret(VM_TYPE_VARIABLE);
     }},
    {"an element by a local index", [](Assembler& a) { a = ElementByIndex(Source::Int(1)); }},
    {"an element by a real index", [](Assembler& a) { a = ElementByIndex(Source::Real(1.75)); }},
    {"an element by an index at the row length",
     [](Assembler& a) { a = ElementByIndex(Source::Int(32000)); }},
    {"an element by a negative index", [](Assembler& a) { a = ElementByIndex(Source::Int(-1)); }},
    {"an element by an index too large for an int32",
     [](Assembler& a) { a = ElementByIndex(Source::Real(5e9)); }},
    {"an element by a string index",
     [](Assembler& a) { a = ElementByIndex(Source::Whole(Source::Text(1))); }},
    {"an element by an index never set", [](Assembler& a) { a = ElementByIndex(Source::Local(2)); }},
    {"an element of an array never made",
     [](Assembler& a) {
         a.PushShort(kTargetLocal)
             .PushLocal(kSecond)
             .Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32)
             .Break(kIndexCheck);
     }},
    {"an element by a real row", [](Assembler& a) { a = ElementByRow(Source::Real(2.5)); }},
    {"an element by a row at the row length", [](Assembler& a) { a = ElementByRow(Source::Int(32000)); }},
    {"an element by a negative row", [](Assembler& a) { a = ElementByRow(Source::Int(-2)); }},
    {"an element by a string row", [](Assembler& a) { a = ElementByRow(Source::Whole(Source::Text(1))); }},
    {"an element by a row never set", [](Assembler& a) { a = ElementByRow(Source::Local(3)); }},
    {"an element by a computed row", [](Assembler& a) { a = ElementByComputedRow(Source::Real(2.5)); }},
    {"an element by a computed row at the row length",
     [](Assembler& a) { a = ElementByComputedRow(Source::Int(31999)); }},
    {"an element by a computed negative row", [](Assembler& a) { a = ElementByComputedRow(Source::Int(-2)); }},
    {"an element by a computed row too large for an int32",
     [](Assembler& a) { a = ElementByComputedRow(Source::Real(5e9)); }},
    {"an element by a computed row never set", [](Assembler& a) { a = ElementByComputedRow(Source::Local(3)); }},
    {"a checked row scaled past the int32 range",
     [](Assembler& a)
     {
         a.PushValue(31999).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32).Break(kIndexCheck);
         a.PushI(100000).Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
         a.Ret(VM_TYPE_VARIABLE);
     }},
    {"an element by a column", [](Assembler& a) { a = ElementByColumn(Source::Int(2)); }},
    {"an element by a real column", [](Assembler& a) { a = ElementByColumn(Source::Real(2.5)); }},
    {"an element by a column at the row length", [](Assembler& a) { a = ElementByColumn(Source::Int(32000)); }},
    {"an element by a negative column", [](Assembler& a) { a = ElementByColumn(Source::Int(-1)); }},
    {"an element by a string column",
     [](Assembler& a) { a = ElementByColumn(Source::Whole(Source::Text(1))); }},
    {"an element by a column never set", [](Assembler& a) { a = ElementByColumn(Source::Local(3)); }},
    {"an element by a local and an offset", [](Assembler& a) { a = ElementByOffsetIndex(Source::Int(1)); }},
    {"an element by a real local and an offset",
     [](Assembler& a) { a = ElementByOffsetIndex(Source::Real(1.75)); }},
    {"an element by a local and an offset below 0",
     [](Assembler& a) { a = ElementByOffsetIndex(Source::Int(0)); }},
    {"an element by a local and an offset at the row length",
     [](Assembler& a) { a = ElementByOffsetIndex(Source::Int(31999)); }},
    {"an element by a local too large for an int32 and an offset",
     [](Assembler& a) { a = ElementByOffsetIndex(Source::Real(5e9)); }},
    {"an element by a string local and an offset",
     [](Assembler& a) { a = ElementByOffsetIndex(Source::Whole(Source::Text(1))); }},
    {"an element by a local never set and an offset",
     [](Assembler& a) { a = ElementByOffsetIndex(Source::Local(3)); }},
    {"an element by a local less the lowest int32, an offset no int32 negates",
     [](Assembler& a)
     {
         Source s;
         s.SetLocal(1, Source::Int(1)).SetElement(0, Source::Int(0), Source::Int(5));
         s.Return(Source::Element(0, Source::Binary(OP_SUB, Source::Local(1), Source::Big(INT32_MIN))));
         a = s.code();
     }},
    {"a cell by a row and a column and offsets",
     [](Assembler& a) { a = ElementByOffsetCell(Source::Int(1), Source::Int(1)); }},
    {"a cell by reals and offsets",
     [](Assembler& a) { a = ElementByOffsetCell(Source::Real(0.5), Source::Real(2.25)); }},
    {"a cell by a row and an offset below 0",
     [](Assembler& a) { a = ElementByOffsetCell(Source::Int(-1), Source::Int(1)); }},
    {"a cell by a column and an offset below 0",
     [](Assembler& a) { a = ElementByOffsetCell(Source::Int(1), Source::Int(0)); }},
    {"a cell by a row and an offset at the row length",
     [](Assembler& a) { a = ElementByOffsetCell(Source::Int(31999), Source::Int(1)); }},
    {"a cell by a column at the row length",
     [](Assembler& a) { a = ElementByOffsetCell(Source::Int(1), Source::Int(32000)); }},
    {"a cell by a string column and an offset",
     [](Assembler& a) { a = ElementByOffsetCell(Source::Int(1), Source::Whole(Source::Text(1))); }},
    {"elements compared", [](Assembler& a) { a = ElementsCompared(Source::Int(1), Source::Real(2.5), Source::Int(1)); }},
    {"elements compared within the epsilon",
     [](Assembler& a) { a = ElementsCompared(Source::Int(1), Source::Real(1.0000000000001), Source::Int(1)); }},
    {"a string element compared",
     [](Assembler& a) { a = ElementsCompared(Source::Whole(Source::Text(1)), Source::Int(2), Source::Int(1)); }},
    {"elements compared past the row",
     [](Assembler& a) { a = ElementsCompared(Source::Int(1), Source::Int(2), Source::Int(2)); }},
    {"elements compared with one never set",
     [](Assembler& a) { a = ElementsCompared(Source::Int(1), Source::Int(2), Source::Int(0)); }},
    {"elements compared by a negative index",
     [](Assembler& a) { a = ElementsCompared(Source::Int(1), Source::Int(2), Source::Int(-1)); }},
    {"elements compared by a fractional index",
     [](Assembler& a) { a = ElementsCompared(Source::Int(1), Source::Int(2), Source::Real(1.75)); }},
    {"elements compared by a string index",
     [](Assembler& a)
     { a = ElementsCompared(Source::Int(1), Source::Int(2), Source::Whole(Source::Text(1))); }},
    {"elements compared by an index never set",
     [](Assembler& a) { a = ElementsCompared(Source::Int(1), Source::Int(2), Source::Local(5)); }},
    {"elements of an array never made compared",
     [](Assembler& a)
     {
         Source s;
         s.SetLocal(1, Source::Int(1));
         s.If(Source::Compare(compare::kLess, Source::Element(0, Source::Local(1)), Source::Element(0, Source::Int(2))),
              [&](Assembler&) { s.Return(Source::Int(1)); });
         a = s.code();
     }},
    {"elements compared in a loop the window's pump falls inside",
     [](Assembler& a) { a = ElementsCompared(Source::Real(0.5), Source::Int(3), Source::Int(1), 3000); }},
    {"int32 constants pushed alone by each push that makes one",
     [](Assembler& a)
     {
         a.PushI(100000).PushE(-3).PushShort(7).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_INT32);
         a.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
     }},
    {"an int32 constant pushed last", [](Assembler& a) { a.PushShort(1).PushI(7); }},
    {"locals of each kind pushed alone", [](Assembler& a) { a = LocalsPushedAlone(false); }},
    {"string locals pushed alone", [](Assembler& a) { a = LocalsPushedAlone(true); }},
    {"a local never set pushed alone", [](Assembler& a)
     { a = Source().SetLocal(0, Source::Local(3)).Return(Source::Local(0)).code(); }},
    {"int32 constants stored into locals", [](Assembler& a) { a = ConstantsStored(); }},
    {"an element by a constant", [](Assembler& a) { a = ElementByConstant(Source::Int(2)); }},
    {"an element by the last constant of a row", [](Assembler& a) { a = ElementByConstant(Source::Int(31999)); }},
    {"an element by a constant at the row length",
     [](Assembler& a) { a = ElementByConstant(Source::Big(32000)); }},
    {"an element by a negative constant", [](Assembler& a) { a = ElementByConstant(Source::Int(-1)); }},
    {"a switch on a real of a case", [](Assembler& a) { a = SwitchOn(Source::Int(2)); }},
    {"a switch on a real of no case", [](Assembler& a) { a = SwitchOn(Source::Real(1.5)); }},
    {"a switch on a string", [](Assembler& a) { a = SwitchOn(Source::Text(1)); }},
    {"a switch on a value never set", [](Assembler& a) { a = SwitchOn(Source::Local(3)); }},
    {"a switch on a real of a double case", [](Assembler& a) { a = SwitchOnMixedCases(Source::Real(2.5)); }},
    {"a switch on a real of an int32 case after a double's",
     [](Assembler& a) { a = SwitchOnMixedCases(Source::Int(2)); }},
    {"a switch on a real within the epsilon of a case",
     [](Assembler& a) { a = SwitchOnMixedCases(Source::Real(0.5000000000001)); }},
    {"a switch on a real of no mixed case", [](Assembler& a) { a = SwitchOnMixedCases(Source::Real(1.5)); }},
    {"a switch on a string of no mixed case", [](Assembler& a) { a = SwitchOnMixedCases(Source::Text(1)); }},
    {"a switch on an int64", [](Assembler& a)
     { a = SwitchOnMixedCases([](Assembler& code)
                                 {
                                     code.PushL(2);
                                     return uint32_t{VM_TYPE_INT64};
                                 }); }},
    {"a switch in a loop the window's pump falls inside", [](Assembler& a) { a = SwitchInALoop(); }},
    {"two whole reals added",
     [](Assembler& a) { a = ElementsCombined(OP_ADD, Source::Real(2.5), Source::Int(4)); }},
    {"two whole reals subtracted",
     [](Assembler& a) { a = ElementsCombined(OP_SUB, Source::Int(7), Source::Real(0.25)); }},
    {"two whole reals multiplied",
     [](Assembler& a) { a = ElementsCombined(OP_MUL, Source::Real(1.5), Source::Int(-3)); }},
    {"a whole real divided by zero",
     [](Assembler& a) { a = ElementsCombined(OP_DIV, Source::Int(7), Source::Int(0)); }},
    {"a whole real mod nearly zero",
     [](Assembler& a) { a = ElementsCombined(OP_MOD, Source::Int(7), Source::Real(1e-12)); }},
    {"a whole real's quotient by zero",
     [](Assembler& a) { a = ElementsCombined(OP_REM, Source::Int(7), Source::Int(0)); }},
    {"a whole real's quotient by minus one",
     [](Assembler& a) { a = ElementsCombined(OP_REM, Source::Real(5e9), Source::Int(-1)); }},
    {"two whole strings added",
     [](Assembler& a) { a = ElementsCombined(OP_ADD, Source::Text(1), Source::Text(1)); }},
    {"a whole string less a whole real",
     [](Assembler& a) { a = ElementsCombined(OP_SUB, Source::Text(1), Source::Int(1)); }},
    {"whole arithmetic over an int32 entry",
     [](Assembler& a) { a.PushE(3).PushValue(2).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE); }},
    {"whole arithmetic with one entry",
     [](Assembler& a) { a.PushValue(2).Op(OP_MUL, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE); }},
    {"two local reals", [](Assembler& a) { a = LocalPair(Source::Real(-7.5), Source::Int(2)); }},
    {"two local reals mod nearly zero", [](Assembler& a) { a = LocalPair(Source::Int(7), Source::Real(1e-12)); }},
    {"two local reals, one not a number",
     [](Assembler& a)
     { a = LocalPair(Source::Binary(OP_DIV, Source::Real(0), Source::Real(0)), Source::Int(2)); }},
    {"two locals, one a string", [](Assembler& a) { a = LocalPair(Source::Int(3), Source::Whole(Source::Text(1))); }},
    {"two locals, one never set", [](Assembler& a) { a = LocalPair(Source::Int(3), Source::Local(4)); }},
    {"a double under a local and constants", [](Assembler& a) { a = OperandUse(Source::Real(7.25), Source::Int(3)); }},
    {"an int32 under a local and constants", [](Assembler& a) { a = OperandUse(Source::Int(9), Source::Real(2.5)); }},
    {"a whole value under a local and constants",
     [](Assembler& a) { a = OperandUse(Source::Whole(Source::Int(6)), Source::Int(4)); }},
    {"a number under a local string",
     [](Assembler& a) { a = OperandUse(Source::Real(7.25), Source::Whole(Source::Text(1))); }},
    {"a number under a local never set",
     [](Assembler& a) { a = OperandUse(Source::Real(7.25), Source::Local(3)); }},
    {"a number mod a local nearly zero",
     [](Assembler& a) { a = OperandUse(Source::Real(7.25), Source::Real(1e-12)); }},
    {"not a number under a local",
     [](Assembler& a)
     { a = OperandUse(Source::Binary(OP_DIV, Source::Real(0), Source::Real(0)), Source::Int(2)); }},
    {"div of int32 entries",
     [](Assembler& a)
     {
         a.PushE(-17).PushE(5).Op(OP_REM, VM_TYPE_INT32, VM_TYPE_INT32);
         a.PushI(INT32_MIN).PushE(-3).Op(OP_REM, VM_TYPE_INT32, VM_TYPE_INT32);
         a.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
     }},
    {"int32 div by minus one",
     [](Assembler& a) { a.PushI(INT32_MIN).PushE(-1).Op(OP_REM, VM_TYPE_INT32, VM_TYPE_INT32); }},
    {"int32 div by zero", [](Assembler& a) { a.PushE(7).PushE(0).Op(OP_REM, VM_TYPE_INT32, VM_TYPE_INT32); }},
    {"div of two doubles", [](Assembler& a) { a.PushD(-7.5).PushD(2.5).Op(OP_REM, VM_TYPE_DOUBLE, VM_TYPE_DOUBLE); }},
    {"div of reals", [](Assembler& a) { a = Quotients(Source::Int(17), Source::Int(5)); }},
    {"div of negative reals", [](Assembler& a) { a = Quotients(Source::Int(-17), Source::Real(-4.5)); }},
    {"div of fractions", [](Assembler& a) { a = Quotients(Source::Real(7.9), Source::Real(2.5)); }},
    {"div by a real that truncates to zero", [](Assembler& a) { a = Quotients(Source::Int(7), Source::Real(0.5)); }},
    {"div by minus one", [](Assembler& a) { a = Quotients(Source::Int(7), Source::Int(-1)); }},
    {"div by a real that truncates to minus one",
     [](Assembler& a) { a = Quotients(Source::Int(7), Source::Real(-1.5)); }},
    {"div of a real beyond the int64 range", [](Assembler& a) { a = Quotients(Source::Real(1e300), Source::Int(7)); }},
    {"div by a real beyond the int64 range", [](Assembler& a) { a = Quotients(Source::Int(7), Source::Real(-1e300)); }},
    {"div of not a number",
     [](Assembler& a)
     { a = Quotients(Source::Binary(OP_DIV, Source::Real(0), Source::Real(0)), Source::Int(2)); }},
    {"div by a string", [](Assembler& a) { a = Quotients(Source::Int(7), Source::Whole(Source::Text(1))); }},
    {"div by a local never set", [](Assembler& a) { a = Quotients(Source::Int(7), Source::Local(3)); }},
    {"an insertion sort", [](Assembler& a) { a = InsertionSort(); }},
    {"a matrix product", [](Assembler& a) { a = MatrixProduct(); }},
    {"a text reversed", [](Assembler& a) { a = TextReversed(); }},
    {"a call loop",
     [](Assembler& a)
     {
         WhileBelow(SetLocal(SetLocal(a, kFirst, 0), kSecond, 0), kSecond, 300);
         a.PushLocal(kFirst)
             .Call(ScriptIndex(kIncrementScript), 1)
             .PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirst);
         StepLocal(a, kSecond, 1).B("top").Label("end").PushLocal(kFirst);
     }},
    {"fib", [](Assembler& a) { a.PushValue(12).Call(ScriptIndex(kFibScript), 1); }},
    {"a ring blurred through wrapped indexes", [](Assembler& a) { a = RingBlur(); }},
    {"fib of a string", [](Assembler& a)
     { a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(kFibScript), 1); }},
};

TEST_F(VMFastFormsTest, EveryProgramEndsAlikeWithTheFastFormsOnOrOff)
{
    BytecodeScripts scripts({{"fib", FibScript()}, {"increment", IncrementScript()}}, 2);
    for (const Program& program : kPrograms)
    {
        SCOPED_TRACE(program.name);
        Assembler code;
        program.write(code);
        ExpectAlikeWithTheFastFormsOnOrOff(code, !program.withoutSelf);
    }
}

// `count` entries of `type` pushed (each its own number), copied by a dup
// of `dupType` with `field`, then folded from the top as entries of
// `foldType` (under + 7 * top, so that every entry and its place count) into
// the one result.
struct DupCase
{
    const char* name;
    uint32_t type;
    int count;
    uint32_t dupType;
    uint32_t field;
    uint32_t foldType;
};

Assembler DupFolded(const DupCase& c)
{
    Assembler a;
    for (int16_t k = 1; k <= c.count; ++k)
    {
        if (c.type == VM_TYPE_DOUBLE) a.PushD(k + 0.5);
        if (c.type == VM_TYPE_INT32) a.PushE(k);
        if (c.type == VM_TYPE_BOOL) a.PushB(k % 2);
        if (c.type == VM_TYPE_VARIABLE) a.PushValue(k);
    }
    a.Dup(c.dupType, c.field);
    const uint32_t copied = (c.field + 1) * VM_TypeSize(c.dupType);
    const int entries = c.count * static_cast<int>(VM_TypeSize(c.type) / VM_TypeSize(c.foldType)) +
                        static_cast<int>(copied / VM_TypeSize(c.foldType));
    for (int k = 1; k < entries; ++k)
    {
        if (c.foldType == VM_TYPE_DOUBLE) a.PushD(7);
        if (c.foldType == VM_TYPE_INT32) a.PushE(7);
        if (c.foldType == VM_TYPE_VARIABLE) a.PushValue(7);
        a.Op(OP_MUL, c.foldType, c.foldType).Op(OP_ADD, c.foldType, c.foldType);
    }
    return a;
}

TEST_F(VMFastFormsTest, ADupOfSeveralEntriesCopiesThemAsTheHandlerDoes)
{
    constexpr uint32_t I = VM_TYPE_INT32, D = VM_TYPE_DOUBLE, B = VM_TYPE_BOOL, V = VM_TYPE_VARIABLE;
    const DupCase cases[] = {
        {"an element's address: two int32 entries", I, 2, I, 1, I},
        {"three int32 entries", I, 3, I, 2, I},
        {"four int32 entries", I, 4, I, 3, I},
        {"five int32 entries, past the fast copy's bound", I, 5, I, 4, I},
        {"two doubles", D, 2, D, 1, D},
        {"four doubles", D, 4, D, 3, D},
        {"five doubles", D, 5, D, 4, D},
        {"two bools", B, 2, B, 1, I},
        {"two whole values", V, 2, V, 1, V},
        {"four whole values", V, 4, V, 3, V},
        {"five whole values", V, 5, V, 4, V},
        {"two int32 entries copied as one double, each keeping its own tag", I, 2, D, 0, I},
        {"a double copied as two int32 entries, which splits it", D, 2, I, 1, I},
        {"two int32 entries asked of one", I, 1, I, 1, I},
        {"two whole values asked of one", V, 1, V, 1, V},
    };
    for (const DupCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectAlikeWithTheFastFormsOnOrOff(DupFolded(c));
    }
}

TEST_F(VMFastFormsTest, ADupOfWholeValuesTheFastCopyLeavesCopiesThemAsTheHandlerDoes)
{
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    const Program programs[] = {
        {"a real and a text",
         [](Assembler& a)
         {
             a.PushValue(3).PushS(1).Conv(VM_TYPE_STRING, V).Dup(V, 1);
             a.Op(OP_ADD, V, V).Popz(V).Op(OP_ADD, V, V);
         }},
        {"a value never set under a real",
         [](Assembler& a) { a.PushLocal(kSecond).PushValue(1).Dup(V, 1).Popz(V).Popz(V).Popz(V); }},
        {"an array under a real",
         [](Assembler& a)
         {
             PopElementOf(a.PushValue(4), kTargetLocal, kFirst, 0);
             a.PushLocal(kFirst).PushValue(2).Dup(V, 1).Popz(V).Popz(V).Popz(V);
         }},
    };
    for (const Program& program : programs)
    {
        SCOPED_TRACE(program.name);
        Assembler code;
        program.write(code);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// One element updated in place (`a[index] op= value`, `a[index, column]
// op= value`) as a compiler writes it, in the arrays of `target`: a row of
// four elements (and a seventh, which leaves two unset between) in slot 0,
// two rows of two in slot 1, numbers or (`texts`) texts.
struct InPlaceUpdate
{
    const char* name;
    int16_t target;
    uint32_t opcode;
    Expr index;
    Expr value;
    Expr column = nullptr;
    bool texts = false;
};

// The arrays filled, the update made three times by a loop over local 2,
// then every element the fill set folded into the result.
Assembler UpdatedInPlace(const InPlaceUpdate& update)
{
    using S = Source;
    constexpr int32_t row = 0, grid = 1, i = 2;
    Source s;
    const auto fill = [&](int16_t k)
    { return update.texts ? S::Text(1) : S::Int(static_cast<int16_t>(10 + k)); };
    for (const int16_t k : {0, 1, 2, 3, 6})
        s.SetTargetElement(update.target, row, S::Int(k), fill(k));
    for (const int16_t k : {0, 1, 2, 3})
        s.SetTargetElement(update.target, grid, S::Int(k / 2), fill(k), S::Int(k % 2));
    s.For(i, S::Int(0), S::Int(3),
          [&](Assembler&)
          {
              s.UpdateElement(update.opcode, update.target, update.column ? grid : row, update.index,
                              update.value, update.column);
          });
    Expr folded = S::TargetElement(update.target, row, S::Int(6));
    for (const int16_t k : {0, 1, 2, 3})
    {
        folded = S::Binary(OP_ADD, folded, S::TargetElement(update.target, row, S::Int(k)));
        folded =
            S::Binary(OP_ADD, folded, S::TargetElement(update.target, grid, S::Int(k / 2), S::Int(k % 2)));
    }
    s.Return(folded);
    return s.code();
}

TEST_F(VMFastFormsTest, AnElementUpdatedInPlaceEndsAlikeWithTheFastFormsOnOrOff)
{
    using S = Source;
    using heldout::Add;
    using heldout::Int;
    using heldout::L;
    using heldout::Mod;
    using heldout::Sub;
    constexpr int32_t i = 2;
    const auto op = [](uint32_t opcode, const Expr& a, const Expr& b) { return S::Binary(opcode, a, b); };
    const InPlaceUpdate updates[] = {
        {"a local row's element by a local", kTargetLocal, OP_ADD, L(i), Int(1)},
        {"by a constant", kTargetLocal, OP_SUB, Int(2), Int(3)},
        {"by a local and a constant", kTargetLocal, OP_MUL, Add(L(i), Int(1)), S::Real(1.5)},
        {"by an expression", kTargetLocal, OP_DIV, Mod(op(OP_MUL, L(i), Int(3)), Int(4)), Int(4)},
        {"mod", kTargetLocal, OP_MOD, L(i), Int(3)},
        {"integer division", kTargetLocal, OP_REM, L(i), Int(4)},
        {"and", kTargetLocal, OP_AND, L(i), Int(6)},
        {"or", kTargetLocal, OP_OR, L(i), Int(5)},
        {"xor", kTargetLocal, OP_XOR, L(i), L(i)},
        {"shl", kTargetLocal, OP_SHL, L(i), Int(2)},
        {"shr", kTargetLocal, OP_SHR, L(i), Int(1)},
        {"the value an expression of locals", kTargetLocal, OP_ADD, L(i),
         Add(op(OP_MUL, L(i), L(i)), Int(1))},
        {"the value a whole element", kTargetLocal, OP_ADD, L(i), S::Element(0, Int(3))},
        {"a local grid's cell by a row", kTargetLocal, OP_ADD, Mod(L(i), Int(2)), S::Real(2.5), Int(1)},
        {"a local grid's cell by a column", kTargetLocal, OP_SUB, Int(1), L(i), Mod(L(i), Int(2))},
        {"self's row", kTargetSelf, OP_ADD, L(i), Int(1)},
        {"self's grid", kTargetSelf, OP_MUL, Int(1), Int(3), Mod(L(i), Int(2))},
        {"other's row", kTargetOther, OP_SUB, L(i), Int(2)},
        {"a global row", kTargetGlobal, OP_ADD, L(i), Int(1)},
        {"a global grid", kTargetGlobal, OP_ADD, Mod(L(i), Int(2)), Int(1), Int(0)},
        {"an element not yet set", kTargetLocal, OP_ADD, Int(4), Int(1)},
        {"an element past the row's end", kTargetLocal, OP_ADD, Add(L(i), Int(5)), Int(1)},
        {"an index below zero", kTargetLocal, OP_ADD, Sub(L(i), Int(1)), Int(1)},
        {"an index at the row length", kTargetLocal, OP_ADD, Add(L(i), S::Big(32000)), Int(1)},
        {"a column below zero", kTargetLocal, OP_ADD, Int(0), Int(1), Sub(L(i), Int(2))},
        {"a row past the grid's end", kTargetLocal, OP_ADD, Add(L(i), Int(1)), Int(1), Int(0)},
        {"a text element", kTargetLocal, OP_ADD, L(i), S::Text(1), nullptr, true},
        {"a text element times a number", kTargetLocal, OP_MUL, L(i), Int(2), nullptr, true},
        {"a number element plus a text", kTargetLocal, OP_ADD, L(i), S::Text(1)},
        {"the value a whole local", kTargetLocal, OP_ADD, L(i), L(i)},
        {"the value a local holding an array", kTargetLocal, OP_ADD, L(i), L(1)},
        {"a truth added", kTargetLocal, OP_ADD, L(i), S::Compare(compare::kLess, L(i), Int(2))},
        {"divided by zero", kTargetLocal, OP_DIV, L(i), Int(0)},
        {"mod by a local holding zero", kTargetLocal, OP_MOD, Int(1), L(i)},
        {"self's row by a whole local", kTargetSelf, OP_SUB, L(i), L(i)},
        {"other's grid by a real", kTargetOther, OP_MUL, Int(1), S::Real(0.5), Mod(L(i), Int(2))},
        {"a global grid by a whole local", kTargetGlobal, OP_ADD, Int(0), L(i), Mod(L(i), Int(2))},
    };
    for (const InPlaceUpdate& update : updates)
    {
        SCOPED_TRACE(update.name);
        const Assembler code = UpdatedInPlace(update);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kAddressCopyRead), 1);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kValueFirstStore), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// An update whose arithmetic is a constant's or a whole local's step is
// made whole by its read; any other value goes through the stack. Either
// way it ends as the plain instructions end it.
TEST_F(VMFastFormsTest, AnElementUpdatedByAConstantOrALocalIsTakenWhole)
{
    using S = Source;
    using heldout::Add;
    using heldout::Int;
    using heldout::L;
    constexpr int32_t i = 2;
    const struct
    {
        InPlaceUpdate update;
        int whole;
    } kCases[] = {
        {{"an int32 constant", kTargetLocal, OP_ADD, L(i), Int(1)}, 1},
        {{"a real constant", kTargetSelf, OP_MUL, L(i), S::Real(1.5)}, 1},
        {{"a whole local", kTargetGlobal, OP_SUB, L(i), L(i)}, 1},
        {{"a cell by a constant", kTargetOther, OP_ADD, Int(1), Int(2), L(i)}, 1},
        {{"an expression", kTargetLocal, OP_ADD, L(i), Add(L(i), Int(1))}, 0},
        {{"a text", kTargetLocal, OP_ADD, L(i), S::Text(1), nullptr, true}, 0},
    };
    for (const auto& [update, whole] : kCases)
    {
        SCOPED_TRACE(update.name);
        const Assembler code = UpdatedInPlace(update);
        int taken = 0;
        for (const VMJoinedStep& step : FormsOf(code))
            taken += step.shape == VMJoinedShape::kAddressCopyRead &&
                     step.takesNext == VMJoinedNext::kUpdateInPlace;
        EXPECT_EQ(taken, whole);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// a[k] = 10 + k for k in 0..3 in the target's first variable; var b = a;
// then, three times, `a[1] += 1; b[2] += 10` (or only b's with
// `throughOwner` false): the owner's update is made in its array, which b
// shares; the first of b's copies it. The result folds both arrays.
Assembler SharedArrayUpdated(int16_t target, bool throughOwner)
{
    using S = Source;
    using heldout::Int;
    constexpr int32_t b = 1, k = 2;
    Source s;
    for (const int16_t at : {0, 1, 2, 3})
        s.SetTargetElement(target, 0, Int(at), Int(static_cast<int16_t>(10 + at)));
    s.SetLocal(b, target == kTargetLocal ? S::Local(0) : S::Instance(target, 0));
    s.For(k, Int(0), Int(3),
          [&](Assembler&)
          {
              if (throughOwner) s.UpdateElement(OP_ADD, target, 0, Int(1), Int(1));
              s.UpdateElement(OP_ADD, kTargetLocal, b, Int(2), Int(10));
          });
    Expr folded = Int(0);
    for (const int16_t at : {0, 1, 2, 3})
    {
        folded = S::Binary(OP_MUL, folded, Int(7));
        folded = S::Binary(OP_ADD, folded, S::TargetElement(target, 0, Int(at)));
        folded = S::Binary(OP_ADD, folded, S::Binary(OP_MUL, S::Element(b, Int(at)), Int(1000)));
    }
    s.Return(folded);
    return s.code();
}

TEST_F(VMFastFormsTest, AnArraySharedByTwoVariablesIsUpdatedAsThePlainWayUpdatesIt)
{
    for (const int16_t target : {kTargetLocal, kTargetSelf, kTargetOther})
        for (const bool throughOwner : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "target " << target << (throughOwner ? ", both" : ", b's"));
            ExpectAlikeWithTheFastFormsOnOrOff(SharedArrayUpdated(target, throughOwner));
        }
}

// An element update entered by a jump past its read, the address and the
// element's copy pushed before the jump: the arithmetic and the store go
// on from there as their own instructions, whatever the read would make
// of the whole update.
TEST_F(VMFastFormsTest, AnElementUpdateEnteredPastItsReadEndsAlike)
{
    constexpr uint32_t I = VM_TYPE_INT32, V = VM_TYPE_VARIABLE;
    constexpr uint32_t kElement = static_cast<uint32_t>(kFirst);
    Assembler a;
    PopElementOf(a.PushValue(4), kTargetLocal, kFirst, 1);
    a.PushShort(kTargetLocal).PushShort(1).PushShort(kTargetLocal).PushShort(1);
    a.PushElement(kElement).B("inside");
    a.Dup(I, 1).PushElement(kElement).Label("inside");
    a.PushShort(3).Op(OP_ADD, I, V);
    a.Word(TwoTypeWord(OP_POP, I, V) | kVMOperandFollows).Operand(Assembler::ElementRef(kElement));
    PushElementOf(a, kTargetLocal, kFirst, 1);
    int whole = 0;
    for (const VMJoinedStep& step : FormsOf(a))
        whole += step.takesNext == VMJoinedNext::kUpdateInPlace;
    EXPECT_EQ(whole, 1);
    ExpectAlikeWithTheFastFormsOnOrOff(a);
}

// The read, the step by 2 and the store of an in-place update of a whole
// variable whose instance code lies on the stack (`other.x += 2`), after
// the code and its copy.
Assembler& AddTwoByStackCode(Assembler& a)
{
    constexpr uint32_t I = VM_TYPE_INT32, V = VM_TYPE_VARIABLE;
    constexpr uint32_t kByStack = static_cast<uint32_t>(kFirst) | (1u << 31);
    a.Word(SingleTypeWord(OP_PUSH, V) | kVMOperandFollows).Operand(kByStack);
    a.PushShort(2).Op(OP_ADD, I, V);
    return a.Word(TwoTypeWord(OP_POP, I, V) | kVMOperandFollows).Operand(kByStack);
}

// Such an update entered at its start or by a jump into it that skips the
// address's copy.
TEST_F(VMFastFormsTest, AVariableUpdatedInPlaceEndsAlikeEnteredAnywhere)
{
    const Program programs[] = {
        {"from its start",
         [](Assembler& a)
         {
             SetVariable(a, kTargetOther, kFirst, 5).PushShort(kTargetOther).Dup(VM_TYPE_INT32);
             PushVariable(AddTwoByStackCode(a), kTargetOther, kFirst);
         }},
        {"by a jump past the copy",
         [](Assembler& a)
         {
             SetVariable(a, kTargetOther, kFirst, 5)
                 .PushShort(kTargetOther)
                 .PushShort(kTargetOther)
                 .B("inside");
             a.PushShort(kTargetOther).Dup(VM_TYPE_INT32).Label("inside");
             PushVariable(AddTwoByStackCode(a), kTargetOther, kFirst);
         }},
        {"never set", [](Assembler& a) { AddTwoByStackCode(a.PushShort(kTargetOther).Dup(VM_TYPE_INT32)); }},
    };
    for (const Program& program : programs)
    {
        SCOPED_TRACE(program.name);
        Assembler code;
        program.write(code);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kValueFirstStore), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

TEST_F(VMFastFormsTest, AStepBackTakesItsLoopsTestWhicheverWayTheTestLeaves)
{
    // A while's bf leaves when the comparison fails, an until's bt when it
    // holds: either way the step back takes the test in its own step, and
    // goes on and leaves where the test would, counting the same branches.
    const struct
    {
        const char* name;
        void (*write)(Assembler&);
    } kCases[] = {
        {"a while's bf", VariableCountedUp<kTargetLocal>},
        {"an until's bt", VariableCountedUpUntilItReaches<kTargetLocal>},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        Assembler code;
        kase.write(code);
        int taken = 0;
        for (const VMJoinedStep& step : FormsOf(code))
            taken += step.shape == VMJoinedShape::kVariableStepBack &&
                     step.takesNext == VMJoinedNext::kTestAtTarget;
        EXPECT_EQ(taken, 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// A counted loop and element accesses of a variable that names no slot of
// its scope (the fast paths find none and leave every access to its
// handler), and a local's paths on a level whose code keeps no locals.
template <int16_t kTarget, int32_t kId> void VariableCountedUpAt(Assembler& a)
{
    WhileVariableBelow(SetVariable(a, kTarget, kId, 0), kTarget, kId, 3);
    StepVariable(a, kTarget, kId, 1).B("top").Label("end");
    PushVariable(a, kTarget, kId);
}

template <int16_t kTarget, int32_t kId> void ElementsAt(Assembler& a)
{
    PopElementOf(a.PushValue(4), kTarget, kId, 1);
    PushElementOf(a, kTarget, kId, 1)
        .PushI(1)
        .PushV(kTarget, kId, true)
        .Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
}

constexpr int32_t kBelowUserVariables = kUserVariableBase - 1;
constexpr int32_t kPastTwoSlots = kSecond + 1; // the globals' and an instance's slots here
constexpr int32_t kLargestId = 0x0FFFFFFF;     // the largest id a reference's bits hold

struct SlotlessProgram
{
    const char* name;
    Writer write;
    int32_t locals = kLocals; // the locals the code keeps
};

const SlotlessProgram kSlotlessPrograms[] = {
    {"a local below the user variables", VariableCountedUpAt<kTargetLocal, kBelowUserVariables>},
    {"a local just past the level's locals", VariableCountedUpAt<kTargetLocal, kFirst + kLocals>},
    {"a local of the largest id", VariableCountedUpAt<kTargetLocal, kLargestId>},
    {"elements of a local just past the level's locals", ElementsAt<kTargetLocal, kFirst + kLocals>},
    {"a global below the user variables", VariableCountedUpAt<kTargetGlobal, kBelowUserVariables>},
    {"a global just past the globals' slots", VariableCountedUpAt<kTargetGlobal, kPastTwoSlots>},
    {"a global of the largest id", VariableCountedUpAt<kTargetGlobal, kLargestId>},
    {"elements of a global past the globals' slots", ElementsAt<kTargetGlobal, kPastTwoSlots>},
    {"self's variable below the user variables", VariableCountedUpAt<kTargetSelf, kBelowUserVariables>},
    {"self's variable just past its slots", VariableCountedUpAt<kTargetSelf, kPastTwoSlots>},
    {"self's variable of the largest id", VariableCountedUpAt<kTargetSelf, kLargestId>},
    {"elements of self's variable past its slots", ElementsAt<kTargetSelf, kPastTwoSlots>},
    {"elements of other's variable past its slots", ElementsAt<kTargetOther, kPastTwoSlots>},
    {"a local counted up on a level without locals", VariableCountedUpAt<kTargetLocal, kFirst>, 0},
    {"elements of a local on a level without locals", ElementsAt<kTargetLocal, kFirst>, 0},
    {"two locals on a level without locals",
     [](Assembler& a) { a = LocalPair(Source::Int(3), Source::Int(5)); }, 0},
    {"local operands on a level without locals",
     [](Assembler& a) { a = OperandUse(Source::Real(7.25), Source::Int(3)); }, 0},
    {"a local index on a level without locals", [](Assembler& a) { a = ElementByIndex(Source::Int(2)); }, 0},
    {"a local row on a level without locals", [](Assembler& a) { a = ElementByRow(Source::Int(2)); }, 0},
    {"a local row past the level's locals", [](Assembler& a) { a = ElementByRow(Source::Int(2)); }, 1},
    {"two locals, the second past the level's locals",
     [](Assembler& a) { a = LocalPair(Source::Int(3), Source::Int(5)); }, 1},
    {"local operands, the result past the level's locals",
     [](Assembler& a) { a = OperandUse(Source::Real(7.25), Source::Int(3)); }, 1},
    {"a local index past the level's locals", [](Assembler& a) { a = ElementByIndex(Source::Int(2)); }, 1},
    {"constants stored into locals on a level without locals", [](Assembler& a) { a = ConstantsStored(); },
     0},
    {"constants stored into locals past the level's locals", [](Assembler& a) { a = ConstantsStored(); }, 3},
    {"locals pushed alone on a level without locals", [](Assembler& a) { a = LocalsPushedAlone(false); }, 0},
    {"locals pushed alone past the level's locals", [](Assembler& a) { a = LocalsPushedAlone(false); }, 4},
};

TEST_F(VMFastFormsTest, AVariableWithoutASlotEndsAlikeWithTheFastFormsOnOrOff)
{
    for (const SlotlessProgram& program : kSlotlessPrograms)
    {
        SCOPED_TRACE(program.name);
        g_Code.maxLocalsCount = program.locals;
        Assembler code;
        program.write(code);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// Built-in variables: reads and stores of self's and other's named plainly
// (the instance code in the word, no index), reads without an instance, and
// their neighbours that must go the plain way, each program's answer and
// report compared both ways.
struct BuiltInProgram
{
    const char* name;
    std::function<void(Assembler&)> write;
    bool withSelf = true;
};

// push ".v" of built-in `name` of `target`.
void PushBuiltInOf(Assembler& code, int16_t target, const char* name)
{
    code.PushV(target, Variable_BuiltIn_Find(name));
}

// pop of an entry of `type` into built-in `name` of `target`, the value under
// the reference (`valueFirst`: the pop's first type an int32, as a compiler
// writes an update in place).
void PopBuiltInOf(Assembler& code, uint32_t type, int16_t target, const char* name, bool valueFirst = false)
{
    if (!valueFirst)
    {
        code.PopV(type, target, Variable_BuiltIn_Find(name));
        return;
    }
    code.Word(TwoTypeWord(OP_POP, VM_TYPE_INT32, type, uint16_t(target)) | kVMOperandFollows)
        .Operand(Assembler::Ref(Variable_BuiltIn_Find(name)));
}

// x = 4; repeat 3 times x = x + 1.5 through `target`; return x.
void StepsBuiltIn(Assembler& code, int16_t target, bool valueFirst = false)
{
    code.PushValue(4);
    PopBuiltInOf(code, VM_TYPE_VARIABLE, target, "x");
    for (int k = 0; k < 3; ++k)
    {
        PushBuiltInOf(code, target, "x");
        code.PushD(1.5).Op(OP_ADD, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
        PopBuiltInOf(code, VM_TYPE_VARIABLE, target, "x", valueFirst);
    }
    PushBuiltInOf(code, target, "x");
    code.Ret(VM_TYPE_VARIABLE);
}

// `name` of self given `value`'s entry, then read back.
std::function<void(Assembler&)> StoresAndReads(const char* name, std::function<uint32_t(Assembler&)> value)
{
    return [name, value](Assembler& code)
    {
        PopBuiltInOf(code, value(code), kTargetSelf, name);
        PushBuiltInOf(code, kTargetSelf, name);
        code.Ret(VM_TYPE_VARIABLE);
    };
}

// x = 1, then 5000 reads by `read` added up: they pass the stack's first
// block, so each read's push must see to its room as the handler does.
std::function<void(Assembler&)> ReadsPastTheFirstBlock(std::function<void(Assembler&)> read)
{
    return [read](Assembler& code)
    {
        code.PushValue(1);
        PopBuiltInOf(code, VM_TYPE_VARIABLE, kTargetSelf, "x");
        for (int k = 0; k < 5000; ++k)
            read(code);
        for (int k = 1; k < 5000; ++k)
            code.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        code.Ret(VM_TYPE_VARIABLE);
    };
}

const BuiltInProgram kBuiltInPrograms[] = {
    {"x of self stepped", [](Assembler& a) { StepsBuiltIn(a, kTargetSelf); }},
    {"x of other stepped", [](Assembler& a) { StepsBuiltIn(a, kTargetOther); }},
    {"x stepped, the value under the pop's int32 type",
     [](Assembler& a) { StepsBuiltIn(a, kTargetSelf, true); }},
    {"x without self", [](Assembler& a) { StepsBuiltIn(a, kTargetSelf); }, false},
    {"image_index given a double", StoresAndReads("image_index", Source::Real(2.75))},
    {"image_index given an int32", StoresAndReads("image_index",
                                                  [](Assembler& a)
                                                  {
                                                      a.PushE(-3);
                                                      return uint32_t{VM_TYPE_INT32};
                                                  })},
    {"friction given a double a float cannot hold", StoresAndReads("friction", Source::Real(0.1))},
    {"friction given a string", StoresAndReads("friction", Source::Text(1))},
    // speed's setter turns it into hspeed and vspeed: its field is not
    // stored alone.
    {"speed given a number, read back as hspeed",
     [](Assembler& a)
     {
         a.PushValue(3);
         PopBuiltInOf(a, VM_TYPE_VARIABLE, kTargetSelf, "speed");
         PushBuiltInOf(a, kTargetSelf, "hspeed");
         a.Ret(VM_TYPE_VARIABLE);
     }},
    {"visible given a truth", StoresAndReads("visible",
                                             [](Assembler& a)
                                             {
                                                 a.PushB(1);
                                                 return uint32_t{VM_TYPE_BOOL};
                                             })},
    {"x given a string", StoresAndReads("x", Source::Text(1))},
    {"id, read only, given a number", StoresAndReads("id",
                                                     [](Assembler& a)
                                                     {
                                                         a.PushValue(7);
                                                         return uint32_t{VM_TYPE_VARIABLE};
                                                     })},
    {"an alarm named without an index", StoresAndReads("alarm",
                                                       [](Assembler& a)
                                                       {
                                                           a.PushValue(5);
                                                           return uint32_t{VM_TYPE_VARIABLE};
                                                       })},
    {"object_index read",
     [](Assembler& a)
     {
         PushBuiltInOf(a, kTargetSelf, "object_index");
         a.Ret(VM_TYPE_VARIABLE);
     }},
    {"x stored without its configurable flag",
     [](Assembler& a)
     {
         a.PushValue(9);
         a.Word(TwoTypeWord(OP_POP, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE, uint16_t(kTargetSelf)) |
                kVMOperandFollows)
             .Operand(Assembler::Ref(Variable_BuiltIn_Find("x")) | (1u << 28));
         PushBuiltInOf(a, kTargetSelf, "x");
         a.Ret(VM_TYPE_VARIABLE);
     }},
    // Without a body, the physics rows refuse both: the read is reported,
    // the store's report ends the run before its 5 is returned.
    {"phy_rotation read without a body",
     [](Assembler& a)
     {
         PushBuiltInOf(a, kTargetSelf, "phy_rotation");
         a.Ret(VM_TYPE_VARIABLE);
     }},
    {"phy_rotation stored without a body",
     [](Assembler& a)
     {
         a.PushValue(1);
         PopBuiltInOf(a, VM_TYPE_VARIABLE, kTargetSelf, "phy_rotation");
         a.PushValue(5).Ret(VM_TYPE_VARIABLE);
     }},
    {"room_width read without an instance",
     [](Assembler& a)
     {
         a.PushBuiltin(Variable_BuiltIn_Find("room_width")).PushBuiltin(Variable_BuiltIn_Find("room_height"));
         a.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
     }},
    {"x of self read past the stack's first block",
     ReadsPastTheFirstBlock([](Assembler& a) { PushBuiltInOf(a, kTargetSelf, "x"); })},
    {"room_width read past the stack's first block",
     ReadsPastTheFirstBlock([](Assembler& a) { a.PushBuiltin(Variable_BuiltIn_Find("room_width")); })},
    {"x read without an instance",
     [](Assembler& a) { a.PushBuiltin(Variable_BuiltIn_Find("x")).Ret(VM_TYPE_VARIABLE); }},
    {"a built-in past the table",
     [](Assembler& a) { a.PushBuiltin(kBuiltInVariableCapacity).Ret(VM_TYPE_VARIABLE); }},
    {"x of the global scope",
     [](Assembler& a)
     {
         a.PushV(kTargetGlobal, Variable_BuiltIn_Find("x"));
         a.Ret(VM_TYPE_VARIABLE);
     }},
};

TEST_F(VMFastFormsTest, TheBuiltInVariablesEndAlikeWithTheFastFormsOnOrOff)
{
    for (const BuiltInProgram& program : kBuiltInPrograms)
    {
        SCOPED_TRACE(program.name);
        Assembler code;
        program.write(code);
        ExpectAlikeWithTheFastFormsOnOrOff(code, program.withSelf);
    }
    // 4 + 1.5 * 3, with no report, the reads and the stores forms of their own.
    Assembler stepped;
    StepsBuiltIn(stepped, kTargetSelf);
    EXPECT_EQ(ShapesIn(stepped, VMJoinedShape::kBuiltInPush), 4);
    EXPECT_EQ(ShapesIn(stepped, VMJoinedShape::kBuiltInStore), 4);
    const std::string answer =
        std::to_string(VALUE_KIND_REAL) + " " + BitsOf(ScriptValue::Real(8.5)) + " report  ";
    EXPECT_EQ(ExpectAlikeWithTheFastFormsOnOrOff(stepped).rfind(answer, 0), 0u);
    // Under the object model, a store of a value never set throws.
    Assembler storesUnset;
    storesUnset.PushV(kTargetSelf, kFirst);
    PopBuiltInOf(storesUnset, VM_TYPE_VARIABLE, kTargetSelf, "x");
    storesUnset.PushValue(5).Ret(VM_TYPE_VARIABLE);
    g_UserVariables.objectModelActive = true;
    ExpectAlikeWithTheFastFormsOnOrOff(storesUnset);
    g_UserVariables.objectModelActive = false;
    // A script object that is no instance, run as self, has none of the
    // fields: its reads and stores go to the rows, which refuse them.
    UnitValue object;
    JS_NewObject(object);
    auto* const notAnInstance = reinterpret_cast<CInstance*>(object.obj);
    for (const char* name : {"friction", "x"})
    {
        SCOPED_TRACE(name);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            Assembler reads;
            PushBuiltInOf(reads, kTargetSelf, name);
            reads.Ret(VM_TYPE_VARIABLE);
            Assembler stores;
            stores.PushValue(2);
            PopBuiltInOf(stores, VM_TYPE_VARIABLE, kTargetSelf, name);
            stores.PushValue(5).Ret(VM_TYPE_VARIABLE);
            outcomes[forms] =
                FastFormsOutcome(reads, notAnInstance) + FastFormsOutcome(stores, notAnInstance);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
    object.Clear();
    // Through other, an instance apart from self: self's x is left alone.
    Assembler throughOther;
    StepsBuiltIn(throughOther, kTargetOther);
    const std::vector<uint8_t> bytes = throughOther.Bytes();
    for (const bool forms : {false, true})
    {
        g_VM.fastForms = forms;
        CInstance* self = FreshVariables(true);
        CInstance* other = FreshVariables(true);
        BytecodeCode run(bytes);
        UnitValue result;
        VM_ExecCode(&run.code, self, other, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(result.real, 8.5);
        EXPECT_EQ(other->x, 8.5f);
        EXPECT_EQ(self->x, 0.0f);
    }
}

// Scripts of the call programs below, after fib and increment.
constexpr int kWeighScript = 2;     // argument0 - argument1 * argument2
constexpr int kSevenScript = 3;     // no arguments: 7
constexpr int kRelayScript = 4;     // 100 + fib(argument0), with the 100 under the call
constexpr int kCountDownScript = 5; // n = argument0; n < 1 ? 0 : countdown(n - 1) + n, n a local
constexpr int kLaterScript = 6;     // n = increment(argument0); n + argument0, n the last local
constexpr int kTextScript = 7;      // a string in the first local, 2 in the last; 1
constexpr int kPeekScript = 8;      // the second local set, then the first read before any store
constexpr int kSixScript = 9;       // 6 as an int32 entry
constexpr int kEchoScript = 10;     // argument0
constexpr int kSumScript = 11;      // argument0 + ... + argument4
constexpr int kHandOnScript = 12;   // echo(increment(argument0)): the return takes a call's answer
constexpr int kStrayScript = 13;    // an int32 entry returned as a whole value
constexpr int kBareScript = 14;     // a return of a whole value with nothing pushed
constexpr int kRawTextScript = 15;  // a string entry returned as a whole value
constexpr int32_t kLastLocal = kUserVariableBase + kLocals - 1;

Assembler ArgumentsScript(const char* name, int count)
{
    Assembler code;
    for (int k = 0; k < count; ++k)
        code.PushBuiltin(Variable_BuiltIn_Find((std::string(name) + std::to_string(k)).c_str()));
    return code;
}

std::vector<std::pair<const char*, Assembler>> CallScripts()
{
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    Assembler weigh = ArgumentsScript("argument", 3);
    weigh.Op(OP_MUL, V, V).Op(OP_SUB, V, V).Ret(V);
    Assembler seven;
    seven.PushValue(7).Ret(V);
    Assembler relay;
    relay.PushValue(100).PushBuiltin(Argument0()).Call(ScriptIndex(kFibScript), 1).Op(OP_ADD, V, V).Ret(V);
    Assembler countDown;
    countDown.PushBuiltin(Argument0()).PopV(V, kTargetLocal, kFirst);
    countDown.PushLocal(kFirst).PushShort(1).Set(kLess, VM_TYPE_INT32, V).Bf("recurse");
    countDown.PushValue(0).Ret(V).Label("recurse");
    countDown.PushLocal(kFirst)
        .PushShort(1)
        .Op(OP_SUB, VM_TYPE_INT32, V)
        .Call(ScriptIndex(kCountDownScript), 1);
    countDown.PushLocal(kFirst).Op(OP_ADD, V, V).Ret(V);
    Assembler later;
    later.PushBuiltin(Argument0()).Call(ScriptIndex(kIncrementScript), 1).PopV(V, kTargetLocal, kLastLocal);
    later.PushLocal(kLastLocal).PushBuiltin(Argument0()).Op(OP_ADD, V, V).Ret(V);
    Assembler text;
    text.PushS(1).Conv(VM_TYPE_STRING, V).PopV(V, kTargetLocal, kFirst);
    text.PushValue(2).PopV(V, kTargetLocal, kLastLocal).PushValue(1).Ret(V);
    Assembler peek;
    peek.PushValue(0).PopV(V, kTargetLocal, kSecond).PushLocal(kFirst).Ret(V);
    Assembler six;
    six.PushE(6).Ret(VM_TYPE_INT32);
    Assembler echo = ArgumentsScript("argument", 1);
    echo.Ret(V);
    Assembler sum = ArgumentsScript("argument", 5);
    for (int k = 1; k < 5; ++k)
        sum.Op(OP_ADD, V, V);
    sum.Ret(V);
    Assembler handOn = ArgumentsScript("argument", 1);
    handOn.Call(ScriptIndex(kIncrementScript), 1).Call(ScriptIndex(kEchoScript), 1).Ret(V);
    Assembler stray;
    stray.PushE(6).Ret(V);
    Assembler bare;
    bare.Ret(V);
    Assembler rawText;
    rawText.PushS(1).Ret(V);
    return {{"fib", FibScript()}, {"increment", IncrementScript()},
            {"weigh", weigh},     {"seven", seven},
            {"relay", relay},     {"countdown", countDown},
            {"later", later},     {"text", text},
            {"peek", peek},       {"six", six},
            {"echo", echo},       {"sum", sum},
            {"hand on", handOn},  {"stray", stray},
            {"bare", bare},       {"raw text", rawText}};
}

struct CallProgram
{
    const char* name;
    Writer write;
    double expected; // the result; a program that reports an error answers none
    bool reports;
    const char* report = nullptr; // a part of the report it makes, when that matters
};

// Script calls with no, one and several arguments, recursion (deep enough
// for the stack to grow under its levels), strings among the arguments given
// back at the return, locals made after a call returns, locals holding a
// string given back at each return and never seen by the next level that
// takes the same locals object, an error inside a callee, calls through a
// script index held in a local, and arguments or returns of entries that are
// not whole values (or of none).
const CallProgram kCallPrograms[] = {
    {"no arguments", [](Assembler& a) { a.Call(ScriptIndex(kSevenScript), 0); }, 7, false},
    {"one argument", [](Assembler& a) { a.PushValue(41).Call(ScriptIndex(kIncrementScript), 1); }, 42, false},
    {"three arguments in their order",
     [](Assembler& a) { a.PushValue(3).PushValue(5).PushValue(50).Call(ScriptIndex(kWeighScript), 3); }, 35,
     false},
    {"five arguments",
     [](Assembler& a)
     {
         for (int16_t k = 1; k <= 5; ++k)
             a.PushValue(k);
         a.Call(ScriptIndex(kSumScript), 5);
     },
     15, false},
    // Two 8-byte numbers fill a value's place, so that only that place's
    // tag tells the arguments from whole values.
    {"two numbers in place of the last of three arguments",
     [](Assembler& a) { a.PushD(1).PushD(2).PushValue(5).PushValue(50).Call(ScriptIndex(kWeighScript), 3); },
     0, true, "DoCall ::"},
    {"two numbers in place of the second of three arguments",
     [](Assembler& a) { a.PushValue(3).PushD(1).PushD(2).PushValue(50).Call(ScriptIndex(kWeighScript), 3); },
     0, true, "DoCall ::"},
    {"two numbers in place of the first of three arguments",
     [](Assembler& a) { a.PushValue(3).PushValue(5).PushD(1).PushD(2).Call(ScriptIndex(kWeighScript), 3); },
     0, true, "DoCall ::"},
    {"arguments that are calls themselves",
     [](Assembler& a)
     {
         a.PushValue(2).Call(ScriptIndex(kIncrementScript), 1);
         a.PushValue(1).Call(ScriptIndex(kIncrementScript), 1);
         a.Call(ScriptIndex(kSevenScript), 0).Call(ScriptIndex(kWeighScript), 3);
     },
     1, false},
    {"recursion", [](Assembler& a) { a.PushValue(20).Call(ScriptIndex(kFibScript), 1); }, 6765, false},
    {"recursion keeping each level's local",
     [](Assembler& a) { a.PushValue(30).Call(ScriptIndex(kCountDownScript), 1); }, 465, false},
    {"recursion deep enough to grow the stack under its levels",
     [](Assembler& a) { a.PushValue(300).Call(ScriptIndex(kCountDownScript), 1); }, 45150, false},
    {"a string argument after a number, given back at the return",
     [](Assembler& a) {
         a.PushS(1)
             .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
             .PushValue(4)
             .Call(ScriptIndex(kIncrementScript), 2);
     },
     5, false},
    {"a string argument before a number, given back at the return",
     [](Assembler& a)
     { a.PushValue(4).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(kSevenScript), 2); },
     7, false},
    {"locals first used after a call returns, at both levels",
     [](Assembler& a)
     {
         a.PushValue(5).Call(ScriptIndex(kLaterScript), 1).PopV(VM_TYPE_VARIABLE, kTargetLocal, kLastLocal);
         a.PushLocal(kLastLocal);
     },
     11, false},
    {"locals holding a string, given back at each return",
     [](Assembler& a)
     {
         a.Call(ScriptIndex(kTextScript), 0).Call(ScriptIndex(kTextScript), 0);
         a.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     },
     2, false},
    {"a local an earlier callee filled, read unset by the next",
     [](Assembler& a)
     {
         a.Call(ScriptIndex(kTextScript), 0).Call(ScriptIndex(kPeekScript), 0);
         a.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     },
     0, true},
    {"a call under entries of its caller",
     [](Assembler& a)
     {
         a.PushValue(10)
             .Call(ScriptIndex(kRelayScript), 1)
             .PushValue(1)
             .Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     },
     156, false},
    {"an error inside a callee two levels down",
     [](Assembler& a)
     {
         a.PushValue(5).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(kRelayScript), 1);
         a.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     },
     0, true},
    {"an int32 entry given back",
     [](Assembler& a)
     {
         a.Call(ScriptIndex(kSixScript), 0).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
         a.PushValue(1).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
     },
     7, false},
    {"a string given back through two levels, compared with its own",
     [](Assembler& a)
     {
         a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(kEchoScript), 1);
         a.Call(ScriptIndex(kEchoScript), 1).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
         a.Set(compare::kEqual, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Conv(VM_TYPE_BOOL, VM_TYPE_VARIABLE);
     },
     1, false},
    {"a script index held in a local",
     [](Assembler& a)
     {
         SetLocal(a, kSecond, kIncrementScript);
         a.PushValue(41).PushLocal(kSecond).Call(kFunctionIndexScriptExecute, 2);
     },
     42, false},
    {"a script index of no script held in a local",
     [](Assembler& a)
     {
         SetLocal(a, kSecond, 99);
         a.PushValue(41).PushLocal(kSecond).Call(kFunctionIndexScriptExecute, 2);
     },
     0, true},
    {"a callee returning what its own calls answered",
     [](Assembler& a) { a.PushValue(4).Call(ScriptIndex(kHandOnScript), 1); }, 5, false},
    {"a callee returning a number entry as a whole value",
     [](Assembler& a) { a.Call(ScriptIndex(kStrayScript), 0); }, 0, true, "DoRet ::"},
    {"fewer entries than the call's count",
     [](Assembler& a) { a.PushValue(3).PushValue(5).Call(ScriptIndex(kWeighScript), 3); }, 0, true,
     "DoCall ::"},
    {"a script number past the list", [](Assembler& a) { a.PushValue(1).Call(ScriptIndex(99), 1); }, 0, true,
     "Trying to execute non-existing script."},
    {"a callee returning with nothing on its stack, over its arguments",
     [](Assembler& a) { a.PushValue(3).Call(ScriptIndex(kBareScript), 1); }, 0, true, "DoRet ::"},
    {"a callee returning a string entry as a whole value",
     [](Assembler& a) { a.Call(ScriptIndex(kRawTextScript), 0); }, 0, true, "DoRet ::"},
    {"an int32 entry for an argument",
     [](Assembler& a) { a.PushE(4).Call(ScriptIndex(kIncrementScript), 1); }, 0, true, "DoCall ::"},
    {"a bool entry for an argument", [](Assembler& a) { a.PushB(1).Call(ScriptIndex(kIncrementScript), 1); },
     0, true, "DoCall ::"},
    {"a string entry for an argument", [](Assembler& a) { a.PushS(1).Call(ScriptIndex(kEchoScript), 1); }, 0,
     true, "DoCall ::"},
};

TEST_F(VMFastFormsTest, EveryCallEndsAlikeWithTheFastFormsOnOrOff)
{
    BytecodeScripts scripts(CallScripts(), kLocals);
    for (const CallProgram& program : kCallPrograms)
    {
        SCOPED_TRACE(program.name);
        Assembler code;
        program.write(code);
        code.Ret(VM_TYPE_VARIABLE);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            outcomes[forms] = FastFormsOutcome(code, FreshVariables(true));
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
        EXPECT_EQ(outcomes[1].find(" report  branches") == std::string::npos, program.reports) << outcomes[1];
        if (program.report != nullptr)
        {
            EXPECT_NE(outcomes[1].find(program.report), std::string::npos) << outcomes[1];
        }
        if (program.reports) continue;
        const std::vector<uint8_t> bytes = code.Bytes();
        BytecodeCode run(bytes);
        UnitValue result;
        VM_ExecCode(&run.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(result.real, program.expected);
        EXPECT_EQ(g_ArgumentCount, 0);
    }
}

// A call by index asks its slot for the script's code at each call, not
// when the caller's forms were made: a script whose code is swapped, or
// taken away, between two runs of the same code is seen by the next run's
// call, either way.
TEST_F(VMFastFormsTest, ACallRunsWhatItsScriptHoldsAtEachRun)
{
    BytecodeScripts scripts(CallScripts(), kLocals);
    Assembler caller;
    caller.PushValue(41).Call(ScriptIndex(kIncrementScript), 1).Ret(VM_TYPE_VARIABLE);
    const std::vector<uint8_t> bytes = caller.Bytes();
    CScript* script = Script_Data(kIncrementScript);
    CCode* const increment = script->code;
    const struct
    {
        const char* name;
        CCode* code;
        double expected;
    } runs[] = {
        {"the script as made", increment, 42},
        {"its code swapped for echo's", Script_Data(kEchoScript)->code, 41},
        {"its code taken away", nullptr, 0},
        {"its code given back", increment, 42},
    };
    for (const bool forms : {false, true})
    {
        g_VM.fastForms = forms;
        BytecodeCode run(bytes);
        for (const auto& each : runs)
        {
            SCOPED_TRACE(std::string(each.name) + (forms ? ", forms on" : ", forms off"));
            script->code = each.code;
            UnitValue result;
            VM_ExecCode(&run.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
            EXPECT_EQ(result.real, each.expected);
        }
        script->code = increment;
    }
}

// Swaps the code of the increment script's slot for echo's and back, so
// that the same call of that slot runs other code at its next pass.
void FastForms_SwapIncrement(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    static CCode* swapped = nullptr;
    CScript* increment = Script_Data(kIncrementScript);
    CCode* echo = Script_Data(kEchoScript)->code;
    if (swapped == nullptr)
    {
        swapped = increment->code;
        increment->code = echo;
    }
    else
    {
        increment->code = swapped;
        swapped = nullptr;
    }
    result.SetReal(0);
}

// Random loops and branches whose statements store, add or drop the answers
// of script calls by index, among the forms of their arguments and of the
// code around them: locals, constants and calls for arguments, the locals
// numbers or a text, a slot that holds no script, and a built-in between
// calls that swaps a slot's code.
Assembler RandomScriptCalls(std::mt19937& random)
{
    using S = Source;
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int32_t kData = 5, counter = kData;
    const auto local = [&] { return S::Local(pick(0, kData - 1)); };
    // Recursive scripts take a small constant or the loop's counter.
    const auto small = [&]
    { return pick(0, 1) == 0 ? S::Int(static_cast<int16_t>(pick(0, 6))) : S::Local(counter); };
    const auto argument = [&]
    {
        switch (pick(0, 3))
        {
        case 0:
            return S::Int(static_cast<int16_t>(pick(-3, 9)));
        case 1:
            return S::Call(ScriptIndex(kSevenScript), {});
        default:
            return local();
        }
    };
    const auto call = [&]() -> Expr
    {
        switch (pick(0, 19))
        {
        case 0:
            return S::Call(ScriptIndex(kFibScript), {small()});
        case 1:
            return S::Call(ScriptIndex(kCountDownScript), {small()});
        case 2:
            return S::Call(ScriptIndex(kRelayScript), {small()});
        case 3:
            return S::Call(ScriptIndex(kWeighScript), {argument(), argument(), argument()});
        case 4:
            return S::Call(ScriptIndex(kSumScript),
                           {argument(), argument(), argument(), argument(), argument()});
        case 5:
            return S::Call(ScriptIndex(kSixScript), {});
        case 6:
            return S::Call(ScriptIndex(kLaterScript), {argument()});
        case 7:
            return S::Call(ScriptIndex(99), {argument()});
        case 8:
            return S::Call(ScriptIndex(kEchoScript), {argument()});
        default:
            return S::Call(ScriptIndex(kIncrementScript), {argument()});
        }
    };
    S s;
    s.SetLocal(counter, S::Int(0));
    for (int32_t slot = 0; slot < kData; ++slot)
        s.SetLocal(slot, pick(0, 11) == 0 ? S::Whole(S::Text(1)) : S::Int(static_cast<int16_t>(pick(-3, 6))));
    const auto statement = [&]
    {
        const int32_t into = pick(0, kData - 1);
        switch (pick(0, 4))
        {
        case 0:
            s.Discard(call());
            break;
        case 1:
            s.AddToLocal(into, call());
            break;
        case 2:
            s.Discard(S::Call(BuiltInIndex("test_swap_increment", FastForms_SwapIncrement), {}));
            break;
        default:
            s.SetLocal(into, call());
        }
    };
    const int statements = pick(1, 5);
    for (int k = 0; k < statements; ++k)
    {
        switch (pick(0, 2))
        {
        case 0:
            s.For(counter, S::Int(0), S::Int(static_cast<int16_t>(pick(1, 6))),
                  [&](Assembler&)
                  {
                      statement();
                      statement();
                  });
            break;
        case 1:
            s.If(S::Compare(compare::kLess, local(), local()), [&](Assembler&) { statement(); });
            break;
        default:
            statement();
        }
    }
    s.Return(local());
    return s.code();
}

// The call handler opens every level of a traced run: each random program,
// run at the bottom and as a called script, ends as it does, whichever way
// its calls are taken, forms on or off.
TEST_F(VMFastFormsTest, RandomScriptCallsEndAsTheCallHandlerEndsThem)
{
    std::mt19937 random(32);
    for (int program = 0; program < 300; ++program)
    {
        SCOPED_TRACE(program);
        const Assembler code = RandomScriptCalls(random);
        std::vector<std::pair<const char*, Assembler>> called = CallScripts();
        const auto randomScript = static_cast<int32_t>(called.size());
        called.emplace_back("random calls", code);
        BytecodeScripts scripts(called, kLocals);
        CCode* const increment = Script_Data(kIncrementScript)->code;
        // for (i = 0; i < 3; i += 1) last = random_calls(); return last;
        Source caller;
        caller.For(1, Source::Int(0), Source::Int(3),
                   [&](Assembler&) { caller.SetLocal(0, Source::Call(ScriptIndex(randomScript), {})); });
        caller.Return(Source::Local(0));
        const Assembler calling = caller.code();
        for (const Assembler* run : {&code, &calling})
        {
            std::string outcomes[4];
            for (int way = 0; way < 4; ++way)
            {
                g_VM.fastForms = (way & 1) != 0;
                ConsoleCapture log(g_RunnerLog);
                g_RunnerOptions.trace = (way & 2) != 0;
                outcomes[way] = FastFormsOutcome(*run, FreshVariables(true));
                g_RunnerOptions.trace = false;
                // Each run starts from the scripts as made.
                if (Script_Data(kIncrementScript)->code != increment)
                {
                    UnitValue unused;
                    FastForms_SwapIncrement(unused, nullptr, nullptr, 0, nullptr);
                }
                EXPECT_EQ(g_VM.nesting, 0);
                EXPECT_EQ(g_ArgumentCount, 0);
            }
            for (int way = 1; way < 4; ++way)
                EXPECT_EQ(outcomes[0], outcomes[way]) << way;
        }
    }
}

// The built-ins the calls below make, besides test_difference.
void FastForms_Seven(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(7);
}

void FastForms_EndRun(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    VM_StopRun(g_VM.currentFrame);
}

// Stands for the debugger writing a breakpoint word into the code: every
// table of fast forms is out of date after it.
void FastForms_EditCode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    VM_CountCodeEdit();
    result.SetReal(args[0].real);
}

// Answers its argument less one, and while that is above 2 moves the run
// back to its own call, which then takes the answer for its argument.
void FastForms_CountDownHere(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(args[0].real - 1);
    VMFrame* frame = g_VM.currentFrame;
    if (result.real > 2) frame->pc = frame->current;
}

// for (i = 0; i < limit; i += 1) sum += call; return sum;
Assembler SumOfCalls(int16_t limit, const Expr& call)
{
    constexpr int32_t sum = 0, i = 1;
    Source s;
    s.SetLocal(sum, Source::Int(0));
    s.For(i, Source::Int(0), Source::Int(limit), [&](Assembler&) { s.AddToLocal(sum, call); });
    s.Return(Source::Local(sum));
    return s.code();
}

// Runs a loop of 3000 passes of its own, whose branches count with its
// caller's, and answers the passes.
void FastForms_NestedLoop(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    static const std::vector<uint8_t> loop = SumOfCalls(3000, Source::Int(1)).Bytes();
    BytecodeCode code(loop);
    UnitValue passes;
    VM_ExecCode(&code.code, nullptr, nullptr, &passes, nullptr, 0, nullptr, 0, nullptr);
    result.SetReal(passes.real);
}

// Runs `bytes` as code of a built-in's own, and answers 1 as that run ends.
void RunNestedThenAnswerOne(const std::vector<uint8_t>& bytes, ScriptValue& result)
{
    BytecodeCode code(bytes);
    UnitValue ignored;
    VM_ExecCode(&code.code, nullptr, nullptr, &ignored, nullptr, 0, nullptr, 0, nullptr);
    result.SetReal(1);
}

// Runs code of its own whose first call ends that run, not the caller's.
void FastForms_NestedRunEnded(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    static const std::vector<uint8_t> ended =
        SumOfCalls(3, Source::Call(BuiltInIndex("test_end_run", FastForms_EndRun), {Source::Int(1)})).Bytes();
    RunNestedThenAnswerOne(ended, result);
}

// Runs code of its own whose calls edit the code, the caller's too.
void FastForms_NestedRunEditing(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    static const std::vector<uint8_t> editing =
        SumOfCalls(3, Source::Call(BuiltInIndex("test_edit_code", FastForms_EditCode), {Source::Local(1)}))
            .Bytes();
    RunNestedThenAnswerOne(editing, result);
}

// The references the holders of the text arguments have while the
// built-in runs, summed: each copy handed over counts one.
void FastForms_TextReferences(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    int32_t references = 0;
    for (int k = 0; k < argc; ++k)
        if (args[k].Kind() == VALUE_KIND_STRING) references += args[k].str->refCount;
    result.SetReal(references);
}

// The two arguments' kind words as the digits of a number, the first the
// tens, and 100 more when either carries the owned mark: a copy handed
// over must be the value's own kind, marks and all, and never own.
void FastForms_KindWords(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const bool owns = ((args[0].flags | args[1].flags) & VALUE_FLAG_OWNED) != 0;
    result.SetReal(10.0 * args[0].kind + args[1].kind + (owns ? 100 : 0));
}

// Answers its argument as it is: a text in the argument's own holder.
void FastForms_Same(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result = args[0];
}

struct BuiltInCallProgram
{
    const char* name;
    Assembler (*write)();
    double expected; // the result; a program that reports an error answers none
    bool reports;
};

// Its three arguments read as the digits of a number, the first the
// hundreds: any argument out of its place changes the answer.
void FastForms_Digits(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(100 * args[0].real + 10 * args[1].real + args[2].real);
}

// The slots of CountAnswersOfA's locals.
constexpr int32_t kAnswersCount = 0, kAnswersIndex = 1, kAnswersText = 2;

// var t = "a"; for (i = 0; i < 5; i += 1) if (answer == "a") count += 1;
// return count; with t, i and count in the slots above.
Assembler CountAnswersOfA(const Expr& answer)
{
    Source s;
    s.SetLocal(kAnswersText, Source::Text(1));
    s.SetLocal(kAnswersCount, Source::Int(0));
    s.For(kAnswersIndex, Source::Int(0), Source::Int(5),
          [&](Assembler&)
          {
              s.If(Source::Compare(compare::kEqual, answer, Source::Text(1)),
                   [&](Assembler&) { s.AddToLocal(kAnswersCount, Source::Int(1)); });
          });
    s.Return(Source::Local(kAnswersCount));
    return s.code();
}

// count += 1 for each i in 0..4 where string_copy(t, i, 1) == "a", t = "a":
// i = 0 and i = 1 both copy the text's first character.
Assembler CopiesOfAText(const Expr& length)
{
    const int32_t copy = BuiltInIndex("test_copy", F_StringCopy);
    return CountAnswersOfA(
        Source::Call(copy, {Source::Local(kAnswersText), Source::Local(kAnswersIndex), length}));
}

// Built-ins called from loops as a compiler writes them, with numbers, no
// arguments and texts, answering a number or a text that is compared; a
// built-in that runs code of its own (whose branches pump the window), one
// that ends the run, a bad argument, an index past the table, arguments on
// a 4-byte boundary and an argument that is no whole value.
const BuiltInCallProgram kBuiltInCallPrograms[] = {
    {"a number answer in a counted loop",
     []
     {
         const int32_t difference = BuiltInIndex("test_subtract", FastForms_Difference);
         return SumOfCalls(300, Source::Call(difference, {Source::Local(1), Source::Int(1)}));
     },
     44550, false},
    {"no arguments",
     [] { return SumOfCalls(300, Source::Call(BuiltInIndex("test_seven", FastForms_Seven), {})); }, 2100,
     false},
    {"a text answer compared with a text",
     []
     {
         // count += 1 for each i in 0..4 where string_char_at("a", i) == "a"
         const int32_t charAt = BuiltInIndex("test_char_at", F_StringCharAt);
         return CountAnswersOfA(Source::Call(charAt, {Source::Text(1), Source::Local(kAnswersIndex)}));
     },
     2, false}, // an index below 1 reads the first character
    {"a built-in running code of its own",
     []
     {
         return SumOfCalls(
             3, Source::Call(BuiltInIndex("test_nested_loop", FastForms_NestedLoop), {Source::Int(1)}));
     },
     9000, false},
    {"a built-in that ends the run",
     [] {
         return SumOfCalls(3, Source::Call(BuiltInIndex("test_end_run", FastForms_EndRun), {Source::Int(1)}));
     },
     0, false},
    {"a bad argument",
     [] { return SumOfCalls(3, Source::Call(BuiltInIndex("test_chr", F_Chr), {Source::Text(1)})); }, 0, true},
    {"a built-in that edits the code",
     []
     {
         return SumOfCalls(
             300, Source::Call(BuiltInIndex("test_edit_code", FastForms_EditCode), {Source::Local(1)}));
     },
     44850, false},
    {"a built-in that moves the run back to its call",
     []
     {
         return SumOfCalls(3, Source::Call(BuiltInIndex("test_count_down_here", FastForms_CountDownHere),
                                           {Source::Int(6)}));
     },
     6, false},
    {"a built-in that throws",
     [] { return SumOfCalls(3, Source::Call(BuiltInIndex("@@throw@@", F_JS_Throw), {Source::Int(5)})); }, 0,
     true},
    {"locals as every argument, the last pushed first",
     []
     {
         const int32_t difference = BuiltInIndex("test_subtract", FastForms_Difference);
         return SumOfCalls(300, Source::Call(difference, {Source::Local(1), Source::Local(0)}));
     },
     299, false}, // sum += i - sum
    {"a text local as an argument",
     []
     {
         // var t = "a"; for (i = 0; i < 5; i += 1) if (string_char_at(t, i) == "a") count += 1;
         const int32_t charAt = BuiltInIndex("test_char_at", F_StringCharAt);
         return CountAnswersOfA(
             Source::Call(charAt, {Source::Local(kAnswersText), Source::Local(kAnswersIndex)}));
     },
     2, false},
    {"a text local handed over twice, a reference for each copy given back after",
     []
     {
         // var t = "a" + "a"; for (i = 0; i < 3; i += 1) sum += references(t, t); return sum;
         // Both arguments share the local's holder, which each call sees
         // with three references, the local's and one per copy (6 a call):
         // a copy that took none, or a release that gave none back,
         // changes the sum.
         constexpr int32_t sum = 0, i = 1, text = 2;
         const int32_t references = BuiltInIndex("test_text_references", FastForms_TextReferences);
         Source s;
         s.SetLocal(text,
                    Source::Binary(OP_ADD, Source::Whole(Source::Text(1)), Source::Whole(Source::Text(1))));
         s.SetLocal(sum, Source::Int(0));
         s.For(i, Source::Int(0), Source::Int(3),
               [&](Assembler&) {
                   s.AddToLocal(sum, Source::Call(references, {Source::Local(text), Source::Local(text)}));
               });
         s.Return(Source::Local(sum));
         return s.code();
     },
     18, false},
    {"a text local and a real local handed over as the values they are",
     []
     {
         // var t = "a"; for (i = 0; i < 4; i += 1) count += kinds(t, i); return count;
         const int32_t kinds = BuiltInIndex("test_kind_words", FastForms_KindWords);
         Source s;
         s.SetLocal(kAnswersText, Source::Text(1));
         s.SetLocal(kAnswersCount, Source::Int(0));
         s.For(kAnswersIndex, Source::Int(0), Source::Int(4),
               [&](Assembler&)
               {
                   s.AddToLocal(kAnswersCount, Source::Call(kinds, {Source::Local(kAnswersText),
                                                                    Source::Local(kAnswersIndex)}));
               });
         s.Return(Source::Local(kAnswersCount));
         return s.code();
     },
     40, false}, // a text (1) then a real (0) each time
    {"text answers stored into locals over an array, a number, and shared and sole texts",
     []
     {
         // u[0] = 5; var n = 3; var t = "a" + "a";
         // for (i = 0; i < 3; i += 1) { u = same(t); n = same(u); sum += references(u, n);
         //     t = string_char_at(t, 1); } return sum;
         // The first stores go over the array and the number; then u's
         // holder ("aa") is shared with n, and n's is n's alone. Each pass
         // the references see t, u, n and the two copies (5 each), and
         // after the first the table that keeps one-character texts too
         // (6 each): a store that kept or dropped one reference too many
         // changes the sum.
         constexpr int32_t sum = 0, i = 1, t = 2, u = 3, n = 4;
         const int32_t same = BuiltInIndex("test_same", FastForms_Same);
         const int32_t references = BuiltInIndex("test_text_references", FastForms_TextReferences);
         const int32_t charAt = BuiltInIndex("test_char_at", F_StringCharAt);
         Source s;
         s.SetElement(u, Source::Int(0), Source::Int(5));
         s.SetLocal(n, Source::Int(3));
         s.SetLocal(t,
                    Source::Binary(OP_ADD, Source::Whole(Source::Text(1)), Source::Whole(Source::Text(1))));
         s.SetLocal(sum, Source::Int(0));
         s.For(i, Source::Int(0), Source::Int(3),
               [&](Assembler&)
               {
                   s.SetLocal(u, Source::Call(same, {Source::Local(t)}));
                   s.SetLocal(n, Source::Call(same, {Source::Local(u)}));
                   s.AddToLocal(sum, Source::Call(references, {Source::Local(u), Source::Local(n)}));
                   s.SetLocal(t, Source::Call(charAt, {Source::Local(t), Source::Int(1)}));
               });
         s.Return(Source::Local(sum));
         return s.code();
     },
     34, false},
    {"three arguments from locals and a constant, in their order",
     []
     {
         const int32_t digits = BuiltInIndex("test_digits", FastForms_Digits);
         return SumOfCalls(10, Source::Call(digits, {Source::Int(3), Source::Local(1), Source::Local(0)}));
     },
     // sum += 300 + 10 * i + sum for i = 0..9
     317030, false},
    {"constants alone, in code that names no local",
     []
     {
         Source s;
         s.Return(Source::Call(BuiltInIndex("test_digits", FastForms_Digits),
                               {Source::Int(1), Source::Int(2), Source::Int(3)}));
         return s.code();
     },
     123, false},
    {"a text local, a counter and a constant length", [] { return CopiesOfAText(Source::Int(1)); }, 2, false},
    {"a text local, a counter and a negative constant length", [] { return CopiesOfAText(Source::Int(-1)); },
     0, false},
    {"a constant that is no number for a number argument",
     []
     {
         const int32_t copy = BuiltInIndex("test_copy", F_StringCopy);
         return SumOfCalls(
             3, Source::Call(BuiltInIndex("test_chr", F_Chr),
                             {Source::Call(copy, {Source::Int(7), Source::Local(1), Source::Int(1)})}));
     },
     0, true},
    {"a local as the argument of a built-in that throws",
     [] { return SumOfCalls(3, Source::Call(BuiltInIndex("@@throw@@", F_JS_Throw), {Source::Local(1)})); }, 0,
     true},
    {"a local as the argument of a built-in that ends the run",
     [] {
         return SumOfCalls(3,
                           Source::Call(BuiltInIndex("test_end_run", FastForms_EndRun), {Source::Local(0)}));
     },
     0, false},
    {"an index past the table",
     [] { return SumOfCalls(3, Source::Call(kFunctionIndexScriptBase - 1, {Source::Int(1)})); }, 0, false},
    {"arguments on a 4-byte boundary",
     []
     {
         Assembler a;
         a.PushE(1).PushValue(9).PushValue(4).Call(BuiltInIndex("test_subtract", FastForms_Difference), 2);
         return a.Ret(VM_TYPE_VARIABLE);
     },
     -5, false},
    {"an argument that is no whole value",
     []
     {
         Assembler a;
         a.PushE(9).PushValue(4).Call(BuiltInIndex("test_subtract", FastForms_Difference), 2);
         return a.Ret(VM_TYPE_VARIABLE);
     },
     0, true},
};

TEST_F(VMFastFormsTest, EveryBuiltInCallEndsAlikeWithTheFastFormsOnOrOff)
{
    for (const BuiltInCallProgram& program : kBuiltInCallPrograms)
    {
        SCOPED_TRACE(program.name);
        const Assembler code = program.write();
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            outcomes[forms] = FastFormsOutcome(code, FreshVariables(true));
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
        EXPECT_EQ(outcomes[1].find(" report  branches") == std::string::npos, program.reports) << outcomes[1];
        if (program.reports) continue;
        UnitValue result = RunCode(code);
        EXPECT_EQ(result.real, program.expected) << outcomes[1];
    }
}

// A call by index is a form of its kind, the index or the script's number
// decoded once: a built-in's, or a bytecode script's; script_execute, an
// extension function, a function object and a call whose operand the code
// cuts short go the plain way. A return of a whole value is a form; any
// other return and exit are not.
TEST_F(VMFastFormsTest, CallsAndReturnsAreFormsOfTheirKind)
{
    const int32_t builtIn = BuiltInIndex("test_subtract", FastForms_Difference);
    struct Case
    {
        const char* name;
        Assembler code;
        VMJoinedShape shape;
        int32_t argument; // the index or the script's number a call's form decodes
    };
    const Case cases[] = {
        {"a built-in", Assembler{}.Call(builtIn, 2), VMJoinedShape::kBuiltInCall, builtIn},
        {"the first script", Assembler{}.Call(ScriptIndex(0), 1), VMJoinedShape::kScriptCall, 0},
        {"the last script before script_execute", Assembler{}.Call(kFunctionIndexScriptExecute - 1, 0),
         VMJoinedShape::kScriptCall, kFunctionIndexScriptExecute - 1 - kFunctionIndexScriptBase},
        {"script_execute", Assembler{}.Call(kFunctionIndexScriptExecute, 2), VMJoinedShape::kNone, 0},
        {"an extension function", Assembler{}.Call(kFunctionIndexScriptExecute + 1, 1), VMJoinedShape::kNone,
         0},
        {"a function object", Assembler{}.CallV(1), VMJoinedShape::kNone, 0},
        {"a script's call cut short by the code's end",
         Assembler{}.Word(SingleTypeWord(OP_CALL, VM_TYPE_INT32, 1) | kVMOperandFollows),
         VMJoinedShape::kNone, 0},
        {"a return of a whole value", Assembler{}.Ret(VM_TYPE_VARIABLE), VMJoinedShape::kValueReturn, 0},
        {"a return of an int32", Assembler{}.Ret(VM_TYPE_INT32), VMJoinedShape::kNone, 0},
        {"a return of nothing", Assembler{}.Ret(VM_TYPE_IMMEDIATE), VMJoinedShape::kNone, 0},
        {"exit", Assembler{}.Exit(), VMJoinedShape::kNone, 0},
    };
    for (const Case& kase : cases)
    {
        SCOPED_TRACE(kase.name);
        const std::vector<uint8_t> bytes = kase.code.Bytes();
        const std::vector<VMJoinedStep> steps =
            VM_FindJoinedSteps(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps[0].shape, kase.shape);
        if (kase.shape == VMJoinedShape::kNone || kase.shape == VMJoinedShape::kValueReturn) continue;
        EXPECT_EQ(steps[0].argument, kase.argument);
        EXPECT_EQ(steps[0].next, 8);
    }
}

TEST_F(VMFastFormsTest, ABuiltInTakesItsArgumentsFromLocalsWhenOnlyLocalsArePushed)
{
    const struct
    {
        const char* name;
        Expr (*call)(int32_t index);
        int calls; // of the built-in, taking its locals
    } kCases[] = {
        {"one local", [](int32_t f) { return Source::Call(f, {Source::Local(0)}); }, 1},
        {"two locals",
         [](int32_t f) {
             return Source::Call(f, {Source::Local(0), Source::Local(1)});
         },
         1},
        {"three locals",
         [](int32_t f) {
             return Source::Call(f, {Source::Local(0), Source::Local(1), Source::Local(2)});
         },
         1},
        {"a local and a constant",
         [](int32_t f) {
             return Source::Call(f, {Source::Local(0), Source::Int(1)});
         },
         1},
        {"a constant and a local",
         [](int32_t f) {
             return Source::Call(f, {Source::Int(1), Source::Local(0)});
         },
         1},
        {"a constant alone", [](int32_t f) { return Source::Call(f, {Source::Int(1)}); }, 0},
        {"a constant past 16 bits",
         [](int32_t f) {
             return Source::Call(f, {Source::Local(0), Source::Big(100000)});
         },
         1},
        {"four locals",
         [](int32_t f) {
             return Source::Call(f, {Source::Local(0), Source::Local(1), Source::Local(2), Source::Local(3)});
         },
         0},
        {"a text constant",
         [](int32_t f) {
             return Source::Call(f, {Source::Local(0), Source::Text(1)});
         },
         0},
        {"a sum of locals",
         [](int32_t f) {
             return Source::Call(
                 f, {Source::Local(0), Source::Binary(OP_ADD, Source::Local(1), Source::Int(1))});
         },
         0},
    };
    const int32_t difference = BuiltInIndex("test_subtract", FastForms_Difference);
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.name);
        Source s;
        s.Return(test.call(difference));
        EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kLocalsBuiltInCall), test.calls);
    }
}

// A number built-in that answers -1000 for an argument of any other kind,
// so that no answer depends on where a text or an array lies: of two
// arguments their difference, of one FastForms_CountDownHere's answer.
void FastForms_NumbersOnly(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args)
{
    for (int k = 0; k < argc; ++k)
        if (args[k].Kind() != VALUE_KIND_REAL) return result.SetReal(-1000);
    if (argc == 2) return FastForms_Difference(result, self, other, argc, args);
    FastForms_CountDownHere(result, self, other, argc, args);
}

constexpr int32_t kRandomCallsLocals = 6;

// Random statements that store built-ins' answers on one or two locals into
// locals, alone or in short loops; the locals hold numbers, texts, arrays or
// nothing. Run at the bottom and as a called script, whose locals go back to
// the pool each time with every slot clear.
Assembler RandomLocalsCalls(std::mt19937& random)
{
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    const struct
    {
        int32_t index;
        int argc;
    } kFunctions[] = {
        {BuiltInIndex("test_numbers_only", FastForms_NumbersOnly), 1},
        {BuiltInIndex("test_numbers_only", FastForms_NumbersOnly), 2},
        {BuiltInIndex("test_chr", F_Chr), 1},
        {BuiltInIndex("test_upper", F_StringUpper), 1},
        {BuiltInIndex("test_length", F_StringLength), 1},
        {BuiltInIndex("test_repeat", F_StringRepeat), 2},
        {BuiltInIndex("test_char_at", F_StringCharAt), 2},
    };
    constexpr int32_t kCalledLocals = kRandomCallsLocals - 1, counter = kCalledLocals;
    Source s;
    for (int32_t slot = 0; slot < kCalledLocals; ++slot)
    {
        switch (pick(0, 9))
        {
        case 0:
            s.SetElement(slot, Source::Int(0), Source::Int(2));
            break;
        case 1:
            break; // never set
        case 2:
            s.SetLocal(
                slot, Source::Binary(OP_ADD, Source::Whole(Source::Text(1)), Source::Whole(Source::Text(1))));
            break;
        case 3:
        case 4:
            s.SetLocal(slot, Source::Whole(Source::Text(1)));
            break;
        case 5:
            s.SetLocal(slot, Source::Real(pick(-3, 6) + 0.5));
            break;
        default:
            s.SetLocal(slot, Source::Int(static_cast<int16_t>(pick(-3, 6))));
        }
    }
    const int statements = pick(1, 6);
    for (int k = 0; k < statements; ++k)
    {
        const auto& f = kFunctions[pick(0, static_cast<int>(std::size(kFunctions)) - 1)];
        const Expr first = Source::Local(pick(0, kCalledLocals - 1));
        const Expr call = f.argc == 1
                              ? Source::Call(f.index, {first})
                              : Source::Call(f.index, {first, Source::Local(pick(0, kCalledLocals - 1))});
        const int32_t into = pick(0, kCalledLocals - 1);
        if (pick(0, 2) == 0)
            s.For(counter, Source::Int(0), Source::Int(static_cast<int16_t>(pick(1, 6))),
                  [&](Assembler&) { s.SetLocal(into, call); });
        else
            s.SetLocal(into, call);
    }
    s.Return(Source::Local(pick(0, kCalledLocals - 1)));
    return s.code();
}

TEST_F(VMFastFormsTest, RandomBuiltInCallsOnLocalsEndAlikeWithTheFastFormsOnOrOff)
{
    std::mt19937 random(103);
    int taken = 0;
    for (int program = 0; program < 400; ++program)
    {
        SCOPED_TRACE(program);
        const Assembler code = RandomLocalsCalls(random);
        taken += ShapesIn(code, VMJoinedShape::kLocalsBuiltInCall);
        // The loop's counter is the script's last local: its written bound is its count.
        BytecodeScripts scripts({{"random calls", code}}, kRandomCallsLocals);
        // for (i = 0; i < 3; i += 1) last = random_calls(); return last;
        Source caller;
        caller.For(1, Source::Int(0), Source::Int(3),
                   [&](Assembler&) { caller.SetLocal(0, Source::Call(ScriptIndex(0), {})); });
        caller.Return(Source::Local(0));
        const Assembler called = caller.code();
        for (const Assembler* run : {&code, &called})
        {
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                outcomes[forms] = FastFormsOutcome(*run, FreshVariables(true));
                ObjectPool_ForEachPooled(
                    [](const ZxObjectBase* pooled)
                    {
                        for (int32_t k = 0; k < pooled->slotCapacity; ++k)
                            ASSERT_EQ(pooled->slots[k].kind, VALUE_KIND_UNSET) << k;
                    });
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
        }
    }
    // Most programs hand some built-in its locals in one step.
    EXPECT_GT(taken, 400);
}

TEST_F(VMFastFormsTest, ANumberOperandOnTheRightIsTakenWithItsUse)
{
    // `left mod y`, `left / 4`, `left * 0.5`, `left > y` and `r <= 1.5`:
    // a local's, an int32's and a double's push each joins the instruction
    // that takes it, whatever left the entry under it.
    const Assembler code = OperandUse(Source::Real(7.25), Source::Int(3));
    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kOperandStep), 3);
    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kOperandTest), 2);
}

TEST_F(VMFastFormsTest, AVariableTakesTheConstantsItsArithmeticAllowsInOneStep)
{
    // y = x op constant: only mod by 0 and div by 0 or -1 are left to the
    // handler (its report, its care of the quotient's overflow).
    const struct
    {
        uint32_t opcode;
        int16_t constant;
        bool joined;
    } kCases[] = {
        {OP_ADD, -1, true}, {OP_SUB, -1, true}, {OP_MUL, 0, true},  {OP_DIV, 0, true},  {OP_MOD, -1, true},
        {OP_MOD, 0, false}, {OP_REM, 2, true},  {OP_REM, -2, true}, {OP_REM, 0, false}, {OP_REM, -1, false},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(std::to_string(kase.opcode) + " by " + std::to_string(kase.constant));
        Source s;
        s.SetLocal(1, Source::Binary(kase.opcode, Source::Local(0), Source::Int(kase.constant)));
        const std::vector<VMJoinedStep> steps = FormsOf(s.code());
        EXPECT_EQ(steps[0].shape == VMJoinedShape::kVariableConstant, kase.joined);
    }
}

TEST_F(VMFastFormsTest, TheTableKeepsTheLengthOfTheWordAtEachPosition)
{
    // Operands of every width, and a form (the constant test) whose entry
    // must still give its first instruction's own length.
    Assembler code;
    code.PushD(2.5).PushL(7).PushI(70000).PushE(3).PushS(1).PushLocal(kFirst);
    code.PushShort(4).Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("end").Label("end");
    const std::vector<uint8_t> bytes = code.Bytes();
    const std::vector<VMJoinedStep> steps =
        VM_FindJoinedSteps(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(steps.size(), bytes.size() / 4);
    for (size_t at = 0; at < bytes.size(); at += 4)
    {
        SCOPED_TRACE(at);
        EXPECT_EQ(steps[at / 4].length, VM_InstructionSize(VM_Read<uint32_t>(bytes.data() + at)));
    }
}

TEST_F(VMFastFormsTest, AColumnIsCheckedAddedAndUsedInOneStep)
{
    // a[1, j] stored and read twice: each access's column pushed from its
    // local, converted, checked and added to its row in the access's step.
    int accesses = 0;
    for (const VMJoinedStep& step : FormsOf(ElementByColumn(Source::Int(2))))
        accesses += step.shape == VMJoinedShape::kRowElementAccess && step.operand == VMJoinedOperand::kLocal;
    EXPECT_EQ(accesses, 3);
}

TEST_F(VMFastFormsTest, ARowIsCheckedAndScaledInOneStep)
{
    // Each access's row, from its local or computed on the stack, converted,
    // checked and scaled by the row length in one step.
    const struct
    {
        const char* name;
        Assembler code;
        VMJoinedOperand operand;
    } kCases[] = {
        {"a local row", ElementByRow(Source::Int(2)), VMJoinedOperand::kLocal},
        {"a computed row", ElementByComputedRow(Source::Int(2)), VMJoinedOperand::kConstant},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        int rows = 0;
        for (const VMJoinedStep& step : FormsOf(kase.code))
            rows += step.shape == VMJoinedShape::kRowIndex && step.operand == kase.operand &&
                    step.constant == 32000;
        EXPECT_EQ(rows, 3);
    }
}

TEST_F(VMFastFormsTest, AnElementsIndexIsWorkedOutWithItsAccessInOneStep)
{
    // From the push of the instance code on: each access's index a local,
    // the local with a constant added or taken away, or a constant that
    // passes the check; a constant past the row, or a column or a row with
    // its offset, keeps the forms that start at the index.
    const struct
    {
        const char* name;
        Assembler code;
        VMJoinedShape shape;
        std::vector<int16_t> offsets; // each form's, in the code's order
    } kCases[] = {
        // The returned sum of elements an expression from its first one on.
        {"a local and offsets",
         ElementByOffsetIndex(Source::Int(1)),
         VMJoinedShape::kLocalElementAccess,
         {1, 1, -1, 1, 1, 1}},
        {"a local alone", ElementByIndex(Source::Int(1)), VMJoinedShape::kLocalElementAccess, {0, 0, 0, 0}},
        {"a constant", ElementByConstant(Source::Int(2)), VMJoinedShape::kConstantElementAccess, {2, 2, 0}},
        {"a constant at the row length",
         ElementByConstant(Source::Big(32000)),
         VMJoinedShape::kConstantElementAccess,
         {0}},
        {"a row and a column and offsets",
         ElementByOffsetCell(Source::Int(1), Source::Int(1)),
         VMJoinedShape::kLocalElementAccess,
         {}},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        std::vector<int16_t> offsets;
        for (const VMJoinedStep& step : FormsOf(kase.code))
            if (step.shape == kase.shape) offsets.push_back(step.offset);
        EXPECT_EQ(offsets, kase.offsets);
    }
}

TEST_F(VMFastFormsTest, TwoElementsAreComparedAndBranchedOnInOneStep)
{
    // Found where the left element's index is a local's, the right one's a
    // local's or a constant; a constant on the left, a local on the right
    // or a comparison whose bool is kept keep the separate forms.
    using S = Source;
    const Expr i = S::Local(1);
    const Expr element = S::Element(0, i);
    const struct
    {
        const char* name;
        Assembler code;
        int compares;
    } kCases[] = {
        {"a local's and an offset's",
         Branched(S::Compare(compare::kLess, element, S::Element(0, S::Binary(OP_ADD, i, S::Int(1))))), 1},
        {"a local's and a constant's",
         Branched(S::Compare(compare::kEqual, element, S::Element(0, S::Int(2)))), 1},
        {"a constant's and a local's",
         Branched(S::Compare(compare::kLess, S::Element(0, S::Int(2)), element)), 0},
        {"an element and a local", Branched(S::Compare(compare::kLess, element, S::Local(2))), 0},
        {"a comparison kept",
         Source().Return(S::Compare(compare::kLess, element, S::Element(0, S::Int(2)))).code(), 0},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const int compares = ShapesIn(kase.code, VMJoinedShape::kElementCompare);
        EXPECT_EQ(compares, kase.compares);
    }
}

TEST_F(VMFastFormsTest, AnElementStoredIntoALocalIsStoredInOneStep)
{
    // An element by a local's index stored into a local at once; one whose
    // value is computed on, or stored by a constant index, keeps its push.
    EXPECT_EQ(ShapesIn(ElementIntoLocal(Source::Int(3), Source::Int(0)), VMJoinedShape::kElementToLocal), 1);
    EXPECT_EQ(
        ShapesIn(Source().SetLocal(2, Source::Element(0, Source::Int(1))).Return(Source::Local(2)).code(),
                 VMJoinedShape::kElementToLocal),
        0);
}

TEST_F(VMFastFormsTest, AnElementComparedWithANumberOperandIsBranchedOnInOneStep)
{
    // Found where an element by a local's index is the left operand and an
    // int32 or double constant or a whole local the right, and where a
    // whole local is the left operand and an element by a local's or a
    // constant's index the right; an element by a constant's index on the
    // left, a constant on the left, an element compared with another or a
    // comparison whose bool is kept keep the separate forms.
    using S = Source;
    const Expr element = S::Element(0, S::Local(1));
    const Expr local = S::Local(2);
    const struct
    {
        const char* name;
        Assembler code;
        int elementLeft;
        int localLeft;
    } kCases[] = {
        {"a local's and an int32", Branched(S::Compare(compare::kEqual, element, S::Int(1))), 1, 0},
        {"a local's and a large int32", Branched(S::Compare(compare::kLess, element, S::Big(70000))), 1, 0},
        {"a local's and a double", Branched(S::Compare(compare::kGreater, element, S::Real(0.5))), 1, 0},
        {"a local's and a local", Branched(S::Compare(compare::kLess, element, local)), 1, 0},
        {"a constant's and an int32",
         Branched(S::Compare(compare::kEqual, S::Element(0, S::Int(2)), S::Int(0))), 0, 0},
        {"a constant's and a local", Branched(S::Compare(compare::kEqual, S::Element(0, S::Int(2)), local)),
         0, 0},
        {"a local and a local's", Branched(S::Compare(compare::kLess, local, element)), 0, 1},
        {"a local and a constant's", Branched(S::Compare(compare::kLess, local, S::Element(0, S::Int(2)))), 0,
         1},
        {"a local and an offset's",
         Branched(
             S::Compare(compare::kLess, local, S::Element(0, S::Binary(OP_ADD, S::Local(1), S::Int(1))))),
         0, 1},
        {"a constant and an element", Branched(S::Compare(compare::kLess, S::Int(2), element)), 0, 0},
        {"two elements", Branched(S::Compare(compare::kLess, element, S::Element(0, S::Int(2)))), 0, 0},
        {"a comparison kept", Source().Return(S::Compare(compare::kEqual, element, S::Int(1))).code(), 0, 0},
        {"a comparison with a local kept",
         Source().Return(S::Compare(compare::kEqual, local, element)).code(), 0, 0},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kElementOperandTest), kase.elementLeft);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kOperandElementTest), kase.localLeft);
    }
    // A cell by two locals, the same; one stored keeps its form.
    const Expr cell = S::Element(0, S::Local(1), S::Binary(OP_SUB, S::Local(2), S::Int(1)));
    const struct
    {
        const char* name;
        Assembler code;
        int cellLeft;
        int localLeft;
        int cells;
    } kCells[] = {
        {"a cell and an int32", Branched(S::Compare(compare::kEqual, cell, S::Int(0))), 1, 0, 0},
        {"a cell and a double", Branched(S::Compare(compare::kLess, cell, S::Real(0.5))), 1, 0, 0},
        {"a cell and a local", Branched(S::Compare(compare::kLess, cell, S::Local(3))), 1, 0, 0},
        {"a local and a cell", Branched(S::Compare(compare::kLess, S::Local(3), cell)), 0, 1, 1},
        {"a constant and a cell", Branched(S::Compare(compare::kLess, S::Int(3), cell)), 0, 0, 1},
        {"a cell stored", CellStored(true, false, S::Int(3)), 0, 0, 3},
    };
    for (const auto& kase : kCells)
    {
        SCOPED_TRACE(kase.name);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kCellOperandTest), kase.cellLeft);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kOperandElementTest), kase.localLeft);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kCellAccess), kase.cells);
    }
}

TEST_F(VMFastFormsTest, ALocalStoredIntoACellBeforeAComparisonIsNoComparedLocal)
{
    // push 1; push 2; a[i, j] = x; compare; bf: the local's push and the
    // cell's address lie as in `if (x < a[i, j])`, but the cell is stored
    // into, not pushed, and the comparison takes the two entries under it.
    constexpr int32_t a = 0, i = 1, j = 2, x = 3;
    using S = Source;
    Source s;
    s.SetElement(a, S::Int(1), S::Int(5), S::Int(1));
    s.SetLocal(i, S::Int(1)).SetLocal(j, S::Int(1)).SetLocal(x, S::Int(7));
    const Expr storeBetween = [&](Assembler& code)
    {
        S::Whole(S::Int(1))(code);
        S::Whole(S::Int(2))(code);
        s.SetElement(a, S::Local(i), S::Local(x), S::Local(j));
        code.Set(compare::kLess, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        return uint32_t{VM_TYPE_BOOL};
    };
    s.If(storeBetween, [&](Assembler&) { s.Return(S::Element(a, S::Local(i), S::Local(j))); });
    s.Return(S::Int(0));
    EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kOperandElementTest), 0);
    ExpectAlikeWithTheFastFormsOnOrOff(s.code());
    EXPECT_EQ(RunCode(s.code()).real, 7.0);
}

TEST_F(VMFastFormsTest, IndexesAtTheEdgesOfARowEndAlikeWithTheFastFormsOnOrOff)
{
    // An index passes when its truncation lies in the row: reals just
    // inside and just outside either end, at and past the ends of the int32
    // range (2^32 + 3 would name element 3 were it wrapped to 32 bits), and
    // none of NaN or the infinities, each as a local's index alone, with an
    // offset, as a row and as a column.
    using S = Source;
    const double inf = std::numeric_limits<double>::infinity();
    const double kIndexes[] = {-1.0,
                               -0.999999,
                               -0.0,
                               0.25,
                               31998.5,
                               31999.999,
                               32000.0,
                               32000.5,
                               2147483647.5,
                               2147483648.0,
                               -2147483648.0,
                               -2147483649.0,
                               4294967296.0,
                               4294967299.0,
                               -1e10,
                               1e10,
                               -inf,
                               inf,
                               std::numeric_limits<double>::quiet_NaN()};
    for (const double index : kIndexes)
    {
        SCOPED_TRACE(index);
        for (const auto& code : {ElementByIndex(S::Real(index)), ElementByOffsetIndex(S::Real(index)),
                                 ElementByRow(S::Real(index)), ElementByColumn(S::Real(index))})
            ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

TEST_F(VMFastFormsTest, TextsStoredIntoElementsEndAlikeWithTheFastFormsOnOrOff)
{
    // A text moves into an element over a real, a text (its own holder and
    // another's), past the row's length, into an array not made yet; a
    // store into an array another variable owns copies it, one of a bad
    // index is reported. The text's references end alike (ASan sees a leak
    // or a second release).
    using S = Source;
    const auto numbers = [](Source& s)
    { s.SetElement(0, S::Int(0), S::Int(1)).SetElement(0, S::Int(1), S::Int(2)); };
    const auto texts = [](Source& s)
    {
        s.SetElement(0, S::Int(0), S::Whole(S::Text(1)));
        s.SetElement(0, S::Int(1), S::Binary(OP_ADD, S::Whole(S::Text(1)), S::Whole(S::Text(1))));
    };
    const auto nothing = [](Source&) {};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        Assembler code;
        const char* result; // the text answered, or null where the store fails or a's array stays
    } kCases[] = {
        {"over reals", TextsStored(numbers, S::Int(0), false), "aa"},
        {"over texts", TextsStored(texts, S::Int(0), false), "aa"},
        {"past the row's length", TextsStored(numbers, S::Int(7), false), "aa"},
        {"by a fractional index", TextsStored(numbers, S::Real(1.75), false), "aa"},
        {"into an array not made yet", TextsStored(nothing, S::Int(2), false), "aa"},
        {"into an array another variable owns", TextsStored(numbers, S::Int(0), true), nullptr},
        {"into an array of texts another variable owns", TextsStored(texts, S::Int(0), true), nullptr},
        {"by a negative index", TextsStored(numbers, S::Int(-1), false), nullptr},
        {"by a NaN index", TextsStored(numbers, S::Real(nan), false), nullptr},
        {"by an index past the row", TextsStored(numbers, S::Big(32000), false), nullptr},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        ExpectAlikeWithTheFastFormsOnOrOff(kase.code);
        if (kase.result == nullptr) continue;
        g_VM.fastForms = true;
        const std::string outcome = FastFormsOutcome(kase.code, FreshVariables(true));
        EXPECT_EQ(outcome.rfind(std::to_string(VALUE_KIND_STRING) + " " + kase.result + " report  ", 0), 0u)
            << outcome;
    }
    // An array another variable owns keeps its numbers: 1 + 2.
    g_VM.fastForms = true;
    const std::string kept = FastFormsOutcome(TextsStored(numbers, S::Int(0), true), FreshVariables(true));
    EXPECT_EQ(
        kept.rfind(std::to_string(VALUE_KIND_REAL) + " " + std::to_string(ScriptValue::Real(3).v64) + " ", 0),
        0u)
        << kept;
}

TEST_F(VMFastFormsTest, ElementsOfAGlobalStoredEndAlikeWithTheFastFormsOnOrOff)
{
    // Numbers and texts stored into a global's own array, one a local
    // shares, one a local owns (which the store copies), one never set (the
    // store makes it, the slot's flags a new variable's) and over texts.
    using S = Source;
    constexpr int32_t a = 0;
    const auto made = [](Source& s) { SetElementOf(s, kTargetGlobal, S::Int(0), S::Int(1)); };
    const auto nothing = [](Source&) {};
    const auto localOwns = [](Source& s)
    { s.SetElement(a, S::Int(0), S::Int(1)).SetInstance(kTargetGlobal, 0, S::Local(a)); };
    const auto localShares = [&](Source& s)
    {
        made(s);
        s.SetLocal(a, S::Global(0));
    };
    const auto texts = [](Source& s)
    {
        for (const int16_t index : {0, 1, 2, 3})
            SetElementOf(s, kTargetGlobal, S::Int(index), S::Whole(S::Text(1)));
    };
    const struct
    {
        const char* name;
        std::function<void(Source&)> before;
        Expr value;
    } kCases[] = {
        {"numbers into its own array", made, S::Int(7)},
        {"reals into its own array", made, S::Real(2.5)},
        {"texts into its own array", made, S::Text(1)},
        {"whole texts into its own array", made, S::Whole(S::Text(1))},
        {"numbers into a global never set", nothing, S::Int(7)},
        {"texts into a global never set", nothing, S::Text(1)},
        {"numbers into an array a local owns", localOwns, S::Int(7)},
        {"texts into an array a local owns", localOwns, S::Text(1)},
        {"numbers into its own array a local shares", localShares, S::Int(7)},
        {"numbers over texts", texts, S::Int(7)},
        {"texts over texts", texts, S::Text(1)},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        ExpectAlikeWithTheFastFormsOnOrOff(GlobalElementsStored(kase.before, kase.value));
    }
}

TEST_F(VMFastFormsTest, AnElementComparedWithAConstantEndsAlikeWithTheFastFormsOnOrOff)
{
    // Every comparison, of reals the form compares (equal within the
    // epsilon or just past it, NaN) and of everything it leaves to the push
    // and the test: a string element, an element never set, an index past
    // the row, negative, fractional, a string or never set; and a loop the
    // window's pump falls inside. The same for a cell by two locals.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Expr i = S::Local(1);
    const struct
    {
        const char* name;
        Expr value;
        Expr constant;
        Expr index;
        Expr at;
        int16_t count = 1;
        Expr column = nullptr; // a cell's, by a local
    } kCases[] = {
        {"an int32 equal", S::Int(3), S::Int(3), S::Int(1), i},
        {"an int32 above", S::Int(4), S::Int(3), S::Int(1), i},
        {"a large int32", S::Big(70000), S::Big(-70000), S::Int(1), i},
        {"a double constant", S::Int(2), S::Real(2.5), S::Int(1), i},
        {"a real within the epsilon", S::Real(3 + 5e-11), S::Int(3), S::Int(1), i},
        {"a real past the epsilon", S::Real(3 + 5e-10), S::Int(3), S::Int(1), i},
        {"a double within the epsilon", S::Real(0.5 - 5e-11), S::Real(0.5), S::Int(1), i},
        {"NaN", S::Real(nan), S::Int(0), S::Int(1), i},
        {"NaN against a double", S::Real(nan), S::Real(0.5), S::Int(1), i},
        {"a constant index", S::Int(3), S::Int(3), S::Int(1), S::Int(1)},
        {"a string element", S::Whole(S::Text(1)), S::Int(0), S::Int(1), i},
        {"an element never set", S::Int(3), S::Int(3), S::Int(0), i},
        {"an element never set by a constant", S::Int(3), S::Int(3), S::Int(1), S::Int(0)},
        {"an index past the row", S::Int(3), S::Int(3), S::Int(2), i},
        {"an index at the row length", S::Int(3), S::Int(3), S::Big(32000), i},
        {"a negative index", S::Int(3), S::Int(3), S::Int(-1), i},
        {"a fractional index", S::Int(3), S::Int(3), S::Real(1.75), i},
        {"a string index", S::Int(3), S::Int(3), S::Whole(S::Text(1)), i},
        {"an index never set", S::Int(3), S::Int(3), S::Local(5), i},
        {"a loop the window's pump falls inside", S::Real(0.5), S::Int(1), S::Int(1), i, 3000},
        {"a cell", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Int(1)},
        {"a cell against a double", S::Real(nan), S::Real(0.5), S::Int(1), i, 1, S::Int(1)},
        {"a string cell", S::Whole(S::Text(1)), S::Int(0), S::Int(1), i, 1, S::Int(1)},
        {"a cell never set", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Int(0)},
        {"a cell of a row never made", S::Int(3), S::Int(3), S::Int(2), i, 1, S::Int(1)},
        {"a cell past the row", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Int(3)},
        {"a cell by a negative column", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Int(-1)},
        {"a cell by a fractional row", S::Int(3), S::Int(3), S::Real(1.5), i, 1, S::Int(1)},
        {"a cell by a string column", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Whole(S::Text(1))},
        {"a cell by a column never set", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Local(6)},
        {"cells in a loop the window's pump falls inside", S::Real(0.5), S::Int(1), S::Int(1), i, 3000,
         S::Int(1)},
    };
    for (const uint32_t kind : {compare::kLess, compare::kLessEqual, compare::kEqual, compare::kNotEqual,
                                compare::kGreaterEqual, compare::kGreater})
        for (const auto& kase : kCases)
        {
            SCOPED_TRACE(std::string(kase.name) + " by comparison " + std::to_string(kind));
            const Assembler code = ElementComparedWith(kind, kase.value, kase.constant, kase.index, kase.at,
                                                       kase.count, kase.column);
            ExpectAlikeWithTheFastFormsOnOrOff(code);
        }
}

TEST_F(VMFastFormsTest, AnElementComparedWithALocalEndsAlikeWithTheFastFormsOnOrOff)
{
    // Every comparison, the element on either side, of reals the forms
    // compare (equal within the epsilon or just past it, NaN on either
    // side, the local the element's own index) and of everything they leave
    // to the pushes and the comparison: a string element or local, a bool
    // local, a local never set, an element never set, an index past the
    // row, negative, fractional or a string; and loops the window's pump
    // falls inside. The same for a cell by two locals.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Expr i = S::Local(1);
    const Expr held = S::Local(kHeldLocal);
    const struct
    {
        const char* name;
        Expr value;
        Expr local; // the local's value, none for a local never set
        Expr index;
        Expr at;
        int16_t count = 1;
        Expr column = nullptr; // a cell's, by a local
        Expr operand = S::Local(kHeldLocal);
        bool constantIndex = false; // the element's index a constant, kept apart on the left
    } kCases[] = {
        {"equal", S::Int(3), S::Int(3), S::Int(1), i},
        {"above", S::Int(4), S::Int(3), S::Int(1), i},
        {"a double local", S::Int(2), S::Real(2.5), S::Int(1), i},
        {"large reals", S::Big(70000), S::Big(-70000), S::Int(1), i},
        {"a real within the epsilon", S::Real(3 + 5e-11), S::Int(3), S::Int(1), i},
        {"a real past the epsilon", S::Real(3 + 5e-10), S::Int(3), S::Int(1), i},
        {"a NaN element", S::Real(nan), S::Int(0), S::Int(1), i},
        {"a NaN local", S::Int(0), S::Real(nan), S::Int(1), i},
        {"the index local itself", S::Int(1), nullptr, S::Int(1), i, 1, nullptr, i},
        {"a constant index", S::Int(3), S::Int(3), S::Int(1), S::Int(1), 1, nullptr, held, true},
        {"a string element", S::Whole(S::Text(1)), S::Int(0), S::Int(1), i},
        {"a string local", S::Int(3), S::Whole(S::Text(1)), S::Int(1), i},
        {"a bool local", S::Int(1), S::Compare(compare::kLess, S::Int(1), S::Int(2)), S::Int(1), i},
        {"a local never set", S::Int(3), nullptr, S::Int(1), i},
        {"an element never set", S::Int(3), S::Int(3), S::Int(0), i},
        {"an element never set by a constant", S::Int(3), S::Int(3), S::Int(1), S::Int(0), 1, nullptr, held,
         true},
        {"an index past the row", S::Int(3), S::Int(3), S::Int(2), i},
        {"a negative index", S::Int(3), S::Int(3), S::Int(-1), i},
        {"a fractional index", S::Int(3), S::Int(3), S::Real(1.75), i},
        {"a string index", S::Int(3), S::Int(3), S::Whole(S::Text(1)), i},
        {"an index never set", S::Int(3), S::Int(3), S::Local(5), i},
        {"a loop the window's pump falls inside", S::Real(0.5), S::Int(1), S::Int(1), i, 3000},
        {"a cell", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Int(1)},
        {"a NaN cell", S::Real(nan), S::Real(0.5), S::Int(1), i, 1, S::Int(1)},
        {"a string cell", S::Whole(S::Text(1)), S::Int(0), S::Int(1), i, 1, S::Int(1)},
        {"a cell against a string local", S::Int(3), S::Whole(S::Text(1)), S::Int(1), i, 1, S::Int(1)},
        {"a cell never set", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Int(0)},
        {"a cell past the row", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Int(3)},
        {"a cell by a fractional row", S::Int(3), S::Int(3), S::Real(1.5), i, 1, S::Int(1)},
        {"a cell by a string column", S::Int(3), S::Int(3), S::Int(1), i, 1, S::Whole(S::Text(1))},
        {"cells in a loop the window's pump falls inside", S::Real(0.5), S::Int(1), S::Int(1), i, 3000,
         S::Int(1)},
    };
    for (const bool elementRight : {false, true})
        for (const uint32_t kind : {compare::kLess, compare::kLessEqual, compare::kEqual, compare::kNotEqual,
                                    compare::kGreaterEqual, compare::kGreater})
            for (const auto& kase : kCases)
            {
                SCOPED_TRACE(std::string(kase.name) + " by comparison " + std::to_string(kind) +
                             (elementRight ? ", the element on the right" : ""));
                const Assembler code =
                    ElementComparedWith(kind, kase.value, kase.operand, kase.index, kase.at, kase.count,
                                        kase.column, kase.local, elementRight);
                const VMJoinedShape shape = elementRight  ? VMJoinedShape::kOperandElementTest
                                            : kase.column ? VMJoinedShape::kCellOperandTest
                                                          : VMJoinedShape::kElementOperandTest;
                EXPECT_EQ(ShapesIn(code, shape), !elementRight && kase.constantIndex ? 0 : 1);
                ExpectAlikeWithTheFastFormsOnOrOff(code);
            }
}

TEST_F(VMFastFormsTest, AnInt32ConstantThatStartsNoOtherFormIsPushedAsOne)
{
    // Each push that makes an int32 entry, then one that starts a longer
    // form (the constant and its add) and one of a double.
    Assembler code;
    code.PushShort(-7)
        .PushI(100000)
        .PushE(3)
        .PushShort(2)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .PushD(1);
    const std::vector<VMJoinedStep> steps = FormsOf(code);
    const struct
    {
        int32_t at;
        int32_t constant;
        int32_t next;
    } kPushes[] = {{0, -7, 4}, {4, 100000, 12}, {12, 3, 16}};
    for (const auto& push : kPushes)
    {
        SCOPED_TRACE(push.at);
        const VMJoinedStep& step = steps[static_cast<size_t>(push.at / 4)];
        EXPECT_EQ(step.shape, VMJoinedShape::kInt32Constant);
        EXPECT_EQ(step.constant, push.constant);
        EXPECT_EQ(step.next, push.next);
    }
    EXPECT_EQ(steps[4].shape, VMJoinedShape::kConstantStep);
    EXPECT_NE(steps[6].shape, VMJoinedShape::kInt32Constant);
}

TEST_F(VMFastFormsTest, ALocalThatStartsNoOtherFormIsPushedAsOne)
{
    // y = x, t = s and b = a are copies into a local, and the locals taken
    // by the adds are not pushed alone either: the return's y starts the
    // expression that reads the elements by their constant indexes.
    std::vector<uint32_t> pushed;
    std::vector<uint32_t> copied;
    int expressions = 0;
    for (const VMJoinedStep& step : FormsOf(LocalsPushedAlone(false)))
    {
        if (step.shape == VMJoinedShape::kLocalPush) pushed.push_back(step.slot);
        if (step.shape == VMJoinedShape::kLocalSet) copied.push_back(step.indexSlot);
        expressions += step.shape == VMJoinedShape::kExpression ? 1 : 0;
    }
    EXPECT_TRUE(pushed.empty());
    EXPECT_EQ(copied, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_NE(expressions, 0);
    // A return's local, which no arithmetic takes, is pushed by the form
    // that takes the return.
    pushed.clear();
    for (const VMJoinedStep& step :
         FormsOf(Source().SetLocal(0, Source::Int(1)).Return(Source::Local(3)).code()))
        if (step.shape == VMJoinedShape::kLocalReturn) pushed.push_back(step.slot);
    EXPECT_EQ(pushed, (std::vector<uint32_t>{3}));
}

TEST_F(VMFastFormsTest, AnInt32ConstantStoredIntoALocalIsStoredInOneStep)
{
    // s = 4, a = 2 and x = -3; the element store of 1 and the whole value's
    // store are not.
    std::vector<std::pair<uint32_t, int32_t>> stores;
    for (const VMJoinedStep& step : FormsOf(ConstantsStored()))
        if (step.shape == VMJoinedShape::kLocalSet && step.operand == VMJoinedOperand::kConstant)
            stores.emplace_back(step.slot, step.constant);
    EXPECT_EQ(stores, (std::vector<std::pair<uint32_t, int32_t>>{{0, 4}, {1, 2}, {3, -3}}));
}

TEST_F(VMFastFormsTest, AnInstanceCodeIsPushedWithTheRowAfterItInOneStep)
{
    // Each cell's instance code and its row from the local, when the code
    // names a local, a global or self: other's goes apart.
    const struct
    {
        const char* name;
        Writer write;
        int forms;
        VMJoinedScope scope;
    } kCases[] = {
        {"a local", CellsWrittenAndRead<kTargetLocal>, 4, VMJoinedScope::kLocal},
        {"a global", CellsWrittenAndRead<kTargetGlobal>, 4, VMJoinedScope::kGlobal},
        {"self", CellsWrittenAndRead<kTargetSelf>, 4, VMJoinedScope::kSelf},
        {"other", CellsWrittenAndRead<kTargetOther>, 0, VMJoinedScope::kLocal},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        Assembler code;
        kase.write(code);
        int forms = 0;
        for (const VMJoinedStep& step : FormsOf(code))
            forms += step.shape == VMJoinedShape::kInstanceRowIndex && step.scope == kase.scope &&
                     step.constant == 32000;
        EXPECT_EQ(forms, kase.forms);
    }
}

TEST_F(VMFastFormsTest, ACellByTwoLocalsIsWorkedOutWithItsAccessInOneStep)
{
    // Each cell whose row and column are locals, with or without an offset,
    // for every scope the row's form pushes, but one that starts an
    // expression of a local's array (the offsets' product), which takes it
    // as a leaf; a constant column, other's scope and a computed row keep
    // the separate forms.
    const struct
    {
        const char* name;
        Assembler code;
        int cells;
    } kCases[] = {
        {"a local's", Written(CellsByLocalsWrittenAndRead<kTargetLocal>), 4},
        {"a global's", Written(CellsByLocalsWrittenAndRead<kTargetGlobal>), 4},
        {"self's", Written(CellsByLocalsWrittenAndRead<kTargetSelf>), 4},
        {"other's", Written(CellsByLocalsWrittenAndRead<kTargetOther>), 0},
        {"a constant column", Written(CellsWrittenAndRead<kTargetLocal>), 0},
        {"offsets", ElementByOffsetCell(Source::Int(1), Source::Int(1)), 4},
        {"a computed row", ElementByComputedRow(Source::Int(1)), 0},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const int cells = ShapesIn(kase.code, VMJoinedShape::kCellAccess);
        EXPECT_EQ(cells, kase.cells);
    }
}

TEST_F(VMFastFormsTest, AnOffsetRowOrColumnIsTakenFromItsLocalInOneStep)
{
    // a[i + 1, j - 1]: the row scaled and the column added, each from its
    // local with its constant, in the step of its push.
    std::vector<int16_t> rows;
    std::vector<int16_t> columns;
    for (const VMJoinedStep& step : FormsOf(ElementByOffsetCell(Source::Int(1), Source::Int(1))))
    {
        if (step.operand != VMJoinedOperand::kLocal) continue;
        if (step.shape == VMJoinedShape::kRowIndex) rows.push_back(step.offset);
        if (step.shape == VMJoinedShape::kRowElementAccess) columns.push_back(step.offset);
    }
    EXPECT_EQ(rows, (std::vector<int16_t>{1, 1, 0, 0, 1}));
    EXPECT_EQ(columns, (std::vector<int16_t>{-1, -1, 0, 0, -1}));
}

TEST_F(VMFastFormsTest, AConstantOrALocalIsStoredIntoALocalInOneStep)
{
    // Only a store into a whole local named in the word: not a global's,
    // not an element's; and only of a constant or a local.
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    constexpr VMJoinedOperand kConstant = VMJoinedOperand::kConstant;
    constexpr VMJoinedOperand kLocal = VMJoinedOperand::kLocal;
    const struct
    {
        const char* name;
        Writer write;
        bool joined;
        VMJoinedOperand operand;
    } kCases[] = {
        {"a short constant", [](Assembler& a) { SetLocal(a, kFirst, 7); }, true, kConstant},
        {"an int32 operand", [](Assembler& a) { a.PushI(70000).PopV(VM_TYPE_INT32, kTargetLocal, kFirst); },
         true, kConstant},
        {"a constant into a global", [](Assembler& a) { SetVariable(a, kTargetGlobal, kFirst, 7); }, false,
         kConstant},
        {"a constant into an element",
         [](Assembler& a) { a.PushE(1).PushE(7).PopV(VM_TYPE_INT32, kTargetLocal, kFirst, true); }, false,
         kConstant},
        {"a local", [](Assembler& a) { a.PushLocal(kSecond).PopV(V, kTargetLocal, kFirst); }, true, kLocal},
        {"a local into a global", [](Assembler& a) { a.PushLocal(kSecond).PopV(V, kTargetGlobal, kFirst); },
         false, kLocal},
        {"a global into a local", [](Assembler& a) { a.PushGlobal(kSecond).PopV(V, kTargetLocal, kFirst); },
         false, kLocal},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        Assembler code;
        kase.write(code);
        const std::vector<VMJoinedStep> steps = FormsOf(code);
        EXPECT_EQ(steps[0].shape == VMJoinedShape::kLocalSet, kase.joined);
        if (kase.joined)
        {
            EXPECT_EQ(steps[0].operand, kase.operand);
        }
    }
}

TEST_F(VMFastFormsTest, TwoComputedWholeValuesAreCombinedInOneStep)
{
    for (const uint32_t opcode : {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM})
    {
        SCOPED_TRACE(opcode);
        int combined = 0;
        for (const VMJoinedStep& step : FormsOf(ElementsCombined(opcode, Source::Int(7), Source::Int(2))))
            combined += step.shape == VMJoinedShape::kWholeArithmetic && VM_Opcode(step.word) == opcode;
        EXPECT_EQ(combined, 1);
    }
}

// The arithmetic forms a store into a local follows, each as a compiler
// writes `r = ...` over locals x and y: x op 3, x op y, (x * 1) op y,
// (x * 1) op 2.5, (x * 1) op 3 and (x * 1) op (y * 1).
enum class StoredForm
{
    kVariableConstant,
    kLocalPair,
    kOperandLocal,
    kOperandConstant,
    kComputedConstant,
    kWholeArithmetic,
    kExpression,
    kExpressionConstant,
};

constexpr StoredForm kStoredForms[] = {StoredForm::kVariableConstant, StoredForm::kLocalPair,
                                       StoredForm::kOperandLocal,     StoredForm::kOperandConstant,
                                       StoredForm::kComputedConstant, StoredForm::kWholeArithmetic,
                                       StoredForm::kExpression,       StoredForm::kExpressionConstant};

Expr StoredFormOf(StoredForm form, uint32_t opcode)
{
    constexpr int32_t x = 0, y = 1;
    const Expr computed = S::Binary(OP_MUL, S::Local(x), S::Int(1));
    switch (form)
    {
    case StoredForm::kVariableConstant:
        return S::Binary(opcode, S::Local(x), S::Int(3));
    case StoredForm::kLocalPair:
        return S::Binary(opcode, S::Local(x), S::Local(y));
    case StoredForm::kOperandLocal:
        return S::Binary(opcode, computed, S::Local(y));
    case StoredForm::kOperandConstant:
        return S::Binary(opcode, computed, S::Real(2.5));
    case StoredForm::kComputedConstant:
        return S::Binary(opcode, computed, S::Int(3));
    case StoredForm::kExpression:
        // (x op y) * 2 + x
        return S::Binary(OP_ADD, S::Binary(OP_MUL, S::Binary(opcode, S::Local(x), S::Local(y)), S::Int(2)),
                         S::Local(x));
    case StoredForm::kExpressionConstant:
        // x * 2.5 - (y op 3)
        return S::Binary(OP_SUB, S::Binary(OP_MUL, S::Local(x), S::Real(2.5)),
                         S::Binary(opcode, S::Local(y), S::Int(3)));
    default:
        return S::Binary(opcode, computed, S::Binary(OP_MUL, S::Local(y), S::Int(1)));
    }
}

// a[0] = 4; var x = left; var y = right; r = before; r = form; return r;
// `r` a slot of the level's locals or past them, `before` none for a first
// store; local a (6) an array an operand may name.
Assembler StoredInto(int32_t r, const Expr& before, const Expr& form, const Expr& left, const Expr& right)
{
    constexpr int32_t x = 0, y = 1, a = 6;
    Source s;
    s.SetElement(a, S::Int(0), S::Int(4));
    s.SetLocal(x, left).SetLocal(y, right);
    if (before) s.SetLocal(r, before);
    s.SetLocal(r, form);
    s.Return(S::Local(r));
    return s.code();
}

// A whole value of a kind the arithmetic forms leave to the handlers.
Expr WholeOf(uint32_t type, void (*push)(Assembler&))
{
    return [type, push](Assembler& a)
    {
        push(a);
        a.Conv(type, VM_TYPE_VARIABLE);
        return uint32_t{VM_TYPE_VARIABLE};
    };
}

TEST_F(VMFastFormsTest, AnArithmeticResultGoesStraightIntoTheLocalThatStoresIt)
{
    // The form that computes r's value, found with its store.
    const struct
    {
        StoredForm form;
        VMJoinedShape shape;
    } kCases[] = {
        {StoredForm::kVariableConstant, VMJoinedShape::kVariableConstant},
        {StoredForm::kLocalPair, VMJoinedShape::kLocalPair},
        {StoredForm::kOperandLocal, VMJoinedShape::kOperandStep},
        {StoredForm::kOperandConstant, VMJoinedShape::kOperandStep},
        {StoredForm::kComputedConstant, VMJoinedShape::kConstantStep},
        {StoredForm::kWholeArithmetic, VMJoinedShape::kWholeArithmetic},
        {StoredForm::kExpression, VMJoinedShape::kExpression},
        {StoredForm::kExpressionConstant, VMJoinedShape::kExpression},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(static_cast<int>(kase.form));
        int stored = 0;
        for (const VMJoinedStep& step :
             FormsOf(StoredInto(2, nullptr, StoredFormOf(kase.form, OP_SUB), S::Int(1), S::Int(2))))
            stored += step.shape == kase.shape && step.takesNext == VMJoinedNext::kLocalStore;
        EXPECT_EQ(stored, 1);
    }
}

TEST_F(VMFastFormsTest, AStoredArithmeticResultEndsAlikeWithTheFastFormsOnOrOff)
{
    // Operands whole and fractional, the divisors the handlers report or
    // refuse, and every kind the forms leave to the handlers; the local
    // stored over a string, never made, or past the level's locals.
    const struct
    {
        const char* name;
        Expr left;
        Expr right;
    } kOperands[] = {
        {"whole reals", S::Int(7), S::Int(2)},
        {"negative fractions", S::Real(-7.5), S::Real(-2.25)},
        {"a divisor of zero", S::Int(7), S::Int(0)},
        {"a divisor of minus one", S::Real(5e9), S::Int(-1)},
        {"a divisor nearly zero", S::Int(7), S::Real(1e-12)},
        {"not a number", S::Binary(OP_DIV, S::Real(0), S::Real(0)), S::Int(2)},
        {"a string", S::Whole(S::Text(1)), S::Int(2)},
        {"a value never set", S::Local(5), S::Int(2)},
        {"an int64", WholeOf(VM_TYPE_INT64, [](Assembler& a) { a.PushL(9); }), S::Int(2)},
        {"a bool", S::Int(2), WholeOf(VM_TYPE_BOOL, [](Assembler& a) { a.PushB(1); })},
        {"an array", S::Local(6), S::Int(2)},
    };
    const struct
    {
        const char* name;
        int32_t r;
        Expr before;
    } kTargets[] = {
        {"a local holding a string", 2, S::Whole(S::Text(1))},
        {"a local first stored", 2, nullptr},
        {"a slot past the locals", kLocals, nullptr},
    };
    for (const StoredForm form : kStoredForms)
        for (const uint32_t opcode : {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM})
            for (const auto& operands : kOperands)
                for (const auto& target : kTargets)
                {
                    SCOPED_TRACE(std::to_string(static_cast<int>(form)) + " " + std::to_string(opcode) + " " +
                                 operands.name + " into " + target.name);
                    const Assembler code = StoredInto(target.r, target.before, StoredFormOf(form, opcode),
                                                      operands.left, operands.right);
                    ExpectAlikeWithTheFastFormsOnOrOff(code);
                }
}

// A classic bitwise instruction (and, or, xor, shl or shr, shr with the
// sign bit of its result cleared when `unsignedShift`) of two operands, its
// types by theirs as S::Binary makes them.
struct BitwiseOperator
{
    const char* name;
    uint32_t opcode;
    bool unsignedShift;

    Expr operator()(const Expr& left, const Expr& right) const
    {
        if (!unsignedShift) return S::Binary(opcode, left, right);
        return [left, right, opcode = opcode](Assembler& code)
        {
            const uint32_t leftType = left(code);
            const uint32_t rightType = right(code);
            code.Op(opcode, rightType, leftType, kVMShiftUnsigned);
            return leftType == VM_TYPE_VARIABLE || rightType == VM_TYPE_VARIABLE ? uint32_t{VM_TYPE_VARIABLE}
                                                                                 : uint32_t{VM_TYPE_DOUBLE};
        };
    }
};

constexpr BitwiseOperator kBitwiseOperators[] = {
    {"and", OP_AND, false}, {"or", OP_OR, false},   {"xor", OP_XOR, false},
    {"shl", OP_SHL, false}, {"shr", OP_SHR, false}, {"unsigned shr", OP_SHR, true},
};

// The operands an arithmetic form takes, each as a compiler writes it over
// locals x and y and a number `right`: x op right, (x * 1) op right,
// x op y, (x * 1) op y, (x * 1) op (y * 1), right op x and an int32
// constant op right.
std::vector<Expr> BitwiseFormsOf(const BitwiseOperator& op, const Expr& right)
{
    constexpr int32_t x = 0, y = 1;
    const Expr computedX = S::Binary(OP_MUL, S::Local(x), S::Int(1));
    const Expr computedY = S::Binary(OP_MUL, S::Local(y), S::Int(1));
    return {op(S::Local(x), right),     op(computedX, right),     op(S::Local(x), S::Local(y)),
            op(computedX, S::Local(y)), op(computedX, computedY), op(right, S::Local(x)),
            op(S::Big(-1234567), right)};
}

TEST_F(VMFastFormsTest, TheBitwiseInstructionsAreTakenByTheArithmeticForms)
{
    // Each bitwise instruction in the form that takes its operands, as the
    // arithmetic is; shr clearing its sign bit and an int32 shifted by a
    // real count, whose results the real arithmetic would not give, in
    // none.
    constexpr int32_t x = 0, y = 1;
    const Expr computedX = S::Binary(OP_MUL, S::Local(x), S::Int(1));
    const Expr computedY = S::Binary(OP_MUL, S::Local(y), S::Int(1));
    for (const BitwiseOperator& op : kBitwiseOperators)
    {
        const bool shift = op.opcode != OP_AND && op.opcode != OP_OR && op.opcode != OP_XOR;
        const struct
        {
            const char* name;
            Expr form;
            VMJoinedShape shape;
            bool taken;
        } kCases[] = {
            {"x op 3", op(S::Local(x), S::Int(3)), VMJoinedShape::kVariableConstant, true},
            {"x op y", op(S::Local(x), S::Local(y)), VMJoinedShape::kLocalPair, true},
            {"(x * 1) op y", op(computedX, S::Local(y)), VMJoinedShape::kOperandStep, true},
            {"(x * 1) op 2.5", op(computedX, S::Real(2.5)), VMJoinedShape::kOperandStep, true},
            {"(x * 1) op 3", op(computedX, S::Int(3)), VMJoinedShape::kConstantStep, true},
            {"(x * 1) op (y * 1)", op(computedX, computedY), VMJoinedShape::kWholeArithmetic, true},
            {"an int32 op 3", op(S::Big(-1234567), S::Int(3)), VMJoinedShape::kConstantStep, true},
            {"3 op x", op(S::Big(3), S::Local(x)), VMJoinedShape::kOperandStep, !shift},
            {"argument0 op 3", op(S::Argument(Argument0()), S::Int(3)), VMJoinedShape::kArgumentStep, true},
        };
        for (const auto& kase : kCases)
        {
            SCOPED_TRACE(std::string(op.name) + ": " + kase.name);
            Source s;
            s.SetLocal(x, S::Int(5)).SetLocal(y, S::Int(2)).SetLocal(2, kase.form);
            int taken = 0;
            for (const VMJoinedStep& step : FormsOf(s.code()))
                taken += step.shape == kase.shape && VM_Opcode(step.word) == op.opcode;
            EXPECT_EQ(taken, kase.taken && !op.unsignedShift ? 1 : 0);
        }
    }
}

TEST_F(VMFastFormsTest, BitwiseInstructionsInTheArithmeticFormsEndAlikeWithTheFastFormsOnOrOff)
{
    // Every bitwise instruction in every form that takes it, over lefts and
    // rights at the edges of the int32s and int64s, shift counts at and past
    // 31, 32, 63 and 64 and negative ones, fractions, NaN and the kinds the
    // forms leave to the instructions (their reports among them), the result
    // stored into a local or returned.
    const struct
    {
        const char* name;
        Expr value;
    } kLefts[] = {
        {"7", S::Int(7)},
        {"-1", S::Int(-1)},
        {"-8", S::Real(-8)},
        {"2^31", S::Real(2147483648.0)},
        {"-2^40 - 3", S::Real(-1099511627779.0)},
        {"1e19", S::Real(1e19)},
        {"2.75", S::Real(2.75)},
        {"-2.5", S::Real(-2.5)},
        {"NaN", S::Real(std::numeric_limits<double>::quiet_NaN())},
        {"an int64", WholeOf(VM_TYPE_INT64, [](Assembler& a) { a.PushL(-9); })},
        {"a bool", WholeOf(VM_TYPE_BOOL, [](Assembler& a) { a.PushB(1); })},
        {"a string", S::Whole(S::Text(1))},
        {"a value never set", S::Local(5)},
    };
    const struct
    {
        const char* name;
        Expr value;
    } kRights[] = {
        {"0", S::Int(0)},
        {"1", S::Int(1)},
        {"31", S::Int(31)},
        {"32", S::Int(32)},
        {"63", S::Int(63)},
        {"64", S::Int(64)},
        {"-1", S::Int(-1)},
        {"-33", S::Int(-33)},
        {"2^31 - 1", S::Big(INT32_MAX)},
        {"-2^31", S::Big(INT32_MIN)},
        {"2.5", S::Real(2.5)},
        {"-0.5", S::Real(-0.5)},
        {"2^32 + 3", S::Real(4294967299.0)},
        {"1e19", S::Real(1e19)},
    };
    for (const BitwiseOperator& op : kBitwiseOperators)
        for (const auto& right : kRights)
        {
            const std::vector<Expr> forms = BitwiseFormsOf(op, right.value);
            for (size_t form = 0; form < forms.size(); ++form)
                for (const auto& left : kLefts)
                {
                    SCOPED_TRACE(std::string(op.name) + " form " + std::to_string(form) + " of " + left.name +
                                 " by " + right.name);
                    ExpectAlikeWithTheFastFormsOnOrOff(
                        StoredInto(2, nullptr, forms[form], left.value, right.value));
                    Source returned;
                    returned.SetLocal(0, left.value).SetLocal(1, right.value).Return(forms[form]);
                    ExpectAlikeWithTheFastFormsOnOrOff(returned.code());
                    if (HasFailure()) return;
                }
        }
    // argument0 op right, the argument a real, an int32 or an int64.
    const ScriptValue kArguments[] = {ScriptValue::Real(-8),   ScriptValue::Real(2147483648.0),
                                      ScriptValue::Real(2.75), ScriptValue::Real(1e19),
                                      ScriptValue::Int32(-5),  ScriptValue::Int64(-9)};
    for (const BitwiseOperator& op : kBitwiseOperators)
        for (const auto& right : kRights)
            for (const ScriptValue& argument : kArguments)
            {
                SCOPED_TRACE(std::string(op.name) + " of argument " + BitsOf(argument) + " by " + right.name);
                Source s;
                s.Return(op(S::Argument(Argument0()), right.value));
                ExpectAlikeWithTheFastFormsOnOrOff(s.code(), true, std::span(&argument, 1));
            }
}

TEST_F(VMFastFormsTest, AnExpressionTakesThePlaceOfTwoStepsOrMore)
{
    // if (condition) return 1; return 0, or return value: the form found
    // where the expression starts.
    constexpr int32_t x = 0, y = 1;
    const Expr square = S::Binary(OP_MUL, S::Local(x), S::Local(x));
    const struct
    {
        const char* name;
        Expr condition;
        Expr value;
        VMJoinedShape shape;
    } kCases[] = {
        {"a sum of squares compared",
         S::Compare(compare::kGreater, S::Binary(OP_ADD, square, S::Local(y)), S::Int(4)), nullptr,
         VMJoinedShape::kExpressionTest},
        {"a bound of a constant and a local",
         S::Compare(compare::kLess, S::Local(x), S::Binary(OP_SUB, S::Int(9), S::Local(y))), nullptr,
         VMJoinedShape::kExpressionTest},
        {"a local's remainder by a constant compared",
         S::Compare(compare::kEqual, S::Binary(OP_MOD, S::Local(x), S::Int(2)), S::Int(0)), nullptr,
         VMJoinedShape::kExpressionTest},
        {"two locals compared", S::Compare(compare::kLess, S::Local(x), S::Local(y)), nullptr,
         VMJoinedShape::kLocalPairTest},
        {"a difference of products", nullptr,
         S::Binary(OP_SUB, square, S::Binary(OP_MUL, S::Local(y), S::Real(0.5))), VMJoinedShape::kExpression},
        {"a local's arithmetic with two constants", nullptr,
         S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(x), S::Int(3)), S::Int(1)), VMJoinedShape::kExpression},
        {"a product of two locals", nullptr, S::Binary(OP_MUL, S::Local(x), S::Local(y)),
         VMJoinedShape::kLocalPair},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        ExpectOneFormEndingAlike(kase.condition, kase.value, kase.shape, S::Int(3), S::Real(1.5));
    }
}

TEST_F(VMFastFormsTest, BitwiseExpressionsAreOneFormAndEndAlikeWithTheFastFormsOnOrOff)
{
    // return value, or if (condition) return 1; return 0, over locals x and
    // y holding reals (past 2^32, negative, NaN, -0) or kinds the forms
    // leave to the instructions: the expression is one form wherever it
    // starts, and ends as the instructions end it.
    constexpr int32_t x = 0, y = 1;
    const auto op = [](uint32_t opcode, const Expr& a, const Expr& b) { return S::Binary(opcode, a, b); };
    // x >> 1 with the sign bit of the result cleared.
    const Expr unsignedHalf = [](Assembler& a)
    {
        a.PushLocal(kUserVariableBase + x).PushShort(1).Op(OP_SHR, VM_TYPE_INT32, VM_TYPE_VARIABLE, 0x8000);
        return uint32_t{VM_TYPE_VARIABLE};
    };
    const struct
    {
        const char* name;
        Expr condition;
        Expr value;
        VMJoinedShape shape;
    } kCases[] = {
        {"a hash masked", nullptr,
         op(OP_AND, op(OP_ADD, op(OP_MUL, S::Local(x), S::Int(31)), S::Local(y)), S::Big(65535)),
         VMJoinedShape::kExpression},
        {"a value mixed with its own shift", nullptr,
         op(OP_XOR, S::Local(x), op(OP_SHR, S::Local(x), S::Int(3))), VMJoinedShape::kExpression},
        {"a flag set by an int32 shifted", nullptr,
         op(OP_OR, S::Local(y), op(OP_SHL, S::Int(1), op(OP_MOD, S::Local(x), S::Int(40)))),
         VMJoinedShape::kExpression},
        {"a real shifted left", nullptr, op(OP_SHL, S::Local(x), op(OP_SUB, S::Local(y), S::Int(70))),
         VMJoinedShape::kExpression},
        {"the lowest set bit", nullptr, op(OP_AND, S::Local(x), S::Unary(OP_NEG, S::Local(x))),
         VMJoinedShape::kExpression},
        {"a complement masked", nullptr, op(OP_AND, S::Unary(OP_NOT, S::Local(x)), S::Int(1023)),
         VMJoinedShape::kExpression},
        {"a difference negated", nullptr, S::Unary(OP_NEG, op(OP_SUB, S::Local(x), S::Local(y))),
         VMJoinedShape::kExpression},
        {"an unsigned shift", nullptr, op(OP_ADD, unsignedHalf, S::Local(y)), VMJoinedShape::kExpression},
        {"a bit tested", S::Truth(op(OP_AND, op(OP_SHR, S::Local(x), S::Local(y)), S::Int(1))), nullptr,
         VMJoinedShape::kExpression},
        {"a bit compared",
         S::Compare(compare::kEqual, op(OP_AND, op(OP_SHR, S::Local(x), S::Int(1)), S::Int(1)), S::Int(0)),
         nullptr, VMJoinedShape::kExpressionTest},
    };
    const struct
    {
        const char* name;
        Expr x;
        Expr y;
    } kValues[] = {
        {"small reals", S::Real(11.75), S::Real(2)},
        {"past 2^32", S::Real(1099511627783.0), S::Real(-1)},
        {"negative", S::Real(-8), S::Real(5)},
        {"NaN", S::Real(std::numeric_limits<double>::quiet_NaN()), S::Real(3)},
        {"minus zero", S::Real(-0.0), S::Real(0)},
        {"a bool", WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); }), S::Real(2)},
        {"an int64", WholeOf(VM_TYPE_INT64, [](Assembler& code) { code.PushL(-9); }), S::Real(2)},
        {"a string", S::Whole(S::Text(1)), S::Real(2)},
    };
    for (const auto& kase : kCases)
        for (const auto& values : kValues)
        {
            SCOPED_TRACE(std::string(kase.name) + " of " + values.name);
            ExpectOneFormEndingAlike(kase.condition, kase.value, kase.shape, values.x, values.y);
        }
}

// The real a run's outcome (FastFormsOutcome) names by its bits.
double RealOf(const std::string& outcome)
{
    return std::bit_cast<double>(std::stoull(outcome.substr(outcome.find(' ') + 1)));
}

TEST_F(VMFastFormsTest, TwoLeavesAndTheirArithmeticEndAsWorkedOutWithTheFastFormsOnOrOff)
{
    // return (x op y) * 1 and return -1 * (x op y), y a local or a
    // constant: x op y is worked out first or as the right operand, and
    // the run ends on the value worked out here, or, with none, as the
    // instructions end it (a division by zero, a string).
    constexpr int32_t x = 0, y = 1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        uint32_t opcode;
        Expr x;
        double y;
        std::optional<double> value;
    } kCases[] = {
        {OP_ADD, S::Real(2.5), 4, 6.5},
        {OP_SUB, S::Real(-0.0), 0, -0.0},
        {OP_MUL, S::Real(infinity), 2, infinity},
        {OP_DIV, S::Real(7), 2, 3.5},
        {OP_DIV, S::Real(-0.0), 4, -0.0},
        {OP_DIV, S::Real(1), 0, std::nullopt},
        {OP_MOD, S::Real(7), 3, 1},
        {OP_MOD, S::Real(-7), 3, -1},
        {OP_MOD, S::Real(-0.0), 3, -0.0},
        {OP_MOD, S::Real(7.5), 2, 1.5},
        {OP_MOD, S::Real(7), 2.5, 2},
        {OP_MOD, S::Real(infinity), 3, nan},
        {OP_MOD, S::Real(nan), 3, nan},
        {OP_MOD, S::Real(7), 0, std::nullopt},
        {OP_REM, S::Real(7), 2, 3},
        {OP_REM, S::Real(-7.5), 2, -3},
        {OP_REM, S::Real(7), 0, std::nullopt},
        {OP_REM, S::Real(nan), 2, std::nullopt},
        {OP_MOD, S::Whole(S::Text(1)), 3, std::nullopt},
    };
    for (const auto& kase : kCases)
        for (const bool localRight : {true, false})
            for (const double times : {1.0, -1.0})
            {
                SCOPED_TRACE(std::to_string(kase.opcode) + " of " + std::to_string(kase.y) +
                             (localRight ? " in a local" : " as a constant") + " times " +
                             std::to_string(times));
                const Expr pair =
                    S::Binary(kase.opcode, S::Local(x), localRight ? S::Local(y) : S::Real(kase.y));
                const Expr value =
                    times == 1 ? S::Binary(OP_MUL, pair, S::Int(1)) : S::Binary(OP_MUL, S::Int(-1), pair);
                const std::string outcome = ExpectOneFormEndingAlike(
                    nullptr, value, VMJoinedShape::kExpression, kase.x, S::Real(kase.y));
                if (!kase.value) continue;
                const double worked = times * *kase.value;
                if (std::isnan(worked))
                    EXPECT_TRUE(std::isnan(RealOf(outcome))) << outcome;
                else
                    EXPECT_EQ(std::bit_cast<uint64_t>(RealOf(outcome)), std::bit_cast<uint64_t>(worked))
                        << outcome;
            }
}

TEST_F(VMFastFormsTest, ALeafNegatedOrComplementedKeepsItsFlagsAlikeWithTheFastFormsOnOrOff)
{
    // neg and not change a whole value in place, its flags and kind word
    // kept: a value that is a leaf under neg and not alone, an argument
    // holding a variable's flags or a local that took them, ends with them.
    constexpr int32_t x = 0;
    const Expr argument = S::Argument(Argument0());
    const auto neg = [](const Expr& value) { return S::Unary(OP_NEG, value); };
    const auto complement = [](const Expr& value) { return S::Unary(OP_NOT, value); };
    const struct
    {
        const char* name;
        Expr value;
    } kCases[] = {
        {"an argument negated", neg(argument)},
        {"an argument complemented", complement(argument)},
        {"a local negated twice", neg(neg(S::Local(x)))},
        {"a local negated and complemented", complement(neg(S::Local(x)))},
    };
    ScriptValue flagged = ScriptValue::Real(5.5);
    flagged.flags = VALUE_FLAGS_NEW_VARIABLE;
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        Source s;
        s.SetLocal(x, argument).Return(kase.value);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code(), true, std::span(&flagged, 1));
    }
}

TEST_F(VMFastFormsTest, AnExpressionWhoseLocalChangesKindEndsAlikeWithTheFastFormsOnOrOff)
{
    // for (i = 0; i < 6; i += 1) { x = i, or `odd` when i is 3; y = 0.5;
    //   if (x * x + y * 4 > 7) n = n + 1; m = x * x - y * 2 + m; }
    // return m + n * 100 - y: the expression left, stored and compared, its
    // local a real on some passes and another kind on one.
    constexpr int32_t i = 0, x = 1, y = 2, m = 3, n = 4, a = 6, never = 5;
    const struct
    {
        const char* name;
        Expr odd;
    } kKinds[] = {
        {"a real", S::Real(-2.5)},
        {"a string", S::Whole(S::Text(1))},
        {"a value never set", S::Local(never)},
        {"an int64", WholeOf(VM_TYPE_INT64, [](Assembler& code) { code.PushL(9); })},
        {"a bool", WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); })},
        {"an array", S::Local(a)},
    };
    const Expr square = S::Binary(OP_MUL, S::Local(x), S::Local(x));
    for (const auto& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        Source s;
        s.SetElement(a, S::Int(0), S::Int(4));
        s.SetLocal(m, S::Int(0)).SetLocal(n, S::Int(0)).SetLocal(y, S::Real(0.5));
        s.For(i, S::Int(0), S::Int(6),
              [&](Assembler&)
              {
                  s.If(
                      S::Compare(compare::kEqual, S::Local(i), S::Int(3)),
                      [&](Assembler&) { s.SetLocal(x, kind.odd); },
                      [&](Assembler&) { s.SetLocal(x, S::Local(i)); });
                  s.If(S::Compare(compare::kGreater,
                                  S::Binary(OP_ADD, square, S::Binary(OP_MUL, S::Local(y), S::Int(4))),
                                  S::Int(7)),
                       [&](Assembler&) { s.AddToLocal(n, S::Int(1)); });
                  s.SetLocal(m,
                             S::Binary(OP_ADD,
                                       S::Binary(OP_SUB, square, S::Binary(OP_MUL, S::Local(y), S::Int(2))),
                                       S::Local(m)));
              });
        s.Return(S::Binary(OP_SUB,
                           S::Binary(OP_ADD, S::Local(m), S::Binary(OP_MUL, S::Local(n), S::Int(100))),
                           S::Local(y)));
        const Assembler& code = s.code();
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kExpressionTest), 1);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kExpression), 2);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

TEST_F(VMFastFormsTest, AnExpressionOfElementsEndsAlikeWithTheFastFormsOnOrOff)
{
    // for (k = 0; k < 8; k += 1) a[k] = k * 1.5; a[3] = element;
    // for (k = 0; k < 6; k += 1) { j = k, but on pass 3 local `changed` = odd;
    //   a[j] = a[j] + 1 + k mod 2; m = a[j] * 2 + a[j + 1] + m; }
    // return m: elements read by a local's index, stored back into the
    // array read and into a local, whose index, element or array changes
    // kind on one pass.
    constexpr int32_t a = 0, k = 1, j = 2, m = 3, never = 4;
    const struct
    {
        const char* name;
        int32_t changed;
        Expr odd;
        Expr element;
    } kKinds[] = {
        {"a real index", j, S::Real(2), S::Real(4.5)},
        {"a fractional index", j, S::Real(2.75), S::Real(4.5)},
        {"a negative index", j, S::Int(-1), S::Real(4.5)},
        {"an index past the row", j, S::Big(40000), S::Real(4.5)},
        {"an index past the array", j, S::Int(30), S::Real(4.5)},
        {"a string index", j, S::Whole(S::Text(1)), S::Real(4.5)},
        {"an index never set", j, S::Local(never), S::Real(4.5)},
        {"a string element", j, S::Int(3), S::Whole(S::Text(1))},
        {"an int64 element", j, S::Int(3), WholeOf(VM_TYPE_INT64, [](Assembler& code) { code.PushL(9); })},
        {"an array replaced by a real", a, S::Real(2), S::Real(4.5)},
        {"an array never made", a, S::Local(never), S::Real(4.5)},
    };
    const Expr sum = S::Binary(OP_ADD, S::Binary(OP_ADD, S::Element(a, S::Local(j)), S::Int(1)),
                               S::Binary(OP_MOD, S::Local(k), S::Int(2)));
    const Expr next = S::Binary(OP_ADD, S::Local(j), S::Int(1));
    const Expr scaled =
        S::Binary(OP_ADD, S::Binary(OP_MUL, S::Element(a, S::Local(j)), S::Int(2)), S::Element(a, next));
    for (const auto& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        Source s;
        s.For(k, S::Int(0), S::Int(8),
              [&](Assembler&)
              { s.SetElement(a, S::Local(k), S::Binary(OP_MUL, S::Local(k), S::Real(1.5))); });
        s.SetElement(a, S::Int(3), kind.element).SetLocal(m, S::Int(0));
        s.For(k, S::Int(0), S::Int(6),
              [&](Assembler&)
              {
                  s.SetLocal(j, S::Local(k));
                  s.If(S::Compare(compare::kEqual, S::Local(k), S::Int(3)),
                       [&](Assembler&) { s.SetLocal(kind.changed, kind.odd); });
                  s.SetElement(a, S::Local(j), sum);
                  s.SetLocal(m, S::Binary(OP_ADD, scaled, S::Local(m)));
              });
        s.Return(S::Local(m));
        const Assembler& code = s.code();
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kExpression), 2);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

TEST_F(VMFastFormsTest, AnExpressionOfCellsEndsAlikeWithTheFastFormsOnOrOff)
{
    // for (r = 0; r < 4; r += 1) for (c = 0; c < 4; c += 1) g[r, c] = r * 4 + c * 1.5;
    // g[1, 1] = cell; var i = 2;
    // for (k = 0; k < 6; k += 1) { j = k mod 3, but on pass 3 local `changed` = odd;
    //   m = g[i - 1, j] + g[i, j + 1] * 2 + m; }
    // return m: cells read by two locals' row and column, whose row,
    // column, cell or array changes kind on one pass.
    constexpr int32_t g = 0, k = 1, i = 2, j = 3, m = 4, never = 5, r = 6, c = 7;
    const struct
    {
        const char* name;
        int32_t changed;
        Expr odd;
        Expr cell;
    } kKinds[] = {
        {"a real column", j, S::Real(1), S::Real(4.5)},
        {"a fractional row", i, S::Real(2.5), S::Real(4.5)},
        {"a row below the first", i, S::Int(0), S::Real(4.5)},
        {"a row never made", i, S::Int(9), S::Real(4.5)},
        {"a column past the row", j, S::Int(7), S::Real(4.5)},
        {"a column past the row length", j, S::Big(40000), S::Real(4.5)},
        {"a string column", j, S::Whole(S::Text(1)), S::Real(4.5)},
        {"a column never set", j, S::Local(never), S::Real(4.5)},
        {"a string cell", j, S::Int(1), S::Whole(S::Text(1))},
        {"an int64 cell", j, S::Int(1), WholeOf(VM_TYPE_INT64, [](Assembler& code) { code.PushL(9); })},
        {"an array replaced by a real", g, S::Real(2), S::Real(4.5)},
        {"an array never made", g, S::Local(never), S::Real(4.5)},
    };
    const Expr above = S::Element(g, S::Binary(OP_SUB, S::Local(i), S::Int(1)), S::Local(j));
    const Expr right = S::Element(g, S::Local(i), S::Binary(OP_ADD, S::Local(j), S::Int(1)));
    const Expr sum =
        S::Binary(OP_ADD, S::Binary(OP_ADD, above, S::Binary(OP_MUL, right, S::Int(2))), S::Local(m));
    for (const auto& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        Source s;
        s.For(r, S::Int(0), S::Int(4),
              [&](Assembler&)
              {
                  s.For(c, S::Int(0), S::Int(4),
                        [&](Assembler&)
                        {
                            s.SetElement(g, S::Local(r),
                                         S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(r), S::Int(4)),
                                                   S::Binary(OP_MUL, S::Local(c), S::Real(1.5))),
                                         S::Local(c));
                        });
              });
        s.SetElement(g, S::Int(1), kind.cell, S::Int(1)).SetLocal(i, S::Int(2)).SetLocal(m, S::Int(0));
        s.For(k, S::Int(0), S::Int(6),
              [&](Assembler&)
              {
                  s.SetLocal(j, S::Binary(OP_MOD, S::Local(k), S::Int(3)));
                  s.If(S::Compare(compare::kEqual, S::Local(k), S::Int(3)),
                       [&](Assembler&) { s.SetLocal(kind.changed, kind.odd); });
                  s.SetLocal(m, sum);
              });
        s.Return(S::Local(m));
        const Assembler& code = s.code();
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kExpression), 2);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// for (r = 0; r < 4; r += 1) for (c = 0; c < 4; c += 1) { g[r, c] = r * 4 + c * 1.5; a[r * 4 + c] = r + c *
// 0.25; } g[1, 1] = cell; var n = 4; var m = 0;
// for (k = 0; k < 6; k += 1) { i = k mod 3; j = k mod 4; on pass 3 local `changed` = odd;
//   m = g[(i + 3) mod n, (j + n - 1) mod n] * 2 + a[i * 3 + j] + m;
//   if (a[(i * 3 + j) div 2] < g[i, (j + 1) mod n] - 1) m = m + 0.5; }
// return m: elements and cells whose indexes are expressions of their
// own, wrapped by a mod of a local, read inside the arithmetic and a
// comparison of two expressions.
Assembler ComputedIndexes(int32_t changed, const Expr& odd, const Expr& cell)
{
    // The rows and columns are counted in the locals the passes take after.
    constexpr int32_t g = 0, a = 1, k = 2, i = 3, j = 4, m = 5, n = 6, r = k, c = i;
    using S = Source;
    const auto add = [](const Expr& x, const Expr& y) { return S::Binary(OP_ADD, x, y); };
    const auto mul = [](const Expr& x, const Expr& y) { return S::Binary(OP_MUL, x, y); };
    const auto mod = [](const Expr& x, const Expr& y) { return S::Binary(OP_MOD, x, y); };
    Source s;
    s.For(r, S::Int(0), S::Int(4),
          [&](Assembler&)
          {
              s.For(c, S::Int(0), S::Int(4),
                    [&](Assembler&)
                    {
                        s.SetElement(g, S::Local(r),
                                     add(mul(S::Local(r), S::Int(4)), mul(S::Local(c), S::Real(1.5))),
                                     S::Local(c));
                        s.SetElement(a, add(mul(S::Local(r), S::Int(4)), S::Local(c)),
                                     add(S::Local(r), mul(S::Local(c), S::Real(0.25))));
                    });
          });
    s.SetElement(g, S::Int(1), cell, S::Int(1)).SetLocal(n, S::Int(4)).SetLocal(m, S::Int(0));
    const Expr flat = add(mul(S::Local(i), S::Int(3)), S::Local(j));
    const Expr wrapped =
        S::Element(g, mod(add(S::Local(i), S::Int(3)), S::Local(n)),
                   mod(S::Binary(OP_SUB, add(S::Local(j), S::Local(n)), S::Int(1)), S::Local(n)));
    const Expr half = S::Element(a, S::Binary(OP_REM, flat, S::Int(2)));
    const Expr next = S::Binary(
        OP_SUB, S::Element(g, S::Local(i), mod(add(S::Local(j), S::Int(1)), S::Local(n))), S::Int(1));
    s.For(k, S::Int(0), S::Int(6),
          [&](Assembler&)
          {
              s.SetLocal(i, mod(S::Local(k), S::Int(3))).SetLocal(j, mod(S::Local(k), S::Int(4)));
              s.If(S::Compare(compare::kEqual, S::Local(k), S::Int(3)),
                   [&](Assembler&) { s.SetLocal(changed, odd); });
              s.SetLocal(m, add(add(mul(wrapped, S::Int(2)), S::Element(a, flat)), S::Local(m)));
              s.If(S::Compare(compare::kLess, half, next),
                   [&](Assembler&) { s.SetLocal(m, add(S::Local(m), S::Real(0.5))); });
          });
    s.Return(S::Local(m));
    return s.code();
}

TEST_F(VMFastFormsTest, AnExpressionOfComputedIndexesEndsAlikeWithTheFastFormsOnOrOff)
{
    constexpr int32_t g = 0, a = 1, i = 3, j = 4, n = 6, never = 7;
    using S = Source;
    const struct
    {
        const char* name;
        int32_t changed;
        Expr odd;
        Expr cell;
    } kKinds[] = {
        {"nothing changed", never, S::Int(0), S::Real(4.5)},
        {"a fractional index", i, S::Real(2.5), S::Real(4.5)},
        {"a row below the first", i, S::Int(-9), S::Real(4.5)},
        {"an element past the row", j, S::Int(20), S::Real(4.5)},
        {"an index past the row length", j, S::Big(40000), S::Real(4.5)},
        {"a string index", i, S::Whole(S::Text(1)), S::Real(4.5)},
        {"an index never set", j, S::Local(never), S::Real(4.5)},
        {"a divisor of 0", n, S::Int(0), S::Real(4.5)},
        {"a string cell", never, S::Int(0), S::Whole(S::Text(1))},
        {"an array replaced by a real", g, S::Real(2), S::Real(4.5)},
        {"an array never made", a, S::Local(never), S::Real(4.5)},
    };
    for (const auto& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        ExpectAlikeWithTheFastFormsOnOrOff(ComputedIndexes(kind.changed, kind.odd, kind.cell));
    }
    // What the passes add up to, worked out here.
    double cells[4][4];
    double elements[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            cells[r][c] = r * 4 + c * 1.5;
            elements[r * 4 + c] = r + c * 0.25;
        }
    cells[1][1] = 4.5;
    double expected = 0;
    for (int k = 0; k < 6; ++k)
    {
        const int row = k % 3;
        const int column = k % 4;
        expected += cells[(row + 3) % 4][(column + 3) % 4] * 2 + elements[row * 3 + column];
        if (elements[(row * 3 + column) / 2] < cells[row][(column + 1) % 4] - 1) expected += 0.5;
    }
    const std::vector<uint8_t> bytes = ComputedIndexes(never, S::Int(0), S::Real(4.5)).Bytes();
    UnitValue result;
    BytecodeCode code(bytes);
    VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(result.real, expected);
    // The sum, elements and all, is one expression stored into m.
    const std::vector<uint8_t> sum =
        Source()
            .SetLocal(5, S::Binary(OP_ADD,
                                   S::Element(g, S::Binary(OP_MOD, S::Local(i), S::Local(n)),
                                              S::Binary(OP_ADD, S::Local(j), S::Int(1))),
                                   S::Element(a, S::Binary(OP_MUL, S::Local(i), S::Int(3)))))
            .code()
            .Bytes();
    const VMJoinedStep expression = VM_FindJoinedSteps(sum.data(), static_cast<int32_t>(sum.size()))[0];
    EXPECT_EQ(expression.shape, VMJoinedShape::kExpression);
    EXPECT_EQ(expression.next, static_cast<int32_t>(sum.size()) - 8);
}

TEST_F(VMFastFormsTest, ElementsNestedInTheIndexesOfADeepExpressionEndAlikeWithTheFastFormsOnOrOff)
{
    // a[0] = 0.5; a[1] = 0; var i = 1; then x + (x + (... + a[a[i * 1]])) of
    // `depth` pushes of x: the elements' instance codes, which no step
    // pushes, on top of as many entries as a program holds, both at the
    // depths of a 16-step room and up to the last step of the room there
    // is, whatever it is.
    constexpr int32_t a = 0, i = 1, x = 2;
    constexpr int kRoom = VMExpression::kMaxSteps;
    std::vector<int> depths = {11, 12, 13, 14};
    for (int depth = kRoom - 6; depth <= kRoom - 1; ++depth)
        depths.push_back(depth);
    for (const int depth : depths)
    {
        SCOPED_TRACE(depth);
        Expr sum = S::Element(a, S::Element(a, S::Binary(OP_MUL, S::Local(i), S::Int(1))));
        for (int k = 0; k < depth; ++k)
            sum = S::Binary(OP_ADD, S::Local(x), sum);
        Source s;
        s.SetElement(a, S::Int(0), S::Real(0.5)).SetElement(a, S::Int(1), S::Int(0));
        s.SetLocal(i, S::Int(1)).SetLocal(x, S::Int(2)).Return(sum);
        g_VM.fastForms = true;
        EXPECT_EQ(RunCode(s.code()).real, depth * 2 + 0.5);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
    }
}

TEST_F(VMFastFormsTest, TwoLeavesReadAsOnePairGiveTheArithmeticsValue)
{
    // var x = 3.5; var y = -2; return expression: each pair of a local and
    // a local or a constant read as one, either way round, and the shapes
    // left apart (a constant less a local, a quotient); then the same with
    // x or y another kind, alike with the fast forms on or off.
    constexpr int32_t x = 0, y = 1;
    constexpr double kX = 3.5, kY = -2;
    const auto op = [](uint32_t opcode, const Expr& a, const Expr& b) { return S::Binary(opcode, a, b); };
    const Expr lx = S::Local(x);
    const Expr ly = S::Local(y);
    const struct
    {
        const char* name;
        Expr expression;
        double expected;
    } kCases[] = {
        {"sum times difference", op(OP_MUL, op(OP_ADD, lx, ly), op(OP_SUB, lx, ly)), (kX + kY) * (kX - kY)},
        {"product less a constant times a local", op(OP_SUB, op(OP_MUL, lx, ly), op(OP_MUL, S::Int(2), lx)),
         kX * kY - 2 * kX},
        {"local less and plus constants",
         op(OP_MUL, op(OP_SUB, lx, S::Int(1)), op(OP_ADD, ly, S::Real(4.25))), (kX - 1) * (kY + 4.25)},
        {"a constant less a product", op(OP_SUB, S::Int(3), op(OP_MUL, lx, ly)), 3 - kX * kY},
        {"a constant plus a local, divided",
         op(OP_DIV, op(OP_ADD, S::Real(0.5), lx), op(OP_MUL, ly, S::Real(0.5))), (0.5 + kX) / (kY * 0.5)},
        {"a constant times a local, then more", op(OP_ADD, op(OP_MUL, op(OP_MUL, S::Int(2), lx), ly), lx),
         2 * kX * kY + kX},
        {"a quotient of locals and a mod", op(OP_MOD, op(OP_DIV, lx, ly), op(OP_ADD, ly, S::Int(5))),
         std::fmod(kX / kY, kY + 5)},
    };
    const Expr others[] = {S::Whole(S::Text(1)), S::Local(5),
                           WholeOf(VM_TYPE_INT64, [](Assembler& code) { code.PushL(9); })};
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const auto program = [&](const Expr& first, const Expr& second)
        { return Source().SetLocal(x, first).SetLocal(y, second).Return(kase.expression).code(); };
        const Assembler code = program(S::Real(kX), S::Int(static_cast<int16_t>(kY)));
        EXPECT_GE(ShapesIn(code, VMJoinedShape::kExpression), 1);
        const std::vector<uint8_t> bytes = code.Bytes();
        UnitValue result;
        BytecodeCode run(bytes);
        VM_ExecCode(&run.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(result.real, kase.expected);
        for (const Expr& other : others)
        {
            ExpectAlikeWithTheFastFormsOnOrOff(program(other, S::Int(static_cast<int16_t>(kY))));
            ExpectAlikeWithTheFastFormsOnOrOff(program(S::Real(kX), other));
        }
    }
}

TEST_F(VMFastFormsTest, AnExpressionOfAnIdBelowTheUserVariablesGoesThePlainWay)
{
    // (l * l + l * l), l a push.l of the id just below the user variables,
    // whose slot no scope has: with the locals made (x = 2.5 first) or not.
    constexpr int32_t x = 0, below = -1;
    const Expr square = S::Binary(OP_MUL, S::Local(below), S::Local(below));
    for (const bool localsMade : {false, true})
    {
        SCOPED_TRACE(localsMade ? "locals made" : "no locals");
        Source s;
        if (localsMade) s.SetLocal(x, S::Real(2.5));
        const size_t start = s.code().Bytes().size() / 4;
        s.Return(S::Binary(OP_ADD, square, square));
        EXPECT_EQ(FormsOf(s.code())[start].shape, VMJoinedShape::kExpression);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
    }
}

// An element that a value is stored into: of the first variable of
// `target`'s scope (the array a, local 0, for the locals), the array a
// made first or not, shared with local b or not, its index a constant or
// worked out from local i (1) as a compiler writes it.
TEST_F(VMFastFormsTest, AModOrDivByAConstantEndsAlikeWithTheFastFormsOnOrOff)
{
    // a = [7, -7, 7.5, -2.5, 10^15 + 1, 2^60, 10^19, -4];
    // for (i = 0; i < 8; i += 1) { x = a[i]; r = (x + x) op divisor;
    //   g0 = x op divisor; g1 = g1 * 3 + r + g0; } return r: each divisor
    // taken by the expression and by the one step of a local and a
    // constant, the left operands whole and not, beyond the reals' exact
    // integers and beyond an int64's range, and a remainder of -0.
    constexpr int32_t a = 0, i = 1, x = 2, r = 3;
    const double kLefts[] = {7, -7, 7.5, -2.5, 1e15 + 1, 1152921504606846976.0, 1e19, -4};
    const struct
    {
        const char* name;
        Expr divisor;
    } kDivisors[] = {
        {"2", S::Int(2)},        {"-3", S::Int(-3)},         {"1", S::Int(1)},      {"-1", S::Int(-1)},
        {"0", S::Int(0)},        {"100000", S::Big(100000)}, {"4.0", S::Real(4)},   {"2.5", S::Real(2.5)},
        {"-0.0", S::Real(-0.0)}, {"1e-12", S::Real(1e-12)},  {"3e9", S::Real(3e9)},
    };
    for (const uint32_t opcode : {OP_MOD, OP_REM})
        for (const auto& divisor : kDivisors)
        {
            SCOPED_TRACE(std::string(opcode == OP_MOD ? "mod " : "div ") + divisor.name);
            Source s;
            for (int16_t k = 0; k < 8; ++k)
                s.SetElement(a, S::Int(k), S::Real(kLefts[k]));
            s.SetGlobal(0, S::Int(0)).SetGlobal(1, S::Int(0));
            s.For(i, S::Int(0), S::Int(8),
                  [&](Assembler&)
                  {
                      s.SetLocal(x, S::Element(a, S::Local(i)));
                      s.SetLocal(
                          r, S::Binary(opcode, S::Binary(OP_ADD, S::Local(x), S::Local(x)), divisor.divisor));
                      s.SetGlobal(0, S::Binary(opcode, S::Local(x), divisor.divisor));
                      s.SetGlobal(1, S::Binary(OP_ADD,
                                               S::Binary(OP_ADD, S::Binary(OP_MUL, S::Global(1), S::Int(3)),
                                                         S::Local(r)),
                                               S::Global(0)));
                  });
            s.Return(S::Local(r));
            EXPECT_GE(ShapesIn(s.code(), VMJoinedShape::kExpression), 1);
            ExpectAlikeWithTheFastFormsOnOrOff(s.code());
        }
}

TEST_F(VMFastFormsTest, AModByALocalGivesFmodsRemainderBeforeAndAfterOneThatWantsTheLibrary)
{
    // a = lefts; b = divisors; for (i = 0; i < n; i += 1) { x = a[i];
    // y = b[i]; c[i] = (x + x) mod y; } return c[k]: whole operands first,
    // then operands whose remainder only fmod works out (a fraction, beyond
    // the exact integers, an infinity, NaN), then whole ones again, which
    // the expression takes in the evaluation with calls from then on.
    constexpr int32_t a = 0, b = 1, c = 2, i = 3, x = 4, y = 5;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double left;
        double divisor;
    } kCases[] = {
        {7, 3},     {-7, 3},   {-3, 3},   {-0.0, 3}, {7, -4},   {7.25, 2}, {7, 2.5},
        {1e300, 7}, {kInf, 3}, {kNaN, 3}, {5, kInf}, {-2.5, 5}, {9, 4},    {-3, -2},
    };
    const auto count = static_cast<int16_t>(std::size(kCases));
    Source s;
    for (int16_t k = 0; k < count; ++k)
        s.SetElement(a, S::Int(k), S::Real(kCases[k].left))
            .SetElement(b, S::Int(k), S::Real(kCases[k].divisor));
    s.For(i, S::Int(0), S::Int(count),
          [&](Assembler&)
          {
              s.SetLocal(x, S::Element(a, S::Local(i))).SetLocal(y, S::Element(b, S::Local(i)));
              s.SetElement(c, S::Local(i),
                           S::Binary(OP_MOD, S::Binary(OP_ADD, S::Local(x), S::Local(x)), S::Local(y)));
          });
    for (int16_t k = 0; k < count; ++k)
    {
        const double expected = std::fmod(kCases[k].left + kCases[k].left, kCases[k].divisor);
        SCOPED_TRACE(testing::Message() << kCases[k].left << " mod " << kCases[k].divisor);
        Source returns = s;
        returns.Return(S::Element(c, S::Int(k)));
        EXPECT_GE(ShapesIn(returns.code(), VMJoinedShape::kExpression), 1);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            const double result = RunCode(returns.code()).real;
            // A remainder of 0 keeps the left operand's sign.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(result)) << result;
            else
                EXPECT_TRUE(result == expected && std::signbit(result) == std::signbit(expected)) << result;
        }
    }
}

struct StoreTarget
{
    const char* name;
    int16_t target;
    Expr i; // i's value; none leaves i never set
    Expr index;
    bool made = true;
    bool shared = false;
};

// x = xValue; t[index] = value; return t[index], or b[0] + a[0] when a is
// shared: what the store left where it went.
Assembler StoredInElement(const StoreTarget& t, const Expr& xValue, const Expr& value)
{
    constexpr int32_t a = 0, i = 1, x = 2, b = 3;
    const auto element = [&t](Assembler& code)
    {
        code.PushShort(t.target);
        const uint32_t type = t.index(code);
        if (type != VM_TYPE_INT32) code.Conv(type, VM_TYPE_INT32);
        code.Break(kIndexCheck);
    };
    Source s;
    if (t.made) s.SetElement(a, S::Int(0), S::Int(4));
    if (t.shared) s.SetLocal(b, S::Local(a));
    if (t.i) s.SetLocal(i, t.i);
    s.SetLocal(x, xValue);
    const uint32_t type = value(s.code());
    element(s.code());
    s.code().PopElement(type, kFirst);
    if (t.shared)
        return s.Return(S::Binary(OP_ADD, S::Element(b, S::Int(0)), S::Element(a, S::Int(0)))).code();
    element(s.code());
    s.code().PushElement(kFirst).Ret(VM_TYPE_VARIABLE);
    return s.code();
}

TEST_F(VMFastFormsTest, AConstantOrALocalIsStoredIntoTheElementAfterItInOneStep)
{
    // The value's push, found with the element's store after it, whatever
    // index the store's form works out; a computed value keeps its push.
    const struct
    {
        const char* name;
        Expr value;
        VMJoinedShape shape;
        int stores;
    } kCases[] = {
        {"an int32 constant", S::Int(7), VMJoinedShape::kInt32ConstantToElement, 1},
        {"a large int32 constant", S::Big(70000), VMJoinedShape::kInt32ConstantToElement, 1},
        {"a local", S::Local(2), VMJoinedShape::kLocalToElement, 1},
        {"a double constant", S::Real(2.5), VMJoinedShape::kInt32ConstantToElement, 0},
        {"a local's arithmetic", S::Binary(OP_ADD, S::Local(2), S::Int(1)), VMJoinedShape::kLocalToElement,
         0},
    };
    for (const auto& kase : kCases)
        for (const Expr& index : {S::Local(1), S::Binary(OP_ADD, S::Local(1), S::Int(1)), S::Int(3)})
        {
            SCOPED_TRACE(kase.name);
            EXPECT_EQ(
                ShapesIn(StoredInElement({"", kTargetLocal, S::Int(1), index, false}, S::Int(1), kase.value),
                         kase.shape),
                kase.stores);
        }
}

TEST_F(VMFastFormsTest, AnElementIsStoredIntoTheElementAfterItInOneStep)
{
    // An element's push by a local's index with another element's store
    // after it, whatever index the store works out; a push by a constant
    // index or a value of any other kind keeps its form.
    const struct
    {
        const char* name;
        Expr value;
        int elements;
    } kCases[] = {
        {"an element by a local", S::Element(0, S::Local(1)), 1},
        {"an element by a local plus a constant", S::Element(0, S::Binary(OP_ADD, S::Local(1), S::Int(1))),
         1},
        {"an element by a constant", S::Element(0, S::Int(2)), 0},
        {"a local's arithmetic", S::Binary(OP_MUL, S::Local(2), S::Int(3)), 0},
    };
    for (const auto& kase : kCases)
        for (const Expr& index : {S::Local(1), S::Binary(OP_SUB, S::Local(1), S::Int(1)), S::Int(3)})
        {
            SCOPED_TRACE(kase.name);
            const Assembler code =
                StoredInElement({"", kTargetLocal, S::Int(1), index}, S::Int(1), kase.value);
            EXPECT_EQ(ShapesIn(code, VMJoinedShape::kElementToElement), kase.elements);
        }
}

TEST_F(VMFastFormsTest, AnElementStoredIntoAnElementEndsAlikeWithTheFastFormsOnOrOff)
{
    // a[0] = value; a[1] = 2; var i = index;
    // for (k = 0; k < count; k += 1) a[1] = a[i]; return a[1]; every value
    // and index the form takes and each it leaves to the push and the
    // store, and a loop the window's pump falls inside.
    constexpr int32_t a = 0, i = 1, k = 2;
    const struct
    {
        const char* name;
        Expr value;
        Expr index;
        int16_t count = 1;
    } kCases[] = {
        {"a real", S::Real(2.5), S::Int(0)},
        {"the element itself", S::Real(2.5), S::Int(1)},
        {"a string", S::Whole(S::Text(1)), S::Int(0)},
        {"an element never set", S::Real(2.5), S::Int(5)},
        {"a negative index", S::Real(2.5), S::Int(-1)},
        {"a fractional index", S::Real(2.5), S::Real(0.5)},
        {"an index never set", S::Real(2.5), nullptr},
        {"a loop the window's pump falls inside", S::Real(2.5), S::Int(0), 3000},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        Source s;
        s.SetElement(a, S::Int(0), kase.value).SetElement(a, S::Int(1), S::Int(2));
        if (kase.index) s.SetLocal(i, kase.index);
        s.For(k, S::Int(0), S::Int(kase.count),
              [&](Assembler&) { s.SetElement(a, S::Int(1), S::Element(a, S::Local(i))); });
        s.Return(S::Element(a, S::Int(1)));
        EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kElementToElement), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
    }
}

// x = 5; b[2] = 7; b[7] = 0; j = 7; then `use`, whose element by a
// constant index must not be read at x's real plus that index.
Assembler ByAConstantIndex(const std::function<void(Source&)>& use)
{
    constexpr int32_t x = 0, b = 1, j = 2;
    Source s;
    s.SetLocal(x, S::Int(5)).SetElement(b, S::Int(2), S::Int(7)).SetElement(b, S::Int(7), S::Int(0));
    s.SetLocal(j, S::Int(7));
    use(s);
    return s.code();
}

TEST_F(VMFastFormsTest, AnElementByAConstantIndexIsReadAtThatIndexWhateverTheFirstLocalHolds)
{
    // An element by a constant index compared or stored where the first
    // local holds a real, which a form reading a local's index would add
    // the constant to.
    constexpr int32_t b = 1, j = 2;
    const Expr atTwo = S::Element(b, S::Int(2));
    const struct
    {
        const char* name;
        std::function<void(Source&)> use;
    } kCases[] = {
        {"compared with a constant",
         [&](Source& s)
         {
             s.If(S::Compare(compare::kEqual, atTwo, S::Int(7)), [&](Assembler&) { s.Return(S::Int(1)); });
             s.Return(S::Int(0));
         }},
        {"compared with an element",
         [&](Source& s)
         {
             s.If(S::Compare(compare::kLess, S::Element(b, S::Local(j)), atTwo),
                  [&](Assembler&) { s.Return(S::Int(1)); });
             s.Return(S::Int(0));
         }},
        {"stored into a local", [&](Source& s) { s.SetLocal(j, atTwo).Return(S::Local(j)); }},
        {"stored into an element",
         [&](Source& s) { s.SetElement(b, S::Local(j), atTwo).Return(S::Element(b, S::Local(j))); }},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        ExpectAlikeWithTheFastFormsOnOrOff(ByAConstantIndex(kase.use));
    }
}

TEST_F(VMFastFormsTest, AValueStoredIntoAnElementEndsAlikeWithTheFastFormsOnOrOff)
{
    // Every value the forms store and those they leave to the pushes and
    // the store's handler (a string, a value never set), into every element
    // the store's form takes and each one it leaves: an array not made yet
    // (the store makes it), an element past the row (the store grows it),
    // an array shared with another variable (the store copies it), an index
    // negative, at the row length, fractional, a string or never set, an
    // element of a global.
    const struct
    {
        const char* name;
        Expr x;
        Expr value;
    } kValues[] = {
        {"an int32 constant", S::Int(1), S::Int(7)},
        {"a large int32 constant", S::Int(1), S::Big(-70000)},
        {"a local holding a real", S::Real(2.5), S::Local(2)},
        {"a local holding a string", S::Whole(S::Text(1)), S::Local(2)},
        {"a local never set", S::Int(1), S::Local(5)},
        {"an element by a constant", S::Int(1), S::Element(0, S::Int(0))},
        {"the element itself", S::Int(1), S::Element(0, S::Local(1))},
        {"the next element", S::Int(1), S::Element(0, S::Binary(OP_ADD, S::Local(1), S::Int(1)))},
        {"an element of a local holding a string", S::Whole(S::Text(1)), S::Element(2, S::Int(0))},
    };
    const Expr i = S::Local(1);
    const StoreTarget kTargets[] = {
        {"a local's made array", kTargetLocal, S::Int(0), i},
        {"a local not an array yet", kTargetLocal, S::Int(1), i, false},
        {"an element past the row", kTargetLocal, S::Int(40), i},
        {"a local plus a constant", kTargetLocal, S::Int(0), S::Binary(OP_ADD, i, S::Int(1))},
        {"a constant index", kTargetLocal, nullptr, S::Int(3)},
        {"an array shared", kTargetLocal, S::Int(0), i, true, true},
        {"a negative index", kTargetLocal, S::Int(-1), i},
        {"an index at the row length", kTargetLocal, S::Big(32000), i},
        {"a fractional index", kTargetLocal, S::Real(1.75), i},
        {"a string index", kTargetLocal, S::Whole(S::Text(1)), i},
        {"an index never set", kTargetLocal, nullptr, i},
        {"self's variable", kTargetSelf, S::Int(1), i},
        {"a global", kTargetGlobal, S::Int(1), i},
    };
    for (const auto& value : kValues)
        for (const StoreTarget& target : kTargets)
        {
            SCOPED_TRACE(std::string(value.name) + " into " + target.name);
            const Assembler code = StoredInElement(target, value.x, value.value);
            ExpectAlikeWithTheFastFormsOnOrOff(code);
        }
}

struct CellTarget
{
    const char* name;
    int16_t target;
    Expr i; // the row's local; none leaves it never set
    bool made = true;
    bool shared = false;
};

// e[1] = 6.5; x = xValue; j = 1; t[i, j] = value; return t[i, j], or
// b[0, 0] + t[0, 0] when t is shared with b: what the store left where it
// went.
Assembler StoredInCell(const CellTarget& t, const Expr& xValue, const Expr& value)
{
    constexpr int32_t g = 0, i = 1, x = 2, b = 3, j = 4, e = 5;
    const auto cell = [&t](Assembler& code)
    {
        code.PushShort(t.target);
        S::Whole(S::Local(i))(code);
        code.Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32).Break(kIndexCheck);
        code.PushShort(32000).Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32);
        S::Local(j)(code);
        code.Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32)
            .Break(kIndexCheck)
            .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
    };
    Source s;
    s.SetElement(e, S::Int(1), S::Real(6.5));
    if (t.made) s.SetElement(g, S::Int(0), S::Int(4), S::Int(0));
    if (t.shared) s.SetLocal(b, S::Local(g));
    if (t.i) s.SetLocal(i, t.i);
    s.SetLocal(x, xValue).SetLocal(j, S::Int(1));
    const uint32_t type = value(s.code());
    cell(s.code());
    s.code().PopElement(type, kFirst + g);
    if (t.shared)
        return s
            .Return(
                S::Binary(OP_ADD, S::Element(b, S::Int(0), S::Int(0)), S::Element(g, S::Int(0), S::Int(0))))
            .code();
    cell(s.code());
    s.code().PushElement(kFirst + g).Ret(VM_TYPE_VARIABLE);
    return s.code();
}

// The values a form stores straight into the element or the cell after it:
// each kind of value form, and those left to their push (a real constant, a
// string, a value never set). `stored` is what a cell or element of a
// local's made array then holds, x holding 2.5.
struct StoredValue
{
    const char* name;
    Expr x;
    Expr value;
    std::optional<double> stored;
};

const StoredValue kStoredValues[] = {
    {"an int32 constant", S::Real(2.5), S::Int(7), 7},
    {"a large int32 constant", S::Real(2.5), S::Big(-70000), -70000},
    {"a real constant", S::Real(2.5), S::Real(0.25), 0.25},
    {"a local holding a real", S::Real(2.5), S::Local(2), 2.5},
    {"a local holding a string", S::Whole(S::Text(1)), S::Local(2), std::nullopt},
    {"a local never set", S::Real(2.5), S::Local(6), std::nullopt},
    {"an element", S::Real(2.5), S::Element(5, S::Int(1)), 6.5},
    {"an element by a local", S::Real(2.5), S::Element(5, S::Local(4)), 6.5},
    {"a local and a constant's arithmetic", S::Real(2.5), S::Binary(OP_SUB, S::Local(2), S::Int(1)), 1.5},
    {"two locals' arithmetic", S::Real(2.5), S::Binary(OP_MUL, S::Local(2), S::Local(2)), 6.25},
    {"an expression", S::Real(2.5),
     S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(2), S::Int(3)), S::Element(5, S::Local(4))), 14},
    {"an arithmetic of a string", S::Whole(S::Text(1)), S::Binary(OP_MUL, S::Local(2), S::Int(3)),
     std::nullopt},
    {"a division by zero", S::Real(2.5), S::Binary(OP_MOD, S::Local(2), S::Local(7)), std::nullopt},
};

TEST_F(VMFastFormsTest, AValueFormIsFoundWithTheElementOrCellStoreAfterIt)
{
    // Each kind of value form, and the shape and the store it takes with a
    // cell's store after it or an element's; a value no form pushes keeps
    // its instructions.
    const Expr x = S::Local(2);
    const struct
    {
        const char* name;
        Expr value;
        VMJoinedShape cell;
        VMJoinedShape element;
        VMJoinedNext takes = VMJoinedNext::kNothing;
    } kCases[] = {
        {"an int32 constant", S::Int(7), VMJoinedShape::kInt32ConstantToCell,
         VMJoinedShape::kInt32ConstantToElement},
        {"a local", x, VMJoinedShape::kLocalToCell, VMJoinedShape::kLocalToElement},
        {"an element by a local", S::Element(5, S::Local(4)), VMJoinedShape::kElementToCell,
         VMJoinedShape::kElementToElement},
        {"a local and a constant's arithmetic", S::Binary(OP_SUB, x, S::Int(1)),
         VMJoinedShape::kVariableConstant, VMJoinedShape::kVariableConstant, VMJoinedNext::kCellStore},
        {"two locals' arithmetic", S::Binary(OP_MUL, x, x), VMJoinedShape::kLocalPair,
         VMJoinedShape::kLocalPair, VMJoinedNext::kCellStore},
        {"an expression", S::Binary(OP_ADD, S::Binary(OP_MUL, x, S::Int(3)), S::Element(5, S::Local(4))),
         VMJoinedShape::kExpression, VMJoinedShape::kExpression, VMJoinedNext::kCellStore},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const CellTarget cell{"", kTargetLocal, S::Int(1)};
        const StoreTarget element{"", kTargetLocal, S::Int(1), S::Local(1), false};
        const VMJoinedNext intoElement =
            kase.takes == VMJoinedNext::kNothing ? kase.takes : VMJoinedNext::kElementStore;
        for (const auto& [code, shape, takes] :
             {std::tuple{StoredInCell(cell, S::Int(1), kase.value), kase.cell, kase.takes},
              std::tuple{StoredInElement(element, S::Int(1), kase.value), kase.element, intoElement}})
        {
            int found = 0;
            for (const VMJoinedStep& step : FormsOf(code))
                found += step.shape == shape && step.takesNext == takes;
            EXPECT_EQ(found, 1);
        }
    }
}

TEST_F(VMFastFormsTest, AValueStoredIntoACellEndsAlikeWithTheFastFormsOnOrOff)
{
    // Every value into every cell the store's form takes and each it
    // leaves to the store's handler: an array not made yet (the store
    // makes it), a row past the rows (the store grows them), an array
    // shared with another variable (the store copies it), a row negative,
    // fractional, a string or never set, a cell of self's or of a global.
    const CellTarget kTargets[] = {
        {"a local's made array", kTargetLocal, S::Int(1)},
        {"a local not an array yet", kTargetLocal, S::Int(1), false},
        {"a row past the rows", kTargetLocal, S::Int(40)},
        {"an array shared", kTargetLocal, S::Int(0), true, true},
        {"a negative row", kTargetLocal, S::Int(-1)},
        {"a fractional row", kTargetLocal, S::Real(1.75)},
        {"a string row", kTargetLocal, S::Whole(S::Text(1))},
        {"a row never set", kTargetLocal, nullptr},
        {"self's variable", kTargetSelf, S::Int(1)},
        {"a global", kTargetGlobal, S::Int(1)},
    };
    for (const StoredValue& value : kStoredValues)
        for (const CellTarget& target : kTargets)
        {
            SCOPED_TRACE(std::string(value.name) + " into " + target.name);
            const Assembler code = StoredInCell(target, value.x, value.value);
            ExpectAlikeWithTheFastFormsOnOrOff(code);
            if (&target != &kTargets[0] || !value.stored) continue;
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                EXPECT_EQ(RunCode(code).real, *value.stored);
            }
        }
}

TEST_F(VMFastFormsTest, AComputedValueStoredIntoAnElementHoldsItsValue)
{
    // e[1] = 6.5; x = xValue; j = 1; i = 1; a[index] = value; return
    // a[index]: the same values into an element by a local's index, by the
    // local plus a constant and by a constant index.
    constexpr int32_t a = 0, i = 1, x = 2, j = 4, e = 5;
    for (const StoredValue& value : kStoredValues)
        for (const Expr& index : {S::Local(i), S::Binary(OP_ADD, S::Local(i), S::Int(1)), S::Int(3)})
        {
            SCOPED_TRACE(value.name);
            Source s;
            s.SetElement(e, S::Int(1), S::Real(6.5)).SetLocal(x, value.x).SetLocal(j, S::Int(1));
            s.SetLocal(i, S::Int(1)).SetElement(a, index, value.value).Return(S::Element(a, index));
            ExpectAlikeWithTheFastFormsOnOrOff(s.code());
            if (!value.stored) continue;
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                EXPECT_EQ(RunCode(s.code()).real, *value.stored);
            }
        }
}

TEST_F(VMFastFormsTest, AnArgumentsArithmeticStoredInALocalEndsAlikeWithTheFastFormsOnOrOff)
{
    // var r = argument0 - 1; return r; on a called level, whose locals the
    // store makes, and over a local it made.
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    Assembler lessOne;
    lessOne.PushBuiltin(Argument0()).PushShort(1).Op(OP_SUB, VM_TYPE_INT32, V).PopV(V, kTargetLocal, kFirst);
    lessOne.PushBuiltin(Argument0()).PushShort(2).Op(OP_MUL, VM_TYPE_INT32, V).PopV(V, kTargetLocal, kFirst);
    lessOne.PushLocal(kFirst).Ret(V);
    BytecodeScripts scripts({{"less one", lessOne}}, kLocals);
    const struct
    {
        const char* name;
        Writer argument;
    } kArguments[] = {
        {"a whole real", [](Assembler& a) { a.PushValue(5); }},
        {"a fraction", [](Assembler& a) { a.PushD(5.5).Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE); }},
        {"a string", [](Assembler& a) { a.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE); }},
        {"an int64", [](Assembler& a) { a.PushL(5).Conv(VM_TYPE_INT64, VM_TYPE_VARIABLE); }},
    };
    for (const auto& argument : kArguments)
    {
        SCOPED_TRACE(argument.name);
        Assembler code;
        argument.argument(code);
        code.Call(ScriptIndex(0), 1).Ret(V);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

TEST_F(VMFastFormsTest, AnArgumentPushedAloneEndsAlikeWithTheFastFormsOnOrOff)
{
    // return argument0 + argument1, an expression whose plain way pushes
    // each alone, and argument_count pushed alone: whatever the arguments
    // hold, or when one is missing, the forms end as push.b's own way does,
    // and hand back what they do not take.
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    Assembler sum;
    sum.PushBuiltin(Argument0()).PushBuiltin(Variable_BuiltIn_Find("argument1")).Op(OP_ADD, V, V).Ret(V);
    Assembler count;
    count.PushBuiltin(Variable_BuiltIn_Find("argument_count")).Ret(V);
    EXPECT_EQ(FormsOf(sum)[0].shape, VMJoinedShape::kExpression);
    EXPECT_EQ(FormsOf(sum)[2].shape, VMJoinedShape::kArgumentPush);
    BytecodeScripts scripts({{"sum", sum}, {"count", count}}, kLocals);
    const Program kCalls[] = {
        {"two reals", [](Assembler& a) { a.PushValue(3).PushValue(5).Call(ScriptIndex(0), 2); }},
        {"two strings",
         [](Assembler& a)
         {
             a.PushS(1)
                 .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
                 .PushS(1)
                 .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
                 .Call(ScriptIndex(0), 2);
         }},
        {"a string and a real", [](Assembler& a)
         { a.PushValue(3).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(0), 2); }},
        {"an array",
         [](Assembler& a)
         {
             PopElementOf(a.PushValue(4), kTargetLocal, kSecond, 1);
             a.PushValue(3).PushLocal(kSecond).Call(ScriptIndex(0), 2);
         }},
        {"one argument missing", [](Assembler& a) { a.PushValue(5).Call(ScriptIndex(0), 1); }},
        {"argument_count", [](Assembler& a) { a.PushValue(3).PushValue(5).Call(ScriptIndex(1), 2); }},
    };
    for (const Program& program : kCalls)
    {
        SCOPED_TRACE(program.name);
        Assembler code;
        program.write(code);
        code.Ret(V);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// Each argument form on each argument a call may pass (argument0 to
// argument15), the called level given it or not, holding a real or a
// string: its number decoded, what it answers worked out where the plain
// way's answer is plain, and every run ending as the plain way ends it.
TEST_F(VMFastFormsTest, EachArgumentFormReadsEveryArgumentNumberGivenOrNot)
{
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    using Read = void (*)(Assembler&, int32_t row);
    const struct
    {
        const char* name;
        VMJoinedShape shape;
        Read read;
        // What the script answers for the real 3k + 2 in argument k.
        double (*answer)(double);
        bool answersTheArgument; // a string or an argument not given too
    } kForms[] = {
        {"var a = argument k; return a;", VMJoinedShape::kArgumentPush,
         [](Assembler& a, int32_t row)
         { a.PushBuiltin(row).PopV(V, kTargetLocal, kFirst).PushLocal(kFirst).Ret(V); },
         [](double x) { return x; }, true},
        {"return argument k;", VMJoinedShape::kArgumentReturn,
         [](Assembler& a, int32_t row) { a.PushBuiltin(row).Ret(V); }, [](double x) { return x; }, true},
        {"if (argument k < 9) return 1; return 2;", VMJoinedShape::kArgumentTest,
         [](Assembler& a, int32_t row)
         {
             a.PushBuiltin(row).PushShort(9).Set(kLess, VM_TYPE_INT32, V).Bf("no");
             a.PushValue(1).Ret(V).Label("no").PushValue(2).Ret(V);
         },
         [](double x) { return x < 9 ? 1.0 : 2.0; }, false},
        {"return argument k * 4;", VMJoinedShape::kArgumentStep,
         [](Assembler& a, int32_t row)
         { a.PushBuiltin(row).PushShort(4).Op(OP_MUL, VM_TYPE_INT32, V).Ret(V); },
         [](double x) { return x * 4; }, false},
    };
    // The outcome's start for a run answering `value` with no report.
    const auto answering = [](const ScriptValue& value)
    { return std::to_string(value.Kind()) + " " + BitsOf(value) + " report  branches"; };
    for (const auto& form : kForms)
        for (int k = 0; k < 16; ++k)
        {
            const int32_t row = Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str());
            Assembler script;
            form.read(script, row);
            const VMJoinedStep read = FormsOf(script)[0];
            ASSERT_EQ(read.shape, form.shape) << form.name;
            EXPECT_EQ(read.argumentNumber, static_cast<uint32_t>(k)) << form.name;
            BytecodeScripts scripts({{"reads", script}}, kLocals);
            for (const bool given : {true, false})
                for (const bool text : {false, true})
                {
                    SCOPED_TRACE(testing::Message()
                                 << form.name << " k " << k << (given ? " given" : " not given")
                                 << (text ? ", strings" : ", reals"));
                    const int count = given ? k + 1 : k;
                    Assembler code;
                    for (int j = count - 1; j >= 0; --j)
                        if (text)
                            code.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
                        else
                            code.PushValue(static_cast<int16_t>(3 * j + 2));
                    code.Call(ScriptIndex(0), static_cast<uint16_t>(count)).Ret(V);
                    std::string outcomes[2];
                    for (const bool forms : {false, true})
                    {
                        g_VM.fastForms = forms;
                        outcomes[forms] = FastFormsOutcome(code, FreshVariables(true));
                    }
                    EXPECT_EQ(outcomes[0], outcomes[1]);
                    std::string expected;
                    if (given && !text)
                        expected = answering(ScriptValue::Real(form.answer(3.0 * k + 2)));
                    else if (form.answersTheArgument)
                    {
                        ScriptValue argument = given ? ScriptValue::String("a") : ScriptValue::Undefined();
                        expected = answering(argument);
                        argument.Free();
                    }
                    if (!expected.empty())
                    {
                        EXPECT_EQ(outcomes[1].substr(0, expected.size()), expected);
                    }
                }
        }
}

Expr ArgumentNumbered(int k)
{
    return S::Argument(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str()));
}

// local0 = stored (when given); if (condition) return 1; return 2;
Assembler ReturnsIf(const Expr& condition, const Expr& stored = nullptr)
{
    Source s;
    if (stored) s.SetLocal(0, stored);
    s.If(condition, [&](Assembler&) { s.Return(S::Int(1)); }).Return(S::Int(2));
    return s.code();
}

// The arguments a run is given, made afresh for each run and freed after it.
struct GivenArguments
{
    const char* name;
    std::vector<ScriptValue> (*make)();
};

template <typename... Values> std::vector<ScriptValue> Given(Values&&... values)
{
    std::vector<ScriptValue> given;
    (given.push_back(std::move(values)), ...);
    return given;
}

ScriptValue ArrayArgument()
{
    ScriptValue array;
    ScriptValue::SetIndexed(array, ScriptValue::Real(4), 1);
    return array;
}

const GivenArguments kGivenArguments[] = {
    {"two reals", [] { return Given(ScriptValue::Real(7), ScriptValue::Real(2)); }},
    {"a zero divisor", [] { return Given(ScriptValue::Real(7), ScriptValue::Real(0)); }},
    {"fractions", [] { return Given(ScriptValue::Real(-5.5), ScriptValue::Real(2.25)); }},
    {"int32s", [] { return Given(ScriptValue::Int32(7), ScriptValue::Int32(2)); }},
    {"a real and an int64", [] { return Given(ScriptValue::Real(7), ScriptValue::Int64(2)); }},
    {"a bool and a real", [] { return Given(ScriptValue::Bool(true), ScriptValue::Real(2)); }},
    // One holder for both: a count a read fails to take shows while the
    // other still holds it.
    {"one string twice",
     []
     {
         ScriptValue text = ScriptValue::String("a");
         return Given(ScriptValue(text), std::move(text));
     }},
    {"a real and an array", [] { return Given(ScriptValue::Real(7), ArrayArgument()); }},
    {"three reals", [] { return Given(ScriptValue::Real(7), ScriptValue::Real(2), ScriptValue::Real(-3)); }},
    {"two reals and a string",
     [] { return Given(ScriptValue::Real(7), ScriptValue::Real(2), ScriptValue::String("a")); }},
    {"one argument", [] { return Given(ScriptValue::Real(7)); }},
    {"none", [] { return Given(); }},
};

// The reference count of each string argument: a read that copies one
// counts a reference, which the copy's release gives back.
std::string ReferencesOf(const std::vector<ScriptValue>& arguments)
{
    std::string text;
    for (const ScriptValue& argument : arguments)
        if (argument.Kind() == VALUE_KIND_STRING) text += " " + std::to_string(argument.str->refCount);
    return text;
}

TEST_F(VMFastFormsTest, AnArgumentReadEndsAlikeWithTheFastFormsOnOrOff)
{
    // Code that reads its arguments in comparisons each way, in arithmetic
    // of every operation, handed on to a call and stored into a local, and
    // by argument[k] with every index a compiler writes (a local's, one
    // with an offset, a constant, one computed, one below 0, past the count,
    // with a fraction or a text), given arguments of every kind, fewer than
    // it reads or none: the forms that read them end as push.b's and
    // push.v's own ways do, the string arguments' counts too.
    const Expr x = ArgumentNumbered(0), y = ArgumentNumbered(1);
    const Expr n = S::Local(0);
    const Expr count = S::Argument(Variable_BuiltIn_Find("argument_count"));
    const auto element = [](const Expr& index, int16_t target = kTargetSelf)
    { return S::BuiltInElement(target, "argument", index); };
    // local0 = index; return argument[local0 + offset]
    const auto elementByLocal = [&](const Expr& index, int16_t offset = 0)
    {
        const Expr at = offset == 0 ? n : S::Binary(OP_ADD, n, S::Int(offset));
        return Source().SetLocal(0, index).Return(element(at)).code();
    };
    BytecodeScripts scripts({{"compared", ReturnsIf(S::Compare(compare::kLess, y, x))}}, kLocals);
    struct Reader
    {
        std::string name;
        Assembler code;
        VMJoinedShape form; // one its code holds
    };
    std::vector<Reader> readers = {
        {"two arguments compared", ReturnsIf(S::Compare(compare::kLess, y, x)),
         VMJoinedShape::kExpressionTest},
        {"an argument and a constant compared", ReturnsIf(S::Compare(compare::kGreater, x, S::Int(3))),
         VMJoinedShape::kArgumentTest},
        {"a local and an argument compared", ReturnsIf(S::Compare(compare::kLess, n, x), y),
         VMJoinedShape::kArgumentPush},
        {"an argument and a local compared", ReturnsIf(S::Compare(compare::kLessEqual, x, n), y),
         VMJoinedShape::kArgumentPush},
        {"an item's weight",
         Source()
             .Return(
                 S::Binary(OP_ADD, S::Binary(OP_MOD, S::Binary(OP_MUL, x, S::Int(7)), S::Int(11)), S::Int(1)))
             .code(),
         VMJoinedShape::kExpression},
        {"an argument less a product stored",
         Source().SetLocal(0, S::Binary(OP_SUB, x, S::Binary(OP_MUL, y, x))).Return(n).code(),
         VMJoinedShape::kExpression},
        {"an argument and an element added",
         Source()
             .SetLocal(2, S::Int(1))
             .SetElement(1, S::Local(2), S::Real(0.5))
             .Return(S::Binary(OP_ADD, x, S::Element(1, S::Local(2))))
             .code(),
         VMJoinedShape::kExpression},
        // The first argument read numbered below a later one, which it
        // answers for.
        {"a third argument after the first",
         Source().Return(S::Binary(OP_ADD, S::Binary(OP_MUL, x, S::Int(2)), ArgumentNumbered(2))).code(),
         VMJoinedShape::kExpression},
        {"handed on", Source().Return(S::Call(ScriptIndex(0), {y, x})).code(), VMJoinedShape::kArgumentPush},
        {"stored and overwritten",
         Source()
             .SetLocal(0, x)
             .SetLocal(1, y)
             .SetLocal(0, S::Int(0))
             .SetLocal(1, S::Int(0))
             .Return(y)
             .code(),
         VMJoinedShape::kArgumentPush},
        {"argument_count added",
         Source().Return(S::Binary(OP_ADD, S::Argument(Variable_BuiltIn_Find("argument_count")), x)).code(),
         VMJoinedShape::kArgumentPush},
        {"argument_count added to argument[argument_count - 1]",
         Source().Return(S::Binary(OP_ADD, count, element(S::Binary(OP_SUB, count, S::Int(1))))).code(),
         VMJoinedShape::kArgumentCount},
        {"argument[argument_count div 2] with a fraction",
         Source().Return(element(S::Binary(OP_DIV, count, S::Int(2)))).code(),
         VMJoinedShape::kArgumentElementOnTop},
        {"argument[1]", Source().Return(element(S::Int(1))).code(), VMJoinedShape::kArgumentElement},
        {"argument[4] of other", Source().Return(element(S::Int(4), kTargetOther)).code(),
         VMJoinedShape::kArgumentElement},
        {"argument[k]", elementByLocal(S::Int(0)), VMJoinedShape::kArgumentElement},
        {"argument[k + 1]", elementByLocal(S::Int(0), 1), VMJoinedShape::kArgumentElement},
        {"argument[k - 1] below 0", elementByLocal(S::Int(0), -1), VMJoinedShape::kArgumentElement},
        {"argument[k] of a negative local", elementByLocal(S::Int(-2)), VMJoinedShape::kArgumentElement},
        {"argument[k] of a local with a fraction", elementByLocal(S::Real(1.75)),
         VMJoinedShape::kArgumentElement},
        {"argument[k] of a local holding a text", elementByLocal(S::Text(1)),
         VMJoinedShape::kArgumentElement},
        // total += argument[k] * (k + 1) for each k below argument_count.
        {"arguments weighed in a loop", heldout::WeighScript(), VMJoinedShape::kArgumentElement},
    };
    for (const uint32_t opcode : {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM})
        readers.push_back({"operation " + std::to_string(opcode),
                           Source().Return(S::Binary(opcode, x, y)).code(), VMJoinedShape::kExpression});
    for (const Reader& reader : readers)
    {
        SCOPED_TRACE(reader.name);
        EXPECT_GE(ShapesIn(reader.code, reader.form), 1);
        for (const GivenArguments& given : kGivenArguments)
        {
            SCOPED_TRACE(given.name);
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                std::vector<ScriptValue> arguments = given.make();
                // The run first, then the counts it leaves.
                outcomes[forms] = FastFormsOutcome(reader.code.Bytes(), FreshVariables(true), arguments);
                outcomes[forms] += " references" + ReferencesOf(arguments);
                for (ScriptValue& argument : arguments)
                    argument.Free();
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
        }
    }
}

// var l0 = argument k; var l1 = argument k+1; var l2 = argument k+2;
// return l(which): the copies a script's start makes, run on as one form
// up to the first argument not given or not a real, each local ending as
// its own copy's plain way leaves it, in a called level and in a run's
// first (as a built-in runs a script).
TEST_F(VMFastFormsTest, ArgumentCopiesIntoLocalsEachEndAsTheirOwnCopy)
{
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    const auto row = [](int k) { return Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str()); };
    // Where the copies stand: the script's start, a with-block's body (a
    // branch's target that the popenv goes back to), and behind a branch
    // that lands on the second copy, so that l0 is never stored.
    enum class Place
    {
        kStart,
        kWithBody,
        kJumpedInto
    };
    const auto placed = [&](int k, int which, Place place)
    {
        Assembler a;
        if (place == Place::kWithBody) a.PushI(kTargetSelf).PushEnv("end").Label("body");
        if (place == Place::kJumpedInto) a.B("second");
        for (int j = 0; j < 3; ++j)
        {
            if (j == 1) a.Label("second");
            a.PushBuiltin(row(k + j)).PopV(V, kTargetLocal, kFirst + j);
        }
        if (place == Place::kWithBody) a.Label("end").PopEnv("body");
        return a.PushLocal(kFirst + which).Ret(V);
    };
    // Only copies that follow each other straight join.
    const std::vector<VMJoinedStep> joined = FormsOf(placed(0, 0, Place::kStart));
    EXPECT_EQ(joined[0].shape, VMJoinedShape::kArgumentCopies);
    EXPECT_EQ(joined[4].shape, VMJoinedShape::kArgumentCopies);
    EXPECT_EQ(joined[8].shape, VMJoinedShape::kArgumentPush);
    Assembler apart;
    apart.PushBuiltin(row(0)).PopV(V, kTargetLocal, kFirst).PushValue(1).PopV(V, kTargetLocal, kSecond);
    apart.PushBuiltin(row(1)).PopV(V, kTargetLocal, kFirst).PushLocal(kFirst).Ret(V);
    EXPECT_EQ(FormsOf(apart)[0].shape, VMJoinedShape::kArgumentPush);
    for (const Place place : {Place::kStart, Place::kWithBody, Place::kJumpedInto})
        for (const int k : {0, 6, 13})
            for (int given = 0; given <= 3; ++given)
                for (const int text : {-1, 0, 1}) // the copy whose argument is a string, if any
                    for (int which = 0; which < 3; ++which)
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "placed " << static_cast<int>(place) << ", from argument " << k
                                     << ", " << given << " given, string at " << text << ", l" << which);
                        const Assembler script = placed(k, which, place);
                        const std::vector<VMJoinedStep> forms = FormsOf(script);
                        ASSERT_TRUE(
                            std::ranges::any_of(forms, [](const VMJoinedStep& step)
                                                { return step.shape == VMJoinedShape::kArgumentCopies; }));
                        // A local the run never stores is compared on and off only.
                        const bool worked = place != Place::kJumpedInto || which > 0;
                        BytecodeScripts scripts({{"copies", script}}, kLocals);
                        const int count = k + given;
                        Assembler call;
                        for (int j = count - 1; j >= 0; --j)
                            if (j == k + text)
                                call.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
                            else
                                call.PushValue(static_cast<int16_t>(3 * j + 2));
                        call.Call(ScriptIndex(0), static_cast<uint16_t>(count)).Ret(V);
                        ScriptValue expected = which >= given  ? ScriptValue::Undefined()
                                               : which == text ? ScriptValue::String("a")
                                                               : ScriptValue::Real(3.0 * (k + which) + 2);
                        const std::string answer =
                            std::to_string(expected.Kind()) + " " + BitsOf(expected) + " report  branches";
                        expected.Free();
                        for (const bool called : {true, false})
                        {
                            std::string outcomes[2];
                            for (const bool forms : {false, true})
                            {
                                g_VM.fastForms = forms;
                                std::vector<ScriptValue> arguments;
                                for (int j = 0; j < count && !called; ++j)
                                    arguments.push_back(j == k + text ? ScriptValue::String("a")
                                                                      : ScriptValue::Real(3.0 * j + 2));
                                // The run first, then the counts it leaves.
                                outcomes[forms] =
                                    FastFormsOutcome(called ? call : script, FreshVariables(true), arguments);
                                outcomes[forms] += " references" + ReferencesOf(arguments);
                                for (ScriptValue& argument : arguments)
                                    argument.Free();
                            }
                            EXPECT_EQ(outcomes[0], outcomes[1]) << (called ? "called" : "first level");
                            if (worked)
                            {
                                EXPECT_EQ(outcomes[1].substr(0, answer.size()), answer)
                                    << (called ? "called" : "first level");
                            }
                        }
                    }
}

TEST_F(VMFastFormsTest, AnArgumentStoredIntoALocalGoesStraightIntoIt)
{
    // var i = argument0: the push takes the store after it; an argument
    // computed on first keeps its own form.
    const Expr x = ArgumentNumbered(0);
    EXPECT_EQ(FormsOf(Source().SetLocal(0, x).Return(S::Local(0)).code())[0].takesNext,
              VMJoinedNext::kLocalStore);
    const std::vector<VMJoinedStep> handedOn = FormsOf(Source().Return(S::Call(ScriptIndex(0), {x})).code());
    EXPECT_EQ(handedOn[0].shape, VMJoinedShape::kArgumentPush);
    EXPECT_EQ(handedOn[0].takesNext, VMJoinedNext::kNothing);
}

// Scripts that hand back a value they compute from their arguments, as a
// compiler writes `return ...`, and the form that computes it.
enum ReturningScript
{
    kAffine,     // argument0 * argument1 + argument2
    kDifference, // argument0 - argument1
    kNext,       // argument0 + 1
    kHalved,     // var h = argument0; return h / 2
    kOptional,   // argument0, plus argument1 and argument2 when given; twice that, less 1
};

std::vector<std::pair<const char*, Assembler>> ReturningScripts()
{
    const Expr a = ArgumentNumbered(0), b = ArgumentNumbered(1), c = ArgumentNumbered(2);
    const Expr count = S::Argument(Variable_BuiltIn_Find("argument_count"));
    Source halved;
    halved.SetLocal(0, a).Return(S::Binary(OP_DIV, S::Local(0), S::Int(2)));
    Source optional;
    optional.SetLocal(0, a);
    for (const std::pair<int16_t, Expr>& given : {std::pair{int16_t{1}, b}, std::pair{int16_t{2}, c}})
        optional.If(S::Compare(kGreater, count, S::Int(given.first)),
                    [&](Assembler&) { optional.AddToLocal(0, given.second); });
    optional.Return(S::Binary(OP_SUB, S::Binary(OP_MUL, S::Local(0), S::Int(2)), S::Int(1)));
    return {{"affine", Source().Return(S::Binary(OP_ADD, S::Binary(OP_MUL, a, b), c)).code()},
            {"difference", Source().Return(S::Binary(OP_SUB, a, b)).code()},
            {"next", Source().Return(S::Binary(OP_ADD, a, S::Int(1))).code()},
            {"halved", halved.code()},
            {"optional", optional.code()}};
}

TEST_F(VMFastFormsTest, AComputedValueGoesBackWithTheReturnAfterIt)
{
    // The arithmetic form before each script's return of a whole value
    // takes the return; before a return of an int32 entry, none does.
    const VMJoinedShape kComputing[] = {VMJoinedShape::kExpression, VMJoinedShape::kExpression,
                                        VMJoinedShape::kArgumentStep, VMJoinedShape::kVariableConstant,
                                        VMJoinedShape::kExpression};
    const std::vector<std::pair<const char*, Assembler>> scripts = ReturningScripts();
    for (size_t k = 0; k < scripts.size(); ++k)
    {
        SCOPED_TRACE(scripts[k].first);
        int returning = 0;
        for (const VMJoinedStep& step : FormsOf(scripts[k].second))
            returning += step.takesNext == VMJoinedNext::kReturn && step.shape == kComputing[k];
        EXPECT_EQ(returning, 1);
    }
    Assembler int32Return;
    int32Return.PushBuiltin(Variable_BuiltIn_Find("argument0")).PushShort(1);
    int32Return.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE).Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32);
    int32Return.Ret(VM_TYPE_INT32);
    for (const VMJoinedStep& step : FormsOf(int32Return))
        EXPECT_NE(step.takesNext, VMJoinedNext::kReturn);
}

TEST_F(VMFastFormsTest, AComputedReturnEndsAlikeWithTheFastFormsOnOrOff)
{
    // Called with reals, fractions, a text, fewer arguments than they read
    // and calls of each other among their arguments, and under entries of
    // their caller: the value each hands back, or the report it makes, is
    // the same both ways. At the run's first level the return goes its own
    // way.
    BytecodeScripts scripts(ReturningScripts(), kLocals);
    const auto call = [](ReturningScript script, std::initializer_list<Expr> arguments)
    { return S::Call(ScriptIndex(script), arguments); };
    const Expr text = S::Whole(S::Text(1));
    const struct
    {
        const char* name;
        Expr value;
        std::optional<double> expected; // none where a report ends the run
    } kCases[] = {
        {"a product and a sum", call(kAffine, {S::Int(5), S::Int(3), S::Int(4)}), 19},
        {"fractions", call(kAffine, {S::Real(2.5), S::Real(-1.5), S::Real(0.25)}), -3.5},
        {"a text among the factors", call(kAffine, {S::Int(5), text, S::Int(4)}), std::nullopt},
        {"a text added", call(kAffine, {S::Int(5), S::Int(3), text}), std::nullopt},
        {"an argument not given", call(kAffine, {S::Int(5), S::Int(3)}), std::nullopt},
        {"a difference", call(kDifference, {S::Real(9.5), S::Int(4)}), 5.5},
        {"one more", call(kNext, {S::Int(41)}), 42},
        {"one more than a text", call(kNext, {text}), std::nullopt},
        {"a local halved", call(kHalved, {S::Int(9)}), 4.5},
        {"a text halved", call(kHalved, {text}), std::nullopt},
        {"an infinite difference", call(kDifference, {S::Binary(OP_DIV, S::Real(1), S::Real(0)), S::Int(1)}),
         std::numeric_limits<double>::infinity()},
        {"one of three optional arguments", call(kOptional, {S::Int(5)}), 9},
        {"two of three optional arguments", call(kOptional, {S::Int(5), S::Int(3)}), 15},
        {"every optional argument", call(kOptional, {S::Int(5), S::Int(3), S::Int(4)}), 23},
        {"a fourth argument past those read", call(kOptional, {S::Int(5), S::Int(3), S::Int(4), text}), 23},
        {"optional texts", call(kOptional, {text, text}), std::nullopt},
        {"computed returns as arguments",
         call(kAffine, {call(kNext, {S::Int(2)}), call(kDifference, {S::Int(9), S::Int(4)}),
                        call(kHalved, {S::Int(10)})}),
         20},
        {"under an entry of the caller",
         S::Binary(OP_ADD, S::Int(100), call(kAffine, {S::Int(5), S::Int(3), S::Int(4)})), 119},
        {"computed at the first level", S::Binary(OP_MUL, S::Local(0), S::Int(7)), 42},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const std::string outcome = ExpectReturnAlike(kase.value, kase.expected);
        EXPECT_EQ(outcome.find(" report  branches") == std::string::npos, !kase.expected) << outcome;
    }
}

TEST_F(VMFastFormsTest, NumbersStoredOverHoldersAndThroughTheCoreKeepTheirBits)
{
    // Numbers the forms store where the store takes its rare way: over a
    // local that holds a text or an array, and into an element the core
    // stores (an array never made, grown past its row's room, or shared,
    // which the store copies). Each answer is worked out by hand; -0 shows
    // through its reciprocal.
    constexpr int32_t a = 0, b = 1, i = 2, x = 3;
    const Expr text = S::Whole(S::Text(1));
    const Expr at = S::Local(i);
    const struct
    {
        const char* name;
        std::function<void(Source&)> body;
        VMJoinedShape shape;
        double expected;
    } kCases[] = {
        {"an element into a local holding a text",
         [&](Source& s)
         {
             s.SetElement(a, S::Int(0), S::Real(2.5)).SetLocal(x, text).SetLocal(i, S::Int(0));
             s.SetLocal(x, S::Element(a, at)).Return(S::Binary(OP_MUL, S::Local(x), S::Int(2)));
         },
         VMJoinedShape::kElementToLocal, 5},
        {"a constant into a local holding an array another shares",
         [&](Source& s)
         {
             s.SetElement(a, S::Int(0), S::Int(1)).SetLocal(b, S::Local(a)).SetLocal(a, S::Int(6));
             s.Return(
                 S::Binary(OP_ADD, S::Local(a), S::Binary(OP_MUL, S::Element(b, S::Int(0)), S::Int(10))));
         },
         VMJoinedShape::kLocalSet, 16},
        {"a sum into a local holding a text",
         [&](Source& s)
         {
             s.SetLocal(x, text).SetLocal(i, S::Real(-0.0));
             s.SetLocal(x, S::Binary(OP_ADD, at, S::Real(-0.0)));
             s.Return(S::Binary(OP_DIV, S::Int(1), S::Local(x)));
         },
         VMJoinedShape::kOperandStep, -std::numeric_limits<double>::infinity()},
        {"a constant into an array never made",
         [&](Source& s)
         {
             s.SetLocal(i, S::Int(3)).SetElement(b, at, S::Int(7));
             s.Return(S::Binary(OP_ADD, S::Element(b, at),
                                S::Binary(OP_MUL, S::Element(b, S::Int(0)), S::Int(10))));
         },
         VMJoinedShape::kInt32ConstantToElement, 7},
        {"a local past its row's room",
         [&](Source& s)
         {
             s.SetElement(a, S::Int(0), S::Int(1)).SetLocal(x, S::Real(-0.0)).SetLocal(i, S::Int(40));
             s.SetElement(a, at, S::Local(x));
             s.Return(S::Binary(OP_ADD, S::Binary(OP_DIV, S::Int(1), S::Element(a, at)),
                                S::Element(a, S::Int(39))));
         },
         VMJoinedShape::kLocalToElement, -std::numeric_limits<double>::infinity()},
        {"an element into an array another shares",
         [&](Source& s)
         {
             s.SetElement(a, S::Int(0), S::Int(1)).SetElement(a, S::Int(1), S::Int(2));
             s.SetLocal(b, S::Local(a)).SetLocal(i, S::Int(1));
             s.SetElement(b, at, S::Element(a, S::Binary(OP_SUB, at, S::Int(1))));
             s.Return(S::Binary(OP_ADD, S::Binary(OP_MUL, S::Element(a, at), S::Int(10)), S::Element(b, at)));
         },
         VMJoinedShape::kElementToElement, 21},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        Source s;
        kase.body(s);
        const Assembler code = s.code();
        EXPECT_GE(ShapesIn(code, kase.shape), 1);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(code).real, kase.expected);
        }
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// var k = 0; var d = 1; var s = 0;
// while (k < 5000) { if (k mod 3 == 0) s += 2; else s -= 1; k += d; } return s;
// the loop's way back after a step by another local and the if's skip past
// its else each a b alone, the loop's rounds enough to pump the window.
Assembler JumpsOfALoop()
{
    constexpr int32_t k = 0, d = 1, sum = 2;
    Source s;
    s.SetLocal(k, S::Int(0)).SetLocal(d, S::Int(1)).SetLocal(sum, S::Int(0));
    s.While(S::Compare(kLess, S::Local(k), S::Int(5000)),
            [&](Assembler&)
            {
                s.If(
                    S::Compare(kEqual, S::Binary(OP_MOD, S::Local(k), S::Int(3)), S::Int(0)),
                    [&](Assembler&) { s.AddToLocal(sum, S::Int(2)); },
                    [&](Assembler&) { s.SetLocal(sum, S::Binary(OP_SUB, S::Local(sum), S::Int(1))); });
                s.AddToLocal(k, S::Local(d));
            });
    s.Return(S::Local(sum));
    return s.code();
}

// b with an offset of `words` words, wherever it lands.
uint32_t JumpBy(int32_t words)
{
    return (uint32_t{OP_B} << 24) | (static_cast<uint32_t>(words) & 0x7FFFFFu);
}

TEST_F(VMFastFormsTest, AJumpAloneEndsAlikeWithTheFastFormsOnOrOff)
{
    const auto jumpToJump = []
    {
        Source s;
        s.code().B("first").Label("first").B("second").Label("second");
        return s.Return(S::Int(1)).code();
    };
    const auto jumpToEnd = []
    {
        Source s;
        s.code().PushShort(4).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).B("end").Label("end");
        return s.code();
    };
    const auto jumpOut = [](int32_t words)
    {
        Source s;
        s.code().PushShort(4).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).Word(JumpBy(words));
        return s.Return(S::Int(1)).code();
    };
    const struct
    {
        const char* name;
        Assembler code;
        int jumps; // the b forms found
    } kCases[] = {
        {"a loop's way back and an if's skip past its else", JumpsOfALoop(), 2},
        {"a switch's ways out", SwitchOn(S::Int(2)), 3},
        {"a jump onto a jump", jumpToJump(), 2},
        {"a jump to the code's end", jumpToEnd(), 1},
        {"a jump before the code's start", jumpOut(-100), 0},
        {"a jump past the code's end", jumpOut(100), 0},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kJump), kase.jumps);
        ExpectAlikeWithTheFastFormsOnOrOff(kase.code);
    }
}

// Under the checkers every instruction costs many times what it costs
// without them: the programs run there at a tenth of their work or less.
#ifdef QB_SANITIZE
constexpr const heldout::Sizes& kHeldOutSizes = heldout::kCheckedSizes;
#else
constexpr const heldout::Sizes& kHeldOutSizes = heldout::kBenchSizes;
#endif

TEST_F(VMFastFormsTest, TheHeldOutProgramsEndAlikeWithTheFastFormsOnOrOffAndAsLuaDoes)
{
    g_Code.maxLocalsCount = heldout::kLocals;
    const auto firstText = static_cast<int32_t>(g_Code.strings.size());
    for (const char* text : heldout::Texts())
        g_Code.strings.push_back(text);
    heldout::RegisterBuiltIns();
    SpawnRoomInstances(heldout::kReferencedObject, "obj_referenced", heldout::kReferencedCount);
    BytecodeScripts scripts(heldout::Scripts(0), heldout::kLocals);
    for (const heldout::Program& program : heldout::Programs(0, firstText, kHeldOutSizes))
    {
        SCOPED_TRACE(program.name);
        const std::vector<uint8_t> bytes = program.bytecode();
        ExpectAlikeWithTheFastFormsOnOrOff(bytes);
        // Some programs move an instance of their own.
        CInstance* self = FreshVariables(true);
        UnitValue result;
        BytecodeCode code(bytes);
        VM_ExecCode(&code.code, self, self, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(result.real, program.expected);
    }
}

// A level's forms reach the locals its code names without a check: a level
// whose locals hold fewer slots (the bottom level's count, a called script's
// or locals lent to the run) goes the plain way, where a local past the
// slots is never set and an array past them is the locals' property.
TEST_F(VMFastFormsTest, ALevelWhoseLocalsHoldFewerSlotsThanItsCodeNamesEndsAsWithTheFormsOff)
{
    using S = Source;
    constexpr int32_t kFewSlots = 2;
    constexpr int32_t i = 1, sum = 5;
    // var sum = 0; for (i = 0; i < 50; i += 1) sum += i; return sum;
    Source wide;
    wide.SetLocal(sum, S::Int(0));
    wide.For(i, S::Int(0), S::Int(50), [&](Assembler&) { wide.AddToLocal(sum, S::Local(i)); });
    wide.Return(S::Local(sum));
    const std::vector<uint8_t> wideBytes = wide.code().Bytes();
    // for (i = 0; i < 50; i += 1) a[i] = i; var total = 0;
    // for (i = 0; i < 50; i += 1) total += a[i] * 2; return total;
    constexpr int32_t total = 0, a = 5;
    Source array;
    array.For(i, S::Int(0), S::Int(50), [&](Assembler&) { array.SetElement(a, S::Local(i), S::Local(i)); });
    array.SetLocal(total, S::Int(0));
    array.For(i, S::Int(0), S::Int(50),
              [&](Assembler&)
              { array.AddToLocal(total, S::Binary(OP_MUL, S::Element(a, S::Local(i)), S::Int(2))); });
    array.Return(S::Local(total));
    const std::vector<uint8_t> arrayBytes = array.code().Bytes();
    // a[0] = 7; a[1] = 9; if (a[1] > a[0]) a[2] = a[1]; return a[2]; the
    // array's slot named by its element forms alone.
    Source constants;
    constants.SetElement(a, S::Int(0), S::Int(7)).SetElement(a, S::Int(1), S::Int(9));
    constants.If(S::Compare(compare::kGreater, S::Element(a, S::Int(1)), S::Element(a, S::Int(0))),
                 [&](Assembler&) { constants.SetElement(a, S::Int(2), S::Element(a, S::Int(1))); });
    constants.Return(S::Element(a, S::Int(2)));
    EXPECT_GE(ShapesIn(constants.code(), VMJoinedShape::kConstantElementAccess), 4);
    const std::vector<uint8_t> constantBytes = constants.code().Bytes();
    // return wide() + 1;
    Source caller;
    caller.Return(S::Binary(OP_ADD, S::Call(ScriptIndex(0), {}), S::Int(1)));
    const std::vector<uint8_t> callerBytes = caller.code().Bytes();
    BytecodeScripts scripts({{"wide", wide.code()}}, kFewSlots);
    g_Code.maxLocalsCount = kFewSlots;
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>& bytes;
        bool lent;
        std::string ends; // in the outcome
    };
    const std::string unset = "not set before reading it";
    const Case cases[] = {
        {"the bottom level's", wideBytes, false, unset},
        {"a called script's", callerBytes, false, unset},
        {"lent to the run", wideBytes, true, unset},
        // The array past the slots is the locals' property.
        {"the bottom level's, its array read in an expression", arrayBytes, false,
         BitsOf(ScriptValue::Real(2450)) + " "},
        {"lent, its array read in an expression", arrayBytes, true, BitsOf(ScriptValue::Real(2450)) + " "},
        {"the bottom level's, its array by constant indexes", constantBytes, false,
         BitsOf(ScriptValue::Real(9)) + " "},
        {"lent, its array by constant indexes", constantBytes, true, BitsOf(ScriptValue::Real(9)) + " "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            ZxObjectBase* lent = c.lent ? ZxObjectBase_NewUnlinked(kFewSlots) : nullptr;
            BytecodeCode code(c.bytes);
            UnitValue result;
            VM_ExecCode(&code.code, nullptr, nullptr, &result, lent, 0, nullptr, 0, nullptr);
            outcomes[forms] = BitsOf(result) + " " + Error_LastText();
            Error_ResetState();
            ObjectPool_Release(lent);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
        EXPECT_NE(outcomes[1].find(c.ends), std::string::npos) << outcomes[1];
    }
}

// The same script's locals, two slots, while another script of the game
// keeps eight: its code, naming slot 5, still reads a local past its own
// slots, which is never set, whatever locals its level is given to reach.
TEST_F(VMFastFormsTest, AScriptNamingSlotsPastItsOwnCountEndsAsWithTheFormsOffWhileOthersKeepMore)
{
    using S = Source;
    constexpr int32_t kFewSlots = 2;
    constexpr int32_t i = 1, sum = 5;
    // var sum = 0; for (i = 0; i < 50; i += 1) sum += i; return sum;
    Source wide;
    wide.SetLocal(sum, S::Int(0));
    wide.For(i, S::Int(0), S::Int(50), [&](Assembler&) { wide.AddToLocal(sum, S::Local(i)); });
    wide.Return(S::Local(sum));
    // return wide() + 1;
    Source caller;
    caller.Return(S::Binary(OP_ADD, S::Call(ScriptIndex(0), {}), S::Int(1)));
    BytecodeScripts scripts({{"wide", wide.code()}}, kFewSlots);
    g_Code.maxLocalsCount = kLocals;
    std::string outcomes[2];
    for (const bool forms : {false, true})
    {
        g_VM.fastForms = forms;
        outcomes[forms] = FastFormsOutcome(caller.code().Bytes(), nullptr);
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
    EXPECT_NE(outcomes[1].find("not set before reading it"), std::string::npos) << outcomes[1];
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

// Whether the two whole values given hold one text holder.
void F_SameHolder(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result = ScriptValue::Real(args[0].Kind() == VALUE_KIND_STRING && args[0].str == args[1].str ? 1 : 0);
}

TEST_F(VMFastFormsTest, PushesOfAConstantTextShareOneHolderThatNoJoinWritesInPlace)
{
    // A join writes its left text in place when nothing else holds it: the
    // shared holder must never be that text. Each code object runs twice,
    // its second run taking the holder of its first.
    g_VM.fastForms = true;
    constexpr uint32_t kAb = 1;
    constexpr uint32_t kCd = 2;
    constexpr uint32_t S = VM_TYPE_STRING;
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    g_Code.strings = {"", "ab", "cd"};
    const std::vector<uint8_t> shared = Assembler{}
                                            .PushS(kAb)
                                            .Conv(S, V)
                                            .PushS(kAb)
                                            .Conv(S, V)
                                            .Call(BuiltInIndex("test_same_holder", F_SameHolder), 2)
                                            .Bytes();
    const std::vector<uint8_t> joined = Assembler{}.PushS(kAb).PushS(kCd).Op(OP_ADD, S, S).Conv(S, V).Bytes();
    BytecodeCode sharing(shared);
    BytecodeCode joining(joined);
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        UnitValue same;
        VM_ExecCode(&sharing.code, nullptr, nullptr, &same, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(same.real, 1.0);
        UnitValue result;
        VM_ExecCode(&joining.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(TextOf(result), "abcd");
        EXPECT_EQ(result.str->refCount, 1);
    }
}

TEST_F(VMFastFormsTest, AOneCharacterAnswerThatAJoinTakesStaysTheSameForTheNextCall)
{
    // Every answer of one one-byte character shares a holder: a join of the
    // answer, held by its entry alone, must not write it in place, nor may
    // releasing it free what the next answer takes.
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    g_Code.strings = {"", "cd"};
    const int32_t chr = BuiltInIndex("test_chr", F_Chr);
    const std::vector<uint8_t> joined =
        Assembler{}.PushValue(65).Call(chr, 1).PushS(1).Conv(VM_TYPE_STRING, V).Op(OP_ADD, V, V).Bytes();
    const std::vector<uint8_t> answered = Assembler{}.PushValue(65).Call(chr, 1).Bytes();
    BytecodeCode joining(joined);
    BytecodeCode answering(answered);
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        for (int run = 0; run < 2; ++run)
        {
            UnitValue result;
            VM_ExecCode(&joining.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
            EXPECT_EQ(TextOf(result), "Acd");
            UnitValue answer;
            VM_ExecCode(&answering.code, nullptr, nullptr, &answer, nullptr, 0, nullptr, 0, nullptr);
            EXPECT_EQ(TextOf(answer), "A");
        }
    }
}

// The texts the programs below compare and join, by string-table index.
enum TextIndex : uint32_t
{
    kNoText = 0, // the empty text
    kLetterO,
    kSentence,
    kAccentedText,
    kAccented,
    kKey,
};

// for (i = 0; i < string_length(text) + 2; i += 1)
//     if (string_char_at(text, i) KIND letter) count += 1;
// return count;
// Past the text's end the answer is the empty text.
Assembler CharactersCompared(uint32_t kind, uint32_t text, const Expr& letter)
{
    constexpr int32_t count = 0, i = 1;
    const int32_t charAt = BuiltInIndex("test_char_at", F_StringCharAt);
    const int32_t length = BuiltInIndex("test_string_length", F_StringLength);
    Source s;
    s.SetLocal(count, Source::Int(0));
    s.For(i, Source::Int(0),
          Source::Binary(OP_ADD, Source::Call(length, {Source::Text(text)}), Source::Int(2)),
          [&](Assembler&)
          {
              const Expr character = Source::Call(charAt, {Source::Text(text), Source::Local(i)});
              s.If(Source::Compare(kind, character, letter),
                   [&](Assembler&) { s.AddToLocal(count, Source::Int(1)); });
          });
    s.Return(Source::Local(count));
    return s.code();
}

// var left = LEFT; if (left KIND right) return 1; return 0; or, `kept`,
// return left KIND right;
Assembler TextComparison(uint32_t kind, const Expr& left, const Expr& right, bool kept)
{
    Source s;
    s.SetLocal(0, left);
    const Expr comparison = Source::Compare(kind, Source::Local(0), right);
    if (kept) return s.Return(comparison).code();
    s.If(comparison, [&](Assembler&) { s.Return(Source::Int(1)); });
    s.Return(Source::Int(0));
    return s.code();
}

// What each comparison kind, 1 to 6 (<, <=, ==, !=, >=, >), answers for a
// left operand lower than, the same as, or higher than the right, and apart
// from it (a number or a non-text against a text, equal only under !=).
using Truths = std::array<double, 6>;
namespace truths
{
constexpr Truths kLess{1, 1, 0, 1, 0, 0};
constexpr Truths kSame{0, 1, 1, 0, 1, 0};
constexpr Truths kGreater{0, 0, 0, 1, 1, 1};
constexpr Truths kApart{0, 0, 0, 1, 0, 0};
} // namespace truths

// Two operands compared by every kind, and what each kind answers.
struct TextComparisonCase
{
    const char* name;
    Expr left;
    Expr right;
    Truths truths;
};

TEST_F(VMFastFormsTest, TextsComparedHoldByTheTextsOrderWithTheFormsOnOrOff)
{
    // A local's value against a text, each comparison's bool taken at once
    // by its branch or kept: texts by their bytes, no text as the empty text
    // but greater than any other, a number against a text holding only for
    // !=.
    g_Code.strings = {"", "abc", "abd"};
    using S = Source;
    const TextComparisonCase kCases[] = {
        {"a lower text", S::Text(1), S::Text(2), truths::kLess},
        {"a higher text", S::Text(2), S::Text(1), truths::kGreater},
        {"the same text", S::Text(1), S::Text(1), truths::kSame},
        {"a text against a whole text", S::Text(1), S::Whole(S::Text(2)), truths::kLess},
        {"no text against a text", S::Text(0), S::Text(1), truths::kGreater},
        {"a text against no text", S::Text(1), S::Text(0), truths::kGreater},
        {"no text against no text", S::Text(0), S::Text(0), truths::kSame},
        {"an int32 against a text", S::Int(3), S::Text(1), truths::kApart},
        {"a NaN against a text", S::Binary(OP_DIV, S::Real(0), S::Real(0)), S::Text(1), truths::kApart},
        {"a real against no text", S::Real(-0.0), S::Text(0), truths::kApart},
    };
    for (const auto& kase : kCases)
        for (const bool kept : {false, true})
        {
            SCOPED_TRACE(testing::Message() << kase.name << (kept ? ", kept" : ", branched on"));
            const VMJoinedShape shape = kept ? VMJoinedShape::kCompare : VMJoinedShape::kCompareBranch;
            EXPECT_EQ(ShapesIn(TextComparison(compare::kEqual, kase.left, kase.right, kept), shape), 1);
            for (uint32_t kind = 1; kind <= 6; ++kind)
                for (const bool forms : {false, true})
                {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << (forms ? " forms" : " plain"));
                    g_VM.fastForms = forms;
                    const UnitValue result = RunCode(TextComparison(kind, kase.left, kase.right, kept));
                    EXPECT_STREQ(Error_LastText(), "");
                    EXPECT_EQ(result.real, kase.truths[kind - 1]);
                }
        }
}

// var left = LEFT; var count = 0;
// for (i = 0; i < 3; i += 1) if (left KIND right) count += 1; return count;
Assembler TextComparedInALoop(uint32_t kind, const Expr& left, const Expr& right)
{
    constexpr int32_t kept = 0, count = 1, i = 2;
    Source s;
    s.SetLocal(kept, left);
    s.SetLocal(count, Source::Int(0));
    s.For(i, Source::Int(0), Source::Int(3),
          [&](Assembler&)
          {
              s.If(Source::Compare(kind, Source::Local(kept), right),
                   [&](Assembler&) { s.AddToLocal(count, Source::Int(1)); });
          });
    s.Return(Source::Local(count));
    return s.code();
}

TEST_F(VMFastFormsTest, TextsOfValuesComparedReleaseEachEntryOnceWithTheFormsOnOrOff)
{
    // A local holding a built-in's value against another value, three times
    // in a loop: shared texts, a local's text against itself, and texts
    // against undefined, an int64 and bools (whole values, against which a
    // text holds only for !=). Each run counts the same truths and branches
    // either way, and leaves each held text with the one reference it had.
    g_Code.strings = {"", "abc"};
    s_held = {UnitValue(ScriptValue::String("abc")), UnitValue(ScriptValue::Undefined()),
              UnitValue(ScriptValue::Int64(5)),      UnitValue(ScriptValue::Bool(true)),
              UnitValue(ScriptValue::Bool(false)),   UnitValue(ScriptValue::String("abd"))};
    using S = Source;
    const int32_t held = BuiltInIndex("test_held", F_Held);
    const auto Held = [held](int16_t k) { return S::Call(held, {S::Int(k)}); };
    const TextComparisonCase kCases[] = {
        {"a held text against itself", Held(0), Held(0), truths::kSame},
        {"a local's text against the local", Held(0), S::Local(0), truths::kSame},
        {"a held text against a lower one", Held(5), Held(0), truths::kGreater},
        {"a held text against a higher one", Held(0), Held(5), truths::kLess},
        {"a held text against a constant", Held(5), S::Text(1), truths::kGreater},
        {"undefined against a text", Held(1), Held(0), truths::kApart},
        {"a text against undefined", Held(0), Held(1), truths::kApart},
        {"an int64 against a text", Held(2), S::Text(1), truths::kApart},
        {"a text against an int64", Held(0), Held(2), truths::kApart},
        {"true against a text", Held(3), Held(0), truths::kApart},
        {"false against a text", Held(4), S::Text(1), truths::kApart},
        {"a text against false", Held(0), Held(4), truths::kApart},
    };
    for (const auto& kase : kCases)
        for (uint32_t kind = 1; kind <= 6; ++kind)
        {
            SCOPED_TRACE(testing::Message() << kase.name << ", kind " << kind);
            const Assembler program = TextComparedInALoop(kind, kase.left, kase.right);
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                SCOPED_TRACE(forms ? "forms" : "plain");
                g_VM.fastForms = forms;
                EXPECT_EQ(RunCode(program).real, 3 * kase.truths[kind - 1]);
                outcomes[forms] = FastFormsOutcome(program, nullptr);
                EXPECT_EQ(s_held[0].str->refCount, 1);
                EXPECT_EQ(s_held[5].str->refCount, 1);
            }
            EXPECT_EQ(outcomes[true], outcomes[false]);
        }
}

// How a program takes a comparison's bool.
enum class TruthTaken
{
    kBranchedOn,
    kStored,
    kReturned,
};

// var state = VALUE (the local left unset without one); then `state KIND
// text`, or `text KIND state` where `constantFirst`, branched on (return 1
// or 0), stored into a local and returned, or returned at once.
Assembler LocalTextCompared(uint32_t kind, const Expr& value, uint32_t text, bool constantFirst,
                            TruthTaken taken)
{
    constexpr int32_t state = 0, truth = 1;
    using S = Source;
    Source s;
    if (value) s.SetLocal(state, value);
    const Expr comparison = constantFirst ? S::Compare(kind, S::Text(text), S::Local(state))
                                          : S::Compare(kind, S::Local(state), S::Text(text));
    switch (taken)
    {
    case TruthTaken::kBranchedOn:
        s.If(comparison, [&](Assembler&) { s.Return(S::Int(1)); });
        return s.Return(S::Int(0)).code();
    case TruthTaken::kStored:
        s.SetLocal(truth, comparison);
        return s.Return(S::Local(truth)).code();
    case TruthTaken::kReturned:
        break;
    }
    return s.Return(comparison).code();
}

TEST_F(VMFastFormsTest, ALocalsTextComparedWithAConstantTextEndsAlikeWithTheFormsOnOrOff)
{
    // A local's text and a constant's compared where they lie, by every
    // kind, the constant either operand, the bool branched on, stored or
    // returned: the same results, reports and branches as the two pushes
    // and the set's. The texts are stored into the local by their own form,
    // or made whole first; a local holding no text, or the empty text, goes
    // the plain way.
    g_Code.strings = {"", "abd", "abc", "abe", "abd"};
    constexpr uint32_t kConstant = 1;
    using S = Source;
    const struct
    {
        const char* name;
        Expr value;
    } kValues[] = {
        {"a lower text", S::Text(2)},
        {"the constant's own text", S::Text(kConstant)},
        {"the same text held apart", S::Text(4)},
        {"a higher text", S::Text(3)},
        {"a whole value of a text", S::Whole(S::Text(2))},
        {"the empty text", S::Text(0)},
        {"a real", S::Real(2.5)},
        {"an int32", S::Int(0)},
        {"nothing, the local unset", nullptr},
    };
    for (const auto& value : kValues)
        for (const bool constantFirst : {false, true})
            for (const TruthTaken taken :
                 {TruthTaken::kBranchedOn, TruthTaken::kStored, TruthTaken::kReturned})
            {
                SCOPED_TRACE(testing::Message() << value.name << (constantFirst ? ", constant first" : "")
                                                << ", taken " << static_cast<int>(taken));
                const VMJoinedShape shape = taken == TruthTaken::kBranchedOn
                                                ? VMJoinedShape::kLocalTextTest
                                                : VMJoinedShape::kLocalTextCompare;
                EXPECT_EQ(
                    ShapesIn(LocalTextCompared(compare::kEqual, value.value, kConstant, constantFirst, taken),
                             shape),
                    1);
                for (uint32_t kind = 1; kind <= 6; ++kind)
                {
                    SCOPED_TRACE(kind);
                    ExpectAlikeWithTheFastFormsOnOrOff(
                        LocalTextCompared(kind, value.value, kConstant, constantFirst, taken));
                }
            }
}

TEST_F(VMFastFormsTest, ABranchIntoALocalTextComparisonComparesTheEntryItFinds)
{
    // A branch that lands past the push that starts the comparison's form
    // (the local's, or the constant's) brings the other operand with it:
    // the instructions from there on compare that entry, not the local.
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    constexpr uint32_t T = VM_TYPE_STRING;
    constexpr int32_t state = 0, other = 1;
    g_Code.strings = {"", "abd", "abc"};
    for (const bool constantFirst : {false, true})
    {
        SCOPED_TRACE(constantFirst ? "constant first" : "local first");
        Source s;
        s.SetLocal(state, Source::Text(1)).SetLocal(other, Source::Text(2));
        Assembler& a = s.code();
        if (constantFirst)
            a.PushS(1)
                .B("mid")
                .PushS(1)
                .Label("mid")
                .PushLocal(kUserVariableBase + state)
                .Set(compare::kEqual, V, T);
        else
            a.PushLocal(kUserVariableBase + other)
                .B("mid")
                .PushLocal(kUserVariableBase + state)
                .Label("mid")
                .PushS(1)
                .Set(compare::kEqual, T, V);
        a.Bf("no").PushShort(1).Ret(VM_TYPE_INT32).Label("no").PushShort(0).Ret(VM_TYPE_INT32);
        EXPECT_EQ(ShapesIn(a, VMJoinedShape::kLocalTextTest), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(a);
        // Local first, "abc" is compared where the local's "abd" would be
        // equal; constant first, the pushed "abd" with the local's.
        EXPECT_EQ(RunCode(a).real, constantFirst ? 1 : 0);
    }
}

TEST_F(VMFastFormsTest, ALocalTextComparedOrStoredFollowsTheStringTable)
{
    // One code object run under two string tables: a constant's text
    // stored into a local, and a local's text compared with a constant, take
    // each table's text, and the held text keeps its one reference.
    g_VM.fastForms = true;
    using S = Source;
    constexpr int32_t state = 0;
    s_held = {UnitValue(ScriptValue::String("abc"))};
    const int32_t held = BuiltInIndex("test_held", F_Held);
    Source stored;
    stored.SetLocal(state, S::Text(1)).Return(S::Local(state));
    const std::vector<uint8_t> storedBytes = stored.code().Bytes();
    Source compared;
    compared.SetLocal(state, S::Call(held, {S::Int(0)}));
    compared.If(S::Compare(compare::kEqual, S::Local(state), S::Text(1)),
                [&](Assembler&) { compared.Return(S::Int(1)); });
    compared.Return(S::Int(0));
    EXPECT_EQ(ShapesIn(stored.code(), VMJoinedShape::kTextToLocal), 1);
    EXPECT_EQ(ShapesIn(compared.code(), VMJoinedShape::kLocalTextTest), 1);
    const std::vector<uint8_t> comparedBytes = compared.code().Bytes();
    BytecodeCode storing(storedBytes);
    BytecodeCode comparing(comparedBytes);
    const struct
    {
        const char* text;
        double equal;
    } kTables[] = {{"abc", 1}, {"abd", 0}, {"abc", 1}};
    for (const auto& table : kTables)
    {
        SCOPED_TRACE(table.text);
        g_Code.strings = {"", table.text};
        UnitValue text;
        VM_ExecCode(&storing.code, nullptr, nullptr, &text, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(TextOf(text), table.text);
        UnitValue equal;
        VM_ExecCode(&comparing.code, nullptr, nullptr, &equal, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(equal.real, table.equal);
        EXPECT_EQ(s_held[0].str->refCount, 1);
    }
}

TEST_F(VMFastFormsTest, AStateKeptAsATextStepsAlikeWithTheFormsOnOrOff)
{
    // var state = FIRST; var count = 0;
    // for (i = 0; i < 9; i += 1) {
    //     if (state == "idle") state = "walk";
    //     else if ("walk" == state) { state = held(0); count += 1; }
    //     else { state = "idle"; count += 2; } }
    // return count;
    // Constant texts stored over the local's text (its own holder's, another
    // constant's, a held one's, a number) and compared with it: each run the
    // same either way, and the held text left with its one reference.
    g_Code.strings = {"", "idle", "walk"};
    s_held = {UnitValue(ScriptValue::String("jump"))};
    using S = Source;
    const int32_t held = BuiltInIndex("test_held", F_Held);
    constexpr int32_t state = 0, count = 1, i = 2;
    const struct
    {
        Expr first;
        int textStores;
    } kFirsts[] = {{S::Text(1), 3}, {S::Text(2), 3}, {S::Call(held, {S::Int(0)}), 2}, {S::Int(3), 2}};
    for (const auto& [first, textStores] : kFirsts)
    {
        Source s;
        s.SetLocal(state, first).SetLocal(count, S::Int(0));
        s.For(i, S::Int(0), S::Int(9),
              [&](Assembler&)
              {
                  s.If(
                      S::Compare(compare::kEqual, S::Local(state), S::Text(1)),
                      [&](Assembler&) { s.SetLocal(state, S::Text(2)); },
                      [&](Assembler&)
                      {
                          s.If(
                              S::Compare(compare::kEqual, S::Text(2), S::Local(state)),
                              [&](Assembler&)
                              {
                                  s.SetLocal(state, S::Call(held, {S::Int(0)}));
                                  s.AddToLocal(count, S::Int(1));
                              },
                              [&](Assembler&)
                              {
                                  s.SetLocal(state, S::Text(1));
                                  s.AddToLocal(count, S::Int(2));
                              });
                      });
              });
        s.Return(S::Local(count));
        EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kTextToLocal), textStores);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
        EXPECT_EQ(s_held[0].str->refCount, 1);
    }
}

TEST_F(VMFastFormsTest, ATextComparisonShortOfItsEntriesReportsAsThePlainSetDoes)
{
    // A set of two texts branched on, whose level holds fewer entries than
    // it takes, or an entry of another type: the form leaves it to the plain
    // set, which reports it as it would without the forms.
    constexpr uint32_t kString = VM_TYPE_STRING;
    g_Code.strings = {"", "abc"};
    const auto Compared = [](Assembler code)
    {
        return code.Set(compare::kEqual, kString, kString)
            .Bf("end")
            .PushShort(1)
            .Ret(VM_TYPE_INT32)
            .Label("end")
            .PushShort(0)
            .Ret(VM_TYPE_INT32);
    };
    const struct
    {
        const char* name;
        Assembler program;
    } kCases[] = {
        {"no entries", Compared(Assembler{})},
        {"one text", Compared(Assembler{}.PushS(1))},
        {"an int32 under a text", Compared(Assembler{}.PushShort(7).PushS(1))},
        {"a text under an int32", Compared(Assembler{}.PushS(1).PushShort(7))},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        EXPECT_EQ(ShapesIn(kase.program, VMJoinedShape::kCompareBranch), 1);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            outcomes[forms] = FastFormsOutcome(kase.program, nullptr);
        }
        EXPECT_NE(outcomes[false].find("DoSet"), std::string::npos) << outcomes[false];
        EXPECT_EQ(outcomes[true], outcomes[false]);
    }
}

// var text = start; for (i = 0; i < 6; i += 1) text += piece(i); return text;
Assembler TextBuilt(const Expr& start, const std::function<Expr(Expr)>& piece)
{
    constexpr int32_t text = 0, i = 1;
    Source s;
    s.SetLocal(text, start);
    s.For(i, Source::Int(0), Source::Int(6),
          [&](Assembler&) { s.AddToLocal(text, piece(Source::Local(i))); });
    s.Return(Source::Local(text));
    return s.code();
}

Expr Letter(const Expr& i)
{
    return Source::Call(BuiltInIndex("test_chr", F_Chr), {Source::Binary(OP_ADD, Source::Int(65), i)});
}

// var text = start; for (i = 0; i < 6; i += 1) { kept = text; text += letter(i); }
// return kept + text;
// The local joined onto shares its text with another.
Assembler TextBuiltAndKept()
{
    constexpr int32_t text = 0, i = 1, kept = 2;
    Source s;
    s.SetLocal(text, Source::Text(kLetterO));
    s.For(i, Source::Int(0), Source::Int(6),
          [&](Assembler&)
          {
              s.SetLocal(kept, Source::Local(text));
              s.AddToLocal(text, Letter(Source::Local(i)));
          });
    s.Return(Source::Binary(OP_ADD, Source::Local(kept), Source::Local(text)));
    return s.code();
}

TEST_F(VMFastFormsTest, ATextComparedOrJoinedEndsAlikeWithTheFastFormsOnOrOff)
{
    g_Code.strings = {"", "o", "fox over dog", "\xC3\xA9t\xC3\xA9", "\xC3\xA9", "k"};
    const auto compared = [](uint32_t kind)
    {
        const Assembler cases[] = {
            CharactersCompared(kind, kSentence, Source::Text(kLetterO)),
            CharactersCompared(kind, kAccentedText, Source::Text(kAccented)),
            CharactersCompared(kind, kSentence, Source::Text(kNoText)),
            CharactersCompared(kind, kSentence, Source::Whole(Source::Text(kLetterO))),
            // A text against a number is no error: the numbers' kinds decide.
            CharactersCompared(kind, kSentence, Source::Int(0)),
            CharactersCompared(kind, kSentence, Source::Real(1)),
        };
        return std::vector<Assembler>(std::begin(cases), std::end(cases));
    };
    for (uint32_t kind = 1; kind <= 6; ++kind)
    {
        SCOPED_TRACE(kind);
        for (const Assembler& code : compared(kind))
            ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
    const struct
    {
        const char* name;
        Assembler code;
    } kJoins[] = {
        {"a text built a letter at a time", TextBuilt(Source::Text(kNoText), Letter)},
        {"keys of a constant and a letter",
         TextBuilt(Source::Text(kAccented),
                   [](Expr i) { return Source::Binary(OP_ADD, Source::Text(kKey), Letter(i)); })},
        {"a text joined to itself", TextBuilt(Source::Text(kLetterO), [](Expr) { return Source::Local(0); })},
        {"a text built from the empty text",
         TextBuilt(Source::Text(kAccented), [](Expr) { return Source::Text(kNoText); })},
        {"a number added to a text", TextBuilt(Source::Text(kKey), [](Expr i) { return i; })},
        {"a text added to a number", TextBuilt(Source::Int(1), Letter)},
        {"a text built while another local holds it", TextBuiltAndKept()},
        {"a text joined onto with a join of itself",
         TextBuilt(Source::Text(kKey),
                   [](Expr i) { return Source::Binary(OP_ADD, Source::Local(0), Letter(i)); })},
    };
    for (const auto& join : kJoins)
    {
        SCOPED_TRACE(join.name);
        ExpectAlikeWithTheFastFormsOnOrOff(join.code);
    }
}

TEST_F(VMFastFormsTest, AConstantTextFollowsTheStringTableItWasPushedFrom)
{
    // One code object run under two string tables pushes each table's text.
    g_VM.fastForms = true;
    const std::vector<uint8_t> bytes = Assembler{}.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Bytes();
    BytecodeCode code(bytes);
    for (const char* text : {"first table", "second table"})
    {
        g_Code.strings = {"", text};
        UnitValue result;
        VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(TextOf(result), text);
    }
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

// var r = 0; switch (value) { case constants[0]: r = 1; break; case
// constants[1]: r = 2; break; ... default: r = -1; } return r: which case took
// the value, by its place among the cases.
Assembler SwitchOnCases(const Expr& value, const std::vector<int16_t>& constants)
{
    constexpr int32_t r = 0;
    Source s;
    s.SetLocal(r, S::Int(0));
    Assembler& a = s.code();
    S::Whole(value)(a);
    const auto label = [](size_t k) { return "case" + std::to_string(k); };
    for (size_t k = 0; k < constants.size(); ++k)
        a.Dup(VM_TYPE_VARIABLE)
            .PushShort(constants[k])
            .Set(compare::kEqual, VM_TYPE_INT32, VM_TYPE_VARIABLE)
            .Bt(label(k));
    a.B("otherwise");
    for (size_t k = 0; k < constants.size(); ++k)
    {
        a.Label(label(k));
        s.SetLocal(r, S::Int(static_cast<int16_t>(k + 1)));
        a.B("end");
    }
    a.Label("otherwise");
    s.SetLocal(r, S::Int(-1));
    a.Label("end").Popz(VM_TYPE_VARIABLE);
    s.Return(S::Local(r));
    return s.code();
}

TEST_F(VMFastFormsTest, AChainOfWholeCasesIsLookedUpInOneTable)
{
    // Two equalities with whole constants or more, one after the other, make
    // one table at the chain's first test; a lone case, and cases spread too
    // thin for a table, keep their tests.
    const struct
    {
        std::vector<int16_t> constants;
        int tables;
    } kCases[] = {
        {{0, 1}, 1}, {{5, -3, 5, 0}, 1}, {{7}, 0}, {{0, 1000}, 0}, {{-20, 20, 0, 10, 5}, 1},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.constants.size());
        const Assembler code = SwitchOnCases(S::Int(0), kase.constants);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kCaseTable), kase.tables);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kCaseTest),
                  static_cast<int>(kase.constants.size()) - kase.tables);
    }
}

TEST_F(VMFastFormsTest, ASwitchLookedUpInItsTableTakesTheCaseItsChainTakes)
{
    // The first of the cases the value equals, in the order the chain tests
    // them, whether the table takes the value (a whole real in its span or
    // past it) or leaves it to the chain (a fraction, a real within the
    // epsilon of a case, a whole real past int32, NaN, a string).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<int16_t> cases = {4, -3, 0, 4, 9};
    const struct
    {
        const char* name;
        Expr value;
        double expected;
    } kCases[] = {
        {"the first case", S::Int(4), 1},
        {"a negative case", S::Int(-3), 2},
        {"zero", S::Int(0), 3},
        {"minus zero", S::Real(-0.0), 3},
        {"the last case", S::Int(9), 5},
        {"a whole value between the cases", S::Int(2), -1},
        {"a whole value under the cases", S::Int(-4), -1},
        {"a whole value over the cases", S::Big(70000), -1},
        {"a whole real past int32", S::Real(4294967300.0), -1},
        {"a fraction", S::Real(3.5), -1},
        {"a real within the epsilon of a case", S::Real(9 + 5e-11), 5},
        {"NaN", S::Real(nan), -1},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const Assembler code = SwitchOnCases(kase.value, cases);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        g_VM.fastForms = true;
        EXPECT_EQ(RunCode(code).real, kase.expected);
    }
    ExpectAlikeWithTheFastFormsOnOrOff(SwitchOnCases(S::Whole(S::Text(1)), cases));
}

TEST_F(VMFastFormsTest, ASwitchUnderTheWidestEpsilonTakesTheCaseItsChainTakes)
{
    // The epsilon stays under 1: no whole value equals its neighbour, and
    // the table takes what the chain would.
    for (const double epsilon : {0.5, 0.999})
    {
        SCOPED_TRACE(epsilon);
        Math_SetEpsilon(epsilon);
        const Assembler code = SwitchOnCases(S::Int(2), {1, 2, 3});
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        g_VM.fastForms = true;
        EXPECT_EQ(RunCode(code).real, 2.0);
    }
    Math_SetEpsilon(kMathEpsilonDefault);
}

// Numbers compared at the edge of the epsilon, each kind (1 to 6) read off
// `truths`, through every way the loop compares them: two locals as a value
// and as a branch, a local with a constant, two constants pushed (as int32
// entries too where both are whole).
TEST_F(VMFastFormsTest, ComparisonsAtTheEpsilonsEdgeHoldAsTheDifferenceSays)
{
    using S = Source;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double max = std::numeric_limits<double>::max();
    const struct
    {
        const char* name;
        double left, right, epsilon;
        const char* truths;
    } kCases[] = {
        {"over by the epsilon", 1.25, 1.0, 0.25, "011010"},
        {"under by the epsilon", 1.0, 1.25, 0.25, "011010"},
        {"under by more", 1.0, 1.5, 0.25, "110100"},
        {"over by more", 1.5, 1.0, 0.25, "000111"},
        {"zero and minus zero", 0.0, -0.0, 0.0, "011010"},
        {"minus zero and zero", -0.0, 0.0, 0.0, "011010"},
        {"under by the least step", 1.0, 1.0 + 0x1p-52, 0.0, "110100"},
        {"NaN", nan, 1.0, 0.25, "000100"},
        {"infinity", inf, 1.0, 0.25, "000111"},
        {"minus infinity", -inf, 1.0, 0.25, "110100"},
        {"infinity with itself", inf, inf, 0.25, "000100"},
        {"whole numbers one apart", 2, 3, 0.0, "110100"},
        {"whole numbers alike", -3, -3, 0.0, "011010"},
        {"whole numbers one apart under the widest epsilon", 4, 3, 0.999, "000111"},
        {"subnormals one step apart", 0x1p-1074, 0x1p-1073, 0.0, "110100"},
        {"NaN on the right", 1.0, nan, 0.25, "000100"},
        {"a difference past the largest real", max, -max, 0.25, "000111"},
        {"a difference under the least real", -max, max, 0.25, "110100"},
    };
    for (const auto& kase : kCases)
        for (uint32_t kind = 1; kind <= 6; ++kind)
        {
            SCOPED_TRACE(std::string(kase.name) + " kind " + std::to_string(kind));
            Math_SetEpsilon(kase.epsilon);
            const double expected = kase.truths[kind - 1] == '1' ? 1.0 : 0.0;
            std::vector<Expr> comparisons = {
                S::Compare(kind, S::Local(0), S::Local(1)),
                S::Compare(kind, S::Local(0), S::Real(kase.right)),
                S::Compare(kind, S::Real(kase.left), S::Real(kase.right)),
            };
            const auto whole = [](double x) { return std::fabs(x) <= INT16_MAX && std::trunc(x) == x; };
            if (whole(kase.left) && whole(kase.right))
                comparisons.push_back(S::Compare(kind, S::Int(static_cast<int16_t>(kase.left)),
                                                 S::Int(static_cast<int16_t>(kase.right))));
            for (const Expr& comparison : comparisons)
                for (const bool branched : {false, true})
                {
                    S s;
                    s.SetLocal(0, S::Real(kase.left)).SetLocal(1, S::Real(kase.right));
                    if (branched) s.If(comparison, [&](Assembler&) { s.Return(S::Int(1)); });
                    s.Return(branched ? S::Int(0) : comparison);
                    for (const bool forms : {false, true})
                    {
                        g_VM.fastForms = forms;
                        EXPECT_EQ(RunCode(s.code()).real, expected) << "forms " << forms;
                    }
                }
        }
}

// A script's change of the epsilon holds from the next comparison on, in
// the loop that made it: 1 and 1.2 are apart for the first two rounds and
// equal for the last two, once the epsilon is 0.5.
TEST_F(VMFastFormsTest, AnEpsilonAScriptSetsHoldsAtItsNextComparison)
{
    using S = Source;
    const int32_t setEpsilon = BuiltInIndex("math_set_epsilon", F_MathSetEpsilon);
    constexpr int32_t kRound = 0;
    constexpr int32_t kX = 1;
    constexpr int32_t kY = 2;
    constexpr int32_t kEqualRounds = 3;
    constexpr int32_t kLessRounds = 4;
    S s;
    s.SetLocal(kX, S::Real(1.0)).SetLocal(kY, S::Real(1.2));
    s.SetLocal(kEqualRounds, S::Int(0)).SetLocal(kLessRounds, S::Int(0));
    s.For(kRound, S::Int(0), S::Int(4),
          [&](Assembler&)
          {
              s.If(S::Compare(compare::kEqual, S::Local(kRound), S::Int(2)),
                   [&](Assembler&) { s.Discard(S::Call(setEpsilon, {S::Real(0.5)})); });
              s.If(S::Compare(compare::kEqual, S::Local(kX), S::Local(kY)),
                   [&](Assembler&) { s.AddToLocal(kEqualRounds, S::Int(1)); });
              s.If(S::Compare(compare::kLess, S::Local(kX), S::Local(kY)),
                   [&](Assembler&) { s.AddToLocal(kLessRounds, S::Int(1)); });
          });
    s.Return(S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(kEqualRounds), S::Int(10)), S::Local(kLessRounds)));
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        Math_SetEpsilon(kMathEpsilonDefault);
        g_VM.fastForms = forms;
        EXPECT_EQ(RunCode(s.code()).real, 22.0);
        EXPECT_EQ(g_MathEpsilon, 0.5);
    }
}

// self.y = 0; other.x = value (none when null); self.y = self.y + other.x;
// other.x = other.x + 1; return self.y * 100 + other.x;
Assembler OtherRead(const Expr& value)
{
    constexpr int32_t x = 0, y = 1;
    const Expr otherX = S::Instance(kTargetOther, x);
    Source s;
    s.SetInstance(kTargetSelf, y, S::Int(0));
    if (value) s.SetInstance(kTargetOther, x, value);
    s.SetInstance(kTargetSelf, y, S::Binary(OP_ADD, S::Instance(kTargetSelf, y), otherX));
    s.SetInstance(kTargetOther, x, S::Binary(OP_ADD, otherX, S::Int(1)));
    s.Return(S::Binary(OP_ADD, S::Binary(OP_MUL, S::Instance(kTargetSelf, y), S::Int(100)), otherX));
    return s.code();
}

TEST_F(VMFastFormsTest, AnInstanceVariableOfSelfOrOtherIsReadAndStoredInOneStep)
{
    // self.y (in `self.y + other.x`) and other.x (twice) pushed and self.y
    // stored (0, then the sum), each a form of its own; other.x stepped by a
    // constant and stored back in one, whose store is a form of its own too
    // for a step that goes the plain way; self.y scaled by a constant.
    const std::vector<VMJoinedStep> steps = FormsOf(OtherRead(nullptr));
    const auto count = [&steps](VMJoinedShape shape, VMJoinedScope scope)
    {
        int found = 0;
        for (const VMJoinedStep& step : steps)
            found += step.shape == shape && step.scope == scope;
        return found;
    };
    EXPECT_EQ(count(VMJoinedShape::kInstancePush, VMJoinedScope::kSelf), 1);
    EXPECT_EQ(count(VMJoinedShape::kInstancePush, VMJoinedScope::kOther), 2);
    EXPECT_EQ(count(VMJoinedShape::kInstanceStore, VMJoinedScope::kSelf), 2);
    EXPECT_EQ(count(VMJoinedShape::kInstanceStore, VMJoinedScope::kOther), 1);
    EXPECT_EQ(count(VMJoinedShape::kVariableStep, VMJoinedScope::kOther), 1);
    EXPECT_EQ(count(VMJoinedShape::kVariableConstant, VMJoinedScope::kSelf), 1);
}

TEST_F(VMFastFormsTest, InstanceVariablesOfSelfAndOtherEndAlikeWithTheFastFormsOnOrOff)
{
    // Reals the forms take, and what they leave to the instructions: a
    // string, a variable never set, no other at all. Self and other are two
    // instances, each run's own.
    const struct
    {
        const char* name;
        Expr value;
        bool withOther;
        std::optional<double> expected; // the result, where the forms take the reals
    } kCases[] = {
        {"an int32", S::Int(3), true, 304},
        {"a real", S::Real(2.5), true, 253.5},
        {"a string", S::Whole(S::Text(1)), true, std::nullopt},
        {"a variable never set", nullptr, true, std::nullopt},
        {"no other", S::Int(3), false, std::nullopt},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const std::vector<uint8_t> bytes = OtherRead(kase.value).Bytes();
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            CInstance* self = FreshVariables(true);
            CInstance* other = kase.withOther ? FreshVariables(true) : nullptr;
            g_VM.branchCount = 0;
            BytecodeCode code(bytes);
            UnitValue result = UnitValue(ScriptValue::Unset());
            VM_ExecCode(&code.code, self, other, &result, nullptr, 0, nullptr, 0, nullptr);
            if (forms && kase.expected)
            {
                EXPECT_EQ(result.real, *kase.expected);
            }
            outcomes[forms] = std::to_string(result.Kind()) + " " + BitsOf(result) + " report " +
                              Error_LastText() + " branches " + std::to_string(g_VM.branchCount) + " self" +
                              SlotsOf(self) + " other" + SlotsOf(other);
            Error_ResetState();
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
}

TEST_F(VMFastFormsTest, AnInstanceVariableReachedThroughALocalIsReadAndStoredInOneStep)
{
    // var inst = id; inst.x = inst.x + 1; return inst.x + inst.a[0]: the
    // reads and the store of the whole variable each one form, the element
    // none of them.
    Source s;
    s.SetLocal(0, S::Big(kFirstInstanceId + 1));
    s.SetFieldOf(S::Local(0), 0, S::Binary(OP_ADD, S::FieldOf(S::Local(0), 0), S::Int(1)));
    s.Return(S::Binary(OP_ADD, S::FieldOf(S::Local(0), 0), S::ElementOf(S::Local(0), 1, S::Int(0))));
    EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kReachedInstanceAccess), 3);
}

TEST_F(VMFastFormsTest, VariablesOfAnInstanceCodeOnTheStackEndAlikeWithTheFastFormsOnOrOff)
{
    // Object 1's instances, in its list's order: one deactivated (read and
    // written by its id, passed over by its object's), one live, one
    // destroyed (absent by either), and one whose variable a no case sets.
    // The first and the third hold numbers that no read may find. Object 2
    // has none. The runs' selves take the ids after them. Each case runs
    // with the codes pushed as constants, then stored in a local and pushed
    // from there (`var inst = ...; inst.x`).
    const std::vector<CInstance*> spawned = SpawnRoomInstances(1, "obj_target", 4);
    SpawnRoomInstances(2, "obj_empty", 0);
    spawned[0]->deactivated = true;
    spawned[2]->marked = true;
    for (CInstance* passedOver : {spawned[0], spawned[2]})
        passedOver->slots[0] = passedOver->slots[1] = ScriptValue::Real(-1);
    constexpr int32_t a = 0, b = 1, code = 2, given = 3;
    const auto giving = [&](const Expr& constant, bool throughLocal) -> Expr
    {
        if (!throughLocal) return constant;
        return [constant](Assembler& c)
        {
            c.PopV(constant(c), kTargetLocal, kUserVariableBase + given);
            c.PushLocal(kUserVariableBase + given);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    };
    Expr deactivated, live, destroyed, untouched, missing, object, empty;
    const auto giveCodes = [&](bool throughLocal)
    {
        const auto id = [&](size_t k) { return giving(S::Big(spawned[k]->id), throughLocal); };
        deactivated = id(0), live = id(1), destroyed = id(2), untouched = id(3);
        missing = giving(S::Big(kFirstInstanceId + 999), throughLocal);
        object = giving(S::Int(1), throughLocal);
        empty = giving(S::Int(2), throughLocal);
    };
    // The code `instance` leaves as FieldOf leaves it, for a built-in
    // variable (x) read and stored through the same reference.
    const auto pushCode = [](Assembler& c, const Expr& instance)
    {
        const uint32_t type = instance(c);
        if (type != VM_TYPE_INT32) c.Conv(type, VM_TYPE_INT32);
    };
    const int32_t x = Variable_BuiltIn_Find("x");
    // Built-in `name` of `instance` given `value` by its code, then read
    // back; `instance` is read as the case runs, after giveCodes set it.
    const auto storesAndReadsBack = [](const Expr& instance, const char* name, const Expr& value)
    {
        return [&instance, name, value](Source& s)
        { s.SetBuiltInOf(instance, name, value).Return(S::BuiltInOf(instance, name)); };
    };
    const struct
    {
        const char* name;
        std::function<void(Source&)> program; // each ends with its return
        std::optional<double> expected;       // the result, where the run reads numbers
    } kCases[] = {
        {"a number stored by id and read back",
         [&](Source& s) { s.SetFieldOf(live, a, S::Int(5)).Return(S::FieldOf(live, a)); }, 5},
        {"the id a real in a local",
         [&](Source& s)
         {
             s.SetLocal(code, live).SetFieldOf(S::Local(code), a, S::Real(2.5));
             s.Return(S::Binary(OP_ADD, S::FieldOf(S::Local(code), a), S::FieldOf(live, a)));
         },
         5},
        {"the id a double",
         [&](Source& s)
         {
             const Expr real = S::Real(spawned[1]->id);
             s.SetFieldOf(real, a, S::Int(6)).Return(S::FieldOf(real, a));
         },
         6},
        {"a deactivated instance by id",
         [&](Source& s) { s.SetFieldOf(deactivated, a, S::Int(3)).Return(S::FieldOf(deactivated, a)); }, 3},
        {"a destroyed instance read by id", [&](Source& s) { s.Return(S::FieldOf(destroyed, a)); }, {}},
        {"a destroyed instance stored by id",
         [&](Source& s) { s.SetFieldOf(destroyed, a, S::Int(1)).Return(S::Int(0)); },
         {}},
        {"an id with no instance read", [&](Source& s) { s.Return(S::FieldOf(missing, a)); }, {}},
        {"an id with no instance stored",
         [&](Source& s) { s.SetFieldOf(missing, a, S::Int(1)).Return(S::Int(0)); },
         {}},
        {"an object's first live instance read",
         [&](Source& s) { s.SetFieldOf(live, b, S::Int(4)).Return(S::FieldOf(object, b)); }, 4},
        {"an object's first live instance read by the code in the word",
         [&](Source& s) { s.SetFieldOf(live, b, S::Int(7)).Return(S::Instance(1, b)); }, 7},
        {"an object's every instance stored",
         [&](Source& s)
         {
             s.SetFieldOf(untouched, b, S::Int(0)).SetFieldOf(deactivated, b, S::Int(1));
             s.SetFieldOf(object, b, S::Int(8));
             s.Return(S::Binary(OP_ADD, S::Binary(OP_ADD, S::FieldOf(live, b), S::FieldOf(untouched, b)),
                                S::FieldOf(deactivated, b)));
         },
         17},
        {"an object with no instance read", [&](Source& s) { s.Return(S::FieldOf(empty, a)); }, {}},
        {"an object with no instance stored",
         [&](Source& s) { s.SetFieldOf(empty, a, S::Int(1)).Return(S::Int(0)); },
         {}},
        {"a string stored by id and read back",
         [&](Source& s)
         {
             s.SetFieldOf(live, a, S::Text(1)).SetLocal(code, S::FieldOf(live, a));
             s.SetFieldOf(deactivated, a, S::Local(code)).SetFieldOf(live, a, S::Int(2));
             s.Return(S::FieldOf(deactivated, a));
         },
         {}},
        {"a variable never set read by id", [&](Source& s) { s.Return(S::FieldOf(untouched, a)); }, {}},
        {"a built-in variable by id",
         [&](Source& s)
         {
             Assembler& c = s.code();
             pushCode(c.PushShort(12), live);
             c.PopOfInstance(VM_TYPE_INT32, x);
             pushCode(c, live);
             c.PushOfInstance(x).Ret(VM_TYPE_VARIABLE);
         },
         12},
        {"a built-in field stored by id and read back", storesAndReadsBack(live, "friction", S::Real(2.5)),
         2.5},
        {"a built-in field a float cannot hold", storesAndReadsBack(live, "gravity", S::Real(0.1)),
         static_cast<double>(0.1f)},
        {"a built-in field given a string by id", storesAndReadsBack(live, "friction", S::Text(1)), {}},
        // The runs share the instances: hspeed is cleared first, so that
        // only speed's setter can give it the 3.
        {"speed stored by id, read back as hspeed",
         [&](Source& s)
         {
             s.SetBuiltInOf(live, "hspeed", S::Int(0)).SetBuiltInOf(live, "speed", S::Int(3));
             s.Return(S::BuiltInOf(live, "hspeed"));
         },
         3},
        // The box, read first, is worked out again only when the stores
        // mark it; y's store keeps x, x's keeps y.
        {"x and y stored by id through their stores, the box following",
         [&](Source& s)
         {
             s.SetLocal(code, S::BuiltInOf(live, "bbox_right"));
             s.SetBuiltInOf(live, "x", S::Real(12.75)).SetBuiltInOf(live, "y", S::Int(7));
             s.Return(
                 S::Binary(OP_ADD, S::Binary(OP_MUL, S::BuiltInOf(live, "bbox_right"), S::Int(100)),
                           S::Binary(OP_ADD, S::BuiltInOf(live, "bbox_bottom"), S::BuiltInOf(live, "x"))));
         },
         1219.75},
        {"x given a string by id", storesAndReadsBack(live, "x", S::Text(1)), {}},
        {"image_xscale stored by id through its store",
         storesAndReadsBack(live, "image_xscale", S::Real(0.1)), static_cast<double>(0.1f)},
        {"an object's first live instance's built-in field",
         [&](Source& s)
         { s.SetBuiltInOf(live, "image_index", S::Int(6)).Return(S::BuiltInOf(object, "image_index")); },
         6},
        {"a built-in field of an object's every instance",
         [&](Source& s)
         { s.SetBuiltInOf(object, "image_index", S::Int(2)).Return(S::BuiltInOf(untouched, "image_index")); },
         2},
        {"a built-in read through its getter by id",
         [&](Source& s) { s.Return(S::BuiltInOf(live, "object_index")); }, 1},
        {"a built-in flag stored through its setter by id",
         [&](Source& s)
         {
             s.SetBuiltInOf(live, "visible", S::Int(0)).SetBuiltInOf(object, "visible", S::Int(1));
             s.SetBuiltInOf(live, "visible", S::Real(0.25));
             s.Return(S::BuiltInOf(live, "visible"));
         },
         {}},
        {"a read-only built-in stored by id",
         [&](Source& s) { s.SetBuiltInOf(live, "id", S::Int(7)).Return(S::Int(0)); },
         {}},
        {"a built-in whose setter refuses, stored by id",
         [&](Source& s) { s.SetBuiltInOf(live, "phy_rotation", S::Int(1)).Return(S::Int(0)); },
         {}},
        {"a built-in whose getter refuses, read by id",
         [&](Source& s) { s.Return(S::BuiltInOf(live, "phy_rotation")); },
         {}},
        {"a destroyed instance's built-in field",
         [&](Source& s) { s.Return(S::BuiltInOf(destroyed, "y")); },
         {}},
        {"a built-in field of an id with no instance",
         [&](Source& s) { s.SetBuiltInOf(missing, "friction", S::Int(1)).Return(S::Int(0)); },
         {}},
        // Each store read back before the next one: a store the second run
        // lost would read what the first run left.
        {"a built-in field stored by id twice, each read back",
         [&](Source& s)
         {
             s.SetBuiltInOf(live, "friction", S::Real(1.5)).SetLocal(code, S::BuiltInOf(live, "friction"));
             s.SetBuiltInOf(live, "friction", S::Real(0.25));
             s.Return(S::Binary(OP_ADD, S::Local(code), S::BuiltInOf(live, "friction")));
         },
         1.75},
        // The instance after the first and the deactivated one are set
        // apart first, so that only the store through the object can give
        // the former its 2, and the latter keeps its 1.
        {"a built-in field stored through an object, read by id",
         [&](Source& s)
         {
             const char* const field = "gravity_direction";
             s.SetBuiltInOf(untouched, field, S::Int(0)).SetBuiltInOf(deactivated, field, S::Int(1));
             s.SetBuiltInOf(object, field, S::Int(2));
             s.Return(S::Binary(OP_ADD,
                                S::Binary(OP_ADD, S::BuiltInOf(live, field), S::BuiltInOf(untouched, field)),
                                S::BuiltInOf(deactivated, field)));
         },
         5},
        // The value pushed after the code lies over it (pop with the int32
        // first): the instance is the one under the value, not the one
        // the value names.
        {"a built-in field given its value over the code",
         [&](Source& s)
         {
             const char* const field = "friction";
             s.SetBuiltInOf(live, field, S::Int(0)).SetBuiltInOf(untouched, field, S::Int(0));
             Assembler& c = s.code();
             pushCode(c, untouched);
             S::Big(spawned[1]->id)(c);
             c.Word(TwoTypeWord(OP_POP, VM_TYPE_INT32, VM_TYPE_INT32) | kVMOperandFollows)
                 .Operand(Assembler::InstanceRef(Variable_BuiltIn_Find(field)));
             s.Return(S::Binary(OP_SUB, S::BuiltInOf(untouched, field), S::BuiltInOf(live, field)));
         },
         static_cast<double>(spawned[1]->id)},
        // The run stops at the refusal with the branches the loop took.
        {"a built-in whose setter refuses, stored by id after a loop",
         [&](Source& s)
         {
             s.For(code, S::Int(0), S::Int(3), [](Assembler&) {});
             s.SetBuiltInOf(live, "phy_rotation", S::Int(1)).Return(S::Int(0));
         },
         {}},
        {"an array's elements by id",
         [&](Source& s)
         {
             s.SetLocal(code, live).SetElementOf(live, b, S::Int(2), S::Int(8));
             s.SetElementOf(S::Local(code), b, S::Int(1), S::Int(3));
             s.Return(S::Binary(OP_ADD, S::ElementOf(live, b, S::Int(2)), S::ElementOf(live, b, S::Int(1))));
         },
         11},
        {"a whole array read by id",
         [&](Source& s) { s.SetElementOf(live, b, S::Int(0), S::Int(8)).Return(S::FieldOf(live, b)); },
         {}},
        {"the id a real with a fraction",
         [&](Source& s)
         {
             s.SetFieldOf(live, a, S::Int(4));
             s.Return(S::FieldOf(giving(S::Real(spawned[1]->id + 0.75), true), a));
         },
         4},
        {"self's code (-1)",
         [&](Source& s) { s.SetFieldOf(giving(S::Int(-1), true), a, S::Int(2)).Return(S::Instance(-1, a)); },
         2},
        {"a code that is no number",
         [&](Source& s) { s.Return(S::FieldOf(giving(S::Whole(S::Text(1)), true), a)); },
         {}},
        {"a code past the int32 range",
         [&](Source& s) { s.Return(S::FieldOf(giving(S::Real(1e12), true), a)); },
         {}},
        {"a code just past the int32 range below",
         [&](Source& s) { s.Return(S::FieldOf(giving(S::Real(-2147483648.5), true), a)); },
         {}},
        {"a code that is NaN",
         [&](Source& s) { s.Return(S::FieldOf(giving(S::Real(std::nan("")), true), a)); },
         {}},
        // Truncated to object 0, which has no instances.
        {"a code between -1 and 0",
         [&](Source& s) { s.Return(S::FieldOf(giving(S::Real(-0.5), true), a)); },
         {}},
        {"a built-in of a code between -1 and 0",
         [&](Source& s) { s.Return(S::BuiltInOf(giving(S::Real(-0.5), true), "x")); },
         {}},
    };
    for (const bool throughLocal : {false, true})
        for (const auto& kase : kCases)
        {
            SCOPED_TRACE(std::string(kase.name) + (throughLocal ? ", through a local" : ""));
            giveCodes(throughLocal);
            Source s;
            kase.program(s);
            const std::string outcome = ExpectAlikeWithTheFastFormsOnOrOff(s.code());
            if (kase.expected)
            {
                EXPECT_EQ(outcome.rfind(std::to_string(VALUE_KIND_REAL) + " " +
                                            std::to_string(std::bit_cast<int64_t>(*kase.expected)) +
                                            " report  ",
                                        0),
                          0u)
                    << outcome;
            }
        }
}

TEST_F(VMFastFormsTest, AnEntryDroppedByPopzIsDroppedAsAForm)
{
    // Entries of each kind dropped before a push: a number or a whole real
    // by the form; a string, whose reference goes, and a value never set by
    // the handler.
    const struct
    {
        const char* name;
        Expr value;
        std::optional<double> expected; // the result, where the run goes on
    } kCases[] = {
        {"an int32", S::Int(3), 7},
        {"a double", S::Real(2.5), 7},
        {"a whole real", S::Whole(S::Int(3)), 7},
        {"a whole string", S::Whole(S::Text(1)), 7},
        {"a value never set", S::Local(3), std::nullopt},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        Assembler code;
        code.Popz(kase.value(code)).PushValue(7);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kDiscard), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        g_VM.fastForms = true;
        if (kase.expected)
        {
            EXPECT_EQ(RunCode(code).real, *kase.expected);
        }
    }
}

// global.b = 1; global.a = value (none when null); global.b = global.b +
// global.a; return global.b;
Assembler GlobalsAdded(const Expr& value)
{
    constexpr int32_t a = 0, b = 1;
    Source s;
    s.SetGlobal(b, S::Int(1));
    if (value) s.SetGlobal(a, value);
    s.SetGlobal(b, S::Binary(OP_ADD, S::Global(b), S::Global(a)));
    return s.Return(S::Global(b)).code();
}

TEST_F(VMFastFormsTest, GlobalsArePushedAndStoredAsForms)
{
    // Each push.g starts a form of its own, and so does each store of a
    // whole value or an int32; a string and a global never set go the
    // instructions' own way.
    EXPECT_EQ(ShapesIn(GlobalsAdded(S::Int(3)), VMJoinedShape::kGlobalPush), 3);
    EXPECT_EQ(ShapesIn(GlobalsAdded(S::Int(3)), VMJoinedShape::kInstanceStore), 3);
    const struct
    {
        const char* name;
        Expr value;
        std::optional<double> expected;
    } kCases[] = {
        {"an int32", S::Int(3), 4},
        {"a real", S::Real(2.5), 3.5},
        {"a string", S::Whole(S::Text(1)), std::nullopt},
        {"a global never set", nullptr, std::nullopt},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const Assembler code = GlobalsAdded(kase.value);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        g_VM.fastForms = true;
        if (kase.expected)
        {
            EXPECT_EQ(RunCode(code).real, *kase.expected);
        }
    }
}

// var a = 0, b = 0; global.g = 0; for (i = 0; i < 3000; i += 1)
// switch (i * 7 mod 11 - 3) { case 5: a += 2; break; case -3: b += 1; break;
// case 0: global.g += 3; break; case 2: a = a - 1; break; case 7: b += a mod 5;
// break; case -1: a += b mod 3; break; default: global.g -= 1; }
// return a * 1000 + b * 10 + global.g;
Assembler SwitchOfUnsortedCases()
{
    constexpr int32_t a = 0, b = 1, i = 2;
    const auto add = [](const Expr& left, const Expr& right) { return S::Binary(OP_ADD, left, right); };
    const auto mod = [](const Expr& left, int16_t right) { return S::Binary(OP_MOD, left, S::Int(right)); };
    Source s;
    s.SetLocal(a, S::Int(0)).SetLocal(b, S::Int(0)).SetGlobal(0, S::Int(0));
    s.For(i, S::Int(0), S::Int(3000),
          [&](Assembler&)
          {
              s.Switch(S::Binary(OP_SUB, mod(S::Binary(OP_MUL, S::Local(i), S::Int(7)), 11), S::Int(3)),
                       {{5, [&](Assembler&) { s.AddToLocal(a, S::Int(2)); }},
                        {-3, [&](Assembler&) { s.AddToLocal(b, S::Int(1)); }},
                        {0, [&](Assembler&) { s.SetGlobal(0, add(S::Global(0), S::Int(3))); }},
                        {2, [&](Assembler&) { s.SetLocal(a, S::Binary(OP_SUB, S::Local(a), S::Int(1))); }},
                        {7, [&](Assembler&) { s.AddToLocal(b, mod(S::Local(a), 5)); }},
                        {-1, [&](Assembler&) { s.AddToLocal(a, mod(S::Local(b), 3)); }}},
                       [&](Assembler&) { s.SetGlobal(0, S::Binary(OP_SUB, S::Global(0), S::Int(1))); });
          });
    s.Return(
        add(add(S::Binary(OP_MUL, S::Local(a), S::Int(1000)), S::Binary(OP_MUL, S::Local(b), S::Int(10))),
            S::Global(0)));
    return s.code();
}

TEST_F(VMFastFormsTest, ASwitchOfUnsortedCasesInALoopTakesEachCaseItsChainTakes)
{
    // Negative and unsorted cases, a default, and bodies that store into
    // locals and a global: one table, the same result, branches and pumps.
    const Assembler code = SwitchOfUnsortedCases();
    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kCaseTable), 1);
    ExpectAlikeWithTheFastFormsOnOrOff(code);
    g_VM.fastForms = true;
    EXPECT_EQ(RunCode(code).real, 460646.0);
}

// for (i = 0; i < count; i += 1) { switch (value of i) { cases } } return r:
// a random chain of case tests, each an equality with a whole or fractional
// constant or another comparison, each body adding its place to r.
Assembler RandomSwitchInALoop(std::mt19937& random)
{
    constexpr int32_t r = 0, i = 1;
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    const int count = pick(1, 9000);
    const auto scale = static_cast<int16_t>(pick(1, 13));
    const auto spread = static_cast<int16_t>(pick(1, 40));
    const auto offset = static_cast<int16_t>(pick(-20, 20));
    const int valueShape = pick(0, 3);
    const int cases = pick(1, 12);
    Source s;
    s.SetLocal(r, S::Int(0));
    s.For(i, S::Int(0), S::Int(static_cast<int16_t>(count)),
          [&](Assembler& a)
          {
              Expr value = S::Binary(
                  OP_SUB, S::Binary(OP_MOD, S::Binary(OP_MUL, S::Local(i), S::Int(scale)), S::Int(spread)),
                  S::Int(offset));
              if (valueShape == 1) value = S::Binary(OP_DIV, value, S::Int(2));
              if (valueShape == 2) value = S::Binary(OP_MUL, value, S::Big(100000000));
              // Minus zero where the value is negative.
              if (valueShape == 3) value = S::Binary(OP_MUL, value, S::Int(0));
              S::Whole(value)(a);
              std::vector<std::string> labels;
              for (int k = 0; k < cases; ++k)
              {
                  labels.push_back("case" + std::to_string(k));
                  a.Dup(VM_TYPE_VARIABLE);
                  const int kind = pick(0, 9);
                  const auto constant = static_cast<int16_t>(pick(-25, 25));
                  if (kind == 0)
                      a.PushD(constant + 0.5).Set(compare::kEqual, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
                  else if (kind == 1)
                      a.PushShort(constant).Set(compare::kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE);
                  else if (kind == 2)
                      a.PushD(constant).Set(compare::kEqual, VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
                  else
                      a.PushShort(constant).Set(compare::kEqual, VM_TYPE_INT32, VM_TYPE_VARIABLE);
                  a.Bt(labels.back());
              }
              const std::string end = "end";
              a.B(end);
              for (int k = 0; k < cases; ++k)
              {
                  a.Label(labels[static_cast<size_t>(k)]);
                  s.AddToLocal(r, S::Int(static_cast<int16_t>(k + 1)));
                  a.B(end);
              }
              a.Label(end).Popz(VM_TYPE_VARIABLE);
          });
    s.Return(S::Local(r));
    return s.code();
}

TEST_F(VMFastFormsTest, RandomSwitchesInLoopsEndAlikeWithTheFastFormsOnOrOff)
{
    std::mt19937 random(20);
    int tables = 0;
    for (int program = 0; program < 400; ++program)
    {
        SCOPED_TRACE(program);
        const Assembler code = RandomSwitchInALoop(random);
        tables += ShapesIn(code, VMJoinedShape::kCaseTable);
        Math_SetEpsilon(std::array{kMathEpsilonDefault, 0.0, 0.5, 0.999}[static_cast<size_t>(program % 4)]);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
    Math_SetEpsilon(kMathEpsilonDefault);
    EXPECT_GT(tables, 0);
}

// Random statements on variables of self, other and the globals: stores of
// numbers, texts and other variables, reads in sums, steps and counted loops.
Assembler RandomInstanceStatements(std::mt19937& random)
{
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    const int16_t targets[] = {kTargetSelf, kTargetOther, kTargetGlobal};
    const auto variable = [&](int16_t target, int32_t slot)
    { return target == kTargetGlobal ? S::Global(slot) : S::Instance(target, slot); };
    const auto anyValue = [&]() -> Expr
    {
        switch (pick(0, 5))
        {
        case 0:
            return S::Int(static_cast<int16_t>(pick(-5, 5)));
        case 1:
            return S::Real(pick(-5, 5) + 0.25);
        case 2:
            return S::Whole(S::Text(1));
        case 3:
            return S::Local(pick(0, 1));
        default:
            return S::Binary(OP_ADD, variable(targets[pick(0, 2)], pick(0, 1)),
                             S::Int(static_cast<int16_t>(pick(-3, 3))));
        }
    };
    Source s;
    s.SetLocal(0, S::Int(1)).SetLocal(1, S::Real(0.5));
    const int statements = pick(1, 12);
    for (int k = 0; k < statements; ++k)
    {
        const int16_t target = targets[pick(0, 2)];
        const int32_t slot = pick(0, 1);
        if (pick(0, 3) == 0)
        {
            const std::string top = "top" + std::to_string(k), end = "end" + std::to_string(k);
            Assembler& a = s.code();
            a.Label(top);
            variable(target, slot)(a);
            a.PushI(pick(0, 5000)).Set(compare::kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf(end);
            s.SetInstance(target, slot, S::Binary(OP_ADD, variable(target, slot), S::Int(1)));
            a.B(top).Label(end);
        }
        else
        {
            s.SetInstance(target, slot, anyValue());
        }
    }
    s.Return(S::Binary(OP_ADD, variable(targets[pick(0, 2)], 0), variable(targets[pick(0, 2)], 1)));
    return s.code();
}

TEST_F(VMFastFormsTest, RandomInstanceStatementsEndAlikeWithTheFastFormsOnOrOff)
{
    std::mt19937 random(21);
    for (int program = 0; program < 400; ++program)
    {
        SCOPED_TRACE(program);
        const std::vector<uint8_t> bytes = RandomInstanceStatements(random).Bytes();
        for (const int others : {0, 1, 2})
        {
            SCOPED_TRACE(others);
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                CInstance* self = FreshVariables(true);
                CInstance* other = others == 0 ? nullptr : others == 1 ? self : FreshVariables(true);
                if (others == 2) self = FreshVariables(true);
                g_VM.branchCount = 0;
                BytecodeCode code(bytes);
                UnitValue result = UnitValue(ScriptValue::Unset());
                VM_ExecCode(&code.code, self, other, &result, nullptr, 0, nullptr, 0, nullptr);
                outcomes[forms] = std::to_string(result.Kind()) + " " + BitsOf(result) + " report " +
                                  Error_LastText() + " branches " + std::to_string(g_VM.branchCount) +
                                  " globals" + SlotsOf(g_GlobalObject) + " self" + SlotsOf(self) + " other" +
                                  SlotsOf(other);
                Error_ResetState();
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
        }
    }
}

// A random expression as a compiler writes it, with its source text: leaves
// of locals (reals, a string, one never set), int32 and double constants,
// elements and cells whose indexes are expressions of their own, and the
// classic arithmetic over them.
struct RandomExpression
{
    Expr code;
    std::string text;
};

RandomExpression RandomExpressionOf(std::mt19937& random, int depth)
{
    using S = Source;
    constexpr int32_t kArray = 0, kGrid = 1;
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const int kind = depth <= 0 ? pick(3) : pick(7);
    if (kind == 0)
    {
        const int32_t slot = 2 + pick(6);
        return {S::Local(slot), "l" + std::to_string(slot)};
    }
    if (kind == 1)
    {
        const auto value = static_cast<int16_t>(pick(7) - 1);
        return {S::Int(value), std::to_string(value)};
    }
    if (kind == 2)
    {
        const double reals[] = {0.5, -1.5, 2.0, 0.0, -0.0, 1e300, 3.0};
        const double value = reals[pick(std::size(reals))];
        return {S::Real(value), std::to_string(value) + "d"};
    }
    if (kind == 3 || kind == 4)
    {
        const RandomExpression index = RandomExpressionOf(random, depth - 1);
        if (kind == 3) return {S::Element(kArray, index.code), "a[" + index.text + "]"};
        const RandomExpression column = RandomExpressionOf(random, depth - 1);
        return {S::Element(kGrid, index.code, column.code), "g[" + index.text + ", " + column.text + "]"};
    }
    const uint32_t opcodes[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM};
    const char* names[] = {"+", "-", "*", "/", " mod ", " div "};
    const int op = pick(6);
    const RandomExpression left = RandomExpressionOf(random, depth - 1);
    const RandomExpression right = RandomExpressionOf(random, depth - 1);
    return {S::Binary(opcodes[op], left.code, right.code), "(" + left.text + names[op] + right.text + ")"};
}

TEST_F(VMFastFormsTest, RandomExpressionsOfComputedIndexesEndAlikeWithTheFastFormsOnOrOff)
{
    // Expressions drawn at random from a fixed seed, read as an operand of
    // a comparison and of a sum: indexes fractional, negative, past the
    // array, of a string or never set, divisors of 0, alike both ways. One
    // kind of NaN only (0 / 0's), whose bits no operand order changes.
    using S = Source;
    constexpr int32_t kArray = 0, kGrid = 1;
    std::mt19937 random(20261216);
    for (int round = 0; round < 6000; ++round)
    {
        const RandomExpression expression = RandomExpressionOf(random, 1 + static_cast<int>(random() % 4));
        const RandomExpression other = RandomExpressionOf(random, 1 + static_cast<int>(random() % 3));
        const double values[] = {0, 1, 2, 3, 2.5, -1, 5.75, -0.0};
        Source s;
        for (int16_t k = 0; k < 10; ++k)
            s.SetElement(kArray, S::Int(k), S::Real(values[k % 8] + k));
        for (int16_t r = 0; r < 6; ++r)
            for (int16_t c = 0; c < 6; ++c)
                s.SetElement(kGrid, S::Int(r), S::Real(r * 10 + c + 0.25), S::Int(c));
        for (int32_t slot = 2; slot < 6; ++slot)
            s.SetLocal(slot, S::Real(values[random() % 8]));
        s.SetLocal(6, random() % 2 == 0 ? S::Whole(S::Text(1)) : S::Real(1));
        s.If(S::Compare(compare::kLess, expression.code, other.code),
             [&](Assembler&) { s.SetLocal(2, S::Binary(OP_ADD, S::Local(2), S::Int(1))); });
        s.Return(S::Binary(OP_ADD, expression.code, S::Local(2)));
        SCOPED_TRACE(expression.text + " < " + other.text);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
        if (HasFailure()) break;
    }
}

// `for (i = 0; i < 150; i += 1) { j = 40; while (0 < j) { if (20 >= j) total
// += 0.5; else if (j != 33) total += 2; j -= 1; } }`: the constant on the
// comparisons' left, a real and a whole added in turn.
Assembler CountdownFromTheConstantsSide()
{
    using S = Source;
    using namespace compare;
    constexpr int32_t total = 0, i = 1, j = 2, half = 3;
    Source s;
    s.SetLocal(total, S::Int(0)).SetLocal(half, S::Real(0.5));
    s.For(i, S::Int(0), S::Int(150),
          [&](Assembler&)
          {
              s.SetLocal(j, S::Int(40));
              s.While(S::Compare(kLess, S::Int(0), S::Local(j)),
                      [&](Assembler&)
                      {
                          s.If(
                              S::Compare(kGreaterEqual, S::Int(20), S::Local(j)),
                              [&](Assembler&) { s.AddToLocal(total, S::Local(half)); },
                              [&](Assembler&)
                              {
                                  s.If(S::Compare(kNotEqual, S::Local(j), S::Int(33)),
                                       [&](Assembler&) { s.AddToLocal(total, S::Int(2)); });
                              });
                          s.SetLocal(j, S::Binary(OP_SUB, S::Local(j), S::Int(1)));
                      });
          });
    s.Return(S::Local(total));
    return s.code();
}

// `v = (v * 13 + 7) mod 1000; k = v mod 6;` then a switch on k with a
// default, a whole and a real each added in its cases, 5000 times.
Assembler SwitchWithADefaultOnAComputedLocal()
{
    using S = Source;
    constexpr int32_t v = 0, i = 1, a = 2, b = 3, k = 4;
    const auto mod = [](const Expr& left, int16_t right) { return S::Binary(OP_MOD, left, S::Int(right)); };
    Source s;
    s.SetLocal(v, S::Int(3)).SetLocal(a, S::Int(0)).SetLocal(b, S::Int(0));
    s.For(i, S::Int(0), S::Int(5000),
          [&](Assembler&)
          {
              s.SetLocal(v,
                         mod(S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(v), S::Int(13)), S::Int(7)), 1000));
              s.SetLocal(k, mod(S::Local(v), 6));
              s.Switch(S::Local(k),
                       {{1, [&](Assembler&) { s.AddToLocal(a, S::Int(1)); }},
                        {3, [&](Assembler&) { s.AddToLocal(b, S::Local(k)); }},
                        {4, [&](Assembler&) { s.SetLocal(a, S::Binary(OP_SUB, S::Local(a), S::Int(1))); }},
                        {5, [&](Assembler&) { s.AddToLocal(b, S::Real(0.25)); }}},
                       [&](Assembler&)
                       {
                           s.SetLocal(a, S::Binary(OP_ADD, S::Local(a), S::Local(b)));
                           s.SetLocal(b, S::Int(0));
                       });
          });
    s.Return(S::Binary(OP_ADD, S::Local(a), S::Local(b)));
    return s.code();
}

TEST_F(VMFastFormsTest, LoopsThatPumpInTheMiddleOfARunOfFormsEndAlikeAndAsWorkedOut)
{
    // Each runs through thousands of branches, most of them taken by
    // forms that follow forms, so the window is pumped from inside a run
    // of them; the values were worked out apart from the interpreter.
    const struct
    {
        const char* name;
        Assembler code;
        double expected;
    } kCases[] = {
        {"a countdown compared from the constant's side", CountdownFromTheConstantsSide(), 7200},
        {"a switch with a default on a computed local", SwitchWithADefaultOnAComputedLocal(), 2712.5},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        ExpectAlikeWithTheFastFormsOnOrOff(kase.code);
        EXPECT_GT(s_formsPumps, 2);
        UnitValue result;
        const std::vector<uint8_t> bytes = kase.code.Bytes();
        BytecodeCode code(bytes);
        VM_ExecCode(&code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        EXPECT_EQ(result.real, kase.expected);
    }
}

TEST_F(VMFastFormsTest, AStoreThroughAHolderOfASharedArrayLeavesTheOwnersArrayAsItWas)
{
    // g[0, 1] = 9; holder = g; e[1] = 6.5; x = 2.5; k = 1; i = 0; then
    // holder[i, k] = value or holder[k] = value, each value form that goes
    // straight into the element or the cell: the holder (a local, self's
    // variable or a global) holds none of g's array, so it takes its own
    // copy and g keeps 9. Returns g[0, 1] * 1000 + holder[0, 1].
    using S = Source;
    constexpr int32_t g = 0, i = 1, x = 2, b = 3, k = 4, e = 5;
    const auto checked = [](Assembler& code, const Expr& index)
    {
        index(code);
        code.Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32).Break(kIndexCheck);
    };
    // The cell [0, 1] of the array a variable of `target` holds.
    const auto heldCell = [&](int16_t target, int32_t slot) -> Expr
    {
        return [=](Assembler& code)
        {
            code.PushShort(target).PushShort(1).Break(kIndexCheck);
            code.PushElement(kFirst + slot);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    };
    const struct
    {
        const char* name;
        Expr value;
        double stored;
    } kValues[] = {
        {"an int32 constant", S::Int(7), 7},
        {"a local", S::Local(x), 2.5},
        {"an element", S::Element(e, S::Local(k)), 6.5},
        {"a local and a constant's arithmetic", S::Binary(OP_SUB, S::Local(x), S::Int(1)), 1.5},
        {"an expression",
         S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(x), S::Int(3)), S::Element(e, S::Local(k))), 14},
    };
    const struct
    {
        const char* name;
        int16_t target;
        int32_t slot;
    } kHolders[] = {
        {"another local", kTargetLocal, b},
        {"self's variable", kTargetSelf, 0},
        {"a global", kTargetGlobal, 0},
    };
    for (const auto& value : kValues)
        for (const auto& holder : kHolders)
            for (const bool cell : {false, true})
            {
                SCOPED_TRACE(std::string(value.name) + " shared with " + holder.name +
                             (cell ? " cell" : " element"));
                Source s;
                s.SetElement(g, S::Int(0), S::Int(9), S::Int(1));
                s.SetInstance(holder.target, holder.slot, S::Local(g));
                s.SetElement(e, S::Int(1), S::Real(6.5)).SetLocal(x, S::Real(2.5)).SetLocal(k, S::Int(1));
                s.SetLocal(i, S::Int(0));
                const uint32_t type = value.value(s.code());
                s.code().PushShort(holder.target);
                if (cell)
                {
                    checked(s.code(), S::Local(i));
                    s.code().PushShort(32000).Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32);
                    checked(s.code(), S::Local(k));
                    s.code().Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
                }
                else
                {
                    checked(s.code(), S::Local(k));
                }
                s.code().PopElement(type, kFirst + holder.slot);
                s.Return(S::Binary(OP_ADD, S::Binary(OP_MUL, heldCell(kTargetLocal, g), S::Int(1000)),
                                   heldCell(holder.target, holder.slot)));
                const std::vector<uint8_t> bytes = s.code().Bytes();
                for (const bool forms : {false, true})
                {
                    g_VM.fastForms = forms;
                    CInstance* self = FreshVariables(true);
                    BytecodeCode code(bytes);
                    UnitValue result;
                    VM_ExecCode(&code.code, self, self, &result, nullptr, 0, nullptr, 0, nullptr);
                    EXPECT_EQ(std::string(Error_LastText()), "") << forms;
                    EXPECT_EQ(result.Kind(), VALUE_KIND_REAL) << forms;
                    EXPECT_EQ(result.real, 9000 + value.stored) << forms;
                    Error_ResetState();
                }
            }
}

// Random statements of element and cell stores, as a compiler writes them,
// into arrays of locals, of self and of the globals: values of each kind a
// form stores straight into the element or cell after it and of those it
// leaves to the store (a string, an array, a value never set, a division
// by zero), indexes of locals holding reals, negative, fractional, huge, NaN
// or a string, and arrays shared between two locals, a local and self's
// variable or a global before the stores. The arrays end in the result and
// the slots that the outcome reports.
Assembler RandomElementStores(std::mt19937& random)
{
    using S = Source;
    constexpr int32_t a = 0, g = 1, b = 2, value = 6, never = 7;
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const auto checked = [](Assembler& code, const Expr& index)
    {
        const uint32_t type = index(code);
        if (type != VM_TYPE_INT32) code.Conv(type, VM_TYPE_INT32);
        code.Break(kIndexCheck);
    };
    const auto index = [&]() -> Expr
    {
        const int kind = pick(4);
        const int32_t local = 3 + pick(3);
        if (kind == 0) return S::Int(static_cast<int16_t>(pick(4)));
        if (kind == 1) return S::Binary(OP_ADD, S::Local(local), S::Int(static_cast<int16_t>(pick(3))));
        return S::Local(local);
    };
    const auto number = [&]() -> Expr
    {
        const Expr numbers[] = {S::Int(0),
                                S::Int(1),
                                S::Int(2),
                                S::Int(3),
                                S::Real(2.5),
                                S::Real(-0.5),
                                S::Int(-1),
                                S::Big(31999),
                                S::Big(32000),
                                S::Real(1e10),
                                S::Whole(S::Text(1)),
                                S::Binary(OP_DIV, S::Real(0), S::Real(0))};
        // Mostly indexes that pass the check, so that most runs go on.
        return numbers[pick(4) != 0 ? pick(5) : pick(static_cast<int>(std::size(numbers)))];
    };
    const auto stored = [&]() -> Expr
    {
        switch (pick(11))
        {
        case 0:
            return S::Int(static_cast<int16_t>(pick(100) - 50));
        case 1:
            return S::Big(-70000);
        case 2:
            return S::Real(0.25);
        case 3:
            return S::Local(3 + pick(3));
        case 4:
            return S::Local(value);
        case 5:
            return pick(4) == 0 ? S::Local(never) : S::Real(-3.75);
        case 6:
            return S::Element(pick(2) == 0 ? a : g, S::Local(3 + pick(3)));
        case 7:
            return S::Binary(OP_SUB, S::Local(value), S::Int(1));
        case 8:
            return S::Binary(OP_MUL, S::Local(3 + pick(3)), S::Local(value));
        case 9:
            return S::Binary(OP_DIV, S::Local(value), S::Local(3 + pick(3)));
        default:
            return S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(value), S::Int(3)),
                             S::Element(a, S::Local(3 + pick(3))));
        }
    };
    Source s;
    for (int16_t k = 0; k < 4; ++k)
    {
        s.SetElement(a, S::Int(k), S::Real(k + 0.5));
        s.SetElement(g, S::Int(k % 2), S::Real(k * 10 + 0.25), S::Int(k));
    }
    for (int32_t local = 3; local < 6; ++local)
        s.SetLocal(local, S::Int(static_cast<int16_t>(pick(3))));
    // The value a string, an array of its own (stored into the others, never
    // stored into, so that no array comes to hold itself) or a real.
    const int valueKind = pick(8);
    if (valueKind == 1)
        s.SetElement(value, S::Int(0), S::Real(1.5)).SetElement(value, S::Int(1), S::Real(2.5));
    else
        s.SetLocal(value, valueKind == 0 ? S::Whole(S::Text(1)) : S::Real(1.5));
    const int statements = 4 + pick(8);
    for (int n = 0; n < statements; ++n)
    {
        const int kind = pick(30);
        if (kind < 3)
        {
            // An array shared before a store: b = g, self's or a global's = a or g.
            const int16_t targets[] = {kTargetLocal, kTargetSelf, kTargetGlobal};
            const int16_t target = targets[pick(3)];
            s.SetInstance(target, target == kTargetLocal ? b : 0, S::Local(pick(2) == 0 ? a : g));
            continue;
        }
        if (kind == 3)
        {
            s.SetLocal(3 + pick(3), number());
            continue;
        }
        // t[i] = v or t[i, j] = v, t a local's array most often.
        const int16_t targets[] = {kTargetLocal, kTargetLocal, kTargetLocal, kTargetSelf, kTargetGlobal};
        const int16_t target = targets[pick(5)];
        const int32_t slot = target == kTargetLocal ? pick(3) : 0;
        const uint32_t type = stored()(s.code());
        s.code().PushShort(target);
        checked(s.code(), index());
        if (pick(3) != 0)
        {
            s.code().PushShort(32000).Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32);
            checked(s.code(), index());
            s.code().Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
        }
        s.code().PopElement(type, kFirst + slot);
    }
    s.SetInstance(kTargetGlobal, 1, S::Local(a)).SetInstance(kTargetSelf, 1, S::Local(g));
    s.Return(S::Local(b));
    return s.code();
}

TEST_F(VMFastFormsTest, RandomElementAndCellStoresEndAlikeWithTheFastFormsOnOrOff)
{
    ExpectRandomProgramsAlike(20261217, 4000, RandomElementStores);
}

} // namespace

namespace
{
// Half a real argument; 100 for anything else, so that a text's address
// never reaches the answer.
void FastForms_HalfOrHundred(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(args[0].Kind() == VALUE_KIND_REAL ? args[0].real / 2 : 100);
}

// Random statements in a counted loop of hundreds to thousands of passes,
// as a compiler writes them: stores, steps, element stores, ifs, inner
// whiles, switches, with-blocks and calls of built-ins on locals (one that
// runs a loop of its own and one that edits the code among them), so that
// the window is pumped from inside runs of forms.
struct RandomLoopWriter
{
    std::mt19937& random;
    Source& s;
    int32_t half;
    int32_t difference;
    int32_t nested;
    int32_t edit;

    static constexpr int32_t kArray = 0, kCounter = 1, kInner = 7;

    int Pick(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }
    int32_t Scalar() { return 2 + Pick(5); }
    Expr Index() { return Source::Binary(OP_MOD, Source::Local(kCounter), Source::Int(10)); }

    Expr Value(int depth)
    {
        using S = Source;
        switch (depth <= 0 ? Pick(3) : Pick(8))
        {
        case 0:
            return S::Local(Scalar());
        case 1:
            return S::Int(static_cast<int16_t>(Pick(9) - 3));
        case 2:
            return S::Real(std::array{0.5, -1.25, 3.0}[static_cast<size_t>(Pick(3))]);
        case 3:
            return S::Element(kArray, Index());
        case 4:
            return S::Call(half, {S::Local(Scalar())});
        case 5:
            return S::Call(difference, {S::Local(2 + Pick(3)), S::Local(2 + Pick(3))});
        case 6:
            return S::Binary(OP_MOD, Value(depth - 1), S::Int(static_cast<int16_t>(7 + Pick(5))));
        default:
            return S::Binary(std::array{OP_ADD, OP_SUB, OP_MUL}[static_cast<size_t>(Pick(3))],
                             Value(depth - 1), Value(depth - 1));
        }
    }

    Expr Condition() { return Source::Compare(static_cast<uint32_t>(1 + Pick(6)), Value(1), Value(1)); }

    // Keeps every stored number small, so that no NaN's sign tells the
    // operands' order apart.
    Expr Bounded() { return Source::Binary(OP_MOD, Value(2), Source::Int(1000)); }

    void Statements(int depth, int count)
    {
        for (int n = 0; n < count; ++n)
            Statement(depth);
    }

    void Statement(int depth)
    {
        using S = Source;
        const auto body = [this, depth](int count)
        { return [this, depth, count](Assembler&) { Statements(depth + 1, count); }; };
        switch (depth >= 2 ? Pick(4) : Pick(10))
        {
        case 0:
            s.SetLocal(2 + Pick(4), Bounded());
            return;
        case 1:
            s.AddToLocal(2 + Pick(4), S::Int(static_cast<int16_t>(Pick(5) - 2)));
            return;
        case 2:
            s.SetElement(kArray, Index(), Bounded());
            return;
        case 3:
            s.Discard(S::Call(Pick(4) == 0 ? edit : half, {S::Local(Scalar())}));
            return;
        case 4:
        case 5:
            if (Pick(2) == 0)
                s.If(Condition(), body(1 + Pick(3)));
            else
                s.If(Condition(), body(1 + Pick(2)), body(1 + Pick(2)));
            return;
        case 6:
            if (depth != 0) return Statement(depth);
            s.SetLocal(kInner, S::Int(0));
            s.While(S::Compare(compare::kLess, S::Local(kInner), S::Int(static_cast<int16_t>(1 + Pick(6)))),
                    [&](Assembler&)
                    {
                        Statements(depth + 1, 1 + Pick(3));
                        s.AddToLocal(kInner, S::Int(1));
                    });
            return;
        case 7:
            s.Switch(S::Binary(OP_MOD, S::Local(kCounter), S::Int(static_cast<int16_t>(2 + Pick(6)))),
                     {{static_cast<int16_t>(Pick(4)), body(1)}, {static_cast<int16_t>(Pick(4)), body(1)}},
                     Pick(2) == 0 ? Stmt(body(1)) : Stmt(nullptr));
            return;
        case 8:
            s.With(static_cast<int16_t>(-1 - Pick(2)), body(1 + Pick(2)));
            return;
        default:
            if (Pick(80) == 0)
                s.Discard(S::Call(nested, {S::Local(Scalar())}));
            else
                s.SetLocal(2 + Pick(4), S::Binary(OP_MOD, Value(1), S::Int(500)));
        }
    }
};

// A built-in's call on up to five arguments given as a list.
Expr CallOn(int32_t function, const std::vector<Expr>& arguments)
{
    switch (arguments.size())
    {
    case 0:
        return Source::Call(function, {});
    case 1:
        return Source::Call(function, {arguments[0]});
    case 2:
        return Source::Call(function, {arguments[0], arguments[1]});
    case 3:
        return Source::Call(function, {arguments[0], arguments[1], arguments[2]});
    case 4:
        return Source::Call(function, {arguments[0], arguments[1], arguments[2], arguments[3]});
    default:
        return Source::Call(function, {arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]});
    }
}

// The index of a registered built-in of the library.
int32_t LibraryIndex(const char* name)
{
    int index = -1;
    if (Function_Find(name, &index)) return index;
    if (!Function_Find("ds_list_create", &index)) InitDSFunctions();
    if (!Function_Find("string_copy", &index)) InitFunctions_String();
    if (!Function_Find(name, &index)) ADD_FAILURE() << name;
    return index;
}

// Texts with multi-byte characters, an empty one and one-byte ones.
const std::vector<const char*> kRandomTexts = {
    "", "a", "h\xC3\xA9llo", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9Ex", "aXa", "abc"};

constexpr int32_t kRandomLibraryCounter = kLocals;

// Random statements calling text, list and map built-ins on one to three
// arguments, each a local or a whole constant, mostly of the kind the
// built-in reads: locals 0-2 hold texts, 3-5 numbers, 6 a list and 7 a map,
// alone or in short loops counted by a local of their own.
// The answer joins what every local, the list and the map hold.
Assembler RandomLibraryCalls(std::mt19937& random)
{
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    enum Kind : char
    {
        T = 't',
        N = 'n',
        L = 'l',
        M = 'm',
        A = 'a'
    };
    constexpr int32_t list = 6, map = 7;
    const struct
    {
        const char* name;
        const char* arguments; // the kind each argument is read as
    } kFunctions[] = {
        {"string_copy", "tnn"},
        {"string_delete", "tnn"},
        {"string_insert", "ttn"},
        {"string_char_at", "tn"},
        {"string_ord_at", "tn"},
        {"string_byte_at", "tn"},
        {"string_set_byte_at", "tnn"},
        {"string_pos", "tt"},
        {"string_replace", "ttt"},
        {"string_replace_all", "ttt"},
        {"string_count", "tt"},
        {"string_repeat", "tn"},
        {"string_length", "t"},
        {"chr", "n"},
        {"ord", "t"},
        {"ds_list_add", "la"},
        {"ds_list_find_value", "ln"},
        {"ds_list_set", "lna"},
        {"ds_list_insert", "lna"},
        {"ds_list_delete", "ln"},
        {"ds_list_size", "l"},
        {"ds_list_find_index", "la"},
        {"ds_map_add", "maa"},
        {"ds_map_set", "maa"},
        {"ds_map_find_value", "ma"},
        {"ds_map_delete", "ma"},
        {"ds_map_exists", "ma"},
        {"ds_map_size", "m"},
        {"ds_list_destroy", "l"},
        {"ds_list_clear", "l"},
        {"ds_map_destroy", "m"},
    };
    const auto localOf = [&](char kind) -> int32_t
    {
        switch (kind)
        {
        case T:
            return pick(0, 2);
        case N:
            return pick(3, 5);
        case L:
            return list;
        case M:
            return map;
        default:
            return pick(0, 7);
        }
    };
    const auto argumentOf = [&](char kind) -> Expr
    {
        const int choice = pick(0, 19);
        if (choice < 12) return Source::Local(localOf(kind));
        if (choice < 18 && kind != T) return Source::Int(static_cast<int16_t>(pick(-2, 7)));
        if (choice == 18) return Source::Big(pick(0, 1) == 0 ? 100000 : -1);
        return Source::Local(pick(0, 7));
    };
    Source s;
    for (int32_t slot = 0; slot < 6; ++slot)
    {
        const int choice = pick(0, 9);
        if (choice == 0) continue; // never set
        if (slot < 3 || choice == 1)
            s.SetLocal(slot, Source::Whole(Source::Text(static_cast<uint32_t>(pick(0, 5)))));
        else if (choice == 2)
            s.SetLocal(slot, Source::Real(pick(-2, 6) + 0.5));
        else if (choice == 3)
            s.SetLocal(slot, Source::Real(std::numeric_limits<double>::quiet_NaN()));
        else
            s.SetLocal(slot, Source::Int(static_cast<int16_t>(pick(-2, 7))));
    }
    s.SetLocal(list, Source::Call(LibraryIndex("ds_list_create"), {}));
    s.SetLocal(map, Source::Call(LibraryIndex("ds_map_create"), {}));
    const int statements = pick(1, 12);
    for (int k = 0; k < statements; ++k)
    {
        const auto& f = kFunctions[pick(0, static_cast<int>(std::size(kFunctions)) - 1)];
        std::vector<Expr> arguments;
        for (const char* kind = f.arguments; *kind != '\0'; ++kind)
            arguments.push_back(argumentOf(*kind));
        const Expr call = CallOn(LibraryIndex(f.name), arguments);
        const int into = pick(0, 8);
        const auto statement = [&](Assembler&)
        {
            if (into >= 6)
                s.Discard(call);
            else
                s.SetLocal(into, call);
        };
        if (pick(0, 3) == 0)
            s.For(kRandomLibraryCounter, Source::Int(0), Source::Int(static_cast<int16_t>(pick(1, 4))),
                  statement);
        else
            statement(s.code());
    }
    const int32_t text = LibraryIndex("string");
    Expr joined = Source::Whole(Source::Text(0));
    for (int32_t slot = 0; slot < 6; ++slot)
        joined = Source::Binary(OP_ADD, joined, Source::Call(text, {Source::Local(slot)}));
    for (int16_t at = 0; at < 4; ++at)
        joined = Source::Binary(OP_ADD, joined,
                                Source::Call(text, {Source::Call(LibraryIndex("ds_list_find_value"),
                                                                 {Source::Local(list), Source::Int(at)})}));
    joined =
        Source::Binary(OP_ADD, joined,
                       Source::Call(text, {Source::Call(LibraryIndex("ds_map_size"), {Source::Local(map)})}));
    s.Return(joined);
    return s.code();
}

TEST_F(VMFastFormsTest, RandomLibraryCallsOnLocalsAndConstantsEndAlikeWithTheFastFormsOnOrOff)
{
    g_Code.strings = kRandomTexts;
    g_Code.maxLocalsCount = kRandomLibraryCounter + 1;
    std::mt19937 random(29);
    int taken = 0;
    for (int program = 0; program < 3000; ++program)
    {
        SCOPED_TRACE(program);
        const Assembler code = RandomLibraryCalls(random);
        taken += ShapesIn(code, VMJoinedShape::kLocalsBuiltInCall);
        BytecodeScripts scripts({{"random library calls", code}}, kRandomLibraryCounter + 1);
        Source caller;
        caller.SetLocal(0, Source::Call(ScriptIndex(0), {}));
        caller.Return(Source::Local(0));
        const Assembler called = caller.code();
        for (const Assembler* run : {&code, &called})
        {
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                Ds_ResetAll();
                g_VM.fastForms = forms;
                outcomes[forms] = FastFormsOutcome(*run, FreshVariables(true));
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
            if (outcomes[0] != outcomes[1]) return Ds_ResetAll();
        }
    }
    Ds_ResetAll();
    EXPECT_GT(taken, 3000);
}

// Text built-ins on one to three arguments, each a local or a whole
// constant, as the call form hands them over: positions count characters
// of multi-byte texts, from 1, below 1 and past the end.
TEST_F(VMFastFormsTest, TextBuiltInsOnLocalsAndConstantsCountCharacters)
{
    g_Code.strings = {"", "h\xC3\xA9llo", "\xE6\x97\xA5", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9Ex"};
    constexpr int kEmpty = 0, kHello = 1, kSun = 2, kJapan = 3;
    // An argument: a text local ('t', the string's index), a number local
    // ('n') or a whole constant ('c'); argument k lies in local k.
    struct Argument
    {
        char kind;
        int16_t value;
    };
    const struct
    {
        const char* function;
        std::vector<Argument> arguments;
        const char* expected;
    } kCases[] = {
        {"string_copy", {{'t', kHello}, {'n', 2}, {'c', 3}}, "\xC3\xA9ll"},
        {"string_copy", {{'t', kHello}, {'n', 2}, {'c', 1}}, "\xC3\xA9"},
        {"string_copy", {{'t', kHello}, {'n', 0}, {'c', 2}}, "h\xC3\xA9"},
        {"string_copy", {{'t', kHello}, {'n', -3}, {'c', 1}}, "h"},
        {"string_copy", {{'t', kHello}, {'n', 4}, {'c', 10}}, "lo"},
        {"string_copy", {{'t', kHello}, {'n', 6}, {'c', 1}}, ""},
        {"string_copy", {{'t', kHello}, {'c', 99}, {'n', 1}}, ""},
        {"string_copy", {{'t', kHello}, {'n', 2}, {'c', -1}}, ""},
        {"string_copy", {{'t', kEmpty}, {'c', 1}, {'n', 1}}, ""},
        {"string_copy", {{'t', kJapan}, {'n', 4}, {'c', 1}}, "x"},
        {"string_delete", {{'t', kHello}, {'c', 2}, {'n', 1}}, "hllo"},
        {"string_delete", {{'t', kHello}, {'c', 0}, {'n', 1}}, "h\xC3\xA9llo"},
        {"string_delete", {{'t', kHello}, {'n', 6}, {'c', 1}}, "h\xC3\xA9llo"},
        {"string_delete", {{'t', kHello}, {'n', 5}, {'c', 10}}, "h\xC3\xA9ll"},
        {"string_delete", {{'t', kHello}, {'n', 2}, {'c', 0}}, "h\xC3\xA9llo"},
        {"string_delete", {{'t', kJapan}, {'c', 1}, {'n', 2}}, "\xE8\xAA\x9Ex"},
        {"string_insert", {{'t', kSun}, {'t', kHello}, {'c', 2}}, "h\xE6\x97\xA5\xC3\xA9llo"},
        {"string_insert", {{'t', kSun}, {'t', kHello}, {'n', 0}}, "\xE6\x97\xA5h\xC3\xA9llo"},
        {"string_insert", {{'t', kSun}, {'t', kHello}, {'c', 6}}, "h\xC3\xA9llo\xE6\x97\xA5"},
        {"string_insert", {{'t', kSun}, {'t', kHello}, {'n', 99}}, "h\xC3\xA9llo\xE6\x97\xA5"},
        {"string_insert", {{'t', kEmpty}, {'t', kHello}, {'c', 3}}, "h\xC3\xA9llo"},
        {"string_insert", {{'t', kSun}, {'t', kEmpty}, {'c', 5}}, "\xE6\x97\xA5"},
        {"string_char_at", {{'t', kHello}, {'c', 2}}, "\xC3\xA9"},
        {"string_char_at", {{'t', kHello}, {'n', 0}}, "h"},
        {"string_char_at", {{'t', kHello}, {'c', -5}}, "h"},
        {"string_char_at", {{'t', kHello}, {'n', 6}}, ""},
        {"string_char_at", {{'t', kJapan}, {'c', 4}}, "x"},
        {"string_char_at", {{'t', kEmpty}, {'c', 1}}, ""},
        {"string_repeat", {{'t', kSun}, {'c', 2}}, "\xE6\x97\xA5\xE6\x97\xA5"},
        {"chr", {{'n', 120}}, "x"},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(std::string(test.function) + " expecting " + test.expected);
        Source s;
        std::vector<Expr> arguments;
        for (int32_t k = 0; k < static_cast<int32_t>(test.arguments.size()); ++k)
        {
            const Argument& argument = test.arguments[static_cast<size_t>(k)];
            if (argument.kind == 't')
                s.SetLocal(k, Source::Whole(Source::Text(static_cast<uint32_t>(argument.value))));
            else if (argument.kind == 'n')
                s.SetLocal(k, Source::Int(argument.value));
            arguments.push_back(argument.kind == 'c' ? Source::Int(argument.value) : Source::Local(k));
        }
        s.Return(CallOn(LibraryIndex(test.function), arguments));
        const Assembler code = s.code();
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLocalsBuiltInCall), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            UnitValue result = RunCode(code);
            EXPECT_EQ(TextOf(result), test.expected) << forms;
        }
    }
}

// A built-in on locals called above entries of every width, among them a
// 4-byte one that leaves the top off a value's alignment: the answer is the
// same with the forms on or off, and the one expected.
TEST_F(VMFastFormsTest, BuiltInsOnLocalsAboveEntriesOfEveryWidthAnswerAlike)
{
    g_Code.strings = {"", "h\xC3\xA9llo"};
    const struct
    {
        Expr under;
        double expected;
    } kCases[] = {
        {Source::Int(7), 12.0},
        {Source::Big(100000), 100005.0},
        {Source::Real(0.5), 5.5},
        {Source::Local(1), 8.0},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.expected);
        Source s;
        s.SetLocal(0, Source::Whole(Source::Text(1)));
        s.SetLocal(1, Source::Int(3));
        s.Return(
            Source::Binary(OP_ADD, test.under, CallOn(LibraryIndex("string_length"), {Source::Local(0)})));
        const Assembler code = s.code();
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLocalsBuiltInCall), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(code).real, test.expected) << forms;
        }
    }
}

// List and map built-ins called from the form on handles that are bad in
// every way (never made, destroyed, negative, huge, not a number, a text)
// and positions outside the list, and a text read out of a list that held
// its only reference and is destroyed before the text is used.
TEST_F(VMFastFormsTest, ListAndMapBuiltInsOnBadHandlesAnswerAndReportAlike)
{
    g_Code.strings = {"", "h\xC3\xA9", "key"};
    constexpr int32_t list = 0, map = 1, handle = 2, text = 3;
    const auto call = [](const char* name, std::initializer_list<Expr> arguments)
    { return Source::Call(LibraryIndex(name), arguments); };
    // list = [h\xC3\xA9h\xC3\xA9, 7], map = {key: h\xC3\xA9h\xC3\xA9}; `handle` as given;
    // then the statement's answer.
    const auto program = [&](const Expr& handleValue, const Expr& answer)
    {
        Source s;
        s.SetLocal(list, call("ds_list_create", {}));
        s.SetLocal(map, call("ds_map_create", {}));
        s.SetLocal(text, call("string_repeat", {Source::Whole(Source::Text(1)), Source::Int(2)}));
        s.Discard(call("ds_list_add", {Source::Local(list), Source::Local(text)}));
        s.Discard(call("ds_list_add", {Source::Local(list), Source::Int(7)}));
        s.Discard(
            call("ds_map_set", {Source::Local(map), Source::Whole(Source::Text(2)), Source::Local(text)}));
        s.SetLocal(text, Source::Int(0)); // the list and the map hold the text alone
        s.SetLocal(handle, handleValue);
        s.Return(answer);
        return s.code();
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        Assembler code;
        const char* expected; // the answer's kind and bits, as FastFormsOutcome writes them
        bool reports;
    } kCases[] = {
        {"a text read out, its list destroyed, then a character of it",
         [&]
         {
             Source s;
             s.SetLocal(list, call("ds_list_create", {}));
             s.SetLocal(text, call("string_repeat", {Source::Whole(Source::Text(1)), Source::Int(2)}));
             s.Discard(call("ds_list_add", {Source::Local(list), Source::Local(text)}));
             s.SetLocal(text, Source::Int(0));
             s.SetLocal(text, call("ds_list_find_value", {Source::Local(list), Source::Int(0)}));
             s.Discard(call("ds_list_destroy", {Source::Local(list)}));
             s.Return(call("string_char_at", {Source::Local(text), Source::Int(4)}));
             return s.code();
         }(),
         "1 \xC3\xA9", false},
        {"a map's text read out, the map destroyed",
         [&]
         {
             Source s;
             s.SetLocal(map, call("ds_map_create", {}));
             s.SetLocal(text, call("string_repeat", {Source::Whole(Source::Text(1)), Source::Int(2)}));
             s.Discard(call("ds_map_set", {Source::Local(map), Source::Int(3), Source::Local(text)}));
             s.SetLocal(text, Source::Int(0));
             s.SetLocal(text, call("ds_map_find_value", {Source::Local(map), Source::Int(3)}));
             s.Discard(call("ds_map_destroy", {Source::Local(map)}));
             s.Return(call("string_copy", {Source::Local(text), Source::Int(2), Source::Int(2)}));
             return s.code();
         }(),
         "1 \xC3\xA9h", false},
        {"an element of a good list",
         program(Source::Int(0), call("ds_list_find_value", {Source::Local(list), Source::Int(0)})),
         "1 h\xC3\xA9h\xC3\xA9", false},
        {"a position past the end",
         program(Source::Int(0), call("ds_list_find_value", {Source::Local(list), Source::Int(2)})), "5 0",
         false},
        {"a negative position",
         program(Source::Int(0), call("ds_list_find_value", {Source::Local(handle), Source::Int(-1)})), "5 0",
         false},
        {"a list never made",
         program(Source::Int(5), call("ds_list_find_value", {Source::Local(handle), Source::Int(0)})), "0 0",
         true},
        {"a negative handle", program(Source::Int(-1), call("ds_list_size", {Source::Local(handle)})), "0 0",
         true},
        {"a huge handle",
         program(Source::Big(100000), call("ds_list_find_value", {Source::Local(handle), Source::Int(0)})),
         "0 0", true},
        {"a handle not a number reads as list 0",
         program(Source::Real(nan), call("ds_list_find_value", {Source::Local(handle), Source::Int(1)})),
         "0 4619567317775286272", false},
        {"a text for a handle reads as the number it spells, list 0",
         program(Source::Whole(Source::Text(2)), call("ds_list_size", {Source::Local(handle)})),
         "0 4611686018427387904", false},
        {"a destroyed list",
         program(Source::Int(0),
                 Source::Binary(OP_ADD, call("ds_list_destroy", {Source::Local(list)}),
                                call("ds_list_find_value", {Source::Local(list), Source::Int(0)}))),
         "", true},
        {"a map's value by a constant key",
         program(Source::Int(0), call("ds_map_exists", {Source::Local(map), Source::Int(3)})), "0 0", false},
        {"a map never made",
         program(Source::Int(4), call("ds_map_find_value", {Source::Local(handle), Source::Int(3)})), "",
         true},
        {"ds_map_set on a bad handle",
         program(Source::Int(-2),
                 call("ds_map_set", {Source::Local(handle), Source::Int(1), Source::Int(2)})),
         "", true},
        {"ds_list_set on a list at a constant position past the end",
         program(Source::Int(3), Source::Binary(OP_ADD,
                                                call("ds_list_set", {Source::Local(list),
                                                                     Source::Local(handle), Source::Int(9)}),
                                                call("ds_list_size", {Source::Local(list)}))),
         "", false},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_GE(ShapesIn(test.code, VMJoinedShape::kLocalsBuiltInCall), 1);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            Ds_ResetAll();
            g_VM.fastForms = forms;
            outcomes[forms] = FastFormsOutcome(test.code, FreshVariables(true));
        }
        Ds_ResetAll();
        EXPECT_EQ(outcomes[0], outcomes[1]);
        EXPECT_EQ(outcomes[1].find(" report  branches") == std::string::npos, test.reports) << outcomes[1];
        if (test.expected[0] != '\0')
        {
            EXPECT_EQ(outcomes[1].rfind(std::string(test.expected) + " report", 0), 0u) << outcomes[1];
        }
    }
}

// Three arguments, a constant between two locals, handed from the form to
// built-ins that leave the run otherwise: one that edits the code, one that
// runs code of its own, one that ends the run, one that moves it back to its
// call, one that throws, and two whose code of their own ends its own run
// or edits the code.
TEST_F(VMFastFormsTest, ThreeArgumentsWithAConstantToBuiltInsThatLeaveTheRunEndAlike)
{
    const struct
    {
        const char* name;
        BuiltInRoutine routine;
        int16_t passes;
        std::optional<double> expected; // none for a run that reports
    } kCases[] = {
        {"test_edit_code_of_three", FastForms_EditCode, 300, 44850},
        {"test_nested_loop", FastForms_NestedLoop, 3, 9000},
        {"test_end_run", FastForms_EndRun, 3, 0},
        {"test_count_down_here", FastForms_CountDownHere, 3, std::nullopt},
        {"@@throw@@", F_JS_Throw, 3, std::nullopt},
        {"test_nested_run_ended", FastForms_NestedRunEnded, 3, 3},
        {"test_nested_run_editing", FastForms_NestedRunEditing, 3, 3},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.name);
        const int32_t index = BuiltInIndex(test.name, test.routine);
        ASSERT_EQ(Function_Record(index)->routine, test.routine);
        const Assembler code = SumOfCalls(
            test.passes, Source::Call(index, {Source::Local(1), Source::Int(2), Source::Local(0)}));
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLocalsBuiltInCall), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        if (!test.expected) continue;
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(code).real, *test.expected) << forms;
        }
    }
}

// A call of the built-in `index` with the local that counts the passes, as
// each of the two built-in call forms takes it: on the local itself, and on
// a sum of it (plus 0, so that the built-in sees the same pass).
struct BuiltInCallOfForm
{
    const char* name;
    Expr call;
    VMJoinedShape shape;
};
std::array<BuiltInCallOfForm, 2> CallsOfBothForms(int32_t index)
{
    return {{{"on a local", Source::Call(index, {Source::Local(1)}), VMJoinedShape::kLocalsBuiltInCall},
             {"on a sum", Source::Call(index, {Source::Binary(OP_ADD, Source::Local(1), Source::Int(0))}),
              VMJoinedShape::kBuiltInCall}}};
}

// Sets a breakpoint the debugger's way over the instruction its call
// resumes at, and answers 1.
void FastForms_BreakWhereTheCallResumes(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    const VMFrame* frame = g_VM.currentFrame;
    VM_SetBreakpoint(const_cast<uint8_t*>(VM_LevelBytes(frame)) + frame->pc);
    VM_InsertBreakpoints();
    result.SetReal(1);
}

TEST_F(VMFastFormsTest, ABreakpointABuiltInSetsWhereItsCallResumesIsMetAlikeWithTheFastFormsOnOrOff)
{
    // The breakpoint's word edits the code under the call: the run takes its
    // course up anew and meets the word (with no debugger linked, a step that
    // does nothing) rather than the form found before, which would run the
    // covered instruction. Each pass inserts the word again: one edit.
    constexpr int16_t kPasses = 20;
    const int32_t index = BuiltInIndex("test_break_where_resumed", FastForms_BreakWhereTheCallResumes);
    for (const auto& test : CallsOfBothForms(index))
    {
        SCOPED_TRACE(test.name);
        const Assembler program = SumOfCalls(kPasses, test.call);
        EXPECT_EQ(ShapesIn(program, test.shape), 1);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            const uint32_t edits = g_VM.codeEdits;
            outcomes[forms] = FastFormsOutcome(program, nullptr);
            EXPECT_EQ(g_VM.codeEdits - edits, static_cast<uint32_t>(kPasses)) << forms;
            // The code the word lay in is gone with the run.
            VM_ClearBreakpoints();
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
}

// The built-in sections a profiled run opened.
int s_builtInSections = 0;

// Where FastForms_ProfileBySchedule switches profiling: at the pass its
// argument names, on or off.
struct ProfilingSwitch
{
    double pass;
    bool on;
};
std::span<const ProfilingSwitch> s_profilingSwitches;

// Switches profiling as s_profilingSwitches says for its argument's pass,
// and answers 1.
void FastForms_ProfileBySchedule(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    for (const ProfilingSwitch& at : s_profilingSwitches)
        if (args[0].real == at.pass) Profiling_SetActive(at.on);
    result.SetReal(1);
}

TEST_F(VMFastFormsTest, ProfilingABuiltInSwitchesOnAndOffTimesTheCallsAlikeWithTheFastFormsOnOrOff)
{
    // The forms keep the built-in's record from before profiling began, or
    // find it while profiling times the calls: a call goes the timed way
    // exactly when profiling is on as it starts, as the plain way's does,
    // through any number of stops and starts in one run.
    constexpr int16_t kPasses = 12;
    ProfilerHooks counting;
    counting.push = [](uint32_t kind, uint32_t) { s_builtInSections += kind == PROFILE_BUILTIN; };
    counting.pop = [] {};
    const int32_t index = BuiltInIndex("test_profile_by_schedule", FastForms_ProfileBySchedule);
    const auto kCalls = CallsOfBothForms(index);
    constexpr ProfilingSwitch kOnAtFive[] = {{5, true}};
    constexpr ProfilingSwitch kOnOffOn[] = {{2, true}, {4, false}, {8, true}};
    constexpr ProfilingSwitch kOffOn[] = {{4, false}, {9, true}};
    constexpr ProfilingSwitch kOff[] = {{0, false}};
    const struct
    {
        const char* name;
        bool onBefore; // profiling on as the run starts, its forms found so
        std::span<const ProfilingSwitch> switches;
        int timed;
    } kSchedules[] = {
        {"on at 5", false, kOnAtFive, 6},                   // 6 to 11
        {"on at 2, off at 4, on at 8", false, kOnOffOn, 5}, // 3, 4, 9, 10, 11
        {"on before, off at 4, on at 9", true, kOffOn, 7},  // 0 to 4, 10, 11
        {"on before, off at 0", true, kOff, 1},             // 0
    };
    for (const auto& call : kCalls)
    {
        SCOPED_TRACE(call.name);
        const Assembler program = SumOfCalls(kPasses, call.call);
        EXPECT_EQ(ShapesIn(program, call.shape), 1);
        for (const auto& schedule : kSchedules)
        {
            SCOPED_TRACE(schedule.name);
            s_profilingSwitches = schedule.switches;
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                s_builtInSections = 0;
                Profiler_SetHooks(counting);
                Profiling_SetActive(schedule.onBefore);
                const UnitValue sum = RunCode(program);
                Profiling_SetActive(false);
                VM_InstallCoreHooks();
                EXPECT_EQ(sum.real, kPasses) << forms;
                EXPECT_EQ(s_builtInSections, schedule.timed) << forms;
            }
        }
    }
    s_profilingSwitches = {};
}

// if (holds) sum += 1; else sum += 100;
void TallyBranch(Source& s, int32_t sum, const Expr& holds)
{
    s.If(
        holds, [&](Assembler&) { s.AddToLocal(sum, Source::Int(1)); },
        [&](Assembler&) { s.AddToLocal(sum, Source::Int(100)); });
}

// How many forms in `code` hand a built-in's answer straight to the form
// after the call.
int AnswersHandedOn(const Assembler& code)
{
    int count = 0;
    for (const VMJoinedStep& step : FormsOf(code))
        count += step.takesNext == VMJoinedNext::kAnswer;
    return count;
}

TEST_F(VMFastFormsTest, ABuiltInsAnswerTakenByTheNextFormEndsAlikeWithTheFastFormsOnOrOff)
{
    // Each use of a built-in's answer that the form after the call takes
    // (a store into a local, a drop, a comparison branched on, arithmetic,
    // the answer on either side) and one that none takes (a return), inside
    // sum = 0; k = 3; h = 100; t = "a"; for (i = 0; i < 10; i += 1) <use>; return sum;
    // for built-ins that answer a number, a text, report, end the run, edit
    // the code, throw, run a loop of their own or move the run back to
    // their call. The two number built-ins answer i - 3 (from locals) and
    // i - 2 (from a computed value): each use's expected answer is given
    // for both (100 / 0 where the answer is 0 makes the sum infinite; a
    // text is never less than a number).
    using S = Source;
    constexpr int32_t sum = 0, i = 1, k = 2, x = 3, t = 4, h = 5;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Use
    {
        const char* name;
        std::function<void(Source&, const Expr&)> body;
        bool handsOn;
        double expected[2];
    };
    const Use kUses[] = {
        {"stored into a local",
         [](Source& s, const Expr& call)
         {
             s.SetLocal(x, call);
             s.AddToLocal(sum, S::Local(x));
         },
         true,
         {15, 25}},
        {"dropped",
         [](Source& s, const Expr& call)
         {
             s.Discard(call);
             s.AddToLocal(sum, S::Local(i));
         },
         true,
         {45, 45}},
        {"compared with a number and branched on",
         [](Source& s, const Expr& call)
         { TallyBranch(s, sum, S::Compare(compare::kLess, S::Local(k), call)); },
         true,
         {703, 604}},
        {"compared with a constant on its right",
         [](Source& s, const Expr& call)
         { TallyBranch(s, sum, S::Compare(compare::kGreater, call, S::Int(4))); },
         true,
         {802, 703}},
        {"compared with a local on its right",
         [](Source& s, const Expr& call)
         { TallyBranch(s, sum, S::Compare(compare::kLessEqual, call, S::Local(k))); },
         true,
         {307, 406}},
        {"scaled by a real constant",
         [](Source& s, const Expr& call) { s.AddToLocal(sum, S::Binary(OP_MUL, call, S::Real(0.5))); },
         true,
         {7.5, 12.5}},
        {"subtracted from a local",
         [](Source& s, const Expr& call) { s.SetLocal(sum, S::Binary(OP_SUB, S::Local(sum), call)); },
         true,
         {-15, -25}},
        {"dividing a local",
         [](Source& s, const Expr& call)
         { s.SetLocal(sum, S::Binary(OP_ADD, S::Local(sum), S::Binary(OP_DIV, S::Local(h), call))); },
         true,
         {kInfinity, kInfinity}},
        {"compared with a text",
         [](Source& s, const Expr& call) {
             s.If(S::Compare(compare::kLess, S::Local(t), call),
                  [&](Assembler&) { s.AddToLocal(sum, S::Int(1)); });
         },
         true,
         {0, 0}},
        {"returned after the loop",
         [](Source& s, const Expr& call)
         {
             s.AddToLocal(sum, S::Local(i));
             s.If(S::Compare(compare::kEqual, S::Local(i), S::Int(9)), [&](Assembler&) { s.Return(call); });
         },
         false,
         {6, 7}},
    };
    const int32_t difference = BuiltInIndex("test_subtract", FastForms_Difference);
    const struct
    {
        const char* name;
        Expr call;
        int expectedColumn; // -1: compared both ways only
    } kCalls[] = {
        {"a number built-in on locals", S::Call(difference, {S::Local(i), S::Local(k)}), 0},
        {"a number built-in on a computed value",
         S::Call(difference, {S::Binary(OP_ADD, S::Local(i), S::Int(1)), S::Local(k)}), 1},
        {"a built-in answering a text", S::Call(LibraryIndex("chr"), {S::Local(h)}), -1},
        {"a built-in that reports", S::Call(LibraryIndex("chr"), {S::Local(t)}), -1},
        {"a built-in that ends the run",
         S::Call(BuiltInIndex("test_end_run", FastForms_EndRun), {S::Local(i)}), -1},
        {"a built-in that edits the code",
         S::Call(BuiltInIndex("test_edit_code", FastForms_EditCode), {S::Local(i)}), -1},
        {"a built-in that throws", S::Call(BuiltInIndex("@@throw@@", F_JS_Throw), {S::Local(i)}), -1},
        {"a built-in that runs a loop of its own",
         S::Call(BuiltInIndex("test_nested_loop", FastForms_NestedLoop), {S::Local(i)}), -1},
        {"a built-in that moves the run back to its call",
         S::Call(BuiltInIndex("test_count_down_here", FastForms_CountDownHere), {S::Local(h)}), -1},
        {"a built-in whose own run ends, on a computed value",
         S::Call(BuiltInIndex("test_nested_run_ended", FastForms_NestedRunEnded),
                 {S::Binary(OP_ADD, S::Local(i), S::Int(1))}),
         -1},
        {"a built-in whose own run edits the code, on a computed value",
         S::Call(BuiltInIndex("test_nested_run_editing", FastForms_NestedRunEditing),
                 {S::Binary(OP_ADD, S::Local(i), S::Int(1))}),
         -1},
    };
    for (const auto& call : kCalls)
        for (const Use& use : kUses)
        {
            SCOPED_TRACE(std::string(call.name) + ", " + use.name);
            Source s;
            s.SetLocal(sum, S::Int(0)).SetLocal(k, S::Int(3)).SetLocal(h, S::Int(100));
            s.SetLocal(t, S::Whole(S::Text(1)));
            s.For(i, S::Int(0), S::Int(10), [&](Assembler&) { use.body(s, call.call); });
            s.Return(S::Local(sum));
            const Assembler code = s.code();
            EXPECT_EQ(AnswersHandedOn(code) > 0, use.handsOn);
            ExpectAlikeWithTheFastFormsOnOrOff(code);
            if (call.expectedColumn < 0) continue;
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                const std::string outcome = FastFormsOutcome(code, FreshVariables(true));
                EXPECT_NE(outcome.find(" report  branches"), std::string::npos) << outcome;
                EXPECT_EQ(RunCode(code).real, use.expected[call.expectedColumn]) << forms;
            }
        }
}

// The answers FastForms_Special gives, by its first argument (or by a
// count of its calls when it has none): reals at the edges (either zero,
// NaN, either infinity, the largest, one within the epsilon of 3) and values
// of every other kind a built-in can answer.
ScriptValue SpecialAnswer(int64_t which)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kLargest = std::numeric_limits<double>::max();
    switch (((which % 16) + 16) % 16)
    {
    case 0:
        return ScriptValue::Real(0.0);
    case 1:
        return ScriptValue::Real(-0.0);
    case 2:
        // The sign of the NaN that the processor's arithmetic makes, so that
        // NaN operands on either side leave the same bits whichever one
        // the arithmetic passes on.
        return ScriptValue::Real(-kNaN);
    case 3:
        return ScriptValue::Real(kInfinity);
    case 4:
        return ScriptValue::Real(-kInfinity);
    case 5:
        return ScriptValue::Real(kLargest);
    case 6:
        return ScriptValue::Real(-kLargest);
    case 7:
        return ScriptValue::Real(3.0 + 1e-7);
    case 8:
        return ScriptValue::Int32(3);
    case 9:
        return ScriptValue::Int64(int64_t{1} << 40);
    case 10:
        return ScriptValue::Bool(true);
    case 11:
        return ScriptValue::String("a");
    case 12:
        return ScriptValue::Undefined();
    case 13:
        return ScriptValue::Real(3.0);
    case 14:
        return ScriptValue::Real(-2.5);
    default:
        return ScriptValue::Real(1e-300);
    }
}

int64_t s_specialCalls = 0;
// Whether FastForms_Special answers values of other kinds than reals too,
// which most uses report.
bool s_specialKinds = false;

void FastForms_Special(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const int64_t which = argc > 0 && args[0].Kind() == VALUE_KIND_REAL && std::isfinite(args[0].real)
                              ? static_cast<int64_t>(args[0].real)
                              : s_specialCalls++;
    static constexpr int64_t kReals[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15};
    result = SpecialAnswer(s_specialKinds ? which : kReals[((which % 11) + 11) % 11]);
}

// One use of a built-in's answer by the statement that takes it, each of
// the kinds the form after a call can take it in.
struct AnswerUseWriter
{
    static constexpr int32_t kSum = 0, kCounter = 1, kK = 2, kX = 3, kReal = 4;
    std::mt19937& random;
    Source& s;
    // The built-in that changes the caller's locals.
    int32_t meddling;

    int Pick(int count) { return static_cast<int>(random() % static_cast<uint32_t>(count)); }
    uint32_t Kind() { return static_cast<uint32_t>(1 + Pick(6)); }
    uint32_t Arithmetic()
    {
        static constexpr uint32_t kOpcodes[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM};
        return kOpcodes[Pick(6)];
    }
    Expr Operand()
    {
        switch (Pick(4))
        {
        case 0:
            return Source::Local(kK);
        case 1:
            return Source::Local(kReal);
        case 2:
            return Source::Real(Pick(4) == 0 ? 0.0 : -1.5);
        default:
            return Source::Int(static_cast<int16_t>(Pick(5) - 2));
        }
    }
    void Count(int16_t by) { s.AddToLocal(kSum, Source::Int(by)); }
    void Use(const Expr& call)
    {
        using S = Source;
        switch (Pick(8))
        {
        case 0:
            s.SetLocal(kX, call);
            s.AddToLocal(kSum, S::Local(kX));
            return;
        case 1:
            s.Discard(call);
            Count(1);
            return;
        case 2:
            s.If(
                S::Compare(Kind(), Operand(), call), [&](Assembler&) { Count(1); },
                [&](Assembler&) { Count(7); });
            return;
        case 3:
            s.If(
                S::Compare(Kind(), call, Operand()), [&](Assembler&) { Count(1); },
                [&](Assembler&) { Count(7); });
            return;
        case 4:
            s.SetLocal(kSum, S::Binary(Arithmetic(), S::Local(kSum), call));
            return;
        case 5:
            s.SetLocal(kX, S::Binary(Arithmetic(), call, Operand()));
            s.AddToLocal(kSum, S::Local(kX));
            return;
        case 6:
            s.AddToLocal(kSum, S::Binary(Arithmetic(), call, Operand()));
            return;
        default:
            s.SetLocal(kX, S::Binary(Arithmetic(), Operand(), call));
            return;
        }
    }
    // A call of `function` on none to three arguments, each a local, a
    // constant or computed; the first one changes from pass to pass, and
    // the meddling built-in, which reads it, always has one.
    Expr Call(int32_t function)
    {
        using S = Source;
        const int count = function == meddling ? 1 + Pick(3) : Pick(4);
        const Expr kArguments[] = {S::Local(kCounter), S::Binary(OP_ADD, S::Local(kCounter), S::Int(1)),
                                   S::Local(kK), S::Int(2)};
        switch (count)
        {
        case 0:
            return S::Call(function, {});
        case 1:
            return S::Call(function, {kArguments[Pick(3)]});
        case 2:
            return S::Call(function, {kArguments[Pick(3)], kArguments[Pick(4)]});
        default:
            return S::Call(function, {kArguments[Pick(3)], kArguments[Pick(4)], kArguments[Pick(4)]});
        }
    }
};

// FastForms_Special's answer, after it changed the locals of the code that
// called it: the local the uses take as an operand is set to the argument,
// and on an odd argument the local the answers are stored into holds a
// text, which the store must let go of.
void FastForms_SpecialMeddling(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args)
{
    ZxObjectBase* locals = g_VM.currentFrame->locals;
    if (locals != nullptr && argc > 0 && args[0].Kind() == VALUE_KIND_REAL)
    {
        locals->slots[AnswerUseWriter::kK].SetReal(args[0].real);
        if (std::fmod(args[0].real, 2.0) == 1.0) locals->slots[AnswerUseWriter::kX].SetString("a");
    }
    FastForms_Special(result, self, other, argc, args);
}

TEST_F(VMFastFormsTest, RandomUsesOfBuiltInsAnswersAtTheirEdgesEndAlikeWithTheFastFormsOnOrOff)
{
    // Answers of every kind and reals at their edges taken by each form that
    // takes a call's answer, on both sides, under two epsilons, from
    // built-ins that leave the caller's locals alone or change them; the
    // answer stored into a local that held an array or a text. The code runs
    // alone and as a called script, which returns a use of an answer; the
    // locals the uses leave are stored in the globals, which the outcome
    // shows.
    using S = Source;
    const int32_t special = BuiltInIndex("test_special", FastForms_Special);
    const int32_t meddling = BuiltInIndex("test_special_meddling", FastForms_SpecialMeddling);
    const double savedEpsilon = g_MathEpsilon;
    std::mt19937 random(4207);
    int handedOn = 0;
    int unreported = 0;
    int pumped = 0;
    for (int program = 0; program < 600 && !HasFailure(); ++program)
    {
        SCOPED_TRACE(program);
        g_MathEpsilon = program % 2 == 0 ? savedEpsilon : 0.25;
        s_specialKinds = program % 8 == 0;
        Source s;
        AnswerUseWriter writer{random, s, meddling};
        const int32_t function = writer.Pick(2) == 0 ? special : meddling;
        s.SetLocal(AnswerUseWriter::kSum, S::Int(0)).SetLocal(AnswerUseWriter::kK, S::Int(3));
        s.SetLocal(AnswerUseWriter::kReal, S::Real(-0.0));
        if (writer.Pick(2) == 0)
            s.SetElement(AnswerUseWriter::kX, S::Int(1), S::Int(5));
        else
            s.SetLocal(AnswerUseWriter::kX, S::Whole(S::Text(1)));
        // Some loops long enough for their branches to pump the window.
        const int passes = program % 4 == 3 ? 1500 + writer.Pick(2000) : 16 + writer.Pick(40);
        s.For(AnswerUseWriter::kCounter, S::Int(0), S::Int(static_cast<int16_t>(passes)),
              [&](Assembler&)
              {
                  for (int statement = 1 + writer.Pick(3); statement > 0; --statement)
                      writer.Use(writer.Call(function));
              });
        s.SetGlobal(0, S::Local(AnswerUseWriter::kSum)).SetGlobal(1, S::Local(AnswerUseWriter::kK));
        s.Return(S::Binary(writer.Arithmetic(), writer.Call(function), writer.Operand()));
        const Assembler& code = s.code();
        handedOn += AnswersHandedOn(code) > 0;
        BytecodeScripts scripts({{"answer uses", code}}, kLocals);
        Source caller;
        caller.SetLocal(0, S::Call(ScriptIndex(0), {}));
        caller.Return(S::Local(0));
        const Assembler& called = caller.code();
        for (const Assembler* run : {&code, &called})
        {
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                s_specialCalls = 0;
                g_VM.fastForms = forms;
                outcomes[forms] = FastFormsOutcome(*run, FreshVariables(true));
            }
            EXPECT_EQ(outcomes[0], outcomes[1]) << (run == &code ? "alone" : "called");
            unreported += outcomes[1].find(" report  branches") != std::string::npos;
            pumped += s_formsPumps > 0;
        }
    }
    g_MathEpsilon = savedEpsilon;
    s_specialKinds = false;
    EXPECT_GT(handedOn, 500);
    EXPECT_GT(unreported, 600) << "most runs end before their loops do";
    EXPECT_GT(pumped, 100);
}

// The code FastForms_RunNested runs inside the running run, and the
// deepest nesting it saw there.
const std::vector<uint8_t>* s_nestedCode = nullptr;
int32_t s_deepestNesting = 0;

// Runs s_nestedCode inside the running run, as a script's call of a
// built-in that runs an instance's event does, and answers its argument
// and one.
void FastForms_RunNested(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    s_deepestNesting = std::max(s_deepestNesting, g_VM.nesting);
    BytecodeCode nested(*s_nestedCode);
    UnitValue answer;
    VM_ExecCode(&nested.code, nullptr, nullptr, &answer, nullptr, 0, nullptr, 0, nullptr);
    result.SetReal(args[0].real + 1);
}

TEST_F(VMFastFormsTest, RunsNestedTooDeeplyThroughABuiltInsCallEndAsAnOverflow)
{
    // a = 1; x = run_nested(a); return x; where each run's call runs the
    // code again: the deepest run the bound allows ends as an overflow, the
    // machine stack holding every level's dispatch loop, in the checked
    // build too, and each level answers as if none had been nested.
    using S = Source;
    Source s;
    s.SetLocal(0, S::Int(1));
    s.SetLocal(1, S::Call(BuiltInIndex("test_run_nested", FastForms_RunNested), {S::Local(0)}));
    s.Return(S::Local(1));
    const std::vector<uint8_t> bytes = s.code().Bytes();
    s_nestedCode = &bytes;
    s_deepestNesting = 0;
    ConsoleCapture log(g_RunnerLog);
    EXPECT_EQ(RunCode(s.code()).real, 2);
    EXPECT_EQ(s_deepestNesting, 1024);
    EXPECT_EQ(g_VM.nesting, 0);
    EXPECT_NE(log.text.find("Stack overflow..."), std::string::npos);
}

} // namespace

TEST_F(VMFastFormsTest, RandomLoopsOfStatementsEndAlikeWithTheFastFormsOnOrOff)
{
    using S = Source;
    std::mt19937 random(1216);
    const int32_t half = BuiltInIndex("test_half_or_hundred", FastForms_HalfOrHundred);
    const int32_t difference = BuiltInIndex("test_subtract", FastForms_Difference);
    const int32_t nested = BuiltInIndex("test_nested_loop", FastForms_NestedLoop);
    const int32_t edit = BuiltInIndex("test_edit_code", FastForms_EditCode);
    int pumped = 0;
    for (int program = 0; program < 40; ++program)
    {
        Source s;
        RandomLoopWriter writer{random, s, half, difference, nested, edit};
        for (int16_t k = 0; k < 10; ++k)
            s.SetElement(RandomLoopWriter::kArray, S::Int(k), S::Real(k * 1.5));
        for (int32_t slot = 2; slot < 6; ++slot)
            s.SetLocal(slot, S::Int(static_cast<int16_t>(writer.Pick(7))));
        s.SetLocal(6, writer.Pick(3) == 0 ? S::Text(1) : S::Real(2.5));
        s.For(RandomLoopWriter::kCounter, S::Int(0), S::Int(static_cast<int16_t>(100 + writer.Pick(3000))),
              [&](Assembler&) { writer.Statements(0, 2 + writer.Pick(5)); });
        s.Return(S::Binary(OP_ADD, S::Binary(OP_ADD, S::Local(2), S::Local(3)),
                           S::Binary(OP_ADD, S::Local(4), S::Element(0, S::Int(3)))));
        SCOPED_TRACE(program);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
        pumped += s_formsPumps > 0;
        if (HasFailure()) break;
    }
    EXPECT_GT(pumped, 8);
}

TEST_F(VMFastFormsTest, RandomBlocksOfFunctionsWithTheirOwnLocalsCountsEndAlikeWithTheFastFormsOnOrOff)
{
    // One block of three functions, as a compiler writes a script with
    // several, each naming only its own count of slots (the last an array
    // when it has three or more) and some returning their argument; a loop
    // calls each with a number, and a fourth that keeps and returns its
    // argument with a text.
    using S = Source;
    std::mt19937 random(2612);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    constexpr int kFunctions = 3;
    for (int program = 0; program < 60; ++program)
    {
        Source block;
        int32_t counts[kFunctions];
        for (int f = 0; f < kFunctions; ++f)
        {
            const int32_t count = 1 + pick(6);
            counts[f] = count;
            const bool array = count >= 3;
            const int32_t scalars = array ? count - 1 : count;
            block.code().Label("f" + std::to_string(f));
            const auto value = [&](int depth, const auto& self) -> Expr
            {
                switch (depth <= 0 ? pick(3) : pick(6))
                {
                case 0:
                    return S::Local(pick(scalars));
                case 1:
                    return S::Int(static_cast<int16_t>(pick(9) - 3));
                case 2:
                    return S::Argument(Argument0());
                case 3:
                    if (array) return S::Element(count - 1, S::Int(static_cast<int16_t>(pick(4))));
                    return S::Local(0);
                default:
                    return S::Binary(std::array{OP_ADD, OP_SUB, OP_MUL}[static_cast<size_t>(pick(3))],
                                     self(depth - 1, self), self(depth - 1, self));
                }
            };
            for (int32_t slot = 0; slot < scalars; ++slot)
                block.SetLocal(slot,
                               slot == 0 ? S::Argument(Argument0()) : S::Int(static_cast<int16_t>(slot)));
            for (int16_t k = 0; array && k < 4; ++k)
                block.SetElement(count - 1, S::Int(k), S::Int(static_cast<int16_t>(k * 3)));
            for (int n = pick(4); n > 0; --n)
            {
                const int32_t target = pick(scalars);
                if (pick(3) == 0)
                    block.If(S::Compare(static_cast<uint32_t>(1 + pick(6)), value(1, value), value(1, value)),
                             [&](Assembler&) { block.SetLocal(target, value(2, value)); });
                else if (array && pick(2) == 0)
                    block.SetElement(count - 1, S::Int(static_cast<int16_t>(pick(4))), value(2, value));
                else
                    block.SetLocal(target, value(2, value));
            }
            block.Return(pick(2) == 0 ? S::Argument(Argument0()) : value(2, value));
        }
        block.code().Label("f3");
        block.SetLocal(0, S::Argument(Argument0()));
        block.Return(S::Argument(Argument0()));
        constexpr int32_t total = 0, i = 1;
        Source main;
        main.SetLocal(total, S::Int(0));
        main.For(i, S::Int(0), S::Int(30),
                 [&](Assembler&)
                 {
                     for (int f = 0; f < kFunctions; ++f)
                         main.AddToLocal(total, S::Call(ScriptIndex(f), {S::Local(i)}));
                     main.SetLocal(2, S::Call(ScriptIndex(kFunctions), {S::Text(1)}));
                 });
        main.Return(S::Local(total));
        g_Code.maxLocalsCount = *std::max_element(std::begin(counts), std::end(counts));
        BytecodeScripts scripts(
            {{"f0", block.code()}, {"f1", block.code()}, {"f2", block.code()}, {"f3", block.code()}},
            static_cast<uint32_t>(g_Code.maxLocalsCount));
        for (int f = 0; f <= kFunctions; ++f)
        {
            CCode* code = Script_Data(f)->code;
            code->startOffset = static_cast<uint32_t>(block.code().Offset("f" + std::to_string(f)));
            code->localsCount = static_cast<uint32_t>(f < kFunctions ? counts[f] : 1);
        }
        SCOPED_TRACE(program);
        ExpectAlikeWithTheFastFormsOnOrOff(main.code(), false);
        if (HasFailure()) break;
    }
}

// push.b left; push.b right; and or or; bt or bf past `return 1`; return 0.
Assembler BoolsCombined(int32_t left, int32_t right, uint32_t logic, bool onTrue)
{
    Assembler code;
    code.PushB(left).PushB(right).Op(logic, VM_TYPE_BOOL, VM_TYPE_BOOL);
    (onTrue ? code.Bt("skip") : code.Bf("skip")).PushValue(1).Ret(VM_TYPE_VARIABLE);
    code.Label("skip").PushValue(0).Ret(VM_TYPE_VARIABLE);
    return code;
}

TEST_F(VMFastFormsTest, TwoBoolsCombinedAndBranchedOnTakeTheBranchTheHandlerWould)
{
    // A bool holds for and and or only when it is 1, whatever else it
    // holds: 2 and -1 are false as 0 is.
    for (const uint32_t logic : {OP_AND, OP_OR})
        for (const int32_t left : {0, 1, 2, -1})
            for (const int32_t right : {0, 1, 2})
                for (const bool onTrue : {false, true})
                {
                    SCOPED_TRACE(std::string(logic == OP_AND ? "and" : "or") + " " + std::to_string(left) +
                                 " " + std::to_string(right) + (onTrue ? " bt" : " bf"));
                    const Assembler code = BoolsCombined(left, right, logic, onTrue);
                    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLogicTest), 1);
                    ExpectAlikeWithTheFastFormsOnOrOff(code);
                    const bool holds = logic == OP_AND ? left == 1 && right == 1 : left == 1 || right == 1;
                    g_VM.fastForms = true;
                    EXPECT_EQ(RunCode(code).real, holds == onTrue ? 0.0 : 1.0);
                }
}

TEST_F(VMFastFormsTest, ABoolCombinedAloneIsPushedAsTheHandlerWouldPushIt)
{
    // (a first b) second c, then bf: the first combination's bool pushed by
    // a form of its own, 0 or 1 whatever a and b hold, and taken by the
    // second's test.
    for (const uint32_t first : {OP_AND, OP_OR})
        for (const uint32_t second : {OP_AND, OP_OR})
            for (const int32_t a : {0, 1, 2})
                for (const int32_t b : {0, 1, -1})
                    for (const int32_t c : {0, 1})
                    {
                        SCOPED_TRACE(std::to_string(first) + " " + std::to_string(second) + " " +
                                     std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
                        Assembler code;
                        code.PushB(a).PushB(b).Op(first, VM_TYPE_BOOL, VM_TYPE_BOOL);
                        code.PushB(c).Op(second, VM_TYPE_BOOL, VM_TYPE_BOOL).Bf("skip");
                        code.PushValue(1)
                            .Ret(VM_TYPE_VARIABLE)
                            .Label("skip")
                            .PushValue(0)
                            .Ret(VM_TYPE_VARIABLE);
                        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLogic), 1);
                        ExpectAlikeWithTheFastFormsOnOrOff(code);
                        const auto combine = [](uint32_t logic, bool x, bool y)
                        { return logic == OP_AND ? x && y : x || y; };
                        const bool holds = combine(second, combine(first, a == 1, b == 1), c == 1);
                        g_VM.fastForms = true;
                        EXPECT_EQ(RunCode(code).real, holds ? 1.0 : 0.0);
                    }
}

TEST_F(VMFastFormsTest, AnAndOrOrOfOtherEntriesGoesThePlainWay)
{
    const auto combined =
        [](const std::function<void(Assembler&)>& push, uint32_t rightType, uint32_t leftType)
    {
        Assembler code;
        push(code);
        code.Op(OP_AND, rightType, leftType).Bf("skip").PushValue(1).Ret(VM_TYPE_VARIABLE);
        code.Label("skip").PushValue(0).Ret(VM_TYPE_VARIABLE);
        return code;
    };
    const struct
    {
        const char* name;
        Assembler code;
        int forms;
    } kCases[] = {
        // Typed as bools, the one under not one: the handler reports it.
        {"a whole value under a bool",
         combined([](Assembler& a) { a.PushValue(1).PushB(1); }, VM_TYPE_BOOL, VM_TYPE_BOOL), 1},
        {"a bool alone", combined([](Assembler& a) { a.PushB(1); }, VM_TYPE_BOOL, VM_TYPE_BOOL), 1},
        // Not typed as two bools: no form.
        {"two int32s", combined([](Assembler& a) { a.PushI(3).PushI(1); }, VM_TYPE_INT32, VM_TYPE_INT32), 0},
        {"a bool and an int32",
         combined([](Assembler& a) { a.PushI(1).PushB(1); }, VM_TYPE_BOOL, VM_TYPE_INT32), 0},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kLogicTest), kase.forms);
        ExpectAlikeWithTheFastFormsOnOrOff(kase.code);
    }
}

// count = 0; for (n = 2; n < 1000; n += 1) { k = 2;
//     while ((n mod k) != 0 <logic> k * k <= n) k += 1; if (k * k > n) count += 1; }
// return count * 1000 + k: with and, the primes below 1000 counted, over
// enough branches to pump the window.
Assembler TrialDivisions(uint32_t logic, const Expr& divisor)
{
    constexpr int32_t count = 0, n = 1, k = 2;
    Source s;
    s.SetLocal(count, S::Int(0));
    s.For(n, S::Int(2), S::Int(1000),
          [&](Assembler&)
          {
              s.SetLocal(k, divisor);
              s.While(
                  S::Binary(logic,
                            S::Compare(kNotEqual, S::Binary(OP_MOD, S::Local(n), S::Local(k)), S::Int(0)),
                            S::Compare(kLessEqual, S::Binary(OP_MUL, S::Local(k), S::Local(k)), S::Local(n))),
                  [&](Assembler&) { s.AddToLocal(k, S::Int(1)); });
              s.If(S::Compare(kGreater, S::Binary(OP_MUL, S::Local(k), S::Local(k)), S::Local(n)),
                   [&](Assembler&) { s.AddToLocal(count, S::Int(1)); });
          });
    s.Return(S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(count), S::Int(1000)), S::Local(k)));
    return s.code();
}

TEST_F(VMFastFormsTest, AComparisonCombinedWithTheBoolUnderItIsBranchedOnInOneStep)
{
    // The loop's test: the first comparison's bool pushed by a form of its
    // own, the second compared, combined with it and branched on in one.
    const Assembler primes = TrialDivisions(OP_AND, S::Int(2));
    EXPECT_EQ(ShapesIn(primes, VMJoinedShape::kCompare), 1);
    EXPECT_EQ(ShapesIn(primes, VMJoinedShape::kCompareLogicTest), 1);
    ExpectAlikeWithTheFastFormsOnOrOff(primes);
    g_VM.fastForms = true;
    // 168 primes below 1000; the last n, 999, leaves k at 3.
    EXPECT_EQ(RunCode(primes).real, 168003.0);
    // An or, a divisor of another kind (a real, a text: the comparison goes
    // the plain way and reports), and a divisor of 0 (a mod by 0 reported).
    for (const auto& [logic, divisor] :
         {std::pair{OP_OR, S::Int(2)}, std::pair{OP_AND, S::Real(2.5)},
          std::pair{OP_AND, S::Whole(S::Text(1))}, std::pair{OP_AND, S::Int(0)}})
    {
        const Assembler code = TrialDivisions(logic, divisor);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kCompareLogicTest), 1);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// One block of three functions, as a compiler writes a script with
// several, each with its own count of locals:
//   wide(n)    { var w = n * 2; return w + 1; }          w in slot 5: six
//   narrow(n)  { var k = n + 1; var t = "a"; if (n < -1000) k = 0;
//                return `back`; }                          two
//   branchy(n) { if (n < 10) return n; var u = n - 10; return u; }
//                u in slot 2, named only past the branch: three
// `back` is narrow's answer (k unless given); "quiet" marks the store that
// never runs. The block's forms name six slots.
struct BlockFunction
{
    const char* label;
    uint32_t locals;
};
constexpr BlockFunction kBlockFunctions[] = {{"wide", 6}, {"narrow", 2}, {"branchy", 3}};
constexpr int32_t kBlockNamedLocals = 6;

Assembler ThreeFunctionBlock(const std::function<void(Source&)>& back = nullptr)
{
    using S = Source;
    const Expr n = S::Argument(Argument0());
    Source block;
    block.code().Label("wide");
    block.SetLocal(5, S::Binary(OP_MUL, n, S::Int(2)));
    block.Return(S::Binary(OP_ADD, S::Local(5), S::Int(1)));
    block.code().Label("narrow");
    block.SetLocal(0, S::Binary(OP_ADD, n, S::Int(1)));
    block.SetLocal(1, S::Text(1));
    block.If(S::Compare(compare::kLess, n, S::Int(-1000)),
             [&](Assembler& a)
             {
                 a.Label("quiet");
                 block.SetLocal(0, S::Int(0));
             });
    if (back)
        back(block);
    else
        block.Return(S::Local(0));
    block.code().Label("branchy");
    block.If(S::Compare(compare::kLess, n, S::Int(10)), [&](Assembler&) { block.Return(n); });
    block.SetLocal(2, S::Binary(OP_SUB, n, S::Int(10)));
    block.Return(S::Local(2));
    return block.code();
}

// The block's functions as scripts 0 to 2, each entered at its label with
// its own count of locals.
struct BlockScriptsOf
{
    explicit BlockScriptsOf(const Assembler& block)
        : scripts({{"wide", block}, {"narrow", block}, {"branchy", block}}, kBlockNamedLocals)
    {
        for (int k = 0; k < 3; ++k)
        {
            CCode* code = Script_Data(k)->code;
            code->startOffset = static_cast<uint32_t>(block.Offset(kBlockFunctions[k].label));
            code->localsCount = kBlockFunctions[k].locals;
        }
    }
    BytecodeScripts scripts;
};

// total += wide(i) + narrow(i) + branchy(i) for i below 20: 700 when
// narrow answers i + 1.
Assembler CallsOfTheBlock()
{
    using S = Source;
    constexpr int32_t total = 0, i = 1;
    Source main;
    main.SetLocal(total, S::Int(0));
    main.For(i, S::Int(0), S::Int(20),
             [&](Assembler&)
             {
                 for (int k = 0; k < 3; ++k)
                     main.AddToLocal(total, S::Call(ScriptIndex(k), {S::Local(i)}));
             });
    main.Return(S::Local(total));
    return main.code();
}

const VMJoinedTable* TableOfScript(int k)
{
    return dynamic_cast<const VMJoinedTable*>(Script_Data(k)->code->bytecode->derived.get());
}

TEST_F(VMFastFormsTest, EachFunctionOfABlockTakesItsFormsByTheLocalsItsOwnCodeNames)
{
    const Assembler block = ThreeFunctionBlock();
    g_Code.maxLocalsCount = kBlockNamedLocals;
    BlockScriptsOf functions(block);
    const Assembler main = CallsOfTheBlock();
    for (const bool forms : {false, true})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        EXPECT_EQ(RunCode(main).real, 700.0);
        EXPECT_STREQ(Error_LastText(), "");
    }
    ExpectAlikeWithTheFastFormsOnOrOff(main, false);
    // Each function's own count takes its forms: narrow and branchy name
    // no more slots than they hold, wherever the rest of the block reaches.
    for (int k = 0; k < 3; ++k)
    {
        const BlockFunction& function = kBlockFunctions[k];
        SCOPED_TRACE(function.label);
        const VMJoinedTable* table = TableOfScript(k);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->entry.namedLocals, static_cast<int32_t>(function.locals));
        EXPECT_EQ(table->entry.narrowed, function.locals < kBlockNamedLocals);
        VMFrame level;
        level.depth = 1;
        level.levelCode = Script_Data(k)->code;
        VM_SetLocals(&level,
                     ObjectPool_TakeLocals(static_cast<int32_t>(function.locals), table->writtenSlots));
        EXPECT_NE(VM_LevelForms(&level, table), nullptr);
        ObjectPool_Release(level.locals);
    }
}

TEST_F(VMFastFormsTest, AFunctionOfABlockReadingPastItsOwnLocalsFailsAlike)
{
    // narrow reads slot 3, which it does not hold but the block names:
    // straight on, only where a branch, a case of a switch or a with-block
    // that finds no instance goes, or only in the catch block an exception
    // resumes at, where its code's own paths do not lead.
    using S = Source;
    const Expr n = S::Argument(Argument0());
    const int32_t tryHook = BuiltInIndex("@@try_hook@@", F_JS_TryHook);
    const int32_t throwValue = BuiltInIndex("@@throw@@", F_JS_Throw);
    const auto caughtAt = [&](int32_t catchAt)
    {
        return [=](Source& s)
        {
            s.code().PushI(-1).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
            s.code().PushI(catchAt).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
            s.code().Call(tryHook, 2).Popz(VM_TYPE_VARIABLE);
            s.Discard(S::Call(throwValue, {S::Int(5)}));
            s.Return(S::Local(0));
            s.code().Label("caught").Popz(VM_TYPE_VARIABLE);
            s.Return(S::Local(3));
        };
    };
    struct Case
    {
        const char* name;
        Assembler block;
    };
    const Case cases[] = {
        {"in its own code", ThreeFunctionBlock([](Source& s) { s.Return(S::Local(3)); })},
        {"past a branch", ThreeFunctionBlock(
                              [&](Source& s)
                              {
                                  s.If(S::Compare(compare::kLess, n, S::Int(1)),
                                       [&](Assembler&) { s.Return(S::Local(0)); });
                                  s.Return(S::Local(3));
                              })},
        {"in a case of a switch",
         ThreeFunctionBlock(
             [&](Source& s)
             {
                 s.Switch(n, {{1, [&](Assembler&) { s.Return(S::Local(3)); }}}, nullptr);
                 s.Return(S::Local(0));
             })},
        {"past a with-block that finds no instance", ThreeFunctionBlock(
                                                         [&](Source& s)
                                                         {
                                                             s.With(0, [&](Assembler&)
                                                                    { s.Return(S::Local(0)); });
                                                             s.Return(S::Local(3));
                                                         })},
        {"in a catch block", ThreeFunctionBlock(caughtAt(ThreeFunctionBlock(caughtAt(0)).Offset("caught")))},
    };
    g_Code.maxLocalsCount = kBlockNamedLocals;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlockScriptsOf functions(c.block);
        const Assembler main = CallsOfTheBlock();
        ExpectAlikeWithTheFastFormsOnOrOff(main, false);
        g_VM.fastForms = true;
        RunCode(main);
        EXPECT_STRNE(Error_LastText(), "");
        Error_ResetState();
    }
}

TEST_F(VMFastFormsTest, AFunctionOfABlockBoundsItsLocalsAnewAfterACodeEdit)
{
    // A breakpoint word in narrow's code, whose instruction is elsewhere,
    // leaves its paths unknown: it takes the block's bound until the word
    // goes out again.
    const Assembler block = ThreeFunctionBlock();
    g_Code.maxLocalsCount = kBlockNamedLocals;
    BlockScriptsOf functions(block);
    const Assembler main = CallsOfTheBlock();
    g_VM.fastForms = true;
    const auto narrowBoundAfterARun = [&]
    {
        EXPECT_EQ(RunCode(main).real, 700.0);
        const VMJoinedTable* table = TableOfScript(1);
        EXPECT_EQ(table->edits, g_VM.codeEdits);
        return table->entry.namedLocals;
    };
    EXPECT_EQ(narrowBoundAfterARun(), 2);
    ++g_VM.codeEdits;
    EXPECT_EQ(narrowBoundAfterARun(), 2);
    auto* narrow = const_cast<uint8_t*>(Script_Data(1)->code->bytecode->data);
    VM_SetBreakpoint(narrow + block.Offset("quiet"));
    VM_InsertBreakpoints();
    EXPECT_EQ(narrowBoundAfterARun(), kBlockNamedLocals);
    VM_RemoveBreakpoints();
    VM_ClearBreakpoints();
    EXPECT_EQ(narrowBoundAfterARun(), 2);
}

TEST_F(VMFastFormsTest, RandomLogicReturnsAndTextStoresEndAlikeWithTheFastFormsOnOrOff)
{
    // Loops whose ifs test and/or trees of comparisons and of bools that
    // hold 0, 1, 2 or -1, whose bodies add what scripts hand back (computed
    // from their arguments, some inside a switch whose value is still on the
    // stack, some given too few arguments or a text) and store texts into
    // elements of an array owned or shared (ASan sees a reference lost or
    // released twice).
    std::mt19937 random(2727);
    int combined = 0;
    int returning = 0;
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    constexpr int kFunctions = 3;
    constexpr int32_t total = 0, i = 1, text = 2, a = 3, b = 4, flag = 5;
    for (int program = 0; program < 300; ++program)
    {
        const auto operand = [&](int f) -> Expr
        {
            switch (pick(5))
            {
            case 0:
                return S::Int(static_cast<int16_t>(pick(9) - 3));
            case 1:
                return S::Real(0.5 * (pick(9) - 4));
            default:
                return ArgumentNumbered(pick(f + 1));
            }
        };
        std::vector<std::pair<const char*, Assembler>> functions;
        static const char* kNames[] = {"f0", "f1", "f2"};
        for (int f = 0; f < kFunctions; ++f)
        {
            Source s;
            const uint32_t op = std::array{OP_ADD, OP_SUB, OP_MUL, OP_DIV}[static_cast<size_t>(pick(4))];
            switch (pick(4))
            {
            case 0:
                s.Return(S::Binary(op, operand(f), operand(f)));
                break;
            case 1:
                // Returns inside a switch, its value still on the stack.
                s.Switch(S::Binary(OP_MOD, ArgumentNumbered(0), S::Int(3)),
                         {{1, [&, op](Assembler&) { s.Return(S::Binary(op, operand(f), S::Int(2))); }},
                          {2, [&](Assembler&) { s.Return(S::Binary(OP_MUL, operand(f), operand(f))); }}},
                         nullptr);
                s.Return(S::Binary(OP_SUB, operand(f), S::Int(1)));
                break;
            case 2:
                s.SetLocal(0, operand(f))
                    .Return(S::Binary(op, S::Local(0), S::Int(static_cast<int16_t>(pick(5)))));
                break;
            default:
                s.Return(S::Binary(OP_ADD, S::Binary(op, operand(f), operand(f)), operand(f)));
            }
            functions.emplace_back(kNames[f], s.code());
        }
        BytecodeScripts scripts(functions, kLocals);
        const auto value = [&]() -> Expr
        {
            switch (pick(8))
            {
            case 0:
                return pick(10) == 0 ? S::Local(text) : S::Local(flag);
            case 1:
                return S::Real(0.5 * pick(7));
            case 2:
                return S::Element(a, S::Int(static_cast<int16_t>(pick(4))));
            case 3:
            {
                const int f = pick(kFunctions);
                std::vector<Expr> args;
                const int count = pick(8) == 0 ? pick(4) : 3;
                for (int k = 0; k < count; ++k)
                    args.push_back(pick(25) == 0
                                       ? S::Local(text)
                                       : S::Binary(OP_ADD, S::Local(i), S::Int(static_cast<int16_t>(k))));
                switch (count)
                {
                case 0:
                    return S::Call(ScriptIndex(f), {});
                case 1:
                    return S::Call(ScriptIndex(f), {args[0]});
                case 2:
                    return S::Call(ScriptIndex(f), {args[0], args[1]});
                default:
                    return S::Call(ScriptIndex(f), {args[0], args[1], args[2]});
                }
            }
            case 4:
                return S::Int(static_cast<int16_t>(pick(20) - 5));
            default:
                return S::Binary(OP_MOD, S::Local(i), S::Int(static_cast<int16_t>(2 + pick(5))));
            }
        };
        const auto condition = [&](int depth, const auto& self) -> Expr
        {
            switch (depth <= 0 ? pick(3) : pick(6))
            {
            case 0:
            {
                const int32_t held = std::array{0, 1, 2, -1}[static_cast<size_t>(pick(4))];
                return [held](Assembler& code)
                {
                    code.PushB(held);
                    return uint32_t{VM_TYPE_BOOL};
                };
            }
            case 1:
                return S::Compare(static_cast<uint32_t>(1 + pick(6)), S::Local(flag),
                                  S::Int(static_cast<int16_t>(pick(3))));
            case 2:
            case 3:
                return S::Compare(static_cast<uint32_t>(1 + pick(6)), value(), value());
            default:
                return S::Binary(pick(2) == 0 ? OP_AND : OP_OR, self(depth - 1, self), self(depth - 1, self));
            }
        };
        Source main;
        main.SetLocal(total, S::Int(0)).SetLocal(text, S::Whole(S::Text(1))).SetLocal(flag, S::Int(1));
        for (int16_t k = 0; k < 4; ++k)
            main.SetElement(a, S::Int(k), pick(3) == 0 ? S::Text(1) : S::Int(k));
        if (pick(2) == 0)
            main.SetLocal(b, S::Local(a));
        else
            for (int16_t k = 0; k < 3; ++k)
                main.SetElement(b, S::Int(k), pick(2) == 0 ? S::Text(1) : S::Int(k));
        main.For(i, S::Int(0), S::Int(static_cast<int16_t>(20 + pick(200))),
                 [&](Assembler&)
                 {
                     for (int n = 1 + pick(4); n > 0; --n)
                     {
                         switch (pick(5))
                         {
                         case 0:
                             main.SetElement(pick(2) == 0 ? a : b, S::Binary(OP_MOD, S::Local(i), S::Int(5)),
                                             pick(2) == 0 ? S::Text(1) : S::Local(text));
                             break;
                         case 1:
                             main.SetLocal(flag, S::Binary(OP_MOD, S::Local(i), S::Int(3)));
                             break;
                         default:
                             main.If(
                                 condition(3, condition),
                                 [&](Assembler&) { main.AddToLocal(total, value()); },
                                 [&](Assembler&)
                                 { main.SetLocal(total, S::Binary(OP_SUB, S::Local(total), S::Int(1))); });
                         }
                     }
                 });
        main.SetGlobal(0, S::Element(a, S::Int(static_cast<int16_t>(pick(4)))));
        main.SetGlobal(1, S::Element(b, S::Int(static_cast<int16_t>(pick(3)))));
        main.Return(S::Local(total));
        combined += ShapesIn(main.code(), VMJoinedShape::kCompareLogicTest) +
                    ShapesIn(main.code(), VMJoinedShape::kLogic) +
                    ShapesIn(main.code(), VMJoinedShape::kLogicTest);
        for (const auto& function : functions)
            for (const VMJoinedStep& step : FormsOf(function.second))
                returning += step.takesNext == VMJoinedNext::kReturn;
        SCOPED_TRACE(program);
        ExpectAlikeWithTheFastFormsOnOrOff(main.code());
        if (HasFailure()) break;
    }
    EXPECT_GT(combined, 100);
    EXPECT_GT(returning, 100);
}

// What `run` answers; NaN, with a failure, when an exception escapes the
// interpreter, whose unwinding then skipped the run's own ending: what it
// left behind is cleared, so that the tests after it do not take it up.
template <typename Run> double AnswerOrThrown(const Run& run)
{
    ZxObjectBase* const scope = g_CurrentScope;
    ScriptValue* const arguments = g_ArgumentValues;
    const int32_t count = g_ArgumentCount;
    try
    {
        return run();
    }
    catch (const std::exception& error)
    {
        ADD_FAILURE() << "the run threw " << error.what();
    }
    g_VM.currentFrame = nullptr;
    g_VM.catchingFrame = nullptr;
    g_VM.nesting = 0;
    g_CurrentScope = scope;
    g_ArgumentValues = arguments;
    g_ArgumentCount = count;
    return std::numeric_limits<double>::quiet_NaN();
}

TEST_F(VMFastFormsTest, AnEntryAtOrPastTheEndOfItsBlockRunsOffItAlike)
{
    // The loader takes a code object whose start lies at or past the end of
    // its block (an empty function last in it): its run reaches no
    // instruction and answers 0, whatever the rest of the block names, run
    // on its own or called beside the block's other function. So does a
    // start past any int32 offset, on a word's boundary or not.
    using S = Source;
    Source block;
    block.SetLocal(3, S::Argument(Argument0()));
    block.Return(S::Local(3));
    const std::vector<uint8_t> bytes = block.code().Bytes();
    Source main;
    main.Return(
        S::Binary(OP_ADD, S::Call(ScriptIndex(1), {S::Int(5)}), S::Call(ScriptIndex(0), {S::Int(7)})));
    for (const uint32_t start : {static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size() + 4),
                                 0x80000000u, 0xFFFFFFFCu, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(start);
        BytecodeScripts scripts({{"named", block.code()}, {"empty", block.code()}});
        Script_Data(1)->code->startOffset = start;
        for (const bool forms : {false, true})
        {
            SCOPED_TRACE(forms);
            g_VM.fastForms = forms;
            EXPECT_EQ(AnswerOrThrown([&] { return RunCode(main.code()).real; }), 7.0);
            EXPECT_EQ(AnswerOrThrown([&] { return RunCode(bytes, start).real; }), 0.0);
            EXPECT_STREQ(Error_LastText(), "");
            Error_ResetState();
        }
    }
}

TEST_F(VMFastFormsTest, ALocalsPushWithALongerOperandStepsAsThePlainWayWhateverTheLevelsCount)
{
    // push.l whose first type is a double: its operand is eight bytes, the
    // local's reference and the word after it, which is a push.l of slot
    // 5 read as an instruction only by a step of eight bytes; the plain
    // way goes on at the word past both. The loader takes the code. A
    // level holding one local, which is all its entry's own paths name,
    // must not run the word inside the operand and read a slot past its
    // count; one holding six must run alike too.
    using S = Source;
    Source s;
    s.SetLocal(0, S::Int(3));
    s.code()
        .Word(SingleTypeWord(OP_PUSH_LOCAL, VM_TYPE_DOUBLE) | kVMOperandFollows)
        .Operand(Assembler::Ref(kUserVariableBase));
    s.code().PushLocal(kUserVariableBase + 5).Ret(VM_TYPE_VARIABLE);
    const std::vector<uint8_t> bytes = s.code().Bytes();
    ASSERT_TRUE(Code_IsSound(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
    for (const int32_t locals : {1, 6})
    {
        SCOPED_TRACE(locals);
        g_Code.maxLocalsCount = locals;
        ExpectAlikeWithTheFastFormsOnOrOff(bytes, false);
    }
}

// An element of the first variable of `target` (a local's, a global's or
// self's array) read as a compiler reads it: the instance code, then the
// index converted and checked.
Expr ElementOf(int16_t target, const Expr& index)
{
    return [target, index](Assembler& code)
    {
        code.PushShort(target);
        const uint32_t type = index(code);
        if (type != VM_TYPE_INT32) code.Conv(type, VM_TYPE_INT32);
        code.Break(kIndexCheck).PushElement(kFirst);
        return uint32_t{VM_TYPE_VARIABLE};
    };
}

Expr Typed(uint32_t type, const std::function<void(Assembler&)>& push)
{
    return [type, push](Assembler& code)
    {
        push(code);
        return type;
    };
}

// Random programs over arrays in locals, a global and self, indexed by
// locals that hold reals at the edges of a row and of the int32 range,
// alone, with an offset and as rows and columns, the elements and the
// variables given every kind a compiler pushes (and each other's copies,
// and their own).
Assembler RandomElementsAndCopies(std::mt19937& random)
{
    using S = Source;
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    const double inf = std::numeric_limits<double>::infinity();
    const double kIndexes[] = {0.0,
                               1.0,
                               2.5,
                               -0.0,
                               -0.5,
                               -0.999,
                               31999.999,
                               -1.0,
                               32000.0,
                               2147483648.0,
                               -2147483648.0,
                               4294967296.0,
                               4294967299.0,
                               1e300,
                               -inf,
                               inf,
                               std::numeric_limits<double>::quiet_NaN()};
    constexpr int32_t kArrays = 2, kIndexLocals = 2, i = kArrays, k = kArrays + kIndexLocals + 1;
    const int16_t kTargets[] = {kTargetLocal, kTargetGlobal, kTargetSelf};
    Source s;
    for (const int16_t target : kTargets)
        for (const int16_t index : {0, 1, 2})
            SetElementOf(s, target, S::Int(index), S::Int(static_cast<int16_t>(index + 1)));
    s.SetElement(1, S::Int(0), S::Whole(S::Text(1)));
    for (int32_t slot = i; slot <= k; ++slot)
        s.SetLocal(slot, S::Int(1));
    // Mostly an index in the row, so that runs go on past their first
    // index; the rest end in the index's report.
    const auto real = [&]
    {
        constexpr int kInRow = 7;
        return kIndexes[pick(0, 2) == 0 ? pick(kInRow, static_cast<int>(std::size(kIndexes)) - 1)
                                        : pick(0, kInRow - 1)];
    };
    const auto index = [&]() -> Expr
    {
        const Expr local = S::Local(i + pick(0, kIndexLocals - 1));
        switch (pick(0, 2))
        {
        case 0:
            return local;
        case 1:
            return S::Binary(pick(0, 1) ? OP_ADD : OP_SUB, local, S::Int(static_cast<int16_t>(pick(0, 2))));
        default:
            return S::Int(static_cast<int16_t>(pick(-1, 3)));
        }
    };
    // A value for an element takes no variable's copy, which may be an
    // array (an array held in its own element never ends printing).
    const auto value = [&](bool forElement) -> Expr
    {
        const int kind = pick(0, 12);
        switch (forElement && kind >= 6 && kind <= 8 ? 9 : kind)
        {
        case 0:
            return S::Int(static_cast<int16_t>(pick(-2, 5)));
        case 1:
            return S::Real(real());
        case 2:
            return S::Whole(S::Text(1));
        case 3:
            return S::Binary(OP_ADD, S::Whole(S::Text(1)), S::Whole(S::Text(1)));
        case 4:
            return Typed(VM_TYPE_INT64, [](Assembler& a) { a.PushL(int64_t{1} << 40); });
        case 5:
            return Typed(VM_TYPE_BOOL, [](Assembler& a) { a.PushB(1); });
        case 6:
            return S::Local(pick(0, k - 1));
        case 7:
            return S::Global(0);
        case 8:
            return S::Instance(kTargetSelf, 0);
        case 9:
        case 10:
            return S::Element(pick(0, kArrays - 1), index(), pick(0, 1) ? index() : nullptr);
        case 11:
            return ElementOf(kTargets[pick(0, 2)], index());
        default:
        {
            // Elements read as an expression's leaves.
            const uint32_t opcodes[] = {OP_ADD, OP_SUB, OP_MUL};
            const Expr left = S::Element(pick(0, kArrays - 1), index(), pick(0, 1) ? index() : nullptr);
            const Expr right = S::Element(pick(0, kArrays - 1), index(), pick(0, 1) ? index() : nullptr);
            return S::Binary(opcodes[pick(0, 2)], left, S::Binary(OP_MUL, right, S::Int(2)));
        }
        }
    };
    const auto statement = [&]()
    {
        switch (pick(0, 6))
        {
        case 0:
            s.SetLocal(i + pick(0, kIndexLocals - 1), S::Real(real()));
            break;
        case 1:
            s.SetLocal(pick(0, k - 1), value(false));
            break;
        case 2:
            s.SetGlobal(pick(0, 1), value(false));
            break;
        case 3:
            s.SetInstance(kTargetSelf, pick(0, 1), value(false));
            break;
        case 4:
            SetElementOf(s, kTargets[pick(0, 2)], index(), value(true));
            break;
        default:
        {
            const int32_t array = pick(0, kArrays - 1);
            const Expr row = index();
            s.SetElement(array, row, value(true), pick(0, 1) ? index() : nullptr);
        }
        }
    };
    const int statements = pick(2, 8);
    for (int n = 0; n < statements; ++n)
    {
        if (pick(0, 2) == 0)
            s.For(k, S::Int(0), S::Int(static_cast<int16_t>(pick(1, 3))), [&](Assembler&) { statement(); });
        else
            statement();
    }
    s.SetInstance(kTargetSelf, 1, S::Local(pick(0, kArrays - 1)));
    s.Return(S::Local(pick(0, k - 1)));
    return s.code();
}

TEST_F(VMFastFormsTest, AValuesFlagsAndKindWordComeThroughElementCopiesAsAnAssignmentLeavesThem)
{
    // argument0, given with flags and marks in its kind word, copied through
    // elements and locals by every route the element forms take: the value
    // comes back with its kind word whole and its flags without the owned
    // mark, with the forms on or off. The argument is made afresh for each
    // run, not copied, so that it keeps its owned mark until read. A text
    // ends with one reference for the argument and one for each copy the
    // run leaves in self; ASan sees a copy's reference kept or let go twice.
    constexpr int32_t a = 0, i = 1, x = 2;
    const Expr given = S::Argument(Argument0());
    const Expr at = S::Local(i);
    const Expr next = S::Binary(OP_ADD, S::Local(i), S::Int(1));
    const struct
    {
        const char* name;
        std::function<void(Source&)> route;
        int keptInSelf = 0;
    } kRoutes[] = {
        {"into an element and back",
         [&](Source& s) { s.SetElement(a, at, given).Return(S::Element(a, at)); }},
        {"an element into the next", [&](Source& s)
         { s.SetElement(a, at, given).SetElement(a, next, S::Element(a, at)).Return(S::Element(a, next)); }},
        {"an element onto itself", [&](Source& s)
         { s.SetElement(a, at, given).SetElement(a, at, S::Element(a, at)).Return(S::Element(a, at)); }},
        {"an element into a local",
         [&](Source& s) { s.SetElement(a, at, given).SetLocal(x, S::Element(a, at)).Return(S::Local(x)); }},
        {"a local into an element",
         [&](Source& s) { s.SetLocal(x, given).SetElement(a, at, S::Local(x)).Return(S::Element(a, at)); }},
        {"a cell into another cell",
         [&](Source& s)
         {
             s.SetElement(a, at, given, S::Int(1)).SetElement(a, S::Int(1), S::Element(a, at, S::Int(1)), at);
             s.Return(S::Element(a, S::Int(1), at));
         }},
        {"self's element into a local",
         [&](Source& s)
         {
             SetElementOf(s, kTargetSelf, at, given);
             s.SetLocal(x, ElementOf(kTargetSelf, at)).Return(S::Local(x));
         },
         1},
    };
    constexpr uint32_t kMarks = 3u << 30;
    constexpr uint32_t kOwned = VALUE_FLAG_OWNED;
    const struct
    {
        const char* name;
        std::function<ScriptValue()> make;
        uint32_t flags;
        uint32_t kind;
    } kValues[] = {
        {"a real", [] { return ScriptValue::Real(2.5); }, 0, VALUE_KIND_REAL},
        {"a variable's real", [] { return ScriptValue::Real(2.5); }, 7, VALUE_KIND_REAL},
        {"a real with the owned mark", [] { return ScriptValue::Real(2.5); }, 7 | kOwned, VALUE_KIND_REAL},
        {"a real with marks in its kind", [] { return ScriptValue::Real(-3); }, 5 | kOwned,
         VALUE_KIND_REAL | kMarks},
        {"a text", [] { return ScriptValue::String("a"); }, 7 | kOwned, VALUE_KIND_STRING | kMarks},
        {"an int64", [] { return ScriptValue::Int64(7); }, 6 | kOwned, VALUE_KIND_INT64},
    };
    for (const auto& route : kRoutes)
        for (const auto& value : kValues)
        {
            SCOPED_TRACE(std::string(route.name) + ", " + value.name);
            Source s;
            s.SetLocal(i, S::Int(2));
            route.route(s);
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                std::vector<ScriptValue> arguments(1);
                arguments[0] = value.make();
                arguments[0].flags = value.flags;
                arguments[0].kind = value.kind;
                outcomes[forms] = FastFormsOutcome(s.code(), FreshVariables(true), arguments);
                outcomes[forms] += " references" + ReferencesOf(arguments);
                arguments[0].Free();
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
            const std::string words =
                std::to_string(value.kind) + "/" + std::to_string(value.flags & ~kOwned);
            const std::string references = (value.kind & VALUE_KIND_MASK) == VALUE_KIND_STRING
                                               ? " " + std::to_string(1 + route.keptInSelf)
                                               : "";
            EXPECT_TRUE(
                outcomes[1].ends_with(" result's kind word and flags " + words + " references" + references))
                << outcomes[1];
            EXPECT_NE(outcomes[1].find(" report  "), std::string::npos) << outcomes[1];
        }
}

TEST_F(VMFastFormsTest, ARealElementWithTheOwnedMarkIsCopiedWithoutIt)
{
    // Self's array made with a real holding the owned mark in element 1, as
    // no store through the code leaves it: each copy the element forms take
    // of it drops the mark, as the copy constructor does, with the forms on
    // or off.
    constexpr int32_t x = 0;
    const Expr one = S::Int(1);
    const struct
    {
        const char* name;
        std::function<void(Source&)> route;
    } kRoutes[] = {
        {"read", [&](Source& s) { s.Return(ElementOf(kTargetSelf, one)); }},
        {"into a local", [&](Source& s) { s.SetLocal(x, ElementOf(kTargetSelf, one)).Return(S::Local(x)); }},
        {"into the element before",
         [&](Source& s)
         {
             SetElementOf(s, kTargetSelf, S::Int(0), ElementOf(kTargetSelf, one));
             s.Return(ElementOf(kTargetSelf, S::Int(0)));
         }},
        {"onto itself",
         [&](Source& s)
         {
             SetElementOf(s, kTargetSelf, one, ElementOf(kTargetSelf, one));
             s.Return(ElementOf(kTargetSelf, one));
         }},
    };
    for (const auto& route : kRoutes)
    {
        SCOPED_TRACE(route.name);
        Source s;
        route.route(s);
        std::string outcomes[2];
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            CInstance* self = FreshVariables(true);
            ScriptValue& array = self->slots[0];
            array.Clear();
            array.MakeRealArray({1.5, 2.5});
            array.arr->rows[0].items[1].flags = 5 | VALUE_FLAG_OWNED;
            outcomes[forms] = FastFormsOutcome(s.code(), self);
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
        EXPECT_TRUE(outcomes[1].ends_with(" result's kind word and flags 0/5")) << outcomes[1];
    }
}

TEST_F(VMFastFormsTest, ATextStoredIntoAWholeVariableOverTextsEndsAlikeAndAsWorkedOut)
{
    // A text stored into a whole local or instance variable over the very
    // same text (x = x), over another text and over a number, then read
    // back twice: each store moves one reference in and lets the old
    // content go (ASan sees a leak or a second release).
    constexpr int32_t x = 0;
    const struct
    {
        const char* name;
        std::function<void(Source&, const Expr&)> store;
        Expr read;
    } kTargets[] = {
        {"a local", [&](Source& s, const Expr& value) { s.SetLocal(x, value); }, S::Local(x)},
        {"self's", [&](Source& s, const Expr& value) { s.SetInstance(kTargetSelf, x, value); },
         S::Instance(kTargetSelf, x)},
    };
    const Expr text = S::Whole(S::Text(1));
    const struct
    {
        const char* name;
        Expr first;
        Expr second; // null: the variable itself
        const char* result;
    } kCases[] = {
        {"over the same text", text, nullptr, "aa"},
        {"over another text", text, S::Binary(OP_ADD, text, text), "aaaa"},
        {"over a number", S::Int(4), text, "aa"},
    };
    for (const auto& target : kTargets)
        for (const auto& kase : kCases)
        {
            SCOPED_TRACE(std::string(target.name) + " " + kase.name);
            Source s;
            target.store(s, kase.first);
            target.store(s, kase.second ? kase.second : target.read);
            s.Return(S::Binary(OP_ADD, target.read, target.read));
            ExpectAlikeWithTheFastFormsOnOrOff(s.code());
            g_VM.fastForms = true;
            const std::string outcome = FastFormsOutcome(s.code(), FreshVariables(true));
            EXPECT_EQ(outcome.rfind(std::to_string(VALUE_KIND_STRING) + " " + kase.result + " report  ", 0),
                      0u)
                << outcome;
        }
}

TEST_F(VMFastFormsTest, RandomElementsAndCopiesEndAlikeWithTheFastFormsOnOrOff)
{
    ExpectRandomProgramsAlike(3303, 4000, RandomElementsAndCopies);
}

// a[0..3] and g[0..3, 0..3] filled; var i = index; var j = 1;
// return a[i] + a[i + 1] * 2 + g[i, j] * 3 + g[j, i - 1]; elements and
// cells read only by an expression's leaves, each index a local alone or
// with an offset, and no store before them that would report the index.
Assembler ElementsReadByAnExpression(double index)
{
    constexpr int32_t a = 0, g = 1, i = 2, j = 3;
    using S = Source;
    Source s;
    for (int16_t k = 0; k < 4; ++k)
    {
        s.SetElement(a, S::Int(k), S::Int(static_cast<int16_t>(k + 1)));
        for (int16_t c = 0; c < 4; ++c)
            s.SetElement(g, S::Int(k), S::Int(static_cast<int16_t>(k * 10 + c)), S::Int(c));
    }
    s.SetLocal(i, S::Real(index)).SetLocal(j, S::Int(1));
    const Expr offsetElement = S::Element(a, S::Binary(OP_ADD, S::Local(i), S::Int(1)));
    const Expr offsetCell = S::Element(g, S::Local(j), S::Binary(OP_SUB, S::Local(i), S::Int(1)));
    const Expr cell = S::Element(g, S::Local(i), S::Local(j));
    s.Return(S::Binary(
        OP_ADD, S::Binary(OP_ADD, S::Element(a, S::Local(i)), S::Binary(OP_MUL, offsetElement, S::Int(2))),
        S::Binary(OP_ADD, S::Binary(OP_MUL, cell, S::Int(3)), offsetCell)));
    return s.code();
}

TEST_F(VMFastFormsTest, IndexesAtTheEdgesReadByAnExpressionEndAlikeWithTheFastFormsOnOrOff)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double kIndexes[] = {1.0,
                               -0.5,
                               -0.0,
                               -1.0,
                               2.999,
                               31999.999,
                               32000.0,
                               2147483648.0,
                               -2147483648.0,
                               -2147483649.0,
                               4294967296.0,
                               4294967297.0,
                               4294967299.0,
                               1e300,
                               -inf,
                               inf,
                               std::numeric_limits<double>::quiet_NaN()};
    ASSERT_GT(ShapesIn(ElementsReadByAnExpression(1.0), VMJoinedShape::kExpression), 0);
    for (const double index : kIndexes)
    {
        SCOPED_TRACE(index);
        ExpectAlikeWithTheFastFormsOnOrOff(ElementsReadByAnExpression(index));
    }
}

// a[k] = k * 1.5 and g[r, c] = r * 10 + c for k, r, c below 6; x = 1;
// var bits = 0;
// for (i = 0; i < 6; i += 1) { if (i == odd) a[3] = changed;
//     if (condition) bits = bits * 2 + 1; else bits = bits * 2; }
// return bits: the passes the condition held on, one bit each, and a pass
// (`odd`) that first stores `changed`, when given, into a[3].
Assembler PassesOfACondition(const Expr& condition, int16_t odd = 0, const Expr& changed = nullptr)
{
    constexpr int32_t a = 0, g = 1, i = 2, x = 3, bits = 4;
    using S = Source;
    Source s;
    for (int16_t k = 0; k < 6; ++k)
    {
        s.SetElement(a, S::Int(k), S::Real(k * 1.5));
        for (int16_t c = 0; c < 6; ++c)
            s.SetElement(g, S::Int(k), S::Int(static_cast<int16_t>(k * 10 + c)), S::Int(c));
    }
    s.SetLocal(x, S::Int(1)).SetLocal(bits, S::Int(0));
    const Expr twice = S::Binary(OP_MUL, S::Local(bits), S::Int(2));
    s.For(i, S::Int(0), S::Int(6),
          [&](Assembler&)
          {
              if (changed)
                  s.If(S::Compare(compare::kEqual, S::Local(i), S::Int(odd)),
                       [&](Assembler&) { s.SetElement(a, S::Int(3), changed); });
              s.If(
                  condition, [&](Assembler&) { s.SetLocal(bits, S::Binary(OP_ADD, twice, S::Int(1))); },
                  [&](Assembler&) { s.SetLocal(bits, twice); });
          });
    s.Return(S::Local(bits));
    return s.code();
}

Expr Both(const Expr& left, const Expr& right)
{
    return Source::Binary(OP_AND, left, right);
}

Expr Either(const Expr& left, const Expr& right)
{
    return Source::Binary(OP_OR, left, right);
}

TEST_F(VMFastFormsTest, ComparisonsJoinedByAndOrOrTakeOneFormAndHoldAsThePlainWay)
{
    // The local array a, the grid g, the loop's i and the local x of
    // PassesOfACondition; each condition's passes as bits, pass 0 highest.
    constexpr int32_t a = 0, g = 1, i = 2, x = 3;
    using S = Source;
    const Expr element = S::Element(a, S::Local(i));
    const struct
    {
        const char* name;
        Expr condition;
        double bits;
    } kCases[] = {
        {"a bound and an element",
         Both(S::Compare(compare::kGreaterEqual, S::Local(i), S::Int(1)),
              S::Compare(compare::kGreater, element, S::Int(4))),
         0b000111},
        {"a bound or an element",
         Either(S::Compare(compare::kLess, S::Local(i), S::Int(2)),
                S::Compare(compare::kEqual, element, S::Int(6))),
         0b110010},
        {"three joined, the element before",
         Both(Both(S::Compare(compare::kGreater, S::Local(i), S::Int(0)),
                   S::Compare(compare::kLess, S::Local(i), S::Int(5))),
              S::Compare(
                  compare::kNotEqual,
                  S::Element(a, S::Binary(OP_MOD, S::Binary(OP_ADD, S::Local(i), S::Int(1)), S::Int(6))),
                  S::Int(3))),
         0b001110},
        {"an and inside an or",
         Either(Both(S::Compare(compare::kGreaterEqual, element, S::Int(3)),
                     S::Compare(compare::kLess, S::Binary(OP_MUL, S::Local(i), S::Int(2)), S::Int(9))),
                S::Compare(compare::kEqual, S::Local(i), S::Int(0))),
         0b101110},
        {"an or of a cell and a sum inside an and",
         Either(
             S::Compare(compare::kEqual, S::Local(i), S::Int(5)),
             Both(S::Compare(compare::kGreater,
                             S::Element(g, S::Binary(OP_MOD, S::Local(i), S::Int(3)), S::Int(1)), S::Int(10)),
                  S::Compare(compare::kLessEqual, S::Binary(OP_ADD, S::Local(x), S::Local(i)), S::Int(4)))),
         0b011001},
        {"two elements compared, then a local",
         Both(
             S::Compare(compare::kGreater, element, S::Element(a, S::Binary(OP_SUB, S::Int(5), S::Local(i)))),
             S::Compare(compare::kNotEqual, S::Local(i), S::Int(2))),
         0b000111},
        {"a constant on the left",
         Either(S::Compare(compare::kLess, S::Int(0), S::Local(i)),
                S::Compare(compare::kLess, element, S::Real(-0.5))),
         0b011111},
        {"a fraction on the right",
         Both(S::Compare(compare::kLessEqual, element, S::Real(4.5)),
              S::Compare(compare::kGreaterEqual, element, S::Real(1.5))),
         0b011100},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const Assembler code = PassesOfACondition(kase.condition);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kConditionTest), 1);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            EXPECT_EQ(AnswerOrThrown([&] { return RunCode(code).real; }), kase.bits);
            EXPECT_STREQ(Error_LastText(), "");
        }
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

TEST_F(VMFastFormsTest, AJoinedConditionOfKindsAndIndexesItDoesNotTakeEndsAlikeWithTheFastFormsOnOrOff)
{
    // a[3] changed on pass 2 to what no leaf takes, and indexes before the
    // first element, past the last, fractional or not a number: the
    // condition goes the plain way, which reports the index or compares
    // the kinds itself. A text constant is no leaf: no form takes its
    // comparison.
    constexpr int32_t a = 0, g = 1, i = 2;
    using S = Source;
    const Expr nan = S::Binary(OP_DIV, S::Real(0), S::Real(0));
    const Expr text = S::Whole(S::Text(1));
    const Expr bound = S::Compare(compare::kLess, S::Local(i), S::Int(6));
    const auto elementAt = [&](const Expr& index)
    { return S::Compare(compare::kGreater, S::Element(a, index), S::Int(2)); };
    const auto changedElement = [&](const Expr& changed)
    { return PassesOfACondition(Both(bound, elementAt(S::Local(i))), 2, changed); };
    const struct
    {
        const char* name;
        Assembler code;
        int conditions = 1;
    } kCases[] = {
        {"a text element", changedElement(text)},
        {"a value never set", changedElement(S::Local(6))},
        {"an array element", changedElement(S::Local(g))},
        {"a bool element", changedElement(WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); }))},
        {"an element not a number", changedElement(nan)},
        {"an index before the first",
         PassesOfACondition(Both(bound, elementAt(S::Binary(OP_SUB, S::Local(i), S::Int(1)))))},
        {"an index past the last",
         PassesOfACondition(Either(bound, elementAt(S::Binary(OP_ADD, S::Local(i), S::Int(1)))))},
        {"a fractional index",
         PassesOfACondition(Both(bound, elementAt(S::Binary(OP_DIV, S::Local(i), S::Int(4)))))},
        {"an index not a number",
         PassesOfACondition(Both(bound, elementAt(S::Binary(OP_ADD, S::Local(i), nan))))},
        {"a cell's column past its row",
         PassesOfACondition(
             Both(bound, S::Compare(compare::kGreater,
                                    S::Element(g, S::Int(1), S::Binary(OP_ADD, S::Local(i), S::Int(3))),
                                    S::Int(0))))},
        {"a text constant compared",
         PassesOfACondition(Both(bound, S::Compare(compare::kNotEqual, S::Element(a, S::Local(i)), text))),
         0},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        EXPECT_EQ(ShapesIn(kase.code, VMJoinedShape::kConditionTest), kase.conditions);
        ExpectAlikeWithTheFastFormsOnOrOff(kase.code);
    }
}

TEST_F(VMFastFormsTest, AnInsertionIntoASortedArrayByAJoinedConditionEndsAsThePlainWay)
{
    // a[0] = -1; for (k = 1; k < 60; k += 1) { seed = (seed * 73 + 19) mod
    // 1009; j = k; while (j > 1 and a[j - 1] > seed) { a[j] = a[j - 1]; j -=
    // 1; } a[j] = seed; } then sum = (sum * 3 + a[k]) mod 30011 over the
    // array: the loop's condition a bound and an element joined, read
    // with the element past the bound's (a[0] stays under every key).
    constexpr int32_t a = 0, k = 1, seed = 2, j = 3, sum = 4;
    constexpr int16_t n = 60;
    using S = Source;
    const auto less = [](const Expr& value) { return S::Binary(OP_SUB, value, S::Int(1)); };
    Source s;
    s.SetElement(a, S::Int(0), S::Int(-1)).SetLocal(seed, S::Int(7)).SetLocal(sum, S::Int(0));
    s.For(k, S::Int(1), S::Int(n),
          [&](Assembler&)
          {
              s.SetLocal(seed, S::Binary(OP_MOD,
                                         S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(seed), S::Int(73)),
                                                   S::Int(19)),
                                         S::Int(1009)));
              s.SetLocal(j, S::Local(k));
              s.While(Both(S::Compare(compare::kGreater, S::Local(j), S::Int(1)),
                           S::Compare(compare::kGreater, S::Element(a, less(S::Local(j))), S::Local(seed))),
                      [&](Assembler&)
                      {
                          s.SetElement(a, S::Local(j), S::Element(a, less(S::Local(j))));
                          s.SetLocal(j, less(S::Local(j)));
                      });
              s.SetElement(a, S::Local(j), S::Local(seed));
          });
    s.For(k, S::Int(1), S::Int(n),
          [&](Assembler&)
          {
              s.SetLocal(sum, S::Binary(OP_MOD,
                                        S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(sum), S::Int(3)),
                                                  S::Element(a, S::Local(k))),
                                        S::Int(30011)));
          });
    s.Return(S::Local(sum));
    // The same in C++.
    std::vector<double> sorted = {-1};
    double key = 7;
    for (int step = 1; step < n; ++step)
    {
        key = std::fmod(key * 73 + 19, 1009);
        sorted.insert(std::upper_bound(sorted.begin() + 1, sorted.end(), key), key);
    }
    double expected = 0;
    for (int at = 1; at < n; ++at)
        expected = std::fmod(expected * 3 + sorted[static_cast<size_t>(at)], 30011);
    EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kConditionTest), 1);
    for (const bool forms : {false, true})
    {
        g_VM.fastForms = forms;
        EXPECT_EQ(AnswerOrThrown([&] { return RunCode(s.code()).real; }), expected);
    }
    ExpectAlikeWithTheFastFormsOnOrOff(s.code());
}

TEST_F(VMFastFormsTest, AJoinedConditionThatRestsAfterItsMissesHoldsAsThePlainWayThroughEveryKindChange)
{
    // for (i = 0; i < 4000; i += 1) { if (i < 1000 or i >= 2500) a[0] = true;
    //     else a[0] = i mod 2; if (i >= 10 and a[0] > 0) count += 1; }
    // The element holds a bool, which the condition's form does not take,
    // for a thousand passes, then reals, then a bool again: the form misses
    // until it rests, comes back, and rests again, and every pass counts
    // as the plain way counts it.
    constexpr int32_t a = 0, i = 1, count = 2;
    using S = Source;
    const Expr isTrue = WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); });
    Source s;
    s.SetLocal(count, S::Int(0));
    s.For(i, S::Int(0), S::Int(4000),
          [&](Assembler&)
          {
              s.If(
                  Either(S::Compare(compare::kLess, S::Local(i), S::Int(1000)),
                         S::Compare(compare::kGreaterEqual, S::Local(i), S::Int(2500))),
                  [&](Assembler&) { s.SetElement(a, S::Int(0), isTrue); },
                  [&](Assembler&) { s.SetElement(a, S::Int(0), S::Binary(OP_MOD, S::Local(i), S::Int(2))); });
              s.If(Both(S::Compare(compare::kGreaterEqual, S::Local(i), S::Int(10)),
                        S::Compare(compare::kGreater, S::Element(a, S::Int(0)), S::Int(0))),
                   [&](Assembler&) { s.SetLocal(count, S::Binary(OP_ADD, S::Local(count), S::Int(1))); });
          });
    s.Return(S::Local(count));
    EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kConditionTest), 2);
    for (const bool forms : {false, true})
    {
        g_VM.fastForms = forms;
        EXPECT_EQ(AnswerOrThrown([&] { return RunCode(s.code()).real; }), 990 + 750 + 1500);
        EXPECT_STREQ(Error_LastText(), "");
    }
    ExpectAlikeWithTheFastFormsOnOrOff(s.code());
}

// A loop over the passes of a random condition of comparisons joined by and
// and or, as a compiler writes `if`, of locals, constants, elements and
// cells and their arithmetic: v[0..11] hold reals around each other
// (equal, apart by less than the epsilon, -0, NaN, the infinities) and, now
// and then, a text, a bool or an int64; x, y and z are read from them on
// each pass, and z turns to a bool or a text on some passes, so that a
// condition's form misses, rests and comes back. Each pass's answer is one
// digit of what the run returns.
Assembler RandomJoinedCondition(std::mt19937& random)
{
    using S = Source;
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int32_t v = 0, x = 1, y = 2, z = 3, i = 4, bits = 5, r = 6, zero = 7;
    constexpr int16_t kValues = 12;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double kReals[] = {0.0,  -0.0, 1.0,   1.0 + 5e-6, 1.0 - 5e-6, 1e-6, -1e-6, 2.5,
                             -2.5, 3.0,  1e300, -1e300,     inf,        -inf, nan,   0.5};
    const auto real = [&] { return kReals[pick(0, static_cast<int>(std::size(kReals)) - 1)]; };
    const auto stored = [&]() -> Expr
    {
        switch (pick(0, 24))
        {
        case 0:
            return S::Whole(S::Text(1));
        case 1:
            return WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); });
        case 2:
            return Typed(VM_TYPE_INT64, [](Assembler& code) { code.PushL(3); });
        case 3:
            return S::Int(static_cast<int16_t>(pick(-2, 3)));
        default:
            return S::Real(real());
        }
    };
    Source s;
    for (int16_t k = 0; k < kValues; ++k)
        s.SetElement(v, S::Int(k), stored());
    s.SetLocal(bits, S::Int(0)).SetLocal(z, S::Real(real())).SetLocal(zero, S::Int(0));
    const auto valueAt = [&](int16_t stride, int16_t shift)
    {
        return S::Element(
            v, S::Binary(OP_MOD,
                         S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(i), S::Int(stride)), S::Int(shift)),
                         S::Int(kValues)));
    };
    // A leaf or an arithmetic of leaves, an element now and then read
    // past the array's end on the last pass.
    std::function<Expr(int)> operand = [&](int depth) -> Expr
    {
        switch (depth == 0 ? pick(0, 8) : pick(0, 11))
        {
        case 0:
        case 1:
            return S::Local(x + pick(0, 2));
        case 2:
            return S::Int(static_cast<int16_t>(pick(-2, 3)));
        case 3:
            return S::Real(real());
        case 4:
            return S::Element(v, S::Local(i));
        case 5:
            return S::Element(v, pick(0, 9) == 0 ? S::Binary(OP_ADD, S::Local(i), S::Int(1))
                                                 : S::Binary(OP_SUB, S::Int(kValues - 1), S::Local(i)));
        case 6:
            return S::Local(i);
        case 7:
            // v read as the one row of a grid, by two locals or by its
            // column worked out.
            return S::Element(v, S::Local(zero), S::Local(i));
        case 8:
            return S::Element(
                v, S::Int(0),
                S::Binary(OP_MOD, S::Binary(OP_ADD, S::Local(i), S::Int(static_cast<int16_t>(pick(1, 5)))),
                          S::Int(kValues)));
        default:
        {
            const uint32_t opcodes[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM};
            return S::Binary(opcodes[pick(0, 5)], operand(depth - 1), operand(depth - 1));
        }
        }
    };
    const auto comparison = [&]
    { return S::Compare(static_cast<uint32_t>(pick(1, 6)), operand(pick(0, 2)), operand(pick(0, 1))); };
    std::function<Expr(int)> condition = [&](int depth) -> Expr
    {
        if (depth == 0 || pick(0, 2) == 0) return comparison();
        const Expr left = condition(depth - 1);
        const Expr right = condition(depth - 1);
        return pick(0, 1) ? Both(left, right) : Either(left, right);
    };
    const Expr joined = pick(0, 1) ? Both(condition(2), condition(2)) : Either(condition(2), condition(2));
    // The passes z holds a text on, and the rounds: now and then enough
    // for a form to miss until it rests, and to rest until it comes back.
    const auto kinds = static_cast<int16_t>(pick(0, 3) == 0 ? pick(6, kValues) : pick(0, 3));
    const auto rounds = static_cast<int16_t>(pick(0, 9) == 0 ? 120 : pick(1, 8));
    const Expr changed = pick(0, 3) == 0 ? S::Whole(S::Text(1))
                                         : WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); });
    s.For(r, S::Int(0), S::Int(rounds),
          [&](Assembler&)
          {
              s.For(i, S::Int(0), S::Int(kValues),
                    [&](Assembler&)
                    {
                        s.SetLocal(x, valueAt(1, 0)).SetLocal(y, valueAt(7, 3));
                        s.If(
                            S::Compare(compare::kLess, S::Local(i), S::Int(kinds)),
                            [&](Assembler&) { s.SetLocal(z, changed); },
                            [&](Assembler&) { s.SetLocal(z, valueAt(5, 1)); });
                        const Expr twice = S::Binary(OP_MUL, S::Local(bits), S::Int(3));
                        s.If(
                            joined,
                            [&](Assembler&) {
                                s.SetLocal(bits, S::Binary(OP_MOD, S::Binary(OP_ADD, twice, S::Int(1)),
                                                           S::Big(999983)));
                            },
                            [&](Assembler&) { s.SetLocal(bits, S::Binary(OP_MOD, twice, S::Big(999983))); });
                    });
          });
    s.Return(S::Local(bits));
    return s.code();
}

TEST_F(VMFastFormsTest, RandomJoinedConditionsEndAlikeWithTheFastFormsOnOrOff)
{
    // Many programs' conditions take the form; others are longer than its
    // room or hold an instruction it does not take.
    constexpr int kPrograms = 1500;
    ExpectTakenByManyOf(77, kPrograms, RandomJoinedCondition, VMJoinedShape::kConditionTest);
    const double savedEpsilon = g_MathEpsilon;
    for (const double epsilon : {savedEpsilon, 0.0, 0.75})
    {
        SCOPED_TRACE(epsilon);
        g_MathEpsilon = epsilon;
        ExpectRandomProgramsAlike(77, kPrograms, RandomJoinedCondition);
    }
    g_MathEpsilon = savedEpsilon;
}

TEST_F(VMFastFormsTest, JoinedConditionsAroundTheFormsRoomHoldAsThePlainWay)
{
    // n comparisons, i's and a[i]'s in turn (a[i] = i * 1.5), joined by
    // and (i != k for each k below n: true from pass n on) or by or (i ==
    // k: true below pass n), nested to the left or to the right: the
    // longest fit the form's room, the rest go the plain way, and every one
    // holds on the same passes.
    constexpr int32_t a = 0, i = 2;
    using S = Source;
    const auto comparison = [&](uint32_t kind, int k)
    {
        return k % 2 == 0 ? S::Compare(kind, S::Local(i), S::Int(static_cast<int16_t>(k)))
                          : S::Compare(kind, S::Element(a, S::Local(i)), S::Real(k * 1.5));
    };
    for (const bool both : {true, false})
        for (const bool toTheRight : {false, true})
            for (int n = 2; n <= 9; ++n)
            {
                SCOPED_TRACE(testing::Message()
                             << (both ? "and" : "or") << (toTheRight ? " right " : " left ") << n);
                const uint32_t kind = both ? compare::kNotEqual : compare::kEqual;
                Expr condition = comparison(kind, toTheRight ? n - 1 : 0);
                for (int k = 1; k < n; ++k)
                {
                    const Expr next = comparison(kind, toTheRight ? n - 1 - k : k);
                    condition = toTheRight ? (both ? Both(next, condition) : Either(next, condition))
                                           : (both ? Both(condition, next) : Either(condition, next));
                }
                double bits = 0;
                for (int pass = 0; pass < 6; ++pass)
                    bits = bits * 2 + ((pass >= n) == both ? 1 : 0);
                const Assembler code = PassesOfACondition(condition);
                // The short ones at least take the form.
                if (n <= 4)
                {
                    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kConditionTest), 1);
                }
                for (const bool forms : {false, true})
                {
                    g_VM.fastForms = forms;
                    EXPECT_EQ(AnswerOrThrown([&] { return RunCode(code).real; }), bits);
                    EXPECT_STREQ(Error_LastText(), "");
                }
                ExpectAlikeWithTheFastFormsOnOrOff(code);
            }
}

namespace
{

// The branches a plain run of a loop of `count` passes takes besides its
// body's: the test at each pass and at the end, the way back at each pass.
int64_t LoopBranches(int64_t count)
{
    return 2 * count + 1;
}

// The window's pumps of a run from a count of none that takes `branches`.
int64_t PumpsOf(int64_t branches)
{
    return branches / 0x1000;
}

// A switch's value, its cases' constants and what each case adds.
struct CasesOfAPass
{
    std::vector<int16_t> constants;
    bool otherwise = false;
    // The jumps after the chain's own b when no case holds, before the
    // default or the switch's end.
    int jumps = 0;
};

// var t = 0; for (i = 0; i < 9000; i += 1) switch (i mod 5) { case
// constants[0]: t += 1; break; case constants[1]: t += 10; break; ...
// default: t += 1000; } return t; the chain's way out a b that lands on
// `jumps` more, one after another, before the default or the end.
Assembler CasesLeftThroughJumps(const CasesOfAPass& cases)
{
    constexpr int32_t t = 0, i = 1;
    using S = Source;
    Source s;
    s.SetLocal(t, S::Int(0));
    s.For(i, S::Int(0), S::Int(9000),
          [&](Assembler& a)
          {
              S::Whole(S::Binary(OP_MOD, S::Local(i), S::Int(5)))(a);
              const auto label = [](const char* name, size_t k) { return name + std::to_string(k); };
              for (size_t k = 0; k < cases.constants.size(); ++k)
                  a.Label(label("test", k))
                      .Dup(VM_TYPE_VARIABLE)
                      .PushShort(cases.constants[k])
                      .Set(compare::kEqual, VM_TYPE_INT32, VM_TYPE_VARIABLE)
                      .Bt(label("case", k));
              a.B(label("out", 0));
              int16_t amount = 1;
              for (size_t k = 0; k < cases.constants.size(); ++k, amount = static_cast<int16_t>(amount * 10))
              {
                  a.Label(label("case", k));
                  s.AddToLocal(t, S::Int(amount));
                  a.B("end");
              }
              for (int k = 0; k < cases.jumps; ++k)
                  a.Label(label("out", static_cast<size_t>(k))).B(label("out", static_cast<size_t>(k + 1)));
              a.Label(label("out", static_cast<size_t>(cases.jumps)));
              if (cases.otherwise) s.AddToLocal(t, S::Int(1000));
              a.Label("end").Popz(VM_TYPE_VARIABLE);
          });
    s.Return(S::Local(t));
    return s.code();
}

// What CasesLeftThroughJumps leaves and the branches it takes, worked out
// pass by pass as the plain way runs the chain.
std::pair<double, int64_t> CasesExpected(const CasesOfAPass& cases)
{
    double total = 0;
    int64_t branches = LoopBranches(9000);
    for (int32_t i = 0; i < 9000; ++i)
    {
        const auto found = std::find(cases.constants.begin(), cases.constants.end(), i % 5);
        const auto tests = static_cast<int64_t>(found - cases.constants.begin());
        if (found != cases.constants.end())
        {
            total += std::pow(10.0, static_cast<double>(tests));
            branches += tests + 2; // the tests, the case's way out
            continue;
        }
        if (cases.otherwise) total += 1000;
        branches += tests + 1 + cases.jumps;
    }
    return {total, branches};
}

} // namespace

TEST_F(VMFastFormsTest, ASwitchLeftThroughJumpsCountsEachOfThemWithTheFastFormsOnOrOff)
{
    // The chain's way to the default or past the switch's end, through jumps
    // one after another (more than a table follows, too), in a loop long
    // enough that the window's pump falls at every place of the chain and
    // of the jumps: the cases in a table or in a chain too thin for one.
    const struct
    {
        const char* name;
        CasesOfAPass cases;
    } kCases[] = {
        {"a table and a default", {{1, 2, 3}, true, 0}},
        {"a table and no default", {{1, 2, 3}, false, 0}},
        {"a table, jumps and a default", {{3, 1, 2}, true, 3}},
        {"a table and as many jumps as it follows", {{1, 2, 3}, false, 7}},
        {"a table and more jumps than it follows", {{1, 2, 3}, true, 12}},
        {"a chain too thin for a table, jumps and a default", {{1, 2, 1000}, true, 2}},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const Assembler code = CasesLeftThroughJumps(kase.cases);
        const auto [total, branches] = CasesExpected(kase.cases);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            g_VM.branchCount = 0;
            s_formsPumps = 0;
            EXPECT_EQ(RunCode(code).real, total);
            EXPECT_EQ(g_VM.branchCount, static_cast<uint32_t>(branches));
            EXPECT_EQ(s_formsPumps, PumpsOf(branches));
        }
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

TEST_F(VMFastFormsTest, ChainsOfIfsOverEveryKindOfValueTakeTheirBranchesWithTheFastFormsOnOrOff)
{
    // if (x == 0) t += 1; else if (x == 1) t += 10; else if (x == 2) t +=
    // 100; else t += 1000; in a loop, x i mod 4 in a local, a global, self's
    // variable or an element, each test the form of its kind, the taken
    // test's then part leaving by a jump: per four passes 2, 3, 4 and 3
    // branches of the chain.
    constexpr int32_t t = 0, i = 1, x = 2, a = 3;
    using S = Source;
    const auto run = [&](const std::function<void(Source&, const Expr&)>& store, const Expr& value)
    {
        Source s;
        s.SetLocal(t, S::Int(0));
        s.For(i, S::Int(0), S::Int(6000),
              [&](Assembler&)
              {
                  store(s, S::Binary(OP_MOD, S::Local(i), S::Int(4)));
                  const auto adds = [&](int16_t amount)
                  { return [&, amount](Assembler&) { s.AddToLocal(t, S::Int(amount)); }; };
                  const auto test = [&](int16_t k) { return S::Compare(compare::kEqual, value, S::Int(k)); };
                  s.If(test(0), adds(1),
                       [&](Assembler&) {
                           s.If(test(1), adds(10), [&](Assembler&) { s.If(test(2), adds(100), adds(1000)); });
                       });
              });
        return s.Return(S::Local(t)).code();
    };
    const struct
    {
        const char* name;
        Assembler code;
    } kCases[] = {
        {"a local", run([&](Source& s, const Expr& v) { s.SetLocal(x, v); }, S::Local(x))},
        {"a global", run([&](Source& s, const Expr& v) { s.SetGlobal(0, v); }, S::Global(0))},
        {"self's variable", run([&](Source& s, const Expr& v) { s.SetInstance(kTargetSelf, 1, v); },
                                S::Instance(kTargetSelf, 1))},
        {"an element",
         run([&](Source& s, const Expr& v) { s.SetElement(a, S::Local(i), v); }, S::Element(a, S::Local(i)))},
    };
    const int64_t branches = LoopBranches(6000) + 6000 / 4 * (2 + 3 + 4 + 3);
    // The run's result, a real, and its report and counts, as the outcome
    // writes them.
    const std::string expected =
        std::to_string(VALUE_KIND_REAL) + " " + std::to_string(ScriptValue::Real(6000 / 4 * 1111).v64) +
        " report  branches " + std::to_string(branches) + " pumps " + std::to_string(PumpsOf(branches)) + " ";
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            const std::string outcome = FastFormsOutcome(kase.code, FreshVariables(true));
            EXPECT_EQ(outcome.rfind(expected, 0), 0u) << outcome;
        }
        ExpectAlikeWithTheFastFormsOnOrOff(kase.code);
    }
}

TEST_F(VMFastFormsTest, AJumpIntoTheMiddleOfAFormRunTakesTheInstructionsFromThere)
{
    // push.l x, then b over a push.l y to the constant, the comparison or
    // the bt of a test that push.l y starts, its operands pushed before the
    // jump: the run from there takes what the stack holds, x, not y.
    const auto jumpedInto = [](const char* where, int16_t x)
    {
        Assembler a;
        SetLocal(a, kFirst, x);
        SetLocal(a, kSecond, 100);
        a.PushLocal(kFirst);
        if (std::string_view(where) != "constant") a.PushShort(5);
        if (std::string_view(where) == "branch") a.Set(compare::kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE);
        a.B(where).PushLocal(kSecond).Label("constant").PushShort(5).Label("comparison");
        a.Set(compare::kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE).Label("branch").Bt("less");
        a.PushShort(2).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).B("end");
        a.Label("less").PushShort(1).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).Label("end");
        return a;
    };
    for (const char* where : {"constant", "comparison", "branch"})
        for (const int16_t x : {3, 7})
        {
            SCOPED_TRACE(testing::Message() << where << " " << x);
            const Assembler code = jumpedInto(where, x);
            EXPECT_EQ(ShapesIn(code, VMJoinedShape::kVariableTest), 1);
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                g_VM.branchCount = 0;
                EXPECT_EQ(RunCode(code).real, x < 5 ? 1.0 : 2.0);
                // The jump, the test and, when it does not hold, the way past.
                EXPECT_EQ(g_VM.branchCount, x < 5 ? 2u : 3u);
                EXPECT_STREQ(Error_LastText(), "");
            }
            ExpectAlikeWithTheFastFormsOnOrOff(code);
        }
}

TEST_F(VMFastFormsTest, ABreakpointOnACaseRunsTheSwitchAlikeWithTheFastFormsOnOrOff)
{
    // A breakpoint word on a case's test, on a case's first instruction or
    // on a jump on the chain's way out: a run without the debugger passes
    // the word as a break that does nothing, in place of the instruction it
    // covers, with the same result and branches both ways; once the word is
    // out, the forms found anew take every case and count every branch
    // again.
    const CasesOfAPass cases = {{1, 2, 3}, true, 2};
    const Assembler code = CasesLeftThroughJumps(cases);
    const auto [total, branches] = CasesExpected(cases);
    std::vector<uint8_t> bytes = code.Bytes();
    for (const char* label : {"test1", "case0", "case2", "out0", "out1"})
    {
        SCOPED_TRACE(label);
        VM_SetBreakpoint(bytes.data() + code.Offset(label));
        VM_InsertBreakpoints();
        EXPECT_EQ(VM_Read<uint32_t>(bytes.data() + code.Offset(label)), kBreakpointWord);
        ExpectAlikeWithTheFastFormsOnOrOff(bytes);
        VM_RemoveBreakpoints();
        VM_ClearBreakpoints();
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            g_VM.branchCount = 0;
            EXPECT_EQ(RunCode(bytes).real, total);
            EXPECT_EQ(g_VM.branchCount, static_cast<uint32_t>(branches));
        }
    }
}

TEST_F(VMFastFormsTest, ASwitchOfFewCasesOrOfManyTakesTheCaseItsChainTakes)
{
    // A chain of a few constants compares them one by one, a longer one
    // looks them up: either takes the first case of the value's constant in
    // the chain's order, the default for any other, with the branches the
    // chain counts.
    const std::vector<int16_t> kFew = {6, 2, 6, -1, 2, 0, 7, 3, 5, 1};
    const std::vector<int16_t> kMany = {9, -4, 3, 12, 9, 0, 7, 1, 2, 8, 5, -2, 11};
    for (const auto* constants : {&kFew, &kMany})
        for (int16_t value = -6; value <= 14; ++value)
        {
            SCOPED_TRACE(testing::Message() << constants->size() << " cases, " << value);
            const auto found = std::find(constants->begin(), constants->end(), value);
            const double expected =
                found == constants->end() ? -1.0 : static_cast<double>(found - constants->begin() + 1);
            const Assembler code = SwitchOnCases(S::Int(value), *constants);
            EXPECT_EQ(ShapesIn(code, VMJoinedShape::kCaseTable), 1);
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                EXPECT_EQ(RunCode(code).real, expected);
            }
            ExpectAlikeWithTheFastFormsOnOrOff(code);
        }
}

// Each argument a digit of the answer, the first the highest, so that an
// argument out of its place changes it: a real its own value, any other
// kind 9.
void FastForms_PlaceValues(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    double answer = 0;
    for (int k = 0; k < argc; ++k)
        answer = answer * 10 + (args[k].Kind() == VALUE_KIND_REAL ? args[k].real : 9);
    result.SetReal(answer);
}

int32_t PlaceValuesIndex()
{
    return BuiltInIndex("test_place_values", FastForms_PlaceValues);
}

// A call of `function` on `arguments` as a compiler writes it: each
// argument a whole value, pushed from the last to the first.
Expr CallWith(int32_t function, const std::vector<Expr>& arguments)
{
    return [function, arguments](Assembler& code)
    {
        for (auto at = arguments.rbegin(); at != arguments.rend(); ++at)
            Source::Whole (*at)(code);
        code.Call(function, static_cast<uint16_t>(arguments.size()));
        return uint32_t{VM_TYPE_VARIABLE};
    };
}

// The leaves the runs below read: x = 1, y = 2, i = 1, a = [3, 4, 5, 6],
// g[1, 2] = 7, t a local a test gives a kind of its own; argument0 = 8 and
// argument1 = 9 (RunArguments).
constexpr int32_t kRunX = 0, kRunY = 1, kRunI = 2, kRunA = 3, kRunG = 4, kRunT = 5, kRunPass = 6,
                  kRunAnswer = 7;

void SetRunLeaves(Source& s)
{
    using S = Source;
    s.SetLocal(kRunX, S::Int(1)).SetLocal(kRunY, S::Int(2)).SetLocal(kRunI, S::Int(1));
    for (int16_t k = 0; k < 4; ++k)
        s.SetElement(kRunA, S::Int(k), S::Int(static_cast<int16_t>(k + 3)));
    s.SetElement(kRunG, S::Int(1), S::Int(7), S::Int(2));
}

std::array<ScriptValue, 2> RunArguments()
{
    return {ScriptValue::Real(8), ScriptValue::Real(9)};
}

Expr RunArgument(int k)
{
    return Source::Argument(Variable_BuiltIn_Find(k == 0 ? "argument0" : "argument1"));
}

// The answer of `code` run with RunArguments.
double RunWithRunArguments(const Assembler& code)
{
    const std::vector<uint8_t> bytes = code.Bytes();
    BytecodeCode run(bytes);
    std::array<ScriptValue, 2> arguments = RunArguments();
    UnitValue result = UnitValue(ScriptValue::Unset());
    VM_ExecCode(&run.code, nullptr, nullptr, &result, nullptr, static_cast<int>(arguments.size()),
                arguments.data(), 0, nullptr);
    return result.real;
}

TEST_F(VMFastFormsTest, ARunOfPushesOfEveryLeafKindIsOneFormThatPushesEachValue)
{
    using S = Source;
    const Expr x = S::Local(kRunX), y = S::Local(kRunY), i = S::Local(kRunI);
    const Expr iPlusOne = S::Binary(OP_ADD, i, S::Int(1));
    const struct
    {
        const char* name;
        std::vector<Expr> arguments;
        double expected;
    } kCases[] = {
        {"locals and int32 constants", {x, y, S::Int(3), S::Int(4)}, 1234},
        {"arguments among locals", {RunArgument(0), x, RunArgument(1), y}, 8192},
        {"a double constant first", {S::Real(0.5), x, y, S::Int(3)}, 623},
        {"elements by a local, an offset and an expression",
         {S::Element(kRunA, i), S::Element(kRunA, iPlusOne), x,
          S::Element(kRunA, S::Binary(OP_MOD, S::Binary(OP_MUL, i, S::Int(2)), S::Int(4)))},
         4515},
        {"cells by locals and by expressions",
         {S::Element(kRunG, i, y), S::Element(kRunG, x, iPlusOne), S::Int(3), x},
         7731},
        {"expressions of every leaf",
         {S::Binary(OP_ADD, x, y), S::Binary(OP_SUB, S::Binary(OP_MUL, y, S::Int(3)), x),
          S::Binary(OP_SUB, RunArgument(0), S::Int(1)),
          S::Binary(OP_ADD, S::Element(kRunA, i), S::Element(kRunG, i, y))},
         3581},
        {"six entries",
         {x, y, S::Binary(OP_SUB, RunArgument(0), S::Int(5)), S::Element(kRunA, i),
          S::Binary(OP_ADD, S::Binary(OP_ADD, x, y), S::Int(1)), S::Int(6)},
         123446},
        {"two expressions",
         {S::Binary(OP_ADD, S::Binary(OP_MUL, x, S::Int(3)), y),
          S::Binary(OP_SUB, S::Element(kRunA, i), S::Binary(OP_MUL, x, y))},
         52},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.name);
        Source s;
        SetRunLeaves(s);
        s.Return(CallWith(PlaceValuesIndex(), test.arguments));
        const Assembler code = s.code();
        EXPECT_GE(ShapesIn(code, VMJoinedShape::kPushRun), 1);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            EXPECT_EQ(RunWithRunArguments(code), test.expected);
        }
        ExpectAlikeWithTheFastFormsOnOrOff(code, true, RunArguments());
    }
}

TEST_F(VMFastFormsTest, ARunBrokenByAnotherKindAtAnyEntryGoesThePlainWay)
{
    // t holds a text, an array, a bool, an int64 or nothing, read alone or
    // by an expression at each of the run's four entries, on every pass of
    // a loop long enough for the run to miss until it rests; a text, an
    // array or a bool read alone reaches the built-in, its digit a 9.
    using S = Source;
    const struct
    {
        const char* name;
        std::function<void(Source&)> store;
        bool nine;
    } kKinds[] = {
        {"a text", [](Source& s) { s.SetLocal(kRunT, S::Whole(S::Text(1))); }, true},
        {"an array", [](Source& s) { s.SetElement(kRunT, S::Int(0), S::Int(2)); }, true},
        {"a bool",
         [](Source& s) { s.SetLocal(kRunT, WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); })); },
         true},
        {"an int64",
         [](Source& s) { s.SetLocal(kRunT, Typed(VM_TYPE_INT64, [](Assembler& code) { code.PushL(3); })); },
         false},
        {"nothing", [](Source&) {}, false},
    };
    const Expr others[] = {S::Local(kRunX), S::Local(kRunY), S::Int(3), RunArgument(0)};
    for (const auto& kind : kKinds)
        for (const bool alone : {true, false})
            for (int at = 0; at < 4; ++at)
            {
                SCOPED_TRACE(testing::Message()
                             << kind.name << (alone ? " alone at " : " in an expression at ") << at);
                std::vector<Expr> arguments(std::begin(others), std::end(others));
                const Expr t = S::Local(kRunT);
                arguments[static_cast<size_t>(at)] = alone ? t : S::Binary(OP_MUL, t, S::Int(1));
                Source s;
                SetRunLeaves(s);
                kind.store(s);
                s.For(kRunPass, S::Int(0), S::Int(VMExpression::kMissesToRest + 6),
                      [&](Assembler&) { s.SetLocal(kRunAnswer, CallWith(PlaceValuesIndex(), arguments)); });
                s.Return(S::Local(kRunAnswer));
                const Assembler code = s.code();
                EXPECT_GE(ShapesIn(code, VMJoinedShape::kPushRun), 1);
                ExpectAlikeWithTheFastFormsOnOrOff(code, true, RunArguments());
                if (!alone || !kind.nine) continue;
                double expected = 0;
                for (int k = 0; k < 4; ++k)
                    expected = expected * 10 + (k == at ? 9 : std::array{1, 2, 3, 8}[static_cast<size_t>(k)]);
                for (const bool forms : {false, true})
                {
                    g_VM.fastForms = forms;
                    EXPECT_EQ(RunWithRunArguments(code), expected);
                }
            }
}

TEST_F(VMFastFormsTest, AJumpThatLandsInsideARunTakesTheFormsFoundThere)
{
    // if (k == 0) push w and z; else push x twice and jump in after z's
    // push: both ways then push y three times and call the built-in on the
    // five. The run from w's push to the call is one form; the jump lands
    // on y's first push, which the forms found there take.
    constexpr int32_t k = kRunT, z = kRunPass, w = kRunAnswer;
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    for (const int16_t branch : {0, 1})
    {
        SCOPED_TRACE(branch);
        Source s;
        SetRunLeaves(s);
        s.SetLocal(k, Source::Int(branch)).SetLocal(z, Source::Int(4)).SetLocal(w, Source::Int(5));
        Assembler code = s.code();
        code.PushLocal(kUserVariableBase + k).PushShort(0).Set(compare::kEqual, VM_TYPE_INT32, V).Bf("other");
        code.PushLocal(kUserVariableBase + w).PushLocal(kUserVariableBase + z).Label("inside");
        for (int push = 0; push < 3; ++push)
            code.PushLocal(kUserVariableBase + kRunY);
        code.Call(PlaceValuesIndex(), 5).Ret(V).Label("other");
        code.PushLocal(kUserVariableBase + kRunX).PushLocal(kUserVariableBase + kRunX).B("inside");
        EXPECT_GE(ShapesIn(code, VMJoinedShape::kPushRun), 1);
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(code).real, branch == 0 ? 22245 : 22211);
        }
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// r(n, a, b, c, d, e): n < 1 ? the five as digits : r(n - 1, b, c, d, e,
// a), six entries pushed by one run at every level of a recursion deep
// enough for the stack to grow under it, so that some level's run meets
// the stack without its room and goes the plain way.
Assembler RotatingScript()
{
    using S = Source;
    const auto argument = [](int k)
    { return S::Argument(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str())); };
    Source s;
    s.If(S::Compare(compare::kLess, argument(0), S::Int(1)),
         [&](Assembler&)
         {
             s.Return(CallWith(PlaceValuesIndex(),
                               {argument(1), argument(2), argument(3), argument(4), argument(5)}));
         });
    s.Return(S::Call(ScriptIndex(0), {S::Binary(OP_SUB, argument(0), S::Int(1)), argument(2), argument(3),
                                      argument(4), argument(5), argument(1)}));
    return s.code();
}

TEST_F(VMFastFormsTest, RunsOfAScriptCallsArgumentsHoldAtTheStacksEdge)
{
    BytecodeScripts scripts({{"rotating", RotatingScript()}}, kLocals);
    EXPECT_GE(ShapesIn(RotatingScript(), VMJoinedShape::kPushRun), 2);
    // Runs first meet the stack without their room about 600 levels down.
    for (const int16_t depth : {0, 1, 7, 300, 301, 600, 601, 1000})
    {
        SCOPED_TRACE(depth);
        using S = Source;
        Source s;
        s.Return(
            S::Call(ScriptIndex(0), {S::Int(depth), S::Int(1), S::Int(2), S::Int(3), S::Int(4), S::Int(5)}));
        const Assembler code = s.code();
        const double expected[] = {12345, 23451, 34512, 45123, 51234};
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            EXPECT_EQ(RunCode(code).real, expected[depth % 5]);
        }
        ExpectAlikeWithTheFastFormsOnOrOff(code);
    }
}

// edge(n): n < 1 ? loops of the forms that push nothing (an argument's
// test, a variable's test and step, locals set, compared with each other
// and with a double, elements compared with each other and with a
// constant, an element stored into a local, a switch's cases) over six
// elements : edge(n - 1) + 1. Called at every depth up to some 600 levels, so that the deepest
// level's loops run at every distance from the stack's edge there is.
Assembler EdgeScript()
{
    using S = Source;
    constexpr int32_t a = 0, k = 1, t = 2, x = 3;
    const Expr n = S::Argument(Argument0());
    Source s;
    s.If(S::Compare(compare::kLess, n, S::Int(1)),
         [&](Assembler&)
         {
             s.For(k, S::Int(0), S::Int(6),
                   [&](Assembler&)
                   { s.SetElement(a, S::Local(k), S::Binary(OP_MUL, S::Local(k), S::Int(2))); });
             s.SetLocal(t, S::Int(0)).SetLocal(k, S::Int(0));
             s.While(
                 S::Compare(compare::kLess, S::Local(k), S::Int(6)),
                 [&](Assembler&)
                 {
                     s.SetLocal(x, S::Element(a, S::Local(k)));
                     s.If(S::Compare(compare::kGreater, S::Element(a, S::Local(k)), S::Element(a, S::Int(2))),
                          [&](Assembler&) { s.AddToLocal(t, S::Local(x)); });
                     s.If(S::Compare(compare::kEqual, S::Element(a, S::Local(k)), S::Int(4)),
                          [&](Assembler&) { s.AddToLocal(t, S::Int(100)); });
                     s.If(S::Compare(compare::kGreater, S::Local(x), S::Real(2.5)),
                          [&](Assembler&) { s.AddToLocal(t, S::Int(1000)); });
                     const Stmt tenThousand = [&](Assembler&) { s.AddToLocal(t, S::Int(10000)); };
                     s.Switch(S::Local(k), {{1, tenThousand}, {3, tenThousand}}, nullptr);
                     s.SetLocal(x, S::Local(t));
                     s.If(S::Compare(compare::kLess, S::Local(k), S::Local(x)),
                          [&](Assembler&) { s.AddToLocal(t, S::Int(1)); });
                     s.AddToLocal(k, S::Int(1));
                 });
             s.Return(S::Local(t));
         });
    s.Return(S::Binary(OP_ADD, S::Call(ScriptIndex(0), {S::Binary(OP_SUB, n, S::Int(1))}), S::Int(1)));
    return s.code();
}

TEST_F(VMFastFormsTest, FormsThatPushNothingHoldAtTheStacksEdge)
{
    BytecodeScripts scripts({{"edge", EdgeScript()}}, kLocals);
    for (const VMJoinedShape shape :
         {VMJoinedShape::kArgumentTest, VMJoinedShape::kVariableTest, VMJoinedShape::kLocalSet,
          VMJoinedShape::kLocalPairTest, VMJoinedShape::kOperandTest, VMJoinedShape::kElementCompare,
          VMJoinedShape::kElementOperandTest, VMJoinedShape::kElementToLocal, VMJoinedShape::kCaseTable})
        EXPECT_GE(ShapesIn(EdgeScript(), shape), 1) << static_cast<int>(shape);
    // 6 + 8 + 10 past a[2], 100 at a[2] itself, 1000 from a[2] on, 10000
    // at k 1 and 3, and 1 where k < t, from k 1 on.
    constexpr double kDeepest = 24129;
    for (int16_t depth = 0; depth <= 640; ++depth)
    {
        SCOPED_TRACE(depth);
        Source s;
        s.Return(Source::Call(ScriptIndex(0), {Source::Int(depth)}));
        const Assembler code = s.code();
        g_VM.fastForms = true;
        EXPECT_EQ(RunCode(code).real, kDeepest + depth);
        ExpectAlikeWithTheFastFormsOnOrOff(code);
        if (HasFailure()) break;
    }
}

// A loop that leaves a real on the stack at every pass, so that its stack
// runs to the bound and the run ends as an overflow, with `pass` between
// the push and the branch back. Plain, the overflow comes at the first
// push that finds no room: where `pass` pushes, at its own push. The
// array a holds 0, 2 .. 10, k 3, x 2.5 and t 0. A first loop leaves 64
// reals a pass, up to some 40 KiB short of the bound, so that the second
// starts close to it.
Assembler RunawayAround(const std::function<void(Source&)>& pass)
{
    using S = Source;
    constexpr int32_t a = 0, k = 1, t = 2, x = 3, c = 4;
    Source s;
    for (int16_t i = 0; i < 6; ++i)
        s.SetElement(a, S::Int(i), S::Int(static_cast<int16_t>(2 * i)));
    s.SetLocal(k, S::Int(3)).SetLocal(x, S::Real(2.5)).SetLocal(t, S::Int(0)).SetGlobal(0, S::Int(0));
    s.For(c, S::Int(0), S::Int(8110),
          [](Assembler& code)
          {
              for (int i = 0; i < 64; ++i)
                  code.PushD(1);
          });
    s.code().Label("fill").PushD(1);
    pass(s);
    s.code().B("fill");
    return s.code();
}

TEST_F(VMFastFormsTest, FormsThatPushNothingOverflowWhereThePlainWayDoes)
{
    using S = Source;
    constexpr int32_t a = 0, k = 1, t = 2, x = 3;
    const Stmt nothing = [](Assembler&) {};
    const Expr n = S::Argument(Argument0());
    const struct
    {
        const char* name;
        std::function<void(Source&)> pass;
        VMJoinedShape shape;
    } kCases[] = {
        {"an argument's test", [&](Source& s) { s.If(S::Compare(compare::kLess, n, S::Int(1)), nothing); },
         VMJoinedShape::kArgumentTest},
        {"a global's step back to the loop's top",
         [&](Source& s) { s.SetGlobal(0, S::Binary(OP_ADD, S::Global(0), S::Int(1))); },
         VMJoinedShape::kVariableStepBack},
        {"a local set from a constant", [&](Source& s) { s.SetLocal(t, S::Int(4)); },
         VMJoinedShape::kLocalSet},
        {"two elements compared",
         [&](Source& s) {
             s.If(S::Compare(compare::kGreater, S::Element(a, S::Local(k)), S::Element(a, S::Int(2))),
                  nothing);
         },
         VMJoinedShape::kElementCompare},
        {"an element compared with a local",
         [&](Source& s)
         { s.If(S::Compare(compare::kGreater, S::Element(a, S::Local(k)), S::Local(x)), nothing); },
         VMJoinedShape::kElementOperandTest},
        {"a local compared with an element",
         [&](Source& s)
         { s.If(S::Compare(compare::kLess, S::Local(x), S::Element(a, S::Local(k))), nothing); },
         VMJoinedShape::kOperandElementTest},
        {"a switch's cases",
         [&](Source& s) {
             s.Switch(S::Local(k), {{1, nothing}, {3, nothing}}, nullptr);
         },
         VMJoinedShape::kCaseTable},
        {"an expression compared",
         [&](Source& s)
         {
             s.If(S::Compare(compare::kLess, S::Binary(OP_ADD, S::Local(k), S::Local(x)),
                             S::Binary(OP_MUL, S::Local(t), S::Int(2))),
                  nothing);
         },
         VMJoinedShape::kExpressionTest},
        {"the top compared with a constant",
         [&](Source& s)
         { s.code().PushD(2).PushI(5).Set(compare::kLess, VM_TYPE_INT32, VM_TYPE_DOUBLE).Bf("fill"); },
         VMJoinedShape::kConstantTest},
    };
    const ScriptValue five[] = {ScriptValue::Real(5)};
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const Assembler code = RunawayAround(kase.pass);
        EXPECT_GE(ShapesIn(code, kase.shape), 1);
        ConsoleCapture log(g_RunnerLog);
        ExpectAlikeWithTheFastFormsOnOrOff(code, true, five);
        EXPECT_NE(log.text.find("Stack overflow..."), std::string::npos);
    }
    // A level called at every pass of the loop, once the block is at its
    // bound, whose form reaches the edge before any handler runs: it leaves
    // 32 reals first, so that it goes deeper than its call's own room, then
    // counts its passes in a global.
    Source callee;
    for (int i = 0; i < 32; ++i)
        callee.code().PushD(1);
    callee.SetGlobal(0, S::Binary(OP_ADD, S::Global(0), S::Int(1))).Return(S::Int(0));
    EXPECT_EQ(ShapesIn(callee.code(), VMJoinedShape::kVariableStep), 1);
    BytecodeScripts scripts({{"deeper", callee.code()}}, kLocals);
    ConsoleCapture log(g_RunnerLog);
    ExpectAlikeWithTheFastFormsOnOrOff(
        RunawayAround([](Source& s) { s.Discard(S::Call(ScriptIndex(0), {})); }));
    EXPECT_NE(log.text.find("Stack overflow..."), std::string::npos);
}

TEST_F(VMFastFormsTest, FormsKeptAcrossACallThatTookTheBlockToItsBoundAreNotTakenBack)
{
    // A call's level takes the block to its bound, 28 KB of reals below its
    // caller's entries; the caller then leaves a real at a time in straight
    // code, each followed by a local set from a constant, whose form pushes
    // nothing. Its kept forms would go on past the pushes where the plain
    // way overflows; the caller must go on as the plain way does. An int
    // first or not moves the block's edge between the two pushes.
    using S = Source;
    constexpr int32_t t = 2, c = 4;
    Source grower;
    grower.For(0, S::Int(0), S::Int(3500), [](Assembler& code) { code.PushD(1); });
    grower.Return(S::Int(0));
    BytecodeScripts scripts({{"grower", grower.code()}}, kLocals);
    for (const bool shifted : {false, true})
    {
        SCOPED_TRACE(shifted);
        Source s;
        s.SetLocal(t, S::Int(0));
        s.For(c, S::Int(0), S::Int(8110),
              [](Assembler& code)
              {
                  for (int i = 0; i < 64; ++i)
                      code.PushD(1);
              });
        s.Discard(S::Call(ScriptIndex(0), {}));
        if (shifted) s.code().PushI(1);
        for (int i = 0; i < 5400; ++i)
        {
            s.code().PushD(1);
            s.SetLocal(t, S::Int(4));
        }
        s.Return(S::Int(0));
        EXPECT_GE(ShapesIn(s.code(), VMJoinedShape::kLocalSet), 1);
        ConsoleCapture log(g_RunnerLog);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
        EXPECT_NE(log.text.find("Stack overflow..."), std::string::npos);
    }
}

// Random calls of the built-in on two to six arguments, each a leaf or an
// arithmetic of leaves: locals, constants, arguments, elements and cells
// by locals and by expressions, some read past their array's end on the
// last passes. A local turns to a text, a bool or an array on some passes,
// so that a run misses, rests and comes back. Each pass's answer is
// folded into what the run returns.
Assembler RandomPushRuns(std::mt19937& random)
{
    using S = Source;
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int32_t v = kRunA, x = kRunX, y = kRunY, i = kRunI, t = kRunT, pass = kRunPass,
                      sum = kRunAnswer;
    constexpr int16_t kValues = 6;
    // No NaN among them: where two NaNs of either sign meet, which one an
    // add or a mul hands on is the machine code's order of its operands,
    // which the compiler picks for each of its copies of the arithmetic.
    const double inf = std::numeric_limits<double>::infinity();
    const double kReals[] = {0.0, -0.0, 1.0, 2.5, -2.5, 3.0, 1e300, -inf, 0.5, 7.0};
    const auto real = [&] { return kReals[pick(0, static_cast<int>(std::size(kReals)) - 1)]; };
    Source s;
    for (int16_t k = 0; k < kValues; ++k)
        s.SetElement(v, S::Int(k), pick(0, 9) == 0 ? S::Whole(S::Text(1)) : S::Real(real()));
    s.SetElement(kRunG, S::Int(1), S::Real(real()), S::Int(2));
    s.SetLocal(x, S::Real(real())).SetLocal(y, S::Real(real())).SetLocal(sum, S::Int(0));
    std::function<Expr(int)> operand = [&](int depth) -> Expr
    {
        switch (depth == 0 ? pick(0, 9) : pick(0, 12))
        {
        case 0:
            return S::Local(x + pick(0, 1));
        case 1:
            return S::Local(t);
        case 2:
            return S::Int(static_cast<int16_t>(pick(-2, 9)));
        case 3:
            return S::Real(real());
        case 4:
            return S::Element(v, S::Local(i));
        case 5:
            return S::Element(v, S::Binary(OP_ADD, S::Local(i), S::Int(static_cast<int16_t>(pick(0, 2)))));
        case 6:
            return S::Local(i);
        case 7:
            return S::Element(kRunG, S::Int(1), S::Binary(OP_MOD, S::Local(i), S::Int(3)));
        case 8:
            return S::Argument(Variable_BuiltIn_Find(pick(0, 1) ? "argument0" : "argument1"));
        case 9:
            return S::Argument(Variable_BuiltIn_Find("argument2"));
        default:
        {
            const uint32_t opcodes[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD};
            return S::Binary(opcodes[pick(0, 4)], operand(depth - 1), operand(depth - 1));
        }
        }
    };
    const int calls = pick(1, 3);
    std::vector<Expr> bodies;
    for (int c = 0; c < calls; ++c)
    {
        std::vector<Expr> arguments;
        const int count = pick(2, 6);
        for (int k = 0; k < count; ++k)
            arguments.push_back(operand(pick(0, 2)));
        bodies.push_back(CallWith(PlaceValuesIndex(), arguments));
    }
    // The passes t holds another kind on, and the passes: now and then
    // enough for a run to miss until it rests and to rest until it comes
    // back.
    const auto kinds = static_cast<int16_t>(pick(0, 3) == 0 ? pick(6, kValues) : pick(0, 3));
    const auto passes = static_cast<int16_t>(pick(0, 9) == 0 ? 1200 : pick(1, kValues));
    const Expr changed = pick(0, 2) == 0   ? S::Whole(S::Text(1))
                         : pick(0, 1) == 0 ? WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); })
                                           : S::Local(v);
    s.For(pass, S::Int(0), S::Int(passes),
          [&](Assembler&)
          {
              s.SetLocal(i, S::Binary(OP_MOD, S::Local(pass), S::Int(kValues + 1)));
              s.If(
                  S::Compare(compare::kLess, S::Local(i), S::Int(kinds)),
                  [&](Assembler&) { s.SetLocal(t, changed); },
                  [&](Assembler&) { s.SetLocal(t, S::Real(real())); });
              for (const Expr& body : bodies)
                  s.SetLocal(sum,
                             S::Binary(OP_MOD,
                                       S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(sum), S::Int(3)), body),
                                       S::Big(999983)));
          });
    s.Return(S::Local(sum));
    return s.code();
}

TEST_F(VMFastFormsTest, RandomPushRunsEndAlikeWithTheFastFormsOnOrOff)
{
    // Many programs' calls take a run; others are shorter than a run's
    // least or hold an instruction it does not take.
    constexpr int kPrograms = 800;
    ExpectTakenByManyOf(63, kPrograms, RandomPushRuns, VMJoinedShape::kPushRun);
    std::mt19937 random(63);
    for (int program = 0; program < kPrograms; ++program)
    {
        SCOPED_TRACE(program);
        const Assembler code = RandomPushRuns(random);
        ExpectAlikeWithTheFastFormsOnOrOff(code, true, RunArguments());
        if (HasFailure()) break;
    }
}

// ---- calls that end early ----

constexpr int kEarlyScript = 0;   // the callee each case gives
constexpr int kPlusOneScript = 1; // argument0 + 1

// if (condition) return -1; local0 = argument0 + 1; return local0;
Assembler GuardClause(const Expr& condition)
{
    Source s;
    s.If(condition, [&](Assembler&) { s.Return(S::Int(-1)); });
    s.SetLocal(0, S::Binary(OP_ADD, ArgumentNumbered(0), S::Int(1)));
    s.Return(S::Local(0));
    return s.code();
}

// return callee(arguments...), through `then` when given.
Assembler EarlyCaller(std::initializer_list<Expr> arguments, const std::function<Expr(Expr)>& then = nullptr)
{
    const Expr call = S::Call(ScriptIndex(kEarlyScript), arguments);
    return Source().Return(then ? then(call) : call).code();
}

// A callee and a caller; `expected` the caller's result, NaN where there is
// none to check (a report, or a value not a real).
struct EarlyEndCase
{
    std::string name;
    Assembler callee;
    Assembler caller;
    double expected;
};

const double kNoValue = std::numeric_limits<double>::quiet_NaN();

bool CompareHolds(uint32_t kind, double left, double right)
{
    switch (kind)
    {
    case compare::kLess:
        return left < right;
    case compare::kLessEqual:
        return left <= right;
    case compare::kEqual:
        return left == right;
    case compare::kNotEqual:
        return left != right;
    case compare::kGreaterEqual:
        return left >= right;
    default:
        return left > right;
    }
}

// Guard clauses of every comparison kind and operand order on reals, an
// int32 constant small or large and a double constant.
std::vector<EarlyEndCase> GuardCases()
{
    const Expr x = ArgumentNumbered(0), y = ArgumentNumbered(1);
    struct Order
    {
        const char* name;
        Expr left, right;
        double (*leftOf)(double, double), (*rightOf)(double, double);
    };
    const Order orders[] = {
        {"argument, constant", x, S::Int(3), [](double a, double) { return a; },
         [](double, double) { return 3.0; }},
        {"constant, argument", S::Int(3), x, [](double, double) { return 3.0; },
         [](double a, double) { return a; }},
        {"argument, argument", y, x, [](double, double b) { return b; }, [](double a, double) { return a; }},
        {"argument, large constant", x, S::Big(70000), [](double a, double) { return a; },
         [](double, double) { return 70000.0; }},
        {"argument, double constant", x, S::Real(2.5), [](double a, double) { return a; },
         [](double, double) { return 2.5; }},
    };
    std::vector<EarlyEndCase> cases;
    for (uint32_t kind = compare::kLess; kind <= compare::kGreater; ++kind)
        for (const Order& order : orders)
            for (const int16_t a : {2, 3, 4})
            {
                const double left = order.leftOf(a, 3), right = order.rightOf(a, 3);
                cases.push_back(
                    {"kind " + std::to_string(kind) + " of " + order.name + ", " + std::to_string(a),
                     GuardClause(S::Compare(kind, order.left, order.right)),
                     EarlyCaller({S::Int(a), S::Int(3)}), CompareHolds(kind, left, right) ? -1.0 : a + 1.0});
            }
    return cases;
}

std::vector<EarlyEndCase> EarlyEndCases()
{
    const Expr x = ArgumentNumbered(0), y = ArgumentNumbered(1), z = ArgumentNumbered(2);
    const auto callee = [](std::initializer_list<Expr> arguments)
    { return S::Call(ScriptIndex(kEarlyScript), arguments); };
    const auto isText = [](Expr call) { return S::Compare(compare::kEqual, call, S::Text(1)); };
    std::vector<EarlyEndCase> cases = GuardCases();
    const auto add = [&](std::string name, Assembler calleeCode, Assembler caller, double expected) {
        cases.push_back({std::move(name), std::move(calleeCode), std::move(caller), expected});
    };

    add("a string guard that holds", GuardClause(S::Compare(compare::kEqual, x, y)),
        EarlyCaller({S::Text(1), S::Text(1)}), -1);
    add("a string compared with a real reports", GuardClause(S::Compare(compare::kLess, x, S::Int(3))),
        EarlyCaller({S::Text(1)}), kNoValue);
    add("a one-expression body",
        Source()
            .Return(S::Binary(OP_MOD, S::Binary(OP_ADD, S::Binary(OP_MUL, x, S::Int(61)), S::Int(17)),
                              S::Big(32749)))
            .code(),
        EarlyCaller({S::Int(1000)}), 28268);
    add("an expression of three arguments",
        Source().Return(S::Binary(OP_SUB, S::Binary(OP_ADD, S::Binary(OP_MUL, x, S::Int(2)), y), z)).code(),
        EarlyCaller({S::Int(5), S::Int(7), S::Int(3)}), 14);
    add("an argument less a constant", Source().Return(S::Binary(OP_SUB, x, S::Int(1))).code(),
        EarlyCaller({S::Int(5)}), 4);
    add("a constant", Source().Return(S::Int(5)).code(), EarlyCaller({S::Int(9)}), 5);
    add("an argument", Source().Return(z).code(), EarlyCaller({S::Int(1), S::Int(2), S::Int(3)}), 3);
    add("a string argument, its reference counted", Source().Return(y).code(),
        EarlyCaller({S::Int(1), S::Text(1)}, isText), 1);
    add("a string argument given back after a test",
        Source().If(S::Compare(compare::kGreater, x, S::Int(0)), [&](Assembler&) {}).Return(y).code(),
        EarlyCaller({S::Int(1), S::Text(1)}, isText), 1);
    {
        // var a; a[0] = 4; var r = callee(1, a); return r[0];
        Source s;
        s.SetElement(1, S::Int(0), S::Int(4));
        s.SetLocal(2, callee({S::Int(1), S::Local(1)}));
        s.Return(S::Element(2, S::Int(0)));
        add("an array argument given back", Source().Return(y).code(), s.code(), 4);
        Source t;
        t.SetElement(1, S::Int(0), S::Int(4));
        t.Return(callee({S::Local(1), S::Int(6)}));
        add("an array compared with a constant", GuardClause(S::Compare(compare::kLess, x, S::Int(3))),
            t.code(), kNoValue);
    }
    {
        // if (x < 0) return -1; if (x > 10) return 1; if (x == 5) return 50; return x * 2;
        Source s;
        s.If(S::Compare(compare::kLess, x, S::Int(0)), [&](Assembler&) { s.Return(S::Int(-1)); });
        s.If(S::Compare(compare::kGreater, x, S::Int(10)), [&](Assembler&) { s.Return(S::Int(1)); });
        s.If(S::Compare(compare::kEqual, x, S::Int(5)), [&](Assembler&) { s.Return(S::Int(50)); });
        s.Return(S::Binary(OP_MUL, x, S::Int(2)));
        for (const auto& [given, expected] : {std::pair{-3, -1}, {11, 1}, {5, 50}, {7, 14}})
            add("three tests given " + std::to_string(given), s.code(),
                EarlyCaller({S::Int(static_cast<int16_t>(given))}), expected);
        // Enough calls for the window's pump to come inside their tests.
        add("three tests in a loop past the pump", s.code(),
            SumOfCalls(3000, S::Call(ScriptIndex(kEarlyScript), {S::Local(1)})), 3139);
    }
    {
        // A condition of two comparisons joined.
        Source s;
        s.If(S::Binary(OP_AND, S::Compare(compare::kGreater, x, y), S::Compare(compare::kLess, x, S::Int(9))),
             [&](Assembler&) { s.Return(x); });
        s.Return(y);
        add("a joined condition that holds", s.code(), EarlyCaller({S::Int(5), S::Int(2)}), 5);
        add("a joined condition that fails", s.code(), EarlyCaller({S::Int(12), S::Int(2)}), 2);
    }
    {
        // if (x <= 0) return y; return callee(x - 1, y + 3);
        Source s;
        s.If(S::Compare(compare::kLessEqual, x, S::Int(0)), [&](Assembler&) { s.Return(y); });
        s.Return(callee({S::Binary(OP_SUB, x, S::Int(1)), S::Binary(OP_ADD, y, S::Int(3))}));
        add("a tail recursion", s.code(), EarlyCaller({S::Int(10), S::Int(0)}), 30);
        // if (1 >= x) return 1; return callee(x - 1) + callee(x - 2) + 1;
        Source b;
        b.If(S::Compare(compare::kGreaterEqual, S::Int(1), x), [&](Assembler&) { b.Return(S::Int(1)); });
        b.Return(S::Binary(OP_ADD,
                           S::Binary(OP_ADD, callee({S::Binary(OP_SUB, x, S::Int(1))}),
                                     callee({S::Binary(OP_SUB, x, S::Int(2))})),
                           S::Int(1)));
        add("a binary recursion", b.code(), EarlyCaller({S::Int(10)}), 177);
        // if (x <= 0) return 0; return callee(x - 1) + 1; deeper than the nesting bound
        Source d;
        d.If(S::Compare(compare::kLessEqual, x, S::Int(0)), [&](Assembler&) { d.Return(S::Int(0)); });
        d.Return(S::Binary(OP_ADD, callee({S::Binary(OP_SUB, x, S::Int(1))}), S::Int(1)));
        add("a recursion within the nesting bound", d.code(), EarlyCaller({S::Int(1000)}), 1000);
        add("a recursion past the nesting bound", d.code(), EarlyCaller({S::Int(1100)}), kNoValue);
    }
    {
        // if (x > 5) return 1; then a local read, a call, a store
        const auto after = [&](const std::function<void(Source&)>& rest)
        {
            Source s;
            s.If(S::Compare(compare::kGreater, x, S::Int(5)), [&](Assembler&) { s.Return(S::Int(1)); });
            rest(s);
            return s.code();
        };
        const Assembler local = after([&](Source& s) { s.Return(S::Binary(OP_ADD, S::Local(0), x)); });
        add("a local met after a test", local, EarlyCaller({S::Int(3)}), kNoValue);
        const Assembler call = after([&](Source& s) { s.Return(S::Call(ScriptIndex(kPlusOneScript), {x})); });
        add("a call met after a test", call, EarlyCaller({S::Int(3)}), 4);
        add("a call never met", call, EarlyCaller({S::Int(8)}), 1);
        const Assembler store = after([&](Source& s) { s.SetGlobal(0, x).Return(S::Global(0)); });
        add("a store met after a test", store, EarlyCaller({S::Int(3)}), 3);
        const Assembler beyond = after([&](Source& s) { s.Return(ArgumentNumbered(3)); });
        add("an argument beyond the count", beyond, EarlyCaller({S::Int(3)}), kNoValue);
        add("a test of an argument beyond the count",
            GuardClause(S::Compare(compare::kLess, ArgumentNumbered(2), S::Int(3))), EarlyCaller({S::Int(3)}),
            kNoValue);
    }
    // From no argument to sixteen: if (argument[n-1] == n) return argument0; return -1.
    for (int count = 0; count <= 16; ++count)
    {
        Source s;
        if (count == 0)
            s.Return(S::Int(7));
        else
            s.If(S::Compare(compare::kEqual, ArgumentNumbered(count - 1),
                            S::Int(static_cast<int16_t>(count))),
                 [&](Assembler&) { s.Return(ArgumentNumbered(0)); })
                .Return(S::Int(-1));
        Assembler caller;
        for (int k = count; k >= 1; --k)
            caller.PushValue(static_cast<int16_t>(k));
        caller.Call(ScriptIndex(kEarlyScript), static_cast<uint16_t>(count)).Ret(VM_TYPE_VARIABLE);
        add(std::to_string(count) + " arguments", s.code(), caller, count == 0 ? 7 : 1);
        // The same one word off a value's alignment, an int32 entry under them.
        Assembler shifted;
        shifted.PushE(5);
        for (int k = count; k >= 1; --k)
            shifted.PushValue(static_cast<int16_t>(k));
        shifted.Call(ScriptIndex(kEarlyScript), static_cast<uint16_t>(count)).Ret(VM_TYPE_VARIABLE);
        add(std::to_string(count) + " arguments one word off", s.code(), shifted, count == 0 ? 7 : 1);
    }
    return cases;
}

// The sections a profiled run opened.
int s_earlySections = 0;

// The scripts a case runs: its callee as kEarlyScript, argument0 + 1 as
// kPlusOneScript.
class EarlyEndRun
{
  public:
    explicit EarlyEndRun(const Assembler& callee)
        : scripts_({{"early", callee},
                    {"plus one", Source().Return(S::Binary(OP_ADD, ArgumentNumbered(0), S::Int(1))).code()}},
                   kLocals)
    {
    }

  private:
    BytecodeScripts scripts_;
};

TEST_F(VMFastFormsTest, ACallThatEndsEarlyEndsAlikeWithTheFastFormsOnOrOff)
{
    // Callees that end after a few tests of their arguments and constants
    // or at once (guard clauses of every comparison kind and operand order,
    // a body of one expression, an argument or a constant returned,
    // recursions' base cases), and callees whose first tests lead on to a
    // local, a call, a store, an argument past the count or a kind their
    // forms do not take: the result, the report, the branch count and the
    // window's pumps, the string arguments' references and the profiler's
    // sections are what the plain way leaves, and the caller's arguments
    // are its own again, with the arguments on a value's alignment or a
    // word off it.
    ProfilerHooks countingSections;
    countingSections.push = [](uint32_t, uint32_t) { ++s_earlySections; };
    countingSections.pop = [] {};
    for (const EarlyEndCase& each : EarlyEndCases())
    {
        SCOPED_TRACE(each.name);
        const EarlyEndRun run(each.callee);
        std::string outcomes[2];
        for (const bool profiled : {true, false})
        {
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                s_earlySections = 0;
                if (profiled) Profiler_SetHooks(countingSections);
                Profiling_SetActive(profiled);
                std::vector<ScriptValue> given = Given(ScriptValue::String("a"));
                outcomes[forms] = FastFormsOutcome(each.caller, FreshVariables(true), given) +
                                  ReferencesOf(given) + " sections " + std::to_string(s_earlySections);
                for (ScriptValue& argument : given)
                    argument.Free();
                g_ProfilingActive = false;
                VM_InstallCoreHooks();
            }
            EXPECT_EQ(outcomes[0], outcomes[1]) << (profiled ? "profiled" : "");
        }
        if (std::isnan(each.expected)) continue;
        EXPECT_NE(outcomes[1].find(" report  branches"), std::string::npos) << outcomes[1];
        EXPECT_EQ(RunCode(each.caller).real, each.expected);
        EXPECT_EQ(g_ArgumentCount, 0);
    }
}

TEST_F(VMFastFormsTest, ABreakpointInACalleesTestsRunsAlikeWithTheFastFormsOnOrOff)
{
    // A breakpoint word over each instruction of a callee that ends after a
    // test or at once: its forms are found anew without the covered
    // instruction, and the call runs as the plain way runs it, word and all.
    const Expr x = ArgumentNumbered(0);
    Source s;
    s.If(S::Compare(compare::kGreater, x, S::Int(5)), [&](Assembler&) { s.Return(S::Int(1)); });
    s.Return(S::Binary(OP_SUB, x, S::Int(1)));
    const EarlyEndRun run(s.code());
    const VMBuffer* buffer = Script_Data(kEarlyScript)->code->bytecode;
    uint8_t* const bytes = const_cast<uint8_t*>(buffer->data);
    for (int32_t at = 0; at < buffer->size;
         at += static_cast<int32_t>(VM_InstructionSize(VM_Read<uint32_t>(bytes + at))))
        for (const int16_t given : {3, 8})
        {
            SCOPED_TRACE(std::to_string(at) + " given " + std::to_string(given));
            VM_SetBreakpoint(bytes + at);
            VM_InsertBreakpoints();
            ExpectAlikeWithTheFastFormsOnOrOff(EarlyCaller({S::Int(given)}));
            VM_RemoveBreakpoints();
            VM_ClearBreakpoints();
        }
}

TEST_F(VMFastFormsTest, ARemainderEndsAlikeWhereverItsDivisorComesFromAndAnArgumentIsMissing)
{
    // x = argument0; y = argument1; then a mod, div or / of x by each kind
    // of divisor (x and y, or x and a constant, also read as one pair),
    // alone, as a call's argument pushed after another, or in a
    // condition after argument1 < argument2, the third argument given or
    // not: whole operands, fractions, int32 limits, beyond the exact
    // integers, zeros, infinities and NaN, which send the evaluation to the
    // library's or the plain way after steps that wrote entries or read
    // arguments.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double kValues[] = {
        -0.0,          7,      -7,         6,     2.5,  -7.25,       1e-11, 2147483647.0,
        -2147483648.0, 0x1p53, 0x1p53 + 2, 1e300, kInf, std::nan("")};
    const Expr x = S::Local(0), y = S::Local(1), z = ArgumentNumbered(2);
    const Expr twice = S::Binary(OP_MUL, x, S::Int(2));
    BytecodeScripts scripts({{"first", Source().Return(ArgumentNumbered(0)).code()}}, kLocals);
    for (const uint32_t opcode : {OP_MOD, OP_REM, OP_DIV})
    {
        const Expr remainder = S::Binary(opcode, S::Binary(OP_MUL, x, S::Int(1)), y);
        const auto pairTimesOne = [&](const Expr& divisor)
        { return S::Binary(OP_MUL, S::Binary(opcode, x, divisor), S::Int(1)); };
        const auto reads = [&](const Expr& value) {
            return Source()
                .SetLocal(0, ArgumentNumbered(0))
                .SetLocal(1, ArgumentNumbered(1))
                .Return(value)
                .code();
        };
        const auto joined = [&](const Expr& value)
        {
            Source s;
            s.SetLocal(0, ArgumentNumbered(0)).SetLocal(1, ArgumentNumbered(1));
            s.If(Both(S::Compare(compare::kLess, ArgumentNumbered(1), z),
                      S::Compare(compare::kLess, value, S::Int(2))),
                 [&](Assembler&) { s.Return(S::Int(1)); });
            return s.Return(S::Int(2)).code();
        };
        const std::pair<const char*, Assembler> kReaders[] = {
            {"a local", reads(remainder)},
            {"a pair", reads(S::Binary(opcode, x, S::Binary(OP_MUL, y, S::Int(1))))},
            {"an argument", reads(S::Binary(opcode, twice, ArgumentNumbered(1)))},
            // The call pushes its last argument first.
            {"a call's argument pushed second", reads(S::Call(ScriptIndex(0), {remainder, twice}))},
            {"a condition", joined(remainder)},
            {"an int32 constant", reads(S::Binary(opcode, twice, S::Big(INT32_MIN)))},
            {"a fraction constant", reads(S::Binary(opcode, twice, S::Real(2.5)))},
            {"a zero constant", reads(S::Binary(opcode, twice, S::Real(-0.0)))},
            {"an infinite constant", reads(S::Binary(opcode, twice, S::Real(kInf)))},
            {"two locals as one", reads(pairTimesOne(y))},
            {"two locals as one in a condition", joined(pairTimesOne(y))},
            {"two locals as one, a right operand",
             reads(S::Binary(OP_MUL, S::Int(-1), S::Binary(opcode, x, y)))},
            {"two locals as one, a call's argument pushed second",
             reads(S::Call(ScriptIndex(0), {pairTimesOne(y), twice}))},
            {"a local and an int32 constant as one", reads(pairTimesOne(S::Big(INT32_MIN)))},
            {"a local and a fraction constant as one", reads(pairTimesOne(S::Real(2.5)))},
            {"a local and a zero constant as one", reads(pairTimesOne(S::Real(-0.0)))},
            {"a local and a constant as one, a call's argument pushed second",
             reads(S::Call(ScriptIndex(0), {pairTimesOne(S::Real(-3)), twice}))},
        };
        for (const auto& [name, code] : kReaders)
            for (const double left : kValues)
                for (const double divisor : kValues)
                    for (const size_t given : {3, 2})
                    {
                        SCOPED_TRACE(testing::Message() << name << ": " << left << " by " << divisor << ", "
                                                        << given << " given");
                        const ScriptValue arguments[] = {ScriptValue::Real(left), ScriptValue::Real(divisor),
                                                         ScriptValue::Real(1)};
                        ExpectAlikeWithTheFastFormsOnOrOff(code, true, std::span(arguments, given));
                        if (HasFailure()) return;
                    }
    }
}

// The math built-ins with quick steps, called as a compiler calls them: on
// the script's arguments pushed, on locals the form hands over, the answer
// stored, returned, or taken by the arithmetic after the call; each
// argument in turn of every kind, the others plain reals; and at counts no
// step takes.
TEST_F(VMFastFormsTest, MathCallsEndAlikeWithTheFastFormsOnOrOffWhateverTheirArguments)
{
    int index = -1;
    if (!Function_Find("max", &index)) InitFunctions_Numbers();
    if (!Function_Find("point_distance", &index)) InitFunctions_Vectors();
    const struct
    {
        const char* name;
        size_t argc;
    } kCalls[] = {
        {"abs", 1},
        {"round", 1},
        {"floor", 1},
        {"ceil", 1},
        {"sign", 1},
        {"frac", 1},
        {"sqrt", 1},
        {"sqr", 1},
        {"exp", 1},
        {"ln", 1},
        {"log2", 1},
        {"log10", 1},
        {"degtorad", 1},
        {"radtodeg", 1},
        {"sin", 1},
        {"cos", 1},
        {"tan", 1},
        {"arctan", 1},
        {"dsin", 1},
        {"dcos", 1},
        {"dtan", 1},
        {"darctan", 1},
        {"arcsin", 1},
        {"arccos", 1},
        {"darcsin", 1},
        {"darccos", 1},
        {"power", 2},
        {"logn", 2},
        {"arctan2", 2},
        {"darctan2", 2},
        {"lengthdir_x", 2},
        {"lengthdir_y", 2},
        {"angle_difference", 2},
        {"clamp", 3},
        {"lerp", 3},
        {"min3", 3},
        {"max3", 3},
        {"min", 1},
        {"min", 2},
        {"max", 4},
        {"dot_product", 4},
        {"point_distance", 4},
        {"point_direction", 4},
        {"dot_product_normalised", 4},
        // Counts past a step's.
        {"abs", 2},
        {"power", 3},
        {"max", 5},
        {"min", 0},
    };
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    const HeldValue kKinds[] = {
        HeldValue(0.75),
        HeldValue(-0.0),
        HeldValue(kNaN),
        HeldValue(kInf),
        HeldValue(-1e300),
        HeldValue(ScriptValue::Int32(-3)),
        HeldValue(ScriptValue::Int64(7)),
        HeldValue(ScriptValue::Bool(true)),
        HeldValue("4"),
        HeldValue(ScriptValue::Undefined()),
    };
    constexpr int32_t kAnswer = 5;
    for (const auto& call : kCalls)
    {
        std::vector<Expr> pushed, locals;
        Source fromLocals;
        for (size_t k = 0; k < call.argc; ++k)
        {
            const auto slot = static_cast<int32_t>(k);
            pushed.push_back(
                Source::Argument(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str())));
            fromLocals.SetLocal(slot, pushed.back());
            locals.push_back(Source::Local(slot));
        }
        const int32_t function = LibraryIndex(call.name);
        Source returned, stored, subtracted;
        returned.Return(CallOn(function, pushed));
        stored.SetLocal(kAnswer, CallOn(function, pushed)).Return(Source::Local(kAnswer));
        subtracted.Return(Source::Binary(OP_SUB, Source::Real(2.5), CallOn(function, pushed)));
        fromLocals.Return(Source::Binary(OP_ADD, CallOn(function, locals), Source::Int(1)));
        const Assembler programs[] = {returned.code(), stored.code(), subtracted.code(), fromLocals.code()};
        if (call.argc > 0)
        {
            EXPECT_EQ(ShapesIn(programs[0], VMJoinedShape::kBuiltInCall), 1) << call.name;
            EXPECT_EQ(ShapesIn(programs[3], VMJoinedShape::kLocalsBuiltInCall), call.argc <= 3 ? 1 : 0)
                << call.name;
        }
        for (size_t odd = 0; odd < std::max<size_t>(call.argc, 1); ++odd)
            for (const HeldValue& kind : kKinds)
                for (const Assembler& program : programs)
                {
                    SCOPED_TRACE(testing::Message() << call.name << " of " << call.argc << ", argument "
                                                    << odd << " of kind " << kind.kind << ": " << kind.real);
                    std::string outcomes[2];
                    for (const bool forms : {false, true})
                    {
                        g_VM.fastForms = forms;
                        std::vector<ScriptValue> given(call.argc, ScriptValue::Real(1.25));
                        if (odd < call.argc) given[odd] = kind;
                        // The routine stays the current function after its
                        // call, for the reports made after it to name.
                        g_CurrentFunction = nullptr;
                        outcomes[forms] = FastFormsOutcome(program, FreshVariables(true), given);
                        outcomes[forms] += std::string(" in ") +
                                           (g_CurrentFunction != nullptr ? g_CurrentFunction->name : "none");
                        for (ScriptValue& value : given)
                            value.Free();
                    }
                    EXPECT_EQ(outcomes[0], outcomes[1]);
                    if (HasFailure()) return;
                }
    }
}

// What FastForms_ChangeAtPass does at the pass s_changePass.
void (*s_change)() = nullptr;
double s_changePass = -1;
// sqr's timed calls.
int s_sqrSections = 0;
uint32_t s_sqrIndex = 0;

// Makes s_change at the pass its argument names, and answers 0.
void FastForms_ChangeAtPass(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (args[0].real == s_changePass) s_change();
    result.SetReal(0);
}

TEST_F(VMFastFormsTest, AMathCallIsTimedAndFindsItsRoutineAnewAfterAChangeAlikeWithTheFastFormsOnOrOff)
{
    // A quick step is the routine's own only while the table stands and
    // nothing times the calls: profiling started mid-run times every call
    // after it, and a routine replaced mid-run answers every call after
    // it, whichever form makes the call.
    int index = -1;
    if (!Function_Find("sqr", &index)) InitFunctions_Numbers();
    s_sqrIndex = static_cast<uint32_t>(LibraryIndex("sqr"));
    const int32_t change = BuiltInIndex("test_change_at_pass", FastForms_ChangeAtPass);
    ProfilerHooks counting;
    counting.push = [](uint32_t kind, uint32_t id)
    { s_sqrSections += kind == PROFILE_BUILTIN && id == s_sqrIndex; };
    counting.pop = [] {};
    const struct
    {
        const char* name;
        void (*change)();
        double sum;
        int timed;
    } kChanges[] = {
        {"profiling on at 5", [] { Profiling_SetActive(true); }, 506, 7},
        {"sqr's routine replaced by abs's at 5", [] { Function_Replace("sqr", F_Abs); },
         30 + 5 + 6 + 7 + 8 + 9 + 10 + 11, 0},
    };
    constexpr int16_t kPasses = 12;
    s_changePass = 5;
    for (const auto& call : CallsOfBothForms(static_cast<int32_t>(s_sqrIndex)))
        for (const auto& each : kChanges)
        {
            SCOPED_TRACE(testing::Message() << call.name << ", " << each.name);
            s_change = each.change;
            const Assembler program = SumOfCalls(
                kPasses, Source::Binary(OP_ADD, Source::Call(change, {Source::Local(1)}), call.call));
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                s_sqrSections = 0;
                Profiler_SetHooks(counting);
                const UnitValue sum = RunCode(program);
                Profiling_SetActive(false);
                VM_InstallCoreHooks();
                Function_Replace("sqr", F_Sqr);
                EXPECT_EQ(sum.real, each.sum) << forms;
                EXPECT_EQ(s_sqrSections, each.timed) << forms;
            }
        }
    s_change = nullptr;
}

namespace
{

// fold(a0, ..., an-1): ((an-1 * -2 + an-2) * -2 + ...) + a0, which tells
// every argument's value and place apart; a text or an array among them
// reaches the arithmetic's handler, which reports it. One script for each
// count from 1 to kVMMostScriptCallArguments + 1, fold1 first.
std::vector<std::pair<const char*, Assembler>> FoldScripts()
{
    static const char* const kNames[] = {"fold1", "fold2", "fold3", "fold4", "fold5", "fold6", "fold7"};
    static_assert(std::size(kNames) == kVMMostScriptCallArguments + 1, "one past the most the form writes");
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    std::vector<std::pair<const char*, Assembler>> scripts;
    for (int count = 1; count <= kVMMostScriptCallArguments + 1; ++count)
    {
        Assembler fold;
        fold.PushBuiltin(Variable_BuiltIn_Find(("argument" + std::to_string(count - 1)).c_str()));
        for (int k = count - 2; k >= 0; --k)
        {
            fold.PushShort(-2).Op(OP_MUL, VM_TYPE_INT32, V);
            fold.PushBuiltin(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str()))
                .Op(OP_ADD, V, V);
        }
        scripts.emplace_back(kNames[count - 1], fold.Ret(V));
    }
    return scripts;
}

// The fold of `arguments` (the script of their count), its result
// returned, after locals 0 to 3 took 7, -3.5, a text and an array, local 5
// took -9 and global 0 took 11; local 4 is never set. The run is given 5,
// 2.25 and a text for its arguments.
constexpr int32_t kLeafText = 2, kLeafArray = 3, kLeafUnset = 4, kLeafNegative = 5;
Assembler FoldOf(const std::vector<Expr>& arguments)
{
    Source s;
    s.SetLocal(0, S::Int(7)).SetLocal(1, S::Real(-3.5)).SetLocal(kLeafText, S::Whole(S::Text(1)));
    s.SetElement(kLeafArray, S::Int(0), S::Int(2))
        .SetGlobal(0, S::Int(11))
        .SetLocal(kLeafNegative, S::Int(-9));
    s.Return(CallWith(ScriptIndex(static_cast<int>(arguments.size()) - 1), arguments));
    return s.code();
}

std::vector<ScriptValue> LeafRunArguments()
{
    return Given(ScriptValue::Real(5), ScriptValue::Real(2.25), ScriptValue::String("a"));
}

Expr Minus(const Expr& left, const Expr& right)
{
    return S::Binary(OP_SUB, left, right);
}

// The outcome of `code` given LeafRunArguments, with the fast forms off and
// then on, each run on what `fresh` makes and followed by the count of
// references its text argument is left with, expected alike; the one with
// the forms on.
std::string LeafOutcomeAlike(const Assembler& code, const std::function<CInstance*()>& fresh)
{
    std::string outcomes[2];
    for (const bool forms : {false, true})
    {
        g_VM.fastForms = forms;
        std::vector<ScriptValue> given = LeafRunArguments();
        outcomes[forms] = FastFormsOutcome(code, fresh(), given) + " references" + ReferencesOf(given);
        for (ScriptValue& argument : given)
            argument.Free();
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
    return outcomes[1];
}

// The code sections a profiled run opens, and the sections it closes.
int s_codeSectionsOpened = 0;
int s_sectionsClosed = 0;

} // namespace

TEST_F(VMFastFormsTest, AScriptCallsLeavesAreWrittenWithTheCallInOneStep)
{
    // Each argument a whole local, an argument or a number constant, or
    // the add, sub, mul, div, mod or integer quotient of a local or an
    // argument by a constant, a local or an argument; arguments of any
    // other shape, and a single value alone, keep their own forms. Every
    // call ends alike either way, its result the fold of its arguments'
    // values.
    BytecodeScripts scripts(FoldScripts(), kLocals);
    const Expr l0 = S::Local(0), l1 = S::Local(1), a0 = ArgumentNumbered(0), a1 = ArgumentNumbered(1);
    const struct
    {
        const char* name;
        std::vector<Expr> arguments;
        int forms;
        double expected;
    } kCases[] = {
        {"a local less one", {Minus(l0, S::Int(1))}, 1, 6},
        {"an argument less one", {Minus(a0, S::Int(1))}, 1, 4},
        {"a local alone", {l0}, 0, 7},
        {"an argument alone", {a1}, 0, 2.25},
        {"two locals", {l0, l1}, 1, 7 + 7},
        {"two arguments", {a1, a0}, 1, 2.25 - 10},
        {"two constants", {S::Int(3), S::Big(70000)}, 1, 3 - 140000},
        {"a local plus a constant, an argument", {S::Binary(OP_ADD, l1, S::Int(2)), a0}, 1, -1.5 - 10},
        {"a local less a local, a local", {Minus(l0, l1), l1}, 1, 10.5 + 7},
        {"an argument less a local, a constant", {Minus(a0, l0), S::Int(4)}, 1, -2 - 8},
        {"double constants added and taken off",
         {S::Binary(OP_ADD, a1, S::Real(0.25)), Minus(l1, S::Real(0.5))},
         1,
         2.5 + 8},
        {"a product and a quotient",
         {S::Binary(OP_MUL, l0, S::Int(3)), S::Binary(OP_DIV, a0, S::Int(4))},
         1,
         21 - 2.5},
        {"a quotient by zero", {S::Binary(OP_DIV, l0, S::Int(0)), l1}, 1, HUGE_VAL},
        // Divided, not multiplied by the divisor's inverse, which rounds
        // otherwise.
        {"quotients that round",
         {S::Binary(OP_DIV, l0, S::Int(3)), S::Binary(OP_DIV, a0, l0)},
         1,
         5.0 / 7 * -2 + 7.0 / 3},
        {"a negative zero", {S::Binary(OP_MUL, l1, S::Int(0))}, 1, -0.0},
        {"an argument less an argument, a local by an argument",
         {Minus(a0, a1), S::Binary(OP_MUL, l0, a1)},
         1,
         15.75 * -2 + 2.75},
        {"an argument by a local plus an argument",
         {S::Binary(OP_DIV, a1, l0), S::Binary(OP_ADD, l1, a0)},
         1,
         1.5 * -2 + 2.25 / 7},
        {"a remainder by a constant", {S::Binary(OP_MOD, l0, S::Int(4)), l0}, 1, 3 - 14},
        {"a remainder by an argument, divisor's shape", {a0, S::Binary(OP_MOD, l0, a0)}, 1, 5 - 4},
        {"a negative remainder", {S::Binary(OP_MOD, S::Local(kLeafNegative), S::Int(4))}, 1, -1},
        {"a remainder of zero keeps a negative sign",
         {S::Binary(OP_MOD, S::Local(kLeafNegative), S::Int(-9))},
         1,
         -0.0},
        {"integer quotients",
         {S::Binary(OP_REM, l0, S::Int(2)), S::Binary(OP_REM, S::Local(kLeafNegative), a0)},
         1,
         -1 * -2 + 3},
        {"tak's shape", {Minus(a0, S::Int(1)), a1, l0}, 1, 4 - 4.5 + 28},
        {"six arguments",
         {l0, a0, S::Int(2), Minus(l1, S::Int(1)), S::Binary(OP_ADD, a1, S::Int(1)), Minus(l0, l1)},
         1,
         7 - 10 + 8 + 36 + 52 - 336},
        {"seven arguments, past the most",
         {l0, a0, S::Int(2), Minus(l1, S::Int(1)), S::Binary(OP_ADD, a1, S::Int(1)), Minus(l0, l1), l0},
         0,
         7 - 10 + 8 + 36 + 52 - 336 + 448},
        {"a global less one, which is no leaf", {Minus(S::Global(0), S::Int(1)), l0}, 0, 10 - 14},
        {"a double constant alone, which is no leaf", {S::Real(0.5), l0}, 0, 0.5 - 14},
        {"an expression, which is no leaf", {Minus(Minus(l0, S::Int(1)), S::Int(1)), l0}, 0, 5 - 14},
    };
    for (const auto& test : kCases)
    {
        SCOPED_TRACE(test.name);
        const Assembler code = FoldOf(test.arguments);
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLeavesScriptCall), test.forms);
        const std::string outcome = LeafOutcomeAlike(code, [this] { return FreshVariables(true); });
        EXPECT_EQ(outcome.substr(0, outcome.find(" branches")),
                  "0 " + std::to_string(std::bit_cast<int64_t>(test.expected)) + " report ");
    }
}

TEST_F(VMFastFormsTest, AScriptCallsLeafThatIsNoRealSendsItsPushesThePlainWay)
{
    // A text, an array, an unset local or an argument the run was not given,
    // alone or in arithmetic, at each of three arguments' places: the form
    // writes nothing, and its pushes and the call go the plain way, which
    // reports or hands the value on as it does with the forms off.
    BytecodeScripts scripts(FoldScripts(), kLocals);
    const Expr reals[] = {Minus(ArgumentNumbered(0), S::Int(1)), S::Local(1), S::Int(3)};
    const struct
    {
        const char* name;
        Expr value;
    } kOthers[] = {
        {"a text", S::Local(kLeafText)},
        {"a text less one", Minus(S::Local(kLeafText), S::Int(1))},
        {"an array", S::Local(kLeafArray)},
        {"an unset local", S::Local(kLeafUnset)},
        {"a real less an unset local", Minus(S::Local(0), S::Local(kLeafUnset))},
        {"a text argument", ArgumentNumbered(2)},
        {"an argument not given", ArgumentNumbered(5)},
        {"an argument not given less one", Minus(ArgumentNumbered(5), S::Int(1))},
        {"a real less an argument not given", Minus(S::Local(0), ArgumentNumbered(5))},
        {"a real less a text argument", Minus(S::Local(0), ArgumentNumbered(2))},
    };
    for (const auto& other : kOthers)
        for (size_t at = 0; at < std::size(reals); ++at)
        {
            SCOPED_TRACE(testing::Message() << other.name << " at " << at);
            std::vector<Expr> arguments(std::begin(reals), std::end(reals));
            arguments[at] = other.value;
            const Assembler code = FoldOf(arguments);
            EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLeavesScriptCall), 1);
            LeafOutcomeAlike(code, [this] { return FreshVariables(true); });
        }
}

TEST_F(VMFastFormsTest, AScriptCallsRemaindersAndQuotientsEndAlikeWhateverTheirOperands)
{
    // fold2(1, x op argument1) and fold2(1, x op k), x argument0 or a
    // local that copied it, op a mod or an integer quotient, k a constant
    // divisor, for every pair of whole, negative, fractional, zero, huge,
    // infinite and NaN arguments: the form takes the whole remainders and
    // quotients the fast paths work out, and leaves the others, a zero
    // divisor's report, a quotient by -1 (the lowest int64's overflows)
    // and the library's fmod, to the plain way, which ends alike.
    BytecodeScripts scripts(FoldScripts(), kLocals);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double kValues[] = {7,  -7,    6,      -0.0,        0,       2.5,   -7.25, 1,
                              -1, 1e-11, 0x1p53, -0x1p53 - 2, -0x1p63, 1e300, kInf,  std::nan("")};
    const Expr a0 = ArgumentNumbered(0), a1 = ArgumentNumbered(1), copy = S::Local(0);
    for (const uint32_t opcode : {OP_MOD, OP_REM})
        for (const bool fromLocal : {false, true})
            for (const Expr& divisor : {a1, S::Int(3), S::Int(-2), S::Int(0), S::Int(-1)})
            {
                Source s;
                if (fromLocal) s.SetLocal(0, a0);
                s.Return(
                    CallWith(ScriptIndex(1), {S::Binary(opcode, fromLocal ? copy : a0, divisor), S::Int(1)}));
                const Assembler code = s.code();
                EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLeavesScriptCall), 1);
                for (const double left : kValues)
                    for (const double right : kValues)
                    {
                        SCOPED_TRACE(testing::Message() << (opcode == OP_MOD ? "mod " : "div ")
                                                        << (fromLocal ? "a local's " : "") << left << " by "
                                                        << right << " as argument1");
                        const ScriptValue arguments[] = {ScriptValue::Real(left), ScriptValue::Real(right)};
                        ExpectAlikeWithTheFastFormsOnOrOff(code, true, arguments);
                        if (HasFailure()) return;
                    }
            }
}

TEST_F(VMFastFormsTest, AJumpThatLandsAmongAScriptCallsPushesTakesTheFormsFoundThere)
{
    // if (k == 0) push local 0 less one; else push local 1 and jump in
    // after that push: both ways then push argument 0 less one and local 0
    // and call fold3. The form starts at the first push; the jump lands on
    // the second, whose own forms and the call's take the rest, as no form
    // starts there for the call's three arguments.
    BytecodeScripts scripts(FoldScripts(), kLocals);
    constexpr uint32_t V = VM_TYPE_VARIABLE;
    constexpr int32_t k = 5;
    for (const int16_t branch : {0, 1})
    {
        SCOPED_TRACE(branch);
        Source s;
        s.SetLocal(0, S::Int(7)).SetLocal(1, S::Real(-3.5)).SetLocal(k, S::Int(branch));
        Assembler code = s.code();
        code.PushLocal(kUserVariableBase + k).PushShort(0).Set(compare::kEqual, VM_TYPE_INT32, V).Bf("other");
        code.PushLocal(kUserVariableBase).PushShort(1).Op(OP_SUB, VM_TYPE_INT32, V).Label("inside");
        code.PushBuiltin(Argument0()).PushShort(1).Op(OP_SUB, VM_TYPE_INT32, V);
        code.PushLocal(kUserVariableBase).Call(ScriptIndex(2), 3).Ret(V).Label("other");
        code.PushLocal(kUserVariableBase + 1).B("inside");
        EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLeavesScriptCall), 1);
        const std::string outcome = LeafOutcomeAlike(code, [this] { return FreshVariables(true); });
        const double expected = branch == 0 ? 7 - 8 + 24 : 7 - 8 - 14;
        EXPECT_EQ(outcome.substr(0, outcome.find(" report")),
                  "0 " + std::to_string(std::bit_cast<int64_t>(expected)));
    }
}

TEST_F(VMFastFormsTest, AScriptCallsLeavesMeetTheNestingBoundAsThePlainWayDoes)
{
    // down(n, t): n < 1 ? t : down(n - 1, t + 1), run from every depth
    // near the nesting bound, traced or not, with profiling or without:
    // the form's call stops at the bound, or opens the traced and profiled
    // levels, as the call instruction does.
    ProfilerHooks counting;
    counting.push = [](uint32_t kind, uint32_t) { s_codeSectionsOpened += kind == PROFILE_CODE; };
    counting.pop = [] { ++s_sectionsClosed; };
    Source down;
    const Expr n = ArgumentNumbered(0), t = ArgumentNumbered(1);
    down.If(S::Compare(compare::kLess, n, S::Int(1)), [&](Assembler&) { down.Return(t); });
    down.Return(S::Call(ScriptIndex(0), {Minus(n, S::Int(1)), S::Binary(OP_ADD, t, S::Int(1))}));
    EXPECT_EQ(ShapesIn(down.code(), VMJoinedShape::kLeavesScriptCall), 1);
    BytecodeScripts scripts({{"down", down.code()}}, kLocals);
    for (const int16_t depth : {int16_t{5}, int16_t{kVMMaxNesting - 3}, int16_t{kVMMaxNesting - 2},
                                int16_t{kVMMaxNesting - 1}, int16_t{kVMMaxNesting}})
        for (const bool traced : {false, true})
            for (const bool profiled : {false, true})
            {
                SCOPED_TRACE(testing::Message()
                             << depth << (traced ? " traced" : "") << (profiled ? " profiled" : ""));
                Source s;
                s.Return(S::Call(ScriptIndex(0), {S::Int(depth), S::Int(0)}));
                std::string logs[2];
                std::string outcomes[2];
                for (const bool forms : {false, true})
                {
                    g_VM.fastForms = forms;
                    ConsoleCapture log(g_RunnerLog);
                    g_RunnerOptions.trace = traced;
                    s_codeSectionsOpened = 0;
                    s_sectionsClosed = 0;
                    Profiler_SetHooks(counting);
                    Profiling_SetActive(profiled);
                    outcomes[forms] = FastFormsOutcome(s.code(), FreshVariables(true)) + " sections " +
                                      std::to_string(s_codeSectionsOpened) + "/" +
                                      std::to_string(s_sectionsClosed);
                    Profiling_SetActive(false);
                    VM_InstallCoreHooks();
                    g_RunnerOptions.trace = false;
                    logs[forms] = log.text;
                    EXPECT_EQ(g_VM.nesting, 0);
                }
                EXPECT_EQ(outcomes[0], outcomes[1]);
                EXPECT_EQ(logs[0], logs[1]);
                EXPECT_EQ(logs[1].find("Stack overflow...") != std::string::npos, depth >= kVMMaxNesting - 1);
            }
}

TEST_F(VMFastFormsTest, AScriptCallsLeavesAtTheBlocksBoundGoThePlainWay)
{
    // A call of two leaves at every pass of a loop that takes the block to
    // its bound: the form wants the room of its pushes and of the level,
    // and the plain way overflows where it would.
    Source callee;
    callee.SetGlobal(0, S::Binary(OP_ADD, S::Global(0), ArgumentNumbered(1))).Return(S::Int(0));
    BytecodeScripts scripts({{"count", callee.code()}}, kLocals);
    constexpr int32_t k = 1, x = 3;
    const Assembler code = RunawayAround(
        [](Source& s) {
            s.Discard(S::Call(ScriptIndex(0), {Minus(S::Local(k), S::Int(1)), S::Local(x)}));
        });
    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kLeavesScriptCall), 1);
    ConsoleCapture log(g_RunnerLog);
    ExpectAlikeWithTheFastFormsOnOrOff(code);
    EXPECT_NE(log.text.find("Stack overflow..."), std::string::npos);
}

namespace
{

// A variable a truth is stored into: `store` writes a value into it,
// `read` pushes it back as a whole value, and `holder` (where given) makes
// it hold an array first. `next` is what a comparison or a join before its
// store takes of that store: nothing where the store is a form of its own.
struct TruthVariable
{
    const char* name;
    std::function<void(Source&, const Expr&)> store;
    Expr read;
    std::function<void(Source&)> holder;
    VMJoinedNext next;
    bool indexed;
};

// The forms that work out a bool (a comparison or a join of two) and take
// the store after them as `next`.
int TruthsTakingTheirStore(const Assembler& code, VMJoinedNext next)
{
    int count = 0;
    for (const VMJoinedStep& step : FormsOf(code))
        count += (step.shape == VMJoinedShape::kCompare || step.shape == VMJoinedShape::kLogic) &&
                 step.takesNext == next;
    return count;
}

// What a run that returns a value of `kind` with the payload `real` and
// reports nothing begins its outcome with.
std::string OutcomeOf(ValueKind kind, double real)
{
    return std::to_string(kind) + " " + std::to_string(std::bit_cast<int64_t>(real)) + " report  branches";
}

} // namespace

TEST_F(VMFastFormsTest, AComparisonsTruthStoredInAnyVariableEndsAlikeWithTheFastFormsOnOrOff)
{
    // var v = 7; var i = index; var j = 1; var n = 0; (the variable made to
    // hold a text or an array;) x = truth(5);   // holds
    // if (x) n += 1; n = n + x;
    // x = truth(9);                               // does not hold
    // if (!x) n += 10; if (x == 0) n += 100;
    // return n (112), or x itself (a bool 0).
    // Each truth is stored into every kind of variable, by the truth's own
    // form taking the store or by the store's form, or copied there from a
    // local that holds it; an element by an index out of range reports.
    constexpr int32_t a = 0, t = 1, i = 2, j = 3, n = 4, x = 5, v = 6;
    const Expr text = S::Whole(S::Text(1));
    const auto wholeHolder = [](int16_t target)
    { return [target](Source& s) { SetElementOf(s, target, S::Int(0), S::Int(5)); }; };
    const TruthVariable variables[] = {
        {"a local", [](Source& s, const Expr& value) { s.SetLocal(x, value); }, S::Local(x),
         [](Source& s) { s.SetElement(x, S::Int(0), S::Int(5)); }, VMJoinedNext::kLocalStore, false},
        {"a global", [](Source& s, const Expr& value) { s.SetGlobal(0, value); }, S::Global(0),
         wholeHolder(kTargetGlobal), VMJoinedNext::kNothing, false},
        {"self's", [](Source& s, const Expr& value) { s.SetInstance(kTargetSelf, 0, value); },
         S::Instance(kTargetSelf, 0), wholeHolder(kTargetSelf), VMJoinedNext::kNothing, false},
        {"other's", [](Source& s, const Expr& value) { s.SetInstance(kTargetOther, 0, value); },
         S::Instance(kTargetOther, 0), wholeHolder(kTargetOther), VMJoinedNext::kNothing, false},
        {"an element of a local", [](Source& s, const Expr& value) { s.SetElement(a, S::Local(i), value); },
         S::Element(a, S::Local(i)), nullptr, VMJoinedNext::kElementStore, true},
        {"an element by a constant", [](Source& s, const Expr& value) { s.SetElement(a, S::Int(2), value); },
         S::Element(a, S::Int(2)), nullptr, VMJoinedNext::kElementStore, false},
        {"an element of a global",
         [](Source& s, const Expr& value) { SetElementOf(s, kTargetGlobal, S::Local(i), value); },
         ElementOf(kTargetGlobal, S::Local(i)), nullptr, VMJoinedNext::kNothing, true},
        {"an element of self's",
         [](Source& s, const Expr& value) { SetElementOf(s, kTargetSelf, S::Local(i), value); },
         ElementOf(kTargetSelf, S::Local(i)), nullptr, VMJoinedNext::kNothing, true},
        {"a cell of a local",
         [](Source& s, const Expr& value) { s.SetElement(a, S::Local(i), value, S::Local(j)); },
         S::Element(a, S::Local(i), S::Local(j)), nullptr, VMJoinedNext::kCellStore, true},
    };
    const struct
    {
        const char* name;
        std::function<Expr(int16_t)> truth; // holds when 7 is above the bound
        bool joined;                        // a comparison or a join works it out
        bool copied = false;                // a local holding it is pushed and stored
    } truths[] = {
        {"a comparison",
         [](int16_t bound) { return S::Compare(compare::kGreater, S::Local(v), S::Int(bound)); }, true},
        {"a comparison's not",
         [](int16_t bound)
         { return S::Unary(OP_NOT, S::Compare(compare::kLessEqual, S::Local(v), S::Int(bound))); },
         false},
        {"two comparisons joined",
         [](int16_t bound)
         {
             return Both(S::Compare(compare::kGreater, S::Local(v), S::Int(bound)),
                         S::Compare(compare::kLess, S::Local(v), S::Real(20.5)));
         },
         true},
        {"a stored truth copied",
         [](int16_t bound) -> Expr
         {
             const Expr compare = S::Compare(compare::kGreater, S::Local(v), S::Int(bound));
             return [compare](Assembler& code)
             {
                 code.PopV(compare(code), kTargetLocal, kUserVariableBase + t);
                 return S::Local(t)(code);
             };
         },
         false, true},
    };
    const struct
    {
        const char* name;
        Expr index;
        bool inRange;
    } indices[] = {
        {"index 2", S::Int(2), true}, {"index -1", S::Int(-1), false}, {"index 40000", S::Big(40000), false}};
    enum class Before
    {
        kNothing,
        kText,
        kArray,
    };
    for (const TruthVariable& variable : variables)
        for (const auto& truth : truths)
            for (const auto& index : indices)
                for (const Before before : {Before::kNothing, Before::kText, Before::kArray})
                    for (const bool returnsCount : {true, false})
                    {
                        if (before == Before::kArray && !variable.holder) continue;
                        SCOPED_TRACE(std::string(variable.name) + " <- " + truth.name + ", " + index.name +
                                     ", before " + std::to_string(static_cast<int>(before)) +
                                     (returnsCount ? ", the count" : ", the truth"));
                        Source s;
                        s.SetLocal(v, S::Int(7)).SetLocal(i, index.index).SetLocal(j, S::Int(1));
                        s.SetLocal(n, S::Int(0));
                        if (before == Before::kText) variable.store(s, text);
                        if (before == Before::kArray) variable.holder(s);
                        const auto add = [&](int16_t step)
                        { return [&s, step](Assembler&) { s.AddToLocal(n, S::Int(step)); }; };
                        variable.store(s, truth.truth(5));
                        s.If(S::Truth(variable.read), add(1));
                        s.SetLocal(n, S::Binary(OP_ADD, S::Local(n), variable.read));
                        variable.store(s, truth.truth(9));
                        s.If(S::Unary(OP_NOT, S::Truth(variable.read)), add(10));
                        s.If(S::Compare(compare::kEqual, variable.read, S::Int(0)), add(100));
                        s.Return(returnsCount ? S::Local(n) : variable.read);
                        const std::string outcome = ExpectAlikeWithTheFastFormsOnOrOff(s.code());
                        if (index.inRange || !variable.indexed)
                        {
                            const std::string expected = returnsCount ? OutcomeOf(VALUE_KIND_REAL, 112)
                                                                      : OutcomeOf(VALUE_KIND_BOOL, 0);
                            EXPECT_EQ(outcome.rfind(expected, 0), 0u) << outcome;
                        }
                        else
                        {
                            EXPECT_EQ(outcome.find("report  branches"), std::string::npos) << outcome;
                        }
                        if (variable.next != VMJoinedNext::kNothing)
                        {
                            // A copied truth's comparison takes the store into its own local.
                            const bool takes =
                                truth.joined || (truth.copied && variable.next == VMJoinedNext::kLocalStore);
                            EXPECT_EQ(TruthsTakingTheirStore(s.code(), variable.next), takes ? 2 : 0);
                        }
                        else if (!variable.indexed)
                        {
                            EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kInstanceStore),
                                      before == Before::kText ? 3 : 2);
                        }
                    }
}

// Negations as a compiler writes them, in a script called with the value
// to negate: var x = argument0, then `x`'s negation (or the argument's, an
// element's, a global's) stored into a local, an element, a cell, a
// global or self's variable, or returned, from slots r = 1, i = 2, j = 3,
// a = 4 and g = 5. Each program's form and what it takes of the store
// after it, where it is one of the negation forms.
struct NegationProgram
{
    const char* name;
    std::function<void(Source&)> write;
    VMJoinedShape shape = VMJoinedShape::kNone;
    VMJoinedNext takes = VMJoinedNext::kNothing;
};

std::vector<NegationProgram> NegationPrograms()
{
    constexpr int32_t x = 0, r = 1, i = 2, j = 3, a = 4, g = 5;
    const auto minus = [](Expr value) { return S::Unary(OP_NEG, std::move(value)); };
    const Expr argument = ArgumentNumbered(0);
    return {
        {"a local into a local", [=](Source& s) { s.SetLocal(r, minus(S::Local(x))).Return(S::Local(r)); },
         VMJoinedShape::kNegatedLocal, VMJoinedNext::kLocalStore},
        {"a local into itself", [=](Source& s) { s.SetLocal(x, minus(S::Local(x))).Return(S::Local(x)); },
         VMJoinedShape::kNegatedLocal, VMJoinedNext::kLocalStore},
        {"a local returned", [=](Source& s) { s.Return(minus(S::Local(x))); }, VMJoinedShape::kNegatedLocal,
         VMJoinedNext::kReturn},
        {"a local negated twice",
         [=](Source& s) { s.SetLocal(r, minus(minus(S::Local(x)))).Return(S::Local(r)); },
         VMJoinedShape::kNegatedLocal},
        {"a local into an element",
         [=](Source& s)
         {
             s.SetLocal(i, S::Int(2))
                 .SetElement(a, S::Local(i), minus(S::Local(x)))
                 .Return(S::Element(a, S::Local(i)));
         },
         VMJoinedShape::kNegatedLocal, VMJoinedNext::kElementStore},
        {"a local into a cell",
         [=](Source& s)
         {
             s.SetLocal(i, S::Int(1)).SetLocal(j, S::Int(2));
             s.SetElement(g, S::Local(i), minus(S::Local(x)), S::Local(j));
             s.Return(S::Element(g, S::Local(i), S::Local(j)));
         },
         VMJoinedShape::kNegatedLocal, VMJoinedNext::kCellStore},
        {"a local into a global", [=](Source& s) { s.SetGlobal(0, minus(S::Local(x))).Return(S::Global(0)); },
         VMJoinedShape::kNegatedLocal},
        {"a local into self's variable",
         [=](Source& s)
         { s.SetInstance(kTargetSelf, 0, minus(S::Local(x))).Return(S::Instance(kTargetSelf, 0)); },
         VMJoinedShape::kNegatedLocal},
        {"an argument into a local", [=](Source& s) { s.SetLocal(r, minus(argument)).Return(S::Local(r)); },
         VMJoinedShape::kNegation, VMJoinedNext::kLocalStore},
        {"an argument returned", [=](Source& s) { s.Return(minus(argument)); }, VMJoinedShape::kNegation,
         VMJoinedNext::kReturn},
        {"an element into a local",
         [=](Source& s)
         {
             s.SetLocal(i, S::Int(0)).SetElement(a, S::Local(i), S::Local(x));
             s.SetLocal(r, minus(S::Element(a, S::Local(i)))).Return(S::Local(r));
         },
         VMJoinedShape::kNegation, VMJoinedNext::kLocalStore},
        {"an element into an element",
         [=](Source& s)
         {
             s.SetLocal(i, S::Int(0)).SetElement(a, S::Local(i), S::Local(x));
             s.SetElement(a, S::Int(1), minus(S::Element(a, S::Local(i))));
             s.Return(S::Element(a, S::Int(1)));
         },
         VMJoinedShape::kNegation, VMJoinedNext::kElementStore},
        {"a global into a local",
         [=](Source& s) { s.SetGlobal(1, S::Local(x)).SetLocal(r, minus(S::Global(1))).Return(S::Local(r)); },
         VMJoinedShape::kNegation, VMJoinedNext::kLocalStore},
        {"a double constant",
         [=](Source& s) { s.Return(S::Binary(OP_ADD, S::Local(x), minus(S::Real(2.5)))); },
         VMJoinedShape::kNegation},
        {"the lowest int32 constant",
         [=](Source& s) { s.Return(S::Binary(OP_ADD, S::Local(x), minus(S::Big(INT32_MIN)))); },
         VMJoinedShape::kNegation},
        {"a truth",
         [=](Source& s) { s.SetLocal(r, S::Whole(minus(S::Truth(S::Local(x))))).Return(S::Local(r)); },
         VMJoinedShape::kNegation},
        // Entered at the neg by a jump (its push one of another value), then
        // twice through the local's push before it.
        {"a neg a jump lands on",
         [=](Source& s)
         {
             Assembler& code = s.code();
             s.SetLocal(j, S::Int(0)).SetLocal(i, S::Int(0));
             code.PushShort(7).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE).B("neg").Label("top");
             code.PushLocal(kUserVariableBase + x).Label("neg").Unary(OP_NEG, VM_TYPE_VARIABLE);
             code.PopV(VM_TYPE_VARIABLE, kTargetLocal, kUserVariableBase + r);
             s.SetLocal(j, S::Binary(OP_SUB, S::Local(j), S::Local(r))).AddToLocal(i, S::Int(1));
             s.If(S::Compare(compare::kLess, S::Local(i), S::Int(3)), [&](Assembler&) { code.B("top"); });
             s.Return(S::Local(j));
         }},
    };
}

Assembler NegationScript(const NegationProgram& program)
{
    Source s;
    s.SetLocal(0, ArgumentNumbered(0));
    program.write(s);
    return s.code();
}

// The position of the first negation form of `code`, or none.
const VMJoinedStep* FirstNegationIn(const std::vector<VMJoinedStep>& steps)
{
    for (const VMJoinedStep& step : steps)
        if (step.shape == VMJoinedShape::kNegation || step.shape == VMJoinedShape::kNegatedLocal)
            return &step;
    return nullptr;
}

TEST_F(VMFastFormsTest, ANegationIsOneFormThatTakesTheStoreAfterIt)
{
    for (const NegationProgram& program : NegationPrograms())
    {
        if (program.shape == VMJoinedShape::kNone) continue;
        SCOPED_TRACE(program.name);
        const std::vector<VMJoinedStep> steps = FormsOf(NegationScript(program));
        const VMJoinedStep* negation = FirstNegationIn(steps);
        ASSERT_NE(negation, nullptr);
        EXPECT_EQ(negation->shape, program.shape);
        EXPECT_EQ(negation->takesNext, program.takes);
    }
    // A string's neg, which only the handler reports, and neg in the object
    // model's mode start none.
    Assembler text;
    text.PushS(1).Unary(OP_NEG, VM_TYPE_STRING).Popz(VM_TYPE_STRING);
    Assembler objectModel;
    objectModel.PushLocal(kFirst).Unary(OP_NEG, VM_TYPE_VARIABLE, 1).Ret(VM_TYPE_VARIABLE);
    EXPECT_EQ(FirstNegationIn(FormsOf(text)), nullptr);
    EXPECT_EQ(FirstNegationIn(FormsOf(objectModel)), nullptr);
}

TEST_F(VMFastFormsTest, ANegationEndsAlikeWithTheFastFormsOnOrOffWhateverItNegates)
{
    // The sign of 0 and of a NaN flipped as well; a real whose kind word
    // holds a mark and that has flags keeps both; every other kind goes
    // the handler's way, which negates some and reports the others (a
    // string's neg).
    ScriptValue flagged = ScriptValue::Real(2.5);
    flagged.flags = VALUE_FLAGS_NEW_VARIABLE;
    flagged.kind |= 1u << 30;
    const struct
    {
        const char* name;
        UnitValue value;
    } kValues[] = {
        {"a whole real", ScriptValue::Real(3)},
        {"a negative fraction", ScriptValue::Real(-2.5)},
        {"zero", ScriptValue::Real(0)},
        {"minus zero", ScriptValue::Real(-0.0)},
        {"not a number", ScriptValue::Real(std::numeric_limits<double>::quiet_NaN())},
        {"a flagged real", flagged},
        {"a bool", ScriptValue::Bool(true)},
        {"an int32", ScriptValue::Int32(INT32_MIN)},
        {"an int64", ScriptValue::Int64(5)},
        {"undefined", ScriptValue::Undefined()},
    };
    for (const NegationProgram& program : NegationPrograms())
    {
        BytecodeScripts scripts({{program.name, NegationScript(program)}}, kLocals);
        Assembler code;
        code.PushBuiltin(Argument0()).Call(ScriptIndex(0), 1).Ret(VM_TYPE_VARIABLE);
        for (const auto& kase : kValues)
        {
            SCOPED_TRACE(testing::Message() << program.name << " of " << kase.name);
            const ScriptValue& value = kase.value;
            ExpectAlikeWithTheFastFormsOnOrOff(code, true, std::span(&value, 1));
            if (HasFailure()) return;
        }
        // A text the code pushes itself, whose neg the handler reports (a
        // run that a report ends keeps the arguments handed to it).
        Assembler text;
        text.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(ScriptIndex(0), 1).Ret(VM_TYPE_VARIABLE);
        SCOPED_TRACE(testing::Message() << program.name << " of a string");
        ExpectAlikeWithTheFastFormsOnOrOff(text);
        if (HasFailure()) return;
    }
}

TEST_F(VMFastFormsTest, ATruthPoppedAsAnotherTypeGoesThePlainWay)
{
    // var v = 7; var i = 2; var j = 1; x = (v > 5) or (v > 5 && v < 20.5),
    // its pop naming a whole value or an int32 where a bool lies; return x.
    // The truth's form must leave such a store to the handler (which
    // reports a whole value missing), never store the bool into the local,
    // the element or the cell itself.
    constexpr int32_t a = 0, i = 2, j = 3, x = 5, v = 6;
    const struct
    {
        const char* name;
        std::function<void(Source&, const Expr&)> store;
        Expr read;
    } stores[] = {
        {"a local", [](Source& s, const Expr& value) { s.SetLocal(x, value); }, S::Local(x)},
        {"an element of a local", [](Source& s, const Expr& value) { s.SetElement(a, S::Local(i), value); },
         S::Element(a, S::Local(i))},
        {"an element by a constant", [](Source& s, const Expr& value) { s.SetElement(a, S::Int(2), value); },
         S::Element(a, S::Int(2))},
        {"a cell of a local",
         [](Source& s, const Expr& value) { s.SetElement(a, S::Local(i), value, S::Local(j)); },
         S::Element(a, S::Local(i), S::Local(j))},
    };
    const Expr compared = S::Compare(compare::kGreater, S::Local(v), S::Int(5));
    const struct
    {
        const char* name;
        Expr truth;
    } truths[] = {
        {"a comparison", compared},
        {"two comparisons joined", Both(compared, S::Compare(compare::kLess, S::Local(v), S::Real(20.5)))},
    };
    for (const auto& store : stores)
        for (const auto& truth : truths)
            for (const uint32_t named : {uint32_t{VM_TYPE_VARIABLE}, uint32_t{VM_TYPE_INT32}})
            {
                SCOPED_TRACE(std::string(store.name) + " <- " + truth.name + " as type " +
                             std::to_string(named));
                Source s;
                s.SetLocal(v, S::Int(7)).SetLocal(i, S::Int(2)).SetLocal(j, S::Int(1));
                const Expr truthNamedAs = [&truth, named](Assembler& code)
                {
                    truth.truth(code);
                    return named;
                };
                store.store(s, truthNamedAs);
                s.Return(store.read);
                const std::string outcome = ExpectAlikeWithTheFastFormsOnOrOff(s.code());
                // An int32 pop takes the bool's four bytes as its own.
                if (named == VM_TYPE_VARIABLE)
                {
                    EXPECT_EQ(outcome.find("report  branches"), std::string::npos) << outcome;
                }
            }
}

// Stored truths (whole values of the bool kind holding 1 or 0) taken as
// numbers by every arithmetic and comparison, beside every kind of operand
// on either side: read from a local, an element or an argument, the other
// operand a real local, an int32 or double constant, a double entry,
// another truth, a whole real constant, a built-in's answer, a string or
// undefined. The result of arithmetic is stored and read back, and takes
// the kind of its left operand when that is whole, else the right one's; a
// string or undefined ends in the handler's report. All ends alike with
// the fast forms on or off, branches and the result's kind word too.
TEST_F(VMFastFormsTest, StoredTruthsTakenAsNumbersEndAsTheHandlersEndThem)
{
    constexpr int32_t truthLocal = 0, otherTruth = 1, elements = 2, real = 3, result = 4;
    constexpr uint32_t kNoWhole = 0xFFFFFFFFu;
    struct Operand
    {
        const char* name;
        Expr value;
        uint32_t kind; // a whole operand's kind; kNoWhole for an entry
        bool number;   // one arithmetic takes
    };
    const Operand truths[] = {
        {"a local's truth", S::Local(truthLocal), VALUE_KIND_BOOL, true},
        {"an element's truth", S::Element(elements, S::Int(1)), VALUE_KIND_BOOL, true},
        {"an argument's truth", ArgumentNumbered(0), VALUE_KIND_BOOL, true},
    };
    const Operand others[] = {
        {"a real local", S::Local(real), VALUE_KIND_REAL, true},
        {"an int32 constant", S::Int(3), kNoWhole, true},
        {"a double constant", S::Real(2.5), kNoWhole, true},
        {"a double entry", S::Binary(OP_ADD, S::Real(0.5), S::Real(1.0)), kNoWhole, true},
        {"another truth", S::Local(otherTruth), VALUE_KIND_BOOL, true},
        {"a whole real constant", S::Whole(S::Int(-2)), VALUE_KIND_REAL, true},
        {"a built-in's answer",
         S::Call(BuiltInIndex("test_subtract", FastForms_Difference), {S::Local(real), S::Local(otherTruth)}),
         VALUE_KIND_REAL, true},
        {"a string", S::Whole(S::Text(1)), VALUE_KIND_STRING, false},
        {"undefined", ArgumentNumbered(1), VALUE_KIND_UNDEFINED, false},
    };
    const uint32_t opcodes[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_REM};
    // The kind of a stored result read back.
    const auto kindOf = [](const std::string& outcome) { return outcome.substr(0, outcome.find(' ')); };
    for (const Operand& truth : truths)
        for (const Operand& other : others)
            for (const bool truthOnLeft : {true, false})
            {
                const Operand& left = truthOnLeft ? truth : other;
                const Operand& right = truthOnLeft ? other : truth;
                const auto run = [&](Source& s)
                {
                    const std::vector<ScriptValue> given = {ScriptValue::Bool(true),
                                                            ScriptValue::Undefined()};
                    return ExpectAlikeWithTheFastFormsOnOrOff(s.code(), true, given);
                };
                const auto start = [&]
                {
                    Source s;
                    s.SetLocal(truthLocal, S::Compare(compare::kGreater, S::Int(5), S::Int(2)))
                        .SetLocal(otherTruth, S::Compare(compare::kLess, S::Int(5), S::Int(2)))
                        .SetLocal(real, S::Real(4.0))
                        .SetElement(elements, S::Int(1), S::Compare(compare::kEqual, S::Int(2), S::Int(2)));
                    return s;
                };
                for (const uint32_t opcode : opcodes)
                {
                    SCOPED_TRACE(std::string(left.name) + " op " + std::to_string(opcode) + " " + right.name);
                    Source s = start();
                    s.SetLocal(result, S::Binary(opcode, left.value, right.value)).Return(S::Local(result));
                    const std::string stored = run(s);
                    // A string or undefined ends as the handler ends it,
                    // which the runs both ways compare.
                    if (left.number && right.number)
                    {
                        EXPECT_EQ(kindOf(stored),
                                  std::to_string(left.kind != kNoWhole ? left.kind : right.kind))
                            << stored;
                    }
                    Source pushed = start();
                    pushed.Return(S::Binary(opcode, left.value, right.value));
                    run(pushed);
                }
                for (uint32_t kind = compare::kLess; kind <= compare::kGreater; ++kind)
                {
                    SCOPED_TRACE(std::string(left.name) + " compared " + std::to_string(kind) + " " +
                                 right.name);
                    Source s = start();
                    s.If(S::Compare(kind, left.value, right.value), [&](Assembler&) { s.Return(S::Int(1)); })
                        .Return(S::Compare(kind, left.value, right.value));
                    run(s);
                }
            }
}

namespace
{

// The positions at which the window was pumped, in order: a form that
// passes several branches at once must pump where the branches apart would.
std::string s_pumpPositions;

void RecordPumpPosition()
{
    s_pumpPositions += " " + std::to_string(g_VM.currentFrame->pc);
}

// The locals of the short-circuit rounds: the round, two reals it drives,
// a truth stored from them, a text, the sums the conditions steer, and one
// no round sets.
constexpr int32_t kRound = 0, kX = 1, kY = 2, kFlag = 3, kText = 4, kTaken = 5, kChosen = 6, kNeverSet = 7;

// var t = "a"; for (round = 0; round < rounds; round += 1) { x = round mod 7;
// y = round mod 5; if (c) taken += 1; chosen += c ? 3 : 1; flag = c; }
// return taken * 10000 + chosen * 3 + flag: the condition branched on, chosen
// by and stored, over rounds enough for the window to be pumped inside its
// chains of branches.
Assembler ShortCircuitRounds(const std::function<Expr(Source&)>& condition, int32_t rounds)
{
    Source s;
    s.SetLocal(kTaken, S::Int(0)).SetLocal(kChosen, S::Int(0)).SetLocal(kFlag, S::Int(0));
    s.SetLocal(kText, S::Text(1));
    s.For(kRound, S::Int(0), S::Big(rounds),
          [&](Assembler&)
          {
              s.SetLocal(kX, S::Binary(OP_MOD, S::Local(kRound), S::Int(7)));
              s.SetLocal(kY, S::Binary(OP_MOD, S::Local(kRound), S::Int(5)));
              s.If(condition(s), [&](Assembler&) { s.AddToLocal(kTaken, S::Int(1)); });
              s.AddToLocal(kChosen, s.Choose(condition(s), S::Int(3), S::Int(1)));
              s.SetLocal(kFlag, condition(s));
          });
    s.Return(S::Binary(OP_ADD,
                       S::Binary(OP_ADD, S::Binary(OP_MUL, S::Local(kTaken), S::Big(10000)),
                                 S::Binary(OP_MUL, S::Local(kChosen), S::Int(3))),
                       S::Local(kFlag)));
    return s.code();
}

Expr Is(uint32_t kind, int32_t slot, int16_t constant)
{
    return S::Compare(kind, S::Local(slot), S::Int(constant));
}

struct ShortCircuitCase
{
    const char* name;
    std::function<Expr(Source&)> condition;
};

const ShortCircuitCase kShortCircuitCases[] = {
    {"a and b", [](Source& s) { return s.AndAlso(Is(compare::kLess, kX, 3), Is(compare::kEqual, kY, 2)); }},
    {"a or b", [](Source& s) { return s.OrElse(Is(compare::kLess, kX, 3), Is(compare::kEqual, kY, 2)); }},
    {"an or inside an and, and not a truth local",
     [](Source& s)
     {
         return s.AndAlso(s.AndAlso(Is(compare::kGreater, kX, 0),
                                    s.OrElse(Is(compare::kLess, kY, 2), Is(compare::kEqual, kX, 4))),
                          S::Unary(OP_NOT, S::Truth(S::Local(kFlag))));
     }},
    {"two ands inside an or",
     [](Source& s)
     {
         return s.OrElse(s.AndAlso(Is(compare::kLess, kX, 2), Is(compare::kNotEqual, kY, 1)),
                         s.AndAlso(Is(compare::kGreaterEqual, kX, 5), Is(compare::kLessEqual, kY, 3)));
     }},
    {"ors three deep",
     [](Source& s)
     {
         return s.OrElse(Is(compare::kEqual, kX, 1),
                         s.OrElse(Is(compare::kEqual, kY, 3),
                                  s.OrElse(Is(compare::kEqual, kX, 5), Is(compare::kEqual, kY, 0))));
     }},
    {"not of an or", [](Source& s)
     { return S::Unary(OP_NOT, s.OrElse(Is(compare::kLess, kX, 3), Is(compare::kEqual, kY, 2))); }},
    {"a truth local first",
     [](Source& s) { return s.AndAlso(S::Truth(S::Local(kFlag)), Is(compare::kLess, kX, 4)); }},
    {"a real local as a condition",
     [](Source& s) { return s.OrElse(S::Truth(S::Local(kY)), Is(compare::kEqual, kX, 6)); }},
    {"not of a real local", [](Source& s)
     { return s.AndAlso(Is(compare::kLess, kX, 5), S::Unary(OP_NOT, S::Truth(S::Local(kX)))); }},
    {"texts compared",
     [](Source& s) {
         return s.AndAlso(Is(compare::kLess, kX, 4),
                          S::Compare(compare::kEqual, S::Local(kText), S::Text(1)));
     }},
    {"a text compared with a number", [](Source& s)
     { return s.OrElse(Is(compare::kLess, kX, 5), S::Compare(compare::kLess, S::Local(kText), S::Int(2))); }},
    {"a text as a condition",
     [](Source& s) { return s.AndAlso(Is(compare::kGreater, kY, 3), S::Truth(S::Local(kText))); }},
    {"a local never set as a condition (its report)",
     [](Source& s) { return s.OrElse(Is(compare::kLess, kY, 4), S::Truth(S::Local(kNeverSet))); }},
    {"an array as a condition (its report)",
     [](Source& s)
     {
         s.SetElement(kNeverSet, S::Int(0), S::Int(1));
         return s.AndAlso(Is(compare::kLess, kX, 6), S::Unary(OP_NOT, S::Truth(S::Local(kNeverSet))));
     }},
};

// if (y == 2) the set of x < 3 is jumped into with y and 1 pushed; if
// (y == 3) the b's after it, with a settled 1; if (y == 4) its bf, with
// x > 5; then taken += 1 where the bf lets it.
Assembler JumpsIntoAChain(int32_t rounds)
{
    Source s;
    const auto push = [&s](int32_t slot, int16_t constant)
    { s.code().PushLocal(kUserVariableBase + slot).PushShort(constant); };
    const auto compare = [&s](uint32_t kind) { s.code().Set(kind, VM_TYPE_INT32, VM_TYPE_VARIABLE); };
    s.SetLocal(kTaken, S::Int(0));
    s.For(kRound, S::Int(0), S::Big(rounds),
          [&](Assembler& a)
          {
              s.SetLocal(kX, S::Binary(OP_MOD, S::Local(kRound), S::Int(7)));
              s.SetLocal(kY, S::Binary(OP_MOD, S::Local(kRound), S::Int(5)));
              push(kY, 2);
              compare(compare::kEqual);
              a.Bf("not2");
              push(kY, 1);
              a.B("set").Label("not2");
              push(kY, 3);
              compare(compare::kEqual);
              a.Bf("not3").PushShort(1).B("first").Label("not3");
              push(kY, 4);
              compare(compare::kEqual);
              a.Bf("not4");
              push(kX, 5);
              compare(compare::kGreater);
              a.B("last").Label("not4");
              push(kX, 3);
              a.Label("set");
              compare(compare::kLess);
              a.B("first").Label("first").B("last").Label("last").Bf("past");
              s.AddToLocal(kTaken, S::Int(1));
              a.Label("past");
          });
    s.Return(S::Local(kTaken));
    return s.code();
}

} // namespace

// Each way's outcome of `code` on a fresh self from `fresh`, with the
// positions the window was pumped at, expected alike.
template <typename Fresh> void ExpectAlikeAndPumpedAlike(const Assembler& code, Fresh fresh)
{
    ShellHooks recording = Shell_Hooks();
    recording.pumpMessages = RecordPumpPosition;
    Shell_SetHooks(recording);
    std::string outcomes[2];
    for (const bool forms : {false, true})
    {
        g_VM.fastForms = forms;
        s_pumpPositions.clear();
        outcomes[forms] = FastFormsOutcome(code, fresh()) + " pumped at" + s_pumpPositions;
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
}

// Conditions of and, or and not as a compiler writes them, nested, with
// truths of locals and texts among them: the same results, reports,
// branch counts and pumps of the window, at the same positions, either way.
TEST_F(VMFastFormsTest, ShortCircuitConditionsEndAlikeWithTheFastFormsOnOrOff)
{
    for (const ShortCircuitCase& c : kShortCircuitCases)
    {
        SCOPED_TRACE(c.name);
        ExpectAlikeAndPumpedAlike(ShortCircuitRounds(c.condition, 3000),
                                  [this] { return FreshVariables(true); });
    }
    const Assembler nested = ShortCircuitRounds(kShortCircuitCases[2].condition, 1);
    EXPECT_GT(ShapesIn(nested, VMJoinedShape::kCompareThroughJumps), 0);
    EXPECT_GT(ShapesIn(nested, VMJoinedShape::kSettledJump), 0);
    EXPECT_GT(ShapesIn(nested, VMJoinedShape::kLocalTruthTest), 0);
}

// Branches that land inside a chain of b's to a bt or bf: on the set that
// starts it, on its b's, on its bf, each with the entries the chain wants.
TEST_F(VMFastFormsTest, BranchesIntoAChainOfJumpsEndAlikeWithTheFastFormsOnOrOff)
{
    const Assembler code = JumpsIntoAChain(3000);
    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kCompareThroughJumps), 2);
    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kSettledJump), 1);
    ExpectAlikeAndPumpedAlike(code, [this] { return FreshVariables(true); });
}

namespace
{

// A random condition of and, or and not as a compiler writes them, nested
// up to four deep, over comparisons of locals and truths of locals that
// hold reals on each side of a half, bools, texts and int64s: each of the
// forms that branch through jumps meets values it takes and values it
// leaves to the plain way. c1 steers an if, c2 a choice and, now and then,
// a stored truth that later truths read; some programs run long enough for
// the window to be pumped inside a chain.
Assembler RandomShortCircuit(std::mt19937& random)
{
    using S = Source;
    const auto pick = [&random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int32_t r = 0, x = 1, y = 2, z = 3, w = 4, bits = 5, i = 6;
    const auto held = [&]() -> Expr
    {
        switch (pick(0, 7))
        {
        case 0:
            return S::Whole(S::Text(1));
        case 1:
            return WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(1); });
        case 2:
            return WholeOf(VM_TYPE_BOOL, [](Assembler& code) { code.PushB(0); });
        case 3:
            return Typed(VM_TYPE_INT64, [](Assembler& code) { code.PushL(3); });
        case 4:
            return S::Real(pick(0, 1) ? 0.5 : 0.50001);
        default:
            return S::Int(static_cast<int16_t>(pick(-2, 3)));
        }
    };
    Source s;
    std::function<Expr(int)> condition = [&](int depth) -> Expr
    {
        switch (depth == 0 ? pick(0, 3) : pick(0, 7))
        {
        case 0:
            return S::Compare(static_cast<uint32_t>(pick(1, 6)), S::Local(x + pick(0, 1)),
                              S::Int(static_cast<int16_t>(pick(0, 4))));
        case 1:
            return S::Truth(S::Local(x + pick(0, 3)));
        case 2:
            return S::Unary(OP_NOT, S::Truth(S::Local(x + pick(0, 3))));
        case 3:
            return S::Compare(static_cast<uint32_t>(pick(1, 6)), S::Local(z), S::Local(w));
        case 4:
            return S::Unary(OP_NOT, condition(depth - 1));
        case 5:
        case 6:
            return s.AndAlso(condition(depth - 1), condition(depth - 1));
        default:
            return s.OrElse(condition(depth - 1), condition(depth - 1));
        }
    };
    const Expr c1 = condition(pick(1, 4));
    const Expr c2 = condition(pick(1, 4));
    const bool storesC2 = pick(0, 2) == 0;
    const auto rounds = static_cast<int16_t>(pick(0, 4) == 0 ? 900 : pick(1, 8));
    s.SetLocal(bits, S::Int(0)).SetLocal(z, held()).SetLocal(w, held()).SetLocal(y, S::Int(0));
    s.For(r, S::Int(0), S::Int(rounds),
          [&](Assembler&)
          {
              s.For(i, S::Int(0), S::Int(7),
                    [&](Assembler&)
                    {
                        s.SetLocal(x,
                                   S::Binary(OP_MOD, S::Binary(OP_ADD, S::Local(i), S::Local(r)), S::Int(5)));
                        s.SetLocal(y, storesC2 ? c2 : S::Binary(OP_MOD, S::Local(i), S::Int(3)));
                        const Expr twice = S::Binary(OP_MUL, S::Local(bits), S::Int(3));
                        s.If(
                            c1,
                            [&](Assembler&) {
                                s.SetLocal(bits, S::Binary(OP_MOD, S::Binary(OP_ADD, twice, S::Int(1)),
                                                           S::Big(999983)));
                            },
                            [&](Assembler&) { s.SetLocal(bits, S::Binary(OP_MOD, twice, S::Big(999983))); });
                        s.AddToLocal(bits, s.Choose(c2, S::Int(2), S::Int(0)));
                    });
          });
    s.Return(S::Local(bits));
    return s.code();
}

} // namespace

TEST_F(VMFastFormsTest, RandomShortCircuitConditionsEndAlikeWithTheFastFormsOnOrOff)
{
    constexpr int kPrograms = 1500;
    for (const VMJoinedShape shape :
         {VMJoinedShape::kCompareThroughJumps, VMJoinedShape::kSettledJump, VMJoinedShape::kLocalTruthTest})
        ExpectTakenByManyOf(5, kPrograms, RandomShortCircuit, shape);
    std::mt19937 random(5);
    for (int program = 0; program < kPrograms && !HasFailure(); ++program)
    {
        SCOPED_TRACE(program);
        ExpectAlikeAndPumpedAlike(RandomShortCircuit(random), [this] { return FreshVariables(true); });
    }
}

TEST_F(VMFastFormsTest, AConstantOrALocalGoesBackWithTheReturnAfterIt)
{
    // return 7, and var t = argument0; return t: the push before each
    // script's return of a whole value is a form that takes the return. The
    // value each hands back, a text's counted copy among them, is the same
    // both ways, nested in calls and under entries of the caller; at the
    // run's first level the return goes its own way.
    Source kept;
    kept.SetLocal(0, ArgumentNumbered(0)).Return(S::Local(0));
    const std::vector<std::pair<const char*, Assembler>> scripts = {
        {"seven", Source().Return(S::Int(7)).code()}, {"kept", kept.code()}};
    const VMJoinedShape kPushing[] = {VMJoinedShape::kConstantReturn, VMJoinedShape::kLocalReturn};
    for (size_t k = 0; k < scripts.size(); ++k)
    {
        SCOPED_TRACE(scripts[k].first);
        int returning = 0;
        for (const VMJoinedStep& step : FormsOf(scripts[k].second))
            returning += step.shape == kPushing[k];
        EXPECT_EQ(returning, 1);
    }
    BytecodeScripts called(scripts, kLocals);
    const auto seven = [] { return S::Call(ScriptIndex(0), {}); };
    const auto keep = [](const Expr& value) { return S::Call(ScriptIndex(1), {value}); };
    const Expr text = S::Whole(S::Text(1));
    const struct
    {
        const char* name;
        Expr value;
        std::optional<double> expected; // none for a text
    } kCases[] = {
        {"a constant", seven(), 7},
        {"a local", keep(S::Real(2.5)), 2.5},
        {"a local holding a text", keep(text), std::nullopt},
        {"texts kept and joined", S::Binary(OP_ADD, keep(text), keep(keep(text))), std::nullopt},
        {"a constant kept", keep(seven()), 7},
        {"under an entry of the caller", S::Binary(OP_ADD, S::Int(100), keep(seven())), 107},
        {"a local at the first level", S::Local(0), 6},
        {"a constant at the first level", S::Int(3), 3},
    };
    for (const auto& kase : kCases)
    {
        SCOPED_TRACE(kase.name);
        const std::string outcome = ExpectReturnAlike(kase.value, kase.expected);
        EXPECT_NE(outcome.find(" report  branches"), std::string::npos) << outcome;
    }
}

TEST_F(VMFastFormsTest, ALevelThatExitsOrRunsOffItsEndGoesBackAlikeWithTheFastFormsOnOrOff)
{
    // tally(n): global 0 += n; if (n > 0) tally(n - 1); <its end>, called
    // over a loop of the caller long enough to pump and once 1000 levels
    // deep: every level hands back real 0 however it ends, and the answers,
    // the global, the branches and the pumps are the same both ways.
    const Expr n = ArgumentNumbered(0);
    const auto tally = [](const Expr& depth) { return S::Call(ScriptIndex(0), {depth}); };
    const struct
    {
        const char* name;
        std::function<void(Source&)> end;
    } kEnds[] = {
        {"an exit", [](Source& s) { s.code().Exit(); }},
        {"an exit before more code",
         [](Source& s)
         {
             s.code().Exit();
             s.SetGlobal(0, S::Int(-1));
         }},
        {"an exit inside a with-block",
         [](Source& s) { s.With(0, [](Assembler& code) { code.Exit(); }).SetGlobal(0, S::Int(-1)); }},
        {"running off its end", [](Source&) {}},
    };
    Source looped;
    looped.SetLocal(0, S::Int(0)).SetGlobal(0, S::Int(0));
    looped.For(1, S::Int(0), S::Int(300), [&](Assembler&) { looped.AddToLocal(0, tally(S::Int(20))); });
    looped.Return(S::Binary(OP_ADD, S::Local(0), S::Global(0)));
    Source deep;
    deep.SetGlobal(0, S::Int(0)).Return(S::Binary(OP_ADD, tally(S::Int(1000)), S::Global(0)));
    const std::pair<Assembler, double> kCallers[] = {{looped.code(), 300 * 210}, {deep.code(), 500500}};
    for (const auto& end : kEnds)
    {
        SCOPED_TRACE(end.name);
        Source counted;
        counted.SetGlobal(0, S::Binary(OP_ADD, S::Global(0), n));
        counted.If(S::Compare(kGreater, n, S::Int(0)),
                   [&](Assembler&) { counted.Discard(tally(S::Binary(OP_SUB, n, S::Int(1)))); });
        end.end(counted);
        BytecodeScripts scripts({{"tally", counted.code()}}, kLocals);
        for (const auto& [caller, expected] : kCallers)
        {
            std::string outcomes[2];
            for (const bool forms : {false, true})
            {
                g_VM.fastForms = forms;
                outcomes[forms] = FastFormsOutcome(caller, FreshVariables(true));
                FreshVariables(false);
                EXPECT_EQ(RunCode(caller).real, expected);
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
            EXPECT_NE(outcomes[1].find(" report  branches"), std::string::npos) << outcomes[1];
            EXPECT_EQ(g_VM.nesting, 0);
        }
    }
}

TEST_F(VMFastFormsTest, AReadThroughAnObjectWithNoLiveListedInstanceReachesOneChangingToIt)
{
    // Object 1's one listed instance is deactivated; object 2's is changing
    // to object 1, the change not yet applied. Reads through object 1, its
    // code in the word, pushed, or a local's, reach the changing one.
    const std::vector<CInstance*> listed = SpawnRoomInstances(1, "obj_target", 1);
    CInstance* const changing = SpawnRoomInstances(2, "obj_changing", 1)[0];
    listed[0]->deactivated = true;
    listed[0]->slots[0] = ScriptValue::Real(-1);
    listed[0]->x = -1;
    changing->slots[0] = ScriptValue::Real(6);
    changing->x = 9;
    changing->object_index = 1;
    g_ObjectChangeList.Add(changing);
    struct ClearOnExit
    {
        ~ClearOnExit() { Instance_ClearPendingLists(); }
    } clear;
    const auto sum = [](const Expr& object)
    { return S::Binary(OP_ADD, S::FieldOf(object, 0), S::BuiltInOf(object, "x")); };
    Source s;
    s.SetLocal(0, S::Int(1));
    s.Return(S::Binary(OP_ADD, S::Binary(OP_ADD, sum(S::Local(0)), sum(S::Int(1))), S::Instance(1, 0)));
    const std::string outcome = ExpectAlikeWithTheFastFormsOnOrOff(s.code());
    EXPECT_EQ(outcome.rfind(std::to_string(VALUE_KIND_REAL) + " " +
                                std::to_string(std::bit_cast<int64_t>(36.0)) + " report  ",
                            0),
              0u)
        << outcome;
}

TEST_F(VMFastFormsTest, AVariableOfAConstantInstanceCodeIsReadAndStoredInOneStep)
{
    // (id).a = obj.a + 1; (id).x = 5; return (id).x + self.a through code
    // -1: the reads and the stores through the id or the object each one
    // form, self's code none.
    const Expr id = S::Big(kFirstInstanceId + 1);
    Source s;
    s.SetFieldOf(id, 0, S::Binary(OP_ADD, S::FieldOf(S::Int(1), 0), S::Int(1)));
    s.SetBuiltInOf(id, "x", S::Int(5));
    s.Return(S::Binary(OP_ADD, S::BuiltInOf(id, "x"), S::FieldOf(S::Int(-1), 0)));
    EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kConstantReachedAccess), 4);
}

TEST_F(VMFastFormsTest, TextsInOneHolderOrOfOtherLengthsCompareByTheirBytes)
{
    // Equal texts in one holder and in two, texts one of which starts the
    // other, texts of one length apart past their first byte, and empty
    // texts with a holder and without, by every kind, a local against the
    // other operand, its bool branched on or kept: each kind's truth is the
    // texts' order's, with the same outcome, branches and all, the fast
    // forms on or off.
    g_Code.strings = {"", "ab", "abc", "c", "a", "b"};
    using S = Source;
    const Expr joinedAbc = S::Binary(OP_ADD, S::Text(1), S::Text(3));
    const Expr joinedAc = S::Binary(OP_ADD, S::Text(4), S::Text(3));
    const Expr joinedEmpty = S::Binary(OP_ADD, S::Text(0), S::Text(0));
    const TextComparisonCase kCases[] = {
        {"a text against the local holding it", S::Text(2), S::Local(0), truths::kSame},
        {"a joined text against its constant", joinedAbc, S::Text(2), truths::kSame},
        {"a constant against the same text joined", S::Text(2), joinedAbc, truths::kSame},
        {"a text against a longer one it starts", S::Text(1), S::Text(2), truths::kLess},
        {"a joined text against a shorter one starting it", joinedAbc, S::Text(1), truths::kGreater},
        {"a text against a joined one as long, apart at the end", S::Text(1), joinedAc, truths::kLess},
        {"a joined text against one as long, apart at the end", joinedAc, S::Text(1), truths::kGreater},
        {"a one-byte text against a longer one after it", S::Text(5), S::Text(2), truths::kGreater},
        {"an empty join against no text", joinedEmpty, S::Text(0), truths::kSame},
        {"no text against an empty join", S::Text(0), joinedEmpty, truths::kSame},
        {"an empty join against a text", joinedEmpty, S::Text(1), truths::kLess},
    };
    for (const auto& kase : kCases)
        for (const bool kept : {false, true})
            for (uint32_t kind = 1; kind <= 6; ++kind)
            {
                SCOPED_TRACE(testing::Message()
                             << kase.name << (kept ? ", kept" : ", branched on") << ", kind " << kind);
                const Assembler program = TextComparison(kind, kase.left, kase.right, kept);
                std::string outcomes[2];
                for (const bool forms : {false, true})
                {
                    g_VM.fastForms = forms;
                    EXPECT_EQ(RunCode(program).real, kase.truths[kind - 1]) << (forms ? "forms" : "plain");
                    outcomes[forms] = FastFormsOutcome(program, nullptr);
                }
                EXPECT_EQ(outcomes[true], outcomes[false]);
            }
}

// Where a variable compared with a constant lives.
enum class VariableScope
{
    kLocal,
    kGlobal,
    kSelf,
};

// The local `truth` holding a text, and the variable x of `scope` (its
// slot 0) set to VALUE, left unset without one: truth = x KIND 5, twice
// where truth is not x (the second store replacing a bool); return truth.
Assembler VariableTruthStored(uint32_t kind, VariableScope scope, const Expr& value, int32_t truth)
{
    using S = Source;
    Source s;
    s.SetLocal(truth, S::Whole(S::Text(1)));
    Expr x = S::Local(0);
    if (scope == VariableScope::kGlobal) x = S::Global(0);
    if (scope == VariableScope::kSelf) x = S::Instance(kTargetSelf, 0);
    if (value && scope == VariableScope::kLocal) s.SetLocal(0, value);
    if (value && scope == VariableScope::kGlobal) s.SetGlobal(0, value);
    if (value && scope == VariableScope::kSelf) s.SetInstance(kTargetSelf, 0, value);
    s.SetLocal(truth, S::Compare(kind, x, S::Int(5)));
    if (truth != 0) s.SetLocal(truth, S::Compare(kind, x, S::Int(5)));
    return s.Return(S::Local(truth)).code();
}

TEST_F(VMFastFormsTest, AVariableComparedWithAConstantStoresItsBoolAsThePopStoresIt)
{
    // A local's, a global's and self's real compared with a constant by
    // every kind, the bool stored into another local or into the compared
    // local itself, which held a text before: the bool each kind answers,
    // with the same outcome either way. Anything but a real, and a local
    // never set, go the plain way to the same end.
    g_Code.strings = {"", "abc"};
    using S = Source;
    const struct
    {
        const char* name;
        Expr value;
        Truths truths;
    } kReals[] = {
        {"a lower real", S::Int(3), truths::kLess},
        {"the same real", S::Real(5), truths::kSame},
        {"a higher real", S::Real(7.5), truths::kGreater},
    };
    const Expr kOthers[] = {
        S::Binary(OP_DIV, S::Real(0), S::Real(0)),
        S::Whole(S::Text(1)),
        S::Compare(compare::kLess, S::Int(1), S::Int(2)),
        Typed(VM_TYPE_INT64, [](Assembler& code) { code.PushL(5); }),
        nullptr,
    };
    for (uint32_t kind = 1; kind <= 6; ++kind)
        for (const VariableScope scope :
             {VariableScope::kLocal, VariableScope::kGlobal, VariableScope::kSelf})
            for (const int32_t truth : {1, 0})
            {
                if (truth == 0 && scope != VariableScope::kLocal) continue;
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", scope " << static_cast<int>(scope)
                                                << ", into local " << truth);
                for (const auto& real : kReals)
                {
                    SCOPED_TRACE(real.name);
                    const Assembler code = VariableTruthStored(kind, scope, real.value, truth);
                    EXPECT_EQ(ShapesIn(code, VMJoinedShape::kVariableTruth), truth != 0 ? 2 : 1);
                    ExpectAlikeWithTheFastFormsOnOrOff(code);
                    // A run without self would fail to read self's variable.
                    if (scope == VariableScope::kSelf) continue;
                    const UnitValue result = RunCode(code);
                    EXPECT_EQ(result.Kind(), VALUE_KIND_BOOL);
                    EXPECT_EQ(result.real, real.truths[kind - 1]);
                }
                for (const Expr& other : kOthers)
                    ExpectAlikeWithTheFastFormsOnOrOff(VariableTruthStored(kind, scope, other, truth));
            }
}

TEST_F(VMFastFormsTest, AConditionStoredIntoALocalStoresItsBoolAsThePopStoresIt)
{
    // Comparisons of expressions, alone or joined by and or or, their bool
    // stored into a local that held a text, or into the local x they read:
    // one form each, storing the bool the condition answers for x, with
    // the same outcome either way. A leaf holding anything but a real, and
    // a local never set, go the plain way to the same end.
    g_Code.strings = {"", "abc"};
    using S = Source;
    constexpr int32_t x = 0, y = 1, truth = 2;
    const struct
    {
        const char* name;
        Expr condition;
        std::function<bool(double)> holds;
    } kConditions[] = {
        {"x mod 2 == 1", S::Compare(compare::kEqual, S::Binary(OP_MOD, S::Local(x), S::Int(2)), S::Int(1)),
         [](double v) { return std::fmod(v, 2) == 1; }},
        {"x + y < 10", S::Compare(compare::kLess, S::Binary(OP_ADD, S::Local(x), S::Local(y)), S::Int(10)),
         [](double v) { return v + 4 < 10; }},
        {"x > 2 and x mod 3 != 0",
         S::Binary(OP_AND, S::Compare(compare::kGreater, S::Local(x), S::Int(2)),
                   S::Compare(compare::kNotEqual, S::Binary(OP_MOD, S::Local(x), S::Int(3)), S::Int(0))),
         [](double v) { return v > 2 && std::fmod(v, 3) != 0; }},
        {"x * x <= 20 or y >= 5",
         S::Binary(OP_OR,
                   S::Compare(compare::kLessEqual, S::Binary(OP_MUL, S::Local(x), S::Local(x)), S::Int(20)),
                   S::Compare(compare::kGreaterEqual, S::Local(y), S::Int(5))),
         [](double v) { return v * v <= 20; }},
    };
    const Expr kOthers[] = {
        S::Binary(OP_DIV, S::Real(0), S::Real(0)),
        S::Whole(S::Text(1)),
        S::Compare(compare::kLess, S::Int(1), S::Int(2)),
        nullptr,
    };
    const auto stored = [&](const Expr& condition, const Expr& value, int32_t into)
    {
        Source s;
        s.SetLocal(truth, S::Whole(S::Text(1))).SetLocal(y, S::Int(4));
        if (value) s.SetLocal(x, value);
        s.SetLocal(into, condition);
        return s.Return(S::Local(into)).code();
    };
    for (const auto& kase : kConditions)
        for (const int32_t into : {truth, x})
        {
            SCOPED_TRACE(testing::Message() << kase.name << ", into local " << into);
            for (const double value : {3.0, 4.0, 7.5})
            {
                SCOPED_TRACE(value);
                const Assembler code = stored(kase.condition, S::Real(value), into);
                EXPECT_EQ(ShapesIn(code, VMJoinedShape::kConditionTruth), 1);
                ExpectAlikeWithTheFastFormsOnOrOff(code);
                const UnitValue result = RunCode(code);
                EXPECT_EQ(result.Kind(), VALUE_KIND_BOOL);
                EXPECT_EQ(result.real, kase.holds(value) ? 1.0 : 0.0);
            }
            for (const Expr& other : kOthers)
                ExpectAlikeWithTheFastFormsOnOrOff(stored(kase.condition, other, into));
        }
}

TEST_F(VMFastFormsTest, ALocalTheReturnsFormRefusesGoesBackThePlainWayAlike)
{
    // return a, a local the form that takes the return cannot copy: an
    // array, which its release must see to, and a local never set, which
    // the plain way reports. Both go back the plain way, alike with the
    // fast forms on or off, called straight and with the answer kept.
    using S = Source;
    Source array;
    array.SetElement(0, S::Int(0), S::Int(5)).SetElement(0, S::Int(1), S::Int(6)).Return(S::Local(0));
    Source unset;
    unset.Return(S::Local(2));
    const std::vector<std::pair<const char*, Assembler>> scripts = {{"array", array.code()},
                                                                    {"unset", unset.code()}};
    BytecodeScripts called(scripts, kLocals);
    // The array's elements, reals 5 and 6 by their bits, and the report.
    const char* const kOutcomes[] = {"[ 0/4617315517961601024 0/4618441417868443648 ]",
                                     "not set before reading"};
    for (size_t k = 0; k < scripts.size(); ++k)
    {
        SCOPED_TRACE(scripts[k].first);
        EXPECT_EQ(ShapesIn(scripts[k].second, VMJoinedShape::kLocalReturn), 1);
        const Expr call = S::Call(ScriptIndex(static_cast<int>(k)), {});
        Source kept;
        kept.SetLocal(0, call).Return(S::Local(0));
        for (const Assembler& caller : {Source().Return(call).code(), kept.code()})
            EXPECT_NE(ExpectAlikeWithTheFastFormsOnOrOff(caller).find(kOutcomes[k]), std::string::npos);
    }
}

TEST_F(VMFastFormsTest, AConstantInstanceCodesReadsAndStoresEndAlikeWithTheFastFormsOnOrOff)
{
    const ReachedObjects reached = SpawnReachedObjects();
    const std::vector<CInstance*>& first = reached.first;
    CInstance* const child = reached.child;
    const auto sum = [](const Expr& code)
    { return S::Binary(OP_ADD, S::FieldOf(code, 0), S::BuiltInOf(code, "x")); };
    const auto id = [](const CInstance* instance) { return S::Big(instance->id); };
    struct Case
    {
        const char* name;
        std::function<void(Source&)> write;
    };
    const Case cases[] = {
        {"the first live of an object", [&](Source& s) { s.Return(sum(S::Int(1))); }},
        {"a child's through its parent", [&](Source& s) { s.Return(sum(S::Int(3))); }},
        {"an object with none live", [&](Source& s) { s.Return(sum(S::Int(5))); }},
        {"a destroyed id", [&](Source& s) { s.Return(sum(id(first[1]))); }},
        {"a deactivated id", [&](Source& s) { s.Return(sum(id(first[0]))); }},
        {"an id of none", [&](Source& s) { s.Return(sum(S::Big(kFirstInstanceId + 999))); }},
        {"stores through an id",
         [&](Source& s)
         {
             s.SetFieldOf(id(child), 0, S::Real(2.5));
             s.SetBuiltInOf(id(child), "x", S::Int(7));
             s.Return(sum(id(child)));
         }},
        {"stores through an object",
         [&](Source& s)
         {
             s.SetFieldOf(S::Int(1), 0, S::Int(4));
             s.SetBuiltInOf(S::Int(1), "x", S::Real(1.5));
             s.Return(S::Binary(OP_ADD, sum(id(first[0])), sum(id(first[2]))));
         }},
        {"stores through a destroyed id",
         [&](Source& s)
         {
             s.SetFieldOf(id(first[1]), 0, S::Int(4));
             s.SetBuiltInOf(id(first[1]), "x", S::Int(4));
             s.Return(S::Int(0));
         }},
    };
    for (const Case& kase : cases)
    {
        SCOPED_TRACE(kase.name);
        Source s;
        kase.write(s);
        EXPECT_GT(ShapesIn(s.code(), VMJoinedShape::kConstantReachedAccess), 0);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
    }
}

TEST_F(VMFastFormsTest, StoredTruthsOfElementsAndOthersVariablesEndAsTheInstructionsEndThem)
{
    // A condition on an array's element stored into a local, at indexes in
    // the array, past its end and below it, into another local, the array's
    // own or the index's; and other's variable compared with a constant,
    // holding a real, a text or nothing: the plain way's outcome, errors
    // and all, the fast forms on or off.
    g_Code.strings = {"", "abc"};
    using S = Source;
    constexpr int32_t a = 0, i = 1, truth = 2;
    const Expr element = S::Element(a, S::Local(i));
    const Expr kConditions[] = {
        S::Binary(OP_AND, S::Compare(compare::kGreater, element, S::Int(2)),
                  S::Compare(compare::kLess, element, S::Int(5))),
        S::Compare(compare::kGreater, S::Binary(OP_ADD, element, S::Local(i)), S::Int(2)),
    };
    for (const Expr& condition : kConditions)
        for (const int16_t index : {0, 1, 2, -1})
            for (const int32_t into : {truth, a, i})
            {
                SCOPED_TRACE(testing::Message() << "index " << index << ", into local " << into);
                Source s;
                s.SetElement(a, S::Int(0), S::Real(3)).SetElement(a, S::Int(1), S::Real(7));
                s.SetLocal(i, S::Int(index)).SetLocal(truth, S::Whole(S::Text(1)));
                s.SetLocal(into, condition);
                const Assembler code = s.Return(S::Local(into)).code();
                EXPECT_EQ(ShapesIn(code, VMJoinedShape::kConditionTruth), 1);
                ExpectAlikeWithTheFastFormsOnOrOff(code);
            }
    for (uint32_t kind = 1; kind <= 6; ++kind)
        for (const Expr& value : {S::Real(5), S::Whole(S::Text(1)), Expr{}})
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind);
            Source s;
            s.SetLocal(truth, S::Whole(S::Text(1)));
            if (value) s.SetInstance(kTargetOther, 0, value);
            s.SetLocal(truth, S::Compare(kind, S::Instance(kTargetOther, 0), S::Int(5)));
            const Assembler code = s.Return(S::Local(truth)).code();
            EXPECT_EQ(ShapesIn(code, VMJoinedShape::kVariableTruth), 1);
            ExpectAlikeWithTheFastFormsOnOrOff(code);
        }
}

TEST_F(VMFastFormsTest, AnInstanceCodeInTheWordsReadsAndStoresEndAlikeWithTheFastFormsOnOrOff)
{
    const ReachedObjects reached = SpawnReachedObjects();
    const std::vector<CInstance*>& first = reached.first;
    CInstance* const child = reached.child;
    // The access `word` of variable `id` with the instance code in its
    // field: an object index as it is, an instance id less the base the
    // reference's bit adds back.
    const auto access = [](vmtest::Assembler& code, uint32_t word, int32_t instance, int32_t id)
    {
        const bool isId = instance >= kFirstInstanceId;
        const auto field = static_cast<uint32_t>(isId ? instance - kFirstInstanceId : instance);
        code.Word(word | field | kVMOperandFollows)
            .Operand(vmtest::Assembler::Ref(id) | (isId ? kVMRefAddInstanceBase : 0u));
    };
    const auto read = [access](int32_t instance, int32_t id) -> Expr
    {
        return [access, instance, id](vmtest::Assembler& code)
        {
            access(code, vmtest::SingleTypeWord(OP_PUSH, VM_TYPE_VARIABLE), instance, id);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    };
    const auto store = [access](Source& s, int32_t instance, int32_t id, const Expr& value)
    {
        const uint32_t type = value(s.code());
        access(s.code(), vmtest::TwoTypeWord(OP_POP, VM_TYPE_VARIABLE, type), instance, id);
    };
    const int32_t field = kUserVariableBase;
    const int32_t x = Variable_BuiltIn_Find("x");
    const auto sum = [&](int32_t instance)
    { return S::Binary(OP_ADD, read(instance, field), read(instance, x)); };
    const auto storeBoth = [&](Source& s, int32_t instance, const Expr& value) -> Source&
    {
        store(s, instance, field, value);
        store(s, instance, x, value);
        return s;
    };
    struct Case
    {
        const char* name;
        int accesses;
        std::function<void(Source&)> write;
    };
    const Case cases[] = {
        {"the first live of an object", 2, [&](Source& s) { s.Return(sum(1)); }},
        {"a child's through its parent", 2, [&](Source& s) { s.Return(sum(3)); }},
        {"an object with only a deactivated one", 2, [&](Source& s) { s.Return(sum(5)); }},
        {"an object with none", 2, [&](Source& s) { s.Return(sum(6)); }},
        {"a live id", 2, [&](Source& s) { s.Return(sum(first[2]->id)); }},
        {"a destroyed id", 2, [&](Source& s) { s.Return(sum(first[1]->id)); }},
        {"an id of none", 2, [&](Source& s) { s.Return(sum(kFirstInstanceId + 999)); }},
        {"stores through an id", 4,
         [&](Source& s)
         {
             storeBoth(s, child->id, S::Real(2.5));
             s.Return(sum(child->id));
         }},
        {"stores through an object", 6,
         [&](Source& s)
         {
             storeBoth(s, 1, S::Int(4));
             s.Return(S::Binary(OP_ADD, sum(first[0]->id), sum(first[2]->id)));
         }},
        {"stores through a parent", 4,
         [&](Source& s)
         {
             storeBoth(s, 3, S::Real(1.5));
             s.Return(sum(child->id));
         }},
        {"stores through a destroyed id", 2,
         [&](Source& s) { storeBoth(s, first[1]->id, S::Int(4)).Return(S::Int(0)); }},
        {"stores through an id of none", 2,
         [&](Source& s) { storeBoth(s, kFirstInstanceId + 999, S::Int(4)).Return(S::Int(0)); }},
    };
    for (const Case& kase : cases)
    {
        SCOPED_TRACE(kase.name);
        Source s;
        kase.write(s);
        EXPECT_EQ(ShapesIn(s.code(), VMJoinedShape::kConstantReachedAccess), kase.accesses);
        ExpectAlikeWithTheFastFormsOnOrOff(s.code());
    }
}
