// Models: the model file written byte for byte and read back with either
// line end and short or missing lines, the table's slot reuse, recordings
// per texture, recolouring, and loads of missing files.

#include "graphics/Model3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Console.h"
#include "graphics/DrawState.h"
#include "graphics/ModelFile.h"
#include "graphics/Primitive3D.h"
#include "graphics/Texture.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/FileText.h"
#include "support/GameFolders.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

// Checks the model file reader on its own and the model built-ins on a recording device. Read
// passes a string's bytes to ModelFile_Read and hands back the commands, with the reader's own
// answer if asked. The fixture tests go through CallBuiltIn as a script would: they add commands
// to a model, save, load or draw it, then look at its command list and at the recorders that
// drawing leaves in it. Those recorders are keyed by texture value, so the later tests change a
// texture or the draw colour between draws and count what was added.
std::vector<ModelCommand> Read(const std::string& text, bool* marked = nullptr)
{
    std::vector<ModelCommand> commands;
    const bool ok = ModelFile_Read(reinterpret_cast<const uint8_t*>(text.data()), text.size(), commands);
    if (marked != nullptr) *marked = ok;
    return commands;
}

TEST(ModelFileTest, ReadsEitherLineEndAndFillsWhatIsMissingWithZero)
{
    struct Case
    {
        const char* what;
        std::string text;
        size_t commands;
        double value2; // value 2 of the last command
    };
    // A command line is a kind followed by up to ten values, so values[2] is the fourth number on
    // it: 3.5 in the first row. With "2 7" only values[0] is present and values[2] reads as zero.
    // The count is only an upper bound: a count of 1000000000 with one line behind it gives one
    // command. A count with no digits gives none, yet the file still counts as marked.
    const Case cases[] = {
        {"CR LF", "100\r\n1\r\n2 1.5 2.5 3.5 0 0 0 0 0 0 0\r\n", 1, 3.5},
        {"LF and blank lines", "100\n\n2\n\n2 1 2 3 0 0 0 0 0 0 0\n\n2 4 5 6\n", 2, 6.0},
        {"last line without a break", "100\r\n1\r\n2 7 8 9", 1, 9.0},
        {"fewer values", "100\n1\n2 7", 1, 0.0},
        {"fewer lines than the count", "100\n1000000000\n2 1 2 3\n", 1, 3.0},
        {"count with no digits", "100\nx\n2 1 2 3\n", 0, 0.0},
    };
    for (const Case& c : cases)
    {
        bool marked = false;
        const std::vector<ModelCommand> commands = Read(c.text, &marked);
        EXPECT_TRUE(marked) << c.what;
        ASSERT_EQ(commands.size(), c.commands) << c.what;
        if (!commands.empty())
        {
            EXPECT_EQ(commands.back().values[2], c.value2) << c.what;
        }
    }
    // Only the first line decides the answer: 101 in place of 100 yields false and no commands,
    // though the lines after it are well formed.
    bool marked = true;
    EXPECT_TRUE(Read("101\n1\n2 1 2 3\n", &marked).empty());
    EXPECT_FALSE(marked);
}

TEST(ModelFileTest, WholeNumberFieldsAreTruncatedWhenRead)
{
    // The fields are values[3] of kind 3 and values[8] and values[9] of kind 11. 255.9 becomes 255
    // and 24.7 becomes 24, where rounding would give 256 and 25.
    const std::vector<ModelCommand> commands =
        Read("100\n2\n3 0 0 0 255.9 1\n11 0 0 0 1 1 1 1 1 1.0000 24.7\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].values[3], 255.0);
    EXPECT_EQ(commands[1].values[8], 1.0);
    EXPECT_EQ(commands[1].values[9], 24.0);
}

class Model3DTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Primitive3D_Reset();
        model_ = int(CallBuiltIn(F_D3DModelCreate).Real());
    }
    void TearDown() override
    {
        // Models are deleted before the base class tears the recording device down, the reverse of
        // SetUp.
        Model3D_DeleteAll();
        Primitive3D_Reset();
        RecordingDeviceTest::TearDown();
    }
    // Looks the slot up on each call and dereferences it, so it needs a live model; the test that
    // destroys the slot calls Model3D_Get itself.
    Model3D& Model() { return *Model3D_Get(model_); }

    int model_ = -1;
};

