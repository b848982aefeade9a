// The network built-ins end to end over 127.0.0.1: two runner sockets
// through the handshake and both kinds of data, the events scripts see, the
// refusals, hostile peers, UDP and the argument checks.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "core/RunnerOptions.h"
#include "net/PacketFraming.h"
#include "platform/Clock.h"
#include "support/PeakMemory.h"
#include "tests/net/NetworkTestSupport.h"

namespace
{

class NetworkFunctionsTest : public NetworkTest
{
  protected:
    int NewSocket(int type = SOCKET_TCP)
    {
        return static_cast<int>(CallBuiltIn(F_NetworkCreateSocket, {type}).Real());
    }
    double Connect(int socket, int port)
    {
        return CallBuiltIn(F_NetworkConnect, {socket, "127.0.0.1", port}).Real();
    }
    double Send(BuiltInRoutine routine, int socket, const std::string& bytes)
    {
        return CallBuiltIn(routine, {socket, BufferOf(bytes), static_cast<int>(bytes.size())}).Real();
    }
    // A client through the blocking handshake; answers {client, the server's slot for it}.
    std::pair<int, int> ConnectedPair(int server)
    {
        // Both ends live in this process, yet nothing polls here: the blocking connect returns
        // only when the server's side has answered too, so the connect event has already been
        // captured.
        const int client = NewSocket();
        EXPECT_EQ(Connect(client, PortOf(server)), 0);
        const std::vector<CapturedEvent> connects = NetworkEvents(NETWORK_EVENT_CONNECT);
        // The last event is the newest client's, which keeps the helper usable when others
        // connected before. With no event the slot is -1, because back() on an empty vector is
        // undefined.
        return {client, connects.empty() ? -1 : static_cast<int>(connects.back().Real("socket"))};
    }
};

TEST_F(NetworkFunctionsTest, TwoRunnerSocketsShakeHandsAndExchangeFramedAndRawData)
{
    // Payloads have to be copied while their event runs, since the buffer is gone afterwards;
    // `received` holds those copies in order of arrival.
    KeepPayloads();
    const int server = Server();
    const auto [client, accepted] = ConnectedPair(server);
    EXPECT_NE(runnerLog.text.find("Socket Connected.\n"), std::string::npos);
    EXPECT_NE(runnerLog.text.find("Client(" + std::to_string(accepted) + ") Connected: 127.0.0.1\n"),
              std::string::npos);

    const std::vector<CapturedEvent> connects = NetworkEvents(NETWORK_EVENT_CONNECT);
    // This one is an ASSERT because the lines below index the first element.
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].Keys(), (std::vector<std::string>{"id", "ip", "port", "socket", "type"}));
    // In a connect event `id` is the server and `socket` the new client's slot. In the data events
    // further down `id` is the receiving socket itself, and `port` is still the server's.
    EXPECT_EQ(connects[0].Real("id"), server);
    EXPECT_EQ(connects[0].Text("ip"), "127.0.0.1");
    EXPECT_EQ(connects[0].Real("port"), PortOf(server));
    EXPECT_NE(accepted, client);

    // The answer counts the packet header: three 32-bit words (mark, header length, payload
    // length) make 12 bytes, and the text adds 13.
    EXPECT_EQ(Send(F_NetworkSendPacket, client, "hello, server"), 12 + 13);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    const CapturedEvent toServer = NetworkEvents(NETWORK_EVENT_DATA)[0];
    EXPECT_EQ(toServer.Keys(), (std::vector<std::string>{"buffer", "id", "ip", "port", "size", "type"}));
    EXPECT_EQ(toServer.Real("id"), accepted);
    EXPECT_EQ(toServer.Real("size"), 13);
    EXPECT_EQ(toServer.Real("port"), PortOf(server));
    EXPECT_EQ(GetIBuffer(static_cast<int32_t>(toServer.Real("buffer"))), nullptr)
        << "the buffer lives for the event only";

    // Raw data goes without a header, so the answer is the bare 11. Each send waits for its event
    // before the next one, because a stream keeps no boundaries and raw bytes could arrive joined
    // to the packet behind them.
    EXPECT_EQ(Send(F_NetworkSendRaw, accepted, "plain bytes"), 11);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 2));
    EXPECT_EQ(Send(F_NetworkSendPacket, accepted, "framed back"), 12 + 11);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 3));
    const std::vector<CapturedEvent> data = NetworkEvents(NETWORK_EVENT_DATA);
    EXPECT_EQ(data[1].Real("id"), client);
    EXPECT_EQ(data[2].Real("id"), client);
    EXPECT_EQ(received, (std::vector<std::string>{"hello, server", "plain bytes", "framed back"}));
}

TEST_F(NetworkFunctionsTest, NonBlockingHandshakeEndsInEventFourAndKeepsTheServersFirstPacket)
{
    KeepPayloads();
    const int server = Server();
    // The server greets each new client with a packet in its connect event:
    // it travels right behind the acceptance.
    auto keep = onEvent;
    // The wrapper calls the payload keeper first and then sends, so KeepPayloads must have run
    // before the handler was copied into `keep`.
    onEvent = [&](const CapturedEvent& event)
    {
        keep(event);
        if (event.Real("type") == NETWORK_EVENT_CONNECT)
            Send(F_NetworkSendPacket, static_cast<int>(event.Real("socket")), "welcome");
    };
    // Setting 1 turns on non-blocking connects; setting 0, used further down, is the connect
    // timeout in milliseconds.
    CallBuiltIn(F_NetworkSetConfig, {1, 1});
    const int client = NewSocket();
    // Here 0 says only that the attempt has begun. The outcome comes as an event from a later
    // poll, which is why no event may exist yet.
    EXPECT_EQ(Connect(client, PortOf(server)), 0) << "answers at once";
    EXPECT_TRUE(EventsOf(kAsyncNetworkingEvent).empty());

    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT_RESULT, 1));
    const CapturedEvent result = NetworkEvents(NETWORK_EVENT_CONNECT_RESULT)[0];
    EXPECT_EQ(result.Keys(), (std::vector<std::string>{"id", "ip", "port", "socket", "succeeded", "type"}));
    // Unlike the server's connect event, this one names the client in both `id` and `socket`.
    EXPECT_EQ(result.Real("socket"), client);
    EXPECT_EQ(result.Real("id"), client);
    EXPECT_EQ(result.Real("succeeded"), 1);
    EXPECT_EQ(result.Real("port"), PortOf(server));
    // The welcome may be read together with the acceptance that ends the handshake. The bytes
    // behind the acceptance must then reach the packet reader, or this event would never come.
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    EXPECT_EQ(received, std::vector<std::string>{"welcome"});
    EXPECT_NE(runnerLog.text.find("handshake start "), std::string::npos);
}

