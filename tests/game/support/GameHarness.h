#pragma once
// Fixture of the game's tests: the game (its stored container, or another
// container file) starts as the program starts it and then runs headless,
// frame by frame, under the fake clock and a fixed random seed. A test sets
// globals, jumps between rooms, looks at instances and plays keys.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/CompiledCode.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/Variable.h"
#include "game/GameLink.h"
#include "graphics/DisplayAdapters.h"
#include "lib/Random.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/gfx/RecordingDevice.h"
#include "runner/BuiltInVariables.h"
#include "runner/InputState.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "services/PlatformInfo.h"
#include "tests/platform/EnvironmentValue.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/DecodedPageMemo.h"
#include "tests/support/PackedGameTest.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RoomChange.h"

namespace gametest
{

inline constexpr uint32_t kSeed = 12345;

class GameHarness : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        Input_ResetState();
        Error_ResetState();
        // The program registers the built-in variables before it loads the
        // game (the fixture's reset cleared them); the game's link resolves
        // its names against them.
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        CompiledCode_SetProvider(Game_ProvideLink);
        SetDisplaySize(1920, 1080);
        // The game's tests look at instances, draw built-ins and pixels, never
        // at the device's call log.
        gfx::Recording_Switches().logCalls = false;
        decodedpages::Keep();
        // The game's save files (save.ini) live in a data folder of the
        // test's own, never shared with another test or the user.
        dataHome_.emplace("XDG_DATA_HOME", dir_.c_str());
    }
    void TearDown() override
    {
        g_Running = false;
        Input_ResetState();
        PackedGameTest::TearDown();
        CompiledCode_SetProvider(nullptr);
        Display_SetDesktopSizeOverride(std::nullopt);
        Platform_SetOSTypeOverride(std::nullopt);
        Variable_BuiltIn_Free();
        gfx::Recording_Switches().logCalls = true;
        dataHome_.reset();
    }

    // What display_get_width and display_get_height answer, and os_type.
    static void SetDisplaySize(int32_t width, int32_t height)
    {
        Display_SetDesktopSizeOverride(DesktopSize{width, height});
    }
    static void SetOSType(int32_t osType) { Platform_SetOSTypeOverride(osType); }

    // Starts the game up to its first frame: the stored container, or the
    // container file given, which the game's code table then runs.
    void Start(const std::optional<std::string>& containerFile = std::nullopt)
    {
        if (containerFile)
            g_RunnerOptions.dataPath = *containerFile;
        else
            g_RunnerOptions.dataPath.reset();
        Platform_SetHeadless(false);
        ASSERT_TRUE(StartUp());
        EnterMainLoop();
        Random_SetSeed(kSeed);
    }

    // Runs n frames; answers the number run.
    int Steps(int n) { return MainLoop_RunFrames(n); }

    // Asks for a room as room_goto does; the change happens at the end of
    // the next frame.
    void GoToRoom(int room) { CallBuiltIn("room_goto", {room}); }
    void GoToRoomNow(int room)
    {
        GoToRoom(room);
        Steps(1);
    }

    // Globals by name, through the built-ins a game uses.
    void SetGlobal(const char* name, const HeldValue& value)
    {
        CallBuiltIn("variable_global_set", {name, value});
    }
    HeldValue Global(const char* name) { return CallBuiltIn("variable_global_get", {name}); }

    // The live instances of an object in the current room, in list order.
    std::vector<CInstance*> Instances(int objectIndex) const
    {
        std::vector<CInstance*> found;
        for (CInstance* i = g_RunRoom ? g_RunRoom->active.head : nullptr; i != nullptr; i = i->next)
            if (i->object_index == objectIndex) found.push_back(i);
        return found;
    }

    // Key messages as the window delivers them; the next frame sees them.
    void PressKey(int key) { IO_KeyDownMessage(key, 0, false); }
    void ReleaseKey(int key) { IO_KeyUpMessage(key, 0); }

    // The text of the last runtime error report; empty when none was made.
    static std::string LastReport() { return Error_LastText(); }

    ScopedFakeClock clock_{0};
    std::optional<EnvironmentValue> dataHome_;
};

} // namespace gametest
