/*
 * Serves canned HTTP replies on the loopback address from its own threads: the constructor binds a
 * port and starts the accept loop, which gives each connection a thread. That thread reads head
 * and body, records the request, looks up its route, waits if the reply is held, writes the pieces
 * and closes. Routes, requests and the hold counters share one mutex. The destructor raises the
 * stop flag, wakes held replies and joins the acceptor before the connection threads, since the
 * acceptor is what adds to their list.
 */
#include "tests/net/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace
{

// No exchange of the tests takes longer; a client that stops sending is dropped.
constexpr int kReadTimeoutMs = 5000;

bool WaitReadable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) > 0;
}

// Reads until `done` says the text is complete; false when the peer stops first.
template <typename Done> bool ReadUntil(int fd, std::string* text, Done done)
{
    char chunk[4096];
    // The text is tested before the first read, so one that is already complete costs no wait. A
    // read may also take in bytes past the end that `done` looks for.
    while (!done(*text))
    {
        if (!WaitReadable(fd, kReadTimeoutMs)) return false;
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        text->append(chunk, static_cast<size_t>(got));
    }
    return true;
}

void WriteAll(int fd, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size())
    {
        // Without MSG_NOSIGNAL, writing to a client that has closed would raise SIGPIPE and end
        // the test process. A send may take only part, hence the loop.
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

bool ParseHead(const std::string& head, LoopbackHttpServer::Request* request)
{
    size_t lineEnd = head.find("\r\n");
    request->requestLine = head.substr(0, lineEnd);
    const size_t firstBlank = request->requestLine.find(' ');
    const size_t secondBlank = request->requestLine.find(' ', firstBlank + 1);
    if (firstBlank == std::string::npos || secondBlank == std::string::npos) return false;
    request->method = request->requestLine.substr(0, firstBlank);
    request->path = request->requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    // Every line of the head must end in CR LF, the last one too: otherwise the search gives npos,
    // and npos + 2 wraps round to 1.
    for (size_t at = lineEnd + 2; at < head.size();)
    {
        lineEnd = head.find("\r\n", at);
        const std::string line = head.substr(at, lineEnd - at);
        at = lineEnd + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const size_t valueStart = line.find_first_not_of(' ', colon + 1);
        request->headers.emplace_back(line.substr(0, colon),
                                      valueStart == std::string::npos ? "" : line.substr(valueStart));
    }
    return true;
}

} // namespace

std::string LoopbackHttpServer::Request::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return "";
}

bool LoopbackHttpServer::Request::HasHeader(const std::string& name) const
{
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

std::string LoopbackHttpServer::Response(int status, const std::string& body,
                                         const std::vector<std::string>& headers, bool announce)
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " Canned\r\nConnection: close\r\n";
    if (announce) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const std::string& header : headers)
        text += header + "\r\n";
    return text + "\r\n" + body;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname reads the choice back after bind.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        std::abort();
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread(&LoopbackHttpServer::AcceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag goes up before the release, so that a woken reply sees it and writes nothing.
    stopping_ = true;
    ReleaseAll();
    acceptor_.join();
    for (std::thread& connection : connections_)
        connection.join();
    close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Route(const std::string& path, Reply reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(reply);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int LoopbackHttpServer::HeldCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

bool LoopbackHttpServer::ReleaseOne()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A released reply counts in held_ until its thread wakes. With one held and one release
    // pending, a second call therefore answers false instead of saving up a release.
    if (held_ <= releases_) return false;
    ++releases_;
    released_.notify_all();
    return true;
}

void LoopbackHttpServer::ReleaseAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A count this large also lets replies held later pass at once.
    releases_ = 1 << 30;
    released_.notify_all();
}

void LoopbackHttpServer::AcceptLoop()
{
    while (!stopping_)
    {
        // The short wait bounds how long the destructor waits for this loop to see the flag.
        if (!WaitReadable(listener_, 20)) continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0) connections_.emplace_back(&LoopbackHttpServer::Serve, this, connection);
    }
}

bool LoopbackHttpServer::WaitUntilReleased()
{
    std::unique_lock<std::mutex> lock(mutex_);
    ++held_;
    released_.wait(lock, [this] { return releases_ > 0 || stopping_; });
    --held_;
    if (releases_ > 0) --releases_;
    return !stopping_;
}

void LoopbackHttpServer::Serve(int connection)
{
    std::string text;
    const bool headRead = ReadUntil(
        connection, &text, [](const std::string& t) { return t.find("\r\n\r\n") != std::string::npos; });
    Request request;
    // The + 2 keeps the CR LF of the last header line, which ParseHead needs.
    if (headRead && ParseHead(text.substr(0, text.find("\r\n\r\n") + 2), &request))
    {
        request.body = text.substr(text.find("\r\n\r\n") + 4);
        // Without a Content-Length header this is 0, and the body is complete at once.
        const size_t bodyLength = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
        ReadUntil(connection, &request.body, [&](const std::string& t) { return t.size() >= bodyLength; });
        Reply reply{{Response(404, "not found")}};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before any wait or write, so a client that has its answer finds its request
            // in Requests().
            requests_.push_back(request);
            const auto route = routes_.find(request.path);
            // The reply is copied, so the pauses and writes below run without the lock.
            if (route != routes_.end()) reply = route->second;
        }
        if (!reply.held || WaitUntilReleased())
        {
            for (size_t i = 0; i < reply.pieces.size() && !stopping_; ++i)
            {
                if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
                WriteAll(connection, reply.pieces[i]);
            }
        }
    }
    close(connection);
}
