/*
 * Runs HTTP exchanges on one worker thread for records that the main thread creates and finishes.
 * A starter builds a record, and Http_StartThread puts it in the inbox and wakes the worker, which
 * fills it through a RecordReceiver. The workerEnded flag passes the record back; Http_PollThreads
 * then takes it over and gives its place to a waiting request. While the worker lives, inboxMutex
 * guards the inbox and the end of the transfers object, atomics carry the limits and the abandon
 * flag, and the running list is touched by the main thread alone.
 */
#include "net/HttpRequests.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <system_error>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "net/HttpHeaders.h"
#include "platform/HttpTransfer.h"

const char* const kHttpUserAgent = "Quenbrook HTTP";
HttpContext g_Http;

namespace
{

// How long the worker waits for the network before it looks for new requests
// again (a new request wakes it at once).
constexpr int kWorkerWaitMs = 100;

constexpr const char* kFormContentType = "Content-Type: application/x-www-form-urlencoded\r\n";

// The call each failure is reported under.
struct FailureName
{
    HttpFailure failure;
    const char* call;
};
constexpr FailureName kFailureNames[] = {
    {HttpFailure::Url, "InternetCanonicalizeUrl"},
    {HttpFailure::Connect, "InternetConnect"},
    {HttpFailure::Send, "HttpSendRequest"},
    {HttpFailure::Read, "InternetReadFile"},
};

const char* CallOf(HttpFailure failure)
{
    for (const FailureName& entry : kFailureNames)
        if (entry.failure == failure) return entry.call;
    // Reached for a failure without a row in the table, so that the error text still names a call.
    return "HttpSendRequest";
}

struct WorkerKind
{
    HttpWorker worker;
    int32_t waitingStatus;
};
constexpr WorkerKind kWorkerKinds[] = {
    {HttpWorker::Post, ASYNC_STATUS_WAITING_POST},
    {HttpWorker::Get, ASYNC_STATUS_WAITING_GET},
    {HttpWorker::General, ASYNC_STATUS_WAITING_REQUEST},
};

int32_t WaitingStatusOf(HttpWorker worker)
{
    for (const WorkerKind& kind : kWorkerKinds)
        if (kind.worker == worker) return kind.waitingStatus;
    return ASYNC_STATUS_WAITING_REQUEST;
}

// The inverse of WaitingStatusOf. A waiting record remembers its worker only through its status,
// so each worker needs a status of its own in the table. Without a match *worker is left unset.
bool WorkerOf(int32_t status, HttpWorker* worker)
{
    for (const WorkerKind& kind : kWorkerKinds)
    {
        if (kind.waitingStatus == status)
        {
            *worker = kind.worker;
            return true;
        }
    }
    return false;
}

// Fills the record's receive buffer as the body arrives. The buffer grows by
// half its size (or to what the bytes need) and never past the body limit.
// Once the exchange has ended it hands the record to the main thread.
class RecordReceiver : public HttpReceiver
{
  public:
    explicit RecordReceiver(HTTP_REQ_CONTEXT_WIN32& record) : record_(record) {}

    void BodyStarts(int32_t status, int64_t contentLength) override
    {
        record_.httpStatus = status;
        record_.contentLength = contentLength;
        record_.status = ASYNC_STATUS_IN_PROGRESS;
    }

    bool Body(const uint8_t* bytes, size_t length) override
    {
        const int64_t held = record_.bytesRead.load();
        const int64_t needed = held + static_cast<int64_t>(length);
        const int64_t limit = g_Http.bodyLimit.load();
        // A body of exactly the limit still passes. The flag lets Ended tell this refusal from a
        // network failure.
        if (needed > limit)
        {
            overLimit_ = true;
            return false;
        }
        if (needed > record_.bufferSize)
        {
            // With 131072 bytes full and 16384 more arriving, 147456 are needed but half as much
            // again gives 196608, which is taken. The cap cannot cut below what is needed, since
            // needed was checked against the same limit.
            const int64_t grown =
                std::min(limit, std::max<int64_t>(needed, record_.bufferSize + record_.bufferSize / 2));
            MemoryManager::Resize(&record_.data, static_cast<uint32_t>(grown), __FILE__, __LINE__);
            record_.bufferSize = static_cast<int32_t>(grown);
        }
        if (length > 0) std::memcpy(record_.data + held, bytes, length);
        record_.bytesRead = static_cast<int32_t>(needed);
        return true;
    }

