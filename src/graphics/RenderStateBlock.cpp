#include "graphics/RenderStateBlock.h"

void RenderStateBlock_Init() {}
void GR_UpdateFogRange() {}
void GR_SetHidden(bool) {}
