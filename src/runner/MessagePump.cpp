/*
 * Peeks and dispatches messages until none waits, so the loop in MainLoop_RunFrames stops after a
 * quit arrives.
 */
#include "runner/MessagePump.h"

#include "platform/window/PlatformWindow.h"

bool g_Running = false;

void ProcessMessages()
{
    PlatformMessage message;
    while (PlatformMessages_Peek(&message))
    {
        if (message.message == WM_QUIT)
        {
            g_Running = false;
            return;
        }
        PlatformMessages_Dispatch(message);
    }
}
