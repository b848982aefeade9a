#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/MemoryManager.h"
#include "core/UserVariable.h"
#include "tests/world/WorldTestSupport.h"

namespace
{

using InstanceTest = worldtest::WorldTest;

TEST_F(InstanceTest, TakesTheObjectsDefaultsAndJoinsItsLists)
{
    CObjectQB* parent = MakeObject(0);
    CObjectQB* object = MakeObject(1, 0);
    object->sprite = AddSprite(8, 8);
    object->mask = 3;
    object->depth = -5;
    object->flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT;
    g_EventStamp = 41;
    CInstance instance(12.5f, 7, 100001, 1, true);
    EXPECT_EQ(instance.object, object);
    EXPECT_EQ(instance.sprite_index, object->sprite);
    EXPECT_EQ(instance.mask_index, 3);
    EXPECT_EQ(instance.depth, -5);
    EXPECT_TRUE(instance.solid);
    EXPECT_FALSE(instance.visible);
    EXPECT_TRUE(instance.persistent);
    EXPECT_EQ(instance.xstart, 12.5f);
    EXPECT_EQ(instance.yprevious, 7);
    EXPECT_EQ(instance.creationStamp, 41);
    EXPECT_EQ(instance.alarm[11], -1);
    EXPECT_EQ(instance.gravity_direction, 270);
    EXPECT_EQ(instance.objectClass, 1);
    EXPECT_TRUE(object->instances.Contains(&instance));
    EXPECT_TRUE(parent->recursiveInstances.Contains(&instance));
    EXPECT_FALSE(parent->instances.Contains(&instance));
    g_EventStamp = 0;
}

TEST_F(InstanceTest, AnUnknownObjectLeavesNoRecord)
{
    CInstance minusOne(0, 0, 100001, -1, true);
    EXPECT_EQ(minusOne.object_index, 0);
    EXPECT_EQ(minusOne.object, nullptr);
    EXPECT_EQ(minusOne.GetImageNumber(), 0);
}

TEST_F(InstanceTest, BoundingBoxFollowsSpriteScaleAndAngle)
{
    MakeObject(0); // no sprite, no mask
    const int wide = AddSprite(16, 16);
    const int box = AddSprite(32, 16, 16, 8);
    struct Case
    {
        int sprite;
        float x, y, xscale, angle;
        int left, top, right, bottom;
    } cases[] = {
        {-1, 10.7f, 3.2f, 1, 0, 10, 3, 10, 3}, // no sprite: the position, truncated
        {wide, 10, 0, 1, 0, 10, 0, 25, 15},
        {wide, 10, 0, -1, 0, -6, 0, 9, 15},
        {box, 100, 100, 1, 0, 84, 92, 115, 107},
        {box, 100, 100, 1, 90, 92, 84, 107, 115}, // a quarter turn swaps the sides
    };
    for (const Case& c : cases)
    {
        CInstance instance(c.x, c.y, 100001, 0, false);
        instance.SetSpriteIndex(c.sprite);
        ASSERT_EQ(instance.mask_index, -1);
        instance.SetImageXScale(c.xscale);
        instance.SetImageAngle(c.angle);
        instance.Compute_BoundingBox();
        EXPECT_EQ(instance.bbox_left, c.left) << c.sprite << " " << c.xscale << " " << c.angle;
        EXPECT_EQ(instance.bbox_top, c.top);
        EXPECT_EQ(instance.bbox_right, c.right);
        EXPECT_EQ(instance.bbox_bottom, c.bottom);
        EXPECT_FALSE(instance.bboxDirty);
    }
}

TEST_F(InstanceTest, SettersMarkTheBoxOnlyOnChange)
{
    CInstance instance(1, 2, 100001, 0, false);
    instance.Compute_BoundingBox();
    instance.SetImageXScale(1);
    instance.SetPosition(1, 2);
    instance.SetMaskIndex(instance.mask_index);
    EXPECT_FALSE(instance.bboxDirty);
    instance.SetImageAngle(NAN);
    EXPECT_TRUE(instance.bboxDirty);
    instance.Compute_BoundingBox();
    instance.SetImageAngle(NAN); // NaN never equals the stored NaN
    EXPECT_TRUE(instance.bboxDirty);
    instance.Compute_BoundingBox();
    instance.SetPosition(1, 3);
    EXPECT_TRUE(instance.bboxDirty);
}

TEST_F(InstanceTest, SpriteChangeResetsAFrameBeyondTheCount)
{
    const int four = AddSprite(4, 4, 0, 0, 4);
    for (auto [before, after] : {std::pair{5.5f, 0.0f}, {3.9f, 3.9f}, {4.0f, 0.0f}})
    {
        CInstance instance(0, 0, 100001, 0, false);
        instance.image_index = before;
        instance.SetSpriteIndex(four);
        EXPECT_EQ(instance.image_index, after) << before;
    }
}

TEST_F(InstanceTest, AlarmsAndPathPositionsStayInRange)
{
    CInstance instance(0, 0, 100001, 0, false);
    instance.SetAlarm(-1, 5);
    instance.SetAlarm(12, 5);
    instance.SetAlarm(0, 5);
    EXPECT_EQ(instance.GetAlarm(0), 5);
    EXPECT_EQ(instance.GetAlarm(12), -1);
    EXPECT_EQ(instance.GetAlarm(-1), -1);
    instance.SetPathPosition(1.5f);
    instance.SetPathPositionPrevious(-0.5f);
    EXPECT_EQ(instance.path_position, 1);
    EXPECT_EQ(instance.path_positionprevious, 0);
}

TEST_F(InstanceTest, HashFindsByIdAndForgetsDeletedInstances)
{
    MakeObject(0);
    CInstance* a = Create(0);
    EXPECT_EQ(Instance_FindById(a->id), a);
    EXPECT_EQ(Instance_FindById(-3), nullptr);
    EXPECT_EQ(Instance_FindById(a->id + 50), nullptr);
    a->marked = true;
    EXPECT_EQ(Instance_FindById(a->id), a); // flags are the caller's business
    const int id = a->id;
    g_DepthChangeList.AddUnique(a);
    g_ObjectChangeList.AddUnique(a);
    g_ActivationList.AddUnique(a);
    room->RemoveMarked();
    EXPECT_EQ(Instance_FindById(id), nullptr);
    EXPECT_EQ(g_DepthChangeList.count + g_ObjectChangeList.count + g_ActivationList.count, 0);
    EXPECT_EQ(Object_FindByIndex(0)->instances.count, 0);
}

// Ids 512 apart share a bucket chain; the instances leave it from its head,
// its middle and its tail.
TEST_F(InstanceTest, HashAnswersEveryIdAfterDeletionsInAnyOrder)
{
    MakeObject(0);
    constexpr int kCount = 3 * 512 + 7;
    std::vector<CInstance*> made;
    for (int i = 0; i < kCount; ++i)
        made.push_back(Create(0));
    const int firstId = made[0]->id; // ids run on from the first
    struct Pass
    {
        int start, stride;
    } passes[] = {{kCount - 1, -3}, {0, 5}, {1, 2}};
    std::vector<bool> gone(kCount, false);
    for (const Pass& pass : passes)
    {
        for (int i = pass.start; i >= 0 && i < kCount; i += pass.stride)
        {
            if (gone[size_t(i)]) continue; // deleted by an earlier pass
            made[size_t(i)]->marked = true;
            gone[size_t(i)] = true;
        }
        room->RemoveMarked();
        int live = 0;
        for (int i = 0; i < kCount; ++i)
        {
            const int id = firstId + i;
            CInstance* expected = gone[size_t(i)] ? nullptr : made[size_t(i)];
            EXPECT_EQ(Instance_FindById(id), expected) << "id " << id;
            live += gone[size_t(i)] ? 0 : 1;
        }
        EXPECT_EQ(g_InstanceHash.count, live);
    }
}

// An id entered for two instances (a room copy beside the original): each
// deleted instance takes its own entry with it, and an instance entered
// twice leaves no entry behind.
TEST_F(InstanceTest, DeletingAnInstanceKeepsAnotherOfTheSameId)
{
    MakeObject(0);
    CInstance* first = Create(0);
    const int id = first->id;
    auto* second = new CInstance(0, 0, id, 0, true);
    InstanceList_InsertByDepth(room->active, second);
    InstanceHash_Insert(id, second);
    InstanceHash_Insert(id, second);
    second->marked = true;
    room->RemoveMarked();
    EXPECT_EQ(Instance_FindById(id), first);
    EXPECT_EQ(g_InstanceHash.count, 1);
    first->marked = true;
    room->RemoveMarked();
    EXPECT_EQ(Instance_FindById(id), nullptr);
    EXPECT_EQ(g_InstanceHash.count, 0);
}

// Clearing the hash (a load replacing the world) empties every chain, and
// the instances, one of them entered twice and ids sharing chains, keep no
// node of it: deleting them afterwards unlinks nothing.
TEST_F(InstanceTest, ClearingTheHashLeavesInstancesWithNoNode)
{
    MakeObject(0);
    std::vector<CInstance*> made;
    for (int i = 0; i < 2 * 512 + 3; ++i)
        made.push_back(Create(0));
    InstanceHash_Insert(made[1]->id, made[1]);
    InstanceHash_Clear(HASH_FREE_KEEP);
    EXPECT_EQ(g_InstanceHash.count, 0);
    for (int bucket = 0; bucket <= g_InstanceHash.mask; ++bucket)
        EXPECT_EQ(g_InstanceHash.buckets[bucket].first, nullptr) << bucket;
    for (CInstance* instance : made)
    {
        EXPECT_EQ(instance->hashNodeCount, 0);
        EXPECT_EQ(instance->hashNode, nullptr);
        EXPECT_EQ(Instance_FindById(instance->id), nullptr);
    }
    // A new entry after the clear is the only one its id has.
    InstanceHash_Insert(made[0]->id, made[0]);
    for (CInstance* instance : made)
        instance->marked = true;
    room->RemoveMarked();
    EXPECT_EQ(g_InstanceHash.count, 0);
}

// A cleared hash may keep its nodes for the entries that replace it: the
// old instances keep none of them, new entries take them before any new
// block, and releasing the rest leaves exactly the blocks the entries use.
TEST_F(InstanceTest, ClearedHashNodesServeTheNextEntries)
{
    MakeObject(0);
    std::vector<CInstance*> old;
    for (int i = 0; i < 600; ++i)
        old.push_back(Create(0));
    const uint32_t blocks = MemoryManager::BlocksInUse();
    InstanceHash_ClearKeepingNodes();
    EXPECT_EQ(g_InstanceHash.count, 0);
    EXPECT_EQ(Instance_FindById(old[0]->id), nullptr);
    EXPECT_EQ(old[599]->hashNodeCount, 0);
    // Fewer entries than kept nodes (ids sharing chains), then the rest go.
    for (int i = 0; i < 520; ++i)
        InstanceHash_Insert(old[size_t(i)]->id + 1000, old[size_t(i)]);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
    EXPECT_EQ(Instance_FindById(old[519]->id + 1000), old[519]);
    EXPECT_EQ(Instance_FindById(old[7]->id + 1000), old[7]);
    InstanceHash_ReleaseSpareNodes();
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks - 80);
    EXPECT_EQ(g_InstanceHash.count, 520);
    // More entries than kept nodes: the next ones are new blocks.
    InstanceHash_ClearKeepingNodes();
    for (CInstance* instance : old)
        InstanceHash_Insert(instance->id, instance);
    EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
    for (CInstance* instance : old)
        ASSERT_EQ(Instance_FindById(instance->id), instance);
    for (CInstance* instance : old)
        instance->marked = true;
    room->RemoveMarked();
    EXPECT_EQ(g_InstanceHash.count, 0);
}

