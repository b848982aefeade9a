/*
 * Exercises the table of named constants: filling it, defining single entries, and finding them by
 * name, alone or through the asset lookup that also searches resources. The fixture starts each
 * test with an empty table, so a test calls Code_Constant_Init itself when it needs the predefined
 * names. The last test covers the string trimming helper on its own.
 */
#include "core/Constant.h"

#include "CodeTestSupport.h"
#include "core/MemoryManager.h"
#include "core/RunnerOptions.h"
#include "platform/MessageBox.h"
#include "platform/window/PlatformWindow.h"
#include "world/Room.h"
#include "world/RoomList.h"
#include "world/TimeLine.h"

namespace
{

using codetest::CodeTest;

class ConstantTest : public CodeTest
{
  protected:
    // The shared reset does not touch this option or the sprite finder, so they are put back here
    // before it runs.
    void TearDown() override
    {
        g_RunnerOptions.noNativeExtensions = false;
        Asset_SetFinder(AssetKind::Sprite, nullptr); // the world's finders stay installed
        CodeTest::TearDown();
    }
    // EXPECT_NE does not stop the test, so a missing name returns a number no case expects instead
    // of reading through null.
    static double Value(const char* name)
    {
        const ScriptValue* value = Code_Constant_Find(name);
        EXPECT_NE(value, nullptr) << name;
        return value != nullptr ? value->real : -12345;
    }
};

TEST_F(ConstantTest, InitDefinesEveryConstantOnce)
{
    Code_Constant_Init();
    EXPECT_EQ(Code_Constant_Count(), 414 + 92);
    // Emptying the table first makes the second count start from zero. Without native extensions
    // it is two lower, 504 instead of 506, and dll_cdecl is among the names left out.
    Code_Constant_Free();
    EXPECT_EQ(Code_Constant_Count(), 0);
    g_RunnerOptions.noNativeExtensions = true;
    Code_Constant_Init();
    EXPECT_EQ(Code_Constant_Count(), 412 + 92);
    EXPECT_EQ(Code_Constant_Find("dll_cdecl"), nullptr);
}

TEST_F(ConstantTest, Values)
{
    Code_Constant_Init();
    // Values are compared exactly, so pi has to be the single-precision number widened to double.
    // Two names may share a value, as c_silver and c_ltgray do.
    const struct
    {
        const char* name;
        double value;
    } kCases[] = {
        {"self", -1},
        {"local", -7},
        {"pi", 3.1415927410125732},
        {"pr_trianglefan", 6},
        {"c_orange", 4235519},
        {"c_silver", 12632256},
        {"c_ltgray", 12632256},
        {"bm_dest_color", 9},
        {"bm_inv_dest_colour", 10},
        {"mb_middle", 3},
        {"mb_any", -1},
        {"vk_f12", 123},
        {"vk_numpad9", 105},
        {"gp_axisrv", 32788},
        {"ev_global_release", 13},
        {"ev_joystick2_button8", 43},
        {"ev_user15", 25},
        {"ev_gui", 64},
        {"cr_size_nesw", -6},
        {"cr_size_all", -22},
        {"phy_joint_angle", 8},
        {"phy_joint_motor_speed", 7},
        {"phy_joint_frequency", 18},
        {"ugc_match_ControllerBindings", 11},
        {"timezone_utc", 1},
        {"os_amazon", 19},
        {"os_llvm_winphone", 65543},
        {"device_ios_iphone5", 4},
        {"browser_ie_mobile", 10},
        {"achievement_challenge_launched", 1011},
        {"asset_timeline", 8},
        {"ds_type_priority", 6},
        {"fb_login_forcing_safari", 5},
        {"dll_stdcall", 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Value(c.name), c.value) << c.name;
    // Lookups by name ignore case.
    EXPECT_EQ(Value("VK_ENTER"), 13);
}

TEST_F(ConstantTest, DefineTrimsValidatesAndShadows)
{
    ScriptedMessageBoxes boxes;
    // The window must exist before the first bad name, since its caption becomes the title of the
    // message box.
    PlatformWindowDesc window;
    window.title = "Lantern Test";
    ASSERT_TRUE(PlatformWindow_Create(window));
    EXPECT_TRUE(Code_Constant_Define("  MY_CONST\t", "42"));
    EXPECT_EQ(Value("MY_CONST"), 0); // the value text is not read
    // The last name is split into two literals because b is a hex digit and would otherwise be
    // read as part of the escape before it. Each of the five names raises one box.
    for (const char* bad : {"9lives", "has-hyphen", "", "   ",
                            "a\xc3\xa9"
                            "b"})
    {
        EXPECT_FALSE(Code_Constant_Define(bad, "1")) << bad;
    }
    ASSERT_EQ(boxes.Boxes().size(), 5u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Constant name 9lives  is not valid.");
    EXPECT_EQ(boxes.Boxes()[0].title, "Lantern Test"); // under the window caption
    PlatformWindow_Destroy();
    // Box 2 belongs to the empty name, so the space before the name and the two after it meet as
    // three.
    EXPECT_EQ(boxes.Boxes()[2].text, "Constant name   is not valid.");

    // Adding a name again is allowed, and a lookup then gives the newer value.
    Code_Constant_AddReal("c_red", 255);
    Code_Constant_AddReal("c_red", 1);
    EXPECT_EQ(Value("c_red"), 1);
    int before = Code_Constant_Count();
    const OptionConstant options[] = {{"ok_one", "1"}, {"bad one", "2"}, {"never", "3"}};
    // Preparation stops at the first bad name: ok_one is added, "bad one" fails and "never" is not
    // reached, so the count rises by one.
    EXPECT_FALSE(Code_Constant_Prepare(options, 3));
    EXPECT_EQ(Code_Constant_Count(), before + 1);
}

TEST_F(ConstantTest, AssetLookupPrefersResourcesAndIsCaseSensitive)
{
    Code_Constant_Init();
    codetest::World world;
    ScriptValue value;
    EXPECT_TRUE(Asset_GetIndex("vk_enter", value));
    EXPECT_DOUBLE_EQ(value.real, 13);
    // Unlike Code_Constant_Find, this lookup respects case; a miss returns false and sets the
    // value to -1.
    EXPECT_FALSE(Asset_GetIndex("VK_ENTER", value));
    EXPECT_DOUBLE_EQ(value.real, -1);

    // c_red is already a constant, yet the object of that name wins and its index 4 is returned.
    world.Object(4, "c_red");
    EXPECT_TRUE(Asset_GetIndex("c_red", value));
    EXPECT_DOUBLE_EQ(value.real, 4);
    Asset_SetFinder(AssetKind::Sprite,
                    [](const char* name) { return std::string(name) == "sShip" ? 2 : -1; });
    EXPECT_TRUE(Asset_GetIndex("sShip", value));
    EXPECT_DOUBLE_EQ(value.real, 2);

    // Rooms and timelines are found by the finders the world installs.
    g_RoomList.rooms = {new CRoom(), new CRoom()};
    g_RoomList.rooms[1]->name = "rMoon";
    // The names run parallel to the rooms, and the lookup returns the position, here 1.
    g_RoomList.names = {"", "rMoon"};
    int timeline = TimeLine_Add();
    EXPECT_TRUE(Asset_GetIndex("rMoon", value));
    EXPECT_DOUBLE_EQ(value.real, 1);
    EXPECT_TRUE(Asset_GetIndex(TimeLine_Name(timeline), value));
    EXPECT_DOUBLE_EQ(value.real, timeline);
    Room_Free();
    TimeLine_Free();
}

TEST_F(ConstantTest, TrimCopy)
{
    // One pointer serves all four calls, starting as null, and is freed once after the loop.
    char* text = nullptr;
    const struct
    {
        const char* in;
        // In the second case the leading \x01 and the trailing \xff go, while \x7f stops the
        // trimming at the front. Text of nothing but blanks becomes an empty string, not null.
        const char* out;
    } kCases[] = {{"  a b  ", "a b"}, {"\x01\x7f\x80x\xff", "\x7f\x80x"}, {"", ""}, {" \t\r\n", ""}};
    for (const auto& c : kCases)
    {
        String_TrimCopy(&text, c.in);
        EXPECT_STREQ(text, c.out);
    }
    MemoryManager::Free(text);
}

} // namespace
