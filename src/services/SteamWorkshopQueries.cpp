/*
 * Builds Workshop queries on the Steam client for scripts, sends them and turns the answers into
 * async Steam events. A create call hands the script a query handle as an int64, the filter calls
 * take that handle back as their first argument, and the send call returns a request id that comes
 * back as "id" in the event. From the send on, a QueryRequest holds the wait: its callback fills
 * the event map, reads the items through the handle and only then releases the query. The details
 * of a single item need no query handle and go through SteamUgc_StartRequest instead. Both routes
 * describe an item with SteamUgc_AddItemDetails, so scripts find the same item keys in either
 * event.
 */
#include "services/SteamWorkshopQueries.h"

#include <algorithm>
#include <memory>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "data/DsFunctions.h"
#include "data/DsHandles.h"
#include "data/DsMap.h"
#include "services/SteamUgcRequests.h"

namespace
{

// The creators cast the client's unsigned handle to int64 and this casts it back, which keeps the
// bits. The client's invalid handle, all bits set, therefore shows as -1 in a script, the same
// answer as when there is no client.
UGCQueryHandle_t QueryHandle(ScriptValue* args)
{
    return static_cast<UGCQueryHandle_t>(Arg_GetInt64(args, 0));
}

// The UGC interface for a query creator, or null with its absent answer
// (-1 as an int64 value) already given.
ISteamUGC* QueryCreator(ScriptValue& result)
{
    // Set before the check, so both an uninitialised client and a missing interface leave the
    // script with -1. Callers overwrite it only when they get a pointer.
    result.SetInt64(-1);
    return Steam_IsInitialised() ? g_Steam.interfaces.ugc : nullptr;
}

// The short creators pass this as the consuming app; it is 0 when the client has no utilities
// interface.
uint32_t ClientAppId()
{
    return g_Steam.interfaces.utilities != nullptr ? g_Steam.interfaces.utilities->GetAppID() : 0;
}

// The account id is the low 32 bits of the 64-bit Steam ID, so the cast drops the rest on purpose:
// 76561197960265729 gives 1.
uint32_t AccountId()
{
    return g_Steam.interfaces.user != nullptr ? static_cast<uint32_t>(g_Steam.interfaces.user->GetSteamID())
                                              : 0;
}

// Read as a signed 32-bit number and then reinterpreted, so a script's -1 reaches the client as
// 4294967295.
uint32_t Unsigned(ScriptValue* args, int index)
{
    return static_cast<uint32_t>(ZXGI32(args, index));
}

// The matching items of a completed query, one details map each, in a list
// that the event map owns. The client's count is clamped to one page before
// anything is read; an index the client refuses is passed over.
void AddQueryItems(int32_t map, ISteamUGC* ugc, UGCQueryHandle_t query, uint32_t returned)
{
    const int32_t list = DsList_Create();
    // Attached before any item is read, so a page whose items are all refused still gives the
    // script an existing, empty list.
    DsMap_AddList(map, "results_list", list);
    const uint32_t count = std::min(returned, kUgcResultsPerPage);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Zeroed anew for each index, so nothing of the previous item can show through.
        SteamUGCDetails_t item{};
        // Because of this skip the list can be shorter than the event's "num_results", and a
        // position in the list need not be the client's index.
        if (!ugc->GetQueryUGCResult(query, i, &item)) continue;
        const int32_t itemMap = DsMap_Create();
        SteamUgc_AddItemDetails(itemMap, item);
        DsList_AddMap(list, itemMap);
    }
}

// A sent query's wait. The query is released with the handle it was sent
// with, which the record of a failed call need not carry.
class QueryRequest : public RequestHandler
{
  public:
    QueryRequest(int32_t id, UGCQueryHandle_t query, SteamAPICall_t call) : id_(id), query_(query)
    {
        // The call result is given this object's address, so the request must not move until the
        // answer comes. SteamUgc_KeepRequest takes it as a unique_ptr, which moves the pointer and
        // not the object.
        result_.Set(call, this, &QueryRequest::OnResult);
    }

