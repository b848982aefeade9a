// Test helper: one step's input as the main loop takes it.
#pragma once

#include "runner/InputState.h"

// The main loop copies the pointer block, then the step reads input.
inline void InputStep()
{
    g_InputBlockPrevious = g_InputBlock;
    IO_Update();
}
