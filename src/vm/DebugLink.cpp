#include "vm/DebugLink.h"

bool Debug_IsConnected()
{
    return false;
}

void Debug_AppendOutput(const char*) {}

int Debug_BreakLoop()
{
    return 0;
}
void Debug_Poll() {}

// Stand in for the link's servicing thread: nothing is connected to service.
void Debug_StartModalThread() {}
void Debug_StopModalThread() {}
