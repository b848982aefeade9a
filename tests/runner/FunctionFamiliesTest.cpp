// The families as the start-up list registers them: each family's rows, in
// order, with their routines, argument counts and flags.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/GameHeader.h"
#include "lib/DateFunctions.h"
#include "lib/MathFunctions.h"
#include "lib/RandomFunctions.h"
#include "runner/StartUp.h"
#include "world/ObjectFunctions.h"
#include "world/TimeLine.h"

namespace
{

struct Registered
{
    std::string name;
    BuiltInRoutine routine;
    int argumentCount;
    int flag;
};

// Registers one family of the start-up list into an empty table and reads
// it back in order.
std::vector<Registered> RegisterFamily(const char* logText)
{
    Function_Free();
    for (const FunctionFamily& family : FunctionFamilies())
    {
        if (std::strcmp(family.logText, logText) != 0) continue;
        for (auto registrar : family.registrars)
            registrar();
    }
    std::vector<Registered> out;
    for (int i = 0; i < Function_Count(); ++i)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int count = 0, flag = 0;
        Function_GetByIndex(i, &record, &routine, &count, &flag);
        out.push_back({record->name, routine, count, flag});
    }
    Function_Free();
    return out;
}

// What every family is checked for: its size, its two ends (and the last
// one's routine, when given), one name in between, and each name standing
// once.
struct Family
{
    size_t size;
    const char* first;
    const char* last;
    BuiltInRoutine lastRoutine;
    size_t probe;
    const char* probeName;
};

void ExpectFamily(const std::vector<Registered>& list, const Family& family)
{
    ASSERT_EQ(family.size, list.size());
    EXPECT_EQ(family.first, list.front().name);
    EXPECT_EQ(family.last, list.back().name);
    if (family.lastRoutine != nullptr)
    {
        EXPECT_EQ(family.lastRoutine, list.back().routine);
    }
    EXPECT_EQ(family.probeName, list[family.probe].name);
    std::set<std::string> names;
    for (const Registered& r : list)
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
}

TEST(FunctionFamiliesTest, MathFamilyOrderCountsAndFlags)
{
    const std::vector<Registered> math = RegisterFamily("Math..");
    ASSERT_NO_FATAL_FAILURE(
        ExpectFamily(math, {108, "is_bool", "angle_difference", F_AngleDifference, 22, "random"}));
    EXPECT_EQ(F_Random, math[22].routine);
    for (const Registered& r : math)
    {
        EXPECT_NE(nullptr, r.routine) << r.name;
        EXPECT_EQ(r.name == "clamp" || r.name == "lerp" ? 1 : 0, r.flag) << r.name;
    }
    const std::set<std::string> anyCount = {"min", "max", "mean", "median", "choose"};
    for (const Registered& r : math)
    {
        if (anyCount.count(r.name) != 0)
        {
            EXPECT_EQ(-1, r.argumentCount) << r.name;
        }
    }
    // min3 and max3 share the routines of min and max.
    EXPECT_EQ("min3", math[62].name);
    EXPECT_EQ(F_Min, math[62].routine);
    EXPECT_EQ(3, math[62].argumentCount);
    EXPECT_EQ(F_Max, math[63].routine);
}

TEST(FunctionFamiliesTest, MiscFamilyOrderCountsAndFlags)
{
    const std::vector<Registered> misc = RegisterFamily("Misc..");
    ASSERT_NO_FATAL_FAILURE(ExpectFamily(
        misc, {99, "event_inherited", "date_get_timezone", F_DateGetTimezone, 50, "date_current_datetime"}));
    int external = 0;
    for (const Registered& r : misc)
    {
        const bool isExternal = r.name.rfind("external_", 0) == 0;
        external += isExternal;
        EXPECT_EQ(isExternal ? 1 : 0, r.flag) << r.name;
    }
    EXPECT_EQ(21, external);
}

