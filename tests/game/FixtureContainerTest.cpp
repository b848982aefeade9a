// The container the content build makes from the fixture manifest, started
// as a game: every resource at its index with the manifest's values, the
// code table in code-index order, and the collision masks' shapes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CodeTable.h"
#include "tests/game/support/GameHarness.h"
#include "world/EventContext.h"
#include "world/Object.h"

extern CodeTableEntry g_FixtureCodeTable[];
extern const int g_FixtureCodeTableCount;

namespace
{

// Each run of the shared unit: the instance's object, and the event's owner.
struct SharedRun
{
    int object, owner;
    bool operator==(const SharedRun&) const = default;
};
std::vector<SharedRun> g_sharedRuns;

} // namespace

// The routine the fixture's shared Begin Step events name.
void Fixture_NoteSharedRun(CInstance* self, CInstance*)
{
    g_sharedRuns.push_back({self->object_index, g_CurrentEventObject});
}

namespace
{

constexpr int kNoOne = -4;
enum FixtureObject
{
    kParent,
    kShip,
    kPlanet
};

class FixtureContainerTest : public gametest::GameHarness
{
  protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        packedtest::CurrentCodeTable() = {g_FixtureCodeTable, g_FixtureCodeTableCount};
        CompiledCode_SetProvider(packedtest::ProvideCodeTable);
        Start(QB_FIXTURE_CONTAINER);
    }
};

TEST_F(FixtureContainerTest, ObjectsStandAtTheirIndicesWithParentDepthAndFlags)
{
    struct Case
    {
        int index;
        const char* name;
        int parent, depth, sprite;
        bool solid, visible, persistent;
    } cases[] = {
        {kParent, "fxParent", -100, 5, -1, false, false, false},
        {kShip, "fxShip", kParent, -10, 0, true, true, true},
        {kPlanet, "fxPlanet", -100, 100, 1, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CallBuiltIn("object_get_name", {c.index}).Text(), c.name);
        EXPECT_EQ(CallBuiltIn("object_get_parent", {c.index}).Real(), c.parent);
        EXPECT_EQ(CallBuiltIn("object_get_depth", {c.index}).Real(), c.depth);
        EXPECT_EQ(CallBuiltIn("object_get_sprite", {c.index}).Real(), c.sprite);
        EXPECT_EQ(CallBuiltIn("object_get_solid", {c.index}).Real() != 0, c.solid);
        EXPECT_EQ(CallBuiltIn("object_get_visible", {c.index}).Real() != 0, c.visible);
        EXPECT_EQ(CallBuiltIn("object_get_persistent", {c.index}).Real() != 0, c.persistent);
    }
}

TEST_F(FixtureContainerTest, SpritesKeepSizeOriginFramesAndBoundingBox)
{
    struct Case
    {
        int index;
        int frames, width, xorigin, yorigin;
        int left, top, right, bottom;
    } cases[] = {
        {0, 3, 32, 16, 16, 0, 0, 31, 31},      // a precise disc fills its frame edge to edge
        {1, 1, 256, 128, 128, 0, 0, 255, 255}, // sPlanetMask
        {2, 1, 258, 256, 256, 0, 0, 257, 257}, // the quarter disc about its corner origin
        {3, 2, 64, 0, 0, 0, 0, 63, 7},         // "full": the whole frame
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(CallBuiltIn("sprite_get_number", {c.index}).Real(), c.frames);
        EXPECT_EQ(CallBuiltIn("sprite_get_width", {c.index}).Real(), c.width);
        EXPECT_EQ(CallBuiltIn("sprite_get_xoffset", {c.index}).Real(), c.xorigin);
        EXPECT_EQ(CallBuiltIn("sprite_get_yoffset", {c.index}).Real(), c.yorigin);
        EXPECT_EQ(CallBuiltIn("sprite_get_bbox_left", {c.index}).Real(), c.left);
        EXPECT_EQ(CallBuiltIn("sprite_get_bbox_top", {c.index}).Real(), c.top);
        EXPECT_EQ(CallBuiltIn("sprite_get_bbox_right", {c.index}).Real(), c.right);
        EXPECT_EQ(CallBuiltIn("sprite_get_bbox_bottom", {c.index}).Real(), c.bottom);
    }
}

// The fixture's images fill a small part of one page, which, as the last
// page, is cut to what they reach: a full 2048-pixel page would hold
// megabytes of nothing.
TEST_F(FixtureContainerTest, TheLastTexturePageIsOnlyAsLargeAsItsImages)
{
    const HeldValue texture = CallBuiltIn("sprite_get_texture", {1, 0});
    const double texelWidth = CallBuiltIn("texture_get_texel_width", {texture}).Real();
    const double texelHeight = CallBuiltIn("texture_get_texel_height", {texture}).Real();
    EXPECT_LT(texelWidth, 1.0 / 256); // the 256-pixel planet mask fits across it
    EXPECT_GT(texelWidth * texelHeight, 4.0 / (2048.0 * 2048.0));
}

