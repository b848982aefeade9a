// Hostile peers against the network poll, over 127.0.0.1: what each attack
// costs the game in its worst poll and in resident memory. Each attack runs
// once per start, in its own process (name it on the command line), so the
// memory figures do not mix:
//   bench_net_peers silent|burst|flood|onepeer|tinypackets|acks|resends|
//                   slowreader|stalledqueue|stalledhttp|churn
// silent: 1000 peers that never answer the greeting, each holding 4000 bytes
// of a packet; burst: 1000 connected peers sending their first bytes at
// once; flood: 200 peers sending as fast as they can for two seconds;
// onepeer and tinypackets: one peer sending 1000-byte or empty packets as
// fast as it can for two seconds, from a thread of its own; acks: forged
// acknowledgements against 5000 reliable packets pending; resends: a
// re-send round of those 5000; slowreader: a 16 MB packet to a peer that
// reads nothing yet; stalledqueue: 10000 packets of 100 bytes to a peer
// that has stopped reading, sent once the system holds no more for it, so
// that each waits in the socket's queue behind those before it;
// stalledhttp: eight HTTP requests to a server that drips their bodies at
// 300 bytes a second, then a ninth to one that answers at once, the
// frames' HTTP polls timed until the ninth is done; churn: 1000 peers that
// connect and close at once, one after another, and the lines they make
// the runner log write.
// Poll times are given as wall time and as the thread's own processor
// time, which a loaded machine does not inflate.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Console.h"
#include "core/Crc32.h"
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/BufferTable.h"
#include "net/HttpRequests.h"
#include "net/Network.h"
#include "net/NetworkFunctions.h"
#include "net/PacketFraming.h"
#include "net/Rudp.h"
#include "net/zxServer.h"
#include "net/zxSocket.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Sockets.h"

namespace
{

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// The worst and the total time of the polls it timed, wall and processor.
struct PollTimes
{
    double worstMs = 0;
    double worstCpuMs = 0;
    double totalCpuMs = 0;
    int polls = 0;
    int worstAt = 0; // the poll that took the worst processor time
    void Poll()
    {
        const auto start = Clock::now();
        const double cpuStart = ThreadMilliseconds();
        Network_Poll();
        const double cpu = ThreadMilliseconds() - cpuStart;
        worstMs = std::max(worstMs, Milliseconds(Clock::now() - start));
        if (cpu > worstCpuMs) worstAt = polls;
        worstCpuMs = std::max(worstCpuMs, cpu);
        totalCpuMs += cpu;
        ++polls;
    }
    std::string Text() const
    {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%d polls, worst %.2f ms wall, worst %.2f ms (poll %d) and mean %.3f ms processor",
                      polls, worstMs, worstCpuMs, worstAt, polls > 0 ? totalCpuMs / polls : 0.0);
        return text;
    }
};

int MakeServer(bool raw, int maxClients)
{
    auto server = std::make_unique<zxServer>(SOCKET_TCP, raw);
    server->maxClients = maxClients;
    if (!server->Create(0)) return -1;
    const int id = Network_AllocSlot();
    Network_Place(id, std::move(server));
    return id;
}

// A peer connected and accepted, the polls meanwhile timed.
int ConnectPeer(int serverId, PollTimes& times)
{
    SocketLayer& layer = Platform_Sockets();
    const int handle = layer.Open(SocketKind::Stream);
    layer.SetNonBlocking(handle);
    const size_t before = Network_Server(serverId)->clients.size();
    layer.Connect(handle, {0x7F000001, uint16_t(Network_Server(serverId)->listener->port)});
    for (int i = 0; i < 1000 && Network_Server(serverId)->clients.size() == before; ++i)
    {
        times.Poll();
        if (Network_Server(serverId)->clients.size() == before) layer.WaitReadable(handle, 100);
    }
    return handle;
}

void SendAll(int handle, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const int64_t now = Platform_Sockets().Send(handle, bytes.data() + sent, bytes.size() - sent);
        if (now > 0)
            sent += size_t(now);
        else
            Platform_Sockets().WaitWritable(handle, 1000);
    }
}

std::string Header(uint32_t payload)
{
    std::string bytes(kPacketHeaderLength, '\0');
    Packet_WriteHeader(reinterpret_cast<uint8_t*>(bytes.data()), payload);
    return bytes;
}

void Silent()
{
    const int server = MakeServer(false, 1014);
    PollTimes times;
    const double before = ResidentMegabytes();
    std::vector<int> peers;
    const std::string partial = Header(4000) + std::string(3988, 'p');
    for (int i = 0; i < 1000; ++i)
    {
        peers.push_back(ConnectPeer(server, times));
        SendAll(peers.back(), partial);
    }
    for (int i = 0; i < 20; ++i)
        times.Poll();
    const double held = ResidentMegabytes() - before;
    const auto waitStart = Clock::now();
    while (Clock::now() - waitStart < std::chrono::milliseconds(6000))
    {
        times.Poll();
        Platform_SleepMicroseconds(10000);
    }
    std::printf("silent: 1000 peers; resident memory +%.1f MB once read; after 6 s %zu still open; %s\n",
                held, Network_Server(server)->clients.size(), times.Text().c_str());
}

