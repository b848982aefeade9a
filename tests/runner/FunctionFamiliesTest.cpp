// The families as the start-up list registers them: each family's rows, in
// order, with their routines, argument counts and flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/GameHeader.h"
#include "lib/DateFunctions.h"
#include "lib/MathFunctions.h"
#include "lib/RandomFunctions.h"
#include "runner/StartUp.h"
#include "tests/support/BuiltInCall.h"
#include "world/Action.h"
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

// The drag-and-drop family: 136 rows with flag 0. Registering it puts the
// particle actions back at no system and every slot 0. The eight actions that
// do nothing each have a routine of their own; exactly three routines stand
// under both spellings of "colour", the second name at once after the first.
TEST(FunctionFamiliesTest, ActionFamilyOrderCountsAndRoutines)
{
    g_ActionParticles.system = 4;
    g_ActionParticles.types[3] = 9;
    g_ActionParticles.emitters[15] = -1;
    const std::vector<Registered> action = RegisterFamily("Action..");
    ASSERT_NO_FATAL_FAILURE(ExpectFamily(
        action, {136, "action_path_old", "action_effect", F_ActionEffect, 9, "action_set_relative"}));
    EXPECT_EQ(g_ActionParticles.system, -1);
    EXPECT_EQ(g_ActionParticles.types[3], 0);
    EXPECT_EQ(g_ActionParticles.emitters[15], 0);
    auto rowOf = [&](const std::string& name) -> const Registered*
    {
        for (const Registered& r : action)
            if (r.name == name) return &r;
        ADD_FAILURE() << name;
        return nullptr;
    };

    const std::pair<const char*, int> doNothing[] = {{"action_path_old", 3},      {"action_draw_font", 1},
                                                     {"action_draw_font_old", 6}, {"action_fill_color", 1},
                                                     {"action_fill_colour", 1},   {"action_line_color", 1},
                                                     {"action_line_colour", 1},   {"action_highscore", 0}};
    std::set<BuiltInRoutine> doNothingRoutines;
    for (const auto& [name, count] : doNothing)
    {
        const Registered* row = rowOf(name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->argumentCount, count) << name;
        EXPECT_TRUE(doNothingRoutines.insert(row->routine).second) << name;
        g_ActionRelative = false;
        const HeldValue answer = CallBuiltIn(row->routine, {1, 2, 3, 4, 5, 6});
        EXPECT_EQ(answer.Kind(), VALUE_KIND_UNDEFINED) << name;
    }

    std::map<BuiltInRoutine, std::vector<std::string>> namesOf;
    for (const Registered& r : action)
    {
        EXPECT_EQ(0, r.flag) << r.name;
        namesOf[r.routine].push_back(r.name);
    }
    std::vector<std::vector<std::string>> shared;
    for (const auto& [routine, names] : namesOf)
        if (names.size() > 1) shared.push_back(names);
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared,
              (std::vector<std::vector<std::string>>{{"action_color", "action_colour"},
                                                     {"action_parttype_color", "action_parttype_colour"},
                                                     {"action_sprite_color", "action_sprite_colour"}}));
    for (const auto& names : shared)
        EXPECT_EQ(rowOf(names[0]) + 1, rowOf(names[1])) << names[0];
    EXPECT_EQ(rowOf("action_highscore_show")->argumentCount, 11);
    EXPECT_EQ(rowOf("action_execute_script")->argumentCount, 6);
}

