// Whole files: read into memory-manager blocks and written from memory in one
// piece. The Bundle/Save forms resolve the name with the read or write rule
// first; a refused name behaves as a file that does not exist.
#pragma once

#include <cstdint>

// The whole file in a new zero-filled block of max(size, 1) bytes (the
// caller frees it), its size in *size; null when the file does not open, is
// too large for a block, or cannot be read whole.
uint8_t* LoadSave_ReadFile(const char* resolvedName, uint32_t* size);
// True when the file opens for reading.
bool LoadSave_FileExists(const char* resolvedName);

uint8_t* LoadSave_ReadBundleFile(const char* name, uint32_t* size);
uint8_t* LoadSave_ReadSaveFile(const char* name, uint32_t* size);
bool LoadSave_BundleFileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);

// Write rule, missing folders made, the whole file replaced; false when the
// name is refused or the file cannot be written completely.
bool LoadSave_WriteFile(const char* name, const void* bytes, uint32_t size);
// Write rule; true when the file was deleted.
bool LoadSave_DeleteFile(const char* name);