  private:
    void OnResult(SteamUGCQueryCompleted_t* completed, bool ioFailure)
    {
        // The transport failure and the client's own result become one code here; 1 is the only
        // value treated as success below.
        const int32_t code = SteamUgc_ResultCode(completed->m_eResult, ioFailure);
        // The leading 5 must equal the number of keys that follow. Each key is followed by a
        // number and a text, of which one is a filler: 0.0 beside a text, nullptr beside a number.
        const int32_t map = DsMap_CreateFromPairs(
            5, "id", double(id_), nullptr, "event_type", 0.0, "ugc_query", "result", double(code), nullptr,
            "num_results", double(completed->m_unNumResultsReturned), nullptr, "total_matching",
            double(completed->m_unTotalMatchingResults), nullptr);
        // For matching the event to its query only: when the interface is present the query is
        // released before the event is posted, so a script cannot use the handle again.
        DsMap_AddInt64(map, "ugc_query_handle", static_cast<int64_t>(query_));
        DsMap_AddReal(map, "cached_data", completed->m_bCachedData != 0 ? 1.0 : 0.0);
        // Fetched afresh, as the interface may have gone since the send. The event is then still
        // posted, just without items.
        ISteamUGC* ugc = g_Steam.interfaces.ugc;
        if (ugc != nullptr)
        {
            // A failed query or one that returned nothing posts no "results_list" at all, so
            // scripts must look for the key before reading it.
            if (code == 1 && completed->m_unNumResultsReturned > 0)
                AddQueryItems(map, ugc, query_, completed->m_unNumResultsReturned);
            // Must follow AddQueryItems, which reads its results through this handle.
            ugc->ReleaseQueryUGCRequest(query_);
        }
        Async_PostMapEvent(map, kAsyncSteamEvent);
        // Must stay last, because the request gives itself up here and no member may be touched
        // afterwards.
        SteamUgc_FreeRequest(this);
    }
    int32_t id_;
    UGCQueryHandle_t query_;
    CCallResult<QueryRequest, SteamUGCQueryCompleted_t, 3401> result_;
};

// Makes the event map for one item's details. The answer carries no result of its own, so success
// is judged by the result inside the details record.
int32_t DetailsMap(int32_t id, const SteamUGCRequestUGCDetailsResult_t& answer, bool ioFailure)
{
    const int32_t code = SteamUgc_ResultCode(answer.m_details.m_eResult, ioFailure);
    const int32_t map = DsMap_CreateFromPairs(4, "id", double(id), nullptr, "event_type", 0.0,
                                              "ugc_item_details", "result", double(code), nullptr,
                                              "cached_data", answer.m_bCachedData != 0 ? 1.0 : 0.0, nullptr);
    // On failure the map holds only the four keys above, and scripts should test "result" before
    // reading any item field.
    if (code == 1) SteamUgc_AddItemDetails(map, answer.m_details);
    return map;
}

// A filter: one client call with the query and the value read from the
// second argument; 1 when the client takes it.
template <auto Set, auto Read> void Filter(ScriptValue& result, ScriptValue* args)
{
    // Read must return something the client method accepts: TextValue for texts, FlagValue for
    // switches, Unsigned for counts. For example, a match-any-tag value of 2 is read as true, and
    // the script gets 1 if the client takes it.
    if (ISteamUGC* ugc = SteamUgc_Interface(result))
        result.SetReal((ugc->*Set)(QueryHandle(args), Read(args, 1)) ? 1.0 : 0.0);
}

const char* TextValue(ScriptValue* args, int index)
{
    return ZXGS(args, index);
}

// Any non-zero integer counts as true, negative ones included.
bool FlagValue(ScriptValue* args, int index)
{
    return ZXGI32(args, index) != 0;
}

} // namespace