// The particle family: 61 rows with flag 1, the "color" and "colour"
// spellings sharing a routine, and part_type_color and part_type_alpha
// sharing those of their three-value forms.
TEST(FunctionFamiliesTest, ParticleFamilyOrderAndSharedRoutines)
{
    const std::vector<Registered> particle = RegisterFamily("Particle..");
    ASSERT_NO_FATAL_FAILURE(ExpectFamily(
        particle, {61, "part_type_create", "effect_clear", nullptr, 45, "part_particles_create"}));
    auto routineOf = [&](const std::string& name)
    {
        for (const Registered& r : particle)
            if (r.name == name) return r.routine;
        ADD_FAILURE() << name;
        return BuiltInRoutine{};
    };
    const std::pair<const char*, const char*> shared[] = {
        {"part_type_color_mix", "part_type_colour_mix"},
        {"part_type_color_rgb", "part_type_colour_rgb"},
        {"part_type_color_hsv", "part_type_colour_hsv"},
        {"part_type_color1", "part_type_colour1"},
        {"part_type_color2", "part_type_colour2"},
        {"part_type_color3", "part_type_colour3"},
        {"part_type_color", "part_type_colour3"},
        {"part_type_colour", "part_type_colour3"},
        {"part_type_alpha", "part_type_alpha3"},
        {"part_particles_create_color", "part_particles_create_colour"},
    };
    for (const auto& [a, b] : shared)
        EXPECT_EQ(routineOf(a), routineOf(b)) << a << " " << b;
    EXPECT_NE(routineOf("part_type_colour2"), routineOf("part_type_colour3"));
    for (const Registered& r : particle)
        EXPECT_EQ(1, r.flag) << r.name;
}

// Where each group of the resource family starts: sprites, backgrounds,
// legacy sounds, fonts, scripts, paths, timelines, objects, rooms, and the
// two lookups by name at the end.
TEST(FunctionFamiliesTest, ResourceFamilyKeepsItsGroupsInOrder)
{
    const std::vector<Registered> resource = RegisterFamily("Resource..");
    ASSERT_NO_FATAL_FAILURE(
        ExpectFamily(resource, {189, "sprite_name", "asset_get_type", nullptr, 93, "script_name"}));
    const std::pair<size_t, const char*> starts[] = {
        {0, "sprite_name"},  {43, "background_name"},  {67, "sound_name"},     {77, "font_name"},
        {93, "script_name"}, {98, "path_name"},        {132, "timeline_name"}, {143, "object_name"},
        {166, "room_name"},  {187, "asset_get_index"},
    };
    for (const auto& [index, name] : starts)
        EXPECT_EQ(name, resource[index].name) << index;
    // A name query and its get-name form share one routine, as do the two
    // spellings of a colour.
    auto routineOf = [&](const std::string& name)
    {
        for (const Registered& r : resource)
            if (r.name == name) return r.routine;
        ADD_FAILURE() << "missing " << name;
        return BuiltInRoutine{};
    };
    for (std::string kind :
         {"sprite", "background", "sound", "font", "script", "path", "timeline", "object", "room"})
        EXPECT_EQ(routineOf(kind + "_name"), routineOf(kind + "_get_name")) << kind;
    EXPECT_EQ(routineOf("background_create_color"), routineOf("background_create_colour"));
    EXPECT_EQ(routineOf("room_set_background_color"), routineOf("room_set_background_colour"));
    // With the built-in set of this runner the sprite and background files
    // load through the newer forms; the older alpha forms are absent.
    for (const char* absent :
         {"sprite_add_alpha", "sprite_replace_alpha", "background_add_alpha", "background_replace_alpha"})
    {
        for (const Registered& r : resource)
            EXPECT_NE(absent, r.name);
    }
}

