// The platform-block built-ins that work on the runner: device positions on
// the GUI layer, the GUI size, the per-device mouse, release mode and the
// change of game.
#include "runner/PlatformControls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "data/DsFunctions.h"
#include "graphics/AppSurface.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBuilder.h"
#include "platform/gfx/GfxDevice.h"
#include "runner/InputState.h"
#include "runner/Options.h"
#include "runner/ProcessEntry.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/ErrorCatchingTest.h"
#include "tests/support/GameFolders.h"

namespace
{

// The routine registered under `name` (the first registration of it).
BuiltInRoutine RoutineOf(const char* name, int* argumentCount = nullptr)
{
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    BuiltInFunction* record = nullptr;
    BuiltInRoutine routine = nullptr;
    int count = 0, flag = 0;
    Function_GetByIndex(index, &record, &routine, &count, &flag);
    if (argumentCount != nullptr) *argumentCount = count;
    return routine;
}

// "{XXXXXXXX-XXXX-3XXX-YXXX-XXXXXXXXXXXX}" in upper-case hex: a GUID made
// from a name through MD5 (version 3, Y one of 8, 9, A, B).
bool IsNameBasedGuidText(const std::string& text)
{
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i)
    {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        const char c = text[i];
        if (dash != (c == '-')) return false;
        if (!dash && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return text[15] == '3' && std::string("89AB").find(text[20]) != std::string::npos;
}

TEST(PlatformControlsTest, APositionMapsOntoTheGUILayer)
{
    struct Case
    {
        int position, origin, client, gui, expected;
    };
    const Case cases[] = {
        {300, 0, 1280, -1, 300},    // the GUI follows the window
        {300, 40, 1280, -1, 260},   // less the game rectangle's offset
        {640, 0, 1280, 640, 320},   // a GUI half the window's width
        {500, 100, 1200, 500, 200}, // the offset counted on both sides
        {70, 50, 100, 10, 0},       // nothing left between the offsets
        {5, 0, 0, -1, 0},           // no window width
        {-3, 0, 10, 5, -2},         // rounds down
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Platform_PositionToGUI(c.position, c.origin, c.client, c.gui))
            << c.position << " " << c.origin << " " << c.client << " " << c.gui;
}

class PlatformControlsBuiltInTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Function_Free();
        InitDSFunctions();
        InitFunctions_VertexBuffer();
        InitFunctions_DeviceQueries();
        InitFunctions_DeviceMouse();
        InitFunctions_RunnerControls();
        savedDevice_ = g_GraphicsDevice;
        g_GraphicsDevice.backBufferWidth = 800;
        g_GraphicsDevice.backBufferHeight = 600;
        g_GraphicsDevice.guiWidth = g_GraphicsDevice.guiHeight = -1;
    }
    void TearDown() override
    {
        Code_SetReleaseMode(true);
        AppSurface_Reset();
        g_GraphicsDevice = savedDevice_;
        Function_Free();
        ErrorCatchingTest::TearDown();
    }

    GraphicsDeviceContext savedDevice_;
};

TEST_F(PlatformControlsBuiltInTest, TheGUISizeFollowsTheWindowUntilItIsSet)
{
    auto size = []
    {
        return std::make_pair(CallBuiltIn("display_get_gui_width").Real(),
                              CallBuiltIn("display_get_gui_height").Real());
    };
    EXPECT_EQ(std::make_pair(800.0, 600.0), size());
    EXPECT_EQ(0.0, CallBuiltIn("display_set_gui_size", {320, 200}).Real());
    EXPECT_EQ(std::make_pair(320.0, 200.0), size());
    CallBuiltIn("display_set_gui_maximise");
    EXPECT_EQ(std::make_pair(800.0, 600.0), size());
}

TEST_F(PlatformControlsBuiltInTest, TheFixedQueriesAnswerTheDesktopBuild)
{
    const std::pair<const char*, double> cases[] = {
        {"Vesk_GetPlatform", 0},  {"Vesk_GetDevice", -1},       {"Vesk_GetCPUDetails", 0},
        {"code_is_compiled", 1},  {"display_get_dpi_x", 96},    {"display_get_dpi_y", 96},
        {"device_get_tilt_z", 0}, {"device_is_keypad_open", 0},
    };
    for (const auto& [name, answer] : cases)
        EXPECT_EQ(answer, CallBuiltIn(name).Real()) << name;
    g_GameHeader.configName = "Release";
    EXPECT_EQ("Release", CallBuiltIn("os_get_config").Text());
    g_GameHeader.configName.clear();
    EXPECT_EQ("", CallBuiltIn("extension_stubfunc_string").Text());
}

