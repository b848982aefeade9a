// zxSocket: one TCP or UDP socket behind a script's socket id, or the
// listening socket of a server. It sends framed and raw packets, reads its
// stream or datagrams and hands what arrives on (to its server, to reliable
// UDP or to the scripts as a data event), and carries a client's connect
// and handshake, blocking or spread over the network poll.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/PacketFraming.h"
#include "platform/Sockets.h"
#include "platform/UninitializedVector.h"

class zxServer;

enum SocketType : int
{
    SOCKET_TCP = 0,
    SOCKET_UDP = 1,
    SOCKET_BLUETOOTH = 2, // not implemented
};

// Server-side connection states.
enum SocketState : int
{
    SOCKET_STATE_NONE = 0,
    SOCKET_STATE_AWAITING_ANSWER = 1, // greeting sent, waiting for the client's answer
    SOCKET_STATE_CONNECTED = 2,
    SOCKET_STATE_CLOSED = 3,
};

// Receive buffer sizes: sockets accepted by a server, and sockets of scripts.
constexpr size_t kAcceptedReceiveBuffer = 4096;
constexpr size_t kScriptReceiveBuffer = 65536;
constexpr int kDefaultSocketTimeout = 120; // milliseconds, each way

class zxSocket : private ByteSource
{
  public:
    zxSocket(int type, size_t receiveBufferSize);
    ~zxSocket() override;
    zxSocket(const zxSocket&) = delete;
    zxSocket& operator=(const zxSocket&) = delete;

    // ---- set-up ----
    // A server's listening socket: TCP with no delay and no linger, or UDP;
    // non-blocking, with the timeouts. False (logged) on failure.
    bool Create();
    // Stores the timeouts and sets them on the handle; false when that failed.
    bool SetTimeouts(int receiveMilliseconds, int sendMilliseconds);
    // A plain handle of the socket's type for scripts' sockets (a UDP one
    // stays blocking: every read here asks first what is there).
    bool MakeHandle();
    bool Bind(uint16_t port);
    void Close();

    // ---- connecting (clients) ----
    // 0 connected (or, non-blocking, under way), -1 or the socket error on failure.
    int Connect(const char* host, int port, bool nonBlocking, int timeoutMilliseconds);
    // After a blocking connect: the whole handshake, serving this program's
    // own servers meanwhile. 0 done, -1 failed (the socket is closed).
    int BlockingHandshake();
    // One network poll's share of a non-blocking connect and its handshake.
    void AdvanceConnect(int timeoutMilliseconds);
    bool Busy() const { return connecting || handshakeRunning; }
    // Bytes taken from the system and not yet read (the poll reads them
    // although the socket itself has nothing more to say).
    bool HoldsUnread() const { return aheadEnd_ > aheadStart_; }
    // The read-ahead's size now (it grows as bytes arrive).
    size_t ReadAheadSize() const { return readAhead_.size(); }

    // ---- sending ----
    // Header and payload as one stream write; the bytes handed over, header
    // included, or -1. What the system cannot take at once waits in the
    // socket's queue, in order, and goes out as the peer reads; a queue that
    // would pass the bound of all connections closes the connection instead
    // (-1), since a packet cut short would leave the stream unframeable.
    int64_t SendPacket(const uint8_t* payload, int64_t size);
    int64_t SendRaw(const uint8_t* bytes, int64_t size);
    // Hands the system what it takes now of the queue; every poll.
    void SendQueued();
    int64_t QueuedBytes() const { return static_cast<int64_t>(outgoing_.size() - outgoingStart_); }
    // One datagram, with the packet header when asked: bytes handed over or -2.
    int64_t SendDatagram(const SocketAddress& to, const uint8_t* payload, int64_t size, bool withHeader);
    // One datagram to every machine of the local network on the port.
    int64_t Broadcast(uint16_t port, const uint8_t* payload, int64_t size);

    // ---- receiving ----
    // The stream reader; complete packets go to the server when one is
    // given, else to the scripts.
    StreamOutcome ReceivePackets(zxServer* server, PollBudget& budget);
    // Every waiting datagram, through reliable UDP on a reliable socket.
    void ReceiveDatagrams(PollBudget& budget);
    // A datagram (or a packet of a server's client) as the scripts see it.
    void DeliverDatagram(const uint8_t* bytes, int64_t length);
    // Received bytes as one data event.
    void Deliver(const uint8_t* bytes, int64_t length);

    int handle = kNoSocket;
    int broadcastHandle = kNoSocket;
    int type;
    int state = SOCKET_STATE_NONE;
    bool connecting = false;
    int64_t connectStart = 0;
    bool handshakeWanted = false;
    bool handshakeRunning = false;
    int handshakeState = 0;
    int64_t handshakeStart = 0;
    bool reliable = false;
    StreamReader reader;
    // The header and what fits behind it of the packet being sent (all of a
    // datagram): a stream's larger payloads go from the caller's bytes.
    UninitializedVector<uint8_t> sendBuffer;
    int id = -1;
    std::string ip;
    int port = 0;
    SocketAddress peer;        // the connected or accepted peer; for UDP the last sender
    zxServer* owner = nullptr; // the server that accepted it
    int64_t acceptedAt = 0;    // clock microseconds when its server accepted it
    int receiveTimeout = kDefaultSocketTimeout;
    int sendTimeout = kDefaultSocketTimeout;
    bool destroyed = false; // gone from the table; freed once no walk holds it

  private:
    bool readingStream_ = false;
    // Bytes taken from the system ahead of the reader's asks. It starts
    // small and doubles while receives fill it, its bytes counted in the
    // shared receive memory, and it is let go once drained. Receives write
    // it before anything reads it, so it is not cleared first.
    UninitializedVector<uint8_t> readAhead_;
    size_t aheadStart_ = 0;
    size_t aheadEnd_ = 0;
    bool aheadFilled_ = false; // the last receive filled it: more may wait
    // Bytes the system did not take yet, from outgoingStart_ on; counted in
    // the shared send queue.
    std::vector<uint8_t> outgoing_;
    size_t outgoingStart_ = 0;

    int64_t Receive(uint8_t* bytes, size_t length) override;
    // Makes the read-ahead ready for the next receive; false when it has no room at all.
    bool PrepareReadAhead();
    void ReleaseReadAhead();
    // The bytes a run of sends got out, and whether the connection failed
    // (rather than the system's send buffer filling up).
    struct SendProgress
    {
        size_t sent = 0;
        bool failed = false;
    };
    // Sends until every byte went, the connection failed, or the send buffer
    // is full (and, when waitWhenFull, stayed full for the send timeout).
    SendProgress SendUntilFull(const uint8_t* bytes, size_t length, bool waitWhenFull);
    // Writes all the bytes, waiting up to the send timeout whenever the
    // system's send buffer is full (the handshake's few bytes).
    int64_t SendWhole(const uint8_t* bytes, size_t length);
    // What the system takes now without waiting; -1 when the connection failed.
    int64_t SendNow(const uint8_t* bytes, size_t length);
    // Queues the rest of a stream write, given in two pieces; false (the
    // connection closed) past the bound.
    bool Queue(const uint8_t* first, size_t firstLength, const uint8_t* second, size_t secondLength);
    void DropQueue();
    // One stream write of the whole, or one datagram to the connected peer.
    int64_t Transmit(const uint8_t* bytes, int64_t size);
    // One stream write of the two pieces, the second right behind the first.
    int64_t TransmitStream(const uint8_t* first, size_t firstLength, const uint8_t* second,
                           size_t secondLength);
    void FinishConnect(bool succeeded);
    void FailHandshake();
    void StepHandshake();
};
