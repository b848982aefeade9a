// What the registration golden file (names, argument counts and flags in
// order) cannot show: the routine behind each row, the rows that share one,
// what registering a family does besides, and the argument lists of the
// older built-in set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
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
#include "tests/support/BuiltInCall.h"
#include "world/Action.h"
#include "world/ObjectFunctions.h"
#include "world/TimeLine.h"

namespace
{

// One row of the function table, with its own copy of the name so that it stays usable after the
// table is freed.
struct Registered
{
    std::string name;
    BuiltInRoutine routine;
    int argumentCount;
    int flag;
};

// Copies the whole function table in registration order and then empties it. Callers must register
// first, and a second call without registering again finds nothing.
std::vector<Registered> ReadRegistration()
{
    std::vector<Registered> out;
    for (int i = 0; i < Function_Count(); ++i)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int count = 0, flag = 0;
        Function_GetByIndex(i, &record, &routine, &count, &flag);
        out.push_back({record->name, routine, count, flag});
    }
    // Must come after the loop, since the names are read through pointers to the table's records.
    Function_Free();
    return out;
}

// Registers one family of the start-up list into an empty table and reads
// it back in order.
std::vector<Registered> RegisterFamily(const char* logText)
{
    // Rows left by an earlier test would otherwise be read back as part of this family.
    Function_Free();
    for (const FunctionFamily& family : FunctionFamilies())
    {
        // A family is picked by its log text, so the caller has to spell it exactly; text that
        // matches no family gives an empty list.
        if (std::strcmp(family.logText, logText) != 0) continue;
        for (auto registrar : family.registrars)
            registrar();
    }
    return ReadRegistration();
}

// The whole start-up registration, by name: compiled code links built-ins
// by name, and a lookup finds the first row of a name.
std::map<std::string, BuiltInRoutine> RegisteredRoutines()
{
    Function_Free();
    InitQBLFunctions();
    std::map<std::string, BuiltInRoutine> routines;
    // try_emplace ignores a name that is already in the map, so the first row wins, just as in a
    // lookup by name. Plain assignment would keep the last row instead.
    for (const Registered& r : ReadRegistration())
        routines.try_emplace(r.name, r.routine);
    return routines;
}

TEST(FunctionFamiliesTest, EveryRowHasARoutine)
{
    Function_Free();
    InitQBLFunctions();
    // Goes through the rows themselves and not the map by name, so a repeated name with a null
    // routine would be noticed too.
    for (const Registered& r : ReadRegistration())
        EXPECT_NE(nullptr, r.routine) << r.name;
}

TEST(FunctionFamiliesTest, RowsCallTheirRoutines)
{
    // Pairs a registered name with the routine it must reach. Some names differ from their routine
    // on purpose: "min3" calls F_Min, and both "object_name" and "object_get_name" call
    // F_ObjectName.
    const std::pair<const char*, BuiltInRoutine> rows[] = {
        {"random", F_Random},
        {"min3", F_Min},
        {"max3", F_Max},
        {"angle_difference", F_AngleDifference},
        {"date_get_timezone", F_DateGetTimezone},
        {"action_effect", F_ActionEffect},
        {"object_name", F_ObjectName},
        {"object_exists", F_ObjectExists},
        {"object_get_name", F_ObjectName},
        {"object_get_sprite", F_ObjectGetSprite},
        {"object_get_solid", F_ObjectGetSolid},
        {"object_get_visible", F_ObjectGetVisible},
        {"object_get_depth", F_ObjectGetDepth},
        {"object_get_persistent", F_ObjectGetPersistent},
        {"object_get_mask", F_ObjectGetMask},
        {"object_get_parent", F_ObjectGetParent},
        {"object_get_physics", F_ObjectGetPhysics},
        {"object_is_ancestor", F_ObjectIsAncestor},
        {"object_set_sprite", F_ObjectSetSprite},
        {"object_set_solid", F_ObjectSetSolid},
        {"object_set_visible", F_ObjectSetVisible},
        {"object_set_depth", F_ObjectSetDepth},
        {"object_set_persistent", F_ObjectSetPersistent},
        {"object_set_mask", F_ObjectSetMask},
        {"object_set_parent", F_ObjectSetParent},
        {"object_add", F_ObjectAdd},
        {"object_delete", F_ObjectDelete},
        {"object_event_clear", F_ObjectEventClear},
        {"object_event_add", F_ObjectEventAdd},
        {"timeline_name", F_TimelineName},
        {"timeline_exists", F_TimelineExists},
        {"timeline_get_name", F_TimelineName},
        {"timeline_add", F_TimelineAdd},
        {"timeline_delete", F_TimelineDelete},
        {"timeline_moment_clear", F_TimelineMomentClear},
        {"timeline_clear", F_TimelineClear},
        {"timeline_moment_add", F_TimelineMomentAdd},
        {"timeline_moment_add_script", F_TimelineMomentAddScript},
        {"timeline_size", F_TimelineSize},
        {"timeline_max_moment", F_TimelineMaxMoment},
    };
    std::map<std::string, BuiltInRoutine> routines = RegisteredRoutines();
    for (const auto& [name, routine] : rows)
    {
        // Stops on a missing name before the map is indexed, because operator[] would quietly add
        // a null routine for it.
        ASSERT_EQ(1u, routines.count(name)) << name;
        EXPECT_EQ(routine, routines[name]) << name;
    }
}

