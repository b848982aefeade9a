// The star systems of the special and large nodes: what stands at the
// centre, on the spokes and at the outer places of each of the five special
// systems, which of them branch, and the belt systems with their resource
// planets on opposite sides.

#include <cmath>
#include <set>

#include "tests/game/worldgen/GenerationHarness.h"

namespace
{

using gametest::CreateSpy;
using gametest::Made;

// Fires the first alarm of a special or large node and compares what it makes with the distances
// and directions the node keeps in its own variables. LayOut does this for all the tests: it
// creates the node, records the creations through a CreateSpy and hands back both. The layout is
// drawn at random, so the tests repeat the draw and gather the layouts seen. Checks on planets
// that may be absent are loops, which pass when there is nothing to look at.
constexpr double kX = 15000, kY = 30000;

class NodeLayoutsTest : public gametest::GenerationHarness
{
  protected:
    void SetUp() override
    {
        GenerationHarness::SetUp();
        EnterGenerated(4);
        HeldGeneration();
        SetNum(Generation(), "xSpawnX", 15000);
        SetNum(Generation(), "xSpawnY", 3000);
    }

    // Whether an instance stands at distance d and direction a from the node.
    static bool At(const Made& made, double d, double a)
    {
        // Directions run counterclockwise while y grows downwards, so the sine is subtracted:
        // distance 800 at 90 degrees is y 29200. The tolerance takes up the rounding of stored
        // positions.
        const double radians = a * M_PI / 180;
        return std::fabs(made.x - (kX + d * std::cos(radians))) < 0.05 &&
               std::fabs(made.y - (kY - d * std::sin(radians))) < 0.05;
    }
    // Exact comparison works here, as 15000 and 30000 have exact float forms and no sine or cosine
    // is involved.
    static bool AtCentre(const Made& made) { return made.x == kX && made.y == kY; }

    // Lays one node's system out; answers what it made, the node left marked
    // with its record readable.
    std::vector<Made> LayOut(int nodeObject, CInstance*& node)
    {
        node = Create(nodeObject, kX, kY);
        // Set up after the node is created, so the node itself is not among the recorded
        // creations.
        CreateSpy spy(gametest::WalkObjects());
        PerformAlarm(node, 0);
        EXPECT_TRUE(node->marked);
        return spy.All();
    }

    // Keeps the order of creation, which the checks by index (alien[1], any[0], belts[1]) rely on.
    // An object named twice in the list would be returned twice.
    static std::vector<Made> Only(const std::vector<Made>& made, std::vector<int> objects)
    {
        std::vector<Made> found;
        for (const Made& m : made)
            for (int object : objects)
                if (m.object == object) found.push_back(m);
        return found;
    }
    static double Spoke(CInstance* node, const char* kind, int k)
    {
        // Joins name and number: "pDir" and 2 read the node's variable pDir2.
        return Num(node, (std::string(kind) + std::to_string(k)).c_str());
    }

