// The vertex batch on the recording device: which reserves share a draw,
// how the ring grows and wraps, the pool's five-frame recycling, system
// memory with "-novb", and the fatal text when no buffer can be made.

#include "graphics/VertexBatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/ProfilerSection.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ErrorCatchingTest.h"
#include "vm/Profiler.h"

namespace
{

using graphicstest::Lines;

// Three floats, a packed colour and two floats make 12 + 4 + 8 = 24 bytes. This must equal the
// stride given to the reserve in Write, or the vertices would be laid out wrongly.
struct VertexPCT
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Reserves count 24-byte vertices whose x counts up from `first`.
void Write(int32_t kind, D3DTextureRecord* texture, int32_t count, float first = 0)
{
    // The reserve returns the place in the batch where the caller writes its vertices. A reserve
    // or flush may close the batch, so the pointer is filled at once and not kept.
    auto* at = reinterpret_cast<VertexPCT*>(VertexBatch_Reserve(kind, texture, 24, count));
    for (int32_t i = 0; i < count; ++i)
        at[i] = VertexPCT{first + float(i), 0, 0, 0xFFFFFFFFu, 0, 0};
}

std::vector<float> DrawnXs(const gfx::RecordedCall& draw)
{
    std::vector<float> xs;
    // The log stores raw bytes, so each vertex is copied out rather than read through a cast
    // pointer. The condition stops before an incomplete vertex at the end.
    for (size_t at = 0; at + sizeof(VertexPCT) <= draw.vertices.size(); at += sizeof(VertexPCT))
    {
        VertexPCT v;
        std::memcpy(&v, &draw.vertices[at], sizeof v);
        xs.push_back(v.x);
    }
    return xs;
}

class VertexBatchTest : public graphicstest::RecordingDeviceTest
{
  protected:
    std::vector<const gfx::RecordedCall*> Draws() const
    {
        // No flush here, so a test can see the draws that a reserve or a setter caused by itself.
        // The prefix also matches DrawPrimitiveUP, which the system memory test relies on.
        return device_->CallsStartingWith("DrawPrimitive");
    }
};

TEST_F(VertexBatchTest, CompatibleReservesShareOneDrawAndStripsNever)
{
    Write(kPrimitiveTriangleList, nullptr, 6);
    Write(kPrimitiveTriangleList, nullptr, 6, 6);
    GraphicsFlush();
    auto draws = Draws();
    // Twelve vertices in a triangle list are four independent triangles, so the two reserves can
    // simply follow each other.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 4)");
    EXPECT_EQ(DrawnXs(*draws[0]), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    device_->ClearLog();
    Write(kPrimitiveTriangleStrip, nullptr, 4);
    Write(kPrimitiveTriangleStrip, nullptr, 4, 4);
    GraphicsFlush();
    draws = Draws();
    // Joined strips would gain unwanted triangles between them, such as vertices 2, 3, 4, so each
    // strip needs its own draw.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(DrawnXs(*draws[0]), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(DrawnXs(*draws[1]), (std::vector<float>{4, 5, 6, 7}));
}

TEST_F(VertexBatchTest, AnotherTextureKindOrFormatStartsANewDraw)
{
    D3DTextureRecord texture;
    // Each reserve changes one thing from the one before: the texture, then the kind, then the
    // vertex size. Each also has enough vertices for a primitive, so a missing draw would mean a
    // wrong join.
    Write(kPrimitiveTriangleList, nullptr, 3);
    Write(kPrimitiveTriangleList, &texture, 3);
    Write(kPrimitiveLineList, &texture, 2);
    VertexBatch_Reserve(kPrimitiveLineList, &texture, 16, 2);
    GraphicsFlush();
    EXPECT_EQ(Draws().size(), 4u);
}

TEST_F(VertexBatchTest, AStateSetterFlushesAtTheNextReserveButAToggleAndBackDoesNot)
{
    Write(kPrimitiveTriangleList, nullptr, 3);
    // Setters only note the wanted state. When the next reserve compares, mode 0 is back, nothing
    // differs and the batch stays open.
    GR_SetBlendMode(1);
    GR_SetBlendMode(0);
    Write(kPrimitiveTriangleList, nullptr, 3);
    EXPECT_TRUE(Draws().empty());

    GR_SetBlendMode(1);
    // This reserve finds the blend changed and draws the six waiting vertices first, the 2
    // triangles checked below. Its own three wait for the flush that follows.
    Write(kPrimitiveTriangleList, nullptr, 3);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 2)");
    // The first draw saw the states of its own vertices; the new blend reached
    // the device after it.
    EXPECT_EQ(draws[0]->state->Get(gfx::RenderState::DestBlend), gfx::Blend::InvSrcAlpha);
    GraphicsFlush();
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1]->state->Get(gfx::RenderState::DestBlend), gfx::Blend::One);
}

