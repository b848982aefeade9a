// The world's stepping in place of motion: step lengths, instances put back
// at their bodies, gravity's wake-up, pausing, category slots and masks, and
// collision events from contacts.

#include <gtest/gtest.h>

#include <vector>

#include "physics/PhysicsUnits.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace
{

using physicstest::PhysicsTest;

TEST(PhysicsUnits, ConvertBetweenRoomAndLibrary)
{
    struct Case
    {
        double degrees;
        float radians;
    } angles[] = {{0, 0.0f}, {90, 1.5707964f}, {-45, -0.78539819f}, {180, 3.1415927f}};
    for (const Case& c : angles)
    {
        EXPECT_FLOAT_EQ(Physics_DegreesToRadians(c.degrees), c.radians) << c.degrees;
        EXPECT_FLOAT_EQ(Physics_RadiansToDegrees(c.radians), c.degrees) << c.degrees;
        // The body turns the other way from image_angle.
        EXPECT_FLOAT_EQ(Physics_BodyAngle(c.degrees), -c.radians) << c.degrees;
        EXPECT_FLOAT_EQ(Physics_ImageAngle(-c.radians), c.degrees) << c.degrees;
    }
    EXPECT_FLOAT_EQ(Physics_InverseScale(0.1f), 10.0f);
    const PhysicsOffset none = Physics_RotateOffset(0, 0, 1.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    const PhysicsOffset turned = Physics_RotateOffset(10, 0, Physics_DegreesToRadians(90));
    EXPECT_NEAR(turned.x, 0.0f, 1e-5);
    EXPECT_NEAR(turned.y, 10.0f, 1e-5);
}

// Each game step advances the library by 1 / room speed in steps of
// 1 / update speed, the last one shorter when the ratio is not whole: a
// falling body lands exactly where a library world stepped that way puts it.
TEST_F(PhysicsTest, AGameStepIsTheLibrarysStepsOfOneOverUpdateSpeed)
{
    struct Case
    {
        int updateSpeed;
        int roomSpeed;
        std::vector<float> steps;
    } cases[] = {
        {60, 45, {1.0f / 60, (1.0f / 3) / 60}},
        {60, 30, {1.0f / 60, 1.0f / 60}},
        {30, 60, {1.0f / 60}},
        {30, 30, {1.0f / 30}},
        {0, 30, {}},
    };
    MakeObject(0);
    for (const Case& c : cases)
    {
        room->speed = c.roomSpeed;
        World().updateSpeed = c.updateSpeed;
        CInstance* ball = Body(0, 100, 100, Fixture(5, -1, 1));

        b2World reference(b2Vec2(0, 10));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = b2Vec2(10, 10);
        b2Body* body = reference.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        body->CreateFixture(&circle, 1.0f);
        for (int step = 0; step < 3; ++step)
        {
            Step();
            for (float dt : c.steps)
                reference.Step(dt, 10, 10);
        }
        EXPECT_NEAR(ball->physicsBody->body->GetPosition().y, body->GetPosition().y, 1e-6) << c.updateSpeed;
        EXPECT_NEAR(ball->y, body->GetPosition().y * 10, 1e-4) << c.updateSpeed;
        room->DeleteInstance(ball);
    }
}

TEST_F(PhysicsTest, InstancesFollowTheirBodiesAndTheirAngle)
{
    MakeObject(0);
    World().SetGravity(0, 0);
    CInstance* box = Create(0, 50, 60);
    CallBuiltIn("physics_fixture_bind_ext", {Fixture(5, 5, 1), -1, 10, 0}, box);
    // The body origin stands 10 pixels left of the instance.
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetPosition().x, 4.0f);
    box->physicsBody->body->SetAngularVelocity(Physics_DegreesToRadians(-90 * 30));
    box->x = 0; // a script's move is undone by the step
    Step();
    EXPECT_NEAR(box->image_angle, 90.0f, 1e-3);
    // The offset turns with the body: (10, 0) turned by -90 degrees of body angle.
    EXPECT_NEAR(box->x, 40.0f, 1e-3);
    EXPECT_NEAR(box->y, 50.0f, 1e-3);
    EXPECT_TRUE(box->bboxDirty);
}

TEST_F(PhysicsTest, NonZeroGravityWakesOnlySleepingDynamicBodies)
{
    MakeObject(0);
    CInstance* dynamic = Body(0, 0, 0, Fixture(5, 5, 1));
    CInstance* fixed = Body(0, 100, 0, Fixture(5, 5, 0));
    for (CInstance* instance : {dynamic, fixed})
        instance->physicsBody->body->SetAwake(false);
    World().SetGravity(0, 0);
    EXPECT_FALSE(dynamic->physicsBody->body->IsAwake());
    World().SetGravity(0, 1);
    EXPECT_TRUE(dynamic->physicsBody->body->IsAwake());
    EXPECT_FALSE(fixed->physicsBody->body->IsAwake());
}

TEST_F(PhysicsTest, APausedWorldHoldsItsBodiesWhilePathsStillMoveKinematicOnes)
{
    MakeObject(0);
    CInstance* falling = Body(0, 0, 0, Fixture(5, 5, 1));
    CallBuiltIn("physics_pause_enable", {1});
    Step(5);
    EXPECT_EQ(falling->y, 0.0f);
    EXPECT_EQ(falling->physicsBody->body->GetPosition().y, 0.0f);
    CallBuiltIn("physics_pause_enable", {0});
    Step();
    EXPECT_GT(falling->y, 0.0f);

    // Update speed 0 steps nothing, but instances are still put back.
    World().updateSpeed = 0;
    const float y = falling->y;
    falling->y = 500;
    Step();
    EXPECT_EQ(falling->y, y);
}

TEST_F(PhysicsTest, APausedWorldMovesAStaticBodyWithItsPath)
{
    MakeObject(0);
    CInstance* wall = Body(0, 0, 0, Fixture(5, 5, 0));
    // A path step moves the instance; with no path record the instance is
    // moved by hand and the sync carries the body there.
    wall->x = 30;
    wall->path_index = 0;
    CallBuiltIn("physics_pause_enable", {1});
    Step(1, true);
    EXPECT_FLOAT_EQ(wall->physicsBody->body->GetPosition().x, 3.0f);
}

// Objects collide only with the objects they share a collision event with.
TEST_F(PhysicsTest, CategorySlotsFollowCollisionEventsAndParents)
{
    CObjectQB* wall = MakeObject(0);
    CObjectQB* parent = MakeObject(1);
    MakeObject(2, 1); // inherits the parent's events only
    CObjectQB* extra = MakeObject(3, 1);
    MakeObject(4);
    MakeObject(5); // no collision events at all
    AddEvent(parent, EVENT_COLLISION, 0, nullptr);
    AddEvent(extra, EVENT_COLLISION, 4, nullptr);
    AddEvent(wall, EVENT_COLLISION, 1, nullptr);
    Object_BuildCollisionPairs();
    const int box = Fixture(5, 5, 1);
    CInstance* parentBody = Body(1, 0, 0, box);
    CInstance* childBody = Body(2, 0, 0, box);
    CInstance* extraBody = Body(3, 0, 0, box);
    CInstance* lonely = Body(5, 0, 0, box);
    CInstance* wallBody = Body(0, 0, 0, box);
    EXPECT_EQ(childBody->physicsBody->categorySlot, parentBody->physicsBody->categorySlot);
    EXPECT_NE(extraBody->physicsBody->categorySlot, parentBody->physicsBody->categorySlot);
    EXPECT_EQ(lonely->physicsBody->categorySlot, -1);
    const PhysicsFilter none = PhysicsFilter_Of(lonely->physicsBody->body->GetFixtureList());
    EXPECT_EQ(none.category, 0u);
    EXPECT_EQ(none.mask, 0u);

    PhysicsContactFilter filter;
    const auto collide = [&](CInstance* a, CInstance* b)
    {
        return filter.ShouldCollide(a->physicsBody->body->GetFixtureList(),
                                    b->physicsBody->body->GetFixtureList());
    };
    // The wall's mask was widened after the parent's body was made, and the
    // parent's fixture was refiltered with it.
    EXPECT_TRUE(collide(parentBody, wallBody));
    EXPECT_TRUE(collide(wallBody, childBody));
    EXPECT_FALSE(collide(parentBody, childBody));
    EXPECT_FALSE(collide(lonely, wallBody));
}

TEST_F(PhysicsTest, TheThirtyThirdCategoryOwnerIsReportedAndCollidesWithNothing)
{
    const int box = Fixture(5, 5, 1);
    // Each object collides with its own kind.
    g_CollisionPairs.clear();
    for (int object = 0; object < kPhysicsCategoryCount + 1; ++object)
    {
        CObjectQB* record = MakeObject(object);
        g_CollisionPairs.push_back({object, object, record, record});
    }
    std::vector<CInstance*> bodies;
    for (int object = 0; object < kPhysicsCategoryCount; ++object)
        bodies.push_back(Body(object, 0, 0, box));
    EXPECT_TRUE(TakeReport().empty());
    CInstance* last = Body(kPhysicsCategoryCount, 0, 0, box);
    EXPECT_NE(
        TakeReport().find("Unable to assign a collision category for object o32.\nConsider using parenting "
                          "to reduce collision overheads where possible."),
        std::string::npos);
    EXPECT_EQ(last->physicsBody->categorySlot, -1);
    const PhysicsFilter lastFilter = PhysicsFilter_Of(last->physicsBody->body->GetFixtureList());
    EXPECT_EQ(lastFilter.mask, 0u);
    const PhysicsFilter firstFilter = PhysicsFilter_Of(bodies[0]->physicsBody->body->GetFixtureList());
    EXPECT_EQ(firstFilter.category, 1u);
    EXPECT_EQ(firstFilter.mask, 1u);
    EXPECT_EQ(PhysicsFilter_Of(bodies[31]->physicsBody->body->GetFixtureList()).category, 1u << 31);
}

// A contact raises A's collision event with other B, then B's with other A.
TEST_F(PhysicsTest, AContactRaisesBothCollisionEventsInOneStep)
{
    CObjectQB* ball = MakeObject(0);
    CObjectQB* floor = MakeObject(1);
    AddEvent(ball, EVENT_COLLISION, 1,
             [this](CInstance* self, CInstance* other) {
                 log.push_back("ball hits " + std::to_string(other->object_index) + " " +
                               std::to_string(self->id));
             });
    AddEvent(floor, EVENT_COLLISION, 0,
             [this](CInstance*, CInstance* other)
             { log.push_back("floor hit by " + std::to_string(other->object_index)); });
    Object_BuildCollisionPairs();
    CInstance* falling = Body(0, 100, 80, Fixture(5, 5, 1));
    Body(1, 100, 100, Fixture(50, 5, 0));
    for (int step = 0; step < 30 && log.empty(); ++step)
        Step();
    ASSERT_EQ(log.size(), 2u);
    // The library orders a contact's fixtures itself; the two events come as a pair.
    const bool ballFirst = log[0].rfind("ball", 0) == 0;
    EXPECT_EQ(log[ballFirst ? 0 : 1], "ball hits 1 " + std::to_string(falling->id));
    EXPECT_EQ(log[ballFirst ? 1 : 0], "floor hit by 0");
    EXPECT_EQ(World().contacts.Count(), 0);
    EXPECT_EQ(World().currentContact, nullptr);
}

TEST_F(PhysicsTest, RoomsMakeAndCopyTheirWorlds)
{
    CRoom definition;
    definition.pixelsToMetres = 0.5f;
    definition.speed = 40;
    definition.gravityX = 1;
    definition.gravityY = 2;
    definition.MakePhysicsWorld();
    definition.physicsWorld->iterations = 4;
    CRoom copy;
    copy.Assign(&definition, false);
    ASSERT_NE(copy.physicsWorld, nullptr);
    EXPECT_NE(copy.physicsWorld, definition.physicsWorld);
    EXPECT_EQ(copy.physicsWorld->scale, 0.5f);
    EXPECT_EQ(copy.physicsWorld->updateSpeed, 40);
    EXPECT_EQ(copy.physicsWorld->iterations, 4);
    EXPECT_EQ(copy.physicsWorld->World()->GetGravity().y, 2.0f);
}

} // namespace