    bool Abandoned() override { return g_Http.abandon.load(); }

    // Touches nothing of the record once it has set workerEnded.
    void Ended(HttpOutcome outcome) override
    {
        record_.httpStatus = outcome.status;
        record_.rawHeaders = std::move(outcome.rawHeaders);
        // Tested before outcome.failure, so that the size message wins even if the refused
        // transfer is reported as failed too.
        if (overLimit_)
        {
            // A cut-off body must not pass for the whole one.
            record_.bytesRead = 0;
            record_.errorText = "InternetReadFile: the response body is larger than " +
                                std::to_string(g_Http.bodyLimit.load()) + " bytes\n";
        }
        else if (outcome.failure != HttpFailure::None)
        {
            record_.errorText = std::string(CallOf(outcome.failure)) + ": " + outcome.errorText + "\n";
        }
        ended_ = true;
        // The release store pairs with the acquire load in Http_PollThreads: once the main thread
        // sees true, it also sees the body, the headers and the error text written above. It has
        // to stay the last write, because the record may be finished and removed from then on.
        record_.workerEnded.store(true, std::memory_order_release);
    }

    bool HasEnded() const { return ended_; }

  private:
    HTTP_REQ_CONTEXT_WIN32& record_;
    bool overLimit_ = false;
    bool ended_ = false;
};

HttpExchange ExchangeOf(HTTP_REQ_CONTEXT_WIN32& record, HttpWorker worker)
{
    HttpExchange exchange;
    exchange.url = record.UrlText();
    exchange.userAgent = kHttpUserAgent;
    // Points into the record's own copy of the body, which TakeOver empties only after the
    // exchange has ended.
    exchange.body = record.body.data();
    exchange.bodyLength = record.body.size();
    exchange.connectTimeoutMs = g_Http.connectTimeoutMs.load();
    exchange.lowSpeedBytesPerSecond = g_Http.lowSpeedBytesPerSecond.load();
    exchange.lowSpeedSeconds = g_Http.lowSpeedSeconds.load();
    exchange.totalTimeoutMs = g_Http.totalTimeoutMs.load();
    if (worker == HttpWorker::Get) return exchange;
    if (worker == HttpWorker::Post)
    {
        exchange.method = "POST";
        exchange.headerText = kFormContentType;
        exchange.sendBody = true;
        exchange.acceptAny = true;
        return exchange;
    }
    // The cast holds because Http_Request, the one starter that uses General, always makes a
    // HTTP_REQ_CONTEXT_FULL.
    auto& full = static_cast<HTTP_REQ_CONTEXT_FULL&>(record);
    exchange.method = full.method.c_str();
    exchange.headerText = full.headerText.c_str();
    // An empty PUT still counts as sending a body, an empty GET does not, and a GET with body
    // bytes does. The comparison is case-sensitive, so "get" is treated like any other method.
    exchange.sendBody = !full.body.empty() || (full.method != "GET" && full.method != "HEAD");
    exchange.acceptAny = full.method != "GET";
    return exchange;
}

int32_t OpenedStatus(HTTP_REQ_CONTEXT_WIN32& record, HttpWorker worker)
{
    if (worker != HttpWorker::General) return ASYNC_STATUS_OPENED;
    const std::string& method = static_cast<HTTP_REQ_CONTEXT_FULL&>(record).method;
    if (method == "POST") return ASYNC_STATUS_OPENED_POST;
    if (method == "GET") return ASYNC_STATUS_OPENED;
    return ASYNC_STATUS_RUNNING;
}

std::vector<std::pair<HTTP_REQ_CONTEXT_WIN32*, HttpWorker>> TakeInbox()
{
    std::lock_guard<std::mutex> lock(g_Http.inboxMutex);
    // Takes the whole batch and leaves an empty inbox, so the lock is not held while exchanges are
    // being started.
    return std::exchange(g_Http.inbox, {});
}

// The worker thread: starts what the main thread hands over and moves every
// exchange on, each only as far as its own server lets it. Abandoned, it
// ends what still runs.
void RunWorker()
{
    // A list, because the transfers keep using the receivers they were given: adding or removing
    // others must not move them.
    std::list<RecordReceiver> receivers;
    HttpTransfers& transfers = *g_Http.transfers;
    while (!g_Http.abandon.load())
    {
        for (const auto& [record, worker] : TakeInbox())
        {
            // Set before Add, so that it cannot overwrite the in-progress status that BodyStarts
            // writes later.
            record->status = OpenedStatus(*record, worker);
            transfers.Add(ExchangeOf(*record, worker), receivers.emplace_back(*record));
        }
        transfers.Run(kWorkerWaitMs);
        receivers.remove_if([](const RecordReceiver& receiver) { return receiver.HasEnded(); });
    }
    // The lock keeps JoinAll from calling Wake on the transfers while they are destroyed. The
    // receivers outlive them, since they go only when the function returns.
    std::lock_guard<std::mutex> lock(g_Http.inboxMutex);
    g_Http.transfers.reset();
}

// The worker, made with the first request; false (logged) when the system
// refuses the thread.
bool StartWorker()
{
    if (g_Http.worker.joinable()) return true;
    // Must exist before the thread does, since RunWorker dereferences it at once.
    g_Http.transfers = std::make_unique<HttpTransfers>();
    try
    {
        g_Http.worker = std::thread(RunWorker);
    }
    catch (const std::system_error& error)
    {
        g_RunnerLog->Output("Create Http Thread: %s\n", error.what());
        g_Http.transfers.reset();
        return false;
    }
    return true;
}

bool OpenSession()
{
    if (g_Http.sessionOpen) return true;
    std::string error;
    if (!Platform_HttpStartUp(&error))
    {
        g_RunnerLog->Output("InternetOpen: %s\n", error.c_str());
        return false;
    }
    // Set only on success, so after a failed start-up the next request tries again.
    g_Http.sessionOpen = true;
    return true;
}

void Start(HTTP_REQ_CONTEXT_WIN32* record, HttpWorker worker)
{
    // Only false allows touching the record here: after true the worker may own it, or it may
    // already have been removed.
    if (!Http_StartThread(record, worker)) record->status = WaitingStatusOf(worker);
}

// The oldest waiting request (new records stand at the head of the list).
HTTP_REQ_CONTEXT_WIN32* OldestWaiting(HttpWorker* worker)
{
    HTTP_REQ_CONTEXT_WIN32* oldest = nullptr;
    for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
    {
        auto* request = dynamic_cast<HTTP_REQ_CONTEXT_WIN32*>(record);
        HttpWorker kind;
        if (request != nullptr && request->active && WorkerOf(request->status, &kind))
        {
            // No early exit: each later match is older, so the last one wins, and *worker is
            // replaced along with it.
            oldest = request;
            *worker = kind;
        }
    }
    return oldest;
}

void StartOneWaiting()
{
    HttpWorker worker = HttpWorker::Get;
    HTTP_REQ_CONTEXT_WIN32* record = OldestWaiting(&worker);
    if (record == nullptr) return;
    // Written before the hand-over, because afterwards the worker sets the status itself. If no
    // place is free, Start puts the waiting status back.
    record->status = ASYNC_STATUS_RUNNING;
    Start(record, worker);
}

// The worker has ended: its record is the main thread's from here on.
void TakeOver(HTTP_REQ_CONTEXT_WIN32* record)
{
    if (!record->errorText.empty()) g_RunnerLog->Output("HttpError:%s\n", record->errorText.c_str());
    // Without header text no map is made. errorText stays in the record, since the result
    // callbacks read it to tell a broken-off request.
    if (!record->rawHeaders.empty()) record->TakeResponseHeaders(Http_BuildHeaderMap(record->rawHeaders));
    record->body = {};
    record->status = ASYNC_STATUS_FINISHED;
}

void JoinAll()
{
    if (g_Http.worker.joinable())
    {
        // Raised before the wake, so that the woken worker finds it set and leaves its loop.
        g_Http.abandon = true;
        {
            std::lock_guard<std::mutex> lock(g_Http.inboxMutex);
            // The worker may already have dropped the transfers by itself, hence the null check
            // under the lock.
            if (g_Http.transfers != nullptr) g_Http.transfers->Wake();
        }
        g_Http.worker.join();
        // Lowered again after the join, else a worker started by a later request would quit at
        // once.
        g_Http.abandon = false;
    }
    // Only the pointers are forgotten here; the records themselves are not deleted.
    g_Http.inbox.clear();
    g_Http.running.clear();
}

} // namespace