TEST_F(VertexBatchTest, AProfiledFlushIsTimedInItsOwnSection)
{
    // The batch is filled before the profiler starts, so the flush is the only work inside the
    // profiled frame.
    Write(kPrimitiveTriangleList, nullptr, 3);
    Profiler::Start(nullptr, 0);
    Profiler::SetEnabled(true);
    Profiler::BeginFrame();
    GraphicsFlush();
    Profiler::EndFrame();
    const std::vector<ProfilerNode>& nodes = g_Profiler.nodes;
    // Node 0 is the root and node 1 the flush. The key holds the kind in its top four bits and the
    // section number below them.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].key, uint32_t(PROFILE_NAMED) << 28 | PROFILE_GRAPHICS_FLUSH);
    EXPECT_EQ(nodes[1].calls, 1u);
    // The profiler is global, so it is released here; nodes refers to its storage and must have
    // been read by now.
    Profiler::Free();
}

TEST_F(VertexBatchTest, AFlushWithNoBatchStillSendsDirtyStates)
{
    GR_SetCulling(true);
    // Nothing has reached the device yet: the setter marks the state and the flush sends it.
    EXPECT_TRUE(Lines(*device_, "SetRenderState").empty());
    GraphicsFlush();
    // The exact list also shows that unchanged states are not sent again.
    EXPECT_EQ(Lines(*device_, "SetRenderState"), std::vector<std::string>{"SetRenderState(CullMode, 3)"});
    EXPECT_TRUE(Draws().empty());
}

// A batch too short for one primitive is not drawn, but its vertices must not
// stand in front of the next batch's.
TEST_F(VertexBatchTest, ABatchOfLessThanOnePrimitiveLeavesNothingForTheNext)
{
    // Numbering from 100 makes leftovers visible: if these two vertices stayed, the next draw
    // would begin with 100, 101, 0 instead of 0, 1, 2.
    Write(kPrimitiveTriangleList, nullptr, 2, 100);
    GraphicsFlush();
    EXPECT_TRUE(Draws().empty());
    Write(kPrimitiveTriangleList, nullptr, 3);
    GraphicsFlush();
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 1)");
    EXPECT_EQ(DrawnXs(*draws[0]), (std::vector<float>{0, 1, 2}));
}

TEST_F(VertexBatchTest, ALargeReserveGrowsTheRingByDoubling)
{
    // A small batch first, so that the ring exists at its starting size of 294912 bytes, room for
    // 12288 vertices of 24 bytes.
    Write(kPrimitiveTriangleList, nullptr, 3);
    GraphicsFlush();
    EXPECT_EQ(Lines(*device_, "CreateVertexBuffer(294912, 0x200, 0, 2)").size(), 1u);
    device_->ClearLog();
    // 20000 * 24 = 480000 bytes don't fit in 294912, and one doubling to 589824 is enough.
    Write(kPrimitiveTriangleList, nullptr, 20000);
    GraphicsFlush();
    EXPECT_EQ(g_VertexBatch.ringCapacity, 589824);
    EXPECT_EQ(Lines(*device_, "CreateVertexBuffer(589824, 0x200, 0, 2)").size(), 1u);
    // The smaller buffer stays in the list after the larger one takes over, so growing adds to the
    // count.
    EXPECT_EQ(g_VertexBatch.bufferCount, 2);
    ASSERT_EQ(Draws().size(), 1u);
    // 20000 / 3 leaves two vertices over, which are not drawn.
    EXPECT_EQ(Draws()[0]->text, "DrawPrimitive(TriangleList, 0, 6666)");
}

