// The generated flights' controller: the start it picks and gives the start
// planet, Planet X and the in-flight controller at step 2, the first node at
// step 4, the colony count it hands the HUD, and a new flight at every start.

#include "tests/game/worldgen/GenerationHarness.h"

namespace
{

using gametest::Made;

// Enters a generated flight and follows its controller through three alarms, stepping the game to
// just before and just after each is due. The controller's own variables, such as startx and
// colCount, are the reference against which the created objects are checked.
class GenerationControllerTest : public gametest::GenerationHarness
{
};

TEST_F(GenerationControllerTest, CreatePicksTheStartAndMovesTheStartPlanetSpawnerThere)
{
    for (double flight : {4.0, 5.0})
    {
        SCOPED_TRACE(flight);
        StartGame();
        // The spy must be in place before the room is entered, because the start planet's spawner
        // does its building during EnterGenerated.
        gametest::CreateSpy spy({res::oPlanetSpawnBase});
        EnterGenerated(flight);
        CInstance* generation = Generation();
        const double startx = Num(generation, "startx");
        EXPECT_GE(startx, 10000);
        EXPECT_LT(startx, 20000);
        EXPECT_EQ(Num(generation, "starty"), 58000);
        EXPECT_EQ(Num(generation, "colCount"), 0);
        EXPECT_GE(Num(generation, "planetdir"), 60);
        EXPECT_LT(Num(generation, "planetdir"), 120);
        EXPECT_GE(Num(generation, "planetdist"), 2200);
        EXPECT_LT(Num(generation, "planetdist"), 2400);
        // These three clocks drive the other tests: Planet X and the in-flight controller at step
        // 2, the first node at step 4, the colony count at step 360.
        EXPECT_EQ(Alarm(generation, 0), 2);
        EXPECT_EQ(Alarm(generation, 1), 4);
        EXPECT_EQ(Alarm(generation, 2), 360);
        // The start planet is built where the controller put its spawner.
        ASSERT_EQ(spy.All().size(), 1u);
        // Compared in single precision so that rounding of the stored position does not count as a
        // difference. 58000 is a whole number that a float holds exactly, so y can be compared
        // directly.
        EXPECT_FLOAT_EQ(static_cast<float>(spy.All()[0].x), static_cast<float>(startx));
        EXPECT_EQ(spy.All()[0].y, 58000);
        // View 0 covers the display until the in-flight controller sets it up.
        EXPECT_EQ(Num(generation, "screen_width"), 1920);
        EXPECT_EQ(Num(generation, "screen_height"), 1080);
        EXPECT_EQ(Real(Get(generation, BuiltInVar("view_wview"), 0)), 1920);
        EXPECT_EQ(Real(Get(generation, BuiltInVar("view_hport"), 0)), 1080);
        EXPECT_TRUE(Truth(Get(generation, BuiltInVar("view_enabled"))));
        EXPECT_FALSE(Truth(Get(generation, BuiltInVar("view_visible"), 0)));
    }
}

TEST_F(GenerationControllerTest, PlanetXAndTheFlightControllerComeAtStepTwoTheFirstNodeAtStepFour)
{
    StartGame();
    gametest::CreateSpy spy({res::oPlanetSpawnX});
    EnterGenerated(4);
    CInstance* generation = Generation();
    const double startx = Num(generation, "startx");
    const double starty = Num(generation, "starty");
    // One step short of alarm 0, so nothing may have appeared yet.
    Steps(1);
    EXPECT_TRUE(Instances(res::oController).empty());
    EXPECT_TRUE(spy.All().empty());
    Steps(1);
    const double planetX = Num(generation, "xSpawnX");
    EXPECT_GE(planetX, 7500);
    EXPECT_LT(planetX, 22500);
    EXPECT_EQ(Num(generation, "xSpawnY"), 3000);
    ASSERT_EQ(spy.All().size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(spy.All()[0].x), static_cast<float>(planetX));
    EXPECT_EQ(spy.All()[0].y, 3000);
    ASSERT_EQ(Instances(res::oController).size(), 1u);
    ASSERT_EQ(Live(res::oLander).size(), 1u);
    EXPECT_NEAR(Live(res::oLander)[0]->x, startx, 0.01);
    EXPECT_NEAR(Live(res::oLander)[0]->y, starty - 270, 0.01);
    Steps(1);
    EXPECT_TRUE(Instances(res::oNode).empty());
    Steps(1);
    ASSERT_EQ(Instances(res::oNode).size(), 1u);
    const CInstance* node = Instances(res::oNode)[0];
    // Wrapped as a Made record because the distance and direction helpers take one.
    const Made first{res::oNode, node->x, node->y, nullptr};
    // The ranges are those of planetdist and planetdir, measured from the start. Floats near 58000
    // lie about 0.004 apart, so the 0.01 margin absorbs rounding of the position.
    EXPECT_GE(DistanceFrom(startx, starty, first), 2200 - 0.01);
    EXPECT_LT(DistanceFrom(startx, starty, first), 2400 + 0.01);
    EXPECT_GE(DirectionFrom(startx, starty, first), 60 - 0.01);
    EXPECT_LT(DirectionFrom(startx, starty, first), 120 + 0.01);
}

TEST_F(GenerationControllerTest, TheColonyCountReachesTheHudFromStep360EveryTwoHundredAndFortyOneSteps)
{
    EnterGenerated(4);
    CInstance* generation = Generation();
    // Only the colony clock runs: no Planet X, controller or walk here.
    Set(generation, BuiltInVar("alarm"), -1, 0);
    Set(generation, BuiltInVar("alarm"), -1, 1);
    SetGlobal("colonytotal", 7.0);
    SetNum(generation, "colCount", 2);
    // Each row steps, checks the HUD value, then writes colCount for the next row. The 3 written
    // after step 359 shows at step 360, so the count is read when the alarm fires. The 1 written
    // at step 600 shows at step 601, 241 steps after the first update.
    const struct
    {
        int steps;
        double colCount;
        double shown;
    } checks[] = {{359, 3, 7}, {1, 3, 3}, {240, 1, 3}, {1, 1, 1}, {241, 1, 1}};
    for (const auto& check : checks)
    {
        Steps(check.steps);
        EXPECT_EQ(Global("colonytotal").Real(), check.shown) << check.steps;
        SetNum(generation, "colCount", check.colCount);
    }
}

TEST_F(GenerationControllerTest, EveryStartLaysANewFlightAndTheSameClockTheSameOne)
{
    auto startOf = [&](int64_t clockAt)
    {
        EnterGenerated(4, clockAt);
        // Two steps are needed because xSpawnX is picked only when alarm 0 fires.
        Steps(2);
        return std::pair{Num(Generation(), "startx"), Num(Generation(), "xSpawnX")};
    };
    const auto first = startOf(5000000);
    const auto again = startOf(5000000);
    const auto other = startOf(9000000);
    // Exact equality is meant: the same clock must repeat the same draws, even after another
    // flight has been played.
    EXPECT_EQ(first, again);
    EXPECT_NE(first.first, other.first);
    EXPECT_NE(first.second, other.second);
}

} // namespace