// The sprite and background rows that load and grab images take one of two
// argument lists, chosen by the built-in set version; each list has rows of
// its own.
TEST(FunctionFamiliesTest, TheBuiltInSetVersionChoosesTheArgumentLists)
{
    constexpr int kAbsent = -2;
    const struct
    {
        const char* name;
        int current, older;
    } rows[] = {
        {"sprite_add", 6, 8},
        {"sprite_create_from_screen", 8, 10},
        {"sprite_add_from_screen", 7, 5},
        {"sprite_create_from_surface", 9, 11},
        {"sprite_add_from_surface", 8, 6},
        {"sprite_replace", 7, 9},
        {"sprite_add_sprite", 1, kAbsent},
        {"sprite_replace_sprite", 2, kAbsent},
        {"sprite_save_strip", 2, kAbsent},
        {"sprite_add_alpha", kAbsent, 6},
        {"sprite_replace_alpha", kAbsent, 7},
        {"sprite_delete", 1, 1},
        {"background_create_color", 3, 4},
        {"background_create_colour", 3, 4},
        {"background_replace", 4, 5},
        {"background_create_from_screen", 6, 7},
        {"background_create_from_surface", 7, 8},
        {"background_create_gradient", 5, 6},
        {"background_add", 3, 4},
        {"background_add_background", 1, kAbsent},
        {"background_replace_background", 2, kAbsent},
        {"background_add_alpha", kAbsent, 2},
        {"background_replace_alpha", kAbsent, 3},
    };
    const int32_t version = g_GameHeader.runnerVersion;
    for (const int32_t set : {800, 700})
    {
        g_GameHeader.runnerVersion = set;
        const std::vector<Registered> resource = RegisterFamily("Resource..");
        // 43 sprite rows from 800 on, 42 below.
        const size_t spriteRows = set == 800 ? 43 : 42;
        ASSERT_EQ(resource.size(), 146 + spriteRows);
        EXPECT_EQ(resource[spriteRows - 1].name, "sprite_prefetch_multi") << set;
        EXPECT_EQ(resource[spriteRows].name, "background_name") << set;
        for (const auto& row : rows)
        {
            int count = kAbsent;
            for (const Registered& r : resource)
                if (r.name == row.name) count = r.argumentCount;
            EXPECT_EQ(count, set == 800 ? row.current : row.older) << row.name << " at " << set;
        }
    }
    g_GameHeader.runnerVersion = version;
}

// Compiled code links the object and timeline built-ins by name after the
// whole start-up registration.
TEST(FunctionFamiliesTest, ObjectAndTimelineBuiltInsAreFoundByName)
{
    struct Row
    {
        const char* name;
        BuiltInRoutine routine;
        int argumentCount;
    };
    const Row rows[] = {
        {"object_name", F_ObjectName, 1},
        {"object_exists", F_ObjectExists, 1},
        {"object_get_name", F_ObjectName, 1},
        {"object_get_sprite", F_ObjectGetSprite, 1},
        {"object_get_solid", F_ObjectGetSolid, 1},
        {"object_get_visible", F_ObjectGetVisible, 1},
        {"object_get_depth", F_ObjectGetDepth, 1},
        {"object_get_persistent", F_ObjectGetPersistent, 1},
        {"object_get_mask", F_ObjectGetMask, 1},
        {"object_get_parent", F_ObjectGetParent, 1},
        {"object_get_physics", F_ObjectGetPhysics, 1},
        {"object_is_ancestor", F_ObjectIsAncestor, 2},
        {"object_set_sprite", F_ObjectSetSprite, 2},
        {"object_set_solid", F_ObjectSetSolid, 2},
        {"object_set_visible", F_ObjectSetVisible, 2},
        {"object_set_depth", F_ObjectSetDepth, 2},
        {"object_set_persistent", F_ObjectSetPersistent, 2},
        {"object_set_mask", F_ObjectSetMask, 2},
        {"object_set_parent", F_ObjectSetParent, 2},
        {"object_add", F_ObjectAdd, 0},
        {"object_delete", F_ObjectDelete, 1},
        {"object_event_clear", F_ObjectEventClear, 3},
        {"object_event_add", F_ObjectEventAdd, 4},
        {"timeline_name", F_TimelineName, 1},
        {"timeline_exists", F_TimelineExists, 1},
        {"timeline_get_name", F_TimelineName, 1},
        {"timeline_add", F_TimelineAdd, 0},
        {"timeline_delete", F_TimelineDelete, 1},
        {"timeline_moment_clear", F_TimelineMomentClear, 2},
        {"timeline_clear", F_TimelineClear, 1},
        {"timeline_moment_add", F_TimelineMomentAdd, 3},
        {"timeline_moment_add_script", F_TimelineMomentAddScript, 3},
        {"timeline_size", F_TimelineSize, 1},
        {"timeline_max_moment", F_TimelineMaxMoment, 1},
    };
    Function_Free();
    InitQBLFunctions();
    for (const Row& row : rows)
    {
        int index = -1;
        ASSERT_TRUE(Function_Find(row.name, &index)) << row.name;
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int count = 0, flag = 0;
        Function_GetByIndex(index, &record, &routine, &count, &flag);
        EXPECT_EQ(row.routine, routine) << row.name;
        EXPECT_EQ(row.argumentCount, count) << row.name;
    }
    Function_Free();
}

