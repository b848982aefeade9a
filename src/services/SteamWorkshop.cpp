/*
 * Lets scripts create, update, subscribe to, download and inspect workshop items. Calls the client
 * answers at once go straight from a built-in to its interface, while slower ones return a request
 * id, leave a handler in g_Requests and post a map carrying that id when the result comes. A
 * separate callbacks object turns the client's own notices into events that carry no request id.
 * The folders of installed items are added to g_ReadAllowedNames at init, on an install notice and
 * when install info is asked for. Steam_UGC_Init reads the client's interfaces, so these must be
 * set before it runs.
 */
#include "services/SteamWorkshop.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/DsFunctions.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "lib/FileAccess.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"
#include "services/SteamBinding.h"
#include "services/SteamCallbacks.h"
#include "services/SteamLeaderboards.h"
#include "services/SteamUgcRequests.h"

namespace
{

// Handlers waiting for their result; each leaves the list after posting.
std::list<std::unique_ptr<RequestHandler>> g_Requests;

// The leading 4 is the number of entries that follow, each a key, a number and a text, where a
// null text makes a numeric entry. Adding an entry means raising that count too.
int32_t CreatedMap(int32_t id, const CreateItemResult_t& result, bool ioFailure)
{
    const int32_t map = DsMap_CreateFromPairs(
        4, "id", double(id), nullptr, "event_type", 0.0, "ugc_create_item", "result",
        double(SteamUgc_ResultCode(result.m_eResult, ioFailure)), nullptr, "legal_agreement_required",
        result.m_bUserNeedsToAcceptWorkshopLegalAgreement != 0 ? 1.0 : 0.0, nullptr);
    // Added as a 64-bit integer because a double holds whole numbers exactly only up to 2^53, and
    // a rounded id would name another item.
    DsMap_AddInt64(map, "published_file_id", static_cast<int64_t>(result.m_nPublishedFileId));
    return map;
}

// The map has no item id, so a script matches the event to its update by the request id alone.
int32_t SubmittedMap(int32_t id, const SubmitItemUpdateResult_t& result, bool ioFailure)
{
    return DsMap_CreateFromPairs(4, "id", double(id), nullptr, "event_type", 0.0, "ugc_update_item", "result",
                                 double(SteamUgc_ResultCode(result.m_eResult, ioFailure)), nullptr,
                                 "legal_agreement_required",
                                 result.m_bUserNeedsToAcceptWorkshopLegalAgreement != 0 ? 1.0 : 0.0, nullptr);
}

// The event name is a template argument because Request takes a plain function pointer, which
// cannot carry extra data. Each name therefore gives its own function with the signature that
// pointer needs.
template <const char* EventType>
int32_t SubscriptionMap(int32_t id, const RemoteStorageSubscribePublishedFileResult_t& result, bool ioFailure)
{
    const int32_t map =
        DsMap_CreateFromPairs(3, "id", double(id), nullptr, "event_type", 0.0, EventType, "result",
                              double(SteamUgc_ResultCode(result.m_eResult, ioFailure)), nullptr);
    DsMap_AddInt64(map, "published_file_id", static_cast<int64_t>(result.m_nPublishedFileId));
    return map;
}
// Named arrays rather than literals in place, since a string literal cannot be a template
// argument.
constexpr char kSubscribed[] = "ugc_subscribe_item";
constexpr char kUnsubscribed[] = "ugc_unsubscribe_item";

// Does what the shared Request template does, but with a class of its own because its event must
// also repeat the destination, which the template has no place for.
class DownloadRequest : public RequestHandler
{
  public:
    DownloadRequest(int32_t id, std::string destination, SteamAPICall_t call)
        : id_(id), destination_(std::move(destination))
    {
        // The client's result is delivered to this address, so the handler may not move while it
        // waits. The list holds it by pointer, which keeps it in place when other requests come
        // and go.
        result_.Set(call, this, &DownloadRequest::OnResult);
    }

