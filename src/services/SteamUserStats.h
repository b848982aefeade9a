// The player's statistics and achievements on the store client: asked for at
// start, readable and changeable once they have arrived, and stored back on
// the step after a change (several changes in one step make one store).
#pragma once

class CInstance;
struct ScriptValue;

void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
// The deferred store, run after the client's callbacks of a step.
void Steam_UserStats_StorePending();

void F_SteamSetAchievement(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamGetAchievement(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamClearAchievement(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_SteamSetStatInt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamSetStatFloat(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamSetStatAvgRate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamGetStatInt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamGetStatFloat(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamGetStatAvgRate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamResetAllStats(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SteamResetAllStatsAchievements(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                      ScriptValue* args);
void F_SteamStatsReady(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Shaders.." family, called in
// the family's fixed order.
void InitFunctions_SteamUserStats();
