/*
 * Runs HTTP exchanges side by side on one libcurl multi handle. Add turns an exchange into a
 * Transfer, points an easy handle's callbacks at it and joins that handle to the multi handle. Run
 * drives them: libcurl calls OnHeader, OnBody and OnProgress, which collect headers, pass the body
 * on and ask whether to stop. Each Transfer leaves through State::End, which gives its receiver
 * the outcome. The library must have been set up by Platform_HttpStartUp before the first
 * exchange.
 */
#include "platform/HttpTransfer.h"

#include <curl/curl.h>

#include <cstring>
#include <list>
#include <memory>

namespace
{

// A redirect loop would hold a worker for good.
constexpr long kMaxRedirects = 30;

struct Failure
{
    CURLcode code;
    HttpFailure failure;
};
// Failures that say where the exchange stopped; any other is a send failure
// before the body began and a read failure after.
constexpr Failure kFailures[] = {
    {CURLE_URL_MALFORMAT, HttpFailure::Url},
    {CURLE_UNSUPPORTED_PROTOCOL, HttpFailure::Url},
    {CURLE_COULDNT_RESOLVE_HOST, HttpFailure::Connect},
    {CURLE_COULDNT_CONNECT, HttpFailure::Connect},
    {CURLE_SSL_CONNECT_ERROR, HttpFailure::Connect},
    {CURLE_PEER_FAILED_VERIFICATION, HttpFailure::Connect},
};

struct HeaderListFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

// One exchange in progress. libcurl keeps raw pointers to this object and to its header list, so
// it must stay at its address until the easy handle is cleaned up. The receiver is borrowed from
// the caller.
struct Transfer
{
    CURL* handle;
    HttpReceiver& receiver;
    HttpOutcome outcome;
    HeaderList headers;
    // Set at the first body bytes; it also decides between a Send and a Read failure.
    bool bodyStarted = false;
};

// Returning anything but the full length would make libcurl fail the transfer.
size_t OnHeader(char* bytes, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // Each response of a redirect chain (and an interim "100 Continue")
    // starts with its status line; only the last one's headers are kept.
    if (length >= 5 && std::memcmp(bytes, "HTTP/", 5) == 0) transfer->outcome.rawHeaders.clear();
    transfer->outcome.rawHeaders.append(bytes, length);
    return length;
}

// Called from OnBody at the first bytes, when the headers are complete and the status and
// announced length can be asked for.
void StartBody(Transfer* transfer)
{
    long status = 0;
    curl_off_t announced = -1;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    transfer->bodyStarted = true;
    transfer->receiver.BodyStarts(static_cast<int32_t>(status), announced >= 0 ? announced : -1);
}

// Returning 0 for a non-empty chunk makes libcurl stop with a write error. By then bodyStarted is
// set, so FailureOf reports a receiver's refusal as Read.
size_t OnBody(char* bytes, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (!transfer->bodyStarted) StartBody(transfer);
    return transfer->receiver.Body(reinterpret_cast<const uint8_t*>(bytes), length) ? length : 0;
}

// A non-zero answer aborts the transfer. Under the multi interface libcurl asks only while Run
// drives it, so an abandoned exchange ends during a Run call, not at once.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->receiver.Abandoned() ? 1 : 0;
}

// A failed append leaves the list as it was.
curl_slist* Append(curl_slist* list, const std::string& line)
{
    curl_slist* grown = curl_slist_append(list, line.c_str());
    return grown != nullptr ? grown : list;
}

// The caller's lines, then the ones that turn the library's own defaults off.
// A body goes out with the content type the caller's lines name, or none:
// the library would label every body a form. A caller's line of that name
// comes first, so it is the one the library sees.
HeaderList BuildHeaders(const HttpExchange& exchange)
{
    curl_slist* list = nullptr;
    const std::string text = exchange.headerText != nullptr ? exchange.headerText : "";
    // For "A: 1\r\nB: 2" the first line ends at 4 and the next starts at 6; no further "\r\n" is
    // found, so the rest up to 10 is the last line, and 12 ends the loop. Empty lines are skipped.
    for (size_t at = 0; at < text.size();)
    {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        if (end > at) list = Append(list, text.substr(at, end - at));
        at = end + 2;
    }
    // A name with a colon and no value tells libcurl to leave out the header it would add itself.
    // With Expect left in, a larger body could wait for an interim "100 Continue" before going
    // out.
    list = Append(list, "Expect:");
    list = Append(list, "Content-Type:");
    if (!exchange.acceptAny) list = Append(list, "Accept:");
    return HeaderList(list);
}

// A plain GET needs no option. For a PUT with a body, the body options turn the request into a
// POST and the custom request then replaces just the verb. A DELETE without a body goes out like a
// GET under its own verb.
void SetMethod(CURL* handle, const HttpExchange& exchange)
{
    const bool post = std::strcmp(exchange.method, "POST") == 0;
    if (std::strcmp(exchange.method, "HEAD") == 0)
    {
        // This also tells libcurl that no body follows; naming HEAD as a custom verb would leave
        // it waiting for the announced bytes.
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        return;
    }
    if (exchange.sendBody)
    {
        // A null body pointer would make libcurl fetch the body through its read callback, so an
        // empty body needs a real address. The length is given explicitly because a body may
        // contain zero bytes. libcurl does not copy it.
        static const char kEmpty[] = "";
        const void* body = exchange.body != nullptr ? static_cast<const void*>(exchange.body) : kEmpty;
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.bodyLength));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body);
    }
    if (!post && (exchange.sendBody || std::strcmp(exchange.method, "GET") != 0))
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, exchange.method);
}

