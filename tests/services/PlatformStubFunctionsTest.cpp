// The families of the platform block whose services this platform lacks, and
// the achievement built-ins: what each answers, what it reports and what it
// logs, called through the function table as compiled code calls them.
#include "services/PlatformStubFunctions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Console.h"
#include "data/AsyncEvents.h"
#include "services/AchievementCache.h"
#include "services/AchievementFunctions.h"
#include "services/OtherPlatformFunctions.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/ErrorCatchingTest.h"

namespace
{

// Built-ins are driven by name from one large table: the loop looks a name up, runs its routine on
// a preset result, then compares the answer, the error text and the runner log with the row. The
// fixture rebuilds the function table from the listed registrars before a test and empties it
// afterwards, so a name that none of them registers stops the test at the lookup. Cloud saves have
// a test of their own, because their answer depends on the current request counter instead of
// being a constant.
class PlatformStubFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        // The table test ends by expecting an empty cache, so entries left by an earlier test
        // would make it fail.
        AchievementCache_Reset();
        // Starting from an empty table means that a name found later was registered by the list
        // below.
        Function_Free();
        for (auto registrar :
             {InitFunctions_PlatformAchievements, InitFunctions_CloudSaves, InitFunctions_Advertising,
              InitFunctions_PicturePicker, InitFunctions_GamesServiceMapping, InitFunctions_SocialNetwork,
              InitFunctions_PowerAndAnalytics, InitFunctions_PhoneTiles, InitFunctions_CloudSaveService,
              InitFunctions_Haptics, InitFunctions_OtherPlatforms, InitFunctions_Windows8, InitPushFunctions})
            registrar();
    }
    void TearDown() override
    {
        Function_Free();
        ErrorCatchingTest::TearDown();
    }
};

// A result the call should leave alone starts as this.
constexpr double kUntouched = 77.0;

// A row states everything the call may do. A null report or log means that nothing may be reported
// or logged, not that the check is skipped, and an empty real sends the comparison to the text
// answer.
struct Case
{
    const char* name;
    std::vector<HeldValue> args;
    std::optional<double> real; // none: a text answer, or kUntouched
    const char* text;           // the text answer, when not a real
    const char* report;         // the runtime error raised, if any
    const char* log;            // what the runner log receives, if anything
};

