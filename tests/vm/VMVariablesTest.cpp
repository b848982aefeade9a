// Variables from bytecode: globals, locals and instance variables written by
// pop and read back by the push forms, writes to every instance of an
// object, the refused targets and the reports of reads that fail; and the
// dup forms.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/InstanceHooks.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsObject.h"
#include "runner/BuiltInVariables.h"
#include "tests/core/ArraySnapshot.h"
#include "tests/vm/VMTestSupport.h"

namespace
{

using namespace vmtest;

constexpr int32_t kFirstSlot = kUserVariableBase;
constexpr int32_t kSecondSlot = kUserVariableBase + 1;

class VMVariablesTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        Variable_ResetUserState();
        g_UserVariables.globalSlotCount = 4;
        g_UserVariables.instanceSlotCount = 4;
        Variable_CreateGlobalObject();
        g_Code.maxLocalsCount = 4;
        world_.Object(0, "obj_target");
        first_ = world_.Spawn(kFirstInstanceId, 0);
        second_ = world_.Spawn(kFirstInstanceId + 1, 0);
    }
    void TearDown() override
    {
        Variable_FreeGlobalObject();
        Variable_ResetUserState();
        g_Code.maxLocalsCount = 0;
        VMTest::TearDown();
    }
    UnitValue Run(const Assembler& program, CInstance* self = nullptr)
    {
        const std::vector<uint8_t> bytes = program.Bytes();
        BytecodeCode code(bytes);
        UnitValue result = UnitValue(ScriptValue::Unset());
        VM_ExecCode(&code.code, self, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        return result;
    }
    double SlotOf(CInstance* instance, int32_t id) const
    {
        UnitValue value;
        Variable_GetValue(instance, id, INT32_MIN, &value);
        return value.real;
    }

    codetest::World world_;
    CInstance* first_ = nullptr;
    CInstance* second_ = nullptr;
};

TEST_F(VMVariablesTest, WritesAreReadBackThroughEveryForm)
{
    struct Case
    {
        const char* name;
        Assembler program;
    };
    auto write = [](int16_t target, int32_t id)
    {
        Assembler code;
        code.PushValue(41).PopV(VM_TYPE_VARIABLE, target, id);
        return code;
    };
    const Case cases[] = {
        {"global by push.v", write(kTargetGlobal, kSecondSlot).PushV(kTargetGlobal, kSecondSlot)},
        {"global by push.g", write(kTargetGlobal, kSecondSlot).PushGlobal(kSecondSlot)},
        {"local by push.v", write(kTargetLocal, kFirstSlot).PushV(kTargetLocal, kFirstSlot)},
        {"local by push.l", write(kTargetLocal, kFirstSlot).PushLocal(kFirstSlot)},
        {"local slot", write(-8, kFirstSlot).PushV(-8, kFirstSlot)},
        {"scopes from the locals out", write(kTargetLocal, kFirstSlot).PushV(-12, kFirstSlot)},
        {"self", write(kTargetSelf, kSecondSlot).PushV(kTargetSelf, kSecondSlot)},
        {"instance by id", write(kTargetSelf, kSecondSlot).PushV(0, kSecondSlot)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.program, first_).real, 41.0);
        EXPECT_STREQ(Error_LastText(), "");
        Error_ResetState();
    }
    // An object index as the target writes every instance of the object.
    Assembler everyInstance;
    everyInstance.PushValue(9).PopV(VM_TYPE_VARIABLE, 0, kFirstSlot);
    Run(everyInstance);
    EXPECT_EQ(SlotOf(first_, kFirstSlot), 9.0);
    EXPECT_EQ(SlotOf(second_, kFirstSlot), 9.0);
}