// A time-out before any connection was made is the connect's own.
HttpFailure FailureOf(CURLcode code, const Transfer& transfer)
{
    // The table wins over bodyStarted. After it, a time-out with a connection made gives Send
    // before the body and Read after.
    for (const Failure& entry : kFailures)
        if (entry.code == code) return entry.failure;
    curl_off_t connected = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONNECT_TIME_T, &connected);
    if (code == CURLE_OPERATION_TIMEDOUT && connected == 0) return HttpFailure::Connect;
    return transfer.bodyStarted ? HttpFailure::Read : HttpFailure::Send;
}

// The speed limit works only when both its rate and its time are above 0.
void SetSlowPeerLimits(CURL* handle, const HttpExchange& exchange)
{
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(exchange.connectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(exchange.lowSpeedBytesPerSecond));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(exchange.lowSpeedSeconds));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(exchange.totalTimeoutMs));
}

void Configure(Transfer& transfer, const HttpExchange& exchange)
{
    CURL* handle = transfer.handle;
    curl_easy_setopt(handle, CURLOPT_URL, exchange.url);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    // Keeps libcurl from using signals for its time-outs, which do not mix with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    SetSlowPeerLimits(handle, exchange);
    if (exchange.userAgent != nullptr) curl_easy_setopt(handle, CURLOPT_USERAGENT, exchange.userAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.headers.get());
    SetMethod(handle, exchange);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls the progress function only with this at 0; otherwise Abandoned would not be
    // asked.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_PRIVATE, &transfer);
}

// The exchange's status and, for a failure, where it stopped and why.
HttpOutcome Outcome(Transfer& transfer, CURLcode code)
{
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    transfer.outcome.status = static_cast<int32_t>(status);
    if (code != CURLE_OK)
    {
        transfer.outcome.failure = FailureOf(code, transfer);
        transfer.outcome.errorText = curl_easy_strerror(code);
    }
    return std::move(transfer.outcome);
}

} // namespace

struct HttpTransfers::State
{
    CURLM* multi = curl_multi_init();
    std::list<Transfer> running;

    // Takes a transfer out of the multi handle and tells its receiver how it ended.
    void End(std::list<Transfer>::iterator at, CURLcode code)
    {
        // The order matters. The handle leaves the multi handle before it is cleaned up, and the
        // status is read while it still exists. The receiver and outcome are taken out before
        // erase destroys the Transfer, whose header list must outlive the handle. Ended comes
        // last, when the list no longer holds this exchange.
        curl_multi_remove_handle(multi, at->handle);
        HttpReceiver& receiver = at->receiver;
        HttpOutcome outcome = Outcome(*at, code);
        curl_easy_cleanup(at->handle);
        running.erase(at);
        receiver.Ended(std::move(outcome));
    }
    std::list<Transfer>::iterator Find(CURL* handle)
    {
        for (auto at = running.begin(); at != running.end(); ++at)
            if (at->handle == handle) return at;
        return running.end();
    }
};

HttpTransfers::HttpTransfers() : state_(std::make_unique<State>()) {}

HttpTransfers::~HttpTransfers()
{
    // The abort code is not in kFailures, so each receiver hears Send or Read, depending on
    // whether its body had begun. Receivers must therefore still exist here.
    while (!state_->running.empty())
        state_->End(state_->running.begin(), CURLE_ABORTED_BY_CALLBACK);
    curl_multi_cleanup(state_->multi);
}

void HttpTransfers::Add(const HttpExchange& exchange, HttpReceiver& receiver)
{
    CURL* handle = curl_easy_init();
    if (handle == nullptr || state_->multi == nullptr)
    {
        if (handle != nullptr) curl_easy_cleanup(handle);
        HttpOutcome refused;
        // Nothing was sent, which is what Url tells the receiver.
        refused.failure = HttpFailure::Url;
        refused.errorText = curl_easy_strerror(CURLE_FAILED_INIT);
        receiver.Ended(std::move(refused));
        return;
    }
    // The Transfer goes into the list before Configure hands out its address; list elements do not
    // move when others come or go.
    Transfer& transfer = state_->running.emplace_back(Transfer{handle, receiver, {}, BuildHeaders(exchange)});
    Configure(transfer, exchange);
    const CURLMcode added = curl_multi_add_handle(state_->multi, handle);
    // Nothing has run since the append, so the refused transfer is still the last one. Its
    // receiver hears Ended before Add returns.
    if (added != CURLM_OK) state_->End(std::prev(state_->running.end()), CURLE_FAILED_INIT);
}

void HttpTransfers::Run(int waitMilliseconds)
{
    int stillRunning = 0;
    curl_multi_perform(state_->multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued))
    {
        if (message->msg != CURLMSG_DONE) continue;
        const auto at = state_->Find(message->easy_handle);
        // The result is copied into the argument before End removes the handle, after which the
        // message may no longer be read.
        if (at != state_->running.end()) state_->End(at, message->data.result);
    }
    curl_multi_poll(state_->multi, nullptr, 0, waitMilliseconds, nullptr);
}

// A wake-up that arrives between two waits is not lost: the next poll returns at once.
void HttpTransfers::Wake()
{
    curl_multi_wakeup(state_->multi);
}

size_t HttpTransfers::Count() const
{
    return state_->running.size();
}

bool Platform_HttpStartUp(std::string* errorText)
{
    // The static runs the set-up once, and later calls report the same result. The caller's text
    // is written only on failure.
    static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (started != CURLE_OK) *errorText = curl_easy_strerror(started);
    return started == CURLE_OK;
}
