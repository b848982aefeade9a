// The run room's active list in depth order, pending depth changes, deletion
// of marked instances and moves between the active and deactivated lists.

#include <gtest/gtest.h>

#include <vector>

#include "tests/world/WorldTestSupport.h"
#include "world/Instance.h"
#include "world/PendingInstances.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace {

class RoomInstancesTest : public worldtest::WorldTest {
protected:
    std::vector<int> Ids(const InstanceList& list) {
        std::vector<int> ids;
        for (CInstance* it = list.head; it != nullptr; it = it->next) ids.push_back(it->id);
        EXPECT_EQ(static_cast<int>(ids.size()), list.count);
        return ids;
    }
    CInstance* AtDepth(float depth) {
        CObjectQB* object = Object_FindByIndex(0) != nullptr ? Object_FindByIndex(0) : MakeObject(0);
        object->depth = static_cast<int>(depth);
        return Create(0);
    }
};

TEST_F(RoomInstancesTest, EqualDepthsKeepInsertionOrderAndDepthChangesWaitForThePendingList) {
    CInstance* first = AtDepth(0);
    CInstance* shallow = AtDepth(-10);
    CInstance* third = AtDepth(0);
    EXPECT_EQ(first->id, 100001);  // ids count up from the header's last id
    EXPECT_EQ(shallow->id, 100002);
    EXPECT_EQ(third->id, 100003);
    EXPECT_EQ(g_LastInstanceId, 100003);
    EXPECT_EQ(Ids(room->active), (std::vector<int>{100002, 100001, 100003}));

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
    EXPECT_EQ(room->active.tail, first);
    EXPECT_EQ(room->active.head->previous, nullptr);
}

TEST_F(RoomInstancesTest, RemoveMarkedDeletesOnlyMarkedActiveInstances) {
    CInstance* kept = AtDepth(0);
    CInstance* destroyed = AtDepth(0);
    CInstance* parked = AtDepth(0);
    int destroyedId = destroyed->id, parkedId = parked->id;
    destroyed->marked = true;
    g_DepthChangeList.AddUnique(kept);
    g_DepthChangeList.AddUnique(destroyed);
    parked->deactivated = true;
    room->UpdateActive();
    parked->marked = true;  // destroyed while deactivated: the deactivated list keeps it

    EXPECT_EQ(Ids(room->active), (std::vector<int>{kept->id, destroyedId}));
    room->RemoveMarked();
    EXPECT_EQ(Ids(room->active), std::vector<int>{kept->id});
    EXPECT_EQ(Ids(room->deactivated), std::vector<int>{parkedId});
    EXPECT_EQ(Instance_FindById(destroyedId), nullptr);
    EXPECT_EQ(Instance_FindById(parkedId), parked);
    ASSERT_EQ(g_DepthChangeList.count, 1);
    EXPECT_EQ(g_DepthChangeList.items[0], kept);
    room->RemoveMarked();  // nothing is deleted twice
    EXPECT_EQ(Ids(room->deactivated), std::vector<int>{parkedId});
}

TEST_F(RoomInstancesTest, ReactivatedInstancesReturnToTheirDepthAfterEqualDepths) {
    CObjectQB* object = MakeObject(0);
    CInstance* a = Create(0);
    CInstance* b = Create(0);
    CInstance* c = Create(0);
    a->deactivated = true;
    b->deactivated = true;
    room->UpdateActive();
    EXPECT_EQ(Ids(room->active), std::vector<int>{c->id});
    EXPECT_EQ(Ids(room->deactivated), (std::vector<int>{a->id, b->id}));
    EXPECT_FALSE(object->instances.Contains(a));

    a->deactivated = false;
    room->UpdateActive();
    EXPECT_EQ(Ids(room->active), (std::vector<int>{c->id, a->id}));
    EXPECT_EQ(Ids(room->deactivated), std::vector<int>{b->id});
    EXPECT_TRUE(object->instances.Contains(a));

    room->DeleteInstance(b);
    EXPECT_EQ(room->deactivated.count, 0);
    EXPECT_EQ(room->active.count, 2);
}

}  // namespace
