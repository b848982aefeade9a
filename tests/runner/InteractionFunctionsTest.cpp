/*
 * Calls the interaction, application, window and clipboard functions by their script names and
 * checks their answers, the settings they store and the lines they log. The suite registers them
 * once, and CallBuiltIn then finds each by name. Registration also stores the game's display name
 * as the window caption, so the header is filled just before it. The priority tests at the end
 * pass the function itself and do not use the fixture.
 */
#include "runner/InteractionFunctions.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/Console.h"
#include "core/GameHeader.h"
#include "platform/window/PlatformWindow.h"
#include "runner/Window.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"

namespace
{

class InteractionFunctionsTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterOnce(); }
    // The family as the start-up registers it, with a display name to store.
    static void RegisterOnce()
    {
        // The table is emptied first, so that rows registered by another suite do not mix with
        // these.
        Function_Free();
        g_GameHeader.displayName = "Shown Name";
        InitFunctions_Interaction();
        InitFunctions_Application();
        InitFunctions_WindowHandles();
        InitFunctions_Clipboard();
        // Clearing the name also shows that the caption is a copy, since the first test still
        // finds the text.
        g_GameHeader.displayName.clear();
    }
    static void TearDownTestSuite()
    {
        Function_Free();
        g_Window.caption.clear();
    }

    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(InteractionFunctionsTest, RegistrationStoresTheDisplayNameAsCaption)
{
    EXPECT_EQ(g_Window.caption, "Shown Name");
    // Indexes follow the order of registration, so a row added or dropped between these two
    // changes the distance of 65.
    int first = -1, input = -1;
    ASSERT_TRUE(Function_Find("splash_set_caption", &first));
    ASSERT_TRUE(Function_Find("keyboard_get_numlock", &input));
    EXPECT_EQ(input - first, 65); // the input rows close the family
}

TEST_F(InteractionFunctionsTest, MembersThatOnlyLog)
{
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        // Compared to the letter, so a change of wording or spacing in the log fails the test.
        const char* line;
        HeldValue answer;
    };
    const Case cases[] = {
        {"show_menu", {"a|b", 0}, "show_menu(str,default) not implemented.\n", 0},
        {"show_menu_pos", {0, 0, "a|b", 0}, "show_menu_pos(X,Y,str,default) not implemented.\n", 0},
        {"get_color", {0}, "get_color(def) is not implemented\n", 0},
        {"get_directory", {"d"}, "get_directory(dname) not implemented.\n", ""},
        {"get_directory_alt", {"c", "r"}, "get_directory_alt(capt,root) not implemented.\n", ""},
        {"show_info", {}, "show_info(str) not supported\n", HeldValue()},
        {"load_info", {"f"}, "load_info(str) not supported\n", 0},
        {"show_message_ext",
         {"t", "a", "b", "c"},
         "show_message_ext(str,but1,but2,but3) not impleneted\n",
         1},
        {"message_size", {1, 2}, "message_size(w,h)not impleneted\n", HeldValue()},
        {"message_caption", {1, "c"}, "message_caption(show,str) not impleneted\n", HeldValue()},
    };
    for (const Case& c : cases)
    {
        // The capture gathers text from call to call, so it is emptied to leave one line for each
        // case.
        log_.Clear();
        const HeldValue answer = CallBuiltIn(c.name, c.args);
        EXPECT_EQ(log_.text, c.line) << c.name;
        // The kind is asserted first, because the value checks below choose Real or Text by it. A
        // default HeldValue stands for a function that gives no result.
        ASSERT_EQ(answer.Kind(), c.answer.Kind()) << c.name;
        if (c.answer.Kind() == VALUE_KIND_REAL)
        {
            EXPECT_EQ(answer.Real(), c.answer.Real()) << c.name;
        }
        if (c.answer.Kind() == VALUE_KIND_STRING)
        {
            EXPECT_EQ(answer.Text(), "") << c.name;
        }
    }
}

