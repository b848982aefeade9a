// HTTP requests: asynchronous request records whose exchanges all run at
// once on one worker thread, so that a server that stalls holds only its
// own request, never the others. Past kHttpMaxTransfers further requests
// wait in the list with their waiting status and start, oldest first, as
// running ones end. The worker writes only a request's own record; the main
// thread takes the record over once its exchange has ended, builds its
// response-header map and marks it finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/AsyncEvents.h"
#include "platform/HttpTransfer.h"

// Requests whose exchanges run at once; each costs a connection, no thread.
constexpr int kHttpMaxTransfers = 64;
// Every HTTP record starts with a receive buffer of this size.
constexpr int32_t kHttpBufferSize = 131072;
// The largest response body a request keeps, unless a test sets another.
constexpr int32_t kHttpDefaultBodyLimit = 256 * 1024 * 1024;
// A server that does not take the connection within this time, or that
// moves fewer bytes a second than this on average over this many seconds
// (one that answers nothing, or drips a byte at a time), fails the request:
// else it holds one of the eight threads for good, and with all eight held
// no later request would ever start.
constexpr int32_t kHttpDefaultConnectTimeoutMs = 30000;
constexpr int32_t kHttpDefaultLowSpeedBytesPerSecond = 256;
constexpr int32_t kHttpDefaultLowSpeedSeconds = 30;
// However fast a server drips, a request ends after this long: one just
// above the speed limit would otherwise never end.
constexpr int32_t kHttpDefaultTotalTimeoutMs = 300000;
extern const char* const kHttpUserAgent; // "Quenbrook HTTP"

// The three workers, by the waiting status their requests take.
enum class HttpWorker
{
    Post,
    Get,
    General,
};

// A plain GET or POST request.
class HTTP_REQ_CONTEXT_WIN32 : public HTTP_REQ_CONTEXT
{
  public:
    HTTP_REQ_CONTEXT_WIN32(const char* url, const uint8_t* bodyBytes, size_t bodyLength,
                           AsyncResultCallback result, AsyncCleanupCallback cleanup, void* userData);

    // The request body, kept apart from the receive buffer: the answer may
    // begin to arrive while the body is still being sent.
    std::vector<uint8_t> body;
    std::string errorText;  // "<call>: <text>\n" after a failure
    std::string rawHeaders; // the response's header text as received
    std::atomic<bool> workerEnded{false};
};

// A request with its own method and header lines.
class HTTP_REQ_CONTEXT_FULL : public HTTP_REQ_CONTEXT_WIN32
{
  public:
    HTTP_REQ_CONTEXT_FULL(const char* url, const char* method, const char* headerText,
                          const uint8_t* bodyBytes, size_t bodyLength, AsyncResultCallback result,
                          AsyncCleanupCallback cleanup, void* userData);

    std::string method;
    std::string headerText;
};

// Process-wide HTTP state (main thread, apart from the inbox and the
// settings the worker reads).
struct HttpContext
{
    HttpContext() = default;
    // Abandons the running exchanges and waits for the worker.
    ~HttpContext();
    HttpContext(const HttpContext&) = delete;
    HttpContext& operator=(const HttpContext&) = delete;

    bool sessionOpen = false;
    std::vector<HTTP_REQ_CONTEXT_WIN32*> running; // records whose exchange was handed to the worker
    std::thread worker;                           // made with the first request
    // Guards the inbox and the life of the worker's exchanges, which the
    // main thread wakes when it hands a request over.
    std::mutex inboxMutex;
    std::vector<std::pair<HTTP_REQ_CONTEXT_WIN32*, HttpWorker>> inbox; // not yet started by the worker
    std::unique_ptr<HttpTransfers> transfers;
    std::atomic<bool> abandon{false};
    // A body that would grow past this many bytes is dropped and the
    // request fails: the announced length is only a hint, never trusted.
    std::atomic<int32_t> bodyLimit{kHttpDefaultBodyLimit};
    // The limits on slow servers, read by each worker as it starts.
    std::atomic<int32_t> connectTimeoutMs{kHttpDefaultConnectTimeoutMs};
    std::atomic<int32_t> lowSpeedBytesPerSecond{kHttpDefaultLowSpeedBytesPerSecond};
    std::atomic<int32_t> lowSpeedSeconds{kHttpDefaultLowSpeedSeconds};
    std::atomic<int32_t> totalTimeoutMs{kHttpDefaultTotalTimeoutMs};
};
extern HttpContext g_Http;

// The request starters: each makes its record and starts its worker, or
// leaves it waiting. False, with nothing made, when the session cannot be
// opened. Http_Request takes a body length of -1 for a NUL-terminated text.
bool Http_Get(const char* url, AsyncResultCallback result, AsyncCleanupCallback cleanup, void* userData);
bool Http_Post(const char* url, const char* body, AsyncResultCallback result, AsyncCleanupCallback cleanup,
               void* userData);
bool Http_Request(const char* url, const char* method, const char* headerText, const uint8_t* body,
                  int64_t bodyLength, AsyncResultCallback result, AsyncCleanupCallback cleanup,
                  void* userData);

// Hands the record's exchange to the worker; false when kHttpMaxTransfers
// already run (the caller sets the waiting status). When the system
// refuses the worker thread, the record is removed.
bool Http_StartThread(HTTP_REQ_CONTEXT_WIN32* record, HttpWorker worker);

// Every step, before the asynchronous walk: records of ended exchanges get
// their header map and status 7; waiting requests take the freed places.
void Http_PollThreads();

// Abandons the running exchanges, waits for the worker and forgets them;
// their records stay in the list as they are. The body limit and the
// limits on slow servers go back to their defaults.
void Http_Reset();