// Copies the body, so the caller's bytes need not outlive the call. A null pointer gives an empty
// body whatever length is passed.
HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* url, const uint8_t* bodyBytes, size_t bodyLength,
                                               AsyncResultCallback result, AsyncCleanupCallback cleanup,
                                               void* userData)
    : HTTP_REQ_CONTEXT(url, kHttpBufferSize, result, cleanup, userData, false),
      body(bodyBytes, bodyBytes + (bodyBytes != nullptr ? bodyLength : 0))
{
}

HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL(const char* url, const char* methodText, const char* headers,
                                             const uint8_t* bodyBytes, size_t bodyLength,
                                             AsyncResultCallback result, AsyncCleanupCallback cleanup,
                                             void* userData)
    : HTTP_REQ_CONTEXT_WIN32(url, bodyBytes, bodyLength, result, cleanup, userData),
      method(methodText != nullptr ? methodText : ""), headerText(headers != nullptr ? headers : "")
{
}

HttpContext::~HttpContext()
{
    // Destroying a std::thread that is still joinable would terminate the process.
    JoinAll();
}

bool Http_Get(const char* url, AsyncResultCallback result, AsyncCleanupCallback cleanup, void* userData)
{
    // Fails before a record exists, so on false the cleanup has not run and userData is still the
    // caller's to free.
    if (!OpenSession()) return false;
    Start(new HTTP_REQ_CONTEXT_WIN32(url, nullptr, 0, result, cleanup, userData), HttpWorker::Get);
    return true;
}