// The 64-bit ids and file handles go in as int64 values because a real is exact only up to
// 9007199254740992, and a Steam ID such as 76561197960265729 is beyond that. The 32-bit fields fit
// a real exactly.
void SteamUgc_AddItemDetails(int32_t map, const SteamUGCDetails_t& item)
{
    const auto flag = [](uint8_t value) { return value != 0 ? 1.0 : 0.0; };
    DsMap_AddInt64(map, "published_file_id", static_cast<int64_t>(item.m_nPublishedFileId));
    DsMap_AddReal(map, "result", item.m_eResult);
    DsMap_AddReal(map, "file_type", item.m_eFileType);
    DsMap_AddReal(map, "creator_app_id", item.m_nCreatorAppID);
    DsMap_AddReal(map, "consumer_app_id", item.m_nConsumerAppID);
    // The temporary string lives until the end of the statement, so its text is valid for the
    // whole call; it must not be kept in a pointer across lines.
    DsMap_AddString(map, "title", SteamUgc_FieldText(item.m_rgchTitle).c_str());
    DsMap_AddString(map, "description", SteamUgc_FieldText(item.m_rgchDescription).c_str());
    DsMap_AddInt64(map, "steam_id_owner", static_cast<int64_t>(item.m_ulSteamIDOwner));
    DsMap_AddReal(map, "time_created", item.m_rtimeCreated);
    DsMap_AddReal(map, "time_updated", item.m_rtimeUpdated);
    DsMap_AddReal(map, "time_added_to_user_list", item.m_rtimeAddedToUserList);
    DsMap_AddReal(map, "visibility", item.m_eVisibility);
    DsMap_AddReal(map, "banned", flag(item.m_bBanned));
    DsMap_AddReal(map, "accepted_for_use", flag(item.m_bAcceptedForUse));
    DsMap_AddReal(map, "tags_truncated", flag(item.m_bTagsTruncated));
    DsMap_AddString(map, "tags", SteamUgc_FieldText(item.m_rgchTags).c_str());
    DsMap_AddInt64(map, "handle_file", static_cast<int64_t>(item.m_hFile));
    DsMap_AddInt64(map, "handle_preview_file", static_cast<int64_t>(item.m_hPreviewFile));
    DsMap_AddString(map, "filename", SteamUgc_FieldText(item.m_pchFileName).c_str());
    DsMap_AddReal(map, "file_size", item.m_nFileSize);
    DsMap_AddReal(map, "preview_file_size", item.m_nPreviewFileSize);
    DsMap_AddString(map, "url", SteamUgc_FieldText(item.m_rgchURL).c_str());
    DsMap_AddReal(map, "votes_up", item.m_unVotesUp);
    DsMap_AddReal(map, "votes_down", item.m_unVotesDown);
    DsMap_AddReal(map, "score", item.m_flScore);
    DsMap_AddReal(map, "num_children", item.m_unNumChildren);
    // The low 32 bits of the owner's Steam ID, the form in which steam_ugc_create_query_user_ex
    // takes an account.
    DsMap_AddReal(map, "account_id_owner", static_cast<uint32_t>(item.m_ulSteamIDOwner));
}

// Arguments are list, matching kind, sort order and page. The account is the signed-in user's, the
// creator app is left at 0 and the consumer app is the running one.
void F_SteamUgcCreateQueryUser(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ISteamUGC* ugc = QueryCreator(result))
        result.SetInt64(static_cast<int64_t>(
            ugc->CreateQueryUserUGCRequest(AccountId(), ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), 0,
                                           ClientAppId(), Unsigned(args, 3))));
}

// The first four arguments keep the places they have in the short form, with the account and the
// two app ids added after them. That is why the page, argument 3, is read last here.
void F_SteamUgcCreateQueryUserEx(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ISteamUGC* ugc = QueryCreator(result))
        result.SetInt64(static_cast<int64_t>(ugc->CreateQueryUserUGCRequest(
            Unsigned(args, 4), ZXGI32(args, 0), ZXGI32(args, 1), ZXGI32(args, 2), Unsigned(args, 5),
            Unsigned(args, 6), Unsigned(args, 3))));
}

// The page is argument 2, one place earlier than in the user queries, as there is no sort order.
void F_SteamUgcCreateQueryAll(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ISteamUGC* ugc = QueryCreator(result))
        result.SetInt64(static_cast<int64_t>(ugc->CreateQueryAllUGCRequest(
            ZXGI32(args, 0), ZXGI32(args, 1), 0, ClientAppId(), Unsigned(args, 2))));
}

// Arguments 3 and 4 are the creator and consumer apps, which the short form fills with 0 and the
// running app.
void F_SteamUgcCreateQueryAllEx(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ISteamUGC* ugc = QueryCreator(result))
        result.SetInt64(static_cast<int64_t>(ugc->CreateQueryAllUGCRequest(
            ZXGI32(args, 0), ZXGI32(args, 1), Unsigned(args, 3), Unsigned(args, 4), Unsigned(args, 2))));
}

void F_SteamUgcQuerySetCloudFilenameFilter(ScriptValue& result, CInstance*, CInstance*, int,
                                           ScriptValue* args)
{
    Filter<&ISteamUGC::SetCloudFileNameFilter, TextValue>(result, args);
}

void F_SteamUgcQuerySetMatchAnyTag(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Filter<&ISteamUGC::SetMatchAnyTag, FlagValue>(result, args);
}

