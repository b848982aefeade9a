// Reliable UDP between runner sockets and a plain socket that plays the
// peer, timed by the fake clock: exactly-once delivery, acknowledgements,
// sending again, and every kind of datagram that is dropped.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Crc32.h"
#include "net/PacketFraming.h"
#include "platform/Clock.h"
#include "tests/net/NetworkTestSupport.h"

namespace
{

// A plain UDP socket on 127.0.0.1 that keeps every datagram it receives.
class DatagramPeer
{
  public:
    // Binding to port 0 lets the system choose a free port, so the number has to be read back
    // after the bind. Tests then send to `port` or look for it in the log.
    DatagramPeer() : handle_(Platform_Sockets().Open(SocketKind::Datagram))
    {
        Platform_Sockets().Bind(handle_, 0);
        port = Platform_Sockets().LocalPort(handle_);
    }
    ~DatagramPeer() { Platform_Sockets().Close(handle_); }
    DatagramPeer(const DatagramPeer&) = delete;
    DatagramPeer& operator=(const DatagramPeer&) = delete;

    // Waits up to a second for `count` datagrams in all.
    bool Await(size_t count)
    {
        // `count` is a running total, because nothing empties `got`: Await(2) after a successful
        // Await(1) waits for one more datagram. A test that expects silence calls this with one
        // more than it should get, and pays the full wait for the answer false.
        for (int i = 0; i < 1000 && got.size() < count; ++i)
        {
            // The buffer is large enough for what tests read back here; the acknowledgement of a
            // full ring is 12 + 255 * 4 = 1032 bytes. Tests that send payloads of 4000 or 60000
            // bytes do not call Await.
            char bytes[2048];
            SocketAddress from;
            const int64_t length = Platform_Sockets().ReceiveFrom(handle_, bytes, sizeof bytes, &from);
            // A negative length means nothing was taken, so the loop waits for the socket to
            // become readable. Zero is a valid length and is kept as an empty datagram.
            if (length >= 0)
                got.emplace_back(bytes, static_cast<size_t>(length));
            else
                Platform_Sockets().WaitReadable(handle_, 1000);
        }
        return got.size() >= count;
    }
    void SendTo(int port_, const std::string& bytes)
    {
        Platform_Sockets().SendTo(handle_, bytes.data(), bytes.size(),
                                  {0x7F000001, static_cast<uint16_t>(port_)});
    }

    int port = 0;
    // Kept in order of arrival, so tests can compare a first send with its repeats by index.
    std::vector<std::string> got;

  private:
    int handle_;
};

// Uses the runner's own word writer, so hand-made datagrams have the byte order the code under
// test reads.
std::string Word(uint32_t word)
{
    uint8_t raw[4];
    Packet_WriteWord(raw, word);
    return std::string(reinterpret_cast<const char*>(raw), 4);
}

// A reliable datagram with its CRC.
std::string Reliable(uint32_t type, uint32_t sequence, const std::string& payload)
{
    // The CRC covers all that follows it. A numbered datagram is CRC, type, sequence and payload,
    // so its payload starts at byte 12; an unnumbered one has no sequence word, its payload starts
    // at byte 8, and the `sequence` argument is ignored.
    const std::string rest = Word(type) + (type == RUDP_UNNUMBERED ? "" : Word(sequence)) + payload;
    return Word(CRC32_Buffer(rest.data(), static_cast<int>(rest.size()))) + rest;
}

// Lists the sequence numbers an acknowledgement carries, in wire order. They begin after the CRC,
// the type and the acknowledgement's own number, hence at 12; fewer than four bytes at the end are
// ignored.
std::vector<uint32_t> Acknowledged(const std::string& ack)
{
    std::vector<uint32_t> numbers;
    for (size_t at = 12; at + 4 <= ack.size(); at += 4)
        numbers.push_back(Packet_ReadWord(reinterpret_cast<const uint8_t*>(ack.data() + at)));
    return numbers;
}

// Tests drive the protocol in two ways: through real sockets, with SendReliable and Network_Poll,
// or by passing datagrams straight to Rudp_Incoming with Feed. Resending, acknowledgement rounds
// and log limits become due when a test advances `clock`, which counts microseconds.
class RudpTest : public NetworkTest
{
  protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        KeepPayloads();
    }
    // A reliable UDP socket on a port of its own; answers its id.
    int ReliableSocket()
    {
        // Each call overwrites `port`, so a test with two sockets must copy the first port before
        // it makes the second.
        port = FreePort(SocketKind::Datagram);
        const int id = static_cast<int>(CallBuiltIn(F_NetworkCreateSocketExt, {SOCKET_UDP, port}).Real());
        // Setting 2 turns reliability on for the socket, and setting 3, used further down, turns
        // it off.
        CallBuiltIn(F_NetworkSetConfig, {2, id});
        return id;
    }
    // Answers what the built-in returns: the payload's size without the header when the packet is
    // accepted (12 for "exactly once"), or -4 when too many bytes already wait for
    // acknowledgement.
    double SendReliable(int socket, int toPort, const std::string& payload)
    {
        return CallBuiltIn(F_NetworkSendUdp,
                           {socket, "127.0.0.1", toPort, BufferOf(payload), static_cast<int>(payload.size())})
            .Real();
    }
    // True means the datagram carries a payload for the game, which starts at `offset`.
    // Acknowledgements, repeats and damaged datagrams answer false. The sender's port tells peers
    // apart, so an acknowledgement must be fed with the port its packets were sent to.
    bool Feed(int id, const std::string& datagram, int64_t* offset, uint16_t fromPort = 40000)
    {
        return Rudp_Incoming(id, reinterpret_cast<const uint8_t*>(datagram.data()),
                             static_cast<int64_t>(datagram.size()), {0x7F000001, fromPort}, offset);
    }

