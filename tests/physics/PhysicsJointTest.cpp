// The joint registry and the joint built-ins: ids, creation reports, field
// codes read and written at scale 0.1, motors, gears and deletion.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/physics/PhysicsTestSupport.h"

namespace
{

// Checks that joints made through the built-ins are held both in the id registry and in the Box2D
// world, and that the two stay in step through creation, refusal, deletion and the loss of a body.
// The fixture binds three instances to bodies, and its small helpers call the built-ins by name as
// a script would, passing ids around. The tests then look past the built-ins, at PhysicsJoint_Find
// and the world's joint count, to see what was really kept. Refusals are judged by a result of -1
// and the text of the last report.
class PhysicsJointTest : public physicstest::PhysicsTest
{
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        MakeObject(0);
        MakeObject(1);
        const int box = Fixture(5, 5, 1);
        a = Body(0, 0, 0, box);
        b = Body(1, 30, 40, box);
        // Density 0 gives a static body, so a joint against it has one end that cannot move. The
        // boxes of density 1 are dynamic.
        ground = Body(1, 0, 100, Fixture(5, 5, 0));
    }
    // Anchors sit on the centres of a and b, 30 and 40 pixels apart on the axes, so the joint is
    // 50 pixels or 5 metres long.
    int Distance() { return Id("physics_joint_distance_create", {a->id, b->id, 0, 0, 30, 40, 0}); }
    // Puts ground first and a second: Box2D measures the joint angle as the second body's angle
    // less the first's, so turning a turns the joint by the same amount.
    int Revolute(double lower = -45, double upper = 45)
    {
        return Id("physics_joint_revolute_create", {ground->id, a->id, 0, 0, lower, upper, 1, 10, 2, 0, 0});
    }
    int Id(const char* creator, const std::vector<HeldValue>& args)
    {
        return static_cast<int>(CallBuiltIn(creator, args).Real());
    }
    // Turns the result into a number at once. A test that must see an undefined result calls the
    // built-in itself.
    double Get(int joint, int code) { return CallBuiltIn("physics_joint_get_value", {joint, code}).Real(); }
    void Set(int joint, int code, double value)
    {
        CallBuiltIn("physics_joint_set_value", {joint, code, value});
    }

    CInstance* a = nullptr;
    CInstance* b = nullptr;
    CInstance* ground = nullptr;
};

TEST_F(PhysicsJointTest, IdsCountFromOneAndAreNeverReused)
{
    // Relies on the registry reset in the base SetUp; without it, ids would run on from earlier
    // tests in the same process.
    EXPECT_EQ(Distance(), 1);
    CallBuiltIn("physics_joint_delete", {1});
    EXPECT_EQ(PhysicsJoint_Find(1), nullptr);
    EXPECT_EQ(Distance(), 2);
    EXPECT_EQ(World().World()->GetJointCount(), 1);
}

