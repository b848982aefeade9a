/*
 * Checks how an event is looked up, run and refused. PerformEvent is given the object where the
 * lookup starts and climbs its parents, while Perform_Event takes only the two instances, the kind
 * and the number. Handlers either run a lambda or add a text to the fixture's log, so the log
 * shows what ran and in which order. The tests also set or read the globals for the current event,
 * the nesting depth and the pending room change, and they clear the log wherever one test checks
 * several calls.
 */
#include <gtest/gtest.h>

#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/EventFunctions.h"

namespace
{

using worldtest::WorldTest;

class EventTest : public WorldTest
{
};

TEST_F(EventTest, LookupWalksAncestorsAndReportsTheOwnerWhileRunning)
{
    CObjectQB* grand = MakeObject(0);
    MakeObject(1, 0);
    CObjectQB* child = MakeObject(2, 1);
    // Neither start value is an expected result, so a handler that never runs fails the checks.
    int seenOwner = -2, seenDepth = 0;
    AddEvent(grand, EVENT_STEP, 0,
             [&](CInstance*, CInstance*)
             {
                 seenOwner = g_CurrentEventObject;
                 seenDepth = g_EventDepth;
             });
    AddLogged(child, EVENT_ALARM, 3, "child alarm");
    CInstance* self = Create(2);
    // Marker values stand in for an outer event that is already running. The call has to put both
    // back when it ends, since code after a nested event still relies on them.
    g_CurrentEventObject = 7;
    g_CurrentEventType = 5;
    // The lookup starts at 2, passes 1 and finds the step event in 0, so the handler must see
    // owner 0 and not the instance's own object 2.
    PerformEvent(self, self, 2, EVENT_STEP, 0);
    EXPECT_EQ(seenOwner, 0);
    EXPECT_EQ(seenDepth, 1);
    EXPECT_EQ(g_CurrentEventObject, 7);
    EXPECT_EQ(g_CurrentEventType, 5);
    EXPECT_EQ(g_EventDepth, 0);
    // The start object decides, not the instance: self is of object 2, which has this alarm, but a
    // lookup from 0 only climbs and never reaches a child.
    PerformEvent(self, self, 0, EVENT_ALARM, 3); // the grandparent has no alarm
    EXPECT_TRUE(log.empty());
    PerformEvent(self, self, 2, EVENT_ALARM, 3);
    EXPECT_EQ(log, std::vector<std::string>{"child alarm"});
}

TEST_F(EventTest, CollisionEventsMatchAncestorsOfTheOtherObjectNearestFirst)
{
    // 0 <- 1 <- 2 is the other side's family; 3's parent 4 collides with 0, 3 with 1.
    MakeObject(0);
    MakeObject(1, 0);
    MakeObject(2, 1);
    // The parent is given as an index, so object 3 can name 4 before 4 is made.
    CObjectQB* a = MakeObject(3, 4);
    CObjectQB* aParent = MakeObject(4);
    AddLogged(aParent, EVENT_COLLISION, 0, "parent with 0");
    AddLogged(a, EVENT_COLLISION, 1, "own with 1");
    // For object 4 with other 2, the only event is the one for 0, so the other side is climbed
    // from 2 through 1 to 0.
    struct Case
    {
        int object, other;
        const char* expected;
    } cases[] = {
        {3, 2, "own with 1"}, // the other's parent 1 is nearer than its grandparent 0
        {3, 1, "own with 1"},    {3, 0, "parent with 0"}, // found through this object's own parent
        {4, 2, "parent with 0"}, {4, 1, "parent with 0"},
    };
    CInstance* self = Create(3);
    for (const Case& c : cases)
    {
        log.clear();
        PerformEvent(self, self, c.object, EVENT_COLLISION, c.other);
        EXPECT_EQ(log, std::vector<std::string>{c.expected}) << c.object << " with " << c.other;
    }
    log.clear();
    // The pair is not symmetric: 3 with 0 runs an event, but 0 has no collision event of its own
    // and those of 3 are not used in its place.
    PerformEvent(self, self, 0, EVENT_COLLISION, 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, NestingDeeperThan32IsRefusedWithTheFatalReport)
{
    CObjectQB* object = MakeObject(0);
    int runs = 0, completed = 0;
    // The handler performs its own event again, so only the depth limit ends the chain. Counting
    // after the nested call as well shows that the refused 33rd call returns normally and all 32
    // running handlers finish.
    AddEvent(object, EVENT_OTHER, 10,
             [&](CInstance* self, CInstance* other)
             {
                 ++runs;
                 Perform_Event(self, other, EVENT_OTHER, 10);
                 ++completed;
             });
    CInstance* self = Create(0);
    Perform_Event(self, self, EVENT_OTHER, 10);
    EXPECT_EQ(runs, 32);
    EXPECT_EQ(completed, 32);
    EXPECT_EQ(g_EventDepth, 0);
    EXPECT_NE(std::string(Error_LastText())
                  .find("PerformEvent recursion depth failure - check for infinite loops, check objects for "
                        "parenting"),
              std::string::npos);
    EXPECT_NE(std::string(Error_LastText()).find("FATAL"), std::string::npos);
}

TEST_F(EventTest, PendingRoomChangeLetsOnlyFewKindsRunForPersistentScopes)
{
    CObjectQB* object = MakeObject(0);
    // Each handler logs its kind's number, so in the lists below "3" is the step event and "8" the
    // draw event, the two that stay out while a room change is pending.
    for (int kind : {EVENT_CREATE, EVENT_DESTROY, EVENT_ALARM, EVENT_STEP, EVENT_OTHER, EVENT_DRAW})
        AddLogged(object, kind, 0, std::to_string(kind));
    CInstance* self = Create(0);
    struct Case
    {
        bool pending, persistentSelf, persistentRoom;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, false, {"0", "1", "2", "3", "7", "8"}},
        {true, false, false, {}},
        {true, true, false, {"0", "1", "2", "7"}},
        {true, false, true, {"0", "1", "2", "7"}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        RoomRequest = c.pending ? 3 : ROOM_REQUEST_NONE;
        // Persistence of the instance or of the room is enough on its own, so each is tried
        // without the other.
        self->persistent = c.persistentSelf;
        room->persistent = c.persistentRoom;
        for (int kind : {EVENT_CREATE, EVENT_DESTROY, EVENT_ALARM, EVENT_STEP, EVENT_OTHER, EVENT_DRAW})
            Perform_Event(self, self, kind, 0);
        EXPECT_EQ(log, c.expected) << c.pending << c.persistentSelf << c.persistentRoom;
    }
}

TEST_F(EventTest, PerformOnAllSkipsMarkedAndDeactivatedEachItsOwnOther)
{
    CObjectQB* object = MakeObject(0);
    std::vector<std::pair<int, int>> seen;
    AddEvent(object, EVENT_OTHER, OTHER_ROOM_START,
             [&](CInstance* self, CInstance* other) { seen.emplace_back(self->id, other->id); });
    CInstance* a = Create(0);
    // The skipped instances are made between a and d, so the walk has to go on past them to reach
    // d.
    Create(0)->marked = true;
    Create(0)->deactivated = true;
    CInstance* d = Create(0);
    Perform_Event_All(EVENT_OTHER, OTHER_ROOM_START);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{a->id, a->id}, {d->id, d->id}}));
    seen.clear();
    // A pending room change also holds back the event for a and d, which both ran it just before.
    RoomRequest = 2;
    Perform_Event_All(EVENT_OTHER, OTHER_ROOM_START);
    EXPECT_TRUE(seen.empty());
}

