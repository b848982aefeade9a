/*
 * Keeps a table of named values and finds resources by name. Code_Constant_Init and
 * Code_Constant_Define append to the table through Code_Constant_Add; searches run from the newest
 * entry back, so a later definition hides an earlier one of the same name. Asset_GetIndex asks the
 * finder of each resource kind first and turns to the table only when none answers. Finders, name
 * readers and the platform hook are installed through setters, and the platform hook must be in
 * place before Code_Constant_Init runs, because that is when it is called.
 */
#include "core/Constant.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/MemoryManager.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/ShellHooks.h"

namespace
{

// Two vectors kept in step: names[i] belongs to values[i]. Code_Constant_Add appends to both and
// Code_Constant_Free empties both; the lookups rely on this when an index found in names is used
// to read values.
struct ConstantTable
{
    std::vector<std::string> names;
    std::vector<ScriptValue> values;
};

// Built on first use, so the table exists even if another file's static initialiser adds a
// constant before this file's own statics are set up.
ConstantTable& Constants()
{
    static ConstantTable table;
    return table;
}

// Indexed by AssetKind. A null entry means nothing was installed, and Asset_GetIndex then falls
// back to DefaultFinder.
AssetFinder g_Finders[static_cast<int>(AssetKind::Count)] = {};
// An entry whose count is null is treated as not installed, and Asset_ForEachNamed then uses
// DefaultNames.
AssetNames g_AssetNames[static_cast<int>(AssetKind::Count)] = {};
ConstantHooks s_hooks;

// The built-in constants, in their order of definition.
constexpr ConstantRun kBuiltInConstants[] = {
    {-1, "self"},
    {-2, "other"},
    {-3, "all"},
    {-4, "noone"},
    {-5, "global"},
    {-7, "local"},
    {1, "true"},
    {0, "false"},
    {static_cast<double>(3.14159265358979323846f), "pi"},
    {1, "pr_pointlist pr_linelist pr_linestrip pr_trianglelist pr_trianglestrip pr_trianglefan"},
    {16776960, "c_aqua"},
    {0, "c_black"},
    {16711680, "c_blue"},
    {4210752, "c_dkgray"},
    {16711935, "c_fuchsia"},
    {8421504, "c_gray"},
    {32768, "c_green"},
    {65280, "c_lime"},
    {12632256, "c_ltgray"},
    {128, "c_maroon"},
    {8388608, "c_navy"},
    {32896, "c_olive"},
    {8388736, "c_purple"},
    {255, "c_red"},
    {12632256, "c_silver"},
    {8421376, "c_teal"},
    {16777215, "c_white"},
    {65535, "c_yellow"},
    {4235519, "c_orange"},
    {0, "bm_normal bm_add bm_max bm_subtract"},
    {1, "bm_zero"},
    {2, "bm_one"},
    {3, "bm_src_color"},
    {3, "bm_src_colour"},
    {4, "bm_inv_src_color"},
    {4, "bm_inv_src_colour bm_src_alpha bm_inv_src_alpha bm_dest_alpha bm_inv_dest_alpha bm_dest_color"},
    {9, "bm_dest_colour"},
    {10, "bm_inv_dest_colour"},
    {11, "bm_src_alpha_sat"},
    {0, "se_none"},
    {1, "se_chorus"},
    {2, "se_echo"},
    {4, "se_flanger"},
    {8, "se_gargle"},
    {16, "se_reverb"},
    {32, "se_compressor"},
    {64, "se_equalizer"},
    {0, "fa_left"},
    {1, "fa_center"},
    {2, "fa_right"},
    {0, "fa_top"},
    {1, "fa_middle"},
    {2, "fa_bottom"},
    {-1, "mb_any mb_none mb_left mb_right mb_middle"},
    {0, "vk_nokey"},
    {1, "vk_anykey"},
    {13, "vk_enter"},
    {13, "vk_return"},
    {16, "vk_shift"},
    {17, "vk_control"},
    {18, "vk_alt"},
    {27, "vk_escape"},
    {32, "vk_space"},
    {8, "vk_backspace"},
    {9, "vk_tab"},
    {19, "vk_pause"},
    {44, "vk_printscreen"},
    {37, "vk_left"},
    {39, "vk_right"},
    {38, "vk_up"},
    {40, "vk_down"},
    {36, "vk_home"},
    {35, "vk_end"},
    {46, "vk_delete"},
    {45, "vk_insert"},
    {33, "vk_pageup"},
    {34, "vk_pagedown"},
    {112, "vk_f1 vk_f2 vk_f3 vk_f4 vk_f5 vk_f6 vk_f7 vk_f8 vk_f9 vk_f10 vk_f11 vk_f12"},
    {96, "vk_numpad0 vk_numpad1 vk_numpad2 vk_numpad3 vk_numpad4 vk_numpad5 vk_numpad6 vk_numpad7 "
         "vk_numpad8 vk_numpad9"},
    {111, "vk_divide"},
    {106, "vk_multiply"},
    {109, "vk_subtract"},
    {107, "vk_add"},
    {110, "vk_decimal"},
    {160, "vk_lshift"},
    {162, "vk_lcontrol"},
    {164, "vk_lalt"},
    {161, "vk_rshift"},
    {163, "vk_rcontrol"},
    {165, "vk_ralt"},
    {32769, "gp_face1 gp_face2 gp_face3 gp_face4 gp_shoulderl gp_shoulderr gp_shoulderlb "
            "gp_shoulderrb gp_select gp_start gp_stickl gp_stickr gp_padu gp_padd gp_padl gp_padr "
            "gp_axislh gp_axislv gp_axisrh gp_axisrv"},
    {0, "ev_create"},
    {1, "ev_destroy"},
    {3, "ev_step"},
    {2, "ev_alarm"},
    {5, "ev_keyboard"},
    {6, "ev_mouse"},
    {4, "ev_collision"},
    {7, "ev_other ev_draw ev_keypress ev_keyrelease"},
    {0, "ev_left_button ev_right_button ev_middle_button ev_no_button ev_left_press ev_right_press "
        "ev_middle_press ev_left_release ev_right_release ev_middle_release ev_mouse_enter "
        "ev_mouse_leave ev_global_press ev_global_release"},
    {16, "ev_joystick1_left ev_joystick1_right ev_joystick1_up ev_joystick1_down"},
    {21, "ev_joystick1_button1 ev_joystick1_button2 ev_joystick1_button3 ev_joystick1_button4 "
         "ev_joystick1_button5 ev_joystick1_button6 ev_joystick1_button7 ev_joystick1_button8"},
    {31, "ev_joystick2_left ev_joystick2_right ev_joystick2_up ev_joystick2_down"},
    {36, "ev_joystick2_button1 ev_joystick2_button2 ev_joystick2_button3 ev_joystick2_button4 "
         "ev_joystick2_button5 ev_joystick2_button6 ev_joystick2_button7 ev_joystick2_button8"},
    {50, "ev_global_left_button ev_global_right_button ev_global_middle_button "
         "ev_global_left_press ev_global_right_press ev_global_middle_press "
         "ev_global_left_release ev_global_right_release ev_global_middle_release"},
    {60, "ev_mouse_wheel_up"},
    {61, "ev_mouse_wheel_down"},
    {0, "ev_outside ev_boundary ev_game_start ev_game_end ev_room_start ev_room_end "
        "ev_no_more_lives ev_animation_end ev_end_of_path ev_no_more_health ev_user0 ev_user1 "
        "ev_user2 ev_user3 ev_user4 ev_user5 ev_user6 ev_user7 ev_user8 ev_user9 ev_user10 "
        "ev_user11 ev_user12 ev_user13 ev_user14 ev_user15"},
    {30, "ev_close_button"},
    {0, "ev_step_normal"},
    {1, "ev_step_begin"},
    {2, "ev_step_end"},
    {64, "ev_gui"},
    {0, "ty_real"},
    {1, "ty_string"},
};

// Only while native extensions may be called.
constexpr ConstantRun kNativeExtensionConstants[] = {{0, "dll_cdecl"}, {1, "dll_stdcall"}};

// Being a table of its own lets Code_Constant_Init put the native extension constants between
// kBuiltInConstants and these; Code_Constant_At exposes that order by index.
constexpr ConstantRun kMoreBuiltInConstants[] = {
    {1, "fa_readonly"},
    {2, "fa_hidden"},
    {4, "fa_sysfile"},
    {8, "fa_volumeid"},
    {16, "fa_directory"},
    {32, "fa_archive"},
    {0, "cr_default"},
    {-1, "cr_none"},
    {-2, "cr_arrow"},
    {-3, "cr_cross"},
    {-4, "cr_beam"},
    {-6, "cr_size_nesw"},
    {-7, "cr_size_ns"},
    {-8, "cr_size_nwse"},
    {-9, "cr_size_we"},
    {-10, "cr_uparrow"},
    {-11, "cr_hourglass"},
    {-12, "cr_drag"},
    {-13, "cr_nodrop"},
    {-14, "cr_hsplit"},
    {-15, "cr_vsplit"},
    {-16, "cr_multidrag"},
    {-17, "cr_sqlwait"},
    {-18, "cr_no"},
    {-19, "cr_appstart"},
    {-20, "cr_help"},
    {-21, "cr_handpoint"},
    {-22, "cr_size_all"},
    {0, "pt_shape_pixel pt_shape_disk pt_shape_square pt_shape_line pt_shape_star pt_shape_circle "
        "pt_shape_ring pt_shape_sphere pt_shape_flare pt_shape_spark pt_shape_explosion "
        "pt_shape_cloud pt_shape_smoke pt_shape_snow"},
    {0, "ps_distr_linear"},
    {1, "ps_distr_gaussian"},
    {2, "ps_distr_invgaussian"},
    {0, "ps_shape_rectangle ps_shape_ellipse ps_shape_diamond ps_shape_line"},
    {0, "ps_force_constant"},
    {1, "ps_force_linear"},
    {2, "ps_force_quadratic"},
    {0, "ps_deflect_vertical"},
    {1, "ps_deflect_horizontal"},
    {0, "ps_change_all"},
    {1, "ps_change_shape"},
    {2, "ps_change_motion"},
    {0, "ef_explosion ef_ring ef_ellipse ef_firework ef_smoke ef_smokeup ef_star ef_spark ef_flare "
        "ef_cloud ef_rain ef_snow"},
    {0, "display_landscape display_portrait display_landscape_flipped display_portrait_flipped"},
    {0, "phy_joint_anchor_1_x phy_joint_anchor_1_y phy_joint_anchor_2_x phy_joint_anchor_2_y "
        "phy_joint_reaction_force_x phy_joint_reaction_force_y phy_joint_reaction_torque"},
    {8, "phy_joint_angle"},
    {7, "phy_joint_motor_speed"},
    {9, "phy_joint_motor_torque phy_joint_max_motor_torque phy_joint_translation phy_joint_speed "
        "phy_joint_motor_force phy_joint_max_motor_force phy_joint_length_1 phy_joint_length_2 "
        "phy_joint_damping_ratio phy_joint_frequency"},
    {1, "phy_debug_render_shapes"},
    {2, "phy_debug_render_joints"},
    {4, "phy_debug_render_coms"},
    {8, "phy_debug_render_aabb"},
    {16, "phy_debug_render_obb"},
    {32, "phy_debug_render_core_shapes"},
    {64, "phy_debug_render_collision_pairs"},
    {0, "audio_falloff_none audio_falloff_inverse_distance audio_falloff_inverse_distance_clamped "
        "audio_falloff_linear_distance audio_falloff_linear_distance_clamped "
        "audio_falloff_exponent_distance audio_falloff_exponent_distance_clamped"},
    {0, "audio_old_system"},
    {1, "audio_new_system"},
    {0, "audio_mono"},
    {1, "audio_stereo"},
    {2, "audio_3d"},
    {0, "ov_friends ov_community ov_players ov_settings ov_gamegroup ov_achievements"},
    {0, "lb_sort_none"},
    {1, "lb_sort_ascending"},
    {2, "lb_sort_descending"},
    {0, "lb_disp_none lb_disp_numeric lb_disp_time_sec lb_disp_time_ms"},
    {1, "ugc_result_success"},
    {0, "ugc_filetype_community"},
    {1, "ugc_filetype_microtrans"},
    {0, "ugc_visibility_public"},
    {1, "ugc_visibility_friends_only"},
    {2, "ugc_visibility_private"},
    {0, "ugc_query_RankedByVote ugc_query_RankedByPublicationDate "
        "ugc_query_AcceptedForGameRankedByAcceptanceDate ugc_query_RankedByTrend "
        "ugc_query_FavoritedByFriendsRankedByPublicationDate "
        "ugc_query_CreatedByFriendsRankedByPublicationDate ugc_query_RankedByNumTimesReported "
        "ugc_query_CreatedByFollowedUsersRankedByPublicationDate ugc_query_NotYetRated "
        "ugc_query_RankedByTotalVotesAsc ugc_query_RankedByVotesUp ugc_query_RankedByTextSearch"},
    {0, "ugc_sortorder_CreationOrderDesc ugc_sortorder_CreationOrderAsc ugc_sortorder_TitleAsc "
        "ugc_sortorder_LastUpdatedDesc ugc_sortorder_SubscriptionDateDesc "
        "ugc_sortorder_VoteScoreDesc ugc_sortorder_ForModeration"},
    {0, "ugc_list_Published ugc_list_VotedOn ugc_list_VotedUp ugc_list_VotedDown "
        "ugc_list_WillVoteLater ugc_list_Favorited ugc_list_Subscribed ugc_list_UsedOrPlayed "
        "ugc_list_Followed"},
    {0, "ugc_match_Items ugc_match_Items_Mtx ugc_match_Items_ReadyToUse ugc_match_Collections "
        "ugc_match_Artwork ugc_match_Videos ugc_match_Screenshots ugc_match_AllGuides "
        "ugc_match_WebGuides ugc_match_IntegratedGuides ugc_match_UsableInGame "
        "ugc_match_ControllerBindings"},
    {0, "timezone_local"},
    {1, "timezone_utc"},
};

// Takes the array by reference so that N is deduced from its type; the count passed on cannot
// drift from the table when rows are added or removed.
template <size_t N> void AddRuns(const ConstantRun (&runs)[N])
{
    Code_Constant_AddRuns(runs, static_cast<int>(N));
}

// Tests ASCII ranges directly, so the answer does not depend on the C locale and bytes from 128 up
// are refused.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

// Scripts are core's own; every other kind's subsystem installs its finder.
AssetFinder DefaultFinder(AssetKind kind)
{
    return kind == AssetKind::Script ? Script_Find : nullptr;
}

// For scripts, pairs the count with a reader that checks Script_Exists first, so an unused index
// yields an empty name. For other kinds both pointers stay null, which makes Asset_ForEachNamed
// skip the kind.
AssetNames DefaultNames(AssetKind kind)
{
    if (kind != AssetKind::Script) return {};
    return {Script_Number, Asset_NameIfExists<Script_Exists, Script_GetName>};
}

void ShowInvalidName(const char* name)
{
    std::string text = "Constant name ";
    text += name;
    text += "  is not valid.";
    Shell_ShowMessage(text.c_str());
}

} // namespace