  private:
    void OnResult(RemoteStorageDownloadUGCResult_t* result, bool ioFailure)
    {
        const std::string original = SteamUgc_FieldText(result->m_pchFileName);
        const int32_t map = DsMap_CreateFromPairs(
            5, "id", double(id_), nullptr, "event_type", 0.0, "ugc_download", "result",
            double(SteamUgc_ResultCode(result->m_eResult, ioFailure)), nullptr, "original_filename", 0.0,
            original.c_str(), "dest_filename", 0.0, destination_.c_str());
        DsMap_AddInt64(map, "ugc_handle", static_cast<int64_t>(result->m_hFile));
        Async_PostMapEvent(map, kAsyncSteamEvent);
        // Must stay the last statement: it destroys this object, and reading id_ or destination_
        // afterwards would touch freed memory.
        SteamUgc_FreeRequest(this);
    }
    int32_t id_;
    // The name as the script gave it, not the full path handed to the client, so a script can
    // recognise its own request.
    std::string destination_;
    CCallResult<DownloadRequest, RemoteStorageDownloadUGCResult_t, 1317> result_;
};

// A download lands in the save area only: a destination that is absolute or
// climbs with ".." is refused, whatever folder it would reach.
std::string DownloadPath(const char* destination)
{
    if (destination[0] == '/' || destination[0] == '\\') return std::string();
    const std::string name = destination;
    // Looks at the name one part at a time, split at either kind of slash. In "mods/../x" the
    // parts are "mods" and then "..", which is refused, while "a..b" passes because a part must be
    // exactly the two dots. The loop runs while start is at most the size, which also covers the
    // empty part after a trailing slash and keeps compare within its valid range.
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return std::string();
        start = end + 1;
    }
    return SaveFileName(destination);
}

// For a legacy item the client names a file; its folder is what is allowed.
void AllowInstallFolder(ISteamUGC* ugc, PublishedFileId_t item)
{
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[1024] = {};
    // An item that is not installed has no folder, so nothing is added for it; its install notice
    // brings it here again.
    if (!ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp)) return;
    // Ends the text whatever the client wrote, so that it can be read as a string below.
    folder[sizeof folder - 1] = '\0';
    const std::string allowed =
        (state & kItemStateLegacy) != 0 ? ExtractFileDir(folder) : std::string(folder);
    // This function can run many times for one item, so a folder already covered by an entry is
    // not added again and the list does not grow with each call.
    if (AllowedNames_MatchPrefix(g_ReadAllowedNames, allowed.c_str())) return;
    g_RunnerLog->Output("Adding Workshop Item to whitelist: %s\n", allowed.c_str());
    AllowedNames_Add(&g_ReadAllowedNames, allowed.c_str(), true);
}

// The ids of the subscribed items the client lists, at most this many: the
// count is the client's word, so it never sizes more than a bounded buffer.
std::vector<PublishedFileId_t> SubscribedItems(ISteamUGC* ugc, uint32_t count)
{
    const uint32_t capacity = std::min(count, kSteamMaxSubscribedItems);
    // Returns early so that the client is not called with an empty buffer.
    if (capacity == 0) return {};
    std::vector<PublishedFileId_t> items(capacity);
    // The list may have changed since the count was taken. With a count of 5 and 3 ids written,
    // the vector shrinks from 5 to 3. The inner minimum keeps a larger return value from
    // stretching the vector with zero ids.
    items.resize(std::min(ugc->GetSubscribedItems(items.data(), capacity), capacity));
    return items;
}

// Turns the script's 64-bit integer back into the handle that steam_ugc_start_item_update
// answered. The setters and the progress call all take it as their first argument.
UGCUpdateHandle_t UpdateHandle(ScriptValue* args)
{
    return static_cast<UGCUpdateHandle_t>(Arg_GetInt64(args, 0));
}

