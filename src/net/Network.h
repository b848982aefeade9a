// The network table and the network poll. Scripts name sockets and servers
// by their slot in one table of 1024; every step the poll advances connects
// and handshakes, accepts, reads, and performs the asynchronous Other event
// 68 ("Networking") at once for each thing that happened, with its map in
// async_load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/PacketFraming.h"

class zxSocket;
class zxServer;

constexpr int kNetworkSlots = 1024;
constexpr int kAsyncNetworkingEvent = 68;

// Values of the event map's "type".
constexpr int NETWORK_EVENT_CONNECT = 1;
constexpr int NETWORK_EVENT_DISCONNECT = 2;
constexpr int NETWORK_EVENT_DATA = 3;
constexpr int NETWORK_EVENT_CONNECT_RESULT = 4;

struct NetworkSlot
{
    bool inUse = false;
    bool ownedByServer = false;
    zxSocket* socket = nullptr; // owned by the slot
    zxServer* server = nullptr; // owned by the slot
};

struct NetworkContext
{
    // First, so that it outlives every socket that gives memory back to it.
    ReceiveMemory receiveMemory{kDefaultReceiveMemory};
    NetworkSlot slots[kNetworkSlots];
    int connectTimeout = 50000; // milliseconds
    bool nonBlockingConnects = false;
    int64_t packetLimit = kDefaultPacketLimit; // the largest packet a peer may announce, header included
    int64_t handshakePacketLimit = kHandshakePacketLimit;    // the same before its handshake
    int64_t readBudget = kDefaultReadBudget;                 // bytes one poll reads of one connection
    int64_t deliveryBudget = kDefaultDeliveryBudget;         // packets one poll delivers of one connection
    int64_t pollReadBudget = kDefaultPollReadBudget;         // bytes one poll reads of all connections
    int64_t pollDeliveryBudget = kDefaultPollDeliveryBudget; // packets one poll delivers of all of them
    // The slot the next poll starts reading at: the one the budget ran out
    // at, so that every connection gets its turn; 0 while nothing waits.
    int pollCursor = 0;
    // Bytes the sockets hold because their peers read them slower than they
    // are sent, and the most all of them may hold.
    int64_t queuedSendBytes = 0;
    int64_t sendQueueLimit = kDefaultSendQueueMemory;
    // The one map of every network event, made on first use; remade when a
    // script destroyed it (the serial tells the map from a later one in the slot).
    int32_t eventMap = -1;
    uint64_t eventMapSerial = 0;
    // Walks over sockets in progress: what is destroyed meanwhile waits here
    // until the outermost walk ends, since a walk may still hold it.
    int walks = 0;
    std::vector<std::unique_ptr<zxSocket>> retiredSockets;
    std::vector<std::unique_ptr<zxServer>> retiredServers;
};
extern NetworkContext g_Network;

// Performs an asynchronous Other event on every live instance of every
// object that has it; the world installs it at start-up, and until then the
// poll performs no event.
using NetworkEventPerformer = void (*)(int32_t otherEvent);
void Network_SetEventPerformer(NetworkEventPerformer perform);

// The lowest free slot, or -1.
int Network_AllocSlot();
// The socket or server of an id, null for an id outside the table, a free
// slot or the other kind. Network_SocketOf answers a server's listening socket.
zxSocket* Network_Socket(int id);
zxServer* Network_Server(int id);
zxSocket* Network_SocketOf(int id);
// Puts a new socket or server into a slot taken with Network_AllocSlot.
void Network_Place(int id, std::unique_ptr<zxSocket> socket, bool ownedByServer);
void Network_Place(int id, std::unique_ptr<zxServer> server);
// Destroys what the slot holds: a server lets its clients go (they stay as
// sockets of their own); a socket leaves its server and closes.
void Network_DestroySlot(int id);

// Holds a walk open: objects destroyed meanwhile are freed when the
// outermost walk ends.
class NetworkWalk
{
  public:
    NetworkWalk();
    ~NetworkWalk();
    NetworkWalk(const NetworkWalk&) = delete;
    NetworkWalk& operator=(const NetworkWalk&) = delete;
};

// The events. The data event's buffer exists only while the event runs.
void Network_RaiseConnection(int type, int serverId, int socketId, int port, const std::string& ip);
void Network_RaiseData(const zxSocket& socket, const uint8_t* payload, int64_t size);
void Network_RaiseConnectResult(const zxSocket& socket, bool succeeded);

// A fresh budget for one poll of all connections.
PollBudget Network_PollBudget();

// Once per step: connects and handshakes, servers, clients' reads, then
// reliable UDP's timers.
void Network_Poll();
// Polls every server once (a blocking handshake lets this program's own
// servers answer it).
void Network_ServeServers();
// Destroys every slot and forgets reliable UDP's state and the event map.
void Network_Shutdown();