std::vector<std::string> NamesOf(const std::vector<Registered>& list)
{
    std::vector<std::string> names;
    for (const Registered& r : list)
        names.push_back(r.name);
    return names;
}

// The sound family in its fixed order, each row with its argument count and
// flag: compiled game code calls these by index (audio_play_sound is the
// family's row 50).
TEST(FunctionFamiliesTest, SoundFamilyOrderCountsAndFlags)
{
    const std::string expected = R"(
sound_play 1 0
sound_loop 1 0
sound_stop 1 0
sound_stop_all 0 0
sound_isplaying 1 0
sound_volume 2 0
sound_fade 3 0
sound_pan 2 0
sound_background_tempo 1 0
sound_global_volume 1 0
sound_set_search_directory 1 0
sound_effect_set 2 1
sound_effect_chorus 8 1
sound_effect_compressor 7 1
sound_effect_echo 6 1
sound_effect_flanger 8 1
sound_effect_gargle 3 1
sound_effect_equalizer 4 1
sound_effect_reverb 5 1
sound_3d_set_sound_position 4 1
sound_3d_set_sound_velocity 4 1
sound_3d_set_sound_distance 3 1
sound_3d_set_sound_cone 7 1
cd_init 0 1
cd_present 0 1
cd_number 0 1
cd_playing 0 1
cd_paused 0 1
cd_track 0 1
cd_length 0 1
cd_track_length 1 1
cd_position 0 1
cd_track_position 0 1
cd_play 2 1
cd_stop 0 1
cd_pause 0 1
cd_resume 0 1
cd_set_position 1 1
cd_set_track_position 1 1
cd_open_door 0 1
cd_close_door 0 1
MCI_command 1 1
audio_listener_position 3 1
audio_listener_velocity 3 1
audio_listener_orientation 6 1
audio_emitter_position 4 1
audio_emitter_velocity 4 1
audio_system 0 1
audio_emitter_create 0 1
audio_emitter_free 1 1
audio_play_sound 3 1
audio_play_sound_on 4 1
audio_play_sound_at 9 1
audio_falloff_set_model 1 1
audio_stop_sound 1 1
audio_pause_sound 1 1
audio_resume_sound 1 1
audio_pause_all 0 1
audio_resume_all 0 1
audio_is_playing 1 1
audio_is_paused 1 1
audio_exists 1 1
audio_master_gain 1 1
audio_emitter_exists 1 1
audio_get_type 1 1
audio_emitter_gain 2 1
audio_emitter_pitch 2 1
audio_emitter_falloff 4 1
audio_channel_num 1 1
audio_play_music 2 0
audio_stop_music 0 1
audio_pause_music 0 1
audio_resume_music 0 1
audio_music_is_playing 0 1
audio_music_gain 2 1
audio_sound_gain 3 1
audio_sound_pitch 2 1
audio_stop_all 0 1
audio_sound_length 1 1
audio_emitter_get_gain 1 1
audio_emitter_get_pitch 1 1
audio_emitter_get_x 1 1
audio_emitter_get_y 1 1
audio_emitter_get_z 1 1
audio_emitter_get_vx 1 1
audio_emitter_get_vy 1 1
audio_emitter_get_vz 1 1
audio_listener_set_position 4 1
audio_listener_set_velocity 4 1
audio_listener_set_orientation 7 1
audio_listener_get_data 1 1
audio_set_master_gain 2 1
audio_get_master_gain 1 1
audio_sound_get_gain 1 1
audio_sound_get_pitch 1 1
audio_get_name 1 1
audio_sound_set_track_position 2 1
audio_sound_get_track_position 1 1
audio_group_load 1 0
audio_group_unload 1 0
audio_group_is_loaded 1 0
audio_group_load_progress 1 0
audio_group_name 1 0
audio_group_stop_all 1 0
audio_group_set_gain 3 0
audio_create_buffer_sound 6 0
audio_free_buffer_sound 1 0
audio_create_play_queue 3 0
audio_free_play_queue 1 0
audio_queue_sound 4 0
audio_start_recording 1 0
audio_stop_recording 1 0
audio_get_recorder_count 0 0
audio_get_recorder_info 1 0
audio_sound_get_listener_mask 1 1
audio_sound_set_listener_mask 2 1
audio_emitter_get_listener_mask 1 1
audio_emitter_set_listener_mask 2 1
audio_get_listener_mask 0 1
audio_set_listener_mask 1 1
audio_get_listener_info 1 1
audio_get_listener_count 0 1
audio_create_sync_group 1 0
audio_destroy_sync_group 1 0
audio_play_in_sync_group 4 0
audio_start_sync_group 1 0
audio_pause_sync_group 1 0
audio_resume_sync_group 1 0
audio_stop_sync_group 1 0
audio_sync_group_get_track_pos 1 0
audio_sync_group_debug 1 0
audio_sync_group_is_playing 1 0
audio_create_stream 1 0
audio_destroy_stream 1 0
audio_debug 1 0
)";
    std::string registered = "\n";
    for (const Registered& r : RegisterFamily("Sound.."))
    {
        EXPECT_NE(nullptr, r.routine) << r.name;
        registered += r.name + ' ' + std::to_string(r.argumentCount) + ' ' + std::to_string(r.flag) + '\n';
    }
    EXPECT_EQ(expected, registered);
    EXPECT_EQ("audio_play_sound", RegisterFamily("Sound..")[50].name);
}

