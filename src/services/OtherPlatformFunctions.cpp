// The built-ins of other platforms and other Windows editions: consoles,
// console services, notifications and the Windows 8 store features. Games
// written for several platforms call them; here each answers that it is not
// supported.

#include "services/OtherPlatformFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"

// Reports a missing feature by value alone: it reads neither the instances nor the arguments, logs
// nothing and raises no error, so a game may call it every frame at no cost to the log. Every row
// of the first table below uses it, as do three of the push rows. It stands outside the unnamed
// namespace, so tables in other source files can name it too.
void F_PlatformNotSupported(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The answer is the number -1 even for built-ins whose names suggest text, such as
    // xboxone_gamedisplayname_for_user. For a count, -1 stays distinct from a true 0: a script
    // loop from 0 while i < xboxone_get_user_count() runs no rounds, but a test for a count equal
    // to 0 does not match.
    result.SetReal(-1.0);
}

// The silent variant for built-ins where 0 is the fitting answer. It differs from
// F_Windows8NotSupported, which gives the same number, only in leaving no line in the log.
void F_PlatformAnswerZero(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // A real is set here, as in the other numeric stubs, so a script gets the same kind of value
    // whichever of them answers.
    result.SetReal(0.0);
}

// For built-ins whose callers expect text: the result is of string kind, so a script that joins it
// to other text or measures its length is not handed a number. The arguments are ignored, as in
// the numeric stubs.
void F_PlatformAnswerEmptyText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // SetString rather than SetReal decides the kind the script sees; swapping in a number would
    // change what type checks in the script report.
    result.SetString("");
}

// Leaves the result untouched, unlike its three neighbours, so the script sees whatever value the
// caller put there before the call. It suits built-ins called for their effect only; where a
// script reads the answer, one of the stubs that set a result is the better choice.
void F_PlatformNoAnswer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