TEST_F(InstanceTest, AssignCopiesStateAndVariablesButNotLifecycle)
{
    MakeObject(0);
    MakeObject(1);
    CInstance* from = Create(0, 30, 40);
    from->alarm[2] = 9;
    from->hspeed = 3;
    from->created = true;
    from->FindOrAddProperty("score")->SetString("high");
    // Kept out of the room and the instance hash: it takes `from`'s id, and
    // the hash knows each id by one instance.
    auto owned = std::make_unique<CInstance>(0.0f, 0.0f, 100500, 1, true);
    CInstance* to = owned.get();
    to->Assign(*from, true);
    EXPECT_EQ(to->id, from->id);
    EXPECT_EQ(to->object_index, 0);
    EXPECT_EQ(to->x, 30);
    EXPECT_EQ(to->alarm[2], 9);
    EXPECT_EQ(to->hspeed, 3);
    EXPECT_FALSE(to->created);
    EXPECT_STREQ(to->FindOrAddProperty("score")->GetText(), "high");
    EXPECT_TRUE(Object_FindByIndex(0)->instances.Contains(to));
    EXPECT_FALSE(Object_FindByIndex(1)->instances.Contains(to));
}

// An instance made with new keeps its slots in its own allocation, after the
// fields a stage walk reads, which start a cache line; one built anywhere else,
// or with fewer than two slots (which the object model grows in place), has a
// slot block of its own. Each starts unset and releases what its slots hold.
TEST_F(InstanceTest, SlotsStartUnsetAndGoWithTheInstance)
{
    MakeObject(0);
    delete new CInstance(0, 0, 100500, 0, false); // the object slot table's first block
    for (const int32_t count : {0, 1, 2, 3, 9})
    {
        SCOPED_TRACE(count);
        g_UserVariables.instanceSlotCount = count;
        const uint32_t blocks = MemoryManager::BlocksInUse();
        {
            auto made = std::make_unique<CInstance>(0.0f, 0.0f, 100500, 0, false);
            CInstance local(0, 0, 100501, 0, false);
            for (CInstance* instance : {made.get(), &local})
            {
                ASSERT_EQ(instance->slotCount, count);
                ASSERT_EQ(instance->slots == nullptr, count == 0);
                for (int32_t s = 0; s < count; ++s)
                    EXPECT_EQ(instance->slots[s].Kind(), VALUE_KIND_UNSET);
                if (count > 0) instance->slots[count - 1].SetString("released with the instance");
            }
            const bool withRecord = count >= 2;
            EXPECT_EQ(static_cast<void*>(made->slots) == static_cast<void*>(made.get() + 1), withRecord);
            if (withRecord)
            {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(&made->creationStamp) % 64, 0u);
            }
        }
        EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
    }
}

