// Peers that try to freeze or lock out a game: silent handshakes, floods
// from many connections at once, a burst of tiny connections, churn, and a
// reader too slow for what it is sent. Everything over 127.0.0.1, with
// bounded counts; where time matters the runner's clock is a fake one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/PacketFraming.h"
#include "platform/Clock.h"
#include "tests/net/NetworkTestSupport.h"

namespace
{

class PeerLimitsTest : public NetworkTest
{
  protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        g_Network.pollReadBudget = kDefaultPollReadBudget;
        g_Network.pollDeliveryBudget = kDefaultPollDeliveryBudget;
        g_Network.sendQueueLimit = kDefaultSendQueueMemory;
    }

    // Peers connected one at a time (the listening backlog is short), each
    // seen by the server before the next comes.
    std::vector<std::unique_ptr<Peer>> Connect(int server, size_t count)
    {
        std::vector<std::unique_ptr<Peer>> peers;
        for (size_t i = 0; i < count; ++i)
        {
            peers.push_back(std::make_unique<Peer>(PortOf(server)));
            EXPECT_TRUE(PollUntil([&] { return Network_Server(server)->clients.size() == i + 1; }));
        }
        return peers;
    }

    // The bytes of the data events from the one at `from` on, by the slot that received them.
    std::vector<int64_t> BytesBySocket(size_t from = 0) const
    {
        std::vector<int64_t> bytes(kNetworkSlots);
        const std::vector<CapturedEvent> events = NetworkEvents(NETWORK_EVENT_DATA);
        for (size_t i = from; i < events.size(); ++i)
            bytes[static_cast<size_t>(events[i].Real("id"))] += static_cast<int64_t>(events[i].Real("size"));
        return bytes;
    }
};

// Peers that never answer the greeting, each holding most of the packet a
// peer may send before it, are closed once the wait is over: they no longer
// hold the server's places, an honest client gets in, and what they held
// is given back. No disconnection event: they never were connected.
TEST_F(PeerLimitsTest, PeersSilentPastTheGreetingWaitAreClosedAndAnHonestClientGetsIn)
{
    ScopedFakeClock clock(1000000);
    constexpr size_t kPeers = 8;
    const int server = Server(SOCKET_TCP, static_cast<int>(kPeers));
    std::vector<std::unique_ptr<Peer>> silent = Connect(server, kPeers);
    const std::string partial = Words({kPacketMark, kPacketHeaderLength, 4000}) + std::string(3900, 'p');
    for (const auto& peer : silent)
    {
        ASSERT_EQ(peer->Read(kHandshakeGreeting.size()).size(), kHandshakeGreeting.size());
        peer->Send(partial);
    }
    PollAWhile();
    clock.Advance(kServerHandshakeWait);
    PollAWhile();
    EXPECT_EQ(Network_Server(server)->clients.size(), kPeers) << "the wait is not over yet";

    clock.Advance(1);
    Network_Poll();
    EXPECT_TRUE(Network_Server(server)->clients.empty());
    for (const auto& peer : silent)
        EXPECT_TRUE(peer->SeesClose());
    EXPECT_EQ(g_Network.receiveMemory.Used(), 0);
    EXPECT_TRUE(NetworkEvents(NETWORK_EVENT_DISCONNECT).empty());

    const int client = static_cast<int>(CallBuiltIn(F_NetworkCreateSocket, {SOCKET_TCP}).Real());
    EXPECT_EQ(CallBuiltIn(F_NetworkConnect, {client, "127.0.0.1", PortOf(server)}).Real(), 0);
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_CONNECT).size(), 1u);
}

// A raw server's clients are connected at once: no greeting wait for them.
TEST_F(PeerLimitsTest, RawClientsHaveNoGreetingWait)
{
    ScopedFakeClock clock(1000000);
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, 2);
    clock.Advance(10 * kServerHandshakeWait);
    PollAWhile();
    EXPECT_EQ(Network_Server(server)->clients.size(), 2u);
}