void Burst()
{
    const int server = MakeServer(true, 1014);
    PollTimes connecting;
    std::vector<int> peers;
    for (int i = 0; i < 1000; ++i)
        peers.push_back(ConnectPeer(server, connecting));
    const double before = ResidentMegabytes();
    for (int peer : peers)
        SendAll(peer, Header(0));
    PollTimes first;
    for (int i = 0; i < 5; ++i)
        first.Poll();
    std::printf("burst: 1000 peers' first 12 bytes; %s; resident memory +%.1f MB\n", first.Text().c_str(),
                ResidentMegabytes() - before);
}

// The peers send from this process too, so the loopback's work of carrying
// their bytes is partly counted in the polls, on both sides alike.
void Flood()
{
    const int server = MakeServer(true, 1014);
    PollTimes connecting;
    std::vector<int> peers;
    for (int i = 0; i < 200; ++i)
        peers.push_back(ConnectPeer(server, connecting));
    const std::string chunk = Header(65536 - 12) + std::string(65536 - 12, 'f');
    PollTimes times;
    const double before = ResidentMegabytes();
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(2))
    {
        for (int peer : peers)
            Platform_Sockets().Send(peer, chunk.data(), chunk.size());
        times.Poll();
    }
    std::printf("flood: 200 peers for 2 s; %s; resident memory +%.1f MB\n", times.Text().c_str(),
                ResidentMegabytes() - before);
}

// One peer sending framed packets of `payload` bytes as fast as it can for
// two seconds, from a thread of its own as another program would.
void FloodFromOnePeer(const char* name, size_t payload)
{
    const int server = MakeServer(true, 8);
    PollTimes connecting;
    const int peer = ConnectPeer(server, connecting);
    std::string stream;
    while (stream.size() < 1024 * 1024)
        stream += Header(uint32_t(payload)) + std::string(payload, 'f');
    std::atomic<bool> sending{true};
    std::atomic<bool> sent{false};
    std::thread sender(
        [&]
        {
            while (sending)
                SendAll(peer, stream);
            sent = true;
        });
    PollTimes times;
    const double before = ResidentMegabytes();
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(2))
    {
        times.Poll();
        Platform_SleepMicroseconds(1000);
    }
    sending = false;
    while (!sent)
        Network_Poll(); // drains what the sender still has under way, so it can end
    sender.join();
    std::printf("%s: one peer's %zu-byte packets for 2 s; %s; resident memory +%.1f MB\n", name, payload,
                times.Text().c_str(), ResidentMegabytes() - before);
}

void OnePeer()
{
    FloodFromOnePeer("onepeer", 1000);
}

void TinyPackets()
{
    FloodFromOnePeer("tinypackets", 0);
}

// A reliable socket with 5000 packets of 1000 bytes pending to a peer that
// never answers; answers the socket's id.
int PendingReliable(int* peerHandle)
{
    SocketLayer& layer = Platform_Sockets();
    *peerHandle = layer.Open(SocketKind::Datagram);
    layer.Bind(*peerHandle, 0);
    const int id = Network_AllocSlot();
    Network_Place(id, std::make_unique<zxSocket>(SOCKET_UDP, kScriptReceiveBuffer), false);
    zxSocket* socket = Network_Socket(id);
    socket->MakeHandle();
    socket->Bind(0);
    socket->reliable = true;
    const std::vector<uint8_t> payload(1000, 'r');
    for (int i = 0; i < 5000; ++i)
        Rudp_Send(id, {0x7F000001, layer.LocalPort(*peerHandle)}, payload.data(), int64_t(payload.size()));
    return id;
}

std::string Word(uint32_t word)
{
    uint8_t raw[4];
    Packet_WriteWord(raw, word);
    return std::string(reinterpret_cast<const char*>(raw), 4);
}

void Acks()
{
    int peer = -1;
    const int id = PendingReliable(&peer);
    SocketLayer& layer = Platform_Sockets();
    const uint16_t port = layer.LocalPort(Network_Socket(id)->handle);
    PollTimes times;
    const auto start = Clock::now();
    uint32_t sequence = 1000000;
    while (Clock::now() - start < std::chrono::seconds(2))
    {
        for (int i = 0; i < 200; ++i)
        {
            std::string rest = Word(RUDP_ACK) + Word(sequence++);
            for (int n = 0; n < 300; ++n)
                rest += Word(900000 + uint32_t(n)); // numbers never sent: each is looked for in vain
            const std::string datagram = Word(CRC32_Buffer(rest.data(), int(rest.size()))) + rest;
            layer.SendTo(peer, datagram.data(), datagram.size(), {0x7F000001, port});
        }
        times.Poll();
    }
    std::printf("acks: forged acknowledgements against %d pending for 2 s; %s\n", Rudp_PendingCount(),
                times.Text().c_str());
}