TEST_F(VMVariablesTest, ALocalStoredOverWhateverItHeldIsReadBackAsStored)
{
    // Every value an entry can store, over every kind a local can hold; the
    // locals are made first by a store to another slot, or not at all.
    g_Code.strings = {"", "text", "old"};
    using Build = Assembler& (*)(Assembler&);
    struct Before
    {
        const char* name;
        Build build;
    };
    const Before befores[] = {
        {"locals not made", [](Assembler& code) -> Assembler& { return code; }},
        {"unset",
         [](Assembler& code) -> Assembler&
         { return code.PushValue(0).PopV(VM_TYPE_VARIABLE, kTargetLocal, kSecondSlot); }},
        {"a real",
         [](Assembler& code) -> Assembler&
         { return code.PushValue(5).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot); }},
        {"a string",
         [](Assembler& code) -> Assembler&
         {
             return code.PushS(2)
                 .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
                 .PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot);
         }},
        {"an array",
         [](Assembler& code) -> Assembler&
         { return code.PushValue(1).PushE(0).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot, true); }},
    };
    struct Stored
    {
        const char* name;
        Build push;
        uint32_t type;
        ValueKind kind;
        double real; // of a real
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Stored storeds[] = {
        {"an int32 entry", [](Assembler& code) -> Assembler& { return code.PushE(-7); }, VM_TYPE_INT32,
         VALUE_KIND_REAL, -7.0},
        {"a double entry", [](Assembler& code) -> Assembler& { return code.PushD(2.5); }, VM_TYPE_DOUBLE,
         VALUE_KIND_REAL, 2.5},
        {"a whole real", [](Assembler& code) -> Assembler& { return code.PushValue(3); }, VM_TYPE_VARIABLE,
         VALUE_KIND_REAL, 3.0},
        {"a whole NaN",
         [](Assembler& code) -> Assembler& {
             return code.PushD(std::numeric_limits<double>::quiet_NaN())
                 .Conv(VM_TYPE_DOUBLE, VM_TYPE_VARIABLE);
         },
         VM_TYPE_VARIABLE, VALUE_KIND_REAL, nan},
        {"a whole string",
         [](Assembler& code) -> Assembler& { return code.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE); },
         VM_TYPE_VARIABLE, VALUE_KIND_STRING, 0.0},
        // A bool entry keeps its int32 as the payload, whatever it is.
        {"a bool entry", [](Assembler& code) -> Assembler& { return code.PushB(1); }, VM_TYPE_BOOL,
         VALUE_KIND_BOOL, 1.0},
        {"a bool entry of 7", [](Assembler& code) -> Assembler& { return code.PushB(7); }, VM_TYPE_BOOL,
         VALUE_KIND_BOOL, 7.0},
    };
    for (const Before& before : befores)
        for (const Stored& stored : storeds)
        {
            SCOPED_TRACE(std::string(before.name) + " <- " + stored.name);
            Assembler program;
            stored.push(before.build(program))
                .PopV(stored.type, kTargetLocal, kFirstSlot)
                .PushLocal(kFirstSlot);
            const UnitValue result = Run(program);
            ASSERT_EQ(result.Kind(), stored.kind);
            if (stored.kind == VALUE_KIND_STRING)
                EXPECT_STREQ(result.GetText(), "text");
            else if (std::isnan(stored.real))
                EXPECT_TRUE(std::isnan(result.real));
            else
                EXPECT_EQ(result.real, stored.real);
            EXPECT_STREQ(Error_LastText(), "");
        }
}