TEST_F(NetworkFunctionsTest, FailedConnectsAnswerTheErrorAndLeaveNoHandle)
{
    // Nothing listens on this port, so the system refuses the connection at once and no timeout is
    // involved.
    const int port = FreePort(SocketKind::Stream);
    const int blocking = NewSocket();
    EXPECT_EQ(CallBuiltIn(F_NetworkConnectRaw, {blocking, "127.0.0.1", port}).Real(), 10061)
        << "a refused connection is no connection";
    // The failed connect closes the system handle but keeps the script's slot, so the same socket
    // can try again on the next line.
    EXPECT_EQ(Network_Socket(blocking)->handle, kNoSocket);
    EXPECT_EQ(Connect(blocking, port), 10061);
    EXPECT_EQ(CallBuiltIn(F_NetworkConnect, {blocking, "::1", port}).Real(), -1) << "IPv4 only";

    CallBuiltIn(F_NetworkSetConfig, {1, 1});
    const int later = NewSocket();
    // The same refusal without blocking: the call answers 0, and the failure shows up only in the
    // event's `succeeded`.
    EXPECT_EQ(Connect(later, port), 0);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT_RESULT, 1));
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_CONNECT_RESULT)[0].Real("succeeded"), 0);
    EXPECT_EQ(Network_Socket(later)->handle, kNoSocket);
}

// Connects are never seen through; the connect timeout then ends them.
class SilentNetwork : public SocketLayer
{
  public:
    // Just the wait for a finished connect is replaced. Everything else still goes to the real
    // layer, so the attempt truly starts and simply never appears to end.
    bool WaitWritable(int, int64_t) override { return false; }
};

TEST_F(NetworkFunctionsTest, NonBlockingConnectThatNeverCompletesFailsAfterTheConnectTimeout)
{
    // The fake clock is in place before the connect, so the start of the attempt and the polls are
    // measured on the same clock, without any real waiting.
    ScopedFakeClock clock(1000000);
    const int server = Server();
    SilentNetwork silent;
    const ScopedSocketLayer using_(silent);
    CallBuiltIn(F_NetworkSetConfig, {1, 1});
    CallBuiltIn(F_NetworkSetConfig, {0, 2000});
    const int client = NewSocket();
    ASSERT_EQ(Connect(client, PortOf(server)), 0);
    // The clock counts microseconds and the timeout milliseconds: 1999 ms of the 2000 have passed
    // here, so the poll must stay silent. The next step makes it 2001 ms, and the attempt fails.
    clock.Advance(1999 * 1000);
    Network_Poll();
    EXPECT_TRUE(NetworkEvents(NETWORK_EVENT_CONNECT_RESULT).empty());
    clock.Advance(2 * 1000);
    Network_Poll();
    ASSERT_EQ(NetworkEvents(NETWORK_EVENT_CONNECT_RESULT).size(), 1u);
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_CONNECT_RESULT)[0].Real("succeeded"), 0);
    EXPECT_EQ(Network_Socket(client)->handle, kNoSocket);
}

TEST_F(NetworkFunctionsTest, AFullServerSaysByeAndAWrongAnswerIsNoLogin)
{
    // Room for a single client, which the pair on the next line takes up.
    const int server = Server(SOCKET_TCP, 1);
    ConnectedPair(server);
    const int second = NewSocket();
    // The TCP connection itself succeeds and the refusal comes within the handshake, so the answer
    // is -1 and not a system error such as 10061.
    EXPECT_EQ(Connect(second, PortOf(server)), -1);
    EXPECT_NE(runnerLog.text.find("Client Refused: 127.0.0.1\n"), std::string::npos);
    Peer third(PortOf(server));
    Network_Poll();
    // Asking for 16 bytes when six are expected also shows that nothing follows the refusal.
    EXPECT_EQ(third.Read(16), "QB:BYE");
    EXPECT_TRUE(third.SeesClose());

    const int open = Server();
    runnerLog.Clear();
    Peer impostor(PortOf(open));
    ASSERT_TRUE(impostor.Connected());
    // The log names a client as soon as it is accepted, before any login. The connect event waits
    // for the login, which is why this impostor never causes one.
    ASSERT_TRUE(PollUntil([&] { return runnerLog.text.find("Client(") != std::string::npos; }));
    EXPECT_EQ(impostor.Read(kHandshakeGreeting.size()), std::string(kHandshakeGreeting));
    // Four words in place of the proper reply to the greeting: enough bytes to be judged, with the
    // wrong content.
    impostor.Send(Words({0x12345678, 0x9ABCDEF0, 16, 0}));
    ASSERT_TRUE(PollUntil([&] { return runnerLog.text.find("ERROR: login failed\n") != std::string::npos; }));
    EXPECT_TRUE(impostor.SeesClose());
    // The events of the whole test are counted, so the one left is from the first pair. A client
    // without a connect event gets no disconnect event either.
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_CONNECT).size(), 1u) << "only the first client's";
    EXPECT_TRUE(NetworkEvents(NETWORK_EVENT_DISCONNECT).empty()) << "a client that never logged in";
}

