// Script vertex buffers on the recording device: the bytes each writer
// stores, elements in any order, growth, the reports, release mode's fast
// writers and their bound, submitting through the batch, frozen buffers that
// survive frame recycling and a device reset, and the conversions to and
// from binary buffers.

#include "graphics/VertexBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/Buffer.h"
#include "graphics/FrameDraw.h"
#include "graphics/Texture.h"
#include "graphics/VertexBatch.h"
#include "tests/graphics/VertexTestSupport.h"

namespace
{

using vertextest::BytesOf;
using vertextest::R;

// Two floats and one packed colour give a 12-byte vertex, the stride behind the sizes in these
// tests: 24 bytes held for two vertices, 36 for three, 60 in the device buffer for five.
const std::initializer_list<const char*> kPositionColour = {"vertex_format_add_position",
                                                            "vertex_format_add_colour"};

// The helpers drive the built-ins by name, as a script would, and compare what comes out with
// bytes computed separately. They check no reports themselves, so a test that depends on a clean
// setup asserts NothingReported() first.
class VertexBuilderTest : public vertextest::VertexTest
{
  protected:
    // A new buffer begun in the format; its index.
    double Begun(double format, double create = -1)
    {
        // A negative size means "none given" and takes the built-in without arguments. This helper
        // therefore cannot pass a negative size on; the growth test calls vertex_create_buffer_ext
        // directly for that.
        double buffer = create < 0 ? CallBuiltIn("vertex_create_buffer").Real()
                                   : CallBuiltIn("vertex_create_buffer_ext", {R(create)}).Real();
        CallBuiltIn("vertex_begin", {R(buffer), R(format)});
        return buffer;
    }
    // Writes `count` position + colour vertices whose x counts from 0 and ends the buffer.
    void WriteVertices(double buffer, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Position comes before colour because that is the format's order. The fast writers
            // append in call order, so only this order gives the same bytes with and without
            // checks.
            CallBuiltIn("vertex_position", {R(buffer), R(i), R(i * 10)});
            CallBuiltIn("vertex_argb", {R(buffer), R(0xFF000000 + i)});
        }
        CallBuiltIn("vertex_end", {R(buffer)});
    }
    // Goes through begin, the writes and end, leaving the buffer in the state that submit, freeze
    // and the conversions accept. With a count of 0 it would be ended but hold no vertices.
    double EndedBuffer(int count)
    {
        double buffer = Begun(MakeFormat(kPositionColour));
        WriteVertices(buffer, count);
        return buffer;
    }
    // The expected counterpart of WriteVertices, 12 bytes a vertex: vertex 2 is 2.0f, 20.0f,
    // 0xFF000002. The two functions must change together, since most byte comparisons here rest on
    // their agreement.
    static std::vector<uint8_t> Vertices(int count)
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < count; ++i)
        {
            std::vector<uint8_t> vertex = BytesOf(float(i), float(i * 10), uint32_t(0xFF000000 + i));
            bytes.insert(bytes.end(), vertex.begin(), vertex.end());
        }
        return bytes;
    }
    // The prefix matches DrawPrimitiveUP as well as DrawPrimitive, which the test of the two batch
    // methods relies on. The result points at recorded calls, so fetch it again after ClearLog()
    // instead of keeping an old list.
    std::vector<const gfx::RecordedCall*> Draws() const
    {
        return Device().CallsStartingWith("DrawPrimitive");
    }
};

// Each format has a single element, so one write completes a vertex and the count must be 1 at
// once. Every case runs through the checked and the fast writer, which have to store identical
// bytes.
TEST_F(VertexBuilderTest, EachWriterStoresItsElementsBytes)
{
    // vertex_colour takes red in the lowest byte and stores it in bits 16 to 23, so 0x123456
    // becomes 0x563412. Alpha is clamped to 0..1, scaled by 255 and truncated: 0.5 gives 127.5,
    // stored as 0x7F. vertex_argb swaps nothing, and its value 4278124799 is above the signed
    // 32-bit range, so it must not be squeezed through an int.
    struct Case
    {
        const char* name;
        std::pair<int, int> element; // {type, usage}
        const char* writer;
        std::vector<double> values;
        // For ubyte4 each value is cut to a whole number and then to its low byte: 258 leaves 2,
        // -1 leaves 0xFF and 77.9 leaves 77.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"position", {2, 1}, "vertex_position", {1.5, -2}, BytesOf(1.5f, -2.0f)},
        {"position 3d", {3, 1}, "vertex_position_3d", {1, 2, 3}, BytesOf(1.0f, 2.0f, 3.0f)},
        {"colour red half alpha", {5, 2}, "vertex_colour", {255, 0.5}, BytesOf(0x7FFF0000u)},
        {"colour blue", {5, 2}, "vertex_colour", {0xFF0000, 1}, BytesOf(0xFF0000FFu)},
        {"colour green, alpha below 0", {5, 2}, "vertex_colour", {0x00FF00, -1}, BytesOf(0x0000FF00u)},
        {"colour, alpha above 1", {5, 2}, "vertex_colour", {0x123456, 7}, BytesOf(0xFF563412u)},
        {"argb as it is", {5, 2}, "vertex_argb", {4278124799.0}, BytesOf(0xFEFF00FFu)},
        {"texcoord", {2, 4}, "vertex_texcoord", {0.25, 0.75}, BytesOf(0.25f, 0.75f)},
        {"normal", {3, 3}, "vertex_normal", {0, 0, -1}, BytesOf(0.0f, 0.0f, -1.0f)},
        {"float1 of any usage", {1, 12}, "vertex_float1", {9}, BytesOf(9.0f)},
        {"float2", {2, 7}, "vertex_float2", {1, 2}, BytesOf(1.0f, 2.0f)},
        {"float3", {3, 8}, "vertex_float3", {1, 2, 3}, BytesOf(1.0f, 2.0f, 3.0f)},
        {"float4", {4, 5}, "vertex_float4", {1, 2, 3, 4}, BytesOf(1.0f, 2.0f, 3.0f, 4.0f)},
        {"ubyte4 low bytes", {6, 6}, "vertex_ubyte4", {1, 258, -1, 77.9}, {1, 2, 0xFF, 77}},
    };
    for (bool release : {false, true})
        for (const Case& c : cases)
        {
            // Chosen before Begun() so that the begin and the write run in the same mode. The
            // checks below are EXPECTs, which carry on after a failure, so the line that turns
            // checks back on is still reached.
            VertexBuilder_SelectChecks(!release);
            double buffer = Begun(MakeCustomFormat({c.element}));
            std::vector<HeldValue> args{R(buffer)};
            for (double value : c.values)
                args.push_back(R(value));
            CallBuiltIn(c.writer, args);
            EXPECT_TRUE(NothingReported()) << c.name;
            EXPECT_EQ(CallBuiltIn("vertex_get_number", {R(buffer)}).Real(), 1.0) << c.name;
            EXPECT_EQ(Held(buffer, c.bytes.size()), c.bytes) << c.name << (release ? " (fast)" : "");
            VertexBuilder_SelectChecks(true);
        }
}