// Without the utilities interface the answer is false, so notices are dropped rather than taken
// for this game's.
bool ForThisApp(uint32_t appId)
{
    return g_Steam.interfaces.utilities != nullptr && g_Steam.interfaces.utilities->GetAppID() == appId;
}

// Posts under the same event kind as the request results but without an "id" entry, as no request
// of the script caused it. A script tells the two apart by event_type: "ugc_item_subscribed" is a
// notice, "ugc_subscribe_item" a request's result.
void PostNotice(const char* eventType, PublishedFileId_t item)
{
    const int32_t map = DsMap_CreateFromPairs(1, "event_type", 0.0, eventType);
    DsMap_AddInt64(map, "published_file_id", static_cast<int64_t>(item));
    Async_PostMapEvent(map, kAsyncSteamEvent);
}

// The client's notices about this game's items.
class CUGCCallbacks
{
  public:
    CUGCCallbacks()
        : subscribed_(this, &CUGCCallbacks::OnSubscribed),
          unsubscribed_(this, &CUGCCallbacks::OnUnsubscribed), installed_(this, &CUGCCallbacks::OnInstalled)
    {
    }

  private:
    void OnSubscribed(RemoteStoragePublishedFileSubscribed_t* notice)
    {
        if (!ForThisApp(notice->m_nAppID)) return;
        // The log shows only the low 32 bits of the item id; the posted event carries all 64.
        g_RunnerLog->Output("Steam UGC - an item was subscribed (%ld)\n",
                            static_cast<long>(static_cast<uint32_t>(notice->m_nPublishedFileId)));
        PostNotice("ugc_item_subscribed", notice->m_nPublishedFileId);
    }
    void OnUnsubscribed(RemoteStoragePublishedFileSubscribed_t* notice)
    {
        if (!ForThisApp(notice->m_nAppID)) return;
        g_RunnerLog->Output("Steam UGC - an item was unsubscribed (%ld)\n",
                            static_cast<long>(static_cast<uint32_t>(notice->m_nPublishedFileId)));
        PostNotice("ugc_item_unsubscribed", notice->m_nPublishedFileId);
    }
    void OnInstalled(ItemInstalled_t* notice)
    {
        if (!ForThisApp(notice->m_unAppID)) return;
        g_RunnerLog->Output("SteamUGC - an item was installed (%x)\n",
                            static_cast<uint32_t>(notice->m_nPublishedFileId));
        // The folder is allowed before the event is posted, so a script that reacts to the event
        // can already read the item's files.
        if (g_Steam.interfaces.ugc != nullptr)
            AllowInstallFolder(g_Steam.interfaces.ugc, notice->m_nPublishedFileId);
        PostNotice("ugc_item_installed", notice->m_nPublishedFileId);
    }
    // Subscribing and unsubscribing share one record type, so only the callback number decides
    // which of the two methods hears a notice.
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t, 1321> subscribed_;
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t, 1322> unsubscribed_;
    CCallback<CUGCCallbacks, ItemInstalled_t, 3405> installed_;
};

std::unique_ptr<CUGCCallbacks> g_UgcCallbacks;

} // namespace

void SteamUgc_KeepRequest(std::unique_ptr<RequestHandler> handler)
{
    g_Requests.push_back(std::move(handler));
}

// Finds the handler by address and destroys it, which is how a handler ends itself from inside its
// own OnResult. An address not in the list removes nothing.
void SteamUgc_FreeRequest(RequestHandler* handler)
{
    g_Requests.remove_if([handler](const auto& held) { return held.get() == handler; });
}

ISteamUGC* SteamUgc_Interface(ScriptValue& result)
{
    // The absent answer is set before the check, so a caller that gets null can simply return. A
    // caller that gets the interface must write its own answer over the -1.
    result.SetReal(-1.0);
    return Steam_IsInitialised() ? g_Steam.interfaces.ugc : nullptr;
}

