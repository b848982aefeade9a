// Sockets: the stand-in for the socket calls the runner makes, IPv4 only,
// over POSIX sockets. Every call goes through one SocketLayer; tests may put
// a layer of their own in its place (to see datagrams meant for the whole
// network without sending them there). Failures keep the error of the
// calling thread as a code in the numbering scripts and logs use (the
// WSA numbers where one exists, else the system's own error number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kNoSocket = -1;

enum class SocketKind
{
    Stream,
    Datagram,
};

// An IPv4 address and port, both in host order.
struct SocketAddress
{
    uint32_t ip = 0;
    uint16_t port = 0;
};

// "%d.%d.%d.%d".
std::string SocketAddress_Text(uint32_t ip);

// What a non-blocking connect did.
enum class ConnectStart
{
    Done,
    InProgress,
    Failed,
};

// A receive's answer: bytes (above 0), 0 when the peer closed, or one of these.
constexpr int64_t kReceiveNothingYet = -1; // nothing waits now
constexpr int64_t kReceiveFailed = -2;

class SocketLayer
{
  public:
    virtual ~SocketLayer() = default;

    // A new socket, kNoSocket on failure.
    virtual int Open(SocketKind kind);
    virtual bool SetNoDelay(int handle);
    virtual bool SetLingerOff(int handle);
    virtual bool SetNonBlocking(int handle);
    virtual bool SetTimeouts(int handle, int receiveMilliseconds, int sendMilliseconds);
    virtual bool SetBroadcast(int handle);
    // Lets a listening socket take its port back while connections of an
    // earlier one linger in their closing wait (never two listeners at once).
    virtual bool SetReuseAddress(int handle);
    // Binds to every local address on the port (0: one the system picks).
    virtual bool Bind(int handle, uint16_t port);
    // Binds to 127.0.0.1 only, so nothing off this machine can reach it.
    virtual bool BindLoopback(int handle, uint16_t port);
    // The port a bound socket has; 0 when unknown.
    virtual uint16_t LocalPort(int handle);
    virtual bool Listen(int handle, int backlog);
    // A waiting connection as a non-blocking socket with no delay, or
    // kNoSocket; the peer's address into *peer.
    virtual int Accept(int handle, SocketAddress* peer);
    virtual ConnectStart Connect(int handle, const SocketAddress& to);
    // The error a finished non-blocking connect left (0 none).
    virtual int PendingError(int handle);
    // Bytes waiting (for a datagram socket: in the next datagram); -1 on failure.
    virtual int Available(int handle);
    // Never waits.
    virtual int64_t Receive(int handle, void* bytes, size_t length);
    virtual int64_t ReceiveFrom(int handle, void* bytes, size_t length, SocketAddress* from);
    // One send call, never raising a signal for a closed peer; bytes handed over or -1.
    virtual int64_t Send(int handle, const void* bytes, size_t length);
    virtual int64_t SendTo(int handle, const void* bytes, size_t length, const SocketAddress& to);
    // Shuts both ways and closes.
    virtual void Close(int handle);
    // Waits up to the time for the socket to become writable (true) or readable.
    virtual bool WaitWritable(int handle, int64_t microseconds);
    virtual bool WaitReadable(int handle, int64_t microseconds);
    // Marks in ready[i] which of the handles have something to read (or have
    // closed), waiting up to the time for the first; answers how many, -1 on failure.
    virtual int WaitAnyReadable(const int* handles, bool* ready, int count, int64_t microseconds);
    // "localhost" is the loopback address; dotted text is read directly, any
    // other name goes to the system's resolver (its first IPv4 address).
    virtual bool Resolve(const char* host, uint32_t* ip);
};

// The layer in use.
SocketLayer& Platform_Sockets();
// Puts a layer in place; null puts the POSIX layer back.
void Platform_SetSocketLayer(SocketLayer* layer);

// The error of the calling thread's last failed socket call.
int Platform_SocketError();
// The log text of an error code ("Error (WSAE...): ...\n"), null for codes
// that log nothing.
const char* Platform_SocketErrorText(int code);