// The byte offsets the draws read from: "SetStreamSource(0, vb#n, offset, stride)".
std::vector<uint32_t> StreamOffsets(const gfx::RecordingDevice& device)
{
    std::vector<uint32_t> offsets;
    for (const std::string& line : Lines(device, "SetStreamSource"))
    {
        // The inner search finds the comma after the slot, the outer one the comma after the
        // buffer name. The offset starts two characters later, and stoul stops at the next comma.
        size_t comma = line.find(", ", line.find(", ") + 2);
        offsets.push_back(uint32_t(std::stoul(line.substr(comma + 2))));
    }
    return offsets;
}

TEST_F(VertexBatchTest, TheRingWrapsWhenTheNextBatchDoesNotFit)
{
    const int32_t perBatch = 6000; // 144000 bytes: two fit in the ring, a third wraps
    for (int batch = 0; batch < 3; ++batch)
    {
        // Flushing in each round makes three separate batches; without it they would join and
        // there would be one offset.
        Write(kPrimitiveTriangleList, nullptr, perBatch, float(batch * perBatch));
        GraphicsFlush();
    }
    // After two batches 288000 of 294912 bytes are used, and the 6912 left can't take another
    // 144000, so the third starts again at 0.
    EXPECT_EQ(StreamOffsets(*device_), (std::vector<uint32_t>{0, 144000, 0}));
    ASSERT_EQ(Draws().size(), 3u);
    // The first x is 12000, so the draw at offset 0 reads the third batch and not what the first
    // one left there.
    EXPECT_EQ(DrawnXs(*Draws()[2]).front(), float(2 * perBatch));
}

TEST_F(VertexBatchTest, NoVbDrawsFromSystemMemoryWhileTheMethodStillReadsZero)
{
    g_RunnerOptions.noVertexBuffer = true;
    // The option takes effect when this is called, so the flag has to be set first.
    VertexBatch_UseOptions();
    EXPECT_EQ(VertexBatch_GetMethod(), 0);
    Write(kPrimitiveTriangleList, nullptr, 6);
    GraphicsFlush();
    EXPECT_TRUE(Lines(*device_, "CreateVertexBuffer").empty());
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The numbers here are primitives and stride, not start and primitives as in the buffered
    // draw: 6 / 3 = 2 triangles of 24-byte vertices. No vertex buffer is created for it.
    EXPECT_EQ(draws[0]->text, "DrawPrimitiveUP(TriangleList, 2, 24)");
    EXPECT_EQ(DrawnXs(*draws[0]), (std::vector<float>{0, 1, 2, 3, 4, 5}));
}

TEST_F(VertexBatchTest, MethodsReadBackAsSetAndOtherNumbersChangeNothingButStillFlush)
{
    // 0 comes last, so reading it back proves it was set and not merely left from the start.
    for (int32_t method : {1, 2, 0})
    {
        VertexBatch_SetMethod(method);
        EXPECT_EQ(VertexBatch_GetMethod(), method);
    }
    // Only 1 and 2 are tried here, because a wrong fall back to method 0 would go unseen if 0 were
    // already active.
    for (int32_t method : {1, 2})
        for (int32_t notAMethod : {3, -1})
        {
            VertexBatch_SetMethod(method);
            Write(kPrimitiveTriangleList, nullptr, 3);
            // The log is cleared with the batch still waiting, so the one draw counted below was
            // caused by the refused number.
            device_->ClearLog();
            VertexBatch_SetMethod(notAMethod);
            EXPECT_EQ(VertexBatch_GetMethod(), method) << notAMethod;
            EXPECT_EQ(Draws().size(), 1u) << notAMethod;
        }
}