void Resends()
{
    Platform_UseFakeClock(1000000);
    int peer = -1;
    PendingReliable(&peer);
    Platform_AdvanceFakeClock(3100000);
    PollTimes times;
    times.Poll();
    std::printf("resends: a round of %d due packets; first poll: %s\n", Rudp_PendingCount(),
                times.Text().c_str());
    Platform_UseRealClock();
}

void SlowReader()
{
    const int server = MakeServer(true, 8);
    PollTimes times;
    const int peer = ConnectPeer(server, times);
    const int slot = Network_Server(server)->clients.front()->id;
    const int size = 16 * 1024 * 1024;
    const int buffer = CreateBuffer(size, eBuffer_Fixed, 1);
    ScriptValue args[3] = {ScriptValue::Real(slot), ScriptValue::Real(buffer), ScriptValue::Real(size)};
    ScriptValue sent;
    const auto start = Clock::now();
    const double cpuStart = ThreadMilliseconds();
    F_NetworkSendPacket(sent, nullptr, nullptr, 3, args);
    const double sendMs = Milliseconds(Clock::now() - start);
    const double sendCpuMs = ThreadMilliseconds() - cpuStart;
    int64_t got = 0;
    std::vector<char> into(1 << 20);
    PollTimes reading;
    for (int idle = 0; idle < 200; ++idle)
    {
        reading.Poll();
        const int64_t now = Platform_Sockets().Receive(peer, into.data(), into.size());
        if (now > 0)
        {
            got += now;
            idle = 0;
        }
        else
        {
            Platform_Sockets().WaitReadable(peer, 1000);
        }
    }
    std::printf("slowreader: 16 MB packet; the send answered %.0f after %.2f ms wall, %.2f ms processor; "
                "reading: %s; the peer got %lld of %d bytes\n",
                sent.real, sendMs, sendCpuMs, reading.Text().c_str(), static_cast<long long>(got), size + 12);
}

