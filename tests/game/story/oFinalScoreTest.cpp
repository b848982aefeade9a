// The final score: the tally and its bonuses, the rows' schedule and
// heights, the credits, the keys, and what reaches the store client.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Console.h"
#include "data/AsyncEvents.h"
#include "game/DialogText.h"
#include "game/WebPages.h"
#include "platform/Headless.h"
#include "services/SteamLeaderboards.h"
#include "services/SteamUserStats.h"
#include "tests/game/story/EndingHarness.h"
#include "tests/game/support/GameKeys.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/DrawRecorder.h"
#include "tests/support/MapValue.h"

namespace
{

using storytest::FlightResults;

using gamekeys::kVkEnter;
using gamekeys::kVkL;
using gamekeys::kVkM;
using gamekeys::kVkSpace;

// Flight A with every bonus but a fuel-hungry one: nothing used.
FlightResults PerfectFlightA()
{
    // The fields set here earn one row each: resources row 4, humans row 5, threat row 6 and
    // undamaged row 7. With the points, the 20000 of row 2 and the fuel bonus, the tally is 12345
    // + 20000 + 50000000 + 20000 + 10000 + 25000 + 50000 = 50137345, the total the tests below
    // expect. Changing a field here changes that number in all of them.
    FlightResults results;
    results.game = 1;
    results.points = 12345;
    // No fuel used gives the largest fuel bonus, 50000000, as the divisor in the fuel formula is
    // then 1.
    results.fuelcount = 0;
    results.resources = 10;
    results.humans = 1;
    results.threat = 0;
    results.undamaged = 1;
    return results;
}

// Entering the room makes new instances, so a pointer from Controller or Only belongs to one
// Enter; the tests that enter in a loop fetch it again each time round.
class FinalScoreTest : public storytest::EndingHarness
{
  protected:
    // Throws when the room holds no controller, which ends the test there instead of handing on a
    // null pointer.
    CInstance* Controller() { return Instances(res::oFinalScore).at(0); }
    // Fails the test unless exactly one instance is live, but does not stop it: with several the
    // first is returned, with none a null pointer.
    CInstance* Only(int object)
    {
        const auto found = Instances(object);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found[0];
    }
    double FinalScore() { return Global("finalscore").Real(); }
    // The x of every text the 21st step draws, in order: the first row's
    // label and amount, each at its column.
    std::vector<double> FirstRowColumns()
    {
        // The first row is made at step 20 and the second at step 39, so step 21 draws the first
        // row alone. The recorder is made between the two runs to leave out the draws of earlier
        // steps. Call this before the room has passed step 20.
        RunTo(20);
        DrawRecorder recorder;
        RunTo(21);
        std::vector<double> columns;
        for (const DrawCall& call : recorder.Named("draw_text"))
            columns.push_back(call.Number(0));
        // Sorting by x puts the label's column first whichever of the two texts is drawn first.
        std::sort(columns.begin(), columns.end());
        return columns;
    }
};

// Follows one visit to the room from the first row to the credits, with every row earned, so each
// row takes the next place in the schedule.
TEST_F(FinalScoreTest, APerfectFlightATalliesEveryRowOnScheduleAndAtItsHeight)
{
    Enter(res::FinalScore, PerfectFlightA());
    struct Row
    {
        int label, amount, step;
        double yy;
        const char* amountText;
    };
    // Rows come 19 steps apart from step 20: 20, 39, 58 and so on to the total at 20 + 7 * 19 =
    // 153. Heights grow by 30, except for a gap of 60 after the first row and before the total, so
    // row 7 at 240 puts the total at 300. The table must stay in order of steps, because the loop
    // moves one visit forward.
    const Row rows[] = {
        {res::oFinalScore1, res::oFinalScore1b, 20, 30, "12345"},
        {res::oFinalScore2, res::oFinalScore2b, 39, 90, "20000"},
        {res::oFinalScore3, res::oFinalScore3b, 58, 120, "75000000"},
        {res::oFinalScore4, res::oFinalScore4b, 77, 150, "20000"},
        {res::oFinalScore5, res::oFinalScore5b, 96, 180, "10000"},
        {res::oFinalScore6, res::oFinalScore6b, 115, 210, "25000"},
        {res::oFinalScore7, res::oFinalScore7b, 134, 240, "50000"},
        {res::oFinalTotalScore, res::oFinalTotalScoreb, 153, 300, "50137345"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.step);
        EXPECT_EQ(StepMade(row.label, 300), row.step);
        EXPECT_EQ(Count(row.amount), 1);
        EXPECT_EQ(Number(Only(row.label), "yy"), row.yy);
        EXPECT_EQ(Number(Only(row.amount), "yy"), row.yy);
        // The fuel row reads 75000000 although only 50000000 of it is in the total; the fuel test
        // below covers the difference.
        EXPECT_EQ(Text(Only(row.amount)), row.amountText);
        // The score was whole before the first bonus row showed.
        EXPECT_DOUBLE_EQ(FinalScore(), 50137345);
    }
    EXPECT_EQ(Text(Only(res::oFinalScore4)), "BONUS- ALL RESOURCES TERRAFORMED:");
    EXPECT_EQ(Text(Only(res::oFinalTotalScore)), "TOTAL SCORE:");
    // The credits follow the total by 59 steps, 153 + 59 = 212, and stand 90 below it, 300 + 90 =
    // 390.
    EXPECT_EQ(StepMade(res::oCredits, 300), 212);
    EXPECT_EQ(Number(Only(res::oCredits), "yy"), 390);
    EXPECT_EQ(Text(Only(res::oCredits)), dialogtext::credits);
    EXPECT_EQ(LastReport(), "");
}

// A bonus that is not earned leaves no gap: the rows after it move up by one place in time (19
// steps) and in height (30).
TEST_F(FinalScoreTest, RowsNotEarnedCostNoTimeAndNoHeight)
{
    struct Case
    {
        FlightResults results;
        int totalStep;
        double totalY;
        int creditsStep;
        std::vector<int> shown;
    };
    FlightResults none; // flight A, no bonus
    FlightResults fourAndSix = none;
    fourAndSix.resources = 10;
    fourAndSix.threat = 0;
    FlightResults flightC = none; // ten resources are not all of flight C's
    flightC.game = 3;
    flightC.resources = 10;
    flightC.humans = 3;
    // Three humans earn row 5 in flight C but not in flight A, where one does, so the count is
    // held against the flight's own number.
    FlightResults flightAThreeHumans = none;
    flightAThreeHumans.humans = 3;
    // With no bonus the total takes the place after row 3: step 58 + 19 = 77, height 120 + 60 =
    // 180, and the credits come at 77 + 59 = 136. Two earned rows add 2 * 19 steps and 2 * 30 in
    // height, giving 115 and 240; one adds 19 and 30, giving 96 and 210.
    const Case cases[] = {
        {none, 77, 180, 136, {}},
        {fourAndSix, 115, 240, 174, {res::oFinalScore4, res::oFinalScore6}},
        {flightC, 96, 210, 155, {res::oFinalScore5}},
        {flightAThreeHumans, 77, 180, 136, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.totalStep);
        Enter(res::FinalScore, c.results);
        EXPECT_EQ(StepMade(res::oFinalTotalScore, 300), c.totalStep);
        EXPECT_EQ(Number(Only(res::oFinalTotalScoreb), "yy"), c.totalY);
        EXPECT_EQ(StepMade(res::oCredits, 300), c.creditsStep);
        EXPECT_EQ(Number(Only(res::oCredits), "yy"), c.totalY + 90);
        // Only the four conditional rows are checked here. The credits are out by now, so a row
        // that is still absent was left out and is not merely late.
        for (int row : {res::oFinalScore4, res::oFinalScore5, res::oFinalScore6, res::oFinalScore7})
        {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), row) != c.shown.end();
            EXPECT_EQ(Count(row), shown ? 1 : 0) << row;
        }
    }
}

