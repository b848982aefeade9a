// The steam_* built-ins with no client: a game whose application id is 0
// starts silently and every built-in gives its answer for an absent client.
#include <gtest/gtest.h>

#include "core/BuiltInFunction.h"
#include "core/GameHeader.h"
#include "services/SteamBinding.h"
#include "services/SteamFunctions.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"

namespace
{

// Names the result a row of the table below expects. The switch at the end of the test turns it
// into checks on a result slot that held 5.0 before the call, so an answer that was written can be
// told from one that was not.
enum class Absent
{
    MinusOne,
    Zero,
    EmptyText,
    // Tested by kind as well as by value: a plain real -1.0 would not pass, because the kind has
    // to be VALUE_KIND_INT64 and v64 has to hold -1.
    IdMinusOne, // int64
    // The built-in must not write its result at all, so the 5.0 put in the slot beforehand has to
    // survive the call.
    Untouched,
};

// One row per registered built-in. A row has no index of its own: its position in the table is the
// registration index it is compared with.
struct AbsentCase
{
    const char* name;
    int argumentCount;
    Absent answer;
};

// The order is part of the test. Row n is checked against the function registered at index n, so a
// built-in added to the registration needs its row at the same place here. A row put elsewhere
// makes the name checks fail from that point on, and a forgotten row already fails the size check
// before the loop.
const AbsentCase kAbsentCases[] = {
    {"steam_activate_overlay", 1, Absent::MinusOne},
    {"steam_is_overlay_enabled", 0, Absent::MinusOne},
    {"steam_is_overlay_activated", 0, Absent::MinusOne},
    {"steam_get_persona_name", 0, Absent::EmptyText},
    {"steam_initialised", 0, Absent::Zero},
    {"steam_is_cloud_enabled_for_app", 0, Absent::MinusOne},
    {"steam_is_cloud_enabled_for_account", 0, Absent::MinusOne},
    {"steam_file_persisted", 1, Absent::MinusOne},
    {"steam_get_quota_total", 0, Absent::MinusOne},
    {"steam_get_quota_free", 0, Absent::MinusOne},
    {"steam_file_write", 3, Absent::MinusOne},
    {"steam_file_write_file", 2, Absent::MinusOne},
    {"steam_file_read", 1, Absent::EmptyText},
    {"steam_file_delete", 1, Absent::MinusOne},
    {"steam_file_exists", 1, Absent::MinusOne},
    {"steam_file_size", 1, Absent::MinusOne},
    {"steam_file_share", 1, Absent::MinusOne},
    {"steam_publish_workshop_file", 4, Absent::MinusOne},
    {"steam_is_screenshot_requested", 0, Absent::MinusOne},
    {"steam_send_screenshot", 3, Absent::MinusOne},
    {"steam_is_user_logged_on", 0, Absent::MinusOne},
    {"steam_get_user_steam_id", 0, Absent::IdMinusOne},
    {"steam_current_game_language", 1, Absent::EmptyText},
    {"steam_available_languages", 1, Absent::EmptyText},
    {"steam_activate_overlay_browser", 1, Absent::Zero},
    {"steam_activate_overlay_user", 2, Absent::Zero},
    {"steam_activate_overlay_store", 1, Absent::Zero},
    {"steam_get_user_persona_name", 1, Absent::Zero},
    {"steam_set_achievement", 1, Absent::MinusOne},
    {"steam_get_achievement", 1, Absent::MinusOne},
    {"steam_clear_achievement", 1, Absent::MinusOne},
    {"steam_set_stat_int", 2, Absent::MinusOne},
    {"steam_set_stat_float", 2, Absent::MinusOne},
    {"steam_set_stat_avg_rate", 3, Absent::MinusOne},
    {"steam_get_stat_int", 1, Absent::MinusOne},
    {"steam_get_stat_float", 1, Absent::MinusOne},
    {"steam_get_stat_avg_rate", 1, Absent::MinusOne},
    {"steam_reset_all_stats", 0, Absent::Untouched},
    {"steam_reset_all_stats_achievements", 0, Absent::Untouched},
    {"steam_stats_ready", 0, Absent::MinusOne},
    {"steam_create_leaderboard", 3, Absent::MinusOne},
    {"steam_upload_score", 2, Absent::MinusOne},
    {"steam_download_scores_around_user", 3, Absent::MinusOne},
    {"steam_download_scores", 3, Absent::MinusOne},
    {"steam_download_friends_scores", 1, Absent::MinusOne},
    {"steam_upload_score_buffer", 3, Absent::MinusOne},
    {"steam_get_app_id", 0, Absent::MinusOne},
    {"steam_get_user_account_id", 0, Absent::MinusOne},
    {"steam_ugc_download", 2, Absent::MinusOne},
    {"steam_ugc_create_item", 2, Absent::MinusOne},
    {"steam_ugc_start_item_update", 2, Absent::Untouched},
    {"steam_ugc_set_item_title", 2, Absent::MinusOne},
    {"steam_ugc_set_item_description", 2, Absent::MinusOne},
    {"steam_ugc_set_item_visibility", 2, Absent::MinusOne},
    {"steam_ugc_set_item_tags", 2, Absent::MinusOne},
    {"steam_ugc_set_item_content", 2, Absent::MinusOne},
    {"steam_ugc_set_item_preview", 2, Absent::MinusOne},
    {"steam_ugc_submit_item_update", 2, Absent::MinusOne},
    {"steam_ugc_get_item_update_progress", 2, Absent::MinusOne},
    {"steam_ugc_subscribe_item", 1, Absent::MinusOne},
    {"steam_ugc_unsubscribe_item", 1, Absent::MinusOne},
    {"steam_ugc_num_subscribed_items", 0, Absent::MinusOne},
    {"steam_ugc_get_subscribed_items", 1, Absent::MinusOne},
    {"steam_ugc_get_item_install_info", 2, Absent::MinusOne},
    {"steam_ugc_get_item_update_info", 2, Absent::MinusOne},
    {"steam_ugc_request_item_details", 2, Absent::MinusOne},
    {"steam_ugc_create_query_user", 4, Absent::IdMinusOne},
    {"steam_ugc_create_query_user_ex", 7, Absent::IdMinusOne},
    {"steam_ugc_create_query_all", 3, Absent::IdMinusOne},
    {"steam_ugc_create_query_all_ex", 5, Absent::IdMinusOne},
    {"steam_ugc_query_set_cloud_filename_filter", 2, Absent::MinusOne},
    {"steam_ugc_query_set_match_any_tag", 2, Absent::MinusOne},
    {"steam_ugc_query_set_search_text", 2, Absent::MinusOne},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, Absent::MinusOne},
    {"steam_ugc_query_add_required_tag", 2, Absent::MinusOne},
    {"steam_ugc_query_add_excluded_tag", 2, Absent::MinusOne},
    {"steam_ugc_query_set_return_long_description", 2, Absent::MinusOne},
    {"steam_ugc_query_set_return_total_only", 2, Absent::MinusOne},
    {"steam_ugc_query_set_allow_cached_response", 2, Absent::MinusOne},
    {"steam_ugc_send_query", 1, Absent::MinusOne},
};

} // namespace

