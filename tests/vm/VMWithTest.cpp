// With-blocks in bytecode: which instances the body visits and in what
// order, the targets that skip it, early exits and nesting, and self and
// other around it.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/Console.h"
#include "core/Variable.h"
#include "tests/vm/VMTestSupport.h"

namespace
{

using namespace vmtest;

// (self, other) at each body run.
std::vector<std::pair<CInstance*, CInstance*>> s_visits;

void F_NoteSelf(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue*)
{
    s_visits.emplace_back(self, other);
}

class VMWithTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        s_visits.clear();
        note_ = BuiltInIndex("test_note_self", F_NoteSelf);
        world_.Object(0, "obj_none");
        world_.Object(1, "obj_one");
        world_.Object(2, "obj_two");
        world_.Object(3, "obj_three");
        for (int i = 0; i < 6; ++i)
            spawned_.push_back(world_.Spawn(kFirstInstanceId + i, i == 0 ? 1 : (i < 3 ? 2 : 3)));
        // 6 and 7: of obj_three, but in no list of the room or the object yet.
        for (int i = 6; i < 8; ++i)
            spawned_.push_back(world_.Loose(kFirstInstanceId + i, 3));
    }
    Assembler& Note(Assembler& code) const { return code.Call(note_, 0).Popz(VM_TYPE_VARIABLE); }
    // with (target) { note } then note once more after the block.
    Assembler WithNote(int32_t target) const
    {
        Assembler code;
        code.PushI(target).PushEnv("end").Label("body");
        Note(code).Label("end").PopEnv("body");
        return Note(code);
    }
    void Run(const Assembler& program)
    {
        const std::vector<uint8_t> bytes = program.Bytes();
        BytecodeCode code(bytes);
        VM_ExecCode(&code.code, self(), other(), nullptr, nullptr, 0, nullptr, 0, nullptr);
    }
    std::vector<CInstance*> VisitedSelves() const
    {
        std::vector<CInstance*> selves;
        for (const auto& visit : s_visits)
            selves.push_back(visit.first);
        return selves;
    }
    CInstance* self() const { return spawned_[0]; }
    CInstance* other() const { return spawned_[1]; }
    CInstance* at(int i) const { return spawned_[static_cast<size_t>(i)]; }

    codetest::World world_;
    std::vector<CInstance*> spawned_;
    int32_t note_ = -1;
};

