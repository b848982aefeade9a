// Fixture definitions: shapes and their points, the polygon's convexity
// test, the chain's growth, and the checks that keep input the library
// would assert on away from it.

#include "physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Error.h"
#include "physics/PhysicsShapeChecks.h"
#include "tests/support/ErrorCatchingTest.h"

namespace
{

// Resets the fixture registry on both sides of each test, so ids start at 1 again and no
// definition survives into the next test. The literal ids in the tests and in the expected
// messages depend on this.
class PhysicsFixtureTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        PhysicsFixture_Reset();
    }
    void TearDown() override
    {
        PhysicsFixture_Reset();
        ErrorCatchingTest::TearDown();
    }
};

TEST_F(PhysicsFixtureTest, IdsCountUpForTheWholeRunAndAreNeverReused)
{
    EXPECT_EQ(PhysicsFixture_Create()->id, 1u);
    EXPECT_EQ(PhysicsFixture_Create()->id, 2u);
    // Deletes the newest id, the strictest case: a counter taken from the surviving ids would hand
    // out 2 again, but the next create gives 3.
    EXPECT_TRUE(PhysicsFixture_Delete(2));
    EXPECT_FALSE(PhysicsFixture_Delete(2));
    EXPECT_EQ(PhysicsFixture_Find(2), nullptr);
    EXPECT_EQ(PhysicsFixture_Create()->id, 3u);
}

TEST_F(PhysicsFixtureTest, DefaultsAreTheLibrarysDefinitionWithAnAwakeRecord)
{
    const CPhysicsFixture* fixture = PhysicsFixture_Create();
    EXPECT_FLOAT_EQ(fixture->definition.friction, 0.2f);
    EXPECT_EQ(fixture->definition.density, 0.0f);
    EXPECT_EQ(fixture->definition.filter.categoryBits, 1);
    EXPECT_EQ(fixture->definition.filter.maskBits, 0xFFFF);
    EXPECT_TRUE(fixture->awake);
    EXPECT_FALSE(fixture->kinematic);
    EXPECT_EQ(fixture->Kind(), PhysicsShapeKind::None);
}

TEST_F(PhysicsFixtureTest, PointsRunClockwiseOnTheScreenUpToEight)
{
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    fixture->SetPolygonShape();
    EXPECT_EQ(fixture->PointCapacity(), 8);
    // y grows downwards: left-top, right-top, right-bottom is clockwise.
    EXPECT_TRUE(fixture->AddPoint(0, 0));
    EXPECT_TRUE(fixture->AddPoint(1, 0));
    EXPECT_TRUE(fixture->AddPoint(1, 1));
    EXPECT_TRUE(fixture->AddPoint(0, 1));
    EXPECT_TRUE(std::string(Error_LastText()).empty());

    // The second create since the reset, hence "fixture 2" in the report below.
    CPhysicsFixture* backwards = PhysicsFixture_Create();
    backwards->SetPolygonShape();
    backwards->AddPoint(0, 0);
    backwards->AddPoint(0, 1);
    // Only the third point forms a turn to test. Going (0, 1) then (1, 0), the cross product is 0
    // * 0 - 1 * 1 = -1, while the clockwise square above gives +1.
    EXPECT_FALSE(backwards->AddPoint(1, 1));
    EXPECT_TRUE(Reported("ERROR: The polygon shape for fixture 2 is concave or ordered anti-clockwise"));
    // The failed point stays, so the check fails again at the next point.
    EXPECT_EQ(backwards->Points().size(), 3u);

    CPhysicsFixture* full = PhysicsFixture_Create();
    full->SetPolygonShape();
    // A point that fails the turn check is stored all the same, so the count reaches eight
    // whatever AddPoint returns. Reports left by the loop are cleared before the ninth point.
    for (int i = 0; i < 8; ++i)
        full->AddPoint(std::cos(-i * 0.785398f), std::sin(-i * 0.785398f));
    Error_ResetState();
    // The ninth point is refused for lack of room and, unlike one that fails the turn check, it is
    // not stored.
    EXPECT_FALSE(full->AddPoint(2, 2));
    EXPECT_EQ(full->Points().size(), 8u);
}

TEST_F(PhysicsFixtureTest, AChainTakesAnyNumberOfPointsGrowingByHalves)
{
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    fixture->SetChainShape(false);
    std::vector<int> capacities;
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(fixture->AddPoint(float(i), float(i % 2)));
        if (capacities.empty() || capacities.back() != fixture->PointCapacity())
            capacities.push_back(fixture->PointCapacity());
    }
    // Each growth adds half the capacity: 8 + 4 = 12, 12 + 6 = 18, 18 + 9 = 27, which holds all 20
    // points.
    EXPECT_EQ(capacities, (std::vector<int>{8, 12, 18, 27}));
    EXPECT_TRUE(fixture->FinishShape("chain"));
    // Finished again at the next binding, from the same points.
    EXPECT_TRUE(fixture->FinishShape("chain"));
    // An open chain keeps exactly the points given; the library stores one more vertex for a
    // closed loop.
    EXPECT_EQ(static_cast<const b2ChainShape*>(fixture->Shape())->m_count, 20);
}

