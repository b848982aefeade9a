/*
 * Passes the start, step and shutdown of the platform block on to the achievement cache, and
 * updates the pause event after each step's flush.
 */
#include "services/PlatformServices.h"

#include "services/AchievementCache.h"
#include "services/PlatformEvents.h"

std::mutex g_QueuedCallbacksMutex;

void InitFunctions_Vesk()
{
    // The reset comes first, as it would otherwise empty what the load has just read.
    AchievementCache_Reset();
    AchievementCache_Load();
}

void Vesk_PlatformUpdate()
{
    AchievementCache_Flush();
    PauseEvent_Update();
}

void Vesk_ProcessQueuedCallbacks()
{
    std::lock_guard<std::mutex> hold(g_QueuedCallbacksMutex);
}

void Vesk_Shutdown()
{
    AchievementCache_Write();
}
