#include "audio/AudioSystem.h"

void Sound_Update() {}
