// The store client's library as the runner sees it: eleven entry points
// exported with C linkage, and interface objects fetched from the client by
// version text. This is the runner's own binary interface; any library that
// exports these names and answers these calls can stand in for the client
// (the tests build one). Interfaces and callback objects are classes whose
// first word is their table of operations, so both sides must be built with
// the same C++ compiler family.
#pragma once

#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using SteamAPICall_t = uint64_t; // 0: no call
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using CSteamIdValue = uint64_t;

using SteamWarningHook = void (*)(int severity, const char* text);

// An object the client calls back: three operations, then a flags byte whose
// bit 0 the client sets while the object is registered, then the callback id.
class CCallbackBase
{
  public:
    // Operations are called by their position in the table, which follows the order of
    // declaration: the three-argument Run is first, the one-argument Run second. Swapping them
    // would make the client call the wrong one, with no complaint at build time.
    virtual void Run(void* result, bool ioFailure, SteamAPICall_t call) = 0;
    virtual void Run(void* result) = 0;
    virtual int GetCallbackSizeBytes() = 0;

    // On a 64-bit build the table pointer fills bytes 0 to 7, this byte is at 8, and the id is at
    // 12 after three bytes of padding. The client writes here, so the place must not move.
    uint8_t m_nCallbackFlags = 0;
    int32_t m_iCallback = 0;

  protected:
    // Not virtual, as a virtual destructor would add entries to the table; protected, so that
    // outside code cannot delete an object through this base.
    ~CCallbackBase() = default;
};
constexpr uint8_t kCallbackFlagRegistered = 1;

// The object comes from the client and is not deleted through this type; none of the interface
// classes here declares a virtual destructor, which would take up table entries. The order of the
// calls is the contract: one put before GetSteamID would push it from position 1 to 2, and the
// library would run something else.
class ISteamUser
{
  public:
    virtual bool BLoggedOn() = 0;
    virtual CSteamIdValue GetSteamID() = 0;
};

class ISteamFriends
{
  public:
    virtual const char* GetPersonaName() = 0;
    virtual const char* GetFriendPersonaName(CSteamIdValue user) = 0;
    virtual bool RequestUserInformation(CSteamIdValue user, bool nameOnly) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamIdValue user) = 0;
    virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
    virtual void ActivateGameOverlayToStore(uint32_t appId, int flag) = 0;
};

class ISteamUtils
{
  public:
    virtual uint32_t GetAppID() = 0;
    virtual bool IsOverlayEnabled() = 0;
};

// Crosses the library border as raw memory. With natural alignment on a 64-bit build the first
// four fields end at byte 20, four bytes of padding follow, m_hUGC starts at 24 and the whole
// takes 32; other packing on either side would misplace it.
struct LeaderboardEntry_t
{
    CSteamIdValue m_steamIDUser;
    int32_t m_nGlobalRank;
    int32_t m_nScore;
    int32_t m_cDetails;
    uint64_t m_hUGC;
};

class ISteamUserStats
{
  public:
    virtual bool RequestCurrentStats() = 0;
    // The pointer's type picks the table entry: the two overloads are separate operations, at
    // positions 1 and 2.
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool GetStat(const char* name, float* value) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    // A double matches neither overload better, so SetStat(name, 1.0) does not compile; the caller
    // has to choose float or int32_t, and with it the operation.
    virtual bool SetStat(const char* name, float value) = 0;
    virtual bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    // The answer is not the board but the number of a pending request, and 0 means there is none.
    // SteamAPI_RegisterCallResult_t takes that number to bring the result to a callback object.
    virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType) = 0;
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(SteamLeaderboard_t board) = 0;
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int kind, int start,
                                                      int end) = 0;
    // The entries handle comes from a LeaderboardScoresDownloaded_t, whose m_cEntryCount bounds
    // the index. The details array must have room for maxDetails numbers.
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index,
                                               LeaderboardEntry_t* entry, int32_t* details,
                                               int maxDetails) = 0;
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int method, int32_t score,
                                                  const int32_t* details, int detailCount) = 0;
};

class ISteamApps
{
  public:
    virtual const char* GetCurrentGameLanguage() = 0;
    virtual const char* GetAvailableGameLanguages() = 0;
};

// Holds a borrowed pointer and a count and frees nothing: whoever fills it keeps the array and its
// texts alive through the call.
struct SteamParamStringArray_t
{
    const char** m_ppStrings;
    int32_t m_nNumStrings;
};

class ISteamRemoteStorage
{
  public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    // Sizes in this interface are signed 32-bit, so 2147483647 bytes is the most a call can
    // express; a size_t needs a range check before it is narrowed.
    virtual int32_t FileRead(const char* name, void* data, int32_t capacity) = 0;
    virtual bool FileForget(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual bool SetSyncPlatforms(const char* name, uint32_t platforms) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool FilePersisted(const char* name) = 0;
    virtual int32_t GetFileSize(const char* name) = 0;
    virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    virtual SteamAPICall_t FileShare(const char* name) = 0;
    virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, uint32_t appId,
                                               const char* title, const char* description, int visibility,
                                               const SteamParamStringArray_t* tags, int fileType) = 0;
    virtual SteamAPICall_t UGCDownloadToLocation(uint64_t content, const char* location,
                                                 uint32_t priority) = 0;
};