// One reserve a frame with the pool: the first buffer is usable at once and
// again five frames after it was used; in between each frame needs its own.
TEST_F(VertexBatchTest, PooledBuffersComeBackFiveFramesAfterUse)
{
    VertexBatch_SetMethod(1);
    std::vector<std::string> sources;
    for (int frame = 0; frame < 6; ++frame)
    {
        Write(kPrimitiveTriangleList, nullptr, 3);
        GraphicsFlush();
        // The age of a pooled buffer is counted in frames, so this call is what brings the first
        // buffer back.
        VertexBatch_EndFrame();
        auto lines = Lines(*device_, "SetStreamSource");
        sources.push_back(lines.back());
    }
    // Six frames need only five buffers: frames 0 to 4 make one each, and frame 5 takes the one
    // from frame 0.
    EXPECT_EQ(Lines(*device_, "CreateVertexBuffer").size(), 5u);
    EXPECT_EQ(Lines(*device_, "CreateVertexBuffer")[0].substr(0, 40),
              "CreateVertexBuffer(393216, 0x200, 0x142,"); // 16384 vertices of 24 bytes
    // The whole line is equal, offset included, so the returned buffer is filled from the same
    // place as before.
    EXPECT_EQ(sources[5], sources[0]);
    for (int frame = 1; frame < 5; ++frame)
        EXPECT_NE(sources[frame], sources[0]) << frame;
}

// A new pooled buffer counts as long unused, so every batch of the frame that
// made it can go on filling it.
TEST_F(VertexBatchTest, ANewPooledBufferServesTheLaterBatchesOfItsFrame)
{
    VertexBatch_SetMethod(1);
    // There is no end of frame in this loop, so all three batches belong to the frame that made
    // the buffer.
    for (int batch = 0; batch < 3; ++batch)
    {
        Write(kPrimitiveTriangleList, nullptr, 3, float(batch * 3));
        GraphicsFlush();
    }
    EXPECT_EQ(Lines(*device_, "CreateVertexBuffer").size(), 1u);
    // Each batch takes 3 * 24 = 72 bytes and starts where the previous one ended.
    EXPECT_EQ(StreamOffsets(*device_), (std::vector<uint32_t>{0, 72, 144}));
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(DrawnXs(*Draws()[2]), (std::vector<float>{6, 7, 8}));
}

TEST_F(VertexBatchTest, UnreserveGivesBackTheLastVertices)
{
    Write(kPrimitiveTriangleList, nullptr, 6);
    // Three of the six vertices are returned from the end, so the first triangle stays and the
    // flush draws just that.
    VertexBatch_Unreserve(3);
    GraphicsFlush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(DrawnXs(*Draws()[0]), (std::vector<float>{0, 1, 2}));
}

TEST(VertexFormatTest, SizesStandForTheirLayouts)
{
    // Direct3D format bits: 0x2 position, 0x10 normal, 0x40 colour, 0x100 one texture coordinate
    // pair. 0x142 is therefore 12 + 4 + 8 = 24 bytes, and the normal in 0x152 adds 12. 0x44 is not
    // one of the sizes but already a format, a four-float position with colour, 16 + 4 = 20, and
    // passes through unchanged.
    struct Case
    {
        uint32_t format;
        uint32_t fvf;
        int32_t stride;
    } cases[] = {
        {16, 0x42, 16}, {24, 0x142, 24}, {36, 0x152, 36}, {0x44, 0x44, 20}, {0, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VertexFormat_FromSize(c.format), c.fvf) << c.format;
        EXPECT_EQ(VertexFormat_Size(VertexFormat_FromSize(c.format)), c.stride) << c.format;
    }
}

class VertexBufferFailureTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        // Errors must be caught before graphics are reset and the device is put in place, since
        // these tests raise fatal ones on purpose.
        ErrorCatchingTest::SetUp();
        graphicstest::ResetGraphics();
        device_ = new gfx::RecordingDevice(gfx::PresentParams{});
        GR_D3DDevice_SetForTests(device_);
    }
    void TearDown() override
    {
        // The batch lets go of its buffers while the device still exists. Only then is the device
        // taken out of use and the fixture's reference released.
        VertexBatch_Reset();
        GR_D3DDevice_SetForTests(nullptr);
        device_->Release();
        graphicstest::ResetGraphics();
        ErrorCatchingTest::TearDown();
    }
    gfx::RecordingDevice* device_ = nullptr;
};