// The window group of the graphic family in its fixed order: the size limits
// follow the colour.
TEST(FunctionFamiliesTest, WindowBuiltInsKeepTheGraphicFamilyOrder)
{
    const std::vector<std::string> window = {
        "window_set_visible",
        "window_get_visible",
        "window_set_fullscreen",
        "window_get_fullscreen",
        "window_set_showborder",
        "window_get_showborder",
        "window_set_showicons",
        "window_get_showicons",
        "window_set_stayontop",
        "window_get_stayontop",
        "window_set_sizeable",
        "window_get_sizeable",
        "window_set_caption",
        "window_get_caption",
        "window_set_cursor",
        "window_get_cursor",
        "window_set_color",
        "window_set_colour",
        "window_get_color",
        "window_get_colour",
        "window_set_min_width",
        "window_set_max_width",
        "window_set_min_height",
        "window_set_max_height",
        "window_set_position",
        "window_set_size",
        "window_set_rectangle",
        "window_center",
        "window_default",
        "window_get_x",
        "window_get_y",
        "window_get_width",
        "window_get_height",
        "window_get_visible_rects",
        "window_mouse_get_x",
        "window_mouse_get_y",
        "window_mouse_set",
        "window_view_mouse_get_x",
        "window_view_mouse_get_y",
        "window_view_mouse_set",
        "window_views_mouse_get_x",
        "window_views_mouse_get_y",
        "window_views_mouse_set",
    };
    EXPECT_EQ(window, NamesOf(RegisterFamily("Graphic..")));
}

// The virtual keys open the Vesk family, the Vesk_ names first, each routine
// under its two names with the argument count it checks for; the interaction
// family ends with browser_input_capture.
TEST(FunctionFamiliesTest, VirtualKeysOpenTheVeskFamily)
{
    const std::vector<std::string> interaction = NamesOf(RegisterFamily("Interaction.."));
    ASSERT_FALSE(interaction.empty());
    EXPECT_EQ("browser_input_capture", interaction.back());
    const std::vector<Registered> vesk = RegisterFamily("Vesk..");
    const std::pair<const char*, int> virtualKeys[] = {
        {"Vesk_AddVirtualKey", 5},  {"Vesk_DeleteVirtualKey", 1}, {"Vesk_ShowVirtualKey", 1},
        {"Vesk_HideVirtualKey", 1}, {"virtual_key_add", 5},       {"virtual_key_delete", 1},
        {"virtual_key_show", 1},    {"virtual_key_hide", 1},
    };
    ASSERT_GT(vesk.size(), std::size(virtualKeys));
    for (size_t k = 0; k < std::size(virtualKeys); ++k)
    {
        EXPECT_EQ(virtualKeys[k].first, vesk[k].name) << k;
        EXPECT_EQ(virtualKeys[k].second, vesk[k].argumentCount) << virtualKeys[k].first;
    }
    EXPECT_EQ("base64_encode", vesk[8].name);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(vesk[k].routine, vesk[k + 4].routine) << vesk[k].name;
}

} // namespace
