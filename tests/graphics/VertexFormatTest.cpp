// Vertex formats built by the vertex_format_* built-ins: element offsets and
// vertex sizes, the declaration the device receives (types, usages, usage
// indices), the reports, the 32-element limit, slot reuse, and formats freed
// while vertex buffers still use them.

#include "graphics/VertexFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"
#include "platform/gfx/GfxTypes.h"
#include "tests/graphics/VertexTestSupport.h"

namespace
{

using vertextest::kFirstFormatId;
using vertextest::R;

// Adds nothing to the shared fixture but a suite name of its own. The fixture empties the format
// table around each test, so the first format a test finishes has the id kFirstFormatId.
class VertexFormatsTest : public vertextest::VertexTest
{
};

// Each element starts where the one before it ends. A position takes 8 bytes, a colour 4 and a
// texture coordinate 8, giving offsets 0, 8, 12 and size 20. With a 3D position and a normal of 12
// bytes each, the second case ends at 28 + 8 = 36.
TEST_F(VertexFormatsTest, ElementsFollowEachOtherWithoutGaps)
{
    struct Case
    {
        // An initializer_list only points at its strings' array. That array lives as long as cases
        // because Case is an aggregate initialised in place; a constructor on Case, or a vector of
        // cases, would leave the list dangling.
        std::initializer_list<const char*> adders;
        std::vector<uint32_t> offsets;
        int32_t size;
    } cases[] = {
        {{"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_textcoord"},
         {0, 8, 12},
         20},
        {{"vertex_format_add_position_3d", "vertex_format_add_normal", "vertex_format_add_colour",
          "vertex_format_add_textcoord"},
         {0, 12, 24, 28},
         36},
        {{}, {}, 0},
    };
    for (const Case& c : cases)
    {
        const VertexFormat* format = GetVertexFormat(uint32_t(MakeFormat(c.adders)));
        ASSERT_NE(format, nullptr);
        std::vector<uint32_t> offsets;
        for (int32_t i = 0; i < format->count; ++i)
            offsets.push_back(format->elements[i].offset);
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(format->size, c.size);
        // The mask has one low bit set per element: three elements give 7, four give 15, and the
        // empty format gives 0.
        EXPECT_EQ(format->mask, (1u << c.offsets.size()) - 1);
    }
    // A format with no elements still takes a slot, so three are in use. An id is kFirstFormatId
    // plus the slot number, which makes the third format's id end in slot 2.
    EXPECT_EQ(g_VertexFormats.length, 3);
    EXPECT_EQ(GetVertexFormat(uint32_t(kFirstFormatId) + 2)->id, uint32_t(kFirstFormatId) + 2);
}

// The declaration as the device holds it, without the end mark.
std::vector<gfx::VertexElement> DeclarationOf(double id)
{
    // An unknown id, or a format without a declaration, yields an empty list, so a caller has to
    // check the size before it indexes or calls back().
    const VertexFormat* format = GetVertexFormat(uint32_t(id));
    if (format == nullptr || format->declaration == nullptr) return {};
    uint32_t count = 0;
    const gfx::VertexElement* elements = format->declaration->Elements(&count);
    return std::vector<gfx::VertexElement>(elements, elements + count);
}

// The usage index is the number of earlier elements with the same usage, not the place in the
// format. In the second case the last blend weight gets index 1 although three other usages stand
// between it and the first. The table also fixes which declaration type and usage each script
// number maps to.
TEST_F(VertexFormatsTest, TheDeclarationCountsUsageIndicesPerUsage)
{
    namespace DeclType = gfx::DeclType;
    namespace DeclUsage = gfx::DeclUsage;
    struct Expected
    {
        // The offset is in bytes and follows from the types before it: in the second case 4 + 4 +
        // 4 + 12 puts the fifth element at 24.
        uint16_t offset;
        uint8_t type, usage, index;
    };
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<int, int>> elements; // {type, usage}
        std::vector<Expected> declaration;
    } cases[] = {
        {"two texture coordinates",
         {{2, 1}, {2, 4}, {2, 4}},
         {{0, DeclType::Float2, DeclUsage::Position, 0},
          {8, DeclType::Float2, DeclUsage::TexCoord, 0},
          {16, DeclType::Float2, DeclUsage::TexCoord, 1}}},
        // Each of 5, 6, 7 and 8 has a declaration usage of its own, so a
        // format with all four is one the device accepts.
        {"blend weights, blend indices, point size and tangent",
         {{1, 5}, {6, 6}, {1, 7}, {3, 8}, {1, 5}},
         {{0, DeclType::Float1, DeclUsage::BlendWeight, 0},
          {4, DeclType::UByte4, DeclUsage::BlendIndices, 0},
          {8, DeclType::Float1, DeclUsage::PSize, 0},
          {12, DeclType::Float3, DeclUsage::Tangent, 0},
          {24, DeclType::Float1, DeclUsage::BlendWeight, 1}}},
        {"every other usage",
         {{4, 2}, {5, 2}, {3, 3}, {3, 9}, {1, 10}, {4, 11}, {1, 12}, {1, 13}, {1, 14}},
         {{0, DeclType::Float4, DeclUsage::Color, 0},
          {16, DeclType::Color, DeclUsage::Color, 1},
          {20, DeclType::Float3, DeclUsage::Normal, 0},
          {32, DeclType::Float3, DeclUsage::Binormal, 0},
          {44, DeclType::Float1, DeclUsage::TessFactor, 0},
          {48, DeclType::Float4, DeclUsage::PositionT, 0},
          {64, DeclType::Float1, DeclUsage::Fog, 0},
          {68, DeclType::Float1, DeclUsage::Depth, 0},
          {72, DeclType::Float1, DeclUsage::Sample, 0}}},
    };
    for (const Case& c : cases)
    {
        std::vector<gfx::VertexElement> declaration = DeclarationOf(MakeCustomFormat(c.elements));
        // Stops the test on a size mismatch, because the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(declaration.size(), c.declaration.size()) << c.name;
        for (size_t i = 0; i < declaration.size(); ++i)
        {
            const gfx::VertexElement& got = declaration[i];
            const Expected& want = c.declaration[i];
            EXPECT_EQ(got.stream, 0) << c.name << " " << i;
            EXPECT_EQ(got.offset, want.offset) << c.name << " " << i;
            EXPECT_EQ(got.type, want.type) << c.name << " " << i;
            EXPECT_EQ(got.method, 0) << c.name << " " << i;
            EXPECT_EQ(got.usage, want.usage) << c.name << " " << i;
            EXPECT_EQ(got.usageIndex, want.index) << c.name << " " << i;
        }
    }
    // The end mark closes the element list handed to the device.
    VertexFormat format;
    // Built directly on a local format, so neither the script built-ins nor the format table take
    // part.
    VertexFormat_AddElement(&format, 2, 1, 1);
    // The list needs room for one entry more than the format has elements: here one element and
    // the end mark.
    gfx::VertexElement elements[2];
    VertexFormat_DeclarationElements(format, elements);
    EXPECT_EQ(elements[1].stream, 0xFF);
    EXPECT_EQ(elements[1].type, gfx::DeclType::Unused);
}

