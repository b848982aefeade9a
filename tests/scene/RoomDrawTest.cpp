// The room draw pass on the recording device: the depth merges of instances,
// tiles and particle systems (the particles fed by a stand-in), the draw
// events in their order, views that follow an instance, the port scale, the
// window clear before Post Draw, and a draw event that leaves a surface set.
// Every drawn thing is a part of one background in a colour of its own, so
// the order of the vertices tells the order of the drawing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Background.h"
#include "graphics/AppSurface.h"
#include "graphics/DrawContext.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Surface.h"
#include "graphics/Transform.h"
#include "scene/RoomDraw.h"
#include "support/ErrorCatchingTest.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/world/WorldTestSupport.h"

namespace
{

constexpr uint32_t kWindowColour = 0x336633;

// Depths of the stand-in particle systems, greatest first, and what drew.
std::vector<float>& ParticleDepths()
{
    static std::vector<float> depths;
    return depths;
}
float StandInHighest()
{
    return ParticleDepths().empty() ? -1e9f : ParticleDepths().front();
}
float StandInBelow(float depth)
{
    for (float d : ParticleDepths())
        if (d < depth) return d;
    return -1e9f;
}

// Grey levels name the things drawn: red equals blue, so the vertex colour
// reads the same either way round.
uint32_t Grey(int level)
{
    return uint32_t(level) * 0x010101u;
}

void DrawMark(uint32_t colour)
{
    Background_Data(0)->DrawPart(0, 0, 4, 4, 10, 10, 1, 1, colour, 1);
}

void StandInDraw(float depth)
{
    DrawMark(Grey(200 + int(depth) % 50));
}

uint32_t WindowColourForTest()
{
    return kWindowColour;
}

class RoomDrawTest : public worldtest::WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        Error_ResetState();
        Platform_SetHeadless(true);
        Error_SetExitHook([](int) {});
        device_ = graphicstest::InstallRecordingDevice();
        GraphicsDeviceContext& g = g_GraphicsDevice;
        g.backBufferWidth = g.surfaceWidth = 320;
        g.backBufferHeight = g.surfaceHeight = 240;
        g.sceneDepth = 1;
        Background_Init();
        Background_Data(Background_AddEmpty())->CreateFromColour(8, 8, 0xFFFFFF, true);
        savedHooks_ = GR_ShellHooks();
        GraphicsShellHooks hooks = savedHooks_;
        hooks.windowColour = WindowColourForTest;
        GR_SetShellHooks(hooks);
        RoomDraw_Reset();
        g_RoomDraw.particles = {StandInHighest, StandInBelow, StandInDraw};
        ParticleDepths().clear();
        room->showColour = false;
        mark_ = MakeObject(0);
        AddEvent(mark_, EVENT_DRAW, kDrawEventDraw,
                 [](CInstance* self, CInstance*) { DrawMark(Grey(int(self->image_index))); });
        device_->ClearLog();
    }
    void TearDown() override
    {
        GR_SetShellHooks(savedHooks_);
        RoomDraw_Reset();
        Background_Init();
        graphicstest::RemoveRecordingDevice(device_);
        Error_SetExitHook(nullptr);
        Error_ResetState();
        Platform_SetHeadless(false);
        WorldTest::TearDown();
    }

    // An instance whose Draw event draws its mark in grey `level`.
    CInstance* Marked(float depth, int level)
    {
        CInstance* instance = Create(0);
        instance->depth = depth;
        instance->image_index = float(level);
        made_.push_back(instance);
        return instance;
    }
    void Tile(float depth, int level)
    {
        CTile tile;
        tile.background = 0;
        tile.width = tile.height = 4;
        tile.x = tile.y = 20;
        tile.depth = depth;
        tile.blend = int32_t(Grey(level));
        room->AddTile(tile);
    }
    // The active list again in ascending depth, now that the depths are set.
    void Order()
    {
        room->active = InstanceList{};
        for (CInstance* instance : made_)
            InstanceList_InsertByDepth(room->active, instance);
    }
    // The grey levels of the marks drawn, in drawing order.
    std::vector<int> DrawnLevels()
    {
        std::vector<int> levels;
        for (const VertexPCT& v : graphicstest::DrawnVertices(*device_))
        {
            const int level = int(v.colour & 0xFF);
            if (levels.empty() || levels.back() != level) levels.push_back(level);
        }
        return levels;
    }

    gfx::RecordingDevice* device_ = nullptr;
    GraphicsShellHooks savedHooks_;
    CObjectQB* mark_ = nullptr;
    std::vector<CInstance*> made_;
};

