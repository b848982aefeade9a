// Framed messages between two runner sockets over 127.0.0.1 (a client
// through the handshake and the server's side of it), each message sent
// with network_send_packet and read whole by the network poll into its data
// event's buffer; beside it, two plain POSIX sockets send the same bytes and
// read each message with one receive. Payloads of 64 bytes and 4 KB, 100
// messages per round; the printed figure is the runner's share of the raw
// messages per second (median of interleaved pairs).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "core/ScriptValue.h"
#include "data/BufferTable.h"
#include "net/Network.h"
#include "net/NetworkFunctions.h"
#include "net/PacketFraming.h"
#include "net/zxServer.h"
#include "net/zxSocket.h"
#include "platform/Headless.h"
#include "platform/Sockets.h"

namespace
{

constexpr int kMessagesPerRound = 100;

// Both maps are keyed by payload size in bytes, the benchmark's argument, so main can match the
// two sides of a pair by the same key.
std::map<int64_t, std::vector<double>> g_runnerRates;
std::map<int64_t, std::vector<double>> g_rawRates;

// A connected pair of runner sockets, made once.
struct RunnerPair
{
    // The client is kept as a slot id because the send function takes the socket as a script
    // number. The receiver is a pointer borrowed from the server's client list, and null means the
    // pair could not be made.
    int client = -1;
    zxSocket* receiver = nullptr;
};

RunnerPair* ThePair()
{
    static RunnerPair pair;
    static bool made = false;
    if (made) return pair.receiver != nullptr ? &pair : nullptr;
    // Set before the work starts, so a failed attempt is remembered and later runs get null at
    // once instead of trying again.
    made = true;
    Platform_SetHeadless(true);
    auto server = std::make_unique<zxServer>(SOCKET_TCP, false);
    if (!server->Create(0)) return nullptr;
    const int serverId = Network_AllocSlot();
    // Port 0 lets the system choose a free port. The chosen one has to be read here, because the
    // move below leaves `server` null.
    const int port = server->listener->port;
    Network_Place(serverId, std::move(server));
    pair.client = Network_AllocSlot();
    Network_Place(pair.client, std::make_unique<zxSocket>(SOCKET_TCP, kScriptReceiveBuffer), false);
    zxSocket* client = Network_Socket(pair.client);
    if (client->Connect("127.0.0.1", port, false, 5000) != 0 || client->BlockingHandshake() != 0)
        return nullptr;
    zxServer* listening = Network_Server(serverId);
    pair.receiver = listening->clients.empty() ? nullptr : listening->clients.front();
    return pair.receiver != nullptr ? &pair : nullptr;
}

// Polls until every byte sent has been read and no packet is under way.
void PollUntilRead(const zxSocket& receiver)
{
    // Both conditions are needed: when a header has been read but its payload is still on the way,
    // nothing is available, yet the reader still expects bytes.
    do
        Network_Poll();
    while (Platform_Sockets().Available(receiver.handle) > 0 || receiver.reader.expected != 0);
}

void BM_RunnerSockets(benchmark::State& state)
{
    RunnerPair* pair = ThePair();
    if (pair == nullptr)
    {
        state.SkipWithError("no loopback connection");
        return;
    }
    const int payload = static_cast<int>(state.range(0));
    // One buffer serves every message and is made before the clock starts, so the rate leaves out
    // its creation, as it does the connecting.
    const int buffer = CreateBuffer(payload, eBuffer_Fixed, 1);
    ScriptValue args[3] = {ScriptValue::Real(pair->client), ScriptValue::Real(buffer),
                           ScriptValue::Real(payload)};
    int64_t messages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int i = 0; i < kMessagesPerRound; ++i)
        {
            ScriptValue sent;
            F_NetworkSendPacket(sent, nullptr, nullptr, 3, args);
            benchmark::DoNotOptimize(sent.real);
        }
        PollUntilRead(*pair->receiver);
        messages += kMessagesPerRound;
    }
    // Messages are passed as the count, so the rate is per message, not per round: 2000 iterations
    // of 100 make 200,000.
    pairedruns::RecordFps(state, g_runnerRates, state.range(0), std::chrono::steady_clock::now() - start,
                          messages);
    DeleteBuffer(buffer);
}