namespace
{

// Shared by every row of the Windows 8 table. The handler is not told which built-in was called,
// so the log shows that some Windows 8 feature was used but not which one.
void F_Windows8NotSupported(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // Written on each call, with no check for an earlier one, so a game that calls such a built-in
    // every frame adds a line every frame. The text is itself the format string: a percent sign
    // added to it would be read as a conversion.
    g_RunnerLog->Output("Windows8 functionality not supported\n");
    // Here the answer is 0, not the -1 of the console built-ins. For a query such as
    // win8_device_touchscreen_available that reads as "no"; win8_settingscharm_get_xaml_property
    // also gets the number 0, not text.
    result.SetReal(0.0);
}

// Handles only the request to schedule a notification; the built-ins that look one up or cancel it
// use F_PlatformNotSupported instead. Nothing is stored from the arguments, which is what lets
// those others give a fixed answer.
void F_PushLocalNotification(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The log line is the only trace of the dropped notification, since the script gets no error.
    g_RunnerLog->Output("Push notification functionality not supported on this platform\n");
    // Scheduling answers 0 while looking up and cancelling answer -1, so a script cannot treat the
    // four push built-ins' results alike.
    result.SetReal(0.0);
}

// Names are matched to handlers row by row, so each spelling a game may use needs a row of its
// own: many features are listed under both xboxone_ and xboxlive_, while six, such as
// xboxone_suspend, have a uwp_ twin instead. All rows share one handler that ignores its
// arguments, so the numbers in a row never affect the answer. To support one of these for real,
// replace the handler in its row and leave the others.
const FunctionTableEntry kOtherPlatformFunctions[] = {
    {"ps4_share_screenshot_enable", F_PlatformNotSupported, 1, 1},
    {"ps4_share_video_enable", F_PlatformNotSupported, 1, 1},
    {"xboxone_get_user_count", F_PlatformNotSupported, 0, 1},
    {"xboxone_get_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_get_activating_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_user_is_active", F_PlatformNotSupported, 1, 1},
    {"xboxone_user_is_guest", F_PlatformNotSupported, 1, 1},
    {"xboxone_user_is_signed_in", F_PlatformNotSupported, 1, 1},
    {"xboxone_user_is_remote", F_PlatformNotSupported, 1, 1},
    {"xboxone_gamedisplayname_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_appdisplayname_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_user_id_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_agegroup_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_gamerscore_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_reputation_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_user_for_pad", F_PlatformNotSupported, 1, 1},
    {"xboxone_pad_count_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_pad_for_user", F_PlatformNotSupported, 2, 1},
    {"xboxone_sponsor_for_user", F_PlatformNotSupported, 2, 1},
    {"xboxone_show_account_picker", F_PlatformNotSupported, 2, 1},
    {"xboxone_sprite_add_from_gamerpicture", F_PlatformNotSupported, 4, 1},
    {"xboxone_show_profile_card_for_user", F_PlatformNotSupported, 2, 1},
    {"xboxone_set_savedata_user", F_PlatformNotSupported, 1, 1},
    {"xboxone_get_savedata_user", F_PlatformNotSupported, 0, 1},
    {"xboxone_get_file_error", F_PlatformNotSupported, 0, 1},
    {"xboxone_was_terminated", F_PlatformNotSupported, 0, 1},
    {"xboxone_is_suspending", F_PlatformNotSupported, 0, 1},
    {"xboxone_is_constrained", F_PlatformNotSupported, 0, 1},
    {"xboxone_suspend", F_PlatformNotSupported, 0, 1},
    {"xboxone_show_help", F_PlatformNotSupported, 1, 1},
    {"xboxone_check_privilege", F_PlatformNotSupported, 3, 1},
    {"xboxone_fire_event", F_PlatformNotSupported, -1, 1},
    {"xboxone_get_stats_for_user", F_PlatformNotSupported, -1, 1},
    {"xboxone_stats_setup", F_PlatformNotSupported, 2, 1},
    {"xboxone_set_rich_presence", F_PlatformNotSupported, 3, 1},
    {"xboxone_matchmaking_create", F_PlatformNotSupported, 4, 1},
    {"xboxone_matchmaking_find", F_PlatformNotSupported, 3, 1},
    {"xboxone_matchmaking_start", F_PlatformNotSupported, 1, 1},
    {"xboxone_matchmaking_stop", F_PlatformNotSupported, 1, 1},
    {"xboxone_matchmaking_session_get_users", F_PlatformNotSupported, 1, 1},
    {"xboxone_matchmaking_session_leave", F_PlatformNotSupported, 1, 1},
    {"xboxone_matchmaking_send_invites", F_PlatformNotSupported, 3, 1},
    {"xboxone_matchmaking_set_joinable_session", F_PlatformNotSupported, 2, 1},
    {"xboxone_matchmaking_join_invite", F_PlatformNotSupported, 4, 1},
    {"xboxone_chat_add_user_to_channel", F_PlatformNotSupported, 2, 1},
    {"xboxone_chat_remove_user_from_channel", F_PlatformNotSupported, 2, 1},
    {"xboxone_chat_set_muted", F_PlatformNotSupported, 1, 1},
    {"xboxone_set_service_configuration_id", F_PlatformNotSupported, 1, 1},
    {"xboxlive_get_user_count", F_PlatformNotSupported, 0, 1},
    {"xboxlive_get_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_get_activating_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_user_is_active", F_PlatformNotSupported, 1, 1},
    {"xboxlive_user_is_guest", F_PlatformNotSupported, 1, 1},
    {"xboxlive_user_is_signed_in", F_PlatformNotSupported, 1, 1},
    {"xboxlive_user_is_remote", F_PlatformNotSupported, 1, 1},
    {"xboxlive_gamedisplayname_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_appdisplayname_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_user_id_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_agegroup_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_gamerscore_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_reputation_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_user_for_pad", F_PlatformNotSupported, 1, 1},
    {"xboxlive_pad_count_for_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_pad_for_user", F_PlatformNotSupported, 2, 1},
    {"xboxlive_sponsor_for_user", F_PlatformNotSupported, 2, 1},
    {"xboxlive_show_account_picker", F_PlatformNotSupported, 2, 1},
    {"xboxlive_sprite_add_from_gamerpicture", F_PlatformNotSupported, 4, 1},
    {"xboxlive_show_profile_card_for_user", F_PlatformNotSupported, 2, 1},
    {"xboxlive_set_savedata_user", F_PlatformNotSupported, 1, 1},
    {"xboxlive_get_savedata_user", F_PlatformNotSupported, 0, 1},
    {"xboxlive_get_file_error", F_PlatformNotSupported, 0, 1},
    {"xboxlive_fire_event", F_PlatformNotSupported, -1, 1},
    {"xboxlive_get_stats_for_user", F_PlatformNotSupported, -1, 1},
    {"xboxlive_stats_setup", F_PlatformNotSupported, 2, 1},
    {"xboxlive_set_rich_presence", F_PlatformNotSupported, 3, 1},
    {"xboxlive_matchmaking_create", F_PlatformNotSupported, 4, 1},
    {"xboxlive_matchmaking_find", F_PlatformNotSupported, 3, 1},
    {"xboxlive_matchmaking_start", F_PlatformNotSupported, 1, 1},
    {"xboxlive_matchmaking_stop", F_PlatformNotSupported, 1, 1},
    {"xboxlive_matchmaking_session_get_users", F_PlatformNotSupported, 1, 1},
    {"xboxlive_matchmaking_session_leave", F_PlatformNotSupported, 1, 1},
    {"xboxlive_matchmaking_send_invites", F_PlatformNotSupported, 3, 1},
    {"xboxlive_matchmaking_set_joinable_session", F_PlatformNotSupported, 2, 1},
    {"xboxlive_matchmaking_join_invite", F_PlatformNotSupported, 4, 1},
    {"xboxlive_chat_add_user_to_channel", F_PlatformNotSupported, 2, 1},
    {"xboxlive_chat_remove_user_from_channel", F_PlatformNotSupported, 2, 1},
    {"xboxlive_chat_set_muted", F_PlatformNotSupported, 2, 1},
    {"xboxlive_set_service_configuration_id", F_PlatformNotSupported, 1, 1},
    {"xboxlive_generate_player_session_id", F_PlatformNotSupported, 0, 1},
    {"uwp_was_terminated", F_PlatformNotSupported, 0, 1},
    {"uwp_is_suspending", F_PlatformNotSupported, 0, 1},
    {"uwp_is_constrained", F_PlatformNotSupported, 0, 1},
    {"uwp_suspend", F_PlatformNotSupported, 0, 1},
    {"uwp_show_help", F_PlatformNotSupported, 1, 1},
    {"uwp_check_privilege", F_PlatformNotSupported, 3, 1},
    {"psn_get_leaderboard_score_range", F_PlatformNotSupported, 4, 1},
    {"psn_default_user_name", F_PlatformNotSupported, 0, 1},
    {"psn_name_for_pad", F_PlatformNotSupported, 1, 1},
    {"psn_unlock_trophy", F_PlatformNotSupported, 2, 1},
    {"psn_init_np_libs", F_PlatformNotSupported, 3, 1},
    {"psn_exit_np_libs", F_PlatformNotSupported, 0, 1},
    {"psn_get_leaderboard_score", F_PlatformNotSupported, 2, 1},
    {"psn_post_leaderboard_score", F_PlatformNotSupported, 3, 1},
    {"psn_check_np_availability", F_PlatformNotSupported, 2, 1},
    {"psn_tick_error_dialog", F_PlatformNotSupported, 0, 1},
    {"psn_get_friends_scores", F_PlatformNotSupported, 4, 1},
    {"psn_name_for_user", F_PlatformNotSupported, 1, 1},
    {"psn_default_user", F_PlatformNotSupported, 0, 1},
    {"psn_user_for_pad", F_PlatformNotSupported, 1, 1},
    {"psn_set_content_restriction", F_PlatformNotSupported, 1, 1},
    {"psn_load_modules", F_PlatformNotSupported, 0, 1},
    {"psn_content_restriction_add", F_PlatformNotSupported, 2, 1},
    {"psn_net_check", F_PlatformNotSupported, 1, 1},
    {"psn_setup_trophies", F_PlatformNotSupported, 0, 1},
    {"psn_tick", F_PlatformNotSupported, 0, 1},
    {"psn_init_trophy", F_PlatformNotSupported, 1, 1},
    {"psn_np_status", F_PlatformNotSupported, 1, 1},
    {"matchmaking_reset_create_params", F_PlatformNotSupported, 0, 1},
    {"matchmaking_add_create_param", F_PlatformNotSupported, 2, 1},
    {"matchmaking_session_create", F_PlatformNotSupported, 2, 1},
    {"matchmaking_session_get_users", F_PlatformNotSupported, 1, 1},
    {"matchmaking_session_get_owner", F_PlatformNotSupported, 1, 1},
    {"matchmaking_session_set_closed", F_PlatformNotSupported, 1, 1},
    {"matchmaking_session_set_open", F_PlatformNotSupported, 1, 1},
    {"matchmaking_reset_find_params", F_PlatformNotSupported, 0, 1},
    {"matchmaking_add_find_param", F_PlatformNotSupported, 3, 1},
    {"matchmaking_session_find", F_PlatformNotSupported, 0, 1},
    {"matchmaking_session_join", F_PlatformNotSupported, 1, 1},
    {"matchmaking_session_leave", F_PlatformNotSupported, 1, 1},
    {"matchmaking_session_update", F_PlatformNotSupported, 1, 1},
    {"matchmaking_start", F_PlatformNotSupported, 2, 1},
    {"matchmaking_stop", F_PlatformNotSupported, 0, 1},
    {"matchmaking_send_invites", F_PlatformNotSupported, 3, 1},
    {"matchmaking_tick_invites", F_PlatformNotSupported, 0, 1},
    {"matchmaking_join_invite", F_PlatformNotSupported, 1, 1},
};

// Kept apart from the console table because these calls are logged and answer 0 instead of -1, and
// because the table is registered by its own function. The last number is 0 in every row here and
// 1 in every row of the console table, so a row moved between the two needs more than a new
// handler.
const FunctionTableEntry kWindows8Functions[] = {
    {"win8_livetile_tile_notification", F_Windows8NotSupported, 4, 0},
    {"win8_livetile_tile_clear", F_Windows8NotSupported, 0, 0},
    {"win8_livetile_badge_notification", F_Windows8NotSupported, 1, 0},
    {"win8_livetile_badge_clear", F_Windows8NotSupported, 0, 0},
    {"win8_livetile_queue_enable", F_Windows8NotSupported, 1, 0},
    {"win8_appbar_enable", F_Windows8NotSupported, 1, 0},
    {"win8_appbar_add_element", F_Windows8NotSupported, 6, 0},
    {"win8_appbar_remove_element", F_Windows8NotSupported, 1, 0},
    {"win8_share_image", F_Windows8NotSupported, 3, 0},
    {"win8_share_screenshot", F_Windows8NotSupported, 2, 0},
    {"win8_share_file", F_Windows8NotSupported, 3, 0},
    {"win8_share_url", F_Windows8NotSupported, 3, 0},
    {"win8_share_text", F_Windows8NotSupported, 3, 0},
    {"win8_settingscharm_add_entry", F_Windows8NotSupported, 2, 0},
    {"win8_settingscharm_add_html_entry", F_Windows8NotSupported, 3, 0},
    {"win8_settingscharm_add_xaml_entry", F_Windows8NotSupported, 4, 0},
    {"win8_settingscharm_set_xaml_property", F_Windows8NotSupported, 4, 0},
    {"win8_settingscharm_get_xaml_property", F_Windows8NotSupported, 3, 0},
    {"win8_settingscharm_remove_entry", F_Windows8NotSupported, 1, 0},
    {"win8_search_enable", F_Windows8NotSupported, 1, 0},
    {"win8_search_disable", F_Windows8NotSupported, 0, 0},
    {"win8_search_add_suggestions", F_Windows8NotSupported, 1, 0},
    {"win8_device_touchscreen_available", F_Windows8NotSupported, 0, 0},
    {"win8_secondarytile_pin", F_Windows8NotSupported, 8, 0},
    {"win8_secondarytile_delete", F_Windows8NotSupported, 1, 0},
    {"win8_secondarytile_badge_notification", F_Windows8NotSupported, 2, 0},
    {"win8_livetile_notification_begin", F_Windows8NotSupported, 1, 0},
    {"win8_livetile_notification_secondary_begin", F_Windows8NotSupported, 2, 0},
    {"win8_livetile_notification_expiry", F_Windows8NotSupported, 1, 0},
    {"win8_livetile_notification_tag", F_Windows8NotSupported, 1, 0},
    {"win8_livetile_notification_text_add", F_Windows8NotSupported, 1, 0},
    {"win8_livetile_notification_image_add", F_Windows8NotSupported, 1, 0},
    {"win8_livetile_notification_end", F_Windows8NotSupported, 0, 0},
};

// No notification was ever scheduled, so there is none to find or cancel.
const FunctionTableEntry kPushFunctions[] = {
    {"push_local_notification", F_PushLocalNotification, 4, 0},
    {"push_get_first_local_notification", F_PlatformNotSupported, 1, 0},
    {"push_get_next_local_notification", F_PlatformNotSupported, 1, 0},
    {"push_cancel_local_notification", F_PlatformNotSupported, 1, 0},
};

} // namespace

// Makes the console and matchmaking names known to scripts. The three registration functions here
// share no state and no name appears in two of their tables, so none of them depends on another
// having run first.
void InitFunctions_OtherPlatforms()
{
    // The array is passed without a separate row count, so adding or removing a row needs no
    // change here. It has static storage and outlives the call.
    Function_AddTable(kOtherPlatformFunctions);
}

// Registers only the win8_ names; the uwp_ names belong to the console table and come with
// InitFunctions_OtherPlatforms.
void InitFunctions_Windows8()
{
    // Registration itself logs nothing; the "not supported" message appears only once a script
    // calls one of these built-ins.
    Function_AddTable(kWindows8Functions);
}

// The only one of the three registration functions that writes to the log, so g_RunnerLog must be
// set up before it runs. The others need the log only later, if at all, when a handler is called.
void InitPushFunctions()
{
    // Logged before the table is added, so the line shows that registration was reached, not that
    // it finished. Unlike the messages of the two logging handlers, it carries no line break of
    // its own.
    g_RunnerLog->Output("InitPushFunctions...");
    // Adds all four push names together, so a script that schedules a notification and then looks
    // for it finds both built-ins present and simply gets the fixed answers.
    Function_AddTable(kPushFunctions);
}