// The read-ahead holds what arrived, not the largest read it might make,
// and counts in the memory of all connections: a few bytes take a few
// kilobytes; a stream makes it grow to its largest size.
TEST_F(PeerLimitsTest, ReadAheadGrowsWithTheBytesThatArriveAndCountsInTheSharedMemory)
{
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, 1);
    const int slot = static_cast<int>(NetworkEvents(NETWORK_EVENT_CONNECT).at(0).Real("socket"));
    size_t mostAhead = 0;
    bool counted = true;
    onEvent = [&](const CapturedEvent&)
    {
        const zxSocket* client = Network_Socket(slot);
        if (client == nullptr) return;
        mostAhead = std::max(mostAhead, client->ReadAheadSize());
        counted = counted && g_Network.receiveMemory.Used() >= static_cast<int64_t>(client->ReadAheadSize());
    };
    peers[0]->Send(Framed("one") + Framed("two"));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 2));
    EXPECT_GT(mostAhead, 0u);
    EXPECT_LE(mostAhead, 4096u);
    EXPECT_TRUE(counted);
    EXPECT_EQ(g_Network.receiveMemory.Used(), 0) << "a drained read-ahead is let go";

    const std::string packet = Framed(std::string(100, 's'));
    std::string stream;
    for (int i = 0; i < 2000; ++i)
        stream += packet;
    std::thread writing([&] { peers[0]->Send(stream); });
    EXPECT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 2002));
    writing.join();
    EXPECT_GT(mostAhead, 4096u);
    EXPECT_LE(mostAhead, 65536u);
    EXPECT_TRUE(counted);
}

// With the shared memory too short for the read-ahead to grow, or to be
// made at all, a stream still arrives whole and in order.
TEST_F(PeerLimitsTest, AStreamArrivesInOrderWhateverTheReadAheadMayTake)
{
    KeepPayloads();
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, 1);
    std::vector<std::string> sent;
    for (int64_t limit : {int64_t{0}, int64_t{6000}})
    {
        SCOPED_TRACE(limit);
        g_Network.receiveMemory.limit = limit;
        std::string stream;
        for (int i = 0; i < 1000; ++i)
        {
            sent.push_back(std::to_string(limit) + ":" + std::to_string(i) + std::string(90, '.'));
            stream += Framed(sent.back());
        }
        std::thread writing([&] { peers[0]->Send(stream); });
        EXPECT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, sent.size()));
        writing.join();
        EXPECT_EQ(received, sent);
    }
}

// Many peers flooding at once: one poll reads at most the poll's budget of
// all of them together, and they take turns, so each is served within a
// few polls and none is starved.
TEST_F(PeerLimitsTest, AFloodOfManyPeersIsReadAPollBudgetInTurns)
{
    g_Network.readBudget = 16 * 1024;
    g_Network.pollReadBudget = 32 * 1024;
    constexpr size_t kPeers = 6;
    constexpr size_t kEach = 48 * 1024;
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, kPeers);
    std::vector<std::thread> writers;
    for (const auto& peer : peers)
        writers.emplace_back([&peer] { peer->Send(std::string(kEach, 'f')); });
    for (std::thread& writer : writers)
        writer.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    int64_t mostInOnePoll = 0;
    int polls = 0;
    std::vector<int> firstServedAt(kNetworkSlots, -1);
    int64_t total = 0;
    for (; polls < 200 && total < int64_t(kPeers * kEach); ++polls)
    {
        const size_t before = NetworkEvents(NETWORK_EVENT_DATA).size();
        Network_Poll();
        const std::vector<int64_t> bytes = BytesBySocket(before);
        int64_t thisPoll = 0;
        for (int slot = 0; slot < kNetworkSlots; ++slot)
        {
            thisPoll += bytes[size_t(slot)];
            if (bytes[size_t(slot)] > 0 && firstServedAt[size_t(slot)] < 0)
                firstServedAt[size_t(slot)] = polls;
        }
        mostInOnePoll = std::max(mostInOnePoll, thisPoll);
        total += thisPoll;
    }
    EXPECT_EQ(total, int64_t(kPeers * kEach));
    EXPECT_LE(mostInOnePoll, g_Network.pollReadBudget);
    // Two peers a poll: the last of six has its first turn in the third poll.
    const int turns = int(kPeers * g_Network.readBudget / g_Network.pollReadBudget);
    size_t served = 0;
    for (int at : firstServedAt)
    {
        if (at < 0) continue;
        ++served;
        EXPECT_LT(at, turns);
    }
    EXPECT_EQ(served, kPeers);
}