// The values fit 50000000 / (fuelcount + 1) for the score and 75000000 / (fuelcount + 1) for the
// row, each rounded to whole hundreds with halves going to the even one. For 63 the score gets
// 50000000 / 64 = 781250, or 7812.5 hundreds, which becomes 7812 and so 781200; rounding halves up
// would give 781300. The row shows 1171875 as 1171900. For 999999 the score's 50 falls to 0 while
// the row's 75 rises to 100.
TEST_F(FinalScoreTest, TheFuelBonusRoundsHalvesToEvenAndTheRowShowsALargerPool)
{
    struct Case
    {
        double fuelcount, counted;
        const char* shown;
    } cases[] = {
        {0, 50000000, "75000000"}, {63, 781200, "1171900"}, {95, 520800, "781200"}, {499, 100000, "150000"},
        {749, 66700, "100000"},    {999999, 0, "100"},      {1499999, 0, "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fuelcount);
        FlightResults results;
        results.game = 2;
        results.points = 7;
        results.fuelcount = c.fuelcount;
        Enter(res::FinalScore, results);
        // Step 58 is where the third row, the fuel bonus, is made.
        RunTo(58);
        // 7 points and the 20000 of row 2 are in every case; for 63 the sum is 7 + 20000 + 781200
        // = 801207.
        EXPECT_DOUBLE_EQ(FinalScore(), 7 + 20000 + c.counted);
        EXPECT_EQ(Text(Only(res::oFinalScore3b)), c.shown);
    }
}

// The saved files the log says were opened, in order.
std::vector<std::string> OpenedFiles(const std::string& log)
{
    const std::string opened = "OpenURL: file:";
    std::vector<std::string> files;
    for (size_t at = log.find(opened); at != std::string::npos; at = log.find(opened, at + 1))
    {
        const size_t from = at + opened.size();
        // The path runs to the end of its line. On a last line without a line break, find answers
        // npos, and the count is then so large that substr takes the rest of the log.
        files.push_back(log.substr(from, log.find('\n', from) - from));
    }
    return files;
}

std::string FileText(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so the searches in the caller fail
    // instead of this function.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// As shipped, L opens the flight's leaderboard page that the local store has
// written into the save area, again at every press, and the page holds the
// score just posted.
TEST_F(FinalScoreTest, LeaveKeysActFromStep60AndLFromStep20)
{
    // The client has to be in place before the game starts, as the start is what initialises it;
    // the assertion after it stops the test if that did not happen.
    PlaceLocalStoreClient();
    StartGame();
    ASSERT_TRUE(Steam_IsInitialised());
    Enter(res::FinalScore, PerfectFlightA());
    ConsoleCapture log(g_RunnerLog);
    // Headless mode is on just around the L presses, whose effect is read from the captured log.
    // Starting the game had switched it off.
    Platform_SetHeadless(true);
    // Step 19 is the last one at which L does nothing; steps 20 and 21 must each open the page,
    // which makes the two entries counted below.
    PressIn(19, kVkL);
    EXPECT_EQ(log.text.find("OpenURL"), std::string::npos);
    PressIn(20, kVkL);
    PressIn(21, kVkL);
    Platform_SetHeadless(false);
    const std::vector<std::string> opened = OpenedFiles(log.text);
    // Must stop the test on failure, since both entries are indexed next.
    ASSERT_EQ(opened.size(), 2u) << log.text;
    EXPECT_EQ(opened[0], opened[1]);
    // The slash makes the whole file name match, not just its ending.
    EXPECT_TRUE(opened[0].ends_with(std::string("/") + webpages::leaderboardA)) << opened[0];
    const std::string page = FileText(opened[0]);
    EXPECT_NE(page.find("Flight A Scores"), std::string::npos);
    // The brackets of the surrounding tags rule out a longer number that merely contains the
    // score.
    EXPECT_NE(page.find(">50137345<"), std::string::npos) << page;
    EXPECT_EQ(LastReport(), "");

    // Step 59 is one too early to leave and step 60 is the first that works; reading the page
    // above did not advance the room.
    PressIn(59, kVkSpace);
    EXPECT_EQ(g_RoomIndex, res::FinalScore);
    PressIn(60, kVkEnter);
    EXPECT_EQ(g_RoomIndex, res::Menu);
}

TEST_F(FinalScoreTest, MTogglesTheMuteStateBeforeTheScoreToo)
{
    Enter(res::FinalScore, PerfectFlightA());
    SetGlobal("mutestate", 0);
    // Step 2 lies well before step 20, where the score appears and L starts to work, so muting
    // waits for neither.
    PressIn(2, kVkM);
    EXPECT_DOUBLE_EQ(Global("mutestate").Real(), 1);
}

// Both columns are fractions of the view port's width: a port 1000 wide would put them at 200 and
// 700. The hint keeps 25 scaled units from the left and bottom edges.
TEST_F(FinalScoreTest, TheColumnsAndTheHintFollowTheScreen)
{
    Enter(res::FinalScore, PerfectFlightA());
    CInstance* controller = Controller();
    const double port = Real(Get(controller, BuiltInVar("view_wport"), 0));
    EXPECT_DOUBLE_EQ(Number(controller, "wLeftAlign"), port * 0.2);
    EXPECT_DOUBLE_EQ(Number(controller, "wRightAlign"), port * 0.7);
    CInstance* hint = Only(res::oShowLeaderboardsDesktop);
    const double scale = Global("rmult").Real();
    // Positions and scales are kept in single precision.
    EXPECT_FLOAT_EQ(Real(Get(hint, BuiltInVar("x"))), 25 * scale);
    EXPECT_FLOAT_EQ(Real(Get(hint, BuiltInVar("y"))), Number(controller, "screen_height") - 25 * scale);
    EXPECT_FLOAT_EQ(Real(Get(hint, BuiltInVar("image_xscale"))), 0.5 * scale);
    EXPECT_FLOAT_EQ(Real(Get(hint, BuiltInVar("image_yscale"))), 0.5 * scale);

    // Labels at the left column, amounts left-aligned at the right one.
    EXPECT_EQ(FirstRowColumns(), (std::vector<double>{port * 0.2, port * 0.7}));
}

// The columns follow the window alone: with the desktop flag at 0 they are
// set all the same, and the rows are drawn in them; only the desktop's
// leaderboard hint is left out.
TEST_F(FinalScoreTest, TheColumnsFollowTheWindowWhateverTheDesktopFlagHolds)
{
    struct Case
    {
        // In fullscreen the columns move inward, from 0.2 and 0.7 of the port to 0.25 and 0.65.
        double fullscreen, left, right;
    } cases[] = {{0, 0.2, 0.7}, {1, 0.25, 0.65}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fullscreen);
        // The first value of the screen is the desktop flag, 0 in both cases, so only the
        // fullscreen value can move the columns.
        Enter(res::FinalScore, PerfectFlightA(), storytest::Screen{0, c.fullscreen});
        CInstance* controller = Controller();
        const double port = Real(Get(controller, BuiltInVar("view_wport"), 0));
        EXPECT_DOUBLE_EQ(Number(controller, "wLeftAlign"), port * c.left);
        EXPECT_DOUBLE_EQ(Number(controller, "wRightAlign"), port * c.right);
        EXPECT_EQ(Count(res::oShowLeaderboardsDesktop), 0);
        EXPECT_EQ(FirstRowColumns(), (std::vector<double>{port * c.left, port * c.right}));
        EXPECT_EQ(LastReport(), "");
    }
}

TEST_F(FinalScoreTest, WithoutAStoreClientTheBonusesStillCountAndNothingIsReported)
{
    Enter(res::FinalScore, PerfectFlightA());
    // The total is complete when the first row appears, so the later rows need not be waited for.
    RunTo(20);
    EXPECT_DOUBLE_EQ(FinalScore(), 50137345);
    EXPECT_EQ(LastReport(), "");
}

TEST_F(FinalScoreTest, TheStoreClientSeesTheAchievementsThenTheScoreThenTheFlight)
{
    StartGame();
    FakeStoreControl& store = RunStoreClient();
    // The expected calls therefore ask for this achievement but have no set after it, unlike the
    // others.
    store.achievements["galacticNeighbor"] = true; // held already: not set again
    Enter(res::FinalScore, PerfectFlightA());
    RunTo(25);
    EXPECT_EQ(StoreCalls(),
              (std::vector<std::string>{"GetAchievement allResources", "SetAchievement allResources",
                                        "GetAchievement allHumans", "SetAchievement allHumans",
                                        "GetAchievement galacticNeighbor", "GetAchievement winNoDamage",
                                        "SetAchievement winNoDamage", "FindLeaderboard Flight A Scores",
                                        "GetAchievement flightA", "SetAchievement flightA"}));
    // Uploads are kept apart from the list of calls, so the score and its board are checked here.
    // The one upload carries the full total, bonuses included.
    ASSERT_EQ(store.uploads.size(), 1u);
    EXPECT_EQ(store.uploads[0].board, store.boards.at("Flight A Scores"));
    EXPECT_EQ(store.uploads[0].score, 50137345);
    EXPECT_DOUBLE_EQ(FinalScore(), 50137345);
}

TEST_F(FinalScoreTest, AsShippedAFlightClearedUndamagedKeepsItsAchievementsAndScoreInTheLocalStore)
{
    PlaceLocalStoreClient();
    StartGame();
    ASSERT_TRUE(Steam_IsInitialised());
    Enter(res::FinalScore, PerfectFlightA());
    RunTo(25);

    // After the restart the answers must come from what the store kept, not from the state of the
    // client that received them.
    RestartStoreClient(); // the next run of the game
    ASSERT_TRUE(Steam_IsInitialised());
    struct Held
    {
        const char* achievement;
        double answer;
    };
    // The last achievement was not earned by this flight; its 0 shows that the store does not
    // simply answer 1 to every name.
    const Held held[] = {{"winNoDamage", 1}, {"flightA", 1}, {"allResources", 1}, {"destroyerOfWorlds", 0}};
    for (const Held& h : held)
        EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {h.achievement}).Real(), h.answer) << h.achievement;
    // The download answers at once with a request id; the scores come later through the pending
    // request that carries this id.
    const auto id =
        static_cast<int32_t>(CallBuiltIn(F_SteamDownloadScores, {"Flight A Scores", 1, 1}).Real());
    Steam_Update();
    Steam_Update();
    int32_t map = -1;
    // Stands in for the game's own dispatch: it finds the request by id and lets its callback fill
    // in the map. If no request matches, the map stays -1.
    for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
        if (record->id == id) record->result(record, record->userData, &map);
    const ScriptValue* entries = MapValue(map, "entries");
    ASSERT_TRUE(entries != nullptr && entries->GetText() != nullptr);
    EXPECT_NE(std::string(entries->GetText()).find("\"score\":50137345 , \"rank\":1"), std::string::npos);
    // The request was answered by hand and is still on the shared list, so it is cleared before
    // the next test.
    Async_ClearRequests();
}

} // namespace
