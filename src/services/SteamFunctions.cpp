#include "services/SteamFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "services/SteamBinding.h"
#include "services/SteamCloudFiles.h"
#include "services/SteamLeaderboards.h"
#include "services/SteamOverlay.h"
#include "services/SteamUserStats.h"
#include "services/SteamWorkshop.h"
#include "services/SteamWorkshopQueries.h"

namespace
{

void F_SteamInitialised(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Steam_IsInitialised() ? 1.0 : 0.0);
}

// Registered in this order: compiled game code calls built-ins by index.
const FunctionTableEntry kSteamFunctions[] = {
    {"steam_activate_overlay", F_SteamActivateOverlay, 1, 0},
    {"steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0, 0},
    {"steam_is_overlay_activated", F_SteamIsOverlayActivated, 0, 0},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0, 0},
    {"steam_initialised", F_SteamInitialised, 0, 0},
    {"steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0, 0},
    {"steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0, 0},
    {"steam_file_persisted", F_SteamFilePersisted, 1, 0},
    {"steam_get_quota_total", F_SteamGetQuotaTotal, 0, 0},
    {"steam_get_quota_free", F_SteamGetQuotaFree, 0, 0},
    {"steam_file_write", F_SteamFileWrite, 3, 0},
    {"steam_file_write_file", F_SteamFileWriteFile, 2, 0},
    {"steam_file_read", F_SteamFileRead, 1, 0},
    {"steam_file_delete", F_SteamFileDelete, 1, 0},
    {"steam_file_exists", F_SteamFileExists, 1, 0},
    {"steam_file_size", F_SteamFileSize, 1, 0},
    {"steam_file_share", F_SteamFileShare, 1, 0},
    {"steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4, 0},
    {"steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0, 0},
    {"steam_send_screenshot", F_SteamSendScreenshot, 3, 0},
    {"steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0, 0},
    {"steam_get_user_steam_id", F_SteamGetUserSteamId, 0, 0},
    {"steam_current_game_language", F_SteamCurrentGameLanguage, 1, 0},
    {"steam_available_languages", F_SteamAvailableLanguages, 1, 0},
    {"steam_activate_overlay_browser", F_SteamActivateOverlayBrowser, 1, 0},
    {"steam_activate_overlay_user", F_SteamActivateOverlayUser, 2, 0},
    {"steam_activate_overlay_store", F_SteamActivateOverlayStore, 1, 0},
    {"steam_get_user_persona_name", F_SteamGetUserPersonaName, 1, 0},
    {"steam_set_achievement", F_SteamSetAchievement, 1, 0},
    {"steam_get_achievement", F_SteamGetAchievement, 1, 0},
    {"steam_clear_achievement", F_SteamClearAchievement, 1, 0},
    {"steam_set_stat_int", F_SteamSetStatInt, 2, 0},
    {"steam_set_stat_float", F_SteamSetStatFloat, 2, 0},
    {"steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3, 0},
    {"steam_get_stat_int", F_SteamGetStatInt, 1, 0},
    {"steam_get_stat_float", F_SteamGetStatFloat, 1, 0},
    {"steam_get_stat_avg_rate", F_SteamGetStatAvgRate, 1, 0},
    {"steam_reset_all_stats", F_SteamResetAllStats, 0, 0},
    {"steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0, 0},
    {"steam_stats_ready", F_SteamStatsReady, 0, 0},
    {"steam_create_leaderboard", F_SteamCreateLeaderboard, 3, 0},
    {"steam_upload_score", F_SteamUploadScore, 2, 0},
    {"steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3, 0},
    {"steam_download_scores", F_SteamDownloadScores, 3, 0},
    {"steam_download_friends_scores", F_SteamDownloadFriendsScores, 1, 0},
    {"steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3, 0},
    {"steam_get_app_id", F_SteamGetAppId, 0, 0},
    {"steam_get_user_account_id", F_SteamGetUserAccountId, 0, 0},
    {"steam_ugc_download", F_SteamUgcDownload, 2, 0},
    {"steam_ugc_create_item", F_SteamUgcCreateItem, 2, 0},
    {"steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2, 0},
    {"steam_ugc_set_item_title", F_SteamUgcSetItemTitle, 2, 0},
    {"steam_ugc_set_item_description", F_SteamUgcSetItemDescription, 2, 0},
    {"steam_ugc_set_item_visibility", F_SteamUgcSetItemVisibility, 2, 0},
    {"steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2, 0},
    {"steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2, 0},
    {"steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2, 0},
    {"steam_ugc_submit_item_update", F_SteamUgcSubmitItemUpdate, 2, 0},
    {"steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2, 0},
    {"steam_ugc_subscribe_item", F_SteamUgcSubscribeItem, 1, 0},
    {"steam_ugc_unsubscribe_item", F_SteamUgcUnsubscribeItem, 1, 0},
    {"steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0, 0},
    {"steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1, 0},
    {"steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2, 0},
    {"steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2, 0},
    {"steam_ugc_request_item_details", F_SteamUgcRequestItemDetails, 2, 0},
    {"steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4, 0},
    {"steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7, 0},
    {"steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3, 0},
    {"steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5, 0},
    {"steam_ugc_query_set_cloud_filename_filter", F_SteamUgcQuerySetCloudFilenameFilter, 2, 0},
    {"steam_ugc_query_set_match_any_tag", F_SteamUgcQuerySetMatchAnyTag, 2, 0},
    {"steam_ugc_query_set_search_text", F_SteamUgcQuerySetSearchText, 2, 0},
    {"steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcQuerySetRankedByTrendDays, 2, 0},
    {"steam_ugc_query_add_required_tag", F_SteamUgcQueryAddRequiredTag, 2, 0},
    {"steam_ugc_query_add_excluded_tag", F_SteamUgcQueryAddExcludedTag, 2, 0},
    {"steam_ugc_query_set_return_long_description", F_SteamUgcQuerySetReturnLongDescription, 2, 0},
    {"steam_ugc_query_set_return_total_only", F_SteamUgcQuerySetReturnTotalOnly, 2, 0},
    {"steam_ugc_query_set_allow_cached_response", F_SteamUgcQuerySetAllowCachedResponse, 2, 0},
    {"steam_ugc_send_query", F_SteamUgcSendQuery, 1, 0},
};

} // namespace

void InitFunctions_Steam()
{
    Steam_Init();
    Function_AddTable(kSteamFunctions);
}
