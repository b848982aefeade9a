#pragma once
// The ending and final score tests' fixture: the story harness with the
// results a cleared flight leaves in the globals, a step counter from the
// room's start, and the store client's stand-in library or the local store
// client when a test wants one (without it the game runs as it normally does
// here: no client).

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>

#include <string>
#include <vector>

#include "core/GameHeader.h"
#include "lib/FileSupport.h"
#include "services/Steam.h"
#include "services/SteamBinding.h"
#include "tests/game/story/StoryHarness.h"
#include "tests/services/fixture/FakeStoreClient.h"

namespace storytest
{

// What the flight left: global.game and its results.
struct FlightResults
{
    double game = 1;
    double points = 0;
    double fuelcount = 0;
    double resources = 0;
    double humans = 0;
    double threat = 1;
    double undamaged = 0;
    double colonytotal = 1;
};

// The screen the game runs on: global.desktop and global.fullscreen.
struct Screen
{
    double desktop = 1;
    double fullscreen = 0;
};

class EndingHarness : public StoryHarness
{
  protected:
    void TearDown() override
    {
        if (localClientPlaced_)
        {
            Steam_Shutdown();
            g_Steam = SteamBindingContext{};
        }
        if (fake_ != nullptr)
        {
            Steam_Shutdown();
            g_Steam = SteamBindingContext{};
            g_GameHeader.steamAppId = 0;
            dlclose(library_);
            std::filesystem::remove_all(programFolder_);
        }
        StoryHarness::TearDown();
    }

    // Enters the room as the flight's end does, with the flight's results
    // set; step 0 is the room's start.
    void Enter(int room, const FlightResults& results, const Screen& screen = {})
    {
        StartGame();
        SetGlobal("desktop", screen.desktop);
        SetGlobal("fullscreen", screen.fullscreen);
        SetGlobal("mutemusic", 0);
        SetGlobal("finalscore", 0);
        SetGlobal("game", results.game);
        SetGlobal("points", results.points);
        SetGlobal("fuelcount", results.fuelcount);
        SetGlobal("resources", results.resources);
        SetGlobal("humans", results.humans);
        SetGlobal("threat", results.threat);
        SetGlobal("undamaged", results.undamaged);
        SetGlobal("colonytotal", results.colonytotal);
        GoToRoomNow(room);
        ASSERT_EQ(g_RoomIndex, room);
        step_ = 0;
    }
    void StartGame()
    {
        if (!started_) Start();
        started_ = true;
    }
    // Runs until the room's step `step`.
    void RunTo(int step)
    {
        Steps(step - step_);
        step_ = step;
    }
    // Plays a key in the room's step `step`.
    void PressIn(int step, int key)
    {
        RunTo(step - 1);
        PressKey(key);
        RunTo(step);
        ReleaseKey(key);
    }
    // The step in which the first instance of `object` appeared, running
    // no further than `last`; -1 when none did.
    int StepMade(int object, int last)
    {
        while (Count(object) == 0 && step_ < last)
            RunTo(step_ + 1);
        return Count(object) > 0 ? step_ : -1;
    }
    std::string Text(CInstance* instance)
    {
        const ScriptValue& text = ::Var(instance, InstanceVar("text_to_draw"));
        return text.GetText() != nullptr ? text.GetText() : "";
    }

    // Starts (once the game runs) the store client's stand-in with the game's statistics at
    // hand, the five flights' leaderboards known to it and none of the
    // achievements held.
    FakeStoreControl& RunStoreClient()
    {
        library_ = dlopen(QB_FAKE_STORE, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library_, nullptr) << dlerror();
        auto control = reinterpret_cast<FakeStore_Control_t>(dlsym(library_, "FakeStore_Control"));
        fake_ = control();
        *fake_ = FakeStoreControl{};
        for (const char* flight : {"A", "B", "C", "X", "Z"})
            fake_->boards[std::string("Flight ") + flight + " Scores"] = fake_->boards.size() + 1;
        g_Steam = SteamBindingContext{};
        g_Steam.libraryName = QB_FAKE_STORE;
        char pattern[] = "/tmp/qb_ending_store_XXXXXX";
        programFolder_ = mkdtemp(pattern);
        g_Steam.programFolder = programFolder_;
        g_GameHeader.steamAppId = 480;
        Steam_Init();
        EXPECT_TRUE(Steam_IsInitialised());
        fake_->Queue(1101, UserStatsReceived_t{fake_->appId, 1, 0});
        Steam_Update();
        fake_->calls.clear();
        return *fake_;
    }
    // Before the game starts: the program's folder is the one where the
    // build puts the local store client, so the game's own start loads it
    // as the shipped game does; its file goes to the test's save area.
    void PlaceLocalStoreClient()
    {
        g_Steam = SteamBindingContext{};
        g_Steam.programFolder = ExtractFileDir(QB_LOCAL_STORE);
        g_Steam.localClientName = std::filesystem::path(QB_LOCAL_STORE).filename().string();
        localClientPlaced_ = true;
    }
    // The store layer as the next run of the game starts it: the client
    // reads its file again and hands over what it holds.
    void RestartStoreClient()
    {
        Steam_Shutdown();
        g_Steam.startFailed = false;
        Steam_Init();
        Steam_Update();
    }
    // The client's calls about achievements and leaderboards, in order.
    std::vector<std::string> StoreCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : fake_->calls)
            if (call.find("Achievement ") != std::string::npos || call.rfind("FindLeaderboard ", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    int step_ = 0;

  private:
    bool started_ = false;
    bool localClientPlaced_ = false;
    std::string programFolder_;
    void* library_ = nullptr;
    FakeStoreControl* fake_ = nullptr;
};

} // namespace storytest
