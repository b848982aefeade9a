// The ds_list_* built-ins: thin routines over CDS_List that check the handle,
// convert the arguments and hand copies of elements back without their marks.

#include "core/BuiltInArguments.h"
#include "data/DsFunctions.h"

#include "data/DsHandles.h"
#include "data/DsKindFunctions.h"
#include "data/DsList.h"
#include "data/DsStorage.h"

namespace
{

// The full path of ds_list_add: with four arguments, args[1] to args[3] are appended in that
// order. Fewer than two arguments is reported like a missing list, without reading a handle.
[[gnu::noinline]] void AddEach(int argc, ScriptValue* args)
{
    CDS_List* list = argc >= 2 ? g_Ds.lists.Get(ZXGI32(args, 0)) : nullptr;
    if (list == nullptr)
    {
        Ds_ReportMissing();
        return;
    }
    for (int i = 1; i < argc; ++i)
        list->Add(args[i]);
}

void F_DsListAdd(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // One value by a list's real handle, what nearly every call passes,
    // goes in with no call when it can; anything else goes the full way.
    CDS_List* list = argc == 2 ? Ds_QuickKindArg<CDS_List>(args) : nullptr;
    // A refusal by AddInPlace leaves the list unchanged, so AddEach below can start over without
    // adding the value twice. A full list is one such case, since only Add grows the storage.
    if (list != nullptr && list->AddInPlace(args[1])) [[likely]]
        return;
    AddEach(argc, args);
}

void F_DsListInsert(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The position is converted only once the handle has given a list. Insert accepts 0 up to and
    // including the size.
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) list->Insert(ZXGI32(args, 1), args[2]);
}

void F_DsListReplace(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Unlike ds_list_set, this does not extend the list: with 3 elements, index 3 changes nothing
    // here, while a set there makes the size 4.
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) list->Replace(ZXGI32(args, 1), args[2]);
}

void F_DsListSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) list->Set(ZXGI32(args, 1), args[2]);
}

void F_DsListSetPost(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Set fills result with the element before overwriting it, so the answer is the old value. A
    // negative index leaves result untouched.
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) list->Set(ZXGI32(args, 1), args[2], &result);
}

void F_DsListSetPre(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    CDS_List* list = Ds_Lookup(g_Ds.lists, Ds_RoundedHandle(args[0]));
    if (list == nullptr) return;
    list->Set(ZXGI32(args, 1), args[2]);
    // Answers the value passed in, not a read of the slot, so index -1 stores nothing and still
    // answers args[2].
    result = args[2];
}

void F_DsListDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) list->Delete(ZXGI32(args, 1));
}

void F_DsListFindIndex(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Answers the lowest matching index as a real, or -1 when no element matches; without a list,
    // result stays as it was.
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) result = ScriptValue::Real(list->FindIndex(args[1]));
}

// The full path of ds_list_find_value, repeating the lookup with converting accessors. A missing
// list leaves result alone, while a position outside the list clears it.
[[gnu::noinline]] void AnswerElement(ScriptValue& result, ScriptValue* args)
{
    CDS_List* list = Ds_KindArg<CDS_List>(args);
    if (list == nullptr) return;
    if (ScriptValue* element = list->GetAt(ZXGI32(args, 1)))
        Ds_CopyOut(result, *element);
    else
        result.Clear();
}

void F_DsListFindValue(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // A list's real handle and a real position of an element, what nearly
    // every call passes, answer with no call; anything else goes the full way.
    CDS_List* list = Ds_QuickKindArg<CDS_List>(args);
    // The kind is tested before the real payload is read. A list not found, a position of another
    // kind and one out of range all give null here, and AnswerElement then sorts out which it was.
    const ScriptValue* element = list != nullptr && args[1].Kind() == VALUE_KIND_REAL
                                     ? list->GetAt(Number_TruncatedInt32(args[1].real))
                                     : nullptr;
    if (element != nullptr && Ds_CopyOutInPlace(result, *element)) [[likely]]
        return;
    AnswerElement(result, args);
}

// Adds a mark to the stored element and answers the element without marks.
void MarkElement(ScriptValue& result, CDS_List* list, int32_t position, uint32_t mark)
{
    if (list == nullptr) return;
    ScriptValue* element = list->GetAt(position);
    if (element == nullptr)
    {
        result.Clear();
        return;
    }
    // The mark is set on the stored element itself, because ReleaseElements looks for it there. A
    // real's low 16 bits are 0, so kind 0 becomes 0x40000000 and counts as nested; on an element
    // of another kind the bit is set but Ds_IsNestedMark ignores it.
    element->kind |= mark;
    Ds_CopyOut(result, *element);
}