using PublishedFileId_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
using UGCQueryHandle_t = uint64_t;

// One workshop item as a query or a details request describes it; every text
// ends with a zero byte within its field.
struct SteamUGCDetails_t
{
    PublishedFileId_t m_nPublishedFileId;
    int32_t m_eResult;
    int32_t m_eFileType;
    uint32_t m_nCreatorAppID;
    uint32_t m_nConsumerAppID;
    char m_rgchTitle[129];
    char m_rgchDescription[8000];
    // The two texts before it end at byte 8153, so seven bytes of padding bring this field to 8160
    // on a 64-bit build. Resizing a text can move the fields after it, and both sides must then be
    // rebuilt.
    CSteamIdValue m_ulSteamIDOwner;
    uint32_t m_rtimeCreated;
    uint32_t m_rtimeUpdated;
    uint32_t m_rtimeAddedToUserList;
    int32_t m_eVisibility;
    uint8_t m_bBanned;
    uint8_t m_bAcceptedForUse;
    uint8_t m_bTagsTruncated;
    char m_rgchTags[1025]; // comma-separated
    uint64_t m_hFile;
    uint64_t m_hPreviewFile;
    char m_pchFileName[260];
    int32_t m_nFileSize;
    int32_t m_nPreviewFileSize;
    char m_rgchURL[256];
    uint32_t m_unVotesUp;
    uint32_t m_unVotesDown;
    float m_flScore;
    uint32_t m_unNumChildren;
};
// The client answers a query one page at a time: never more items than this.
constexpr uint32_t kUgcResultsPerPage = 50;

// Works with two kinds of handle. An update goes from StartItemUpdate through the SetItem calls to
// SubmitItemUpdate. A query goes from one of the CreateQuery calls through its filters to
// SendQueryUGCRequest; its items are then read with GetQueryUGCResult and the handle is given back
// with ReleaseQueryUGCRequest. Item ids, update handles and query handles are all aliases of
// uint64_t, so the compiler will not notice one passed for another.
class ISteamUGC
{
  public:
    virtual SteamAPICall_t CreateItem(uint32_t consumerAppId, int fileType) = 0;
    virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote) = 0;
    virtual SteamAPICall_t SubscribeItem(PublishedFileId_t item) = 0;
    virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) = 0;
    virtual uint32_t GetNumSubscribedItems() = 0;
    // The caller owns the array, and capacity counts items, not bytes. The list can change after
    // GetNumSubscribedItems, so the count answered here is the one to go by.
    virtual uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t capacity) = 0;
    virtual uint32_t GetItemState(PublishedFileId_t item) = 0;
    virtual bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder,
                                    uint32_t folderCapacity, uint32_t* timeStamp) = 0;
    virtual UGCUpdateHandle_t StartItemUpdate(uint32_t consumerAppId, PublishedFileId_t item) = 0;
    virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
    virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
    virtual bool SetItemVisibility(UGCUpdateHandle_t update, int visibility) = 0;
    virtual bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) = 0;
    virtual int GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) = 0;
    virtual bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) = 0;
    virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
    virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;

    virtual UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t accountId, int listType, int matchingType,
                                                       int sortOrder, uint32_t creatorAppId,
                                                       uint32_t consumerAppId, uint32_t page) = 0;
    virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int queryType, int matchingType, uint32_t creatorAppId,
                                                      uint32_t consumerAppId, uint32_t page) = 0;
    virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* fileName) = 0;
    virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool matchAny) = 0;
    virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
    virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
    virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool longDescription) = 0;
    virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool totalOnly) = 0;
    virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maximumAgeSeconds) = 0;
    virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
    // Fills one whole record, 9776 bytes on a 64-bit build, so keeping a full page of 50 takes
    // 488800 bytes; reusing one record in a loop avoids that.
    virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
    virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
    virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t maximumAgeSeconds) = 0;
};
// Separate bits of GetItemState's answer, to be tested with & rather than compared: 24 is 8 + 16,
// an item that needs an update and is downloading.
constexpr uint32_t kItemStateLegacy = 2;
constexpr uint32_t kItemStateNeedsUpdate = 8;
constexpr uint32_t kItemStateDownloading = 16;

using ScreenshotHandle = uint32_t;
class ISteamScreenshots
{
  public:
    virtual ScreenshotHandle AddScreenshotToLibrary(const char* path, const char* thumbnail, int width,
                                                    int height) = 0;
    virtual void HookScreenshots(bool hook) = 0;
};

// GetInterface answers void*, so the compiler cannot check the cast: the version text must name
// the very table the target class declares, or calls land on other operations.
class ISteamClient
{
  public:
    // One getter per interface: answers the interface of that version text,
    // or null when the client has none.
    virtual void* GetInterface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    // The hook is a bare function pointer without a context argument, so a capturing lambda does
    // not fit and any state must be reachable from outside.
    virtual void SetWarningMessageHook(SteamWarningHook hook) = 0;
};

