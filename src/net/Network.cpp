#include "net/Network.h"

#include "data/AsyncEvents.h"
#include "data/BufferTable.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "net/PacketFraming.h"
#include "net/Rudp.h"
#include "net/zxServer.h"
#include "net/zxSocket.h"

NetworkContext g_Network;

namespace
{

NetworkEventPerformer s_networkEventPerformer = nullptr;
// The last serial handed to a data event's buffer.
uint64_t s_eventBufferSerials = 0;

bool ValidId(int id)
{
    return id >= 0 && id < kNetworkSlots && g_Network.slots[id].inUse;
}

template <typename T> void Retire(std::unique_ptr<T> object, std::vector<std::unique_ptr<T>>& retired)
{
    object->destroyed = true;
    if (g_Network.walks > 0) retired.push_back(std::move(object));
}

// Emptying a map walks all of its buckets, thousands of them, while the
// event map holds a few keys: those are taken out one by one, and only what a
// script added (or made a nested structure of) is left to the walk.
void EmptyEventMap(CDS_Map* map)
{
    static const char* const kKeys[] = {"type", "id", "socket", "port", "ip", "buffer", "size", "succeeded"};
    // Made once and kept for the whole process: a value does not release its
    // string when destroyed, so a vector torn down at exit would lose them.
    static const std::vector<ScriptValue>& keys = *[]
    {
        auto* made = new std::vector<ScriptValue>;
        for (const char* key : kKeys)
            made->push_back(ScriptValue::String(key));
        return made;
    }();
    for (const ScriptValue& key : keys)
    {
        const CDS_MapPair* pair = map->Find(key);
        if (pair != nullptr && !Ds_IsNestedMark(pair->value.kind)) map->Delete(key);
    }
    if (!map->Empty()) map->Clear();
}

// The network event map, emptied; made again when a script destroyed it.
CDS_Map* FreshEventMap()
{
    NetworkContext& network = g_Network;
    CDS_Map* map = DsMap_Get(network.eventMap);
    if (map != nullptr && map->Serial() == network.eventMapSerial)
    {
        EmptyEventMap(map);
        return map;
    }
    network.eventMap = DsMap_Create();
    map = DsMap_Get(network.eventMap);
    network.eventMapSerial = map->Serial();
    return map;
}

// The buffer of a data event. A script may delete it during the event and
// make a buffer of its own in the same slot; the serial tells them apart.
class NetworkEventBuffer : public Buffer_Standard
{
  public:
    explicit NetworkEventBuffer(int32_t size)
        : Buffer_Standard(size, eBuffer_Fixed, 1), serial(++s_eventBufferSerials)
    {
    }
    const uint64_t serial;
};

// Performs Other event 68 on every instance of every object that has it,
// the map in async_load meanwhile.
void PerformNetworkEvent()
{
    NetworkWalk walk;
    const int32_t saved = g_AsyncLoad;
    g_AsyncLoad = g_Network.eventMap;
    if (s_networkEventPerformer != nullptr) s_networkEventPerformer(kAsyncNetworkingEvent);
    g_AsyncLoad = saved;
}

} // namespace

void Network_SetEventPerformer(NetworkEventPerformer perform)
{
    s_networkEventPerformer = perform;
}

NetworkWalk::NetworkWalk()
{
    ++g_Network.walks;
}

NetworkWalk::~NetworkWalk()
{
    if (--g_Network.walks > 0) return;
    // Freeing may close handles only; it raises nothing, so no walk starts here.
    g_Network.retiredSockets.clear();
    g_Network.retiredServers.clear();
}

int Network_AllocSlot()
{
    for (int id = 0; id < kNetworkSlots; ++id)
        if (!g_Network.slots[id].inUse) return id;
    return -1;
}

zxSocket* Network_Socket(int id)
{
    return ValidId(id) ? g_Network.slots[id].socket : nullptr;
}

zxServer* Network_Server(int id)
{
    return ValidId(id) ? g_Network.slots[id].server : nullptr;
}

zxSocket* Network_SocketOf(int id)
{
    if (zxServer* server = Network_Server(id)) return server->listener.get();
    return Network_Socket(id);
}

void Network_Place(int id, std::unique_ptr<zxSocket> socket, bool ownedByServer)
{
    socket->id = id;
    g_Network.slots[id] = {true, ownedByServer, socket.release(), nullptr};
}

void Network_Place(int id, std::unique_ptr<zxServer> server)
{
    server->id = id;
    server->listener->id = id;
    g_Network.slots[id] = {true, false, nullptr, server.release()};
}