// Appends without looking for an existing entry, so a duplicate name takes a second slot and
// counts in Code_Constant_Count. The name is copied and must not be null. Growing the vectors may
// move their storage, so pointers got earlier from Code_Constant_Find or Code_Constant_At must not
// be kept across this call.
void Code_Constant_Add(const char* name, const ScriptValue& value)
{
    ConstantTable& table = Constants();
    table.names.emplace_back(name);
    table.values.push_back(value);
}

void Code_Constant_AddReal(const char* name, double value)
{
    Code_Constant_Add(name, ScriptValue::Real(value));
}

// Splits each names string at blanks, gives the first name runs[i].first and each following name
// one more. The run starting at -1 with mb_any mb_none mb_left mb_right mb_middle gives -1, 0, 1,
// 2 and 3. Inserting or removing a name inside a run therefore shifts the value of the names after
// it.
void Code_Constant_AddRuns(const ConstantRun* runs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        double value = runs[i].first;
        const char* cursor = runs[i].names;
        while (*cursor != '\0')
        {
            const char* end = std::strchr(cursor, ' ');
            // The last name of a run has no blank after it, so strchr answers null and strlen
            // measures what is left.
            size_t length = end != nullptr ? static_cast<size_t>(end - cursor) : std::strlen(cursor);
            Code_Constant_AddReal(std::string(cursor, length).c_str(), value);
            value += 1;
            cursor += length;
            // Skips repeated blanks too, so a double blank between names neither creates an empty
            // name nor uses up a value.
            while (*cursor == ' ')
                ++cursor;
        }
    }
}