TEST_F(FixtureContainerTest, SoundsFontsBackgroundsAndRoomsAreThere)
{
    EXPECT_EQ(CallBuiltIn("audio_get_name", {0}).Text(), "fxTheme");
    EXPECT_EQ(CallBuiltIn("audio_get_name", {1}).Text(), "fxBeep");
    // Music lasts at least its seconds; the effect is as short as asked.
    EXPECT_GE(CallBuiltIn("audio_sound_length", {0}).Real(), 3.0);
    EXPECT_NEAR(CallBuiltIn("audio_sound_length", {1}).Real(), 0.2, 0.01);

    for (int font : {0, 1})
    {
        SCOPED_TRACE(font);
        EXPECT_EQ(CallBuiltIn("font_get_name", {font}).Text(), font == 0 ? "fxFont" : "fxTerm");
        CallBuiltIn("draw_set_font", {font});
        const double narrow = CallBuiltIn("string_width", {"i"}).Real();
        const double wide = CallBuiltIn("string_width", {"WWWW"}).Real();
        EXPECT_GT(narrow, 0);
        EXPECT_GT(wide, narrow);
    }
    EXPECT_EQ(CallBuiltIn("background_get_width", {0}).Real(), 64);

    EXPECT_EQ(CallBuiltIn("room_get_name", {0}).Text(), "fxSpace");
    EXPECT_EQ(CallBuiltIn("room_get_name", {1}).Text(), "fxDock");
    ASSERT_NE(g_RunRoom, nullptr);
    EXPECT_EQ(g_RunRoom->width, 800);
    EXPECT_EQ(g_RunRoom->height, 600);
    EXPECT_EQ(g_RunRoom->colour, 1835022u);
    ASSERT_EQ(Instances(kShip).size(), 1u);
    EXPECT_EQ(Instances(kShip)[0]->x, 100);
    EXPECT_EQ(Instances(kPlanet).size(), 1u);
}

// Code indices: the scripts, then each object's events by kind and number
// (whatever order the manifest lists them in), then room creation codes.
TEST_F(FixtureContainerTest, CodeTableListsTheUnitsInCodeIndexOrder)
{
    const char* expected[] = {
        "qbl_Script_fxScore",         "qbl_Object_fxParent_Step_1",    "qbl_Object_fxShip_Create_0",
        "qbl_Object_fxShip_Step_0",   "qbl_Object_fxShip_Collision_2", "qbl_Object_fxShip_Keyboard_37",
        "qbl_Object_fxPlanet_Step_1", "qbl_Object_fxPlanet_Draw_0",    "qbl_Room_fxSpace_Create",
    };
    ASSERT_EQ(g_FixtureCodeTableCount, int(std::size(expected)));
    for (int i = 0; i < g_FixtureCodeTableCount; ++i)
    {
        EXPECT_STREQ(g_FixtureCodeTable[i].name, expected[i]);
        EXPECT_EQ(g_FixtureCodeTable[i].scriptUnit != nullptr, i == 0) << expected[i];
    }
    for (int shared : {1, 6})
        EXPECT_EQ(g_FixtureCodeTable[shared].eventUnit, &Fixture_NoteSharedRun) << expected[shared];
    CEvent* step = Object_FindByIndex(kShip)->GetEvent(3, 0);
    ASSERT_NE(step, nullptr);
}

// Events that share a routine run it under their own object, so it can
// tell the objects apart by the event's owner: the ship inherits its
// parent's.
TEST_F(FixtureContainerTest, SharedEventsRunTheirRoutineUnderTheirOwner)
{
    constexpr int kStep = 3, kBeginStep = 1;
    g_sharedRuns.clear();
    for (int object : {kShip, kPlanet})
        CallBuiltIn("event_perform", {kStep, kBeginStep}, Instances(object).at(0));
    const std::vector<SharedRun> expected = {{kShip, kParent}, {kPlanet, kPlanet}};
    EXPECT_EQ(g_sharedRuns, expected);
}

// A stand-in unit logs once that it ran and answers undefined.
TEST_F(FixtureContainerTest, PendingUnitsLogOnceAndAnswerUndefined)
{
    ConsoleCapture log(g_RunnerLog);
    Steps(3);
    const std::string text = log.text;
    const std::string line = "qbl_Object_fxShip_Step_0 has no code yet\n";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line));

    ScriptValue result = ScriptValue::Real(7);
    g_FixtureCodeTable[0].scriptUnit(nullptr, nullptr, result, 0, nullptr);
    EXPECT_EQ(result.Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(LastReport(), "");
}

// sPlanetMask is a disc of radius 128 about its origin: a point 127 pixels
// straight out from the centre meets it, one 127 pixels out on both axes
// (179.6 pixels away) does not, though it lies inside the bounding box.
TEST_F(FixtureContainerTest, PlanetMaskCollidesAsADisc)
{
    ASSERT_EQ(Instances(kPlanet).size(), 1u);
    const int x = 400, y = 300; // the planet's place in the room
    struct Case
    {
        int dx, dy;
        bool hit;
    } cases[] = {
        {127, 0, true},    {-127, 0, true},     {0, 127, true},     {0, -127, true},     {0, 0, true},
        {127, 127, false}, {-127, -127, false}, {127, -127, false}, {-128, -128, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        const double id = CallBuiltIn("collision_point", {x + c.dx, y + c.dy, kPlanet, 1, 0}).Real();
        EXPECT_EQ(id != kNoOne, c.hit);
    }
}

} // namespace
