/*
 * Checks the tables that Object_BuildEventLists derives from the objects' events: for each event
 * kind and number the objects that handle it, and the pairs of objects to test for collisions.
 * Each test creates objects, adds events, builds, and then compares copies taken by the two
 * fixture helpers. The tables reflect the objects as they were at the last build, so it has to
 * follow the changes.
 */
#include <gtest/gtest.h>

#include "tests/world/WorldTestSupport.h"

namespace
{

using worldtest::WorldTest;

class EventListsTest : public WorldTest
{
  protected:
    std::vector<int> Listed(int kind, int number)
    {
        const EventObjectList& list = EventObjectList_Get(kind, number);
        // The list's count decides how many entries are valid, so the copy stops there and not at
        // the container's end.
        return std::vector<int>(list.objects.begin(), list.objects.begin() + list.count);
    }
    std::vector<std::pair<int, int>> Pairs()
    {
        std::vector<std::pair<int, int>> pairs;
        // Order is kept both between pairs and within a pair, so the comparisons below check who
        // comes first as well.
        for (const CollisionPair& pair : g_CollisionPairs)
            pairs.emplace_back(pair.a, pair.b);
        return pairs;
    }
};

TEST_F(EventListsTest, ListsHoldOwnAndInheritedEventsInIndexOrder)
{
    CObjectQB* parent = MakeObject(0);
    MakeObject(1, 0);
    CObjectQB* other = MakeObject(2);
    CObjectQB* keys = MakeObject(3);
    AddLogged(parent, EVENT_STEP, EVENT_STEP_NORMAL, "");
    AddLogged(other, EVENT_STEP, EVENT_STEP_NORMAL, "");
    AddLogged(other, EVENT_ALARM, 12, "");
    AddLogged(keys, EVENT_KEYBOARD, 200, "");
    AddLogged(keys, EVENT_KEYPRESS, 255, "");
    AddLogged(keys, EVENT_KEYRELEASE, 128, "");
    AddLogged(keys, EVENT_MOUSE, 129, "");
    AddLogged(keys, EVENT_DRAW, 64, "");
    Object_BuildEventLists();
    struct Case
    {
        int kind, number;
        std::vector<int> expected;
    } cases[] = {
        {EVENT_STEP, 0, {0, 1, 2}}, // the child inherits its parent's step
        {EVENT_STEP, 1, {}},        {EVENT_ALARM, 12, {2}},
        {EVENT_KEYBOARD, 200, {3}}, // every key code is listed
        {EVENT_KEYPRESS, 255, {3}}, {EVENT_KEYRELEASE, 128, {3}},
        {EVENT_MOUSE, 129, {}}, // mouse numbers stop at 128
        {EVENT_DRAW, 64, {}},   // only the plain draw event is listed
    };
    for (const Case& c : cases)
        EXPECT_EQ(Listed(c.kind, c.number), c.expected) << c.kind << "/" << c.number;

    // A rebuild after a parent change keeps nothing stale.
    Object_FindByIndex(1)->SetParent(-1);
    Object_BuildEventLists();
    // Without its parent object 1 has no step event of its own and drops out; 0 and 2 keep theirs.
    EXPECT_EQ(Listed(EVENT_STEP, 0), (std::vector<int>{0, 2}));
}

TEST_F(EventListsTest, CollisionPairsAreListedOncePerUnorderedPair)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> events; // (object, other) collision events
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {"both ways", {{0, 1}, {1, 0}}, {{0, 1}}},
        {"only the higher", {{1, 0}}, {{1, 0}}},
        {"with itself", {{2, 2}}, {{2, 2}}},
        {"with a parent's child", {{1, 3}}, {{1, 3}, {1, 4}}},
    };
    for (const Case& c : cases)
    {
        // Objects of the previous case are removed first, as their collision events would add
        // pairs to this one.
        Object_Free();
        for (int i = 0; i < 4; ++i)
            MakeObject(i);
        MakeObject(4, 3);
        for (auto [object, other] : c.events)
            AddLogged(Object_FindByIndex(object), EVENT_COLLISION, other, "");
        Object_BuildEventLists();
        EXPECT_EQ(Pairs(), c.expected) << c.name;
        // Collision events appear only as pairs: even in the first case, where object 1 has an
        // event against 0, the list for number 0 stays empty.
        EXPECT_TRUE(Listed(EVENT_COLLISION, 0).empty());
    }
}

} // namespace