TEST_F(VMVariablesTest, AJoinLeavesTheTextOfTheVariableItCopied)
{
    // The variable is the only holder of its text; its copy joined to
    // another text must not change it: v + "cd" + v, v read by each form.
    g_Code.strings = {"ab", "cd"};
    using Read = Assembler& (*)(Assembler&);
    struct Case
    {
        const char* name;
        int16_t target;
        int32_t id;
        Read read;
    };
    const Case cases[] = {
        {"global by push.g", kTargetGlobal, kSecondSlot,
         [](Assembler& code) -> Assembler& { return code.PushGlobal(kSecondSlot); }},
        {"local by push.l", kTargetLocal, kFirstSlot,
         [](Assembler& code) -> Assembler& { return code.PushLocal(kFirstSlot); }},
        {"local by push.v", kTargetLocal, kFirstSlot,
         [](Assembler& code) -> Assembler& { return code.PushV(kTargetLocal, kFirstSlot); }},
        {"self by push.v", kTargetSelf, kSecondSlot,
         [](Assembler& code) -> Assembler& { return code.PushV(kTargetSelf, kSecondSlot); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler program;
        program.PushS(0).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).PopV(VM_TYPE_VARIABLE, c.target, c.id);
        c.read(program).PushS(1).Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_VARIABLE);
        c.read(program).Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        const UnitValue result = Run(program, first_);
        ASSERT_EQ(result.Kind(), VALUE_KIND_STRING);
        EXPECT_STREQ(result.GetText(), "abcdab");
        EXPECT_STREQ(Error_LastText(), "");
    }
}

TEST_F(VMVariablesTest, ArrayElementsTakeTheirIndexFromTheStack)
{
    // a[3] = 41, then a[3] is read back; pop takes the index from above the value.
    Assembler code;
    code.PushValue(41).PushE(3).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot, true);
    code.PushE(3).PushV(kTargetLocal, kFirstSlot, true);
    EXPECT_EQ(Run(code).real, 41.0);
    EXPECT_STREQ(Error_LastText(), "");
}

TEST_F(VMVariablesTest, NumberElementsOfALocalArrayGoWhereTheirIndexSays)
{
    // a[2] = 5 makes the array; then a[0] = 7.5, a[2] = 3 (a whole real),
    // a[4] = 9 with the value above its index (first type int32), and
    // a[-1] = 1, which stores nothing and is not reported.
    Assembler writes;
    writes.PushE(5).PushE(2).PopV(VM_TYPE_INT32, kTargetLocal, kFirstSlot, true);
    writes.PushD(7.5).PushE(0).PopV(VM_TYPE_DOUBLE, kTargetLocal, kFirstSlot, true);
    writes.PushValue(3).PushE(2).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot, true);
    writes.PushE(4).PushE(9);
    writes.Word(TwoTypeWord(OP_POP, VM_TYPE_INT32, VM_TYPE_INT32, uint16_t(kTargetLocal)) | kVMOperandFollows)
        .Operand(Assembler::Ref(kFirstSlot, true));
    writes.PushE(1).PushE(-1).PopV(VM_TYPE_INT32, kTargetLocal, kFirstSlot, true);
    const struct
    {
        int16_t index;
        double real;
    } reads[] = {{0, 7.5}, {1, 0.0}, {2, 3.0}, {3, 0.0}, {4, 9.0}};
    for (const auto& read : reads)
    {
        SCOPED_TRACE(read.index);
        Assembler program = writes;
        program.PushE(read.index).PushV(kTargetLocal, kFirstSlot, true);
        const UnitValue result = Run(program);
        EXPECT_EQ(result.Kind(), VALUE_KIND_REAL);
        EXPECT_EQ(result.real, read.real);
        EXPECT_STREQ(Error_LastText(), "");
    }
    Assembler beyond = writes;
    beyond.PushE(5).PushV(kTargetLocal, kFirstSlot, true);
    Run(beyond);
    EXPECT_NE(std::string(Error_LastText()).find("out of range [1,5]"), std::string::npos);
}