TEST_F(RoomDrawTest, TheMergesOrderEqualDepthsInstanceParticlesTile)
{
    const struct
    {
        const char* what;
        std::vector<float> instances; // an instance of grey 10 + its place
        std::vector<float> tiles;     // a tile of grey 100 + its place
        std::vector<float> particles; // grey 200 + depth % 50
        std::vector<int> drawn;
    } cases[] = {
        {"instance before tile", {5}, {5}, {}, {10, 100}},
        {"particles before tile", {}, {7}, {7}, {207, 100}},
        {"instance before particles, no tiles", {3}, {}, {3}, {10, 203}},
        {"instance before particles and tile", {4}, {4}, {4}, {10, 204, 100}},
        {"greatest depth first", {1, 30}, {20, -5}, {10}, {11, 100, 210, 10, 101}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        room->tiles.clear();
        std::vector<CInstance*> made;
        for (size_t i = 0; i < c.instances.size(); ++i)
            made.push_back(Marked(c.instances[i], 10 + int(i)));
        Order();
        for (size_t i = 0; i < c.tiles.size(); ++i)
            Tile(c.tiles[i], 100 + int(i));
        room->SortTilesByDepth();
        ParticleDepths() = c.particles;
        DrawTheRoom(IntRect{0, 0, 320, 240});
        EXPECT_EQ(DrawnLevels(), c.drawn);
        for (CInstance* instance : made)
            instance->marked = true;
    }
}

TEST_F(RoomDrawTest, AnInstanceDeeperThanTheBackgroundsDrawsAt11000In3DMode)
{
    Marked(20000, 10);
    Order();
    GR_Set3DMode(true);
    DrawTheRoom(IntRect{0, 0, 320, 240});
    const std::vector<VertexPCT> drawn = graphicstest::DrawnVertices(*device_);
    GR_Set3DMode(false);
    ASSERT_FALSE(drawn.empty());
    for (const VertexPCT& v : drawn)
        EXPECT_EQ(v.z, 11000.0f);
}

TEST_F(RoomDrawTest, AFollowingViewKeepsItsBordersWithinTheRoom)
{
    const struct
    {
        const char* what;
        int32_t hborder, hspeed;
        float startX, expectedX;
    } cases[] = {
        {"border 32 moves the view", 32, -1, 0, 212},
        {"a border of half the view centres it", 200, -1, 0, 340},
        {"the speed limits the move", 32, 50, 0, 50},
        {"a view already past the instance comes back", 32, -1, 600, 468},
    };
    room->width = 1000;
    room->viewsEnabled = true;
    CInstance* followed = Create(0, 500, 100);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CView& view = room->views[0];
        view.enabled = true;
        view.wview = 320;
        view.xview = c.startX;
        view.hborder = c.hborder;
        view.hspeed = c.hspeed;
        view.object = followed->id;
        GR_UpdateViews();
        EXPECT_EQ(view.xview, c.expectedX);
    }
    room->width = 600;
    followed->x = 580;
    room->views[0].xview = 0;
    room->views[0].hspeed = -1;
    GR_UpdateViews();
    EXPECT_EQ(room->views[0].xview, 280) << "a room 600 wide ends the view at 280";
}

TEST_F(RoomDrawTest, TwoPortsSideBySideScaleToTheApplicationSurface)
{
    room->viewsEnabled = true;
    for (int v = 0; v < 2; ++v)
    {
        CView& view = room->views[size_t(v)];
        view.enabled = true;
        view.xport = 640 * v;
        view.wport = 640;
        view.hport = 480;
    }
    g_GraphicsDevice.surfaceWidth = 2560;
    g_GraphicsDevice.surfaceHeight = 960;
    GR_UpdateViews();
    EXPECT_EQ(g_GraphicsDevice.surfaceScaleX, 2.0f);
    EXPECT_EQ(g_GraphicsDevice.surfaceScaleY, 2.0f);
}

