// Clearing a flight: the controller's end of flight, the Planet X theme, and
// the cleared flight filed in the save.

#include <filesystem>

#include "lib/SaveArea.h"
#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"

// Calls the ship's alarm 11 handler directly and checks both halves of its work: ending the flight
// on the controller with music and dialog, and filing the result in save.ini. Spies record the
// script calls in order. The cleared flags and the save file would carry over between runs, so
// both are wiped before each test and the file again before each case.
void qbl_Object_oLander_Alarm_11(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;
using landertest::LanderFixture;

class LanderFlightClearedTest : public LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        for (const char* name : {"clearedA", "clearedB", "clearedC", "clearedX", "clearedZ", "clearedTotal"})
            SetGlobal(name, 0.0);
        SetGlobal("mutemusic", 0.0);
        std::filesystem::remove(SaveFileName("save.ini"));
        lander = PlaceLander();
    }
    // The default of -1 marks a key that was not written, which tells it apart from a stored 0.
    // The file is closed again because one ini file can be open at a time.
    double Saved(const char* key)
    {
        CallBuiltIn("ini_open", {"save.ini"});
        const double value = CallBuiltIn("ini_read_real", {"cleared", key, -1}).Real();
        CallBuiltIn("ini_close", {});
        return value;
    }
    CInstance* lander = nullptr;
};

TEST_F(LanderFlightClearedTest, TheFlightEndsToThePlanetXTheme)
{
    ScriptSpy spy{"DialogEnding", "MusicFadeAll", "PlayUI"};
    // Both timers are running beforehand, so the -1 read later shows that the handler stopped
    // them.
    controller->SetAlarm(8, 40);
    controller->SetAlarm(10, 40);
    qbl_Object_oLander_Alarm_11(lander, lander);
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"DialogEnding", "MusicFadeAll", "PlayUI"}));
    EXPECT_EQ(spy.Calls()[2].args[0].Real(), res::planet_X_terraformed);
    EXPECT_EQ(Stock("res_completed"), 1);
    EXPECT_EQ(controller->GetAlarm(8), -1);
    EXPECT_EQ(controller->GetAlarm(10), -1);
    EXPECT_EQ(GlobalNumber("songPlaying"), 11);
    EXPECT_GT(CallBuiltIn("audio_is_playing", {res::bgmPlanetX}).Real(), 0.5);
}

TEST_F(LanderFlightClearedTest, OnlyTheClearedFlightsKeyIsSavedAndOnlyFlightACounts)
{
    ScriptSpy quiet{"DialogEnding", "MusicFadeAll", "PlayUI"};
    struct Case
    {
        double game;
        const char* key;
        const char* flag;
        // A total of -1 means that no total is written. Flight 7 has no letter, so it must leave
        // every key absent.
        double total;
    } cases[] = {
        {1, "A", "clearedA", 1},  {2, "B", "clearedB", -1}, {3, "C", "clearedC", -1},
        {4, "X", "clearedX", -1}, {5, "Z", "clearedZ", -1}, {7, nullptr, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.game);
        std::filesystem::remove(SaveFileName("save.ini"));
        SetGlobal("clearedTotal", 0.0);
        SetGlobal("game", c.game);
        qbl_Object_oLander_Alarm_11(lander, lander);
        // Reading all five keys catches a result filed under the wrong letter: for flight 2, B
        // gives 1 and the other four give -1. The null test comes first because a std::string must
        // not be compared with a null pointer.
        for (const char* key : {"A", "B", "C", "X", "Z"})
            EXPECT_EQ(Saved(key), c.key != nullptr && std::string(key) == c.key ? 1 : -1) << key;
        EXPECT_EQ(Saved("total"), c.total);
        EXPECT_EQ(GlobalNumber("clearedTotal"), c.total == 1 ? 1 : 0);
        if (c.flag != nullptr)
        {
            EXPECT_EQ(GlobalNumber(c.flag), 1);
        }
    }
}

} // namespace
