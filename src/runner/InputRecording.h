// Recording the step input of every step to a file (-record) and reading it
// back in place of the live input (-playback). The file is a bare sequence of
// fixed-size records, one per step.
#pragma once

#include <cstdint>

constexpr int kInputRecordSize = 3034;

// Opens the file the options name (inside IO_Start); a file still open is
// closed first. Playback wins over recording when both are set.
void IO_RecordOpen();
// Closes the file and forgets it.
void IO_RecordClose();
// Playback replaces the live input for the whole pass, even when its file
// could not be opened.
bool IO_PlaybackActive();
bool IO_RecordingActive();
// Reads the next record into the step state; nothing once the file ended.
void IO_PlaybackRead();
// Writes the step state as one record and flushes it.
void IO_RecordWrite();

// The record of the current step state, as written to the file.
void InputRecord_Encode(uint8_t record[kInputRecordSize]);
