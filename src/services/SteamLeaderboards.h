// Leaderboards on the store client. Scripts name boards by text; the client
// knows them by a handle only an asynchronous find answers, so uploads and
// downloads made before their board is known wait in a queue and are sent
// once it is. Every result reaches scripts as a Steam asynchronous event.
#pragma once

#include <cstdint>
#include <string>

#include "platform/StoreClientAbi.h"

class CInstance;
struct ScriptValue;

constexpr int kLeaderboardMaxEntries = 100;
constexpr int kLeaderboardMaxDetails = 64;
constexpr int32_t kAsyncSteamEvent = 69;

// A finished download, held in the buffer of its asynchronous record. The
// counts come from the client, so every reader clamps them first.
struct DownloadedScores
{
    SteamLeaderboard_t board;
    char name[128];
    int32_t count;
    LeaderboardEntry_t entries[kLeaderboardMaxEntries];
    struct Details
    {
        int32_t count;
        int32_t words[kLeaderboardMaxDetails];
    } details[kLeaderboardMaxEntries];
};

// The "entries" text of a download: one line per entry with the user's name,
// score, rank and, when the entry has detail words, their base64 text.
using PersonaNameLookup = const char* (*)(CSteamIdValue user);
std::string LeaderboardEntriesText(const DownloadedScores& scores, PersonaNameLookup personaName);

void Steam_Leaderboards_Init();
// Frees the table, the queued requests and every handler still waiting.
void Steam_Leaderboards_Shutdown();

void F_SteamCreateLeaderboard(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_SteamUploadScore(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamUploadScoreBuffer(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_SteamDownloadScores(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamDownloadScoresAroundUser(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                     ScriptValue* args);
void F_SteamDownloadFriendsScores(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);

// Register this file's runs of the "Shaders.." family, called in
// the family's fixed order.
void InitFunctions_SteamLeaderboards();