void F_SteamUgcQuerySetSearchText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Filter<&ISteamUGC::SetSearchText, TextValue>(result, args);
}

// The day count goes through Unsigned, so a negative one becomes a very large count rather than
// being refused here.
void F_SteamUgcQuerySetRankedByTrendDays(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Filter<&ISteamUGC::SetRankedByTrendDays, Unsigned>(result, args);
}

void F_SteamUgcQueryAddRequiredTag(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Filter<&ISteamUGC::AddRequiredTag, TextValue>(result, args);
}

void F_SteamUgcQueryAddExcludedTag(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Filter<&ISteamUGC::AddExcludedTag, TextValue>(result, args);
}

void F_SteamUgcQuerySetReturnLongDescription(ScriptValue& result, CInstance*, CInstance*, int,
                                             ScriptValue* args)
{
    Filter<&ISteamUGC::SetReturnLongDescription, FlagValue>(result, args);
}

void F_SteamUgcQuerySetReturnTotalOnly(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Filter<&ISteamUGC::SetReturnTotalOnly, FlagValue>(result, args);
}

// Takes an age in seconds, not a switch, hence Unsigned and not FlagValue. The event's
// "cached_data" tells whether the answer came from the cache.
void F_SteamUgcQuerySetAllowCachedResponse(ScriptValue& result, CInstance*, CInstance*, int,
                                           ScriptValue* args)
{
    Filter<&ISteamUGC::SetAllowCachedResponse, Unsigned>(result, args);
}

// Returns the request's id at once, and the outcome follows in an event with the same "id". The
// callback releases the query, so each handle is good for one send.
void F_SteamUgcSendQuery(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    const UGCQueryHandle_t query = QueryHandle(args);
    const int32_t id = Async_TakeId();
    const SteamAPICall_t call = ugc->SendQueryUGCRequest(query);
    SteamUgc_KeepRequest(std::make_unique<QueryRequest>(id, query, call));
    result.SetReal(id);
}

void F_SteamUgcRequestItemDetails(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Called for its check and for the result it leaves when there is no client; the pointer
    // itself reaches the lambda below through SteamUgc_StartRequest.
    if (SteamUgc_Interface(result) == nullptr) return;
    result.SetReal(SteamUgc_StartRequest<SteamUGCRequestUGCDetailsResult_t, 3402>(
        DetailsMap,
        [](ISteamUGC* ugc, ScriptValue* given)
        {
            return ugc->RequestUGCDetails(static_cast<PublishedFileId_t>(Arg_GetInt64(given, 0)),
                                          static_cast<uint32_t>(ZXGI32(given, 1)));
        },
        args));
}

namespace
{

// This file's rows of the "Shaders.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSteamWorkshopQueriesBuiltIns[] = {
    {"steam_ugc_request_item_details", F_SteamUgcRequestItemDetails, 2, 0},
    {"steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4, 0},
    {"steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7, 0},
    {"steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3, 0},
    {"steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5, 0},
    {"steam_ugc_query_set_cloud_filename_filter", F_SteamUgcQuerySetCloudFilenameFilter, 2, 0},
    {"steam_ugc_query_set_match_any_tag", F_SteamUgcQuerySetMatchAnyTag, 2, 0},
    {"steam_ugc_query_set_search_text", F_SteamUgcQuerySetSearchText, 2, 0},
    {"steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcQuerySetRankedByTrendDays, 2, 0},
    {"steam_ugc_query_add_required_tag", F_SteamUgcQueryAddRequiredTag, 2, 0},
    {"steam_ugc_query_add_excluded_tag", F_SteamUgcQueryAddExcludedTag, 2, 0},
    {"steam_ugc_query_set_return_long_description", F_SteamUgcQuerySetReturnLongDescription, 2, 0},
    {"steam_ugc_query_set_return_total_only", F_SteamUgcQuerySetReturnTotalOnly, 2, 0},
    {"steam_ugc_query_set_allow_cached_response", F_SteamUgcQuerySetAllowCachedResponse, 2, 0},
    {"steam_ugc_send_query", F_SteamUgcSendQuery, 1, 0},
};

} // namespace

// The first number in each row is the argument count. The functions ignore argc, so it must cover
// the highest index they read: steam_ugc_create_query_user_ex declares 7 because it reads
// arguments 0 to 6.
void InitFunctions_SteamWorkshopQueries()
{
    Function_AddTable(kSteamWorkshopQueriesBuiltIns);
}
