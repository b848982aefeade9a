// The local store client: the store client library that the runner loads
// when no real client is configured. It answers every call of the client's
// interface with the player logged on as the user of this machine, keeps
// achievements, statistics and leaderboards in one file of the game's save
// area (with a page of each leaderboard beside it, for the game to show the
// player), and answers cloud files, workshop items and the overlay as a
// client that has none of them. Results are delivered, like the real client's, only
// inside SteamAPI_RunCallbacks.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/StoreClientAbi.h"
#include "platform/storeclient/LocalStoreFile.h"
#include "platform/storeclient/LocalStorePage.h"

namespace
{

constexpr const char* kLocalStoreFileName = "localstore.dat";
constexpr int32_t kLocalResultOk = 1;
constexpr int32_t kLocalResultFail = 2;
constexpr uint32_t kLocalAppId = 0; // no store application: results carry this game id
// Script texts are unbounded; what the store keeps is not.
constexpr size_t kLocalNameMaximumBytes = 1024;
constexpr size_t kLocalBoardNameMaximumBytes = 128;
constexpr size_t kLocalNamedEntriesMaximum = 4096;
constexpr int kLocalDownloadGlobal = 0;
constexpr int kLocalDownloadAroundUser = 1;
constexpr int kLocalUploadKeepBest = 1;
constexpr int kLocalSortAscending = 1;
constexpr int kLocalSortDescending = 2;

struct LocalDownloadRow
{
    LocalScore score;
    int32_t rank;
};

struct LocalQueued
{
    int callbackId;
    SteamAPICall_t call; // 0: a callback for every object registered for the id
    std::vector<uint8_t> result;
};

// Everything the client holds between its start and its shutdown.
struct LocalClientState
{
    std::string folder; // the save area, told by the runner before the start
    bool started = false;
    bool loaded = false;
    bool writeBlocked = false; // the file there must not be replaced
    bool unsaved = false;
    bool storeFailureReported = false;
    bool pageFailureReported = false;
    LocalStoreData data;
    SteamWarningHook hook = nullptr;
    std::multimap<int, CCallbackBase*> callbacks;
    std::map<SteamAPICall_t, CCallbackBase*> callResults;
    std::vector<LocalQueued> queued;
    SteamAPICall_t nextCall = 1;
    std::map<SteamLeaderboardEntries_t, std::vector<LocalDownloadRow>> downloads;
    SteamLeaderboardEntries_t nextDownload = 1;
    // Downloads below this were handed over by the last run of callbacks
    // and are read no more once the next run begins.
    SteamLeaderboardEntries_t firstDownloadOfThisRun = 1;
};
LocalClientState g_LocalClient;

void LocalWarn(const std::string& text)
{
    if (g_LocalClient.hook != nullptr)
    {
        g_LocalClient.hook(1, text.c_str());
        return;
    }
    std::fputs(text.c_str(), stderr);
}

std::string LocalStorePath()
{
    std::string folder = g_LocalClient.folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + kLocalStoreFileName;
}

uint64_t LocalUserId()
{
    return static_cast<uint64_t>(getuid()) + 1; // 0 is no user
}

const std::string& LocalUserName()
{
    static const std::string name = []
    {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_name != nullptr && found->pw_name[0] != '\0')
            return std::string(found->pw_name);
        const char* user = std::getenv("USER");
        return std::string(user != nullptr && user[0] != '\0' ? user : "Player");
    }();
    return name;
}

void LocalLoad()
{
    if (g_LocalClient.loaded) return;
    g_LocalClient.loaded = true;
    if (g_LocalClient.folder.empty())
    {
        g_LocalClient.writeBlocked = true; // no save area: nothing is read or written anywhere else
        return;
    }
    const std::string path = LocalStorePath();
    std::string problem;
    std::string keptAs;
    switch (LocalStore_Load(path, &g_LocalClient.data, &problem, &keptAs))
    {
    case LocalStoreLoad::Loaded:
    case LocalStoreLoad::Missing:
        return;
    case LocalStoreLoad::Damaged:
        if (!keptAs.empty())
        {
            LocalWarn("Local store file " + path + " is damaged (" + problem + "): kept as " + keptAs +
                      ", starting empty\n");
            return;
        }
        break;
    case LocalStoreLoad::Unreadable:
        break;
    }
    // A file that could be neither read nor moved aside is left for the
    // player to rescue; nothing is written over it in this run.
    g_LocalClient.writeBlocked = true;
    LocalWarn("Local store file " + path + " cannot be used (" + problem +
              "): starting empty, and nothing is saved over it\n");
}