TEST_F(NetworkFunctionsTest, GreetingWithMoreBytesBehindItFailsTheHandshake)
{
    SocketLayer& layer = Platform_Sockets();
    // A bare listening socket lets the test play the server and choose every byte the client sees.
    const int listening = layer.Open(SocketKind::Stream);
    ASSERT_TRUE(layer.Bind(listening, 0) && layer.Listen(listening, 1));
    CallBuiltIn(F_NetworkSetConfig, {1, 1});
    const int client = NewSocket();
    ASSERT_EQ(Connect(client, layer.LocalPort(listening)), 0);
    ASSERT_TRUE(layer.WaitReadable(listening, 1000000));
    SocketAddress from;
    Peer fakeServer(layer.Accept(listening, &from), true);
    // After the greeting it is the client's turn to speak, so more bytes behind it cannot belong
    // to a proper handshake. This differs from the acceptance, which a first packet may follow
    // directly.
    fakeServer.Send(std::string(kHandshakeGreeting) + "extra");
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT_RESULT, 1));
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_CONNECT_RESULT)[0].Real("succeeded"), 0);
    EXPECT_EQ(Network_Socket(client)->handle, kNoSocket);
    // This socket came straight from the layer and has no slot, so the test closes it itself.
    layer.Close(listening);
}

TEST_F(NetworkFunctionsTest, APacketSplitOverThreePollsArrivesOnceWhole)
{
    KeepPayloads();
    // A raw server skips the handshake, which lets a plain Peer talk to it at once. It still
    // recognises framed packets and unwraps them.
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    Peer peer(PortOf(server));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, 1)) << "a raw server's client is connected at once";
    const std::string packet = Framed("one two three");
    // The packet has 12 + 13 = 25 bytes. The first cut at 15 leaves the header and three bytes of
    // text, the second ends at 20, and the last five bytes complete it.
    peer.Send(packet.substr(0, 15));
    PollAWhile();
    peer.Send(packet.substr(15, 5));
    // Polling on with an incomplete packet gives a premature delivery the chance to show before
    // the check below.
    PollAWhile();
    EXPECT_TRUE(received.empty());
    peer.Send(packet.substr(20));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    // More polls after the delivery would reveal a second copy of the packet.
    PollAWhile();
    EXPECT_EQ(received, std::vector<std::string>{"one two three"});
}

// Raw data has no end to wait for: past the limit it is delivered in chunks,
// and what the runner had already taken in still comes though nothing more arrives.
TEST_F(NetworkFunctionsTest, RawDataPastTheLimitComesInChunks)
{
    g_Network.packetLimit = 4096;
    KeepPayloads();
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    Peer peer(PortOf(server));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, 1));
    const std::string bytes(10000, 'r');
    peer.Send(bytes);
    size_t total = 0;
    ASSERT_TRUE(PollUntil(
        [&]
        {
            // The sum starts afresh at each check, because `received` keeps the chunks of all
            // earlier polls.
            total = 0;
            for (const std::string& chunk : received)
                total += chunk.size();
            return total >= bytes.size();
        }));
    EXPECT_EQ(total, bytes.size());
    // 10000 bytes in chunks of at most 4096 need three or more (4096 + 4096 + 1808). The number
    // isn't fixed, since the stream may hand over smaller parts.
    EXPECT_GE(received.size(), 3u);
    for (const std::string& chunk : received)
        EXPECT_LE(chunk.size(), 4096u);
}

// A peer announcing more than the limit (or a debugger packet shorter than
// its own header) is closed, and a logged-in client's end is an event.
TEST_F(NetworkFunctionsTest, HostileHeadersCloseTheConnection)
{
    // The first length is chosen to overflow: 0xFFFFFFF4 plus the 12 header bytes is 0 in 32 bits,
    // so a sum taken in that width would look tiny. The second, 1 MB, is plainly over the 64 KB
    // limit set below, and the third is the debugger packet that is too short.
    const std::string headers[] = {
        Words({kPacketMark, kPacketHeaderLength, 0xFFFFFFF4}),
        Words({kPacketMark, kPacketHeaderLength, 1024 * 1024}),
        Words({kDebuggerMark, kDebuggerHeaderLength, 8}),
    };
    g_Network.packetLimit = 64 * 1024;
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    for (const std::string& header : headers)
    {
        SCOPED_TRACE(testing::PrintToString(header));
        // Disconnect events pile up over the loop, so each round waits for one more than it found.
        const size_t before = NetworkEvents(NETWORK_EVENT_DISCONNECT).size();
        Peer peer(PortOf(server));
        peer.Send(header + "some bytes");
        ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DISCONNECT, before + 1));
        EXPECT_TRUE(peer.SeesClose());
    }
    EXPECT_NE(runnerLog.text.find("over the limit of 65536 bytes; closing\n"), std::string::npos);
    EXPECT_NE(runnerLog.text.find("shorter than its header; closing\n"), std::string::npos);
    // The bytes sent behind each bad header must not come through as raw data either.
    EXPECT_TRUE(NetworkEvents(NETWORK_EVENT_DATA).empty());
}