// Rows that call one routine under two names, and look-alikes that must not.
TEST(FunctionFamiliesTest, NamesThatShareARoutine)
{
    // Each entry states whether the two names must lead to the same routine. The unnumbered
    // "part_type_color" goes with "part_type_colour3", while "part_type_colour2" and
    // "part_type_colour3" must stay apart.
    const struct
    {
        const char* name;
        const char* other;
        bool shared;
    } pairs[] = {
        {"part_type_color_mix", "part_type_colour_mix", true},
        {"part_type_color_rgb", "part_type_colour_rgb", true},
        {"part_type_color_hsv", "part_type_colour_hsv", true},
        {"part_type_color1", "part_type_colour1", true},
        {"part_type_color2", "part_type_colour2", true},
        {"part_type_color3", "part_type_colour3", true},
        {"part_type_color", "part_type_colour3", true},
        {"part_type_colour", "part_type_colour3", true},
        {"part_type_alpha", "part_type_alpha3", true},
        {"part_particles_create_color", "part_particles_create_colour", true},
        {"part_type_colour2", "part_type_colour3", false},
        {"sprite_name", "sprite_get_name", true},
        {"background_name", "background_get_name", true},
        {"sound_name", "sound_get_name", true},
        {"font_name", "font_get_name", true},
        {"script_name", "script_get_name", true},
        {"path_name", "path_get_name", true},
        {"timeline_name", "timeline_get_name", true},
        {"object_name", "object_get_name", true},
        {"room_name", "room_get_name", true},
        {"background_create_color", "background_create_colour", true},
        {"room_set_background_color", "room_set_background_colour", true},
        {"Vesk_AddVirtualKey", "virtual_key_add", true},
        {"Vesk_DeleteVirtualKey", "virtual_key_delete", true},
        {"Vesk_ShowVirtualKey", "virtual_key_show", true},
        {"Vesk_HideVirtualKey", "virtual_key_hide", true},
    };
    std::map<std::string, BuiltInRoutine> routines = RegisteredRoutines();
    for (const auto& pair : pairs)
    {
        // Both names must be registered first: two missing names would each give a null routine
        // and so look shared.
        ASSERT_EQ(1u, routines.count(pair.name)) << pair.name;
        ASSERT_EQ(1u, routines.count(pair.other)) << pair.other;
        EXPECT_EQ(pair.shared, routines[pair.name] == routines[pair.other]) << pair.name << " " << pair.other;
    }
}

