// The physics built-ins as scripts call them: registration, argument
// reading, the world, fixture and binding rows, and the body rows of self.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/BuiltInFunction.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace
{

using physicstest::PhysicsTest;

TEST_F(PhysicsTest, TheFamilyRegistersNinetyEightRowsInItsOrder)
{
    // Starts from an empty table, so that index 0 is the first physics row. The three calls must
    // stay in this order, because a row's index follows from when it was registered.
    Function_Free();
    InitFunctions_Physics();
    InitFunctions_PhysicsJoints();
    InitFunctions_PhysicsParticles();
    ASSERT_EQ(Function_Count(), 98);
    struct Row
    {
        int index;
        const char* name;
        int argumentCount;
        int flag;
    } rows[] = {
        {0, "physics_world_create", 1, 1},
        {24, "physics_fixture_delete", 1, 1},
        {33, "physics_test_overlap", 4, 1},
        {49, "physics_joint_friction_create", 7, 0},
        {56, "physics_particle_delete_region_circle", 3, 0},
        // It reads three arguments, so it is registered with three.
        {65, "physics_particle_get_data_particle", 3, 1},
        {97, "physics_particle_set_gravity_scale", 1, 0},
    };
    // Samples rows from across the table up to the last index, 97. A row inserted or removed
    // anywhere before a sample shifts it and fails the name check.
    for (const Row& row : rows)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 0;
        int flag = 0;
        Function_GetByIndex(row.index, &record, &routine, &argumentCount, &flag);
        ASSERT_NE(record, nullptr) << row.index;
        EXPECT_STREQ(record->name, row.name);
        EXPECT_EQ(argumentCount, row.argumentCount) << row.name;
        EXPECT_EQ(flag, row.flag) << row.name;
    }
}

// Every row reads only the arguments a call passes; the others read 0.
TEST_F(PhysicsTest, ArgumentsPastTheCallsCountReadAsZero)
{
    // Covers the whole table, so a newly registered row is tested without being listed here. The
    // call goes straight to the routine with a count of 0 and null for the instances and the
    // argument array, so a row that ignored the count would read through a null pointer.
    for (int i = 0; i < Function_Count(); ++i)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 0;
        int flag = 0;
        Function_GetByIndex(i, &record, &routine, &argumentCount, &flag);
        ScriptValue result;
        routine(result, nullptr, nullptr, 0, nullptr);
        result.Clear();
        Error_ResetState();
    }
    // physics_world_gravity read (0, 0).
    EXPECT_EQ(World().World()->GetGravity().y, 0.0f);
    // Passing only x sets y to 0 as well: an argument left out does not mean "keep the old value".
    CallBuiltIn("physics_world_gravity", {3});
    EXPECT_EQ(World().World()->GetGravity().x, 3.0f);
    EXPECT_EQ(World().World()->GetGravity().y, 0.0f);
}

TEST_F(PhysicsTest, ArgumentsAreConvertedNotReinterpreted)
{
    // Text that holds a number is accepted and converted, while undefined below has no number to
    // give and is reported. Arguments are counted from 1 in the message.
    CallBuiltIn("physics_world_update_speed", {"45"});
    EXPECT_EQ(World().updateSpeed, 45);
    // Halves round to even.
    CallBuiltIn("physics_world_update_iterations", {2.5});
    EXPECT_EQ(World().iterations, 2);
    CallBuiltIn("physics_world_update_speed", {HeldValue(ScriptValue::Undefined())});
    EXPECT_NE(TakeReport().find("physics_world_update_speed argument 1 incorrect type"), std::string::npos);
}

