// Whole-file access of buffers and memory streams. Every file they touch goes
// through these few routines, so the save-area and bundle rules of the file
// layer apply in one place.
#pragma once

#include <cstdint>

// The whole file from the save area when it is there, else from the bundle
// folder: a new manager block (null for an empty file) and its size; false
// when neither place has the file.
bool BufferFile_Read(const char* name, uint8_t** block, int32_t* size);
// Replaces the file in the save area with the bytes; missing folders are made.
bool BufferFile_Write(const char* name, const void* bytes, int32_t size);
// Lets later writes under the folder through the write rule when it lies in
// the save area or the runner's temporary folder; false, adding nothing, for
// any other folder.
bool BufferFile_AllowWriteFolder(const char* folder);