// With checks on, a writer looks up its element's place in the vertex instead of appending. The
// colour written first therefore lands at byte 8, and the position written after it fills bytes 0
// to 7.
TEST_F(VertexBuilderTest, ElementsComeInAnyOrderAndAVertexEndsWhenAllAreIn)
{
    double buffer = Begun(MakeFormat(kPositionColour));
    CallBuiltIn("vertex_argb", {R(buffer), R(0xFF000001)});
    EXPECT_EQ(CallBuiltIn("vertex_get_number", {R(buffer)}).Real(), 0.0);
    CallBuiltIn("vertex_position", {R(buffer), R(3), R(4)});
    EXPECT_EQ(CallBuiltIn("vertex_get_number", {R(buffer)}).Real(), 1.0);
    CallBuiltIn("vertex_position", {R(buffer), R(5), R(6)});
    // The second position within one vertex is refused and changes nothing: the final bytes still
    // hold 5 and 6, not 7 and 8.
    CallBuiltIn("vertex_position", {R(buffer), R(7), R(8)});
    EXPECT_TRUE(Reported("VERTEX BUILDER: element already written, must write the whole vertex first\n\n"));
    CallBuiltIn("vertex_normal", {R(buffer), R(0), R(0), R(1)});
    EXPECT_TRUE(Reported("VERTEX BUILDER: Vertex format does not contain selected type.\n\n"));
    // Ending with half a vertex is refused but leaves the buffer building. That is why the missing
    // colour can still be written afterwards and the next vertex_end succeeds.
    CallBuiltIn("vertex_end", {R(buffer)});
    EXPECT_TRUE(Reported("vertex_end: Must finish writing vertex before end."));
    CallBuiltIn("vertex_argb", {R(buffer), R(0xFF000002)});
    CallBuiltIn("vertex_end", {R(buffer)});
    EXPECT_TRUE(NothingReported());
    EXPECT_EQ(Held(buffer, 24), BytesOf(3.0f, 4.0f, 0xFF000001u, 5.0f, 6.0f, 0xFF000002u));
    EXPECT_EQ(CallBuiltIn("vertex_get_number", {R(buffer)}).Real(), 2.0);
}

TEST_F(VertexBuilderTest, MemoryGrowsByHalfAndAVertexKeepingItsBytes)
{
    // The requested 10 bytes are raised to the 256-byte minimum, as is the negative size further
    // down. A small start lets 17 vertices of 16 bytes, 272 in all, force one growth.
    double buffer = Begun(MakeFormat({"vertex_format_add_position", "vertex_format_add_textcoord"}), 10);
    EXPECT_EQ(CallBuiltIn("vertex_get_buffer_size", {R(buffer)}).Real(), 256.0);
    EXPECT_EQ(CallBuiltIn("vertex_get_buffer_size", {R(CallBuiltIn("vertex_create_buffer").Real())}).Real(),
              32768.0);
    EXPECT_EQ(
        CallBuiltIn("vertex_get_buffer_size", {R(CallBuiltIn("vertex_create_buffer_ext", {R(-5)}).Real())})
            .Real(),
        256.0);
    // The texcoord is written first although the format puts it second, so the growth happens with
    // an element going to its place in the middle of the vertex rather than at its start.
    for (int i = 0; i < 17; ++i)
    {
        CallBuiltIn("vertex_texcoord", {R(buffer), R(0.5), R(0.25)});
        CallBuiltIn("vertex_position", {R(buffer), R(i), R(1)});
    }
    EXPECT_TRUE(NothingReported());
    // 16 vertices of 16 bytes fill 256; the 17th grows it to 256 + 128 + 16.
    EXPECT_EQ(CallBuiltIn("vertex_get_buffer_size", {R(buffer)}).Real(), 400.0);
    EXPECT_EQ(Held(buffer, 16), BytesOf(0.0f, 1.0f, 0.5f, 0.25f));
    // Reading the full capacity shows both sides of the growth: the 17th vertex sits directly
    // after the old 256 bytes, and the 128 bytes from 272 to 400 that nobody has written are zero.
    std::vector<uint8_t> all = Held(buffer, 400);
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 256, all.begin() + 272), BytesOf(16.0f, 1.0f, 0.5f, 0.25f));
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 272, all.end()), std::vector<uint8_t>(128, 0));
}