// The graphics family as listed: every row's name, argument count and flag
// (a star marks flag 1), group after group: display, window, screen to
// backgrounds, tiles, surfaces, skeletons and the vector-sprite settings.
constexpr const char* kGraphicGroups[] = {
    "display_get_width (0), display_get_height (0), display_get_colordepth (0), display_get_frequency "
    "(0), display_get_orientation (0), display_set_size (2)*, display_set_colordepth (1)*, "
    "display_set_frequency (1)*, display_set_all (4)*, display_test_all (4)*, display_reset (2)*, "
    "display_mouse_get_x (0), display_mouse_get_y (0), display_mouse_set (2), draw_enable_drawevent (1), "
    "display_get_windows_vertex_buffer_method (0), display_get_windows_alternate_sync (0), "
    "display_set_windows_vertex_buffer_method (1), display_set_windows_alternate_sync (1)",
    "window_set_visible (1), window_get_visible (0), window_set_fullscreen (1), window_get_fullscreen "
    "(0), window_set_showborder (1), window_get_showborder (0), window_set_showicons (1), "
    "window_get_showicons (0), window_set_stayontop (1), window_get_stayontop (0), window_set_sizeable "
    "(1), window_get_sizeable (0), window_set_caption (1), window_get_caption (0), window_set_cursor (1), "
    "window_get_cursor (0), window_set_color (1), window_set_colour (1), window_get_color (0), "
    "window_get_colour (0), window_set_min_width (1), window_set_max_width (1), window_set_min_height "
    "(1), window_set_max_height (1), window_set_position (2), window_set_size (2), window_set_rectangle "
    "(4), window_center (0), window_default (0), window_get_x (0), window_get_y (0), window_get_width "
    "(0), window_get_height (0), window_get_visible_rects (4), window_mouse_get_x (0), window_mouse_get_y "
    "(0), window_mouse_set (2), window_view_mouse_get_x (1), window_view_mouse_get_y (1), "
    "window_view_mouse_set (3), window_views_mouse_get_x (0), window_views_mouse_get_y (0), "
    "window_views_mouse_set (2)",
    "screen_save (1), screen_save_part (5), draw_getpixel (2), draw_getpixel_ext (2), draw_set_color (1), "
    "draw_set_colour (1), draw_set_alpha (1), draw_get_color (0), draw_get_colour (0), draw_get_alpha "
    "(0), make_color (3), make_colour (3), make_color_rgb (3), make_colour_rgb (3), make_color_hsv (3), "
    "make_colour_hsv (3), color_get_red (1), colour_get_red (1), color_get_green (1), colour_get_green "
    "(1), color_get_blue (1), colour_get_blue (1), color_get_hue (1), colour_get_hue (1), "
    "color_get_saturation (1), colour_get_saturation (1), color_get_value (1), colour_get_value (1), "
    "merge_color (3), merge_colour (3), draw_set_blend_mode (1)*, draw_set_blend_mode_ext (2)*, "
    "draw_set_color_write_enable (4)*, draw_set_colour_write_enable (4)*, draw_set_alpha_test (1), "
    "draw_set_alpha_test_ref_value (1), draw_get_alpha_test (0), draw_get_alpha_test_ref_value (0), "
    "draw_clear (1), draw_clear_alpha (2), draw_point (2), draw_line (4), draw_line_width (5), "
    "draw_rectangle (5), draw_roundrect (5), draw_roundrect_ext (7), draw_triangle (7), draw_circle (4), "
    "draw_ellipse (5), draw_arrow (5), draw_button (5), draw_healthbar (11), draw_path (4), "
    "draw_point_color (3)*, draw_point_colour (3)*, draw_line_color (6)*, draw_line_colour (6)*, "
    "draw_line_width_color (7)*, draw_line_width_colour (7)*, draw_rectangle_color (9)*, "
    "draw_rectangle_colour (9)*, draw_roundrect_color (7)*, draw_roundrect_colour (7)*, "
    "draw_roundrect_color_ext (9)*, draw_roundrect_colour_ext (9)*, draw_triangle_color (10)*, "
    "draw_triangle_colour (10)*, draw_circle_color (6)*, draw_circle_colour (6)*, draw_ellipse_color "
    "(7)*, draw_ellipse_colour (7)*, draw_set_circle_precision (1)*, draw_primitive_begin (1)*, "
    "draw_primitive_begin_texture (2)*, draw_primitive_end (0)*, draw_vertex (2)*, draw_vertex_color "
    "(4)*, draw_vertex_colour (4)*, draw_vertex_texture (4)*, draw_vertex_texture_color (6)*, "
    "draw_vertex_texture_colour (6)*, sprite_get_uvs (2)*, background_get_uvs (1)*, font_get_uvs (1)*, "
    "sprite_get_texture (2)*, background_get_texture (1)*, font_get_texture (1)*, texture_exists (1)*, "
    "texture_set_interpolation (1)*, texture_set_interpolation_ext (2)*, texture_set_blending (1)*, "
    "texture_set_repeat (1)*, texture_set_repeat_ext (2)*, texture_get_width (1)*, texture_get_height "
    "(1)*, texture_preload (1)*, texture_set_priority (2)*, draw_set_font (1), draw_set_halign (1), "
    "draw_set_valign (1), string_width (1), string_height (1), string_width_ext (3), string_height_ext "
    "(3), draw_text (3), draw_text_ext (5), draw_text_transformed (6)*, draw_text_ext_transformed (8)*, "
    "draw_text_color (8)*, draw_text_colour (8)*, draw_text_transformed_color (11)*, "
    "draw_text_transformed_colour (11)*, draw_text_ext_color (10)*, draw_text_ext_colour (10)*, "
    "draw_text_ext_transformed_color (13)*, draw_text_ext_transformed_colour (13)*, draw_self (0), "
    "draw_sprite (4), draw_sprite_ext (9)*, draw_sprite_pos (11), draw_sprite_stretched (6), "
    "draw_sprite_stretched_ext (8)*, draw_sprite_part (8), draw_sprite_part_ext (12)*, "
    "draw_sprite_general (16)*, draw_sprite_tiled (4), draw_sprite_tiled_ext (8)*, draw_background (3), "
    "draw_background_ext (8)*, draw_background_stretched (5), draw_background_stretched_ext (7)*, "
    "draw_background_part (7), draw_background_part_ext (11)*, draw_background_general (15)*, "
    "draw_background_tiled (3), draw_background_tiled_ext (7)*, shader_enable_corner_id (1)*",
    "tile_get_x (1), tile_get_y (1), tile_get_left (1), tile_get_top (1), tile_get_width (1), "
    "tile_get_height (1), tile_get_depth (1), tile_get_visible (1), tile_get_xscale (1), tile_get_yscale "
    "(1), tile_get_blend (1), tile_get_alpha (1), tile_get_background (1), tile_set_visible (2), "
    "tile_set_background (2), tile_set_region (5), tile_set_position (3), tile_set_depth (2), "
    "tile_set_scale (3), tile_set_blend (2)*, tile_set_alpha (2), tile_get_count (0), tile_get_id (1), "
    "tile_get_ids (0), tile_get_ids_at_depth (1), tile_add (8), tile_exists (1), tile_delete (1), "
    "tile_layer_hide (1), tile_layer_show (1), tile_layer_delete (1), tile_layer_shift (3), "
    "tile_layer_find (3), tile_layer_delete_at (3), tile_layer_depth (2)",
    "surface_create (2)*, surface_create_ext (3)*, surface_resize (3)*, surface_free (1)*, surface_exists "
    "(1)*, surface_get_width (1)*, surface_get_height (1)*, surface_get_texture (1)*, surface_set_target "
    "(1)*, surface_set_target_ext (2)*, surface_reset_target (0)*, draw_surface (3)*, draw_surface_ext "
    "(8)*, draw_surface_stretched (5)*, draw_surface_stretched_ext (7)*, draw_surface_part (7)*, "
    "draw_surface_part_ext (11)*, draw_surface_general (15)*, draw_surface_tiled (3)*, "
    "draw_surface_tiled_ext (7)*, surface_save (2)*, surface_save_part (6)*, surface_getpixel (3)*, "
    "surface_getpixel_ext (3)*, surface_copy (4)*, surface_copy_part (8)*",
    "skeleton_animation_set (1)*, skeleton_animation_get (0)*, skeleton_animation_mix (3)*, "
    "skeleton_animation_set_ext (2)*, skeleton_animation_get_ext (1)*, skeleton_animation_get_duration "
    "(1)*, skeleton_animation_clear (1)*, skeleton_skin_set (1)*, skeleton_skin_get (0)*, "
    "skeleton_attachment_set (2)*, skeleton_attachment_get (1)*, skeleton_attachment_create (8)*, "
    "skeleton_collision_draw_set (1)*, skeleton_bone_data_get (2)*, skeleton_bone_data_set (2)*, "
    "skeleton_bone_state_get (2)*, skeleton_bone_state_set (2)*, draw_skeleton (11)*, draw_skeleton_time "
    "(11)*, draw_skeleton_collision (9)*, skeleton_animation_list (2)*, skeleton_skin_list (2)*, "
    "skeleton_slot_data (2)*",
    "draw_enable_swf_aa (1)*, draw_set_swf_aa_level (1)*, draw_get_swf_aa_level (0)*",
};

