#include "assets/Effects.h"

void Effects_ClearAll() {}