// Three buffers stand for the states a call can meet: frozen, still building, and ended. Each row
// makes one wrong call and checks both its return value and its report, so a built-in that reports
// correctly but returns the wrong number still fails.
TEST_F(VertexBuilderTest, MisusesAreFatalReports)
{
    double format = MakeFormat(kPositionColour);
    double frozen = EndedBuffer(3);
    CallBuiltIn("vertex_freeze", {R(frozen)});
    double building = Begun(format);
    double ended = EndedBuffer(3);
    ASSERT_TRUE(NothingReported());
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        // The value returned on refusal differs between built-ins: begin, end, the writers and
        // vertex_get_number give 0, while create, delete, submit, freeze and
        // vertex_get_buffer_size give -1.
        double result;
        // The text need not match the built-in called: vertex_create_buffer_ext reports as
        // vertex_create_buffer, and all writers share the VERTEX BUILDER prefix.
        const char* report;
    } cases[] = {
        {"vertex_create_buffer", {R(1)}, -1, "vertex_create_buffer: Illegal argument count"},
        {"vertex_create_buffer_ext", {}, -1, "vertex_create_buffer: Illegal argument count"},
        {"vertex_create_buffer_ext", {HeldValue("x")}, -1, "vertex_create_buffer: Illegal argument type"},
        {"vertex_delete_buffer", {R(99)}, -1, "vertex_delete_buffer: Invalid vertex buffer specified"},
        {"vertex_begin", {R(frozen), R(format)}, 0, "vertex_begin: Illegal vertex buffer specified."},
        {"vertex_begin", {R(ended), R(2)}, 0, "vertex_begin: Illegal vertex format specified."},
        {"vertex_begin", {R(ended)}, 0, "vertex_begin: Illegal argument count"},
        {"vertex_end", {R(frozen)}, 0, "vertex_end: Illegal vertex buffer specified."},
        {"vertex_end", {HeldValue("x")}, 0, "vertex_end: Illegal argument type"},
        {"vertex_position",
         {R(ended), R(1), R(2)},
         0,
         "VERTEX BUILDER: Must use vertex_begin() before writing"},
        {"vertex_position", {R(frozen), R(1), R(2)}, 0, "VERTEX BUILDER: Illegal vertex buffer specified."},
        {"vertex_position", {R(building), R(1)}, 0, "VERTEX BUILDER: Illegal argument count"},
        {"vertex_float2", {R(building), R(1), HeldValue("2")}, 0, "VERTEX BUILDER: Illegal argument type"},
        {"vertex_submit",
         {R(building), R(4), R(-1)},
         -1,
         "vertex_submit: Must finish with vertex_end() before submitting."},
        {"vertex_submit", {R(ended), R(6), R(-1)}, -1, "vertex_submit: Primitive type error."},
        {"vertex_submit", {R(ended), R(0), R(-1)}, -1, "vertex_submit: Primitive type error."},
        {"vertex_submit", {R(ended), R(4), HeldValue("x")}, -1, "vertex_submit: Illegal argument type"},
        {"vertex_submit", {R(99), R(4), R(-1)}, -1, "vertex_submit: Illegal vertex buffer specified."},
        {"vertex_freeze", {R(frozen)}, -1, "vertex_freeze: Illegal vertex buffer specified."},
        {"vertex_freeze", {R(building)}, -1, "vertex_freeze: must end the vertex builder first"},
        {"vertex_get_number", {R(-1)}, 0, "vertex_get_number: specified vertex buffer doesn't exists"},
        {"vertex_get_buffer_size", {R(99)}, -1, "Vertex Buffer index is out of range"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallBuiltIn(c.name, c.args).Real(), c.result) << c.report;
        EXPECT_TRUE(Reported(c.report)) << c.report;
    }
    EXPECT_TRUE(Draws().empty());
    // Refused calls must leave no trace. A vertex_begin that reset the buffer before checking its
    // format would lose these three vertices, and a refused submit or freeze must not end the
    // buffer that is still building.
    EXPECT_EQ(GetVertexBufferRecord(int32_t(ended))->vertexCount, 3);
    EXPECT_EQ(GetVertexBufferRecord(int32_t(building))->building->id, uint32_t(format));
}

TEST_F(VertexBuilderTest, ASubmitCopiesTheVerticesIntoTheBatch)
{
    double buffer = EndedBuffer(7);
    // The return value is -1 on success too, so it says nothing about whether the submit worked;
    // only the recorded draw and the lack of reports do.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(-1)}).Real(), -1.0);
    // Submitting only copies into the open batch. Two submits with the same format, kind and
    // texture share that batch, so the flush makes one draw call and sets one declaration.
    EXPECT_TRUE(Draws().empty());
    GraphicsFlush();
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 4)");
    // 14 vertices make 4 triangles: the last two vertices are not drawn.
    std::vector<uint8_t> drawn = Vertices(7);
    // Four triangles use 12 vertices: all 7 of the first copy and the first 5 of the second. One
    // triangle therefore spans both copies, which shows that they lie back to back.
    std::vector<uint8_t> again = Vertices(5);
    drawn.insert(drawn.end(), again.begin(), again.end());
    EXPECT_EQ(draws[0]->vertices, drawn);
    EXPECT_EQ(draws[0]->stride, 12u);
    std::string declaration = gfx::RecordingDevice::NameOf(GetVertexBufferRecord(0)->finished->declaration);
    EXPECT_EQ(graphicstest::Lines(Device(), "SetVertexDeclaration"),
              std::vector<std::string>{"SetVertexDeclaration(" + declaration + ")"});
    // The buffer can be rebuilt and drawn again.
    CallBuiltIn("vertex_begin", {R(buffer), R(GetVertexBufferRecord(0)->finished->id)});
    // Beginning again discards the earlier contents: the draw holds just these two vertices, not
    // the old seven with two more behind them.
    WriteVertices(buffer, 2);
    Device().ClearLog();
    CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveLineList), R(-1)});
    GraphicsFlush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0]->text, "DrawPrimitive(LineList, 0, 1)");
    EXPECT_EQ(Draws()[0]->vertices, Vertices(2));
}