// Many peers each with a large packet waiting, as when a flood starts: a
// poll reads a quarter of a megabyte of all of them together (a frame's
// worth of work even with cold memory), every packet arrives whole, and
// the peers take turns, so each is served within the polls its share says.
TEST_F(PeerLimitsTest, ManyPeersFloodingAtOnceCostAPollAQuarterMegabyteInTurns)
{
    constexpr size_t kPeers = 40;
    constexpr size_t kPacket = 64 * 1024;
    constexpr int64_t kMostInOnePoll = 256 * 1024;
    const int server = Server(SOCKET_TCP, int(kPeers), F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, kPeers);
    const std::string packet = Framed(std::string(kPacket - kPacketHeaderLength, 'f'));
    for (const auto& peer : peers)
        peer->Send(packet);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    // Each peer sent one packet, so each delivery is a peer's first turn.
    int64_t mostInOnePoll = 0;
    int polls = 0;
    for (size_t delivered = 0; polls < 200 && delivered < kPeers; ++polls)
    {
        Network_Poll();
        const std::vector<CapturedEvent> data = NetworkEvents(NETWORK_EVENT_DATA);
        int64_t thisPoll = 0;
        for (; delivered < data.size(); ++delivered)
        {
            EXPECT_EQ(data[delivered].Real("size"), double(kPacket - kPacketHeaderLength));
            thisPoll += static_cast<int64_t>(data[delivered].Real("size")) + kPacketHeaderLength;
        }
        mostInOnePoll = std::max(mostInOnePoll, thisPoll);
    }
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_DATA).size(), kPeers);
    EXPECT_LE(mostInOnePoll, kMostInOnePoll);
    EXPECT_LE(polls, int(kPeers * kPacket / kMostInOnePoll) + 1);
}

// Peers that connect and close in a loop write a few lines a second, and
// the count of the rest once the second is over.
TEST_F(PeerLimitsTest, ConnectAndCloseChurnWritesAFewLinesASecond)
{
    ScopedFakeClock clock(1000000);
    constexpr size_t kPeers = 60;
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    for (size_t i = 0; i < kPeers; ++i)
    {
        {
            Peer peer(PortOf(server));
            ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_CONNECT, i + 1));
        }
        ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DISCONNECT, i + 1));
    }
    auto lines = [&](const char* text)
    {
        size_t count = 0;
        for (size_t at = runnerLog.text.find(text); at != std::string::npos;
             at = runnerLog.text.find(text, at + 1))
            ++count;
        return count;
    };
    EXPECT_LE(lines("Client("), size_t(kConnectionLogLinesPerSecond));
    EXPECT_EQ(lines("more lines about connections not logged"), 0u);
    clock.Advance(1000001);
    Network_Poll();
    EXPECT_NE(runnerLog.text.find(std::to_string(2 * kPeers - kConnectionLogLinesPerSecond) +
                                  " more lines about connections not logged\n"),
              std::string::npos);
}

// A reader much slower than what it is sent: the send answers at once, the
// rest waits in the socket's queue and goes out as the peer reads, and the
// peer gets the whole packet, never a stream cut inside it.
TEST_F(PeerLimitsTest, ASlowReaderGetsAWholeSixteenMegabytePacket)
{
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, 1);
    const int slot = static_cast<int>(NetworkEvents(NETWORK_EVENT_CONNECT).at(0).Real("socket"));
    constexpr size_t kPayload = 16 * 1024 * 1024;
    const std::string payload(kPayload, 'b');
    const double sent =
        CallBuiltIn(F_NetworkSendPacket, {slot, BufferOf(payload), static_cast<int>(kPayload)}).Real();
    EXPECT_EQ(sent, double(kPayload + kPacketHeaderLength));
    EXPECT_GT(Network_Socket(slot)->QueuedBytes(), 0) << "the peer has not read yet";
    EXPECT_LE(g_Network.queuedSendBytes, int64_t(kPayload + kPacketHeaderLength));

    std::string got;
    std::thread reading([&] { got = peers[0]->Read(kPayload + kPacketHeaderLength); });
    PollUntil([&] { return Network_Socket(slot)->QueuedBytes() == 0; });
    reading.join();
    ASSERT_EQ(got.size(), kPayload + kPacketHeaderLength);
    EXPECT_EQ(got, Framed(payload));
    EXPECT_EQ(g_Network.queuedSendBytes, 0);
}

// Hands the system a few bytes a call at first, so that a packet's header
// and the start of its payload go out in pieces.
class ChoppingNetwork : public SocketLayer
{
  public:
    int64_t Send(int handle, const void* bytes, size_t length) override
    {
        const size_t most = choppedCalls_ > 0 ? 5 : length;
        if (choppedCalls_ > 0) --choppedCalls_;
        return SocketLayer::Send(handle, bytes, std::min(length, most));
    }