TEST_F(VMVariablesTest, AnElementStoredByTheLoopEndsAsTheHandlerLeavesIt)
{
    // The loop stores a number into an element of a local's array in place
    // when it can; the same pop naming the local by the other local target
    // goes to the handler. Both runs must leave the same local, the same
    // shared array and the same report.
    g_Code.strings = {"", "text"};
    using Build = Assembler& (*)(Assembler&);
    static const auto grownToFive = [](Assembler& code) -> Assembler&
    {
        for (int16_t i = 0; i < 5; ++i)
            code.PushE(int16_t(10 + i)).PushE(i).PopV(VM_TYPE_INT32, kTargetLocal, kFirstSlot, true);
        return code;
    };
    const struct
    {
        const char* name;
        Build build;
    } befores[] = {
        {"unset", [](Assembler& code) -> Assembler& { return code; }},
        {"a real",
         [](Assembler& code) -> Assembler&
         { return code.PushValue(5).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot); }},
        {"owned, grown to 5", [](Assembler& code) -> Assembler& { return grownToFive(code); }},
        {"owned, a string at 2",
         [](Assembler& code) -> Assembler&
         {
             return grownToFive(code)
                 .PushS(1)
                 .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
                 .PushE(2)
                 .PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot, true);
         }},
        {"owned, two rows",
         [](Assembler& code) -> Assembler&
         {
             return code.PushE(1)
                 .PushE(1)
                 .PopV(VM_TYPE_INT32, kTargetLocal, kFirstSlot, true)
                 .PushE(2)
                 .PushI(ARRAY_ROW_WIDTH + 2)
                 .PopV(VM_TYPE_INT32, kTargetLocal, kFirstSlot, true);
         }},
        {"shared with a held value",
         [](Assembler& code) -> Assembler&
         { return PushHeld(code, 0).PopV(VM_TYPE_VARIABLE, kTargetLocal, kFirstSlot); }},
    };
    const int32_t indices[] = {0,
                               2,
                               4,
                               5,
                               7,
                               8,
                               ARRAY_ROW_WIDTH + 1,
                               ARRAY_ROW_WIDTH + 3,
                               2 * ARRAY_ROW_WIDTH,
                               -1,
                               -ARRAY_ROW_WIDTH - 1,
                               ARRAY_INDEX_NONE};
    const struct
    {
        const char* name;
        uint32_t type;
        bool overIndex; // the value pushed after the index (first type int32)
    } stores[] = {
        {"int32 under the index", VM_TYPE_INT32, false},
        {"whole real under the index", VM_TYPE_VARIABLE, false},
        {"int32 over the index", VM_TYPE_INT32, true},
        {"bool under the index", VM_TYPE_BOOL, false},
        {"bool over the index", VM_TYPE_BOOL, true},
    };
    const auto pushValue = [](Assembler& code, uint32_t type) -> Assembler&
    {
        if (type == VM_TYPE_BOOL) return code.PushB(1);
        return type == VM_TYPE_INT32 ? code.PushE(-3) : code.PushValue(6);
    };
    for (const auto& before : befores)
        for (const int32_t index : indices)
            for (const auto& store : stores)
            {
                SCOPED_TRACE(std::string(before.name) + ", index " + std::to_string(index) + ", " +
                             store.name);
                std::string outcomes[2];
                // -8: the other target naming a local slot.
                for (const int16_t target : {int16_t{kTargetLocal}, int16_t{-8}})
                {
                    s_held.assign(1, UnitValue());
                    s_held[0].MakeRealArray({1, 2, 3});
                    Assembler program;
                    before.build(program);
                    if (!store.overIndex) pushValue(program, store.type);
                    program.PushI(index);
                    if (store.overIndex) pushValue(program, store.type);
                    const uint32_t first = store.overIndex ? VM_TYPE_INT32 : VM_TYPE_VARIABLE;
                    program.Word(TwoTypeWord(OP_POP, first, store.type, uint16_t(target)) | kVMOperandFollows)
                        .Operand(Assembler::Ref(kFirstSlot, true))
                        .PushLocal(kFirstSlot);
                    const UnitValue result = Run(program);
                    outcomes[target == kTargetLocal] = ArraySnapshot(result, s_held[0]) + " held " +
                                                       ArraySnapshot(s_held[0], result) + " report " +
                                                       Error_LastText();
                    Error_ResetState();
                }
                EXPECT_EQ(outcomes[0], outcomes[1]);
            }
}