    // As a member it is in place before SetUp runs and outlasts TearDown, so the network code sees
    // the fake time from start to end.
    ScopedFakeClock clock{5000000};
    int port = 0;
};

TEST_F(RudpTest, TwoRunnerSocketsDeliverExactlyOnceAndTheAcknowledgementEndsTheResending)
{
    const int receiver = ReliableSocket();
    const int receiverPort = port;
    const int sender = ReliableSocket();
    EXPECT_EQ(SendReliable(sender, receiverPort, "exactly once"), 12);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    EXPECT_EQ(received, std::vector<std::string>{"exactly once"});
    EXPECT_EQ(NetworkEvents(NETWORK_EVENT_DATA)[0].Real("id"), receiver);
    // Delivery alone does not release the packet: the sender keeps it until the acknowledgement
    // arrives, and the receiver holds that back for its next round.
    EXPECT_EQ(Rudp_PendingCount(), 1);

    clock.Advance(1100000); // the receiver's acknowledgement round
    ASSERT_TRUE(PollUntil([] { return Rudp_PendingCount() == 0; }));
    // More than the three seconds after which an unacknowledged packet would go again.
    clock.Advance(3100000);
    PollAWhile();
    EXPECT_EQ(received.size(), 1u) << "nothing left to send again";
}

TEST_F(RudpTest, AnUnacknowledgedPacketGoesAgainEveryThreeSecondsAndRepeatsAreDropped)
{
    DatagramPeer peer;
    const int sender = ReliableSocket();
    EXPECT_EQ(SendReliable(sender, peer.port, "again"), 5);
    ASSERT_TRUE(peer.Await(1));
    // Just short of the three seconds, so nothing may go out yet. The first step of the loop
    // brings the time since the last send to 3.1 seconds, and the 2.9 at its end prepares the next
    // round in the same way.
    clock.Advance(2900000);
    PollAWhile();
    EXPECT_EQ(peer.got.size(), 1u);
    for (size_t round = 2; round <= 3; ++round)
    {
        clock.Advance(200000);
        Network_Poll();
        ASSERT_TRUE(peer.Await(round));
        clock.Advance(2900000);
    }
    // A repeat is the same bytes with the same sequence number, which is how the receiver can
    // recognise it.
    EXPECT_EQ(peer.got[0], peer.got[1]);
    EXPECT_EQ(peer.got[0], Reliable(RUDP_DATA, 1, "again"));

    // The receiving end: the copies deliver once, the second is logged.
    const int receiver = ReliableSocket();
    // `port` now belongs to the receiver, since ReliableSocket has just replaced the sender's.
    peer.SendTo(port, peer.got[0]);
    peer.SendTo(port, peer.got[1]);
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    PollAWhile();
    EXPECT_EQ(received, std::vector<std::string>{"again"});
    EXPECT_NE(
        runnerLog.text.find("Already received packet 1 from 127.0.0.1:" + std::to_string(peer.port) + "\n"),
        std::string::npos);
    (void)receiver;
}