TEST_F(PhysicsTest, WorldRowsNeedARoomAndAWorld)
{
    // The pointer is cleared along with the delete, so that the rows find no world instead of a
    // dangling one.
    delete room->physicsWorld;
    room->physicsWorld = nullptr;
    CallBuiltIn("physics_world_gravity", {0, 1});
    EXPECT_NE(TakeReport().find("The current room does not have a physics world representation"),
              std::string::npos);
    CallBuiltIn("physics_pause_enable", {1});
    EXPECT_NE(TakeReport().find("physics_pause_enable() The current room does not have a physics world"),
              std::string::npos);
    CallBuiltIn("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_NE(TakeReport().find("physics_particle_create() The current room does not have a physics world"),
              std::string::npos);
    // Without a current room there is nothing to attach a world to, which is a different report
    // from a room without a world. The room is put back before the next call, which has to
    // succeed.
    g_RunRoom = nullptr;
    CallBuiltIn("physics_world_create", {0.1});
    EXPECT_NE(TakeReport().find("No room is available to create a physics world for"), std::string::npos);
    g_RunRoom = room;
    CallBuiltIn("physics_world_create", {0.25});
    ASSERT_NE(room->physicsWorld, nullptr);
    // 0.25 has an exact float form, so an exact comparison is sound here; 0.1 would not compare
    // equal to the stored float converted back to double.
    EXPECT_EQ(room->physicsWorld->scale, 0.25f);
    // A new world starts with gravity 10 along positive y, which is down on the screen.
    EXPECT_EQ(room->physicsWorld->World()->GetGravity().y, 10.0f);
}

TEST_F(PhysicsTest, CreatingTheWorldAgainChangesTheScaleAndKeepsTheBodies)
{
    MakeObject(0);
    CInstance* box = Body(0, 10, 10, Fixture(5, 5, 1));
    // Changed before the second create, which takes the room's speed over into updateSpeed as well
    // as setting the scale.
    room->speed = 50;
    CallBuiltIn("physics_world_create", {0.5});
    EXPECT_EQ(World().scale, 0.5f);
    EXPECT_EQ(World().updateSpeed, 50);
    EXPECT_NE(box->physicsBody, nullptr);
    // The count shows that the existing library world was kept: a replacement would start with no
    // bodies.
    EXPECT_EQ(World().World()->GetBodyCount(), 1);
}

TEST_F(PhysicsTest, BindingsNumberTheFixturesOfEachInstance)
{
    MakeObject(0);
    CInstance* a = Create(0, 0, 0);
    CInstance* b = Create(0, 50, 0);
    // The last argument is the density, which decides the body's kind at the first binding: 0
    // gives a static body and 2 a dynamic one. One definition can be bound to several instances,
    // as box is below.
    const int circle = Fixture(5, -1, 0);
    const int box = Fixture(5, 5, 2);
    EXPECT_EQ(Bind(circle, a), 0);
    EXPECT_EQ(Bind(box, a), 1);
    // The number belongs to the instance and not to the definition: box is number 1 on a, which
    // already had circle, and number 0 on b.
    EXPECT_EQ(Bind(box, b), 0);
    // The kind is fixed by the first binding: a dense fixture added later
    // leaves the body static.
    EXPECT_EQ(a->physicsBody->body->GetType(), b2_staticBody);
    EXPECT_EQ(b->physicsBody->body->GetType(), b2_dynamicBody);

    // The density is 0 here too, so it is the kinematic flag, set before the binding, that keeps
    // the body from being static.
    const int kinematic = Fixture(5, 5, 0);
    CallBuiltIn("physics_fixture_set_kinematic", {kinematic});
    CInstance* c = Body(0, 0, 0, kinematic);
    EXPECT_EQ(c->physicsBody->body->GetType(), b2_kinematicBody);

    // Every live instance of the object: the answer is the last binding's.
    EXPECT_EQ(CallBuiltIn("physics_fixture_bind", {circle, 0}).Real(), 1);
    // a held two fixtures, so circle became its number 2, while b and c held one each and gave it
    // number 1. The 1 answered above therefore came from one of those two.
    EXPECT_EQ(a->physicsBody->fixtures.size(), 3u);
}

