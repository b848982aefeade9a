// The "Sound.." family of built-ins: its registration in the family's fixed
// order, and the audio_* routines of the audio system, each of which
// converts its arguments and hands them to one core. Every audio_* routine
// returns at once under -noaudio, leaving its result as the caller gave it.
#pragma once

// Registers the 135 rows of the "Sound.." family; the order gives each
// built-in its function index.
void InitFunctions_Sound();
