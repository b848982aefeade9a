// Liquid particles as scripts use them: particles and their colour bytes,
// groups and their numbers, data written into buffers, deletion that takes
// effect at the next step, refused polygons, drawing on the recording device,
// and liquid that falls and comes to rest on a static box.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/Sprite.h"
#include "data/Buffer.h"
#include "data/BufferTable.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "physics/PhysicsAssert.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace
{

using physicstest::PhysicsTest;

class LiquidParticlesTest : public PhysicsTest
{
  protected:
    void TearDown() override
    {
        Buffer_ResetAll();
        Ds_ResetAll();
        PhysicsTest::TearDown();
    }

    // The row's answer; 0 for a row that answers nothing.
    static double Call(const char* name, std::initializer_list<double> args = {})
    {
        std::vector<HeldValue> values;
        for (double arg : args)
            values.emplace_back(arg);
        const HeldValue result = CallBuiltIn(name, values);
        return result.Kind() == VALUE_KIND_REAL ? result.Real() : 0.0;
    }
    // A particle at (x, y) pixels at rest, with the flags and category.
    static int Particle(double x, double y, double flags = 0, double category = 0)
    {
        return static_cast<int>(Call("physics_particle_create", {flags, x, y, 0, 0, 0xFFFFFF, 1, category}));
    }
    // A box group of half extents (pixels) centred at (x, y).
    static int BoxGroup(double x, double y, double halfWidth, double halfHeight, double category = 0)
    {
        Call("physics_particle_group_begin", {0, 0, x, y, 0, 0, 0, 0, 0xFFFFFF, 1, 1, category});
        Call("physics_particle_group_box", {halfWidth, halfHeight});
        return static_cast<int>(Call("physics_particle_group_end"));
    }
    static IBuffer& Buffer(int index) { return *GetIBuffer(index); }
    template <typename T> static T At(int buffer, int offset)
    {
        T value;
        std::memcpy(&value, Buffer(buffer).GetData() + offset, sizeof value);
        return value;
    }
};

TEST_F(LiquidParticlesTest, ColourBytesReachTheBufferAsAlphaRedGreenBlue)
{
    ASSERT_EQ(Call("physics_particle_create", {0, 10, 20, 0, 0, 255, 0.5, 7}), 0);
    const LiquidColour expected{255, 0, 0, 128};
    EXPECT_EQ(World().Particles().Colour(0), expected);
    const int buffer = CreateBuffer(64, eBuffer_Grow, 1);
    Call("physics_particle_get_data", {double(buffer), 8});
    EXPECT_EQ(At<uint32_t>(buffer, 0), 0x80FF0000u);
}

TEST_F(LiquidParticlesTest, DataIsWrittenInFlagOrderAndThePositionGoesBack)
{
    Particle(10, 20, 0, 3);
    Particle(-5, 40, 0, 4);
    const int buffer = CreateBuffer(64, eBuffer_Grow, 1);
    Buffer(buffer).Seek(0, 4);
    Call("physics_particle_get_data", {double(buffer), 2 | 16});
    EXPECT_EQ(Buffer(buffer).GetPosition(), 4);
    EXPECT_FLOAT_EQ(At<float>(buffer, 4), 10.0f);
    EXPECT_FLOAT_EQ(At<float>(buffer, 8), 20.0f);
    EXPECT_EQ(At<int32_t>(buffer, 12), 3);
    EXPECT_FLOAT_EQ(At<float>(buffer, 16), -5.0f);
    EXPECT_EQ(At<int32_t>(buffer, 24), 4);
    // One particle alone, and an index that is no particle writes nothing.
    Buffer(buffer).Seek(0, 0);
    Call("physics_particle_get_data_particle", {1, double(buffer), 16});
    EXPECT_EQ(At<int32_t>(buffer, 0), 4);
    Call("physics_particle_get_data_particle", {2, double(buffer), 16});
    EXPECT_EQ(At<int32_t>(buffer, 0), 4);
    // An unknown buffer is reported and the result stays -1.
    EXPECT_EQ(Call("physics_particle_get_data", {99, 2}), -1);
    EXPECT_NE(TakeReport().find("Illegal Buffer Index"), std::string::npos);
}

TEST_F(LiquidParticlesTest, GroupNumbersReuseTheLowestFreeSlot)
{
    Call("physics_particle_set_radius", {1}); // a grid of 1.5 pixels
    EXPECT_EQ(BoxGroup(0, 0, 5, 5), 0);
    EXPECT_EQ(BoxGroup(50, 0, 5, 5), 1);
    EXPECT_EQ(BoxGroup(100, 0, 5, 5), 2);
    Call("physics_particle_group_delete", {1});
    EXPECT_EQ(Call("physics_particle_group_count", {1}), 0);
    EXPECT_EQ(BoxGroup(150, 0, 5, 5), 1);
    // Joining empties the second slot and sums the counts.
    const double first = Call("physics_particle_group_count", {0});
    const double third = Call("physics_particle_group_count", {2});
    Call("physics_particle_group_join", {0, 2});
    EXPECT_EQ(Call("physics_particle_group_count", {0}), first + third);
    EXPECT_EQ(Call("physics_particle_group_count", {2}), 0);
    EXPECT_EQ(BoxGroup(200, 0, 5, 5), 2);
}

TEST_F(LiquidParticlesTest, ABoxHalfExtentOfZeroIsOnePixel)
{
    Call("physics_particle_set_radius", {0.5}); // a grid of 0.75 pixels
    const int group = BoxGroup(0, 0, 0, 10);
    const LiquidParticleGroup* g = World().ParticleGroup(group);
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->ParticleCount(), 0);
    float minY = 1e9f, maxY = -1e9f;
    for (int i = g->BufferIndex(); i < g->BufferIndex() + g->ParticleCount(); ++i)
    {
        const b2Vec2 p = (1.0f / World().scale) * World().Particles().Position(i);
        EXPECT_LE(std::fabs(p.x), 1.0f + 1e-4f);
        EXPECT_LE(std::fabs(p.y), 10.0f + 1e-4f);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_GT(maxY - minY, 15.0f);
}

TEST_F(LiquidParticlesTest, DeletionsTakeEffectAtTheNextStep)
{
    for (int i = 0; i < 4; ++i)
        Particle(100 + 20 * i, 0);
    Call("physics_particle_set_radius", {1});
    const int group = BoxGroup(0, 100, 3, 3);
    const double groupCount = Call("physics_particle_group_count", {double(group)});
    Call("physics_particle_delete", {1});
    Call("physics_particle_delete_region_circle", {160, 0, 5});
    EXPECT_EQ(Call("physics_particle_count"), 4 + groupCount);
    World().Particles().Step(0.0f);
    EXPECT_EQ(Call("physics_particle_count"), 2 + groupCount);
    EXPECT_EQ(World().ParticleGroup(group)->BufferIndex(), 2);
    // A region box takes the group's particles it covers.
    Call("physics_particle_delete_region_box", {0, 100, 10, 10});
    World().Particles().Step(0.0f);
    EXPECT_EQ(Call("physics_particle_count"), 2);
    EXPECT_EQ(Call("physics_particle_group_count", {double(group)}), 0);
}

TEST_F(LiquidParticlesTest, CategoryFlagsOfZeroReachEveryParticle)
{
    Particle(0, 0, 0, 1);
    Particle(10, 0, 0, 2);
    Call("physics_particle_set_category_flags", {2, 4});
    EXPECT_EQ(World().Particles().Flags(0), 0u);
    EXPECT_EQ(World().Particles().Flags(1), 4u);
    Call("physics_particle_set_category_flags", {0, 8});
    EXPECT_EQ(World().Particles().Flags(0), 8u);
    EXPECT_EQ(World().Particles().Flags(1), 8u);
    Call("physics_particle_set_flags", {5, 1}); // no such particle
}

TEST_F(LiquidParticlesTest, PolygonsOfFewerThanThreePointsAreRefused)
{
    Particle(0, 0);
    const int list = g_Ds.lists.Add(new CDS_List);
    for (double v : {-10.0, -10.0, 10.0, 10.0, 3.0})
        g_Ds.lists.Get(list)->Add(ScriptValue::Real(v));
    Physics_InstallAssertReport();
    Call("physics_particle_delete_region_poly", {double(list)});
    EXPECT_FALSE(TakeReport().empty());
    Call("physics_particle_group_polygon");
    Call("physics_particle_group_add_point", {0, 0});
    Call("physics_particle_group_add_point", {10, 0});
    EXPECT_EQ(Call("physics_particle_group_end"), -1);
    EXPECT_FALSE(TakeReport().empty());
    // A missing list is the data structures' report.
    Call("physics_particle_delete_region_poly", {double(list + 1)});
    EXPECT_NE(TakeReport().find("Data structure with index does not exist."), std::string::npos);
    // A triangle round the particle takes it.
    g_Ds.lists.Get(list)->Add(ScriptValue::Real(-10));
    Call("physics_particle_delete_region_poly", {double(list)});
    World().Particles().Step(0.0f);
    EXPECT_EQ(Call("physics_particle_count"), 0);
}

TEST_F(LiquidParticlesTest, LiquidFallsAndRestsOnAStaticBox)
{
    MakeObject(0);
    Body(0, 100, 200, Fixture(100, 10, 0)); // static: a floor whose top is at y 190
    Call("physics_particle_set_radius", {2});
    const int group = BoxGroup(100, 100, 30, 20);
    const double startY = Call("physics_particle_group_get_centre_y", {double(group)});
    Step(90);
    const double endY = Call("physics_particle_group_get_centre_y", {double(group)});
    EXPECT_GT(endY, startY + 30);
    const LiquidParticleGroup* g = World().ParticleGroup(group);
    for (int i = g->BufferIndex(); i < g->BufferIndex() + g->ParticleCount(); ++i)
        EXPECT_LE(World().Particles().Position(i).y / World().scale, 190.5f) << i;
    // At rest: the group no longer moves down.
    Step(30);
    EXPECT_NEAR(Call("physics_particle_group_get_vel_y", {double(group)}), 0.0, 20.0);
}

TEST_F(LiquidParticlesTest, GroupsOfShapesBeyondTheGridEndWithWhatFits)
{
    Call("physics_particle_set_radius", {1}); // a grid of 1.5 pixels
    struct Case
    {
        const char* what;
        double maxCount;
        double halfWidth; // a box; 0 for the circle below
        double radius;
        double expected; // -1: as many as the max count
    };
    const Case cases[] = {
        {"circle of a radius beyond float", 0, 0, 1e300, 0},
        {"box wider than any float grid", 0, 1e30, 0, 0},
        {"box of more points than indices", 0, 1e6, 0, 0},
        {"large box up to the max count", 50, 1e4, 0, -1},
    };
    for (const Case& c : cases)
    {
        Call("physics_particle_set_max_count", {c.maxCount});
        Call("physics_particle_group_begin", {0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
        if (c.halfWidth != 0)
            Call("physics_particle_group_box", {c.halfWidth, c.halfWidth});
        else
            Call("physics_particle_group_circle", {c.radius});
        const double before = Call("physics_particle_count");
        const double group = Call("physics_particle_group_end");
        const double expected = c.expected < 0 ? c.maxCount - before : c.expected;
        EXPECT_EQ(Call("physics_particle_group_count", {group}), expected) << c.what;
    }
}

// Two particles where no float reaches meet at the same spot, which is no
// number apart; they must not take the floor from under the others.
TEST_F(LiquidParticlesTest, ParticlesBeyondFloatRangeLeaveTheOthersOnTheFloor)
{
    MakeObject(0);
    Body(0, 100, 200, Fixture(100, 10, 0)); // static: a floor whose top is at y 190
    Call("physics_particle_set_radius", {2});
    Particle(100, 150);
    Particle(1e300, 0);
    Particle(1e300, 0);
    Particle(1000, 0); // far from the floor
    Step(90);
    EXPECT_GT(World().Particles().Position(0).y / World().scale, 170.0f);
    EXPECT_LE(World().Particles().Position(0).y / World().scale, 190.5f);
}

class LiquidParticleDrawTest : public LiquidParticlesTest
{
  protected:
    void SetUp() override
    {
        LiquidParticlesTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        Sprite_Init();
        page_.texture = int16_t(GR_Texture_Create(100, 60, false));
        auto* sprite = new CSprite;
        sprite->frameCount = 2;
        sprite->xOrigin = 5;
        sprite->yOrigin = 4;
        sprite->pageEntries = {&page_, &page_};
        sprite_ = Sprite_Add(sprite);
    }
    void TearDown() override
    {
        Sprite_Init();
        graphicstest::RemoveRecordingDevice(device_);
        LiquidParticlesTest::TearDown();
    }

    gfx::RecordingDevice* device_ = nullptr;
    int32_t sprite_ = -1;
    TexturePageEntry page_{.sourceWidth = 30, .sourceHeight = 20, .targetWidth = 30, .targetHeight = 20};
};

TEST_F(LiquidParticleDrawTest, SelectedParticlesDrawOneQuadEach)
{
    Particle(10, 20, 0, 1); // flags 0: drawn whatever the type flags
    Particle(50, 20, 2, 1);
    Particle(90, 20, 4, 2);
    Call("physics_particle_draw", {2, 0, double(sprite_), 7}); // sub-image 7 wraps to frame 1
    std::vector<VertexPCT> drawn = graphicstest::DrawnVertices(*device_);
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_FLOAT_EQ(drawn[0].x, 5.0f); // 10 - x origin
    EXPECT_FLOAT_EQ(drawn[0].y, 16.0f);
    EXPECT_FLOAT_EQ(drawn[6].x, 45.0f);
    // The category narrows the choice; the ext form scales the quads.
    Call("physics_particle_draw_ext", {6, 2, double(sprite_), 0, 2, 1, 0, 0xFFFFFF, 1});
    drawn = graphicstest::DrawnVertices(*device_);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_FLOAT_EQ(drawn[0].x, 80.0f); // 90 - 5 x 2
    // A sprite without frames, or no sprite at all, draws nothing.
    Sprite_Data(sprite_)->frameCount = 0;
    Call("physics_particle_draw", {0, 0, double(sprite_), 0});
    Call("physics_particle_draw", {0, 0, 42, 0});
    EXPECT_TRUE(graphicstest::DrawnVertices(*device_).empty());
}

} // namespace