// Peers that announce the largest packet and send a little of it cost the
// little they sent: before the handshake the announcement closes them, after
// it (a raw server's clients) the buffers follow what arrived.
TEST_F(NetworkFunctionsTest, ManyPeersAnnouncingLargePacketsCostWhatTheySent)
{
    // Peak memory never goes down within a process, so a high peak left by earlier tests would
    // hide the growth measured here. The measurement therefore runs in a child process of its own.
    support::UseFreshChildren();
    constexpr int kPeers = 40;
    constexpr int64_t kMostGrowth = 48 * 1024 * 1024; // far below kPeers times the announcement
    EXPECT_EXIT(support::ExitByPeakGrowth(
                    kMostGrowth,
                    []
                    {
                        // Taking off the 12 header bytes makes the whole packet exactly as large
                        // as the limit, so a raw server accepts the announcement and goes on
                        // waiting for the rest.
                        const std::string announcement =
                            Words({kPacketMark, kPacketHeaderLength, uint32_t(kDefaultPacketLimit) - 12}) +
                            std::string(1000, 'x');
                        const int framed = Server(SOCKET_TCP, 100);
                        const int raw = Server(SOCKET_TCP, 100, F_NetworkCreateServerRaw);
                        std::vector<std::unique_ptr<Peer>> peers;
                        for (int i = 0; i < kPeers; ++i)
                        {
                            // Odd peers go to the raw server and even ones to the framed one, 20
                            // each.
                            peers.push_back(std::make_unique<Peer>(PortOf(i % 2 ? raw : framed)));
                            peers.back()->Send(announcement);
                            PollAWhile();
                        }
                        PollAWhile();
                        // A failed expectation in the child would not reach the parent, so the
                        // exit code carries the result: 2 when the framed server kept a client, 3
                        // when the raw server doesn't hold its 20.
                        if (Network_Server(framed)->clients.size() != 0) _exit(2);
                        if (Network_Server(raw)->clients.size() != size_t(kPeers / 2)) _exit(3);
                    }),
                testing::ExitedWithCode(0), "");
}

// Logged-in peers that each hold part of a large packet share one bound:
// those that would pass it are disconnected with the usual event, the bound
// holds at every poll, and the server goes on serving an honest peer.
TEST_F(NetworkFunctionsTest, PeersPastTheSharedMemoryAreDisconnectedAndTheServerGoesOn)
{
    g_Network.receiveMemory.limit = 128 * 1024;
    KeepPayloads();
    constexpr size_t kPeers = 8;
    // Each part has its buffer doubled up to 64 KB, so at most two fit.
    const std::string part = Words({kPacketMark, kPacketHeaderLength, uint32_t(kDefaultPacketLimit) - 12}) +
                             std::string(40 * 1024, 'x');
    const int server = Server(SOCKET_TCP, 100, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers;
    for (size_t i = 0; i < kPeers; ++i)
    {
        // One at a time: the listening backlog is short.
        peers.push_back(std::make_unique<Peer>(PortOf(server)));
        // The count of connect events is cumulative, so the peer with index i is connected once i
        // + 1 events exist.
        ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, i + 1));
    }
    for (const auto& peer : peers)
        peer->Send(part);
    int64_t mostHeld = 0;
    const bool dropped = PollUntil(
        [&]
        {
            // The memory in use is sampled at each check rather than once at the end, so that a
            // passing excess between polls is caught as well.
            mostHeld = std::max(mostHeld, g_Network.receiveMemory.Used());
            // Two buffers of 64 KB fill the 128 KB exactly, which leaves at least 6 of the 8 peers
            // to be disconnected.
            return NetworkEvents(NETWORK_EVENT_DISCONNECT).size() >= kPeers - 2;
        });
    EXPECT_TRUE(dropped);
    EXPECT_LE(mostHeld, g_Network.receiveMemory.limit);
    EXPECT_GT(mostHeld, 0) << "the peers that fit hold their part";
    EXPECT_LE(Network_Server(server)->clients.size(), 2u);

    Peer honest(PortOf(server));
    // The eight peers above already caused a connect event each, so the honest one's is the ninth.
    // It is served while the remaining peers are still connected.
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, kPeers + 1));
    honest.Send(Framed("still here"));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    EXPECT_EQ(received, std::vector<std::string>{"still here"});
    // Closing the peers ends the ones that were still connected, which brings the disconnect
    // events to all eight. The honest peer stays, and its finished packet must not hold any shared
    // memory.
    peers.clear();
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DISCONNECT, kPeers));
    EXPECT_EQ(g_Network.receiveMemory.Used(), 0) << "what the closed peers held is given back";
}

// A peer flooding framed packets is read a budget per poll: the game's
// frame stays short, and every packet still comes, in order.
TEST_F(NetworkFunctionsTest, AFloodIsReadABudgetAPoll)
{
    // A packet here is 1012 bytes long, so 32 KB cover a little over 32 of them in a poll.
    g_Network.readBudget = 32 * 1024;
    KeepPayloads();
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    Peer peer(PortOf(server));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, 1));
    const std::string packet = Framed(std::string(1000, 'f'));
    constexpr size_t kPackets = 1000;
    std::string flood;
    for (size_t i = 0; i < kPackets; ++i)
        flood += packet;
    // The flood is about 1 MB, more than the system's buffers may take at once. Sending it from
    // this thread could block for good, because the polls that empty those buffers run here too.
    std::thread writing([&] { peer.Send(flood); });
    size_t mostInOnePoll = 0;
    // The cap on polls turns a lost packet into a failed expectation instead of an endless loop.
    for (int poll = 0; poll < 5000 && received.size() < kPackets; ++poll)
    {
        const size_t before = received.size();
        Network_Poll();
        mostInOnePoll = std::max(mostInOnePoll, received.size() - before);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    writing.join();
    EXPECT_EQ(received.size(), kPackets);
    // One packet more than the budget is allowed, since the first packet of a poll may have been
    // partly read in the poll before. In numbers, at most (32768 + 1012) / 1012, that is 33
    // packets.
    EXPECT_LE(mostInOnePoll * packet.size(), size_t(g_Network.readBudget) + packet.size());
    // Rules out a reader that keeps the budget merely by delivering one packet per poll.
    EXPECT_GT(mostInOnePoll, 1u);
}