// The adapter entries of os_get_info: the version and identifier of a
// driver that tells what it is (the GL driver: vendor, renderer, version), 0
// and the all-zero identifier for one that tells nothing (the recording driver).
TEST_F(PlatformControlsBuiltInTest, OsGetInfoTellsTheDriversVersionAndIdentifier)
{
    const std::pair<const char*, gfx::Driver* (*)(const gfx::DisplayDefaults&)> drivers[] = {
        {"recording", gfx::CreateRecordingDriver}, {"GL", gfx::CreateGLDriver}};
    for (const auto& [name, make] : drivers)
    {
        SCOPED_TRACE(name);
        g_GraphicsDevice.d3d = make(gfx::DisplayDefaults{});
        Display_EnumerateAdapters();
        gfx::AdapterIdentifier driver;
        ASSERT_EQ(g_GraphicsDevice.d3d->GetAdapterIdentifier(0, 0, &driver), gfx::Err::Ok);
        const double map = CallBuiltIn("os_get_info").Real();
        auto entry = [map](const char* key) { return CallBuiltIn("ds_map_find_value", {map, key}); };
        EXPECT_EQ(entry("video_adapter_0_name").Text(), driver.description);
        EXPECT_EQ(entry("video_adapter_0_device_name").Text(), "display0");
        const double high = entry("video_adapter_0_driver_version_high").Real();
        const double low = entry("video_adapter_0_driver_version_low").Real();
        const std::string identifier = entry("video_adapter_0_device_identifier").Text();
        if (driver.version[0] == '\0')
        {
            EXPECT_EQ(high, 0.0);
            EXPECT_EQ(low, 0.0);
            EXPECT_EQ(identifier, "{00000000-0000-0000-0000-000000000000}");
        }
        else
        {
            const uint64_t version = uint64_t(Display_DriverVersionOf(driver.version));
            EXPECT_NE(version, 0u) << driver.version;
            EXPECT_EQ(high, double(int32_t(uint32_t(version >> 32))));
            EXPECT_EQ(low, double(uint32_t(version)));
            EXPECT_TRUE(IsNameBasedGuidText(identifier)) << identifier;
            Display_EnumerateAdapters(); // the same driver on the same chip: the same identifier
            EXPECT_EQ(CallBuiltIn("os_get_info").Real(), map + 1);
            EXPECT_EQ(CallBuiltIn("ds_map_find_value", {map + 1, "video_adapter_0_device_identifier"}).Text(),
                      identifier);
        }
        Display_ClearAdapters();
        g_GraphicsDevice.d3d->Release();
        g_GraphicsDevice.d3d = nullptr;
    }
}

TEST_F(PlatformControlsBuiltInTest, DevicesOutsideTheTenAnswerZeroOrNothing)
{
    g_Input.step.mouseX[3] = 123;
    EXPECT_EQ(123.0, CallBuiltIn("device_mouse_raw_x", {3}).Real());
    EXPECT_EQ(0.0, CallBuiltIn("device_mouse_raw_x", {10}).Real());
    int count = -1;
    const BuiltInRoutine routine = RoutineOf("device_mouse_x_to_gui", &count);
    EXPECT_EQ(0, count); // the first of its two registrations
    HeldValue untouched(9.0);
    RunBuiltIn(routine, {10}, untouched);
    EXPECT_EQ(9.0, untouched.Real());
    // Without its argument it reads device 0 and never past the call.
    g_Input.step.mouseX[0] = 400;
    EXPECT_EQ(400.0, CallBuiltIn(routine).Real());
    g_Input.step.mouseX[0] = g_Input.step.mouseX[3] = 0;
}

// Release mode's unchecked grid accessors still leave a cell outside the
// grid alone, and a switch below 0.5 brings the checks back.
TEST_F(PlatformControlsBuiltInTest, ReleaseModeKeepsOutOfRangeCellsUntouched)
{
    CallBuiltIn("qbl_release_mode", {1});
    EXPECT_FALSE(g_RunnerOptions.releaseMode);
    const double grid = CallBuiltIn("ds_grid_create", {2, 2}).Real();
    CallBuiltIn("ds_grid_set", {grid, 1, 1, 5});
    const std::pair<int, int> outside[] = {{2, 1}, {0, 2}, {-1, 0}, {100000, 100000}};
    for (const auto& [x, y] : outside)
    {
        CallBuiltIn("ds_grid_set", {grid, x, y, 9});
        HeldValue answer(7.0);
        RunBuiltIn(RoutineOf("ds_grid_get"), {grid, x, y}, answer);
        EXPECT_EQ(7.0, answer.Real()) << x << "," << y;
    }
    EXPECT_EQ(5.0, CallBuiltIn("ds_grid_get", {grid, 1, 1}).Real());
    EXPECT_EQ(DsGrid_GetUnchecked, RoutineOf("ds_grid_get"));
    CallBuiltIn("vertex_position", {12345, 1, 2}); // no such buffer: nothing is written
    CallBuiltIn("qbl_release_mode", {0.4});
    EXPECT_TRUE(g_RunnerOptions.releaseMode);
    CallBuiltIn("ds_grid_destroy", {grid});
}

TEST_F(PlatformControlsBuiltInTest, PlayerRunAsksForTheGameAndReturnsHere)
{
    GameFolders folders;
    g_ProcessEntry = ProcessEntryContext{};
    g_RunnerOptions.dataPath = folders.game + "/data.win";
    std::ofstream(folders.game + "/next.win") << "x";
    CallBuiltIn("zxg_player_run", {"next.win", "next.sav", 0, 0});
    ASSERT_TRUE(GameChange_Pending());
    EXPECT_EQ(folders.game + "/next.win", *g_ProcessEntry.changeGameFile);
    EXPECT_EQ(folders.game + "/data.win", g_ProcessEntry.changeReturnTarget.value_or(""));
    EXPECT_EQ(folders.save + "next.sav", g_ProcessEntry.changeSavePrefix);
    EXPECT_EQ(0.0, CallBuiltIn("zxg_player_restarted").Real());
    g_ProcessEntry = ProcessEntryContext{};
    g_RunnerOptions.dataPath.reset();
}

} // namespace