// The texture argument is an id to look up, not something to trust as an index. Both -1 and an id
// one past the created texture draw with no texture bound, and neither stops the draw.
TEST_F(VertexBuilderTest, ASubmitDrawsWithTheTextureItsIdNames)
{
    const uint32_t pixel = 0xFFFFFFFF;
    const int32_t id = GR_Texture_CreateFromPixels(1, 1, reinterpret_cast<const uint8_t*>(&pixel), 4);
    ASSERT_GE(id, 0);
    const std::string named = gfx::RecordingDevice::NameOf(GR_Texture_Get(id)->texture);
    struct Case
    {
        double texture;
        std::string bound;
    } cases[] = {{double(id), named}, {-1, "null"}, {double(id + 1), "null"}};
    double buffer = EndedBuffer(3);
    for (const Case& c : cases)
    {
        Device().ClearLog();
        CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(c.texture)});
        // Flushing inside the loop closes the batch for each case, so the one draw in the freshly
        // cleared log belongs to the texture being tested.
        GraphicsFlush();
        ASSERT_EQ(Draws().size(), 1u) << c.texture;
        EXPECT_EQ(Draws()[0]->texture, c.bound) << c.texture;
    }
}

// Freezing moves the vertices to a device buffer of exactly the written size, 5 vertices of 12
// bytes making 60, and gives up the script-side memory. From then on the device buffer is the only
// copy, so it has to survive both batch recycling and a reset.
TEST_F(VertexBuilderTest, AFrozenBufferDrawsFromItsDeviceBufferAcrossRecyclingAndAReset)
{
    double buffer = EndedBuffer(5);
    CallBuiltIn("vertex_freeze", {R(buffer)});
    EXPECT_TRUE(NothingReported());
    const VertexBufferRecord* record = GetVertexBufferRecord(int32_t(buffer));
    ASSERT_TRUE(record->frozen);
    EXPECT_EQ(record->memory, nullptr);
    // The size stays at the 32768 bytes the buffer was created with, although that memory is gone
    // and the device buffer takes only 60.
    EXPECT_EQ(CallBuiltIn("vertex_get_buffer_size", {R(buffer)}).Real(), 32768.0);
    EXPECT_EQ(CallBuiltIn("vertex_get_number", {R(buffer)}).Real(), 5.0);
    // Static and write-only, in the managed pool of the plain device.
    EXPECT_EQ(graphicstest::Lines(Device(), "CreateVertexBuffer"),
              std::vector<std::string>{"CreateVertexBuffer(60, 0x8, 0, 1) -> " +
                                       gfx::RecordingDevice::NameOf(record->device->buffer)});

    // There is no GraphicsFlush() here, because a frozen buffer is drawn at the submit itself
    // instead of being copied into the batch. Five vertices make one triangle, so only the first
    // three are drawn.
    auto drawOnce = [&]
    {
        Device().ClearLog();
        CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(-1)});
        auto draws = Draws();
        EXPECT_TRUE(NothingReported());
        EXPECT_EQ(draws.size(), 1u);
        // EXPECT does not leave the lambda, so this return keeps the lines below from indexing an
        // empty list.
        if (draws.size() != 1) return;
        EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 1)");
        std::vector<uint8_t> firstThree = Vertices(3);
        EXPECT_EQ(draws[0]->vertices, firstThree);
    };
    drawOnce();
    // Frames go by with pooled batch buffers being recycled around it.
    VertexBatch_SetMethod(1);
    // Every frame puts 48 bytes of 0xAB through the batch. If the frozen buffer's storage were
    // handed out again as a batch buffer, the next drawOnce() would find that pattern in place of
    // its vertices.
    for (int frame = 0; frame < 8; ++frame)
    {
        ASSERT_TRUE(Start_Frame());
        uint8_t* at = VertexBatch_Reserve(kPrimitiveTriangleList, nullptr, 16, 3);
        std::memset(at, 0xAB, 48);
        GraphicsFlush();
        ASSERT_TRUE(End_Frame(true));
    }
    drawOnce();
    ASSERT_TRUE(GR_Display_Reset());
    drawOnce();
    // A frozen buffer cannot be frozen or rebuilt; deleting it releases the device buffer.
    gfx::VertexBuffer* deviceBuffer = record->device->buffer;
    // The extra reference keeps the device buffer alive so that its count can still be read after
    // the delete. A drop of exactly one shows that the record gave up its own reference once.
    deviceBuffer->AddRef();
    uint32_t held = deviceBuffer->RefCount();
    CallBuiltIn("vertex_delete_buffer", {R(buffer)});
    EXPECT_EQ(deviceBuffer->RefCount(), held - 1);
    deviceBuffer->Release();
}

// Three ways a freeze can come to nothing: a buffer never begun, one ended with no vertices, and
// one whose device buffer cannot be created. In each case the record must stay unfrozen.
TEST_F(VertexBuilderTest, NothingToFreezeLeavesTheBufferAsItIs)
{
    double never = CallBuiltIn("vertex_create_buffer").Real();
    double empty = Begun(MakeFormat(kPositionColour));
    CallBuiltIn("vertex_end", {R(empty)});
    double refused = EndedBuffer(3);
    // Set only after the buffers have been built, so the refusal hits the freeze and not the
    // setup.
    gfx::Recording_Switches().refuseVertexBuffers = 2;
    for (double buffer : {never, empty, refused})
        CallBuiltIn("vertex_freeze", {R(buffer)});
    EXPECT_TRUE(Reported("Fatal Error: Can not create vertex buffer"));
    for (double buffer : {never, empty, refused})
        EXPECT_FALSE(GetVertexBufferRecord(int32_t(buffer))->frozen) << buffer;
    // The memory may be given up only once the device buffer exists. After a failed creation the
    // 36 bytes are still there, so no vertices are lost.
    EXPECT_EQ(Held(refused, 36), Vertices(3));
}

// Releasing the device buffers keeps the records and sets their device pointers to null. A script
// may still hold the index, so submitting such a buffer has to cope with the null and draw
// nothing.
TEST_F(VertexBuilderTest, GraphicsShutdownReleasesTheFrozenDeviceBuffers)
{
    double buffer = EndedBuffer(3);
    CallBuiltIn("vertex_freeze", {R(buffer)});
    gfx::VertexBuffer* deviceBuffer = GetVertexBufferRecord(int32_t(buffer))->device->buffer;
    deviceBuffer->AddRef();
    uint32_t held = deviceBuffer->RefCount();
    VertexBuilder_ReleaseDeviceBuffers();
    EXPECT_EQ(deviceBuffer->RefCount(), held - 1);
    deviceBuffer->Release();
    EXPECT_EQ(GetVertexBufferRecord(int32_t(buffer))->device, nullptr);
    CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(-1)});
    EXPECT_TRUE(Draws().empty());
}

