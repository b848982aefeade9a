#include "graphics/DrawState.h"

void DrawState_Reset() {}
