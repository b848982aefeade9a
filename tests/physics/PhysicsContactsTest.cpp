// Contacts recorded while stepping: one record per fixture pair and game
// step with a manifold per library step, the eight-manifold limit, sensors
// recorded as they begin, and the phy_collision_* rows inside the events.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/Console.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "tests/support/CapturingConsole.h"

namespace
{

class PhysicsContactsTest : public physicstest::PhysicsTest
{
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        CObjectQB* box = MakeObject(0);
        CObjectQB* floor = MakeObject(1);
        AddEvent(box, EVENT_COLLISION, 1, [this](CInstance* self, CInstance* other) { Seen(self, other); });
        AddEvent(floor, EVENT_COLLISION, 0, [this](CInstance* self, CInstance* other) { Seen(self, other); });
        Object_BuildCollisionPairs();
        ground = Body(1, 100, 110, Fixture(100, 5, 0));
    }
    // A box resting on the floor, settled but still awake.
    CInstance* RestingBox()
    {
        CInstance* box = Body(0, 100, 100, Fixture(5, 5, 1));
        Step(3);
        seen.clear();
        return box;
    }
    void Seen(CInstance* self, CInstance* other)
    {
        if (during) during(self);
        Event event;
        event.self = self;
        event.other = other;
        event.manifolds = World().currentContact->manifoldCount;
        event.points = Read(self, "phy_collision_points");
        event.otherPoints = Read(other, "phy_collision_points");
        event.bystander = Read(bystander, "phy_collision_points");
        for (int i = 0; i < 5; ++i)
        {
            event.x[i] = Read(self, "phy_collision_x", i);
            event.y[i] = Read(self, "phy_collision_y", i);
            event.normalY[i] = Read(self, "phy_col_normal_y", i);
        }
        seen.push_back(event);
    }

    struct Event
    {
        CInstance* self;
        CInstance* other;
        int manifolds;
        std::optional<double> points, otherPoints, bystander;
        std::optional<double> x[5], y[5], normalY[5];
    };
    std::vector<Event> seen;
    // Runs first in each collision event, as a script would.
    std::function<void(CInstance*)> during;
    CInstance* ground = nullptr;
    CInstance* bystander = nullptr;
};

TEST_F(PhysicsContactsTest, ARestingContactIsOneRecordWithAManifoldPerLibraryStep)
{
    bystander = Create(0, 500, 500);
    World().updateSpeed = 60; // two library steps a game step
    RestingBox();
    Step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].self, seen[1].self);
    for (const Event& event : seen)
    {
        EXPECT_EQ(event.manifolds, 2);
        // A box on a box touches at two points in each manifold.
        EXPECT_EQ(event.points, 4.0);
        EXPECT_EQ(event.otherPoints, 4.0);
        EXPECT_EQ(event.bystander, 0.0);
        // Points are counted over the manifolds in order, in pixels.
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_TRUE(event.y[i].has_value()) << i;
            EXPECT_NEAR(*event.y[i], 105.0, 0.5) << i;
            ASSERT_TRUE(event.normalY[i].has_value()) << i;
            EXPECT_NEAR(std::fabs(*event.normalY[i]), 1.0, 1e-4) << i;
        }
        EXPECT_FALSE(event.x[4].has_value());
        EXPECT_FALSE(event.normalY[4].has_value());
    }
    // Outside the events nobody takes part in a contact.
    EXPECT_EQ(Read(seen[0].self, "phy_collision_points"), 0.0);
    EXPECT_FALSE(Read(seen[0].self, "phy_collision_x", 0).has_value());
}

TEST_F(PhysicsContactsTest, ANinthManifoldInAGameStepIsDroppedWithAWarning)
{
    ConsoleCapture log(g_RunnerLog);
    struct Case
    {
        int updateSpeed;
        int warnings;
        int manifolds;
    } cases[] = {{240, 0, 8}, {270, 1, 8}};
    CInstance* box = RestingBox();
    for (const Case& c : cases)
    {
        World().updateSpeed = c.updateSpeed;
        log.Clear();
        seen.clear();
        Step();
        ASSERT_FALSE(seen.empty()) << c.updateSpeed;
        EXPECT_EQ(seen[0].manifolds, c.manifolds) << c.updateSpeed;
        int warnings = 0;
        for (const std::string& line : log.lines)
            warnings += line == "WARNING: Too many manifolds in collision\n";
        EXPECT_EQ(warnings, c.warnings) << c.updateSpeed;
    }
    EXPECT_NE(box->physicsBody, nullptr);
}

TEST_F(PhysicsContactsTest, ASensorRaisesItsEventsOnceWhenTheOverlapBegins)
{
    // It falls through the floor, overlapping it for several steps.
    const int sensor = Fixture(5, 5, 1);
    CallBuiltIn("physics_fixture_set_sensor", {sensor, 1});
    CInstance* box = Body(0, 100, 60, sensor);
    std::vector<int> eventSteps;
    int overlapSteps = 0;
    for (int step = 0; step < 60; ++step)
    {
        seen.clear();
        Step();
        if (!seen.empty()) eventSteps.push_back(step);
        overlapSteps += box->y > 95 && box->y < 115;
    }
    EXPECT_GT(overlapSteps, 1);
    ASSERT_EQ(eventSteps.size(), 1u);
    EXPECT_EQ(seen.size(), 0u);
}

TEST_F(PhysicsContactsTest, ARemovedFixtureRaisesNoEvents)
{
    CInstance* box = RestingBox();
    World().Update(room->speed, false);
    ASSERT_FALSE(seen.empty());
    seen.clear();
    // Recorded again, then the fixture leaves before the records are dispatched.
    World().SavePreviousPositions();
    World().World()->Step(1.0f / 30, 10, 10);
    ASSERT_GT(World().contacts.Count(), 0);
    EXPECT_EQ(CallBuiltIn("physics_remove_fixture", {-1, 0}, box).Real(), 1);
    World().DispatchContacts();
    EXPECT_TRUE(seen.empty());
}

TEST_F(PhysicsContactsTest, AFixtureRemovedInsideItsEventLeavesTheRunningContact)
{
    bystander = Body(0, 500, 500, Fixture(5, 5, 0));
    RestingBox();
    // The first event takes its own fixture away and gives the bystander a
    // new one, which the library may place where the removed one stood.
    during = [this](CInstance* self)
    {
        during = nullptr;
        EXPECT_EQ(CallBuiltIn("physics_remove_fixture", {-1, 0}, self).Real(), 1);
        Bind(Fixture(3, 3, 0), bystander);
    };
    Step();
    ASSERT_EQ(seen.size(), 2u);
    for (const Event& event : seen)
        EXPECT_EQ(event.bystander, 0.0);
    // The instance whose fixture left takes no part in the contact any more.
    EXPECT_EQ(seen[0].points, 0.0);
    EXPECT_FALSE(seen[0].x[0].has_value());
    EXPECT_EQ(seen[1].otherPoints, 0.0);
}

} // namespace