void Steam_UGC_Init()
{
    // Created before the interface check below, so the callbacks are registered even when init
    // stops early.
    g_UgcCallbacks = std::make_unique<CUGCCallbacks>();
    if (g_Steam.interfaces.user != nullptr && g_Steam.interfaces.user->BLoggedOn())
    {
        // The low 32 bits of a Steam id are the account number; the upper bits hold the universe,
        // account type and instance.
        const auto low = static_cast<uint32_t>(g_Steam.interfaces.user->GetSteamID());
        g_RunnerLog->Output("Logged in steam user id %ld\n", static_cast<long>(low));
    }
    ISteamUGC* ugc = g_Steam.interfaces.ugc;
    if (ugc == nullptr)
    {
        g_RunnerLog->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    const uint32_t count = ugc->GetNumSubscribedItems();
    g_RunnerLog->Output("Found %d subscribed items\n", static_cast<int>(count));
    // Items installed in an earlier run send no install notice now, so their folders are allowed
    // here. Those not yet installed are passed over until their notice comes.
    for (const PublishedFileId_t item : SubscribedItems(ugc, count))
        AllowInstallFolder(ugc, item);
}

void Steam_UGC_Shutdown()
{
    // Destroys the handlers still waiting, so their scripts get no event for those ids.
    g_Requests.clear();
    g_UgcCallbacks.reset();
}

void F_SteamUgcCreateItem(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Checked before the request starts, so that no request id is used up and no null interface
    // reaches the call.
    if (SteamUgc_Interface(result) == nullptr) return;
    result.SetReal(SteamUgc_StartRequest<CreateItemResult_t, 3403>(
        CreatedMap,
        [](ISteamUGC* ugc, ScriptValue* given)
        { return ugc->CreateItem(static_cast<uint32_t>(ZXGI32(given, 0)), ZXGI32(given, 1)); },
        args));
}

// Hands in everything the setters put on the update handle, with the second argument as the change
// note. Until this call the setters have altered only the pending update, not the published item.
void F_SteamUgcSubmitItemUpdate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (SteamUgc_Interface(result) == nullptr) return;
    result.SetReal(SteamUgc_StartRequest<SubmitItemUpdateResult_t, 3404>(
        SubmittedMap,
        [](ISteamUGC* ugc, ScriptValue* given) {
            return ugc->SubmitItemUpdate(static_cast<UGCUpdateHandle_t>(Arg_GetInt64(given, 0)),
                                         ZXGS(given, 1));
        },
        args));
}

void F_SteamUgcSubscribeItem(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (SteamUgc_Interface(result) == nullptr) return;
    result.SetReal(SteamUgc_StartRequest<RemoteStorageSubscribePublishedFileResult_t, 1313>(
        SubscriptionMap<kSubscribed>,
        [](ISteamUGC* ugc, ScriptValue* given)
        { return ugc->SubscribeItem(static_cast<PublishedFileId_t>(Arg_GetInt64(given, 0))); },
        args));
}

// Shares its record type and map routine with subscribing; the result number 1315 and the event
// name are what differ.
void F_SteamUgcUnsubscribeItem(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (SteamUgc_Interface(result) == nullptr) return;
    result.SetReal(SteamUgc_StartRequest<RemoteStorageSubscribePublishedFileResult_t, 1315>(
        SubscriptionMap<kUnsubscribed>,
        [](ISteamUGC* ugc, ScriptValue* given)
        { return ugc->UnsubscribeItem(static_cast<PublishedFileId_t>(Arg_GetInt64(given, 0))); },
        args));
}

