/*
 * Checks the recording of input steps to a file and their playback, first the byte layout of one
 * record and then whole runs. Each test works on one temporary file: Open sets the runner options
 * and calls IO_RecordOpen, IO_Update then writes or reads one record of kInputRecordSize bytes,
 * and IO_RecordClose ends the file. Input state and runner options are globals, so the fixture
 * resets them around each test.
 */
#include "runner/InputRecording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "core/RunnerOptions.h"
#include "runner/InputState.h"

namespace
{

class InputRecordingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing one file.
        path_ = (std::filesystem::temp_directory_path() /
                 ("qb_input_record_" + std::to_string(::getpid()) + ".bin"))
                    .string();
        Input_ResetState();
        IO_Update(); // the process's first update
    }
    void TearDown() override
    {
        // The recording is closed before its file is removed, and the options are cleared because
        // the next test would inherit them.
        IO_RecordClose();
        g_RunnerOptions.recordInput = g_RunnerOptions.playbackInput = false;
        g_RunnerOptions.inputFileName.clear();
        std::remove(path_.c_str());
    }
    // Both options must be in place before IO_RecordOpen, which picks its mode from them; with
    // both set, playback wins.
    void Open(bool record, bool playback)
    {
        g_RunnerOptions.recordInput = record;
        g_RunnerOptions.playbackInput = playback;
        g_RunnerOptions.inputFileName = path_;
        IO_RecordOpen();
    }
    std::string path_;
};

TEST_F(InputRecordingTest, RecordLayoutPutsEveryFieldAtItsOffset)
{
    // The fields are set directly, with no message or update, so the test depends on the encoder
    // alone. The two bytes of 0x0410 differ, which proves the low byte comes first: record[0] is
    // 0x10 and record[1] is 0x04.
    g_Input.step.lastChar = 0x0410;
    g_Input.step.keyboardString[0] = 'h';
    g_Input.step.lastKey = 65;
    g_Input.step.keyPressed[65] = 1;
    g_Input.step.buttonReleased[1 * 3 + 2] = 1; // device 1, button 3
    g_Input.step.wheelDown[9] = 1;
    g_Input.mouseY0 = -7;
    uint8_t record[kInputRecordSize];
    InputRecord_Encode(record);
    EXPECT_EQ(record[0] | record[1] << 8, 0x0410);
    EXPECT_EQ(record[2], 'h');
    EXPECT_EQ(record[2052], 65);
    EXPECT_EQ(record[2572 + 65], 1);
    EXPECT_EQ(record[2938 + 5], 1);
    EXPECT_EQ(record[3008 + 9], 1);
    // The top byte is made unsigned before its shift, since 0xFF shifted by 24 does not fit an
    // int. The value -7 is stored as F9 FF FF FF.
    EXPECT_EQ(int32_t(record[3030] | record[3031] << 8 | record[3032] << 16 | uint32_t(record[3033]) << 24),
              -7);
}

TEST_F(InputRecordingTest, RecordLayoutEndsEveryFieldWhereTheNextBegins)
{
    // The last byte of each field, in file order, marked with its position.
    InputCopy& s = g_Input.step;
    // Offsets count from the start of the record. The string starts at 2 and has 1025 units of two
    // bytes, so its last byte is 2049 bytes into the field and its end is 2 + 2050 = 2052.
    struct Field
    {
        uint8_t* lastByte;
        int end; // offset just past the field
    } fields[] = {
        {reinterpret_cast<uint8_t*>(&s.lastChar) + 1, 2},
        {reinterpret_cast<uint8_t*>(s.keyboardString) + 2049, 2052},
        {reinterpret_cast<uint8_t*>(&s.lastKey) + 3, 2056},
        {reinterpret_cast<uint8_t*>(&s.currentKey) + 3, 2060},
        {&s.keyDown[255], 2316},
        {&s.keyReleased[255], 2572},
        {&s.keyPressed[255], 2828},
        {reinterpret_cast<uint8_t*>(&s.lastButton[9]) + 3, 2868},
        {reinterpret_cast<uint8_t*>(&s.currentButton[9]) + 3, 2908},
        {&s.buttonDown[29], 2938},
        {&s.buttonReleased[29], 2968},
        {&s.buttonPressed[29], 2998},
        {&s.wheelUp[9], 3008},
        {&s.wheelDown[9], 3018},
        {reinterpret_cast<uint8_t*>(&g_Input.cursorScreenY) + 3, 3026},
        {reinterpret_cast<uint8_t*>(&g_Input.mouseX0) + 3, 3030},
        {reinterpret_cast<uint8_t*>(&g_Input.mouseY0) + 3, 3034},
    };
    // The marks run from 0x40 to 0x50 and all differ, so two swapped fields fail as surely as a
    // shifted one.
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i].lastByte = uint8_t(0x40 + i);
    uint8_t record[kInputRecordSize];
    InputRecord_Encode(record);
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(record[fields[i].end - 1], 0x40 + i) << "field " << i;
}