TEST_F(RoomDrawTest, TheDrawEventsRunInTheirOrder)
{
    CObjectQB* all = MakeObject(1);
    const struct
    {
        int number;
        const char* tag;
    } events[] = {{kDrawEventPre, "pre"}, {kDrawEventBegin, "begin"},   {kDrawEventDraw, "draw"},
                  {kDrawEventEnd, "end"}, {kDrawEventPost, "post"},     {kDrawEventGUIBegin, "gui begin"},
                  {kDrawEventGUI, "gui"}, {kDrawEventGUIEnd, "gui end"}};
    for (const auto& e : events)
        AddLogged(all, EVENT_DRAW, e.number, e.tag);
    Create(1);
    DrawRoom();
    EXPECT_EQ(log, (std::vector<std::string>{"pre", "begin", "draw", "end", "post", "gui begin", "gui",
                                             "gui end"}));
}

// The pass skips draw events no object has; one given later still runs.
TEST_F(RoomDrawTest, ADrawEventGivenLaterIsPerformed)
{
    CObjectQB* late = MakeObject(1);
    Create(1);
    DrawRoom();
    AddLogged(late, EVENT_DRAW, kDrawEventGUI, "gui");
    DrawRoom();
    EXPECT_EQ(log, std::vector<std::string>{"gui"});
}

TEST_F(RoomDrawTest, WithoutPreDrawTheDisplayClearComesJustBeforePostDraw)
{
    room->clearDisplayBuffer = true;
    CObjectQB* post = MakeObject(1);
    size_t callsAtPost = 0;
    AddEvent(post, EVENT_DRAW, kDrawEventPost,
             [&](CInstance*, CInstance*) { callsAtPost = device_->CallTexts().size(); });
    Create(1);
    DrawRoom();
    const std::vector<std::string> calls = device_->CallTexts();
    ASSERT_GT(callsAtPost, 0u);
    size_t lastClear = calls.size();
    for (size_t i = 0; i < callsAtPost; ++i)
        if (calls[i].rfind("Clear(", 0) == 0) lastClear = i;
    ASSERT_LT(lastClear, calls.size());
    EXPECT_NE(calls[lastClear].find("00336633"), std::string::npos) << calls[lastClear];
    for (size_t i = lastClear + 1; i < callsAtPost; ++i)
        EXPECT_EQ(calls[i].rfind("DrawPrimitive", 0), std::string::npos)
            << "nothing drawn between: " << calls[i];
}

// A Draw event that sets a surface and never resets it: that frame ends early
// with the report, and the next frame is whole again.
TEST_F(RoomDrawTest, AnUnbalancedSurfaceStackEndsOnlyThatFrame)
{
    const int32_t surface = Surface_Create(16, 16, -1);
    bool leaveSet = true;
    CObjectQB* setter = MakeObject(1);
    AddEvent(setter, EVENT_DRAW, kDrawEventDraw,
             [&](CInstance*, CInstance*)
             {
                 if (leaveSet) Surface_SetTarget(0, surface);
             });
    AddLogged(setter, EVENT_DRAW, kDrawEventGUI, "gui");
    Create(1);
    GR_Set3DMode(true);

    DrawRoom();
    EXPECT_NE(std::string(Error_LastText()).find("Unbalanced surface stack"), std::string::npos);
    EXPECT_TRUE(log.empty()) << "no GUI layer in that frame";
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_TRUE(g_Transform.in3DMode) << "the game's 3-D mode outlives the cut frame";

    Error_ResetState();
    leaveSet = false;
    DrawRoom();
    EXPECT_STREQ(Error_LastText(), "");
    EXPECT_EQ(log, std::vector<std::string>{"gui"});
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_TRUE(g_Transform.in3DMode);
    GR_Set3DMode(false);
}

} // namespace