// Fast writers skip the reports but must still grow the memory and ignore calls they cannot carry
// out. The buffer starts at 256 bytes and 30 vertices need 360, so it has to grow partway through
// the loop.
TEST_F(VertexBuilderTest, ReleaseModeWritesInCallOrderAndStaysInsideTheMemory)
{
    double format = MakeFormat(kPositionColour);
    double buffer = Begun(format, 10);
    // Made and frozen while checks are still on, so that the fast writers later meet a record that
    // has no memory to write to.
    double frozen = EndedBuffer(3);
    CallBuiltIn("vertex_freeze", {R(frozen)});
    double notBegun = CallBuiltIn("vertex_create_buffer_ext", {R(0)}).Real();
    VertexBuilder_SelectChecks(false);
    // No checks, no search: each element goes where the last one ended.
    for (int i = 0; i < 30; ++i)
    {
        CallBuiltIn("vertex_position", {R(buffer), R(i), R(i * 10)});
        CallBuiltIn("vertex_argb", {R(buffer), R(0xFF000000 + i)});
    }
    EXPECT_EQ(GetVertexBufferRecord(int32_t(buffer))->vertexCount, 30);
    EXPECT_EQ(Held(buffer, 360), Vertices(30));
    // Bad indices, a frozen buffer, one never begun and too few arguments write nothing.
    for (double bad : {-1.0, 99.0, 1e300, frozen, notBegun})
        CallBuiltIn("vertex_float4", {R(bad), R(1), R(2), R(3), R(4)});
    CallBuiltIn("vertex_float4", {R(buffer)});
    // Fast submit and freeze get the same treatment as the writers: an unknown index or missing
    // arguments end the call quietly, without a report.
    CallBuiltIn("vertex_submit", {R(99), R(4), R(-1)});
    CallBuiltIn("vertex_freeze", {R(99)});
    CallBuiltIn("vertex_submit", {R(buffer)});
    EXPECT_TRUE(NothingReported());
    // The end of the written data is still 30 times 12, so none of the bad calls moved it;
    // vertex_float4 would have added 16 bytes. The capacity and null memory below show the same
    // for the other two buffers.
    EXPECT_EQ(GetVertexBufferRecord(int32_t(buffer))->writeOffset, 360);
    EXPECT_EQ(GetVertexBufferRecord(int32_t(notBegun))->capacity, 256);
    EXPECT_EQ(GetVertexBufferRecord(int32_t(frozen))->memory, nullptr);
    // Fast submit and freeze do the same work without the checks.
    CallBuiltIn("vertex_end", {R(buffer)});
    CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(-1)});
    GraphicsFlush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0]->vertices, Vertices(30));
    CallBuiltIn("vertex_freeze", {R(buffer)});
    EXPECT_TRUE(GetVertexBufferRecord(int32_t(buffer))->frozen);

    // Switching back takes effect at once: the frozen buffer that was silently ignored above is
    // reported again.
    VertexBuilder_SelectChecks(true);
    CallBuiltIn("vertex_position", {R(frozen), R(1), R(2)});
    EXPECT_TRUE(Reported("VERTEX BUILDER: Illegal vertex buffer specified."));
}

// Bad kinds are submitted first and a valid one after them. The valid draw must hold exactly its
// own three vertices, so anything left behind by the earlier submits would show up in it.
TEST_F(VertexBuilderTest, AFastSubmitOfAKindTheBatchCannotDrawLeavesTheBatchAlone)
{
    // A negative kind is the batch's mark for "nothing open": vertices
    // reserved under it would never be drawn and would end up in front of
    // the next batch's, or past the end of its storage.
    struct Case
    {
        // The two methods reach the device differently, one through DrawPrimitive and the other
        // through DrawPrimitiveUP with the 12-byte stride, so both paths are tested.
        int32_t method;
        const char* draw;
    } cases[] = {{0, "DrawPrimitive(TriangleList, 0, 1)"}, {2, "DrawPrimitiveUP(TriangleList, 1, 12)"}};
    for (const Case& c : cases)
    {
        const int32_t method = c.method;
        VertexBatch_SetMethod(method);
        double buffer = EndedBuffer(3);
        VertexBuilder_SelectChecks(false);
        Device().ClearLog();
        for (double kind : {-1.0, -7.0, 1e300})
            CallBuiltIn("vertex_submit", {R(buffer), R(kind), R(-1)});
        // Still -1, so none of the refused kinds opened a batch.
        EXPECT_EQ(g_VertexBatch.kind, -1) << method;
        CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(-1)});
        // Checks go back on before the ASSERT below, which leaves the test on failure and would
        // otherwise skip this line.
        VertexBuilder_SelectChecks(true);
        GraphicsFlush();
        ASSERT_EQ(Draws().size(), 1u) << method;
        EXPECT_EQ(Draws()[0]->text, c.draw);
        EXPECT_EQ(Draws()[0]->vertices, Vertices(3)) << method;
    }
}