TEST_F(InputRecordingTest, RecordThenPlayBackReproducesEveryStep)
{
    Open(true, false);
    ASSERT_TRUE(IO_RecordingActive());
    std::vector<int> pressedAt;
    for (int step = 0; step < 6; ++step)
    {
        // A message belongs to the update that follows it, so the press goes into record 1, the
        // release into record 3 and the character into record 4.
        if (step == 1) IO_KeyDownMessage('P', 0, false);
        if (step == 3) IO_KeyUpMessage('P', 0);
        if (step == 4) IO_CharMessage('x');
        IO_Update();
    }
    IO_RecordClose();
    EXPECT_EQ(std::filesystem::file_size(path_), 6u * kInputRecordSize);

    // The live state is wiped so that the file alone can bring back P and the string.
    Input_ResetState();
    Open(false, true);
    ASSERT_TRUE(IO_PlaybackActive());
    std::vector<int> pressed, down, released;
    for (int step = 0; step < 6; ++step)
    {
        if (step == 2) IO_KeyDownMessage('Q', 0, false); // live input has no effect
        IO_Update();
        pressed.push_back(IO_Key_Pressed('P'));
        down.push_back(IO_Key_Down('P'));
        released.push_back(IO_Key_Released('P'));
        EXPECT_EQ(IO_Key_Down('Q'), 0);
    }
    EXPECT_EQ(pressed, (std::vector<int>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(down, (std::vector<int>{0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(released, (std::vector<int>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(IO_KeyboardString_Get(), "x");

    // Past the end: held state stays, the step flags stay clear.
    IO_Update();
    EXPECT_EQ(IO_KeyboardString_Get(), "x");
    EXPECT_EQ(IO_Key_Released('P'), 0);
}

TEST_F(InputRecordingTest, BothOptionsPlayBackAndRecordNothing)
{
    {
        // The temporary stream closes at the end of the statement, so the record is on disk before
        // Open reads it.
        std::ofstream(path_, std::ios::binary) << std::string(kInputRecordSize, '\0');
    }
    Open(true, true);
    EXPECT_TRUE(IO_PlaybackActive());
    EXPECT_FALSE(IO_RecordingActive());
    IO_Update();
    IO_RecordClose();
    // A size of exactly one record shows that the file was neither emptied nor extended.
    EXPECT_EQ(std::filesystem::file_size(path_), size_t(kInputRecordSize));
}

TEST_F(InputRecordingTest, PlaybackKeepsTheKeyboardStringTerminatedWhateverTheFileHolds)
{
    // A record whose string field has no terminator anywhere.
    std::string record(kInputRecordSize, '\0');
    for (int i = 2; i < 2052; i += 2)
        record[size_t(i)] = 'a';
    {
        std::ofstream(path_, std::ios::binary) << record;
    }
    Open(false, true);
    IO_Update();
    // Playback puts zero into the last of the 1025 units, which leaves 1024 characters.
    EXPECT_EQ(g_Input.step.keyboardString[kKeyboardStringUnits - 1], 0);
    EXPECT_EQ(IO_KeyboardString_Get(), std::string(1024, 'a'));
}

TEST_F(InputRecordingTest, RecordCutShortReplacesOnlyTheFieldsRead)
{
    // Ten bytes cover lastChar and the start of the string. lastKey begins at offset 2052, so it
    // keeps its 99.
    g_Input.step.lastKey = 99;
    std::string record(10, '\0');
    record[0] = 'z';
    {
        std::ofstream(path_, std::ios::binary) << record;
    }
    Open(false, true);
    IO_Update();
    EXPECT_EQ(IO_LastChar_Get(), 'z');
    EXPECT_EQ(IO_LastKey_Get(), 99);
}

TEST_F(InputRecordingTest, MissingPlaybackFileStillShutsOutLiveInput)
{
    g_RunnerOptions.inputFileName = path_ + ".missing";
    g_RunnerOptions.playbackInput = true;
    IO_RecordOpen();
    IO_KeyDownMessage('M', 0, false);
    IO_Update();
    // Playback counts as active even with no file to read, and the held M does not reach the step
    // state.
    EXPECT_TRUE(IO_PlaybackActive());
    EXPECT_EQ(IO_Key_Down('M'), 0);
}

} // namespace