// Order matters twice: it is the index order of Code_Constant_At, and later entries win a search,
// so a platform constant bearing a built-in's name hides it. The table is not cleared first; a
// second call without Code_Constant_Free in between would add everything again.
void Code_Constant_Init()
{
    AddRuns(kBuiltInConstants);
    // The option is read at this moment, so it must be set beforehand; changing it later neither
    // adds nor removes these names.
    if (!g_RunnerOptions.noNativeExtensions) AddRuns(kNativeExtensionConstants);
    AddRuns(kMoreBuiltInConstants);
    if (s_hooks.addPlatformConstants != nullptr) s_hooks.addPlatformConstants();
}

void Code_Constant_SetHooks(const ConstantHooks& hooks)
{
    s_hooks = hooks;
}

// Accepts an ASCII letter or underscore followed by letters, digits or underscores: _x1 passes, 1x
// and a-b fail. Null is refused, and an empty text fails because its first byte, the NUL, cannot
// start a name.
bool Code_Constant_IsValidName(const char* name)
{
    auto* bytes = reinterpret_cast<const unsigned char*>(name);
    if (bytes == nullptr || !IsNameStart(bytes[0])) return false;
    for (const unsigned char* c = bytes + 1; *c != '\0'; ++c)
    {
        if (!IsNameChar(*c)) return false;
    }
    return true;
}