void Network_DestroySlot(int id)
{
    if (!ValidId(id)) return;
    NetworkSlot slot = g_Network.slots[id];
    g_Network.slots[id] = {};
    if (slot.server != nullptr)
    {
        std::unique_ptr<zxServer> server(slot.server);
        server->ReleaseClients();
        server->listener->Close();
        Rudp_ForgetSocket(id);
        Retire(std::move(server), g_Network.retiredServers);
    }
    if (slot.socket != nullptr)
    {
        std::unique_ptr<zxSocket> socket(slot.socket);
        if (socket->owner != nullptr) socket->owner->RemoveClient(socket.get());
        socket->Close();
        socket->state = SOCKET_STATE_CLOSED;
        Rudp_ForgetSocket(id);
        Retire(std::move(socket), g_Network.retiredSockets);
    }
}

// ---- events ----

void Network_RaiseConnection(int type, int serverId, int socketId, int port, const std::string& ip)
{
    CDS_Map* map = FreshEventMap();
    map->AddEntry("type", type, nullptr);
    map->AddEntry("id", serverId, nullptr);
    map->AddEntry("socket", socketId, nullptr);
    map->AddEntry("port", port, nullptr);
    map->AddEntry("ip", 0, ip.c_str());
    PerformNetworkEvent();
}

void Network_RaiseData(const zxSocket& socket, const uint8_t* payload, int64_t size)
{
    auto* buffer = new NetworkEventBuffer(static_cast<int32_t>(size));
    const uint64_t serial = buffer->serial;
    const int32_t index = Buffer_AddToTable(buffer);
    if (size > 0) std::copy(payload, payload + size, buffer->GetData());
    CDS_Map* map = FreshEventMap();
    map->AddEntry("type", NETWORK_EVENT_DATA, nullptr);
    map->AddEntry("id", socket.id, nullptr);
    map->AddEntry("buffer", index, nullptr);
    map->AddEntry("size", static_cast<double>(size), nullptr);
    map->AddEntry("ip", 0, socket.ip.c_str());
    map->AddEntry("port", socket.port, nullptr);
    PerformNetworkEvent();
    const auto* still = dynamic_cast<const NetworkEventBuffer*>(GetIBuffer(index));
    if (still != nullptr && still->serial == serial) DeleteBuffer(index);
}

void Network_RaiseConnectResult(const zxSocket& socket, bool succeeded)
{
    CDS_Map* map = FreshEventMap();
    map->AddEntry("type", NETWORK_EVENT_CONNECT_RESULT, nullptr);
    map->AddEntry("socket", socket.id, nullptr);
    map->AddEntry("id", socket.id, nullptr);
    map->AddEntry("succeeded", succeeded ? 1 : 0, nullptr);
    map->AddEntry("ip", 0, socket.ip.c_str());
    map->AddEntry("port", socket.port, nullptr);
    PerformNetworkEvent();
}

// ---- the poll ----

namespace
{

void PollSocket(int id, zxSocket* socket, PollBudget& budget)
{
    if (socket->Busy()) socket->AdvanceConnect(g_Network.connectTimeout);
    const NetworkSlot& slot = g_Network.slots[id];
    if (slot.socket != socket || slot.ownedByServer || socket->Busy() || socket->handle == kNoSocket) return;
    socket->SendQueued();
    if (budget.Spent()) return;
    if (socket->type == SOCKET_UDP)
    {
        socket->ReceiveDatagrams(budget);
        return;
    }
    if (socket->ReceivePackets(nullptr, budget) == StreamOutcome::ProtocolError) socket->Close();
}

} // namespace

PollBudget Network_PollBudget()
{
    return {g_Network.pollReadBudget, g_Network.pollDeliveryBudget};
}

// The walk starts at the slot where the last poll's budget ran out, so that
// a flood in low slots cannot keep the higher ones waiting for good.
void Network_Poll()
{
    NetworkWalk walk;
    PollBudget budget = Network_PollBudget();
    const int first = g_Network.pollCursor;
    g_Network.pollCursor = 0;
    for (int step = 0; step < kNetworkSlots; ++step)
    {
        const int id = (first + step) % kNetworkSlots;
        const NetworkSlot& slot = g_Network.slots[id];
        if (!slot.inUse) continue;
        if (slot.server != nullptr)
            slot.server->Poll(budget);
        else if (slot.socket != nullptr)
            PollSocket(id, slot.socket, budget);
        if (budget.Spent() && g_Network.pollCursor == 0) g_Network.pollCursor = id;
    }
    Rudp_Update();
}

void Network_ServeServers()
{
    NetworkWalk walk;
    PollBudget budget = Network_PollBudget();
    for (int id = 0; id < kNetworkSlots; ++id)
        if (zxServer* server = Network_Server(id)) server->Poll(budget);
}

void Network_Shutdown()
{
    for (int id = 0; id < kNetworkSlots; ++id)
        Network_DestroySlot(id);
    g_Network.pollCursor = 0;
    Rudp_Reset();
    Async_DestroyMap(g_Network.eventMap, g_Network.eventMapSerial); // only while it is still ours
    g_Network.eventMap = -1;
    g_Network.eventMapSerial = 0;
}