TEST_F(RudpTest, DamagedShortAndUnknownDatagramsAreDroppedUnacknowledged)
{
    DatagramPeer peer;
    ReliableSocket();
    std::string flipped = Reliable(RUDP_DATA, 7, "payload");
    // Byte 14 is the third byte of the payload, after the 12 bytes of header, so the type and
    // sequence stay readable and the CRC alone gives the damage away.
    flipped[14] ^= 0x01;
    peer.SendTo(port, flipped);
    peer.SendTo(port, Reliable(5, 8, "what"));
    // The CRC is right, but two bytes stand where a four-byte sequence number belongs, so the
    // length check has to reject it.
    const std::string shortRest = Word(RUDP_DATA) + "ab";
    peer.SendTo(port, Word(CRC32_Buffer(shortRest.data(), 6)) + shortRest);
    peer.SendTo(port, "1234567");
    peer.SendTo(port, Reliable(RUDP_UNNUMBERED, 0, "plain"));
    ASSERT_TRUE(WaitForEvents(NETWORK_EVENT_DATA, 1));
    // Past the acknowledgement round, so that an acknowledgement wrongly queued for one of the
    // dropped datagrams would go out now and reach the peer.
    clock.Advance(1100000);
    PollAWhile();
    EXPECT_EQ(received, std::vector<std::string>{"plain"}) << "only the unnumbered one";
    const std::string from = "127.0.0.1:" + std::to_string(peer.port);
    EXPECT_NE(
        runnerLog.text.find("RELY: crc on incoming packet from " + from + " does not match, discarding!\n"),
        std::string::npos);
    EXPECT_NE(runnerLog.text.find("RELY: malformed packet from " + from + " (unknown type).  discarding!\n"),
              std::string::npos);
    EXPECT_NE(runnerLog.text.find("RELY: malformed (too short) packet from " + from), std::string::npos);
    EXPECT_FALSE(peer.Await(1)) << "nothing numbered came through, so nothing is acknowledged";
}

TEST_F(RudpTest, AcknowledgementsRemoveWhatTheyNameAndNothingElse)
{
    DatagramPeer peer;
    const int sender = ReliableSocket();
    SendReliable(sender, peer.port, "one");
    SendReliable(sender, peer.port, "two");
    ASSERT_EQ(Rudp_PendingCount(), 2);
    int64_t offset = 0;
    EXPECT_FALSE(Feed(sender, Reliable(RUDP_ACK, 900, ""), &offset, static_cast<uint16_t>(peer.port)));
    EXPECT_EQ(Rudp_PendingCount(), 2) << "an acknowledgement of no numbers";
    // Number 2 is pending and is removed; 77 was not sent and changes nothing.
    EXPECT_FALSE(
        Feed(sender, Reliable(RUDP_ACK, 901, Word(2) + Word(77)), &offset, static_cast<uint16_t>(peer.port)));
    EXPECT_EQ(Rudp_PendingCount(), 1);
    // This names packet 1, which is still pending, yet it has no effect: repeats are recognised by
    // the acknowledgement's own number, 901, whatever it lists.
    EXPECT_FALSE(Feed(sender, Reliable(RUDP_ACK, 901, Word(1)), &offset, static_cast<uint16_t>(peer.port)));
    EXPECT_EQ(Rudp_PendingCount(), 1) << "a repeated acknowledgement is dropped";
    CallBuiltIn(F_NetworkSetConfig, {3, sender});
    EXPECT_EQ(Rudp_PendingCount(), 0) << "switched off, its sends are forgotten";
    EXPECT_EQ(Rudp_PeerCount(), 0);
}