// An HTTP server on 127.0.0.1 for stalledhttp: "/stall" answers its headers
// and then its body 30 bytes every 100 ms, "/fast" answers at once. One
// thread per connection, as a server under attack would give them.
class DrippingServer
{
  public:
    DrippingServer()
    {
        SocketLayer& layer = Platform_Sockets();
        listener_ = layer.Open(SocketKind::Stream);
        layer.SetReuseAddress(listener_);
        layer.BindLoopback(listener_, 0);
        layer.Listen(listener_, 16);
        port_ = layer.LocalPort(listener_);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~DrippingServer()
    {
        stopping_ = true;
        acceptor_.join();
        for (std::thread& connection : connections_)
            connection.join();
        Platform_Sockets().Close(listener_);
    }
    DrippingServer(const DrippingServer&) = delete;
    DrippingServer& operator=(const DrippingServer&) = delete;

    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  private:
    void Accept()
    {
        while (!stopping_)
        {
            if (!Platform_Sockets().WaitReadable(listener_, 10000)) continue;
            SocketAddress peer;
            const int connection = Platform_Sockets().Accept(listener_, &peer);
            if (connection != kNoSocket) connections_.emplace_back([this, connection] { Serve(connection); });
        }
    }
    void Serve(int connection)
    {
        std::string request;
        char chunk[4096];
        while (request.find("\r\n\r\n") == std::string::npos && !stopping_)
        {
            const int64_t got = Platform_Sockets().Receive(connection, chunk, sizeof chunk);
            if (got > 0)
                request.append(chunk, size_t(got));
            else if (got == 0)
                break;
            else
                Platform_Sockets().WaitReadable(connection, 10000);
        }
        const bool stall = request.find("GET /stall") == 0;
        const size_t bodySize = stall ? 1000000 : 1000;
        SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodySize) + "\r\n\r\n");
        if (!stall) SendAll(connection, std::string(bodySize, 'f'));
        for (size_t sent = 0; stall && sent < bodySize && !stopping_; sent += 30)
        {
            if (Platform_Sockets().Send(connection, std::string(30, 's').data(), 30) < 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Platform_Sockets().Close(connection);
    }

    int listener_ = kNoSocket;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

int32_t NoteHealthyDone(HTTP_REQ_CONTEXT*, void* userData, int32_t*)
{
    *static_cast<bool*>(userData) = true;
    return 0;
}

void StalledHttp()
{
    DrippingServer server;
    const double before = ResidentMegabytes();
    for (int i = 0; i < 8; ++i)
        Http_Get(server.Url("/stall").c_str(), nullptr, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bool healthyDone = false;
    const auto start = Clock::now();
    Http_Get(server.Url("/fast").c_str(), NoteHealthyDone, nullptr, &healthyDone);
    double worstMs = 0;
    double worstCpuMs = 0;
    int frames = 0;
    while (!healthyDone && Clock::now() - start < std::chrono::seconds(40))
    {
        const auto frameStart = Clock::now();
        const double cpuStart = ThreadMilliseconds();
        Http_PollThreads();
        for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
            if (record->status == ASYNC_STATUS_FINISHED && record->result != nullptr)
            {
                int32_t map = -1;
                record->result(record, record->userData, &map);
                record->result = nullptr;
            }
        worstCpuMs = std::max(worstCpuMs, ThreadMilliseconds() - cpuStart);
        worstMs = std::max(worstMs, Milliseconds(Clock::now() - frameStart));
        ++frames;
        Platform_SleepMicroseconds(16000);
    }
    std::printf(
        "stalledhttp: 8 requests dripping at 300 B/s, then a healthy one: %s after %.0f ms; %d frames' "
        "HTTP polls, worst %.2f ms wall, %.2f ms processor; resident memory +%.1f MB\n",
        healthyDone ? "done" : "NOT done", Milliseconds(Clock::now() - start), frames, worstMs, worstCpuMs,
        ResidentMegabytes() - before);
    Http_Reset();
}

// Counts the lines written to it, and writes nothing.
class LineCounter : public tagIConsole
{
  public:
    void OutputV(const char* format, va_list args) override
    {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        for (const char* at = text; *at != '\0'; ++at)
            lines += *at == '\n';
    }
    int lines = 0;
};

void Churn()
{
    LineCounter counter;
    tagIConsole* const log = g_RunnerLog;
    g_RunnerLog = &counter;
    const int server = MakeServer(true, 1014);
    PollTimes times;
    for (int i = 0; i < 1000; ++i)
    {
        const int peer = ConnectPeer(server, times);
        Platform_Sockets().Close(peer);
        for (int poll = 0; poll < 1000 && !Network_Server(server)->clients.empty(); ++poll)
            times.Poll();
    }
    g_RunnerLog = log;
    std::printf("churn: 1000 peers connecting and closing; %d runner log lines; %s\n", counter.lines,
                times.Text().c_str());
}

// The game goes on sending small packets to a peer that has stopped
// reading: each packet joins the socket's queue behind those before it.
void StalledQueue()
{
    constexpr int kPackets = 10000;
    constexpr int kPayload = 100;
    const int server = MakeServer(true, 8);
    PollTimes times;
    ConnectPeer(server, times);
    zxSocket* socket = Network_Server(server)->clients.front();
    const int buffer = CreateBuffer(kPayload, eBuffer_Fixed, 1);
    ScriptValue args[3] = {ScriptValue::Real(socket->id), ScriptValue::Real(buffer),
                           ScriptValue::Real(kPayload)};
    ScriptValue sent;
    while (socket->QueuedBytes() == 0)
        F_NetworkSendPacket(sent, nullptr, nullptr, 3, args);
    Clock::duration slowest{};
    const auto start = Clock::now();
    const double cpuStart = ThreadMilliseconds();
    for (int i = 0; i < kPackets; ++i)
    {
        const auto before = Clock::now();
        F_NetworkSendPacket(sent, nullptr, nullptr, 3, args);
        slowest = std::max(slowest, Clock::now() - before);
    }
    std::printf("stalledqueue: %d packets of %d bytes queued behind a peer that reads nothing: %.2f ms wall, "
                "%.2f ms processor, the slowest send %.3f ms; %lld bytes queued\n",
                kPackets, kPayload, Milliseconds(Clock::now() - start), ThreadMilliseconds() - cpuStart,
                Milliseconds(slowest), static_cast<long long>(socket->QueuedBytes()));
}

struct Attack
{
    const char* name;
    void (*run)();
};
constexpr Attack kAttacks[] = {{"silent", Silent},
                               {"burst", Burst},
                               {"flood", Flood},
                               {"onepeer", OnePeer},
                               {"tinypackets", TinyPackets},
                               {"acks", Acks},
                               {"resends", Resends},
                               {"slowreader", SlowReader},
                               {"stalledqueue", StalledQueue},
                               {"stalledhttp", StalledHttp},
                               {"churn", Churn}};

} // namespace

int main(int argc, char** argv)
{
    Platform_SetHeadless(true);
    for (int i = 1; i < argc; ++i)
        for (const Attack& attack : kAttacks)
            if (std::strcmp(argv[i], attack.name) == 0) attack.run();
    Network_Shutdown();
    return 0;
}