std::vector<Registered> ListedGraphicRows()
{
    // Items are "name (count)", a "*" after the count marking the flag.
    std::vector<Registered> rows;
    for (const char* group : kGraphicGroups)
    {
        std::istringstream items(group);
        std::string name;
        std::string count;
        while (items >> name >> count)
            rows.push_back(
                {name, nullptr, std::stoi(count.substr(1)), count.find('*') != std::string::npos ? 1 : 0});
    }
    return rows;
}

TEST(FunctionFamiliesTest, GraphicFamilyRowsAsListed)
{
    const std::vector<Registered> graphic = RegisterFamily("Graphic..");
    const std::vector<Registered> listed = ListedGraphicRows();
    ASSERT_EQ(286u, listed.size());
    ASSERT_EQ(listed.size(), graphic.size());
    for (size_t i = 0; i < listed.size(); ++i)
    {
        EXPECT_EQ(listed[i].name, graphic[i].name) << i;
        EXPECT_EQ(listed[i].argumentCount, graphic[i].argumentCount) << listed[i].name;
        EXPECT_EQ(listed[i].flag, graphic[i].flag) << listed[i].name;
        EXPECT_NE(nullptr, graphic[i].routine) << listed[i].name;
    }
}

// Both spellings of a name call one routine, as do the four colour makers.
TEST(FunctionFamiliesTest, GraphicTwinSpellingsShareARoutine)
{
    const std::vector<Registered> graphic = RegisterFamily("Graphic..");
    std::map<std::string, BuiltInRoutine> routines;
    for (const Registered& r : graphic)
        routines[r.name] = r.routine;
    int twins = 0;
    for (const auto& [name, routine] : routines)
    {
        const size_t at = name.find("color");
        if (at == std::string::npos) continue;
        std::string british = name;
        british.insert(at + 4, "u");
        if (routines.count(british) == 0) continue;
        EXPECT_EQ(routine, routines[british]) << name;
        ++twins;
    }
    EXPECT_EQ(30, twins);
    for (const char* maker : {"make_colour", "make_color_rgb", "make_colour_rgb"})
        EXPECT_EQ(routines["make_color"], routines[maker]) << maker;
    EXPECT_NE(routines["make_color"], routines["make_color_hsv"]);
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

// The window group of the graphic family in its fixed order, after the 19
// display rows: the size limits follow the colour.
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
    const std::vector<std::string> graphic = NamesOf(RegisterFamily("Graphic.."));
    ASSERT_GE(graphic.size(), 19 + window.size());
    EXPECT_EQ(window, std::vector<std::string>(graphic.begin() + 19, graphic.begin() + 19 + window.size()));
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
