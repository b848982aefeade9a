// The phy_* rows: units of each row, the static body turned kinematic by a
// velocity, and the rows that answer false without a body or a world.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/PhysicsTestSupport.h"

namespace
{

// Reads and writes the phy_* rows by calling their getters and setters directly, then compares
// them with the Box2D body behind the instance. Expected values follow from 10 pixels a metre and
// 30 steps a second. Gravity is off, so a body moves only by the velocity a test gives it. A write
// reaches the body at once, while the instance's own position and angle catch up on the next step.
class PhysicsVariablesTest : public physicstest::PhysicsTest
{
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        MakeObject(0);
        World().SetGravity(0, 0);
    }
};

TEST_F(PhysicsVariablesTest, SpeedsAreWrittenAndReadInPixelsPerStepOrSecond)
{
    CInstance* box = Body(0, 100, 50, Fixture(5, 5, 1));
    ASSERT_TRUE(Write(box, "phy_speed_x", 2));
    // 2 pixels a step at 30 steps a second and 10 pixels a metre.
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetLinearVelocity().x, 6.0f);
    // The 6 metres a second read back as 60 pixels a second, or 2 a step. The mass is 1 because
    // the 10 by 10 pixel box covers one square metre at density 1.
    struct Case
    {
        const char* row;
        double value;
    } reads[] = {
        {"phy_speed_x", 2},     {"phy_linear_velocity_x", 60},
        {"phy_speed", 2},       {"phy_position_x", 100},
        {"phy_position_y", 50}, {"phy_com_x", 100},
        {"phy_mass", 1},        {"phy_dynamic", 1},
        {"phy_kinematic", 0},   {"phy_linear_velocity_y", 0},
        {"phy_sleeping", 0},    {"phy_active", 1},
    };
    // The fallback of -999 makes a row that answers false fail the comparison, where reading an
    // empty optional would be undefined.
    for (const Case& c : reads)
        EXPECT_NEAR(Read(box, c.row).value_or(-999), c.value, 1e-4) << c.row;

    ASSERT_TRUE(Write(box, "phy_position_y", 80));
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetPosition().y, 8.0f);
    // Writing one coordinate must leave the other as it was.
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetPosition().x, 10.0f);
    ASSERT_TRUE(Write(box, "phy_angular_velocity", 90));
    EXPECT_FLOAT_EQ(box->physicsBody->body->GetAngularVelocity(), 1.5707964f);
    EXPECT_NEAR(*Read(box, "phy_angular_velocity"), 90, 1e-4);
    ASSERT_TRUE(Write(box, "phy_bullet", 1));
    EXPECT_EQ(Read(box, "phy_bullet"), 1.0);
    Step();
    // The box is moving at 2 pixels a step, so 100 is where it stood before the step.
    EXPECT_NEAR(*Read(box, "phy_position_xprevious"), 100, 1e-4);
}

TEST_F(PhysicsVariablesTest, RotationIsTheNegationOfImageAngle)
{
    CInstance* box = Create(0, 0, 0);
    // Set before the bind, because the new body takes its angle from the instance.
    box->SetImageAngle(-90);
    Bind(Fixture(5, 5, 1), box);
    EXPECT_NEAR(*Read(box, "phy_rotation"), 90, 1e-4);
    ASSERT_TRUE(Write(box, "phy_rotation", 45));
    Step();
    EXPECT_NEAR(box->image_angle, -45, 1e-4);
}

TEST_F(PhysicsVariablesTest, AStaticBodyGivenAVelocityBecomesKinematic)
{
    CInstance* still = Body(0, 0, 0, Fixture(5, 5, 0));
    // Writing zero is no motion, so it must not change the body's type.
    ASSERT_TRUE(Write(still, "phy_linear_velocity_x", 0));
    EXPECT_EQ(still->physicsBody->body->GetType(), b2_staticBody);
    ASSERT_TRUE(Write(still, "phy_linear_velocity_x", 5));
    EXPECT_EQ(still->physicsBody->body->GetType(), b2_kinematicBody);
    EXPECT_EQ(Read(still, "phy_kinematic"), 1.0);
    Step();
    // 5 pixels a second over one step of 1/30 second.
    EXPECT_NEAR(still->x, 5.0 / 30, 1e-4);
}

TEST_F(PhysicsVariablesTest, RowsAnswerFalseWithoutABodyOrForScaledRowsAWorld)
{
    CInstance* plain = Create(0, 0, 0);
    EXPECT_FALSE(Read(plain, "phy_rotation").has_value());
    EXPECT_FALSE(Write(plain, "phy_speed_x", 1));
    // Without a body this row still answers, with a count of 0; it is the lack of a world that
    // makes it answer false below.
    EXPECT_EQ(Read(plain, "phy_collision_points"), 0.0);

    CInstance* box = Body(0, 0, 0, Fixture(5, 5, 1));
    CPhysicsWorld* world = room->physicsWorld;
    room->physicsWorld = nullptr;
    EXPECT_FALSE(Read(box, "phy_position_x").has_value());
    EXPECT_FALSE(Write(box, "phy_speed_x", 1));
    EXPECT_FALSE(Read(box, "phy_collision_points").has_value());
    // An angle needs no scale, so this row works from the body alone.
    EXPECT_TRUE(Read(box, "phy_rotation").has_value());
    // The box's body still belongs to this world, so the room must have it back before teardown.
    room->physicsWorld = world;
}

TEST_F(PhysicsVariablesTest, InertiaIsAboutTheBodyOrigin)
{
    CInstance* box = Body(0, 50, 0, Fixture(5, 5, 1));
    // A 1 x 1 metre box of 1 kg: 1/6 about its centre, which is its origin.
    EXPECT_NEAR(*Read(box, "phy_inertia"), 1.0 / 6, 1e-6);
    // 1 kg whose centre is 1 metre from the origin, 2 about the origin.
    CallBuiltIn("physics_mass_properties", {1, 10, 0, 2}, box);
    // Box2D stores inertia about the centre of mass, 2 - 1 x 1² = 1, and adds the same term back
    // on reading.
    EXPECT_NEAR(*Read(box, "phy_inertia"), 2, 1e-6);
    EXPECT_NEAR(*Read(box, "phy_com_x"), 60, 1e-4);
}

} // namespace