LocalStoreData& LocalData()
{
    LocalLoad();
    return g_LocalClient.data;
}

bool LocalSave()
{
    LocalLoad();
    std::string problem = "the file there could not be read";
    const bool saved =
        !g_LocalClient.writeBlocked && LocalStore_Save(LocalStorePath(), g_LocalClient.data, &problem);
    g_LocalClient.unsaved = !saved;
    if (!saved && !g_LocalClient.storeFailureReported)
        LocalWarn("Local store file " + LocalStorePath() + " not saved: " + problem + "\n");
    g_LocalClient.storeFailureReported = !saved;
    return saved;
}

template <class Result> void LocalQueue(int callbackId, SteamAPICall_t call, const Result& result)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&result);
    g_LocalClient.queued.push_back({callbackId, call, std::vector<uint8_t>(bytes, bytes + sizeof result)});
}

template <class Result> SteamAPICall_t LocalAnswer(int callbackId, const Result& result)
{
    const SteamAPICall_t call = g_LocalClient.nextCall++;
    LocalQueue(callbackId, call, result);
    return call;
}

bool LocalNameFits(const char* name, size_t maximum)
{
    return name != nullptr && name[0] != '\0' && std::strlen(name) <= maximum;
}

// A change to a named entry: refused for a name too long, or for a new name
// once the store holds as many as it keeps.
template <class Map> bool LocalMayName(const Map& map, const char* name)
{
    if (!LocalNameFits(name, kLocalNameMaximumBytes)) return false;
    return map.size() < kLocalNamedEntriesMaximum || map.count(name) != 0;
}

void LocalChanged()
{
    g_LocalClient.unsaved = true;
}

LocalBoard* LocalBoardOf(SteamLeaderboard_t handle)
{
    std::vector<LocalBoard>& boards = LocalData().boards;
    return handle >= 1 && handle <= boards.size() ? &boards[handle - 1] : nullptr;
}

// Writes the board's page into the save area as the board stands; a page
// that cannot be written is reported once, and the store goes on.
void LocalWritePage(const LocalBoard& board)
{
    if (g_LocalClient.folder.empty()) return;
    std::string problem;
    const bool written = LocalStore_WritePage(g_LocalClient.folder, board, &problem);
    if (!written && !g_LocalClient.pageFailureReported)
        LocalWarn("Leaderboard page not written: " + problem + "\n");
    g_LocalClient.pageFailureReported = !written;
}

SteamLeaderboard_t LocalFindKeptBoard(const char* name, int sortMethod, int displayType)
{
    if (!LocalNameFits(name, kLocalBoardNameMaximumBytes)) return 0;
    std::vector<LocalBoard>& boards = LocalData().boards;
    for (size_t i = 0; i < boards.size(); ++i)
        if (boards[i].name == name) return i + 1;
    if (boards.size() >= kLocalNamedEntriesMaximum) return 0;
    LocalBoard board;
    board.name = name;
    board.sortMethod = std::clamp(sortMethod, 0, kLocalSortDescending);
    board.displayType = std::clamp(displayType, 0, 3);
    boards.push_back(std::move(board));
    return boards.size(); // kept on disk with the next change: an empty board holds nothing to lose
}

// The board's handle; a board not kept yet is made, since on this machine no
// service holds boards for the game beforehand. 0 when none can be made. The
// board's page is written afresh, so that it stands before the game opens it.
SteamLeaderboard_t LocalFindBoard(const char* name, int sortMethod, int displayType)
{
    const SteamLeaderboard_t board = LocalFindKeptBoard(name, sortMethod, displayType);
    if (board != 0) LocalWritePage(LocalData().boards[board - 1]);
    return board;
}

bool LocalBetter(const LocalBoard& board, int32_t score, int32_t than)
{
    if (board.sortMethod == kLocalSortAscending) return score < than;
    if (board.sortMethod == kLocalSortDescending) return score > than;
    return score != than;
}

void LocalSortScores(LocalBoard& board)
{
    if (board.sortMethod != kLocalSortAscending && board.sortMethod != kLocalSortDescending) return;
    std::stable_sort(board.scores.begin(), board.scores.end(),
                     [&board](const LocalScore& a, const LocalScore& b)
                     { return LocalBetter(board, a.score, b.score); });
}