bool Http_Post(const char* url, const char* body, AsyncResultCallback result, AsyncCleanupCallback cleanup,
               void* userData)
{
    if (!OpenSession()) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(body);
    Start(new HTTP_REQ_CONTEXT_WIN32(url, bytes, body != nullptr ? std::strlen(body) : 0, result, cleanup,
                                     userData),
          HttpWorker::Post);
    return true;
}

bool Http_Request(const char* url, const char* method, const char* headerText, const uint8_t* body,
                  int64_t bodyLength, AsyncResultCallback result, AsyncCleanupCallback cleanup,
                  void* userData)
{
    if (!OpenSession()) return false;
    // For example, "abc" with length -1 is sent as 3 bytes, and a null body as 0.
    if (bodyLength < 0) bodyLength = body != nullptr ? std::strlen(reinterpret_cast<const char*>(body)) : 0;
    Start(new HTTP_REQ_CONTEXT_FULL(url, method, headerText, body, static_cast<size_t>(bodyLength), result,
                                    cleanup, userData),
          HttpWorker::General);
    return true;
}

bool Http_StartThread(HTTP_REQ_CONTEXT_WIN32* record, HttpWorker worker)
{
    // Ended exchanges count too until Http_PollThreads has taken them over, so places become free
    // only there.
    if (g_Http.running.size() >= kHttpMaxTransfers) return false;
    if (!StartWorker())
    {
        // The cleanup releases userData here, and the answer is still true: on false F_HttpGetFile
        // would delete its file name a second time, and Start would write to a removed record.
        if (record->cleanup != nullptr) record->cleanup(record);
        Async_RemoveRequest(record);
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(g_Http.inboxMutex);
        // Queued before the wake, under the same lock, so the woken worker finds the request in
        // its inbox.
        g_Http.inbox.emplace_back(record, worker);
        g_Http.transfers->Wake();
    }
    g_Http.running.push_back(record);
    return true;
}

void Http_PollThreads()
{
    // A record moved into a freed place is examined in the next step.
    for (size_t place = 0; place < g_Http.running.size(); ++place)
    {
        HTTP_REQ_CONTEXT_WIN32*& record = g_Http.running[place];
        if (!record->workerEnded.load(std::memory_order_acquire)) continue;
        TakeOver(record);
        // If the first of A, B, C has ended, the list becomes C, B and the loop goes on with B.
        if (place + 1 != g_Http.running.size()) record = g_Http.running.back();
        g_Http.running.pop_back();
        // One freed place starts at most one waiting request. It is appended to running, which may
        // move the vector's storage, so the reference record must not be used after this call.
        StartOneWaiting();
    }
}

void Http_Reset()
{
    // Joined first, so that no running exchange sees the limits change under it.
    JoinAll();
    g_Http.bodyLimit = kHttpDefaultBodyLimit;
    g_Http.connectTimeoutMs = kHttpDefaultConnectTimeoutMs;
    g_Http.lowSpeedBytesPerSecond = kHttpDefaultLowSpeedBytesPerSecond;
    g_Http.lowSpeedSeconds = kHttpDefaultLowSpeedSeconds;
    g_Http.totalTimeoutMs = kHttpDefaultTotalTimeoutMs;
}