// The format has two elements in 24 bytes, but each vertex_float1 stores only 4. Forty writes
// count as 20 vertices, which claim 480 bytes while just 160 were written. Submitting and
// converting must read those 160 and fill the rest with zeros.
TEST_F(VertexBuilderTest, WritesOutOfTheFormatsOrderNeverPassTheMemory)
{
    // Fast writes of the wrong elements leave more counted vertices than
    // bytes; what is copied out never passes what was written.
    double buffer = Begun(MakeFormat({"vertex_format_add_position_3d", "vertex_format_add_normal"}), 0);
    VertexBuilder_SelectChecks(false);
    for (int i = 0; i < 40; ++i)
        CallBuiltIn("vertex_float1", {R(buffer), R(i)});
    VertexBuilder_SelectChecks(true);
    CallBuiltIn("vertex_end", {R(buffer)});
    const VertexBufferRecord* record = GetVertexBufferRecord(int32_t(buffer));
    EXPECT_EQ(record->vertexCount, 20);
    EXPECT_EQ(record->writeOffset, 160);
    // The smaller of the two amounts wins: 20 vertices of 24 bytes would be 480, but only 160 have
    // been written.
    EXPECT_EQ(VertexBuilder_Bytes(*record), 160);
    CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitivePointList), R(-1)});
    GraphicsFlush();
    ASSERT_EQ(Draws().size(), 1u);
    ASSERT_EQ(Draws()[0]->vertices.size(), 480u);
    // Byte 159 is the last one written, the non-zero top byte of 39.0f, so a copy that stopped one
    // byte early would be noticed. Byte 479 is the end of the zero fill.
    EXPECT_EQ(Draws()[0]->vertices[159], Held(buffer, 160)[159]);
    EXPECT_EQ(Draws()[0]->vertices[479], 0);
    double copy = CallBuiltIn("buffer_create_from_vertex_buffer", {R(buffer), R(eBuffer_Fixed), R(1)}).Real();
    ASSERT_GE(copy, 0);
    const IBuffer* made = GetIBuffer(int32_t(copy));
    ASSERT_EQ(made->GetSize(), 480);
    std::vector<uint8_t> expected = Held(buffer, 160);
    expected.resize(480, 0);
    EXPECT_EQ(std::vector<uint8_t>(made->GetData(), made->GetData() + 480), expected);
}

// ---- conversions ----

// A buffer of the kind holding `bytes`; its index.
double BufferOf(const std::vector<uint8_t>& bytes, BufferKind kind = eBuffer_Fixed)
{
    // The size is exactly that of the contents, with no room to spare. Anything a test later
    // writes beyond it must therefore be cut off, grown into or wrapped, depending on the kind.
    int32_t index = CreateBuffer(int32_t(bytes.size()), kind, 1);
    IBuffer* buffer = GetIBuffer(index);
    buffer->WriteBytes(bytes.data(), 1, int32_t(bytes.size()));
    return index;
}

