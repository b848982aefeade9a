/*
 * Carries the runner's IPv4 socket calls to the system and turns the results into plain answers.
 * Callers reach a replaceable layer through Platform_Sockets; its methods work on bare descriptors
 * and keep no state in the layer. When a system call fails, its errno is usually translated by the
 * table and stored for the calling thread, to be fetched with Platform_SocketError. A non-blocking
 * connection goes from Connect through WaitWritable to PendingError before data is sent.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// The system's error numbers with the code and log text scripts and logs use.
struct SocketErrorRow
{
    int systemError;
    int code;
    const char* text;
};

// Searched both ways, from errno to code and from code to text, with the first match winning.
// EAGAIN needs no row, being the same number as EWOULDBLOCK on Linux.
const SocketErrorRow kSocketErrors[] = {
    {EINTR, 10004, "Error (WSAEINTR): interrupted system call\n"},
    {EBADF, 10009, "Error (WSAEBADF): bad file number\n"},
    {EACCES, 10013, "Error (WSAEACCES): permission denied\n"},
    {EFAULT, 10014, "Error (WSAEFAULT): bad address\n"},
    {EINVAL, 10022, "Error (WSAEINVAL): invalid argument\n"},
    {EMFILE, 10024, "Error (WSAEMFILE): too many open files\n"},
    {EWOULDBLOCK, 10035, "Error (WSAEWOULDBLOCK): operation would block\n"},
    {EINPROGRESS, 10036, "Error (WSAEINPROGRESS): operation now in progress\n"},
    {EALREADY, 10037, "Error (WSAEALREADY): operation already in progress\n"},
    {ENOTSOCK, 10038, "Error (WSAENOTSOCK): socket operation on non-socket\n"},
    {EDESTADDRREQ, 10039, "Error (WSAEDESTADDRREQ): destination address required\n"},
    {EMSGSIZE, 10040, "Error (WSAEDESTADDRREQ): message too long\n"},
    {EPROTOTYPE, 10041, "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"},
    {ENOPROTOOPT, 10042, "Error (WSAEPROTOTYPE): bad protocol option / protocol not available\n"},
    {EPROTONOSUPPORT, 10043, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
    {EOPNOTSUPP, 10045, "Error (WSAEOPNOTSUPP): operation not supported on socket\n"},
    {ETIMEDOUT, 10060, "Error (WSAETIMEDOUT): Connection timed out.\n"},
    {ECONNREFUSED, 10061, "Error (WSAECONNREFUSED): Connection refused.\n"},
};

// One per thread, so a failure on one thread does not overwrite another's. A successful call
// leaves the old value, so it means something only right after a failure.
thread_local int t_lastError = 0;

// An errno without a row passes through unchanged: EPIPE comes back as 32 on Linux, while
// ECONNREFUSED becomes 10061.
int CodeOf(int systemError)
{
    for (const SocketErrorRow& row : kSocketErrors)
        if (row.systemError == systemError) return row.code;
    return systemError;
}

// Records errno as the thread's error; answers `answer` so a failing call
// can end with `return Failed(...)`.
template <typename T> T Failed(T answer)
{
    // Nothing may run between the failing call and this read, since another library call could
    // replace errno.
    t_lastError = CodeOf(errno);
    return answer;
}

bool SetOption(int handle, int level, int name, const void* value, socklen_t length)
{
    return setsockopt(handle, level, name, value, length) == 0 || Failed(false);
}

sockaddr_in ToSockaddr(const SocketAddress& address)
{
    sockaddr_in raw{};
    raw.sin_family = AF_INET;
    raw.sin_addr.s_addr = htonl(address.ip);
    raw.sin_port = htons(address.port);
    return raw;
}

SocketAddress FromSockaddr(const sockaddr_in& raw)
{
    return {ntohl(raw.sin_addr.s_addr), ntohs(raw.sin_port)};
}

// Rounds up to poll's whole milliseconds: 1500 microseconds become 2, and 1 becomes 1. Rounding
// down would turn a short wait into none and make a waiting loop spin. Zero or less asks without
// waiting.
int PollTimeout(int64_t microseconds)
{
    if (microseconds <= 0) return 0;
    return static_cast<int>((microseconds + 999) / 1000);
}

// Waits for one event on one socket; a failure counts as not ready.
bool WaitFor(int handle, short events, int64_t microseconds)
{
    pollfd entry{handle, events, 0};
    for (;;)
    {
        const int ready = poll(&entry, 1, PollTimeout(microseconds));
        // poll also reports a hang-up or an error unasked, so ready can mean a broken connection
        // that the next call will reveal.
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return Failed(false);
    }
}

int64_t ReceiveAnswer(ssize_t received)
{
    if (received >= 0) return received;
    // An interrupted call counts as nothing yet, so the caller tries again later; the thread's
    // error is left alone.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return kReceiveNothingYet;
    return Failed(kReceiveFailed);
}

SocketLayer g_PosixSockets;
SocketLayer* g_Sockets = &g_PosixSockets;

} // namespace

std::string SocketAddress_Text(uint32_t ip)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF,
                  ip & 0xFF);
    return text;
}

int SocketLayer::Open(SocketKind kind)
{
    const int handle = kind == SocketKind::Stream ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)
                                                  : socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return handle >= 0 ? handle : Failed(kNoSocket);
}

bool SocketLayer::SetNoDelay(int handle)
{
    const int on = 1;
    return SetOption(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool SocketLayer::SetLingerOff(int handle)
{
    const linger off{0, 0};
    return SetOption(handle, SOL_SOCKET, SO_LINGER, &off, sizeof off);
}

bool SocketLayer::SetNonBlocking(int handle)
{
    // The present flags are read first, as F_SETFL replaces the whole set.
    const int flags = fcntl(handle, F_GETFL);
    return (flags >= 0 && fcntl(handle, F_SETFL, flags | O_NONBLOCK) == 0) || Failed(false);
}

bool SocketLayer::SetTimeouts(int handle, int receiveMilliseconds, int sendMilliseconds)
{
    // 1500 ms become 1 s and 500000 microseconds. Negative values become zero, which the system
    // takes as no time limit, not as an immediate return.
    const auto interval = [](int milliseconds)
    {
        const int whole = milliseconds > 0 ? milliseconds : 0;
        return timeval{whole / 1000, (whole % 1000) * 1000};
    };
    const timeval receive = interval(receiveMilliseconds);
    const timeval send = interval(sendMilliseconds);
    return SetOption(handle, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) &&
           SetOption(handle, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
}

bool SocketLayer::SetBroadcast(int handle)
{
    const int on = 1;
    return SetOption(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

bool SocketLayer::SetReuseAddress(int handle)
{
    const int on = 1;
    return SetOption(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

bool SocketLayer::Bind(int handle, uint16_t port)
{
    const sockaddr_in raw = ToSockaddr({INADDR_ANY, port});
    return bind(handle, reinterpret_cast<const sockaddr*>(&raw), sizeof raw) == 0 || Failed(false);
}

bool SocketLayer::BindLoopback(int handle, uint16_t port)
{
    const sockaddr_in raw = ToSockaddr({INADDR_LOOPBACK, port});
    return bind(handle, reinterpret_cast<const sockaddr*>(&raw), sizeof raw) == 0 || Failed(false);
}

uint16_t SocketLayer::LocalPort(int handle)
{
    sockaddr_in raw{};
    socklen_t length = sizeof raw;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&raw), &length) != 0) return Failed(uint16_t{0});
    return ntohs(raw.sin_port);
}

bool SocketLayer::Listen(int handle, int backlog)
{
    return listen(handle, backlog) == 0 || Failed(false);
}

int SocketLayer::Accept(int handle, SocketAddress* peer)
{
    sockaddr_in raw{};
    socklen_t length = sizeof raw;
    // accept4 sets both flags as the socket is made; on Linux an accepted socket does not inherit
    // non-blocking mode from the listener.
    const int accepted =
        accept4(handle, reinterpret_cast<sockaddr*>(&raw), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) return Failed(kNoSocket);
    SetNoDelay(accepted);
    *peer = FromSockaddr(raw);
    return accepted;
}

ConnectStart SocketLayer::Connect(int handle, const SocketAddress& to)
{
    const sockaddr_in raw = ToSockaddr(to);
    if (connect(handle, reinterpret_cast<const sockaddr*>(&raw), sizeof raw) == 0) return ConnectStart::Done;
    // The handshake goes on in the background. Wait for the socket to be writable, then ask
    // PendingError, since a failed attempt also shows as writable.
    if (errno == EINPROGRESS || errno == EWOULDBLOCK) return ConnectStart::InProgress;
    return Failed(ConnectStart::Failed);
}

int SocketLayer::PendingError(int handle)
{
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so the caller has to keep this answer. If the query itself
    // fails, its own errno stands in.
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) t_lastError = CodeOf(error);
    return error != 0 ? CodeOf(error) : 0;
}

int SocketLayer::Available(int handle)
{
    int count = 0;
    return ioctl(handle, FIONREAD, &count) == 0 ? count : Failed(-1);
}

int64_t SocketLayer::Receive(int handle, void* bytes, size_t length)
{
    return ReceiveAnswer(recv(handle, bytes, length, MSG_DONTWAIT));
}

int64_t SocketLayer::ReceiveFrom(int handle, void* bytes, size_t length, SocketAddress* from)
{
    sockaddr_in raw{};
    socklen_t rawLength = sizeof raw;
    const ssize_t received =
        recvfrom(handle, bytes, length, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&raw), &rawLength);
    if (received >= 0) *from = FromSockaddr(raw);
    return ReceiveAnswer(received);
}

int64_t SocketLayer::Send(int handle, const void* bytes, size_t length)
{
    // May take fewer bytes than asked, leaving the rest to the caller. A full buffer on a
    // non-blocking socket also answers -1, with 10035 as the thread's error.
    const ssize_t sent = send(handle, bytes, length, MSG_NOSIGNAL);
    return sent >= 0 ? sent : Failed(int64_t{-1});
}

int64_t SocketLayer::SendTo(int handle, const void* bytes, size_t length, const SocketAddress& to)
{
    const sockaddr_in raw = ToSockaddr(to);
    const ssize_t sent =
        sendto(handle, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&raw), sizeof raw);
    return sent >= 0 ? sent : Failed(int64_t{-1});
}

void SocketLayer::Close(int handle)
{
    if (handle < 0) return;
    // shutdown acts on the connection itself, so the peer sees the end even if another descriptor
    // still refers to this socket.
    shutdown(handle, SHUT_RDWR);
    close(handle);
}

bool SocketLayer::WaitWritable(int handle, int64_t microseconds)
{
    return WaitFor(handle, POLLOUT, microseconds);
}

bool SocketLayer::WaitReadable(int handle, int64_t microseconds)
{
    return WaitFor(handle, POLLIN, microseconds);
}

// poll() rather than select(): handles from 1024 on would not fit an fd_set.
int SocketLayer::WaitAnyReadable(const int* handles, bool* ready, int count, int64_t microseconds)
{
    std::vector<pollfd> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        entries[static_cast<size_t>(i)] = {handles[i], POLLIN, 0};
    // ppoll takes nanoseconds, so no rounding is needed: 2500000 microseconds become 2 s and
    // 500000000 ns.
    const timespec wait{static_cast<time_t>(microseconds / 1000000),
                        static_cast<long>(microseconds % 1000000) * 1000};
    int found = ppoll(entries.data(), entries.size(), &wait, nullptr);
    if (found < 0) return errno == EINTR ? 0 : Failed(-1);
    // Hang-ups and errors count as readable, so that the caller's next receive finds them.
    for (int i = 0; i < count; ++i)
        ready[i] = (entries[static_cast<size_t>(i)].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return found;
}

bool SocketLayer::Resolve(const char* host, uint32_t* ip)
{
    if (host == nullptr) return false;
    // Spelled out so that this name does not depend on the system's resolver.
    if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
    in_addr dotted{};
    if (inet_pton(AF_INET, host, &dotted) == 1)
    {
        *ip = ntohl(dotted.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    *ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

SocketLayer& Platform_Sockets()
{
    return *g_Sockets;
}

void Platform_SetSocketLayer(SocketLayer* layer)
{
    // Only the pointer is kept: the layer stays the caller's and must live until another takes its
    // place.
    g_Sockets = layer != nullptr ? layer : &g_PosixSockets;
}

int Platform_SocketError()
{
    return t_lastError;
}

const char* Platform_SocketErrorText(int code)
{
    for (const SocketErrorRow& row : kSocketErrors)
        if (row.code == code) return row.text;
    return nullptr;
}