bool Code_Constant_Define(const char* name, const char*)
{
    // Must start as null because String_TrimCopy frees whatever the pointer holds before it stores
    // the copy.
    char* trimmed = nullptr;
    String_TrimCopy(&trimmed, name);
    bool valid = Code_Constant_IsValidName(trimmed);
    if (valid)
    {
        Code_Constant_AddReal(trimmed, 0.0);
    }
    else
    {
        ShowInvalidName(trimmed);
    }
    // Needed on both paths. The table holds its own copy of the name, so the constant outlives
    // this block.
    MemoryManager::Free(trimmed);
    return valid;
}

// Constants before the invalid one stay in the table, so false does not mean that nothing was
// added. With a count of 0 the answer is true.
bool Code_Constant_Prepare(const OptionConstant* constants, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!Code_Constant_Define(constants[i].name, constants[i].valueText)) return false;
    }
    return true;
}

// The result points into the table and holds only until the next addition or Code_Constant_Free.
// The name must not be null, as strcasecmp reads it.
const ScriptValue* Code_Constant_Find(const char* name)
{
    ConstantTable& table = Constants();
    // The test reads i before lowering it: with three entries the body sees 2, 1, 0, and an empty
    // table is skipped without running the body.
    for (size_t i = table.names.size(); i-- > 0;)
    {
        if (strcasecmp(table.names[i].c_str(), name) == 0) return &table.values[i];
    }
    return nullptr;
}

