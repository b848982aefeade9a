// The binding to the store client: loaded at run time when, and only when,
// the game data name an application id. Every steam_* built-in asks
// Steam_IsInitialised first and answers its value for an absent client when
// it is false, so the game runs the same with or without the client.
#pragma once

#include <string>

#include "platform/SharedLibrary.h"
#include "platform/StoreClientAbi.h"

// The client's interfaces, null until fetched, in the order they are asked for.
struct SteamInterfaceSet
{
    ISteamUser* user = nullptr;
    ISteamFriends* friends = nullptr;
    ISteamUtils* utilities = nullptr;
    void* matchmaking = nullptr;
    void* matchmakingServers = nullptr;
    ISteamUserStats* userStats = nullptr;
    ISteamApps* applications = nullptr;
    void* networking = nullptr;
    ISteamRemoteStorage* remoteStorage = nullptr;
    ISteamScreenshots* screenshots = nullptr;
    void* http = nullptr;
    void* unifiedMessages = nullptr;
    void* controller = nullptr;
    ISteamUGC* ugc = nullptr;
    void* applicationList = nullptr;
    void* music = nullptr;
    void* musicRemote = nullptr;
    void* htmlSurface = nullptr;
    void* inventory = nullptr;
    void* video = nullptr;
};

struct SteamEntryPoints
{
    SteamAPI_Init_t init = nullptr;
    SteamAPI_InitSafe_t initSafe = nullptr;
    SteamClient_t client = nullptr;
    SteamAPI_RunCallbacks_t runCallbacks = nullptr;
    SteamAPI_Shutdown_t shutdown = nullptr;
    SteamAPI_GetHSteamUser_t getUser = nullptr;
    SteamAPI_GetHSteamPipe_t getPipe = nullptr;
    SteamAPI_RegisterCallback_t registerCallback = nullptr;
    SteamAPI_UnregisterCallback_t unregisterCallback = nullptr;
    SteamAPI_RegisterCallResult_t registerCallResult = nullptr;
    SteamAPI_UnregisterCallResult_t unregisterCallResult = nullptr;
};

struct SteamBindingContext
{
    bool initialised = false;
    bool startFailed = false; // a failed start is never tried again
    bool startWanted = false;
    const char* errorText = nullptr;
    LibraryHandle library = nullptr;
    SteamEntryPoints api;
    SteamInterfaceSet interfaces;
    // The client library loaded by name: a real client wherever the system's
    // loader finds it (its search path configures it); tests point it at a
    // stand-in.
    std::string libraryName = "libsteam_api.so";
    // Our own local client, in the program's folder, loaded when the client
    // above cannot be.
    std::string localClientName = "libqbstoreclient.so";
    // Where the application id file goes and the local client lies; "" is the
    // program file's folder.
    std::string programFolder;
};
extern SteamBindingContext g_Steam;

// Starts the layer from the game-data header's application id.
void Steam_Init();
bool LoadSteamLib();
bool _steamInit(int appId);
bool Steam_IsInitialised();
void Steam_Shutdown();
