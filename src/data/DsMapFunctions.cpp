// The ds_map_* built-ins and the runner's map helpers: thin routines over
// CDS_Map that check the handle and hand keys and values back without marks.

#include "data/DsFunctions.h"

#include <utility>

#include "core/Error.h"
#include "data/DsFunctionTables.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsSecureMap.h"
#include "data/DsStorage.h"

static const char* const kInvalidListText = "Invalid list index for value";
static const char* const kInvalidMapText = "Invalid map index for value";

static CDS_Map* MapArg(const ScriptValue* args) { return Ds_Lookup(g_Ds.maps, ZXGI32(args, 0)); }

DS_ROUTINE(F_DsMapCreate)
{
    int32_t buckets = argc == 1 ? ZXGI32(args, 0) : kDsMapDefaultBuckets;
    int32_t handle = DsMap_NewIndex();
    g_Ds.maps.slots[handle] = new CDS_Map(buckets);
    result = ScriptValue::Real(handle);
}

DS_ROUTINE(F_DsMapDestroy)
{
    int32_t handle = ZXGI32(args, 0);
    // A handle destroyed earlier is ignored; only one never handed out reports.
    if (handle < 0 || handle >= g_Ds.maps.count) {
        Ds_ReportMissing();
        return;
    }
    g_Ds.maps.Destroy(handle);
}

DS_ROUTINE(F_DsMapClear)
{
    if (CDS_Map* map = MapArg(args)) map->Clear();
}

DS_ROUTINE(F_DsMapCopy)
{
    const int32_t destination = ZXGI32(args, 0);
    Ds_Copy(g_Ds.maps, destination, ZXGI32(args, 1));
}

DS_ROUTINE(F_DsMapSize)
{
    if (CDS_Map* map = MapArg(args)) result = ScriptValue::Real(map->Size());
}

DS_ROUTINE(F_DsMapEmpty)
{
    if (CDS_Map* map = MapArg(args)) result = ScriptValue::Real(map->Empty() ? 1.0 : 0.0);
}

DS_ROUTINE(F_DsMapAdd)
{
    result = ScriptValue::Real(0.0);
    if (CDS_Map* map = MapArg(args)) result = ScriptValue::Real(map->Add(args[1], args[2]) ? 1.0 : 0.0);
}

DS_ROUTINE(F_DsMapSet)
{
    if (CDS_Map* map = MapArg(args)) map->Set(args[1], args[2]);
}

DS_ROUTINE(F_DsMapSetPost)
{
    if (CDS_Map* map = MapArg(args)) map->Set(args[1], args[2], &result);
}

DS_ROUTINE(F_DsMapSetPre)
{
    result = args[2];
    if (CDS_Map* map = MapArg(args)) map->Set(args[1], args[2]);
}

DS_ROUTINE(F_DsMapReplace)
{
    result = ScriptValue::Real(0.0);
    if (CDS_Map* map = MapArg(args)) result = ScriptValue::Real(map->Replace(args[1], args[2]) ? 1.0 : 0.0);
}

// The nesting built-ins: the value must be a plain real naming an existing
// list (or map); the map then holds it marked and owns that structure.
static void AddNested(ScriptValue& result, const ScriptValue* args, uint32_t mark, bool replace)
{
    result = ScriptValue::Real(0.0);
    CDS_Map* map = MapArg(args);
    if (map == nullptr) return;
    const ScriptValue& value = args[2];
    int32_t handle = Ds_TruncToIndex(value.real);
    bool isList = mark == KIND_FLAG_DS_LIST;
    bool exists = isList ? g_Ds.lists.Get(handle) != nullptr : g_Ds.maps.Get(handle) != nullptr;
    if (value.kind != VALUE_KIND_REAL || !exists) {
        Error_Report(isList ? kInvalidListText : kInvalidMapText, false);
        return;
    }
    // The caller's argument stays as it was; the map stores a marked copy.
    ScriptValue marked = value;
    marked.kind = mark;
    bool answer = replace ? map->Replace(args[1], marked) : map->Add(args[1], marked);
    result = ScriptValue::Real(answer ? 1.0 : 0.0);
}

DS_ROUTINE(F_DsMapAddList) { AddNested(result, args, KIND_FLAG_DS_LIST, false); }

DS_ROUTINE(F_DsMapAddMap) { AddNested(result, args, KIND_FLAG_DS_MAP, false); }

DS_ROUTINE(F_DsMapReplaceList) { AddNested(result, args, KIND_FLAG_DS_LIST, true); }

DS_ROUTINE(F_DsMapReplaceMap) { AddNested(result, args, KIND_FLAG_DS_MAP, true); }

DS_ROUTINE(F_DsMapDelete)
{
    if (CDS_Map* map = MapArg(args)) map->Delete(args[1]);
}

DS_ROUTINE(F_DsMapExists)
{
    if (CDS_Map* map = MapArg(args)) result = ScriptValue::Real(map->Exists(args[1]) ? 1.0 : 0.0);
}

static void AnswerEntry(ScriptValue& result, const CDS_MapPair* entry, bool key)
{
    if (entry == nullptr) result.Clear();
    else Ds_CopyOut(result, key ? entry->key : entry->value);
}

DS_ROUTINE(F_DsMapFindValue)
{
    if (CDS_Map* map = Ds_Lookup(g_Ds.maps, Ds_RoundedHandle(args[0]))) AnswerEntry(result, map->Find(args[1]), false);
}