// Result records the runner reads.
struct UserStatsReceived_t
{
    uint64_t m_nGameID;
    int32_t m_eResult;
    CSteamIdValue m_steamIDUser;
};
struct UserStatsStored_t
{
    uint64_t m_nGameID;
    int32_t m_eResult;
};
// On a 64-bit build the name starts at byte 9, right after the flag, and ends at 137; three bytes
// of padding put m_nCurProgress at 140.
struct UserAchievementStored_t
{
    uint64_t m_nGameID;
    bool m_bGroupAchievement;
    char m_rgchAchievementName[128];
    uint32_t m_nCurProgress;
    uint32_t m_nMaxProgress;
};
struct LeaderboardFindResult_t
{
    SteamLeaderboard_t m_hSteamLeaderboard;
    uint8_t m_bLeaderboardFound;
};
struct LeaderboardScoresDownloaded_t
{
    SteamLeaderboard_t m_hSteamLeaderboard;
    SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
    int32_t m_cEntryCount;
};
// Seven bytes of padding follow the first flag on a 64-bit build, putting the board at byte 8. The
// two flags are separate answers: an upload can succeed without changing the kept score.
struct LeaderboardScoreUploaded_t
{
    uint8_t m_bSuccess;
    SteamLeaderboard_t m_hSteamLeaderboard;
    int32_t m_nScore;
    uint8_t m_bScoreChanged;
    int32_t m_nGlobalRankNew;
    int32_t m_nGlobalRankPrevious;
};

struct RemoteStorageFileShareResult_t
{
    int32_t m_eResult;
    uint64_t m_hFile;
    char m_rgchFilename[260];
};
struct RemoteStoragePublishFileResult_t
{
    int32_t m_eResult;
    uint64_t m_nPublishedFileId;
    uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};

// On a 64-bit build m_pchFileName ends at byte 284, and four bytes of padding put m_ulSteamIDOwner
// at 288.
struct RemoteStorageDownloadUGCResult_t
{
    int32_t m_eResult;
    uint64_t m_hFile;
    uint32_t m_nAppID;
    int32_t m_nSizeInBytes;
    char m_pchFileName[260];
    uint64_t m_ulSteamIDOwner;
};
struct CreateItemResult_t
{
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
    uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct SubmitItemUpdateResult_t
{
    int32_t m_eResult;
    uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
// Subscribing and unsubscribing answer the same shape.
struct RemoteStorageSubscribePublishedFileResult_t
{
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};

// An item subscribed or unsubscribed outside the game; both the same shape.
struct RemoteStoragePublishedFileSubscribed_t
{
    PublishedFileId_t m_nPublishedFileId;
    uint32_t m_nAppID;
};
struct SteamUGCQueryCompleted_t
{
    UGCQueryHandle_t m_handle;
    int32_t m_eResult;
    // Items on this page, the bound for GetQueryUGCResult's index, while m_unTotalMatchingResults
    // counts across pages: 120 matches come as 50, 50 and 20.
    uint32_t m_unNumResultsReturned;
    uint32_t m_unTotalMatchingResults;
    uint8_t m_bCachedData;
};
// Carries the item's record by value, so the answer is read without a query handle or an index.
struct SteamUGCRequestUGCDetailsResult_t
{
    SteamUGCDetails_t m_details;
    uint8_t m_bCachedData;
};

// The app id comes first here and the item id second, the reverse of
// RemoteStoragePublishedFileSubscribed_t; reading one record as the other would mix them up.
struct ItemInstalled_t
{
    uint32_t m_unAppID;
    PublishedFileId_t m_nPublishedFileId;
};

struct GameOverlayActivated_t
{
    uint8_t m_bActive;
};
// The arrival is the whole message; the byte carries nothing.
struct ScreenshotRequested_t
{
    uint8_t unused;
};

// The eleven entry points, in the order the runner looks them up.
extern "C"
{
    using SteamAPI_Init_t = bool (*)();
    using SteamAPI_InitSafe_t = bool (*)();
    using SteamClient_t = ISteamClient* (*)();
    using SteamAPI_RunCallbacks_t = void (*)();
    using SteamAPI_Shutdown_t = void (*)();
    using SteamAPI_GetHSteamUser_t = HSteamUser (*)();
    using SteamAPI_GetHSteamPipe_t = HSteamPipe (*)();
    using SteamAPI_RegisterCallback_t = void (*)(CCallbackBase* object, int callbackId);
    using SteamAPI_UnregisterCallback_t = void (*)(CCallbackBase* object);
    using SteamAPI_RegisterCallResult_t = void (*)(CCallbackBase* object, SteamAPICall_t call);
    using SteamAPI_UnregisterCallResult_t = void (*)(CCallbackBase* object, SteamAPICall_t call);

    // Exported by our own local client alone, which keeps its data on this
    // machine: told the game's save area before the start.
    using LocalStore_SetDataFolder_t = void (*)(const char* folder);
}
