// The node walk: what each node picks as it is made, where its successor
// and its ordinary places go when its alarm fires, the line where the main
// chain stops, and the side branches with their end nodes.

#include "tests/game/worldgen/GenerationHarness.h"

namespace
{

using gametest::CreateSpy;
using gametest::Made;

// Creates single nodes, reads the kind, distance and direction they choose at once, and then fires
// their alarm 0 to see what they make of those choices. Planet X's place is written to the
// generation controller before a node is created, because the direction is already settled on
// creation. A plain node's alarm makes all plain nodes of the room act, so rounds that fire it
// must not leave plain nodes behind. CreateSpy is set up after the node under test, which keeps
// that node out of the record.
class NodeWalkTest : public gametest::GenerationHarness
{
  protected:
    void SetUp() override
    {
        GenerationHarness::SetUp();
        EnterGenerated(4);
        HeldGeneration();
    }
    // Planet X's place, which the nodes of the upper third steer towards.
    void PlanetXAt(double x) { SetNum(Generation(), "xSpawnX", x), SetNum(Generation(), "xSpawnY", 3000); }
};

TEST_F(NodeWalkTest, APlainNodePicksItsSuccessorsKindAndDistanceFromOneRoll)
{
    PlanetXAt(15000);
    bool seen[3] = {};
    for (int k = 0; k < 60; ++k)
    {
        // At y 40000 the node is below the upper third, so Planet X has no say and the direction
        // stays in the plain cone, 35 degrees either side of straight up.
        CInstance* node = Create(res::oNode, 15000, 40000);
        const double dice = Num(node, "dice");
        const double dist = Num(node, "planetdist");
        seen[static_cast<int>(dice)] = true;
        SCOPED_TRACE(dice);
        // The roll and the kind are numbered differently: roll 0 gives special 2 at a fixed
        // distance, roll 2 gives special 1, and roll 1 gives special 0, the plain successor with
        // the shortest step.
        if (dice == 0)
        {
            EXPECT_EQ(Num(node, "special"), 2);
            EXPECT_EQ(dist, 3400);
        }
        else if (dice == 2)
        {
            EXPECT_EQ(Num(node, "special"), 1);
            EXPECT_GE(dist, 2500);
            EXPECT_LT(dist, 2840);
        }
        else
        {
            EXPECT_EQ(Num(node, "special"), 0);
            EXPECT_GE(dist, 1140);
            EXPECT_LT(dist, 1590);
        }
        EXPECT_GE(Num(node, "planetdir"), 55);
        EXPECT_LT(Num(node, "planetdir"), 125);
        EXPECT_EQ(Alarm(node, 0), 60);
        EXPECT_EQ(Alarm(node, 11), 120);
        CallBuiltIn("instance_destroy", {}, node, node);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// In the upper third a main-chain node goes at the mean of its cone and the
// bearing to Planet X.
TEST_F(NodeWalkTest, MainChainNodesSteerTowardsPlanetXOnlyInTheUpperThird)
{
    // With Planet X straight above, its bearing is 90 and the cone shrinks to half: 55 to 125
    // becomes (55 + 90) / 2 = 72.5 to (125 + 90) / 2 = 107.5. The special and large nodes' cone of
    // 45 to 135 becomes 67.5 to 112.5. Rows below the upper third, which starts at 20000, expect
    // the full cone.
    const struct
    {
        int node;
        double y;
        double planetX;
        double lowest;
        double highest;
    } cases[] = {
        {res::oNode, 20000.5, 1000, 55, 125},      {res::oNode, 19000, 15000, 72.5, 107.5},
        {res::oNodeSpecial, 30000, 1000, 45, 135}, {res::oNodeSpecial, 10000, 15000, 67.5, 112.5},
        {res::oNodeLarge, 45000, 29000, 45, 135},  {res::oNodeLarge, 4000, 15000, 67.5, 112.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Object_Name(c.node) << " at " << c.y);
        PlanetXAt(c.planetX);
        for (int k = 0; k < 20; ++k)
        {
            CInstance* node = Create(c.node, 15000, c.y);
            EXPECT_GE(Num(node, "planetdir"), c.lowest - 1e-9);
            EXPECT_LE(Num(node, "planetdir"), c.highest + 1e-9);
            CallBuiltIn("instance_destroy", {}, node, node);
        }
    }
    // Planet X far to the left pulls the walk towards it, beyond the cone.
    PlanetXAt(-30000);
    // From (15000, 10000) the bearing to (-30000, 3000) is about 171, so directions run from about
    // 113 to 148. The limit of 152.5 is the mean of 125 and 180, and at least one of the 20 must
    // pass 125, the edge of the unsteered cone.
    double widest = 0;
    for (int k = 0; k < 20; ++k)
    {
        CInstance* node = Create(res::oNode, 15000, 10000);
        widest = std::max(widest, Num(node, "planetdir"));
        EXPECT_LT(Num(node, "planetdir"), 152.5);
        CallBuiltIn("instance_destroy", {}, node, node);
    }
    EXPECT_GT(widest, 125);
}

TEST_F(NodeWalkTest, TheMainChainStopsAtItsLastLine)
{
    // The walk climbs towards smaller y. A node exactly on its kind's line (7000, 6500 or 6000)
    // makes no successor; half a unit below the line it still does.
    const struct
    {
        int node;
        double y;
        bool successor;
    } cases[] = {
        {res::oNode, 7000, false},         {res::oNode, 7000.5, true},     {res::oNodeSpecial, 6500, false},
        {res::oNodeSpecial, 6500.5, true}, {res::oNodeLarge, 6000, false}, {res::oNodeLarge, 6000.5, true},
    };
    PlanetXAt(15000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Object_Name(c.node) << " at " << c.y);
        CInstance* node = Create(c.node, 15000, c.y);
        CreateSpy spy(gametest::WalkObjects());
        PerformAlarm(node, 0);
        EXPECT_TRUE(node->marked);
        // Counts main-chain kinds alone, so a side branch made by a special node does not pass for
        // a successor.
        EXPECT_EQ(spy.OfAny({res::oNode, res::oNodeSpecial, res::oNodeLarge}).size(), c.successor ? 1u : 0u);
        EXPECT_FALSE(spy.OfAny(gametest::SpawnedObjects()).empty()); // it still lays its own places
    }
}

TEST_F(NodeWalkTest, APlainNodeLeavesItsSuccessorAPlaceOnItselfAndUpToFourMore)
{
    PlanetXAt(15000);
    // Start at the opposite ends of the allowed range, so that the first round replaces both or
    // matches them.
    size_t most = 0, fewest = 5;
    for (int k = 0; k < 40; ++k)
    {
        CInstance* node = Create(res::oNode, 15000, 40000);
        const double dist = Num(node, "planetdist"), dir = Num(node, "planetdir");
        const int expectedSuccessor = Num(node, "special") == 2   ? res::oNodeSpecial
                                      : Num(node, "special") == 1 ? res::oNodeLarge
                                                                  : res::oNode;
        CreateSpy spy(gametest::WalkObjects());
        PerformAlarm(node, 0);
        const std::vector<Made> successors = spy.OfAny(gametest::NodeObjects());
        ASSERT_EQ(successors.size(), 1u);
        const Made& successor = successors[0];
        EXPECT_EQ(successor.object, expectedSuccessor);
        EXPECT_NEAR(DistanceFrom(15000, 40000, successor), dist, 0.01);
        EXPECT_NEAR(DirectionFrom(15000, 40000, successor), dir, 0.01);
        const std::vector<Made> places = spy.Of(res::oPlanetSpawnAny);
        // Everything recorded besides the successor has to be an ordinary place, which rules out
        // side branches here.
        ASSERT_EQ(places.size(), spy.All().size() - 1);
        ASSERT_GE(places.size(), 1u);
        // The first place made lies on the node itself, so the loop below begins with the second.
        EXPECT_EQ(places[0].x, 15000);
        EXPECT_EQ(places[0].y, 40000);
        for (size_t p = 1; p < places.size(); ++p)
        {
            const double d = DistanceFrom(15000, 40000, places[p]);
            const double a = DirectionFrom(15000, 40000, places[p]);
            // Angle to the nearer side of the horizontal: 350 gives 10, 200 gives 20, and 90 gives
            // 90, which neither ring accepts.
            const double offAxis = std::min({a, 360 - a, std::fabs(180 - a)});
            // Two rings, the far one at twice the distances of the near one; a place between 1590
            // and 2040 belongs to neither and fails.
            const bool near = d >= 1020 - 0.01 && d < 1590 + 0.01 && offAxis <= 35 + 0.01;
            const bool far = d >= 2040 - 0.01 && d < 3180 + 0.01 && offAxis <= 30 + 0.01;
            EXPECT_TRUE(near || far) << d << " at " << a;
        }
        for (const Made& made : spy.All()) // a plain successor would act with the next node
            CallBuiltIn("instance_destroy", {}, made.instance, made.instance);
        most = std::max(most, places.size());
        fewest = std::min(fewest, places.size());
    }
    EXPECT_LE(most, 5u);
    // Both the crowded and the sparse outcome must turn up in 40 rounds, so a fixed number of
    // places would not pass.
    EXPECT_GT(most, 3u);
    EXPECT_LT(fewest, 3u);
}

TEST_F(NodeWalkTest, SideNodesLeadOutwardsToOneEndNodeAndLeaveAPlaceOnThemselves)
{
    const struct
    {
        int node;
        double lowest;
    } sides[] = {{res::oNodeWest, 165}, {res::oNodeEast, 345}};
    for (const auto& side : sides)
    {
        SCOPED_TRACE(Object_Name(side.node));
        for (int k = 0; k < 16; ++k)
        {
            CInstance* node = Create(side.node, 15000, 30000);
            const double dir = Num(node, "planetdir"), dist = Num(node, "planetdist");
            EXPECT_GE(dir, side.lowest);
            // East directions are not wrapped: they run from 345 up to 375, so 370 is expected
            // where a wrapped value would be 10.
            EXPECT_LT(dir, side.lowest + 30);
            EXPECT_EQ(Alarm(node, 0), 120);
            EXPECT_EQ(Alarm(node, 11), 240);
            // Side nodes have no plain outcome: roll 0 leads to a special end, any other roll to a
            // large end.
            const bool special = Num(node, "dice") == 0;
            EXPECT_EQ(Num(node, "special"), special ? 2 : 1);
            if (special)
                EXPECT_EQ(dist, 3400);
            else
                EXPECT_TRUE(dist >= 2500 && dist < 2840) << dist;
            CreateSpy spy(gametest::WalkObjects());
            PerformAlarm(node, 0);
            const std::vector<Made> ends = spy.OfAny(gametest::NodeObjects());
            // Exactly one end node, and it is of an end kind, so the branch goes no further than
            // this one step.
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].object, special ? res::oNodeSpecialEnd : res::oNodeLargeEnd);
            EXPECT_NEAR(DistanceFrom(15000, 30000, ends[0]), dist, 0.01);
            const std::vector<Made> places = spy.OfAny(gametest::SpawnedObjects());
            ASSERT_EQ(places.size(), 1u);
            EXPECT_EQ(places[0].object, res::oPlanetSpawnAny);
            EXPECT_EQ(places[0].x, 15000);
            EXPECT_TRUE(node->marked);
        }
    }
}

TEST_F(NodeWalkTest, EveryPlainNodeOfTheRoomActsWhenOneAlarmFires)
{
    PlanetXAt(15000);
    CInstance* first = Create(res::oNode, 10000, 40000);
    CInstance* second = Create(res::oNode, 20000, 40000);
    CreateSpy spy(gametest::WalkObjects());
    // Fired on the first node alone, yet the second is marked too and makes its own successor,
    // which gives two in the record.
    PerformAlarm(first, 0);
    EXPECT_TRUE(first->marked);
    EXPECT_TRUE(second->marked);
    EXPECT_EQ(spy.OfAny(gametest::NodeObjects()).size(), 2u);
}

} // namespace