void F_DsListMarkAsList(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The position is converted even when the lookup finds no list; MarkElement deals with the
    // null.
    MarkElement(result, Ds_Lookup(g_Ds.lists, Ds_RoundedHandle(args[0])), ZXGI32(args, 1), KIND_FLAG_DS_LIST);
}

void F_DsListMarkAsMap(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    MarkElement(result, Ds_KindArg<CDS_List>(args), ZXGI32(args, 1), KIND_FLAG_DS_MAP);
}

void F_DsListSort(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // A true second argument sorts ascending, a false one descending.
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) list->Sort(ZXGB(args, 1));
}

void F_DsListShuffle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (CDS_List* list = Ds_KindArg<CDS_List>(args)) list->Shuffle();
}

} // namespace

// ---- runner operations on lists by handle ----

int32_t DsList_Create()
{
    ScriptValue result;
    // Goes through the routine scripts call, so both make lists the same way. The handle comes
    // back as a real in result and is turned into an integer below.
    F_DsCreate<CDS_List>(result, nullptr, nullptr, 0, nullptr);
    return Ds_TruncToIndex(result.real);
}

void DsList_Clear(int32_t handle)
{
    if (CDS_List* list = Ds_Lookup(g_Ds.lists, handle)) list->Clear();
}

void DsList_AddInt64(int32_t handle, int64_t value)
{
    // Stored as a 64-bit integer, not a real, so values beyond 2^53, such as 9007199254740993,
    // keep every digit.
    if (CDS_List* list = Ds_Lookup(g_Ds.lists, handle)) list->Add(ScriptValue::Int64(value));
}

void DsList_AddMap(int32_t listHandle, int32_t mapHandle)
{
    ScriptValue args[2] = {ScriptValue::Real(listHandle), ScriptValue::Real(mapHandle)};
    ScriptValue result;
    // The handle goes in as a plain real first, since a mark can only be put on an element already
    // stored. When the list is missing, this call has reported it before the check below returns.
    F_DsListAdd(result, nullptr, nullptr, 2, args);
    CDS_List* list = g_Ds.lists.Get(listHandle);
    if (list == nullptr) return;
    // The map was appended last, so with 4 elements now in the list the one to mark is at position
    // 3. Once marked, the map belongs to the list and is destroyed when the list is cleared.
    args[1] = ScriptValue::Real(list->Size() - 1);
    F_DsListMarkAsMap(result, nullptr, nullptr, 2, args);
    result.Clear();
}

namespace
{

// The number after each routine is its argument count, and -1 leaves it open, which is why
// F_DsListAdd checks argc itself. The other routines above index args without looking at argc, so
// a count must cover the highest index read: F_DsListSet reads args[2] and needs 3.
const FunctionTableEntry kListFunctions[] = {
    {"ds_list_create", F_DsCreate<CDS_List>, 0, 1},
    {"ds_list_destroy", F_DsDestroy<CDS_List>, 1, 1},
    {"ds_list_clear", F_DsClear<CDS_List>, 1, 1},
    {"ds_list_copy", F_DsCopy<CDS_List>, 2, 1},
    {"ds_list_size", F_DsSize<CDS_List>, 1, 1},
    {"ds_list_empty", F_DsEmpty<CDS_List>, 1, 1},
    {"ds_list_add", F_DsListAdd, -1, 1},
    {"ds_list_insert", F_DsListInsert, 3, 1},
    {"ds_list_replace", F_DsListReplace, 3, 1},
    {"ds_list_delete", F_DsListDelete, 2, 1},
    {"ds_list_find_index", F_DsListFindIndex, 2, 1},
    {"ds_list_find_value", F_DsListFindValue, 2, 1},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2, 1},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2, 1},
    {"ds_list_sort", F_DsListSort, 2, 1},
    {"ds_list_shuffle", F_DsListShuffle, 1, 1},
    {"ds_list_write", F_DsWrite<CDS_List>, 1, 1},
    {"ds_list_read", F_DsRead<CDS_List>, 2, 1},
    {"ds_list_set", F_DsListSet, 3, 1},
    {"ds_list_set_post", F_DsListSetPost, 3, 1},
    {"ds_list_set_pre", F_DsListSetPre, 3, 1},
};

} // namespace

void InitFunctions_DsList()
{
    Function_AddTable(kListFunctions);
}