// Four megabytes fill the system's buffers many times over: what they cannot
// take at once waits in the socket's queue and goes as the game polls, never
// cutting the packet, and the reader grows to it.
TEST_F(NetworkFunctionsTest, AFourMegabytePacketGoesAndComesWhole)
{
    std::string payload(4 * 1024 * 1024, '\0');
    // The value i * 7 repeats every 256 bytes, and i / 4096 shifts the pattern by one in each
    // block: byte 0 is 0 and byte 4096 is 1. A dropped or doubled block therefore changes what
    // follows.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7 + i / 4096);
    const std::string packet = Framed(payload);

    SocketLayer& layer = Platform_Sockets();
    const int listening = layer.Open(SocketKind::Stream);
    ASSERT_TRUE(layer.Bind(listening, 0) && layer.Listen(listening, 1));
    const int client = NewSocket();
    // A raw connect waits for no greeting, so it completes against a bare listening socket even
    // before the test accepts it.
    ASSERT_EQ(CallBuiltIn(F_NetworkConnectRaw, {client, "127.0.0.1", layer.LocalPort(listening)}).Real(), 0);
    SocketAddress from;
    ASSERT_TRUE(layer.WaitReadable(listening, 1000000));
    std::string arrived;
    {
        Peer reader(layer.Accept(listening, &from), true);
        // The flag tells the polling thread that reading has ended without it touching `arrived`,
        // which belongs to the reading thread until the join.
        std::atomic<bool> read{false};
        std::thread reading(
            [&]
            {
                arrived = reader.Read(packet.size());
                read = true;
            });
        // The answer is the full packet size although much of it is still queued at this point.
        // The polls on the next line are what sends the rest.
        EXPECT_EQ(Send(F_NetworkSendPacket, client, payload), static_cast<double>(packet.size()));
        EXPECT_TRUE(PollUntil([&] { return read.load(); }));
        reading.join();
    }
    layer.Close(listening);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of four megabytes.
    EXPECT_TRUE(arrived == packet);

    KeepPayloads();
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    Peer writer(PortOf(server));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, 1));
    std::thread writing([&] { writer.Send(packet); });
    // The result is stored and asserted only after the join. A failing ASSERT returns from the
    // test, and destroying a thread that is still joinable ends the whole program.
    const bool delivered = WaitForEvents(NETWORK_EVENT_DATA, 1);
    writing.join();
    ASSERT_TRUE(delivered);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0] == payload);
}

TEST_F(NetworkFunctionsTest, DestroyingAClientIsADisconnectionForItsServer)
{
    const int server = Server();
    const auto [client, accepted] = ConnectedPair(server);
    // Only the client's end is destroyed. The server learns of it through its own connection,
    // whose slot it then frees after the event.
    CallBuiltIn(F_NetworkDestroy, {client});
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DISCONNECT, 1));
    const CapturedEvent gone = NetworkEvents(NETWORK_EVENT_DISCONNECT)[0];
    EXPECT_EQ(gone.Real("id"), server);
    EXPECT_EQ(gone.Real("socket"), accepted);
    EXPECT_EQ(gone.Text("ip"), "127.0.0.1");
    EXPECT_EQ(Network_Socket(accepted), nullptr) << "its slot is free";
    EXPECT_NE(runnerLog.text.find("Client(" + std::to_string(accepted) + ") Disconnected: 127.0.0.1\n"),
              std::string::npos);
}

// What scripts may do inside an event: destroy the map, delete the buffer
// and make another in its slot, destroy the very socket being read.
TEST_F(NetworkFunctionsTest, EventsSurviveWhatScriptsDoInsideThem)
{
    const int server = Server();
    const auto [client, accepted] = ConnectedPair(server);
    int32_t scriptBuffer = -1;
    // The handler takes away everything the runner made for the event while the runner is still in
    // the middle of it: map, buffer and the socket whose data is being delivered.
    onEvent = [&](const CapturedEvent& event)
    {
        if (event.Real("type") != NETWORK_EVENT_DATA) return;
        DsMap_Destroy(event.map);
        DeleteBuffer(static_cast<int32_t>(event.Real("buffer")));
        // The new buffer may get the number just freed. Were the runner to delete by that number
        // after the event, it would delete the script's buffer; the check below looks for that.
        scriptBuffer = CreateBuffer(4, eBuffer_Fixed, 1);
        CallBuiltIn(F_NetworkDestroy, {static_cast<int>(event.Real("id"))});
    };
    // Two packets are sent before any poll, so both may be read in one go. The second must still
    // not be delivered once the first event has destroyed its socket.
    Send(F_NetworkSendPacket, client, "first");
    Send(F_NetworkSendPacket, client, "second");
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    PollAWhile();
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_DATA).size(), 1u) << "the socket went in the first event";
    EXPECT_NE(GetIBuffer(scriptBuffer), nullptr) << "the script's own buffer stays";

    // Without its handler the next pair can connect undisturbed, which shows that the runner
    // recovered from the loss of its map.
    onEvent = nullptr;
    const auto [client2, accepted2] = ConnectedPair(server);
    const CapturedEvent last = NetworkEvents(NETWORK_EVENT_CONNECT).back();
    EXPECT_NE(DsMap_Get(last.map), nullptr) << "a new map in place of the destroyed one";
    EXPECT_EQ(last.Real("socket"), accepted2);
    (void)client2;
    (void)accepted;
}

TEST_F(NetworkFunctionsTest, AConnectInsideADataEventLeavesThePacketsBehindItWhole)
{
    const int server = Server();
    const auto [client, accepted] = ConnectedPair(server);
    const std::string third = Framed(std::string(100, 'c'));
    bool connectedInside = false;
    std::vector<std::string> payloads;
    // A lambda cannot capture a structured binding directly before C++20, so `client` is captured
    // as a new variable.
    onEvent = [&, client = client](const CapturedEvent& event)
    {
        if (event.Real("type") != NETWORK_EVENT_DATA) return;
        const IBuffer* buffer = GetIBuffer(static_cast<int32_t>(event.Real("buffer")));
        payloads.emplace_back(reinterpret_cast<const char*>(buffer->GetData()),
                              static_cast<size_t>(buffer->GetSize()));
        if (connectedInside) return;
        // Set before the connect below, because that connect can deliver further data events and
        // so enter this handler again. Those calls record their payload and return.
        connectedInside = true;
        // While the first packet's event runs, the second packet and the start
        // of the third reach the server, and the script connects a socket of
        // its own: the blocking handshake lets the servers run meanwhile.
        Send(F_NetworkSendPacket, client, "second");
        // The third packet has 112 bytes, and 40 of them go out here: its header and 28 bytes of
        // payload.
        Send(F_NetworkSendRaw, client, third.substr(0, 40));
        // Gives the bytes time to cross the loopback, so that they are waiting when the nested
        // connect lets the server read.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Connect(NewSocket(), PortOf(server)), 0);
    };
    Send(F_NetworkSendPacket, client, "first");
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 2));
    // The remaining 72 bytes complete the third packet. Had the nested read lost or moved the
    // first 40, the payload would come out wrong or not at all.
    Send(F_NetworkSendRaw, client, third.substr(40));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 3));
    EXPECT_EQ(payloads, (std::vector<std::string>{"first", "second", std::string(100, 'c')}));
    (void)accepted;
}

