// HTTP exchanges, many at once, moved on by the one thread that runs them
// (libcurl's multi interface): a peer that stalls holds only its own
// exchange, never a thread that others wait for. Only http and https are
// spoken, redirects included, each exchange on a fresh connection, with
// certificates checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct HttpExchange
{
    const char* url = nullptr;
    const char* userAgent = nullptr;
    const char* method = "GET";
    // "Name: value" lines, each ended by "\r\n"; null or "" for none. Beside
    // them only Host, User-Agent, Content-Length and Accept (see acceptAny)
    // go out.
    const char* headerText = nullptr;
    // Sent when sendBody is set (a POST with an empty body still says so).
    const uint8_t* body = nullptr;
    size_t bodyLength = 0;
    bool sendBody = false;
    // Accept any media type; otherwise no Accept header goes out.
    bool acceptAny = false;
    // A peer that takes longer to accept the connection, or that moves fewer
    // than lowSpeedBytesPerSecond on average for lowSpeedSeconds once
    // connected (answering nothing at all, or a byte now and then), ends the
    // exchange: else it would hold its thread for good. 0 keeps the library's
    // default (300 s to connect, no speed limit).
    int32_t connectTimeoutMs = 0;
    int32_t lowSpeedBytesPerSecond = 0;
    int32_t lowSpeedSeconds = 0;
    // The whole exchange ends after this long, however fast its peer
    // drips: else a peer just above the speed limit holds it for good.
    // 0: no limit.
    int32_t totalTimeoutMs = 0;
};

// Where an exchange stopped when it failed.
enum class HttpFailure
{
    None,
    Url,     // the URL was refused before anything was sent
    Connect, // no connection to the host (in time)
    Send,    // the request could not be sent or no answer came (in time)
    Read,    // the answer broke off, or stalled, while its body was read
};

struct HttpOutcome
{
    int32_t status = 0;     // the final response's status code, 0 when none came
    std::string rawHeaders; // the final response's status line and headers as received
    HttpFailure failure = HttpFailure::None;
    std::string errorText; // the library's text for the failure
};

// What an exchange tells its caller while it runs (on the thread that runs
// the exchanges).
class HttpReceiver
{
  public:
    virtual ~HttpReceiver() = default;
    // The final response's body begins: its status and announced length (-1
    // when none was announced). Comes before its first Body call.
    virtual void BodyStarts(int32_t status, int64_t contentLength) = 0;
    // Bytes of the body; false stops the exchange (a read failure).
    virtual bool Body(const uint8_t* bytes, size_t length) = 0;
    // Asked while the exchange waits; true stops it.
    virtual bool Abandoned() = 0;
    // The exchange is over; nothing more is heard of it.
    virtual void Ended(HttpOutcome outcome) = 0;
};

// Sets the library up once per process (main thread, before any exchange);
// false with the library's text when it cannot be.
bool Platform_HttpStartUp(std::string* errorText);

// The exchanges one thread runs. Everything but Wake belongs to that thread.
class HttpTransfers
{
  public:
    HttpTransfers();
    // Ends the exchanges still running; each hears Ended with a failure.
    ~HttpTransfers();
    HttpTransfers(const HttpTransfers&) = delete;
    HttpTransfers& operator=(const HttpTransfers&) = delete;

    // Starts an exchange; the exchange's texts and body must stay until its
    // receiver hears Ended (which may come at once, for a refused one).
    void Add(const HttpExchange& exchange, HttpReceiver& receiver);
    // Moves every exchange on as far as it goes now, waiting up to the
    // milliseconds for the network (or Wake) when none can move.
    void Run(int waitMilliseconds);
    // Ends a Run's wait early; from any thread.
    void Wake();
    size_t Count() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
