// Registration of the global rows and the small families: platform, input,
// time, events and errors.

#include "core/BuiltInVariableTestSupport.h"
#include "lib/WorkingDirectory.h"
#include "platform/Clock.h"
#include "runner/InputState.h"
#include "runner/Timing.h"
#include "support/CapturingConsole.h"
#include "world/EventContext.h"

namespace
{

using vartest::BuiltInVariableTest;

class GlobalVariablesTest : public BuiltInVariableTest
{
};

TEST_F(GlobalVariablesTest, GlobalRowsFollowTheInstanceRowsInTheirFixedOrder)
{
    // A sample of the rows, not the full list: ids must rise strictly from name to name, but gaps
    // are allowed. Both spellings of the background colour row therefore need ids of their own.
    const char* order[] = {"argument_relative",
                           "argument",
                           "argument0",
                           "argument15",
                           "argument_count",
                           "room",
                           "background_color",
                           "background_showcolor",
                           "background_colour",
                           "view_surface_id",
                           "mouse_x",
                           "error_last",
                           "application_surface",
                           "os_type",
                           "os_device",
                           "os_version",
                           "os_browser",
                           "browser_width",
                           "browser_height"};
    int previous = -1;
    for (const char* name : order)
    {
        int id = Variable_BuiltIn_Find(name);
        EXPECT_GT(id, previous) << name;
        previous = id;
    }
    // The sixteen argument rows are contiguous, so the row of argument N can be reached as the id
    // of argument0 plus N.
    EXPECT_EQ(Variable_BuiltIn_Find("argument15"), Variable_BuiltIn_Find("argument0") + 15);
    // Nothing may be registered after browser_height, since it has to hold the last id in the
    // table.
    EXPECT_EQ(Variable_BuiltIn_Find("browser_height"), g_BuiltInVariableCount - 1);
    EXPECT_EQ(Variable_BuiltIn_Find("os_type"), Variable_BuiltIn_Find("application_surface") + 1);
}

TEST_F(GlobalVariablesTest, PlatformRowsAnswerAsTheWindowsDesktopBuild)
{
    EXPECT_DOUBLE_EQ(ReadReal("os_type"), 0);
    EXPECT_DOUBLE_EQ(ReadReal("os_browser"), -1);
    EXPECT_DOUBLE_EQ(ReadReal("os_device"), -1);
    for (const char* name :
         {"os_type", "os_device", "os_version", "os_browser", "browser_width", "browser_height"})
    {
        // A false return means the row refuses to be written.
        EXPECT_FALSE(WriteReal(name, 3)) << name;
    }
}

TEST_F(GlobalVariablesTest, KeyboardRowsTakeOnlyStrings)
{
    Input_ResetState();
    // Only the first character of the text is kept.
    EXPECT_TRUE(WriteText("keyboard_lastchar", "AB"));
    EXPECT_EQ(IO_LastChar_Get(), 'A');
    // The write reports success, yet a number leaves the last character as it was; 66 would
    // otherwise have made it 'B'.
    EXPECT_TRUE(WriteReal("keyboard_lastchar", 66));
    EXPECT_EQ(IO_LastChar_Get(), 'A');
    EXPECT_EQ(ReadText("keyboard_lastchar"), "A");
    EXPECT_TRUE(WriteText("keyboard_string", "héllo"));
    EXPECT_EQ(ReadText("keyboard_string"), "héllo");
    // Here a number does have an effect: it empties the string instead of being turned into text.
    EXPECT_TRUE(WriteReal("keyboard_string", 1));
    EXPECT_EQ(ReadText("keyboard_string"), "");
    // Key codes are rounded, not cut off: 65.5 becomes 66.
    EXPECT_TRUE(WriteReal("keyboard_key", 65.5));
    EXPECT_DOUBLE_EQ(ReadReal("keyboard_key"), 66);
    EXPECT_FALSE(WriteReal("mouse_x", 1));
    Input_ResetState();
}

TEST_F(GlobalVariablesTest, ErrorOccurredIsSetFromOneHalfWithoutRounding)
{
    // The test is a comparison with one half. Rounding halves to the even number would turn 0.5
    // into 0 and lose the flag.
    EXPECT_TRUE(WriteReal("error_occurred", 0.5));
    EXPECT_DOUBLE_EQ(ReadReal("error_occurred"), 1);
    EXPECT_TRUE(WriteReal("error_occurred", 0.49));
    EXPECT_DOUBLE_EQ(ReadReal("error_occurred"), 0);
    EXPECT_TRUE(WriteText("error_last", "custom"));
    EXPECT_EQ(ReadText("error_last"), "custom");
}

TEST_F(GlobalVariablesTest, EventRowsReadTheRunningEvent)
{
    g_CurrentEventType = 7;
    g_CurrentEventNumber = 10;
    g_CurrentEventObject = 3;
    EXPECT_DOUBLE_EQ(ReadReal("event_type"), 7);
    EXPECT_DOUBLE_EQ(ReadReal("event_number"), 10);
    EXPECT_DOUBLE_EQ(ReadReal("event_object"), 3);
    EXPECT_DOUBLE_EQ(ReadReal("event_action"), 0);
    EXPECT_FALSE(WriteReal("event_type", 1));
    // These are globals shared with the other tests, so they go back to 0.
    g_CurrentEventType = g_CurrentEventNumber = g_CurrentEventObject = 0;
}

TEST_F(GlobalVariablesTest, WorkingDirectoryIsTheGameDataFolderSetOnce)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool logged;
    };
    // The folder is the path up to and including its last separator, of either kind. The log line
    // appears only when that folder is not empty.
    const Case cases[] = {
        {"/games/pale/data.win", "/games/pale/", true},
        {"C:\\games\\data.win", "C:\\games\\", true},
        {"data.win", "", false},
        {"/data.win", "", false}, // a separator in first place gives no folder
    };
    const std::string hashes(73, '#');
    for (const Case& c : cases)
    {
        // Initialising works once, so the folder kept from the previous case must be freed first.
        Variable_FreeWorkingDirectory();
        ConsoleCapture log(g_RunnerLog);
        Variable_InitWorkingDirectory(c.path);
        // Runs inside the capture, so a second log line would fail the case as well. An empty
        // folder also counts as set: for "data.win" this call must not bring in "/elsewhere/".
        Variable_InitWorkingDirectory("/elsewhere/data.win"); // already set: no change
        EXPECT_EQ(ReadText("working_directory"), c.folder) << c.path;
        std::string expected =
            c.logged ? hashes + "\n####!!!!$$$$$$ pwd - " + c.folder + "\n" + hashes + "\n" : "";
        EXPECT_EQ(log.text, expected) << c.path;
    }
    Variable_FreeWorkingDirectory();
}

TEST_F(GlobalVariablesTest, CurrentTimeCountsWholeMilliseconds)
{
    // The clock counts microseconds and Timing_Init takes the current reading as its origin, so
    // the 5000000 drops out. The 1234999 that follow make 1234 whole milliseconds, with the
    // remainder cut off and not rounded up to 1235.
    ScopedFakeClock clock(5000000);
    Timing_Init();
    clock.Advance(1234999);
    EXPECT_DOUBLE_EQ(ReadReal("current_time"), 1234);
    double month = ReadReal("current_month");
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
}

} // namespace