TEST_F(PhysicsJointTest, FieldCodesReadAndWriteInPixelsAndDegrees)
{
    struct Case
    {
        const char* creator;
        std::vector<HeldValue> args;
        int code;
        // Empty for a case that only reads. Zero cannot stand for that, since code 21 is written
        // with 0 to clear a value created as 1.
        std::optional<double> written;
        double read;
    };
    // The leading 0 and 1 are object indices, with 1 resolving to b rather than ground: the
    // pulley's 90 is the drop from -50 to b at y 40. Where a case writes a length in metres, the
    // read multiplies by 10, so 3 gives 30. Codes a joint kind does not have read 0 and ignore
    // writes, as code 8 does on a distance joint. The weld's 30 degrees come back negated and in
    // radians, -0.5235988.
    const std::vector<Case> cases = {
        // Anchors and lengths come back in pixels.
        {"physics_joint_distance_create", {0, 1, 0, 0, 30, 40, 0}, 0, {}, 0},
        {"physics_joint_distance_create", {0, 1, 0, 0, 30, 40, 0}, 3, {}, 40},
        {"physics_joint_distance_create", {0, 1, 0, 0, 30, 40, 0}, 15, {}, 50},
        // A written length is taken in metres as it stands.
        {"physics_joint_distance_create", {0, 1, 0, 0, 30, 40, 0}, 15, 3, 30},
        {"physics_joint_distance_create", {0, 1, 0, 0, 30, 40, 0}, 18, 4, 4},
        {"physics_joint_distance_create", {0, 1, 0, 0, 30, 40, 0}, 17, 0.5, 0.5},
        {"physics_joint_distance_create", {0, 1, 0, 0, 30, 40, 0}, 8, 3, 0},
        {"physics_joint_revolute_create", {0, 1, 0, 0, -45, 45, 1, 10, 2, 0, 0}, 20, {}, 45},
        {"physics_joint_revolute_create", {0, 1, 0, 0, -45, 45, 1, 10, 2, 0, 0}, 19, -30, -30},
        {"physics_joint_revolute_create", {0, 1, 0, 0, -45, 45, 1, 10, 2, 0, 0}, 21, {}, 1},
        {"physics_joint_revolute_create", {0, 1, 0, 0, -45, 45, 1, 10, 2, 0, 0}, 21, 0, 0},
        {"physics_joint_revolute_create", {0, 1, 0, 0, -45, 45, 1, 10, 2, 0, 0}, 7, {}, 2},
        {"physics_joint_revolute_create", {0, 1, 0, 0, -45, 45, 1, 10, 2, 0, 0}, 10, 5, 5},
        {"physics_joint_revolute_create", {0, 1, 0, 0, -45, 45, 1, 10, 2, 0, 0}, 25, {}, 0},
        {"physics_joint_prismatic_create", {0, 1, 0, 0, 1, 0, -10, 10, 1, 7, 3, 1, 0}, 14, {}, 7},
        {"physics_joint_prismatic_create", {0, 1, 0, 0, 1, 0, -10, 10, 1, 7, 3, 1, 0}, 7, 6, 6},
        {"physics_joint_wheel_create", {0, 1, 0, 0, 0, 1, 1, 8, 2, 4, 0.7, 0}, 18, {}, 4},
        {"physics_joint_wheel_create", {0, 1, 0, 0, 0, 1, 1, 8, 2, 4, 0.7, 0}, 17, {}, 0.7},
        {"physics_joint_wheel_create", {0, 1, 0, 0, 0, 1, 1, 8, 2, 4, 0.7, 0}, 10, 9, 9},
        {"physics_joint_weld_create", {0, 1, 0, 0, 30, 2, 0.5, 0}, 8, {}, -0.5235988},
        {"physics_joint_weld_create", {0, 1, 0, 0, 30, 2, 0.5, 0}, 18, 3, 3},
        {"physics_joint_rope_create", {0, 1, 0, 0, 30, 40, 80, 0}, 22, {}, 80},
        {"physics_joint_rope_create", {0, 1, 0, 0, 30, 40, 80, 0}, 22, 2, 20},
        {"physics_joint_rope_create", {0, 1, 0, 0, 30, 40, 80, 0}, 15, {}, 0},
        {"physics_joint_friction_create", {0, 1, 0, 0, 6, 3, 0}, 24, {}, 6},
        {"physics_joint_friction_create", {0, 1, 0, 0, 6, 3, 0}, 23, 5, 5},
        {"physics_joint_pulley_create", {0, 1, 0, -50, 30, -50, 0, 0, 0, 0, 1, 0}, 15, {}, 50},
        {"physics_joint_pulley_create", {0, 1, 0, -50, 30, -50, 0, 0, 0, 0, 1, 0}, 16, {}, 90},
    };
    for (const Case& c : cases)
    {
        // A fresh joint for each case, deleted at the end of the pass, keeps a written value from
        // reaching the next read.
        const int joint = Id(c.creator, c.args);
        ASSERT_GT(joint, 0) << c.creator;
        if (c.written) Set(joint, c.code, *c.written);
        EXPECT_NEAR(Get(joint, c.code), c.read, 1e-4) << c.creator << " code " << c.code;
        CallBuiltIn("physics_joint_delete", {joint});
    }
    EXPECT_TRUE(TakeReport().empty());
}

TEST_F(PhysicsJointTest, ARevolutesAngleIsRadiansAndItsMotorRuns)
{
    const int joint = Revolute();
    // Turns the body directly, with no step, so the angle is exactly 0.5 and neither motor nor
    // limits have acted on it.
    a->physicsBody->body->SetTransform(a->physicsBody->body->GetPosition(), 0.5f);
    EXPECT_NEAR(Get(joint, 8), 0.5, 1e-6);
    CallBuiltIn("physics_joint_enable_motor", {joint, 1});
    EXPECT_TRUE(static_cast<b2RevoluteJoint*>(PhysicsJoint_Find(joint)->joint)->IsMotorEnabled());

    // Limits the library would assert on are refused.
    Set(joint, 19, 90);
    // A lower limit of 90 would pass the upper one of 45. The old -45 must survive the refusal.
    EXPECT_NE(TakeReport().find("lower <= upper"), std::string::npos);
    EXPECT_NEAR(Get(joint, 19), -45, 1e-4);

    // A distance joint has no motor: nothing changes and nothing is reported.
    const int distance = Distance();
    CallBuiltIn("physics_joint_enable_motor", {distance, 1});
    EXPECT_TRUE(TakeReport().empty());
}

