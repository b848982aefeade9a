#include "graphics/RenderStateBlock.h"

void RenderStateBlock_Init() {}