  private:
    int choppedCalls_ = 8;
};

// A large packet goes from the script's buffer, not through a copy of its
// own that the socket keeps: the wire still carries it whole, the packet
// sent behind it follows it, however the system takes the bytes.
TEST_F(PeerLimitsTest, ALargePacketGoesWholeWithoutAStagingCopyKeptBehind)
{
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, 1);
    const int slot = static_cast<int>(NetworkEvents(NETWORK_EVENT_CONNECT).at(0).Real("socket"));
    ChoppingNetwork chopping;
    const ScopedSocketLayer using_(chopping);
    constexpr int kPayload = 16 * 1024 * 1024;
    std::string payload(kPayload, '\0');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7 + i / 4096);
    EXPECT_EQ(CallBuiltIn(F_NetworkSendPacket, {slot, BufferOf(payload), kPayload}).Real(),
              double(kPayload + kPacketHeaderLength));
    EXPECT_EQ(CallBuiltIn(F_NetworkSendPacket, {slot, BufferOf("tail"), 4}).Real(),
              double(4 + kPacketHeaderLength));
    EXPECT_LE(Network_Socket(slot)->sendBuffer.size(), size_t{128 * 1024});

    const std::string expected = Framed(payload) + Framed("tail");
    std::string got;
    std::thread reading([&] { got = peers[0]->Read(expected.size()); });
    PollUntil([&] { return Network_Socket(slot)->QueuedBytes() == 0; });
    reading.join();
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

// Past the bound of all send queues the connection is closed whole, with
// the usual disconnection event, rather than left cut inside a packet.
TEST_F(PeerLimitsTest, ASendQueuePastTheBoundClosesTheConnection)
{
    g_Network.sendQueueLimit = 1024 * 1024;
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, 1);
    const int slot = static_cast<int>(NetworkEvents(NETWORK_EVENT_CONNECT).at(0).Real("socket"));
    constexpr int kPayload = 16 * 1024 * 1024;
    const double sent =
        CallBuiltIn(F_NetworkSendPacket, {slot, BufferOf(std::string(kPayload, 'c')), kPayload}).Real();
    EXPECT_EQ(sent, -1);
    EXPECT_NE(runnerLog.text.find("past the limit of 1048576 bytes of all connections; closing\n"),
              std::string::npos);
    EXPECT_TRUE(WaitForEvents(NETWORK_EVENT_DISCONNECT, 1));
    EXPECT_EQ(g_Network.queuedSendBytes, 0);
}

// Takes none of the bytes it is handed, as the system does for a peer that
// has stopped reading once its buffers are full.
class StalledNetwork : public SocketLayer
{
  public:
    int64_t Send(int, const void*, size_t) override { return 0; }
};

// A game that goes on sending small packets to a peer that has stopped
// reading fills the send queue up to its bound, each packet at the cost of
// its own bytes, not of the whole queue's (a queue moved at every packet
// takes many minutes here), and is then closed like any other.
TEST_F(PeerLimitsTest, SmallPacketsQueuedBehindAStalledPeerFillTheQueueToItsBound)
{
    g_Network.sendQueueLimit = 8 * 1024 * 1024;
    const int server = Server(SOCKET_TCP, 8, F_NetworkCreateServerRaw);
    std::vector<std::unique_ptr<Peer>> peers = Connect(server, 1);
    const int slot = static_cast<int>(NetworkEvents(NETWORK_EVENT_CONNECT).at(0).Real("socket"));
    StalledNetwork stalled;
    const ScopedSocketLayer using_(stalled);
    constexpr int kPayload = 100;
    constexpr int64_t kPacket = kPayload + kPacketHeaderLength;
    const int buffer = BufferOf(std::string(kPayload, 's'));
    int64_t queued = 0;
    while (CallBuiltIn(F_NetworkSendPacket, {slot, buffer, kPayload}).Real() == double(kPacket))
        queued += kPacket;
    EXPECT_EQ(queued, g_Network.sendQueueLimit / kPacket * kPacket);
    EXPECT_NE(runnerLog.text.find("past the limit of 8388608 bytes of all connections; closing\n"),
              std::string::npos);
    EXPECT_TRUE(WaitForEvents(NETWORK_EVENT_DISCONNECT, 1));
    EXPECT_EQ(g_Network.queuedSendBytes, 0);
}

} // namespace