TEST_F(PhysicsJointTest, CreatorsReportMissingInstancesBodiesAndWorlds)
{
    // Object 2 exists but has no instance yet, which is what makes the lookup fail. The instance
    // created below is found but has no fixture bound, so it fails one stage later, for want of a
    // body.
    MakeObject(2);
    EXPECT_EQ(Id("physics_joint_distance_create", {2, 1, 0, 0, 1, 1, 0}), -1);
    EXPECT_NE(TakeReport().find("Unable to find instance: 2"), std::string::npos);
    CInstance* plain = Create(2, 0, 0);
    EXPECT_EQ(Id("physics_joint_rope_create", {plain->id, b->id, 0, 0, 1, 1, 5, 0}), -1);
    EXPECT_NE(
        TakeReport().find("physics_rope_distance_create: An instance does not have an associated physics "
                          "representation"),
        std::string::npos);
    // Joining a to itself breaks a Box2D precondition, which has to surface as a report instead of
    // stopping the program.
    EXPECT_EQ(Id("physics_joint_weld_create", {a->id, a->id, 0, 0, 0, 0, 0, 0}), -1);
    EXPECT_NE(TakeReport().find("def->bodyA != def->bodyB"), std::string::npos);
    // The last argument but one is the pulley's ratio, and 0 is not above the library's epsilon.
    EXPECT_EQ(Id("physics_joint_pulley_create", {a->id, b->id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), -1);
    EXPECT_NE(TakeReport().find("ratio > b2_epsilon"), std::string::npos);
    // One count covers all four refusals: none may leave a joint behind in the world.
    EXPECT_EQ(World().World()->GetJointCount(), 0);
}

TEST_F(PhysicsJointTest, GearsJoinOnlyRevoluteAndPrismaticJointsAndGoBeforeThem)
{
    const int revolute = Revolute();
    const int slider =
        Id("physics_joint_prismatic_create", {ground->id, b->id, 30, 40, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    const int distance = Distance();
    // The distance joint is registered and alive, so it is refused for its kind alone. Id 99 below
    // was never handed out.
    EXPECT_EQ(Id("physics_joint_gear_create", {a->id, b->id, revolute, distance, 1}), -1);
    EXPECT_EQ(Id("physics_joint_gear_create", {a->id, b->id, revolute, 99, 1}), -1);
    EXPECT_NE(TakeReport().find("A joint does not exist"), std::string::npos);
    const int gear = Id("physics_joint_gear_create", {a->id, b->id, revolute, slider, 2});
    ASSERT_GT(gear, 0);
    // The gear works through the revolute joint, so it goes first.
    CallBuiltIn("physics_joint_delete", {revolute});
    EXPECT_EQ(PhysicsJoint_Find(gear), nullptr);
    // Four joints stood before the deletion. The revolute and its gear are gone, leaving the
    // slider and the distance joint.
    EXPECT_EQ(World().World()->GetJointCount(), 2);
    // A Box2D gear keeps pointers to the joints it couples, so a gear left in the world would read
    // a destroyed joint here.
    Step(3);
}

TEST_F(PhysicsJointTest, GearsJoinOnlyJointsOfTheRunRoomsWorld)
{
    // A kept room's world, its joints still registered while this room runs.
    CPhysicsWorld kept(0.1f, 30);
    const b2BodyDef fixed;
    b2BodyDef dynamic;
    dynamic.type = b2_dynamicBody;
    b2Body* anchor = kept.World()->CreateBody(&fixed);
    b2Body* wheels[2] = {kept.World()->CreateBody(&dynamic), kept.World()->CreateBody(&dynamic)};
    int joints[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        b2RevoluteJointDef def;
        def.Initialize(anchor, wheels[i], b2Vec2(0, 0));
        // Registers the joint directly with the other world, since the built-ins would use the
        // running room's.
        joints[i] = PhysicsJoint_Create(&kept, def, PhysicsJointKind::Revolute)->id;
    }
    EXPECT_EQ(Id("physics_joint_gear_create", {a->id, b->id, joints[0], joints[1], 1}), -1);
    EXPECT_NE(TakeReport().find("A joint does not exist"), std::string::npos);
    // Mixes one joint from each world. The room's revolute is made while the arguments are built,
    // and is the single joint counted next.
    EXPECT_EQ(Id("physics_joint_gear_create", {a->id, b->id, Revolute(), joints[1], 1}), -1);
    EXPECT_EQ(World().World()->GetJointCount(), 1);
    EXPECT_EQ(kept.World()->GetJointCount(), 2);
}

// Box2D destroys a body's joints along with the body, so the registry must drop their records too,
// or old ids would lead to destroyed joints.
TEST_F(PhysicsJointTest, ADestroyedInstanceTakesItsJointsOutOfTheRegistry)
{
    const int joint = Distance();
    const int revolute = Revolute();
    // Only the first of the geared joints touches a; the second ties ground to b. The gear must
    // still go, because it depends on the first.
    const int gear =
        Id("physics_joint_gear_create",
           {a->id, b->id, revolute,
            Id("physics_joint_revolute_create", {ground->id, b->id, 30, 40, 0, 0, 0, 0, 0, 0, 0}), 1});
    ASSERT_GT(gear, 0);
    room->DeleteInstance(a);
    // The report leaves the result unset.
    EXPECT_EQ(CallBuiltIn("physics_joint_get_value", {joint, 15}).kind, VALUE_KIND_UNDEFINED);
    EXPECT_NE(TakeReport().find("A joint does not exist"), std::string::npos);
    EXPECT_EQ(PhysicsJoint_Find(revolute), nullptr);
    EXPECT_EQ(PhysicsJoint_Find(gear), nullptr);
    Step(3);
}

} // namespace