TEST_F(VMVariablesTest, AWholeStoreToSelfOrAGlobalEndsAsTheHandlerLeavesIt)
{
    // The loop stores a number into a global's slot or self's instance
    // variable, and reads self's back, without the handler when it can; the
    // other self target (-6) names the same variable and always goes to the
    // handler. Both ways must leave the same slot, result and report.
    g_Code.strings = {"", "text"};
    // -6 names the global when it is declared, else self's variable.
    g_UserVariables.globalDeclared = {1};
    using Build = Assembler& (*)(Assembler&, int32_t);
    const struct
    {
        const char* name;
        Build build;
    } befores[] = {
        {"unset", [](Assembler& code, int32_t) -> Assembler& { return code; }},
        {"a real",
         [](Assembler& code, int32_t id) -> Assembler&
         { return code.PushValue(5).PopV(VM_TYPE_VARIABLE, kTargetSelfAlt, id); }},
        {"a string",
         [](Assembler& code, int32_t id) -> Assembler& {
             return code.PushS(1)
                 .Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE)
                 .PopV(VM_TYPE_VARIABLE, kTargetSelfAlt, id);
         }},
        {"an array",
         [](Assembler& code, int32_t id) -> Assembler&
         { return code.PushValue(1).PushE(0).PopV(VM_TYPE_VARIABLE, kTargetSelfAlt, id, true); }},
    };
    const struct
    {
        const char* name;
        Assembler& (*push)(Assembler&);
        uint32_t type;
    } storeds[] = {
        {"an int32 entry", [](Assembler& code) -> Assembler& { return code.PushE(-7); }, VM_TYPE_INT32},
        {"a double entry", [](Assembler& code) -> Assembler& { return code.PushD(2.5); }, VM_TYPE_DOUBLE},
        {"a whole real", [](Assembler& code) -> Assembler& { return code.PushValue(3); }, VM_TYPE_VARIABLE},
        {"a whole string",
         [](Assembler& code) -> Assembler& { return code.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE); },
         VM_TYPE_VARIABLE},
        {"a bool entry", [](Assembler& code) -> Assembler& { return code.PushB(1); }, VM_TYPE_BOOL},
    };
    const struct
    {
        const char* name;
        int16_t target;
        int32_t id;
        ScriptValue* slot;
    } variables[] = {
        {"global", kTargetGlobal, kFirstSlot, &g_GlobalObject->slots[0]},
        {"self", kTargetSelf, kSecondSlot, &Instances_Hooks().objectOf(first_)->slots[1]},
    };
    const auto describe = [](const ScriptValue& value, const ScriptValue& sharer)
    {
        if (value.Kind() != VALUE_KIND_STRING) return ArraySnapshot(value, sharer);
        return "flags " + std::to_string(value.flags) + " text " + value.GetText();
    };
    for (const auto& variable : variables)
        for (const auto& before : befores)
            for (const auto& stored : storeds)
            {
                SCOPED_TRACE(std::string(variable.name) + ", " + before.name + " <- " + stored.name);
                std::string outcomes[2];
                for (const int16_t target : {variable.target, int16_t{kTargetSelfAlt}})
                {
                    *variable.slot = ScriptValue::Unset();
                    Assembler program;
                    stored.push(before.build(program, variable.id))
                        .PopV(stored.type, target, variable.id)
                        .PushV(target, variable.id);
                    const UnitValue result = Run(program, first_);
                    outcomes[target == kTargetSelfAlt] = describe(*variable.slot, result) + " result " +
                                                         describe(result, *variable.slot) + " report " +
                                                         Error_LastText();
                    Error_ResetState();
                }
                EXPECT_EQ(outcomes[0], outcomes[1]);
            }
}