TEST_F(InteractionFunctionsTest, SplashAndShowSettingsAreStoredAndShowingSucceeds)
{
    CallBuiltIn("splash_set_caption", {"Splash"});
    CallBuiltIn("splash_set_size", {320, 200});
    CallBuiltIn("splash_set_stop_key", {1});
    CallBuiltIn("splash_set_scale", {1.5});
    EXPECT_EQ(g_SplashSettings.caption, "Splash");
    EXPECT_EQ(g_SplashSettings.width, 320);
    EXPECT_EQ(g_SplashSettings.height, 200);
    EXPECT_TRUE(g_SplashSettings.stopKey);
    // Setting the stop key must not touch the mouse flag beside it.
    EXPECT_FALSE(g_SplashSettings.stopMouse);
    EXPECT_EQ(g_SplashSettings.scale, 1.5);

    // The name points to no real file, yet the log stays empty to the end of the test, so showing
    // counts as done without it.
    CallBuiltIn("show_video", {"any file at all.avi", 1, 0});
    EXPECT_EQ(g_SplashSettings.showFullScreen, 1);
    EXPECT_FALSE(g_SplashSettings.showMainWindow);
    CallBuiltIn("show_text", {"t.rtf", 0, 0xFF, 10});
    EXPECT_TRUE(g_SplashSettings.showMainWindow);
    EXPECT_EQ(g_SplashSettings.showColour, 0xFF);
    EXPECT_TRUE(log_.text.empty());
}

TEST_F(InteractionFunctionsTest, Clipboard)
{
    CallBuiltIn("clipboard_set_text", {"h\xC3\xA9llo"});
    EXPECT_EQ(CallBuiltIn("clipboard_has_text").Real(), 1);
    EXPECT_EQ(CallBuiltIn("clipboard_get_text").Text(), "h\xC3\xA9llo");
    EXPECT_EQ(CallBuiltIn("clipboard_set_text", {12}).Real(), 0); // a number changes nothing
    EXPECT_EQ(CallBuiltIn("clipboard_get_text").Text(), "h\xC3\xA9llo");
    // An empty text replaces the old one but counts as no text, so has_text answers 0.
    CallBuiltIn("clipboard_set_text", {""});
    EXPECT_EQ(CallBuiltIn("clipboard_has_text").Real(), 0);
    EXPECT_EQ(CallBuiltIn("clipboard_get_text").Text(), "");
}

TEST_F(InteractionFunctionsTest, ApplicationTitleLeavesTheCaption)
{
    ASSERT_TRUE(PlatformWindow_Create(PlatformWindowDesc{}));
    EXPECT_NE(CallBuiltIn("window_handle").ptr, nullptr);
    CallBuiltIn("set_application_title", {"T\xC3\xAEtle"});
    EXPECT_EQ(PlatformWindow_GetTitle(), "T\xC3\xAEtle");
    CallBuiltIn("set_application_title", {3}); // other kinds do nothing
    EXPECT_EQ(PlatformWindow_GetTitle(), "T\xC3\xAEtle");
    // The title went to the platform window alone; the caption still holds the name stored at
    // registration.
    EXPECT_EQ(g_Window.caption, "Shown Name");
    PlatformWindow_Destroy();
    // With no window the answer keeps its pointer kind and is null, so a caller can treat both
    // cases alike.
    const HeldValue none = CallBuiltIn("window_handle");
    EXPECT_EQ(none.Kind(), VALUE_KIND_POINTER);
    EXPECT_EQ(none.ptr, nullptr);
}

TEST(ProgramPriority, LevelsBecomeNiceValues)
{
    // A nice value falls as priority rises, so level -3 gives 19 and level 3 gives -20. Levels 7
    // and -4 lie outside the range and give 0, the normal value.
    const int expected[][2] = {{-3, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, -5},
                               {2, -10}, {3, -20}, {7, 0},  {-4, 0}};
    for (const auto& [level, nice] : expected)
        EXPECT_EQ(ProgramPriority_NiceValue(level), nice) << level;
}

// Lowering is for good within a process, so it is tried in a child of its own.
TEST(ProgramPriority, LoweringTakesEffectAndAnyOtherLevelIsNormal)
{
    // The child asks for nice value 0 first, so that the results do not rest on what it inherited.
    // -1.4 rounds to level -1, which gives 5, and level -3 gives 19. The exit code carries both
    // results back to the parent.
    EXPECT_EXIT(
        {
            setpriority(PRIO_PROCESS, 0, 0);
            CallBuiltIn(F_SetProgramPriority, {-1.4});
            const bool lowered = getpriority(PRIO_PROCESS, 0) == 5;
            CallBuiltIn(F_SetProgramPriority, {-3});
            const bool idle = getpriority(PRIO_PROCESS, 0) == 19;
            _exit(lowered && idle ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // An unprivileged process above 0 cannot return to 0, so this is checked where the process
    // already stands at 0 and level 7 has to leave it there.
    if (getpriority(PRIO_PROCESS, 0) == 0)
    {
        CallBuiltIn(F_SetProgramPriority, {7});
        EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 0);
    }
}

} // namespace
