// The life of the platform block: its start at registration, its per-step
// update, its step of queued script callbacks and its end at shutdown.
#pragma once

#include <mutex>

// Guards the queue of script callbacks that a platform service fills from its
// own thread for the main thread to run.
extern std::mutex g_QueuedCallbacksMutex;

// First of the "Vesk.." family: empties the achievement cache and reads its
// file back, and marks the games service not ready. Registers nothing.
void InitFunctions_Vesk();
// Once per step with the input update: the achievement-cache flush, then the
// pause event.
void Vesk_PlatformUpdate();
// Runs the script callbacks other threads queued. No service of this
// platform queues any, so the queue is never made and nothing runs.
void Vesk_ProcessQueuedCallbacks();
// First of the shutdown steps: the achievement cache goes to its file.
void Vesk_Shutdown();
