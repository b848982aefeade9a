// The ds_map_* built-ins and the runner's map helpers: thin routines over
// CDS_Map that check the handle and hand keys and values back without marks.

#include "core/BuiltInArguments.h"
#include "data/DsFunctions.h"

#include <utility>

#include "core/Error.h"
#include "data/DsHandles.h"
#include "data/DsKindFunctions.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsSecureMap.h"
#include "data/DsStorage.h"

namespace
{

const char* const kInvalidListText = "Invalid list index for value";
const char* const kInvalidMapText = "Invalid map index for value";

} // namespace

// Only a call with exactly one argument chooses the bucket count; the constructor turns a count
// below 1 into the default. The count matters to scripts because it fixes the order in which
// find_first and find_next walk the keys.
template <> CDS_Map* Ds_NewFromArgs<CDS_Map>(int argc, ScriptValue* args)
{
    return new CDS_Map(argc == 1 ? ZXGI32(args, 0) : kDsMapDefaultBuckets);
}

namespace
{

void F_DsMapAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The 0 goes in first, so a handle that yields no map still gets a defined answer.
    Ds_AnswerReal(result, 0.0);
    // A present key keeps its value: adding "a" with 1 answers 1, and adding "a" again with 2
    // answers 0 and leaves the 1 stored.
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args))
        Ds_AnswerReal(result, map->Add(args[1], args[2]) ? 1.0 : 0.0);
}

void F_DsMapSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) map->Set(args[1], args[2]);
}

void F_DsMapSetPost(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The result serves as Set's holder. If "x" holds 5, setting it to 6 answers 5; if "x" is
    // absent, the answer is the 6 just stored.
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) map->Set(args[1], args[2], &result);
}

void F_DsMapSetPre(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The new value is answered whatever happens next, even when the handle yields no map.
    result = args[2];
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) map->Set(args[1], args[2]);
}

// An absent key is added all the same, yet the answer is then 0, so 0 means either that the entry
// is new or that there was no map.
void F_DsMapReplace(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Ds_AnswerReal(result, 0.0);
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args))
        Ds_AnswerReal(result, map->Replace(args[1], args[2]) ? 1.0 : 0.0);
}

// The nesting built-ins: the value must be a plain real naming an existing
// list (or map); the map then holds it marked and owns that structure.
template <uint32_t Mark, bool Replace>
void F_DsMapNest(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Ds_AnswerReal(result, 0.0);
    CDS_Map* map = Ds_KindArg<CDS_Map>(args);
    if (map == nullptr) return;
    const ScriptValue& value = args[2];
    int32_t handle = Ds_TruncToIndex(value.real);
    // Mark is fixed for each instantiation, so the registry searched, the error text and the
    // stored kind agree.
    bool isList = Mark == KIND_FLAG_DS_LIST;
    bool exists = isList ? g_Ds.lists.Get(handle) != nullptr : g_Ds.maps.Get(handle) != nullptr;
    // The kind must be exactly real: an int64 is refused even if its number names a live
    // structure. Nothing has been stored at this point, so a refused call leaves the map as it
    // was.
    if (value.kind != VALUE_KIND_REAL || !exists)
    {
        Error_Report(isList ? kInvalidListText : kInvalidMapText, false);
        return;
    }
    // The caller's argument stays as it was; the map stores a marked copy.
    ScriptValue marked = value;
    // The mark replaces the kind while the payload stays the real handle, so the structure can
    // still be found from the stored value.
    marked.kind = Mark;
    // Ownership passes only if the value is stored. Add on a present key answers 0 and the
    // structure stays with the caller; Replace on an absent key also answers 0, but the map has
    // then taken it.
    bool answer = Replace ? map->Replace(args[1], marked) : map->Add(args[1], marked);
    Ds_AnswerReal(result, answer ? 1.0 : 0.0);
}

void F_DsMapDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) map->Delete(args[1]);
}

void F_DsMapExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) Ds_AnswerReal(result, map->Exists(args[1]) ? 1.0 : 0.0);
}

// Shared by the find built-ins: the walking ones ask for the key, find_value for the value. No
// entry gives a cleared result, so a missing key and the end of a walk look alike to the script.
[[gnu::always_inline]] inline void AnswerEntry(ScriptValue& result, const CDS_MapPair* entry, bool key)
{
    if (entry == nullptr)
        result.Clear();
    else
        Ds_CopyOut(result, key ? entry->key : entry->value);
}

void F_DsMapFindValue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Unlike its neighbours, this one rounds the handle and looks it up directly instead of going
    // through Ds_KindArg.
    if (CDS_Map* map = Ds_Lookup(g_Ds.maps, Ds_RoundedHandle(args[0])))
        AnswerEntry(result, map->Find(args[1]), false);
}

// A walk keeps no cursor: the script passes the key it was last given, and the map finds its
// neighbour from that. A full walk is find_first, then find_next on each answer until no entry
// comes back.
void F_DsMapFindNext(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) AnswerEntry(result, map->FindNext(args[1]), true);
}

void F_DsMapFindPrevious(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) AnswerEntry(result, map->FindPrevious(args[1]), true);
}

void F_DsMapFindFirst(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) AnswerEntry(result, map->FindFirst(), true);
}

