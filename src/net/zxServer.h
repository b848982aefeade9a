// zxServer: a listening TCP or UDP socket and the clients it accepted. TCP
// clients of a framed server greet, check the client's answer and accept;
// clients of a raw server are connected at once. Scripts' servers bind to
// every address on the port the script chose; a peer that knows the
// handshake is accepted, nothing more is checked about it. The debugger's
// server binds to the loopback address only and hands its clients to the
// debugger link, which asks them for its token.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/LogAllowance.h"
#include "net/zxSocket.h"

constexpr int kServerClientLimit = 1014;
// A client of a framed server that has not answered the greeting within
// this time (microseconds on the runner's clock) is closed: else silent
// peers would hold the server's places, and what they sent, for good.
constexpr int64_t kServerHandshakeWait = 5 * 1000 * 1000;
// The lines a server writes in a second about clients coming and going.
constexpr int kConnectionLogLinesPerSecond = 10;

// Where a debugger server's clients go instead of the scripts' events.
class DebuggerPeer
{
  public:
    virtual ~DebuggerPeer() = default;
    // The client finished the handshake.
    virtual void Joined(zxSocket* client) = 0;
    // A complete block of a client past the handshake; false hands it on
    // to the ordinary data handling.
    virtual bool Received(zxSocket* client, const uint8_t* bytes, int64_t length) = 0;
    // The client closed (its slot is destroyed right after).
    virtual void Left(zxSocket* client) = 0;
    // Whether the client has shown what the link asks of it, so that its
    // packets may be as large as any.
    virtual bool Trusted(const zxSocket& client) const = 0;
};
constexpr size_t kServerReceiveBuffer = 65536;
constexpr size_t kServerUdpBuffer = 131072;

class zxServer
{
  public:
    zxServer(int type, bool raw);
    ~zxServer();
    zxServer(const zxServer&) = delete;
    zxServer& operator=(const zxServer&) = delete;

    // Opens, binds and (TCP) listens; false (logged) on failure.
    bool Create(int port, bool loopbackOnly = false);
    // Accepts and reads (TCP) or reads datagrams (UDP) without waiting
    // long; the reads take from the poll's budget, and once it is spent the
    // next poll goes on with the client that was left waiting.
    void Poll(PollBudget& budget);
    // The same with a budget of its own.
    void Poll();
    // A complete packet of a client: the handshake answer, or data.
    void HandlePacket(zxSocket* client, const uint8_t* bytes, int64_t length);
    // False while the client has not answered the greeting (or, on the
    // debugger's server, presented the token): it may send only small packets.
    bool Trusts(const zxSocket& client) const;
    // Takes a client out of the client set (it stays in the table).
    void RemoveClient(zxSocket* client);
    // Lets every client go: they stay as sockets of their own.
    void ReleaseClients();

    std::unique_ptr<zxSocket> listener;
    std::vector<zxSocket*> clients; // the listener is not among them
    int type;
    bool raw;
    int maxClients = kServerClientLimit;
    int clientCount = 0;
    int id = -1;
    bool destroyed = false;
    DebuggerPeer* debugger = nullptr; // set on the debugger link's server

  private:
    void Accept();
    void Refuse(zxSocket* client);
    void CloseLateHandshakes();
    void ReadClients(const std::vector<zxSocket*>& scratch, const bool* ready, PollBudget& budget);
    void ReadClient(zxSocket* client, PollBudget& budget);
    void PollTcp(PollBudget& budget);
    void PollUdp(PollBudget& budget);

    size_t readCursor_ = 0; // the client the next poll starts reading at
    LogAllowance connectionLog_{kConnectionLogLinesPerSecond};
};