// Cleared through the room's lists, the hash keeps one node per entry, found
// from the instances; an entry of an instance outside the lists, or an id
// entered twice, sends the clearing to the chains, with the same outcome.
TEST_F(InstanceTest, ClearingThroughTheRoomListsKeepsEveryNodeOnce)
{
    MakeObject(0);
    enum class Extra
    {
        None,
        Outside,
        Twice
    };
    for (const Extra extra : {Extra::None, Extra::Outside, Extra::Twice})
    {
        SCOPED_TRACE(static_cast<int>(extra));
        std::vector<CInstance*> made;
        for (int i = 0; i < 600; ++i)
            made.push_back(Create(0));
        made[3]->deactivated = true;
        room->UpdateActive();
        auto outside = std::make_unique<CInstance>(0.0f, 0.0f, 100900, 0, false);
        if (extra == Extra::Outside) InstanceHash_Insert(outside->id, outside.get());
        if (extra == Extra::Twice) InstanceHash_Insert(made[5]->id, made[5]);
        const int entries = g_InstanceHash.count;
        const uint32_t blocks = MemoryManager::BlocksInUse();
        InstanceHash_ClearKeepingNodes({&room->active, &room->deactivated});
        EXPECT_EQ(g_InstanceHash.count, 0);
        EXPECT_EQ(MemoryManager::BlocksInUse(), blocks);
        for (CInstance* instance : made)
        {
            EXPECT_EQ(instance->hashNodeCount, 0);
            EXPECT_EQ(Instance_FindById(instance->id), nullptr);
        }
        EXPECT_EQ(outside->hashNodeCount, 0);
        InstanceHash_ReleaseSpareNodes();
        EXPECT_EQ(MemoryManager::BlocksInUse(), blocks - static_cast<uint32_t>(entries));
        for (CInstance* instance : made)
            InstanceHash_Insert(instance->id, instance);
        room->ClearActive();
        room->ClearDeactivated();
        EXPECT_EQ(g_InstanceHash.count, 0);
    }
}

} // namespace