TEST_F(NetworkFunctionsTest, TheEventMapIsOneMapForTheWholeRunEmptiedForEachEvent)
{
    const int server = Server();
    // A script leaves an entry of its own in the map.
    onEvent = [](const CapturedEvent& event)
    { DsMap_Get(event.map)->AddEntry("left by a script", 1, nullptr); };
    ConnectedPair(server);
    onEvent = nullptr;
    ConnectedPair(server);
    const std::vector<CapturedEvent> connects = NetworkEvents(NETWORK_EVENT_CONNECT);
    ASSERT_EQ(connects.size(), 2u);
    // The same map number in both events shows that one map is reused, so scripts may keep the
    // number. Its contents last only until the next event fills it.
    EXPECT_EQ(connects[0].map, connects[1].map);
    EXPECT_FALSE(connects[1].Has("left by a script"));
    // The five keys of a connect event and nothing else: the map was emptied, not just
    // overwritten.
    EXPECT_EQ(connects[1].Keys().size(), 5u);
    EXPECT_NE(DsMap_Get(connects[0].map), nullptr) << "never destroyed";
    // Outside an event the global holds no map, even though the map itself lives on.
    EXPECT_EQ(g_AsyncLoad, -1);
}

TEST_F(NetworkFunctionsTest, DatagramsFramedAndRaw)
{
    KeepPayloads();
    const int receiverPort = FreePort(SocketKind::Datagram);
    const int receiver =
        static_cast<int>(CallBuiltIn(F_NetworkCreateSocketExt, {SOCKET_UDP, receiverPort}).Real());
    const int sender = NewSocket(SOCKET_UDP);
    ASSERT_GE(receiver, 0);
    const auto sendUdp = [&](BuiltInRoutine routine, const std::string& bytes)
    {
        return CallBuiltIn(routine, {sender, "127.0.0.1", receiverPort, BufferOf(bytes),
                                     static_cast<int>(bytes.size())})
            .Real();
    };
    // UDP uses the same 12-byte header as a stream, and the answer counts it.
    EXPECT_EQ(sendUdp(F_NetworkSendUdp, "framed"), 12 + 6);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    EXPECT_EQ(sendUdp(F_NetworkSendUdpRaw, "raw"), 3);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 2));
    // A header announcing more than came delivers what came; one too short
    // to hold its length delivers nothing.
    EXPECT_EQ(sendUdp(F_NetworkSendUdpRaw, Words({kPacketMark, kPacketHeaderLength, 1000}) + "cut"), 15);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 3));
    // Mark and header length are there but the length word is not: 8 + 2 = 10 bytes, less than a
    // full header.
    sendUdp(F_NetworkSendUdpRaw, Words({kPacketMark, kPacketHeaderLength}) + "ab");
    sendUdp(F_NetworkSendUdpRaw, "");
    // This datagram is the marker: when it arrives as the fourth event, the short and the empty
    // one before it have been passed over without an event.
    sendUdp(F_NetworkSendUdpRaw, "after");
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 4));
    PollAWhile();
    EXPECT_EQ(received, (std::vector<std::string>{"framed", "raw", "cut", "after"}));
    const CapturedEvent first = NetworkEvents(NETWORK_EVENT_DATA)[0];
    EXPECT_EQ(first.Real("id"), receiver);
    EXPECT_EQ(first.Text("ip"), "127.0.0.1");
    // The size given to scripts is that of the payload, 6, not the 18 bytes that travelled.
    EXPECT_EQ(first.Real("size"), 6);
}

TEST_F(NetworkFunctionsTest, AUdpServerDeliversUnderItsOwnId)
{
    KeepPayloads();
    const int server = Server(SOCKET_UDP);
    const int sender = NewSocket(SOCKET_UDP);
    EXPECT_EQ(
        CallBuiltIn(F_NetworkSendUdp, {sender, "127.0.0.1", PortOf(server), BufferOf("to the server"), 13})
            .Real(),
        25);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    const CapturedEvent data = NetworkEvents(NETWORK_EVENT_DATA)[0];
    // A UDP server has no connections and so no client slots: the event carries the server's own
    // number, and only `ip` and `port` can tell where the data came from.
    EXPECT_EQ(data.Real("id"), server);
    EXPECT_EQ(data.Text("ip"), "127.0.0.1");
    EXPECT_EQ(received, std::vector<std::string>{"to the server"});
}

