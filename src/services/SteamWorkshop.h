// Workshop items on the store client: items created, updated, subscribed to
// and downloaded, each outcome posted to scripts as a Steam event map with
// "event_type" and the request's "id"; the install folders of subscribed
// items are allowed for reading.
#pragma once

#include <cstdint>

class CInstance;
struct ScriptValue;

// The most subscribed-item ids read from the client at once; a count above
// it is the client's word only and never sizes a buffer.
constexpr uint32_t kSteamMaxSubscribedItems = 65536;

void Steam_UGC_Init();
void Steam_UGC_Shutdown();

void F_SteamUgcCreateItem(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SteamUgcSubmitItemUpdate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_SteamUgcSubscribeItem(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_SteamUgcUnsubscribeItem(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_SteamUgcDownload(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamUgcStartItemUpdate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_SteamUgcSetItemTitle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_SteamUgcSetItemDescription(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_SteamUgcSetItemVisibility(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void F_SteamUgcSetItemTags(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SteamUgcSetItemContent(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_SteamUgcSetItemPreview(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_SteamUgcNumSubscribedItems(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_SteamUgcGetSubscribedItems(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_SteamUgcGetItemInstallInfo(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_SteamUgcGetItemUpdateProgress(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                     ScriptValue* args);
void F_SteamUgcGetItemUpdateInfo(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);

// Register this file's runs of the "Shaders.." family, called in
// the family's fixed order.
void InitFunctions_SteamWorkshop();