TEST_F(VertexBufferFailureTest, ABufferThatCannotBeMadeRaisesTheFatalText)
{
    // Makes one ordinary buffer first, so that the error text has something to count: 294912 bytes
    // are the 288 KB it names.
    Write(kPrimitiveTriangleList, nullptr, 3);
    GraphicsFlush();
    gfx::Recording_Switches().refuseVertexBuffers = 2;
    // Write fills the returned memory even though the buffer was refused, so the reserve must
    // still return 480000 writable bytes after raising the error.
    Write(kPrimitiveTriangleList, nullptr, 20000);
    EXPECT_TRUE(Reported("Fatal Error: Can not create vertex buffer of size 589824 bytes\n1 vertex buffers "
                         "allocated with total size of 288 KB\n"));
    // The process would end here; without the exit the vertices still have a home.
    GraphicsFlush();
    // The vertices went to system memory, so they are drawn from there instead of from a buffer.
    EXPECT_EQ(device_->CallsStartingWith("DrawPrimitiveUP").size(), 1u);
}

// The device buffer of a frozen script vertex buffer: owned by its script
// buffer, outside the batch's list.
using ScriptDeviceBufferTest = VertexBufferFailureTest;

TEST_F(ScriptDeviceBufferTest, TakesWhatFitsDrawsAtOnceAndOutlivesTheBatchsBuffers)
{
    const uint32_t fvf = VertexFormat_FromSize(24);
    VertexBuffer script;
    ASSERT_TRUE(VertexBuffer_Create(&script, fvf, 3, 0));
    std::vector<VertexPCT> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(VertexPCT{float(10 + i), 0, 0, 0xFFFFFFFFu, 0, 0});
    // The buffer was made for 3 vertices and receives 5. The first three are taken, the rest
    // ignored, and no error is raised.
    VertexBuffer_Update(&script, reinterpret_cast<const uint8_t*>(five.data()), 5 * sizeof(VertexPCT));
    EXPECT_EQ(Error_LastText()[0], '\0') << Error_LastText();

    // The open batch is drawn first; then the whole buffer in one call.
    Write(kPrimitiveTriangleList, nullptr, 3);
    // The submit bypasses the batch, so it flushes the open batch first; otherwise the earlier
    // vertices would appear after the later ones. The x values from 10 upwards tell the two draws
    // apart.
    VertexBuffer_Submit(kPrimitiveTriangleList, 3, nullptr, &script);
    auto draws = device_->CallsStartingWith("DrawPrimitive");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(DrawnXs(*draws[0]), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(draws[1]->text, "DrawPrimitive(TriangleList, 0, 1)");
    EXPECT_EQ(DrawnXs(*draws[1]), (std::vector<float>{10, 11, 12}));

    // Too few vertices for one primitive, or none, draw nothing.
    device_->ClearLog();
    // Two vertices are less than a triangle, the second call has none, and the third has no buffer
    // at all. All three must return quietly.
    VertexBuffer_Submit(kPrimitiveTriangleList, 2, nullptr, &script);
    VertexBuffer_Submit(kPrimitiveLineList, 0, nullptr, &script);
    VertexBuffer_Submit(kPrimitiveLineList, 2, nullptr, nullptr);
    EXPECT_TRUE(device_->CallsStartingWith("DrawPrimitive").empty());

    // The batch's end of frame and its release leave the buffer drawable.
    VertexBatch_EndFrame();
    // This releases the buffers in the batch's own list. The script buffer is not in that list, so
    // the draw after it still works.
    VertexBuffer_FreeAll();
    VertexBuffer_Submit(kPrimitivePointList, 3, nullptr, &script);
    ASSERT_EQ(device_->CallsStartingWith("DrawPrimitive").size(), 1u);
    EXPECT_EQ(device_->CallsStartingWith("DrawPrimitive")[0]->text, "DrawPrimitive(PointList, 0, 3)");

    // The owner must release its buffer by hand, and here that happens before TearDown releases
    // the device. The pointer is set to null, which makes the second call below harmless.
    VertexBuffer_FreeDeviceBuffer(&script);
    EXPECT_EQ(script.buffer, nullptr);
    VertexBuffer_FreeDeviceBuffer(&script);
}

} // namespace
