/*
 * Checks the process-wide headless switch and, separately, the environment test that decides
 * whether a display can be used.
 */
#include "platform/Headless.h"

#include "platform/EnvironmentValue.h"

#include <gtest/gtest.h>

TEST(Headless, SwitchIsProcessWide)
{
    EXPECT_FALSE(Platform_IsHeadless());
    Platform_SetHeadless(true);
    EXPECT_TRUE(Platform_IsHeadless());
    // Switched off again, since later tests in this process share the flag.
    Platform_SetHeadless(false);
    EXPECT_FALSE(Platform_IsHeadless());
}

TEST(Headless, DisplayNeedsANamedDisplayAndARealDriver)
{
    struct Case
    {
        const char* driver;
        const char* x11;
        const char* wayland;
        bool expected;
    };
    // Either display variable is enough, and an empty one counts as unset. The drivers "dummy" and
    // "offscreen" rule a display out even when one is named, while "x11" does not.
    const Case cases[] = {
        {nullptr, ":0", nullptr, true},     {nullptr, nullptr, "wayland-0", true},
        {nullptr, nullptr, nullptr, false}, {nullptr, "", "", false},
        {"dummy", ":0", nullptr, false},    {"offscreen", nullptr, "wayland-0", false},
        {"x11", ":0", nullptr, true},
    };
    for (const Case& c : cases)
    {
        EnvironmentValue driver("SDL_VIDEODRIVER", c.driver);
        EnvironmentValue x11("DISPLAY", c.x11);
        EnvironmentValue wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(Platform_HasDisplay(), c.expected)
            << (c.driver ? c.driver : "-") << " " << (c.x11 ? c.x11 : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
}
