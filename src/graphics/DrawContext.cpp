/*
 * Gives the shared drawing values their state before any device exists.
 */
#include "graphics/DrawContext.h"

int32_t g_ViewCurrent = 0;
int32_t ApplicationSurface = kNoApplicationSurface;
int32_t g_DisplayAA = 0;
