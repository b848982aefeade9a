// The ds_list_* built-ins: thin routines over CDS_List that check the handle,
// convert the arguments and hand copies of elements back without their marks.

#include "data/DsFunctions.h"

#include "data/DsFunctionTables.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsStorage.h"

static CDS_List* ListArg(const ScriptValue* args) { return Ds_Lookup(g_Ds.lists, ZXGI32(args, 0)); }

DS_ROUTINE(F_DsListCreate)
{
    int32_t handle = DsList_NewIndex();
    g_Ds.lists.slots[handle] = new CDS_List();
    result = ScriptValue::Real(handle);
}

DS_ROUTINE(F_DsListDestroy)
{
    int32_t handle = ZXGI32(args, 0);
    // A handle destroyed earlier is ignored; only one never handed out reports.
    if (handle < 0 || handle >= g_Ds.lists.count) {
        Ds_ReportMissing();
        return;
    }
    g_Ds.lists.Destroy(handle);
}

DS_ROUTINE(F_DsListClear)
{
    if (CDS_List* list = ListArg(args)) list->Clear();
}

DS_ROUTINE(F_DsListCopy)
{
    const int32_t destination = ZXGI32(args, 0);
    Ds_Copy(g_Ds.lists, destination, ZXGI32(args, 1));
}

DS_ROUTINE(F_DsListSize)
{
    if (CDS_List* list = ListArg(args)) result = ScriptValue::Real(list->Size());
}

DS_ROUTINE(F_DsListEmpty)
{
    if (CDS_List* list = ListArg(args)) result = ScriptValue::Real(list->Empty() ? 1.0 : 0.0);
}

DS_ROUTINE(F_DsListAdd)
{
    CDS_List* list = argc >= 2 ? g_Ds.lists.Get(ZXGI32(args, 0)) : nullptr;
    if (list == nullptr) {
        Ds_ReportMissing();
        return;
    }
    for (int i = 1; i < argc; ++i) list->Add(args[i]);
}

DS_ROUTINE(F_DsListInsert)
{
    if (CDS_List* list = ListArg(args)) list->Insert(ZXGI32(args, 1), args[2]);
}

DS_ROUTINE(F_DsListReplace)
{
    if (CDS_List* list = ListArg(args)) list->Replace(ZXGI32(args, 1), args[2]);
}

DS_ROUTINE(F_DsListSet)
{
    if (CDS_List* list = ListArg(args)) list->Set(ZXGI32(args, 1), args[2]);
}

DS_ROUTINE(F_DsListSetPost)
{
    if (CDS_List* list = ListArg(args)) list->Set(ZXGI32(args, 1), args[2], &result);
}

DS_ROUTINE(F_DsListSetPre)
{
    CDS_List* list = Ds_Lookup(g_Ds.lists, Ds_RoundedHandle(args[0]));
    if (list == nullptr) return;
    list->Set(ZXGI32(args, 1), args[2]);
    result = args[2];
}

DS_ROUTINE(F_DsListDelete)
{
    if (CDS_List* list = ListArg(args)) list->Delete(ZXGI32(args, 1));
}

DS_ROUTINE(F_DsListFindIndex)
{
    if (CDS_List* list = ListArg(args)) result = ScriptValue::Real(list->FindIndex(args[1]));
}

DS_ROUTINE(F_DsListFindValue)
{
    CDS_List* list = ListArg(args);
    if (list == nullptr) return;
    if (ScriptValue* element = list->GetAt(ZXGI32(args, 1))) Ds_CopyOut(result, *element);
    else result.Clear();
}

// Adds a mark to the stored element and answers the element without marks.
static void MarkElement(ScriptValue& result, CDS_List* list, int32_t position, uint32_t mark)
{
    if (list == nullptr) return;
    ScriptValue* element = list->GetAt(position);
    if (element == nullptr) {
        result.Clear();
        return;
    }
    element->kind |= mark;
    Ds_CopyOut(result, *element);
}

DS_ROUTINE(F_DsListMarkAsList)
{
    MarkElement(result, Ds_Lookup(g_Ds.lists, Ds_RoundedHandle(args[0])), ZXGI32(args, 1), KIND_FLAG_DS_LIST);
}

DS_ROUTINE(F_DsListMarkAsMap)
{
    MarkElement(result, ListArg(args), ZXGI32(args, 1), KIND_FLAG_DS_MAP);
}

DS_ROUTINE(F_DsListSort)
{
    if (CDS_List* list = ListArg(args)) list->Sort(ZXGB(args, 1));
}

DS_ROUTINE(F_DsListShuffle)
{
    if (CDS_List* list = ListArg(args)) list->Shuffle();
}

DS_ROUTINE(F_DsListWrite)
{
    if (CDS_List* list = ListArg(args)) Ds_AnswerText(result, list->WriteText());
}

DS_ROUTINE(F_DsListRead)
{
    CDS_List* list = ListArg(args);
    if (list == nullptr) return;
    const char* text = ZXGS(args, 1);
    if (text != nullptr) list->ReadText(text, Ds_LegacyArg(argc, args));
}

static const DsFunctionEntry kListFunctions[] = {
    {"ds_list_create", F_DsListCreate, 0},
    {"ds_list_destroy", F_DsListDestroy, 1},
    {"ds_list_clear", F_DsListClear, 1},
    {"ds_list_copy", F_DsListCopy, 2},
    {"ds_list_size", F_DsListSize, 1},
    {"ds_list_empty", F_DsListEmpty, 1},
    {"ds_list_add", F_DsListAdd, -1},
    {"ds_list_insert", F_DsListInsert, 3},
    {"ds_list_replace", F_DsListReplace, 3},
    {"ds_list_delete", F_DsListDelete, 2},
    {"ds_list_find_index", F_DsListFindIndex, 2},
    {"ds_list_find_value", F_DsListFindValue, 2},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2},
    {"ds_list_sort", F_DsListSort, 2},
    {"ds_list_shuffle", F_DsListShuffle, 1},
    {"ds_list_write", F_DsListWrite, 1},
    {"ds_list_read", F_DsListRead, 2},
    {"ds_list_set", F_DsListSet, 3},
    {"ds_list_set_post", F_DsListSetPost, 3},
    {"ds_list_set_pre", F_DsListSetPre, 3},
};
const DsFunctionFamily g_DsListFamily = DS_FAMILY(kListFunctions);

// ---- runner operations on lists by handle ----

int32_t DsList_Create()
{
    ScriptValue result;
    F_DsListCreate(result, nullptr, nullptr, 0, nullptr);
    return Ds_TruncToIndex(result.real);
}

void DsList_Clear(int32_t handle)
{
    if (CDS_List* list = Ds_Lookup(g_Ds.lists, handle)) list->Clear();
}

void DsList_AddInt64(int32_t handle, int64_t value)
{
    if (CDS_List* list = Ds_Lookup(g_Ds.lists, handle)) list->Add(ScriptValue::Int64(value));
}

void DsList_AddMap(int32_t listHandle, int32_t mapHandle)
{
    ScriptValue args[2] = {ScriptValue::Real(listHandle), ScriptValue::Real(mapHandle)};
    ScriptValue result;
    F_DsListAdd(result, nullptr, nullptr, 2, args);
    CDS_List* list = g_Ds.lists.Get(listHandle);
    if (list == nullptr) return;
    args[1] = ScriptValue::Real(list->Size() - 1);
    F_DsListMarkAsMap(result, nullptr, nullptr, 2, args);
    result.Clear();
}