// A datagram flood on a socket or a server is read a budget per poll, as a
// stream is; what waits comes in later polls, in order.
TEST_F(NetworkFunctionsTest, ADatagramFloodIsReadABudgetAPoll)
{
    KeepPayloads();
    // Lowered before any traffic so that 40 datagrams are well beyond one poll.
    g_Network.readBudget = 8 * 1024;
    const int port = FreePort(SocketKind::Datagram);
    const int socket = static_cast<int>(CallBuiltIn(F_NetworkCreateSocketExt, {SOCKET_UDP, port}).Real());
    const int server = Server(SOCKET_UDP);
    const int sender = NewSocket(SOCKET_UDP);
    ASSERT_GE(socket, 0);
    constexpr size_t kDatagrams = 40;
    const std::string payload(1000, 'd');
    // 8192 / (1000 + 12) is 8 whole datagrams, and one more is allowed because the budget may run
    // out in the middle of a datagram, which is then still read whole. At most 9 may come in one
    // poll.
    const size_t mostInOnePoll = size_t(g_Network.readBudget) / (payload.size() + kPacketHeaderLength) + 1;
    for (const int toPort : {port, PortOf(server)})
    {
        received.clear();
        // All 40 are sent before the first poll, so they wait in the system's receive buffer and
        // the loop below meets a real backlog.
        for (size_t i = 0; i < kDatagrams; ++i)
            CallBuiltIn(F_NetworkSendUdp,
                        {sender, "127.0.0.1", toPort, BufferOf(payload), static_cast<int>(payload.size())});
        size_t polls = 0;
        for (; polls < 2000 && received.size() < kDatagrams; ++polls)
        {
            const size_t before = received.size();
            Network_Poll();
            EXPECT_LE(received.size() - before, mostInOnePoll) << "to port " << toPort;
        }
        EXPECT_EQ(received, std::vector<std::string>(kDatagrams, payload)) << "to port " << toPort;
        // The backlog cannot go in a single poll, which proves that the budget held something
        // back.
        EXPECT_GT(polls, 1u);
    }
}

// Tiny packets cost the byte budget little, yet each is an event: a flood
// of them, on a stream or in datagrams, is delivered a count per poll, and
// what waits comes in later polls, in order.
TEST_F(NetworkFunctionsTest, AFloodOfTinyPacketsIsDeliveredACountAPoll)
{
    KeepPayloads();
    g_Network.deliveryBudget = 8;
    constexpr size_t kPackets = 60;
    std::vector<std::string> payloads;
    std::string stream;
    for (size_t i = 0; i < kPackets; ++i)
    {
        // Each payload is its own number, so a lost, doubled or reordered packet shows in the
        // comparison.
        payloads.push_back(std::to_string(i));
        stream += Framed(payloads.back());
    }
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    Peer peer(PortOf(server));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, 1));
    const int udpServer = Server(SOCKET_UDP);
    const int sender = NewSocket(SOCKET_UDP);
    // The same checks run for both kinds of traffic. The stream is only 830 bytes in all, so it
    // can be sent from this thread without blocking.
    const std::function<void()> floods[] = {
        [&] { peer.Send(stream); },
        [&]
        {
            for (const std::string& payload : payloads)
                CallBuiltIn(F_NetworkSendUdp, {sender, "127.0.0.1", PortOf(udpServer), BufferOf(payload),
                                               static_cast<int>(payload.size())});
        },
    };
    for (const auto& flood : floods)
    {
        received.clear();
        flood();
        size_t polls = 0;
        for (; polls < 2000 && received.size() < kPackets; ++polls)
        {
            const size_t before = received.size();
            Network_Poll();
            EXPECT_LE(received.size() - before, size_t(g_Network.deliveryBudget));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        EXPECT_EQ(received, payloads);
        // The division rounds down, 60 / 8 = 7, so this is a lower bound; eight polls are in fact
        // needed for 60 packets at 8 each.
        EXPECT_GE(polls, kPackets / size_t(g_Network.deliveryBudget));
    }
}

// Datagrams meant for the whole network are kept instead of sent.
class BroadcastRecorder : public SocketLayer
{
  public:
    int64_t SendTo(int handle, const void* bytes, size_t length, const SocketAddress& to) override
    {
        // The address with all bits set is the IPv4 broadcast address. Other datagrams still go
        // out through the real layer.
        if (to.ip != 0xFFFFFFFFu) return SocketLayer::SendTo(handle, bytes, length, to);
        sent.emplace_back(static_cast<const char*>(bytes), length);
        port = to.port;
        // Answering the full length makes the send look complete to the caller.
        return static_cast<int64_t>(length);
    }
    std::vector<std::string> sent;
    int port = 0;
};

TEST_F(NetworkFunctionsTest, BroadcastSendsTheBytesToEveryMachineOnThePort)
{
    BroadcastRecorder recorder;
    const ScopedSocketLayer using_(recorder);
    const int socket = NewSocket(SOCKET_UDP);
    const int buffer = BufferOf("anyone?");
    // The answer is 7, the bytes as given: a broadcast adds no packet header.
    EXPECT_EQ(CallBuiltIn(F_NetworkSendBroadcast, {socket, 6510, buffer, 7}).Real(), 7);
    EXPECT_EQ(recorder.sent, std::vector<std::string>{"anyone?"});
    EXPECT_EQ(recorder.port, 6510);
    EXPECT_EQ(CallBuiltIn(F_NetworkSendBroadcast, {socket, 6510, buffer, 8}).Real(), -1) << "past the buffer";
    // No buffer has the number 999, which is an error reported to the script, whereas the size
    // past the buffer above just answers -1.
    EXPECT_EQ(CallBuiltIn(F_NetworkSendBroadcast, {socket, 6510, 999, 7}).Real(), -1);
    EXPECT_TRUE(Reported("Illegal Buffer ID"));
    // Still the one datagram from the first call: both refusals happened before anything reached
    // the socket layer.
    EXPECT_EQ(recorder.sent.size(), 1u);
}

