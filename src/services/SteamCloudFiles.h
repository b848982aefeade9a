// Small files in the player's cloud storage on the store client: written
// from a text or a local file, read back, tested, sized and deleted, and the
// quota and whether the cloud is enabled; files shared publicly and published
// as workshop items, whose results only reach the log.
#pragma once

class CInstance;
struct ScriptValue;

void F_SteamFileWrite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamFileWriteFile(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SteamFileRead(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamFileExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamFileDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamFileSize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamFilePersisted(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SteamGetQuotaTotal(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SteamGetQuotaFree(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamIsCloudEnabledForApp(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void F_SteamIsCloudEnabledForAccount(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                     ScriptValue* args);
void F_SteamFileShare(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamPublishWorkshopFile(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);

void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();

// Register this file's runs of the "Shaders.." family, called in
// the family's fixed order.
void InitFunctions_SteamCloudFiles();