TEST_F(VertexFormatsTest, WithoutADeviceAFormatHasNoDeclaration)
{
    // The fixture has already started a device, so it has to go before the format is made. From
    // here on Device() must not be called, as it dereferences the device pointer.
    GR_Shutdown();
    ASSERT_EQ(GR_D3DDevice(), nullptr);
    double id = MakeFormat({"vertex_format_add_position"});
    // Missing a device costs the format only its declaration: it still gets a slot and an id.
    EXPECT_EQ(id, kFirstFormatId);
    EXPECT_EQ(GetVertexFormat(uint32_t(id))->declaration, nullptr);
}

// Each case runs its preparing calls, then one misuse, which must answer -1, make its report, and
// leave the open format, its element count and the table as they were.
TEST_F(VertexFormatsTest, MisusesAreReportedAndChangeNothing)
{
    struct Call
    {
        const char* name;
        std::vector<HeldValue> args;
    };
    // Type 7 and usage 15 lie just past the highest numbers the declaration test uses, type 6 and
    // usage 14.
    struct Case
    {
        std::vector<Call> before;
        Call call;
        const char* report;
    } cases[] = {
        {{},
         {"vertex_format_end", {}},
         "vertex_format_end(): Can't end format, you haven't started one yet."},
        {{}, {"vertex_format_end", {R(1)}}, "vertex_format_end(): Illegal argument count"},
        {{{"vertex_format_begin", {}}},
         {"vertex_format_begin", {}},
         "vertex_format_begin(): Can't start a new format, still creating another one."},
        {{}, {"vertex_format_begin", {R(0)}}, "vertex_format_begin(): Illegal argument count"},
        {{}, {"vertex_format_add_normal", {}}, "vertex_format_add_normal(): haven't started a new format."},
        {{{"vertex_format_begin", {}}},
         {"vertex_format_add_colour", {R(1)}},
         "vertex_format_add_colour(): Illegal argument count"},
        {{},
         {"vertex_format_add_custom", {R(1), R(1)}},
         "vertex_format_add_custom(): haven't started a new format."},
        {{{"vertex_format_begin", {}}},
         {"vertex_format_add_custom", {R(7), R(1)}},
         "vertex_format_add_custom(): illegal types"},
        {{{"vertex_format_begin", {}}},
         {"vertex_format_add_custom", {R(1), R(15)}},
         "vertex_format_add_custom(): illegal usage"},
        {{{"vertex_format_begin", {}}},
         {"vertex_format_add_custom", {R(1)}},
         "vertex_format_add_custom(): Illegal argument count"},
        {{{"vertex_format_begin", {}}},
         {"vertex_format_add_custom", {R(1), HeldValue("x")}},
         "vertex_format_add_custom(): incorrect formats."},
    };
    for (const Case& c : cases)
    {
        for (const Call& call : c.before)
            CallBuiltIn(call.name, call.args);
        // Shows that the preparing calls are correct in themselves. It also needs the previous
        // case's report to be gone by now.
        ASSERT_TRUE(NothingReported());
        const VertexFormat* building = g_VertexFormats.building;
        // With no format open there is no count to read, and -1 stands for that on both sides of
        // the comparison below.
        int32_t count = building != nullptr ? building->count : -1;
        EXPECT_EQ(CallBuiltIn(c.call.name, c.call.args).Real(), -1.0) << c.report;
        EXPECT_TRUE(Reported(c.report)) << c.report;
        EXPECT_EQ(g_VertexFormats.building, building) << c.report;
        EXPECT_EQ(building != nullptr ? building->count : -1, count) << c.report;
        // A format being built holds no slot until vertex_format_end, so the table stays empty
        // even in the cases that began one.
        EXPECT_EQ(g_VertexFormats.length, 0) << c.report;
        // Drops the format a case left open. Otherwise the next vertex_format_begin would be
        // refused, and the cases that expect no open format would find one.
        ResetVertexFormats();
    }
}