TEST_F(PhysicsTest, BindingReportsWhatIsMissing)
{
    MakeObject(0);
    CInstance* a = Create(0, 0, 0);
    EXPECT_EQ(CallBuiltIn("physics_fixture_bind", {99, -1}, a).Real(), -1);
    EXPECT_NE(TakeReport().find("The physics fixture does not exist"), std::string::npos);
    // Created but given no shape, so the definition is found and the binding stops at the shape
    // check instead.
    const int empty = static_cast<int>(CallBuiltIn("physics_fixture_create").Real());
    EXPECT_EQ(CallBuiltIn("physics_fixture_bind", {empty, -1}, a).Real(), -1);
    EXPECT_EQ(TakeReport(), "No fixture shape data present for o0\n");
    // Neither 123456 nor 777 matches a target and both answer -1, but only the first is reported.
    // An empty report is therefore no proof that a binding succeeded; the answer has to be
    // checked.
    EXPECT_EQ(CallBuiltIn("physics_fixture_bind", {Fixture(5, 5, 0), 123456}).Real(), -1);
    EXPECT_NE(TakeReport().find("  is not valid."), std::string::npos);
    EXPECT_EQ(CallBuiltIn("physics_fixture_bind", {Fixture(5, 5, 0), 777}).Real(), -1);
    EXPECT_TRUE(TakeReport().empty());
    delete room->physicsWorld;
    room->physicsWorld = nullptr;
    EXPECT_EQ(CallBuiltIn("physics_fixture_bind", {1, -1}, a).Real(), -1);
    EXPECT_NE(TakeReport().find("Cannot bind a fixture if no physics world exists for the current room"),
              std::string::npos);
}

TEST_F(PhysicsTest, FixtureRowsReportAMissingFixtureAndRefuseBadPoints)
{
    CallBuiltIn("physics_fixture_set_density", {42, 1});
    EXPECT_NE(TakeReport().find("The physics fixture does not exist"), std::string::npos);
    // Deleting an unknown fixture is silent, unlike setting a property on one.
    CallBuiltIn("physics_fixture_delete", {42});
    EXPECT_TRUE(TakeReport().empty());

    const int polygon = static_cast<int>(CallBuiltIn("physics_fixture_create").Real());
    CallBuiltIn("physics_fixture_set_polygon_shape", {polygon});
    CallBuiltIn("physics_fixture_add_point", {polygon, 0, 0});
    CallBuiltIn("physics_fixture_add_point", {polygon, 0, 10});
    // Down and then right is anticlockwise with y growing downwards, so this point is reported. It
    // is stored even so, which lets the check below read it as the third point: 10 pixels at 0.1
    // metres each is 1.
    CallBuiltIn("physics_fixture_add_point", {polygon, 10, 10});
    EXPECT_NE(
        TakeReport().find("The fixture must be a polygon shape, convex, ordered clockwise and have no more "
                          "than 8 points"),
        std::string::npos);
    // Points are stored in metres.
    EXPECT_FLOAT_EQ(PhysicsFixture_Find(polygon)->Points()[2].x, 1.0f);
}