TEST_F(EventTest, EventInheritedRunsTheParentsEventWithTheSameNumber)
{
    MakeObject(0);
    MakeObject(1, 0); // the other side's parent
    MakeObject(2, 1);
    CObjectQB* base = MakeObject(3);
    CObjectQB* derived = MakeObject(4, 3);
    CObjectQB* orphan = MakeObject(5);
    // The collision with 2 is found under number 1. Passing 2 on to the parent object still
    // reaches "base with 1", because the lookup climbs the other side's parents again.
    AddEvent(derived, EVENT_COLLISION, 1,
             [&](CInstance* self, CInstance* other)
             {
                 log.push_back("derived");
                 CallBuiltIn(F_EventInherited, {}, self, other);
             });
    AddLogged(base, EVENT_COLLISION, 1, "base with 1");
    // This object has no parent, so the inherited call must do nothing, neither failing nor
    // running the same handler again.
    AddEvent(orphan, EVENT_STEP, 0,
             [&](CInstance* self, CInstance* other)
             {
                 log.push_back("orphan");
                 CallBuiltIn(F_EventInherited, {}, self, other);
             });
    CInstance* self = Create(4);
    // Found through the other's parent 1; the inherited call keeps number 2.
    PerformEvent(self, self, 4, EVENT_COLLISION, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"derived", "base with 1"}));
    log.clear();
    CInstance* lone = Create(5);
    Perform_Event(lone, lone, EVENT_STEP, 0);
    EXPECT_EQ(log, std::vector<std::string>{"orphan"});
}

TEST_F(EventTest, EventUserPerformAndAlarms)
{
    CObjectQB* object = MakeObject(0);
    AddLogged(object, EVENT_OTHER, OTHER_USER0 + 3, "user 3");
    AddLogged(object, EVENT_DRAW, 64, "gui");
    CInstance* self = Create(0);
    // The built-in counts user events from 0, so 3 has to reach the event stored at OTHER_USER0 +
    // 3.
    CallBuiltIn(F_EventUser, {3}, self, self);
    CallBuiltIn(F_EventPerform, {EVENT_DRAW, 64}, self, self);
    EXPECT_EQ(log, (std::vector<std::string>{"user 3", "gui"}));

    CallBuiltIn(F_AlarmSet, {11, 9}, self, self);
    EXPECT_EQ(self->alarm[11], 9);
    // Index 11 returns the 9 set above, while 12 and -1 lie outside the alarms and must read as
    // -1.
    for (int n : {11, 12, -1})
    {
        EXPECT_EQ(CallBuiltIn(F_AlarmGet, {n}, self, self).real, n == 11 ? 9 : -1) << n;
    }
}

TEST_F(EventTest, BadKindReportsInvalidEventArgument)
{
    MakeObject(0);
    CInstance* self = Create(0);
    // Kind 12 is not a valid event kind, so the call returns after leaving an error text. Only
    // part of that text is compared, which leaves the rest of the report free to change.
    Perform_Event(self, self, 12, 0);
    EXPECT_NE(std::string(Error_LastText()).find("Invalid event argument"), std::string::npos);
}

} // namespace