int32_t LocalRankOf(const LocalBoard& board, uint64_t user)
{
    for (size_t i = 0; i < board.scores.size(); ++i)
        if (board.scores[i].user == user) return static_cast<int32_t>(i + 1);
    return 0;
}

// Stores the score; answers whether the board changed.
bool LocalPostScore(LocalBoard& board, int method, int32_t score, std::vector<int32_t> details)
{
    const uint64_t user = LocalUserId();
    auto held = std::find_if(board.scores.begin(), board.scores.end(),
                             [user](const LocalScore& entry) { return entry.user == user; });
    if (held != board.scores.end() && method == kLocalUploadKeepBest &&
        !LocalBetter(board, score, held->score))
        return false;
    if (held == board.scores.end()) held = board.scores.insert(board.scores.end(), LocalScore{});
    *held = LocalScore{user, LocalUserName(), score, std::move(details)};
    LocalSortScores(board);
    return true;
}

// The rows of a download: ranks `start` to `end`, counted from the top or
// around the user's own rank; friends are every row, as this machine's only
// friend is the user.
std::vector<LocalDownloadRow> LocalRowsOf(const LocalBoard& board, int kind, int start, int end)
{
    int64_t first = 1;
    int64_t last = static_cast<int64_t>(board.scores.size());
    if (kind == kLocalDownloadGlobal)
    {
        first = std::max<int64_t>(start, 1);
        last = std::min<int64_t>(end, last);
    }
    else if (kind == kLocalDownloadAroundUser)
    {
        const int32_t own = LocalRankOf(board, LocalUserId());
        if (own == 0) return {};
        first = std::max<int64_t>(int64_t(own) + start, 1);
        last = std::min<int64_t>(int64_t(own) + end, last);
    }
    std::vector<LocalDownloadRow> rows;
    for (int64_t rank = first; rank <= last; ++rank)
        rows.push_back({board.scores[rank - 1], static_cast<int32_t>(rank)});
    return rows;
}

SteamLeaderboardEntries_t LocalKeepDownload(std::vector<LocalDownloadRow> rows)
{
    const SteamLeaderboardEntries_t handle = g_LocalClient.nextDownload++;
    g_LocalClient.downloads[handle] = std::move(rows);
    return handle;
}

class LocalUser final : public ISteamUser
{
  public:
    bool BLoggedOn() override { return true; }
    CSteamIdValue GetSteamID() override { return LocalUserId(); }
};

class LocalFriends final : public ISteamFriends
{
  public:
    const char* GetPersonaName() override { return LocalUserName().c_str(); }
    const char* GetFriendPersonaName(CSteamIdValue user) override
    {
        if (user == LocalUserId()) return LocalUserName().c_str();
        for (const LocalBoard& board : LocalData().boards)
            for (const LocalScore& score : board.scores)
                if (score.user == user) return score.userName.c_str();
        return "";
    }
    bool RequestUserInformation(CSteamIdValue, bool) override { return false; } // every name is at hand
    // No overlay on this machine.
    void ActivateGameOverlay(const char*) override {}
    void ActivateGameOverlayToUser(const char*, CSteamIdValue) override {}
    void ActivateGameOverlayToWebPage(const char*) override {}
    void ActivateGameOverlayToStore(uint32_t, int) override {}
};

class LocalUtils final : public ISteamUtils
{
  public:
    uint32_t GetAppID() override { return kLocalAppId; }
    bool IsOverlayEnabled() override { return false; }
};