// Byte i holds i + 1, so an expected list shows directly which offset each byte came from, and
// zeros stand apart from filler. Beyond 255 bytes the values wrap, so byte 255 is itself 0.
std::vector<uint8_t> Counting(int n)
{
    std::vector<uint8_t> bytes(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        bytes[size_t(i)] = uint8_t(i + 1);
    return bytes;
}

// The vertex count is the whole number of vertices that fit, yet every source byte is kept. Of 20
// bytes in a 12-byte format, one vertex counts and the write offset is still 20. Capacity is the
// source size but at least 256.
TEST_F(VertexBuilderTest, ABufferBecomesAVertexBufferOfItsWholeVertices)
{
    double twelve = MakeCustomFormat({{3, 1}});
    // A format without elements has a size of zero, so the conversion must not divide by it; the
    // result is a buffer with no vertices.
    double empty = MakeFormat({});
    struct Case
    {
        int bytes;
        double format;
        double vertices, capacity;
    } cases[] = {{20, twelve, 1, 256}, {4, empty, 0, 256}, {300, twelve, 25, 300}, {0, twelve, 0, 256}};
    for (const Case& c : cases)
    {
        double index =
            CallBuiltIn("vertex_create_buffer_from_buffer", {R(BufferOf(Counting(c.bytes))), R(c.format)})
                .Real();
        EXPECT_EQ(CallBuiltIn("vertex_get_number", {R(index)}).Real(), c.vertices) << c.bytes;
        EXPECT_EQ(CallBuiltIn("vertex_get_buffer_size", {R(index)}).Real(), c.capacity) << c.bytes;
        EXPECT_EQ(GetVertexBufferRecord(int32_t(index))->writeOffset, c.bytes);
        EXPECT_EQ(Held(index, size_t(c.bytes)), Counting(c.bytes)) << c.bytes;
    }
    EXPECT_TRUE(NothingReported());
}

// Unlike the plain conversion, this one sizes the memory to exactly count times the vertex size,
// with no 256-byte minimum, and fills what the source cannot supply with zeros.
TEST_F(VertexBuilderTest, TheExtendedConversionReadsFromTheOffsetInsideTheBuffer)
{
    double four = MakeCustomFormat({{1, 1}});
    std::vector<uint8_t> source = Counting(10);
    struct Case
    {
        const char* name;
        BufferKind kind;
        // A fixed source clamps the offset to its last byte: 50 becomes 9, which leaves one byte
        // to copy and three zeros. A wrap source counts around its 10 bytes instead, so -1 also
        // becomes 9 but reading goes on from the start, giving 10, 1, 2, 3.
        int offset, count;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"inside", eBuffer_Fixed, 2, 2, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"past the end stays zero", eBuffer_Fixed, 6, 2, {7, 8, 9, 10, 0, 0, 0, 0}},
        {"an offset past the end is clamped", eBuffer_Fixed, 50, 1, {10, 0, 0, 0}},
        {"a negative offset is clamped", eBuffer_Fixed, -7, 1, {1, 2, 3, 4}},
        {"a wrap buffer wraps", eBuffer_Wrap, 8, 3, {9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a wrap buffer wraps a negative offset", eBuffer_Wrap, -1, 1, {10, 1, 2, 3}},
        {"no vertices", eBuffer_Fixed, 0, 0, {}},
        {"fewer than none", eBuffer_Fixed, 0, -4, {}},
    };
    for (const Case& c : cases)
    {
        double index = CallBuiltIn("vertex_create_buffer_from_buffer_ext",
                                   {R(BufferOf(source, c.kind)), R(four), R(c.offset), R(c.count)})
                           .Real();
        ASSERT_GE(index, 0) << c.name;
        const VertexBufferRecord* record = GetVertexBufferRecord(int32_t(index));
        EXPECT_EQ(record->capacity, int32_t(c.bytes.size())) << c.name;
        EXPECT_EQ(record->writeOffset, int32_t(c.bytes.size())) << c.name;
        // A negative count is stored as 0, and the conversion still returns a valid, empty buffer
        // rather than a failure.
        EXPECT_EQ(record->vertexCount, c.count < 1 ? 0 : c.count) << c.name;
        EXPECT_EQ(Held(index, c.bytes.size()), c.bytes) << c.name;
    }
    EXPECT_TRUE(NothingReported());

    // More vertices than any buffer may hold: refused before any memory is taken.
    double big = MakeCustomFormat({{4, 1}, {4, 2}, {4, 3}, {4, 4}});
    EXPECT_EQ(CallBuiltIn("vertex_create_buffer_from_buffer_ext",
                          {R(BufferOf(source)), R(big), R(0), R(2147483647)})
                  .Real(),
              -1.0);
    EXPECT_TRUE(Reported("vertex_create_buffer_from_buffer_ext: could not create vertex buffer"));
}

TEST_F(VertexBuilderTest, ConversionReportsNameTheirBuiltIn)
{
    double format = MakeFormat({"vertex_format_add_position"});
    double buffer = BufferOf(Counting(8));
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        const char* report;
    } cases[] = {
        {"vertex_create_buffer_from_buffer",
         {R(buffer)},
         "vertex_create_buffer_from_buffer: Illegal argument count"},
        {"vertex_create_buffer_from_buffer",
         {R(buffer), HeldValue("f")},
         "vertex_create_buffer_from_buffer: Illegal argument type"},
        {"vertex_create_buffer_from_buffer",
         {R(77), R(format)},
         "vertex_create_buffer_from_buffer: specified buffer doesn't exists"},
        {"vertex_create_buffer_from_buffer",
         {R(buffer), R(2)},
         "vertex_create_buffer_from_buffer: specified vertex format doesn't exist"},
        {"vertex_create_buffer_from_buffer_ext",
         {R(buffer), R(format + 1), R(0), R(1)},
         "vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist"},
        {"vertex_create_buffer_from_buffer_ext",
         {R(buffer), R(format), R(0)},
         "vertex_create_buffer_from_buffer_ext: Illegal argument count"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CallBuiltIn(c.name, c.args).Real(), -1.0) << c.report;
        EXPECT_TRUE(Reported(c.report)) << c.report;
    }
    // Arguments are checked before a record is made, so refused conversions leave no half-built
    // vertex buffer in the table.
    EXPECT_EQ(g_VertexBuffers.length, 0);
}

// Covers the whole conversion, the ranged one and the copy into an existing buffer. The source
// holds four 12-byte vertices, so 48 bytes are available and each destination kind shows what it
// does with bytes that do not fit.
TEST_F(VertexBuilderTest, VerticesGoIntoNewAndExistingBuffers)
{
    double buffer = EndedBuffer(4);
    // Cuts the expected bytes of a run of vertices out of the source contents, so each check can
    // name its first vertex and count instead of byte offsets.
    auto vertices = [&](int first, int count)
    {
        std::vector<uint8_t> all = Vertices(4);
        return std::vector<uint8_t>(all.begin() + first * 12, all.begin() + (first + count) * 12);
    };
    double whole = CallBuiltIn("buffer_create_from_vertex_buffer", {R(buffer), R(eBuffer_Grow), R(4)}).Real();
    ASSERT_GE(whole, 0);
    IBuffer* made = GetIBuffer(int32_t(whole));
    EXPECT_EQ(made->GetKind(), eBuffer_Grow);
    EXPECT_EQ(made->GetAlignment(), 4);
    EXPECT_EQ(std::vector<uint8_t>(made->GetData(), made->GetData() + made->GetSize()), vertices(0, 4));

    // Starting at vertex 2 with a count of 9, only two vertices remain, so the count is trimmed to
    // 2 and the buffer gets 24 bytes. An oversized count is not an error.
    double part =
        CallBuiltIn("buffer_create_from_vertex_buffer_ext", {R(buffer), R(eBuffer_Fixed), R(1), R(2), R(9)})
            .Real();
    made = GetIBuffer(int32_t(part));
    ASSERT_EQ(made->GetSize(), 24);
    EXPECT_EQ(std::vector<uint8_t>(made->GetData(), made->GetData() + 24), vertices(2, 2));

    // The 0xEE filling exposes stray writes: vertex 1 copied to offset 2 may change bytes 2 to 13
    // and nothing else.
    double fixed = BufferOf(std::vector<uint8_t>(30, 0xEE));
    CallBuiltIn("buffer_copy_from_vertex_buffer", {R(buffer), R(1), R(1), R(fixed), R(2)});
    std::vector<uint8_t> expected(30, 0xEE);
    std::vector<uint8_t> one = vertices(1, 1);
    std::copy(one.begin(), one.end(), expected.begin() + 2);
    EXPECT_EQ(std::vector<uint8_t>(GetIBuffer(int32_t(fixed))->GetData(),
                                   GetIBuffer(int32_t(fixed))->GetData() + 30),
              expected);
    // A fixed destination takes what fits; a grow one grows; a wrap one wraps.
    CallBuiltIn("buffer_copy_from_vertex_buffer", {R(buffer), R(0), R(4), R(fixed), R(24)});
    std::vector<uint8_t> head = vertices(0, 1);
    EXPECT_EQ(std::vector<uint8_t>(GetIBuffer(int32_t(fixed))->GetData() + 24,
                                   GetIBuffer(int32_t(fixed))->GetData() + 30),
              std::vector<uint8_t>(head.begin(), head.begin() + 6));
    double grow = BufferOf({0}, eBuffer_Grow);
    // The one-byte buffer grows to exactly what the copy needs: offset 10 plus 48 bytes is 58.
    CallBuiltIn("buffer_copy_from_vertex_buffer", {R(buffer), R(0), R(4), R(grow), R(10)});
    EXPECT_EQ(GetIBuffer(int32_t(grow))->GetSize(), 58);
    double wrap = BufferOf(std::vector<uint8_t>(16, 0), eBuffer_Wrap);
    // Twelve bytes from offset 8 of 16 put 8 at the end and the remaining 4 at the front.
    CallBuiltIn("buffer_copy_from_vertex_buffer", {R(buffer), R(3), R(1), R(wrap), R(8)});
    std::vector<uint8_t> last = vertices(3, 1);
    const uint8_t* wrapped = GetIBuffer(int32_t(wrap))->GetData();
    EXPECT_EQ(std::vector<uint8_t>(wrapped + 8, wrapped + 16),
              std::vector<uint8_t>(last.begin(), last.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(wrapped, wrapped + 4), std::vector<uint8_t>(last.begin() + 8, last.end()));
    EXPECT_TRUE(NothingReported());
}

// These built-ins report through the error state without marking the game as aborting, so the test
// reads the last error text itself. The ended buffer has two vertices, which makes start 2 the
// first value out of range.
TEST_F(VertexBuilderTest, ReadingVertexBuffersIntoBuffersReportsWithoutEndingTheGame)
{
    double ended = EndedBuffer(2);
    double frozen = EndedBuffer(2);
    CallBuiltIn("vertex_freeze", {R(frozen)});
    double empty = CallBuiltIn("vertex_create_buffer").Real();
    double destination = BufferOf(Counting(4));
    ASSERT_TRUE(NothingReported());
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        const char* report;
    } cases[] = {
        {"buffer_create_from_vertex_buffer", {R(9), R(0), R(1)}, "Specified vertex buffer doesn't exist."},
        {"buffer_create_from_vertex_buffer",
         {R(frozen), R(0), R(1)},
         "Can't create buffer from frozen vertex buffer."},
        {"buffer_create_from_vertex_buffer",
         {R(empty), R(0), R(1)},
         "Can't create buffer from empty vertex buffer."},
        {"buffer_create_from_vertex_buffer", {R(ended), R(0), R(2000)}, "Illegal alignment size"},
        {"buffer_create_from_vertex_buffer", {R(ended), R(0)}, "Illegal argument count"},
        {"buffer_create_from_vertex_buffer_ext",
         {R(ended), R(0), R(1), R(0), R(0)},
         "Specified number of verts invalid."},
        {"buffer_create_from_vertex_buffer_ext",
         {R(ended), R(0), R(1), R(2), R(1)},
         "Specified start vertex out of range."},
        {"buffer_create_from_vertex_buffer_ext",
         {R(ended), R(0), R(0), R(0), R(1)},
         "Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext",
         {R(ended), HeldValue("k"), R(1), R(0), R(1)},
         "Illegal argument type"},
        {"buffer_copy_from_vertex_buffer",
         {R(9), R(0), R(1), R(destination), R(0)},
         "Illegal Vertex Buffer Index"},
        {"buffer_copy_from_vertex_buffer",
         {R(frozen), R(0), R(1), R(destination), R(0)},
         "Can't copy from frozen vertex buffer."},
        {"buffer_copy_from_vertex_buffer",
         {R(empty), R(0), R(1), R(destination), R(0)},
         "Can't copy from empty vertex buffer."},
        {"buffer_copy_from_vertex_buffer",
         {R(ended), R(0), R(-1), R(destination), R(0)},
         "Specified number of verts invalid."},
        {"buffer_copy_from_vertex_buffer",
         {R(ended), R(-1), R(1), R(destination), R(0)},
         "Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer",
         {R(ended), R(0), R(1), R(99), R(0)},
         "Illegal Destination Buffer Index"},
    };
    for (const Case& c : cases)
    {
        CallBuiltIn(c.name, c.args);
        std::string report = std::string(c.name) + ": " + c.report;
        EXPECT_NE(std::string(Error_LastText()).find(report), std::string::npos) << report;
        EXPECT_FALSE(g_Error.errorAborting) << report;
        // Cleared after each case so that one row's text cannot satisfy the next row's search.
        Error_ResetState();
    }
    // The copies were refused before touching the destination, so its four bytes are unchanged.
    EXPECT_EQ(std::vector<uint8_t>(GetIBuffer(int32_t(destination))->GetData(),
                                   GetIBuffer(int32_t(destination))->GetData() + 4),
              Counting(4));
}

// The record is given a count its memory cannot back, and both uses must refuse it quietly: no
// device buffer is requested, nothing is drawn and nothing is reported.
TEST_F(VertexBuilderTest, CountedVerticesPastTheLargestBufferAreNeitherDrawnNorFrozen)
{
    // Fast writes during a build in a small format count vertices of the
    // earlier build's finished format far past the bytes written; millions
    // of such writes stand here as one count.
    CallBuiltIn("vertex_format_begin");
    // Thirty-two elements of 16 bytes make a 512-byte vertex, which keeps the count needed to pass
    // 32 bits well within an int32_t.
    for (int i = 0; i < 32; ++i)
        CallBuiltIn("vertex_format_add_custom", {R(kVertexTypeFloat4), R(kVertexUsageTexcoord)});
    double wide = CallBuiltIn("vertex_format_end").Real();
    ASSERT_EQ(GetVertexFormat(uint32_t(wide))->size, 512);
    double buffer =
        CallBuiltIn("vertex_create_buffer_from_buffer", {R(BufferOf(Counting(512))), R(wide)}).Real();
    VertexBufferRecord* record = GetVertexBufferRecord(int32_t(buffer));
    ASSERT_EQ(record->vertexCount, 1);
    // The count is 8388609, and times 512 that is 2^32 + 512. Cut to 32 bits it would be 512,
    // exactly the bytes really present, so a size computed too narrowly would look valid here.
    record->vertexCount = int32_t((int64_t(1) << 32) / 512 + 1);
    Device().ClearLog();
    CallBuiltIn("vertex_freeze", {R(buffer)});
    EXPECT_FALSE(record->frozen);
    EXPECT_TRUE(graphicstest::Lines(Device(), "CreateVertexBuffer").empty());
    CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitivePointList), R(-1)});
    GraphicsFlush();
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(NothingReported());
}

} // namespace
