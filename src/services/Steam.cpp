#include "services/Steam.h"

void Steam_Update() {}
void Vesk_PlatformUpdate() {}
void Vesk_ProcessQueuedCallbacks() {}
