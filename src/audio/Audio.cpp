#include "audio/Audio.h"

void Audio_StopAll(uint8_t) {}