class LocalUserStats final : public ISteamUserStats
{
  public:
    bool RequestCurrentStats() override
    {
        LocalLoad();
        LocalQueue(1101, 0, UserStatsReceived_t{kLocalAppId, kLocalResultOk, LocalUserId()});
        return true;
    }
    bool GetStat(const char* name, int32_t* value) override
    {
        if (name == nullptr || value == nullptr) return false;
        const auto found = LocalData().intStats.find(name);
        if (found == LocalData().intStats.end()) return false;
        *value = found->second;
        return true;
    }
    bool GetStat(const char* name, float* value) override
    {
        if (name == nullptr || value == nullptr) return false;
        const LocalStoreData& data = LocalData();
        if (const auto found = data.floatStats.find(name); found != data.floatStats.end())
        {
            *value = found->second;
            return true;
        }
        const auto rate = data.rates.find(name);
        if (rate == data.rates.end()) return false;
        *value =
            rate->second.seconds > 0 ? static_cast<float>(rate->second.count / rate->second.seconds) : 0.0f;
        return true;
    }
    bool SetStat(const char* name, int32_t value) override
    {
        if (!LocalMayName(LocalData().intStats, name)) return false;
        LocalData().intStats[name] = value;
        LocalChanged();
        return true;
    }
    bool SetStat(const char* name, float value) override
    {
        if (!std::isfinite(value) || !LocalMayName(LocalData().floatStats, name)) return false;
        LocalData().floatStats[name] = value;
        LocalChanged();
        return true;
    }
    bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) override
    {
        if (!std::isfinite(countThisSession) || !std::isfinite(sessionLength) || sessionLength <= 0 ||
            !LocalMayName(LocalData().rates, name))
            return false;
        LocalRate& rate = LocalData().rates[name];
        rate.count += countThisSession;
        rate.seconds += sessionLength;
        LocalChanged();
        return true;
    }
    bool GetAchievement(const char* name, bool* achieved) override
    {
        if (name == nullptr || achieved == nullptr) return false;
        *achieved = LocalData().achievements.count(name) != 0;
        return true;
    }
    bool SetAchievement(const char* name) override
    {
        if (!LocalMayName(LocalData().achievements, name)) return false;
        if (LocalData().achievements.insert(name).second) LocalChanged();
        return true;
    }
    bool ClearAchievement(const char* name) override
    {
        if (name == nullptr) return false;
        if (LocalData().achievements.erase(name) != 0) LocalChanged();
        return true;
    }
    bool StoreStats() override
    {
        const bool saved = LocalSave();
        LocalQueue(1102, 0, UserStatsStored_t{kLocalAppId, saved ? kLocalResultOk : kLocalResultFail});
        return saved;
    }
    bool ResetAllStats(bool achievementsToo) override
    {
        LocalStoreData& data = LocalData();
        data.intStats.clear();
        data.floatStats.clear();
        data.rates.clear();
        if (achievementsToo) data.achievements.clear();
        LocalChanged();
        return true;
    }
    SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType) override
    {
        return AnswerFind(LocalFindBoard(name, sortMethod, displayType));
    }
    SteamAPICall_t FindLeaderboard(const char* name) override
    {
        return AnswerFind(LocalFindBoard(name, kLocalSortDescending, 1));
    }
    const char* GetLeaderboardName(SteamLeaderboard_t board) override
    {
        const LocalBoard* kept = LocalBoardOf(board);
        return kept != nullptr ? kept->name.c_str() : "";
    }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int kind, int start, int end) override
    {
        const LocalBoard* kept = LocalBoardOf(board);
        std::vector<LocalDownloadRow> rows;
        if (kept != nullptr) rows = LocalRowsOf(*kept, kind, start, end);
        const auto count = static_cast<int32_t>(rows.size());
        return LocalAnswer(1105,
                           LeaderboardScoresDownloaded_t{board, LocalKeepDownload(std::move(rows)), count});
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index,
                                       LeaderboardEntry_t* entry, int32_t* details, int maxDetails) override
    {
        const auto found = g_LocalClient.downloads.find(entries);
        if (found == g_LocalClient.downloads.end() || entry == nullptr || index < 0 ||
            static_cast<size_t>(index) >= found->second.size())
            return false;
        const LocalDownloadRow& row = found->second[index];
        const int count =
            details == nullptr ? 0 : std::clamp(int(row.score.details.size()), 0, std::max(maxDetails, 0));
        std::copy_n(row.score.details.begin(), count, details);
        *entry = LeaderboardEntry_t{row.score.user, row.rank, row.score.score, count, 0};
        return true;
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int method, int32_t score,
                                          const int32_t* details, int detailCount) override
    {
        LocalBoard* kept = LocalBoardOf(board);
        if (kept == nullptr) return LocalAnswer(1106, LeaderboardScoreUploaded_t{0, board, score, 0, 0, 0});
        const int count = details == nullptr ? 0 : std::clamp(detailCount, 0, int(kLocalScoreDetailWords));
        const int32_t previousRank = LocalRankOf(*kept, LocalUserId());
        const bool changed =
            LocalPostScore(*kept, method, score, std::vector<int32_t>(details, details + count));
        if (changed)
        {
            LocalChanged();
            LocalWritePage(*kept);
        }
        // A score that could not be kept on disk is no success.
        const bool success = !g_LocalClient.unsaved || LocalSave();
        const int32_t rank = LocalRankOf(*kept, LocalUserId());
        return LocalAnswer(1106, LeaderboardScoreUploaded_t{uint8_t(success ? 1 : 0), board, score,
                                                            uint8_t(changed ? 1 : 0), rank, previousRank});
    }

  private:
    static SteamAPICall_t AnswerFind(SteamLeaderboard_t board)
    {
        return LocalAnswer(1104, LeaderboardFindResult_t{board, uint8_t(board != 0 ? 1 : 0)});
    }
};