TEST_F(Model3DTest, AOneBlockModelSavesByteForByte)
{
    GameFolders folders;
    // The kind is followed by the eight arguments in call order and two zeros that fill up the ten
    // values. Each value here takes eleven columns with four decimals, which the exact comparison
    // pins down. Save answers -1 although the file is written.
    CallBuiltIn(F_D3DModelBlock, {model_, 1, 2, 3, 4, 5, 6.5, 1, 2});
    EXPECT_EQ(CallBuiltIn(F_D3DModelSave, {model_, "block.txt"}).Real(), -1.0);
    EXPECT_EQ(FileText(folders.save + "block.txt"),
              "100\r\n1\r\n10     1.0000     2.0000     3.0000     4.0000     5.0000"
              "     6.5000     1.0000     2.0000     0.0000     0.0000\r\n");
}

TEST_F(Model3DTest, AClosedCylinderRoundTripsThroughTheFile)
{
    GameFolders folders;
    // A cylinder uses all ten values; the last two, 1 and 24, are whole-number fields, which are
    // still saved with four decimals and truncated again on load. The vertex colour 16777215.0000
    // is wider than eleven columns, so the round trip also shows that it is neither cut nor run
    // into its neighbour. Every value fits four decimals exactly, so plain equality holds.
    CallBuiltIn(F_D3DModelCylinder, {model_, 0, 0, 0, 10, 10, 20, 1, 1, 1, 24});
    CallBuiltIn(F_D3DModelVertexColour, {model_, 1, 2, 3, 16777215, 0.5});
    CallBuiltIn(F_D3DModelSave, {model_, "sub/cylinder.txt"});
    EXPECT_NE(FileText(folders.save + "sub/cylinder.txt").find("     1.0000    24.0000\r\n"),
              std::string::npos);
    const int other = int(CallBuiltIn(F_D3DModelCreate).Real());
    EXPECT_EQ(CallBuiltIn(F_D3DModelLoad, {other, "sub/cylinder.txt"}).Real(), 1.0);
    const std::vector<ModelCommand>& loaded = Model3D_Get(other)->commands;
    ASSERT_EQ(loaded.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(loaded[i].kind, Model().commands[i].kind);
        for (int v = 0; v < 10; ++v)
            EXPECT_EQ(loaded[i].values[v], Model().commands[i].values[v]) << i << " " << v;
    }
}

TEST_F(Model3DTest, LoadingAMissingFileAnswersZeroAndKeepsTheModel)
{
    GameFolders folders;
    ConsoleCapture log(g_RunnerLog);
    // One command beforehand, so that a load which cleared the model too early would show.
    CallBuiltIn(F_D3DModelVertex, {model_, 1, 2, 3});
    EXPECT_EQ(CallBuiltIn(F_D3DModelLoad, {model_, "missing.txt"}).Real(), 0.0);
    EXPECT_EQ(Model().commands.size(), 1u);
    EXPECT_NE(log.text.find("d3d_model_load - unable to find file missing.txt\n"), std::string::npos);
    // Both arguments are bad here, and the answer is -1 instead of 0: the model argument is judged
    // before the file is.
    EXPECT_EQ(CallBuiltIn(F_D3DModelLoad, {"not a model", "missing.txt"}).Real(), -1.0);
    // A file without the marker line leaves the model cleared.
    std::filesystem::create_directories(folders.save);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load opens it.
    std::ofstream(folders.save + "bad.txt") << "99\n1\n2 1 2 3\n";
    // The answer 1 says that the file was found, not that it held a model.
    EXPECT_EQ(CallBuiltIn(F_D3DModelLoad, {model_, "bad.txt"}).Real(), 1.0);
    EXPECT_TRUE(Model().commands.empty());
}

TEST_F(Model3DTest, ADestroyedSlotIsReusedAndBadIndicesAreIgnored)
{
    // The freed index and a negative one must both pass through the built-ins without effect. The
    // next create then returns the same index, so a free slot is taken before the table grows.
    CallBuiltIn(F_D3DModelDestroy, {model_});
    EXPECT_EQ(Model3D_Get(model_), nullptr);
    CallBuiltIn(F_D3DModelVertex, {model_, 1, 2, 3});
    CallBuiltIn(F_D3DModelDraw, {-5, 0, 0, 0, -1});
    EXPECT_EQ(CallBuiltIn(F_D3DModelCreate).Real(), double(model_));
}

TEST_F(Model3DTest, EachTextureGetsOneRecordingThatLaterDrawsReuse)
{
    const int32_t a = GR_Texture_Create(16, 16, false);
    const int32_t b = GR_Texture_Create(16, 16, false);
    CallBuiltIn(F_D3DModelBlock, {model_, 0, 0, 0, 1, 1, 1, 1, 1});
    for (int32_t texture : {a, b, a})
        CallBuiltIn(F_D3DModelDraw, {model_, 0, 0, 0, texture});
    // The third draw finds the recording made for a by the first, so there are two recorders, not
    // three, in the order the textures were first used.
    ASSERT_EQ(Model().recorders.size(), 2u);
    EXPECT_EQ(Model().recorders[0]->key, a);
    EXPECT_EQ(Model().recorders[1]->key, b);
    // Six faces of two triangles with three vertices each make 36 vertices, which the device sees
    // as 12 triangles.
    EXPECT_EQ(Model().recorders[0]->triangles.count, 36);
    // Three draws of one triangle list each, the block never reaching the batch.
    EXPECT_EQ(graphicstest::Lines(*device_, "DrawPrimitive("),
              std::vector<std::string>(3, "DrawPrimitive(TriangleList, 0, 12)"));
}

