// The run room's active list in depth order, pending depth changes, deletion
// of marked instances and moves between the active and deactivated lists.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "tests/world/WorldTestSupport.h"
#include "world/Instance.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace
{

// Checks how instances are linked into the active and deactivated lists and when they move. The
// active list runs from low to high depth, with equal depths in the order of insertion. Changing a
// depth or setting a flag moves nothing by itself: ApplyPendingInstanceChanges re-inserts listed
// instances, UpdateActive moves them between the two lists and RemoveMarked deletes. A second
// fixture drives the list functions with seeded random steps and compares the result with a plain
// vector after each step.
class RoomInstancesTest : public worldtest::WorldTest
{
  protected:
    // Follows the next links and compares the number of steps with the stored count, so each check
    // of an order also catches a count that has drifted.
    std::vector<int> Ids(const InstanceList& list)
    {
        std::vector<int> ids;
        for (CInstance* it = list.head; it != nullptr; it = it->next)
            ids.push_back(it->id);
        EXPECT_EQ(static_cast<int>(ids.size()), list.count);
        return ids;
    }
    // All instances share object 0, which is made on first use. The depth is set on the object
    // before Create so that the new instance starts with it; instances made earlier keep their
    // own.
    CInstance* AtDepth(float depth)
    {
        CObjectQB* object = Object_FindByIndex(0) != nullptr ? Object_FindByIndex(0) : MakeObject(0);
        object->depth = static_cast<int>(depth);
        return Create(0);
    }
};

TEST_F(RoomInstancesTest, EqualDepthsKeepInsertionOrderAndDepthChangesWaitForThePendingList)
{
    CInstance* first = AtDepth(0);
    CInstance* shallow = AtDepth(-10);
    CInstance* third = AtDepth(0);
    EXPECT_EQ(first->id, 100001); // ids count up from the header's last id
    EXPECT_EQ(shallow->id, 100002);
    EXPECT_EQ(third->id, 100003);
    EXPECT_EQ(g_LastInstanceId, 100003);
    // The instance at -10 comes before both at 0, and those two keep the order in which they were
    // created.
    EXPECT_EQ(Ids(room->active), (std::vector<int>{100002, 100001, 100003}));

    // Writing the depth does not reorder the list. Only applying the pending list moves the
    // instance from the head, at -10, to the end, at 5.
    shallow->depth = 5;
    g_DepthChangeList.AddUnique(shallow);
    EXPECT_EQ(Ids(room->active), (std::vector<int>{100002, 100001, 100003}));
    ApplyPendingInstanceChanges();
    EXPECT_EQ(Ids(room->active), (std::vector<int>{100001, 100003, 100002}));

    // A re-inserted instance goes after the others of its new depth.
    first->depth = 5;
    g_DepthChangeList.AddUnique(first);
    ApplyPendingInstanceChanges();
    EXPECT_EQ(Ids(room->active), (std::vector<int>{100003, 100002, 100001}));
    // The moved instance was the head and is now the tail, so both ends of the list had to be
    // relinked.
    EXPECT_EQ(room->active.tail, first);
    EXPECT_EQ(room->active.head->previous, nullptr);
}

TEST_F(RoomInstancesTest, RemoveMarkedDeletesOnlyMarkedActiveInstances)
{
    CInstance* kept = AtDepth(0);
    CInstance* destroyed = AtDepth(0);
    CInstance* parked = AtDepth(0);
    // The ids are copied now because RemoveMarked deletes the destroyed instance, and its pointer
    // must not be read after that.
    int destroyedId = destroyed->id, parkedId = parked->id;
    destroyed->marked = true;
    g_DepthChangeList.AddUnique(kept);
    // The instance about to be deleted also waits for a depth change. Its entry has to go with it,
    // or the pending list would keep a pointer to a deleted instance; the entry of the kept one
    // must survive.
    g_DepthChangeList.AddUnique(destroyed);
    parked->deactivated = true;
    room->UpdateActive();
    parked->marked = true; // destroyed while deactivated: the deactivated list keeps it

    // A marked instance stays in the active list until RemoveMarked runs.
    EXPECT_EQ(Ids(room->active), (std::vector<int>{kept->id, destroyedId}));
    room->RemoveMarked();
    EXPECT_EQ(Ids(room->active), std::vector<int>{kept->id});
    EXPECT_EQ(Ids(room->deactivated), std::vector<int>{parkedId});
    EXPECT_EQ(Instance_FindById(destroyedId), nullptr);
    EXPECT_EQ(Instance_FindById(parkedId), parked);
    ASSERT_EQ(g_DepthChangeList.count, 1);
    EXPECT_EQ(g_DepthChangeList.items[0], kept);
    room->RemoveMarked(); // nothing is deleted twice
    EXPECT_EQ(Ids(room->deactivated), std::vector<int>{parkedId});
}

TEST_F(RoomInstancesTest, ReactivatedInstancesReturnToTheirDepthAfterEqualDepths)
{
    CObjectQB* object = MakeObject(0);
    CInstance* a = Create(0);
    CInstance* b = Create(0);
    CInstance* c = Create(0);
    a->deactivated = true;
    b->deactivated = true;
    room->UpdateActive();
    EXPECT_EQ(Ids(room->active), std::vector<int>{c->id});
    EXPECT_EQ(Ids(room->deactivated), (std::vector<int>{a->id, b->id}));
    // Deactivating also takes the instance out of its object's list, and reactivating puts it
    // back.
    EXPECT_FALSE(object->instances.Contains(a));

    a->deactivated = false;
    room->UpdateActive();
    // Although a was created before c, it returns behind it: re-entry counts as a new insertion
    // among equal depths.
    EXPECT_EQ(Ids(room->active), (std::vector<int>{c->id, a->id}));
    EXPECT_EQ(Ids(room->deactivated), std::vector<int>{b->id});
    EXPECT_TRUE(object->instances.Contains(a));

    // Deleting must find the instance in the deactivated list and leave the active one alone.
    room->DeleteInstance(b);
    EXPECT_EQ(room->deactivated.count, 0);
    EXPECT_EQ(room->active.count, 2);
}

TEST_F(RoomInstancesTest, DepthChangesListAnInstanceOnceAndMoveOnlyActiveOnes)
{
    CInstance* a = AtDepth(0);
    CInstance* b = AtDepth(0);
    CInstance* c = AtDepth(0);
    for (int i = 0; i < 3; ++i)
        Instance_ListDepthChange(a);
    Instance_ListDepthChange(b);
    // Three requests for a and one for b make two entries.
    EXPECT_EQ(g_DepthChangeList.count, 2);
    // Taking one out moves the others to new places, which they still know.
    Instance_DropDepthChange(a);
    ASSERT_EQ(g_DepthChangeList.count, 1);
    EXPECT_EQ(g_DepthChangeList.items[0], b);
    Instance_ListDepthChange(b);
    Instance_ListDepthChange(c);
    // Since a was dropped above, it must be possible to list it again, so dropping has to forget
    // its old place.
    Instance_ListDepthChange(a);
    EXPECT_EQ(g_DepthChangeList.count, 3);

    // An instance in no room list (a room's creation code runs on one) is
    // not taken out of the active list it is not in.
    auto detached = std::make_unique<CInstance>(0.0f, 0.0f, 100900, 0, false);
    Instance_ListDepthChange(detached.get());
    // Only a gets a new depth. The others are listed with theirs unchanged and must come out in
    // their old order, ahead of a at depth 2.
    a->depth = 2;
    ApplyPendingInstanceChanges();
    EXPECT_EQ(Ids(room->active), (std::vector<int>{b->id, c->id, a->id}));
    EXPECT_EQ(detached->roomList, nullptr);
    // An applied list is emptied by its count; a place from before is no listing.
    EXPECT_EQ(g_DepthChangeList.count, 0);
    Instance_ListDepthChange(b);
    EXPECT_EQ(g_DepthChangeList.count, 1);
}

TEST_F(RoomInstancesTest, DestroyingInstancesInDepthOrderLeavesTheirObjectsListsRight)
{
    CObjectQB* parent = MakeObject(0);
    // The child's instances stand in three lists at once: its own, its recursive one and the
    // parent's recursive one.
    CObjectQB* child = MakeObject(1, 0);
    std::mt19937 random(7);
    std::vector<CInstance*> made;
    for (int i = 0; i < 300; ++i)
    {
        // Changing the object's depth before each Create scatters the instances over depths 0 to
        // 49, so the room's order differs from the order of creation.
        child->depth = static_cast<int>(random() % 50);
        made.push_back(Create(1));
    }
    std::vector<CInstance*> kept;
    // Marks indices 0, 3, 6 up to 297, which is 100 of the 300, and remembers the other 200 in
    // creation order.
    for (size_t i = 0; i < made.size(); ++i)
        if (i % 3 == 0)
            made[i]->marked = true;
        else
            kept.push_back(made[i]);
    room->RemoveMarked(); // in depth order, not the order they joined
    // Each list must still hold the survivors in creation order, so a removal that filled the gap
    // with the last entry would fail here.
    for (CInstanceList* list : {&child->instances, &child->recursiveInstances, &parent->recursiveInstances})
    {
        std::vector<CInstance*> walked;
        for (CInstance* instance : *list)
            walked.push_back(instance);
        EXPECT_EQ(walked, kept);
    }
    for (CInstance* instance : kept)
        instance->marked = true;
    room->RemoveMarked();
    EXPECT_EQ(child->instances.count + child->recursiveInstances.count + parent->recursiveInstances.count, 0);
}

// The depth-ordered insert against the walk it stands for: the first instance
// from the head whose list depth is above the new depth comes after the new
// instance. Random inserts, removals and appends (which may break the order,
// as NaN depths do) must leave the list exactly as that walk would.
class InstanceListOrderTest : public RoomInstancesTest
{
  protected:
    // Holds the depth the instance was inserted with, since the walk compares list depths and not
    // the current depth of an instance.
    struct Entry
    {
        int id;
        float listDepth;
    };

    // Equal depths are stepped over, so with 0, 0, 1 in the list a new 0 lands at index 2. Any
    // comparison with NaN is false: a NaN depth goes to the front, and a NaN entry stops the walk
    // for whatever is inserted.
    static void ModelInsert(std::vector<Entry>& model, int id, float depth)
    {
        size_t at = 0;
        while (at < model.size() && model[at].listDepth <= depth)
            ++at;
        model.insert(model.begin() + static_cast<long>(at), {id, depth});
    }

    // Checks the links backwards as well as forwards. For an empty list the tail must be null,
    // because last is never set.
    void Check(const InstanceList& list, const std::vector<Entry>& model)
    {
        std::vector<int> expected;
        for (const Entry& e : model)
            expected.push_back(e.id);
        ASSERT_EQ(Ids(list), expected);
        const CInstance* last = nullptr;
        for (const CInstance* it = list.head; it != nullptr; it = it->next)
        {
            ASSERT_EQ(it->previous, last);
            last = it;
        }
        ASSERT_EQ(list.tail, last);
    }

    // Of ten equally likely draws, 0 to 4 insert by depth, 5 appends, 6 to 8 remove and 9 removes
    // and inserts again. While the list is empty, a draw of 6 or more inserts instead. The seed
    // fixes the whole run, so a failure can be repeated.
    void RunRandom(unsigned seed, const std::vector<float>& depths)
    {
        MakeObject(0);
        std::mt19937 random(seed);
        InstanceList list;
        std::vector<Entry> model;
        // Keeps removed instances alive until the end of the run; inList holds just those that are
        // linked now and can be picked for removal.
        std::vector<std::unique_ptr<CInstance>> owned;
        std::vector<CInstance*> inList;
        for (int step = 0; step < 600; ++step)
        {
            const unsigned op = random() % 10;
            if (op < 6 || inList.empty())
            {
                owned.push_back(std::make_unique<CInstance>(0.0f, 0.0f, step + 1, 0, false));
                CInstance* instance = owned.back().get();
                instance->depth = depths[random() % depths.size()];
                if (op == 5)
                {
                    // An append ignores the depth order, so the list depth is set by hand here for
                    // later inserts to compare against.
                    instance->listDepth = instance->depth;
                    InstanceList_Append(list, instance);
                    model.push_back({instance->id, instance->listDepth});
                }
                else
                {
                    InstanceList_InsertByDepth(list, instance);
                    ModelInsert(model, instance->id, instance->depth);
                }
                inList.push_back(instance);
            }
            else
            {
                const size_t pick = random() % inList.size();
                CInstance* instance = inList[pick];
                inList.erase(inList.begin() + static_cast<long>(pick));
                InstanceList_Remove(list, instance);
                // Searched by id, because positions in inList do not match positions in the list.
                for (size_t i = 0; i < model.size(); ++i)
                {
                    if (model[i].id != instance->id) continue;
                    model.erase(model.begin() + static_cast<long>(i));
                    break;
                }
                if (op == 9)
                { // back in at a new depth, as a depth change does
                    instance->depth = depths[random() % depths.size()];
                    InstanceList_InsertByDepth(list, instance);
                    ModelInsert(model, instance->id, instance->depth);
                    inList.push_back(instance);
                }
            }
            // A failed ASSERT only leaves Check, so this wrapper is needed to stop the run at the
            // first wrong step.
            ASSERT_NO_FATAL_FAILURE(Check(list, model)) << "seed " << seed << " step " << step;
        }
        // The instances are freed before the list goes out of scope, as owned is declared after
        // it, so they are unlinked first.
        while (list.head != nullptr)
            InstanceList_Remove(list, list.head);
    }
};

TEST_F(InstanceListOrderTest, InsertsLandWhereTheWalkFromTheHeadPutsThem)
{
    // Four of the nine values compare equal to zero, -0.0f among them, which makes ties frequent.
    const std::vector<float> depths = {-100, -1, 0, -0.0f, 0, 0, 1, 2.5f, 1e6f};
    for (unsigned seed = 1; seed <= 8; ++seed)
        RunRandom(seed, depths);
}

TEST_F(InstanceListOrderTest, NaNDepthsAndOutOfOrderAppendsKeepTheWalkOrder)
{
    // With NaN in the list the depths are no longer sorted, so a shortcut that relies on sorted
    // order would part from the walk.
    const std::vector<float> depths = {-1, 0, 0, 1, std::nanf("")};
    for (unsigned seed = 1; seed <= 8; ++seed)
        RunRandom(seed, depths);
}

} // namespace
