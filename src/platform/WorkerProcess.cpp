#include "platform/WorkerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace
{

using Clock = std::chrono::steady_clock;

// The descriptor the child keeps of its socket pair; it closes every other
// one above the standard three, so that it holds no file, socket or pipe of
// the program open for as long as it lives.
constexpr int kChildEnd = 3;

// Milliseconds left to a poll before the deadline; -1 waits for good.
int MillisecondsLeft(Clock::time_point deadline)
{
    if (deadline == Clock::time_point::max()) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// Waits for the descriptor to become ready for `events`; false past the deadline or on an error.
bool WaitReady(int end, short events, Clock::time_point deadline)
{
    for (;;)
    {
        const int left = MillisecondsLeft(deadline);
        pollfd wait{end, events, 0};
        const int ready = poll(&wait, 1, left);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0 && left == 0) return false;
    }
}

bool SendAll(int end, const char* bytes, size_t size, Clock::time_point deadline)
{
    for (size_t at = 0; at < size;)
    {
        if (!WaitReady(end, POLLOUT, deadline)) return false;
        const ssize_t n = send(end, bytes + at, size - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

bool ReceiveAll(int end, char* bytes, size_t size, Clock::time_point deadline)
{
    for (size_t at = 0; at < size;)
    {
        if (!WaitReady(end, POLLIN, deadline)) return false;
        const ssize_t n = recv(end, bytes + at, size - at, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// A message on the socket pair: its length as a 64-bit word, then its bytes.
bool SendMessage(int end, const std::string& message, Clock::time_point deadline)
{
    const uint64_t length = message.size();
    return SendAll(end, reinterpret_cast<const char*>(&length), sizeof length, deadline) &&
           SendAll(end, message.data(), message.size(), deadline);
}

std::optional<std::string> ReceiveMessage(int end, Clock::time_point deadline)
{
    uint64_t length = 0;
    if (!ReceiveAll(end, reinterpret_cast<char*>(&length), sizeof length, deadline)) return std::nullopt;
    std::string message(length, '\0');
    if (!ReceiveAll(end, message.data(), message.size(), deadline)) return std::nullopt;
    return message;
}

// The child's life: answer requests until the program closes its end.
[[noreturn]] void Serve(int end, std::string (*serve)(const std::string&))
{
    if (end != kChildEnd)
    {
        dup2(end, kChildEnd);
        close(end);
    }
    close_range(kChildEnd + 1, ~0U, 0);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGPIPE})
        std::signal(signal, SIG_DFL);
    while (std::optional<std::string> request = ReceiveMessage(kChildEnd, Clock::time_point::max()))
        if (!SendMessage(kChildEnd, serve(*request), Clock::time_point::max())) break;
    _exit(0);
}

} // namespace

WorkerProcess::~WorkerProcess()
{
    Stop();
}

std::optional<std::string> WorkerProcess::Ask(const std::string& request, std::chrono::milliseconds limit)
{
    const std::lock_guard<std::mutex> lock(asking_);
    // A process forked from the owner shares its child: it starts its own.
    if (child_ >= 0 && owner_ != getpid()) Forget();
    if (child_ < 0 && !Start()) return std::nullopt;
    const Clock::time_point deadline = Clock::now() + limit;
    std::optional<std::string> answer;
    if (SendMessage(end_, request, deadline)) answer = ReceiveMessage(end_, deadline);
    if (!answer) Stop();
    return answer;
}

bool WorkerProcess::Start()
{
    // Close-on-exec, so that a program another thread starts meanwhile keeps
    // no copy of either end and the child sees the end of its requests.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        Serve(ends[1], serve_);
    }
    close(ends[1]);
    if (child < 0)
    {
        close(ends[0]);
        return false;
    }
    child_ = child;
    end_ = ends[0];
    owner_ = getpid();
    return true;
}

// A child at work or stopped in its tracks is killed; either way it is reaped.
void WorkerProcess::Stop()
{
    if (child_ < 0) return;
    if (owner_ != getpid())
    {
        Forget();
        return;
    }
    close(end_);
    kill(child_, SIGKILL);
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    child_ = -1;
    end_ = -1;
}

// The owner's child is left alone: only this process's copy of the end goes.
void WorkerProcess::Forget()
{
    close(end_);
    child_ = -1;
    end_ = -1;
}