void F_SteamUgcDownload(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Downloads go through the remote storage interface rather than the workshop one, so the usual
    // helper does not fit and the -1 and the checks are repeated here.
    result.SetReal(-1.0);
    ISteamRemoteStorage* storage = g_Steam.interfaces.remoteStorage;
    if (!Steam_IsInitialised() || storage == nullptr) return;
    const auto content = static_cast<uint64_t>(Arg_GetInt64(args, 0));
    const char* destination = ZXGS(args, 1);
    // An empty path means the name was refused. The answer then stays -1, and since the id is
    // taken further down, a refused name uses up no request id.
    const std::string path = DownloadPath(destination);
    if (path.empty())
    {
        g_RunnerLog->Output("Steam UGC download refused: \"%s\" is not a save-area name\n", destination);
        return;
    }
    const int32_t id = Async_TakeId();
    const SteamAPICall_t call = storage->UGCDownloadToLocation(content, path.c_str(), 0);
    // Only the copy repeated in the event is cut to 1023 characters; the client has already been
    // given the whole path.
    SteamUgc_KeepRequest(
        std::make_unique<DownloadRequest>(id, std::string(destination).substr(0, 1023), call));
    result.SetReal(id);
}

void F_SteamUgcStartItemUpdate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // With no client the caller's prepared result stays as it is.
    ISteamUGC* ugc = Steam_IsInitialised() ? g_Steam.interfaces.ugc : nullptr;
    if (ugc == nullptr) return;
    const UGCUpdateHandle_t update = ugc->StartItemUpdate(
        static_cast<uint32_t>(ZXGI32(args, 0)), static_cast<PublishedFileId_t>(Arg_GetInt64(args, 1)));
    // Answered as a 64-bit integer because the handle must come back unchanged in later calls, and
    // a double could round it.
    result.SetInt64(static_cast<int64_t>(update));
}

// Answers -1 without a client, 0 when the client refuses the text and 1 when it accepts. The
// description and visibility setters follow the same pattern.
void F_SteamUgcSetItemTitle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ISteamUGC* ugc = SteamUgc_Interface(result))
        result.SetReal(ugc->SetItemTitle(UpdateHandle(args), ZXGS(args, 1)) ? 1.0 : 0.0);
}

void F_SteamUgcSetItemDescription(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ISteamUGC* ugc = SteamUgc_Interface(result))
        result.SetReal(ugc->SetItemDescription(UpdateHandle(args), ZXGS(args, 1)) ? 1.0 : 0.0);
}

void F_SteamUgcSetItemVisibility(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The visibility number goes to the client unchecked by this code, and a refusal comes back as
    // 0.
    if (ISteamUGC* ugc = SteamUgc_Interface(result))
        result.SetReal(ugc->SetItemVisibility(UpdateHandle(args), ZXGI32(args, 1)) ? 1.0 : 0.0);
}

// The texts of the string elements of the array's first row; elements of
// other kinds, and strings without a text, are passed over so the client
// never receives a null tag.
void F_SteamUgcSetItemTags(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    // Holds pointers into the script's own strings, not copies. They are needed only until
    // SetItemTags below returns, so the array must not be changed in between.
    std::vector<const char*> tags;
    const ScriptValue& array = args[1];
    if (array.Kind() == VALUE_KIND_ARRAY && array.arr != nullptr && array.arr->rowCount > 0)
    {
        const ArrayRow& row = array.arr->rows[0];
        for (int32_t i = 0; i < row.length; ++i)
        {
            // The text is used only if the element is also a string. An array of "map", 5 and
            // "coop" gives the two tags "map" and "coop", in that order.
            const char* text = row.items[i].GetText();
            if (row.items[i].Kind() == VALUE_KIND_STRING && text != nullptr) tags.push_back(text);
        }
    }
    // With no usable tag the client is not called at all, so an empty array answers 0 and leaves
    // the update's tags as they were.
    if (tags.empty())
    {
        result.SetReal(0.0);
        return;
    }
    const SteamParamStringArray_t list{tags.data(), static_cast<int32_t>(tags.size())};
    result.SetReal(ugc->SetItemTags(UpdateHandle(args), &list) ? 1.0 : 0.0);
}

