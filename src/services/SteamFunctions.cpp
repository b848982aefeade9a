#include "services/SteamFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "services/SteamBinding.h"
#include "services/SteamCloudFiles.h"
#include "services/SteamLeaderboards.h"
#include "services/SteamOverlay.h"
#include "services/SteamUserStats.h"
#include "services/SteamWorkshop.h"
#include "services/SteamWorkshopQueries.h"

namespace
{

void F_SteamInitialised(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Steam_IsInitialised() ? 1.0 : 0.0);
}

// This file's own runs of the family.
constexpr FunctionTableEntry kSteamInitialisedBuiltIns[] = {
    {"steam_initialised", F_SteamInitialised, 0, 0},
};

} // namespace

// The family's runs in their fixed order: compiled game code calls built-ins
// by index.
void InitFunctions_Steam()
{
    Steam_Init();
    InitFunctions_SteamOverlay();
    Function_AddTable(kSteamInitialisedBuiltIns);
    InitFunctions_SteamCloudFiles();
    InitFunctions_SteamScreenshots();
    InitFunctions_SteamUserStats();
    InitFunctions_SteamLeaderboards();
    InitFunctions_SteamAppIds();
    InitFunctions_SteamWorkshop();
    InitFunctions_SteamWorkshopQueries();
}
