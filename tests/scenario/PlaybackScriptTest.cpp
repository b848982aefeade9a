// Key scripts: the readable form the whole-game playbacks are kept in, and
// the records made from them as the runner reads them back.

#include "tests/support/PlaybackScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/RunnerOptions.h"
#include "runner/InputRecording.h"
#include "runner/InputState.h"
#include "tests/support/ScratchPath.h"

namespace
{

// The parser gives these numbers for the names Up and Left, and the same numbers index the key
// arrays of the input state. A letter key is its capital's character code, as 'Z' below.
constexpr int kUp = 38;
constexpr int kLeft = 37;

TEST(PlaybackScriptTest, ReadsRunsOfHeldKeys)
{
    std::string error;
    // The comment line, the blank line and the trailing comment add no steps, so the runs of 2, 3
    // and 1 make six entries.
    auto steps = PlaybackScript_Parse("# start\n2 -\n\n3 Up+Left   # climb and turn\n1 Z\n", &error);
    ASSERT_TRUE(steps) << error;
    KeyHolds expected = {{}, {}, {kUp, kLeft}, {kUp, kLeft}, {kUp, kLeft}, {'Z'}};
    EXPECT_EQ(*steps, expected);
    // Formatting joins equal neighbouring steps into one run, so the two empty entries come back
    // as "2 -".
    EXPECT_EQ(PlaybackScript_Format(*steps), "2 -\n3 Up+Left\n1 Z\n");
    EXPECT_EQ(PlaybackScript_Parse(PlaybackScript_Format(*steps), nullptr), steps);
}

TEST(PlaybackScriptTest, NamesTheLineAndTheFault)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // Lines count from 1. Key names are matched by case, and a trailing plus leaves an empty name
    // to look up.
    const Case cases[] = {
        {"1 -\n0 Up\n", "line 2: the step count \"0\" is not a number from 1 to 1000000"},
        {"x Up\n", "line 1: the step count \"x\" is not a number from 1 to 1000000"},
        {"2000000 Up\n", "line 1: the step count \"2000000\" is not a number from 1 to 1000000"},
        {"5\n", "line 1: expected a step count and the keys"},
        {"5 Jump\n", "line 1: unknown key \"Jump\""},
        {"5 Up+\n", "line 1: unknown key \"\""},
        {"5 up\n", "line 1: unknown key \"up\""},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(PlaybackScript_Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The records, played back by the runner, give each step the keys held with
// their presses and releases.
TEST(PlaybackScriptTest, PlaysBackAsTheKeysWereHeld)
{
    auto steps = PlaybackScript_Parse("1 -\n2 Up\n1 Up+Left\n1 -\n", nullptr);
    ASSERT_TRUE(steps);
    std::vector<uint8_t> records = PlaybackScript_Records(*steps);
    ASSERT_EQ(records.size(), 5u * kInputRecordSize);
    std::filesystem::path file = ScratchPath("playback_script_test");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the runner opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(records.data()), records.size());

    // Input state and options are global, so both are cleared before the playback options are set.
    Input_ResetState();
    Options_Reset();
    g_RunnerOptions.playbackInput = true;
    g_RunnerOptions.inputFileName = file.string();
    IO_RecordOpen();
    struct Expected
    {
        uint8_t upDown, upPressed, upReleased, leftDown, leftPressed, leftReleased;
        int32_t lastKey;
    };
    // A press shows only in the first step of a hold: Up's second step has down 1 but pressed 0.
    // The last row releases both keys, yet lastKey stays at Left.
    const Expected expected[] = {
        {0, 0, 0, 0, 0, 0, 0},     {1, 1, 0, 0, 0, 0, kUp},   {1, 0, 0, 0, 0, 0, kUp},
        {1, 0, 0, 1, 1, 0, kLeft}, {0, 0, 1, 0, 0, 1, kLeft},
    };
    for (const Expected& e : expected)
    {
        // Each update takes the next record, so the rows must keep the script's order.
        IO_Update();
        const InputCopy& s = g_Input.step;
        EXPECT_EQ(s.keyDown[kUp], e.upDown);
        EXPECT_EQ(s.keyPressed[kUp], e.upPressed);
        EXPECT_EQ(s.keyReleased[kUp], e.upReleased);
        EXPECT_EQ(s.keyDown[kLeft], e.leftDown);
        EXPECT_EQ(s.keyPressed[kLeft], e.leftPressed);
        EXPECT_EQ(s.keyReleased[kLeft], e.leftReleased);
        EXPECT_EQ(s.lastKey, e.lastKey);
    }
    // The resets keep playback from carrying over into later tests.
    IO_RecordClose();
    Options_Reset();
    Input_ResetState();
    std::filesystem::remove(file);
}

} // namespace
