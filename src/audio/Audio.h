#pragma once
// Stopping the audio system's voices.

#include <cstdint>

// Stops every playing voice; nothing plays yet.
void Audio_StopAll(uint8_t flag);