TEST_F(VMVariablesTest, FailedAccessesAreReported)
{
    struct Case
    {
        const char* name;
        Assembler program;
        const char* message;
    };
    Assembler popAll;
    popAll.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetAll, kFirstSlot);
    Assembler popNoone;
    popNoone.PushValue(1).PopV(VM_TYPE_VARIABLE, kTargetNoone, kFirstSlot);
    const Case cases[] = {
        {"a local never set", Assembler{}.PushLocal(kSecondSlot),
         "local variable <unknown variable>(100001, -2147483648) not set before reading it."},
        {"an instance variable never set", Assembler{}.PushV(kTargetSelf, kSecondSlot),
         "Variable obj_target.<unknown variable>(100001, -2147483648) not set before reading it."},
        {"noone", Assembler{}.PushV(kTargetNoone, kSecondSlot), "not set before reading it."},
        {"an object without instances", Assembler{}.PushV(5, kSecondSlot), "not set before reading it."},
        {"a built-in variable past the table", Assembler{}.PushBuiltin(g_BuiltInVariableCount),
         "DoPushBuiltin :: variable index is out of range"},
        {"pop to all", popAll, "Pop :: Execution Error - Variable references invalid object (-3)."},
        {"pop to noone", popNoone, "Pop :: Execution Error - Variable references invalid object (-4)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Run(c.program, first_);
        EXPECT_TRUE(Reported(c.message)) << Error_LastText();
    }
    // With the object model on, a read that finds no instance says so.
    g_UserVariables.objectModelActive = true;
    Run(Assembler{}.PushV(5, kSecondSlot));
    EXPECT_TRUE(Reported("Unable to find any instance for object index '5' name '<undefined>'"));
    // A built-in variable past the table reads as real 0.
    EXPECT_EQ(Run(Assembler{}.PushBuiltin(g_BuiltInVariableCount)).real, 0.0);
}

UnitValue s_object;

void F_TheObject(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result = s_object;
}

TEST_F(VMVariablesTest, PropertiesOfObjectsOnTheStackAreWrittenAndRead)
{
    g_UserVariables.objectModelActive = true;
    JS_NewObject(s_object);
    const int32_t theObject = BuiltInIndex("test_the_object", F_TheObject);
    const char* name = Variable_NameById("test_code", kScopeInstance, kFirstSlot);
    // obj.<name> = 41 and obj["key"] = 42, each read back.
    Assembler byName;
    byName.PushValue(41).Call(theObject, 0).PopV(VM_TYPE_VARIABLE, -9, kFirstSlot);
    byName.Call(theObject, 0).PushV(-9, kFirstSlot);
    EXPECT_EQ(Run(byName).real, 41.0);
    // The object lies on top, the key under it.
    Assembler byKey;
    byKey.PushValue(42).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
    byKey.Call(theObject, 0).PopV(VM_TYPE_VARIABLE, -10, kFirstSlot);
    byKey.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE).Call(theObject, 0).PushV(-10, kFirstSlot);
    g_Code.strings = {"", "key"};
    EXPECT_EQ(Run(byKey).real, 42.0);
    UnitValue stored;
    JS_Get(s_object.obj, &stored, name);
    EXPECT_EQ(stored.real, 41.0);
    JS_Get(s_object.obj, &stored, "key");
    EXPECT_EQ(stored.real, 42.0);
    // A property of an unset value cannot be resolved.
    Run(Assembler{}.PushV(-14, kFirstSlot).PushV(-9, kFirstSlot));
    EXPECT_NE(ThrownMessage().find("cannot be resolved."), std::string::npos);
    EXPECT_TRUE(Reported("Unable to find a handler for exception"));
    s_object.Clear();
}

