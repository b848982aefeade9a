/*
 * Checks WithInstances, which runs a body once for each instance a target names, with self set to
 * that instance and other to the self outside the block. It changes the caller's two pointers
 * while it runs and puts them back at the end. Most tests go through Visit, which records the
 * order of the visits and checks that the pointers are restored. The expected lists fix that order
 * too, which runs from the newest instance to the oldest among the spawned ones.
 */
#include "core/WithIterator.h"

#include "CodeTestSupport.h"

namespace
{

using codetest::CodeTest;
using codetest::World;

class WithIteratorTest : public CodeTest
{
  protected:
    // Runs a with block over target and lists the ids that were self, checking
    // that other was the block's self throughout and that both are restored.
    std::vector<int> Visit(CInstance* self, CInstance* other, int target, void (*body)(CInstance*) = nullptr)
    {
        std::vector<int> ids;
        // WithInstances changes self and other in place and the lambda sees them by reference, so
        // their first values are kept for comparison.
        CInstance* const savedSelf = self;
        CInstance* const savedOther = other;
        WithInstances(self, other, target,
                      [&]
                      {
                          ids.push_back(self != nullptr ? self->id : 0);
                          if (target != kTargetOther)
                          {
                              EXPECT_EQ(other, savedSelf);
                          }
                          if (body != nullptr) body(self);
                      });
        EXPECT_EQ(self, savedSelf);
        EXPECT_EQ(other, savedOther);
        return ids;
    }
};

TEST_F(WithIteratorTest, SpecialTargets)
{
    World world;
    world.Object(0, "o");
    CInstance* a = world.Spawn(100001, 0);
    CInstance* b = world.Spawn(100002, 0);
    for (int target : {kTargetNoone, kTargetGlobal, kTargetLocal, -8})
        EXPECT_TRUE(Visit(a, b, target).empty()) << target;
    EXPECT_EQ(Visit(a, b, kTargetSelf), std::vector<int>{100001});
    EXPECT_EQ(Visit(a, b, kTargetSelfAlt), std::vector<int>{100001});
    EXPECT_EQ(Visit(a, b, kTargetOther), std::vector<int>{100002});

    // with (other) swaps self and other inside the block.
    CInstance* self = a;
    CInstance* other = b;
    WithInstances(self, other, kTargetOther,
                  [&]
                  {
                      EXPECT_EQ(self, b);
                      EXPECT_EQ(other, a);
                  });
}

TEST_F(WithIteratorTest, AllVisitsTheActiveListFromItsEnd)
{
    World world;
    world.Object(0, "o");
    CInstance* a = world.Spawn(100001, 0);
    world.Spawn(100002, 0);
    // A deactivated instance is passed over, which is why 100003 is missing from the list below.
    world.Spawn(100003, 0)->deactivated = true;
    world.Spawn(100004, 0);
    EXPECT_EQ(Visit(a, nullptr, kTargetAll), (std::vector<int>{100004, 100002, 100001}));
    // Destroying self inside the block does not stop the walk.
    EXPECT_EQ(Visit(a, nullptr, kTargetAll, [](CInstance* self) { self->marked = true; }),
              (std::vector<int>{100004, 100002, 100001}));
    // The walk before marked every instance it visited and 100003 is deactivated, so nothing is
    // left.
    EXPECT_TRUE(Visit(a, nullptr, kTargetAll).empty());
}

TEST_F(WithIteratorTest, ObjectIncludesDescendantsAndPendingChangesOnce)
{
    World world;
    world.Object(0, "oParent");
    world.Object(1, "oChild", 0);
    world.Object(2, "oOther");
    CInstance* self = world.Spawn(100001, 2);
    world.Spawn(100002, 0);
    world.Spawn(100003, 1);
    // Just changed to object 0: listed in the change list only.
    CInstance* changed = world.Loose(100004, 0);
    g_ObjectChangeList.AddUnique(changed);
    // Activated this step: in the activation list and (already) in the lists.
    CInstance* activated = world.Spawn(100005, 0);
    g_ActivationList.AddUnique(activated);
    // 100004 is reached through the change list alone. 100005 stands in two lists but is visited
    // once, and 100001 is left out because its object 2 does not descend from 0.
    EXPECT_EQ(Visit(self, nullptr, 0), (std::vector<int>{100004, 100005, 100003, 100002}));
    // Descent counts one way: naming the child does not bring in instances of its parent.
    EXPECT_EQ(Visit(self, nullptr, 1), std::vector<int>{100003});
    EXPECT_TRUE(Visit(self, nullptr, 7).empty()); // no such object
}

TEST_F(WithIteratorTest, InstanceIdTargets)
{
    World world;
    world.Object(0, "o");
    CInstance* a = world.Spawn(100001, 0);
    CInstance* b = world.Spawn(100002, 0);
    EXPECT_EQ(Visit(a, nullptr, 100002), std::vector<int>{100002});
    // Deactivation hides an instance here even from its own id, unlike the reads by target, which
    // still find it that way.
    b->deactivated = true;
    EXPECT_TRUE(Visit(a, nullptr, 100002).empty());
    EXPECT_TRUE(Visit(a, nullptr, 100999).empty());
}

TEST_F(WithIteratorTest, NestedBlocksRestoreTheirOwnSelfAndOther)
{
    World world;
    world.Object(0, "oA");
    world.Object(1, "oB");
    CInstance* a = world.Spawn(100001, 0);
    CInstance* b1 = world.Spawn(100002, 1);
    world.Spawn(100003, 1);
    CInstance* self = a;
    CInstance* other = nullptr;
    std::vector<std::pair<int, int>> pairs;
    WithInstances(self, other, 1,
                  [&]
                  {
                      CInstance* outerSelf = self;
                      // Object 0 has the single instance a, so inside this block self is a again
                      // and other is the outer block's current instance.
                      WithInstances(self, other, 0, [&] { pairs.emplace_back(self->id, other->id); });
                      EXPECT_EQ(self, outerSelf);
                      EXPECT_EQ(other, a);
                  });
    // The outer walk takes 100003 before 100002, and each time the inner block adds the pair of
    // a's id and that instance's id.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{100001, 100003}, {100001, 100002}}));
    EXPECT_EQ(self, a);
    (void)b1;
}

} // namespace
