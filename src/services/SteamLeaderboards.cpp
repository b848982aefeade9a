/*
 * Lets scripts create boards, upload scores and download entries through the store client's
 * asynchronous calls. A script call checks the client and the logon, cuts the board name to length
 * and looks it up in the table; a found board is sent to at once, while an unknown one starts a
 * find and the request waits in the queue. The find's answer either fills in the handle and
 * flushes the queue or drops what waited for that name. Each call in flight has a heap handler,
 * owned by g_Boards, that receives the result and then frees itself. Steam_Leaderboards_Init must
 * run first, since g_Boards is used without a null check.
 */
#include "services/SteamLeaderboards.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/Buffer.h"
#include "data/BufferTable.h"
#include "data/DsMap.h"
#include "lib/Base64.h"
#include "services/SteamCallbacks.h"

namespace
{

// Longest part of a script's board name that is used; it also bounds the read of the 128-byte name
// field in DownloadedScores.
constexpr size_t kNameLimit = 128;
// Passed as the upload method: the client keeps the user's better score, so a worse one can
// succeed and still report "updated" as 0.
constexpr int kUploadKeepBest = 1;
// 64 detail words of 4 bytes each, so 256 bytes; the truncation message in ScoreData spells out
// the same figure.
constexpr int kMaxUploadBytes = kLeaderboardMaxDetails * 4;
// The values go to DownloadLeaderboardEntries unchanged, so they must keep matching the client's
// own numbering of request types.
enum DownloadKind
{
    DOWNLOAD_GLOBAL = 0,
    DOWNLOAD_AROUND_USER = 1,
    DOWNLOAD_FRIENDS = 2,
};

// One board name known to scripts. An entry appears as soon as a find starts, so its presence
// alone does not mean the board exists.
struct BoardEntry
{
    // Meaningful only once found is true; until then it stays 0.
    SteamLeaderboard_t handle = 0;
    std::string name;
    bool found = false;
    // Set when a create call goes out, so that repeated script calls do not send another while the
    // first is pending.
    bool createRequested = false;
};

// An upload or download parked until its board has a handle. isUpload decides which of the other
// fields count.
struct Request
{
    std::string name;
    bool isUpload = false;
    int kind = DOWNLOAD_GLOBAL;
    int32_t score = 0;
    int32_t start = 0;
    int32_t end = 0;
    // The queue does not own the record. Once the download is sent, its handler holds just the
    // record's id and searches g_AsyncRequests for it.
    HTTP_REQ_CONTEXT* record = nullptr; // downloads
    int32_t uploadId = 0;
    std::vector<int32_t> words; // uploads
};

// The base of the objects that wait for one call's result and free
// themselves once it has come.
class LeaderboardHandler
{
  public:
    // Virtual because the handlers are destroyed through unique_ptrs to this base; the derived
    // members, such as the call result, must be destroyed too.
    virtual ~LeaderboardHandler() = default;
};

// Everything the boards share, kept in one object so that shutdown can drop it in one step.
struct LeaderboardState
{
    std::vector<BoardEntry> table;
    std::deque<Request> queue; // newest first
    // Starts at 1 and grows by one per accepted upload, so a valid id does not collide with the -1
    // that reports failure.
    int32_t nextUploadId = 1;
    std::vector<std::unique_ptr<LeaderboardHandler>> handlers;
};
std::unique_ptr<LeaderboardState> g_Boards;

// Copies at most kNameLimit bytes and stops at an earlier terminator: a 200-byte name becomes its
// first 128 bytes. Lookups compare this cut form, so names must pass through here before
// FindEntry.
std::string BoardName(const char* name)
{
    return std::string(name, strnlen(name, kNameLimit));
}

ISteamUserStats* Stats()
{
    return g_Steam.interfaces.userStats;
}

// Gives an empty text when the client has no name, so callers can pass the answer to %s and
// strncpy.
const char* ClientBoardName(SteamLeaderboard_t board)
{
    const char* name = Stats()->GetLeaderboardName(board);
    return name != nullptr ? name : "";
}

// Creates a handler, gives its ownership to g_Boards and returns a plain pointer for starting the
// call. The object has its own allocation, so its address, which the call result keeps, stays the
// same when the vector grows. The pointer is good until FreeHandler or shutdown.
template <class Handler, class... Args> Handler* NewHandler(Args&&... args)
{
    auto handler = std::make_unique<Handler>(std::forward<Args>(args)...);
    Handler* raw = handler.get();
    g_Boards->handlers.push_back(std::move(handler));
    return raw;
}

// Called last by a handler's routine: nothing of the handler is touched after.
void FreeHandler(const LeaderboardHandler* handler)
{
    auto& handlers = g_Boards->handlers;
    // The handler must still be in the list: erasing the end iterator of a failed search would be
    // undefined behaviour. The erase destroys the object whose routine is running.
    handlers.erase(std::find_if(handlers.begin(), handlers.end(),
                                [handler](const auto& held) { return held.get() == handler; }));
}

// The pointer refers into the table's vector, so adding or removing an entry can invalidate it.
// Look it up again after such a change.
BoardEntry* FindEntry(const std::string& name)
{
    for (BoardEntry& entry : g_Boards->table)
    {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// The last entry takes the removed one's place.
void RemoveEntry(BoardEntry* entry)
{
    auto& table = g_Boards->table;
    *entry = std::move(table.back());
    table.pop_back();
}

// Stores the outcome before marking the record finished. A negative result makes DownloadResultMap
// build the failure event; Fill passes 1 for success.
void FinishDownload(HTTP_REQ_CONTEXT* record, int32_t result)
{
    record->httpStatus = result;
    record->status = ASYNC_STATUS_FINISHED;
}

// Waits for one upload's answer and turns it into a "leaderboard_upload" event, whose "post_id" is
// the number the script got from its upload call.
class UploadHandler : public LeaderboardHandler
{
  public:
    explicit UploadHandler(int32_t uploadId) : uploadId_(uploadId) {}
    void Wait(SteamAPICall_t call) { result_.Set(call, this, &UploadHandler::OnResult); }

  private:
    void OnResult(LeaderboardScoreUploaded_t* result, bool ioFailure)
    {
        const char* name = ClientBoardName(result->m_hSteamLeaderboard);
        const bool success = !ioFailure && result->m_bSuccess != 0;
        // Separate from success: an upload can be accepted while the older, better score stays on
        // the board.
        const bool updated = !ioFailure && result->m_bScoreChanged != 0;
        if (ioFailure)
        {
            g_RunnerLog->Output("IO Error uploading score %d to \"%s\"\n", result->m_nScore, name);
        }
        else if (!success)
        {
            g_RunnerLog->Output("Failed to upload score %d to \"%s\"\n", result->m_nScore, name);
        }
        else
        {
            g_RunnerLog->Output("uploaded score %d to lb %s - score was %s\n", result->m_nScore, name,
                                updated ? "updated" : "not updated");
        }
        // Each of the six groups is a key, a number and a text; nullptr as the text means the
        // number is the value.
        const int32_t map = DsMap_CreateFromPairs(6, "event_type", 0.0, "leaderboard_upload", "lb_name", 0.0,
                                                  name, "success", success ? 1.0 : 0.0, nullptr, "updated",
                                                  updated ? 1.0 : 0.0, nullptr, "post_id", double(uploadId_),
                                                  nullptr, "score", double(result->m_nScore), nullptr);
        Async_PostMapEvent(map, kAsyncSteamEvent);
        FreeHandler(this);
    }

    int32_t uploadId_;
    CCallResult<UploadHandler, LeaderboardScoreUploaded_t, 1106> result_;
};

// Waits for one download's answer, copies it into the asynchronous record and marks that finished;
// DownloadResultMap later makes the event from it.
class DownloadHandler : public LeaderboardHandler
{
  public:
    explicit DownloadHandler(int32_t recordId) : recordId_(recordId) {}
    void Wait(SteamAPICall_t call) { result_.Set(call, this, &DownloadHandler::OnResult); }

  private:
    void OnResult(LeaderboardScoresDownloaded_t* result, bool ioFailure)
    {
        // Fill has several early returns; keeping it apart from this routine means the handler is
        // freed on each of those paths.
        Fill(result, ioFailure);
        FreeHandler(this);
    }
    void Fill(const LeaderboardScoresDownloaded_t* result, bool ioFailure)
    {
        // Walks the list of requests by id instead of keeping a pointer, so a record that has gone
        // in the meantime is reported in the log and not written to.
        HTTP_REQ_CONTEXT* record = g_AsyncRequests;
        while (record != nullptr && record->id != recordId_)
            record = record->next;
        if (record == nullptr)
        {
            g_RunnerLog->Output("ERROR: failed to identify context for leaderboard download result\n");
            return;
        }
        if (ioFailure)
        {
            FinishDownload(record, -1);
            g_RunnerLog->Output("Download leaderboard scores: IO Failure\n");
            return;
        }
        // DownloadScores gave the record a data buffer of exactly this struct's size.
        auto* scores = reinterpret_cast<DownloadedScores*>(record->data);
        // The client's count is limited to the 100 entries the arrays hold; a negative count
        // becomes 0.
        const int32_t count = std::clamp(result->m_cEntryCount, 0, kLeaderboardMaxEntries);
        scores->board = result->m_hSteamLeaderboard;
        // Clearing first and copying one byte less than the field keeps a terminator after a name
        // of any length.
        std::memset(scores->name, 0, sizeof scores->name);
        std::strncpy(scores->name, ClientBoardName(result->m_hSteamLeaderboard), sizeof scores->name - 1);
        scores->count = count;
        g_RunnerLog->Output("got scores for lb:%s %d entries\n", scores->name, count);
        for (int32_t i = 0; i < count; ++i)
        {
            DownloadedScores::Details& details = scores->details[i];
            // The entry is cleared before the call, so its detail count reads 0 if the client
            // leaves it unfilled.
            std::memset(&scores->entries[i], 0, sizeof scores->entries[i]);
            Stats()->GetDownloadedLeaderboardEntry(result->m_hSteamLeaderboardEntries, i, &scores->entries[i],
                                                   details.words, kLeaderboardMaxDetails);
            // The client can name a count, but only 64 words fit; both copies of the count get the
            // clamped value so that they agree.
            details.count = std::clamp(scores->entries[i].m_cDetails, 0, kLeaderboardMaxDetails);
            scores->entries[i].m_cDetails = details.count;
        }
        FinishDownload(record, 1);
    }

    int32_t recordId_;
    CCallResult<DownloadHandler, LeaderboardScoresDownloaded_t, 1105> result_;
};

// Starts the upload and attaches a handler to the call. An empty words vector sends a detail count
// of 0.
void SendUpload(SteamLeaderboard_t board, int32_t uploadId, int32_t score, const std::vector<int32_t>& words)
{
    const SteamAPICall_t call = Stats()->UploadLeaderboardScore(board, kUploadKeepBest, score, words.data(),
                                                                static_cast<int>(words.size()));
    NewHandler<UploadHandler>(uploadId)->Wait(call);
}

void SendDownload(SteamLeaderboard_t board, int32_t recordId, int kind, int32_t start, int32_t end)
{
    const SteamAPICall_t call = Stats()->DownloadLeaderboardEntries(board, kind, start, end);
    NewHandler<DownloadHandler>(recordId)->Wait(call);
}

// Sends one request that had to wait. The caller has already taken it out of the queue and found
// its board.
void SendQueued(const Request& request, SteamLeaderboard_t board)
{
    if (request.isUpload)
    {
        g_RunnerLog->Output("Sending queued LB post: %s, %d \n", ClientBoardName(board), request.score);
        SendUpload(board, request.uploadId, request.score, request.words);
    }
    else
    {
        g_RunnerLog->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", request.name.c_str(),
                            request.record->id, request.kind, request.start, request.end);
        SendDownload(board, request.record->id, request.kind, request.start, request.end);
    }
}

// Sends each queued request whose board is found by now and leaves the rest in place. Requests are
// pushed at the front and walked from there, so of two waiting scores, 10 and then 20, the 20 goes
// out first.
void FlushQueue()
{
    auto& queue = g_Boards->queue;
    for (auto it = queue.begin(); it != queue.end();)
    {
        const BoardEntry* entry = FindEntry(it->name);
        if (entry == nullptr || !entry->found)
        {
            ++it;
            continue;
        }
        // Moved out before the erase, which destroys the queue's element; the request is still
        // needed for sending.
        const Request request = std::move(*it);
        it = queue.erase(it);
        SendQueued(request, entry->handle);
    }
}

// A board the client says does not exist: queued downloads report failure,
// queued uploads vanish.
void DropQueued(const std::string& name)
{
    auto& queue = g_Boards->queue;
    for (auto it = queue.begin(); it != queue.end();)
    {
        if (it->name != name)
        {
            ++it;
            continue;
        }
        // The script already holds this record's id, so the download must finish with a failure.
        // An upload has no record to finish.
        if (!it->isUpload) FinishDownload(it->record, -1);
        it = queue.erase(it);
    }
}

// Finds or creates one board and settles its table entry. It carries the name and settings itself,
// so the same call can be issued again after an IO failure.
class FindHandler : public LeaderboardHandler
{
  public:
    FindHandler(std::string name, bool create, int sort, int display)
        : name_(std::move(name)), create_(create), sort_(sort), display_(display)
    {
    }
    void Issue()
    {
        const SteamAPICall_t call = create_ ? Stats()->FindOrCreateLeaderboard(name_.c_str(), sort_, display_)
                                            : Stats()->FindLeaderboard(name_.c_str());
        result_.Set(call, this, &FindHandler::OnResult);
    }

  private:
    void OnResult(LeaderboardFindResult_t* result, bool ioFailure)
    {
        BoardEntry* entry = FindEntry(name_);
        if (entry == nullptr)
        {
            g_RunnerLog->Output("ERROR: failed to find entry for leaderboard: %s\n", name_.c_str());
        }
        else if (ioFailure)
        {
            g_RunnerLog->Output("IO Error finding leaderboard \"%s\" - retrying\n", name_.c_str());
            // The handler stays alive and waits for the new call, so this path must return before
            // FreeHandler. The entry and the queue are left as they are.
            Issue();
            return;
        }
        else if (result->m_bLeaderboardFound == 0)
        {
            g_RunnerLog->Output("Failed to find leaderboard \"%s\"\n", name_.c_str());
            DropQueued(name_);
            // With the entry gone, the next request for this name starts a fresh find. Shrinking
            // the table invalidates the entry pointer, so nothing uses it after this.
            RemoveEntry(entry);
        }
        else
        {
            g_RunnerLog->Output("found leaderboard: %s\n", name_.c_str());
            entry->handle = result->m_hSteamLeaderboard;
            entry->found = true;
            // The handle and the found flag must be set first, because FlushQueue skips boards
            // that are not marked found.
            FlushQueue();
        }
        FreeHandler(this);
    }

    std::string name_;
    bool create_;
    int sort_;
    int display_;
    CCallResult<FindHandler, LeaderboardFindResult_t, 1104> result_;
};

// The handle of a found board; otherwise none, after starting a find when
// the board is new.
std::optional<SteamLeaderboard_t> HandleByName(const std::string& name)
{
    if (const BoardEntry* entry = FindEntry(name))
    {
        // An entry that is not found yet already has a find under way, so no second one starts;
        // the caller queues its request.
        return entry->found ? std::optional(entry->handle) : std::nullopt;
    }
    // The entry must exist when the answer comes, since the handler looks it up by name and would
    // otherwise only log an error.
    g_Boards->table.push_back(BoardEntry{0, name, false, false});
    NewHandler<FindHandler>(name, false, 0, 0)->Issue();
    return std::nullopt;
}

// Boards live behind the statistics interface: a client that lacks it (or
// an interface asked for before it) has no boards to find or send to.
bool LoggedOn(const char* failure)
{
    // The sending code uses Stats() without a null check, so script calls must pass through here
    // first. This case gives no log line.
    if (Stats() == nullptr) return false;
    ISteamUser* user = g_Steam.interfaces.user;
    if (user != nullptr && user->BLoggedOn()) return true;
    g_RunnerLog->Output("%s", failure);
    return false;
}

// The buffer's bytes up to its position, as whole words with the last one
// padded with zero bytes.
std::vector<int32_t> ScoreData(int32_t bufferIndex)
{
    // steam_upload_score passes -1 here to say that it has no buffer.
    if (bufferIndex < 0) return {};
    IBuffer* buffer = GetIBuffer(bufferIndex);
    if (buffer == nullptr)
    {
        g_RunnerLog->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
        return {};
    }
    int32_t bytes = std::max(buffer->GetPosition(), 0);
    if (bytes > kMaxUploadBytes)
    {
        g_RunnerLog->Output(
            "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
            bytes);
        bytes = kMaxUploadBytes;
    }
    // Rounds up to whole words: 5 bytes give (5 + 3) / 4 = 2 words. With the position at 10 and a
    // buffer of 6 bytes there are 3 words, of which the first 6 bytes are copied and the other 6
    // stay zero.
    std::vector<int32_t> words(static_cast<size_t>((bytes + 3) / 4), 0);
    // A position sought past the buffer's end counts, but only the buffer's
    // own bytes are read; the rest stay zero.
    const int32_t held = std::clamp(buffer->GetSize(), 0, bytes);
    if (held > 0 && buffer->GetData() != nullptr)
        std::memcpy(words.data(), buffer->GetData(), static_cast<size_t>(held));
    return words;
}

// Answers with the upload id, or -1 when not logged on. The id only says that the upload was sent
// or queued; success arrives with the event.
void UploadScore(ScriptValue& result, const char* name, int32_t score, int32_t bufferIndex)
{
    if (!LoggedOn("Upload score failed: must be logged on\n"))
    {
        result.SetReal(-1.0);
        return;
    }
    std::vector<int32_t> words = ScoreData(bufferIndex);
    const std::string board = BoardName(name);
    // Taken after the logon check, so a refused upload uses up no number.
    const int32_t uploadId = g_Boards->nextUploadId++;
    if (const auto handle = HandleByName(board))
    {
        SendUpload(*handle, uploadId, score, words);
    }
    else
    {
        Request request;
        request.name = board;
        request.isUpload = true;
        request.score = score;
        request.uploadId = uploadId;
        request.words = std::move(words);
        g_Boards->queue.push_front(std::move(request));
    }
    result.SetReal(uploadId);
}

// Escapes a name for use inside a JSON string. Bytes from 0x80 up pass through, which leaves UTF-8
// sequences whole.
void AppendEscapedName(std::string& text, const char* name)
{
    for (const char* c = name; *c != '\0'; ++c)
    {
        // Unsigned on purpose: where char is signed, bytes of 0x80 and above would be negative and
        // fall into the control character branch.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\')
        {
            text += '\\';
            text += *c;
        }
        else if (byte == '\n')
        {
            text += "\\n";
        }
        else if (byte == '\t')
        {
            text += "\\t";
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            text += escaped;
        }
        else
        {
            text += *c;
        }
    }
}

// Writes each word low byte first, whatever the machine's byte order, then encodes the lot:
// 0x04030201 gives the bytes 1, 2, 3, 4.
std::string DetailText(const DownloadedScores::Details& details, int32_t count)
{
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < count; ++i)
    {
        const auto word = static_cast<uint32_t>(details.words[i]);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    // Room for the padded text and its terminator: 4 bytes need 8 characters plus one, and 4 * 4 /
    // 3 + 4 is 9. The resize below cuts off what is unused.
    std::string text(bytes.size() * 4 / 3 + 4, '\0');
    Base64_Encode(bytes.data(), static_cast<int32_t>(bytes.size()), text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

const char* FriendName(CSteamIdValue user)
{
    ISteamFriends* friends = g_Steam.interfaces.friends;
    const char* name = friends != nullptr ? friends->GetFriendPersonaName(user) : nullptr;
    return name != nullptr ? name : "";
}

// Handed to the record when it is created; turns its stored outcome into the map for the event.
// The failure map has the same six keys, but zeros for the name and the entries.
int32_t DownloadResultMap(HTTP_REQ_CONTEXT* record, void*, int32_t* asyncLoad)
{
    const auto* scores = reinterpret_cast<const DownloadedScores*>(record->data);
    if (record->httpStatus < 0)
    {
        *asyncLoad = DsMap_CreateFromPairs(
            6, "event_type", 0.0, "leaderboard_download", "id", double(record->id), nullptr, "status", -1.0,
            nullptr, "lb_name", 0.0, nullptr, "num_entries", 0.0, nullptr, "entries", 0.0, nullptr);
        return kAsyncSteamEvent;
    }
    const std::string entries = LeaderboardEntriesText(*scores, FriendName);
    const std::string name = BoardName(scores->name);
    *asyncLoad =
        DsMap_CreateFromPairs(6, "event_type", 0.0, "leaderboard_download", "id", double(record->id), nullptr,
                              "status", 0.0, nullptr, "lb_name", 0.0, name.c_str(), "num_entries",
                              double(std::clamp(scores->count, 0, kLeaderboardMaxEntries)), nullptr,
                              "entries", 0.0, entries.c_str());
    return kAsyncSteamEvent;
}

void DownloadScores(ScriptValue& result, const char* name, int kind, int32_t start, int32_t end)
{
    if (!LoggedOn("Download scores failed: must be logged on\n"))
    {
        result.SetReal(-1.0);
        return;
    }
    // Created before the board lookup because both paths need it: a sent download uses its id and
    // a queued one keeps the pointer. The id is also the script's answer.
    auto* record =
        new HTTP_REQ_CONTEXT(nullptr, sizeof(DownloadedScores), DownloadResultMap, nullptr, nullptr, false);
    const std::string board = BoardName(name);
    if (const auto handle = HandleByName(board))
    {
        SendDownload(*handle, record->id, kind, start, end);
    }
    else
    {
        Request request;
        request.name = board;
        request.kind = kind;
        request.start = start;
        request.end = end;
        request.record = record;
        g_Boards->queue.push_front(std::move(request));
    }
    result.SetReal(record->id);
}

} // namespace

// Builds the JSON by hand. The name lookup is passed in, so this function needs no client of its
// own, and a null name becomes an empty one.
std::string LeaderboardEntriesText(const DownloadedScores& scores, PersonaNameLookup personaName)
{
    std::string text = "{\n\"entries\": [\n";
    const int32_t count = std::clamp(scores.count, 0, kLeaderboardMaxEntries);
    for (int32_t i = 0; i < count; ++i)
    {
        const LeaderboardEntry_t& entry = scores.entries[i];
        const int32_t details = std::clamp(scores.details[i].count, 0, kLeaderboardMaxDetails);
        text += "{ \"name\":\"";
        const char* name = personaName(entry.m_steamIDUser);
        AppendEscapedName(text, name != nullptr ? name : "");
        char numbers[64];
        // The text opens with the quote that closes the name. With two numbers of at most 11
        // characters it needs 45 bytes, terminator included.
        std::snprintf(numbers, sizeof numbers, "\" , \"score\":%d , \"rank\":%d", entry.m_nScore,
                      entry.m_nGlobalRank);
        text += numbers;
        if (details > 0)
        {
            text += ", \"data\":\"" + DetailText(scores.details[i], details) + "\"";
        }
        // JSON allows no comma after the last element, so the final entry ends without one.
        text += i + 1 < count ? " },\n" : " }\n";
    }
    text += "]}";
    return text;
}

void Steam_Leaderboards_Init()
{
    g_Boards = std::make_unique<LeaderboardState>();
    // Only saves regrowth for the first 64 boards; the table can still grow past that.
    g_Boards->table.reserve(64);
}

void Steam_Leaderboards_Shutdown()
{
    g_Boards.reset();
}

// Answers -1 without a client, 0 when not logged on and otherwise 1. The 1 means the request was
// taken or the board was known already, not that creation succeeded.
void F_SteamCreateLeaderboard(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    const std::string name = BoardName(ZXGS(args, 0));
    const int sort = ZXGI32(args, 1);
    const int display = ZXGI32(args, 2);
    if (!LoggedOn("Create leaderboard failed: must be logged on\n"))
    {
        result.SetReal(0.0);
        return;
    }
    BoardEntry* entry = FindEntry(name);
    if (entry == nullptr)
    {
        g_Boards->table.push_back(BoardEntry{0, name, false, false});
        entry = &g_Boards->table.back();
    }
    // A board known only from a plain find that is still pending gets a create call as well. For a
    // found board the sort and display arguments have no effect.
    if (!entry->found && !entry->createRequested)
    {
        entry->createRequested = true;
        NewHandler<FindHandler>(name, true, sort, display)->Issue();
    }
    result.SetReal(1.0);
}

void F_SteamUploadScore(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    UploadScore(result, ZXGS(args, 0), ZXGI32(args, 1), -1);
}

void F_SteamUploadScoreBuffer(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    UploadScore(result, ZXGS(args, 0), ZXGI32(args, 1), ZXGI32(args, 2));
}

void F_SteamDownloadScores(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    DownloadScores(result, ZXGS(args, 0), DOWNLOAD_GLOBAL, ZXGI32(args, 1), ZXGI32(args, 2));
}

// Here the range is relative to the user's own rank: -4 and 5 ask for the four entries before the
// user and the five after.
void F_SteamDownloadScoresAroundUser(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    DownloadScores(result, ZXGS(args, 0), DOWNLOAD_AROUND_USER, ZXGI32(args, 1), ZXGI32(args, 2));
}

void F_SteamDownloadFriendsScores(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!Steam_IsInitialised())
    {
        result.SetReal(-1.0);
        return;
    }
    // The client ignores the range for friends, so zeros are passed.
    DownloadScores(result, ZXGS(args, 0), DOWNLOAD_FRIENDS, 0, 0);
}

namespace
{

// This file's rows of the "Shaders.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSteamLeaderboardsBuiltIns[] = {
    {"steam_create_leaderboard", F_SteamCreateLeaderboard, 3, 0},
    {"steam_upload_score", F_SteamUploadScore, 2, 0},
    {"steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3, 0},
    {"steam_download_scores", F_SteamDownloadScores, 3, 0},
    {"steam_download_friends_scores", F_SteamDownloadFriendsScores, 1, 0},
    {"steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3, 0},
};

} // namespace

void InitFunctions_SteamLeaderboards()
{
    Function_AddTable(kSteamLeaderboardsBuiltIns);
}
