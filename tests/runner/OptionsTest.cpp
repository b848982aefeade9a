// The options chunk (OPTN) in both layouts, as the pack library writes it,
// and the release-mode switch.

#include "runner/Options.h"

#include <gtest/gtest.h>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "data/DsFunctions.h"
#include "graphics/VertexBuilder.h"
#include "runner/Window.h"
#include "tools/pack/GameData.h"

namespace
{

// Packs option sets into a game container, reads the OPTN chunk back through Options_Load and
// compares the globals it fills. Load packs, finds the chunk and parses it, so a test only has to
// set fields on pack::Options. The results land in g_RunnerOptions, g_Error and g_Window, which
// outlive a test, hence the resets on both sides. The last test leaves the chunk alone and checks
// which built-in routines Code_SetReleaseMode exchanges.
class OptionsTest : public ::testing::Test
{
  protected:
    void SetUp() override { Options_Reset(); }
    void TearDown() override
    {
        Options_Reset();
        // Loading also writes g_Error.abortOnAllErrors and g_Window.colour, which live outside
        // g_RunnerOptions and would otherwise leak into later tests.
        Error_ResetState();
        Window_ResetState();
    }
    // The default format version 15 is above the threshold of 5, so option 23 is read unless a
    // test passes a lower version.
    bool Load(const pack::Options& options, int formatVersion = 15)
    {
        pack::Game game;
        game.options = options;
        bytes_ = pack::PackGame(game);
        auto span = *pack::FindChunk(bytes_, "OPTN");
        return Options_Load(*ChunkData_Make(bytes_.data(), bytes_.size(), span.offset, span.size),
                            formatVersion);
    }
    // Keeps the last packed container after Load returns, so a test can overwrite a word in it and
    // parse it again.
    std::vector<uint8_t> bytes_;
};

TEST_F(OptionsTest, BothLayoutsFillTheSameOptions)
{
    for (bool words : {false, true})
    {
        // Without this reset, values left by the first layout could satisfy the checks on the
        // second.
        Options_Reset();
        pack::Options o;
        o.wordLayout = words;
        o.fullScreen = true;
        o.newAudio = true;
        o.showCursor = false;
        o.scale = 50;
        o.windowColour = 0x123456;
        o.resolutionCode = 4;
        o.altEnterFullScreen = false;
        o.freezeWhenInactive = true;
        o.errorsAlwaysAbort = true;
        o.unsetVariableValue = true;
        o.option23 = true;
        o.textOption13 = "thirteen";
        o.constants = {{"VersionMajor", "2"}, {"VersionMinor", "7"}, {"Other", ""}};
        ASSERT_TRUE(Load(o)) << words;
        const RunnerOptions& r = g_RunnerOptions;
        EXPECT_TRUE(r.fullScreen && r.newAudio && r.freezeWhenInactive && r.unsetVariableValue && r.option23);
        EXPECT_FALSE(r.showCursor || r.altEnterFullScreen);
        EXPECT_EQ(r.scale, 50);
        // The colour is packed without alpha, and loading sets the top byte: 0x123456 becomes
        // 0xFF123456.
        EXPECT_EQ(r.windowColour, 0xFF123456u);
        EXPECT_EQ(g_Window.colour, 0xFF123456u); // handed to the window at once
        EXPECT_EQ(r.resolutionCode, 4);
        EXPECT_EQ(r.textOption13, "thirteen");
        EXPECT_TRUE(g_Error.abortOnAllErrors);
        ASSERT_EQ(r.constants.size(), 3u);
        EXPECT_EQ(r.constants[2].first, "Other");
        // The version numbers are parsed from the text of the constants named VersionMajor and
        // VersionMinor, which also stay in the list of three.
        EXPECT_EQ(r.versionMajor, 2);
        EXPECT_EQ(r.versionMinor, 7);
    }
}

TEST_F(OptionsTest, RefusedLayoutKeepsDefaultsAndInAWindowWins)
{
    pack::Options o;
    o.flaggedVersion = 3;
    o.fullScreen = true;
    EXPECT_FALSE(Load(o));
    EXPECT_FALSE(g_RunnerOptions.fullScreen);

    // fullScreen is still set in the packed options, so only this flag can keep it off once the
    // layout is accepted.
    g_RunnerOptions.inAWindow = true;
    o.flaggedVersion = 2;
    o.wordLayout = true;
    ASSERT_TRUE(Load(o));
    EXPECT_FALSE(g_RunnerOptions.fullScreen);

    o.option23 = true;
    ASSERT_TRUE(Load(o, 4)); // option 23 is read from format version 5 on
    EXPECT_FALSE(g_RunnerOptions.option23);
}

TEST_F(OptionsTest, ConstantCountPastTheChunkIsRefused)
{
    pack::Options o;
    o.constants = {{"A", "1"}};
    // Called only to fill bytes_; the load that matters follows the patch.
    Load(o);
    auto span = *pack::FindChunk(bytes_, "OPTN");
    // Overwrites the constant count. Four times 0x40000000 is exactly 2^32, which is 0 in 32 bits,
    // so a bounds check must not rely on a wrapped product.
    pack::PutU32At(bytes_, span.offset + 60, 0x40000000);
    EXPECT_FALSE(Options_Load(*ChunkData_Make(bytes_.data(), bytes_.size(), span.offset, span.size), 15));
}

TEST_F(OptionsTest, DefaultsComeBackButNoErrorsLasts)
{
    g_RunnerOptions.showCursor = false;
    // With this set, Options_Default leaves showErrors off while showCursor returns to true.
    g_RunnerOptions.noErrorsGiven = true;
    g_RunnerOptions.showErrors = false;
    Options_Default();
    EXPECT_TRUE(g_RunnerOptions.showCursor);
    EXPECT_FALSE(g_RunnerOptions.showErrors);
}

// Release mode (the flag false: no checks) swaps the grid accessors and the
// vertex writers, submit and freeze for their fast routines, and back.
TEST_F(OptionsTest, ReleaseModeSwapsTheUncheckedRoutinesInAndOut)
{
    Function_Free();
    InitDSFunctions();
    InitFunctions_VertexBuffer();
    // Looks the routine up afresh on each call, because the switch replaces the routine held in
    // the table under the same name.
    auto routineOf = [](const char* name)
    {
        int index = -1;
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argc = 0, flag = 0;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        Function_GetByIndex(index, &record, &routine, &argc, &flag);
        return routine;
    };
    const char* const kSwitched[] = {"ds_grid_get", "vertex_position", "vertex_ubyte4", "vertex_submit",
                                     "vertex_freeze"};
    std::vector<BuiltInRoutine> registered;
    for (const char* name : kSwitched)
        registered.push_back(routineOf(name));
    // A control: this built-in has no fast variant, so its routine must survive the switch.
    BuiltInRoutine create = routineOf("vertex_create_buffer");
    Code_SetReleaseMode(false);
    EXPECT_FALSE(g_RunnerOptions.releaseMode);
    for (size_t i = 0; i < registered.size(); ++i)
        EXPECT_NE(routineOf(kSwitched[i]), registered[i]) << kSwitched[i];
    EXPECT_EQ(routineOf("vertex_create_buffer"), create);
    Code_SetReleaseMode(true);
    for (size_t i = 0; i < registered.size(); ++i)
        EXPECT_EQ(routineOf(kSwitched[i]), registered[i]) << kSwitched[i];
    // Leaves the shared function table empty for whichever test registers next.
    Function_Free();
}

} // namespace
