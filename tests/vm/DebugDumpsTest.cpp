// The instance dump's physics fields: a body's figures as the phy_*
// variables read them, and zeros without a body.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/physics/PhysicsTestSupport.h"
#include "vm/DebugLinkState.h"

namespace
{

class DebugDumpsTest : public physicstest::PhysicsTest
{
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        MakeObject(0);
        World().SetGravity(0, 0);
    }

    // Field k (counted from 1) of an instance dump.
    static uint32_t Field(const DebugReply& dump, int k)
    {
        // Fields lie four bytes apart and are counted from 1, so field 57 starts at byte 224. The
        // copy makes no demand on the alignment of the dump, and the caller must pass a k that
        // lies inside it.
        uint32_t word;
        std::memcpy(&word, dump.data() + 4 * (k - 1), 4);
        return word;
    }
    static float FloatField(const DebugReply& dump, int k) { return std::bit_cast<float>(Field(dump, k)); }
};

TEST_F(DebugDumpsTest, PhysicsFieldsReadTheBody)
{
    CInstance* box = Body(0, 100, 50, Fixture(5, 5, 1));
    ASSERT_TRUE(Write(box, "phy_speed_x", 2));
    ASSERT_TRUE(Write(box, "phy_angular_velocity", 90));
    DebugReply dump;
    Debug_WriteInstance(dump, box);
    EXPECT_EQ(Field(dump, 57), 1u) << "active";
    EXPECT_NEAR(FloatField(dump, 59), 90, 1e-3) << "angular velocity in degrees";
    // The same motion is dumped in two units: 2 pixels a step reads as 60 pixels a second, which
    // holds at 30 steps a second.
    EXPECT_NEAR(FloatField(dump, 60), 60, 1e-3) << "linear velocity in pixels a second";
    EXPECT_NEAR(FloatField(dump, 62), 2, 1e-3) << "speed in pixels a step";
    EXPECT_NEAR(FloatField(dump, 64), 100, 1e-3) << "position x";
    EXPECT_NEAR(FloatField(dump, 65), 50, 1e-3) << "position y";
    EXPECT_EQ(Field(dump, 70), 1u) << "dynamic";
    EXPECT_EQ(Field(dump, 71), 0u) << "kinematic";
    EXPECT_NEAR(FloatField(dump, 73), 1, 1e-4) << "mass";
    EXPECT_EQ(Field(dump, 74), 0u) << "awake";

    // This instance is made without a fixture. The loop covers the whole range from 57 to 74,
    // including fields the first part leaves out, such as 58 and 61.
    CInstance* plain = Create(0, 3, 4);
    DebugReply bare;
    Debug_WriteInstance(bare, plain);
    for (int k = 57; k <= 74; ++k)
        EXPECT_EQ(Field(bare, k), 0u) << k;
}

} // namespace