// Registering the drag-and-drop family puts the particle actions back at no
// system and every slot 0. The eight actions that do nothing each have a
// routine of their own; exactly three routines stand under both spellings of
// "colour", the second name at once after the first.
TEST(FunctionFamiliesTest, ActionFamilyResetsParticlesAndSharesThreeRoutines)
{
    // Sets values that differ from the reset state, so the checks after registration can tell that
    // a reset took place. Index 3 and index 15 stand for their whole arrays.
    g_ActionParticles.system = 4;
    g_ActionParticles.types[3] = 9;
    g_ActionParticles.emitters[15] = -1;
    const std::vector<Registered> action = RegisterFamily("Action..");
    EXPECT_EQ(g_ActionParticles.system, -1);
    EXPECT_EQ(g_ActionParticles.types[3], 0);
    EXPECT_EQ(g_ActionParticles.emitters[15], 0);
    // Finds a row by name and returns its address inside the action vector. The adjacency check at
    // the end depends on getting that address and not a copy. A missing name is recorded as a
    // failure and gives null.
    auto rowOf = [&](const std::string& name) -> const Registered*
    {
        for (const Registered& r : action)
            if (r.name == name) return &r;
        ADD_FAILURE() << name;
        return nullptr;
    };

    const char* const doNothing[] = {"action_path_old",    "action_draw_font",   "action_draw_font_old",
                                     "action_fill_color",  "action_fill_colour", "action_line_color",
                                     "action_line_colour", "action_highscore"};
    std::set<BuiltInRoutine> doNothingRoutines;
    for (const char* name : doNothing)
    {
        const Registered* row = rowOf(name);
        ASSERT_NE(row, nullptr);
        // The set refuses a routine it already holds, so a false result means that two of these
        // names share one.
        EXPECT_TRUE(doNothingRoutines.insert(row->routine).second) << name;
        // The flag is global, so it is cleared before each call to give every routine the same
        // starting state.
        g_ActionRelative = false;
        // Six arguments are passed whatever the row's own count is; the result must stay
        // undefined.
        const HeldValue answer = CallBuiltIn(row->routine, {1, 2, 3, 4, 5, 6});
        EXPECT_EQ(answer.Kind(), VALUE_KIND_UNDEFINED) << name;
    }

    // Turns the table round, from routine to names. Within a list the names keep their
    // registration order, so the spelling registered first comes first.
    std::map<BuiltInRoutine, std::vector<std::string>> namesOf;
    for (const Registered& r : action)
        namesOf[r.routine].push_back(r.name);
    std::vector<std::vector<std::string>> shared;
    for (const auto& [routine, names] : namesOf)
        if (names.size() > 1) shared.push_back(names);
    // The map is ordered by routine address, which can change from build to build; sorting by name
    // makes the comparison stable.
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared,
              (std::vector<std::vector<std::string>>{{"action_color", "action_colour"},
                                                     {"action_parttype_color", "action_parttype_colour"},
                                                     {"action_sprite_color", "action_sprite_colour"}}));
    for (const auto& names : shared)
        EXPECT_EQ(rowOf(names[0]) + 1, rowOf(names[1])) << names[0];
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
        // Derives the other spelling from the name itself: in "make_color" the match starts at 5,
        // and a "u" inserted at 9 gives "make_colour".
        const size_t at = name.find("color");
        if (at == std::string::npos) continue;
        std::string british = name;
        british.insert(at + 4, "u");
        // A name without a counterpart is not an error here; the total below is what notices a
        // pair that has gone missing.
        if (routines.count(british) == 0) continue;
        EXPECT_EQ(routine, routines[british]) << name;
        ++twins;
    }
    // Without a fixed count the loop would also pass if no pairs were registered at all. Adding or
    // removing a pair means changing this number.
    EXPECT_EQ(30, twins);
    // With "make_color" these make four names for one routine. The hue-based maker takes its
    // values differently and must have its own, which the last check confirms.
    for (const char* maker : {"make_colour", "make_color_rgb", "make_colour_rgb"})
        EXPECT_EQ(routines["make_color"], routines[maker]) << maker;
    EXPECT_NE(routines["make_color"], routines["make_color_hsv"]);
}

// The sprite and background rows that load and grab images take one of two
// argument lists, chosen by the built-in set version; each list has rows of
// its own.
TEST(FunctionFamiliesTest, TheBuiltInSetVersionChoosesTheArgumentLists)
{
    // Marks a name that has no row in one of the sets. The search below starts from this value, so
    // a name it doesn't find compares equal to it.
    constexpr int kAbsent = -2;
    const struct
    {
        // Argument counts for version 800 and for 700. Most names exist in both with different
        // counts, such as "sprite_add" with 6 and 8; "sprite_delete" is the control that doesn't
        // change.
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
    // The version is process-wide and is changed by the loop, so the value found here is kept to
    // be put back at the end.
    const int32_t version = g_GameHeader.runnerVersion;
    for (const int32_t set : {800, 700})
    {
        // Has to be set before the family is registered, because registration is when the argument
        // lists are chosen.
        g_GameHeader.runnerVersion = set;
        const std::vector<Registered> resource = RegisterFamily("Resource..");
        // 43 sprite rows from 800 on, 42 below.
        const size_t spriteRows = set == 800 ? 43 : 42;
        // The sprite rows come first and 146 others follow, so the totals are 189 and 188. Version
        // 800 has three sprite rows of its own and 700 has two, hence 43 against 42. The
        // background rows trade two for two, which leaves the 146 unchanged.
        ASSERT_EQ(resource.size(), 146 + spriteRows);
        // Checks the boundary from both sides: at 800 the last sprite row is index 42 and
        // "background_name" is 43, while at 700 they are 41 and 42.
        EXPECT_EQ(resource[spriteRows - 1].name, "sprite_prefetch_multi") << set;
        EXPECT_EQ(resource[spriteRows].name, "background_name") << set;
        for (const auto& row : rows)
        {
            // Reset for every name, so a count found for the previous one can't carry over.
            int count = kAbsent;
            for (const Registered& r : resource)
                if (r.name == row.name) count = r.argumentCount;
            EXPECT_EQ(count, set == 800 ? row.current : row.older) << row.name << " at " << set;
        }
    }
    g_GameHeader.runnerVersion = version;
}

} // namespace
