/*
 * Holds the platform constants as runs of names and hands the whole table to the constants table
 * in one call. A run is a starting number and a space-separated list of names, which take
 * consecutive values from that number on.
 */
#include "services/PlatformConstants.h"

#include "core/Constant.h"

namespace
{

// The order of names inside a run sets their values: os_macosx is 1, os_psp 2, os_ios 3, so a name
// put in the middle shifts those after it. Two names for one number need two runs, as os_win32 and
// os_windows do for 0. Where a list goes over several literals the compiler joins them, so the
// space before a closing quote keeps two names apart.
constexpr ConstantRun kPlatformConstants[] = {
    {-1, "os_unknown"},
    {0, "os_win32"},
    {0, "os_windows"},
    {1, "os_macosx os_psp os_ios os_android os_symbian os_linux os_winphone os_tizen os_win8native "
        "os_wiiu os_3ds os_psvita os_bb10 os_ps4 os_xboxone os_ps3 os_xbox360 os_uwp os_amazon"},
    {65536, "os_llvm_win32 os_llvm_macosx os_llvm_psp os_llvm_ios os_llvm_android os_llvm_symbian "
            "os_llvm_linux os_llvm_winphone"},
    {-1, "device_ios_unknown device_ios_iphone device_ios_iphone_retina device_ios_ipad "
         "device_ios_ipad_retina device_ios_iphone5"},
    {256, "device_emulator"},
    {2, "device_tablet"},
    {-1, "browser_not_a_browser browser_unknown browser_ie browser_firefox browser_chrome "
         "browser_safari browser_safari_mobile browser_opera browser_android_default "
         "browser_windows_store browser_tizen browser_ie_mobile"},
    {0, "of_challenge_win of_challenge_lose of_challenge_tie"},
    {0, "leaderboard_type_number leaderboard_type_time_mins_secs"},
    {1002, "achievement_our_info achievement_friends_info achievement_leaderboard_info "
           "achievement_achievement_info achievement_pic_loaded achievement_challenge_completed "
           "achievement_challenge_completed_by_remote achievement_challenge_received "
           "achievement_challenge_list_received achievement_challenge_launched"},
    {0, "achievement_filter_all_players achievement_filter_friends_only "
        "achievement_filter_favorites_only"},
    {0, "achievement_type_achievement_challenge achievement_type_achievement_score"},
    {-1, "asset_unknown asset_object asset_sprite asset_sound asset_room asset_background asset_path "
         "asset_script asset_font asset_timeline"},
    {1, "ds_type_map ds_type_list ds_type_stack ds_type_queue ds_type_grid ds_type_priority"},
    {0, "fb_login_default fb_login_fallback_to_webview fb_login_no_fallback_to_webview "
        "fb_login_forcing_webview fb_login_use_system_account fb_login_forcing_safari"},
};

} // namespace

void Vesk_RegisterConstants()
{
    // The run count comes from the array itself, so an added run is registered without further
    // change.
    Code_Constant_AddRuns(kPlatformConstants,
                          static_cast<int>(sizeof(kPlatformConstants) / sizeof(kPlatformConstants[0])));
}