// Unlike the text argument in the misuse table, a boolean is reported and then used anyway: true
// becomes type 1, a single float, so the format gets one element of 4 bytes.
TEST_F(VertexFormatsTest, ACustomElementTakesBooleansAsNumbersAfterItsReport)
{
    CallBuiltIn("vertex_format_begin");
    HeldValue yes(ScriptValue::Bool(true));
    CallBuiltIn("vertex_format_add_custom", {yes, R(4)});
    EXPECT_TRUE(Reported("vertex_format_add_custom(): incorrect formats."));
    const VertexFormat* format = GetVertexFormat(uint32_t(CallBuiltIn("vertex_format_end").Real()));
    ASSERT_EQ(format->count, 1);
    EXPECT_EQ(format->elements[0].type, 1);
    EXPECT_EQ(format->elements[0].usage, 4);
    EXPECT_EQ(format->size, 4);
}

// The limit holds for the plain adders and for the custom one. A refused element leaves the format
// open and unchanged, so vertex_format_end still delivers the 32 elements of 4 bytes, 128 in all.
TEST_F(VertexFormatsTest, TheThirtyThirdElementIsRefused)
{
    CallBuiltIn("vertex_format_begin");
    for (int i = 0; i < 32; ++i)
        CallBuiltIn("vertex_format_add_custom", {R(1), R(5)});
    EXPECT_TRUE(NothingReported());
    CallBuiltIn("vertex_format_add_position");
    EXPECT_TRUE(Reported("vertex_format_add_position(): Too many elements"));
    CallBuiltIn("vertex_format_add_custom", {R(1), R(5)});
    EXPECT_TRUE(Reported("vertex_format_add_custom(): Too many elements"));
    const VertexFormat* format = GetVertexFormat(uint32_t(CallBuiltIn("vertex_format_end").Real()));
    EXPECT_EQ(format->count, 32);
    EXPECT_EQ(format->size, 128);
    // All 32 bits are taken at the limit. The mask is written out because 1u << 32, as the formula
    // in the first test would need, is undefined for a 32-bit value.
    EXPECT_EQ(format->mask, 0xFFFFFFFFu);
    // All elements share one usage, so their indices run from 0 to 31.
    EXPECT_EQ(DeclarationOf(format->id).back().usageIndex, 31);
}