// A pointer value stands for an object only where the runner made one; any
// other address, or none, is a value that is not an object.
TEST_F(VMVariablesTest, PointerValuesAreObjectsOnlyWhereTheRunnerMadeOne)
{
    g_UserVariables.objectModelActive = true;
    g_Code.strings = {"", "key"};
    JS_NewObject(s_object);
    struct Case
    {
        const char* name;
        void* address;
        bool isObject;
    };
    const Case cases[] = {
        {"an address where nothing was made", reinterpret_cast<void*>(uintptr_t{4096}), false},
        {"the null pointer", nullptr, false},
        {"an address inside an object", reinterpret_cast<char*>(s_object.obj) + 8, false},
        {"an object", s_object.obj, true},
        {"an instance", first_, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_held = {UnitValue(ScriptValue::Pointer(c.address))};
        // p.<name> = 41 and p.<name>; p["key"] = 42 and p["key"]; delete p.<name>.
        Assembler write, read, writeKey, readKey, remove;
        PushHeld(write.PushValue(41), 0).PopV(VM_TYPE_VARIABLE, -9, kFirstSlot);
        PushHeld(read, 0).PushV(-9, kFirstSlot);
        PushHeld(writeKey.PushValue(42).PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE), 0)
            .PopV(VM_TYPE_VARIABLE, -10, kFirstSlot);
        PushHeld(readKey.PushS(1).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE), 0).PushV(-10, kFirstSlot);
        PushHeld(remove, 0).PopV(VM_TYPE_DELETE, -9, kFirstSlot);
        JS_ClearException();
        if (c.isObject)
        {
            // The property's name has no entry: the read falls back to the slot.
            static_cast<ZxObjectBase*>(c.address)->slots[0] = ScriptValue::Real(41);
            EXPECT_EQ(Run(read).real, 41.0);
            for (const Assembler* program : {&write, &writeKey, &readKey, &remove})
                Run(*program);
            EXPECT_EQ(ThrownMessage(), "");
            EXPECT_STREQ(Error_LastText(), "");
            continue;
        }
        for (const Assembler* program : {&write, &read, &writeKey, &readKey, &remove})
        {
            JS_ClearException();
            Run(*program);
            // No other value converts: the conversion's error, then the
            // TypeError of the property target.
            EXPECT_TRUE(Reported("unhandled type (3) for F_JS_ToObject"));
            EXPECT_EQ(ThrownMessage(), "unable to convert to object");
        }
    }
    s_object.Clear();
}

// The standard built-in variables, x among them.
class VMBuiltInVariablesTest : public VMVariablesTest
{
  protected:
    void SetUp() override
    {
        VMVariablesTest::SetUp();
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        x_ = Variable_BuiltIn_Find("x");
        ASSERT_GE(x_, 0);
    }
    void TearDown() override
    {
        Variable_BuiltIn_Free();
        Variable_BuiltIn_SetRegistrations(nullptr, 0);
        VMVariablesTest::TearDown();
    }
    int32_t x_ = -1;
};

// A variable of an instance read or written where there is none: push.b
// reads with no instance, and self can be missing or be a script object of
// the object model. Each is reported as a failed access.
TEST_F(VMBuiltInVariablesTest, VariablesOfAnInstanceNeedOne)
{
    ZxObjectBase* object = ZxObjectBase_NewUnlinked(2);
    CInstance* const notInstance = JS_AsSelf(object);
    const char* const noneRead = "Push :: Execution Error - Variable Get -4.x(0, -2147483648)";
    const char* const unsetRead = "Variable <unknown_object>.x(0, -2147483648) not set before reading it.";
    const char* const failedRead = "Push :: Execution Error - Variable Get -1.x(0, -2147483648)";
    const char* const failedWrite = "Pop :: Execution Error - Variable set failed x - read only variable?";
    struct Case
    {
        const char* name;
        Assembler program;
        CInstance* self;
        bool objectModel;
        const char* message;
    };
    Assembler pushB, read, write;
    pushB.PushBuiltin(x_);
    read.PushV(kTargetSelf, x_);
    write.PushValue(5).PopV(VM_TYPE_VARIABLE, kTargetSelf, x_);
    const Case cases[] = {
        {"push.b", pushB, first_, false, noneRead},
        {"push.b with no self", pushB, nullptr, false, noneRead},
        {"push.b in the object model", pushB, notInstance, true, noneRead},
        {"a read of no self", read, nullptr, false, unsetRead},
        {"a read of no self in the object model", read, nullptr, true, failedRead},
        {"a read of a script object as self", read, notInstance, true, failedRead},
        {"a write of no self", write, nullptr, false, failedWrite},
        {"a write of a script object as self", write, notInstance, true, failedWrite},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_UserVariables.objectModelActive = c.objectModel;
        Run(c.program, c.self);
        EXPECT_TRUE(Reported(c.message)) << Error_LastText();
    }
    // push.b leaves the real 0 it starts with.
    const UnitValue none = Run(pushB, first_);
    EXPECT_EQ(none.Kind(), VALUE_KIND_REAL);
    EXPECT_EQ(none.real, 0.0);
    EXPECT_TRUE(Reported(noneRead));
    // An instance as self still has its x.
    first_->x = 12;
    EXPECT_EQ(Run(read, first_).real, 12.0);
    EXPECT_STREQ(Error_LastText(), "");
    ObjectPool_Release(object);
}

