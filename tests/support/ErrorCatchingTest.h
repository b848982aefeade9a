#pragma once
// Fixture: runtime errors are reported headless to a silent game output and a
// raised error does not end the process, so a test can read what was raised.

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "core/Console.h"
#include "core/Error.h"
#include "platform/Headless.h"
#include "platform/window/PlatformWindow.h"
#include "world/RoomRequest.h"

class ErrorCatchingTest : public ::testing::Test
{
  protected:
    struct SilentConsole : tagIConsole
    {
        void OutputV(const char*, va_list) override {}
    };

    void SetUp() override
    {
        Error_ResetState();
        Platform_SetHeadless(true);
        savedOutput_ = g_GameOutput;
        g_GameOutput = &console_;
        Error_SetExitHook([](int) {});
    }
    void TearDown() override
    {
        Error_SetExitHook(nullptr);
        g_GameOutput = savedOutput_;
        Error_ResetState();
        Platform_SetHeadless(false);
        RoomRequest = ROOM_REQUEST_NONE;
        PlatformMessages_Clear(); // the quit message a fatal report posts
    }

    // True when the last report holds `message`; clears the error state.
    static bool Reported(const char* message)
    {
        const bool found = std::string(Error_LastText()).find(message) != std::string::npos;
        Error_ResetState();
        RoomRequest = ROOM_REQUEST_NONE;
        return found;
    }

  private:
    SilentConsole console_;
    tagIConsole* savedOutput_ = nullptr;
};
