/*
 * Gives scripts the built-ins of absent services, so that calls to them still resolve and get a
 * predictable answer. Each family is a table of names and routines that its InitFunctions routine
 * registers. Rows with nothing to check share the fixed answers from OtherPlatformFunctions, while
 * the others have a routine here that checks arguments, reports or logs a mistake and then gives
 * its answer. The families share no state; the cloud saves alone draw request ids from the async
 * events.
 */
#include "services/PlatformStubFunctions.h"

#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"
#include "services/OtherPlatformFunctions.h"

namespace
{

bool IsText(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_STRING;
}

bool IsNumber(const ScriptValue& value)
{
    return value.Kind() == VALUE_KIND_REAL;
}

// ---- cloud saves ----

// Whether a cloud_*_save call has its two arguments, one of them a text.
bool CloudSaveArguments(int argc, const ScriptValue* args)
{
    // The count is tested before the types, so the reads of args[0] and args[1] below stay within
    // the arguments given.
    if (argc != 2)
    {
        Error_Report("Illegal argument count", false);
        return false;
    }
    // One text in either place is enough: ("a", 5) and (5, "a") pass, (3, 5) is refused.
    if (!IsText(args[0]) && !IsText(args[1]))
    {
        Error_Report("Illegal argument type", false);
        return false;
    }
    return true;
}

// The data would go to the platform's cloud service with a completion that
// posts the "Cloud" event; there is no service here, so no event follows.
// The answer is the id the request would have had.
void F_CloudStringSave(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The 0 is set before the checks, so a refused call answers 0 instead of keeping an earlier
    // value in the result.
    result.SetReal(0.0);
    if (!CloudSaveArguments(argc, args)) return;
    result.SetReal(Async_NextId());
}

// Goes through the motions of a file save: it finds the file and reads it whole, and the read
// serves only to decide between an id and the failure answer 0. The contents are dropped.
void F_CloudFileSave(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (!CloudSaveArguments(argc, args)) return;
    const char* name = ZXGS(args, 0);
    // A null name becomes the empty text, so the lookups and the %s in the log have a real string
    // to work on.
    if (name == nullptr) name = "";
    // The save area is asked before the bundle, so a saved file hides a bundled one of the same
    // name. The outcome is kept, because the reader and the path in the error message must refer
    // to the same place.
    const bool saved = LoadSave_SaveFileExists(name);
    if (!saved && !LoadSave_BundleFileExists(name))
    {
        g_RunnerLog->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    uint32_t size = 0;
    uint8_t* data = saved ? LoadSave_ReadSaveFile(name, &size) : LoadSave_ReadBundleFile(name, &size);
    // The file can exist and still fail to load. This message gives the path in the area that was
    // tried, where the one above has just the name the script passed.
    if (data == nullptr)
    {
        const std::string path = saved ? SaveFileName(name) : BundleFileName(name);
        g_RunnerLog->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    // The reader hands over a buffer that this routine has to free; without this each successful
    // call would leak the file's size.
    MemoryManager::Free(data);
    result.SetReal(Async_NextId());
}

// Takes an id without looking at any argument, so unlike the two saves it has no failure answer.
void F_CloudSynchronise(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Async_NextId());
}

// A row gives the script name, its routine and the number of arguments; -1, used in later tables,
// goes with routines that accept a varying number and check it themselves.
const FunctionTableEntry kCloudSaveFunctions[] = {
    {"cloud_file_save", F_CloudFileSave, 2, 1},
    {"cloud_string_save", F_CloudStringSave, 2, 1},
    {"cloud_synchronise", F_CloudSynchronise, 0, 1},
};

// ---- advertising and rating ----

constexpr int kAdvertisingSlots = 5;

// A slot number of the argument at `n` (0 when the call gives fewer).
bool AdvertisingSlotValid(int argc, const ScriptValue* args, int n)
{
    // The count is tested before the argument is read. Vesk_DisableAds is registered with no
    // arguments, so a call without any checks slot 0, which is valid.
    const int slot = n < argc ? ZXGI32(args, n) : 0;
    // Valid slots are 0 to 4; -1 and 5 are both reported.
    if (slot >= 0 && slot < kAdvertisingSlots) return true;
    Error_Report("Illegal advertising slot number", false);
    return false;
}

// The slot check is the whole effect: its verdict is dropped and the result stays as the caller
// set it.
void F_AdsSlotOnly(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    AdvertisingSlotValid(argc, args, 0);
}

void F_AdsMove(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The slot is the third argument here, hence index 2.
    AdvertisingSlotValid(argc, args, 2);
}

void F_AdsDisplaySize(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The size is 0 for a valid slot and a bad one alike; a bad one is reported as well.
    result.SetReal(0.0);
    AdvertisingSlotValid(argc, args, 0);
}

// Needs exactly five arguments, all real numbers. Their values are not examined, so a slot number
// out of range is not reported here, unlike in the other slot routines.
void F_EnableAds(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (argc != 5)
    {
        Error_Report("Illegal argument count", false);
        return;
    }
    for (int n = 0; n < argc; ++n)
    {
        if (!IsNumber(args[n]))
        {
            Error_Report("Illegal argument type", false);
            // Stops at the first argument of the wrong kind, so a call with several bad ones gives
            // a single report.
            return;
        }
    }
}

// No advertising or store service: the rows answer 0 or leave the result alone.
const FunctionTableEntry kAdvertisingFunctions[] = {
    {"Vesk_EnableAds", F_EnableAds, 5, 0},
    {"Vesk_DisableAds", F_AdsSlotOnly, 0, 0},
    {"Vesk_LeaveRating", F_PlatformNoAnswer, 4, 0},
    {"ads_enable", F_PlatformNoAnswer, 3, 0},
    {"ads_disable", F_AdsSlotOnly, 1, 0},
    {"ads_event", F_PlatformNoAnswer, 1, 0},
    {"ads_event_preload", F_PlatformNoAnswer, 1, 0},
    {"ads_get_display_width", F_AdsDisplaySize, 1, 0},
    {"ads_get_display_height", F_AdsDisplaySize, 1, 0},
    {"ads_move", F_AdsMove, 3, 0},
    {"ads_interstitial_available", F_PlatformAnswerZero, 0, 0},
    {"ads_interstitial_display", F_PlatformAnswerZero, 0, 0},
    {"ads_engagement_available", F_PlatformAnswerZero, 1, 0},
    {"ads_engagement_launch", F_PlatformNoAnswer, 1, 0},
    {"ads_engagement_active", F_PlatformAnswerZero, 1, 0},
    {"ads_setup", F_PlatformNoAnswer, 2, 0},
    {"ads_set_reward_callback", F_PlatformNoAnswer, 1, 0},
    {"playhaven_add_notification_badge", F_PlatformAnswerZero, 5, 0},
    {"playhaven_hide_notification_badge", F_PlatformAnswerZero, 0, 0},
    {"playhaven_update_notification_badge", F_PlatformAnswerZero, 0, 0},
    {"playhaven_position_notification_badge", F_PlatformAnswerZero, 4, 0},
    {"pocketchange_display_reward", F_PlatformNoAnswer, 0, 0},
    {"pocketchange_display_shop", F_PlatformNoAnswer, 0, 0},
    {"clickable_add", F_PlatformAnswerZero, 6, 0},
    {"clickable_add_ext", F_PlatformAnswerZero, 8, 0},
    {"clickable_change", F_PlatformAnswerZero, 4, 0},
    {"clickable_change_ext", F_PlatformAnswerZero, 5, 0},
    {"clickable_delete", F_PlatformAnswerZero, 1, 0},
    {"clickable_exists", F_PlatformAnswerZero, 1, 0},
    {"clickable_set_style", F_PlatformAnswerZero, 2, 0},
    {"shop_leave_rating", F_PlatformNoAnswer, 4, 0},
};

// ---- picture picker ----

// No picture picker: no picture was chosen.
const FunctionTableEntry kPicturePickerFunctions[] = {
    {"Vesk_SelectPicture", F_PlatformNotSupported, 0, 0},
    {"Vesk_GetPictureSprite", F_PlatformNotSupported, 0, 0},
    {"device_ios_get_imagename", F_PlatformNotSupported, 0, 0},
    {"device_ios_get_image", F_PlatformNotSupported, 0, 0},
};

// ---- games-service mapping ----

// No games service to map achievements or leaderboards onto.
const FunctionTableEntry kGamesServiceMappingFunctions[] = {
    {"Vesk_OF_StartDashboard", F_PlatformNoAnswer, 0, 0},
    {"Vesk_OF_AddAchievement", F_PlatformNoAnswer, 2, 0},
    {"Vesk_OF_AddLeaderboard", F_PlatformNoAnswer, 3, 0},
    {"Vesk_OF_SendChallenge", F_PlatformNoAnswer, 3, 0},
    {"Vesk_OF_SendInvite", F_PlatformNoAnswer, 1, 0},
    {"Vesk_OF_SendSocial", F_PlatformNoAnswer, 3, 0},
    {"Vesk_OF_SetURL", F_PlatformNoAnswer, 1, 0},
    {"Vesk_OF_AcceptChallenge", F_PlatformAnswerEmptyText, 0, 0},
    {"Vesk_OF_IsOnline", F_PlatformAnswerZero, 0, 0},
    {"Vesk_OF_SendChallengeResult", F_PlatformNoAnswer, 2, 0},
    {"openfeint_start", F_PlatformNoAnswer, 0, 0},
    {"achievement_map_achievement", F_PlatformNoAnswer, 2, 0},
    {"achievement_map_leaderboard", F_PlatformNoAnswer, 3, 0},
    {"openfeint_send_challenge", F_PlatformNoAnswer, 3, 0},
    {"openfeint_send_invite", F_PlatformNoAnswer, 1, 0},
    {"openfeint_send_social", F_PlatformNoAnswer, 3, 0},
    {"openfeint_set_url", F_PlatformNoAnswer, 1, 0},
    {"openfeint_accept_challenge", F_PlatformAnswerEmptyText, 0, 0},
    {"achievement_login_status", F_PlatformAnswerZero, 0, 0},
    {"openfeint_send_result", F_PlatformNoAnswer, 2, 0},
};

// ---- social network ----

void F_SocialStatus(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString("IDLE");
}

// The permission requests only make the answer a number; a number the caller
// already set keeps its value.
void F_SocialPermissionRequest(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (result.Kind() != VALUE_KIND_REAL) result.SetReal(0.0);
}

// The answers agree on a session that never opens: a login answers 0, the status stays "IDLE", and
// the user id and access token are empty.
const FunctionTableEntry kSocialNetworkFunctions[] = {
    {"facebook_init", F_PlatformAnswerZero, 0, 0},
    {"facebook_login", F_PlatformAnswerZero, 2, 0},
    {"facebook_status", F_SocialStatus, 0, 0},
    {"facebook_graph_request", F_PlatformAnswerZero, 4, 0},
    {"facebook_dialog", F_PlatformAnswerZero, 3, 0},
    {"facebook_logout", F_PlatformAnswerZero, 0, 0},
    {"facebook_user_id", F_PlatformAnswerEmptyText, 0, 0},
    {"facebook_accesstoken", F_PlatformAnswerEmptyText, 0, 0},
    {"facebook_launch_offerwall", F_PlatformAnswerZero, 1, 0},
    {"facebook_post_message", F_PlatformAnswerZero, 7, 0},
    {"facebook_send_invite", F_PlatformAnswerZero, 5, 0},
    {"facebook_check_permission", F_PlatformAnswerZero, 1, 0},
    {"facebook_request_read_permissions", F_SocialPermissionRequest, 1, 0},
    {"facebook_request_publish_permissions", F_SocialPermissionRequest, 1, 0},
};

// ---- power, orientation, analytics ----

// The orientation lock has nothing to act on here.
void F_OsLockOrientation(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The argument is converted and the number dropped; the count test keeps a call without
    // arguments from reading past the list.
    if (argc > 0) ZXGI32(args, 0);
    result.SetReal(0.0);
}

// No analytics service receives the event.
void F_AnalyticsEvent(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (argc > 0) ZXGS(args, 0);
}

void F_AnalyticsEventExt(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Without an event name there is nothing to read, and the call ends silently.
    if (argc < 1) return;
    ZXGS(args, 0);
    // The event name is left out of the count and the rest is halved. Four arguments leave three,
    // which make one pair, and the odd last one is ignored; one or two arguments give no pair at
    // all.
    const int pairs = argc - 1 >= 2 ? (argc - 1) / 2 : 0;
    for (int pair = 0; pair < pairs; ++pair)
    {
        // Pair 0 is args[1] and args[2], pair 1 is args[3] and args[4]. Rounding the pair count
        // down keeps the higher index inside the list.
        if (!IsText(args[1 + 2 * pair]) || !IsNumber(args[2 + 2 * pair]))
        {
            // The first malformed pair ends the check, so later ones are not reported.
            Error_Report("malformed analytics parameter must be string, number pair", false);
            return;
        }
    }
}

// Power saving has nothing to act on here either.
const FunctionTableEntry kPowerAndAnalyticsFunctions[] = {
    {"os_powersave_enable", F_PlatformAnswerZero, 1, 0},
    {"os_lock_orientation", F_OsLockOrientation, 1, 0},
    {"analytics_event", F_AnalyticsEvent, 1, 0},
    {"analytics_event_ext", F_AnalyticsEventExt, -1, 0},
};

// ---- phone tiles ----

struct PhoneTile
{
    // The script name under which PhoneTileRow registers the row.
    const char* name;
    bool takesNumber;  // else one text
    const char* usage; // logged when the arguments are wrong
};

// A row's position is its identity: the number given to F_PhoneTile and PhoneTileRow indexes this
// table. Inserting a row in the middle renumbers those after it, which changes what
// kPhoneTileFunctions registers at each place. Both spellings of the background colour have a row
// of their own, with the same usage text.
constexpr PhoneTile kPhoneTiles[] = {
    {"winphone_tile_title", false, "incorrect arguments to winphone_tile_title( title )\n"},
    {"winphone_tile_count", true, "incorrect arguments to winphone_tile_count( count )\n"},
    {"winphone_tile_back_title", false, "incorrect arguments to winphone_tile_back_title( title )\n"},
    {"winphone_tile_back_content", false, "incorrect arguments to winphone_tile_back_content( content )\n"},
    {"winphone_tile_back_content_wide", false,
     "incorrect arguments to winphone_tile_back_content_wide( content )\n"},
    {"winphone_tile_front_image", false, "incorrect arguments to winphone_tile_front_image( filename )\n"},
    {"winphone_tile_front_image_small", false,
     "incorrect arguments to winphone_tile_front_image_small( filename )\n"},
    {"winphone_tile_front_image_wide", false,
     "incorrect arguments to winphone_tile_front_image_wide( filename )\n"},
    {"winphone_tile_back_image", false, "incorrect arguments to winphone_tile_back_image( filename )\n"},
    {"winphone_tile_back_image_wide", false,
     "incorrect arguments to winphone_tile_back_image_wide( filename )\n"},
    {"winphone_tile_background_color", true,
     "incorrect arguments to winphone_tile_background_color( color )\n"},
    {"winphone_tile_background_colour", true,
     "incorrect arguments to winphone_tile_background_color( color )\n"},
    {"winphone_tile_icon_image", false, "incorrect arguments to winphone_tile_icon_image( filename )\n"},
    {"winphone_tile_small_icon_image", false,
     "incorrect arguments to winphone_tile_small_icon_image( filename )\n"},
    {"winphone_tile_small_background_image", false,
     "incorrect arguments to winphone_tile_small_background_image( filename )\n"},
};

constexpr char kPhoneTilesUnsupported[] = "Windows Phone functionality not supported on this platform\n";

// A built-in is called through a plain function pointer and is not told which name was used.
// Making the row a template parameter gives each tile its own function, which knows its row
// without an extra argument.
template <size_t Row>
void F_PhoneTile(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const PhoneTile& tile = kPhoneTiles[Row];
    // The count is tested first, so args[0] is read only when it exists. For winphone_tile_count,
    // 3 is right, while the text "3" or a second argument brings the usage line.
    const bool right = argc == 1 && (tile.takesNumber ? IsNumber(args[0]) : IsText(args[0]));
    // The text goes through "%s", so a percent sign in it would be printed and not taken as a
    // format. Right or wrong, the call answers 0 and reports no error.
    g_RunnerLog->Output("%s", right ? kPhoneTilesUnsupported : tile.usage);
    result.SetReal(0.0);
}

// Has no usage line: its arguments are not looked at, so every call logs the same message.
void F_PhoneTileWideContent(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    g_RunnerLog->Output("%s", kPhoneTilesUnsupported);
    result.SetReal(0.0);
}

void F_PhoneTileCycleImages(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    // Takes one to nine arguments, but only the first is checked for being a text; ("a.png", 7)
    // passes. The count is tested before args[0] is read.
    if (argc < 1 || argc > 9 || !IsText(args[0]))
    {
        g_RunnerLog->Output(
            "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to "
            "filename9 )\n");
        // A wrong call is reported as an error besides the log line, which the other tile routines
        // do not do. The same message covers a first argument of the wrong kind.
        Error_Report("Illegal argument count", false);
        return;
    }
    g_RunnerLog->Output("%s", kPhoneTilesUnsupported);
}

// Builds the table entry from one index, so the name and the routine cannot come from different
// rows. The argument count is 1 for each, matching the test in F_PhoneTile.
template <size_t Row> constexpr FunctionTableEntry PhoneTileRow()
{
    return {kPhoneTiles[Row].name, F_PhoneTile<Row>, 1, 0};
}

// The two tiles with routines of their own stand between rows 13 and 14, so the places in this
// table do not follow kPhoneTiles to the end. A new row in kPhoneTiles is not registered until it
// gets an entry here.
const FunctionTableEntry kPhoneTileFunctions[] = {
    PhoneTileRow<0>(),
    PhoneTileRow<1>(),
    PhoneTileRow<2>(),
    PhoneTileRow<3>(),
    PhoneTileRow<4>(),
    PhoneTileRow<5>(),
    PhoneTileRow<6>(),
    PhoneTileRow<7>(),
    PhoneTileRow<8>(),
    PhoneTileRow<9>(),
    PhoneTileRow<10>(),
    PhoneTileRow<11>(),
    PhoneTileRow<12>(),
    PhoneTileRow<13>(),
    {"winphone_tile_wide_content", F_PhoneTileWideContent, 2, 0},
    {"winphone_tile_cycle_images", F_PhoneTileCycleImages, -1, 0},
    PhoneTileRow<14>(),
};

// ---- cloud-save service and haptics ----

// No cloud-save service account: every answer is empty.
const FunctionTableEntry kCloudSaveServiceFunctions[] = {
    {"tombwrightLogin", F_PlatformAnswerEmptyText, 2, 0},
    {"tombwrightSave", F_PlatformAnswerEmptyText, 2, 0},
    {"tombwrightLoad", F_PlatformAnswerEmptyText, 1, 0},
    {"tombwrightIsLoggedIn", F_PlatformAnswerEmptyText, 0, 0},
    {"tombwrightIsLoaded", F_PlatformAnswerEmptyText, 0, 0},
};

// No vibration device to drive.
const FunctionTableEntry kHapticsFunctions[] = {
    {"immersion_play_effect", F_PlatformNoAnswer, 1, 0},
    {"immersion_stop", F_PlatformNoAnswer, 0, 0},
};

} // namespace

// The tables are local to this file, so a family reaches scripts only once its routine among these
// has run.
void InitFunctions_CloudSaves()
{
    Function_AddTable(kCloudSaveFunctions);
}

void InitFunctions_Advertising()
{
    Function_AddTable(kAdvertisingFunctions);
}

void InitFunctions_PicturePicker()
{
    Function_AddTable(kPicturePickerFunctions);
}

void InitFunctions_GamesServiceMapping()
{
    Function_AddTable(kGamesServiceMappingFunctions);
}

void InitFunctions_SocialNetwork()
{
    Function_AddTable(kSocialNetworkFunctions);
}

void InitFunctions_PowerAndAnalytics()
{
    Function_AddTable(kPowerAndAnalyticsFunctions);
}

void InitFunctions_PhoneTiles()
{
    Function_AddTable(kPhoneTileFunctions);
}

void InitFunctions_CloudSaveService()
{
    Function_AddTable(kCloudSaveServiceFunctions);
}

void InitFunctions_Haptics()
{
    Function_AddTable(kHapticsFunctions);
}