TEST_F(NetworkFunctionsTest, NetworkDebugDumpsWhatGoesAndComes)
{
    g_RunnerOptions.networkDebug = true;
    const int server = Server();
    const auto [client, accepted] = ConnectedPair(server);
    // Drops what the handshake logged, so the dumps searched for below can come only from this
    // packet.
    runnerLog.Clear();
    // 17 bytes fill one row of 16 and start a second, which covers the row offset 00000010 and a
    // row that isn't full.
    Send(F_NetworkSendPacket, client, "hi there, 17 byte");
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    g_RunnerOptions.networkDebug = false;
    // The dump of a send shows the payload alone. In its text column blanks and the comma appear
    // as dots.
    EXPECT_NE(runnerLog.text.find("WRI : 00000000 ::  68 69 20 74 68 65 72 65 2c 20 31 37 20 62 79 74\t"
                                  " h i . t h e r e . . 1 7 . b y t\n00000010 ::  65\t e\n"),
              std::string::npos)
        << runnerLog.text;
    // The dump of a receive shows the packet as it travelled: the mark, 0c for the 12 header bytes
    // and 11 for the 17 payload bytes, each low byte first, then the start of the text.
    EXPECT_NE(runnerLog.text.find("RCV : 00000000 ::  de c0 ad de 0c 00 00 00 11 00 00 00 68 69 20 74\t"),
              std::string::npos)
        << runnerLog.text;
    (void)accepted;
}

TEST_F(NetworkFunctionsTest, SlotsAreTakenLowestFirstAndShutdownClosesEverything)
{
    const int server = Server();
    const int a = NewSocket();
    const int b = NewSocket();
    // Servers and sockets share one table of slots, so the server's number 0 pushes the first
    // socket to 1.
    EXPECT_EQ(server, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    CallBuiltIn(F_NetworkDestroy, {a});
    // Slot 1 has just been freed and is taken again, ahead of the unused slot 3.
    EXPECT_EQ(NewSocket(), 1);
    Peer peer(PortOf(server));
    // Slots 0 to 2 are taken, so the accepted peer lands in 3. Waiting for it makes sure the
    // shutdown has an accepted client to close as well.
    ASSERT_TRUE(PollUntil([&] { return Network_Socket(3) != nullptr; }));
    Network_Shutdown();
    EXPECT_TRUE(peer.SeesClose());
    for (int id = 0; id < kNetworkSlots; ++id)
        EXPECT_FALSE(g_Network.slots[id].inUse);
}

// One call with the answer and the error report it must give. The two are checked apart, because a
// call may answer -1 without reporting anything.
struct ArgumentCase
{
    const char* name;
    BuiltInRoutine routine;
    std::vector<HeldValue> args;
    double answer;
    const char* report; // null: none
};

TEST_F(NetworkFunctionsTest, ArgumentsAndSettings)
{
    const int socket = NewSocket(SOCKET_UDP);
    // Exactly four bytes, so the size 5 in the cases below is the first one past its end.
    const int small = BufferOf("four");
    // Answer and report don't follow from each other: a free slot answers -1 in silence, while a
    // negative socket is reported and answers 0. Setting timeouts on a slot that holds nothing is
    // accepted quietly.
    const ArgumentCase cases[] = {
        {"too many clients",
         F_NetworkCreateServer,
         {0, 0, 1015},
         -1,
         "Maximum number of clients for server must be less than 1014 on this platform"},
        {"no clients",
         F_NetworkCreateServerRaw,
         {0, 0, 0},
         -1,
         "Maximum number of clients for server cannot be less than 1"},
        {"wrong count", F_NetworkCreateSocket, {}, -1, "Illegal argument count"},
        {"wrong kind", F_NetworkConnect, {socket, 5, 5}, 0, "Illegal argument type"},
        {"negative socket", F_NetworkConnect, {-1, "127.0.0.1", 5}, 0, "Illegal socket index"},
        {"free slot", F_NetworkSendPacket, {77, small, 4}, -1, nullptr},
        {"size past the buffer", F_NetworkSendUdpRaw, {socket, "127.0.0.1", 9, small, 5}, -1, nullptr},
        {"negative size", F_NetworkSendUdp, {socket, "127.0.0.1", 9, small, -1}, -1, nullptr},
        {"receive names no buffer", F_NetworkReceivePacket, {socket, 999, 4}, 0, "Illegal Buffer ID"},
        {"unknown setting", F_NetworkSetConfig, {5, 1}, -1, "network_set_config : unknown parameter"},
        {"no number at all", F_NetworkSetConfig, {"a", "b"}, 0, "Illegal argument type"},
        {"timeouts", F_NetworkSetTimeout, {socket, 250, 500}, 0, nullptr},
        {"timeouts of nothing", F_NetworkSetTimeout, {88, 250, 500}, 0, nullptr},
        {"reliable on", F_NetworkSetConfig, {2, socket}, 0, nullptr},
    };
    for (const ArgumentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the last error, so a report left by one case can neither satisfy nor spoil the
        // next.
        Error_ResetState();
        EXPECT_EQ(CallBuiltIn(c.routine, c.args).Real(), c.answer);
        if (c.report != nullptr)
            EXPECT_TRUE(Reported(c.report)) << Error_LastText();
        else
            EXPECT_STREQ(Error_LastText(), "");
    }
    // The last cases of the table answered 0, which says little by itself; here their effect on
    // the socket is checked.
    EXPECT_TRUE(Network_Socket(socket)->reliable);
    EXPECT_EQ(Network_Socket(socket)->receiveTimeout, 250);
    EXPECT_EQ(CallBuiltIn(F_NetworkResolve, {"localhost"}).Text(), "127.0.0.1");
    EXPECT_EQ(CallBuiltIn(F_NetworkResolve, {"10.1.2.3"}).Text(), "10.1.2.3");
    // The top-level name "invalid" is reserved and never resolves, so this fails on every machine.
    // A failed lookup answers an empty text.
    EXPECT_EQ(CallBuiltIn(F_NetworkResolve, {"no-such-host.invalid"}).Text(), "");
    CallBuiltIn(F_NetworkSetConfig, {0, 1234});
    // 0.6 must count as true. Cutting it to a whole number would give 0 and leave the setting off.
    CallBuiltIn(F_NetworkSetConfig, {1, 0.6});
    EXPECT_EQ(g_Network.connectTimeout, 1234);
    EXPECT_TRUE(g_Network.nonBlockingConnects);
}

} // namespace
