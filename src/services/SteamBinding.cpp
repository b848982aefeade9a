#include "services/SteamBinding.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/Console.h"
#include "core/GameHeader.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"
#include "platform/ProgramPath.h"
#include "services/SteamCloudFiles.h"
#include "services/SteamOverlay.h"
#include "services/SteamUserStats.h"
#include "services/SteamWorkshop.h"

SteamBindingContext g_Steam;

namespace
{

constexpr const char* kErrorLoading = "Error loading steam_api.dll";
constexpr const char* kErrorEntries = "Failed to find steam api functions";
constexpr const char* kErrorNotRunning =
    "Steam must be running to play this game (SteamAPI_InitSafe() failed)";

template <class Entry> void FindEntry(const char* name, Entry* slot, bool* missing)
{
    *slot = reinterpret_cast<Entry>(Platform_FindEntry(g_Steam.library, name));
    if (*slot != nullptr) return;
    g_RunnerLog->Output("ERROR: Failed to find function %s error %d\n", name, errno);
    *missing = true;
}

void WarningHook(int, const char* text)
{
    g_RunnerLog->Output("%s", text != nullptr ? text : "");
}

// The first interface the client lacks ends the fill: it and every later one
// stay null.
bool FillInterfaces(SteamInterfaceSet& set)
{
    ISteamClient* client = g_Steam.api.client();
    if (client == nullptr) return false;
    const HSteamUser user = g_Steam.api.getUser();
    const HSteamPipe pipe = g_Steam.api.getPipe();
    struct Wanted
    {
        const char* version;
        void** slot;
        bool pipeOnly;
    };
    const Wanted wanted[] = {
        {"SteamUser018", reinterpret_cast<void**>(&set.user), false},
        {"SteamFriends015", reinterpret_cast<void**>(&set.friends), false},
        {"SteamUtils007", reinterpret_cast<void**>(&set.utilities), true},
        {"SteamMatchMaking009", &set.matchmaking, false},
        {"SteamMatchMakingServers002", &set.matchmakingServers, false},
        {"STEAMUSERSTATS_INTERFACE_VERSION011", reinterpret_cast<void**>(&set.userStats), false},
        {"STEAMAPPS_INTERFACE_VERSION007", reinterpret_cast<void**>(&set.applications), false},
        {"SteamNetworking005", &set.networking, false},
        {"STEAMREMOTESTORAGE_INTERFACE_VERSION013", reinterpret_cast<void**>(&set.remoteStorage), false},
        {"STEAMSCREENSHOTS_INTERFACE_VERSION002", reinterpret_cast<void**>(&set.screenshots), false},
        {"STEAMHTTP_INTERFACE_VERSION002", &set.http, false},
        {"STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", &set.unifiedMessages, false},
        {"SteamController003", &set.controller, false},
        {"STEAMUGC_INTERFACE_VERSION007", reinterpret_cast<void**>(&set.ugc), false},
        {"STEAMAPPLIST_INTERFACE_VERSION001", &set.applicationList, false},
        {"STEAMMUSIC_INTERFACE_VERSION001", &set.music, false},
        {"STEAMMUSICREMOTE_INTERFACE_VERSION001", &set.musicRemote, false},
        {"STEAMHTMLSURFACE_INTERFACE_VERSION_003", &set.htmlSurface, false},
        {"STEAMINVENTORY_INTERFACE_V001", &set.inventory, false},
        {"STEAMVIDEO_INTERFACE_V001", &set.video, false},
    };
    for (const Wanted& entry : wanted)
    {
        *entry.slot = client->GetInterface(entry.pipeOnly ? 0 : user, pipe, entry.version);
        if (*entry.slot == nullptr) return false;
    }
    return true;
}

std::string ProgramFolder()
{
    return g_Steam.programFolder.empty() ? ExtractFileDir(Platform_ProgramPath()) : g_Steam.programFolder;
}

// A positive id is written for the client to find beside the program; the
// runner never reads the file back.
void WriteAppIdFile(int appId)
{
    const std::string folder = ProgramFolder();
    char path[1024];
    std::snprintf(path, sizeof path, "%s/steam_appid.txt", folder.c_str());
    g_RunnerLog->Output("steamfile:%s\n", path);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        g_RunnerLog->Output("Failed to open %s\n", path);
        return;
    }
    std::fprintf(file, "%d", appId);
    std::fclose(file);
}

// The configured client, else our local one beside the program. The error
// reported when neither loads is the configured client's.
LibraryHandle LoadClientLibrary(int* error)
{
    std::string reason;
    LibraryHandle library = Platform_LoadLibrary(g_Steam.libraryName.c_str(), error, &reason);
    if (library != nullptr) return library;
    const std::string local = ProgramFolder() + "/" + g_Steam.localClientName;
    int localError = 0;
    library = Platform_LoadLibrary(local.c_str(), &localError, &reason);
    if (library != nullptr) g_RunnerLog->Output("Store client: using the local client %s\n", local.c_str());
    return library;
}

// Our local client keeps its data in the game's save area, which only the
// runner knows; a real client exports no such entry and is told nothing.
void TellLocalClientItsFolder()
{
    auto setFolder = reinterpret_cast<LocalStore_SetDataFolder_t>(
        Platform_FindEntry(g_Steam.library, "LocalStore_SetDataFolder"));
    if (setFolder != nullptr) setFolder(GetSavePrefix());
}

