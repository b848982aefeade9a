/*
 * Writes the step's input to a file as raw records, or reads such records back in place of live
 * input. Both directions share one field list, so reading expects exactly what writing produced.
 * IO_RecordOpen picks the mode and opens the file; IO_Update then reads or writes one record per
 * call until IO_RecordClose resets the state.
 */
#include "runner/InputRecording.h"

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/RunnerOptions.h"
#include "runner/InputState.h"

static_assert(std::endian::native == std::endian::little, "records are stored as the memory holds them");

namespace
{

// The flags stand apart from the file: playback can be on while no file is open, and reading then
// does nothing.
struct RecordingState
{
    FILE* file = nullptr;
    bool playback = false;
    bool recording = false;
};
RecordingState g_recording;

struct Field
{
    void* data;
    size_t size;
};

// The fields of one record, in file order.
constexpr int kFieldCount = 17;
// Row order and sizes are the file format. They add up to kInputRecordSize: 2 + 2050 + 8 + 768 +
// 80 + 90 + 20 + 16 = 3034, so a changed field needs a changed constant, and older recordings no
// longer fit.
void RecordFields(Field (&fields)[kFieldCount])
{
    InputCopy& s = g_Input.step;
    Field table[kFieldCount] = {
        {&s.lastChar, 2},
        {s.keyboardString, sizeof s.keyboardString},
        {&s.lastKey, 4},
        {&s.currentKey, 4},
        {s.keyDown, sizeof s.keyDown},
        {s.keyReleased, sizeof s.keyReleased},
        {s.keyPressed, sizeof s.keyPressed},
        {s.lastButton, sizeof s.lastButton},
        {s.currentButton, sizeof s.currentButton},
        {s.buttonDown, sizeof s.buttonDown},
        {s.buttonReleased, sizeof s.buttonReleased},
        {s.buttonPressed, sizeof s.buttonPressed},
        {s.wheelUp, sizeof s.wheelUp},
        {s.wheelDown, sizeof s.wheelDown},
        {&g_Input.cursorScreenX, 8}, // x, then y
        {&g_Input.mouseX0, 4},
        {&g_Input.mouseY0, 4},
    };
    std::memcpy(fields, table, sizeof table);
}

static_assert(offsetof(InputContext, cursorScreenY) == offsetof(InputContext, cursorScreenX) + 4,
              "the cursor position is one 8-byte field");

} // namespace

void IO_RecordOpen()
{
    IO_RecordClose();
    g_recording.playback = g_RunnerOptions.playbackInput;
    g_recording.recording = g_RunnerOptions.recordInput && !g_recording.playback;
    if (!(g_recording.playback || g_recording.recording) || g_RunnerOptions.inputFileName.empty()) return;
    g_recording.file = std::fopen(g_RunnerOptions.inputFileName.c_str(), g_recording.playback ? "rb" : "w+b");
    // Unbuffered, so every record reaches the file at once.
    if (g_recording.file != nullptr) std::setvbuf(g_recording.file, nullptr, _IONBF, 0);
}

void IO_RecordClose()
{
    if (g_recording.file != nullptr) std::fclose(g_recording.file);
    // Resetting the flags too hands control back to the live input.
    g_recording = RecordingState{};
}

bool IO_PlaybackActive()
{
    return g_recording.playback;
}
bool IO_RecordingActive()
{
    return g_recording.recording;
}

void IO_PlaybackRead()
{
    // feof turns true only after a read has hit the end, so the first call past the last record
    // still tries, gets nothing and leaves the loop.
    if (g_recording.file == nullptr || std::feof(g_recording.file)) return;
    Field fields[kFieldCount];
    RecordFields(fields);
    // Sized for the keyboard string, the largest field; a larger one would overrun it.
    uint8_t buffer[sizeof g_Input.step.keyboardString];
    for (const Field& field : fields)
    {
        // A record cut short keeps the fields read so far; a partial field
        // changes nothing.
        if (std::fread(buffer, 1, field.size, g_recording.file) != field.size) break;
        std::memcpy(field.data, buffer, field.size);
    }
    // The file may hold any bytes: the string stays within its 1025 units.
    g_Input.step.keyboardString[kKeyboardStringUnits - 1] = 0;
}

void IO_RecordWrite()
{
    if (g_recording.file == nullptr) return;
    uint8_t record[kInputRecordSize];
    InputRecord_Encode(record);
    std::fwrite(record, 1, sizeof record, g_recording.file);
    std::fflush(g_recording.file);
}

void InputRecord_Encode(uint8_t record[kInputRecordSize])
{
    Field fields[kFieldCount];
    RecordFields(fields);
    size_t offset = 0;
    for (const Field& field : fields)
    {
        std::memcpy(record + offset, field.data, field.size);
        offset += field.size;
    }
}
