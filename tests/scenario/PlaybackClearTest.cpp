// A whole cleared flight played back from its key script: flight A's lander
// lands on Planet X, the flight is cleared and filed in the save, and the
// ending, the final score and the title menu follow as a player sees them.

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameUnit.h"
#include "lib/SaveArea.h"
#include "tests/core/CodeTestSupport.h"
#include "tests/scenario/support/GamePlayback.h"
#include "tests/support/FileText.h"

namespace
{

constexpr char kScript[] = "flight_a_clear.keys";

// The final score of this playback, first recorded from the run with the
// fixture's seed (12345): no landing score, the Planet X bonus, the fuel
// bonus of 16.3125 units spent, and the bonuses for a flight without
// depleted planets and without a scratch.
constexpr double kFinalScore = 2983100;

class PlaybackClearTest : public gametest::GamePlayback
{
  protected:
    // The script's steps, as the runner plays them.
    static int ScriptSteps()
    {
        std::string error;
        const auto steps =
            PlaybackScript_Parse(FileText(std::filesystem::path(QB_PLAYBACK_SCRIPTS) / kScript), &error);
        EXPECT_TRUE(steps) << error;
        return steps ? int(steps->size()) : 0;
    }

    // Starts flight A as the flight selection does, then puts the lander at
    // rest a short climb below Planet X's underside (the planet stands at
    // 12000, 3000 with a radius of 384), nose down, away from the planet.
    void EnterFlightBelowPlanetX()
    {
        Start();
        SetGlobal("game", 1.0);
        GoToRoomNow(res::gameA);
        ASSERT_EQ(g_RoomIndex, res::gameA);
        ASSERT_EQ(Instances(res::oLander).size(), 1u);
        CInstance* lander = Instances(res::oLander)[0];
        lander->SetPosition(12000, 3700);
        lander->SetSpeed(0);
        lander->SetImageAngle(270);
        // The bodies far from the lander's start sleep; the controller's
        // culling pass wakes those around the view, which follows the
        // lander in the next step.
        Instances(res::oController).at(0)->SetAlarm(5, 2);
    }

    // A key of the save's [cleared] section as the file holds it, quotes
    // taken off; -1 when absent.
    static double SavedCleared(const std::string& save, const std::string& key)
    {
        const size_t section = save.find("[cleared]");
        if (section == std::string::npos) return -1;
        const size_t line = save.find("\n" + key + "=", section);
        if (line == std::string::npos || save.find("\n[", section) < line) return -1;
        const size_t value = line + key.size() + 2;
        std::string text = save.substr(value, save.find('\n', value) - value);
        std::erase(text, '"');
        return std::stod(text);
    }
};

TEST_F(PlaybackClearTest, FlightAClearedOnPlanetXEndsInTheMenuWithItsMark)
{
    EnterFlightBelowPlanetX();
    UsePlayback(kScript);
    const int steps = ScriptSteps();

    std::vector<int> rooms{g_RoomIndex};
    bool totalAtTallyEnd = false;
    bool creditsAtTallyEnd = false;
    for (int n = 0; n < steps; ++n)
    {
        ASSERT_EQ(Steps(1), 1);
        if (g_RoomIndex != rooms.back()) rooms.push_back(g_RoomIndex);
        if (g_RoomIndex == res::FinalScore)
        {
            totalAtTallyEnd = !Instances(res::oFinalTotalScore).empty();
            creditsAtTallyEnd = !Instances(res::oCredits).empty();
        }
    }

    EXPECT_EQ(rooms, (std::vector<int>{res::gameA, res::Ending, res::FinalScore, res::Menu}));
    EXPECT_TRUE(totalAtTallyEnd);
    EXPECT_TRUE(creditsAtTallyEnd);
    EXPECT_EQ(Global("finalscore").Real(), kFinalScore);

    const std::string save = FileText(SaveFileName("save.ini"));
    EXPECT_EQ(SavedCleared(save, "A"), 1) << save;
    EXPECT_EQ(SavedCleared(save, "total"), 1) << save;
    EXPECT_EQ(Instances(res::oCleared).size(), 1u);

    // The runner reports a read of an unset variable in an error report when
    // bytecode makes it; the compiled game reads its variables in place,
    // where an unset one passes as 0 unseen, so the flight's results that
    // the ending and the tally read must have been set as numbers.
    EXPECT_EQ(LastReport(), "");
    EXPECT_TRUE(codetest::ExitCodes().empty());
    for (const char* read :
         {"humans", "colonytotal", "resources", "threat", "points", "fuelcount", "undamaged"})
        EXPECT_EQ(::Global(GlobalVar(read)).Kind(), VALUE_KIND_REAL) << read;
}

} // namespace