TEST_F(VMWithTest, TheBodyVisitsTheTargetsInstancesInOrder)
{
    // obj_one holds instance 0, obj_two 1 and 2, obj_three 3, 4 and 5. Two
    // instances are visited first to last; three or more last first, then
    // backwards.
    struct Case
    {
        const char* name;
        int32_t target;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {"noone", kTargetNoone, {}},
        {"an object without instances", 0, {}},
        {"an object index that names nothing", 77, {}},
        {"an instance id that names nothing", kFirstInstanceId + 50, {}},
        {"one instance", 1, {0}},
        {"two instances", 2, {1, 2}},
        {"three instances", 3, {5, 4, 3}},
        {"an instance by id", kFirstInstanceId + 4, {4}},
        {"all", kTargetAll, {5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_visits.clear();
        Run(WithNote(c.target));
        std::vector<CInstance*> expected;
        for (int i : c.visited)
            expected.push_back(at(i));
        expected.push_back(self()); // after the block
        EXPECT_EQ(VisitedSelves(), expected);
        for (size_t i = 0; i + 1 < s_visits.size(); ++i)
            EXPECT_EQ(s_visits[i].second, self()); // other is the with statement's self
        EXPECT_EQ(s_visits.back(), std::make_pair(self(), other()));
    }
}

TEST_F(VMWithTest, InstancesChangingToOrActivatedAsTheObjectAreVisitedOnce)
{
    // Collected: obj_three's own 3, 4 and 5, then those changing to it, then
    // those activated as it, each once; visited last collected first.
    struct Case
    {
        const char* name;
        std::vector<int> changing;
        std::vector<int> activating;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {"changing to it while still listed", {3}, {}, {5, 4, 3}},
        {"changing to it, not listed yet", {6}, {}, {6, 5, 4, 3}},
        {"activated as it while listed", {}, {4}, {5, 4, 3}},
        {"activated as it, not listed yet", {}, {7}, {7, 5, 4, 3}},
        {"changing to another object", {1, 6}, {}, {6, 5, 4, 3}},
        {"changing and activated alike", {6, 5}, {6, 3}, {6, 5, 4, 3}},
        {"activated before changing", {7}, {6, 7}, {6, 7, 5, 4, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_visits.clear();
        g_ObjectChangeList.count = 0;
        g_ActivationList.count = 0;
        for (int i : c.changing)
            g_ObjectChangeList.AddUnique(at(i));
        for (int i : c.activating)
            g_ActivationList.AddUnique(at(i));
        Run(WithNote(3));
        std::vector<CInstance*> expected;
        for (int i : c.visited)
            expected.push_back(at(i));
        expected.push_back(self());
        EXPECT_EQ(VisitedSelves(), expected);
    }
}

TEST_F(VMWithTest, AWithOverManyInstancesVisitsEachOnce)
{
    // Twenty thousand more of obj_one: the object's instances are visited last
    // first, then backwards; all the room's likewise, after the six above.
    constexpr int kMany = 20000;
    std::vector<CInstance*> many;
    for (int i = 0; i < kMany; ++i)
        many.push_back(world_.Spawn(kFirstInstanceId + 100 + i, 1));
    struct Case
    {
        const char* name;
        int32_t target;
        std::vector<CInstance*> collected;
    };
    std::vector<CInstance*> room(spawned_.begin(), spawned_.begin() + 6);
    room.insert(room.end(), many.begin(), many.end());
    std::vector<CInstance*> ofObject = {at(0)};
    ofObject.insert(ofObject.end(), many.begin(), many.end());
    const Case cases[] = {{"an object", 1, ofObject}, {"all", kTargetAll, room}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_visits.clear();
        Run(WithNote(c.target));
        std::vector<CInstance*> expected(c.collected.rbegin(), c.collected.rend());
        expected.push_back(self());
        EXPECT_EQ(VisitedSelves(), expected);
    }
    // One of them being activated as the object too, long after the list
    // grew past a few, is still visited once.
    g_ActivationList.AddUnique(many[kMany / 2]);
    s_visits.clear();
    Run(WithNote(1));
    std::vector<CInstance*> expected(ofObject.rbegin(), ofObject.rend());
    expected.push_back(self());
    EXPECT_EQ(VisitedSelves(), expected);
    g_ActivationList.count = 0;
}

TEST_F(VMWithTest, SelfAndOtherTargetsNeedNoInstances)
{
    Run(WithNote(kTargetOther));
    EXPECT_EQ(s_visits.front(), std::make_pair(other(), self()));
    s_visits.clear();
    Run(WithNote(kTargetSelf));
    EXPECT_EQ(s_visits.front(), std::make_pair(self(), self()));
    EXPECT_EQ(s_visits.back(), std::make_pair(self(), other()));
}

TEST_F(VMWithTest, DestroyedAndDeactivatedInstancesAreNotVisited)
{
    at(4)->marked = true;
    at(3)->deactivated = true;
    Run(WithNote(3));
    EXPECT_EQ(VisitedSelves(), (std::vector<CInstance*>{at(5), self()}));
}

TEST_F(VMWithTest, AnEarlyExitEndsOnlyItsOwnBlock)
{
    // with (obj_two) { with (obj_three) { note; break } note }: the inner
    // block ends after its first instance each time, the outer goes on.
    Assembler code;
    code.PushI(2).PushEnv("outer_end").Label("outer");
    code.PushI(3).PushEnv("inner_end").Label("inner");
    Note(code).PopEnvExit().B("after_inner").Label("inner_end").PopEnv("inner").Label("after_inner");
    Note(code).Label("outer_end").PopEnv("outer");
    Note(code);
    Run(code);
    const std::vector<std::pair<CInstance*, CInstance*>> expected = {
        {at(5), at(1)}, {at(1), self()}, {at(5), at(2)}, {at(2), self()}, {self(), other()}};
    EXPECT_EQ(s_visits, expected);
}

TEST_F(VMWithTest, GlobalAndLocalAreRefused)
{
    const std::pair<int32_t, const char*> cases[] = {{kTargetGlobal, "Cannot use global in with statement"},
                                                     {kTargetLocal, "Cannot use local in with statement"}};
    for (const auto& [target, message] : cases)
    {
        Run(WithNote(target));
        EXPECT_TRUE(Reported(message));
    }
}

TEST_F(VMWithTest, APopenvWithoutItsStateOnTopIsRefusedInEveryForm)
{
    // One, two and three instances lay out three forms of state; a value
    // left over it in the body hides each of them from the popenv.
    for (const int32_t target : {1, 2, 3})
    {
        s_visits.clear();
        Assembler code;
        code.PushI(target).PushEnv("end").Label("body");
        Note(code).PushI(7).Label("end").PopEnv("body");
        Run(code);
        EXPECT_TRUE(
            Reported("DoPopEnv :: Execution Engine - the stack does not hold the instruction's operands"))
            << target;
        EXPECT_EQ(s_visits.size(), 1u) << target;
    }
}

TEST_F(VMWithTest, AMoveCannotReorderTheStateOfAWithBlock)
{
    // Inside a body over three instances, a move of the top word (the array
    // form's marker) one word deeper is refused: it is no entry of that type.
    Assembler code;
    code.PushI(3).PushEnv("end").Label("body");
    code.Word(TwoTypeWord(OP_POP, VM_TYPE_IMMEDIATE, VM_TYPE_DOUBLE, 2));
    Note(code).Label("end").PopEnv("body");
    Run(code);
    EXPECT_TRUE(Reported("DoPop :: Execution Engine - the stack does not hold the instruction's operands"));
    EXPECT_TRUE(s_visits.empty());
}

TEST_F(VMWithTest, AScriptCallGivesItsCallerBackItsSelfAndOther)
{
    // script: with (instance 4) note; return 0. Called at the bottom and
    // from each pass of a with (obj_two) body, after which the caller
    // notes its own self and other, the forms on and off.
    Assembler script;
    script.PushI(kFirstInstanceId + 4).PushEnv("end").Label("body");
    Note(script).Label("end").PopEnv("body");
    script.PushValue(0).Ret(VM_TYPE_VARIABLE);
    BytecodeScripts scripts({{"visit", script}});
    Assembler code;
    code.Call(ScriptIndex(0), 0).Popz(VM_TYPE_VARIABLE);
    Note(code).PushI(2).PushEnv("end").Label("body");
    code.Call(ScriptIndex(0), 0).Popz(VM_TYPE_VARIABLE);
    Note(code).Label("end").PopEnv("body");
    Note(code);
    const std::vector<std::pair<CInstance*, CInstance*>> expected = {
        {at(4), self()},  {self(), other()}, // the call at the bottom, then the caller
        {at(4), at(1)},   {at(1), self()},   // the call from the body's first pass
        {at(4), at(2)},   {at(2), self()},   // and from its second
        {self(), other()}};
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {true, false})
    {
        SCOPED_TRACE(forms);
        g_VM.fastForms = forms;
        s_visits.clear();
        Run(code);
        EXPECT_EQ(s_visits, expected);
    }
    g_VM.fastForms = savedForms;
}

} // namespace