TEST_F(PhysicsTest, ObjectSettingsGiveNewInstancesTheirBodies)
{
    CObjectQB* ball = MakeObject(0);
    ball->physicsOn = true;
    ball->shape = 0;
    ball->density = 1;
    ball->points = {8, 8, 16, 8};
    ball->pointCount = 2;
    ball->sprite = AddSprite(16, 16);
    CObjectQB* crate = MakeObject(1);
    crate->physicsOn = true;
    crate->shape = 1;
    // The corners run clockwise on the screen, the order a polygon fixture requires.
    crate->points = {0, 0, 20, 0, 20, 10, 0, 10};
    crate->pointCount = 4;
    crate->sprite = ball->sprite;

    CInstance* a = Create(0, 100, 100);
    ASSERT_NE(a->physicsBody, nullptr);
    const b2Fixture* circle = a->physicsBody->body->GetFixtureList();
    // 16 pixels at 0.1 metres per pixel gives 1.6.
    EXPECT_FLOAT_EQ(circle->GetShape()->m_radius, 1.6f);
    EXPECT_FLOAT_EQ(a->physicsBody->offsetX, -8.0f);
    // The fixture definition lived only for the binding.
    EXPECT_EQ(PhysicsFixture_Find(1), nullptr);

    CInstance* b = Create(1, 0, 0);
    ASSERT_NE(b->physicsBody, nullptr);
    const auto* box = static_cast<const b2PolygonShape*>(b->physicsBody->body->GetFixtureList()->GetShape());
    EXPECT_EQ(box->m_count, 4);
    // The test sets no density for the crate, so the dynamic body relies on the value MakeObject
    // leaves in the object.
    EXPECT_EQ(b->physicsBody->body->GetType(), b2_dynamicBody);

    // Changing the object rebuilds the body from the new object's settings.
    b->ChangeObject(0);
    ASSERT_NE(b->physicsBody, nullptr);
    EXPECT_EQ(b->physicsBody->body->GetFixtureList()->GetType(), b2Shape::e_circle);
    // Still one body for each instance: the crate's old body went when the ball's was built.
    EXPECT_EQ(World().World()->GetBodyCount(), 2);

    // A circle whose image scale differs across the axes takes scale 1.
    CInstance* stretched = new CInstance(0, 0, 200000, 0, true);
    // The instance is constructed directly so that the scale can be changed before its body is
    // built; Create would have built the body already.
    stretched->image_xscale = 2;
    stretched->CreatePhysicsBody(room);
    EXPECT_EQ(TakeReport(),
              "Image scale for physics object using circle collision should not vary across axes: o0\n");
    // The unequal scale is reported but not fatal. The radius stays 1.6 and is not doubled to 3.2
    // by the x scale.
    EXPECT_FLOAT_EQ(stretched->physicsBody->body->GetFixtureList()->GetShape()->m_radius, 1.6f);
    // Deleting the instance takes its body out of the world, which brings the count back to two.
    delete stretched;
    EXPECT_EQ(World().World()->GetBodyCount(), 2);
}

// ---- bodies of self ----

TEST_F(PhysicsTest, BodyRowsNeedTheCallersBody)
{
    MakeObject(0);
    CInstance* plain = Create(0, 0, 0);
    // The two failures answer differently: -1 with a report when the caller has no body, and 0
    // when the body has no fixture of that number, as with 3 below.
    EXPECT_EQ(CallBuiltIn("physics_get_friction", {0}, plain).Real(), -1);
    EXPECT_NE(TakeReport().find("The instance does not have an associated physics representation"),
              std::string::npos);
    CInstance* box = Body(0, 0, 0, Fixture(5, 5, 1));
    EXPECT_EQ(CallBuiltIn("physics_get_friction", {3}, box).Real(), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(CallBuiltIn("physics_get_friction", {0}, box).Real()), 0.2f);
    EXPECT_EQ(CallBuiltIn("physics_set_density", {0, 4}, box).Real(), 0);
    // The library does not update a body's mass when a fixture's density changes until the mass
    // data is reset, so the row must do that itself for 4 to show at once.
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetMass(), 4.0f); // 1 x 1 metre at density 4
}

TEST_F(PhysicsTest, ImpulsesMoveOnlyDynamicBodies)
{
    MakeObject(0);
    // With no gravity, impulses are the only source of motion. They change the velocity
    // immediately, so the test needs no step.
    World().SetGravity(0, 0);
    CInstance* fixed = Body(0, 0, 0, Fixture(5, 5, 0));
    CInstance* moving = Body(0, 100, 0, Fixture(5, 5, 1));
    CallBuiltIn("physics_apply_impulse", {0, 0, 3, 0}, fixed);
    EXPECT_EQ(fixed->physicsBody->body->GetLinearVelocity().x, 0.0f);
    // 1 kg: an impulse of 3 at the centre gives 3 metres per second.
    CallBuiltIn("physics_apply_impulse", {100, 0, 3, 0}, moving);
    EXPECT_FLOAT_EQ(moving->physicsBody->body->GetLinearVelocity().x, 3.0f);
    EXPECT_EQ(moving->physicsBody->body->GetAngularVelocity(), 0.0f);
    // Off the centre it also turns the body.
    CallBuiltIn("physics_apply_local_impulse", {0, 5, 1, 0}, moving);
    // The push is along x but its point is offset along y, which gives it a lever arm. The earlier
    // push through the centre left the rotation at exactly 0.
    EXPECT_NE(moving->physicsBody->body->GetAngularVelocity(), 0.0f);
}