TEST_F(VMVariablesTest, DupCopiesTheEntriesItsFieldNames)
{
    // 1 2 3 on the stack, then dup, then every entry added up.
    struct Case
    {
        uint16_t field;
        int entries;
        double sum;
    };
    const Case cases[] = {
        {0, 4, 9},      // the top entry
        {2, 6, 12},     // the top three
        {0x8002, 4, 7}, // the third from the top
        {0x8000, 4, 9}, // the top entry, by depth
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        Assembler code;
        code.PushE(1).PushE(2).PushE(3).Dup(VM_TYPE_INT32, c.field);
        for (int i = 1; i < c.entries; ++i)
            code.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
        EXPECT_EQ(Run(code).real, c.sum);
    }
}

TEST_F(VMVariablesTest, AMoveTakesTheTopEntryDeeper)
{
    // 1 2 3 on the stack (3 on top), the move, then (c - (b - a)) of the
    // entries a b c from the top down.
    struct Case
    {
        uint16_t words;
        double result;
    };
    const Case cases[] = {
        {0, 2}, // nothing moves
        {1, 0}, // the top two swap: 2 3 1
        {2, 4}, // the top three rotate: 2 1 3
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.words);
        Assembler code;
        code.PushE(1).PushE(2).PushE(3).Word(TwoTypeWord(OP_POP, VM_TYPE_IMMEDIATE, VM_TYPE_INT32, c.words));
        code.Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_INT32).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_INT32);
        EXPECT_EQ(Run(code).real, c.result);
    }
}

TEST_F(VMVariablesTest, TheSwapFormOfDupTakesWholeValuesDeeper)
{
    // Whole values 1 2 4 on the stack (4 on top), the swap, then
    // (a - (b - c)) of the entries a b c from the bottom up.
    struct Case
    {
        uint16_t field; // a swap mark, then how many values move and how many they pass
        double result;
    };
    const Case cases[] = {
        {0x0112, 5},  // the top value passes two: 4 1 2
        {0x0121, -1}, // the top two pass one: 2 4 1
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        Assembler code;
        code.PushValue(1).PushValue(2).PushValue(4).Dup(VM_TYPE_VARIABLE, c.field);
        code.Op(OP_SUB, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Op(OP_SUB, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE);
        EXPECT_EQ(Run(code).real, c.result);
    }
}

TEST_F(VMVariablesTest, MovesCarryATextAndACountPastEachOther)
{
    // A count and a text trade places at each step, as a loop that builds a
    // text and counts its steps keeps them.
    g_Code.strings = {"", "a"};
    Assembler code;
    code.PushS(0).PushE(0);
    for (int step = 0; step < 3; ++step)
    {
        code.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
        code.Word(TwoTypeWord(OP_POP, VM_TYPE_IMMEDIATE, VM_TYPE_INT32, 2)); // below the text
        code.PushS(1).Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_STRING);
        code.Word(TwoTypeWord(OP_POP, VM_TYPE_IMMEDIATE, VM_TYPE_STRING, 1)); // below the count
    }
    code.Conv(VM_TYPE_INT32, VM_TYPE_STRING);
    code.Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_STRING);
    const UnitValue result = Run(code);
    EXPECT_EQ(result.Kind(), VALUE_KIND_STRING);
    EXPECT_STREQ(result.GetText(), "aaa3");
}

} // namespace
