// Work that may stop the process doing it, kept in a child process that
// lives from one request to the next: the child is forked on the first
// request and then answers each request in turn, so a request costs a round
// trip instead of a fork. A child that dies, or outlasts a request's time,
// is stopped and the next request forks a fresh one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

class WorkerProcess
{
  public:
    // `serve` runs in the child, one request at a time; what it answers is
    // the request's answer.
    explicit WorkerProcess(std::string (*serve)(const std::string& request)) : serve_(serve) {}
    // The child is stopped and reaped; no descriptor outlives the worker.
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    // The child's answer to the request; none when the child could not be
    // started, died, failed to answer whole or outlasted `limit`.
    std::optional<std::string> Ask(const std::string& request, std::chrono::milliseconds limit);

  private:
    bool Start();
    void Stop();
    void Forget();

    std::string (*serve_)(const std::string& request);
    std::mutex asking_;
    pid_t child_ = -1;
    int end_ = -1;     // this side of the socket pair to the child
    pid_t owner_ = -1; // the process that forked the child
};