// A recording outlives the texture it was made with: a later draw binds
// what the texture value names then, never the freed record.
TEST_F(Model3DTest, ARecordingDrawnAfterItsTextureWasFreedBindsWhatTheValueNamesNow)
{
    const int32_t texture = GR_Texture_Create(16, 16, false);
    CallBuiltIn(F_D3DModelBlock, {model_, 0, 0, 0, 1, 1, 1, 1, 1});
    CallBuiltIn(F_D3DModelDraw, {model_, 0, 0, 0, texture});
    GR_Texture_Free(texture);
    CallBuiltIn(F_D3DModelDraw, {model_, 0, 0, 0, texture});
    // The freed texture's value still matches the recorder's key, so no second recording appears;
    // only the texture pointer is looked up again, and it is null while the value names nothing.
    ASSERT_EQ(Model().recorders.size(), 1u);
    EXPECT_EQ(Model().recorders[0]->texture, nullptr);
    // The new texture must get the old value back, or the last draw would not test reuse at all.
    ASSERT_EQ(GR_Texture_Create(16, 16, false), texture);
    CallBuiltIn(F_D3DModelDraw, {model_, 0, 0, 0, texture});
    EXPECT_EQ(Model().recorders[0]->texture, GR_Texture_Get(texture));
}

// A loaded file may hold a fraction as the primitive kind: 4.6 is a strip.
TEST_F(Model3DTest, AFractionalPrimitiveKindRoundsToTheNearestKind)
{
    GameFolders folders;
    std::filesystem::create_directories(folders.save);
    // Kind 0 begins a primitive, kind 2 is a vertex and kind 1 ends it. The reader has to keep the
    // fraction, since truncating 4.6 would give 4, a different kind.
    std::ofstream(folders.save + "strip.txt") << "100\n6\n0 4.6\n2 0 0 0\n2 1 0 0\n2 0 1 0\n2 1 1 0\n1\n";
    ASSERT_EQ(CallBuiltIn(F_D3DModelLoad, {model_, "strip.txt"}).Real(), 1.0);
    CallBuiltIn(F_D3DModelDraw, {model_, 0, 0, 0, -1});
    ASSERT_EQ(Model().recorders.size(), 1u);
    // Four strip vertices make two triangles, stored as six list vertices.
    EXPECT_EQ(Model().recorders[0]->triangles.count, 6);
}

TEST_F(Model3DTest, ANewDrawColourRecoloursOnlyTheVerticesThatTookTheDrawColour)
{
    // The first and third vertices carry no colour and follow the draw colour; the middle one
    // brings its own green.
    CallBuiltIn(F_D3DModelPrimitiveBegin, {model_, kPrimitiveTriangleList});
    CallBuiltIn(F_D3DModelVertex, {model_, 0, 0, 0});
    CallBuiltIn(F_D3DModelVertexColour, {model_, 1, 0, 0, 0x00FF00, 1});
    CallBuiltIn(F_D3DModelVertex, {model_, 0, 1, 0});
    CallBuiltIn(F_D3DModelPrimitiveEnd, {model_});
    GR_SetColour(0x0000FF); // red
    CallBuiltIn(F_D3DModelDraw, {model_, 0, 0, 0, -1});
    GR_SetColour(0xFF0000); // blue
    CallBuiltIn(F_D3DModelDraw, {model_, 0, 0, 0, -1});
    ASSERT_EQ(Model().recorders.size(), 1u);
    const GraphicsRecorder::List& triangles = Model().recorders[0]->triangles;
    ASSERT_EQ(triangles.count, 3);
    // Script colours keep blue in the high byte, while the stored words are ARGB. Pure blue would
    // be 0xFF0000FF and pure green 0xFF00FF00; the recorded words each differ from those by one
    // step in one channel, so compare them exactly.
    EXPECT_EQ(triangles.vertices[0].colour, 0xFF0000FEu);
    EXPECT_EQ(triangles.vertices[1].colour, 0xFF01FF00u);
    EXPECT_EQ(triangles.vertices[2].colour, 0xFF0000FEu);
}

} // namespace