    // The side branches of a sun or black-hole system.
    static void ExpectBranches(const std::vector<Made>& made, bool allowed)
    {
        // Branches are optional, so a system without them passes; where they are not allowed, a
        // single one fails the test.
        for (const Made& m : Only(made, {res::oNodeWest, res::oNodeEast}))
        {
            EXPECT_TRUE(allowed);
            const double dir = DirectionFrom(kX, kY, m);
            EXPECT_NEAR(DistanceFrom(kX, kY, m), 2700, 0.05);
            // The western cone is one range, but the eastern one runs through 0 and needs an "or":
            // 350 passes by the first half, 10 by the second, 180 by neither.
            if (m.object == res::oNodeWest)
                EXPECT_TRUE(dir > 165 - 0.01 && dir < 195 + 0.01) << dir;
            else
                EXPECT_TRUE(dir > 345 - 0.01 || dir < 15 + 0.01) << dir;
        }
    }
};

TEST_F(NodeLayoutsTest, EachSpecialSystemStandsOnItsSpokesAndPlaces)
{
    std::set<int> seen;
    // Stops as soon as all five layouts have come up; the check after the loop fails if 80 draws
    // did not bring them.
    for (int k = 0; k < 80 && seen.size() < 5; ++k)
    {
        CInstance* node = nullptr;
        const std::vector<Made> made = LayOut(res::oNodeSpecial, node);
        const int layout = static_cast<int>(Num(node, "randSpecial"));
        seen.insert(layout);
        SCOPED_TRACE(layout);
        EXPECT_EQ(Num(node, "pMult"), 0.8);
        for (int s = 2; s <= 4; ++s)
        {
            // The difference is not wrapped, so the directions have to go on rising past 360: 350
            // followed by 430 is a step of 80, while 350 followed by 70 would give -280 and fail.
            const double step = Spoke(node, "pDir", s) - Spoke(node, "pDir", s - 1);
            EXPECT_TRUE(step >= 60 && step < 105) << step;
        }
        ASSERT_EQ(Only(made, {res::oNode}).size(), 1u);
        EXPECT_NEAR(DistanceFrom(kX, kY, Only(made, {res::oNode})[0]), 3400, 0.05);
        // Layouts 0 and 1, the sun and the black hole, are the two that may have side branches.
        ExpectBranches(made, layout <= 1);
        // Which spoke an object gets is not checked, just that it stands on one of the four, at
        // the given share of that spoke's length.
        auto onSpoke = [&](const Made& m, double scale)
        {
            for (int s = 1; s <= 4; ++s)
                if (At(m, Spoke(node, "pDist", s) * scale, Spoke(node, "pDir", s))) return true;
            return false;
        };
        auto onPlace = [&](const Made& m, const char* dist, const char* dir)
        {
            for (int p : {2, 3, 5, 6})
                if (At(m, Spoke(node, dist, p), Spoke(node, dir, p))) return true;
            return false;
        };
        const std::vector<Made> any = Only(made, {res::oPlanetSpawnAny});
        switch (layout)
        {
        case 0:
            ASSERT_EQ(Only(made, {res::oSunSpawn_AstBelt}).size(), 1u);
            EXPECT_TRUE(AtCentre(Only(made, {res::oSunSpawn_AstBelt})[0]));
            // Hot planets stand at 0.8 of their spoke's length, the same figure as pMult above.
            for (const Made& hot : Only(made, {res::oPlanetSpawnHot, res::oPlanetSpawnResourceHot}))
                EXPECT_TRUE(onSpoke(hot, 0.8));
            for (const Made& place : any)
                EXPECT_TRUE(onPlace(place, "spDist", "spDir"));
            for (int p : {2, 3, 5, 6})
                EXPECT_TRUE(Spoke(node, "spDist", p) >= 2200 && Spoke(node, "spDist", p) < 2600);
            break;
        case 1:
            ASSERT_EQ(Only(made, {res::oBlackHole}).size(), 1u);
            EXPECT_TRUE(AtCentre(Only(made, {res::oBlackHole})[0]));
            for (const Made& place : any)
            {
                EXPECT_TRUE(onPlace(place, "bpDist", "bpDir"));
                const double dir = DirectionFrom(kX, kY, place);
                // Folds the four quarters into one and measures from the diagonal: 130 gives 40,
                // which is 5 off and passes; 180 gives 0, which is 45 off and fails.
                EXPECT_LT(std::fabs(std::fmod(dir, 90) - 45), 10 + 0.01) << dir;
            }
            break;
        case 2:
        {
            const std::vector<Made> alien = Only(made, {res::oPlanetSpawnAlien});
            const std::vector<Made> reaver = Only(made, {res::oPlanetSpawnAlienReaver});
            EXPECT_TRUE(alien.empty() || reaver.empty());
            // Takes whichever kind was made. If neither was, the next check ends the test before
            // worlds[0] is read.
            const std::vector<Made>& worlds = alien.empty() ? reaver : alien;
            ASSERT_FALSE(worlds.empty());
            EXPECT_TRUE(AtCentre(worlds[0]));
            if (!alien.empty())
            {
                // Guards the reads of alien[1] and alien[2] below.
                ASSERT_GE(alien.size(), 3u);
                EXPECT_TRUE(At(alien[1], Spoke(node, "pDist", 1), Spoke(node, "pDir", 1)));
                EXPECT_TRUE(At(alien[2], Spoke(node, "pDist", 2), Spoke(node, "pDir", 2)));
                // Only the fourth world is pulled in.
                for (size_t w = 3; w < alien.size(); ++w)
                    EXPECT_TRUE(At(alien[w], Spoke(node, "pDist", 3), Spoke(node, "pDir", 3)) ||
                                At(alien[w], 0.8 * Spoke(node, "pDist", 4), Spoke(node, "pDir", 4)));
            }
            for (size_t w = 1; w < reaver.size(); ++w)
                EXPECT_TRUE(onSpoke(reaver[w], 1));
            EXPECT_TRUE(any.empty());
            break;
        }
        case 3:
            // The first two places made belong to spokes 1 and 2 in that order, drawn out to 1.3
            // of their length; further ones are not looked at.
            ASSERT_GE(any.size(), 2u);
            EXPECT_TRUE(At(any[0], Spoke(node, "pDist", 1) * 1.3, Spoke(node, "pDir", 1)));
            EXPECT_TRUE(At(any[1], Spoke(node, "pDist", 2) * 1.3, Spoke(node, "pDir", 2)));
            for (const Made& belt : Only(made, {res::oPlanetSpawnAstBelt}))
                EXPECT_TRUE(AtCentre(belt));
            for (const Made& hot : Only(made, {res::oPlanetSpawnResourceHot}))
                EXPECT_TRUE(At(hot, Spoke(node, "pDist", 3) * 1.3, Spoke(node, "pDir", 3)));
            for (const Made& cold : Only(made, {res::oPlanetSpawnResourceCold}))
                EXPECT_TRUE(At(cold, Spoke(node, "pDist", 4) * 1.3, Spoke(node, "pDir", 4)));
            break;
        case 4:
        {
            const std::vector<Made> belts = Only(made, {res::oPlanetSpawnAstBelt});
            ASSERT_EQ(belts.size(), 2u);
            EXPECT_EQ(made.size(), 3u); // the two belts and the successor
            // This layout has a single direction, pDir without a number. The second belt adds 180
            // to it, and no wrapping is needed because At goes through sine and cosine: 450 means
            // the same as 90.
            EXPECT_TRUE(At(belts[0], 800, Num(node, "pDir")));
            EXPECT_TRUE(At(belts[1], 800, Num(node, "pDir") + 180));
            break;
        }
        default:
            ADD_FAILURE() << "no such layout";
        }
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(NodeLayoutsTest, SpecialEndsLayTheirSystemWithoutSuccessorOrBranches)
{
    std::set<int> seen;
    for (int k = 0; k < 40; ++k)
    {
        CInstance* node = nullptr;
        const std::vector<Made> made = LayOut(res::oNodeSpecialEnd, node);
        seen.insert(static_cast<int>(Num(node, "randSpecial")));
        EXPECT_TRUE(Only(made, gametest::NodeObjects()).empty());
        EXPECT_FALSE(made.empty());
    }
    // Asks for four layouts rather than five because the draws are random: if five came equally
    // often, 40 draws would miss one of them about once in 1500 runs.
    EXPECT_GE(seen.size(), 4u);
}

TEST_F(NodeLayoutsTest, ABeltSystemPutsItsResourcePlanetsOnOppositeSides)
{
    const struct
    {
        int node;
        // Lower end of the distance range, which is 200 wide: 1300 to 1500 for the large node,
        // 1200 to 1400 for the end node.
        double nearest;
        size_t successors;
    } kinds[] = {{res::oNodeLarge, 1300, 1}, {res::oNodeLargeEnd, 1200, 0}};
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(Object_Name(kind.node));
        int neither = 0;
        for (int k = 0; k < 40; ++k)
        {
            CInstance* node = nullptr;
            const std::vector<Made> made = LayOut(kind.node, node);
            EXPECT_EQ(Only(made, gametest::NodeObjects()).size(), kind.successors);
            const std::vector<Made> belts = Only(made, {res::oPlanetSpawnAstBelt});
            ASSERT_EQ(belts.size(), 1u);
            EXPECT_TRUE(AtCentre(belts[0]));
            const std::vector<Made> cold = Only(made, {res::oPlanetSpawnResourceCold});
            const std::vector<Made> hot = Only(made, {res::oPlanetSpawnResourceHot});
            ASSERT_LE(cold.size(), 1u);
            ASSERT_LE(hot.size(), 1u);
            neither += cold.empty() && hot.empty() ? 1 : 0;
            for (const std::vector<Made>* planet : {&cold, &hot})
                for (const Made& m : *planet)
                {
                    const double d = DistanceFrom(kX, kY, m);
                    EXPECT_TRUE(d >= kind.nearest - 0.05 && d < kind.nearest + 200.05) << d;
                    const double dir = DirectionFrom(kX, kY, m);
                    // Within 30 degrees of due right, which wraps through 0, or of due left at
                    // 180.
                    EXPECT_TRUE(dir <= 30.01 || dir >= 329.99 || (dir >= 149.99 && dir <= 210.01)) << dir;
                }
            if (!cold.empty() && !hot.empty())
            {
                // Even at the least distance, 1200, and 30 degrees off, a planet is 1200 * cos 30
                // = 1039 to its side, so opposite ones are at least 2078 apart in x. Two on the
                // same side would differ by less than 400.
                EXPECT_GT(std::fabs(cold[0].x - hot[0].x), 2000); // one right, one left
            }
        }
        // Some systems must come without a resource planet, but fewer than 30 of the 40.
        EXPECT_GT(neither, 0);
        EXPECT_LT(neither, 30);
    }
}

} // namespace
