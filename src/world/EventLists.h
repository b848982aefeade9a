#pragma once
// Per-event object lists: for each (event kind, event number) the objects that
// have that event, their own or inherited, in ascending object index; and the
// pairs of objects that collide with each other. The step's stages walk these
// instead of asking every object for every key, button or alarm.

#include <vector>

#include "world/Object.h"

constexpr int EVENT_LIST_NUMBERS = 256;

// The objects of one (kind, number), in ascending index.
struct EventObjectList
{
    int count = 0;
    int capacity = 0;
    std::vector<int> objects; // capacity entries; the first count are in use
};

// One pair of objects of which `a`'s collision event (own or inherited) names `b`.
struct CollisionPair
{
    int a;
    int b;
    CObjectQB* objectA;
    CObjectQB* objectB;
};

// Entry of kind k and number n is at k * EVENT_LIST_NUMBERS + n.
extern EventObjectList g_EventObjectLists[OBJECT_EVENT_KINDS * EVENT_LIST_NUMBERS];
extern std::vector<CollisionPair> g_CollisionPairs;

// The list of (kind, number); an empty list for numbers outside 0..255 or kinds outside 0..11.
const EventObjectList& EventObjectList_Get(int kind, int number);

// Rebuilds the lists of every listed kind, then the collision pairs.
void Object_BuildEventLists();
// Clears every count of the kind, then fills numbers 0..highest.
void Object_BuildEventList(int kind, int highest);
void Object_BuildCollisionPairs();
