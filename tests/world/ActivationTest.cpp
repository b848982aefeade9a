#include <gtest/gtest.h>

#include "core/ScriptValue.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Activation.h"
#include "world/Collision.h"

namespace {

using worldtest::WorldTest;

class ActivationTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        MakeObject(0);
        MakeObject(1, 0);  // a child of 0
    }
    using Routine = void (*)(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*);
    void Call(Routine routine, CInstance* self, std::initializer_list<double> reals) {
        std::vector<ScriptValue> args;
        for (double r : reals) args.push_back(ScriptValue::Real(r));
        routine(result, self, nullptr, int(args.size()), args.data());
    }
    ScriptValue result;
};

TEST_F(ActivationTest, DeactivationShowsAtOnceAndMovesListsAfterTheStage) {
    CInstance* a = Create(0);
    CInstance* child = Create(1);
    Call(F_InstanceDeactivateObject, a, {0});  // the object and its descendants
    EXPECT_TRUE(a->deactivated && child->deactivated);
    EXPECT_FALSE(Instance_Exists(a, nullptr, 0));
    EXPECT_FALSE(Instance_Exists(a, nullptr, child->id));
    ApplyPendingInstanceChanges();
    EXPECT_EQ(room->active.head, nullptr);

    Call(F_InstanceActivateObject, a, {1});
    EXPECT_TRUE(Instance_Exists(nullptr, nullptr, 1));   // through the pending activation list
    EXPECT_TRUE(Instance_Exists(nullptr, nullptr, 0));   // an ancestor's index counts too
    EXPECT_EQ(Command_InstanceNumber(1), 0);             // not yet in the object's lists
    ApplyPendingInstanceChanges();
    EXPECT_EQ(Command_InstanceNumber(1), 1);
    EXPECT_TRUE(a->deactivated);
}

TEST_F(ActivationTest, SelfAndAllForms) {
    CInstance* a = Create(0);
    CInstance* b = Create(0);
    a->marked = true;
    Call(F_InstanceDeactivateObject, a, {INSTANCE_SELF});  // no further test for self
    EXPECT_TRUE(a->deactivated);
    a->marked = false;
    a->deactivated = false;
    Call(F_InstanceDeactivateAll, a, {1});  // notme
    EXPECT_FALSE(a->deactivated);
    EXPECT_TRUE(b->deactivated);
    Call(F_InstanceActivateAll, a, {});
    EXPECT_FALSE(b->deactivated);
}

TEST_F(ActivationTest, RegionEdgesCountAsInside) {
    CInstance* self = Create(0, 50, 50);  // no sprite: tested by position
    CInstance* edge = Create(0, -10, 0);
    edge->SetSpriteIndex(AddSprite(10, 10));  // box -10..-1
    CInstance* far = Create(0, 500, 500);
    CInstance* touching = Create(0, -11, 0);
    touching->SetSpriteIndex(edge->sprite_index);  // box -11..-2
    Call(F_InstanceDeactivateRegion, self, {-1, 0, 100, 100, 1, 1});
    EXPECT_FALSE(self->deactivated);  // notme keeps the caller
    EXPECT_TRUE(edge->deactivated);   // box right -1 = left edge -1
    EXPECT_FALSE(touching->deactivated);
    EXPECT_FALSE(far->deactivated);
    Call(F_InstanceActivateRegion, self, {-1, 0, 100, 100, 1});
    EXPECT_FALSE(edge->deactivated);
}

TEST_F(ActivationTest, InstanceFindCountsLiveInstancesInListOrder) {
    Create(0);
    CInstance* second = Create(0);
    Create(0);
    Call(F_InstanceFind, nullptr, {0, 1});
    EXPECT_EQ(result.real, second->id);
    Call(F_InstanceFind, nullptr, {0, 3});
    EXPECT_EQ(result.real, INSTANCE_NOONE);
    Call(F_InstanceFind, nullptr, {double(second->id), 0});
    EXPECT_EQ(result.real, second->id);
    Call(F_InstanceFind, nullptr, {double(second->id), 1});
    EXPECT_EQ(result.real, INSTANCE_NOONE);
}

}  // namespace
