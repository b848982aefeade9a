/*
 * Defines the shared head of the call-frame chain, which starts empty.
 */
#include "core/CallFrame.h"

CallFrame* g_CallFrameTop = nullptr;