// The folder is looked for in the save area first, then among the game's own
// files; the save-area rules refuse names that climb out of both.
void F_SteamUgcSetItemContent(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    const char* folder = ZXGS(args, 1);
    // Turns the script's name into the real path of an existing folder, because the client reads
    // the folder itself and knows nothing of the save area. An empty path means no folder was
    // found.
    const std::string path = LoadSave_ExistingFolderName(folder);
    if (path.empty())
    {
        g_RunnerLog->Output("ERROR:failed to find content directory %s\n", folder);
        result.SetReal(0.0);
        return;
    }
    g_RunnerLog->Output("Found content directory: %s\n", path.c_str());
    const bool set = ugc->SetItemContent(UpdateHandle(args), path.c_str());
    g_RunnerLog->Output("SetItemContent result=%d\n", set ? 1 : 0);
    result.SetReal(set ? 1.0 : 0.0);
}

// Follows the same steps as the content setter, but looks for a single file instead of a folder.
void F_SteamUgcSetItemPreview(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    const char* file = ZXGS(args, 1);
    const std::string path = LoadSave_ExistingFileName(file);
    if (path.empty())
    {
        g_RunnerLog->Output("ERROR:failed to find preview file %s\n", file);
        result.SetReal(0.0);
        return;
    }
    g_RunnerLog->Output("found preview file: %s\n", path.c_str());
    const bool set = ugc->SetItemPreview(UpdateHandle(args), path.c_str());
    g_RunnerLog->Output("SetItemPreview result=%d\n", set ? 1 : 0);
    result.SetReal(set ? 1.0 : 0.0);
}

void F_SteamUgcNumSubscribedItems(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // This is the client's own count without the limit SubscribedItems applies, so
    // steam_ugc_get_subscribed_items may list fewer.
    if (ISteamUGC* ugc = SteamUgc_Interface(result)) result.SetReal(double(ugc->GetNumSubscribedItems()));
}

void F_SteamUgcGetSubscribedItems(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    const uint32_t count = ugc->GetNumSubscribedItems();
    const int32_t handle = ZXGI32(args, 0);
    CDS_List* list = g_Ds.lists.Get(handle);
    // Replaces the -1 before the handle is checked, so a bad list handle answers 0 and only a
    // missing client answers -1.
    result.SetReal(0.0);
    if (handle < 0 || list == nullptr) return;
    // The list is replaced, not added to: old entries go even when no item is subscribed.
    list->Clear();
    const std::vector<PublishedFileId_t> items = SubscribedItems(ugc, count);
    for (const PublishedFileId_t item : items)
        list->Add(ScriptValue::Int64(static_cast<int64_t>(item)));
    // Counts the ids actually written to the list, which can be lower than the count the client
    // first gave.
    result.SetReal(double(items.size()));
}

void F_SteamUgcGetItemInstallInfo(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    const auto item = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 0));
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    const bool ok = ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp);
    folder[sizeof folder - 1] = '\0';
    if (CDS_Map* map = g_Ds.maps.Get(ZXGI32(args, 1)))
    {
        // Cleared even when the call failed, so entries of an earlier item cannot be taken for
        // this one's. An empty map together with the answer 0 means there is no install info.
        map->Clear();
        if (ok)
        {
            map->AddEntry("size_on_disk", double(size), nullptr);
            map->AddEntry("legacy_item", (state & kItemStateLegacy) != 0 ? 1.0 : 0.0, nullptr);
            map->AddEntry("folder", 0.0, folder);
        }
    }
    // Also covers an item whose folder was not yet allowed at init or by a notice. It does not
    // depend on the map, so a bad map handle still lets the folder be read.
    if (ok) AllowInstallFolder(ugc, item);
    result.SetReal(ok ? 1.0 : 0.0);
}

