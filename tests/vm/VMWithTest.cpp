// With-blocks in bytecode: which instances the body visits and in what
// order, the targets that skip it, early exits and nesting, and self and
// other around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/Console.h"
#include "core/Variable.h"
#include "objmodel/JsHelperFunctions.h"
#include "tests/vm/VMTestSupport.h"
#include "world/Object.h"

namespace
{

using namespace vmtest;

// (self, other) at each body run.
std::vector<std::pair<CInstance*, CInstance*>> s_visits;

void F_NoteSelf(ScriptValue&, CInstance* self, CInstance* other, int, ScriptValue*)
{
    s_visits.emplace_back(self, other);
}

// What a body does to the world before it notes self, by self.
std::function<void(CInstance*)> s_act;

void F_Act(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (s_act) s_act(self);
}

using Visits = std::vector<std::pair<CInstance*, CInstance*>>;

// The order a block visits the instances it collected: two or fewer first
// to last, more last first.
std::vector<CInstance*> VisitOrder(std::vector<CInstance*> collected)
{
    if (collected.size() > 2) std::reverse(collected.begin(), collected.end());
    return collected;
}

class VMWithTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        s_visits.clear();
        s_act = nullptr;
        note_ = BuiltInIndex("test_note_self", F_NoteSelf);
        act_ = BuiltInIndex("test_act", F_Act);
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
    Assembler& Act(Assembler& code) const { return code.Call(act_, 0).Popz(VM_TYPE_VARIABLE); }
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
    // Runs the program with the fast forms off, then on, each after
    // `prepare`, and expects the same visits, report and branches; returns
    // the visits.
    Visits RunBothWays(const Assembler& program, const std::function<void()>& prepare = nullptr)
    {
        Visits visits[2];
        std::string outcomes[2];
        const bool savedForms = g_VM.fastForms;
        for (const bool forms : {false, true})
        {
            g_VM.fastForms = forms;
            if (prepare) prepare();
            s_visits.clear();
            g_VM.branchCount = 0;
            Run(program);
            visits[forms] = s_visits;
            outcomes[forms] = std::string(Error_LastText()) + " branches " + std::to_string(g_VM.branchCount);
            Error_ResetState();
        }
        g_VM.fastForms = savedForms;
        EXPECT_EQ(visits[0], visits[1]);
        EXPECT_EQ(outcomes[0], outcomes[1]);
        return visits[1];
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
    int32_t act_ = -1;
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
    const Visits expected = {{at(4), self()},  {self(), other()}, // the call at the bottom, then the caller
                             {at(4), at(1)},   {at(1), self()},   // the call from the body's first pass
                             {at(4), at(2)},   {at(2), self()},   // and from its second
                             {self(), other()}};
    EXPECT_EQ(RunBothWays(code), expected);
}

TEST_F(VMWithTest, NestedBlocksVisitAlikeWithTheFastFormsOnOrOff)
{
    // with (outer) { note; with (inner) { note; break when asked } } note,
    // over forms of every size: obj_three with two instances of a child
    // object, forty of obj_many (past any short list a block keeps), the
    // two of obj_two, one by id, other, and all the room's.
    world_.Object(4, "obj_child", 3);
    world_.Object(5, "obj_many");
    std::vector<CInstance*> children, many;
    for (int i = 0; i < 2; ++i)
        children.push_back(world_.Spawn(kFirstInstanceId + 200 + i, 4));
    for (int i = 0; i < 40; ++i)
        many.push_back(world_.Spawn(kFirstInstanceId + 300 + i, 5));
    std::vector<CInstance*> ofThree = {at(3), at(4), at(5)};
    ofThree.insert(ofThree.end(), children.begin(), children.end());
    std::vector<CInstance*> room(spawned_.begin(), spawned_.begin() + 6);
    room.insert(room.end(), children.begin(), children.end());
    room.insert(room.end(), many.begin(), many.end());
    struct Case
    {
        const char* name;
        int32_t outer;
        int32_t inner;
        std::vector<CInstance*> outerCollected;
        std::vector<CInstance*> innerCollected;
        bool innerBreaks;
    };
    const Case cases[] = {
        {"an object with children in itself", 3, 3, ofThree, ofThree, false},
        {"many in many", 5, 5, many, many, false},
        {"two around many", 2, 5, {at(1), at(2)}, many, false},
        {"many around two", 5, 2, many, {at(1), at(2)}, false},
        {"an id around an object", kFirstInstanceId + 4, 3, {at(4)}, ofThree, false},
        {"other around an id", kTargetOther, kFirstInstanceId + 2, {other()}, {at(2)}, false},
        {"all around many, left after the first", kTargetAll, 5, room, many, true},
        {"many around itself, left after the first", 5, 5, many, many, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Assembler code;
        code.PushI(c.outer).PushEnv("outer_end").Label("outer");
        Note(code).PushI(c.inner).PushEnv("inner_end").Label("inner");
        Note(code);
        if (c.innerBreaks) code.PopEnvExit().B("after_inner");
        code.Label("inner_end").PopEnv("inner").Label("after_inner");
        code.Label("outer_end").PopEnv("outer");
        Note(code);
        Visits expected;
        for (CInstance* outer : VisitOrder(c.outerCollected))
        {
            expected.emplace_back(outer, self());
            for (CInstance* inner : VisitOrder(c.innerCollected))
            {
                expected.emplace_back(inner, outer);
                if (c.innerBreaks) break;
            }
        }
        expected.emplace_back(self(), other());
        EXPECT_EQ(RunBothWays(code), expected);
    }
}

TEST_F(VMWithTest, InstancesDestroyedOrCreatedInABodyAreHandledAlike)
{
    // with (target) { act; note } with (target) { note }: a block visits
    // what it collected when it began; the next block sees the change.
    // Instance 4 is destroyed on the first visit (which leaves two, visited
    // first to last), or loose instance 6 joins obj_three, or obj_two's
    // second is destroyed while the first is visited.
    CObjectQB* three = Object_FindByIndex(3);
    struct Case
    {
        const char* name;
        int32_t target;
        std::function<void(CInstance*)> act;
        std::function<void()> undo;
        std::vector<int> firstVisits;
        std::vector<int> secondVisits;
    };
    const Case cases[] = {
        {"one of many destroyed",
         3,
         [&](CInstance*) { at(4)->marked = true; },
         [&] { at(4)->marked = false; },
         {5, 4, 3},
         {3, 5}},
        {"one of many created",
         3,
         [&](CInstance*)
         {
             if (!three->recursiveInstances.Contains(at(6))) three->AddInstance(at(6));
         },
         [&] { three->RemoveInstance(at(6)); },
         {5, 4, 3},
         {6, 5, 4, 3}},
        {"the next of two destroyed",
         2,
         [&](CInstance*) { at(2)->marked = true; },
         [&] { at(2)->marked = false; },
         {1, 2},
         {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_act = c.act;
        Assembler code;
        code.PushI(c.target).PushEnv("first_end").Label("first");
        Note(Act(code)).Label("first_end").PopEnv("first");
        code.PushI(c.target).PushEnv("second_end").Label("second");
        Note(code).Label("second_end").PopEnv("second");
        Visits expected;
        for (int i : c.firstVisits)
            expected.emplace_back(at(i), self());
        for (int i : c.secondVisits)
            expected.emplace_back(at(i), self());
        EXPECT_EQ(RunBothWays(code, c.undo), expected);
        c.undo();
    }
}

TEST_F(VMWithTest, ABlockEndedByAnErrorLeavesTheNextBlocksWhole)
{
    // A run stopped inside a block over three, inside another over three,
    // gives up both blocks' state; blocks of other sizes after it visit
    // what is theirs, both ways.
    Assembler failing;
    failing.PushI(3).PushEnv("outer_end").Label("outer");
    failing.PushI(3).PushEnv("inner_end").Label("inner");
    failing.PushI(kTargetGlobal).PushEnv("global_end").Label("global").Label("global_end").PopEnv("global");
    failing.Label("inner_end").PopEnv("inner").Label("outer_end").PopEnv("outer");
    const std::pair<int32_t, std::vector<int>> cases[] = {
        {2, {1, 2}}, {3, {5, 4, 3}}, {kTargetAll, {5, 4, 3, 2, 1, 0}}};
    for (const auto& [target, visited] : cases)
    {
        SCOPED_TRACE(target);
        Run(failing);
        EXPECT_TRUE(Reported("Cannot use global in with statement"));
        Visits expected;
        for (int i : visited)
            expected.emplace_back(at(i), self());
        expected.emplace_back(self(), other());
        EXPECT_EQ(RunBothWays(WithNote(target)), expected);
    }
}

TEST_F(VMWithTest, RandomWorldsAreCollectedOnceInOrder)
{
    // Fourteen of obj_many in its list and four loose ones changing to it
    // or activated as it, each draw with some of them not live and random
    // pending lists (often naming listed ones again): the block visits the
    // live ones of the list, then the pending ones not yet collected, each
    // once, however many are collected and whatever pointers they have.
    world_.Object(5, "obj_many");
    std::vector<CInstance*> listed, loose;
    for (int i = 0; i < 14; ++i)
        listed.push_back(world_.Spawn(kFirstInstanceId + 300 + i, 5));
    for (int i = 0; i < 4; ++i)
        loose.push_back(world_.Loose(kFirstInstanceId + 400 + i, 5));
    std::vector<CInstance*> candidates(listed);
    candidates.insert(candidates.end(), loose.begin(), loose.end());
    std::mt19937 random(111);
    for (int draw = 0; draw < 200; ++draw)
    {
        SCOPED_TRACE(draw);
        for (CInstance* instance : candidates)
            instance->deactivated = random() % 6 == 0;
        g_ObjectChangeList.count = 0;
        g_ActivationList.count = 0;
        for (PointerList<CInstance>* pending : {&g_ObjectChangeList, &g_ActivationList})
            for (int pick = static_cast<int>(random() % 8); pick > 0; --pick)
                pending->AddUnique(candidates[random() % candidates.size()]);
        std::vector<CInstance*> collected;
        auto collect = [&](CInstance* instance)
        {
            if (!instance->deactivated &&
                std::find(collected.begin(), collected.end(), instance) == collected.end())
                collected.push_back(instance);
        };
        for (CInstance* instance : listed)
            collect(instance);
        for (const PointerList<CInstance>* pending : {&g_ObjectChangeList, &g_ActivationList})
            for (int i = 0; i < pending->count; ++i)
                collect(pending->items[i]);
        Visits expected;
        for (CInstance* instance : VisitOrder(collected))
            expected.emplace_back(instance, self());
        expected.emplace_back(self(), other());
        EXPECT_EQ(RunBothWays(WithNote(5)), expected);
        if (HasFailure()) break;
    }
    g_ObjectChangeList.count = 0;
    g_ActivationList.count = 0;
}

// The with-blocks' spare lists: how many there are, and how many of them
// are different lists (a list given back twice would be handed to two
// blocks at once).
std::pair<int, size_t> SpareLists()
{
    if (g_VM.withSpares == nullptr) return {0, 0};
    const PointerList<PointerList<CInstance>>& spares = *g_VM.withSpares;
    std::vector<const void*> lists(spares.items, spares.items + spares.count);
    std::sort(lists.begin(), lists.end());
    return {spares.count, static_cast<size_t>(std::unique(lists.begin(), lists.end()) - lists.begin())};
}

void F_StopRun(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    VM_StopRun(g_VM.currentFrame);
}

TEST_F(VMWithTest, ABlockGivesItsListBackOnceHoweverItEnds)
{
    // with (obj_three) { call a script that does with (obj_three) { end } }:
    // two blocks of three, each holding a list, left by every way a body
    // can end: its popenv, an early exit, an exit, a return, a stopped
    // run, a throw nothing catches and one the caller catches around its
    // own block. Each run takes the two lists from the spares and gives
    // each back once, so the spares stand as they stood before it.
    const auto callAndDrop = [](Assembler& code, const char* name, BuiltInRoutine routine, int count)
    { code.Call(BuiltInIndex(name, routine), count).Popz(VM_TYPE_VARIABLE); };
    const auto overThree =
        [](Assembler& code, const std::function<void(Assembler&)>& body, const std::string& block = "")
    {
        code.PushI(3).PushEnv(block + "end").Label(block + "body");
        body(code);
        code.Label(block + "end").PopEnv(block + "body").Label(block + "after");
    };
    const std::pair<const char*, std::function<void(Assembler&)>> endings[] = {
        {"the popenv", [](Assembler&) {}},
        {"an early exit", [](Assembler& code) { code.PopEnvExit().B("after"); }},
        {"an exit", [](Assembler& code) { code.Exit(); }},
        {"a return", [](Assembler& code) { code.PushValue(0).Ret(VM_TYPE_VARIABLE); }},
        {"a stopped run", [&](Assembler& code) { callAndDrop(code, "test_stop_run", F_StopRun, 0); }},
        {"a throw",
         [&](Assembler& code)
         {
             code.PushValue(5);
             callAndDrop(code, "@@throw@@", F_JS_Throw, 1);
         }},
    };
    // Two blocks ended by their popenvs, which leave two lists at least
    // among the spares before each run.
    Assembler warmUp;
    const std::function<void(Assembler&)> nothing = [](Assembler&) {};
    overThree(warmUp, [&](Assembler& body) { overThree(body, nothing, "inner_"); });
    for (const bool caught : {false, true})
        for (const auto& [name, ending] : endings)
        {
            SCOPED_TRACE(testing::Message() << name << (caught ? ", the caller catching" : ""));
            Assembler script;
            overThree(script, ending);
            script.PushValue(0).Ret(VM_TYPE_VARIABLE);
            BytecodeScripts scripts({{"ends", script}});
            // Placed once to find the catch, then with it.
            const auto caller = [&](int32_t catchAt)
            {
                Assembler code;
                if (caught)
                {
                    code.PushI(-1).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
                    code.PushI(catchAt).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
                    callAndDrop(code, "@@try_hook@@", F_JS_TryHook, 2);
                }
                overThree(code, [](Assembler& body) { body.Call(ScriptIndex(0), 0).Popz(VM_TYPE_VARIABLE); });
                code.Label("catch");
                if (caught)
                {
                    callAndDrop(code, "@@try_unhook@@", F_JS_TryUnhook, 0);
                    callAndDrop(code, "@@finish_catch@@", F_JS_FinishCatch, 0);
                }
                return code;
            };
            const Assembler code = caller(caller(0).Offset("catch"));
            Run(warmUp);
            const std::pair<int, size_t> before = SpareLists();
            EXPECT_GE(before.first, 2);
            EXPECT_EQ(before.second, static_cast<size_t>(before.first));
            for (int run = 0; run < 2; ++run)
            {
                Run(code);
                EXPECT_FALSE(JS_ExceptionUnwinding());
                Error_ResetState();
                EXPECT_EQ(SpareLists(), before) << run;
            }
        }
}

} // namespace