TEST_F(PhysicsTest, MassPropertiesTheLibraryWouldAssertOnAreRefused)
{
    MakeObject(0);
    CInstance* box = Body(0, 0, 0, Fixture(5, 5, 1));
    // A centre 10 pixels out is 1 metre, so mass 2 needs an inertia above 2 * 1^2 = 2 and the
    // given 1 is refused. The old mass of 1 stays. With the centre at 0 the same inertia is
    // accepted.
    CallBuiltIn("physics_mass_properties", {2, 10, 0, 1}, box);
    EXPECT_NE(TakeReport().find("m_I > 0.0f"), std::string::npos);
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetMass(), 1.0f);
    CallBuiltIn("physics_mass_properties", {2, 0, 0, 1}, box);
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetMass(), 2.0f);
}

TEST_F(PhysicsTest, RemovingBoundFixturesAnswersWhetherOneWentAndKeepsTheBody)
{
    MakeObject(0);
    CInstance* box = Body(0, 0, 0, Fixture(5, 5, 1));
    EXPECT_EQ(CallBuiltIn("physics_remove_fixture", {-1, 7}, box).Real(), 0);
    EXPECT_EQ(CallBuiltIn("physics_remove_fixture", {-1, 0}, box).Real(), 1);
    // The same call again answers 0, since fixture number 0 has already left the body.
    EXPECT_EQ(CallBuiltIn("physics_remove_fixture", {-1, 0}, box).Real(), 0);
    EXPECT_NE(box->physicsBody, nullptr);
    EXPECT_EQ(box->physicsBody->body->GetFixtureList(), nullptr);
}

TEST_F(PhysicsTest, OverlapTestsPlaceTheCallersFixtures)
{
    MakeObject(0);
    MakeObject(1);
    CInstance* mover = Body(0, 0, 0, Fixture(5, 5, 1));
    CInstance* block = Body(1, 100, 0, Fixture(5, 5, 0));
    // The position applies only to the test, and the body stays at 0. The later test against its
    // own body relies on this: placed at 3 it spans -2 to 8 and meets the body at -5 to 5.
    EXPECT_EQ(CallBuiltIn("physics_test_overlap", {100, 0, 0, 1}, mover).Real(), 1);
    // Placed at 50 the box spans 45 to 55, well short of the block at 95 to 105.
    EXPECT_EQ(CallBuiltIn("physics_test_overlap", {50, 0, 0, 1}, mover).Real(), 0);
    EXPECT_EQ(CallBuiltIn("physics_test_overlap", {97, 0, 45, block->id}, mover).Real(), 1);
    EXPECT_EQ(CallBuiltIn("physics_test_overlap", {100, 0, 0, -3}, mover).Real(), 1);
    // Against its own body where it stands.
    EXPECT_EQ(CallBuiltIn("physics_test_overlap", {3, 0, 0, -1}, mover).Real(), 1);
    // An id that matches no instance answers 0, the same as no overlap; only the report tells the
    // two apart.
    EXPECT_EQ(CallBuiltIn("physics_test_overlap", {100, 0, 0, 123456}, mover).Real(), 0);
    EXPECT_NE(TakeReport().find("physics_test_overlap:   is not valid."), std::string::npos);
}

} // namespace
