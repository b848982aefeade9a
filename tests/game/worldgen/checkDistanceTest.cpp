// The spacing check: within 500 pixels (box to box) of another node or
// spawner a generated flight's spawner removes itself; the hand-laid flights
// keep every one, and a spawner alone in the room stays.

#include "tests/game/worldgen/GenerationHarness.h"

namespace
{

class CheckDistanceTest : public gametest::GenerationHarness
{
  protected:
    // Two nodes whose boxes are `gap` pixels apart; answers the second.
    CInstance* PairWithGap(double gap)
    {
        Create(res::oNodeSpecialEnd, 10000, 20000);
        CInstance* second = Create(res::oNodeSpecialEnd, 12000, 20000);
        const double measured = CallBuiltIn("distance_to_object", {res::oNodeParent}, second, second).Real();
        Set(second, BuiltInVar("x"), 12000 + gap - measured);
        EXPECT_EQ(CallBuiltIn("distance_to_object", {res::oNodeParent}, second, second).Real(), gap);
        return second;
    }
};

TEST_F(CheckDistanceTest, AGeneratedFlightsSpawnerGoesWithin500PixelsOfAnother)
{
    const struct
    {
        double flight;
        double gap;
        bool removed;
    } cases[] = {{4, 499, true},  {4, 500, false}, {5, 0, true},
                 {5, 800, false}, {1, 0, false},   {3, 499, false}};
    EnterGenerated(4);
    HeldGeneration();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flight " << c.flight << ", " << c.gap << " pixels");
        SetGlobal("game", c.flight);
        CInstance* spawner = PairWithGap(c.gap);
        ::Run(res::checkDistance, spawner, spawner);
        EXPECT_EQ(spawner->marked, c.removed);
        for (CInstance* node : Live(res::oNodeSpecialEnd))
            CallBuiltIn("instance_destroy", {}, node, node);
    }
}

TEST_F(CheckDistanceTest, ASpawnerAloneInTheRoomStays)
{
    EnterGenerated(4);
    HeldGeneration();
    CInstance* spawner = Create(res::oNodeSpecialEnd, 10000, 20000);
    EXPECT_EQ(CallBuiltIn("distance_to_object", {res::oNodeParent}, spawner, spawner).Real(), 1000000);
    ::Run(res::checkDistance, spawner, spawner);
    EXPECT_FALSE(spawner->marked);
}

} // namespace
