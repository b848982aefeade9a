// An object's instance list: the order walks see, and what they see when the
// events they run append to the list or take instances out of it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "world/Object.h"

namespace
{

// The list only keeps pointers; these stand for instances.
CInstance* Fake(int n)
{
    // Static, so the same n gives the same pointer in every call. Only the addresses matter and
    // nothing may read through them; n must stay below 64.
    static char places[64];
    return reinterpret_cast<CInstance*>(&places[n]);
}

// Turns pointers back into numbers by their distance from Fake(0), so Fake(9) gives 9. It holds
// only for pointers made by Fake.
std::vector<int> Numbers(const std::vector<CInstance*>& instances)
{
    std::vector<int> numbers;
    for (CInstance* instance : instances)
        numbers.push_back(
            static_cast<int>(reinterpret_cast<char*>(instance) - reinterpret_cast<char*>(Fake(0))));
    return numbers;
}

// Fills a list with 0..n-1, walks it calling act on each visited instance and
// answers the visits in order.
std::vector<int> Walk(CInstanceList& list, int n, const std::function<void(int)>& act)
{
    // With n as 0 nothing is appended, and the call simply walks the list as it stands.
    for (int i = 0; i < n; ++i)
        list.Append(Fake(i));
    std::vector<CInstance*> visited;
    for (CInstance* instance : list)
    {
        visited.push_back(instance);
        // Runs before the iterator advances, so a change made here happens while the walk still
        // stands on this instance.
        act(Numbers({instance})[0]);
    }
    return Numbers(visited);
}

// The expected visits follow one rule: whether the walk goes on is settled on reaching an entry,
// but which entry comes next is settled on leaving it.
TEST(InstanceListTest, WalksSeeChangesMadeDuringThemAsALinkedWalkWould)
{
    struct Case
    {
        const char* name;
        std::function<void(CInstanceList&, int)> act; // on the visited instance
        std::vector<int> visits;
        std::vector<int> after; // a fresh walk once the first has ended
    };
    const std::vector<Case> cases = {
        {"nothing", [](CInstanceList&, int) {}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"appended before the last is reached are visited",
         [](CInstanceList& l, int n)
         {
             // At 1 the walk still has 2 and 3 ahead, so 9 is in place before the end is reached.
             if (n == 1) l.Append(Fake(9));
         },
         {0, 1, 2, 3, 9},
         {0, 1, 2, 3, 9}},
        {"appended while the last is acted on are not",
         [](CInstanceList& l, int n)
         {
             // 3 was the last entry when the walk reached it, so 9 shows up only in the next walk.
             if (n == 3) l.Append(Fake(9));
         },
         {0, 1, 2, 3},
         {0, 1, 2, 3, 9}},
        {"the current one taken out",
         [](CInstanceList& l, int n)
         {
             if (n == 1) l.Remove(Fake(1));
         },
         {0, 1, 2, 3},
         {0, 2, 3}},
        {"the next one taken out is stepped over",
         [](CInstanceList& l, int n)
         {
             if (n == 1) l.Remove(Fake(2));
         },
         {0, 1, 3},
         {0, 1, 3}},
        {"an earlier one taken out",
         [](CInstanceList& l, int n)
         {
             // Taking out 0 must not shift the walk's position: 3 still follows 2, neither skipped
             // nor repeated.
             if (n == 2) l.Remove(Fake(0));
         },
         {0, 1, 2, 3},
         {1, 2, 3}},
        {"emptied during the walk",
         [](CInstanceList& l, int n)
         {
             if (n == 1) l.Clear();
         },
         {0, 1},
         {}},
        {"emptied and refilled",
         [](CInstanceList& l, int n)
         {
             // Entry 0 had a successor when it was reached, so the walk goes on and finds 7 where
             // 1 used to follow.
             if (n == 0)
             {
                 l.Clear();
                 l.Append(Fake(7));
             }
         },
         {0, 7},
         {7}},
    };
    for (const Case& c : cases)
    {
        CInstanceList list;
        EXPECT_EQ(Walk(list, 4, [&](int n) { c.act(list, n); }), c.visits) << c.name;
        // A second walk that appends nothing shows what the first one left behind, including any
        // holes wrongly kept.
        EXPECT_EQ(Walk(list, 0, [](int) {}), c.after) << c.name;
        EXPECT_EQ(list.count, static_cast<int>(c.after.size())) << c.name;
        for (int n : c.after)
            EXPECT_TRUE(list.Contains(Fake(n))) << c.name;
    }
}

TEST(InstanceListTest, RemovalsInAnyOrderKeepTheRestInOrder)
{
    CInstanceList list;
    for (int i = 0; i < 40; ++i)
        list.Append(Fake(i));
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
    {
        // Takes out the multiples of 3 and everything above 30, which leaves 20 entries: 1, 2, 4,
        // 5 and so on up to 29.
        if (i % 3 == 0 || i > 30)
        {
            EXPECT_TRUE(list.Remove(Fake(i)));
        }
        else
        {
            expected.push_back(i);
        }
    }
    // 0 went in the loop above, so a second removal must report that nothing was found.
    EXPECT_FALSE(list.Remove(Fake(0)));
    EXPECT_FALSE(list.Contains(Fake(3)));
    EXPECT_EQ(list.count, static_cast<int>(expected.size()));
    EXPECT_EQ(Walk(list, 0, [](int) {}), expected);
    for (int i : expected)
        list.Remove(Fake(i));
    EXPECT_EQ(list.count, 0);
    // An emptied list must take new entries and walk them from the start again.
    EXPECT_EQ(Walk(list, 2, [](int) {}), (std::vector<int>{0, 1}));
}

// Many removals far from the front, some of one instance listed twice, some
// during a walk (which keeps the holes), with appends between them.
TEST(InstanceListTest, RemovalsFarFromTheFrontFindEveryEntry)
{
    constexpr int kCount = 400;
    // An array of its own, since Fake has room for only 64 places.
    static char places[kCount];
    const auto at = [](int n) { return reinterpret_cast<CInstance*>(&places[n]); };
    CInstanceList list;
    std::vector<int> model;
    // Stops at 389, which leaves 390 to 399 free for a later append and for a removal that must
    // fail.
    for (int n = 0; n < kCount - 10; ++n)
        list.Append(at(n));
    list.Append(at(200)); // a second entry of 200
    for (int n = 0; n < kCount - 10; ++n)
        model.push_back(n);
    model.push_back(200);
    // Erases only the first match, as Remove is expected to do for an instance listed twice.
    const auto removeFromModel = [&](int n)
    {
        for (auto entry = model.begin(); entry != model.end(); ++entry)
            if (*entry == n)
            {
                model.erase(entry);
                return;
            }
    };
    const auto check = [&]
    {
        std::vector<int> walked;
        for (CInstance* instance : list)
            walked.push_back(static_cast<int>(reinterpret_cast<char*>(instance) - places));
        EXPECT_EQ(walked, model);
        EXPECT_EQ(list.count, static_cast<int>(model.size()));
    };
    // Removes 389 down to 250, leaving 0 to 249 and the second 200 at the end, 251 entries in all.
    for (int n = kCount - 11; n >= 250; --n) // from the back
    {
        ASSERT_TRUE(list.Remove(at(n)));
        removeFromModel(n);
    }
    check();
    // Takes the 200 between 199 and 201; the one at the end stays, so Contains still answers true.
    EXPECT_TRUE(list.Remove(at(200)));
    removeFromModel(200);
    EXPECT_TRUE(list.Contains(at(200)));
    list.Append(at(kCount - 5));
    model.push_back(kCount - 5);
    check();
    {
        // The iterator is held only to keep a walk open during the 100 removals of odd numbers
        // below; the block ends it before check starts a new walk.
        auto walk = list.begin();
        for (int n = 1; n < 200; n += 2)
        {
            ASSERT_TRUE(list.Remove(at(n)));
            removeFromModel(n);
        }
    }
    check();
    // Now the entry near the end goes, and with it the last 200, so the next attempt must fail.
    EXPECT_TRUE(list.Remove(at(200)));
    removeFromModel(200);
    EXPECT_FALSE(list.Remove(at(200)));
    EXPECT_FALSE(list.Remove(at(kCount - 1)));
    // Walks a reversed copy of the model, so the list empties from its back while the model itself
    // stays unchanged until it is cleared.
    for (int n : std::vector<int>(model.rbegin(), model.rend()))
        ASSERT_TRUE(list.Remove(at(n)));
    model.clear();
    check();
}

} // namespace