TEST_F(VertexFormatsTest, ADeletedSlotIsReusedAndOtherIdsNameNothing)
{
    double first = MakeFormat({"vertex_format_add_position"});
    double second = MakeFormat({"vertex_format_add_colour"});
    EXPECT_EQ(first, kFirstFormatId);
    EXPECT_EQ(second, kFirstFormatId + 1);
    // These numbers lie below the first id, past the slots in use, below zero, and far beyond any
    // 32-bit integer. Looking them up gives null and deleting them does nothing, without a report,
    // as the later NothingReported() confirms.
    for (double nothing : {2.0, kFirstFormatId + 5, -1.0, 1e300})
    {
        EXPECT_EQ(VertexFormat_FromScript(nothing), nullptr) << nothing;
        CallBuiltIn("vertex_format_delete", {R(nothing)});
    }
    EXPECT_EQ(g_VertexFormats.slots[0]->id, uint32_t(first));
    CallBuiltIn("vertex_format_delete", {R(first)});
    EXPECT_EQ(GetVertexFormat(uint32_t(first)), nullptr);
    // The freed slot 0 is filled before the table grows, so the old id now names a different
    // format: its first element has usage 3 where the deleted one had a position. A script that
    // keeps a deleted id can therefore reach a stranger's format.
    EXPECT_EQ(MakeFormat({"vertex_format_add_normal"}), kFirstFormatId);
    EXPECT_EQ(GetVertexFormat(uint32_t(first))->elements[0].usage, 3);
    // Slots 0 and 1 are both taken again, so this one goes to slot 2.
    EXPECT_EQ(MakeFormat({}), kFirstFormatId + 2);
    EXPECT_TRUE(NothingReported());

    CallBuiltIn("vertex_format_delete", {HeldValue("x")});
    EXPECT_TRUE(Reported("vertex_format_delete(): Illegal argument type"));
    CallBuiltIn("vertex_format_delete", {});
    EXPECT_TRUE(Reported("vertex_format_delete(): Illegal argument count"));
}

