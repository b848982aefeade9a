// The particle actions' slots, the web page action's gate, and the drawing
// actions on the recording device, each against the core it wraps.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "assets/ParticleEmitter.h"
#include "assets/Sprite.h"
#include "assets/Text.h"
#include "graphics/DrawState.h"
#include "graphics/Primitives2D.h"
#include "graphics/TexturePageEntry.h"
#include "platform/Process.h"
#include "support/BuiltInCall.h"
#include "tests/assets/ParticleTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ScratchPath.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Action.h"
#include "world/RunState.h"

namespace
{

using worldtest::WorldTest;

// Checks three groups of actions, each with a fixture of its own. The particle tests call an
// action and then look at the slot tables in g_ActionParticles and at the particle types and
// systems those slots name. The web page tests put a small shell script in place of the document
// opener and read back what it was given. The drawing tests run an action and the core call it
// should equal on a recording device and compare the vertices. All three change global state, so
// each fixture undoes its changes in TearDown.
class ActionParticlesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both resets are needed: the slots hold indices into the particle tables, and a slot kept
        // from an earlier test would name a type or system that is gone.
        particletest::ResetParticles();
        Action_ResetParticles();
        Error_ResetState();
    }
    void TearDown() override
    {
        particletest::ResetParticles();
        Action_ResetParticles();
        Error_ResetState();
    }
};

TEST_F(ActionParticlesTest, BeforeAnySystemCreateTheSlotsNameTypeZero)
{
    // Slot 3 names this type before anything has been assigned to it, so the type action below
    // writes its shape and sizes into the existing type and makes no new one.
    const int32_t first = ParticleType_Create();
    CallBuiltIn(F_ActionPartTypeCreate, {3, 2, -1, 1.5, 2.5, 0.25});
    EXPECT_EQ(g_ActionParticles.types[3], first);
    EXPECT_EQ(ParticleType_Data(first)->shape, 2);
    EXPECT_FLOAT_EQ(ParticleType_Data(first)->sizeMax, 2.5f);
    // No system was asked for, yet the type action has made one.
    EXPECT_GE(g_ActionParticles.system, 0);

    CallBuiltIn(F_ActionPartSystCreate, {10});
    // Creating a system empties the slots to -1. The same type action then has to make a type of
    // its own, which is why the index differs from the first one.
    EXPECT_EQ(g_ActionParticles.types[3], -1);
    CallBuiltIn(F_ActionPartTypeCreate, {3, 2, -1, 1.5, 2.5, 0.25});
    EXPECT_NE(g_ActionParticles.types[3], first);
    EXPECT_TRUE(ParticleType_Exists(g_ActionParticles.types[3]));
}

TEST_F(ActionParticlesTest, BurstNeedsAnEmitterMadeSinceTheSystem)
{
    CallBuiltIn(F_ActionPartSystCreate, {0});
    // Emitter slot 2 is still empty, since the system was only just created. The arguments are the
    // emitter, the type and the number of particles.
    CallBuiltIn(F_ActionPartEmitBurst, {2, 0, 5});
    EXPECT_TRUE(worldtest::LastReportHolds("The particle emitter must first be created."));
    Error_ResetState();

    // Equal bounds give the particles one fixed life of 50. No step runs before the count, so the
    // burst of 5 is still there in full.
    CallBuiltIn(F_ActionPartTypeLife, {0, 50, 50});
    CallBuiltIn(F_ActionPartEmitCreate, {2, 0, 0, 10, 0, 10});
    CallBuiltIn(F_ActionPartEmitBurst, {2, 0, 5});
    EXPECT_STREQ(Error_LastText(), "");
    EXPECT_EQ(Particles_Count(g_ActionParticles.system), 5);
    CallBuiltIn(F_ActionPartSystClear, {});
    EXPECT_EQ(Particles_Count(g_ActionParticles.system), 0);
}

