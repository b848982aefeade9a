#include "services/Steam.h"

#include "services/SteamBinding.h"
#include "services/SteamUserStats.h"

void Steam_Update()
{
    if (!Steam_IsInitialised()) return;
    g_Steam.api.runCallbacks();
    Steam_UserStats_StorePending();
}