void F_DsMapFindLast(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_Map* map = Ds_KindArg<CDS_Map>(args)) AnswerEntry(result, map->FindLast(), true);
}

} // namespace

// ---- runner operations on maps by handle ----

void DsMap_Destroy(int32_t handle)
{
    // The built-in reads its handle from an argument array, so one is made here; a real holds
    // every int32_t exactly.
    ScriptValue args[1] = {ScriptValue::Real(handle)};
    ScriptValue result;
    F_DsDestroy<CDS_Map>(result, nullptr, nullptr, 1, args);
}

// Lists and maps owned by marked values are destroyed along with the entries, while the handle
// itself stays valid.
void DsMap_Clear(int32_t handle)
{
    if (CDS_Map* map = Ds_Lookup(g_Ds.maps, handle)) map->Clear();
}

namespace
{

// Calls a map built-in with {handle, key, value}; the key and value are
// copies, so the caller keeps its texts.
void CallWithPair(BuiltInRoutine routine, int32_t handle, const char* key, ScriptValue value)
{
    // The value is moved into the array, so the loop after the call covers it together with the
    // key's text.
    ScriptValue args[3] = {ScriptValue::Real(handle), ScriptValue::String(key), std::move(value)};
    ScriptValue result;
    routine(result, nullptr, nullptr, 3, args);
    // This must wait until the routine has returned, since it reads its arguments from this array.
    for (ScriptValue& arg : args)
        arg.Clear();
    result.Clear();
}

} // namespace

// The integer is stored as a real, which loses nothing for 32 bits. As with the other Add helpers
// here, a present key is left alone and the caller is not told.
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
    // The int64 kind is kept because a double is exact only up to 2^53: 9007199254740993 would
    // turn into 9007199254740992.
    CallWithPair(F_DsMapAdd, handle, key, ScriptValue::Int64(value));
}

void DsMap_AddString(int32_t handle, const char* key, const char* value)
{
    CallWithPair(F_DsMapAdd, handle, key, ScriptValue::String(value));
}

// Once stored, the list belongs to the map and goes when the map is cleared. If the key was
// already present the list stays the caller's, though nothing is returned to say so.
void DsMap_AddList(int32_t handle, const char* key, int32_t listHandle)
{
    CallWithPair(F_DsMapNest<KIND_FLAG_DS_LIST, false>, handle, key, ScriptValue::Real(listHandle));
}

bool DsMap_PutReal(int32_t handle, const char* key, double value)
{
    CDS_Map* map = g_Ds.maps.Get(handle);
    // The null text is what makes AddEntry store the number.
    return map != nullptr && map->AddEntry(key, value, nullptr);
}

bool DsMap_PutString(int32_t handle, const char* key, const char* value)
{
    CDS_Map* map = g_Ds.maps.Get(handle);
    // A null value becomes an empty text, because AddEntry would read null as a request to store
    // the real 0.0.
    return map != nullptr && map->AddEntry(key, 0.0, value ? value : "");
}

namespace
{

// This file's own runs of the family.
constexpr FunctionTableEntry kDsMapBuiltIns[] = {
    {"ds_map_create", F_DsCreate<CDS_Map>, 0, 1},
    {"ds_map_destroy", F_DsDestroy<CDS_Map>, 1, 1},
    {"ds_map_clear", F_DsClear<CDS_Map>, 1, 1},
    {"ds_map_copy", F_DsCopy<CDS_Map>, 2, 1},
    {"ds_map_size", F_DsSize<CDS_Map>, 1, 1},
    {"ds_map_empty", F_DsEmpty<CDS_Map>, 1, 1},
    {"ds_map_add", F_DsMapAdd, 3, 1},
    {"ds_map_set", F_DsMapSet, 3, 1},
    {"ds_map_set_pre", F_DsMapSetPre, 3, 1},
    {"ds_map_set_post", F_DsMapSetPost, 3, 1},
    {"ds_map_add_list", F_DsMapNest<KIND_FLAG_DS_LIST, false>, 3, 1},
    {"ds_map_add_map", F_DsMapNest<KIND_FLAG_DS_MAP, false>, 3, 1},
    {"ds_map_replace", F_DsMapReplace, 3, 1},
    {"ds_map_replace_list", F_DsMapNest<KIND_FLAG_DS_LIST, true>, 3, 1},
    {"ds_map_replace_map", F_DsMapNest<KIND_FLAG_DS_MAP, true>, 3, 1},
    {"ds_map_delete", F_DsMapDelete, 2, 1},
    {"ds_map_exists", F_DsMapExists, 2, 1},
    {"ds_map_find_value", F_DsMapFindValue, 2, 1},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2, 1},
    {"ds_map_find_next", F_DsMapFindNext, 2, 1},
    {"ds_map_find_first", F_DsMapFindFirst, 1, 1},
    {"ds_map_find_last", F_DsMapFindLast, 1, 1},
    {"ds_map_write", F_DsWrite<CDS_Map>, 1, 1},
    {"ds_map_read", F_DsRead<CDS_Map>, 2, 1},
};

} // namespace

void InitFunctions_DsMap()
{
    Function_AddTable(kDsMapBuiltIns);
    // The table above covers only this file's entries, so the secure ones need their own
    // registration call.
    InitFunctions_DsMapSecure();
}
