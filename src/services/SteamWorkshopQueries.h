// Workshop searches on the store client: queries over a user's items or over
// all items, narrowed by filters and sent, and the details of one item; the
// matching items reach scripts as item-details maps in a Steam event.
#pragma once

#include <cstdint>

class CInstance;
struct ScriptValue;
struct SteamUGCDetails_t;

// Adds the item-details fields of one item to a map, in their order; every
// text is read no further than its field.
void SteamUgc_AddItemDetails(int32_t map, const SteamUGCDetails_t& item);

void F_SteamUgcCreateQueryUser(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_SteamUgcCreateQueryUserEx(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void F_SteamUgcCreateQueryAll(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_SteamUgcCreateQueryAllEx(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_SteamUgcQuerySetCloudFilenameFilter(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                           ScriptValue* args);
void F_SteamUgcQuerySetMatchAnyTag(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_SteamUgcQuerySetSearchText(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_SteamUgcQuerySetRankedByTrendDays(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                         ScriptValue* args);
void F_SteamUgcQueryAddRequiredTag(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_SteamUgcQueryAddExcludedTag(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_SteamUgcQuerySetReturnLongDescription(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                             ScriptValue* args);
void F_SteamUgcQuerySetReturnTotalOnly(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                       ScriptValue* args);
void F_SteamUgcQuerySetAllowCachedResponse(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                           ScriptValue* args);
void F_SteamUgcSendQuery(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SteamUgcRequestItemDetails(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);

// Register this file's runs of the "Shaders.." family, called in
// the family's fixed order.
void InitFunctions_SteamWorkshopQueries();