// Two plain sockets with the runner's options: no delay, a non-blocking reader.
struct RawPair
{
    int sender = kNoSocket;
    int receiver = kNoSocket;
};

RawPair* TheRawPair()
{
    static RawPair pair;
    static bool made = false;
    // The receiver is assigned last, so kNoSocket here covers a failure at any earlier step.
    if (made) return pair.receiver != kNoSocket ? &pair : nullptr;
    made = true;
    SocketLayer& layer = Platform_Sockets();
    const int listening = layer.Open(SocketKind::Stream);
    if (!layer.Bind(listening, 0) || !layer.Listen(listening, 1)) return nullptr;
    pair.sender = layer.Open(SocketKind::Stream);
    layer.SetNoDelay(pair.sender);
    // Only an outright failure ends the attempt; a connection still under way is completed by the
    // wait and accept below.
    if (layer.Connect(pair.sender, {0x7F000001, layer.LocalPort(listening)}) == ConnectStart::Failed)
        return nullptr;
    SocketAddress from;
    layer.WaitReadable(listening, 1000000);
    pair.receiver = layer.Accept(listening, &from);
    // The accepted connection does not depend on the listening socket, which can go now.
    layer.Close(listening);
    return pair.receiver != kNoSocket ? &pair : nullptr;
}

void BM_RawSockets(benchmark::State& state)
{
    RawPair* pair = TheRawPair();
    if (pair == nullptr)
    {
        state.SkipWithError("no loopback connection");
        return;
    }
    // The header is counted in, so both sides carry equal bytes: a 64-byte payload travels as 76.
    const size_t length = static_cast<size_t>(state.range(0)) + kPacketHeaderLength;
    std::vector<uint8_t> message(length, 0x5A);
    Packet_WriteHeader(message.data(), static_cast<uint32_t>(state.range(0)));
    std::vector<uint8_t> into(length);
    SocketLayer& layer = Platform_Sockets();
    int64_t messages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int i = 0; i < kMessagesPerRound; ++i)
            layer.Send(pair->sender, message.data(), length);
        for (int i = 0; i < kMessagesPerRound; ++i)
        {
            size_t got = 0;
            // TCP keeps no message boundaries, so one receive may bring only part. Asking for just
            // the remainder keeps the next message's bytes out: after 4000 of 4108, the next call
            // asks for 108.
            while (got < length)
            {
                const int64_t now = layer.Receive(pair->receiver, into.data() + got, length - got);
                if (now > 0) got += static_cast<size_t>(now);
            }
            benchmark::DoNotOptimize(into.data());
        }
        messages += kMessagesPerRound;
    }
    pairedruns::RecordFps(state, g_rawRates, state.range(0), std::chrono::steady_clock::now() - start,
                          messages);
}

void Payloads(benchmark::internal::Benchmark* bench)
{
    // The argument comes back as state.range(0), which sets the payload and the map key alike.
    bench->Arg(64)->Arg(4096)->ArgName("payload")->Unit(benchmark::kMicrosecond);
    bench->Iterations(2000)->UseRealTime()->Repetitions(5);
}
BENCHMARK(BM_RawSockets)->Apply(Payloads);
BENCHMARK(BM_RunnerSockets)->Apply(Payloads);

} // namespace

int main(int argc, char** argv)
{
    pairedruns::RunInterleaved(argc, argv);
    for (const auto& [payload, raw] : g_rawRates)
    {
        const auto runner = g_runnerRates.find(payload);
        // A payload measured on one side only has no pair, so it gets no line.
        if (runner == g_runnerRates.end()) continue;
        const std::vector<double> ratios = pairedruns::Ratios(runner->second, raw);
        if (ratios.empty()) continue;
        // The median ratio need not equal the quotient of the printed medians: pairs 2/4, 3/3 and
        // 9/10 have medians 3 and 4, yet their median ratio is 0.90.
        std::printf(
            "%lld-byte payloads: runner %.0f messages/s, raw %.0f messages/s (medians), median ratio of %zu "
            "pairs %.2f\n",
            static_cast<long long>(payload), pairedruns::Median(runner->second), pairedruns::Median(raw),
            ratios.size(), pairedruns::Median(ratios));
    }
    Network_Shutdown();
    return 0;
}