// A full ring is acknowledged at once, all of it; a repeat of a packet whose
// acknowledgement was lost is acknowledged again.
TEST_F(RudpTest, AcknowledgementsCoverAFullRingAndRepeats)
{
    DatagramPeer peer;
    const int receiver = ReliableSocket();
    const uint16_t from = static_cast<uint16_t>(peer.port);
    int64_t offset = 0;
    // The clock stands still here, so the acknowledgement that follows is caused by the full ring
    // and not by the one-second round.
    for (uint32_t sequence = 1; sequence <= 255; ++sequence)
        ASSERT_TRUE(Feed(receiver, Reliable(RUDP_DATA, sequence, "x"), &offset, from));
    EXPECT_EQ(offset, 12);
    ASSERT_TRUE(peer.Await(1));
    std::vector<uint32_t> all(255);
    for (uint32_t i = 0; i < 255; ++i)
        all[i] = i + 1;
    EXPECT_EQ(Acknowledged(peer.got[0]), all);

    // False keeps the repeat from the game, but its number is still noted for the next round. That
    // acknowledgement lists 200 alone, because the first one emptied the ring.
    EXPECT_FALSE(Feed(receiver, Reliable(RUDP_DATA, 200, "x"), &offset, from));
    clock.Advance(1100000);
    Rudp_Update();
    ASSERT_TRUE(peer.Await(2));
    EXPECT_EQ(Acknowledged(peer.got[1]), std::vector<uint32_t>{200});
}

TEST_F(RudpTest, ThePeerTableIsBoundedAndGoesWithItsSocket)
{
    const int receiver = ReliableSocket();
    int64_t offset = 0;
    // Ten peers more than the table holds: ports 20000 to 20009 are pushed out by the last ten.
    // Forgetting a peer also forgets which of its numbers have been seen.
    for (int i = 0; i < kRudpPeerLimit + 10; ++i)
        Feed(receiver, Reliable(RUDP_DATA, 1, "x"), &offset, static_cast<uint16_t>(20000 + i));
    EXPECT_EQ(Rudp_PeerCount(), kRudpPeerLimit);
    EXPECT_TRUE(Feed(receiver, Reliable(RUDP_DATA, 1, "x"), &offset, 20000))
        << "the oldest peer was forgotten, so its number is new again";
    EXPECT_FALSE(
        Feed(receiver, Reliable(RUDP_DATA, 1, "x"), &offset, static_cast<uint16_t>(20000 + kRudpPeerLimit)));
    CallBuiltIn(F_NetworkDestroy, {receiver});
    EXPECT_EQ(Rudp_PeerCount(), 0);
}

// A peer that has gone: the packet goes out the allowed number of times,
// then it and everything else queued for that peer is dropped, once logged.
TEST_F(RudpTest, APeerThatNeverAnswersIsGivenUpAfterItsTries)
{
    DatagramPeer silent;
    const int closedPort = FreePort(SocketKind::Datagram);
    const int sender = ReliableSocket();
    SendReliable(sender, silent.port, "first");
    SendReliable(sender, silent.port, "second");
    SendReliable(sender, closedPort, "nobody");
    ASSERT_EQ(Rudp_PendingCount(), 3);
    ASSERT_TRUE(silent.Await(2));
    // The sends above were the first try, so this loop makes the remaining kRudpMaxSends - 1. The
    // round after it finds the tries used up and drops the packets instead of sending them.
    for (int round = 1; round < kRudpMaxSends; ++round)
    {
        clock.Advance(3100000);
        Network_Poll();
        ASSERT_EQ(Rudp_PendingCount(), 3) << "still trying in round " << round;
    }
    ASSERT_TRUE(silent.Await(2 * static_cast<size_t>(kRudpMaxSends)));
    clock.Advance(3100000);
    Network_Poll();
    EXPECT_EQ(Rudp_PendingCount(), 0);
    EXPECT_FALSE(silent.Await(2 * static_cast<size_t>(kRudpMaxSends) + 1)) << "nothing more goes out";
    const std::string tries = std::to_string(kRudpMaxSends);
    EXPECT_NE(runnerLog.text.find("RELY: no acknowledgement from 127.0.0.1:" + std::to_string(silent.port) +
                                  " after " + tries + " sends, dropping 2 packets\n"),
              std::string::npos)
        << runnerLog.text;
    EXPECT_NE(runnerLog.text.find("RELY: no acknowledgement from 127.0.0.1:" + std::to_string(closedPort) +
                                  " after " + tries + " sends, dropping 1 packets\n"),
              std::string::npos);

    // Many sends to a vanished peer leave nothing behind either.
    for (int i = 0; i < 2000; ++i)
        SendReliable(sender, closedPort, "lost");
    // One round fewer would use up the tries; the last one does the dropping.
    for (int round = 0; round < kRudpMaxSends; ++round)
    {
        clock.Advance(3100000);
        Network_Poll();
    }
    EXPECT_EQ(Rudp_PendingCount(), 0);
}

