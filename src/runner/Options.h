// The readers that fill the runner settings (core/RunnerOptions.h): the game
// options of the OPTN chunk and the keys of "options.ini".
#pragma once

#include <functional>

#include "core/ChunkData.h"

// The game options of the OPTN tables back to their defaults (before the
// chunks are read); the constants are forgotten and errors are shown again.
void Options_Default();
// Fills the game options from the OPTN chunk; false for a flagged layout
// whose version is not 2 (the options then keep their defaults).
// `formatVersion` is the container header's (option 23 from 5 on).
bool Options_Load(const ChunkData& data, int formatVersion);

// The reader of "options.ini": accessors of its keys (a key counts when present).
struct OptionsIniSource
{
    std::function<bool(const char* section, const char* key, int* value)> readInt;
};
// The debug flag; on, it also shows the frame rate and reports the physics
// library's failed assertions.
void Options_SetDebug(bool on);

// The [Windows] keys, then the [DEFAULT] keys.
void ReadOptionsIni(const OptionsIniSource& ini);
void ReadWindowsOptions(const OptionsIniSource& ini);

// Stores the release-mode flag (the core of qbl_release_mode).
void Code_SetReleaseMode(bool release);