TEST_F(ActionParticlesTest, SlotNumbersOutsideTheTablesAreReportedAndDoNothing)
{
    CallBuiltIn(F_ActionPartSystCreate, {0});
    // Counted after the system exists, so that the comparison at the end sees only what the
    // refused calls add.
    const int32_t types = static_cast<int32_t>(g_Particles.types.size());
    // The valid slots are 0 to 15, so 16 and -1 are the nearest wrong ones. The secondary and
    // burst rows pair a valid first slot with a wrong second one, which shows that both are
    // checked.
    const struct
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
    } cases[] = {
        {F_ActionPartTypeLife, {16, 1, 2}},
        {F_ActionPartTypeLife, {-1, 1, 2}},
        {F_ActionPartTypeSecondary, {0, 16, 1, 0, 1}},
        {F_ActionPartEmitCreate, {99, 0, 0, 1, 0, 1}},
        {F_ActionPartEmitBurst, {0, 16, 1}},
        {F_ActionPartEmitDestroy, {-5}},
    };
    for (const auto& c : cases)
    {
        // Without this the report of the previous row would satisfy the check of the next.
        Error_ResetState();
        CallBuiltIn(c.routine, c.args);
        EXPECT_TRUE(worldtest::LastReportHolds("must be between 0 and 15"));
    }
    EXPECT_EQ(static_cast<int32_t>(g_Particles.types.size()), types);
}

TEST_F(ActionParticlesTest, DestroyedSystemIsMadeAgainOnDemand)
{
    CallBuiltIn(F_ActionPartSystCreate, {0});
    const int32_t first = g_ActionParticles.system;
    CallBuiltIn(F_ActionPartSystDestroy, {});
    EXPECT_EQ(g_ActionParticles.system, -1);
    EXPECT_FALSE(ParticleSystem_Exists(first));
    // Setting a type's life needs a system, and the slot holds -1 after the destroy, so the action
    // makes one first.
    CallBuiltIn(F_ActionPartTypeLife, {0, 5, 6});
    EXPECT_TRUE(ParticleSystem_Exists(g_ActionParticles.system));
}

