/*
 * Holds the single shared display state and restores its declared defaults.
 */
#include "graphics/DisplayState.h"

DisplayState g_DisplayState;

void DisplayState_Reset()
{
    g_DisplayState = DisplayState{};
}