void F_SteamUgcGetItemUpdateProgress(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The position in the table is the client's status code, so the order is fixed: status 3 reads
    // "UploadingContent".
    static const char* const kStatusTexts[] = {
        "Invalid",          "PreparingConfig",      "PreparingContent",
        "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    uint64_t processed = 0, total = 0;
    const int status = ugc->GetItemUpdateProgress(UpdateHandle(args), &processed, &total);
    // Guards the table lookup. A status of 6 or a negative one would fall outside the six texts,
    // so it is reported as "unknown" while status_code keeps the raw number.
    const bool known = status >= 0 && status < static_cast<int>(std::size(kStatusTexts));
    const int32_t handle = ZXGI32(args, 1);
    CDS_Map* map = handle >= 0 ? g_Ds.maps.Get(handle) : nullptr;
    if (map != nullptr)
    {
        map->Clear();
        map->AddEntry("status_code", double(status), nullptr);
        map->AddEntry("status_string", 0.0, known ? kStatusTexts[status] : "unknown");
        map->AddEntry("bytes_processed", double(processed), nullptr);
        map->AddEntry("bytes_total", double(total), nullptr);
    }
    // Says only that the client was asked. A bad map handle or an invalid update also answers 1,
    // so the script has to look at status_code in the map.
    result.SetReal(1.0);
}

void F_SteamUgcGetItemUpdateInfo(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ISteamUGC* ugc = SteamUgc_Interface(result);
    if (ugc == nullptr) return;
    const auto item = static_cast<PublishedFileId_t>(Arg_GetInt64(args, 0));
    uint64_t downloaded = 0, total = 0;
    const bool ok = ugc->GetItemDownloadInfo(item, &downloaded, &total);
    // The state is a set of bits, and several can be set at once, so each flag is tested with its
    // own mask. An item can need an update and be downloading at the same time.
    const uint32_t state = ugc->GetItemState(item);
    const int32_t handle = ZXGI32(args, 1);
    CDS_Map* map = handle >= 0 ? g_Ds.maps.Get(handle) : nullptr;
    if (map != nullptr)
    {
        // As with the install info, the map is emptied first and filled only on success, so a
        // failed call leaves no stale byte counts behind.
        map->Clear();
        if (ok)
        {
            map->AddEntry("needs_update", (state & kItemStateNeedsUpdate) != 0 ? 1.0 : 0.0, nullptr);
            map->AddEntry("is_downloading", (state & kItemStateDownloading) != 0 ? 1.0 : 0.0, nullptr);
            map->AddEntry("bytes_downloaded", double(downloaded), nullptr);
            map->AddEntry("bytes_total", double(total), nullptr);
        }
    }
    result.SetReal(ok ? 1.0 : 0.0);
}

namespace
{

// This file's rows of the "Shaders.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSteamWorkshopBuiltIns[] = {
    {"steam_ugc_download", F_SteamUgcDownload, 2, 0},
    {"steam_ugc_create_item", F_SteamUgcCreateItem, 2, 0},
    {"steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2, 0},
    {"steam_ugc_set_item_title", F_SteamUgcSetItemTitle, 2, 0},
    {"steam_ugc_set_item_description", F_SteamUgcSetItemDescription, 2, 0},
    {"steam_ugc_set_item_visibility", F_SteamUgcSetItemVisibility, 2, 0},
    {"steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2, 0},
    {"steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2, 0},
    {"steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2, 0},
    {"steam_ugc_submit_item_update", F_SteamUgcSubmitItemUpdate, 2, 0},
    {"steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2, 0},
    {"steam_ugc_subscribe_item", F_SteamUgcSubscribeItem, 1, 0},
    {"steam_ugc_unsubscribe_item", F_SteamUgcUnsubscribeItem, 1, 0},
    {"steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0, 0},
    {"steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1, 0},
    {"steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2, 0},
    {"steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2, 0},
};

} // namespace

void InitFunctions_SteamWorkshop()
{
    Function_AddTable(kSteamWorkshopBuiltIns);
}