// An opener that writes its argument count and first argument to a file.
class ActionWebpageTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Error_ResetState();
        std::filesystem::create_directories(folder_);
        const std::string opener = folder_ + "/opener";
        // The script writes to a .part file and renames it when done, so Seen, which waits for the
        // final name, cannot read a half-written file. The first line is the argument count, the
        // second the first argument.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << seen_ << ".part'\nmv '"
                              << seen_ << ".part' '" << seen_ << "'\n";
        // The opener is run as a program and needs its execute permission.
        chmod(opener.c_str(), 0755);
        Platform_SetDocumentOpener(opener.c_str());
    }
    void TearDown() override
    {
        // The opener is taken back before its script is deleted, so that no later call is sent to
        // a file that is gone.
        Platform_SetDocumentOpener(nullptr);
        std::filesystem::remove_all(folder_);
        Error_ResetState();
    }
    std::string Seen()
    {
        // Waits for the script up to 250 * 20 ms = 5 seconds. If the file never appears, the
        // stream does not open and the result is an empty string, which fails the comparison in
        // the test.
        for (int i = 0; i < 250 && !std::filesystem::exists(seen_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(seen_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Must stay declared before seen_, whose initialiser reads it; members are initialised in the
    // order of their declaration.
    std::string folder_ = ScratchPath("action_webpage").string();
    std::string seen_ = folder_ + "/seen";
};

TEST_F(ActionWebpageTest, OnlyWebAddressesReachTheOpener)
{
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", ""})
    {
        Error_ResetState();
        CallBuiltIn(F_ActionWebpage, {refused});
        EXPECT_TRUE(worldtest::LastReportHolds("Failed to open the webpage.")) << refused;
    }
    Error_ResetState();
    // The space and the semicolon would split the address if a shell read it. The expected count
    // of 1 shows that it arrives whole, as a single argument.
    CallBuiltIn(F_ActionWebpage, {"https://example.org/a b;c"});
    EXPECT_STREQ(Error_LastText(), "");
    EXPECT_EQ(Seen(), "1\nhttps://example.org/a b;c\n");
}

// The drawing actions write what their cores write, at self's position plus
// the arguments when the relative flag is set.
class ActionDrawTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        RunState_Init();
        g_ActionRelative = true;
        MakeObject(0);
        // Self stands at (30, 40), so the arguments (1, 2) come out at (31, 42) in the expected
        // calls below.
        self_ = Create(0, 30, 40);
    }
    void TearDown() override
    {
        g_ActionRelative = false;
        RunState_Free();
        graphicstest::RemoveRecordingDevice(device_);
        WorldTest::TearDown();
    }
    // Draws once through the action, with self as both instances, and once through the core, and
    // expects the same vertices from both; the label names the failing case.
    void ExpectSame(const char* what, BuiltInRoutine routine, const std::vector<HeldValue>& args,
                    const std::function<void()>& core)
    {
        graphicstest::ExpectSameVertices(
            *device_, what, [&] { CallBuiltIn(routine, args, self_, self_); }, core);
    }

    gfx::RecordingDevice* device_ = nullptr;
    CInstance* self_ = nullptr;
};

TEST_F(ActionDrawTest, ShapesAreDrawnAtSelfPlusTheirArguments)
{
    // The second corner is relative too: (11, 12) becomes (41, 52). The gradients differ in how
    // the two colours go round the corners: a, b, b, a changes from left to right, a, a, b, b from
    // top to bottom. The arrow's size of 4 is no coordinate and stays as it is.
    const int a = 0x0000FF, b = 0xFF0000;
    ExpectSame("rectangle", F_ActionDrawRectangle, {1, 2, 11, 12, 1},
               [] { GR_Draw_Rectangle(31, 42, 41, 52, true); });
    ExpectSame("horizontal gradient", F_ActionDrawGradientHor, {1, 2, 11, 12, a, b},
               [&] { GR_Draw_RectangleColour(31, 42, 41, 52, a, b, b, a, false); });
    ExpectSame("vertical gradient", F_ActionDrawGradientVert, {1, 2, 11, 12, a, b},
               [&] { GR_Draw_RectangleColour(31, 42, 41, 52, a, a, b, b, false); });
    ExpectSame("ellipse", F_ActionDrawEllipse, {1, 2, 11, 12, 0},
               [] { GR_Draw_Ellipse(31, 42, 41, 52, false); });
    ExpectSame("ellipse gradient", F_ActionDrawEllipseGradient, {1, 2, 11, 12, a, b},
               [&] { GR_Draw_EllipseColour(31, 42, 41, 52, a, b, false); });
    ExpectSame("line", F_ActionDrawLine, {1, 2, 11, 12}, [] { GR_Draw_Line(31, 42, 41, 52); });
    ExpectSame("arrow", F_ActionDrawArrow, {1, 2, 11, 12, 4}, [] { GR_Draw_Arrow(31, 42, 41, 52, 4); });
}

TEST_F(ActionDrawTest, TextsAreDrawnWithTheirCaptionsAndNumbers)
{
    g_RunState.score = 10;
    g_RunState.lives = 3;
    ExpectSame("score", F_ActionDrawScore, {1, 2, "S#"}, [] { GR_Text_Draw(31, 42, "S#10", -1, -1); });
    // The caption 7 is a number and is joined as text with the 3 lives: "73", not 10.
    ExpectSame("lives", F_ActionDrawLife, {1, 2, 7}, [] { GR_Text_Draw(31, 42, "73", -1, -1); });
    ExpectSame("text", F_ActionDrawText, {"a#b", 1, 2}, [] { GR_Text_Draw(31, 42, "a#b", -1, -1); });
    // A number with a fraction is written with two decimals, so 2.5 becomes "2.50".
    ExpectSame("variable", F_ActionDrawVariable, {2.5, 1, 2}, [] { GR_Text_Draw(31, 42, "2.50", -1, -1); });
}

TEST_F(ActionDrawTest, SpritesDrawTheInstancesFrameAndOneImagePerLife)
{
    const int32_t page = GR_Texture_Create(40, 20, false);
    TexturePageEntry entries[3];
    auto* sprite = new CSprite;
    // Three frames of 10 by 10 lie side by side on the page, at x = 0, 10 and 20. The sprite keeps
    // pointers into the local array, which must outlive its use.
    for (int i = 0; i < 3; ++i)
    {
        entries[i] = TexturePageEntry{.sourceX = int16_t(i * 10),
                                      .sourceY = 0,
                                      .sourceWidth = 10,
                                      .sourceHeight = 10,
                                      .targetX = 0,
                                      .targetY = 0,
                                      .targetWidth = 10,
                                      .targetHeight = 10,
                                      .fullWidth = 10,
                                      .fullHeight = 10,
                                      .texture = int16_t(page)};
        sprite->pageEntries.push_back(&entries[i]);
    }
    sprite->width = 10;
    sprite->height = 10;
    sprite->frameCount = 3;
    sprite->ComputeRadius();
    const int index = Sprite_Add(sprite);
    // Large enough to hold what is drawn here; the last life image spans x = 51 to 61.
    g_Transform.cullRect = IntRect{0, 0, 640, 480};
    g_Transform.viewDirty = false;
    // The frame argument -1 below stands for the instance's own frame, and 2.7 is cut down to 2,
    // not rounded to 3.
    self_->image_index = 2.7f;

    ExpectSame("the instance's frame", F_ActionDrawSprite, {index, 1, 2, -1},
               [&] { sprite->SpriteDraw(2, 31, 42, 1, 1, 0, 0xFFFFFF, 1); });
    g_RunState.lives = 3;
    ExpectSame("lives", F_ActionDrawLifeImages, {1, 2, index},
               [&]
               {
                   // One image per life, each a sprite width further right: 31, 41 and 51, all
                   // showing frame 0.
                   for (int i = 0; i < 3; ++i)
                       sprite->SpriteDraw(0, 31.0f + 10.0f * i, 42, 1, 1, 0, 0xFFFFFF, 1);
               });
    Sprite_Init(); // the sprite points at this test's entries
}

TEST_F(ActionDrawTest, HealthBarTakesTheEditorColours)
{
    g_RunState.health = 60;
    // Back colour 4 is white; bar colour 0 blends red, yellow and lime, 1
    // black, gray and white, 3 (gray) fills the bar alone, 40 is black.
    const struct
    {
        int back, bar;
        // Colours carry red in the low byte, so 0x0000FF is red and 0x00FFFF yellow.
        uint32_t backColour, empty, half, full;
        // Back colour 0 means no backing at all, while 1 draws a black one.
        bool showBack;
    } cases[] = {
        {4, 0, 0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00, true},
        {0, 1, 0x000000, 0x000000, 0x808080, 0xFFFFFF, false},
        {16, 3, 0xFFFF00, 0x808080, 0x808080, 0x808080, true},
        {1, 40, 0x000000, 0x000000, 0x000000, 0x000000, true},
    };
    for (const auto& c : cases)
        ExpectSame("health bar", F_ActionDrawHealth, {0, 0, 100, 10, c.back, c.bar},
                   [&] {
                       GR_Draw_Healthbar(30, 40, 130, 50, 60, c.backColour, c.empty, c.half, c.full, 0,
                                         c.showBack, true);
                   });
}

TEST_F(ActionDrawTest, ColourAndTheAbsentSpriteAndBackground)
{
    CallBuiltIn(F_ActionColour, {0x123456});
    // The mask leaves the 24 colour bits and drops whatever the top byte holds.
    EXPECT_EQ(GR_GetColour() & 0xFFFFFF, 0x123456);
    CallBuiltIn(F_ActionDrawSprite, {42, 0, 0, 0}, self_, self_);
    EXPECT_TRUE(worldtest::LastReportHolds("Trying to draw a non-existing sprite."));
    CallBuiltIn(F_ActionDrawBackground, {42, 0, 0, 0}, self_, self_);
    EXPECT_TRUE(worldtest::LastReportHolds("Trying to draw a non-existing background."));
    Error_ResetState();
}

} // namespace
