#include "graphics/DrawState.h"

uint32_t GR_DrawAlpha = 255;
bool GR_CornerIds = false;

void DrawState_Reset()
{
    GR_DrawAlpha = 255;
    GR_CornerIds = false;
}