TEST_F(PlatformStubFunctionsTest, EveryFamilyAnswersAsItsServiceIsAbsent)
{
    // Several functions appear more than once, to pin the order between checking and answering:
    // the absent service still refuses a wrong argument count or type, as when "achievement_post"
    // gets "50" as text in place of a number. Rows with kUntouched are for routines that return
    // without writing a result, even when they report an error. In the phone tile and push rows
    // the refusal goes to the log instead, and the answer stays 0.
    const Case cases[] = {
        // achievements
        {"achievement_login", {}, 0.0, nullptr, nullptr, nullptr},
        {"achievement_login", {1}, 0.0, nullptr, "Illegal argument count", nullptr},
        {"achievement_available", {}, 0.0, nullptr, nullptr, nullptr},
        {"achievement_post", {"win", 50}, 0.0, nullptr, nullptr, nullptr},
        {"achievement_post", {"win", "50"}, 0.0, nullptr, "Illegal argument type", nullptr},
        {"achievement_post_score", {"board"}, 0.0, nullptr, "Illegal argument count", nullptr},
        {"achievement_event", {"e"}, 0.0, nullptr, nullptr, "Calling F_Vesk_AchievementEvent\n"},
        {"achievement_show", {1, "board"}, 0.0, nullptr, nullptr, nullptr},
        {"achievement_show_leaderboards", {}, 0.0, nullptr, nullptr, nullptr},
        // advertising
        {"Vesk_EnableAds", {1, 2, 3, 4, 5}, 0.0, nullptr, nullptr, nullptr},
        {"Vesk_EnableAds", {1, 2, 3, 4}, 0.0, nullptr, "Illegal argument count", nullptr},
        {"Vesk_EnableAds", {1, 2, "3", 4, 5}, 0.0, nullptr, "Illegal argument type", nullptr},
        {"Vesk_DisableAds", {}, kUntouched, nullptr, nullptr, nullptr},
        {"ads_disable", {5}, kUntouched, nullptr, "Illegal advertising slot number", nullptr},
        {"ads_move", {0, 0, -1}, kUntouched, nullptr, "Illegal advertising slot number", nullptr},
        {"ads_get_display_width", {4}, 0.0, nullptr, nullptr, nullptr},
        {"ads_enable", {0, 0, 0}, kUntouched, nullptr, nullptr, nullptr},
        {"clickable_exists", {1}, 0.0, nullptr, nullptr, nullptr},
        // picture picker, games-service mapping, social network
        {"device_ios_get_image", {}, -1.0, nullptr, nullptr, nullptr},
        {"openfeint_accept_challenge", {}, std::nullopt, "", nullptr, nullptr},
        {"achievement_login_status", {}, 0.0, nullptr, nullptr, nullptr},
        {"achievement_map_leaderboard", {"a", "b"}, kUntouched, nullptr, nullptr, nullptr},
        {"facebook_status", {}, std::nullopt, "IDLE", nullptr, nullptr},
        {"facebook_user_id", {}, std::nullopt, "", nullptr, nullptr},
        {"facebook_request_read_permissions", {"email"}, kUntouched, nullptr, nullptr, nullptr},
        {"facebook_login", {"a", 0}, 0.0, nullptr, nullptr, nullptr},
        // power and analytics
        {"os_powersave_enable", {1}, 0.0, nullptr, nullptr, nullptr},
        {"analytics_event_ext",
         {"e", 1, "k"},
         kUntouched,
         nullptr,
         "malformed analytics parameter must be string, number pair",
         nullptr},
        {"analytics_event_ext", {"e", "k", 1, 2}, kUntouched, nullptr, nullptr, nullptr},
        // phone tiles
        {"winphone_tile_count",
         {"x"},
         0.0,
         nullptr,
         nullptr,
         "incorrect arguments to winphone_tile_count( count )\n"},
        {"winphone_tile_background_colour",
         {"x"},
         0.0,
         nullptr,
         nullptr,
         "incorrect arguments to winphone_tile_background_color( color )\n"},
        {"winphone_tile_title",
         {"t"},
         0.0,
         nullptr,
         nullptr,
         "Windows Phone functionality not supported on this platform\n"},
        {"winphone_tile_wide_content",
         {1, 2},
         0.0,
         nullptr,
         nullptr,
         "Windows Phone functionality not supported on this platform\n"},
        {"winphone_tile_cycle_images",
         {1},
         0.0,
         nullptr,
         "Illegal argument count",
         "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n"},
        // cloud-save service, haptics, other platforms
        {"tombwrightIsLoaded", {}, std::nullopt, "", nullptr, nullptr},
        {"immersion_stop", {}, kUntouched, nullptr, nullptr, nullptr},
        {"xboxone_get_user_count", {}, -1.0, nullptr, nullptr, nullptr},
        {"psn_tick", {"anything", 3}, -1.0, nullptr, nullptr, nullptr},
        {"uwp_check_privilege", {1, 2, 3}, -1.0, nullptr, nullptr, nullptr},
        {"win8_share_url", {"a", "b", "c"}, 0.0, nullptr, nullptr, "Windows8 functionality not supported\n"},
        {"push_local_notification",
         {1, 2, 3, 4},
         0.0,
         nullptr,
         nullptr,
         "Push notification functionality not supported on this platform\n"},
        {"push_get_first_local_notification", {0}, -1.0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so the log of one row cannot leak into the comparison of the
        // next.
        ConsoleCapture log(g_RunnerLog);
        // The preset value makes "wrote nothing" visible: a routine that sets 0 gives 0, while one
        // that leaves its result alone still shows 77.
        HeldValue result(kUntouched);
        int index = -1;
        // Fatal on purpose, since the index would stay -1 and the fetch below would have no valid
        // record to read.
        ASSERT_TRUE(Function_Find(c.name, &index));
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int count = 0, flag = 0;
        Function_GetByIndex(index, &record, &routine, &count, &flag);
        // The routine is run directly on the local result, because the test needs to choose what
        // that result holds before the call.
        RunBuiltIn(routine, c.args, result);
        // Dereferencing is valid in this branch alone; a row without a real has to supply a text,
        // even if it is an empty one.
        if (c.real)
            EXPECT_EQ(*c.real, result.Real());
        else
            EXPECT_EQ(c.text, result.Text());
        // Rows that expect an error are followed by rows that expect none, so the error text must
        // not linger from one call to the next.
        if (c.report != nullptr)
            EXPECT_TRUE(Reported(c.report));
        else
            EXPECT_STREQ("", Error_LastText());
        // The whole log is compared, so one extra line fails the row just as a missing one does.
        EXPECT_EQ(c.log != nullptr ? c.log : "", log.text);
    }
    // Posting, scoring and the event call ran above with valid arguments, and none of them may
    // have left an entry behind.
    EXPECT_TRUE(g_AchievementCache.entries.empty());
}

// The cloud saves answer the id the next request would take and make none.
TEST_F(PlatformStubFunctionsTest, CloudSavesAnswerTheNextRequestId)
{
    // Reading the next id does not use it up. If it did, or if a save made a request, the three
    // comparisons with this value would drift apart.
    const double next = Async_NextId();
    EXPECT_EQ(next, CallBuiltIn("cloud_string_save", {"data", "slot one"}).Real());
    EXPECT_EQ(next, CallBuiltIn("cloud_synchronise").Real());
    EXPECT_EQ(next, Async_NextId());
    // Arguments of the wrong type answer 0 instead of the next id, so a bad call differs from an
    // accepted one by both its answer and its report.
    EXPECT_EQ(0.0, CallBuiltIn("cloud_string_save", {1, 2}).Real());
    EXPECT_TRUE(Reported("Illegal argument type"));
    // The capture starts this late because only the missing file's message is of interest.
    ConsoleCapture log(g_RunnerLog);
    EXPECT_EQ(0.0, CallBuiltIn("cloud_file_save", {"absent.sav", "d"}).Real());
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(log.lines.empty());
    // Only the last line is pinned; others may come before it.
    EXPECT_EQ("ERROR!!! :: Failed to open file: absent.sav\n", log.lines.back());
}

} // namespace