int Code_Constant_Count()
{
    return static_cast<int>(Constants().names.size());
}

// For an index outside the table *name is left as it was, so callers must check the result before
// using the name. Both pointers lead into the table and go stale when it grows or is freed.
const ScriptValue* Code_Constant_At(int index, const char** name)
{
    ConstantTable& table = Constants();
    if (index < 0 || static_cast<size_t>(index) >= table.names.size()) return nullptr;
    *name = table.names[static_cast<size_t>(index)].c_str();
    return &table.values[static_cast<size_t>(index)];
}

// Each value is freed before the vectors are dropped. Assigning a fresh table leaves names and
// values both empty, so a second call does nothing and Code_Constant_Init can fill the table
// again. Installed hooks and finders are kept.
void Code_Constant_Free()
{
    ConstantTable& table = Constants();
    for (ScriptValue& value : table.values)
        value.Free();
    table = ConstantTable{};
}

// Each kind has one finder: a new one replaces the old, and null brings back the default. The kind
// is used as an array index, so AssetKind::Count must not be passed.
void Asset_SetFinder(AssetKind kind, AssetFinder finder)
{
    g_Finders[static_cast<int>(kind)] = finder;
}

void Asset_SetNames(AssetKind kind, const AssetNames& names)
{
    g_AssetNames[static_cast<int>(kind)] = names;
}

