// The pause event: seen by os_is_paused for exactly the one step after the
// window lost the focus to another program.
#include "services/PlatformEvents.h"

#include <gtest/gtest.h>

#include "core/Console.h"
#include "services/PlatformServices.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"

namespace
{

TEST(PlatformEventsTest, AFocusLossIsAOneStepPulse)
{
    g_PauseEvent = {};
    Function_Free();
    InitFunctions_SystemState();
    ConsoleCapture log(g_RunnerLog);
    auto paused = [] { return CallBuiltIn("os_is_paused").Real(); };

    Vesk_PlatformUpdate();
    EXPECT_EQ(0.0, paused());
    SetPauseEventPending();
    EXPECT_EQ(0.0, paused());
    Vesk_PlatformUpdate();
    EXPECT_EQ(1.0, paused());
    EXPECT_EQ(1.0, CallBuiltIn("Vesk_OSPauseEvent").Real());
    Vesk_PlatformUpdate();
    EXPECT_EQ(0.0, paused());
    Vesk_PlatformUpdate();
    EXPECT_EQ(0.0, paused());
    EXPECT_EQ("Pause event has been registered for this frame\nPause event has been unregistered\n",
              log.text);
    // Headless, no window holds the focus.
    EXPECT_EQ(0.0, CallBuiltIn("window_has_focus").Real());
    Function_Free();
}

} // namespace
