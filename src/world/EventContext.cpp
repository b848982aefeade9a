/*
 * Sets the starting state: no owning object, no nesting, stamp zero.
 */
#include "world/EventContext.h"

int g_CurrentEventType = 0;
int g_CurrentEventNumber = 0;
int g_CurrentEventObject = -1;
int g_EventDepth = 0;
int64_t g_EventStamp = 0;
