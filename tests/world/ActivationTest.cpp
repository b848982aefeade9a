/*
 * Exercises switching instances off and on by object, by special selector and by region, and
 * looking live instances up by index. The built-ins set the deactivated flag at once, while
 * membership of the room's and objects' lists follows in ApplyPendingInstanceChanges. The tests
 * therefore check existence before that call and list contents or counts around it. WorldTest
 * supplies the room and the creation helpers.
 */
#include <gtest/gtest.h>

#include "core/ScriptValue.h"
#include "support/BuiltInCall.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Activation.h"
#include "world/Collision.h"

namespace
{

using worldtest::WorldTest;

class ActivationTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        MakeObject(0);
        MakeObject(1, 0); // a child of 0
    }
};

TEST_F(ActivationTest, DeactivationShowsAtOnceAndMovesListsAfterTheStage)
{
    CInstance* a = Create(0);
    CInstance* child = Create(1);
    CallBuiltIn(F_InstanceDeactivateObject, {0}, a); // the object and its descendants
    EXPECT_TRUE(a->deactivated && child->deactivated);
    EXPECT_FALSE(Instance_Exists(a, nullptr, 0));
    EXPECT_FALSE(Instance_Exists(a, nullptr, child->id));
    // Both instances already fail the existence test here; the active list is checked only after
    // this step, when its head is null because neither is left in it.
    ApplyPendingInstanceChanges();
    EXPECT_EQ(room->active.head, nullptr);

    // Only the child's object is named, so a stays off to the end. Object 0 exists again purely
    // through the child.
    CallBuiltIn(F_InstanceActivateObject, {1}, a);
    EXPECT_TRUE(Instance_Exists(nullptr, nullptr, 1)); // through the pending activation list
    EXPECT_TRUE(Instance_Exists(nullptr, nullptr, 0)); // an ancestor's index counts too
    EXPECT_EQ(Command_InstanceNumber(1), 0);           // not yet in the object's lists
    ApplyPendingInstanceChanges();
    EXPECT_EQ(Command_InstanceNumber(1), 1);
    EXPECT_TRUE(a->deactivated);
}

TEST_F(ActivationTest, SelfAndAllForms)
{
    CInstance* a = Create(0);
    CInstance* b = Create(0);
    a->marked = true;
    CallBuiltIn(F_InstanceDeactivateObject, {INSTANCE_SELF}, a); // no further test for self
    EXPECT_TRUE(a->deactivated);
    // Both flags are reset by hand, so the next call starts from two live, unmarked instances.
    a->marked = false;
    a->deactivated = false;
    CallBuiltIn(F_InstanceDeactivateAll, {1}, a); // notme
    EXPECT_FALSE(a->deactivated);
    EXPECT_TRUE(b->deactivated);
    CallBuiltIn(F_InstanceActivateAll, {}, a);
    EXPECT_FALSE(b->deactivated);
}

TEST_F(ActivationTest, RegionEdgesCountAsInside)
{
    // At (50, 50) the caller lies well inside the region, so only the last argument, notme, can
    // keep it active.
    CInstance* self = Create(0, 50, 50); // no sprite: tested by position
    CInstance* edge = Create(0, -10, 0);
    edge->SetSpriteIndex(AddSprite(10, 10)); // box -10..-1
    CInstance* far = Create(0, 500, 500);
    CInstance* touching = Create(0, -11, 0);
    touching->SetSpriteIndex(edge->sprite_index); // box -11..-2
    CallBuiltIn(F_InstanceDeactivateRegion, {-1, 0, 100, 100, 1, 1}, self);
    EXPECT_FALSE(self->deactivated); // notme keeps the caller
    EXPECT_TRUE(edge->deactivated);  // box right -1 = left edge -1
    EXPECT_FALSE(touching->deactivated);
    EXPECT_FALSE(far->deactivated);
    CallBuiltIn(F_InstanceActivateRegion, {-1, 0, 100, 100, 1}, self);
    EXPECT_FALSE(edge->deactivated);
}

TEST_F(ActivationTest, InstanceFindCountsLiveInstancesInListOrder)
{
    Create(0);
    CInstance* second = Create(0);
    Create(0);
    // The index counts from 0: 1 gives the second of three instances, and 3 is already past the
    // end. An instance id matches one instance, so only index 0 finds it.
    EXPECT_EQ(CallBuiltIn(F_InstanceFind, {0, 1}).real, second->id);
    EXPECT_EQ(CallBuiltIn(F_InstanceFind, {0, 3}).real, INSTANCE_NOONE);
    EXPECT_EQ(CallBuiltIn(F_InstanceFind, {double(second->id), 0}).real, second->id);
    EXPECT_EQ(CallBuiltIn(F_InstanceFind, {double(second->id), 1}).real, INSTANCE_NOONE);
}

} // namespace