class LocalApps final : public ISteamApps
{
  public:
    const char* GetCurrentGameLanguage() override { return "english"; }
    const char* GetAvailableGameLanguages() override { return "english"; }
};

// No cloud: every file operation is refused and no call is made.
class LocalRemoteStorage final : public ISteamRemoteStorage
{
  public:
    bool FileWrite(const char*, const void*, int32_t) override { return false; }
    int32_t FileRead(const char*, void*, int32_t) override { return 0; }
    bool FileForget(const char*) override { return false; }
    bool FileDelete(const char*) override { return false; }
    bool SetSyncPlatforms(const char*, uint32_t) override { return false; }
    bool FileExists(const char*) override { return false; }
    bool FilePersisted(const char*) override { return false; }
    int32_t GetFileSize(const char*) override { return 0; }
    bool GetQuota(int32_t* total, int32_t* available) override
    {
        if (total != nullptr) *total = 0;
        if (available != nullptr) *available = 0;
        return false;
    }
    bool IsCloudEnabledForAccount() override { return false; }
    bool IsCloudEnabledForApp() override { return false; }
    SteamAPICall_t FileShare(const char*) override { return 0; }
    SteamAPICall_t PublishWorkshopFile(const char*, const char*, uint32_t, const char*, const char*, int,
                                       const SteamParamStringArray_t*, int) override
    {
        return 0;
    }
    SteamAPICall_t UGCDownloadToLocation(uint64_t, const char*, uint32_t) override { return 0; }
};

// No workshop: nothing subscribed, no request made.
class LocalUgc final : public ISteamUGC
{
  public:
    SteamAPICall_t CreateItem(uint32_t, int) override { return 0; }
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t, const char*) override { return 0; }
    SteamAPICall_t SubscribeItem(PublishedFileId_t) override { return 0; }
    SteamAPICall_t UnsubscribeItem(PublishedFileId_t) override { return 0; }
    uint32_t GetNumSubscribedItems() override { return 0; }
    uint32_t GetSubscribedItems(PublishedFileId_t*, uint32_t) override { return 0; }
    uint32_t GetItemState(PublishedFileId_t) override { return 0; }
    bool GetItemInstallInfo(PublishedFileId_t, uint64_t*, char*, uint32_t, uint32_t*) override
    {
        return false;
    }
    UGCUpdateHandle_t StartItemUpdate(uint32_t, PublishedFileId_t) override { return 0; }
    bool SetItemTitle(UGCUpdateHandle_t, const char*) override { return false; }
    bool SetItemDescription(UGCUpdateHandle_t, const char*) override { return false; }
    bool SetItemVisibility(UGCUpdateHandle_t, int) override { return false; }
    bool SetItemTags(UGCUpdateHandle_t, const SteamParamStringArray_t*) override { return false; }
    int GetItemUpdateProgress(UGCUpdateHandle_t, uint64_t* processed, uint64_t* total) override
    {
        if (processed != nullptr) *processed = 0;
        if (total != nullptr) *total = 0;
        return 0;
    }
    bool GetItemDownloadInfo(PublishedFileId_t, uint64_t*, uint64_t*) override { return false; }
    bool SetItemContent(UGCUpdateHandle_t, const char*) override { return false; }
    bool SetItemPreview(UGCUpdateHandle_t, const char*) override { return false; }
    UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t, int, int, int, uint32_t, uint32_t, uint32_t) override
    {
        return 0;
    }
    UGCQueryHandle_t CreateQueryAllUGCRequest(int, int, uint32_t, uint32_t, uint32_t) override { return 0; }
    bool SetCloudFileNameFilter(UGCQueryHandle_t, const char*) override { return false; }
    bool SetMatchAnyTag(UGCQueryHandle_t, bool) override { return false; }
    bool SetSearchText(UGCQueryHandle_t, const char*) override { return false; }
    bool SetRankedByTrendDays(UGCQueryHandle_t, uint32_t) override { return false; }
    bool AddRequiredTag(UGCQueryHandle_t, const char*) override { return false; }
    bool AddExcludedTag(UGCQueryHandle_t, const char*) override { return false; }
    bool SetReturnLongDescription(UGCQueryHandle_t, bool) override { return false; }
    bool SetReturnTotalOnly(UGCQueryHandle_t, bool) override { return false; }
    bool SetAllowCachedResponse(UGCQueryHandle_t, uint32_t) override { return false; }
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t) override { return 0; }
    bool GetQueryUGCResult(UGCQueryHandle_t, uint32_t, SteamUGCDetails_t*) override { return false; }
    bool ReleaseQueryUGCRequest(UGCQueryHandle_t) override { return false; }
    SteamAPICall_t RequestUGCDetails(PublishedFileId_t, uint32_t) override { return 0; }
};