// Whatever arrives, each socket writes a few lines a second about what it
// rejected, and then one line with the count of the rest.
TEST_F(RudpTest, AFloodOfRejectedDatagramsWritesABoundedNumberOfLines)
{
    const int first = ReliableSocket();
    const int second = ReliableSocket();
    std::string damaged = Reliable(RUDP_DATA, 7, "payload");
    damaged[14] ^= 0x01;
    int64_t offset = 0;
    const int kSeconds = 10;
    const int kPerMillisecond = 3;
    for (int millisecond = 0; millisecond < kSeconds * 1000; ++millisecond)
    {
        for (int i = 0; i < kPerMillisecond; ++i)
        {
            Feed(first, damaged, &offset);
            // A valid CRC with an unknown type, so the two sockets reject for different reasons
            // and must keep separate counts.
            Feed(second, Reliable(9, 1, "odd"), &offset);
        }
        clock.Advance(1000);
        Rudp_Update();
    }
    // Ends the last second of the flood, so that its count of unlogged datagrams is written before
    // the sums are checked.
    clock.Advance(1100000);
    Rudp_Update();

    const int64_t each = int64_t{kSeconds} * 1000 * kPerMillisecond;
    EXPECT_LE(runnerLog.lines.size(), size_t(2 * (kSeconds + 1) * kRudpLogLinesPerSecond));
    int64_t accounted = 0;
    for (const std::string& line : runnerLog.lines)
    {
        long long more = 0;
        int socket = -1;
        // Both fields must match for a line to be a summary, which adds its number; any other line
        // stands for one datagram. With 10 * 1000 * 3 = 30000 datagrams a socket, the total must
        // come to 60000.
        if (std::sscanf(line.c_str(), "RELY: %lld more rejected datagrams on socket %d not logged", &more,
                        &socket) == 2)
            accounted += more;
        else
            ++accounted;
    }
    EXPECT_EQ(accounted, 2 * each) << "every datagram is either logged or counted";
    EXPECT_NE(runnerLog.text.find("more rejected datagrams on socket " + std::to_string(first)),
              std::string::npos);
    EXPECT_NE(runnerLog.text.find("more rejected datagrams on socket " + std::to_string(second)),
              std::string::npos);

    // After a quiet second the next one is logged in full again.
    runnerLog.Clear();
    clock.Advance(1100000);
    Rudp_Update();
    Feed(first, damaged, &offset);
    ASSERT_EQ(runnerLog.lines.size(), 1u);
    EXPECT_NE(runnerLog.lines[0].find("RELY: crc on incoming packet"), std::string::npos);
}

// A socket that goes (destroyed, or no longer reliable) before its second
// is over still says how many of its rejections went unlogged.
TEST_F(RudpTest, ASocketThatGoesMidFloodStillReportsWhatItLeftOut)
{
    std::string damaged = Reliable(RUDP_DATA, 7, "payload");
    damaged[14] ^= 0x01;
    struct Case
    {
        const char* name;
        int config;
    };
    // A config of -1 is a mark for this test, meaning destroy the socket; it is not passed to the
    // built-in.
    const Case cases[] = {{"destroyed", -1}, {"reliability off", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        runnerLog.Clear();
        const int socket = ReliableSocket();
        int64_t offset = 0;
        // Seven past the limit leaves exactly seven unlogged, whatever the limit is. The clock is
        // not advanced, so the report can come only from the socket's going.
        const int flood = kRudpLogLinesPerSecond + 7;
        for (int i = 0; i < flood; ++i)
            Feed(socket, damaged, &offset);
        if (c.config < 0)
            CallBuiltIn(F_NetworkDestroy, {socket});
        else
            CallBuiltIn(F_NetworkSetConfig, {c.config, socket});
        EXPECT_NE(runnerLog.text.find("RELY: 7 more rejected datagrams on socket " + std::to_string(socket) +
                                      " not logged\n"),
                  std::string::npos)
            << runnerLog.text;
        if (c.config >= 0) CallBuiltIn(F_NetworkDestroy, {socket});
    }
}

// The same through a real socket: repeats of a delivered packet flood in
// from the network, the game goes on and the log stays short.
TEST_F(RudpTest, RepeatsFromTheNetworkAreDeliveredOnceAndLoggedBriefly)
{
    DatagramPeer peer;
    ReliableSocket();
    const std::string packet = Reliable(RUDP_DATA, 1, "once");
    for (int burst = 0; burst < 20; ++burst)
    {
        // Polling after every 50 copies drains the socket between bursts, so that 1000 copies do
        // not have to fit in its receive buffer at once.
        for (int i = 0; i < 50; ++i)
            peer.SendTo(port, packet);
        PollAWhile();
    }
    EXPECT_EQ(received, std::vector<std::string>{"once"});
    size_t repeats = 0;
    for (const std::string& line : runnerLog.lines)
        if (line.find("Already received packet 1") != std::string::npos) ++repeats;
    // At least one line proves that repeats did arrive. The clock stands still, so all bursts
    // share the allowance of a single second.
    EXPECT_GE(repeats, 1u);
    EXPECT_LE(repeats, size_t(kRudpLogLinesPerSecond));
}

} // namespace