// Registers the Steam built-ins into an empty function table, then looks each one up by index,
// compares name, argument count and flag with its row, and runs it to see its answer.
TEST(SteamFunctionsTest, WithAppIdZeroEveryBuiltInGivesItsAbsentAnswerInRegistrationOrder)
{
    // The function table is shared by the whole process. It has to be empty here, or the count and
    // the indices would include functions registered by something else.
    Function_Free();
    // Replaces whatever binding state an earlier test left behind, so the answers depend on the id
    // set next and not on the order in which tests run.
    g_Steam = SteamBindingContext{};
    // Has to be set before InitFunctions_Steam runs, as the silent start being tested depends on
    // it.
    g_GameHeader.steamAppId = 0;
    // Installed ahead of the registration so that a line printed while starting lands in log.lines
    // and fails the check for silence.
    ConsoleCapture log(g_RunnerLog);
    InitFunctions_Steam();
    EXPECT_TRUE(log.lines.empty());
    // This stops the test rather than just noting a failure: the loop runs up to Function_Count()
    // and uses the same index on kAbsentCases, so a larger count would read past the end of the
    // table.
    ASSERT_EQ(Function_Count(), static_cast<int>(std::size(kAbsentCases)));

    for (int index = 0; index < Function_Count(); ++index)
    {
        const AbsentCase& c = kAbsentCases[index];
        SCOPED_TRACE(c.name);
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 0;
        // Starts at -1 so that the later check for 0 proves that the lookup wrote it.
        int flag = -1;
        Function_GetByIndex(index, &record, &routine, &argumentCount, &flag);
        EXPECT_STREQ(record->name, c.name);
        EXPECT_EQ(argumentCount, c.argumentCount);
        EXPECT_EQ(flag, 0);

        // Numbers stand in for every argument: nothing may be read.
        const std::vector<HeldValue> args(static_cast<size_t>(c.argumentCount), HeldValue(1.0));
        // 5.0 differs from the other expected answers (-1, 0, empty text, int64 -1), so a built-in
        // that forgets to write its result fails its row, and one marked Untouched fails if it
        // writes one of them.
        HeldValue result(5.0);
        RunBuiltIn(routine, args, result);
        switch (c.answer)
        {
        case Absent::MinusOne:
            EXPECT_EQ(result.Real(), -1.0);
            break;
        case Absent::Zero:
            EXPECT_EQ(result.Real(), 0.0);
            break;
        case Absent::EmptyText:
            EXPECT_EQ(result.Text(), "");
            break;
        case Absent::IdMinusOne:
            EXPECT_EQ(result.Kind(), VALUE_KIND_INT64);
            EXPECT_EQ(result.v64, -1);
            break;
        case Absent::Untouched:
            EXPECT_EQ(result.Real(), 5.0);
            break;
        }
    }
    // Leaves the shared table empty again for the tests that follow in the same process.
    Function_Free();
}
