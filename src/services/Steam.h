// Platform services as the step sees them.
#pragma once

// Runs the store client's callbacks; no client is bound yet.
void Steam_Update();
// Per-step platform update.
void Vesk_PlatformUpdate();
// Runs the script callbacks other threads queued.
void Vesk_ProcessQueuedCallbacks();