DS_ROUTINE(F_DsMapFindNext)
{
    if (CDS_Map* map = MapArg(args)) AnswerEntry(result, map->FindNext(args[1]), true);
}

DS_ROUTINE(F_DsMapFindPrevious)
{
    if (CDS_Map* map = MapArg(args)) AnswerEntry(result, map->FindPrevious(args[1]), true);
}

DS_ROUTINE(F_DsMapFindFirst)
{
    if (CDS_Map* map = MapArg(args)) AnswerEntry(result, map->FindFirst(), true);
}

DS_ROUTINE(F_DsMapFindLast)
{
    if (CDS_Map* map = MapArg(args)) AnswerEntry(result, map->FindLast(), true);
}

DS_ROUTINE(F_DsMapWrite)
{
    if (CDS_Map* map = MapArg(args)) Ds_AnswerText(result, map->WriteText());
}

// A string without text leaves the map as it was: nothing is read from it.
DS_ROUTINE(F_DsMapRead)
{
    ZXGI32(args, 0);
    CDS_Map* map = Ds_Lookup(g_Ds.maps, Ds_RoundedHandle(args[0]));
    if (map == nullptr) return;
    const char* text = ZXGS(args, 1);
    if (text != nullptr) map->ReadText(text, Ds_LegacyArg(argc, args));
}

static const DsFunctionEntry kMapFunctions[] = {
    {"ds_map_create", F_DsMapCreate, 0},
    {"ds_map_destroy", F_DsMapDestroy, 1},
    {"ds_map_clear", F_DsMapClear, 1},
    {"ds_map_copy", F_DsMapCopy, 2},
    {"ds_map_size", F_DsMapSize, 1},
    {"ds_map_empty", F_DsMapEmpty, 1},
    {"ds_map_add", F_DsMapAdd, 3},
    {"ds_map_set", F_DsMapSet, 3},
    {"ds_map_set_pre", F_DsMapSetPre, 3},
    {"ds_map_set_post", F_DsMapSetPost, 3},
    {"ds_map_add_list", F_DsMapAddList, 3},
    {"ds_map_add_map", F_DsMapAddMap, 3},
    {"ds_map_replace", F_DsMapReplace, 3},
    {"ds_map_replace_list", F_DsMapReplaceList, 3},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3},
    {"ds_map_delete", F_DsMapDelete, 2},
    {"ds_map_exists", F_DsMapExists, 2},
    {"ds_map_find_value", F_DsMapFindValue, 2},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2},
    {"ds_map_find_next", F_DsMapFindNext, 2},
    {"ds_map_find_first", F_DsMapFindFirst, 1},
    {"ds_map_find_last", F_DsMapFindLast, 1},
    {"ds_map_write", F_DsMapWrite, 1},
    {"ds_map_read", F_DsMapRead, 2},
    {"ds_map_secure_save", F_DsMapSecureSave, 2},
    {"ds_map_secure_load", F_DsMapSecureLoad, 1},
};
const DsFunctionFamily g_DsMapFamily = DS_FAMILY(kMapFunctions);

// ---- runner operations on maps by handle ----

void DsMap_Destroy(int32_t handle)
{
    ScriptValue args[1] = {ScriptValue::Real(handle)};
    ScriptValue result;
    F_DsMapDestroy(result, nullptr, nullptr, 1, args);
}

void DsMap_Clear(int32_t handle)
{
    if (CDS_Map* map = Ds_Lookup(g_Ds.maps, handle)) map->Clear();
}

// Calls a map built-in with {handle, key, value}; the key and value are
// copies, so the caller keeps its texts.
static void CallWithPair(BuiltInRoutine routine, int32_t handle, const char* key, ScriptValue value)
{
    ScriptValue args[3] = {ScriptValue::Real(handle), ScriptValue::String(key), std::move(value)};
    ScriptValue result;
    routine(result, nullptr, nullptr, 3, args);
    for (ScriptValue& arg : args) arg.Clear();
    result.Clear();
}

void DsMap_AddInt(int32_t handle, const char* key, int32_t value)
{
    CallWithPair(F_DsMapAdd, handle, key, ScriptValue::Real(value));
}

void DsMap_AddReal(int32_t handle, const char* key, double value)
{
    CallWithPair(F_DsMapAdd, handle, key, ScriptValue::Real(value));
}

void DsMap_AddInt64(int32_t handle, const char* key, int64_t value)
{
    CallWithPair(F_DsMapAdd, handle, key, ScriptValue::Int64(value));
}

void DsMap_AddString(int32_t handle, const char* key, const char* value)
{
    CallWithPair(F_DsMapAdd, handle, key, ScriptValue::String(value));
}

void DsMap_AddList(int32_t handle, const char* key, int32_t listHandle)
{
    CallWithPair(F_DsMapAddList, handle, key, ScriptValue::Real(listHandle));
}

bool DsMap_PutReal(int32_t handle, const char* key, double value)
{
    CDS_Map* map = g_Ds.maps.Get(handle);
    return map != nullptr && map->AddEntry(key, value, nullptr);
}

bool DsMap_PutString(int32_t handle, const char* key, const char* value)
{
    CDS_Map* map = g_Ds.maps.Get(handle);
    return map != nullptr && map->AddEntry(key, 0.0, value ? value : "");
}
