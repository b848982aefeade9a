// A whole game played back from a key script, as a player would play it:
// start-up, the title menu, the opening story, the two tutorial pages, then
// flight A from the start planet to the nearest planet with a terraforming
// resource, a landing there and a rest until the planet is gathered whole.
// The game runs as the game tests run it: fake clock from 0, random seed
// gametest::kSeed (12345) from the end of start-up, a 1920 x 1080 display and
// a save area of its own, so no flight has been cleared yet.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/ScriptArray.h"
#include "game/GameUnit.h"
#include "tests/scenario/support/GamePlayback.h"
#include "tests/support/FileText.h"
#include "world/Object.h"
#include "world/RoomList.h"

namespace
{

constexpr const char* kScript = "flight_a_harvest.keys";
// Steps run past the script's end: the ship keeps resting with no key held.
constexpr int kStepsAfterScript = 30;
// The flight's score after the playback, recorded from the first run that
// passed every other check (the fixture above): a perfect first landing
// (2000), the resource kind acquired half-way (5000) and the planet gathered
// whole (1500).
constexpr double kGoldenPoints = 8500;

const std::vector<std::string> kRoomsVisited = {"Init", "Menu", "Story", "Tutorial", "Tutorial2", "gameA"};

const GameVar resource = InstanceVar("resource");
const GameVar landed = InstanceVar("landed");
const GameVar planet = InstanceVar("planet");
const GameVar hull = InstanceVar("hull");
const GameVar res_forest = InstanceVar("res_forest");
const GameVar points = GlobalVar("points");
const GameVar resources = GlobalVar("resources");
const GameVar threat = GlobalVar("threat");
const GameVar inventory = GlobalVar("inventory");
const GameVar items = GlobalVar("items");

constexpr int kForest = 3; // the resource code of a temperate forest planet

class PlaybackHarvestTest : public gametest::GamePlayback
{
  protected:
    // Starts the game on the key script and answers the script's length in steps.
    int StartOnScript()
    {
        std::string error;
        const auto steps =
            PlaybackScript_Parse(FileText(std::filesystem::path(QB_PLAYBACK_SCRIPTS) / kScript), &error);
        EXPECT_TRUE(steps) << error;
        UsePlayback(kScript);
        Start();
        // Start-up enters the first room, whose start-up object asks for the
        // menu at once: both are behind by the time Start returns.
        rooms_ = {Room_Name(Room_First()), Room_Name(g_RoomIndex)};
        return steps ? static_cast<int>(steps->size()) : 0;
    }

    // Runs up to n steps, stopping early once `done` holds; notes every
    // room the game enters. Answers the steps run.
    template <typename Done> int Play(int n, Done done)
    {
        int run = 0;
        while (run < n && !done())
        {
            run += Steps(1);
            if (rooms_.back() != Room_Name(g_RoomIndex)) rooms_.push_back(Room_Name(g_RoomIndex));
        }
        return run;
    }
    int Play(int n)
    {
        return Play(n, [] { return false; });
    }
    int PlayIntoFlightA(int n)
    {
        return Play(n, [] { return g_RoomIndex == res::gameA; });
    }

    // Every planet of the room (water worlds included) with its resource code.
    std::map<int, double> PlanetResources() const
    {
        std::map<int, double> found;
        for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
            if (!i->marked && i->object != nullptr && i->object->IsDescendantOf(res::oPlanetParent))
                found[i->id] = Real(Var(i, resource));
        return found;
    }

    std::vector<std::string> rooms_;
};

TEST_F(PlaybackHarvestTest, FromStartUpThroughTheMenusIntoFlightA)
{
    const int length = StartOnScript();
    ASSERT_GT(length, 0);
    EXPECT_EQ(Global("androidBuild").Text(), "amazon"); // Init's start-up ran
    PlayIntoFlightA(length);
    EXPECT_EQ(rooms_, kRoomsVisited);
    EXPECT_EQ(Global("game").Real(), 1);
    EXPECT_EQ(Global("clearedTotal").Real(), 0);
    EXPECT_EQ(Instances(res::oLander).size(), 1u);
    EXPECT_EQ(LastReport(), "");
}

TEST_F(PlaybackHarvestTest, TheLanderGathersTheNearestResourcePlanetWhole)
{
#ifdef QB_SANITIZE
    GTEST_SKIP() << "two thousand steps of a flight room outlast the checkers' time limit; the way into the "
                    "flight is played there";
#endif
    const int length = StartOnScript();
    ASSERT_GT(length, 0);
    int played = PlayIntoFlightA(length);
    ASSERT_EQ(g_RoomIndex, res::gameA);

    // The planet the flight aims for: the nearest to the ship's start that
    // carries a terraforming resource (kinds 1 to 12).
    const std::map<int, double> before = PlanetResources();
    const CInstance* ship = Instances(res::oLander).at(0);
    int aim = -1;
    double nearest = INFINITY;
    for (const auto& [id, code] : before)
    {
        const CInstance* body = Instance_FindById(id);
        const double apart = std::hypot(body->x - ship->x, body->y - ship->y);
        if (code >= 1 && code <= 12 && apart < nearest) aim = id, nearest = apart;
    }
    ASSERT_NE(aim, -1);
    EXPECT_EQ(before.at(aim), kForest);

    played += Play(length - played + kStepsAfterScript);
    EXPECT_EQ(played, length + kStepsAfterScript);
    EXPECT_EQ(rooms_, kRoomsVisited); // no restart of the flight on the way

    // Exactly one planet was gathered whole, the aimed one, and the ship rests on it.
    std::vector<int> gathered;
    for (const auto& [id, code] : PlanetResources())
        if (code == 0 && before.at(id) != 0) gathered.push_back(id);
    EXPECT_EQ(gathered, std::vector<int>{aim});
    const std::vector<CInstance*> landers = Instances(res::oLander);
    ASSERT_EQ(landers.size(), 1u);
    EXPECT_EQ(Real(Var(landers[0], landed)), 1);
    EXPECT_EQ(Int(Var(landers[0], planet)), aim);

    EXPECT_EQ(Real(::Global(resources)), 1);
    EXPECT_EQ(Real(::Global(threat)), 1);
    EXPECT_EQ(Real(::Global(points)), kGoldenPoints);
    CInstance* controller = Instances(res::oController).at(0);
    EXPECT_EQ(Real(Var(controller, res_forest)), 1);
    EXPECT_EQ(Real(Var(controller, hull)), 250); // nothing hit the ship
    // The pause overlay's inventory lists the forest kind's text first.
    const ScriptValue& listed = ::Global(inventory)[0];
    ASSERT_EQ(listed.Kind(), VALUE_KIND_STRING);
    EXPECT_STRNE(listed.GetText(), "");
    EXPECT_STREQ(listed.GetText(), ::Global(items)[(kForest - 1) * ARRAY_ROW_WIDTH].GetText());

    // No runtime error report: the runner reports every fault it finds there,
    // among them a read of a variable never set ("... not set before reading
    // it"), which only bytecode is checked for; the game's compiled code
    // reads such a variable as 0 without a report.
    EXPECT_EQ(LastReport(), "");
}

} // namespace