void Asset_ForEachNamed(void (*visit)(const char* name, int index, void* context), void* context)
{
    for (int kind = 0; kind < static_cast<int>(AssetKind::Count); ++kind)
    {
        AssetNames names = g_AssetNames[kind];
        if (names.count == nullptr) names = DefaultNames(static_cast<AssetKind>(kind));
        if (names.count == nullptr || names.nameAt == nullptr) continue;
        // Read once per kind, so resources that visit adds at the end of the same kind are not
        // reached in this pass.
        const int count = names.count();
        for (int index = 0; index < count; ++index)
        {
            // Holds the text for the length of one visit; a visitor that wants to keep the name
            // must copy it.
            const std::string name = names.nameAt(index);
            if (!name.empty()) visit(name.c_str(), index, context);
        }
    }
}

// The order of AssetKind settles clashes: if a sprite and a script are both called hero, the
// sprite's index is answered, since Sprite comes before Script. In the same way a resource hides a
// constant of its name.
bool Asset_GetIndex(const char* name, ScriptValue& value)
{
    // Set first so that a failed search leaves -1. The returned bool is still needed to tell the
    // cases apart, because the built-in constant self is found and is -1 as well.
    value.SetReal(-1.0);
    for (int kind = 0; kind < static_cast<int>(AssetKind::Count); ++kind)
    {
        AssetFinder finder = g_Finders[kind];
        if (finder == nullptr) finder = DefaultFinder(static_cast<AssetKind>(kind));
        int index = finder != nullptr ? finder(name) : -1;
        // Index 0 is a real resource; only negative answers mean not found.
        if (index >= 0)
        {
            value.SetReal(index);
            return true;
        }
    }
    ConstantTable& table = Constants();
    for (size_t i = table.names.size(); i-- > 0;)
    {
        // Case counts here, unlike in Code_Constant_Find: vk_enter gives 13, while VK_ENTER
        // matches no built-in.
        if (table.names[i] == name)
        {
            value = table.values[i];
            return true;
        }
    }
    return false;
}

// Frees the old block before reading source, so source must not point into it. A new block is
// stored even for a null or blank source, holding just the NUL, and the caller releases it with
// MemoryManager::Free.
void String_TrimCopy(char** destination, const char* source)
{
    MemoryManager::Free(*destination);
    const char* start = source != nullptr ? source : "";
    const char* end = start + std::strlen(start);
    // As signed values, bytes from 128 up are negative, so they are trimmed at the ends along with
    // blanks and control characters.
    while (start < end && static_cast<signed char>(*start) <= 32)
        ++start;
    // For an all-blank text the first loop has already moved start to end, so this one stops at
    // once and the length is 0.
    while (end > start && static_cast<signed char>(end[-1]) <= 32)
        --end;
    size_t length = static_cast<size_t>(end - start);
    auto* copy = static_cast<char*>(
        MemoryManager::Alloc(static_cast<uint32_t>(length + 1), __FILE__, __LINE__, false));
    std::memcpy(copy, start, length);
    copy[length] = '\0';
    *destination = copy;
}
