// The end-score overlay of a lost flight: the points posted once, and the
// line that fades in over the black cover.

#include "tests/game/story/EndingHarness.h"
#include "tests/support/DrawRecorder.h"

namespace
{

using storytest::FlightResults;

class DrawEndScoreTest : public storytest::EndingHarness
{
  protected:
    void LoseFlight(double game, double points)
    {
        FlightResults results;
        results.game = game;
        results.points = points;
        Enter(res::rUnused13, results);
    }
};

TEST_F(DrawEndScoreTest, TheScoreFadesInAtTheScreensMiddleFrameByFrame)
{
    LoseFlight(3, 4200);
    Create(res::oDrawEndScore);
    DrawRecorder recorder;
    Steps(149);
    const auto texts = recorder.Named("draw_text");
    ASSERT_EQ(texts.size(), 149u);
    const double width = Real(Get(Instances(res::oDrawEndScore)[0], BuiltInVar("view_wport"), 0));
    const double height = Real(Get(Instances(res::oDrawEndScore)[0], BuiltInVar("view_hport"), 0));
    EXPECT_EQ(texts[0].Text(2), "FINAL SCORE: 4200");
    EXPECT_DOUBLE_EQ(texts[0].Number(0), width * 0.5);
    EXPECT_DOUBLE_EQ(texts[0].Number(1), height * 0.5);
    // Each frame's alpha, then back to 1: 0.005 first, 0.3 in the 60th
    // frame, 0.745 in the 149th, the last before the flight starts again.
    const auto alphas = recorder.Named("draw_set_alpha");
    ASSERT_EQ(alphas.size(), 2 * 149u);
    EXPECT_NEAR(alphas[0].Number(0), 0.005, 1e-9);
    EXPECT_NEAR(alphas[2 * 59].Number(0), 0.3, 1e-9);
    EXPECT_NEAR(alphas[2 * 148].Number(0), 0.745, 1e-9);
    EXPECT_EQ(alphas.back().Number(0), 1);

    // The points are read at every draw; a fraction shows two decimals.
    SetGlobal("points", 12.5);
    recorder.Clear();
    Steps(1);
    EXPECT_EQ(recorder.Texts().back(), "FINAL SCORE: 12.50");
}

TEST_F(DrawEndScoreTest, AfterTwoHundredStepsTheLineIsOpaque)
{
    LoseFlight(1, 0);
    CInstance* overlay = Create(res::oDrawEndScore);
    Steps(202);
    EXPECT_EQ(Number(overlay, "my_alpha"), 1);
}

TEST_F(DrawEndScoreTest, ALostFlightPostsItsPointsOnceAndUnlocksNothing)
{
    StartGame();
    FakeStoreControl& store = RunStoreClient();
    LoseFlight(3, 4200);
    Create(res::oDrawEndScore);
    Steps(5);
    ASSERT_EQ(store.uploads.size(), 1u);
    EXPECT_EQ(store.uploads[0].board, store.boards.at("Flight C Scores"));
    EXPECT_EQ(store.uploads[0].score, 4200);
    EXPECT_EQ(StoreCalls(), std::vector<std::string>{"FindLeaderboard Flight C Scores"});
}

TEST_F(DrawEndScoreTest, WithoutAStoreClientOrAFlightNothingIsPosted)
{
    LoseFlight(3, 4200);
    Create(res::oDrawEndScore);
    Steps(1);
    EXPECT_EQ(LastReport(), "");

    FakeStoreControl& store = RunStoreClient();
    for (double game : {0.0, 6.0})
    {
        LoseFlight(game, 4200);
        Create(res::oDrawEndScore);
        Steps(2);
    }
    EXPECT_TRUE(store.uploads.empty());
}

} // namespace