void UnloadLibrary()
{
    Platform_FreeLibrary(g_Steam.library);
    g_Steam.library = nullptr;
    g_Steam.api = SteamEntryPoints{};
}

// A process may end through exit() with the layer running: a headless run
// ends so as its first room is made, and so does a fatal error. Exit
// handlers run newest first, so the client library's own, taken when it was
// loaded, would free the client's records before the runner's static
// holders let their callbacks go through it. Taken after each start, this
// one shuts the layer down while the client is whole, and the client keeps
// what it has not saved yet.
void ShutDownAtExit()
{
    Steam_Shutdown();
}

} // namespace

bool LoadSteamLib()
{
    int error = 0;
    g_Steam.library = LoadClientLibrary(&error);
    if (g_Steam.library == nullptr)
    {
        g_RunnerLog->Output("ERROR: Failed to load steam_api.dll error %d\n", error);
        g_Steam.errorText = kErrorLoading;
        return false;
    }
    bool missing = false;
    SteamEntryPoints& api = g_Steam.api;
    FindEntry("SteamAPI_Init", &api.init, &missing);
    FindEntry("SteamAPI_InitSafe", &api.initSafe, &missing);
    FindEntry("SteamClient", &api.client, &missing);
    FindEntry("SteamAPI_RunCallbacks", &api.runCallbacks, &missing);
    FindEntry("SteamAPI_Shutdown", &api.shutdown, &missing);
    FindEntry("SteamAPI_GetHSteamUser", &api.getUser, &missing);
    FindEntry("SteamAPI_GetHSteamPipe", &api.getPipe, &missing);
    FindEntry("SteamAPI_RegisterCallback", &api.registerCallback, &missing);
    FindEntry("SteamAPI_UnregisterCallback", &api.unregisterCallback, &missing);
    FindEntry("SteamAPI_RegisterCallResult", &api.registerCallResult, &missing);
    FindEntry("SteamAPI_UnregisterCallResult", &api.unregisterCallResult, &missing);
    if (missing)
    {
        g_Steam.errorText = kErrorEntries;
        return false;
    }
    TellLocalClientItsFolder();
    return true;
}

bool _steamInit(int)
{
    g_RunnerLog->Output("Steam - SteamAPI_InitSafe\n");
    if (!g_Steam.api.initSafe())
    {
        g_RunnerLog->Output("SteamAPI_InitSafe() failed\n");
        g_Steam.errorText = kErrorNotRunning;
        return false;
    }
    g_Steam.interfaces = SteamInterfaceSet{};
    FillInterfaces(g_Steam.interfaces);
    g_RunnerLog->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
    if (ISteamClient* client = g_Steam.api.client()) client->SetWarningMessageHook(WarningHook);
    g_RunnerLog->Output("Steam - Steam_UserStats_Init()\n");
    Steam_UserStats_Init();
    g_RunnerLog->Output("Steam - Steam_RemoteStorage_Init()\n");
    Steam_RemoteStorage_Init();
    g_RunnerLog->Output("Steam - Steam_Screenshots_Init()\n");
    Steam_Screenshots_Init();
    g_RunnerLog->Output("Steam - Steam_Friends_Init()\n");
    Steam_Friends_Init();
    g_RunnerLog->Output("Steam - Steam_UGC_Init()\n");
    Steam_UGC_Init();
    g_Steam.initialised = true;
    g_RunnerLog->Output("g_bSteamInitialised being set to true");
    return true;
}

void Steam_Init()
{
    if (g_Steam.initialised || g_Steam.startFailed)
    {
        g_RunnerLog->Output("Steam already initialised\n");
        return;
    }
    const int32_t headerId = static_cast<int32_t>(g_GameHeader.steamAppId);
    if (headerId == 0) return;
    g_Steam.startWanted = true;
    const int appId = static_cast<int>(headerId < 0 ? -static_cast<int64_t>(headerId) : headerId);
    if (headerId < 0)
    {
        g_RunnerLog->Output("Steam being initialised with appId %d\n", appId);
    }
    else
    {
        WriteAppIdFile(appId);
    }
    g_RunnerLog->Output("Steam_Init\n");
    if (!LoadSteamLib())
    {
        g_RunnerLog->Output("Failed LoadSteamLib() call: %s\n", g_Steam.errorText);
    }
    else
    {
        const bool started = _steamInit(appId);
        g_RunnerLog->Output("Steam_Init\n");
        if (started)
        {
            g_RunnerLog->Output("LoadSteamLib and _steamInit both ok\n");
            std::atexit(ShutDownAtExit);
            return;
        }
    }
    g_Steam.startFailed = true;
    if (g_Steam.errorText != nullptr)
    {
        g_RunnerLog->Output("SteamInit failed: %s\n", g_Steam.errorText);
    }
    else
    {
        g_RunnerLog->Output("SteamInit failed with no msg\n");
    }
    UnloadLibrary();
}

bool Steam_IsInitialised()
{
    return g_Steam.initialised;
}

void Steam_Shutdown()
{
    if (!g_Steam.initialised) return;
    g_RunnerLog->Output("Steam_Shutdown\n");
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    g_Steam.api.shutdown();
    g_Steam.initialised = false;
    UnloadLibrary();
}