// No screenshots are taken for the game.
class LocalScreenshots final : public ISteamScreenshots
{
  public:
    ScreenshotHandle AddScreenshotToLibrary(const char*, const char*, int, int) override { return 0; }
    void HookScreenshots(bool) override {}
};

LocalUser g_LocalUser;
LocalFriends g_LocalFriends;
LocalUtils g_LocalUtils;
LocalUserStats g_LocalUserStats;
LocalApps g_LocalApps;
LocalRemoteStorage g_LocalRemoteStorage;
LocalUgc g_LocalUgc;
LocalScreenshots g_LocalScreenshots;
// Interfaces the runner fetches but never calls: any object will do, as
// long as the answer is not null, which would end the runner's fetch.
char g_LocalUnusedInterface;

class LocalClient final : public ISteamClient
{
  public:
    void* GetInterface(HSteamUser, HSteamPipe, const char* version) override
    {
        struct Offered
        {
            const char* version;
            void* object;
        };
        static const Offered offered[] = {
            {"SteamUser018", static_cast<ISteamUser*>(&g_LocalUser)},
            {"SteamFriends015", static_cast<ISteamFriends*>(&g_LocalFriends)},
            {"SteamUtils007", static_cast<ISteamUtils*>(&g_LocalUtils)},
            {"SteamMatchMaking009", &g_LocalUnusedInterface},
            {"SteamMatchMakingServers002", &g_LocalUnusedInterface},
            {"STEAMUSERSTATS_INTERFACE_VERSION011", static_cast<ISteamUserStats*>(&g_LocalUserStats)},
            {"STEAMAPPS_INTERFACE_VERSION007", static_cast<ISteamApps*>(&g_LocalApps)},
            {"SteamNetworking005", &g_LocalUnusedInterface},
            {"STEAMREMOTESTORAGE_INTERFACE_VERSION013",
             static_cast<ISteamRemoteStorage*>(&g_LocalRemoteStorage)},
            {"STEAMSCREENSHOTS_INTERFACE_VERSION002", static_cast<ISteamScreenshots*>(&g_LocalScreenshots)},
            {"STEAMHTTP_INTERFACE_VERSION002", &g_LocalUnusedInterface},
            {"STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", &g_LocalUnusedInterface},
            {"SteamController003", &g_LocalUnusedInterface},
            {"STEAMUGC_INTERFACE_VERSION007", static_cast<ISteamUGC*>(&g_LocalUgc)},
            {"STEAMAPPLIST_INTERFACE_VERSION001", &g_LocalUnusedInterface},
            {"STEAMMUSIC_INTERFACE_VERSION001", &g_LocalUnusedInterface},
            {"STEAMMUSICREMOTE_INTERFACE_VERSION001", &g_LocalUnusedInterface},
            {"STEAMHTMLSURFACE_INTERFACE_VERSION_003", &g_LocalUnusedInterface},
            {"STEAMINVENTORY_INTERFACE_V001", &g_LocalUnusedInterface},
            {"STEAMVIDEO_INTERFACE_V001", &g_LocalUnusedInterface},
        };
        if (version == nullptr) return nullptr;
        for (const Offered& entry : offered)
            if (std::strcmp(entry.version, version) == 0) return entry.object;
        return nullptr;
    }
    void SetWarningMessageHook(SteamWarningHook hook) override { g_LocalClient.hook = hook; }
};
LocalClient g_LocalClientObject;