TEST_F(PhysicsFixtureTest, OnlyPolygonsAndChainsTakePoints)
{
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    EXPECT_FALSE(fixture->AddPoint(0, 0));
    fixture->SetCircleShape(1);
    EXPECT_FALSE(fixture->AddPoint(0, 0));
    fixture->SetEdgeShape(0, 0, 1, 0);
    // An edge exposes its two ends through Points(), yet they are fixed by SetEdgeShape and cannot
    // be added to.
    EXPECT_EQ(fixture->Points().size(), 2u);
    EXPECT_FALSE(fixture->AddPoint(0, 0));
}

TEST_F(PhysicsFixtureTest, APolygonOfTwoPointsIsAFatalReportAtBinding)
{
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    fixture->SetPolygonShape();
    fixture->AddPoint(0, 0);
    fixture->AddPoint(1, 0);
    // Two points are a normal stage while a polygon is being built, so the count is judged only
    // here. The argument is the name that appears in the report.
    EXPECT_FALSE(fixture->FinishShape("oCrate"));
    EXPECT_TRUE(g_Error.errorAborting);
    EXPECT_TRUE(Reported("Too few vertices in polygon shape fixture for oCrate"));
}

// Input the library would stop the process on is refused with a report.
TEST_F(PhysicsFixtureTest, ShapesTheLibraryWouldAssertOnAreRefused)
{
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    // NaN belongs in the list because any ordered comparison with it is false: it fails "radius >
    // 0", but a check written as "radius <= 0" would let it through.
    for (float radius : {0.0f, -1.0f, std::nanf("")})
    {
        fixture->SetCircleShape(radius);
        EXPECT_EQ(fixture->Shape(), nullptr) << radius;
        EXPECT_TRUE(Reported("radius > 0")) << radius;
    }
    fixture->SetBoxShape(0, 1);
    EXPECT_EQ(fixture->Shape(), nullptr);
    EXPECT_TRUE(Reported("halfWidth > 0"));

    // Collinear points pass the convexity test one by one but have no area.
    fixture->SetPolygonShape();
    fixture->AddPoint(0, 0);
    fixture->AddPoint(1, 0);
    fixture->AddPoint(2, 0);
    // Cleared so that the abort flag and the text checked next come from FinishShape alone. Unlike
    // the two-point polygon, this refusal is not fatal.
    Error_ResetState();
    EXPECT_FALSE(fixture->FinishShape("oFlat"));
    EXPECT_FALSE(g_Error.errorAborting);
    EXPECT_TRUE(Reported("polygon points not degenerate"));

    fixture->SetChainShape(true);
    fixture->AddPoint(0, 0);
    fixture->AddPoint(1, 0);
    // Two distinct points make a valid open chain, but a closed loop needs at least three.
    EXPECT_FALSE(fixture->FinishShape("oLoop"));
    EXPECT_TRUE(Reported("chain points apart"));
}

TEST(PhysicsShapeChecks, TellWhatTheLibraryAccepts)
{
    const b2Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // These points lie 0.001 to 0.0014 apart, closer than the library's linear slop of 0.005, so a
    // polygon would merge them and a chain cannot use them.
    const b2Vec2 welded[] = {{0, 0}, {0.001f, 0}, {0, 0.001f}};
    const b2Vec2 line[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_TRUE(PhysicsShape_PolygonSound(square, 4));
    EXPECT_FALSE(PhysicsShape_PolygonSound(square, 2));
    EXPECT_FALSE(PhysicsShape_PolygonSound(welded, 3));
    EXPECT_FALSE(PhysicsShape_PolygonSound(line, 4));
    EXPECT_TRUE(PhysicsShape_ChainSound(line, 2, false));
    EXPECT_FALSE(PhysicsShape_ChainSound(welded, 3, false));
    EXPECT_TRUE(PhysicsShape_ChainSound(square, 4, true));

    // The inertia is about the body origin. Moving it to the centre of mass subtracts 2 * 1^2 = 2,
    // so 1 leaves -1 and is refused, while 3 leaves 1 and is accepted.
    b2MassData mass{2.0f, b2Vec2(1, 0), 1.0f};
    EXPECT_FALSE(PhysicsShape_MassDataSound(mass)); // inertia below m * |c|^2
    mass.I = 3.0f;
    EXPECT_TRUE(PhysicsShape_MassDataSound(mass));
    mass.I = 0.0f; // no inertia given: the library keeps none
    EXPECT_TRUE(PhysicsShape_MassDataSound(mass));
}

} // namespace
