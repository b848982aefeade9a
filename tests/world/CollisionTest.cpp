#include <gtest/gtest.h>

#include "core/ScriptValue.h"
#include "support/BuiltInCall.h"
#include "support/ProfiledFrame.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Collision.h"
#include "world/Motion.h"

namespace
{

class CollisionTest : public worldtest::BoxedWorldTest
{
  protected:
    void SetUp() override
    {
        BoxedWorldTest::SetUp();
        MakeObject(0);
        MakeObject(1);
    }
};

TEST_F(CollisionTest, BoxShapeTests)
{
    CInstance* a = Boxed(0, 0, 0); // box 0..9
    struct Case
    {
        float x, y;
        bool hit;
    } points[] = {{9.5f, 9.5f, true}, {10, 5, false}, {-0.01f, 5, false}, {0, 0, true}};
    for (const Case& c : points)
        EXPECT_EQ(a->Collision_Point(c.x, c.y, true), c.hit) << c.x << "," << c.y;

    EXPECT_TRUE(a->Collision_Rectangle(20, 20, 5, 5, false)); // corners in any order
    EXPECT_TRUE(a->Collision_Rectangle(5, 5, 20, 20, false));
    EXPECT_FALSE(a->Collision_Rectangle(10, 0, 20, 5, false));
    // A flat ellipse answers as the rectangle does.
    EXPECT_EQ(a->Collision_Ellipse(3, 4, 8, 4, false), a->Collision_Rectangle(3, 4, 8, 4, false));
    EXPECT_TRUE(a->Collision_Ellipse(-10, -10, 30, 30, false));
    EXPECT_FALSE(
        a->Collision_Ellipse(8, 8, 28, 28, false)); // the rectangles overlap, the ellipse misses the corner
    EXPECT_TRUE(a->Collision_Line(-5, 5, 20, 5, false));
    EXPECT_FALSE(a->Collision_Line(-5, -5, 20, -1, false));

    a->marked = true;
    EXPECT_FALSE(a->Collision_Point(5, 5, false));
    EXPECT_FALSE(a->Collision_Rectangle(0, 0, 9, 9, false));
}

TEST_F(CollisionTest, TouchingBoxesCollide)
{
    CInstance* a = Boxed(0, 0, 0); // right = 9
    struct Case
    {
        float bx;
        bool hit;
    } cases[] = {{9, true}, {10, false}, {-9, true}, {-10, false}};
    for (const Case& c : cases)
    {
        CInstance* b = Boxed(1, c.bx, 0);
        EXPECT_EQ(a->Collision_Instance(b, true), c.hit) << c.bx;
        EXPECT_EQ(b->Collision_Instance(a, false), c.hit) << c.bx;
        b->marked = true;
    }
    EXPECT_FALSE(a->Collision_Instance(a, false));
    // Without a sprite there is no collision data.
    CInstance* bare = Create(1, 5, 5);
    EXPECT_FALSE(a->Collision_Instance(bare, false));
}

TEST_F(CollisionTest, InstanceTestsAndBoxRecomputationsAreTimed)
{
    CInstance* a = Boxed(0, 0, 0);
    CInstance* b = Boxed(1, 5, 0);
    const ProfiledFrame frame;
    a->Compute_BoundingBox();
    EXPECT_TRUE(a->Collision_Instance(b, false));
    EXPECT_FALSE(a->Collision_Instance(a, false));
    EXPECT_EQ(frame.Calls(PROFILE_COLLISION_INSTANCE), 2u);
    EXPECT_GE(frame.Calls(PROFILE_COMPUTE_BOUNDING_BOX), 1u);
}

TEST_F(CollisionTest, SearchesAndQueries)
{
    CInstance* a = Boxed(0, 0, 0);
    CInstance* b = Boxed(1, 100, 0);
    CInstance* c = Boxed(1, 200, 0);
    b->solid = true;

    EXPECT_EQ(Command_CollisionPoint(a, 105, 5, INSTANCE_ALL, true, false), b);
    EXPECT_EQ(Command_CollisionPoint(a, 5, 5, INSTANCE_ALL, true, true), nullptr); // notme
    EXPECT_EQ(Command_CollisionPoint(a, 5, 5, INSTANCE_SELF, true, false), nullptr);
    EXPECT_EQ(Command_CollisionPoint(a, 205, 5, c->id, true, false), c);
    EXPECT_EQ(Command_InstancePlace(a, 95, 0, 1), b);
    EXPECT_EQ(a->x, 0); // put back
    EXPECT_FALSE(Command_PlaceFree(a, 95, 0));
    EXPECT_TRUE(Command_PlaceFree(a, 195, 0)); // c is not solid
    EXPECT_FALSE(Command_PlaceEmpty(a, 195, 0));
    EXPECT_EQ(Command_InstanceNearest(150, 0, 1), b); // a tie keeps the earlier one
    EXPECT_EQ(Command_InstanceFurthest(0, 0, 1), c);
    EXPECT_EQ(Command_InstanceNearest(0, 0, b->id), nullptr);
    EXPECT_EQ(Command_InstanceNumber(1), 2);
    EXPECT_EQ(Command_InstanceNumber(INSTANCE_ALL), 3);

    c->marked = true;
    EXPECT_EQ(Command_InstanceNumber(1), 1);
    EXPECT_EQ(Instance_Number(a, nullptr, INSTANCE_OTHER), 0);
    EXPECT_FLOAT_EQ(Instance_BoxDistance(b, a), 91.0f); // 100 - 9

    EXPECT_EQ(CallBuiltIn(F_DistanceToObject, {5}, a).real, 1000000.0);         // an object without instances
    EXPECT_EQ(CallBuiltIn(F_PlaceMeeting, {0, 0, INSTANCE_SELF}, a).real, 0.0); // self never meets itself
}

TEST_F(CollisionTest, InstanceNumberCountsAPendingObjectChange)
{
    CInstance* a = Boxed(0, 0, 0);
    Boxed(1, 50, 0);
    a->ChangeObject(1);
    EXPECT_EQ(Command_InstanceNumber(1), 2);
}

} // namespace
