/*
 * Exercises a growing array of pointers, reading its count, capacity and items directly. AddUnique
 * searches the entries below count and appends only a new address, while Add appends whatever it
 * is given. Both double the capacity of a full list.
 */
#include "core/PointerList.h"

#include <gtest/gtest.h>

TEST(PointerList, KeepsOneCopyOfEachPointer)
{
    PointerList<int> list;
    int a = 0, b = 0;
    list.AddUnique(&a);
    list.AddUnique(&b);
    list.AddUnique(&a);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.items[0], &a);
    EXPECT_EQ(list.items[1], &b);
    EXPECT_EQ(list.capacity, 32);
    EXPECT_TRUE(MemoryManager::IsAllocated(list.items));
}

TEST(PointerList, DoublesWhenFullEvenForAPointerAlreadyListed)
{
    int values[33] = {};
    PointerList<int> grown;
    for (int i = 0; i < 33; ++i)
        grown.AddUnique(&values[i]);
    EXPECT_EQ(grown.capacity, 64);
    EXPECT_EQ(grown.count, 33);
    for (int i = 0; i < 33; ++i)
        ASSERT_EQ(grown.items[i], &values[i]);

    PointerList<int> full;
    for (int i = 0; i < 32; ++i)
        full.AddUnique(&values[i]);
    // The list is full at 32 of 32, and room is made before the search: capacity becomes 64
    // although the address is found.
    full.AddUnique(&values[0]);
    EXPECT_EQ(full.capacity, 64);
    EXPECT_EQ(full.count, 32);
}

TEST(PointerList, ReusedAfterEmptyingAndGrowsFromNoRoom)
{
    int a = 0, b = 0;
    PointerList<int> list(0);
    list.AddUnique(&a);
    list.AddUnique(&b);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.capacity, 2);

    // Both addresses may still lie in items, so the search has to stop at count; otherwise b would
    // pass for listed.
    list.count = 0;
    list.AddUnique(&b);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.items[0], &b);
}

TEST(PointerList, AddGrowsLikeAddUniqueButDoesNotSearch)
{
    int values[3] = {};
    PointerList<int> list(0);
    for (int* p : {&values[0], &values[1], &values[2], &values[0]})
        list.Add(p);
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list.capacity, 4);
    EXPECT_EQ(list.items[3], &values[0]);
    EXPECT_TRUE(MemoryManager::IsAllocated(list.items));
}