// Runs the same story twice, once with the script deleting the format and once with the whole
// table reset. In both, the buffer's use keeps the format and its slot alive until the buffer is
// deleted.
TEST_F(VertexFormatsTest, AFormatFreedWhileABufferUsesItStaysUntilTheBufferLetsGo)
{
    for (bool gameEnds : {false, true})
    {
        double id = MakeFormat({"vertex_format_add_position", "vertex_format_add_colour"});
        double buffer = CallBuiltIn("vertex_create_buffer").Real();
        CallBuiltIn("vertex_begin", {R(buffer), R(id)});
        for (int i = 0; i < 3; ++i)
        {
            // The colour is given before the position although the format lists them the other way
            // round; this is accepted without a report.
            CallBuiltIn("vertex_argb", {R(buffer), R(0xFF00FF00)});
            CallBuiltIn("vertex_position", {R(buffer), R(i), R(1)});
        }
        CallBuiltIn("vertex_end", {R(buffer)});
        ASSERT_TRUE(NothingReported());
        const VertexFormat* format = GetVertexFormat(uint32_t(id));
        // Fetched while the id still names a live format, to recognise the declaration in the
        // device log later.
        gfx::VertexDeclaration* declaration = format->declaration;
        if (gameEnds)
            ResetVertexFormats();
        else
            CallBuiltIn("vertex_format_delete", {R(id)});

        // Scripts can no longer name it; the buffer still draws with it, and
        // its slot is not handed out.
        EXPECT_EQ(VertexFormat_FromScript(id), nullptr);
        CallBuiltIn("vertex_begin", {R(CallBuiltIn("vertex_create_buffer").Real()), R(id)});
        EXPECT_TRUE(Reported("vertex_begin: Illegal vertex format specified."));
        EXPECT_EQ(MakeFormat({}), id + 1);
        // Leaves only the calls of the coming submit in the log, so that exactly one draw can be
        // expected.
        Device().ClearLog();
        CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(-1)});
        // Submitting only queues the vertices; the flush makes the device draw them.
        GraphicsFlush();
        EXPECT_TRUE(graphicstest::Logged(Device(), "SetVertexDeclaration(" +
                                                       gfx::RecordingDevice::NameOf(declaration) + ")"));
        ASSERT_EQ(Device().CallsStartingWith("DrawPrimitive").size(), 1u);
        // Three vertices of 8 + 4 bytes.
        EXPECT_EQ(Device().CallsStartingWith("DrawPrimitive")[0]->vertices.size(), 36u);

        // This ends the last use of the format, so its slot is free and the next format gets the
        // same id again.
        CallBuiltIn("vertex_delete_buffer", {R(buffer)});
        EXPECT_EQ(GetVertexFormat(uint32_t(id)), nullptr);
        EXPECT_EQ(MakeFormat({}), id);
        EXPECT_TRUE(NothingReported());
        // Buffers go before formats, as in the fixture's TearDown, because a buffer can hold on to
        // a format. The next round needs the empty table to start from.
        VertexBuilder_FreeAll();
        FreeAllVertexFormats();
        EXPECT_EQ(g_VertexFormats.length, 0);
    }
}

// Queued vertices depend on their format's declaration, so they must reach the device before
// another format can take the slot.
TEST_F(VertexFormatsTest, VerticesOfAFormatThatGoesAreDrawnBeforeItsSlotIsTaken)
{
    double id = MakeFormat({"vertex_format_add_position"});
    double buffer = CallBuiltIn("vertex_create_buffer").Real();
    CallBuiltIn("vertex_begin", {R(buffer), R(id)});
    for (int i = 0; i < 3; ++i)
        CallBuiltIn("vertex_position", {R(buffer), R(i), R(i)});
    CallBuiltIn("vertex_end", {R(buffer)});
    CallBuiltIn("vertex_submit", {R(buffer), R(kPrimitiveTriangleList), R(-1)});
    // The name is read now because the format, and with it this way to its declaration, is gone by
    // the time of the comparison.
    std::string declaration = gfx::RecordingDevice::NameOf(GetVertexFormat(uint32_t(id))->declaration);
    EXPECT_TRUE(Device().CallsStartingWith("DrawPrimitive").empty());

    CallBuiltIn("vertex_delete_buffer", {R(buffer)});
    CallBuiltIn("vertex_format_delete", {R(id)});
    // No flush was asked for, yet the deletions have drawn the queue: three vertices of 8 bytes,
    // under the old declaration.
    auto draws = Device().CallsStartingWith("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->vertices.size(), 24u);
    EXPECT_EQ(graphicstest::Lines(Device(), "SetVertexDeclaration"),
              std::vector<std::string>{"SetVertexDeclaration(" + declaration + ")"});
    // The new format has the same id but 12-byte vertices. The flush after it must add no draw, or
    // the old vertices would be read with the wrong layout.
    EXPECT_EQ(MakeFormat({"vertex_format_add_position_3d"}), id);
    GraphicsFlush();
    EXPECT_EQ(Device().CallsStartingWith("DrawPrimitive").size(), 1u);
}

} // namespace
