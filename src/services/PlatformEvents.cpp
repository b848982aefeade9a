#include "services/PlatformEvents.h"

bool g_PauseEventPending = false;

void SetPauseEventPending()
{
    g_PauseEventPending = true;
}
