/*
 * Runs a listening socket and, for TCP, the clients accepted from it. Each poll either receives
 * datagrams or closes late handshakes, accepts new peers, flushes send queues and then reads the
 * clients within a shared budget. A client that is not raw waits for its handshake answer before
 * its connect event is raised, and its later packets go first to the debugger, if there is one,
 * then to the client's own delivery. The network slots own the client objects while the server
 * holds plain pointers, so code that follows a delivery or an event checks `destroyed` and `owner`
 * before going on.
 */
#include "net/zxServer.h"

#include <algorithm>
#include <string>

#include "core/Console.h"
#include "net/Network.h"
#include "platform/Clock.h"

namespace
{

constexpr int kListenBacklog = 5;
// Connections taken from the listening socket in one poll at most: many, so
// that a burst of peers cannot hold a real one back for long, but bounded.
constexpr int kAcceptsPerPoll = 64;
constexpr int64_t kUdpWaitMicroseconds = 100;

// A send that takes fewer bytes than asked counts as an error. The log's allowance is asked for
// only then, so sends that succeed use none of it.
void SendOrLog(zxSocket* client, const uint8_t* bytes, size_t length, LogAllowance& log)
{
    if (client->SendRaw(bytes, static_cast<int64_t>(length)) < static_cast<int64_t>(length) && log.Allow())
        g_RunnerLog->Output("send error\n");
}

const uint8_t* BytesOf(std::string_view text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

} // namespace

zxServer::zxServer(int serverType, bool isRaw)
    : listener(std::make_unique<zxSocket>(serverType, serverType == SOCKET_UDP ? kServerUdpBuffer
                                                                               : kServerReceiveBuffer)),
      type(serverType), raw(isRaw)
{
}

zxServer::~zxServer()
{
    ReleaseClients();
}

// Reuse of the address has to be set before the bind to have an effect on it, and a TCP socket can
// listen only once it is bound. UDP needs neither step.
bool zxServer::Create(int port, bool loopbackOnly)
{
    if (!listener->Create())
    {
        g_RunnerLog->Output("Error: Can't open main server socket\n");
        return false;
    }
    if (type == SOCKET_TCP) Platform_Sockets().SetReuseAddress(listener->handle);
    const auto portNumber = static_cast<uint16_t>(port);
    const bool bound = loopbackOnly ? Platform_Sockets().BindLoopback(listener->handle, portNumber)
                                    : Platform_Sockets().Bind(listener->handle, portNumber);
    if (!bound)
    {
        g_RunnerLog->Output("cannot bind port %d\n", port);
        return false;
    }
    if (type == SOCKET_TCP && !Platform_Sockets().Listen(listener->handle, kListenBacklog))
    {
        g_RunnerLog->Output("cannot listen on selected port\n");
        return false;
    }
    // Port 0 lets the system choose; clients report the port really listened on.
    listener->port = Platform_Sockets().LocalPort(listener->handle);
    return true;
}

// For a poll with a budget of its own; the overload takes one from the caller, so that several
// polls can draw on the same budget.
void zxServer::Poll()
{
    PollBudget budget = Network_PollBudget();
    Poll(budget);
}

void zxServer::Poll(PollBudget& budget)
{
    // Clients destroyed during the poll stay readable until it ends.
    NetworkWalk walk;
    connectionLog_.Roll();
    if (type == SOCKET_TCP)
        PollTcp(budget);
    else
        PollUdp(budget);
}

void zxServer::CloseLateHandshakes()
{
    const int64_t now = Platform_ClockMicroseconds();
    // A copy, since destroying a slot may take its client out of `clients` during the loop.
    const std::vector<zxSocket*> waiting = clients;
    for (zxSocket* client : waiting)
    {
        if (client->state != SOCKET_STATE_AWAITING_ANSWER || now - client->acceptedAt <= kServerHandshakeWait)
            continue;
        if (connectionLog_.Allow())
            g_RunnerLog->Output("Client(%d) did not answer the greeting in time: %s\n", client->id,
                                client->ip.c_str());
        // No disconnect event is raised here, because the connect event comes only with the
        // answer.
        Network_DestroySlot(client->id);
    }
}

void zxServer::PollTcp(PollBudget& budget)
{
    // Done before the handles are gathered, so that none of the clients closed here is waited on.
    if (!raw) CloseLateHandshakes();
    // The listener takes index 0 and client i index i + 1: with three clients, ready[3] belongs to
    // clients[2]. The copy made below keeps that order.
    std::vector<int> handles{listener->handle};
    for (const zxSocket* client : clients)
        handles.push_back(client->handle);
    std::unique_ptr<bool[]> ready(new bool[handles.size()]());
    if (Platform_Sockets().WaitAnyReadable(handles.data(), ready.get(), static_cast<int>(handles.size()), 0) <
        0)
    {
        if (const char* text = Platform_SocketErrorText(Platform_SocketError()))
            g_RunnerLog->Output("%s", text);
        return;
    }
    // Events of this walk may take clients out of the set or destroy the
    // server: the walk goes over a copy and checks before each client.
    const std::vector<zxSocket*> scratch = clients;
    for (int accepted = 0; ready[0] && accepted < kAcceptsPerPoll && !destroyed; ++accepted)
    {
        Accept();
        // Accept takes one connection, so the listener is asked again for the next. `destroyed` is
        // tested first because a connect event may have destroyed the server.
        ready[0] = !destroyed && Platform_Sockets().WaitReadable(listener->handle, 0);
    }
    // Queues are flushed whatever the read budget holds. Clients accepted in this poll are not in
    // the copy and have their first turn in the next one.
    for (zxSocket* client : scratch)
        if (client->owner == this) client->SendQueued();
    ReadClients(scratch, ready.get(), budget);
}

// Round the clients from where the last poll's budget ran out; a client
// still in the set is one whose owner is this server.
void zxServer::ReadClients(const std::vector<zxSocket*>& scratch, const bool* ready, PollBudget& budget)
{
    const size_t count = scratch.size();
    // The set may have shrunk since the cursor was stored: a cursor of 5 with three clients starts
    // at index 2, and the walk then goes 2, 0, 1.
    const size_t first = count > 0 ? readCursor_ % count : 0;
    readCursor_ = 0;
    for (size_t step = 0; step < count && !destroyed; ++step)
    {
        const size_t i = (first + step) % count;
        zxSocket* client = scratch[i];
        // A client whose connection was closed under it is read to its end.
        const bool waiting = ready[i + 1] || client->HoldsUnread() || client->handle == kNoSocket;
        // Skipped ahead of the budget test, so the cursor stops only at a client that has
        // something to read.
        if (!waiting || client->owner != this) continue;
        if (budget.Spent())
        {
            // This client has not been read yet and comes first in the next poll. Starting at
            // index 0 each time would let the first clients use up the budget again and again.
            readCursor_ = i;
            return;
        }
        ReadClient(client, budget);
    }
}

void zxServer::PollUdp(PollBudget& budget)
{
    // The budget is tested first, so a spent poll skips the wait too; datagrams not read stay in
    // the system's socket buffer.
    if (!budget.Spent() && Platform_Sockets().WaitReadable(listener->handle, kUdpWaitMicroseconds))
        listener->ReceiveDatagrams(budget);
}

void zxServer::Accept()
{
    SocketAddress peer;
    const int handle = Platform_Sockets().Accept(listener->handle, &peer);
    if (handle == kNoSocket)
    {
        if (const char* text = Platform_SocketErrorText(Platform_SocketError()))
            g_RunnerLog->Output("%s", text);
        return;
    }
    auto client = std::make_unique<zxSocket>(SOCKET_TCP, kAcceptedReceiveBuffer);
    client->handle = handle;
    client->peer = peer;
    client->ip = SocketAddress_Text(peer.ip);
    client->acceptedAt = Platform_ClockMicroseconds();
    // A slot is asked for only below `maxClients`, so a full server takes none up.
    const int slot = static_cast<int>(clients.size()) < maxClients ? Network_AllocSlot() : -1;
    if (slot < 0)
    {
        Refuse(client.get());
        return;
    }
    // Kept because `client` is empty once it has been moved into the slot.
    zxSocket* accepted = client.get();
    accepted->id = slot;
    accepted->owner = this;
    accepted->port = listener->port;
    clients.push_back(accepted);
    Network_Place(slot, std::move(client), true);
    if (connectionLog_.Allow()) g_RunnerLog->Output("Client(%d) Connected: %s\n", slot, accepted->ip.c_str());
    if (raw)
    {
        // Set before the event, so that its handlers find the client connected.
        accepted->state = SOCKET_STATE_CONNECTED;
        Network_RaiseConnection(NETWORK_EVENT_CONNECT, id, slot, accepted->port, accepted->ip);
        return;
    }
    accepted->state = SOCKET_STATE_AWAITING_ANSWER;
    const int64_t length = static_cast<int64_t>(kHandshakeGreeting.size());
    if (accepted->SendRaw(BytesOf(kHandshakeGreeting), length) < length)
    {
        RemoveClient(accepted);
        if (connectionLog_.Allow()) g_RunnerLog->Output("send error\n");
    }
}

// A refused client has no slot and is not in `clients`; the caller's pointer frees it after the
// close.
void zxServer::Refuse(zxSocket* client)
{
    if (connectionLog_.Allow()) g_RunnerLog->Output("Client Refused: %s\n", client->ip.c_str());
    SendOrLog(client, BytesOf(kHandshakeRefusal), kHandshakeRefusal.size(), connectionLog_);
    client->Close();
}

void zxServer::ReadClient(zxSocket* client, PollBudget& budget)
{
    const StreamOutcome outcome = client->ReceivePackets(this, budget);
    // The delivery may have destroyed the client or the server, and neither may be worked on after
    // that.
    if (client->destroyed || destroyed) return;
    if (outcome != StreamOutcome::Closed && outcome != StreamOutcome::ProtocolError) return;
    if (connectionLog_.Allow())
        g_RunnerLog->Output("Client(%d) Disconnected: %s\n", client->id, client->ip.c_str());
    // Copied out because the disconnect event needs them after the slot is destroyed.
    const int socketId = client->id;
    const int port = client->port;
    const std::string ip = client->ip;
    const bool wasConnected = client->state >= SOCKET_STATE_CONNECTED;
    if (debugger != nullptr)
    {
        // The debugger is told while the client still exists, whereas scripts hear of it after the
        // slot is gone. A peer that never finished its handshake is reported to neither.
        if (wasConnected) debugger->Left(client);
        Network_DestroySlot(socketId);
        return;
    }
    Network_DestroySlot(socketId);
    if (wasConnected) Network_RaiseConnection(NETWORK_EVENT_DISCONNECT, id, socketId, port, ip);
}

void zxServer::HandlePacket(zxSocket* client, const uint8_t* bytes, int64_t length)
{
    if (type == SOCKET_TCP && client->state == SOCKET_STATE_AWAITING_ANSWER)
    {
        if (!Handshake_IsAnswer(bytes, length))
        {
            if (connectionLog_.Allow()) g_RunnerLog->Output("ERROR: login failed\n");
            Network_DestroySlot(client->id);
            return;
        }
        uint8_t acceptance[kHandshakeAcceptLength];
        Handshake_Acceptance(acceptance);
        // Sent ahead of the connect event, so that whatever its handlers send follows the
        // acceptance on the stream.
        SendOrLog(client, acceptance, sizeof acceptance, connectionLog_);
        client->state = SOCKET_STATE_CONNECTED;
        if (debugger != nullptr)
            debugger->Joined(client);
        else
            Network_RaiseConnection(NETWORK_EVENT_CONNECT, id, client->id, client->port, client->ip);
        return;
    }
    // A packet the debugger takes for itself goes no further.
    if (debugger != nullptr && debugger->Received(client, bytes, length)) return;
    client->Deliver(bytes, length);
}

bool zxServer::Trusts(const zxSocket& client) const
{
    if (type == SOCKET_TCP && client.state == SOCKET_STATE_AWAITING_ANSWER) return false;
    return debugger == nullptr || debugger->Trusted(client);
}

// Only unlinks the client, without closing or freeing it. The null owner tells walks over a copied
// list to skip it.
void zxServer::RemoveClient(zxSocket* client)
{
    clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
    client->owner = nullptr;
}

void zxServer::ReleaseClients()
{
    for (zxSocket* client : clients)
    {
        client->owner = nullptr;
        if (client->id >= 0 && client->id < kNetworkSlots) g_Network.slots[client->id].ownedByServer = false;
    }
    clients.clear();
}