void LocalDeliver(const LocalQueued& item)
{
    void* result = const_cast<uint8_t*>(item.result.data());
    if (item.call != 0)
    {
        const auto waiting = g_LocalClient.callResults.find(item.call);
        if (waiting == g_LocalClient.callResults.end()) return; // nobody waits for it any more
        CCallbackBase* object = waiting->second;
        g_LocalClient.callResults.erase(waiting);
        object->m_nCallbackFlags &= ~kCallbackFlagRegistered;
        object->Run(result, false, item.call);
        return;
    }
    // A routine may unregister others: each is looked up again before it runs.
    std::vector<CCallbackBase*> objects;
    const auto [first, last] = g_LocalClient.callbacks.equal_range(item.callbackId);
    for (auto it = first; it != last; ++it)
        objects.push_back(it->second);
    for (CCallbackBase* object : objects)
    {
        const auto [from, to] = g_LocalClient.callbacks.equal_range(item.callbackId);
        if (std::any_of(from, to, [object](const auto& entry) { return entry.second == object; }))
            object->Run(result);
    }
}

} // namespace

#pragma GCC visibility push(default)
extern "C"
{
    // Told by the runner before the start: the game's save area, where the
    // store's file lives.
    void LocalStore_SetDataFolder(const char* folder)
    {
        g_LocalClient.folder = folder != nullptr ? folder : "";
    }

    bool SteamAPI_InitSafe()
    {
        // Without a save area nothing could be kept: the client does not start.
        if (g_LocalClient.folder.empty()) return false;
        g_LocalClient.started = true;
        return true;
    }
    bool SteamAPI_Init()
    {
        return SteamAPI_InitSafe();
    }
    ISteamClient* SteamClient()
    {
        return &g_LocalClientObject;
    }
    HSteamUser SteamAPI_GetHSteamUser()
    {
        return 1;
    }
    HSteamPipe SteamAPI_GetHSteamPipe()
    {
        return 1;
    }

    // Results queued while the routines run wait for the next call. A
    // download's rows are read by the routine its result runs, so they are
    // kept until the run after that one, however many were asked for.
    void SteamAPI_RunCallbacks()
    {
        std::erase_if(g_LocalClient.downloads,
                      [](const auto& entry) { return entry.first < g_LocalClient.firstDownloadOfThisRun; });
        g_LocalClient.firstDownloadOfThisRun = g_LocalClient.nextDownload;
        std::vector<LocalQueued> ready;
        ready.swap(g_LocalClient.queued);
        for (const LocalQueued& item : ready)
            LocalDeliver(item);
    }

    void SteamAPI_RegisterCallback(CCallbackBase* object, int callbackId)
    {
        if (object == nullptr) return;
        object->m_nCallbackFlags |= kCallbackFlagRegistered;
        g_LocalClient.callbacks.emplace(callbackId, object);
    }
    void SteamAPI_UnregisterCallback(CCallbackBase* object)
    {
        std::erase_if(g_LocalClient.callbacks,
                      [object](const auto& entry) { return entry.second == object; });
        if (object != nullptr) object->m_nCallbackFlags &= ~kCallbackFlagRegistered;
    }
    void SteamAPI_RegisterCallResult(CCallbackBase* object, SteamAPICall_t call)
    {
        if (object == nullptr || call == 0) return;
        object->m_nCallbackFlags |= kCallbackFlagRegistered;
        g_LocalClient.callResults[call] = object;
    }
    void SteamAPI_UnregisterCallResult(CCallbackBase* object, SteamAPICall_t call)
    {
        const auto waiting = g_LocalClient.callResults.find(call);
        if (waiting == g_LocalClient.callResults.end() || waiting->second != object) return;
        g_LocalClient.callResults.erase(waiting);
        object->m_nCallbackFlags &= ~kCallbackFlagRegistered;
    }

    // What a change made since the last store left unsaved is kept now; the
    // client then starts afresh, reading the file again at its next start.
    void SteamAPI_Shutdown()
    {
        if (g_LocalClient.started && g_LocalClient.unsaved) LocalSave();
        const std::string folder = g_LocalClient.folder;
        g_LocalClient = LocalClientState{};
        g_LocalClient.folder = folder;
    }
}
#pragma GCC visibility pop
