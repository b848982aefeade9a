// Test helper: the store client binding over the tests' stand-in library,
// with the runner log captured, the program folder in a fresh game folder,
// and the stand-in's script reset for every test.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core/GameHeader.h"
#include "data/AsyncEvents.h"
#include "fixture/FakeStoreClient.h"
#include "services/Steam.h"
#include "services/SteamBinding.h"
#include "support/CapturingConsole.h"
#include "support/GameFolders.h"

class StoreClientTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Held open for the whole test so the script survives the binding's
        // own load and unload.
        library_ = dlopen(QB_FAKE_STORE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        auto control = reinterpret_cast<FakeStore_Control_t>(dlsym(library_, "FakeStore_Control"));
        ASSERT_NE(control, nullptr);
        fake_ = control();
        *fake_ = FakeStoreControl{};
        g_Steam = SteamBindingContext{};
        g_Steam.libraryName = QB_FAKE_STORE;
        g_Steam.programFolder = folders_.game;
    }
    void TearDown() override
    {
        Steam_Shutdown();
        Async_ClearRequests();
        g_Steam = SteamBindingContext{};
        g_GameHeader.steamAppId = 0;
        if (library_ != nullptr) dlclose(library_);
    }

    // Starts the binding as a game with this application id does.
    void Start(int32_t appId = 480)
    {
        g_GameHeader.steamAppId = static_cast<uint32_t>(appId);
        Steam_Init();
    }
    // Starts the binding and delivers this game's statistics.
    void StartWithStats()
    {
        Start();
        ASSERT_TRUE(Steam_IsInitialised());
        fake_->Queue(1101, UserStatsReceived_t{fake_->appId, 1, 0});
        Steam_Update();
        log_.Clear();
    }

    FakeStoreControl& Fake() { return *fake_; }

    GameFolders folders_;
    ConsoleCapture log_{g_RunnerLog};

  private:
    void* library_ = nullptr;
    FakeStoreControl* fake_ = nullptr;
};
