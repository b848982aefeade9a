/*
 * Builds the tables that tell which objects respond to which event, and which object pairs
 * collide. Object_BuildEventLists refills the lists kind by kind and then the pairs, asking each
 * object for its own or inherited event. The results hold object indices and pointers, so they go
 * stale when the objects change and must be rebuilt.
 */
#include "world/EventLists.h"

#include <algorithm>

#include "world/Event.h"

EventObjectList g_EventObjectLists[OBJECT_EVENT_KINDS * EVENT_LIST_NUMBERS];
std::vector<CollisionPair> g_CollisionPairs;

namespace
{

constexpr int kListGrowth = 5;

// The highest number listed for each kind; -1: not built. Key events cover
// every key code so that keys above 128 fire too.
constexpr int kHighestListed[OBJECT_EVENT_KINDS] = {
    0,   // create
    0,   // destroy
    12,  // alarm
    16,  // step
    -1,  // collision: the pair list
    255, // keyboard
    128, // mouse
    128, // other
    0,   // draw
    255, // key press
    255, // key release
    -1,  // never performed
};

EventObjectList& Entry(int kind, int number)
{
    return g_EventObjectLists[kind * EVENT_LIST_NUMBERS + number];
}

void Append(EventObjectList& list, int objectIndex)
{
    // Room is added five entries at a time, so the first append takes capacity from 0 to 5 and the
    // sixth to 10.
    if (list.count == list.capacity)
    {
        list.capacity += kListGrowth;
        list.objects.resize(static_cast<size_t>(list.capacity));
    }
    list.objects[static_cast<size_t>(list.count++)] = objectIndex;
}

// Compares in the order given, so the caller has to pass the smaller index first.
bool PairListed(int first, int second)
{
    return std::any_of(g_CollisionPairs.begin(), g_CollisionPairs.end(),
                       [&](const CollisionPair& pair) { return pair.a == first && pair.b == second; });
}

} // namespace

const EventObjectList& EventObjectList_Get(int kind, int number)
{
    static const EventObjectList kEmpty;
    if (kind < 0 || kind >= OBJECT_EVENT_KINDS || number < 0 || number >= EVENT_LIST_NUMBERS) return kEmpty;
    return Entry(kind, number);
}

void Object_BuildEventList(int kind, int highest)
{
    // Only the counts drop to zero; the storage stays for the refill. All 256 numbers are cleared,
    // even those above `highest`.
    for (int number = 0; number < EVENT_LIST_NUMBERS; ++number)
        Entry(kind, number).count = 0;
    highest = std::min(highest, EVENT_LIST_NUMBERS - 1);
    for (int number = 0; number <= highest; ++number)
    {
        EventObjectList& list = Entry(kind, number);
        for (int index = 0; index < g_ObjectCount; ++index)
        {
            const CObjectQB* object = Object_FindByIndex(index);
            if (object != nullptr && object->GetEventRecursive(kind, number) != nullptr) Append(list, index);
        }
    }
}

void Object_BuildCollisionPairs()
{
    g_CollisionPairs.clear();
    g_CollisionPairs.shrink_to_fit();
    for (int a = 0; a < g_ObjectCount; ++a)
    {
        CObjectQB* objectA = Object_FindByIndex(a);
        if (objectA == nullptr) continue;
        for (int b = 0; b < g_ObjectCount; ++b)
        {
            if (objectA->GetEventRecursive(EVENT_COLLISION, b) == nullptr) continue;
            // If objects 1 and 3 name each other, {1, 3} is stored first and the turn of 3 finds
            // it. If only 3 names 1, {3, 1} is stored, which keeps the object with the event as
            // `a`.
            if (PairListed(std::min(a, b), std::max(a, b))) continue;
            g_CollisionPairs.push_back({a, b, objectA, Object_FindByIndex(b)});
        }
    }
}

void Object_BuildEventLists()
{
    for (int kind = 0; kind < OBJECT_EVENT_KINDS; ++kind)
    {
        // The collision kind gets -1, which empties its lists and fills none.
        if (kHighestListed[kind] >= 0)
            Object_BuildEventList(kind, kHighestListed[kind]);
        else if (kind == EVENT_COLLISION)
            Object_BuildEventList(kind, -1);
    }
    Object_BuildCollisionPairs();
}
