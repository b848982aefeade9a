// Test helper: a small HTTP server on 127.0.0.1 at a port the system picks,
// served by threads of the test itself. Each path answers a canned reply;
// every request it read is recorded. Nothing leaves the machine.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer
{
  public:
    struct Request
    {
        std::string requestLine; // "GET /path HTTP/1.1"
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers; // in the order sent
        std::string body;

        // The first value of a header (names compared without case), "" when absent.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    // A canned reply: its pieces are written one after another with a pause
    // between them, then the connection closes. A held reply waits for
    // Release before it writes anything.
    struct Reply
    {
        std::vector<std::string> pieces;
        int pauseMs = 0;
        bool held = false;
    };

    // The whole text of a response with a Content-Length header (unless
    // `announce` is false) and the given extra header lines.
    static std::string Response(int status, const std::string& body,
                                const std::vector<std::string>& headers = {}, bool announce = true);

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    int Port() const { return port_; }

    void Route(const std::string& path, Reply reply);
    void Route(const std::string& path, const std::string& response) { Route(path, Reply{{response}}); }

    // The requests read so far, in arrival order.
    std::vector<Request> Requests() const;
    // Held replies whose request has arrived and that still wait.
    int HeldCount() const;
    // Lets one held reply go (false when none waits), or all of them from now on.
    bool ReleaseOne();
    void ReleaseAll();

  private:
    void AcceptLoop();
    void Serve(int connection);
    bool WaitUntilReleased();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_; // touched by the acceptor only, until it has stopped

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, Reply> routes_;
    std::vector<Request> requests_;
    int held_ = 0;
    int releases_ = 0; // releases not yet taken by a held reply
};
