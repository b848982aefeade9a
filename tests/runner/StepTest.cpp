/*
 * Builds small worlds, runs a whole game step or a single stage of one, and compares what the
 * events logged with the order expected. The tests give objects event bodies that append to a
 * shared log, call Object_BuildEventLists so the stages can find those events, then create
 * instances and run DoAStep, Event_Step or Event_Alarms. Much of the state involved is global
 * (step counter, input, async requests, running event, timing sections), so the fixture or the
 * test itself has to put it back before the next test relies on it.
 */
#include "runner/Step.h"

#include <gtest/gtest.h>

#include "data/AsyncEvents.h"
#include "data/DsMap.h"
#include "graphics/TimingBars.h"
#include "runner/InputState.h"
#include "runner/MainLoop.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Action.h"
#include "world/InstanceLifecycle.h"

namespace
{

// Input state, async requests and the main loop's counter outlive a single test, so they are reset
// around each one. The room, the log and the object helpers come from the base fixture.
class StepTest : public worldtest::BoxedWorldTest
{
  protected:
    void SetUp() override
    {
        // The base goes first because the room whose size is set below is its work; TearDown
        // mirrors this and calls the base last.
        BoxedWorldTest::SetUp();
        Input_ResetState();
        IO_Update(); // the first update after a reset only takes the state in
        Async_ClearRequests();
        // Tests compare the counter with absolute values, such as 1 after a single step, so it has
        // to start from zero.
        g_MainLoop.stepCount = 0;
        g_MainLoop.drawEnabled = true;
        room->width = 640;
        room->height = 480;
    }
    void TearDown() override
    {
        Input_ResetState();
        Async_ClearRequests();
        BoxedWorldTest::TearDown();
    }
};

// One step is set up so that each listed stage has something to do, and the log must then show the
// stages in sequence. Moving a stage within the step changes the log and fails here.
TEST_F(StepTest, EveryStageRunsInItsOrder)
{
    CObjectQB* o = MakeObject(0);
    CObjectQB* other = MakeObject(1);
    AddLogged(o, EVENT_OTHER, OTHER_ANIMATION_END, "animation end");
    AddLogged(o, EVENT_STEP, EVENT_STEP_BEGIN, "begin step");
    AddLogged(o, EVENT_ALARM, 0, "alarm 0");
    AddLogged(o, EVENT_KEYBOARD, 65, "keyboard A");
    AddLogged(o, EVENT_KEYPRESS, 65, "press A");
    AddLogged(o, EVENT_KEYPRESS, 1, "press any");
    AddLogged(o, EVENT_STEP, EVENT_STEP_NORMAL, "step");
    AddLogged(o, EVENT_OTHER, OTHER_OUTSIDE_ROOM, "outside room");
    AddLogged(o, EVENT_OTHER, 75, "async");
    AddLogged(o, EVENT_COLLISION, 1, "collision");
    AddLogged(other, EVENT_COLLISION, 0, "collision (other)");
    AddLogged(o, EVENT_STEP, EVENT_STEP_END, "end step");
    Object_BuildEventLists();

    CInstance* a = Boxed(0, -50, 0); // outside the room, animation wraps at once
    a->image_index = 0.5f;
    // An alarm of 1 reaches 0 in the very next step, which is when its event fires.
    a->alarm[0] = 1;
    // Placed 5 away from the first instance so that the two collide. Both objects have a collision
    // event for the other, and the log holds one entry for each side of the pair.
    Boxed(1, -45, 0);
    // The key message and the async map are both queued before the step and must be consumed
    // within it. One key down gives three events: keyboard, press of that key, and press of any
    // key.
    IO_KeyDownMessage(65, 0, false);
    Async_PostMapEvent(DsMap_CreateFromPairs(0), 75);

    DoAStep();
    std::vector<std::string> expected = {
        "animation end", "begin step",   "alarm 0", "keyboard A", "press A",           "press any",
        "step",          "outside room", "async",   "collision",  "collision (other)", "end step"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(g_MainLoop.stepCount, 1);
    // The async map's id is visible only around its event; after the step the variable is back at
    // -1.
    EXPECT_EQ(g_AsyncLoad, -1);
}

// Covers the alarm countdown first, then the advance of image_index with its wrap at both ends of
// the frame range.
TEST_F(StepTest, AlarmsAndAnimationCount)
{
    CObjectQB* o = MakeObject(0);
    AddEvent(o, EVENT_ALARM, 2,
             [this](CInstance*, CInstance*)
             { log.push_back("alarm at " + std::to_string(g_MainLoop.stepCount)); });
    Object_BuildEventLists();
    CInstance* inst = Create(0);
    // Counts 3 to 2 to 1 to 0 during the steps that start with stepCount 0, 1 and 2, so the event
    // logs 2. This holds only while the counter rises after the alarm stage.
    inst->alarm[2] = 3;
    CInstance* idle = Create(0);
    idle->alarm[2] = 0; // counts down to -1 without an event
    // Five steps go past the firing step, which shows that an alarm resting at -1 neither fires
    // again nor counts further down.
    for (int i = 0; i < 5; ++i)
        DoAStep();
    EXPECT_EQ(log, std::vector<std::string>{"alarm at 2"});
    EXPECT_EQ(inst->alarm[2], -1);
    EXPECT_EQ(idle->alarm[2], -1);

    auto* four = new CSprite;
    four->frameCount = 4;
    inst->SetSpriteIndex(Sprite_Add(four));
    struct Case
    {
        // With four frames, 3 + 1.5 = 4.5 wraps to 0.5, and -0.5 with no speed wraps up to 3.5.
        // The last case, 1 + 1 = 2, stays in range and must not wrap.
        float index, speed, after;
    } cases[] = {{3, 1.5f, 0.5f}, {-0.5f, 0, 3.5f}, {1, 1, 2}};
    for (const Case& c : cases)
    {
        inst->image_index = c.index;
        inst->image_speed = c.speed;
        DoAStep();
        EXPECT_FLOAT_EQ(inst->image_index, c.after) << c.index;
    }
}

// An instance created during a stage is left out of that stage but takes part in the following one
// of the same step. The log therefore has a single begin entry and two step entries.
TEST_F(StepTest, AnInstanceMadeInBeginStepJoinsTheNextStage)
{
    CObjectQB* o = MakeObject(0);
    AddEvent(o, EVENT_STEP, EVENT_STEP_BEGIN,
             [this](CInstance* self, CInstance*)
             {
                 log.push_back("begin " + std::to_string(self->id));
                 // The size is 1 only right after the first entry, so at most one instance is
                 // created however many begin events run.
                 if (log.size() == 1) Command_Create(0, 0, 0);
             });
    AddEvent(o, EVENT_STEP, EVENT_STEP_NORMAL,
             [this](CInstance* self, CInstance*) { log.push_back("step " + std::to_string(self->id)); });
    Object_BuildEventLists();
    CInstance* first = Create(0);
    DoAStep();
    // Relies on ids being handed out consecutively: the instance made in the event gets the id
    // after the first one's.
    std::string a = std::to_string(first->id), b = std::to_string(first->id + 1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin " + a, "step " + a, "step " + b}));
}

// A room request made in the alarm stage stops the step there: the later stages log nothing, the
// step is not counted, and the request is still pending for the caller to act on.
TEST_F(StepTest, ARoomRequestEndsTheStep)
{
    CObjectQB* o = MakeObject(0);
    AddEvent(o, EVENT_ALARM, 0, [](CInstance*, CInstance*) { RoomRequest = 2; });
    AddLogged(o, EVENT_STEP, EVENT_STEP_NORMAL, "step");
    AddLogged(o, EVENT_STEP, EVENT_STEP_END, "end step");
    Object_BuildEventLists();
    CInstance* inst = Create(0);
    inst->alarm[0] = 1;
    inst->marked = false;
    DoAStep();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(g_MainLoop.stepCount, 0);
    EXPECT_EQ(RoomRequest, 2);
}

// Both instances move 5 towards each other, from 0 and 15 to 5 and 10, and collide there. Solid
// ones are put back at 0 and 15, others keep their new places; the collision events run once per
// side either way.
TEST_F(StepTest, SolidInstancesMovingIntoEachOtherEndWhereTheyWere)
{
    for (bool solid : {true, false})
    {
        log.clear();
        // Each pass defines objects 0 and 1 anew, so those of the pass before have to go first.
        Object_Free();
        AddLogged(MakeObject(0), EVENT_COLLISION, 1, "a hits b");
        AddLogged(MakeObject(1), EVENT_COLLISION, 0, "b hits a");
        Object_BuildEventLists();
        CInstance* a = Boxed(0, 0, 0);
        CInstance* b = Boxed(1, 15, 0);
        a->solid = b->solid = solid;
        a->SetHSpeed(5);
        b->SetHSpeed(-5);
        DoAStep();
        EXPECT_EQ(log, (std::vector<std::string>{"a hits b", "b hits a"})) << solid;
        EXPECT_EQ(a->x, solid ? 0 : 5) << solid;
        EXPECT_EQ(b->x, solid ? 15 : 10) << solid;
        Command_Destroy(a);
        Command_Destroy(b);
        // Destroyed instances are taken out here, before the next pass frees their objects, so
        // that pass sees only its own pair.
        room->RemoveMarked();
    }
}

// A stage walk looks an event up once for many instances; what an event
// changes during the walk (a parent, a new event of its own) and an object
// changed since must reach every instance after it.
TEST_F(StepTest, EventsChangedDuringAWalkReachTheInstancesAfterIt)
{
    CObjectQB* firstParent = MakeObject(0);
    CObjectQB* secondParent = MakeObject(1);
    CObjectQB* child = MakeObject(2, 0);
    CInstance* a = nullptr;
    CInstance* b = nullptr;
    AddEvent(firstParent, EVENT_STEP, EVENT_STEP_NORMAL,
             [&](CInstance* self, CInstance*)
             {
                 log.push_back("first parent");
                 // Changing the parent while the first instance runs means the second must already
                 // find the event of object 1.
                 if (self == a) child->SetParent(1);
             });
    AddEvent(secondParent, EVENT_STEP, EVENT_STEP_NORMAL,
             [&](CInstance* self, CInstance*)
             {
                 log.push_back("second parent");
                 // An event of the child's own takes precedence over the inherited one, so the
                 // third instance logs "own". No rebuild of the event lists happens in between.
                 if (self == b) AddLogged(child, EVENT_STEP, EVENT_STEP_NORMAL, "own");
             });
    Object_BuildEventLists();
    a = Create(2);
    b = Create(2);
    CInstance* c = Create(2);
    // Runs the one stage directly, so nothing else in a step can refresh a lookup between
    // instances.
    Event_Step(EVENT_STEP_NORMAL);
    EXPECT_EQ(log, (std::vector<std::string>{"first parent", "second parent", "own"}));

    log.clear();
    c->ChangeObject(0); // its lists follow later; its events follow now
    Event_Step(EVENT_STEP_NORMAL);
    EXPECT_EQ(log, (std::vector<std::string>{"own", "own", "first parent"}));
}

// What the first instance's Step does to the second decides whether the
// second takes part in the same walk; an instance made during the walk never
// does, wherever it joins the list.
TEST_F(StepTest, AStepWalkPassesOverInstancesThatTakeNoPart)
{
    struct Case
    {
        const char* change;
        // The changes write the fields directly and leave the instance list alone, so it is the
        // walk that has to notice them when it reaches the second instance.
        void (*apply)(CInstance* second);
        bool secondRuns;
    } cases[] = {
        {"nothing", [](CInstance*) {}, true},
        {"destroyed", [](CInstance* second) { second->marked = true; }, false},
        {"deactivated", [](CInstance* second) { second->deactivated = true; }, false},
        {"newer than the walk", [](CInstance* second) { second->creationStamp = g_EventStamp + 1; }, false},
    };
    CObjectQB* o = MakeObject(0);
    const Case* current = nullptr;
    CInstance* first = nullptr;
    CInstance* second = nullptr;
    AddEvent(o, EVENT_STEP, EVENT_STEP_NORMAL,
             [&](CInstance* self, CInstance*)
             {
                 log.push_back(self == first ? "first" : self == second ? "second" : "other");
                 if (self != first) return;
                 current->apply(second);
                 // The new instance would log "other" if the walk reached it; no expected log
                 // contains that.
                 Command_Create(0, 0, 0);
             });
    Object_BuildEventLists();
    for (const Case& c : cases)
    {
        current = &c;
        first = Create(0);
        second = Create(0);
        log.clear();
        Event_Step(EVENT_STEP_NORMAL);
        const std::vector<std::string> expected =
            c.secondRuns ? std::vector<std::string>{"first", "second"} : std::vector<std::string>{"first"};
        EXPECT_EQ(log, expected) << c.change;
        // Empties the room so that the next case walks only its own first and second.
        room->ClearActive();
    }
}

// Each event of a stage walk runs as itself (kind, number, owning object),
// with the relative flag and error flag cleared, whatever an event before it
// or nested in it left; after the walk the running event is the caller's again.
TEST_F(StepTest, EachEventOfAWalkRunsAsItselfAndTheCallersEventFollowsTheWalk)
{
    struct Case
    {
        const char* stage;
        int kind;
        int number;
        void (*run)();
    } cases[] = {
        {"begin step", EVENT_STEP, EVENT_STEP_BEGIN, [] { Event_Step(EVENT_STEP_BEGIN); }},
        {"step", EVENT_STEP, EVENT_STEP_NORMAL, [] { Event_Step(EVENT_STEP_NORMAL); }},
        {"alarm 3", EVENT_ALARM, 3, Event_Alarms},
    };
    CObjectQB* parent = MakeObject(0);
    MakeObject(1, 0); // inherits every event, owned by the parent
    const auto seen = [this](const char* when)
    {
        log.push_back(std::string(when) + " " + std::to_string(g_CurrentEventType) + "/" +
                      std::to_string(g_CurrentEventNumber) + "/" + std::to_string(g_CurrentEventObject) +
                      (g_ActionRelative ? " relative" : "") + (g_Error.errorOccurred ? " error" : ""));
    };
    const worldtest::EventBody body = [&](CInstance* self, CInstance*)
    {
        seen("start");
        // Only the instance of object 0 nests another event. Its "end" entry then shows whether
        // the outer event's kind, number and owner came back.
        if (self->object_index == 0) Perform_Event(self, self, EVENT_OTHER, OTHER_USER0);
        seen("end");
        g_ActionRelative = true; // left behind for the next event
        g_Error.errorOccurred = true;
    };
    for (const Case& c : cases)
        AddEvent(parent, c.kind, c.number, body);
    AddEvent(parent, EVENT_OTHER, OTHER_USER0, [&](CInstance*, CInstance*) { seen("nested"); });
    Object_BuildEventLists();
    Create(0)->alarm[3] = 1;
    Create(1)->alarm[3] = 1;
    for (const Case& c : cases)
    {
        log.clear();
        g_CurrentEventType = EVENT_KEYBOARD;
        g_CurrentEventNumber = 65;
        // No object here has index 7, and keyboard 65 matches none of the stages, so a value left
        // over from the caller would show up in the log.
        g_CurrentEventObject = 7;
        g_ActionRelative = true;
        c.run();
        // The owner is 0 for both instances, since object 1 inherits the event. The missing
        // suffixes also matter: a flag that survived from the previous body would append "
        // relative" or " error".
        const std::string own = std::to_string(c.kind) + "/" + std::to_string(c.number) + "/0";
        const std::string nested = std::to_string(EVENT_OTHER) + "/" + std::to_string(OTHER_USER0) + "/0";
        EXPECT_EQ(log, (std::vector<std::string>{"start " + own, "nested " + nested, "end " + own,
                                                 "start " + own, "end " + own}))
            << c.stage;
        EXPECT_EQ(g_CurrentEventType, EVENT_KEYBOARD) << c.stage;
        EXPECT_EQ(g_CurrentEventNumber, 65) << c.stage;
        EXPECT_EQ(g_CurrentEventObject, 7) << c.stage;
        EXPECT_TRUE(g_ActionRelative) << c.stage;
        // Every level entered, nested event included, has to be left again by the end of the walk.
        EXPECT_EQ(g_EventDepth, 0) << c.stage;
    }
}

// With code execution off (-oldexec) a walk still visits its instances but
// runs no event code.
TEST_F(StepTest, AWalkRunsNoEventCodeWhileCodeExecutionIsOff)
{
    CObjectQB* o = MakeObject(0);
    AddLogged(o, EVENT_STEP, EVENT_STEP_NORMAL, "step");
    Object_BuildEventLists();
    Create(0);
    Create(0);
    g_CodeExecutionEnabled = false;
    Event_Step(EVENT_STEP_NORMAL);
    // The switch is global, so it goes back on before anything is checked. The second walk then
    // proves that the empty log came from the switch and not from the setup.
    g_CodeExecutionEnabled = true;
    EXPECT_TRUE(log.empty());
    Event_Step(EVENT_STEP_NORMAL);
    EXPECT_EQ(log, (std::vector<std::string>{"step", "step"}));
}

} // namespace

// The step's parts as timing sections of the frame, each closed when the step
// ends, also when a stage ends it early.
TEST_F(StepTest, TheStepTimesItsPartsAndClosesThemEvenWhenEndedEarly)
{
    auto names = []
    {
        std::vector<std::string> found;
        // Closed sections remain in the list, so this gives every section opened since the reset
        // in opening order, while depth counts just those still open.
        for (int32_t i = 0; i < g_TimingBars.count; ++i)
            found.emplace_back(g_TimingBars.sections[i].name);
        return found;
    };
    TimingBars_Reset();
    DoAStep();
    EXPECT_EQ(names(), (std::vector<std::string>{"Total", "IO&Vesk", "Update", "Draw", "Scroll"}));
    EXPECT_EQ(g_TimingBars.depth, 1) << "only Total stays open";

    CObjectQB* o = MakeObject(0);
    // The request comes in the begin step stage, inside Update. Draw and Scroll are thus never
    // opened, yet Update must still be closed and the depth return to 1.
    AddEvent(o, EVENT_STEP, EVENT_STEP_BEGIN, [](CInstance*, CInstance*) { RoomRequest = 2; });
    Object_BuildEventLists();
    Create(0);
    TimingBars_Reset();
    DoAStep();
    EXPECT_EQ(names(), (std::vector<std::string>{"Total", "IO&Vesk", "Update"}));
    EXPECT_EQ(g_TimingBars.depth, 1);
    // The sections are global and the fixture does not reset them, so the test clears them itself.
    TimingBars_Clear();
}