namespace
{

// Counts the datagrams the runner sends.
class CountingNetwork : public SocketLayer
{
  public:
    int64_t SendTo(int handle, const void* bytes, size_t length, const SocketAddress& to) override
    {
        ++sends;
        return SocketLayer::SendTo(handle, bytes, length, to);
    }
    int sends = 0;
};

// A round of many due packets is spread over polls, a share a poll, and
// each packet still goes once in the round.
TEST_F(RudpTest, ARoundOfManyDuePacketsIsSpreadOverPolls)
{
    // Declared before the scope that installs it, so it is destroyed after that scope has ended.
    CountingNetwork network;
    ScopedSocketLayer counting(network);
    DatagramPeer silent;
    const int sender = ReliableSocket();
    const std::string payload(4000, 'r');
    constexpr int kPackets = 500;
    for (int i = 0; i < kPackets; ++i)
        ASSERT_EQ(SendReliable(sender, silent.port, payload), double(payload.size()));
    // Leaves out the 500 first sends, so that the count covers the resending round alone.
    network.sends = 0;
    clock.Advance(3100000);
    Network_Poll();
    const auto packetSize = static_cast<int64_t>(payload.size()) + kRudpHeaderLength;
    EXPECT_GT(network.sends, 0);
    // The extra one allows for a packet that starts within the poll's share and runs over it.
    EXPECT_LE(network.sends, kRudpResendBytesPerPoll / packetSize + 1);
    // The clock does not move, so these polls finish the round already due instead of starting
    // another. One packet a poll would be enough to end within the bound.
    for (int poll = 0; poll < kPackets && network.sends < kPackets; ++poll)
        Network_Poll();
    EXPECT_EQ(network.sends, kPackets);
    PollAWhile();
    EXPECT_EQ(network.sends, kPackets) << "each packet once in the round";
}

// Packets kept for sending again are bounded in bytes: past the bound a
// send is refused (logged once), and acknowledgements make room again.
TEST_F(RudpTest, PacketsPastThePendingBoundAreRefusedUntilAcknowledgementsMakeRoom)
{
    DatagramPeer silent;
    const int sender = ReliableSocket();
    const std::string payload(60000, 'p');
    const auto packetSize = static_cast<int64_t>(payload.size()) + kRudpHeaderLength;
    // Rounded down to whole packets, header included, so one more would pass the limit.
    const int fit = static_cast<int>(kRudpPendingBytesLimit / packetSize);
    for (int i = 0; i < fit; ++i)
        ASSERT_EQ(SendReliable(sender, silent.port, payload), double(payload.size()));
    EXPECT_EQ(SendReliable(sender, silent.port, payload), -4);
    EXPECT_EQ(SendReliable(sender, silent.port, payload), -4);
    // A refused packet is not kept, so the two failed sends leave the count unchanged.
    EXPECT_EQ(Rudp_PendingCount(), fit);
    EXPECT_LE(Rudp_PendingBytes(), kRudpPendingBytesLimit);
    const std::string line = "wait for acknowledgement, the limit; packets are not sent\n";
    const size_t first = runnerLog.text.find(line);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(runnerLog.text.find(line, first + 1), std::string::npos) << "logged once";

    int64_t offset = 0;
    // Packets 1 and 2 are the first two sent; removing them frees room for two, and the send below
    // takes one of those places.
    Feed(sender, Reliable(RUDP_ACK, 100000, Word(1) + Word(2)), &offset, static_cast<uint16_t>(silent.port));
    EXPECT_EQ(Rudp_PendingCount(), fit - 2);
    EXPECT_EQ(SendReliable(sender, silent.port, payload), double(payload.size()));
}

} // namespace
